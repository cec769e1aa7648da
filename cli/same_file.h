#pragma once
// The run's files by identity: an output that is an input or another output would overwrite
// it, so such a run is refused before anything is written.
#include <string>
#include <vector>

namespace vellaro::cli {

struct NamedFile {
  std::string role;  // how the message names it: "--trace t.jsonl", "s.txt:4: shot a.png"
  std::string path;
  bool output;
};

// The first pair where an output is the same file as an input or another output, as
// "ROLE A is the same file as ROLE B"; empty when there is none. Files that exist are compared by
// the file system (hard and symbolic links alike); files not there yet by their absolute path
// with every link on the way resolved.
std::string SameFileClash(const std::vector<NamedFile>& files);

// The first output of `files` that is, or would be made, inside `folder` (or is that folder), as
// "ROLE is inside the assets folder FOLDER" with `folder_role` in place of "the assets folder";
// empty when there is none. Paths are compared with every link on the way resolved.
std::string InsideFolder(const std::vector<NamedFile>& files, const std::string& folder,
                         const std::string& folder_role);

}  // namespace vellaro::cli
