// Hidden rows: hiding single rows, ranges and levels, showing them again,
// and the mappings between real and display row numbers.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "grid/model/GridModel.h"

using namespace grid;

namespace {

// Rows carry their real number in column 0, a text of their own in column 1,
// a height of their own and, on every third row, properties.
void Fill(TGridModel& m, Integer rows) {
  m.SetRowCount(rows);
  m.SetColCount(3);
  for (Integer r = 0; r < rows; ++r) {
    m.SetRawCell(0, r, std::to_string(r));
    m.SetRawCell(1, r, "text of " + std::to_string(r));
    m.SetRowHeights(r, 20 + r);
    // Only rows 0, 3, 6 and so on get properties, so a mix-up between rows with and without them
    // can be seen.
    if (r % 3 == 0) m.CellProperties(2, r).FontSize = 100 + r;
  }
}

// All that must survive hiding and showing a row: texts, height and the font size from its
// properties. The defaulted comparison covers every field.
struct RowPicture {
  std::vector<std::string> texts;
  Integer height;
  Integer fontSize;  // -1: no properties
  bool operator==(const RowPicture&) const = default;
};

// Takes the shown rows in display order, so two pictures are equal only if the same rows are shown
// in the same places with the same contents.
std::vector<RowPicture> Picture(const TGridModel& m) {
  std::vector<RowPicture> rows;
  for (Integer r = 0; r < m.RowCount(); ++r) {
    RowPicture p;
    for (Integer c = 0; c < m.ColCount(); ++c) p.texts.push_back(m.GetRawCell(c, r));
    p.height = m.RowHeights(r);
    // GetRawObject gives null for a cell without properties, which lets the picture record their
    // absence without creating them.
    const TCellProperties* props = m.GetRawObject(2, r);
    p.fontSize = props ? props->FontSize : -1;
    rows.push_back(p);
  }
  return rows;
}

std::vector<std::string> Column0(const TGridModel& m) {
  std::vector<std::string> v;
  for (Integer r = 0; r < m.RowCount(); ++r) v.push_back(m.GetRawCell(0, r));
  return v;
}

// Every shown row holds the real row its display number maps to, and every
// mapping goes there and back.
void ExpectConsistent(const TGridModel& m) {
  // Needs a model filled by Fill, whose column 0 holds the real row number. A failing ASSERT
  // leaves only this helper, so a caller that must stop has to ask for the failure itself.
  m.Check();
  for (Integer d = 0; d < m.RowCount(); ++d) {
    const Integer real = m.RealRowIndex(d);
    ASSERT_EQ(m.GetRawCell(0, d), std::to_string(real)) << "display row " << d;
    ASSERT_EQ(m.DisplRowIndex(real), d);
    ASSERT_FALSE(m.IsHiddenRow(real));
  }
  // A hidden row's record must carry its real number, and the texts kept in it must be those of
  // that same row.
  for (Integer i = 0; i < m.NumHiddenRows(); ++i) {
    const TGridItem& item = m.HiddenRow(i);
    ASSERT_TRUE(m.IsHiddenRow(item.Idx));
    ASSERT_EQ(item.Row().Cell(0), std::to_string(item.Idx));
  }
}

// Keeps the row list of each hook call in order, so the size tells how many calls were made and
// the last entry shows the latest.
class HookModel : public TGridModel {
 public:
  std::vector<std::vector<Integer>> removed, inserted;
  void RowsRemoved(const std::vector<Integer>& rows) override { removed.push_back(rows); }
  void RowsInserted(const std::vector<Integer>& rows) override { inserted.push_back(rows); }
};

}  // namespace

