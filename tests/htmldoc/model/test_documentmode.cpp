// The layout mode a page's doctype selects, against an HTML5 parser's own
// reading of the same doctypes (doctype_modes.py, python3-html5lib).
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "htmledit/doc/psDocumentMode.h"
#include "rtl/Process.h"

using namespace htmldoc;

namespace {

// Both sides of the test go through these words, and the script's output line is compared with
// them character by character, so a changed wording here makes the peer comparison fail although
// the modes still agree.
const char* ModeName(TpsDocumentMode aMode) {
  switch (aMode) {
    case dmNoQuirks:
      return "no quirks";
    case dmLimitedQuirks:
      return "limited quirks";
    case dmQuirks:
      return "quirks";
  }
  // A value outside the three modes leaves the switch without a return and shows up as "?" in the
  // failure text.
  return "?";
}

}  // namespace

// The table is walked twice. The first pass hands each doctype to one run of the script as an
// argument, the second reads one output line per case in the same order and compares it, and
// DocumentModeOf's answer, with the row's mode.
TEST(DocumentMode, EachDoctypeSelectsTheModeAnHtml5ParserReadsFromIt) {
  struct Case {
    const char* Name;
    const char* DocType;
    TpsDocumentMode Mode;
  } cases[] = {
      {"no doctype", "", dmQuirks},
      {"html5", "<!DOCTYPE html>", dmNoQuirks},
      {"html5, any case and blanks", "<!doctype   HTML  >", dmNoQuirks},
      {"legacy compatibility", "<!DOCTYPE html SYSTEM \"about:legacy-compat\">", dmNoQuirks},
      {"HTML 4.01 strict", "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">",
       dmNoQuirks},
      {"HTML 4.01 transitional with its system id",
       "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\">",
       dmLimitedQuirks},
      {"HTML 4.01 transitional without it", "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">",
       dmQuirks},
      {"HTML 4.01 frameset without it, single quotes", "<!DOCTYPE html PUBLIC '-//W3C//DTD HTML 4.01 Frameset//EN'>",
       dmQuirks},
      {"XHTML 1.0 transitional",
       "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
       "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">",
       dmLimitedQuirks},
      {"XHTML 1.0 strict",
       "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">",
       dmNoQuirks},
      {"HTML 3.2", "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">", dmQuirks},
      {"HTML 4.0 transitional, lower case id",
       "<!DOCTYPE html PUBLIC \"-//w3c//dtd html 4.0 transitional//en\" \"http://www.w3.org/TR/REC-html40/loose.dtd\">",
       dmQuirks},
      {"an old editor's DTD", "<!DOCTYPE html PUBLIC \"-//SoftQuad//DTD HoTMetaL PRO 4.0::19971010::extensions to HTML 4.0//EN\">",
       dmQuirks},
      {"the public id \"HTML\"", "<!DOCTYPE html PUBLIC \"HTML\">", dmQuirks},
      {"IBM's transitional system id",
       "<!DOCTYPE html SYSTEM \"http://www.ibm.com/data/dtd/v11/ibmxhtml1-transitional.dtd\">", dmQuirks},
      {"another name", "<!DOCTYPE svg>", dmQuirks},
      {"no name", "<!DOCTYPE>", dmQuirks},
      {"a word after the name", "<!DOCTYPE html strict>", dmQuirks},
      {"a public id without quotes", "<!DOCTYPE html PUBLIC -//W3C//DTD HTML 4.01//EN>", dmQuirks},
      {"a public id cut off by the end", "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN>", dmQuirks},
      {"junk after the system id", "<!DOCTYPE html SYSTEM \"about:legacy-compat\" junk>", dmNoQuirks},
  };
  // One process serves the whole table, so Python and its parser are started a single time.
  rtl::TProcessOptions options;
  options.Program = "/usr/bin/python3";  // html5lib comes with Debian's own Python
  options.Arguments = {std::string(TOLVANE_SOURCE_DIR) + "/tests/htmldoc/model/doctype_modes.py"};
  // The order of the arguments is the order of the lines read back below. The first row's empty
  // doctype is pushed as well, because leaving it out would shift each later line by one case.
  for (const Case& c : cases) options.Arguments.push_back(c.DocType);
  options.CaptureOutput = true;
  AnsiString out, err;
  // A failed run ends the test here, since its output could not be matched to the cases; the
  // script's error output goes into the message.
  ASSERT_EQ(rtl::RunProgram(options, &out, &err), 0u) << "doctype_modes.py failed (python3-html5lib): " << err;
  std::istringstream lines(out);
  for (const Case& c : cases) {
    std::string peer;
    // A missing line stops the test and prints the whole output, because the lines after a gap
    // would belong to other rows.
    ASSERT_TRUE(std::getline(lines, peer)) << out;
    // One side is made a std::string so that the characters are compared; two plain char pointers
    // would be compared by address.
    EXPECT_EQ(ModeName(DocumentModeOf(c.DocType)), std::string(ModeName(c.Mode))) << c.Name;
    EXPECT_EQ(peer, ModeName(c.Mode)) << c.Name << ": the HTML5 parser reads it otherwise";
  }
}
