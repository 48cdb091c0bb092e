/*
 * Draws and runs two owner-drawn controls: a push button with themed colours, groups, glyphs and a
 * drop-down strip, and a check box. In both, mouse, keyboard and message handlers change a few
 * state fields and call Invalidate, and Paint later turns those fields into pixels. The button's
 * down_ holds the latched value while state_ holds the look, and Paint brings the two into line
 * before drawing. Buttons with the same parent and group number keep one another up through a
 * broadcast message. An action feeds the button through a link object that remembers the values it
 * last passed on.
 */
#include "grid/GridButton.h"

#include <algorithm>

#include "grid/GridObjects.h"
#include "rtl/Convert.h"
#include "vcl/Forms.h"
#include "vcl/Graphics.h"
#include "vcl/Grids.h"
#include "vcl/Menus.h"
#include "vcl/Messages.h"
#include "vcl/Pictures.h"
#include "vcl/UxTheme.h"
#include "vcl/WinApi.h"

namespace grid {

namespace {

// System colours such as clBtnFace are indexes, not channel values, so they must be resolved
// before red, green and blue are taken from them.
TColor ButtonRGB(TColor c) { return vcl::ColorToRGB(c); }

// The grey copy of a glyph a disabled button shows: each pixel's mean
// halved and raised by 96, so every grey lies in 96 .. 223.
void MakeDisabledGlyph(const vcl::TBitmap& glyph, vcl::TBitmap& out) {
  // The copy sets the size and format of out first; the loop then overwrites its pixels in place.
  out.Assign(&glyph);
  for (Integer y = 0; y < out.Height(); ++y)
    for (Integer x = 0; x < out.Width(); ++x) {
      const TColor c = out.Canvas()->Pixels(x, y);
      const Integer g = ((vcl::GetRValue(c) + vcl::GetGValue(c) + vcl::GetBValue(c)) / 3) / 2 + 96;
      out.Canvas()->SetPixels(x, y, vcl::RGB(static_cast<Byte>(g), static_cast<Byte>(g), static_cast<Byte>(g)));
    }
}

// A glyph's transparent colour: its bottom-left pixel.
TColor GlyphTransparent(vcl::TBitmap& glyph) { return glyph.Canvas()->Pixels(0, glyph.Height() - 1); }

// Draws with the bottom-left pixel's colour left out. Transparency is set on a local copy, so the
// stored bitmap keeps its own settings. A null or empty glyph draws nothing, which lets Paint pass
// on whatever ChosenGlyph returns.
void DrawGlyph(vcl::TCanvas* canvas, vcl::TBitmap* glyph, Integer x, Integer y) {
  if (glyph == nullptr || glyph->Empty()) return;
  vcl::TBitmap copy;
  copy.Assign(glyph);
  copy.SetTransparentColor(GlyphTransparent(*glyph));
  copy.SetTransparent(true);
  canvas->Draw(x, y, &copy);
}

// One colour scheme, copied field by field into the button by ThemeAdapt. clNone in a second
// colour means a plain fill with the first colour instead of a gradient.
struct ThemeSet {
  TColor color, colorTo, hot, hotTo, down, downTo, checked, checkedTo, border;
};
// The classic, blue, olive and silver sets.
constexpr ThemeSet kThemeSets[4] = {
    {vcl::clBtnFace, clNone, 0xEED2C1, clNone, 0xE2B598, clNone, 0xE8E6E1, clNone, 0xC56A31},
    {0xFDEADA, 0xE4AE88, 0xCCF4FF, 0x91D0FF, 0x4E91FE, 0x8ED3FF, 0x8ED3FF, 0x55ADFF, 0x000000},
    {0xCFF0EA, 0x8CC0B1, 0xCCF4FF, 0x91D0FF, 0x4E91FE, 0x8ED3FF, 0x8ED3FF, 0x55ADFF, 0x000000},
    {0xECE2E1, 0xB39698, 0xCCF4FF, 0x91D0FF, 0x4E91FE, 0x8ED3FF, 0x8ED3FF, 0x55ADFF, 0x000000},
};

}  // namespace

// Fills r from top to bottom with 16 bands, then frames it unless outline is clNone. The start
// colour is reached exactly but the end colour is not: a channel going from 0 to 160 ends at 150
// in the last band.
void DrawButtonGradient(vcl::TCanvas* canvas, TColor from, TColor to, TColor outline, const vcl::TRect& r) {
  constexpr Integer n = 16;
  const TColor a = ButtonRGB(from), b = ButtonRGB(to);
  const Integer height = r.Height();
  for (Integer i = 0; i < n; ++i) {
    // e - s may be negative for a darkening channel, so the step is worked out in signed and
    // floating arithmetic and narrowed to a byte at the end.
    auto channel = [&](Integer s, Integer e) { return static_cast<Byte>(s + rtl::Round(i * (e - s) / double(n))); };
    const TColor c = vcl::RGB(channel(vcl::GetRValue(a), vcl::GetRValue(b)), channel(vcl::GetGValue(a), vcl::GetGValue(b)),
                              channel(vcl::GetBValue(a), vcl::GetBValue(b)));
    // Multiplying before dividing spreads the rounding over the bands, and the extra row makes
    // neighbours overlap so that no gap shows. With a height of 22 the first band covers rows 0 to
    // 1 and the second 1 to 2. In a rectangle lower than 16 the extra row also keeps a band from
    // being empty; min stops the last one at r.Bottom.
    const Integer top = r.Top + i * height / n;
    const Integer bottom = std::min(r.Bottom, r.Top + (i + 1) * height / n + 1);
    canvas->Brush()->SetColor(c);
    canvas->Brush()->SetStyle(vcl::bsSolid);
    canvas->FillRect({r.Left, top, r.Right, bottom});
  }
  if (outline != clNone) {
    canvas->Brush()->SetColor(outline);
    canvas->FrameRect(r);
  }
}

// ===== TLumGridButton =====

TLumGridButton::TLumGridButton(vcl::TComponent* owner)
    : vcl::TGraphicControl(owner),
      glyph_(std::make_unique<vcl::TBitmap>()),
      glyphHot_(std::make_unique<vcl::TBitmap>()),
      glyphDown_(std::make_unique<vcl::TBitmap>()),
      glyphDisabled_(std::make_unique<vcl::TBitmap>()),
      shadow_(std::make_unique<vcl::TBitmap>()) {
  SetBounds(Left(), Top(), 23, 22);
  // Capture keeps mouse moves and the release coming while the pointer is outside, which MouseMove
  // and MouseUp depend on. csClickEvents is left out because MouseUp calls Click itself; with it a
  // press would click twice.
  controlStyle_ = {vcl::csCaptureMouse, vcl::csDoubleClicks};
  SetColor(vcl::clBtnFace);
  SetParentFont(true);
}

TLumGridButton::~TLumGridButton() = default;

void TLumGridButton::SetShowCaption(bool v) {
  if (showCaption_ == v) return;
  showCaption_ = v;
  Invalidate();
}

// Derives a grey disabled glyph when there is none yet; one that was set or derived earlier stays.
// The shadow follows the glyph, but during loading it is left to Loaded, when all properties are
// in.
void TLumGridButton::SetGlyph(const vcl::TBitmap* v) {
  glyph_->Assign(v);
  if (glyphDisabled_->Empty() && !glyph_->Empty()) MakeDisabledGlyph(*glyph_, *glyphDisabled_);
  if (shaded_ && !ComponentState().Contains(vcl::csLoading)) BuildShadow();
  Invalidate();
}

// These three store the picture without a repaint. ChosenGlyph falls back to the main glyph for
// whichever of them is empty.
void TLumGridButton::SetGlyphHot(const vcl::TBitmap* v) { glyphHot_->Assign(v); }
void TLumGridButton::SetGlyphDown(const vcl::TBitmap* v) { glyphDown_->Assign(v); }
void TLumGridButton::SetGlyphDisabled(const vcl::TBitmap* v) { glyphDisabled_->Assign(v); }

void TLumGridButton::SetLayout(TButtonLayout v) {
  if (layout_ == v) return;
  layout_ = v;
  Invalidate();
}

// With the parent's mode in force, the nearest grid up the parent chain decides, not the immediate
// parent, so a button inside a panel on a grid still follows the grid. Without a grid above it the
// button reads left to right.
vcl::TBiDiMode TLumGridButton::BiDiMode() const {
  if (!parentBiDiMode_) return biDiMode_;
  for (vcl::TWinControl* p = Parent(); p != nullptr; p = p->Parent())
    if (auto* grid = dynamic_cast<vcl::TCustomGrid*>(p)) return grid->BiDiMode();
  return vcl::bdLeftToRight;
}

void TLumGridButton::SetBiDiMode(vcl::TBiDiMode v) {
  // Cleared before the comparison, so assigning the value already held still detaches the button
  // from the grid's mode.
  parentBiDiMode_ = false;
  if (biDiMode_ == v) return;
  biDiMode_ = v;
  Invalidate();
}

void TLumGridButton::SetParentBiDiMode(bool v) {
  if (parentBiDiMode_ == v) return;
  parentBiDiMode_ = v;
  Invalidate();
}

// -1 asks LayoutContent to work the margin out from the free room; anything lower is refused and
// the old value stays.
void TLumGridButton::SetMargin(Integer v) {
  if (v < -1 || margin_ == v) return;
  margin_ = v;
  Invalidate();
}

void TLumGridButton::SetSpacing(Integer v) {
  if (spacing_ == v) return;
  spacing_ = v;
  Invalidate();
}

void TLumGridButton::SetFlat(bool v) {
  if (flat_ == v) return;
  flat_ = v;
  Invalidate();
}

void TLumGridButton::SetStyle(TLumGridButtonStyle v) {
  style_ = v;
  Invalidate();
}

// Latches or releases the button. A plain button outside a group cannot be latched, so true
// becomes false for it. An ungrouped check button takes the value directly, and Paint derives its
// look. The rest is for grouped buttons.
void TLumGridButton::SetDown(bool v) {
  if (groupIndex_ == 0 && style_ != tasCheck) v = false;
  if (style_ == tasCheck && groupIndex_ == 0) {
    down_ = v;
    Invalidate();
    return;
  }
  if (v == down_) return;
  // A latched button in a group that must keep one down refuses to be released from here. It comes
  // up when another member goes down, because ButtonPressed writes the fields directly and so
  // passes by this test.
  if (down_ && state_ == bsExclusive && !allowAllUp_) return;
  down_ = v;
  if (v) {
    if (state_ == bsUp) Invalidate();
    state_ = bsExclusive;
  } else {
    state_ = bsUp;
    Invalidate();
  }
  // Must come after down_ is set: the other buttons read Down() from the sender while the
  // broadcast runs.
  if (v) UpdateExclusive();
}

void TLumGridButton::SetGroupIndex(Integer v) {
  if (groupIndex_ == v) return;
  groupIndex_ = v;
  // Joining a group while down releases a member that is already down, as the broadcast is handled
  // just like a press.
  UpdateExclusive();
}

void TLumGridButton::SetAllowAllUp(bool v) {
  if (allowAllUp_ == v) return;
  allowAllUp_ = v;
  // The broadcast carries the setting to the rest of the group. ButtonPressed stores it in the
  // field without calling this setter, so the message is not sent round again.
  UpdateExclusive();
}

// Tells the parent's controls that this button's latch or group settings changed. WParam carries
// the group and LParam the sender. Group 0 means no group, and without a parent there is nobody to
// tell.
void TLumGridButton::UpdateExclusive() {
  if (groupIndex_ == 0 || Parent() == nullptr) return;
  vcl::TMessage msg{vcl::CM_BUTTONPRESSED, static_cast<vcl::WPARAM>(groupIndex_),
                    reinterpret_cast<vcl::LPARAM>(this)};
  Parent()->Broadcast(msg);
}

void TLumGridButton::ButtonPressed(Integer group, TLumGridButton* sender) {
  // The sender receives its own broadcast too and must skip it, or it would release itself. For
  // example, when B in group 3 goes down while A in group 3 is down, A comes up, B ignores the
  // message and buttons of group 4 are untouched.
  if (group != groupIndex_ || sender == this) return;
  if (sender->Down() && down_) {
    down_ = false;
    state_ = bsUp;
    Invalidate();
  }
  allowAllUp_ = sender->AllowAllUp();
}

void TLumGridButton::SetShaded(bool v) {
  shaded_ = v;
  if (v && !ComponentState().Contains(vcl::csLoading)) BuildShadow();
  Invalidate();
}

// Rebuilds the silhouette from the current glyph. Background pixels keep the transparent colour,
// among them the bottom-left one, so DrawGlyph finds the same transparent colour in the shadow as
// in the glyph.
void TLumGridButton::BuildShadow() {
  shadow_->Assign(glyph_.get());
  if (glyph_->Empty()) return;
  // Every pixel but the transparent colour becomes the grey silhouette.
  const TColor transparent = GlyphTransparent(*glyph_);
  for (Integer y = 0; y < shadow_->Height(); ++y)
    for (Integer x = 0; x < shadow_->Width(); ++x)
      if (glyph_->Canvas()->Pixels(x, y) != transparent) shadow_->Canvas()->SetPixels(x, y, 0x808080);
}

// The menu is not owned. FreeNotification makes the menu report its destruction even if it has
// another owner, and Notification then clears the pointer that MouseDown would otherwise follow.
// Null unlinks the menu.
void TLumGridButton::SetDropDownMenu(vcl::TPopupMenu* menu) {
  dropDownMenu_ = menu;
  if (menu) menu->FreeNotification(this);
}

void TLumGridButton::Notification(vcl::TComponent* component, vcl::TOperation operation) {
  vcl::TGraphicControl::Notification(component, operation);
  if (operation == vcl::opRemove && component == dropDownMenu_) dropDownMenu_ = nullptr;
  if (operation == vcl::opRemove && component == linkedAction_) linkedAction_ = nullptr;
}

// Passes an action's properties on to the button. An action other than the last one seen counts as
// newly linked and hands over its full state; a repeated call updates just the properties that
// still follow it. The comparison must precede the assignment to linkedAction_.
void TLumGridButton::ActionChange(vcl::TBasicAction* sender) {
  const auto* action = dynamic_cast<const vcl::TCustomAction*>(sender);
  if (action == nullptr) return;
  const bool linking = sender != linkedAction_;
  linkedAction_ = sender;
  actionLink_.AssignClient(this);
  actionLink_.Change(*action, linking);
}

// ===== the action link =====

bool TLumGridButtonActionLink::Linked() const { return client_ != nullptr && client_->Action() != nullptr; }

// A property counts as linked while the button still holds the value last taken from the action.
// If the action gave "Save" and the program then set "Keep", a later change of the action's
// caption leaves "Keep" alone.
bool TLumGridButtonActionLink::IsCaptionLinked() const { return Linked() && client_->Caption() == caption_; }

bool TLumGridButtonActionLink::IsCheckedLinked() const {
  // The group and AllowAllUp are required because SetDown could otherwise ignore or refuse the
  // action's value: ungrouped buttons do not latch, and a group without AllowAllUp may not release
  // its last one.
  return Linked() && client_->GroupIndex() != 0 && client_->AllowAllUp() && client_->Down() == checked_;
}

bool TLumGridButtonActionLink::IsGroupIndexLinked() const { return Linked() && client_->GroupIndex() == groupIndex_; }

void TLumGridButtonActionLink::SetCaption(const AnsiString& value) {
  // Tested before caption_ is replaced, since the test compares the button with the old value. The
  // new value is remembered even when the button does not take it. SetChecked and SetGroupIndex
  // work the same way.
  if (IsCaptionLinked()) client_->SetCaption(value);
  caption_ = value;
}

void TLumGridButtonActionLink::SetChecked(bool value) {
  if (IsCheckedLinked()) client_->SetDown(value);
  checked_ = value;
}

void TLumGridButtonActionLink::SetGroupIndex(Integer value) {
  if (IsGroupIndexLinked()) client_->SetGroupIndex(value);
  groupIndex_ = value;
}

void TLumGridButtonActionLink::Change(const vcl::TCustomAction& action, bool linking) {
  if (client_ == nullptr) return;
  if (linking) {
    // A new action gives the button all of its state.
    client_->SetCaption(action.Caption());
    // The group goes before the down state: SetDown(true) on a plain button still in group 0 would
    // be turned into false.
    client_->SetGroupIndex(action.GroupIndex());
    client_->SetDown(action.Checked());
    caption_ = action.Caption();
    groupIndex_ = action.GroupIndex();
    checked_ = action.Checked();
  } else {
    SetCaption(action.Caption());
    // Again before SetChecked, whose link test asks whether the button is in a group.
    SetGroupIndex(action.GroupIndex());
    SetChecked(action.Checked());
  }
  // These three are copied on each change, without a link test, so values the program set on the
  // button itself are overwritten.
  client_->SetEnabled(action.Enabled());
  client_->SetHint(action.Hint());
  client_->SetVisible(action.Visible());
}

void TLumGridButton::SetAutoThemeAdapt(bool v) {
  autoThemeAdapt_ = v;
  if (v) ThemeAdapt();
}

// Replaces the button's colours, border colours, flat and rounded settings with a set matching the
// Windows theme. Without an active theme, or with a colour scheme name not listed here, the
// classic set is used. Switching autoThemeAdapt_ off later does not bring the previous colours
// back.
void TLumGridButton::ThemeAdapt() {
  Integer scheme = 0;
  char16_t file[256], colour[256], size[256];
  // The lengths passed are one less than the buffers.
  if (vcl::IsThemeActive() && vcl::GetCurrentThemeName(file, 255, colour, 255, size, 255) == vcl::S_OK) {
    const WideString name(colour);
    if (name == u"NormalColor") scheme = 1;
    else if (name == u"HomeStead") scheme = 2;
    else if (name == u"Metallic") scheme = 3;
  }
  const ThemeSet& s = kThemeSets[scheme];
  SetFlat(true);
  Rounded = false;
  BorderColor = clNone;
  SetColor(s.color);
  ColorTo = s.colorTo;
  ColorHot = s.hot;
  ColorHotTo = s.hotTo;
  ColorDown = s.down;
  ColorDownTo = s.downTo;
  ColorChecked = s.checked;
  ColorCheckedTo = s.checkedTo;
  BorderDownColor = s.border;
  BorderHotColor = s.border;
  Invalidate();
}

// Does the work that depends on all loaded properties. The theme is applied again here because
// colours read after AutoThemeAdapt would have replaced the theme's.
void TLumGridButton::Loaded() {
  vcl::TGraphicControl::Loaded();
  if (shaded_) BuildShadow();
  if (autoThemeAdapt_) ThemeAdapt();
}

// Cases that return have dealt with the message completely; those that break also let the base
// class handle it.
void TLumGridButton::Dispatch(vcl::TMessage& message) {
  switch (message.Msg) {
    case vcl::CM_MOUSEENTER:
      vcl::TGraphicControl::Dispatch(message);
      MouseEntered();
      return;
    case vcl::CM_MOUSELEAVE:
      vcl::TGraphicControl::Dispatch(message);
      MouseLeft();
      return;
    case vcl::CM_ENABLEDCHANGED:
      // MouseLeft does nothing on a disabled button, so the hot look has to be dropped here or it
      // would still be there when the button is enabled again.
      if (!Enabled()) hot_ = false;
      Invalidate();
      break;
    case vcl::CM_BUTTONPRESSED:
      ButtonPressed(static_cast<Integer>(message.WParam), reinterpret_cast<TLumGridButton*>(message.LParam));
      return;
    case vcl::CM_DIALOGCHAR:
      if (vcl::IsAccel(static_cast<Word>(message.WParam), Caption()) && Enabled() && Visible() && Parent() &&
          Parent()->Showing()) {
        Click();
        // A result other than zero reports the accelerator key as used, so it is not offered to
        // further controls.
        message.Result = 1;
        return;
      }
      break;
    case vcl::CM_FONTCHANGED:
    case vcl::CM_TEXTCHANGED:
    case vcl::CM_SYSCOLORCHANGE:
      Invalidate();
      break;
    case vcl::WM_THEMECHANGED:
    case vcl::CM_BASE + 53:
      if (autoThemeAdapt_) ThemeAdapt();
      break;
    case vcl::WM_LBUTTONDBLCLK:
      // On a latched button with a handler the second press of a double click goes to OnDblClick
      // alone. Otherwise the base class treats it in its usual way.
      if (down_ && OnDblClick) {
        OnDblClick(this);
        return;
      }
      break;
    default:
      break;
  }
  vcl::TGraphicControl::Dispatch(message);
}

void TLumGridButton::MouseEntered() {
  // During a drag the hot state is frozen; MouseUp sets it afresh from where the button was
  // released.
  if (!Enabled() || hot_ || dragging_) return;
  hot_ = true;
  Invalidate();
}

void TLumGridButton::MouseLeft() {
  if (!Enabled() || !hot_ || dragging_) return;
  hot_ = false;
  Invalidate();
}

// Starts a press, or opens the menu when the hit is in the 12-pixel arrow strip at the right. On a
// button 23 wide that strip is x = 12 to 22.
void TLumGridButton::MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, Integer x, Integer y) {
  vcl::TGraphicControl::MouseDown(button, shift, x, y);
  if (button != vcl::mbLeft || !Enabled()) return;
  if (DropDownButton && x > ClientWidth() - 12) {
    state_ = bsUp;
    Invalidate();
    if (OnDropDown) OnDropDown(this);
    if (dropDownMenu_) {
      // The point is the button's bottom-left corner in screen coordinates, so the menu opens just
      // below it.
      const vcl::TPoint p = ClientToScreen({0, Height()});
      dropDownMenu_->Popup(p.X, p.Y);
    }
    // Returns with dragging_ still false, so the release that follows does not count as a click in
    // MouseUp.
    return;
  }
  // A latched group button keeps its exclusive look when pressed; other buttons take the pressed
  // look at once.
  if (!down_ || style_ == tasCheck) {
    state_ = bsDown;
    Invalidate();
  }
  dragging_ = true;
}

