#pragma once
// The faces a page that names none is drawn in. The module's pages are
// read in browsers whose standard face is Times New Roman, and the visual
// editor draws such a page in Times New Roman too; the engine's own default
// serif differs from machine to machine (on some a face a third wider), so
// the preview names the same face and shows the lines the editor shows.
// The layout oracle of the view's tests sets its engine up the same way.
class QWebEngineSettings;

namespace web {

extern const char kPageStandardFontFamily[];

// The standard and the serif face of the settings become the editor's.
void ApplyPageFonts(QWebEngineSettings* settings);

}  // namespace web
