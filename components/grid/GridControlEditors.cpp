// The editors of a cell's mini-HTML form controls and their keys.
#include "grid/GridControlEditors.h"

#include "grid/GridComponent.h"
#include "grid/GridRichEdit.h"
#include "vcl/Messages.h"

namespace grid {

namespace {

// Keeps Enter and Tab from the edit and combo controls and hands them to the owning grid. Dispatch
// first answers which special keys the editor wants, KeyPress then passes the character to the
// grid, and DoExit has the grid close the editor when focus leaves.
TVadOdizadEzev* OwningGrid(vcl::TComponent* owner) {
  auto* grid = dynamic_cast<TVadOdizadEzev*>(owner);
  // A null owner throws here too, so grid_ needs no null check later.
  if (grid == nullptr) throw EInvalidCast("Invalid class typecast");
  return grid;
}

}  // namespace

TControlEdit::TControlEdit(vcl::TComponent* owner) : vcl::TCustomMaskEdit(owner), grid_(OwningGrid(owner)) {
  SetVisible(false);
}

void TControlEdit::Dispatch(vcl::TMessage& message) {
  if (message.Msg == vcl::CM_WANTSPECIALKEY) {
    // Tab moves on to the next control; Enter is left to the form first.
    if (message.WParam == vcl::VK_TAB) {
      message.Result = 1;
      return;
    }
    if (message.WParam == vcl::VK_RETURN) {
      message.Result = 0;
      return;
    }
  }
  vcl::TCustomMaskEdit::Dispatch(message);
}

void TControlEdit::KeyPress(vcl::WideChar& key) {
  if (key == '\r' || key == '\t') {
    const vcl::WideChar pressed = key;
    // Zeroed through the reference so the caller sees the key as consumed; the grid gets the saved
    // copy.
    key = 0;
    grid_->ControlEditorKey(pressed);
    return;
  }
  vcl::TCustomMaskEdit::KeyPress(key);
}

void TControlEdit::DoExit() {
  // The grid closes the editor before the inherited exit handling runs.
  grid_->CloseCellControlEditor();
  vcl::TCustomMaskEdit::DoExit();
}

TControlCombo::TControlCombo(vcl::TComponent* owner) : dropdown::TVOEComboBox(owner), grid_(OwningGrid(owner)) {
  SetVisible(false);
}

void TControlCombo::Dispatch(vcl::TMessage& message) {
  // Unlike in TControlEdit, Enter falls through to the inherited combo, which gives its own
  // answer.
  if (message.Msg == vcl::CM_WANTSPECIALKEY && message.WParam == vcl::VK_TAB) {
    message.Result = 1;
    return;
  }
  dropdown::TVOEComboBox::Dispatch(message);
}

void TControlCombo::KeyPress(vcl::WideChar& key) {
  if (key == '\r' || key == '\t') {
    const vcl::WideChar pressed = key;
    key = 0;
    grid_->ControlEditorKey(pressed);
    return;
  }
  dropdown::TVOEComboBox::KeyPress(key);
}

void TControlCombo::DoExit() {
  grid_->CloseCellControlEditor();
  dropdown::TVOEComboBox::DoExit();
}

}  // namespace grid
