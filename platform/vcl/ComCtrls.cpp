/*
 * Draws and drives tab controls, page controls, status bars and tool bars. The tab base class does
 * layout, scrolling, hit tests and input through TabCount, TabCaption, SelectedTab and SelectTab,
 * which the page control answers from its visible pages. Clicks and keys change tabs through
 * ChangeTab, which asks CanChange, selects, then reports through Change; setting the active page
 * directly skips both. Tab geometry is measured from the font at each call, and firstTab_ is the
 * stored scroll position. A tool bar orders its buttons by their Left, and a table outside the
 * class remembers which one its keys act on.
 */
#include "vcl/ComCtrls.h"

#include <algorithm>
#include <unordered_map>

#include "rtl/Format.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"
#include "vcl/WinApi.h"

namespace vcl {

// ---------------------------------------------------------- tab controls

TCustomTabControl::TCustomTabControl(TComponent* owner) : TCustomControl(owner) {
  SetColor(clBtnFace);
  tabStop_ = true;
  TControl::SetBounds(0, 0, 289, 193);
}

// The const_cast is only there to reach Font from a const method. The height is one line of text
// plus 6 pixels, so a 13-pixel line gives 19.
Integer TCustomTabControl::TabHeight() const {
  TCanvas measure;
  measure.SetFont(const_cast<TCustomTabControl*>(this)->Font());
  return measure.TextHeight("Wg") + 6;
}

// The page area lies 4 pixels inside the control and below the tabs: 289 by 193 with 19-pixel tabs
// gives (4, 23, 285, 189). The max calls keep right and bottom from falling before left and top in
// a very small control.
TRect TCustomTabControl::DisplayRect() const {
  return Rect(4, TabHeight() + 4, std::max(4, Width() - 4), std::max(TabHeight() + 4, Height() - 4));
}

void TCustomTabControl::AdjustClientRect(TRect& rect) const { rect = DisplayRect(); }

std::vector<Integer> TCustomTabControl::TabWidths() const {
  TCanvas measure;
  measure.SetFont(const_cast<TCustomTabControl*>(this)->Font());
  std::vector<Integer> widths;
  for (Integer i = 0; i < TabCount(); ++i) widths.push_back(measure.TextWidth(TabCaption(i)) + 16);
  return widths;
}

// The right limit up to which a tab counts as fully shown. With arrows it ends 2 pixels before the
// back arrow: at width 200 and arrow side 15 that is 200 - 2 - 30 - 2 = 166. FirstShownTab uses
// the same sum for its room, so the two must change together.
Integer TCustomTabControl::TabRowRight() const {
  const std::vector<Integer> widths = TabWidths();
  Integer total = 2;
  for (Integer w : widths) total += w;
  // The arrows take the row's right end only when the tabs need them.
  if (total <= Width() - 2 && FirstShownTab() == 0) return Width() - 2;
  return ScrollArrowRect(false).Left - 2;
}

// Empty when all tabs fit and none is scrolled off, which callers take to mean that there are no
// arrows. Otherwise the arrows are two squares at the right end, back before forward, at least 8
// pixels a side.
TRect TCustomTabControl::ScrollArrowRect(bool forward) const {
  const std::vector<Integer> widths = TabWidths();
  Integer total = 2;
  for (Integer w : widths) total += w;
  if (total <= Width() - 2 && FirstShownTab() == 0) return {};
  const Integer side = std::max(8, TabHeight() - 4);
  const Integer right = Width() - 2;
  return forward ? Rect(right - side, 2, right, 2 + side) : Rect(right - 2 * side, 2, right - side, 2 + side);
}

// Works the first tab out from firstTab_ without storing the result. Other methods ask here and
// don't read the raw field, which can be out of date after tabs went away or the control was
// resized. The inner max keeps the upper bound at 0 for an empty row, since clamp needs its bounds
// in order.
Integer TCustomTabControl::FirstShownTab() const {
  const std::vector<Integer> widths = TabWidths();
  Integer first = std::clamp<Integer>(firstTab_, 0, std::max<Integer>(0, static_cast<Integer>(widths.size()) - 1));
  // Room regained (the control made wider) shows the tabs scrolled off.
  const Integer side = std::max(8, TabHeight() - 4);
  while (first > 0) {
    Integer total = 2;
    for (size_t i = static_cast<size_t>(first - 1); i < widths.size(); ++i) total += widths[i];
    // Stepping back to tab 0 makes the arrows vanish, so the whole row counts as room; any other
    // step leaves them their share. With three 60-pixel tabs, width 200 and first at 1, the total
    // is 182 against a room of 198, so tab 0 comes back.
    const Integer room = first - 1 == 0 ? Width() - 2 : Width() - 2 - 2 * side - 2;
    if (total > room) break;
    --first;
  }
  return first;
}

// Empty for tabs scrolled off to the left. Tabs past the right end still get their full rectangle,
// which CanScrollTabs and MakeTabShown compare with TabRowRight.
TRect TCustomTabControl::TabRect(Integer index) const {
  if (index < 0 || index >= TabCount() || index < FirstShownTab()) return {};
  const std::vector<Integer> widths = TabWidths();
  Integer x = 2, h = TabHeight();
  for (Integer i = FirstShownTab(); i < TabCount(); ++i) {
    const Integer w = widths[static_cast<size_t>(i)];
    if (i == index) return Rect(x, 2, x + w, h);
    x += w;
  }
  return {};
}

bool TCustomTabControl::CanScrollTabs(bool forward) const {
  if (!forward) return FirstShownTab() > 0;
  if (TabCount() == 0) return false;
  const TRect last = TabRect(TabCount() - 1);
  // The first condition ends the scrolling at the last tab, even when that tab alone is wider than
  // the row.
  return FirstShownTab() < TabCount() - 1 && last.Right > TabRowRight();
}

void TCustomTabControl::ScrollTabs(bool forward) {
  if (!CanScrollTabs(forward)) return;
  // Steps from the corrected position and not from the stored one, so that one click moves the row
  // by one tab from what is on the screen.
  firstTab_ = FirstShownTab() + (forward ? 1 : -1);
  Invalidate();
}

void TCustomTabControl::MakeTabShown(Integer index) {
  if (index < 0 || index >= TabCount()) return;
  if (index < FirstShownTab()) {
    firstTab_ = index;
    Invalidate();
    return;
  }
  firstTab_ = FirstShownTab();
  // Drops tabs from the left until this one ends inside the row. It stops at index at the latest,
  // so a tab wider than the row stands first and is cut at its right.
  while (firstTab_ < index && TabRect(index).Right > TabRowRight()) {
    firstTab_ = FirstShownTab() + 1;
    Invalidate();
  }
}

Integer TCustomTabControl::IndexOfTabAt(Integer x, Integer y) const {
  // The arrows are painted over the tabs, so a point on them belongs to no tab.
  if (ScrollArrowRect(false).Contains({x, y}) || ScrollArrowRect(true).Contains({x, y})) return -1;
  for (Integer i = FirstShownTab(); i < TabCount(); ++i) {
    TRect r = TabRect(i);
    // The selected tab is drawn larger, so it is hit as larger too. Where it overlaps a neighbour
    // the lower index wins, being tested first.
    if (i == SelectedTab()) InflateRect(r, 2, 2);
    if (r.Contains({x, y})) return i;
  }
  return -1;
}

bool TCustomTabControl::CanChange() {
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  return allow;
}

void TCustomTabControl::Change() {
  if (OnChange) OnChange(this);
}

// The index is checked before CanChange, so OnChanging is asked only about a real change. OnChange
// comes last, when the new tab is already selected. The answer is true only when the change was
// made.
bool TCustomTabControl::ChangeTab(Integer index) {
  if (index == SelectedTab() || index < 0 || index >= TabCount()) return false;
  if (!CanChange()) return false;
  SelectTab(index);
  MakeTabShown(index);
  Invalidate();
  Change();
  return true;
}

void TCustomTabControl::MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  for (bool forward : {false, true})
    if (ScrollArrowRect(forward).Contains({x, y})) {
      ScrollTabs(forward);
      return;
    }
  Integer i = IndexOfTabAt(x, y);
  if (i >= 0) {
    if (CanFocus()) SetFocus();
    ChangeTab(i);
  }
}

