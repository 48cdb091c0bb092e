// A page whose module tag the simulator cannot compute, previewed by a
// click on the preview's tab: the box that ends the preview says which tag
// and which line, as the error list does for the problems it reports.
#include <gtest/gtest.h>

#include <QPoint>
#include <string>

#include "RealWindowRig.h"
#include "memo/LumMemo.h"
#include "vcl/ComCtrls.h"
#include "../testkit/SourceViewShots.h"

using namespace idetest;

namespace {

// A click on a tab of the page control.
void ClickTab(RealWindow& w, vcl::TTabSheet* sheet) {
  ide::Tfrm_Main* form = w.Form();
  const vcl::TRect tab = form->PageControl->TabRect(sheet->TabIndex());
  w.Input().Click(form->PageControl->Widget(), QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
  w.Input().Settle();
}

}  // namespace

// Fault: the box said only "Floating point division by zero" or "'' is not
// a valid floating point value": on a page of many tags the user could
// not tell which one was at fault, nor where it stood.
TEST(PreviewMessage, ATagThatCannotBeComputedIsNamedWithItsLine) {
  struct Row {
    const char* what;
    const char* tag;
    const char* reason;
  } rows[] = {
      {"a divisor of zero", "<!--(PIN 1 ANALOG*2/0+1,2)-->", "division by zero"},
      {"a factor left out", "<!--(PIN 3 ANALOG*,1)-->", "is not a valid floating point value"},
  };
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The faulty tag a few lines down, after a tag that computes.
    const std::string page = "<html><head><title>Tags</title></head><body>\n<p>Speed <!--(PIN 2 ANALOG,1)--> V</p>\n"
                             "<p>Flow</p>\n<p>Level " +
                             std::string(row.tag) + " V</p>\n</body></html>\n";
    w.OpenPage("tags" + std::to_string(++n) + ".htm", page);
    w.Shot("opened");
    DialogScript answers({"OK"});
    ClickTab(w, form->ts_InternetExplorer);
    ASSERT_TRUE(w.Input().WaitFor([&] { return !answers.Asked().empty(); })) << "no box came";
    w.Shot("answered");
    const std::string said = answers.Asked()[0];
    EXPECT_NE(said.find(row.reason), std::string::npos) << said;
    EXPECT_NE(said.find(row.tag), std::string::npos) << "the tag is not named: " << said;
    EXPECT_EQ(said.find("PIN 2"), std::string::npos) << "the tag that computes is named: " << said;
    EXPECT_EQ(said.find("_zelbe"), std::string::npos) << "the editor's own form of the tag: " << said;
    // The line named is the one the HTML view shows the tag on, counted
    // from 1 as the view's gutter counts.
    ClickTab(w, form->ts_HTML);
    w.Shot("html");
    const testkit::TTextAt at = testkit::FindInView(form->re_HTML, row.tag);
    ASSERT_GE(at.Line, 0) << "the HTML view does not show the tag";
    EXPECT_NE(said.find("Line " + std::to_string(at.Line + 1) + ":"), std::string::npos)
        << "the line is not named: " << said;
    ClickTab(w, form->ts_HTMLEdit);
  }
}
