#pragma once
// What a grab shows as ink: the dark pixels of text and markers, looked at
// apart from the colours and smoothing around them.
#include <QImage>
#include <QRect>
#include <algorithm>

namespace idetest {

inline bool Ink(QRgb p) { return qGray(p) < 128; }

// The dark pixels of the rectangle, cut to the smallest box around them;
// a null picture when there are none.
inline QImage InkIn(const QImage& shot, QRect where) {
  where &= shot.rect();
  QRect box;
  for (int y = where.top(); y <= where.bottom(); ++y)
    for (int x = where.left(); x <= where.right(); ++x)
      if (Ink(shot.pixel(x, y))) box |= QRect(x, y, 1, 1);
  return box.isNull() ? QImage() : shot.copy(box);
}

// The pixels where two pictures differ in ink; all of them when their
// sizes differ.
inline int InkDifferences(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return std::max(a.width() * a.height(), b.width() * b.height());
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += Ink(a.pixel(x, y)) != Ink(b.pixel(x, y)) ? 1 : 0;
  return n;
}

}  // namespace idetest
