// The system caret, the scroll bar control, and the fixed-pitch face the
// text metrics tell apart.
#include <gtest/gtest.h>

#include <QAbstractSlider>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "rtl/Clock.h"
#include "vcl/Caret.h"
#include "vcl/ScrollBars.h"
#include "vcl/TestCanvases.h"
#include "vcl/WinApi.h"

namespace vcltest {
namespace {

// Exercises the system caret, the scroll bar control and a window's own scroll bar on real Qt
// widgets, and then the pitch flag of the text metrics. The caret calls share one global state,
// read back through GetCaretState, so a caret test ends with its caret destroyed, either directly
// or along with its window. Where blinking matters, a manual clock is put in place before the
// caret is made. The scroll bar tests go in from both sides, by setters and user scroll codes and
// by actions on the Qt slider beneath, and compare positions, codes and pictures.
TEST(Caret, CreatedHiddenShownNestedAndDestroyed) {
  TForm* form = MakeForm();
  auto* rec = new Recorder(form);
  rec->SetParent(form);
  rec->SetBounds(0, 0, 50, 40);
  HWND h = rec->Handle();
  EXPECT_FALSE(CreateCaret(0, 2, 10));
  ASSERT_TRUE(CreateCaret(h, 2, 10));
  TCaretState s = GetCaretState();
  EXPECT_EQ(s.Owner, h);
  EXPECT_FALSE(s.Visible);  // a new caret waits for ShowCaret
  EXPECT_TRUE(ShowCaret(h));
  EXPECT_TRUE(GetCaretState().Visible);
  EXPECT_TRUE(SetCaretPos(7, 3));
  TPoint p;
  EXPECT_TRUE(GetCaretPos(p));
  EXPECT_EQ(p, (TPoint{7, 3}));
  // The caret's size from CreateCaret is added to its position: 7 + 2 = 9 and 3 + 10 = 13.
  EXPECT_EQ(GetCaretState().Bounds, Rect(7, 3, 9, 13));
  HideCaret(h);
  HideCaret(h);
  // Two hides need two shows. This one leaves one hide outstanding, so the caret stays invisible
  // until the next.
  ShowCaret(h);
  EXPECT_FALSE(GetCaretState().Visible);  // hiding nests
  ShowCaret(h);
  EXPECT_TRUE(GetCaretState().Visible);
  EXPECT_FALSE(ShowCaret(h + 1000));  // not the owner
  EXPECT_TRUE(DestroyCaret());
  EXPECT_EQ(GetCaretState().Owner, 0u);
  EXPECT_FALSE(DestroyCaret());
  // A caret whose window goes away goes with it.
  CreateCaret(h, 2, 10);
  Free(form);
  EXPECT_EQ(GetCaretState().Owner, 0u);
}

TEST(Caret, BlinksOnTheClockService) {
  auto clock = std::make_shared<rtl::ManualClock>(1000);
  rtl::ScopedClock scoped(clock);
  TForm* form = MakeForm();
  auto* rec = new Recorder(form);
  rec->SetParent(form);
  rec->SetBounds(0, 0, 50, 40);
  SetCaretBlinkTime(400);
  CreateCaret(rec->Handle(), 2, 10);
  ShowCaret(rec->Handle());
  EXPECT_TRUE(GetCaretState().BlinkOn);
  // 399 is one short of the blink time of 400, so the caret is still on; the single step after it
  // turns it off.
  clock->Advance(399);
  EXPECT_TRUE(GetCaretState().BlinkOn);
  clock->Advance(1);
  EXPECT_FALSE(GetCaretState().BlinkOn);
  clock->Advance(400);
  EXPECT_TRUE(GetCaretState().BlinkOn);
  // The third full interval puts the caret in its off half again. Without that, the check after
  // the move would pass even if SetCaretPos did not restart the blink.
  clock->Advance(400);
  SetCaretPos(1, 1);  // a move shows it at once
  EXPECT_TRUE(GetCaretState().BlinkOn);
  // The blink time belongs to no single caret, so the test's 400 is replaced before later tests
  // run.
  SetCaretBlinkTime(530);
  DestroyCaret();
  Free(form);
}

TEST(Caret, DrawnOnTheScreenCopyOnly) {
  // A stopped clock keeps the caret in the showing half of its blink.
  auto clock = std::make_shared<rtl::ManualClock>(1000);
  rtl::ScopedClock scoped(clock);
  TForm* form = MakeForm();
  auto* rec = new Recorder(form);
  rec->fill = clWhite;
  rec->SetParent(form);
  rec->SetBounds(0, 0, 50, 40);
  form->Show();
  Pump();
  CreateCaret(rec->Handle(), 2, 10);
  SetCaretPos(10, 5);
  ShowCaret(rec->Handle());
  // Inverted white: black on the screen, nothing in the buffer.
  EXPECT_EQ(ScreenPixel(rec->Widget(), 10, 5), clBlack);
  // A caret of 2 by 10 at (10, 5) covers columns 10 to 11 and rows 5 to 14. This is its last
  // pixel, and (12, 5) is the first one beside it.
  EXPECT_EQ(ScreenPixel(rec->Widget(), 11, 14), clBlack);
  EXPECT_EQ(ScreenPixel(rec->Widget(), 12, 5), clWhite);
  EXPECT_EQ(rec->Canvas()->Pixels(10, 5), clWhite);
  HideCaret(rec->Handle());
  EXPECT_EQ(ScreenPixel(rec->Widget(), 10, 5), clWhite);
  DestroyCaret();
  Free(form);
}

TEST(ScrollBar, RangePositionAndChange) {
  TForm* form = MakeForm();
  auto* bar = new TScrollBar(form);
  bar->SetParent(form);
  int changes = 0;
  bar->OnChange = [&](TObject*) { ++changes; };
  // Position and range change in one call, and OnChange fires once for it.
  bar->SetParams(5, 0, 50);
  EXPECT_EQ(bar->Position(), 5);
  EXPECT_EQ(changes, 1);
  bar->SetPosition(80);
  EXPECT_EQ(bar->Position(), 50);  // clamped to Max
  // The bar already stands at 50 after the clamp, so nothing changes. The count of 2 is one for
  // SetParams and one for the clamped 80.
  bar->SetPosition(50);
  EXPECT_EQ(changes, 2);
  bar->SetMax(-3);  // below Min: taken as Min
  EXPECT_EQ(bar->Max(), 0);
  // With both ends of the range at 0, the old position of 50 no longer fits and is pulled down
  // with Max.
  EXPECT_EQ(bar->Position(), 0);
  bar->SetKind(sbVertical);
  EXPECT_EQ(bar->Width(), GetSystemMetrics(SM_CYHSCROLL));
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
  // An index that is not known gives 0.
  EXPECT_EQ(GetSystemMetrics(999), 0);
  Free(form);
}

TEST(ScrollBar, UserScrollCodesAndTheHandlersVarPosition) {
  TForm* form = MakeForm();
  auto* bar = new TScrollBar(form);
  bar->SetParent(form);
  bar->SetParams(10, 0, 100);
  bar->SetSmallChange(2);
  bar->SetLargeChange(20);
  std::vector<std::pair<TScrollCode, Integer>> seen;
  bar->OnScroll = [&](TObject*, TScrollCode code, Integer& pos) {
    // The position is recorded before the handler overwrites it, so the list holds what the bar
    // proposed, not where it ended.
    seen.push_back({code, pos});
    if (code == scPageDown) pos = 77;  // the handler decides
  };
  bar->UserScroll(scLineDown);
  EXPECT_EQ(bar->Position(), 12);
  // 12 - 20 gives -8, which the handler sees unclamped; the bar brings it to 0 only afterwards.
  bar->UserScroll(scPageUp);
  EXPECT_EQ(bar->Position(), 0);
  // The bar proposes 0 + 20 = 20, but the handler writes 77 through its reference and the bar
  // takes that.
  bar->UserScroll(scPageDown);
  EXPECT_EQ(bar->Position(), 77);
  bar->UserScroll(scTrack, 40);
  EXPECT_EQ(bar->Position(), 40);
  bar->UserScroll(scBottom);
  EXPECT_EQ(bar->Position(), 100);
  EXPECT_EQ(seen, (std::vector<std::pair<TScrollCode, Integer>>{
                      {scLineDown, 12}, {scPageUp, -8}, {scPageDown, 20}, {scTrack, 40}, {scBottom, 100}}));
  Free(form);
}

TEST(ScrollBar, QtSliderActionsArriveAsScrollCodes) {
  TForm* form = MakeForm();
  auto* bar = new TScrollBar(form);
  bar->SetParent(form);
  bar->SetKind(sbVertical);
  bar->SetParams(0, 0, 99);
  bar->SetPageSize(10);
  std::vector<TScrollCode> codes;
  bar->OnScroll = [&](TObject*, TScrollCode code, Integer&) { codes.push_back(code); };
  auto* q = static_cast<QScrollBar*>(bar->Widget());
  EXPECT_EQ(q->maximum(), 90);  // the thumb's last place: Max - PageSize + 1
  EXPECT_EQ(q->pageStep(), 10);
  // One slider action arrives as two codes, the movement and then scEndScroll.
  q->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(bar->Position(), 1);
  EXPECT_EQ(q->value(), 1);
  // The two sides count differently at the end: the control reports its Max of 99, while the Qt
  // slider stops at 90 because the page of 10 covers the rest.
  q->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(bar->Position(), 99);
  EXPECT_EQ(q->value(), 90);
  EXPECT_EQ(codes, (std::vector<TScrollCode>{scLineDown, scEndScroll, scBottom, scEndScroll}));
  Free(form);
}

// A window's own bar at rest shows what the style draws of a Qt bar with
// the same numbers in the same window, after every change of them, and
// again when the window is painted once more with nothing changed.
TEST(ScrollBar, AWindowsOwnBarShowsWhatTheStyleDrawsAfterEachChange) {
  TForm* form = MakeForm(300, 320);
  auto* c = new Recorder(form);
  c->SetParent(form);
  c->SetBounds(0, 0, 200, 300);
  form->Show();
  QTest::qWait(0);
  struct Step {
    const char* Name;
    Integer Max, Page, Pos;
    bool Disabled;
    Integer Height;
  };
  // Each row is applied to the same window on top of the row before. With Max 999 and a page of
  // 300 the last position is 999 - 300 + 1 = 700, which is why 700 is the bottom there but not
  // with Max 9999.
  const std::vector<Step> steps = {
      {"at the top", 999, 300, 0, false, 300},
      {"in the middle", 999, 300, 400, false, 300},
      {"nothing changed", 999, 300, 400, false, 300},
      {"at the bottom", 999, 300, 700, false, 300},
      {"a longer page", 9999, 300, 700, false, 300},
      {"arrows disabled", 9999, 300, 700, true, 300},
      {"a shorter window", 9999, 200, 700, false, 200},
  };
  QImage before;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.Name);
    c->SetHeight(step.Height);
    EnableScrollBar(c->Handle(), SB_VERT, step.Disabled ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH);
    SCROLLINFO info{};
    // All three flags are needed for range, page and position to be taken from the one call.
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = step.Max;
    info.nPage = static_cast<Cardinal>(step.Page);
    info.nPos = step.Pos;
    SetScrollInfo(c->Handle(), SB_VERT, &info, true);
    QTest::qWait(0);
    auto* bar = c->Widget()->findChild<QScrollBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    // The reference bar copies its numbers from the bar under test, so the comparison is about
    // drawing, not about how SetScrollInfo converts its values. It sits at x 220, clear of the
    // control's 200 pixels, and goes at the end of each step.
    QScrollBar same(Qt::Vertical, form->Widget());
    same.setGeometry(220, 0, bar->width(), bar->height());
    same.setRange(bar->minimum(), bar->maximum());
    same.setPageStep(bar->pageStep());
    same.setValue(bar->value());
    same.setEnabled(bar->isEnabled());
    same.show();
    const QImage shown = bar->grab().toImage();
    EXPECT_EQ(shown, same.grab().toImage());
    // The window painted whole paints its bar again.
    c->Widget()->repaint();
    EXPECT_EQ(bar->grab().toImage(), shown);
    // A bar stuck on old numbers would still match its copy, so each real change must also alter
    // the picture. In the first step the earlier image is null and differs anyway.
    if (std::string(step.Name) != "nothing changed") {
      EXPECT_NE(shown, before);
    }
    before = shown;
  }
  Free(form);
}

TEST(TextMetrics, FixedAndVariablePitch) {
  EXPECT_EQ(SubstituteFontName("FixedSys"), "DejaVu Sans Mono");
  TCanvas c;
  struct Face {
    const char* name;
    bool variable;
  };
  // FixedSys counts as fixed through its substitute, the monospaced face checked above.
  for (const Face& f : {Face{"Arial", true}, Face{"Tahoma", true}, Face{"Courier New", false}, Face{"FixedSys", false}}) {
    c.Font()->SetName(f.name);
    c.Font()->SetHeight(-13);
    EXPECT_EQ(c.GetTextMetrics().VariablePitch, f.variable) << f.name;
  }
  TFakeMetricsCanvas fake;
  EXPECT_FALSE(fake.GetTextMetrics().VariablePitch);
}

}  // namespace
}  // namespace vcltest