TEST(GridHiding, HidingOneRowRenumbersTheRowsBelow) {
  TGridModel m;
  Fill(m, 10);
  const auto before = Picture(m);
  EXPECT_EQ(m.RealRowIndex(5), 5);
  EXPECT_EQ(m.DisplRowIndex(5), 5);
  m.HideRow(3);
  EXPECT_EQ(m.RowCount(), 9);
  EXPECT_EQ(m.AllRowCount(), 10);
  EXPECT_EQ(m.GetRawCell(0, 3), "4");
  EXPECT_TRUE(m.IsHiddenRow(3));
  // Real row 4 takes display place 3 once row 3 is gone, and the mapping back from display 3 gives
  // 4.
  EXPECT_EQ(m.DisplRowIndex(4), 3);
  EXPECT_EQ(m.RealRowIndex(3), 4);
  EXPECT_EQ(m.DisplRowIndex(3), 3);  // a hidden row maps where the next shown row is
  ASSERT_NE(m.HiddenRowTexts(3), nullptr);
  EXPECT_EQ(m.HiddenRowTexts(3)->Get(1), "text of 3");
  EXPECT_EQ(m.HiddenRowTexts(4), nullptr);
  // RealCells takes a real row number and finds the text whether the row is hidden, as 3 is, or
  // shown, as 4 is. A column outside the grid gives an empty text.
  EXPECT_EQ(m.RealCells(1, 3), "text of 3");
  EXPECT_EQ(m.RealCells(1, 4), "text of 4");
  EXPECT_EQ(m.RealCells(-1, 4), "");
  EXPECT_EQ(m.RealObjects(2, 3)->FontSize, 103);
  // Real row 6 now stands at display row 5, so reading by real number has to go through the
  // mapping to find 106.
  EXPECT_EQ(m.RealObjects(2, 6)->FontSize, 106);
  ExpectConsistent(m);

  m.HideRow(3);  // already hidden
  EXPECT_EQ(m.NumHiddenRows(), 1);
  m.UnHideRow(4);  // not hidden
  EXPECT_EQ(m.RowCount(), 9);
  m.UnHideRow(3);
  EXPECT_EQ(Picture(m), before);
  EXPECT_EQ(m.NumHiddenRows(), 0);
}

TEST(GridHiding, HiddenTextsPassThroughTheDisplayEvent) {
  TGridModel m;
  Fill(m, 5);
  m.HideRow(2);
  // The handler appends the row number it is given, so the result shows both that the stored text
  // of the hidden row reached it and that it was called with row 2.
  m.OnGetDisplText = [](Integer, Integer row, AnsiString& v) { v += "@" + std::to_string(row); };
  EXPECT_EQ(m.RealCells(1, 2), "text of 2@2");
}

TEST(GridHiding, HidingARangeSkipsRowsHiddenAlready) {
  HookModel m;
  Fill(m, 10);
  m.HideRow(3);
  m.HideRows(2, 5);
  // The hook gets display numbers from before the removal. With row 3 already hidden, real rows 2,
  // 4 and 5 stand at 2, 3 and 4.
  EXPECT_EQ(m.removed.back(), (std::vector<Integer>{2, 3, 4}));
  ASSERT_EQ(m.NumHiddenRows(), 4);
  // Row 3 was hidden first but sits second: the records are ordered by real row number, not by the
  // time of hiding.
  for (Integer i = 0; i < 4; ++i) {
    EXPECT_EQ(m.HiddenRow(i).Idx, i + 2);
    EXPECT_EQ(m.HiddenRow(i).Height(), 22 + i);
    EXPECT_EQ(m.HiddenRow(i).Row().Cell(1), "text of " + std::to_string(i + 2));
  }
  EXPECT_EQ(Column0(m), (std::vector<std::string>{"0", "1", "6", "7", "8", "9"}));
  ExpectConsistent(m);
  m.HideRows(3, 4);  // all hidden already
  // The count stays at the two calls made by HideRow and the first HideRows, since a range with
  // nothing left to hide does not reach the hook.
  EXPECT_EQ(m.removed.size(), 2u);
}

