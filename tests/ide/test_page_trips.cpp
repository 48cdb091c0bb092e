// A page's trip through the editor: opened and saved through the main
// window's own commands, nothing crashes and nothing of the page is lost;
// files that are no pages, and project files that are no projects, are
// refused with a message and never written over.
#include <gtest/gtest.h>

#include <QtCore/qnamespace.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "../testkit/CommandOutput.h"
#include "MainWindowRig.h"
#include "ProjectRig.h"
#include "controls/LumMenus.h"
#include "ide/RecentItems.h"
#include "memo/LumMemoSource.h"
#include "rtl/Strings.h"
#include "support/WexCheckTree.h"
#include "vcl/Menus.h"

using namespace idetest;
using namespace std::string_literals;

namespace {

// The page saved, without the style element (the editor's sheet).
std::string WithoutStyle(std::string page) {
  const size_t open = page.find("<style");
  const size_t close = page.find("</style>");
  if (open != std::string::npos && close != std::string::npos) page.erase(open, close + 8 - open);
  return page;
}

struct Trip {
  std::string saved;               // the file as written back
  std::vector<std::string> asked;  // message boxes shown meanwhile
};

// Opens the page through the main window, runs aEdit on the window (when
// given) and writes the page back to its file.
Trip OpenAndSave(const std::string& html, bool beautify = false, bool styleSheet = true,
                 const std::function<void(ide::Tfrm_Main*)>& aEdit = nullptr) {
  Scratch scratch;
  const std::string page = scratch.Write("trip.htm", html);
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  form->Project()->SetFileName(scratch.Project() + "trip.PJT");
  form->HTMLEdit->CodeGenerator.BeautifyCode = beautify;
  form->HTMLEdit->CodeGenerator.GenerateStylesheet = styleSheet;
  DialogScript boxes({"OK", "OK"});
  form->OpenPage(page);
  Pump();
  if (aEdit) {
    aEdit(form);
    Pump();
  }
  form->WritePage(page);
  return {Slurp(page), boxes.Asked()};
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

// Fault: a stray "</body>" before the body took the body's end marker, so
// the first save wrote a stray "</div>" into the page. The page opens in
// the visual view and is saved with its text and no "</div>".
TEST(PageTrips, AStrayBodyEndBeforeTheBodyAddsNoDivision) {
  Scratch scratch;
  const std::string page =
      scratch.Write("stray.htm", "<html><head><title>Pins</title></head></body><body><p>x</p></html>");
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  form->Project()->SetFileName(scratch.Project() + "stray.PJT");
  form->HTMLEdit->CodeGenerator.BeautifyCode = false;
  DialogScript boxes({"OK", "OK"});
  form->OpenPage(page);
  Pump();
  EXPECT_EQ(boxes.Asked(), std::vector<std::string>{});
  EXPECT_EQ(form->PageControl->ActivePage(), form->ts_HTMLEdit);
  form->WritePage(page);
  const std::string saved = Slurp(page);
  EXPECT_EQ(saved.find("</div>"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<p>x</p>"), std::string::npos) << saved;
}

// Fault: a stray body end before the body, beside the real one, ended the
// html; the html end then found nothing open, and the page would not open
// in the visual view. It opens there, and its body, saved, reads in a
// browser's parser as the body of the page as it was.
TEST(PageTrips, APageWithAStrayBodyEndOpensInTheVisualViewWithItsBody) {
  Scratch scratch;
  const std::string html = "<html><head><title>Pins</title></head></body><body><p>x</p><p>y <b>z</b></p></body></html>";
  const std::string original = scratch.Write("original.htm", html);
  const std::string page = scratch.Write("stray.htm", html);
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  form->Project()->SetFileName(scratch.Project() + "stray.PJT");
  DialogScript boxes({"OK", "OK", "OK", "OK", "OK", "OK"});
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening == 0 ? "as written" : "as saved");
    form->OpenPage(page);
    Pump();
    EXPECT_EQ(boxes.Asked(), std::vector<std::string>{});
    EXPECT_EQ(form->PageControl->ActivePage(), form->ts_HTMLEdit);
    form->WritePage(page);
    const std::string bodies =
        testkit::CommandOutput("/usr/bin/python3 " TOLVANE_SOURCE_DIR "/tests/realwindow/page_text.py '" + original +
                               "' '" + page + "' 2>&1");
    EXPECT_EQ(bodies, "<p>x</p><p>y <b>z</b></p>\n<p>x</p><p>y <b>z</b></p>\n") << Slurp(page);
  }
}

// A head may lack its closing tag; tags may stand between the head and the
// body. The head's parts come back inside the head, before the body.
TEST(PageTrips, HeadWithoutClosingTagOrWithTagsAfterItIsWrittenWhole) {
  const char* pages[] = {
      "<html><head><title>Pins</title><body><p>x</p></body></html>",
      "<html><head><title>Pins</title><meta name=\"readonly\" content=\"false\"><body><p>x</p></body></html>",
      "<html><head><title>Pins</title></head><meta name=\"revealtags\" content=\"false\"><body><p>x</p></body></html>",
      "<html><head><title>Pins</title></head><link rel=\"help\" href=\"h.htm\"><body><p>x</p></body></html>",
  };
  for (const char* html : pages) {
    for (bool styleSheet : {true, false}) {
      SCOPED_TRACE(std::string(html) + (styleSheet ? " with" : " without") + " the style sheet");
      // A change of the user's is what the style element holds.
      const Trip trip = OpenAndSave(html, false, styleSheet, [](ide::Tfrm_Main* form) {
        form->HTMLEdit->SetStyleAttribute("p", "color", "red");
      });
      EXPECT_EQ(trip.asked, std::vector<std::string>{});
      const std::string saved = trip.saved;
      const size_t headEnd = saved.find("</head>");
      const size_t body = saved.find("<body>");
      ASSERT_NE(headEnd, std::string::npos) << saved;
      ASSERT_NE(body, std::string::npos) << saved;
      EXPECT_LT(headEnd, body);
      EXPECT_LT(saved.find("<title>Pins</title>"), headEnd) << WithoutStyle(saved);
      EXPECT_LT(saved.find("charset=utf-8"), headEnd) << WithoutStyle(saved);
      if (std::string(html).find("readonly") != std::string::npos) {
        EXPECT_LT(saved.find("readonly"), headEnd);
      }
      if (std::string(html).find("revealtags") != std::string::npos) {
        EXPECT_LT(saved.find("revealtags"), headEnd);
      }
      if (std::string(html).find("h.htm") != std::string::npos) {
        EXPECT_LT(saved.find("h.htm"), headEnd);
      }
      EXPECT_EQ(Count(saved, "<style"), styleSheet ? 1u : 0u);
      EXPECT_NE(saved.find("<p>x</p>"), std::string::npos);
      EXPECT_LT(saved.find("</body>"), saved.find("</html>"));
      EXPECT_EQ(Count(saved, "<head>"), 1u);
      EXPECT_EQ(Count(saved, "</html>"), 1u);
    }
  }
}

// An HTML 4.01 page as editors of its time wrote it: upper-case tags,
// unquoted values, line breaks without a slash, paragraphs and items left
// open. It loads without a word and keeps its text.
TEST(PageTrips, Html4PageWithOpenElementsLoads) {
  const std::string html =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
      "<HTML><HEAD><TITLE>Old page</TITLE></HEAD>\n<BODY BGCOLOR=white>\n"
      "<H1 ALIGN=center>Pins</H1>\n"
      "<P>Two spaces and a<br>line break.</P>\n"
      "<P>One paragraph<P>and the next\n"
      "<UL><LI>first<LI>second</UL>\n"
      "<TABLE BORDER=1><TR><TD>a<TD>b<TR><TD>c<TD>d</TABLE>\n"
      "</BODY></HTML>\n";
  for (bool beautify : {false, true}) {
    const Trip trip = OpenAndSave(html, beautify);
    EXPECT_EQ(trip.asked, std::vector<std::string>{}) << beautify;
    for (const char* kept : {"<title>Old page</title>", "line break.", "and the next", "second"})
      EXPECT_NE(trip.saved.find(kept), std::string::npos) << kept << "\n" << WithoutStyle(trip.saved);
    EXPECT_NE(trip.saved.find("a<br />"), std::string::npos) << WithoutStyle(trip.saved);
    EXPECT_EQ(Count(trip.saved, "<li>"), 2u);
    EXPECT_EQ(Count(trip.saved, "</li>"), 2u);
    EXPECT_EQ(Count(trip.saved, "<tr>"), 2u);
    EXPECT_EQ(Count(trip.saved, "</td>"), 4u);
  }
}

// A picture renamed as a page is refused when opened, naming it; a page
// whose text the editor cannot load is never written over with the empty
// paragraph the editor holds in its place, until it is mended.
TEST(PageTrips, FilesThatAreNoPagesAreRefusedAndNeverWrittenOver) {
  Scratch scratch;
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  form->Project()->SetFileName(scratch.Project() + "refuse.PJT");
  form->HTMLEdit->CodeGenerator.BeautifyCode = false;
  const std::string good = scratch.Write("good.htm", "<html><body><p>Good page</p></body></html>");
  form->OpenPage(good);
  // The literals' own lengths, zero bytes included.
  const std::string png = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0"s;
  const std::string jpeg = "\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01\x01"s;
  const std::string zip = "PK\x03\x04\x14\0\0\0\x08\0"s;
  for (const std::string& bytes : {png, jpeg, zip}) {
    const std::string file = scratch.Write("picture.htm", bytes);
    {
      DialogScript script({"OK"});
      form->OpenPage(file);
      Pump();
      ASSERT_EQ(script.Asked().size(), 1u);
      EXPECT_EQ(script.Asked()[0], "Cannot read " + file + ": it is not a text file");
    }
    EXPECT_EQ(form->PageFileName(), good);
    EXPECT_NE(form->HTMLEdit->SaveToString(false, true).find("Good page"), std::string::npos);
    form->SavePage();
    EXPECT_EQ(Slurp(file), bytes);
  }

  // A text the editor cannot load: reported, shown in the HTML view, and
  // not saved over.
  const std::string broken = "<html><body><p>Kept text</p><b";
  const std::string file = scratch.Write("broken.htm", broken);
  {
    DialogScript script({"OK", "OK"});
    form->OpenPage(file);
    Pump();
    ASSERT_GE(script.Asked().size(), 1u);
    EXPECT_EQ(script.Asked()[0].rfind("Document loading error ", 0), 0u) << script.Asked()[0];
    EXPECT_EQ(form->PageFileName(), file);
    EXPECT_EQ(form->PageControl->ActivePage(), form->ts_HTML);
    // The view holds the page's text as the file has it, to mend there.
    const std::string shown = form->HTMLMemoSrc->Lines()->SaveToString();
    EXPECT_NE(shown.find("<p>Kept text</p><b"), std::string::npos) << shown;
  }
  {
    DialogScript script({"OK", "OK"});
    form->SavePage();
    Pump();
    ASSERT_FALSE(script.Asked().empty());
    EXPECT_EQ(script.Asked().back(), file + " was not saved: its text did not load as a page.");
  }
  EXPECT_EQ(Slurp(file), broken);
  // Mended in the HTML view, it is saved.
  form->HTMLMemoSrc->Lines()->SetText("<html><body><p>Kept text</p></body></html>");
  form->SavePage();
  EXPECT_NE(Slurp(file).find("<p>Kept text</p>"), std::string::npos) << Slurp(file);
}

// Fault: the warning of a page the editor could not load was remembered
// until the user changed views by hand, so the next page, loaded whole,
// opened in the HTML view, and a later page that failed was not reported.
// Each page opened starts clean.
TEST(PageTrips, EachPageOpenedReportsItsOwnLoadingError) {
  Scratch scratch;
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  form->Project()->SetFileName(scratch.Project() + "errors.PJT");
  const std::string good = scratch.Write("good.htm", "<html><body><p>Good page</p></body></html>");
  const std::string broken = scratch.Write("broken.htm", "<html><body><p>Kept text</p><b");
  struct Row {
    const std::string& page;
    bool reported;
    vcl::TTabSheet* view;
  };
  const Row rows[] = {{broken, true, form->ts_HTML},
                      {good, false, form->ts_HTMLEdit},
                      {broken, true, form->ts_HTML},
                      {broken, true, form->ts_HTML}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.page);
    DialogScript script({"OK", "OK"});
    form->OpenPage(row.page);
    Pump();
    const bool reported = !script.Asked().empty() && script.Asked()[0].rfind("Document loading error ", 0) == 0;
    EXPECT_EQ(reported, row.reported);
    EXPECT_EQ(form->PageControl->ActivePage(), row.view);
    EXPECT_EQ(form->PageFileName(), row.page);
  }
}

// Fault: Save As of a page whose text did not load refused the write but
// renamed the project's entry to the file never written, so the page
// dropped out of the project on Save Project. The entry stays, and the
// saved project still names the page.
TEST(PageTrips, SaveAsOfAPageThatDidNotLoadLeavesTheProjectEntry) {
  Scratch scratch;
  const std::string broken = "<html><body><p>Kept text</p><b";
  const std::string page = scratch.Write("broken.htm", broken);
  const std::string project = scratch.Project() + "keep.PJT";
  WritePrj(project, {{"broken.htm", true, true}});
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  {
    DialogScript script({"OK", "OK"});
    form->OpenProject(project);
    Pump();
  }
  ASSERT_EQ(form->PageFileName(), page);
  const std::string renamed = scratch.Project() + "renamed.htm";
  {
    FileDialogScript files({renamed});
    DialogScript boxes({"OK"});
    form->SaveAsACt->Execute();
    Pump();
    EXPECT_TRUE(files.Done());
    ASSERT_FALSE(boxes.Asked().empty());
    EXPECT_EQ(boxes.Asked().back(), renamed + " was not saved: its text did not load as a page.");
  }
  EXPECT_FALSE(std::filesystem::exists(renamed));
  EXPECT_EQ(Slurp(page), broken);
  EXPECT_EQ(form->PageFileName(), page);
  EXPECT_NE(form->Project()->FindFile(page), nullptr);
  EXPECT_EQ(form->Project()->FindFile(renamed), nullptr);
  form->SaveProject();
  const std::vector<PrjEntry> saved = ReadPrj(project);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].name, page);
}

