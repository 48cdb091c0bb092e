// The editor's side of the mouse auto-scroll (the view's manager,
// psHints.h, times it): the document moves by the manager's delta, kept
// between the top and the end; the synthetic mouse move that follows a
// scroll extends a selection being dragged.
#include "htmledit/control/psHtmlEdit.h"
#include "htmledit/view/psHints.h"

namespace htmledit {

void TpsHTMLEditBase::SetMouseAutoScroll(bool aEnabled) {
  FMouseAutoScroll = aEnabled;
  if (FMouseScrollManager) FMouseScrollManager->AutoScrollEnabled = aEnabled;
}

void TpsHTMLEditBase::AutoScrollTick(Integer aDelta) {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  if (FPaintFailed || !RootWindow()) return;
  const Integer position = ScrollPosition() + aDelta;
  if (position < 0) {
    ScrollToTop();
  } else if (position > GetDocumentHeight() - vcl::TControl::ClientHeight()) {
    ScrollToBottom();
  } else {
    ScrollTo(position);
  }
  ProcessPendingUpdates();
  // The pages scrolled in show at once, not at the next idle paint.
  Update();
}

}  // namespace htmledit