void TCustomTabControl::KeyDown(Word& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  if (TabCount() == 0) return;
  if (key == VK_RIGHT || (key == VK_TAB && shift.Contains(ssCtrl) && !shift.Contains(ssShift))) {
    // The remainder wraps the row: of 3 tabs, right from 2 gives 0 and left from 0 gives 2. The
    // key counts as used even when OnChanging refused the change.
    ChangeTab((SelectedTab() + 1) % TabCount());
    key = 0;
  } else if (key == VK_LEFT || (key == VK_TAB && shift.Contains(ssCtrl) && shift.Contains(ssShift))) {
    ChangeTab((SelectedTab() - 1 + TabCount()) % TabCount());
    key = 0;
  }
}

void TCustomTabControl::ChangeTabByKeyboard(Integer index) {
  TCustomForm* form = GetParentForm(this);
  TWinControl* focus = form ? form->ActiveControl() : nullptr;
  // Settled before the change, because the change may hide the page that holds the focus.
  const bool inside = focus && (focus == this || ContainsControl(focus));
  if (!ChangeTab(index)) return;
  // The focus does not stay on a page that went away: the tabs take it.
  if (inside && focus != this && !focus->Showing() && CanFocus()) SetFocus();
}

void TCustomTabControl::Dispatch(TMessage& m) {
  if (m.Msg == WM_GETDLGCODE) {
    m.Result = DLGC_WANTARROWS;
    return;
  }
  // Alt and a tab's marked letter show that tab's page, from anywhere in
  // the window. Tabs that share the letter take turns, starting after the
  // one shown; when only the shown tab has it, a control on its page with
  // the same letter gets it.
  if (m.Msg == CM_DIALOGCHAR && CanFocus() && TabCount() > 0) {
    const Integer count = TabCount(), shown = SelectedTab();
    for (Integer k = 1; k <= count; ++k) {
      // k runs up to count, so the shown tab is tried last: with tab 1 of 3 shown the order is 2,
      // 0, 1. With no tab shown, SelectedTab is -1 and the walk starts at 0.
      const Integer i = (shown + k + count) % count;
      if (!IsAccel(static_cast<Word>(m.WParam), TabCaption(i))) continue;
      if (i == shown) {
        TCustomControl::Dispatch(m);
      } else {
        ChangeTabByKeyboard(i);
      }
      m.Result = 1;
      return;
    }
  }
  // Ctrl+Tab and Ctrl+Shift+Tab walk the pages while the focus is on the
  // tabs or on a page.
  if (m.Msg == CM_DIALOGKEY && m.WParam == VK_TAB && GetKeyState(VK_CONTROL) < 0 && TabCount() > 0) {
    TCustomForm* form = GetParentForm(this);
    TWinControl* focus = form ? form->ActiveControl() : nullptr;
    if (focus && (focus == this || ContainsControl(focus))) {
      // Going TabCount() - 1 tabs forward is one tab back after the remainder: of 4 tabs, 3 steps
      // from tab 2 end at (2 + 3) % 4 = 1.
      const Integer step = GetKeyState(VK_SHIFT) < 0 ? TabCount() - 1 : 1;
      ChangeTabByKeyboard((SelectedTab() + step) % TabCount());
      m.Result = 1;
      return;
    }
  }
  // The tab height follows the font, so a new font moves the page area and the pages must be laid
  // out again.
  if (m.Msg == CM_FONTCHANGED) Realign();
  TCustomControl::Dispatch(m);
}

