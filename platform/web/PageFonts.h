#pragma once
// The faces a page that names none is drawn in. The module's pages are
// read in browsers whose standard face is Times New Roman, and the visual
// editor draws such a page in Times New Roman too; the engine's own default
// serif differs from machine to machine (on some a face a third wider), so
// the preview names the same face and shows the lines the editor shows.
// Header-only: the layout oracle of the view's tests, which links the
// engine and nothing of ours, sets its engine up the same way.
#include <QString>
#include <QWebEngineSettings>

namespace web {

inline const QString& PageStandardFontFamily() {
  static const QString family = QStringLiteral("Times New Roman");
  return family;
}

inline void ApplyPageFonts(QWebEngineSettings* settings) {
  if (!settings) return;
  settings->setFontFamily(QWebEngineSettings::StandardFont, PageStandardFontFamily());
  settings->setFontFamily(QWebEngineSettings::SerifFont, PageStandardFontFamily());
}

}  // namespace web
