// The quick access toolbar on a real pager: only a pager takes it; items
// lined up from the left, the ones that pass the inner edge parked and
// offered in the selector window behind the overflow button, brought back
// in order as the pager widens; the band below the ribbon; the customize
// button and its menu by real clicks; key tips typed through the pager;
// the application icon in the Windows 7 look; glass only with composition
// reported on, where its buttons paint through GDI+.
#include <gtest/gtest.h>

#include <QCursor>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "controls/LumGDIP.h"
#include "controls/LumGlowButton.h"
#include "ribbon/RorIvezEviButtons.h"
#include "ribbon/RorIvezEviDraw.h"
#include "ribbon/RorIvezEviOptionWindow.h"
#include "ribbon/RorIvezEviPager.h"
#include "ribbon/RorIvezEviQAT.h"
#include "ribbon/RorIvezEviStyler.h"
#include "rtl/Exceptions.h"
#include "vcl/DesktopComposition.h"
#include "vcl/Forms.h"
#include "vcl/ImgList.h"
#include "vcl/Messages.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"
#include "vcl/SystemMenu.h"
#include "vcl/TestCanvases.h"
#include "vcl/WinApi.h"
#include "../FormRig.h"

namespace {

using namespace ribbon;

// A drop-down menu that records where it was asked to open and whether
// the customize button was held down meanwhile.
class QuickBarMenu : public vcl::TPopupMenu {
 public:
  using vcl::TPopupMenu::TPopupMenu;
  void Popup(vcl::Integer x, vcl::Integer y) override {
    at.push_back({x, y});
    if (watch) heldWhileOpen = watch->CustomizeButton()->Held();
  }
  std::vector<vcl::TPoint> at;
  TLumCustomQuickAccessToolBar* watch = nullptr;
  bool heldWhileOpen = false;
};

class QuickBarMeasuredButton : public TLumCustomToolBarButton {
 public:
  QuickBarMeasuredButton(vcl::TComponent* owner, vcl::TFakeMetrics metrics)
      : TLumCustomToolBarButton(owner), canvas_(0, 0, metrics) {}

 protected:
  vcl::TCanvas* MeasureCanvas() override { return &canvas_; }

 private:
  vcl::TFakeMetricsCanvas canvas_;
};

struct QuickBarRig : ribbon_test::FormRig {
  vcl::TEdit* edit = nullptr;
  TRorIvezEviPager* pager = nullptr;
  TLumQuickAccessToolBar* qat = nullptr;
  std::vector<vcl::TControl*> items;
  std::vector<std::string> clicks;

  QuickBarRig() {
    QCursor::setPos(2, 2);
    form->SetBounds(20, 20, 1000, 300);
    edit = new vcl::TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 250, 100, 20);
    pager = new TRorIvezEviPager(form);
    pager->SetParent(form);
    pager->SetHeight(147);
    pager->TabSettings()->SetHeight(34);
    pager->SetShowHelpButton(false);
    pager->SetCaptionButtons(TCaptionButtons{});
    auto* page = new TLumPage(form);
    page->SetCaption("&Home");
    page->SetShortCutHint("H");
    page->SetParent(pager);
    pager->SetActivePageIndex(0);
    qat = new TLumQuickAccessToolBar(form);
    qat->SetParent(pager);
    form->Show();
    Pump();
  }
  // The pager made as wide as gives the caption area Width pixels.
  void SetArea(int Width) {
    const int now = pager->GetQATRect().Width();
    // The pager spans the form's top.
    form->SetWidth(form->Width() + Width - now);
    Pump();
    ASSERT_EQ(pager->GetQATRect().Width(), Width);
  }
  // Count buttons of Width pixels, left to right, named b0, b1, ...
  // (Names and places go on from the items made before.)
  void AddButtons(int Count, int Width) {
    for (int n = 0; n < Count; ++n) {
      const int i = static_cast<int>(items.size());
      auto* b = new TLumCustomToolBarButton(form);
      b->SetAutoSize(false);
      b->SetName("b" + std::to_string(i));
      b->SetBounds(i * 30, 0, Width, 20);
      b->SetParent(qat);
      items.push_back(b);
    }
    Pump();
  }
  std::vector<std::string> Names(const std::vector<vcl::TControl*>& list) const {
    std::vector<std::string> names;
    for (vcl::TControl* c : list) names.push_back(c->Name());
    return names;
  }
  std::vector<std::string> ItemNames(size_t from, size_t to) const {
    std::vector<std::string> names;
    for (size_t i = from; i < to; ++i) names.push_back(items[i]->Name());
    return names;
  }
  // A press and release on the toolbar's window at P.
  void Click(vcl::TWinControl* on, vcl::TPoint p) {
    QTest::mousePress(on->Widget(), Qt::LeftButton, {}, QPoint(p.X, p.Y));
    QTest::mouseRelease(on->Widget(), Qt::LeftButton, {}, QPoint(p.X, p.Y));
    Pump();
  }
  static vcl::TPoint Middle(const vcl::TControl* c) { return {c->Left() + c->Width() / 2, c->Top() + c->Height() / 2}; }
  void Type(Qt::Key key) {
    ribbon_test::SendKey(QEvent::KeyPress, key, {}, form->Widget());
    ribbon_test::SendKey(QEvent::KeyRelease, key, {}, form->Widget());
  }
};

