/*
 * Implements the base of the drop-down edits: a masked edit with a button inside its right end and
 * a pop-up form that holds one control. Clicks and keys lead to DropDown, which prepares, sizes,
 * places and shows the form in that order, and to HideDropDown, which remembers the form's size
 * and on cancel puts committedText_ back. The form's OnHide clears droppedDown_. Keys pressed in
 * the pop-up are sent to the edit as messages, so Dispatch decides about them as about its own. At
 * design time no form is made, so methods test form_ before using it.
 */
#include "dropdown/LumDropDown.h"

#include <vector>

#include "dropdown/VoeEdit.h"
#include "griddraw/GridDraw.h"
#include "rtl/Clock.h"
#include "vcl/Forms.h"
#include "vcl/ImgList.h"
#include "vcl/PopupWindow.h"
#include "vcl/WinApi.h"

namespace dropdown {

using namespace vcl;

namespace {

// The screens as PlacePopup takes them.
std::vector<TMonitorArea> DropDownMonitorAreas() {
  std::vector<TMonitorArea> monitors;
  for (const TScreenArea& a : ScreenAreas()) monitors.push_back(TMonitorArea{a.Bounds, a.WorkArea});
  return monitors;
}

// The frame of a boxed selection look: the colours around its gradient.
struct DropDownSelectionFrame {
  // Looks without a mirror gradient carry clNone in the last two colours.
  TColor edge, border, bottomBorder, topBorder, mirror, mirrorTo;
};

const DropDownSelectionFrame* DropDownSelectionFrameOf(Byte style) {
  static const DropDownSelectionFrame frames[] = {
      {0xC3D9DF, 0x8DD7D3, 0xCAF8FF, 0xF4FEFF, 0x58D4FC, 0xB3F1FC},
      {0xFCEDCB, 0xFDDE99, 0xFDF5E7, 0xFDFBF6, clNone, clNone},
      {0xE0C5AE, 0xCEA27D, 0xFDEADB, 0xFDF4EB, clNone, clNone},
  };
  // Look numbers start at 1, so look 2 takes frames[1]; any other number, 0 included, gives null.
  return style >= 1 && style <= 3 ? &frames[style - 1] : nullptr;
}

}  // namespace

TLumCustomDropDown::TLumCustomDropDown(TComponent* owner) : TCustomMaskEdit(owner) {
  SetBounds(Left(), Top(), 200, 21);
  // A virtual call in a constructor stays in this class, so a descendant that extends
  // CreateDropDownForm has to do its own part in its own constructor.
  if (!Designing()) CreateDropDownForm();
  CreateDropDownButton();
  // Keeps the class library from writing the component's name into the edit as its text.
  controlStyle_.Exclude(csSetCaption);
  header_ = std::make_unique<THeaderAppearance>(this);
  footer_ = std::make_unique<TFooterAppearance>(this);
  buttonAppearance_ = std::make_unique<TLumButtonAppearance>();
  // These fire for any later change of header or footer; AppearanceChangedWhileOpen ignores them
  // while the pop-up is closed.
  header_->OnChange = [this](TObject*) { AppearanceChangedWhileOpen(); };
  header_->OnButtonsChange = [this](TObject*) { AppearanceChangedWhileOpen(); };
  footer_->OnChange = [this](TObject*) { AppearanceChangedWhileOpen(); };
  footer_->OnButtonsChange = [this](TObject*) { AppearanceChangedWhileOpen(); };
  SetSelectionLook(1);
  SetPaintOverNative(true);
  UpdateButtonBounds();
}

TLumCustomDropDown::~TLumCustomDropDown() {
  if (form_) {
    // The pop-up may still be open; it must not call back into a
    // half-destroyed drop-down.
    form_->OnHide = nullptr;
    form_->SetOwnerDropDown(nullptr);
    Free(form_);
  }
  form_ = nullptr;
  // The button is only forgotten here; it was created with this as owner and is freed with the
  // owned components.
  button_ = nullptr;
}

void TLumCustomDropDown::CreateDropDownForm() {
  // A second call keeps the existing form and its handlers.
  if (form_) return;
  form_ = new TDropDownForm(this);
  form_->SetOwnerDropDown(this);
  form_->SetBorderStyle(bsNone);
  form_->SetVisible(false);
  form_->SetBounds(form_->Left(), form_->Top(), dropDownWidth_, dropDownHeight_);
  // HideDropDown does not clear droppedDown_ itself; that depends on this handler.
  form_->OnHide = [this](TObject*) { DropDownFormHide(); };
  form_->OnDestroy = [this](TObject*) { DropDownFormDestroy(); };
  form_->OnSizing = [this](TObject*) { DropDownFormSized(); };
  form_->OnMouseWheelDown = [this](TObject*, TShiftState, TPoint, bool&) { DropDownFormWheelDown(); };
  form_->OnMouseWheelUp = [this](TObject*, TShiftState, TPoint, bool&) { DropDownFormWheelUp(); };
  form_->OnKeyPress = [this](TObject*, WideChar& key) { DropDownFormKeyPress(key); };
  form_->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { DropDownFormKeyDown(key, shift); };
  form_->OnKeyUp = [this](TObject*, Word& key, TShiftState shift) { DropDownFormKeyUp(key, shift); };
}

void TLumCustomDropDown::CreateDropDownButton() {
  if (!button_) {
    button_ = new TDropDownEditButton(this);
    button_->SetParent(this);
    button_->OnClick = [this](TObject*) { ToggleFromClick(); };
    if (Designing()) button_->SetColor(clBtnFace);
  }
  UpdateDropDownButton();
}

void TLumCustomDropDown::UpdateDropDownButton() {
  if (!button_) return;
  button_->SetBounds(button_->Left(), button_->Top(), dropDownButtonWidth_, 17);
  button_->SetVisible(true);
  button_->SetFocusControl(this);
  // An empty bitmap counts as no glyph, and the button is given null for it.
  button_->SetGlyph(glyph_ && !glyph_->Empty() ? glyph_.get() : nullptr);
}

// The bitmap is copied into glyph_, so the caller keeps its own; null puts an empty bitmap there.
void TLumCustomDropDown::SetDropDownButtonGlyph(const TBitmap* glyph) {
  if (glyph)
    glyph_->Assign(glyph);
  else
    glyph_ = std::make_unique<TBitmap>();
  if (!button_) return;
  if (glyph_->Empty())
    UpdateDropDownButton();
  else
    button_->SetGlyph(glyph_.get());
}

void TLumCustomDropDown::SetImages(TImageList* images) {
  if (images_ == images) return;
  // Registration moves along with the pointer, so that Notification clears images_ when the list
  // is destroyed first.
  if (images_) images_->RemoveFreeNotification(this);
  images_ = images;
  if (images) images->FreeNotification(this);
}

void TLumCustomDropDown::SetDropDownButtonWidth(Integer v) {
  if (v == dropDownButtonWidth_) return;
  dropDownButtonWidth_ = v;
  if (!button_) return;
  button_->SetButtonWidth(v);
  if (button_->HandleAllocated()) UpdateButtonBounds();
}

void TLumCustomDropDown::UpdateButtonBounds() {
  // An edit too low for its font is raised first; Resize then calls this method again, and that
  // pass places the button.
  const Integer minHeight = EditMinimumHeight(Font());
  if (Height() < minHeight) {
    // The resize that follows places the button.
    SetBounds(Left(), Top(), Width(), minHeight);
  } else if (button_) {
    // With a 3-D single border the client area is taken as 4 pixels smaller each way. An edit of
    // 200 by 21 with a 17-pixel button puts it at 179, 17 high; a flat one puts it at 181, one
    // pixel down and 19 high.
    const Integer w = button_->ButtonWidth();
    if (Ctl3D() && BorderStyle() == bsSingle)
      button_->SetBounds(Width() - w - 4, 0, w, Height() - 4);
    else
      button_->SetBounds(Width() - w - (Ctl3D() ? 0 : 2), 1, w, Height() - 2);
    // Follows the placing of the button, because the text area ends at the button's width.
    SetEditRect();
  }
  Invalidate();
}

void TLumCustomDropDown::SetEditRect() {
  TRect r{};
  Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  r.Bottom = ClientHeight() + 1;
  // Three pixels stay free before the button: a client width of 196 and a 17-pixel button give a
  // right edge of 176.
  r.Right = ClientWidth() - (button_ ? button_->Width() : 0) - 3;
  const bool borderless = BorderStyle() == bsNone;
  r.Left = borderless ? 2 : 1;
  r.Top = borderless ? 3 : 1;
  // Kept before the flat edit's extra pixel on the left is added, so editRect_ can differ by one
  // from what the field is given.
  editRect_ = r;
  if (!Ctl3D()) ++r.Left;
  Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

void TLumCustomDropDown::CreateParams(TCreateParams& params) {
  TCustomMaskEdit::CreateParams(params);
  // The field accepts a text rectangle only when it is multi-line, which SetEditRect relies on.
  // Clipping children keeps its painting off the button.
  params.Style |= ES_MULTILINE | WS_CLIPCHILDREN;
}

void TLumCustomDropDown::CreateWnd() {
  TCustomMaskEdit::CreateWnd();
  // Each new window starts with a default text rectangle, so it is set again after every creation.
  SetEditRect();
}

void TLumCustomDropDown::Resize() {
  TCustomMaskEdit::Resize();
  UpdateButtonBounds();
}

void TLumCustomDropDown::SetDropDownButtonHint(const rtl::AnsiString& hint) {
  if (hint == dropDownButtonHint_) return;
  dropDownButtonHint_ = hint;
  if (!button_) return;
  button_->SetHint(hint);
  button_->SetShowHint(!hint.empty());
}

bool TLumCustomDropDown::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
  bool handled = TCustomMaskEdit::DoMouseWheelDown(shift, mousePos);
  // The hook runs whether or not the edit handled the wheel, and does not change the result.
  MouseWheelDownHook();
  return handled;
}

bool TLumCustomDropDown::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
  bool handled = TCustomMaskEdit::DoMouseWheelUp(shift, mousePos);
  MouseWheelUpHook();
  return handled;
}

