/*
 * Prints the open page through the print dialog to a PDF, then reads that file back with pdftoppm
 * as pictures and with pdftotext as words with boxes. The file on disk links the steps: its path
 * is derived from the page's name each time, so printing has to come before reading. Boxes fit a
 * sheet's picture when both are asked for at the same dpi.
 */
#include "PrintedPaper.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "DialogScript.h"
#include "ide/MainForm.h"
#include "rtl/Files.h"
#include "../testkit/CommandOutput.h"

namespace idetest {

QImage PrintedPaper(RealWindow& w, const std::string& page, int dpi) {
  const std::string pdf = rtl::ChangeFileExt(page, ".pdf");
  // Removed first, so that a PDF found after the dialog is this print's own.
  std::filesystem::remove(pdf);
  // The dialog offers the file chosen last (an earlier page's, printed
  // before in this window): the page's own is typed over it.
  PrintDialogWatch watch(w.Input(), Qt::Key_Return, [&] { w.Shot("print-dialog"); });
  watch.TypeFile(pdf);
  w.ClickCommand(w.Form()->PrintAct);
  EXPECT_TRUE(w.Input().WaitFor([&] { return watch.Over(); }));
  EXPECT_EQ(watch.Came(), "the print dialog");
  ProgramPump();
  const std::string shot = w.Shot("printed");
  if (!Exists(pdf)) return {};
  const QImage paper = PaperSheet(page, 1, dpi);
  // Beside the step's grab, to be looked at with it.
  if (!paper.isNull() && shot.size() > 4)
    paper.save(QString::fromStdString(shot.substr(0, shot.size() - 4) + "-paper.png"));
  return paper;
}

QImage PaperSheet(const std::string& page, int n, int dpi) {
  const std::string pdf = rtl::ChangeFileExt(page, ".pdf");
  const std::string png = rtl::ChangeFileExt(page, "") + "-" + std::to_string(n);
  // With an earlier picture gone, a run that writes nothing loads as a null image.
  std::filesystem::remove(png + ".png");
  const std::string sheet = std::to_string(n);
  // With -singlefile the output is named exactly png plus ".png", with no sheet number added by
  // the tool.
  const std::string command = "pdftoppm -r " + std::to_string(dpi) + " -f " + sheet + " -l " + sheet +
                              " -png -singlefile '" + pdf + "' '" + png + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return {};
  return QImage(QString::fromStdString(png + ".png"));
}

std::vector<PaperWord> PaperWords(const std::string& page, int dpi) {
  const std::string pdf = rtl::ChangeFileExt(page, ".pdf");
  const std::string xhtml = testkit::CommandOutput("pdftotext -bbox '" + pdf + "' - 2>/dev/null");
  // Boxes are in points, 72 to the inch.
  const double scale = dpi / 72.0;
  const std::regex tag(R"re(<page [^>]*>|<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  std::vector<PaperWord> words;
  int sheet = 0;
  for (auto it = std::sregex_iterator(xhtml.begin(), xhtml.end(), tag); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    // Only the word alternative fills group 1, so a match without it is a page tag and starts the
    // next sheet.
    if (!m[1].matched) {
      ++sheet;
      continue;
    }
    const auto at = [&](int i) { return static_cast<int>(std::lround(std::stod(m[i].str()) * scale)); };
    // QRect includes both corners, hence the 1 taken off: at 144 dpi, x from 10.2 to 30.4 points
    // gives pixels 20 to 60.
    words.push_back({m[5].str(), sheet, QRect(QPoint(at(1), at(2)), QPoint(at(3) - 1, at(4) - 1))});
  }
  return words;
}

PaperWord FindPaperWord(const std::vector<PaperWord>& words, const std::string& text, int nth) {
  // The count drops only on equal text: with nth 2 the first match leaves 1, the second returns.
  for (const PaperWord& w : words)
    if (w.Text == text && --nth == 0) return w;
  return {text, 0, QRect()};
}

}  // namespace idetest