void TCustomTabControl::Paint() {
  TCanvas* c = Canvas();
  TColor light = ColorToRGB(clBtnHighlight), dark = ColorToRGB(clBtnShadow);
  Integer h = TabHeight();
  c->Brush()->SetColor(Parent() ? Parent()->Color() : Color());
  c->FillRect(Rect(0, 0, Width(), h));
  TRect body = Rect(0, h, Width(), Height());
  Frame3D(c, body, light, dark, 1);
  c->Brush()->SetColor(Color());
  c->FillRect(body);
  c->SetFont(Font());
  auto drawTab = [&](Integer i, bool selected) {
    TRect r = TabRect(i);
    // The shown tab grows by 2 pixels to the left, top and right, and by 1 below, where it covers
    // the top line of the body's frame so that tab and page look joined.
    if (selected) r = Rect(r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 1);
    c->Brush()->SetColor(Color());
    c->FillRect(r);
    c->Brush()->SetColor(light);
    c->FillRect(Rect(r.Left, r.Top, r.Right - 1, r.Top + 1));
    c->FillRect(Rect(r.Left, r.Top, r.Left + 1, r.Bottom));
    c->Brush()->SetColor(dark);
    c->FillRect(Rect(r.Right - 1, r.Top + 1, r.Right, r.Bottom));
    // The clear brush keeps the text from painting a background of its own. It goes back to solid
    // afterwards because the next tab starts with FillRect.
    c->Brush()->SetStyle(bsClear);
    TRect text = r;
    c->DrawText(TabCaption(i), text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    c->Brush()->SetStyle(bsSolid);
  };
  for (Integer i = FirstShownTab(); i < TabCount(); ++i)
    if (i != SelectedTab()) drawTab(i, false);
  // Drawn after the others because its larger rectangle overlaps the edges of its neighbours. A
  // selected tab scrolled off to the left is skipped.
  if (SelectedTab() >= FirstShownTab() && SelectedTab() < TabCount()) drawTab(SelectedTab(), true);
  // The arrows stand over the row's right end, over any tab cut there.
  for (bool forward : {false, true}) {
    const TRect r = ScrollArrowRect(forward);
    if (r.IsEmpty()) continue;
    c->Brush()->SetColor(Color());
    c->FillRect(r);
    TRect frame = r;
    Frame3D(c, frame, light, dark, 1);
    const bool enabled = CanScrollTabs(forward);
    c->Brush()->SetColor(enabled ? ColorToRGB(clBtnText) : dark);
    const Integer cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    // A small triangle, its point towards the way the tabs scroll.
    for (Integer d = 0; d < 4; ++d) {
      // As d goes from 0 to 3 the columns are 7, 5, 3 and 1 pixels high; x moves right for the
      // forward arrow and left for the back one.
      const Integer x = forward ? cx - 2 + d : cx + 1 - d;
      c->FillRect(Rect(x, cy - 3 + d, x + 1, cy + 4 - d));
    }
  }
}

TTabControl::TTabControl(TComponent* owner) : TCustomTabControl(owner) {
  // Keeps tabIndex_ valid whenever the list changes: losing the last tab while it is selected
  // selects the new last one, an emptied list gives -1, and the first tab added to an empty list
  // becomes selected. The control's own OnChange is not raised for this.
  tabs_.OnChange = [this](rtl::TStrings*) {
    if (tabIndex_ >= tabs_.Count()) tabIndex_ = tabs_.Count() - 1;
    if (tabIndex_ < 0 && tabs_.Count() > 0) tabIndex_ = 0;
    Invalidate();
  };
}

// The handler captured this, so it is taken off before tabs_ is destroyed and could call into a
// control that is half gone.
TTabControl::~TTabControl() { tabs_.OnChange = nullptr; }

// An index out of range selects no tab. Neither OnChanging nor OnChange is raised here.
void TTabControl::SetTabIndex(Integer v) {
  if (v < -1 || v >= tabs_.Count()) v = -1;
  tabIndex_ = v;
  Invalidate();
}

// ------------------------------------------------------------ page sheets

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
  SetColor(clBtnFace);
  // A sheet stays hidden until its page control makes it the active page.
  TControl::SetVisible(false);
}