void TLumCustomDropDown::SetDropDownWidth(Integer v) {
  if (v == dropDownWidth_) return;
  dropDownWidth_ = v;
  // An explicitly set width discards the one remembered from the last closing; -1 stands for none.
  rememberedWidth_ = -1;
}

void TLumCustomDropDown::SetDropDownHeight(Integer v) {
  if (v == dropDownHeight_) return;
  dropDownHeight_ = v;
  rememberedHeight_ = -1;
}

// Without csDoubleClicks a quick second press arrives as an ordinary one, which suits a field that
// acts as a button.
void TLumCustomDropDown::SetEditorEnabled(bool v) {
  editorEnabled_ = v;
  if (v)
    controlStyle_.Include(csDoubleClicks);
  else
    controlStyle_.Exclude(csDoubleClicks);
}

void TLumCustomDropDown::SetText(const rtl::AnsiString& value) {
  const rtl::AnsiString shown = FormatEntryText(editKind_, precision_, value);
  TCustomMaskEdit::SetText(shown);
  // Text set by code is what a cancelled drop-down returns to; typed text does not come through
  // here and so stays revocable.
  committedText_ = shown;
  SetModified(false);
}

void TLumCustomDropDown::SetDropDownControl(TWinControl* control) {
  // Handing over the same control changes nothing, not even the recorded size; a caller that wants
  // it measured again passes null first.
  if (control == dropDownControl_) return;
  if (dropDownControl_) dropDownControl_->RemoveFreeNotification(this);
  dropDownControl_ = control;
  if (control) {
    control->FreeNotification(this);
    // Filling the pop-up takes the control's own size away; the pop-up
    // is sized from what it had when it was handed over.
    contentSize_ = TSize{control->Width(), control->Height()};
  }
  // Done at once when the form exists; DropDown repeats it at every opening.
  if (!Designing()) PlaceDropDownControl();
}

