// The ribbon pager's page list, activation and geometry, and its pages
// (see RorIvezEviPager.h).
#include "ribbon/RorIvezEviPager.h"
#include "ribbon/RorIvezEviPopups.h"

#include <algorithm>

#include "controls/LumGlowButton.h"
#include "controls/LumMenus.h"
#include "ribbon/RorIvezEviDraw.h"
#include "ribbon/RorIvezEviOfficeStyler.h"
#include "rtl/Exceptions.h"
#include "vcl/Menus.h"
#include "vcl/ExtCtrls.h"
#include "vcl/ImgList.h"

namespace ribbon {

// --- TLumPage ---

TLumPage::TLumPage(vcl::TComponent* AOwner) : vcl::TCustomControl(AOwner) {
  vcl::TControlStyle style = ControlStyle();
  // The rounded corners show the pager's pixels, so the page must not claim to cover its whole
  // area, which is what csOpaque tells the VCL. csAcceptsControls lets toolbars be dropped on it
  // in the designer.
  style.Exclude(vcl::csOpaque);
  style.Include(vcl::csAcceptsControls);
  SetControlStyle(style);
}

TLumPage::~TLumPage() {
  delete fadeTimer_;
  // The twin goes while this page is still listed; RemovePage comes last, as it unlinks the page
  // and may activate another. A pager destroyed earlier has already detached its pages with
  // AttachPager(nullptr).
  DestroyTwin();
  HideTabKeyTip();
  if (pager_) pager_->RemovePage(this);
}

// Null only takes the page off its pager's list. For a pager, the parent is set first, under
// settingParent_, so that SetParent passes the call on instead of coming back here, and AddPage
// then finds the parent in place.
void TLumPage::SetPager(TRorIvezEviPager* Pager) {
  if (pager_ && pager_ != Pager) pager_->RemovePage(this);
  if (!Pager) return;
  if (Parent() != Pager) {
    settingParent_ = true;
    vcl::TCustomControl::SetParent(Pager);
    settingParent_ = false;
  }
  Pager->AddPage(this);
}

// Giving a page a pager as parent is the same as SetPager, so the page is listed too. Any other
// parent, null included, takes it off its pager first.
void TLumPage::SetParent(vcl::TWinControl* AParent) {
  if (settingParent_) {
    vcl::TCustomControl::SetParent(AParent);
    return;
  }
  if (auto* pager = dynamic_cast<TRorIvezEviPager*>(AParent)) {
    SetPager(pager);
    return;
  }
  if (pager_) pager_->RemovePage(this);
  vcl::TCustomControl::SetParent(AParent);
}

int TLumPage::PageIndex() const {
  if (!pager_) return -1;
  for (int i = 0; i < pager_->PageCount(); ++i)
    if (pager_->GetPageByIndex(i) == this) return i;
  return -1;
}

void TLumPage::SetPageIndex(int Value) {
  if (!pager_ || Value < 0 || Value >= pager_->PageCount()) return;
  pager_->MovePage(PageIndex(), Value);
  pager_->Invalidate();
  Invalidate();
}

void TLumPage::TabsChanged() {
  if (!pager_) return;
  pager_->InitTabWidths();
  pager_->FitTabs();
  pager_->ResetTabScroll();
  pager_->Invalidate();
  Invalidate();
}

void TLumPage::SetText(const rtl::AnsiString& Value) {
  if (Value == Caption()) return;
  vcl::TCustomControl::SetText(Value);
  TabsChanged();
}

void TLumPage::SetWideCaption(const rtl::WideString& Value) {
  if (Value == wideCaption_) return;
  wideCaption_ = Value;
  TabsChanged();
}

void TLumPage::SetImageIndex(int Value) {
  imageIndex_ = Value;
  if (!pager_) return;
  pager_->InitTabWidths();
  pager_->Invalidate();
}

void TLumPage::SetTabVisible(bool Value) {
  if (tabVisible_ == Value) return;
  tabVisible_ = Value;
  // Toolbar popups close with the tab. Hiding the tab does not deactivate its page; the page is
  // only passed over when the next or previous one is selected.
  if (!Value)
    for (TLumCustomToolBar* t : toolBars_) t->HideCompactWindow();
  if (pager_) {
    pager_->FitTabs();
    pager_->ResetTabScroll();
    pager_->Invalidate();
    if (TLumPage* a = pager_->ActivePage()) a->Invalidate();
  }
  Invalidate();
}

void TLumPage::SetTabEnabled(bool Value) {
  if (tabEnabled_ == Value) return;
  tabEnabled_ = Value;
  Invalidate();
  if (pager_) pager_->Invalidate();
}

// --- TRorIvezEviPager ---

TRorIvezEviPager::TRorIvezEviPager(vcl::TComponent* AOwner) : vcl::TCustomControl(AOwner) {
  vcl::TControlStyle style = ControlStyle();
  style.Exclude(vcl::csOpaque);
  style.Include(vcl::csAcceptsControls);
  SetControlStyle(style);
  SetAlign(vcl::alTop);
  internalStyler_ = new TCustomRorIvezEviStyler(this);
  internalStyler_->SetName("InternalStyler");
  internalStyler_->RegisterControl(this);
  currentStyler_ = internalStyler_;
  // Until a styler is assigned the pager looks like Office 2007 Luna; one
  // assigned and cleared again leaves the plain internal styler in force.
  auto* office = new TRorIvezEviOfficeStyler(this);
  office->SetStyle(bsOffice2007Luna);
  officeStyler_ = office;
  officeStyler_->RegisterControl(this);
  currentStyler_ = officeStyler_;
  caption_.OnChange = [this](vcl::TObject*) {
    UpdatePages();
    UpdateCaptionButtons(true);
    PlaceQAT();
    Invalidate();
  };
  tabSettings_.OnChange = [this](vcl::TObject*) {
    UpdatePages();
    InitTabWidths();
    PlaceQAT();
    Invalidate();
  };
  SetShowHint(false);
  SetTabStop(true);
  SetHeight(149);
  expandedHeight_ = 149;
  InitParts();
  // This setting is global and read in TLumPage::Paint, so making a pager also resets it for
  // pagers that exist already.
  controls::SetGlobalWin7ScenicRibbon(false);
}

TRorIvezEviPager::~TRorIvezEviPager() {
  // A store that cannot be written loses the state, not the program.
  try {
    SavePersistence();
  } catch (const rtl::Exception&) {
  }
  RemoveKeyHook();
  RemoveMDIHook();
  // Twins lying in the popup are destroyed through their pages first; freeing the window would
  // otherwise destroy them as its children. popup_ is cleared before the window goes, so nothing
  // reaches it through the pager meanwhile.
  if (TMinimizedRibbonWindow* window = popup_) {
    for (TLumPage* p : pages_)
      if (p->Twin() && p->Twin()->Parent() == window) p->DestroyTwin();
    popup_ = nullptr;
    vcl::Free(window);
  }
  for (TLumPage* p : pages_) p->HideTabKeyTip();
  keyTipWindows_.clear();
  if (keyTipFocus_) keyTipFocus_->RemoveFreeNotification(this);
  keyTipFocus_ = nullptr;
  if (outsideFocus_) outsideFocus_->RemoveFreeNotification(this);
  outsideFocus_ = nullptr;
  // The own styler goes first, while this control is still whole for it
  // to leave.
  currentStyler_ = toolBarStyler_;
  // Each own styler is told that this control leaves before it is deleted. currentStyler_ was
  // moved first, as it may have pointed at one of the two; it is null when no styler is assigned.
  officeStyler_->UnregisterControl(this);
  delete officeStyler_;
  officeStyler_ = nullptr;
  internalStyler_->UnregisterControl(this);
  delete internalStyler_;
  internalStyler_ = nullptr;
  UnhookForm();
  if (toolBarStyler_) {
    toolBarStyler_->UnregisterControl(this);
    toolBarStyler_->RemoveFreeNotification(this);
  }
  // Pages can outlive this destructor's body; with the link cleared, their own destructors skip
  // RemovePage.
  for (TLumPage* p : pages_) p->AttachPager(nullptr);
  pages_.clear();
}

int TRorIvezEviPager::PageIndexOf(const TLumPage* Page) const {
  auto it = std::find(pages_.begin(), pages_.end(), Page);
  return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

int TRorIvezEviPager::AddPage(TLumPage* Page) {
  if (!Page) return -1;
  // Adding a listed page again gives its present index. A new one is listed before SetParent,
  // which leads through SetPager back into AddPage; that inner call finds the page and does not
  // append it twice.
  int index = PageIndexOf(Page);
  if (index < 0) {
    pages_.push_back(Page);
    index = PageCount() - 1;
  }
  if (Page->Parent() != this) Page->SetParent(this);
  Page->AttachPager(this);
  UpdatePageBounds(Page);
  // Adding does not activate: a page other than the active one is hidden, and the active one stays
  // on top.
  if (index != activePageIndex_) Page->SetVisible(false);
  if (TLumPage* active = ActivePage()) active->BringToFront();
  InitTabWidths();
  ShiftTabs(0, PageCount() - 1);
  Invalidate();
  return index;
}

void TRorIvezEviPager::RemovePage(TLumPage* Page) {
  const int index = PageIndexOf(Page);
  if (index < 0) return;
  if (Destroying()) {  // the pager goes: no protocol, no events
    pages_.erase(pages_.begin() + index);
    Page->AttachPager(nullptr);
    return;
  }
  // The place where the active page will stand afterwards: with page 3 active, removing page 1
  // gives 2. Removing page 3 itself keeps 3, the place its follower moves into.
  const int noted = index < activePageIndex_ ? activePageIndex_ - 1 : activePageIndex_;
  if (index == activePageIndex_) SelectNextPage(true);
  pages_.erase(pages_.begin() + index);
  Page->AttachPager(nullptr);
  // A page out of the list is no longer the pager's to show.
  if (!Destroying() && !Page->Destroying()) Page->SetVisible(false);
  // activePageIndex_ still holds the number from before the erase, so this can raise the events
  // again though the same page stays shown. If the active page was the last of 4, noted 3 is now
  // out of range, nothing changes, and the page chosen by SelectNextPage stays.
  SetActivePageIndex(noted);
  KeepActivePageShown(noted);
}

void TRorIvezEviPager::KeepActivePageShown(int Noted) {
  if (pages_.empty()) {
    activePageIndex_ = -1;
    return;
  }
  if (activePageIndex_ >= 0 && activePageIndex_ < PageCount() && pages_[activePageIndex_]->Visible()) return;
  // The protocol left the index past the end or on a hidden page (the
  // only page removed, or a refused move off the removed active page):
  // the noted page, clamped to the list, is shown without asking again.
  activePageIndex_ = std::clamp(Noted, 0, PageCount() - 1);
  for (int i = 0; i < PageCount(); ++i)
    if (i != activePageIndex_) pages_[i]->SetVisible(false);
  pages_[activePageIndex_]->SetVisible(true);
  pages_[activePageIndex_]->BringToFront();
  if (OnChange) OnChange(this);
  Invalidate();
}

TLumPage* TRorIvezEviPager::GetPageByIndex(int Index) const {
  if (Index < 0 || Index >= PageCount()) throw rtl::EListError("Index out of bounds in list read access");
  return pages_[static_cast<size_t>(Index)];
}

TLumPage* TRorIvezEviPager::ActivePage() const {
  return activePageIndex_ >= 0 && activePageIndex_ < PageCount() ? pages_[activePageIndex_] : nullptr;
}

void TRorIvezEviPager::SetActivePage(TLumPage* Page) {
  const int index = PageIndexOf(Page);
  if (index >= 0) SetActivePageIndex(index);
}

void TRorIvezEviPager::SetActivePageIndex(int Index) {
  ChangeActivePage(Index);
  Invalidate();
}

// An index out of range or already active returns without events. OnChanging runs before anything
// is altered, so a refusal leaves the old page shown; OnChange runs last, when the index and the
// visible page already agree.
void TRorIvezEviPager::ChangeActivePage(int Index) {
  if (Index < 0 || Index >= PageCount() || Index == activePageIndex_) return;
  bool allow = true;
  if (OnChanging) OnChanging(this, activePageIndex_, Index, allow);
  if (!allow) return;
  if (activePageIndex_ >= 0 && activePageIndex_ < PageCount()) {
    // A collapsed group's popup belongs to the old page: it closes with it.
    pages_[activePageIndex_]->HideToolBarPopups();
    pages_[activePageIndex_]->SetVisible(false);
    // The minimised ribbon's popup shows the old page's twin.
    if (!expanded_) DestroyPopup();
  }
  activePageIndex_ = Index;
  pages_[Index]->SetVisible(true);
  pages_[Index]->BringToFront();
  if (OnChange) OnChange(this);
}

bool TRorIvezEviPager::Selectable(int Index) const {
  return pages_[Index]->TabVisible() && pages_[Index]->TabEnabled();
}

// Tries at most the n - 1 other pages, wrapping round the ends: of 4 pages with 3 active, forward
// tries 0, 1, 2. Adding n keeps the backward index from going negative. The first selectable page
// ends the search even when OnChanging refuses it.
void TRorIvezEviPager::SelectNextPage(bool Forward) {
  if (activePageIndex_ < 0 || activePageIndex_ >= PageCount()) return;
  const int n = PageCount();
  int i = activePageIndex_;
  for (int k = 0; k < n - 1; ++k) {
    i = Forward ? (i + 1) % n : (i - 1 + n) % n;
    if (i != activePageIndex_ && Selectable(i)) {
      SetActivePageIndex(i);
      return;
    }
  }
}

void TRorIvezEviPager::SelectPreviousTab() {
  for (int i = activePageIndex_ - 1; i >= 0 && activePageIndex_ >= 0; --i)
    if (Selectable(i)) {
      SetActivePageIndex(i);
      return;
    }
}

void TRorIvezEviPager::SelectFollowingTab() {
  // Without this, an index of -1 would start the scan at page 0 and activate a page though none
  // was active.
  if (activePageIndex_ < 0) return;
  for (int i = activePageIndex_ + 1; i < PageCount(); ++i)
    if (Selectable(i)) {
      SetActivePageIndex(i);
      return;
    }
}

void TRorIvezEviPager::MovePage(int FromIndex, int ToIndex) {
  if (FromIndex < 0 || FromIndex >= PageCount() || ToIndex < 0 || ToIndex >= PageCount()) return;
  // Remembered as a pointer because the index goes stale: moving A to 2 in A, B, C with A active
  // leaves index 0 on B until SetActivePage finds A at 2.
  TLumPage* active = ActivePage();
  TLumPage* moved = pages_[FromIndex];
  pages_.erase(pages_.begin() + FromIndex);
  pages_.insert(pages_.begin() + ToIndex, moved);
  // The page active before is activated again under its new index, with
  // OnChanging and OnChange; a handler that refuses leaves the index as it
  // was.
  if (active) SetActivePage(active);
  UpdateTabScrollButtons();
  ShiftTabs(0, PageCount() - 1);
  Invalidate();
}

void TRorIvezEviPager::UpdatePageBounds(TLumPage* Page) {
  if (PageIndexOf(Page) < 0) return;
  Page->SetBoundsRect(GetPageRect());
}

void TRorIvezEviPager::UpdatePages() {
  for (TLumPage* p : pages_) UpdatePageBounds(p);
}

vcl::TRect TRorIvezEviPager::GetCaptionRect() const {
  if (!caption_.Visible()) return vcl::TRect{-1, -1, -1, -1};
  vcl::TRect r = ClientRect();
  // One pixel more than the caption's height, so the rectangle overlaps the top row of
  // GetTabsArea: a caption of 30 ends at 31 and the tabs start at 30.
  r.Bottom = r.Top + caption_.Height() + 1;
  return r;
}

vcl::TRect TRorIvezEviPager::GetTabsArea() const {
  vcl::TRect r = ClientRect();
  if (caption_.Visible()) r.Top += caption_.Height();
  r.Bottom = r.Top + tabSettings_.Height();
  return r;
}

vcl::TRect TRorIvezEviPager::GetPageRect() const {
  vcl::TRect r = ClientRect();
  // Minimised, the pages keep their expanded size under the tab row.
  if (!expanded_) r.Bottom = r.Top + expandedHeight_;
  if (caption_.Visible()) r.Top += caption_.Height();
  // On an expanded client area 149 high, with a caption of 30, tabs of 25 and nothing below, a
  // page runs from 55 to 148 less the page margin. The left inset is the shift that
  // TLumPage::Paint uses to find its tab.
  r.Bottom -= QATBelowHeight();
  r.Top += tabSettings_.Height();
  r.Left += RibbonPageMargin() + pageLeftMargin_;
  r.Right -= RibbonPageMargin() + pageRightMargin_;
  r.Bottom -= RibbonPageMargin() + 1;
  return r;
}

void TRorIvezEviPager::SetPageLeftMargin(int Value) {
  if (Value < 0 || Value == pageLeftMargin_) return;
  pageLeftMargin_ = Value;
  UpdatePages();
  if (TLumPage* a = ActivePage()) a->Invalidate();
}

void TRorIvezEviPager::SetPageRightMargin(int Value) {
  if (Value < 0 || Value == pageRightMargin_) return;
  pageRightMargin_ = Value;
  UpdatePages();
  if (TLumPage* a = ActivePage()) a->Invalidate();
}

void TRorIvezEviPager::StylerChanged(int Code) {
  QATStylerChanged(Code);
  // Caption colours and glyphs (code 11) or everything (0).
  if (closeButton_ && (Code == 0 || Code == 11)) UpdateCaptionButtons(true);
  Invalidate();
  if (TLumPage* a = ActivePage()) a->Invalidate();
  // The frame's own buttons take the assigned styler's glow colours.
  if (toolBarStyler_) {
    for (controls::TLumGlowButton* b :
         {closeButton_, minButton_, maxButton_, helpButton_, mdiButtons_[0], mdiButtons_[1], mdiButtons_[2]}) {
      if (!b) continue;
      b->Appearance()->Assign(toolBarStyler_->GlowButtonAppearance());
      b->Invalidate();
    }
  }
}

void TRorIvezEviPager::SetPopupMenu(vcl::TPopupMenu* Value) {
  vcl::TCustomControl::SetPopupMenu(Value);
  // A styled menu draws in the colours of the pager's styler.
  if (auto* menu = dynamic_cast<controls::TLumPopupMenu*>(Value))
    if (TCustomRorIvezEviStyler* s = CurrentStyler()) menu->SetMenuStyler(s->CurrentMenuStyler());
}

void TRorIvezEviPager::SetToolBarStyler(TCustomRorIvezEviStyler* Value) {
  // Null is not cut short here: it clears the assigned styler and puts the internal one in force,
  // which also replaces the Office styler the pager starts with.
  if (Value && Value == toolBarStyler_) return;
  if (toolBarStyler_) {
    toolBarStyler_->UnregisterControl(this);
    toolBarStyler_->RemoveFreeNotification(this);
  }
  toolBarStyler_ = Value;
  currentStyler_ = Value ? Value : internalStyler_;
  if (Value) {
    Value->FreeNotification(this);
    Value->RegisterControl(this);
  }
  if (!Destroying() && !Loading())
    for (TLumPage* p : pages_) {
      // Each toolbar reads its ParentStyler again (True takes the new
      // styler).
      for (int i = 0; i < p->ToolBarCount(); ++i) p->ToolBars(i)->SetParentStyler(p->ToolBars(i)->ParentStyler());
      p->Invalidate();
    }
  StylerChanged(0);
  // Setting the same menu again hands it the menu styler of the styler now in force.
  SetPopupMenu(PopupMenu());
  Invalidate();
}

void TRorIvezEviPager::SetParent(vcl::TWinControl* AParent) {
  // The checks come before the inherited call, so a refused parent leaves the old one in place and
  // the form hooks untouched.
  if (dynamic_cast<TLumCustomToolBar*>(AParent) || dynamic_cast<TRorIvezEviPager*>(AParent) ||
      dynamic_cast<TLumPage*>(AParent)) {
    throw rtl::Exception("Invalid Parent");
  }
  if (const auto* host = dynamic_cast<const IToolBarHost*>(AParent); host && host->DockPanelHost())
    throw rtl::Exception("Invalid Parent");
  vcl::TCustomControl::SetParent(AParent);
  HookForm();
}

void TRorIvezEviPager::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
  vcl::TCustomControl::Notification(AComponent, Operation);
  if (Operation != vcl::opRemove) return;
  // The component is only compared by address, since it is already being destroyed. Clearing the
  // pointers keeps the destructor from reaching a styler or focus control that is gone.
  if (AComponent == toolBarStyler_) {
    // The assigned styler went: the plain internal one is in force.
    toolBarStyler_ = nullptr;
    currentStyler_ = internalStyler_;
    if (!Destroying()) Invalidate();
  }
  if (AComponent == keyTipFocus_) keyTipFocus_ = nullptr;
  if (AComponent == outsideFocus_) outsideFocus_ = nullptr;
  if (AComponent == popup_) popup_ = nullptr;
  if (!Destroying()) {
    if (AComponent == images_) SetImages(nullptr);
    if (AComponent == disabledImages_) SetDisabledImages(nullptr);
  }
  if (AComponent == hookedForm_) {
    hookedForm_ = nullptr;
    formHook_ = 0;
  }
  if (AComponent == mdiForm_) {
    // The form takes its hooks with it.
    mdiForm_ = nullptr;
    mdiHook_ = 0;
  }
}

void TRorIvezEviPager::Resize() {
  vcl::TCustomControl::Resize();
  // GetPageRect reads the client area, so a new size lays out all listed pages, the hidden ones
  // too; a page is thus already in place when it is activated.
  UpdatePages();
  FitTabs();
  ResetTabScroll();
  UpdateCaptionButtons(false);
  UpdateMDIButtons(false);
  if (helpButton_) UpdateHelpButton();
  PlaceQAT();
}

}  // namespace ribbon
