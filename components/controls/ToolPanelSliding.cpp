// What moves the panels of a strip: opening by a click on a tab, by
// hovering it or by a call; the stepwise slides out of and back into the
// strip on each edge; closing a while after the mouse has left; pinning and
// unpinning; and the hook on the form the strip sits on.
#include <algorithm>

#include "controls/ToolPanelTiming.h"
#include "controls/ToolPanels.h"
#include "vcl/AppMessageFilter.h"
#include "vcl/WinApi.h"

namespace controls {

using vcl::Integer;
using vcl::TPoint;
using vcl::TRect;

namespace {

const vcl::TAnchors kSlideAnchorsAll{vcl::akLeft, vcl::akTop, vcl::akRight, vcl::akBottom};
const vcl::TAnchors kSlideAnchorsNone{};
const vcl::TAnchors kSlideAnchorsDefault{vcl::akLeft, vcl::akTop};

vcl::TCustomForm* SlideFormOf(vcl::TWinControl* parent) {
  for (vcl::TWinControl* w = parent; w; w = w->Parent())
    if (auto* f = dynamic_cast<vcl::TCustomForm*>(w)) return f;
  return nullptr;
}

// Holds a control's alignment back until released (or destroyed).
class SlideAlignHold {
 public:
  explicit SlideAlignHold(vcl::TWinControl* control) : control_(control) {
    if (control_) control_->DisableAlign();
  }
  SlideAlignHold(const SlideAlignHold&) = delete;
  SlideAlignHold& operator=(const SlideAlignHold&) = delete;
  ~SlideAlignHold() { Release(); }
  void Release() {
    // The pointer is cleared after the release, so that the destructor does not enable alignment a
    // second time and upset the control's count of holds.
    if (control_) control_->EnableAlign();
    control_ = nullptr;
  }

