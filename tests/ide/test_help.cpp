// The help: the index and its lookups, the missing help file, and F1 and
// the help commands through the real window, with a recording help viewer
// in place of the help window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QTimer>
#include <map>

#include "MainWindowRig.h"
#include "controls/LumGlowButton.h"
#include "core/VormekCmdU.h"
#include "core/VormekWebParserU.h"
#include "ide/HelpFile.h"
#include "memo/LumMemo.h"
#include "memo/LumMemoSource.h"
#include "ribbon/RorIvezEviPager.h"
#include "rtl/Files.h"
#include "vcl/AppEvnts.h"
#include "vcl/Menus.h"
#include "web/HelpPort.h"

using namespace idetest;

namespace {

// Notes every topic it is asked to show; a topic shows when its file
// exists.
class RecordingHelpViewer : public web::THelpViewer {
 public:
  // The list is borrowed, not owned: it belongs to RecordingHelp and must outlive the viewer.
  explicit RecordingHelpViewer(std::vector<std::string>* shown) : shown_(shown) {}
  // The topic is noted before its file is looked for, so a missing file still lands in the list
  // while the answer is false. The tests rely on this to tell "asked but not shown" from "never
  // asked".
  bool ShowTopic(const AnsiString& topicFile) override {
    shown_->push_back(topicFile);
    showing_ = rtl::FileExists(topicFile);
    return showing_;
  }
  bool WindowShowing() const override { return showing_; }
  void CloseWindow() override { showing_ = false; }

 private:
  std::vector<std::string>* shown_;
  bool showing_ = false;
};

// Puts the recording viewer in place for the windows made while it lives.
class RecordingHelp {
 public:
  // The factory goes in before the unload, so that a viewer made after it is a recording one. The
  // lambda holds this object's address, which is why the object must stay where it is.
  RecordingHelp() {
    web::SetHelpViewerFactory([this] { return std::make_unique<RecordingHelpViewer>(&shown_); });
    ide::UnloadHelpViewer();
  }
  // The viewer goes first, since it points into shown_, and then the factory, since it points at
  // this object. Declare a RecordingHelp before the WindowGuard of a test: locals die in reverse
  // order, so the window is gone before the list is.
  ~RecordingHelp() {
    ide::UnloadHelpViewer();
    web::SetHelpViewerFactory(nullptr);
  }
  // A copy would have a list of its own while the factory went on filling the first one.
  RecordingHelp(const RecordingHelp&) = delete;
  RecordingHelp& operator=(const RecordingHelp&) = delete;
  // Handed out by reference so that a test can clear the list between two requests and compare
  // just the topics of the last one.
  std::vector<std::string>& Shown() { return shown_; }

 private:
  std::vector<std::string> shown_;
};

// An index in a scratch folder whose every key has a topic file of its
// own, so the topic shown tells which key was asked.
class KeyedIndex {
 public:
  // The "contents" entry is written whatever the keys are, and the others are numbered by
  // position: keys {"ctx-119", "ctx-0"} give t0.htm and t1.htm. The path that Write returns is the
  // map's key, so it has to equal the path the index makes of the bare file name.
  KeyedIndex(const Scratch& scratch, const std::vector<std::string>& keys) {
    std::string index = "# keyed index\r\n\r\ncontents  contents.htm\r\n";
    topics_[scratch.Write("help/contents.htm", "<p>contents</p>")] = "contents";
    for (size_t i = 0; i < keys.size(); ++i) {
      const std::string file = "t" + std::to_string(i) + ".htm";
      topics_[scratch.Write("help/" + file, "<p>" + keys[i] + "</p>")] = keys[i];
      // The topic is the last word of the line, so a key may hold blanks itself. The blank and the
      // tab between them make both kinds of separator part of the test.
      index += keys[i] + " \t" + file + "\r\n";
    }
    path_ = scratch.Write("help/Keyed.index", index);
  }
  const std::string& Path() const { return path_; }
  // The keys of the topics shown, in order ("?" for a topic of no key).
  std::vector<std::string> Keys(const std::vector<std::string>& shown) const {
    std::vector<std::string> out;
    // An unknown topic keeps its path after the "?", so a failed comparison shows which file was
    // asked for.
    for (const std::string& t : shown) out.push_back(topics_.count(t) ? topics_.at(t) : "?" + t);
    return out;
  }

