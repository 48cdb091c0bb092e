// Searching, the top line, the wheel, the scroll hint and soft word wrap,
// with the cell size measured on a stand-in canvas (8 by 14 pixels).
#include <gtest/gtest.h>

#include <QWheelEvent>

#include "../MemoCorpus.h"
#include "MemoTestSupport.h"
#include "memo/LumMemoSettings.h"
#include "memo/text/MemoChars.h"

using namespace memotest;
using Lines = std::vector<std::string>;

namespace {

// The base builds the form and memo first and the canvas member comes next, so the canvas can be
// handed over only in the constructor's body. Hiding the gutter leaves its width to the text, and
// the fixed cell size makes row and column counts independent of installed fonts.
struct FindWrapMemo : MemoOnForm {
  explicit FindWrapMemo(int width = 300, int height = 200) : MemoOnForm(width, height), canvas(0, 0, {}) {
    memo->SetMeasuringCanvas(&canvas);
    memo->Gutter()->SetVisible(false);
  }
  vcl::TFakeMetricsCanvas canvas;
};

std::vector<std::string> Numbered(int count) {
  std::vector<std::string> v;
  for (int i = 0; i < count; ++i) v.push_back("line " + std::to_string(i));
  return v;
}

}  // namespace

TEST(MemoFind, CasesOfFindText) {
  using vcl::frDown;
  using vcl::frMatchCase;
  using vcl::frWholeWord;
  // One search: where the caret and selection start, what is looked for, and where the hit must
  // lie. The last field only adds a note to the trace.
  struct Case {
    const char* name;
    Lines text;
    TMemoPos caret, selStart, selEnd;  // a selection from selStart to selEnd
    const char* find;
    vcl::TFindOptions options;
    // Counted from the start of the text, with two for each line break: "two" on the line after
    // "one" is at 3 + 2 = 5.
    Integer result;  // -1: not found
    TMemoPos hitStart, hitEnd;
    bool changed;  // the whole-word rule tries every occurrence
  };
  // Forward searches begin at the selection's end and backward ones before its start. In "abc abc"
  // with the first word selected the hit is therefore at 4. Backward matches may overlap: "aa" in
  // "aaaa" is found at 2, the last place it fits. A whole word needs more than a non-letter beside
  // it, as the comma case shows, and a hit inside a longer word does not end the search: "ist is"
  // goes on from 0 to 4.
  const Case cases[] = {
      {"forward past the selected first one", {"abc abc"}, {0, 0}, {0, 0}, {3, 0}, "abc", {frDown}, 4, {4, 0}, {7, 0}, false},
      {"backward before the selection", {"xy xy xy"}, {6, 0}, {6, 0}, {8, 0}, "xy", {}, 3, {3, 0}, {5, 0}, false},
      {"backward from beyond the line end", {"word  "}, {9, 0}, {9, 0}, {9, 0}, "word", {}, 0, {0, 0}, {4, 0}, false},
      {"backward overlapping: the last start", {"aaaa"}, {4, 0}, {4, 0}, {4, 0}, "aa", {}, 2, {2, 0}, {4, 0}, false},
      {"forward onto a later line", {"one", "two", "three two"}, {0, 0}, {0, 0}, {0, 0}, "two", {frDown}, 5, {0, 1}, {3, 1}, false},
      {"selection at the line end: next line", {"two", "two"}, {0, 0}, {0, 0}, {3, 0}, "two", {frDown}, 5, {0, 1}, {3, 1}, false},
      {"case ignored", {"Hello"}, {0, 0}, {0, 0}, {0, 0}, "hELLO", {frDown}, 0, {0, 0}, {5, 0}, false},
      {"case matched", {"Hello"}, {0, 0}, {0, 0}, {0, 0}, "hello", {frDown, frMatchCase}, -1, {}, {}, false},
      {"whole word inside a longer word", {"ist"}, {0, 0}, {0, 0}, {0, 0}, "is", {frDown, frWholeWord}, -1, {}, {}, false},
      {"whole word between blanks", {"a is b"}, {0, 0}, {0, 0}, {0, 0}, "is", {frDown, frWholeWord}, 2, {2, 0}, {4, 0}, false},
      {"a comma makes no whole word", {"a is, b"}, {0, 0}, {0, 0}, {0, 0}, "is", {frDown, frWholeWord}, -1, {}, {}, false},
      {"whole word after a part-word hit", {"ist is"}, {0, 0}, {0, 0}, {0, 0}, "is", {frDown, frWholeWord}, 4, {4, 0}, {6, 0}, true},
      {"whole word backward past a part-word hit", {"is ist"}, {6, 0}, {6, 0}, {6, 0}, "is", {frWholeWord}, 0, {0, 0}, {2, 0}, true},
      {"nothing found", {"abc", "def"}, {1, 1}, {1, 1}, {1, 1}, "zz", {frDown}, -1, {}, {}, false},
      {"empty text", {"abc"}, {1, 0}, {1, 0}, {1, 0}, "", {frDown}, -1, {1, 0}, {1, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.changed ? " (changed rule)" : ""));
    FindWrapMemo f;
    // One case puts the caret at column 9 of a six-character line. Searching must not alter the
    // text, which is compared again afterwards.
    f.memo->SetAutoExpand(false);
    SetText(f.memo, c.text);
    f.memo->PlaceCaret(c.caret.X, c.caret.Y);
    f.memo->SetSelection(c.selStart, c.selEnd);
    Integer r = f.memo->FindText(c.find, c.options);
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(LinesOf(f.memo), c.text);
    // A hit becomes the selection with the caret at its start, not its end, and the returned
    // offset equals the selection's start. An empty search string takes neither branch: only its
    // result and the unchanged text are checked.
    if (c.result >= 0) {
      EXPECT_EQ(f.memo->SelStart(), c.hitStart);
      EXPECT_EQ(f.memo->SelEnd(), c.hitEnd);
      EXPECT_EQ((TMemoPos{f.memo->CaretX(), f.memo->CaretY()}), c.hitStart);
      EXPECT_EQ(f.memo->GetSelStart(), r);
    } else if (*c.find) {
      // A failed search removes the selection; the caret stays.
      EXPECT_EQ(f.memo->SelStart(), (TMemoPos{0, 0}));
      EXPECT_EQ(f.memo->SelEnd(), (TMemoPos{0, 0}));
      EXPECT_EQ((TMemoPos{f.memo->CaretX(), f.memo->CaretY()}), c.caret);
    }
  }
}