 private:
  vcl::TWinControl* control_;
};

// The host form stays above the form the strip sits on: it belongs to that
// form's window (the layer keeps an owned window above its owner) and
// carries the topmost bit.
void MakeTopmost(vcl::TCustomForm* form, vcl::TWinControl* stripParent) {
  if (vcl::TCustomForm* owner = SlideFormOf(stripParent); owner && owner != form)
    form->SetOwnerWindow(owner->Handle());
  if (form->HandleAllocated()) form->SetWindowExStyle(form->WindowExStyle() | vcl::WS_EX_TOPMOST);
}

// A left or top strip's panel goes onto the strip's parent just outside
// its edge, its open width across it, ready to slide out; `firstHeight` is
// the height it takes before its place is set.
void PlaceOutsideTheStrip(vcl::TWinControl* strip, bool left, TLumToolPanel* panel, Integer openWidth,
                          Integer firstHeight) {
  // Ends on the strip's parent with the strip in front, so that the panel comes out from under it.
  // An open width of 200 puts a left panel at -200, out of sight. Alignment goes off first, since
  // an aligned panel could not be placed by its coordinates.
  panel->SetAlign(vcl::alNone);
  panel->SetHeight(firstHeight);
  if (left) {
    panel->SetVisible(true);
    panel->SetHeight(strip->Height());
    panel->SetTop(strip->Top());
    panel->SetLeft(-openWidth);
    panel->SetWidth(openWidth);
  } else {
    panel->SetHeight(openWidth);
    panel->SetTop(-openWidth);
    panel->SetLeft(strip->Left());
    panel->SetVisible(true);
    panel->SetWidth(strip->Width());
  }
  panel->SetParent(strip->Parent());
  strip->BringToFront();
}

}  // namespace

void TLumToolPanelTab::FireTab(const TTabEvent& event, Integer index) {
  if (!event) return;
  // An index that is no tab is still passed on, with a null panel, so handlers must allow for
  // that.
  TLumToolPanel* panel = index >= 0 && index < panels_->Count() ? panels_->Items(index)->Panel : nullptr;
  event(this, index, panel);
}

// Gives the form's size along the slide: the height at a bottom strip, the width otherwise, and 0
// while the form is missing or hidden. The loops that slide a panel in take 0 as their end.
Integer TLumToolPanelTab::HostExtent() const {
  if (!hostForm_ || !hostForm_->Visible()) return 0;
  const Integer extent = position_ == ppBottom ? hostForm_->Height() : hostForm_->Width();
  // The platform keeps a window at least one pixel wide and high: that
  // pixel is the form slid in.
  return extent <= 1 ? 0 : extent;
}

// The edge is the side that stays in place, the bottom one for a bottom strip, else the right one.
// With the edge at 800 an extent of 150 puts the form's left at 650, so it shrinks towards the
// strip.
void TLumToolPanelTab::SetHostExtent(Integer edge, Integer extent) {
  vcl::TCustomForm* f = hostForm_;
  if (extent <= 0) {
    // Slid in entirely: a window of no size is no window.
    f->Hide();
    if (position_ == ppBottom)
      f->SetBounds(f->Left(), edge, f->Width(), 0);
    else
      f->SetBounds(edge, f->Top(), 0, f->Height());
    return;
  }
  if (position_ == ppBottom)
    f->SetBounds(f->Left(), edge - extent, f->Width(), extent);
  else
    f->SetBounds(edge - extent, f->Top(), extent, f->Height());
}

void TLumToolPanelTab::Wait() { toolpanels::WaitSlideStep(toolpanels::SlideStepDelay(slideSpeed_)); }

// The slides note the active form before they show or move anything. ReactivateParent brings the
// strip's form back to the front only if it was the one noted, so that sliding does not pull it
// over another form.
void TLumToolPanelTab::RememberActive() { rememberedActive_ = vcl::Screen->ActiveForm(); }

void TLumToolPanelTab::ReactivateParent() {
  vcl::TCustomForm* parent = SlideFormOf(Parent());
  if (parent && rememberedActive_ == parent && vcl::Screen->ActiveForm() != parent) parent->BringToFront();
}

// --- opening ---

void TLumToolPanelTab::OpenPanel(TLumToolPanel* panel) {
  // Unlike OpenTab, this leaves other open panels as they are. Left and top strips slide the panel
  // itself over the parent; right and bottom ones grow the host form from the strip's edge.
  const Integer index = PanelIndex(panel);
  if (index < 0) panels_->Items(index);  // the collection's index error; nothing has changed
  TToolPanel* item = panels_->Items(index);
  const Integer ow = item->OpenWidth();
  switch (position_) {
    case ppLeft:
    case ppTop: PlaceOutsideTheStrip(this, position_ == ppLeft, panel, ow, 0); break;
    case ppRight:
    case ppBottom: ShowInHostForm(panel, false); break;
  }
  SlidePanelOut(panel);
  openIndex_ = index;
  WatchStrip();
  item->State = psOpened;
}

// The right and bottom strips open a panel in the host form, which starts
// as a line against the strip's inner side.
void TLumToolPanelTab::ShowInHostForm(TLumToolPanel* panel, bool reactivate) {
  if (!hostForm_) return;
  const TPoint sp = ClientOrigin();
  // The host's window first, so that the panel's window moves into it.
  hostForm_->HandleNeeded();
  panel->SetParent(hostForm_);
  if (position_ == ppRight) {
    // Position 2 leaves a margin at the host form's left edge, which SlidePanelOut keeps by making
    // the panel 2 narrower than the form.
    panel->SetBounds(2, 0, 0, Height());
    panel->SetAnchors(kSlideAnchorsAll);
    hostForm_->SetBounds(sp.X, sp.Y, 0, Height());
  } else {
    panel->SetBounds(2, 0, Width(), 0);
    panel->SetAnchors(kSlideAnchorsAll);
    hostForm_->SetBounds(sp.X, sp.Y, Width(), 0);
  }
  panel->SetVisible(true);
  hostForm_->Show();
  // Showing the host form can activate it; the strip's form comes to the front again if it was
  // active before.
  if (reactivate) ReactivateParent();
  hostForm_->SetBounds(sp.X, sp.Y, hostForm_->Width(), hostForm_->Height());
  hostForm_->BringToFront();
  MakeTopmost(hostForm_, Parent());
}

Integer TLumToolPanelTab::OpenTab(Integer index) {
  for (Integer i = 0; i < panels_->Count(); ++i) {
    // The requested tab is skipped; the other visible panels that are neither pinned nor floating
    // slide in first. This happens even for an index that is no tab.
    if (i == index) continue;
    TToolPanel* item = panels_->Items(i);
    TLumToolPanel* p = item->Panel;
    if (!p || !p->Visible() || p->Locked() || p->Floating()) continue;
    // Keeps the panel's present size, so that it opens next time as it was when closed.
    item->SetOpenWidth(IsVerticalStrip(position_) ? p->Width() : p->Height());
    SlidePanelIn(p);
    p->SetVisible(false);
  }
  if (index == openIndex_) return index;
  if (index < 0 || index >= panels_->Count()) return panels_->Count();
  TToolPanel* item = panels_->Items(index);
  TLumToolPanel* panel = item->Panel;
  const Integer ow = item->OpenWidth();
  RememberActive();
  switch (position_) {
    case ppLeft: {
      vcl::TCustomForm* form = SlideFormOf(Parent());
      PlaceOutsideTheStrip(this, true, panel, ow, form ? form->Height() : 0);
      break;
    }
    case ppTop: PlaceOutsideTheStrip(this, false, panel, ow, 0); break;
    case ppRight:
    case ppBottom: ShowInHostForm(panel, true); break;
  }
  SlidePanelOut(panel);
  openIndex_ = index;
  WatchStrip();
  return index;
}

// --- the slides ---

void TLumToolPanelTab::SlidePanelOut(TLumToolPanel* panel) {
  const Integer index = PanelIndex(panel);
  FireTab(OnTabSlideOut, index);
  // With no visible tabs the panel need only reach 0; otherwise it stops beside the tab row, at
  // tabWidth_.
  const Integer target = VisibleTabCount() > 0 ? tabWidth_ : 0;
  RememberActive();
  const int delay = toolpanels::SlideStepDelay(slideSpeed_);
  const Integer ow = panel->OpenWidth();
  switch (position_) {
    case ppLeft: {
      // A delay of 0 means no animation: the panel jumps to its place and the loop below has
      // nothing left to do.
      if (delay == 0) panel->SetLeft(tabWidth_);
      const Integer h = panel->Height();
      // The height ends as it was, but passing through h - 1 makes a real size change, which
      // setting the same height again would not.
      panel->SetHeight(h - 1);
      panel->SetHeight(h);
      while (panel->Left() < target) {
        // A panel that does not move would keep the loop going for ever, so the position before
        // the step is compared with the one after.
        const Integer before = panel->Left();
        Wait();
        panel->SetLeft(std::min(panel->Left() + toolpanels::kSlideStep, tabWidth_));
        if (panel->Left() == before) break;  // held by its alignment
      }
      break;
    }
    case ppRight: {
      if (!hostForm_) break;
      panel->SetAlign(vcl::alNone);
      panel->SetWidth(ow);
      panel->SetAnchors(kSlideAnchorsNone);
      panel->SetBounds(2, 0, panel->Width(), Height());
      // The form's right edge stays where it is; it grows to the left.
      const Integer edge = hostForm_->Left() + HostExtent();
      // The host form is tested again after Wait, because it may go away while the slide pauses.
      // The last step is cut to the open width: at 195 of 200, a step of 10 would give 200, not
      // 205.
      while (hostForm_ && HostExtent() < ow) {
        vcl::TCustomForm* f = hostForm_;
        Integer w = ow;
        if (delay != 0) {
          Wait();
          if (!hostForm_) break;
          if (HostExtent() + toolpanels::kSlideStep < ow) w = HostExtent() + toolpanels::kSlideStep;
        }
        f->SetBounds(edge - w, f->Top(), w, f->Height());
        // The anchors are off while the panel gets its bounds and come back afterwards, so that
        // the new distances to the form's edges are the ones they hold from then on. The panel is
        // 2 narrower than the form, which keeps the margin.
        panel->SetAnchors(kSlideAnchorsNone);
        panel->SetBounds(2, panel->Top(), w - 2, panel->Height());
        panel->SetAnchors(kSlideAnchorsAll);
      }
      panel->SetWidth(panel->Width() + 1);
      panel->SetWidth(panel->Width() - 1);
      ReactivateParent();
      break;
    }
    case ppTop:
      while (panel->Top() < target) {
        const Integer before = panel->Top();
        Wait();
        panel->SetTop(std::min(panel->Top() + toolpanels::kSlideStep, tabWidth_));
        if (panel->Top() == before) break;
      }
      break;
    case ppBottom: {
      if (!hostForm_) break;
      panel->SetAlign(vcl::alNone);
      panel->SetHeight(ow);
      panel->SetAnchors(kSlideAnchorsNone);
      panel->SetBounds(0, 2, Width(), panel->Height());
      // The form's bottom edge stays where it is; it grows upwards.
      const Integer edge = hostForm_->Top() + HostExtent();
      while (hostForm_ && HostExtent() < ow) {
        vcl::TCustomForm* f = hostForm_;
        Wait();
        if (!hostForm_) break;
        const Integer h =
            HostExtent() + toolpanels::kSlideStep < ow ? HostExtent() + toolpanels::kSlideStep : ow;
        f->SetBounds(f->Left(), edge - h, f->Width(), h);
        panel->SetAnchors(kSlideAnchorsNone);
        panel->SetBounds(panel->Left(), 2, panel->Width(), h - 2);
        panel->SetAnchors(kSlideAnchorsAll);
      }
      ReactivateParent();
      break;
    }
  }
  // The strip may have begun to go away during the waits; nothing more of it is touched then.
  if (Destroying()) return;
  // Looked up again, as the list can have changed while the panel slid; -1 then reaches the
  // handler with no panel.
  const Integer now = PanelIndex(panel);
  if (now >= 0) panels_->Items(now)->State = psOpened;
  // Such a panel is pinned as soon as it is out. The lock is set first because ArrangeLockedPanel
  // chooses its branch by it, and no tab counts as open afterwards, so the timer finds nothing to
  // close.
  if (panel->AutoLock()) {
    panel->SetLocked(true);
    ArrangeLockedPanel(panel);
    hoverCandidate_ = -1;
    openIndex_ = -1;
  }
  FireTab(OnTabSlideOutDone, now);
}

void TLumToolPanelTab::SlidePanelIn(TLumToolPanel* panel) {
  const Integer index = PanelIndex(panel);
  FireTab(OnTabSlideIn, index);
  RememberActive();
  BringToFront();
  const int delay = toolpanels::SlideStepDelay(slideSpeed_);
  switch (position_) {
    case ppLeft:
      if (delay == 0) {
        panel->SetLeft(-panel->Width());
      } else {
        // Runs until the panel lies wholly left of the parent: if 200 wide, it stops at -200 or at
        // the first step beyond.
        while (panel->Left() > -panel->Width()) {
          const Integer before = panel->Left();
          Wait();
          panel->SetLeft(panel->Left() - toolpanels::kSlideStep);
          if (panel->Left() == before) break;
        }
      }
      break;
    case ppRight: {
      if (!hostForm_) break;
      // The width is taken from the form before it shrinks, and only for a panel noted as open:
      // the form's size says nothing about one that is not in it.
      if (HostExtent() > 0 && index >= 0 && panels_->Items(index)->State == psOpened)
        panel->SetOpenWidth(HostExtent());
      const Integer edge = hostForm_->Left() + HostExtent();
      while (hostForm_ && HostExtent() > 0) {
        Integer w = 0;
        if (delay != 0) {
          Wait();
          if (!hostForm_) break;
          if (HostExtent() > toolpanels::kSlideStep) w = HostExtent() - toolpanels::kSlideStep;
        }
        SetHostExtent(edge, w);
      }
      panel->SetVisible(false);
      ReactivateParent();
      break;
    }
    case ppTop:
      while (panel->Top() > -panel->Height()) {
        const Integer before = panel->Top();
        Wait();
        panel->SetTop(panel->Top() - toolpanels::kSlideStep);
        if (panel->Top() == before) break;
      }
      break;
    case ppBottom: {
      if (!hostForm_) break;
      if (HostExtent() > 0) panel->SetOpenWidth(HostExtent());
      const Integer edge = hostForm_->Top() + HostExtent();
      while (hostForm_ && HostExtent() > 0) {
        Wait();
        if (!hostForm_) break;
        SetHostExtent(edge, HostExtent() > toolpanels::kSlideStep ? HostExtent() - toolpanels::kSlideStep : 0);
      }
      panel->SetVisible(false);
      ReactivateParent();
      break;
    }
  }
  if (Destroying()) return;
  const Integer now = PanelIndex(panel);
  if (now >= 0) panels_->Items(now)->State = psClosed;
  SendToBack();
  openIndex_ = -1;
  FireTab(OnTabSlideInDone, now);
}

// --- pinning ---

void TLumToolPanelTab::ArrangeLockedPanel(TLumToolPanel* panel) {
  SetThickness(VisibleTabCount() > 0 ? tabWidth_ : 2);
  RememberActive();
  // The pinned panels are placed by their coordinates first and aligned
  // once, in the order those coordinates give.
  SlideAlignHold hold(Parent());
  const Integer index = PanelIndex(panel);
  // The caller sets the panel's lock before this call: a locked panel is aligned at its edge of
  // the parent, an unlocked one becomes the open panel, lying over the content.
  const bool locked = panel->Locked();
  auto otherLocked = [&](auto fn) {
    for (Integer i = 0; i < panels_->Count(); ++i) {
      TToolPanel* item = panels_->Items(i);
      if (item->Panel && item->Panel != panel && item->Panel->Locked()) fn(item, item->Panel);
    }
  };
  auto everyLocked = [&](auto fn) {
    for (Integer i = 0; i < panels_->Count(); ++i)
      if (TLumToolPanel* p = panels_->Items(i)->Panel; p && p->Locked()) fn(p);
  };
  const TPoint sp = ClientOrigin();
  switch (position_) {
    case ppLeft:
      if (locked) {
        // Adds the open widths of the panels already pinned, so that the new one sorts after them:
        // starting at 24 with others of 150 and 200, it comes to 374.
        otherLocked([&](TToolPanel* item, TLumToolPanel*) { panel->SetLeft(panel->Left() + item->OpenWidth()); });
        panel->SetAlign(vcl::alLeft);
        panel->SetWidth(panel->OpenWidth());
        panel->SendToBack();
        RemovePanel(nullptr);
        openIndex_ = -1;
      } else {
        SetLeft(0);
        // Closes the gap: pinned panels beyond this one move back by its width before it is taken
        // out of the alignment.
        otherLocked([&](TToolPanel*, TLumToolPanel* q) {
          if (q->Left() > panel->Left()) q->SetLeft(q->Left() - panel->Width());
        });
        // The unpinned panel now counts as open, so that the timer and presses elsewhere in the
        // form can close it.
        openIndex_ = index;
        WatchStrip();
        RemovePanel(nullptr);
        panel->SetAlign(vcl::alNone);
        panel->SetLeft(tabWidth_);
        panel->BringToFront();
      }
      break;
    case ppTop:
      if (locked) {
        otherLocked([&](TToolPanel* item, TLumToolPanel*) { panel->SetTop(panel->Top() + item->OpenWidth()); });
        panel->SetAlign(vcl::alTop);
        panel->SetHeight(panel->OpenWidth());
        panel->SendToBack();
        RemovePanel(nullptr);
        openIndex_ = -1;
      } else {
        otherLocked([&](TToolPanel*, TLumToolPanel* q) {
          if (q->Top() > panel->Top()) q->SetTop(q->Top() - panel->Height());
        });
        openIndex_ = index;
        WatchStrip();
        RemovePanel(nullptr);
        panel->SetAlign(vcl::alNone);
        panel->SetTop(tabWidth_);
        panel->BringToFront();
      }
      break;
    case ppRight:
      if (locked) {
        otherLocked([&](TToolPanel*, TLumToolPanel* q) { q->SetLeft(q->Left() - panel->Width()); });
        // The anchors that stretched the panel with the host form go before it moves to the
        // strip's parent, where its alignment sizes it.
        panel->SetAnchors(kSlideAnchorsDefault);
        panel->SetAlign(vcl::alRight);
        panel->SetParent(Parent());
        everyLocked([](TLumToolPanel* p) { p->SetWidth(p->OpenWidth()); });
        panel->SendToBack();
        // Hidden once the panel has left it; hiding it earlier would take the panel out of sight
        // too.
        if (hostForm_) hostForm_->Hide();
        openIndex_ = -1;
      } else {
        // Noted before the other panels are moved and sized, as the open width below is made from
        // it.
        const Integer entryWidth = panel->Width();
        otherLocked([&](TToolPanel*, TLumToolPanel* q) {
          if (q->Left() < panel->Left()) q->SetLeft(q->Left() + panel->OpenWidth());
        });
        openIndex_ = index;
        WatchStrip();
        everyLocked([](TLumToolPanel* p) { p->SetWidth(p->OpenWidth()); });
        // The 2 is the host form's margin: a pinned panel 198 wide gives a form of 200, in which
        // the panel is again 198 wide.
        panel->SetOpenWidth(entryWidth + 2);
        const Integer ow = panel->OpenWidth();
        if (hostForm_) {
          hostForm_->SetWidth(0);
          hostForm_->HandleNeeded();
          panel->SetParent(hostForm_);
          panel->SetAlign(vcl::alNone);
          panel->SetAnchors(kSlideAnchorsNone);
          panel->SetBounds(2, 0, ow - 2, Height());
          panel->SetAnchors(kSlideAnchorsAll);
          // The form's right edge meets the tab row: with the strip at 776, both Width() and
          // tabWidth_ at 24 and an open width of 200, it runs from 576 to 776.
          hostForm_->SetBounds(sp.X + Width() - tabWidth_ - ow, sp.Y, ow, Height());
          hostForm_->Show();
          MakeTopmost(hostForm_, Parent());
        }
      }
      ReactivateParent();
      break;
    case ppBottom:
      if (locked) {
        panel->SetAnchors(kSlideAnchorsDefault);
        panel->SetAlign(vcl::alBottom);
        panel->SetParent(Parent());
        everyLocked([](TLumToolPanel* p) { p->SetHeight(p->OpenWidth()); });
        panel->SendToBack();
        if (hostForm_) hostForm_->Hide();
        openIndex_ = -1;
      } else {
        const Integer entryHeight = panel->Height();
        otherLocked([&](TToolPanel*, TLumToolPanel* q) {
          if (q->Top() < panel->Top()) q->SetTop(q->Top() + panel->OpenWidth());
        });
        openIndex_ = index;
        WatchStrip();
        everyLocked([](TLumToolPanel* p) { p->SetHeight(p->OpenWidth()); });
        panel->SetOpenWidth(entryHeight + 2);
        const Integer ow = panel->OpenWidth();
        if (hostForm_) {
          hostForm_->SetHeight(0);
          hostForm_->HandleNeeded();
          panel->SetParent(hostForm_);
          panel->SetAlign(vcl::alNone);
          panel->SetAnchors(kSlideAnchorsNone);
          panel->SetBounds(0, 2, Width(), ow - 2);
          panel->SetAnchors(kSlideAnchorsAll);
          hostForm_->SetBounds(sp.X, sp.Y - ow, Width(), ow);
          hostForm_->Show();
          MakeTopmost(hostForm_, Parent());
        }
      }
      ReactivateParent();
      break;
  }
  // The coordinates are final by now, so the parent aligns the pinned panels once.
  hold.Release();
  Invalidate();
}

// --- mouse and timer ---

void TLumToolPanelTab::MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, Integer x, Integer y) {
  vcl::TCustomPanel::MouseDown(button, shift, x, y);
  // A press that arrives while an earlier one is still sliding a panel is dropped, so that two
  // slides do not run into each other.
  if (ComponentState().Contains(vcl::csDesigning) || clickBusy_) return;
  const Integer i = TabAtPos(x, y);
  clickBusy_ = true;
  try {
    if (i >= 0) {
      if (button == vcl::mbLeft) FireTab(OnTabLeftClick, i);
      if (button == vcl::mbRight) FireTab(OnTabRightClick, i);
      OpenTab(i);
    } else if (openIndex_ >= 0 && openIndex_ < panels_->Count()) {
      TLumToolPanel* open = panels_->Items(openIndex_)->Panel;
      if (open && !open->AutoLock()) SlidePanelIn(open);
    }
  } catch (...) {
    // Cleared on an exception too, or the strip would ignore later presses for good.
    clickBusy_ = false;
    throw;
  }
  clickBusy_ = false;
  ScrollTabs(x, y);
}

