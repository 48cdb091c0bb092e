// The pager's tab layout measured exactly on the fake-metrics canvas (8
// pixels a character): tab widths, the strip with and without the help
// and MDI buttons, squeezing to the 24-pixel floor in 5-pixel steps and
// widening back, and which tab or tab group lies under a point.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ribbon/RorIvezEviPager.h"
#include "ribbon/RorIvezEviQATLink.h"
#include "vcl/Forms.h"
#include "vcl/ImgList.h"
#include "vcl/TestCanvases.h"
#include "MainWindowPager.h"

namespace {

using namespace ribbon;

class MeasuredPager : public TRorIvezEviPager {
 public:
  explicit MeasuredPager(vcl::TComponent* owner) : TRorIvezEviPager(owner) {}
  void FinishLoading() { Loaded(); }

 protected:
  vcl::TCanvas* TabMeasureCanvas() override { return &canvas_; }

 private:
  vcl::TFakeMetricsCanvas canvas_;
};

struct TabRig {
  vcl::TForm* form = nullptr;
  MeasuredPager* pager = nullptr;
  std::vector<TLumPage*> pages;
  explicit TabRig(const std::vector<const char*>& captions, int width = 978) {
    form = new vcl::TForm(vcl::Application, 0);
    form->SetClientWidth(width);
    form->SetClientHeight(200);
    pager = new MeasuredPager(form);
    ribbon_test::PlaceAsInTheMainWindow(pager, form);
    pager->CurrentStyler()->TabAppearance()->Font()->SetSize(8);
    for (const char* c : captions) {
      auto* p = new TLumPage(form);
      p->SetCaption(c);
      p->SetParent(pager);
      pages.push_back(p);
    }
    pager->FinishLoading();
    form->Show();
  }
  ~TabRig() { vcl::Free(form); }
  std::vector<int> Widths() const {
    std::vector<int> w;
    for (int i = 0; i < pager->PageCount(); ++i) w.push_back(pager->TabWidth(i));
    return w;
  }
};

TEST(RibbonTabLayout, MeasureTabOnTheFakeMetricsCanvas) {
  TabRig rig({"&File", "Tar&get", "Go", ""});
  int content = 0;
  // "File" is 32 pixels; five characters of allowance ("&File"), margins 4
  // and 4.
  EXPECT_EQ(rig.pager->MeasureTab(0, content), 5 + 32 + 8);
  EXPECT_EQ(content, 5 + 32);
  // Seven characters: allowance 7 for "Tar&get", text "Target" 48.
  EXPECT_EQ(rig.pager->MeasureTab(1, content), 7 + 48 + 8);
  // Fewer than five characters count as five; no caption: 5.
  EXPECT_EQ(rig.pager->MeasureTab(2, content), 5 + 16 + 8);
  EXPECT_EQ(rig.pager->MeasureTab(3, content), 5 + 8);
  EXPECT_EQ(rig.pager->MeasureTab(9, content), 0);
  // A larger font adds its points above 8; without anti-aliasing 2.
  rig.pager->CurrentStyler()->TabAppearance()->Font()->SetSize(10);
  EXPECT_EQ(rig.pager->MeasureTab(0, content), 5 + 2 + 32 + 8);
  rig.pager->SetAntiAlias(controls::aaNone);
  EXPECT_EQ(rig.pager->MeasureTab(0, content), 2 + 32 + 8);
}

TEST(RibbonTabLayout, StripWithHelpAndMDIButtons) {
  TabRig rig({"&File"});
  struct Case {
    bool help, mdi;
    vcl::TRect strip;
  } const cases[] = {
      {false, false, {4 + 60, 4, 978 - 4, 4 + 34}},
      {true, false, {64, 4, 978 - 4 - 22 - 2, 38}},
      {false, true, {64, 4, 978 - 4 - 59, 38}},
      {true, true, {64, 4, 978 - 4 - 22 - 2 - 59, 38}},
  };
  for (const Case& c : cases) {
    rig.pager->SetShowHelpButton(c.help);
    rig.pager->SetAutoMDIButtons(c.mdi);
    EXPECT_EQ(rig.pager->GetTabsRect(), c.strip) << c.help << c.mdi;
  }
  rig.pager->SetShowHelpButton(false);
  EXPECT_EQ(rig.pager->GetHelpButtonRect(), (vcl::TRect{-1, -1, -1, -1}));
  rig.pager->SetShowHelpButton(true);
  EXPECT_EQ(rig.pager->GetHelpButtonRect(), (vcl::TRect{952, 8, 972, 28}));
}

TEST(RibbonTabLayout, SqueezeToTheFloorAndWidenBack) {
  // Six tabs of 40 + 5 allowance + 8 margins = 53, 4 apart: 6 * 53 + 5 * 4
  // = 338 (spacing after every tab but the last).
  TabRig rig({"AAAAA", "BBBBB", "CCCCC", "DDDDD", "EEEEE", "FFFFF"}, 800);
  rig.pager->SetShowHelpButton(false);
  // The pager is aligned to the form's top: the form's width sizes it.
  auto strip = [&] { return rig.pager->GetTabsRect().Width(); };
  rig.form->SetClientWidth(64 + 338 + 4);  // the strip exactly fits
  EXPECT_EQ(strip(), 338);
  EXPECT_EQ(rig.Widths(), std::vector<int>(6, 53));
  EXPECT_EQ(rig.pages[0]->TabLeft, 64);
  EXPECT_EQ(rig.pages[1]->TabLeft, 64 + 53 + 4);
  struct Step {
    int strip;
    int spacing, margin;
    std::vector<int> widths;
  } const steps[] = {
      // Spacing gives way first (4 to 3: 5 pixels), then the margins...
      {333, 3, 4, {53, 53, 53, 53, 53, 53}},
      {327, 3, 3, {52, 52, 52, 52, 52, 52}},  // left 3 takes 6, fits
      {321, 3, 3, {51, 51, 51, 51, 51, 51}},
      // ...then the widest tab, 5 pixels at a time, the first of equals.
      {316, 3, 3, {46, 51, 51, 51, 51, 51}},
      {300, 3, 3, {46, 46, 46, 46, 50, 51}},  // the last step only what remains
      {60, 3, 3, {24, 24, 24, 24, 24, 24}},  // the floor: no further
  };
  for (const Step& s : steps) {
    rig.form->SetClientWidth(64 + s.strip + 4);
    EXPECT_EQ(strip(), s.strip);
    EXPECT_EQ(rig.pager->CurrentSpacing(), s.spacing) << s.strip;
    EXPECT_EQ(rig.pager->CurrentMargin(false, true), s.margin) << s.strip;
    EXPECT_EQ(rig.Widths(), s.widths) << s.strip;
  }
  EXPECT_TRUE(rig.pager->ShowTabSeparator(1));
  EXPECT_FALSE(rig.pager->ShowTabSeparator(0));
  // Widening: the tabs come back first, then the spacing, then the
  // margins, until everything is as before.
  for (int w = 316; w <= 400; w += 3) rig.form->SetClientWidth(64 + w + 4);
  EXPECT_EQ(rig.Widths(), std::vector<int>(6, 53));
  EXPECT_EQ(rig.pager->CurrentSpacing(), 4);
  EXPECT_EQ(rig.pager->CurrentMargin(false, true), 4);
  EXPECT_EQ(rig.pager->CurrentMargin(false, false), 4);
  EXPECT_FALSE(rig.pager->ShowTabSeparator(1));
}

TEST(RibbonTabLayout, TabAndTabGroupAtPos) {
  TabRig rig({"AAAAA", "BBBBB", "CCCCC", "DDDDD"});
  rig.pager->SetShowHelpButton(false);
  rig.pages[2]->SetTabVisible(false);
  rig.pager->ArrangeTabs();
  TTabGroupItem* g = rig.pager->TabGroups()->Add();
  g->SetTabIndexStart(1);
  g->SetTabIndexEnd(3);
  rig.pager->InitTabWidths();
  // Tabs: A at 64 (53 wide), B at 121, C hidden, D after B.
  const int b = rig.pages[1]->TabLeft, d = rig.pages[3]->TabLeft;
  EXPECT_EQ(b, 64 + 53 + 4);
  EXPECT_EQ(d, b + 53 + 4);
  struct Case {
    int x, y, tab, group;
  } const cases[] = {
      {64, 4, 0, -1},     {116, 20, 0, -1},  {117, 20, -1, -1}, {b, 37, 1, -1},
      {b, 38, -1, -1},    {d + 52, 10, 3, -1}, {d + 53, 10, -1, -1}, {30, 10, -1, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(rig.pager->TabAtPos(c.x, c.y), c.tab) << c.x << "," << c.y;
  EXPECT_EQ(rig.pager->GetTabRect(2), (vcl::TRect{-1, -1, -1, -1}));
  EXPECT_EQ(rig.pager->TabGroupOfPage(0), -1);
  EXPECT_EQ(rig.pager->TabGroupOfPage(3), 0);
  // The group spans B to D, spacing div 2 wider on both sides; with the
  // caption hidden its top is -1.
  bool left = false, right = false;
  const vcl::TRect r = rig.pager->GetTabGroupRect(0, left, right);
  EXPECT_TRUE(left);
  EXPECT_TRUE(right);
  EXPECT_EQ(r, (vcl::TRect{b - 2, -1, d + 53 + 2, 38}));
  EXPECT_EQ(rig.pager->TabGroupAtPos(b, 0), 0);
  EXPECT_EQ(rig.pager->TabGroupAtPos(64, 0), -1);
  g->SetTabIndexEnd(7);  // past the pages: none
  EXPECT_EQ(rig.pager->GetTabGroupRect(0, left, right), (vcl::TRect{-1, -1, -1, -1}));
  EXPECT_EQ(rig.pager->TabGroupAtPos(b, 0), -1);
}

}  // namespace

namespace {

// A page's tab settings reach the strip at once: a new caption (or a wide
// caption standing in for an empty one) is measured and the tabs behind
// it move; a hidden tab leaves the strip; an image widens the tab.
TEST(RibbonTabLayout, PageSettingsReachTheStrip) {
  TabRig rig({"&File", "&Edit", "&Tools"});
  ASSERT_EQ(rig.Widths(), (std::vector<int>{45, 45, 54}));
  const int toolsLeft = rig.pager->GetTabRect(2).Left;
  rig.pages[1]->SetCaption("&Edit HTML");
  // "Edit HTML" is 9 characters of 8 pixels; the allowance is 10.
  EXPECT_EQ(rig.pager->TabWidth(1), 10 + 72 + 8);
  EXPECT_EQ(rig.pager->GetTabRect(2).Left, toolsLeft + 45);
  rig.pages[1]->SetCaption("");
  rig.pages[1]->SetWideCaption(u"Édit");
  EXPECT_EQ(rig.pager->TabWidth(1), 5 + 32 + 8);
  // Hidden: no rectangle, and the next tab takes its place.
  const int editLeft = rig.pager->GetTabRect(1).Left;
  rig.pages[1]->SetTabVisible(false);
  EXPECT_EQ(rig.pager->GetTabRect(1), (vcl::TRect{-1, -1, -1, -1}));
  EXPECT_EQ(rig.pager->GetTabRect(2).Left, editLeft);
  rig.pages[1]->SetTabVisible(true);
  // An image of the pager's list: its width and 2 more.
  vcl::TImageList images(nullptr);
  images.SetWidth(16);
  images.SetHeight(16);
  rig.pager->SetImages(&images);
  rig.pages[0]->SetImageIndex(0);
  EXPECT_EQ(rig.pager->TabWidth(0), 45 + 16 + 2);
  rig.pager->SetImages(nullptr);
}

}  // namespace

namespace {

// Characters, not bytes, give a caption its anti-alias allowance: a
// caption and its plain-letter twin of as many characters measure alike,
// whether it is 8-bit (UTF-8) or wide (with a character beyond the first
// plane, two UTF-16 units).
TEST(RibbonTabLayout, MeasureTabCountsCharacters) {
  TabRig rig({"&Andern", "&\xC3\x84ndern", "Grxxe", "Gr\xC3\xB6\xC3\x9F" "e", "", ""});
  rig.pages[4]->SetWideCaption(u"Editxx");
  rig.pages[5]->SetWideCaption(u"Edit\U0001F600x");
  int plain = 0, other = 0;
  for (const auto& [a, b] : std::vector<std::pair<int, int>>{{0, 1}, {2, 3}, {4, 5}}) {
    EXPECT_EQ(rig.pager->MeasureTab(b, other), rig.pager->MeasureTab(a, plain)) << a;
    EXPECT_EQ(other, plain) << a;
  }
  // "Größe" is five characters in seven bytes: the allowance is 5.
  rig.pager->MeasureTab(3, other);
  EXPECT_EQ(other, 5 + 5 * 8);
}

// The visible part of a tab is the part on the strip; a tab wholly off
// the strip, or hidden, has none.
TEST(RibbonTabLayout, VisibleTabRectIsClippedToTheStrip) {
  TabRig rig({"AAAAA", "BBBBB", "CCCCC"});
  const vcl::TRect strip = rig.pager->GetTabsRect();
  const vcl::TRect none{-1, -1, -1, -1};
  const int w = rig.pager->TabWidth(0);
  struct Case {
    int left;
    vcl::TRect visible;
  } const cases[] = {
      {strip.Left + 10, {strip.Left + 10, strip.Top, strip.Left + 10 + w, strip.Bottom}},
      {strip.Left - 10, {strip.Left, strip.Top, strip.Left - 10 + w, strip.Bottom}},
      {strip.Right - 10, {strip.Right - 10, strip.Top, strip.Right, strip.Bottom}},
      {strip.Left - w, none},
      {strip.Right, none},
  };
  for (const Case& c : cases) {
    rig.pages[1]->TabLeft = c.left;
    EXPECT_EQ(rig.pager->GetVisibleTabRect(1), c.visible) << c.left - strip.Left;
    EXPECT_EQ(rig.pager->GetVisibleTabRect(rig.pages[1]), c.visible) << c.left - strip.Left;
  }
  rig.pages[2]->SetTabVisible(false);
  EXPECT_EQ(rig.pager->GetVisibleTabRect(2), none);
  EXPECT_EQ(rig.pager->GetVisibleTabRect(7), none);
  EXPECT_EQ(rig.pager->GetVisibleTabRect(static_cast<TLumPage*>(nullptr)), none);
}

// Just enough of a quick access toolbar for the pager to take it.
class BesideTheTabs : public vcl::TCustomControl, public IQuickAccessToolBar {
 public:
  explicit BesideTheTabs(vcl::TComponent* AOwner) : vcl::TCustomControl(AOwner) {}
  vcl::TControl* QATControl() override { return this; }
  bool BelowRibbon() const override { return below; }
  void SetBelowRibbon(bool Value) override { below = Value; }
  void ShowButtonKeyTips() override {}
  void HideButtonKeyTips() override {}
  bool MatchKeyTip(const rtl::AnsiString&, int&) override { return false; }
  void PagerStylerChanged(int) override {}
  void PlaceInPager() override {}
  bool below = false;
};

// A tab group's caption area gives way to the caption buttons (cut at
// their left edge, or none when it lies wholly past it) and to a quick
// access toolbar beside the tabs (none for a group from the first or
// second tab that starts left of the toolbar's end; a group from the
// first tab makes no area at all while the toolbar shows, even below the
// ribbon).
TEST(RibbonTabLayout, TabGroupsGiveWayToCaptionButtonsAndTheQuickAccessToolBar) {
  TabRig rig({"AAAAA", "BBBBB", "CCCCC", "DDDDD"});
  const vcl::TRect none{-1, -1, -1, -1};
  TTabGroupItem* g = rig.pager->TabGroups()->Add();
  bool left = false, right = false;
  const auto group = [&](int start, int end) {
    g->SetTabIndexStart(start);
    g->SetTabIndexEnd(end);
    return rig.pager->GetTabGroupRect(0, left, right);
  };

  // The caption buttons.
  rig.pager->PageCaption()->SetVisible(true);
  const int buttons = rig.pager->CaptionButtonsLeft();
  ASSERT_EQ(buttons, rig.pager->Width() - 4 - 3 * 18);
  const int w = rig.pager->TabWidth(0);
  rig.pages[0]->TabLeft = buttons - 3 * w;
  rig.pages[1]->TabLeft = buttons - 2 * w;
  rig.pages[2]->TabLeft = buttons - w / 2;
  rig.pages[3]->TabLeft = buttons + 10;
  vcl::TRect r = group(0, 1);
  EXPECT_EQ(r.Right, buttons - 2 * w + w + 2) << "clear of the buttons";
  EXPECT_TRUE(right);
  r = group(1, 2);
  EXPECT_EQ(r.Left, buttons - 2 * w - 2);
  EXPECT_EQ(r.Right, buttons - 1) << "cut at the buttons";
  EXPECT_TRUE(left);
  EXPECT_FALSE(right);
  EXPECT_EQ(group(3, 3), none) << "past the buttons";
  EXPECT_FALSE(left);
  EXPECT_FALSE(right);
  rig.pager->SetCaptionButtons({});
  EXPECT_NE(group(3, 3), none) << "no buttons, nothing to give way to";
  rig.pager->PageCaption()->SetVisible(false);
  rig.pager->ArrangeTabs();

  // The quick access toolbar beside the tabs, ending over the second tab.
  auto* qat = new BesideTheTabs(rig.form);
  qat->SetParent(rig.pager);
  const int b = rig.pager->GetTabRect(1).Left;
  qat->SetBounds(0, 0, b + 10, 20);
  ASSERT_EQ(rig.pager->QuickAccessToolBar(), qat);
  struct Case {
    int start, end;
    bool shown, below, area;
  } const cases[] = {
      {0, 1, true, false, false},  // from the first tab: none while shown,
      {0, 1, true, true, false},   // wherever it shows
      {0, 1, false, false, true},
      {1, 2, true, false, false},  // starts left of the toolbar's end
      {2, 3, true, false, true},   // from the third tab on: its own
      {1, 2, true, true, true},    {1, 2, false, false, true},
  };
  for (const Case& c : cases) {
    qat->SetVisible(c.shown);
    qat->below = c.below;
    EXPECT_EQ(group(c.start, c.end) != none, c.area) << c.start << "-" << c.end << " shown " << c.shown << " below "
                                                      << c.below;
  }
  qat->SetVisible(true);
  qat->below = false;
  qat->SetBounds(0, 0, b - 10, 20);
  EXPECT_NE(group(1, 2), none) << "right of the toolbar's end";
}

}  // namespace