TEST(RibbonQuickAccessToolBar, OnlyAPagerTakesIt) {
  QuickBarRig rig;
  EXPECT_EQ(rig.pager->QuickAccessToolBar(), rig.qat);
  auto* other = new TLumQuickAccessToolBar(rig.form);
  try {
    other->SetParent(rig.form);
    FAIL() << "a form took the toolbar";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(std::string(e.Message()), "Invalid Parent");
  }
  EXPECT_EQ(other->Parent(), nullptr);
  auto* panel = new vcl::TCustomControl(rig.form);
  EXPECT_THROW(other->SetParent(panel), rtl::Exception);
  // Without a pager it lays nothing out.
  auto* b = new TLumCustomToolBarButton(rig.form);
  b->SetBounds(0, 0, 22, 20);
  b->SetParent(other);
  EXPECT_TRUE(other->VisibleItems().empty());
  // Placed in the caption bar: its height is the caption height less 2,
  // its left the tabs' start margin less 6, and the left margin half its
  // height plus 2.
  const vcl::TRect area = rig.pager->GetQATRect();
  EXPECT_EQ(rig.qat->Left(), rig.pager->TabSettings()->StartMargin() - 6);
  EXPECT_EQ(rig.qat->Top(), area.Top);
  EXPECT_EQ(rig.qat->Height(), 25);
  EXPECT_EQ(rig.qat->Width(), 60) << "empty, it keeps its minimum width";
  EXPECT_EQ(rig.qat->LeftMargin(), 14);
  EXPECT_EQ(rig.qat->RightMargin(), 12);
  EXPECT_EQ(rig.qat->InnerRect(), (vcl::TRect{14, 3, 60 - 16 - 12, 24}));
  // An inserted toolbar button gets margin 1.
  rig.AddButtons(1, 22);
  EXPECT_EQ(static_cast<TLumCustomToolBarButton*>(rig.items[0])->Margin(), 1);
}

TEST(RibbonQuickAccessToolBar, OverflowAndBackAsThePagerWidens) {
  QuickBarRig rig;
  rig.qat->SetShowCustomizeOption(true);
  rig.AddButtons(10, 22);
  // The inner rectangle runs from 14 to the width less 16 and 12: the
  // buttons that end past it are parked, the overflow button replaces the
  // customize button.
  struct Case {
    int area, shown;
  } const cases[] = {{150, 4}, {172, 5}, {261, 9}, {262, 10}, {150, 4}, {500, 10}, {80, 1}};
  for (const Case& c : cases) {
    rig.SetArea(c.area);
    const int width = std::min(c.area, 14 + 220 + 12 + 16);
    EXPECT_EQ(rig.qat->Width(), std::max(60, width)) << c.area;
    EXPECT_EQ(rig.Names(rig.qat->VisibleItems()), rig.ItemNames(0, c.shown)) << c.area;
    EXPECT_EQ(rig.Names(rig.qat->OverflowItems()), rig.ItemNames(c.shown, 10)) << c.area;
    for (int i = 0; i < c.shown; ++i) {
      EXPECT_EQ(rig.items[i]->Left(), 14 + 22 * i) << c.area;
      EXPECT_EQ(rig.items[i]->Top(), 3 + (21 - 20) / 2) << c.area;
    }
    for (int i = c.shown; i < 10; ++i) EXPECT_EQ(rig.items[i]->Top(), -22) << "parked above, " << c.area;
    const bool overflow = c.shown < 10;
    if (overflow) {
      ASSERT_NE(rig.qat->OverflowButton(), nullptr) << c.area;
    }
    if (rig.qat->OverflowButton()) {
      EXPECT_EQ(rig.qat->OverflowButton()->Visible(), overflow) << c.area;
    }
    EXPECT_EQ(rig.qat->CustomizeButton()->Visible(), !overflow) << c.area;
    const vcl::TControl* place = overflow ? static_cast<vcl::TControl*>(rig.qat->OverflowButton())
                                          : static_cast<vcl::TControl*>(rig.qat->CustomizeButton());
    EXPECT_EQ(place->BoundsRect(), (vcl::TRect{rig.qat->Width() - 26, 3, rig.qat->Width() - 12, 24})) << c.area;
  }
}

// An update batch: the window stops drawing and no item is placed until
// the last EndUpdate, which places what changed meanwhile and draws again;
// a hidden toolbar counts nothing.
TEST(RibbonQuickAccessToolBar, UpdatesHoldLayoutAndDrawing) {
  QuickBarRig rig;
  rig.SetArea(500);
  rig.AddButtons(2, 22);
  QWidget* w = rig.qat->Widget();
  ASSERT_TRUE(w->updatesEnabled());
  rig.qat->BeginUpdate();
  rig.qat->BeginUpdate();
  EXPECT_FALSE(w->updatesEnabled());
  rig.AddButtons(2, 22);
  rig.qat->UpdateLayout();
  // Listed and measured, but not placed yet: they stay where they were put.
  EXPECT_EQ(rig.Names(rig.qat->VisibleItems()), rig.ItemNames(0, 4));
  EXPECT_EQ(rig.items[2]->Left(), 60);
  EXPECT_EQ(rig.items[3]->Left(), 90);
  rig.qat->EndUpdate();
  EXPECT_FALSE(w->updatesEnabled()) << "one update still open";
  EXPECT_EQ(rig.items[3]->Left(), 90);
  rig.qat->EndUpdate();
  EXPECT_TRUE(w->updatesEnabled());
  EXPECT_EQ(rig.Names(rig.qat->VisibleItems()), rig.ItemNames(0, 4));
  EXPECT_EQ(rig.qat->Width(), 14 + 4 * 22 + 12 + 16);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(rig.items[size_t(i)]->Left(), 14 + 22 * i);
  // An end too many changes nothing.
  rig.qat->EndUpdate();
  EXPECT_TRUE(w->updatesEnabled());
  // Hidden, a batch is not counted: the next change lays out at once.
  rig.qat->SetVisible(false);
  rig.qat->BeginUpdate();
  EXPECT_TRUE(w->updatesEnabled());
  rig.qat->SetVisible(true);
  rig.AddButtons(1, 22);
  EXPECT_EQ(rig.qat->VisibleItems().size(), 5u);
}

