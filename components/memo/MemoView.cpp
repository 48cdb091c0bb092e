// View geometry, scrolling and the caret's display.
#include <algorithm>

#include "memo/LumCustomMemo.h"
#include "memo/LumMemoSettings.h"
#include "memo/MemoScope.h"
#include "rtl/Convert.h"
#include "rtl/Strings.h"
#include "vcl/Caret.h"
#include "vcl/WinApi.h"

namespace memo {

namespace {


}  // namespace

// ------------------------------------------------------------- geometry

TRect TLumCustomMemo::TextRect() const {
  // The area the text rows are laid out in, on which the other geometry here is based. It depends
  // on which scroll bars are visible, so a rectangle taken before a bar is shown or hidden is out
  // of date afterwards.
  TRect r;
  r.Left = gutter_->Visible() && gutter_->GutterWidth() > 2 ? gutter_->GutterWidth() + 2 : 2;
  r.Left += leftMargin_;
  r.Top = 2;
  r.Right = Width() - 2;
  if (HasVert(scrollBars_) && vScroll_->Visible()) r.Right -= vScroll_->Width();
  r.Bottom = Height() - 2;
  if (HasHorz(scrollBars_) && hScroll_->Visible()) r.Bottom -= hScroll_->Height();
  // Gives back the space set aside for a border: without one, a text area from 2 to 198 in a
  // control 200 wide becomes 0 to 200.
  if (borderStyle_ == vcl::TFormBorderStyle::bsNone)
    vcl::InflateRect(r, 2, 2);
  else if (borderStyle_ == vcl::TFormBorderStyle::bsSingle && !Ctl3D())
    vcl::InflateRect(r, 1, 1);
  if (codeFolding_->Enabled() && regionCount_ > 0) r.Left += 16;
  return r;
}

// Takes a column and a row of the view, not of the text. Cells start one pixel below the top of
// the text area, the pixel row that Paint fills separately.
TRect TLumCustomMemo::CellRect(Integer column, Integer row) const {
  TRect t = TextRect();
  return {column * charWidth_ + t.Left, row * lineHeight_ + t.Top + 1, (column + 1) * charWidth_ + t.Left,
          (row + 1) * lineHeight_ + t.Top + 1};
}

TRect TLumCustomMemo::LineRect(Integer line) const {
  TRect t = TextRect();
  // Both lines go through RealToVisible, so folded lines take no height. Lines above the view give
  // a negative k.
  Integer k = RealToVisible(line) - RealToVisible(topLine_);
  return {t.Left, t.Top + k * lineHeight_, t.Right, t.Top + (k + 1) * lineHeight_};
}

vcl::TPoint TLumCustomMemo::ClientToCell(Integer x, Integer y) {
  ApplyFontIfNeeded();
  if (charWidth_ == 0 || lineHeight_ == 0) return {0, 0};
  TRect t = TextRect();
  // Half a cell is added so that x goes to the nearest cell boundary: with cells of 8 pixels, 3
  // pixels into the text is column 0 and 5 pixels is column 1. Scrolling is not included.
  return {(x + charWidth_ / 2 - t.Left) / charWidth_, (y - t.Top) / lineHeight_};
}

TMemoPos TLumCustomMemo::ClientToLine(Integer x, Integer y) {
  ApplyFontIfNeeded();
  if (charWidth_ == 0 || lineHeight_ == 0) return {1, 1};
  TRect t = TextRect();
  // Unlike ClientToCell this takes the cell under the point without rounding and adds the scroll
  // position, giving a position in the text.
  Integer column = (x - t.Left) / charWidth_ + leftCol_;
  Integer line = VisibleToReal(RealToVisible(topLine_) + (y - t.Top) / lineHeight_);
  return {column, line};
}

// Measures at the last pixel of the text area. Kinds 0 and 1 give the column and row in the view;
// kinds 2 and 3 give the column and line of the text less one, so that a cell cut off at the edge
// does not count as visible.
Integer TLumCustomMemo::GetVisibleExtent(Integer kind) {
  TRect t = TextRect();
  Integer x = t.Right - 1, y = t.Bottom - 1;
  switch (kind) {
    case 0: return ClientToCell(x, y).X;
    case 1: return ClientToCell(x, y).Y;
    case 2: return ClientToLine(x, y).X - 1;
    case 3: return ClientToLine(x, y).Y - 1;
    default: return 0;
  }
}

void TLumCustomMemo::SetGutterHeight() { gutter_->Height = TextRect().Height(); }

// ------------------------------------------------------------ scrolling

void TLumCustomMemo::MakeCaretVisible() {
  bool changed = false;
  // A view squeezed until it shows no whole column (or row), as a panel
  // sliding over it leaves it for a moment, has nowhere to show the caret:
  // scrolling towards it would leave the view scrolled when its size comes
  // back.
  const bool columns = GetVisibleExtent(0) > 0, rows = GetVisibleExtent(1) > 0;
  if (columns && caretX_ < leftCol_) {
    // Leaves two columns of text before the caret where there are that many: a caret at 10 puts
    // the view at 8.
    leftCol_ = std::max(0, caretX_ - 2);
    changed = true;
  }
  // Read only now because it depends on leftCol_, which the step above may have changed; lastLine
  // depends on topLine_ in the same way.
  Integer lastColumn = GetVisibleExtent(2);
  if (columns && caretX_ > lastColumn) {
    // Strict mode without a bar does not scroll: the caret is brought back into the view instead.
    if (!HasHorz(scrollBars_) && scrollMode_ == smStrict) {
      SetCaretX(lastColumn);
    } else {
      // With the view at 0, the last column at 79 and the caret at 90 the view moves to 13, two
      // columns more than needed to reach the caret.
      leftCol_ = std::max(0, leftCol_ + caretX_ - lastColumn + 2);
      changed = true;
    }
  }
  if (rows && caretY_ < topLine_) {
    topLine_ = caretY_;
    changed = true;
  }
  Integer lastLine = GetVisibleExtent(3);
  if (rows && caretY_ > lastLine) {
    if (!HasVert(scrollBars_) && scrollMode_ == smStrict) {
      SetCaretLine(lastLine);
    } else {
      topLine_ = std::max(0, topLine_ + caretY_ - lastLine);
      changed = true;
    }
  }
  if (!changed) return;
  // The thumbs go with the view (their change handlers keep it within what
  // the bars reach); a resize or an edit comes here after the bars were
  // laid out.
  if (HasHorz(scrollBars_) && hScroll_->Visible() && hScroll_->Position() != leftCol_) hScroll_->SetPosition(leftCol_);
  const Integer row = RealToVisible(topLine_);
  if (HasVert(scrollBars_) && vScroll_->Visible() && vScroll_->Position() != row) vScroll_->SetPosition(row);
  Invalidate();
}

void TLumCustomMemo::ScrollBy(vcl::TScrollBarKind kind, Integer delta) {
  // A bar's thumb reaches its maximum less a page: the view stops where
  // the last line stands at its bottom, as dragging the thumb leaves it,
  // and the thumb follows the view.
  auto lastStart = [](vcl::TScrollBar* bar) {
    // With a maximum of 99 and a page of 20 the last start is 80, and rows 80 to 99 fill the view.
    // A page size of 0 leaves the whole range.
    return bar->PageSize() > 0 ? std::max(bar->Max() - bar->PageSize() + 1, 0) : bar->Max();
  };
  if (kind == vcl::sbVertical) {
    // The bar and the delta count visible rows while topLine_ is a line of the text, so the
    // position is converted on the way in and back.
    Integer row = RealToVisible(topLine_) + delta;
    row = std::max(0, std::min(row, lastStart(vScroll_)));
    Integer newTop = VisibleToReal(row);
    if (newTop == topLine_) return;
    InvalidateTokenStates(std::min(topLine_, newTop), std::max(topLine_, newTop));
    topLine_ = newTop;
    // The bar's change handler reports the new first line.
    if (vScroll_->Visible()) vScroll_->SetPosition(row);
  } else {
    Integer newLeft = std::max(0, std::min(leftCol_ + delta, hScroll_->Max()));
    if (newLeft == leftCol_) return;
    leftCol_ = newLeft;
    if (hScroll_->Visible()) hScroll_->SetPosition(newLeft);
  }
  Invalidate();
  // Hides the caret when it is left of the view; ShowCaretAt checks the other edges itself.
  ShowCaretAt(leftCol_ <= caretX_);
}

// Lays out the bars, decides whether each is needed and goes round again when that changes the
// text area. The flag asks for the gutter to be placed and the view repainted as well.
void TLumCustomMemo::UpdateScrollBars(bool flag) {
  if (!HasVert(scrollBars_)) vScroll_->Hide();
  if (!HasHorz(scrollBars_)) hScroll_->Hide();
  if (!notifications_ || !created_) return;
  bool vWas = vScroll_->Visible(), hWas = hScroll_->Visible();
  {
    // Keeps the change handlers from acting on half-set bars. The scope must end before the
    // handlers are called at the bottom, or they would return at once.
    TFlagScope syncing(syncingBars_, true);
    TRect t = TextRect();
    if (HasVert(scrollBars_)) {
      vScroll_->SetBounds(t.Right, t.Top, 16, t.Height() + 1);
      Integer n = LineCount() > 0 ? RealToVisible(LineCount() - 1) + 1 : 0;
      Integer rows = GetVisibleExtent(1);
      // When every line fits there is nothing to scroll to, so the view also goes back to the
      // first line.
      if (rows <= 0 || rows >= n) {
        vScroll_->SetPageSize(0);
        topLine_ = 0;
        vScroll_->Hide();
      } else {
        vScroll_->SetParams(RealToVisible(topLine_), 0, RealToVisible(LineCount() - 1));
        vScroll_->SetPageSize(rows);
        vScroll_->SetWidth(vcl::GetSystemMetrics(vcl::SM_CXVSCROLL));
        vScroll_->Show();
        vScroll_->Invalidate();
      }
    }
    if (HasHorz(scrollBars_) && wordWrap_ != wwClientWidth) {
      Integer width = Width() - 4;
      if (HasVert(scrollBars_)) width -= vScroll_->Width();
      hScroll_->SetBounds(2, t.Bottom, std::max(width, 0), 16);
      Integer columns = GetVisibleExtent(0);
      if (columns > 0 && columns < longestLine_) {
        hScroll_->SetParams(leftCol_, 0, longestLine_);
        hScroll_->SetPageSize(columns + 1);
        hScroll_->SetHeight(vcl::GetSystemMetrics(vcl::SM_CYHSCROLL));
        hScroll_->Show();
        hScroll_->Invalidate();
      } else if (caretX_ < columns) {
        hScroll_->Hide();
        hScroll_->SetPageSize(0);
        leftCol_ = 0;
      }
    }
  }
  // A bar that appears or goes changes TextRect and so the room for the other one. The depth limit
  // ends the case where the two keep switching each other, and the nested call has already done
  // the steps below.
  if ((vWas != vScroll_->Visible() || hWas != hScroll_->Visible()) && scrollBarsDepth_ < 3) {
    ++scrollBarsDepth_;
    UpdateScrollBars(flag);
    --scrollBarsDepth_;
    return;
  }
  if (flag) {
    PlaceGutter();
    SetGutterHeight();
    Invalidate();
  }
  if (HasVert(scrollBars_) && vScroll_->Visible()) VScrollChange(vScroll_);
  if (HasHorz(scrollBars_) && hScroll_->Visible()) HScrollChange(hScroll_);
}

// Takes the view's first line from the bar. The guard stops SetPosition below from entering this
// handler again.
void TLumCustomMemo::VScrollChange(TObject*) {
  if (syncingBars_) return;
  TFlagScope syncing(syncingBars_, true);
  if (vScroll_->Visible() && vScroll_->PageSize() > 0) {
    Integer top = vScroll_->Max() - vScroll_->PageSize() + 1;
    if (vScroll_->Position() > top) vScroll_->SetPosition(top);
  }
  Integer top = VisibleToReal(vScroll_->Position());
  // A bar that clamps the view (a page key may leave the first line below
  // the last one the bar reaches) moves the text: the rows must follow.
  if (top != topLine_) Invalidate();
  topLine_ = top;
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TLumCustomMemo::HScrollChange(TObject*) {
  if (syncingBars_) return;
  TFlagScope syncing(syncingBars_, true);
  if (hScroll_->Visible() && hScroll_->PageSize() > 0) {
    Integer top = hScroll_->Max() - hScroll_->PageSize() + 1;
    if (hScroll_->Position() > top) hScroll_->SetPosition(top + 1);
  }
  if (hScroll_->Position() != leftCol_) Invalidate();
  leftCol_ = hScroll_->Position();
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TLumCustomMemo::ScrollBarScroll(TObject* sender, vcl::TScrollCode code, Integer& pos) {
  if (!Focused() && CanFocus()) SetFocus();
  if (sender == vScroll_) {
    Integer rows = GetVisibleExtent(1);
    // A page is the number of rows now in view. The result may be negative, as ScrollBy limits it:
    // position 5 less 20 rows ends at row 0.
    if (code == vcl::scPageUp) pos = vScroll_->Position() - rows;
    if (code == vcl::scPageDown) pos = vScroll_->Position() + rows;
    if (scrollHint_) {
      if (code == vcl::scEndScroll) {
        scrollHintWindow_->ReleaseHandle();
      } else if (code == vcl::scTrack) {
        AnsiString text = "Row : " + rtl::IntToStr(pos + 1);
        if (OnScrollHint) OnScrollHint(this, pos + 1, text);
        TRect r = scrollHintWindow_->CalcHintRect(100, text);
        vcl::TPoint at = vcl::GetCursorPos();
        vcl::OffsetRect(r, at.X + 10, at.Y);
        scrollHintWindow_->SetColor(vcl::clInfoBk);
        scrollHintWindow_->ActivateHint(r, text);
      }
    }
    ScrollBy(vcl::sbVertical, pos - vScroll_->Position());
  } else {
    ScrollBy(vcl::sbHorizontal, pos - hScroll_->Position());
  }
  Invalidate();
}

void TLumCustomMemo::SetLeftCol(Integer column) {
  if (leftCol_ < 0 || leftCol_ == column) return;
  leftCol_ = column;
  {
    // The bar's handler stays quiet here, so OnTopLeftChanged is raised once, by this method.
    TFlagScope syncing(syncingBars_, true);
    hScroll_->SetPosition(column);
  }
  Invalidate();
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TLumCustomMemo::ResizeUpdate() {
  if (!created_ || Destroying()) return;
  // Wrapping gives the same character another line and column, so the caret is remembered as an
  // offset taken before Rewrap and turned back into a position after it.
  Integer offset = PosToOffset(caretX_, caretY_);
  Integer oldTop = topLine_, oldCount = LineCount();
  Rewrap();
  if (wordWrap_ != wwNone) {
    TMemoPos p = OffsetToPos(offset);
    PlaceCaret(p.X, p.Y);
  }
  if (wordWrap_ != wwClientWidth) UpdateScrollBars(false);
  SetGutterHeight();
  MakeCaretVisible();
  // Undoes a scroll made by MakeCaretVisible: a resize that leaves the number of lines alone keeps
  // the first line in place.
  if ((LineCount() == oldCount || wordWrap_ == wwNone) && vScroll_->Visible()) topLine_ = oldTop;
  Invalidate();
}

void TLumCustomMemo::RecalcLongestLine() {
  TLumMemoStrings* store = TextStore();
  // While the lengths are not in step with the lines the previous value is kept.
  if (store->LineLengths().Count() == store->Count()) longestLine_ = store->LineLengths().Max();
}

void TLumCustomMemo::LinesChanged() {
  if (!notifications_ || !created_) return;
  DoChange();
  // Must come before UpdateScrollBars, which compares the longest line with the view's width.
  RecalcLongestLine();
  UpdateScrollBars(false);
  MakeCaretVisible();
  Invalidate();
  ResetBookmarksBeyondText();
}

void TLumCustomMemo::InvalidateTokenStates(Integer first, Integer last) {
  TLumMemoStrings* store = TextStore();
  // The range is cut to the existing lines at both ends, so callers may pass one that reaches past
  // the text.
  last = std::min(last, store->Count() - 1);
  for (Integer i = std::max(first, 0); i <= last; ++i)
    if (TLineProp* p = store->GetLineProp(i)) p->TokenStateValid = false;
}

// ------------------------------------------------------------ the caret

void TLumCustomMemo::ShowCaretAt(bool show) {
  if (!show) {
    if (caretShown_ && HandleAllocated()) vcl::HideCaret(Handle());
    caretShown_ = false;
    return;
  }
  if (!Focused() || hiddenCaret_) return;
  Integer row = RealToVisible(caretY_) - RealToVisible(topLine_);
  Integer column = caretX_ - leftCol_;
  // Scrolled past the caret: it hides until it is in view again.
  if (column < 0 || row < 0 || row > GetVisibleExtent(1)) {
    ShowCaretAt(false);
    return;
  }
  TRect cell = CellRect(column, row);
  vcl::TPoint pos{cell.Left, cell.Top + 1};
  if (pos != caretPos_) {
    vcl::SetCaretPos(pos.X, pos.Y);
    caretPos_ = pos;
  }
  if (!caretShown_) vcl::ShowCaret(Handle());
  caretShown_ = true;
}

// ------------------------------------------------------------- the font

void TLumCustomMemo::ApplyFontIfNeeded() {
  // A height of 0 means the font was never measured. The flag stops SetFont from being entered
  // again while it is measuring.
  if (lineHeight_ == 0 && !applyingFont_) SetFont(Font());
}

void TLumCustomMemo::SetFont(vcl::TFont* f) {
  TFlagScope guard(applyingFont_, true);
  TCanvas* c = MeasureCanvas();
  c->Font()->Assign(f);
  // Differing widths for W and i mean a proportional face, which the cell grid cannot use. The
  // name is changed on the caller's font object itself.
  if (c->TextWidth("W") != c->TextWidth("i")) f->SetName("FixedSys");
  if (f != Font()) TControl::SetFont(f);
  c->Font()->Assign(Font());
  charWidth_ = c->TextWidth("W");
  lineHeight_ = c->TextHeight("W_") + 1;
  if (caretShown_) {
    CreateSystemCaret();
    caretShown_ = false;
    // A position the caret does not take, so ShowCaretAt sees a difference and places the newly
    // created caret.
    caretPos_ = {0xFFFF, 0xFFFF};
    ShowCaretAt(true);
  }
  Invalidate();
}

void TLumCustomMemo::UpdateFontMetrics() {
  if (!HandleAllocated() || applyingFont_) return;
  TCanvas* c = MeasureCanvas();
  // The measuring canvas still holds the face used last, so its name must be read before the new
  // font is assigned.
  AnsiString before = c->Font()->Name();
  c->Font()->Assign(Font());
  if (c->GetTextMetrics().VariablePitch && !rtl::SameText(Font()->Name(), "FixedSys")) {
    // A proportional face breaks the grid: back to the face before when that
    // one is fixed, else the fixed system face (this handler runs again).
    c->Font()->SetName(before);
    bool beforeFixed = !rtl::SameText(before, Font()->Name()) && !c->GetTextMetrics().VariablePitch;
    Font()->SetName(beforeFixed ? before : AnsiString("FixedSys"));
    return;
  }
  charWidth_ = c->TextWidth("W");
  lineHeight_ = c->TextHeight("W_") + 1;
  if (caretShown_) {
    CreateSystemCaret();
    caretShown_ = false;
    caretPos_ = {0xFFFF, 0xFFFF};
    ShowCaretAt(true);
  }
  UpdateScrollBars(false);
  Invalidate();
}

}  // namespace memo
