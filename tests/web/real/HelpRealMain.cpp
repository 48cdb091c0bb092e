// The main of the help window's real-key tests: the web engine's start-up
// needs, Qt on the X display the test runner started, the application
// object, unhandled exceptions turned into failures, and a temporary folder
// of the program's own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "vcl/Forms.h"
#include "web/WebBrowser.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "runs on an X display: tests/testkit/on-x-display %s\n", argv[0]);
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  web::PrepareWebEngineStartUp();
  const char* base = std::getenv("TMPDIR");
  std::string temp = std::string(base && *base ? base : "/tmp") + "/help-real-tests-XXXXXX";
  if (!mkdtemp(temp.data())) return 2;
  setenv("TMPDIR", temp.c_str(), 1);
  vcl::InitApplication();
  vcl::Application->OnException = [](vcl::TObject*, rtl::Exception& e) {
    ADD_FAILURE() << "unhandled exception in an event handler: " << e.Message();
  };
  const int result = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::remove_all(temp, ignored);
  return result;
}
