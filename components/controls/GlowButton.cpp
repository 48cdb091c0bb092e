// The glow button's behaviour: settings, mouse and keyboard input, the
// hover and press fades, groups and check buttons, the drop-down part,
// repeated clicks, the action link, size states and the key tip.
#include <algorithm>

#include "controls/GDIPicture.h"
#include "controls/LumGlowButton.h"
#include "controls/LumHintInfo.h"
#include "rtl/CodePages.h"
#include "vcl/ActnList.h"
#include "vcl/ExtCtrls.h"
#include "vcl/ImgList.h"
#include "vcl/Menus.h"
#include "vcl/Messages.h"
#include "vcl/Pictures.h"
#include "vcl/WinApi.h"

namespace controls {

using vcl::TColor;
using vcl::TMessage;

namespace {

// The key-data bit that says Alt was held with a key.
constexpr vcl::LPARAM kAltKeyBit = 0x20000000;

// The control under a screen point, disabled ones included: the deepest
// child of the top window that reaches the point.
vcl::TControl* ControlAtScreenPoint(vcl::TControl* from, vcl::TPoint screen) {
  // Without a form the search starts at the outermost parent. A control that has no parent stands
  // for itself if it is windowed; otherwise there is nothing to search.
  vcl::TWinControl* top = vcl::GetParentForm(from);
  if (!top) {
    for (vcl::TWinControl* p = from->Parent(); p; p = p->Parent()) top = p;
    if (!top) top = dynamic_cast<vcl::TWinControl*>(from);
  }
  if (!top) return nullptr;
  const vcl::TPoint local = top->ScreenToClient(screen);
  if (!top->ClientRect().Contains(local)) return nullptr;
  vcl::TControl* found = top;
  vcl::TWinControl* level = top;
  while (level) {
    // Goes one level deeper per turn, converting the screen point to each level's own coordinates.
    // It ends at a level with no child under the point, or at a child that is not windowed and so
    // cannot hold others.
    vcl::TControl* child = level->ControlAtPos(level->ScreenToClient(screen), true, true);
    if (!child) break;
    found = child;
    level = dynamic_cast<vcl::TWinControl*>(child);
  }
  return found;
}

}  // namespace

// ------------------------------------------------------------ action link

void TLumGlowButtonActionLink::SetAction(vcl::TCustomAction* Action) {
  action_ = Action;
  if (!action_) return;
  // These copies are what later changes are measured against: ActionChanged compares them with the
  // action, the link tests compare them with the button.
  checked_ = action_->Checked();
  groupIndex_ = action_->GroupIndex();
  lastImageIndex_ = action_->ImageIndex();
}

void TLumGlowButtonActionLink::ActionChanged() {
  if (!action_) return;
  // The group goes before the checked state, because SetDown will not press a plain button in
  // group 0. The copy is updated only after SetGroupIndex, whose link test needs the old value.
  // With a copy of 0 and a new action group of 2, a button still in group 0 follows to 2, while
  // one that was set to 5 by hand keeps 5.
  if (action_->GroupIndex() != groupIndex_) {
    SetGroupIndex(action_->GroupIndex());
    groupIndex_ = action_->GroupIndex();
  }
  if (action_->Checked() != checked_) {
    SetChecked(action_->Checked());
    checked_ = action_->Checked();
  }
  // SetImageIndex updates the copy itself, and only when the group is linked; otherwise the
  // difference remains and is tried again at the next change.
  if (action_->ImageIndex() != lastImageIndex_) SetImageIndex(action_->ImageIndex());
}

bool TLumGlowButtonActionLink::IsCheckedLinked() {
  const bool linked = action_ && checked_ == client_->Down();
  // The answer is also left in the button, where SetDown and LeftButtonUp read it. A call
  // therefore matters even when its result is dropped, as in ActionChange.
  client_->checkedLinked_ = linked;
  return linked;
}

bool TLumGlowButtonActionLink::IsGroupIndexLinked() {
  const bool linked = action_ && groupIndex_ == client_->GroupIndex();
  client_->groupIndexLinked_ = linked;
  return linked;
}

bool TLumGlowButtonActionLink::IsImageIndexLinked() const {
  return action_ && action_->ImageIndex() == lastImageIndex_;
}

void TLumGlowButtonActionLink::SetChecked(bool Value) {
  if (IsCheckedLinked()) client_->SetDown(Value);
}

void TLumGlowButtonActionLink::SetGroupIndex(int Value) {
  if (IsGroupIndexLinked()) client_->SetGroupIndex(Value);
}

void TLumGlowButtonActionLink::SetImageIndex(int Value) {
  // Image indexes follow while the group does, as the button has always
  // linked them.
  if (!IsGroupIndexLinked()) return;
  lastImageIndex_ = Value;
  client_->Invalidate();
  client_->SetImageIndex(Value);
}

// ------------------------------------------------------------ life


TLumCustomGlowButton::TLumCustomGlowButton(vcl::TComponent* AOwner)
    : vcl::TCustomControl(AOwner),
      appearance_(std::make_unique<TGlowButtonAppearance>()),
      picture_(std::make_unique<TGDIPPicture>()),
      hotPicture_(std::make_unique<TGDIPPicture>()),
      disabledPicture_(std::make_unique<TGDIPPicture>()),
      officeHint_(std::make_unique<TLumHintInfo>()),
      notes_(std::make_unique<rtl::TStringList>()),
      notesFont_(std::make_unique<vcl::TFont>()),
      actionLink_(std::make_unique<TLumGlowButtonActionLink>(this)),
      imagesLink_(std::make_unique<vcl::TChangeLink>()),
      hotImagesLink_(std::make_unique<vcl::TChangeLink>()),
      disabledImagesLink_(std::make_unique<vcl::TChangeLink>()) {
  // A quick second click is a second click, not a double click.
  controlStyle_.Exclude(vcl::csDoubleClicks);
  SetBounds(0, 0, 100, 41);
  SetParentFont(true);
  notesFont_->SetName("Tahoma");
  notesFont_->SetSize(8);
  // These handlers hold a bare this; the objects that carry them are members of the button and end
  // with it.
  appearance_->OnChange = [this](vcl::TObject* s) { AppearanceChanged(s); };
  picture_->OnChange = [this](vcl::TObject*) { SizeRefresh(); };
  disabledPicture_->OnChange = [this](vcl::TObject*) { SizeRefresh(); };
  for (vcl::TChangeLink* link : {imagesLink_.get(), hotImagesLink_.get(), disabledImagesLink_.get()})
    link->OnChange = [this](vcl::TObject*) { Invalidate(); };
}

TLumCustomGlowButton::~TLumCustomGlowButton() {
  // The timers and the key-tip window are owned components; free them now,
  // while their handlers' button is whole.
  if (glowTimer_) vcl::Free(glowTimer_);
  if (repeatTimer_) vcl::Free(repeatTimer_);
  if (keyTip_) vcl::Free(keyTip_);
  glowTimer_ = repeatTimer_ = nullptr;
  keyTip_ = nullptr;
}

void TLumCustomGlowButton::CreateParams(TCreateParams& Params) { vcl::TCustomControl::CreateParams(Params); }

void TLumCustomGlowButton::Loaded() {
  vcl::TCustomControl::Loaded();
  // A form file may give Down before the group. SetDown(true) on a plain button still in group 0
  // records the wish in downWhileLoading_ but leaves down_ false; with all properties read, the
  // mismatch is seen here and the call is repeated.
  if (downWhileLoading_ != down_) SetDown(downWhileLoading_);
}

void TLumCustomGlowButton::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
  vcl::TCustomControl::Notification(AComponent, Operation);
  if (Operation != vcl::opRemove) return;
  // Separate tests without else, since one image list may serve in all three roles. Each match
  // clears the pointer before the component is gone.
  if (AComponent == images_) images_ = nullptr;
  if (AComponent == hotImages_) hotImages_ = nullptr;
  if (AComponent == disabledImages_) disabledImages_ = nullptr;
  if (AComponent == dropDownMenu_) dropDownMenu_ = nullptr;
  if (AComponent == glowTimer_) glowTimer_ = nullptr;
  if (AComponent == repeatTimer_) repeatTimer_ = nullptr;
  if (AComponent == keyTip_) keyTip_ = nullptr;
  if (AComponent == actionLink_->Action()) actionLink_->SetAction(nullptr);
}

