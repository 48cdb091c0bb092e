// The program's dialogs answer the keyboard as dialogs do, through the X
// server's own keys: Escape closes each one without effect (its Cancel
// button, or its close when it has none) and Enter runs its default button
// (or the button that closes it with OK); a found module is picked by Enter
// and by a double click.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "DeviceRig.h"
#include "DialogScript.h"
#include "DialogWalk.h"
#include "RealWindowRig.h"
#include "TableAsRead.h"
#include "core/forms/CustTagEditU.h"
#include "core/forms/DeviceConfigU.h"
#include "core/forms/DeviceSelU.h"
#include "grid/GridComponent.h"
#include "htmledit/control/psHtmlEdit.h"
#include "ide/CommandForms.h"
#include "ide/CreateLinkOrAnchorDlg.h"
#include "ide/InsertPictureDlg.h"
#include "ide/InsertTableDlg.h"
#include "ribbon/RorIvezEviPager.h"
#include "rtl/Files.h"
#include "controls/LumGlowButton.h"
#include "spell/engine/lx3CustomDictionary.h"
#include "spell/lx3ConfigurationDialog.h"
#include "support/MoxIPAddress.h"
#include "support/MoxProgressDialog.h"
#include "spell/lx3CustomDictionariesDialog.h"
#include "spell/lx3CustomDictionaryEditDialog.h"
#include "spell/lx3NewCustomDictionaryDialog.h"
#include "spell/lx3Spell.h"
#include "spell/lx3SpellDialog.h"
#include "spell/lx3Thesaurus.h"
#include "spell/lx3ThesaurusDialog.h"
#include "vcl/ComCtrls.h"
#include "vcl/Pictures.h"
#include "vcl/Grids.h"
#include "vcl/ListView.h"
#include "vcl/Menus.h"
#include "vcl/Spin.h"
#include "vcl/StdCtrls.h"

using namespace idetest;
namespace fs = std::filesystem;

namespace {

using spell::TCustomDictionariesDialog;
using spell::TCustomDictionaryEditDialog;
using spell::TNewCustomDictionary;
using spell::TSpellCheckConfigDialog;

// The custom dictionary files of that name under a folder.
std::vector<std::string> FindFiles(const std::string& folder, const std::string& name) {
  std::vector<std::string> found;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->path().filename() == name) found.push_back(it->path().string());
  return found;
}

// The centre of a list view row's caption, in the list's coordinates.
QPoint RowCentre(vcl::TListView* list, rtl::Integer row) {
  const vcl::TRect r = list->ItemRect(row);
  return QPoint(list->CaptionLeft() + 8, (r.Top + r.Bottom) / 2);
}

// Select device opened from the ribbon, its address fields at the default
// address: for each step, `choose` puts the caret or a chosen stretch where
// the step says, the step's digits are typed, and the fields must then
// read the step's address.
template <typename Step, size_t N, typename Choose>
void TypeIntoTheAddressFields(RealWindow& w, const char* what, const Step (&steps)[N], Choose choose) {
  testkit::RealInput& input = w.Input();
  ModalSteps modal(input);
  modal.On<core::TFrmDeviceSel>(what, [&](core::TFrmDeviceSel* d) {
    ASSERT_EQ(d->IPAddr->GetText(), "192.168.100.128");
    for (const Step& s : steps) {
      SCOPED_TRACE(std::string(s.typed) + " typed for " + s.address);
      choose(d, s);
      input.Type(s.typed);
      input.Settle();
      w.Shot(std::string("typed-") + s.typed);
      EXPECT_EQ(d->IPAddr->GetText(), s.address);
    }
    input.Key(Qt::Key_Escape);
  });
  modal.Start();
  w.ClickCommand(w.Form()->ChangeDevice);
  EXPECT_TRUE(modal.Done()) << modal.Pending();
}

}  // namespace

// Spell Check Options, Dictionaries, New Custom Dictionary and the
// dictionary editor, each opened from the one before it as a user does;
// then the spelling dialog of a check and the thesaurus dialog.
TEST(DialogKeys, SpellDialogsAnswerEscapeAndEnter) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  // The dictionaries the dialogs make go into a scratch folder, not the
  // program's.
  const std::string dictionaries = w.ScratchDictionaries();
  // The Tools page, which holds the spelling commands, serves a page.
  w.OpenPage("keys.htm", "<html><body><p>keys</p></body></html>");
  w.Shot("window");

  bool editorOpened = false;
  int editorsOpened = 0;
  ModalSteps steps(input);
  // In the order the dialogs come up: the dictionaries' step opens the
  // new-dictionary dialog twice and then the editor, whose steps run
  // inside its clicks.
  steps.On<TSpellCheckConfigDialog>("options: Dictionaries, then Escape", [&](TSpellCheckConfigDialog* d) {
    w.Shot("options");
    input.Click(d->DictionariesButton->Widget());
    EXPECT_TRUE(d->Visible()) << "the options stay while the dictionaries close";
    EXPECT_EQ(d->ModalResult(), vcl::mrNone);
    EXPECT_TRUE(input.WaitActive(d->Widget()->window()));
    input.Key(Qt::Key_Escape);
    EXPECT_EQ(d->ModalResult(), vcl::mrCancel);
  });
  steps.On<TCustomDictionariesDialog>("dictionaries: New twice, Edit, Enter", [&](TCustomDictionariesDialog* d) {
    w.Shot("dictionaries");
    input.Click(d->NewButton->Widget());
    EXPECT_EQ(d->ModalResult(), vcl::mrNone) << "Escape in the new-dictionary dialog closed only that";
    EXPECT_TRUE(input.WaitActive(d->Widget()->window()));
    input.Click(d->NewButton->Widget());
    w.Shot("after-new");
    // The new dictionary's row is selected: Edit.
    ASSERT_NE(d->CustomDictionaries->Selected(), nullptr);
    EXPECT_EQ(d->CustomDictionaries->Selected()->Caption(), "keys.adu");
    EXPECT_TRUE(input.WaitActive(d->Widget()->window()));
    input.Click(d->EditButton->Widget());
    EXPECT_EQ(editorsOpened, 1);
    EXPECT_EQ(d->ModalResult(), vcl::mrNone) << "Escape in the editor closed only that";
    EXPECT_TRUE(input.WaitActive(d->Widget()->window()));
    // A click on another row puts the focus in the list (a click on the
    // selected row would rename it); Enter there closes the dialog by its
    // OK button without opening the editor again.
    for (rtl::Integer r = 0; r < d->CustomDictionaries->Items()->Count(); ++r)
      if (d->CustomDictionaries->Items()->Item(r)->Caption() != "keys.adu") {
        input.Click(d->CustomDictionaries->Widget(), RowCentre(d->CustomDictionaries, r));
        break;
      }
    w.Shot("row-clicked");
    input.Key(Qt::Key_Return);
    EXPECT_EQ(d->ModalResult(), vcl::mrOk);
    EXPECT_EQ(editorsOpened, 1) << "Enter opened the editor again";
  });
  steps.On<TNewCustomDictionary>("new dictionary: a name, then Escape", [&](TNewCustomDictionary* d) {
    w.Shot("new");
    input.Type("discard");
    input.Key(Qt::Key_Escape);
    EXPECT_EQ(d->ModalResult(), vcl::mrCancel);
  });
  steps.On<TNewCustomDictionary>("new dictionary: a name and Enter", [&](TNewCustomDictionary* d) {
    input.Type("keys");
    w.Shot("named");
    input.Key(Qt::Key_Return);
    EXPECT_EQ(d->ModalResult(), vcl::mrOk);
  });
  steps.On<TCustomDictionaryEditDialog>("editor: a word added by Enter, then Escape", [&](TCustomDictionaryEditDialog* d) {
    ++editorsOpened;
    editorOpened = true;
    w.Shot("editor");
    input.Click(d->IgnoreEdit->Widget());
    input.Type("zebraword");
    // Enter in the word's edit presses Add.
    input.Key(Qt::Key_Return);
    w.Shot("word-added");
    EXPECT_EQ(d->IgnoreList->Items()->IndexOf("zebraword"), 0);
    EXPECT_EQ(d->ModalResult(), vcl::mrNone) << "Enter added the word only";
    input.Key(Qt::Key_Escape);
    EXPECT_EQ(d->ModalResult(), vcl::mrCancel);
  });
  steps.Start();
  w.ClickCommand(w.Form()->SpellCheckOptsAct);
  EXPECT_TRUE(steps.Done()) << "pending: " << steps.Pending();
  EXPECT_TRUE(editorOpened);
  EXPECT_EQ(TopModalForm(), nullptr);
  w.Shot("all-closed");

  // Enter in the options: their OK closes them.
  ModalSteps again(input);
  again.On<TSpellCheckConfigDialog>("options: Enter", [&](TSpellCheckConfigDialog* d) {
    input.Key(Qt::Key_Return);
    EXPECT_EQ(d->ModalResult(), vcl::mrOk);
  });
  again.Start();
  w.ClickCommand(w.Form()->SpellCheckOptsAct);
  EXPECT_TRUE(again.Done()) << "pending: " << again.Pending();

  // The spelling dialog of a check run, which waits for it outside any
  // modal loop: Escape presses its Cancel, which ends the run.
  EXPECT_TRUE(InTheSpellingDialog(
      w, [&] { w.ClickCommand(w.Form()->SpellCheckAct); },
      [&](spell::TSpellDialog* d) {
        // The dialogs above left only the scratch dictionaries: every word
        // is unknown.
        EXPECT_EQ(d->NotFoundEdit->Text(), "keys");
        w.Shot("spelling");
        input.Key(Qt::Key_Escape);
      }))
      << "the check brought no spelling dialog";
  EXPECT_EQ(w.Form()->StatusBar->Panels()->Items(4)->Text(), "") << "Escape changed the page";

  // The thesaurus dialog: Escape presses its Close, and the look-up gives
  // no replacement.
  spell::TThesaurus3 thesaurus(vcl::Application);
  ModalSteps thesaurusSteps(input);
  thesaurusSteps.On<spell::TThesDialog>("thesaurus: Escape", [&](spell::TThesDialog* d) {
    w.Shot("thesaurus");
    input.Key(Qt::Key_Escape);
    EXPECT_EQ(d->ModalResult(), vcl::mrCancel);
  });
  thesaurusSteps.Start();
  EXPECT_EQ(thesaurus.LookupWord("happy"), "");
  EXPECT_TRUE(thesaurusSteps.Done()) << thesaurusSteps.Pending();

  // Only the dictionary named by Enter was made, and it holds the word
  // added by Enter.
  EXPECT_TRUE(FindFiles(w.Folders().Root(), "discard.adu").empty());
  const std::vector<std::string> made = FindFiles(dictionaries, "keys.adu");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_NE(Slurp(made[0]).find("zebraword"), std::string::npos) << Slurp(made[0]);
}

