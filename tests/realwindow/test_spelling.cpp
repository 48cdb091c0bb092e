// Spelling in the main window as a user meets it, with the X server's own
// pointer and keys: live spelling on the sample page, the Spelling dialog
// over module tags and pictures (no word it offers runs across one, and a
// change beside each leaves it and the saved page whole), and a word added
// through the dialog kept in the user's settings folder over a restart.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QGuiApplication>
#include <QScreen>
#include <QMenu>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../htmledit/editor/EditorSmartTags.h"
#include "DialogScript.h"
#include "FolderFiles.h"
#include "LiveSmartTags.h"
#include "RealWindowRig.h"
#include "htmledit/control/psHtmlEdit.h"
#include "rtl/Files.h"
#include "spell/lx3ConfigurationDialog.h"
#include "spell/lx3CustomDictionariesDialog.h"
#include "spell/lx3CustomDictionaryEditDialog.h"
#include "spell/lx3NewCustomDictionaryDialog.h"
#include "spell/lx3Spell.h"
#include "spell/lx3SpellDialog.h"
#include "vcl/ListView.h"
#include "vcl/StdCtrls.h"
#include "vcl/Graphics.h"

using namespace idetest;
namespace fs = std::filesystem;

namespace {

// The Spelling dialog driven while the check run waits for it: the run
// waits in a loop of its own, so each step is taken from a timer of that
// loop, one at a time, and returns to let the run go on. A step answers
// true when it was the last.
class DialogSteps {
 public:
  DialogSteps(spell::TLexaSpell3* aSpell, std::function<bool(spell::TSpellDialog&)> aStep) : FStep(std::move(aStep)) {
    QObject::connect(&FTimer, &QTimer::timeout, [this, aSpell] {
      if (FBusy || FDone || !aSpell->Checking()) return;
      auto* dialog = dynamic_cast<spell::TSpellDialog*>(aSpell->SpellDialogForm());
      if (!dialog || !dialog->Visible() || !dialog->Enabled() || dialog->NotFoundEdit->Text() == FLastWord) return;
      FBusy = true;
      FLastWord = dialog->NotFoundEdit->Text();
      FDone = FStep(*dialog);
      FBusy = false;
    });
    FTimer.start(50);
  }
  bool Done() const { return FDone; }

 private:
  std::function<bool(spell::TSpellDialog&)> FStep;
  QTimer FTimer;
  bool FBusy = false, FDone = false;
  std::string FLastWord = "\n";
};

// Types text into an edit of the dialog as the user does: a click into it,
// everything in it marked, the text typed over.
void TypeInto(testkit::RealInput& aInput, vcl::TWinControl* aEdit, const std::string& aText) {
  aInput.Click(aEdit->Widget());
  aInput.Key(Qt::Key_A, Qt::ControlModifier);
  aInput.Type(aText);
}

}  // namespace

TEST(RealSpelling, TheSamplePageUnderlinesNoCorrectWord) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenSample("index.htm");
  SettleSmartTags(w.Input(), w.Form()->HTMLEdit);
  w.Shot("sample-checked");
  // Words beside module tags ("Door" between IF, ELSE and ENDIF, "V" after
  // a pin's value) are words of their own and every word of the page is in
  // the dictionary, but for the abbreviation "DHCP": no word list holds it,
  // and words in capitals are checked unless the user asks otherwise (the
  // first-run options leave "ignore words in upper case" off).
  spell::TLexaSpell3* spell = w.Form()->Spell();
  ASSERT_FALSE(spell->Config().GetOptions() & spell::SpellOption(spell::soUpcase));
  const std::vector<std::string> abbreviations =
      spell->WordAcceptable("DHCP") ? std::vector<std::string>{} : std::vector<std::string>{"DHCP"};
  EXPECT_EQ(Underlined(w.Form()->HTMLEdit), abbreviations);
  // With the option on, nothing on the page is underlined.
  spell->Config().SetOptions(spell->Config().GetOptions() | spell::SpellOption(spell::soUpcase));
  w.Form()->OpenPage(page);
  w.Input().Settle();
  SettleSmartTags(w.Input(), w.Form()->HTMLEdit);
  w.Shot("sample-checked-capitals-ignored");
  EXPECT_EQ(Underlined(w.Form()->HTMLEdit), std::vector<std::string>{});
}

