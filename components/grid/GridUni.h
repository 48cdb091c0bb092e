#pragma once
// The grid's wide-text cell editors (edUniEdit, edUniMemo, edUniEditBtn)
// and its unit editor (edUnitEditBtn): the drop-down library's controls
// bound to the grid that owns them. The wide editors validate through
// CellValidateWide and read and write the cell in the wide encoding; the
// unit editor keeps the number in its text and the unit beside it.
#include "dropdown/VoeEdit.h"
#include "dropdown/VoeUni.h"
#include "grid/model/GridTypes.h"

namespace grid {

class TVadOdizadEzev;

// What the three wide editors share: the grid, the leave keys, the caret
// on focus and the blank they keep between edits.
template <class Base>
class TGridWideEditor : public Base {
 public:
  // The owner must be a grid; another owner fails with the invalid type
  // cast error.
  explicit TGridWideEditor(vcl::TComponent* owner);
  TVadOdizadEzev* Grid() const { return grid_; }
  void Dispatch(vcl::TMessage& message) override;

 protected:
  void KeyDown(vcl::Word& key, vcl::TShiftState shift) override;
  void KeyPress(vcl::WideChar& key) override;
  void DoExit() override;
  // Memo: only Tab and Escape leave (Enter makes a new line); the others
  // leave on Tab, Enter, Escape, Up and Down.
  virtual bool MultiLine() const { return false; }
  // The edit-with-button editor stores its text before validating and
  // reloads it from the cell once accepted.
  virtual bool StoresBeforeValidating() const { return false; }

  TVadOdizadEzev* grid_ = nullptr;
};

class TGridUniEdit : public TGridWideEditor<dropdown::TVoeUniEdit> {
 public:
  using TGridWideEditor::TGridWideEditor;
};

class TGridUniMemo : public TGridWideEditor<dropdown::TVoeUniMemo> {
 public:
  using TGridWideEditor::TGridWideEditor;

 protected:
  bool MultiLine() const override { return true; }
  bool StoresBeforeValidating() const override { return true; }
};

class TGridUniEditBtn : public TGridWideEditor<dropdown::TVoeUniEditBtn> {
 public:
  explicit TGridUniEditBtn(vcl::TComponent* owner);

 protected:
  bool StoresBeforeValidating() const override { return true; }
};

class TGridUnitEditBtn : public dropdown::TVoeUnitEditBtn {
 public:
  explicit TGridUnitEditBtn(vcl::TComponent* owner);
  TVadOdizadEzev* Grid() const { return grid_; }
  // The button (or F4): the text OnEllipsClick gives, all of it selected;
  // the units menu follows.
  void ButtonClick();
  // A cell's text into the editor: the number as the text, the rest as
  // the unit.
  void LoadCellText(const AnsiString& text);
  void Dispatch(vcl::TMessage& message) override;

 protected:
  void KeyDown(vcl::Word& key, vcl::TShiftState shift) override;
  void DoExit() override;

 private:
  TVadOdizadEzev* grid_ = nullptr;
};

}  // namespace grid
