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
  void Dispatch(vcl::TMessage& message) override;
  // The grid is about to load this text into the editor: that change is
  // not reported through OnEditChange.
  void ExpectLoad(const AnsiString& text) {
    loading_ = true;
    loadText_ = text;
  }

 protected:
  void KeyDown(vcl::Word& key, vcl::TShiftState shift) override;
  // The grid's OnEditChange for every change the user or the program
  // makes, not for the grid's own loading.
  void Change() override;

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
  AnsiString loadText_;
};

}  // namespace grid
