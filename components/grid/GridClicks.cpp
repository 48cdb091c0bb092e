// What a mouse button does on the cells: check boxes, radio buttons and
// groups, cell buttons, ratings, always-visible spin buttons, a double
// click sizing a column at a header border or editing a fixed cell, and
// the click events and the sort header click, around the class library's
// own mouse handling.
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "grid/GridComponent.h"
#include "grid/GridSpin.h"
#include "rtl/Convert.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

namespace grid {

namespace {

bool Inside(const TPixelRect& r, Integer x, Integer y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

// A rating value as the cell's text: halves written with one decimal.
AnsiString RatingText(double value) {
  const Integer tenths = static_cast<Integer>(std::lround(value * 10));
  return tenths % 10 == 0 ? std::to_string(tenths / 10) : std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

}  // namespace

void TVadOdizadEzev::MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, Integer x, Integer y) {
  // An editor the press opens is loaded from its cell, not typed in.
  struct TPressFlag {
    bool& flag;
    bool old;
    explicit TPressFlag(bool& f) : flag(f), old(f) { flag = true; }
    ~TPressFlag() { flag = old; }
  } pressing(inheritedMouseDown_);
  if (!shift.Contains(vcl::ssDouble) && MouseDownBefore(button, shift, x, y)) return;
  if (button == vcl::mbRight) {
    TBaseGrid::MouseDown(button, shift, x, y);
    const vcl::TGridCoord c = MouseCoord(x, y);
    if (c.X >= 0 && c.Y >= 0 && OnRightClickCell) OnRightClickCell(this, c.Y, c.X);
    MouseDownAfter(button, x, y);
    return;
  }
  if (button != vcl::mbLeft) {
    TBaseGrid::MouseDown(button, shift, x, y);
    return;
  }
  if (shift.Contains(vcl::ssDouble)) {
    ClickDouble(shift, x, y);
  } else {
    ClickPress(shift, x, y);
    MouseDownAfter(button, x, y);
  }
}

void TVadOdizadEzev::ClickPress(vcl::TShiftState shift, Integer x, Integer y) {
  spinUp_ = spinDown_ = false;
  dragPending_ = false;
  const vcl::TGridCoord at = MouseCoord(x, y);
  bool allow = true;
  if (OnCanClickCell) OnCanClickCell(this, at.Y, at.X, allow);
  // Refused: not even the class library's handling runs.
  if (!allow) return;
  if (ResizerPress(x, y)) return;
  lookupText_.clear();
  pressedButton_ = {-1, -1};
  if (MousePress(shift, x, y)) return;
  if (at.X < 0 || at.Y < 0) {
    if (editorActive_) HideCellEditor();
    TBaseGrid::MouseDown(vcl::mbLeft, shift, x, y);
    return;
  }
  const TCellCoord base = Model().BaseCell(RealColIndex(at.X), at.Y);
  const Integer c = DisplColIndex(base.X), r = base.Y, rc = base.X;
  const vcl::TRect cell = CellRect(c, r);
  const bool fixedCell = r < FixedRows() || c < FixedCols() || IsFixedForNavigation(rc, r);
  if (fixedCell && editorActive_) HideCellEditor();
  TCellControlHost& controls = CellControlState();
  bool editable = true;
  CheckCanEdit(rc, r, editable);

  // The always-visible spin buttons: the upper or lower half of the
  // rightmost 18 pixels steps the editor opened on the cell.
  if (controlLook_->SpinButtonsAlwaysVisible() && HasSpinEdit(rc, r) && x >= cell.Right - 18) {
    (y <= cell.Top + (cell.Bottom - cell.Top) / 2 ? spinUp_ : spinDown_) = true;
  }
  const TCellGraphic* g = controls.GetCellGraphic(rc, r);
  const TCellType type = g != nullptr ? g->CellType : ctEmpty;
  if (rc == 0 && type == ctNode && NodeClickPress(r, shift, x, y)) return;

  if (type == ctRadio && (editable || controlLook_->RadioAlwaysActive)) {
    if (editorActive_) HideCellEditor();
    RadioGroupClick(rc, r, y - cell.Top, x - cell.Left);
    return;
  }
  // Column 0 of an outline holds the glyphs and tree lines: a press there
  // off the glyph reports itself and leaves the selection alone.
  if (c == 0 && HasNodes() && r >= FixedRows() && r < RowCount() - FixedFooters() && !mouseActions_->RowSelect &&
      !Options().Contains(vcl::goRowSizing)) {
    if (OnMouseDown) OnMouseDown(this, vcl::mbLeft, shift, x, y);
    if (OnClickCell) OnClickCell(this, r, c);
    return;
  }
  // A press inside the selection (or on a header without the enhanced
  // moves) may start a drag out of the grid: the selection stays until the
  // release shows that none came.
  if (dragDropSettings_->OleDropSource && !Options().Contains(vcl::goEditing) &&
      (IsCellSelected(c, r) || (r < FixedRows() && !EnhRowColMove)) && type != ctButton && type != ctBitButton &&
      !controls.IsCheckBoxCell(c, r) && !(r < FixedRows() && (mouseActions_->ColSelect || mouseActions_->AllSelect)) &&
      c >= FixedCols() && ((x > cell.Left + 3 && x < cell.Right - 3) || !Options().Contains(vcl::goColSizing))) {
    if (CanFocus()) SetFocus();
    if (OnMouseDown) OnMouseDown(this, vcl::mbLeft, shift, x, y);
    dragPending_ = true;
    pressPoint_ = {x, y};
    if (OnClickCell) OnClickCell(this, r, c);
    return;
  }
  if (type == ctRating && editable) {
    if (editorActive_) HideCellEditor();
    double value = std::nearbyint((x - cell.Left) / 9.0) / 2;
    if (controls.RatingChange(rc, r, value)) {
      Model().SetDisplayCell(rc, r, RatingText(value));
      InvalidateCell(c, r);
    }
    return;
  }
  if (type == ctButton || type == ctBitButton) {
    if (editorActive_) HideCellEditor();
    if (!IsFixedForNavigation(rc, r) && (Col() != c || Row() != r) && SelectCell(c, r)) {
      SetCol(c);
      SetRow(r);
    }
    TPixelRect br{-1, -1, -1, -1};
    controls.GetCellButtonRect(c, r, br);
    if (Inside(br, x, y)) {
      controls.SetCellButtonDown(c, r, true);
      pressedButton_ = {c, r};
      SetMouseCapture(true);
      if (OnClickCell) OnClickCell(this, r, c);
    }
    return;
  }

  // Links, anchors and the form controls of mini-HTML.
  if (ClickLink(c, r, rc, x, y)) return;

  // Check boxes and radio buttons.
  bool canAct = Options().Contains(vcl::goEditing) || mouseActions_->RangeSelectAndEdit;
  CheckCanEdit(rc, r, canAct);
  const bool checkKind = controls.IsCheckBoxCell(c, r) || type == ctRadioButton;
  const bool rowCheck = c == 0 && mouseActions_->HotmailRowSelect();
  // Right to left the box is drawn mirrored inside its cell: the press is
  // measured on the cell's left-to-right self.
  Integer checkX = x;
  if (UseRightToLeftAlignment()) {
    const vcl::TRect cr = CellRect(c, r);
    checkX = cr.Left + cr.Right - 1 - x;
  }
  if (checkKind && (canAct || controlLook_->CheckAlwaysActive || rowCheck) && controls.IsCheckBoxHit(rc, r, checkX, y)) {
    if (editorActive_) HideCellEditor();
    if (CanFocus()) SetFocus();
    bool acted;
    if (type == ctRadioButton) {
      acted = controls.ToggleRadio(rc, r, true);
      if (acted && OnRadioButtonClick) OnRadioButtonClick(this, rc, r);
    } else {
      acted = controls.ToggleCheckBox(rc, r, true);
    }
    if (acted && showModified_->Enabled) {
      const Integer real = RealRowIndex(r);
      if (!rowModified_->HasValue(real)) rowModified_->Add(real);
      InvalidateCell(0, r);
    }
    bool state = false;
    controls.GetCellCheckState(rc, RealRowIndex(r), state);
    if (!navigation_->AlwaysEdit && !fixedCell && (Col() != c || Row() != r)) {
      SetCol(c);
      SetRow(r);
    }
    if (type != ctRadioButton && OnCheckBoxClick) OnCheckBoxClick(this, c, r, state);
    if (HideFocusRect) InvalidateCell(c, r);
    if (r < FixedRows() && mouseActions_->CheckAllCheck && type != ctRadioButton) {
      if (state)
        controls.CheckColumn(rc);
      else
        controls.UncheckColumn(rc);
    }
    if (OnMouseDown) OnMouseDown(this, vcl::mbLeft, shift, x, y);
    Click();
    return;
  }

  // A cell whose editor a single press opens: DirectEdit, or a combo cell
  // that always shows its drop-down button. Editing switched off only
  // because the current cell may not be edited counts as on: the move onto
  // this cell decides. An edit open elsewhere ends with that move, as on
  // any press (taking the focus from its editor first would leave it
  // half-open on the way).
  const bool dataCell = c >= FixedCols() && r >= FixedRows();
  const bool dropDown = dataCell && controlLook_->DropDownAlwaysVisible() && HasComboBox(rc, r);
  const bool onDemand = mouseActions_->EditOnDblClickOnly() && dropDown;
  const bool direct = dataCell && (canAct || EditingWanted() || onDemand) && (mouseActions_->DirectEdit || dropDown);

  // A cell fixed for navigation only reports its click.
  if (IsFixedForNavigation(rc, r) && !(r < FixedRows() || c < FixedCols())) {
    if (OnClickCell) OnClickCell(this, r, c);
    return;
  }
  // A press on the partly shown row at the bottom, the partly shown column
  // at the right or the first column while columns are scrolled away
  // brings that cell into view, and a drag from it selects while scrolling.
  const bool edgeCell = r == TopRow() + VisibleRowCount() || c == LeftCol() + VisibleColCount() ||
                        (c == LeftCol() && LeftCol() > FixedCols());
  const Integer topBefore = TopRow();
  TBaseGrid::MouseDown(vcl::mbLeft, shift, x, y);
  if (GridState() == vcl::gsSelecting && edgeCell && mouseActions_->NoAutoRangeScroll) state_ = vcl::gsNormal;
  if (TopRow() != topBefore && mouseActions_->NoScrollOnPartialRow) {
    SetTopRow(topBefore);
    Perform(vcl::WM_LBUTTONUP, 0, vcl::MakeLParam(static_cast<Word>(x), static_cast<Word>(y)));
  }
  if (OnClickCell) OnClickCell(this, r, c);
  // Near a column border the press may size the column instead.
  if (direct && x > cell.Left + 3 && x < cell.Right - 3 && !HasCellControl(c, r)) DirectEditPress(c, r, onDemand);
  // The always-visible spin buttons step the editor the press opened.
  if (spinUp_ || spinDown_) {
    if (!editorActive_) ShowCellEditor();
    if (auto* spin = dynamic_cast<TGridSpin*>(ActiveEditorControl())) {
      if (spinUp_)
        spin->StepUp(false);
      else
        spin->StepDown(false);
    }
  }
}

void TVadOdizadEzev::DirectEditPress(Integer col, Integer row, bool onDemand) {
  if (onDemand && !Options().Contains(vcl::goEditing)) {
    SwitchEditing(true);
    if (CanFocus()) SetFocus();
  }
  // The class library's press moved the current cell unless the move was
  // refused; asked again, a refusal still stands and opens nothing.
  if (Col() != col || Row() != row) {
    bool allow = true;
    CellChanging(col, row, allow);
    if (!allow) return;
    FocusCell(col, row, true);
    if (Col() != col || Row() != row) return;
  }
  // The move onto the cell decided whether it may be edited (its editor
  // type edNone included).
  bool canEdit = Options().Contains(vcl::goEditing) || mouseActions_->RangeSelectAndEdit;
  CheckCanEdit(RealColIndex(col), row, canEdit);
  if (!canEdit || editorActive_) return;
  StartEditCell(col, row);
  ShowCellEditor();
}

void TVadOdizadEzev::MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, Integer x, Integer y) {
  // The right button's release belongs to an enhanced move that shows its
  // drag cursor.
  if (button == vcl::mbRight && (GridState() == vcl::gsColMoving || GridState() == vcl::gsRowMoving) &&
      vcl::Screen && vcl::Screen->Cursor() == vcl::crDrag)
    return;
  // The release reports the selection: a click that made another cell
  // current is told here, as a key that moves the cell is told at once.
  const vcl::TGridRect before = Selection();
  const bool report = button == vcl::mbLeft || (button == vcl::mbRight && mouseActions_->SelectOnRightClick);
  const auto release = [&](const std::function<void()>& inherited) {
    if (report) SelectionChanged(before.Left, before.Top, before.Right, before.Bottom);
    inherited();
    const vcl::TGridRect now = Selection();
    if (!(now == before)) SelectionChanged(now.Left, now.Top, now.Right, now.Bottom);
  };
  // The release that ends a double click which sized a column never sorts.
  const bool dblClickSized = std::exchange(dblClickSized_, false);
  if (MouseRelease(button, x, y)) return;
  const bool sizedOrMoved = colSized_ || rowSized_ || movedInPress_;
  colSized_ = rowSized_ = movedInPress_ = false;
  if (button == vcl::mbLeft && resizing_) {
    release([&] { TBaseGrid::MouseUp(button, shift, x, y); });
    ResizerRelease();
    return;
  }
  if (button == vcl::mbLeft && dragPending_) {
    release([&] { OleDragPendingRelease(); });
    return;
  }
  if (button == vcl::mbLeft && fixedPressed_) SetHoveredFixedCell(hoverFixedCol_, hoverFixedRow_, false);
  if (button == vcl::mbLeft && DisjunctCellRelease(shift, x, y)) return;
  if (button == vcl::mbLeft) FilterMouseUp(x, y);
  if (button == vcl::mbLeft && pressedHtmlButton_.X >= 0) {
    const TCellCoord pressed = pressedHtmlButton_;
    pressedHtmlButton_ = {-1, -1};
    InvalidateCell(DisplColIndex(pressed.X), pressed.Y);
  }
  if (button == vcl::mbLeft && pressedButton_.X >= 0) {
    const TCellCoord pressed = pressedButton_;
    pressedButton_ = {-1, -1};
    SetMouseCapture(false);
    TCellControlHost& controls = CellControlState();
    const vcl::TGridCoord at = MouseCoord(x, y);
    bool editable = true;
    CheckCanEdit(RealColIndex(pressed.X), pressed.Y, editable);
    const bool fixedCell = pressed.Y < FixedRows() || pressed.X < FixedCols();
    const bool inside = [&] {
      if (at.X < 0 || at.Y < 0) return false;
      TPixelRect br{-1, -1, -1, -1};
      controls.GetCellButtonRect(at.X, at.Y, br);
      return Inside(br, x, y);
    }();
    if (at.X >= 0 && at.Y >= 0 &&
        (editable || controlLook_->NoDisabledButtonLook() || fixedCell)) {
      controls.SetCellButtonDown(pressed.X, pressed.Y, false);
      if (inside && OnButtonClick) OnButtonClick(this, RealColIndex(pressed.X), pressed.Y);
    } else {
      controls.SetCellButtonDown(pressed.X, pressed.Y, false);
    }
    if (inside) {
      release([&] { TBaseGrid::MouseUp(button, shift, x, y); });
      return;
    }
  }
  release([&] { TBaseGrid::MouseUp(button, shift, x, y); });
  userSizing_ = false;
  if (button != vcl::mbLeft || sizedOrMoved) return;
  const vcl::TGridCoord at = MouseCoord(x, y);
  if (at.X > 0 && at.Y >= FixedRows() && grouping_->AutoSelectGroup) SelectNodeGroup(at.Y);
  const TSortSettings& sort = *sortSettings_;
  if (at.X < 0 || at.Y < 0 || (at.X < FixedCols() && !sort.FixedCols)) return;
  TCellControlHost& controls = CellControlState();
  const Integer rc = RealColIndex(at.X);
  if (controls.IsCheckBoxCell(at.X, at.Y)) {
    bool state = false;
    controls.GetCellCheckState(rc, RealRowIndex(at.Y), state);
    if (OnCheckBoxMouseUp) OnCheckBoxMouseUp(this, rc, at.Y, state);
  } else if (controls.IsRadioGroupCell(at.X, at.Y)) {
    Integer index = -1;
    controls.GetRadioChoice(rc, at.Y, index);
    if (OnRadioMouseUp) OnRadioMouseUp(this, rc, at.Y, index);
  }
  // The sort header click: pressed and released in the sort row, away from
  // the column borders, the header's drop-down glyph and a check box.
  if (dblClickSized) return;
  const vcl::TRect cell = CellRect(at.X, at.Y);
  if (at.Y == 0 && Options().Contains(vcl::goColSizing) && (x - cell.Left < 4 || cell.Right - x < 4)) return;
  if (x >= cell.Right - 16 && (controlLook_->FixedDropDownButton || GetColumnFilter(rc))) return;
  if (at.Y != sort.Row() || MouseCoord(mousePress_.X, mousePress_.Y).Y != sort.Row() || FixedRows() <= 0 || !sort.Show() ||
      RowCount() <= 2 || controls.IsCheckBoxHit(rc, at.Y, x, y))
    return;
  const bool indexKey = shift.Contains(sort.IndexSortKey == ikCtrl ? vcl::ssCtrl : vcl::ssShift);
  if (!SortClick(rc, indexKey)) InvalidateCell(at.X, sort.Row());
}

void TVadOdizadEzev::ClickDouble(vcl::TShiftState shift, Integer x, Integer y) {
  vcl::TGridCoord at = MouseCoord(x, y);
  // Right of the last column counts as row 0 of the last column; below
  // the last row, left of that edge, there is no cell.
  if (at.X < 0 && at.Y < 0 && !FixedRowAlways() && x >= 0) {
    const vcl::TRect last = CellRect(ColCount() - 1, FixedRows() > 0 ? 0 : TopRow());
    if (!last.IsEmpty() && x >= last.Right) at = {ColCount() - 1, 0};
  }
  // A header border: the column left of it sized to its contents.
  if (at.Y >= 0 && at.Y < FixedRows() && at.X >= 0 && Options().Contains(vcl::goColSizing) &&
      mouseActions_->AutoSizeColOnDblClick) {
    const vcl::TRect cell = CellRect(at.X, at.Y);
    Integer col = -1;
    if (x - cell.Left <= 3 && at.X - 1 >= FixedCols())
      col = at.X - 1;
    else if (cell.Right - x <= 3 && at.X >= FixedCols())
      col = at.X;
    if (col >= 0) {
      bool allow = true;
      if (OnColumnSize) OnColumnSize(this, col, allow);
      if (allow) {
        AutoSizeCol(col, 0);
        dblClickSized_ = true;
        if (OnEndColumnSize) OnEndColumnSize(this, col);
      }
      TBaseGrid::MouseDown(vcl::mbLeft, shift, x, y);
      return;
    }
  }
  if (at.X < 0 || at.Y < 0) {
    TBaseGrid::MouseDown(vcl::mbLeft, shift, x, y);
    return;
  }
  // Inside a cell button the double click is the button's.
  if (CellControlState().IsButtonCell(RealColIndex(at.X), at.Y)) {
    TPixelRect br{-1, -1, -1, -1};
    CellControlState().GetCellButtonRect(at.X, at.Y, br);
    if (Inside(br, x, y)) return;
  }
  TBaseGrid::MouseDown(vcl::mbLeft, shift, x, y);
  if (OnDblClickCell) OnDblClickCell(this, at.Y, at.X);
  // Where editing is taken on by demand, the double click is the demand.
  if (mouseActions_->EditOnDblClickOnly()) {
    const bool rangeEdit = mouseActions_->RangeSelectAndEdit;
    mouseActions_->RangeSelectAndEdit = true;
    const bool allowed = IsCellEditable(RealColIndex(at.X), at.Y);
    mouseActions_->RangeSelectAndEdit = rangeEdit;
    if (allowed) {
      auto options = Options();
      options.Include(vcl::goEditing);
      SetOptions(options);
      StartEditCell(at.X, at.Y);
      ShowCellEditor();
    }
  } else if (mouseActions_->RangeSelectAndEdit && IsCellEditable(RealColIndex(at.X), at.Y)) {
    auto options = Options();
    options.Include(vcl::goEditing);
    SetOptions(options);
    // A press on the cell, now editable, opens its editor as a press on
    // the current cell does.
    const TCellCoord base = Model().BaseCell(RealColIndex(at.X), at.Y);
    const vcl::TRect r = CellRect(DisplColIndex(base.X), base.Y);
    MouseDown(vcl::mbLeft, {}, r.Left + 4, r.Top + 4);
  }
  if ((at.Y < FixedRows() && mouseActions_->FixedRowsEdit == fceDblClick) ||
      (at.X < FixedCols() && mouseActions_->FixedColsEdit == fceDblClick))
    EditFixedCell(at.X, at.Y);
}

void TVadOdizadEzev::RadioGroupClick(Integer col, Integer row, Integer y, Integer x) {
  TCellControlHost& controls = CellControlState();
  const TCellCoord base = Model().BaseCell(col, row);
  TCellGraphic* g = controls.GetCellGraphic(base.X, base.Y);
  if (g == nullptr || g->CellType != ctRadio) return;
  const Integer displayCol = DisplColIndex(base.X);
  if (!IsFixedForNavigation(base.X, base.Y) && (Col() != displayCol || Row() != base.Y)) {
    SetCol(displayCol);
    SetRow(base.Y);
  }
  const auto* options = static_cast<const rtl::TStrings*>(g->CellBitmap());
  if (options == nullptr) return;
  vcl::TCanvas* canvas = Canvas();
  vcl::TBrush brush;
  vcl::TFont font;
  ApplyCellFont(base.X, displayCol, &brush, &font, TGridDrawState{}, base.Y);
  vcl::TFont kept;
  kept.Assign(canvas->Font());
  canvas->Font()->Assign(&font);
  const TControlStyle style = controlLook_->ControlStyle();
  const Integer radio = style >= csWinXP ? 16 : controlLook_->RadioSize();
  const Integer step = std::max(radio, canvas->TextHeight("gh"));
  Integer start = 0, chosen = -1;
  for (Integer i = 0; i < options->Count() && chosen < 0; ++i) {
    const Integer span = g->CellBoolean ? canvas->TextWidth(options->Get(i)) + radio : step;
    const Integer offset = g->CellBoolean ? x : y;
    if (offset > start && offset < start + span) chosen = i;
    start += span;
  }
  canvas->Font()->Assign(&kept);
  if (chosen < 0) return;
  if (g->CellIndex == -1)
    Model().SetDisplayCell(base.X, base.Y, options->Get(chosen));
  else
    g->CellIndex = chosen;
  Model().SetDisplayCell(base.X, base.Y, Model().GetDisplayCell(base.X, base.Y));
  if (g->CellIndex != -1) g->CellIndex = chosen;
  InvalidateCell(displayCol, base.Y);
  if (OnRadioClick) OnRadioClick(this, base.X, base.Y, chosen);
}

void TVadOdizadEzev::EditFixedCell(Integer col, Integer row) {
  auto* edit = dynamic_cast<vcl::TEdit*>(EditorControl(ecTransEdit));
  if (edit == nullptr) return;
  if (fixedEditCell_.X >= 0 && !CloseFixedCellEditor(true)) return;
  bool canEdit = false;
  CheckCanEdit(RealColIndex(col), row, canEdit);
  if (canEdit) return;
  const vcl::TRect r = CellRect(col, row);
  fixedEditCell_ = {col, row};
  edit->SetParent(this);
  edit->SetBounds(r.Left + 1, r.Top + 1, r.Width() - 2, r.Height() - 2);
  edit->SetText(Cells(col, row));
  edit->OnExit = [this, edit](vcl::TObject*) {
    // A refused text keeps the editor and its focus.
    if (!CloseFixedCellEditor(true) && edit->CanFocus()) edit->SetFocus();
  };
  edit->OnKeyDown = [this](vcl::TObject*, Word& key, vcl::TShiftState) {
    if (key == vcl::VK_RETURN || key == vcl::VK_ESCAPE) {
      CloseFixedCellEditor(key == vcl::VK_RETURN);
      key = 0;
    }
  };
  edit->SetEnabled(true);
  edit->Show();
  if (edit->CanFocus()) edit->SetFocus();
}

bool TVadOdizadEzev::CloseFixedCellEditor(bool store) {
  auto* edit = dynamic_cast<vcl::TEdit*>(EditorControl(ecTransEdit));
  if (edit == nullptr || fixedEditCell_.X < 0) return true;
  const TCellCoord cell = fixedEditCell_;
  if (store) {
    AnsiString text = edit->Text();
    bool valid = true;
    if (OnCellValidate) OnCellValidate(this, RealColIndex(cell.X), cell.Y, text, valid);
    if (!valid) {
      // The owner's replacement, if any, is what the user corrects, on the
      // fixed cell made current meanwhile.
      if (text != edit->Text()) edit->SetText(text);
      // The grid's own move: its cell rules keep the user off fixed cells,
      // not the grid.
      struct TFixedCellMove {
        Integer& count;
        explicit TFixedCellMove(Integer& c) : count(c) { ++count; }
        ~TFixedCellMove() { --count; }
      } moving(gridMoving_);
      FocusAnyCell(cell.X, cell.Y);
      return false;
    }
    if (OnEditingDone) OnEditingDone(this);
    SetCells(RealColIndex(cell.X), cell.Y, text);
  }
  fixedEditCell_ = {-1, -1};
  edit->OnExit = nullptr;
  edit->Hide();
  InvalidateCell(cell.X, cell.Y);
  return true;
}

}  // namespace grid
