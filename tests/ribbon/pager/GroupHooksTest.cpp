// What a ribbon group answers its glow buttons: the rows its controls
// stand in (read once it is loaded on a page), where the key tip of a
// button that leaves the place to the group goes, and how tall a large
// button is while the group lines its controls up itself.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "controls/LumGlowButton.h"
#include "ribbon/RorIvezEviPager.h"
#include "vcl/Forms.h"
#include "MainWindowPager.h"

namespace {

using namespace ribbon;
using controls::TLumGlowButton;
using controls::TShortCutHintPos;

struct GroupRig {
  vcl::TForm* form = nullptr;
  TRorIvezEviPager* pager = nullptr;
  TLumPage* page = nullptr;
  TRorIvezEvi* group = nullptr;
  GroupRig() {
    form = new vcl::TForm(vcl::Application, 0);
    form->SetClientWidth(800);
    form->SetClientHeight(300);
    pager = new TRorIvezEviPager(form);
    ribbon_test::PlaceAsInTheMainWindow(pager, form);
    page = new TLumPage(form);
    page->SetCaption("&Home");
    page->SetParent(pager);
    pager->SetActivePageIndex(0);
    group = new TRorIvezEvi(form);
    group->SetParent(page);
    group->SetAutoPositionControls(false);
    group->SetAutoSize(false);
    group->SetBounds(3, 3, 400, 75);
    group->SetShowCaption(true);
    group->SetCaptionPosition(cpBottom);
  }
  ~GroupRig() { vcl::Free(form); }
  // A button at (Left, Top), Height high, created in the given order.
  TLumGlowButton* Button(int Left, int Top, int Height) {
    auto* b = new TLumGlowButton(form);
    b->SetParent(group);
    b->SetBounds(Left, Top, 60, Height);
    b->SetShortCutHint("K");
    b->SetShortCutHintPos(controls::shpAuto);
    return b;
  }
  void Load() {
    group->BeginLoad();
    group->EndLoad();
  }
  TShortCutHintPos AskedFor(TLumGlowButton* b, TShortCutHintPos asked = controls::shpAuto) {
    TShortCutHintPos p = asked;
    if (b->OnShortCutHintPos) b->OnShortCutHintPos(b, b->ButtonSizeState(), p);
    return p;
  }
};

// Rows are the first three tops met in position order (by left, then top
// on a page), within 4 pixels counting as one; created bottom row first,
// the rows still come out top to bottom.
TEST(RibbonGroupHooks, RowsAndKeyTipPlaces) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> smalls;  // left, top
    std::vector<int> rows;
  } const cases[] = {
      {"three rows", {{70, 41}, {70, 22}, {70, 3}, {140, 24}}, {3, 22, 41}},
      {"two rows", {{70, 22}, {70, 3}, {140, 5}}, {3, 22, -100}},
      {"one row", {{70, 3}, {140, 3}}, {3, -100, -100}},
  };
  for (const Case& c : cases) {
    GroupRig rig;
    TLumGlowButton* large = rig.Button(5, 3, 56);
    std::vector<TLumGlowButton*> smalls;
    for (const auto& [left, top] : c.smalls) smalls.push_back(rig.Button(left, top, 19));
    rig.Load();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rig.group->KeyTipRow(i), c.rows[static_cast<size_t>(i)]) << c.name << i;
    const bool three = c.rows[2] != -100;
    // At least the group's height less its caption and 15: on the lower
    // edge.
    EXPECT_EQ(rig.AskedFor(large), controls::shpBottom) << c.name;
    for (TLumGlowButton* b : smalls) {
      TShortCutHintPos want = controls::shpBottomLeft;
      if (std::abs(b->Top() - c.rows[0]) <= 4)
        want = three ? controls::shpTopLeft : controls::shpAboveTopLeft;
      else if (c.rows[1] != -100 && std::abs(b->Top() - c.rows[1]) <= 4)
        want = three ? controls::shpLeft : controls::shpBelowBottomLeft;
      EXPECT_EQ(rig.AskedFor(b), want) << c.name << " at " << b->Top();
      // A place the button chose itself stands.
      EXPECT_EQ(rig.AskedFor(b, controls::shpRight), controls::shpRight) << c.name;
    }
  }
}

