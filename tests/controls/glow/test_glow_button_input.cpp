// The glow button's behaviour through the class library's input messages:
// groups and check buttons, the drop-down part and its menu, the keyboard
// and dialog keys, the action link, and the key tip it shows.
#include <gtest/gtest.h>

#include "GlowButtonRig.h"
#include "controls/GDIPicture.h"
#include "rtl/Streams.h"
#include "vcl/ActnList.h"
#include "vcl/ImgList.h"
#include "vcl/Pictures.h"
#include "vcl/StdCtrls.h"

using namespace glowtest;

namespace {

// Counts OnClick calls. Attach replaces whatever handler the button had and captures this, so the
// counter must stay at its address for as long as the button may click.
struct Counter {
  int clicks = 0;
  void Attach(TLumGlowButton* b) {
    b->OnClick = [this](vcl::TObject*) { ++clicks; };
  }
};

// Sends the messages of one full keystroke in their natural order: key down, the character if
// there is one, key up. Pass 0 as ch for a key without a character, such as F4. A test that
// expects one click per call thereby also checks that the button doesn't act on two of the three
// messages.
void Key(TLumGlowButton* b, vcl::Word vk, char16_t ch) {
  b->Perform(vcl::WM_KEYDOWN, vk, 0);
  if (ch) b->Perform(vcl::WM_CHAR, ch, 0);
  b->Perform(vcl::WM_KEYUP, vk, 0);
}

}  // namespace

TEST(GlowButtonInput, GroupsPressOneButtonAndReleaseTheOthers) {
  // Each pass builds its own rig, so the second starts with both buttons up.
  for (bool allowAllUp : {false, true}) {
    Rig rig;
    TLumGlowButton* first = rig.Add(20, 20);
    TLumGlowButton* second = rig.Add(140, 20);
    for (TLumGlowButton* b : {first, second}) {
      b->SetGroupIndex(1);
      b->SetAllowAllUp(allowAllUp);
    }
    // Click positions are relative to the button, so (50, 20) is near the middle of either 100 by
    // 41 button wherever it stands on the panel.
    Rig::ClickAt(first, 50, 20);
    EXPECT_TRUE(first->Down());
    EXPECT_FALSE(second->Down());
    Rig::ClickAt(second, 50, 20);
    EXPECT_FALSE(first->Down()) << allowAllUp;
    EXPECT_TRUE(second->Down()) << allowAllUp;
    // Clicking the pressed one again releases it only when all may be up.
    Rig::ClickAt(second, 50, 20);
    // With allowAllUp false the second click on the pressed button leaves it down; with it true
    // the group may end with no button down.
    EXPECT_EQ(second->Down(), !allowAllUp);
    EXPECT_FALSE(first->Down());
    // Setting Down is refused the same way.
    first->SetDown(true);
    // When allowAllUp is false, first is the group's pressed button at this point, so lifting it
    // is refused and Down() stays true. When it is true the button comes up.
    first->SetDown(false);
    EXPECT_EQ(first->Down(), !allowAllUp);
  }
}

TEST(GlowButtonInput, APlainButtonWithoutGroupIsNeverDown) {
  Rig rig;
  TLumGlowButton* b = rig.Add();
  // Without a group or the check style, the request has no effect. The click below still reaches
  // OnClick, so only the down state is refused.
  b->SetDown(true);
  EXPECT_FALSE(b->Down());
  Counter c;
  c.Attach(b);
  Rig::ClickAt(b, 50, 20);
  EXPECT_FALSE(b->Down());
  EXPECT_EQ(c.clicks, 1);
}

TEST(GlowButtonInput, ACheckButtonReleasedOutsideKeepsItsState) {
  Rig rig;
  TLumGlowButton* b = rig.Add();
  b->SetStyle(bsCheck);
  Counter c;
  c.Attach(b);
  // Both expected values carry over from step to step. The button spans x 0 to 99: releasing at
  // 150 changes nothing, 50 turns it on (1 click), -20 leaves it on, 50 turns it off (2), 40 turns
  // it on (3) and 160 leaves it on.
  struct Step {
    int releaseX;
    bool down;
    int clicks;
  } steps[] = {{150, false, 0}, {50, true, 1}, {-20, true, 1}, {50, false, 2}, {40, true, 3}, {160, true, 3}};
  for (const Step& s : steps) {
    Rig::Press(b, 50, 20);
    // The pointer moves before the button is released, so the button has already been told that
    // the pointer is outside when the release arrives.
    Rig::Move(b, s.releaseX, 20);
    Rig::Release(b, s.releaseX, 20);
    EXPECT_EQ(b->Down(), s.down) << s.releaseX;
    EXPECT_EQ(c.clicks, s.clicks) << s.releaseX;
  }
}

