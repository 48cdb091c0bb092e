// Pixels of the pager and its pages under a styler with known colours:
// the page background split 22 pixels below its top with its shadow and
// highlight lines, the selected tab opening into the page, the corners
// the pager shows through, the tab states, and the hot fade sampled at
// every 30 ms tick.
#include <gtest/gtest.h>

#include <QCursor>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "ribbon/RorIvezEviDraw.h"
#include "ribbon/RorIvezEviPager.h"
#include "rtl/Clock.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"
#include "vcl/Graphics.h"
#include "vcl/ImgList.h"
#include "vcl/StdCtrls.h"
#include "../FormRig.h"
#include "MainWindowPager.h"

namespace {

using namespace ribbon;
using vcl::RGB;
using vcl::TColor;

constexpr TColor kUpper = RGB(240, 244, 250), kLower = RGB(214, 226, 240), kBorder = RGB(140, 160, 190);
constexpr TColor kShadow = RGB(100, 110, 130), kHighLight = RGB(250, 250, 255);
constexpr TColor kRow = RGB(190, 210, 235);
constexpr TColor kNormal = RGB(220, 230, 200), kHot = RGB(255, 230, 150), kSelected = RGB(250, 250, 250),
                 kDisabled = RGB(200, 200, 200);

struct PaintRig : ribbon_test::FormRig {
  ribbon_test::LoadingPager* pager = nullptr;
  std::vector<TLumPage*> pages;
  PaintRig() {
    QCursor::setPos(2, 2);
    form->SetClientWidth(978);
    form->SetClientHeight(200);
    pager = new ribbon_test::LoadingPager(form);
    ribbon_test::PlaceAsInTheMainWindow(pager, form);
    pager->SetShowHelpButton(false);
    TCustomRorIvezEviStyler* s = pager->CurrentStyler();
    TVistaPageBackground* p = s->PageAppearance();
    p->SetColor(kUpper);
    p->SetColorTo(kUpper);
    p->SetColorMirror(kLower);
    p->SetColorMirrorTo(kLower);
    p->SetBorderColor(kBorder);
    p->SetShadowColor(kShadow);
    p->SetHighLightColor(kHighLight);
    s->TabAppearance()->BackGround()->SetColor(kRow);
    s->TabAppearance()->BackGround()->SetColorTo(vcl::clNone);
    TCustomTabAppearance* t = s->TabAppearance();
    t->SetColor(kNormal);
    t->SetColorTo(kNormal);
    t->SetColorMirror(kNormal);
    t->SetColorMirrorTo(kNormal);
    t->SetColorHot(kHot);
    t->SetColorHotTo(kHot);
    t->SetColorMirrorHot(kHot);
    t->SetColorMirrorHotTo(kHot);
    t->SetColorSelected(kSelected);
    t->SetColorSelectedTo(kSelected);
    t->SetColorMirrorSelected(kSelected);
    t->SetColorMirrorSelectedTo(kSelected);
    t->SetColorDisabled(kDisabled);
    t->SetColorDisabledTo(kDisabled);
    t->SetColorMirrorDisabled(kDisabled);
    t->SetColorMirrorDisabledTo(kDisabled);
    t->SetShadowColor(vcl::clNone);
    t->SetHighLightColor(vcl::clNone);
    t->SetHighLightColorHot(vcl::clNone);
    t->SetHighLightColorSelected(vcl::clNone);
    t->SetHighLightColorSelectedHot(vcl::clNone);
    pages = ribbon_test::AddPages(pager, form, {"&File", "&Edit", "&HTML", "&Tools"});
    pager->FinishLoading();
    pager->SetActivePageIndex(0);
    form->Show();
    Pump();
  }
  // A pixel of a tab's body away from its text and frame.
  TColor TabBody(const QImage& shot, int i) const {
    const vcl::TRect r = pager->GetTabRect(i);
    return At(shot, r.Right - 5, r.Top + 9);
  }
};

TEST(RibbonPagerPaint, PageBackgroundAndTheTabOpening) {
  PaintRig rig;
  TLumPage* page = rig.pages[0];
  ASSERT_EQ(page->BoundsRect(), vcl::Bounds(4, 34, 970, 81));
  const QImage shot = rig.Grab(page);
  shot.save(TOLVANE_BUILD_DIR "/ribbon_page.png");
  const int w = 970, h = 81;
  EXPECT_EQ(PaintRig::At(shot, 100, 10), kUpper);
  EXPECT_EQ(PaintRig::At(shot, 100, 21), kUpper);
  EXPECT_EQ(PaintRig::At(shot, 100, 22), kLower);  // split 22 below the top
  EXPECT_EQ(PaintRig::At(shot, 100, 60), kLower);
  EXPECT_EQ(PaintRig::At(shot, 0, 40), kBorder);
  EXPECT_EQ(PaintRig::At(shot, 100, h - 1), kShadow);
  EXPECT_EQ(PaintRig::At(shot, 1, 40), kHighLight);
  EXPECT_EQ(PaintRig::At(shot, w - 2, 40), kHighLight);
  EXPECT_EQ(PaintRig::At(shot, 100, h - 2), kHighLight);
  EXPECT_NE(PaintRig::At(shot, 1, 5), kHighLight);  // from 10 below the top
  // The selected tab opens into the page: its stretch of the top edge is
  // the page colour, the rest is the border.
  const vcl::TRect tab = rig.pager->GetTabRect(0);
  EXPECT_EQ(PaintRig::At(shot, tab.Left - 4 + 5, 0), kUpper);
  EXPECT_EQ(PaintRig::At(shot, tab.Right - 4 + 20, 0), kBorder);
  // Rounded look: the corner pixels are the pager's just outside.
  const QImage pagerShot = rig.Grab(rig.pager);
  pagerShot.save(TOLVANE_BUILD_DIR "/ribbon_pager.png");
  EXPECT_EQ(PaintRig::At(shot, 0, 0), PaintRig::At(pagerShot, 3, 33));
  EXPECT_EQ(PaintRig::At(shot, w - 1, h - 1), PaintRig::At(pagerShot, 4 + w, 34 + h));
  // The shadow under the page on the pager.
  EXPECT_NE(PaintRig::At(pagerShot, 200, 34 + h), PaintRig::At(pagerShot, 200, 34 + h + 3));
}

TEST(RibbonPagerPaint, TabStates) {
  PaintRig rig;
  auto* other = new vcl::TEdit(rig.form);
  other->SetParent(rig.form);
  other->SetBounds(10, 150, 80, 20);
  other->SetFocus();
  rig.Pump();
  rig.pager->SetShowNonSelectedTabs(true);
  rig.pages[3]->SetTabEnabled(false);
  const vcl::TRect hot = rig.pager->GetTabRect(2);
  // The pointer rests on the tab: lit through, the tab stays lit.
  QCursor::setPos(rig.pager->Widget()->mapToGlobal(QPoint(hot.Left + 5, hot.Top + 5)));
  rig.pager->Perform(vcl::WM_MOUSEMOVE, 0,
                     vcl::MakeLParam(static_cast<vcl::Word>(hot.Left + 5), static_cast<vcl::Word>(hot.Top + 5)));
  for (int i = 0; i < 6; ++i) {
    rig.clock->Advance(30);
    vcl::Application->ProcessMessages();
  }
  const QImage shot = rig.Grab(rig.pager);
  shot.save(TOLVANE_BUILD_DIR "/ribbon_tabs.png");
  EXPECT_EQ(rig.TabBody(shot, 0), kSelected);
  EXPECT_EQ(rig.TabBody(shot, 1), kNormal);
  EXPECT_EQ(rig.TabBody(shot, 2), kHot);
  EXPECT_EQ(rig.TabBody(shot, 3), kDisabled);
  // The active tab of a focused pager takes the hot colours.
  rig.pager->SetFocus();
  EXPECT_EQ(rig.TabBody(rig.Grab(rig.pager), 0), kHot);
  // Between tabs: the tab row's background.
  EXPECT_EQ(PaintRig::At(shot, rig.pager->GetTabRect(1).Right + 1, 20), kRow);
}

TEST(RibbonPagerPaint, HotFadeMixesIntoTheRow) {
  PaintRig rig;  // ShowNonSelectedTabs off: an idle tab has no body
  EXPECT_EQ(rig.TabBody(rig.Grab(rig.pager), 2), kRow);
  const vcl::TRect hot = rig.pager->GetTabRect(2);
  rig.pager->Perform(vcl::WM_MOUSEMOVE, 0,
                     vcl::MakeLParam(static_cast<vcl::Word>(hot.Left + 5), static_cast<vcl::Word>(hot.Top + 5)));
  for (int amount : {20, 40, 60, 80, 100}) {
    rig.clock->Advance(30);
    vcl::Application->ProcessMessages();
    ASSERT_EQ(rig.pages[2]->HotFade(), amount);
    const QImage shot = rig.Grab(rig.pager);
    if (amount < 100) {
      EXPECT_EQ(rig.TabBody(shot, 2), MixColors(kHot, kRow, amount)) << amount;
    }
    else EXPECT_EQ(rig.TabBody(shot, 2), kHot);
  }
}

}  // namespace

