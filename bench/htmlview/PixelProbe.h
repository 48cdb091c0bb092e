#pragma once
// The colour of a result's middle pixel and of its last, printed as a row's
// label so that both sides of a pair are seen to make the same picture.
#include <QColor>
#include <QImage>
#include <string>

namespace benchview {

inline std::string Probe(const QImage& aResult) {
  auto hex = [](QRgb c) { return QColor(c).name().toStdString(); };
  const int w = aResult.width(), h = aResult.height();
  return "middle " + hex(aResult.pixel(w / 2, h / 2)) + " last " + hex(aResult.pixel(w - 1, h - 1));
}

}  // namespace benchview