TEST(GlowButtonInput, ASplitButtonOpensItsMenuFromTheArrowZoneAndClicksElsewhere) {
  Rig rig;
  TLumGlowButton* b = rig.Add(20, 20);
  auto* menu = new RecordingMenu(rig.form);
  b->SetDropDownButton(true);
  b->SetDropDownMenu(menu);
  Counter c;
  c.Attach(b);
  int dropDowns = 0;
  b->OnDropDown = [&](vcl::TObject*) { ++dropDowns; };
  bool droppedWhileOpen = false;
  // Popup calls this while the menu counts as open, the one moment when DroppedDown() can be seen
  // true. After the click returns it must be false again, as checked below.
  menu->whileOpen = [&] { droppedWhileOpen = b->DroppedDown(); };
  // 86 and 87 mark the edge of the arrow zone, which takes the last 13 pixels of the 100: x 87 to
  // 99. The case at x 10 comes after menus have opened, so it also shows that the main part still
  // clicks afterwards.
  struct Case {
    int x;
    bool menu;
  } cases[] = {{86, false}, {87, true}, {89, true}, {10, false}, {99, true}};
  for (const Case& k : cases) {
    // The totals run on through the loop, so each case is judged by what its own click added.
    const size_t shownBefore = menu->shownAt.size();
    const int clicksBefore = c.clicks;
    Rig::ClickAt(b, k.x, 20);
    EXPECT_EQ(menu->shownAt.size() - shownBefore, k.menu ? 1u : 0u) << k.x;
    EXPECT_EQ(c.clicks - clicksBefore, k.menu ? 0 : 1) << k.x;
  }
  // Three of the five cases, x 87, 89 and 99, lie in the arrow zone.
  EXPECT_EQ(dropDowns, 3);
  EXPECT_TRUE(droppedWhileOpen);
  EXPECT_FALSE(b->DroppedDown());
  // Below the button's bottom-left corner, on the screen.
  const vcl::TPoint corner = rig.panel->ClientToScreen({20, 20 + 41});
  EXPECT_EQ(menu->shownAt.back().X, corner.X);
  EXPECT_EQ(menu->shownAt.back().Y, corner.Y);
}

TEST(GlowButtonInput, ANonSplitDropDownOpensFromAnyPointAndNeverClicks) {
  for (TDropDownDirection direction : {ddDown, ddRight}) {
    Rig rig;
    TLumGlowButton* b = rig.Add(30, 40);
    auto* menu = new RecordingMenu(rig.form);
    b->SetDropDownButton(true);
    b->SetDropDownSplit(false);
    b->SetDropDownDirection(direction);
    b->SetDropDownMenu(menu);
    Counter c;
    c.Attach(b);
    // Neither point would be in a split button's arrow zone, which starts at x 87, yet both must
    // open the menu.
    Rig::ClickAt(b, 10, 10);
    Rig::ClickAt(b, 60, 30);
    EXPECT_EQ(c.clicks, 0);
    ASSERT_EQ(menu->shownAt.size(), 2u);
    // The menu's corner depends on the direction. ddDown puts it at the button's bottom left, (30,
    // 81) on the panel; ddRight puts it at the top right, (130, 40).
    const vcl::TPoint want =
        rig.panel->ClientToScreen(direction == ddDown ? vcl::TPoint{30, 40 + 41} : vcl::TPoint{30 + 100, 40});
    EXPECT_EQ(menu->shownAt[0].X, want.X);
    EXPECT_EQ(menu->shownAt[0].Y, want.Y);
  }
}

TEST(GlowButtonInput, TheButtonIsNotHotAfterItsMenuClosesWithTheCursorOutside) {
  for (bool cursorLeaves : {true, false}) {
    Rig rig;
    TLumGlowButton* b = rig.Add(20, 20);
    auto* menu = new RecordingMenu(rig.form);
    b->SetDropDownButton(true);
    b->SetDropDownSplit(false);
    b->SetDropDownMenu(menu);
    // Starts as a state that neither pass expects, so a draw hook that never ran can't look like a
    // success.
    TGlowButtonState last = gsDown;
    b->OnDrawButton = [&](vcl::TObject*, vcl::TCanvas*, const vcl::TRect&, TGlowButtonState s) { last = s; };
    Rig::PointAt(b, 50, 20);
    Rig::Enter(b);
    // Moves the cursor while the menu is open without sending a leave message. The button
    // therefore has to find out for itself, once the menu has closed, that the cursor is
    // elsewhere.
    menu->whileOpen = [&] {
      if (cursorLeaves) Rig::PointAt(b, 250, 200);
    };
    // No release follows, because a non-split drop-down opens its menu on the press.
    Rig::Press(b, 50, 20);
    rig.Advance(300);
    // Forces a draw, so that last holds the state after the menu closed and the clock moved on,
    // not one from an earlier paint.
    b->Repaint();
    EXPECT_EQ(last, cursorLeaves ? gsNormal : gsHot) << cursorLeaves;
  }
}

