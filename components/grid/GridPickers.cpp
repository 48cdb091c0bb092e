/*
 * Runs a date picker as the in-place editor of a grid cell. Dispatch claims the special keys so
 * that KeyDown receives them, and KeyDown either leaves a key to the picker or stores, restores
 * and moves on. Values pass between cell and picker as text: StoreAndValidate writes it out,
 * LoadCellText reads it back. With an owner other than the grid, grid_ is null and the handlers
 * fall back to plain picker behaviour.
 */
#include "grid/GridPickers.h"

#include "grid/GridComponent.h"
#include "rtl/DateTime.h"
#include "vcl/Messages.h"
#include "vcl/WinApi.h"

namespace grid {

TGridDatePicker::TGridDatePicker(vcl::TComponent* owner)
    : vcl::TDateTimePicker(owner), grid_(dynamic_cast<TVadOdizadEzev*>(owner)) {}

// The two today settings are inverted because their style bits switch a feature off, so the
// default settings give 0.
Cardinal TGridDatePicker::CalendarStyleBits() const {
  Cardinal bits = 0;
  if (!ShowToday) bits |= vcl::MCS_NOTODAY;
  if (!ShowTodayCircle) bits |= vcl::MCS_NOTODAYCIRCLE;
  if (Weeknumbers) bits |= vcl::MCS_WEEKNUMBERS;
  return bits;
}

void TGridDatePicker::LoadCellText(const AnsiString& text) {
  rtl::TDateTime value = 0;
  if (Kind() == vcl::dtkTime) {
    if (rtl::TryStrToTime(text, value)) {
      SetTime(value);
      return;
    }
  } else if (rtl::TryStrToDate(text, value)) {
    SetDate(value);
    return;
  }
  SetDateTime(rtl::Now());
}

void TGridDatePicker::Dispatch(vcl::TMessage& m) {
  if (m.Msg == vcl::CM_WANTSPECIALKEY && grid_ != nullptr) {
    if (m.WParam == vcl::VK_RETURN || m.WParam == vcl::VK_ESCAPE ||
        (m.WParam == vcl::VK_TAB && grid_->TabNeedsValidation())) {
      m.Result = 1;
      return;
    }
  }
  vcl::TDateTimePicker::Dispatch(m);
}

// Needs a non-null grid_; KeyDown calls it only after its own null check.
bool TGridDatePicker::StoreAndValidate() {
  const AnsiString text = Text();
  grid_->SetCurrentCellText(text);
  if (!grid_->CellValidate(text)) {
    LoadCellText(grid_->Validation().EndText());
    Invalidate();
    return false;
  }
  // Read back from the cell, not from the local text, so the picker shows what the cell holds
  // after validation.
  LoadCellText(grid_->GetCurrentCellRawText());
  return true;
}

void TGridDatePicker::KeyDown(vcl::Word& key, vcl::TShiftState shift) {
  const bool leaves = key == vcl::VK_TAB || key == vcl::VK_RETURN || key == vcl::VK_ESCAPE || key == vcl::VK_PRIOR ||
                      key == vcl::VK_NEXT || key == vcl::VK_END;
  if (grid_ == nullptr || !leaves || DroppedDown()) {
    vcl::TDateTimePicker::KeyDown(key, shift);
    return;
  }
  // Kept because key is zeroed to mark it handled, while EditorLeaveKey still needs its value.
  const vcl::Word k = key;
  if (k == vcl::VK_ESCAPE) LoadCellText(grid_->GetCurrentCellRawText());
  if (k == vcl::VK_RETURN && !StoreAndValidate()) {
    key = 0;
    return;
  }
  if (k == vcl::VK_TAB && grid_->TabNeedsValidation()) {
    // Zeroed before validating, so a refused Tab is swallowed too and the edit stays open.
    key = 0;
    if (!StoreAndValidate()) return;
    if (grid_->Options().Contains(vcl::goTabs)) {
      grid_->HideCellEditor();
      if (grid_->CanFocus()) grid_->SetFocus();
      grid_->TabAdvance(shift.Contains(vcl::ssShift));
    } else if (grid_->HandleAllocated()) {
      // Posted, not sent: the grid gets its Tab only after this handler has returned.
      vcl::PostMessage(grid_->Handle(), vcl::WM_KEYDOWN, vcl::VK_TAB, 0);
    }
    return;
  }
  if (k == vcl::VK_RETURN && grid_->Navigation()->AdvanceOnEnter) {
    key = 0;
    // Read before the editor is hidden, so the advance starts from the cell that was edited.
    const Integer col = grid_->Col(), row = grid_->Row();
    grid_->HideCellEditor();
    if (grid_->CanFocus()) grid_->SetFocus();
    grid_->AdvanceAfterEnter(col, row, false, !shift.Contains(vcl::ssShift), true, false);
    return;
  }
  key = 0;
  grid_->EditorLeaveKey(k, shift);
}

void TGridDatePicker::KeyPress(vcl::WideChar& key) {
  if (grid_ != nullptr && grid_->OnKeyPress) grid_->OnKeyPress(grid_, key);
  vcl::TDateTimePicker::KeyPress(key);
}

void TGridDatePicker::DoExit() {
  // The calendar taking the keys is no leaving.
  if (grid_ != nullptr && !DroppedDown() && !Destroying() && grid_->EditorActive() &&
      grid_->ActiveEditorControl() == this)
    grid_->HideCellEditor();
  vcl::TDateTimePicker::DoExit();
}

}  // namespace grid