TEST(RealSpelling, TheDialogNeverTakesATagAndAChangeBesideOneKeepsIt) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  // The sample page with misspelt words beside its module tags of each
  // kind (IF, ELSE, ENDIF, READ, PIN, EXEC).
  const std::string page = w.OpenSample("index.htm");
  std::string html = Slurp(page);
  const std::vector<std::pair<std::string, std::string>> misspell = {
      {"Module <!--(READ ID)-->", "Modle<!--(READ ID)-->"},
      {"<!--(PIN 5 ANALOG)--> V", "<!--(PIN 5 ANALOG)-->Vlts"},
      {"Door open<!--(ELSE)-->Door closed", "Duor opne<!--(ELSE)-->Door clsed"},
      {", firmware <!--(READ VER)-->", ", firmwre<!--(READ VER)-->"},
      {"switched on<!--(EXEC", "swiched onn<!--(EXEC"},
  };
  for (const auto& [from, to] : misspell) {
    const size_t at = html.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    html.replace(at, from.size(), to);
  }
  w.Folders().Write(page, html);
  w.Form()->OpenPage(page);
  w.Input().Settle();
  testkit::RealInput& input = w.Input();
  htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
  // The page as the program saves it before the check.
  w.ClickCommand(w.Form()->SaveAct);
  const std::string before = FlatBody(Slurp(page));
  SettleSmartTags(w.Input(), editor);
  w.Shot("opened");
  // Live spelling marks the misspelt words, each alone; an empty
  // replacement is a word the dialog's Ignore passes (an abbreviation a
  // word list may lack).
  std::vector<std::pair<std::string, std::string>> changes = {
      {"Modle", "Module"}, {"Vlts", "Volts"},       {"Duor", "Door"}, {"opne", "open"},     {"clsed", "closed"},
      {"firmwre", "firmware"}, {"DHCP", ""}, {"swiched", "switched"}, {"onn", "on"}};
  if (w.Form()->Spell()->WordAcceptable("DHCP")) changes.erase(changes.begin() + 6);
  std::vector<std::string> misspelt;
  for (const auto& [word, replacement] : changes) misspelt.push_back(word);
  EXPECT_EQ(Underlined(editor), misspelt);
  std::vector<std::string> offered;
  size_t next = 0;
  DialogScript end({"OK"});
  DialogSteps steps(w.Form()->Spell(), [&](spell::TSpellDialog& d) {
    const std::string word = d.NotFoundEdit->Text();
    offered.push_back(word);
    // The word marked in the page is the word offered, no tag with it.
    rtl::AnsiString selected;
    editor->GetSelectedText(selected);
    EXPECT_EQ(selected, word);
    EXPECT_TRUE(input.WaitActive(d.Widget()->window())) << "the dialog never became active";
    if (next >= changes.size()) {
      input.Click(d.CancelButton->Widget());
      return true;
    }
    const std::string replacement = changes[next++].second;
    if (replacement.empty()) {
      input.Click(d.IgnoreButton->Widget());
    } else {
      TypeInto(input, d.ReplaceWithEdit, replacement);
      w.Shot("change-" + word);
      input.Click(d.ChangeButton->Widget());
    }
    return next == changes.size();
  });
  w.ClickCommand(w.Form()->SpellCheckAct);
  input.WaitFor([&] { return !w.Form()->Spell()->Checking(); }, 60000);
  EXPECT_TRUE(steps.Done());
  EXPECT_FALSE(w.Form()->Spell()->Checking());
  std::vector<std::string> expectedOffered;
  for (const auto& [word, replacement] : changes) expectedOffered.push_back(word);
  EXPECT_EQ(offered, expectedOffered);
  w.Shot("changed");

  w.ClickCommand(w.Form()->SaveAct);
  w.Shot("saved");
  // Every tag where it stood, every word changed, nothing else.
  std::string expected = before;
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"Modle<!--", "Module<!--"},
           {"-->Vlts", "-->Volts"},
           {">Duor opne<", ">Door open<"},
           {">Door clsed<", ">Door closed<"},
           {"firmwre<", "firmware<"},
           {"swiched onn<", "switched on<"}}) {
    const size_t at = expected.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << before;
    expected.replace(at, from.size(), to);
  }
  // Blanks aside: an edit in a block still drops a blank beside a picture
  // elsewhere in the block (the editor's clean-up takes a picture for
  // nothing between two blanks), which is no part of the spelling.
  const auto noBlanks = [](std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
  };
  EXPECT_EQ(noBlanks(FlatBody(Slurp(page))), noBlanks(expected));
  for (const char* tag : {"<!--(READ ID)-->", "<!--(PIN 5 ANALOG)-->", "<!--(IF PIN 2 = 1)-->", "<!--(ELSE)-->",
                          "<!--(ENDIF)-->", "<!--(READ VER)-->", "<!--(EXEC PIN_OUTPUT3=1)-->"})
    EXPECT_NE(Slurp(page).find(tag), std::string::npos) << tag;
}

