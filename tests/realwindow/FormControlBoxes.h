#pragma once
// The page's form controls as the view laid them out, and where each
// stands on the editor's surface, for tests that look at what a control
// draws.
#include <QPoint>
#include <QRect>
#include <vector>

#include "htmledit/control/psHtmlEdit.h"
#include "htmledit/view/psFormControlNode.h"

namespace idetest {

// The controls under aWindow, in tree order.
inline void CollectControls(htmlview::TpsWindow* aWindow, std::vector<htmlview::TpsFormControlNode*>& aOut) {
  if (!aWindow) return;
  if (auto* control = dynamic_cast<htmlview::TpsFormControlNode*>(aWindow)) aOut.push_back(control);
  for (htmlview::Integer i = 0; i < aWindow->ChildCount(); ++i) CollectControls(aWindow->Child(i), aOut);
}

// Where a control draws its box, in the editor's own coordinates.
inline QRect ControlOnEditor(htmledit::TpsHTMLEdit* aEditor, const htmlview::TpsFormControlNode* aControl) {
  const htmlview::TpsRect at = aControl->GetAbsoluteRect();
  const htmlview::TpsRect& box = aControl->Box();
  const vcl::TRect& insets = aEditor->NonClientInsets();
  return QRect(QPoint(at.Left + box.Left + insets.Left, at.Top + box.Top + insets.Top),
               QPoint(at.Left + box.Right + insets.Left, at.Top + box.Bottom + insets.Top));
}

}  // namespace idetest
