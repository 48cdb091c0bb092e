// The main of the help window's real-key tests: the web engine's start-up
// needs, then Qt on the X display the test runner started and the
// application object.
#include <gtest/gtest.h>

#include "../../testkit/TestMain.h"
#include "web/WebBrowser.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!testkit::OnAnXDisplay(argv[0])) return 2;
  web::PrepareWebEngineStartUp();
  testkit::OwnTempFolder temp("help-real-tests");
  if (!temp.Made()) return 2;
  testkit::StartApplicationFailingOnUnhandledExceptions();
  return RUN_ALL_TESTS();
}