vcl::AnsiString TLumCustomGlowButton::Version() const {
  const uint32_t v = GetVersionNumber();
  return std::to_string(v >> 24) + "." + std::to_string((v >> 16) & 0xFF) + "." + std::to_string((v >> 8) & 0xFF) +
         "." + std::to_string(v & 0xFF);
}

bool TLumCustomGlowButton::HasFocusBorder() const {
  return focused_ && (focusType_ == ftBorder || focusType_ == ftHotBorder);
}

// ------------------------------------------------------------ settings

void TLumCustomGlowButton::SetAppearance(const TGlowButtonAppearance* Value) {
  appearance_->Assign(Value);
  RecolourKeyTip();
}

void TLumCustomGlowButton::AppearanceChanged(vcl::TObject*) {
  Invalidate();
  RecolourKeyTip();
}

void TLumCustomGlowButton::RecolourKeyTip() {
  // Nothing is lost without a tip: ShowShortCutHint colours the window when it creates it.
  if (!keyTip_) return;
  keyTip_->SetTopColor(vcl::clWhite);
  keyTip_->SetBottomColor(appearance_->Color());
}

void TLumCustomGlowButton::SetComponentStyle(REZORuvar AStyle) {
  LoadGlowAppearancePreset(*appearance_, AStyle);
  Invalidate();
  RecolourKeyTip();
}

void TLumCustomGlowButton::SetAllowAllUp(bool Value) {
  if (allowAllUp_ == Value) return;
  allowAllUp_ = Value;
  AnnounceGroup();
}

void TLumCustomGlowButton::SetGroupIndex(int Value) {
  if (groupIndex_ == Value) return;
  groupIndex_ = Value;
  // If this button is down, the announcement makes a button that is down in the new group come up,
  // so the group keeps a single one pressed.
  AnnounceGroup();
}

void TLumCustomGlowButton::SetAntiAlias(TAntiAlias Value) {
  if (antiAlias_ == Value) return;
  antiAlias_ = Value;
  Invalidate();
}

void TLumCustomGlowButton::SetAutoSize(bool Value) {
  if (autoSize_ == Value) return;
  autoSize_ = Value;
  SizeRefresh();
}

void TLumCustomGlowButton::SetBorderStyle(vcl::TBorderStyle Value) {
  if (borderStyle_ == Value) return;
  borderStyle_ = Value;
  Invalidate();
}

void TLumCustomGlowButton::SetDefault(bool Value) {
  default_ = Value;
  // default_ is the setting; defaultActive_ says whether this button answers Enter at the moment,
  // and CM_FOCUSCHANGED moves it as the focus travels.
  defaultActive_ = Value;
}

void TLumCustomGlowButton::AttachImages(vcl::TImageList*& Field, vcl::TChangeLink* Link, vcl::TImageList* Value) {
  if (Field == Value) return;
  if (Field) {
    Field->UnRegisterChanges(Link);
    Field->RemoveFreeNotification(this);
  }
  Field = Value;
  if (Field) {
    // The change link repaints the button when the list's images change; the free notification
    // lets Notification clear the field when the list is destroyed.
    Field->RegisterChanges(Link);
    Field->FreeNotification(this);
  }
}

void TLumCustomGlowButton::SetDisabledImages(vcl::TImageList* Value) {
  AttachImages(disabledImages_, disabledImagesLink_.get(), Value);
  Invalidate();
}