// The dictionary editor from the keyboard alone: each field's mnemonic
// puts the caret in it, Enter adds (in Replace it moves on to With), the
// pages' and buttons' mnemonics switch and press, Tab walks the page's
// controls in the order they stand, and Alt+O closes it with OK.
TEST(DialogKeys, DictionaryEditorWorksFromTheKeyboardAlone) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  const std::string dictionaries = w.ScratchDictionaries();
  spell::TCustomDictionary dictionary;
  dictionary.SetFilename(dictionaries + "/keys.adu");
  dictionary.SetLoaded(true);
  dictionary.AddIgnore("apple");
  dictionary.AddAutoCorrect("adn", "and");
  const auto focused = [](TCustomDictionaryEditDialog* d) {
    return d->ActiveControl() ? d->ActiveControl()->Name() : std::string("none");
  };
  std::string replacement;
  ModalSteps steps(input);
  steps.On<TCustomDictionaryEditDialog>("editor by keys", [&](TCustomDictionaryEditDialog* d) {
    EXPECT_TRUE(input.WaitActive(d->Widget()->window()));
    w.Shot("editor-keys");
    input.Key(Qt::Key_I, Qt::AltModifier);
    EXPECT_EQ(focused(d), "IgnoreEdit");
    input.Type("zebraword");
    input.Key(Qt::Key_Return);
    EXPECT_TRUE(dictionary.IsIgnored("zebraword"));
    EXPECT_EQ(d->ModalResult(), vcl::mrNone) << "Enter closed the editor";
    // The word's field, its list, then (Add and Delete disabled, no Help)
    // OK, then the pages' tabs and round again.
    const std::vector<std::string> walk = {"IgnoreList", "OK", "PageControl", "IgnoreEdit"};
    for (const std::string& next : walk) {
      input.Key(Qt::Key_Tab);
      EXPECT_EQ(focused(d), next);
    }
    input.Type("apple");
    EXPECT_TRUE(d->DeleteIgnoreButton->Enabled());
    input.Key(Qt::Key_D, Qt::AltModifier);
    EXPECT_FALSE(dictionary.IsIgnored("apple")) << "Alt+D left the word";

    input.Key(Qt::Key_U, Qt::AltModifier);
    EXPECT_EQ(d->PageControl->ActivePage(), d->AutoCorrectWordsSheet);
    input.Key(Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(focused(d), "ReplaceEdit");
    input.Type("teh");
    input.Key(Qt::Key_Return);
    EXPECT_EQ(focused(d), "WithEdit");
    input.Type("the");
    input.Key(Qt::Key_Return);
    EXPECT_TRUE(dictionary.GetAutoCorrect("teh", replacement));
    EXPECT_EQ(replacement, "the");
    w.Shot("editor-keys-pair");
    input.Key(Qt::Key_D, Qt::AltModifier);
    EXPECT_FALSE(dictionary.GetAutoCorrect("teh", replacement)) << "Alt+D left the pair";

    input.Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(d->PageControl->ActivePage(), d->ExcludedWordsSheet);
    input.Key(Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(focused(d), "ExcludeEdit");
    input.Type("irregardless");
    input.Key(Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(dictionary.IsExcluded("irregardless"));
    w.Shot("editor-keys-excluded");
    // Two tabs mark E: each Alt+E shows the other.
    input.Key(Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(d->PageControl->ActivePage(), d->AddedWordsSheet);
    EXPECT_EQ(focused(d), "PageControl") << "the focus stayed on the page that went";
    input.Key(Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(d->PageControl->ActivePage(), d->ExcludedWordsSheet);
    input.Key(Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(d->ModalResult(), vcl::mrOk);
  });
  steps.Start();
  w.Form()->Spell()->ShowEditCustomDictionaryDialog(&dictionary);
  EXPECT_TRUE(steps.Done()) << "pending: " << steps.Pending();
  EXPECT_EQ(TopModalForm(), nullptr);
}

// A dialog whose window Qt no longer counts active while the window
// manager keeps the keyboard on it (DropQtsActiveWindow): its mnemonics
// still put the caret in their fields, switch its pages and press its
// buttons, and what is typed goes where the caret went.
TEST(DialogKeys, MnemonicsAnswerInADialogQtLostAsItsActiveWindow) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  const std::string dictionaries = w.ScratchDictionaries();
  spell::TCustomDictionary dictionary;
  dictionary.SetFilename(dictionaries + "/inactive.adu");
  dictionary.SetLoaded(true);
  ModalSteps steps(input);
  steps.On<TCustomDictionaryEditDialog>("editor", [&](TCustomDictionaryEditDialog* d) {
    ASSERT_TRUE(input.WaitActive(d->Widget()->window()));
    const auto focused = [d] { return d->ActiveControl() ? d->ActiveControl()->Name() : std::string("none"); };
    DropQtsActiveWindow();
    input.Key(Qt::Key_I, Qt::AltModifier);
    EXPECT_EQ(focused(), "IgnoreEdit");
    input.Type("zebraword");
    input.Key(Qt::Key_Return);
    EXPECT_TRUE(dictionary.IsIgnored("zebraword"));
    DropQtsActiveWindow();
    input.Key(Qt::Key_U, Qt::AltModifier);
    EXPECT_EQ(d->PageControl->ActivePage(), d->AutoCorrectWordsSheet);
    w.Shot("autocorrect-page");
    DropQtsActiveWindow();
    input.Key(Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(d->ModalResult(), vcl::mrOk);
    if (d->ModalResult() == vcl::mrNone) d->SetModalResult(vcl::mrCancel);
  });
  steps.Start();
  w.Form()->Spell()->ShowEditCustomDictionaryDialog(&dictionary);
  EXPECT_TRUE(steps.Done()) << "pending: " << steps.Pending();
  EXPECT_EQ(TopModalForm(), nullptr);
}

// Select device: Escape cancels, Enter takes the row the user clicked, a
// double click takes its row at once.
TEST(DialogKeys, SelectDeviceByEnterAndByDoubleClick) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  const rtl::Word listen = FreeUdpPort();
  auto office = StartModule("127.0.0.2", "Office", 0, listen);
  auto lab = StartModule("127.0.0.3", "Lab", office->AnnouncePort(), listen);
  DiscoverOnLoopback(form, office->AnnouncePort(), listen);
  const std::string officeAddress = "127.0.0.2:" + std::to_string(office->CommandPort());
  const std::string labAddress = "127.0.0.3:" + std::to_string(lab->CommandPort());
  // The centre of a module's row, once both answered.
  auto rowOf = [](core::TFrmDeviceSel* d, const std::string& name) {
    EXPECT_TRUE(PumpUntil([&] { return d->DeviceList->RowCount() == 2 && !d->DeviceList->Cells(0, 1).empty(); }));
    const rtl::Integer row = d->DeviceList->Cells(0, 0) == name ? 0 : 1;
    const vcl::TRect cell = d->DeviceList->CellRect(0, row);
    return QPoint((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
  };

  {
    ModalSteps steps(input);
    steps.On<core::TFrmDeviceSel>("Escape", [&](core::TFrmDeviceSel* d) {
      rowOf(d, "Lab");
      w.Shot("found");
      input.Key(Qt::Key_Escape);
      EXPECT_EQ(d->ModalResult(), vcl::mrCancel);
    });
    steps.Start();
    w.ClickCommand(form->ChangeDevice);
    EXPECT_TRUE(steps.Done()) << steps.Pending();
    RefreshTargetActions(form);
    EXPECT_EQ(form->DeviceSelected->Text(), "No device selected");
  }
  {
    ModalSteps steps(input);
    steps.On<core::TFrmDeviceSel>("a click on the lab, then Enter", [&](core::TFrmDeviceSel* d) {
      input.Click(d->DeviceList->Widget(), rowOf(d, "Lab"));
      w.Shot("lab-clicked");
      input.Key(Qt::Key_Return);
      EXPECT_EQ(d->ModalResult(), vcl::mrOk);
    });
    steps.Start();
    w.ClickCommand(form->ChangeDevice);
    EXPECT_TRUE(steps.Done()) << steps.Pending();
    RefreshTargetActions(form);
    EXPECT_EQ(form->ActiveDevice().Address, labAddress);
    EXPECT_EQ(form->DeviceSelected->Text(), labAddress);
  }
  {
    ModalSteps steps(input);
    steps.On<core::TFrmDeviceSel>("a double click on the office", [&](core::TFrmDeviceSel* d) {
      input.DoubleClick(d->DeviceList->Widget(), rowOf(d, "Office"));
      EXPECT_EQ(d->ModalResult(), vcl::mrOk);
    });
    steps.Start();
    w.ClickCommand(form->ChangeDevice);
    EXPECT_TRUE(steps.Done()) << steps.Pending();
    RefreshTargetActions(form);
    EXPECT_EQ(form->ActiveDevice().Address, officeAddress);
    w.Shot("office-selected");
  }
}

// Fault: with no module on the network, Select device showed its list's
// one empty row highlighted, as if something had been found and chosen.
TEST(DialogKeys, SelectDeviceWithNoModuleShowsNoChosenRow) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  // The window asks on a port nobody answers.
  DiscoverOnLoopback(form, FreeUdpPort(), FreeUdpPort());
  ModalSteps steps(input);
  steps.On<core::TFrmDeviceSel>("nothing found", [&](core::TFrmDeviceSel* d) {
    input.Wait(1000);
    input.Settle();
    w.Shot("nothing-found");
    ASSERT_EQ(d->DeviceList->Cells(0, 0), "");
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    QWidget* list = d->DeviceList->Widget();
    const vcl::TRect cell = d->DeviceList->CellRect(0, 0);
    // The list's face below its one row.
    const QRgb face = screen.pixel(input.OnScreen(list, QPoint(cell.Left + 10, cell.Bottom + 20)));
    int differing = 0, all = 0;
    for (int y = cell.Top + 2; y < cell.Bottom - 2; ++y)
      for (int x = cell.Left + 2; x < cell.Right - 2; ++x, ++all)
        if (screen.pixel(input.OnScreen(list, QPoint(x, y))) != face) ++differing;
    ASSERT_GT(all, 0);
    EXPECT_LT(differing, all / 20) << "the empty row shows chosen: " << differing << " of " << all << " pixels";
    input.Key(Qt::Key_Escape);
    EXPECT_EQ(d->ModalResult(), vcl::mrCancel);
  });
  steps.Start();
  w.ClickCommand(form->ChangeDevice);
  EXPECT_TRUE(steps.Done()) << steps.Pending();
}

// Fault: in the address fields of Select device, Shift with Home, End or
// an arrow only moved the caret, so a number could not be chosen and typed
// over: "192" clicked and Shift+Home, then "10" typed, stayed "192". Now
// Shift chooses a stretch of the field's number from the end that stays,
// and the digits typed replace it.
TEST(DialogKeys, SelectDeviceTakesDigitsTypedOverAStretchChosenWithShift) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  DiscoverOnLoopback(form, FreeUdpPort(), FreeUdpPort());
  struct Step {
    int field;  // 0 to 3, clicked past its number: the caret goes to the number's end
    std::vector<Qt::Key> shifted;
    const char* typed;
    const char* address;
  };
  const Step steps[] = {
      {0, {Qt::Key_Home}, "10", "10.168.100.128"},
      {3, {Qt::Key_Left, Qt::Key_Left}, "5", "10.168.100.15"},
      {1, {Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Right}, "9", "10.19.100.15"},
      {2, {Qt::Key_Home, Qt::Key_End, Qt::Key_Left}, "7", "10.19.107.15"},
  };
  TypeIntoTheAddressFields(w, "typed over", steps, [&](core::TFrmDeviceSel* d, const Step& s) {
    const QWidget* field = d->IPAddr->Field(s.field)->Widget();
    input.Click(field, QPoint(field->width() - 2, field->height() / 2));
    for (Qt::Key k : s.shifted) input.Key(k, Qt::ShiftModifier);
  });
}

// Fault: the address fields of Select device took nothing from the
// pointer: a click put the caret after the number wherever it fell, a drag
// chose no digits and a double click did not choose the number, so "10"
// typed over a double-clicked "192" was refused (the field was full). Each
// field is an edit box of its own: a click puts the caret between the
// digits it falls nearest, a drag chooses the digits it passes (on past the
// field's edge, up to its number's end), a double click the whole number.
TEST(DialogKeys, SelectDeviceAddressFieldsChooseDigitsByThePointer) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  DiscoverOnLoopback(form, FreeUdpPort(), FreeUdpPort());
  enum Gesture { kDoubleClick, kDrag, kClick };
  struct Step {
    const char* what;
    Gesture gesture;
    int field;
    int from, to;  // places between digits (0 before the first); a drag's
                   // "to" of -1 ends in the middle of the next field
    const char* typed;
    const char* address;
  };
  const Step steps[] = {
      {"double click on the first number", kDoubleClick, 0, 1, 1, "10", "10.168.100.128"},
      {"drag from the end back over two digits", kDrag, 3, 3, 1, "5", "10.168.100.15"},
      {"drag from the start over one digit", kDrag, 2, 0, 1, "2", "10.168.200.15"},
      {"drag on into the next field", kDrag, 1, 1, -1, "9", "10.19.200.15"},
      {"click between two digits", kClick, 0, 1, 1, "5", "150.19.200.15"},
  };
  TypeIntoTheAddressFields(w, "chosen by the pointer", steps, [&](core::TFrmDeviceSel* d, const Step& s) {
    SCOPED_TRACE(s.what);
    vcl::TIPAddressField* field = d->IPAddr->Field(s.field);
    const QWidget* widget = field->Widget();
    // Where the places between the digits lie: the number stands centred.
    vcl::TBitmap measure;
    measure.Canvas()->Font()->Assign(field->Font());
    const std::string number = field->FieldText();
    const int left = (widget->width() - measure.Canvas()->TextWidth(number)) / 2;
    const auto place = [&](int k) {
      return QPoint(left + measure.Canvas()->TextWidth(number.substr(0, static_cast<size_t>(k))), widget->height() / 2);
    };
    if (s.gesture == kDoubleClick) {
      input.DoubleClick(widget, place(s.from));
    } else if (s.gesture == kClick) {
      input.Click(widget, place(s.from));
    } else {
      const QWidget* next = s.to >= 0 ? widget : d->IPAddr->Field(s.field + 1)->Widget();
      const QPoint end = s.to >= 0 ? place(s.to) : widget->mapFromGlobal(next->mapToGlobal(next->rect().center()));
      input.Drag(widget, place(s.from), end);
    }
    w.Shot(std::string("chosen-") + s.typed);
  });
}

// Fault: in the address fields of Select device, Ctrl+A chose nothing, and
// a digit typed at the end of a full number was lost: "127.0.0.22" typed
// after "192" gave 192.0.0.22. Each field is an edit box of its own, so
// Ctrl+A chooses its whole number; a digit at the end of a full number
// goes on into the next field, over its number, as a third digit moves on.
// Inside a full number, and at the end of the last, the field takes no
// more digits.
TEST(DialogKeys, SelectDeviceAddressFieldsTakeCtrlAAndDigitsPastAFullNumber) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  DiscoverOnLoopback(form, FreeUdpPort(), FreeUdpPort());
  struct Step {
    const char* what;
    int field;       // clicked past its number's end, or between its first two digits
    bool atEnd;
    bool selectAll;  // Ctrl+A before typing
    const char* typed;
    const char* address;
  };
  const Step steps[] = {
      {"digits past the end of a full number", 0, true, false, "10", "192.10.100.128"},
      {"Ctrl+A, then a digit", 2, true, true, "7", "192.10.7.128"},
      {"Ctrl+A, then a whole address", 0, false, true, "127.0.0.22", "127.0.0.22"},
      {"a digit past the end of a full first number", 0, true, false, "3", "127.3.0.22"},
      {"a digit inside a full number", 0, false, false, "5", "127.3.0.22"},
      {"digits past the end of the last number", 3, true, false, "1", "127.3.0.221"},
      {"a digit past the end of the full last number", 3, true, false, "9", "127.3.0.221"},
  };
  TypeIntoTheAddressFields(w, "typed", steps, [&](core::TFrmDeviceSel* d, const Step& s) {
    SCOPED_TRACE(s.what);
    vcl::TIPAddressField* field = d->IPAddr->Field(s.field);
    const QWidget* widget = field->Widget();
    if (s.atEnd) {
      input.Click(widget, QPoint(widget->width() - 2, widget->height() / 2));
    } else {
      // Between the first two digits of the centred number.
      vcl::TBitmap measure;
      measure.Canvas()->Font()->Assign(field->Font());
      const std::string number = field->FieldText();
      const int left = (widget->width() - measure.Canvas()->TextWidth(number)) / 2;
      input.Click(widget, QPoint(left + measure.Canvas()->TextWidth(number.substr(0, 1)), widget->height() / 2));
    }
    if (s.selectAll) {
      input.Key(Qt::Key_A, Qt::ControlModifier);
      input.Settle();
      w.Shot(std::string("chosen-") + s.typed);
      EXPECT_EQ(field->SelStart(), 0);
      EXPECT_EQ(field->SelLength(), static_cast<int>(field->FieldText().size()));
    }
  });
}

// Fault: with more modules than the list shows, the module found last was
// chosen below the visible rows: the list showed its first modules and no
// chosen row while the address fields held a module the user could not see.
TEST(DialogKeys, SelectDeviceShowsTheModuleItPicksAmongMany) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  const rtl::Word listen = FreeUdpPort();
  // Every module answers a while after the request, so that all of them
  // are in the list when the dialog first hears of them.
  constexpr int count = 14;
  std::vector<std::unique_ptr<emulator::TModuleEmulator>> modules;
  for (int i = 0; i < count; ++i) {
    emulator::TEmulatorOptions o;
    o.IP = "127.0.0." + std::to_string(i + 2);
    o.Name = "Module " + std::to_string(i + 1);
    o.AnnouncePort = i == 0 ? 0 : modules[0]->AnnouncePort();
    o.ReceivePort = listen;
    o.TftpServer = false;
    o.Faults.ReplyDelayMs = 800;
    modules.push_back(std::make_unique<emulator::TModuleEmulator>(o));
    modules.back()->Start();
  }
  DiscoverOnLoopback(form, modules[0]->AnnouncePort(), listen);
  core::TvormekDevList& found = form->CdfsDevice()->DevList();
  ModalSteps steps(input);
  steps.On<core::TFrmDeviceSel>("many found", [&](core::TFrmDeviceSel* d) {
    // The dialog's loop waits meanwhile: the answers queue up for it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (found.Count() < count && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(found.Count(), count);
    grid::TVadOdizadEzev* list = d->DeviceList;
    ASSERT_TRUE(PumpUntil([&] { return list->RowCount() == count && !list->Cells(0, count - 1).empty(); }));
    input.Settle();
    w.Shot("many-found");
    const rtl::Integer last = count - 1;
    EXPECT_EQ(list->Selection().Top, last);
    EXPECT_EQ(d->IPAddr->GetText(), found.GetItem(last).Host);
    ASSERT_LT(list->VisibleRowCount(), count) << "the list must hold more modules than it shows";
    EXPECT_GE(last, list->TopRow());
    EXPECT_LT(last, list->TopRow() + list->VisibleRowCount()) << "the chosen module is out of view";
    // On the screen: the chosen row is drawn chosen, unlike the row above.
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const vcl::TRect chosen = list->CellRect(0, last), above = list->CellRect(0, last - 1);
    ASSERT_FALSE(chosen.IsEmpty());
    const QRgb chosenFace = screen.pixel(input.OnScreen(list->Widget(), QPoint(chosen.Right - 6, chosen.Top + 3)));
    const QRgb aboveFace = screen.pixel(input.OnScreen(list->Widget(), QPoint(above.Right - 6, above.Top + 3)));
    EXPECT_NE(chosenFace, aboveFace);
    input.Key(Qt::Key_Escape);
  });
  steps.Start();
  w.ClickCommand(form->ChangeDevice);
  EXPECT_TRUE(steps.Done()) << steps.Pending();
}

namespace {

// An emulated module on a loopback address, found by the window's
// discovery and picked in Select device by Enter: the target of the
// device commands from then on.
std::unique_ptr<emulator::TModuleEmulator> SelectModuleByEnter(RealWindow& w, const std::string& ip,
                                                               const std::string& name) {
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  const rtl::Word listen = FreeUdpPort();
  auto module = StartModule(ip, name, 0, listen);
  DiscoverOnLoopback(form, module->AnnouncePort(), listen);
  ModalSteps steps(input);
  steps.On<core::TFrmDeviceSel>("Enter on the found module", [&](core::TFrmDeviceSel* d) {
    EXPECT_TRUE(PumpUntil([&] { return !d->DeviceList->Cells(0, 0).empty(); }));
    input.Key(Qt::Key_Return);
  });
  steps.Start();
  w.ClickCommand(form->ChangeDevice);
  EXPECT_TRUE(steps.Done()) << steps.Pending();
  RefreshTargetActions(form);
  return module;
}

// The settings table's row of a setting's caption.
rtl::Integer SettingRow(grid::TVadOdizadEzev* table, const char* caption) {
  for (rtl::Integer r = 1; r < table->RowCount(); ++r)
    if (table->Cells(0, r) == caption) return r;
  ADD_FAILURE() << "no row " << caption;
  return 1;
}

}  // namespace

// Device Settings: the security key and the passwords show masked, and
// their value shows while the user edits the cell; Escape ends that edit
// only, the next Escape closes the dialog. Escape in the progress dialog of
// a slow read cancels the read.
TEST(DialogKeys, DeviceSettingsMaskSecretsUntilEdited) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  auto module = SelectModuleByEnter(w, "127.0.0.6", "Porch");
  ASSERT_TRUE(form->SettingsAct->Enabled());

  struct Secret {
    int tab;
    const char* caption;
    const char* value;
    const char* plain;  // a setting of the same tab shown as it is
  };
  const Secret secrets[] = {
      {1, "Security Key", "emulated-wifi-key", "Access Point Name"},
      {2, "E-mail Password", "emulated-mail-pass", "E-mail Username"},
      {3, "HTTP Password", "emulated-http-pass", "HTTP Username"},
  };
  ModalSteps steps(input);
  steps.On<core::TFrmDeviceConfig>("the secrets' tabs", [&](core::TFrmDeviceConfig* d) {
    grid::TVadOdizadEzev* table = d->SettingsTable;
    auto rowOf = [&](const char* caption) { return SettingRow(table, caption); };
    for (const Secret& s : secrets) {
      SCOPED_TRACE(s.caption);
      const vcl::TRect tab = d->settingTabControl->TabRect(s.tab);
      input.Click(d->settingTabControl->Widget(), QPoint(tab.Left + 8, (tab.Top + tab.Bottom) / 2));
      ASSERT_EQ(d->settingTabControl->TabIndex(), s.tab);
      const rtl::Integer row = rowOf(s.caption), plainRow = rowOf(s.plain);
      EXPECT_EQ(table->Cells(1, row), s.value) << "the value itself is kept";
      bool masked = false, plainMasked = true;
      table->IsPasswordCell(1, row, masked);
      table->IsPasswordCell(1, plainRow, plainMasked);
      EXPECT_TRUE(masked);
      EXPECT_FALSE(plainMasked);
      w.Shot(std::string("masked-tab-") + std::to_string(s.tab));
      // A click on the cell and F2: the editor shows the value.
      const vcl::TRect cell = table->CellRect(1, row);
      input.Click(table->Widget(), QPoint(cell.Left + 10, (cell.Top + cell.Bottom) / 2));
      input.Key(Qt::Key_F2);
      vcl::TWinControl* editor =
          table->ActiveEditorControl() ? table->ActiveEditorControl() : static_cast<vcl::TWinControl*>(table->InplaceEditor());
      ASSERT_TRUE(table->EditorMode());
      ASSERT_NE(editor, nullptr);
      EXPECT_EQ(editor->Text(), s.value);
      w.Shot(std::string("edited-tab-") + std::to_string(s.tab));
      input.Key(Qt::Key_Escape);
      EXPECT_FALSE(table->EditorMode());
      EXPECT_EQ(d->ModalResult(), vcl::mrNone) << "Escape ended the cell's edit only";
      EXPECT_EQ(table->Cells(1, row), s.value);
    }
    input.Key(Qt::Key_Escape);
    EXPECT_NE(d->ModalResult(), vcl::mrNone);
  });
  steps.Start();
  w.ClickCommand(form->SettingsAct);
  EXPECT_TRUE(steps.Done()) << steps.Pending();
  EXPECT_EQ(core::FrmDeviceConfig, nullptr);

  // A module slow to answer: the progress dialog of the read answers
  // Escape with its Cancel, the read stops and the settings never open.
  emulator::TEmulatorFaults slow;
  slow.ReplyDelayMs = 400;
  module->SetFaults(slow);
  DialogScript failed({"OK"});
  bool escaped = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    support::TfrmProgress* progress =
        core::FrmDeviceConfig ? core::FrmDeviceConfig->MoxProgressDialog1->Window() : nullptr;
    if (escaped || !progress || !progress->Visible()) return;
    escaped = true;
    poll.stop();
    EXPECT_TRUE(input.WaitActive(progress->Widget()->window()));
    w.Shot("progress");
    input.Key(Qt::Key_Escape);
  });
  poll.start();
  w.ClickCommand(form->SettingsAct);
  EXPECT_TRUE(input.WaitFor([&] { return failed.Done(); }));
  EXPECT_TRUE(escaped);
  EXPECT_EQ(failed.Asked(), std::vector<std::string>{"Settings could not be retrieved"});
  EXPECT_EQ(core::FrmDeviceConfig, nullptr);
}