void TLumCustomDropDown::SetLinkedControl(TWinControl* control) {
  if (control == linkedControl_) return;
  if (linkedControl_) linkedControl_->RemoveFreeNotification(this);
  linkedControl_ = control;
  if (control) control->FreeNotification(this);
}

void TLumCustomDropDown::Notification(TComponent* component, TOperation operation) {
  TCustomMaskEdit::Notification(component, operation);
  // During destruction the members are already being taken down, so nothing is detached or
  // repainted then.
  if (operation != opRemove || Destroying()) return;
  if (component == dropDownControl_) SetDropDownControl(nullptr);
  if (component == linkedControl_) linkedControl_ = nullptr;
  if (images_ && component == static_cast<TComponent*>(images_)) {
    images_ = nullptr;
    Invalidate();
  }
  if (component == form_) form_ = nullptr;
  if (component == button_) button_ = nullptr;
}

void TLumCustomDropDown::BeforeDropDown() {
  if (OnBeforeDropDown) OnBeforeDropDown(this);
}

void TLumCustomDropDown::FocusLinkedControl() {
  // The focus moves only to a control that is a tab stop, can take it and does not have it yet;
  // otherwise it stays where it is.
  if (linkedControl_ && linkedControl_->TabStop() && linkedControl_->CanFocus() && !linkedControl_->Focused())
    linkedControl_->SetFocus();
}