TEST(GlowButtonInput, KeysClickTheFocusedDefaultAndCancelButtons) {
  Rig rig;
  auto* edit = new vcl::TEdit(rig.form);
  edit->SetParent(rig.panel);
  edit->SetBounds(20, 200, 100, 21);
  TLumGlowButton* ok = rig.Add(20, 20);
  TLumGlowButton* cancel = rig.Add(140, 20);
  TLumGlowButton* other = rig.Add(260, 20);
  // These flags are what make ok and cancel answer the form's dialog keys without having the
  // focus. The third button has neither flag, so Enter reaches it only once it is focused.
  ok->SetDefault(true);
  ok->SetModalResult(vcl::mrOk);
  cancel->SetCancel(true);
  Counter okClicks, cancelClicks, otherClicks;
  okClicks.Attach(ok);
  cancelClicks.Attach(cancel);
  otherClicks.Attach(other);
  // The focus has to be on something other than a glow button for the first Enter to go to the
  // default button; the loop then runs so that the focus change is finished before the key is
  // sent.
  edit->SetFocus();
  rig.Pump();

  // Enter while a field has the focus: the default button.
  rig.form->Perform(vcl::CM_DIALOGKEY, vcl::VK_RETURN, 0);
  EXPECT_EQ(okClicks.clicks, 1);
  EXPECT_EQ(rig.form->ModalResult(), vcl::mrOk);
  rig.form->SetModalResult(vcl::mrNone);
  // Escape: the cancel button.
  rig.form->Perform(vcl::CM_DIALOGKEY, vcl::VK_ESCAPE, 0);
  EXPECT_EQ(cancelClicks.clicks, 1);
  // Once another glow button has the focus, Enter is that button's.
  other->SetFocus();
  rig.Pump();
  rig.form->Perform(vcl::CM_DIALOGKEY, vcl::VK_RETURN, 0);
  // Still 1: the default button must give way to the focused one, so that one Enter never clicks
  // both.
  EXPECT_EQ(okClicks.clicks, 1);
  EXPECT_EQ(otherClicks.clicks, 1);
  // Space on the focused button fires OnClick through the key press.
  Key(other, vcl::VK_SPACE, u' ');
  EXPECT_EQ(otherClicks.clicks, 2);
  // Other keys do nothing.
  Key(other, 'A', u'a');
  EXPECT_EQ(otherClicks.clicks, 2);
}

TEST(GlowButtonInput, F4AndAltWithTheAcceleratorOpenTheMenuOrClick) {
  Rig rig;
  TLumGlowButton* withMenu = rig.Add(20, 20);
  TLumGlowButton* plain = rig.Add(140, 20);
  auto* menu = new RecordingMenu(rig.form);
  // Only a menu is set, not SetDropDownButton(true). That is enough for F4 and the accelerator to
  // open the menu instead of clicking.
  withMenu->SetDropDownMenu(menu);
  withMenu->SetCaption("&Open");
  plain->SetCaption("&Save");
  Counter menuClicks, plainClicks;
  menuClicks.Attach(withMenu);
  plainClicks.Attach(plain);

  Key(withMenu, vcl::VK_F4, 0);
  EXPECT_EQ(menu->shownAt.size(), 1u);
  Key(plain, vcl::VK_F4, 0);  // no menu: nothing
  EXPECT_EQ(plainClicks.clicks, 0);

  // Bit 29 of a key message's data, which Windows sets while Alt is held.
  constexpr vcl::LPARAM alt = 0x20000000;
  // Both counts are running totals and start at one menu, from the F4 above. A plain s does
  // nothing, Alt+s clicks Save, Alt+o opens the menu a second time and Alt+x matches no caption.
  // The lower-case letters match the captions' capitals.
  struct Case {
    char16_t ch;
    vcl::LPARAM keyData;
    size_t menus;
    int clicks;
  } cases[] = {{u's', 0, 1, 0}, {u's', alt, 1, 1}, {u'o', alt, 2, 1}, {u'x', alt, 2, 1}};
  for (const Case& c : cases) {
    rig.form->Perform(vcl::CM_DIALOGCHAR, c.ch, c.keyData);
    EXPECT_EQ(menu->shownAt.size(), c.menus) << char(c.ch);
    EXPECT_EQ(plainClicks.clicks, c.clicks) << char(c.ch);
  }
  EXPECT_EQ(menuClicks.clicks, 0);
  // A wide caption's accelerator counts when Caption is empty.
  plain->SetCaption("");
  plain->SetWideCaption(u"&Wide");
  rig.form->Perform(vcl::CM_DIALOGCHAR, u'w', alt);
  EXPECT_EQ(plainClicks.clicks, 2);
}

