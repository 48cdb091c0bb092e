// Any bytes as the settings file, with the recent-projects list read from it
// as the main window reads it at start and written back into the same file
// as it writes it at the end. The menu gets at most ten entries, each one an
// absolute path it can show and reopen as it stands, no file twice; and the
// file written reads back to the same list.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/RecentProjectsU.h"
#include "rtl/IniFiles.h"
#include "rtl/Strings.h"
#include "testkit/FuzzScratch.h"

namespace {

namespace fs = std::filesystem;

constexpr char kSection[] = "RECENT.PROJECTS";

const fs::path& Scratch() { return fuzzkit::ScratchFolder("recent-fuzz"); }

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "recent projects: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = (Scratch() / "settings.ini").string();
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::vector<rtl::AnsiString> read;
  {
    rtl::TMemIniFile ini(file);
    read = core::ReadRecentProjects(ini, kSection);
    Require(read.size() <= static_cast<size_t>(core::kRecentProjectLimit), "more entries than the menu keeps");
    for (size_t i = 0; i < read.size(); ++i) {
      Require(core::IsRecentProjectName(read[i]), "an entry the menu could not reopen");
      for (size_t j = 0; j < i; ++j) Require(!rtl::AnsiSameText(read[i], read[j]), "one file listed twice");
    }
    core::WriteRecentProjects(ini, kSection, read);
    ini.UpdateFile();
  }
  rtl::TMemIniFile again(file);
  if (core::ReadRecentProjects(again, kSection) != read) {
    std::ifstream in(file, std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::fprintf(stderr, "written:\n%s\n", written.c_str());
    Require(false, "the list written does not read back equal");
  }
  return 0;
}
