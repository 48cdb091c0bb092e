#pragma once
// The grid's drop-down cell editors (track bar, memo, calculator, time
// picker, detail list, multi-column table, colour and image pickers) and
// its joined date-and-time editor: the drop-down library's controls bound
// to the grid that owns them. Each one hands the keys that leave it back to
// the grid, commits and validates on the keys that keep a value, reports
// its edits as the grid's OnEditChange and ends the edit when it loses the
// focus.
#include "dropdown/LumCalculatorDropdown.h"
#include "dropdown/LumColorPickerDropDown.h"
#include "dropdown/LumDateTimePicker.h"
#include "dropdown/LumDetailDropDown.h"
#include "dropdown/LumImagePickerDropDown.h"
#include "dropdown/LumMemoDropDown.h"
#include "dropdown/LumMultiColumnDropDown.h"
#include "dropdown/LumTimePickerDropDown.h"
#include "dropdown/LumTrackBarDropDown.h"

namespace grid {

class TVadOdizadEzev;

// The key protocol the eight drop-down editors share. Base is the
// drop-down library's control the editor stands on.
template <class Base>
class TGridDropDownAdapter : public Base {
 public:
  // The owner must be a grid; another owner fails with the invalid type
  // cast error.
  explicit TGridDropDownAdapter(vcl::TComponent* owner);
  TVadOdizadEzev* Grid() const { return grid_; }
  void Dispatch(vcl::TMessage& message) override;

 protected:
  void KeyDown(vcl::Word& key, vcl::TShiftState shift) override;
  void KeyPress(vcl::WideChar& key) override;
  void Change() override;
  void DoExit() override;

  // The keys that leave the editor, with the pop-up open or closed.
  virtual bool LeavesOn(vcl::Word key, bool popupOpen) const;
  // The keys that write and validate the value before leaving.
  virtual bool CommitsOn(vcl::Word key) const;
  // Whether Enter and Escape are claimed from the dialog's own keys, or
  // left to the drop-down as it decides.
  virtual bool ClaimsEnterAndEscape() const { return false; }
  // The value as the editor shows it and as it is written.
  virtual rtl::AnsiString EditorText() const { return this->GetText(); }
  virtual void SetEditorText(const rtl::AnsiString& text) { this->SetTextDirect(text); }
  // Runs before the value is read for Enter.
  virtual void BeforeEnterCommit() {}
  // Whether a click that opened the editor puts its caret at the clicked
  // character (the editors whose field takes typing as it stands).
  virtual bool PlacesCaretAtClick() const { return false; }

 private:
  // Writes the text into the cell and validates it; false when refused
  // (the editor then shows the validated value).
  bool Commit(bool selectAllOnRefusal);
  TVadOdizadEzev* grid_ = nullptr;
  // Set while a key runs that left the editor.
  bool keyTaken_ = false;
};

class TGridTrackbarDropDown : public TGridDropDownAdapter<dropdown::TLumTrackBarDropDown> {
 public:
  using TGridDropDownAdapter::TGridDropDownAdapter;

 protected:
  bool PlacesCaretAtClick() const override { return true; }
  bool ClaimsEnterAndEscape() const override { return true; }
  // The track bar's own setter: the text is read as its position.
  void SetEditorText(const rtl::AnsiString& text) override { SetText(text); }
};

class TGridMemoDropDown : public TGridDropDownAdapter<dropdown::TLumMemoDropDown> {
 public:
  using TGridDropDownAdapter::TGridDropDownAdapter;
  // The memo's lines as one text, as the cell keeps it.
  rtl::AnsiString MemoValue() const;

 protected:
  bool PlacesCaretAtClick() const override { return true; }
  // The value is all the lines, not the first line the edit shows; a text
  // put back goes into the lines the same way.
  rtl::AnsiString EditorText() const override { return MemoValue(); }
  void SetEditorText(const rtl::AnsiString& text) override { SetText(text); }
};

class TGridCalculatorDropDown : public TGridDropDownAdapter<dropdown::TLumCalculatorDropdown> {
 public:
  using TGridDropDownAdapter::TGridDropDownAdapter;

 protected:
  bool PlacesCaretAtClick() const override { return true; }
  // A pending sum is finished before Enter keeps its result.
  void BeforeEnterCommit() override { CalcValue(); }
};

class TGridTimepickerDropDown : public TGridDropDownAdapter<dropdown::TLumTimePickerDropDown> {
 public:
  explicit TGridTimepickerDropDown(vcl::TComponent* owner);
  // A cell editor's focused time is not drawn in the highlight colours.
  void PaintFocusedText() override {}
};

class TGridDetailPickerDropDown : public TGridDropDownAdapter<dropdown::TLumDetailDropDown> {
 public:
  using TGridDropDownAdapter::TGridDropDownAdapter;
};

class TGridGridDropDown : public TGridDropDownAdapter<dropdown::TLumMultiColumnDropDown> {
 public:
  using TGridDropDownAdapter::TGridDropDownAdapter;
};

class TGridColorDropDown : public TGridDropDownAdapter<dropdown::TLumColorPickerDropDown> {
 public:
  using TGridDropDownAdapter::TGridDropDownAdapter;

 protected:
  // While the pop-up is open only Tab, Enter and Escape leave; closed, Home
  // leaves too.
  bool LeavesOn(vcl::Word key, bool popupOpen) const override;
  // Up and Down leave without validating.
  bool CommitsOn(vcl::Word key) const override { return key == vcl::VK_RETURN; }
  bool ClaimsEnterAndEscape() const override { return true; }
};

class TGridImageDropDown : public TGridDropDownAdapter<dropdown::TLumImagePickerDropDown> {
 public:
  using TGridDropDownAdapter::TGridDropDownAdapter;
};

// The date-and-time editor. Unlike the other editors it takes any owner
// (a grid or not) and does not end the edit when it merely loses the focus:
// the focus moves between its date and its time part.
class TGridDateTimePicker : public dropdown::TLumDateTimePicker {
 public:
  explicit TGridDateTimePicker(vcl::TComponent* owner);
  TVadOdizadEzev* Grid() const { return grid_; }

 protected:
  void KeyDown(vcl::Word& key, vcl::TShiftState shift) override;

 private:
  TVadOdizadEzev* grid_ = nullptr;
};

}  // namespace grid