// Upload's Cancel: a module that never acknowledges the image's last block
// holds the transfer for the client's time-outs (some 16 s). Fault: Cancel
// in the progress dialog only closed the dialog; the transfer ran on and
// the window said "Data uploaded". Cancel stops the transfer, and the window
// says the upload was cancelled.
TEST(DialogKeys, UploadCancelStopsTheTransferAndSaysSo) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  auto module = SelectModuleByEnter(w, "127.0.0.8", "Attic");
  ASSERT_TRUE(form->UploadAct->Enabled());
  emulator::TTftpFaults silent;
  silent.SilentAfterLastBlock = true;
  module->Tftp()->SetFaults(silent);
  const std::string image = w.Folders().Write("attic.cds", std::string(1500 * 3 + 77, 'x'));

  DialogScript told({"OK"});
  bool named = false, cancelled = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!named) {
      auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!files) return;
      named = true;
      EXPECT_TRUE(input.WaitActive(files));
      input.Type(image);
      input.Key(Qt::Key_Return);
      return;
    }
    support::TfrmProgress* progress = form->MoxProgressDialog1->Window();
    // The whole image has gone; only the last block's answer is missing.
    if (cancelled || !progress || !progress->Visible() || progress->pbProgress->Position() < 100) return;
    cancelled = true;
    poll.stop();
    ASSERT_TRUE(progress->btnCancel->Visible()) << "no Cancel offered";
    w.Shot("last-block-unanswered");
    input.Click(progress->btnCancel->Widget());
  });
  poll.start();
  w.ClickCommand(form->UploadAct);
  EXPECT_TRUE(input.WaitFor([&] { return told.Done(); }));
  w.Shot("told");
  EXPECT_TRUE(named);
  EXPECT_TRUE(cancelled) << "the progress dialog never showed the whole image sent";
  EXPECT_EQ(told.Asked(),
            std::vector<std::string>{"The upload was cancelled: the module did not receive the whole image."});
  EXPECT_EQ(form->MoxProgressDialog1->Window(), nullptr);
}