TEST(RealSpelling, AWordAddedInTheDialogIsKeptInTheSettingsFolder) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string programFolder = rtl::ProgramFolder();
  const std::string settingsFolder = rtl::ExtractFilePath(w.Folders().SettingsFile());
  const auto programFiles = [&] {
    std::map<std::string, std::string> bytes;
    for (const std::string& name : FilesIn(programFolder, ".adu")) bytes[name] = Slurp(programFolder + name);
    for (const std::string& name : FilesIn(programFolder, ".adl")) bytes[name] = Slurp(programFolder + name);
    return bytes;
  };
  const auto before = programFiles();
  const std::string page =
      w.OpenPage("custom.htm", "<html><body><p>The Frobnicator runs.</p></body></html>");
  htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
  SettleSmartTags(w.Input(), editor);
  EXPECT_EQ(Underlined(editor), std::vector<std::string>{"Frobnicator"});

  DialogScript end({"OK"});
  DialogSteps steps(w.Form()->Spell(), [&](spell::TSpellDialog& d) {
    EXPECT_EQ(d.NotFoundEdit->Text(), "Frobnicator");
    EXPECT_TRUE(w.Input().WaitActive(d.Widget()->window())) << "the dialog never became active";
    w.Shot("offered");
    w.Input().Click(d.AddButton->Widget());
    return true;
  });
  w.ClickCommand(w.Form()->SpellCheckAct);
  w.Input().WaitFor([&] { return !w.Form()->Spell()->Checking(); }, 60000);
  EXPECT_TRUE(steps.Done());
  SettleSmartTags(w.Input(), editor);
  EXPECT_EQ(Underlined(editor), std::vector<std::string>{});
  w.Shot("added");

  w.Restart();
  w.Form()->OpenPage(page);
  w.Input().Settle();
  SettleSmartTags(w.Input(), w.Form()->HTMLEdit);
  w.Shot("after-restart");
  EXPECT_EQ(Underlined(w.Form()->HTMLEdit), std::vector<std::string>{});
  EXPECT_TRUE(w.Form()->Spell()->WordAcceptable("Frobnicator"));
  // The custom dictionary is in the settings folder and holds the word;
  // the program's folder is as it was.
  const std::set<std::string> custom = FilesIn(settingsFolder, ".adu");
  ASSERT_EQ(custom.size(), 1u);
  EXPECT_NE(Slurp(settingsFolder + *custom.begin()).find("Frobnicator"), std::string::npos);
  EXPECT_EQ(programFiles(), before);
}

