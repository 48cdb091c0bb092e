// The drop-down's buttons on the offscreen platform: the header and footer
// button's colour record, its state looks in pixels, its sizing, the
// closing of a pop-up by modal result from the mouse and the keyboard; the
// arrow container's width and its opening on the press; the arrow greyed
// for a read-only drop-down.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include "DropdownTestSupport.h"
#include "dropdown/LumDropDownButtons.h"
#include "vcl/ImgList.h"
#include "vcl/Pictures.h"
#include "vcl/StdCtrls.h"
#include "vcl/UxTheme.h"

namespace dropdown {
namespace {

using namespace ddtest;

// The first part fixes the default of each colour. The second part counts notifications: a value
// equal to the current one is not told, while each of three real changes is told once.
TEST(LumButtonAppearance, StartsWithItsDefaultsAndTellsOnlyRealChanges) {
  TLumButtonAppearance a;
  EXPECT_EQ(a.Color(), clNone);
  EXPECT_EQ(a.ColorTo(), clNone);
  EXPECT_EQ(a.BorderColor(), clNone);
  EXPECT_EQ(a.ColorHot(), TColor(0xF5F0E1));
  EXPECT_EQ(a.ColorHotTo(), TColor(0xF9D2B2));
  EXPECT_EQ(a.BorderColorHot(), TColor(0x808080));
  EXPECT_EQ(a.ColorDown(), TColor(0xF5D8CA));
  EXPECT_EQ(a.ColorDownTo(), TColor(0xF9BDA0));
  EXPECT_EQ(a.BorderColorDown(), TColor(0x800000));
  EXPECT_EQ(a.ColorDisabled(), TColor(0xF2F2F2));
  EXPECT_EQ(a.ColorDisabledTo(), clNone);
  EXPECT_EQ(a.BorderColorDisabled(), TColor(0x808080));
  EXPECT_EQ(a.Gradient(), TGradientDirection::gdVertical);
  EXPECT_EQ(a.Font()->Name(), "Tahoma");
  int changes = 0;
  a.OnChange = [&](TObject*) { ++changes; };
  // Both values are the defaults checked above, so the count stays at 0.
  a.SetColorHot(0xF5F0E1);
  a.SetGradient(TGradientDirection::gdVertical);
  EXPECT_EQ(changes, 0);
  a.SetColorHot(0x123456);
  a.SetBorderColorDisabled(0x654321);
  a.SetGradient(TGradientDirection::gdHorizontal);
  EXPECT_EQ(changes, 3);
  TLumButtonAppearance b;
  b.Font()->SetName("Other");
  b.Assign(&a);
  EXPECT_EQ(b.ColorHot(), TColor(0x123456));
  EXPECT_EQ(b.BorderColorDisabled(), TColor(0x654321));
  EXPECT_EQ(b.Gradient(), TGradientDirection::gdHorizontal);
  EXPECT_EQ(b.Font()->Name(), "Other");  // the colours and gradient only
}

// Plain colours for each state, so a pixel tells the state.
void PlainLooks(TLumButtonAppearance& a) {
  // The low byte of a TColor is red and the high byte is blue, so normal is green, hot is red,
  // down is blue and disabled is grey.
  a.SetColor(0x00C000);
  a.SetColorHot(0x0000C0);
  // With clNone as the second colour the face is one flat colour. With the default second colour a
  // gradient would be drawn, and the middle pixel would match neither end. ColorTo needs no such
  // line because it starts as clNone.
  a.SetColorHotTo(clNone);
  a.SetColorDown(0xC00000);
  a.SetColorDownTo(clNone);
  a.SetColorDisabled(0x808080);
  a.SetColorDisabledTo(clNone);
  a.SetBorderColor(0x000000);
  a.SetBorderColorHot(0x000000);
  a.SetBorderColorDown(0x000000);
  a.SetBorderColorDisabled(0x000000);
}

TEST(LumButton, EachStateDrawsItsColoursWithAOnePixelBorder) {
  TForm* form = MakeForm(200, 100);
  TLumButtonAppearance looks;
  PlainLooks(looks);
  auto* b = new TLumButton(form);
  b->SetParent(form);
  b->SetBounds(10, 10, 60, 24);
  EXPECT_EQ(b->LeaveTimer()->Interval(), 1u);
  // Without an appearance nothing is drawn over the parent's background.
  QImage bare = Grab(b);
  EXPECT_EQ(PixelAt(bare, 30, 12), ColorToRGB(form->Color()));
  // Moves the pointer well away from the button and sends a leave, so that the normal look does
  // not depend on where the pointer was before the test.
  QCursor::setPos(QPoint(-500, -500));
  Pump();
  b->Perform(CM_MOUSELEAVE);
  b->SetAppearance(&looks);
  QImage normal = Grab(b);
  EXPECT_EQ(PixelAt(normal, 30, 12), TColor(0x00C000));
  EXPECT_EQ(PixelAt(normal, 0, 0), TColor(0x000000));
  // The button is 60 by 24, so its last pixel is at 59, 23; together with 0, 0 this checks two
  // opposite corners of the border.
  EXPECT_EQ(PixelAt(normal, 59, 23), TColor(0x000000));
  // Hot while the pointer is over it; the leave timer ends the hot look
  // once the pointer is elsewhere, even without a leave message.
  QCursor::setPos(b->Widget()->mapToGlobal(QPoint(30, 12)));
  // The message alone would not be enough: the leave timer looks at the real pointer position, so
  // the pointer has to be over the button before the hot look is checked.
  b->Perform(CM_MOUSEENTER);
  EXPECT_TRUE(b->MouseInControl());
  EXPECT_TRUE(b->LeaveTimer()->Enabled());
  EXPECT_EQ(PixelAt(Grab(b), 30, 12), TColor(0x0000C0));
  QCursor::setPos(QPoint(-500, -500));
  // Waits for the timer in small steps and for at most 20 rounds, so a hot look that never ends
  // fails the check below instead of hanging the test.
  for (int i = 0; i < 20 && b->MouseInControl(); ++i) {
    Pump();
    QTest::qWait(2);
  }
  EXPECT_FALSE(b->MouseInControl());
  EXPECT_FALSE(b->LeaveTimer()->Enabled());
  EXPECT_EQ(PixelAt(Grab(b), 30, 12), TColor(0x00C000));
  QCursor::setPos(b->Widget()->mapToGlobal(QPoint(30, 12)));
  b->Perform(CM_MOUSEENTER);
  MouseDown(b, 30, 12);
  EXPECT_TRUE(b->Pressed());
  // The pointer is still over the button, so this also shows that the pressed look goes before the
  // hot one.
  EXPECT_EQ(PixelAt(Grab(b), 30, 12), TColor(0xC00000));
  MouseUp(b, 30, 12);
  EXPECT_FALSE(b->Pressed());
  b->Perform(CM_MOUSELEAVE);
  EXPECT_FALSE(b->MouseInControl());
  EXPECT_FALSE(b->LeaveTimer()->Enabled());
  b->SetEnabled(false);
  EXPECT_EQ(PixelAt(Grab(b), 30, 12), TColor(0x808080));
  SaveShot(Grab(form), "dropdown_lum_button.png");
  // The form takes its button with it. This happens while looks still exists, since the button was
  // given the address of that local.
  delete form;
}

// Takes the place of the pop-up: it counts the calls and keeps the flag of the last one, which
// tells a cancelled closing from an accepted one.
struct Closer : TDropDownCloser {
  int hides = 0;
  bool cancelled = false;
  void HideDropDown(bool c) override {
    ++hides;
    cancelled = c;
  }
};

TEST(LumButton, AFooterButtonClosesThePopUpByItsModalResult) {
  // mrNone and mrRetry leave the pop-up open. Of the results that close it, mrCancel, mrAbort,
  // mrIgnore, mrNo and mrNoToAll count as cancelled, and the others as accepted.
  struct Case {
    TModalResult result;
    bool closes, cancelled;
  } cases[] = {
      {mrNone, false, false}, {mrOk, true, false},     {mrCancel, true, true}, {mrAbort, true, true},
      {mrRetry, false, false}, {mrIgnore, true, true}, {mrYes, true, false},   {mrNo, true, true},
      {mrAll, true, false},    {mrNoToAll, true, true}, {mrYesToAll, true, false},
  };
  TForm* form = MakeForm(200, 100);
  for (const Case& c : cases) {
    for (bool keyboard : {false, true}) {
      SCOPED_TRACE(std::to_string(c.result) + (keyboard ? " by key" : " by mouse"));
      auto* b = new TLumButton(form);
      b->SetParent(form);
      b->SetBounds(10, 10, 60, 24);
      Closer closer;
      int clicks = 0;
      bool hiddenBeforeClick = false;
      b->OnClick = [&](TObject*) {
        ++clicks;
        // Read inside the handler, because after the click the count could no longer show which of
        // the two came first.
        hiddenBeforeClick = closer.hides > 0;
      };
      b->SetModalResult(c.result);
      b->SetOwnerDropDown(&closer);
      // A value that is in no row, so that the check below proves the button wrote its result to
      // the form, even in the mrNone row.
      form->SetModalResult(-1);
      if (keyboard) {
        b->Perform(WM_KEYDOWN, VK_RETURN);
      } else {
        MouseDown(b, 5, 5);
        MouseUp(b, 5, 5);
      }
      EXPECT_EQ(form->ModalResult(), c.result);
      EXPECT_EQ(closer.hides, c.closes ? 1 : 0);
      EXPECT_EQ(closer.cancelled, c.cancelled);
      // The keyboard closes without OnClick; the mouse fires it after the
      // pop-up is hidden.
      EXPECT_EQ(clicks, keyboard ? 0 : 1);
      if (!keyboard && c.closes) {
        EXPECT_TRUE(hiddenBeforeClick);
      }
      // Each pass makes its own button, because the button holds the address of a closer that
      // lives only for that pass, and the next button takes the same place on the form.
      delete b;
    }
  }
  // A header button (no drop-down to close) only clicks; Space clicks
  // like Enter; the release outside the button does not click.
  auto* b = new TLumButton(form);
  b->SetParent(form);
  b->SetBounds(10, 10, 60, 24);
  b->SetCaption("&Go");
  b->SetModalResult(mrOk);
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  MouseDown(b, 5, 5);
  MouseUp(b, 5, 5);
  EXPECT_EQ(clicks, 1);
  MouseDown(b, 5, 5);
  // The button is 60 by 24, so 100, 50 is outside it although the press began inside.
  MouseUp(b, 100, 50);
  EXPECT_EQ(clicks, 1);
  Closer closer;
  b->SetOwnerDropDown(&closer);
  // Space closes the pop-up but does not fire OnClick, so only the count of hides goes up.
  b->Perform(WM_KEYDOWN, VK_SPACE);
  EXPECT_EQ(closer.hides, 1);
  EXPECT_EQ(clicks, 1);
  // Its accelerator clicks it, OnClick included.
  EXPECT_EQ(b->Perform(CM_DIALOGCHAR, 'g'), 1);
  EXPECT_EQ(closer.hides, 2);
  EXPECT_EQ(clicks, 2);
  // A result of 1 means the character was taken and 0 that it was not. The caption &Go answers to
  // a small g, so case does not matter.
  EXPECT_EQ(b->Perform(CM_DIALOGCHAR, 'x'), 0);
  delete form;
}

TEST(LumButton, SizesItselfToTheLargerOfCaptionAndImage) {
  TForm* form = MakeForm(200, 100);
  TLumButtonAppearance looks;
  auto* b = new TLumButton(form);
  b->SetParent(form);
  b->SetCaption("Apply");
  b->AutoSizeToContent();  // nothing without an appearance
  // 23 by 22 is the size of a button that was never given bounds.
  EXPECT_EQ(b->Width(), 23);
  EXPECT_EQ(b->Height(), 22);
  b->SetAppearance(&looks);
  // Measures the caption on a separate canvas with the appearance's font, so the expected size
  // does not hang on fixed numbers for a font that may differ between machines.
  TBitmap probe(1, 1);
  probe.Canvas()->Font()->Assign(looks.Font());
  TSize text = GetTextSize(probe.Canvas(), "Apply");
  b->AutoSizeToContent();
  // The caption gets 8 pixels in width and 4 in height on top of its measured size.
  EXPECT_EQ(b->Width(), text.cx + 8);
  EXPECT_EQ(b->Height(), text.cy + 4);
  TImageList images(nullptr);
  images.SetWidth(10);
  images.SetHeight(40);
  TBitmap tall(10, 40);
  images.Add(&tall, nullptr);
  b->SetImages(&images);
  b->SetImageIndex(0);
  b->AutoSizeToContent();
  EXPECT_EQ(b->Width(), std::max(text.cx, 10) + 8);  // the larger, not the sum
  // The image is 40 high and taller than the caption, so the height is 40 + 4 = 44.
  EXPECT_EQ(b->Height(), 44);
  delete form;
}

TEST(DropDownEditButton, KeepsItsWidthAndOpensOnTheLeftPress) {
  TForm* form = MakeForm(200, 100);
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetBounds(10, 10, 120, 25);
  auto* container = new TDropDownEditButton(edit);
  container->SetParent(form);
  EXPECT_EQ(container->Width(), 16);
  // The height comes from the edit it is made for, which is 25 high, while the width is the
  // container's own.
  EXPECT_EQ(container->Height(), 25);
  EXPECT_FALSE(container->TabStop());
  // Asks for a width of 40, but the container keeps its button width of 16; only the height of 21
  // is taken over. The width changes through SetButtonWidth alone, as below.
  container->SetBounds(114, 10, 40, 21);
  EXPECT_EQ(container->Width(), 16);
  EXPECT_EQ(container->Button()->Width(), 16);
  EXPECT_EQ(container->Button()->Height(), 21);
  container->SetButtonWidth(20);
  EXPECT_EQ(container->Width(), 20);
  EXPECT_EQ(container->Button()->Width(), 20);
  EXPECT_EQ(container->Button()->ButtonStyle(), TDropButtonStyle::bsDropDown);
  int clicks = 0;
  container->OnClick = [&](TObject* sender) {
    EXPECT_EQ(sender, container);
    ++clicks;
  };
  MouseDown(container, 8, 8);
  EXPECT_EQ(clicks, 1);  // on the press
  MouseUp(container, 8, 8);
  EXPECT_EQ(clicks, 1);
  // A right press does nothing.
  QWidget* w = container->Widget();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(8, 8), w->mapToGlobal(QPointF(8, 8)), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  // The press and the release are built by hand so that they carry the right button. The release
  // names no button as still held.
  QCoreApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(8, 8), w->mapToGlobal(QPointF(8, 8)), Qt::RightButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &release);
  EXPECT_EQ(clicks, 1);

