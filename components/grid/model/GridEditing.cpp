/*
 * Decides how a cell is edited from its editor type and a few flags, keeping no state between
 * calls. IsTextEditorType is the dividing test: EditorRoute uses it to split the library's editors
 * from the grid's own, and DecideEditStart uses it to choose between the same two, so adding a
 * type to that group changes both answers. The placement in EditorRoute's result is what
 * PlaceEditor needs to turn a cell rectangle into bounds.
 */
#include "grid/model/GridEditing.h"

#include <algorithm>

namespace grid {

bool IsTextEditorType(TEditorType type) {
  switch (type) {
    case edNormal:
    case edNumeric:
    case edPositiveNumeric:
    case edFloat:
    case edCapital:
    case edMixedCase:
    case edPassword:
    case edLowerCase:
    case edUpperCase:
    case edValidChars:
      return true;
    default:
      return false;
  }
}

// This list is separate from EditorRoute's switch, so a new drop-down type has to be entered in
// both; until then the answer here is false.
bool IsListEditorType(TEditorType type) {
  switch (type) {
    case edComboEdit:
    case edComboList:
    case edUniComboEdit:
    case edUniComboList:
    case edTrackbarDropDown:
    case edMemoDropDown:
    case edCalculatorDropDown:
    case edTimePickerDropDown:
    case edDetailDropDown:
    case edGridDropDown:
    case edColorPickerDropDown:
    case edImagePickerDropDown:
      return true;
    default:
      return false;
  }
}

TEditorRoute EditorRoute(TEditorType type) {
  TEditorRoute r;
  auto control = [&r](TGridEditorControl c, TEditorPlacement p, TEditorVariant v = evPlain) {
    r.Control = c;
    r.Placement = p;
    r.Variant = v;
  };
  // Text types leave before the switch with Control empty, as the library supplies their editor.
  if (IsTextEditorType(type)) {
    r.Text = true;
    r.Placement = epLibrary;
    if (type == edPassword) r.Variant = evPassword;
    return r;
  }
  switch (type) {
    case edSpinEdit: control(ecSpin, epCell, evSpinInteger); break;
    case edFloatSpinEdit: control(ecSpin, epCell, evSpinFloat); break;
    case edTimeSpinEdit: control(ecSpin, epCell, evSpinTime); break;
    case edDateSpinEdit: control(ecSpin, epCell, evSpinDate); break;
    case edComboEdit: control(ecCombo, epCombo, evComboEditable); break;
    case edComboList: control(ecCombo, epCombo, evComboList); break;
    case edEditBtn:
    case edNumericEditBtn:
    case edFloatEditBtn: control(ecEditBtn, epCell); break;
    case edUnitEditBtn: control(ecUnitEditBtn, epCell); break;
    case edCheckBox: control(ecCheckBox, epCell); break;
    case edDateEdit: control(ecDatePicker, epCell, evDateDropDown); break;
    case edDateEditUpDown: control(ecDatePicker, epCell, evDateUpDown); break;
    case edTimeEdit: control(ecDatePicker, epCell, evTime); break;
    case edDateTimeEdit: control(ecDateTimePicker, epAtLeastCell); break;
    case edButton: control(ecButton, epButton); break;
    case edUniEdit: control(ecUniEdit, epTextMargins); break;
    case edUniMemo: control(ecUniMemo, epTextMargins); break;
    case edUniComboEdit: control(ecUniCombo, epCombo, evComboEditable); break;
    case edUniComboList: control(ecUniCombo, epCombo, evComboList); break;
    case edUniEditBtn: control(ecUniEditBtn, epCell); break;
    case edTrackbarDropDown: control(ecTrackbarDropDown, epCell); break;
    case edMemoDropDown: control(ecMemoDropDown, epCell); break;
    case edCalculatorDropDown: control(ecCalculatorDropDown, epCell); break;
    case edTimePickerDropDown: control(ecTimePickerDropDown, epCell); break;
    case edDetailDropDown: control(ecDetailDropDown, epCell); break;
    case edGridDropDown: control(ecGridDropDown, epCell); break;
    case edColorPickerDropDown: control(ecColorDropDown, epCell); break;
    case edImagePickerDropDown: control(ecImageDropDown, epCell); break;
    case edRichEdit:
      r.RichEditor = true;
      r.Placement = epCell;
      break;
    case edCustom: r.Placement = epCustom; break;
    case edDataCheckBox: r.Placement = epNone; break;
    case edNone:
      r.Placement = epNone;
      r.Edited = false;
      break;
    // A type without a case keeps the defaults: no control, epNone and Edited still true, the same
    // answer as edDataCheckBox.
    default: break;
  }
  return r;
}

TEditorBounds PlaceEditor(TEditorPlacement placement, const TPixelRect& cell, Integer marginX, Integer marginY,
                      bool rightToLeft, Integer controlHeight) {
  // Moving the left edge before the width is taken keeps the right edge in place. A cell from 10
  // to 110 gives left 10 and width 99, or left 11 and width 98 for right-to-left; both end at 109.
  const Integer left = cell.Left + (rightToLeft ? 1 : 0);
  const Integer top = cell.Top;
  const Integer w = cell.Right - left - 1;
  const Integer h = cell.Bottom - top - 1;
  auto box = [](Integer l, Integer t, Integer width, Integer height) {
    // Margins wider than a small cell would make the size negative, so it stops at 0.
    return TEditorBounds{l, t, std::max<Integer>(width, 0), std::max<Integer>(height, 0)};
  };
  switch (placement) {
    case epCell:
    case epCombo:
      return box(left, top, w, h);
    case epButton:
      // Grows the reduced box by a pixel on each side: left 10 and width 99 become 9 and 101.
      return box(left - 1, top - 1, w + 2, h + 2);
    case epTextMargins:
      // With a margin of 2, left 10 and width 99 become 13 and 99 - 4 - 2 = 93.
      return box(left + marginX + 1, top + marginY + 1, w - 2 * marginX - 2, h - 2 * marginY - 2);
    case epAtLeastCell:
      return box(left, top, w, std::max(h, controlHeight));
    default:
      return {};
  }
}

TEditStartDecision DecideEditStart(const TEditStartInput& input) {
  TEditStartDecision d;
  if (input.Validating || !input.LibraryAllows) return d;
  // An edit in progress skips these two refusals and leaves Begins false, so it is not reported as
  // a new one.
  if (!input.EditorActive) {
    if (input.HasCellControl || input.Editor == edNone) return d;
    d.Begins = true;
  }
  d.Start = IsTextEditorType(input.Editor) ? esInplaceEditor : esEditorControl;
  return d;
}

bool DecideTargetEditable(const TEditTargetInput& input) {
  if (!input.CanEdit) return false;
  // The type counts only with DirectEdit, because Editor is not asked for otherwise and holds just
  // its default.
  if (input.DirectEdit && input.Editor == edNone) return false;
  return !input.EditOnDblClickOnly;
}

TUnitText SplitUnitText(const AnsiString& text, char decimalSeparator, char thousandSeparator) {
  TUnitText out;
  // Characters keep their order and separators stay in Number: with ',' for thousands, "-1,200 kg"
  // gives "-1,200" and " kg".
  for (const char c : text) {
    const bool number =
        (c >= '0' && c <= '9') || c == '-' || c == decimalSeparator || c == thousandSeparator;
    (number ? out.Number : out.Unit) += c;
  }
  return out;
}

}  // namespace grid