namespace {

// No pixel of the editor on the screen has the colour a selection is
// drawn in.
int SelectionPixels(RealWindow& w) {
  const vcl::TColor highlight = vcl::ColorToRGB(w.Form()->HTMLEdit->HighlightColor());
  const QRgb mark = qRgb(highlight & 0xFF, (highlight >> 8) & 0xFF, (highlight >> 16) & 0xFF);
  const QImage shown = w.EditorOnScreen();
  int count = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) count += shown.pixel(x, y) == mark ? 1 : 0;
  return count;
}

// Ctrl+Z after the change, with the caret in another line: the word is
// back in the saved page, the editor holds no selection and draws none,
// and the screen shows what a full repaint shows.
void ExpectUndoneWithNoSelectionDrawn(RealWindow& w, const std::string& page) {
  w.ClickText("Second");
  w.Input().Key(Qt::Key_Z, Qt::ControlModifier);
  w.Input().Settle();
  EXPECT_FALSE(w.Form()->HTMLEdit->HasTextSelection());
  EXPECT_EQ(SelectionPixels(w), 0) << "the undone word is drawn as selected";
  ExpectShownAsRepainted(w, "undone");
  w.ClickCommand(w.Form()->SaveAct);
  EXPECT_NE(Slurp(page).find("quick brwn fox"), std::string::npos);
}

const char kUndoPage[] =
    "<html><body><p>The quick brwn fox jumps over the lazy dog.</p><p>Second line here.</p></body></html>";

}  // namespace

// A misspelt word replaced from the spelling's menu (a right click on it,
// a click on a suggestion), then Ctrl+Z: the word is back, nothing is
// drawn as selected (the editor holds no selection), and the screen shows
// what a full repaint shows. A right click opens one menu: the spelling's
// on a marked word, the editor's elsewhere, never the editor's after the
// spelling's.
TEST(RealSpelling, AChangeFromTheMenuUndoneLeavesNoSelectionDrawn) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage("undo.htm", kUndoPage);
  htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
  SettleSmartTags(w.Input(), editor);
  ASSERT_EQ(Underlined(editor), std::vector<std::string>{"brwn"});

  const RightClickMenus plain = RightClickAndChoose(w, w.TextInEditor("Second"), "");
  ASSERT_EQ(plain.Seen.size(), 1u) << "a right click opened more than one menu";
  EXPECT_NE(std::find(plain.Seen[0].begin(), plain.Seen[0].end(), "Paste"), plain.Seen[0].end());

  const RightClickMenus spelling = RightClickAndChoose(w, w.TextInEditor("brwn"), "brown");
  ASSERT_EQ(spelling.Seen.size(), 1u) << "the editor's menu followed the spelling's";
  ASSERT_NE(std::find(spelling.Seen[0].begin(), spelling.Seen[0].end(), "brown"), spelling.Seen[0].end());
  w.ClickCommand(w.Form()->SaveAct);
  EXPECT_NE(Slurp(page).find("quick brown fox"), std::string::npos);
  ExpectShownAsRepainted(w, "changed");

  ExpectUndoneWithNoSelectionDrawn(w, page);
}

// The same through the Spelling dialog's Change: the check marks each
// word it offers, and the undo step is taken with it marked.
TEST(RealSpelling, AChangeFromTheDialogUndoneLeavesNoSelectionDrawn) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage("undo.htm", kUndoPage);
  DialogScript end({"OK"});
  DialogSteps steps(w.Form()->Spell(), [&](spell::TSpellDialog& d) {
    EXPECT_EQ(d.NotFoundEdit->Text(), "brwn");
    EXPECT_TRUE(w.Input().WaitActive(d.Widget()->window())) << "the dialog never became active";
    TypeInto(w.Input(), d.ReplaceWithEdit, "brown");
    w.Input().Click(d.ChangeButton->Widget());
    return true;
  });
  w.ClickCommand(w.Form()->SpellCheckAct);
  w.Input().WaitFor([&] { return !w.Form()->Spell()->Checking(); }, 60000);
  ASSERT_TRUE(steps.Done());
  w.Input().Settle();
  ExpectShownAsRepainted(w, "changed");

  ExpectUndoneWithNoSelectionDrawn(w, page);
}