namespace {

// A tab group over the second and third tabs, with its own colours: the
// band above its tabs in the caption's height, the darker line under it,
// its caption text, and its edges running down the tab row.
TEST(RibbonPagerPaint, TabGroupBandAndEdges) {
  PaintRig rig;
  constexpr TColor kBand = RGB(230, 190, 120), kGroupBorder = RGB(160, 60, 40), kGroupText = RGB(0, 0, 160);
  rig.pager->PageCaption()->SetVisible(true);
  auto* item = rig.pager->TabGroups()->Add();
  item->SetDefaultAppearance(false);
  item->SetCaption("Table Tools");
  item->SetTabIndexStart(1);
  item->SetTabIndexEnd(2);
  TGroupAppearance* a = item->GroupAppearance();
  a->SetColor(kBand), a->SetColorTo(kBand), a->SetColorMirror(kBand), a->SetColorMirrorTo(kBand);
  a->SetBorderColor(kGroupBorder);
  a->SetTextColor(kGroupText);
  rig.pager->Invalidate();
  const QImage shot = rig.Grab(rig.pager);
  shot.save(TOLVANE_BUILD_DIR "/ribbon_tab_group.png");
  bool l = false, r = false;
  const vcl::TRect g = rig.pager->GetTabGroupRect(0, l, r);
  const vcl::TRect area = rig.pager->GetTabsArea();
  ASSERT_EQ(area.Top, 27);
  ASSERT_EQ(g.Top, 0);
  EXPECT_EQ(g.Left, rig.pager->GetTabRect(1).Left - rig.pager->TabSettings()->Spacing() / 2);
  // The band from 8 below the group's top to the tab area, its last row
  // the band colour mixed 80 % with black.
  EXPECT_EQ(PaintRig::At(shot, g.Right - 3, 12), kBand);
  EXPECT_NE(PaintRig::At(shot, g.Right - 3, 7), kBand);
  EXPECT_EQ(PaintRig::At(shot, g.Right - 3, area.Top - 1), MixColors(kBand, vcl::clBlack, 80));
  // The caption in the group's text colour (smoothed: blue-dominant ink
  // on the band), from 3 pixels in.
  int text = 0, firstInk = 1 << 30;
  for (int y = 8; y < area.Top - 1; ++y)
    for (int x = g.Left + 1; x < g.Right - 1; ++x) {
      const QRgb p = shot.pixel(x, y);
      if (qBlue(p) > qRed(p) + 40) {
        ++text;
        firstInk = std::min(firstInk, x);
      }
    }
  EXPECT_GT(text, 30);
  EXPECT_GE(firstInk, g.Left + 3);
  EXPECT_LE(firstInk, g.Left + 6);
  // Both edges start in the border colour at the tab row's top and fade
  // into the row's colour.
  EXPECT_EQ(PaintRig::At(shot, g.Left, area.Top), kGroupBorder);
  EXPECT_EQ(PaintRig::At(shot, g.Right - 1, area.Top), kGroupBorder);
  EXPECT_NE(PaintRig::At(shot, g.Left, area.Top + 20), kGroupBorder);
  // Outside the group: no band.
  EXPECT_NE(PaintRig::At(shot, g.Left - 10, 12), kBand);
}

// A tab's image stands at the start of its content, vertically centred,
// before the caption: from the pager's list, from its disabled list when
// the pager is disabled, or from its list in the disabled look when it has
// no disabled list.
TEST(RibbonPagerPaint, TabImages) {
  PaintRig rig;
  const auto solid = [](TColor colour) {
    auto b = std::make_unique<vcl::TBitmap>();
    b->SetSize(16, 16);
    b->Canvas()->Brush()->SetColor(colour);
    b->Canvas()->FillRect(vcl::TRect{0, 0, 16, 16});
    return b;
  };
  constexpr TColor kBlue = RGB(0, 0, 255), kGreen = RGB(0, 160, 0);
  vcl::TImageList images(nullptr), disabled(nullptr);
  for (auto [list, colour] : {std::pair{&images, kBlue}, std::pair{&disabled, kGreen}}) {
    list->SetWidth(16);
    list->SetHeight(16);
    list->Add(solid(colour).get(), nullptr);
  }
  rig.pager->SetImages(&images);
  rig.pages[2]->SetImageIndex(0);
  const auto imageCentre = [&] {
    const vcl::TRect r = rig.pager->GetTabRect(2);
    return QPoint(r.Left + rig.pager->TabSettings()->LeftMargin() + 8, r.Top + (r.Bottom - r.Top) / 2);
  };
  QImage shot = rig.Grab(rig.pager);
  EXPECT_EQ(PaintRig::At(shot, imageCentre().x(), imageCentre().y()), kBlue);
  EXPECT_NE(PaintRig::At(shot, imageCentre().x() + 10, imageCentre().y()), kBlue) << "16 wide";
  // The page disabled, as the main window disables a page it has no use
  // for: the list in the disabled look, then the disabled list.
  rig.pages[2]->SetEnabled(false);
  shot = rig.Grab(rig.pager);
  const TColor grey = PaintRig::At(shot, imageCentre().x(), imageCentre().y());
  EXPECT_NE(grey, kBlue);
  EXPECT_NE(grey, kRow);
  rig.pager->SetDisabledImages(&disabled);
  shot = rig.Grab(rig.pager);
  EXPECT_EQ(PaintRig::At(shot, imageCentre().x(), imageCentre().y()), kGreen);
  // The tab follows its page, not the pager: an enabled page's image keeps
  // its colours under a disabled pager.
  rig.pages[2]->SetEnabled(true);
  rig.pager->SetEnabled(false);
  shot = rig.Grab(rig.pager);
  EXPECT_EQ(PaintRig::At(shot, imageCentre().x(), imageCentre().y()), kBlue);
  // No image for the tab: nothing there.
  rig.pager->SetEnabled(true);
  rig.pages[2]->SetImageIndex(-1);
  shot = rig.Grab(rig.pager);
  EXPECT_NE(PaintRig::At(shot, imageCentre().x(), imageCentre().y()), kBlue);
  rig.pager->SetImages(nullptr);
  rig.pager->SetDisabledImages(nullptr);
}

// An image list freed while the pager still names it: the pager lets go
// of it (both roles), and the next paint of a tab with an image draws no
// image instead of reading the freed list.
TEST(RibbonPagerPaint, AFreedImageListIsLetGo) {
  PaintRig rig;
  constexpr TColor kBlue = RGB(0, 0, 255);
  auto* images = new vcl::TImageList(nullptr);
  images->SetWidth(16);
  images->SetHeight(16);
  vcl::TBitmap bitmap;
  bitmap.SetSize(16, 16);
  bitmap.Canvas()->Brush()->SetColor(kBlue);
  bitmap.Canvas()->FillRect(vcl::TRect{0, 0, 16, 16});
  images->Add(&bitmap, nullptr);
  rig.pager->SetImages(images);
  rig.pager->SetDisabledImages(images);
  rig.pages[2]->SetImageIndex(0);
  const vcl::TRect r = rig.pager->GetTabRect(2);
  const QPoint centre(r.Left + rig.pager->TabSettings()->LeftMargin() + 8, r.Top + (r.Bottom - r.Top) / 2);
  ASSERT_EQ(PaintRig::At(rig.Grab(rig.pager), centre.x(), centre.y()), kBlue);
  vcl::Free(images);
  EXPECT_EQ(rig.pager->Images(), nullptr);
  EXPECT_EQ(rig.pager->DisabledImages(), nullptr);
  for (bool enabled : {true, false}) {
    rig.pager->SetEnabled(enabled);
    EXPECT_NE(PaintRig::At(rig.Grab(rig.pager), centre.x(), centre.y()), kBlue) << enabled;
  }
  rig.pager->SetEnabled(true);
}

// Squeezed tabs stand apart by a thin rule in the selected border colour
// just before each tab but the first; roomy tabs have none.
TEST(RibbonPagerPaint, SqueezedTabsStandApartByARule) {
  PaintRig rig;
  constexpr TColor kRule = RGB(200, 0, 0);
  rig.pager->CurrentStyler()->TabAppearance()->SetBorderColorSelected(kRule);
  // The rule runs from the row's colour mixed with the border colour down
  // to the border colour: reddish all along, on a row that is not.
  const auto reddish = [](TColor c) { return (c & 0xFF) > ((c >> 8) & 0xFF) + 40; };
  const auto ruleBefore = [&](int i) {
    const QImage shot = rig.Grab(rig.pager);
    const vcl::TRect r = rig.pager->GetTabRect(i);
    return PaintRig::At(shot, r.Left - 2, r.Top + 9);
  };
  ASSERT_FALSE(rig.pager->ShowTabSeparator(2));
  EXPECT_EQ(ruleBefore(2), kRow) << "roomy tabs";
  int width = 978;
  while (width > 200 && !rig.pager->ShowTabSeparator(2)) rig.form->SetClientWidth(width -= 10);
  ASSERT_TRUE(rig.pager->ShowTabSeparator(2)) << width;
  for (int i : {1, 2, 3}) EXPECT_TRUE(reddish(ruleBefore(i))) << "before tab " << i << ": " << ruleBefore(i);
  const QImage shot = rig.Grab(rig.pager);
  shot.save(TOLVANE_BUILD_DIR "/ribbon_squeezed_tabs.png");
  const vcl::TRect first = rig.pager->GetTabRect(0);
  EXPECT_FALSE(reddish(PaintRig::At(shot, first.Left - 2, first.Top + 9))) << "none before the first tab";
}

// A tab crossing an edge of the tab strip is drawn only inside the strip:
// past the edge the row's background stays, whichever edge it crosses.
TEST(RibbonPagerPaint, ATabCrossingTheStripsEdgeIsCutThere) {
  PaintRig rig;
  const vcl::TRect strip = rig.pager->GetTabsRect();
  const int w = rig.pager->TabWidth(0);
  for (const int left : {strip.Right - w / 2, strip.Left - w / 2}) {
    rig.pages[0]->TabLeft = left;
    const QImage shot = rig.Grab(rig.pager);
    const vcl::TRect t = rig.pager->GetTabRect(0);
    const int y = t.Top + 9;
    const bool right = left > strip.Left;
    const int inside = right ? strip.Right - 5 : strip.Left + 5;
    const int outside = right ? strip.Right + 3 : strip.Left - 3;
    EXPECT_NE(PaintRig::At(shot, inside, y), kRow) << (right ? "right" : "left") << " edge, the tab inside";
    EXPECT_EQ(PaintRig::At(shot, outside, y), kRow) << (right ? "right" : "left") << " edge, past it";
  }
}

// A tab's caption greys with its page (as the main window disables a page
// it has no use for), not with the pager.
TEST(RibbonPagerPaint, TabCaptionsGreyWithTheirPage) {
  constexpr TColor kText = RGB(200, 0, 0);
  struct Case {
    const char* what;
    bool pagerEnabled, pageEnabled, grey;
  } const cases[] = {
      {"both enabled", true, true, false},
      {"page disabled", true, false, true},
      {"pager disabled, page enabled", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PaintRig rig;
    TCustomTabAppearance* t = rig.pager->CurrentStyler()->TabAppearance();
    t->SetTextColor(kText);
    t->SetTextColorSelected(kText);
    t->SetTextColorHot(kText);
    rig.pager->SetEnabled(c.pagerEnabled);
    rig.pages[1]->SetEnabled(c.pageEnabled);
    const QImage shot = rig.Grab(rig.pager);
    const vcl::TRect r = rig.pager->GetTabRect(1);
    int red = 0, grey = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) {
        const TColor p = PaintRig::At(shot, x, y);
        const int cr = vcl::GetRValue(p), cg = vcl::GetGValue(p), cb = vcl::GetBValue(p);
        if (cr > 120 && cg < 90 && cb < 90) ++red;
        if (std::abs(cr - cg) < 12 && std::abs(cg - cb) < 12 && cr < 170) ++grey;
      }
    EXPECT_EQ(red > 0, !c.grey) << red << " red pixels";
    EXPECT_EQ(grey > 0, c.grey) << grey << " grey pixels";
  }
}

}  // namespace