TEST(GridHiding, ShowingARangeNeedsItsFirstRowHidden) {
  HookModel m;
  Fill(m, 10);
  const auto before = Picture(m);
  m.HideRows(3, 5);
  // Row 2 is shown, so the whole call does nothing, although rows 3 to 5 of the range are hidden.
  m.UnHideRows(2, 5);
  EXPECT_EQ(m.NumHiddenRows(), 3);
  m.HideRow(7);
  m.UnHideRows(3, 8);
  // Row 6 lies in the range but was never hidden, so it is passed over. The numbers are the
  // display places the rows have once they are back.
  EXPECT_EQ(m.inserted.back(), (std::vector<Integer>{3, 4, 5, 7}));
  EXPECT_EQ(Picture(m), before);
}

TEST(GridHiding, ALevelHidesListedRowsAndComesBackInOrder) {
  TGridModel m;
  Fill(m, 6);
  const auto before = Picture(m);
  m.HideRowList(std::vector<Integer>{1, 4});
  EXPECT_EQ(Column0(m), (std::vector<std::string>{"0", "2", "3", "5"}));
  EXPECT_EQ(m.HiddenRowLevel(), 1);
  EXPECT_EQ(m.HiddenRow(0).Level, 1);
  ExpectConsistent(m);
  m.UnHideRowsLevel();
  EXPECT_EQ(Picture(m), before);
  EXPECT_EQ(m.HiddenRowLevel(), 0);
  m.UnHideRowsLevel();  // no level: nothing
  EXPECT_EQ(Picture(m), before);
}

// The case that lost rows: a single hidden row below a level.
TEST(GridHiding, ALevelShowsOnlyItsOwnRowsAndSingleHiddenRowsStayHidden) {
  TGridModel m;
  Fill(m, 10);
  const auto before = Picture(m);
  m.HideRow(8);
  m.HideRowList(std::vector<Integer>{1});
  ExpectConsistent(m);
  // Only row 1 belongs to the level. Row 8 was hidden singly beforehand and has to keep both its
  // record and its texts.
  m.UnHideRowsLevel();
  ExpectConsistent(m);
  EXPECT_EQ(Column0(m), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "9"}));
  EXPECT_TRUE(m.IsHiddenRow(8));
  ASSERT_NE(m.HiddenRowTexts(8), nullptr);
  EXPECT_EQ(m.HiddenRowTexts(8)->Get(1), "text of 8");
  m.UnHideRow(8);
  EXPECT_EQ(Picture(m), before);
}

TEST(GridHiding, ListedDisplayRowsAreRecordedAsTheirRealRows) {
  TGridModel m;
  Fill(m, 10);
  m.HideRows(2, 3);
  // With 2 and 3 hidden the display shows 0, 1, 4, 5, 6, 7 and on, so places 2 and 5 hold real
  // rows 4 and 7.
  m.HideRowList(std::vector<Integer>{2, 5});  // real rows 4 and 7
  EXPECT_TRUE(m.IsHiddenRow(4));
  EXPECT_TRUE(m.IsHiddenRow(7));
  ExpectConsistent(m);
  m.UnHideRow(7);  // a row of the level shown singly
  ExpectConsistent(m);
  // Row 7 has already left the level, so only row 4 comes back and the singly hidden rows 2 and 3
  // remain.
  m.UnHideRowsLevel();
  ExpectConsistent(m);
  EXPECT_EQ(m.NumHiddenRows(), 2);
}

TEST(GridHiding, NestedLevelsComeBackNewestFirst) {
  TGridModel m;
  Fill(m, 12);
  const auto before = Picture(m);
  m.HideRowList(std::vector<Integer>{1, 2, 9});
  // HideRow takes a real row number and opens no level, so row 5 stays hidden through both level
  // calls below and needs its own UnHideRow.
  m.HideRow(5);  // real row 5
  m.HideRowList(std::vector<Integer>{0, 3});  // real rows 0 and 4
  EXPECT_EQ(m.HiddenRowLevel(), 2);
  ExpectConsistent(m);
  m.UnHideRowsLevel();
  EXPECT_EQ(m.HiddenRowLevel(), 1);
  EXPECT_FALSE(m.IsHiddenRow(0));
  EXPECT_FALSE(m.IsHiddenRow(4));
  EXPECT_TRUE(m.IsHiddenRow(1));
  ExpectConsistent(m);
  m.UnHideRowsLevel();
  EXPECT_EQ(m.HiddenRowLevel(), 0);
  EXPECT_EQ(m.NumHiddenRows(), 1);
  m.UnHideRow(5);
  EXPECT_EQ(Picture(m), before);
}

