#pragma once
// A folder of the test's own under the system's temporary folder, removed
// with everything in it when the test ends: two runs of the suite at once
// never share a scratch file, and nothing is left in the build.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace grid_test {

struct ScratchFolder {
  std::filesystem::path path;
  explicit ScratchFolder(const char* prefix = "grid") {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::string operator/(const std::string& name) const { return (path / name).string(); }
};

}  // namespace grid_test