void TLumCustomGlowButton::SetHotImages(vcl::TImageList* Value) {
  AttachImages(hotImages_, hotImagesLink_.get(), Value);
  Invalidate();
}

void TLumCustomGlowButton::SetImages(vcl::TImageList* Value) {
  AttachImages(images_, imagesLink_.get(), Value);
  SizeRefresh();
  Invalidate();
}

void TLumCustomGlowButton::SetImageIndex(int Value) {
  if (imageIndex_ == Value) return;
  imageIndex_ = Value;
  SizeRefresh();
}

void TLumCustomGlowButton::SetDisabledPicture(const TGDIPPicture* Value) {
  disabledPicture_->Assign(Value);
  Invalidate();
}

void TLumCustomGlowButton::SetHotPicture(const TGDIPPicture* Value) { hotPicture_->Assign(Value); }

void TLumCustomGlowButton::SetPicture(const TGDIPPicture* Value) { picture_->Assign(Value); }

void TLumCustomGlowButton::SetDropDownButton(bool Value) {
  if (dropDownButton_ == Value) return;
  dropDownButton_ = Value;
  sizeDirty_ = true;
  Invalidate();
}

void TLumCustomGlowButton::SetDropDownDirection(TDropDownDirection Value) {
  if (dropDownDirection_ == Value) return;
  dropDownDirection_ = Value;
  Invalidate();
}

void TLumCustomGlowButton::SetDropDownMenu(vcl::TPopupMenu* Value) {
  if (dropDownMenu_ == Value) return;
  if (dropDownMenu_) dropDownMenu_->RemoveFreeNotification(this);
  dropDownMenu_ = Value;
  if (dropDownMenu_) dropDownMenu_->FreeNotification(this);
}

void TLumCustomGlowButton::SetDropDownPosition(TDropDownPosition Value) {
  if (dropDownPosition_ == Value) return;
  dropDownPosition_ = Value;
  // The position affects the size only while the drop-down part is shown.
  if (dropDownButton_) sizeDirty_ = true;
  Invalidate();
}

void TLumCustomGlowButton::SetLayout(TButtonLayout Value) {
  if (layout_ == Value) return;
  layout_ = Value;
  Invalidate();
}

void TLumCustomGlowButton::SetMarginHorz(int Value) {
  if (marginHorz_ == Value) return;
  marginHorz_ = Value;
  SizeRefresh();
}

void TLumCustomGlowButton::SetMarginVert(int Value) {
  if (marginVert_ == Value) return;
  marginVert_ = Value;
  SizeRefresh();
}

void TLumCustomGlowButton::SetMaxButtonSizeState(TButtonSizeState Value) {
  if (maxSizeState_ == Value) return;
  maxSizeState_ = Value;
  // A new maximum is taken on at once, whereas a new minimum only raises a state that lies below
  // it.
  SetButtonSizeState(Value);
}

void TLumCustomGlowButton::SetMinButtonSizeState(TButtonSizeState Value) {
  if (minSizeState_ == Value) return;
  minSizeState_ = Value;
  // Compares enum values, so the declaration order of TButtonSizeState matters here.
  if (Value > sizeState_) SetButtonSizeState(Value);
}

void TLumCustomGlowButton::SetNotes(const rtl::TStrings* Value) {
  // Value is dereferenced and must not be null.
  notes_->Assign(*Value);
  Invalidate();
}

void TLumCustomGlowButton::SetNotesFont(const vcl::TFont* Value) {
  notesFont_->Assign(Value);
  Invalidate();
}

void TLumCustomGlowButton::SetOfficeHint(const TLumHintInfo* Value) { officeHint_->Assign(Value); }

void TLumCustomGlowButton::SetPosition(TButtonPosition Value) {
  if (position_ == Value) return;
  position_ = Value;
  Invalidate();
}

void TLumCustomGlowButton::SetRounded(bool Value) {
  if (rounded_ == Value) return;
  rounded_ = Value;
  Invalidate();
}

void TLumCustomGlowButton::SetShowCaption(bool Value) {
  if (showCaption_ == Value) return;
  showCaption_ = Value;
  SizeRefresh();
  Invalidate();
}

void TLumCustomGlowButton::SetShowDisabled(bool Value) {
  if (showDisabled_ == Value) return;
  showDisabled_ = Value;
  Invalidate();
}

void TLumCustomGlowButton::SetSpacing(int Value) {
  if (spacing_ == Value) return;
  spacing_ = Value;
  Invalidate();
}

void TLumCustomGlowButton::SetStyle(TLumButtonStyle Value) { style_ = Value; }

void TLumCustomGlowButton::SetTrimming(StringTrimming Value) {
  if (trimming_ == Value) return;
  trimming_ = Value;
  Invalidate();
}

void TLumCustomGlowButton::SetWordWrap(bool Value) {
  if (wordWrap_ == Value) return;
  wordWrap_ = Value;
  Invalidate();
}

void TLumCustomGlowButton::SetWideCaption(const rtl::WideString& Value) {
  if (wideCaption_ == Value) return;
  wideCaption_ = Value;
  if (autoSize_) {
    // PaintNow paints inside this call, so the flag is up for just that pass. A plain Invalidate
    // would paint later, when the flag is down again.
    forceMeasure_ = true;
    PaintNow();
    forceMeasure_ = false;
  } else {
    Invalidate();
  }
}