// A list out of order or with repeats hides its distinct rows in order (the
// hook sees them so); a list of every row leaves the last one shown. The
// level comes back as the grid was.
TEST(GridHiding, ListsOutOfOrderRepeatedOrWholeHideTheirDistinctRowsInOrder) {
  // The list as passed, the rows the hook should see, and column 0 of the rows left. For example
  // 3, 3, 0, 3 becomes 0, 3 and leaves 1, 2, 4, 5.
  struct Case {
    std::vector<Integer> listed;
    std::vector<Integer> removed;
    std::vector<std::string> shown;
  };
  const std::vector<Case> cases = {
      {{4, 1}, {1, 4}, {"0", "2", "3", "5"}},
      {{3, 3, 0, 3}, {0, 3}, {"1", "2", "4", "5"}},
      {{5, 4, 3, 2, 1, 0}, {0, 1, 2, 3, 4}, {"5"}},
      {{0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4}, {"5"}},
      {{2, 2}, {2}, {"0", "1", "3", "4", "5"}},
      {{}, {}, {"0", "1", "2", "3", "4", "5"}},
  };
  for (const Case& c : cases) {
    HookModel m;
    Fill(m, 6);
    const auto before = Picture(m);
    m.HideRowList(c.listed);
    // Exactly one call for each list, the empty one included, which hands the hook an empty list.
    ASSERT_EQ(m.removed.size(), 1u);
    EXPECT_EQ(m.removed.back(), c.removed) << ::testing::PrintToString(c.listed);
    EXPECT_EQ(Column0(m), c.shown) << ::testing::PrintToString(c.listed);
    ExpectConsistent(m);
    m.UnHideRowsLevel();
    ASSERT_EQ(m.inserted.size(), 1u);
    EXPECT_EQ(m.inserted.back(), c.removed) << ::testing::PrintToString(c.listed);
    EXPECT_EQ(Picture(m), before) << ::testing::PrintToString(c.listed);
  }
}

// Levels hidden and shown over and over, among rows hidden singly above and
// below them, give the same grid each time (the lists a pass keeps carry
// nothing over to the next).
TEST(GridHiding, LevelsHiddenAndShownOverAndOverAmongSingleHiddenRows) {
  TGridModel m;
  Fill(m, 40);
  m.HideRow(3);
  // Together with row 3 this hides four of the forty rows, so 36 stay shown and the lists below
  // may use display rows 0 to 35.
  m.HideRows(30, 32);
  const auto start = Picture(m);
  const std::vector<std::vector<Integer>> lists = {
      {0, 1, 2, 10, 20, 35}, {5}, {}, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34}, {33, 34, 35}};
  for (int round = 0; round < 3; ++round)
    for (const auto& list : lists) {
      // The real numbers are taken before hiding, because the mapping changes with it. In the
      // first list display row 10 is real row 11, as row 3 above it is hidden.
      std::vector<Integer> real;
      for (Integer d : list) real.push_back(m.RealRowIndex(d));
      m.HideRowList(list);
      ExpectConsistent(m);
      ASSERT_EQ(m.RowCount(), 36 - static_cast<Integer>(list.size()));
      for (Integer r : real) EXPECT_TRUE(m.IsHiddenRow(r)) << "real row " << r;
      // Two levels at once: the newer goes first.
      m.HideRowList(std::vector<Integer>{0, 1});
      ExpectConsistent(m);
      // The first call takes back the level of rows 0 and 1, the second the level of the list. The
      // singly hidden rows are left alone by both.
      m.UnHideRowsLevel();
      m.UnHideRowsLevel();
      ExpectConsistent(m);
      ASSERT_EQ(Picture(m), start) << "round " << round << ", list " << ::testing::PrintToString(list);
      EXPECT_TRUE(m.IsHiddenRow(3));
      EXPECT_TRUE(m.IsHiddenRow(31));
    }
}

