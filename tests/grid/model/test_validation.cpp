// The change records and the end-of-edit validation cycle over a model,
// without a window.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "grid/model/GridModel.h"
#include "grid/model/GridUndo.h"
#include "grid/model/GridValidation.h"
#include "rtl/CodePages.h"

using namespace grid;

namespace {

// A grid as the validation cycle sees it: the cells of a model, the flags
// and a log of every call in order.
struct ValidationGrid : TValidationHost {
  TGridModel model;
  // Entries stand in call order, so comparing the whole vector checks the sequence as well as the
  // calls. SetGridModified and MarkRowModified write to their own fields instead and leave no
  // entry here.
  std::vector<std::string> log;
  bool advance = true;
  bool modified = false;
  Integer fixedCols = 1;
  std::vector<Integer> modifiedRows;
  TCellCheck* checker = nullptr;
  TUndoRedoRecords* records = nullptr;
  TCellCoord current{1, 1};
  std::function<void(Integer, Integer, AnsiString&, bool&)> onValidate;
  // Members are built in declaration order, so the cycle receives this host before showModified
  // and onValidateWide further down are initialised. A cycle constructor that called back for
  // those two would read them too early.
  TEditValidation cycle{this};

  // The default size has to cover the cells the tests edit or make current, the farthest being
  // column 2, row 4.
  ValidationGrid(Integer cols = 3, Integer rows = 6) {
    model.SetColCount(cols);
    model.SetRowCount(rows);
  }
  AnsiString EditCellText(Integer col, Integer row) override { return model.GetRawCell(col, row); }
  Integer RealColumn(Integer col) override { return col; }
  // Hidden rows make displayed and real rows differ: with row 2 hidden, displayed row 2 is real
  // row 3. Columns are not hidden in these tests, so RealColumn can hand its argument back.
  Integer RealRow(Integer row) override { return model.RealRowIndex(row); }
  bool AdvanceOnEnter() override { return advance; }
  // Only calls through this setter are logged. A test that assigns the advance field directly
  // leaves the log alone.
  void SetAdvanceOnEnter(bool on) override {
    advance = on;
    log.push_back(on ? "advance on" : "advance off");
  }
  TCellCheck* Checker() override { return checker; }
  TUndoRedoRecords* UndoRecords() override { return records; }
  void CellValidateEvent(Integer col, Integer row, AnsiString& value, bool& valid) override {
    // The value is logged before the handler can alter it. The entry therefore shows a checker's
    // correction ("validate the" for a typed "teh") but not a correction made by the handler.
    log.push_back("validate " + value);
    // Calling an empty std::function throws std::bad_function_call, hence the test. With no
    // handler, value and valid stay as the cycle passed them, which counts as acceptance.
    if (onValidate) onValidate(col, row, value, valid);
  }
  void SetGridModified() override { modified = true; }
  Integer FixedCols() override { return fixedCols; }
  // Each call appends, so a row marked twice shows up as two entries and fails a comparison with a
  // single one.
  void MarkRowModified(Integer row) override { modifiedRows.push_back(row); }
  void CellEdited(Integer, Integer) override { log.push_back("edited"); }
  void CellsChanged(Integer, Integer) override { log.push_back("changed"); }
  void StoreCell(Integer col, Integer row, const AnsiString& value) override {
    log.push_back("store " + value);
    model.SetRawCell(col, row, value);
  }
  void CloseEditor() override { log.push_back("close"); }
  void ReopenEditor(Integer col, Integer row) override {
    log.push_back("reopen " + std::to_string(col) + "," + std::to_string(row));
    current = {col, row};
  }
  TCellCoord CurrentCell() override { return current; }

  bool showModified = true;
  std::function<void(Integer, Integer, WideString&, bool&)> onValidateWide;
  void CellValidateWideEvent(Integer col, Integer row, WideString& value, bool& valid) override {
    // The log holds byte strings, so wide text goes in as UTF-8. Expected entries have to be
    // converted in the same way.
    log.push_back("validate wide " + rtl::WideToUtf8(value));
    if (onValidateWide) onValidateWide(col, row, value, valid);
  }
  void StoreWideCell(Integer col, Integer row, const WideString& value) override {
    log.push_back("store wide " + rtl::WideToUtf8(value));
    model.SetWideCellText(col, row, value);
  }
  bool ShowModifiedEnabled() override { return showModified; }

