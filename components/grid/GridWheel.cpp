// The wheel (a parent asked first), Ctrl+wheel zoom and the middle-button
// pan with its timer and direction cursors.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include "grid/GridComponent.h"
#include "vcl/Forms.h"
#include "vcl/WinApi.h"

namespace grid {

namespace {

// A pointer exactly 5 pixels from the origin still counts as resting; motion starts at the sixth.
constexpr Integer PanDeadZone = 5;
constexpr Integer PanGlyphSize = 26;
// The first of nine consecutive ids. RegisterPanCursors adds its table index to it and
// PanCursorFor returns the same numbers as literals, so the two have to change together.
constexpr vcl::TCursor PanCursorBase = 8000;
// Bounds the running sum zoomTotal_ in both directions, not a single step.
constexpr Integer ZoomLimit = 10;

// The pan cursor of a direction: 8000 no motion, 8001 down, 8002 left,
// 8003 right, 8004 up, 8005 up-right, 8006 up-left, 8007 down-right,
// 8008 down-left.
vcl::TCursor PanCursorFor(Integer dx, Integer dy) {
  // The rest and the straight directions are settled first, so the last two lines can take both
  // parts as non-zero: dx 1 with dy -1 ends at 8005.
  if (dx == 0 && dy == 0) return PanCursorBase;
  if (dx == 0) return static_cast<vcl::TCursor>(dy > 0 ? 8001 : 8004);
  if (dy == 0) return static_cast<vcl::TCursor>(dx < 0 ? 8002 : 8003);
  if (dy < 0) return static_cast<vcl::TCursor>(dx > 0 ? 8005 : 8006);
  return static_cast<vcl::TCursor>(dx > 0 ? 8007 : 8008);
}

// A 32 x 32 cursor: a ring with a dot and, unless it is the no-motion one,
// an arrow pointing the way the view moves.
void RegisterPanCursor(vcl::TCursor id, Integer dx, Integer dy) {
  constexpr int size = 32;
  std::vector<std::string> rows(size, std::string(size, '.'));
  auto put = [&](int x, int y, char c) {
    if (x >= 0 && y >= 0 && x < size && y < size) rows[y][x] = c;
  };
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Squared distances from the centre (16, 16) avoid a root per pixel: 30 to 49 is a ring
      // about 5.5 to 7 pixels out, up to 4 a dot of radius 2.
      const int d2 = (x - 16) * (x - 16) + (y - 16) * (y - 16);
      if (d2 <= 49 && d2 >= 30) put(x, y, '#');
      if (d2 <= 4) put(x, y, '#');
    }
  if (dx != 0 || dy != 0) {
    // A filled arrowhead beyond the ring: its tip 14 pixels out, its base
    // 9 pixels out and 10 wide.
    const double len = std::sqrt(double(dx * dx + dy * dy));
    // A unit vector gives diagonal arrows the same length as straight ones: (1, 1) becomes about
    // (0.71, 0.71).
    const double ux = dx / len, uy = dy / len;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        // The pixel's distance along the direction and sideways from it. The allowed half-width
        // falls from 5 at the base, 9 pixels out, to 0 at the tip, 14 pixels out.
        const double along = (x - 16) * ux + (y - 16) * uy;
        const double across = std::abs((x - 16) * -uy + (y - 16) * ux);
        if (along >= 9 && along <= 14 && across <= (14 - along)) put(x, y, '#');
      }
  }
  // The header promises 32 columns, 32 rows, 2 colours and 1 character per pixel; it must agree
  // with size and with the two characters used in rows.
  std::string xpm = "/* XPM */\nstatic char* c[] = {\n\"32 32 2 1\",\n\". c None\",\n\"# c #000000\",\n";
  for (int y = 0; y < size; ++y) xpm += "\"" + rows[y] + "\"" + (y + 1 < size ? ",\n" : "\n");
  xpm += "};\n";
  // The cursor id and the process id in the name keep two cursors, or two running programs, from
  // writing the same file.
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("tolvane-grid-pan-" + std::to_string(id) + "-" + std::to_string(getpid()) + ".xpm");
  if (FILE* f = std::fopen(file.c_str(), "wb")) {
    std::fwrite(xpm.data(), 1, xpm.size(), f);
    std::fclose(f);
    // The hot spot is the centre of the ring. The id is registered only when the load succeeds,
    // and the file is needed no longer than that.
    if (vcl::HCURSOR cursor = vcl::LoadCursorFromFile(file.string(), {16, 16})) vcl::Screen->SetCursors(id, cursor);
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
  }
}

