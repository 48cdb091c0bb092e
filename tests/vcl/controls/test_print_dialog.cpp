// The print dialog over the process's printer: it opens on the printer's
// setup, a choice typed into Qt's own dialog becomes the printer's target
// (a PDF file read back by poppler), Cancel leaves the printer alone; and
// the setups the printer refuses.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <string>

#include "vcl/PrintDialog.h"
#include "vcl/Printers.h"
#include "../../testkit/CommandOutput.h"

namespace {

// Runs answer on the print dialog once it is up.
bool PdgAnswer(vcl::TPrintDialog& dialog, const std::function<void(QDialog*)>& answer, bool& confirmed) {
  // Execute blocks while the dialog is up, so the answer has to come from inside its event loop: a
  // timer started beforehand looks for the dialog every 5 ms. The result says whether a dialog was
  // ever seen, apart from how it was closed.
  bool came = false;
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    // Null until a modal QDialog is up; the tick then does nothing and the next one looks again.
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!d || came) return;
    // Marked and stopped before answer runs, so a tick delivered while it works cannot answer
    // twice.
    came = true;
    timer.stop();
    answer(d);
  });
  timer.start();
  // Returns once answer has closed the dialog, so answer must end in OK or reject.
  confirmed = dialog.Execute();
  return came;
}

void PdgPressOk(QDialog* d) {
  auto* box = d->findChild<QDialogButtonBox*>();
  ASSERT_NE(box, nullptr);
  QPushButton* ok = box->button(QDialogButtonBox::Ok);
  ASSERT_NE(ok, nullptr);
  QTest::mouseClick(ok, Qt::LeftButton);
}

// The printer is shared by the whole process. Declared first in a scope, this guard is destroyed
// last, also when an ASSERT leaves the test early, so no target leaks into the next test.
struct PdgFreshPrinter {
  ~PdgFreshPrinter() { vcl::SetPrinter(nullptr); }
};

}  // namespace

TEST(PrintDialog, OpensOnTheSetupAndTheTypedChoicePrints) {
  PdgFreshPrinter fresh;
  QTemporaryDir dir;
  const std::string first = QDir(dir.path()).filePath("first.pdf").toStdString();
  const std::string chosen = QDir(dir.path()).filePath("chosen.pdf").toStdString();
  // A4 turned: the dialog keeps the paper and its orientation.
  vcl::TPrinter::TSetup setup;
  setup.FileName = first;
  setup.Landscape = true;
  vcl::Printer()->SetSetup(setup);
  // Wider than high before the dialog opens; otherwise the same check afterwards would prove
  // nothing.
  ASSERT_GT(vcl::Printer()->PageWidth(), vcl::Printer()->PageHeight());

  vcl::TPrintDialog dialog(nullptr);
  int shown = 0, closed = 0;
  dialog.OnShow = [&](vcl::TObject*) { ++shown; };
  dialog.OnClose = [&](vcl::TObject*) { ++closed; };
  std::string presetFile, presetPrinter;
  bool confirmed = false;
  const bool came = PdgAnswer(
      dialog,
      [&](QDialog* d) {
        // Qt's own dialog is searched by the object names of its widgets.
        auto* file = d->findChild<QLineEdit*>("filename");
        auto* printers = d->findChild<QComboBox*>("printers");
        ASSERT_NE(file, nullptr);
        ASSERT_NE(printers, nullptr);
        presetFile = file->text().toStdString();
        presetPrinter = printers->currentText().toStdString();
        d->grab().save(QString(TOLVANE_BUILD_DIR) + "/vcl_print_dialog.png");
        // With the preset path selected, the typed keys replace it instead of being added to it.
        file->selectAll();
        QTest::keyClicks(file, QString::fromStdString(chosen));
        PdgPressOk(d);
      },
      confirmed);
  ASSERT_TRUE(came) << "no dialog came up";
  EXPECT_TRUE(confirmed);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(presetFile, first);
  EXPECT_NE(presetPrinter.find("PDF"), std::string::npos) << presetPrinter;

  const vcl::TPrinter::TSetup now = vcl::Printer()->Setup();
  EXPECT_EQ(now.FileName, chosen);
  EXPECT_TRUE(now.Landscape);
  EXPECT_EQ(vcl::Printer()->TargetName(), chosen);
  EXPECT_GT(vcl::Printer()->PageWidth(), vcl::Printer()->PageHeight());
  EXPECT_EQ(vcl::Printer()->XPixelsPerInch(), 300);

  // The printer prints there, on the paper chosen.
  vcl::Printer()->BeginDoc();
  // At 300 pixels per inch this is one inch right of and below the canvas origin.
  vcl::Printer()->Canvas()->TextOut(300, 300, "Chosen target");
  vcl::Printer()->EndDoc();
  // The dialog replaced this target before BeginDoc, so nothing was ever written to it.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(first)));
  const std::string info = testkit::CommandOutput("pdfinfo '" + chosen + "' 2>&1");
  // The shell's error text is captured too, so a missing tool shows up as output without "Pages:".
  if (info.find("Pages:") == std::string::npos) GTEST_SKIP() << "poppler-utils (pdfinfo) not installed";
  // A line such as "Page size:   842 x 595 pts" is cut to "842 x 595 pts"; field 0 is the width,
  // field 1 the "x", field 2 the height.
  const QString sizeLine = QString::fromStdString(info).section("Page size:", 1).section('\n', 0, 0).simplified();
  const double w = sizeLine.section(' ', 0, 0).toDouble(), h = sizeLine.section(' ', 2, 2).toDouble();
  // A4 turned, in points: 297 / 25.4 * 72 = 841.9 wide and 210 / 25.4 * 72 = 595.3 high.
  EXPECT_NEAR(w, 842, 1) << info;
  EXPECT_NEAR(h, 595, 1) << info;
  EXPECT_NE(testkit::CommandOutput("pdftotext '" + chosen + "' -").find("Chosen target"), std::string::npos);
}