 private:
  std::string path_;
  std::map<std::string, std::string> topics_;
};

using Keys = std::vector<std::string>;

// Every help context of the window's commands.
const int kContexts[] = {1,  65, 66, 67,  68,  69,  70,  74,  76,  80,  82,  89,  90,  91,  92,  94,  96,
                         97, 98, 99, 100, 104, 105, 106, 107, 108, 109, 113, 114, 117, 119, 122, 123, 125};

// Context 119 becomes "ctx-119", the form in which a help context is looked up in the index.
std::vector<std::string> ContextKeys() {
  std::vector<std::string> keys;
  for (int c : kContexts) keys.push_back("ctx-" + std::to_string(c));
  return keys;
}

// Looks through the components the form owns and gives the first glow button whose action is the
// very object passed in, or null when there is none. Callers check for null before they use the
// button.
controls::TLumGlowButton* GlowFor(ide::Tfrm_Main* form, vcl::TBasicAction* action) {
  for (Integer i = 0; i < form->ComponentCount(); ++i)
    if (auto* glow = dynamic_cast<controls::TLumGlowButton*>(form->Components(i)))
      if (glow->Action() == action) return glow;
  return nullptr;
}

// The name must be that of a ribbon page the form owns; any other name makes the cast give null.
// Events are run afterwards so that the buttons of the new page are showing before a test moves
// the mouse onto them.
void ShowRibbonPage(ide::Tfrm_Main* form, const char* name) {
  form->mainpager->SetActivePage(dynamic_cast<ribbon::TLumPage*>(form->FindComponent(name)));
  Pump();
}

// Where the mouse pointer was when a test began, put back at its end: the
// window tests that drag panels start from wherever the pointer is.
class PointerKept {
 public:
  // Declared ahead of the window in the tests, so the pointer goes back after the window has
  // closed and no hover of the dying window is set off by the move.
  PointerKept() : at_(QCursor::pos()) {}
  ~PointerKept() {
    QCursor::setPos(at_);
    Pump();
  }
  PointerKept(const PointerKept&) = delete;
  PointerKept& operator=(const PointerKept&) = delete;

 private:
  QPoint at_;
};

// The mouse moved onto the middle of a control, through Qt.
void HoverOver(vcl::TWinControl* control) {
  // The point is in the control's own coordinates: a control 80 wide and 24 high gets the mouse at
  // (40, 12).
  QTest::mouseMove(control->Widget(), QPoint(control->Width() / 2, control->Height() / 2));
  Pump();
}

void PressF1(vcl::TWinControl* focused) { PressKey(focused, Qt::Key_F1); }

// A project with a plain page open, so the views show.
void OpenPlainPage(const Scratch& scratch, ide::Tfrm_Main* form) {
  // The project gets its file name before the page opens, since commands such as "Help for
  // keyword" stay disabled for an unnamed project.
  form->Project()->SetFileName(scratch.Project() + "plain.PJT");
  form->OpenPage(scratch.Write("plain.htm", "<html><body><p>Plain words.</p></body></html>"));
  Pump();
}

}  // namespace