void RegisterPanCursors() {
  static bool registered = false;
  // Without a screen object the flag stays unset, so a later call can still register the cursors.
  if (registered || vcl::Screen == nullptr) return;
  registered = true;
  // The order of this table is the order of the ids: entry 5, {1, -1}, is up-right and becomes
  // 8005.
  const Integer ways[9][2] = {{0, 0}, {0, 1}, {-1, 0}, {1, 0}, {0, -1}, {1, -1}, {-1, -1}, {1, 1}, {-1, 1}};
  for (Integer i = 0; i < 9; ++i)
    RegisterPanCursor(static_cast<vcl::TCursor>(PanCursorBase + i), ways[i][0], ways[i][1]);
}

}  // namespace

// ===== zoom =====

bool TVadOdizadEzev::Zoom(Integer delta) {
  // A step that would pass the limit is refused whole, not shortened: at a total of 9 a delta of 3
  // returns false and changes nothing.
  if (zoomTotal_ + delta < -ZoomLimit || zoomTotal_ + delta > ZoomLimit) return false;
  zoomTotal_ += delta;
  for (Integer c = 0; c < ColCount(); ++c) {
    const Integer w = ColWidths(c);
    // Hidden columns, of width 0, stay hidden, and a column that the delta would bring to 0 or
    // less keeps its width instead of vanishing. Rows follow the same rule.
    if (w > 0 && w + delta > 0) SetColWidths(c, w + delta);
  }
  for (Integer r = 0; r < RowCount(); ++r) {
    const Integer h = RowHeights(r);
    if (h > 0 && h + delta > 0) SetRowHeights(r, h + delta);
  }
  if (ScrollProportional()) {
    UpdateVertProportionalScroll();
    UpdateHorzProportionalScroll();
  }
  return true;
}

// ===== wheel =====

