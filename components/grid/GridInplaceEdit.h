#pragma once
// The grid's own in-place text editor: the class library's masked in-place
// editor with the grid's rules for its ten text editor types (which typed
// characters each takes, pasted text merged and checked, completion from
// the lookup items, the length limit and the password character).
#include "vcl/Grids.h"

namespace grid {

using rtl::AnsiString;
using rtl::Integer;

class TVadOdizadEzev;

class TLumInplaceEdit : public vcl::TInplaceEdit {
 public:
  explicit TLumInplaceEdit(vcl::TComponent* owner);
  TVadOdizadEzev* LumGrid() const { return grid_; }
  // The most characters typing and pasting leave; 0 or less: no limit.
  Integer LengthLimit = 0;
  // Whether the next key-up may complete from the lookup items (not after
  // Backspace or Delete).
  bool AutoCompleteAllowed() const { return autoComplete_; }
  bool UndoKeyHeld() const { return undoKeyHeld_; }
  void Dispatch(vcl::TMessage& message) override;
  // The grid is about to load this text into the editor: that change is
  // not reported through OnEditChange.
  void ExpectLoad(const AnsiString& text) {
    loading_ = true;
    loadText_ = text;
    lineFeedsOnly_ = text.find('\n') != AnsiString::npos && text.find('\r') == AnsiString::npos;
  }
  // The text with the line ends of the cell it was loaded from.
  AnsiString CellText() const;
  // The edit is abandoned and the cell holds its text from before the edit
  // again: the editor shows that text, and when it differs from what was
  // typed the owner hears of the change as of every other one, so nothing
  // the owner keeps still holds the abandoned value.
  void TakeBackCellText();
  // The editor shows the cell's text again after an edit was abandoned or
  // refused: the owner hears of it where it differs from the abandoned text.
  void ReportTextPutBack(const AnsiString& abandoned);
  // The grid is filling the editor from the cell.
  bool Filling() const { return filling_; }
  // The text stands right-aligned in the field; a change makes the window
  // again.
  bool VAlign() const { return vAlign_; }
  void SetVAlign(bool value);
  // Multi-line editing with word wrap; a change makes the window again.
  void SetWordWrap(bool value);
  // Before each load: the alignment of the cell (right or not) and the
  // grid's word wrap; the window is made again when its styles change.
  void PrepareLoad(bool rightAligned);
  // The cell's text, and the colour and font the cell is painted in; the
  // owner then hears of the editor through OnGetEditorProp.
  void UpdateContents() override;

 protected:
  void KeyDown(vcl::Word& key, vcl::TShiftState shift) override;
  // The grid's OnEditChange for every change the user or the program
  // makes, not for the grid's own loading.
  void Change() override;
  // The grid's word wrap, right alignment and, for passwords, one line;
  // a wrapped field scrolls no longer sideways.
  void CreateParams(TCreateParams& params) override;
  // Lines break in the field where the grid's cells show them: with word
  // wrap or multi-line cells, never for a password.
  bool MultiLineWindow() const override;
  void KeyUp(vcl::Word& key, vcl::TShiftState shift) override;
  // Wherever the field is put, it covers the current cell (a merged block
  // whole) inside the cell's grid lines.
  void BoundsChanged() override;

 private:
  void TypedChar(vcl::TMessage& message);
  // The keys that end an edit or leave the cell with the text validated
  // first (Tab, the walk out with Shift+Left and Shift+Right, Up and Down
  // past the first and last line) and Ctrl+Enter where no line may break.
  // True when the key was dealt with here.
  bool LeaveKey(vcl::TMessage& message);
  // The text validated (stored in the cell first when asked). A refusal
  // leaves the editor open showing the refused value, all of it selected
  // or the caret after it.
  bool ValidateText(bool store);
  // The focus went away: to the grid the edit goes on, elsewhere it ends
  // with its text validated.
  void FocusLeft(vcl::TMessage& message);
  // With AdvanceAuto, a character that fills the field to MaxEditLength
  // (caret at the end) ends the edit as Enter does.
  void AdvanceWhenFull();
  void Paste();
  void Complete();
  // Left at the text's start or Right at its end, with nothing selected and
  // CursorWalkEditor: the edit ends validated and the neighbour cell
  // becomes current (a cell control takes the focus as it is; with
  // CursorWalkAlwaysEdit the neighbour opens its editor). True when the
  // key was taken.
  bool WalkOut(vcl::Word key, vcl::TShiftState shift);
  // A line break typed with Ctrl or Shift: the row takes the new line.
  void GrowRowForLineBreak();
  // SizeWhileTyping after each key: the column to the text's width, the
  // wrapped row to its height.
  void SizeToText();
  // The field covers the current cell again after its row or column was
  // sized.
  void FitToCell();
  // A multi-line field lays its lines out from the client area's top.
  void ApplyFormatRect();
  // The caret's place and the formula state for the grid's hooks.
  void TellCaret();
  // The selection in bytes of the UTF-8 text.
  void ByteSelection(const AnsiString& text, Integer& start, Integer& length);
  void SetByteSelection(const AnsiString& text, Integer start, Integer length);

  TVadOdizadEzev* grid_ = nullptr;
  bool autoComplete_ = true;
  // Up or Down validated on the first or last line: the key leaves the row.
  bool rowLeave_ = false;
  // The last character message typed a character (for AdvanceAuto).
  bool typedChar_ = false;
  bool loading_ = false;
  bool filling_ = false;
  AnsiString loadText_;
  bool vAlign_ = false;
  bool lineFeedsOnly_ = false;
  bool formatRectSet_ = false;
  bool placing_ = false;
  // The caret when the last key went down (for the walk to the right).
  Integer keyDownCaret_ = 0;
  // The last key-up ended the edit by walking out.
  bool walked_ = false;
  // Alt+Backspace down (between its system key-down and key-up).
  bool undoKeyHeld_ = false;
};

}  // namespace grid