void TLumGridButton::MouseMove(vcl::TShiftState shift, Integer x, Integer y) {
  vcl::TGraphicControl::MouseMove(shift, x, y);
  if (!dragging_) {
    // Catches the case where the pointer is already over the button without having set hot_, for
    // instance after the button was enabled under it.
    if (!hot_) MouseEntered();
    return;
  }
  // While the mouse is held, the look follows the pointer: pressed inside, raised outside. A
  // latched button goes back to its exclusive look instead of the raised one, and a checked one
  // keeps the pressed look. down_ itself changes at the release.
  const bool inside = x >= 0 && x < ClientWidth() && y >= 0 && y <= ClientHeight();
  TGridButtonState s = inside ? bsDown : bsUp;
  if (s == bsUp && down_) s = bsExclusive;
  if (style_ == tasCheck && down_) s = bsDown;
  if (s != state_) {
    state_ = s;
    Invalidate();
  }
}

// Ends a press that MouseDown began. An ungrouped button comes up, toggling first if it is a check
// button; a grouped one toggles through SetDown when released inside, and returns to its latched
// look when a latched one is released outside.
void TLumGridButton::MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, Integer x, Integer y) {
  vcl::TGraphicControl::MouseUp(button, shift, x, y);
  if (!dragging_ || button != vcl::mbLeft) return;
  dragging_ = false;
  const bool inside = x >= 0 && x < ClientWidth() && y >= 0 && y <= ClientHeight();
  if (groupIndex_ == 0) {
    state_ = bsUp;
    if (inside && style_ == tasCheck) down_ = !down_;
    Invalidate();
  } else if (inside) {
    SetDown(!down_);
    // SetDown may refuse the change and return without a repaint, so the repaint is asked for here
    // as well.
    Invalidate();
  } else if (down_) {
    state_ = bsExclusive;
    Invalidate();
  }
  // Called after the latch has changed, so a click handler reads the new Down value.
  if (inside) Click();
  // Enter and leave were ignored during the drag, so the hot state is taken from the release
  // point. Enabled is read after Click because the handler may have disabled the button.
  hot_ = inside && Enabled();
  Invalidate();
}

