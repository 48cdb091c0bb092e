// The insert and link commands through their actions and dialogs, driven
// by clicks and keys: pictures (copied into the project folder or taken
// from it, the short-name rule, a different file of the same name), tables
// without "None" classes, anchors and image links whose values are
// written as attribute text and read back unchanged, Cancel changing
// nothing, and the graphics list.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <QTest>
#include <QTimer>

#include "MainWindowRig.h"
#include "ProjectRig.h"
#include "htmledit/control/psObjectSelection.h"
#include "ide/CommandForms.h"
#include "ide/CreateLinkOrAnchorDlg.h"
#include "ide/DocumentGraphicsDlg.h"
#include "ide/ImageAltTextDlg.h"
#include "ide/InsertAnchorDlg.h"
#include "ide/InsertPictureDlg.h"
#include "ide/InsertTableDlg.h"
#include "ide/PrintPreviewDlg.h"
#include "vcl/ListBox.h"
#include "vcl/Printers.h"
#include "vcl/Shell.h"
#include "vcl/StdCtrls.h"
#include "../testkit/CommandOutput.h"

using namespace idetest;

namespace {

// Waits for a dialog of type T and then runs act on it once. The call returns at once, so make it
// just before the command that opens the dialog: the timer fires in the dialog's own event loop
// while the command is still waiting. The newest form is looked at first, and the main window is
// passed over because T may be plain TForm. Whatever act captures by reference must live until the
// dialog has been answered.
template <class T>
void OnShown(std::function<void(T*)> act) {
  auto* timer = new QTimer();
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    for (Integer i = vcl::Screen->FormCount() - 1; i >= 0; --i)
      if (auto* f = dynamic_cast<T*>(vcl::Screen->Forms(i));
          f && f->Visible() && !dynamic_cast<ide::Tfrm_Main*>(vcl::Screen->Forms(i))) {
        // Stopped before act runs, since act may run events itself and would otherwise be started
        // a second time. The timer is deleted later, not here, because this code runs inside its
        // own signal.
        timer->stop();
        timer->deleteLater();
        act(f);
        return;
      }
  });
  timer->start();
}

// A real click in the middle of the button, so the test takes the path a user's click takes.
void Press(vcl::TButton* b) { QTest::mouseClick(b->Widget(), Qt::LeftButton); }

// Events are run first so that the picture shows the form fully painted. The file goes into the
// build folder, where it outlasts the scratch folder.
void SaveGrabOf(vcl::TWinControl* form, const char* png) {
  Pump();
  form->Widget()->grab().toImage().save(QString(TOLVANE_BUILD_DIR "/") + png);
}

// Writes a plain one-colour picture in the format its file ending names. Size and colour decide
// the bytes, so two calls with other values give two different files of the same name. The path
// comes back for use in the same expression.
std::string SavePicture(const std::string& path, int w, int h, Qt::GlobalColor colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  image.save(QString::fromStdString(path));
  return path;
}

// A window on a project with one open page.
struct PageWindow {
  // The order of the fields counts: form is read from window, and window is destroyed before
  // scratch, so the files are still there while the window closes.
  Scratch scratch;
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  std::string page;
  explicit PageWindow(const std::string& body) {
    // The command dialogs have to exist before any action opens one. The actions are updated last,
    // when project and page are both in place, so that their enabled state fits the open page.
    ide::CreateCommandForms();
    page = scratch.Write("page.htm", "<html><head><title>T</title></head><body>" + body + "</body></html>");
    form->Project()->SetFileName(scratch.Project() + "site.PJT");
    form->OpenPage(page);
    form->psHtmlEditActionList1->UpdateActions();
    Pump();
  }
  std::string Body() const { return form->HTMLEdit->SaveToString(false, false); }
  std::string Whole() const { return form->HTMLEdit->SaveToString(true, true); }
  // The picture dialog answered: Browse to file, then Ok.
  void InsertPicture(const std::string& file) {
    // Answers the file dialog that the Browse button opens. It lives to the end of the method and
    // so covers the whole run of the command.
    FileDialogScript files({file});
    OnShown<ide::TfrmInsertPicture>([](ide::TfrmInsertPicture* d) {
      Press(d->Button1);
      Pump();
      Press(d->btnOk);
    });
    form->ImageAct->Execute();
    Pump();
  }
};

}  // namespace

