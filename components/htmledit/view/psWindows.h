#pragma once
// The editor's light-weight windows and their manager. The view is a tree
// of windows inside the editor's one real control: the root is the body of
// the document, the others are the view nodes below it, the wrappers of
// floated images and the labels that mark block borders. The manager owns
// the root, queues and routes editor messages, tests which window lies
// under the mouse, keeps the focused and captured nodes and the mouse catch
// areas, collects invalidated windows and repaints them on the screen
// surface, and runs the hint timer.
//
// Windows are owned through TpsWindowPtr: a parent owns its children, the
// manager its root and the border labels. Freeing a window runs its
// destruction steps (focus leave, hint, capture, owned floating windows,
// children) while the window is still whole, so a view node still answers
// as itself when it is told that it loses the focus.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "htmledit/doc/psContainers.h"
#include "htmledit/doc/psDataChunk.h"
#include "htmledit/doc/psNotificationList.h"
#include "htmledit/view/psHintAreas.h"
#include "htmledit/view/psMessages.h"

namespace vcl {
class TTimer;
}

namespace htmlview {

// Runs a window's destruction steps, then deletes it.
struct TpsWindowDeleter {
  void operator()(TpsWindow* aWindow) const;
};
using TpsWindowPtr = std::unique_ptr<TpsWindow, TpsWindowDeleter>;

template <typename T, typename... Args>
std::unique_ptr<T, TpsWindowDeleter> NewWindow(Args&&... aArgs) {
  return std::unique_ptr<T, TpsWindowDeleter>(new T(std::forward<Args>(aArgs)...));
}

// Non-owning, in document order.
using TpsWindowList = std::vector<TpsWindow*>;

// Window flags.
constexpr Integer wfFloating = 0;
constexpr Integer wfContentTakenOut = 1;
constexpr Integer wfBeingLaidOut = 2;
constexpr Integer wfStyleFromParent = 3;
constexpr Integer wfFloatPlaced = 5;
// A block floated beside the flow where it stands (a table put left or
// right by its "align"): it stays among its parent's children, the blocks
// after it start at its top and their lines make room for it.
constexpr Integer wfSideFloat = 6;
// A block a browser takes out of the flow and places by its offsets
// ("position: absolute" or "fixed"). It is flagged wfSideFloat as well, so
// that what follows starts where it would have stood and it is painted and
// hit over the flow, but no line makes room for it and no block clears it.
constexpr Integer wfOutOfFlow = 7;

class TpsWindow : public htmldoc::TpsEmbeddedNode {
 public:
  // With a parent: the root's manager and a new window id. A root gets
  // both when the manager installs it. The window is not yet a child:
  // the parent's AddChild takes it over.
  explicit TpsWindow(TpsWindow* aParent);
  TpsWindow(const TpsWindow&) = delete;
  TpsWindow& operator=(const TpsWindow&) = delete;

  // --- Virtual operations ---
  virtual bool WantsHint() { return true; }
  // aPoint in document coordinates. The base makes none.
  virtual std::unique_ptr<TpsHintWindow> CreateHintWindow(const TpsPoint& aPoint, TpsHintTriggerArea* aArea,
                                                          const AnsiString& aText);
  // The base runs the hint handling; every view node calls it first.
  virtual void HandleMessage(TpsMessage& aMessage);
  // The base paints the children that meet the viewport.
  virtual void Paint(TpsAbstractCanvas& aCanvas, bool aPaintChildren);
  virtual void PaintRect(Integer aLeft, Integer aTop, Integer aRight, Integer aBottom) {}
  // Where the last Paint made everything anew, in document coordinates:
  // the labels over those places are drawn again after a repaint of this
  // window alone. The base: its rectangle.
  virtual void GetRepaintedAreas(std::vector<TpsRect>& aAreas);
  // An edit above moved the window down (or up) by aDelta, its content
  // with it. Asked of every node after an edited block: no cast to find
  // the kind of node.
  virtual void MoveVertically(Integer aDelta);

