// The command line: arguments from the input (split at NUL bytes) through ParseCommandLine, then
// the same-file check over the files a parsed line names. A refusal is exit code 2 and one line on
// standard error, "vellaro: ... (see --help)"; help and version end with 0.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/same_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vellaro::cli;
  std::vector<std::string> args{"vellaro"};
  std::string cur;
  for (size_t i = 0; i < size && args.size() < 64; ++i) {
    if (data[i] == 0) {
      args.push_back(cur);
      cur.clear();
    } else {
      cur += static_cast<char>(data[i]);
    }
  }
  if (!cur.empty()) args.push_back(cur);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::ostringstream err, out;
  auto* old_err = std::cerr.rdbuf(err.rdbuf());
  auto* old_out = std::cout.rdbuf(out.rdbuf());
  int code = -1;
  const auto o = ParseCommandLine(static_cast<int>(args.size()), argv.data(), &code);
  std::cerr.rdbuf(old_err);
  std::cout.rdbuf(old_out);

  const std::string e = err.str();
  if (o) {
    if (code != 0 || !e.empty()) {
      std::fprintf(stderr, "parsed with code %d and \"%s\"\n", code, e.c_str());
      std::abort();
    }
    std::vector<NamedFile> files;
    if (o->script) files.push_back({"--script", *o->script, false});
    if (o->ads) files.push_back({"--ads", *o->ads, false});
    if (o->trace) files.push_back({"--trace", *o->trace, true});
    if (o->log) files.push_back({"--log", *o->log, true});
    SameFileClash(files);
  } else if (code == 2) {
    const bool one_line = e.rfind("vellaro: ", 0) == 0 && e.size() > 1 && e.back() == '\n' &&
                          e.find('\n') == e.size() - 1 && e.find("(see --help)") != std::string::npos;
    if (!one_line) {
      std::fprintf(stderr, "refusal is not one line: \"%s\"\n", e.c_str());
      std::abort();
    }
  } else if (code != 0) {
    std::fprintf(stderr, "ended with code %d\n", code);
    std::abort();
  }
  return 0;
}
