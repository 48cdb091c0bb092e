// The pointer over the grid: sizing of columns and rows (the class
// library's and the fixed ones', with the exclusive-or line and the size
// readout), enhanced moves with the floating header button, the arrows and
// the translucent picture, hover looks of header cells, whole rows and
// columns selected by dragging over the headers, the cursor zones and
// links under the pointer.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "dropdown/HtmlText.h"
#include "grid/GridComponent.h"
#include "grid/GridHints.h"
#include "grid/GridFooter.h"
#include "grid/model/GridUtils.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/Pictures.h"
#include "vcl/WinApi.h"

namespace grid {

namespace {

// Fixed columns (rows) are sized within this distance of their edge.
constexpr Integer FixedEdgeMargin = 3;
// A header press this near a border sizes rather than selects.
constexpr Integer BorderMargin = 4;

// Marks the cursor changes in its scope as the grid's own.
struct TOwnCursorScope {
  // The flag goes down when the scope ends, also on an early return. It is set to false and not to
  // its earlier value, so a scope opened inside another on the same flag would end the outer one's
  // effect too early.
  explicit TOwnCursorScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~TOwnCursorScope() { flag_ = false; }
  // A copy would lower the flag in its own destructor while the first scope is still running, so
  // copying is ruled out.
  TOwnCursorScope(const TOwnCursorScope&) = delete;
  TOwnCursorScope& operator=(const TOwnCursorScope&) = delete;
  bool& flag_;
};

// The zone cursors, registered under the grid's own ids.
constexpr vcl::TCursor crRowSelectArrow = 8010;
constexpr vcl::TCursor crColSelectArrow = 8011;
constexpr vcl::TCursor crSelectCross = 8012;

// 32 x 32 patterns, '#' black, 'o' white, '.' clear.
const char* const kRightArrow[] = {
    "", "", "", "", "", "", "", "", "", "", "",
    "                    #",
    "                    ##",
    "                    #o#",
    "                    #oo#",
    "        #############ooo#",
    "        #oooooooooooooooo#",
    "        #ooooooooooooooooo#",
    "        #oooooooooooooooo#",
    "        #############ooo#",
    "                    #oo#",
    "                    #o#",
    "                    ##",
    "                    #",
};
const char* const kDownArrow[] = {
    "", "", "", "", "", "", "", "",
    "           #####",
    "           #ooo#",
    "           #ooo#",
    "           #ooo#",
    "           #ooo#",
    "           #ooo#",
    "           #ooo#",
    "           #ooo#",
    "           #ooo#",
    "           #ooo#",
    "           #ooo#",
    "       #####ooo#####",
    "        #ooooooooo#",
    "         #ooooooo#",
    "          #ooooo#",
    "           #ooo#",
    "            #o#",
    "             #",
};
const char* const kThickCross[] = {
    "", "", "", "", "", "", "",
    "             ######",
    "             #oooo#",
    "             #oooo#",
    "             #oooo#",
    "             #oooo#",
    "             #oooo#",
    "       #######oooo#######",
    "       #oooooooooooooooo#",
    "       #oooooooooooooooo#",
    "       #oooooooooooooooo#",
    "       #oooooooooooooooo#",
    "       #######oooo#######",
    "             #oooo#",
    "             #oooo#",
    "             #oooo#",
    "             #oooo#",
    "             #oooo#",
    "             ######",
};

// Builds the pattern as XPM text, writes it to a temporary file, since the cursor is loaded from a
// file, and enters the result in the screen's list under the id. N comes from the array, so a
// pattern may have fewer than 32 rows.
template <size_t N>
void RegisterZoneCursor(vcl::TCursor id, const char* const (&rows)[N], vcl::TPoint hotSpot) {
  constexpr int size = 32;
  std::string xpm = "/* XPM */\nstatic char* c[] = {\n\"32 32 3 1\",\n\". c None\",\n\"# c #000000\",\n\"o c #FFFFFF\",\n";
  for (int y = 0; y < size; ++y) {
    // Rows past the end of the pattern count as empty and come out wholly clear.
    std::string row = y < static_cast<int>(N) ? rows[y] : "";
    // The XPM header above promises 32 characters a row, so blanks become the clear character and
    // short rows are filled up. A row of 20 blanks and one '#' has 21 characters and gets 11 dots
    // more.
    std::replace(row.begin(), row.end(), ' ', '.');
    row.resize(size, '.');
    xpm += "\"" + row + "\"" + (y + 1 < size ? ",\n" : "\n");
  }
  xpm += "};\n";
  // The cursor id and the process id are both in the name, so that the three cursors, and two
  // programs starting together, do not write the same file.
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("tolvane-grid-cursor-" + std::to_string(id) + "-" + std::to_string(getpid()) + ".xpm");
  if (FILE* f = std::fopen(file.c_str(), "wb")) {
    std::fwrite(xpm.data(), 1, xpm.size(), f);
    std::fclose(f);
    // The file must be closed by now, or its last bytes might not be there to read. When loading
    // fails the id is simply not registered.
    if (vcl::HCURSOR cursor = vcl::LoadCursorFromFile(file.string(), hotSpot)) vcl::Screen->SetCursors(id, cursor);
    // The overload with an error code does not throw, so a file that cannot be removed does not
    // disturb the press that led here.
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
  }
}

// The three zone cursors, made once for the process.
void RegisterZoneCursors() {
  static bool registered = false;
  // Without a screen object nothing is marked as done, so a later press tries again. MousePress
  // calls this at each press, and after the first success it costs one test.
  if (registered || vcl::Screen == nullptr) return;
  // Set before the work, so a cursor that could not be made is not tried again at each press.
  registered = true;
  // The hot spots are x and y within the 32 x 32 square: close to the tip for the two arrows, the
  // centre for the cross.
  RegisterZoneCursor(crRowSelectArrow, kRightArrow, {26, 16});
  RegisterZoneCursor(crColSelectArrow, kDownArrow, {13, 26});
  RegisterZoneCursor(crSelectCross, kThickCross, {16, 16});
}

// An arrow of a move put with its top-left at a screen point, sized to
// its arrow.
void PlaceMoveArrow(TArrowWindow* arrow, vcl::TPoint at) {
  // The window is made just large enough for the arrow's outline. The points are pixel positions
  // counted from 0, hence the 1 added: a largest X of 9 needs a width of 10.
  Integer w = 0, h = 0;
  for (const vcl::TPoint& p : TArrowWindow::ArrowPoints(arrow->Direction())) {
    w = std::max(w, p.X + 1);
    h = std::max(h, p.Y + 1);
  }
  arrow->SetBounds(at.X, at.Y, w, h);
}

// In the default rounding mode a half goes to the even neighbour: 12.5 gives 12 and 13.5 gives 14.
// ScaleOthers uses it for the sizes it works out.
Integer RoundSizeHalfEven(double v) { return static_cast<Integer>(std::nearbyint(v)); }

// The right and bottom edges do not belong to the rectangle: one from 10 to 20 holds 10 to 19. An
// empty rectangle holds no point.
bool PointInMouseRect(const vcl::TRect& r, Integer x, Integer y) {
  return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}


// The picture of a moved column or row: a bare, translucent pop-up that
// floats with the pointer.
class TMovePicture : public vcl::TCustomControl {
 public:
  // The grid is both owner and parent, while the bitmap belongs to this window and goes with it.
  // It stays hidden until ShowMovePicture has given it a size.
  TMovePicture(vcl::TWinControl* grid, std::unique_ptr<vcl::TBitmap> picture)
      : vcl::TCustomControl(grid), picture_(std::move(picture)) {
    SetParent(grid);
    SetVisible(false);
  }
  vcl::TBitmap* Picture() const { return picture_.get(); }

 protected:
  // The inherited call comes first because it fills in the parameters changed here. The style is
  // replaced as a whole, so no child or border style is left, while the extended style only gains
  // a bit.
  void CreateParams(TCreateParams& params) override {
    vcl::TCustomControl::CreateParams(params);
    params.Style = vcl::WS_POPUP;
    params.ExStyle |= vcl::WS_EX_TOPMOST;
  }
  void WndProc(vcl::TMessage& message) override {
    vcl::TCustomControl::WndProc(message);
    // The window must exist before its opacity can be set, so this waits for the creation message
    // and runs after the inherited handling. 192 of 255 is about three quarters opaque.
    if (message.Msg == vcl::WM_CREATE) vcl::SetLayeredWindowAttributes(Handle(), 0, 192, vcl::LWA_ALPHA);
  }
  void Paint() override { Canvas()->Draw(0, 0, picture_.get()); }