// Space or Enter on a focused button bound to an action runs the action,
// once per key, as a click does.
TEST(GlowButtonInput, SpaceAndEnterOnAButtonBoundToAnActionRunIt) {
  Rig rig;
  auto* action = new vcl::TAction(rig.form);
  action->SetCaption("Run");
  int runs = 0;
  // The button has no OnClick of its own until the end of the test, so until then its clicks go to
  // this handler.
  action->OnExecute = [&runs](vcl::TObject*) { ++runs; };
  TLumGlowButton* b = rig.Add(20, 20);
  b->SetAction(action);
  b->SetFocus();
  rig.Pump();
  Key(b, vcl::VK_SPACE, u' ');
  // Exactly one run for the whole keystroke, although key down, character and key up all reached
  // the button.
  EXPECT_EQ(runs, 1);
  Key(b, vcl::VK_RETURN, u'\r');
  EXPECT_EQ(runs, 2);
  Key(b, 'A', u'a');
  EXPECT_EQ(runs, 2);
  // A handler of the button's own wins over the action's.
  int own = 0;
  b->OnClick = [&own](vcl::TObject*) { ++own; };
  Key(b, vcl::VK_SPACE, u' ');
  EXPECT_EQ(own, 1);
  EXPECT_EQ(runs, 2);
}

TEST(GlowButtonInput, TheActionLinkCarriesCheckedGroupAndImage) {
  Rig rig;
  auto* images = new vcl::TImageList(rig.form);
  vcl::TBitmap strip;

  // 48 by 16 makes three 16 by 16 images side by side, which gives the action valid indexes 0 to
  // 2. All are solid red, so the pixel count below is the same whichever one is shown.
  strip.SetSize(48, 16);
  strip.Canvas()->Brush()->SetColor(vcl::clRed);
  strip.Canvas()->FillRect(vcl::Rect(0, 0, 48, 16));
  images->Add(&strip, nullptr);
  auto* list = new vcl::TActionList(rig.form);
  // The button is never given an image list itself; it can reach these images only through its
  // action's list.
  list->SetImages(images);
  auto* action = new vcl::TAction(rig.form);
  action->SetActionList(list);
  action->SetCaption("Act");
  action->SetImageIndex(2);
  auto* grouped = new vcl::TAction(rig.form);
  grouped->SetActionList(list);
  grouped->SetGroupIndex(3);

  TLumGlowButton* b = rig.Add();
  // Without the check style or a group the button could never be down, so the action's Checked
  // would have nothing to show on.
  b->SetStyle(bsCheck);
  b->SetAction(action);
  EXPECT_EQ(b->ImageIndex(), 2);
  EXPECT_EQ(b->Caption(), "Act");
  action->SetChecked(true);
  EXPECT_TRUE(b->Down());
  action->SetChecked(false);
  EXPECT_FALSE(b->Down());
  action->SetImageIndex(1);
  EXPECT_EQ(b->ImageIndex(), 1);
  // A button without a group of its own takes its action's.
  TLumGlowButton* inGroup = rig.Add(140, 20);
  inGroup->SetAction(grouped);
  EXPECT_EQ(inGroup->GroupIndex(), 3);
  // The glyph comes from the action list's images.
  QImage shot = rig.Grab(b);
  // A whole glyph is 16 * 16 = 256 red pixels. Fewer would mean that it was clipped, blended or
  // not drawn; more, that it was scaled or something else in the button is red.
  int red = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (Rig::At(shot, x, y) == vcl::clRed) ++red;
  // Keeps the picture only when the count is wrong, so that the failure can be looked at.
  if (red != 16 * 16) shot.save(TOLVANE_BUILD_DIR "/glow_action_glyph.png");
  EXPECT_EQ(red, 16 * 16);
}