// Inserts one picture per row through the dialog and checks page, folder and project. A refused
// picture leaves all of them as they were and brings one message; an accepted one is named by its
// bare file name, wherever it was chosen.
TEST(InsertCommands, PicturesCopiedOrTakenFromTheProjectFolder) {
  struct Row {
    const char* name;
    bool inProjectFolder;  // the picture chosen lies in the project folder
    bool sameNameDiffers;  // a different file of that name is already there
    const char* message;   // "" when inserted
  };
  // The third name has eleven characters before the dot, where a short name allows eight. The
  // fourth is short enough but meets another file of its name in the project folder.
  const Row rows[] = {
      {"outside.png", false, false, ""},
      {"inside.png", true, false, ""},
      {"abcdefghijk.png", false, false, "Tolvane only supports short (8.3) file names. Please rename the image"},
      {"clash.png", false, true,
       "The project folder already holds a different file named clash.png. Please rename the image"},
  };
  for (const Row& row : rows) {
    PageWindow w("<p>text</p>");
    // Beside the project folder and not in it, so a picture chosen from here has to be copied.
    const std::string elsewhere = w.scratch.Root() + "pictures/";
    std::filesystem::create_directories(elsewhere);
    const std::string chosen =
        SavePicture((row.inProjectFolder ? w.scratch.Project() : elsewhere) + row.name, 40, 20, Qt::red);
    std::string old;
    // Blue and 30 by 30 against the red 40 by 20 one that is chosen, so the two files surely
    // differ. The bytes are kept to show later that the file was not overwritten.
    if (row.sameNameDiffers) old = Slurp(SavePicture(w.scratch.Project() + row.name, 30, 30, Qt::blue));
    const std::string before = w.Body();
    // Taken after the row's pictures are written, so that only what the command itself adds or
    // removes makes a difference.
    const auto filesBefore = ListTree(w.scratch.Project());
    DialogScript boxes({"OK"});
    w.InsertPicture(chosen);
    const std::string body = w.Body();
    const std::string src = std::string("src=\"") + row.name + "\"";
    // An empty message marks a row whose picture must go in.
    if (*row.message) {
      EXPECT_EQ(body, before) << row.name;
      ASSERT_EQ(boxes.Asked().size(), 1u) << row.name;
      EXPECT_EQ(boxes.Asked()[0], row.message);
      EXPECT_EQ(ListTree(w.scratch.Project()), filesBefore) << row.name;
      if (row.sameNameDiffers) {
        EXPECT_EQ(Slurp(w.scratch.Project() + row.name), old);
      }
      continue;
    }
    EXPECT_TRUE(boxes.Asked().empty()) << row.name;
    EXPECT_NE(body.find(src), std::string::npos) << body;
    // The folder the picture came from must not get into the page, or the link would break once
    // the site is uploaded.
    EXPECT_EQ(body.find("pictures/"), std::string::npos) << body;
    EXPECT_NE(body.find("width=\"40\""), std::string::npos) << body;
    // Copied beside the project, once; the chosen file itself when it was
    // there already; in the project either way (a full path was chosen).
    EXPECT_EQ(Slurp(w.scratch.Project() + row.name), Slurp(chosen));
    // A picture from outside adds exactly one file; one that lay in the folder already adds none.
    EXPECT_EQ(ListTree(w.scratch.Project()).size(), filesBefore.size() + (row.inProjectFolder ? 0 : 1)) << row.name;
    EXPECT_NE(w.form->Project()->FindFile(w.scratch.Project() + row.name), nullptr) << row.name;
  }
  // The same file once more is taken as it is.
  PageWindow w("<p>text</p>");
  // A file of the same name with the same bytes is no clash: the picture goes in without the
  // message that clash.png brought.
  const std::string chosen = SavePicture(w.scratch.Root() + "again.png", 10, 10, Qt::green);
  std::filesystem::copy_file(chosen, w.scratch.Project() + "again.png");
  w.InsertPicture(chosen);
  EXPECT_NE(w.Body().find("src=\"again.png\""), std::string::npos);
}

