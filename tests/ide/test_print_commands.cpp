// Print off the preview page: a click on the ribbon's "Print" opens the
// print dialog; the file typed into it receives the editor's page with a
// margin of 100 printer pixels on each side (read back from the PDF by
// poppler against the same page printed without margins); Cancel prints
// nothing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "MainWindowRig.h"
#include "ProjectRig.h"
#include "vcl/Printers.h"
#include "../testkit/CommandOutput.h"

using namespace idetest;

namespace {

// The box (points) of a word pdftotext finds on the first page.
struct WordBox {
  double left = -1, top = -1;
};
WordBox BoxOfWord(const std::string& pdf, const std::string& word) {
  const std::string bbox = testkit::CommandOutput("pdftotext -f 1 -l 1 -bbox '" + pdf + "' -");
  const std::regex re("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>" + word + "</word>");
  std::smatch m;
  if (!std::regex_search(bbox, m, re)) return {};
  return {std::stod(m[1]), std::stod(m[2])};
}

// Qt's print dialog answered as a user would: the PDF entry of the printer
// list, the file name typed, then Print.
void PrintToFileIn(QDialog* d, const std::string& file) {
  auto* printers = d->findChild<QComboBox*>("printers");
  auto* name = d->findChild<QLineEdit*>("filename");
  ASSERT_NE(printers, nullptr) << "not the print dialog";
  ASSERT_NE(name, nullptr);
  const int pdf = printers->findText("PDF", Qt::MatchContains);
  ASSERT_GE(pdf, 0);
  printers->setCurrentIndex(pdf);
  name->selectAll();
  QTest::keyClicks(name, QString::fromStdString(file));
  d->grab().save(QString(TOLVANE_BUILD_DIR) + "/ide_print_dialog.png");
  auto* box = d->findChild<QDialogButtonBox*>();
  ASSERT_NE(box, nullptr);
  QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

}  // namespace

TEST(PrintCommands, PrintAsksThePrintDialogAndPrintsThePageWithMargins) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "poppler-utils not installed";
  Scratch scratch;
  const std::string page =
      scratch.Write("print.htm", "<html><head><title>P</title></head><body><p>Printed words alpha beta</p></body></html>");
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  struct PrinterReset {
    ~PrinterReset() { vcl::SetPrinter(nullptr); }
  } reset;
  form->Project()->SetFileName(scratch.Project() + "print.PJT");
  form->OpenPage(page);
  ASSERT_EQ(form->PageControl->ActivePage(), form->ts_HTMLEdit);

  // Cancelled, the dialog prints nothing.
  const std::string pdf = scratch.Root() + "printed.pdf";
  {
    ModalAnswer answer([](QDialog* d) { d->reject(); });
    ClickCommand(form, form->PrintAct);
    ASSERT_TRUE(answer.Done()) << "no dialog came up";
  }
  EXPECT_FALSE(Exists(pdf));

  {
    ModalAnswer answer([&](QDialog* d) { PrintToFileIn(d, pdf); });
    ClickCommand(form, form->PrintAct);
    ASSERT_TRUE(answer.Done()) << "no dialog came up";
  }
  ASSERT_TRUE(Exists(pdf));
  EXPECT_NE(testkit::CommandOutput("pdfinfo '" + pdf + "'").find("Pages:           1"), std::string::npos);
  EXPECT_EQ(vcl::Printer()->XPixelsPerInch(), 300);
  const WordBox margins = BoxOfWord(pdf, "Printed");
  ASSERT_GE(margins.left, 0) << testkit::CommandOutput("pdftotext '" + pdf + "' -");

  // The same page without margins: 100 pixels at 300 per inch are 24
  // points to the left and up.
  const std::string bare = scratch.Root() + "bare.pdf";
  vcl::Printer()->SetPdfTarget(bare, vcl::Printer()->Setup().PaperWidthMm, vcl::Printer()->Setup().PaperHeightMm, 300);
  form->HTMLEdit->Print({0, 0, 0, 0});
  const WordBox none = BoxOfWord(bare, "Printed");
  ASSERT_GE(none.left, 0);
  EXPECT_NEAR(margins.left - none.left, 24, 0.5);
  EXPECT_NEAR(margins.top - none.top, 24, 0.5);
  testkit::CommandOutput("pdftoppm -r 50 -f 1 -l 1 -png '" + pdf + "' '" + std::string(TOLVANE_BUILD_DIR) + "/ide_print_page'");
}