  // An edit of the current cell: its start remembered, the editor open.
  void Edit(Integer col, Integer row) {
    current = {col, row};
    cycle.StartEditCell(col, row);
    cycle.SetPending(true);
    // Clearing comes last, so whatever opening the edit logged is gone and a test's log starts
    // with the validation itself.
    log.clear();
  }
};

// Corrects "teh" and marks values holding "bad".
struct SpellChecker : TCellCheck {
  // The whole value has to match: "teh" becomes "the", while "teh cat" passes through unchanged.
  AnsiString Correct(Integer, Integer, const AnsiString& value) override { return value == "teh" ? "the" : value; }
  AnsiString MarkError(Integer, Integer, const AnsiString& value) override {
    // The mark goes round the entire value, not just the word found: "a bad b" gives "<e>a bad
    // b</e>". A value that is already marked still contains "bad" and would be wrapped a second
    // time.
    return value.find("bad") != AnsiString::npos ? "<e>" + value + "</e>" : value;
  }
};

// Takes the first hidden entry again and again, because the list shrinks with each row shown; an
// index counting up would skip entries. The loop ends only if each UnHideRow call removes its
// entry from the list.
void ShowAllRows(TGridModel& m) {
  while (m.NumHiddenRows() > 0) m.UnHideRow(m.HiddenRow(0).Idx);
}

}  // namespace

TEST(GridUndoRecords, MarkersLevelsAndTheMaximum) {
  TUndoRedoRecords records;
  records.StartSequence();
  records.AddChange(1, 2, "a", "b");
  records.AddChange(1, 3, "c", "");
  records.StopSequence();
  // Start and stop markers are records of their own: two changes between two markers make four,
  // and Level counts the markers too.
  ASSERT_EQ(records.Count(), 4);
  EXPECT_EQ(records.Level(), 4);
  EXPECT_TRUE(records.Items(0).SequenceStart);
  EXPECT_FALSE(records.Items(0).SequenceStop);
  // A marker has no cell and carries -1 for both coordinates, so code that replays records must
  // test the sequence flags before using Col and Row.
  EXPECT_EQ(records.Items(0).Col, -1);
  EXPECT_EQ(records.Items(0).Row, -1);
  EXPECT_EQ(records.Items(1).Value, "b");
  EXPECT_EQ(records.Items(1).OrigValue, "a");
  EXPECT_EQ(records.Items(2).Row, 3);
  EXPECT_TRUE(records.Items(3).SequenceStop);

  // MaxLevel 3: a fourth change drops the oldest.
  TUndoRedoRecords capped;
  capped.MaxLevel = 3;
  for (int i = 0; i < 4; ++i) capped.AddChange(i, 0, "", std::to_string(i));
  ASSERT_EQ(capped.Count(), 3);
  // Values "0" to "3" were added under a maximum of 3. "0" was dropped, so index 0 now names the
  // second change added; indexes are not stable once the maximum is reached.
  EXPECT_EQ(capped.Items(0).Value, "1");
  EXPECT_EQ(capped.Level(), 3);
  // Markers drop nothing, even beyond the maximum.
  capped.StartSequence();
  capped.StopSequence();
  // Three changes plus two markers make five, above the MaxLevel of 3, and the oldest change is
  // still "1".
  EXPECT_EQ(capped.Count(), 5);
  EXPECT_EQ(capped.Items(0).Value, "1");

  // Without a maximum the records grow.
  TUndoRedoRecords open;
  for (int i = 0; i < 100; ++i) open.AddChange(0, i, "", "x");
  EXPECT_EQ(open.Count(), 100);

  // The base checker hands every value back.
  TCellCheck check;
  EXPECT_EQ(check.Correct(1, 1, "teh"), "teh");
  EXPECT_EQ(check.MarkError(1, 1, "bad"), "bad");
  // Every flag starts off, which is why the tests below switch on AutoCorrect or AutoMarkError
  // themselves before relying on a checker.
  EXPECT_FALSE(check.AutoCorrect || check.AutoMarkError || check.GotoCell || check.UseCorrect || check.UseMarkError);
}

