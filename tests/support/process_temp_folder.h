#pragma once
// A temporary folder of this test process: made on first use, removed with everything in it when
// the process ends, so test runs leave nothing behind.
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <system_error>

namespace testsupport {

inline std::filesystem::path processTempFolder(const std::string &prefix) {
  struct Folders {
    std::map<std::string, std::filesystem::path> made;
    ~Folders() {
      for (const auto &entry : made) {
        std::error_code ec;
        std::filesystem::remove_all(entry.second, ec);
      }
    }
  };
  static Folders folders;
  auto it = folders.made.find(prefix);
  if (it == folders.made.end()) {
    const auto dir = std::filesystem::temp_directory_path() / (prefix + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    it = folders.made.emplace(prefix, dir).first;
  }
  return it->second;
}

}  // namespace testsupport
