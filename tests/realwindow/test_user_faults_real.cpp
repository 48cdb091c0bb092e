// What a user met in an hour of use, through the window: a module tag in a
// text area, pictures that lie in the project's folder but are no files of
// the project, Enter after a floated picture. The visual view must show
// what the module serves, and what the module will not serve the preview
// must say.
#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "FormControlBoxes.h"
#include "RealWindowRig.h"
#include "SavedBody.h"
#include "htmledit/control/psHtmlEdit.h"
#include "htmledit/view/psBodyNode.h"
#include "htmledit/view/psFormControlNode.h"
#include "htmledit/view/psImageCache.h"
#include "memo/LumMemo.h"
#include "vcl/ComCtrls.h"
#include "vcl/Graphics.h"
#include "vcl/ListBox.h"
#include "../testkit/SourceViewShots.h"

using namespace idetest;

// A namespace of its own: the suites are compiled together.
namespace userfaults {

void ClickTab(RealWindow& w, vcl::TTabSheet* sheet) {
  ide::Tfrm_Main* form = w.Form();
  const vcl::TRect tab = form->PageControl->TabRect(sheet->TabIndex());
  w.Input().Click(form->PageControl->Widget(), QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
  ASSERT_TRUE(w.Input().WaitFor([&] { return form->PageControl->ActivePage() == sheet; }));
}

std::vector<std::string> ErrorList(ide::Tfrm_Main* form) {
  std::vector<std::string> listed;
  for (int i = 0; i < form->SimErrorListBox->Items()->Count(); ++i)
    listed.push_back(form->SimErrorListBox->Items()->Strings(i));
  return listed;
}

}  // namespace userfaults

// Fault: a module tag in a text area (<textarea>Hi <!--(READ ID)--></textarea>)
// showed only the words around it ("Hi "), where the preview shows the
// module's value in its place: the user could not see that the area holds
// a tag, nor where. The area shows the tag's picture where it stands, as a
// text field and the page's text show a tag, the words before it drawn as
// an area without the tag draws them; the saved page keeps the tag there.
TEST(UserFaults, AModuleTagInATextAreaShowsAsItsPictureAndIsSavedWhereItStood) {
  using namespace userfaults;
  const struct {
    const char* Name;
    const char* Tagged;
    const char* Around;   // the area's text without the tag
    const char* Command;  // the tag's picture's source names it so
  } rows[] = {
      {"a tag after words", "Hi <!--(READ ID)-->", "Hi ", "READ_20ID"},
      {"a tag starting the second line", "Line one\n<!--(PIN 1)--> V", "Line one\n V", "PIN_201"},
      {"a tag between character references", "&lt;<!--(READ SSN)-->&gt; set", "&lt;&gt; set", "READ_20SSN"},
  };
  int n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
    const std::string body = std::string("<p>Settings</p><form><p><textarea name=\"A\" cols=\"30\" rows=\"3\">") +
                             row.Tagged + "</textarea></p><p><textarea name=\"B\" cols=\"30\" rows=\"3\">" +
                             row.Around + "</textarea></p></form><p>Closing words</p>";
    const std::string name = "area" + std::to_string(++n) + ".htm";
    const std::string page = w.OpenPage(name, "<html><head><title>Area</title></head><body>" + body + "</body></html>");
    std::vector<htmlview::TpsFormControlNode*> controls;
    CollectControls(editor->RootWindow(), controls);
    ASSERT_EQ(controls.size(), 2u);
    const QRect tagged = ControlOnEditor(editor, controls[0]), twin = ControlOnEditor(editor, controls[1]);
    ASSERT_EQ(tagged.size(), twin.size());
    // The tag's picture is read from the application as the page's are:
    // it may be drawn a moment after the page.
    htmlview::TpsImageCache* cache = editor->ImageCache();
    vcl::TGraphic* picture = nullptr;
    QImage taggedShown, twinShown;
    w.Input().WaitFor([&] {
      for (rtl::Integer k = 0; k < cache->Count() && !picture; ++k)
        if (const rtl::AnsiString source = cache->GetSource(k); source.find(row.Command) != rtl::AnsiString::npos)
          picture = cache->GetGraphicBySource(source);
      const QImage shown = EditorWithoutCaret(w);
      taggedShown = shown.copy(tagged);
      twinShown = shown.copy(twin);
      return picture && taggedShown != twinShown;
    });
    w.Shot("opened");
    w.Keep(taggedShown, "area-with-tag");
    ASSERT_NE(picture, nullptr) << "no picture of the tag was asked for";
    // Where the two areas differ: the tag's picture and the words after it
    // on its line, pushed on by it.
    QRect differ;
    for (int y = 0; y < twinShown.height(); ++y)
      for (int x = 0; x < twinShown.width(); ++x)
        if (taggedShown.pixel(x, y) != twinShown.pixel(x, y)) differ |= QRect(x, y, 1, 1);
    ASSERT_FALSE(differ.isNull()) << "the area holding the tag shows what the area without it shows";
    EXPECT_GE(differ.width(), picture->Width() - 6) << "the area does not show the tag's picture whole across";
    // The picture's frame: its upright sides, dark down the tag's row,
    // one where the picture begins and one a picture's width on.
    std::vector<int> sides;
    for (int x = differ.left(); x <= differ.right(); ++x) {
      int dark = 0;
      for (int y = differ.top(); y <= differ.bottom(); ++y) dark += qGray(taggedShown.pixel(x, y)) < 110;
      if (dark * 10 >= differ.height() * 6) sides.push_back(x);
    }
    ASSERT_FALSE(sides.empty()) << "no frame of the tag's picture";
    EXPECT_LE(sides.front() - differ.left(), 4) << "the picture does not begin where the area shows the tag";
    EXPECT_TRUE(std::any_of(sides.begin(), sides.end(),
                            [&](int x) { return std::abs(x - (differ.left() + picture->Width() - 3)) <= 4; }))
        << "the picture's frame does not close a picture's width on: " << ::testing::PrintToString(sides);
    // Nothing before the tag on its line, nor above that line, changes.
    for (int y = 0; y < differ.top(); ++y)
      for (int x = 0; x < twinShown.width(); ++x) ASSERT_EQ(taggedShown.pixel(x, y), twinShown.pixel(x, y));

    // A word typed after the page's last words and saved: the area keeps
    // its tag where it stood, read as a browser reads it.
    w.ClickText("Closing words", true);
    w.Input().Type(" Zq");
    w.Input().Key(Qt::Key_S, Qt::ControlModifier);
    w.Input().Settle();
    w.Shot("saved");
    std::string meantBody = body;
    meantBody.insert(meantBody.find("Closing words") + 13, " Zq");
    const std::string meant = w.Folders().Write(
        "meant" + std::to_string(n) + ".htm", "<html><head><title>Area</title></head><body>" + meantBody + "</body></html>");
    EXPECT_EQ(SavedBodyAsRead(page), SavedBodyAsRead(meant)) << Slurp(page);
  }
}

