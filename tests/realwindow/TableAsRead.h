#pragma once
// A page's tables as a browser reads the saved page (python3-html5lib),
// and the visual view's words checked against the cells the preview's
// engine lays them in.
#include <gtest/gtest.h>

#include <QRect>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../testkit/CommandOutput.h"
#include "../testkit/EngineBoxes.h"
#include "RealWindowRig.h"

namespace idetest {

// The tables of a saved page as a browser reads it: each word in a cell
// (or a caption) with the cell's path in the engine's terms
// ("BODY/TABLE0/TBODY0/TR1/TD0").
struct TableAsRead {
  int Tables = 0;
  int Rows = 0;
  int Cells = 0;
  std::map<std::string, std::string> CellOf;  // word -> its innermost cell
};

inline TableAsRead ReadBackTables(const std::string& aFile) {
  const std::string tree =
      testkit::CommandOutput("/usr/bin/python3 " TOLVANE_SOURCE_DIR "/tests/realwindow/html5tree.py '" + aFile + "'");
  TableAsRead t;
  // The open elements, and the count of each tag name among the children
  // met so far at every depth.
  std::vector<std::string> path;
  std::vector<std::map<std::string, int>> seen(1);
  std::string cell;
  std::istringstream lines(tree);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    std::string kind;
    int depth = 0;
    in >> kind >> depth;
    std::string rest;
    std::getline(in, rest);
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    if (kind == "E") {
      std::string tag = rest.substr(0, rest.find(' '));
      for (char& c : tag) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      const size_t d = static_cast<size_t>(depth);
      path.resize(d);
      seen.resize(d + 2);
      seen[d + 1].clear();
      path.push_back(tag + std::to_string(seen[d][tag]++));
      const auto body = std::find(path.begin(), path.end(), "BODY0");
      std::string joined;
      for (auto p = body; p != path.end(); ++p) joined += p == body ? std::string("BODY") : "/" + *p;
      if (tag == "TABLE") ++t.Tables;
      if (tag == "TR") ++t.Rows;
      if (tag == "TD" || tag == "TH" || tag == "CAPTION") {
        if (tag != "CAPTION") ++t.Cells;
        cell = joined;
      } else if (cell.empty() || joined.rfind(cell + "/", 0) != 0) {
        cell.clear();
      }
    } else if (kind == "T" && !cell.empty()) {
      std::istringstream words(rest);
      for (std::string word; words >> word;) t.CellOf[word] = cell;
    }
  }
  return t;
}

// The words of the page's tables stand in the visual view as the engine
// lays their cells out: a word whose cell the engine puts wholly left of
// (above) another's stands left of (above) it in the view too, and words
// whose cells start one row together stand on one line. (Widths are not
// compared: a table without one fills the room the page gives it in the
// view.)
inline void ExpectTheTablesShownAsTheEngineLaysThemOut(RealWindow& w, const std::string& aFile,
                                                       const TableAsRead& aTables) {
  const std::map<std::string, testkit::EngineBox> engine = testkit::EngineBoxes(aFile);
  ASSERT_FALSE(aTables.CellOf.empty()) << "no word in a cell";
  std::map<std::string, QRect> shown;
  for (const auto& [word, cell] : aTables.CellOf) {
    shown[word] = w.TextRectInEditor(word);
    ASSERT_FALSE(shown[word].isNull()) << word << " is not shown";
    ASSERT_TRUE(engine.count(cell)) << "the engine laid out no " << cell;
  }
  for (const auto& [a, cellA] : aTables.CellOf)
    for (const auto& [b, cellB] : aTables.CellOf) {
      if (a == b || cellA == cellB) continue;
      const testkit::EngineBox &ea = engine.at(cellA), &eb = engine.at(cellB);
      const QRect &va = shown[a], &vb = shown[b];
      if (ea.Right() <= eb.Left + 1) {
        EXPECT_LT(va.right(), vb.left()) << "the engine puts " << a << " (" << cellA << ") left of " << b << " ("
                                         << cellB << ")";
      }
      if (ea.Bottom() <= eb.Top + 1) {
        EXPECT_LT(va.bottom(), vb.top()) << "the engine puts " << a << " (" << cellA << ") above " << b << " ("
                                         << cellB << ")";
      }
      if (std::abs(ea.Top - eb.Top) <= 1 && std::abs(ea.Height - eb.Height) <= 1) {
        EXPECT_NEAR(va.top(), vb.top(), 3) << "the engine puts " << a << " (" << cellA << ") and " << b << " ("
                                           << cellB << ") on one row";
      }
    }
}

}  // namespace idetest