bool TVadOdizadEzev::WheelMessage(vcl::TMessage& message) {
  if (message.Msg != vcl::WM_MOUSEWHEEL || pan_.Active || ComponentState().Contains(vcl::csDesigning)) return false;
  // A parent that takes the wheel goes first.
  if (Parent() != nullptr && Parent()->Perform(vcl::CM_MOUSEWHEEL, message.WParam, message.LParam) != 0) {
    message.Result = 1;
    return true;
  }
  const vcl::TWMMouseWheel w(message);
  const vcl::TShiftState shift = vcl::KeysToShiftState(w.Keys);
  if (w.WheelDelta == 0) return true;
  bool handled = false;
  // The message carries screen coordinates, while the handler gets client ones. Setting handled
  // ends the work here.
  if (OnMouseWheel) OnMouseWheel(this, shift, w.WheelDelta, ScreenToClient({w.XPos, w.YPos}), handled);
  if (handled) {
    message.Result = 1;
    return true;
  }
  const bool towardsUser = w.WheelDelta < 0;
  // A message may carry several notches; a smaller turn counts as one.
  const Integer notches = std::max<Integer>(1, std::abs(static_cast<Integer>(w.WheelDelta)) / vcl::WHEEL_DELTA);
  if (shift.Contains(vcl::ssCtrl) && IntelliZoom) {
    bool changed = false;
    // Zoom stands on the left of || so that it runs for every notch; the other way round, the
    // first success would skip the rest.
    for (Integer n = 0; n < notches; ++n) changed = Zoom(towardsUser ? wheelLines_ : -wheelLines_) || changed;
    if (changed) {
      // Every cell keeps at least its content with 4 pixels of room.
      TCellControlHost& controls = CellControlState();
      for (Integer c = 0; c < ColCount(); ++c) {
        // Contents are looked up by real column, widths by display column, so both indexes are
        // carried along.
        const Integer real = RealColIndex(c);
        for (Integer r = 0; r < RowCount(); ++r) {
          if (Model().GetDisplayCell(real, r).empty() && controls.GetCellGraphic(real, r) == nullptr) continue;
          vcl::TSize size{};
          MeasureCellContent(real, c, r, size, false, false);
          const TExtent g = controls.GetCellGraphicSize(real, r);
          const Integer needX = size.cx + g.Width + 2 * 4;
          const Integer needY = size.cy + g.Height + 2 * 4;
          // Content of a merged cell spreads over several columns or rows, so it must not stretch
          // a single one. Otherwise a text of 40 pixels beside a graphic of 16 asks for 64.
          if (!Model().IsMergedCell(real, r) && ColWidths(c) > 0 && needX > ColWidths(c)) SetColWidths(c, needX);
          if (!Model().IsMergedVert(real, r) && RowHeights(r) > 0 && needY > RowHeights(r)) SetRowHeights(r, needY);
        }
      }
    }
    message.Result = 1;
    return true;
  }
  if (!EnableWheel) {
    message.Result = 0;
    return true;
  }
  // With nothing but fixed rows there is no row the wheel could move to.
  if (FixedRowAlways() && RowCount() <= std::max<Integer>(1, FixedRows())) {
    message.Result = 0;
    return true;
  }
  const vcl::TGridRect before = Selection();
  // A WheelIncrement of 1 or more replaces wheelLines_; 3 lines and 2 notches make a step of 6.
  const Integer step = (mouseActions_->WheelIncrement >= 1 ? mouseActions_->WheelIncrement : wheelLines_) * notches;
  const bool scroll = mouseActions_->WheelAction() == waScroll;
  const Integer keptLeft = LeftCol();
  Integer target = Row();
  if (scroll) {
    // The top row at which the last rows fill the view: 100 rows with 20 visible give 80. When
    // everything fits, the first normal row is used.
    const Integer lastTop = std::max(FixedRows(), RowCount() - VisibleRowCount());
    if (towardsUser) {
      // Near the end the step is cut, from 78 by 5 to 80. The test before it keeps a view already
      // at or past lastTop from being pulled back.
      if (TopRow() < lastTop) SetTopRow(std::clamp(TopRow() + step, FixedRows(), lastTop));
    } else if (TopRow() > FixedRows()) {
      SetTopRow(TopRow() - std::min(step, TopRow() - FixedRows()));
    }
  } else {
    target = Row() + (towardsUser ? step : -step);
  }
  const Integer lastRow = RowCount() - FixedFooters() - 1;
  // Footer rows are no target: 50 rows with one footer end at 48. The inner max keeps the upper
  // bound from falling below the lower one, which std::clamp does not allow.
  target = std::clamp(target, FixedRows(), std::max(FixedRows(), lastRow));
  if (Col() >= ColCount() && Row() >= RowCount()) MoveCurrent(ColCount() - 1, RowCount() - 1, true, true);
  if (Col() < FixedCols() || Col() >= ColCount())
    MoveCurrent(std::clamp(Col(), FixedCols(), ColCount() - 1), Row(), true, true);
  if (target >= FixedRows() && target < RowCount()) {
    BeginUpdate();
    if (!scroll) {
      if (mouseActions_->DisjunctRowSelect()) ClearRowMarks();
      const Integer from = Row();
      MoveCurrent(Col(), target, true, true);
      if (Row() != target) {
        // Refused: half the way, to the nearest whole row.
        const Integer half = from + static_cast<Integer>(std::lround((target - from) / 2.0));
        if (half != from) MoveCurrent(Col(), half, true, true);
        if (!towardsUser && TopRow() > FixedRows()) SetTopRow(TopRow() - 1);
      }
    }
    // Moving the current cell can scroll sideways; with whole rows selected the left column noted
    // before the move is put back.
    if (Options().Contains(vcl::goRowSelect) && navigation_->KeepHorizScroll) SetLeftCol(keptLeft);
    EndUpdate();
  }
  message.Result = 1;
  const vcl::TGridRect after = Selection();
  // The selection is compared once, after all moves, so a refused try followed by a half step is
  // reported here as one change.
  if (after.Left != before.Left || after.Top != before.Top || after.Right != before.Right ||
      after.Bottom != before.Bottom)
    SelectionChanged(after.Left, after.Top, after.Right, after.Bottom);
  return true;
}