void TLumCustomGlowButton::Assign(const vcl::TPersistent* Source) {
  const auto* from = dynamic_cast<const TLumCustomGlowButton*>(Source);
  // A source of another class is ignored without an error. The appearance, style, group, down
  // state, layout and drop-down settings are not among what is copied below.
  if (!from) return;
  SetAlign(from->Align());
  SetAction(from->Action());
  SetAnchors(from->Anchors());
  SetAntiAlias(from->AntiAlias());
  SetAutoSize(from->AutoSize());
  SetBorderStyle(from->BorderStyle());
  SetCancel(from->Cancel());
  SetCaption(from->Caption());
  Constraints()->Assign(const_cast<TLumCustomGlowButton*>(from)->Constraints());
  SetDefault(from->Default());
  SetFont(const_cast<TLumCustomGlowButton*>(from)->Font());
  SetImageIndex(from->ImageIndex());
  SetDisabledPicture(from->DisabledPicture());
  SetFocusType(from->FocusType());
  SetHotPicture(from->HotPicture());
  SetMarginVert(from->MarginVert());
  SetMarginHorz(from->MarginHorz());
  SetModalResult(from->ModalResult());
  SetNotes(from->Notes());
  SetNotesFont(from->NotesFont());
  SetOfficeHint(from->OfficeHint());
  SetParentFont(from->ParentFont());
  SetPicture(from->Picture());
  SetPopupMenu(from->PopupMenu());
  SetPosition(from->Position());
  SetInitRepeatPause(from->InitRepeatPause());
  SetRepeatPause(from->RepeatPause());
  SetRepeatClick(from->RepeatClick());
  SetRounded(from->Rounded());
  SetShortCutHint(from->ShortCutHint());
  SetShortCutHintPos(from->ShortCutHintPos());
  SetShowCaption(from->ShowCaption());
  SetShowDisabled(from->ShowDisabled());
  SetSpacing(from->Spacing());
  SetTransparent(from->Transparent());
  SetTrimming(from->Trimming());
  SetWordWrap(from->WordWrap());
  SetShowHint(from->ShowHint());
  SetParentShowHint(from->ParentShowHint());
  // A tab order counts positions among the children of one parent, so it means something only when
  // both buttons share theirs.
  if (Parent() && from->Parent() == Parent()) SetTabOrder(const_cast<TLumCustomGlowButton*>(from)->TabOrder());
  SetTabStop(from->TabStop());
  SetVisible(from->Visible());
  // The image lists are references to components of the form: the copy
  // points at the same lists.
  SetImages(from->Images());
  SetHotImages(from->HotImages());
  SetDisabledImages(from->DisabledImages());
}

// ------------------------------------------------------------ size

void TLumCustomGlowButton::PaintNow() {
  // A button without a window has nothing to paint. With one, Update paints before returning,
  // which the callers rely on when they set a paint state or flag just around this call.
  if (!HandleAllocated()) return;
  Invalidate();
  Update();
}

void TLumCustomGlowButton::SizeRefresh() {
  if (!autoSize_) {
    Invalidate();
    return;
  }
  forceMeasure_ = true;
  Invalidate();
  // While designing or loading, or without a parent or window, only the Invalidate above takes
  // effect, and the later paint runs with the flag down.
  if (Parent() && !ComponentState().Contains(vcl::csDesigning) && !Loading() && HandleAllocated()) PaintNow();
  forceMeasure_ = false;
}

void TLumCustomGlowButton::SetButtonSizeState(TButtonSizeState State) {
  if (State == sizeState_) return;
  // Saved only on leaving bsLarge, so going from large through the smaller states and back
  // restores the large layout and not the glyph-left one forced in between.
  if (sizeState_ == bsLarge) {
    savedLayout_ = layout_;
    savedDropDownPosition_ = dropDownPosition_;
  }
  sizeState_ = State;
  if (autoSize_) {
    if (State == bsLarge) {
      layout_ = savedLayout_;
      dropDownPosition_ = savedDropDownPosition_;
    } else {
      layout_ = blGlyphLeft;
      dropDownPosition_ = dpRight;
    }
  }
  sizeDirty_ = true;
  Invalidate();
  PaintNow();
}

// ------------------------------------------------------------ click

void TLumCustomGlowButton::Click() {
  // Set before the handlers run, so that an OnClick handler can still change the form's result.
  if (vcl::TCustomForm* form = vcl::GetParentForm(this)) form->SetModalResult(modalResult_);
  if (OnInternalClick) OnInternalClick(this);
  vcl::TCustomControl::Click();
}

void TLumCustomGlowButton::KeyboardClick() {
  // In both cases the whole face stands for the menu: a menu button without a separate arrow part,
  // or one whose arrow part is not split off and that is neither a check button nor in a group.
  // Without a menu attached it clicks like any other.
  if ((!dropDownButton_ && IsMenuButton()) ||
      (dropDownButton_ && style_ != bsCheck && groupIndex_ <= 0 && !dropDownSplit_)) {
    if (dropDownMenu_)
      DoDropDown();
    else
      Click();
    return;
  }
  if (style_ == bsCheck) {
    // Toggled before Click, so that a click handler reads the new state.
    SetDown(!down_);
    paintState_ = kDown;
    Invalidate();
  }
  Click();
}

vcl::TPoint TLumCustomGlowButton::DropDownPoint() const {
  // Left and Top are in the parent's coordinates, hence the parent's conversion to the screen. A
  // 100 by 41 button at 10, 20 opens its menu at 10, 61 when dropping down and at 110, 20
  // otherwise. Without a parent the local point is returned unconverted.
  const vcl::TPoint local = dropDownDirection_ == ddDown ? vcl::TPoint{Left(), Top() + Height()}
                                                         : vcl::TPoint{Left() + Width(), Top()};
  return Parent() ? Parent()->ClientToScreen(local) : local;
}

void TLumCustomGlowButton::DoDropDown() {
  if (!IsMenuButton() && !dropDownMenu_) {
    Invalidate();
    return;
  }
  if (dropDownMenu_) {
    paintState_ = kDown;
    // Runs before the menu opens, so that a handler can fill or replace it; this is why
    // dropDownMenu_ is tested again before Popup.
    if (OnDropDown) OnDropDown(this);
    // The pressed look has to be painted now: Popup keeps control until the menu closes.
    PaintNow();
    const vcl::TPoint at = DropDownPoint();
    if (dropDownMenu_) dropDownMenu_->Popup(at.X, at.Y);
    paintState_ = kUp;
    PaintNow();
  }
  Invalidate();
}

