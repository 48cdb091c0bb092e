// The main of the real-window tests: Qt on the X display the test runner
// started (tests/testkit/on-x-display), the application object and the
// window libraries started as the program starts them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "RealWindowRig.h"
#include "ide/StartUp.h"
#include "../testkit/TestMain.h"

namespace {

// However a test ends, the next starts with no window of its on the
// screen: one failure stays one failure, instead of a window left behind
// failing every later test of the process. What was left is told, for a
// test that passed and yet left a window open.
class ClearAfterEachTest : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo& test) override {
    const std::vector<std::string> left = idetest::ClearWhatTheTestLeft();
    if (left.empty()) return;
    std::string all;
    for (const std::string& window : left) all += (all.empty() ? "" : "; ") + window;
    std::fprintf(stderr, "%s.%s left open, closed after it: %s\n", test.test_suite_name(), test.name(), all.c_str());
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!testkit::OnAnXDisplay(argv[0])) return 2;
  testkit::OwnTempFolder temp("real-window-tests");
  if (!temp.Made()) return 2;
  testkit::StartApplicationFailingOnUnhandledExceptions();
  ide::StartUpLibraries();
  ::testing::UnitTest::GetInstance()->listeners().Append(new ClearAfterEachTest);
  return RUN_ALL_TESTS();
}