TEST(MemoFind, RepeatedSearchesWalkTheText) {
  FindWrapMemo f;
  SetText(f.memo, {"one two", "two two", "", "end two"});
  std::vector<Integer> forward, backward;
  for (Integer r; (r = f.memo->FindText("two", {vcl::frDown})) >= 0;) forward.push_back(r);
  EXPECT_EQ(forward, (std::vector<Integer>{4, 9, 13, 24}));
  // Backward hits are wanted from the very end, so the caret goes behind the last character and no
  // selection may be left to start from.
  f.memo->PlaceCaret(7, 3);
  f.memo->ClearSelection();
  for (Integer r; (r = f.memo->FindText("two", {})) >= 0;) backward.push_back(r);
  EXPECT_EQ(backward, (std::vector<Integer>{24, 13, 9, 4}));
}

TEST(MemoTopLine, CasesOfSetTopLine) {
  // Twenty rows of 14 pixels, with 4 pixels over that do not make another row. The expected top
  // lines depend on this count.
  FindWrapMemo f(300, 20 * 14 + 4);
  const Integer rows = f.memo->GetVisibleExtent(1);
  ASSERT_EQ(rows, 20);
  struct Case {
    const char* name;
    int lines;
    Integer caretLine, line;
    Integer top;          // TopLine afterwards
    Integer caretAfter;   // the caret's line afterwards
    bool fires;           // OnTopLeftChanged
    bool changed;         // a short text keeps the caret
  };
  const Case cases[] = {
      {"a line with a full view below it", 60, 0, 10, 10, 0, true, false},
      {"near the end: the last line in the middle", 30, 0, 25, 20, 0, true, false},
      {"the current top line", 60, 0, 0, 0, 0, false, false},
      {"negative: nothing scrolls", 60, 0, -3, 0, 0, true, false},
      {"short text: the caret stays", 10, 7, 5, 0, 7, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.changed ? " (changed rule)" : ""));
    SetText(f.memo, Numbered(c.lines));
    f.memo->SetCaretLine(c.caretLine);
    int fired = 0;
    // Attached only now, so scrolling caused by loading and by placing the caret is not counted.
    // It is taken off again because it refers to a counter that lives for one pass.
    f.memo->OnTopLeftChanged = [&](TObject*) { ++fired; };
    f.memo->SetTopLine(c.line);
    f.memo->OnTopLeftChanged = nullptr;
    EXPECT_EQ(f.memo->TopLine(), c.top);
    EXPECT_EQ(f.memo->CaretY(), c.caretAfter);
    EXPECT_EQ(fired > 0, c.fires);
    // The scroll bar is compared only where the text has scrolled.
    if (c.top > 0) {
      EXPECT_EQ(f.memo->VertScrollBar()->Position(), c.top);
    }
  }
}

