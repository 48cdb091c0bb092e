// A new user's hour with pages of their own: edits that take whole blocks
// away, then typing, through the window's own menus and keys. The saved
// page is read back by an HTML5 parser (python3-html5lib, html5tree.py).
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "DialogWalk.h"
#include "RealWindowRig.h"
#include "SavedBody.h"
#include "TableAsRead.h"
#include "controls/LumGlowButton.h"
#include "htmledit/control/psHtmlEdit.h"
#include "rtl/Files.h"
#include "vcl/Caret.h"

using namespace idetest;

namespace {

// An entry of a submenu (Insert or Delete) of the ribbon's Edit Table
// drop-down, chosen with the keys while the menus are up, the caret in the
// table.
void HourChooseFromTheTableMenu(RealWindow& w, const char* submenu, const char* entry) {
  MenuEntryByKeys menu(w, std::vector<std::string>{submenu, entry}, "table-menu");
  auto* button = dynamic_cast<controls::TLumGlowButton*>(w.Form()->FindComponent("EditTableBtn"));
  ASSERT_NE(button, nullptr);
  w.ShowRibbonPageOf(button);
  // The button's arrow, below its caption.
  w.Input().Click(button->Widget(), QPoint(button->Width() / 2, button->Height() - 5));
  EXPECT_TRUE(w.Input().WaitFor([&] { return menu.Chosen() && !QApplication::activePopupWidget(); }))
      << "the table menu and its " << submenu << " submenu did not come and go";
  w.Input().Settle();
}

// A table pasted from another program: its head joins two columns and its
// first column's "Station" reaches down two rows.
std::string OpenJoinedTable(RealWindow& w) {
  return w.OpenPage(
      "joined.htm",
      "<html><head><title>Joined</title></head><body><table border=\"1\"><tr><td colspan=\"2\">Pumps</td>"
      "<td>Flow</td></tr><tr><td rowspan=\"2\">Station</td><td>North</td><td>12</td></tr><tr><td>South</td>"
      "<td>9</td></tr></table></body></html>");
}

// Types "Zq" where the caret stands and saves the page by its keys.
void TypeZqAndSave(RealWindow& w) {
  w.Input().Type("Zq");
  w.Shot("typed");
  w.Input().Key(Qt::Key_S, Qt::ControlModifier);
  w.Input().Settle();
}

// A case of a table command: the word whose start the caret goes to, and
// the body saved after the command and "Zq" typed where the caret went.
struct TableCommandCase {
  const char* name;
  const char* click;
  const char* saved;
};

// Each case on a window of its own: the page opened, the caret put, the
// command chosen from the table's menu, "Zq" typed and the page saved and
// read back; where asked, the view is checked against the engine's layout
// of the saved page as well.
void ExpectEachTableCommandCase(const std::vector<TableCommandCase>& cases,
                                const std::function<std::string(RealWindow&)>& open, const char* submenu,
                                const char* entry, bool laidOutAsTheEngine) {
  for (const TableCommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    const std::string page = open(w);
    w.ClickText(c.click);
    HourChooseFromTheTableMenu(w, submenu, entry);
    TypeZqAndSave(w);
    EXPECT_EQ(SavedBodyAsRead(page), c.saved) << Slurp(page);
    if (laidOutAsTheEngine) ExpectTheTablesShownAsTheEngineLaysThemOut(w, page, ReadBackTables(page));
  }
}

}  // namespace