void TLumCustomGlowButton::DropDownFromPress() {
  inControl_ = false;
  // Called before the menu is tested, so a handler can still attach one in the last moment.
  if (OnDropDown) OnDropDown(this);
  if (dropDownMenu_) {
    pressed_ = false;
    hotLook_ = false;
    droppedDown_ = true;
    entered_ = true;
    PaintNow();
    const vcl::TPoint at = DropDownPoint();
    try {
      dropDownMenu_->Popup(at.X, at.Y);
    } catch (...) {
      // Lowered on this path too, or the button would keep its dropped look after a menu handler
      // raised.
      droppedDown_ = false;
      throw;
    }
    droppedDown_ = false;
    // The cursor may have moved off while the menu held the mouse, without a leave message for
    // this button, so the hover flags are corrected by hand.
    if (!ClientRect().Contains(ScreenToClient(vcl::GetCursorPos()))) {
      entered_ = inControl_ = hotLook_ = overArrow_ = false;
    }
    PaintNow();
  }
  // The menu's own loop takes the release that ends this press, so the
  // press ends here and no click follows it.
  mouseButtonDown_ = false;
  pressed_ = false;
  // If a release does arrive later, LeftButtonUp would otherwise set csClicked again and fire a
  // click.
  leftDownSeen_ = false;
  controlState_.Exclude(vcl::csClicked).Exclude(vcl::csLButtonDown);
  SetMouseCapture(false);
  Invalidate();
}

// ------------------------------------------------------------ groups

void TLumCustomGlowButton::AnnounceGroup() {
  if (!Parent()) return;
  // The message carries the group and the sender's address. Broadcast delivers before it returns,
  // so the pointer is still good when the siblings read it; the sender gets the message as well
  // and skips itself.
  TMessage m{vcl::CM_BUTTONPRESSED, static_cast<vcl::WPARAM>(groupIndex_), reinterpret_cast<vcl::LPARAM>(this), 0};
  Parent()->Broadcast(m);
}

void TLumCustomGlowButton::SetDown(bool Value) {
  // Only the wish is recorded here; the rules below still apply, and Loaded repeats the call once
  // the group and style are known.
  if (Loading()) downWhileLoading_ = Value;
  // A plain button outside a group cannot stay down.
  if (groupIndex_ == 0 && style_ == bsButton) Value = false;
  // Check buttons stand apart from the groups: they change freely in both directions and announce
  // nothing.
  if (style_ == bsCheck) {
    down_ = Value;
    paintState_ = Value ? kDown : kUp;
    Invalidate();
    return;
  }
  // Without AllowAllUp a grouped button that is down refuses to be raised through this method. It
  // comes up only when a sibling goes down, because ButtonPressed writes down_ directly.
  if (Value == down_ || (down_ && !allowAllUp_)) return;
  down_ = Value;
  if (Value) {
    if (paintState_ == kUp) Invalidate();
    paintState_ = kExclusive;
  } else {
    paintState_ = kUp;
    Invalidate();
  }
  // While the down state is linked to an action, no announcement is made from here.
  if (Value && !checkedLinked_) AnnounceGroup();
}

void TLumCustomGlowButton::ButtonPressed(TMessage& Message) {
  if (static_cast<int>(Message.WParam) != groupIndex_) return;
  auto* sender = reinterpret_cast<TLumCustomGlowButton*>(Message.LParam);
  // Only a sender that is down raises the others, so a raised button that merely changes its group
  // disturbs nobody.
  if (sender == this || !sender || !sender->Down() || !down_) return;
  down_ = false;
  paintState_ = kUp;
  Invalidate();
}

// ------------------------------------------------------------ fades

void TLumCustomGlowButton::StartGlowTimer() {
  // One timer serves both fades. While it runs, callers simply change the kind and the step, and
  // the next tick follows the new direction.
  if (glowTimer_) return;
  glowTimer_ = new vcl::TTimer(this);
  glowTimer_->SetInterval(static_cast<vcl::Cardinal>(GlowFadeInterval));
  glowTimer_->OnTimer = [this](vcl::TObject* s) { GlowTick(s); };
}

void TLumCustomGlowButton::GlowTick(vcl::TObject*) {
  // Picks the position the current fade moves, 0 to 100. With no fade there is none, and the tick
  // goes straight to removing the timer.
  int* pos = fadeKind_ == kFadePress ? &pressPos_ : fadeKind_ == kFadeHover ? &hotPos_ : nullptr;
  bool finished = pos == nullptr;
  if (pos) {
    *pos += fadeStep_;
    // The limits themselves do not end a fade. From 0 in steps of 20 the fifth tick reaches 100
    // and the sixth gives 120, which is clamped to 100 and finishes; the way down ends alike at
    // -20.
    if (*pos > 100 || *pos < 0) {
      *pos = std::clamp(*pos, 0, 100);
      // A release leaves pressed_ up so that the press can fade out; it is dropped only when that
      // fade has reached zero.
      if (fadeKind_ == kFadePress && fadeStep_ < 0) pressed_ = resumePressed_ = false;
      finished = true;
    }
  }
  if (!finished) {
    Invalidate();
    return;
  }
  fadeKind_ = kFadeIdle;
  // Last thing this handler does: the timer that called it goes.
  vcl::TTimer* timer = glowTimer_;
  // Cleared before the timer is freed, so that StartGlowTimer can make a new one and nothing
  // refers to the old.
  glowTimer_ = nullptr;
  Invalidate();
  vcl::Free(timer);
}

// ------------------------------------------------------------ mouse

