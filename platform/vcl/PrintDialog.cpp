#include "vcl/PrintDialog.h"

#include <QApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

#include "vcl/Printers.h"

namespace vcl {

void ApplyPrintSetup(const TPrinter::TSetup& aSetup, QPrinter& aPrinter) {
  if (!aSetup.FileName.empty()) {
    aPrinter.setOutputFormat(QPrinter::PdfFormat);
    aPrinter.setOutputFileName(QString::fromStdString(aSetup.FileName));
  } else if (!aSetup.PrinterName.empty()) {
    aPrinter.setPrinterName(QString::fromStdString(aSetup.PrinterName));
  }
  if (aSetup.PaperWidthMm > 0 && aSetup.PaperHeightMm > 0)
    aPrinter.setPageSize(QPageSize(QSizeF(aSetup.PaperWidthMm, aSetup.PaperHeightMm), QPageSize::Millimeter));
  aPrinter.setPageOrientation(aSetup.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  aPrinter.setCopyCount(aSetup.Copies);
}

TPrinter::TSetup PrintSetupOf(const QPrinter& aPrinter) {
  TPrinter::TSetup chosen;
  if (aPrinter.outputFormat() == QPrinter::PdfFormat) {
    chosen.FileName = aPrinter.outputFileName().toStdString();
  } else {
    chosen.PrinterName = aPrinter.printerName().toStdString();
  }
  const QSizeF paper = aPrinter.pageLayout().pageSize().size(QPageSize::Millimeter);
  chosen.PaperWidthMm = paper.width();
  chosen.PaperHeightMm = paper.height();
  chosen.Landscape = aPrinter.pageLayout().orientation() == QPageLayout::Landscape;
  chosen.Copies = aPrinter.copyCount();
  return chosen;
}

bool TPrintDialog::Execute() {
  TPrinter* target = Printer();
  const TPrinter::TSetup setup = target->Setup();
  QPrinter printer(QPrinter::HighResolution);
  ApplyPrintSetup(setup, printer);
  // The file chosen last in this process, in any print dialog, is what the
  // user expects offered again; the caller's proposal only stands in while
  // there is none. A printer keeps the proposal as the file the dialog
  // offers should the user print to a file instead; what is read back
  // below is either the printer or the file, never both.
  if (setup.FileName.empty() && !fileName_.empty()) {
    printer.setOutputFileName(QString::fromStdString(fileName_));
    if (!setup.PrinterName.empty()) printer.setPrinterName(QString::fromStdString(setup.PrinterName));
  }

  QPrintDialog dialog(&printer, QApplication::activeWindow());
  dialog.setWindowTitle("Print");
  // The whole document is printed: offering a range, a selection or the
  // current page would promise what no caller does.
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  if (OnShow) OnShow(this);
  const bool confirmed = dialog.exec() == QDialog::Accepted;
  if (OnClose) OnClose(this);
  if (!confirmed) return false;

  target->SetSetup(PrintSetupOf(printer));
  return true;
}

}  // namespace vcl
