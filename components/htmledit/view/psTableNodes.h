#pragma once
// The view nodes of a table: the table turns its first row's width
// attributes into column positions (TpsTableColumns), lays itself out
// again while nested tables ask for wider columns, spaces rows and cells
// by the cell spacing and gives every cell of a row the row's height. Its
// rows may stand in row groups ("thead", "tbody", "tfoot"), which make no
// line of their own, and a caption stands above its frame. The
// last row catches the mouse over the column boundaries and the table's
// right edge, so that a boundary can be dragged; the drag ends in an
// editing transaction that rewrites the width attributes.
#include <memory>
#include <optional>
#include <vector>

#include "htmledit/view/psDivNodes.h"
#include "htmledit/view/psDragFeedback.h"
#include "htmledit/view/psLineObjects.h"
#include "htmledit/view/psTableLayout.h"

namespace htmlview {

class TpsTableRowNode;
class TpsTableCellNode;
class TpsTableCaptionNode;

enum class TpsCellAlignment { Top, Middle, Bottom };
// A "vertical-align" or "valign" value as a cell's content follows it
// ("baseline" stands at the top, as a row's first lines share their
// baseline there); nullopt for none or one that defers to the row.
std::optional<TpsCellAlignment> ParseCellAlignment(const AnsiString& aValue);

class TpsTableNode : public TpsDivNode {
 public:
  // Whether a table around aNode lays out its content to measure it,
  // where a share of the room a cell leaves open counts for nothing.
  static bool WithinAMeasure(const TpsWindow* aNode);
  explicit TpsTableNode(TpsWindow* aParent);

  void HandleMessage(TpsMessage& aMessage) override;
  void InitFromTag(htmldoc::TpsChunkElement* aElement) override;
  void PushAttributeStyles(htmldoc::TpsHtmlTag& aTag) override;
  void LoadBoxMetrics(bool aMargins, bool aBorders, bool aPadding) override;
  // A caption stands below the label, which stands at the table's top.
  void ReserveLabelRoom(const TpsRect& aRoom) override;
  void LayoutChunk(htmldoc::TpsDataChunk& aChunk) override;
  // The rows, then the cells that reach down over the rows below theirs.
  void Paint(TpsAbstractCanvas& aCanvas, bool aPaintChildren) override;
  void GetContentMetrics(Integer& aLeft, Integer& aNextTop, Integer& aWidth) override;
  // Down to its lowest row (or line): a caption stands above the frame,
  // and the rows of a foot group typed early stand last.
  void UpdateHeight() override;
  void AdjustWidth() override;
  // Its rows' and cells' margins stay inside it.
  bool KeepsChildMargins() override { return true; }
  Integer SideItFloatsTo() const override;

