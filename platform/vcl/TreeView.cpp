/*
 * Draws and runs a tree control: the nodes, the list of rows that can be seen, scrolling,
 * selection, label editing, tooltips and input. Each node holds its own child list, and a change
 * to the structure or to what is expanded goes through RowsChanged, which drops the cached row
 * list and, outside an update block, recomputes the scroll bars and repaints. Painting, hit
 * testing and keyboard moves all work from that flat list, counted from topRow_, and share the
 * column positions of LayoutOf. Messages enter at WndProc and Dispatch and end in SelectNode,
 * SetNodeExpanded, ScrollTo or StartEdit. Before a node is freed, NodeDeleting clears the tree's
 * pointers to it.
 */
#include "vcl/TreeView.h"

#include <QWidget>
#include <algorithm>

#include "rtl/Clock.h"
#include "rtl/CodePages.h"
#include "rtl/Format.h"
#include "rtl/Strings.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "vcl/WinApi.h"

namespace vcl {

namespace {

// The timer that turns a second click on the selected label into editing.
constexpr uintptr_t kEditTimer = 0x7EE1;
// Typed characters further apart than this start a new search.
constexpr uint64_t kSearchPause = 1000;
// Frees a label editor once the messages it is handling are done.
constexpr Cardinal kFreeEditorMessage = CM_BASE + 0x70;

// Counts the node itself too, so a leaf gives 1 and a node with two leaves gives 3. Collapsed
// children count like shown ones.
Integer SubtreeSize(const TTreeNode* node) {
  Integer n = 1;
  for (Integer i = 0; i < node->Count(); ++i) n += SubtreeSize(node->Item(i));
  return n;
}

}  // namespace

// ------------------------------------------------------------- TTreeNode

TTreeNode::~TTreeNode() = default;

// Null when the node list has no tree; the setters below then change the node without asking for a
// repaint.
TCustomTreeView* TTreeNode::TreeView() const { return owner_ ? owner_->Owner() : nullptr; }

void TTreeNode::SetText(const AnsiString& s) {
  if (s == text_) return;
  text_ = s;
  if (TCustomTreeView* tv = TreeView()) tv->Invalidate();
}

void TTreeNode::SetImageIndex(Integer i) {
  if (i == imageIndex_) return;
  imageIndex_ = i;
  if (TCustomTreeView* tv = TreeView()) tv->Invalidate();
}

void TTreeNode::SetSelectedIndex(Integer i) {
  if (i == selectedIndex_) return;
  selectedIndex_ = i;
  if (TCustomTreeView* tv = TreeView()) tv->Invalidate();
}

void TTreeNode::SetStateIndex(Integer i) {
  if (i == stateIndex_) return;
  stateIndex_ = i;
  if (TCustomTreeView* tv = TreeView()) tv->Invalidate();
}

// An index out of range throws here, while TTreeNodes::Item answers null for one.
TTreeNode* TTreeNode::Item(Integer index) const {
  if (index < 0 || index >= Count()) throw rtl::EListError(rtl::Format("List index out of bounds (%d)", index));
  return children_[static_cast<size_t>(index)];
}

// Found by searching the parent's list, or the root list for a node without parent, so the cost
// grows with the number of siblings. The last sibling gives null.
TTreeNode* TTreeNode::GetNextSibling() const {
  const auto& siblings = owner_->SiblingsOf(parent_);
  auto it = std::find(siblings.begin(), siblings.end(), this);
  return it == siblings.end() || it + 1 == siblings.end() ? nullptr : *(it + 1);
}

TTreeNode* TTreeNode::GetPrevSibling() const {
  const auto& siblings = owner_->SiblingsOf(parent_);
  auto it = std::find(siblings.begin(), siblings.end(), this);
  return it == siblings.end() || it == siblings.begin() ? nullptr : *(it - 1);
}

// Pre-order step: first child, else the next sibling of the node or of its nearest ancestor that
// has one. Null means the node was the last of the whole tree.
TTreeNode* TTreeNode::GetNext() const {
  if (!children_.empty()) return children_.front();
  for (const TTreeNode* n = this; n; n = n->parent_)
    if (TTreeNode* s = n->GetNextSibling()) return s;
  return nullptr;
}

// The reverse of GetNext: the last, deepest descendant of the previous sibling, or the parent when
// there is no earlier sibling. The first root gives null.
TTreeNode* TTreeNode::GetPrev() const {
  TTreeNode* s = GetPrevSibling();
  if (!s) return parent_;
  while (!s->children_.empty()) s = s->children_.back();
  return s;
}

// As GetNext, but children of a collapsed node are passed over. It looks at this node and what
// follows, not at whether its own ancestors are expanded.
TTreeNode* TTreeNode::GetNextVisible() const {
  if (expanded_ && !children_.empty()) return children_.front();
  for (const TTreeNode* n = this; n; n = n->parent_)
    if (TTreeNode* s = n->GetNextSibling()) return s;
  return nullptr;
}

// Goes down into the previous sibling only as far as nodes are expanded, so the result is the row
// directly above when this node is itself shown.
TTreeNode* TTreeNode::GetPrevVisible() const {
  TTreeNode* s = GetPrevSibling();
  if (!s) return parent_;
  while (s->expanded_ && !s->children_.empty()) s = s->children_.back();
  return s;
}

// Roots are level 0, their children level 1.
Integer TTreeNode::Level() const {
  Integer level = 0;
  for (const TTreeNode* p = parent_; p; p = p->parent_) ++level;
  return level;
}

// Position among the siblings, not in the whole tree; AbsoluteIndex gives that one.
Integer TTreeNode::Index() const {
  const auto& siblings = owner_->SiblingsOf(parent_);
  return static_cast<Integer>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// With root A holding B and C, and a second root D: C is A's 0 + 1, plus 1 for B's subtree, so 2;
// D is 0 plus the 3 nodes of A's subtree, so 3. TTreeNodes::Item counts the same way.
Integer TTreeNode::AbsoluteIndex() const {
  // The nodes before it in pre-order: its parent and the parent's own
  // predecessors, and the whole subtrees of its earlier siblings.
  Integer index = parent_ ? parent_->AbsoluteIndex() + 1 : 0;
  for (TTreeNode* s : owner_->SiblingsOf(parent_)) {
    if (s == this) break;
    index += SubtreeSize(s);
  }
  return index;
}

// True for an ancestor at any depth. A node is not its own parent here, so callers that mean the
// whole subtree also compare the node itself, as TTreeNodes::Delete does.
bool TTreeNode::HasAsParent(const TTreeNode* node) const {
  for (const TTreeNode* p = parent_; p; p = p->parent_)
    if (p == node) return true;
  return false;
}

void TTreeNode::SetHasChildren(bool v) {
  hasChildren_ = v;
  if (TCustomTreeView* tv = TreeView()) tv->Invalidate();
}

// Goes through the tree so that the handlers can refuse and the row list is rebuilt. Without a
// tree nothing changes.
void TTreeNode::SetExpanded(bool v) {
  if (TCustomTreeView* tv = TreeView()) tv->SetNodeExpanded(this, v);
}

// This node opens before its children are read, so children that an OnExpanding handler adds are
// expanded as well. The loop runs over a copy because handlers further down may add to the list
// while it is walked.
void TTreeNode::Expand(bool recurse) {
  SetExpanded(true);
  if (recurse)
    for (TTreeNode* c : std::vector<TTreeNode*>(children_)) c->Expand(true);
}

// Children fold before their parent. A selection deep inside thus climbs one collapsed node at a
// time, with a Change call at each move.
void TTreeNode::Collapse(bool recurse) {
  if (recurse)
    for (TTreeNode* c : std::vector<TTreeNode*>(children_)) c->Collapse(true);
  SetExpanded(false);
}

// Tells whether the node has a row, not whether that row is scrolled into view.
bool TTreeNode::IsVisible() const {
  for (const TTreeNode* p = parent_; p; p = p->parent_)
    if (!p->expanded_) return false;
  return true;
}

// Opens the closed ancestors, then scrolls by the least that shows the row. With 10 visible rows
// from row 3, row 25 scrolls to 25 - 10 + 1 = 16, which makes it the last whole row; row 1 becomes
// the top one.
void TTreeNode::MakeVisible() {
  for (TTreeNode* p = parent_; p; p = p->parent_)
    if (!p->expanded_) p->SetExpanded(true);
  TCustomTreeView* tv = TreeView();
  // An ancestor may have refused to open, through CanExpand or because it has no children to show;
  // there is then no row to scroll to.
  if (!tv || !IsVisible()) return;
  Integer row = tv->RowOf(this);
  Integer visible = std::max(1, tv->VisibleRowCount());
  if (row < tv->topRow_)
    tv->ScrollTo(row);
  else if (row >= tv->topRow_ + visible)
    tv->ScrollTo(row - visible + 1);
}

bool TTreeNode::Selected() const {
  TCustomTreeView* tv = TreeView();
  return tv && tv->Selected() == this;
}

// Setting false on a node that is not selected leaves the present selection alone.
void TTreeNode::SetSelected(bool v) {
  TCustomTreeView* tv = TreeView();
  if (!tv) return;
  if (v)
    tv->SetSelected(this);
  else if (tv->Selected() == this)
    tv->SetSelected(nullptr);
}

bool TTreeNode::Focused() const {
  TCustomTreeView* tv = TreeView();
  return tv && tv->Selected() == this && tv->Focused();
}

// Client coordinates, relative to the top row: a node scrolled out above gets a negative top. A
// node under a collapsed ancestor has no row and gives an empty rectangle.
TRect TTreeNode::DisplayRect(bool textOnly) const {
  TCustomTreeView* tv = TreeView();
  if (!tv || !IsVisible()) return {};
  Integer row = tv->RowOf(this);
  if (row < 0) return {};
  Integer h = tv->RowHeight();
  Integer top = (row - tv->topRow_) * h;
  if (!textOnly) return Rect(0, top, tv->ClientWidth(), top + h);
  auto layout = tv->LayoutOf(this);
  return Rect(layout.textLeft, top, layout.textRight, top + h);
}

void TTreeNode::Delete() { owner_->Delete(this); }

void TTreeNode::DeleteChildren() {
  while (!children_.empty()) owner_->Delete(children_.back());
}

// StartEdit may refuse (another edit is open, the tree is read-only, a handler says no), so the
// answer is read from the node really being edited.
bool TTreeNode::EditText() {
  TCustomTreeView* tv = TreeView();
  if (!tv) return false;
  tv->StartEdit(this);
  return tv->EditingNode() == this;
}

// Leaves an edit of some other node running.
void TTreeNode::EndEdit(bool cancel) {
  TCustomTreeView* tv = TreeView();
  if (tv && tv->EditingNode() == this) tv->FinishEdit(cancel);
}

// ------------------------------------------------------------ TTreeNodes

TTreeNodes::~TTreeNodes() {
  // Whatever the tree did not clear goes quietly: no tree is left to tell.
  std::function<void(TTreeNode*)> release = [&](TTreeNode* n) {
    // Children go first, since the list that names them lives in the node and is gone once it is
    // deleted.
    for (TTreeNode* c : n->children_) release(c);
    delete n;
  };
  for (TTreeNode* r : roots_) release(r);
}

// Roots have no parent node, so null stands for the root list. Insertion, deletion and sibling
// searches all rely on this to treat both levels alike.
std::vector<TTreeNode*>& TTreeNodes::SiblingsOf(TTreeNode* parent) { return parent ? parent->children_ : roots_; }

// Walks from the first node with GetNext, so the cost grows with the index. To visit the whole
// tree, step with GetNext rather than calling this for each index.
TTreeNode* TTreeNodes::Item(Integer absoluteIndex) const {
  if (absoluteIndex < 0 || absoluteIndex >= count_) return nullptr;
  TTreeNode* n = GetFirstNode();
  for (Integer i = 0; n && i < absoluteIndex; ++i) n = n->GetNext();
  return n;
}

// The Add and Insert methods end here. A position past the end is cut to the end. Changed() then
// rebuilds the scroll range, which measures the shown labels, so many insertions belong between
// BeginUpdate and EndUpdate.
TTreeNode* TTreeNodes::InsertNode(TTreeNode* parent, size_t position, const AnsiString& s, void* data) {
  auto* node = new TTreeNode(this);
  node->text_ = s;
  node->data_ = data;
  node->parent_ = parent;
  auto& siblings = SiblingsOf(parent);
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(std::min(position, siblings.size())), node);
  ++count_;
  Changed();
  return node;
}

TTreeNode* TTreeNodes::Add(TTreeNode* sibling, const AnsiString& s) { return AddObject(sibling, s, nullptr); }

// The sibling serves only to name the parent: the new node goes to the end of that level, not next
// to the sibling. A null sibling means the root level.
TTreeNode* TTreeNodes::AddObject(TTreeNode* sibling, const AnsiString& s, void* data) {
  TTreeNode* parent = sibling ? sibling->parent_ : nullptr;
  return InsertNode(parent, SiblingsOf(parent).size(), s, data);
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* sibling, const AnsiString& s) {
  return InsertNode(sibling ? sibling->parent_ : nullptr, 0, s, nullptr);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const AnsiString& s) { return AddChildObject(parent, s, nullptr); }

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* parent, const AnsiString& s, void* data) {
  return InsertNode(parent, SiblingsOf(parent).size(), s, data);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* parent, const AnsiString& s) {
  return InsertNode(parent, 0, s, nullptr);
}