void TLumToolPanelTab::MouseMove(vcl::TShiftState shift, Integer x, Integer y) {
  vcl::TCustomPanel::MouseMove(shift, x, y);
  if (ComponentState().Contains(vcl::csDesigning)) return;
  mouseInside_ = true;
  WatchStrip();
  const Integer i = TabAtPos(x, y);
  if (i != enteredTab_) {
    if (enteredTab_ >= 0) FireTab(OnTabLeave, enteredTab_);
    enteredTab_ = i;
    if (i >= 0) FireTab(OnTabEnter, i);
  }
  if (i != hotTab_ && tabHoverColor_ != vcl::clNone) {
    hotTab_ = i;
    Invalidate();
  }
  if (!autoOpenOnMouseEnter_) return;
  const bool inRow = IsVerticalStrip(position_) ? x > Width() - tabWidth_ : y > Height() - tabWidth_;
  const TPoint here{x, y};
  if (inRow && !animationBusy_ && !(here == lastMouse_)) {
    if (i != hoverCandidate_) {
      // A new candidate starts the timer's count afresh, so that passing quickly over several tabs
      // opens none.
      hoverCandidate_ = i;
      autoOpenCount_ = 0;
      WatchStrip();
    }
  } else {
    hoverCandidate_ = -1;
  }
  lastMouse_ = here;
}

