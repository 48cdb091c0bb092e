// One tool panel: its caption bar with the close and lock buttons, the
// grip and the caption drop-down, its background, presets, hints, sizing
// borders and the clicks that hide, pin and unpin it.
#include <algorithm>

#include "controls/ToolPanels.h"
#include "vcl/Gdi.h"
#include "vcl/Menus.h"
#include "vcl/Resources.h"
#include "vcl/WinApi.h"

namespace controls {

using vcl::Integer;
using vcl::TColor;
using vcl::TPoint;
using vcl::TRect;

namespace {

// Right and bottom edges excluded.
bool PanelRectHolds(const TRect& r, TPoint p) { return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom; }

// Grows a rectangle by one pixel on each side; PaintButtons uses the result both as hot area and
// as button face.
TRect PanelWiden(TRect r) { return TRect{r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1}; }

// LineTo leaves out its end pixel, so a line from y + 2 to y + 9 covers seven rows. The
// coordinates below count on that.
void PanelLine(vcl::TCanvas* c, Integer x1, Integer y1, Integer x2, Integer y2) {
  c->MoveTo(x1, y1);
  c->LineTo(x2, y2);
}

}  // namespace

TLumToolPanel::TLumToolPanel(vcl::TComponent* AOwner)
    : vcl::TCustomPanel(AOwner),
      background_(std::make_unique<vcl::TBitmap>()),
      closeBitmap_(std::make_unique<vcl::TBitmap>()),
      lockBitmap_(std::make_unique<vcl::TBitmap>()),
      unlockBitmap_(std::make_unique<vcl::TBitmap>()) {
  controlStyle_.Exclude(vcl::csSetCaption);
  // The caption is drawn in the bar, not by the plain panel.
  vcl::TCustomPanel::SetShowCaption(false);
  SetBounds(Left(), Top(), 180, 300);
  SetTabStop(true);
  closeBitmap_->LoadFromResourceName(vcl::HInstance, "RUZ_CLOSEBTN");
  lockBitmap_->LoadFromResourceName(vcl::HInstance, "RUZ_LOCKPIN");
  unlockBitmap_->LoadFromResourceName(vcl::HInstance, "RUZ_UNLOCKPIN");
  // Sections and layout exist before SetStyle runs, because a preset also goes through
  // ApplySectionPreset.
  sections_ = std::make_unique<TLumToolPanelSections>(this);
  sectionLayout_ = std::make_unique<TSectionLayout>();
  sectionLayout_->OnChange = [this](vcl::TObject*) { SectionLayoutChanged(); };
  SetStyle(esOffice2003Blue);
}

TLumToolPanel::~TLumToolPanel() {
  CancelDock();
  // Out of the strip's list while still a whole panel: the strip lays its
  // tabs out again and must not meet this one half destroyed.
  if (listedIn_) listedIn_->ForgetPanel(this);
  // The handler captures this panel, so it is cut off before the members go; the sections, which
  // were given the panel too, are freed while its other members still exist.
  if (sectionLayout_) sectionLayout_->OnChange = nullptr;
  sections_.reset();
}

// Only the number is carried over, so both enumerations must give the same look the same value;
// reordering one would silently select another preset.
void TLumToolPanel::SetComponentStyle(REZORuvar AStyle) { SetStyle(static_cast<TToolPanelStyle>(AStyle)); }

void TLumToolPanel::SetImageIndex(Integer v) {
  imageIndex_ = v;
  CaptionOrImageChanged();
}

void TLumToolPanel::SetText(const vcl::AnsiString& s) {
  vcl::TCustomPanel::SetText(s);
  CaptionOrImageChanged();
}

void TLumToolPanel::CaptionOrImageChanged() {
  if (Parent()) Parent()->Invalidate();
  // One pixel wider and back, so that the children align again.
  const Integer w = Width();
  SetWidth(w + 1);
  SetWidth(w);
  if (strip_) strip_->PanelChanged(this);
}

void TLumToolPanel::SetOpenWidth(Integer v) {
  openWidth_ = v;
  if (!strip_) return;
  strip_->PanelChanged(this);
  // A pinned panel stands at its open width: a new one takes effect at
  // once, not at the next pinning.
  if (locked_ && Visible() && !Floating() && !docked_) {
    // The open width is measured across the strip: 200 becomes the Width beside a left or right
    // strip and the Height beside a top or bottom one.
    if (IsVerticalStrip(strip_->Position())) {
      if (Width() != v) SetWidth(v);
    } else if (Height() != v) {
      SetHeight(v);
    }
  }
}

void TLumToolPanel::SetBackground(vcl::TBitmap* v) {
  background_->Assign(v);
  Invalidate();
}

void TLumToolPanel::SetStyle(TToolPanelStyle v) {
  style_ = v;
  const toolpanels::TPanelColours* c = toolpanels::PanelColoursOf(v);
  if (!c) return;  // esCustom keeps every colour and setting
  SetColor(c->Color);
  SetColorTo(c->ColorTo);
  SetNoFocusCaptionColor(c->NoFocusCaptionColor);
  SetNoFocusCaptionColorTo(c->NoFocusCaptionColorTo);
  SetNoFocusCaptionFontColor(c->NoFocusCaptionFontColor);
  SetFocusCaptionColor(c->FocusCaptionColor);
  SetFocusCaptionColorTo(c->FocusCaptionColorTo);
  SetFocusCaptionFontColor(c->FocusCaptionFontColor);
  hoverButtonColor_ = c->HoverButtonColor;
  hoverButtonColorTo_ = c->HoverButtonColorTo;
  downButtonColor_ = c->DownButtonColor;
  downButtonColorTo_ = c->DownButtonColorTo;
  ApplySectionPreset(v);
  // A preset also resets these settings, so directions, border or 3D buttons chosen earlier are
  // lost unless they are set again after the style.
  SetGradientDirection(gdVertical);
  SetCaptionGradientDirection(gdVertical);
  SetBorderWidth(1);
  SetShowCaptionBorder(false);
  button3D_ = false;
  Invalidate();
}

// --- states ---

void TLumToolPanel::SetLocked(bool v) {
  // A closed panel comes out first, placed and shown as its tab would open
  // it: slid out while invisible it would be pinned out of sight.
  if (strip_ && v && !Visible()) {
    // A panel with a tab is opened through it; one that is not in the strip's list has index -1
    // and is slid out directly. Either happens while locked_ still holds its old value.
    if (strip_->PanelIndex(this) >= 0)
      strip_->OpenPanel(this);
    else
      strip_->SlidePanelOut(this);
  }
  locked_ = v;
  RecreateWnd();
  RepaintButtonArea();
  // Runs for unpinning as well, so the strip can arrange itself anew in both directions.
  if (strip_) strip_->ArrangeLockedPanel(this);
}

// Leaves the strip with no open index whether the panel is hidden or brought back. The panel's own
// visibility is not touched here; the close click in MouseUp calls SetVisible itself.
void TLumToolPanel::SetHidden(bool v) {
  hidden_ = v;
  if (!strip_) return;
  strip_->openIndex_ = -1;
  strip_->UpdateTabs(-1);
}

void TLumToolPanel::SetDocked(bool v) {
  docked_ = v;
  if (strip_) strip_->Invalidate();
}

// Derived from the parent on each call rather than stored, so moving the panel into or out of a
// float form is enough to change the answer.
bool TLumToolPanel::Floating() const { return dynamic_cast<TToolPanelFloatForm*>(Parent()) != nullptr; }

// --- geometry ---

TRect TLumToolPanel::ButtonArea() const {
  // Decides which mouse positions cause a repaint. With the caption drop-down the whole bar can
  // light up; otherwise just the last 42 pixels, columns 138 to 179 of a client area 180 wide.
  const TRect c = ClientRect();
  if (captionButton_) return TRect{c.Left, c.Top, c.Right, c.Top + 21};
  return TRect{c.Right - 42, c.Top, c.Right, c.Top + 21};
}

TRect TLumToolPanel::CloseRect() const {
  // The click area: columns 160 to 174 and rows 2 to 17 in a client area 180 wide, right and
  // bottom being excluded.
  const TRect c = ClientRect();
  return TRect{c.Right - 20, c.Top + 2, c.Right - 5, c.Top + 18};
}

TRect TLumToolPanel::LockRect() const {
  // Without a close button the lock takes its place. With one, the lock answers clicks on columns
  // 140 to 158 of 180.
  if (!showClose_) return CloseRect();
  const TRect c = ClientRect();
  return TRect{c.Right - 40, c.Top + 2, c.Right - 21, c.Top + 18};
}

TRect TLumToolPanel::CloseHintRect() const {
  // One column wider and three rows taller than the click area in CloseRect, so the hint already
  // appears just outside it.
  const TRect c = ClientRect();
  return TRect{c.Right - 21, c.Top + 2, c.Right - 5, c.Top + 21};
}

TRect TLumToolPanel::LockHintRect() const {
  if (!showClose_) return CloseHintRect();
  const TRect c = ClientRect();
  return TRect{c.Right - 42, c.Top + 2, c.Right - 23, c.Top + 21};
}

TRect TLumToolPanel::CaptionButtonArea() const {
  const TRect c = ClientRect();
  // With grip dots the area starts at column 8, where the grip of InGrip ends, so a click on the
  // dots does not open the drop-down. It stops at the lock's place even when no lock is shown.
  return TRect{c.Left + (dockDots_ ? 8 : 0), c.Top, LockRect().Left, c.Top + 23};
}

void TLumToolPanel::SetBounds(Integer left, Integer top, Integer width, Integer height) {
  vcl::TCustomPanel::SetBounds(left, top, width, height);
}

void TLumToolPanel::AlignControls(vcl::TControl* control, TRect& rect) {
  // Keeps the children below the caption bar: a top of 1 becomes 23, while a larger one stays. A
  // floating panel paints no bar, so its children get the full height.
  if (showCaption_ && !Floating()) rect.Top = std::max(rect.Top, ClientRect().Top + 23);
  vcl::TCustomPanel::AlignControls(control, rect);
}

// --- painting ---

TPoint TLumToolPanel::CursorInClient() const { return ScreenToClient(vcl::GetCursorPos()); }

// Hover is not stored anywhere; painting asks for the cursor position. The buttons therefore
// change their look only through a repaint, which here covers the whole panel.
void TLumToolPanel::RepaintButtonArea() { Invalidate(); }

void TLumToolPanel::PaintButtonFace(vcl::TCanvas* c, const TRect& box, bool pressed) {
  if (button3D_) {
    // Swapping the two colours turns the raised edge into a sunken one while the button is
    // pressed.
    const TColor light = pressed ? 0x808080 : 0xFFFFFF, dark = pressed ? 0xFFFFFF : 0x808080;
    c->Pen()->SetColor(light);
    PanelLine(c, box.Left, box.Bottom - 1, box.Left, box.Top);
    PanelLine(c, box.Left, box.Top, box.Right - 1, box.Top);
    c->Pen()->SetColor(dark);
    PanelLine(c, box.Right - 1, box.Top, box.Right - 1, box.Bottom - 1);
    // Runs to one pixel left of the box, since the end pixel is not drawn and the corner would
    // otherwise stay open.
    PanelLine(c, box.Right - 1, box.Bottom - 1, box.Left - 1, box.Bottom - 1);
    return;
  }
  const TColor from = pressed ? downButtonColor_ : hoverButtonColor_;
  const TColor to = pressed ? downButtonColorTo_ : hoverButtonColorTo_;
  // A start colour of clNone means no face at all; an end colour of clNone, handled in the next
  // call, gives a flat fill in the start colour.
  if (from == vcl::clNone) return;
  toolpanels::DrawGradient(c, from, to == vcl::clNone ? from : to, captionGradientDirection_ == gdHorizontal, box, 16);
  c->Brush()->SetStyle(vcl::bsClear);
  c->Pen()->SetColor(vcl::clBlack);
  c->Rectangle(box.Left, box.Top + 1, box.Right, box.Bottom + 1);
}

void TLumToolPanel::PaintButtons(vcl::TCanvas* c, const TRect& bar, bool focusedLook) {
  const bool designing = ComponentState().Contains(vcl::csDesigning);
  const TPoint cursor = CursorInClient();
  const TColor textColour = focusedLook ? focusCaptionFontColor_ : noFocusCaptionFontColor_;
  const Integer top = bar.Top;
  // The buttons are laid out from right to left: each one drawn moves this edge, so the lock
  // slides into the close button's place when there is none.
  Integer right = bar.Right;
  TToolPanelGlyphs* glyphs = strip_ ? strip_->PanelGlyphs() : nullptr;
  auto drawGlyph = [&](TToolPanelGlyphs::TGlyph normal, TToolPanelGlyphs::TGlyph down, TToolPanelGlyphs::TGlyph hot) {
    vcl::TBitmap* g = glyphs->Glyph(normal);
    const Integer w = g->Width(), h = g->Height();
    // For a picture 16 wide and an edge at 178 the widened box covers columns 157 to 172, and the
    // edge then moves by 21 to 157.
    const TRect box = PanelWiden(TRect{right - w - 4, top + 2, right - 6, top + h});
    const bool in = PanelRectHolds(box, cursor) && !designing;
    vcl::TBitmap* image = in && pressed_ ? glyphs->Glyph(down) : in ? glyphs->Glyph(hot) : g;
    // A missing pressed or hot picture falls back to the normal one, so the button does not vanish
    // under the mouse.
    if (image->Empty()) image = g;
    const Integer iw = image->Width(), ih = image->Height();
    c->BlitFrom(TRect{box.Left + 1, box.Top + 1, box.Left + 1 + iw, box.Top + 1 + ih}, image->Canvas(),
                TRect{0, 0, iw, ih}, vcl::SRCCOPY, image->TransparentColor());
    right -= w + 5;
  };
  // The strip's picture is used when it has one; otherwise a cross is drawn with lines in the
  // caption's text colour.
  if (glyphs && showClose_ && !glyphs->CloseGlyphNormal()->Empty()) {
    drawGlyph(TToolPanelGlyphs::CloseNormal, TToolPanelGlyphs::CloseDown, TToolPanelGlyphs::CloseHot);
  } else if (showClose_) {
    const TRect box = PanelWiden(TRect{right - 20, top + 2, right - 6, top + 16});
    if (PanelRectHolds(box, cursor) && !designing) PaintButtonFace(c, box, pressed_);
    c->Pen()->SetColor(textColour);
    c->Pen()->SetStyle(vcl::psSolid);
    // Each diagonal of the cross is two neighbouring lines, which makes it thicker than a single
    // pen stroke.
    const Integer r = right - 16;
    PanelLine(c, r - 1, top + 11, r + 7, top + 4);
    PanelLine(c, r, top + 11, r + 6, top + 4);
    PanelLine(c, r - 1, top + 5, r + 7, top + 12);
    PanelLine(c, r, top + 5, r + 6, top + 12);
    // The same step a picture 16 wide would take, so the lock stands in the same place beside
    // either kind of close button.
    right -= 21;
  }
  if (glyphs && showLock_ && !glyphs->LockGlyphNormal()->Empty()) {
    if (locked_)
      drawGlyph(TToolPanelGlyphs::LockNormal, TToolPanelGlyphs::LockDown, TToolPanelGlyphs::LockHot);
    else
      drawGlyph(TToolPanelGlyphs::UnLockNormal, TToolPanelGlyphs::UnLockDown, TToolPanelGlyphs::UnLockHot);
  } else if (showLock_) {
    // With the bar ending at 178 and the cross taking 21, the edge is 157: the pin lies in columns
    // 139 to 155 and its hot box in 138 to 156, the columns of LockHintRect.
    const TRect plain{right - 18, top + 2, right - 1, top + 16};
    const TRect box = PanelWiden(plain);
    if (PanelRectHolds(box, cursor) && !designing) PaintButtonFace(c, box, pressed_);
    c->Pen()->SetColor(textColour);
    c->Pen()->SetStyle(vcl::psSolid);
    const Integer x = plain.Left, y = plain.Top, r = plain.Right;
    // Pinned is drawn as an upright pin with the needle down, measured from the left edge;
    // unpinned as a pin on its side with the needle to the left, measured from the right edge.
    if (locked_) {
      PanelLine(c, x + 7, y + 2, x + 11, y + 2);
      PanelLine(c, x + 7, y + 4, x + 11, y + 4);
      PanelLine(c, x + 7, y + 2, x + 7, y + 9);
      PanelLine(c, x + 11, y + 2, x + 11, y + 9);
      PanelLine(c, x + 5, y + 9, x + 14, y + 9);
      PanelLine(c, x + 9, y + 10, x + 9, y + 14);
    } else {
      PanelLine(c, r - 3, y + 4, r - 3, y + 8);
      PanelLine(c, r - 5, y + 4, r - 5, y + 8);
      PanelLine(c, r - 3, y + 4, r - 10, y + 4);
      PanelLine(c, r - 3, y + 8, r - 10, y + 8);
      PanelLine(c, r - 10, y + 2, r - 10, y + 11);
      PanelLine(c, r - 11, y + 6, r - 15, y + 6);
    }
  }
}

void TLumToolPanel::PaintBackgroundPicture(vcl::TCanvas* c, const TRect& area) {
  vcl::TBitmap* b = background_.get();
  const Integer w = b->Width(), h = b->Height(), bw = BevelWidth();
  const Integer W = Width(), H = Height();
  // The picture starts below the 23 rows of the caption bar.
  const Integer L = area.Left + 1, T = area.Top + 23, R = area.Right;
  const TColor key = backgroundTransparent_ ? b->TransparentColor() : vcl::clNone;
  auto put = [&](Integer x, Integer y) {
    c->BlitFrom(TRect{x, y, x + w, y + h}, b->Canvas(), TRect{0, 0, w, h}, vcl::SRCCOPY, key);
  };
  // The lower bound keeps a picture larger than the panel at the top left corner, so its far side
  // is cut off. With R 180, L 1, a picture 50 wide and a bevel of 1 the result is 128; a width of
  // 200 would give -22 and is raised to 1.
  const Integer rightX = std::max(L, R - L - w - bw);
  const Integer bottomY = std::max(T, H - h - bw - 1);
  switch (backGroundPosition_) {
    case TTPBackGroundPosition::bpTopLeft: put(L, T); break;
    case TTPBackGroundPosition::bpTopRight: put(rightX, T); break;
    case TTPBackGroundPosition::bpBottomLeft: put(L, bottomY); break;
    case TTPBackGroundPosition::bpBottomRight: put(rightX, bottomY); break;
    case TTPBackGroundPosition::bpTiled:
      // An empty size would keep the loops below from ever advancing.
      if (w <= 0 || h <= 0) break;
      for (Integer y = T; y < H; y += h)
        for (Integer x = L; x < W; x += w) put(x, y);
      break;
    case TTPBackGroundPosition::bpStretched:
      c->BlitFrom(TRect{L, T, R, area.Bottom}, b->Canvas(), TRect{0, 0, w, h}, vcl::SRCCOPY, key);
      break;
    // Half of the right-hand position puts the picture near the middle: 128 becomes 64 for a
    // picture 50 wide in 180.
    case TTPBackGroundPosition::bpCenter: put(rightX / 2, std::max(T, H - h - bw) / 2); break;
  }
}

// Paints from back to front: fill, picture, sections, caption bar, buttons, grip dots and text,
// each over the one before. Without a caption, or while floating, it ends after the sections, and
// MouseUp likewise ignores the caption buttons of a floating panel.
void TLumToolPanel::Paint() {
  vcl::TCustomPanel::Paint();
  vcl::TCanvas* c = Canvas();
  const TRect client = ClientRect();
  const Integer L = client.Left, T = client.Top, R = client.Right, B = client.Bottom;
  const Integer bw = BorderWidth();
  TRect pictureArea = client;
  if (colorTo_ == vcl::clNone) {
    c->Brush()->SetStyle(vcl::bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(client);
  } else {
    toolpanels::DrawGradient(c, Color(), colorTo_, gradientDirection_ == gdHorizontal,
                             TRect{L + bw, T, R - 2 * bw, B - 2 * bw}, 128);
    // With the presets' border width of 1 this is the client rectangle again; a width of 3 insets
    // it by 2 on the left and 4 on the right.
    pictureArea = TRect{L + bw - 1, T, R - 2 * bw + 2, B - 2 * bw + 2};
  }
  if (!background_->Empty()) PaintBackgroundPicture(c, pictureArea);
  PaintSections(c);
  if (!showCaption_ || Floating()) return;
  const TRect bar{L + 1, T + 1, R - 2, T + 22};
  const bool focusedLook = focused_;
  const TColor from = focusedLook ? focusCaptionColor_ : noFocusCaptionColor_;
  const TColor to = focusedLook ? focusCaptionColorTo_ : noFocusCaptionColorTo_;
  const TColor textColour = focusedLook ? focusCaptionFontColor_ : noFocusCaptionFontColor_;
  c->Pen()->SetStyle(vcl::psSolid);
  c->Pen()->SetWidth(1);
  if (to == vcl::clNone) {
    c->Brush()->SetStyle(vcl::bsSolid);
    c->Brush()->SetColor(from);
    c->Pen()->SetColor(from);
    c->FillRect(bar);
  } else {
    toolpanels::DrawGradient(c, from, to, captionGradientDirection_ == gdHorizontal, bar, 16);
  }
  // The rounded border belongs to the unfocused look alone, and the presets switch it off.
  if (!focusedLook && showCaptionBorder_) {
    c->Brush()->SetStyle(vcl::bsClear);
    c->Pen()->SetColor(0x808080);
    c->RoundRect(bar.Left, bar.Top, bar.Right, bar.Bottom, 3, 3);
  }
  PaintButtons(c, bar, focusedLook);
  Integer textLeft = L + 4;
  if (dockDots_) {
    c->Brush()->SetStyle(vcl::bsSolid);
    c->Brush()->SetColor(vcl::clWhite);
    c->Pen()->SetColor(vcl::clWhite);
    // The white squares go first, one pixel right and down of the black ones, which then cover all
    // but their lower right edges and leave a highlight.
    for (Integer y : {5, 9, 13, 17}) c->Rectangle(L + 5, T + y, L + 7, T + y + 2);
    c->Brush()->SetColor(noFocusCaptionColorTo_);
    c->Pen()->SetColor(vcl::clBlack);
    for (Integer y : {4, 8, 12, 16}) c->Rectangle(L + 4, T + y, L + 6, T + y + 2);
    textLeft += 7;
  }
  // The room for the buttons is kept free even when they are hidden, so the text does not shift
  // with them.
  TRect text{textLeft, T + 4, R - 37, T + 21};
  if (captionButton_) {
    // Ends the drop-down at column 138 of 180, just where the hot box of the drawn lock begins.
    text.Right -= 5;
    const TRect button{text.Left - 1, text.Top - 2, text.Right, text.Bottom - 1};
    if (PanelRectHolds(button, CursorInClient()) && !ComponentState().Contains(vcl::csDesigning))
      PaintButtonFace(c, button, pressed_);
    c->Pen()->SetColor(textColour);
    const Integer r = button.Right, b = button.Bottom;
    // Four lines of 7, 5, 3 and 1 pixels form the arrow pointing down. The text is then shortened
    // by 10, so that its ellipsis stops before the arrow.
    PanelLine(c, r - 10, b - 10, r - 3, b - 10);
    PanelLine(c, r - 9, b - 9, r - 4, b - 9);
    PanelLine(c, r - 8, b - 8, r - 5, b - 8);
    PanelLine(c, r - 7, b - 7, r - 6, b - 7);
    text.Right -= 10;
  }
  c->SetFont(Font());
  // The set replaces the font's own styles, so an italic panel font still gives an upright bold
  // caption.
  c->Font()->SetStyle(vcl::TFontStyles{vcl::fsBold});
  c->Font()->SetColor(textColour);
  c->Brush()->SetStyle(vcl::bsClear);
  // DT_NOPREFIX prints an ampersand in the caption as it stands instead of underlining the next
  // letter.
  c->DrawText(Caption(), text, vcl::DT_SINGLELINE | vcl::DT_END_ELLIPSIS | vcl::DT_NOPREFIX);
  c->Font()->SetStyle(vcl::TFontStyles{});
}

// --- input ---

void TLumToolPanel::MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, Integer x, Integer y) {
  vcl::TCustomPanel::MouseDown(button, shift, x, y);
  if (ComponentState().Contains(vcl::csDesigning)) return;
  SectionPress(x, y);
  // The press is only remembered here; the action waits for MouseUp. The flag is set before the
  // repaint so that the button under the mouse is painted pressed.
  pressed_ = true;
  if (CanFocus()) SetFocus();
  if (PanelRectHolds(ButtonArea(), {x, y})) RepaintButtonArea();
}

bool TLumToolPanel::InGrip(Integer x, Integer y) const {
  // Docking by drag needs a pinned panel, a strip with AutoDock and the panel's own permission.
  // With dots the grip is the first 8 columns, otherwise the bar up to 40 pixels before the right
  // edge, columns 0 to 139 of 180.
  return locked_ && strip_ && strip_->AutoDock() && allowDocking_ && y < 23 && !Floating() &&
         (dockDots_ ? x < 8 : x < Width() - 40);
}

void TLumToolPanel::MouseMove(vcl::TShiftState shift, Integer x, Integer y) {
  vcl::TCustomPanel::MouseMove(shift, x, y);
  if (ComponentState().Contains(vcl::csDesigning)) return;
  if (strip_) {
    const bool grip = InGrip(x, y);
    // The cursor is global to the screen, so it is put back only if it is still the sizing cross;
    // one set by other code stays.
    if (grip)
      vcl::Screen->SetCursor(vcl::crSizeAll);
    else if (vcl::Screen->Cursor() == vcl::crSizeAll)
      vcl::Screen->SetCursor(Cursor());
    // Once dockDragging_ is set, Dispatch keeps further moves to itself, so this does not start a
    // running drag again.
    if (pressed_ && grip) StartDock();
    if (PanelRectHolds(ButtonArea(), {x, y})) RepaintButtonArea();
  }
  SectionHover(x, y);
}

void TLumToolPanel::MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, Integer x, Integer y) {
  vcl::TCustomPanel::MouseUp(button, shift, x, y);
  if (ComponentState().Contains(vcl::csDesigning)) return;
  // A drag that did not complete leaves the docked state set; a panel a
  // floating window holds keeps it.
  if (docked_ && !Floating()) {
    CancelDock();
    SetDocked(false);
    if (vcl::Screen->Cursor() == vcl::crSizeAll) vcl::Screen->SetCursor(Cursor());
  }
  // No press means no click: CM_MOUSELEAVE clears the flag, so releasing the button after leaving
  // the panel triggers nothing. The tests below run in order and each one that matches returns, so
  // one release does one thing.
  if (!pressed_) return;
  const TPoint p{x, y};
  if (!strip_) {
    pressed_ = false;
    SectionClick();
    return;
  }
  // Each completed click records the present size as the open size, before the panel may be hidden
  // or unpinned, so it comes back as large as it was.
  SetOpenWidth(IsVerticalStrip(strip_->Position()) ? Width() : Height());
  pressed_ = false;
  RepaintButtonArea();
  const bool floating = Floating();
  if (showClose_ && !floating && PanelRectHolds(CloseRect(), p)) {
    // The event handlers may detach the panel, so the strip is kept in a local pointer for the
    // calls around them and strip_ is tested again afterwards.
    TLumToolPanelTab* strip = strip_;
    const Integer index = strip->PanelIndex(this);
    bool allow = true;
    if (strip->OnAllowTabHide) strip->OnAllowTabHide(strip, index, this, allow);
    // A refused hide leaves the panel as it was, and OnTabHide does not fire.
    if (!allow) return;
    // OnTabHide fires while the panel is still visible; the host form and the panel are hidden
    // after it.
    strip->FireTab(strip->OnTabHide, index);
    if (strip_ && strip_->HostForm() && Parent() == strip_->HostForm()) strip_->HostForm()->Hide();
    SetHidden(true);
    if (strip_) strip_->UpdateTabs(-1);
    SetVisible(false);
    return;
  }
  if (showLock_ && !floating && PanelRectHolds(LockRect(), p)) {
    SetLocked(!locked_);
    // locked_ already holds the new state here, so the handlers meet a panel that is pinned or
    // unpinned in full.
    if (locked_) {
      if (OnLock) OnLock(this);
    } else if (OnUnlock) {
      OnUnlock(this);
    }
    return;
  }
  if (captionButton_ && showCaption_ && !floating && PanelRectHolds(CaptionButtonArea(), p)) {
    TRect button = CaptionButtonArea();
    // Cuts the area from 23 to 21 rows; the menu then opens at row 19, overlapping the bar
    // slightly. The event gets the rectangle in client coordinates and fires only when no menu is
    // attached.
    button.Bottom -= 2;
    if (PopupMenu()) {
      const TPoint at = ClientToScreen({button.Left, button.Bottom - 2});
      PopupMenu()->Popup(at.X, at.Y);
    } else if (OnCaptionBtnClick) {
      OnCaptionBtnClick(this, button);
    }
    return;
  }
  SectionClick();
}