// Loads an index that mixes both line endings, tabs and runs of blanks, and checks what each key
// answers. Keys match whatever their case, a relative topic is taken from the index's own folder,
// and an unknown or empty key answers an empty string.
TEST(HelpIndex, KeysTopicsAndTheLinesLeftOut) {
  Scratch scratch;
  const std::string index = scratch.Write("help/A.index",
                                          "# a comment\r\n"
                                          "\r\n"
                                          "contents index.htm\r\n"
                                          "ctx-119\tupload.htm\n"
                                          "<!--(IF PIN X > A)-->   tags.htm\n"
                                          "<TABLE> tables.htm\n"
                                          "lonely\n"
                                          "/abs absolute.htm\n"
                                          "elsewhere /opt/help/x.htm\n");
  ide::THelpIndex help;
  ASSERT_TRUE(help.Load(index));
  const std::string folder = scratch.Project() + "help/";
  const std::pair<const char*, std::string> rows[] = {
      {"contents", folder + "index.htm"},
      {"CONTENTS", folder + "index.htm"},
      {"ctx-119", folder + "upload.htm"},
      {"<!--(IF PIN X > A)-->", folder + "tags.htm"},  // a key with blanks
      {"<!--(if pin x > a)-->", folder + "tags.htm"},
      {"<table>", folder + "tables.htm"},
      {"/abs", folder + "absolute.htm"},
      {"elsewhere", "/opt/help/x.htm"},  // an absolute topic stays as written
      {"lonely", ""},                    // a key without a topic is left out
      {"# a comment", ""},
      {"ctx-1", ""},
      {"", ""},
  };
  for (const auto& [key, topic] : rows) EXPECT_EQ(help.TopicFor(key), topic) << key;
  // Nine lines go in and six entries come out: the comment, the blank line and "lonely" do not
  // count.
  EXPECT_EQ(help.Count(), 6u);
  // A failed load also empties the index, so topics of the earlier file cannot be answered for the
  // new one.
  EXPECT_FALSE(help.Load(scratch.Project() + "help/none.index"));
  EXPECT_EQ(help.TopicFor("contents"), "");
}

// Asks for help through the functions the window uses and compares the topics shown, in order. A
// context goes straight to its topic, or to the contents when the index lacks it; a keyword shows
// the contents first and then its topic, if it has one.
TEST(HelpBinding, ContentsContextsAndKeywords) {
  Scratch scratch;
  RecordingHelp recording;
  // The order matters: "missing-topic" is the fifth key, so its file is t4.htm, the one deleted
  // next.
  const KeyedIndex index(scratch, {"ctx-119", "ctx-0", "<table>", "<!--(PIN X)-->", "missing-topic"});
  // A key whose topic file is not there: asked, but not shown.
  ASSERT_TRUE(rtl::DeleteFile(scratch.Project() + "help/t4.htm"));
  ide::SetHelpFile(index.Path());
  ASSERT_TRUE(ide::HelpOn());
  EXPECT_EQ(vcl::Application->HelpFile(), index.Path());

  // The answer counts for the keyword rows only; the calls for contents and contexts are wrapped
  // to return true so that all rows fit one table.
  struct Row {
    const char* name;
    std::function<bool()> ask;
    bool answer;
    Keys shown;
  };
  const Row rows[] = {
      {"contents", [] { ide::ShowHelpContents(); return true; }, true, {"contents"}},
      {"context 119", [] { ide::ShowHelpContext(119); return true; }, true, {"ctx-119"}},
      {"context 0 is asked like any other", [] { ide::ShowHelpContext(0); return true; }, true, {"ctx-0"}},
      {"a context the index lacks shows the contents", [] { ide::ShowHelpContext(4711); return true; }, true,
       {"contents"}},
      {"keyword found", [] { return ide::ShowHelpKeyword("<TABLE>"); }, true, {"contents", "<table>"}},
      {"module-tag keyword", [] { return ide::ShowHelpKeyword("<!--(PIN X)-->"); }, true,
       {"contents", "<!--(PIN X)-->"}},
      {"keyword not in the index", [] { return ide::ShowHelpKeyword("<blink>"); }, false, {"contents"}},
      {"empty keyword", [] { return ide::ShowHelpKeyword(""); }, false, {"contents"}},
      {"topic file gone", [] { return ide::ShowHelpKeyword("missing-topic"); }, false,
       {"contents", "missing-topic"}},
  };
  // An empty script: no message box may come up in any row, not even for an unknown keyword or a
  // topic whose file is gone.
  DialogScript none({});
  for (const Row& row : rows) {
    // Without this the topics of the rows before would be compared as well.
    recording.Shown().clear();
    EXPECT_EQ(row.ask(), row.answer) << row.name;
    EXPECT_EQ(index.Keys(recording.Shown()), row.shown) << row.name;
  }
  EXPECT_EQ(none.Asked(), std::vector<std::string>{});
}

