// The pager as the main window sets it up: 120 pixels high, the caption bar
// hidden and the tabs 34 high, so that its pages stand at (4, 34) and are
// 81 high. Most pager tests measure against that geometry.
#pragma once

#include "ribbon/RorIvezEviPager.h"
#include "vcl/Controls.h"

namespace ribbon_test {

inline void PlaceAsInTheMainWindow(ribbon::TRorIvezEviPager* pager, vcl::TWinControl* parent) {
  pager->SetParent(parent);
  pager->SetHeight(120);
  pager->PageCaption()->SetVisible(false);
  pager->TabSettings()->SetHeight(34);
}

}  // namespace ribbon_test
