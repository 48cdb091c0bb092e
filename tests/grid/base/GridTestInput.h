// What the grid's form tests send and read alike: a left-button click as
// the class library's press and release messages, a key through Qt to
// the focused widget, a column's texts as a list, and where a scroll
// bar's style puts the bar's parts.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QRect>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWidget>
#include <string>
#include <vector>

#include "rtl/Types.h"
#include "../../testkit/KeyChord.h"
#include "vcl/Controls.h"
#include "vcl/Forms.h"
#include "vcl/Grids.h"
#include "vcl/Messages.h"

namespace grid_test {

using rtl::Integer;

using Texts = std::vector<std::string>;

inline void Press(vcl::TControl* c, Integer x, Integer y) {
  c->Perform(vcl::WM_LBUTTONDOWN, vcl::MK_LBUTTON, vcl::MakeLParam(x, y));
}

inline void Release(vcl::TControl* c, Integer x, Integer y) { c->Perform(vcl::WM_LBUTTONUP, 0, vcl::MakeLParam(x, y)); }

inline void Click(vcl::TControl* c, Integer x, Integer y) {
  Press(c, x, y);
  Release(c, x, y);
}

// A key pressed and released through Qt where the focus is (at the
// fallback's widget while no widget has it), then the class library's
// queue run.
inline void SendKey(vcl::TWinControl* fallback, int key, const QString& text,
                    Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWidget* target = QApplication::focusWidget();
  if (target == nullptr) target = fallback->Widget();
  testkit::SendKeyChord(target, key, mods, text);
  vcl::Application->ProcessMessages();
}

// The texts of a column from row `from` through row `to` (-1: the last row).
inline Texts ColumnTexts(const vcl::TStringGrid* g, Integer col, Integer from = 1, Integer to = -1) {
  if (to < 0) to = g->RowCount() - 1;
  Texts out;
  for (Integer r = from; r <= to; ++r) out.push_back(g->Cells(col, r));
  return out;
}

// A part of a scroll bar (line buttons, thumb, track, groove) in the bar's
// own coordinates, laid out by its style from the bar's present numbers.
inline QRect ScrollBarPart(QScrollBar* bar, QStyle::SubControl part) {
  QStyleOptionSlider opt;
  opt.initFrom(bar);
  opt.orientation = bar->orientation();
  opt.minimum = bar->minimum();
  opt.maximum = bar->maximum();
  opt.sliderPosition = bar->sliderPosition();
  opt.sliderValue = bar->value();
  opt.singleStep = bar->singleStep();
  opt.pageStep = bar->pageStep();
  opt.subControls = QStyle::SC_All;
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
}

}  // namespace grid_test