TEST(RibbonQuickAccessToolBar, OverflowOpensTheSelectorWindow) {
  QuickBarRig rig;
  rig.qat->SetShowCustomizeOption(true);
  rig.AddButtons(10, 22);
  rig.SetArea(150);
  ASSERT_EQ(rig.qat->OverflowItems().size(), 6u);
  rig.Click(rig.qat, QuickBarRig::Middle(rig.qat->OverflowButton()));
  TOptionSelectorWindow* window = rig.qat->SelectorWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->Visible());
  EXPECT_TRUE(rig.qat->OverflowButton()->Held());
  TControlSelectorPanel* panel = rig.qat->SelectorPanel();
  // The parked items and the customize button, in order, in the panel.
  ASSERT_EQ(panel->ListedControlCount(), 7);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(panel->ListedControl(i), rig.items[4 + i]);
    EXPECT_EQ(rig.items[4 + i]->Parent(), panel);
  }
  EXPECT_EQ(panel->ListedControl(6), rig.qat->CustomizeButton());
  EXPECT_TRUE(rig.qat->CustomizeButton()->Visible());
  // Below the toolbar's right end, 12 in and one down.
  const vcl::TPoint at = rig.qat->ClientToScreen({rig.qat->Width() - 12, rig.qat->Height() + 1});
  EXPECT_EQ(window->Left(), at.X);
  EXPECT_EQ(window->Top(), at.Y);
  // The panel takes the styler's colours.
  TCustomRorIvezEviStyler* s = rig.pager->CurrentStyler();
  EXPECT_EQ(panel->HotColor(), s->ButtonAppearance()->ColorHot());
  EXPECT_EQ(panel->WindowBorderColor(), s->QATAppearance()->FullSizeBorderColor());
  // Closing it releases the overflow button.
  rig.qat->HideOverflow();
  rig.Pump();
  EXPECT_FALSE(window->Visible());
  EXPECT_FALSE(rig.qat->OverflowButton()->Held());
  // Widening brings every item home in order, and the customize button.
  rig.SetArea(400);
  EXPECT_EQ(rig.Names(rig.qat->VisibleItems()), rig.ItemNames(0, 10));
  for (vcl::TControl* c : rig.items) EXPECT_EQ(c->Parent(), rig.qat);
  EXPECT_EQ(rig.qat->CustomizeButton()->Parent(), rig.qat);
  EXPECT_TRUE(rig.qat->CustomizeButton()->Visible());
  // An item freed while parked in the panel leaves both lists.
  rig.SetArea(150);
  rig.Click(rig.qat, QuickBarRig::Middle(rig.qat->OverflowButton()));
  vcl::Free(rig.items[9]);
  rig.items.pop_back();
  rig.qat->HideOverflow();
  rig.SetArea(400);
  EXPECT_EQ(rig.Names(rig.qat->VisibleItems()), rig.ItemNames(0, 9));
  EXPECT_TRUE(rig.qat->OverflowItems().empty());
}

TEST(RibbonQuickAccessToolBar, BelowTheRibbonAndWithoutCaption) {
  QuickBarRig rig;
  rig.AddButtons(3, 22);
  const int height = rig.pager->Height();
  const int caption = rig.pager->PageCaption()->Height();
  rig.pager->SetQATBelow(true);
  rig.Pump();
  EXPECT_TRUE(rig.qat->BelowRibbon());
  EXPECT_EQ(rig.pager->Height(), height + caption - 2);
  const vcl::TRect band = rig.pager->GetQATRect();
  EXPECT_EQ(rig.qat->BoundsRect(), band) << "the whole band below the ribbon";
  EXPECT_EQ(band.Left, 2);
  EXPECT_EQ(band.Right, rig.pager->Width() - 2);
  EXPECT_EQ(rig.qat->LeftMargin(), 4);
  EXPECT_EQ(rig.items[0]->Left(), 4);
  EXPECT_EQ(rig.items[2]->Left(), 4 + 44);
  rig.pager->SetQATBelow(false);
  rig.Pump();
  EXPECT_EQ(rig.pager->Height(), height);
  EXPECT_EQ(rig.qat->LeftMargin(), 14);
  EXPECT_EQ(rig.items[0]->Left(), 14);
  // Without the caption bar it is not placed (it stays where it was).
  const vcl::TRect before = rig.qat->BoundsRect();
  rig.pager->PageCaption()->SetVisible(false);
  rig.form->SetWidth(rig.form->Width() - 100);
  rig.Pump();
  rig.qat->UpdateLayout();
  EXPECT_EQ(rig.qat->BoundsRect(), before);
}