  // --- Tree ---
  // Takes the child over; a floating child of the root is listed among its
  // floating windows too.
  TpsWindow* AddChild(TpsWindowPtr aNode);
  // Gives the child back to the caller.
  TpsWindowPtr RemoveChild(TpsWindow* aNode);
  // Frees the child.
  void FreeChild(TpsWindow* aNode);
  // The children from aIndex on, given back in order; and the same put
  // back after the last child. Neither may hold a floating window of the
  // root.
  std::vector<TpsWindowPtr> TakeChildrenFrom(Integer aIndex);
  void AppendChildren(std::vector<TpsWindowPtr> aNodes);
  // The aCount children from aIndex on, given back in order, those after
  // them closing up unread: a key in a page of ten thousand blocks takes
  // out its own without touching the rest. None may be a floating window
  // of the root.
  std::vector<TpsWindowPtr> TakeChildren(Integer aIndex, Integer aCount);
  // The children from aIndex on set aside while new ones are added after
  // the others, and put back after them, moved down by aDelta: they stay
  // this window's, and none of them is read unless it moves. Gives the
  // number set aside.
  Integer SetChildrenAside(Integer aIndex);
  void PutChildrenBack(Integer aDelta);
  // The first of those set aside, or nullptr.
  TpsWindow* FirstChildAside() const;
  Integer ChildCount() const {
    return static_cast<Integer>(FChildren.size()) +
           (FRare && !FRare->AfterGapAside ? static_cast<Integer>(FRare->AfterGap.size()) : 0);
  }
  TpsWindow* Child(Integer aIndex) const {
    const size_t i = static_cast<size_t>(aIndex);
    return i < FChildren.size() ? FChildren[i].get() : ChildAfterGap(i - FChildren.size());
  }
  TpsWindowList ChildList() const;
  const TpsWindowList& FloatingWindows() const;
  TpsWindow* GetParent() const { return Parent; }
  bool IsRoot() const { return Parent == nullptr; }
  TpsWindow* GetRoot();
  Integer GetDepth() const;
  Integer IndexOfChild(const TpsWindow* aNode) const;
  TpsWindow* PreviousSibling() const;
  TpsWindow* NextSibling() const;
  bool IsAncestorOf(const TpsWindow* aNode) const;
  bool IsWithin(const TpsWindow* aNode) const;
  TpsWindow* FirstOfTwoChildren(TpsWindow* a, TpsWindow* b) const;
  // The nearest common ancestor of a and b, with the children of it on the
  // way to each (a or b itself when it is that child; nullptr when a or b
  // is the ancestor).
  static TpsWindow* FindCommonParent(TpsWindow* a, TpsWindow* b, TpsWindow*& aChildA, TpsWindow*& aChildB);
  static TpsWindow* FirstInDocumentOrder(TpsWindow* a, TpsWindow* b);

  // --- Geometry ---
  Integer GetAbsoluteLeft() const;
  Integer GetAbsoluteTop() const;
  Integer GetAbsoluteRight() const { return GetAbsoluteLeft() + Width - 1; }
  Integer GetAbsoluteBottom() const { return GetAbsoluteTop() + Height - 1; }
  TpsRect GetAbsoluteRect() const;
  TpsPoint GetOffsetFromRoot() const;
  TpsRect GetRectInRoot() const;
  TpsPoint LocalToAbsolute(const TpsPoint& aPoint) const;
  TpsPoint AbsoluteToLocal(const TpsPoint& aPoint) const;
  TpsPoint AbsoluteToViewport(const TpsPoint& aPoint) const;
  Integer XRelativeToRoot(Integer aX) const;
  void SetBounds(Integer aLeft, Integer aTop, Integer aWidth, Integer aHeight);
  void SetBoundsRect(const TpsRect& aRect);
  void SetPosition(Integer aLeft, Integer aTop);
  // -1 keeps a value.
  void SetSize(Integer aWidth, Integer aHeight);
  void GrowHeightTo(Integer aHeight);
  static bool OverlapsSibling(const TpsWindow* a, const TpsWindow* b);
  TpsWindow* LastChild(bool aExcludeFloating) const;
  TpsWindow* LowestChild(bool aIncludeFloating, Integer& aBottom) const;
  bool IsVisibleOn(const TpsAbstractCanvas& aCanvas) const;
  // The deepest window under (aX, aY), given in the parent's coordinates.
  TpsWindow* ChildAt(Integer aX, Integer aY, bool aIncludeFloating);
  // Whether the children that are not floated stand one below the other,
  // each starting where the one before it ends, so their bottoms never
  // fall (the body's flow); then the first of them reaching down to aY
  // (own coordinates) is found by halving: FirstFlowChildFrom(aY) is its
  // index, or ChildCount(). NextFlowChild skips floated children from
  // aIndex on, those floated beside the flow too (SideFloatChildren).
  virtual bool StacksChildren() const { return false; }
  Integer FirstFlowChildFrom(Integer aY) const;
  Integer NextFlowChild(Integer aIndex) const;
  // The children floated beside the flow, in the order they were laid out.
  TpsWindowList SideFloatChildren() const;