TEST(MemoTopLine, TheErrorJumpKeepsTheCaretOnItsLine) {
  FindWrapMemo f(300, 20 * 14 + 4);
  const Integer rows = f.memo->GetVisibleExtent(1);
  // Against a view of twenty rows, 8 and 19 lines are short, 20 fills it exactly, and 35 and 200
  // have to scroll.
  for (int count : {8, 19, 20, 35, 200}) {
    SetText(f.memo, Numbered(count));
    for (Integer line : {0, count / 2, count - 1}) {
      SCOPED_TRACE(std::to_string(count) + " lines, error on " + std::to_string(line));
      f.memo->SetCaretLine(line);
      f.memo->SetTopLine(std::max(line - rows / 2, 0));
      EXPECT_EQ(f.memo->CaretY(), line);
      EXPECT_GE(line, f.memo->TopLine());
      EXPECT_LT(line, f.memo->TopLine() + std::max(rows, 1));
    }
  }
}

TEST(MemoTopLine, WheelNotchesAndTheScrollHint) {
  FindWrapMemo f(300, 20 * 14 + 4);
  SetText(f.memo, Numbered(40));
  QWidget* w = f.memo->Widget();
  // A notch is 120 units, and a negative one scrolls towards the end of the text. The queue is
  // then emptied so that posted work is done before the top line is read; each notch moves four
  // lines.
  auto notch = [&](int delta) {
    QPoint at(50, 50);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(w, &e);
    vcl::Application->ProcessMessages();
  };
  notch(-120);
  EXPECT_EQ(f.memo->TopLine(), 4);
  notch(-120);
  EXPECT_EQ(f.memo->TopLine(), 8);
  notch(120);
  EXPECT_EQ(f.memo->TopLine(), 4);
  notch(120);
  EXPECT_EQ(f.memo->TopLine(), 0);
  int downs = 0;
  f.memo->OnMouseWheelDown = [&](TObject*, TShiftState, vcl::TPoint, bool&) { ++downs; };
  notch(-120);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(f.memo->TopLine(), 4);  // the memo scrolls whatever the handler did

  // Dragging the thumb to the 12th row shows its number.
  f.memo->SetScrollHint(true);
  // The hint window is found by its type among the components the memo owns, once the setting is
  // on.
  vcl::THintWindow* hint = nullptr;
  for (Integer i = 0; i < f.memo->ComponentCount(); ++i)
    if (auto* h = dynamic_cast<vcl::THintWindow*>(f.memo->Components(i))) hint = h;
  ASSERT_NE(hint, nullptr);
  Integer pos = 11;
  // Calls the bar's handler directly, as a drag would. Positions count from 0 and rows from 1, so
  // 11 shows as row 12, and the custom handler below gets 15 for position 14.
  f.memo->VertScrollBar()->OnScroll(f.memo->VertScrollBar(), vcl::scTrack, pos);
  EXPECT_EQ(hint->Caption(), "Row : 12");
  f.memo->OnScrollHint = [](TObject*, Integer row, AnsiString& text) { text = "at " + std::to_string(row); };
  pos = 14;
  f.memo->VertScrollBar()->OnScroll(f.memo->VertScrollBar(), vcl::scTrack, pos);
  EXPECT_EQ(hint->Caption(), "at 15");
  // Letting go of the thumb must hide the hint again.
  f.memo->VertScrollBar()->OnScroll(f.memo->VertScrollBar(), vcl::scEndScroll, pos);
  EXPECT_FALSE(hint->Visible());
}