 private:
  std::unique_ptr<vcl::TBitmap> picture_;
};

}  // namespace

// Negative indexes mean that the pointer is over no cell. A corner cell lies in both the fixed
// rows and the fixed columns, so it hovers in each of the three modes.
bool TVadOdizadEzev::IsHoverFixedCell(Integer col, Integer row) const {
  if (col < 0 || row < 0) return false;
  const bool inCols = col < FixedCols(), inRows = row < FixedRows();
  switch (HoverFixedCells) {
    case hfAll: return inCols || inRows;
    case hfFixedRows: return inRows;
    case hfFixedColumns: return inCols;
    default: return false;
  }
}

void TVadOdizadEzev::SetIntegralHeight(bool value) {
  IntegralHeight = value;
  // The bounds are set again unchanged, so that SetBounds runs once more with the new setting and
  // not just at the next resize.
  SetBounds(Left(), Top(), Width(), Height());
}

// ===== the sizing decision =====

void TVadOdizadEzev::CalcSizingState(Integer x, Integer y, vcl::TGridState& state, Integer& index,
                                     Integer& sizingPos, Integer& sizingOfs) {
  // The class library decides first and fills all the output values. The events below can only
  // take a sizing back to gsNormal; they do not start one.
  TBaseGrid::CalcSizingState(x, y, state, index, sizingPos, sizingOfs);
  // Asked wherever the pointer is in the header row (column), not only
  // on borders, so that a refusal keeps sizing from starting anywhere.
  const vcl::TGridCoord left = MouseCoord(x - 6, y);
  // The cell is looked up 6 pixels to the left, so that a border counts for the column it closes.
  // With a border at 100 and the pointer at 103, the point asked about is 97, inside the column on
  // the left.
  if (left.Y >= 0 && left.Y < FixedRows() && left.X >= 0 && OnColumnSize) {
    bool allow = true;
    OnColumnSize(this, left.X, allow);
    if (!allow) {
      state = vcl::gsNormal;
      // MouseTrack may already have armed a fixed column's edge. Without this, the next press
      // would start that sizing in spite of the refusal.
      fixedSizeZoneActive_ = false;
    }
  }
  // The same for rows: 6 pixels up, so that a border belongs to the row above it.
  const vcl::TGridCoord above = MouseCoord(x, y - 6);
  if (above.X >= 0 && above.X < FixedCols() && above.Y >= 0 && OnRowSize) {
    bool allow = true;
    OnRowSize(this, above.Y, allow);
    if (!allow) state = vcl::gsNormal;
  }
}

// ===== the sizing line and the readout =====

void TVadOdizadEzev::DrawSizingLine(Integer pos, bool column) {
  // Drawing with exclusive-or twice at the same place restores what was there, so the same call
  // both shows and removes the line. Callers keep the drawn position in sizingLine_, with -1 for
  // no line, and must draw there again before they forget it.
  vcl::TCanvas* c = Canvas();
  if (c == nullptr) return;
  const vcl::TColor keptColor = c->Pen()->Color();
  const vcl::TPenStyle keptStyle = c->Pen()->Style();
  const vcl::TPenMode keptMode = c->Pen()->Mode();
  const Integer keptWidth = c->Pen()->Width();
  c->Pen()->SetColor(vcl::clWhite);
  c->Pen()->SetStyle(vcl::psDot);
  c->Pen()->SetMode(vcl::pmXor);
  c->Pen()->SetWidth(1);
  if (column) {
    // Near the end of the grid the sum can pass the last row, so it is capped: with 50 rows, top
    // row 45 and 10 visible, 55 becomes 49. The line then runs to that cell's bottom or the client
    // area's, whichever is lower.
    const vcl::TRect last = CellRect(0, std::min(TopRow() + VisibleRowCount(), RowCount() - 1));
    const Integer bottom = std::max(ClientHeight(), last.Bottom);
    c->MoveTo(pos, 0);
    c->LineTo(pos, bottom);
  } else {
    const vcl::TRect last = CellRect(std::min(LeftCol() + VisibleColCount(), ColCount() - 1), 0);
    const Integer right = std::max(ClientWidth(), last.Right);
    c->MoveTo(0, pos);
    c->LineTo(right, pos);
  }
  // The pen is shared with the grid's other drawing. Left in exclusive-or mode, it would invert
  // what is painted next.
  c->Pen()->SetMode(keptMode);
  c->Pen()->SetStyle(keptStyle);
  c->Pen()->SetColor(keptColor);
  c->Pen()->SetWidth(keptWidth);
}

void TVadOdizadEzev::ShowSizeReadout(bool column, Integer size, vcl::TGridCoord cell) {
  // Made at the first sizing and kept for later ones, since HideSizeReadout releases only its
  // window handle. The grid is its owner.
  if (sizeReadout_ == nullptr) {
    sizeReadout_ = new THTMLHintWindow(this);
  }
  // A column 64 pixels wide reads "cw=<b>64</b>", and a row "rh=" in the same way.
  const AnsiString text = AnsiString(column ? "cw=<b>" : "rh=<b>") + std::to_string(size) + "</b>";
  sizeReadout_->SetColor(HintColor);
  vcl::TRect r = sizeReadout_->CalcHintRect(200, text);
  const vcl::TRect at = CellRect(cell.X, cell.Y);
  const vcl::TPoint p = ClientToScreen({at.Left, at.Top});
  // CalcHintRect is used for the size alone. The place is the top-left corner of the given cell,
  // turned into screen coordinates.
  r = {p.X, p.Y, p.X + r.Width(), p.Y + r.Height()};
  sizeReadout_->ActivateHint(r, text);
}

void TVadOdizadEzev::HideSizeReadout() {
  if (sizeReadout_ != nullptr && sizeReadout_->Showing()) sizeReadout_->ReleaseHandle();
}


// ===== around the press: range-select editing, the header drop-down
// button, the pressed look and fixed cells edited by a click =====

bool TVadOdizadEzev::MouseDownBefore(vcl::TMouseButton button, vcl::TShiftState shift, Integer x, Integer y) {
  // Runs ahead of the press. True means that the press has been used up by the header's drop-down
  // button, false that it goes on. The changes to goEditing made here are completed by
  // MouseDownAfter and MouseTrack.
  const vcl::TGridCoord at = MouseCoord(x, y);
  if (button == vcl::mbLeft && mouseActions_->RangeSelectAndEdit && !mouseActions_->EditOnDblClickOnly() &&
      at.X >= 0 && at.Y >= 0) {
    // A press on the cell that is already current turns editing on, MouseDownAfter then opens the
    // editor, and a drag before that turns editing off again in MouseTrack.
    if (at.X == Col() && at.Y == Row() && !Options().Contains(vcl::goEditing) &&
        IsCellEditable(RealColIndex(at.X), at.Y)) {
      auto options = Options();
      options.Include(vcl::goEditing);
      SetOptions(options);
      return false;  // the press goes on and the editor opens after it
    }
    // A Shift press on another cell extends the selection, and for that goEditing has to be off.
    if ((at.X != Col() || at.Y != Row()) && shift.Contains(vcl::ssShift) && Options().Contains(vcl::goEditing)) {
      auto options = Options();
      options.Exclude(vcl::goEditing);
      SetOptions(options);
    }
  }
  if (button != vcl::mbLeft || at.X < 0 || at.Y < 0) return false;
  const vcl::TRect cell = CellRect(at.X, at.Y);
  if (OverFixedDropDownPart(cell, x) && IsHoverFixedCell(at.X, at.Y) && controlLook_->FixedDropDownButton) {
    if (fixedDropDownMenu_ != nullptr || OnFixedDropDownClick) {
      vcl::TPopupMenu* menu = fixedDropDownMenu_;
      // The tag tells the menu's handlers which column the menu was opened for.
      if (menu != nullptr) menu->SetTag(at.X);
      // The event's handler may set this to keep the header highlighted after the menu has closed.
      // MousePress ends that state.
      bool keep = false;
      if (OnFixedDropDownClick) OnFixedDropDownClick(this, at.X, at.Y, menu, keep);
      if (menu != nullptr) {
        SetHoveredFixedCell(at.X, at.Y, false);
        // While this is set, MouseTrack and MouseLeft leave the hover look alone, so the header
        // stays lit although the pointer goes to the menu.
        keepFixedHighlighted_ = true;
        // Under the part, from its left edge.
        const vcl::TPoint p =
            ClientToScreen({UseRightToLeftAlignment() ? cell.Left : cell.Right - 16, cell.Bottom});
        menu->Popup(p.X, p.Y);
        keepFixedHighlighted_ = false;
        SetHoveredFixedCell(-1, -1, false);
      }
      keepFixedHighlighted_ = keep;
      return true;
    }
  }
  // The pressed look of the last fixed row's hovering cell.
  if (FixedRows() > 0 && at.Y == FixedRows() - 1 && IsHoverFixedCell(at.X, at.Y) &&
      FixedGradientColor(fgDownFrom) != clNone)
    SetHoveredFixedCell(at.X, at.Y, true);
  return false;
}

void TVadOdizadEzev::MouseDownAfter(vcl::TMouseButton button, Integer x, Integer y) {
  // The cell is looked up again instead of being passed on, because the press may have scrolled
  // the grid or moved the current cell in between.
  const vcl::TGridCoord at = MouseCoord(x, y);
  if (at.X < 0 || at.Y < 0) return;
  if (button == vcl::mbLeft && mouseActions_->RangeSelectAndEdit && !mouseActions_->EditOnDblClickOnly() &&
      Options().Contains(vcl::goEditing) && at.X == Col() && at.Y == Row() && !editorActive_ &&
      at.X >= FixedCols() && at.Y >= FixedRows())
    ShowCellEditor();
  const bool inRows = at.Y < FixedRows(), inCols = at.X < FixedCols();
  if (!inRows && !inCols) return;
  const TGridFixedCellEdit rows = mouseActions_->FixedRowsEdit, cols = mouseActions_->FixedColsEdit;
  const vcl::TRect r = CellRect(at.X, at.Y);
  // More than 4 pixels from each edge: in a cell from 100 to 180 that is x from 105 to 175.
  const bool inside = x > r.Left + BorderMargin && x < r.Right - BorderMargin && y > r.Top + BorderMargin &&
                      y < r.Bottom - BorderMargin;
  if (button == vcl::mbLeft && ((rows == fceLeftClick && inRows) || (cols == fceLeftClick && inCols))) {
    // Near a border that can be dragged the press sizes rather than edits.
    const bool sizing = (rows == fceLeftClick && inRows) ? Options().Contains(vcl::goColSizing)
                                                          : Options().Contains(vcl::goRowSizing);
    // In a fixed row the borders that can be dragged are the columns', in a fixed column the
    // rows', so the matching option is asked. When that option is off, a press close to the border
    // edits as well.
    if (!sizing || inside) EditFixedCell(at.X, at.Y);
  } else if (button == vcl::mbRight && ((rows == fceRightClick && inRows) || (cols == fceRightClick && inCols))) {
    EditFixedCell(at.X, at.Y);
  }
}

// Brings the single marked cells up to date when the button is released. True is returned just
// where OnSelectCell refuses the cell, and then no mark has changed.
bool TVadOdizadEzev::DisjunctCellRelease(vcl::TShiftState shift, Integer x, Integer y) {
  const vcl::TGridCoord at = MouseCoord(x, y);
  if (!mouseActions_->DisjunctCellSelect() || at.X < 0 || at.Y < 0) return false;
  // Marks are kept by real column and by the base cell, so a press anywhere in a merged area acts
  // on one and the same mark.
  const TCellCoord base = Model().BaseCell(RealColIndex(at.X), at.Y);
  const bool fixed = base.X < FixedCols() || base.Y < FixedRows() || IsFixed(base.X, base.Y);
  const bool ctrl = shift.Contains(vcl::ssCtrl);
  if (!fixed) {
    bool canSelect = true;
    if (OnSelectCell) OnSelectCell(this, base.X, base.Y, canSelect);
    if (!canSelect) return true;
    if (!shift.Contains(vcl::ssShift)) {
      if (ctrl) {
        // Ctrl turns this cell's mark over and leaves the others as they are.
        selectionMarks_.SetCellMark(base.X, base.Y, !selectionMarks_.CellMarked(base.X, base.Y));
      } else {
        // The marked cells are queued for repainting before the marks are cleared, because
        // afterwards the list of them is gone. A mark packs the row into the high 16 bits and the
        // column into the low 16: 0x00030002 is row 3, column 2.
        for (Cardinal packed : selectionMarks_.MarkedCells())
          InvalidateCellRect(DisplColIndex(static_cast<Integer>(packed & 0xFFFF)), static_cast<Integer>(packed >> 16));
        selectionMarks_.ClearCellMarks();
        selectionMarks_.SetCellMark(base.X, base.Y, true);
      }
    }
  } else if (!ctrl) {
    // A release on a fixed cell without Ctrl drops all marks. With Ctrl they stay.
    selectionMarks_.ClearCellMarks();
    Invalidate();
  }
  const vcl::TGridRect sel = Selection();
  // A selection of more than one cell is turned into marks. The base cell is left out, because its
  // mark was settled above and a Ctrl release may just have taken it away.
  if (sel.Right > sel.Left || sel.Bottom > sel.Top) {
    for (Integer r = sel.Top; r <= sel.Bottom; ++r)
      for (Integer c = sel.Left; c <= sel.Right; ++c)
        if (!(RealColIndex(c) == base.X && r == base.Y)) selectionMarks_.SetCellMark(RealColIndex(c), r, true);
    for (Cardinal packed : selectionMarks_.MarkedCells())
      InvalidateCellRect(DisplColIndex(static_cast<Integer>(packed & 0xFFFF)), static_cast<Integer>(packed >> 16));
  }
  InvalidateCellRect(at.X, at.Y);
  return false;
}

void TVadOdizadEzev::PlaceCaretAtPress(const std::function<Integer(vcl::TPoint screen)>& charAt,
                                       const std::function<void(Integer at)>& place) {
  // Each press allows one caret placement at most: MousePress raises the request when
  // CaretPositioning is on, and the first success uses it up.
  if (!caretRequest_) return;
  const Integer at = charAt(ClientToScreen(mousePress_));
  // A negative answer means no character was found. The request stays open, so a later call during
  // the same press can still succeed.
  if (at < 0) return;
  // Lowered before the callback, so that a call coming back through it does not place the caret a
  // second time.
  caretRequest_ = false;
  place(at);
}

// ===== the press =====

bool TVadOdizadEzev::MousePress(vcl::TShiftState shift, Integer x, Integer y) {
  // True means that the press was taken here, for a fixed edge or a header selection. False leaves
  // it to the class library, with the starting values for sizing and moving already stored.
  RegisterZoneCursors();
  // A header kept highlighted after its drop-down menu lets go at the
  // next press.
  keepFixedHighlighted_ = false;
  mousePress_ = {x, y};
  caretRequest_ = mouseActions_->CaretPositioning;
  // With KeepHorizScroll on, MouseTrack goes back to this column when a drag has scrolled the grid
  // sideways.
  pressLeftCol_ = LeftCol();
  colSized_ = rowSized_ = movedInPress_ = false;
  // All of these are reset before the early returns below, so nothing from an earlier press can
  // reach the moves and the release of this one.
  moveSource_ = moveTarget_ = -1;
  dragAnchor_ = -1;
  rowSelectScrolledUp_ = false;
  // The selection as it was before the press. A Shift press on a header starts from it, and
  // MouseTrack compares with it to find what to repaint.
  trackSelection_ = Selection();
  if (mouseActions_->DisjunctCellSelect() && !shift.Contains(vcl::ssCtrl) && !selectionMarks_.MarkedCells().empty()) {
    selectionMarks_.ClearCellMarks();
    Invalidate();
  }
  const vcl::TGridCoord at = MouseCoord(x, y);
  // The column (row) whose border the press takes, as the class library
  // decides it, with its size now for the proportional sizing.
  vcl::TGridState sizing = vcl::gsNormal;
  Integer index = -1, pos = 0, ofs = 0;
  // The base version is called by name, so the grid's own override and its OnColumnSize and
  // OnRowSize events are passed over here.
  TBaseGrid::CalcSizingState(x, y, sizing, index, pos, ofs);
  sizingCol_ = sizingRow_ = -1;
  if (sizing == vcl::gsColSizing) {
    sizingCol_ = index;
    // The other index only says beside which cell the readout stands. It is raised to 0, because
    // the pointer may be beyond the last row.
    sizingRow_ = std::max(at.Y, 0);
    sizingWidth_ = ColWidths(index);
    // The sign is turned because MouseTrack subtracts this value. With ofs 2 and a press at 98 it
    // is -2, so the line is drawn at 98 + 2 = 100, on the border and not under the pointer.
    sizingOffset_ = -ofs;
  } else if (sizing == vcl::gsRowSizing) {
    sizingRow_ = index;
    sizingCol_ = std::max(at.X, 0);
    sizingHeight_ = RowHeights(index);
    sizingOffset_ = -ofs;
  }
  // Beyond the last cell there is nothing to select or move, so only the resets and the sizing
  // values above take effect.
  if (at.X < 0 || at.Y < 0) return false;
  // The fixed column's (row's) edge armed by the move starts its sizing.
  if (fixedSizeZoneActive_ && fixedSizeZone_ >= 0) {
    // From here MouseTrack moves the line and MouseRelease sets the width. The fixed zone's index
    // stays unchanged meanwhile, since MouseTrack does not search for edges while this flag is
    // set.
    fixedSizing_ = true;
    sizingLine_ = x;
    sizingLineColumn_ = true;
    DrawSizingLine(x, true);
    return true;
  }
  if (fixedRowZoneActive_ && fixedRowZone_ >= 0) {
    fixedRowSizing_ = true;
    sizingLine_ = y;
    sizingLineColumn_ = false;
    DrawSizingLine(y, false);
    return true;
  }
  // A border the class library has recognised is its own to drag. Going on would select the header
  // or arm a move as well.
  if (sizing != vcl::gsNormal) return false;
  const vcl::TRect cell = CellRect(at.X, at.Y);
  // Where inside the cell the press landed. TrackMove subtracts it, so the floating button or
  // picture stays under the same spot of the pointer.
  moveCellOffset_ = {x - cell.Left, y - cell.Top};
  // Header presses: whole rows, columns or everything selected, and the
  // column or row an enhanced move would take.
  const bool fixedRow = at.Y < FixedRows(), fixedCol = at.X < FixedCols();
  const bool rangeSelect = Options().Contains(vcl::goRangeSelect);
  if (fixedRow && fixedCol) {
    if (mouseActions_->AllSelect && rangeSelect) {
      if (CanFocus()) SetFocus();
      // Selecting everything walks every row, as a search over the grid
      // would, so that a descendant counting rows sees the whole walk.
      RowScanNotify(RowScanStart, -1);
      RowScanNotify(RowScanCell, RowCount() - 1);
      RowScanNotify(RowScanFound, -1);
      vcl::TGridRect all{FixedCols(), FixedRows(), ColCount() - 1, RowCount() - 1};
      // SelectAllHook receives the rectangle by reference and can change it before it becomes the
      // selection.
      HeaderSelect(all, false, [&](vcl::TGridRect& r) { SelectAllHook(r); });
      return true;
    }
  } else if (fixedRow) {
    // Stored before the selection test, so an enhanced move knows its column also when ColSelect
    // is off.
    moveSource_ = at.X;
    // A press within 4 pixels of a side border is left alone, since there it is meant for the
    // border.
    if (mouseActions_->ColSelect && rangeSelect && x > cell.Left + BorderMargin && x < cell.Right - BorderMargin) {
      dragAnchor_ = at.X;
      dragAnchorRows_ = false;
      // The zone and dragAnchor_ together let MouseTrack extend the selection. The zone is set
      // here so that the first move of the drag already finds it.
      mouseZone_ = mzColSelect;
      if (CanFocus()) SetFocus();
      // With Shift the columns between the earlier selection and this one.
      const vcl::TGridRect before = trackSelection_;
      vcl::TGridRect r{at.X, FixedRows(), at.X, RowCount() - 1};
      // With columns 3 to 5 selected before, a Shift press on column 2 gives 2 to 5, and one on
      // column 7 gives 3 to 7.
      if (shift.Contains(vcl::ssShift)) r = at.X < before.Left ? vcl::TGridRect{at.X, FixedRows(), before.Right, RowCount() - 1}
                                                               : vcl::TGridRect{before.Left, FixedRows(), at.X, RowCount() - 1};
      HeaderSelect(r, true);
      return true;
    }
  } else if (fixedCol) {
    moveSource_ = at.Y;
    // A press on the row's node part belongs to the node and selects no row.
    if (mouseActions_->RowSelect && rangeSelect && !(IsNode(at.Y) && IsNodeClick(at.Y, x))) {
      dragAnchor_ = at.Y;
      dragAnchorRows_ = true;
      mouseZone_ = mzRowSelect;
      if (editorActive_ && CanFocus()) SetFocus();
      // With Shift the rows from this one to the earlier selection's top.
      HeaderSelect({FixedCols(), at.Y, ColCount() - 1, shift.Contains(vcl::ssShift) ? trackSelection_.Top : at.Y}, true);
      return true;
    }
  }
  return false;
}

void TVadOdizadEzev::HeaderSelect(vcl::TGridRect r, bool clearCellMarks,
                                  const std::function<void(vcl::TGridRect&)>& hook) {
  // Applies a header selection in a fixed order: the old selection is parked, old marks go if
  // asked, the hook may change the rectangle, and only then is it set and the parked flag lowered.
  ParkSelection();
  if (clearCellMarks && mouseActions_->DisjunctCellSelect() && !selectionMarks_.MarkedCells().empty())
    selectionMarks_.ClearCellMarks();
  if (hook) hook(r);
  SetSelection(r);
  selectionParked_ = false;
  // The press leaves the grid's edit state as leaving the grid would: the
  // class library's editor goes and OnExit tells the form.
  DoExit();
  Invalidate();
}

// ===== the move =====

void TVadOdizadEzev::MouseTrack(vcl::TShiftState shift, Integer x, Integer y) {
  WithdrawHints(x, y);
  // While the form is being designed, just the class library's tracking runs, without hover looks,
  // zones, links or events.
  if (ComponentState().Contains(vcl::csDesigning)) {
    TBaseGrid::MouseMove(shift, x, y);
    return;
  }
  const bool pressed = shift.Contains(vcl::ssLeft);
  // Kept for the last line of this method, where a difference from the selection at the end
  // reports the change once, whichever step caused it.
  const vcl::TGridRect startSelection = Selection();
  // A drag from the current cell with RangeSelectAndEdit extends the
  // selection rather than editing.
  if (pressed && mouseActions_->RangeSelectAndEdit && Options().Contains(vcl::goEditing) && !editorActive_) {
    auto options = Options();
    options.Exclude(vcl::goEditing);
    SetOptions(options);
  }
  // Taken before anything in this move can extend the selection, so the repaint further down knows
  // which area the old rectangle covered.
  if (GridState() == vcl::gsSelecting && selectionRectangle_) trackSelection_ = Selection();
  const vcl::TGridCoord at = MouseCoord(x, y);
  TrackCellScrollBar(at);

  // Hover looks of the fixed cells.
  if (HoverFixedCells != hfNone && !keepFixedHighlighted_) {
    const bool over = IsHoverFixedCell(at.X, at.Y);
    // Outside a hovering cell -1, -1 is passed, which takes the highlight off the cell the pointer
    // has left.
    SetHoveredFixedCell(over ? at.X : -1, over ? at.Y : -1, fixedPressed_);
    if (over && controlLook_->FixedDropDownButton) {
      const vcl::TRect r = CellRect(at.X, at.Y);
      SetOverFixedDropDown(OverFixedDropDownPart(r, x));
    } else {
      SetOverFixedDropDown(false);
    }
  }
  // The list view look repaints on a change of cell, first the cell left and then the one entered,
  // and of those just the fixed ones.
  if (look_ == glListView && (at.X != listViewHoverCol_ || at.Y != listViewHoverRow_)) {
    const Integer oldCol = listViewHoverCol_, oldRow = listViewHoverRow_;
    listViewHoverCol_ = at.X;
    listViewHoverRow_ = at.Y;
    if (oldCol >= 0 && oldRow >= 0 && (oldCol < FixedCols() || oldRow < FixedRows())) InvalidateCellRect(oldCol, oldRow);
    if (at.X >= 0 && at.Y >= 0 && (at.X < FixedCols() || at.Y < FixedRows())) InvalidateCellRect(at.X, at.Y);
  }

  // Whole rows selected by dragging over the fixed column.
  if (dragAnchor_ >= 0 && dragAnchorRows_ && mouseActions_->RowSelect && mouseZone_ == mzRowSelect && pressed) {
    if (at.Y >= FixedRows() && at.Y <= RowCount() - FixedFooters() && at.Y >= 0) {
      // The anchor stays fixed and the pointer's row is the other end, in either direction: anchor
      // 5 and pointer 2 select rows 2 to 5.
      const Integer to = std::max(FixedRows(), at.Y);
      const vcl::TGridRect r{FixedCols(), std::min(dragAnchor_, to), ColCount() - 1, std::max(dragAnchor_, to)};
      // Setting an equal selection is skipped, which spares a repaint for each small movement
      // inside one row.
      if (!(r == Selection())) {
        SetSelection(r);
        if (selectionRectangle_) RepaintGridRect({LeftCol(), r.Top, LeftCol() + VisibleColCount(), r.Bottom});
      }
    }
    // In the last 4 pixels, or below the grid, each move of the pointer scrolls one row down. Over
    // the first fixed row it scrolls up in the same way.
    if (y > Height() - 4 && TopRow() + VisibleRowCount() < RowCount()) {
      SetTopRow(TopRow() + 1);
    } else if (FixedRows() > 0 && y < RowHeights(0) && TopRow() > FixedRows()) {
      SetTopRow(TopRow() - 1);
      // After scrolling up the pointer is over a corner cell. This flag lets the zone test below
      // still take that cell as row selection, unless AllSelect claims it; otherwise the drag
      // would stop at this point.
      rowSelectScrolledUp_ = true;
    }
  }
  // Whole columns by dragging over the fixed row.
  if (dragAnchor_ >= 0 && !dragAnchorRows_ && mouseActions_->ColSelect && mouseZone_ == mzColSelect && pressed &&
      at.X >= 0) {
    // A pointer over the fixed columns counts as the first column after them: with one fixed
    // column and anchor 3, column 0 gives the selection 1 to 3.
    const Integer to = std::max(FixedCols(), at.X);
    const vcl::TGridRect r{std::min(dragAnchor_, to), FixedRows(), std::max(dragAnchor_, to), RowCount() - 1};
    if (!(r == Selection())) {
      SetSelection(r);
      if (selectionRectangle_) RepaintGridRect({r.Left, TopRow(), r.Right, TopRow() + VisibleRowCount()});
    }
  }

  // The fixed columns' right edges and the fixed rows' bottom edges.
  if (!fixedSizing_) {
    // The search starts afresh at each move, so an edge is armed only while the pointer is close
    // to it. During a fixed sizing it is skipped, which keeps the index being sized.
    fixedSizeZone_ = -1;
    fixedSizeZoneActive_ = false;
    Integer edge = 0;
    for (Integer i = 0; i < FixedCols() && at.X >= 0 && at.Y >= 0; ++i) {
      // One pixel of grid line lies between two columns: widths 20 and 30 have their edges at 20
      // and 51. The first edge is then met from 18 to 22.
      edge += ColWidths(i) + (i > 0 ? 1 : 0);
      if (std::abs(x - edge) < FixedEdgeMargin) {
        fixedSizeZone_ = i;
        // The index is noted in either case, but a press acts on it only when SizeFixedCol allows.
        fixedSizeZoneActive_ = mouseActions_->SizeFixedCol;
        break;
      }
    }
  } else if (x != sizingLine_) {
    // The first call erases the line at the old place and the second draws the new one. Redrawing
    // at an unchanged place would make it vanish, hence the test above.
    DrawSizingLine(sizingLine_, true);
    sizingLine_ = x;
    DrawSizingLine(sizingLine_, true);
  }
  if (!fixedRowSizing_) {
    fixedRowZone_ = -1;
    fixedRowZoneActive_ = false;
    Integer edge = 0;
    for (Integer i = 0; i < FixedRows() && at.X >= 0 && at.Y >= 0; ++i) {
      edge += RowHeights(i) + (i > 0 ? 1 : 0);
      if (std::abs(y - edge) < FixedEdgeMargin) {
        fixedRowZone_ = i;
        fixedRowZoneActive_ = mouseActions_->SizeFixedRow;
        break;
      }
    }
  } else if (y != sizingLine_) {
    DrawSizingLine(sizingLine_, false);
    sizingLine_ = y;
    DrawSizingLine(sizingLine_, false);
  }

  // A drag of the cells out of the grid.
  if (dragPending_ && pressed && dragDropSettings_->OleDropSource && GridState() != vcl::gsColSizing) {
    const vcl::TRect handle = SelectionResizerHandle();
    const bool onHandle = !handle.IsEmpty() && PointInMouseRect(handle, x, y);
    // The pointer has to go more than 3 pixels from the press before a drag out begins, so an
    // unsteady click is still a click. The selection's resize handle is left out because it has a
    // drag of its own.
    if (!onHandle && at.X >= 0 && at.Y >= 0 && (std::abs(x - pressPoint_.X) > 3 || std::abs(y - pressPoint_.Y) > 3)) {
      // Once the drag has started, the rest of this move is skipped, so the selection is not
      // extended as well.
      if (OleDragStart(x, y)) return;
    }
  }

  // Read before TrackMove and the class library run, so the steps below go by the state in which
  // this move began.
  const bool sizingCols = GridState() == vcl::gsColSizing || fixedSizing_;
  const bool sizingRows = GridState() == vcl::gsRowSizing || fixedRowSizing_;
  // Marks that the pointer has really moved sideways since the press. MouseRelease counts a sizing
  // as the user's only with this set.
  if (sizingCols && x != mousePress_.X) colSized_ = true;
  if (sizingRows && y != mousePress_.Y) rowSized_ = true;

  if (GridState() == vcl::gsColMoving || GridState() == vcl::gsRowMoving) TrackMove(x, y, at);

  // Zones and their cursors.
  mouseZone_ = mzNone;
  const vcl::TRect handle = SelectionResizerHandle();
  if (!handle.IsEmpty() && PointInMouseRect(handle, x, y)) mouseZone_ = mzResizeHandle;
  bool onBorder = false;
  // Only a point on the cell is near its borders. A drag past the grid's
  // edge finds the row beyond it, which shows nowhere, and a row-select
  // drag that has just scrolled has moved its cell away from the point:
  // neither is a border to size, so the drag goes on selecting.
  const vcl::TRect atCell = at.X >= 0 && at.Y >= 0 ? CellRect(at.X, at.Y) : vcl::TRect{};
  if (!atCell.IsEmpty() && x >= atCell.Left && x <= atCell.Right && y >= atCell.Top && y <= atCell.Bottom) {
    // The first row below the fixed ones counts too, since its upper edge touches the header. The
    // same holds for the first scrolling column in the row test.
    if (at.Y <= FixedRows() && Options().Contains(vcl::goColSizing) &&
        (x - atCell.Left < BorderMargin || atCell.Right - x < BorderMargin))
      onBorder = true;
    if (at.X <= FixedCols() && Options().Contains(vcl::goRowSizing) &&
        (y - atCell.Top < BorderMargin || atCell.Bottom - y < BorderMargin))
      onBorder = true;
  }
  if (at.X >= 0 && at.Y >= 0 && !sizingCols && !sizingRows) {
    const bool fixedRow = at.Y < FixedRows(), fixedCol = at.X < FixedCols();
    // The order matters: the corner is tested first, as it would also pass for a fixed column.
    // Near a border neither row nor column selection is offered, which leaves the border to
    // sizing.
    if (fixedRow && fixedCol && mouseActions_->AllSelect) {
      mouseZone_ = mzSelectAll;
    } else if (fixedRow && at.X >= FixedCols() && mouseActions_->ColSelect && !onBorder) {
      mouseZone_ = mzColSelect;
    } else if (fixedCol && (at.Y >= FixedRows() || rowSelectScrolledUp_) && mouseActions_->RowSelect && !onBorder &&
               !(IsNode(at.Y) && IsNodeClick(at.Y, x))) {
      mouseZone_ = mzRowSelect;
    }
  }
  // Noted so that other code of the grid can tell that one of the zones has claimed the cursor.
  cursorSet_ = mouseZone_ != mzNone;

  // Links under the pointer.
  bool overLink = false;
  // Links are looked for only when nothing is being selected, sized or moved.
  if (at.X >= 0 && at.Y >= 0 && GridState() == vcl::gsNormal) {
    const Integer rc = RealColIndex(at.X);
    AnsiString text = Model().GetDisplayCell(rc, at.Y);
    // The text goes through the same display hook that header captions use in TrackMove, so a
    // changed text is the one searched for links.
    GetDisplText(rc, at.Y, text);
    const TTextKind kind = GetTextKind(text, EnableHTML);
    if (kind == TTextKind::tkHTML) {
      vcl::TRect r = CellRect(at.X, at.Y);
      r.Left += 3;
      r.Top += 3;
      // A check box stands before the text, so the text starts further right by its size.
      if (CellControlState().IsCheckBoxCell(at.X, at.Y)) r.Left += controlLook_->CheckSize();
      vcl::TCanvas* c = Canvas();
      // The hit test measures with the canvas font, which is shared with painting. It is therefore
      // copied first and put back right after the call.
      vcl::TFont kept;
      kept.Assign(c->Font());
      c->Font()->Assign(Font());
      dropdown::THtmlTextOptions o;
      // Nothing is painted: the text is only laid out to learn which anchor lies under the point.
      o.HitTestOnly = true;
      o.PointX = x;
      o.PointY = y;
      o.LinkColor = URLColor();
      dropdown::THtmlTextResult res;
      // An anchor named "ctrl" does not count as a link, so it brings neither the link cursor nor
      // the anchor events.
      const bool hit = dropdown::DrawHTMLText(c, text, r, o, res) && res.HitAnchor != "ctrl";
      c->Font()->Assign(&kept);
      if (hit) {
        overLink = true;
        // OnAnchorEnter comes once per anchor and not at each move. Going straight from one anchor
        // to another brings a new enter without an exit between them.
        if (res.HitAnchor != hoverAnchor_) {
          hoverAnchor_ = res.HitAnchor;
          if (OnAnchorEnter) OnAnchorEnter(this, at.Y, at.X, hoverAnchor_);
        }
      }
    } else if (URLShow() && (text.find("://") != std::string::npos || text.find("mailto:") != std::string::npos)) {
      // A plain address brings the link cursor only. The anchor events belong to HTML text.
      overLink = true;
    }
    if (!overLink && !hoverAnchor_.empty()) {
      hoverAnchor_.clear();
      if (OnAnchorExit) OnAnchorExit(this, at.Y, at.X, AnsiString());
    }
  }

  if (GridState() == vcl::gsSelecting && selectionRectangle_ && !(Selection() == trackSelection_)) {
    RepaintGridRect(trackSelection_);
    RepaintGridRect(Selection());
    trackSelection_ = Selection();
  }

  // The class library's own cursor over the borders is the grid's too.
  {
    const TOwnCursorScope own(ownCursorChange_);
    TBaseGrid::MouseMove(shift, x, y);
  }
  // The class library may have scrolled sideways to follow the pointer in the call above, so the
  // old left column is put back afterwards, with updates held so that the jump does not show. A
  // column move is exempt, as it has to scroll.
  if (navigation_->KeepHorizScroll && pressed && GridState() != vcl::gsColMoving && pressLeftCol_ >= 0 &&
      LeftCol() != pressLeftCol_) {
    BeginUpdateQuiet();
    SetLeftCol(pressLeftCol_);
    EndUpdate();
    Invalidate();
  }

  // The class library's sizing: the line follows the pointer.
  if (GridState() == vcl::gsColSizing || GridState() == vcl::gsRowSizing) {
    const bool column = GridState() == vcl::gsColSizing;
    // The offset stored at the press keeps the line on the border itself and not under the
    // pointer.
    const Integer pos = (column ? x : y) - sizingOffset_;
    if (pos != sizingLine_) {
      // At the first move of a sizing sizingLine_ is -1, and there is no old line to erase. The
      // stored direction is used because it belongs to the line on the screen.
      if (sizingLine_ >= 0) DrawSizingLine(sizingLine_, sizingLineColumn_);
      sizingLine_ = pos;
      sizingLineColumn_ = column;
      DrawSizingLine(sizingLine_, column);
    }
  }

  // The cursor: the zone's, a link's, the split the class library chose
  // over a border, or the grid's own.
  const vcl::TCursor shown = vcl::TControl::Cursor();
  if (GridState() == vcl::gsNormal && !fixedSizing_ && !fixedRowSizing_) {
    const TOwnCursorScope own(ownCursorChange_);
    // The first match wins: a fixed edge, then the zones, then a link. If none applies,
    // restoreCursor_ comes back, except that a split cursor is left alone while the pointer is on
    // a border.
    if (fixedSizeZoneActive_)
      vcl::TControl::SetCursor(vcl::crHSplit);
    else if (fixedRowZoneActive_)
      vcl::TControl::SetCursor(vcl::crVSplit);
    else if (mouseZone_ == mzColSelect)
      vcl::TControl::SetCursor(crColSelectArrow);
    else if (mouseZone_ == mzRowSelect)
      vcl::TControl::SetCursor(crRowSelectArrow);
    else if (mouseZone_ == mzSelectAll || mouseZone_ == mzResizeHandle)
      vcl::TControl::SetCursor(crSelectCross);
    else if (overLink)
      vcl::TControl::SetCursor(LinkCursor());
    else if (shown != vcl::crHSplit && shown != vcl::crVSplit && shown != restoreCursor_)
      vcl::TControl::SetCursor(restoreCursor_);
    else if ((shown == vcl::crHSplit || shown == vcl::crVSplit) && !onBorder)
      vcl::TControl::SetCursor(restoreCursor_);
  }

  // The sizing events and the readout.
  if (sizingCols || sizingRows) {
    const bool column = sizingCols;
    Integer size = 0;
    vcl::TGridCoord cell{0, 0};
    if (fixedSizing_ || fixedRowSizing_) {
      size = sizingLine_;
      if (column && OnColumnSizing) OnColumnSizing(this, 0, sizingLine_);
      if (!column && OnRowSizing) OnRowSizing(this, 0, sizingLine_);
    } else if (column) {
      if (OnColumnSizing) OnColumnSizing(this, sizingCol_, x - sizingOffset_);
      // The readout stands at the cell whose border is dragged. Without a known index the last
      // column, or the last row, takes its place.
      cell = sizingCol_ >= 0 ? vcl::TGridCoord{sizingCol_, std::max(sizingRow_, 0)} : vcl::TGridCoord{ColCount() - 1, 0};
      // The width the column would have if released now: with the pointer at 158, the column
      // starting at 60 and an offset of -2, it is 158 - 60 + 2 = 100.
      size = x - CellRect(cell.X, cell.Y).Left - sizingOffset_;
    } else {
      if (OnRowSizing) OnRowSizing(this, sizingRow_, y - sizingOffset_);
      cell = sizingRow_ >= 0 ? vcl::TGridCoord{std::max(sizingCol_, 0), sizingRow_} : vcl::TGridCoord{0, RowCount() - 1};
      size = y - CellRect(cell.X, cell.Y).Top - sizingOffset_;
    }
    if (HintShowSizing || ComponentState().Contains(vcl::csDesigning)) ShowSizeReadout(column, size, cell);
  }
  // Waiting repaints are carried out at once, so the grid under the floating markers does not lag
  // behind the pointer.
  if (EnhRowColMove) Update();
  const vcl::TGridRect now = Selection();
  if (!(now == startSelection)) SelectionChanged(now.Left, now.Top, now.Right, now.Bottom);
}

// ===== moving =====

void TVadOdizadEzev::TrackMove(Integer x, Integer y, vcl::TGridCoord at) {
  // Called from MouseTrack for each pointer move while a column or row is being moved. It asks the
  // form, places the markers, notes the target, scrolls when needed and sets the cursor that
  // MouseRelease later reads.
  const bool columns = GridState() == vcl::gsColMoving;
  bool allow = true;
  if (columns && OnColumnMove) OnColumnMove(this, moveSource_, allow);
  if (!columns && OnRowMove) OnRowMove(this, moveSource_, allow);
  if (!allow) {
    // A refusal ends the move at once. MouseTrack goes on after this call and finds the grid in
    // its normal state.
    state_ = vcl::gsNormal;
    HideMoveMarkers();
    return;
  }
  // Until the pointer leaves the press point nothing appears, so a plain click on a header shows
  // no button or arrows.
  if (!EnhRowColMove || (x == mousePress_.X && y == mousePress_.Y) || fixedSizing_ || fixedRowSizing_ ||
      moveSource_ < 0)
    return;
  allow = true;
  movedInPress_ = true;
  // The cast gives null when there is no such button. The move then works without it, which is why
  // each use below is guarded.
  auto* button = dynamic_cast<TPopupButton*>(EditorControl(ecPopupButton));
  const bool showCells = dragDropSettings_->ShowCells;
  if (columns && moveSource_ >= FixedCols() && at.Y >= 0) {
    // The picture is taken once, at the first tracked move, and only carried along after that.
    if (showCells && movePicture_ == nullptr) ShowMovePicture(true);
    if (button) {
      AnsiString caption = Model().GetDisplayCell(RealColIndex(moveSource_), 0);
      GetDisplText(RealColIndex(moveSource_), 0, caption);
      button->SetText(caption);
      button->SetWidth(ColWidths(moveSource_));
      button->SetHeight(RowHeights(at.Y));
      button->Invalidate();
    }
  } else if (!columns && moveSource_ >= FixedRows() && at.X >= 0) {
    if (showCells && movePicture_ == nullptr) ShowMovePicture(false);
    if (button) {
      AnsiString caption = Model().GetDisplayCell(RealColIndex(0), moveSource_);
      GetDisplText(RealColIndex(0), moveSource_, caption);
      button->SetText(caption);
      button->SetWidth(ColWidths(at.X));
      button->SetHeight(RowHeights(moveSource_));
      button->Invalidate();
    }
  }
  // The top-left corner of the floating window: the pointer less the place in the cell where it
  // was grabbed.
  const vcl::TPoint p = ClientToScreen({x - moveCellOffset_.X, y - moveCellOffset_.Y});
  if (showCells && movePicture_ != nullptr) {
    movePicture_->SetBounds(p.X, p.Y, movePicture_->Width(), movePicture_->Height());
  } else if (button) {
    button->SetBounds(p.X, p.Y, button->Width(), button->Height());
  }
  TArrowWindow* up = dropArrows_[TArrowWindow::adUp];
  TArrowWindow* down = dropArrows_[TArrowWindow::adDown];
  TArrowWindow* right = dropArrows_[TArrowWindow::adRight];
  TArrowWindow* left = dropArrows_[TArrowWindow::adLeft];
  if (columns) {
    const Integer t = at.X;
    // One column more than the visible count is accepted, so a partly visible last column can be a
    // target as well.
    const bool shown = t >= FixedCols() && t >= LeftCol() && t < LeftCol() + VisibleColCount() + 1 && t < ColCount();
    if (shown && up && down) {
      const vcl::TRect r = CellRect(t, 0);
      const vcl::TPoint tl = ClientToScreen({r.Left, r.Top});
      const vcl::TPoint br = ClientToScreen({r.Right, r.Bottom});
      // The arrows mark the side where the column will land. With source 2, a target 4 that starts
      // at 200 and is 50 wide puts them at its right edge, 200 - 5 + 50 = 245, while a target to
      // the left of the source gets them at its left edge.
      const Integer shift = t < moveSource_ ? 0 : ColWidths(t);
      PlaceMoveArrow(up, {tl.X - 5 + shift, br.Y});
      PlaceMoveArrow(down, {tl.X - 5 + shift, tl.Y - 8});
    }
    if (up) up->SetVisible(shown);
    if (down) down->SetVisible(shown);
    if (at.X >= 0) {
      moveTarget_ = at.X;
      // The handler can turn allow off. The move goes on, but with the no-drop cursor, and a
      // release then changes nothing.
      if (OnColumnMoving) OnColumnMoving(this, at.X, allow);
    }
  } else {
    const TFloatingFooter* footer = floatingFooter_.get();
    // The last row, when it serves as a footer, is no target. The arrows and moveTarget_ stay as
    // the last proper row left them.
    const bool footerRow = footer && footer->Visible && footer->FooterStyle == fsFixedLastRow && at.Y == RowCount() - 1;
    if (!footerRow) {
      const Integer t = at.Y;
      const bool shown = t >= FixedRows() && t >= TopRow() && t < TopRow() + VisibleRowCount() + 1 && t < RowCount() &&
                         at.X >= 0;
      if (shown && right && left) {
        const vcl::TRect r = CellRect(0, t);
        const vcl::TPoint tl = ClientToScreen({r.Left, r.Top});
        const vcl::TPoint br = ClientToScreen({r.Right, r.Bottom});
        const Integer shift = t < moveSource_ ? 0 : RowHeights(t);
        // The arrow pointing right stands outside the row's left edge, the one pointing left at
        // its right edge, both at the height where the row would go in.
        PlaceMoveArrow(right, {tl.X - 10, tl.Y - 5 + shift});
        PlaceMoveArrow(left, {br.X, tl.Y - 5 + shift});
      }
      if (right) right->SetVisible(shown);
      if (left) left->SetVisible(shown);
      if (at.Y >= 0) {
        moveTarget_ = at.Y;
        if (OnRowMoving) OnRowMoving(this, at.Y, allow);
      }
    }
  }
  // Columns (rows) scroll in while the pointer is over the fixed ones or
  // past the far edge.
  if (columns) {
    Integer fixedWidth = 0;
    for (Integer c = 0; c < FixedCols(); ++c) fixedWidth += ColWidths(c);
    // One column for each tracked move, so the scrolling lasts only while the pointer keeps
    // moving. The grid is repainted at once, because its content has shifted under the markers.
    if (x < fixedWidth && LeftCol() > FixedCols()) {
      SetLeftCol(LeftCol() - 1);
      Repaint();
    } else if (x > Width() && LeftCol() + VisibleColCount() < ColCount()) {
      SetLeftCol(LeftCol() + 1);
      Repaint();
    }
  } else {
    Integer fixedHeight = 0;
    for (Integer r = 0; r < FixedRows(); ++r) fixedHeight += RowHeights(r);
    if (y < fixedHeight && TopRow() > FixedRows()) {
      SetTopRow(TopRow() - 1);
      Repaint();
    } else if (y > Height() && TopRow() + VisibleRowCount() < RowCount()) {
      SetTopRow(TopRow() + 1);
      Repaint();
    }
  }
  // The looks are set up while the button is hidden. With ShowCells on it stays hidden, because
  // the picture floats in its place.
  if (button && !button->Visible()) {
    const bool gradient = look_ == glRUZ || look_ == glXP || look_ == glVista;
    button->SetGradFrom(gradient ? FixedGradientColor(fgFrom) : clNone);
    button->SetGradTo(gradient ? FixedGradientColor(fgTo) : clNone);
    button->SetGradMirrorFrom(look_ == glVista ? FixedGradientColor(fgMirrorFrom) : clNone);
    button->SetGradMirrorTo(look_ == glVista ? FixedGradientColor(fgMirrorTo) : clNone);
    if (!showCells) button->SetVisible(true);
    button->SetImages(GridImages());
  }
  if (button) button->SetEnabled(true);
  movingAllowed_ = allow;
  // The cursor is part of the logic: MouseRelease carries the move out only if it finds crDrag
  // here and movingAllowed_ set. Another screen cursor set during the drag would therefore change
  // the outcome.
  if (vcl::Screen) vcl::Screen->SetCursor(allow ? vcl::crDrag : vcl::crNoDrop);
}

void TVadOdizadEzev::ShowMovePicture(bool column) {
  // The cells of the moved line as the grid shows them now.
  vcl::TRect first, last;
  if (column) {
    // The picture covers just the visible part of the line, kept within the row count.
    const Integer lastRow = std::min(TopRow() + VisibleRowCount() - FixedRows(), RowCount() - 1);
    first = CellRect(moveSource_, 0);
    last = CellRect(moveSource_, std::max(lastRow, 0));
  } else {
    const Integer lastCol = std::min(LeftCol() + VisibleColCount() - FixedCols(), ColCount() - 1);
    first = CellRect(0, moveSource_);
    last = CellRect(std::max(lastCol, 0), moveSource_);
  }
  // If one end of the line is not in view, no picture is made. movePicture_ stays null, so the
  // next tracked move tries again.
  if (first.IsEmpty() || last.IsEmpty()) return;
  // In a right-to-left layout the last column lies left of the first, and without the swap the
  // area's width would be negative.
  if (last.Right < first.Left) std::swap(first, last);
  const vcl::TRect area{first.Left, first.Top, last.Right + 1, last.Bottom + 1};
  auto picture = std::make_unique<vcl::TBitmap>();
  picture->SetSize(area.Width(), area.Height());
  // The pixels come from the grid's canvas, so whatever is drawn there at this moment is what the
  // picture shows.
  picture->Canvas()->CopyRect({0, 0, area.Width(), area.Height()}, Canvas(), area);
  auto* window = new TMovePicture(this, std::move(picture));
  window->SetBounds(0, 0, area.Width(), area.Height());
  window->SetVisible(true);
  // HideMoveMarkers frees the window through this pointer, and TrackMove takes a value other than
  // null as a sign that the picture exists.
  movePicture_ = window;
}

void TVadOdizadEzev::HideMoveMarkers() {
  for (TArrowWindow* arrow : dropArrows_)
    if (arrow) arrow->SetVisible(false);
  if (auto* button = dynamic_cast<TPopupButton*>(EditorControl(ecPopupButton))) {
    button->SetEnabled(false);
    button->SetVisible(false);
  }
  if (movePicture_ != nullptr) {
    vcl::TCustomControl* picture = movePicture_;
    // Cleared before the window is freed, so that code running during its destruction does not
    // reach it through the field.
    movePicture_ = nullptr;
    vcl::Free(picture);
  }
  // Only the two cursors that TrackMove sets are taken back. A wait cursor or another one set
  // elsewhere stays.
  if (vcl::Screen && (vcl::Screen->Cursor() == vcl::crDrag || vcl::Screen->Cursor() == vcl::crNoDrop))
    vcl::Screen->SetCursor(vcl::crDefault);
}

void TVadOdizadEzev::EndMove(bool apply, Integer x, Integer y) {
  // The direction is read from the grid state, so this has to come before state_ is set back to
  // normal.
  const bool columns = GridState() == vcl::gsColMoving;
  HideMoveMarkers();
  const vcl::TGridCoord at = MouseCoord(x, y);
  const Integer source = moveSource_;
  state_ = vcl::gsNormal;
  if (!apply) {
    // The move was given up: repainting the first row, or the first column, clears what it left on
    // the header.
    if (columns) RepaintRow(0);
    else RepaintColumn(0);
    return;
  }
  // Letting go over a fixed column, outside the cells or on the source itself changes nothing.
  // MouseCoord's negative answers fail the same test.
  if (columns && source >= 0 && at.X >= FixedCols() && at.X != source)
    MoveColumnAndControls(source, at.X);
  else if (!columns && source >= 0 && at.Y >= FixedRows() && at.Y != source)
    MoveRowAndControls(source, at.Y);
}

// Breaks off a sizing or a move without applying it. The result says whether there was one, so a
// caller can use the key or event for something else if not.
bool TVadOdizadEzev::CancelMouseAction() {
  bool cancelled = false;
  if (sizingLine_ >= 0) {
    // Drawing once more takes the line off the screen. It has to happen while the position and
    // direction are still known.
    DrawSizingLine(sizingLine_, sizingLineColumn_);
    sizingLine_ = -1;
  }
  if (fixedSizing_ || fixedRowSizing_) {
    fixedSizing_ = fixedRowSizing_ = false;
    fixedSizeZoneActive_ = fixedRowZoneActive_ = false;
    cancelled = true;
  }
  const vcl::TGridState state = GridState();
  if (state == vcl::gsColSizing || state == vcl::gsRowSizing || state == vcl::gsColMoving ||
      state == vcl::gsRowMoving) {
    // The point plays no part, as EndMove ignores it when the move is not applied.
    if (state == vcl::gsColMoving || state == vcl::gsRowMoving) EndMove(false, -1, -1);
    state_ = vcl::gsNormal;
    cancelled = true;
  }
  if (cancelled) {
    HideSizeReadout();
    // With the indexes cleared, a later change of row height is not taken for the end of this
    // sizing.
    sizingCol_ = sizingRow_ = -1;
    moveSource_ = moveTarget_ = -1;
    colSized_ = rowSized_ = false;
    // The pointer's next move finds the button up: nothing goes on.
    SetMouseCapture(false);
    Invalidate();
  }
  return cancelled;
}

// ===== the release =====

bool TVadOdizadEzev::MouseRelease(vcl::TMouseButton button, Integer x, Integer y) {
  // True means that the release is finished here and the class library has nothing to apply. False
  // lets it go on, as it must to complete its own sizing.
  if (button != vcl::mbLeft) return false;
  const vcl::TGridState state = GridState();
  // The line is removed before any size changes, because a repaint in between would leave nothing
  // for the second drawing to cancel. A fixed sizing erases its own line further down.
  if (sizingLine_ >= 0 && !fixedSizing_ && !fixedRowSizing_) {
    DrawSizingLine(sizingLine_, sizingLineColumn_);
    sizingLine_ = -1;
  }
  HideSizeReadout();
  dragAnchor_ = -1;
  mouseZone_ = mzNone;
  // Released beyond the grid's far edge, a sizing ends without a change.
  if ((state == vcl::gsColSizing && x > Width()) || (state == vcl::gsRowSizing && y > Height())) {
    // With the state back to normal, no size is taken over from this drag.
    state_ = vcl::gsNormal;
    sizingCol_ = sizingRow_ = -1;
    return true;
  }
  if (fixedSizing_) {
    DrawSizingLine(sizingLine_, true);
    sizingLine_ = -1;
    fixedSizing_ = false;
    // The index is copied first, since the field is reset before the events run.
    const Integer i = fixedSizeZone_;
    fixedSizeZone_ = -1;
    fixedSizeZoneActive_ = false;
    Integer before = 0;
    for (Integer c = 0; c < i; ++c) before += ColWidths(c);
    // The width is the pointer's position less the fixed columns before it: with widths 20 and 30,
    // letting go of the second one's edge at 75 gives 55. To the left of the column's start it
    // becomes 0.
    Integer width = std::max(x - before, 0);
    SetColWidths(i, width);
    if (OnEndColumnSize) OnEndColumnSize(this, i);
    Integer w = ColWidths(i);
    // The handler may change w. The column is set a second time only if it did.
    if (OnUpdateColumnSize) OnUpdateColumnSize(this, i, w);
    if (w != ColWidths(i)) SetColWidths(i, w);
    return true;
  }
  if (fixedRowSizing_) {
    DrawSizingLine(sizingLine_, false);
    sizingLine_ = -1;
    fixedRowSizing_ = false;
    const Integer i = fixedRowZone_;
    fixedRowZone_ = -1;
    fixedRowZoneActive_ = false;
    Integer before = 0;
    for (Integer r = 0; r < i; ++r) before += RowHeights(r);
    SetRowHeights(i, std::max(y - before, 0));
    if (OnEndRowSize) OnEndRowSize(this, i);
    return true;
  }
  for (TArrowWindow* arrow : dropArrows_)
    if (arrow) arrow->SetVisible(false);
  if ((state == vcl::gsColMoving || state == vcl::gsRowMoving) && EnhRowColMove && vcl::Screen &&
      (vcl::Screen->Cursor() == vcl::crDrag || vcl::Screen->Cursor() == vcl::crNoDrop)) {
    // The cursor is tested while the arguments are formed, before EndMove resets it through
    // HideMoveMarkers.
    EndMove(vcl::Screen->Cursor() == vcl::crDrag && movingAllowed_, x, y);
    movedInPress_ = true;
    return false;
  }
  // A border pressed and let go where it was sizes nothing.
  if ((state == vcl::gsColSizing && colSized_) || (state == vcl::gsRowSizing && rowSized_)) userSizing_ = true;
  // userSizing_, set just above, tells RowHeightsChanged that the change the class library is
  // about to report comes from the user and not from code.
  return false;
}

void TVadOdizadEzev::MouseLeft() {
  mouseZone_ = mzNone;
  fixedSizeZoneActive_ = fixedRowZoneActive_ = false;
  // While a header is kept highlighted for its open menu, leaving the grid must not switch it off.
  if (!keepFixedHighlighted_) {
    SetHoveredFixedCell(-1, -1, false);
    SetOverFixedDropDown(false);
  }
  if (look_ == glListView) {
    const Integer col = listViewHoverCol_, row = listViewHoverRow_;
    // The fields are cleared before the cell is invalidated, so its next painting finds no hover.
    listViewHoverCol_ = listViewHoverRow_ = -1;
    if (col >= 0 && row >= 0 && (col < FixedCols() || row < FixedRows())) InvalidateCellRect(col, row);
  }
}

// ===== sizes and moves the class library reports =====

void TVadOdizadEzev::ScaleOthers(bool columns, Integer index, Integer pressSize) {
  // Gives the other columns or rows the same proportion of change. A row dragged from 20 to 30 has
  // the factor 1.5, and one of 17 becomes 25.5, rounded to 26. pressSize must not be 0, which the
  // caller checks.
  const double factor = static_cast<double>(columns ? ColWidths(index) : RowHeights(index)) / pressSize;
  const bool kept = userSizing_;
  // Each size set below can bring RowHeightsChanged back. With the flag down, that call does not
  // start another round of scaling.
  userSizing_ = false;
  if (columns) {
    // Starts after the fixed columns, so those keep their widths. The dragged one already has its
    // new size and is skipped.
    for (Integer c = FixedCols(); c < ColCount(); ++c)
      if (c != index) SetColWidths(c, RoundSizeHalfEven(ColWidths(c) * factor));
  } else {
    for (Integer r = FixedRows(); r < RowCount(); ++r)
      if (r != index) SetRowHeights(r, RoundSizeHalfEven(RowHeights(r) * factor));
  }
  userSizing_ = kept;
}

void TVadOdizadEzev::RowHeightsChanged() {
  TBaseGrid::RowHeightsChanged();
  UpdateVertProportionalScroll();
  // Acts only on a height the user has dragged. Heights set by code pass over this block and reach
  // just the placing of the controls.
  if (userSizing_ && sizingRow_ >= 0 && GridState() == vcl::gsRowSizing) {
    rowSized_ = true;
    if (mouseActions_->AllRowSize && sizingHeight_ > 0) ScaleOthers(false, sizingRow_, sizingHeight_);
    // Lowered before the event, so heights set by the handler are not taken for another sizing by
    // the user.
    userSizing_ = false;
    if (OnEndRowSize) OnEndRowSize(this, sizingRow_);
    sizingCol_ = sizingRow_ = -1;
  }
  // Controls standing on cells follow the new heights.
  PlaceOpenEditorControl();
  PlaceCellControls();
}

void TVadOdizadEzev::ColumnMoved(Integer fromIndex, Integer toIndex) {
  // The order list and the sort settings use real columns, while the indexes given are the
  // displayed ones.
  const Integer rf = RealColIndex(fromIndex), rt = RealColIndex(toIndex);
  if (rf >= 0 && rt >= 0 && rf < columnOrder_->Count() && rt < columnOrder_->Count()) {
    const Integer entry = columnOrder_->Items(rf);
    // The target index counts in the list without the entry, so deleting comes first: moving 0 to
    // 2 in A B C D gives B C D and then B C A D.
    columnOrder_->Delete(rf);
    columnOrder_->Insert(rt, entry);
  }
  colSized_ = true;
  TBaseGrid::ColumnMoved(fromIndex, toIndex);
  // Whatever lay between the two places shifts one place towards the
  // moved column's old side.
  auto follow = [rf, rt](Integer c) {
    // For a move from 1 to 3, column 1 becomes 3, column 2 becomes 1, column 3 becomes 2, and the
    // rest stay.
    if (c == rf) return rt;
    if (rf < rt && c > rf && c <= rt) return c - 1;
    if (rf > rt && c >= rt && c < rf) return c + 1;
    return c;
  };
  sortSettings_->Column = follow(sortSettings_->Column);
  if (sortSettings_->IndexShow) {
    for (Integer i = 0; i < sortIndexes_->Count(); ++i) {
      // The column is in the low 16 bits and the rest of the value must survive: when column 2
      // becomes 3, 0x10002 turns into 0x10003.
      const Integer v = sortIndexes_->Items(i);
      const Integer col = v & 0xFFFF;
      sortIndexes_->SetItem(i, (v & ~0xFFFF) | (follow(col) & 0xFFFF));
    }
  }
  const Integer col = Col();
  // The current cell follows its column by the same rule as above, but in displayed indexes,
  // because that is what Col() counts in.
  const Integer moved = [&] {
    if (col == fromIndex) return toIndex;
    if (fromIndex < toIndex && col > fromIndex && col <= toIndex) return col - 1;
    if (fromIndex > toIndex && col >= toIndex && col < fromIndex) return col + 1;
    return col;
  }();
  if (moved != col) SetCol(moved);
  if (footerPanel_ != nullptr && footerPanel_->Visible()) footerPanel_->Repaint();
}

void TVadOdizadEzev::RowMoved(Integer fromIndex, Integer toIndex) {
  const TFloatingFooter* footer = floatingFooter_.get();
  if (footer && footer->Visible && footer->FooterStyle == fsFixedLastRow && toIndex == RowCount() - 1) {
    // The footer row stays last: the strings the class library moved go
    // back.
    StoreMoveRow(toIndex, fromIndex);
    return;
  }
  // The event is set aside so that the base class does not raise it. It is raised once below, when
  // rowSized_ is set and the base class has finished.
  auto event = std::move(OnRowMoved);
  OnRowMoved = nullptr;
  TBaseGrid::RowMoved(fromIndex, toIndex);
  OnRowMoved = std::move(event);
  rowSized_ = true;
  if (OnRowMoved) OnRowMoved(this, fromIndex, toIndex);
}

namespace {

// Where an index lands when the line at from moves to to.
Integer RenumberedAfterMove(Integer index, Integer from, Integer to) {
  // For a move from 2 to 5, index 2 becomes 5, indexes 3 to 5 each go down by one, and the others
  // stay. In the other direction, from 5 to 2, indexes 2 to 4 go up by one.
  if (index == from) return to;
  if (to < from && index >= to && index < from) return index + 1;
  if (to > from && index > from && index <= to) return index - 1;
  return index;
}

}  // namespace

void TVadOdizadEzev::PlaceMovedControls() {
  for (Integer i = 0; i < cellControls_->Count(); ++i) {
    const TControlEntry& e = cellControls_->Items(i);
    if (e.Control == nullptr) continue;
    const vcl::TRect r = CellRect(DisplColIndex(e.Col), DisplRowIndex(e.Row));
    // An empty rectangle means that the cell is not in view, so its control is hidden. It comes
    // back when a later call finds the cell in view again.
    if (r.IsEmpty()) {
      e.Control->SetVisible(false);
    } else {
      e.Control->SetBounds(r.Left, r.Top, r.Width(), r.Height());
      e.Control->SetVisible(true);
    }
  }
}

void TVadOdizadEzev::MoveColumnAndControls(Integer fromIndex, Integer toIndex) {
  // Checked before anything changes, so a bad index leaves the contents, the order and the
  // controls untouched.
  if (fromIndex < 0 || toIndex < 0 || fromIndex >= ColCount() || toIndex >= ColCount())
    throw vcl::EInvalidGridOperation("Grid index out of range");
  if (fromIndex == toIndex) return;
  // ColumnMoved rearranges the order list only where both places exist in it, so an empty list is
  // filled first.
  if (columnOrder_->Count() == 0) ResetColumnOrder();
  // The editor stands on a cell that is about to receive other contents, so it is closed before
  // the data moves.
  if (editorActive_) HideCellEditor();
  // The stored cells move first, so that the events and repaints set off by ColumnMoved already
  // see the new contents.
  StoreMoveColumn(fromIndex, toIndex);
  ColumnMoved(fromIndex, toIndex);
  for (Integer i = 0; i < cellControls_->Count(); ++i) {
    TControlEntry& e = cellControls_->Items(i);
    // Each control keeps to its cell's contents: its column number changes exactly as the move has
    // shifted the columns. Placing them waits until all numbers are right.
    e.Col = RenumberedAfterMove(e.Col, fromIndex, toIndex);
  }
  PlaceMovedControls();
  Invalidate();
}

void TVadOdizadEzev::MoveRowAndControls(Integer fromIndex, Integer toIndex) {
  if (fromIndex < 0 || toIndex < 0 || fromIndex >= RowCount() || toIndex >= RowCount())
    throw vcl::EInvalidGridOperation("Grid index out of range");
  if (fromIndex == toIndex) return;
  const TFloatingFooter* footer = floatingFooter_.get();
  // Refused here, before the data moves. RowMoved would put the strings back in this case, but the
  // controls below would still be renumbered.
  if (footer && footer->Visible && footer->FooterStyle == fsFixedLastRow && toIndex == RowCount() - 1) return;
  if (editorActive_) HideCellEditor();
  StoreMoveRow(fromIndex, toIndex);
  RowMoved(fromIndex, toIndex);
  for (Integer i = 0; i < cellControls_->Count(); ++i) {
    TControlEntry& e = cellControls_->Items(i);
    e.Row = RenumberedAfterMove(e.Row, fromIndex, toIndex);
  }
  PlaceMovedControls();
  Invalidate();
}

}  // namespace grid
