#pragma once
// Waiting for the editor's smart-tag threads to have marked the page.
#include <gtest/gtest.h>

#include <atomic>

#include "../testkit/RealInput.h"
#include "htmledit/control/psHtmlEdit.h"
#include "htmledit/control/psSmartTags.h"

namespace idetest {

// The smart tags (live spelling, the link finder) have looked at the page
// as it stands now: the analysis thread woken twice and seen going idle
// after each wake (the first idle may end a scan begun before the last
// edit), the program's loop running meanwhile, since the thread hands its
// marks to it.
inline void SettleSmartTags(testkit::RealInput& aInput, htmledit::TpsHTMLEdit* aEditor) {
  std::atomic<int> idle{0};
  aEditor->SetSmartTagIdleHook([&idle] { ++idle; });
  for (int wake = 0; wake < 2; ++wake) {
    int seen;
    {
      htmldoc::TpsDocumentLockGuard g(aEditor->DocumentLock());
      aEditor->SmartTagThread()->RestartCaretBlock();
      seen = idle;
    }
    EXPECT_TRUE(aInput.WaitFor([&] { return idle > seen; }, 60000)) << "the smart tags never went idle";
  }
  aEditor->SetSmartTagIdleHook(nullptr);
  aInput.Settle();
}

}  // namespace idetest