// A project file that is no project (random bytes, a picture, a text
// without the project's keys) is refused with a message and changes
// nothing: the open project, its page and the recent list stay.
TEST(PageTrips, FilesThatAreNoProjectsAreRefused) {
  Scratch scratch;
  const std::string page = scratch.Write("a.htm", "<html><body><p>Page A</p></body></html>");
  const std::string project = scratch.Project() + "site.PJT";
  WritePrj(project, {{"a.htm", true, true}});
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  form->OpenProject(project);
  ASSERT_EQ(form->PageFileName(), page);
  const auto recent = [form] {
    std::vector<std::string> names;
    for (Integer i = 0; i < form->RecentPrjMenu->Items()->Count(); ++i)
      names.push_back(ide::RecentItemFileName(form->RecentPrjMenu->Items()->Items(i)));
    return names;
  };
  const std::vector<std::string> recentBefore = recent();
  std::string noise;
  for (int i = 0; i < 300; ++i) noise += static_cast<char>((i * 7919 + 13) % 256);
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } foreign[] = {
      {"noise.PJT", noise, "it is not a project file"},
      {"picture.PJT", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "it is not a project file"},
      {"notes.PJT", "[NOTES]\r\nA=1\r\n", "it is not a project file"},
      {"count.PJT", "[PROJECT]\r\nNUM.FILES=many\r\n", "it is not a project file"},
  };
  for (const auto& row : foreign) {
    SCOPED_TRACE(row.name);
    const std::string file = scratch.Write(row.name, row.bytes);
    DialogScript script({"OK"});
    form->OpenProject(file);
    Pump();
    ASSERT_EQ(script.Asked().size(), 1u);
    EXPECT_EQ(script.Asked()[0], "Cannot open project " + file + ": " + row.reason);
    EXPECT_EQ(form->Project()->GetFileName(), project);
    EXPECT_EQ(form->PageFileName(), page);
    EXPECT_EQ(recent(), recentBefore);
    EXPECT_EQ(Slurp(file), row.bytes);
  }
  // A project file that is gone: the same.
  {
    DialogScript script({"OK"});
    form->OpenProject(scratch.Project() + "gone.PJT");
    Pump();
    ASSERT_EQ(script.Asked().size(), 1u);
    EXPECT_EQ(script.Asked()[0], "Cannot open project " + scratch.Project() + "gone.PJT: No such file or directory");
    EXPECT_EQ(form->Project()->GetFileName(), project);
  }
}