TEST(MemoWrap, ThreeWordsAtMarginTen) {
  FindWrapMemo f;
  SetText(f.memo, {"abcd efgh ijkl", "short"});
  f.memo->SetRightMargin(10);
  // The first row ends after the blank behind "abcd" and keeps that blank, so joining the rows
  // gives back the exact line. The remaining nine characters fit in ten.
  f.memo->SetWordWrap(wwRightMargin);
  EXPECT_EQ(LinesOf(f.memo), (Lines{"abcd ", "efgh ijkl", "short"}));
  ASSERT_NE(f.memo->TextStore()->GetLineProp(1), nullptr);
  // Row 1 is marked as continuing row 0. This mark is what lets the saved text leave out the break
  // that wrapping added.
  EXPECT_TRUE(f.memo->TextStore()->GetLineProp(1)->Continuation);
  EXPECT_EQ(f.memo->WrapIndexList()->Count(), 1);
  EXPECT_EQ(TextOf(f.memo), "abcd efgh ijkl\r\nshort\r\n");
  // A selection counts no break where a line only continues the one above.
  struct {
    // Positions refer to wrapped rows: from column 2 of row 0 to column 4 of row 1 reads "cd " and
    // "efgh" with nothing between. The last selection is made backward.
    TMemoPos from, to;
    const char* text;
  } const selections[] = {
      {{2, 0}, {4, 1}, "cd efgh"},
      {{0, 0}, {3, 2}, "abcd efgh ijkl\r\nsho"},
      {{5, 1}, {2, 2}, "ijkl\r\nsh"},
      {{3, 2}, {1, 0}, "bcd efgh ijkl\r\nsho"},
  };
  for (const auto& c : selections) {
    f.memo->SetSelection(c.from, c.to);
    EXPECT_EQ(f.memo->GetSelText(), c.text);
    // A real break counts as two characters and a wrapped one as none, so the length matches the
    // text returned.
    EXPECT_EQ(f.memo->GetSelLength(), static_cast<Integer>(std::string(c.text).size())) << c.text;
  }
  f.memo->SetWordWrap(wwNone);
  EXPECT_EQ(LinesOf(f.memo), (Lines{"abcd efgh ijkl", "short"}));
  f.memo->TextStore()->Check();

  // A word longer than the width is cut at the width.
  SetText(f.memo, {"abcdefghijklmnopqrstuvwxy z"});
  // The margin is still 10. The 25 letters have no blank to break at, so they are cut after 10 and
  // 20, and the last five share a row with the z.
  f.memo->SetWordWrap(wwRightMargin);
  EXPECT_EQ(LinesOf(f.memo), (Lines{"abcdefghij", "klmnopqrst", "uvwxy z"}));
  EXPECT_EQ(TextOf(f.memo), "abcdefghijklmnopqrstuvwxy z\r\n");
}

