// The main of the real-window tests: Qt on the X display the test runner
// started (tests/testkit/on-x-display), the application object and the
// window libraries started as the program starts them.
#include <gtest/gtest.h>

#include "ide/StartUp.h"
#include "../testkit/TestMain.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!testkit::OnAnXDisplay(argv[0])) return 2;
  testkit::OwnTempFolder temp("real-window-tests");
  if (!temp.Made()) return 2;
  testkit::StartApplicationFailingOnUnhandledExceptions();
  ide::StartUpLibraries();
  return RUN_ALL_TESTS();
}