// With no index file to read, each request for help ends in the same message and no topic reaches
// the viewer. The binding keeps the missing file's name, as the message has to quote it.
TEST(HelpBinding, AMissingHelpFileIsNamedInAMessage) {
  Scratch scratch;
  RecordingHelp recording;
  const std::string missing = scratch.Project() + "help/Tolvane.index";
  ide::SetHelpFile(missing);
  EXPECT_FALSE(ide::HelpOn());
  EXPECT_EQ(vcl::Application->HelpFile(), missing);
  const std::string message = "The help file " + missing + " could not be found.";
  EXPECT_EQ(ide::MissingHelpFileMessage(), message);
  // One answer for each of the three requests that follow: contents, context and keyword.
  DialogScript script({"OK", "OK", "OK"});
  ide::ShowHelpContents();
  ide::ShowHelpContext(119);
  EXPECT_FALSE(ide::ShowHelpKeyword("<table>"));
  EXPECT_EQ(script.Asked(), (std::vector<std::string>{message, message, message}));
  EXPECT_EQ(recording.Shown(), std::vector<std::string>{});

  // The file appearing later counts once it is bound again.
  const KeyedIndex index(scratch, {"ctx-119"});
  // Binding is what reads the index, so HelpOn turns true here. The request after it brings no
  // fourth message.
  ide::SetHelpFile(index.Path());
  ASSERT_TRUE(ide::HelpOn());
  ide::ShowHelpContext(119);
  EXPECT_EQ(index.Keys(recording.Shown()), Keys{"ctx-119"});
  EXPECT_TRUE(script.Done());
}

// Collects the keys the program can ask for and checks each against the index that ships with it.
// A new command context or module tag without a topic fails here, provided the context has been
// added to kContexts as well.
TEST(HelpBinding, TheShippedIndexCoversEveryCommandAndTagKeyword) {
  RecordingHelp recording;
  Scratch scratch;
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  // The window binds the index in the program data folder.
  EXPECT_EQ(ide::HelpFileName(), ide::Tfrm_Main::ProgramDataFolder() + "help/Tolvane.index");
  ASSERT_TRUE(ide::HelpOn()) << ide::HelpFileName();
  ide::THelpIndex shipped;
  ASSERT_TRUE(shipped.Load(ide::HelpFileName()));
  std::vector<std::string> keys = ContextKeys();
  keys.push_back("contents");
  // Every keyword a module tag can give.
  core::TVormekWebParser parser;
  // Types without a template give no keyword and are passed over. A template without the %OPT$
  // mark is a keyword as it stands; one with the mark gives a keyword for each operator, so IF KEY
  // %OPT$ A with the operator >= becomes IF KEY >= A.
  for (Integer type = 0; type <= 12; ++type) {
    const std::string tpl = parser.GetTagTemplate(type).Template;
    if (tpl.empty()) continue;
    if (tpl.find("%OPT$") == std::string::npos) {
      keys.push_back(tpl);
      continue;
    }
    for (const char* op : core::kOperatorTexts) keys.push_back(rtl::StringReplace(tpl, "%OPT$", op, {}));
  }
  for (const char* html : {"<table>", "<tr>", "<td>", "<a>", "<img>", "<p>", "<div>", "<span>"}) keys.push_back(html);
  // Two things can be wrong with a key: no entry in the index, or an entry that names a file which
  // is not there. Expectations rather than assertions let one run list each key at fault.
  for (const std::string& key : keys) {
    const std::string topic = shipped.TopicFor(key);
    EXPECT_FALSE(topic.empty()) << key;
    EXPECT_TRUE(rtl::FileExists(topic)) << key << " -> " << topic;
  }
  // Upload has a topic of its own.
  EXPECT_EQ(rtl::ExtractFileName(shipped.TopicFor("ctx-119")), "upload.htm");
  (void)form;
}

