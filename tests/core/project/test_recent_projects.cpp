// The recent-projects list as the settings file keeps it: what any file
// gives the menu, and what is written back.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/RecentProjectsU.h"
#include "rtl/IniFiles.h"
#include "rtl/StringList.h"

namespace {

constexpr char kSection[] = "RECENT.PROJECTS";

// An INI file in memory holding text.
struct Settings {
  // The text given here is the whole content of the INI object. No test in this file calls
  // UpdateFile, so the path serves only to construct it and nothing is written to disk.
  explicit Settings(const std::string& text) : ini("/nonexistent/recent.ini") {
    rtl::TStringList lines;
    lines.SetText(text);
    ini.SetStrings(lines);
  }
  // Gives the object's present state, so a test sees what a write changed. Lines come back ending
  // in CR LF even though the tests build their input with a bare LF.
  std::string Text() const {
    rtl::TStringList lines;
    ini.GetStrings(lines);
    return lines.Text();
  }
  rtl::TMemIniFile ini;
};

// The body must end its own last line: a section appended after it would otherwise run into the
// last value.
std::string Section(const std::string& body) { return std::string("[") + kSection + "]\n" + body; }

}  // namespace

TEST(RecentProjectList, WhatAnySettingsFileGivesTheMenu) {
  // Builds keys ITEM-0 to ITEM-10 under a count of 11, while the expected list stops at site9. The
  // lowest number is the newest entry, so site10 is the one to drop.
  std::string eleven = "ITEM-COUNT=11\n";
  std::vector<std::string> ten;
  for (int n = 0; n < 11; ++n) {
    eleven += "ITEM-" + std::to_string(n) + "=/p/site" + std::to_string(n) + ".PJT\n";
    if (n < 10) ten.push_back("/p/site" + std::to_string(n) + ".PJT");
  }
  struct Row {
    const char* name;
    std::string text;
    std::vector<std::string> read;
  };
  // Expected names are in the order of their key numbers, not of their lines: ITEM-7 stands before
  // ITEM-2 in one row, yet /p/b.PJT comes first.
  const Row rows[] = {
      {"newest first", Section("ITEM-COUNT=2\nITEM-1=/p/old.PJT\nITEM-0=/p/My&Site/new.PJT\n"),
       {"/p/My&Site/new.PJT", "/p/old.PJT"}},
      {"no section", "[udp.settings]\nAnnounce.port=1\n", {}},
      {"no count", Section("ITEM-0=/p/a.PJT\n"), {}},
      {"a count that is no number", Section("ITEM-COUNT=many\nITEM-0=/p/a.PJT\n"), {}},
      {"a negative count", Section("ITEM-COUNT=-3\nITEM-0=/p/a.PJT\n"), {}},
      {"keys at or past the count", Section("ITEM-COUNT=1\nITEM-0=/p/a.PJT\nITEM-1=/p/b.PJT\n"), {"/p/a.PJT"}},
      {"gaps in the numbers", Section("ITEM-COUNT=9\nITEM-7=/p/c.PJT\nITEM-2=/p/b.PJT\n"), {"/p/b.PJT", "/p/c.PJT"}},
      {"more than ten: the oldest drop out", Section(eleven), ten},
      // A relative path would open against the folder the program started
      // in, a control character cannot show, an empty name opens nothing:
      // each leaves its place to the next.
      {"names the menu could not reopen",
       Section("ITEM-COUNT=6\nITEM-0=site.PJT\nITEM-1=\nITEM-2=/p/a\tb.PJT\nITEM-3=~/x.PJT\n"
               "ITEM-4=/p/ok.PJT\nITEM-5=C:\\sites\\w.PJT\n"),
       {"/p/ok.PJT"}},
      {"one file twice, letter case aside: the newer stays",
       Section("ITEM-COUNT=3\nITEM-0=/P/A.pjt\nITEM-1=/p/b.PJT\nITEM-2=/p/a.PJT\n"), {"/P/A.pjt", "/p/b.PJT"}},
      {"key names in another case; digits only as written",
       Section("item-count=3\nitem-0=/p/a.PJT\nITEM-01=/p/zero.PJT\nITEM-1x=/p/x.PJT\nITEM-2=/p/c.PJT\n"),
       {"/p/a.PJT", "/p/c.PJT"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new object for each row, so no key of an earlier row can reach a later one.
    Settings settings(row.text);
    EXPECT_EQ(core::ReadRecentProjects(settings.ini, kSection), row.read);
  }
}

TEST(RecentProjectList, ACountFromTheFileBoundsNoWork) {
  // Two billion keys claimed, two held: read as fast as any list.
  Settings settings(Section("ITEM-COUNT=2147483647\nITEM-0=/p/a.PJT\nITEM-999999999=/p/z.PJT\n"));
  // 999999999 lies below the claimed count, so that entry must be found too. Trying each number up
  // to it would overrun the one-second limit; the limit holds only if the work follows the keys
  // present.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(core::ReadRecentProjects(settings.ini, kSection), (std::vector<std::string>{"/p/a.PJT", "/p/z.PJT"}));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(RecentProjectList, WrittenOverALongerListAndReadBackEqual) {
  // Sections on both sides of the list show that the write replaces its own section only.
  Settings settings("[window]\nmain.top=4\n" +
                    Section("ITEM-COUNT=4\nITEM-0=/p/a.PJT\nITEM-1=/p/b.PJT\nITEM-2=/p/c.PJT\nITEM-3=/p/d.PJT\n") +
                    "[udp.settings]\nAnnounce.port=17124\n");
  // /p/a.PJT moves from ITEM-0 to ITEM-1, so old keys must be overwritten as well as removed.
  const std::vector<std::string> names = {"/p/New & Improved.PJT", "/p/a.PJT"};
  core::WriteRecentProjects(settings.ini, kSection, names);
  const std::string text = settings.Text();
  // One unbroken run of text checks the header, the new count and the order of the keys together.
  EXPECT_NE(text.find("[RECENT.PROJECTS]\r\nITEM-COUNT=2\r\nITEM-0=/p/New & Improved.PJT\r\nITEM-1=/p/a.PJT\r\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("/p/d.PJT"), std::string::npos) << "keys of the longer list go";
  EXPECT_NE(text.find("main.top=4"), std::string::npos) << "other sections stay";
  EXPECT_NE(text.find("Announce.port=17124"), std::string::npos);
  // Reading through a second object makes the result depend on the written text alone.
  Settings again(text);
  EXPECT_EQ(core::ReadRecentProjects(again.ini, kSection), names);
}