// Puts the new node directly before the sibling: with the sibling at index 2 the new node takes 2
// and the sibling moves to 3. Without a sibling it is added as the last root.
TTreeNode* TTreeNodes::Insert(TTreeNode* sibling, const AnsiString& s) {
  if (!sibling) return Add(nullptr, s);
  return InsertNode(sibling->parent_, static_cast<size_t>(sibling->Index()), s, nullptr);
}

void TTreeNodes::DeleteSubtree(TTreeNode* node) {
  // Every node of the subtree is marked as going before any is told.
  std::function<void(TTreeNode*)> mark = [&](TTreeNode* n) {
    // The mark makes Delete ignore a node that a deletion handler tries to delete again, and keeps
    // FinishEdit from writing text to it.
    n->deleting_ = true;
    for (TTreeNode* c : n->children_) mark(c);
  };
  mark(node);
  // Frees from the leaves up. The loop takes the front child until none is left, because each call
  // removes its node from the parent's list. The tree is told while the node is still linked, so a
  // handler can still reach its parent and siblings.
  std::function<void(TTreeNode*)> release = [&](TTreeNode* n) {
    while (!n->children_.empty()) release(n->children_.front());
    if (owner_) owner_->NodeDeleting(n);
    auto& siblings = SiblingsOf(n->parent_);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), n), siblings.end());
    --count_;
    delete n;
  };
  release(node);
}