  // --- Message walks ---
  // Each stops at a consumed message, but BroadcastToChildren, which
  // resets the handled state between children. The owning forms free the
  // message at the end; Broadcast never frees.
  void BroadcastToChildren(TpsMessage& aMessage);
  void BroadcastToChildren(TpsMessagePtr aMessage);
  void DispatchToChildren(TpsMessage& aMessage);
  void DispatchToChildren(TpsMessagePtr aMessage);
  void Broadcast(TpsMessage& aMessage, bool aSkipSelf);
  void SendToAncestors(TpsMessage& aMessage, TpsWindow* aFrom);
  void SendToAncestors(TpsMessagePtr aMessage, TpsWindow* aFrom);
  // The children in the order a reader meets them, top to bottom: the
  // page's order but where a window shows them in another.
  virtual TpsWindowList ReadingOrder() const { return ChildList(); }
  // Whether ReadingOrder is the children as they stand, so that a walk may
  // read them in place.
  virtual bool ReadsInChildOrder() const { return true; }
  // The windows after (before) this one in reading order (each parent's
  // ReadingOrder). aX -1 and an empty range (aRangeRight below aRangeLeft)
  // filter nothing.
  void SendToFollowingWindows(TpsMessage& aMessage, Integer aX = -1, bool aSkipOwnSubtree = false,
                              Integer aRangeLeft = 0, Integer aRangeRight = -1);
  void SendToFollowingWindows(TpsMessagePtr aMessage, Integer aX = -1, bool aSkipOwnSubtree = false,
                              Integer aRangeLeft = 0, Integer aRangeRight = -1);
  void SendToPrecedingWindows(TpsMessage& aMessage, Integer aX = -1, bool aSkipOwnSubtree = false,
                              Integer aRangeLeft = 0, Integer aRangeRight = -1);
  void SendToPrecedingWindows(TpsMessagePtr aMessage, Integer aX = -1, bool aSkipOwnSubtree = false,
                              Integer aRangeLeft = 0, Integer aRangeRight = -1);

  // --- Deferred messages ---
  void DeferMessage(TpsMessage& aMessage, bool aMarkHandled);
  bool HasDeferredMessages() const { return FRare && FRare->Lists && !FRare->Lists->DeferredMessages.empty(); }
  void ClearDeferredMessages() {
    if (FRare && FRare->Lists) FRare->Lists->DeferredMessages.clear();
  }
  void RepostDeferredMessages(TpsWindow* aTarget, bool aProcess);

  // --- Hints ---
  void AddHintArea(std::unique_ptr<TpsHintTriggerArea> aArea);
  void ClearHintAreas();
  TpsHintTriggerArea* FindHintArea(const TpsPoint& aPoint) const;
  Integer HintAreaCount() const { return FRare ? static_cast<Integer>(FRare->HintAreas.size()) : 0; }
  void HideHint();
  TpsHintWindow* GetHintWindow() const { return FRare ? FRare->HintWindow.get() : nullptr; }
  TpsHintTriggerArea* GetCurrentHintArea() const { return FRare ? FRare->CurrentHintArea : nullptr; }