TEST(RibbonQuickAccessToolBar, CustomizeButtonByRealClicks) {
  QuickBarRig rig;
  int fired = 0;
  rig.qat->OnCustomizeClick = [&fired](vcl::TObject*) { ++fired; };
  rig.qat->SetCustomizeHint("Customize Quick Access Toolbar");
  rig.qat->SetShowCustomizeOption(true);
  rig.Pump();
  TLumVistaButton* button = rig.qat->CustomizeButton();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Hint(), "Customize Quick Access Toolbar");
  EXPECT_EQ(button->GlyphKind(), 3);
  EXPECT_EQ(button->Width(), 14);
  // No menu: the event alone.
  rig.Click(rig.qat, QuickBarRig::Middle(button));
  EXPECT_EQ(fired, 1);
  // With one: the event, then the menu below the button's left corner,
  // the button held while it is open and released after.
  auto* menu = new QuickBarMenu(rig.form);
  menu->watch = rig.qat;
  rig.qat->SetDropDownPopupMenu(menu);
  rig.Click(rig.qat, QuickBarRig::Middle(button));
  EXPECT_EQ(fired, 2);
  ASSERT_EQ(menu->at.size(), 1u);
  EXPECT_EQ(menu->at[0], button->ClientToScreen({0, button->Height()}));
  EXPECT_TRUE(menu->heldWhileOpen);
  EXPECT_FALSE(button->Held());
  // A menu freed is forgotten.
  vcl::Free(menu);
  EXPECT_EQ(rig.qat->DropDownPopupMenu(), nullptr);
  // Switched off: hidden with no width.
  rig.qat->SetShowCustomizeOption(false);
  EXPECT_FALSE(button->Visible());
  EXPECT_EQ(button->Width(), 0);
}

TEST(RibbonQuickAccessToolBar, KeyTipsTypedThroughThePager) {
  QuickBarRig rig;
  struct Tip {
    const char *name, *hint;
  } const tips[] = {{"Save", "QA"}, {"Undo", "QB"}, {"Redo", "C"}};
  std::vector<controls::TLumGlowButton*> buttons;
  int left = 0;
  for (const Tip& t : tips) {
    auto* b = new controls::TLumGlowButton(rig.form);
    b->SetCaption(t.name);
    b->SetShortCutHint(t.hint);
    b->SetBounds(left += 30, 0, 22, 20);
    const std::string name = t.name;
    b->OnClick = [&rig, name](vcl::TObject*) { rig.clicks.push_back(name); };
    b->SetParent(rig.qat);
    buttons.push_back(b);
  }
  rig.Pump();
  rig.form->Widget()->activateWindow();
  rig.edit->SetFocus();
  rig.Pump();
  auto shown = [&buttons] {
    std::vector<bool> v;
    for (auto* b : buttons) v.push_back(b->ShortCutHintWindow() && b->ShortCutHintWindow()->Visible());
    return v;
  };
  // Alt pressed and released shows the pager's tips and the toolbar's.
  ribbon_test::SendKey(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier, rig.form->Widget());
  ribbon_test::SendKey(QEvent::KeyRelease, Qt::Key_Alt, {}, rig.form->Widget());
  rig.RunFor(50);
  ASSERT_TRUE(rig.pager->KeyTipMode());
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
  // A prefix of two keeps both and counts two.
  int count = 0;
  EXPECT_FALSE(rig.qat->MatchKeyTip("Q", count));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, false}));
  // Typed: the prefix, then the whole tip runs the button and gives the
  // focus back.
  rig.qat->ShowButtonKeyTips();
  rig.Type(Qt::Key_Q);
  EXPECT_TRUE(rig.pager->KeyTipMode());
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, false}));
  rig.Type(Qt::Key_B);
  EXPECT_EQ(rig.clicks, (std::vector<std::string>{"Undo"}));
  EXPECT_FALSE(rig.pager->KeyTipMode());
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(rig.edit->Focused());
  // A disabled button's tip is matched (the search ends) but not run.
  buttons[2]->SetEnabled(false);
  count = 0;
  EXPECT_TRUE(rig.qat->MatchKeyTip("c", count));
  EXPECT_EQ(rig.clicks.size(), 1u);
}

TEST(RibbonQuickAccessToolBar, ButtonsSizeToTheBar) {
  QuickBarRig rig;
  // Ten pixels a character: "abc" is 30 wide; a 16 x 16 glyph.
  auto* b = new QuickBarMeasuredButton(rig.form, vcl::TFakeMetrics{10, 10, 3});
  vcl::TBitmap glyph(16, 16);
  b->SetGlyph(&glyph);
  b->SetCaption("abc");
  b->SetShowCaption(true);
  b->SetParent(rig.qat);
  EXPECT_EQ(b->Margin(), 1);
  b->SetMargin(4);
  // 16 + 4 spacing + 30 + four margins of 4; 16 + two margins high.
  EXPECT_EQ(b->Width(), 66);
  EXPECT_EQ(b->Height(), 24);
  // Lower than the inner rectangle, it takes that height less one.
  b->SetMargin(1);
  EXPECT_EQ(b->Width(), 54);
  EXPECT_EQ(rig.qat->InnerRect().Height(), 21);
  EXPECT_EQ(b->Height(), 20);
  // The toolbar's image list is the button's.
  auto* images = new vcl::TImageList(rig.form);
  images->SetWidth(20);
  images->SetHeight(20);
  rig.qat->SetImages(images);
  b->SetImageIndex(0);
  EXPECT_EQ(b->Width(), 20 + 4 + 30 + 4);
  EXPECT_EQ(b->Height(), 22);
}

