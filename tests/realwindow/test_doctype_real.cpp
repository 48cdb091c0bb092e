// A user's page that begins with a doctype: opened from the project tree,
// edited in the visual and the HTML view, an edit undone and saved, the
// page keeps its doctype as the user wrote it, and an HTML5 parser
// (python3-html5lib) reads the same doctype and layout mode from it. The
// visual view lays the page's text fields and text areas out in the mode
// its doctype selects, as the preview's engine does.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <map>
#include <string>
#include <vector>

#include "ControlBetweenWords.h"
#include "RealWindowRig.h"
#include "core/PrjManagerU.h"
#include "memo/LumMemo.h"
#include "rtl/Files.h"
#include "vcl/ComCtrls.h"
#include "../testkit/CommandOutput.h"
#include "../testkit/EngineBoxes.h"
#include "../testkit/SourceViewShots.h"

using namespace idetest;

// The road's own steps (test_user_road_real.cpp).
namespace userroad {
void ClickViewTab(RealWindow& w, vcl::TTabSheet* sheet);
void SaveByKeys(RealWindow& w);
void OpenFromTree(RealWindow& w, const std::string& name);
}  // namespace userroad

// A namespace of its own: the suites are compiled together.
namespace doctypes {

const char kLoose401[] =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\">";
const char kLoose401Alone[] = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">";

// Each page's doctype, its public and system ids and the mode it selects,
// as html5lib reads them (page_doctype.py): one line per page.
std::vector<std::string> DoctypesAsRead(const std::vector<std::string>& aPages) {
  std::string command = "/usr/bin/python3 " TOLVANE_SOURCE_DIR "/tests/realwindow/page_doctype.py";
  for (const std::string& p : aPages) command += " '" + p + "'";
  int status = 0;
  const std::string out = testkit::CommandOutput(command + " 2>&1", &status);
  EXPECT_EQ(status, 0) << "page_doctype.py failed (python3-html5lib): " << out;
  std::vector<std::string> lines;
  for (size_t at = 0; at < out.size();) {
    const size_t end = out.find('\n', at);
    lines.push_back(out.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? out.size() : end + 1;
  }
  return lines;
}

std::string FirstLine(const std::string& aText) {
  const std::string line = aText.substr(0, aText.find('\n'));
  return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

}  // namespace doctypes

using namespace doctypes;

// Each page is a page of the sample project, opened by a double click in
// the tree; a word typed in the visual view, one in the HTML view, one
// typed and undone, then Ctrl+S. The saved page begins with the doctype
// as written, and html5lib reads from it what it read from the page before.
TEST(Doctypes, APageKeepsItsOwnThroughBothViewsUndoAndASave) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenSample("index.htm");
  ide::Tfrm_Main* form = w.Form();
  const std::string folder = rtl::ExtractFilePath(form->PageFileName());
  const struct Row {
    const char* Name;
    const char* Doctype;
  } rows[] = {
      {"html5.htm", "<!DOCTYPE html>"},
      {"lower.htm", "<!doctype html>"},
      {"loose.htm", kLoose401},
      {"quirky.htm", kLoose401Alone},
      {"xhtml.htm",
       "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
       "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">"},
  };
  std::vector<std::string> pages;
  for (const Row& r : rows) {
    pages.push_back(folder + r.Name);
    w.Folders().Write(pages.back(), std::string(r.Doctype) +
                          "\n<html><head><title>Pump</title></head><body><p>Pump settings</p>"
                          "<p>Closing words</p></body></html>\n");
    form->Project()->AddFile(pages.back());
  }
  form->RefreshProjectTree();
  const std::vector<std::string> asWritten = DoctypesAsRead(pages);
  ASSERT_EQ(asWritten.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(r.Name);
    userroad::OpenFromTree(w, r.Name);
    w.ClickText("settings", true);
    w.Input().Type(" now");
    w.Shot(std::string(r.Name) + "-typed");

    userroad::ClickViewTab(w, form->ts_HTML);
    memo::TLumMemo* m = form->re_HTML;
    EXPECT_EQ(m->GetLineTrimmed(0), r.Doctype) << "the HTML view shows another doctype";
    const testkit::TTextAt at = testkit::FindInView(m, "settings now");
    ASSERT_GE(at.Line, 0) << "the HTML view does not show the typed word";
    w.Input().Click(m->Widget(), QPoint(m->Width() / 2, m->Height() / 2));
    w.Input().Key(Qt::Key_Home, Qt::ControlModifier);
    for (int k = 0; k < at.Line; ++k) w.Input().Key(Qt::Key_Down);
    w.Input().Key(Qt::Key_Home);
    for (int k = 0; k < at.Column + static_cast<int>(std::string("settings now").size()); ++k)
      w.Input().Key(Qt::Key_Right);
    w.Input().Type(" here");
    w.Shot(std::string(r.Name) + "-html-typed");
    userroad::ClickViewTab(w, form->ts_HTMLEdit);

    w.ClickText("Closing words", true);
    w.Input().Type(" extra");
    w.Input().Key(Qt::Key_Z, Qt::ControlModifier);
    w.Input().Settle();
    w.Shot(std::string(r.Name) + "-undone");
    EXPECT_TRUE(w.TextRectInEditor("extra").isNull()) << "the undo left the typed word";
    userroad::SaveByKeys(w);

    const std::string saved = Slurp(pages[i]);
    EXPECT_EQ(doctypes::FirstLine(saved), r.Doctype) << "saved as:\n" << saved;
    EXPECT_NE(FlatBody(saved).find("Pump settings now here"), std::string::npos) << saved;
    EXPECT_EQ(FlatBody(saved).find("extra"), std::string::npos) << saved;
    const std::vector<std::string> read = DoctypesAsRead({pages[i]});
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0], asWritten[i]) << "html5lib reads another doctype or mode from the saved page";
  }
}

