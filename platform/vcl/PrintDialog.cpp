#include "vcl/PrintDialog.h"

#include <QApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

#include "vcl/Printers.h"

namespace vcl {

bool TPrintDialog::Execute() {
  TPrinter* target = Printer();
  const TPrinter::TSetup setup = target->Setup();
  QPrinter printer(QPrinter::HighResolution);
  const AnsiString& file = fileName_.empty() ? setup.FileName : fileName_;
  if (!file.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file));
  }
  // A printer named after the file keeps the file as the one the dialog
  // offers should the user print to a file instead; what is read back
  // below is either the printer or the file, never both.
  if (setup.FileName.empty() && !setup.PrinterName.empty())
    printer.setPrinterName(QString::fromStdString(setup.PrinterName));
  if (setup.PaperWidthMm > 0 && setup.PaperHeightMm > 0)
    printer.setPageSize(QPageSize(QSizeF(setup.PaperWidthMm, setup.PaperHeightMm), QPageSize::Millimeter));
  printer.setPageOrientation(setup.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer.setCopyCount(setup.Copies);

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

  TPrinter::TSetup chosen;
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    chosen.FileName = printer.outputFileName().toStdString();
  } else {
    chosen.PrinterName = printer.printerName().toStdString();
  }
  const QSizeF paper = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
  chosen.PaperWidthMm = paper.width();
  chosen.PaperHeightMm = paper.height();
  chosen.Landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
  chosen.Copies = printer.copyCount();
  target->SetSetup(chosen);
  return true;
}

}  // namespace vcl
