#include "cli/same_file.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <optional>
#include <system_error>

namespace vellaro::cli {

namespace fs = std::filesystem;

namespace {

// Where a file that is not there yet would be made: a dangling link leads to its target.
fs::path WouldBeMadeAt(fs::path p) {
  std::error_code ec;
  p = fs::absolute(p, ec).lexically_normal();
  for (int hops = 0; hops < 40; ++hops) {
    if (!fs::is_symlink(fs::symlink_status(p, ec))) break;
    const fs::path target = fs::read_symlink(p, ec);
    if (ec) break;
    p = (target.is_absolute() ? target : p.parent_path() / target).lexically_normal();
  }
  const fs::path resolved = fs::weakly_canonical(p, ec);
  return ec ? p : resolved;
}

// A file's identity: device and inode of a file that is there (what std::filesystem::equivalent
// compares, here once a file rather than once a pair), else where it would be made. None for what
// exists but is no plain file: a terminal, a pipe or /dev/null may take several outputs.
std::optional<std::string> Identity(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    return "file " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
  }
  return "path " + WouldBeMadeAt(path).string();
}

}  // namespace

std::string InsideFolder(const std::vector<NamedFile>& files, const std::string& folder,
                         const std::string& folder_role) {
  const fs::path within = WouldBeMadeAt(folder);
  for (const NamedFile& f : files) {
    if (!f.output) continue;
    const fs::path rel = WouldBeMadeAt(f.path).lexically_relative(within);
    if (!rel.empty() && *rel.begin() != "..") return f.role + " is inside " + folder_role + " " + folder;
  }
  return {};
}

std::string SameFileClash(const std::vector<NamedFile>& files) {
  std::map<std::string, const NamedFile*> seen;  // identity → the first file with it
  // Outputs first, so that two inputs of one file (allowed) never hide an output behind them.
  for (bool outputs : {true, false})
    for (const NamedFile& f : files) {
      if (f.output != outputs) continue;
      const auto id = Identity(f.path);
      if (!id) continue;
      const auto [it, fresh] = seen.emplace(*id, &f);
      if (fresh) continue;
      const NamedFile& first = *it->second;
      if (!first.output) continue;
      // The later output is named first, as the one that would overwrite.
      return (f.output ? f.role : first.role) + " is the same file as " + (f.output ? first.role : f.role);
    }
  return {};
}

}  // namespace vellaro::cli