// A null node, one from another list and one already being deleted are ignored.
void TTreeNodes::Delete(TTreeNode* node) {
  if (!node || node->owner_ != this || node->deleting_) return;
  TCustomTreeView* tv = owner_;
  // A selection inside the subtree moves to a neighbour that stays.
  TTreeNode* replacement = nullptr;
  const bool selectedGoes = tv && tv->selected_ && (tv->selected_ == node || tv->selected_->HasAsParent(node));
  if (selectedGoes) {
    // Next sibling first, then the previous one, then the parent; none of them lies in the subtree
    // that goes. The choice is made now because the links are gone after the deletion. For a lone
    // root there is none, and NodeDeleting leaves the selection null.
    replacement = node->GetNextSibling();
    if (!replacement) replacement = node->GetPrevSibling();
    if (!replacement) replacement = node->parent_;
  }
  BeginUpdate();
  try {
    DeleteSubtree(node);
  } catch (...) {
    // The count must come back down on a throw from a handler too, or the tree would go on putting
    // off its scroll and repaint work.
    EndUpdate();
    throw;
  }
  EndUpdate();
  // Done after the deletion, when selected_ is already null, so SelectNode touches no freed node.
  // The false skips OnChanging: the old selection is gone, so there is nothing to refuse.
  if (selectedGoes && tv && replacement) tv->SelectNode(replacement, false);
}

// Goes straight to DeleteSubtree, so the selection becomes null instead of moving from neighbour
// to neighbour. clearing_ stops a deletion handler from starting a second Clear inside this one.
void TTreeNodes::Clear() {
  if (roots_.empty() || clearing_) return;
  clearing_ = true;
  BeginUpdate();
  try {
    // Marks the roots ahead of their turn, so a handler called for the first one cannot delete a
    // later one under this loop; DeleteSubtree marks their descendants.
    for (TTreeNode* r : roots_) r->deleting_ = true;
    while (!roots_.empty()) DeleteSubtree(roots_.front());
  } catch (...) {
    clearing_ = false;
    EndUpdate();
    throw;
  }
  clearing_ = false;
  EndUpdate();
}

// Calls nest: with two BeginUpdate calls open, the first EndUpdate brings the count to 1 and only
// the second reports the change.
void TTreeNodes::BeginUpdate() { ++updateCount_; }

void TTreeNodes::EndUpdate() {
  if (updateCount_ > 0 && --updateCount_ == 0) Changed();
}

void TTreeNodes::Changed() {
  if (owner_) owner_->RowsChanged();
}

// -------------------------------------------------------- TCustomTreeView

TCustomTreeView::TCustomTreeView(TComponent* owner)
    : TCustomControl(owner), items_(std::make_unique<TTreeNodes>(this)) {
  TControl::SetBounds(0, 0, 121, 97);
  SetTabStop(true);
  SetColor(clWindow);
}

TCustomTreeView::~TCustomTreeView() {
  // Descendants have cleared the nodes with their notices already (see
  // BeforeDestroy); what is left goes without them.
  editNode_ = nullptr;
  selected_ = nullptr;
}

void TCustomTreeView::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  params.Style |= TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
  if (border_) params.ExStyle |= WS_EX_CLIENTEDGE;
}

// Once the window exists its style bit decides, so a change made to the style directly counts.
// Before that noToolTips_ holds the wish, and WM_CREATE carries it over to the style.
bool TCustomTreeView::ToolTips() const {
  return !HandleAllocated() ? !noToolTips_ : (WindowStyle() & TVS_NOTOOLTIPS) == 0;
}

void TCustomTreeView::SetToolTips(bool v) {
  noToolTips_ = !v;
  if (HandleAllocated())
    SetWindowStyle(v ? WindowStyle() & ~TVS_NOTOOLTIPS : WindowStyle() | TVS_NOTOOLTIPS);
  if (!v) HideToolTip();
}

void TCustomTreeView::SetIndent(Integer v) {
  if (v == indent_) return;
  indent_ = std::max(0, v);
  Invalidate();
}

void TCustomTreeView::SetShowRoot(bool v) {
  showRoot_ = v;
  Invalidate();
}

void TCustomTreeView::SetShowLines(bool v) {
  showLines_ = v;
  Invalidate();
}

void TCustomTreeView::SetShowButtons(bool v) {
  showButtons_ = v;
  Invalidate();
}

void TCustomTreeView::SetHideSelection(bool v) {
  hideSelection_ = v;
  Invalidate();
}

void TCustomTreeView::SetBorderVisible(bool v) {
  if (v == border_) return;
  border_ = v;
  UpdateNonClientArea();
}

// The free notification brings a call to Notification when the list is destroyed, which resets the
// pointer; the old list must be dropped first so that it no longer reports here.
void TCustomTreeView::SetImages(TImageList* list) {
  if (images_) images_->RemoveFreeNotification(this);
  images_ = list;
  if (list) list->FreeNotification(this);
  ImagesChanged();
}

void TCustomTreeView::SetStateImages(TImageList* list) {
  if (stateImages_) stateImages_->RemoveFreeNotification(this);
  stateImages_ = list;
  if (list) list->FreeNotification(this);
  ImagesChanged();
}

// Images can raise the row height and shift the labels, so both scroll ranges have to be worked
// out again.
void TCustomTreeView::ImagesChanged() {
  RowsChanged();
  Invalidate();
}

void TCustomTreeView::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation != opRemove) return;
  // Separate tests rather than a chain, since one list may serve as both images and state images.
  if (component == images_) {
    images_ = nullptr;
    ImagesChanged();
  }
  if (component == stateImages_) {
    stateImages_ = nullptr;
    ImagesChanged();
  }
  if (component == editor_) editor_ = nullptr;
  if (component == tipWindow_) tipWindow_ = nullptr;
}