// The device settings typed with real keys: a text setting and a yes/no
// list take exactly what was typed, Tab goes from the table to the next
// control, and "Update Device" sends the typed values of its tab to the
// module.
TEST(DialogKeys, DeviceSettingsTakeTypedValuesAndSendThem) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  auto module = SelectModuleByEnter(w, "127.0.0.7", "Shed");
  ASSERT_TRUE(form->SettingsAct->Enabled());

  DialogScript boxes({"OK", "OK"});
  ModalSteps steps(input);
  steps.On<core::TFrmDeviceConfig>("typed settings", [&](core::TFrmDeviceConfig* d) {
    grid::TVadOdizadEzev* table = d->SettingsTable;
    auto rowOf = [&](const char* caption) { return SettingRow(table, caption); };
    auto clickCell = [&](rtl::Integer row) {
      const vcl::TRect cell = table->CellRect(1, row);
      input.Click(table->Widget(), QPoint(cell.Left + 10, (cell.Top + cell.Bottom) / 2));
    };
    auto showTab = [&](int index) {
      const vcl::TRect tab = d->settingTabControl->TabRect(index);
      input.Click(d->settingTabControl->Widget(), QPoint(tab.Left + 8, (tab.Top + tab.Bottom) / 2));
      ASSERT_EQ(d->settingTabControl->TabIndex(), index);
    };
    // The module's ID, a text cell: the typed text replaces it; Tab stores
    // it and goes on to the next control.
    showTab(4);
    const rtl::Integer id = rowOf("ID");
    clickCell(id);
    input.Type("Shed 7");
    ASSERT_TRUE(table->EditorMode());
    EXPECT_EQ(table->InplaceEditor()->Text(), "Shed 7");
    input.Key(Qt::Key_Tab);
    EXPECT_FALSE(table->EditorMode());
    EXPECT_EQ(table->Cells(1, id), "Shed 7");
    EXPECT_EQ(d->ActiveControl(), d->SetSettings) << (d->ActiveControl() ? d->ActiveControl()->Name() : "none");
    w.Shot("id");
    input.Click(d->SetSettings->Widget());
    EXPECT_TRUE(PumpUntil([&] { return boxes.Asked().size() == 1; }));
    // The answered box hands the keyboard back to the dialog only once the
    // desktop has activated it again: a key before that reaches no window.
    EXPECT_TRUE(input.WaitActive(d->Widget()->window()));
    showTab(0);
    // DHCP, a yes/no list: its first letter picks the item.
    const rtl::Integer dhcp = rowOf("DHCP");
    clickCell(dhcp);
    input.Type("y");
    vcl::TWinControl* editor = table->ActiveEditorControl();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Text(), "Yes");
    input.Key(Qt::Key_Return);
    EXPECT_EQ(table->Cells(1, dhcp), "Yes");
    w.Shot("dhcp");
    input.Click(d->SetSettings->Widget());
    EXPECT_TRUE(PumpUntil([&] { return boxes.Done(); }));
    EXPECT_TRUE(input.WaitActive(d->Widget()->window()));
    input.Key(Qt::Key_Escape);
  });
  steps.Start();
  w.ClickCommand(form->SettingsAct);
  EXPECT_TRUE(steps.Done()) << steps.Pending();
  // The misc tab is read back and verified; a changed addressing tab
  // restarts the module at its address.
  EXPECT_EQ(boxes.Asked(),
            (std::vector<std::string>{"Settings updated",
                                      "Settings sent. The module restarts at its new address; select it again."}));
  // What the module was told, as the command protocol carries it.
  std::vector<std::string> sets;
  for (const auto& d : module->Received())
    if (d.Channel == "command" && d.Text.find('=') != std::string::npos) sets.push_back(d.Text);
  EXPECT_NE(std::find(sets.begin(), sets.end(), "AT*ID=Shed 7"), sets.end());
  EXPECT_NE(std::find(sets.begin(), sets.end(), "AT*DHCP=1"), sets.end());
  EXPECT_EQ(module->Value("ID"), "Shed 7");
}