  Integer GetCellSpacing();
  Integer GetCellPadding();
  Integer GetRowCount() const;
  // The table tag has a non-zero "width".
  bool HasWidth();
  // Its rows in the page's order, those of its row groups among them.
  std::vector<TpsTableRowNode*> Rows() const;
  // The same as they stand, top to bottom: a head group's first, a foot
  // group's last.
  std::vector<TpsTableRowNode*> ShownRows() const;
  // A caption first, then the rows' groups as they stand.
  TpsWindowList ReadingOrder() const override;
  bool ReadsInChildOrder() const override { return false; }
  TpsTableRowNode* GetRow(Integer aRow) const;
  // nullptr outside the rows and cells.
  TpsTableCellNode* GetCell(Integer aRow, Integer aColumn) const;
  // The cell of the row that stands in the column alone (joining no other
  // column); nullptr when none does.
  TpsTableCellNode* GetCellInColumn(Integer aRow, Integer aColumn) const;
  // The row's index among the table's rows; -1 for none of them.
  Integer GetRowIndex(const TpsTableRowNode* aRow) const;
  // Whether aRow is the first of its rows (GetRowIndex(aRow) == 0).
  bool IsFirstRow(const TpsTableRowNode* aRow) const;
  void GetColumnBounds(Integer aColumn, Integer aRowCellCount, Integer aRowWidth, Integer& aLeft, Integer& aRight);
  void RecordExtraWidth(Integer aColumn, Integer aWidth) { Columns.RecordExtraWidth(aColumn, aWidth); }
  // The widest single character of the lines directly in the column's
  // cells; a row without that cell adds nothing.
  Integer GetMinContentWidth(Integer aColumn);
  // Per column of the first row, the narrowest its cells may become: the
  // widest word of the lines directly in them and the cell's insets.
  std::vector<Integer> ColumnFloors();
  // The cell of a row above aRow that reaches down over the point
  // (absolute); nullptr when none does.
  TpsTableCellNode* CellReachingDownOver(const TpsTableRowNode* aRow, const TpsPoint& aPoint) const;
  // The cell a press at the point (absolute) is meant for: the one whose
  // box holds it, a cell reaching down counted over all the rows it
  // reaches; between cells or beside the table, the nearest one in the
  // point's band, then the nearest across. nullptr without cells.
  TpsTableCellNode* CellForPress(const TpsPoint& aPoint) const;
  // A press on the table's frame, spacing or rows that hit no line goes
  // to that cell's line nearest to it vertically.
  TpsWindow* LineForPress(const TpsPoint& aPoint) override;
  // The drag limits of the first row's cells (absolute x).
  TpsDragLimits GetDragLimits();
  Integer GetBoundaryMinX(Integer aColumn);
  Integer GetBoundaryMaxX(Integer aColumn);
  // The middle of the table's right border (absolute x).
  Integer GetRightEdgeX() const { return TableEdgeX(GetAbsoluteRight(), MarginRight, BorderRight); }
  Integer GetInnerHeight() const { return Height - MarginTop - MarginBottom; }
  const TpsVirtualBorders& VirtualBorderOptions();
  // The table's style or its "border" gives it a frame of its own, not
  // the editor's virtual one.
  bool FramedByItsOwnBorder() const { return FOwnFrame; }

  // A caption laid out: it stands above the frame, which moves down by it
  // (a browser's table box stands below its caption, the two as wide).
  void PlaceCaption(TpsTableCaptionNode& aCaption);

  TpsTableColumns Columns;
  // While the table lays itself out, pass after pass; a cell laid out
  // outside that (typing in it) has no pass of its table to come.
  bool LayingOut() const { return FLayingOut; }
  // None of the table's columns has a share of its width: its content
  // shares the width among them, and gives the table its width too when
  // the table has none of its own (as wide as its content needs up to the
  // room it has).
  bool SizedByContent() const { return FNaturalWidth >= 0; }

  // How wide a node needs to be not to break its content: a line its
  // content, a block the widest of its children with its own margins,
  // borders and padding, a table its width.
  static Integer NaturalWidthOf(TpsWindow* aNode);
  // How narrow a node may become without breaking a word: a line its
  // widest word or picture, a block the widest of its children's with
  // its own margins, borders and padding, a table the least its columns
  // take.
  static Integer LeastWidthOf(TpsWindow* aNode);

