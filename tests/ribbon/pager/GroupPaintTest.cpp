// A ribbon group's painting where it meets its page: rounded corners that
// show the page behind them, the colours of the tab group whose active
// page holds it, and the hover fade that repaints the controls showing the
// group's background through them.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <set>

#include "ribbon/RorIvezEviPager.h"
#include "rtl/Clock.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"
#include "vcl/StdCtrls.h"
#include "../FormRig.h"
#include "MainWindowPager.h"

namespace {

using namespace ribbon;
using vcl::RGB;
using vcl::TColor;

constexpr TColor kBehindUpper = RGB(230, 240, 250), kBehindLower = RGB(200, 215, 235), kBehindBorder = RGB(120, 140, 170);
constexpr TColor kGroupFace = RGB(250, 250, 240), kGroupFrame = RGB(90, 110, 150);

struct GroupPaintRig : ribbon_test::FormRig {
  TRorIvezEviPager* pager = nullptr;
  TLumPage* page = nullptr;
  TRorIvezEvi* group = nullptr;
  GroupPaintRig() {
    form->SetClientWidth(800);
    form->SetClientHeight(300);
    pager = new TRorIvezEviPager(form);
    ribbon_test::PlaceAsInTheMainWindow(pager, form);
    pager->SetShowHelpButton(false);
    TCustomRorIvezEviStyler* s = pager->CurrentStyler();
    TVistaPageBackground* p = s->PageAppearance();
    p->SetColor(kBehindUpper);
    p->SetColorTo(kBehindUpper);
    p->SetColorMirror(kBehindLower);
    p->SetColorMirrorTo(kBehindLower);
    p->SetBorderColor(kBehindBorder);
    s->Color()->Mirror()->SetColor(kGroupFace);
    s->Color()->Mirror()->SetColorTo(vcl::clNone);
    s->SetBorderColor(kGroupFrame);
    page = ribbon_test::AddPages(pager, form, {"&Home"})[0];
    pager->SetActivePageIndex(0);
    group = new TRorIvezEvi(form);
    group->SetParent(page);
    group->SetAutoPositionControls(false);
    group->SetAutoSize(false);
    group->SetBounds(3, 3, 200, page->Height() - 6);
    group->SetShowCaption(false);
    form->Show();
    Pump();
  }
  // The page behind painted first: the group's corners take its picture.
  QImage Grab(vcl::TWinControl* c) {
    Pump();
    page->Repaint();
    return FormRig::Grab(c);
  }
};

// With the rounded look, each corner pixel of a group and its two
// neighbours take the page's own picture at the matching point just
// outside the group, on all four corners, before the rounded frame.
TEST(RibbonGroupPaint, RoundedCornersShowThePageBehind) {
  GroupPaintRig rig;
  ASSERT_TRUE(rig.pager->CurrentStyler()->RoundedLook());
  const QImage shot = rig.Grab(rig.group);
  shot.save(TOLVANE_BUILD_DIR "/ribbon_group_corners.png");
  const int w = rig.group->Width(), h = rig.group->Height(), L = rig.group->Left(), T = rig.group->Top();
  struct Corner {
    int x, y, outX, outY;
  } const corners[] = {{0, 0, -1, -1},     {1, 0, 1, -1},      {0, 1, -1, 1},      {w - 1, 0, w, -1},
                       {w - 1, h - 1, w, h}, {0, h - 1, -1, h}, {w - 2, h - 1, w - 2, h}};
  for (const Corner& k : corners) {
    const TColor behind = rig.page->PicturePixel(L + k.outX, T + k.outY);
    ASSERT_NE(behind, vcl::clNone);
    EXPECT_NE(behind, kGroupFace);
    // The rounded frame drawn afterwards may pass over a neighbour; the
    // group's own face shows on none of them.
    const TColor shown = GroupPaintRig::At(shot, k.x, k.y);
    if (k.x == 0 || k.x == w - 1) {
      if (k.y == 0 || k.y == h - 1) {
        EXPECT_EQ(shown, behind) << "corner " << k.x << "," << k.y;
      }
    }
    EXPECT_TRUE(shown == behind || shown == kGroupFrame) << k.x << "," << k.y << ": " << shown;
  }
  // Inside the corners: the group's own background.
  EXPECT_EQ(GroupPaintRig::At(shot, 10, 10), kGroupFace);
}

// The active page of a tab group colours its groups in the group
// appearance's toolbar and caption colours; another page's groups keep
// the styler's.
TEST(RibbonGroupPaint, ATabGroupColoursItsPagesGroups) {
  GroupPaintRig rig;
  constexpr TColor kGroupBase = RGB(255, 220, 120), kGroupCaption = RGB(30, 160, 90);
  TCustomRorIvezEviStyler* s = rig.pager->CurrentStyler();
  TGroupAppearance* look = s->GroupAppearance();
  look->ToolBarAppearance()->Color()->SetColor(kGroupBase);
  look->ToolBarAppearance()->Color()->SetColorTo(vcl::clNone);
  look->CaptionAppearance()->SetCaptionColor(kGroupCaption);
  look->CaptionAppearance()->SetCaptionColorTo(vcl::clNone);
  rig.group->SetShowCaption(true);
  rig.group->SetCaptionPosition(cpBottom);
  const vcl::TRect band = rig.group->GetCaptionRect();
  const auto body = [&] { return GroupPaintRig::At(rig.Grab(rig.group), 20, 10); };
  const auto caption = [&] {
    return GroupPaintRig::At(rig.Grab(rig.group), band.Left + 4, (band.Top + band.Bottom) / 2);
  };
  EXPECT_EQ(body(), kGroupFace) << "no tab group";
  EXPECT_NE(caption(), kGroupCaption);
  TTabGroupItem* item = rig.pager->TabGroups()->Add();
  item->SetCaption("Group");
  item->SetTabIndexStart(0);
  item->SetTabIndexEnd(0);
  EXPECT_EQ(body(), kGroupBase) << "the tab group's toolbar colour";
  EXPECT_EQ(caption(), kGroupCaption) << "the tab group's caption colour";
  rig.Grab(rig.group).save(TOLVANE_BUILD_DIR "/ribbon_group_tab_group.png");
}

// While the hover fade runs, a tab group's groups paint in the hot colours'
// number of steps: two bands at rest, many once the fade has begun, and
// two again once the pointer has left and the fade has run out.
TEST(RibbonGroupPaint, TheHoverFadePaintsWithTheHotSteps) {
  GroupPaintRig rig;
  TToolBarAppearance* look = rig.pager->CurrentStyler()->GroupAppearance()->ToolBarAppearance();
  look->Color()->SetColor(RGB(20, 40, 200));
  look->Color()->SetColorTo(RGB(220, 200, 40));
  look->Color()->SetDirection(gdVertical);
  look->Color()->SetSteps(2);
  look->ColorHot()->SetColor(RGB(30, 50, 210));
  look->ColorHot()->SetColorTo(RGB(230, 210, 50));
  look->ColorHot()->SetSteps(64);
  look->SetBorderColor(vcl::clNone);
  rig.pager->CurrentStyler()->SetBorderColor(vcl::clNone);
  TTabGroupItem* item = rig.pager->TabGroups()->Add();
  item->SetTabIndexStart(0);
  item->SetTabIndexEnd(0);
  // The distinct colours down the middle of the group, clear of its frame.
  const auto bands = [&] {
    const QImage shot = rig.Grab(rig.group);
    std::set<TColor> seen;
    for (int y = 3; y < shot.height() - 3; ++y) seen.insert(GroupPaintRig::At(shot, 100, y));
    return seen.size();
  };
  rig.group->Perform(vcl::CM_MOUSELEAVE, 0, 0);
  for (int i = 0; i < 10; ++i) {
    rig.clock->Advance(30);
    vcl::Application->ProcessMessages();
  }
  EXPECT_EQ(bands(), 2u) << "at rest";
  rig.group->Perform(vcl::CM_MOUSEENTER, 0, 0);
  rig.clock->Advance(30);
  vcl::Application->ProcessMessages();
  EXPECT_GT(bands(), 20u) << "fading in";
  rig.group->Perform(vcl::CM_MOUSELEAVE, 0, 0);
  for (int i = 0; i < 10; ++i) {
    rig.clock->Advance(30);
    vcl::Application->ProcessMessages();
  }
  EXPECT_EQ(bands(), 2u) << "faded out";
}

// A label with a Transparent setting shows the group's background through
// it: every tick of the hover fade repaints it with the group.
class CountingLabel : public vcl::TLabel {
 public:
  using vcl::TLabel::TLabel;
  void Invalidate() override {
    ++invalidated;
    vcl::TLabel::Invalidate();
  }
  int invalidated = 0;
};

TEST(RibbonGroupPaint, TheHoverFadeRepaintsTransparentControls) {
  GroupPaintRig rig;
  rig.pager->CurrentStyler()->ColorHot()->SetColor(RGB(255, 240, 200));
  auto* label = new CountingLabel(rig.form);
  label->SetParent(rig.group);
  label->SetBounds(60, 10, 50, 16);
  label->SetCaption("Size");
  label->SetTransparent(true);
  rig.Pump();
  label->invalidated = 0;
  rig.group->Perform(vcl::CM_MOUSEENTER, 0, 0);
  for (int i = 0; i < 3; ++i) {
    rig.clock->Advance(30);
    vcl::Application->ProcessMessages();
  }
  EXPECT_GE(label->invalidated, 3) << "one repaint a tick";
  rig.group->Perform(vcl::CM_MOUSELEAVE, 0, 0);
}

}  // namespace
