// The pager's buttons for a maximised MDI child, against a form that
// reports one (the class library has no MDI of its own): with
// AutoMDIButtons they stand after the tab strip while the child is
// maximised, grey out what the child's border icons forbid, minimise,
// restore and close it, and go when the child is restored or the setting
// is switched off.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include "controls/LumGlowButton.h"
#include "ribbon/RorIvezEviPager.h"
#include "vcl/Forms.h"
#include "MainWindowPager.h"

namespace {

using namespace ribbon;

class TMDIFrameForm : public vcl::TForm, public IMDIChildForm {
 public:
  using vcl::TForm::TForm;
  vcl::TCustomForm* ActiveMDIChild() const override { return child; }
  vcl::TForm* child = nullptr;
};

struct MDIPagerRig {
  TMDIFrameForm* form = nullptr;
  TRorIvezEviPager* pager = nullptr;
  int closed = 0;
  MDIPagerRig() {
    form = new TMDIFrameForm(vcl::Application, 0);
    form->SetClientWidth(978);
    form->SetClientHeight(300);
    form->child = new vcl::TForm(form, 0);
    form->child->OnClose = [this](vcl::TObject*, vcl::TCloseAction& Action) {
      ++closed;
      Action = vcl::caHide;
    };
    form->child->SetWindowState(vcl::wsMaximized);
    pager = new TRorIvezEviPager(form);
    ribbon_test::PlaceAsInTheMainWindow(pager, form);
    pager->SetShowHelpButton(false);
    auto* page = new TLumPage(form);
    page->SetCaption("&Home");
    page->SetParent(pager);
    pager->SetActivePageIndex(0);
    form->Show();
    Pump();
  }
  ~MDIPagerRig() { vcl::Free(form); }
  // A paint looks at the child again.
  void Pump() {
    pager->Invalidate();
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      vcl::Application->ProcessMessages();
    }
    pager->Repaint();
  }
  bool Shown() const {
    for (int i = 0; i < 3; ++i)
      if (!pager->MDIButton(i) || !pager->MDIButton(i)->Visible()) return false;
    return true;
  }
  void Click(int Which) {
    QWidget* w = pager->MDIButton(Which)->Widget();
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, 8));
    Pump();
  }
};

// A change of the assigned styler's glow colours reaches the MDI buttons.
TEST(RibbonPagerMDI, ButtonsTakeTheAssignedStylersGlowColours) {
  MDIPagerRig rig;
  rig.pager->SetAutoMDIButtons(true);
  rig.Pump();
  ASSERT_TRUE(rig.Shown());
  auto* styler = new TCustomRorIvezEviStyler(rig.form);
  rig.pager->SetToolBarStyler(styler);
  constexpr vcl::TColor kGlow = vcl::RGB(12, 200, 99);
  styler->GlowButtonAppearance()->SetColor(kGlow);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rig.pager->MDIButton(i)->Appearance()->Color(), kGlow) << i;
  rig.pager->SetToolBarStyler(nullptr);
}

TEST(RibbonPagerMDI, ButtonsForAMaximisedChild) {
  MDIPagerRig rig;
  const int stripRight = rig.pager->GetTabsRect().Right;
  EXPECT_FALSE(rig.Shown()) << "off by default";
  EXPECT_EQ(rig.pager->GetMDIButtonsRect(), (vcl::TRect{-1, -1, -1, -1}));

  rig.pager->SetAutoMDIButtons(true);
  rig.Pump();
  ASSERT_TRUE(rig.pager->MDIButtonsShown());
  ASSERT_TRUE(rig.Shown());
  // The strip gives up 59 pixels; the buttons stand after it, 2 apart.
  const vcl::TRect strip = rig.pager->GetTabsRect();
  EXPECT_EQ(strip.Right, stripRight - 59);
  const vcl::TRect r = rig.pager->GetMDIButtonsRect();
  EXPECT_EQ(r, (vcl::TRect{strip.Right + 2, strip.Top, strip.Right + 56, strip.Bottom}));
  const int top = r.Top + (r.Height() - 16) / 2 - 4;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rig.pager->MDIButton(i)->BoundsRect(), vcl::Bounds(r.Left + i * 18, top, 16, 16)) << i;
    EXPECT_TRUE(rig.pager->MDIButton(i)->Enabled()) << i;
    EXPECT_GE(rig.pager->MDIButton(i)->ImageIndex(), 0) << i;
  }

  // Restore: the child leaves its maximised state, the buttons go.
  rig.Click(1);
  EXPECT_EQ(rig.form->child->WindowState(), vcl::wsNormal);
  EXPECT_FALSE(rig.Shown());
  EXPECT_EQ(rig.pager->GetMDIButtonsRect(), (vcl::TRect{-1, -1, -1, -1}));
  // Maximised again they come back; minimise and close act on the child.
  rig.form->child->SetWindowState(vcl::wsMaximized);
  rig.Pump();
  ASSERT_TRUE(rig.Shown());
  rig.Click(2);
  EXPECT_EQ(rig.closed, 1);
  rig.form->child->SetWindowState(vcl::wsMaximized);
  rig.Pump();
  rig.Click(0);
  EXPECT_EQ(rig.form->child->WindowState(), vcl::wsMinimized);
  rig.Pump();
  EXPECT_FALSE(rig.Shown());

  // A child without a maximise box: restore is greyed out.
  rig.form->child->SetBorderIcons({vcl::biSystemMenu, vcl::biMinimize});
  rig.form->child->SetWindowState(vcl::wsMaximized);
  rig.Pump();
  ASSERT_TRUE(rig.Shown());
  EXPECT_FALSE(rig.pager->MDIButton(1)->Enabled());
  EXPECT_TRUE(rig.pager->MDIButton(0)->Enabled());

  // Switched off: the buttons go and the strip has its room back.
  rig.pager->SetAutoMDIButtons(false);
  rig.Pump();
  EXPECT_FALSE(rig.Shown());
  EXPECT_EQ(rig.pager->GetTabsRect().Right, stripRight);
}

}  // namespace