 private:
  // Narrows [aLeft, aRight] (the parent's coordinates) to the room beside
  // the placed floats that meet the table's top row; aFirstEnd becomes the
  // absolute bottom of the first of them to end (-1 when none meets it).
  void RoomBesideFloats(Integer& aLeft, Integer& aRight, Integer& aFirstEnd);
  // Once the rows are laid out: each cell that reaches down into the rows
  // below its own stands over them all, and when its content needs more
  // than they give, they grow by the rest in proportion to their heights,
  // as a browser shares it; the rows below move down and the table grows.
  void FitCellsReachingDown();
  // The children stand top to bottom as a browser shows them: the first
  // head group first and the first foot group last, wherever the page
  // has them.
  void StandGroupsInOrder();
  // A table sized by its content is laid out once first with room for all
  // of it on one line each, out of every float's way, to read the width
  // each column needs; that layout is then taken down.
  void MeasureContent(htmldoc::TpsDataChunk& aChunk);
  // The columns at the widths the measure found, one beside the other.
  void StandColumnsAtNaturalWidths();
  void StandColumnsAt(const std::vector<Integer>& aWidths);
  // The columns of a table whose content does not fit aWidth (its
  // margins, borders and spacing in it), as a browser shares it: each
  // at its least, columns given in pixels at their width, and what is
  // left to the others by how much more their content would take.
  void StandColumnsSharing(Integer aWidth);
  // The columns of a table given more width than its content needs: each
  // at the width its content needs, and what is left to the columns
  // without a width of their own (to all when every column has one) in
  // proportion to those widths, as a browser shares it.
  void StandColumnsBeyondNatural(Integer aWidth);
  // The two above: the columns at aBase, and the room aWidth leaves over
  // them shared out, by what each column still lacks of its natural width
  // when aByLack, else by its natural width.
  void StandColumnsOver(const std::vector<Integer>& aBase, Integer aWidth, bool aByLack);
  // The columns of a table of a width of its own, aWidth wide (never
  // narrower than its least): by the first of the two above that fits,
  // else each column at its least.
  void StandColumnsIn(Integer aWidth);
  // A table with a share of its room for its width inside a table whose
  // content is being measured: a browser counts it there by its content.
  bool InsideAMeasure() const { return WithinAMeasure(this); }

  Integer FCellSpacing = -1;
  Integer FCellPadding = -1;
  bool FPaddingRead = false;
  bool FOwnFrame = false;
  bool FLayingOut = false;
  // While the measuring layout runs.
  bool FMeasuring = false;
  // What the measure found: each column's width and the table's, its
  // margins, borders and spacing in it; -1 when it is not sized by its
  // content. Whether the last layout stood it at that width (it fits its
  // room).
  std::vector<Integer> FNaturalColumns;
  Integer FNaturalWidth = -1;
  // The least each column and the table may take, and which columns are
  // given in pixels (they keep their width while others give way).
  std::vector<Integer> FLeastColumns;
  std::vector<bool> FFixedColumns;
  Integer FLeastWidth = -1;
  bool FAtNaturalWidth = false;
  // The table's "width" is its own, not a share of a room a table
  // measuring its content around it leaves open; and whether the last
  // layout made it wider than that, as wide as its least.
  bool FOwnWidth = false;
  bool FWidenedToLeast = false;
  // The bottom of the label of Show Tags (0 without one).
  Integer FLabelBottom = 0;
  // The top inset before the label's room was taken, and whether the
  // frame's inside still keeps that room (a caption takes it above).
  Integer FInsetTopWithoutLabel = 0;
  bool FLabelRoomInFrame = false;
};

class TpsTableRowNode final : public TpsDivNode {
 public:
  explicit TpsTableRowNode(TpsWindow* aParent);
  bool KeepsChildMargins() override { return true; }

  // Presses, moves and releases over the catch areas drag a boundary.
  void HandleMessage(TpsMessage& aMessage) override;
  // While dragging, the bar; after a drag, the transaction is queued.
  void Paint(TpsAbstractCanvas& aCanvas, bool aPaintChildren) override;
  void LoadBoxMetrics(bool aMargins, bool aBorders, bool aPadding) override;
  // Only the top: the cells fill the row from side to side, and their own
  // outlines lie on the row's.
  void ReserveLabelRoom(const TpsRect& aRoom) override;
  void GetContentMetrics(Integer& aLeft, Integer& aNextTop, Integer& aWidth) override;
  void UpdateHeight() override;
  void InspectContent(htmldoc::TpsDataChunk& aContent) override;
  void InspectFollowing(htmldoc::TpsDataChunk& aRest) override;

