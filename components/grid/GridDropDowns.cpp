/*
 * Runs the grid's drop-down cell editors from opening to closing. OpenDropDownEditor loads a
 * cell's value into a control, places it over the cell and gives it the focus. While it is open,
 * the adapter's Dispatch and KeyDown decide which keys stay with the control and which go to the
 * grid, and Commit writes and validates the text. WriteDropDownEditor carries the value back to
 * the cell unless abandonEdit_ is set, which AbandonCellEditor does for the length of one hide.
 * The date picker stands outside the adapter and has key rules of its own.
 */
#include "grid/GridDropDowns.h"

#include <algorithm>
#include <utility>

#include "dropdown/LumDropDown.h"
#include "grid/GridComponent.h"
#include "grid/model/GridEditing.h"
#include "rtl/CodePages.h"
#include "rtl/Convert.h"
#include "rtl/DateTime.h"
#include "rtl/Locale.h"
#include "vcl/Messages.h"
#include "vcl/StdCtrls.h"
#include "vcl/WinApi.h"

namespace grid {

// ===== the shared key protocol =====

template <class Base>
TGridDropDownAdapter<Base>::TGridDropDownAdapter(vcl::TComponent* owner) : Base(owner) {
  // The owner must be the grid itself. Any other owner ends construction here, so the key and
  // message code below uses grid_ without testing it.
  grid_ = dynamic_cast<TVadOdizadEzev*>(owner);
  if (grid_ == nullptr) throw EInvalidCast("Invalid class typecast");
}

// Names the keys that end the edit instead of working inside the control. The pop-up state is
// ignored here, but TGridColorDropDown overrides this and depends on it.
template <class Base>
bool TGridDropDownAdapter<Base>::LeavesOn(vcl::Word key, bool) const {
  return key == vcl::VK_TAB || key == vcl::VK_RETURN || key == vcl::VK_ESCAPE || key == vcl::VK_PRIOR ||
         key == vcl::VK_NEXT || key == vcl::VK_END || key == vcl::VK_UP || key == vcl::VK_DOWN;
}

// A subset of the leaving keys: these write and validate before the editor closes. Tab commits
// through the callback given to HandOnEditorTab instead, and Escape must not commit at all.
template <class Base>
bool TGridDropDownAdapter<Base>::CommitsOn(vcl::Word key) const {
  return key == vcl::VK_RETURN || key == vcl::VK_UP || key == vcl::VK_DOWN;
}

// Writes the text to the cell first and validates it second, so a refused text has already been in
// the cell. On refusal the editor takes the validator's EndText, and false tells the caller to
// keep the editor open.
template <class Base>
bool TGridDropDownAdapter<Base>::Commit(bool selectAllOnRefusal) {
  const rtl::AnsiString text = EditorText();
  grid_->SetCurrentCellText(text);
  if (!grid_->CellValidate(text)) {
    SetEditorText(grid_->Validation().EndText());
    if (selectAllOnRefusal) {
      this->SelectAllText();
    } else {
      // The caret counts UTF-16 units while the text is UTF-8, so the byte length would overshoot:
      // "né" is 3 bytes but 2 units, and the caret belongs at 2.
      this->SetSelStart(static_cast<Integer>(rtl::Utf8ToWide(this->Text()).size()));
      this->SetSelLength(0);
    }
    this->Invalidate();
    return false;
  }
  return true;
}

// Keys that do not leave go straight to the base control. A leaving key passes through cancel,
// commit, Tab and closing in that order, and each stage may end the handling by setting key to 0.
template <class Base>
void TGridDropDownAdapter<Base>::KeyDown(vcl::Word& key, vcl::TShiftState shift) {
  const bool open = this->DroppedDown();
  bool leaves = LeavesOn(key, open);
  // Alt+Down opens the pop-up.
  if (key == vcl::VK_DOWN && shift.Contains(vcl::ssAlt)) leaves = false;
  if (!leaves) {
    Base::KeyDown(key, shift);
    return;
  }
  // Set before the key can be zeroed, because Dispatch can't tell afterwards from the key alone
  // that it was used here.
  keyTaken_ = true;
  if (key == vcl::VK_ESCAPE) {
    // Nothing was written: the cell keeps its text, and the value the
    // editor holds (a colour, an image) goes nowhere.
    SetEditorText(grid_->GetCurrentCellRawText());
    grid_->AbandonCellEditor();
    if (grid_->CanFocus()) grid_->SetFocus();
    key = 0;
    return;
  }
  if (CommitsOn(key)) {
    // Runs before Commit reads the editor, so whatever it changes in the control is part of the
    // text that is written.
    if (key == vcl::VK_RETURN) BeforeEnterCommit();
    if (!Commit(true)) {
      key = 0;
      return;
    }
    // The cell may hold something other than what was typed once it is written and validated.
    // Reloading keeps a later write from the editor from putting the typed text back.
    SetEditorText(grid_->GetCurrentCellRawText());
  }
  // The grid receives the commit as a callback and runs it when it chooses. If it returns false,
  // Tab carries on below like the other leaving keys.
  if (key == vcl::VK_TAB && grid_->HandOnEditorTab([this] { return Commit(false); })) {
    key = 0;
    return;
  }
  // With the pop-up open, arrow and page keys belonged to the list, so EditorLeaveKey receives 0
  // for them. Down, for example, commits, hides the editor and arrives there as 0, while Enter and
  // Tab arrive unchanged.
  if (open) {
    grid_->HideCellEditor();
    if (key == vcl::VK_PRIOR || key == vcl::VK_NEXT || key == vcl::VK_UP || key == vcl::VK_DOWN) key = 0;
  } else if (key == vcl::VK_END) {
    // End moves the caret; it never leaves a closed drop-down.
    Base::KeyDown(key, shift);
    return;
  }
  grid_->EditorLeaveKey(key, shift);
  if (grid_->Navigation()->AdvanceOnEnter && grid_->Navigation()->AdvanceAutoEdit) grid_->ShowCellEditor();
  // The base still gets its call, but with key 0, so it doesn't act again on a key the grid has
  // used.
  key = 0;
  Base::KeyDown(key, shift);
}

// The grid's handler sees the character first and may replace it. Escape, Enter and Tab are
// dropped afterwards because KeyDown deals with them, and as characters they would reach the edit
// field.
template <class Base>
void TGridDropDownAdapter<Base>::KeyPress(vcl::WideChar& key) {
  if (grid_->OnKeyPress) grid_->OnKeyPress(this, key);
  if (key == 27 || key == '\r' || key == '\t') key = 0;
  Base::KeyPress(key);
}

// The base goes first, so the handler is given the text as it stands after the change.
template <class Base>
void TGridDropDownAdapter<Base>::Change() {
  Base::Change();
  if (grid_ != nullptr && grid_->OnEditChange) grid_->OnEditChange(grid_, grid_->Col(), grid_->Row(), EditorText());
}

// Losing the focus ends the edit, however the focus was lost.
template <class Base>
void TGridDropDownAdapter<Base>::DoExit() {
  grid_->HideCellEditor();
  Base::DoExit();
}

template <class Base>
void TGridDropDownAdapter<Base>::Dispatch(vcl::TMessage& m) {
  if (m.Msg == vcl::WM_KEYDOWN || m.Msg == vcl::WM_SYSKEYDOWN) {
    // A key this editor acted on (one it handed to the grid, or one that
    // opened or closed its pop-up and so moved the focus) is done with: it
    // must not reach the grid a second time as the parent's key.
    const bool wasOpen = this->DroppedDown();
    // Cleared before and after each key message, so the flag speaks only for the key now being
    // dispatched.
    keyTaken_ = false;
    if (m.Msg == vcl::WM_KEYDOWN && m.WParam == vcl::VK_TAB && !this->EditorEnabled() &&
        grid_->TabNeedsValidation()) {
      // A picker that takes no typing (colours, images) passes only Enter
      // and Escape on to its key handling; the Tab this editor claims for
      // the grid must still leave the cell.
      vcl::Word key = vcl::VK_TAB;
      KeyDown(key, vcl::KeyboardStateToShiftState());
      m.Result = 1;
      keyTaken_ = false;
      return;
    }
    Base::Dispatch(m);
    if (keyTaken_ || this->DroppedDown() != wasOpen) m.Result = 1;
    keyTaken_ = false;
    return;
  }
  // The base must take the focus before the caret is placed, or its own focus handling could move
  // the caret again. The first callback turns a screen point into a character index, with -1 for a
  // point outside the control; the second puts the caret there with nothing selected.
  if (m.Msg == vcl::WM_SETFOCUS) {
    Base::Dispatch(m);
    if (PlacesCaretAtClick())
      grid_->PlaceCaretAtPress(
          [this](vcl::TPoint screen) {
            const vcl::TPoint at = this->ScreenToClient(screen);
            if (at.X < 0 || at.Y < 0 || at.X > this->Width() || at.Y > this->Height()) return Integer{-1};
            // EM_CHARFROMPOS returns the character index in the low word and the line index in the
            // high word, so only the low word is kept.
            return static_cast<Integer>(
                vcl::LoWord(static_cast<rtl::Cardinal>(this->Perform(vcl::EM_CHARFROMPOS, 0, vcl::MakeLParam(at.X, at.Y)))));
          },
          [this](Integer at) {
            this->SetSelStart(at);
            this->SetSelLength(0);
          });
    return;
  }
  // A non-zero result claims the key for this control before the form uses it for its default
  // button, cancel button or focus change. The base answers first, so it can't overwrite a claim
  // made here.
  if (m.Msg == vcl::CM_WANTSPECIALKEY) {
    Base::Dispatch(m);
    if (ClaimsEnterAndEscape() && (m.WParam == vcl::VK_RETURN || m.WParam == vcl::VK_ESCAPE)) m.Result = 1;
    if (m.WParam == vcl::VK_TAB && grid_->TabNeedsValidation()) m.Result = 1;
    return;
  }
  Base::Dispatch(m);
}

// The template's bodies are in this source file, so each base control needs its instantiation
// here. A new adapter without one fails at link time.
template class TGridDropDownAdapter<dropdown::TLumTrackBarDropDown>;
template class TGridDropDownAdapter<dropdown::TLumMemoDropDown>;
template class TGridDropDownAdapter<dropdown::TLumCalculatorDropdown>;
template class TGridDropDownAdapter<dropdown::TLumTimePickerDropDown>;
template class TGridDropDownAdapter<dropdown::TLumDetailDropDown>;
template class TGridDropDownAdapter<dropdown::TLumMultiColumnDropDown>;
template class TGridDropDownAdapter<dropdown::TLumColorPickerDropDown>;
template class TGridDropDownAdapter<dropdown::TLumImagePickerDropDown>;

// ===== the members with rules of their own =====

rtl::AnsiString TGridMemoDropDown::MemoValue() const {
  rtl::AnsiString value;
  const rtl::TStringList* lines = MemoText();
  for (Integer i = 0; i < lines->Count(); ++i) {
    // The break goes between lines only: "a" and "b" give "a\r\nb", a single line gets none, and
    // an empty list gives an empty string.
    if (i > 0) value += "\r\n";
    value += lines->Strings(i);
  }
  return value;
}

TGridTimepickerDropDown::TGridTimepickerDropDown(vcl::TComponent* owner) : TGridDropDownAdapter(owner) {}

// While the palette is open, arrows, page keys and End stay with it. Once it is closed they leave
// the cell, and so does Home.
bool TGridColorDropDown::LeavesOn(vcl::Word key, bool popupOpen) const {
  if (popupOpen) return key == vcl::VK_TAB || key == vcl::VK_RETURN || key == vcl::VK_ESCAPE;
  return TGridDropDownAdapter::LeavesOn(key, false) || key == vcl::VK_HOME;
}

// Unlike the adapter, this accepts an owner that is not a grid; grid_ is then null and KeyDown
// behaves as in the plain picker.
TGridDateTimePicker::TGridDateTimePicker(vcl::TComponent* owner)
    : dropdown::TLumDateTimePicker(owner), grid_(dynamic_cast<TVadOdizadEzev*>(owner)) {}

void TGridDateTimePicker::KeyDown(vcl::Word& key, vcl::TShiftState shift) {
  if (grid_ == nullptr) {
    dropdown::TLumDateTimePicker::KeyDown(key, shift);
    return;
  }
  if (key == vcl::VK_ESCAPE) {
    // Goes back to the value the editor opened with, which for an empty or unreadable cell was the
    // current time.
    SetDateTime(grid_->LoadedDateTime());
    grid_->AbandonCellEditor();
    if (grid_->CanFocus()) grid_->SetFocus();
    key = 0;
    return;
  }
  if (key == vcl::VK_RETURN) {
    // The edit is ended before the grid advances, so the value belongs to the cell being left.
    grid_->HideCellEditor();
    if (grid_->CanFocus()) grid_->SetFocus();
    if (grid_->Navigation()->AdvanceOnEnter)
      grid_->AdvanceAfterEnter(grid_->Col(), grid_->Row(), false, true, true, false);
    key = 0;
    return;
  }
  if (key == vcl::VK_TAB && grid_->TabNeedsValidation()) {
    // The edit's end writes the date with its time; the field's text alone
    // would drop the time.
    grid_->TabOutOfEditor();
    key = 0;
    return;
  }
  dropdown::TLumDateTimePicker::KeyDown(key, shift);
}

// ===== the grid's side: loading, placing and writing back =====

namespace {

// The date, or the date and a time after a blank, in the locale's short
// formats.
bool ReadDateTime(const rtl::AnsiString& text, rtl::TDateTime& value) {
  if (text.empty()) return false;
  if (rtl::TryStrToDate(text, value)) return true;
  const size_t blank = text.find(' ');
  if (blank == rtl::AnsiString::npos) return false;
  rtl::TDateTime date = 0, time = 0;
  if (!rtl::TryStrToDate(text.substr(0, blank), date)) return false;
  size_t from = blank;
  while (from < text.size() && text[from] == ' ') ++from;
  if (!rtl::TryStrToTime(text.substr(from), time)) return false;
  // In a TDateTime the fraction counts away from zero, even for days before the epoch. Day -1 at
  // 06:00 is -1 - 0.25 = -1.25; adding would give -0.75, which is 18:00 on day 0.
  value = date < 0 ? date - time : date + time;
  return true;
}

}  // namespace

// Returns false if the control is not of the class its kind needs. Text is read by the displayed
// col and row, while colours, images and types use realCol and base.Y, the merged cell's base in
// the model's own columns.
bool TVadOdizadEzev::OpenDropDownEditor(Integer col, Integer row, TGridEditorControl kind, vcl::TWinControl* control) {
  const vcl::TRect r = EditorCellRect();
  const Integer w = r.Right - r.Left - 1, h = r.Bottom - r.Top - 1;
  const TCellCoord base = Model().BaseCell(col, row);
  const Integer realCol = RealColIndex(base.X);
  if (kind == ecDateTimePicker) {
    auto* picker = dynamic_cast<dropdown::TLumDateTimePicker*>(control);
    if (picker == nullptr) return false;
    if (picker->Parent() != this) picker->SetParent(this);
    rtl::TDateTime value = 0;
    if (!ReadDateTime(GetEditText(col, row), value)) value = rtl::Now();
    loadedDateTime_ = value;
    picker->SetKind(dropdown::dkDateTime);
    // A previous edit may have left the box unchecked; a cell opens with
    // its value.
    picker->SetChecked(true);
    picker->SetDateTime(value);
    picker->SetBorderStyle(vcl::bsNone);
    // A row lower than the picker does not squeeze it: with h at 17 and a picker 21 high, it stays
    // 21 and overlaps the row below.
    picker->SetBounds(r.Left, r.Top, w, std::max(picker->Height(), h));
  } else {
    auto* drop = dynamic_cast<dropdown::TLumCustomDropDown*>(control);
    if (drop == nullptr) return false;
    drop->DropDownHeader()->Assign(controlLook_->DropDownHeader());
    drop->DropDownFooter()->Assign(controlLook_->DropDownFooter());
    drop->SetComponentStyle(componentStyle_);
    // Comes after the grid-wide header, footer and style, so anything it sets on the drop-down for
    // this cell is not overwritten by them.
    GetEditorProp(realCol, base.Y, cellEditLink_);
    // Col and Row are read when the button is clicked, not when the editor opens.
    drop->OnDropDownHeaderButtonClick = [this](vcl::TObject*, Integer index) {
      if (OnDropDownHeaderButtonClick) OnDropDownHeaderButtonClick(this, Col(), Row(), index);
    };
    drop->OnDropDownFooterButtonClick = [this](vcl::TObject*, Integer index) {
      if (OnDropDownFooterButtonClick) OnDropDownFooterButtonClick(this, Col(), Row(), index);
    };
    const AnsiString text = GetEditText(col, row);
    // The cell's own value going into the picker is no choice of the
    // user's.
    struct TLoading {
      bool& flag;
      bool old;
      // Restores the former value on every way out of this branch, including the rethrow in the
      // image case. Otherwise the grid would go on treating the user's choices as loading.
      ~TLoading() { flag = old; }
    } loading{loadingEditor_, std::exchange(loadingEditor_, true)};
    switch (kind) {
      case ecTrackbarDropDown:
        static_cast<dropdown::TLumTrackBarDropDown*>(drop)->SetPosition(rtl::StrToIntDef(text, 0));
        break;
      case ecTimePickerDropDown:
      case ecDetailDropDown:
        drop->SetText(text);
        drop->SetEditorEnabled(true);
        break;
      case ecGridDropDown: {
        auto* table = static_cast<dropdown::TLumMultiColumnDropDown*>(drop);
        table->BeginLookupUpdate();
        table->UpdateLookup();
        if (text.empty()) table->SetItemIndex(0);
        // Set after the item, so the field ends with the cell's own text even if selecting the
        // first row filled something in.
        drop->SetText(text);
        drop->SetEditorEnabled(true);
        break;
      }
      case ecColorDropDown: {
        // A shape cell keeps its colour in the control state, other cells in the model's colours.
        // WriteDropDownEditor makes the same choice, and the two must stay in step.
        const bool shape = CellControlState().GetCellType(realCol, base.Y) == ctShape;
        static_cast<dropdown::TLumColorPickerDropDown*>(drop)->SetSelectedColor(
            shape ? CellControlState().GetCellShapeColor(realCol, base.Y) : Model().Colors(realCol, base.Y));
        break;
      }
      case ecImageDropDown: {
        auto* images = static_cast<dropdown::TLumImagePickerDropDown*>(drop);
        const TCellType type = CellControlState().GetCellType(realCol, base.Y);
        if (type == ctImageList || type == ctDataImage) {
          Integer index = -1;
          try {
            if (type == ctImageList)
              CellControlState().GetCellImageIndex(realCol, base.Y, index);
            else
              index = Model().IntegerCells(realCol, base.Y);
          } catch (...) {
            // The editor does not open on a cell that holds no number.
            editorActive_ = false;
            throw;
          }
          images->SetImages(GridImages());
          // The list is filled from the images only while it is empty, so items already there are
          // kept and not doubled.
          if (images->Items()->Count() == 0) images->AddImagesFromList();
          images->SelectImageIndex(index);
          const Integer item = images->ItemIndex();
          images->SetTextDirect(item >= 0 && item < images->Items()->Count() ? images->Items()->Items(item)->Caption()
                                                                              : AnsiString());
        }
        break;
      }
      default:
        drop->SetText(text);
        break;
    }
    drop->SetBorderStyle(vcl::bsNone);
    drop->SetBounds(r.Left, r.Top, w, h);
  }
  control->SetEnabled(true);
  DressEditorControl(kind, control);
  control->SetVisible(true);
  // Set before the focus moves, so that code run by the focus change already finds this control as
  // the active editor.
  activeControl_ = control;
  validation_->SetPending(true);
  if (control->CanFocus()) control->SetFocus();
  if (kind == ecDetailDropDown) {
    auto* detail = static_cast<dropdown::TLumDetailDropDown*>(control);
    // Selects the first item whose caption equals the text; later duplicates are ignored, and
    // without a match the selection is left alone.
    for (Integer i = 0; i < detail->Items()->Count(); ++i)
      if (detail->Items()->Items(i)->Caption() == detail->Text()) {
        detail->SetItemIndex(i);
        break;
      }
  }
  // The cast holds because every kind except the date picker passed the dynamic_cast to
  // TLumCustomDropDown above.
  if (kind != ecDateTimePicker && mouseActions_->DirectComboDrop)
    static_cast<dropdown::TLumCustomDropDown*>(control)->DropDown();
  return true;
}

// Returns true only when a list editor was opened for the current cell; false means that the key
// was not used here.
bool TVadOdizadEzev::DropListEditorFromKey() {
  const Integer real = RealColIndex(Col());
  TEditorType editor = DefaultEditor;
  GetCellEditorType(real, Row(), editor);
  if (!IsListEditorType(editor)) return false;
  bool editable = false;
  if (Options().Contains(vcl::goEditing)) {
    editable = IsCellEditable(real, Row());
  } else if (mouseActions_->EditOnDblClickOnly() || mouseActions_->RangeSelectAndEdit) {
    // A grid that edits on demand takes editing on for a cell that allows
    // it, as F2 does there.
    const bool rangeEdit = mouseActions_->RangeSelectAndEdit;
    // Switched on only while IsCellEditable is asked, then put back, so the user's setting
    // survives. The lasting change is goEditing, and only for a cell that may be edited.
    mouseActions_->RangeSelectAndEdit = true;
    editable = IsCellEditable(real, Row());
    mouseActions_->RangeSelectAndEdit = rangeEdit;
    if (editable) {
      auto options = Options();
      options.Include(vcl::goEditing);
      SetOptions(options);
    }
  }
  if (!editable) return false;
  ShowCellEditor();
  // A list editor is one of the grid's controls, never the class library's
  // own editor.
  if (activeControl_ == nullptr) return false;
  if (auto* combo = dynamic_cast<vcl::TCustomComboBox*>(activeControl_)) {
    // Opening the editor may already have dropped the list, as DirectComboDrop does, so it is
    // dropped only if still closed.
    if (!combo->DroppedDown()) combo->SetDroppedDown(true);
  } else if (auto* drop = dynamic_cast<dropdown::TLumCustomDropDown*>(activeControl_)) {
    if (!drop->DroppedDown()) drop->DropDown();
  }
  return true;
}

// An abandoned edit skips the writing but still closes the pop-up and returns true; false means
// only that the control does not fit its kind.
bool TVadOdizadEzev::WriteDropDownEditor(TGridEditorControl kind, vcl::TWinControl* control, Integer realCol,
                                         Integer row) {
  if (kind == ecDateTimePicker) {
    auto* picker = dynamic_cast<dropdown::TLumDateTimePicker*>(control);
    if (picker == nullptr) return false;
    if (!abandonEdit_) {
      const rtl::TFormatSettings& s = rtl::FormatSettings();
      // An unchecked box empties the cell. Otherwise the text is short date, blank, short time,
      // the form ReadDateTime takes apart on the next opening.
      SetEditorCellText(realCol, row,
                        picker->Checked()
                            ? rtl::FormatDateTime(s.ShortDateFormat + " " + s.ShortTimeFormat, picker->DateTime())
                            : AnsiString());
    }
    return true;
  }
  auto* drop = dynamic_cast<dropdown::TLumCustomDropDown*>(control);
  if (drop == nullptr) return false;
  if (!abandonEdit_) {
    if (kind == ecColorDropDown) {
      auto* picker = static_cast<dropdown::TLumColorPickerDropDown*>(drop);
      // Colour and text are held in locals that are used after the handler returns, so a handler
      // taking them by reference decides what the cell gets.
      vcl::TColor color = picker->SelectedColor();
      AnsiString value = picker->GetText();
      if (OnColorSelected) OnColorSelected(this, realCol, row, color, value);
      SetEditorCellText(realCol, row, value);
      if (CellControlState().GetCellType(realCol, row) == ctShape)
        CellControlState().SetCellShapeColor(realCol, row, color);
      else
        Model().SetColors(realCol, row, color);
    } else if (kind == ecImageDropDown) {
      auto* picker = static_cast<dropdown::TLumImagePickerDropDown*>(drop);
      // With nothing selected the index is -1, and a ctDataImage cell then receives the text "-1".
      Integer index = picker->ItemIndex() >= 0 ? picker->GetSelectedImageIndex() : -1;
      if (OnImageSelected) OnImageSelected(this, realCol, row, index);
      const TCellType type = CellControlState().GetCellType(realCol, row);
      if (type == ctImageList)
        CellControlState().SetCellImageIndex(realCol, row, index);
      else if (type == ctDataImage)
        SetEditorCellText(realCol, row, rtl::IntToStr(index));
    } else if (kind == ecMemoDropDown) {
      SetEditorCellText(realCol, row, static_cast<TGridMemoDropDown*>(drop)->MemoValue());
    } else {
      SetEditorCellText(realCol, row, drop->GetText());
    }
  }
  // A pop-up still open goes with its editor, keeping nothing more.
  if (drop->DroppedDown()) drop->HideDropDown(true);
  return true;
}

// The flag must drop again even when hiding throws, or the next edit's value would be discarded as
// well.
void TVadOdizadEzev::AbandonCellEditor() {
  abandonEdit_ = true;
  try {
    HideCellEditor();
  } catch (...) {
    abandonEdit_ = false;
    throw;
  }
  abandonEdit_ = false;
}

}  // namespace grid

namespace grid {

// Reports the picker's present choice without writing to the cell; WriteDropDownEditor does that
// when the edit ends.
void TVadOdizadEzev::ColorSelect() {
  if (!OnColorSelect) return;
  auto* picker = dynamic_cast<dropdown::TLumColorPickerDropDown*>(EditorControl(ecColorDropDown));
  if (picker == nullptr) return;
  OnColorSelect(this, Col(), Row(), picker->SelectedColor(), picker->GetText());
}

void TVadOdizadEzev::ImageSelect() {
  if (!OnImageSelect) return;
  auto* picker = dynamic_cast<dropdown::TLumImagePickerDropDown*>(EditorControl(ecImageDropDown));
  if (picker == nullptr) return;
  // Passes the position in the picker's list, whereas OnImageSelected receives the image index;
  // the two can differ.
  OnImageSelect(this, Col(), Row(), picker->ItemIndex());
}

}  // namespace grid