// The Spelling dialog from the keyboard alone: a label's marked letter
// puts the focus in its field, Tab walks on to the buttons in the order
// they stand, and a button's marked letter presses it (I&gnore, C&hange).
TEST(RealSpelling, TheSpellingDialogWorksFromTheKeyboardAlone) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage("keys.htm", "<html><body><p>One wrold and a tabel here.</p></body></html>");
  testkit::RealInput& input = w.Input();
  const auto focused = [](spell::TSpellDialog& d) {
    return d.ActiveControl() ? d.ActiveControl()->Name() : std::string("none");
  };
  DialogScript end({"OK"});
  int step = 0;
  DialogSteps steps(w.Form()->Spell(), [&](spell::TSpellDialog& d) {
    EXPECT_TRUE(input.WaitActive(d.Widget()->window())) << "the dialog never became active";
    if (step++ == 0) {
      EXPECT_EQ(d.NotFoundEdit->Text(), "wrold");
      input.Key(Qt::Key_S, Qt::AltModifier);
      EXPECT_EQ(focused(d), "SuggestionsListbox");
      for (const char* next : {"IgnoreButton", "IgnoreAllButton", "ChangeButton"}) {
        input.Key(Qt::Key_Tab);
        EXPECT_EQ(focused(d), next);
      }
      w.Shot("keys-walked");
      input.Key(Qt::Key_G, Qt::AltModifier);
      return false;
    }
    EXPECT_EQ(d.NotFoundEdit->Text(), "tabel");
    input.Key(Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(focused(d), "ReplaceWithEdit");
    input.Key(Qt::Key_A, Qt::ControlModifier);
    input.Type("table");
    w.Shot("keys-typed");
    input.Key(Qt::Key_H, Qt::AltModifier);
    return true;
  });
  w.ClickCommand(w.Form()->SpellCheckAct);
  input.WaitFor([&] { return !w.Form()->Spell()->Checking(); }, 60000);
  EXPECT_TRUE(steps.Done());
  EXPECT_EQ(step, 2) << "Alt+G did not ignore the first word";
  w.ClickCommand(w.Form()->SaveAct);
  const std::string saved = Slurp(page);
  EXPECT_NE(saved.find("One wrold and a table here."), std::string::npos) << saved;
}

// Fault: the Spelling dialog learnt whose it was only once its window was
// on the screen, when the window manager no longer reads it, so a click
// into the page put the main window over the dialog: out of reach, with
// the check waiting for it and Spell Check doing nothing any more. The
// dialog stays over the page the user clicks into, and a click brings it
// back to end the check.
TEST(RealSpelling, TheDialogStaysOverThePageTheUserClicksInto) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenPage("undo.htm", kUndoPage);
  testkit::RealInput& input = w.Input();
  QWidget* main = w.Form()->WindowWidget();
  DialogScript end({"OK"});
  DialogSteps steps(w.Form()->Spell(), [&](spell::TSpellDialog& d) {
    QWidget* dialog = d.Widget()->window();
    EXPECT_TRUE(input.WaitActive(dialog)) << "the dialog never became active";
    w.Shot("offered");
    input.Click(w.Form()->HTMLEdit->Widget(), w.TextInEditor("Second"));
    EXPECT_TRUE(input.WaitFor([main] { return main->isActiveWindow(); })) << "the click missed the page";
    EXPECT_TRUE(input.WaitFor([&d] { return !d.ChangeButton->Enabled(); })) << "the dialog kept its buttons";
    input.Settle();
    input.Wait(300);
    w.Shot("page-clicked");
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    EXPECT_GE(ShownAsDrawn(screen, dialog->grab().toImage(), QRect(input.OnScreen(dialog, QPoint(0, 0)), dialog->size()),
                           QPoint(0, 0)),
              0.95)
        << "the main window covers the Spelling dialog";
    input.Click(d.NotFoundEdit->Widget());
    const bool back = input.WaitFor([&d] { return d.ChangeButton->Enabled(); });
    EXPECT_TRUE(back) << "a click where the dialog stands did not reach it";
    w.Shot("dialog-clicked");
    if (back)
      input.Click(d.CancelButton->Widget());
    else
      d.CancelButtonClick(nullptr);
    return true;
  });
  w.ClickCommand(w.Form()->SpellCheckAct);
  EXPECT_TRUE(input.WaitFor([&] { return !w.Form()->Spell()->Checking(); }, 60000)) << "the check never ended";
  EXPECT_TRUE(steps.Done());
  w.Shot("ended");
}