  TpsWindowManager* Manager = nullptr;
  TpsWindow* Parent;
  Integer WindowId = 0;
  Integer Left = 0;
  Integer Top = 0;
  Integer Width = 0;
  Integer Height = 0;
  TColor Color = vcl::clWhite;
  TpsFlags WindowFlags{32};
  // For a floating window or a label: the window it belongs to.
  TpsWindow* Owner = nullptr;
  bool Destroyed = false;

  // Which window this is among all that ever lived (an address may be
  // reused), and how often its content has changed since an undo step
  // kept it: together they tell whether a step may take it as it was.
  uint64_t SnapshotBirth() const { return FSnapshotBirth; }
  uint64_t SnapshotVersion() const { return FSnapshotVersion; }

  // How many of the children (those set aside included) are lines that
  // last found a link's tag among their elements: a line looking back for
  // a link it starts inside of skips the walk when no other line holds one
  // (a page of bare text in one div has tens of thousands of lines).
  Integer LinkLineCount() const { return FLinkLines; }
  // Whether this window is one of those its parent counts.
  bool CountsAsLinkLine() const { return FLinkLine && FListed; }

 protected:
  virtual ~TpsWindow();
  // The destruction steps that need the window whole; descendants that
  // add steps call the base's last.
  virtual void BeforeDestruction();
  // After a child came, went or moved to another window.
  virtual void ChildrenChanged() {}
  void NoteSnapshotChanged() { ++FSnapshotVersion; }
  // The window (a line) found a link's tag among its elements, or no
  // longer does: its parent's count follows while it is among the
  // parent's children.
  void SetLinkLine(bool aHolds);
  friend struct TpsWindowDeleter;
  friend class TpsWindowManager;

 private:
  void Walk(TpsMessage& aMessage, bool aForward, Integer aX, bool aSkipOwnSubtree, Integer aRangeLeft,
            Integer aRangeRight);

  // A child joins or leaves the list of children: the count of link
  // lines follows it.
  void Listed(TpsWindow* aChild);
  void Unlisted(TpsWindow* aChild);

  // In the room the flag before them leaves up to the next eight bytes:
  // a page has a window per line.
  bool FLinkLine = false;
  bool FListed = false;
  Integer FLinkLines = 0;
  uint64_t FSnapshotBirth;
  uint64_t FSnapshotVersion = 0;
  // What only some windows ever hold, made when first needed: a page has
  // a view node per line and per picture, and few of them are the root, or
  // have hint areas or messages put off.
  struct TpsRareParts {
    // The lists that only the root, a block with messages put off and the
    // parents of windows with catch areas hold: most rare parts are a
    // picture's, made for its hint alone.
    struct TpsLists {
      TpsWindowList FloatingWindows;  // the root's floating children
      std::vector<TpsMessagePtr> DeferredMessages;
      // The children whose subtrees hold catch areas.
      std::unordered_set<TpsWindow*> ChildrenWithCatchAreas;
    };
    std::unique_ptr<TpsLists> Lists;
    TpsLists& GetLists() {
      if (!Lists) Lists = std::make_unique<TpsLists>();
      return *Lists;
    }
    TpsHintTriggerAreaList HintAreas;
    std::unique_ptr<TpsHintWindow> HintWindow;
    TpsHintTriggerArea* CurrentHintArea = nullptr;
    // Where the mouse last moved over the window, for its hint.
    TpsPoint LastMousePoint;
    // The children after the gap, the last first; while set aside they
    // are not among the children.
    std::vector<TpsWindowPtr> AfterGap;
    bool AfterGapAside = false;
    // The mouse catch areas this window owns, and those owned in its
    // subtree (its own included). The hit test walks down only where some
    // are.
    Integer CatchAreasOwned = 0;
    Integer CatchAreasBelow = 0;
  };
  TpsRareParts& Rare();
  // The children stand in two parts: those before the gap in FChildren,
  // those after it in the rare parts' AfterGap, the last child first. The
  // gap stays where the last edit among the children was, so a key in the
  // middle of ten thousand lines takes its own lines out and sets the rest
  // aside without moving them; only a jump to another place moves the
  // children between the two, as many as it jumps over.
  void MoveGapTo(Integer aIndex);
  TpsWindow* ChildAfterGap(size_t aIndex) const;
  // The count of catch areas in the subtree moves by aDelta here and in
  // the ancestors this window is listed under.
  void AddCatchAreasBelow(Integer aDelta);
  Integer CatchAreasBelow() const { return FRare ? FRare->CatchAreasBelow : 0; }