void TCustomTreeView::BeforeDestroy() {
  // The nodes go while the tree is whole, each with its deletion notice.
  FinishEdit(true);
  items_->Clear();
  TCustomControl::BeforeDestroy();
}

// --- rows and layout ---

const std::vector<TTreeNode*>& TCustomTreeView::Rows() const {
  // The list is rebuilt when first asked for after a change. Callers get a reference to the cache
  // itself, so its contents can change under them once a handler alters the tree.
  if (rowsValid_) return rows_;
  rows_.clear();
  std::function<void(const std::vector<TTreeNode*>&)> walk = [&](const std::vector<TTreeNode*>& level) {
    for (TTreeNode* n : level) {
      rows_.push_back(n);
      if (n->expanded_) walk(n->children_);
    }
  };
  walk(items_->roots_);
  rowsValid_ = true;
  return rows_;
}

// -1 for a node without a row, because an ancestor is collapsed.
Integer TCustomTreeView::RowOf(const TTreeNode* node) const {
  const auto& rows = Rows();
  auto it = std::find(rows.begin(), rows.end(), node);
  return it == rows.end() ? -1 : static_cast<Integer>(it - rows.begin());
}

// The cache is dropped even inside an update block, so lookups made there see the current nodes;
// just the scroll bars and the repaint wait for the last EndUpdate.
void TCustomTreeView::RowsChanged() {
  rowsValid_ = false;
  if (items_->UpdateCount() > 0) return;
  UpdateScrollRange();
  Invalidate();
}

// Text height plus 2, or the tallest image if that is more: text of 13 gives 15, and with 16 pixel
// images 16. It is measured anew on each call.
Integer TCustomTreeView::RowHeight() const {
  TCanvas measure;
  measure.SetFont(const_cast<TCustomTreeView*>(this)->Font());
  Integer h = measure.TextHeight("Wg") + 2;
  if (images_) h = std::max(h, images_->Height());
  if (stateImages_) h = std::max(h, stateImages_->Height());
  return h;
}

// Whole rows only: 100 pixels at 16 a row give 6, though a part of a seventh is painted. It can be
// 0, so callers that need a page raise it to 1.
Integer TCustomTreeView::VisibleRowCount() const {
  Integer h = RowHeight();
  return h > 0 ? ClientHeight() / h : 0;
}

TTreeNode* TCustomTreeView::TopItem() const {
  const auto& rows = Rows();
  return topRow_ >= 0 && topRow_ < static_cast<Integer>(rows.size()) ? rows[static_cast<size_t>(topRow_)] : nullptr;
}

void TCustomTreeView::SetTopItem(TTreeNode* node) {
  Integer row = RowOf(node);
  if (row >= 0) ScrollTo(row);
}

// Columns from left to right: indent, state image, image, text; a missing image has width 0. With
// indent 19, roots shown and 16 pixel images, a level 1 node has indentRight 38 and textLeft 54;
// scrolled sideways by 10 these become 28 and 44.
TCustomTreeView::TRowLayout TCustomTreeView::LayoutOf(const TTreeNode* node) const {
  TRowLayout l;
  l.indentRight = (node->Level() + (showRoot_ ? 1 : 0)) * indent_;
  l.stateLeft = l.indentRight;
  l.imageLeft = l.stateLeft + (stateImages_ && node->StateIndex() > 0 ? stateImages_->Width() : 0);
  l.textLeft = l.imageLeft + (images_ ? images_->Width() : 0);
  TCanvas measure;
  measure.SetFont(const_cast<TCustomTreeView*>(this)->Font());
  // The 4 spare pixels leave 2 on each side of the text, which PaintRow draws 2 pixels in.
  l.textRight = l.textLeft + measure.TextWidth(node->Text()) + 4;
  l.indentRight -= leftPixel_;
  l.stateLeft -= leftPixel_;
  l.imageLeft -= leftPixel_;
  l.textLeft -= leftPixel_;
  l.textRight -= leftPixel_;
  return l;
}

Integer TCustomTreeView::WidestRow() const {
  Integer widest = 0;
  // LayoutOf has taken the sideways scroll off, so it is added back to get the full width.
  for (const TTreeNode* node : Rows()) widest = std::max(widest, LayoutOf(node).textRight + leftPixel_);
  return widest;
}

void TCustomTreeView::UpdateScrollRange() {
  if (!HandleAllocated()) return;
  // Sideways first: the horizontal bar, once shown, takes rows' room.
  const Integer widest = WidestRow();
  // Showing or hiding the bar may change the client size, so the second pass sets position and
  // page again from the width that is left.
  for (int pass = 0; pass < 2; ++pass) {
    leftPixel_ = std::clamp(leftPixel_, 0, std::max(0, widest - ClientWidth()));
    SCROLLINFO side;
    side.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    side.nMin = 0;
    // The range is inclusive, hence the - 1. For 300 pixels of rows in a client of 200, the
    // furthest position is 299 - 200 + 1 = 100, the same limit the clamp gives.
    side.nMax = std::max(0, widest - 1);
    side.nPage = static_cast<Cardinal>(std::max(1, ClientWidth()));
    side.nPos = leftPixel_;
    SetScrollInfo(Handle(), SB_HORZ, &side, true);
  }
  const Integer count = static_cast<Integer>(Rows().size());
  // The rows that fit the client area without a scroll bar decide whether
  // one is needed; the page is then what fits beside it.
  const Integer page = std::max(1, VisibleRowCount());
  // After rows have gone the old top may be too far down: with 20 rows and a page of 8 it can be
  // 12 at most.
  topRow_ = std::clamp(topRow_, 0, std::max(0, count - page));
  SCROLLINFO info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  info.nMax = std::max(0, count - 1);
  info.nPage = static_cast<Cardinal>(page);
  info.nPos = topRow_;
  SetScrollInfo(Handle(), SB_VERT, &info, true);
  const Integer pageNow = std::max(1, VisibleRowCount());
  if (pageNow != page) {
    topRow_ = std::clamp(topRow_, 0, std::max(0, count - pageNow));
    info.nPage = static_cast<Cardinal>(pageNow);
    info.nPos = topRow_;
    SetScrollInfo(Handle(), SB_VERT, &info, true);
  }
}

// Takes any number and clamps it, so callers pass a plain sum such as topRow_ - page without
// checks. An unchanged position returns early and leaves the editor and the tooltip as they are.
void TCustomTreeView::ScrollTo(Integer topRow) {
  const Integer count = static_cast<Integer>(Rows().size());
  const Integer page = std::max(1, VisibleRowCount());
  topRow = std::clamp(topRow, 0, std::max(0, count - page));
  if (topRow == topRow_) return;
  topRow_ = topRow;
  if (HandleAllocated()) SetScrollPos(Handle(), SB_VERT, topRow_, true);
  HideToolTip();
  // The editor sits at fixed client coordinates and would stay behind while its label moves away,
  // so the edit is ended and its text kept.
  if (editor_) FinishEdit(false);
  Invalidate();
}

