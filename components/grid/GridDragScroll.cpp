// Scrolling while something of the program is dragged over the grid's
// margins, on a timer that waits InitialDelay before its first step and
// RepeatDelay between the others.
#include "grid/GridComponent.h"

namespace grid {

void TVadOdizadEzev::DragOver(vcl::TObject* source, Integer x, Integer y, vcl::TDragState state, bool& accept) {
  const TDragScrollOptions& o = *dragScrollOptions_;
  if (o.Active) {
    const Integer old = dragScrollDirs_;
    dragScrollDirs_ = 0;
    if (state == vcl::dsDragLeave) {
      dragScrollTimer_.reset();
    } else {
      const TDragScrollMargins& m = *o.Margins();
      if (y < m.TopMargin)
        dragScrollDirs_ |= dsdUp;
      else if (y > Height() - m.BottomMargin)
        dragScrollDirs_ |= dsdDown;
      if (x < m.LeftMargin)
        dragScrollDirs_ |= dsdLeft;
      else if (x > Width() - m.RightMargin)
        dragScrollDirs_ |= dsdRight;
      if (dragScrollDirs_ != 0) {
        if (!dragScrollTimer_) {
          dragScrollTimer_ = std::make_unique<vcl::TTimer>(nullptr);
          dragScrollTimer_->SetInterval(o.Delays()->InitialDelay);
          dragScrollTimer_->OnTimer = [this](vcl::TObject*) { DragScrollTimer(); };
          dragScrollTimer_->SetEnabled(true);
        } else if (old == 0) {
          dragScrollTimer_->SetInterval(o.Delays()->InitialDelay);
        }
      } else {
        dragScrollTimer_.reset();
      }
    }
  } else {
    dragScrollTimer_.reset();
  }
  TBaseGrid::DragOver(source, x, y, state, accept);
}

void TVadOdizadEzev::DragScrollTimer() {
  const TDragScrollOptions& o = *dragScrollOptions_;
  if (!o.Active) {
    // Stopped; it is freed by the next drag over the grid or with the
    // grid, not here while it is still firing.
    dragScrollTimer_->SetEnabled(false);
    return;
  }
  dragScrollTimer_->SetInterval(o.Delays()->RepeatDelay);
  Integer dirs = dragScrollDirs_;
  bool canScroll = true;
  if (OnDragScroll) OnDragScroll(this, TopRow(), LeftCol(), dirs, canScroll);
  if (!canScroll) return;
  if ((dirs & dsdUp) && TopRow() > FixedRows()) SetTopRow(TopRow() - 1);
  if ((dirs & dsdDown) && TopRow() + VisibleRowCount() < RowCount()) SetTopRow(TopRow() + 1);
  if ((dirs & dsdLeft) && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
  if ((dirs & dsdRight) && LeftCol() + VisibleColCount() < ColCount()) SetLeftCol(LeftCol() + 1);
}

}  // namespace grid