TEST(PrintDialog, CancelLeavesThePrinterAsItWas) {
  PdgFreshPrinter fresh;
  QTemporaryDir dir;
  const std::string file = QDir(dir.path()).filePath("kept.pdf").toStdString();
  vcl::Printer()->SetPdfTarget(file, 100, 150, 200);
  vcl::TPrintDialog dialog(nullptr);
  // Starts true, so only a false from Execute can satisfy the check below.
  bool confirmed = true;
  ASSERT_TRUE(PdgAnswer(
      dialog,
      [&](QDialog* d) {
        auto* edit = d->findChild<QLineEdit*>("filename");
        ASSERT_NE(edit, nullptr);
        // Cancel has to drop a name that was really changed.
        edit->setText(QDir(dir.path()).filePath("other.pdf"));
        d->reject();
      },
      confirmed));
  EXPECT_FALSE(confirmed);
  EXPECT_EQ(vcl::Printer()->TargetName(), file);
  EXPECT_EQ(vcl::Printer()->XPixelsPerInch(), 200);
  // 100 mm at 200 pixels per inch is 787.4 pixels; the tolerance covers rounding.
  EXPECT_NEAR(vcl::Printer()->PageWidth(), 100 / 25.4 * 200, 2);
}

// The file chosen last in this process is what the dialog offers, over
// the caller's proposal; the proposal stands in, over Qt's own name in the
// home folder, while no file was chosen. The paper stays the printer's.
TEST(PrintDialog, OffersTheFileChosenLastElseTheProposedOne) {
  QTemporaryDir dir;
  const std::string last = QDir(dir.path()).filePath("last.pdf").toStdString();
  const std::string proposed = QDir(dir.path()).filePath("page.pdf").toStdString();
  struct Row {
    const char* what;
    bool printedBefore;  // the printer's target is a file already
    std::string proposal;
    std::string offered;
  };
  const Row rows[] = {
      {"the last file over a proposal", true, proposed, last},
      {"a proposal on a fresh printer", false, proposed, proposed},
      {"no proposal: the last file", true, "", last},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Made anew for each row, so a target set by one row is gone before the next.
    PdgFreshPrinter fresh;
    if (row.printedBefore) vcl::Printer()->SetPdfTarget(last, 148, 210, 300);  // A5
    vcl::TPrintDialog dialog(nullptr);
    dialog.SetFileName(row.proposal);
    std::string offered;
    bool confirmed = false;
    ASSERT_TRUE(PdgAnswer(
        dialog,
        [&](QDialog* d) {
          // A missing field leaves offered empty, which fails the comparison below, while OK is
          // still pressed and ends Execute.
          if (auto* file = d->findChild<QLineEdit*>("filename")) offered = file->text().toStdString();
          PdgPressOk(d);
        },
        confirmed));
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(offered, row.offered);
    EXPECT_EQ(vcl::Printer()->TargetName(), row.offered);
    if (row.printedBefore) {
      EXPECT_NEAR(vcl::Printer()->Setup().PaperWidthMm, 148, 0.5);
    }
  }
}

TEST(PrintDialog, SetupsThePrinterRefuses) {
  PdgFreshPrinter fresh;
  QTemporaryDir dir;
  const std::string file = QDir(dir.path()).filePath("kept.pdf").toStdString();
  vcl::Printer()->SetPdfTarget(file, 210, 297, 300);
  struct Row {
    const char* what;
    vcl::TPrinter::TSetup setup;
  };
  vcl::TPrinter::TSetup unknown;
  unknown.PrinterName = "No Such Printer 4711";
  const Row rows[] = {{"a printer the system does not know", unknown}, {"neither printer nor file", {}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Caught by hand instead of with EXPECT_THROW so that the message can be compared as well.
    try {
      vcl::Printer()->SetSetup(row.setup);
      ADD_FAILURE() << "no error";
    } catch (const vcl::EPrinter& e) {
      EXPECT_STREQ(e.what(), "Printer selected is not valid");
    }
    EXPECT_EQ(vcl::Printer()->TargetName(), file) << "the target stays";
  }
  // Not while a document is open.
  vcl::Printer()->BeginDoc();
  // This setup names a file, as the accepted one in the first test does, so the open document is
  // what makes the printer refuse it.
  vcl::TPrinter::TSetup other;
  other.FileName = QDir(dir.path()).filePath("other.pdf").toStdString();
  EXPECT_THROW(vcl::Printer()->SetSetup(other), vcl::EPrinter);
  // Ends the open document before the guard's destructor replaces the printer.
  vcl::Printer()->Abort();
}