// Fault: deleting a table (Delete Table, or the last row or column of a
// table) left the caret where the table had stood, between the blocks
// around it inside the page's wrapper; what was typed next belonged to no
// block and was saved as bare text in the body. The caret goes into the
// paragraph after the table, or else the one before it, and the key typed
// stands where the caret showed.
TEST(UserHour, TypingAfterATableIsDeletedGoesIntoAParagraph) {
  struct Row {
    const char* name;
    const char* body;
    const char* entry;  // of the Delete submenu
    const char* saved;
  };
  const char* one = "<table border=\"1\"><tr><td>Tank</td></tr></table>";
  const std::string between = std::string("<p>Intro</p>") + one + "<p>After</p>";
  const std::string last = std::string("<p>Intro</p>") + one;
  const std::string first = std::string(one) + "<p>After</p>";
  const std::string wide = "<p>Intro</p><table border=\"1\"><tr><td>Tank</td><td>Pump</td></tr></table><p>After</p>";
  const Row rows[] = {
      {"the table between paragraphs", wide.c_str(), "Table", "E 1 p\nT 2 Intro\nE 1 p\nT 2 ZqAfter\n"},
      {"the page's last block", last.c_str(), "Table", "E 1 p\nT 2 IntroZq\n"},
      {"the page's first block", first.c_str(), "Table", "E 1 p\nT 2 ZqAfter\n"},
      {"the only column", between.c_str(), "Delete Current Column", "E 1 p\nT 2 Intro\nE 1 p\nT 2 ZqAfter\n"},
      {"the only row", between.c_str(), "Delete Current Row", "E 1 p\nT 2 Intro\nE 1 p\nT 2 ZqAfter\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    const std::string page =
        w.OpenPage("tables.htm", std::string("<html><head><title>Tables</title></head><body>") + row.body +
                                     "</body></html>");
    w.ClickText("Tank");
    HourChooseFromTheTableMenu(w, "Delete", row.entry);
    ASSERT_TRUE(CaretOnScreen(w, "deleted")) << "no caret after the table went";
    const vcl::TRect caret = vcl::GetCaretState().Bounds;
    w.Input().Type("Zq");
    w.Shot("typed");
    ExpectKeyAtCaret(w, caret, "Zq");
    w.Input().Key(Qt::Key_S, Qt::ControlModifier);
    w.Input().Settle();
    EXPECT_EQ(SavedBodyAsRead(page), row.saved) << Slurp(page);
  }
}

// Fault: a page of another charset that named it in the short form
// ("<meta charset=\"iso-8859-1\">") opened right, but was saved in UTF-8
// with that declaration kept before the one the save adds: a browser takes
// the first it meets, and every letter outside ASCII came out garbled
// ("GrÃ¶Ãe"). Saved, the page reads back as it showed, whichever forms
// it named its charset in.
TEST(UserHour, APageNamingItsCharsetShortReadsBackAsItShowed) {
  struct Row {
    const char* name;
    const char* head;
  } rows[] = {
      {"the short form", "<meta charset=\"iso-8859-1\">"},
      {"both forms", "<meta charset=\"iso-8859-1\"><meta http-equiv=\"Content-Type\" "
                     "content=\"text/html; charset=iso-8859-1\">"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    const std::string page =
        w.OpenPage("alt.htm", std::string("<!DOCTYPE html>\n<html><head>") + row.head +
                                  "<title>Alt</title></head><body><p>Gr\xF6\xDF" "e \xFC" "ber</p></body></html>");
    w.Shot("opened");
    w.ClickText("ber", true);
    w.Input().Type(" \xC3\xA9t\xC3\xA9");
    w.Input().Key(Qt::Key_S, Qt::ControlModifier);
    w.Input().Settle();
    w.Shot("saved");
    EXPECT_EQ(SavedBodyAsRead(page), "E 1 p\nT 2 Gr\xC3\xB6\xC3\x9F" "e \xC3\xBC" "ber \xC3\xA9t\xC3\xA9\n") << Slurp(page);
  }
}

// Fault: a key typed in a paragraph took away the blank before each
// comment in it ("Speed: <!-- c --> rpm" was saved as "Speed:<!-- c -->
// rpm"); the module sends its values where its tags' comments stand, so
// the value came out joined to the word before it. Typing in the line
// keeps the blanks on both sides of a comment, at the line's start, in
// its middle and beside a bold word.
TEST(UserHour, TypingInALineKeepsTheBlanksAroundItsComments) {
  struct Row {
    const char* name;
    const char* body;
    const char* click;  // the caret goes to this word's end
    const char* saved;  // the body as saved, white space folded
  };
  const Row rows[] = {
      {"a comment in the middle", "<p>Speed: <!-- from the pump --> rpm</p>", "rpm",
       "<p> Speed: <!-- from the pump --> rpmZq </p>"},
      {"the caret before the comment", "<p>Level: <!-- tank --> cm</p>", "Level:",
       "<p> Level:Zq <!-- tank --> cm </p>"},
      {"two comments and a bold word", "<p>Flow <!-- a --> <b>now</b> <!-- b --> l/min</p>", "now",
       "<p> Flow <!-- a --> <b>nowZq</b> <!-- b --> l/min </p>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    const std::string page = w.OpenPage(
        "comments.htm", std::string("<html><head><title>Comments</title></head><body>") + row.body + "</body></html>");
    w.ClickText(row.click, true);
    TypeZqAndSave(w);
    EXPECT_EQ(FlatBody(Slurp(page)), row.saved);
  }
}

// Fault: a block split in two gave both halves the block's "id" (Enter in
// a paragraph, an empty item leaving the middle of a list, Tab adding a row
// after a table's last cell), and the page was saved with one id on two
// elements: a link to it or a rule for it reached the wrong one or both.
// The half that keeps the text it was written for keeps the id, the other
// is an element of its own without one.
TEST(UserHour, AnIdStaysWithOneHalfOfASplitBlock) {
  struct Row {
    const char* name;
    const char* body;
    const char* click;  // the caret goes to this word
    bool atEnd;         // ... to its end, else to its start
    std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;
    const char* saved;
  };
  const auto newBlock = std::make_pair(int(Qt::Key_Return), Qt::KeyboardModifiers(Qt::ShiftModifier));
  const auto tab = std::make_pair(int(Qt::Key_Tab), Qt::KeyboardModifiers());
  const Row rows[] = {
      {"Enter at a paragraph's end", "<p id=\"foot\">Footer</p>", "Footer", true, {newBlock},
       "E 1 p id=foot\nT 2 Footer\nE 1 p\nT 2 Zq\n"},
      {"Enter inside a paragraph", "<p id=\"foot\">Footer notes</p>", "notes", false, {newBlock},
       "E 1 p id=foot\nT 2 Footer\nE 1 p\nT 2 Zqnotes\n"},
      {"Enter at a paragraph's start", "<p>Intro</p><p id=\"foot\">Footer</p>", "Footer", false, {newBlock},
       "E 1 p\nT 2 Intro\nE 1 p\nE 1 p id=foot\nT 2 ZqFooter\n"},
      {"an empty item leaving the middle of a list", "<ul id=\"pumps\"><li>North</li><li>South</li></ul>", "North",
       true, {newBlock, newBlock}, "E 1 ul id=pumps\nE 2 li\nT 3 North\nE 1 p\nT 2 Zq\nE 1 ul\nE 2 li\nT 3 South\n"},
      {"Tab after a table's last cell", "<table border=\"1\"><tr id=\"r1\"><td id=\"c1\">Tank</td></tr></table>",
       "Tank", true, {tab},
       "E 1 table border=1\nE 2 tbody\nE 3 tr id=r1\nE 4 td id=c1\nT 5 Tank\nE 3 tr\nE 4 td\nT 5 Zq\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    const std::string page =
        w.OpenPage("ids.htm", std::string("<html><head><title>Ids</title></head><body>") + row.body + "</body></html>");
    w.ClickText(row.click, row.atEnd);
    for (const auto& [key, modifiers] : row.keys) w.Input().Key(key, modifiers);
    TypeZqAndSave(w);
    EXPECT_EQ(SavedBodyAsRead(page), row.saved) << Slurp(page);
  }
}

// Fault: Delete Current Column in a table pasted from another program,
// whose head joins two columns and whose first column reaches down two
// rows, took the cell at the caret's cell's index out of every row: cells
// of other columns went ("Flow" and "9"), cells of the caret's column
// stayed ("South"), and the joined head kept joining a column that was no
// longer there. The column goes as the table shows it: the cells standing
// in it alone go, a cell joining it with others gives it up.
TEST(UserHour, DeletingAColumnWhereCellsJoinTakesTheColumnTheTableShows) {
  // Each case's caret goes to the start of its word.
  const std::vector<TableCommandCase> cases = {
      {"a column under the joined head", "North",
       "E 1 table border=1\nE 2 tbody\nE 3 tr\nE 4 td\nT 5 Pumps\nE 4 td\nT 5 Flow\nE 3 tr\nE 4 td rowspan=2\n"
       "T 5 Station\nE 4 td\nT 5 Zq12\nE 3 tr\nE 4 td\nT 5 9\n"},
      {"the column of the cell reaching down", "Pumps",
       "E 1 table border=1\nE 2 tbody\nE 3 tr\nE 4 td\nT 5 ZqPumps\nE 4 td\nT 5 Flow\nE 3 tr\nE 4 td\nT 5 North\n"
       "E 4 td\nT 5 12\nE 3 tr\nE 4 td\nT 5 South\nE 4 td\nT 5 9\n"},
  };
  ExpectEachTableCommandCase(cases, OpenJoinedTable, "Delete", "Delete Current Column", false);
}

// Fault: Insert Column to the Right in the same table put the new cell
// after the second cell of every row: beside "North" it stood right, but
// under the joined head it landed right of "Flow" and in the last row
// right of "9", so the new column stood in two places and "12" came under
// the head's new cell instead of "Flow". The new column stands beside the
// caret's cell in every row, and Tab from that cell reaches it.
TEST(UserHour, AColumnInsertedWhereCellsJoinStandsBesideTheCaretsCell) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = OpenJoinedTable(w);
  w.ClickText("North");
  HourChooseFromTheTableMenu(w, "Insert", "Insert Column to the Right");
  w.Input().Key(Qt::Key_Tab);
  TypeZqAndSave(w);
  EXPECT_EQ(SavedBodyAsRead(page),
            "E 1 table border=1\nE 2 tbody\nE 3 tr\nE 4 td colspan=2\nT 5 Pumps\nE 4 td\nE 4 td\nT 5 Flow\n"
            "E 3 tr\nE 4 td rowspan=2\nT 5 Station\nE 4 td\nT 5 North\nE 4 td\nT 5 Zq\nE 4 td\nT 5 12\n"
            "E 3 tr\nE 4 td\nT 5 South\nE 4 td\nE 4 td\nT 5 9\n")
      << Slurp(page);
}

// Fault: Insert Row Below on the row of "North", beside "Station" which
// reaches down two rows, gave the new row a copy of every cell of that row,
// "Station"'s joining two rows with it: the new row held three cells where
// "Station" already stood in its first column, and "South" and "9" were
// pushed out from under "North" and "12". "Station" reaches over the new
// row too, and the new row gets a cell under "North" and one under "12".
TEST(UserHour, ARowInsertedBesideACellReachingDownLeavesTheColumnsInPlace) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = OpenJoinedTable(w);
  w.ClickText("North");
  HourChooseFromTheTableMenu(w, "Insert", "Insert Row Below");
  w.Input().Key(Qt::Key_Down);
  TypeZqAndSave(w);
  EXPECT_EQ(SavedBodyAsRead(page),
            "E 1 table border=1\nE 2 tbody\nE 3 tr\nE 4 td colspan=2\nT 5 Pumps\nE 4 td\nT 5 Flow\n"
            "E 3 tr\nE 4 td rowspan=3\nT 5 Station\nE 4 td\nT 5 North\nE 4 td\nT 5 12\n"
            "E 3 tr\nE 4 td\nT 5 Zq\nE 4 td\n"
            "E 3 tr\nE 4 td\nT 5 South\nE 4 td\nT 5 9\n")
      << Slurp(page);
}

// Fault: Delete Current Row in the same table took "Station", which starts
// in the row of "North" and reaches down into the row of "South", out with
// the row, so "South" and "9" slid left under "Pumps"; on the row of
// "South" it left "Station" reaching down past the table's end and sent the
// caret into "Station", away from the caret's column. A cell reaching down
// from the row stays for the rows below, one row shorter; a cell reaching
// across the row from above reaches over one row less; the caret goes
// into the cell of its column in the next row (the row before, for the
// last). The view shows the table as the engine lays the saved page out.
TEST(UserHour, DeletingARowWhereACellReachesDownKeepsTheColumnsInPlace) {
  // Each case's caret goes to the start of its word.
  const std::vector<TableCommandCase> cases = {
      {"the row a cell reaches down from", "North",
       "E 1 table border=1\nE 2 tbody\nE 3 tr\nE 4 td colspan=2\nT 5 Pumps\nE 4 td\nT 5 Flow\nE 3 tr\nE 4 td\n"
       "T 5 Station\nE 4 td\nT 5 ZqSouth\nE 4 td\nT 5 9\n"},
      {"the row a cell from above reaches into", "South",
       "E 1 table border=1\nE 2 tbody\nE 3 tr\nE 4 td colspan=2\nT 5 Pumps\nE 4 td\nT 5 Flow\nE 3 tr\nE 4 td\n"
       "T 5 Station\nE 4 td\nT 5 ZqNorth\nE 4 td\nT 5 12\n"},
  };
  ExpectEachTableCommandCase(cases, OpenJoinedTable, "Delete", "Delete Current Row", true);
}

// Fault: a click on the text of a cell reaching down two rows, drawn
// centred across both, below the band of its first row, put the caret
// into the cell beside it in that row ("North"), so what was typed went
// there. The click puts the caret into the cell whose text it hit.
TEST(UserHour, AClickOnTheTextOfACellReachingDownPutsTheCaretThere) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = OpenJoinedTable(w);
  const QRect station = w.TextRectInEditor("Station");
  const QRect north = w.TextRectInEditor("North");
  ASSERT_FALSE(station.isNull());
  // The page as laid out puts the cell's text lower than its first row's.
  EXPECT_GT(station.top(), north.top());
  w.ClickText("Station");
  w.Shot("clicked");
  ASSERT_TRUE(CaretOnScreen(w, "caret")) << "no caret after the click";
  const vcl::TRect caret = vcl::GetCaretState().Bounds;
  EXPECT_NEAR(caret.Top, station.top(), station.height());
  w.Input().Type("Zq");
  w.Shot("typed");
  ExpectKeyAtCaret(w, caret, "Zq");
  w.Input().Key(Qt::Key_S, Qt::ControlModifier);
  w.Input().Settle();
  EXPECT_EQ(SavedBodyAsRead(page),
            "E 1 table border=1\nE 2 tbody\nE 3 tr\nE 4 td colspan=2\nT 5 Pumps\nE 4 td\nT 5 Flow\nE 3 tr\n"
            "E 4 td rowspan=2\nT 5 ZqStation\nE 4 td\nT 5 North\nE 4 td\nT 5 12\nE 3 tr\nE 4 td\nT 5 South\n"
            "E 4 td\nT 5 9\n")
      << Slurp(page);
}

