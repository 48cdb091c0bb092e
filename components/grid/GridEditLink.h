#pragma once
// TEditLink: the base a program derives from to edit a cell with a control
// of its own (editor type edCustom). The grid drives the link through the
// virtual operations below; the base itself does nothing with a value, but
// hands leaving keys back to the grid, focuses, places and shows the
// control and runs the pop-up form the control may sit on.
#include "grid/model/GridTypes.h"
#include "rtl/Types.h"
#include "vcl/Components.h"
#include "vcl/Controls.h"
#include "vcl/Graphics.h"

namespace vcl {
class TPopupForm;
}

namespace grid {

class TVadOdizadEzev;

enum class TEditStyle { esInplace, esPopup };
using enum TEditStyle;

class TEditLink : public vcl::TComponent {
 public:
  explicit TEditLink(vcl::TComponent* owner);
  ~TEditLink() override;

  bool AutoPopupWidth = false;
  TEditStyle EditStyle = esInplace;
  // Screen position of the pop-up; -1 puts it at the cell's top-left.
  rtl::Integer PopupLeft = -1;
  rtl::Integer PopupTop = -1;
  rtl::Integer PopupWidth = 0;
  rtl::Integer PopupHeight = 0;
  // Keys the control keeps instead of leaving the cell with them.
  bool WantKeyLeftRight = false;
  bool WantKeyUpDown = false;
  bool WantKeyHomeEnd = false;
  bool WantKeyPriorNext = false;
  bool WantKeyReturn = false;
  bool WantKeyEscape = false;

  // A descendant calls this from its control's key-down handling: a key
  // that leaves the cell ends the edit and goes to the grid.
  virtual void HandleEditorKey(vcl::TObject* sender, rtl::Word& key, vcl::TShiftState shift);
  virtual vcl::TWinControl* EditorControl() { return nullptr; }
  // Descendants create their control with parent as its parent.
  virtual void BuildEditor(vcl::TWinControl* parent) { (void)parent; }
  virtual void FreeEditor() {}
  virtual void FocusEditor(bool value);
  // r less the grid's line width on the right and bottom.
  virtual void PlaceEditor(const vcl::TRect& r);
  virtual void ShowEditorControl(bool value);
  virtual void ApplyEditorSettings() {}
  virtual void ApplyCellLook(vcl::TColor color, vcl::TFont* font) {
    (void)color;
    (void)font;
  }
  virtual AnsiString ReadEditorValue() { return {}; }
  virtual void WriteEditorValue(const AnsiString& value) { (void)value; }

  TVadOdizadEzev* Grid() const { return grid_; }
  // The pop-up form this link made (null before its first pop-up edit).
  vcl::TPopupForm* PopupForm() const { return popup_; }
  rtl::Integer EditCol() const { return editCol_; }
  rtl::Integer EditRow() const { return editRow_; }
  // On while the link itself hands the focus back to the grid.
  bool ForcedExit() const { return forcedExit_; }

  // ----- what the grid calls -----
  // Opens the link's editor on the cell (real column col) of grid.
  void OpenEdit(TVadOdizadEzev* grid, rtl::Integer col, rtl::Integer row);
  // After the value went back: the control's window procedure and
  // visibility restored, or the pop-up's editor freed and the form hidden.
  void EditExit();
  // The pop-up form lost activation.
  void PopupExit();

 protected:
  void Notification(vcl::TComponent* component, vcl::TOperation operation) override;

 private:
  void MakePopupForm();
  void Hook(vcl::TWinControl* control);
  void Unhook();
  void FocusGrid();

  TVadOdizadEzev* grid_ = nullptr;
  vcl::TPopupForm* popup_ = nullptr;
  bool forcedExit_ = false;
  rtl::Integer editCol_ = -1;
  rtl::Integer editRow_ = -1;
  vcl::TWinControl* hooked_ = nullptr;
  rtl::Integer hookId_ = 0;
};

}  // namespace grid
