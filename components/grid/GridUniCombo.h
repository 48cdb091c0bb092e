#pragma once
// The grid's wide combo cell editor (editable and list kinds): the drop-down
// library's wide combo bound to the grid that owns it. Its leave keys hand
// the edit straight back to the grid, which writes the wide text into the
// cell; it completes the typed text against its items, steps its items with
// the mouse wheel and reports item changes to the grid's combo events.
#include "dropdown/VoeUni.h"

namespace grid {

class TVadOdizadEzev;

class TGridUniCombo : public dropdown::TVOEUniComboBox {
 public:
  // The owner must be a grid; another owner fails with the invalid type
  // cast error.
  explicit TGridUniCombo(vcl::TComponent* owner);
  TVadOdizadEzev* Grid() const { return grid_; }
  // Completes the text typed up to the caret from the first item that
  // begins with it and selects the completed part.
  void DoLookup();
  // The dropped list as wide as its widest item needs.
  void SizeDropDownToItems();
  // The steps after the grid has placed, filled and focused the combo:
  // its look, the dropped list's width and the list opened at once where
  // the grid asks for it.
  void ShownOnCell();
  // A click that opened the editor (MouseActions.CaretPositioning) puts the
  // caret where it was, once the field has taken the focus.
  void PlaceCaretAtClick();
  bool AutoCompleteAllowed() const { return autoComplete_; }
  // Fired when Enter is typed.
  vcl::TNotifyEvent OnReturnKey;
  void Dispatch(vcl::TMessage& message) override;

 protected:
  void KeyDown(vcl::Word& key, vcl::TShiftState shift) override;
  void KeyUp(vcl::Word& key, vcl::TShiftState shift) override;
  void KeyPress(vcl::WideChar& key) override;
  void DoExit() override;

 private:
  bool ListMode() const;
  // OnComboChange and OnComboObjectChange with the selected item.
  void ItemChanged();
  TVadOdizadEzev* grid_ = nullptr;
  bool autoComplete_ = true;
};

}  // namespace grid
