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

}  // namespace vellaro::cli
