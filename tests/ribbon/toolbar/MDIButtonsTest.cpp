// The menu bar's MDI buttons against a form that reports a maximised MDI
// child (the class library has none of its own): AutoMDIButtons takes hold
// only with FullSize and a menu; the three buttons stand at the bar's end
// while the child is maximised with a system menu, grey out what the
// child's border icons forbid, light and press in the styler's colours, and
// minimise, restore and close the child; switching off lets the form go.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <string>
#include <vector>

#include "ribbon/RorIvezEviDockPanel.h"
#include "ribbon/RorIvezEviRecords.h"
#include "ribbon/RorIvezEviStyler.h"
#include "ribbon/RorIvezEviToolBar.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"

#include "MenuBarRig.h"

namespace {

using namespace ribbon;
using ribbon_menubar_rig::MenuBarRig;

// A form whose active MDI child is a form of its own.
class TMDIFrameForm : public vcl::TForm, public IMDIChildForm {
 public:
  using vcl::TForm::TForm;
  vcl::TCustomForm* ActiveMDIChild() const override { return child; }
  vcl::TForm* child = nullptr;
};

struct MDIRig : MenuBarRig {
  TMDIFrameForm* frame = nullptr;
  TRorIvezEvi* mdiBar = nullptr;
  int closed = 0;
  TLumDockPanel* panel = nullptr;
  // The bar heads a row of its own in a dock panel on the given side.
  explicit MDIRig(TDockAlign side = daTop) {
    frame = new TMDIFrameForm(vcl::Application, 0);
    frame->SetBounds(60, 60, 420, 240);
    frame->child = new vcl::TForm(frame, 0);
    frame->child->OnClose = [this](vcl::TObject*, vcl::TCloseAction& Action) {
      ++closed;
      Action = vcl::caHide;
    };
    frame->child->SetWindowState(vcl::wsMaximized);
    panel = new TLumDockPanel(frame);
    panel->SetDockAlign(side);
    panel->SetParent(frame);
    mdiBar = new TRorIvezEvi(frame);
    mdiBar->SetMenu(menu);
    mdiBar->SetParent(panel);
    mdiBar->SetFullSize(true);
    frame->Show();
    Pump();
  }
  ~MDIRig() {
    vcl::Free(frame);
    Pump();
  }
  QImage Grab() {
    Pump();
    return mdiBar->Widget()->grab().toImage();
  }
  static QPoint Mid(const vcl::TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }
};

vcl::TColor At(const QImage& image, int x, int y) {
  const QColor c = image.pixelColor(x, y);
  return vcl::TColor(c.red() | (c.green() << 8) | (c.blue() << 16));
}

TEST(RibbonMDIButtons, TakesHoldOnlyWithFullSizeAndAMenu) {
  const struct {
    bool fullSize, menu, expect;
  } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}, {false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.fullSize) + std::to_string(c.menu));
    MDIRig rig;
    rig.mdiBar->SetFullSize(c.fullSize);
    if (!c.menu) rig.mdiBar->SetMenu(nullptr);
    rig.mdiBar->SetAutoMDIButtons(true);
    EXPECT_EQ(rig.mdiBar->AutoMDIButtons(), c.expect);
    EXPECT_EQ(rig.mdiBar->MDIButtonsShowing(), c.expect);
  }
  // One toolbar watches a form: a second one on the same form stays off.
  MDIRig rig;
  rig.mdiBar->SetAutoMDIButtons(true);
  auto* second = new TRorIvezEvi(rig.frame);
  second->SetMenu(rig.menu);
  second->SetParent(rig.panel);
  second->SetFullSize(true);
  second->SetAutoMDIButtons(true);
  EXPECT_FALSE(second->AutoMDIButtons());
  // Once the first lets go, the second may take it.
  rig.mdiBar->SetAutoMDIButtons(false);
  second->SetAutoMDIButtons(true);
  EXPECT_TRUE(second->AutoMDIButtons());
}