// ===== pan =====

bool TVadOdizadEzev::PanMessage(vcl::TMessage& message) {
  switch (message.Msg) {
    case vcl::WM_TIMER:
      // Timers with another id are left to other handlers; only the pan's own tick is consumed.
      if (message.WParam != PanTimerId) return false;
      if (pan_.Active && IntelliPan != ipNone) PanTick();
      return true;
    case vcl::WM_MOUSEMOVE:
      if (pan_.Active) {
        const vcl::TWMMouse m(message);
        // Only the pointer is noted here. The motion happens in PanTick, so the pan goes on while
        // the mouse rests away from the origin.
        pan_.Pointer = m.Pos();
      }
      return false;
    case vcl::WM_MBUTTONDOWN:
    case vcl::WM_LBUTTONDOWN:
    case vcl::WM_RBUTTONDOWN:
    case vcl::WM_KEYDOWN:
      // Any of these presses ends a running pan, and since false is returned the press also takes
      // its normal course.
      if (pan_.Active) {
        EndPan();
        return false;
      }
      if (message.Msg == vcl::WM_MBUTTONDOWN && IntelliPan != ipNone && wheelLines_ != 0 &&
          RowCount() > FixedRows() && !ComponentState().Contains(vcl::csDesigning)) {
        RegisterPanCursors();
        const vcl::TWMMouse m(message);
        // The cursor and the hint setting are noted before they are replaced; EndPan restores both
        // from pan_.
        pan_.Kept = vcl::Screen->Cursor();
        vcl::Screen->SetCursor(PanCursorBase);
        pan_.CursorId = PanCursorBase;
        pan_.Active = true;
        pan_.Origin = m.Pos();
        pan_.Pointer = m.Pos();
        // A tick every 10 milliseconds. The capture lets moves outside the grid still reach it.
        vcl::SetTimer(Handle(), PanTimerId, 10);
        SetMouseCapture(true);
        pan_.KeptShowHint = ShowHint();
        SetShowHint(false);
        Invalidate();
      }
      return false;
    default: return false;
  }
}

