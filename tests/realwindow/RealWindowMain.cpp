// The main of the real-window tests: Qt on the X display the test runner
// started (tests/testkit/on-x-display), the application object and the
// window libraries started as the program starts them, unhandled
// exceptions turned into test failures, and a temporary folder of the
// program's own (the program keeps its staging and preview folders under
// the system's one, and shards run side by side).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ide/StartUp.h"
#include "vcl/Forms.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "runs on an X display: tests/testkit/on-x-display %s\n", argv[0]);
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  const char* base = std::getenv("TMPDIR");
  std::string temp = std::string(base && *base ? base : "/tmp") + "/real-window-tests-XXXXXX";
  if (!mkdtemp(temp.data())) return 2;
  setenv("TMPDIR", temp.c_str(), 1);
  vcl::InitApplication();
  vcl::Application->OnException = [](vcl::TObject*, rtl::Exception& e) {
    ADD_FAILURE() << "unhandled exception in an event handler: " << e.Message();
  };
  ide::StartUpLibraries();
  const int result = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::remove_all(temp, ignored);
  return result;
}
