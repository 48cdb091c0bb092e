// The toolbar as its controls see it (see RorIvezEviToolBar.h).
#include "ribbon/RorIvezEviToolBar.h"

#include <algorithm>
#include <vector>
#include <string>

#include "controls/LumGlowButton.h"
#include "ribbon/RorIvezEviButtons.h"
#include "ribbon/RorIvezEviDockPanel.h"
#include "ribbon/RorIvezEviPager.h"
#include "ribbon/RorIvezEviRecords.h"
#include "rtl/Exceptions.h"
#include "vcl/Forms.h"
#include "vcl/ImgList.h"
#include "vcl/Menus.h"
#include "vcl/Messages.h"
#include "vcl/TakeKeyFirst.h"

namespace ribbon {

rtl::AnsiString VersionText(rtl::Cardinal Packed) {
  return std::to_string((Packed >> 24) & 0xFF) + "." + std::to_string((Packed >> 16) & 0xFF) + "." +
         std::to_string((Packed >> 8) & 0xFF) + "." + std::to_string(Packed & 0xFF);
}

TLumCustomToolBar::TLumCustomToolBar(vcl::TComponent* AOwner) : vcl::TCustomControl(AOwner) {
  vcl::TControlStyle style = ControlStyle();
  style.Exclude(vcl::csOpaque);
  style.Include(vcl::csAcceptsControls);
  SetControlStyle(style);
  SetHeight(26);
  Constraints()->MinWidth = minLength_;
  Constraints()->MaxWidth = minLength_;
  SetWidth(minLength_);
  SetShowHint(true);
  internalStyler_ = new TCustomRorIvezEviStyler(this);
  internalStyler_->SetName("InternalStyler");
  internalStyler_->RegisterControl(this);
  InitPictures();
  persistence_ = new TPersistence(this);
  persistence_->SetSection("UnDockedRorIvezEvis");
}

TLumCustomToolBar::~TLumCustomToolBar() {
  ReleaseMDIForm();
  EndMenuBar();
  if (persistence_->Enabled() && !floatingSaved_ && !ComponentState().Contains(vcl::csDesigning)) {
    floatingSaved_ = true;
    try {
      SaveFloatingState();
    } catch (const rtl::Exception&) {
      // An unwritable store loses the state, not the program.
    }
  }
  ReleaseFloatingWindow();
  // Controls the option selector shows go with the toolbar, as its own.
  ReturnSelectorControls();
  LeaveDockPanel();
  delete persistence_;
  persistence_ = nullptr;
  // The own styler goes first, while this control is still whole for it
  // to leave.
  internalStyler_->UnregisterControl(this);
  delete internalStyler_;
  internalStyler_ = nullptr;
  if (toolBarStyler_) {
    toolBarStyler_->UnregisterControl(this);
    toolBarStyler_->RemoveFreeNotification(this);
  }
}

void TLumCustomToolBar::SetImages(vcl::TImageList* Value) {
  if (Value == images_) return;
  // The toolbar grows or shrinks across by the change of image size. The
  // old list's size is the one it had when it came: a list being freed
  // (its removal notice) is asked nothing.
  const int oldW = images_ ? imagesSize_.cx : 0, oldH = images_ ? imagesSize_.cy : 0;
  const int newW = Value ? Value->Width() : 0, newH = Value ? Value->Height() : 0;
  imagesSize_ = {newW, newH};
  if (Horizontal())
    SetHeight(Height() + newH - oldH);
  else
    SetWidth(Width() + newW - oldW);
  if (state_ == tsFloating && !Loading()) rowHeight_ += newH - oldH;
  if (images_) images_->RemoveFreeNotification(this);
  images_ = Value;
  if (Value) Value->FreeNotification(this);
  auto remeasure = [this] {
    for (vcl::TControl* c : controls_)
      if (auto* t = dynamic_cast<TLumCustomToolBarControl*>(c)) t->AdjustSize();
  };
  remeasure();
  PositionControls(true);
  if (Value) {
    remeasure();
    for (vcl::TControl* c : controls_)
      if (auto* b = dynamic_cast<TLumCustomToolBarButton*>(c); b && b->Shaded()) b->UpdateShade();
  }
  if (state_ == tsFloating && !Loading()) {
    rowHeight_ = CalcRowHeight(true);
    PositionControls(true);
  }
  Invalidate();
}

void TLumCustomToolBar::SetDisabledImages(vcl::TImageList* Value) {
  if (Value == disabledImages_) return;
  if (disabledImages_) disabledImages_->RemoveFreeNotification(this);
  disabledImages_ = Value;
  if (Value) Value->FreeNotification(this);
  for (vcl::TControl* c : controls_)
    if (auto* t = dynamic_cast<TLumCustomToolBarControl*>(c)) t->AdjustSize();
  Invalidate();
}

void TLumCustomToolBar::SetMenu(vcl::TMainMenu* Value) {
  if (Value == menu_) return;
  vcl::TMainMenu* old = menu_;
  if (menu_) menu_->RemoveFreeNotification(this);
  menu_ = Value;
  if (Value) Value->FreeNotification(this);
  BuildMenuButtons(old);
  Invalidate();
}

vcl::TControl* TLumCustomToolBar::ToolBarControl(int Index) const {
  if (Index < 0 || Index >= ToolBarControlCount()) throw rtl::EListError("Index out of bounds in list read access");
  return controls_[static_cast<size_t>(Index)];
}

bool TLumCustomToolBar::AcceptsToolBarControl(vcl::TControl* Control) const {
  return Control != nullptr && !dynamic_cast<vcl::THintWindow*>(Control);
}

void TLumCustomToolBar::AddToolBarControl(vcl::TControl* Control) {
  if (!Control || !AcceptsToolBarControl(Control)) return;
  if (auto* t = dynamic_cast<TLumCustomToolBarControl*>(Control)) {
    t->AttachToolBar(this);
    t->SetPosition(position_);
    if (!Loading() && !ComponentState().Contains(vcl::csDesigning)) t->AdjustSize();
  }
  if (auto* glow = dynamic_cast<controls::TLumCustomGlowButton*>(Control)) {
    glow->Appearance()->Assign(CurrentStyler()->GlowButtonAppearance());
    if (!ParentIsRibbon()) glow->OnInternalClick = [this](vcl::TObject*) { HideOptionSelector(); };
    glow->OnInternalKeyDown = [this](vcl::TObject* Sender, vcl::Word& Key, vcl::TShiftState Shift) {
      GlowButtonKeyDown(Sender, Key, Shift);
    };
    // Only a group on a page answers for its buttons' height and key-tip
    // places; the clone that holds them while the group is collapsed
    // leaves the group's answers on them.
    if (dynamic_cast<TLumPage*>(Parent()) && !ComponentState().Contains(vcl::csDesigning)) {
      glow->OnInternalSize = [this](vcl::TObject* Sender, int&, int& Height) { GlowLargeHeight(Sender, Height); };
      glow->OnShortCutHintPos = [this](vcl::TObject* Sender, controls::TButtonSizeState,
                                       controls::TShortCutHintPos& Position) { GlowKeyTipPosition(Sender, Position); };
    }
  }
  MoveToInsertionIndex(Control);
  if (std::find(priority_.begin(), priority_.end(), Control) == priority_.end()) priority_.push_back(Control);
  PositionControls(true);
}

void TLumCustomToolBar::MoveToInsertionIndex(vcl::TControl* Control) {
  const int at = InsertionIndex(Control);
  controls_.erase(std::remove(controls_.begin(), controls_.end(), Control), controls_.end());
  controls_.insert(controls_.begin() + std::min<size_t>(static_cast<size_t>(at), controls_.size()), Control);
}

void TLumCustomToolBar::ControlChanged(vcl::TControl* Control) {
  vcl::TCustomControl::ControlChanged(Control);
  // What the layout below moves comes back here: it is part of this pass.
  if (layoutLock_ || controlChanging_ || !Control || Destroying()) return;
  if (std::find(controls_.begin(), controls_.end(), Control) == controls_.end()) return;
  controlChanging_ = true;
  const bool docked = state_ == tsDocked && dockPanel_ != nullptr;
  if (Loading() || ComponentState().Contains(vcl::csDesigning))
    MoveToInsertionIndex(Control);
  else if (docked)
    controlWidthChange_ = true;
  PositionControls(true);
  UpdateOverflow();
  controlWidthChange_ = false;
  if (docked && dockPanel_ && !boundsByPanel_ && !Loading()) {
    TRowCollection* rows = dockPanel_->Rows();
    if (const int row = rows->RowOf(this); row >= 0 && row < rows->Count()) rows->GetRow(row)->Arrange();
  }
  if (autoOptionMenu_ && OptionWindowVisible()) BuildOptionSelector();
  controlChanging_ = false;
}

void TLumCustomToolBar::RemoveToolBarControl(vcl::TControl* Control) {
  // The group's answers go with the group: the button's next toolbar
  // gives its own. A group collapsing into its clone, or expanding out of
  // it, moves its buttons without giving them up.
  const bool moving = cloneSource_ ? cloneSource_->busy_ : busy_;
  if (auto* glow = dynamic_cast<controls::TLumCustomGlowButton*>(Control); glow && !moving) {
    glow->OnInternalSize = nullptr;
    glow->OnShortCutHintPos = nullptr;
  }
  if (auto* t = dynamic_cast<TLumCustomToolBarControl*>(Control))
    if (t->RorIvezEvi() == this) t->AttachToolBar(nullptr);
  controls_.erase(std::remove(controls_.begin(), controls_.end(), Control), controls_.end());
  hidden_.erase(std::remove(hidden_.begin(), hidden_.end(), Control), hidden_.end());
  priority_.erase(std::remove(priority_.begin(), priority_.end(), Control), priority_.end());
  if (hotButton_ == Control) hotButton_ = nullptr;
  if (!Destroying()) PositionControls(true);
}

void TLumCustomToolBar::ButtonHotChanged(TLumCustomToolBarButton* Button, bool Hot) {
  if (Hot) {
    // While the menu bar tracks, one button is lit: the one lit before
    // goes dark.
    TLumCustomToolBarButton* previous = hotButton_;
    hotButton_ = Button;
    if (MenuTracking() && previous && previous != Button && previous->Hot()) previous->SetHot(false);
  } else if (hotButton_ == Button) {
    hotButton_ = nullptr;
  }
}

void TLumCustomToolBar::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
  vcl::TCustomControl::Notification(AComponent, Operation);
  if (Operation != vcl::opRemove) return;
  if (AComponent == toolBarStyler_) toolBarStyler_ = nullptr;
  MenuBarComponentGone(AComponent);
  MDIFormGone(AComponent);
  DockPanelGone(AComponent);
  OptionNotification(AComponent);
  // A control freed while the option selector shows it has left the
  // toolbar without a word to it: it leaves the lists here.
  const auto gone = [AComponent](vcl::TControl* c) { return c == AComponent; };
  std::erase_if(controls_, gone);
  std::erase_if(hidden_, gone);
  std::erase_if(priority_, gone);
  if (hotButton_ == AComponent) hotButton_ = nullptr;
  if (Destroying()) return;
  if (AComponent == images_) SetImages(nullptr);
  if (AComponent == disabledImages_) SetDisabledImages(nullptr);
  if (AComponent == menu_) menu_ = nullptr;
}