TEST(RibbonQuickAccessToolBar, StylerChangesReachItsButtons) {
  QuickBarRig rig;
  auto* glow = new controls::TLumGlowButton(rig.form);
  glow->SetBounds(0, 0, 22, 20);
  glow->SetParent(rig.qat);
  rig.qat->SetShowCustomizeOption(true);
  TCustomRorIvezEviStyler* s = rig.pager->CurrentStyler();
  // Inserted, it takes the styler's glow appearance.
  EXPECT_EQ(glow->Appearance()->ColorHot(), s->GlowButtonAppearance()->ColorHot());
  struct Case {
    int code;
    bool copied;
  } const cases[] = {{0, true}, {2, true}, {7, true}, {1, false}, {10, false}, {6, false}};
  // Each code either copies the styler's appearance over a button's own
  // change or leaves it.
  const vcl::TColor styled = s->GlowButtonAppearance()->ColorHot();
  for (const Case& c : cases) {
    glow->Appearance()->SetColorHot(0x102030);
    rig.qat->CustomizeButton()->Appearance()->SetColorHot(0x102030);
    rig.qat->PagerStylerChanged(c.code);
    EXPECT_EQ(glow->Appearance()->ColorHot(), c.copied ? styled : 0x102030) << c.code;
    EXPECT_EQ(rig.qat->CustomizeButton()->Appearance()->ColorHot(), c.copied ? styled : 0x102030) << c.code;
  }
}

TEST(RibbonQuickAccessToolBar, ApplicationIconInTheWindows7Look) {
  QuickBarRig rig;
  ASSERT_NE(rig.qat->AppIconButton(), nullptr);
  EXPECT_FALSE(rig.qat->AppIconButton()->Visible());
  EXPECT_EQ(rig.qat->AppIconButton()->Width(), 0);
  controls::SetGlobalWin7ScenicRibbon(true);
  rig.AddButtons(2, 22);
  rig.qat->SetBelowRibbon(true);
  rig.qat->SetBelowRibbon(false);
  rig.Pump();
  TAppIconGlowButton* icon = rig.qat->AppIconButton();
  EXPECT_TRUE(icon->Visible());
  EXPECT_EQ(icon->Parent(), rig.qat);
  EXPECT_EQ(icon->BoundsRect(), (vcl::TRect{0, 5, 16, 21}));
  EXPECT_EQ(rig.pager->GetQATRect().Left, 5);
  // The items start 15 after the left margin; the inner rectangle is one
  // lower and a pixel wider on each side.
  EXPECT_EQ(rig.qat->InnerRect().Top, 1);
  EXPECT_EQ(rig.items[0]->Left(), 14 + 15);
  // A click asks for the window menu at the icon.
  std::vector<vcl::TPoint> asked;
  vcl::SetSystemMenuHandler([&asked](vcl::TCustomForm*, vcl::TPoint at) {
    asked.push_back(at);
    return vcl::Cardinal{0};
  });
  rig.Click(icon, {8, 8});
  vcl::SetSystemMenuHandler(nullptr);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], icon->ClientToScreen({0, 0}));
  // Below the ribbon it stands on the pager's form at (6, 7).
  rig.pager->SetQATBelow(true);
  rig.Pump();
  EXPECT_EQ(icon->Parent(), rig.form);
  EXPECT_EQ(icon->BoundsRect(), (vcl::TRect{6, 7, 22, 23}));
  rig.pager->SetQATBelow(false);
  controls::SetGlobalWin7ScenicRibbon(false);
}