// A project lists pages wherever they lie (Add takes any file, Save
// Project As copies none): one outside its folder opens when the project
// is loaded and by a double click, and Save writes it where it lies. A
// listed file that is no page opens nothing and is never written.
TEST(PageTrips, ProjectEntriesOutsideTheProjectFolderOpenAndSave) {
  Scratch scratch;
  const std::string outside = scratch.Write(scratch.Root() + "outside/shared.htm", "<html><body><p>Shared page</p></body></html>");
  const std::string inside = scratch.Write("own.htm", "<html><body><p>Own page</p></body></html>");
  const std::string notes = scratch.Write(scratch.Root() + "outside/notes", "not a page");
  const std::string project = scratch.Project() + "away.PJT";
  WritePrj(project, {{"..\\outside\\shared.htm", true, true}, {"own.htm", true, false}, {"../outside/notes", true, false}});
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  form->HTMLEdit->CodeGenerator.BeautifyCode = false;
  {
    DialogScript script({"OK"});
    form->OpenProject(project);
    Pump();
    EXPECT_EQ(script.Asked(), std::vector<std::string>{});
  }
  ASSERT_EQ(form->Project()->GetFileName(), project);
  ASSERT_EQ(form->Project()->Count(), 3);
  EXPECT_EQ(std::filesystem::path(form->PageFileName()).lexically_normal(), std::filesystem::path(outside));
  EXPECT_NE(form->HTMLEdit->SaveToString(false, true).find("Shared page"), std::string::npos);
  vcl::TTreeNode* root = form->ProjectDisplay->Items()->GetFirstNode();
  ASSERT_NE(root, nullptr);
  const struct {
    Integer node;
    std::string opens;  // the page open after the double click
  } clicks[] = {{1, inside}, {2, inside}, {0, outside}};
  for (const auto& click : clicks) {
    SCOPED_TRACE(click.node);
    form->ProjectDisplay->SetSelected(root->Item(click.node));
    DialogScript script({"OK"});
    form->ProjectDisplayDblClick(form->ProjectDisplay);
    Pump();
    EXPECT_EQ(script.Asked(), std::vector<std::string>{});
    EXPECT_EQ(std::filesystem::path(form->PageFileName()).lexically_normal(), std::filesystem::path(click.opens));
  }
  form->HTMLEdit->LoadHTML("<p>Shared page, changed</p>");
  form->SavePage();
  EXPECT_NE(Slurp(outside).find("<p>Shared page, changed</p>"), std::string::npos) << Slurp(outside);
  EXPECT_EQ(Slurp(inside), "<html><body><p>Own page</p></body></html>");
  EXPECT_EQ(Slurp(notes), "not a page");
}

