// The grid's own 500 ms timer beyond the lookup expiry: the current cell
// following the mouse (Hovering) and the blink phase of mini-HTML blinking
// text.
#include "grid/GridComponent.h"
#include "grid/model/GridUtils.h"
#include "vcl/WinApi.h"

namespace grid {

void TVadOdizadEzev::SetHovering(bool value) {
  hovering_ = value;
  ArmGridTimer();
}

void TVadOdizadEzev::SetEnableBlink(bool value) {
  enableBlink_ = value;
  ArmGridTimer();
}

bool TVadOdizadEzev::GridTimerNeeded() const {
  return (hovering_ && !ComponentState().Contains(vcl::csDesigning)) || enableBlink_ ||
         (navigation_->AutoGotoIncremental && !lookupText_.empty()) || oleScrollCounter_ % 2 != 0;
}

void TVadOdizadEzev::ArmGridTimer() {
  if (gridTimerArmed_ || !HandleAllocated() || !GridTimerNeeded()) return;
  gridTimerArmed_ = vcl::SetTimer(Handle(), GridTimerId, 500) != 0;
}

void TVadOdizadEzev::GridTimerTick() {
  ++tickCount_;
  // A drag's sideways scrolling waits for the next tick.
  if (oleScrollCounter_ % 2 != 0) ++oleScrollCounter_;
  if (hovering_ && !ComponentState().Contains(vcl::csDesigning)) {
    const vcl::TPoint screen = vcl::GetCursorPos();
    const vcl::TPoint p = ScreenToClient(screen);
    // Only the grid itself under the mouse: not a window lying over it.
    if (p.X >= 0 && p.Y >= 0 && p.X < ClientWidth() && p.Y < ClientHeight() && HandleAllocated() &&
        vcl::WindowFromPoint(screen) == Handle()) {
      const vcl::TGridCoord cell = MouseCoord(p.X, p.Y);
      if (cell.X >= FixedCols() && cell.X < ColCount() && cell.Y >= FixedRows() && cell.Y < RowCount()) {
        if (CanFocus() && !Focused()) SetFocus();
        SetRow(cell.Y);
        SetCol(cell.X);
      }
    }
  }
  if (enableBlink_) {
    blinkPhase_ = !blinkPhase_;
    auto blink = [this](Integer col, Integer row) {
      if (col < ColCount() && row < RowCount() && UpperPos("<BLI", Cells(col, row)) > 0) InvalidateCell(col, row);
    };
    const Integer lastRow = TopRow() + VisibleRowCount();
    const Integer lastCol = LeftCol() + VisibleColCount();
    // The visible cells, the fixed rows over the visible columns and the
    // fixed columns beside the visible rows; not the fixed corner.
    for (Integer row = TopRow(); row <= lastRow; ++row)
      for (Integer col = LeftCol(); col <= lastCol; ++col) blink(col, row);
    for (Integer row = 0; row < FixedRows(); ++row)
      for (Integer col = LeftCol(); col <= lastCol; ++col) blink(col, row);
    for (Integer col = 0; col < FixedCols(); ++col)
      for (Integer row = TopRow(); row <= lastRow; ++row) blink(col, row);
  }
  if (!GridTimerNeeded() && HandleAllocated()) {
    vcl::KillTimer(Handle(), GridTimerId);
    gridTimerArmed_ = false;
  }
}

}  // namespace grid