// Glass is decided when the toolbar is made: only with composition
// reported on. Its buttons then fill through GDI+ (one vertical glow
// whatever the direction) and write in white on a maximised form's caption;
// without it they take the canvas's banded gradients.
TEST(RibbonQuickAccessToolBar, GlassOnlyWithCompositionReportedOn) {
  QuickBarRig rig;
  EXPECT_FALSE(rig.qat->OnGlass());
  EXPECT_FALSE(rig.qat->ControlStyle().Contains(vcl::csParentBackground));
  TButtonAppearance* a = rig.pager->CurrentStyler()->ButtonAppearance();
  a->SetColorDown(vcl::RGB(255, 0, 0));
  a->SetColorDownTo(vcl::RGB(0, 0, 255));
  a->SetGradientDirectionDown(gdHorizontal);
  a->SetBorderDownColor(vcl::clNone);
  a->SetCaptionTextColor(vcl::clBlack);

  struct Shot {
    QImage pressed, resting;
    vcl::TRect button;
  };
  auto shoot = [&rig](bool composition, bool maximised) {
    vcl::Free(rig.qat);
    vcl::SetDesktopCompositionEnabled(composition);
    rig.qat = new TLumQuickAccessToolBar(rig.form);
    vcl::SetDesktopCompositionEnabled(false);
    rig.qat->SetParent(rig.pager);
    rig.form->SetWindowState(maximised ? vcl::wsMaximized : vcl::wsNormal);
    auto* b = new TLumCustomToolBarButton(rig.form);
    b->SetAutoSize(false);
    b->SetCaption("WWW");
    b->SetShowCaption(true);
    b->SetBounds(0, 0, 40, 20);
    b->SetParent(rig.qat);
    rig.Pump();
    Shot shot;
    shot.button = b->BoundsRect();
    shot.resting = rig.Grab(rig.qat);
    const QPoint at(b->Left() + 5, b->Top() + 5);
    QTest::mousePress(rig.qat->Widget(), Qt::LeftButton, {}, at);
    rig.Pump();
    shot.pressed = rig.Grab(rig.qat);
    QTest::mouseRelease(rig.qat->Widget(), Qt::LeftButton, {}, at);
    rig.Pump();
    return shot;
  };
  auto pixel = [](const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; };
  auto countOf = [](const QImage& img, const vcl::TRect& r, QRgb colour) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) n += (img.pixel(x, y) & 0xFFFFFF) == colour;
    return n;
  };

  // The canvas path: bands from left to right, equal down each column.
  const Shot gdi = shoot(false, false);
  EXPECT_FALSE(rig.qat->OnGlass());
  const int mx = gdi.button.Left + 20;
  EXPECT_EQ(pixel(gdi.pressed, mx, gdi.button.Top + 2), pixel(gdi.pressed, mx, gdi.button.Bottom - 3));
  EXPECT_NE(pixel(gdi.pressed, gdi.button.Left + 2, gdi.button.Top + 2),
            pixel(gdi.pressed, gdi.button.Right - 3, gdi.button.Top + 2));
  EXPECT_EQ(pixel(gdi.pressed, gdi.button.Left, gdi.button.Top + 2), 0xFF0000u) << "the first band is ColorDown";
  EXPECT_GT(countOf(gdi.resting, gdi.button, 0x000000), 0) << "black caption";

  // On glass: composited look, GDI+ glow from top to bottom.
  const Shot glass = shoot(true, false);
  EXPECT_TRUE(rig.qat->OnGlass());
  EXPECT_TRUE(rig.qat->ControlStyle().Contains(vcl::csParentBackground));
  const QRgb top = pixel(glass.pressed, mx, glass.button.Top + 1);
  const QRgb bottom = pixel(glass.pressed, mx, glass.button.Bottom - 2);
  EXPECT_NE(top, bottom);
  EXPECT_GT(qRed(top), qBlue(top)) << "red above";
  EXPECT_GT(qBlue(bottom), qRed(bottom)) << "blue below";
  EXPECT_EQ(pixel(glass.pressed, glass.button.Left + 3, glass.button.Top + 2),
            pixel(glass.pressed, glass.button.Right - 4, glass.button.Top + 2))
      << "no bands across";
  EXPECT_GT(countOf(glass.resting, glass.button, 0x000000), 0) << "black caption on a normal form";

  // Maximised on glass, a resting button writes in white (here on the
  // white the stand-in glass shows, so nothing dark is left); pressed, in
  // its own colour again.
  const Shot maxed = shoot(true, true);
  EXPECT_EQ(countOf(maxed.resting, maxed.button, 0x000000), 0);
  EXPECT_EQ(countOf(maxed.resting, maxed.button, 0xFFFFFF), maxed.button.Width() * maxed.button.Height());
  rig.form->SetWindowState(vcl::wsNormal);

  // Moved to another pager at run time, it leaves glass.
  auto* second = new TRorIvezEviPager(rig.form);
  second->SetParent(rig.form);
  rig.qat->SetParent(second);
  EXPECT_FALSE(rig.qat->OnGlass());
  EXPECT_FALSE(rig.qat->ControlStyle().Contains(vcl::csParentBackground));

  QImage gallery(360, 3 * 30, QImage::Format_RGB32);
  gallery.fill(Qt::white);
  {
    QPainter p(&gallery);
    p.drawImage(0, 0, gdi.pressed);
    p.drawImage(120, 0, gdi.resting);
    p.drawImage(0, 30, glass.pressed);
    p.drawImage(120, 30, glass.resting);
    p.drawImage(0, 60, maxed.resting);
  }
  gallery.scaled(gallery.width() * 3, gallery.height() * 3).save(TOLVANE_BUILD_DIR "/ribbon_qat_glass.png");
}