void TLumToolPanelTab::MouseLeft() {
  if (enteredTab_ >= 0) FireTab(OnTabLeave, enteredTab_);
  mouseInside_ = false;
  if (vcl::Screen->Cursor() == vcl::crSizeAll) vcl::Screen->SetCursor(Cursor());
  enteredTab_ = -1;
  hotTab_ = -1;
  Invalidate();
}

bool TLumToolPanelTab::MouseOnOpenPanel(TPoint cursor) {
  if (openIndex_ < 0 || openIndex_ >= panels_->Count()) return false;
  TLumToolPanel* panel = panels_->Items(openIndex_)->Panel;
  if (!panel) return false;
  const TPoint inPanel = panel->ScreenToClient(ClientToScreen(cursor));
  const TRect pr = panel->ClientRect();
  if (inPanel.X >= pr.Left && inPanel.X < pr.Right && inPanel.Y >= pr.Top && inPanel.Y < pr.Bottom) return true;
  if (IsVerticalStrip(position_)) {
    if (TabAtPos(0, cursor.Y) == openIndex_ && cursor.X >= 0 && cursor.X < Width()) return true;
  } else if (TabAtPos(cursor.X, 0) == openIndex_ && cursor.Y >= 0 && cursor.Y < Height()) {
    return true;
  }
  // A focused child control counts as being on the panel, so that it does not close while the user
  // types there. Only the panel's direct children are asked.
  for (Integer i = 0; i < panel->ControlCount(); ++i)
    if (auto* w = dynamic_cast<vcl::TWinControl*>(panel->Controls(i)); w && w->Focused()) return true;
  return false;
}

