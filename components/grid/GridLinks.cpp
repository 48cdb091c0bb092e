// Links and form controls in cells: a plain-text link or a mini-HTML
// anchor opened by the desktop (only web and mail links: cell
// texts come from the network, and any other scheme could start a
// program), "CELL://R<row>C<col>" anchors that jump inside the grid, and
// the form controls of a cell's mini-HTML: CHECK, RADIO and BUTTON act at
// once, EDIT, PASSWORD, MASK and COMBO get a small editor of their own.
#include "grid/GridComponent.h"
#include "grid/GridControlEditors.h"
#include "grid/model/GridUtils.h"
#include "grid/model/HtmlText.h"
#include "dropdown/HtmlText.h"
#include "rtl/StringList.h"
#include "rtl/Strings.h"
#include "vcl/Shell.h"

namespace grid {

// The text is trimmed and lower-cased before the test, and rfind with position 0 matches only at
// the very start. So "  MAILTO:" followed by an address passes, while a scheme that stands after
// other words does not.
bool TVadOdizadEzev::IsOpenableLink(const AnsiString& link) {
  const AnsiString lower = rtl::LowerCase(rtl::Trim(link));
  return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0 || lower.rfind("mailto:", 0) == 0;
}

// Returns true when the click was used up here and false when the caller should treat it as a
// plain click. x and y are the hit-test point; col is the displayed column used for painting,
// selection and events, while realCol is the column the cell text is read from and written to.
bool TVadOdizadEzev::ClickLink(Integer col, Integer row, Integer realCol, Integer x, Integer y) {
  AnsiString text = GetDisplayCell(realCol, row);
  const bool html = GetTextKind(text, EnableHTML) == TTextKind::tkHTML;
  if (!URLShow() && !html) return false;
  AnsiString link;
  dropdown::THtmlTextResult hit;
  if (!html) {
    // The whole cell text becomes the link, even when words stand before the address.
    // OnAnchorClick then still hears of the click, but IsOpenableLink lets the desktop open only a
    // text that begins with the scheme.
    if (text.find("://") != std::string::npos || text.find("mailto:") != std::string::npos) link = text;
  } else {
    vcl::TCanvas* canvas = Canvas();
    // The hit test lays the text out with the canvas font, so the grid's font is put in for the
    // call and the canvas gets its former font back afterwards.
    vcl::TFont kept;
    kept.Assign(canvas->Font());
    canvas->Font()->Assign(Font());
    dropdown::THtmlTextOptions options;
    options.PointX = x;
    options.PointY = y;
    options.HitTestOnly = true;
    options.LinkColor = URLColor();
    options.Images = gridImages_;
    options.PictureCache = pictureCache_.get();
    if (dropdown::DrawHTMLText(canvas, text, HtmlControlBounds(col, row), options, hit)) link = hit.HitAnchor;
    canvas->Font()->Assign(&kept);
  }
  if (link.empty()) {
    // The cell has form controls but the click met none of them: the click selects the cell,
    // closes an open cell editor and counts as handled, so the caller does not go on with it.
    if (html && rtl::UpperCase(text).find("<CONTROL") != std::string::npos) {
      if (OnClickCell) OnClickCell(this, row, col);
      if (editorActive_) HideCellEditor();
      SelectSingleCell(col, row);
      return true;
    }
    return false;
  }
  bool autoHandle = true;
  // The starting answer is the grid's goEditing option, and CanEditCell is asked only when a
  // control was hit. If the answer is no, the click falls through to the anchor handling below.
  bool canControl = Options().Contains(vcl::goEditing);
  if (!hit.ControlId.empty()) CanEditCell(realCol, row, canControl);
  if (!hit.ControlId.empty() && canControl) {
    // An editor still open on a control goes first; what it wrote is in
    // the text the click changes.
    if (controlEditor_.Open) {
      CloseCellControlEditor();
      text = GetDisplayCell(realCol, row);
    }
    const AnsiString kind = hit.ControlKind;
    AnsiString value = hit.ControlValue;
    if (kind == "BUTTON") {
      pressedHtmlButton_ = {realCol, row};
      pressedHtmlButtonAt_ = {x, y};
    } else if (kind == "CHECK") {
      // The value flips whatever its letter case: "true" becomes FALSE, while FALSE, an empty
      // value or any other text becomes TRUE.
      value = rtl::UpperCase(value) == "TRUE" ? "FALSE" : "TRUE";
      SetControlValue(text, hit.ControlId, value);
      Model().SetDisplayCell(realCol, row, text);
    } else if (kind == "RADIO") {
      // The reset has to come before the clicked button is set; in the other order it would clear
      // that button too.
      text = ResetRadioControls(text);
      value = "TRUE";
      SetControlValue(text, hit.ControlId, value);
      Model().SetDisplayCell(realCol, row, text);
    }
    InvalidateCell(col, row);
    // The model already holds the new state here, and for CHECK and RADIO the value passed on is
    // the new one, not the one that was clicked.
    if (OnControlClick) OnControlClick(this, row, col, hit.ControlId, kind, value);
    // For BUTTON, CHECK and RADIO this call returns at once; only EDIT, PASSWORD, MASK and COMBO
    // open an editor.
    OpenCellControlEditor(text, kind, row, realCol, col, hit.ControlRect, value, hit.ControlId);
    return true;
  }
  // A handler that clears autoHandle has dealt with the anchor itself: nothing is opened and no
  // cell is jumped to, yet the click still counts as handled.
  if (OnAnchorClick) OnAnchorClick(this, row, col, link, autoHandle);
  if (!autoHandle) return true;
  const AnsiString upper = rtl::UpperCase(link);
  const size_t cellAt = upper.find("CELL://");
  if (cellAt == std::string::npos) {
    if (IsOpenableLink(link)) vcl::OpenURL(rtl::Trim(link));
    return true;
  }
  TCellCoord target;
  if (ParseCellReference(std::string_view(upper).substr(cellAt + 7), target) && target.Y < RowCount() &&
      target.X < ColCount()) {
    // A cell out of view comes to the middle of it.
    ScrollToCell(target.X, target.Y);
    SetRow(target.Y);
    SetCol(target.X);
  }
  return true;
}

// The area in which a cell's mini-HTML is laid out, for a displayed column. ClickLink and
// FocusNextCellControl both take it from here, so a control has the same rectangle whether it is
// reached by mouse or by key.
vcl::TRect TVadOdizadEzev::HtmlControlBounds(Integer col, Integer row) {
  vcl::TRect rt = CellRect(col, row);
  rt.Left += 3;
  rt.Top += 3;
  if (CellControlState().IsCheckBoxCell(col, row)) rt.Left += controlLook_->CheckSize();
  return rt;
}

// Opens the small editor over rectangle r, which is the control's box as the renderer reported it.
// aCol is the real column, since CloseCellControlEditor reads and writes the cell text through it.
// Other control types return before controlEditor_ is touched.
void TVadOdizadEzev::OpenCellControlEditor(const AnsiString& cellText, const AnsiString& ctrlType, Integer aRow,
                                           Integer aCol, Integer aDisplayCol, vcl::TRect r,
                                           const AnsiString& ctrlValue, const AnsiString& ctrlID) {
  (void)aDisplayCol;
  const AnsiString type = rtl::UpperCase(ctrlType);
  const bool edit = type == "EDIT" || type == "PASSWORD" || type == "MASK";
  if (!edit && type != "COMBO") return;
  controlEditor_.Col = aCol;
  controlEditor_.Row = aRow;
  controlEditor_.Id = ctrlID;
  controlEditor_.Type = type;
  controlEditor_.Open = true;
  const Integer maxLen = GetControlMaxLen(cellText, ctrlID);
  if (edit) {
    auto* editor = dynamic_cast<TControlEdit*>(EditorControl(ecControlEdit));
    if (!editor) return;
    editor->SetWidth(0);
    // One edit control serves EDIT, PASSWORD and MASK, so the password character and the mask are
    // set for each opening, also to "none". Otherwise a plain field opened after a password would
    // still hide its text.
    editor->SetPasswordChar(type == "PASSWORD" ? '*' : '\0');
    editor->SetEditMask(type == "MASK" ? GetControlProp(cellText, ctrlID) : AnsiString());
    editor->SetText(ctrlValue);
    editor->SetBorderStyle(vcl::bsNone);
    editor->SetParent(this);
    // A field 14 pixels high inside the control's box, clear of its
    // border: the box is the renderer's, 21 pixels high.
    editor->SetBounds(r.Left + 1, r.Top + (r.Bottom - r.Top - 14) / 2, r.Right - r.Left - 4, 14);
    editor->SetMaxLength(maxLen);
    editor->SetVisible(true);
    editor->BringToFront();
    editor->SetFocus();
    return;
  }
  auto* combo = dynamic_cast<TControlCombo*>(EditorControl(ecControlCombo));
  if (!combo) return;
  combo->SetXPLook(IsWinXP());
  combo->SetWidth(0);
  // Starting values that an OnControlComboList handler may change while it fills the list: free
  // typing allowed, and 8 rows in the drop-down.
  bool editable = true;
  Integer dropCount = 8;
  combo->SetFlat(false);
  combo->SetParent(this);
  // Over the box the renderer draws for the control, its top edge on the
  // box's.
  combo->SetBounds(r.Left - 1, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  combo->OnChange = [this](vcl::TObject* sender) { ControlComboSelect(sender); };
  rtl::TStringList values;
  if (OnControlComboList) OnControlComboList(this, aRow, aCol, ctrlID, type, ctrlValue, &values, editable, dropCount);
  // The list is filled before the style changes, so that a drop-down list
  // keeps the value when it is one of the items.
  combo->OnChange = nullptr;
  combo->Items()->Assign(values);
  combo->SetStyle(editable ? vcl::csDropDown : vcl::csDropDownList);
  // A value that is not among the items gives index -1; no item is selected then and only the text
  // is set.
  const Integer index = combo->Items()->IndexOf(ctrlValue);
  if (index >= 0) combo->SetItemIndex(index);
  combo->SetText(ctrlValue);
  combo->SetDropDownCount(dropCount);
  combo->SetMaxLength(maxLen);
  // Attached only now, so that filling the list and setting the text above are not reported
  // through OnControlComboSelect as choices of the user.
  combo->OnChange = [this](vcl::TObject* sender) { ControlComboSelect(sender); };
  combo->SetVisible(true);
  combo->SetDroppedDown(true);
  combo->SetFocus();
}

// Takes the value out of the open editor, writes it into the control's markup in the cell, hides
// the editor and reports through OnControlEditDone. Does nothing when no editor is open.
void TVadOdizadEzev::CloseCellControlEditor() {
  if (!controlEditor_.Open) return;
  // Cleared before anything else, so that a second call arriving while the editor is being hidden
  // or an event runs returns at once and the value is stored and reported once.
  controlEditor_.Open = false;
  const bool combo = controlEditor_.Type == "COMBO";
  vcl::TWinControl* editor = EditorControl(combo ? ecControlCombo : ecControlEdit);
  AnsiString value;
  if (combo) {
    if (auto* c = dynamic_cast<TControlCombo*>(editor)) value = c->Text();
  } else if (auto* e = dynamic_cast<TControlEdit*>(editor)) {
    value = e->Text();
  }
  const Integer col = controlEditor_.Col, row = controlEditor_.Row;
  const AnsiString id = controlEditor_.Id, type = controlEditor_.Type;
  // The grid may have lost rows or columns since the editor opened. The text is read afresh, so
  // that only this control's value changes in it.
  if (col >= 0 && row >= 0 && col < ColCount() && row < RowCount()) {
    AnsiString text = GetDisplayCell(col, row);
    if (SetControlValue(text, id, value)) Model().SetDisplayCell(col, row, text);
    InvalidateCell(DisplColIndex(col), row);
  }
  if (editor) {
    if (combo) {
      if (auto* c = dynamic_cast<TControlCombo*>(editor)) {
        // Detached first, so that closing the list is not taken for a selection.
        c->OnChange = nullptr;
        c->SetDroppedDown(false);
      }
    }
    editor->SetVisible(false);
  }
  if (OnControlEditDone) OnControlEditDone(this, row, col, id, type, value);
  controlEditor_.Type.clear();
}

void TVadOdizadEzev::ControlComboSelect(vcl::TObject* Sender) {
  (void)Sender;
  if (!OnControlComboSelect) return;
  auto* combo = dynamic_cast<TControlCombo*>(EditorControl(ecControlCombo));
  if (!combo) return;
  const Integer index = combo->ItemIndex();
  // With nothing selected the index is -1, and the event gets that index with an empty item text.
  const AnsiString item = index >= 0 && index < combo->Items()->Count() ? combo->Items()->Strings(index) : AnsiString();
  OnControlComboSelect(this, controlEditor_.Row, controlEditor_.Col, index, controlEditor_.Id, item);
}

// Ends the control editor for a key. Enter gives the focus back to the grid; for another key the
// grid advances to the next cell when AdvanceAuto is on, or else the next editable control of the
// same cell opens.
void TVadOdizadEzev::ControlEditorKey(WideChar key) {
  // Copied before the close, because its OnControlEditDone handler may open another editor and so
  // overwrite controlEditor_.
  const Integer col = controlEditor_.Col, row = controlEditor_.Row;
  const AnsiString id = controlEditor_.Id;
  CloseCellControlEditor();
  if (key == '\r') {
    if (CanFocus()) SetFocus();
    return;
  }
  if (navigation_->AdvanceAuto) {
    if (CanFocus()) SetFocus();
    AdvanceAfterEnter(Col(), Row(), false, true, false, true);
    return;
  }
  if (col >= 0 && row >= 0) FocusNextCellControl(DisplColIndex(col), row, id);
}

// Opens the editable control that follows ctrlID in the cell, or focuses the grid when there is
// none. aCol is a displayed column. The text is read here, after ControlEditorKey has closed the
// previous editor, so it already holds the value just typed.
void TVadOdizadEzev::FocusNextCellControl(Integer aCol, Integer aRow, const AnsiString& ctrlID) {
  if (aCol < 0 || aRow < 0 || aCol >= ColCount() || aRow >= RowCount()) return;
  const Integer realCol = RealColIndex(aCol);
  const AnsiString text = GetDisplayCell(realCol, aRow);
  const AnsiString next = NextEditableControlID(text, ctrlID);
  if (next.empty()) {
    if (CanFocus()) SetFocus();
    return;
  }
  vcl::TCanvas* canvas = Canvas();
  vcl::TFont kept;
  kept.Assign(canvas->Font());
  canvas->Font()->Assign(Font());
  dropdown::THtmlTextOptions options;
  options.HitTestOnly = true;
  options.LinkColor = URLColor();
  options.Images = gridImages_;
  options.PictureCache = pictureCache_.get();
  dropdown::THtmlTextResult hit;
  // No point is given here: the id goes in through the result record, and the control's kind,
  // value and rectangle are read from the same record after the call.
  hit.ControlId = next;
  dropdown::DrawHTMLText(canvas, text, HtmlControlBounds(aCol, aRow), options, hit);
  canvas->Font()->Assign(&kept);
  OpenCellControlEditor(text, hit.ControlKind, aRow, realCol, aCol, hit.ControlRect, hit.ControlValue, next);
}

}  // namespace grid
