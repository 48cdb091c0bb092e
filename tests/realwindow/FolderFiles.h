#pragma once
// What the program wrote into a folder beside the user's files: the names
// of its files of one extension.
#include <filesystem>
#include <set>
#include <string>

namespace idetest {

inline std::set<std::string> FilesIn(const std::string& aFolder, const std::string& aExtension) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(aFolder))
    if (e.path().extension() == aExtension) names.insert(e.path().filename().string());
  return names;
}

}  // namespace idetest