void TLumToolPanelTab::Timer() {
  // Asked from the system at each tick, since the strip gets no mouse moves while the pointer is
  // over other windows.
  const TPoint cursor = ScreenToClient(vcl::GetCursorPos());
  const bool vertical = IsVerticalStrip(position_);
  if (hoverCandidate_ >= 0 && mouseInside_ && panels_->Count() > 0) {
    const bool inRow = vertical ? Width() - tabWidth_ < cursor.X && cursor.X < Width() && 0 < cursor.Y &&
                                      cursor.Y < Height()
                                : Height() - tabWidth_ < cursor.Y && cursor.Y < Height() && 0 < cursor.X &&
                                      cursor.X < Width();
    if (inRow) {
      // Two ticks are counted and the third opens, if the pointer is still over the same tab;
      // elsewhere in the row the candidate is dropped.
      if (autoOpenCount_ < 2 || animationBusy_) {
        ++autoOpenCount_;
      } else if (TabAtPos(cursor.X, cursor.Y) == hoverCandidate_) {
        const Integer tab = hoverCandidate_;
        animationBusy_ = true;
        // Cleared before OpenTab, so that a tick coming during the slide finds no candidate and
        // starts no second opening.
        hoverCandidate_ = -1;
        try {
          OpenTab(tab);
        } catch (...) {
          animationBusy_ = false;
          throw;
        }
        animationBusy_ = false;
      } else {
        hoverCandidate_ = -1;
      }
    }
  }
  if (!autoCloseEnabled_) return;
  ++autoCloseCount_;
  if (openIndex_ < 0 || openIndex_ >= panels_->Count() || MouseOnOpenPanel(cursor)) {
    autoCloseCount_ = 0;
    return;
  }
  // The equality lets the tenth tick away from the panel act once. A nested tick during the slide
  // counts past 10 and so starts no other; the count begins again at 0 when the pointer returns or
  // no panel is open.
  if (autoCloseCount_ != 10) return;
  TToolPanel* item = panels_->Items(openIndex_);
  TLumToolPanel* panel = item->Panel;
  if (!panel) return;
  // A left panel's present width is kept in both places before the slide, so that it opens as wide
  // as it was.
  if (position_ == ppLeft) {
    item->SetOpenWidth(panel->Width());
    panel->SetOpenWidth(panel->Width());
  }
  if (panel->Floating() || panel->Locked()) return;
  animationBusy_ = true;
  hoverCandidate_ = -1;
  try {
    SlidePanelIn(panel);
  } catch (...) {
    animationBusy_ = false;
    throw;
  }
  animationBusy_ = false;
  autoCloseCount_ = 0;
}

