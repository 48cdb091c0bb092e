/*
 * Reads and sets the caret and selection of a combo box through the Qt line edit inside it. All
 * three entry points fetch that field through ComboEdit and give up quietly when there is none.
 */
#include "vcl/ComboEditSel.h"

#include <QComboBox>
#include <QLineEdit>

namespace vcl {

namespace {

QLineEdit* ComboEdit(TCustomComboBox* combo) {
  auto* box = qobject_cast<QComboBox*>(combo->Widget());
  return box != nullptr ? box->lineEdit() : nullptr;
}

}  // namespace

bool GetComboEditSel(TCustomComboBox* combo, Integer& start, Integer& length) {
  start = length = 0;
  QLineEdit* edit = ComboEdit(combo);
  if (edit == nullptr) return false;
  if (edit->hasSelectedText()) {
    start = edit->selectionStart();
    length = static_cast<Integer>(edit->selectedText().size());
  } else {
    start = edit->cursorPosition();
  }
  return true;
}

void SetComboEditSel(TCustomComboBox* combo, Integer start, Integer length) {
  QLineEdit* edit = ComboEdit(combo);
  if (edit == nullptr) return;
  if (length > 0)
    edit->setSelection(start, length);
  else
    edit->setCursorPosition(start);
}

Integer ComboCharAtScreen(TCustomComboBox* combo, TPoint screen) {
  QLineEdit* edit = ComboEdit(combo);
  if (edit == nullptr) return -1;
  const QPoint at = edit->mapFromGlobal(QPoint(screen.X, screen.Y));
  // cursorPositionAt answers the nearest caret place even for a point beside the field, so points
  // outside are turned away first.
  if (!edit->rect().contains(at)) return -1;
  return edit->cursorPositionAt(at);
}

}  // namespace vcl