namespace {

// Whether the action has a button on a ribbon page (ClickCommand needs
// one); commands of the menus only are run as their item runs them.
bool HasRibbonButton(ide::Tfrm_Main* form, vcl::TBasicAction* action) {
  for (rtl::Integer i = 0; i < form->ComponentCount(); ++i)
    if (auto* b = dynamic_cast<controls::TLumGlowButton*>(form->Components(i)); b && b->Action() == action) return true;
  return false;
}

}  // namespace

// The main window's own dialogs and the tag dialogs: Escape closes each
// without effect on the page, Enter runs its default button (OK, Insert,
// Close) as a click on it does. The tag dialogs have no default button:
// their "Ok" checks the values first. The file, colour and print dialogs
// are Qt's own: Escape rejects them.
TEST(DialogKeys, MainWindowDialogsAnswerEscapeAndEnter) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  ide::CreateCommandForms();
  const std::string sample = w.OpenSample();
  // The palette pinned beside the page: no sliding panel covers the page's
  // left edge, where the logo stands.
  w.PinToolPanel(form->insertPanel);
  ASSERT_EQ(PageModified(form), "");
  htmledit::TpsHTMLEdit* editor = form->HTMLEdit;
  const auto open = [&](vcl::TBasicAction* action) {
    return [&w, form, action] {
      if (HasRibbonButton(form, action))
        w.ClickCommand(action);
      else
        action->Execute();
    };
  };
  const auto menuItem = [form](const char* name) {
    return [form, name] {
      auto* item = dynamic_cast<vcl::TMenuItem*>(form->FindComponent(name));
      ASSERT_NE(item, nullptr) << name;
      item->Click();
    };
  };
  // The header's logo stands left of "Module", its tag picture right of it;
  // the tag dialogs come last, since the edited tag stays chosen.
  const QRect module = w.TextRectInEditor("Module");
  ASSERT_FALSE(module.isNull());
  const auto clickLogo = [&] {
    input.Click(editor->Widget(), QPoint(module.left() - 20, module.center().y()));
    ASSERT_NE(editor->SelectedImage(), nullptr) << "the logo is not selected";
    EXPECT_FALSE(form->SelectedImageIsDeviceTag());
  };
  const auto tagPicture = [&] {
    // A click in the text first lets go of the logo the rows before chose.
    input.Click(editor->Widget(), QPoint(module.left() + 2, module.center().y()));
    input.DoubleClick(editor->Widget(), QPoint(module.right() + 16, module.center().y()));
  };
  struct Row {
    const char* dialog;
    std::function<void()> open;
    vcl::TModalResult escapeResult;  // the About box's one button is its OK and its Cancel
    bool enter;                      // Enter is tried (Print Preview's would print)
    vcl::TModalResult enterResult;   // what Enter closes it with
    bool enterChangesPage;
  };
  const Row rows[] = {
      // Enter without a picture asks for one (InsertPictureTakesATypedName...).
      {"Insert Picture", open(form->ImageAct), vcl::mrCancel, false, vcl::mrNone, false},
      {"Insert Table", open(form->TableAct), vcl::mrCancel, true, vcl::mrOk, true},
      {"Insert Anchor", open(form->btnHyperlinkAct), vcl::mrCancel, true, vcl::mrOk, true},
      {"Document Graphics", open(form->GraphicsAct), vcl::mrCancel, true, vcl::mrCancel, false},
      {"About", open(form->AboutAct), vcl::mrOk, true, vcl::mrOk, false},
      {"Print Preview", open(form->printpreviewAct), vcl::mrCancel, false, vcl::mrNone, false},
      // The link smart tag's entry, with no address found: OK adds nothing.
      {"Create Link",
       [&] {
         // The user's click that opens it lands in the page first.
         w.ClickText("Door closed");
         form->CreateLink1->Click();
       }, vcl::mrCancel, true, vcl::mrOk, false},
      {"Image Alt Text", [&] { clickLogo(); menuItem("mi_AlternativeText")(); }, vcl::mrCancel, true, vcl::mrOk,
       false},
      // Nothing typed: no link to nowhere.
      {"Make Link", [&] { clickLogo(); open(form->MakeImageLinkAct)(); }, vcl::mrCancel, true, vcl::mrOk, false},
      {"Insert Tag", [&] { w.ClickPaletteItem("If key=n"); }, vcl::mrCancel, false, vcl::mrNone, false},
      {"Edit Tag", tagPicture, vcl::mrCancel, false, vcl::mrNone, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.dialog);
    const std::string before = FlatBody(editor->SaveToString(false, false));
    {
      ModalSteps steps(input);
      steps.On<vcl::TCustomForm>("Escape", [&](vcl::TCustomForm* d) {
        w.Shot(std::string(row.dialog) + "-open");
        input.Key(Qt::Key_Escape);
        EXPECT_EQ(d->ModalResult(), row.escapeResult) << d->Name();
      });
      steps.Start();
      row.open();
      // A dialog a posted message opens comes after the click returned.
      input.WaitFor([&] { return steps.Done(); });
      EXPECT_TRUE(steps.Done()) << steps.Pending();
    }
    ProgramPump();
    EXPECT_EQ(PageModified(form), "") << "Escape changed the page";
    EXPECT_EQ(FlatBody(editor->SaveToString(false, false)), before);
    if (!row.enter) continue;
    ModalSteps steps(input);
    steps.On<vcl::TCustomForm>("Enter", [&](vcl::TCustomForm* d) {
      input.Key(Qt::Key_Return);
      EXPECT_EQ(d->ModalResult(), row.enterResult) << d->Name();
    });
    steps.Start();
    row.open();
    input.WaitFor([&] { return steps.Done(); });
    EXPECT_TRUE(steps.Done()) << steps.Pending();
    ProgramPump();
    EXPECT_EQ(PageModified(form), row.enterChangesPage ? "Modified" : "");
    if (row.enterChangesPage) {
      // Back to the page as it was, for the next row.
      editor->Undo();
      ProgramPump();
      form->SetModified(false);
      EXPECT_EQ(FlatBody(editor->SaveToString(false, false)), before);
    }
  }

  // A dialog opens with its text field holding the picture's text, all of
  // it chosen: what is typed replaces it (it used to go after it).
  {
    ModalSteps steps(input);
    steps.On<vcl::TCustomForm>("Type over", [&](vcl::TCustomForm* d) {
      w.Shot("alt-text-open");
      input.Type("Our logo");
      w.Shot("alt-text-typed");
      input.Key(Qt::Key_Return);
      EXPECT_EQ(d->ModalResult(), vcl::mrOk) << d->Name();
    });
    steps.Start();
    clickLogo();
    menuItem("mi_AlternativeText")();
    input.WaitFor([&] { return steps.Done(); });
    EXPECT_TRUE(steps.Done()) << steps.Pending();
  }
  ProgramPump();
  const std::string typedOver = FlatBody(editor->SaveToString(false, false));
  EXPECT_NE(typedOver.find("alt=\"Our logo\""), std::string::npos) << typedOver;
  form->SetModified(false);

  // The dialogs the class library takes from Qt (files, colours, printing):
  // Escape rejects each, and the page stays as it was.
  // The print dialog proposes the page's name in the project's folder (a
  // scratch folder, neither the working nor the home folder) for a print to
  // a file.
  struct QtRow {
    const char* dialog;
    vcl::TBasicAction* action;
    std::string printFile;  // "": not the print dialog
  };
  const QtRow qtRows[] = {{"Open", form->OpenAct, ""},
                          {"Background Colour", form->BkgColorAct, ""},
                          {"Print", form->PrintAct, rtl::ExtractFilePath(sample) + "index.pdf"}};
  // The caret in the header's text, off the tag picture edited last.
  input.Click(editor->Widget(), QPoint(module.left() + 2, module.center().y()));
  for (const QtRow& row : qtRows) {
    SCOPED_TRACE(row.dialog);
    const std::string before = FlatBody(editor->SaveToString(false, false));
    bool escaped = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (escaped || !d) return;
      escaped = true;
      poll.stop();
      EXPECT_TRUE(input.WaitActive(d));
      w.Shot(std::string(row.dialog) + "-open");
      if (!row.printFile.empty()) {
        // Escape still follows when this is not the print dialog.
        auto* file = d->findChild<QLineEdit*>("filename");
        EXPECT_NE(file, nullptr) << "not the print dialog";
        if (file) {
          EXPECT_EQ(file->text().toStdString(), row.printFile);
        }
      }
      input.Key(Qt::Key_Escape);
      EXPECT_EQ(d->result(), QDialog::Rejected);
    });
    poll.start();
    open(row.action)();
    EXPECT_TRUE(input.WaitFor([&] { return escaped && !QApplication::activeModalWidget(); }));
    ProgramPump();
    EXPECT_EQ(PageModified(form), "") << "Escape changed the page";
    EXPECT_EQ(FlatBody(editor->SaveToString(false, false)), before);
  }
}