// --- the parent form's window procedure ---

void TLumToolPanelTab::HookParentForm() {
  // A second call changes nothing while the hook is in place. A strip that is not on a form yet is
  // not hooked, and the call can be made again later.
  if (hookId_ != 0) return;
  vcl::TCustomForm* form = SlideFormOf(Parent());
  if (!form) return;
  hookedForm_ = form;
  form->FreeNotification(this);
  hookId_ = form->AddWindowHook(
      [this](vcl::TMessage& message, const vcl::TControl::TWndMethod& next) { ParentFormWndProc(message, next); });
  // The presses reach the controls under the pointer, never the form's own
  // window procedure: a filter sees them first and leaves them be.
  pressFilter_ = vcl::InstallMessageFilter([this, alive = alive_](Integer code, vcl::MSG& msg) {
    // The flag is shared with the filter, so it can be read even after the strip is gone; the
    // strip itself is used only while the flag is true.
    if (!*alive || code != vcl::HC_ACTION) return false;
    if (msg.message == vcl::WM_LBUTTONDOWN || msg.message == vcl::WM_RBUTTONDOWN || msg.message == vcl::WM_MBUTTONDOWN)
      PressInForm(msg.pt);
    return false;
  });
}

void TLumToolPanelTab::UnhookParentForm() {
  if (hookedForm_ && hookId_ != 0) hookedForm_->RemoveWindowHook(hookId_);
  if (pressFilter_ != 0) vcl::RemoveMessageFilter(pressFilter_);
  // The ids go back to 0 so that HookParentForm can hook again and a message still under way finds
  // the strip unhooked.
  pressFilter_ = 0;
  hookedForm_ = nullptr;
  hookId_ = 0;
}