TEST(GridEditValidation, ThePathsOfTheCycle) {
  struct Case {
    const char* name;
    const char* typed;
    // The handler: "" accepts, "refuse" refuses as is, any other text
    // refuses with that replacement, "fix:X" accepts with X.
    const char* handler;
    bool checker;
    // The expected return value of CellValidate. The pending flag afterwards is checked as its
    // opposite, since a refused edit stays open.
    bool answer;
    const char* cell;
    TValidationOutcome outcome;
    bool modified;
    // A single edit writes no sequence markers, so the count is 1 when the cell's text ends up
    // different and 0 otherwise.
    int records;
    std::vector<std::string> log;
  };
  // On acceptance the edited and changed notices come before the store, so a listener still finds
  // the old text in the model. On refusal the editor is closed first, the cell written next and
  // the editor reopened last, so that it opens on the text just stored. Enter advance is back on
  // before the store on both paths. The last case shows that outcome and modification are
  // separate: the handler's "10" differs from the typed "12", which makes it voReplaced, yet it
  // equals the start text, so nothing is marked or recorded.
  const Case cases[] = {
      {"unchanged", "10", "", false, true, "10", TValidationOutcome::voUnchanged, false, 0, {}},
      {"changed and valid",
       "12",
       "",
       false,
       true,
       "12",
       TValidationOutcome::voStored,
       true,
       1,
       {"advance off", "validate 12", "edited", "changed", "advance on", "store 12"}},
      {"refused as is",
       "12",
       "refuse",
       false,
       false,
       "10",
       TValidationOutcome::voRestored,
       false,
       0,
       {"advance off", "validate 12", "advance on", "close", "store 10", "reopen 1,1"}},
      {"refused with a replacement",
       "12",
       "0",
       false,
       false,
       "0",
       TValidationOutcome::voReplaced,
       true,
       1,
       {"advance off", "validate 12", "advance on", "close", "store 0", "reopen 1,1"}},
      {"handler correction kept",
       "12",
       "fix:13",
       false,
       true,
       "13",
       TValidationOutcome::voStored,
       true,
       1,
       {"advance off", "validate 12", "edited", "changed", "advance on", "store 13"}},
      {"checker correction",
       "teh",
       "",
       true,
       true,
       "the",
       TValidationOutcome::voStored,
       true,
       1,
       {"advance off", "validate the", "edited", "changed", "advance on", "store the"}},
      {"checker error mark",
       "bad",
       "",
       true,
       true,
       "<e>bad</e>",
       TValidationOutcome::voStored,
       true,
       1,
       {"advance off", "validate bad", "edited", "changed", "advance on", "store <e>bad</e>"}},
      {"refused back to the start text through the handler",
       "12",
       "10",
       false,
       false,
       "10",
       TValidationOutcome::voReplaced,
       false,
       0,
       {"advance off", "validate 12", "advance on", "close", "store 10", "reopen 1,1"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ValidationGrid g;
    SpellChecker spell;
    spell.AutoCorrect = spell.AutoMarkError = true;
    TUndoRedoRecords records;
    g.records = &records;
    if (k.checker) g.checker = &spell;
    // The start text is read from the cell when the edit starts, so the cell must be filled before
    // Edit.
    g.model.SetRawCell(1, 1, "10");
    // Copied into a std::string so that the comparisons in the handler compare text; on the const
    // char* they would compare addresses.
    const std::string handler = k.handler;
    g.onValidate = [&](Integer col, Integer row, AnsiString& value, bool& valid) {
      EXPECT_EQ(col, 1);
      EXPECT_EQ(row, 1);
      if (handler.empty()) return;
      // rfind with position 0 matches at the very start or not at all, a prefix test. "fix:13"
      // then yields "13" from index 4, and valid keeps the true it came in with.
      if (handler.rfind("fix:", 0) == 0) {
        value = handler.substr(4);
        return;
      }
      valid = false;
      // The cycle tells the two refusals apart by whether the value was altered: left at "12" the
      // start text is restored, set to "0" that text is stored instead.
      if (handler != "refuse") value = handler;
    };
    g.Edit(1, 1);
    EXPECT_EQ(g.cycle.CellValidate(k.typed), k.answer);
    EXPECT_EQ(g.log, k.log);
    EXPECT_EQ(g.model.GetRawCell(1, 1), k.cell);
    EXPECT_EQ(g.cycle.LastOutcome(), k.outcome);
    // Modified only when the cell ends up changed, its row marked with it.
    EXPECT_EQ(g.modified, k.modified);
    EXPECT_EQ(g.modifiedRows, k.modified ? std::vector<Integer>{1} : std::vector<Integer>{});
    // An assertion rather than an expectation, because Items(0) is read next. A failure leaves the
    // whole test, so the remaining cases do not run.
    ASSERT_EQ(records.Count(), k.records);
    if (k.records == 1) {
      EXPECT_EQ(records.Items(0).OrigValue, "10");
      // The record holds the text that reached the cell, not the typed one: "the" for a typed
      // "teh", "0" for a replaced "12".
      EXPECT_EQ(records.Items(0).Value, k.cell);
    }
    // Enter advance is back; a refusal leaves the editor pending on the
    // cell, whose text is the next start text.
    EXPECT_TRUE(g.advance);
    EXPECT_FALSE(g.cycle.Validating());
    EXPECT_EQ(g.cycle.Pending(), !k.answer);
    EXPECT_EQ(g.cycle.StartText(), k.cell);
    // When the cell received no new text, the end text remains what was typed: after a plain
    // refusal it is "12" while the cell shows "10". After a store or a replacement it follows the
    // cell.
    const bool typedKept =
        k.outcome == TValidationOutcome::voUnchanged || k.outcome == TValidationOutcome::voRestored;
    EXPECT_EQ(g.cycle.EndText(), typedKept ? k.typed : k.cell);
  }
}

TEST(GridEditValidation, NothingPendingReentryAndFixedColumns) {
  ValidationGrid g;
  g.model.SetRawCell(1, 1, "a");
  // Nothing pending: True, nothing asked.
  g.cycle.StartEditCell(1, 1);
  // "b" differs from the cell's "a", so the True answer comes from the missing pending flag and
  // not from unchanged text.
  EXPECT_TRUE(g.cycle.CellValidate("b"));
  EXPECT_TRUE(g.log.empty());
  EXPECT_EQ(g.cycle.LastOutcome(), TValidationOutcome::voNothing);

  // A handler that ends the edit again is answered True without a second
  // round.
  int rounds = 0;
  g.onValidate = [&](Integer, Integer, AnsiString&, bool& valid) {
    ++rounds;
    // Setting the flag again takes the inner call past the pending check. Its True answer must
    // then come from the guard against reentry.
    g.cycle.SetPending(true);
    EXPECT_TRUE(g.cycle.CellValidate("c"));
    // Refused after the inner call has answered True, so the outer result below shows that the
    // inner answer did not settle the edit.
    valid = false;
  };
  g.Edit(1, 1);
  EXPECT_FALSE(g.cycle.CellValidate("b"));
  EXPECT_EQ(rounds, 1);
  EXPECT_EQ(g.model.GetRawCell(1, 1), "a");

  // Without fixed columns the grid is modified but no row is marked.
  ValidationGrid h;
  h.fixedCols = 0;
  h.Edit(2, 3);
  EXPECT_TRUE(h.cycle.CellValidate("new"));
  EXPECT_TRUE(h.modified);
  EXPECT_TRUE(h.modifiedRows.empty());
}

TEST(GridEditValidation, AHandlerThatRaisesLeavesEnterAdvanceAsItWas) {
  ValidationGrid g;
  g.model.SetRawCell(1, 2, "old");
  g.onValidate = [](Integer, Integer, AnsiString&, bool&) { throw std::runtime_error("handler failed"); };
  g.Edit(1, 2);
  // Moved after the edit began at (1, 2). The (2, 4) expected below can then come only from
  // CurrentCell and not from the cell that was being edited.
  g.current = {2, 4};
  EXPECT_THROW(g.cycle.CellValidate("new"), std::runtime_error);
  EXPECT_TRUE(g.advance);
  EXPECT_FALSE(g.cycle.Validating());
  // The next edit starts from the current cell.
  EXPECT_EQ(g.cycle.EditCell().X, 2);
  EXPECT_EQ(g.cycle.EditCell().Y, 4);
  EXPECT_EQ(g.model.GetRawCell(1, 2), "old");
  // A checker that raises likewise.
  struct Raising : TCellCheck {
    AnsiString Correct(Integer, Integer, const AnsiString&) override { throw std::runtime_error("checker failed"); }
  } raising;
  raising.AutoCorrect = true;
  g.checker = &raising;
  // The handler throws the same exception type as the checker. Without clearing it, the test could
  // not tell which of them raised.
  g.onValidate = nullptr;
  g.Edit(1, 2);
  // Starting with advance off shows that the former value is put back; a cycle that simply
  // switched it on would fail here. The round after this one covers the opposite start.
  g.advance = false;
  EXPECT_THROW(g.cycle.CellValidate("new"), std::runtime_error);
  EXPECT_FALSE(g.advance);
  g.advance = true;
  g.Edit(1, 2);
  EXPECT_THROW(g.cycle.CellValidate("new"), std::runtime_error);
  EXPECT_TRUE(g.advance);
}

// Seeded random edits (accepted, refused, corrected) on a model with
// hidden rows give one record per stored change, each naming the real
// row; replayed backwards, as a program would undo them, they give the
// start grid back.
TEST(GridEditValidation, RecordsReplayBackToTheStartGrid) {
  // The output of mt19937 is fixed by the standard, so a seed shown in a failure trace repeats the
  // same draws.
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    ValidationGrid g(4, 30);
    // Each cell gets a distinct number, row times ten plus column: row 12, column 3 holds "123". A
    // change replayed into the wrong cell is therefore noticed.
    for (Integer r = 0; r < 30; ++r)
      for (Integer c = 0; c < 4; ++c) g.model.SetRawCell(c, r, std::to_string(r * 10 + c));
    // Taken before any row is hidden, so the first index is the real row as well as the displayed
    // one.
    std::vector<std::vector<std::string>> start;
    for (Integer r = 0; r < 30; ++r) {
      start.emplace_back();
      for (Integer c = 0; c < 4; ++c) start.back().push_back(g.model.GetRawCell(c, r));
    }
    TUndoRedoRecords records;
    g.records = &records;
    int stored = 0;
    // Captured by reference: the handler is installed once and reads the verdict chosen for the
    // current step.
    std::string verdict;
    g.onValidate = [&](Integer, Integer, AnsiString& value, bool& valid) {
      if (verdict == "refuse") valid = false;
      if (verdict == "replace") {
        valid = false;
        value = "R" + value;
      }
      if (verdict == "correct") value = "C" + value;
    };
    for (int step = 0; step < 200; ++step) {
      // Now and then a row is hidden or the hidden rows come back.
      const int action = static_cast<int>(rng() % 10);
      // The draw gives 1 to RowCount - 1, so row 0 is never hidden, and the limit of 5 keeps rows
      // left to edit.
      if (action == 0 && g.model.RowCount() > 5) g.model.HideRow(1 + static_cast<Integer>(rng() % (g.model.RowCount() - 1)));
      if (action == 1) ShowAllRows(g.model);
      const Integer col = static_cast<Integer>(rng() % 4);
      // A displayed row, drawn after the hiding or showing above so that it fits the current
      // RowCount.
      const Integer row = static_cast<Integer>(rng() % g.model.RowCount());
      const char* verdicts[] = {"accept", "refuse", "replace", "correct"};
      verdict = verdicts[rng() % 4];
      const std::string before = g.model.GetRawCell(col, row);
      // About one step in five types the cell's own text, which mixes edits without a change in
      // among the others.
      const std::string typed = rng() % 5 == 0 ? before : "v" + std::to_string(rng() % 1000);
      g.Edit(col, row);
      g.cycle.CellValidate(typed);
      // The cell decides what counts as stored, not the return value: a refusal with a replacement
      // answers False and still changes the cell. A replacement equal to the old text, such as "R"
      // + "v7" on a cell holding "Rv7", counts as no change.
      if (g.model.GetRawCell(col, row) != before) {
        ++stored;
        ASSERT_GT(records.Count(), 0);
        const TUndoRedoItem& last = records.Items(records.Count() - 1);
        // No row is hidden or shown between the edit and this check, so the displayed row still
        // maps to the same real row.
        EXPECT_EQ(last.Row, g.model.RealRowIndex(row));
        EXPECT_EQ(last.Col, col);
        EXPECT_EQ(last.OrigValue, before);
        EXPECT_EQ(last.Value, g.model.GetRawCell(col, row));
      }
    }
    // Every stored change has its record; replayed backwards they give the
    // start grid back exactly.
    Integer changes = 0;
    for (Integer i = 0; i < records.Count(); ++i)
      if (!records.Items(i).SequenceStart && !records.Items(i).SequenceStop) ++changes;
    // The checks inside the loop look at the latest record after a change. This total also catches
    // a record written for an edit that changed nothing.
    EXPECT_EQ(changes, stored);
    // Records name real rows while the cell accessors take displayed ones. The two agree only when
    // no row is hidden, so this must come before the replay.
    ShowAllRows(g.model);
    ASSERT_EQ(g.model.NumHiddenRows(), 0);
    // Newest first, because a cell may have been edited more than once: "1" to "v5" to "v9" goes
    // back through "v5" to "1". The index must be signed, or the test against 0 would never fail.
    for (Integer i = records.Count() - 1; i >= 0; --i) {
      const TUndoRedoItem& item = records.Items(i);
      // Before each step back the cell must hold the value its record left there, so a gap in the
      // chain shows up at the record concerned and not just in the final comparison.
      ASSERT_EQ(g.model.GetRawCell(item.Col, item.Row), item.Value);
      g.model.SetRawCell(item.Col, item.Row, item.OrigValue);
    }
    for (Integer r = 0; r < 30; ++r)
      for (Integer c = 0; c < 4; ++c) EXPECT_EQ(g.model.GetRawCell(c, r), start[r][c]) << c << "," << r;
  }
}

TEST(GridEditValidation, ThePathsOfTheWideCycle) {
  // Wide cells hold their text in the grid's wide encoding; the cycle
  // compares, hands out and stores wide strings.
  const WideString start = u"\u00e9t\u00e9 \U0001F600";
  // Shares no character with the start text, whose last character lies outside the basic plane and
  // takes a surrogate pair in UTF-16.
  const WideString typed = u"\u0416\u0416";
  struct Case {
    const char* name;
    WideString typed;
    // "" accepts, "refuse" refuses as is, "fix:X" accepts X, any other
    // text refuses with that replacement.
    std::string handler;
    // Switching this off suppresses the row mark but not the grid's modified flag, which is why
    // modified and rowMarked are separate columns.
    bool showModified;
    bool answer;
    WideString cell;
    TValidationOutcome outcome;
    bool modified;
    bool rowMarked;
    std::vector<std::string> log;
  };
  const std::string s8 = rtl::WideToUtf8(start), t8 = rtl::WideToUtf8(typed);
  // Unlike the other cycle, this one reports the edit before it asks the handler, so "edited" is
  // logged even when the text is refused, and there are no Enter advance entries. The refusal
  // order is the same: close, store, reopen.
  const Case cases[] = {
      {"unchanged", start, "", true, true, start, TValidationOutcome::voUnchanged, false, false, {}},
      {"changed and valid",
       typed,
       "",
       true,
       true,
       typed,
       TValidationOutcome::voStored,
       true,
       true,
       {"edited", "validate wide " + t8, "changed", "store wide " + t8}},
      {"rows not shown as modified",
       typed,
       "",
       false,
       true,
       typed,
       TValidationOutcome::voStored,
       true,
       false,
       {"edited", "validate wide " + t8, "changed", "store wide " + t8}},
      {"refused as is",
       typed,
       "refuse",
       true,
       false,
       start,
       TValidationOutcome::voRestored,
       false,
       false,
       {"edited", "validate wide " + t8, "close", "store wide " + s8, "reopen 1,1"}},
      {"refused with a replacement",
       typed,
       "0",
       true,
       false,
       u"0",
       TValidationOutcome::voReplaced,
       true,
       true,
       {"edited", "validate wide " + t8, "close", "store wide 0", "reopen 1,1"}},
      {"handler correction kept",
       typed,
       "fix:\xc3\xbc",
       true,
       true,
       u"\u00fc",
       TValidationOutcome::voStored,
       true,
       true,
       {"edited", "validate wide " + t8, "changed", "store wide \xc3\xbc"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ValidationGrid g;
    TUndoRedoRecords records;
    g.records = &records;
    g.showModified = k.showModified;
    g.model.SetWideCellText(1, 1, start);
    g.onValidateWide = [&](Integer col, Integer row, WideString& value, bool& valid) {
      EXPECT_EQ(col, 1);
      EXPECT_EQ(row, 1);
      if (k.handler.empty()) return;
      if (k.handler.rfind("fix:", 0) == 0) {
        // The prefix is four ASCII bytes, so cutting at byte 4 cannot split a UTF-8 sequence; the
        // two bytes after it become the single character u00fc.
        value = rtl::Utf8ToWide(k.handler.substr(4));
        return;
      }
      valid = false;
      if (k.handler != "refuse") value = rtl::Utf8ToWide(k.handler);
    };
    g.Edit(1, 1);
    EXPECT_EQ(g.cycle.WideStartText(), start);
    EXPECT_EQ(g.cycle.CellValidateWide(k.typed), k.answer);
    EXPECT_EQ(g.log, k.log);
    EXPECT_EQ(g.model.GetCellWideText(1, 1), k.cell);
    EXPECT_EQ(g.cycle.LastOutcome(), k.outcome);
    EXPECT_EQ(g.modified, k.modified);
    EXPECT_EQ(g.modifiedRows, k.rowMarked ? std::vector<Integer>{1} : std::vector<Integer>{});
    // No change records and Enter advance untouched; a refusal leaves the
    // editor pending on a cell whose text is the next start.
    EXPECT_EQ(records.Count(), 0);
    EXPECT_TRUE(g.advance);
    EXPECT_FALSE(g.cycle.Validating());
    EXPECT_EQ(g.cycle.Pending(), !k.answer);
    EXPECT_EQ(g.cycle.WideStartText(), k.cell);
  }
}

TEST(GridEditValidation, TheWideCycleBlocksReentryAndSurvivesARaisingHandler) {
  ValidationGrid g;
  g.model.SetWideCellText(1, 2, u"a");
  // Nothing pending: True, nothing asked.
  g.cycle.StartEditCell(1, 2);
  EXPECT_TRUE(g.cycle.CellValidateWide(u"b"));
  EXPECT_TRUE(g.log.empty());
  int rounds = 0;
  g.onValidateWide = [&](Integer, Integer, WideString&, bool& valid) {
    ++rounds;
    // As in the narrow test, the flag is set so that the inner call is stopped by the reentry
    // guard and not by a missing edit.
    g.cycle.SetPending(true);
    EXPECT_TRUE(g.cycle.CellValidateWide(u"c"));
    valid = false;
  };
  g.Edit(1, 2);
  EXPECT_FALSE(g.cycle.CellValidateWide(u"b"));
  EXPECT_EQ(rounds, 1);
  EXPECT_EQ(g.model.GetCellWideText(1, 2), u"a");

  // A raising handler: the cell keeps its text, the cycle can run again.
  g.onValidateWide = [](Integer, Integer, WideString&, bool&) { throw std::runtime_error("handler"); };
  g.Edit(1, 2);
  EXPECT_THROW(g.cycle.CellValidateWide(u"x"), std::runtime_error);
  EXPECT_FALSE(g.cycle.Validating());
  EXPECT_EQ(g.model.GetCellWideText(1, 2), u"a");
  g.onValidateWide = nullptr;
  g.Edit(1, 2);
  EXPECT_TRUE(g.cycle.CellValidateWide(u"y"));
  // The True answer alone would not prove recovery: a cycle still marked as validating also
  // answers True but stores nothing. The stored text settles it.
  EXPECT_EQ(g.model.GetCellWideText(1, 2), u"y");
}
