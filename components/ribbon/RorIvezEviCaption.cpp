// The caption bar a pager can draw in place of its form's title bar: the
// title (in two colours around " - "), the close, minimise and maximise
// buttons, the form's move by the bar, its window menu on a right click and
// maximising by a double click (see RorIvezEviPager.h).
#include <algorithm>

#include "controls/LumGlowButton.h"
#include "ribbon/RorIvezEviDraw.h"
#include "ribbon/RorIvezEviFaces.h"
#include "ribbon/RorIvezEviPager.h"
#include "rtl/Streams.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"
#include "vcl/Pictures.h"
#include "vcl/PopupWindow.h"
#include "vcl/SystemMenu.h"
#include "vcl/WinApi.h"

namespace ribbon {

namespace {

// MakeCaptionButton gives each button this size once; UpdateCaptionButtons then moves the buttons
// and keeps whatever size they have.
constexpr int kCaptionButtonSize = 16;
constexpr int kCaptionGlyphSize = 14;
// "single line, vertically centred, end ellipsis"
constexpr rtl::Cardinal kCaptionMeasureFormat = 16420;

// The right and bottom edges lie outside, so the {-1, -1, -1, -1} that stands for "no rectangle"
// holds no point.
bool PointIn(const vcl::TRect& R, int X, int Y) { return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom; }

// A 14 x 14 glyph on a background its top-left pixel makes transparent,
// into a button's picture through a stream.
template <typename Draw>
void LoadCaptionGlyph(controls::TLumGlowButton* Button, Draw draw) {
  vcl::TBitmap bitmap(kCaptionGlyphSize, kCaptionGlyphSize);
  vcl::TCanvas* c = bitmap.Canvas();
  // The fill comes before the glyph, so every pixel the glyph leaves alone keeps the key colour. A
  // draw callback must leave the top-left pixel untouched.
  c->Brush()->SetStyle(vcl::bsSolid);
  c->Brush()->SetColor(vcl::clFuchsia);
  c->FillRect(vcl::TRect{0, 0, kCaptionGlyphSize, kCaptionGlyphSize});
  draw(c, vcl::TRect{0, 0, kCaptionGlyphSize, kCaptionGlyphSize});
  rtl::TMemoryStream stream;
  bitmap.SaveToStream(stream);
  // Saving leaves the stream at its end; without going back to the start the picture would find
  // nothing to read.
  stream.SetPosition(0);
  controls::TGDIPPicture picture;
  picture.LoadFromStream(stream);
  Button->SetPicture(&picture);
}

}  // namespace

// --- drawing ---

void TRorIvezEviPager::DrawCaption(vcl::TCanvas* C) {
  if (!caption_.Visible()) return;
  const vcl::TRect cr = GetCaptionRect();
  const int w = cr.Width(), h = cr.Height();
  if (w <= 0 || h <= 0) return;
  TVistaTextBackground* a = CurrentStyler()->PagerCaption();
  // The bar is composed off screen with its corner at 0, 0 and copied to cr in one step at the
  // end.
  vcl::TBitmap picture(w, h);
  vcl::TCanvas* c = picture.Canvas();
  // The bar's face, one pixel lower than the bar.
  DrawVistaButtonText(c, vcl::TRect{0, 0, w, h + 1}, a->Color(), a->ColorTo(), a->ColorMirror(), a->ColorMirrorTo(),
                      a->BorderColor(), a->Gradient(), a->GradientMirror(), "", a->Font(), Enabled(), false, antiAlias_,
                      false);
  // The text's room: past the indent (or a quick access toolbar above
  // the ribbon, or the tab groups), before the caption buttons.
  vcl::TRect t{caption_.Indent(), 0, w, h};
  // A Left of -1 means the toolbar has no place to keep clear of. Otherwise its right end replaces
  // the indent instead of adding to it.
  if (qat_ && !qat_->BelowRibbon()) {
    const vcl::TRect q = GetQATRect();
    if (q.Left != -1) t.Left = q.Left + qatControl_->Width();
  }
  // UpdateCaptionButtons widens this indent to the room the buttons take, which is what keeps the
  // title off them.
  t.Right -= caption_.RightIndent();
  bool groups = false;
  int groupsRight = -1;
  for (int g = 0; g < tabGroups_.Count(); ++g) {
    bool le = false, re = false;
    const vcl::TRect gr = GetTabGroupRect(g, le, re);
    if (gr.Left == -1) continue;
    groups = true;
    groupsRight = std::max(groupsRight, gr.Right);
  }
  // The right end of the furthest tab group overrides both the indent and the toolbar.
  if (groups) t.Left = groupsRight;
  vcl::TFont font;
  font.Assign(a->Font());
  font.SetColor(a->TextColor());
  const rtl::AnsiString& text = caption_.Caption();
  // Measured in a box of its own rather than in t, so that the width does not depend on the room
  // left over.
  vcl::TRect measured{};
  DrawGPText(c, vcl::taLeftJustify, kCaptionMeasureFormat, vcl::TRect{0, 0, 1000, 100}, text, rtl::WideString(), &font,
             Enabled(), false, antiAlias_, true, false, measured);
  const int textWidth = measured.Width();
  // Centred over the whole bar unless the indent or the toolbar pushes it
  // right.
  if (!groups) t.Left = std::max(t.Left, (w - textWidth) / 2);
  const size_t dash = text.find(" - ");
  vcl::TRect drawn{};
  if (dash == rtl::AnsiString::npos) {
    DrawGPWrapText(c, groups ? 2 : 0, t, text, rtl::WideString(), &font, Enabled(), true, antiAlias_, drawn);
  } else {
    // Beside tab groups the title is centred in the remaining room only: 200 pixels of text in 300
    // move right by 50. A title that does not fit starts at the left end.
    if (groups && textWidth < t.Width()) t.Left += (t.Width() - textWidth) / 2;
    // The document part up to and with the dash in the extended colour,
    // the rest in the text colour.
    const rtl::AnsiString first = text.substr(0, text.find('-') + 1);
    const rtl::AnsiString rest = text.substr(first.size());
    vcl::TRect wr{};
    // The width of one wide letter with an ellipsis is held back from the first part, so a long
    // document name cannot push the rest out entirely.
    DrawGPText(c, vcl::taLeftJustify, kCaptionMeasureFormat, vcl::TRect{0, 0, 1000, 100}, "W...", rtl::WideString(),
               &font, Enabled(), false, antiAlias_, true, false, wr);
    vcl::TFont extended;
    extended.Assign(&font);
    extended.SetColor(a->TextColorExtended());
    vcl::TRect part = t;
    part.Right -= wr.Width();
    vcl::TRect firstDrawn{};
    DrawGPText(c, vcl::taLeftJustify, kCaptionMeasureFormat, part, first, rtl::WideString(), &extended, Enabled(), true,
               antiAlias_, true, false, firstDrawn);
    // The second part follows the width the first one really took, which may be shortened by an
    // ellipsis.
    vcl::TRect second = t;
    second.Left += firstDrawn.Width();
    DrawGPText(c, vcl::taLeftJustify, kCaptionMeasureFormat, second, rest, rtl::WideString(), &font, Enabled(), true,
               antiAlias_, true, false, drawn);
  }
  C->Draw(cr.Left, cr.Top, &picture);
}

// --- caption buttons ---

controls::TLumGlowButton* TRorIvezEviPager::MakeCaptionButton() {
  auto* b = new controls::TLumGlowButton(this);
  // With automatic sizing off, the bounds set below survive the picture that is loaded later.
  b->SetAutoSize(false);
  b->SetTransparent(true);
  b->SetBounds(0, 0, kCaptionButtonSize, kCaptionButtonSize);
  b->SetParent(this);
  return b;
}

// Not a plain getter: it creates the buttons if one is missing. The rectangle runs from the
// minimise button to the close button and counts hidden ones too.
vcl::TRect TRorIvezEviPager::GetCaptionButtonsRect() {
  if (!caption_.Visible() || captionButtons_.Empty()) return vcl::TRect{-1, -1, -1, -1};
  if (!closeButton_ || !minButton_ || !maxButton_) UpdateCaptionButtons(false);
  return vcl::TRect{minButton_->Left(), maxButton_->Top(), closeButton_->Left() + closeButton_->Width(),
                    maxButton_->Top() + maxButton_->Height()};
}

void TRorIvezEviPager::ToggleFormMaximized() {
  vcl::TCustomForm* form = vcl::GetParentForm(this);
  if (!form) return;
  // Anything but a normal window, a minimised one included, goes back to normal.
  form->SetWindowState(form->WindowState() == vcl::wsNormal ? vcl::wsMaximized : vcl::wsNormal);
  // The rebuild swaps the maximise glyph for the restore glyph or back.
  UpdateCaptionButtons(true);
}

// Brings the buttons in line with the caption's settings: frees them when none are wanted, else
// creates the missing ones, then styles and places all three. Rebuild also reloads the glyphs, and
// creating a button forces that, since a new one has no picture.
void TRorIvezEviPager::UpdateCaptionButtons(bool Rebuild) {
  if (!caption_.Visible() || captionButtons_.Empty()) {
    // The saved indent means something only once buttons were made, hence the test before it is
    // put back.
    if (closeButton_ || minButton_ || maxButton_) caption_.SetRightIndent(savedRightIndent_);
    for (controls::TLumGlowButton** b : {&closeButton_, &minButton_, &maxButton_}) {
      controls::TLumGlowButton* gone = *b;
      *b = nullptr;
      vcl::Free(gone);
    }
    return;
  }
  TCustomRorIvezEviStyler* styler = CurrentStyler();
  if (!closeButton_) {
    // Taken before the indent is widened below. Saving it on a later pass would record the
    // buttons' room as the program's own indent.
    savedRightIndent_ = caption_.RightIndent();
    closeButton_ = MakeCaptionButton();
    closeButton_->OnClick = [this](vcl::TObject* Sender) {
      // The event is looked up at the click, so a handler set after the button was made still
      // replaces the default action.
      if (OnCloseButtonClick) {
        OnCloseButtonClick(Sender);
        return;
      }
      if (vcl::TCustomForm* form = vcl::GetParentForm(this)) form->Close();
    };
    Rebuild = true;
  }
  if (!minButton_) {
    minButton_ = MakeCaptionButton();
    minButton_->OnClick = [this](vcl::TObject* Sender) {
      if (OnMinButtonClick) {
        OnMinButtonClick(Sender);
        return;
      }
      // The program is its main form: that form goes to the task bar.
      if (vcl::TCustomForm* form = vcl::GetParentForm(this)) form->SetWindowState(vcl::wsMinimized);
    };
    Rebuild = true;
  }
  if (!maxButton_) {
    maxButton_ = MakeCaptionButton();
    maxButton_->OnClick = [this](vcl::TObject* Sender) {
      if (OnMaxButtonClick) {
        OnMaxButtonClick(Sender);
        return;
      }
      // Goes through the shared toggle, not straight to the form, so that the glyph changes with
      // the state.
      ToggleFormMaximized();
    };
    Rebuild = true;
  }
  for (controls::TLumGlowButton* b : {closeButton_, minButton_, maxButton_})
    b->Appearance()->Assign(styler->GlowButtonAppearance());
  const int top = GetCaptionRect().Top + RibbonPageMargin();
  // Placed from right to left with gaps of 2. In a pager 800 wide with a margin of 2 and 16-pixel
  // buttons, close starts at 780, maximise at 762 and minimise at 744, and the title gives up at
  // least 56.
  const int closeLeft = Width() - RibbonPageMargin() - closeButton_->Width() - 2;
  const int maxLeft = closeLeft - maxButton_->Width() - 2;
  const int minLeft = maxLeft - minButton_->Width() - 2;
  closeButton_->SetBounds(closeLeft, top, closeButton_->Width(), closeButton_->Height());
  maxButton_->SetBounds(maxLeft, top, maxButton_->Width(), maxButton_->Height());
  minButton_->SetBounds(minLeft, top, minButton_->Width(), minButton_->Height());
  caption_.SetRightIndent(std::max(caption_.RightIndent(), Width() - minLeft));
  vcl::TCustomForm* form = vcl::GetParentForm(this);
  // A pager without a form counts as normal and gets the maximise glyph.
  const bool normal = !form || form->WindowState() == vcl::wsNormal;
  if (Rebuild) {
    const vcl::TColor glyph = styler->GlyphColor();
    LoadCaptionGlyph(closeButton_, [&](vcl::TCanvas* c, const vcl::TRect& r) { DrawCloseGlyph(c, r, glyph, 7); });
    LoadCaptionGlyph(maxButton_, [&](vcl::TCanvas* c, const vcl::TRect& r) {
      if (normal)
        DrawMaximizeGlyph(c, r, glyph, true);
      else
        DrawRestoreGlyph(c, r, glyph, true);
    });
    LoadCaptionGlyph(minButton_, [&](vcl::TCanvas* c, const vcl::TRect& r) { DrawMinimizeGlyph(c, r, glyph, true); });
    // Records which glyph the maximise button now carries: 0 for maximise, 1 for restore.
    paintedState_ = normal ? 0 : 1;
  }
  closeButton_->SetVisible(captionButtons_.Contains(cbClose));
  minButton_->SetVisible(captionButtons_.Contains(cbMinimize));
  // Minimise alone still shows the maximise button beside it, but disabled below. Hidden buttons
  // keep their place; the others do not close up.
  maxButton_->SetVisible(captionButtons_.Contains(cbMaximize) || minButton_->Visible());
  closeButton_->SetEnabled(captionButtons_.Contains(cbClose));
  minButton_->SetEnabled(captionButtons_.Contains(cbMinimize));
  maxButton_->SetEnabled(captionButtons_.Contains(cbMaximize));
  for (controls::TLumGlowButton* b : {closeButton_, minButton_, maxButton_}) b->BringToFront();
}

// --- mouse on the bar ---

bool TRorIvezEviPager::CaptionMouseDown(vcl::TMouseButton Button, int X, int Y) {
  if (!caption_.Visible()) return false;
  const vcl::TRect c = GetCaptionRect();
  if (!PointIn(c, X, Y)) return false;
  vcl::TCustomForm* form = vcl::GetParentForm(this);
  if (Button == vcl::mbRight && form) {
    const vcl::TPoint at = ClientToScreen({X, Y});
    // Zero means the menu was left without a choice. A chosen command goes to the form as if it
    // came from its own window menu.
    if (const vcl::Cardinal command = vcl::TrackSystemMenu(form, at))
      form->Perform(vcl::WM_SYSCOMMAND, command, 0);
    return true;
  }
  if (canMove_ && TabGroupAtPos(X, Y) < 0 && form) {
    // A maximised form that fills its work area stays where it is.
    const vcl::TPoint at = ClientToScreen({X, Y});
    // The primary screen's area is the fallback for a point that lies on no listed screen.
    vcl::TRect work = vcl::PrimaryWorkArea();
    for (const vcl::TScreenArea& a : vcl::ScreenAreas())
      if (at.X >= a.Bounds.Left && at.X < a.Bounds.Right && at.Y >= a.Bounds.Top && at.Y < a.Bounds.Bottom)
        work = a.WorkArea;
    // On a work area 1920 wide, a maximised form of 1910 or more stays put; a narrower one can
    // still be moved.
    if (form->WindowState() == vcl::wsMaximized && form->Width() >= work.Width() - 10) return true;
    // Windows tracks the move in a loop of its own and needs the mouse for it, so the pager lets
    // go first.
    SetMouseCapture(false);
    form->Perform(vcl::WM_SYSCOMMAND, vcl::SC_MOVE | 1, 0);
  }
  return true;
}

void TRorIvezEviPager::CaptionDblClick(int X, int Y) {
  // The tab event and the maximising are tested independently; a point outside the tabs area
  // counts as no tab.
  const int tab = InTabsArea(X, Y) ? TabAtPos(X, Y) : -1;
  if (tab >= 0 && OnTabDblClick) OnTabDblClick(this, tab);
  if (captionButtons_.Contains(cbMaximize) && caption_.Visible() && PointIn(GetCaptionRect(), X, Y))
    ToggleFormMaximized();
}

}  // namespace ribbon