TEST(GlowButtonInput, VersionAssignAndModalResult) {
  Rig rig;
  TLumGlowButton* a = rig.Add(20, 20);
  TLumGlowButton* b = rig.Add(140, 20);
  EXPECT_EQ(a->Version(), "1.9.1.1");
  auto* images = new vcl::TImageList(rig.form);
  a->SetImages(images);
  a->SetCaption("Copy me");
  // Set to something other than the default, so that its absence from the copied settings shows in
  // b below.
  a->SetLayout(blGlyphTop);
  a->SetSpacing(5);
  a->SetRounded(false);
  a->SetModalResult(vcl::mrCancel);
  a->SetShortCutHint("C");
  a->Notes()->Add("a note");
  b->Assign(a);
  EXPECT_EQ(b->Caption(), "Copy me");
  EXPECT_EQ(b->Spacing(), 5);
  EXPECT_FALSE(b->Rounded());
  EXPECT_EQ(b->ModalResult(), vcl::mrCancel);
  EXPECT_EQ(b->ShortCutHint(), "C");
  EXPECT_EQ(b->Notes()->Count(), 1);
  EXPECT_EQ(b->Images(), images);
  EXPECT_EQ(b->Layout(), blGlyphLeft) << "Layout is not among the copied settings";
  b->Assign(rig.panel);  // another kind of source is ignored
  // Shows that the copied modal result works in a click and isn't just stored: clicking b has to
  // hand mrCancel to the form.
  Rig::ClickAt(b, 10, 10);
  EXPECT_EQ(rig.form->ModalResult(), vcl::mrCancel);
  // A freed image list leaves no reference behind.
  vcl::Free(images);
  EXPECT_EQ(a->Images(), nullptr);
  // This button got the list through Assign and not through its own SetImages call in the test,
  // and must drop the freed list all the same.
  EXPECT_EQ(b->Images(), nullptr);
}

// ------------------------------------------------------------ key tips

TEST(GlowButtonKeyTip, EveryPositionRoundTheButtonOnTheScreen) {
  Rig rig;
  TLumGlowButton* b = rig.Add(60, 70);
  b->SetShortCutHint("FX");
  const vcl::TPoint P = b->ClientToScreen({0, 0});
  // Goes through the positions by number, so it relies on the enumeration running without gaps
  // from 0 to shpBelowBottomCenter. A position added after that one would not be covered.
  for (int i = 0; i <= static_cast<int>(shpBelowBottomCenter); ++i) {
    const auto position = static_cast<TShortCutHintPos>(i);
    b->SetShortCutHintPos(position);
    b->ShowShortCutHint();
    TShortCutHintWindow* tip = b->ShortCutHintWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->Visible());
    // The tip's size is read after the show because it depends on the text. Since the expected
    // point comes from KeyTipPlacement, this checks that the button passes it the right position,
    // origin and sizes; the literal offsets at the end check its arithmetic.
    const vcl::TPoint want = KeyTipPlacement(position, P, 100, 41, tip->Width(), tip->Height());
    EXPECT_EQ(tip->Left(), want.X) << i;
    EXPECT_EQ(tip->Top(), want.Y) << i;
  }
  // A bubble of 20 x 16 at the top right: P.X + 81, P.Y - 8.
  b->SetShortCutHintPos(shpTopRight);
  b->ShortCutHintWindow()->SetBounds(0, 0, 20, 16);
  b->ShowShortCutHint();
  EXPECT_EQ(b->ShortCutHintWindow()->Left(), P.X + 81);
  EXPECT_EQ(b->ShortCutHintWindow()->Top(), P.Y - 8);
}