// Empty values the page gives stay: alt="" marks a decorative picture.
TEST(PageTrips, EmptyAltTextIsKept) {
  for (bool beautify : {false, true}) {
    const Trip trip = OpenAndSave(
        "<html><body><p><img src=\"x.png\" alt=\"\"> Module <img src=\"y.png\" alt=\"Logo\"></p></body></html>", beautify);
    EXPECT_NE(trip.saved.find("<img src=\"x.png\" alt=\"\" />"), std::string::npos) << WithoutStyle(trip.saved);
    EXPECT_NE(trip.saved.find("<img src=\"y.png\" alt=\"Logo\" />"), std::string::npos);
  }
}

// An element that holds nothing but an id is what in-page links name: it
// stays, as an empty link with a name does.
TEST(PageTrips, ElementsHoldingOnlyAnIdAreKept) {
  const std::string html =
      "<html><body><p><a href=\"#term-x\">to x</a> <a href=\"#scope\">to scope</a></p>"
      "<dl><dt><a id=\"term-x\"></a>Term</dt><dd>d</dd></dl>"
      "<p><span id=\"scope\"></span>Scoped <a name=\"old\"></a>text</p><h1><a id=\"top\"></a>Head</h1></body></html>";
  for (bool beautify : {false, true}) {
    const Trip trip = OpenAndSave(html, beautify);
    for (const char* kept : {"<a id=\"term-x\"></a>", "<span id=\"scope\"></span>", "<a name=\"old\"></a>",
                             "<a id=\"top\"></a>"})
      EXPECT_NE(trip.saved.find(kept), std::string::npos) << kept << "\n" << WithoutStyle(trip.saved);
  }
}