TTabSheet::~TTabSheet() {
  // The page control holds a plain pointer to this sheet, so the sheet has to leave its list now.
  // If it was the active page, RemovePage picks another.
  if (pageControl_) pageControl_->RemovePage(this);
}

// The old link is undone first, so a sheet stands in one page list at a time. Null only takes it
// out.
void TTabSheet::SetPageControl(TPageControl* pc) {
  if (pc == pageControl_) return;
  if (pageControl_) pageControl_->RemovePage(this);
  if (pc) pc->InsertPage(this);
}

Integer TTabSheet::PageIndex() const {
  if (!pageControl_) return -1;
  auto& p = pageControl_->pages_;
  return static_cast<Integer>(std::find(p.begin(), p.end(), this) - p.begin());
}

void TTabSheet::SetPageIndex(Integer index) {
  if (!pageControl_) return;
  auto& p = pageControl_->pages_;
  p.erase(std::remove(p.begin(), p.end(), this), p.end());
  // Clamped after the removal, so with 3 pages any index from 2 up means the last place. The
  // active page is held by pointer and is not affected by the move.
  index = std::clamp(index, 0, static_cast<Integer>(p.size()));
  p.insert(p.begin() + index, this);
  pageControl_->Invalidate();
}

// The place among visible tabs, not among all pages: with A, a hidden B and C, sheet C has
// PageIndex 2 but TabIndex 1. A sheet with a hidden tab answers -1.
Integer TTabSheet::TabIndex() const {
  if (!pageControl_ || !tabVisible_) return -1;
  auto tabs = pageControl_->VisibleTabs();
  return static_cast<Integer>(std::find(tabs.begin(), tabs.end(), this) - tabs.begin());
}

void TTabSheet::SetTabVisible(bool v) {
  if (v == tabVisible_) return;
  // Must be set before FindNextPage is asked, which would otherwise come round to this very page
  // when no other tab is visible. With none left, the active page becomes null.
  tabVisible_ = v;
  if (!pageControl_) return;
  if (!v && pageControl_->ActivePage() == this)
    pageControl_->SetActivePage(pageControl_->FindNextPage(this, true, true));
  pageControl_->Invalidate();
}

void TTabSheet::Dispatch(TMessage& m) {
  if (m.Msg == CM_TEXTCHANGED && pageControl_) pageControl_->Invalidate();
  TWinControl::Dispatch(m);
}

// ----------------------------------------------------------- page control

TPageControl::TPageControl(TComponent* owner) : TCustomTabControl(owner) {}

TPageControl::~TPageControl() {
  // Sheets can outlive this destructor; with the link cleared, theirs won't call RemovePage on a
  // page control that is gone.
  for (TTabSheet* p : pages_) p->pageControl_ = nullptr;
  pages_.clear();
  activePage_ = nullptr;
}

TTabSheet* TPageControl::Pages(Integer index) const {
  if (index < 0 || index >= PageCount()) throw rtl::EListError(rtl::Format("List index out of bounds (%d)", index));
  return pages_[static_cast<size_t>(index)];
}

void TPageControl::InsertPage(TTabSheet* page) {
  pages_.push_back(page);
  // SetActivePage ignores a page that doesn't name this control as its own, so the link is made
  // before it is called.
  page->pageControl_ = this;
  page->SetParent(this);
  page->SetBoundsRect(DisplayRect());
  if (!activePage_ && page->TabVisible())
    SetActivePage(page);
  else
    page->SetVisible(false);
  Invalidate();
}

void TPageControl::RemovePage(TTabSheet* page) {
  // Looked up while the page is still in pages_, because the search starts from its index. The
  // search ends at the page itself when no other tab is visible, and that counts as no next page.
  TTabSheet* next = activePage_ == page ? FindNextPage(page, true, true) : activePage_;
  if (next == page) next = nullptr;
  pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
  page->pageControl_ = nullptr;
  if (page->Parent() == this && !Destroying()) page->SetParent(nullptr);
  if (activePage_ == page) {
    // Cleared first so that SetActivePage sees no old page: the removed sheet is not hidden by it
    // and gets no OnHide.
    activePage_ = nullptr;
    SetActivePage(next);
  }
  Invalidate();
}