void TLumCustomToolBar::Dispatch(vcl::TMessage& Message) {
  if (MenuBarMessage(Message) || MenuBarKeyMessage(Message)) return;
  if (Message.Msg == vcl::WM_ERASEBKGND) {
    Message.Result = 1;  // the painting covers everything
    return;
  }
  if (Message.Msg == vcl::CM_CONTROLCHANGE) {
    auto* control = reinterpret_cast<vcl::TControl*>(Message.WParam);
    vcl::TCustomControl::Dispatch(Message);
    // The toolbar moving its own controls (overflow) keeps its lists.
    if (changeLock_) return;
    if (Message.LParam)
      AddToolBarControl(control);
    else
      RemoveToolBarControl(control);
    return;
  }
  if (Message.Msg == vcl::CM_TAKEKEYFIRST) {
    Message.Result = GroupTakesKeyFirst(static_cast<vcl::Word>(Message.WParam)) ? 1 : 0;
    return;
  }
  vcl::TCustomControl::Dispatch(Message);
  if (Message.Msg == vcl::CM_MOUSEENTER) HoverEnter();
  if (Message.Msg == vcl::CM_MOUSELEAVE) HoverLeave();
  if (Message.Msg == vcl::CM_FOCUSCHANGED) GroupFocusChanged(reinterpret_cast<vcl::TControl*>(Message.LParam));
  if (Message.Msg == vcl::WM_KEYDOWN && !MenuTracking()) {
    // A group whose buttons cannot take the focus (all disabled) keeps it
    // itself when its page comes up by its key tip: the letters typed
    // next are key tips all the same, as on a button of the page, and not
    // typed on as characters, which would press whatever control of the
    // window the letter marks.
    const auto key = static_cast<vcl::Word>(Message.WParam);
    auto* page = cloneSource_ ? nullptr : dynamic_cast<TLumPage*>(Parent());
    const bool letter = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') ||
                        (key >= vcl::VK_NUMPAD0 && key <= vcl::VK_NUMPAD0 + 9);
    if (page && letter && page->ToolBarKeyTipsShowing()) {
      page->TypeToolBarKeyTip(key >= vcl::VK_NUMPAD0 ? static_cast<char>('0' + (key - vcl::VK_NUMPAD0))
                                                     : static_cast<char>(key));
      Message.Result = 1;
      return;
    }
    GroupKeyDown(key);
  }
}

}  // namespace ribbon
