// The caret placed through the screen surface's viewport, shown only on a
// visible, focused, writable control; the scroll bars over a scrolling
// control's own bars.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include "ViewFixture.h"
#include "htmledit/view/psCaret.h"
#include "rtl/Clock.h"
#include "vcl/Caret.h"
#include "vcl/Forms.h"
#include "vcl/ScrollingControl.h"
#include "vcl/WinApi.h"
#include "testkit/BuildOutput.h"

namespace {

using namespace htmlview;

// The editor's stand-in: a scrolling control that paints itself white.
class WhiteControl : public vcl::TScrollingWinControl {
 public:
  using vcl::TScrollingWinControl::TScrollingWinControl;
  // The fill covers the whole control, so the screen test starts from a known background on which
  // an inverting caret comes out black.
  void Paint() override {
    Canvas()->Brush()->SetColor(vcl::clWhite);
    Canvas()->FillRect(vcl::Rect(0, 0, Width(), Height()));
  }
};

// Handling one message may post others, so the queue is run several times to let showing, focus
// and painting settle.
void Pump() {
  for (int i = 0; i < 5; ++i) vcl::Application->ProcessMessages();
}

// QRgb keeps red above blue and TColor keeps blue above red, so the channels are repacked before a
// comparison with the vcl colours; alpha is dropped.
vcl::TColor Pixel(const QImage& aImage, int x, int y) {
  const QRgb p = aImage.pixel(x, y);
  return vcl::RGB(qRed(p), qGreen(p), qBlue(p));
}

// The members' order matters: Scoped takes Clock and Manager takes the address of Canvas, so each
// follows what it needs. They are all initialised before the constructor's body runs, so the form
// is already built under the stopped clock.
struct CaretRig {
  CaretRig() {
    Form = new vcl::TForm(vcl::Application, 0);
    Form->SetClientWidth(300);
    Form->SetClientHeight(200);
    Control = new WhiteControl(Form);
    Control->SetTabStop(true);
    Control->SetParent(Form);
    Control->SetBounds(0, 0, 200, 150);
    auto root = NewWindow<TpsWindow>(nullptr);
    root->SetBounds(0, 0, 200, 1000);
    Manager.SetRootWindow(std::move(root));
    // The corners are inclusive: 0 to 199 and 120 to 269 make 200 by 150, the control's own size.
    // With the top at 120, document y 130 stands at client y 10.
    Canvas.SetViewRect({0, 120, 199, 269});
  }
  // The control is owned by the form and goes with it. A caret or scroll bar declared after the
  // rig in a test is destroyed first, while the control still lives.
  ~CaretRig() { vcl::Free(Form); }
  // The form has to be on screen before its control can take the focus, hence the order, with the
  // queue run after each step.
  void Focus() {
    Form->Show();
    Pump();
    Control->SetFocus();
    Pump();
  }
  // A stopped clock keeps a shown caret in the showing half of its blink.
  std::shared_ptr<rtl::ManualClock> Clock = std::make_shared<rtl::ManualClock>(1000);
  rtl::ScopedClock Scoped{Clock};
  vcl::TForm* Form;
  WhiteControl* Control;
  TpsScrollCanvas Canvas;
  TpsWindowManager Manager{&Canvas};
};

TEST(Caret, PlacedThroughTheViewportAndMovedAfterScrolling) {
  CaretRig rig;
  TpsCaret caret(rig.Control, false, &rig.Manager, &rig.Canvas);
  EXPECT_EQ(caret.GetWidth(), 2);
  EXPECT_EQ(caret.GetHeight(), 15);
  EXPECT_EQ(caret.GetX(), 0);
  EXPECT_FALSE(caret.GetVisible());

  // Not focused: stays hidden.
  caret.SetPosition(10, 130);
  caret.SetVisible(true);
  EXPECT_FALSE(caret.GetVisible());
  // The client position is worked out even while the caret is hidden: 130 - 120 = 10.
  EXPECT_EQ(caret.GetClientPos(), (TpsPoint{10, 10}));

  rig.Focus();
  ASSERT_TRUE(rig.Control->Focused());
  caret.SetVisible(true);
  ASSERT_TRUE(caret.GetVisible());
  vcl::TCaretState s = vcl::GetCaretState();
  EXPECT_EQ(s.Owner, rig.Control->Handle());
  EXPECT_TRUE(s.Visible);
  // The default size of 2 by 15 gives the far edges: 10 + 2 = 12 and 10 + 15 = 25.
  EXPECT_EQ(s.Bounds, vcl::Rect(10, 10, 12, 25));

  // Scrolled down by 20: the caret moves up by 20 once asked.
  rig.Canvas.SetOrigin(0, 140);
  // Moving the canvas's origin alone leaves the system caret where it was; whoever scrolls must
  // call UpdatePosition.
  EXPECT_EQ(vcl::GetCaretState().Bounds.Top, 10);
  caret.UpdatePosition();
  // 130 - 140 = -10 and -10 + 15 = 5: a caret partly above the view keeps its negative top and is
  // not clipped.
  EXPECT_EQ(vcl::GetCaretState().Bounds, vcl::Rect(10, -10, 12, 5));
  // The root moved: document coordinates follow.
  rig.Manager.Root()->Top = 30;
  caret.UpdatePosition();
  // The position given is relative to the root window: 130 + 30 = 160 in the document, and 160 -
  // 140 = 20 in the client area.
  EXPECT_EQ(caret.GetDocY(), 160);
  EXPECT_EQ(vcl::GetCaretState().Bounds.Top, 20);

  // Bounds change with one hide and show.
  caret.SetBounds(5, 140, 1, 20);
  // SetBounds places the caret without a call to UpdatePosition: 140 + 30 - 140 = 30, and the
  // bottom is 30 + 20 = 50.
  EXPECT_EQ(vcl::GetCaretState().Bounds, vcl::Rect(5, 30, 6, 50));
  EXPECT_TRUE(vcl::GetCaretState().Visible);

  caret.SetVisible(false);
  EXPECT_FALSE(caret.GetVisible());
  // Hiding gives up the system caret altogether, leaving no owner, rather than only clearing its
  // Visible flag.
  EXPECT_EQ(vcl::GetCaretState().Owner, 0u);
  caret.SetVisible(false);  // hiding a hidden caret does nothing
  EXPECT_FALSE(caret.GetVisible());
}

TEST(Caret, HiddenWhileReadOnlyAndNeverInDesignMode) {
  CaretRig rig;
  rig.Focus();
  TpsCaret caret(rig.Control, false, &rig.Manager, &rig.Canvas);
  caret.SetPosition(10, 130);
  caret.SetVisible(true);
  ASSERT_TRUE(caret.GetVisible());
  caret.SetReadOnly(true);
  EXPECT_FALSE(caret.GetVisible());
  EXPECT_EQ(vcl::GetCaretState().Owner, 0u);
  caret.SetVisible(true);
  EXPECT_FALSE(caret.GetVisible());
  caret.SetReadOnly(true);  // unchanged: nothing
  caret.SetReadOnly(false);
  // Lifting read-only brings the caret back without another SetVisible, so the wish to show it
  // outlives the time it is refused.
  EXPECT_TRUE(caret.GetVisible());
  EXPECT_TRUE(vcl::GetCaretState().Visible);
  caret.SetVisible(false);

  // The first caret was hidden just above, so the owner checked below can only come from this one.
  // The control is still focused, which leaves the design flag as the reason to stay hidden.
  TpsCaret design(rig.Control, true, &rig.Manager, &rig.Canvas);
  design.SetVisible(true);
  EXPECT_FALSE(design.GetVisible());
  EXPECT_EQ(vcl::GetCaretState().Owner, 0u);
}

TEST(Caret, ShownOnTheScreenAndNotInTheBuffer) {
  CaretRig rig;
  rig.Focus();
  {
    // The inner block ends the caret's life before the rig's, so the last check sees what its
    // destruction leaves behind.
    TpsCaret caret(rig.Control, false, &rig.Manager, &rig.Canvas);
    caret.SetBounds(10, 130, 2, 15);
    caret.SetVisible(true);
    Pump();
    const QImage screen = rig.Control->Widget()->grab().toImage();
    screen.save(BuildOutputPath("caret_grab.png"));
    // Inverted white: black on the screen copy, white in the buffer.
    for (int y = 10; y < 25; ++y)
      for (int x = 10; x < 12; ++x) EXPECT_EQ(Pixel(screen, x, y), vcl::clBlack) << x << "," << y;
    // These three points lie just outside the caret, which covers columns 10 to 11 and rows 10 to
    // 24.
    EXPECT_EQ(Pixel(screen, 12, 10), vcl::clWhite);
    EXPECT_EQ(Pixel(screen, 10, 25), vcl::clWhite);
    EXPECT_EQ(Pixel(screen, 9, 9), vcl::clWhite);
    EXPECT_EQ(rig.Control->Canvas()->Pixels(10, 10), vcl::clWhite);
    EXPECT_EQ(rig.Control->Canvas()->Pixels(11, 24), vcl::clWhite);
  }
  // Destroyed with its owner object.
  EXPECT_EQ(vcl::GetCaretState().Owner, 0u);
}

TEST(ScrollBars, TheBaseAnswersNothing) {
  TpsScrollBar bar(sbkHorizontal);
  bar.SetPosition(5);
  bar.SetRange(10);
  bar.SetVisible(true);
  bar.SetTracking(true);
  bar.SetEnabled(true);
  EXPECT_EQ(bar.Kind, sbkHorizontal);
  EXPECT_FALSE(bar.GetEnabled());
  // The base reports -1 for position and range, which sets it apart from a real bar standing at 0.
  EXPECT_EQ(bar.GetPosition(), -1);
  EXPECT_EQ(bar.GetRange(), -1);
  EXPECT_FALSE(bar.GetTracking());
  EXPECT_FALSE(bar.GetVisible());
}

TEST(ScrollBars, OverTheControlsOwnBars) {
  CaretRig rig;
  rig.Form->Show();
  Pump();
  const vcl::HWND h = rig.Control->Handle();
  TpsVCLScrollBar vert(sbkVertical, &rig.Control->VertScrollBar(), rig.Control);
  TpsVCLScrollBar horz(sbkHorizontal, &rig.Control->HorzScrollBar(), rig.Control);
  EXPECT_FALSE(vert.GetEnabled());
  EXPECT_TRUE(vert.GetVisible());
  vert.SetRange(1000);
  EXPECT_EQ(vert.GetRange(), 1000);
  const Integer page = rig.Control->VertScrollBar().PageSize();
  EXPECT_EQ(page, rig.Control->ClientHeight());
  vcl::SCROLLINFO info;
  info.fMask = vcl::SIF_ALL;
  ASSERT_TRUE(vcl::GetScrollInfo(h, vcl::SB_VERT, &info));
  // The window's maximum is inclusive, so a range of 1000 runs from 0 to 999.
  EXPECT_EQ(info.nMax, 999);
  EXPECT_EQ(static_cast<Integer>(info.nPage), page);
  vert.SetPosition(300);
  EXPECT_EQ(vert.GetPosition(), 300);
  EXPECT_EQ(vcl::GetScrollPos(h, vcl::SB_VERT), 300);
  vert.SetPosition(5000);  // kept within the range
  // The last position still shows a full page: with a page of 150 it would be 850.
  EXPECT_EQ(vert.GetPosition(), 1000 - page);

  // The user's requests move the position; the thumb's drag only with
  // tracking.
  vert.SetPosition(100);
  rig.Control->Perform(vcl::WM_VSCROLL, vcl::MakeWParam(vcl::SB_LINEDOWN, 0), 0);
  EXPECT_EQ(vert.GetPosition(), 108);
  rig.Control->Perform(vcl::WM_VSCROLL, vcl::MakeWParam(vcl::SB_PAGEUP, 0), 0);
  EXPECT_EQ(vert.GetPosition(), 0);
  // The high word carries the thumb's position, 250; without tracking the drag leaves the bar
  // where it was.
  rig.Control->Perform(vcl::WM_VSCROLL, vcl::MakeWParam(vcl::SB_THUMBTRACK, 250), 0);
  EXPECT_EQ(vert.GetPosition(), 0);
  vert.SetTracking(true);
  EXPECT_TRUE(vert.GetTracking());
  rig.Control->Perform(vcl::WM_VSCROLL, vcl::MakeWParam(vcl::SB_THUMBTRACK, 250), 0);
  EXPECT_EQ(vert.GetPosition(), 250);
  rig.Control->Perform(vcl::WM_VSCROLL, vcl::MakeWParam(vcl::SB_BOTTOM, 0), 0);
  EXPECT_EQ(vert.GetPosition(), 1000 - page);

  // Disabling the vertical bar disables both its arrows, and only its.
  vert.SetEnabled(false);
  EXPECT_EQ(vcl::GetScrollBarArrows(h, vcl::SB_VERT), vcl::ESB_DISABLE_BOTH);
  EXPECT_EQ(vcl::GetScrollBarArrows(h, vcl::SB_HORZ), vcl::ESB_ENABLE_BOTH);
  vert.SetEnabled(true);
  EXPECT_EQ(vcl::GetScrollBarArrows(h, vcl::SB_VERT), vcl::ESB_ENABLE_BOTH);
  horz.SetEnabled(false);
  EXPECT_EQ(vcl::GetScrollBarArrows(h, vcl::SB_HORZ), vcl::ESB_DISABLE_BOTH);

  // The horizontal bar answers its own requests, leaving the vertical one.
  horz.SetRange(1000);
  horz.SetPosition(40);
  const Integer vertical = vert.GetPosition();
  // Horizontal requests share the vertical codes' values, so SB_LINEDOWN here means one line
  // right: 40 + 8 = 48.
  rig.Control->Perform(vcl::WM_HSCROLL, vcl::MakeWParam(vcl::SB_LINEDOWN, 0), 0);
  EXPECT_EQ(horz.GetPosition(), 48);
  rig.Control->Perform(vcl::WM_HSCROLL, vcl::MakeWParam(vcl::SB_TOP, 0), 0);
  EXPECT_EQ(horz.GetPosition(), 0);
  EXPECT_EQ(vert.GetPosition(), vertical);
  EXPECT_EQ(vcl::GetScrollPos(h, vcl::SB_HORZ), 0);

  // A range that fits, or a hidden bar, shows no bar.
  horz.SetRange(50);
  EXPECT_EQ(horz.GetPosition(), 0);
  info.fMask = vcl::SIF_ALL;
  vcl::GetScrollInfo(h, vcl::SB_HORZ, &info);
  // A span no larger than the page leaves nothing to scroll, which is how the window comes to show
  // no bar.
  EXPECT_LE(info.nMax - info.nMin + 1, static_cast<Integer>(info.nPage));
  vert.SetVisible(false);
  EXPECT_FALSE(vert.GetVisible());
  vcl::GetScrollInfo(h, vcl::SB_VERT, &info);
  // Hiding empties only the window's range; the bar object keeps its 1000, as the next check
  // shows.
  EXPECT_EQ(info.nMax, 0);
  EXPECT_EQ(vert.GetRange(), 1000);
}

}  // namespace