void TLumCustomDropDown::PlaceDropDownControl() {
  if (!form_ || !dropDownControl_) return;
  dropDownControl_->SetParent(form_);
  dropDownControl_->SetTop(header_ && header_->Visible() ? header_->Height() + 2 : dropDownBorderWidth_);
  // Filling the form comes last and overrides the control's own size, which is why sizing works
  // from contentSize_.
  dropDownControl_->SetAlign(alClient);
}

void TLumCustomDropDown::UpdateDropDownSize() {
  if (!form_) return;
  bool content = dropDownControl_ && dropDownControl_->Visible();
  // A set width wins, then the content's recorded width, then the edit's own.
  Integer w = dropDownWidth_ > 0 ? dropDownWidth_ : content ? contentSize_.cx : Width();
  Integer h = dropDownHeight_;
  if (h <= 0) {
    // Without a set height the parts are added up: a border of 1, a visible header of 20 and
    // content of 100 give 2 + 20 + 100 = 122.
    h = 2 * dropDownBorderWidth_;
    if (header_->Visible()) h += header_->Height();
    if (footer_->Visible()) h += footer_->Height();
    if (content) h += contentSize_.cy;
  }
  form_->SetBounds(form_->Left(), form_->Top(), w, h);
}

void TLumCustomDropDown::DropDown() {
  // An open pop-up, a disabled edit or a read-only one leaves everything as it is.
  if (Designing() || !form_ || form_->Visible() || !Enabled() || ReadOnly()) return;
  // Comes before any measuring, so that a descendant or handler can still fill or resize the
  // content.
  BeforeDropDown();
  form_->SetShowShadow(dropDownShadow_);
  form_->UpdateHeaderFooter();
  form_->SetBounds(Left(), Top(), form_->Width(), form_->Height());
  UpdateDropDownSize();
  PlaceDropDownControl();
  form_->Constraints()->MinWidth = 80;
  form_->Constraints()->MinHeight = 50;
  if (dropDownControl_) {
    // Attached at each opening, since the control may have been exchanged meanwhile; its keys go
    // on to the edit.
    dropDownControl_->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { ControlKeyDown(key, shift); };
    dropDownControl_->OnKeyUp = [this](TObject*, Word& key, TShiftState shift) { ControlKeyUp(key, shift); };
    dropDownControl_->OnKeyPress = [this](TObject*, WideChar& key) { ControlKeyPress(key); };
  }

  // The edit's top left corner in screen coordinates; together with the edit's height it tells
  // PlacePopup where the edit lies.
  TPoint p = Parent() ? Parent()->ClientToScreen(TPoint{Left(), Top()}) : ClientToScreen(TPoint{0, 0});
  TRect placed = PlacePopup(p, Height(), TSize{form_->Width(), form_->Height()}, dropPosition_,
                            DropDownMonitorAreas(), PrimaryWorkArea());

  bool acceptdrop = true;
  if (OnDropDown) OnDropDown(this, acceptdrop);
  // A handler can refuse the opening here, before anything is on the screen, though BeforeDropDown
  // has already run.
  if (!acceptdrop) return;

  // The size at the last closing replaces the computed one while the position stays: placed at 50
  // with a remembered width of 300, the pop-up reaches from 50 to 350.
  Integer w = rememberedWidth_ != -1 ? rememberedWidth_ : placed.Width();
  Integer h = rememberedHeight_ != -1 ? rememberedHeight_ : placed.Height();
  lastPlacement_ = TRect{placed.Left, placed.Top, placed.Left + w, placed.Top + h};

  form_->SetBounds(placed.Left, placed.Top, 0, 0);
  form_->ShowPopup();
  // Set before the final bounds, so that code run by the resize already finds the pop-up open.
  droppedDown_ = true;
  form_->SetBounds(placed.Left, placed.Top, w, h);
  // Follows the showing because a control in a hidden form cannot take the focus.
  FocusLinkedControl();
}

