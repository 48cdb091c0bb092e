#include "htmledit/view/psBodyNode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <unordered_map>

#include "htmledit/doc/psTagParser.h"
#include "htmledit/view/psCanvas.h"
#include "htmledit/view/psDivNodes.h"
#include "htmledit/view/psTextNode.h"
#include "vcl/Graphics.h"
#include "vcl/Pictures.h"

namespace htmlview {

namespace {

// The editor's layout-running flag, cleared also when the layout raises.
struct LayoutRunningScope {
  explicit LayoutRunningScope(IpsEditorHost* aEditor) : Editor(aEditor) { Editor->SetLayoutRunning(true); }
  ~LayoutRunningScope() { Editor->SetLayoutRunning(false); }
  IpsEditorHost* Editor;
};

}  // namespace

TpsBodyNode::TpsBodyNode(IpsEditorHost* aEditor) : TpsBlockNode(nullptr, aEditor) {
  PS_ASSERT(aEditor);
  RegisterLayoutNodeClasses();
  const Integer clientWidth = aEditor->ClientWidth(), clientHeight = aEditor->ClientHeight();
  const auto ninetyPercent = [clientHeight] { return static_cast<Integer>(std::nearbyint(0.9 * clientHeight)); };
  if (aEditor->IsPrintPreview()) {
    const TpsRect margins = aEditor->PrintMargins();
    SetBounds(margins.Left, margins.Top, aEditor->PageWidth() - margins.Left - margins.Right, ninetyPercent());
  } else if (aEditor->MemoStyle()) {
    SetBounds(0, 0, clientWidth, clientHeight);
  } else {
    const Integer width = aEditor->DocumentWidth(), height = ninetyPercent();
    SetBounds((clientWidth - width) / 2, (clientHeight - height) / 2, width, height);
  }
  if (htmldoc::TpsStyleSheet* sheet = aEditor->StyleSheet()) BodyStyleId = sheet->IndexOfStyle("body");
}

void TpsBodyNode::CenterHorizontally(Integer aClientWidth) {
  PS_ASSERT(!Editor->MemoStyle());
  Left = (aClientWidth - Width) / 2;
}

TpsAbstractCanvas* TpsBodyNode::GetCanvas() const { return Editor->ScreenCanvas(); }

TpsWindow* TpsBodyNode::GetNextFlowSibling(TpsWindow* aParent, TpsWindow* aChild) {
  const Integer index = aParent->IndexOfChild(aChild);
  PS_ASSERT(index >= 0);
  for (Integer i = index + 1; i < aParent->ChildCount(); ++i)
    if (!aParent->Child(i)->WindowFlags.GetFlag(wfFloating)) return aParent->Child(i);
  return nullptr;
}

void TpsBodyNode::LayoutChunk(htmldoc::TpsDataChunk& aChunk) {
  TpsDocumentNode::LayoutChunk(aChunk);
  // Every child is new: the runs of the page that was would only be
  // compared, never taken, and hold its copy meanwhile.
  FSnapshotRuns.clear();
  FSnapshotTags.clear();
  FSnapshotLeading.reset();
  FSnapshotTrailing.reset();
  LayoutRunningScope running(Editor);
  std::unique_ptr<htmldoc::TpsDataChunk> content = SplitBlockChunk(aChunk);
  PrepareStyleStack();
  StyleStack->BeginLevel();
  InitFromTag(OpeningTag);
  StyleStack->PushSeparator();
  StyleStack->SaveState(1);
  LoadBackgroundImage();
  LoadBoxMetrics(true, true, true);
  // The page's place comes from the editor, not from the style sheet.
  MarginLeft = MarginTop = MarginRight = MarginBottom = 0;
  InsetLeft = BorderLeft + Padding.Left;
  InsetTop = BorderTop + Padding.Top;
  InsetRight = BorderRight + Padding.Right;
  InsetBottom = BorderBottom + Padding.Bottom;
  LoadBackgroundColor();
  if (Color == kNoBackground) Color = vcl::clWhite;
  content->WrapTopLevelText(Editor->DocumentEvents());
  // A page just read has its elements' ids in reading order, so the id at
  // the front of what is left tells how far the layout has come without a
  // count of the list (after edits the figure is only rougher).
  const uint32_t firstId = content->IsEmpty() ? 0 : content->First()->Id;
  const uint32_t lastId = content->IsEmpty() ? 0 : content->Last()->Id;
  const Integer total = lastId > firstId ? static_cast<Integer>(std::min<uint32_t>(lastId - firstId, 1u << 30)) : 0;
  Integer done = 0;
  BuildViewNodes(*content, this, [&](const htmldoc::TpsDataChunk& aLeft) {
    if (total == 0) return;
    const uint32_t at = aLeft.IsEmpty() ? lastId : aLeft.First()->Id;
    if (at < firstId || at > lastId) return;
    done = std::max(done, static_cast<Integer>(at - firstId));
    Editor->LayoutProgress(done, total);
  });
  UpdateHeight();
  if (Height < Editor->GetMinDocumentHeight()) Height = Editor->GetMinDocumentHeight();
  Editor->UpdateScrollRanges();
  SaveStyleEndState();
  WindowFlags.SetFlag(wfBeingLaidOut, false);
  if (!content->IsEmpty())
    throw EpsHtmlEditException("TpsBodyNode.LayoutChunk: document could not be layouted!");
}

void TpsBodyNode::LayoutEditedChild() {
  PS_ASSERT(Edited().ChildIndex >= 0 && EditChunk);
  LayoutRunningScope running(Editor);
  TpsBlockNode* parent = EditedParentBlock();
  parent->SetChildrenAside(Edited().ChildIndex);
  const Integer before = parent->ChildCount();
  // As in a layout of the whole page: the body and the divs around the
  // new nodes are being laid out.
  const auto beingLaidOut = [&](bool aValue) {
    for (TpsWindow* w = parent; w; w = w->GetParent()) w->WindowFlags.SetFlag(wfBeingLaidOut, aValue);
  };
  beingLaidOut(true);
  bool built = false;
  try {
    built = BuildViewNodes(*EditChunk, parent, NodeFactory());
  } catch (...) {
    // Back as it was taken out, what the new nodes took first: a recovery
    // puts the whole page together from it.
    beingLaidOut(false);
    auto laid = std::make_unique<htmldoc::TpsDataChunk>();
    for (Integer i = before; i < parent->ChildCount(); ++i)
      if (auto* node = dynamic_cast<TpsDocumentNode*>(parent->Child(i)))
        if (std::unique_ptr<htmldoc::TpsDataChunk> part = node->GetChunk(false)) laid->InsertChunk(*part, nullptr, true);
    parent->TakeChildrenFrom(before);
    EditChunk->PrependChunk(*laid);
    parent->PutChildrenBack(0);
    throw;
  }
  beingLaidOut(false);
  Edited().ChildCount = parent->ChildCount() - before;
  Integer left = 0, bottom = 0, width = 0;
  parent->GetContentMetrics(left, bottom, width);
  const Integer delta = bottom - FEditedChildBottom;
  TpsWindow* const follower = parent->FirstChildAside();
  TpsWindow* const newLast = Edited().ChildCount > 0 ? parent->Child(parent->ChildCount() - 1) : nullptr;
  // A key that left the height alone moves nothing: the nodes after it
  // are not read at all.
  parent->PutChildrenBack(delta);
  if (!built || !EditChunk->IsEmpty())
    throw EpsHtmlEditException("TpsBodyNode.LayoutEditedChild: the block could not be laid out!");
  if (parent != this) PropagateHeight(parent);
  if (newLast && !FollowersStand(newLast, follower)) {
    RelayoutWhole();
    return;
  }
  // A line after the new nodes took its style over from the node before
  // it: it stands while that node ends as the one it replaced did.
  if (follower && !follower->WindowFlags.GetFlag(wfStyleFromParent) &&
      (!newLast || StyleEndOf(newLast) != FEditedStyleEnd)) {
    RelayoutWhole();
    return;
  }
  UpdateHeight();
  if (Height < Editor->GetMinDocumentHeight()) Height = Editor->GetMinDocumentHeight();
  Editor->UpdateScrollRanges();
  // What shows anew: from the end of the block before those laid out (it
  // stands where it stood, and a line draws only inside its own box, so
  // nothing of it changed; the gap after it may have, with the margins
  // the new blocks collapse with it) to the block after them, and all
  // below when what follows moved. The full width: a block's ink is not
  // held to its box.
  constexpr Integer kFar = Integer(1) << 28;
  const Integer first = Edited().ChildIndex - 1, next = Edited().ChildIndex + Edited().ChildCount;
  Integer top = parent->GetAbsoluteTop();
  if (first >= 0 && first < parent->ChildCount()) {
    TpsWindow* before = parent->Child(first);
    auto* above = dynamic_cast<TpsDocumentNode*>(before);
    auto* laid = first + 1 < next ? dynamic_cast<TpsDocumentNode*>(parent->Child(first + 1)) : nullptr;
    // A negative margin lays a block over the one before it, which then
    // shows anew whole.
    const bool overlaid = (above && above->TrailingMargin() < 0) || (laid && laid->OwnMarginTop < 0);
    top = overlaid ? before->GetAbsoluteTop() : before->GetAbsoluteBottom() + 1;
    if (laid) top = std::min(top, laid->GetAbsoluteTop());
  }
  Integer shownTo = kFar;
  if (delta == 0 && next < parent->ChildCount()) shownTo = parent->Child(next)->GetAbsoluteBottom() + 1;
  // The labels of revealed tags are drawn over the whole tree.
  if (TpsWindowManager* manager = GetWindowManager(); manager && manager->StickyWindowCount() == 0)
    Edited().Area = TpsRect{-kFar, top, kFar, shownTo};
}

void TpsBodyNode::PropagateHeight(TpsBlockNode* aParent) {
  for (TpsBlockNode* div = aParent; div != this;) {
    const Integer was = div->Height;
    div->UpdateHeight();
    const Integer grown = div->Height - was;
    auto* up = static_cast<TpsBlockNode*>(div->GetParent());
    if (grown == 0) return;
    bool after = false;
    for (TpsWindow* w : up->ChildList()) {
      if (w == div) {
        after = true;
        continue;
      }
      if (!after || w->WindowFlags.GetFlag(wfFloating)) continue;
      w->MoveVertically(grown);
    }
    div = up;
  }
}

bool TpsBodyNode::FollowersStand(TpsWindow* aLast, TpsWindow* aFollower) {
  // The node after the last one laid out collapsed its top margin with
  // the trailing margin it found there (a): moved by one distance, it
  // stands right while the margin now there (b) leaves its own margin the
  // same room. With no node after it in its div, the div's own trailing
  // margin is what the next one found.
  TpsWindow* last = aLast;
  TpsWindow* follower = aFollower;
  for (size_t level = 0;; ++level) {
    auto* node = dynamic_cast<TpsDocumentNode*>(last);
    if (!node || level >= FEditedTrailingMargins.size()) return true;
    const Integer a = FEditedTrailingMargins[level], b = node->TrailingMargin();
    if (a == b) return true;
    if (!follower) {
      TpsWindow* up = last->GetParent();
      if (!up || up == this) return true;
      follower = nullptr;
      for (TpsWindow* w = up->NextSibling(); w && !follower; w = w->NextSibling())
        if (!w->WindowFlags.GetFlag(wfFloating)) follower = w;
      last = up;
      if (!follower && up->GetParent() == this) return true;
      continue;
    }
    auto* next = dynamic_cast<TpsDocumentNode*>(follower);
    if (!next || !next->TopMarginCollapses || next->OwnMarginTop < 0) return true;
    const Integer m = next->OwnMarginTop;
    if (std::max(a, m) - a != std::max(b, m) - b) return false;
    // The same room; the collapsed margin it keeps is the new one, unless
    // its first child collapsed with that too and would move.
    const Integer collapsed = std::max(b, m);
    if (collapsed != next->CollapsedMarginTop) {
      for (TpsWindow* c : next->ChildList()) {
        if (c->WindowFlags.GetFlag(wfFloating)) continue;
        auto* first = dynamic_cast<TpsDocumentNode*>(c);
        if (first && first->TopMarginCollapses && next->AdjoinsFirstChild()) return false;
        break;
      }
      next->CollapsedMarginTop = collapsed;
    }
    return true;
  }
}

void TpsBodyNode::RelayoutWhole() {
  Edited().ChildIndex = -1;
  Edited().ChildCount = 0;
  Edited().Parent = nullptr;
  EditChunk.reset();
  WindowFlags.SetFlag(wfContentTakenOut, false);
  std::unique_ptr<htmldoc::TpsDataChunk> whole = GetChunk(false);
  while (ChildCount() > 0) FreeChild(Child(ChildCount() - 1));
  LayoutChunk(*whole);
  Edited().Area.reset();
}

void TpsBodyNode::PaintRect(Integer aLeft, Integer aTop, Integer aRight, Integer aBottom) {
  TpsAbstractCanvas* canvas = PaintCanvas();
  if (!canvas) return;
  const Integer ax = GetAbsoluteLeft(), ay = GetAbsoluteTop();
  if (BackgroundGraphic && BackgroundGraphic->Width() > 0 && BackgroundGraphic->Height() > 0) {
    // Over the whole body from its own top-left corner, shown in the
    // rectangle asked for.
    PaintTiles(*canvas, BackgroundGraphic, ax, ay, {aLeft + ax, aTop + ay, aRight + ax, aBottom + ay});
    return;
  }
  canvas->GetBrush()->SetColor(Color);
  canvas->GetBrush()->SetStyle(vcl::bsSolid);
  canvas->FillBounds(aLeft + ax, aTop + ay, aRight + ax, aBottom + ay);
}

void TpsBodyNode::Paint(TpsAbstractCanvas& aCanvas, bool aPaintChildren) {
  TpsPaintCanvasScope scope(&aCanvas);
  aCanvas.GetBrush()->SetColor(Color);
  aCanvas.GetBrush()->SetStyle(vcl::bsSolid);
  if (Editor->IsPrintPreview()) {
    const TpsRect& view = aCanvas.GetViewport();
    aCanvas.FillBounds(view.Left, view.Top, view.Right, view.Bottom);
    if (Editor->FramesPrintPage()) aCanvas.DrawDocumentFrame(GetAbsoluteRect());
  } else {
    PaintRect(0, 0, Width - 1, Height - 1);
  }
  PaintBorder(aCanvas);
  if (!aPaintChildren) return;
  // A sheet of the print preview is filled with the colour alone: a child
  // showing that colour has it under it already, but a background picture
  // is laid under each child as it asks.
  const bool pictured = BackgroundGraphic && BackgroundGraphic->Width() > 0 && BackgroundGraphic->Height() > 0;
  std::optional<TpsFreshBackdropScope> fresh;
  if (!Editor->IsPrintPreview() || !pictured) fresh.emplace(this);
  const TpsRect& view = aCanvas.GetViewport();
  // A sheet of paper holds the rows of the page between its margins: the
  // part of a block that goes on over a break, its background above all,
  // is drawn on each sheet within them, as the lines are laid out.
  const Integer sheet = Editor->IsPrintPreview() ? Editor->PageHeight() : 0;
  if (sheet > 0) {
    const TpsRect margins = Editor->PrintMargins();
    const Integer sheetTop = view.Top - ((view.Top % sheet) + sheet) % sheet;
    aCanvas.PushClipRectWithin(view.Left, sheetTop + margins.Top, view.Right, sheetTop + sheet - margins.Bottom - 1);
  }
  struct SheetClip {
    TpsAbstractCanvas& Canvas;
    bool Pushed;
    ~SheetClip() {
      if (Pushed) Canvas.PopClipRect();
    }
  } sheetClip{aCanvas, sheet > 0};
  // A key in a page of ten thousand paragraphs looks at the handful the
  // viewport reaches; floated windows sit among the children in root
  // coordinates and are painted below.
  const Integer originY = GetAbsoluteTop();
  const Integer bandTop = view.Top - originY, bandBottom = view.Bottom - originY;
  for (Integer i = FirstFlowChildFrom(bandTop); i < ChildCount(); i = NextFlowChild(i + 1)) {
    TpsWindow* c = Child(i);
    if (c->Top > bandBottom) break;
    if (c->IsVisibleOn(aCanvas)) c->Paint(aCanvas, true);
  }
  for (TpsWindow* c : SideFloatChildren())
    if (c->IsVisibleOn(aCanvas)) c->Paint(aCanvas, true);
  // Floats last, over the flow's backgrounds: each fills its own box.
  fresh.reset();
  for (TpsWindow* f : TpsWindowList(FloatingWindows()))
    if (f->IsVisibleOn(aCanvas)) f->Paint(aCanvas, true);
}

void TpsBodyNode::HandleMessage(TpsMessage& m) {
  if (m.Kind == mrPositional && m.Id == psmMouseDown && !m.IsHandled()) {
    TpsWindow::HandleMessage(m);
    if (m.IsHandled()) return;
    const Integer y = GetAbsoluteTop() + m.Y;
    if (TpsWindow* line = NearestTextNodeByY(y)) {
      TpsMessagePtr copy = m.Clone(line);
      const TpsPoint absolute = LocalToAbsolute(m.GetPos());
      copy->SetPos(line->AbsoluteToLocal(absolute));
      copy->AutoFree = false;
      TpsMessage* sent = copy.get();
      if (TpsWindowManager* manager = GetWindowManager()) {
        manager->PostAndProcess(*sent);
        if (sent->IsHandled()) m.MarkHandled(this);
      }
    }
    return;
  }
  if (m.Kind == mrCommand && (!m.Target || m.Target == this)) {
    if (HandleBodyEdit(m)) return;
    switch (m.Id) {
      case psmPlaceInitialCursor:
      case psmRefreshImage:
      {
        // Offered to every node below until one takes it; floated windows
        // hang off the root's floating list, not its children. A node
        // takes only what is addressed to it or to nobody.
        TpsWindow* target = m.Target;
        m.Target = nullptr;
        Broadcast(m, true);
        if (!m.IsHandled())
          for (TpsWindow* f : TpsWindowList(FloatingWindows())) {
            f->Broadcast(m, false);
            if (m.IsHandled()) break;
          }
        m.Target = target;
        return;
      }
      case psmQueryFirstElement:
      case psmQueryLastElement:
        // The body's last element is its closing tag, as a div's is.
        if (auto* range = static_cast<TpsSelectionRange*>(m.Data)) {
          const htmldoc::TpsChunkElement* e = m.Id == psmQueryFirstElement ? OpeningTag : ClosingTag;
          SetRangeHalf(*range, m.Id == psmQueryFirstElement, this, e ? e->Id : 0);
        }
        m.MarkHandled(this);
        return;
      default:
        break;
    }
  }
  TpsBlockNode::HandleMessage(m);
  ContinueTextDragInNearestLine(m);
}

// --- Undo steps ---

namespace {

// A run is made anew when a key changed one of its children: long enough
// that a big page has few runs, short enough that a new one is cheap.
constexpr size_t kSnapshotRunLength = 64;
// A promise is kept whole until a key changes one of its lists, and that
// key then copies all of them: the first key after a page opened copies
// the promised run it falls in, which is kept shorter.
constexpr size_t kPromisedRunLength = 16;

// A child that stands in the page's flow and gives pieces of its own.
TpsDocumentNode* FlowNode(TpsWindow* aChild) {
  if (aChild->WindowFlags.GetFlag(wfFloating)) return nullptr;
  return dynamic_cast<TpsDocumentNode*>(aChild);
}

// Whether a run holding aNode may be promised; its lists are added to
// aChunks when it may. A line of a long div of lines gives its own list.
bool AddPromisable(TpsDocumentNode* aNode, std::vector<htmldoc::TpsDataChunk*>& aChunks) {
  if (auto* line = dynamic_cast<TpsTextNode*>(aNode)) {
    htmldoc::TpsDataChunk* chunk = line->PromisableLineChunk();
    if (!chunk || chunk->Watcher()) return false;
    aChunks.push_back(chunk);
    return true;
  }
  auto* block = dynamic_cast<TpsBlockNode*>(aNode);
  return block && block->AddPromisableChunks(aChunks);
}

// A div of at least this many lines gives its lines' pieces in runs, as
// the body gives its blocks': a key in a page of bare text, one div of
// thousands of lines, then makes one run anew, not a list of every line.
constexpr Integer kLinesInRuns = static_cast<Integer>(2 * kSnapshotRunLength);

// The runs after the next one a child is compared with before the map of
// all the runs by their first child is made, and how many children that
// may leave behind first.
constexpr size_t kRunsLookedAhead = 4;
constexpr size_t kMissesBeforeMap = 2 * kSnapshotRunLength;

}  // namespace

// The lists of a run's lines, each to tell this of its next change or of
// its going: told once, the watch lets go of the others, and the run is
// made anew from the lines as they stand.
class TpsBodyNode::LineWatch final : public htmldoc::TpsChunkWatcher {
 public:
  explicit LineWatch(std::vector<htmldoc::TpsDataChunk*> aChunks) : FChunks(std::move(aChunks)) {
    for (htmldoc::TpsDataChunk* chunk : FChunks) chunk->Watch(this);
  }
  ~LineWatch() { LetGo(nullptr); }
  LineWatch(const LineWatch&) = delete;
  LineWatch& operator=(const LineWatch&) = delete;

