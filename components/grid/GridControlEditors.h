#pragma once
// The small editors a grid shows over a mini-HTML form control inside a
// cell: a masked edit for EDIT, PASSWORD and MASK controls, a combo for
// COMBO controls. Enter ends the edit and gives the grid the focus; Tab
// ends it and moves on to the cell's next control (or, with AdvanceAuto,
// to the next cell); leaving the editor writes its value into the tag.
#include "dropdown/VoeCombo.h"
#include "vcl/Mask.h"

namespace grid {

class TVadOdizadEzev;

class TControlEdit : public vcl::TCustomMaskEdit {
 public:
  explicit TControlEdit(vcl::TComponent* owner);
  void Dispatch(vcl::TMessage& message) override;

 protected:
  void KeyPress(vcl::WideChar& key) override;
  void DoExit() override;

 private:
  TVadOdizadEzev* grid_;
};

class TControlCombo : public dropdown::TVOEComboBox {
 public:
  explicit TControlCombo(vcl::TComponent* owner);
  void Dispatch(vcl::TMessage& message) override;

 protected:
  void KeyPress(vcl::WideChar& key) override;
  void DoExit() override;

 private:
  TVadOdizadEzev* grid_;
};

}  // namespace grid
