// The main of the main window's tests: offscreen Qt, the application
// object, the window libraries started as the program starts them, and
// unhandled exceptions turned into test failures (the window puts its own
// handler in place while it lives). Each test program has a temporary
// folder of its own: the program keeps its image staging and preview
// folders under the system's one, and the shards of this suite run side
// by side. The application-data folder points into it too for the whole
// run: the window's settings and the debug log's dump at its end never
// reach the user's folder, even from a form freed outside a test's own
// scratch folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ide/StartUp.h"
#include "../testkit/TestMain.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  testkit::OwnTempFolder temp("ide-tests");
  if (!temp.Made()) return 2;
  const std::string config = temp.Path() + "/config";
  std::filesystem::create_directories(config);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
  testkit::StartApplicationFailingOnUnhandledExceptions();
  ide::StartUpLibraries();
  return RUN_ALL_TESTS();
}