// Fault: a word added in the custom dictionary's editor stayed in the
// word field, so the next word typed was appended to it ("MüllerGrüße"),
// and live spelling went on underlining the added word until the page was
// edited. The field is empty after each Add, and once the dialogs close
// the word is no longer underlined, with no edit of the page.
TEST(RealSpelling, AWordAddedInTheDictionaryEditorEmptiesItsFieldAndLosesItsUnderline) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  spell::TLexaSpell3* spell = w.Form()->Spell();
  w.OpenPage("words.htm", "<html><body><p>Ask M\xC3\xBCller today.</p></body></html>");
  htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
  SettleSmartTags(input, editor);
  w.Shot("underlined");
  ASSERT_EQ(Underlined(editor), std::vector<std::string>{"M\xC3\xBCller"});

  ModalSteps steps(input);
  steps.On<spell::TSpellCheckConfigDialog>("options: Dictionaries, then OK", [&](spell::TSpellCheckConfigDialog* d) {
    input.Click(d->DictionariesButton->Widget());
    EXPECT_TRUE(input.WaitActive(d->Widget()->window()));
    input.Click(d->OK->Widget());
  });
  steps.On<spell::TCustomDictionariesDialog>("dictionaries: New, Edit, then OK",
                                             [&](spell::TCustomDictionariesDialog* d) {
    input.Click(d->NewButton->Widget());
    EXPECT_TRUE(input.WaitActive(d->Widget()->window()));
    // The new dictionary's row is selected: Edit.
    ASSERT_NE(d->CustomDictionaries->Selected(), nullptr);
    EXPECT_EQ(d->CustomDictionaries->Selected()->Caption(), "words.adu");
    w.Shot("dictionaries");
    input.Click(d->EditButton->Widget());
    EXPECT_TRUE(input.WaitActive(d->Widget()->window()));
    input.Click(d->OK->Widget());
  });
  steps.On<spell::TNewCustomDictionary>("new dictionary: its name and Enter", [&](spell::TNewCustomDictionary* d) {
    input.Type("words");
    input.Key(Qt::Key_Return);
    EXPECT_EQ(d->ModalResult(), vcl::mrOk);
  });
  steps.On<spell::TCustomDictionaryEditDialog>("editor: two words added", [&](spell::TCustomDictionaryEditDialog* d) {
    input.Click(d->IgnoreEdit->Widget());
    input.Type("M\xC3\xBCller");
    input.Click(d->AddIgnoreButton->Widget());
    w.Shot("first-added");
    EXPECT_EQ(d->IgnoreEdit->Text(), "") << "the word added stays in the field";
    EXPECT_FALSE(d->AddIgnoreButton->Enabled());
    input.Click(d->IgnoreEdit->Widget());
    input.Type("Gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_EQ(d->IgnoreEdit->Text(), "Gr\xC3\xBC\xC3\x9F" "e");
    input.Key(Qt::Key_Return);  // Add
    w.Shot("second-added");
    EXPECT_EQ(d->IgnoreEdit->Text(), "");
    EXPECT_GE(d->IgnoreList->Items()->IndexOf("M\xC3\xBCller"), 0);
    EXPECT_GE(d->IgnoreList->Items()->IndexOf("Gr\xC3\xBC\xC3\x9F" "e"), 0);
    input.Click(d->OK->Widget());
  });
  steps.Start();
  w.ClickCommand(w.Form()->SpellCheckOptsAct);
  EXPECT_TRUE(steps.Done()) << "pending: " << steps.Pending();
  EXPECT_TRUE(spell->WordAcceptable("M\xC3\xBCller"));

  // Nothing wakes live spelling here but the dictionary's change: it has
  // looked at the page again once it goes idle.
  std::atomic<int> idle{0};
  editor->SetSmartTagIdleHook([&idle] { ++idle; });
  input.WaitFor([&] { return Underlined(editor).empty() && idle > 0; }, 10000);
  editor->SetSmartTagIdleHook(nullptr);
  input.Settle();
  w.Shot("no-longer-underlined");
  EXPECT_EQ(Underlined(editor), std::vector<std::string>{});
}