TEST(GlowButtonKeyTip, AutoAndAHookAnsweringAutoPlaceAtTheTop) {
  Rig rig;
  TLumGlowButton* b = rig.Add(60, 70);
  b->SetShortCutHint("Q");
  b->SetShortCutHintPos(shpAuto);
  b->ShowShortCutHint();
  TShortCutHintWindow* tip = b->ShortCutHintWindow();
  const vcl::TPoint P = b->ClientToScreen({0, 0});
  const vcl::TPoint top = KeyTipPlacement(shpTop, P, 100, 41, tip->Width(), tip->Height());
  EXPECT_EQ(tip->Left(), top.X);
  EXPECT_EQ(tip->Top(), top.Y);
  std::vector<TButtonSizeState> asked;
  b->SetShortCutHintPos(shpBottom);
  // The hook gets the position by reference and its answer replaces the property. The property
  // says shpBottom here, so a tip at the top proves that shpAuto from the hook was resolved as
  // well.
  b->OnShortCutHintPos = [&](vcl::TObject*, TButtonSizeState s, TShortCutHintPos& p) {
    asked.push_back(s);
    p = shpAuto;
  };
  b->ShowShortCutHint();
  EXPECT_EQ(tip->Left(), top.X);
  EXPECT_EQ(tip->Top(), top.Y);
  b->OnShortCutHintPos = [&](vcl::TObject*, TButtonSizeState s, TShortCutHintPos& p) {
    asked.push_back(s);
    p = shpCenter;
  };
  b->SetButtonSizeState(bsLabel);
  b->ShowShortCutHint();
  // The height is read back instead of written as 41, because the change of size state may have
  // altered it.
  EXPECT_EQ(tip->Top(), KeyTipPlacement(shpCenter, P, 100, b->Height(), tip->Width(), tip->Height()).Y);
  // One question per show: the first show had no hook yet, the second asked with the initial
  // bsLarge and the third with bsLabel.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], bsLarge);
  EXPECT_EQ(asked[1], bsLabel);
}

TEST(GlowButtonKeyTip, OneWindowForManyShowsAndNoneFromAnEarlyHide) {
  Rig rig;
  TLumGlowButton* b = rig.Add();
  // Hiding before any show must do nothing. The window is made by the first show, not by the
  // button or by a hide.
  b->HideShortCutHint();
  EXPECT_EQ(b->ShortCutHintWindow(), nullptr);
  b->SetShortCutHint("I");
  b->ShowShortCutHint();
  TShortCutHintWindow* tip = b->ShortCutHintWindow();
  ASSERT_NE(tip, nullptr);
  // The canvas must measure with the tip's own font, or the expected widths would be those of
  // another font.
  tip->Canvas()->SetFont(tip->Font());
  // A one-letter hint is sized from the letter O plus 8, not from its own narrow I. The longer WWW
  // below is sized from its own text plus 6.
  EXPECT_EQ(tip->Width(), tip->Canvas()->TextWidth("O") + 8);
  b->HideShortCutHint();
  EXPECT_FALSE(tip->Visible());
  b->SetShortCutHint("WWW");
  b->ShowShortCutHint();
  EXPECT_EQ(b->ShortCutHintWindow(), tip);
  EXPECT_TRUE(tip->Visible());
  EXPECT_EQ(tip->Width(), tip->Canvas()->TextWidth("WWW") + 6);
  EXPECT_EQ(tip->Owner(), b);
}

TEST(GlowButtonKeyTip, ItsColoursFollowTheAppearanceAndShowInItsPaint) {
  Rig rig;
  TLumGlowButton* b = rig.Add();
  b->SetShortCutHint("K");
  b->ShowShortCutHint();
  TShortCutHintWindow* tip = b->ShortCutHintWindow();
  EXPECT_EQ(tip->TopColor(), vcl::clWhite);
  EXPECT_EQ(tip->BottomColor(), b->Appearance()->Color());
  b->Appearance()->SetColor(vcl::RGB(10, 200, 30));
  // The visible tip takes the new colour straight away, without another ShowShortCutHint.
  EXPECT_EQ(tip->BottomColor(), vcl::RGB(10, 200, 30));
  b->SetComponentStyle(REZORuvar::tsWindows7);
  // The same value that the preset table in the appearance tests expects as the normal face colour
  // of tsWindows7.
  EXPECT_EQ(tip->BottomColor(), TColor(16575452));
  TGlowButtonAppearance other;
  other.SetColor(vcl::RGB(0, 0, 160));
  // Changed on purpose, so that the white expected after SetAppearance can only come from the
  // tip's colours having been set again.
  tip->SetTopColor(vcl::clBlack);
  b->SetAppearance(&other);
  EXPECT_EQ(tip->TopColor(), vcl::clWhite);
  EXPECT_EQ(tip->BottomColor(), vcl::RGB(0, 0, 160));

  b->ShowShortCutHint();
  tip->Widget()->show();
  rig.Pump();
  QImage shot = tip->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const int w = shot.width(), h = shot.height();
  ASSERT_GT(h, 6);
  // Sixteen bands from white down to the face colour, each reaching one
  // row into the next, under a one-pixel outline.
  auto bandAt = [&](int row) {
    // The height need not divide by 16, so the band size stays fractional and only the edges are
    // rounded.
    const double size = h / 16.0;
    int band = 0;
    // Bands overlap by a row and the last match wins, as a later band is painted over an earlier
    // one. With h = 16 each band covers two rows: row 5 lies in bands 4 and 5 and gets 5.
    for (int i = 0; i < 16; ++i) {
      const int from = static_cast<int>(std::nearbyint(i * size));
      if (row >= from && row < from + static_cast<int>(std::nearbyint(size)) + 1) band = i;
    }
    // Moves from 255 towards the target in sixteenths. Band 5 gives 255 - 80 = 175 for a target of
    // 0 and 255 - 30 = 225 for 160. The last band is 15, so the end colour itself is never quite
    // reached: a target of 0 stops at 16.
    auto channel = [&](int to) { return static_cast<uint8_t>(255 + std::nearbyint(band * (to - 255) / 16.0)); };
    return vcl::RGB(channel(0), channel(0), channel(160));
  };
  EXPECT_EQ(bandAt(0), vcl::clWhite);
  // Leaves out the first and last rows, which belong to the outline. Column 2 is just inside the
  // outline's left edge.
  for (int y = 1; y < h - 1; ++y) EXPECT_EQ(Rig::At(shot, 2, y), bandAt(y)) << y;
  EXPECT_EQ(Rig::At(shot, w / 2, 0), vcl::clGray);
  EXPECT_EQ(Rig::At(shot, w / 2, h - 1), vcl::clGray);
  EXPECT_EQ(Rig::At(shot, 0, h / 2), vcl::clGray);
  EXPECT_EQ(Rig::At(shot, w - 1, h / 2), vcl::clGray);
}