  // The table: its parent, or its row group's; which must be a table.
  TpsTableNode* GetTable() const;
  // The same, nullptr for a row that stands in no table.
  TpsTableNode* FindTable() const;
  // Its index among the table's rows.
  Integer GetIndex() const;
  // As the table's: the press goes to the cell it is meant for.
  TpsWindow* LineForPress(const TpsPoint& aPoint) override;
  // The cells laid out so far, in order.
  Integer GetLaidOutCellCount() const;
  TpsTableCellNode* GetCellNode(Integer aIndex) const;
  // Absolute x of the boundary after column aIndex (0 .. cells - 2).
  Integer GetBoundaryX(Integer aIndex) const;
  // The row's width less its margins and the spacings between its cells.
  Integer GetCellsWidth();
  // One mouse catch area 7 pixels wide over each column boundary, and one
  // over the table's right edge when all columns have the same width
  // kind, each as tall as the table.
  void RegisterResizeAreas();

  bool IsValidDragPosition(Integer aBoundary, const TpsPoint& aPoint);

  Integer CellCount = 0;
  bool LastRow = false;
  TpsColumnDrag Drag;
  // The dotted bar shown while dragging (on the screen surface's device).
  std::unique_ptr<TpsVerticalResizingBar> Bar;

 protected:
  void BeforeDestruction() override;

 private:
  mutable Integer FIndex = -1;

  void StartDrag(Integer aBoundary, const TpsPoint& aPoint);
  void EndDrag();
  // Queues the transaction that writes the drag's delta (to the root).
  void QueueResizeTransaction();
  // A positional message over a cell of a row above that reaches down
  // over this one goes to that cell (the window under the point in it);
  // true when it went.
  bool PassToCellReachingDown(TpsMessage& m);
  // Queues a press and a release at aPressed (document coordinates) for
  // the window under it, catch areas aside.
  void PassClickToText(const TpsMessage& aRelease, const TpsPoint& aPressed);
};

class TpsTableCellNode : public TpsDivNode {
 public:
  explicit TpsTableCellNode(TpsWindow* aParent);
  // A cell's content keeps its margins inside it.
  bool KeepsChildMargins() override { return true; }
  // On paper a cell reaching down over rows breaks over the sheets with
  // them, its lines each going to the next sheet as they cross its end:
  // moved whole, it would stand a sheet below its first row.
  bool KeepsToOneSheet() override { return RowSpan() <= 1; }

  void HandleMessage(TpsMessage& aMessage) override;
  void InitFromTag(htmldoc::TpsChunkElement* aElement) override;
  // Its content starts at the top again, as it is built anew.
  void LayoutChunk(htmldoc::TpsDataChunk& aChunk) override;
  void LoadBoxMetrics(bool aMargins, bool aBorders, bool aPadding) override;
  // A cell's padding given as a share the view leaves at none: the
  // width it would be of is the table's, which is not settled yet.
  std::optional<Integer> ShareRoom() override { return std::nullopt; }
  bool RequestWidth(Integer aWidth) override;
  bool IsTableCell() override { return true; }
  void InspectFollowing(htmldoc::TpsDataChunk& aRest) override;

  TpsTableRowNode* GetRow() const;
  TpsTableNode* GetTable() const;
  // The first column the cell stands in: past the columns the cells
  // before it in its row join and those that cells of the rows above
  // reach down into.
  Integer GetColumn() const;
  // The columns its "colspan" joins, 1 when it names none or no number.
  Integer ColumnSpan() const;
  // The rows it stands in: its own and those below that its "rowspan"
  // reaches down into, up to the table's last row.
  Integer RowSpan() const;
  // Where its content stands in a row taller than it: its own
  // "vertical-align" (or "valign"), else its row's, else the middle.
  TpsCellAlignment VerticalAlignment();
  // Takes the row's height aHeight and moves its content (and the floats
  // in it) down by what the alignment leaves above it; called again, it
  // moves it from where it stands. Not aligned (aAlign false), the content
  // stands at the top, as a browser prints a cell that breaks over sheets.
  void AlignContent(Integer aHeight, bool aAlign = true);
  // The height its content gave it, before a row aligned it.
  Integer ContentHeight() const { return FContentHeight >= 0 ? FContentHeight : Height; }