// The toolbar in the caption bar with its customize button, overflowing
// with the selector window open, and in the band below the ribbon, in one
// gallery picture; the band's colours checked where they must show.
// On glass in the caption bar, with composition on while it paints: the
// strip is the composited caption over the toolbar's own window (the
// frame's outline, no band of its own), and its buttons draw over it.
TEST(RibbonQuickAccessToolBar, CaptionStripOnGlass) {
  QuickBarRig rig;
  vcl::SetDesktopCompositionEnabled(true);
  vcl::Free(rig.qat);
  rig.qat = new TLumQuickAccessToolBar(rig.form);
  rig.qat->SetParent(rig.pager);
  ASSERT_TRUE(rig.qat->OnGlass());
  rig.qat->SetShowCustomizeOption(true);
  rig.AddButtons(2, 22);
  const QImage glass = rig.Grab(rig.qat);
  vcl::SetDesktopCompositionEnabled(false);
  glass.scaled(glass.width() * 3, glass.height() * 3).save(TOLVANE_BUILD_DIR "/ribbon_qat_caption_glass.png");
  // The frame's grey outline runs along the top and bottom of the inner
  // rectangle, and nothing grey lies between them.
  const vcl::TRect inner = rig.qat->InnerRect();
  auto greyish = [](QRgb c) {
    return std::abs(qRed(c) - qGreen(c)) < 24 && std::abs(qGreen(c) - qBlue(c)) < 24 && qRed(c) < 200 && qRed(c) > 60;
  };
  int top = 0, bottom = 0, middle = 0;
  const int midY = (inner.Top + inner.Bottom) / 2;
  for (int x = inner.Left + 14; x < inner.Right - 12; ++x) {
    top += greyish(glass.pixel(x, inner.Top));
    bottom += greyish(glass.pixel(x, inner.Bottom)) || greyish(glass.pixel(x, inner.Bottom - 1));
    middle += greyish(glass.pixel(x, midY));
  }
  const int span = inner.Width() - 26;
  EXPECT_GT(top, span * 3 / 4);
  EXPECT_GT(bottom, span * 3 / 4);
  EXPECT_EQ(middle, 0);
  // The buttons still paint: the customize glyph is there both times.
  const vcl::TRect customize = rig.qat->CustomizeButton()->BoundsRect();
  int dark = 0;
  for (int y = customize.Top; y < customize.Bottom; ++y)
    for (int x = customize.Left; x < customize.Right; ++x) dark += qRed(glass.pixel(x, y)) < 60;
  EXPECT_GT(dark, 3);
}

// A button parked in the overflow selector is still the bar's: it draws
// the bar's image, lights under the pointer as the bar's buttons do, and a
// click on it closes the selector and runs it.
TEST(RibbonQuickAccessToolBar, AParkedButtonIsStillTheBarsOwn) {
  QuickBarRig rig;
  constexpr vcl::TColor kBlue = vcl::RGB(0, 0, 255);
  auto* images = new vcl::TImageList(rig.form);
  images->SetWidth(16);
  images->SetHeight(16);
  vcl::TBitmap solid;
  solid.SetSize(16, 16);
  solid.Canvas()->Brush()->SetColor(kBlue);
  solid.Canvas()->FillRect(vcl::TRect{0, 0, 16, 16});
  images->Add(&solid, nullptr);
  rig.qat->SetImages(images);
  rig.AddButtons(10, 22);
  for (vcl::TControl* c : rig.items) static_cast<TLumCustomToolBarButton*>(c)->SetImageIndex(0);
  rig.SetArea(150);
  rig.Click(rig.qat, QuickBarRig::Middle(rig.qat->OverflowButton()));
  TOptionSelectorWindow* window = rig.qat->SelectorWindow();
  ASSERT_TRUE(window && window->Visible());
  auto* parked = static_cast<TLumCustomToolBarButton*>(rig.items[5]);
  ASSERT_EQ(parked->Parent(), rig.qat->SelectorPanel());
  EXPECT_EQ(parked->LumQuickAccessToolBar(), rig.qat);

  const QImage shot = rig.Grab(rig.qat->SelectorPanel());
  const vcl::TRect r = parked->BoundsRect();
  int blue = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) blue += ribbon_test::FormRig::At(shot, x, y) == kBlue;
  EXPECT_GT(blue, 100) << "the bar's image on the parked button";

  struct Case {
    const char* where;
    TLumCustomToolBarButton* button;
    bool hot;
  };
  auto* loose = new TLumCustomToolBarButton(rig.form);
  loose->SetParent(rig.form);
  for (const Case& c : {Case{"on the bar", static_cast<TLumCustomToolBarButton*>(rig.items[0]), true},
                        Case{"parked", parked, true}, Case{"on neither bar", loose, false}}) {
    c.button->Perform(vcl::CM_MOUSEENTER);
    EXPECT_EQ(c.button->Hot(), c.hot) << c.where;
    c.button->Perform(vcl::CM_MOUSELEAVE);
    EXPECT_FALSE(c.button->Hot()) << c.where;
  }

  int clicks = 0;
  parked->OnClick = [&clicks](vcl::TObject*) { ++clicks; };
  rig.Click(rig.qat->SelectorPanel(), QuickBarRig::Middle(parked));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(window->Visible()) << "the click closed the selector";
  EXPECT_FALSE(rig.qat->OverflowButton()->Held());
}