// Cancels each insert dialog, then the image link and alternative text dialogs, and compares the
// whole page before and after.
TEST(InsertCommands, CancelChangesNothing) {
  {
    PageWindow w("<p>text</p>");
    const std::string before = w.Whole();
    const std::pair<vcl::TAction*, const char*> actions[] = {
        {w.form->ImageAct, "picture"}, {w.form->TableAct, "table"}, {w.form->btnHyperlinkAct, "anchor"}};
    for (const auto& [action, what] : actions) {
      // The dialogs are of different classes, so each is taken as a plain form and its Cancel
      // button is found by name.
      OnShown<vcl::TForm>([](vcl::TForm* d) { Press(dynamic_cast<vcl::TButton*>(d->FindComponent("btnCancel"))); });
      action->OnExecute(action);
      Pump();
      EXPECT_EQ(w.Whole(), before) << what;
    }
  }
  PageWindow w("<p>text</p>");
  w.form->HTMLEdit->InsertImage("pic.png", 0, "", "", nullptr, 10, 10, true, "old");
  Pump();
  const std::string before = w.Whole();
  // Both commands are methods of the main window with the same signature, so one loop runs them
  // through member pointers.
  for (auto run : {&ide::Tfrm_Main::mi_CreateImageLinkClick, &ide::Tfrm_Main::mi_AlternativeTextClick}) {
    OnShown<vcl::TForm>([](vcl::TForm* d) {
      // Something is typed first where an edit has the focus, so that Cancel has a change to throw
      // away.
      if (auto* edit = dynamic_cast<vcl::TEdit*>(d->ActiveControl())) TypeText(edit, "typed");
      Press(dynamic_cast<vcl::TButton*>(d->FindComponent("btnCancel")));
    });
    (w.form->*run)(nullptr);
    Pump();
    EXPECT_EQ(w.Whole(), before);
  }
}

// The word "None" in the style boxes stands for no style and must not reach the page as a class or
// a style. Style text is written as an attribute, and its parts may come out in another order: the
// second row enters the collapse first and finds the width first.
TEST(InsertCommands, TableWithoutNoneClassesOrStyles) {
  struct Row {
    const char* tableStyle;
    const char* cellStyle;
    std::vector<std::string> present, absent;
  };
  const Row rows[] = {
      {"None", "None", {"cellspacing=\"1\"", "cellpadding=\"5\"", "width=\"300\""}, {"None", "class=", "style="}},
      {"border-collapse:collapse;border-width:1px", "background-color:#81cefc",
       {"<table style=\"border-width:1px;border-collapse:collapse;\"", "<td style=\"background-color:#81cefc;\""},
       {"None", "class="}},
  };
  for (const Row& row : rows) {
    PageWindow w("<p>text</p>");
    OnShown<ide::TfrmInsertTable>([&](ide::TfrmInsertTable* d) {
      d->cbTableStyle->SetText(row.tableStyle);
      d->cbCellStyle->SetText(row.cellStyle);
      Press(d->btnOk);
    });
    w.form->TableAct->Execute();
    Pump();
    const std::string body = w.Body();
    size_t cells = 0;
    // Counts opening cell tags only, as a closing tag has a slash after the bracket. Six is what
    // the dialog's untouched size gives.
    for (size_t at = body.find("<td"); at != std::string::npos; at = body.find("<td", at + 1)) ++cells;
    EXPECT_EQ(cells, 6u) << body;
    for (const auto& p : row.present) EXPECT_NE(body.find(p), std::string::npos) << p << "\n" << body;
    for (const auto& a : row.absent) EXPECT_EQ(body.find(a), std::string::npos) << a << "\n" << body;
  }
}

