#pragma once
// The print dialog: Qt's own, modal, on the process's printer. It shows
// the printer's setup (the printer or PDF file, paper, orientation,
// copies); confirmed, the printer prints as chosen from then on.
// Cancelled, the printer stays as it was.
#include "vcl/Dialogs.h"

namespace vcl {

class TPrintDialog : public TCommonDialog {
 public:
  explicit TPrintDialog(TComponent* owner) : TCommonDialog(owner) {}
  bool Execute() override;
};

}  // namespace vcl