// The key tip shown goes where the group says, on the screen.
TEST(RibbonGroupHooks, KeyTipShownWhereTheGroupSays) {
  GroupRig rig;
  TLumGlowButton* first = rig.Button(70, 3, 19);
  TLumGlowButton* second = rig.Button(70, 22, 19);
  rig.Load();
  rig.form->Show();
  for (auto [b, pos] : {std::pair{first, controls::shpAboveTopLeft}, std::pair{second, controls::shpBelowBottomLeft}}) {
    b->ShowShortCutHint();
    controls::TShortCutHintWindow* tip = b->ShortCutHintWindow();
    ASSERT_NE(tip, nullptr);
    const vcl::TPoint origin = b->ClientToScreen({0, 0});
    const vcl::TPoint at = controls::KeyTipPlacement(pos, origin, b->Width(), b->Height(), tip->Width(), tip->Height());
    EXPECT_EQ(tip->Left(), at.X);
    EXPECT_EQ(tip->Top(), at.Y);
    b->HideShortCutHint();
  }
}

// While the group lines its controls up, a large button sizing itself is
// as tall as the group less its caption and 5; a group that keeps its
// controls where they are leaves the button its own height; a button
// moved to another parent is asked no more.
TEST(RibbonGroupHooks, LargeButtonHeight) {
  GroupRig rig;
  TLumGlowButton* b = rig.Button(5, 3, 56);
  rig.Load();
  const auto asked = [&](int height) {
    int w = 60, h = height;
    if (b->OnInternalSize) b->OnInternalSize(b, w, h);
    return h;
  };
  b->SetButtonSizeState(controls::bsLarge);
  EXPECT_EQ(asked(40), 40) << "the group keeps its controls' places";
  rig.group->SetAutoPositionControls(true);
  EXPECT_EQ(asked(40), rig.group->Height() - rig.group->CaptionHeight() - 5);
  b->SetButtonSizeState(controls::bsLabel);
  EXPECT_EQ(asked(19), 19) << "only a large button";
  b->SetParent(rig.form);
  EXPECT_FALSE(b->OnInternalSize);
  EXPECT_FALSE(b->OnShortCutHintPos);
}

// Collapsed, the group's buttons wait in the clone inside its compact
// window, and the group still answers for them: the key-tip places of its
// rows and the large button's height while it lined its controls up; the
// clone puts no answers of its own on them. Expanded again, the group
// answers as before.
TEST(RibbonGroupHooks, ACollapsedGroupsButtonsKeepTheGroupsAnswers) {
  GroupRig rig;
  TLumGlowButton* large = rig.Button(5, 3, 56);
  TLumGlowButton* top = rig.Button(70, 3, 19);
  TLumGlowButton* second = rig.Button(70, 22, 19);
  rig.group->SetAutoPositionControls(true);
  large->SetButtonSizeState(controls::bsLarge);
  rig.Load();
  const auto asked = [&](int height) {
    int w = 60, h = height;
    if (large->OnInternalSize) large->OnInternalSize(large, w, h);
    return h;
  };
  const int tall = rig.group->Height() - rig.group->CaptionHeight() - 5;
  const TShortCutHintPos topPlace = rig.AskedFor(top), secondPlace = rig.AskedFor(second);
  // The small buttons stand in the group's rows: none in the place for
  // buttons outside them.
  ASSERT_NE(topPlace, controls::shpBottomLeft) << top->Top();
  ASSERT_NE(secondPlace, controls::shpBottomLeft) << second->Top();
  ASSERT_EQ(asked(40), tall);
  for (bool collapsed : {true, false}) {
    rig.group->SetCollapsed(collapsed);
    ASSERT_EQ(rig.group->IsCollapsed(), collapsed);
    if (collapsed) {
      ASSERT_EQ(top->Parent(), rig.group->Clone());
    }
    const char* state = collapsed ? "collapsed" : "expanded again";
    EXPECT_EQ(rig.AskedFor(top), topPlace) << state;
    EXPECT_EQ(rig.AskedFor(second), secondPlace) << state;
    EXPECT_EQ(rig.AskedFor(large), controls::shpBottom) << state;
    EXPECT_EQ(asked(40), tall) << state;
  }
}

}  // namespace