std::vector<TTabSheet*> TPageControl::VisibleTabs() const {
  std::vector<TTabSheet*> v;
  for (TTabSheet* p : pages_)
    if (p->TabVisible()) v.push_back(p);
  return v;
}

// Null leaves no page active, and a page of another control is ignored. activePage_ changes before
// any handler runs, so OnShow already finds the new page active. The new page is shown before the
// old one is hidden, and OnShow therefore comes before OnHide. OnChanging and OnChange are left to
// ChangeTab and SelectNextPage.
void TPageControl::SetActivePage(TTabSheet* page) {
  if (page && page->PageControl() != this) return;
  if (page == activePage_) return;
  TTabSheet* old = activePage_;
  activePage_ = page;
  if (page) {
    page->SetBoundsRect(DisplayRect());
    page->SetVisible(true);
    page->BringToFront();
    if (page->OnShow) page->OnShow(page);
  }
  if (old) {
    old->SetVisible(false);
    if (old->OnHide) old->OnHide(old);
  }
  if (page) MakeTabShown(page->TabIndex());
  Invalidate();
}

Integer TPageControl::ActivePageIndex() const { return activePage_ ? activePage_->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(Integer index) {
  SetActivePage(index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)] : nullptr);
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const {
  if (pages_.empty()) return nullptr;
  auto n = static_cast<Integer>(pages_.size());
  // Without a current page the start is chosen so that the first step lands on page 0 going
  // forward or on the last page going back. The n steps reach the start page last, so the current
  // page itself can be the answer.
  Integer start = current ? current->PageIndex() : (goForward ? n - 1 : 0);
  if (start < 0 || start >= n) start = goForward ? n - 1 : 0;
  Integer i = start;
  for (Integer step = 0; step < n; ++step) {
    i = goForward ? (i + 1) % n : (i - 1 + n) % n;
    TTabSheet* p = pages_[static_cast<size_t>(i)];
    if (!checkTabVisible || p->TabVisible()) return p;
  }
  return nullptr;
}

void TPageControl::SelectNextPage(bool goForward) {
  TTabSheet* next = FindNextPage(activePage_, goForward, true);
  // OnChanging is asked only when there is a different page to go to.
  if (next && next != activePage_ && CanChange()) {
    SetActivePage(next);
    Change();
  }
}

Integer TPageControl::TabCount() const { return static_cast<Integer>(VisibleTabs().size()); }
// The index counts visible tabs, not pages, and at throws std::out_of_range when it is not one of
// them.
AnsiString TPageControl::TabCaption(Integer index) const { return VisibleTabs().at(static_cast<size_t>(index))->Caption(); }
Integer TPageControl::SelectedTab() const { return activePage_ ? activePage_->TabIndex() : -1; }
void TPageControl::SelectTab(Integer index) { SetActivePage(VisibleTabs().at(static_cast<size_t>(index))); }

void TPageControl::AlignControls(TControl* control, TRect& rect) {
  TCustomTabControl::AlignControls(control, rect);
  // Sheets fill the display area whether shown or not, overriding any bounds the inherited
  // alignment gave them.
  for (TTabSheet* p : pages_) p->SetBoundsRect(DisplayRect());
}

// ------------------------------------------------------------- status bar

void TStatusPanel::Changed() {
  // An empty update bracket makes the collection report the change.
  if (rtl::TCollection* c = Collection()) {
    c->BeginUpdate();
    c->EndUpdate();
  }
}

void TStatusPanel::SetText(const AnsiString& v) {
  // Setting the same text again causes no repaint; the other setters report a change each time.
  if (v == text_) return;
  text_ = v;
  Changed();
}
void TStatusPanel::SetWidth(Integer v) {
  width_ = v;
  Changed();
}
void TStatusPanel::SetAlignment(TAlignment v) {
  alignment_ = v;
  Changed();
}
void TStatusPanel::SetBevel(TStatusPanelBevel v) {
  bevel_ = v;
  Changed();
}

void TStatusPanels::Update(rtl::TCollectionItem*) {
  if (bar_) bar_->Invalidate();
}

void TStatusPanels::Notify(rtl::TCollectionItem*, bool) {
  if (bar_) bar_->Invalidate();
}

