/*
 * Gives web engine settings one family for both standard and serif text, leaving the sans-serif
 * and fixed faces alone; null is ignored.
 */
#include "web/PageFonts.h"

#include <QString>
#include <QWebEngineSettings>

namespace web {

const char kPageStandardFontFamily[] = "Times New Roman";

void ApplyPageFonts(QWebEngineSettings* settings) {
  if (!settings) return;
  const QString family = QString::fromLatin1(kPageStandardFontFamily);
  settings->setFontFamily(QWebEngineSettings::StandardFont, family);
  settings->setFontFamily(QWebEngineSettings::SerifFont, family);
}

}  // namespace web