  bool LastCell = false;

 private:
  // Its place in the table's grid of the last pass; nullptr without one.
  // aJoinedBefore, when given, becomes the columns the cells before it in
  // its row join (-1 outside a row).
  const htmldoc::TpsCellPlace* Place(Integer* aJoinedBefore) const;

  // The height its content gave it (-1 until the row aligns it), and how
  // far the content stands below the top.
  Integer FContentHeight = -1;
  Integer FContentShift = 0;
  // The horizontal padding and borders the page gives it (no virtual
  // ones); -1 under collapsed borders.
  Integer FOwnInsets = -1;

 public:
  // The horizontal padding and borders the page gives the cell, the
  // editor's virtual borders left out (all of them under collapsed
  // borders).
  Integer OwnHorizontalInsets() const { return FOwnInsets >= 0 ? FOwnInsets : GetHorizontalInsets(); }
};

// A "thead", "tbody" or "tfoot": its rows are the table's rows, spaced as
// the table spaces them; it adds no line, frame or spacing of its own.
class TpsTableRowGroupNode final : public TpsDivNode {
 public:
  explicit TpsTableRowGroupNode(TpsWindow* aParent);
  bool KeepsChildMargins() override { return true; }
  bool HoldsLineWhenEmpty() override { return false; }
  bool KeepsToOneSheet() override { return false; }
  void FindBlockTags(htmldoc::TpsDataChunk& aChunk, htmldoc::TpsChunkElement*& aOpen,
                     htmldoc::TpsChunkElement*& aClose) override;
  void InitFromTag(htmldoc::TpsChunkElement* aElement) override;
  // The custom pair keeps its tag as the page wrote it.
  void PrepareChunk() override {}
  void LayoutChunk(htmldoc::TpsDataChunk& aChunk) override;
  void LoadBoxMetrics(bool aMargins, bool aBorders, bool aPadding) override;
  void ReserveLabelRoom(const TpsRect& aRoom) override;
  void GetContentMetrics(Integer& aLeft, Integer& aNextTop, Integer& aWidth) override;
  void InspectFollowing(htmldoc::TpsDataChunk& aRest) override;

  htmldoc::TpsTablePart Part() const;
  // The page's tag name, not the custom pair's.
  AnsiString LabelCaption() override;
  // It holds nothing that takes room: no row, no line.
  bool HoldsNothing() const;
  // As the table's: the press goes to the cell it is meant for.
  TpsWindow* LineForPress(const TpsPoint& aPoint) override;

  // No row of the table follows the group's.
  bool LastGroup = false;
};

// A table's "caption": centred above the table's frame, as wide as it.
class TpsTableCaptionNode : public TpsDivNode {
 public:
  explicit TpsTableCaptionNode(TpsWindow* aParent);
  void FindBlockTags(htmldoc::TpsDataChunk& aChunk, htmldoc::TpsChunkElement*& aOpen,
                     htmldoc::TpsChunkElement*& aClose) override;
  void InitFromTag(htmldoc::TpsChunkElement* aElement) override;
  // The custom pair keeps its tag as the page wrote it.
  void PrepareChunk() override {}
  void LayoutChunk(htmldoc::TpsDataChunk& aChunk) override;
  // The page's tag name, not the custom pair's.
  AnsiString LabelCaption() override;
};

class TpsTableDataNode : public TpsTableCellNode {
 public:
  using TpsTableCellNode::TpsTableCellNode;
};

class TpsTableHeaderNode : public TpsTableCellNode {
 public:
  using TpsTableCellNode::TpsTableCellNode;
};

// A line's answer to 477: the message's value raised to the widest single
// character of the line.
void RaiseToWidestCharacter(const TpsLineObjects& aItems, TpsMessage& aMessage);

// Fills the factory's table, row group, caption, row, data-cell and
// header-cell slots; once per process.
void RegisterTableNodeClasses();

}  // namespace htmlview
