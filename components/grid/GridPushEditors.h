#pragma once
// The grid's check box (edCheckBox) and button (edButton) cell editors:
// the class library's controls bound to the grid that owns them, handing
// the keys that leave them to the grid.
#include "vcl/StdCtrls.h"

namespace grid {

class TVadOdizadEzev;

class TGridCheckBox : public vcl::TCheckBox {
 public:
  // The owner must be a grid; another owner fails with the invalid type
  // cast error.
  explicit TGridCheckBox(vcl::TComponent* owner);
  TVadOdizadEzev* Grid() const { return grid_; }
  // Unchecked, checked, then grayed when AllowGrayed, and round again.
  void Toggle();
  // The press toggles the box at once; the box's own toggle on release
  // is held back, so that one click turns it once.
  void Dispatch(vcl::TMessage& message) override;

 protected:
  void KeyDown(vcl::Word& key, vcl::TShiftState shift) override;
  void DoExit() override;

 private:
  TVadOdizadEzev* grid_ = nullptr;
};

class TGridButton : public vcl::TButton {
 public:
  explicit TGridButton(vcl::TComponent* owner);
  TVadOdizadEzev* Grid() const { return grid_; }
  // The click: the caption OnEllipsClick gives, stored in the cell.
  void TakeCaptionFromGrid();
  void Dispatch(vcl::TMessage& message) override;

 protected:
  void KeyDown(vcl::Word& key, vcl::TShiftState shift) override;
  void KeyUp(vcl::Word& key, vcl::TShiftState shift) override;
  void DoExit() override;

 private:
  TVadOdizadEzev* grid_ = nullptr;
};

}  // namespace grid
