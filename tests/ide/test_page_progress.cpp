// A page that takes longer than a second to open shows its progress in the
// page progress dialog, which closes when the page is in; a page that opens
// within the second shows none. A slow machine is stood in for by a clock
// that moves on by a fixed step at every reading, so the test takes the
// same path on any machine.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "MainWindowRig.h"
#include "ProjectRig.h"
#include "SteppingClock.h"
#include "htmledit/control/psHtmlEdit.h"
#include "rtl/Clock.h"
#include "support/MoxProgressDialog.h"
#include "vcl/Progress.h"

using namespace idetest;

namespace {

std::string PageOfParagraphs(int aCount) {
  std::string page = "<html><head><title>Readings</title></head><body>\n";
  for (int i = 1; i <= aCount; ++i)
    page += "<p>Reading " + std::to_string(i) + ": <!--(READ TEMPC" + std::to_string(i % 4) +
            ")--> the sensor value passes the limit and the relay switches</p>\n";
  return page + "</body></html>\n";
}

struct OpenSeen {
  int shown = 0;          // the dialog's OnShow
  int closed = 0;         // its OnClose
  bool visible = false;   // its window on the screen when it showed
  std::vector<rtl::Integer> editorPercents;  // the editor's reports
  std::vector<rtl::Integer> barPositions;    // the bar while the dialog was open
  bool openAfter = true;  // a window still open after OpenPage
  bool pageIn = false;    // the last paragraph in the editor
};

OpenSeen OpenWatched(const std::string& aHtml, int aLastParagraph, std::shared_ptr<rtl::ClockService> aClock) {
  Scratch scratch;
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  form->Project()->SetFileName(scratch.Project() + "progress.PJT");
  const std::string file = scratch.Write("progress.htm", aHtml);
  OpenSeen seen;
  support::TMoxProgressDialog* dialog = form->PageProgress;
  EXPECT_NE(dialog, nullptr);
  if (!dialog) return seen;
  dialog->OnShow = [&](vcl::TObject*) { ++seen.shown; };
  dialog->OnClose = [&](vcl::TObject*) { ++seen.closed; };
  std::unique_ptr<rtl::ScopedClock> slow;
  const htmledit::TLoadProgressEvent windowsOwn = form->HTMLEdit->OnLoadProgress;
  form->HTMLEdit->OnLoadProgress = [&](auto aSender, rtl::Integer aPercent) {
    seen.editorPercents.push_back(aPercent);
    if (windowsOwn) windowsOwn(aSender, aPercent);
    if (support::TfrmProgress* shown = dialog->Window()) {
      // The slow clock has done its part: the rest of the open, and the
      // dialog's close, run on time.
      slow.reset();
      seen.visible = seen.visible || shown->Visible();
      seen.barPositions.push_back(shown->pbProgress->Position());
    }
  };
  if (aClock) slow = std::make_unique<rtl::ScopedClock>(aClock);
  form->OpenPage(file);
  slow.reset();
  seen.openAfter = dialog->Window() != nullptr;
  seen.pageIn = form->HTMLEdit->SaveToString(false, true).find("Reading " + std::to_string(aLastParagraph) + ":") !=
                std::string::npos;
  Pump();
  return seen;
}

TEST(PageProgress, ALongOpenShowsProgressAndClosesItWhenThePageIsIn) {
  // 50 ms a reading: the second has gone after some 20 readings, well
  // before the page is in.
  const OpenSeen seen = OpenWatched(PageOfParagraphs(800), 800, std::make_shared<SteppingClock>(50));
  EXPECT_TRUE(seen.pageIn);
  EXPECT_EQ(seen.shown, 1);
  EXPECT_TRUE(seen.visible);
  EXPECT_EQ(seen.closed, 1);
  EXPECT_FALSE(seen.openAfter);
  // The editor reports reading and then laying out, always forwards.
  ASSERT_GE(seen.editorPercents.size(), 10u);
  for (size_t i = 1; i < seen.editorPercents.size(); ++i)
    EXPECT_GT(seen.editorPercents[i], seen.editorPercents[i - 1]) << "at report " << i;
  EXPECT_LT(seen.editorPercents.front(), htmledit::kLoadReadShare);
  EXPECT_GE(seen.editorPercents.back(), 95);
  // The bar follows them while the dialog is open, from where it opened.
  ASSERT_GE(seen.barPositions.size(), 2u);
  EXPECT_LT(seen.barPositions.front(), seen.barPositions.back());
  EXPECT_EQ(seen.barPositions.back(), seen.editorPercents.back());
}

TEST(PageProgress, AQuickOpenShowsNone) {
  // The real clock: a page of a few paragraphs is in long before a second.
  const OpenSeen seen = OpenWatched(PageOfParagraphs(5), 5, nullptr);
  EXPECT_TRUE(seen.pageIn);
  EXPECT_EQ(seen.shown, 0);
  EXPECT_EQ(seen.closed, 0);
  EXPECT_FALSE(seen.openAfter);
  EXPECT_TRUE(seen.barPositions.empty());
}

}  // namespace
