#pragma once
// The grid's date picker editor (date, date with arrows and time cells): the
// class library's picker with the calendar settings the grid applies when
// the calendar drops. The date-and-time editor comes from the drop-down
// library's joined picker and is reached here only as a class-library
// picker.
#include "grid/model/GridTypes.h"
#include "vcl/DateTimePicker.h"

namespace grid {

class TVadOdizadEzev;

class TGridDatePicker : public vcl::TDateTimePicker {
 public:
  explicit TGridDatePicker(vcl::TComponent* owner);
  bool Weeknumbers = false;
  bool ShowToday = true;
  bool ShowTodayCircle = true;
  // The calendar's style bits these three settings ask for.
  Cardinal CalendarStyleBits() const;
  // The grid that owns the picker (null when another component does).
  TVadOdizadEzev* Grid() const { return grid_; }

  // The picker set from a cell's text: the time of a time picker, else
  // the date; a text that is neither gives the current date and time.
  void LoadCellText(const AnsiString& text);
  void Dispatch(vcl::TMessage& message) override;

 protected:
  // Tab, Enter, Escape, PageUp, PageDown and End leave the cell (Enter and
  // Tab validated first, Escape with the cell's value back); the other
  // keys, Up and Down among them, step the date under the caret. With the
  // calendar down the keys are the calendar's.
  void KeyDown(vcl::Word& key, vcl::TShiftState shift) override;
  // The grid's OnKeyPress hears typed keys first.
  void KeyPress(vcl::WideChar& key) override;
  // Leaving the picker ends the edit.
  void DoExit() override;

 private:
  // Writes the picker's text into the cell and validates it; a refusal
  // shows the grid's validated value and keeps the edit.
  bool StoreAndValidate();
  TVadOdizadEzev* grid_;
};

}  // namespace grid