  std::vector<TpsWindowPtr> FChildren;
  std::unique_ptr<TpsRareParts> FRare;
};

// The ids of the live windows, a bit for each id given out since the set
// was last empty. Ids only grow and a page's windows are freed anywhere
// among thousands: a bit is cleared where a sorted list would close up
// the whole of its tail behind the id, a line's few windows at a time.
class TpsWindowIdSet {
 public:
  // A live id, or a negative one, is left as it is.
  void Add(Integer aId);
  void Remove(Integer aId);
  bool Contains(Integer aId) const {
    if (aId < FFirst) return false;
    const size_t bit = static_cast<size_t>(aId - FFirst);
    return bit / 64 < FBits.size() && (FBits[bit / 64] >> (bit % 64) & 1) != 0;
  }
  Integer Count() const { return FCount; }

 private:
  // The id of the first word's lowest bit (a multiple of 64).
  Integer FFirst = 0;
  std::vector<uint64_t> FBits;
  Integer FCount = 0;
};

// A rectangle relative to its owner's absolute top-left through which the
// owner receives the mouse whatever lies under it; the first added wins
// where areas overlap. A removed area keeps its place without an owner
// until the list is packed.
struct TpsMouseCatchArea {
  TpsWindow* Owner;
  Integer AreaId;
  TpsRect AreaRect;
};

class TpsWindowManager {
 public:
  // The screen surface is not owned.
  explicit TpsWindowManager(TpsAbstractCanvas* aCanvas);
  ~TpsWindowManager();
  TpsWindowManager(const TpsWindowManager&) = delete;
  TpsWindowManager& operator=(const TpsWindowManager&) = delete;

  TpsAbstractCanvas* Canvas() const { return FCanvas; }

  // --- The owner's callbacks ---
  // A device context for painting; handed back through OnReleaseDC.
  std::function<vcl::TCanvas*()> OnGetDC;
  std::function<void(vcl::TCanvas*)> OnReleaseDC;
  // A new timer; the manager frees it (through the class library) when
  // it is done with it.
  std::function<vcl::TTimer*()> OnCreateTimer;

  // --- Root ---
  // Frees the previous root; the new one gets the manager and an id.
  void SetRootWindow(TpsWindowPtr aRoot);
  TpsWindow* Root() const { return FRoot.get(); }
  TpsRect GetRootBounds() const;

  // --- Queue ---
  void PostMessage(TpsMessagePtr aMessage);
  // The sender keeps the message (its AutoFree is clear).
  void PostMessage(TpsMessage& aMessage);
  void PostAndProcess(TpsMessagePtr aMessage);
  void PostAndProcess(TpsMessage& aMessage);
  // Dispatches until the queue is empty, then paints what was invalidated.
  void ProcessMessages();
  TpsMessage* GetLastPostedMessage() const { return FQueue.LastPosted(); }
  Integer QueuedCount() const { return FQueue.Count(); }
  // Drops every queued message (owned ones are freed).
  void ClearQueue() { FQueue.Clear(); }
  // Routes one message at once, bypassing the queue.
  void DispatchMessage(TpsMessage& aMessage);
  void DispatchMessage(TpsMessagePtr aMessage);
  void BroadcastMessage(TpsMessage& aMessage);
  void BroadcastMessage(TpsMessagePtr aMessage);
  // Messages already queued are processed first (they may change or free
  // the focused node). Then, with a focused node: it becomes the target and
  // the message is posted and processed (an owned one is moved out of
  // aMessage); false and the message untouched without one.
  bool SendToFocusedNode(TpsMessage& aMessage);
  bool SendToFocusedNode(TpsMessagePtr& aMessage);
  // The deepest window under the point (floating ones ignored), then its
  // ancestors, until one consumes the message; the consumer or nullptr.
  TpsWindow* SendToWindowAtPoint(TpsMessage& aMessage, const TpsPoint& aPoint);

