#pragma once
// The view's tables of a laid-out page, for the tests that set them
// beside the browser's.
#include <vector>

#include "htmledit/view/psTableNodes.h"

namespace htmlview::testing {

// The tables under aNode, nested ones too, in the order of the page.
inline void CollectTables(TpsWindow* aNode, std::vector<TpsTableNode*>& aOut) {
  for (TpsWindow* c : aNode->ChildList()) {
    if (auto* t = dynamic_cast<TpsTableNode*>(c)) aOut.push_back(t);
    CollectTables(c, aOut);
  }
}

}  // namespace htmlview::testing