void TCustomTreeView::ScrollSideways(Integer leftPixel) {
  leftPixel = std::clamp(leftPixel, 0, std::max(0, WidestRow() - ClientWidth()));
  if (leftPixel == leftPixel_) return;
  leftPixel_ = leftPixel;
  if (HandleAllocated()) SetScrollPos(Handle(), SB_HORZ, leftPixel_, true);
  HideToolTip();
  if (editor_) FinishEdit(false);
  Invalidate();
}

// Looks at the row alone: a point in the blank space right of a label still finds the node. With
// top row 5 and rows of 16, y = 40 gives row 5 + 2 = 7.
TTreeNode* TCustomTreeView::GetNodeAt(Integer x, Integer y) const {
  if (y < 0 || x < 0 || x >= ClientWidth()) return nullptr;
  const Integer row = topRow_ + y / std::max(1, RowHeight());
  const auto& rows = Rows();
  return row < static_cast<Integer>(rows.size()) ? rows[static_cast<size_t>(row)] : nullptr;
}

THitTests TCustomTreeView::GetHitTestInfoAt(Integer x, Integer y) const {
  THitTests result;
  // Outside the client area two answers can hold together, such as above and to the left; no node
  // is looked up then.
  if (y < 0) result.Include(htAbove);
  if (y >= ClientHeight()) result.Include(htBelow);
  if (x < 0) result.Include(htToLeft);
  if (x >= ClientWidth()) result.Include(htToRight);
  if (!result.Empty()) return result;
  TTreeNode* node = GetNodeAt(x, y);
  if (!node) return {htNowhere};
  TRowLayout l = LayoutOf(node);
  // Each column ends where the next begins, so the first test that holds decides. Without a state
  // image stateLeft equals imageLeft and that column cannot be hit.
  if (x < l.stateLeft) {
    // The button takes the innermost indent column, the same one PaintRow draws it in. With roots
    // shown, indent 19 and level 1, that is x from 19 to 37.
    const bool button = showButtons_ && node->HasChildren() && (showRoot_ || node->Level() > 0) &&
                        x >= l.indentRight - indent_;
    result.Include(button ? htOnButton : htOnIndent);
  } else if (x < l.imageLeft) {
    result.Include(htOnStateIcon);
  } else if (x < l.textLeft) {
    result.Include(htOnIcon);
  } else if (x < l.textRight) {
    result.Include(htOnLabel);
  } else {
    result.Include(htOnRight);
  }
  if (result.Contains(htOnStateIcon) || result.Contains(htOnIcon) || result.Contains(htOnLabel))
    result.Include(htOnItem);
  return result;
}

// --- selection and expansion ---

bool TCustomTreeView::CanChange(TTreeNode* node) {
  // Without a handler the answer stays true. The Can... methods ask before a change and can stop
  // it; Change, Expand and Collapse report after it.
  bool allow = true;
  if (OnChanging) OnChanging(this, node, allow);
  return allow;
}

void TCustomTreeView::Change(TTreeNode* node) {
  if (OnChange) OnChange(this, node);
}

bool TCustomTreeView::CanExpand(TTreeNode* node) {
  bool allow = true;
  if (OnExpanding) OnExpanding(this, node, allow);
  return allow;
}

void TCustomTreeView::Expand(TTreeNode* node) {
  if (OnExpanded) OnExpanded(this, node);
}

bool TCustomTreeView::CanCollapse(TTreeNode* node) {
  bool allow = true;
  if (OnCollapsing) OnCollapsing(this, node, allow);
  return allow;
}

void TCustomTreeView::Collapse(TTreeNode* node) {
  if (OnCollapsed) OnCollapsed(this, node);
}

void TCustomTreeView::Delete(TTreeNode* node) {
  if (OnDeletion) OnDeletion(this, node);
}

bool TCustomTreeView::CanEdit(TTreeNode* node) {
  // A read-only tree refuses without asking the handler, which therefore cannot allow the edit.
  bool allow = !readOnly_;
  if (allow && OnEditing) OnEditing(this, node, allow);
  return allow;
}

// The handler gets the text by reference, and FinishEdit stores whatever it leaves there.
void TCustomTreeView::Edit(TTreeNode* node, AnsiString& text) {
  if (OnEdited) OnEdited(this, node, text);
}

void TCustomTreeView::SetSelected(TTreeNode* node) { SelectNode(node, true); }

// Common path of selection by user and program. Selecting the same node again just scrolls it into
// view, with no handler called. With ask false OnChanging is skipped, for moves forced by a
// deletion or a collapse; OnChange is still told.
void TCustomTreeView::SelectNode(TTreeNode* node, bool ask) {
  if (node == selected_) {
    if (node) node->MakeVisible();
    return;
  }
  if (ask && !CanChange(node)) return;
  TTreeNode* previous = selected_;
  selected_ = node;
  // Cancels an edit that a slow click has prepared: the click belonged to the former selection.
  clickedLabel_ = nullptr;
  if (node) {
    node->MakeVisible();
    if (autoExpand_) {
      node->SetExpanded(true);
      // The node left behind folds, unless the new one lies inside it: folding it then would hide
      // the new selection and pull it back up.
      if (previous && previous != node && !node->HasAsParent(previous) && !previous->deleting_)
        previous->SetExpanded(false);
    }
  }
  Invalidate();
  Change(node);
}

// True means the node is now in the wanted state, including when it already was; false means it
// has no children to show or a handler refused. The flag changes first, then the selection, then
// the rows, so OnExpanded and OnCollapsed see the finished state.
bool TCustomTreeView::SetNodeExpanded(TTreeNode* node, bool expanded) {
  if (!node || node->expanded_ == expanded) return true;
  if (expanded && !node->HasChildren()) return false;
  if (expanded ? !CanExpand(node) : !CanCollapse(node)) return false;
  node->expanded_ = expanded;
  // A selection hidden by the collapse moves up to the collapsed node.
  if (!expanded && selected_ && selected_->HasAsParent(node)) SelectNode(node, false);
  RowsChanged();
  if (expanded)
    Expand(node);
  else
    Collapse(node);
  return true;
}

void TCustomTreeView::FullExpand() {
  // The update block saves recomputing the scroll range for each node. The roots are copied
  // because expansion handlers may add to the list.
  items_->BeginUpdate();
  for (TTreeNode* r : std::vector<TTreeNode*>(items_->roots_)) r->Expand(true);
  items_->EndUpdate();
}

void TCustomTreeView::FullCollapse() {
  items_->BeginUpdate();
  for (TTreeNode* r : std::vector<TTreeNode*>(items_->roots_)) r->Collapse(true);
  items_->EndUpdate();
}

// Called by DeleteSubtree just before the node is freed. The tree's own pointers to it are dropped
// before the handler runs. An edit of the node is cancelled, not stored.
void TCustomTreeView::NodeDeleting(TTreeNode* node) {
  if (node == selected_) selected_ = nullptr;
  if (node == editNode_) FinishEdit(true);
  if (node == clickedLabel_) clickedLabel_ = nullptr;
  if (node == tipNode_) HideToolTip();
  rowsValid_ = false;
  Delete(node);
}