void TLumCustomDropDown::HideDropDown(bool cancelled) {
  if (Designing() || !form_ || !form_->Visible()) return;
  // Read while the form is still shown, so a size the user dragged it to is used at the next
  // opening.
  rememberedWidth_ = form_->Width();
  rememberedHeight_ = form_->Height();
  form_->HidePopup();
  Application->CancelHint();
  // SetText also clears the modified state, so a cancelled edit counts as unchanged.
  if (cancelled) SetText(committedText_);
  if (OnDropUp) OnDropUp(this, cancelled);
}

void TLumCustomDropDown::DropDownFormHide() {
  // Cleared here and not in HideDropDown, so the state is right however the form came to be
  // hidden.
  droppedDown_ = false;
  // The focus returns to the edit unless it is there already or the edit is being destroyed.
  if (TabStop() && CanFocus() && !Focused() && !Destroying()) SetFocus();
}

void TLumCustomDropDown::ToggleFromClick() {
  if (Designing() || !form_ || form_->Visible()) return;
  // A click that itself deactivated the pop-up would otherwise find it closed and open it again;
  // within ReopenGuardMs of the deactivation it does nothing.
  if (rtl::GetTickCount() - form_->LastDeactivateTick() > ReopenGuardMs) DropDown();
}

void TLumCustomDropDown::PaintFocusedText() {
  // A field that cannot be typed in shows its focus as a highlighted box, as a plain drop-down
  // list does; an editable one keeps its caret.
  if (editorEnabled_ || !Focused() || Designing()) return;
  TCanvas* c = OverlayCanvas();
  // The box is placed in window coordinates, from the outer edge.
  const TPoint o = WidgetClientOffset();
  // With a width of 200, a height of 21, a 17-pixel button and a client offset of 2 the box runs
  // from 0 to 180 and from 0 to 17.
  TRect box{2 - o.X, 2 - o.Y, Width() - dropDownButtonWidth_ - 1 - o.X, Height() - 2 - o.Y};
  c->Pen()->SetColor(clBlack);
  c->Pen()->SetStyle(psSolid);
  c->Brush()->SetColor(clHighlight);
  c->Brush()->SetStyle(bsSolid);
  c->Rectangle(box);
  TRect text{box.Left + 2, box.Top, box.Right - 3, box.Bottom};
  c->Font()->Assign(Font());
  c->Font()->SetColor(clHighlightText);
  c->Brush()->SetStyle(bsClear);
  c->DrawText(Text(), text, DT_SINGLELINE | DT_VCENTER);
}

void TLumCustomDropDown::MouseUp(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  TCustomMaskEdit::MouseUp(button, shift, x, y);
  // Repaints, so that PaintFocusedText covers what the click changed in the field.
  if (button == mbLeft && (!editorEnabled_ || ReadOnly())) Invalidate();
}

void TLumCustomDropDown::MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  TCustomMaskEdit::MouseDown(button, shift, x, y);
  // Without typing the whole field works like the button.
  if (button == mbLeft && !editorEnabled_) ToggleFromClick();
}