TStatusBar::TStatusBar(TComponent* owner) : TCustomControl(owner), panels_(this) {
  SetColor(clBtnFace);
  TControl::SetBounds(0, 0, 200, 19);
  SetAlign(alBottom);
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::SetSimplePanel(bool v) {
  simplePanel_ = v;
  Invalidate();
}

void TStatusBar::SetSimpleText(const AnsiString& v) {
  simpleText_ = v;
  Invalidate();
}

TRect TStatusBar::PanelRect(Integer index) const {
  Integer x = 0;
  for (Integer i = 0; i < panels_.Count(); ++i) {
    Integer w = panels_.Items(i)->Width();
    bool last = i == panels_.Count() - 1;
    // The last panel runs to the bar's right edge whatever its own width: widths 50 and 60 on a
    // 200-pixel bar give 0 to 50 and 52 to 200. The max keeps its right from falling before x when
    // the panels ahead fill the bar.
    TRect r = Rect(x, 2, last ? std::max(x, Width()) : x + w, Height());
    if (i == index) return r;
    x += w + 2;
  }
  return {};
}

void TStatusBar::Paint() {
  TCanvas* c = Canvas();
  TColor light = ColorToRGB(clBtnHighlight), dark = ColorToRGB(clBtnShadow);
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  c->SetFont(Font());
  auto drawPanel = [&](TRect r, const AnsiString& text, TAlignment align, TStatusPanelBevel bevel) {
    if (bevel != pbNone) Frame3D(c, r, bevel == pbLowered ? dark : light, bevel == pbLowered ? light : dark, 1);
    c->Brush()->SetStyle(bsClear);
    TRect t = Rect(r.Left + 2, r.Top, r.Right - 2, r.Bottom);
    // DT_NOPREFIX shows an ampersand as it stands and does not underline the letter after it.
    Cardinal flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (align == taCenter) flags |= DT_CENTER;
    if (align == taRightJustify) flags |= DT_RIGHT;
    c->DrawText(text, t, flags);
    c->Brush()->SetStyle(bsSolid);
  };
  if (simplePanel_) {
    drawPanel(Rect(0, 2, Width(), Height()), simpleText_, taLeftJustify, pbNone);
    return;
  }
  for (Integer i = 0; i < panels_.Count(); ++i) {
    TStatusPanel* p = panels_.Items(i);
    drawPanel(PanelRect(i), p->Text(), p->Alignment(), p->Bevel());
  }
}

}  // namespace vcl

#include "vcl/ActnList.h"
#include "vcl/Gdi.h"
#include "vcl/ImgList.h"

namespace vcl {

namespace {

// The button each bar's keyboard stands on, once an arrow moved it off
// the bar's first.
std::unordered_map<const TToolBar*, TToolButton*>& KeyboardButtons() {
  // These are plain pointers, used only after KeyboardButton has found them among the bar's
  // present buttons. The bar's destructor and its CM_CONTROLCHANGE handling take entries out.
  static std::unordered_map<const TToolBar*, TToolButton*> buttons;
  return buttons;
}

// The buttons of the bar a key can press, in the row's order.
std::vector<TToolButton*> KeyButtons(const TToolBar* bar) {
  std::vector<TToolButton*> row;
  for (Integer i = 0; i < bar->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TToolButton*>(bar->Controls(i)))
      if (b->Visible() && b->Enabled() && b->Style() != tbsSeparator && b->Style() != tbsDivider) row.push_back(b);
  // Sorted by position because the arrow keys should follow the row as it is seen, which need not
  // be the order of the children.
  std::stable_sort(row.begin(), row.end(), [](TToolButton* a, TToolButton* b) { return a->Left() < b->Left(); });
  return row;
}

// The button the keyboard stands on while the bar has the focus; null
// when the bar has none it could press.
TToolButton* KeyboardButton(const TToolBar* bar) {
  const std::vector<TToolButton*> row = KeyButtons(bar);
  if (row.empty()) return nullptr;
  auto it = KeyboardButtons().find(bar);
  // A remembered button that is now hidden or disabled is passed over for the first one in the
  // row. Its entry stays, so it has the keyboard again once it can be pressed.
  if (it != KeyboardButtons().end() && std::find(row.begin(), row.end(), it->second) != row.end()) return it->second;
  return row.front();
}

}  // namespace

// ------------------------------------------------------------ tool buttons

TToolButton::TToolButton(TComponent* owner) : TGraphicControl(owner) {
  controlStyle_.Exclude(csDoubleClicks);
  TControl::SetBounds(0, 0, 23, 22);
}

TToolBar* TToolButton::ToolBar() const { return dynamic_cast<TToolBar*>(Parent()); }

void TToolButton::SetStyle(TToolButtonStyle s) {
  style_ = s;
  if (Parent()) Parent()->Realign();
  Invalidate();
}

void TToolButton::SetImageIndex(Integer v) {
  imageIndex_ = v;
  Invalidate();
}

void TToolButton::SetDown(bool v) {
  if (v == down_) return;
  // The siblings' SetDown(false) calls below skip the loop because v is false there, so the
  // release goes no deeper than one level.
  down_ = v;
  // One button of a group is down at a time.
  if (v && grouped_ && Parent())
    for (Integer i = 0; i < Parent()->ControlCount(); ++i)
      if (auto* b = dynamic_cast<TToolButton*>(Parent()->Controls(i)); b && b != this && b->grouped_ && b->style_ == tbsCheck)
        b->SetDown(false);
  Invalidate();
}

void TToolButton::Click() {
  // A click can't release a grouped button, while one outside a group toggles. The state changes
  // before the inherited Click, so whatever that runs sees the new one.
  if (style_ == tbsCheck) SetDown(grouped_ ? true : !down_);
  TGraphicControl::Click();
}

void TToolButton::ActionChange(TBasicAction* sender) {
  TGraphicControl::ActionChange(sender);
  if (auto* a = dynamic_cast<TCustomAction*>(sender)) {
    imageIndex_ = a->ImageIndex();
    if (style_ == tbsCheck) down_ = a->Checked();
  }
  Invalidate();
}

void TToolButton::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CM_MOUSEENTER:
      hot_ = true;
      Invalidate();
      break;
    case CM_MOUSELEAVE:
      hot_ = false;
      Invalidate();
      break;
    case CM_TEXTCHANGED:
      // The caption can decide the button's width, so the row must be laid out again.
      if (Parent()) Parent()->Realign();
      break;
    default: break;
  }
  TGraphicControl::Dispatch(m);
}