void TLumCustomGlowButton::MouseEnter() {
  // Enter messages can come twice, from the system and from SyncInControl; entered_ lets only the
  // first through.
  if (ComponentState().Contains(vcl::csDesigning) || entered_) return;
  hotLook_ = true;
  // The cursor has come back with the button still held since the press, so the pressed look
  // returns.
  if (resumePressed_) pressed_ = true;
  StartGlowTimer();
  // Both fades share one kind and one step, so a hover fade must not start over a running press
  // fade.
  if (!pressed_ && fadeKind_ != kFadePress) {
    fadeStep_ = 20;
    fadeKind_ = kFadeHover;
  }
  Invalidate();
  inControl_ = true;
  entered_ = true;
}

void TLumCustomGlowButton::MouseLeave() {
  if (ComponentState().Contains(vcl::csDesigning) || !entered_) return;
  entered_ = inControl_ = hotLook_ = overArrow_ = false;
  // Dragged off while held: the pressed look goes, but resumePressed_ remembers the press for
  // MouseEnter. LeftButtonUp clears it if the release comes outside.
  if (pressed_ && mouseButtonDown_) {
    pressed_ = false;
    fadeStep_ = -20;
    fadeKind_ = kFadeHover;
    Invalidate();
    resumePressed_ = true;
  } else {
    pressed_ = false;
    // Starts from full, so the fade out has its whole length even when the fade in was cut short.
    hotPos_ = 100;
    fadeStep_ = -20;
    fadeKind_ = kFadeHover;
  }
  StartGlowTimer();
}

void TLumCustomGlowButton::MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, vcl::Integer X,
                                     vcl::Integer Y) {
  vcl::TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != vcl::mbLeft) return;
  if (repeatClick_) {
    if (!repeatTimer_) {
      repeatTimer_ = new vcl::TTimer(this);
      // Switched off until the handler and the first pause are set below.
      repeatTimer_->SetEnabled(false);
    }
    repeatTimer_->OnTimer = [this](vcl::TObject* s) { RepeatClickTick(s); };
    repeatTimer_->SetInterval(static_cast<vcl::Cardinal>(initRepeatPause_));
    // Off and on again restarts the countdown, so a quick second press waits the full initial
    // pause too.
    repeatTimer_->SetEnabled(false);
    repeatTimer_->SetEnabled(true);
  }
  pressed_ = true;
  mouseButtonDown_ = true;
  if (TabStop() && CanFocus()) SetFocus();
  StartGlowTimer();
  fadeStep_ = 20;
  fadeKind_ = kFadePress;

  // The arrow takes the last 13 pixels on the right or at the bottom: on a button 100 wide, X 87
  // is on it and X 86 is not.
  const bool onArrow = (dropDownPosition_ == dpRight && X > Width() - 14) ||
                       (dropDownPosition_ == dpBottom && Y > Height() - 14);
  // Three kinds of press open the menu: on a menu button without an arrow part, on the arrow of a
  // split button, and anywhere on an unsplit one that is neither a check button nor grouped.
  const bool dropPress = (!dropDownButton_ && IsMenuButton()) || (dropDownButton_ && onArrow && dropDownSplit_) ||
                         (dropDownButton_ && !dropDownSplit_ && style_ != bsCheck && groupIndex_ <= 0);
  if (dropPress) {
    DropDownFromPress();
    return;
  }
  // Kept from before the toggle, so that LeftButtonUp can undo it when the release comes outside.
  downAtPress_ = down_;
  // A check button toggles at the press, whereas a grouped button waits for the release.
  if (style_ == bsCheck) SetDown(!down_);
  if (!down_) {
    paintState_ = kDown;
    Invalidate();
  }
  if (style_ == bsCheck) paintState_ = kDown;
  // Marks an ordinary press. Menu presses have returned above, so neither MouseMove nor
  // LeftButtonUp treats them as one.
  pressTracking_ = true;
}

void TLumCustomGlowButton::MouseMove(vcl::TShiftState Shift, vcl::Integer X, vcl::Integer Y) {
  vcl::TCustomControl::MouseMove(Shift, X, Y);
  if (ComponentState().Contains(vcl::csDesigning)) return;
  const bool over = (dropDownPosition_ == dpRight && X > Width() - 12) ||
                    (dropDownPosition_ == dpBottom && Y > Height() - 12);
  if (over != overArrow_) {
    overArrow_ = over;
    Invalidate();
  }
  if (pressTracking_) {
    const bool inside = X >= 0 && X < ClientWidth() && Y >= 0 && Y <= ClientHeight();
    // Dragging off shows a raised button as up again, but a grouped one that is down keeps its
    // exclusive look; a check button that is down stays at kDown.
    uint8_t target = inside ? (down_ ? kExclusive : kDown) : (down_ ? kExclusive : kUp);
    if (style_ == bsCheck && down_) target = kDown;
    if (target != paintState_) {
      paintState_ = target;
      Invalidate();
    }
  } else if (!inControl_) {
    SyncInControl();
  }
}

void TLumCustomGlowButton::SyncInControl() {
  // A disabled button takes no part in the hover handling.
  if (!Enabled()) return;
  // Whether the cursor is over this button (the control under it, disabled
  // ones included, is this one). A mismatch with the flag tells the button
  // of an enter or a leave it missed; the flag then says where the cursor
  // is, whatever the enter and leave handling (which only acts on a change
  // of the entered state) did with it.
  const bool over = ControlAtScreenPoint(this, vcl::GetCursorPos()) == this;
  if (over == inControl_) return;
  inControl_ = over;
  Perform(over ? vcl::CM_MOUSEENTER : vcl::CM_MOUSELEAVE);
  inControl_ = over;
}

void TLumCustomGlowButton::LeftButtonDown(TMessage& Message) {
  // Must be set before the inherited handling, which leads to MouseDown: a press that opens a menu
  // clears the flag there, and setting it afterwards would bring back the click.
  leftDownSeen_ = true;
  vcl::TCustomControl::Dispatch(Message);
}

