// The grid's row nodes and grouping: the model's outline and grouping with
// the grid's settings (CellNode, Grouping, SortSettings, MouseActions), its
// update lock and row selection held around expansions, the view kept on a
// row that still shows, the node glyphs painted in column 0 and their
// clicks with the expand and contract events.
#include <algorithm>

#include "grid/GridComponent.h"
#include "grid/GridSearch.h"
#include "grid/GridSettings.h"
#include "griddraw/GridDraw.h"
#include "vcl/Graphics.h"
#include "vcl/Pictures.h"

namespace grid {

// Creates the outline and the grouping on first use and hands them callbacks into the grid,
// through which they close the editor, lock updates, move the current row and repaint. Changes to
// the outline are passed on by real row index, while painting, hit testing and selection work with
// shown row indices, and RealRowIndex converts between the two. Calls that may take rows out of
// view record the current and top rows first and pass them to NodesChanged afterwards. A press on
// a node runs through IsNodeClick, the before event, the expansion or contraction and then the
// after event.
TRowNodes& TVadOdizadEzev::Nodes() {
  if (!rowNodes_) {
    rowNodes_ = std::make_unique<TRowNodes>(Model());
    TRowNodes& n = *rowNodes_;
    n.EndEdit = [this] {
      if (EditorMode() || editorActive_) HideCellEditor();
    };
    n.InternalMove = [this](bool moving) { internalMove_ = moving; };
    n.BeginExpand = [this] {
      // Expansions can nest, so only the outermost call saves and changes the grid's state; an
      // inner one would otherwise record the already suspended settings as the ones to restore.
      if (expandDepth_++ > 0) return;
      // Row selection and disjunct marks stay out of the way while rows
      // come back; the current and top rows are put back afterwards.
      expandDisjunct_ = mouseActions_->DisjunctRowSelect();
      if (expandDisjunct_) mouseActions_->SetDisjunctRowSelect(false);
      expandRowSelect_ = Options().Contains(vcl::goRowSelect);
      expandRow_ = Row();
      expandTop_ = TopRow();
      if (expandRowSelect_) SetOptions(vcl::TGridOptions(Options()).Exclude(vcl::goRowSelect));
      // The lock is taken only when no update is running, and expandUpdate_ remembers that, so
      // EndExpand releases just the lock taken here and leaves a caller's own one alone.
      expandUpdate_ = updateCount_ == 0;
      if (expandUpdate_) BeginUpdate();
    };
    n.EndExpand = [this] {
      // Mirrors BeginExpand: with two nested expansions the depth goes 2, 1, 0 and only the last
      // step restores. The update lock is released last, so the options and rows are put back
      // while it still holds.
      if (--expandDepth_ > 0) return;
      if (expandRowSelect_) {
        SetOptions(vcl::TGridOptions(Options()).Include(vcl::goRowSelect));
        // The saved rows are checked against the present row count, since the expansion may leave
        // the grid with a different number of rows.
        if (expandRow_ < RowCount()) SetRow(expandRow_);
        if (expandTop_ < RowCount()) SetTopRow(expandTop_);
      }
      if (expandDisjunct_) mouseActions_->SetDisjunctRowSelect(true);
      if (expandUpdate_) EndUpdate();
    };
    n.FirstNodeAdded = [this] { RepaintColumn(0); };
    n.NodeAdded = [this] {
      // Column 0 carries the node glyphs, so the current cell moves off it, provided there is
      // another column to go to.
      if (Col() == 0 && ColCount() > 1) SetCol(1);
    };
    n.Invalidate = [this] { Invalidate(); };
    // Totals over the rows shown change with every row that hides or shows.
    n.FootersChanged = [this] { UpdateFooter(-1); };
  }
  // Copied on every call rather than once at creation, so a changed setting takes effect at the
  // next use of the outline.
  rowNodes_->ExpandOne = cellNode_->ExpandOne;
  return *rowNodes_;
}

TRowGrouping& TVadOdizadEzev::RowGrouping() {
  if (!rowGrouping_) {
    // Nodes() runs as an argument here, so the outline exists before the grouping that works on it
    // is built.
    rowGrouping_ = std::make_unique<TRowGrouping>(Model(), Nodes());
    TRowGrouping& g = *rowGrouping_;
    g.BeginUpdate = [this] { BeginUpdate(); };
    g.EndUpdate = [this] { EndUpdate(); };
    g.SortOnColumn = [this](Integer col) {
      // Sorting for a group overwrites the grid's own sort column, which stays on the grouped
      // column afterwards.
      sortSettings_->Column = col;
      SortByColumn();
    };
    g.SetCurrentRow = [this](Integer row) {
      if (row < RowCount()) SetCurrentRow(row);
    };
    g.ToRGB = [](TColor c) { return vcl::ColorToRGB(c); };
    g.Invalidate = [this] { Invalidate(); };
    // The search footer lays its controls out again on a change of its
    // width: one pixel wider and back.
    g.Relayout = [this] {
      if (!searchFooter_->Visible || searchPanel_ == nullptr) return;
      searchPanel_->SetWidth(searchPanel_->Width() + 1);
      searchPanel_->SetWidth(searchPanel_->Width() - 1);
    };
  }
  // The options are refreshed on every access, so callers should reach the grouping through this
  // method and not through rowGrouping_ directly, or they may work with old settings.
  TGroupingOptions& o = rowGrouping_->Options;
  o.HeaderColor = grouping_->HeaderColor;
  o.HeaderColorTo = grouping_->HeaderColorTo;
  o.HeaderTextColor = grouping_->HeaderTextColor;
  o.MergeHeader = grouping_->MergeHeader;
  o.MergeSummary = grouping_->MergeSummary;
  o.Summary = grouping_->Summary;
  o.SummaryColor = grouping_->SummaryColor;
  o.SummaryColorTo = grouping_->SummaryColorTo;
  o.SummaryTextColor = grouping_->SummaryTextColor;
  o.AutoSort = sortSettings_->AutoSortForGrouping;
  // Called for its side effect: when the grouping already exists, this is what brings the
  // outline's ExpandOne up to date.
  Nodes();
  return *rowGrouping_;
}

// Tests the pointer instead of calling Nodes(), so merely asking does not create an outline in a
// grid that has none.
bool TVadOdizadEzev::HasNodes() { return rowNodes_ && rowNodes_->NodeCount() > 0; }

// Gives the indent in pixels: level 2 with a step of 16 gives 32. Without nodes, for a row out of
// range or for a cell without properties it is 0.
Integer TVadOdizadEzev::GetNodeIndent(Integer row) {
  if (!HasNodes() || row < 0 || row >= RowCount() || !Model().HasCellProperties(0, row)) return 0;
  return Model().CellProperties(0, row).NodeLevel * cellNode_->NodeIndent();
}

// Both arguments must be read before the outline changes, because afterwards the rows they stand
// for may no longer be shown.
void TVadOdizadEzev::NodesChanged(Integer savedRow, Integer savedTop) {
  RowsRemovedFromView(savedRow, savedTop);
  // The model recalculates while it expands, before a child row goes.
  UpdateFooter(-1);
}

void TVadOdizadEzev::AddNode(Integer realRow, Integer span) {
  Nodes().AddNode(realRow, span);
  Invalidate();
}

void TVadOdizadEzev::AddSummaryRow(Integer realRow) {
  Nodes().AddSummaryRow(realRow);
  Invalidate();
}

void TVadOdizadEzev::RemoveNode(Integer realRow) {
  Nodes().RemoveNode(realRow);
  Invalidate();
}

void TVadOdizadEzev::RemoveAllNodes() { Nodes().RemoveAllNodes(); }

void TVadOdizadEzev::ExpandNode(Integer realRow) {
  const Integer savedRow = Row(), savedTop = TopRow();
  Nodes().ExpandNode(realRow);
  NodesChanged(savedRow, savedTop);
}

void TVadOdizadEzev::ContractNode(Integer realRow) {
  const Integer savedRow = Row(), savedTop = TopRow();
  Nodes().ContractNode(realRow);
  NodesChanged(savedRow, savedTop);
}

void TVadOdizadEzev::ExpandAll() {
  const Integer savedRow = Row(), savedTop = TopRow();
  Nodes().ExpandAll();
  NodesChanged(savedRow, savedTop);
}

void TVadOdizadEzev::ContractAll() {
  const Integer savedRow = Row(), savedTop = TopRow();
  Nodes().ContractAll();
  NodesChanged(savedRow, savedTop);
}

void TVadOdizadEzev::InsertChildRow(Integer realRow, bool below) {
  Nodes().InsertChildRow(realRow, below);
  UpdateFooter(-1);
  Invalidate();
}

bool TVadOdizadEzev::RemoveChildRow(Integer realRow) {
  // An open editor is closed before the row goes, so it is not left over a cell that has moved or
  // disappeared.
  if (EditorMode() || editorActive_) HideCellEditor();
  const Integer savedRow = Row(), savedTop = TopRow();
  const bool removed = Nodes().RemoveChildRow(realRow);
  NodesChanged(savedRow, savedTop);
  return removed;
}

void TVadOdizadEzev::InsertRowReal(Integer realRow) {
  Nodes().InsertRowReal(realRow);
  UpdateFooter(-1);
  Invalidate();
}

void TVadOdizadEzev::RemoveRowReal(Integer row) {
  if (EditorMode() || editorActive_) HideCellEditor();
  const Integer savedRow = Row(), savedTop = TopRow();
  Nodes().RemoveRowReal(row);
  NodesChanged(savedRow, savedTop);
}

void TVadOdizadEzev::Group(Integer col) {
  if (EditorMode() || editorActive_) HideCellEditor();
  RowGrouping().Group(col);
  UpdateFooter(-1);
  Invalidate();
}

void TVadOdizadEzev::UnGroup() {
  if (EditorMode() || editorActive_) HideCellEditor();
  const Integer savedRow = Row(), savedTop = TopRow();
  RowGrouping().UnGroup();
  NodesChanged(savedRow, savedTop);
}

void TVadOdizadEzev::SubGroup(Integer col) {
  if (EditorMode() || editorActive_) HideCellEditor();
  RowGrouping().SubGroup(col);
  UpdateFooter(-1);
  Invalidate();
}

void TVadOdizadEzev::UnSubGroup(Integer col) {
  if (EditorMode() || editorActive_) HideCellEditor();
  const Integer savedRow = Row(), savedTop = TopRow();
  RowGrouping().UnSubGroup(col);
  NodesChanged(savedRow, savedTop);
}

void TVadOdizadEzev::SelectNodeGroup(Integer row) {
  // A collapsed node is left alone, as its child rows are not shown and cannot be selected.
  if (!IsNode(row) || GetNodeState(row)) return;
  const Integer span = GetNodeSpan(row);
  Integer end = row + 1;
  if (span > 0) {
    // The span counts the node row itself and end is exclusive: a node at row 4 with span 3 gives
    // end 7, so its children are rows 5 and 6. Without a span the group runs up to the next node
    // or the last row.
    end = row + span;
  } else {
    while (end < RowCount() && !IsNode(end)) ++end;
  }
  // Keeps the fixed footer rows at the bottom out of the selection.
  end = std::min(end, RowCount() - FixedFooters());
  if (mouseActions_->DisjunctRowSelect()) {
    // Only the children are marked here, not the node. Persistent marks are kept by real row
    // index, the others by shown index.
    for (Integer r = row + 1; r < end; ++r)
      SetRowMarked(mouseActions_->RowSelectPersistent ? RealRowIndex(r) : r, true);
    Invalidate();
    return;
  }
  // The range includes the node row, and the max keeps it from turning upside down when the node
  // has no selectable children.
  SetSelection({FixedCols(), row, ColCount() - 1, std::max(row, end - 1)});
}

// ===== the glyph =====

namespace {

// How far the glyph reaches right of and starts left of its indent step.
void NodeGlyphOffsets(const TCellNode& node, Integer& right, Integer& left) {
  // A node type not listed leaves both values untouched, so the caller has to set them beforehand.
  switch (node.NodeType()) {
    case cnFlat:
    case cnXP: right = 4, left = 4; break;
    case cn3D: right = 6, left = 0; break;
    case cnLeaf: right = 8, left = 2; break;
    case cnGlyph: {
      const vcl::TBitmap* glyph = node.ExpandGlyph();
      const bool empty = glyph == nullptr || glyph->Width() == 0;
      right = empty ? 0 : glyph->Width() / 2;
      left = empty ? 0 : 2;
      break;
    }
  }
}

}  // namespace

bool TVadOdizadEzev::IsNodeClick(Integer row, Integer x) {
  // Without PreciseNodeClick the position is not tested and any x on the row counts as a hit.
  if (!mouseActions_->PreciseNodeClick) return true;
  const Integer level = GetNodeLevel(row);
  const Integer indent = cellNode_->NodeIndent();
  Integer right = 0, left = 0;
  NodeGlyphOffsets(*cellNode_, right, left);
  if (UseRightToLeftAlignment()) {
    // Counted from the client's right edge, where the outline starts: from
    // the glyph's far side out to the level's outer edge (the two border
    // pixels of a framed grid included).
    const Integer edge = ClientWidth() + 2;
    // With a client width of 200, a step of 16 and a flat glyph, level 1 takes x from 180 up to
    // 201.
    return edge - 2 - level * indent - right <= x && x < edge - (level - 1) * indent;
  }
  // With a step of 16 and a flat glyph, level 1 takes x from 5 to 19 and level 2 from 21 to 35.
  return left + (level - 1) * indent < x && x < right + level * indent;
}

bool TVadOdizadEzev::NodeClickPress(Integer row, vcl::TShiftState shift, Integer x, Integer y) {
  if (!IsNode(row) || !IsNodeClick(row, x)) return false;
  // A node in the fixed rows acts on the whole outline. Its CellBoolean holds the state: set, the
  // press expands all, clear, it contracts all, and then it flips. The per-node events are not
  // raised.
  if (row < FixedRows()) {
    if (!mouseActions_->NodeAllExpandContract) return false;
    TCellGraphic* header = Model().CellGraphic(0, row);
    if (header->CellBoolean)
      ExpandAll();
    else
      ContractAll();
    header->CellBoolean = !header->CellBoolean;
    Invalidate();
    return true;
  }
  if (OnMouseDown) OnMouseDown(this, vcl::mbLeft, shift, x, y);
  if (OnClickCell) OnClickCell(this, row, 0);
  const Integer real = RealRowIndex(row);
  // Starts as true so that the node toggles when no handler is assigned. A refusal still counts as
  // a handled press: the row may move and the result is true.
  bool allow = true;
  if (GetNodeState(row)) {
    if (OnBeforeExpandNode) OnBeforeExpandNode(this, row, real, allow);
    if (allow) {
      ExpandNode(real);
      if (OnExpandNode) OnExpandNode(this, row, real);
    }
  } else {
    if (OnBeforeContractNode) OnBeforeContractNode(this, row, real, allow);
    if (allow) {
      ContractNode(real);
      if (OnContractNode) OnContractNode(this, row, real);
    }
  }
  // Checked again because a contraction can leave fewer rows than before.
  if (mouseActions_->MoveRowOnNodeClick && row < RowCount()) SetRow(row);
  Invalidate();
  return true;
}

void TVadOdizadEzev::PaintNodeGlyph(TCanvas* canvas, const TRect& cell, Integer row, TGridDrawState state) {
  // Right to left the glyph is worked out on the cell mirrored back inside
  // the client, and every pixel and rectangle mirrored again where drawn
  // (pictures keep their own orientation).
  const bool mirrored = UseRightToLeftAlignment();
  const Integer clientWidth = ClientWidth();
  // Rectangles have an exclusive right edge and mirror on the client width, single pixels on the
  // width less one. In a client of 200, a rectangle from 4 to 12 becomes 188 to 196, and its first
  // pixel 4 becomes 195, the last one inside.
  auto shown = [mirrored, clientWidth](const TRect& a) {
    return mirrored ? TRect{clientWidth - a.Right, a.Top, clientWidth - a.Left, a.Bottom} : a;
  };
  const TRect r = shown(cell);
  const TCellNode& node = *cellNode_;
  const Integer indent = node.NodeIndent();
  const Integer l = GetNodeIndent(row);
  const Integer mid = r.Top + (r.Bottom - r.Top) / 2;
  const bool collapsed = GetNodeState(row);
  auto line = [canvas, mirrored, clientWidth](Integer ax, Integer ay, Integer bx, Integer by) {
    canvas->MoveTo(mirrored ? clientWidth - 1 - ax : ax, ay);
    canvas->LineTo(mirrored ? clientWidth - 1 - bx : bx, by);
  };
  if (node.ShowTree() && row >= FixedRows()) {
    canvas->Pen()->SetColor(node.TreeColor());
    canvas->Pen()->SetWidth(1);
    const Integer x = l - indent + indent / 2 + 2;
    const bool nextIndented = row + 1 < RowCount() && GetNodeIndent(row + 1) > 0;
    // The tree line goes down only if the next row is indented too, and not from a collapsed node
    // whose next row lies at a shallower level.
    if (nextIndented && !(collapsed && GetNodeIndent(row + 1) < l)) line(x, mid, x, r.Bottom);
    if (row > FixedRows() && GetNodeIndent(row - 1) >= l) line(x, r.Top, x, r.Top + 6);
  }
  const Integer left = l - indent / 2 - 4;
  TColor background = canvas->Brush()->Color();
  // The background passed to the picture drawing falls back to the grid's colors when the brush
  // has none, and a visible selection overrides both.
  if (background == clNone) background = FixedCols() > 0 ? FixedColor() : Color();
  if (state.Contains(vcl::gdSelected) && ShowSelection()) background = selectionColor_;
  // The 3D type first fills a raised panel from the glyph to the cell's right edge, then goes on
  // to the box below.
  if (node.NodeType() == cn3D) {
    canvas->Brush()->SetColor(node.Color);
    canvas->FillRect(shown({left, r.Top, r.Right, r.Bottom}));
    canvas->Pen()->SetColor(clWhite);
    line(left, r.Bottom - 1, left, r.Top);
    line(left, r.Top, r.Right - 1, r.Top);
    canvas->Pen()->SetColor(clGray);
    line(r.Right - 1, r.Top, r.Right - 1, r.Bottom - 1);
    line(r.Right - 1, r.Bottom - 1, left, r.Bottom - 1);
  }
  switch (node.NodeType()) {
    case cnLeaf:
      DrawResourceBitmap(canvas, background, shown({left, mid - 6, left + 12, mid + 6}),
                         collapsed ? "VOELEAFCLOSE" : "VOELEAFOPEN");
      return;
    case cnXP:
      DrawResourceBitmap(canvas, background, shown({left + 4, mid - 5, left + 14, mid + 5}),
                         collapsed ? "XPNODEC" : "XPNODEO");
      return;
    case cnGlyph: {
      vcl::TBitmap* glyph = collapsed ? node.ContractGlyph() : node.ExpandGlyph();
      // The pictures are used only when both have a width; otherwise the node is drawn as the box
      // with the soft edge.
      if (node.ContractGlyph()->Width() > 0 && node.ExpandGlyph()->Width() > 0) {
        const Integer h = glyph->Height();
        // Adding h to the rounded top keeps the full height of odd pictures: 9 pixels run from mid
        // - 4 to mid + 5.
        DrawTransparentBitmap(canvas, glyph, background,
                              shown({left, mid - h / 2, left + glyph->Width(), mid - h / 2 + h}));
        return;
      }
      break;
    }
    default: break;
  }
  // The 8 x 8 box.
  const TRect box{left + 4, mid - 4, left + 12, mid + 4};
  canvas->Brush()->SetColor(node.Color);
  canvas->FillRect(shown(box));
  if (node.NodeType() == cnFlat) {
    canvas->Pen()->SetColor(node.NodeColor);
    canvas->Pen()->SetWidth(1);
    // The clear brush keeps the frame from painting over the box just filled; solid is set again
    // for what is drawn next.
    canvas->Brush()->SetStyle(vcl::bsClear);
    canvas->Rectangle(shown({box.Left - 1, box.Top - 1, box.Right + 1, box.Bottom + 1}));
    canvas->Brush()->SetStyle(vcl::bsSolid);
    // LineTo leaves out its end point, so each stroke is 5 pixels long and they cross at offset 3,
    // 3: a plus when collapsed, a minus when expanded.
    line(box.Left + 1, box.Top + 3, box.Left + 6, box.Top + 3);
    if (collapsed) line(box.Left + 3, box.Top + 1, box.Left + 3, box.Top + 6);
  } else {
    // A soft raised edge when collapsed, sunken when expanded.
    canvas->Pen()->SetColor(collapsed ? clWhite : clGray);
    line(box.Left, box.Bottom - 1, box.Left, box.Top);
    line(box.Left, box.Top, box.Right - 1, box.Top);
    canvas->Pen()->SetColor(collapsed ? clGray : clWhite);
    line(box.Right - 1, box.Top, box.Right - 1, box.Bottom - 1);
    line(box.Right - 1, box.Bottom - 1, box.Left, box.Bottom - 1);
  }
}

}  // namespace grid