// Keys pressed while the pop-up or its content is active reach the edit as
// its own key messages with key data 0.
void TLumCustomDropDown::DropDownFormKeyPress(WideChar& key) { Perform(WM_CHAR, key, 0); }
// The shift state is not passed along; Dispatch asks for the state of Alt and Ctrl itself.
void TLumCustomDropDown::DropDownFormKeyDown(Word& key, TShiftState) { Perform(WM_KEYDOWN, key, 0); }
void TLumCustomDropDown::DropDownFormKeyUp(Word& key, TShiftState) { Perform(WM_KEYUP, key, 0); }
void TLumCustomDropDown::ControlKeyDown(Word& key, TShiftState) { Perform(WM_KEYDOWN, key, 0); }
void TLumCustomDropDown::ControlKeyUp(Word& key, TShiftState) { Perform(WM_KEYUP, key, 0); }
void TLumCustomDropDown::ControlKeyPress(WideChar& key) { Perform(WM_CHAR, key, 0); }

void TLumCustomDropDown::ToggleFromKey() {
  if (droppedDown_)
    HideDropDown(false);
  else
    DropDown();
}

void TLumCustomDropDown::CloseOrOpenByKey(Word key) {
  // HideDropDown does nothing while the pop-up is closed, so Return and Escape need no test of
  // their own.
  if (key == VK_RETURN) HideDropDown(false);
  if (key == VK_ESCAPE) HideDropDown(true);
  if (key == VK_F4) {
    if (form_ && form_->Visible())
      HideDropDown(false);
    else
      DropDown();
  }
}