TEST(GlowButtonInput, AChangedImageListRepaintsEveryButtonShowingIt) {
  Rig rig;
  auto* images = new vcl::TImageList(rig.form);
  TLumGlowButton* a = rig.Add(20, 20);
  TLumGlowButton* b = rig.Add(140, 20);
  int paintsA = 0, paintsB = 0;
  a->OnDrawButton = [&](vcl::TObject*, vcl::TCanvas*, const vcl::TRect&, TGlowButtonState) { ++paintsA; };
  b->OnDrawButton = [&](vcl::TObject*, vcl::TCanvas*, const vcl::TRect&, TGlowButtonState) { ++paintsB; };
  int ownHandler = 0;
  // The list has a single OnChange, and it is taken here before the buttons are attached. They
  // must learn of changes some other way, or they would displace this handler.
  images->OnChange = [&](vcl::TObject*) { ++ownHandler; };
  a->SetImages(images);
  // This button uses the list for its hot look only, and must be repainted when the list changes
  // all the same.
  b->SetHotImages(images);
  rig.Pump();
  // Attaching the list may have caused paints of its own. They are run off first and the counts
  // cleared, so that what follows counts only the change to the list.
  paintsA = paintsB = 0;
  vcl::TBitmap glyph;
  glyph.SetSize(16, 16);
  images->Add(&glyph, nullptr);
  rig.Pump();
  EXPECT_EQ(paintsA, 1);
  EXPECT_EQ(paintsB, 1);
  EXPECT_EQ(ownHandler, 1) << "the list's own handler stays its owner's";
  // A button that lets go of the list hears no more of it.
  a->SetImages(nullptr);
  rig.Pump();
  paintsA = paintsB = 0;
  images->Clear();
  rig.Pump();
  EXPECT_EQ(paintsA, 0);
  EXPECT_EQ(paintsB, 1);
}

TEST(GlowButtonInput, APictureThatDoesNotDecodeIsSkippedAndPaintRaisesNothing) {
  Rig rig;
  TLumGlowButton* b = rig.Add();
  // The eight bytes of a PNG signature make the data look like a PNG, but no chunk follows that
  // could be decoded. The length passed to Write leaves out the literal's closing zero.
  const char bytes[] = "\x89PNG\r\n\x1a\n but nothing after the signature";
  rtl::TMemoryStream stream;
  stream.Write(bytes, sizeof(bytes) - 1);
  // Writing left the position at the end, from where a load would find nothing to read.
  stream.SetPosition(0);
  TGDIPPicture picture;
  picture.LoadFromStream(stream);
  b->SetPicture(&picture);
  b->SetHotPicture(&picture);
  b->SetCaption("Broken");
  // Makes the button hot, so that the hot picture comes into play as well as the normal one.
  Rig::Enter(b);
  EXPECT_NO_THROW(b->Repaint());
  // The painting flag must be cleared even when a picture fails, or the button would go on looking
  // as if it were in the middle of a paint.
  EXPECT_FALSE(b->Painting());
  QImage shot = rig.Grab(b);
  // clSilver is the default BorderColor, 12632256, so the frame is drawn although the picture
  // can't be.
  EXPECT_EQ(Rig::At(shot, 50, 0), vcl::clSilver);
}

