#pragma once
// A saved page's style sheets as independent readers take them:
// sheet_rules.py reads them with python3-tinycss2, the page around them
// with python3-html5lib.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "rtl/Process.h"

namespace idetest {

// sheet_rules.py's lines: the rules a browser takes from the text given
// ("--css"), from a saved page's style elements ("--page"), or those
// sheets' comments ("--comments") or comments and rules in their order
// ("--places").
inline std::vector<std::string> SheetRules(const std::string& how, const std::string& what) {
  rtl::TProcessOptions options;
  options.Program = "/usr/bin/python3";  // tinycss2 comes with Debian's own Python
  options.Arguments = {std::string(TOLVANE_SOURCE_DIR) + "/tests/realwindow/sheet_rules.py", how, what};
  options.CaptureOutput = true;
  rtl::AnsiString out, err;
  EXPECT_EQ(rtl::RunProgram(options, &out, &err), 0u) << "sheet_rules.py (python3-tinycss2): " << err;
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace idetest