void TLumToolPanel::Resize() {
  vcl::TCustomPanel::Resize();
  if (strip_) strip_->ResetAutoClose();
}

void TLumToolPanel::DoEnter() {
  vcl::TCustomPanel::DoEnter();
  focused_ = true;
  Invalidate();
}

void TLumToolPanel::DoExit() {
  vcl::TCustomPanel::DoExit();
  focused_ = false;
  Invalidate();
}

void TLumToolPanel::HandleHitTest(vcl::TMessage& message) {
  vcl::TCustomPanel::Dispatch(message);
  // The layer leaves the answer open; the window is client area throughout.
  if (message.Result == vcl::HTNOWHERE) message.Result = vcl::HTCLIENT;
  if (ComponentState().Contains(vcl::csDesigning) || Floating() || !strip_) return;
  // Windows asks for a hit test whenever the mouse moves over the panel, so an unpinned panel does
  // not close while the mouse is moving on it.
  if (!locked_) strip_->ResetAutoClose();
  if (!canSize_) return;
  // The macros keep the sign, which matters on a monitor left of or above the main one, where
  // screen coordinates are negative.
  const TPoint p = ScreenToClient({vcl::GET_X_LPARAM(message.LParam), vcl::GET_Y_LPARAM(message.LParam)});
  // The sizing border is the edge facing away from the strip: on a left strip 180 wide, columns
  // 178 to 180. Beside a right or bottom strip it works only while the panel is pinned.
  switch (strip_->Position()) {
    case ppLeft:
      if (p.X >= Width() - 2 && p.X <= Width()) message.Result = toolpanels::kHitRight;
      break;
    case ppRight:
      if (locked_ && p.X >= 0 && p.X <= 2) message.Result = toolpanels::kHitLeft;
      break;
    case ppTop:
      if (p.Y >= Height() - 2 && p.Y <= Height() + 2) message.Result = toolpanels::kHitBottom;
      break;
    case ppBottom:
      if (locked_ && p.Y >= -2 && p.Y <= 2) message.Result = toolpanels::kHitTop;
      break;
  }
}