// --- label editing ---

void TCustomTreeView::StartEdit(TTreeNode* node) {
  // One edit at a time. The handler is asked last, so it hears only of edits that could really
  // start.
  if (!node || editNode_ || !CanEdit(node)) return;
  node->MakeVisible();
  editNode_ = node;
  editor_ = new TEdit(this);
  // Should the editor be destroyed by another path, Notification resets editor_ and FinishEdit
  // falls back on the node's own text.
  editor_->FreeNotification(this);
  TRect r = node->DisplayRect(true);
  // Some room to type beyond the label, and never less than 40 wide: a label of 12 gives 40, one
  // of 60 gives 80.
  editor_->SetBounds(r.Left, r.Top, std::max(r.Width() + 20, 40), r.Height());
  editor_->SetText(node->Text());
  editor_->SetParent(this);
  editor_->OnKeyDown = [this](TObject*, Word& key, TShiftState) {
    if (key == VK_RETURN || key == VK_ESCAPE) {
      const bool cancel = key == VK_ESCAPE;
      // Zeroed so that the key counts as used up, and before FinishEdit, which takes this very
      // handler off the editor.
      key = 0;
      FinishEdit(cancel);
    }
  };
  // Leaving the editor stores the text, as Enter does; only Escape drops it.
  editor_->OnExit = [this](TObject*) { FinishEdit(false); };
  editor_->SelectAll();
  if (editor_->CanFocus()) editor_->SetFocus();
}

void TCustomTreeView::FinishEdit(bool cancel) {
  if (!editNode_) return;
  TTreeNode* node = editNode_;
  TEdit* editor = editor_;
  // Both members are cleared before anything else, since hiding the editor or moving the focus may
  // lead back here; that second call then returns at the first test.
  editNode_ = nullptr;
  editor_ = nullptr;
  AnsiString text = editor ? editor->Text() : node->Text();
  if (editor) {
    editor->OnExit = nullptr;
    editor->OnKeyDown = nullptr;
    // Not freed inside its own key or focus handler: released once the
    // messages already waiting are done.
    editor->Hide();
    editor->SetParent(nullptr);
    PostMessage(Handle(), kFreeEditorMessage, 0, reinterpret_cast<LPARAM>(editor));
  }
  // The handler may change the text before it is stored. A node on its way out gets neither the
  // notice nor the text.
  if (!cancel && !node->deleting_) {
    Edit(node, text);
    node->SetText(text);
  }
  if (CanFocus() && Focused() == false && Visible()) SetFocus();
}

// --- tooltips ---

void TCustomTreeView::ShowToolTip(TTreeNode* node) {
  // Called on each mouse move, so staying on the same label must not hide and show the tip again.
  // A null node hides the tip.
  if (node == tipNode_) return;
  HideToolTip();
  if (!node || !ToolTips() || IsEditing()) return;
  TRect r = node->DisplayRect(true);
  // Only a label cut off at the right edge gets a tip, and it is laid over the label from the same
  // top left corner.
  if (r.Right <= ClientWidth()) return;  // the label shows whole
  tipNode_ = node;
  if (!tipWindow_) {
    tipWindow_ = new THintWindow(this);
    tipWindow_->FreeNotification(this);
  }
  tipWindow_->SetColor(clInfoBk);
  TRect hint = tipWindow_->CalcHintRect(Screen ? Screen->Width() : 1024, node->Text());
  TPoint corner = ClientToScreen({r.Left, r.Top});
  OffsetRect(hint, corner.X, corner.Y);
  tipWindow_->ActivateHint(hint, node->Text());
}

// Only the tip's window handle is released; the hint object stays for the next label.
void TCustomTreeView::HideToolTip() {
  tipNode_ = nullptr;
  if (tipWindow_ && tipWindow_->Showing()) tipWindow_->ReleaseHandle();
}

// --- painting ---

void TCustomTreeView::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  const auto& rows = Rows();
  const Integer h = RowHeight();
  // Starts at the top row and stops at the first one wholly below the client area, so a partly
  // visible last row is still drawn.
  for (Integer row = topRow_; row < static_cast<Integer>(rows.size()); ++row) {
    const Integer top = (row - topRow_) * h;
    if (top >= ClientHeight()) break;
    PaintRow(c, rows[static_cast<size_t>(row)], Rect(0, top, ClientWidth(), top + h));
  }
}

void TCustomTreeView::PaintRow(TCanvas* c, TTreeNode* node, const TRect& row) {
  const TRowLayout l = LayoutOf(node);
  const Integer cy = row.Top + row.Height() / 2;
  const Integer level = node->Level() + (showRoot_ ? 1 : 0);
  c->Pen()->SetWidth(1);
  if (showLines_ && level > 0) {
    // Lines: dotted, in the button's column of each level.
    c->Pen()->SetColor(clGray);
    c->Pen()->SetStyle(psDot);
    // Centre of the innermost indent column, the same point the button uses. With indent 19 and
    // indentRight 38 it is 38 - 9 - 1 = 28.
    const Integer cx = l.indentRight - indent_ / 2 - 1;
    c->MoveTo(cx, cy);
    c->LineTo(l.indentRight, cy);
    // The first root has nothing above it, so its line starts at the middle of the row. Below, the
    // line runs on only if another sibling follows.
    const bool above = node->parent_ || node->GetPrevSibling();
    c->MoveTo(cx, above ? row.Top : cy);
    c->LineTo(cx, node->GetNextSibling() ? row.Bottom : cy + 1);
    Integer x = cx - indent_;
    // Goes up through the ancestors, one column to the left each time (28, then 9 at indent 19). A
    // line crosses this row only where the ancestor has a later sibling to lead to.
    for (TTreeNode* a = node->parent_; a && x >= 0; a = a->parent_, x -= indent_) {
      // With the root column off, root nodes have no column of their own to draw in.
      if (!showRoot_ && !a->parent_) break;
      if (a->GetNextSibling()) {
        c->MoveTo(x, row.Top);
        c->LineTo(x, row.Bottom);
      }
    }
    c->Pen()->SetStyle(psSolid);
  }
  // Without the root column roots get no button, which matches the test in GetHitTestInfoAt.
  if (showButtons_ && node->HasChildren() && level > 0) {
    const Integer cx = l.indentRight - indent_ / 2 - 1;
    TRect box = Rect(cx - 4, cy - 4, cx + 5, cy + 5);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->Pen()->SetColor(clGray);
    c->Rectangle(box);
    c->Pen()->SetColor(clBtnText);
    c->MoveTo(cx - 2, cy);
    c->LineTo(cx + 3, cy);
    // The upright stroke turns the minus into a plus for a collapsed node.
    if (!node->expanded_) {
      c->MoveTo(cx, cy - 2);
      c->LineTo(cx, cy + 3);
    }
  }
  if (stateImages_ && node->StateIndex() > 0)
    stateImages_->Draw(c, l.stateLeft, row.Top + (row.Height() - stateImages_->Height()) / 2, node->StateIndex());
  if (images_) {
    // The selected node shows its own image if one is set, else the normal one; a negative index
    // draws nothing but keeps the column's width.
    Integer index = node == selected_ && node->SelectedIndex() >= 0 ? node->SelectedIndex() : node->ImageIndex();
    if (index >= 0) images_->Draw(c, l.imageLeft, row.Top + (row.Height() - images_->Height()) / 2, index);
  }
  TRect label = Rect(l.textLeft, row.Top, l.textRight, row.Bottom);
  c->SetFont(Font());
  TColor text = Font()->Color();
  const bool selected = node == selected_;
  // The selection is drawn in the highlight colour with the focus, and in the button colour
  // without it, unless hideSelection_ is set. Hence the repaint in Dispatch when the focus
  // changes.
  if (selected && Focused()) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clHighlight);
    c->FillRect(label);
    text = clHighlightText;
  } else if (selected && !hideSelection_) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(label);
    text = clBtnText;
  }
  c->Brush()->SetStyle(bsClear);
  c->Font()->SetColor(text);
  c->TextOut(l.textLeft + 2, row.Top + (row.Height() - c->TextHeight(node->Text().empty() ? "W" : node->Text())) / 2,
             node->Text());
  if (selected && Focused()) {
    c->Brush()->SetStyle(bsSolid);
    c->Font()->SetColor(clHighlightText);
    c->DrawFocusRect(label);
  }
  c->Brush()->SetStyle(bsSolid);
}

