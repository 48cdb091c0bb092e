// Table nodes laid out by the body on the fake-metrics canvas (8 pixels a
// character, 10 up and 3 down, so a line is 13 pixels high), in exact
// pixels: spacing and padding, the table's width from its tag or its
// pixel columns, equal columns, a nested table widening its column in a
// second pass, the drag limits, the mends (mixed width kinds, ragged rows,
// an empty first row, a nested 100 % table with margins), collapsed
// borders under virtual borders, "bgcolor" under CSS and the kind queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "LayoutFixture.h"
#include "htmledit/view/psHints.h"
#include "htmledit/view/psTableNodes.h"
#include "htmledit/view/psTextWalk.h"

namespace {

using namespace htmlview;

// A host whose virtual borders a test sets.
class TableHost : public htmlview::testing::FakeHost {
 public:
  const TpsVirtualBorders* VirtualBorders() override { return &Borders; }
  TpsVirtualBorders Borders;
};

struct TablePage {
  explicit TablePage(bool aVirtualBorders = false, Integer aWidth = 600, Integer aHeight = 400)
      : Fake(aWidth, aHeight, {}), Manager(&Host.Canvas) {
    RegisterTableNodeClasses();
    Host.Borders.Enabled = aVirtualBorders;
    Host.Options["ClientWidth"] = aWidth;
    Host.Options["ClientHeight"] = aHeight;
    Host.Canvas.SetHandle(&Fake);
    Host.Canvas.SetViewRect({0, 0, aWidth - 1, aHeight - 1});
  }
  ~TablePage() { Manager.SetRootWindow(nullptr); }

  TpsBodyNode* Load(const std::string& aBody, const std::string& aCss = "") {
    if (!aCss.empty()) htmldoc::testing::LoadCss(Host.Sheet, aCss);
    auto chunk = htmlview::testing::ParsePage("<html><body>" + aBody + "</body></html>", Host.Events);
    auto body = NewWindow<TpsBodyNode>(&Host);
    Body = body.get();
    Manager.SetRootWindow(std::move(body));
    Body->LayoutChunk(*chunk);
    return Body;
  }

  // Each table, row and cell as "kind left,top,right,bottom" (absolute,
  // inclusive), nested ones indented under their cell.
  std::string Tables() {
    std::ostringstream out;
    Dump(out, Body, 0);
    return out.str();
  }
  void Dump(std::ostringstream& aOut, TpsWindow* w, Integer aDepth) {
    const char* kind = dynamic_cast<TpsTableNode*>(w)           ? "table"
                       : dynamic_cast<TpsTableRowGroupNode*>(w) ? "group"
                       : dynamic_cast<TpsTableCaptionNode*>(w)  ? "caption"
                       : dynamic_cast<TpsTableRowNode*>(w)      ? "row"
                       : dynamic_cast<TpsTableCellNode*>(w)     ? "cell"
                       : dynamic_cast<TpsTextNode*>(w) && dynamic_cast<TpsTableNode*>(w->GetParent()) ? "line"
                                                                                                    : nullptr;
    if (kind) {
      const TpsRect r = w->GetAbsoluteRect();
      aOut << std::string(static_cast<size_t>(aDepth) * 2, ' ') << kind << " " << r.Left << "," << r.Top << ","
           << r.Right << "," << r.Bottom << "\n";
      ++aDepth;
    }
    for (TpsWindow* c : w->ChildList())
      if (!c->WindowFlags.GetFlag(wfFloating)) Dump(aOut, c, aDepth);
  }
  TpsTableNode* Table(Integer aNth = 0) { return Find(Body, aNth); }
  TpsTableNode* Find(TpsWindow* w, Integer& aNth) {
    if (auto* t = dynamic_cast<TpsTableNode*>(w))
      if (aNth-- == 0) return t;
    for (TpsWindow* c : w->ChildList())
      if (TpsTableNode* t = Find(c, aNth)) return t;
    return nullptr;
  }