  // --- Focus and capture ---
  void SetFocusedNode(TpsWindow* aNode);
  void ClearFocusedNode(TpsWindow* aNode);
  bool IsFocused(const TpsWindow* aNode) const { return aNode && aNode == FFocusedNode; }
  TpsWindow* FocusedNode() const { return FFocusedNode; }
  void SetCapture(TpsWindow* aNode) {
    FCapturedNode = aNode;
    LayoutChanged();
  }
  // Releases when aNode is nullptr or holds the capture.
  void ReleaseCapture(TpsWindow* aNode);
  bool IsCaptured(const TpsWindow* aNode) const { return aNode && aNode == FCapturedNode; }
  TpsWindow* CapturedNode() const { return FCapturedNode; }

  // --- Catch areas and hit test ---
  void AddCatchArea(TpsWindow* aOwner, Integer aAreaId, const TpsRect& aRect);
  // A negative id removes all of the owner's areas.
  void RemoveCatchAreas(TpsWindow* aOwner, Integer aAreaId);
  TpsWindow* FindCatchArea(const TpsPoint& aPoint, Integer& aAreaId) const;
  Integer CatchAreaCount() const { return FCatchAreaCount; }
  TpsWindow* WindowAtPoint(const TpsPoint& aPoint, Integer& aAreaId) const;
  // The window the last positional message went to, when asked at its
  // point with nothing changed since that could move what lies there; a
  // hit test of its own otherwise. The editor's hover cursor asks right
  // after every move, which has just done the same test.
  TpsWindow* WindowAtDispatchedPoint(const TpsPoint& aPoint, Integer& aAreaId) const;
  // Counts what can change the window under a point: the tree (a window
  // made, added, removed or freed), a window's bounds set or laid out, the
  // capture, the catch areas, the root, a window invalidated (a handler
  // that resizes a window in place has it repainted) and every message
  // routed (a queued transaction lays the page out again).
  void LayoutChanged() { ++FLayoutGeneration; }
  uint64_t LayoutGeneration() const { return FLayoutGeneration; }
  bool MouseRoutingEnabled = true;

  // --- Painting ---
  void InvalidateWindow(TpsWindow* aWindow, bool aOnlyIfVisible);
  void ValidateWindow(TpsWindow* aWindow);
  bool IsInvalidated(const TpsWindow* aWindow) const;
  const std::unordered_set<const TpsWindow*>& Invalidated() const { return FInvalidated; }
  void PaintInvalidatedWindows();
  void PaintAll();
  // For good: the manager never paints again.
  void DisablePainting() { FPaintingDisabled = true; }
  bool PaintingDisabled() const { return FPaintingDisabled; }
  // Switched off while the smart-tag analysis runs; invalidations are
  // still collected.
  bool PaintingEnabled = true;
  void BeginDraw();
  void EndDraw();
  void AddBeforePaintHandler(const void* aSubscriber, htmldoc::TNotifyEvent aHandler);
  void RemoveBeforePaintHandler(const void* aSubscriber);
  void AddAfterPaintHandler(const void* aSubscriber, htmldoc::TNotifyEvent aHandler);
  void RemoveAfterPaintHandler(const void* aSubscriber);

  // --- Labels ---
  // The manager takes the label over.
  TpsWindow* AddStickyWindow(TpsWindowPtr aLabel);
  void FreeStickyWindowsOf(TpsWindow* aOwner);
  Integer StickyWindowCount() const { return static_cast<Integer>(FStickyWindows.size()); }
  TpsWindow* StickyWindow(Integer aIndex) const { return FStickyWindows[static_cast<size_t>(aIndex)].get(); }

  // --- Blocks floated beside the flow ---
  // A window flagged wfSideFloat is listed while it lives; the root's
  // tree's ones are returned in the order they were added.
  void AddSideFloat(TpsWindow* aWindow);
  void RemoveSideFloat(TpsWindow* aWindow);
  TpsWindowList SideFloats() const;
  bool HasSideFloats() const { return !FSideFloats.empty(); }