void TToolButton::MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  if (button == mbLeft && Enabled() && style_ != tbsSeparator && style_ != tbsDivider) {
    pressed_ = true;
    Invalidate();
  }
  TGraphicControl::MouseDown(button, shift, x, y);
}

void TToolButton::MouseUp(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  // Cleared before the inherited call, so whatever that runs finds the button up again.
  pressed_ = false;
  Invalidate();
  TGraphicControl::MouseUp(button, shift, x, y);
}

void TToolButton::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  TColor face = Parent() ? Parent()->Color() : ColorToRGB(clBtnFace);
  c->Brush()->SetColor(face);
  c->FillRect(r);
  if (style_ == tbsSeparator) return;
  if (style_ == tbsDivider) {
    TRect line = Rect(r.Width() / 2 - 1, 2, r.Width() / 2 + 1, r.Height() - 2);
    Frame3D(c, line, ColorToRGB(clBtnShadow), ColorToRGB(clBtnHighlight), 1);
    return;
  }
  bool sunk = pressed_ || down_;
  TToolBar* bar = ToolBar();
  if (sunk || (hot_ && Enabled())) {
    TRect frame = r;
    Frame3D(c, frame, ColorToRGB(sunk ? clBtnShadow : clBtnHighlight), ColorToRGB(sunk ? clBtnHighlight : clBtnShadow), 1);
  } else if (bar && !bar->Flat()) {
    TRect frame = r;
    c->DrawEdge(frame, EDGE_RAISED, BF_RECT);
  }
  // A sunk button moves its picture and text 1 pixel right and down, which makes it look pressed.
  Integer offset = sunk ? 1 : 0;
  TImageList* images = bar ? bar->Images() : nullptr;
  Integer textTop = 0;
  if (images && imageIndex_ >= 0 && imageIndex_ < images->Count()) {
    // A 16-pixel image on a 23 by 22 button goes to (3, 3), or to (4, 4) when sunk. With captions
    // it stands 3 pixels from the top, and textTop leaves the space below it to the text.
    Integer x = (r.Width() - images->Width()) / 2 + offset;
    Integer y = (bar->ShowCaptions() ? 3 : (r.Height() - images->Height()) / 2) + offset;
    images->Draw(c, x, y, imageIndex_, Enabled());
    textTop = y + images->Height();
  }
  // Without an image list the caption is drawn whatever ShowCaptions says, as the button would
  // otherwise be blank. The list comes from the bar, so a button outside a tool bar shows its
  // caption too.
  if ((!images || (bar && bar->ShowCaptions())) && !Caption().empty()) {
    c->SetFont(Font());
    if (!Enabled()) c->Font()->SetColor(clGrayText);
    c->Brush()->SetStyle(bsClear);
    TRect t = Rect(offset, textTop + offset, r.Width() + offset, r.Height() + offset);
    c->DrawText(Caption(), t, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  }
  if (bar && bar->Focused() && KeyboardButton(bar) == this) {
    c->Brush()->SetStyle(bsSolid);
    c->DrawFocusRect(Rect(3, 3, r.Width() - 3, r.Height() - 3));
  }
}

// --------------------------------------------------------------- tool bar

TToolBar::TToolBar(TComponent* owner) : TCustomControl(owner) {
  // Its buttons take no focus of their own: the bar is where Tab brings a
  // keyboard user to them.
  tabStop_ = true;
  SetColor(clBtnFace);
  TControl::SetBounds(0, 0, 150, 29);
  SetAlign(alTop);
}

TToolBar::~TToolBar() { KeyboardButtons().erase(this); }

void TToolBar::SetImages(TImageList* images) {
  // The bar asks to be told when the image list is freed, so that Notification can drop the
  // pointer. The request to the old list is withdrawn before the pointer to it is lost.
  if (images_) images_->RemoveFreeNotification(this);
  images_ = images;
  if (images) images->FreeNotification(this);
  Invalidate();
}

void TToolBar::SetShowCaptions(bool v) {
  showCaptions_ = v;
  Realign();
  Invalidate();
}

void TToolBar::SetFlat(bool v) {
  flat_ = v;
  // The raised edges are painted by the buttons and not by the bar, so each button has to repaint.
  for (Integer i = 0; i < ButtonCount(); ++i) Buttons(i)->Invalidate();
}

void TToolBar::SetButtonWidth(Integer v) {
  buttonWidth_ = v;
  Realign();
}

