// Real pages from three kinds of makers (the Apache manual's XSLT, Python's
// Sphinx documentation, pages written by hand in HTML 4 and XHTML, and the
// module's sample page) opened and saved through the main window's own
// commands, then read by an independent HTML5 tree builder beside their
// originals (realpages.py): the same DOCTYPE, body elements, ids, alt
// texts, pre texts and visible text, and no style rule more or less than
// the page had (the editor's own sheet stays out); and a second trip
// writes the same bytes as the first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "MainWindowRig.h"
#include "rtl/Process.h"

using namespace idetest;

namespace {

const char* const kRealPages[] = {
    "apache-manual/en/bind.html",
    "apache-manual/en/sections.html",
    "apache-manual/en/urlmapping.html",
    "real-pages/python-doc/colorsys.html",
    "real-pages/python-doc/glob.html",
    "real-pages/hand/pumps-html4.htm",
    "real-pages/hand/greenhouse-xhtml.html",
};

std::string DataPath(const std::string& aName) { return std::string(TOLVANE_SOURCE_DIR) + "/tests/data/" + aName; }

// Opens the file through the main window and writes it back in place.
void SaveThroughTheWindow(const Scratch& aScratch, const std::string& aFile) {
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  form->Project()->SetFileName(aScratch.Project() + "real.PJT");
  DialogScript unexpected({"OK", "OK"});
  form->OpenPage(aFile);
  Pump();
  form->WritePage(aFile);
  EXPECT_EQ(unexpected.Asked(), std::vector<std::string>{}) << aFile;
}

}  // namespace

TEST(RealPagesCorpus, SavedPagesKeepStructureIdsAltsPresTextDoctypeAndStyles) {
  Scratch scratch;
  std::vector<std::string> arguments = {std::string(TOLVANE_SOURCE_DIR) + "/tests/ide/realpages.py"};
  std::string sample = "sample/index.htm";
  std::vector<std::pair<std::string, std::string>> pages;
  for (const char* name : kRealPages) pages.emplace_back(DataPath(name), name);
  pages.emplace_back(std::string(TOLVANE_SOURCE_DIR) + "/resources/sample/index.htm", sample);
  std::map<std::string, std::string> firstSave;
  for (const auto& [source, name] : pages) {
    SCOPED_TRACE(name);
    const std::string original = Slurp(source);
    ASSERT_FALSE(original.empty()) << source;
    std::string flat = name;
    for (char& c : flat)
      if (c == '/') c = '_';
    const std::string copy = scratch.Write(flat, original);
    SaveThroughTheWindow(scratch, copy);
    firstSave[name] = Slurp(copy);
    // Again: the saved page loads and saves to the same bytes.
    const std::string again = scratch.Write("again-" + flat, firstSave[name]);
    SaveThroughTheWindow(scratch, again);
    EXPECT_EQ(Slurp(again), firstSave[name]) << "a second trip changes the page";
    // Kept in the build folder for a look in a browser.
    std::filesystem::create_directories(std::string(TOLVANE_BUILD_DIR) + "/real-pages");
    std::ofstream(std::string(TOLVANE_BUILD_DIR) + "/real-pages/" + flat, std::ios::binary) << firstSave[name];
    arguments.push_back(source);
    arguments.push_back(copy);
    std::cout << "[ sizes    ] " << name << ": " << original.size() << " -> " << firstSave[name].size() << " bytes\n";
  }
  rtl::TProcessOptions options;
  options.Program = "/usr/bin/python3";  // html5-parser comes with Debian's own Python
  options.Arguments = arguments;
  options.CaptureOutput = true;
  rtl::AnsiString out, err;
  ASSERT_EQ(rtl::RunProgram(options, &out, &err), 0u)
      << "realpages.py failed (python3-html5-parser, python3-tinycss2): " << err;
  std::map<std::string, std::pair<long, long>> totals;  // aspect: items compared, pages differing
  std::istringstream lines(out);
  std::string page;
  int pagesRead = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("P\t", 0) == 0) {
      page = line.substr(2);
      ++pagesRead;
      continue;
    }
    std::istringstream fields(line);
    std::string aspect, count, verdict, detail;
    std::getline(fields, aspect, '\t');
    std::getline(fields, count, '\t');
    std::getline(fields, verdict, '\t');
    std::getline(fields, detail);
    totals[aspect].first += std::stol(count);
    if (verdict != "same") ++totals[aspect].second;
    EXPECT_EQ(verdict, "same") << page << ": " << aspect << ": " << detail;
  }
  EXPECT_EQ(pagesRead, static_cast<int>(pages.size()));
  for (const auto& [aspect, total] : totals)
    std::cout << "[ figures  ] " << aspect << ": " << total.first << " compared over " << pagesRead << " pages, "
              << total.second << " pages differ\n";
}