void TLumGridButton::Click() { vcl::TGraphicControl::Click(); }

// Picks the picture for the current state: disabled first, then down, then hot, then the normal
// one. The hot picture is not used in the designer. The result is not null but may be empty if no
// main glyph is set.
vcl::TBitmap* TLumGridButton::ChosenGlyph() {
  const bool design = ComponentState().Contains(vcl::csDesigning);
  const bool down = state_ == bsDown || state_ == bsExclusive || (down_ && groupIndex_ != 0);
  vcl::TBitmap* chosen = nullptr;
  if (!Enabled())
    chosen = glyphDisabled_.get();
  else if (hot_ && !design)
    chosen = down ? glyphDown_.get() : glyphHot_.get();
  else
    chosen = down ? glyphDown_.get() : glyph_.get();
  if (chosen == nullptr || chosen->Empty()) chosen = glyph_.get();
  return chosen;
}

// Works out where glyph and caption go inside client. Sizes come from the main glyph, whichever
// picture is drawn later, so replacement pictures of another size are placed as if they had its
// size. The caption is measured even when showCaption_ is off and then still takes up room.
TLumGridButton::TContentLayout TLumGridButton::LayoutContent(const vcl::TRect& client, vcl::TPoint offset) {
  vcl::TCanvas* canvas = Canvas();
  const vcl::TPoint glyphSize = glyph_->Empty() ? vcl::TPoint{0, 0} : vcl::TPoint{glyph_->Width(), glyph_->Height()};
  vcl::TPoint textSize{0, 0};
  if (!Caption().empty()) {
    vcl::TRect r{0, 0, client.Width(), 0};
    canvas->Font()->Assign(Font());
    canvas->DrawText(Caption(), r, vcl::DT_CALCRECT | vcl::DT_SINGLELINE);
    textSize = {r.Width(), r.Height()};
  }
  TButtonLayout layout = layout_;
  // For right-to-left reading the glyph changes sides; top and bottom layouts are unaffected.
  if (UseRightToLeftReading()) {
    if (layout == blGlyphLeft)
      layout = blGlyphRight;
    else if (layout == blGlyphRight)
      layout = blGlyphLeft;
  }
  const vcl::TPoint clientSize{client.Width(), client.Height()};
  vcl::TPoint glyphPos, textPos;
  const bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
  if (horizontal) {
    glyphPos.Y = (clientSize.Y - glyphSize.Y + 1) / 2;
    textPos.Y = (clientSize.Y - textSize.Y + 1) / 2;
  } else {
    glyphPos.X = (clientSize.X - glyphSize.X + 1) / 2;
    textPos.X = (clientSize.X - textSize.X + 1) / 2;
  }
  Integer margin = margin_, spacing = spacing_;
  // With just one of the two present there is nothing to separate. Zeroing the spacing also
  // overrides -1, so a lone glyph or caption is centred when the margin is automatic.
  if (textSize.X == 0 || glyphSize.X == 0) spacing = 0;
  const Integer room = horizontal ? clientSize.X : clientSize.Y;
  const Integer g = horizontal ? glyphSize.X : glyphSize.Y;
  const Integer t = horizontal ? textSize.X : textSize.Y;
  // Shares out the free room along the layout's axis. Take room 60, glyph 16 and text 20. With
  // both values at -1 each gap is (60 - 16 - 20) / 3 = 8. With spacing 4 the margin is (60 - 16 -
  // 4 - 20 + 1) / 2 = 10, which centres the pair. With margin 5 and spacing -1 the text sits in
  // the middle of what is left, at a spacing of 9.
  if (margin == -1) {
    if (spacing == -1) {
      margin = spacing = (room - g - t) / 3;
    } else {
      margin = (room - g - spacing - t + 1) / 2;
    }
  } else if (spacing == -1) {
    spacing = ((room - margin - g) - t) / 2;
  }
  switch (layout) {
    case blGlyphLeft:
      glyphPos.X = margin;
      textPos.X = glyphPos.X + glyphSize.X + spacing;
      break;
    case blGlyphRight:
      glyphPos.X = clientSize.X - margin - glyphSize.X;
      textPos.X = glyphPos.X - spacing - textSize.X;
      break;
    case blGlyphTop:
      glyphPos.Y = margin;
      textPos.Y = glyphPos.Y + glyphSize.Y + spacing;
      break;
    case blGlyphBottom:
      glyphPos.Y = clientSize.Y - margin - glyphSize.Y;
      textPos.Y = glyphPos.Y - spacing - textSize.Y;
      break;
  }
  TContentLayout out;
  out.GlyphPos = {glyphPos.X + client.Left + offset.X, glyphPos.Y + client.Top + offset.Y};
  out.TextBounds = {textPos.X + client.Left + offset.X, textPos.Y + client.Top + offset.Y,
                    textPos.X + client.Left + offset.X + textSize.X, textPos.Y + client.Top + offset.Y + textSize.Y};
  return out;
}

