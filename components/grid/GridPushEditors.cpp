/*
 * Lets a check box and a push button serve as grid cell editors. Both constructors throw unless
 * the owner is the grid, which is why the other methods use grid_ unchecked. The check box changes
 * its own state, while the button asks the grid for a new caption and writes it into the cell.
 * Each passes certain keys on to the grid and hides the cell editor when it loses focus.
 */
#include "grid/GridPushEditors.h"

#include "grid/GridComponent.h"
#include "vcl/Messages.h"
#include "vcl/WinApi.h"

namespace grid {

// ===== check box =====

TGridCheckBox::TGridCheckBox(vcl::TComponent* owner) : vcl::TCheckBox(owner) {
  grid_ = dynamic_cast<TVadOdizadEzev*>(owner);
  if (grid_ == nullptr) throw EInvalidCast("Invalid class typecast");
}

// With AllowGrayed the cycle is unchecked, checked, grayed, unchecked; without it, grayed is
// skipped.
void TGridCheckBox::Toggle() {
  switch (State()) {
    case vcl::cbUnchecked: SetState(vcl::cbChecked); break;
    case vcl::cbChecked: SetState(AllowGrayed() ? vcl::cbGrayed : vcl::cbUnchecked); break;
    default: SetState(vcl::cbUnchecked); break;
  }
}

void TGridCheckBox::Dispatch(vcl::TMessage& message) {
  // The second press of a quick pair arrives as a double-click message, so both are tested and two
  // fast clicks toggle twice.
  if (message.Msg == vcl::WM_LBUTTONDOWN || message.Msg == vcl::WM_LBUTTONDBLCLK) Toggle();
  vcl::TCheckBox::Dispatch(message);
  if (message.Msg == vcl::WM_LBUTTONUP || (message.Msg == vcl::WM_KEYUP && message.WParam == vcl::VK_SPACE))
    CancelPress();
}

void TGridCheckBox::KeyDown(vcl::Word& key, vcl::TShiftState shift) {
  // Space is not a leaving key, so after toggling it still goes on to the inherited handler.
  if (key == vcl::VK_SPACE) Toggle();
  const bool leaves = key == vcl::VK_RETURN || key == vcl::VK_PRIOR || key == vcl::VK_NEXT || key == vcl::VK_END ||
                      (key >= vcl::VK_LEFT && key <= vcl::VK_DOWN);
  if (!leaves) {
    vcl::TCheckBox::KeyDown(key, shift);
    return;
  }
  const vcl::Word k = key;
  key = 0;
  grid_->HideCellEditor();
  if (grid_->CanFocus()) grid_->SetFocus();
  // Left, Right, PageUp, PageDown and End stop here: they close the editor and are not passed on
  // to the grid.
  if (k == vcl::VK_RETURN) {
    grid_->AdvanceAfterEnter(grid_->Col(), grid_->Row(), false, true, true, false);
  } else if (k == vcl::VK_UP || k == vcl::VK_DOWN) {
    vcl::Word passed = k;
    grid_->Perform(vcl::WM_KEYDOWN, passed, 0);
  }
}

void TGridCheckBox::DoExit() {
  grid_->HideCellEditor();
  vcl::TCheckBox::DoExit();
}

// ===== button =====

TGridButton::TGridButton(vcl::TComponent* owner) : vcl::TButton(owner) {
  grid_ = dynamic_cast<TVadOdizadEzev*>(owner);
  if (grid_ == nullptr) throw EInvalidCast("Invalid class typecast");
}

// The grid receives the present caption and returns the new one, which then becomes the cell's
// text as well.
void TGridButton::TakeCaptionFromGrid() {
  SetText(grid_->EllipsClick(Text()));
  grid_->SetCurrentCellText(Text());
}

void TGridButton::Dispatch(vcl::TMessage& m) {
  if (!Destroying()) {
    if (m.Msg == vcl::WM_LBUTTONUP) TakeCaptionFromGrid();
    // Claiming the arrows and Escape here is what brings them to KeyDown instead of dialog
    // navigation.
    if (m.Msg == vcl::CM_WANTSPECIALKEY &&
        (m.WParam == vcl::VK_ESCAPE || (m.WParam >= vcl::VK_LEFT && m.WParam <= vcl::VK_DOWN))) {
      m.Result = 1;
      return;
    }
  }
  vcl::TButton::Dispatch(m);
}

void TGridButton::KeyDown(vcl::Word& key, vcl::TShiftState shift) {
  if (key >= vcl::VK_LEFT && key <= vcl::VK_DOWN) {
    // The grid moves its current cell while the button is still its
    // editor; then the button goes.
    const vcl::Word k = key;
    key = 0;
    grid_->Perform(vcl::WM_KEYDOWN, k, 0);
    grid_->DropEditorControl();
    // Completes the key press for the grid, since the button that took the key down is no longer
    // its editor.
    grid_->Perform(vcl::WM_KEYUP, k, 0);
    return;
  }
  if (key == vcl::VK_ESCAPE) {
    key = 0;
    // The text the edit began with, taken before the grid's focus (which
    // makes the current cell's present text the start of the next edit).
    const AnsiString start = grid_->EditStartText();
    grid_->DropEditorControl();
    // Undoes any caption that TakeCaptionFromGrid stored during this edit, before the grid handles
    // Escape itself.
    grid_->SetCurrentCellText(start);
    grid_->Perform(vcl::WM_KEYDOWN, vcl::VK_ESCAPE, 0);
    return;
  }
  vcl::TButton::KeyDown(key, shift);
}

void TGridButton::KeyUp(vcl::Word& key, vcl::TShiftState shift) {
  // Space acts on release, as the mouse button does; other keys are ignored here.
  if (key == vcl::VK_SPACE) {
    TakeCaptionFromGrid();
    if (CanFocus()) SetFocus();
    Invalidate();
  }
}

void TGridButton::DoExit() {
  grid_->HideCellEditor();
  vcl::TButton::DoExit();
}

}  // namespace grid
