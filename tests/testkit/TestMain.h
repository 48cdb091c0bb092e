// What the mains of the window tests share. Each test program runs under a
// temporary folder of its own, made the system's one for the whole run:
// the program keeps its staging and preview folders under the system's
// folder, and shards of one suite run side by side. An exception that
// escapes an event handler fails the running test instead of ending the
// program in a message box nobody answers.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "vcl/Forms.h"

namespace testkit {

class OwnTempFolder {
 public:
  explicit OwnTempFolder(const char* stem) {
    const char* base = std::getenv("TMPDIR");
    path_ = std::string(base && *base ? base : "/tmp") + "/" + stem + "-XXXXXX";
    made_ = mkdtemp(path_.data()) != nullptr;
    if (made_) setenv("TMPDIR", path_.c_str(), 1);
  }
  ~OwnTempFolder() {
    if (!made_) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  OwnTempFolder(const OwnTempFolder&) = delete;
  OwnTempFolder& operator=(const OwnTempFolder&) = delete;
  bool Made() const { return made_; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  bool made_ = false;
};

// Real-window programs run only under tests/testkit/on-x-display, which
// starts the X server and the window manager they need.
inline bool OnAnXDisplay(const char* program) {
  if (std::getenv("DISPLAY")) {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
  }
  std::fprintf(stderr, "runs on an X display: tests/testkit/on-x-display %s\n", program);
  return false;
}

inline void StartApplicationFailingOnUnhandledExceptions() {
  vcl::InitApplication();
  vcl::Application->OnException = [](vcl::TObject*, rtl::Exception& e) {
    ADD_FAILURE() << "unhandled exception in an event handler: " << e.Message();
  };
}

}  // namespace testkit