TEST(RibbonQuickAccessToolBar, Gallery) {
  QuickBarRig rig;
  rig.qat->SetShowCustomizeOption(true);
  for (int i = 0; i < 10; ++i) {
    auto* b = new TLumCustomToolBarButton(rig.form);
    b->SetAutoSize(false);
    b->SetCaption(std::string(1, static_cast<char>('A' + i)));
    b->SetShowCaption(true);
    b->SetName("g" + std::to_string(i));
    b->SetBounds(i * 30, 0, 22, 20);
    b->SetParent(rig.qat);
  }
  rig.SetArea(400);
  auto strip = [&rig] {
    const QImage all = rig.Grab(rig.pager);
    return all.copy(0, 0, std::min(420, all.width()), all.height());
  };
  const QImage roomy = strip();
  // The band's gradient starts at the appearance's Color at its top.
  TQATAppearance* q = rig.pager->CurrentStyler()->QATAppearance();
  const QImage bar = rig.Grab(rig.qat);
  const vcl::TColor top = vcl::ColorToRGB(q->Color());
  const QRgb expect = qRgb(vcl::GetRValue(top), vcl::GetGValue(top), vcl::GetBValue(top));
  const vcl::TRect inner = rig.qat->InnerRect();
  // Under a resting button, near the top (the gradient has moved a step).
  const QRgb got = bar.pixel(inner.Left + 2 * 22 + 2, inner.Top + 1);
  EXPECT_LE(std::abs(qRed(got) - qRed(expect)) + std::abs(qGreen(got) - qGreen(expect)) +
                std::abs(qBlue(got) - qBlue(expect)),
            3)
      << std::hex << got;

  rig.SetArea(150);
  rig.Click(rig.qat, QuickBarRig::Middle(rig.qat->OverflowButton()));
  const QImage crowded = strip();
  const QImage selector = rig.Grab(rig.qat->SelectorWindow());
  rig.qat->HideOverflow();
  rig.SetArea(400);
  rig.pager->SetQATBelow(true);
  rig.Pump();
  const QImage below = strip();
  // Below the ribbon: the frame's colour along the band's top and sides.
  const QImage band = rig.Grab(rig.qat);
  const vcl::TColor frame = vcl::ColorToRGB(q->FullSizeBorderColor());
  const QRgb frameRgb = qRgb(vcl::GetRValue(frame), vcl::GetGValue(frame), vcl::GetBValue(frame)) & 0xFFFFFF;
  EXPECT_EQ(band.pixel(band.width() / 2, 0) & 0xFFFFFF, frameRgb);
  EXPECT_EQ(band.pixel(0, band.height() / 2) & 0xFFFFFF, frameRgb);
  EXPECT_EQ(band.pixel(band.width() - 1, band.height() / 2) & 0xFFFFFF, frameRgb);

  const int w = 440;
  QImage gallery(w, roomy.height() + crowded.height() + below.height() + selector.height() + 40, QImage::Format_RGB32);
  gallery.fill(Qt::white);
  {
    QPainter p(&gallery);
    int y = 0;
    for (const QImage* img : {&roomy, &crowded}) {
      p.drawImage(0, y, *img);
      y += img->height() + 10;
    }
    p.drawImage(200, y, selector);
    y += selector.height() + 10;
    p.drawImage(0, y, below);
  }
  gallery.save(TOLVANE_BUILD_DIR "/ribbon_qat_gallery.png");
}

}  // namespace

namespace {

// The small glyph button's face in its lit states: a rounded frame (its
// corner pixel is not the frame's colour, the edge between is), in the
// colours of the state; in the normal state no face at all.
TEST(RibbonQuickAccessToolBar, VistaButtonFaceIsRoundedInEachLitState) {
  auto* form = new vcl::TForm(vcl::Application, 0);
  form->SetClientWidth(120);
  form->SetClientHeight(60);
  form->SetColor(vcl::RGB(0, 128, 0));
  auto* b = new TLumVistaButton(form);
  b->SetParent(form);
  b->SetBounds(10, 10, 22, 23);
  controls::TGlowButtonAppearance* a = b->Appearance();
  const vcl::TColor hot = vcl::RGB(250, 220, 120), down = vcl::RGB(240, 160, 60), border = vcl::RGB(30, 60, 150);
  a->SetColorHot(hot), a->SetColorHotTo(hot), a->SetColorMirrorHot(hot), a->SetColorMirrorHotTo(hot);
  a->SetColorDown(down), a->SetColorDownTo(down), a->SetColorMirrorDown(down), a->SetColorMirrorDownTo(down);
  a->SetBorderColorHot(border), a->SetBorderColorDown(border);
  form->Show();
  auto shot = [&] {
    vcl::Application->ProcessMessages();
    return form->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  auto at = [](const QImage& i, int x, int y) {
    const QRgb p = i.pixel(x, y);
    return vcl::RGB(static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)), static_cast<uint8_t>(qBlue(p)));
  };
  EXPECT_EQ(at(shot(), 20, 20), vcl::RGB(0, 128, 0)) << "no face in the normal state";
  struct Case {
    const char* state;
    std::function<void()> enter;
    vcl::TColor face;
  } const cases[] = {
      {"hot", [&] { b->Perform(vcl::CM_MOUSEENTER, 0, 0); }, hot},
      {"held", [&] { b->SetHeld(true); }, down},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.state);
    k.enter();
    const QImage i = shot();
    if (k.face == down) i.save(TOLVANE_BUILD_DIR "/ribbon_vista_button_held.png");
    EXPECT_EQ(at(i, 14, 26), k.face);
    EXPECT_EQ(at(i, 21, 10), border) << "the top edge";
    EXPECT_EQ(at(i, 10, 21), border) << "the left edge";
    // A square frame would run straight into its corners; a rounded one
    // leaves the pixels next to them.
    EXPECT_NE(at(i, 11, 10), border) << "the top-left corner is rounded";
    EXPECT_NE(at(i, 10, 11), border) << "the top-left corner is rounded";
    EXPECT_NE(at(i, 30, 32), border) << "the bottom-right corner is rounded";
    EXPECT_NE(at(i, 31, 31), border) << "the bottom-right corner is rounded";
  }
  vcl::Free(form);
}

}  // namespace