void TLumToolPanelTab::PressInForm(vcl::TPoint screen) {
  // An unpinned panel lies over the form's content: a press anywhere else
  // in the form is the user turning to that content, and the panel gives
  // way at once instead of covering it until the pointer has been away
  // for a while. Presses in other windows (a dialog, a menu, the panel's
  // own drop-downs) leave it out.
  if (ComponentState().Contains(vcl::csDesigning) || clickBusy_ || animationBusy_) return;
  if (!hookedForm_ || openIndex_ < 0 || openIndex_ >= panels_->Count()) return;
  TLumToolPanel* open = panels_->Items(openIndex_)->Panel;
  if (!open || !open->Visible() || open->Locked() || open->Floating() || open->AutoLock()) return;
  vcl::TWinControl* at = vcl::FindControl(vcl::WindowFromPoint(screen));
  if (!at || SlideFormOf(at) != hookedForm_) return;
  if (at == this || ContainsControl(at) || at == open || open->ContainsControl(at)) return;
  // The flag keeps hovering from opening a tab, and further presses from starting a second slide,
  // while this one runs.
  animationBusy_ = true;
  hoverCandidate_ = -1;
  try {
    SlidePanelIn(open);
  } catch (...) {
    animationBusy_ = false;
    throw;
  }
  animationBusy_ = false;
}