// F1 is pressed in the editor while the mouse rests on a ribbon button, and the button's command
// wins over the focused control. Once the mouse has left the button, the focus decides.
TEST(HelpF1, OverARibbonButtonAsksItsCommandsContext) {
  Scratch scratch;
  PointerKept pointer;
  RecordingHelp recording;
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  OpenPlainPage(scratch, form);
  const KeyedIndex index(scratch, ContextKeys());
  // Must come after the window is made, since making the window binds the program's own index and
  // would replace this one.
  ide::SetHelpFile(index.Path());
  ASSERT_EQ(form->ApplicationEvents1, form->FindComponent("ApplicationEvents1"));

  struct Row {
    const char* page;
    vcl::TBasicAction* action;
    const char* context;
  };
  const Row rows[] = {
      {"TargetPage", form->UploadAct, "ctx-119"},
      {"TargetPage", form->CDFSAct, "ctx-68"},
      {"FilePage", form->SaveAct, "ctx-104"},
      // A disabled command's button still names its topic.
      {"FilePage", form->SavePrjAct, "ctx-106"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.context);
    // A button on a page that is not in front is not showing and could not be hovered, so each row
    // first brings its page forward.
    ShowRibbonPage(form, row.page);
    controls::TLumGlowButton* glow = GlowFor(form, row.action);
    ASSERT_NE(glow, nullptr);
    ASSERT_TRUE(glow->Showing());
    HoverOver(glow);
    // Checked before the key is pressed, so that a hover that did not register is not mistaken for
    // a wrong help context.
    ASSERT_EQ(form->HoveredGlowButton(), glow);
    recording.Shown().clear();
    // The key goes to the editor and not to the button, which proves that the answer comes from
    // the hover.
    PressF1(form->HTMLEdit);
    EXPECT_EQ(index.Keys(recording.Shown()), Keys{row.context});
  }
  // The mouse gone from the button: F1 asks the focused editor instead,
  // which without a selected picture has no keyword (the contents only).
  HoverOver(form->HTMLEdit);
  EXPECT_EQ(form->HoveredGlowButton(), nullptr);
  recording.Shown().clear();
  PressF1(form->HTMLEdit);
  EXPECT_EQ(index.Keys(recording.Shown()), Keys{"contents"});
}

