// The module pages the editor's tests walk through: the test pages written
// for the module's tags and the bundled sample's pages, in name order.
#pragma once

#include <algorithm>
#include <filesystem>
#include <vector>

namespace testkit {

inline std::vector<std::filesystem::path> ModulePages(const std::filesystem::path& aSourceRoot) {
  std::vector<std::filesystem::path> pages;
  for (const auto& dir : {aSourceRoot / "tests/data/core/pages", aSourceRoot / "resources/sample"})
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.path().extension() == ".htm") pages.push_back(entry.path());
  std::sort(pages.begin(), pages.end());
  return pages;
}

}  // namespace testkit
