// Real style sheets that no one here wrote (Debian's packaged copies of
// bootstrap 4 and 5, jQuery UI's base theme, highlight.js's styles,
// normalize.css, the Read the Docs theme and Font Awesome), read by our CSS
// reader and written back by our style sheet, judged by tinycss2, a parser
// that follows the CSS syntax standard (css_compare.py). Differences our
// own rules call for are named there; any other fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "../support/StyleSheetLoader.h"
#include "htmledit/doc/psCssParser.h"
#include "htmledit/doc/psStyleSheets.h"
#include "rtl/CodePages.h"
#include "rtl/Files.h"
#include "rtl/Process.h"
#include "CorpusSupport.h"

using namespace htmldoc;

namespace {

// Each sheet with the Debian package that installs it.
struct Sheet {
  // Also the key that ties a run together: it opens each line of the list given to css_compare.py,
  // and Judge looks for the same text in the script's SAME lines.
  const char* Path;
  // Used only in the message for a missing sheet, to tell which package to install.
  const char* Package;
};

// Both tests walk the whole table, and Judge wants at least one item alike for each entry, so a
// sheet added here has to pass in both modes.
const Sheet kCorpusSheets[] = {
    {"/usr/share/javascript/bootstrap4/css/bootstrap.css", "libjs-bootstrap4"},
    {"/usr/share/javascript/bootstrap4/css/bootstrap-grid.css", "libjs-bootstrap4"},
    {"/usr/share/javascript/bootstrap4/css/bootstrap-reboot.css", "libjs-bootstrap4"},
    {"/usr/share/javascript/bootstrap4/css/bootstrap.min.css", "libjs-bootstrap4"},
    {"/usr/share/javascript/bootstrap5/css/bootstrap.css", "libjs-bootstrap5"},
    {"/usr/share/javascript/bootstrap5/css/bootstrap.min.css", "libjs-bootstrap5"},
    {"/usr/share/javascript/jquery-ui-themes/base/jquery-ui.css", "libjs-jquery-ui-theme-base"},
    {"/usr/share/javascript/jquery-ui-themes/base/theme.css", "libjs-jquery-ui-theme-base"},
    {"/usr/share/javascript/highlight.js/styles/default.css", "libjs-highlight.js"},
    {"/usr/share/javascript/highlight.js/styles/github.css", "libjs-highlight.js"},
    {"/usr/share/javascript/highlight.js/styles/monokai-sublime.css", "libjs-highlight.js"},
    {"/usr/share/javascript/highlight.js/styles/atelier-cave-dark.css", "libjs-highlight.js"},
    {"/usr/share/javascript/highlight.js/styles/brown-paper.css", "libjs-highlight.js"},
    {"/usr/share/javascript/normalize.css/normalize.css", "node-normalize.css"},
    {"/usr/share/sphinx_rtd_theme/static/css/theme.css", "sphinx-rtd-theme-common"},
    {"/usr/share/sphinx_rtd_theme/static/css/badge_only.css", "sphinx-rtd-theme-common"},
    {"/usr/share/fonts-font-awesome/css/font-awesome.css", "fonts-font-awesome"},
};

// A folder of this process's own under the temporary folder, removed when
// the test ends.
struct WorkFolder {
  // The process id keeps runs going on at the same time apart. Both tests of one process use the
  // same name, which works because each removes its folder before the next begins.
  WorkFolder()
      : Path((std::filesystem::temp_directory_path() / ("htmldoc-css-corpus-" + std::to_string(::getpid()))).string()) {
    rtl::ForceDirectories(Path);
  }
  ~WorkFolder() {
    // With an error code remove_all reports a failure instead of throwing, and an exception
    // leaving a destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
  const std::string Path;
};

// Flattens a full path into one file name, so "/usr/a.css" becomes "_usr_a.css". Sheets with the
// same file name in different folders, such as the two bootstrap.css, stay apart.
std::string SafeName(const std::string& aPath) {
  std::string name;
  for (char c : aPath) name += (c == '/' ? '_' : c);
  return name;
}

// Returns at the first sheet not found, so one run names one missing package.
void RequireCorpus() {
  for (const Sheet& sheet : kCorpusSheets)
    ASSERT_TRUE(rtl::FileExists(sheet.Path))
        << sheet.Path << " is missing: install Debian's " << sheet.Package << " package (scripts/install-deps)";
}

// Runs the comparison; fails for every difference it cannot name, and for
// a sheet of which nothing compared alike.
void Judge(const char* aMode, const std::string& aList) {
  rtl::TProcessOptions options;
  options.Program = "/usr/bin/python3";  // Debian's, which has tinycss2
  options.Arguments = {std::string(TOLVANE_SOURCE_DIR) + "/tests/htmldoc/corpus/css_compare.py", aMode, aList};
  options.CaptureOutput = true;
  rtl::AnsiString out, err;
  const auto exitCode = rtl::RunProgram(options, &out, &err);
  // Returns before any output is read, so a script that failed halfway is not judged by the lines
  // it managed to print.
  ASSERT_EQ(exitCode, 0u) << "css_compare.py failed: " << err;
  std::map<std::string, int> explained;
  std::set<std::string> comparedAlike;
  size_t same = 0, from = 0;
  while (from < out.size()) {
    size_t end = out.find('\n', from);
    // A last line without a line feed still counts; from then passes the end of the text and the
    // loop stops.
    if (end == std::string::npos) end = out.size();
    const std::string line = out.substr(from, end - from);
    from = end + 1;
    if (line.rfind("SAME ", 0) == 0) {
      // The count follows the last blank and the path lies between "SAME " and that blank, so a
      // path may hold blanks itself: "SAME /a/b.css 12" gives "/a/b.css" and 12.
      const size_t count = std::stoul(line.substr(line.rfind(' ') + 1));
      same += count;
      // A sheet reported with 0 is left out here and so fails the check after the loop.
      if (count > 0) comparedAlike.insert(line.substr(5, line.rfind(' ') - 5));
    } else if (line.rfind("EXPLAINED ", 0) == 0)
      ++explained[line.substr(10)];
    else if (!line.empty())
      ADD_FAILURE() << line;
  }
  // Catches a sheet the script passed over in silence, which would otherwise look like success.
  for (const Sheet& sheet : kCorpusSheets)
    EXPECT_EQ(comparedAlike.count(sheet.Path), 1u) << sheet.Path << ": nothing compared alike";
  std::cout << aMode << ": " << same << " items alike\n";
  for (const auto& [reason, count] : explained) std::cout << "  " << count << " differ: " << reason << "\n";
}

}  // namespace

TEST(CssCorpus, ReaderAgreesWithTinycss2) {
  RequireCorpus();
  const WorkFolder work;
  const std::string& folder = work.Path;
  std::string list;
  for (const Sheet& corpusSheet : kCorpusSheets) {
    const char* file = corpusSheet.Path;
    std::string dump;
    // Both callbacks append to one dump, so its lines keep the order in which the reader reports
    // things.
    ParseCss(
        rtl::ReadStoredText(rtl::ReadFileBytes(file)),
        [&](const AnsiString& s, const AnsiString& p, const AnsiString& v, TObjectPtr) {
          // An empty text gives an empty field, but the tabs stay, so a D line has three fields
          // after its mark.
          dump += "D\t" + corpus::Hex(s) + "\t" + corpus::Hex(p) + "\t" + corpus::Hex(v) + "\n";
        },
        nullptr, cssErrorAll, [&](const AnsiString& a, TObjectPtr) { dump += "A\t" + corpus::Hex(a) + "\n"; });
    const std::string path = folder + "/" + SafeName(file) + ".read";
    rtl::WriteFileAtomically(path, dump);
    list += std::string(file) + "\t" + path + "\n";
  }
  // Written once the loop is done, since one run of the script takes all sheets; the dumps it
  // names last as long as work does.
  rtl::WriteFileAtomically(folder + "/reader.list", list);
  Judge("reader", folder + "/reader.list");
}

TEST(CssCorpus, WriteBackKeepsTheData) {
  RequireCorpus();
  const WorkFolder work;
  const std::string& folder = work.Path;
  std::string list;
  for (const Sheet& corpusSheet : kCorpusSheets) {
    const char* file = corpusSheet.Path;
    // A new object for each file, so that nothing from an earlier sheet gets into this one's text.
    TpsStyleSheet sheet;
    htmldoc::testing::LoadCss(sheet, rtl::ReadStoredText(rtl::ReadFileBytes(file)), cssErrorAll);
    const AnsiString written = sheet.GetAsString();
    const std::string path = folder + "/" + SafeName(file) + ".written.css";
    rtl::WriteFileAtomically(path, written);
    list += std::string(file) + "\t" + path + "\n";

    // Written, read and written again: the same text.
    TpsStyleSheet again;
    htmldoc::testing::LoadCss(again, written, cssErrorAll);
    EXPECT_EQ(again.GetAsString(), written) << file;
    TpsStyleSheet pretty;
    // The beautified text is not compared itself. It is read into a sheet with the default
    // setting, whose output must equal the first text, which shows that Beautify loses or changes
    // nothing that the plain form keeps.
    pretty.Beautify = true;
    htmldoc::testing::LoadCss(pretty, written, cssErrorAll);
    TpsStyleSheet fromPretty;
    htmldoc::testing::LoadCss(fromPretty, pretty.GetAsString(), cssErrorAll);
    EXPECT_EQ(fromPretty.GetAsString(), written) << file;
  }
  rtl::WriteFileAtomically(folder + "/writeback.list", list);
  // The checks above compare our writer only with itself and would miss something dropped at the
  // first reading; here the script gets the source sheet's path beside the written copy's.
  Judge("writeback", folder + "/writeback.list");
}
