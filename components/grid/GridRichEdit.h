#pragma once
// The grid's rich-text controls: a hidden instance measures and draws the
// rich text of cells, a second one edits cells of the rich-text editor
// type in place.
#include "rtl/Exceptions.h"
#include "vcl/RichEdit.h"

namespace grid {

using rtl::Integer;

class TVadOdizadEzev;

// A control made for an owner of the wrong class.
using rtl::Exception;
RTL_DECLARE_EXCEPTION(EInvalidCast, Exception);

class TLumRichEdit : public vcl::TRichEdit {
 public:
  // The owner must be a grid; another owner fails with the invalid type
  // cast error.
  explicit TLumRichEdit(vcl::TComponent* owner);
  // The size the text last asked for when measured in a width.
  Integer ReqWidth() const { return reqWidth_; }
  Integer ReqHeight() const { return reqHeight_; }
  // Lays the loaded text out in width pixels (wrapped when WordWrap is on)
  // and keeps what it asks for in ReqWidth and ReqHeight.
  vcl::TSize RequestResize(vcl::TCanvas* canvas, Integer width);
  TVadOdizadEzev* Grid() const { return grid_; }
  // Makes the window afresh before the grid shows the editor.
  void RecreateEditorWindow();
  // While locked, the editor does not grow the row (the grid loads a
  // cell's text between the two).
  void LockResize() { resizeLock_ = true; }
  void UnlockResize() { resizeLock_ = false; }
  bool ResizeLocked() const { return resizeLock_; }

 protected:
  // The editor instance grows the current row to what its text asks for.
  void Change() override;
  // Focus going to the grid ends the edit.
  void Dispatch(vcl::TMessage& message) override;
  // Up and Down leave for the grid's next or previous row in grids whose
  // cells hold one line.
  void KeyDown(vcl::Word& key, vcl::TShiftState shift) override;

 private:
  bool IsEditor() const;
  TVadOdizadEzev* grid_ = nullptr;
  // The grid as the component it also is, asked while it is torn down.
  vcl::TComponent* owner_ = nullptr;
  Integer reqWidth_ = 0;
  Integer reqHeight_ = 0;
  bool resizeLock_ = false;
};

}  // namespace grid
