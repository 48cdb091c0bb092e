#pragma once
// The grid's combo cell editor (editable and list combos): the drop-down
// library's combo bound to the grid that owns it, with the family's key
// protocol, completion against its items and the grid's lookup items, the
// mouse wheel, the lookup history and the item-change events.
#include <functional>

#include "dropdown/VoeCombo.h"
#include "grid/model/GridTypes.h"

namespace grid {

class TVadOdizadEzev;

// Shared by the 8-bit and the wide combo editors.
// The item a wheel turn reaches from index among count items: a turn
// towards the user the next one, away the previous one; the ends hold.
Integer WheelStepIndex(Integer index, Integer count, bool towards);
// The dropped list's width for count items measured by itemWidth, from the
// combo's own width, with room for the list's scroll bar when more items
// than dropDownCount show.
Integer DroppedWidthForItems(Integer width, Integer count, Integer dropDownCount,
                             const std::function<Integer(Integer)>& itemWidth);

class TGridCombo : public dropdown::TVOEComboBox {
 public:
  // The owner must be a grid; another owner fails with the invalid type
  // cast error.
  explicit TGridCombo(vcl::TComponent* owner);
  TVadOdizadEzev* Grid() const { return grid_; }
  // Completes the text typed up to the caret from the items, else from the
  // grid's LookupItems (then ItemIndex stays).
  void DoLookup();
  // The dropped list as wide as its widest item needs.
  void SizeDropDownToItems();
  bool AutoCompleteAllowed() const { return autoComplete_; }
  // Fired when Enter is typed.
  vcl::TNotifyEvent OnReturnKey;
  // OnComboChange and OnComboObjectChange for the item now selected (the
  // combo's text when none is).
  void ItemChanged();
  // The first item was selected for a cell that matches none: the
  // combo's change handler runs as for a choice.
  void ForcedFirstItem() { Change(); }
  // The look the grid gives the combo when it shows it on a cell: flat
  // and etched for the modern looks, the dropped list's width.
  void ShownOnCell();
  // Once the field has taken the focus: the caret at the end of the text
  // unless Navigation.EditSelectAll, then at the click that opened the
  // editor (PlaceCaretAtClick).
  void PlaceCaretOnEntry();
  // A click that opened the editor (MouseActions.CaretPositioning) puts the
  // caret where it was, once the field has taken the focus.
  void PlaceCaretAtClick();
  // Opens the list when the grid asks combos to open at once.
  void DropIfAsked();
  void Dispatch(vcl::TMessage& message) override;

 protected:
  void KeyDown(vcl::Word& key, vcl::TShiftState shift) override;
  void KeyUp(vcl::Word& key, vcl::TShiftState shift) override;
  void KeyPress(vcl::WideChar& key) override;
  void DoExit() override;
  void Change() override;

 private:
  bool ListMode() const;
  // Writes the text into the cell and validates it; false when refused
  // (the text is then the validated value).
  bool Commit(bool selectAllOnRefusal);
  TVadOdizadEzev* grid_ = nullptr;
  bool autoComplete_ = true;
};

}  // namespace grid
