// Table data access on fixture tables, with nested tables and ragged rows:
// rows, cells and the cursor's cell as read, and every edit with Check()
// after it and the percentage totals it promises; the column width list
// loaded from a table; the cursor moved to the start of a list.
//
// Rows marked "guarded" do nothing where an edit used to need a cell, a
// next column or a divisor that is not there.
#include <gtest/gtest.h>

#include <string>

#include "../support/ChunkFixture.h"
#include "../support/StyleSheetLoader.h"
#include "htmledit/doc/psHtmlParser.h"
#include "htmledit/doc/psTableAccess.h"
#include "rtl/CodePages.h"
#include "rtl/Streams.h"

using namespace htmldoc;
using htmldoc::testing::DumpFixture;
using htmldoc::testing::ReadFixture;

namespace {

// Runs aEdit on a table access over the first table of aFixture and gives
// the whole list afterwards.
template <typename Edit>
std::string Edited(const std::string& aFixture, Edit aEdit) {
  // In the fixture text "|" stands for the caret, both in what is read here and in what
  // DumpFixture writes back. An expected string therefore checks the markup and the caret's place
  // in a single comparison.
  auto chunk = ReadFixture(aFixture);
  // The search takes the first opening table tag in document order, so for a nested fixture it
  // finds the outer table. The fixture must hold a table, since the partner lookup starts from
  // this tag.
  TpsChunkElement* start = chunk->FindTag(TAG_TABLE, ttOpening, nullptr, true);
  {
    // The access object lives in a block of its own. The list is checked once while the object
    // still exists and again after its destructor has run, so damage done by the edit and damage
    // done at teardown both show.
    TpsTableDataAccess access(chunk.get(), start, chunk->FindPartnerTag(start, nullptr), nullptr, false);
    aEdit(access);
    chunk->Check(1);
  }
  // An exception from this check leaves Edited before the dump, and the calling test fails on it
  // even when it ignores the returned text.
  chunk->Check();
  return DumpFixture(*chunk);
}

// The body's list as the program reads a page: the tags without a code
// of their own ("tbody", "caption") stand as custom pairs.
std::unique_ptr<TpsDataChunk> ReadPage(const std::string& aBody) {
  // The fragment is wrapped in a complete page and goes through the real parser from a UTF-8
  // stream, not through the fixture reader. Row group tags reach the list this way as they do when
  // a page is loaded, and the grouping cases further down depend on that. The caller owns the
  // returned list.
  TpsHtmlParser parser("editing-position");
  rtl::TStringStream stream("<html><body>" + aBody + "</body></html>");
  TpsCharacterEncoding encoding = TpsCharacterEncoding::CreateFromCodePage(rtl::CP_UTF8);
  return parser.Parse(stream, encoding, false);
}

// The caret stands in the outer table's second cell, after the nested table has closed. Its
// position is thus row 0, column 1 of the outer table, although a table cell with text of its own
// lies just before it.
const char* const kNested =
    "<p>x</p><table><tr><td>a</td><td>b<table><tr><td>n</td></tr></table>|</td></tr>"
    "<tr><td>c</td></tr></table>";

}  // namespace

TEST(TableAccess, RowsCellsAndTheCursor) {
  // The dump is ignored here, as the expectations sit inside the callback; both list checks in
  // Edited still run. A failing ASSERT in the callback leaves the callback and not the test, so
  // the second half below still runs.
  Edited(kNested, [](TpsTableDataAccess& t) {
    ASSERT_EQ(t.GetRowCount(), 2);
    EXPECT_EQ(t.GetRow(0).GetCellCount(), 2);  // the nested table's cell is not a cell of this one
    EXPECT_EQ(t.GetRow(1).GetCellCount(), 1);
    EXPECT_EQ(t.GetCurrentRow(), 0);
    EXPECT_EQ(t.GetCurrentColumn(), 1);
    // The element right after the cell's opening tag is its first content, here the letter c. That
    // proves GetLastCell gave the cell of the second row and not one from the nested table.
    EXPECT_EQ(t.GetRow(1).GetLastCell().StartTag->Next->Char, u'c');
    // Indexes count from 0, so 2 is the first index past a table of two rows, and 1 the first past
    // a row of one cell. Both raise the list error instead of giving an empty row or cell.
    EXPECT_THROW(t.GetRow(2), rtl::EListError);
    EXPECT_THROW(t.GetRow(1).GetCell(1), rtl::EListError);
  });
  // With the caret before the table there is no current cell, and row and column both read -1. The
  // edits that work on the current cell have to cope with that value.
  Edited("|<table><tr><td>a</td></tr></table>", [](TpsTableDataAccess& t) {
    EXPECT_EQ(t.GetCurrentRow(), -1);
    EXPECT_EQ(t.GetCurrentColumn(), -1);
  });
}