  TableHost Host;
  vcl::TFakeMetricsCanvas Fake;
  TpsWindowManager Manager;
  TpsBodyNode* Body = nullptr;
};

TEST(TableNodes, Layouts) {
  struct Case {
    const char* name;
    const char* html;
    const char* css;
    const char* expected;
  };
  const std::vector<Case> cases{
      {"without a width: each column as wide as its content, the table as wide as its columns",
       "<table><tr><td>a</td><td>bb</td></tr><tr><td>ccc</td><td>d</td></tr></table>", "",
       "table 0,0,45,31\n"
       "  row 2,2,43,14\n    cell 2,2,25,14\n    cell 28,2,43,14\n"
       "  row 2,17,43,29\n    cell 2,17,25,29\n    cell 28,17,43,29\n"},
      {"without cellspacing: rows and cells 2 apart, the table padded by 2",
       "<table width=\"100%\"><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>", "",
       "table 0,0,599,31\n"
       "  row 2,2,597,14\n    cell 2,2,298,14\n    cell 301,2,597,14\n"
       "  row 2,17,597,29\n    cell 2,17,298,29\n    cell 301,17,597,29\n"},
      {"50 % of the 600-pixel body plus the margins",
       "<table width=\"50%\"><tr><td>a</td></tr></table>", "table { margin-left: 10px; margin-right: 10px }",
       "table 0,0,319,16\n  row 12,2,307,14\n    cell 12,2,307,14\n"},
      {"all-pixel columns: spacings, columns and 2 pixels per column",
       "<table cellspacing=\"4\"><tr><td width=\"100\">a</td><td width=\"50\">b</td></tr></table>", "",
       "table 0,0,165,20\n  row 4,4,161,16\n    cell 4,4,105,16\n    cell 110,4,161,16\n"},
      {"a column with a width keeps it; those without share the rest by their content, the last to the row's edge",
       "<table width=\"100%\" cellspacing=\"0\"><tr><td width=\"100\">a</td><td>b</td><td>c</td></tr></table>", "",
       "table 0,0,599,12\n  row 0,0,599,12\n    cell 0,0,99,12\n    cell 100,0,349,12\n    cell 350,0,599,12\n"},
      {"a table given a width: its columns share what is beyond their content by what that needs",
       "<table width=\"300\" cellspacing=\"0\"><tr><td>aaa</td><td>b</td></tr></table>", "",
       "table 0,0,299,12\n  row 0,0,299,12\n    cell 0,0,224,12\n    cell 225,0,299,12\n"},
      {"a table given a width its content does not fit: each column keeps its widest word",
       "<table width=\"60\" cellspacing=\"0\"><tr><td>aaaaa b</td><td>cc dddddd</td></tr></table>", "",
       "table 0,0,87,25\n  row 0,0,87,25\n    cell 0,0,39,25\n    cell 40,0,87,25\n"},
      {"pixels beside a percentage: each its own, the last to the row's edge",
       "<table width=\"100%\" cellspacing=\"0\"><tr><td width=\"100\">a</td><td width=\"20%\">b</td></tr></table>", "",
       "table 0,0,599,12\n  row 0,0,599,12\n    cell 0,0,101,12\n    cell 102,0,599,12\n"},
      {"a row longer than the first divides itself",
       "<table width=\"100%\" cellspacing=\"0\"><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td><td>e</td></tr></table>", "",
       "table 0,0,599,25\n"
       "  row 0,0,599,12\n    cell 0,0,299,12\n    cell 300,0,599,12\n"
       "  row 0,13,599,25\n    cell 0,13,299,25\n    cell 300,13,599,25\n    cell 400,13,599,25\n"},
      {"a stray closing tag in a cell hides no cell of the row (it asserted)",
       "<table width=\"100%\" cellspacing=\"0\"><tr><td></li>a</td><td>b</td></tr></table>", "",
       "table 0,0,599,12\n  row 0,0,599,12\n    cell 0,0,299,12\n    cell 300,0,599,12\n"},
      {"a first row without cells: every row divides itself",
       "<table width=\"100%\" cellspacing=\"0\"><tr></tr><tr><td>a</td><td>b</td></tr></table>", "",
       "table 0,0,599,25\n  row 0,0,599,12\n  row 0,13,599,25\n    cell 0,13,299,25\n    cell 300,13,599,25\n"},
      {"a nested table makes the column of a table without a width as wide as itself",
       "<table cellspacing=\"0\"><tr><td>a</td><td><table cellspacing=\"0\" width=\"400\"><tr><td>x</td></tr>"
       "</table></td></tr></table>",
       "",
       "table 0,0,407,12\n  row 0,0,407,12\n    cell 0,0,7,12\n    cell 8,0,407,12\n"
       "      table 8,0,407,12\n        row 8,0,407,12\n          cell 8,0,407,12\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TablePage page;
    page.Load(c.html, c.css);
    EXPECT_EQ(page.Tables(), c.expected);
  }
}

// Row groups make no line of their own: their rows stand as the table's
// rows would without them, spaced alike, the head group first and the
// foot group last wherever the page has them; an empty group takes no
// room. A caption stands above the table's frame, as wide as the table.
TEST(TableNodes, RowGroupsAndCaptions) {
  struct Case {
    const char* Name;
    const char* Html;
    const char* Expected;
  } const cases[] = {
      {"a body group: its rows where they stand without it",
       "<table width=\"100%\"><tbody><tr><td>a</td></tr><tr><td>b</td></tr></tbody></table>",
       "table 0,0,599,31\n  group 2,2,597,29\n    row 2,2,597,14\n      cell 2,2,597,14\n"
       "    row 2,17,597,29\n      cell 2,17,597,29\n"},
      {"head and body: one spacing between their rows",
       "<table width=\"100%\"><thead><tr><th>h</th></tr></thead><tbody><tr><td>a</td></tr></tbody></table>",
       "table 0,0,599,31\n  group 2,2,597,14\n    row 2,2,597,14\n      cell 2,2,597,14\n"
       "  group 2,17,597,29\n    row 2,17,597,29\n      cell 2,17,597,29\n"},
      {"a foot typed before the body stands last",
       "<table width=\"100%\"><thead><tr><td>h</td></tr></thead><tfoot><tr><td>f</td></tr></tfoot><tbody><tr><td>a</td></tr>"
       "</tbody></table>",
       "table 0,0,599,46\n  group 2,2,597,14\n    row 2,2,597,14\n      cell 2,2,597,14\n"
       "  group 2,32,597,44\n    row 2,32,597,44\n      cell 2,32,597,44\n"
       "  group 2,17,597,29\n    row 2,17,597,29\n      cell 2,17,597,29\n"},
      {"a head typed after the body stands first",
       "<table width=\"100%\" cellspacing=\"4\"><tr><td>a</td></tr><thead><tr><td>h</td></tr></thead></table>",
       "table 0,0,599,37\n  row 4,21,595,33\n    cell 4,21,595,33\n"
       "  group 4,4,595,16\n    row 4,4,595,16\n      cell 4,4,595,16\n"},
      {"empty groups take no room, first, between and last",
       "<table width=\"100%\"><tbody></tbody><tr><td>a</td></tr><tbody></tbody><tr><td>b</td></tr><tfoot></tfoot></table>",
       "table 0,0,599,31\n  group 2,2,597,1\n  row 2,2,597,14\n    cell 2,2,597,14\n  group 2,15,597,14\n"
       "  row 2,17,597,29\n    cell 2,17,597,29\n  group 2,30,597,29\n"},
      {"a body tag the page never closes: the rows stand where they would without it",
       "<table width=\"100%\"><tbody><tr><td>a</td></tr></table>",
       "table 0,0,599,16\n  group 2,2,597,1\n  row 2,2,597,14\n    cell 2,2,597,14\n"},
      {"a caption above the frame, as wide as the table",
       "<table border=\"1\" width=\"300\"><caption>Cap</caption><tr><td>a</td></tr></table>",
       "table 0,0,299,33\n  caption 0,0,299,12\n  row 3,16,296,30\n    cell 3,16,296,30\n"},
      {"a caption the page puts after the rows still stands above them",
       "<table width=\"100%\"><tr><td>a</td></tr><caption>Cap</caption></table>",
       "table 0,0,599,29\n  row 2,15,597,27\n    cell 2,15,597,27\n  caption 0,0,599,12\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TablePage page;
    page.Load(c.Html);
    EXPECT_EQ(page.Tables(), c.Expected);
  }
}

// Show Tags labels a row group and a caption by the page's tag, as it
// labels the table and its rows, not by the custom pair that holds it.
TEST(TableNodes, ShowTagsLabelsRowGroupsAndCaptionsByThePagesTag) {
  TablePage page;
  page.Host.Options["RevealTags"] = 1;
  page.Load("<table><caption>Cap</caption><thead><tr><th>h</th></tr></thead><tbody><tr><td>a</td></tr></tbody>"
            "</table>");
  std::vector<std::string> captions;
  for (Integer i = 0; i < page.Manager.StickyWindowCount(); ++i)
    if (auto* label = dynamic_cast<TpsStickyWindow*>(page.Manager.StickyWindow(i))) captions.push_back(label->Caption);
  std::sort(captions.begin(), captions.end());
  EXPECT_EQ(captions, (std::vector<std::string>{"CAPTION", "TABLE", "TBODY", "TD", "TH", "THEAD", "TR", "TR"}));
}

// Show Tags' label of a table stands at the table's top left: its caption,
// which stands above the frame, starts below it, so that the caption's own
// label does not lie over the table's. Without labels it starts at the top.
TEST(TableNodes, ShowTagsPutsACaptionBelowItsTablesLabel) {
  for (const bool reveal : {true, false}) {
    SCOPED_TRACE(reveal ? "Show Tags" : "plain");
    TablePage page;
    page.Host.Options["RevealTags"] = reveal ? 1 : 0;
    page.Load("<p>x</p><table border=\"1\"><caption>Cap</caption><tr><td>a</td></tr></table>");
    TpsTableNode* table = page.Table();
    ASSERT_TRUE(table);
    TpsWindow* caption = nullptr;
    for (TpsWindow* c : table->ChildList())
      if (dynamic_cast<TpsTableCaptionNode*>(c)) caption = c;
    ASSERT_TRUE(caption);
    const Integer labelBottom = reveal ? TpsStickyWindow::LabelRoom(page.Host.Canvas, "TABLE").Top : 0;
    EXPECT_EQ(caption->GetAbsoluteTop() - table->GetAbsoluteTop(), labelBottom)
        << "the caption stands over the table's label";
    // The frame and the rows stay below the caption.
    TpsTableRowNode* row = table->GetRow(0);
    ASSERT_TRUE(row);
    EXPECT_GT(row->GetAbsoluteTop(), caption->GetAbsoluteBottom());
    EXPECT_EQ(table->MarginTop, caption->Top + caption->Height);
  }
}

namespace {

// The line of the table that holds the text.
TpsTextNode* LineHolding(TpsWindow* w, const std::string& aText) {
  if (auto* line = dynamic_cast<TpsTextNode*>(w))
    if (htmlview::testing::LineText(line) == aText) return line;
  for (TpsWindow* c : w->ChildList())
    if (TpsTextNode* line = LineHolding(c, aText)) return line;
  return nullptr;
}

}  // namespace

// The lines of a table follow one another as they stand, not as the page
// has them: a head group typed after the body comes first and a foot typed
// before it last, below a caption the page puts anywhere. Up, Down and the
// keys that walk the lines go this way.
TEST(TableNodes, LinesFollowOneAnotherAsTheRowsStand) {
  struct Case {
    const char* Name;
    const char* Html;
    std::vector<std::string> Order;
  } const cases[] = {
      {"a foot typed before the body",
       "<table><thead><tr><td>h</td></tr></thead><tfoot><tr><td>f</td></tr></tfoot><tbody><tr><td>b1</td></tr>"
       "<tr><td>b2</td></tr></tbody></table>",
       {"h", "b1", "b2", "f"}},
      {"a head typed after the body, rows without a group, a caption last",
       "<table><tr><td>r</td></tr><tbody><tr><td>b</td></tr></tbody><thead><tr><td>h1</td><td>h2</td></tr>"
       "</thead><caption>c</caption></table>",
       {"c", "h1", "h2", "r", "b"}},
      {"groups in the page's order",
       "<table><thead><tr><td>h</td></tr></thead><tbody><tr><td>b</td></tr></tbody><tfoot><tr><td>f</td></tr>"
       "</tfoot></table>",
       {"h", "b", "f"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TablePage page;
    page.Load(std::string("<p>above</p>") + c.Html + "<p>below</p>");
    std::vector<std::string> order = {"above"};
    order.insert(order.end(), c.Order.begin(), c.Order.end());
    order.push_back("below");
    std::vector<std::string> down, up;
    for (TpsWindow* w = LineHolding(page.Body, "above"); w; w = FollowingTextNode(w))
      down.push_back(htmlview::testing::LineText(static_cast<TpsTextNode*>(w)));
    EXPECT_EQ(down, order);
    for (TpsWindow* w = LineHolding(page.Body, "below"); w; w = PrecedingTextNode(w))
      up.insert(up.begin(), htmlview::testing::LineText(static_cast<TpsTextNode*>(w)));
    EXPECT_EQ(up, order);
  }
}

// A row group's "vertical-align" places its cells' content as its
// "valign" does, whether the group's style, its class or the sheet's rule
// for its tag gives it; a row's or a cell's own still come first.
TEST(TableNodes, ARowGroupsVerticalAlignReachesItsCells) {
  struct Case {
    const char* Name;
    const char* Group;  // the group's opening tag
    const char* Css;
    const char* Cell;   // the short cell's opening tag
    Integer Top;        // the short line's top below the row's
  } const cases[] = {
      {"none: the middle", "<tbody>", "", "<td>", 13},
      {"valign", "<tbody valign=\"top\">", "", "<td>", 0},
      {"its style", "<tbody style=\"vertical-align: bottom\">", "", "<td>", 26},
      {"its style over its valign", "<tbody valign=\"top\" style=\"vertical-align: bottom\">", "", "<td>", 26},
      {"its class", "<tbody class=\"low\">", ".low { vertical-align: bottom }", "<td>", 26},
      {"the sheet's rule for its tag", "<tbody>", "tbody { vertical-align: top }", "<td>", 0},
      {"the cell's own first", "<tbody style=\"vertical-align: bottom\">", "", "<td valign=\"top\">", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TablePage page;
    page.Load(std::string("<table cellspacing=\"0\">") + c.Group + "<tr>" + c.Cell +
                  "short</td><td>l1<br>l2<br>l3</td></tr></tbody></table>",
              c.Css);
    TpsTextNode* line = LineHolding(page.Body, "short");
    TpsTableNode* table = page.Table();
    ASSERT_TRUE(line && table && table->GetRow(0));
    EXPECT_EQ(line->GetAbsoluteTop() - table->GetRow(0)->GetAbsoluteTop(), c.Top);
  }
}

// On a print preview's sheets no row crosses a sheet's end, also where a
// head or foot group stands elsewhere than the page has it: each row that
// would cross starts the next sheet's printable rows (100 to 299 of every
// 400 here), and the rows keep their order, none over another.
TEST(TableNodes, PreviewRowsStayOnOneSheetWhenGroupsStandElsewhere) {
  std::string body;
  for (int i = 1; i <= 24; ++i) body += "<tr><td>b" + std::to_string(i) + "</td></tr>";
  struct Case {
    const char* Name;
    std::string Html;
    std::vector<std::string> First;  // the first rows as they stand
  } const cases[] = {
      {"a foot typed before the body",
       "<table cellspacing=\"2\"><thead><tr><td>h</td></tr></thead><tfoot><tr><td>f1</td></tr><tr><td>f2</td></tr>"
       "</tfoot><tbody>" + body + "</tbody></table>",
       {"h", "b1"}},
      {"a head typed after the body",
       "<table cellspacing=\"2\"><tbody>" + body + "</tbody><thead><tr><td>h1</td></tr><tr><td>h2</td></tr></thead>"
       "</table>",
       {"h1", "h2", "b1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TablePage page(false, 600, 400);
    page.Host.Options["IsPrintPreview"] = 1;
    page.Host.Options["PageWidth"] = 500;
    page.Host.Options["PageHeight"] = 400;
    page.Load("<p>x</p><p>y</p><p>z</p>" + c.Html + "<p>after</p>", "p { margin-top: 0; margin-bottom: 0; }");
    TpsTableNode* table = page.Table();
    ASSERT_TRUE(table);
    const std::vector<TpsTableRowNode*> rows = table->ShownRows();
    ASSERT_GT(rows.size(), c.First.size());
    Integer sheets = 0, lastBottom = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
      const TpsRect r = rows[i]->GetAbsoluteRect();
      SCOPED_TRACE("row " + std::to_string(i) + " at " + std::to_string(r.Top));
      const Integer sheet = page.Host.PrintSheetOf(r.Top);
      EXPECT_GE(sheet, 0) << "the row starts in a sheet's margin";
      EXPECT_EQ(page.Host.PrintSheetOf(r.Bottom), sheet) << "the row crosses a sheet's end";
      EXPECT_GT(r.Top, lastBottom) << "the row stands over the one above it";
      lastBottom = r.Bottom;
      sheets = std::max(sheets, sheet);
      if (i < c.First.size()) {
        EXPECT_TRUE(LineHolding(rows[i], c.First[i]));
      }
    }
    EXPECT_GE(sheets, 1) << "the table goes on to a second sheet";
    EXPECT_GT(LineHolding(page.Body, "after")->GetAbsoluteTop(), lastBottom);
  }
}

// Whether a row is its table's first answers as its index among the rows
// does: a caption or an empty group before it is no row, a row inside a
// group is one, and a row of another table (nested) is none of them.
TEST(TableNodes, IsFirstRowAnswersAsTheRowIndex) {
  const char* const pages[] = {
      "<table><tr><td>a</td></tr><tr><td>b</td></tr><tr><td>c</td></tr></table>",
      "<table><caption>Cap</caption><tr><td>a</td></tr><tr><td>b</td></tr></table>",
      "<table><tbody></tbody><tr><td>a</td></tr><tr><td>b</td></tr></table>",
      "<table><thead><tr><th>h</th></tr></thead><tbody><tr><td>a</td></tr><tr><td>b</td></tr></tbody></table>",
      "<table><tr><td><table><tr><td>in</td></tr></table></td></tr><tr><td>b</td></tr></table>",
  };
  for (const char* html : pages) {
    SCOPED_TRACE(html);
    TablePage page;
    page.Load(html);
    TpsTableNode* table = page.Table();
    ASSERT_TRUE(table);
    const std::vector<TpsTableRowNode*> rows = table->Rows();
    ASSERT_GE(rows.size(), 2u);
    for (TpsTableRowNode* row : rows) EXPECT_EQ(table->IsFirstRow(row), table->GetRowIndex(row) == 0);
    EXPECT_TRUE(table->IsFirstRow(rows.front()));
    EXPECT_FALSE(table->IsFirstRow(rows.back()));
    if (TpsTableNode* inner = page.Table(1)) {
      EXPECT_FALSE(table->IsFirstRow(inner->Rows().front()));
      EXPECT_FALSE(inner->IsFirstRow(rows.front()));
    }
  }
}

// A cell that reaches down into the rows below it pushes their cells right
// past its column, as a browser lays them into its grid. Each row's cells
// as "left-right" (absolute), rows apart by "|".
TEST(TableNodes, CellsStandPastACellReachingDownFromARowAbove) {
  struct Case {
    const char* Name;
    const char* Html;
    const char* Columns;
  } const cases[] = {
      {"first column",
       "<table width=\"100%\" cellspacing=\"0\"><tr><td rowspan=\"2\">a</td><td>b</td><td>c</td></tr><tr><td>d</td><td>e</td></tr>"
       "</table>",
       "0-199 200-399 400-599|200-399 400-599"},
      {"middle column, three rows down, pixel widths",
       "<table cellspacing=\"4\"><tr><td width=\"100\">a</td><td width=\"50\" rowspan=\"3\">b</td>"
       "<td width=\"120\">c</td></tr><tr><td>d</td><td>e</td></tr><tr><td>f</td><td>g</td></tr>"
       "<tr><td>h</td><td>i</td><td>j</td></tr></table>",
       "4-105 110-161 166-287|4-105 166-287|4-105 166-287|4-105 110-161 166-287"},
      {"last column: the row ends before it",
       "<table width=\"100%\" cellspacing=\"0\"><tr><td>a</td><td rowspan=\"2\">b</td></tr><tr><td>c</td></tr></table>",
       "0-299 300-599|0-299"},
      {"joining rows and columns",
       "<table width=\"100%\" cellspacing=\"0\"><tr><td colspan=\"2\" rowspan=\"2\">a</td><td>b</td></tr><tr><td>c</td></tr>"
       "<tr><td>d</td><td>e</td><td>f</td></tr></table>",
       "0-399 400-599|400-599|0-199 200-399 400-599"},
      {"past the last row", "<table width=\"100%\" cellspacing=\"0\"><tr><td rowspan=\"5\">a</td><td>b</td></tr><tr><td>c</td></tr></table>",
       "0-299 300-599|300-599"},
      {"0 reaches down to the last row",
       "<table width=\"100%\" cellspacing=\"0\"><tr><td>a</td><td rowspan=\"0\">b</td><td>c</td></tr><tr><td>d</td><td>e</td></tr>"
       "<tr><td>f</td><td>g</td></tr></table>",
       "0-199 200-399 400-599|0-199 400-599|0-199 400-599"},
      {"0 stops at the end of its row group",
       "<table width=\"100%\" cellspacing=\"0\"><tbody><tr><td>a</td><td rowspan=\"0\">b</td><td>c</td></tr><tr><td>d</td>"
       "<td>e</td></tr></tbody><tbody><tr><td>f</td><td>g</td><td>h</td></tr></tbody></table>",
       "0-199 200-399 400-599|0-199 400-599|0-199 200-399 400-599"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TablePage page;
    page.Load(c.Html);
    TpsTableNode* table = page.Table();
    ASSERT_TRUE(table);
    std::string text;
    for (Integer r = 0; r < table->GetRowCount(); ++r) {
      if (r) text += "|";
      TpsTableRowNode* row = table->GetRow(r);
      for (Integer i = 0; i < row->GetLaidOutCellCount(); ++i) {
        const TpsRect cell = row->GetCellNode(i)->GetAbsoluteRect();
        text += (i ? " " : "") + std::to_string(cell.Left) + "-" + std::to_string(cell.Right);
      }
    }
    EXPECT_EQ(text, c.Columns);
  }
}

// The narrowest a column may become reads the cells that stand in it, not
// those that share its index in a row pushed right by a cell reaching
// down.
TEST(TableNodes, ColumnFloorsReadTheCellsOfTheColumn) {
  TablePage page;
  page.Load("<table><tr><td rowspan=\"2\">a</td><td>b</td><td>c</td></tr><tr><td>d</td><td>mmmmmmmmmmmmmm</td></tr>"
            "</table>");
  TpsTableNode* table = page.Table();
  ASSERT_TRUE(table);
  EXPECT_EQ(table->GetCellInColumn(1, 0), nullptr);
  EXPECT_EQ(table->GetCellInColumn(1, 1), table->GetCell(1, 0));
  EXPECT_EQ(table->GetCellInColumn(1, 2), table->GetCell(1, 1));
  EXPECT_EQ(table->ColumnFloors(), (std::vector<Integer>{8, 8, 14 * 8}));
}

// A cell reaching down stands over all its rows; when its content needs
// more than they give, they grow by the rest in proportion to their
// heights (a row of none takes none), the rows below move down and the
// table grows.
TEST(TableNodes, ACellReachingDownStandsOverItsRows) {
  struct Case {
    const char* Name;
    const char* Html;
    const char* Expected;
  } const cases[] = {
      {"lower than its rows",
       "<table width=\"100%\" cellspacing=\"2\"><tr><td rowspan=\"2\">a</td><td>b<br>b</td></tr><tr><td>c</td></tr></table>",
       "table 0,0,599,44\n"
       "  row 2,2,597,27\n    cell 2,2,298,42\n    cell 301,2,597,27\n"
       "  row 2,30,597,42\n    cell 301,30,597,42\n"},
      {"taller than its rows: shared by their heights",
       "<table width=\"100%\" cellspacing=\"2\"><tr><td rowspan=\"2\">a<br>a<br>a<br>a<br>a<br>a</td><td>b<br>b</td></tr>"
       "<tr><td>c</td></tr><tr><td>d</td><td>e</td></tr></table>",
       // 78 over rows of 26 and 13: 37 more, 25 and 12.
       "table 0,0,599,96\n"
       "  row 2,2,597,52\n    cell 2,2,298,79\n    cell 301,2,597,52\n"
       "  row 2,55,597,79\n    cell 301,55,597,79\n"
       "  row 2,82,597,94\n    cell 2,82,298,94\n    cell 301,82,597,94\n"},
      {"a row of nothing but the reaching cell takes none",
       "<table width=\"100%\" cellspacing=\"2\"><tr><td rowspan=\"2\">a<br>a<br>a</td></tr><tr><td>c</td></tr></table>",
       "table 0,0,599,42\n"
       "  row 2,2,597,1\n    cell 2,2,597,40\n"
       "  row 2,4,597,40\n    cell 301,4,597,40\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TablePage page;
    page.Load(c.Html);
    EXPECT_EQ(page.Tables(), c.Expected);
  }
}

TEST(TableNodes, ANested100PercentTableWithMarginsEnds) {
  TablePage page;
  page.Load(
      "<table cellspacing=\"0\"><tr><td>a</td><td><table class=\"inner\" cellspacing=\"0\" width=\"100%\">"
      "<tr><td>x</td></tr></table></td></tr></table>",
      ".inner { margin-left: 5px; margin-right: 5px }");
  TpsTableNode* outer = page.Table(0);
  ASSERT_TRUE(outer);
  // The inner table asks for its margins again on every pass; the second
  // pass asks no less than the first, so the table stops there. The outer
  // table, without a width of its own, is as wide as its words, the inner
  // one counted by its own.
  EXPECT_EQ(outer->Columns.PassCount(), 2);
  EXPECT_EQ(outer->Columns.ExtraWidth, 10);
  EXPECT_EQ(page.Tables(),
            "table 0,0,35,12\n  row 0,0,35,12\n    cell 0,0,7,12\n    cell 8,0,35,12\n"
            "      table 8,0,45,12\n        row 13,0,40,12\n          cell 13,0,40,12\n");
}

// Each listed cell's left, top, right and bottom border widths, and its
// border style when aStyle is not -1.
struct CellBorders {
  Integer row, col, l, t, r, b;
};
void ExpectCellBorders(TpsTableNode* aTable, const std::vector<CellBorders>& aCells, Integer aStyle = -1) {
  for (const CellBorders& e : aCells) {
    TpsTableCellNode* cell = aTable->GetCell(e.row, e.col);
    ASSERT_TRUE(cell);
    SCOPED_TRACE(::testing::Message() << e.row << "," << e.col);
    EXPECT_EQ(cell->BorderLeft, e.l);
    EXPECT_EQ(cell->BorderTop, e.t);
    EXPECT_EQ(cell->BorderRight, e.r);
    EXPECT_EQ(cell->BorderBottom, e.b);
    if (aStyle != -1) {
      EXPECT_EQ(cell->BorderStyle, aStyle);
    }
  }
}

TEST(TableNodes, CollapsedBordersUnderVirtualBorders) {
  TablePage page(true);
  page.Load("<table cellspacing=\"0\"><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>",
            "table, td { border-collapse: collapse }");
  TpsTableNode* table = page.Table();
  ASSERT_TRUE(table);
  EXPECT_EQ(table->BorderLeft + table->BorderTop + table->BorderRight + table->BorderBottom, 4);
  ExpectCellBorders(table, {{0, 0, 0, 0, 1, 1}, {0, 1, 0, 0, 0, 1}, {1, 0, 0, 0, 1, 0}, {1, 1, 0, 0, 0, 0}});
}

// Collapsed borders where the table has no frame of its own: the outer
// cells keep the borders the page gives them on the table's edges, every
// row's last cell its right one, the inner lines still drawn once.
TEST(TableNodes, CollapsedCellBordersKeepTheTablesEdgesWhereItHasNoFrame) {
  TablePage page(true);
  page.Load("<table cellspacing=\"0\"><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr>"
            "<tr><td>e</td><td>f</td></tr></table>",
            "table, td { border-collapse: collapse } td { border: 1px solid black }");
  TpsTableNode* table = page.Table();
  ASSERT_TRUE(table);
  EXPECT_FALSE(table->FramedByItsOwnBorder());
  // Solid (style 4), the page's, not the virtual guide.
  ExpectCellBorders(table, {{0, 0, 1, 1, 1, 1}, {0, 1, 0, 1, 1, 1}, {1, 0, 1, 0, 1, 1}, {1, 1, 0, 0, 1, 1},
                            {2, 0, 1, 0, 1, 1}, {2, 1, 0, 0, 1, 1}},
                    4);
}

TEST(TableNodes, VirtualBordersFrameTableAndCells) {
  TablePage page(true);
  page.Load("<table width=\"100%\"><tr><td>ab</td><td>c</td></tr></table>");
  // The columns share the table's width by what their content needs.
  EXPECT_EQ(page.Tables(), "table 0,0,599,20\n  row 3,3,596,17\n    cell 3,3,383,17\n    cell 386,3,596,17\n");
  TpsTableNode* table = page.Table();
  EXPECT_EQ(table->BorderStyle, 3);  // dashed
  EXPECT_EQ(table->BorderColor, 0x808080u);
}

// A table's "border" frames it that wide and every cell one pixel wide,
// in solid grey as the preview draws it, not with the dashed guide; a
// class or a cell's own rule still wins over it.
TEST(TableNodes, BorderAttributeFramesTableAndCells) {
  struct Case {
    const char* Tag;
    const char* Css;
    Integer TableWidth, TableStyle, CellWidth, CellStyle;
  };
  const Case cases[] = {
      {"<table border=\"1\">", "", 1, 4, 1, 4},
      {"<table border=\"3\">", "", 3, 4, 1, 4},
      {"<table border>", "", 1, 4, 1, 4},
      {"<table border=\"0\">", "", 1, 3, 1, 3},
      {"<table>", "", 1, 3, 1, 3},
      {"<table border=\"2\" class=\"dots\">", ".dots { border: 4px dotted red }", 4, 2, 1, 4},
      {"<table border=\"1\">", "td { border: 2px double blue }", 1, 4, 2, 5},
      // The tag-name rule gives the defaults the attribute overrides.
      {"<table border=\"1\">", "table { border: 0px }", 1, 4, 1, 4},
      {"<table border=\"1\" cellspacing=\"0\">", "table { border-collapse: collapse }", 1, 4, -1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Tag) + " " + c.Css);
    TablePage page(true);
    page.Load(std::string(c.Tag) + "<tr><td>a</td><td>b</td></tr></table>", c.Css);
    TpsTableNode* table = page.Table();
    ASSERT_TRUE(table);
    for (Integer w : {table->BorderLeft, table->BorderTop, table->BorderRight, table->BorderBottom})
      EXPECT_EQ(w, c.TableWidth);
    EXPECT_EQ(table->BorderStyle, c.TableStyle);
    if (c.TableStyle == 4) {
      EXPECT_EQ(table->BorderColor, 0x808080u);
    }
    for (Integer col : {0, 1}) {
      TpsTableCellNode* cell = table->GetCell(0, col);
      ASSERT_TRUE(cell);
      if (c.CellWidth < 0)  // collapsed: the inner grid lines only
        EXPECT_EQ(cell->BorderLeft + cell->BorderTop + cell->BorderRight + cell->BorderBottom, 1 - col);
      else
        for (Integer w : {cell->BorderLeft, cell->BorderTop, cell->BorderRight, cell->BorderBottom})
          EXPECT_EQ(w, c.CellWidth);
      EXPECT_EQ(cell->BorderStyle, c.CellStyle);
    }
  }
}

TEST(TableNodes, CellPaddingFromTheTableUnlessTheCellRuleSetsOne) {
  struct Case {
    const char* css;
    Integer padding;
  };
  for (const Case& c : std::vector<Case>{{"", 4}, {"td { padding-left: 1px }", 0}, {"td { color: red }", 4}}) {
    SCOPED_TRACE(c.css);
    TablePage page;
    page.Load("<table cellpadding=\"4\"><tr><td>a</td></tr></table>", c.css);
    TpsTableCellNode* cell = page.Table()->GetCell(0, 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->Padding.Top, c.padding);
    EXPECT_EQ(cell->Height, 13 + 2 * c.padding);
  }
}

TEST(TableNodes, BackgroundColourUnderCss) {
  TablePage page;
  page.Load("<table bgcolor=\"#ff0000\"><tr><td>a</td></tr></table>"
            "<table class=\"blue\" bgcolor=\"#ff0000\"><tr><td>a</td></tr></table>",
            ".blue { background-color: #0000ff }");
  EXPECT_EQ(page.Table(0)->Color, 0x0000FFu);  // red, as 0x00BBGGRR
  EXPECT_EQ(page.Table(1)->Color, 0xFF0000u);  // blue
}

TEST(TableNodes, MinimumContentWidthOfARaggedTable) {
  // The second row lacks the second column: it adds nothing, and the
  // limits of a drag still come from the first row.
  TablePage page;
  page.Load("<table><tr><td>a</td><td>bb</td></tr><tr><td>ccc</td></tr><tr><td>d</td><td>e</td></tr></table>");
  TpsTableNode* table = page.Table();
  ASSERT_TRUE(table);
  EXPECT_EQ(table->GetCell(1, 1), nullptr);
  EXPECT_EQ(table->GetMinContentWidth(1), 8);
  EXPECT_EQ(table->GetMinContentWidth(0), 8);
  EXPECT_EQ(table->GetMinContentWidth(2), 0);
  const TpsDragLimits limits = table->GetDragLimits();
  ASSERT_EQ(limits.Cells.size(), 2u);
  EXPECT_EQ(limits.Cells[1].MinContentWidth, 8);
}

TEST(TableNodes, KindQueriesAndDragLimits) {
  TablePage page;
  page.Load("<table><tr><td>abc</td><td>WWWW</td></tr></table>");
  TpsTableNode* table = page.Table();
  ASSERT_TRUE(table);
  EXPECT_TRUE(TpsDocumentNode::IsTableNode(table));
  TpsTableCellNode* a = table->GetCell(0, 0);
  TpsTableCellNode* b = table->GetCell(0, 1);
  ASSERT_TRUE(a && b);
  EXPECT_FALSE(TpsDocumentNode::IsTableNode(a));
  EXPECT_TRUE(TpsDocumentNode::QueryNode(a, psmIsTableCellNode));
  EXPECT_FALSE(TpsDocumentNode::QueryNode(table, psmIsTableCellNode));
  EXPECT_EQ(table->GetCell(0, 2), nullptr);
  EXPECT_EQ(table->GetCell(1, 0), nullptr);
  // The widest character (8 pixels) plus half the spacing and 1 pixel.
  EXPECT_EQ(table->GetMinContentWidth(0), 8);
  EXPECT_EQ(table->GetBoundaryMinX(0), a->GetAbsoluteLeft() + 8 + 1 + 1);
  EXPECT_EQ(table->GetBoundaryMaxX(1), b->GetAbsoluteRight() - 8 - 1 - 1);
  // The last row catches the mouse over the boundary and the right edge.
  TpsTableRowNode* row = table->GetRow(0);
  EXPECT_TRUE(row->LastRow);
  EXPECT_TRUE(b->LastCell);
  EXPECT_FALSE(a->LastCell);
  const Integer boundary = row->GetBoundaryX(0);
  EXPECT_EQ(boundary, (a->GetAbsoluteRight() + b->GetAbsoluteLeft()) / 2);
  Integer id = -1;
  EXPECT_EQ(page.Manager.FindCatchArea({boundary - 3, 5}, id), row);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(page.Manager.FindCatchArea({boundary + 4, 5}, id), nullptr);
  EXPECT_EQ(page.Manager.FindCatchArea({table->GetRightEdgeX() + 3, 5}, id), row);
  EXPECT_EQ(id, 1);
}

}  // namespace

namespace {

class DragHost : public TableHost {
 public:
  bool ReadOnly() override { return Locked; }
  void SetMouseAutoScroll(bool aEnabled) override { Calls.push_back(aEnabled ? "AutoScroll on" : "AutoScroll off"); }
  bool Locked = false;
};

TpsMessagePtr Mouse(Integer aId, Integer aX, Integer aY) {
  TpsMessagePtr m = TpsMessage::Create(mrPositional, aId);
  m->X = aX;
  m->Y = aY;
  m->Buttons.SetMouseButton(0);
  m->Shift = ssLeftBit;
  return m;
}

// A table of two 100-pixel cells laid out in a view of its own, whose host
// can be made read-only and records the auto-scroll switches, for the tests
// that drag the boundary between the cells.
struct TwoCellDrag {
  explicit TwoCellDrag(bool aReadOnly = false) : Manager(&ReadyHost(aReadOnly).Canvas) {
    Manager.OnGetDC = [this]() -> vcl::TCanvas* { return &Page.Fake; };
    Manager.OnReleaseDC = [](vcl::TCanvas*) {};
    Chunk = htmlview::testing::ParsePage(
        "<html><body><table><tr><td width=\"100\">ab</td><td width=\"100\">c</td></tr></table></body></html>",
        Host.Events);
    auto body = NewWindow<TpsBodyNode>(&Host);
    Root = body.get();
    Manager.SetRootWindow(std::move(body));
    Root->LayoutChunk(*Chunk);
  }
  ~TwoCellDrag() { Manager.SetRootWindow(nullptr); }
  TpsTableNode* Table() const { return dynamic_cast<TpsTableNode*>(Root->Child(0)); }

  TablePage Page;
  DragHost Host;
  TpsWindowManager Manager;
  std::unique_ptr<htmldoc::TpsDataChunk> Chunk;
  TpsBodyNode* Root = nullptr;

 private:
  DragHost& ReadyHost(bool aReadOnly) {
    Host.Borders.Enabled = false;
    Host.Locked = aReadOnly;
    Host.Options = Page.Host.Options;
    Host.Canvas.SetHandle(&Page.Fake);
    Host.Canvas.SetViewRect({0, 0, 599, 399});
    return Host;
  }
};

TEST(TableNodes, DraggingAColumnBoundary) {
  for (bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only" : "editable");
    TwoCellDrag drag(readOnly);
    TablePage& page = drag.Page;
    DragHost& host = drag.Host;
    TpsWindowManager& manager = drag.Manager;
    TpsBodyNode* root = drag.Root;
    auto* table = drag.Table();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Width, 210);
    TpsTableRowNode* row = table->GetRow(0);
    const Integer boundary = row->GetBoundaryX(0);
    ASSERT_EQ(boundary, 104);

    // A press 3 pixels left of the boundary, moves one pixel at a time
    // past the limit (the widest character 8, half the spacing and 1
    // before the second cell's right edge: 197), a release.
    manager.PostAndProcess(Mouse(psmMouseDown, boundary - 3, 5));
    EXPECT_EQ(row->Drag.Dragging, !readOnly);
    for (Integer x = boundary - 2; x <= 250; ++x) {
      manager.PostAndProcess(Mouse(psmMouseMove, x, 6));
      if (x == 150 && !readOnly) {
        // The bar stands at the mouse, a dotted column over the table.
        manager.PaintAll();
        ASSERT_TRUE(row->Bar);
        EXPECT_TRUE(row->Bar->Shown());
        EXPECT_EQ(row->Bar->X(), 150);
        EXPECT_EQ(row->Bar->Y(), 0);
        EXPECT_EQ(row->MouseCursor, static_cast<vcl::TCursor>(-14));
        // Dotted: every other pixel of column 150 black over the table's
        // 17 rows, none beside it.
        const QImage& pixels = page.Fake.Bitmap()->Pixels();
        Integer black = 0, beside = 0;
        for (int y = 0; y < 17; ++y) {
          black += (pixels.pixel(150, y) & 0xFFFFFF) == 0 ? 1 : 0;
          beside += (pixels.pixel(149, y) & 0xFFFFFF) == 0 ? 1 : 0;
        }
        EXPECT_GE(black, 8);
        EXPECT_LE(black, 9);
        EXPECT_EQ(beside, 0);
      }
    }
    if (!readOnly) {
      manager.PaintAll();
      EXPECT_EQ(row->Bar->X(), 197);  // held at the last valid place
    }
    if (readOnly) {
      manager.PostAndProcess(Mouse(psmMouseUp, 250, 6));
      EXPECT_FALSE(row->Drag.Dragging);
      EXPECT_EQ(row->Bar, nullptr);
      EXPECT_EQ(manager.QueuedCount(), 0);
      continue;
    }
    // The release writes the widths at once: the transaction runs with
    // it, and its relayout frees the row.
    manager.PostAndProcess(Mouse(psmMouseUp, 250, 6));
    EXPECT_EQ(manager.QueuedCount(), 0);
    EXPECT_EQ(manager.CapturedNode(), nullptr);
    auto out = root->GetChunk(true);
    const htmldoc::TpsCharacterEncoding utf8("utf-8");
    EXPECT_EQ(rtl::WideToUtf8(out->GetHtmlText(nullptr, nullptr, "", false, utf8)),
              "<html><body><table><tr><td width=\"193\">ab</td><td width=\"7\">c</td></tr></table></body>");
    // Auto-scrolling was off for the drag and is on again.
    const auto off = std::find(host.Calls.begin(), host.Calls.end(), "AutoScroll off");
    ASSERT_NE(off, host.Calls.end());
    EXPECT_NE(std::find(off, host.Calls.end(), "AutoScroll on"), host.Calls.end());
    manager.SetRootWindow(nullptr);
  }
}

// The release of a column drag lays the table out again and frees the row
// it went to: asked at the release's point after it, the hover's hit test
// finds the new row's catch area, not the freed row.
TEST(TableNodes, AColumnDragBetweenTwoAsksGivesTheFreshHit) {
  TwoCellDrag drag;
  TpsWindowManager& manager = drag.Manager;
  TpsBodyNode* root = drag.Root;
  auto* table = drag.Table();
  ASSERT_TRUE(table);
  const Integer boundary = table->GetRow(0)->GetBoundaryX(0);
  manager.PostAndProcess(Mouse(psmMouseDown, boundary - 3, 5));
  ASSERT_TRUE(table->GetRow(0)->Drag.Dragging);
  for (Integer x = boundary - 2; x <= 150; ++x) manager.PostAndProcess(Mouse(psmMouseMove, x, 5));
  manager.PostAndProcess(Mouse(psmMouseUp, 150, 5));
  ASSERT_EQ(manager.CapturedNode(), nullptr);
  table = dynamic_cast<TpsTableNode*>(root->Child(0));
  ASSERT_TRUE(table);
  TpsTableRowNode* row = table->GetRow(0);
  const Integer moved = row->GetBoundaryX(0);
  ASSERT_NE(moved, boundary);
  ASSERT_LE(std::abs(moved - 150), 3);
  Integer area = -2;
  EXPECT_EQ(manager.WindowAtDispatchedPoint({150, 5}, area), row);
  EXPECT_EQ(area, 0);
  manager.SetRootWindow(nullptr);
}

}  // namespace

// On a print preview's paper, a cell reaching down over rows of which one
// starts the next sheet spans the rows and the gap between the sheets; its
// content stays at its top, on the first sheet's printable rows (as a
// browser prints a cell that breaks), not centred into the margins between
// the sheets, and the rows keep the heights they have on the screen.
TEST(TableNodes, ACellReachingDownOverASheetBreakKeepsItsContentOnTheSheet) {
  struct Case {
    const char* Name;
    int Before;  // paragraphs above the table
  } const cases[] = {{"the break before the third row", 12}, {"the break before the second row", 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TablePage page(false, 600, 400);
    page.Host.Options["IsPrintPreview"] = 1;
    page.Host.Options["PageWidth"] = 500;
    page.Host.Options["PageHeight"] = 400;
    std::string before;
    for (int i = 0; i < c.Before; ++i) before += "<p>x" + std::to_string(i) + "</p>";
    page.Load(before + "<table cellspacing=\"2\"><tr><td rowspan=\"3\">Tank</td><td>r1</td></tr><tr><td>r2</td>"
                       "</tr><tr><td>r3</td></tr></table><p>after</p>",
              "p { margin-top: 0; margin-bottom: 0; }");
    TpsTableNode* table = page.Table();
    ASSERT_TRUE(table);
    const std::vector<TpsTableRowNode*> rows = table->ShownRows();
    ASSERT_EQ(rows.size(), 3u);
    const TpsRect first = rows.front()->GetAbsoluteRect(), last = rows.back()->GetAbsoluteRect();
    ASSERT_NE(page.Host.PrintSheetOf(first.Top), page.Host.PrintSheetOf(last.Bottom)) << "the rows are meant to break";
    for (TpsTableRowNode* row : rows) EXPECT_EQ(row->Height, rows.front()->Height) << "a row grew";
    TpsWindow* cell = LineHolding(page.Body, "Tank")->GetParent();
    EXPECT_EQ(cell->GetAbsoluteTop(), first.Top);
    EXPECT_EQ(cell->GetAbsoluteBottom(), last.Bottom) << "the cell does not reach down to its last row";
    const TpsRect tank = LineHolding(page.Body, "Tank")->GetAbsoluteRect();
    EXPECT_EQ(tank.Top, LineHolding(page.Body, "r1")->GetAbsoluteTop()) << "the content does not stand at the top";
    EXPECT_GE(page.Host.PrintSheetOf(tank.Top), 0) << "the content stands in a sheet's margin";
    EXPECT_EQ(page.Host.PrintSheetOf(tank.Bottom), page.Host.PrintSheetOf(tank.Top));
  }
}

// On a print preview's paper, a cell reaching down over rows whose content
// is taller than the rows, and whose lines cross a sheet's end, stays
// beside its first row and breaks its lines over the sheets, each line on
// a sheet's printable rows; its rows grow to hold it, each row's own words
// on a sheet, and the rows and blocks after it stand below its last line.
TEST(TableNodes, ACellTallerThanItsRowsBreaksItsLinesOverTheSheetBesideItsRow) {
  const std::vector<std::string> lines{"ka", "kb", "kc", "kd", "ke", "kf", "kg", "kh"};
  std::string cell;
  for (const std::string& l : lines) cell += (cell.empty() ? "" : "<br>") + l;
  // Rows below the span make the table taller than a sheet's printable
  // rows, so that it does not go to the next sheet whole.
  std::string below;
  for (int i = 5; i <= 16; ++i) below += "<tr><td>t" + std::to_string(i) + "</td><td>r" + std::to_string(i) + "</td></tr>";
  for (int before : {8, 10, 12, 14}) {
    SCOPED_TRACE(std::to_string(before) + " paragraphs above");
    TablePage page(false, 600, 400);
    page.Host.Options["IsPrintPreview"] = 1;
    page.Host.Options["PageWidth"] = 500;
    page.Host.Options["PageHeight"] = 400;
    std::string above;
    for (int i = 0; i < before; ++i) above += "<p>x" + std::to_string(i) + "</p>";
    page.Load(above + "<table cellspacing=\"2\"><tr><td rowspan=\"3\">" + cell +
                  "</td><td>r1</td></tr><tr><td>r2</td></tr><tr><td>r3</td></tr><tr><td>t4</td><td>r4</td></tr>" +
                  below + "</table><p>after</p>",
              "p { margin-top: 0; margin-bottom: 0; }");
    auto& host = page.Host;
    const auto place = [&](const std::string& text) {
      // A line a break ends shows it as "|".
      TpsTextNode* line = LineHolding(page.Body, text);
      if (!line) line = LineHolding(page.Body, text + "|");
      EXPECT_TRUE(line) << text;
      return line ? line->GetAbsoluteRect() : TpsRect{};
    };
    const auto onASheet = [&](const std::string& text) {
      const TpsRect r = place(text);
      EXPECT_GE(host.PrintSheetOf(r.Top), 0) << text << " stands in a sheet's margin";
      EXPECT_EQ(host.PrintSheetOf(r.Bottom - 1), host.PrintSheetOf(r.Top)) << text << " crosses a sheet's end";
      return r;
    };
    const TpsRect first = onASheet(lines.front()), r1 = onASheet("r1");
    // Here the span starts near a sheet's end: the cell's lines go on to
    // the next sheet.
    EXPECT_NE(host.PrintSheetOf(first.Top), host.PrintSheetOf(place(lines.back()).Top))
        << "the cell's lines do not break over the sheets";
    EXPECT_EQ(host.PrintSheetOf(first.Top), host.PrintSheetOf(r1.Top)) << "the cell left its first row's sheet";
    EXPECT_LE(first.Top, r1.Top) << "the cell starts below its first row's words";
    TpsRect last = first;
    for (size_t i = 1; i < lines.size(); ++i) {
      const TpsRect r = onASheet(lines[i]);
      EXPECT_GE(r.Top, last.Bottom) << lines[i] << " does not stand below " << lines[i - 1];
      last = r;
    }
    const TpsRect r2 = onASheet("r2"), r3 = onASheet("r3");
    EXPECT_GE(r2.Top, r1.Bottom);
    EXPECT_GE(r3.Top, r2.Bottom);
    EXPECT_GE(onASheet("t4").Top, last.Bottom) << "the next row overlaps the cell";
    EXPECT_GE(onASheet("after").Top, last.Bottom) << "the paragraph after overlaps the cell";
  }
}