// Fault: a picture that lies in the project's folder but is no file of the
// project was drawn by the visual view, while the preview and the built
// image, which hold only the project's files, showed the page without it,
// and the preview said nothing. Now the preview's list names each such
// picture once, on the line the HTML view first shows it on, and a double
// click there leads to that line; a picture of the project, another site's
// and one a module tag names are not named. Added to the project, the
// picture is named no more.
TEST(UserFaults, APictureNotInTheProjectIsNamedByThePreviewWithItsLine) {
  using namespace userfaults;
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  QImage dot(24, 24, QImage::Format_RGB32);
  dot.fill(QColor(200, 30, 30));
  const std::string loose = w.Folders().Project() + "loose.png";
  ASSERT_TRUE(dot.save(QString::fromStdString(loose)));
  const std::string kept = w.WriteProjectFile("kept.png", "");
  ASSERT_TRUE(dot.save(QString::fromStdString(kept)));
  const std::string button = w.Folders().Project() + "send.png";
  ASSERT_TRUE(dot.save(QString::fromStdString(button)));
  w.OpenPage("pictures.htm",
             "<html><head><title>Pictures</title></head><body>\n<h1>Pumps</h1>\n"
             "<p>Kept <img src=\"kept.png\" alt=\"kept\"></p>\n"
             "<!-- <img src=\"old.png\"> -->\n"
             "<p>Elsewhere <img src=\"http://127.0.0.1:9/far.png\" alt=\"far\"></p>\n"
             "<p>State <img src=\"<!--(PIN 1)-->.png\" alt=\"state\"></p>\n"
             "<p>Loose <img src=\"loose.png\" alt=\"loose\"></p>\n"
             "<form><p>Send <input type=\"image\" src=\"send.png\" alt=\"send\"></p></form>\n"
             "<p>Again <img src=\"loose.png\" alt=\"again\"></p>\n</body></html>");
  w.Shot("opened");
  ClickTab(w, form->ts_HTML);
  const int looseLine = testkit::FindInView(form->re_HTML, "loose.png").Line;
  const int sendLine = testkit::FindInView(form->re_HTML, "send.png").Line;
  ASSERT_GE(looseLine, 0);
  ASSERT_GE(sendLine, 0);
  ClickTab(w, form->ts_InternetExplorer);
  w.PinToolPanel(form->simErrorsTab);
  w.Shot("preview");
  const std::string said = ": Picture not in the project, the module does not serve it: ";
  const std::vector<std::string> expected = {"Line " + std::to_string(looseLine + 1) + said + "loose.png",
                                             "Line " + std::to_string(sendLine + 1) + said + "send.png"};
  std::vector<std::string> listed = ErrorList(form);
  std::vector<std::string> pictures;
  for (const std::string& entry : listed)
    if (entry.find("Picture") != std::string::npos) pictures.push_back(entry);
  EXPECT_EQ(pictures, expected) << ::testing::PrintToString(listed);

  // A double click on a picture's row shows its line in the HTML view.
  for (int row = 0; row < static_cast<int>(listed.size()); ++row) {
    if (listed[static_cast<size_t>(row)] != expected[0]) continue;
    vcl::TListBox* list = form->SimErrorListBox;
    const vcl::TRect r = list->ItemRect(row);
    input.DoubleClick(list->Widget(), QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    ASSERT_TRUE(input.WaitFor([&] { return form->PageControl->ActivePage() == form->ts_HTML; }))
        << "the double click did not lead to the HTML view";
    w.Shot("at-loose");
    EXPECT_EQ(form->re_HTML->CaretY(), looseLine);
  }

  // Added to the project, the pictures are served and named no more.
  form->Project()->AddFile(loose);
  form->Project()->AddFile(button);
  ClickTab(w, form->ts_HTMLEdit);
  ClickTab(w, form->ts_InternetExplorer);
  w.Shot("preview-added");
  listed = ErrorList(form);
  for (const std::string& entry : listed) EXPECT_EQ(entry.find("Picture"), std::string::npos) << entry;
}

// Enter at the end of a paragraph that holds a floated picture was seen
// once to put a line break into the paragraph instead of beginning a new
// one. In this editor Enter breaks the line and Shift+Enter begins a new
// block, in every paragraph; tried every way the report allows (the
// picture floated by its align or its style, to either side, before or
// after the words, with words on both sides, in a paragraph before a
// table; the caret put after the words by a click and by End), each key
// does beside a floated picture what it does in a paragraph without one.
TEST(UserFaults, EnterAndShiftEnterAfterAFloatedPictureDoWhatTheyDoInAnyParagraph) {
  using namespace userfaults;
  const std::string table = "<table border=\"1\"><tr><td>Cell</td></tr></table>";
  const std::string left = "<img src=\"a.png\" align=\"left\">";
  const struct {
    const char* Name;
    std::string Words;   // the paragraph's content
    bool ByEnd;          // End after a click on the words' start, else a click after them
    std::string After;   // what follows the paragraph
    // Where the picture follows the words, the caret may stand before it
    // or after it: the picture then goes with the new block or stays.
    std::string Moved;   // the words of the paragraph left behind, the picture moved on
  } rows[] = {
      {"no picture, End", "Text", true, "", ""},
      {"left, first, clicked", left + "Text", false, "", ""},
      {"left, first, End", left + "Text", true, "", ""},
      {"right, first, clicked", "<img src=\"a.png\" align=\"right\">Text", false, "", ""},
      {"style float, first, End", "<img src=\"a.png\" style=\"float:left\">Text", true, "", ""},
      {"left, last, End", "Text" + left, true, "", "Text"},
      {"left, between words, End", "Lead " + left + " Text", true, "", ""},
      {"left, before a table, End", left + "Text", true, table, ""},
  };
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  QImage tall(40, 60, QImage::Format_RGB32);
  tall.fill(QColor(30, 30, 200));
  ASSERT_TRUE(tall.save(QString::fromStdString(w.WriteProjectFile("a.png", ""))));
  int n = 0;
  const auto pageOf = [](const std::string& aBody) {
    return "<html><head><title>Float</title></head><body>" + aBody + "</body></html>";
  };
  for (const auto& row : rows)
    for (const bool shift : {false, true}) {
      SCOPED_TRACE(std::string(row.Name) + (shift ? ", Shift+Enter" : ", Enter"));
      const std::string head = "<p>Pumps</p>", tail = row.After + "<p>Closing</p>";
      const std::string page = w.OpenPage("float" + std::to_string(++n) + ".htm",
                                          pageOf(head + "<p>" + row.Words + "</p>" + tail));
      w.Shot("opened");
      if (row.ByEnd) {
        w.ClickText("Text");
        w.Input().Key(Qt::Key_End);
      } else {
        w.ClickText("Text", true);
      }
      w.Input().Key(Qt::Key_Return, shift ? Qt::ShiftModifier : Qt::NoModifier);
      w.Input().Type("Next");
      w.Shot("entered");
      w.Input().Key(Qt::Key_S, Qt::ControlModifier);
      w.Input().Settle();
      // Enter: "Next" on a line of its own in the paragraph; Shift+Enter:
      // "Next" begins a paragraph of its own.
      const std::string next = shift ? "</p><p>Next" : "<br>Next";
      const std::string meant =
          w.Folders().Write("meant" + std::to_string(n) + ".htm", pageOf(head + "<p>" + row.Words + next + "</p>" + tail));
      const std::string saved = SavedBodyAsRead(page);
      if (row.Moved.empty()) {
        EXPECT_EQ(saved, SavedBodyAsRead(meant)) << Slurp(page);
      } else {
        const std::string moved = w.Folders().Write(
            "moved" + std::to_string(n) + ".htm", pageOf(head + "<p>" + row.Moved + next + left + "</p>" + tail));
        EXPECT_TRUE(saved == SavedBodyAsRead(meant) || saved == SavedBodyAsRead(moved)) << Slurp(page);
      }
    }
}
