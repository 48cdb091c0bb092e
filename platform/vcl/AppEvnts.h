#pragma once
// TApplicationEvents: the application's events as a component a form can
// own. While it lives it stands in front of the application's own
// handlers: a request it has a handler for is its own, anything else goes
// on to the handler the application had before. Freed, it puts those
// handlers back, so components of this kind are freed in the reverse order
// of their making (as a form's components are).
// (The members live in Forms.cpp.)
#include "vcl/Forms.h"

namespace vcl {

class TApplicationEvents : public TComponent {
 public:
  explicit TApplicationEvents(TComponent* owner);
  ~TApplicationEvents() override;

  TExceptionEvent OnException;
  THelpEvent OnHelp;

 private:
  TExceptionEvent previousException_;
  THelpEvent previousHelp_;
};

}  // namespace vcl
