// A styled pop-up keeps its window from one showing to the next: whatever
// changes what it shows (its items, its styler, the menu font) shows at the
// next showing just as in a menu shown for the first time with the change.
#include <gtest/gtest.h>

#include <QImage>
#include <QSize>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MenuTestSupport.h"
#include "controls/LumMenuOfficeStyler.h"
#include "vcl/Forms.h"
#include "vcl/Pictures.h"

using namespace menutest;

namespace {

// What is kept of a showing after the pop-up has closed. The widget pointer serves only to tell
// whether two showings used the same window; it must not be followed, since the window may be gone
// by then.
struct Shown {
  QWidget* widget = nullptr;
  QSize size;
  QImage pixels;
};

// Each showing uses the same screen position and sends no keys, so two results can differ only
// through the menu itself or the global settings. The widget stays null when no pop-up was
// reported, which is why the tests check it first.
Shown Show(TLumPopupMenu* menu) {
  Shown shown;
  WithOpenPopup([&] { menu->Popup(60, 40); }, nullptr, [&](OpenPopup& open) {
    shown.widget = open.widget;
    shown.size = open.widget->size();
    shown.pixels = open.pixels;
  });
  return shown;
}

// The first pixel where two pictures differ, or "" when none does.
std::string FirstDifference(const QImage& a, const QImage& b) {
  // Has to come first: the loops take their bounds from a alone and would read outside a smaller
  // b.
  if (a.size() != b.size()) return "sizes differ";
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
  return {};
}

// The owner is declared first because the initialisers of styler and menu already take its
// address. Members are destroyed in reverse order, so the owner goes last and frees the styler and
// the menu with it; items holds plain pointers that end with the menu.
struct StyledMenu {
  vcl::TComponent owner{nullptr};
  TLumMenuOfficeStyler* styler = new TLumMenuOfficeStyler(&owner);
  TLumPopupMenu* menu = new TLumPopupMenu(&owner);
  std::vector<TMenuItem*> items;