TEST(RibbonMDIButtons, PlacedAtTheEndWhileTheChildIsMaximised) {
  MDIRig rig;
  rig.mdiBar->SetAutoMDIButtons(true);
  ASSERT_TRUE(rig.mdiBar->MDIButtonsShowing());
  const int w = rig.mdiBar->Width(), h = rig.mdiBar->Height();
  const int top = std::max(2, (h - 18) / 2);
  EXPECT_EQ(rig.mdiBar->MDIButtonRect(0), vcl::Bounds(w - 21, top, 18, 18));
  EXPECT_EQ(rig.mdiBar->MDIButtonRect(1), (vcl::TRect{w - 40, top, w - 22, top + 18}));
  EXPECT_EQ(rig.mdiBar->MDIButtonRect(2), (vcl::TRect{w - 59, top, w - 41, top + 18}));
  // The glyphs: close and restore and minimise in black.
  QImage shot = rig.Grab();
  const vcl::TRect close = rig.mdiBar->MDIButtonRect(0);
  const int cl = close.Left + 5, ct = close.Top + 5;
  EXPECT_EQ(At(shot, cl, ct), vcl::clBlack) << "the cross starts at the glyph's corner";
  EXPECT_EQ(At(shot, cl + 7, ct), vcl::clBlack);
  const vcl::TRect minimise = rig.mdiBar->MDIButtonRect(2);
  EXPECT_EQ(At(shot, minimise.Left + 5, minimise.Top + 5 + 7), vcl::clBlack) << "the bar at the bottom";
  const vcl::TRect restore = rig.mdiBar->MDIButtonRect(1);
  EXPECT_EQ(At(shot, restore.Left + 5 + 2, restore.Top + 5), vcl::clBlack);
  // Without maximise and minimise among the child's icons they grey out.
  rig.frame->child->SetBorderIcons(vcl::TBorderIcons{vcl::biSystemMenu});
  rig.frame->Perform(vcl::WM_WINDOWPOSCHANGED, 0, 0);
  shot = rig.Grab();
  EXPECT_EQ(At(shot, restore.Left + 5 + 2, restore.Top + 5), vcl::TColor(0x808080));
  EXPECT_EQ(At(shot, minimise.Left + 5, minimise.Top + 5 + 7), vcl::TColor(0x808080));
  shot.save(TOLVANE_BUILD_DIR "/ribbon_mdi_buttons.png");
  // No system menu, or not maximised: no buttons.
  rig.frame->child->SetBorderIcons(vcl::TBorderIcons{});
  EXPECT_FALSE(rig.mdiBar->MDIButtonsShowing());
  EXPECT_TRUE(rig.mdiBar->MDIButtonRect(0).IsEmpty());
  rig.frame->child->SetBorderIcons(vcl::TBorderIcons{vcl::biSystemMenu, vcl::biMinimize, vcl::biMaximize});
  rig.frame->child->SetWindowState(vcl::wsNormal);
  EXPECT_FALSE(rig.mdiBar->MDIButtonsShowing());
}

TEST(RibbonMDIButtons, AVerticalBarStacksThemAtItsBottom) {
  MDIRig rig(daLeft);
  rig.mdiBar->SetAutoMDIButtons(true);
  ASSERT_FALSE(rig.mdiBar->Horizontal());
  ASSERT_TRUE(rig.mdiBar->MDIButtonsShowing());
  const int vh = rig.mdiBar->Height(), vw = rig.mdiBar->Width();
  const int left = std::max(2, (vw - 18) / 2);
  EXPECT_EQ(rig.mdiBar->MDIButtonRect(0), vcl::Bounds(left, vh - 21, 18, 18));
  EXPECT_EQ(rig.mdiBar->MDIButtonRect(1), (vcl::TRect{left, vh - 40, left + 18, vh - 22}));
  EXPECT_EQ(rig.mdiBar->MDIButtonRect(2), (vcl::TRect{left, vh - 59, left + 18, vh - 41}));
  // The minimise bar lies along the glyph's left side.
  const QImage shot = rig.Grab();
  const vcl::TRect minimise = rig.mdiBar->MDIButtonRect(2);
  EXPECT_EQ(At(shot, minimise.Left + 5, minimise.Top + 5 + 4), vcl::clBlack);
  EXPECT_EQ(At(shot, minimise.Left + 6, minimise.Top + 5 + 4), vcl::clBlack);
}