// A cell of a table's head that asks to reach down past the head's end
// reaches to the head's last row only, as a browser lays it out: Delete
// Current Row in the head or the body keeps every other cell in its
// column, and the caret goes into the cell of its column in the next row.
TEST(UserHour, DeletingARowWhereASpanPassesItsRowGroupsEndKeepsTheColumns) {
  // Each case's caret goes to the start of its word.
  const std::vector<TableCommandCase> cases = {
      {"the head's row the cell starts in", "Sensor",
       "E 1 table border=1\nE 2 thead\nE 3 tr\nE 4 td\nT 5 Station\nE 4 td\nT 5 ZqUnit\nE 2 tbody\nE 3 tr\nE 4 td\n"
       "T 5 North\nE 4 td\nT 5 12\nE 3 tr\nE 4 td\nT 5 South\nE 4 td\nT 5 9\n"},
      {"the head's last row, the cell reaching into it", "Unit",
       "E 1 table border=1\nE 2 thead\nE 3 tr\nE 4 td\nT 5 Station\nE 4 td\nT 5 Sensor\nE 2 tbody\nE 3 tr\nE 4 td\n"
       "T 5 North\nE 4 td\nT 5 Zq12\nE 3 tr\nE 4 td\nT 5 South\nE 4 td\nT 5 9\n"},
      {"the body's first row, below the head", "North",
       "E 1 table border=1\nE 2 thead\nE 3 tr\nE 4 td rowspan=3\nT 5 Station\nE 4 td\nT 5 Sensor\nE 3 tr\nE 4 td\n"
       "T 5 Unit\nE 2 tbody\nE 3 tr\nE 4 td\nT 5 ZqSouth\nE 4 td\nT 5 9\n"},
  };
  const auto open = [](RealWindow& w) {
    return w.OpenPage(
        "grouped.htm",
        "<html><head><title>Grouped</title></head><body><table border=\"1\"><thead><tr><td rowspan=\"3\">Station"
        "</td><td>Sensor</td></tr><tr><td>Unit</td></tr></thead><tbody><tr><td>North</td><td>12</td></tr><tr>"
        "<td>South</td><td>9</td></tr></tbody></table></body></html>");
  };
  ExpectEachTableCommandCase(cases, open, "Delete", "Delete Current Row", true);
}