void TLumToolPanel::HandleHintShow(vcl::TMessage& message) {
  auto* info = reinterpret_cast<vcl::THintInfo*>(message.LParam);
  if (!info) return;
  const TPoint p = ScreenToClient(info->CursorPos);
  if (showClose_ && PanelRectHolds(CloseHintRect(), p)) {
    // The hint holds while the mouse stays inside CursorRect; beyond it a new one is requested, so
    // neighbouring buttons get their own texts.
    info->HintStr = CloseHint;
    info->CursorRect = CloseHintRect();
  } else if (showLock_ && PanelRectHolds(LockHintRect(), p)) {
    // The text names what a click would do, not the present state.
    info->HintStr = locked_ ? UnlockHint : LockHint;
    info->CursorRect = LockHintRect();
  } else {
    SectionHint(*info);
  }
  // Zero lets the hint be shown; another value would suppress it.
  message.Result = 0;
}

void TLumToolPanel::Dispatch(vcl::TMessage& message) {
  // The sizer sees messages first, except during a dock drag, and what it handles goes no further:
  // the release that ends a sizing does not reach MouseUp, so the new size is stored here.
  if (!dockDragging_ && sizer_.Handle(this, message)) {
    // The size the user gave is the one the panel opens and is pinned at.
    if (message.Msg == vcl::WM_LBUTTONUP && strip_)
      SetOpenWidth(IsVerticalStrip(strip_->Position()) ? Width() : Height());
    return;
  }
  switch (message.Msg) {
    // Reports the background as erased; Paint covers the client area itself, and erasing first
    // would flicker.
    case vcl::WM_ERASEBKGND: message.Result = 1; return;
    case vcl::WM_NCHITTEST: HandleHitTest(message); return;
    case vcl::CM_HINTSHOW: HandleHintShow(message); return;
    case vcl::WM_ENTERSIZEMOVE:
      // The strip must not close the panel while its border is being dragged; the matching exit
      // message turns auto-close on again.
      if (strip_) strip_->SetAutoCloseEnabled(false);
      break;
    case vcl::WM_EXITSIZEMOVE:
      if (strip_) strip_->SetAutoCloseEnabled(true);
      break;
    case vcl::WM_MOUSEMOVE:
      // While dragged by its grip the panel follows nothing: the strip
      // under the mouse is asked whether it takes it.
      if (dockDragging_) {
        DockMove(ClientToScreen({vcl::GET_X_LPARAM(message.LParam), vcl::GET_Y_LPARAM(message.LParam)}));
        return;
      }
      break;
    case vcl::WM_LBUTTONUP:
      // The message still goes on to the base class, whose MouseUp call then clears a docked state
      // that the release left behind.
      if (dockDragging_)
        DockRelease(ClientToScreen({vcl::GET_X_LPARAM(message.LParam), vcl::GET_Y_LPARAM(message.LParam)}));
      break;
    case vcl::CM_MOUSELEAVE:
      vcl::TCustomPanel::Dispatch(message);
      // A press ends when the mouse leaves, so a button is not left painted as pressed.
      pressed_ = false;
      RepaintButtonArea();
      SectionLeave();
      return;
    default: break;
  }
  vcl::TCustomPanel::Dispatch(message);
}

void TLumToolPanel::Notification(vcl::TComponent* component, vcl::TOperation operation) {
  vcl::TCustomPanel::Notification(component, operation);
  // The image list belongs to someone else; dropping the pointer when it is destroyed keeps later
  // painting from using a dead object.
  if (operation == vcl::opRemove && component == sectionImages_) sectionImages_ = nullptr;
}

}  // namespace controls