  bool Changed() const { return FChanged; }
  // The run is of no more use (a line of it is in another run now).
  void Drop() {
    FChanged = true;
    LetGo(nullptr);
  }

 private:
  void ChunkChanged(const htmldoc::TpsDataChunk* aChunk) override {
    FChanged = true;
    LetGo(aChunk);
  }
  void LetGo(const htmldoc::TpsDataChunk* aGone) {
    for (htmldoc::TpsDataChunk* chunk : FChunks)
      if (chunk != aGone && chunk->Watcher() == this) chunk->Watch(nullptr);
    FChunks.clear();
  }

  std::vector<htmldoc::TpsDataChunk*> FChunks;
  bool FChanged = false;
};

Integer TpsBodyNode::MatchSnapshotRun(const SnapshotRun& aRun, const TpsWindow* aParent, Integer aFrom) {
  if (!aRun.Kept || (aRun.Promised && aRun.Promised->Outdated()) || (aRun.Lines && aRun.Lines->Changed()))
    return -1;
  // A member of a promise still standing has told of no change and did
  // not go (its lists would have told): the window at its address is the
  // member, as it was, and is not read, so that the first key after a big
  // page opened reads none of the blocks it leaves alone.
  const bool promised = aRun.Promised != nullptr;
  // Nor are its members looked for where the parent's children have not
  // changed since: the first key after a big page opened would otherwise
  // read a member and a child for each block of the page, none of them in
  // the processor's caches.
  if (promised && aRun.Start == aFrom && aRun.ParentBirth == aParent->SnapshotBirth() &&
      aRun.ParentVersion == aParent->SnapshotVersion())
    return aRun.End;
  const Integer n = aParent->ChildCount();
  // Members that stood side by side, each still as it was (the watch or
  // the promise would have told of a change or a going), keep their order
  // among the parent's children, which never move past one another: with
  // the first and the last as far apart as the run is long, every other
  // member stands between them and nothing else does. A key in a div of
  // thousands of lines then compares two children a run, not every line.
  const size_t count = promised ? aRun.PromisedMembers.size() : aRun.Members.size();
  if (aRun.Adjoining && (promised || aRun.AllWatched) && count > 0 &&
      static_cast<size_t>(n - aFrom) >= count && aFrom >= 0) {
    const TpsWindow* first = promised ? aRun.PromisedMembers.front() : aRun.Members.front().Node;
    const TpsWindow* last = promised ? aRun.PromisedMembers.back() : aRun.Members.back().Node;
    const Integer end = aFrom + static_cast<Integer>(count);
    if (aParent->Child(aFrom) == first && aParent->Child(end - 1) == last) return end;
  }
  Integer at = aFrom;
  // Where aMember stands from at on, with only windows outside the flow
  // before it.
  const auto find = [&](const TpsWindow* aMember, const auto& aSame) {
    for (;; ++at) {
      if (at >= n) return false;
      TpsWindow* w = aParent->Child(at);
      if (w == aMember && aSame(w)) return true;
      if (FlowNode(w)) return false;
    }
  };
  if (promised) {
    for (const TpsWindow* member : aRun.PromisedMembers) {
      if (!find(member, [](TpsWindow*) { return true; })) return -1;
      ++at;
    }
    return at;
  }
  for (const SnapshotMember& m : aRun.Members) {
    if (m.Watched) {
      // A line of the run is where it was: only its place is compared,
      // so a key in a div of thousands of lines reads none it left alone.
      if (!find(m.Node, [](TpsWindow*) { return true; })) return -1;
      ++at;
      continue;
    }
    // The birth tells a new window at a gone one's address from it.
    if (!find(m.Node, [&m](TpsWindow* w) { return w->SnapshotBirth() == m.Birth; })) return -1;
    if (aParent->Child(at)->SnapshotVersion() != m.Version) return -1;
    ++at;
  }
  return at;
}

TpsBodyNode::SnapshotRun TpsBodyNode::MakeSnapshotRun(const std::vector<TpsDocumentNode*>& aNodes,
                                                       bool aAdjoining) {
  SnapshotRun run;
  run.Adjoining = aAdjoining;
  auto pieces = std::make_shared<htmldoc::TpsChunkPieces>();
  run.Kept = true;
  run.Members.reserve(aNodes.size());
  std::vector<htmldoc::TpsDataChunk*> lines;
  for (TpsDocumentNode* node : aNodes) {
    node->AddSnapshotPieces(*pieces);
    // A line whose copy follows its list alone holds while the list tells
    // of no change.
    auto* line = dynamic_cast<TpsTextNode*>(node);
    htmldoc::TpsDataChunk* chunk = line && line->SnapshotFollowsLineChunk() ? line->GetLineChunk() : nullptr;
    // A run left behind (its lines in new places) still watches: it is
    // never taken again, and lets go.
    if (chunk && chunk->Watcher())
      if (auto* old = dynamic_cast<LineWatch*>(chunk->Watcher())) old->Drop();
    const bool watched = chunk && !chunk->Watcher();
    if (watched) lines.push_back(chunk);
    // Read after the pieces: making them may have let the old ones go.
    run.Members.push_back({node, node->SnapshotBirth(), node->SnapshotVersion(), watched});
    run.Kept = run.Kept && (watched || node->SnapshotKept());
  }
  run.AllWatched = run.Kept && !lines.empty() && lines.size() == aNodes.size();
  if (run.Kept && !lines.empty()) run.Lines = std::make_shared<LineWatch>(std::move(lines));
  // Kept as long as a step holds it, and a big page's first step makes
  // thousands of runs: no room left over for pieces never added.
  pieces->shrink_to_fit();
  run.Pieces = std::move(pieces);
  return run;
}

TpsBodyNode::SnapshotRun TpsBodyNode::MakePromisedRun(TpsDocumentNode* const* aNodes, size_t aCount,
                                                       const std::vector<htmldoc::TpsDataChunk*>& aChunks) {
  SnapshotRun run;
  // Both lists are kept as long as the page: no room left over in either.
  run.Promised = std::make_shared<htmldoc::TpsDeferredCopies>(
      std::vector<htmldoc::TpsDataChunk*>(aChunks.begin(), aChunks.end()), &TpsTextNode::PictureElementOf);
  run.Pieces = htmldoc::TpsDeferredCopies::Pieces(run.Promised);
  run.Kept = true;
  run.PromisedMembers.assign(aNodes, aNodes + aCount);
  return run;
}

void TpsBodyNode::BeforeDestruction() {
  // The page goes: a promise no step holds is not kept to the end, made as
  // each of its lists goes.
  FSnapshotRuns.clear();
  FSnapshotTags.clear();
  TpsBlockNode::BeforeDestruction();
}

void TpsBodyNode::PromiseSnapshot() {
  htmldoc::TpsPieceGroups unused;
  MakeSnapshotGroups(unused, true);
}

void TpsBodyNode::AddSnapshotGroups(htmldoc::TpsPieceGroups& aGroups) { MakeSnapshotGroups(aGroups, false); }

// One undo step's walk over the page: the runs of the step before, in
// page order, and where it stands in them.
struct TpsBodyNode::SnapshotWalk {
  htmldoc::TpsPieceGroups& Groups;
  bool Promise;
  std::vector<SnapshotRun> Old;
  std::vector<htmldoc::TpsSharedPieces> OldTags;
  size_t Next = 0;
  // The old runs by their first child, asked once an edit left the next
  // run behind (the children it replaced may span several).
  std::unordered_map<const TpsWindow*, size_t> RunByFirst;
  // Children the few runs after the next did not start at, while the map
  // is not made.
  size_t Misses = 0;
};

void TpsBodyNode::MakeSnapshotGroups(htmldoc::TpsPieceGroups& aGroups, bool aPromise) {
  if (WindowFlags.GetFlag(wfContentTakenOut) && EditChunk) {
    FSnapshotRuns.clear();
    auto pieces = std::make_shared<htmldoc::TpsChunkPieces>();
    AddSnapshotPieces(*pieces);
    aGroups.push_back(std::move(pieces));
    return;
  }
  PrepareChunk();
  // A tag changed in place may be any block's: no run is taken as it was.
  if (htmldoc::TagEditSerial() != FSnapshotTagSerial) FSnapshotRuns.clear();
  const auto single = [&aGroups](htmldoc::TpsSharedPieces& aKept, htmldoc::TpsSharedChunk aPiece) {
    if (!aKept || aKept->front() != aPiece) aKept = std::make_shared<const htmldoc::TpsChunkPieces>(1, std::move(aPiece));
    aGroups.push_back(aKept);
  };
  if (LeadingPart && !LeadingPart->IsEmpty()) single(FSnapshotLeading, FLeadingCopy.Copy(*LeadingPart));
  SnapshotWalk walk{aGroups, aPromise, {}, {}, 0, {}, 0};
  walk.Old.swap(FSnapshotRuns);
  walk.OldTags.swap(FSnapshotTags);
  AddSnapshotChildren(this, walk);
  if (TrailingPart && !TrailingPart->IsEmpty()) single(FSnapshotTrailing, FTrailingCopy.Copy(*TrailingPart));
  FSnapshotTagSerial = htmldoc::TagEditSerial();
}

bool TpsBodyNode::SnapshotsChildrenApart(TpsWindow* aChild) {
  // A div of blocks (the editor's marker wraps every page in one): its
  // pieces are its tags around its children's, so its children make runs
  // as the body's do, and a key inside it walks none of the blocks it
  // leaves alone. A div of a few lines is a block like any other; one of
  // thousands (a page of bare text) makes runs of its lines.
  if (!LaysOutChildrenApart(aChild) || aChild->WindowFlags.GetFlag(wfFloating) ||
      aChild->WindowFlags.GetFlag(wfContentTakenOut))
    return false;
  for (Integer i = 0, n = aChild->ChildCount(); i < n; ++i) {
    TpsDocumentNode* node = FlowNode(aChild->Child(i));
    if (!node) continue;
    if (dynamic_cast<TpsBlockNode*>(node)) return true;
    return n >= kLinesInRuns && dynamic_cast<TpsTextNode*>(node) != nullptr;
  }
  return false;
}

void TpsBodyNode::AddSnapshotChildren(TpsBlockNode* aParent, SnapshotWalk& aWalk) {
  std::vector<SnapshotRun>& old = aWalk.Old;
  const auto firstOf = [&](size_t aRun) -> const TpsWindow* {
    if (!old[aRun].Members.empty()) return old[aRun].Members.front().Node;
    return old[aRun].PromisedMembers.empty() ? nullptr : old[aRun].PromisedMembers.front();
  };
  const auto runStartingAt = [&](TpsWindow* aChild) -> size_t {
    // A key changes the run it falls in, and the runs after it start just
    // after it: the next few are asked first, and the map of every run of
    // a big page is made only once a change has left many children
    // behind (a selection of many runs taken out).
    for (size_t r = aWalk.Next + 1; r < old.size() && r <= aWalk.Next + kRunsLookedAhead; ++r)
      if (firstOf(r) == aChild) return r;
    if (aWalk.RunByFirst.empty()) {
      if (++aWalk.Misses < kMissesBeforeMap) return old.size();
      for (size_t r = 0; r < old.size(); ++r)
        if (const TpsWindow* first = firstOf(r)) aWalk.RunByFirst.emplace(first, r);
    }
    const auto it = aWalk.RunByFirst.find(aChild);
    return it != aWalk.RunByFirst.end() && it->second > aWalk.Next ? it->second : old.size();
  };
  const auto keep = [&](SnapshotRun aRun) {
    aWalk.Groups.push_back(aRun.Pieces);
    FSnapshotRuns.push_back(std::move(aRun));
  };
  std::vector<TpsDocumentNode*> pending;
  // Where each pending node stands among aParent's children.
  std::vector<Integer> pendingAt;
  const size_t runLength = aWalk.Promise ? kPromisedRunLength : kSnapshotRunLength;
  // The lists of the blocks a promise is gathering, copied into it once
  // all are known.
  std::vector<htmldoc::TpsDataChunk*> chunks;
  const auto flush = [&](size_t aKeep) {
    // The children gathered, but the last aKeep, make new runs.
    while (pending.size() > aKeep) {
      const size_t rest = pending.size() - aKeep;
      const size_t take = rest < 2 * runLength ? rest : runLength;
      const auto taken = static_cast<std::ptrdiff_t>(take);
      std::vector<TpsDocumentNode*> nodes(pending.begin(), pending.begin() + taken);
      const std::vector<Integer> at(pendingAt.begin(), pendingAt.begin() + taken);
      pending.erase(pending.begin(), pending.begin() + taken);
      pendingAt.erase(pendingAt.begin(), pendingAt.begin() + taken);
      if (!aWalk.Promise) {
        keep(MakeSnapshotRun(nodes, at.back() - at.front() + 1 == static_cast<Integer>(take)));
        continue;
      }
      // A block that cannot be promised (a table, a block holding a form
      // control) is left to the step that needs it, and the blocks on
      // each side of it are promised in runs of their own: on a page with
      // a table every few paragraphs no run would be promised whole.
      for (size_t from = 0; from < take;) {
        chunks.clear();
        size_t to = from;
        while (to < take && AddPromisable(nodes[to], chunks)) ++to;
        if (to == from) {
          ++from;
          continue;
        }
        SnapshotRun run = MakePromisedRun(nodes.data() + from, to - from, chunks);
        run.ParentBirth = aParent->SnapshotBirth();
        run.ParentVersion = aParent->SnapshotVersion();
        run.Start = at[from];
        run.End = at[to - 1] + 1;
        run.Adjoining = run.End - run.Start == static_cast<Integer>(to - from);
        keep(std::move(run));
        from = to;
      }
    }
  };
  // A div's tag, a group of one; the last step's group in its place is
  // shared while it holds the same copy.
  const auto tag = [&](htmldoc::TpsChunkCopyCache& aCache, const std::unique_ptr<htmldoc::TpsDataChunk>& aPart) {
    if (!aPart || aPart->IsEmpty()) return;
    htmldoc::TpsSharedChunk piece = aCache.Copy(*aPart);
    const size_t at = FSnapshotTags.size();
    htmldoc::TpsSharedPieces group = at < aWalk.OldTags.size() && aWalk.OldTags[at]->front() == piece
                                         ? aWalk.OldTags[at]
                                         : std::make_shared<const htmldoc::TpsChunkPieces>(1, std::move(piece));
    aWalk.Groups.push_back(group);
    FSnapshotTags.push_back(std::move(group));
  };
  const Integer n = aParent->ChildCount();
  for (Integer i = 0; i < n;) {
    size_t& next = aWalk.Next;
    Integer end = next < old.size() ? MatchSnapshotRun(old[next], aParent, i) : -1;
    if (end < 0 && next < old.size()) {
      const size_t later = runStartingAt(aParent->Child(i));
      if (later < old.size() && (end = MatchSnapshotRun(old[later], aParent, i)) >= 0) next = later;
    }
    if (end >= 0) {
      flush(0);
      keep(std::move(old[next]));
      ++next;
      i = end;
      continue;
    }
    TpsWindow* child = aParent->Child(i);
    if (SnapshotsChildrenApart(child)) {
      flush(0);
      auto* div = static_cast<TpsBlockNode*>(child);
      div->PrepareChunk();
      tag(div->FLeadingCopy, div->LeadingPart);
      AddSnapshotChildren(div, aWalk);
      tag(div->FTrailingCopy, div->TrailingPart);
    } else if (TpsDocumentNode* node = FlowNode(child)) {
      pending.push_back(node);
      pendingAt.push_back(i);
      // A run's worth, but a short rest is not left on its own.
      if (pending.size() >= 2 * runLength) flush(runLength);
    }
    ++i;
  }
  flush(0);
}

}  // namespace htmlview