// The engine sizes a text field's and a text area's width and height as
// their content's in a page its doctype lays out by the standards (the
// border and padding on top: "width:100px" is 108 wide), as their border
// box's in quirks mode (no doctype, or one of the old loose doctypes
// without its system id); a button is sized by its border box in both.
// The visual view draws each as wide and as tall as the engine's.
TEST(Doctypes, TextFieldsAndAreasAreSizedInTheModeTheDoctypeSelects) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const struct Mode {
    const char* Name;
    const char* Doctype;
  } modes[] = {
      {"none", ""},
      {"html5", "<!DOCTYPE html>\n"},
      {"loose", kLoose401},
      {"loose-alone", kLoose401Alone},
  };
  const struct Row {
    const char* Before;  // words of the dictionary around the control
    const char* Control;
    const char* After;
    const char* Box;
  } rows[] = {
      {"one", "<input name=\"a\" value=\"7\" style=\"width:100px;height:40px\">", "red", "INPUT0"},
      {"two", "<input type=\"password\" name=\"b\" value=\"7\" class=\"wide\">", "green", "INPUT0"},
      {"three", "<textarea name=\"c\" style=\"width:150px;height:50px\">a</textarea>", "blue", "TEXTAREA0"},
      {"four", "<input type=\"submit\" value=\"Go\" style=\"width:120px;height:30px\">", "black", "INPUT0"},
      {"five", "<input name=\"d\" value=\"7\">", "white", "INPUT0"},
  };
  std::string body;
  for (const Row& r : rows)
    body += std::string("<p><span>") + r.Before + "</span>" + r.Control + "<span>" + r.After + "</span></p>";
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.Name);
    const std::string page = w.OpenPage(std::string(mode.Name) + ".htm",
                                        std::string(mode.Doctype) +
                                            "<html><head><style>.wide { width: 220px } p { margin: 8px 0 }</style>"
                                            "</head><body>" +
                                            body + "</body></html>");
    w.Shot(std::string(mode.Name) + "-opened");
    const std::map<std::string, testkit::EngineBox> engine = testkit::EngineBoxes(page);
    for (size_t i = 0; i < std::size(rows); ++i) {
      const Row& r = rows[i];
      SCOPED_TRACE(r.Control);
      ControlBetweenWords found;
      ASSERT_TRUE(FindControlBetweenWords(w, engine, "BODY/P" + std::to_string(i) + "/", r.Box, r.Before, r.After,
                                          ParagraphRows(engine.at("BODY/P" + std::to_string(i))),
                                          found));
      const testkit::EngineBox& box = found.Box;
      const QRect& drawn = found.Drawn;
      EXPECT_NEAR(drawn.width(), box.Width, 3) << "is not as wide as the engine's";
      EXPECT_NEAR(drawn.height(), box.Height, 3) << "is not as tall as the engine's";
    }
  }
}
