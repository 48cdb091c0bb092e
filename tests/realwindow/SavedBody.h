#pragma once
// The body of a saved page as a browser reads it (python3-html5lib through
// html5tree.py): one line per element ("E DEPTH TAG ATTRIBUTES") and per
// text ("T DEPTH TEXT"), the body's own line and the head left out, so a
// test can hold what was typed against what a browser will show.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "rtl/Process.h"

namespace idetest {

inline std::string SavedBodyAsRead(const std::string& page) {
  rtl::TProcessOptions options;
  options.Program = "/usr/bin/python3";  // html5lib comes with Debian's own Python
  options.Arguments = {std::string(TOLVANE_SOURCE_DIR) + "/tests/realwindow/html5tree.py", page};
  options.CaptureOutput = true;
  rtl::AnsiString out, err;
  EXPECT_EQ(rtl::RunProgram(options, &out, &err), 0u) << "html5tree.py (python3-html5lib): " << err;
  std::string body;
  bool in = false;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("E 0 ", 0) == 0) {
      in = line.rfind("E 0 body", 0) == 0;
      continue;
    }
    if (in) body += line + "\n";
  }
  return body;
}

}  // namespace idetest