// A cell whose rowspan passes the end of its row group reaches down only
// to that end, as the engine lays the table out: Delete Current Row,
// chosen from the table menu, keeps every other cell in its column, and
// the view shows the table as the engine lays the saved page out.
TEST(UserHour, DeletingARowBesideARowspanPastItsGroupsEndKeepsTheColumns) {
  const char* const kBodyFoot =
      "<html><head><title>Groups</title></head><body><table border=\"1\"><thead><tr><td>Site</td><td>Pump</td>"
      "<td>Flow</td></tr></thead><tbody><tr><td rowspan=\"4\">Station</td><td>North</td><td>12</td></tr><tr>"
      "<td>South</td><td>9</td></tr></tbody><tfoot><tr><td>All</td><td>Both</td><td>21</td></tr></tfoot></table>"
      "</body></html>";
  const char* const kHead =
      "<html><head><title>Groups</title></head><body><table border=\"1\"><thead><tr><td rowspan=\"3\">Site</td>"
      "<td>Pump</td></tr></thead><tbody><tr><td>North</td><td>12</td></tr><tr><td>South</td><td>9</td></tr></tbody>"
      "</table></body></html>";
  const char* const kHeadRows = "E 1 table border=1\nE 2 thead\nE 3 tr\nE 4 td\nT 5 Site\nE 4 td\nT 5 Pump\nE 4 td\nT 5 Flow\n";
  const char* const kFootRows = "E 2 tfoot\nE 3 tr\nE 4 td\nT 5 All\nE 4 td\nT 5 Both\nE 4 td\nT 5 21\n";
  struct Row {
    const char* name;
    const char* page;
    const char* click;  // the caret goes to this word's start
    std::string saved;
  };
  const Row rows[] = {
      {"the row a cell reaching past its body's end starts in", kBodyFoot, "North",
       std::string(kHeadRows) + "E 2 tbody\nE 3 tr\nE 4 td\nT 5 Station\nE 4 td\nT 5 ZqSouth\nE 4 td\nT 5 9\n" +
           kFootRows},
      {"the body's last row, which that cell reaches across", kBodyFoot, "South",
       std::string(kHeadRows) + "E 2 tbody\nE 3 tr\nE 4 td\nT 5 Station\nE 4 td\nT 5 North\nE 4 td\nT 5 12\n" +
           "E 2 tfoot\nE 3 tr\nE 4 td\nT 5 All\nE 4 td\nT 5 ZqBoth\nE 4 td\nT 5 21\n"},
      {"a body row below a head cell reaching past the head's end", kHead, "North",
       "E 1 table border=1\nE 2 thead\nE 3 tr\nE 4 td rowspan=3\nT 5 Site\nE 4 td\nT 5 Pump\nE 2 tbody\nE 3 tr\n"
       "E 4 td\nT 5 ZqSouth\nE 4 td\nT 5 9\n"},
  };
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string page = w.OpenPage("groups" + std::to_string(++n) + ".htm", row.page);
    ExpectTheTablesShownAsTheEngineLaysThemOut(w, page, ReadBackTables(page));
    w.ClickText(row.click);
    HourChooseFromTheTableMenu(w, "Delete", "Delete Current Row");
    w.Input().Type("Zq");
    w.Shot("typed");
    w.Input().Key(Qt::Key_S, Qt::ControlModifier);
    w.Input().Settle();
    EXPECT_EQ(SavedBodyAsRead(page), row.saved) << Slurp(page);
    ExpectTheTablesShownAsTheEngineLaysThemOut(w, page, ReadBackTables(page));
  }
}

