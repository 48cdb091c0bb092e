#pragma once
// The visual page printed as a user prints it (File, Print, the print
// dialog's Print to a PDF file) and the paper read back as a picture with
// pdftoppm, so that a test compares it with what the screen shows.
#include <QImage>
#include <QRect>
#include <string>
#include <vector>

#include "RealWindowRig.h"

namespace idetest {

// The page printed to a file as a user prints it: the page's name as a
// PDF typed into the print dialog's file field, its Print pressed. The
// first sheet of paper as a picture at that resolution (dots per inch),
// also saved beside the grab of the step "printed"; null when nothing was
// printed. Later sheets, when the page needs them,
// are read with PaperSheet.
QImage PrintedPaper(RealWindow& w, const std::string& page, int dpi);
// Sheet number n (from 1) of the PDF that PrintedPaper last wrote for the
// page, at that resolution; null when the file has no such sheet.
QImage PaperSheet(const std::string& page, int n, int dpi);

// A word of the printed page as pdftotext reads it from the PDF: its
// sheet (from 1) and its box in pixels of that sheet at the resolution
// given (dots per inch).
struct PaperWord {
  std::string Text;
  int Sheet = 0;
  QRect Box;
};
// Every word of the PDF that PrintedPaper last wrote for the page.
std::vector<PaperWord> PaperWords(const std::string& page, int dpi);
// The nth word (from 1) of that text; a null box when there is none.
PaperWord FindPaperWord(const std::vector<PaperWord>& words, const std::string& text, int nth = 1);

}  // namespace idetest