TEST(GlowButtonInput, TheHostsHooksAndTheCommandNotification) {
  Rig rig;
  TLumGlowButton* b = rig.Add();
  std::vector<std::string> order;
  b->OnClick = [&](vcl::TObject*) { order.push_back("click"); };
  b->OnInternalClick = [&](vcl::TObject*) { order.push_back("internal"); };
  EXPECT_EQ(b->Perform(vcl::WM_GETDLGCODE), 0);
  std::vector<vcl::Word> keys;
  b->OnInternalKeyDown = [&](vcl::TObject*, vcl::Word& key, vcl::TShiftState) { keys.push_back(key); };
  // With OnInternalKeyDown set, the button asks for the arrow keys, which a dialog would otherwise
  // use to move the focus. Without the hook it asks for nothing, as the 0 above shows.
  EXPECT_EQ(b->Perform(vcl::WM_GETDLGCODE), vcl::DLGC_WANTARROWS);
  b->Perform(vcl::WM_KEYDOWN, vcl::VK_LEFT, 0);
  EXPECT_EQ(keys, (std::vector<vcl::Word>{vcl::VK_LEFT}));
  b->Perform(vcl::CN_COMMAND, 0, 0);  // button clicked
  // The notification code is in the high word: 0 means clicked, and the 1 here must be ignored.
  // That is why the list below holds one pair of calls, with the internal handler ahead of
  // OnClick.
  b->Perform(vcl::CN_COMMAND, 1u << 16, 0);  // another notification
  EXPECT_EQ(order, (std::vector<std::string>{"internal", "click"}));
}

TEST(GlowButtonInput, KeyboardClickTogglesChecksAndOpensNonSplitMenus) {
  Rig rig;
  TLumGlowButton* check = rig.Add(20, 20);
  TLumGlowButton* dropDown = rig.Add(140, 20);
  TLumGlowButton* split = rig.Add(260, 20);
  // Shared by both drop-down buttons, so a count that stays at 1 after the split button's turn
  // shows that the split button didn't open it.
  auto* menu = new RecordingMenu(rig.form);
  check->SetStyle(bsCheck);
  dropDown->SetDropDownButton(true);
  dropDown->SetDropDownSplit(false);
  dropDown->SetDropDownMenu(menu);
  split->SetDropDownButton(true);
  split->SetDropDownMenu(menu);
  Counter checkClicks, dropClicks, splitClicks;
  checkClicks.Attach(check);
  dropClicks.Attach(dropDown);
  splitClicks.Attach(split);
  // A keyboard click must turn the check button on and off as a mouse click does, with one OnClick
  // for each turn.
  check->KeyboardClick();
  EXPECT_TRUE(check->Down());
  check->KeyboardClick();
  EXPECT_FALSE(check->Down());
  EXPECT_EQ(checkClicks.clicks, 2);
  dropDown->KeyboardClick();
  EXPECT_EQ(menu->shownAt.size(), 1u);
  EXPECT_EQ(dropClicks.clicks, 0);
  split->KeyboardClick();  // a split button's keyboard trigger is its main part
  EXPECT_EQ(menu->shownAt.size(), 1u);
  EXPECT_EQ(splitClicks.clicks, 1);
  // Without a menu, a non-split drop-down clicks.
  dropDown->SetDropDownMenu(nullptr);
  dropDown->KeyboardClick();
  EXPECT_EQ(dropClicks.clicks, 1);
}

TEST(GlowButtonInput, DownSetWhileLoadingTakesEffectOnceTheGroupIsLoaded) {
  // A stored layout sets Down before GroupIndex: the value waits for the
  // end of loading.
  Rig rig;
  TLumGlowButton* b = rig.Add();
  // Outside loading this order would lose the value, since a button without a group refuses to go
  // down.
  b->BeginLoad();
  b->SetDown(true);
  // The value is held back, not applied early: Down() still reads false because the button has no
  // group yet.
  EXPECT_FALSE(b->Down());
  b->SetGroupIndex(4);
  // The held value is applied here, with group 4 already in place, so the button can go down.
  b->EndLoad();
  EXPECT_TRUE(b->Down());
}