namespace {

// The longest run of pixels of the colour in any row of the picture.
int LongestRunOf(const QImage& aShown, QRgb aColour) {
  int longest = 0;
  for (int y = 0; y < aShown.height(); ++y)
    for (int x = 0, run = 0; x < aShown.width(); ++x) {
      run = (aShown.pixel(x, y) & 0xFFFFFF) == (aColour & 0xFFFFFF) ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  return longest;
}

// The leftmost column holding the colour; -1 where there is none.
int LeftmostOf(const QImage& aShown, QRgb aColour) {
  for (int x = 0; x < aShown.width(); ++x)
    for (int y = 0; y < aShown.height(); ++y)
      if ((aShown.pixel(x, y) & 0xFFFFFF) == (aColour & 0xFFFFFF)) return x;
  return -1;
}

// A picture of one colour, aWidth by 25, written into the project folder.
void WriteColouredPicture(RealWindow& w, const std::string& aName, int aWidth, QRgb aColour) {
  QImage picture(aWidth, 25, QImage::Format_RGB32);
  picture.fill(aColour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(picture.save(&buffer, "PNG"));
  w.Folders().Write(aName, std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
}

}  // namespace

// Fault: a table given a width narrower than its pictures and words need
// kept that width: the columns shared it as if a picture took no room, so
// one column squeezed another's picture, and the last picture was cut at
// its cell's edge. The engine widens such a table to what its content
// needs: a picture of its own size as much as a word, a form control
// of its own width that width, a control sized by a share of its cell
// only its frame. Each table shows its pictures whole, where the engine
// puts them, and its words in the engine's cells.
TEST(UserHour, ATableNarrowerThanItsPicturesShowsThemWhole) {
  const QRgb green = qRgb(0, 160, 0), red = qRgb(220, 0, 0);
  const struct {
    const char* Name;
    const char* Cells;  // the first row's, after its "North" cell
  } cases[] = {
      {"two pictures", "<td><img src=\"small.png\" width=\"63\" height=\"25\"></td>"
                       "<td><img src=\"large.png\" width=\"160\" height=\"25\"></td>"},
      {"a picture beside a field of its own width",
       "<td><input name=\"a\" style=\"width:150px\"></td><td><img src=\"large.png\" width=\"160\" height=\"25\"></td>"},
      {"a picture beside a field sized by a share",
       "<td><input name=\"b\" style=\"width:80%\"><img src=\"small.png\" width=\"63\" height=\"25\"></td>"
       "<td><img src=\"large.png\" width=\"160\" height=\"25\"></td>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string shot = std::string("opened-") + std::to_string(&c - cases);
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    WriteColouredPicture(w, "small.png", 63, green);
    WriteColouredPicture(w, "large.png", 160, red);
    const std::string page = w.OpenPage(
        "narrow.htm", std::string("<html><head><title>Narrow</title></head><body><p>Reading</p><table width=\"300\" "
                                  "border=\"1\" cellspacing=\"1\" cellpadding=\"5\"><tr><td>North</td>") +
                          c.Cells + "</tr><tr><td>Lamp</td><td>on</td><td>off</td></tr></table><p>After</p>"
                          "</body></html>");
    w.Shot(shot);
    const QImage shown = EditorWithoutCaret(w);
    const std::map<std::string, testkit::EngineBox> engine = testkit::EngineBoxes(page);
    const QRect reading = w.TextRectInEditor("Reading");
    ASSERT_FALSE(reading.isNull());
    ASSERT_TRUE(engine.count("BODY/P0")) << "the engine laid nothing out";
    const double engineReading = engine.at("BODY/P0").Left;
    // Each picture whole, where the engine puts it from the page's left.
    for (const auto& [file, colour, width] :
         {std::tuple<const char*, QRgb, int>{"small.png", green, 63}, {"large.png", red, 160}}) {
      if (std::string(c.Cells).find(file) == std::string::npos) continue;
      SCOPED_TRACE(file);
      EXPECT_EQ(LongestRunOf(shown, colour), width) << "the picture is not shown whole";
      double engineLeft = -1;
      for (const auto& [path, box] : engine)
        if (path.find("/IMG") != std::string::npos && std::abs(box.Width - width) < 0.5) engineLeft = box.Left;
      ASSERT_GE(engineLeft, 0) << "the engine laid out no picture " << width << " wide";
      EXPECT_NEAR(LeftmostOf(shown, colour) - reading.left(), engineLeft - engineReading, 4)
          << "the picture stands elsewhere than the engine's";
    }
    ExpectTheTablesShownAsTheEngineLaysThemOut(w, page, ReadBackTables(page));
  }
}
