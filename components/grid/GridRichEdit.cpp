#include "grid/GridRichEdit.h"

#include "grid/GridComponent.h"
#include "grid/model/GridEditing.h"
#include "vcl/Messages.h"

namespace grid {

TLumRichEdit::TLumRichEdit(vcl::TComponent* owner) : vcl::TRichEdit(owner), owner_(owner) {
  grid_ = dynamic_cast<TVadOdizadEzev*>(owner);
  if (grid_ == nullptr) throw EInvalidCast("Invalid class typecast");
}

vcl::TSize TLumRichEdit::RequestResize(vcl::TCanvas* canvas, Integer width) {
  const vcl::TSize size = RequestSize(canvas, width);
  reqWidth_ = size.cx;
  reqHeight_ = size.cy;
  return size;
}

void TLumRichEdit::RecreateEditorWindow() {
  if (HandleAllocated()) RecreateWnd();
}

bool TLumRichEdit::IsEditor() const { return grid_->RichEditor() == this; }

void TLumRichEdit::Change() {
  if (IsEditor() && HandleAllocated() && grid_->SizeWhileTyping()->Height && !resizeLock_) {
    const vcl::TRect format = FormatRect();
    const Integer h = RequestResize(Canvas(), format.Right - format.Left).cy;
    const Integer row = grid_->Row();
    const vcl::TRect cell = grid_->CellRect(grid_->Col(), row);
    if (grid_->RowHeights(row) < h + 5 && cell.Top + h + 5 < grid_->Height()) {
      SetHeight(h + 9);
      // The text gets the room the editor gained.
      SetFormatRect({format.Left, format.Top, format.Right, h + 9 - format.Top});
      grid_->SetRowHeights(row, h + 10);
      if (grid_->OnEndRowSize) grid_->OnEndRowSize(grid_, row);
    }
  }
  vcl::TRichEdit::Change();
}

void TLumRichEdit::Dispatch(vcl::TMessage& message) {
  // While the grid goes (focus leaves the editor as it is torn down) the
  // grid is no longer there to ask.
  if (message.Msg == vcl::WM_KILLFOCUS && !Destroying() && !owner_->Destroying()) {
    // After a link's edit the grid takes the focus back without its focus
    // steps; nothing here may end an edit then.
    if (grid_->EditLinkFocusPending()) return;
    // The focus has already moved when the message comes, so the grid
    // knows whether it is the new owner.
    const auto to = static_cast<vcl::HWND>(message.WParam);
    const bool toGrid = grid_->HandleAllocated() && (to != 0 ? to == grid_->Handle() : grid_->Focused());
    if (IsEditor() && toGrid) grid_->HideCellEditor();
  }
  vcl::TRichEdit::Dispatch(message);
}

void TLumRichEdit::KeyDown(vcl::Word& key, vcl::TShiftState shift) {
  const bool vertical = key == vcl::VK_UP || key == vcl::VK_DOWN;
  if (!vertical || !IsEditor() || grid_->WordWrap() || grid_->Multilinecells) {
    vcl::TRichEdit::KeyDown(key, shift);
    return;
  }
  // The key event reaches the owner's handler as in any control; the caret
  // does not move, the grid's current cell does.
  vcl::TWinControl::KeyDown(key, shift);
  if (key == 0) return;
  const vcl::Word passed = key;
  key = 0;
  if (grid_->CanFocus()) grid_->SetFocus();
  grid_->Perform(vcl::WM_KEYDOWN, passed, 0);
}

// ===== the grid's side =====

void TVadOdizadEzev::LoadCellToRichEdit(Integer col, Integer row, vcl::TRichEdit* edit) {
  // The reader takes any text: what is not rich text shows as plain text.
  edit->LoadRichText(Model().GetDisplayCell(col, row));
}

AnsiString TVadOdizadEzev::SaveRichEditToText(vcl::TRichEdit* edit) { return edit->RichText(); }

void TVadOdizadEzev::OpenRichCellEditor(Integer col, Integer row) {
  TLumRichEdit* edit = richEditor_;
  edit->RecreateEditorWindow();
  edit->SetParent(this);
  const vcl::TRect r = EditorCellRect();
  const TEditorBounds b = PlaceEditor(EditorRoute(edRichEdit).Placement, {r.Left, r.Top, r.Right, r.Bottom}, 0, 0,
                                      false, edit->Height());
  edit->SetBounds(b.Left, b.Top, b.Width, b.Height);
  edit->LockResize();
  edit->SetWordWrap(WordWrap());
  LoadCellToRichEdit(col, row, edit);
  if (navigation_->EditSelectAll) edit->SelectAll();
  edit->SetFormatRect({2, 2, b.Width - 2, b.Height - 2});
  vcl::TBrush brush;
  vcl::TFont font;
  CurrentCellPaint(brush, font);
  edit->SetColor(brush.Color());
  edit->SetEnabled(true);
  edit->SetVisible(true);
  activeControl_ = edit;
  validation_->SetPending(true);
  if (edit->CanFocus()) edit->SetFocus();
  edit->UnlockResize();
}

}  // namespace grid