// Fault: a dialog the program keeps and shows again came back with the
// focus where the user had left it the time before. Tabbed to Browse and
// closed, Insert Picture opened next time on Browse, so Enter opened the
// file dialog instead of pressing OK. Each showing starts as the first
// one did.
TEST(DialogKeys, ReshownDialogStartsAtItsFirstControlSoEnterPressesOk) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  ide::CreateCommandForms();
  w.OpenPage("reshown.htm", "<html><body><p>reshown</p></body></html>");
  w.Shot("window");

  vcl::TWinControl* firstFocus = nullptr;
  {
    ModalSteps steps(input);
    steps.On<ide::TfrmInsertPicture>("Tab to Browse, then Escape", [&](ide::TfrmInsertPicture* d) {
      firstFocus = d->ActiveControl();
      w.Shot("first-open");
      for (int i = 0; i < 8 && d->ActiveControl() != d->Button1; ++i) input.Key(Qt::Key_Tab);
      w.Shot("on-browse");
      ASSERT_EQ(d->ActiveControl(), d->Button1);
      input.Key(Qt::Key_Escape);
      EXPECT_EQ(d->ModalResult(), vcl::mrCancel);
    });
    steps.Start();
    w.ClickCommand(form->ImageAct);
    input.WaitFor([&] { return steps.Done(); });
    EXPECT_TRUE(steps.Done()) << steps.Pending();
  }
  ASSERT_NE(firstFocus, nullptr);
  EXPECT_NE(firstFocus, static_cast<vcl::TWinControl*>(ide::frmInsertPicture->Button1));

  // A file dialog Browse opens would hold Enter's key press for ever.
  DialogScript needed({"OK"});
  bool browsed = false;
  QTimer files;
  files.setInterval(20);
  QObject::connect(&files, &QTimer::timeout, [&] {
    if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      browsed = true;
      w.Shot("file-dialog");
      d->reject();
    }
  });
  files.start();
  ModalSteps steps(input);
  steps.On<ide::TfrmInsertPicture>("Enter, then Escape", [&](ide::TfrmInsertPicture* d) {
    w.Shot("second-open");
    EXPECT_EQ(d->ActiveControl(), firstFocus) << (d->ActiveControl() ? d->ActiveControl()->Name() : "none");
    // Ok, pressed by Enter, asks for the picture still missing.
    input.Key(Qt::Key_Return);
    EXPECT_EQ(needed.Asked(), std::vector<std::string>{ide::TfrmInsertPicture::kNoPictureText});
    EXPECT_EQ(d->ModalResult(), vcl::mrNone);
    EXPECT_TRUE(input.WaitActive(d->Widget()->window()));
    input.Key(Qt::Key_Escape);
    EXPECT_EQ(d->ModalResult(), vcl::mrCancel);
  });
  steps.Start();
  w.ClickCommand(form->ImageAct);
  input.WaitFor([&] { return steps.Done(); });
  EXPECT_TRUE(steps.Done()) << steps.Pending();
  ProgramPump();
  EXPECT_FALSE(browsed) << "Enter pressed Browse";
  EXPECT_EQ(TopModalForm(), nullptr);
  w.Shot("closed");
}

// Fault: the Insert Picture dialog opened with the focus in its picture
// box, which looked like a box to type in but ignored typing, and its Ok
// without a picture closed the dialog without a word. The box takes a
// typed file name (one without a folder is looked for in the project's
// folder); Ok without a picture, or with a name that names no file, says
// so and leaves the dialog open.
TEST(DialogKeys, InsertPictureTakesATypedNameAndOkAsksForAMissingPicture) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  ide::CreateCommandForms();
  w.OpenPage("picture.htm", "<html><body><p>picture here</p></body></html>");
  QImage dot(6, 4, QImage::Format_RGB32);
  dot.fill(Qt::blue);
  const std::string inProject = w.Folders().Project() + "dot.png";
  ASSERT_TRUE(dot.save(QString::fromStdString(inProject)));
  w.ClickText("here", true);

  DialogScript told({"OK", "OK"});
  ModalSteps steps(input);
  steps.On<ide::TfrmInsertPicture>("Ok without a picture, a wrong name, a right name", [&](ide::TfrmInsertPicture* d) {
    w.Shot("opened");
    EXPECT_EQ(d->ActiveControl(), static_cast<vcl::TWinControl*>(d->edtSource));
    input.Click(d->btnOk->Widget());
    EXPECT_EQ(d->ModalResult(), vcl::mrNone) << "Ok closed the dialog without a picture";
    ASSERT_TRUE(input.WaitActive(d->Widget()->window()));
    input.Click(d->edtSource->Widget());
    input.Type("nothere.png");
    w.Shot("wrong-name");
    EXPECT_EQ(d->edtSource->Text(), "nothere.png") << "the picture box ignored typing";
    input.Key(Qt::Key_Return);
    EXPECT_EQ(d->ModalResult(), vcl::mrNone) << "Ok closed the dialog on a name that names no file";
    ASSERT_TRUE(input.WaitActive(d->Widget()->window()));
    input.Key(Qt::Key_A, Qt::ControlModifier);
    input.Type("dot.png");
    w.Shot("right-name");
    input.Key(Qt::Key_Return);
    EXPECT_EQ(d->ModalResult(), vcl::mrOk);
  });
  steps.Start();
  w.ClickCommand(form->ImageAct);
  input.WaitFor([&] { return steps.Done(); });
  EXPECT_TRUE(steps.Done()) << steps.Pending();
  w.Shot("inserted");
  EXPECT_EQ(told.Asked(), (std::vector<std::string>{ide::TfrmInsertPicture::kNoPictureText,
                                                    "There is no picture file " + w.Folders().Project() +
                                                        "nothere.png."}));
  const std::string body = FlatBody(form->HTMLEdit->SaveToString(false, false));
  EXPECT_NE(body.find("src=\"dot.png\""), std::string::npos) << body;
  EXPECT_NE(body.find("width=\"6\""), std::string::npos) << "the typed picture's own size: " << body;
}

