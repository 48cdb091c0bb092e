#pragma once
// The print dialog: Qt's own, modal, on the process's printer. It shows
// the printer's setup (the printer or PDF file, paper, orientation,
// copies); confirmed, the printer prints as chosen from then on.
// Cancelled, the printer stays as it was. A print to a file is offered
// the file chosen last in this process; while none was, the file the
// caller proposes (FileName), else Qt's own name in the home folder.
#include "vcl/Dialogs.h"
#include "vcl/Printers.h"

class QPrinter;

namespace vcl {

// A Qt printer set up as a print setup says: the printer by its name or
// the PDF file, the paper (left as it is for 0 x 0), orientation and
// copies. Print dialogs other than this one (the web engine's) open on the
// process's setup through it and hand back what was chosen through
// PrintSetupOf, so that every dialog offers what the user chose last.
void ApplyPrintSetup(const TPrinter::TSetup& aSetup, QPrinter& aPrinter);
// What a Qt printer holds, as a dialog left it: its PDF file or, printing
// to paper, its printer; the paper upright, orientation and copies.
TPrinter::TSetup PrintSetupOf(const QPrinter& aPrinter);

class TPrintDialog : public TCommonDialog {
 public:
  explicit TPrintDialog(TComponent* owner) : TCommonDialog(owner) {}
  bool Execute() override;
  // The PDF file proposed for a print to a file while none was chosen in
  // this process, whole path; "": none.
  const AnsiString& FileName() const { return fileName_; }
  void SetFileName(const AnsiString& v) { fileName_ = v; }

 private:
  AnsiString fileName_;
};

}  // namespace vcl