void TToolBar::SetButtonHeight(Integer v) {
  buttonHeight_ = v;
  Realign();
}

Integer TToolBar::ButtonCount() const {
  Integer n = 0;
  for (Integer i = 0; i < ControlCount(); ++i)
    if (dynamic_cast<TToolButton*>(Controls(i))) ++n;
  return n;
}

TToolButton* TToolBar::Buttons(Integer index) const {
  // Counts tool buttons only, in the order of the children, which can differ from their order in
  // the row. An index out of range gives null.
  for (Integer i = 0; i < ControlCount(); ++i)
    if (auto* b = dynamic_cast<TToolButton*>(Controls(i)))
      if (index-- == 0) return b;
  return nullptr;
}

void TToolBar::AlignControls(TControl* control, TRect& rect) {
  std::vector<TControl*> row;
  for (Integer i = 0; i < ControlCount(); ++i)
    if (Controls(i)->Visible()) row.push_back(Controls(i));
  // The present Left decides the order, so a control given a new Left finds its new place in the
  // row at the next layout. The stable sort keeps controls with equal Lefts in child order, so
  // repeated layouts don't shuffle them.
  std::stable_sort(row.begin(), row.end(), [](TControl* a, TControl* b) { return a->Left() < b->Left(); });
  TCanvas measure;
  measure.SetFont(Font());
  Integer x = rect.Left + 2;
  for (TControl* c : row) {
    Integer w = c->Width();
    if (auto* b = dynamic_cast<TToolButton*>(c)) {
      // Separators and dividers take 8 pixels. A button that shows its caption grows to fit: a
      // 40-pixel text with buttonWidth_ 23 gives max(23, 52) = 52. Other controls keep their own
      // width and height.
      if (b->Style() == tbsSeparator || b->Style() == tbsDivider)
        w = 8;
      else if (showCaptions_ || !images_)
        w = std::max(buttonWidth_, measure.TextWidth(b->Caption()) + 12);
      else
        w = buttonWidth_;
      c->SetBounds(x, rect.Top + 2, w, buttonHeight_);
    } else {
      c->SetBounds(x, rect.Top + 2, w, c->Height());
    }
    x += w;
  }
}

void TToolBar::Dispatch(TMessage& m) {
  switch (m.Msg) {
    // Claims the arrow keys, which a dialog would otherwise use to move the focus between
    // controls.
    case WM_GETDLGCODE: m.Result = DLGC_WANTARROWS; return;
    case WM_KEYDOWN: {
      // The arrows walk the buttons a key can press, Space or Return
      // presses the one the keyboard stands on.
      TToolButton* at = KeyboardButton(this);
      const auto key = static_cast<Word>(m.WParam);
      const bool plain = GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0;
      if (at && plain && (key == VK_LEFT || key == VK_RIGHT || key == VK_HOME || key == VK_END)) {
        const std::vector<TToolButton*> row = KeyButtons(this);
        const size_t count = row.size();
        const auto index = static_cast<size_t>(std::find(row.begin(), row.end(), at) - row.begin());
        // count is added before 1 is taken away because size_t can't go below zero: left from 0 of
        // 3 is (0 + 3 - 1) % 3 = 2. The button in at comes from the same list, so index is always
        // within it.
        const size_t next = key == VK_HOME ? 0
                            : key == VK_END ? count - 1
                            : key == VK_LEFT ? (index + count - 1) % count
                                             : (index + 1) % count;
        KeyboardButtons()[this] = row[next];
        // Both buttons repaint: one loses the focus rectangle and the other gains it.
        at->Invalidate();
        row[next]->Invalidate();
        m.Result = 1;
        return;
      }
      if (at && plain && (key == VK_SPACE || key == VK_RETURN)) {
        // Set before Click, and nothing of the bar is touched after it, because a click handler
        // may do anything, even close the window the bar is on.
        m.Result = 1;
        at->Click();
        return;
      }
      break;
    }
    case CM_CONTROLCHANGE:
      // With LParam 0 the control is leaving the bar. Its entry must go with it, or a later button
      // created at the same address would be taken for the remembered one.
      if (m.LParam == 0) {
        auto it = KeyboardButtons().find(this);
        if (it != KeyboardButtons().end() && reinterpret_cast<TControl*>(m.WParam) == it->second)
          KeyboardButtons().erase(it);
      }
      break;
    default: break;
  }
  TCustomControl::Dispatch(m);
  // Buttons come, go and change their captions: lay the row out again.
  if (m.Msg == CM_CONTROLCHANGE && !Destroying()) Realign();
  // The button the keyboard stands on shows it only while the bar has
  // the focus.
  if ((m.Msg == WM_SETFOCUS || m.Msg == WM_KILLFOCUS) && !Destroying())
    if (TToolButton* b = KeyboardButton(this)) b->Invalidate();
}

void TToolBar::Paint() {
  // Only the background is filled here; the buttons are graphic controls with a Paint of their
  // own.
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

void TToolBar::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation == opRemove && component == images_) images_ = nullptr;
}

}  // namespace vcl