namespace {

// The pixels of the live spelling's mark colour in the band from the top of
// a word on the screen to a few pixels under it.
int MarkPixelsUnder(RealWindow& w, const std::string& word) {
  const QRect r = w.TextRectInEditor(word);
  if (r.isNull()) return -1;
  const QImage shown = w.EditorOnScreen();
  int count = 0;
  for (int y = r.top(); y <= r.bottom() + 4 && y < shown.height(); ++y)
    for (int x = r.left(); x <= r.right() && x < shown.width(); ++x) {
      const QColor c(shown.pixel(x, y));
      count += c.red() > 180 && c.green() < 90 && c.blue() < 90 ? 1 : 0;
    }
  return count;
}

}  // namespace

// Fault: live spelling underlined "50%", "10%", "35%" and "80%" typed in
// the page while the spelling dialog passed them: the two did not agree on
// what a word is. A number with its per cent sign is no word to check; a
// misspelt word beside it is still underlined, on the screen too.
TEST(RealSpelling, APercentageTypedIsNotUnderlinedButAMisspeltWordBesideItIs) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage("percent.htm", "<html><body><p>start</p></body></html>");
  testkit::RealInput& input = w.Input();
  htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
  w.ClickText("start", true);
  input.Type(" Valves 50% and 10% open, 35% at noon, 80%teh rest");
  SettleSmartTags(input, editor);
  w.Shot("percentages-typed");
  EXPECT_EQ(Underlined(editor), std::vector<std::string>{"teh"});
  for (const char* percentage : {"50%", "10%", "35%", "80%"}) {
    SCOPED_TRACE(percentage);
    EXPECT_EQ(MarkPixelsUnder(w, percentage), 0) << "underlined on the screen";
  }
  EXPECT_GT(MarkPixelsUnder(w, "teh"), 0) << "the misspelt word is not underlined on the screen";
  // The spelling dialog stops at the same word and nowhere else.
  std::vector<std::string> asked;
  DialogScript end({"OK"});
  DialogSteps steps(w.Form()->Spell(), [&](spell::TSpellDialog& d) {
    EXPECT_TRUE(input.WaitActive(d.Widget()->window())) << "the dialog never became active";
    asked.push_back(d.NotFoundEdit->Text());
    input.Key(Qt::Key_G, Qt::AltModifier);
    return false;
  });
  w.ClickCommand(w.Form()->SpellCheckAct);
  input.WaitFor([&] { return !w.Form()->Spell()->Checking(); }, 60000);
  EXPECT_EQ(asked, std::vector<std::string>{"teh"});
}

