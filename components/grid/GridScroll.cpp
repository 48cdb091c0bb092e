// Scrolling: the scroll-bar messages with their hints and synchronous
// thumb, proportional thumbs, bars that stay shown, what follows a change
// of the top-left cell, and bringing a cell into view.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "grid/GridComponent.h"
#include "grid/GridHints.h"
#include "grid/GridFooter.h"
#include "grid/GridSearch.h"
#include "rtl/Convert.h"
#include "vcl/Forms.h"
#include "vcl/WinApi.h"

namespace grid {

namespace {

// Multiplies, then divides rounding halves away from zero.
Integer ScrollMulDiv(Integer value, Integer m, Integer d) {
  if (d == 0) return -1;
  const int64_t p = static_cast<int64_t>(value) * m;
  const int64_t q = d < 0 ? -static_cast<int64_t>(d) : d;
  const int64_t n = d < 0 ? -p : p;
  return static_cast<Integer>(n >= 0 ? (n + q / 2) / q : -((-n + q / 2) / q));
}

// The longest a scroll hint's text is laid out.
constexpr Integer ScrollHintMaxWidth = 100;

}  // namespace

Integer TVadOdizadEzev::ScrollTargetRow(Integer pos) const {
  return ScrollMulDiv(pos, RowCount() - VisibleRowCount() - FixedRows(), 127) + FixedRows();
}

Integer TVadOdizadEzev::ScrollTargetCol(Integer pos) const {
  return ScrollMulDiv(pos, ColCount() - VisibleColCount() - FixedCols(), 127) + FixedCols();
}

Integer TVadOdizadEzev::CoveredBottom() const {
  return searchFooter_ && searchFooter_->Visible && searchPanel_ != nullptr ? searchPanel_->Height() : 0;
}

void TVadOdizadEzev::ShowScrollHint(bool vertical, Integer index) {
  AnsiString text = (vertical ? "Row : " : "Col : ") + rtl::IntToStr(index);
  if (OnScrollHint) OnScrollHint(this, index, text);
  if (scrollHintWindow_ == nullptr) scrollHintWindow_ = new THTMLHintWindow(this);
  vcl::TRect r = scrollHintWindow_->CalcHintRect(ScrollHintMaxWidth, text);
  const vcl::TPoint at = vcl::GetCursorPos();
  vcl::OffsetRect(r, at.X + 10, at.Y);
  scrollHintWindow_->SetColor(HintColor);
  scrollHintWindow_->ActivateHint(r, text);
  scrollHintShown_ = true;
}

void TVadOdizadEzev::HideScrollHint() {
  if (scrollHintWindow_ != nullptr) scrollHintWindow_->ReleaseHandle();
  scrollHintShown_ = false;
}

void TVadOdizadEzev::ScrollMessage(vcl::TMessage& message) {
  const bool vertical = message.Msg == vcl::WM_VSCROLL;
  const auto code = static_cast<Integer>(vcl::LoWord(message.WParam));
  const auto pos = static_cast<Integer>(vcl::HiWord(message.WParam));
  if (vertical && ComponentState().Contains(vcl::csDesigning)) {
    TBaseGrid::Dispatch(message);
    return;
  }
  if (vertical && CellScrollMessage(message)) return;
  const bool hints = vertical ? ScrollHints == shVertical || ScrollHints == shBoth
                              : ScrollHints == shHorizontal || ScrollHints == shBoth;
  const Integer target = vertical ? ScrollTargetRow(pos) : ScrollTargetCol(pos);
  if (hints) {
    if (code == vcl::SB_ENDSCROLL) HideScrollHint();
    if (code == vcl::SB_THUMBTRACK) ShowScrollHint(vertical, target);
  }
  if (code == vcl::SB_THUMBTRACK && ScrollSynch) {
    if (vertical)
      SetTopRow(target);
    else
      SetLeftCol(target);
  }
  if (vertical) {
    // The last row shown whole above a search footer is as far as the
    // bar goes down.
    if ((code == vcl::SB_ENDSCROLL || code == vcl::SB_LINEDOWN) && LastRowClearOfSearchFooter()) {
      message.Result = 1;
      return;
    }
    TBaseGrid::Dispatch(message);
    if (searchFooter_->Visible && RowCount() - VisibleRowCount() == TopRow()) {
      if (code == vcl::SB_LINEUP) SetTopRow(TopRow() + 1);
      if (code == vcl::SB_ENDSCROLL || code == vcl::SB_LINEDOWN) ScrollLastRowClear();
    }
  } else {
    // Without fixed columns the edited cell can scroll away under the
    // editor: the edit ends first.
    if (FixedCols() == 0 && target >= Col() && editorActive_) HideCellEditor();
    TBaseGrid::Dispatch(message);
  }
  if (vertical) {
    SyncFlatVertScroll();
    SyncFlatHorzScroll();
  } else {
    SyncFlatHorzScroll();
    SyncFlatVertScroll();
  }
  if (IsCheckBoxCell(Col(), Row())) HideEditor();
  if (!vertical && footerPanel_ != nullptr) footerPanel_->Invalidate();
}

// ===== bars that stay =====

void TVadOdizadEzev::SetScrollBarAlways(TScrollBarAlways value) {
  scrollBarAlways_ = value;
  ShowAlwaysScrollBars(true);
}

void TVadOdizadEzev::ShowAlwaysScrollBars(bool hide) {
  // The class library shows a bar while its content does not fit and keeps
  // the ones asked for; a kept bar is disabled while everything fits.
  if (scrollBarAlways_ == saNone && !hide) return;
  KeepScrollBar(true, scrollBarAlways_ == saVert || scrollBarAlways_ == saBoth);
  KeepScrollBar(false, scrollBarAlways_ == saHorz || scrollBarAlways_ == saBoth);
}

// ===== proportional thumbs =====

void TVadOdizadEzev::SetScrollProportional(bool value) {
  if (scrollProportional_ == value) return;
  scrollProportional_ = value;
  if (value) {
    UpdateHorzProportionalScroll();
    UpdateVertProportionalScroll();
  } else {
    // Flat bars kept on only for the proportional thumbs go with them.
    if (flatScrollActive_ && scrollType_ == ssNormal) DoneFlatScrollBars();
    // Back to the small thumb of the 0..127 positions.
    for (bool vertical : {false, true}) SetScrollBarNumbers(vertical, 127, 0, ScrollBarNumbers(vertical).Pos);
  }
}

void TVadOdizadEzev::UpdateHorzProportionalScroll() {
  if (!scrollProportional_ || ComponentState().Contains(vcl::csLoading) ||
      ComponentState().Contains(vcl::csDesigning))
    return;
  const Integer line = GridLineWidth();
  Integer fixedW = line, totalW = line, leftW = line, sum = 0;
  for (Integer c = 0; c < ColCount(); ++c) {
    const Integer w = ColWidths(c);
    sum += w;
    if (c < FixedCols())
      fixedW += line + w;
    else
      totalW += line + w;
    if (c >= FixedCols() && c < LeftCol()) leftW += line + w;
  }
  const float ratio = static_cast<float>(Width() - fixedW) / static_cast<float>(totalW);
  if (ratio >= 0.9999f) return;
  const auto max = static_cast<Integer>(std::trunc((ratio + 127.0f) / (1.0f - ratio)));
  const Integer page = max - 126;
  Integer pos = ScrollBarNumbers(false).Pos;
  if (Width() < totalW)
    pos = static_cast<Integer>(std::trunc(static_cast<double>(leftW) / (totalW - Width()) * 128.0));
  SetScrollBarNumbers(false, max, page, pos);
  SyncFlatHorzScroll();
  // A bar nobody asked to keep goes while the columns fit.
  const bool kept = scrollBarAlways_ == saHorz || scrollBarAlways_ == saBoth;
  const bool inStyle = ScrollBars() == vcl::ssHorizontal || ScrollBars() == vcl::ssBoth;
  if (!kept && !(sum >= Width() && inStyle)) KeepScrollBar(false, false);
}

void TVadOdizadEzev::UpdateVertProportionalScroll() {
  if (!scrollProportional_ || ComponentState().Contains(vcl::csLoading) ||
      ComponentState().Contains(vcl::csDesigning))
    return;
  const Integer line = GridLineWidth();
  Integer fixedH = line, totalH = line, topH = line;
  bool rows = false;
  for (Integer r = 0; r < RowCount(); ++r) {
    const Integer h = RowHeights(r);
    if (r < FixedRows()) {
      fixedH += line + h;
    } else {
      totalH += line + h;
      rows = true;
    }
    if (r >= FixedRows() && r < TopRow()) topH += line + h;
  }
  if (!rows) return;
  const float ratio = static_cast<float>(Height() - fixedH) / static_cast<float>(totalH);
  if (ratio >= 0.9999f) return;
  const auto max = static_cast<Integer>(std::trunc((ratio + 127.0f) / (1.0f - ratio)));
  const Integer page = max - 126;
  const Integer pos = Height() < totalH
                          ? static_cast<Integer>(std::trunc(static_cast<double>(topH) / (totalH - Height()) * 128.0))
                          : 127;
  SetScrollBarNumbers(true, max, page, pos);
  SyncFlatVertScroll();
}

// ===== the top-left cell =====

void TVadOdizadEzev::TopLeftChanged() {
  // A placed picture stays where it is while the cells move under it: the
  // cells it lay over and the ones it lies over now are painted again.
  const vcl::TGridRect pictureNow = BackgroundPictureCells();
  vcl::TGridRect pictureBefore = pictureNow;
  if (pictureNow.Left >= 0 && backgroundTopLeft_.X >= 0) {
    const Integer dx = backgroundTopLeft_.X - LeftCol(), dy = backgroundTopLeft_.Y - TopRow();
    pictureBefore = {pictureNow.Left + dx, pictureNow.Top + dy, pictureNow.Right + dx, pictureNow.Bottom + dy};
  }
  TBaseGrid::TopLeftChanged();
  const vcl::TGridRect sel = Selection();
  if (selectionRectangle_ && sel.Bottom > sel.Top) Invalidate();
  if (!(pictureBefore == pictureNow)) {
    RepaintGridRect(pictureBefore);
    RepaintGridRect(pictureNow);
  }
  if (BackgroundGradientShown()) Invalidate();
  // An editor control of its own stays where its cell was: the edit ends.
  if (editorActive_ && editorType_ != edNormal) HideCellEditor();
  SyncFlatVertScroll();
  SyncFlatHorzScroll();
  if (footerPanel_ != nullptr) footerPanel_->Invalidate();
  PlaceCellControls();
  backgroundTopLeft_ = {LeftCol(), TopRow()};
}

void TVadOdizadEzev::PlaceCellControls() {
  PlaceCellScrollBar();
  for (Integer i = 0; i < cellControls_->Count(); ++i) {
    TControlEntry& e = cellControls_->Items(i);
    if (e.Control == nullptr) continue;
    const Integer col = DisplColIndex(e.Col);
    const Integer row = DisplRowIndex(e.Row);
    const bool fixed = col < FixedCols() || row < FixedRows();
    const bool outside = col < LeftCol() || col > LeftCol() + VisibleColCount() || row < TopRow() ||
                         row > TopRow() + VisibleRowCount();
    if (Model().IsHiddenRow(e.Row) || (outside && !fixed)) {
      e.Control->SetVisible(false);
      continue;
    }
    if (fixed) continue;
    const vcl::TRect r = CellRect(col, row);
    e.Control->SetBounds(r.Left - 1, r.Top - 1, r.Width() + 1, r.Height() + 1);
    e.Control->SetVisible(true);
    e.Control->Invalidate();
  }
}

void TVadOdizadEzev::ScrollToCell(Integer col, Integer row) {
  if (col >= ColCount() || row >= RowCount() || col < 0 || row < 0) return;
  Integer newLeft = LeftCol();
  Integer newTop = TopRow();
  if (col < LeftCol() || col >= LeftCol() + VisibleColCount()) {
    SetCol(col);
    newLeft = std::max(col - VisibleColCount() / 2, FixedCols());
  }
  if (row < TopRow() || row >= TopRow() + VisibleRowCount()) {
    SetRow(row);
    newTop = std::max(row - VisibleRowCount() / 2, FixedRows());
  }
  newLeft = std::min(newLeft, ColCount() - VisibleColCount() + 1);
  if (FixedCols() + VisibleColCount() < ColCount()) SetLeftCol(newLeft);
  newTop = std::min(newTop, RowCount() - VisibleRowCount() + 1);
  if (FixedRows() + VisibleRowCount() < RowCount()) {
    SetTopRow(newTop);
    // The last row clear of a visible search footer.
    if (searchFooter_->Visible && TopRow() == RowCount() - VisibleRowCount()) SetTopRow(newTop + 1);
  }
}

}  // namespace grid