// Fault: a number field reached by Tab, or holding the focus when its
// dialog opened, kept the number it showed and took the typed digits
// beside it: Insert Table opened on 3 columns and 2 rows, typed 2, Tab, 3,
// Tab, 150 gave 23 columns, 32 rows and a width of 1300. A number field
// entered from the keyboard offers its number to be typed over, as a text
// field does. Fault with it: a picture's name typed into Insert Picture was
// taken only at Ok, whose picture's own size then replaced the size typed
// after the name. The name is taken when the user leaves it, as one chosen
// by Browse, and the size typed after it stands.
TEST(DialogKeys, ANumberTypedIntoAFieldReachedByTheKeysReplacesTheOneShown) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  ide::CreateCommandForms();
  const std::string page = w.OpenPage("numbers.htm", "<html><body><p>Tanks here</p></body></html>");
  QImage dot(6, 4, QImage::Format_RGB32);
  dot.fill(Qt::blue);
  ASSERT_TRUE(dot.save(QString::fromStdString(w.Folders().Project() + "dot.png")));
  w.ClickText("here", true);

  ModalSteps table(input);
  table.On<ide::TfrmInsertTable>("2, Tab, 3, Tab, 150, Return", [&](ide::TfrmInsertTable* d) {
    w.Shot("table-opened");
    EXPECT_EQ(d->ActiveControl(), static_cast<vcl::TWinControl*>(d->edColumns));
    EXPECT_EQ(d->edColumns->Value(), 3);
    EXPECT_EQ(d->edRows->Value(), 2);
    input.Type("2");
    input.Key(Qt::Key_Tab);
    input.Type("3");
    input.Key(Qt::Key_Tab);
    input.Type("150");
    w.Shot("table-typed");
    EXPECT_EQ(d->edColumns->Value(), 2);
    EXPECT_EQ(d->edRows->Value(), 3);
    EXPECT_EQ(d->edWidth->Value(), 150);
    input.Key(Qt::Key_Return);
    EXPECT_EQ(d->ModalResult(), vcl::mrOk);
  });
  table.Start();
  w.ClickCommand(form->TableAct);
  input.WaitFor([&] { return table.Done(); });
  EXPECT_TRUE(table.Done()) << table.Pending();
  w.Shot("table-inserted");

  // The picture's name, then Tab past Browse and the alignment to its width.
  w.ClickText("here", true);
  ModalSteps picture(input);
  picture.On<ide::TfrmInsertPicture>("dot.png, Tab x3, 12, Return", [&](ide::TfrmInsertPicture* d) {
    input.Type("dot.png");
    input.Key(Qt::Key_Tab);
    input.Key(Qt::Key_Tab);
    input.Key(Qt::Key_Tab);
    ASSERT_TRUE(input.WaitFor([&] { return d->edtWidth->Focused(); })) << "Tab did not reach the width";
    input.Type("12");
    w.Shot("picture-typed");
    EXPECT_EQ(d->edtWidth->Value(), 12);
    input.Key(Qt::Key_Return);
    EXPECT_EQ(d->ModalResult(), vcl::mrOk);
  });
  picture.Start();
  w.ClickCommand(form->ImageAct);
  input.WaitFor([&] { return picture.Done(); });
  EXPECT_TRUE(picture.Done()) << picture.Pending();
  w.Shot("picture-inserted");

  input.Key(Qt::Key_S, Qt::ControlModifier);
  input.Settle();
  const TableAsRead tables = ReadBackTables(page);
  EXPECT_EQ(tables.Tables, 1) << Slurp(page);
  EXPECT_EQ(tables.Rows, 3) << Slurp(page);
  EXPECT_EQ(tables.Cells, 6) << Slurp(page);
  const std::string body = FlatBody(Slurp(page));
  // The dialog keeps the class an earlier table took: the width is looked
  // for among the table's attributes, wherever it stands.
  const size_t tableAt = body.find("<table");
  ASSERT_NE(tableAt, std::string::npos) << body;
  EXPECT_NE(body.substr(tableAt, body.find('>', tableAt) - tableAt).find(" width=\"150\""), std::string::npos)
      << body;
  EXPECT_NE(body.find("src=\"dot.png\""), std::string::npos) << body;
  EXPECT_NE(body.find("width=\"12\" height=\"8\""), std::string::npos)
      << "the typed width, the height kept in proportion: " << body;
}

// Fault: the link boxes were filled with "http://" for the user to type
// after, so an address clicked into them and typed ("#mask", a page beside
// this one) was glued to it: "http://#mask". What is typed into the
// ribbon's link box and into the New Link dialog of a picture is the
// link's address as typed.
TEST(DialogKeys, ATypedLinkAddressIsTakenAsTyped) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  ide::CreateCommandForms();
  w.OpenSample();
  htmledit::TpsHTMLEdit* editor = form->HTMLEdit;
  const char* const addresses[] = {"#mask", "mailto:door@example.test", "/index.htm", "second.htm"};

  // The ribbon's link box: a word chosen, a click into the box, the
  // address typed, Enter.
  const char* const words[] = {"Door", "closed", "Pin", "firmware"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(addresses[i]);
    w.DoubleClickText(words[i]);
    ASSERT_TRUE(editor->HasTextSelection());
    w.ShowRibbonPageOf(form->ed_LinkHRef);
    input.Click(form->ed_LinkHRef->Widget());
    input.Type(addresses[i]);
    w.Shot(std::string("box-typed-") + std::to_string(i));
    input.Key(Qt::Key_Return);
    ProgramPump();
    const std::string body = FlatBody(editor->SaveToString(false, false));
    EXPECT_NE(body.find("<a href=\"" + std::string(addresses[i]) + "\">" + words[i] + "</a>"), std::string::npos)
        << body;
  }

  // The New Link dialog of the header's logo (left of "Module").
  const QRect module = w.TextRectInEditor("Module");
  ASSERT_FALSE(module.isNull());
  for (const char* address : addresses) {
    SCOPED_TRACE(address);
    input.Click(editor->Widget(), QPoint(module.left() - 20, module.center().y()));
    ASSERT_NE(editor->SelectedImage(), nullptr) << "the logo is not selected";
    ModalSteps steps(input);
    steps.On<ide::Tfrm_CreateLinkOrAnchor>("address typed", [&](ide::Tfrm_CreateLinkOrAnchor* d) {
      input.Click(d->ed_URL->Widget());
      input.Type(address);
      w.Shot("dialog-typed");
      input.Key(Qt::Key_Return);
      EXPECT_EQ(d->ModalResult(), vcl::mrOk);
    });
    steps.Start();
    w.ClickCommand(form->MakeImageLinkAct);
    input.WaitFor([&] { return steps.Done(); });
    EXPECT_TRUE(steps.Done()) << steps.Pending();
    ProgramPump();
    const std::string body = FlatBody(editor->SaveToString(false, false));
    EXPECT_NE(body.find("<a href=\"" + std::string(address) + "\"><img src=\"logo.png\""), std::string::npos) << body;
    // The link taken off again for the next address.
    input.Click(editor->Widget(), QPoint(module.left() - 20, module.center().y()));
    ASSERT_NE(editor->SelectedImage(), nullptr);
    w.ClickCommand(form->MakeImageLinkAct);
    ProgramPump();
  }
}

// Fault: Tab took the focus from control to control in the program's
// dialogs without showing where it went: a button drew no focus, so Enter
// pressed a button the user could not see (Tab, Enter in "Save changes"
// answered No and dropped the page's changes). A button the focus reaches
// by the keyboard shows it, and shows it no more once the focus has gone.
TEST(DialogKeys, TabShowsWhichButtonHasTheFocus) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  w.OpenPage("focus.htm", "<html><body><p>focus here</p></body></html>");
  w.PinToolPanel(w.Form()->insertPanel);
  w.ClickText("here", true);
  // A button as the screen shows it.
  const auto shown = [&](vcl::TWinControl* button) {
    input.Settle();
    const QPoint at = input.OnScreen(button->Widget(), QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, at.x(), at.y(), button->Width(), button->Height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  };
  const bool answered = w.AnswerModalForm(
      "frmCustTagEdit", [&] { w.ClickPaletteItem("PIN X"); },
      [&](vcl::TCustomForm* form) {
        auto* d = dynamic_cast<core::TfrmCustTagEdit*>(form);
        ASSERT_NE(d, nullptr);
        w.Shot("opened");
        const QImage okAlone = shown(d->OkButt), cancelAlone = shown(d->Button2);
        for (int i = 0; i < 4 && d->ActiveControl() != d->OkButt; ++i) input.Key(Qt::Key_Tab);
        ASSERT_EQ(d->ActiveControl(), d->OkButt) << "Tab never reached Ok";
        w.Shot("on-ok");
        EXPECT_TRUE(shown(d->OkButt) != okAlone) << "Ok has the focus and does not show it";
        EXPECT_TRUE(shown(d->Button2) == cancelAlone);
        input.Key(Qt::Key_Tab);
        ASSERT_EQ(d->ActiveControl(), d->Button2);
        w.Shot("on-cancel");
        EXPECT_TRUE(shown(d->Button2) != cancelAlone) << "Cancel has the focus and does not show it";
        EXPECT_TRUE(shown(d->OkButt) == okAlone) << "Ok still shows the focus it lost";
        input.Key(Qt::Key_Return);
        EXPECT_EQ(d->ModalResult(), vcl::mrCancel);
      });
  EXPECT_TRUE(answered) << "no parameter dialog for PIN X";
  w.Shot("closed");
  EXPECT_EQ(FlatBody(w.Form()->HTMLEdit->SaveToString(false, true)).find("PIN"), std::string::npos);
}

// Tab walks a dialog's controls and comes back to the one it started on,
// each on the screen, usable and showing the focus; Shift+Tab walks the
// same round the other way. The main window's dialogs, opened with the
// pointer as the user opens them.
TEST(DialogKeys, TabWalksEachDialogRoundAndBack) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  ide::CreateCommandForms();
  w.ScratchDictionaries();
  w.OpenSample();
  w.PinToolPanel(form->insertPanel);
  struct Row {
    const char* dialog;
    std::function<void()> open;
  };
  const Row rows[] = {
      {"Insert Picture", [&] { w.ClickCommand(form->ImageAct); }},
      {"Insert Table", [&] { w.ClickCommand(form->TableAct); }},
      {"Insert Anchor", [&] { w.ClickCommand(form->btnHyperlinkAct); }},
      {"Document Graphics", [&] { w.ClickCommand(form->GraphicsAct); }},
      {"Spelling Options", [&] { w.ClickCommand(form->SpellCheckOptsAct); }},
      {"Insert Tag", [&] { w.ClickPaletteItem("If key=n"); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.dialog);
    ModalSteps steps(input);
    steps.On<vcl::TCustomForm>(row.dialog, [&](vcl::TCustomForm* d) {
      WalkByKeys(w, d, row.dialog);
      input.Key(Qt::Key_Escape);
    });
    steps.Start();
    row.open();
    input.WaitFor([&] { return steps.Done() && !QApplication::activeModalWidget(); });
    EXPECT_TRUE(steps.Done()) << steps.Pending();
  }
}

