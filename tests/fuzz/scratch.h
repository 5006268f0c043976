// A file of the fuzzer's own in the temporary folder, named after its process and `name`,
// removed when the process ends.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace fuzz {

inline std::string scratch_file(const std::string& name) {
  // Kept for the whole process (and never destroyed), so that the exit handler finds them.
  static auto* made = new std::set<std::string>();
  std::string path = (std::filesystem::temp_directory_path() /
                      ("escape-trio-fuzz-" + std::to_string(getpid()) + "-" + name))
                         .string();
  if (made->insert(path).second && made->size() == 1) {
    std::atexit([] {
      for (const std::string& p : *made) std::filesystem::remove(p);
    });
  }
  return path;
}

}  // namespace fuzz
