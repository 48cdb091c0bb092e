// The main of the preview's real-window tests: the web engine's start-up
// needs, then Qt on the X display the test runner started, the application
// object and the window libraries started as the program starts them.
#include <gtest/gtest.h>

#include "../../testkit/TestMain.h"
#include "ide/StartUp.h"
#include "web/WebBrowser.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!testkit::OnAnXDisplay(argv[0])) return 2;
  web::PrepareWebEngineStartUp();
  testkit::OwnTempFolder temp("preview-real-tests");
  if (!temp.Made()) return 2;
  testkit::StartApplicationFailingOnUnhandledExceptions();
  ide::StartUpLibraries();
  return RUN_ALL_TESTS();
}