  // The arrow is black while the drop-down takes input and grey while it is
  // read-only or disabled.
  container->SetButtonWidth(17);
  // Finds the pixel with the smallest sum of red, green and blue, starting from white with 765. In
  // an image 17 wide and 21 high, it searches x from 4 to 12 and y from 6 to 14.
  auto darkest = [&] {
    QImage img = Grab(container);
    TColor best = 0xFFFFFF;
    int bestSum = 3 * 255;
    // Around the middle, where the arrow is, away from the face's edges.
    for (int y = 6; y < img.height() - 6; ++y)
      for (int x = 4; x < img.width() - 4; ++x) {
        TColor p = PixelAt(img, x, y);
        int sum = int(p & 0xFF) + int((p >> 8) & 0xFF) + int((p >> 16) & 0xFF);
        if (sum < bestSum) bestSum = sum, best = p;
      }
    return best;
  };
  auto sum = [](TColor p) { return int(p & 0xFF) + int((p >> 8) & 0xFF) + int((p >> 16) & 0xFF); };
  // The theme switch applies beyond this test, so the state found here is put back at the end.
  const bool wasThemed = IsThemeActive();
  for (bool themed : {true, false}) {
    SCOPED_TRACE(themed ? "themed" : "plain");
    SetThemeActive(themed);
    container->Button()->Invalidate();
    TColor usable = darkest();
    EXPECT_TRUE(container->Button()->Enabled());
    // Exact colours are checked only in the plain look. With a theme, the test asks only that the
    // greyed arrow is lighter and that the same colours come back.
    if (!themed) {
      EXPECT_EQ(usable, clBlack);
    }
    if (themed) SaveShot(Grab(container), "dropdown_arrow_button_themed.png");
    edit->SetReadOnly(true);
    container->Button()->Invalidate();
    TColor readOnly = darkest();
    // The button follows the edit: nothing here disables it directly, only the edit was made
    // read-only.
    EXPECT_FALSE(container->Button()->Enabled());
    EXPECT_GT(sum(readOnly), sum(usable));
    if (!themed) {
      EXPECT_EQ(readOnly, ColorToRGB(clGrayText));
    }
    edit->SetReadOnly(false);
    edit->SetEnabled(false);
    container->Button()->Invalidate();
    // A disabled edit must give exactly the same arrow as a read-only one, so the edit is made
    // writable again first to test disabling alone.
    EXPECT_EQ(darkest(), readOnly);
    edit->SetEnabled(true);
    container->Button()->Invalidate();
    EXPECT_EQ(darkest(), usable);
  }
  SaveShot(Grab(container), "dropdown_arrow_button.png");
  SetThemeActive(wasThemed);
  delete form;
}

}  // namespace
}  // namespace dropdown