// Puts the caret into tags of the HTML view and asks by F1 and by the command, which must agree.
// Words outside a tag ask for nothing at all, not even the contents, unlike the visual editor with
// no picture selected.
TEST(HelpF1, TheTagUnderTheCaretInTheHtmlView) {
  Scratch scratch;
  RecordingHelp recording;
  const std::string page = scratch.Write(
      "f1.htm",
      "<html><body><table border=\"1\"><tr><td>A<!--(PIN 1)-->B<!--(IF VER >= 2)--></td></tr></table>"
      "<p>plain words</p></body></html>");
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  form->Project()->SetFileName(scratch.Project() + "f1.PJT");
  // Set before the page opens: the rows look for their text inside a single line, and reformatted
  // source could break it apart.
  form->HTMLEdit->CodeGenerator.BeautifyCode = false;
  form->OpenPage(page);
  // Module tags are looked up by their general form: the pin number 1 becomes X, and VER and 2
  // become KEY and A, while the operator >= is kept. The index therefore holds no key with the
  // values used in the page.
  const KeyedIndex index(scratch, {"<table>", "<tr>", "<td>", "<!--(PIN X)-->", "<!--(IF KEY >= A)-->", "<p>"});
  ide::SetHelpFile(index.Path());
  form->PageControl->SetActivePage(form->ts_HTML);
  // The handler is called by hand after the page is set, so that the HTML view is filled before
  // its lines are searched.
  form->PageControlChange(form->PageControl);
  Pump();
  memo::TLumMemo* view = form->re_HTML;
  auto& lines = *form->HTMLMemoSrc->Lines();

  struct Row {
    const char* find;  // the caret goes onto the first character after this text
    int offset;        // ... moved by this much
    Keys shown;
  };
  const Row rows[] = {
      {"</table", -3, {"contents", "<table>"}},          // inside the closing tag
      {"<table bor", 0, {"contents", "<table>"}},        // inside the opening tag's attributes
      {"<tr", 0, {"contents", "<tr>"}},                  // a tag without blanks
      {"<!--(PIN", 0, {"contents", "<!--(PIN X)-->"}},   // a module tag: its own keyword
      {"<!--(IF VER >", 0, {"contents", "<!--(IF KEY >= A)-->"}},
      {"plain wo", 0, {}},                               // no tag under the caret: nothing asked
      {"</p", -1, {"contents", "<p>"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.find);
    Integer line = -1, column = -1;
    // Stops at the first line that holds the text; line stays -1 when none does.
    for (Integer i = 0; i < lines.Count() && line < 0; ++i) {
      const size_t at = lines[i].find(row.find);
      if (at != std::string::npos) {
        line = i;
        // The column is the end of the text found plus the offset. For the closing table tag that
        // is 7 - 3 = 4 characters past its start, so the caret stands inside the name, before
        // "ble".
        column = static_cast<Integer>(at + std::string(row.find).size()) + row.offset;
      }
    }
    // A negative line would put the caret nowhere useful, so the row ends here and prints the
    // source actually searched.
    ASSERT_GE(line, 0) << lines.SaveToString();
    view->SetCaret(column, line);
    recording.Shown().clear();
    PressF1(view);
    EXPECT_EQ(index.Keys(recording.Shown()), row.shown);
    // "Help for keyword" asks the same of the view shown.
    recording.Shown().clear();
    // Set again so that the command starts from the same caret as F1 did, whatever the key press
    // left behind.
    view->SetCaret(column, line);
    // Enabled tells the state found by the last update, so the action is refreshed before it is
    // asked.
    form->KeywordHelp->Update();
    ASSERT_TRUE(form->KeywordHelp->Enabled());
    ASSERT_TRUE(form->KeywordHelp->Execute());
    EXPECT_EQ(index.Keys(recording.Shown()), row.shown);
  }
}

// "Help for keyword" waits for a project with a file name: an unnamed one
// answers a made-up name for itself, which must not count.
TEST(HelpCommands, KeywordHelpWaitsForANamedProject) {
  Scratch scratch;
  const std::string page = scratch.Write("k.htm", "<html><body><p>words</p></body></html>");
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  // The page is opened first, which leaves the project's file name as the one thing still lacking.
  form->OpenPage(page);
  ASSERT_FALSE(form->Project()->HasFileName());
  // This is the trap: GetFileName is not empty even for an unnamed project, so the command has to
  // go by HasFileName.
  ASSERT_FALSE(form->Project()->GetFileName().empty());
  form->KeywordHelp->Update();
  EXPECT_FALSE(form->KeywordHelp->Enabled()) << "a page open, the project unnamed";
  form->Project()->SetFileName(scratch.Project() + "k.PJT");
  form->KeywordHelp->Update();
  EXPECT_TRUE(form->KeywordHelp->Enabled()) << "a page open, the project named";
}

// The page shows a module tag as a picture; F1 takes its keyword only while the picture is
// selected. SSN and abc of the page are asked as KEY and A.
TEST(HelpF1, ASelectedTagPictureInVisualGivesItsKeyword) {
  Scratch scratch;
  RecordingHelp recording;
  const std::string page = scratch.Write("pic.htm", "<html><body><p><!--(IF SSN != abc)--></p></body></html>");
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  form->Project()->SetFileName(scratch.Project() + "pic.PJT");
  form->OpenPage(page);
  const KeyedIndex index(scratch, {"<!--(IF KEY != A)-->"});
  ide::SetHelpFile(index.Path());
  const QImage shot = Grab(form->HTMLEdit);
  // The tag's picture is the page's only content, so the box around what is drawn is the picture,
  // and its middle is a sure place to click.
  const vcl::TRect box = InkBox(form->HTMLEdit, shot);
  ASSERT_GT(box.Right, box.Left);

  // No picture selected: the keyword is empty, the contents show.
  PressF1(form->HTMLEdit);
  EXPECT_EQ(index.Keys(recording.Shown()), Keys{"contents"});

  Click(form->HTMLEdit, (box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2);
  ASSERT_NE(form->HTMLEdit->SelectedImage(), nullptr);
  recording.Shown().clear();
  PressF1(form->HTMLEdit);
  EXPECT_EQ(index.Keys(recording.Shown()), (Keys{"contents", "<!--(IF KEY != A)-->"}));
}

TEST(HelpF1, AFocusedControlWithACommandAsksItsContext) {
  Scratch scratch;
  PointerKept pointer;
  RecordingHelp recording;
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  const KeyedIndex index(scratch, ContextKeys());
  ide::SetHelpFile(index.Path());
  ShowRibbonPage(form, "FilePage");
  controls::TLumGlowButton* exit = GlowFor(form, form->ExitAct);
  ASSERT_NE(exit, nullptr);
  // The mouse is taken off the ribbon, as a hovered button would answer before the focused one.
  HoverOver(form->HTMLEdit);
  PressF1(exit);
  // Confirms that the key press met a focused Exit button, so that the context comes from the
  // focus.
  ASSERT_EQ(vcl::Screen->ActiveControl(), exit);
  EXPECT_EQ(index.Keys(recording.Shown()), Keys{"ctx-74"});
}

TEST(HelpF1, AMissingHelpFileAnswersF1WithTheMessageOnce) {
  Scratch scratch;
  PointerKept pointer;
  RecordingHelp recording;
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  OpenPlainPage(scratch, form);
  const std::string missing = scratch.Project() + "help/gone.index";
  // Bound after the window is made, so the missing file takes the place of the program's own
  // index.
  ide::SetHelpFile(missing);
  ShowRibbonPage(form, "TargetPage");
  controls::TLumGlowButton* upload = GlowFor(form, form->UploadAct);
  ASSERT_NE(upload, nullptr);
  HoverOver(upload);
  // A single answer is ready, and the list of boxes asked is compared whole: a second message for
  // the same key press would fail the test.
  DialogScript script({"OK"});
  PressF1(form->HTMLEdit);
  EXPECT_EQ(script.Asked(), std::vector<std::string>{"The help file " + missing + " could not be found."});
  EXPECT_EQ(recording.Shown(), std::vector<std::string>{});
}

TEST(HelpCommands, TheRibbonsHelpButtonAndItsMenu) {
  Scratch scratch;
  PointerKept pointer;
  RecordingHelp recording;
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  form->SetBounds(0, 0, 1100, 700);
  Pump();
  // With "ctx-0" in the index, a request for context 0 would show that topic. Seeing "contents" at
  // the end thus proves that the first menu entry asks for the contents.
  const KeyedIndex index(scratch, {"ctx-0"});
  ide::SetHelpFile(index.Path());
  controls::TLumGlowButton* help = form->mainpager->HelpButton();
  ASSERT_NE(help, nullptr);
  ASSERT_TRUE(help->Showing());

  std::vector<std::string> items;
  // Starts as true so that the check fails if the entry is never met in the menu.
  bool keywordEnabled = true;
  QPoint menuAt;
  QTimer poll;
  // An interval of zero fires at each turn of the event loop, the menu's own loop included, so the
  // menu is found as soon as it is up.
  poll.setInterval(0);
  int turns = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* w = QApplication::activePopupWidget();
    if (!w) {
      // Gives up after 500 turns without a pop-up, so that the timer does not run on when no menu
      // comes.
      if (++turns > 500) poll.stop();
      return;
    }
    // Stopped before any key is sent, since the keys may run events and would bring the timer in
    // here again.
    poll.stop();
    menuAt = w->geometry().topLeft();
    for (Integer i = 0; i < form->HelpPopup->Items()->Count(); ++i) {
      vcl::TMenuItem* item = form->HelpPopup->Items()->Items(i);
      items.push_back(item->Caption());
      if (item->Action() == form->KeywordHelp) keywordEnabled = item->Enabled();
    }
    // The first entry, "Help".
    QTest::keyClick(w, Qt::Key_Down);
    // Down marks the first entry and Return picks it. Pop-ups still open after that are closed, so
    // that the click that opened the menu can return.
    QTest::keyClick(w, Qt::Key_Return);
    while (QWidget* top = QApplication::activePopupWidget()) top->close();
  });
  // Started before the click, because the mouse press may not return until the menu is closed.
  poll.start();
  const QPoint centre(help->Width() / 2, help->Height() / 2);
  QTest::mouseMove(help->Widget(), centre);
  QTest::mousePress(help->Widget(), Qt::LeftButton, {}, centre);
  QTest::mouseRelease(help->Widget(), Qt::LeftButton, {}, centre);
  Pump();
  poll.stop();
  EXPECT_EQ(items, (std::vector<std::string>{"Help", "Help for keyword", "&About"}));
  EXPECT_FALSE(keywordEnabled) << "no project, no page";
  // The point is null only at (0, 0), so this holds once the menu has come up anywhere but the
  // screen's corner.
  EXPECT_FALSE(menuAt.isNull()) << "the menu showed";
  EXPECT_EQ(index.Keys(recording.Shown()), Keys{"contents"});
}