void TVadOdizadEzev::PanTick() {
  const vcl::TPoint p = pan_.Pointer;
  // With the origin at x 100, pointers from 95 to 105 give 0, 94 gives -1 and 106 gives 1.
  Integer dx = p.X < pan_.Origin.X - PanDeadZone ? -1 : p.X > pan_.Origin.X + PanDeadZone ? 1 : 0;
  Integer dy = p.Y < pan_.Origin.Y - PanDeadZone ? -1 : p.Y > pan_.Origin.Y + PanDeadZone ? 1 : 0;
  if (IntelliPan == ipVertical) dx = 0;
  if (IntelliPan == ipHorizontal) dy = 0;
  const vcl::TGridRect before = Selection();
  const Integer lastRow = std::max(FixedRows(), RowCount() - FixedFooters() - 1);
  const Integer lastCol = std::max(FixedCols(), std::min(ColCount() - FixedRightCols() - 1, ColCount() - 1));
  // A current cell among the fixed or footer cells is first brought into the range the pan may
  // use.
  if (Row() < FixedRows() || Row() > lastRow || Col() < FixedCols() || Col() > lastCol)
    MoveCurrent(std::clamp(Col(), FixedCols(), lastCol), std::clamp(Row(), FixedRows(), lastRow), true, true);
  // Either the view or the current cell moves, in both cases by at most one column and one row per
  // tick.
  if (mouseActions_->WheelAction() == waScroll) {
    const Integer left = std::clamp(LeftCol() + dx, FixedCols(), std::max(FixedCols(), ColCount() - VisibleColCount()));
    const Integer top = std::clamp(TopRow() + dy, FixedRows(), std::max(FixedRows(), RowCount() - VisibleRowCount()));
    if (left != LeftCol() || top != TopRow()) {
      Invalidate();
      if (left != LeftCol()) SetLeftCol(left);
      if (top != TopRow()) SetTopRow(top);
    }
  } else {
    const Integer col = std::clamp(Col() + dx, FixedCols(), lastCol);
    const Integer row = std::clamp(Row() + dy, FixedRows(), lastRow);
    if (col != Col() || row != Row()) {
      Invalidate();
      MoveCurrent(col, row, true, true);
    }
  }
  const vcl::TCursor cursor = PanCursorFor(dx, dy);
  // The screen cursor is touched only when the direction changes, not at each tick.
  if (cursor != pan_.CursorId) {
    pan_.CursorId = cursor;
    vcl::Screen->SetCursor(cursor);
  }
  Invalidate();
  const vcl::TGridRect after = Selection();
  if (after.Left != before.Left || after.Top != before.Top || after.Right != before.Right ||
      after.Bottom != before.Bottom)
    SelectionChanged(after.Left, after.Top, after.Right, after.Bottom);
}

void TVadOdizadEzev::EndPan() {
  SetMouseCapture(false);
  // The timer belongs to the window handle, so there is nothing to stop once the handle is gone.
  if (HandleAllocated()) vcl::KillTimer(Handle(), PanTimerId);
  vcl::Screen->SetCursor(pan_.Kept);
  // Hints come back as they were before the pan.
  SetShowHint(pan_.KeptShowHint);
  // Cleared before the repaint, so DrawPanGlyph returns at once and the glyph disappears.
  pan_.Active = false;
  Invalidate();
}

void TVadOdizadEzev::DrawPanGlyph() {
  if (!pan_.Active) return;
  vcl::TCanvas* c = Canvas();
  // The origin is the glyph's top left corner; its centre lies 13 pixels further right and down.
  const Integer x = pan_.Origin.X, y = pan_.Origin.Y;
  const vcl::TRect box{x, y, x + PanGlyphSize, y + PanGlyphSize};
  c->Brush()->SetStyle(vcl::bsSolid);
  c->Brush()->SetColor(vcl::clWhite);
  c->FillRect(box);
  c->Pen()->SetColor(vcl::clBlack);
  c->Pen()->SetWidth(1);
  c->Ellipse(box);
  const Integer cx = x + PanGlyphSize / 2, cy = y + PanGlyphSize / 2;
  c->Brush()->SetColor(vcl::clBlack);
  c->Ellipse({cx - 2, cy - 2, cx + 2, cy + 2});
  // Arrowheads for the directions the pan may take.
  if (IntelliPan == ipVertical || IntelliPan == ipBoth) {
    c->Polygon({{cx, y + 3}, {cx - 4, y + 8}, {cx + 4, y + 8}});
    c->Polygon({{cx, y + PanGlyphSize - 4}, {cx - 4, y + PanGlyphSize - 9}, {cx + 4, y + PanGlyphSize - 9}});
  }
  if (IntelliPan == ipHorizontal || IntelliPan == ipBoth) {
    c->Polygon({{x + 3, cy}, {x + 8, cy - 4}, {x + 8, cy + 4}});
    c->Polygon({{x + PanGlyphSize - 4, cy}, {x + PanGlyphSize - 9, cy - 4}, {x + PanGlyphSize - 9, cy + 4}});
  }
  // Leaves the brush in the grid's own colour for whatever is painted next.
  c->Brush()->SetColor(Color());
}

}  // namespace grid