TEST(TableAccess, Edits) {
  struct Case {
    const char* name;
    const char* before;
    // A plain function pointer is enough because the lambdas in the table capture nothing. An edit
    // that needs a value from outside its lambda could not be stored in this field.
    void (*edit)(TpsTableDataAccess&);
    const char* after;
  };
  // New rows and columns take over attributes such as class and width but no text, and the caret
  // stays in its old cell. After a deletion the caret goes to the start of a neighbouring cell,
  // past leading blanks: " b" becomes " |b". The only row or column of a table is not deleted. In
  // the percentage case 32 + 34 + 34 gives 100 again, which is the total the edit must keep.
  const Case cases[] = {
      {"row below", "<table><tr class=\"r\"><td width=\"10\">a|</td></tr></table>",
       [](TpsTableDataAccess& t) { t.InsertRowBelow(); },
       "<table><tr class=\"r\"><td width=\"10\">a|</td></tr><tr class=\"r\"><td width=\"10\"></td></tr></table>"},
      {"row above", "<table><tr><td>a|</td><td>b</td></tr></table>",
       [](TpsTableDataAccess& t) { t.InsertRowAbove(); },
       "<table><tr><td></td><td></td></tr><tr><td>a|</td><td>b</td></tr></table>"},
      {"row without a current cell (guarded)", "|<table><tr><td>a</td></tr></table>",
       [](TpsTableDataAccess& t) {
         // The three edits run one after another on the same table with no current cell. The
         // expected text equals the input, so a change made by one of them would show.
         t.InsertRowBelow();
         t.InsertColumnToTheRight();
         t.DeleteCurrentColumn();
       },
       "|<table><tr><td>a</td></tr></table>"},
      {"delete the only row", "<table><tr><td>a|</td></tr></table>",
       [](TpsTableDataAccess& t) { t.DeleteCurrentRow(); }, "<table><tr><td>a|</td></tr></table>"},
      {"delete the last row", "<table><tr><td>a</td></tr><tr><td>b|</td></tr></table>",
       [](TpsTableDataAccess& t) { t.DeleteCurrentRow(); }, "<table><tr><td>|a</td></tr></table>"},
      {"delete the first row", "<table><tr><td>a|</td></tr><tr><td>b</td></tr></table>",
       [](TpsTableDataAccess& t) { t.DeleteCurrentRow(); }, "<table><tr><td>|b</td></tr></table>"},
      {"delete a column", "<table><tr><td>a|</td><td> b</td></tr><tr><td>c</td><td>d</td></tr></table>",
       [](TpsTableDataAccess& t) { t.DeleteCurrentColumn(); },
       "<table><tr><td> |b</td></tr><tr><td>d</td></tr></table>"},
      {"delete the only column", "<table><tr><td>a|</td></tr></table>",
       [](TpsTableDataAccess& t) { t.DeleteCurrentColumn(); }, "<table><tr><td>a|</td></tr></table>"},
      {"delete a column of a ragged table",
       "<table><tr><td>a</td><td>b|</td></tr><tr><td>c</td></tr></table>",
       [](TpsTableDataAccess& t) { t.DeleteCurrentColumn(); },
       "<table><tr><td>|a</td></tr><tr><td>c</td></tr></table>"},
      {"column right of a ragged table", "<table><tr><td>a</td><td>b|</td></tr><tr><td>c</td></tr></table>",
       [](TpsTableDataAccess& t) { t.InsertColumnToTheRight(); },
       "<table><tr><td>a</td><td>b|</td><td></td></tr><tr><td>c</td></tr></table>"},
      {"column left keeps pixel widths", "<table><tr><td width=\"30\">a|</td></tr></table>",
       [](TpsTableDataAccess& t) { t.InsertColumnToTheLeft(); },
       "<table><tr><td width=\"30\"></td><td width=\"30\">a|</td></tr></table>"},
      // 50 % and 50 %, a column to the left: 32, 34, 34.
      {"column left with percentages", "<table><tr><td width=\"50%\">a|</td><td width=\"50%\">b</td></tr></table>",
       [](TpsTableDataAccess& t) { t.InsertColumnToTheLeft(); },
       "<table><tr><td width=\"32%\"></td><td width=\"34%\">a|</td><td width=\"34%\">b</td></tr></table>"},
      {"cursor to a cell", kNested, [](TpsTableDataAccess& t) { t.MoveCursorToCell(0, 1); },
       "<p>x</p><table><tr><td>a</td><td>b<table><tr><td>n</td></tr></table></td></tr>"
       "<tr><td>|c</td></tr></table>"},
      {"row below inside a row group stays in it",
       "<table><thead><tr><th>h|</th></tr></thead><tbody><tr><td>a</td></tr></tbody></table>",
       [](TpsTableDataAccess& t) { t.InsertRowBelow(); },
       "<table><thead><tr><th>h|</th></tr><tr><th></th></tr></thead><tbody><tr><td>a</td></tr></tbody></table>"},
      {"a group's last row deleted leaves the group's tags",
       "<table><thead><tr><th>h|</th></tr></thead><tbody><tr><td>a</td></tr></tbody></table>",
       [](TpsTableDataAccess& t) { t.DeleteCurrentRow(); },
       "<table><thead></thead><tbody><tr><td>|a</td></tr></tbody></table>"},
      {"cursor to a cell of the next row group",
       "<table><thead><tr><th>h|</th></tr></thead><tfoot><tr><td>f</td></tr></tfoot></table>",
       [](TpsTableDataAccess& t) { t.MoveCursorToCell(0, 1); },
       "<table><thead><tr><th>h</th></tr></thead><tfoot><tr><td>|f</td></tr></tfoot></table>"},
      {"column widths set", "<table><tr><td>a|</td></tr></table>",
       [](TpsTableDataAccess& t) {
         // The table has one column, so just index 0 is valid. The calls with 1 and -1 must
         // neither throw nor write a width, which leaves the 20% of the first call as the sole
         // change.
         t.SetColumnWidth(0, "20%");
         t.SetColumnWidth(1, "5");
         t.SetColumnWidth(-1, "5");
       },
       "<table><tr><td width=\"20%\">a|</td></tr></table>"},
  };
  // Every case parses a fresh list, so the cases don't depend on their order. The name is added to
  // the failure message because the markup alone is hard to tell apart.
  for (const auto& c : cases) EXPECT_EQ(Edited(c.before, c.edit), c.after) << c.name;
}