TEST(MemoWrapCorpus, EveryManualPageWrapsAndUnwrapsToItsLines) {
  const auto files = ManualFiles();
  // Without any pages the loops below would pass having checked nothing.
  ASSERT_FALSE(files.empty()) << ManualMissing();
  FindWrapMemo f(457, 300);
  TLumCustomMemo* m = f.memo;
  // The bars are off before the columns are measured, so a bar appearing later cannot narrow the
  // client area.
  m->SetScrollBars(vcl::ssNone);
  const Integer clientColumns = m->GetVisibleExtent(0) - 1;
  struct Wrap {
    TWordWrapStyle style;
    Integer width;
  };
  // For the client-width style the number is only the bound used in the check, since the memo
  // takes its width from the window.
  const Wrap wraps[] = {{wwRightMargin, 12}, {wwRightMargin, 37}, {wwRightMargin, 80}, {wwClientWidth, clientColumns}};
  size_t pages = 0, continuations = 0;
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    // Unwrapped before loading, so the lines and text kept below are the page's own and not those
    // of the last wrap.
    m->SetWordWrap(wwNone);
    m->TextStore()->LoadFromString(Slurp(path));
    const Lines original = LinesOf(m);
    const std::string saved = TextOf(m);
    for (const Wrap& w : wraps) {
      SCOPED_TRACE(w.width);
      m->SetRightMargin(w.width);
      m->SetWordWrap(w.style);
      // Gathered into one result, so a bad page gives one failure and not one per row.
      bool shortEnough = true;
      for (Integer i = 0; i < m->TextStore()->Count(); ++i)
        shortEnough = shortEnough && m->TextStore()->LineLength(i) <= w.width;
      EXPECT_TRUE(shortEnough);
      continuations += static_cast<size_t>(m->WrapIndexList()->Count());
      ASSERT_EQ(TextOf(m), saved);
      m->SetWordWrap(wwNone);
      ASSERT_EQ(LinesOf(m), original);
    }
    // From one wrap style straight to the other.
    m->SetWordWrap(wwClientWidth);
    // Changing style while wrapped must first undo the old breaks; any left over would show up in
    // the saved text.
    m->SetWordWrap(wwRightMargin);
    ASSERT_EQ(TextOf(m), saved);
    m->TextStore()->Check();
    ++pages;
  }
  EXPECT_EQ(pages, files.size());
  // At least one line must really have been wrapped, or the round trips would prove nothing.
  EXPECT_GT(continuations, 0u);
}

TEST(MemoWrap, TheCaretKeepsItsCharacterAcrossAResize) {
  FindWrapMemo f(400, 200);
  TLumCustomMemo* m = f.memo;
  std::string para;
  for (int i = 0; i < 40; ++i) para += "word" + std::to_string(i) + " ";
  SetText(m, {para, "tail"});
  m->SetWordWrap(wwClientWidth);
  // Makes sure the paragraph is wrapped, since otherwise resizing would move nothing.
  ASSERT_GT(m->TextStore()->Count(), 3);
  const std::string saved = TextOf(m);
  // The caret on the "3" of "word23".
  Integer offset = static_cast<Integer>(para.find("word23") + 5);
  // The paragraph is the first line, so an index into it is also a text offset. "word23" begins
  // with four letters and a 2, which puts the 3 at +5.
  TMemoPos p = m->OffsetToPos(offset);
  m->PlaceCaret(p.X, p.Y);
  // Narrower and wider in turn, ending at the starting width, so rows are both split and joined.
  for (int width : {250, 520, 180, 400}) {
    SCOPED_TRACE(width);
    m->SetWidth(width);
    vcl::Application->ProcessMessages();
    // Wrapped breaks add nothing to the offset, so it must stay the same while the caret's row and
    // column change with the width. The messages are processed first so that the resize has taken
    // effect.
    EXPECT_EQ(m->PosToOffset(m->CaretX(), m->CaretY()), offset);
    EXPECT_EQ(CharCopy(m->TextStore()->Line(m->CaretY()), m->CaretX(), 1), "3");
    EXPECT_EQ(TextOf(m), saved);
  }
}