// Upload and the module's settings by the keys alone, against modules on
// loopback: each dialog opened by its key tips; in Select device the
// arrows choose among the found modules and fill the address, Enter takes
// the chosen one; Upload's file dialog takes the typed image and Enter,
// its message Enter; in Device Settings the arrows switch the tabs and go
// down the table, what is typed replaces a value, Tab goes on to "Update
// Device" and Enter presses it, the read back shows the value typed, and
// Escape closes.
TEST(DialogKeys, UploadAndModuleSettingsByTheKeysAlone) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  const rtl::Word listen = FreeUdpPort();
  auto north = StartModule("127.0.0.12", "North", 0, listen);
  auto south = StartModule("127.0.0.13", "South", north->AnnouncePort(), listen);
  DiscoverOnLoopback(form, north->AnnouncePort(), listen);
  // The desktop hands the keyboard back to the window a while after a
  // dialog went: a user types the next key tips once it shows active.
  const auto keyTips = [&](const char* tips) {
    EXPECT_TRUE(input.WaitActive(form->Widget()->window()));
    TypeAltThenKeyTips(w, tips);
  };
  const auto runByKeyTips = [&](ModalSteps& steps, const char* tips) {
    steps.Start();
    keyTips(tips);
    input.WaitFor([&] { return steps.Done() && !QApplication::activeModalWidget(); });
    EXPECT_TRUE(steps.Done()) << steps.Pending();
  };

  // Select device: a found module comes chosen; an arrow chooses the
  // other and fills the address with it; Enter takes it.
  std::string chosenName;
  {
    ModalSteps steps(input);
    steps.On<core::TFrmDeviceSel>("arrows and Enter", [&](core::TFrmDeviceSel* d) {
      grid::TVadOdizadEzev* list = d->DeviceList;
      ASSERT_TRUE(input.WaitFor([&] { return list->RowCount() == 2 && !list->Cells(0, 1).empty(); }));
      w.Shot("found");
      ASSERT_EQ(d->ActiveControl(), static_cast<vcl::TWinControl*>(list)) << WhereTheFocusIs(d);
      // The first answer chose itself; one that came later left it chosen.
      const rtl::Integer first = list->Selection().Top, other = 1 - first;
      ASSERT_TRUE(first == 0 || first == 1) << first;
      input.Key(other == 0 ? Qt::Key_Up : Qt::Key_Down);
      w.Shot("arrowed");
      EXPECT_EQ(list->Selection().Top, other);
      chosenName = list->Cells(0, other);
      const emulator::TModuleEmulator& m = chosenName == "North" ? *north : *south;
      EXPECT_EQ(d->IPAddr->GetText(), m.IP());
      EXPECT_EQ(d->PortEdt->Value(), m.CommandPort());
      input.Key(Qt::Key_Return);
      EXPECT_EQ(d->ModalResult(), vcl::mrOk);
    });
    runByKeyTips(steps, "gd");
  }
  ASSERT_TRUE(chosenName == "North" || chosenName == "South") << chosenName;
  emulator::TModuleEmulator& module = chosenName == "North" ? *north : *south;
  RefreshTargetActions(form);
  ASSERT_EQ(form->ActiveDevice().Address, module.IP() + ":" + std::to_string(module.CommandPort()));

  // Upload: the image typed into the file dialog, Enter; the message that
  // says it went is answered by Enter.
  const std::string image = w.Folders().Write("keyed.cds", std::string(1500 * 2 + 33, 'k'));
  {
    NextBox box(w, "uploaded");
    const bool seen = OpenAndAnswerItsFileDialog(input, [&] { keyTips("gu"); }, [&](QFileDialog* d) {
      auto* name = d->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      EXPECT_TRUE(input.WaitFor([&] { return name->hasFocus(); })) << "the name field has not the keyboard";
      input.Key(Qt::Key_A, Qt::ControlModifier);
      input.Type(image);
      w.Shot("image-named");
      input.Key(Qt::Key_Return);
    });
    EXPECT_TRUE(seen) << "no file dialog";
    EXPECT_TRUE(input.WaitFor([&] { return box.Came(); }, 60000)) << "no message";
    EXPECT_EQ(box.Said(), "Data uploaded");
    EXPECT_TRUE(input.WaitFor([&] { return !QApplication::activeModalWidget(); }));
  }
  ASSERT_TRUE(module.Tftp()->WaitForFinished(1, 5000));
  const emulator::TTftpTransfer sent = module.Tftp()->Transfers().back();
  EXPECT_TRUE(sent.Complete) << sent.Failure;
  EXPECT_EQ(std::string(sent.Data.begin(), sent.Data.end()), std::string(1500 * 2 + 33, 'k'));

  // Device Settings: the arrows go to the "Misc" tab and down to "ID";
  // what is typed replaces it; Tab, then Enter, sends the tab; the module's
  // message is answered by Enter; the read back shows the typed ID.
  {
    NextBox told(w, "settings-updated");
    ModalSteps steps(input);
    steps.On<core::TFrmDeviceConfig>("tabs, rows and buttons", [&](core::TFrmDeviceConfig* d) {
      grid::TVadOdizadEzev* table = d->SettingsTable;
      w.Shot("settings-open");
      // To the tabs first, wherever the focus starts.
      for (int i = 0; i < 6 && d->ActiveControl() != static_cast<vcl::TWinControl*>(d->settingTabControl); ++i)
        input.Key(Qt::Key_Tab);
      ASSERT_EQ(d->ActiveControl(), static_cast<vcl::TWinControl*>(d->settingTabControl)) << WhereTheFocusIs(d);
      for (int i = 0; i < 4; ++i) input.Key(Qt::Key_Right);
      w.Shot("misc-tab");
      ASSERT_EQ(d->settingTabControl->TabIndex(), 4);
      input.Key(Qt::Key_Tab);
      ASSERT_EQ(d->ActiveControl(), static_cast<vcl::TWinControl*>(table)) << WhereTheFocusIs(d);
      const rtl::Integer id = SettingRow(table, "ID");
      for (int i = 0; i < 40 && table->Row() < id; ++i) input.Key(Qt::Key_Down);
      ASSERT_EQ(table->Row(), id);
      ASSERT_EQ(table->Col(), 1);
      input.Type("Keyed 9");
      input.Key(Qt::Key_Return);
      w.Shot("id-typed");
      EXPECT_FALSE(table->EditorMode());
      EXPECT_EQ(table->Cells(1, id), "Keyed 9");
      input.Key(Qt::Key_Tab);
      ASSERT_EQ(d->ActiveControl(), static_cast<vcl::TWinControl*>(d->SetSettings)) << WhereTheFocusIs(d);
      w.Shot("on-update");
      input.Key(Qt::Key_Return);
      EXPECT_TRUE(input.WaitFor([&] { return told.Came(); }, 30000));
      EXPECT_EQ(told.Said(), "Settings updated");
      EXPECT_TRUE(input.WaitActive(d->Widget()->window()));
      EXPECT_EQ(module.Value("ID"), "Keyed 9");
      // Read again from the module: Tab to "Retrieve Settings", Space.
      module.SetFaults({});
      input.Key(Qt::Key_Tab);
      ASSERT_EQ(d->ActiveControl(), static_cast<vcl::TWinControl*>(d->Refreshbutton)) << WhereTheFocusIs(d);
      const size_t before = module.Received().size();
      input.Key(Qt::Key_Space);
      EXPECT_TRUE(input.WaitFor([&] { return module.Received().size() > before && d->Enabled(); }));
      w.Shot("read-again");
      EXPECT_EQ(d->settingTabControl->TabIndex(), 4);
      EXPECT_EQ(table->Cells(1, SettingRow(table, "ID")), "Keyed 9");
      input.Key(Qt::Key_Escape);
      EXPECT_EQ(d->ModalResult(), vcl::mrOk);
    });
    runByKeyTips(steps, "gs");
  }
  EXPECT_EQ(core::FrmDeviceConfig, nullptr);
}

// Select device with nothing found, by the keys alone: Tab goes from the
// list through the group's button and the four address fields to the port
// and on to the buttons, what is typed goes into the field Tab came to, and
// Enter from any of them takes the typed address and port, as "Select".
TEST(DialogKeys, SelectDeviceTakesATypedAddressOnEnterFromEachField) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  DiscoverOnLoopback(form, FreeUdpPort(), FreeUdpPort());
  struct Case {
    const char* where;  // where Enter is pressed
    int tabs;           // Tabs from the list to the address's first field
    bool fromPort;      // Enter once the port is typed, else in the last address field
  };
  const Case cases[] = {{"last address field", 2, false}, {"port", 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    ModalSteps steps(input);
    steps.On<core::TFrmDeviceSel>(c.where, [&](core::TFrmDeviceSel* d) {
      ASSERT_EQ(d->ActiveControl(), static_cast<vcl::TWinControl*>(d->DeviceList)) << WhereTheFocusIs(d);
      for (int i = 0; i < c.tabs; ++i) input.Key(Qt::Key_Tab);
      ASSERT_EQ(WhereTheFocusIs(d), "IPAddr[" + std::to_string(d->IPAddr->Field(0)->Left()) + "]");
      for (const char* part : {"10", "1", "2", "33"}) {
        input.Key(Qt::Key_A, Qt::ControlModifier);
        input.Type(part);
        if (std::string(part) != "33") input.Key(Qt::Key_Tab);
      }
      EXPECT_EQ(d->IPAddr->GetText(), "10.1.2.33");
      if (c.fromPort) {
        input.Key(Qt::Key_Tab);
        ASSERT_EQ(WhereTheFocusIs(d), "PortEdt");
        input.Key(Qt::Key_A, Qt::ControlModifier);
        input.Type("7001");
      }
      w.Shot(std::string("typed-") + (c.fromPort ? "port" : "address"));
      input.Key(Qt::Key_Return);
      EXPECT_EQ(d->ModalResult(), vcl::mrOk);
    });
    steps.Start();
    // The desktop hands the keyboard back to the window a while after the
    // dialog before went: a user types the key tips once it shows active.
    EXPECT_TRUE(input.WaitActive(form->Widget()->window()));
    TypeAltThenKeyTips(w, "gd");
    input.WaitFor([&] { return steps.Done() && !QApplication::activeModalWidget(); });
    EXPECT_TRUE(steps.Done()) << steps.Pending();
    EXPECT_EQ(form->ActiveDevice().Address, std::string("10.1.2.33:") + (c.fromPort ? "7001" : "6666"));
    w.Shot(std::string("closed-") + (c.fromPort ? "port" : "address"));
  }
}