// A pre's text comes back byte for byte: line breaks between inline
// elements, an empty span before highlighted code, line ends of either
// kind, and no indentation before its closing tag.
TEST(PageTrips, PreformattedTextComesBackByteForByte) {
  const std::string pres[] = {
      "<pre><span></span><span class=\"k\">Package</span>: x\n<span class=\"k\">Description</span>:"
      "<span class=\"w\"> </span>y\n   z\n</pre>",
      "<pre class=\"literal\"><b>Line one</b>\r\n<i>Line two</i>\r\n</pre>",
      "<pre>\n  <code>int x;\n  int y;</code>\n</pre>",
  };
  for (const std::string& pre : pres) {
    for (bool beautify : {false, true}) {
      SCOPED_TRACE(pre + (beautify ? " beautified" : ""));
      const Trip trip = OpenAndSave("<html><body><div class=\"highlight\">" + pre + "</div><p>after</p></body></html>",
                                    beautify);
      EXPECT_NE(trip.saved.find(pre), std::string::npos) << WithoutStyle(trip.saved);
    }
  }
}

// The blank beside a picture or a module tag is the page's text: commands
// that tidy the blocks they change (alignment, lists, colours) keep it.
TEST(PageTrips, BlanksBesideModuleTagsAndPicturesSurviveBlockCommands) {
  const std::string sample = Slurp(std::string(TOLVANE_SOURCE_DIR) + "/resources/sample/index.htm");
  ASSERT_FALSE(sample.empty());
  struct Row {
    const char* name;
    bool selectAll;
    std::function<void(htmledit::TpsHTMLEdit*)> command;
  };
  const Row rows[] = {
      {"centred", false, [](htmledit::TpsHTMLEdit* e) { e->SetAlignment(2); }},
      {"a list", false, [](htmledit::TpsHTMLEdit* e) { e->CreateList(false); }},
      {"all centred", true, [](htmledit::TpsHTMLEdit* e) { e->SetAlignment(2); }},
      {"all a list", true, [](htmledit::TpsHTMLEdit* e) { e->CreateList(true); }},
      {"all coloured", true,
       [](htmledit::TpsHTMLEdit* e) { e->SetCursorColors(htmldoc::TColor(0x0000FF), htmldoc::TColor(0xFFFFFF)); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Scratch scratch;
    const std::string page = scratch.Write("index.htm", sample);
    WindowGuard window;
    ide::Tfrm_Main* form = window.form;
    form->Project()->SetFileName(scratch.Project() + "sample.PJT");
    form->HTMLEdit->CodeGenerator.BeautifyCode = false;
    form->OpenPage(page);
    Pump();
    if (row.selectAll) form->HTMLEdit->SelectAll();
    row.command(form->HTMLEdit);
    Pump();
    form->WritePage(page);
    const std::string saved = Slurp(page);
    for (const char* kept : {"height=\"32\" /> Module <!--(READ ID)-->", "temperature <!--(READ TEMPC0)--> &deg;C",
                             "Address <!--(READ IP)-->, firmware <!--(READ VER)-->", "<!--(PIN 5 ANALOG)--> V"})
      EXPECT_NE(saved.find(kept), std::string::npos) << kept << "\n" << WithoutStyle(saved).substr(0, 2000);
  }
}

// A list made of lines typed with line breaks takes an item per line, as
// the user sees the lines; the module's tags stay in the lines they were
// in, an IF and its ENDIF on two lines in two items (the module drops
// what lies between them, item ends and starts in equal number).
TEST(PageTrips, ModuleTagsStayInTheirLinesAsTheLinesBecomeItems) {
  Scratch scratch;
  const std::string page = scratch.Write(
      "index.htm", "<html><body><p>Status<br><!--(IF PIN 1 < 2.5)-->low<br>voltage<!--(ENDIF)--><br>end</p></body></html>");
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  form->Project()->SetFileName(scratch.Project() + "lists.PJT");
  form->HTMLEdit->CodeGenerator.BeautifyCode = false;
  form->OpenPage(page);
  Pump();
  form->HTMLEdit->CreateList(false);
  Pump();
  form->WritePage(page);
  const std::string saved = Slurp(page);
  EXPECT_NE(saved.find("<ul><li>Status</li><li><!--(IF PIN 1 < 2.5)-->low</li><li>voltage<!--(ENDIF)--></li><li>end</li></ul>"),
            std::string::npos)
      << WithoutStyle(saved);
}

// The page's own DOCTYPE comes back in front of it, so a browser shows the
// saved page in the mode it showed the original in; a page without one
// gets none (the code generator's option stays for those).
TEST(PageTrips, TheDoctypeIsKept) {
  const char* doctypes[] = {
      "<!DOCTYPE html>",
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\">",
      "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">",
  };
  for (const char* doctype : doctypes) {
    for (bool beautify : {false, true}) {
      SCOPED_TRACE(doctype);
      const Trip trip =
          OpenAndSave(std::string(doctype) + "\n<html><head><title>D</title></head><body><p>x</p></body></html>", beautify);
      EXPECT_EQ(trip.saved.rfind(std::string(doctype) + "\r\n<html>", 0), 0u) << trip.saved.substr(0, 200);
      EXPECT_EQ(Count(trip.saved, "<!DOCTYPE"), 1u);
    }
  }
  const Trip none = OpenAndSave("<html><head><title>D</title></head><body><p>x</p></body></html>");
  EXPECT_EQ(none.saved.find("<!DOCTYPE"), std::string::npos);
  EXPECT_EQ(none.saved.rfind("<html>", 0), 0u);
}


namespace {

// The text between the page's style tags; empty when it has none.
std::string StyleElementText(const std::string& page) {
  const size_t open = page.find("<style");
  if (open == std::string::npos) return {};
  const size_t start = page.find('>', open) + 1;
  return page.substr(start, page.find("</style>", start) - start);
}

// A page as a reader compares it: white space between tags gone, and the
// editor's documented canonical forms (empty tags closed by "/>", module
// tags with blanks round their operators, the content-type meta tag, the
// head's elements in the order the editor writes them) made alike. With
// aAllBlanks every run of white space counts as one blank, and none
// beside a tag (the beautifier breaks and indents lines).
std::string Comparable(std::string page, bool aAllBlanks) {
  page = std::regex_replace(page, std::regex("<meta[^>]*content-type[^>]*>", std::regex::icase), "");
  page = std::regex_replace(page, std::regex("\\s*/>"), ">");
  std::string out;
  size_t from = 0;
  const std::regex module("<!--\\((.*?)\\)-->");
  for (std::sregex_iterator it(page.begin(), page.end(), module), end; it != end; ++it) {
    out += page.substr(from, it->position() - from);
    std::string inner = (*it)[1];
    inner.erase(std::remove(inner.begin(), inner.end(), ' '), inner.end());
    out += "<!--(" + inner + ")-->";
    from = it->position() + it->length();
  }
  page = out + page.substr(from);
  if (aAllBlanks) {
    page = std::regex_replace(page, std::regex("\\s+"), " ");
    page = std::regex_replace(page, std::regex(" ?(<[^>]*>) ?"), "$1");
  }
  page = std::regex_replace(page, std::regex(">\\s+<"), "><");
  page = std::regex_replace(page, std::regex("^\\s+|\\s+$"), "");
  // The head's elements as a sorted list: the editor writes links and
  // meta tags first.
  const size_t head = page.find("<head>");
  const size_t headEnd = page.find("</head>");
  if (head != std::string::npos && headEnd != std::string::npos) {
    std::vector<std::string> parts;
    const std::string inner = page.substr(head + 6, headEnd - head - 6);
    const std::regex element("<title>[^<]*</title>|<[^>]*>");
    for (std::sregex_iterator it(inner.begin(), inner.end(), element), end; it != end; ++it)
      parts.push_back(it->str());
    std::sort(parts.begin(), parts.end());
    std::string sorted;
    for (const std::string& part : parts) sorted += part;
    page = page.substr(0, head + 6) + sorted + page.substr(headEnd);
  }
  return page;
}

}  // namespace

// The sample page, opened and saved without an edit, comes back as it was
// but for white space and the editor's canonical forms: the editor's own
// style sheet (built-in rules, the program's Stylesheet.css) styles only
// its view and is not written into the page.
TEST(PageTrips, TheSampleComesBackWithoutTheEditorsStyleSheet) {
  const std::string sample = Slurp(std::string(TOLVANE_SOURCE_DIR) + "/resources/sample/index.htm");
  ASSERT_FALSE(sample.empty());
  for (bool beautify : {false, true}) {
    SCOPED_TRACE(beautify ? "beautified" : "as written");
    const Trip trip = OpenAndSave(sample, beautify);
    EXPECT_EQ(trip.asked, std::vector<std::string>{});
    EXPECT_EQ(trip.saved.find("<style"), std::string::npos) << trip.saved;
    EXPECT_EQ(Comparable(trip.saved, beautify), Comparable(sample, beautify));
    std::cout << "[ sizes    ] sample index.htm" << (beautify ? " beautified: " : ": ") << sample.size() << " -> "
              << trip.saved.size() << " bytes\n";
    // The beautifier's line breaks and indentation are the user's choice
    // of layout; without them the page does not grow.
    if (!beautify) {
      EXPECT_LT(trip.saved.size() * 10, sample.size() * 11);
    }
  }
}

// A page's style element holds what the page had and what the user
// changed: through a style command, the "Stylesheet" view or an inline
// style. The editor's defaults, the program's sheet and a linked sheet are
// never written.
TEST(PageTrips, ThePageKeepsItsOwnStylesAndTheUsersChangesOnly) {
  const std::string plain = "<html><head><title>S</title></head><body><p class=\"note\">x</p></body></html>";
  struct Row {
    const char* name;
    std::string html;
    std::function<void(ide::Tfrm_Main*)> edit;
    std::vector<std::string> written;  // in the style element, in order
  };
  const auto clickTab = [](ide::Tfrm_Main* form, vcl::TTabSheet* sheet) {
    const vcl::TRect r = form->PageControl->TabRect(sheet->TabIndex());
    Click(form->PageControl, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    ASSERT_EQ(form->PageControl->ActivePage(), sheet);
  };
  const Row rows[] = {
      {"no style element", plain, nullptr, {}},
      {"an empty style element",
       "<html><head><title>S</title><style type=\"text/css\"></style></head><body><p>x</p></body></html>", nullptr, {}},
      {"a linked sheet (the program's own)",
       "<html><head><link rel=\"stylesheet\" href=\"Stylesheet.css\"></head><body><p class=\"alarm\">x</p></body></html>",
       nullptr,
       {}},
      {"the page's own rules",
       "<html><head><style>p { margin-bottom: 10px; color: navy } .pins { width: 88px }</style></head>"
       "<body><p>x</p></body></html>",
       nullptr,
       {"p { margin-bottom:10px;color:navy; }", ".pins { width:88px; }"}},
      {"a style command", plain, [](ide::Tfrm_Main* form) { form->HTMLEdit->SetStyleAttribute(".note", "color", "red"); },
       {".note { color:red; }"}},
      {"the Stylesheet view", plain,
       [&clickTab](ide::Tfrm_Main* form) {
         clickTab(form, form->ts_Stylesheet);
         std::string css = form->stylememoSrc->Lines()->SaveToString();
         // The editor's sheet sets h1's size; the user changes it.
         const size_t at = css.find("font-size:24pt", css.find("\nh1"));
         ASSERT_NE(at, std::string::npos) << css;
         css.replace(at, 14, "font-size:30pt");
         form->stylememoSrc->Lines()->SetText(css + "\r\n.big { color: #FF00FF; }");
         clickTab(form, form->ts_HTMLEdit);
       },
       {"h1 { font-size:30pt; }", ".big { color:fuchsia; }"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Trip trip = OpenAndSave(row.html, false, true, row.edit);
    EXPECT_EQ(trip.asked, std::vector<std::string>{});
    const std::string style = StyleElementText(trip.saved);
    std::string expected;
    for (const std::string& rule : row.written) expected += (expected.empty() ? "" : "\r\n") + rule;
    EXPECT_EQ(style, expected) << trip.saved;
    EXPECT_EQ(Count(trip.saved, "<style"), row.written.empty() ? 0u : 1u) << trip.saved;
  }
  // An inline style a format command makes is the element's own.
  const Trip coloured = OpenAndSave(plain, false, true, [](ide::Tfrm_Main* form) {
    form->HTMLEdit->SelectAll();
    form->HTMLEdit->SetSelectionColors(htmldoc::TColor(0x0000FF), htmldoc::clNone);
  });
  EXPECT_EQ(coloured.saved.find("<style"), std::string::npos) << coloured.saved;
  EXPECT_NE(coloured.saved.find("style=\""), std::string::npos) << coloured.saved;
  EXPECT_NE(rtl::LowerCase(coloured.saved).find("red"), std::string::npos) << coloured.saved;
}


// A list item outside any list loads as a browser loads it: its text shows
// and the page comes back as it was written. Pictures and module tags load
// in any of the places a page puts them.
TEST(PageTrips, ItemsOutsideListsAndPicturesAnywhereLoad) {
  const char* bodies[] = {
      "<li>one</li><li>two</li>",
      "<li>one<li>two",
      "<p>before</p><li>one <b>bold</b></li><p>after</p>",
      "<table><tr><td><li>in a cell</li></td></tr></table>",
      "<ul><li>in a list</li></ul><li>after the list</li>",
      "<ul><img src=\"a.png\" /><li>x</li></ul>",
      "<table><!--(IF PIN 2 = 1)--><tr><td>x</td></tr><!--(ENDIF)--></table>",
      "<table><tr><td>x</td><img src=\"a.png\" /></tr></table>",
      "<dl><dt><img src=\"a.png\"></dt><dd><!--(READ ID)--></dd></dl>",
      "<h1><img src=\"a.png\" /> <!--(READ ID)--></h1>",
      "<font size=\"2\"><img src=\"a.png\"><!--(READ ID)--></font>",
  };
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    const std::string html = std::string("<html><body>") + body + "</body></html>";
    std::string shown;
    const Trip trip = OpenAndSave(html, false, true,
                                  [&shown](ide::Tfrm_Main* form) { shown = form->HTMLEdit->SaveToString(false, false); });
    EXPECT_EQ(trip.asked, std::vector<std::string>{});
    EXPECT_NE(trip.saved.find(std::string("<body>") + body + "</body>"), std::string::npos) << trip.saved;
    for (const char* text : {"one", "two", "in a cell", "after the list", "bold"})
      if (std::string(body).find(text) != std::string::npos) {
        EXPECT_NE(shown.find(text), std::string::npos) << shown;
      }
  }
}

// A block the page left empty has no height in a browser; the editor's
// non-breaking space would give it a line and push what follows down. It
// comes back empty; a block the page filled with a non-breaking space
// keeps it, and an empty paragraph the user makes gets one, as before.
TEST(PageTrips, BlocksThePageLeftEmptyStayEmpty) {
  const std::string html =
      "<html><body><div class=\"clearer\"></div><p>x</p><div class=\"c\"> </div><p>&nbsp;</p>"
      "<table><tr><td></td><td>y</td></tr></table></body></html>";
  for (bool beautify : {false, true}) {
    SCOPED_TRACE(beautify ? "beautified" : "as written");
    const Trip plain = OpenAndSave(html, beautify);
    const std::string body = WithoutStyle(plain.saved);
    // One non-breaking space: the page's own.
    EXPECT_EQ(Count(body, "&nbsp;"), 1u) << body;
    if (!beautify) {
      for (const char* kept : {"<div class=\"clearer\"></div>", "<div class=\"c\"></div>", "<p>&nbsp;</p>", "<td></td>"})
        EXPECT_NE(body.find(kept), std::string::npos) << kept << "\n" << body;
    }
    // Shift+Enter after "x" makes a new, empty paragraph.
    const Trip edited = OpenAndSave(html, beautify, true, [](ide::Tfrm_Main* form) {
      form->HTMLEdit->SetFocus();
      PressKey(form->HTMLEdit, Qt::Key_Home, Qt::ControlModifier);
      PressKey(form->HTMLEdit, Qt::Key_Down);
      PressKey(form->HTMLEdit, Qt::Key_End);
      PressKey(form->HTMLEdit, Qt::Key_Return, Qt::ShiftModifier);
    });
    EXPECT_EQ(Count(WithoutStyle(edited.saved), "&nbsp;"), 2u) << WithoutStyle(edited.saved);
  }
}