TEST(GridHiding, OneRowAlwaysStaysShown) {
  TGridModel m;
  Fill(m, 3);
  m.HideRows(0, 2);
  EXPECT_EQ(m.RowCount(), 1);
  EXPECT_EQ(m.NumHiddenRows(), 2);
  // Display row 0 is the only one left, so the list has nothing it may hide and the row count
  // stays at 1.
  m.HideRowList(std::vector<Integer>{0});
  EXPECT_EQ(m.RowCount(), 1);
  ExpectConsistent(m);
}

TEST(GridHiding, ArgumentsOutsideTheGridAreRefused) {
  TGridModel m;
  Fill(m, 4);
  EXPECT_THROW(m.HideRows(2, 9), rtl::EAssertionFailed);
  EXPECT_THROW(m.HideRowList(std::vector<Integer>{7}), rtl::EAssertionFailed);
  // The refused calls must leave the model in a consistent state, not half changed.
  m.Check();
}

TEST(GridHiding, RandomHidingAndShowingKeepsTheMappingsAndGivesTheGridBack) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 rng(seed);
    TGridModel m;
    // Gives 8 to 37 rows.
    const Integer rows = 8 + static_cast<Integer>(rng() % 30);
    Fill(m, rows);
    const auto before = Picture(m);
    // Returns 0 to n - 1 and needs n above zero, as the remainder by zero is undefined. The call
    // with the number of hidden rows is guarded for that reason.
    auto pick = [&](Integer n) { return static_cast<Integer>(rng() % static_cast<unsigned>(n)); };
    for (int step = 0; step < 60; ++step) {
      const Integer all = m.AllRowCount();
      // Two of the seven values reach the default branch, so showing a level comes up twice as
      // often as each other step. Without a level it does nothing.
      switch (rng() % 7) {
        case 0:
          m.HideRow(pick(all));
          break;
        case 1: {
          const Integer f = pick(all);
          // The end is held to the last row, since a range past the grid throws. With ten rows, a
          // start of 8 and 3 more, the range ends at 9.
          m.HideRows(f, std::min(all - 1, f + pick(4)));
          break;
        }
        case 2: {
          std::vector<Integer> list;
          for (Integer d = 0; d < m.RowCount(); ++d)
            if (rng() % 4 == 0) list.push_back(d);
          m.HideRowList(list);
          break;
        }
        case 3:
          m.UnHideRow(pick(all));
          break;
        case 4: {
          // Where rows are hidden, about half the ranges start at a hidden one. A start drawn from
          // all rows is often a shown row, for which UnHideRows does nothing.
          const Integer f = m.NumHiddenRows() > 0 && rng() % 2 ? m.HiddenRow(pick(m.NumHiddenRows())).Idx : pick(all);
          m.UnHideRows(f, std::min(all - 1, f + pick(6)));
          break;
        }
        default:
          m.UnHideRowsLevel();
          break;
      }
      ASSERT_EQ(m.AllRowCount(), rows) << "seed " << seed << " step " << step;
      ExpectConsistent(m);
      // An ASSERT inside ExpectConsistent ends only that function, so the test has to stop itself
      // here.
      if (::testing::Test::HasFatalFailure()) return;
      for (Integer r = 0; r < rows; ++r) {
        // Only shown rows map there and back. A hidden row maps to the place of the next shown
        // row, whose real number is a different one.
        if (!m.IsHiddenRow(r)) {
          ASSERT_EQ(m.RealRowIndex(m.DisplRowIndex(r)), r);
        }
      }
    }
    while (m.HiddenRowLevel() > 0) m.UnHideRowsLevel();
    while (m.NumHiddenRows() > 0) m.UnHideRow(m.HiddenRow(0).Idx);
    // By now the levels are undone newest first and the singly hidden rows shown one by one, so
    // nothing is hidden and the picture must equal the first.
    ASSERT_EQ(Picture(m), before) << "seed " << seed;
  }
}