  StyledMenu() {
    styler->SetStyle(osOffice2003Blue);
    menu->SetMenuStyler(styler);
    // The tests reach the entries by position: 0 is Open, 1 the separator, 2 Save as and 3 Close.
    for (const char* caption : {"Open", "-", "Save as", "Close"}) items.push_back(AddItem(menu->Items(), caption));
  }
};

// A side bar down the first level of the menu, with a caption: setting it
// up tells the menu nothing.
void ShowSideBar(TSideBar* bar) {
  bar->SetVisible(true);
  bar->SetVisibleIn(viFirstLevel);
  bar->SetCaption("Tolvane");
}

// Restores the screen's menu font at the end of a test.
struct MenuFontKept {
  // A copy of the values, not a pointer to the screen's font. As the destructor writes it back,
  // the font also returns when a failed ASSERT leaves the test early.
  vcl::TFont saved;
  MenuFontKept() { saved.Assign(vcl::Screen->MenuFont()); }
  ~MenuFontKept() { vcl::Screen->MenuFont()->Assign(&saved); }
};

TEST(KeptPopup, AShowingWithNothingChangedShowsTheSameWindowAgain) {
  StyledMenu m;
  const Shown first = Show(m.menu);
  const Shown second = Show(m.menu);
  ASSERT_NE(first.widget, nullptr);
  EXPECT_EQ(second.widget, first.widget);
  EXPECT_EQ(second.size, first.size);
  EXPECT_EQ(FirstDifference(second.pixels, first.pixels), "");
}

TEST(KeptPopup, AChangeShowsAsInAMenuShownFirstWithIt) {
  MenuFontKept font;
  // The change takes the menu as an argument because it is made twice, once on the menu already
  // shown and once on the fresh one.
  struct Case {
    const char* name;
    std::function<void(StyledMenu&)> change;
  };
  const std::vector<Case> cases = {
      {"a longer caption", [](StyledMenu& m) { m.items[2]->SetCaption("Save as a copy somewhere else"); }},
      {"an item added", [](StyledMenu& m) { AddItem(m.menu->Items(), "Added"); }},
      {"an item hidden", [](StyledMenu& m) { m.items[3]->SetVisible(false); }},
      {"an item disabled", [](StyledMenu& m) { m.items[0]->SetEnabled(false); }},
      {"a check", [](StyledMenu& m) { m.items[2]->SetChecked(true); }},
      {"a shortcut", [](StyledMenu& m) { m.items[0]->SetShortCut(vcl::ShortCut('O', {vcl::ssCtrl})); }},
      {"a glyph drawn into the item's bitmap",
       [](StyledMenu& m) {
         // Draws straight into the bitmap the item hands out, without calling a setter of the
         // item, so the next showing has to pick up a change made behind the item's back.
         vcl::TBitmap* glyph = m.items[0]->Bitmap();
         glyph->SetSize(28, 28);
         glyph->Canvas()->Brush()->SetColor(vcl::clRed);
         glyph->Canvas()->FillRect(vcl::Rect(0, 0, 28, 28));
       }},
      {"another styler",
       [](StyledMenu& m) {
         // The second styler belongs to the same owner as the menu, so it lives as long as the
         // menu that uses it.
         auto* other = new TLumMenuOfficeStyler(&m.owner);
         other->SetStyle(osOffice2003Silver);
         other->SideBar()->SetVisible(true);
         m.menu->SetMenuStyler(other);
       }},
      {"the styler's side bar shown", [](StyledMenu& m) { ShowSideBar(m.styler->SideBar()); }},
      {"the styler's side bar made wider",
       [](StyledMenu& m) {
         // The bar has to be visible first, or its new width could not be seen.
         ShowSideBar(m.styler->SideBar());
         m.styler->SideBar()->SetSize(48);
       }},
      {"the styler's colours", [](StyledMenu& m) { m.styler->Background()->SetColor(0, vcl::RGB(250, 200, 10)); }},
      {"the styler's font",
       [](StyledMenu& m) {
         vcl::TFont big;
         big.Assign(m.styler->Font());
         big.SetSize(16);
         m.styler->SetUseSystemFont(false);
         m.styler->SetFont(&big);
       }},
      {"the menu font", [](StyledMenu&) { vcl::Screen->MenuFont()->SetSize(vcl::Screen->MenuFont()->Size() + 5); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The menu font belongs to the whole program and one case enlarges it, so each case starts
    // again from the saved font before its menus are made.
    vcl::Screen->MenuFont()->Assign(&font.saved);
    StyledMenu kept, fresh;
    const Shown before = Show(kept.menu);
    ASSERT_NE(before.widget, nullptr);
    c.change(kept);
    // Both changes come before either of the next two showings. That matters for the menu font,
    // which grows twice: a size of 9 becomes 14 and then 19, and both menus are then shown at 19.
    c.change(fresh);
    const Shown after = Show(kept.menu);
    const Shown first = Show(fresh.menu);
    ASSERT_NE(after.widget, nullptr);
    ASSERT_NE(first.widget, nullptr);
    // Without this a change that had no visible effect would pass the comparison below for
    // nothing. A different size counts as a difference too.
    EXPECT_NE(FirstDifference(after.pixels, before.pixels), "") << "the change shows at all";
    EXPECT_EQ(after.size, first.size);
    EXPECT_EQ(FirstDifference(after.pixels, first.pixels), "");
  }
}

TEST(KeptPopup, AChangeMadeWhileTheMenuShowsShowsNextTime) {
  StyledMenu kept, fresh;
  bool changed = false;
  // The caption changes while the window is up, after its picture was taken for this showing. The
  // flag proves that the callback ran, as otherwise the test would compare two menus of which one
  // was never changed.
  WithOpenPopup([&] { kept.menu->Popup(60, 40); }, nullptr, [&](OpenPopup&) {
    kept.items[2]->SetCaption("Save every open page as a copy");
    changed = true;
  });
  ASSERT_TRUE(changed);
  fresh.items[2]->SetCaption("Save every open page as a copy");
  const Shown after = Show(kept.menu);
  const Shown first = Show(fresh.menu);
  ASSERT_NE(after.widget, nullptr);
  EXPECT_EQ(after.size, first.size);
  EXPECT_EQ(FirstDifference(after.pixels, first.pixels), "");
}

TEST(KeptPopup, AMenuFreedAfterShowingTakesItsWindowAlong) {
  for (int i = 0; i < 3; ++i) {
    auto m = std::make_unique<StyledMenu>();
    const Shown shown = Show(m->menu);
    ASSERT_NE(shown.widget, nullptr);
    // Frees the owner and with it the menu and styler, so shown.widget must not be used from here
    // on.
    m.reset();
  }
  // A menu made afterwards, maybe where a freed one was, shows its own items.
  StyledMenu next;
  next.items[0]->SetCaption("Only this menu's item");
  StyledMenu fresh;
  fresh.items[0]->SetCaption("Only this menu's item");
  // The two menus have equal contents, so any difference comes from something left over by the
  // freed ones.
  const Shown a = Show(next.menu), b = Show(fresh.menu);
  EXPECT_EQ(a.size, b.size);
  EXPECT_EQ(FirstDifference(a.pixels, b.pixels), "");
}

}  // namespace