// Types names and addresses holding a quote and an ampersand and looks for them as entities in the
// tag. For links the page is also saved, opened and saved again, and the two files must be equal.
TEST(InsertCommands, AnchorAndImageLinkValuesAreAttributeTextThatReadsBack) {
  // Anchor names, typed into the dialog.
  const std::pair<const char*, const char*> anchors[] = {
      {"top", "<a name=\"top\">"}, {"", "<a name=\"\">"}, {"a\"b&c", "<a name=\"a&quot;b&amp;c\">"}};
  for (const auto& [typed, tag] : anchors) {
    PageWindow w("<p>text</p>");
    w.form->psHtmlEditActionList1->UpdateActions();
    // The capture makes a copy under the same name because a name from a structured binding cannot
    // be captured directly in C++17.
    OnShown<ide::TInsertAnchorFrm>([typed = typed](ide::TInsertAnchorFrm* d) {
      // The empty row types nothing and still expects an anchor, with an empty name.
      if (*typed) TypeText(d->edName, typed);
      Press(d->btnOk);
    });
    w.form->btnHyperlinkAct->OnExecute(w.form->btnHyperlinkAct);
    Pump();
    EXPECT_NE(w.Body().find(tag), std::string::npos) << w.Body();
  }

  // Image links: only a URL gives href and the blank before ">"; a URL
  // holding '"' and '&' is written once encoded and survives save and
  // reopen unchanged.
  struct Link {
    const char *url, *name, *target, *tag;
  };
  const Link links[] = {
      {"http://a.example/", "", "", "<a href=\"http://a.example/\" >"},
      {"http://a.example/?q=\"x\"&y=1", "n&1", "_blank",
       "<a href=\"http://a.example/?q=&quot;x&quot;&amp;y=1\" target=\"_blank\" name=\"n&amp;1\" >"},
  };
  for (const Link& l : links) {
    PageWindow w("<p>text</p>");
    // An alternative text, as an empty one is not written back after a reload.
    w.form->HTMLEdit->InsertImage("pic.png", 0, "", "", nullptr, 10, 10, true, "p");
    Pump();
    OnShown<ide::Tfrm_CreateLinkOrAnchor>([&](ide::Tfrm_CreateLinkOrAnchor* d) {
      EXPECT_EQ(d->ed_URL->Text(), "");
      TypeText(d->ed_URL, l.url);
      // Name and target are left untouched when the row has none, and the expected tag then lacks
      // these attributes.
      if (*l.name) TypeText(d->ed_Name, l.name);
      if (*l.target) TypeText(d->ed_Target, l.target);
      Press(d->btnOk);
    });
    w.form->mi_CreateImageLinkClick(nullptr);
    Pump();
    const std::string body = w.Body();
    const std::string tag = l.tag;
    // Cuts the last two characters, the blank and the bracket, and puts the bracket back, so
    // either spelling of the tag is accepted.
    const std::string bare = tag.substr(0, tag.size() - 2) + ">";  // the writer may drop the blank
    EXPECT_TRUE(body.find(tag) != std::string::npos || body.find(bare) != std::string::npos) << body;
    w.form->SavePage();
    const std::string saved = Slurp(w.page);
    // An ampersand encoded twice would leave an entity whose own ampersand is an entity again.
    // Neither the ampersand nor the quote may show that in the saved file.
    EXPECT_EQ(saved.find("&amp;amp;"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("&amp;quot;"), std::string::npos) << saved;
    w.form->OpenPage(w.page);
    Pump();
    w.form->SavePage();
    // Saving what was just read must give the same bytes; a value changed by reading or writing
    // would show here.
    EXPECT_EQ(Slurp(w.page), saved);
  }
}

TEST(InsertCommands, AlternativeTextThroughTheDialog) {
  PageWindow w("<p>text</p>");
  w.form->HTMLEdit->InsertImage("pic.png", 0, "", "", nullptr, 10, 10, true, "old text");
  Pump();
  OnShown<ide::Tfrm_ImageAltText>([](ide::Tfrm_ImageAltText* d) {
    EXPECT_EQ(d->ed_AltText->Text(), "old text");
    // Emptied first, so that the typed words replace the old text and do not join it.
    d->ed_AltText->SetText("");
    TypeText(d->ed_AltText, "new text");
    Press(d->btnOk);
  });
  w.form->mi_AlternativeTextClick(nullptr);
  Pump();
  EXPECT_NE(w.Body().find("alt=\"new text\""), std::string::npos) << w.Body();
}

// The pictures that stand for module tags are part of the editor and not graphics of the page, so
// the list leaves them out. Other sources appear once each, in the order of the page: a.png used
// twice gives one line.
TEST(InsertCommands, GraphicsListLeavesTagPicturesOutAndListsEachSourceOnce) {
  const std::string tagPicture = ide::TagImageHtmlForSource(ide::EscapeTagText("PIN 1"));
  struct Row {
    std::string body;
    std::vector<std::string> listed;
  };
  const Row rows[] = {
      {"<p>" + tagPicture + "</p>", {}},
      {"<p><img src=\"a.png\" width=\"5\" height=\"5\"> and <img src=\"a.png\" width=\"5\" height=\"5\"></p>", {"a.png"}},
      {"<p><img src=\"a.png\" width=\"5\" height=\"5\"><img src=\"b.png\" width=\"5\" height=\"5\">" + tagPicture +
           "</p>",
       {"a.png", "b.png"}},
  };
  for (const Row& row : rows) {
    PageWindow w(row.body);
    Grab(w.form->HTMLEdit);
    std::vector<std::string> shown;
    OnShown<ide::Tfrm_DocumentGraphics>([&](ide::Tfrm_DocumentGraphics* d) {
      // The entries are copied while the dialog is open, before Close is pressed.
      for (Integer i = 0; i < d->lb_Graphics->Items()->Count(); ++i) shown.push_back((*d->lb_Graphics->Items())[i]);
      Press(d->btnClose);
    });
    w.form->GraphicsAct->Execute();
    Pump();
    EXPECT_EQ(shown, row.listed) << row.body;
  }
}

namespace {

// The shell's "command -v" ends with 0 when the program is found; its output is thrown away.
bool HavePdfText() { return std::system("command -v pdftotext >/dev/null 2>&1") == 0; }

// The left edge (points) of the first word box pdftotext reports, -1
// without one.
double FirstWordLeft(const std::string& bbox) {
  const size_t at = bbox.find("<word xMin=\"");
  if (at == std::string::npos) return -1;
  // The mark searched for is 12 characters long, so the number starts there; stod stops at the
  // quote that ends it. A box starting at "56.7" gives 56.7.
  return std::stod(bbox.substr(at + 12));
}

}  // namespace

// Prints to a PDF file and reads the words and their places back with pdftotext. Close must leave
// no file, Print must make one, and the preview's print must start further left than a print with
// margins.
TEST(InsertCommands, PrintPreviewClosePrintsNothingAndPrintUsesNoMargins) {
  if (!HavePdfText()) GTEST_SKIP() << "poppler-utils (pdftotext) not installed";
  PageWindow w("<p>Preview words alpha beta</p>");
  const std::string pdf = w.scratch.Root() + "preview.pdf";
  vcl::Printer()->SetPdfTarget(pdf, 210, 297, 300);
  // The printer is put back by a destructor, so it happens even when an assertion leaves the test
  // early.
  struct PrinterReset {
    ~PrinterReset() { vcl::SetPrinter(nullptr); }
  } reset;
  // The preview takes the printer's page as it is made: made again for
  // the PDF printer.
  vcl::Free(ide::frm_PrintPreview);
  // Cleared so that nothing is left pointing at the freed form when the command forms are made
  // again.
  ide::frm_PrintPreview = nullptr;
  ide::CreateCommandForms();
  w.form->psHtmlEditActionList1->UpdateActions();
  ASSERT_TRUE(w.form->printpreviewAct->Enabled());

  // Close: nothing printed. Then Print: the page's words, from the paper's
  // left edge.
  for (const char* button : {"btnClose", "btnPrint"}) {
    // Close has to come before Print, since the file left by Print would make the check for Close
    // fail.
    bool previewed = false;
    OnShown<vcl::TForm>([&, button](vcl::TForm* d) {
      auto* preview = dynamic_cast<htmledit::TpsHTMLEditBase*>(d->FindComponent("he_PrintPreview"));
      previewed = preview != nullptr;
      // Only the Close turn changes the zoom and saves a picture of the preview. The change
      // handler is called by hand after the index is set.
      if (std::string(button) == "btnClose") {
        auto* p = dynamic_cast<ide::Tfrm_PrintPreview*>(d);
        p->cb_Zoom->SetItemIndex(5);
        p->cb_ZoomChange(p->cb_Zoom);
        SaveGrabOf(d, "ide_print_preview.png");
      }
      Press(dynamic_cast<vcl::TButton*>(d->FindComponent(button)));
    });
    w.form->printpreviewAct->Execute();
    Pump();
    EXPECT_TRUE(previewed);
    EXPECT_EQ(Exists(pdf), std::string(button) == "btnPrint") << button;
  }
  const std::string noMargins = testkit::CommandOutput("pdftotext -bbox '" + pdf + "' -");
  EXPECT_NE(noMargins.find(">Preview<"), std::string::npos) << noMargins;
  EXPECT_NE(noMargins.find(">alpha<"), std::string::npos);

  // The editor's print with 100-pixel margins starts further right.
  std::filesystem::remove(pdf);
  w.form->HTMLEdit->Print({100, 100, 100, 100});
  const std::string margins = testkit::CommandOutput("pdftotext -bbox '" + pdf + "' -");
  // Without a word the helper gives -1, which would pass the comparison below without proving
  // anything.
  ASSERT_GE(FirstWordLeft(noMargins), 0);
  EXPECT_LT(FirstWordLeft(noMargins), FirstWordLeft(margins));
}

// The link smart tag's "Open URL in browser" hands the desktop web and mail
// addresses only, as Ctrl+click and the link menu do; any other text the
// smart tag took for an address is refused with the same message.
TEST(InsertCommands, LinkCreatorOpensOnlyWebAndMailAddresses) {
  Scratch scratch;
  WindowGuard w;
  w.form->SetBounds(0, 0, 900, 600);
  Pump();
  std::vector<std::string> opened;
  // Notes the address in place of opening it, so no browser starts during the test.
  vcl::SetOpenURLHandler([&opened](const AnsiString& url) {
    opened.push_back(url);
    return true;
  });
  const struct {
    const char* url;
    bool opens;
  } rows[] = {
      {"http://example.com/a", true}, {"HTTPS://example.com/b", true}, {"mailto:me@example.org", true},
      {"news://example.com/group", false}, {"ftp://example.com/f", false}, {"www.example.com", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.url);
    opened.clear();
    // The answer is there for the refused rows; a row that opens must leave it unused.
    DialogScript script({"OK"});
    AnsiString replacement, html = "<a href=\"x\">";
    std::unique_ptr<htmldoc::TpsMarkupTag> outer;
    // The second entry of the pop-up, "Open URL in browser".
    ASSERT_TRUE(PickFromMenu(
        [&] { w.form->LinkCreatorCallback({10, 10, 60, 24}, row.url, replacement, html, outer); },
        {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}));
    // An address that is opened reaches the handler exactly as it was given, capitals included.
    EXPECT_EQ(opened, row.opens ? std::vector<std::string>{row.url} : std::vector<std::string>{});
    ASSERT_EQ(script.Asked().size(), row.opens ? 0u : 1u);
    if (!row.opens) {
      EXPECT_NE(script.Asked()[0].find(row.url), std::string::npos) << script.Asked()[0];
    }
    EXPECT_EQ(replacement, "") << "the page's text stays";
  }
  // The handler refers to the local list, so it is taken out before the list goes.
  vcl::SetOpenURLHandler(nullptr);
}