// Settles state_ first, then draws background and border, the arrow, the glyph with its shadow and
// the caption, in that order. The rectangle r shrinks on the way, and what remains is the room
// LayoutContent gets.
void TLumGridButton::Paint() {
  const bool design = ComponentState().Contains(vcl::csDesigning);
  if (!Enabled()) {
    // Disabling during a press also ends the drag, so the later release does not click. On
    // enabling, the look is rebuilt from down_, which was kept meanwhile.
    state_ = bsDisabled;
    dragging_ = false;
  } else if (state_ == bsDisabled) {
    state_ = (down_ && groupIndex_ != 0) ? bsExclusive : bsUp;
  }
  if (style_ == tasCheck && down_) state_ = bsDown;
  vcl::TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  vcl::TRect r = ClientRect();
  // A checked button is in bsDown too; dragging_ tells a button held by the mouse from one that
  // merely stays down.
  const bool pressed = state_ == bsDown && dragging_;
  auto outlined = [&](TColor from, TColor to, TColor outline, const vcl::TRect& rect) {
    if (to == clNone) {
      canvas->Brush()->SetColor(from);
      canvas->Brush()->SetStyle(vcl::bsSolid);
      canvas->Pen()->SetColor(outline == clNone ? from : outline);
      canvas->Rectangle(rect);
    } else {
      DrawButtonGradient(canvas, from, to, outline, rect);
    }
  };
  if (flat_) {
    // Leaves a pixel free at each side. The rounded border is drawn on the rectangle grown back by
    // that pixel.
    if (BorderDownColor == clNone || Rounded) vcl::InflateRect(r, -1, -1);
    if (!hot_ || !Enabled() || design) {
      if (style_ == tasCheck && down_) {
        DrawButtonGradient(canvas, ColorChecked, ColorCheckedTo == clNone ? ColorChecked : ColorCheckedTo,
                           BorderDownColor, r);
      } else {
        if (ColorTo == clNone) {
          canvas->Brush()->SetColor(Color());
          canvas->Brush()->SetStyle(vcl::bsSolid);
          canvas->FillRect(r);
        } else {
          // A rounded button gets no straight frame from the gradient, as its border follows
          // separately.
          DrawButtonGradient(canvas, Color(), ColorTo, Rounded ? clNone : (down_ ? BorderDownColor : BorderColor), r);
        }
        if (BorderColor != clNone) {
          canvas->Brush()->SetStyle(vcl::bsClear);
          canvas->Pen()->SetColor(BorderColor);
          if (Rounded) {
            vcl::TRect g = r;
            vcl::InflateRect(g, 1, 1);
            canvas->RoundRect(g.Left, g.Top, g.Right, g.Bottom, 8, 8);
          } else {
            canvas->Rectangle(r);
          }
        }
      }
    } else {
      TColor from = ColorHot, to = ColorHotTo, outline = BorderHotColor;
      if (pressed) from = ColorDown, to = ColorDownTo, outline = BorderDownColor;
      else if (style_ == tasCheck && down_) from = ColorChecked, to = ColorCheckedTo, outline = BorderDownColor;
      // For a rounded button the outline is held back here and drawn as a round rectangle just
      // below.
      outlined(from, to, Rounded ? clNone : outline, r);
      if (Rounded) {
        vcl::TRect g = r;
        vcl::InflateRect(g, 1, 1);
        canvas->Brush()->SetStyle(vcl::bsClear);
        canvas->Pen()->SetColor(pressed ? BorderDownColor : BorderHotColor);
        canvas->RoundRect(g.Left, g.Top, g.Right, g.Bottom, 8, 8);
      }
      if (DropDownButton) {
        canvas->Pen()->SetColor(outline == clNone ? from : outline);
        canvas->MoveTo(r.Right - 12, r.Top);
        canvas->LineTo(r.Right - 12, r.Bottom);
      }
    }
    vcl::InflateRect(r, -1, -1);
  } else {
    const bool downLook = state_ == bsDown || state_ == bsExclusive;
    bool themed = false;
    // Themed drawing is tried first. If the theme cannot be opened or drawing fails, themed stays
    // false and the classic frame is drawn instead, so the button is not left blank.
    if (AutoXPStyle && IsThemedXP()) {
      if (vcl::HTHEME theme = vcl::OpenThemeData(0, u"button")) {
        const Integer s = downLook ? vcl::PBS_PRESSED : (hot_ ? vcl::PBS_HOT : vcl::PBS_NORMAL);
        themed = vcl::DrawThemeBackground(theme, canvas, vcl::BP_PUSHBUTTON, s, &r, nullptr) == vcl::S_OK;
        vcl::CloseThemeData(theme);
      }
    }
    if (!themed) {
      vcl::TRect frame = r;
      canvas->DrawFrameControl(frame, vcl::DFC_BUTTON, vcl::DFCS_BUTTONPUSH | (downLook ? vcl::DFCS_PUSHED : 0));
    }
    vcl::InflateRect(r, -2, -2);
  }
  vcl::TPoint offset{0, 0};
  if (state_ == bsDown || state_ == bsExclusive) {
    // A latched button gets the checked colours over its background. A flat hot one is left out so
    // that its hover colours stay visible.
    if (state_ == bsExclusive && (!flat_ || !hot_)) {
      vcl::TRect g = r;
      vcl::InflateRect(g, 1, 1);
      DrawButtonGradient(canvas, ColorChecked, ColorCheckedTo == clNone ? ColorChecked : ColorCheckedTo,
                         down_ ? BorderDownColor : BorderColor, g);
    }
    // A raised button moves its content one pixel down and right when pressed. A flat, hot, shaded
    // one lifts it one pixel up and left, with the shadow two pixels down and right of the glyph.
    if (!flat_ && !design) offset = {1, 1};
  } else if (flat_ && hot_ && Enabled() && shaded_) {
    offset = {-1, -1};
  }
  if (DropDownButton) {
    const Integer cx = r.Right - 6, cy = r.Top + r.Height() / 2;
    canvas->Brush()->SetColor(Font()->Color());
    canvas->Brush()->SetStyle(vcl::bsSolid);
    canvas->Pen()->SetColor(Font()->Color());
    canvas->Polygon({{cx - 2, cy - 1}, {cx + 2, cy - 1}, {cx, cy + 1}});
    // Takes the arrow strip away before the layout, so glyph and caption are placed in the
    // remaining width. The 12 must match the strip tested in MouseDown.
    r.Right -= 12;
  }
  const TContentLayout layout = LayoutContent(r, offset);
  vcl::TBitmap* glyph = ChosenGlyph();
  const bool caption = showCaption_ && !Caption().empty();
  // Without a caption the glyph sits at the top-left corner and covers
  // the shadow drawn at its laid-out place.
  const vcl::TPoint glyphAt = Caption().empty() ? vcl::TPoint{0, 0} : layout.GlyphPos;
  if (hot_ && Enabled() && shaded_ && state_ != bsDown && !shadow_->Empty())
    DrawGlyph(canvas, shadow_.get(), glyphAt.X + 2, glyphAt.Y + 2);
  DrawGlyph(canvas, glyph, glyphAt.X, glyphAt.Y);
  if (caption) {
    canvas->Brush()->SetStyle(vcl::bsClear);
    vcl::TRect t = layout.TextBounds;
    const Cardinal flags = vcl::DT_CENTER | vcl::DT_VCENTER | vcl::DT_SINGLELINE;
    if (!Enabled()) {
      // Disabled text looks engraved: a highlight copy one pixel down and right, then the shadow
      // colour over it at the proper place.
      vcl::TRect shifted = t;
      vcl::OffsetRect(shifted, 1, 1);
      canvas->Font()->SetColor(vcl::clBtnHighlight);
      canvas->DrawText(Caption(), shifted, flags);
      canvas->Font()->SetColor(vcl::clBtnShadow);
    }
    canvas->DrawText(Caption(), t, flags);
  }
}

