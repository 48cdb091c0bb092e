// Files watched for change on disk: written in place, replaced by a new
// file of the same name, deleted and made again, each told once the
// message loop has run; a file left alone tells nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "vcl/FileWatcher.h"
#include "vcl/Forms.h"

namespace {

namespace fs = std::filesystem;

struct WatchedFolder {
  WatchedFolder() {
    char name[] = "/tmp/vcl-watch-XXXXXX";
    Path = mkdtemp(name);
  }
  ~WatchedFolder() {
    std::error_code ec;
    fs::remove_all(Path, ec);
  }
  std::string File(const std::string& aName) const { return (Path / aName).string(); }
  fs::path Path;
};

void Write(const std::string& aFile, const std::string& aText) { std::ofstream(aFile, std::ios::binary) << aText; }

// Runs the message loop until the count is reached, for at most five
// seconds; the count reached.
int PumpUntil(const int& aCount, int aWanted) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (aCount < aWanted && std::chrono::steady_clock::now() < end) {
    vcl::Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return aCount;
}

TEST(FileWatcher, TellsEachKindOfChangeOfAWatchedFile) {
  WatchedFolder folder;
  const std::string sheet = folder.File("site.css"), other = folder.File("other.css");
  Write(sheet, "p { color: red }");
  Write(other, "p { color: red }");
  vcl::TFileWatcher watcher(nullptr);
  int told = 0;
  watcher.OnChange = [&](vcl::TObject* aSender) {
    EXPECT_EQ(aSender, &watcher);
    ++told;
  };
  watcher.SetFiles({sheet, folder.File("later.css")});

  const struct {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"written in place", [&] { Write(sheet, "p { color: blue; }"); }},
      {"replaced by a new file", [&] {
         Write(sheet + ".new", "p { color: green }");
         ASSERT_EQ(std::rename((sheet + ".new").c_str(), sheet.c_str()), 0);
       }},
      {"written again after the replacement", [&] { Write(sheet, "p { color: black; margin: 0 }"); }},
      {"deleted", [&] { fs::remove(sheet); }},
      {"made again", [&] { Write(sheet, "p { }"); }},
      {"a watched name made for the first time", [&] { Write(folder.File("later.css"), "b { }"); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    const int before = told;
    step.change();
    EXPECT_GT(PumpUntil(told, before + 1), before) << "no change told";
  }
  // Files beside them that are not watched tell nothing: of these three
  // changes, in this order, only the last is told.
  const int before = told;
  Write(other, "p { color: blue }");
  Write(folder.File("else.css"), "i { }");
  Write(sheet, "p { color: red }");
  PumpUntil(told, before + 1);
  vcl::Application->ProcessMessages();
  EXPECT_EQ(told, before + 1) << "a change of a file not watched was told";
}

}  // namespace
