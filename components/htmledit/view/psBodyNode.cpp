#include "htmledit/view/psBodyNode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "htmledit/view/psCanvas.h"
#include "htmledit/view/psDivNodes.h"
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
  content->RemoveTopLevelCharacters();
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
  PS_ASSERT(EditedChildIndex >= 0 && EditChunk);
  LayoutRunningScope running(Editor);
  std::vector<TpsWindowPtr> following = TakeChildrenFrom(EditedChildIndex);
  const Integer before = ChildCount();
  WindowFlags.SetFlag(wfBeingLaidOut, true);
  bool built = false;
  try {
    built = BuildViewNodes(*EditChunk, this, NodeFactory());
  } catch (...) {
    // Back as it was taken out, what the new nodes took first: a recovery
    // puts the whole page together from it.
    WindowFlags.SetFlag(wfBeingLaidOut, false);
    auto laid = std::make_unique<htmldoc::TpsDataChunk>();
    for (Integer i = before; i < ChildCount(); ++i)
      if (auto* node = dynamic_cast<TpsDocumentNode*>(Child(i)))
        if (std::unique_ptr<htmldoc::TpsDataChunk> part = node->GetChunk(false)) laid->InsertChunk(*part, nullptr, true);
    TakeChildrenFrom(before);
    EditChunk->PrependChunk(*laid);
    AppendChildren(std::move(following));
    throw;
  }
  WindowFlags.SetFlag(wfBeingLaidOut, false);
  EditedChildCount = ChildCount() - before;
  Integer left = 0, bottom = 0, width = 0;
  GetContentMetrics(left, bottom, width);
  const Integer delta = bottom - FEditedChildBottom;
  for (TpsWindowPtr& w : following) {
    if (auto* node = dynamic_cast<TpsDocumentNode*>(w.get()))
      node->MoveVertically(delta);
    else
      w->Top += delta;
  }
  AppendChildren(std::move(following));
  UpdateHeight();
  if (Height < Editor->GetMinDocumentHeight()) Height = Editor->GetMinDocumentHeight();
  Editor->UpdateScrollRanges();
  if (!built || !EditChunk->IsEmpty())
    throw EpsHtmlEditException("TpsBodyNode.LayoutEditedChild: the block could not be laid out!");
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
  // A key in a page of ten thousand paragraphs looks at the handful the
  // viewport reaches; floated windows sit among the children in root
  // coordinates and are painted below.
  const TpsRect& view = aCanvas.GetViewport();
  const Integer originY = GetAbsoluteTop();
  const Integer bandTop = view.Top - originY, bandBottom = view.Bottom - originY;
  for (Integer i = FirstFlowChildFrom(bandTop); i < ChildCount(); i = NextFlowChild(i + 1)) {
    TpsWindow* c = Child(i);
    if (c->Top > bandBottom) break;
    if (c->IsVisibleOn(aCanvas)) c->Paint(aCanvas, true);
  }
  // Floats last, over the flow's backgrounds.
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

}  // namespace htmlview
