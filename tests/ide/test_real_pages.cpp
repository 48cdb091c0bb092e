// Real pages from three kinds of makers (the Apache manual's XSLT, Python's
// Sphinx documentation, pages written by hand in HTML 4 and XHTML, and the
// module's sample page) opened and saved through the main window's own
// commands, then read by an independent HTML5 tree builder beside their
// originals (realpages.py): the same DOCTYPE, body elements, ids, alt
// texts, pre texts and visible text, and no style rule more or less than
// the page had (the editor's own sheet stays out); and a second trip
// writes the same bytes as the first. A real browser engine (Qt's, through
// browser_layout_oracle) lays each page out before and after its trip:
// every element of the body stands in the same box, within a pixel.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "MainWindowRig.h"
#include "../testkit/CommandOutput.h"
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

// The browser engine is not built for the sanitizers.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kBrowserBuilt = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kBrowserBuilt = false;
#else
constexpr bool kBrowserBuilt = true;
#endif
#else
constexpr bool kBrowserBuilt = true;
#endif

struct Box {
  double Left = 0, Top = 0, Width = 0, Height = 0;
};
// Per page laid out, each body element's box by its path.
using Boxes = std::vector<std::map<std::string, Box>>;

// Lays out (page, base) pairs in one run of the browser engine: each page
// as if it stood at base, where its style sheets and pictures are.
Boxes LayOut(const std::vector<std::pair<std::string, std::string>>& aPages) {
  std::string command = std::string(TOLVANE_BIN_DIR) + "/browser_layout_oracle --boxes 1000 800";
  for (const auto& [page, base] : aPages) command += " '" + page + "' '" + base + "'";
  command += " 2>/dev/null";
  Boxes boxes;
  int status = 0;
  const std::string text = testkit::CommandOutput(command, &status);
  EXPECT_EQ(status, 0) << "the browser helper failed";
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    std::string kind, path;
    in >> kind;
    if (kind == "B") boxes.emplace_back();
    if (kind != "E" || boxes.empty()) continue;
    Box box;
    in >> path >> box.Left >> box.Top >> box.Width >> box.Height;
    boxes.back()[path] = box;
  }
  return boxes;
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
  std::vector<std::pair<std::string, std::string>> layouts;  // before and after, each laid out at the original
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
    layouts.emplace_back(source, source);
    layouts.emplace_back(copy, source);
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

  if (!kBrowserBuilt) {
    std::cout << "[ layout   ] no browser engine in a sanitizer build: the layouts are compared in the normal one\n";
    return;
  }
  const auto started = std::chrono::steady_clock::now();
  const Boxes boxes = LayOut(layouts);
  ASSERT_EQ(boxes.size(), layouts.size()) << "the browser laid out fewer pages than it was given";
  long elements = 0, moved = 0;
  for (size_t i = 0; i < pages.size(); ++i) {
    const auto& before = boxes[2 * i];
    const auto& after = boxes[2 * i + 1];
    EXPECT_GT(before.size(), 1u) << pages[i].second << ": the browser found no body";
    std::string detail;
    int shown = 0;
    for (const auto& [path, box] : before) {
      ++elements;
      const auto it = after.find(path);
      const bool same = it != after.end() && std::fabs(it->second.Left - box.Left) <= 1 &&
                        std::fabs(it->second.Top - box.Top) <= 1 && std::fabs(it->second.Width - box.Width) <= 1 &&
                        std::fabs(it->second.Height - box.Height) <= 1;
      if (same) continue;
      ++moved;
      if (shown++ < 5) {
        std::ostringstream line;
        line << "\n  " << path << ": " << box.Left << "," << box.Top << " " << box.Width << "x" << box.Height;
        if (it == after.end())
          line << " -> missing";
        else
          line << " -> " << it->second.Left << "," << it->second.Top << " " << it->second.Width << "x"
               << it->second.Height;
        detail += line.str();
      }
    }
    for (const auto& [path, box] : after)
      if (!before.count(path) && shown++ < 5) detail += "\n  " + path + ": new after the trip";
    EXPECT_TRUE(detail.empty()) << pages[i].second << ": elements placed elsewhere after the trip (" << moved
                                << " so far):" << detail;
  }
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cout << "[ layout   ] " << elements << " elements over " << pages.size() << " pages, " << moved
            << " placed elsewhere after the trip; the browser took " << seconds << " s\n";
}