// --- input ---

void TCustomTreeView::KeyDown(Word& key, TShiftState shift) {
  // The base class goes first; a key it sets to 0 has been used up and must not move the selection
  // as well.
  TCustomControl::KeyDown(key, shift);
  if (key == 0) return;
  const auto& rows = Rows();
  TTreeNode* sel = selected_;
  auto go = [&](TTreeNode* target) {
    if (target) SelectNode(target, true);
  };
  switch (key) {
    case VK_UP: go(sel ? sel->GetPrevVisible() : (rows.empty() ? nullptr : rows.front())); break;
    case VK_DOWN: go(sel ? sel->GetNextVisible() : (rows.empty() ? nullptr : rows.front())); break;
    case VK_HOME: go(rows.empty() ? nullptr : rows.front()); break;
    case VK_END: go(rows.empty() ? nullptr : rows.back()); break;
    case VK_PRIOR:
    case VK_NEXT: {
      if (rows.empty()) break;
      Integer row = sel ? RowOf(sel) : 0;
      // One row less than a page, so that a row of the old page stays in view: with 10 visible
      // rows, Page Down goes from row 4 to row 13. The clamp below stops at the first and last
      // row.
      Integer step = std::max(1, VisibleRowCount() - 1);
      row = key == VK_PRIOR ? row - step : row + step;
      go(rows[static_cast<size_t>(std::clamp(row, 0, static_cast<Integer>(rows.size()) - 1))]);
      break;
    }
    // The first press folds an open node, the next goes to its parent. Right mirrors this: open
    // first, then the first child.
    case VK_LEFT:
      if (sel && sel->expanded_ && sel->HasChildren())
        SetNodeExpanded(sel, false);
      else if (sel)
        go(sel->parent_);
      break;
    case VK_RIGHT:
      if (sel && sel->HasChildren()) {
        if (!sel->expanded_)
          SetNodeExpanded(sel, true);
        else
          go(sel->GetFirstChild());
      }
      break;
    case VK_ADD:
      if (sel) SetNodeExpanded(sel, true);
      // KeyDown comes before the KeyPress for the same key, which clears the mark again.
      skipChar_ = true;  // the key's character is no search
      break;
    case VK_SUBTRACT:
      if (sel) SetNodeExpanded(sel, false);
      skipChar_ = true;
      break;
    case VK_MULTIPLY:
      if (sel) sel->Expand(true);
      skipChar_ = true;
      break;
    case VK_F2:
      if (sel) StartEdit(sel);
      break;
    // All ones in both coordinates is how WM_CONTEXTMENU says that it came from the keyboard and
    // has no mouse position.
    case VK_APPS:
      // The keyboard's context menu, as the desktop gives it (Shift+F10
      // asks every control alike, where the keys are routed).
      if (shift.Empty())
        Perform(WM_CONTEXTMENU, Handle(), MakeLParam(0xFFFF, 0xFFFF));
      else
        return;
      break;
    default: return;
  }
}

void TCustomTreeView::KeyPress(WideChar& key) {
  TCustomControl::KeyPress(key);
  if (skipChar_) {
    skipChar_ = false;
    return;
  }
  // Control characters such as Enter, Escape and Backspace start no search.
  if (key < 32) return;
  SearchIncremental(key);
}

void TCustomTreeView::SearchIncremental(WideChar key) {
  const uint64_t now = rtl::GetTickCount64();
  // The pause is counted from the last character, not from the first, so steady typing goes on
  // building one search text.
  if (now - searchTick_ > kSearchPause) search_.clear();
  searchTick_ = now;
  const bool first = search_.empty();
  search_ += rtl::ToAnsi(std::u16string(1, key));
  const auto& rows = Rows();
  if (rows.empty()) return;
  // A first character looks past the selection, more characters from it.
  Integer start = selected_ ? RowOf(selected_) : 0;
  if (start < 0) start = 0;
  // A first character thus moves on from the current match. Typing "b" finds the next node with b
  // after the selection; "e" soon after tests "be" from that node on and stays there if it fits.
  if (first && selected_) ++start;
  const Integer n = static_cast<Integer>(rows.size());
  for (Integer i = 0; i < n; ++i) {
    // Wraps past the last row to the first, so each row is tried once. Nodes under a collapsed
    // parent have no row and are not found.
    TTreeNode* node = rows[static_cast<size_t>((start + i) % n)];
    if (rtl::StartsText(search_, node->Text())) {
      SelectNode(node, true);
      return;
    }
  }
}

bool TCustomTreeView::DoMouseWheel(TShiftState shift, Integer wheelDelta, TPoint mousePos) {
  if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  Cardinal lines = 3;
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  // Turning away from the user is positive and moves up: a delta of 120 at 3 lines gives 3 rows.
  // Multiplying before dividing keeps small steps, as 40 * 3 / 120 = 1.
  ScrollTo(topRow_ - wheelDelta * static_cast<Integer>(lines) / WHEEL_DELTA);
  return true;
}