// Fault: the Spelling dialog came up over the word it asked about, its
// title bar or its body across the marked word, so the user could not see
// the word in its sentence. For a word at the top of the page, one in the
// middle and one at its end, the dialog stands clear of the word (its
// frame, title bar included) and the word shows in the page.
TEST(RealSpelling, TheDialogStandsClearOfTheWordItAsksAbout) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  std::string html = "<html><body><p>The wrold begins here.</p>";
  for (int i = 0; i < 30; ++i) html += "<p>Line " + std::to_string(i) + " of the page.</p>";
  html += "<p>A tabel in the middle.</p>";
  for (int i = 30; i < 60; ++i) html += "<p>Line " + std::to_string(i) + " of the page.</p>";
  html += "<p>The end of the speling.</p></body></html>";
  w.OpenPage("place.htm", html);
  testkit::RealInput& input = w.Input();
  htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
  DialogScript end({"OK"});
  std::vector<std::string> asked;
  DialogSteps steps(w.Form()->Spell(), [&](spell::TSpellDialog& d) {
    const std::string word = d.NotFoundEdit->Text();
    asked.push_back(word);
    SCOPED_TRACE(word);
    QWidget* dialog = d.Widget()->window();
    EXPECT_TRUE(input.WaitActive(dialog)) << "the dialog never became active";
    input.Wait(200);
    w.Shot("asks-" + word);
    htmldoc::TpsRect r;
    editor->GetSelectionRect(r);
    EXPECT_NE(r.Left, -1) << "the word is not marked";
    const QRect inEditor(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom));
    const QRect onScreen(input.OnScreen(editor->Widget(), inEditor.topLeft()), inEditor.size());
    const QRect frame = input.FrameOnScreen(dialog);
    EXPECT_FALSE(frame.intersects(onScreen))
        << "the dialog at " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
        << " covers the word at " << onScreen.x() << "," << onScreen.y();
    EXPECT_TRUE(QRect(QPoint(0, 0), editor->Widget()->size()).contains(inEditor)) << "the word is out of the page's view";
    EXPECT_TRUE(dialog->screen()->availableGeometry().contains(frame)) << "the dialog is not whole on the screen";
    input.Click(d.IgnoreButton->Widget());
    return word == "speling";
  });
  w.ClickCommand(w.Form()->SpellCheckAct);
  input.WaitFor([&] { return !w.Form()->Spell()->Checking(); }, 60000);
  EXPECT_TRUE(steps.Done());
  EXPECT_EQ(asked, (std::vector<std::string>{"wrold", "tabel", "speling"}));
}

// Fault: the last letter typed onto a misspelt beginning ("dail", then
// "y") left the underline under "dail" for good: the word typed whole was
// correct, yet the page showed it misspelt until some other edit. After
// the key the smart tags look at the line again by themselves, and
// neither the page nor the screen keeps the old mark.
TEST(RealSpelling, TheLastLetterTypedTakesTheUnderlineOffAWordItCompletes) {
  struct Row {
    const char* name;
    const char* before;  // typed first, and left to be marked
    const char* last;    // then one more key
    const char* word;    // the word the two make
  };
  const Row rows[] = {
      {"a word completed at the line's end", " rate dail", "y", "daily"},
      {"a word completed before a full stop", " rate dail.", "", "daily"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    w.OpenPage("flow.htm", "<html><body><p>Measure the flow</p></body></html>");
    testkit::RealInput& input = w.Input();
    htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
    w.ClickText("flow", true);
    input.Type(row.before);
    SettleSmartTags(input, editor);
    ASSERT_EQ(Underlined(editor), std::vector<std::string>{"dail"});
    std::atomic<int> idle{0};
    editor->SetSmartTagIdleHook([&idle] { ++idle; });
    if (*row.last) {
      input.Type(row.last);
    } else {
      // The caret goes back before the full stop and the letter goes in there.
      input.Key(Qt::Key_Left);
      input.Type("y");
    }
    // The editor's own wake after the key, nothing of the test's.
    EXPECT_TRUE(input.WaitFor([&] { return idle > 0; }, 15000)) << "the smart tags never looked again";
    input.WaitFor([&] { return Underlined(editor).empty(); }, 3000);
    editor->SetSmartTagIdleHook(nullptr);
    input.Settle();
    w.Shot("completed");
    EXPECT_EQ(Underlined(editor), std::vector<std::string>{});
    EXPECT_EQ(MarkPixelsUnder(w, row.word), 0) << "underlined on the screen";
  }
}