// ===== TLumCheckBox =====

TLumCheckBox::TLumCheckBox(vcl::TComponent* owner) : vcl::TCustomControl(owner) {
  SetBounds(Left(), Top(), 98, 20);
  // Clicks are reported by MouseUp and KeyUp through OnClick; click events from the base class
  // would report a mouse click a second time.
  controlStyle_.Exclude(vcl::csClickEvents);
  SetText(ClassName());
  SetColor(vcl::clWindow);
  SetParentFont(true);
  SetParentColor(true);
  SetTabStop(false);
}

void TLumCheckBox::SetText(const AnsiString& s) {
  vcl::TCustomControl::SetText(s);
  Invalidate();
}

void TLumCheckBox::SetState(TCheckBoxState v) {
  if (state_ == v) return;
  state_ = v;
  RepaintBox();
}

// Sets one of two states, so a greyed box loses its grey state either way.
void TLumCheckBox::SetChecked(bool v) {
  SetState(v ? cbChecked : cbUnchecked);
  Invalidate();
}

void TLumCheckBox::SetAlignment(TLeftRight v) {
  if (alignment_ == v) return;
  alignment_ = v;
  Invalidate();
}

void TLumCheckBox::SetButtonVertAlign(vcl::TTextLayout v) {
  if (vertAlign_ == v) return;
  vertAlign_ = v;
  Invalidate();
}

