// Drag and drop of the grid: the drop handlers with their events and
// markers, the feedback with its scrolling, and the drags out of the grid
// (the selection's cells, or a header column).
#include "grid/GridDragDrop.h"

#include <algorithm>
#include <cstdlib>

#include "grid/GridComponent.h"
#include "grid/GridObjects.h"
#include "griddraw/GridDraw.h"
#include "rtl/Strings.h"
#include "vcl/Forms.h"
#include "vcl/NoActivateForm.h"
#include "vcl/Pictures.h"
#include "vcl/Progress.h"
#include "vcl/WinApi.h"

namespace grid {

bool DroppedFileNameHas(const AnsiString& fileName, const char* mark) {
  // Only the file's own name counts: a folder such as "data.csv.d" says
  // nothing about the files inside it.
  const size_t slash = fileName.find_last_of('/');
  const AnsiString base = slash == AnsiString::npos ? fileName : fileName.substr(slash + 1);
  return rtl::Pos(rtl::UpperCase(mark), rtl::UpperCase(base)) > 0;
}

// ---- the target and source hand everything to their grid ----

void TGridDropTarget::TextDropped(vcl::TPoint pt, const AnsiString& text) {
  if (grid_) grid_->OleTextDropped(pt, text);
}
void TGridDropTarget::CellStreamDropped(vcl::TPoint pt, const std::string& stream) {
  if (grid_) grid_->OleCellsDropped(pt, stream);
}
void TGridDropTarget::ColumnDropped(vcl::TPoint pt, Integer column) {
  if (grid_) grid_->OleColumnDropped(pt, column);
}
void TGridDropTarget::RichTextDropped(vcl::TPoint pt, const AnsiString& text) {
  if (grid_) grid_->OleRichTextDropped(pt, text);
}
void TGridDropTarget::FilesDropped(vcl::TPoint pt, const std::vector<AnsiString>& files) {
  if (grid_) grid_->OleFilesDropped(pt, files);
}
void TGridDropTarget::URLDropped(vcl::TPoint pt, const AnsiString& url) {
  if (grid_) grid_->OleURLDropped(pt, url);
}
void TGridDropTarget::DragMoved(vcl::TPoint pt, bool& allow, vcl::TDropFormats formats) {
  if (grid_)
    grid_->OleDragMoved(pt, allow, formats);
  else
    allow = false;
}
void TGridDropTarget::DragLeft() {
  if (grid_) grid_->HideOleMarkers(true, true, true, false);
}

void TGridDropSource::DragEnded() { grid_->FreeDragPicture(); }

void TGridDropSource::EffectChanged(Integer effect) {
  if (effect == vcl::DROPEFFECT_COPY || effect == vcl::DROPEFFECT_MOVE) lastEffect_ = effect;
}

void TGridDropSource::DragPolled() { grid_->OleDragPolled(); }

// ---- the grid ----

void TVadOdizadEzev::OleDropTargetChanged(bool on) {
  if (ComponentState().Contains(vcl::csDesigning)) return;
  if (on) {
    // Registered already: the window stays a target with the target it has.
    if (oleRegistered_) return;
    if (oleTarget_) oleTarget_->Detach();
    oleTarget_ = std::make_shared<TGridDropTarget>(this);
    oleRegistered_ = vcl::RegisterDragDrop(this, oleTarget_) == vcl::S_OK;
  } else if (oleRegistered_) {
    vcl::RevokeDragDrop(this);
    oleRegistered_ = false;
  }
}

void TVadOdizadEzev::OleTargetGone() {
  if (oleRegistered_) vcl::RevokeDragDrop(this);
  oleRegistered_ = false;
  if (oleTarget_) oleTarget_->Detach();
}

vcl::TGridCoord TVadOdizadEzev::OleCellAt(vcl::TPoint screen) const {
  const vcl::TPoint p = ScreenToClient(screen);
  if (p.X < 0 || p.Y < 0 || p.X >= ClientWidth() || p.Y >= ClientHeight()) return {-1, -1};
  const vcl::TGridCoord c = MouseCoord(p.X, p.Y);
  if (c.X < 0 || c.Y < 0) return {-1, -1};
  return c;
}

void TVadOdizadEzev::HideOleMarkers(bool up, bool down, bool right, bool button) {
  if (up && dropArrows_[TArrowWindow::adUp]) dropArrows_[TArrowWindow::adUp]->SetVisible(false);
  if (down && dropArrows_[TArrowWindow::adDown]) dropArrows_[TArrowWindow::adDown]->SetVisible(false);
  if (right && dropArrows_[TArrowWindow::adRight]) dropArrows_[TArrowWindow::adRight]->SetVisible(false);
  if (button)
    if (vcl::TWinControl* b = EditorControl(ecPopupButton)) b->SetVisible(false);
}

namespace {

// An arrow window shown with its top-left at a screen point, sized to its
// arrow.
void ShowDropArrow(TArrowWindow* arrow, vcl::TPoint at) {
  if (!arrow) return;
  Integer w = 0, h = 0;
  for (const vcl::TPoint& p : TArrowWindow::ArrowPoints(arrow->Direction())) {
    w = std::max(w, p.X + 1);
    h = std::max(h, p.Y + 1);
  }
  arrow->SetBounds(at.X, at.Y, w, h);
  arrow->SetVisible(true);
}

}  // namespace

void TVadOdizadEzev::OleTextDropped(vcl::TPoint pt, const AnsiString& text) {
  const vcl::TGridCoord at = OleCellAt(pt);
  Integer aCol = at.X, aRow = at.Y;
  Integer cols = 0, lastLine = -1;
  GetTextDimensions(text, cols, lastLine);
  const Integer extra = std::max<Integer>(0, lastLine);
  const bool rowSelect = Options().Contains(vcl::goRowSelect);
  TDragDropSettings& dd = *dragDropSettings_;
  if (rowSelect && aRow >= 0) aCol = dd.OleEntireRows ? 0 : FixedCols();
  bool allow = true;
  if (OnOleDrop) OnOleDrop(this, aRow, aCol, text, allow);
  if (allow && aCol >= 0 && aRow >= 0) {
    // The source rows of a drag onto the grid itself move down when the new
    // rows are inserted above them; rows are only inserted with
    // OleInsertRows, and only then do the source rows move.
    if (dd.OleInsertRows && dd.OleRemoveRows && dragSourceRect_.Top >= aRow) {
      dragSourceRect_.Top += extra + 1;
      dragSourceRect_.Bottom += extra + 1;
    }
    if (aRow == 0 && FixedRowAlways() && RowCount() == 1) aRow = 1;
    if (dd.OleInsertRows) {
      const Integer top = TopRow();
      InsertRows(aRow, extra + 1);
      const Integer newTop = top + (top > FixedRows() ? 1 : 0);
      if (newTop < RowCount()) SetTopRow(newTop);
    }
    Integer rows = 0, pasted = 0;
    PasteTextAt(aCol, aRow, rows, pasted, text);
    vcl::TGridRect sel;
    sel.Left = std::max(aCol, FixedCols());
    sel.Top = aRow;
    sel.Bottom = aRow + extra;
    sel.Right = rowSelect ? aCol + cols - FixedCols() : aCol + cols - 1;
    // What the grid could not take is left out of the selection.
    sel.Right = std::clamp(sel.Right, sel.Left, ColCount() - 1);
    sel.Bottom = std::clamp(sel.Bottom, sel.Top, RowCount() - 1);
    if (sel.Left < ColCount() && sel.Top < RowCount()) SetSelection(sel);
  }
  HideOleMarkers(false, true, true, true);
  if (OnOleDropped) OnOleDropped(this, Selection());
}

void TVadOdizadEzev::OleCellsDropped(vcl::TPoint pt, const std::string& stream) {
  const vcl::TGridCoord at = OleCellAt(pt);
  if (at.X >= 0 && at.Y >= 0) {
    LoadCellsFromStream({at.X, at.Y}, stream);
    CellsLoaded();
  }
  HideOleMarkers(false, true, true, true);
  if (OnOleDropped) OnOleDropped(this, Selection());
}

void TVadOdizadEzev::OleColumnDropped(vcl::TPoint pt, Integer column) {
  if (column < 0) return;
  HideOleMarkers(true, true, false, true);
  const vcl::TGridCoord at = OleCellAt(pt);
  if (OnOleDropCol) OnOleDropCol(this, at.Y, at.X < 0 ? at.X : RealColIndex(at.X), column);
}

void TVadOdizadEzev::OleCellTextDropped(vcl::TPoint pt, const AnsiString& text, bool url) {
  const vcl::TGridCoord at = OleCellAt(pt);
  const Integer aCol = at.X < 0 ? at.X : RealColIndex(at.X), aRow = at.Y;
  bool allow = true;
  if (url) {
    if (OnOleDropURL) OnOleDropURL(this, aRow, aCol, text, allow);
  } else if (OnOleDrop) {
    OnOleDrop(this, aRow, aCol, text, allow);
  }
  if (allow && aCol >= 0 && aRow >= 0 && aCol < ColCount() && aRow < RowCount()) {
    // A merged block's text lives in its first cell.
    const TCellCoord base = Model().BaseCell(aCol, aRow);
    SetCells(DisplColIndex(base.X), base.Y, text);
    CellsChanged(vcl::TRect{base.X, base.Y, base.X, base.Y});
  }
  HideOleMarkers(false, true, true, false);
}

void TVadOdizadEzev::OleRichTextDropped(vcl::TPoint pt, const AnsiString& text) { OleCellTextDropped(pt, text, false); }

void TVadOdizadEzev::OleURLDropped(vcl::TPoint pt, const AnsiString& url) { OleCellTextDropped(pt, url, true); }

void TVadOdizadEzev::OleFilesDropped(vcl::TPoint pt, const std::vector<AnsiString>& files) {
  HideOleMarkers(false, true, true, false);
  if (files.size() != 1) return;
  const AnsiString& name = files.front();
  const vcl::TGridCoord at = OleCellAt(pt);
  bool allow = true;
  if (OnOleDropFile) OnOleDropFile(this, at.Y, at.X < 0 ? at.X : RealColIndex(at.X), name, allow);
  if (!allow) return;
  const bool csv = DroppedFileNameHas(name, ".csv"), xls = DroppedFileNameHas(name, ".xls");
  if (!csv && !xls) return;
  if (OnOleDrop) OnOleDrop(this, -1, -1, name, allow);
  if (!allow) return;
  // A file that does not import is reported as the program reports errors;
  // the drag itself carries on.
  try {
    if (csv)
      ImportCSV(name, -1);
    else
      ImportXLS(name);
  } catch (...) {
    vcl::Application->HandleException(this);
  }
}

void TVadOdizadEzev::OleDragMoved(vcl::TPoint pt, bool& allow, vcl::TDropFormats formats) {
  const vcl::TGridCoord at = OleCellAt(pt);
  const Integer aCol = at.X, aRow = at.Y;
  allow = aCol >= 0 && aRow >= 0;
  const bool column = (formats & vcl::dfColumn) != 0;
  if (allow && !column) {
    const vcl::TPoint cp = ScreenToClient(pt);
    if ((aRow == 0 && TopRow() > FixedRows()) || (FixedRows() == 0 && cp.Y < 8 && TopRow() > 0)) {
      SetTopRow(TopRow() - 1);
    } else if (aRow == TopRow() + VisibleRowCount() && TopRow() + VisibleRowCount() < RowCount()) {
      SetTopRow(TopRow() + 1);
    }
    // At most one column step per tick of the grid's timer, which makes
    // the counter even again.
    if (oleScrollCounter_ % 2 == 0) {
      if (aCol == 0 && LeftCol() > FixedCols()) {
        ++oleScrollCounter_;
        ArmGridTimer();
        SetLeftCol(LeftCol() - 1);
      } else if (aCol == LeftCol() + VisibleColCount() && LeftCol() + VisibleColCount() < ColCount()) {
        ++oleScrollCounter_;
        ArmGridTimer();
        SetLeftCol(LeftCol() + 1);
      }
    }
  }
  const bool overFixedRow = aRow >= 0 && aRow < FixedRows();
  if (column) {
    if (!(overFixedRow && aCol >= FixedCols())) allow = false;
  } else if (overFixedRow && !(FixedRowAlways() && RowCount() == 1)) {
    allow = false;
  }
  allow = allow || (formats & (vcl::dfFiles | vcl::dfCells)) != 0;
  if (OnOleDragOver) OnOleDragOver(this, aRow, aCol < 0 ? aCol : RealColIndex(aCol), allow);
  allow = allow && ((aCol >= 0 && aRow >= 0) || (formats & vcl::dfFiles) != 0);
  if (allow && column && aCol >= 0) {
    const vcl::TRect r = CellRect(aCol, aRow);
    const vcl::TPoint tl = ClientToScreen({r.Left, r.Top}), br = ClientToScreen({r.Right, r.Bottom});
    ShowDropArrow(dropArrows_[TArrowWindow::adDown], {tl.X, tl.Y - 8});
    ShowDropArrow(dropArrows_[TArrowWindow::adUp], {tl.X, br.Y});
    HideOleMarkers(false, false, true, false);
  } else if (allow && aCol >= 0 && aRow >= 0) {
    const Integer row = aRow == 0 && FixedRowAlways() ? 1 : aRow;
    const Integer col = dragDropSettings_->OleEntireRows ? FixedCols() : aCol;
    const vcl::TRect r = CellRect(col, std::min(row, RowCount() - 1));
    const vcl::TPoint tl = ClientToScreen({r.Left, r.Top});
    ShowDropArrow(dropArrows_[TArrowWindow::adRight], {tl.X - 10, tl.Y});
    HideOleMarkers(true, true, false, false);
  } else {
    HideOleMarkers(true, true, true, false);
  }
}

void TVadOdizadEzev::OleDragPolled() {
  const vcl::TPoint p = vcl::GetCursorPos();
  if (dragDropSettings_->ShowCells) {
    if (dragPicture_) dragPicture_->SetBounds(p.X + 4, p.Y + 4, dragPicture_->Width(), dragPicture_->Height());
    return;
  }
  vcl::TWinControl* button = EditorControl(ecPopupButton);
  if (!button || !button->Visible()) return;
  button->SetBounds(p.X, p.Y - button->Height(), button->Width(), button->Height());
}

namespace {

// The window of a drag picture: frameless, above the other windows, never
// taking the activation from the window the drag started in, its client
// area the picture.
class TDragPictureForm : public vcl::TNoActivateForm {
 public:
  explicit TDragPictureForm(vcl::TComponent* owner) : vcl::TNoActivateForm(owner) {
    picture = new vcl::TImage(this);
    picture->SetParent(this);
    picture->SetAlign(vcl::alClient);
  }
  vcl::TImage* picture;
};

// How opaque the dragged cells show: enough to read them, enough to see
// what lies under them.
constexpr Byte DragPictureAlpha = 192;

}  // namespace

void TVadOdizadEzev::ShowDragPicture(vcl::TPoint screen) {
  if (dragPicture_) return;
  const vcl::TGridRect sel = Selection();
  const Integer top = std::max(TopRow(), sel.Top);
  const Integer bottom = std::min(sel.Bottom, TopRow() + VisibleRowCount() - 1);
  const Integer left = std::max(LeftCol(), sel.Left);
  const Integer right = std::min(sel.Right, LeftCol() + VisibleColCount() - 1);
  if (top > bottom || left > right) return;
  const vcl::TRect first = CellRect(left, top), last = CellRect(right, bottom);
  if (first.IsEmpty() || last.IsEmpty()) return;
  // Right to left the last column lies left of the first; the picture is
  // the area both corners span, whichever way the columns run. (Swapping
  // the two rectangles whole would pair the bottom row's top with the top
  // row's bottom and leave a block of several rows without height.)
  const vcl::TRect area = vcl::Rect(std::min(first.Left, last.Left), first.Top, std::max(first.Right, last.Right),
                                    last.Bottom);
  // The grid as it shows, but without the highlight of the selection.
  const Integer width = Width(), height = Height();
  vcl::TBitmap whole(width, height);
  const bool shown = ShowSelection();
  SetShowSelection(false);
  PaintTo(whole.Canvas(), 0, 0);
  SetShowSelection(shown);
  // Cell rectangles are in the client area, which starts past the border.
  const vcl::TRect& border = NonClientInsets();
  const Integer w = area.Right - area.Left + 1, h = area.Bottom - area.Top + 1;
  auto bitmap = std::make_unique<vcl::TBitmap>(w, h);
  bitmap->Canvas()->CopyRect(vcl::Rect(0, 0, w, h), whole.Canvas(),
                             vcl::Rect(area.Left + border.Left, area.Top + border.Top,
                                       area.Left + border.Left + w, area.Top + border.Top + h));
  vcl::TCanvas* c = bitmap->Canvas();
  c->Pen()->SetColor(GridFixedLineColor());
  if (left == 0 && FixedCols() > 0 && Options().Contains(vcl::goFixedVertLine)) {
    c->MoveTo(0, 0);
    c->LineTo(0, h);
  }
  if (top == 0 && FixedRows() > 0 && Options().Contains(vcl::goFixedHorzLine)) {
    c->MoveTo(0, 0);
    c->LineTo(w, 0);
  }
  auto* form = new TDragPictureForm(this);
  form->picture->Picture()->Assign(bitmap.get());
  form->SetBounds(screen.X, screen.Y, w, h);
  form->SetWindowExStyle(form->WindowExStyle() | vcl::WS_EX_TOPMOST);
  form->SetVisible(true);
  CallSetLayeredWindowAttributes(form->Handle(), 0, DragPictureAlpha, vcl::LWA_ALPHA);
  dragPicture_ = form;
}

void TVadOdizadEzev::FreeDragPicture() {
  vcl::TCustomForm* form = dragPicture_;
  dragPicture_ = nullptr;
  vcl::Free(form);
}

bool TVadOdizadEzev::OleDragStart(Integer x, Integer y) {
  dragPending_ = false;
  const vcl::TGridCoord at = MouseCoord(x, y);
  const Integer aRow = at.Y, aCol = RealColIndex(at.X);
  AnsiString data = Model().GetDisplayCell(aCol, aRow);
  GetDisplText(aCol, aRow, data);
  bool allow = true;
  if (OnOleDrag) OnOleDrag(this, aRow, aCol, data, allow);
  if (!allow) {
    // The press goes on as a range selection from where it was made.
    if (GridState() == vcl::gsNormal) TBaseGrid::MouseDown(vcl::mbLeft, vcl::TShiftState{vcl::ssLeft}, pressPoint_.X, pressPoint_.Y);
    return false;
  }
  auto source = std::make_shared<TGridDropSource>(this);
  if (OnOleDragStart) OnOleDragStart(this, aRow, aCol);
  TDragDropSettings& dd = *dragDropSettings_;
  if (dd.ShowCells) ShowDragPicture(ClientToScreen({x, y}));
  // However the drag ends (dropped, cancelled, or by an exception in a
  // handler), the picture goes with it.
  struct PictureGuard {
    TVadOdizadEzev* grid;
    ~PictureGuard() { grid->FreeDragPicture(); }
  } pictureGuard{this};
  const vcl::TGridCoord pressed = MouseCoord(pressPoint_.X, pressPoint_.Y);
  const Integer okEffects = vcl::DROPEFFECT_COPY | vcl::DROPEFFECT_MOVE;
  Integer effect = vcl::DROPEFFECT_NONE;
  if (pressed.Y >= 0 && pressed.Y < FixedRows() && pressed.X >= 0 && dd.OleColumnDragDrop) {
    auto* button = dynamic_cast<TPopupButton*>(EditorControl(ecPopupButton));
    if (button) {
      AnsiString caption = Model().GetDisplayCell(RealColIndex(pressed.X), 0);
      GetDisplText(RealColIndex(pressed.X), 0, caption);
      const vcl::TPoint p = ClientToScreen({x, y});
      button->SetText(caption);
      const bool gradient = look_ == glRUZ || look_ == glXP || look_ == glVista;
      button->SetGradFrom(gradient ? FixedGradientColor(fgFrom) : clNone);
      button->SetGradTo(gradient ? FixedGradientColor(fgTo) : clNone);
      button->SetGradMirrorFrom(look_ == glVista ? FixedGradientColor(fgMirrorFrom) : clNone);
      button->SetGradMirrorTo(look_ == glVista ? FixedGradientColor(fgMirrorTo) : clNone);
      button->SetImages(GridImages());
      button->SetBounds(p.X, p.Y, ColWidths(pressed.X), RowHeights(0));
      button->SetVisible(true);
    }
    const vcl::HRESULT r = vcl::BeginColumnDrag(source.get(), RealColIndex(pressed.X), okEffects, effect);
    if (r != vcl::DRAGDROP_S_CANCEL && OnOleDragStop) OnOleDragStop(this, effect);
    HideOleMarkers(true, true, false, true);
    return true;
  }
  dragSourceRect_ = Selection();
  std::shared_ptr<const std::string> stream;
  if (navigation_->AllowFmtClipboard) stream = std::make_shared<const std::string>(SaveCellsToStream(Selection()));
  const AnsiString text = GetSelectionText();
  const vcl::HRESULT r = vcl::BeginTextDrag(source.get(), text, data, effect, okEffects, stream);
  if (r == vcl::DRAGDROP_S_CANCEL) return true;
  if (effect == vcl::DROPEFFECT_MOVE) {
    const vcl::TGridRect src = dragSourceRect_;
    const bool disjunct = mouseActions_->DisjunctRowSelect();
    if (dd.OleRemoveRows && Options().Contains(vcl::goRowSelect)) {
      if (disjunct)
        RemoveSelectedRows();
      else
        RemoveRows(src.Top, src.Bottom - src.Top + 1);
    } else if (!dd.OleCopyAlways) {
      if (disjunct)
        ClearSelection();
      else
        ClearRect(src.Left, src.Top, src.Right, src.Bottom);
    }
  }
  if (OnOleDragStop) OnOleDragStop(this, effect);
  return true;
}

void TVadOdizadEzev::MouseMove(vcl::TShiftState shift, Integer x, Integer y) { MouseTrack(shift, x, y); }

bool TVadOdizadEzev::OleDragPendingRelease() {
  if (!dragPending_) return false;
  dragPending_ = false;
  // No drag came of the press: it selects the pressed cell after all.
  TBaseGrid::MouseDown(vcl::mbLeft, vcl::TShiftState{vcl::ssLeft}, pressPoint_.X, pressPoint_.Y);
  TBaseGrid::MouseUp(vcl::mbLeft, vcl::TShiftState{}, pressPoint_.X, pressPoint_.Y);
  return true;
}

}  // namespace grid