  // --- Ids ---
  Integer NextWindowId() { return ++FIdCounter; }
  bool IsLiveWindowId(Integer aId) const { return FWindowIds.Contains(aId); }
  Integer LiveWindowCount() const { return FWindowIds.Count(); }
  // How many windows were freed so far: a holder of window ids need look
  // for dead ones only when it has grown.
  uint64_t FreedWindowCount() const { return FFreedWindows; }

  // --- Hover and hints ---
  // Only when none is set.
  void SetHoverWindow(TpsWindow* aWindow);
  void ClearHoverWindow(TpsWindow* aWindow);
  TpsWindow* HoverWindow() const { return FHoverWindow; }
  void StartHintTimer(TpsWindow* aWindow, Integer aInterval);
  // 0 keeps the interval.
  void RestartHintTimer(Integer aInterval);
  void StopHintTimer();
  bool IsHintTimerOf(const TpsWindow* aWindow) const { return aWindow && aWindow == FHintTimerWindow; }
  vcl::TTimer* HintTimer() const { return FHintTimer; }

 private:
  friend class TpsWindow;
  void Route(TpsMessage& aMessage);
  void DispatchPositional(TpsMessage& aMessage);
  void Deliver(TpsWindow* aWindow, TpsMessage& aMessage);
  void RegisterWindow(TpsWindow* aWindow);
  void UnregisterWindow(TpsWindow* aWindow);
  void FreeTimer(vcl::TTimer* aTimer);
  void FreeRetiredTimers();

  TpsAbstractCanvas* FCanvas;
  // The windows waiting for paint, and the order they came in (which may
  // still name windows validated or freed since: only members of the set
  // are painted). A page's every line can wait at once.
  std::unordered_set<const TpsWindow*> FInvalidated;
  TpsWindowList FInvalidatedOrder;
  void DropInvalidated(const TpsWindow* aWindow);
  Integer FPaintNesting = 0;
  bool FPaintingDisabled = false;
  htmldoc::TpsNotificationEventHandlerList FBeforePaintHandlers;
  htmldoc::TpsNotificationEventHandlerList FAfterPaintHandlers;
  TpsWindowIdSet FWindowIds;
  uint64_t FFreedWindows = 0;
  uint64_t FLayoutGeneration = 1;
  // Where the last positional message was dispatched, what was found
  // there and when; 0 (none yet) is no generation the count ever has.
  struct DispatchedHit {
    TpsPoint Point;
    TpsWindow* Window = nullptr;
    Integer AreaId = -1;
    uint64_t Generation = 0;
  } FDispatchedHit;
  Integer FIdCounter = 0;
  std::vector<TpsWindowPtr> FStickyWindows;
  TpsWindowList FSideFloats;
  TpsMessageQueue FQueue;
  TpsWindow* FFocusedNode = nullptr;
  TpsWindow* FCapturedNode = nullptr;
  TpsWindow* FHoverWindow = nullptr;
  // In the order they were added: where areas overlap the one with the
  // lowest place wins. A hit test does not read the list through: it
  // walks down the tree to the owners near the point (a page of many
  // tables keeps thousands of areas, and every mouse move tests them).
  std::vector<TpsMouseCatchArea> FCatchAreas;
  // Where each owner's areas stand in that list: every table of a page
  // keeps some, and each window freed looks up its own, so freeing a page
  // stays linear in its windows.
  std::unordered_map<TpsWindow*, std::vector<size_t>> FCatchAreaSlots;
  Integer FCatchAreaCount = 0;
  // How far any area reaches above or below its owner's parent (a table
  // row's reach over its whole table, so none): a stack of blocks is
  // searched only among those within this of the point.
  Integer FCatchReach = 0;
  void PackCatchAreas();
  void FindCatchAreaIn(const TpsWindow* aWindow, Integer aLeft, Integer aTop, const TpsPoint& aPoint,
                       size_t& aBest) const;
  vcl::TTimer* FHintTimer = nullptr;
  TpsWindow* FHintTimerWindow = nullptr;
  // A timer stopped while it ticks is freed once its tick has returned.
  bool FInHintTick = false;
  std::vector<vcl::TTimer*> FRetiredTimers;
  // Declared last: freed first, while the lists above still exist.
  TpsWindowPtr FRoot;
};

}  // namespace htmlview