void TLumCheckBox::SetEllipsis(bool v) {
  if (ellipsis_ == v) return;
  ellipsis_ = v;
  Invalidate();
}

void TLumCheckBox::SetTransparent(bool v) {
  transparent_ = v;
  Invalidate();
}

void TLumCheckBox::SetBounds(Integer left, Integer top, Integer width, Integer height) {
  vcl::TCustomControl::SetBounds(left, top, width, height);
  // A transparent box shows its parent's background, which differs from place to place, so moving
  // it calls for a repaint.
  if (transparent_) Invalidate();
}

// The shared step of mouse, space key and accelerator. ReadOnly blocks it here, while the program
// can still change the state through the setters.
void TLumCheckBox::Toggle() {
  if (!ReadOnly) SetChecked(!Checked());
}

void TLumCheckBox::RepaintBox() { Invalidate(); }

// Places the box for the drawing code. taRightJustify puts the box itself at the right edge. In a
// control 20 high a centred box starts at y = 20 / 2 - 6 = 4; at the bottom it starts at 6 when
// themed and at 3 when not. The top position is fixed at 4.
vcl::TRect TLumCheckBox::BoxRect() const {
  const bool themed = IsThemedXP();
  const Integer size = themed ? 14 : 13;
  const Integer w = ClientWidth(), h = ClientHeight();
  const Integer x = alignment_ == TLeftRight::taRightJustify ? w - (themed ? 15 : 13) : 0;
  Integer y = 4;
  if (vertAlign_ == vcl::tlCenter) y = h / 2 - 6;
  else if (vertAlign_ == vcl::tlBottom) y = themed ? h - 14 : h - 17;
  return {x, y, x + size, y + size};
}

