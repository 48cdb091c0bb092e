/*
 * Holds the tree of windows a page is made of and the manager that routes messages to it and
 * paints it. A window owns its children and places them relative to itself; the manager keeps
 * plain pointers to windows for focus, capture, hover, repaint and catch areas, so a window that
 * goes must unregister. Posted messages are queued, routed to the root, a target, the focused
 * window or the window under a point, and once the queue is empty the invalidated windows are
 * drawn. Destruction runs in two steps: BeforeDestruction takes the window apart while it is still
 * whole, then the destructor makes the manager forget it.
 */
#include "htmledit/view/psWindows.h"

#include <algorithm>
#include <atomic>
#include <iterator>

#include "htmledit/view/psCanvas.h"
#include "htmledit/view/psLineCopies.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"

namespace htmlview {

// --- Hint areas ---

TpsHintSettings::TpsHintSettings() : HintPause(static_cast<Integer>(vcl::Application->HintPause())) {}

TpsHintTriggerArea::TpsHintTriggerArea(TpsWindow* aOwner, std::unique_ptr<TpsHintSettings> aSettings,
                                       AnsiString aHintText)
    : Owner(aOwner), HintText(std::move(aHintText)), Settings(std::move(aSettings)) {
  // HandleMessage reads Settings->HintPause without a check, so null settings are replaced by
  // defaults here.
  if (!Settings) Settings = std::make_unique<TpsHintSettings>();
}

TpsHintTriggerArea::~TpsHintTriggerArea() = default;

TpsRectangularHintTriggerArea::TpsRectangularHintTriggerArea(TpsWindow* aOwner, const TpsRect& aRect,
                                                             std::unique_ptr<TpsHintSettings> aSettings,
                                                             AnsiString aHintText)
    : TpsHintTriggerArea(aOwner, std::move(aSettings), std::move(aHintText)), AreaRect(aRect) {}

bool TpsRectangularHintTriggerArea::Contains(const TpsPoint& p) const { return htmldoc::PointInRect(p, AreaRect); }

// --- Windows ---

void TpsWindowDeleter::operator()(TpsWindow* aWindow) const {
  if (!aWindow) return;
  // Runs before the delete because the focus-leave message it sends must still reach a derived
  // class's HandleMessage; inside ~TpsWindow a virtual call would stop at the base.
  aWindow->BeforeDestruction();
  delete aWindow;
}

namespace {
std::atomic<uint64_t> gWindowBirths{0};
}  // namespace

// Sets the parent pointer but does not enter the window in the parent's child list; AddChild does
// that. Birth numbers start at 1 (the first fetch_add returns 0) and only have to differ from one
// another, so relaxed ordering is enough.
TpsWindow::TpsWindow(TpsWindow* aParent)
    : Parent(aParent), FSnapshotBirth(gWindowBirths.fetch_add(1, std::memory_order_relaxed) + 1) {
  if (aParent) {
    // A window made below a root without a manager stays without one and gets no id: SetRootWindow
    // later equips the root alone. Hand the root to the manager before building the tree under it.
    Manager = aParent->GetRoot()->Manager;
    if (Manager) {
      WindowId = Manager->NextWindowId();
      Manager->RegisterWindow(this);
    }
  }
}

// Cuts the window's ties in a fixed order: hover, side float, hint, deferred messages, capture and
// focus first, then the floating windows it owns, then its children. The ties go while the tree
// below still stands, so the focus-leave handler finds a whole window.
void TpsWindow::BeforeDestruction() {
  Destroyed = true;
  if (Manager) Manager->ClearHoverWindow(this);
  if (Manager && WindowFlags.GetFlag(wfSideFloat)) Manager->RemoveSideFloat(this);
  HideHint();
  ClearHintAreas();
  ClearDeferredMessages();
  if (Manager) {
    Manager->ReleaseCapture(this);
    // Told while Destroyed is set, so it knows not to touch what goes.
    if (Manager->IsFocused(this)) Manager->ClearFocusedNode(this);
  }
  // The floating windows this window owns (all of them for the root).
  if (TpsWindow* root = IsRoot() ? this : GetRoot(); root) {
    // Goes through a copy, since FreeChild erases from the root's own list. The root frees all its
    // floating windows, another window just those whose Owner it is.
    for (TpsWindow* f : TpsWindowList(root->FloatingWindows()))
      if (IsRoot() || f->Owner == this) root->FreeChild(f);
  }
  // Brings the children behind the gap back into FChildren, or the loop below would miss them. The
  // flag is cleared first because MoveGapTo refuses to run while children are set aside.
  if (FRare) {
    FRare->AfterGapAside = false;
    MoveGapTo(ChildCount());
  }
  // Frees from the last child to the first. Each one leaves the list and the counts before it is
  // destroyed, so whatever runs during its destruction finds a tree without it, and its catch
  // areas are not subtracted from the ancestors twice.
  while (!FChildren.empty()) {
    TpsWindowPtr last = std::move(FChildren.back());
    FChildren.pop_back();
    if (FRare && FRare->Lists) std::erase(FRare->Lists->FloatingWindows, last.get());
    Unlisted(last.get());
    last.reset();
  }
}

// By now BeforeDestruction has freed the children. Unregistering comes here, as the last step,
// because the messages sent before it could still make the manager take up a pointer to this
// window.
TpsWindow::~TpsWindow() {
  ForgetLineCopy(this);
  if (Manager) Manager->UnregisterWindow(this);
}

// A base window has no hint to show. The null answer leaves HintWindow empty; a derived class
// returns a window here to get hints.
std::unique_ptr<TpsHintWindow> TpsWindow::CreateHintWindow(const TpsPoint&, TpsHintTriggerArea*, const AnsiString&) {
  return nullptr;
}

// Runs the hover hint and marks no message as handled, so queries and walks pass through a plain
// window to the next one.
void TpsWindow::HandleMessage(TpsMessage& m) {
  if (m.IsHandled()) return;
  switch (m.Id) {
    case psmMouseMove: {
      if (m.Kind != mrPositional) return;
      // A window without rare parts has no hint areas; returning here keeps a mere mouse move from
      // allocating them.
      if (!FRare) return;
      // Noted before the checks below, since the timer message carries no point and places the
      // hint by this one.
      FRare->LastMousePoint = {m.X, m.Y};
      if (!Manager || FRare->HintAreas.empty() || !WantsHint()) return;
      if (TpsHintTriggerArea* area = FindHintArea(FRare->LastMousePoint)) {
        Manager->SetHoverWindow(this);
        if (Manager->IsHintTimerOf(this)) {
          // An interval of 0 keeps the one already set and starts the wait again, so the hint
          // comes when the pointer has rested, not while it moves within an area.
          Manager->RestartHintTimer(0);
        } else {
          Manager->StartHintTimer(this, area->Settings->HintPause);
        }
        FRare->CurrentHintArea = area;
      } else {
        HideHint();
      }
      return;
    }
    case psmMouseLeave:
      HideHint();
      return;
    case psmHintTimer: {
      if (m.Kind != mrCommand || !FRare) return;
      std::unique_ptr<TpsHintWindow>& hint = FRare->HintWindow;
      TpsHintTriggerArea* const area = FRare->CurrentHintArea;
      // A hint whose window went of its own accord (the pointer left the
      // control, a dialog opened over it) comes back only once the pointer
      // moves over an area again.
      if (hint && !hint->Shown()) {
        HideHint();
        return;
      }
      // The pointer moved to another area of this window while the old hint stood. HideHint stops
      // the timer as well, yet the new area's hint is still made below, in this same tick.
      if (hint && hint->Area != area) HideHint();
      if (hint || !area) return;
      hint = CreateHintWindow(LocalToAbsolute(FRare->LastMousePoint), area, area->HintText);
      return;
    }
    default:
      return;
  }
}

void TpsWindow::Paint(TpsAbstractCanvas& aCanvas, bool aPaintChildren) {
  if (!aPaintChildren) return;
  if (StacksChildren()) {
    // A div of ten thousand paragraphs looks at the handful whose rows the
    // viewport reaches; floated windows hang off the root, which paints
    // them itself.
    const TpsRect& view = aCanvas.GetViewport();
    // The viewport is in document coordinates, the children's tops are relative to this window.
    // With the viewport at rows 500 to 799 and the window at 200, the children touching rows 300
    // to 599 are drawn.
    const Integer originY = GetAbsoluteTop();
    for (Integer i = FirstFlowChildFrom(view.Top - originY); i < ChildCount(); i = NextFlowChild(i + 1)) {
      TpsWindow* child = Child(i);
      // Flow children stand one below the other, so the first one starting below the viewport ends
      // the loop.
      if (child->Top > view.Bottom - originY) break;
      if (child->IsVisibleOn(aCanvas)) child->Paint(aCanvas, true);
    }
    // Drawn after the flow, so that they cover the lines beside them; ChildAt asks them first for
    // the same reason.
    for (TpsWindow* child : SideFloatChildren())
      if (child->IsVisibleOn(aCanvas)) child->Paint(aCanvas, true);
    return;
  }
  for (Integer i = 0; i < ChildCount(); ++i) {
    TpsWindow* child = Child(i);
    if (child->IsVisibleOn(aCanvas)) child->Paint(aCanvas, true);
  }
}

// The area where labels are drawn again after this window is repainted alone. A window that paints
// outside its own rectangle has to override it, or labels there stay covered.
void TpsWindow::GetRepaintedAreas(std::vector<TpsRect>& aAreas) { aAreas.push_back(GetAbsoluteRect()); }

// --- Tree ---

TpsWindow* TpsWindow::AddChild(TpsWindowPtr aNode) {
  TpsWindow* node = aNode.get();
  // Set here again because the node may have been made for, or taken from, another parent.
  node->Parent = this;
  if (Manager) Manager->LayoutChanged();
  // Appending works on FChildren, which holds only the children before the gap, so the gap must be
  // at the end first. While children are set aside the gap stays, and the new child goes in before
  // them.
  if (FRare && !FRare->AfterGapAside) MoveGapTo(ChildCount());
  FChildren.push_back(std::move(aNode));
  Listed(node);
  if (IsRoot() && node->WindowFlags.GetFlag(wfFloating)) Rare().GetLists().FloatingWindows.push_back(node);
  ChildrenChanged();
  return node;
}

// Hands the child to the caller, or returns null when aNode is not one. The window taken out keeps
// its old Parent pointer; the cleared FListed is what tells AddCatchAreasBelow and SetLinkLine
// that the parent no longer counts it.
TpsWindowPtr TpsWindow::RemoveChild(TpsWindow* aNode) {
  if (FRare && FRare->Lists) std::erase(FRare->Lists->FloatingWindows, aNode);
  // Found where the child's place says, not from the front: a div of
  // thousands of lines frees them from its last one, and a search from
  // the front would make that grow with the square of their count.
  const Integer i = IndexOfChild(aNode);
  if (i < 0) return nullptr;
  if (Manager) Manager->LayoutChanged();
  TpsWindowPtr p;
  // With children set aside the gap may not move, so the child is erased in place. Otherwise the
  // gap is brought right behind it and the child popped off the end, which makes a run of removals
  // around one spot cheap.
  if (FRare && FRare->AfterGapAside) {
    const auto it = FChildren.begin() + i;
    p = std::move(*it);
    FChildren.erase(it);
  } else {
    MoveGapTo(i + 1);
    p = std::move(FChildren.back());
    FChildren.pop_back();
  }
  Unlisted(aNode);
  ChildrenChanged();
  return p;
}

void TpsWindow::FreeChild(TpsWindow* aNode) { RemoveChild(aNode).reset(); }

std::vector<TpsWindowPtr> TpsWindow::TakeChildrenFrom(Integer aIndex) {
  // The index is clamped before the subtraction: of 5 children, an index of -2 asks for 5 and an
  // index of 9 for none.
  return TakeChildren(aIndex, ChildCount() - std::clamp<Integer>(aIndex, 0, ChildCount()));
}

// Takes a run of children out in their order, with the range cut to what exists: of 5 children,
// index 3 and count 10 give children 3 and 4. A negative count takes none.
std::vector<TpsWindowPtr> TpsWindow::TakeChildren(Integer aIndex, Integer aCount) {
  const Integer from = std::clamp<Integer>(aIndex, 0, ChildCount());
  const Integer to = std::clamp<Integer>(from + std::max<Integer>(aCount, 0), from, ChildCount());
  std::vector<TpsWindowPtr> taken;
  if (to == from) return taken;
  taken.reserve(static_cast<size_t>(to - from));
  if (FRare && FRare->AfterGapAside) {
    const auto first = FChildren.begin() + from, last = FChildren.begin() + to;
    std::move(first, last, std::back_inserter(taken));
    FChildren.erase(first, last);
  } else {
    MoveGapTo(from);
    // FRare exists here: from is below ChildCount, so at least one child stands behind the gap.
    // AfterGap is stored back to front, so popping its end yields child from, then the next one
    // down the page.
    std::vector<TpsWindowPtr>& after = FRare->AfterGap;
    for (Integer k = from; k < to; ++k) {
      taken.push_back(std::move(after.back()));
      after.pop_back();
    }
  }
  for (const TpsWindowPtr& w : taken) {
    // Unlike RemoveChild, this does not touch the root's FloatingWindows list, which would keep a
    // pointer to the window; floating windows must go through RemoveChild.
    PS_ASSERT(!w->WindowFlags.GetFlag(wfFloating));
    Unlisted(w.get());
  }
  ChildrenChanged();
  return taken;
}

// Hides the children from aIndex on, so that those before them can be replaced or added to as if
// they were the last. PutChildrenBack ends it. The calls cannot be nested, and a return of 0 means
// nothing was set aside.
Integer TpsWindow::SetChildrenAside(Integer aIndex) {
  PS_ASSERT(!FRare || !FRare->AfterGapAside);
  MoveGapTo(aIndex);
  if (!FRare || FRare->AfterGap.empty()) return 0;
  FRare->AfterGapAside = true;
  ChildrenChanged();
  return static_cast<Integer>(FRare->AfterGap.size());
}

// The children return behind whatever FChildren holds now, moved down by aDelta (up when
// negative), which the caller works out from the change in height above them. Does nothing when
// none are aside.
void TpsWindow::PutChildrenBack(Integer aDelta) {
  if (!FRare || !FRare->AfterGapAside) return;
  FRare->AfterGapAside = false;
  if (aDelta != 0)
    for (TpsWindowPtr& w : FRare->AfterGap) w->MoveVertically(aDelta);
  ChildrenChanged();
}

TpsWindow* TpsWindow::FirstChildAside() const {
  if (!FRare || !FRare->AfterGapAside || FRare->AfterGap.empty()) return nullptr;
  // The back of AfterGap is the child that stands nearest to the gap.
  return FRare->AfterGap.back().get();
}

// Children are kept in two vectors: FChildren has those before the gap in order, AfterGap those
// behind it in reverse. A B C D with the gap at 2 is stored as A B and D C. Moving the gap costs
// one step for each child it passes, so edits close together stay cheap in a long list, and the
// order seen through Child does not change.
void TpsWindow::MoveGapTo(Integer aIndex) {
  PS_ASSERT(!FRare || !FRare->AfterGapAside);
  const size_t to = static_cast<size_t>(std::clamp<Integer>(aIndex, 0, ChildCount()));
  if (to < FChildren.size()) {
    // Rare parts are made only when a child really has to go behind the gap.
    std::vector<TpsWindowPtr>& after = Rare().AfterGap;
    while (FChildren.size() > to) {
      after.push_back(std::move(FChildren.back()));
      FChildren.pop_back();
    }
  } else if (FRare) {
    std::vector<TpsWindowPtr>& after = FRare->AfterGap;
    while (FChildren.size() < to) {
      FChildren.push_back(std::move(after.back()));
      after.pop_back();
    }
  }
}

TpsWindow* TpsWindow::ChildAfterGap(size_t aIndex) const {
  PS_ASSERT(FRare && !FRare->AfterGapAside && aIndex < FRare->AfterGap.size());
  // aIndex counts from the gap, the vector from the far end: with D C stored, index 0 reads slot
  // 1, which is C.
  return FRare->AfterGap[FRare->AfterGap.size() - 1 - aIndex].get();
}

// The counterpart of TakeChildren. While children are set aside the nodes go in before them, in
// the order given.
void TpsWindow::AppendChildren(std::vector<TpsWindowPtr> aNodes) {
  if (FRare && !FRare->AfterGapAside && !aNodes.empty()) MoveGapTo(ChildCount());
  for (TpsWindowPtr& w : aNodes) {
    // The root's FloatingWindows list is not filled here, so a floating window would be missing
    // from it; AddChild is the way in for those.
    PS_ASSERT(!w->WindowFlags.GetFlag(wfFloating));
    w->Parent = this;
    Listed(w.get());
    FChildren.push_back(std::move(w));
  }
  if (!aNodes.empty()) ChildrenChanged();
}

// A child set aside stays listed: it is still this window's.
void TpsWindow::Listed(TpsWindow* aChild) {
  aChild->FListed = true;
  // FLinkLines counts direct children only, not the lines further down.
  if (aChild->FLinkLine) ++FLinkLines;
  if (const Integer areas = aChild->CatchAreasBelow(); areas > 0) {
    // The set tells FindCatchAreaIn which children lead to an area, so it need not look into the
    // others.
    Rare().GetLists().ChildrenWithCatchAreas.insert(aChild);
    AddCatchAreasBelow(areas);
  }
}

void TpsWindow::Unlisted(TpsWindow* aChild) {
  // A second call does nothing. A child taken out and freed later passes through its old parent's
  // counts just once.
  if (!aChild->FListed) return;
  aChild->FListed = false;
  if (aChild->FLinkLine) --FLinkLines;
  if (const Integer areas = aChild->CatchAreasBelow(); areas > 0) {
    FRare->GetLists().ChildrenWithCatchAreas.erase(aChild);
    AddCatchAreasBelow(-areas);
  }
}

// A window freed or taken out is no longer listed, so its areas leave its
// old ancestors' counts once, when it goes, and not again as it is freed.
void TpsWindow::AddCatchAreasBelow(Integer aDelta) {
  for (TpsWindow* w = this; w; w = w->Parent) {
    TpsRareParts& rare = w->Rare();
    const bool had = rare.CatchAreasBelow > 0;
    rare.CatchAreasBelow += aDelta;
    PS_ASSERT(rare.CatchAreasBelow >= 0);
    // An unlisted window keeps its own count but passes nothing upward; Listed adds the whole
    // count to the parent when the window is put in.
    if (!w->FListed || !w->Parent) return;
    const bool has = rare.CatchAreasBelow > 0;
    // The parent's set changes only when the count leaves or reaches zero: going from 1 to 3
    // leaves it alone, from 1 to 0 takes the window out. The loop still carries the delta on to
    // the parent's count.
    if (had && !has) w->Parent->FRare->GetLists().ChildrenWithCatchAreas.erase(w);
    if (has && !had) w->Parent->Rare().GetLists().ChildrenWithCatchAreas.insert(w);
  }
}

void TpsWindow::SetLinkLine(bool aHolds) {
  if (FLinkLine == aHolds) return;
  FLinkLine = aHolds;
  // A line not yet listed changes no parent; Listed reads its flag when it is added.
  if (FListed && Parent) Parent->FLinkLines += aHolds ? 1 : -1;
}

// A copy of the pointers, so children can be added while a caller loops over it. It does not keep
// them alive: a loop must not free a child it has yet to reach.
TpsWindowList TpsWindow::ChildList() const {
  TpsWindowList list;
  const Integer n = ChildCount();
  list.reserve(static_cast<size_t>(n));
  for (Integer i = 0; i < n; ++i) list.push_back(Child(i));
  return list;
}

TpsWindow* TpsWindow::GetRoot() {
  TpsWindow* w = this;
  while (w->Parent) w = w->Parent;
  return w;
}

Integer TpsWindow::GetDepth() const {
  Integer d = 0;
  for (const TpsWindow* w = Parent; w; w = w->Parent) ++d;
  return d;
}

Integer TpsWindow::IndexOfChild(const TpsWindow* aNode) const {
  const Integer n = ChildCount();
  // Parent does not point here, so the node's Top says nothing about a place in this list and a
  // plain search decides.
  if (!aNode || aNode->Parent != this || n == 0) {
    for (Integer i = 0; i < n; ++i)
      if (Child(i) == aNode) return i;
    return -1;
  }
  // A node being laid out is nearly always the last child.
  if (Child(n - 1) == aNode) return n - 1;
  // Children stand one below the other: the search goes out both ways
  // from where the child's top puts it. A block in the middle of a big
  // page is found in a few steps, not after half the page's children,
  // none of which the first key after the page opened has in the
  // processor's caches.
  Integer guess = n - 1;
  // The child's share of the height gives its likely share of the count: at top 250 of 1000 with
  // 40 children, the search starts at child 10. The product is taken in 64 bits, as a top of
  // 3,000,000 times 10,000 children would not fit in 32.
  if (Height > 0 && aNode->Top >= 0 && aNode->Top < Height)
    guess = static_cast<Integer>(static_cast<int64_t>(aNode->Top) * n / Height);
  // Runs until both ends are passed, so a poor guess (uneven heights, a top not yet set) costs
  // time but does not change the result.
  for (Integer d = 0; guess - d >= 0 || guess + d < n; ++d) {
    if (guess + d < n && Child(guess + d) == aNode) return guess + d;
    if (d > 0 && guess - d >= 0 && Child(guess - d) == aNode) return guess - d;
  }
  return -1;
}

TpsWindow* TpsWindow::PreviousSibling() const {
  if (!Parent) return nullptr;
  const Integer i = Parent->IndexOfChild(this);
  // Also null when the index is -1, for a window already taken out of its parent.
  return i > 0 ? Parent->Child(i - 1) : nullptr;
}

TpsWindow* TpsWindow::NextSibling() const {
  if (!Parent) return nullptr;
  const Integer i = Parent->IndexOfChild(this);
  return i >= 0 && i + 1 < Parent->ChildCount() ? Parent->Child(i + 1) : nullptr;
}

bool TpsWindow::IsAncestorOf(const TpsWindow* aNode) const {
  if (!aNode) return false;
  for (const TpsWindow* w = aNode->Parent; w; w = w->Parent)
    if (w == this) return true;
  return false;
}

// Counts a window as lying within itself, which IsAncestorOf does not.
bool TpsWindow::IsWithin(const TpsWindow* aNode) const {
  return aNode && (aNode == this || aNode->IsAncestorOf(this));
}

TpsWindow* TpsWindow::FirstOfTwoChildren(TpsWindow* a, TpsWindow* b) const {
  for (Integer i = 0; i < ChildCount(); ++i)
    if (TpsWindow* c = Child(i); c == a || c == b) return c;
  return nullptr;
}

// Brings both windows to the same depth, then climbs in step until they meet. aChildA and aChildB
// are the children of the common parent on the way to a and b; one stays null when that window is
// itself the common parent. With a at depth 5 and b at depth 3 holding it, the result is b,
// aChildA is a's ancestor at depth 4 and aChildB is null.
TpsWindow* TpsWindow::FindCommonParent(TpsWindow* a, TpsWindow* b, TpsWindow*& aChildA, TpsWindow*& aChildB) {
  aChildA = nullptr;
  aChildB = nullptr;
  if (!a || !b) return nullptr;
  Integer da = a->GetDepth(), db = b->GetDepth();
  TpsWindow* ca = nullptr;
  TpsWindow* cb = nullptr;
  while (da > db) {
    ca = a;
    a = a->Parent;
    --da;
  }
  while (db > da) {
    cb = b;
    b = b->Parent;
    --db;
  }
  while (a && b && a != b) {
    ca = a;
    cb = b;
    a = a->Parent;
    b = b->Parent;
  }
  // Windows of different trees climb past their roots without meeting; both child results stay
  // null then.
  if (!a || a != b) return nullptr;
  aChildA = ca;
  aChildB = cb;
  return a;
}

TpsWindow* TpsWindow::FirstInDocumentOrder(TpsWindow* a, TpsWindow* b) {
  if (!a || !b) return nullptr;
  if (a == b) return a;
  TpsWindow* ca;
  TpsWindow* cb;
  TpsWindow* common = FindCommonParent(a, b, ca, cb);
  if (!common) return nullptr;
  // An ancestor comes before what it holds.
  if (!ca) return a;
  if (!cb) return b;
  // Neither holds the other, so the order of the two children of the common parent decides for
  // everything below them.
  return common->FirstOfTwoChildren(ca, cb) == ca ? a : b;
}

// --- Geometry ---

Integer TpsWindow::GetAbsoluteLeft() const {
  Integer x = 0;
  for (const TpsWindow* w = this; w; w = w->Parent) x += w->Left;
  return x;
}

Integer TpsWindow::GetAbsoluteTop() const {
  Integer y = 0;
  for (const TpsWindow* w = this; w; w = w->Parent) y += w->Top;
  return y;
}

TpsRect TpsWindow::GetAbsoluteRect() const {
  const Integer l = GetAbsoluteLeft(), t = GetAbsoluteTop();
  // Right and Bottom are the last column and row inside: Left 5 and Width 10 give 5 to 14. A width
  // of 0 gives Right below Left, an empty rectangle.
  return {l, t, l + Width - 1, t + Height - 1};
}

// Stops before the root, so the root's own Left and Top are left out, while GetAbsoluteLeft and
// GetAbsoluteTop add them. With the root at Top 30 and a child at Top 40, the offset is 40 and the
// absolute top 70.
TpsPoint TpsWindow::GetOffsetFromRoot() const {
  TpsPoint p;
  for (const TpsWindow* w = this; w && w->Parent; w = w->Parent) {
    p.X += w->Left;
    p.Y += w->Top;
  }
  return p;
}

TpsRect TpsWindow::GetRectInRoot() const {
  const TpsPoint o = GetOffsetFromRoot();
  return {o.X, o.Y, o.X + Width - 1, o.Y + Height - 1};
}

TpsPoint TpsWindow::LocalToAbsolute(const TpsPoint& p) const {
  return {p.X + GetAbsoluteLeft(), p.Y + GetAbsoluteTop()};
}

TpsPoint TpsWindow::AbsoluteToLocal(const TpsPoint& p) const {
  return {p.X - GetAbsoluteLeft(), p.Y - GetAbsoluteTop()};
}

TpsPoint TpsWindow::AbsoluteToViewport(const TpsPoint& p) const {
  // Without a canvas there is no viewport to subtract, and the point comes back unchanged.
  if (!Manager || !Manager->Canvas()) return p;
  const TpsRect& v = Manager->Canvas()->GetViewport();
  return {p.X - v.Left, p.Y - v.Top};
}

Integer TpsWindow::XRelativeToRoot(Integer aX) const { return aX + GetOffsetFromRoot().X; }

void TpsWindow::MoveVertically(Integer aDelta) {
  // Children are placed relative to their window, so changing this one number moves the subtree.
  // Floating windows hang off the root and do not come along.
  Top += aDelta;
  if (Manager) Manager->LayoutChanged();
}

void TpsWindow::SetBounds(Integer aLeft, Integer aTop, Integer aWidth, Integer aHeight) {
  if (Manager) Manager->LayoutChanged();
  Left = aLeft;
  Top = aTop;
  Width = aWidth;
  Height = aHeight;
}

void TpsWindow::SetBoundsRect(const TpsRect& r) {
  // The rectangle's edges are inclusive, hence the + 1: 0,0 to 9,4 becomes 10 wide and 5 high.
  SetBounds(r.Left, r.Top, r.Right - r.Left + 1, r.Bottom - r.Top + 1);
}

void TpsWindow::SetPosition(Integer aLeft, Integer aTop) {
  if (Manager) Manager->LayoutChanged();
  Left = aLeft;
  Top = aTop;
}

void TpsWindow::SetSize(Integer aWidth, Integer aHeight) {
  if (Manager) Manager->LayoutChanged();
  // A size of -1 leaves that side as it is, so one side can be set alone.
  if (aWidth != -1) Width = aWidth;
  if (aHeight != -1) Height = aHeight;
}

void TpsWindow::GrowHeightTo(Integer aHeight) {
  if (Manager) Manager->LayoutChanged();
  if (Height < aHeight) Height = aHeight;
}

// Compares Left and Top as they stand, which is meaningful only for windows under the same parent.
bool TpsWindow::OverlapsSibling(const TpsWindow* a, const TpsWindow* b) {
  return htmldoc::RectsIntersectBounds(a->Left, a->Top, a->Left + a->Width - 1, a->Top + a->Height - 1, b->Left,
                                       b->Top, b->Left + b->Width - 1, b->Top + b->Height - 1);
}

TpsWindow* TpsWindow::LastChild(bool aExcludeFloating) const {
  for (Integer i = ChildCount() - 1; i >= 0; --i) {
    TpsWindow* c = Child(i);
    // A window still being laid out has no final place, so it does not count as the last one.
    if (c->WindowFlags.GetFlag(wfBeingLaidOut)) continue;
    if (aExcludeFloating && c->WindowFlags.GetFlag(wfFloating)) continue;
    return c;
  }
  return nullptr;
}

// Takes the last finished child that is not floating as the lowest, trusting that children stand
// in order down the page, and compares real bottoms only for the floating windows. aBottom is
// relative to this window and stays -1 when nothing is found.
TpsWindow* TpsWindow::LowestChild(bool aIncludeFloating, Integer& aBottom) const {
  TpsWindow* lowest = nullptr;
  aBottom = -1;
  for (Integer i = ChildCount() - 1; i >= 0; --i) {
    TpsWindow* c = Child(i);
    if (c->WindowFlags.GetFlag(wfFloating) || c->WindowFlags.GetFlag(wfBeingLaidOut)) continue;
    lowest = c;
    aBottom = c->Top + c->Height - 1;
    break;
  }
  if (aIncludeFloating && Manager && Manager->Root()) {
    const Integer myTop = GetAbsoluteTop();
    for (TpsWindow* f : Manager->Root()->FloatingWindows()) {
      // A floating window belongs here when its Owner lies in this subtree, whatever its Parent
      // says.
      if (f->WindowFlags.GetFlag(wfBeingLaidOut) || !f->Owner || !f->Owner->IsWithin(this)) continue;
      // Turned into this window's coordinates to compare with aBottom: an absolute bottom of 520
      // under a window at 200 is 320.
      const Integer bottom = f->GetAbsoluteBottom() - myTop;
      if (!lowest || bottom > aBottom) {
        lowest = f;
        aBottom = bottom;
      }
    }
  }
  return lowest;
}

bool TpsWindow::IsVisibleOn(const TpsAbstractCanvas& aCanvas) const {
  const TpsRect r = GetAbsoluteRect();
  return aCanvas.IsRectVisible(r.Left, r.Top, r.Right, r.Bottom);
}

// aX and aY are in the coordinates this window's own Left and Top are in, and are made relative to
// it for the children. The innermost window holding the point is returned. A point outside this
// window ends the search here, so a child reaching out of it is not hit there.
TpsWindow* TpsWindow::ChildAt(Integer aX, Integer aY, bool aIncludeFloating) {
  if (aX < Left || aX >= Left + Width || aY < Top || aY >= Top + Height) return nullptr;
  const Integer x = aX - Left, y = aY - Top;
  if (IsRoot() && aIncludeFloating) {
    // Floating windows are drawn over the tree, so they are asked before it. They are the root's
    // children, and x and y fit them as they are.
    for (TpsWindow* f : FloatingWindows())
      if (TpsWindow* hit = f->ChildAt(x, y, aIncludeFloating)) return hit;
  }
  if (StacksChildren()) {
    // Floated children hang off the root and were asked above (or are not
    // to be): of the flow only those whose rows hold y can be hit. Those
    // floated beside the flow stand over the lines beside them.
    for (TpsWindow* f : SideFloatChildren())
      if (TpsWindow* hit = f->ChildAt(x, y, aIncludeFloating)) return hit;
    for (Integer i = FirstFlowChildFrom(y); i < ChildCount() && Child(i)->Top <= y; i = NextFlowChild(i + 1))
      if (TpsWindow* hit = Child(i)->ChildAt(x, y, aIncludeFloating)) return hit;
    // A point between the children belongs to the window itself.
    return this;
  }
  for (Integer i = 0; i < ChildCount(); ++i) {
    TpsWindow* c = Child(i);
    if (!aIncludeFloating && c->WindowFlags.GetFlag(wfFloating)) continue;
    if (TpsWindow* hit = c->ChildAt(x, y, aIncludeFloating)) return hit;
  }
  return this;
}

namespace {
// Floated windows keep a place in the child list, but their rows do not follow its order; the
// halving search and the loops over rows must pass them by.
bool StandsInFlow(const TpsWindow* aChild) {
  return !aChild->WindowFlags.GetFlag(wfFloating) && !aChild->WindowFlags.GetFlag(wfSideFloat);
}
}  // namespace

// Returns ChildCount when no flow child is left, which ends the callers' loops.
Integer TpsWindow::NextFlowChild(Integer aIndex) const {
  const Integer count = ChildCount();
  while (aIndex < count && !StandsInFlow(Child(aIndex))) ++aIndex;
  return aIndex;
}

TpsWindowList TpsWindow::SideFloatChildren() const {
  TpsWindowList children;
  if (!Manager || !Manager->HasSideFloats()) return children;
  for (TpsWindow* f : Manager->SideFloats())
    if (f->Parent == this) children.push_back(f);
  return children;
}

// Every move of the pointer over a page of a thousand tables halves its
// way here twice (the catch areas, then the window under it): each step
// reads its child once.
Integer TpsWindow::FirstFlowChildFrom(Integer aY) const {
  // Halving needs bottoms that rise from one flow child to the next. With children of 20 rows at
  // 0, 20 and 40 the bottoms are 19, 39 and 59; for aY 20 the middle child reaches it, the first
  // does not, and the answer is index 1.
  PS_ASSERT(StacksChildren());
  const Integer count = ChildCount();
  Integer low = 0, high = count;
  while (low < high) {
    const Integer middle = low + (high - low) / 2;
    // A floated child stands for the first flow child after it.
    Integer at = middle;
    const TpsWindow* c = nullptr;
    while (at < count && !StandsInFlow(c = Child(at))) ++at;
    // When the child ends above aY, the floats passed on the way to it are skipped along with it.
    // When only floats follow the middle, the answer can only lie before it.
    if (at < count && c->Top + c->Height - 1 < aY)
      low = at + 1;
    else
      high = middle;
  }
  // low may have stopped on a floated child, or at the end when everything lies above aY.
  return NextFlowChild(low);
}

// --- Walks ---

void TpsWindow::BroadcastToChildren(TpsMessage& m) {
  for (TpsWindow* c : ChildList()) {
    c->HandleMessage(m);
    // Clears one child's mark before the next is asked, so an answer from one does not keep the
    // message from the rest. DispatchToChildren instead stops at the first that consumes it.
    m.ResetHandled();
  }
}

// The overloads taking a message pointer own the message and free it on return.
void TpsWindow::BroadcastToChildren(TpsMessagePtr m) { BroadcastToChildren(*m); }

void TpsWindow::DispatchToChildren(TpsMessage& m) {
  for (TpsWindow* c : ChildList()) {
    c->HandleMessage(m);
    if (m.Consumed) return;
  }
}

void TpsWindow::DispatchToChildren(TpsMessagePtr m) { DispatchToChildren(*m); }

void TpsWindow::Broadcast(TpsMessage& m, bool aSkipSelf) {
  // The window is asked before its children here, the reverse of the order in OfferSubtree.
  if (!aSkipSelf) {
    HandleMessage(m);
    if (m.Consumed) return;
  }
  for (TpsWindow* c : ChildList()) {
    c->Broadcast(m, false);
    if (m.Consumed) return;
  }
}

void TpsWindow::SendToAncestors(TpsMessage& m, TpsWindow* aFrom) {
  // Begins with aFrom itself, not with its parent.
  for (TpsWindow* w = aFrom; w; w = w->Parent) {
    w->HandleMessage(m);
    if (m.Consumed) return;
  }
}

void TpsWindow::SendToAncestors(TpsMessagePtr m, TpsWindow* aFrom) { SendToAncestors(*m, aFrom); }

namespace {

// Columns are in document coordinates. X of -1 means no column is asked for, and RangeRight below
// RangeLeft no range, so a filter left at its defaults passes every window.
struct WalkFilter {
  Integer X = -1;
  Integer RangeLeft = 0;
  Integer RangeRight = -1;
  bool Passes(const TpsWindow* w) const {
    const Integer l = w->GetAbsoluteLeft(), r = w->GetAbsoluteRight();
    if (X != -1 && (X < l || X > r)) return false;
    if (RangeRight >= RangeLeft && !htmldoc::RangesOverlap(l, r, RangeLeft, RangeRight)) return false;
    return true;
  }
};

// Children before their parent; backwards takes children last to first.
bool OfferSubtree(TpsWindow* w, TpsMessage& m, bool aForward, const WalkFilter& f, bool aIncludeSelf) {
  TpsWindowList children = w->ReadingOrder();
  if (!aForward) std::reverse(children.begin(), children.end());
  for (TpsWindow* c : children)
    if (OfferSubtree(c, m, aForward, f, true)) return true;
  // The filter holds back only the offer to this window; its children were visited above even if
  // it fails, since they may lie at other columns.
  if (aIncludeSelf && f.Passes(w)) {
    w->HandleMessage(m);
    if (m.Consumed) return true;
  }
  return false;
}

// Goes outward from start: its own subtree unless skipped, then on each level the siblings on the
// walk's side, each with its subtree, then the parent. Forward from B in a parent P with children
// A, B, C that means B's children, C, P, then the siblings after P. The start window itself is not
// offered.
bool WalkOnce(TpsWindow* start, TpsMessage& m, bool aForward, const WalkFilter& f, bool aSkipOwnSubtree) {
  if (!aSkipOwnSubtree && OfferSubtree(start, m, aForward, f, false)) return true;
  for (TpsWindow* w = start; w->Parent; w = w->Parent) {
    TpsWindow* parent = w->Parent;
    // A parent reading in its children's order is walked in place, the
    // window found where its place says: a div of thousands of lines would
    // otherwise be copied and searched whole for each step to the next
    // line. The count is read again at each step, as a copy would have
    // kept it, should an offer take children away.
    const bool inPlace = parent->ReadsInChildOrder();
    const TpsWindowList order = inPlace ? TpsWindowList() : parent->ReadingOrder();
    const auto count = [&] { return inPlace ? parent->ChildCount() : static_cast<Integer>(order.size()); };
    const auto at = [&](Integer k) { return inPlace ? parent->Child(k) : order[static_cast<size_t>(k)]; };
    Integer i = inPlace ? parent->IndexOfChild(w)
                        : static_cast<Integer>(std::find(order.begin(), order.end(), w) - order.begin());
    // A window its parent no longer lists counts as standing past the end: forward then finds no
    // sibling, backward goes through all of them.
    if (i < 0) i = count();
    if (aForward) {
      for (Integer k = i + 1; k < count(); ++k)
        if (OfferSubtree(at(k), m, aForward, f, true)) return true;
    } else {
      for (Integer k = std::min(i, count()) - 1; k >= 0; --k)
        if (OfferSubtree(at(k), m, aForward, f, true)) return true;
    }
    if (f.Passes(parent)) {
      parent->HandleMessage(m);
      if (m.Consumed) return true;
    }
  }
  return false;
}

}  // namespace

// Walks up to three times with ever looser limits: column and range, range alone, then none. A
// pass that is not consumed starts over from this window, so a window may be offered the same
// message again. With neither limit given there is one pass.
void TpsWindow::Walk(TpsMessage& m, bool aForward, Integer aX, bool aSkipOwnSubtree, Integer aRangeLeft,
                     Integer aRangeRight) {
  const bool hasX = aX != -1, hasRange = aRangeRight >= aRangeLeft;
  if (WalkOnce(this, m, aForward, {aX, aRangeLeft, aRangeRight}, aSkipOwnSubtree)) return;
  if (hasX && hasRange && WalkOnce(this, m, aForward, {-1, aRangeLeft, aRangeRight}, aSkipOwnSubtree)) return;
  if (hasX || hasRange) WalkOnce(this, m, aForward, {}, aSkipOwnSubtree);
}

void TpsWindow::SendToFollowingWindows(TpsMessage& m, Integer aX, bool aSkipOwnSubtree, Integer aRangeLeft,
                                       Integer aRangeRight) {
  Walk(m, true, aX, aSkipOwnSubtree, aRangeLeft, aRangeRight);
}

void TpsWindow::SendToFollowingWindows(TpsMessagePtr m, Integer aX, bool aSkipOwnSubtree, Integer aRangeLeft,
                                       Integer aRangeRight) {
  Walk(*m, true, aX, aSkipOwnSubtree, aRangeLeft, aRangeRight);
}

void TpsWindow::SendToPrecedingWindows(TpsMessage& m, Integer aX, bool aSkipOwnSubtree, Integer aRangeLeft,
                                       Integer aRangeRight) {
  Walk(m, false, aX, aSkipOwnSubtree, aRangeLeft, aRangeRight);
}

void TpsWindow::SendToPrecedingWindows(TpsMessagePtr m, Integer aX, bool aSkipOwnSubtree, Integer aRangeLeft,
                                       Integer aRangeRight) {
  Walk(*m, false, aX, aSkipOwnSubtree, aRangeLeft, aRangeRight);
}

// --- Deferred messages ---

void TpsWindow::DeferMessage(TpsMessage& m, bool aMarkHandled) {
  // Keeps a clone, as the message belongs to its sender and may be gone before it is posted again.
  Rare().GetLists().DeferredMessages.push_back(m.Clone(nullptr));
  if (aMarkHandled) m.MarkHandled(nullptr);
}

void TpsWindow::RepostDeferredMessages(TpsWindow* aTarget, bool aProcess) {
  std::vector<TpsMessagePtr> messages;
  // Taken out of the window first, so that messages deferred anew while these are processed wait
  // for the next call. Without a manager they are dropped.
  if (FRare && FRare->Lists) messages.swap(FRare->Lists->DeferredMessages);
  for (TpsMessagePtr& m : messages) {
    m->Target = aTarget;
    // The queue owns them from here on.
    m->AutoFree = true;
    if (Manager) Manager->PostMessage(std::move(m));
  }
  if (aProcess && Manager) Manager->ProcessMessages();
}

// --- Hints ---

void TpsWindow::AddHintArea(std::unique_ptr<TpsHintTriggerArea> aArea) {
  Rare().HintAreas.push_back(std::move(aArea));
}

void TpsWindow::ClearHintAreas() {
  // Hidden before the areas are freed, because the hint window and CurrentHintArea point into
  // them.
  HideHint();
  if (!FRare) return;
  FRare->CurrentHintArea = nullptr;
  FRare->HintAreas.clear();
}

TpsHintTriggerArea* TpsWindow::FindHintArea(const TpsPoint& p) const {
  if (!FRare) return nullptr;
  // Where areas overlap, the one added first wins. The point is relative to this window.
  for (const auto& a : FRare->HintAreas)
    if (a->Contains(p)) return a.get();
  return nullptr;
}

void TpsWindow::HideHint() {
  if (Manager && Manager->IsHintTimerOf(this)) Manager->StopHintTimer();
  if (FRare) FRare->HintWindow.reset();
}

TpsWindow::TpsRareParts& TpsWindow::Rare() {
  // Made on first use, and most code that only reads tests FRare instead of calling this, so plain
  // windows do not carry the extra parts.
  if (!FRare) FRare = std::make_unique<TpsRareParts>();
  return *FRare;
}

const TpsWindowList& TpsWindow::FloatingWindows() const {
  // One shared empty list, so that a reference can be returned without creating rare parts.
  static const TpsWindowList kNone;
  return FRare && FRare->Lists ? FRare->Lists->FloatingWindows : kNone;
}

// --- Live ids ---

void TpsWindowIdSet::Add(Integer aId) {
  // Duplicates are turned away so that FCount counts distinct ids; Remove relies on it to see when
  // the set is empty.
  if (aId < 0 || Contains(aId)) return;
  // FFirst stays a multiple of 64. Adding 200 to an empty set makes it 192 and sets bit 8; adding
  // 70 after that puts (192 - 64) / 64 = 2 zero words in front, makes it 64 and sets bit 6.
  const Integer word = aId - aId % 64;
  if (FBits.empty()) {
    // An emptied set starts again at the id: a page opened anew does not
    // keep the bits of the one before it.
    FFirst = word;
  } else if (aId < FFirst) {
    FBits.insert(FBits.begin(), static_cast<size_t>((FFirst - word) / 64), 0);
    FFirst = word;
  }
  const size_t bit = static_cast<size_t>(aId - FFirst);
  if (bit / 64 >= FBits.size()) FBits.resize(bit / 64 + 1, 0);
  FBits[bit / 64] |= uint64_t{1} << (bit % 64);
  ++FCount;
}

void TpsWindowIdSet::Remove(Integer aId) {
  if (!Contains(aId)) return;
  const size_t bit = static_cast<size_t>(aId - FFirst);
  FBits[bit / 64] &= ~(uint64_t{1} << (bit % 64));
  if (--FCount == 0) FBits.clear();
}

// --- Manager ---

TpsWindowManager::TpsWindowManager(TpsAbstractCanvas* aCanvas) : FCanvas(aCanvas) {}

// The timer goes first, as its handler uses this manager. The tree goes while labels, catch areas
// and the other lists are still alive, because each window unregisters from them as it is
// destroyed; retired timers go last, as that can add to them.
TpsWindowManager::~TpsWindowManager() {
  StopHintTimer();
  FQueue.Clear();
  FRoot.reset();
  FStickyWindows.clear();
  FCatchAreas.clear();
  FCatchAreaSlots.clear();
  FreeRetiredTimers();
}

void TpsWindowManager::RegisterWindow(TpsWindow* w) {
  FWindowIds.Add(w->WindowId);
  LayoutChanged();
}

// Drops the pointers the manager holds to a window about to vanish. A new member that points at
// windows needs its line here too.
void TpsWindowManager::UnregisterWindow(TpsWindow* w) {
  LayoutChanged();
  FWindowIds.Remove(w->WindowId);
  ++FFreedWindows;
  FreeStickyWindowsOf(w);
  DropInvalidated(w);
  RemoveCatchAreas(w, -1);
  if (FFocusedNode == w) FFocusedNode = nullptr;
  if (FCapturedNode == w) FCapturedNode = nullptr;
  if (FHoverWindow == w) FHoverWindow = nullptr;
  // The timer itself may run on; its handler returns when no window is set.
  if (FHintTimerWindow == w) FHintTimerWindow = nullptr;
}

void TpsWindowManager::SetRootWindow(TpsWindowPtr aRoot) {
  LayoutChanged();
  // The old tree is freed first, while the manager is whole. The new root was made without a
  // parent and so without manager or id, and gets both here.
  FRoot.reset();
  FRoot = std::move(aRoot);
  if (FRoot) {
    FRoot->Manager = this;
    FRoot->WindowId = NextWindowId();
    RegisterWindow(FRoot.get());
  }
}

TpsRect TpsWindowManager::GetRootBounds() const {
  return FRoot ? FRoot->GetAbsoluteRect() : TpsRect{0, 0, -1, -1};
}

// --- Queue and routing ---

void TpsWindowManager::PostMessage(TpsMessagePtr aMessage) {
  // The queue becomes the owner, so the message must be marked for freeing; the overload by
  // reference demands the opposite, since there the caller keeps it.
  RTL_ASSERT(aMessage->AutoFree);
  FQueue.PushMessage(std::move(aMessage));
}

void TpsWindowManager::PostMessage(TpsMessage& aMessage) {
  RTL_ASSERT(!aMessage.AutoFree);
  FQueue.PushMessage(aMessage, false);
}

void TpsWindowManager::PostAndProcess(TpsMessagePtr aMessage) {
  PostMessage(std::move(aMessage));
  ProcessMessages();
}

void TpsWindowManager::PostAndProcess(TpsMessage& aMessage) {
  PostMessage(aMessage);
  ProcessMessages();
}

// Handlers may post more messages; painting waits until none are left. A handler may also call
// this again: its own message is already off the queue, so the inner call runs only what waits
// behind it. Windows may be freed in the course of it, so callers must not count on earlier
// pointers.
void TpsWindowManager::ProcessMessages() {
  while (FQueue.Count() > 0) {
    TpsMessageQueue::Entry e = FQueue.PopMessage();
    Route(*e.Message);
  }
  PaintInvalidatedWindows();
}

void TpsWindowManager::Deliver(TpsWindow* w, TpsMessage& m) {
  if (w) w->HandleMessage(m);
}

void TpsWindowManager::Route(TpsMessage& m) {
  LayoutChanged();
  // With mouse routing off, positional messages are dropped even when they name a target.
  if (m.Kind == mrPositional && !MouseRoutingEnabled) return;
  if (m.ToRoot) {
    Deliver(FRoot.get(), m);
  } else if (m.Target) {
    Deliver(m.Target, m);
  } else if (m.Kind == mrFocused) {
    // Focused messages go to the root while no window has the focus.
    Deliver(FFocusedNode ? FFocusedNode : FRoot.get(), m);
  } else if (m.Kind == mrPositional) {
    DispatchPositional(m);
  } else {
    Deliver(FRoot.get(), m);
  }
}

void TpsWindowManager::DispatchMessage(TpsMessage& m) { Route(m); }

void TpsWindowManager::DispatchMessage(TpsMessagePtr m) { Route(*m); }

void TpsWindowManager::DispatchPositional(TpsMessage& m) {
  Integer areaId = -1;
  TpsWindow* w = WindowAtPoint({m.X, m.Y}, areaId);
  // Stored before any handler runs, so that WindowAtDispatchedPoint can give the same hit without
  // a second search.
  FDispatchedHit = {{m.X, m.Y}, w, areaId, FLayoutGeneration};
  if (!w) return;
  if (FHoverWindow && FHoverWindow != w) {
    TpsWindow* hover = FHoverWindow;
    // Cleared before the leave message is sent, so its handler no longer finds the window named as
    // hovered.
    FHoverWindow = nullptr;
    TpsMessagePtr leave = TpsMessage::Create(mrPositional, psmMouseLeave, nullptr);
    hover->HandleMessage(*leave);
  }
  // From document coordinates to the window's own: the point 130,260 over a window at 100,250
  // arrives as 30,10. Value carries the catch area's id, or -1 when the window was found through
  // the tree or by capture.
  m.X -= w->GetAbsoluteLeft();
  m.Y -= w->GetAbsoluteTop();
  m.Value = areaId;
  w->HandleMessage(m);
}

void TpsWindowManager::BroadcastMessage(TpsMessage& m) {
  if (FRoot) FRoot->Broadcast(m, false);
}

void TpsWindowManager::BroadcastMessage(TpsMessagePtr m) { BroadcastMessage(*m); }

bool TpsWindowManager::SendToFocusedNode(TpsMessage& m) {
  // What is still queued (a transaction a paint left, say) runs first: it
  // may lay the view out again and free the node that has the focus now.
  if (FQueue.Count() > 0) ProcessMessages();
  if (!FFocusedNode) return false;
  m.Target = FFocusedNode;
  PostAndProcess(m);
  return true;
}

// The pointer is moved from only when the message is sent; on false the caller still owns it.
bool TpsWindowManager::SendToFocusedNode(TpsMessagePtr& m) {
  if (FQueue.Count() > 0) ProcessMessages();
  if (!FFocusedNode) return false;
  m->Target = FFocusedNode;
  PostAndProcess(std::move(m));
  return true;
}

TpsWindow* TpsWindowManager::SendToWindowAtPoint(TpsMessage& m, const TpsPoint& p) {
  if (!FRoot) return nullptr;
  // Floating windows are left out. From the innermost window the message climbs to the first one
  // that consumes it, which is returned; its coordinates are not adapted on the way.
  TpsWindow* w = FRoot->ChildAt(p.X, p.Y, false);
  for (; w; w = w->Parent) {
    w->HandleMessage(m);
    if (m.Consumed) return w;
  }
  return nullptr;
}

// --- Focus and capture ---

void TpsWindowManager::SetFocusedNode(TpsWindow* aNode) {
  // Null is ignored; ClearFocusedNode is the way to leave no window focused.
  if (!aNode || aNode == FFocusedNode) return;
  // The old window gets its leave message before the new one is named and gets its enter message,
  // so the two never overlap.
  ClearFocusedNode(nullptr);
  FFocusedNode = aNode;
  TpsMessagePtr enter = TpsMessage::Create(mrCommand, psmFocusEnter, aNode);
  DispatchMessage(std::move(enter));
}

void TpsWindowManager::ClearFocusedNode(TpsWindow* aNode) {
  // Null means whoever has the focus; a window that does not have it changes nothing.
  if (!FFocusedNode || (aNode && aNode != FFocusedNode)) return;
  TpsWindow* node = FFocusedNode;
  TpsMessagePtr leave = TpsMessage::Create(mrCommand, psmFocusLeave, node);
  // Sent while FFocusedNode still names the window, so its handler can tell it is the one losing
  // the focus.
  DispatchMessage(std::move(leave));
  FFocusedNode = nullptr;
}

void TpsWindowManager::ReleaseCapture(TpsWindow* aNode) {
  LayoutChanged();
  if (!aNode || aNode == FCapturedNode) FCapturedNode = nullptr;
}

// --- Catch areas and hit test ---

void TpsWindowManager::AddCatchArea(TpsWindow* aOwner, Integer aAreaId, const TpsRect& aRect) {
  LayoutChanged();
  // Slots are places in FCatchAreas, kept by owner so that removal and lookup need not go through
  // the whole list.
  FCatchAreaSlots[aOwner].push_back(FCatchAreas.size());
  FCatchAreas.push_back({aOwner, aAreaId, aRect});
  ++FCatchAreaCount;
  aOwner->Rare().CatchAreasOwned += 1;
  aOwner->AddCatchAreasBelow(1);
  // Measured against the block of a stack that holds the owner, as they
  // stand now: the blocks around it hold that block (the paint and the hit
  // test of windows count on that too), so the area reaches no further
  // out of them.
  const TpsWindow* block = aOwner;
  Integer top = aRect.Top, bottom = aRect.Bottom;
  for (; block->Parent && !block->Parent->StacksChildren(); block = block->Parent) {
    top += block->Top;
    bottom += block->Top;
  }
  // How far areas stick out above or below their block. For a block 20 high with an area from row
  // -5 to 27 it is max(5, 27 - 19) = 8. FindCatchAreaIn widens its range of rows by this much.
  FCatchReach = std::max({FCatchReach, -top, bottom - (block->Height - 1)});
}

void TpsWindowManager::RemoveCatchAreas(TpsWindow* aOwner, Integer aAreaId) {
  LayoutChanged();
  const auto it = FCatchAreaSlots.find(aOwner);
  if (it == FCatchAreaSlots.end()) return;
  const size_t removed = std::erase_if(it->second, [&](size_t slot) {
    TpsMouseCatchArea& a = FCatchAreas[slot];
    if (aAreaId >= 0 && a.AreaId != aAreaId) return false;
    // Only marked as gone: erasing the entry would shift the places after it and make the other
    // owners' slots wrong. An aAreaId below 0 removes all of the owner's areas.
    a.Owner = nullptr;
    return true;
  });
  FCatchAreaCount -= static_cast<Integer>(removed);
  if (removed > 0) {
    aOwner->Rare().CatchAreasOwned -= static_cast<Integer>(removed);
    aOwner->AddCatchAreasBelow(-static_cast<Integer>(removed));
  }
  if (it->second.empty()) FCatchAreaSlots.erase(it);
  // The reach is a maximum over all areas, so it is lowered only when none is left; until then it
  // may be larger than needed, which just widens the search.
  if (FCatchAreaCount == 0) FCatchReach = 0;
  // Removed areas are packed out once they outnumber the living, so the
  // list stays within twice what is registered.
  if (FCatchAreas.size() > 2 * static_cast<size_t>(FCatchAreaCount) + 64) PackCatchAreas();
}

void TpsWindowManager::PackCatchAreas() {
  // Keeps the order of the remaining areas, on which the choice between overlapping ones rests.
  // Their places change, so the slots are rebuilt.
  std::erase_if(FCatchAreas, [](const TpsMouseCatchArea& a) { return a.Owner == nullptr; });
  FCatchAreaSlots.clear();
  for (size_t slot = 0; slot < FCatchAreas.size(); ++slot) FCatchAreaSlots[FCatchAreas[slot].Owner].push_back(slot);
}

TpsWindow* TpsWindowManager::FindCatchArea(const TpsPoint& p, Integer& aAreaId) const {
  aAreaId = -1;
  if (!FRoot || FCatchAreaCount == 0) return nullptr;
  // The list's size stands for nothing found. Among overlapping areas the lowest place wins, the
  // one registered first.
  size_t best = FCatchAreas.size();
  FindCatchAreaIn(FRoot.get(), FRoot->Left, FRoot->Top, p, best);
  if (best == FCatchAreas.size()) return nullptr;
  aAreaId = FCatchAreas[best].AreaId;
  return FCatchAreas[best].Owner;
}

// aLeft and aTop: the window's absolute top-left. aBest: the lowest place
// in the list of an area found holding the point so far.
void TpsWindowManager::FindCatchAreaIn(const TpsWindow* w, Integer aLeft, Integer aTop, const TpsPoint& p,
                                       size_t& aBest) const {
  if (!w->FRare || w->FRare->CatchAreasBelow == 0) return;
  if (w->FRare->CatchAreasOwned > 0) {
    const TpsPoint local = htmldoc::MakePoint(p.X - aLeft, p.Y - aTop);
    // at() finds an entry because the owner's count is above zero. Comparing the slot first spares
    // the rectangle test for areas that could not win.
    for (const size_t slot : FCatchAreaSlots.at(const_cast<TpsWindow*>(w)))
      if (slot < aBest && htmldoc::PointInRect(local, FCatchAreas[slot].AreaRect)) aBest = slot;
  }
  static const std::unordered_set<TpsWindow*> kNoChildren;
  const std::unordered_set<TpsWindow*>& below = w->FRare->Lists ? w->FRare->Lists->ChildrenWithCatchAreas : kNoChildren;
  const auto visit = [&](const TpsWindow* c) {
    if (c->CatchAreasBelow() > 0) FindCatchAreaIn(c, aLeft + c->Left, aTop + c->Top, p, aBest);
  };
  // A few children with areas are each looked into; of a stack of many
  // (a page of tables) only those whose rows come near the point.
  constexpr size_t kFewChildren = 8;
  if (below.size() <= kFewChildren || !w->StacksChildren()) {
    for (const TpsWindow* c : below) visit(c);
    return;
  }
  // FirstFlowChildFrom passes over floated children, so they are looked into separately.
  if (w->IsRoot())
    for (const TpsWindow* f : w->FloatingWindows()) visit(f);
  for (const TpsWindow* f : w->SideFloatChildren()) visit(f);
  const Integer y = p.Y - aTop;
  // With the point at row 500 and a reach of 8, this visits children that end at row 492 or below
  // and start no later than 508.
  for (Integer i = w->FirstFlowChildFrom(y - FCatchReach); i < w->ChildCount(); i = w->NextFlowChild(i + 1)) {
    const TpsWindow* c = w->Child(i);
    if (c->Top > y + FCatchReach) break;
    visit(c);
  }
}

TpsWindow* TpsWindowManager::WindowAtPoint(const TpsPoint& p, Integer& aAreaId) const {
  aAreaId = -1;
  if (!FRoot) return nullptr;
  // A captured pointer wins over everything, with no area id; then catch areas, which may lie
  // outside their owner's rectangle, and last the tree.
  if (FCapturedNode) return FCapturedNode;
  if (TpsWindow* owner = FindCatchArea(p, aAreaId)) return owner;
  return FRoot->ChildAt(p.X, p.Y, true);
}

TpsWindow* TpsWindowManager::WindowAtDispatchedPoint(const TpsPoint& p, Integer& aAreaId) const {
  // The stored hit counts only for the same point and while the layout generation is the one it
  // was taken in.
  if (FDispatchedHit.Generation != FLayoutGeneration || !(FDispatchedHit.Point == p)) return WindowAtPoint(p, aAreaId);
  aAreaId = FDispatchedHit.AreaId;
  return FDispatchedHit.Window;
}

// --- Painting ---

void TpsWindowManager::InvalidateWindow(TpsWindow* w, bool aOnlyIfVisible) {
  LayoutChanged();
  // A request made while painting is disabled is dropped, not remembered. The set answers whether
  // a window waits, the vector in which order.
  if (FPaintingDisabled || !w || IsInvalidated(w)) return;
  if (aOnlyIfVisible && (!FCanvas || !w->IsVisibleOn(*FCanvas))) return;
  FInvalidated.insert(w);
  FInvalidatedOrder.push_back(w);
}

void TpsWindowManager::ValidateWindow(TpsWindow* w) { DropInvalidated(w); }

void TpsWindowManager::DropInvalidated(const TpsWindow* w) {
  // Only the set is kept exact. The order may go on naming a window already freed, so nothing may
  // follow a pointer from it before finding it in the set.
  if (!FInvalidated.erase(w)) return;
  // The order keeps the window's entry until the next paint; windows
  // dropped in numbers without one (a page freed) are swept out of it.
  if (FInvalidatedOrder.size() > 2 * FInvalidated.size() + 64) {
    // A window dropped and invalidated again stands in the order twice; the first entry stays.
    std::unordered_set<const TpsWindow*> kept;
    std::erase_if(FInvalidatedOrder, [&](TpsWindow* x) { return !FInvalidated.count(x) || !kept.insert(x).second; });
  }
}

bool TpsWindowManager::IsInvalidated(const TpsWindow* w) const { return FInvalidated.count(w) != 0; }

namespace {
// Raises the nesting for a scope, also when painting raises.
struct NestingScope {
  explicit NestingScope(Integer& n) : N(n) { ++N; }
  ~NestingScope() { --N; }
  Integer& N;
};
}  // namespace

void TpsWindowManager::PaintInvalidatedWindows() {
  // PaintingEnabled turned off leaves the windows waiting for a later call, while
  // FPaintingDisabled already keeps them from being listed.
  if (FPaintingDisabled || !PaintingEnabled || !FCanvas) return;
  NestingScope nesting(FPaintNesting);
  if (FInvalidated.empty()) return;
  // A paint may process messages and so come back here; only the outermost call opens and closes
  // the drawing and tells the handlers.
  const bool outermost = FPaintNesting == 1;
  if (outermost) {
    BeginDraw();
    FBeforePaintHandlers.Notify(this);
  }
  // A full paint draws the labels over the tree; a window repainted alone
  // covered the labels over it, which are drawn again over what it made
  // anew and there only, since a label tints what lies beneath it.
  const auto repaintLabelsOver = [this](TpsWindow* aWindow) {
    if (FStickyWindows.empty()) return;
    std::vector<TpsRect> areas;
    aWindow->GetRepaintedAreas(areas);
    TpsRect outer;
    // The areas are cut to the clip already in force, so that labels are not drawn outside it.
    const bool clipped = FCanvas->GetClipRect(outer);
    for (TpsRect area : areas) {
      if (clipped)
        area = {std::max(area.Left, outer.Left), std::max(area.Top, outer.Top), std::min(area.Right, outer.Right),
                std::min(area.Bottom, outer.Bottom)};
      if (area.Left > area.Right || area.Top > area.Bottom) continue;
      FCanvas->PushClipRect(area.Left, area.Top, area.Right, area.Bottom);
      // Pops the clip even when a label's paint raises.
      struct ClipScope {
        TpsAbstractCanvas& Canvas;
        ~ClipScope() { Canvas.PopClipRect(); }
      } clipScope{*FCanvas};
      for (size_t i = 0; i < FStickyWindows.size(); ++i) {
        const TpsRect r = FStickyWindows[i]->GetAbsoluteRect();
        if (r.Left <= area.Right && area.Left <= r.Right && r.Top <= area.Bottom && area.Top <= r.Bottom)
          FStickyWindows[i]->Paint(*FCanvas, true);
      }
    }
  };
  // A window wholly outside what the surface shows is passed over, as a
  // full paint passes over it: it is drawn when it is scrolled to.
  while (!FInvalidatedOrder.empty()) {
    // Windows invalidated by a paint land in the emptied order and get a round of their own.
    TpsWindowList batch;
    batch.swap(FInvalidatedOrder);
    size_t next = 0;
    // A paint that raises leaves the windows after it waiting.
    struct Requeue {
      TpsWindowList& Batch;
      size_t& Next;
      TpsWindowList& Order;
      ~Requeue() {
        if (Next < Batch.size()) Order.insert(Order.begin(), Batch.begin() + static_cast<std::ptrdiff_t>(Next), Batch.end());
      }
    } requeue{batch, next, FInvalidatedOrder};
    while (next < batch.size()) {
      // Counted as taken before it is painted, so a window whose paint raises is not put back,
      // just those after it. They are still in the set, as each leaves it only on its turn.
      TpsWindow* w = batch[next++];
      // Checked before w is touched: an entry missing from the set may name a freed window.
      if (!FInvalidated.erase(w)) continue;
      if (!w->IsVisibleOn(*FCanvas)) continue;
      w->Paint(*FCanvas, true);
      repaintLabelsOver(w);
    }
  }
  FInvalidated.clear();
  if (FRoot)
    for (TpsWindow* f : TpsWindowList(FRoot->FloatingWindows())) {
      f->Paint(*FCanvas, true);
      repaintLabelsOver(f);
    }
  if (outermost) {
    FAfterPaintHandlers.Notify(this);
    EndDraw();
  }
}

void TpsWindowManager::PaintAll() {
  if (FPaintingDisabled || !FCanvas) return;
  // Tree first, labels on top. It neither opens nor closes the drawing; the caller pairs it with
  // BeginDraw and EndDraw.
  if (FRoot) FRoot->Paint(*FCanvas, true);
  for (size_t i = 0; i < FStickyWindows.size(); ++i) FStickyWindows[i]->Paint(*FCanvas, true);
}

void TpsWindowManager::BeginDraw() {
  if (FPaintingDisabled || !FCanvas) return;
  FCanvas->BeginPaint(OnGetDC ? OnGetDC() : nullptr);
}

void TpsWindowManager::EndDraw() {
  if (FPaintingDisabled || !FCanvas) return;
  // The handle goes back to its giver while the canvas still has the paint open.
  if (OnReleaseDC) OnReleaseDC(FCanvas->GetHandle());
  FCanvas->EndPaint();
}

void TpsWindowManager::AddBeforePaintHandler(const void* aSubscriber, htmldoc::TNotifyEvent aHandler) {
  FBeforePaintHandlers.Add(aSubscriber, std::move(aHandler));
}
void TpsWindowManager::RemoveBeforePaintHandler(const void* aSubscriber) { FBeforePaintHandlers.Remove(aSubscriber); }
void TpsWindowManager::AddAfterPaintHandler(const void* aSubscriber, htmldoc::TNotifyEvent aHandler) {
  FAfterPaintHandlers.Add(aSubscriber, std::move(aHandler));
}
void TpsWindowManager::RemoveAfterPaintHandler(const void* aSubscriber) { FAfterPaintHandlers.Remove(aSubscriber); }

// --- Labels ---

TpsWindow* TpsWindowManager::AddStickyWindow(TpsWindowPtr aLabel) {
  FStickyWindows.push_back(std::move(aLabel));
  return FStickyWindows.back().get();
}

void TpsWindowManager::FreeStickyWindowsOf(TpsWindow* aOwner) {
  if (FStickyWindows.empty()) return;
  // Labels are moved out of the list before they are destroyed: each one unregisters and so enters
  // this method again, which must not meet a half-changed list.
  std::vector<TpsWindowPtr> freed;
  for (auto it = FStickyWindows.begin(); it != FStickyWindows.end();) {
    if ((*it)->Owner == aOwner) {
      freed.push_back(std::move(*it));
      it = FStickyWindows.erase(it);
    } else {
      ++it;
    }
  }
  freed.clear();
}

// --- Hover and hints ---

void TpsWindowManager::SetHoverWindow(TpsWindow* w) {
  // The first window keeps the place until it leaves or DispatchPositional sends it its leave
  // message; a later one cannot push it out.
  if (!FHoverWindow) FHoverWindow = w;
}

void TpsWindowManager::ClearHoverWindow(TpsWindow* w) {
  if (FHoverWindow == w) FHoverWindow = nullptr;
}

void TpsWindowManager::AddSideFloat(TpsWindow* aWindow) {
  LayoutChanged();
  if (std::find(FSideFloats.begin(), FSideFloats.end(), aWindow) == FSideFloats.end()) FSideFloats.push_back(aWindow);
}

void TpsWindowManager::RemoveSideFloat(TpsWindow* aWindow) {
  LayoutChanged();
  std::erase(FSideFloats, aWindow);
}

TpsWindowList TpsWindowManager::SideFloats() const {
  // A window set aside (a block taken out while its content is edited)
  // stands in no page.
  TpsWindowList placed;
  for (TpsWindow* f : FSideFloats)
    if (FRoot && f->GetRoot() == FRoot.get()) placed.push_back(f);
  return placed;
}

void TpsWindowManager::FreeTimer(vcl::TTimer* aTimer) {
  if (!aTimer) return;
  // During a tick the timer's own handler is still running, and freeing the timer would destroy
  // that handler under it. It is switched off and freed once the tick is over.
  if (FInHintTick) {
    aTimer->SetEnabled(false);
    FRetiredTimers.push_back(aTimer);
  } else {
    vcl::Free(aTimer);
  }
}

void TpsWindowManager::FreeRetiredTimers() {
  std::vector<vcl::TTimer*> retired = std::move(FRetiredTimers);
  FRetiredTimers.clear();
  for (vcl::TTimer* t : retired) vcl::Free(t);
}

void TpsWindowManager::StartHintTimer(TpsWindow* aWindow, Integer aInterval) {
  StopHintTimer();
  FHintTimerWindow = aWindow;
  if (!OnCreateTimer) return;
  FHintTimer = OnCreateTimer();
  if (!FHintTimer) return;
  // Raised to 0 before the cast, since a negative pause would turn into a huge unsigned interval.
  FHintTimer->SetInterval(static_cast<Cardinal>(std::max(aInterval, 0)));
  FHintTimer->OnTimer = [this](vcl::TObject*) {
    if (!FHintTimerWindow) return;
    // Marks the span in which FreeTimer must hold timers back; the catch clears it too, or no
    // timer would be freed until the manager goes.
    FInHintTick = true;
    try {
      DispatchMessage(TpsMessage::Create(mrCommand, psmHintTimer, FHintTimerWindow));
    } catch (...) {
      FInHintTick = false;
      throw;
    }
    FInHintTick = false;
  };
  FHintTimer->SetEnabled(true);
}

void TpsWindowManager::RestartHintTimer(Integer aInterval) {
  if (!FHintTimer) return;
  // Switching off and on starts the wait from the beginning, even with the interval unchanged.
  FHintTimer->SetEnabled(false);
  if (aInterval != 0) FHintTimer->SetInterval(static_cast<Cardinal>(aInterval));
  FHintTimer->SetEnabled(true);
}

void TpsWindowManager::StopHintTimer() {
  FHintTimerWindow = nullptr;
  vcl::TTimer* t = FHintTimer;
  // Forgotten before it is freed, so nothing reaches it through the member meanwhile.
  FHintTimer = nullptr;
  FreeTimer(t);
  if (!FInHintTick) FreeRetiredTimers();
}

}  // namespace htmlview