// Deleting a column takes the column the caret's cell starts in as the
// table shows it, where cells join columns or reach down into the rows
// below: the cell at the same index of another row may stand elsewhere.
TEST(TableAccess, DeleteColumnWhereCellsJoin) {
  struct Case {
    const char* name;
    const char* before;
    const char* after;
  };
  // In the first case h covers columns 0 and 1, and T fills column 0 of the second and third rows.
  // The caret's b2 and the later b3 both stand in column 1, though b2 is the second cell of its
  // row and b3 the first. Going by cell index would remove c3. The head shrinks from two columns
  // to one and so loses its colspan, while T, in column 0, keeps its rowspan. A row that loses its
  // last cell stays as an empty pair of row tags, since T still reaches into it.
  const Case cases[] = {
      {"a joined head and a cell reaching down",
       "<table><tr><td colspan=\"2\">h</td><td>C</td></tr><tr><td rowspan=\"2\">T</td><td>b2|</td><td>c2</td></tr>"
       "<tr><td>b3</td><td>c3</td></tr></table>",
       "<table><tr><td>h</td><td>C</td></tr><tr><td rowspan=\"2\">T</td><td>|c2</td></tr>"
       "<tr><td>c3</td></tr></table>"},
      {"the row's only cell goes: the caret to the row above",
       "<table><tr><td rowspan=\"2\">T</td><td>b</td></tr><tr><td>c|</td></tr></table>",
       "<table><tr><td rowspan=\"2\">|T</td></tr><tr></tr></table>"},
      {"the caret's cell joins columns: it gives one up and keeps the caret",
       "<table><tr><td colspan=\"2\">w|</td><td>x</td></tr><tr><td>a</td><td>b</td><td>c</td></tr></table>",
       "<table><tr><td>w|</td><td>x</td></tr><tr><td>b</td><td>c</td></tr></table>"},
      {"a cell joining three keeps two",
       "<table><tr><td colspan=\"3\">w</td><td>x</td></tr><tr><td>a</td><td>b|</td><td>c</td><td>d</td></tr></table>",
       "<table><tr><td colspan=\"2\">w</td><td>x</td></tr><tr><td>a</td><td>|c</td><td>d</td></tr></table>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Edited(c.before, [](TpsTableDataAccess& t) { t.DeleteCurrentColumn(); }), c.after) << c.name;
}

// A column inserted beside the caret's cell goes beside it as the table
// shows it: each row gets its cell at that edge, and a cell joining columns
// across the edge joins the new one too.
TEST(TableAccess, InsertColumnWhereCellsJoin) {
  struct Case {
    const char* name;
    const char* before;
    void (*edit)(TpsTableDataAccess&);
    const char* after;
  };
  // Columns of this table: h in 0 and 1 with C in 2; T in 0, b2 in 1, c2 in 2; then b3 in 1 and c3
  // in 2, because T still fills column 0 of the last row.
  const char* const joined =
      "<table><tr><td colspan=\"2\">h</td><td>C</td></tr><tr><td rowspan=\"2\">T</td><td>b2|</td><td>c2</td></tr>"
      "<tr><td>b3</td><td>c3</td></tr></table>";
  // What a row gets depends on where the edge falls. Right of b2 the edge lies between columns 1
  // and 2, where h ends, so the first row gets an empty cell. Right of T it lies between 0 and 1,
  // inside h, so h grows to colspan 3 and gets no neighbour. In the last row the new cell comes
  // before b3 for both sides of T, as T has no tag in that row.
  const Case cases[] = {
      {"right of a cell under a joined head", joined, [](TpsTableDataAccess& t) { t.InsertColumnToTheRight(); },
       "<table><tr><td colspan=\"2\">h</td><td></td><td>C</td></tr><tr><td rowspan=\"2\">T</td><td>b2|</td><td></td>"
       "<td>c2</td></tr><tr><td>b3</td><td></td><td>c3</td></tr></table>"},
      {"left of a cell reaching down: the row below gets its cell first",
       "<table><tr><td colspan=\"2\">h</td><td>C</td></tr><tr><td rowspan=\"2\">T|</td><td>b2</td><td>c2</td></tr>"
       "<tr><td>b3</td><td>c3</td></tr></table>",
       [](TpsTableDataAccess& t) { t.InsertColumnToTheLeft(); },
       "<table><tr><td></td><td colspan=\"2\">h</td><td>C</td></tr><tr><td></td><td rowspan=\"2\">T|</td><td>b2</td>"
       "<td>c2</td></tr><tr><td></td><td>b3</td><td>c3</td></tr></table>"},
      {"right of a cell reaching down: the joined head widens",
       "<table><tr><td colspan=\"2\">h</td><td>C</td></tr><tr><td rowspan=\"2\">T|</td><td>b2</td><td>c2</td></tr>"
       "<tr><td>b3</td><td>c3</td></tr></table>",
       [](TpsTableDataAccess& t) { t.InsertColumnToTheRight(); },
       "<table><tr><td colspan=\"3\">h</td><td>C</td></tr><tr><td rowspan=\"2\">T|</td><td></td><td>b2</td>"
       "<td>c2</td></tr><tr><td></td><td>b3</td><td>c3</td></tr></table>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Edited(c.before, c.edit), c.after) << c.name;
}

// A row inserted beside a row that a cell reaches down across is made
// like the row as the table shows it: the cell reaching across the new
// row's place reaches over it too, the other cells standing in the row get
// a cell each in the new row, and no copy reaches down.
TEST(TableAccess, InsertRowWhereCellsReachDown) {
  struct Case {
    const char* name;
    const char* before;
    void (*edit)(TpsTableDataAccess&);
    const char* after;
  };
  // In the first case T covers the second and third rows and the new row goes between them, so T
  // grows from 2 to 3 and the new row gets two cells, for b2 and c2. Below the last row T ends at
  // the edge: its span stays 2 and the new row gets a cell in T's column too, without a rowspan. A
  // colspan is copied, as the new row must fill the same columns. A rowspan of 0 already takes in
  // the added row, so the number must not change.
  const Case cases[] = {
      {"below a row a cell reaches down past",
       "<table><tr><td colspan=\"2\">h</td><td>C</td></tr><tr><td rowspan=\"2\">T</td><td>b2|</td><td>c2</td></tr>"
       "<tr><td>b3</td><td>c3</td></tr></table>",
       [](TpsTableDataAccess& t) { t.InsertRowBelow(); },
       "<table><tr><td colspan=\"2\">h</td><td>C</td></tr><tr><td rowspan=\"3\">T</td><td>b2|</td><td>c2</td></tr>"
       "<tr><td></td><td></td></tr><tr><td>b3</td><td>c3</td></tr></table>"},
      {"above a row a cell reaches down into",
       "<table><tr><td rowspan=\"2\">T</td><td>b2</td></tr><tr><td>b3|</td></tr></table>",
       [](TpsTableDataAccess& t) { t.InsertRowAbove(); },
       "<table><tr><td rowspan=\"3\">T</td><td>b2</td></tr><tr><td></td></tr><tr><td>b3|</td></tr></table>"},
      {"below the last row a cell reaches down to: the copy reaches no further",
       "<table><tr><td rowspan=\"2\">T</td><td>b2</td></tr><tr><td>b3|</td></tr></table>",
       [](TpsTableDataAccess& t) { t.InsertRowBelow(); },
       "<table><tr><td rowspan=\"2\">T</td><td>b2</td></tr><tr><td>b3|</td></tr><tr><td></td><td></td></tr></table>"},
      {"a joined cell's copy joins as many columns",
       "<table><tr><td colspan=\"2\">h|</td></tr><tr><td>a</td><td>b</td></tr></table>",
       [](TpsTableDataAccess& t) { t.InsertRowBelow(); },
       "<table><tr><td colspan=\"2\">h|</td></tr><tr><td colspan=\"2\"></td></tr><tr><td>a</td><td>b</td></tr></table>"},
      {"a cell reaching to its group's end reaches over the new row as it is",
       "<table><tr><td rowspan=\"0\">T</td><td>b2|</td></tr><tr><td>b3</td></tr></table>",
       [](TpsTableDataAccess& t) { t.InsertRowBelow(); },
       "<table><tr><td rowspan=\"0\">T</td><td>b2|</td></tr><tr><td></td></tr><tr><td>b3</td></tr></table>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Edited(c.before, c.edit), c.after) << c.name;
}

// Deleting a row where cells reach down takes only what the row shows
// alone: a cell reaching down from the row stays for the rows below, moved
// into the next row one row shorter, and a cell reaching across the row
// from above reaches over one row less. The caret goes into the cell that
// stands in its column in the next row (the row before for the last row).
TEST(TableAccess, DeleteRowWhereCellsReachDown) {
  struct Case {
    const char* name;
    const char* before;
    const char* after;
  };
  // In the first case T goes from two rows to one, so its rowspan disappears, and its tag moves
  // before b because it stands in column 0. The caret was in column 1 and lands in b. Where T
  // stands in column 1 it is placed after b instead, and a caret inside T keeps its place in the
  // text. The span of 5 in a table of three rows counts as 3, so one row less is written as 2 and
  // not 4. A rowspan of 0 needs no new number.
  const Case cases[] = {
      {"a cell reaching down moves into the next row",
       "<table><tr><td rowspan=\"2\">T</td><td>a|</td></tr><tr><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>",
       "<table><tr><td>T</td><td>|b</td></tr><tr><td>c</td><td>d</td></tr></table>"},
      {"a cell reaching over three rows keeps two",
       "<table><tr><td rowspan=\"3\">T</td><td>a|</td></tr><tr><td>b</td></tr><tr><td>c</td></tr></table>",
       "<table><tr><td rowspan=\"2\">T</td><td>|b</td></tr><tr><td>c</td></tr></table>"},
      {"a cell from above reaching across loses a row",
       "<table><tr><td rowspan=\"3\">T</td><td>a</td></tr><tr><td>b|</td></tr><tr><td>c</td></tr></table>",
       "<table><tr><td rowspan=\"2\">T</td><td>a</td></tr><tr><td>|c</td></tr></table>"},
      {"the last row: the cell above stands alone and the caret goes up",
       "<table><tr><td rowspan=\"2\">T</td><td>a</td></tr><tr><td>b|</td></tr></table>",
       "<table><tr><td>T</td><td>|a</td></tr></table>"},
      {"the caret's own cell reaches down: it moves with the caret, after the next row's cell left of it",
       "<table><tr><td>x</td><td rowspan=\"2\">T|</td></tr><tr><td>b</td></tr></table>",
       "<table><tr><td>b</td><td>T|</td></tr></table>"},
      {"the moved cell stands between the next row's cells",
       "<table><tr><td>a|</td><td rowspan=\"2\">T</td><td>c</td></tr><tr><td>b</td><td>d</td></tr></table>",
       "<table><tr><td>|b</td><td>T</td><td>d</td></tr></table>"},
      {"a cell joining columns keeps them",
       "<table><tr><td colspan=\"2\" rowspan=\"2\">T</td><td>a|</td></tr><tr><td>b</td></tr></table>",
       "<table><tr><td colspan=\"2\">T</td><td>|b</td></tr></table>"},
      {"a cell reaching to its group's end still does",
       "<table><tr><td rowspan=\"0\">T</td><td>a|</td></tr><tr><td>b</td></tr><tr><td>c</td></tr></table>",
       "<table><tr><td rowspan=\"0\">T</td><td>|b</td></tr><tr><td>c</td></tr></table>"},
      {"a span past the table's end is written as the rows it reached",
       "<table><tr><td rowspan=\"5\">T</td><td>a|</td></tr><tr><td>b</td></tr><tr><td>c</td></tr></table>",
       "<table><tr><td rowspan=\"2\">T</td><td>|b</td></tr><tr><td>c</td></tr></table>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Edited(c.before, [](TpsTableDataAccess& t) { t.DeleteCurrentRow(); }), c.after) << c.name;
}

// Resizing is tested with each kind of width, since the same drag in pixels means a different sum
// for pixel, percentage and unsized columns. Reading widths and finding the table's class and
// style follow in the same test.
TEST(TableAccess, WidthsAndResizing) {
  struct Case {
    const char* name;
    const char* before;
    void (*edit)(TpsTableDataAccess&);
    const char* after;
  };
  const char* const pixels = "<table><tr><td width=\"100\">a|</td><td width=\"50\">b</td></tr></table>";
  const char* const percent = "<table><tr><td width=\"40%\">a|</td><td width=\"60%\">b</td></tr></table>";
  const char* const none = "<table><tr><td>a|</td><td>b</td></tr></table>";
  // A percentage beside a pixel width: the two have no common unit to move an amount between, so a
  // column resize must leave this table as it was. The same fixture serves below to read both
  // kinds.
  const char* const mixed = "<table><tr><td width=\"40%\">a|</td><td width=\"60\">b</td></tr></table>";
  // A column resize takes from the next column what it gives the first. Pixels: 100 + 10 and 50 -
  // 10, with 150 kept. Percentages: 50 of 500 pixels is 10%, so 40 and 60 become 50 and 50.
  // Unsized columns start from equal halves and become 60 and 40. For the table, (250 + 100) / 500
  // gives 70%, and 300 + 20 gives 320 pixels. Without a width on the table, pixel columns put the
  // 20 on the last one, 50 to 70, and unsized ones give the table (160 - 10) / 500, or 30%.
  const Case cases[] = {
      {"pixel column", pixels, [](TpsTableDataAccess& t) { t.ResizeColumn(0, 10, 150); },
       "<table><tr><td width=\"110\">a|</td><td width=\"40\">b</td></tr></table>"},
      {"percent column", percent, [](TpsTableDataAccess& t) { t.ResizeColumn(0, 50, 500); },
       "<table><tr><td width=\"50%\">a|</td><td width=\"50%\">b</td></tr></table>"},
      {"columns without widths", none, [](TpsTableDataAccess& t) { t.ResizeColumn(0, 50, 500); },
       "<table><tr><td width=\"60%\">a|</td><td width=\"40%\">b</td></tr></table>"},
      {"mixed kinds", mixed, [](TpsTableDataAccess& t) { t.ResizeColumn(0, 50, 500); }, mixed},
      {"the last column (guarded)", pixels, [](TpsTableDataAccess& t) { t.ResizeColumn(1, 10, 150); }, pixels},
      {"a table width of 0 (guarded)", percent, [](TpsTableDataAccess& t) { t.ResizeColumn(0, 10, 0); }, percent},
      {"table with a percent width", "<table width=\"50%\"><tr><td>a|</td></tr></table>",
       [](TpsTableDataAccess& t) { t.ResizeTable(100, 250, 500, 0); },
       "<table width=\"70%\"><tr><td>a|</td></tr></table>"},
      {"table with a pixel width", "<table width=\"300\"><tr><td>a|</td></tr></table>",
       [](TpsTableDataAccess& t) { t.ResizeTable(20, 300, 500, 0); },
       "<table width=\"320\"><tr><td>a|</td></tr></table>"},
      {"table of pixel columns", pixels, [](TpsTableDataAccess& t) { t.ResizeTable(20, 150, 500, 0); },
       "<table><tr><td width=\"100\">a|</td><td width=\"70\">b</td></tr></table>"},
      {"table of unsized columns", none, [](TpsTableDataAccess& t) { t.ResizeTable(0, 160, 500, 10); },
       "<table width=\"30%\"><tr><td>a|</td><td>b</td></tr></table>"},
      {"no available width (guarded)", none, [](TpsTableDataAccess& t) { t.ResizeTable(10, 100, 0, 0); }, none},
  };
  for (const auto& c : cases) EXPECT_EQ(Edited(c.before, c.edit), c.after) << c.name;

  // The number comes back as the result and its unit through the second argument. A caller has to
  // read both: 40 here is a percentage and 60 a count of pixels.
  Edited(mixed, [](TpsTableDataAccess& t) {
    TpsTableColumnWidth width;
    EXPECT_EQ(t.GetColumnWidth(0, width), 40);
    EXPECT_EQ(width.Kind, cwtPercent);
    EXPECT_EQ(t.GetColumnWidth(1, width), 60);
    EXPECT_EQ(width.Kind, cwtPixels);
  });
  Edited(none, [](TpsTableDataAccess& t) {
    TpsTableColumnWidth width;
    // A column without a width reads as 0, and the kind says that the 0 is no width that was set.
    EXPECT_EQ(t.GetColumnWidth(0, width), 0);
    EXPECT_EQ(width.Kind, cwtUnspecified);
  });

  // The sheet is declared before the lists and access objects that are given it, so it is
  // destroyed after them.
  TpsStyleSheet sheet;
  // The rules are chosen to compete: two match the class grid, one of them stronger through its
  // element name, and the id rule is stronger still but names no class.
  htmldoc::testing::LoadCss(sheet, ".grid { color: red } .wide { width: 90% } table.grid { color: blue } #t { color: red }");
  // The strongest of the rules the table's classes give it.
  struct Row {
    // The table's opening tag alone; the loop adds the row and the closing tag. In the row with
    // both an id and the class wide, the expected selector is .wide, so the id rule must be passed
    // over despite its greater strength. Without a class that the sheet knows, the result is
    // empty.
    const char* table;
    const char* selector;
  } rows[] = {
      {"<table class=\"grid\" style=\"width:50%\">", "table.grid"},
      {"<table class=\"wide\">", ".wide"},
      {"<table class=\"grid wide\">", "table.grid"},
      {"<table class=\"other wide\" id=\"t\">", ".wide"},
      {"<table id=\"t\">", ""},
      {"<table class=\"other\">", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.table);
    auto chunk = ReadFixture(std::string(row.table) + "<tr><td>a</td></tr></table>", htmldoc::testing::SheetEvents(sheet));
    // The fixture holds nothing but the table, so the first and last elements of the list are the
    // table's own opening and closing tags. Text around the table would break this shortcut.
    TpsTableDataAccess access(chunk.get(), chunk->First(), chunk->Last(), &sheet, false);
    EXPECT_EQ(access.GetTableClass(), row.selector);
  }
  auto chunk = ReadFixture("<table class=\"grid\" style=\"width:50%\"><tr><td>a</td></tr></table>",
                           htmldoc::testing::SheetEvents(sheet));
  TpsTableDataAccess access(chunk.get(), chunk->First(), chunk->Last(), &sheet, false);
  // The style is the table's own declaration, written out with a closing semicolon that the source
  // lacks. The colour that the sheet gives the class must not turn up in it.
  EXPECT_EQ(access.GetTableStyle(), "width:50%;");
}

TEST(TableAccess, ColumnWidthListFromATable) {
  auto chunk = ReadFixture("<p>x</p><table><tr><td width=\"33%\">a</td><td width=\"33%\">b</td>"
                           "<td width=\"33%\">c</td></tr></table>");
  TpsColumnWidthList widths;
  // The list finds the table by itself, behind a paragraph that belongs to no column.
  widths.LoadFromTable(*chunk);
  ASSERT_EQ(widths.Count(), 3);
  // Three columns of 33% fill just 99 of the 100. The last column takes what is left, 100 - 33 -
  // 33 = 34, so that the columns add up to the full width.
  EXPECT_EQ(widths.GetColumnWidth(2, 100), 34);
  EXPECT_NO_THROW(chunk->Check());
  TpsDataChunk empty;
  // The same list is loaded again, now from a list of elements without a table. The three columns
  // from before must go; keeping them would give the widths of another table.
  widths.LoadFromTable(empty);
  EXPECT_EQ(widths.Count(), 0);
}

// A cell of the first row that joins columns stands for each of them: the
// columns take their widths from the rows below, the first cell of a
// column's own there that gives one; where no row gives any, they share
// the joining cell's width. "u" is a column without a width, "NNpx" and
// "NN%" the others.
TEST(TableAccess, ColumnWidthsForALayoutCountTheColumnsAJoiningCellStandsIn) {
  struct Case {
    const char* Name;
    const char* Rows;
    // One entry for each column of the grid, not for each cell. In the case with a later row,
    // column 0 takes 10 from the third row, column 1 keeps the 30 of the second row over the 99
    // below it, and column 2 finds nothing. When 200 is shared by three, 200 / 3 gives 66 twice
    // and the last gets the remaining 68, so no pixel is lost. Where the first cell reaches down,
    // the second row's cells start at column 1, hence u 30px 40px.
    const char* Widths;
  } const cases[] = {
      {"no joining cell", "<tr><td width=\"40\">a</td><td>b</td></tr>", "40px u"},
      {"widths from the row below",
       "<tr><td colspan=\"2\">a</td><td width=\"100\">b</td></tr>"
       "<tr><td width=\"80\">c</td><td width=\"120\">d</td><td>e</td></tr>",
       "80px 120px 100px"},
      {"percentages from the row below",
       "<tr><td colspan=\"2\">a</td></tr><tr><td width=\"25%\">c</td><td width=\"75%\">d</td></tr>",
       "25% 75%"},
      {"a later row gives what the next one lacks",
       "<tr><td colspan=\"3\">a</td></tr><tr><td>b</td><td width=\"30\">c</td><td>d</td></tr>"
       "<tr><td width=\"10\">e</td><td width=\"99\">f</td><td>g</td></tr>",
       "10px 30px u"},
      {"a joining cell below stands for no column of its own",
       "<tr><td colspan=\"2\">a</td></tr><tr><td colspan=\"2\" width=\"50\">b</td></tr>"
       "<tr><td>c</td><td width=\"70\">d</td></tr>",
       "u 70px"},
      {"nothing below: the joining cell's width shared",
       "<tr><td colspan=\"3\" width=\"200\">a</td><td width=\"10\">b</td></tr><tr><td>c</td></tr>",
       "66px 66px 68px 10px"},
      {"nothing below: a percentage shared", "<tr><td colspan=\"2\" width=\"50%\">a</td><td>b</td></tr>",
       "25% 25% u"},
      {"no widths anywhere", "<tr><td colspan=\"2\">a</td></tr><tr><td>c</td><td>d</td></tr>", "u u"},
      {"a span that is no number joins nothing", "<tr><td colspan=\"x\">a</td><td colspan=\"0\">b</td></tr>",
       "u u"},
      {"a ragged row below reaches no further", "<tr><td colspan=\"2\">a</td></tr><tr><td width=\"5\">c</td></tr>",
       "5px u"},
      {"a cell reaching down from the first row: the row below gives the columns past it",
       "<tr><td rowspan=\"2\">a</td><td colspan=\"2\">b</td></tr><tr><td width=\"30\">c</td><td width=\"40\">d</td></tr>",
       "u 30px 40px"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto chunk = ReadFixture(std::string("<p>x</p><table>") + c.Rows + "</table>");
    // A new list for each case, so that widths can't carry over from the table before.
    TpsColumnWidthList widths;
    widths.LoadFromTable(*chunk);
    std::string text;
    for (Integer i = 0; i < widths.Count(); ++i) {
      if (i > 0) text += " ";
      // The unit is written along with the number, as 25 pixels and 25 percent would otherwise
      // compare equal. A column without a width gives a bare "u", whatever number it holds.
      switch (widths.GetWidthType(i)) {
        case cwtPixels: text += std::to_string(widths.GetWidth(i)) + "px"; break;
        case cwtPercent: text += std::to_string(widths.GetWidth(i)) + "%"; break;
        default: text += "u"; break;
      }
    }
    EXPECT_EQ(text, c.Widths);
    // Loading the widths just reads the table, so the elements must still be in order afterwards.
    EXPECT_NO_THROW(chunk->Check());
  }
}

// Where a browser lays each cell into the table's grid: past the cells of
// the rows above that reach down into its row.
TEST(TableCellPlaces, CellsStandPastTheCellsReachingDownIntoTheirRow) {
  struct Case {
    const char* Name;
    // Rows and any group or caption tags between them; the loop supplies the table tags. A cell's
    // place follows from the rows above it: with b in column 1 reaching down two rows, the next
    // row puts c in 0 and d in 2, giving "0 1x2|0 2". A rowspan of 9 in a table of two rows counts
    // as 2. One of 3 in a head group of a single row counts as 1 and is written without "x".
    const char* Rows;
    // Each row's cells' first columns, with "x" and the rows it stands in
    // for a cell in more than its own; rows apart by "|".
    const char* Places;
  } const cases[] = {
      {"no cell reaches down", "<tr><td>a</td><td colspan=\"2\">b</td></tr><tr><td>c</td><td>d</td><td>e</td></tr>",
       "0 1|0 1 2"},
      {"first column", "<tr><td rowspan=\"2\">a</td><td>b</td><td>c</td></tr><tr><td>d</td><td>e</td></tr>",
       "0x2 1 2|1 2"},
      {"middle column", "<tr><td>a</td><td rowspan=\"3\">b</td><td>c</td></tr><tr><td>d</td><td>e</td></tr>"
       "<tr><td>f</td><td>g</td></tr><tr><td>h</td><td>i</td></tr>",
       "0 1x3 2|0 2|0 2|0 1"},
      {"last column: the row ends before it", "<tr><td>a</td><td rowspan=\"2\">b</td></tr><tr><td>c</td></tr>",
       "0 1x2|0"},
      {"a cell below running past the one reaching down", "<tr><td>a</td><td rowspan=\"2\">b</td></tr>"
       "<tr><td>c</td><td>d</td></tr>",
       "0 1x2|0 2"},
      {"joining rows and columns", "<tr><td colspan=\"2\" rowspan=\"2\">a</td><td>b</td></tr><tr><td>c</td></tr>"
       "<tr><td>d</td><td>e</td><td>f</td></tr>",
       "0x2 2|2|0 1 2"},
      {"past the last row", "<tr><td rowspan=\"9\">a</td><td>b</td></tr><tr><td>c</td></tr>", "0x2 1|1"},
      {"0 reaches down to the last row", "<tr><td rowspan=\"0\">a</td><td>b</td></tr><tr><td>c</td></tr>"
       "<tr><td>d</td></tr>",
       "0x3 1|1|1"},
      {"1, a negative or no number join no row", "<tr><td rowspan=\"1\">a</td><td rowspan=\"-2\">b</td>"
       "<td rowspan=\"x\">c</td></tr><tr><td>d</td><td>e</td><td>f</td></tr>",
       "0 1 2|0 1 2"},
      {"two reaching down side by side", "<tr><td rowspan=\"2\">a</td><td rowspan=\"2\">b</td><td>c</td></tr>"
       "<tr><td>d</td></tr>",
       "0x2 1x2 2|2"},
      {"a nested table's cells are its own",
       "<tr><td rowspan=\"2\"><table><tr><td>x</td><td>y</td></tr></table></td><td>b</td></tr><tr><td>c</td></tr>",
       "0x2 1|1"},
      {"0 reaches down to the last row of its row group",
       "<tbody><tr><td rowspan=\"0\">a</td><td>b</td></tr><tr><td>c</td></tr></tbody>"
       "<tbody><tr><td>d</td><td>e</td></tr></tbody>",
       "0x2 1|1|0 1"},
      {"a number reaches no further than its row group",
       "<THEAD><tr><td rowspan=\"3\">a</td><td>b</td></tr></THEAD><tr><td>c</td><td>d</td></tr>",
       "0 1|0 1"},
      {"rows after a closed group stand in a group of their own",
       "<tr><td rowspan=\"0\">a</td><td>b</td></tr><tbody><tr><td>c</td></tr></tbody><tr><td>d</td><td>e</td></tr>",
       "0 1|0|0 1"},
      {"a group's rows reach down within it",
       "<thead><tr><td>h</td></tr></thead><tfoot><tr><td rowspan=\"2\">f</td><td>g</td></tr><tr><td>i</td></tr>"
       "</tfoot>",
       "0|0x2 1|1"},
      {"a caption and a nested table's groups start no group",
       "<caption>c</caption><tr><td rowspan=\"0\"><table><tbody><tr><td>x</td></tr></tbody></table></td>"
       "<td>b</td></tr><tr><td>c</td></tr>",
       "0x2 1|1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // This needs the page parser, as the cases turn on where row groups begin and end, in one case
    // with tags in capitals.
    auto chunk = ReadPage(std::string("<p>x</p><table>") + c.Rows + "</table>");
    std::string text;
    // The outer list has an entry for each row and the inner one for each cell that has its tag
    // there. A cell reaching down from above is not listed again; it shows just as a gap in the
    // column numbers of the rows below.
    for (const std::vector<TpsCellPlace>& row : TableCellPlaces(*chunk)) {
      if (!text.empty()) text += "|";
      for (size_t i = 0; i < row.size(); ++i)
        text += (i ? " " : "") + std::to_string(row[i].Column) +
                (row[i].Rows > 1 ? "x" + std::to_string(row[i].Rows) : std::string());
    }
    EXPECT_EQ(text, c.Places);
  }
}

TEST(TableCellPlaces, RowSpanAttribute) {
  struct Case {
    const char* Attribute;
    // The span as read from the attribute, before the table's size limits it. 0 is passed on as it
    // is, since it means down to the end of the row group; a negative number or a word counts as
    // 1, and 70000 is cut to the upper limit of 65534.
    Integer Span;
  } const cases[] = {{"", 1}, {" rowspan=\"3\"", 3}, {" rowspan=\"0\"", 0}, {" rowspan=\"-1\"", 1},
                     {" rowspan=\"two\"", 1}, {" rowspan=\"70000\"", 65534}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Attribute);
    auto chunk = ReadFixture(std::string("<table><tr><td") + c.Attribute + ">a</td></tr></table>");
    TpsChunkElement* cell = chunk->FindTag(TAG_TD, ttOpening, nullptr, true);
    // The cell is dereferenced next, so a missing one has to end the test here and not merely be
    // noted.
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(CellRowSpan(*cell->Tag), c.Span);
  }
}

TEST(CursorMoves, ToTheStart) {
  struct Case {
    const char* before;
    const char* after;
  };
  // Leading blanks are skipped when text follows them, so "  \tx" puts the caret before the x.
  // With nothing but blanks it goes to the very start. Tags stop it as well: it stays outside a
  // link, a custom tag or an empty bold pair, and does not go on to the text within. The empty
  // fixture shows that a list without content still gets a caret.
  const Case cases[] = {
      {"", "|"},
      {"ab|c", "|abc"},
      {"  \tx", "  \t|x"},
      {"   ", "|   "},
      {"<a href=\"l\">x</a>", "|<a href=\"l\">x</a>"},
      {"#<b>x</b>", "|#<b>x</b>"},
      {"<@cust> x</@cust>", "|<@cust> x</@cust>"},
      {"<b></b>", "|<b></b>"},
  };
  for (const auto& c : cases) {
    auto chunk = ReadFixture(c.before);
    chunk->MoveCursorToStart();
    // The order of the elements is checked apart from the dump, because moving the caret relinks
    // the list and a broken link need not show in the text. A failure here still lets the
    // comparison below run, so both results are reported.
    EXPECT_NO_THROW(chunk->Check());
    EXPECT_EQ(DumpFixture(*chunk), c.after) << c.before;
  }
}