void TLumCheckBox::Paint() {
  vcl::TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  const vcl::TRect client = ClientRect();
  // The parent's background is requested for a transparent box with a parent. If that call fails,
  // the control falls through to a plain fill, so old pixels do not remain.
  if (!transparent_ || Parent() == nullptr ||
      vcl::DrawThemeParentBackground(Handle(), canvas, &client) != vcl::S_OK) {
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(vcl::bsSolid);
    canvas->FillRect(client);
  }

  vcl::TRect box = BoxRect();
  bool themed = false;
  if (IsThemedXP()) {
    if (vcl::HTHEME theme = vcl::OpenThemeData(Handle(), u"button")) {
      // The theme numbers the normal, hot, pressed and disabled looks consecutively for each check
      // state, so adding 0 to 3 to the normal one selects the look. Disabled outranks pressed, and
      // pressed outranks hot.
      Integer base = state_ == cbChecked ? vcl::CBS_CHECKEDNORMAL
                                         : (state_ == cbGrayed ? vcl::CBS_MIXEDNORMAL : vcl::CBS_UNCHECKEDNORMAL);
      Integer offset = 0;
      if (!Enabled()) offset = 3;
      else if (pressed_) offset = 2;
      else if (hot_) offset = 1;
      themed = vcl::DrawThemeBackground(theme, canvas, vcl::BP_CHECKBOX, base + offset, &box, nullptr) == vcl::S_OK;
      vcl::CloseThemeData(theme);
    }
  }
  if (!themed) {
    Cardinal s = vcl::DFCS_BUTTONCHECK;
    if (!Enabled() || state_ == cbGrayed) s |= vcl::DFCS_INACTIVE;
    if (state_ == cbChecked) s |= vcl::DFCS_CHECKED;
    canvas->DrawFrameControl(box, vcl::DFC_BUTTON, s);
  }

  vcl::TRect text = client;
  if (alignment_ == TLeftRight::taLeftJustify) {
    // With the 6 added below, the text starts at x = 15, just clear of a box 13 or 14 wide.
    text.Left = 9;
  } else {
    text.Left = 0;
    text.Right -= 9;
  }
  text.Top += 4;
  text.Left += 6;
  canvas->Brush()->SetStyle(vcl::bsClear);
  const Cardinal flags = vcl::DT_LEFT | vcl::DT_TOP | vcl::DT_SINGLELINE | (ellipsis_ ? vcl::DT_END_ELLIPSIS : 0);
  if (!Enabled()) {
    vcl::TRect shifted = text;
    vcl::OffsetRect(shifted, 1, 1);
    canvas->Font()->SetColor(clWhite);
    canvas->DrawText(Caption(), shifted, flags);
    canvas->Font()->SetColor(0x808080);
  }
  // Drawing works on a copy, so the focus rectangle below is measured from the text position as
  // calculated here.
  vcl::TRect drawn = text;
  canvas->DrawText(Caption(), drawn, flags);
  if (focused_) {
    const vcl::TSize size = canvas->TextExtent(Caption());
    canvas->DrawFocusRect({text.Left - 2, text.Top, text.Left + size.cx + 1, text.Top + size.cy + 1});
  }
}