// An open edit is stored before the hit test, since its handlers may change the tree and with it
// the row under the pointer.
void TCustomTreeView::HandleLeftDown(TMessage& m, bool doubleClick) {
  TWMMouse mm(m);
  if (!Focused() && CanFocus()) SetFocus();
  if (editor_) FinishEdit(false);
  HideToolTip();
  THitTests hit = GetHitTestInfoAt(mm.XPos, mm.YPos);
  TTreeNode* node = GetNodeAt(mm.XPos, mm.YPos);
  if (!node) return;
  if (hit.Contains(htOnButton)) {
    SetNodeExpanded(node, !node->expanded_);
    return;
  }
  if (!hit.Contains(htOnItem)) return;
  if (doubleClick) {
    // The release after the first click may have started the edit timer; without this the double
    // click would also open the editor.
    if (HandleAllocated()) KillTimer(Handle(), kEditTimer);
    clickedLabel_ = nullptr;
    if (node->HasChildren()) SetNodeExpanded(node, !node->expanded_);
    return;
  }
  // A second, slow click on the selected label edits it.
  const bool again = node == selected_ && hit.Contains(htOnLabel);
  SelectNode(node, true);
  // SelectNode clears clickedLabel_ when the selection moves, so it is set afterwards. "again" had
  // to be read before, because by now the node is normally the selected one. The edit itself waits
  // for the button's release and the timer.
  clickedLabel_ = again && selected_ == node ? node : nullptr;
}

void TCustomTreeView::HandleRightUp(TMessage& m) {
  TWMMouse mm(m);
  TPoint screen = ClientToScreen(mm.Pos());
  // WM_CONTEXTMENU carries screen coordinates, so the client position is converted first.
  Perform(WM_CONTEXTMENU, Handle(), PointToLParam(screen));
}

void TCustomTreeView::WndProc(TMessage& m) {
  // The right click is told before the release is handled, as the desktop
  // tree tells it from inside its own button tracking.
  if (m.Msg == WM_RBUTTONUP && rightPressed_) {
    rightPressed_ = false;
    NMHDR hdr{HandleAllocated() ? Handle() : 0, 0, NM_RCLICK};
    rightClickAnswer_ = Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&hdr));
    rightClickPending_ = true;
  }
  TCustomControl::WndProc(m);
  // The answer holds for this one release; left set, it would decide about a later one that had no
  // press here.
  if (m.Msg == WM_RBUTTONUP) rightClickPending_ = false;
}

void TCustomTreeView::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      TCustomControl::Dispatch(m);
      HandleLeftDown(m, m.Msg == WM_LBUTTONDBLCLK);
      return;
    case WM_LBUTTONUP:
      TCustomControl::Dispatch(m);
      // The wait is the double-click time, so a second fast click can still stop the edit and
      // expand the node instead.
      if (clickedLabel_ && clickedLabel_ == selected_ && HandleAllocated())
        SetTimer(Handle(), kEditTimer, GetDoubleClickTime());
      return;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      TCustomControl::Dispatch(m);
      if (!Focused() && CanFocus()) SetFocus();
      rightPressed_ = true;
      return;
    case WM_RBUTTONUP:
      TCustomControl::Dispatch(m);
      // The context menu follows unless the right-click notice was taken.
      if (rightClickPending_ && rightClickAnswer_ == 0) HandleRightUp(m);
      return;
    case WM_MOUSEMOVE: {
      TCustomControl::Dispatch(m);
      TWMMouse mm(m);
      TTreeNode* node = GetNodeAt(mm.XPos, mm.YPos);
      ShowToolTip(node && GetHitTestInfoAt(mm.XPos, mm.YPos).Contains(htOnLabel) ? node : nullptr);
      return;
    }
    case CM_MOUSELEAVE:
      HideToolTip();
      TCustomControl::Dispatch(m);
      return;
    case WM_TIMER:
      if (m.WParam == kEditTimer) {
        // The timer would repeat, so it is stopped at its first tick. The node must still be the
        // selected one, as the selection may have moved during the wait.
        KillTimer(Handle(), kEditTimer);
        TTreeNode* node = clickedLabel_;
        clickedLabel_ = nullptr;
        if (node && node == selected_) StartEdit(node);
        return;
      }
      TCustomControl::Dispatch(m);
      return;
    case WM_VSCROLL: {
      const Integer code = LoWord(m.WParam);
      const Integer page = std::max(1, VisibleRowCount());
      switch (code) {
        case SB_LINEUP: ScrollTo(topRow_ - 1); break;
        case SB_LINEDOWN: ScrollTo(topRow_ + 1); break;
        case SB_PAGEUP: ScrollTo(topRow_ - page); break;
        case SB_PAGEDOWN: ScrollTo(topRow_ + page); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: ScrollTo(static_cast<int16_t>(HiWord(m.WParam))); break;
        case SB_TOP: ScrollTo(0); break;
        // One past the last row on purpose: ScrollTo cuts it back to the last full page.
        case SB_BOTTOM: ScrollTo(static_cast<Integer>(Rows().size())); break;
        default: break;
      }
      return;
    }
    case WM_HSCROLL: {
      const Integer page = std::max(1, ClientWidth());
      switch (LoWord(m.WParam)) {
        // One step sideways is one indent level.
        case SB_LINEUP: ScrollSideways(leftPixel_ - indent_); break;
        case SB_LINEDOWN: ScrollSideways(leftPixel_ + indent_); break;
        case SB_PAGEUP: ScrollSideways(leftPixel_ - page); break;
        case SB_PAGEDOWN: ScrollSideways(leftPixel_ + page); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: ScrollSideways(static_cast<int16_t>(HiWord(m.WParam))); break;
        case SB_TOP: ScrollSideways(0); break;
        case SB_BOTTOM: ScrollSideways(WidestRow()); break;
        default: break;
      }
      return;
    }
    // Asks a dialog to leave the arrow keys and typed characters to the tree, which uses them for
    // moving and searching.
    case WM_GETDLGCODE: m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
    case WM_NCCALCSIZE:
      // Leaves 2 pixels on each side for the border by shrinking the rectangle in place; without a
      // border the client area fills the window.
      if (border_) {
        auto* r = reinterpret_cast<TRect*>(m.LParam);
        *r = {r->Left + 2, r->Top + 2, r->Right - 2, r->Bottom - 2};
      }
      return;
    case WM_SIZE:
      TCustomControl::Dispatch(m);
      // A new size changes both pages, and a larger window may pull the top row or the sideways
      // position back.
      UpdateScrollRange();
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TCustomControl::Dispatch(m);
      Invalidate();
      return;
    case WM_CREATE:
      TCustomControl::Dispatch(m);
      if (noToolTips_) SetWindowStyle(WindowStyle() | TVS_NOTOOLTIPS);
      // No menu from Qt: the tree sends its own WM_CONTEXTMENU.
      Widget()->setContextMenuPolicy(Qt::PreventContextMenu);
      // UpdateScrollRange does nothing without a handle, so nodes added before now get their
      // scroll bars here.
      UpdateScrollRange();
      return;
    default:
      if (m.Msg == kFreeEditorMessage) {
        // The editor that FinishEdit detached and posted; by now its own key or focus handler has
        // returned.
        Free(reinterpret_cast<TObject*>(m.LParam));
        return;
      }
      TCustomControl::Dispatch(m);
  }
}

}  // namespace vcl