void TLumToolPanelTab::PlaceHostForm(bool sizeToStrip) {
  if (!hostForm_ || openIndex_ < 0) return;
  const TPoint sp = ClientOrigin();
  // The form is repainted only if the host form really moved. ParentFormWndProc calls this for
  // WM_PAINT, so an unconditional Invalidate would ask for paint after paint.
  const TRect before = hostForm_->BoundsRect();
  if (position_ == ppRight)
    hostForm_->SetBounds(sp.X - hostForm_->Width(), sp.Y, hostForm_->Width(),
                         sizeToStrip ? Height() : hostForm_->Height());
  else if (position_ == ppBottom)
    hostForm_->SetBounds(sp.X, sp.Y - hostForm_->Height(), hostForm_->Width(), hostForm_->Height());
  else
    return;
  // The host form keeps no activation it took from the form.
  vcl::TCustomForm* form = hookedForm_;
  if (form && vcl::Screen->ActiveForm() == hostForm_) form->BringToFront();
  if (form && !(hostForm_->BoundsRect() == before)) form->Invalidate();
}

void TLumToolPanelTab::ParentFormWndProc(vcl::TMessage& message, const vcl::TControl::TWndMethod& next) {
  // Done before the form handles its new size. Panels are only cut down, along the strip's length:
  // with a vertical strip, a form 500 high brings a panel of 600 to 500, while one of 400 stays.
  if (message.Msg == vcl::WM_SIZE) {
    const vcl::TWMSize size(message);
    for (Integer i = 0; i < panels_->Count(); ++i) {
      TLumToolPanel* p = panels_->Items(i)->Panel;
      if (!p) continue;
      if (IsVerticalStrip(position_) && p->Height() > size.Height) p->SetHeight(size.Height);
      if (!IsVerticalStrip(position_) && p->Width() > size.Width) p->SetWidth(size.Width);
    }
  }
  // The strip may be freed while the form handles the message (a handler
  // closing it); only what the strip still knows afterwards is touched.
  const std::shared_ptr<bool> alive = alive_;
  next(message);
  // hookId_ is 0 when the message led to unhooking; the strip then has nothing left to do for this
  // form.
  if (!*alive || hookId_ == 0) return;
  const bool designing = ComponentState().Contains(vcl::csDesigning);
  switch (message.Msg) {
    case vcl::WM_CLOSE:
      if (persist_->AutoSave && !designing) SavePanelLayout();
      if (hostForm_ && hostForm_->Visible()) hostForm_->Hide();
      break;
    case vcl::WM_MOVING:
    case vcl::WM_PAINT:
      // The host form is a window of its own that does not move with the strip's form, so it is
      // put back beside the strip.
      if (openIndex_ >= 0 && (position_ == ppRight || position_ == ppBottom)) PlaceHostForm(false);
      break;
    case vcl::WM_SYSCOMMAND: {
      const auto command = static_cast<unsigned>(message.WParam);
      const bool listed = command == 0xF012 || command == 0xF020 || command == 0xF030 || command == 0xF032 ||
                          command == 0xF120 || command == 0xF122;
      if (!listed || openIndex_ < 0 || position_ != ppRight) break;
      PlaceHostForm(true);
      // Only a panel that is out slides in: a closed one sliding "in" would
      // take the open one's form away and with it the open width.
      if (command == 0xF030)
        for (Integer i = 0; i < panels_->Count(); ++i)
          if (TLumToolPanel* p = panels_->Items(i)->Panel; p && !p->Locked() && p->Visible()) SlidePanelIn(p);
      if (hookedForm_ && vcl::Screen->ActiveForm() == hostForm_) hookedForm_->BringToFront();
      break;
    }
    default: break;
  }
}

}  // namespace controls