// Real clicks: hover lights a button in the hot colours, a press shows the
// down colours, the release acts on the child.
TEST(RibbonMDIButtons, ClicksActOnTheChild) {
  MDIRig rig;
  rig.mdiBar->SetAutoMDIButtons(true);
  TButtonAppearance* a = rig.mdiBar->CurrentStyler()->ButtonAppearance();
  a->SetColorHot(0x00C0FF);
  a->SetColorHotTo(vcl::clNone);
  a->SetBorderHotColor(0x0000FF);
  a->SetColorDown(0xFF8000);
  a->SetColorDownTo(vcl::clNone);
  a->SetBorderDownColor(0x800000);
  QWidget* w = rig.mdiBar->Widget();
  const vcl::TRect restore = rig.mdiBar->MDIButtonRect(1);
  const QPoint inside(restore.Left + 2, restore.Top + 2);
  QTest::mouseMove(w, inside);
  QMouseEvent move(QEvent::MouseMove, QPointF(inside), QPointF(w->mapToGlobal(inside)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(w, &move);
  EXPECT_TRUE(rig.mdiBar->MDIButtonHot(1));
  QImage shot = rig.Grab();
  EXPECT_EQ(At(shot, restore.Left + 2, restore.Top + 2), vcl::TColor(0x00C0FF));
  EXPECT_EQ(At(shot, restore.Left, restore.Top), vcl::TColor(0x0000FF));
  QTest::mousePress(w, Qt::LeftButton, {}, inside);
  EXPECT_TRUE(rig.mdiBar->MDIButtonPressed(1));
  shot = rig.Grab();
  EXPECT_EQ(At(shot, restore.Left + 2, restore.Top + 2), vcl::TColor(0xFF8000));
  EXPECT_EQ(At(shot, restore.Left, restore.Top), vcl::TColor(0x800000));
  QTest::mouseRelease(w, Qt::LeftButton, {}, inside);
  rig.Pump();
  EXPECT_EQ(rig.frame->child->WindowState(), vcl::wsNormal);
  EXPECT_FALSE(rig.mdiBar->MDIButtonsShowing());

  // Minimise, then close (only when released over the close button).
  rig.frame->child->SetWindowState(vcl::wsMaximized);
  const QPoint min = MDIRig::Mid(rig.mdiBar->MDIButtonRect(2));
  QTest::mouseClick(w, Qt::LeftButton, {}, min);
  rig.Pump();
  EXPECT_EQ(rig.frame->child->WindowState(), vcl::wsMinimized);
  rig.frame->child->SetWindowState(vcl::wsMaximized);
  const QPoint close = MDIRig::Mid(rig.mdiBar->MDIButtonRect(0));
  QTest::mousePress(w, Qt::LeftButton, {}, close);
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(20, 5));
  rig.Pump();
  EXPECT_EQ(rig.closed, 0) << "released off the button";
  QTest::mouseClick(w, Qt::LeftButton, {}, close);
  rig.Pump();
  EXPECT_EQ(rig.closed, 1);
  // Leaving the bar puts every light out.
  QTest::mouseMove(w, close);
  QMouseEvent over(QEvent::MouseMove, QPointF(close), QPointF(w->mapToGlobal(close)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(w, &over);
  rig.mdiBar->Perform(vcl::CM_MOUSELEAVE);
  EXPECT_FALSE(rig.mdiBar->MDIButtonHot(0));
  // Switched off, the form is let go and the buttons go.
  rig.mdiBar->SetAutoMDIButtons(false);
  EXPECT_FALSE(rig.mdiBar->MDIButtonsShowing());
}

}  // namespace