// Follows three help requests through the application's handler and a TApplicationEvents object.
// Context 7 reaches the outer handler, as the object has none of its own yet; 8 stops at the inner
// one; 9 reaches the outer one again once the object is gone.
TEST(HelpCommands, ApplicationEventsStandInFrontAndStepBack) {
  RecordingHelp recording;
  std::vector<std::string> heard;
  // Kept and put back at the end, as the handler set here refers to the local list.
  const vcl::THelpEvent before = vcl::Application->OnHelp;
  vcl::Application->OnHelp = [&heard](vcl::Word command, intptr_t data, bool& callHelp) {
    heard.push_back("outer " + std::to_string(command) + " " + std::to_string(data));
    callHelp = false;
    return true;
  };
  {
    vcl::TComponent owner(nullptr);
    // Belongs to owner and is freed with it at the closing brace, which is what takes its handler
    // out of the way.
    auto* events = new vcl::TApplicationEvents(&owner);
    // Without a handler of its own the request goes on.
    EXPECT_TRUE(vcl::Application->HelpContext(7));
    // Leaves callHelp as it came, whereas the outer handler sets it to false to say that the
    // request is dealt with.
    events->OnHelp = [&heard](vcl::Word command, intptr_t data, bool&) {
      heard.push_back("inner " + std::to_string(command) + " " + std::to_string(data));
      return true;  // left to the class library: nothing shows, the answer is false
    };
    EXPECT_FALSE(vcl::Application->HelpContext(8));
  }
  EXPECT_TRUE(vcl::Application->HelpContext(9));
  EXPECT_EQ(heard, (std::vector<std::string>{"outer 1 7", "inner 1 8", "outer 1 9"}));
  vcl::Application->OnHelp = before;
}