void TLumCustomDropDown::WantSpecialKey(TMessage& m) {
  TCustomForm* form = nullptr;
  for (TWinControl* p = Parent(); p && !form; p = p->Parent()) form = dynamic_cast<TCustomForm*>(p);
  if (!form) return;
  // A form with KeyPreview sees the keys by itself, so nothing is passed to the parent then.
  if (!form->KeyPreview()) {
    // The owner of an in-place editor (the grid) sees Escape and Enter as
    // its own keys.
    if (m.WParam == VK_ESCAPE) {
      SelectAll();
      SetModified(false);
      // With the key zeroed, neither the base below nor the last test of this method sees an
      // Escape any more.
      m.WParam = 0;
      m.Result = 0;
      if (Parent()) {
        // Posted and not sent, so the parent handles the key after this message is finished.
        PostMessage(Parent()->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
        PostMessage(Parent()->Handle(), WM_KEYUP, VK_ESCAPE, 0);
      }
    } else if (m.WParam == VK_RETURN && Parent() && Parent()->Focused()) {
      PostMessage(Parent()->Handle(), WM_KEYDOWN, VK_RETURN, 0);
      PostMessage(Parent()->Handle(), WM_KEYUP, VK_RETURN, 0);
    }
  }
  TCustomMaskEdit::Dispatch(m);
  // A nonzero result claims the key for the edit, so Escape closes the pop-up and does not press
  // the form's cancel button. This is reached only with KeyPreview on.
  if (m.WParam == VK_ESCAPE && droppedDown_) m.Result = 1;
}

void TLumCustomDropDown::Dispatch(TMessage& m) {
  if (m.Msg == CM_WANTSPECIALKEY) {
    WantSpecialKey(m);
    return;
  }
  if (m.Msg == WM_GETDLGCODE) {
    TCustomMaskEdit::Dispatch(m);
    // Replaces the field's own answer: a multi-line edit would claim all keys, and Tab and Enter
    // would lose their dialog meaning.
    m.Result = DLGC_WANTARROWS;
    return;
  }
  if (m.Msg == CM_FONTCHANGED) {
    TCustomMaskEdit::Dispatch(m);
    if (HandleAllocated()) SetEditRect();
    return;
  }
  if (m.Msg == CM_ENABLEDCHANGED) {
    TCustomMaskEdit::Dispatch(m);
    if (button_) button_->SetEnabled(Enabled());
    return;
  }
  if (m.Msg == WM_PAINT) {
    TCustomMaskEdit::Dispatch(m);
    // Drawn after the field has painted, so the box lies on top of the native text.
    PaintFocusedText();
    return;
  }
  if (EntryMessage(m)) return;
  if (m.Msg == WM_LBUTTONDOWN && HoldPressInSelection(m)) return;
  if (m.Msg == WM_LBUTTONUP && deferredClick_) {
    // The held press ends as a plain click: the caret where the pointer
    // is, nothing selected.
    deferredClick_ = false;
    // The low word of the answer is the character index; equal start and end in EM_SETSEL place
    // the caret without a selection.
    const auto at = static_cast<WPARAM>(LoWord(static_cast<uintptr_t>(Perform(EM_CHARFROMPOS, 0, m.LParam))));
    Perform(EM_SETSEL, at, static_cast<LPARAM>(at));
    TCustomMaskEdit::Dispatch(m);
    return;
  }
  if (m.Msg == WM_CUT) {
    // Only an edit the user may type in gives text away.
    if (editorEnabled_ && !ReadOnly()) TCustomMaskEdit::Dispatch(m);
    return;
  }
  if (m.Msg == EM_SETREADONLY) {
    TCustomMaskEdit::Dispatch(m);
    // The arrow greys with the edit's read-only state.
    if (button_) button_->Invalidate();
    return;
  }
  if (m.Msg != WM_KEYDOWN || Designing()) {
    TCustomMaskEdit::Dispatch(m);
    return;
  }
  // A copy, because handlers may change the message's key before CloseOrOpenByKey looks at it.
  Word key = static_cast<Word>(m.WParam);
  if (GetKeyState(VK_MENU) < 0 && (key == VK_UP || key == VK_DOWN)) {
    // Consumed here: the class library would otherwise hand the same key
    // with Alt to KeyDown, which toggles too.
    ToggleFromKey();
    return;
  }
  if (!editorEnabled_ && Enabled()) {
    // A read-only field neither opens nor closes its pop-up by these keys.
    if (!ReadOnly()) CloseOrOpenByKey(key);
    if (key == VK_RETURN || key == VK_ESCAPE)
      TCustomMaskEdit::Dispatch(m);
    else
      m.Result = 1;  // neither the field nor OnKeyDown sees it
    return;
  }
  // With Ctrl these keys only reach the field; Ctrl+Return does not close the pop-up.
  if (GetKeyState(VK_CONTROL) < 0 && (key == VK_TAB || key == VK_RETURN)) {
    TCustomMaskEdit::Dispatch(m);
    return;
  }
  if (key == VK_DELETE && EntryDelete(m)) return;
  TCustomMaskEdit::Dispatch(m);
  // Follows the normal handling, so key handlers run while the pop-up is still in its old state.
  CloseOrOpenByKey(key);
}

// A left press inside the selection of a focused edit goes neither to the
// field nor to the mouse events: a press there would start a drag of the
// selected text or drop the selection before the user has let go.
bool TLumCustomDropDown::HoldPressInSelection(TMessage& m) {
  if (Designing() || !editorEnabled_ || !Focused()) return false;
  Cardinal start = 0, end = 0;
  Perform(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  if (start == end) return false;
  const Cardinal at = LoWord(static_cast<uintptr_t>(Perform(EM_CHARFROMPOS, 0, m.LParam)));
  // The end position counts as inside: with characters 2 to 5 selected, a press at 5 is held and
  // one at 6 is not.
  if (at < start || at > end) return false;
  // Tells Dispatch to turn the matching button release into the click.
  deferredClick_ = true;
  WithholdFromWidget();
  return true;
}

void TLumCustomDropDown::KeyDown(Word& key, TShiftState shift) {
  TCustomMaskEdit::KeyDown(key, shift);
  // Dispatch consumes Alt with an arrow before it gets this far, so one key press does not toggle
  // twice.
  if (shift.Contains(ssAlt) && (key == VK_UP || key == VK_DOWN)) ToggleFromKey();
}

void TLumCustomDropDown::KeyPress(WideChar& key) {
  TCustomMaskEdit::KeyPress(key);
  // The multi-line field would take Enter as a line break; it is dropped after the base has shown
  // it to the key handlers.
  if (key == 13) key = 0;
}

void TLumCustomDropDown::DefineProperties(TFiler& filer) {
  // Reading a stored form sets the number alone and does not load the colours that belong to the
  // look.
  filer.DefineProperty(
      "SelectionColorStyle", [this](TReader& r) { selectionColorStyle_ = static_cast<Byte>(r.ReadInteger()); },
      [this](TWriter& w) { w.WriteInteger(selectionColorStyle_); }, true);
}

void TLumCustomDropDown::SetSelectionLook(Byte style) {
  selectionColorStyle_ = style;
  static const TColor looks[3][2] = {{0xD7FFFD, 0x58D4FC}, {0xFDF8F1, 0xFCEFD5}, {0xFCEBDC, 0xFCDBC1}};
  // Numbers outside 1 to 3 are kept but leave the colours alone; look 2 takes looks[1].
  if (style < 1 || style > 3) return;
  selectionColor_ = looks[style - 1][0];
  selectionColorTo_ = looks[style - 1][1];
}

void TLumCustomDropDown::DrawSelectionBackground(TCanvas* canvas, TRect r, Integer part, TColor bkColor) {
  // Look 0 is a plain fill in one colour, 1 to 3 a framed gradient, and for other numbers nothing
  // is drawn.
  if (selectionColorStyle_ == 0) {
    canvas->Brush()->SetColor(selectionColor_);
    canvas->Pen()->SetColor(selectionColor_);
    canvas->FillRect(r);
    return;
  }
  const DropDownSelectionFrame* f = DropDownSelectionFrameOf(selectionColorStyle_);
  if (!f) return;
  grid::DrawSelectionBox(canvas, selectionColor_, selectionColorTo_, f->mirror, f->mirrorTo, f->topBorder,
                         f->bottomBorder, f->border, f->edge, bkColor, r, static_cast<Byte>(part));
}

void TLumCustomDropDown::DrawGradientBackground(TCanvas* canvas, TColor color, TGradientDirection direction,
                                                TRect r, Integer steps, TColor colorTo) {
  DrawGradient(canvas, color, colorTo, steps, r, direction == TGradientDirection::gdHorizontal);
}

namespace {

template <class Bar>
void ApplyDropDownBarStyle(Bar& bar, const TBarStyle& style) {
  // Only colours the style defines are applied; the bar keeps its own for the rest.
  if (style.Color) bar.SetColor(*style.Color);
  if (style.ColorTo) bar.SetColorTo(*style.ColorTo);
  if (style.FontColor) bar.Font()->SetColor(*style.FontColor);
  if (style.BorderColor) bar.SetBorderColor(*style.BorderColor);
}

}  // namespace

void TLumCustomDropDown::SetComponentStyle(REZORuvar style) {
  // The custom style stands for colours set by hand and changes none of them.
  if (style == controls::tsCustom) return;
  const TPopupStyle& p = PopupStyle(style);
  if (p.DropDownColor) dropDownColor_ = *p.DropDownColor;
  if (p.DropDownColorTo) dropDownColorTo_ = *p.DropDownColorTo;
  if (p.DropDownBorderColor) dropDownBorderColor_ = *p.DropDownBorderColor;
  ApplyDropDownBarStyle(*header_, p.Header);
  ApplyDropDownBarStyle(*footer_, p.Footer);
  ApplyButtonAppearanceStyle(*buttonAppearance_, style);
}

void TLumCustomDropDown::AppearanceChangedWhileOpen() {
  // A closed pop-up needs no refresh, since DropDown updates header and footer at each opening.
  if (form_ && droppedDown_) form_->UpdateHeaderFooter();
}

void TLumCustomDropDown::HeaderButtonClick(Integer buttonIndex) {
  if (OnDropDownHeaderButtonClick) OnDropDownHeaderButtonClick(this, buttonIndex);
}

void TLumCustomDropDown::FooterButtonClick(Integer buttonIndex) {
  if (OnDropDownFooterButtonClick) OnDropDownFooterButtonClick(this, buttonIndex);
}

}  // namespace dropdown