void TLumCustomGlowButton::LeftButtonUp(TMessage& Message) {
  const vcl::TWMMouse mouse(Message);
  // The press fade is turned round whichever branch follows, since the button is no longer held.
  StartGlowTimer();
  fadeStep_ = -20;
  fadeKind_ = kFadePress;
  mouseButtonDown_ = false;
  resumePressed_ = false;

  bool upDone = false;
  auto classUp = [&] {
    // Several branches below call this, yet the class library must see the release once, or it
    // could click twice.
    if (upDone) return;
    upDone = true;
    // The inherited release handling clicks only while csClicked is set, so it is set for a
    // release whose press this button saw.
    if (leftDownSeen_) controlState_.Include(vcl::csClicked);
    leftDownSeen_ = false;
    vcl::TCustomControl::Dispatch(Message);
  };
  auto* action = dynamic_cast<vcl::TCustomAction*>(Action());

  if ((dropDownButton_ || !IsMenuButton()) && pressTracking_) {
    pressTracking_ = false;
    const bool inside = mouse.XPos >= 0 && mouse.XPos < ClientWidth() && mouse.YPos >= 0 &&
                        mouse.YPos <= ClientHeight();
    bool done = false;
    if (groupIndex_ == 0) {
      paintState_ = kUp;
      inControl_ = false;
      if (style_ == bsCheck) {
        if (action) {
          // The click goes first here, because it runs the action. If the action governs the
          // state, through a link or AutoCheck, the result is its own and the code below must not
          // touch it.
          classUp();
          if (checkedLinked_ || groupIndexLinked_ || action->AutoCheck()) done = true;
        }
        if (!done) {
          // Released outside: the toggle made at the press is undone,
          // whichever way it went.
          if (!inside && down_ != downAtPress_) SetDown(downAtPress_);
          Invalidate();
        }
      }
      if (!done && inside && paintState_ != kDown && paintState_ != kExclusive) Invalidate();
    } else {
      if (action && (checkedLinked_ || groupIndexLinked_)) {
        // The action's execution decides which button of the group is down, so no SetDown follows.
        classUp();
        done = true;
      } else if (inside) {
        // Grouped buttons change here, at the release. For one that is already down SetDown
        // refuses unless AllowAllUp is on, so a second click leaves it pressed.
        SetDown(!down_);
        if (down_) Invalidate();
      } else {
        // Released outside: a button that was down goes back to its settled look, and the state
        // does not change.
        if (down_) paintState_ = kExclusive;
        Invalidate();
      }
    }
    if (!done) SyncInControl();
    if (done) return;
  }
  // Reached with the down state settled, so that OnClick reads the new value. If an action branch
  // has already passed the release on, this call does nothing.
  classUp();
  if (style_ == bsCheck || groupIndex_ > 0) Invalidate();
  Invalidate();
}

void TLumCustomGlowButton::MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, vcl::Integer X, vcl::Integer Y) {
  vcl::TCustomControl::MouseUp(Button, Shift, X, Y);
  // There is no test of the button, so the release of any one ends the repetition.
  if (repeatTimer_) repeatTimer_->SetEnabled(false);
}

void TLumCustomGlowButton::RepeatClickTick(vcl::TObject*) {
  // The first tick came after the initial pause; from here on the repeat pause applies.
  repeatTimer_->SetInterval(static_cast<vcl::Cardinal>(repeatPause_));
  // The class library's windows do not report Qt's implicit grab of a
  // pressed widget, so the press the button is holding stands for the
  // capture it has from the press to the release.
  if (pressed_ && (mouseButtonDown_ || MouseCapture())) {
    try {
      Click();
    } catch (...) {
      // Stopped so that a failing click handler is not called again at the next tick. The pointer
      // is tested because Click runs foreign code that may have removed the timer.
      if (repeatTimer_) repeatTimer_->SetEnabled(false);
      throw;
    }
  }
}

// ------------------------------------------------------------ keyboard

void TLumCustomGlowButton::KeyDown(vcl::Word& Key, vcl::TShiftState Shift) {
  vcl::TCustomControl::KeyDown(Key, Shift);
  // Key is passed by reference, so an OnKeyDown handler that sets it to 0 in the inherited call
  // suppresses the reaction here.
  if (Key == vcl::VK_RETURN || Key == vcl::VK_SPACE) {
    // Only the look changes at this point; the click itself comes from KeyPress.
    pressed_ = true;
    paintState_ = kDown;
    Invalidate();
  }
  if (Key == vcl::VK_F4) DoDropDown();
  if (OnInternalKeyDown) OnInternalKeyDown(this, Key, Shift);
}

void TLumCustomGlowButton::KeyPress(vcl::WideChar& Key) {
  vcl::TCustomControl::KeyPress(Key);
  if (Key == u' ' || Key == u'\r') {
    // The inherited Click is called directly, past this class's own, so the modal result has to be
    // set here and OnInternalClick does not fire.
    if (vcl::TCustomForm* form = vcl::GetParentForm(this)) form->SetModalResult(modalResult_);
    // OnClick as the class library fires it: a linked action's handler
    // stands for an OnClick the button was not given.
    vcl::TCustomControl::Click();
  }
}

void TLumCustomGlowButton::KeyUp(vcl::Word& Key, vcl::TShiftState Shift) {
  vcl::TCustomControl::KeyUp(Key, Shift);
  pressed_ = false;
  paintState_ = kUp;
  Invalidate();
}

void TLumCustomGlowButton::DoEnter() {
  vcl::TCustomControl::DoEnter();
  Invalidate();
  focused_ = true;
}

void TLumCustomGlowButton::DoExit() {
  vcl::TCustomControl::DoExit();
  // The release of a held key goes to the control that has the focus next, so the press must end
  // here.
  pressed_ = false;
  paintState_ = kUp;
  focused_ = false;
  Invalidate();
}

vcl::AnsiString TLumCustomGlowButton::AccelCaption() const {
  // The plain caption wins; the wide one supplies the accelerator only when the plain one is
  // empty.
  if (!Caption().empty()) return Caption();
  return rtl::WideToUtf8(wideCaption_);
}