void TLumCheckBox::DoEnter() {
  focused_ = true;
  Invalidate();
  vcl::TCustomControl::DoEnter();
}

void TLumCheckBox::DoExit() {
  focused_ = false;
  Invalidate();
  vcl::TCustomControl::DoExit();
}

// clicking_ records that the press began on this box, while pressed_ is the look and follows the
// pointer. The capture brings the release here even if it happens outside.
void TLumCheckBox::MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, Integer x, Integer y) {
  if (button == vcl::mbLeft) {
    if (!Focused() && CanFocus()) SetFocus();
    SetMouseCapture(true);
    pressed_ = true;
    clicking_ = true;
    RepaintBox();
  }
  vcl::TCustomControl::MouseDown(button, shift, x, y);
}

void TLumCheckBox::MouseMove(vcl::TShiftState shift, Integer x, Integer y) {
  if (clicking_) {
    const bool inside = x >= 0 && x <= Width() && y >= 0 && y <= Height();
    // Repaints on crossing the edge, not on each move.
    if (inside != pressed_) {
      pressed_ = inside;
      RepaintBox();
    }
  }
  vcl::TCustomControl::MouseMove(shift, x, y);
}

void TLumCheckBox::MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, Integer x, Integer y) {
  if (button == vcl::mbLeft) {
    SetMouseCapture(false);
    pressed_ = false;
    const bool inside = x >= 0 && x <= Width() && y >= 0 && y <= Height();
    // A box that cannot take the focus still counts its own click.
    if (inside && clicking_ && (Focused() || !CanFocus())) {
      // Toggled before OnClick runs, so the handler sees the new state.
      Toggle();
      if (OnClick) OnClick(this);
    }
    clicking_ = false;
    RepaintBox();
  }
  vcl::TCustomControl::MouseUp(button, shift, x, y);
}

void TLumCheckBox::KeyDown(Word& key, vcl::TShiftState shift) {
  // With ReturnIsTab set, Enter moves on like Tab: the key is replaced for the handlers below and
  // a Tab key press is posted to the window's message queue.
  if (key == vcl::VK_RETURN && ReturnIsTab) {
    key = vcl::VK_TAB;
    vcl::PostMessage(Handle(), vcl::WM_KEYDOWN, vcl::VK_TAB, 0);
  }
  // Space shows the box pressed while it is held; the state changes in KeyUp, just as a mouse
  // click takes effect at the release.
  if (key == vcl::VK_SPACE) {
    pressed_ = true;
    RepaintBox();
  }
  vcl::TCustomControl::KeyDown(key, shift);
}

void TLumCheckBox::KeyUp(Word& key, vcl::TShiftState shift) {
  if (key == vcl::VK_SPACE) {
    pressed_ = false;
    Toggle();
    if (OnClick) OnClick(this);
  }
  vcl::TCustomControl::KeyUp(key, shift);
}

void TLumCheckBox::Dispatch(vcl::TMessage& message) {
  switch (message.Msg) {
    case vcl::CM_MOUSEENTER:
      hot_ = true;
      RepaintBox();
      break;
    case vcl::CM_MOUSELEAVE:
      hot_ = false;
      RepaintBox();
      break;
    case vcl::CM_ENABLEDCHANGED:
      Invalidate();
      break;
    case vcl::CM_DIALOGCHAR:
      // The accelerator works while the box could take the focus. Focus moves to it just when it
      // is a tab stop, and the result of 1 marks the key as used.
      if (vcl::IsAccel(static_cast<Word>(message.WParam), Caption()) && CanFocus()) {
        Toggle();
        if (TabStop()) SetFocus();
        message.Result = 1;
        return;
      }
      break;
    case vcl::WM_ERASEBKGND:
      // Reports the background as erased without painting it, because Paint supplies the parent's
      // background; erasing first would flash the control's own colour.
      if (transparent_) {
        message.Result = 1;
        return;
      }
      break;
    default:
      break;
  }
  vcl::TCustomControl::Dispatch(message);
}

}  // namespace grid
