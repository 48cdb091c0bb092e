// Any bytes as a project file, read as the main window reads one: the file
// list, the simulated module's values (pins, serial frame, extra keys) and
// the discovery settings kept in the same kind of INI file. What is read and
// written back must read back equal: the file list entry for entry at once,
// the whole text once the INI form has settled blanks around values.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/PrjManagerU.h"
#include "core/VormekParamsU.h"
#include "core/VormekSettingsU.h"
#include "rtl/IniFiles.h"
#include "rtl/StringList.h"
#include "testkit/FuzzScratch.h"

namespace {

namespace fs = std::filesystem;

// One folder per process, under the temporary folder, removed at exit. The
// path lives on the heap so that the exit handler never reads a destroyed
// static.
const fs::path& Scratch() { return fuzzkit::ScratchFolder("project-fuzz"); }

struct Project {
  core::Tprjmanager files;
  core::TvormekParams params;
  core::TVormeksettings settings;

  void Read(rtl::TCustomIniFile& ini, const std::string& fileName) {
    files.SetFileName(fileName);
    files.LoadFromIni(ini);
    params.LoadFromIni(ini);
    settings.ReadFromIni(ini);
  }
  // The text of a fresh file holding what was read.
  std::string Written(const std::string& fileName) {
    rtl::TMemIniFile ini(fileName + ".missing");
    files.SaveToIni(ini);
    params.SaveToIni(ini);
    settings.WriteToIni(ini);
    rtl::TStringList lines;
    ini.GetStrings(lines);
    return lines.Text();
  }
};

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = (Scratch() / "site" / "project.PJT").string();
  fs::create_directories(Scratch() / "site");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  Project first;
  {
    rtl::TMemIniFile ini(file);
    first.Read(ini, file);
  }
  const std::string once = first.Written(file);

  // The INI form trims blanks and control characters around a value, and a
  // simulated key holding "=" splits there: the first write settles those,
  // so from the second write on, what is written reads back unchanged.
  const auto reread = [&file](const std::string& text, Project& into) {
    rtl::TMemIniFile ini(file + ".missing");
    rtl::TStringList lines;
    lines.SetText(text);
    ini.SetStrings(lines);
    into.Read(ini, file);
    return into.Written(file);
  };
  Project second, third;
  const std::string twice = reread(once, second);
  if (const std::string thrice = reread(twice, third); thrice != twice) {
    std::fprintf(stderr, "written:\n%s\nread back and written again:\n%s\n", twice.c_str(), thrice.c_str());
    std::abort();
  }
  const auto listed = [](const Project& p) {
    std::string s;
    for (rtl::Integer i = 0; i < p.files.Count(); ++i) {
      const core::TprjfileCollectionItem* item = p.files.Item(i);
      s += item->Name() + (item->Active() ? " active" : "") + (item->Open() ? " open" : "") + "\n";
    }
    return s;
  };
  if (listed(first) != listed(second)) {
    std::fprintf(stderr, "file list read:\n%s\nread back:\n%s\nwritten:\n%s\n", listed(first).c_str(),
                 listed(second).c_str(), once.c_str());
    std::abort();
  }
  return 0;
}