// ------------------------------------------------------------ key tips

void TLumCustomGlowButton::ShowShortCutHint() {
  // Made on first use, then kept and merely hidden, so later calls only set its text and place.
  if (!keyTip_) {
    keyTip_ = new TShortCutHintWindow(this);
    keyTip_->SetParent(this);
    keyTip_->SetVisible(false);
    RecolourKeyTip();
  }
  keyTip_->SetCaption(shortCutHint_);
  const vcl::TPoint P = ClientToScreen({0, 0});
  // A local copy: the handler below may change it for this showing without altering the setting.
  TShortCutHintPos position = shortCutHintPos_;
  if (OnShortCutHintPos) OnShortCutHintPos(this, sizeState_, position);
  // Tested after the handler, which may itself have answered shpAuto.
  if (position == shpAuto) position = shpTop;
  const vcl::TPoint at = KeyTipPlacement(position, P, Width(), Height(), keyTip_->Width(), keyTip_->Height());
  keyTip_->SetLeft(at.X);
  keyTip_->SetTop(at.Y);
  keyTip_->SetVisible(true);
}

void TLumCustomGlowButton::HideShortCutHint() {
  if (keyTip_) keyTip_->SetVisible(false);
}

// ------------------------------------------------------------ action

void TLumCustomGlowButton::ActionChange(vcl::TBasicAction* Sender) {
  vcl::TCustomControl::ActionChange(Sender);
  auto* action = dynamic_cast<vcl::TCustomAction*>(Sender);
  if (!action) return;
  // First contact with this action. Later changes go to the other branch, where only differences
  // from the stored copies are passed on.
  if (action != actionLink_->Action()) {
    // A newly bound action: its group when the button has none, and its
    // image.
    if (groupIndex_ == 0) SetGroupIndex(action->GroupIndex());
    SetImageIndex(action->ImageIndex());
    actionLink_->SetAction(action);
    // Called for what they store: checkedLinked_ and groupIndexLinked_ must be known before the
    // next press. They come after SetAction, which fills the copies they compare.
    actionLink_->IsCheckedLinked();
    actionLink_->IsGroupIndexLinked();
  } else {
    actionLink_->ActionChanged();
  }
  if (autoSize_ && Parent() && HandleAllocated()) {
    forceMeasure_ = true;
    PaintNow();
    forceMeasure_ = false;
  }
}

// ------------------------------------------------------------ messages

void TLumCustomGlowButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case vcl::CM_MOUSEENTER:
      vcl::TCustomControl::Dispatch(Message);
      MouseEnter();
      return;
    case vcl::CM_MOUSELEAVE:
      vcl::TCustomControl::Dispatch(Message);
      MouseLeave();
      return;
    case vcl::CM_TEXTCHANGED:
      vcl::TCustomControl::Dispatch(Message);
      if (autoSize_) SizeRefresh();
      return;
    case vcl::CN_COMMAND:
      // A high word of zero is the click notice of a Windows button; other notices are dropped.
      if (Message.WParamHi() == 0) Click();
      return;
    case vcl::WM_GETDLGCODE:
      if (OnInternalKeyDown) {
        // With a key listener attached the button asks for the arrow keys, which the form would
        // otherwise use to move the focus.
        Message.Result = vcl::DLGC_WANTARROWS;
        return;
      }
      vcl::TCustomControl::Dispatch(Message);
      return;
    case vcl::WM_LBUTTONDOWN:
      LeftButtonDown(Message);
      return;
    case vcl::WM_LBUTTONUP:
      LeftButtonUp(Message);
      return;
    case vcl::WM_ERASEBKGND:
      // Paint covers the whole client area (or the parent's background
      // under a transparent button).
      Message.Result = 1;
      return;
    case vcl::CM_DIALOGKEY: {
      const auto key = static_cast<vcl::Word>(Message.WParam);
      // GetKeyState is negative while a key is held, so this asks for Alt, Shift and Ctrl all to
      // be up.
      const bool noShift = (Message.LParam & kAltKeyBit) == 0 && vcl::GetKeyState(vcl::VK_SHIFT) >= 0 &&
                           vcl::GetKeyState(vcl::VK_CONTROL) >= 0;
      if (((key == vcl::VK_RETURN && defaultActive_) || (key == vcl::VK_ESCAPE && cancel_)) && noShift &&
          CanFocus()) {
        KeyboardClick();
        paintState_ = kUp;
        // Tells the form that the key is used up, so it offers it to no other control.
        Message.Result = 1;
        return;
      }
      vcl::TCustomControl::Dispatch(Message);
      return;
    }
    case vcl::CM_DIALOGCHAR: {
      // Alt is taken from the message's key data or from the live key state; either is enough.
      const bool alt = (Message.LParam & kAltKeyBit) != 0 || vcl::GetKeyState(vcl::VK_MENU) < 0;
      if (alt && vcl::IsAccel(static_cast<vcl::Word>(Message.WParam), AccelCaption()) && CanFocus()) {
        if (IsMenuButton() || dropDownMenu_)
          DoDropDown();
        else
          Click();
        Message.Result = 1;
        return;
      }
      vcl::TCustomControl::Dispatch(Message);
      return;
    }
    case vcl::CM_FOCUSCHANGED: {
      auto* focused = reinterpret_cast<vcl::TControl*>(Message.LParam);
      // A glow button that gets the focus answers Enter itself, and the others give it up, even
      // the default one. When the focus goes to another kind of control, or to none, the button
      // set as default has it again.
      if (auto* glowButton = dynamic_cast<TLumCustomGlowButton*>(focused))
        defaultActive_ = glowButton == this;
      else
        defaultActive_ = default_;
      return;
    }
    case vcl::CM_BUTTONPRESSED:
      ButtonPressed(Message);
      return;
    default:
      vcl::TCustomControl::Dispatch(Message);
  }
}

}  // namespace controls
