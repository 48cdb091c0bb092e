#pragma once
// The print dialog: Qt's own, modal, on the process's printer. It shows
// the printer's setup (the printer or PDF file, paper, orientation,
// copies); confirmed, the printer prints as chosen from then on.
// Cancelled, the printer stays as it was. The file a print to a file
// goes to is proposed by the caller (FileName); without one the dialog
// offers the printer's last file, or Qt's own name in the home folder.
#include "vcl/Dialogs.h"

namespace vcl {

class TPrintDialog : public TCommonDialog {
 public:
  explicit TPrintDialog(TComponent* owner) : TCommonDialog(owner) {}
  bool Execute() override;
  // The PDF file proposed for a print to a file, whole path; "": none.
  const AnsiString& FileName() const { return fileName_; }
  void SetFileName(const AnsiString& v) { fileName_ = v; }

 private:
  AnsiString fileName_;
};

}  // namespace vcl
