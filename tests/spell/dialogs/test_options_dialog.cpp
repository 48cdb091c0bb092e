// The spelling options dialog over a component in a scratch folder: its
// layout, the option boxes the available options choose, the main
// dictionaries with the browse row, and the component showing it.
#include <gtest/gtest.h>

#include <filesystem>

#include <memory>
#include <string>

#include "DialogTestSupport.h"
#include "spell/engine/lx3Configuration.h"
#include "spell/lx3ConfigurationDialog.h"
#include "vcl/ShellChoosers.h"

using namespace spell;
using namespace spell_dialog_test;
using vcl::TListItem;

namespace {

using OptionsPtr = std::unique_ptr<TSpellCheckConfigDialog, FreeForm>;
using Strings = std::vector<std::string>;

// Clicks five pixels inside the top left corner of the row's check box with a Qt mouse event sent
// to the list's own widget. The mark thus changes the way it does for a user, with the handlers
// that go with it, instead of being set from code.
void ClickBox(vcl::TListView* v, Integer row) {
  const vcl::TRect box = v->CheckRect(row);
  QTest::mouseClick(v->Widget(), Qt::LeftButton, {}, QPoint(box.Left + 5, box.Top + 5));
  Pump();
}

}  // namespace

// No component is attached here, so the form shows its design state: the full height with the
// boxes unfiltered, and placeholder captions.
TEST(OptionsDialogForm, LayoutWhenMadeByItself) {
  OptionsPtr f(new TSpellCheckConfigDialog(vcl::Application));
  EXPECT_EQ(f->ClientWidth(), 320);
  EXPECT_EQ(f->ClientHeight(), 397);
  struct B {
    const char* name;
    Integer l, t, w, h;
  };
  // Positions are relative to the parent control: MainDictionaries at top 16 lies inside
  // DictionariesGroup, which itself starts at 200.
  const B table[] = {{"OptionsGroup", 8, 8, 305, 185},       {"Option1", 8, 16, 289, 17},
                     {"Option10", 8, 160, 289, 17},         {"DictionariesGroup", 8, 200, 305, 161},
                     {"MainDictionaries", 8, 16, 289, 97},  {"CustomCombo", 8, 132, 169, 21},
                     {"DictionariesButton", 192, 130, 105, 23}, {"ResetButton", 8, 368, 100, 23},
                     {"HelpButton", 157, 368, 75, 23},      {"OK", 238, 368, 75, 23}};
  for (const B& b : table) {
    SCOPED_TRACE(b.name);
    auto* c = dynamic_cast<vcl::TControl*>(f->FindComponent(b.name));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->BoundsRect(), vcl::Bounds(b.l, b.t, b.w, b.h));
  }
  EXPECT_EQ(f->CustomLabel->Top(), 117);
  EXPECT_EQ(f->Option[4]->TabOrder(), 4);
  EXPECT_TRUE(f->OK->Default());
  EXPECT_TRUE(f->MainDictionaries->Checkboxes());
  EXPECT_TRUE(f->MainDictionaries->HotTrack());
  // Placeholder captions start with "xx". Attaching a component replaces them, as the next test
  // sees with "Spelling Options".
  EXPECT_EQ(f->Caption().substr(0, 2), "xx");
  EXPECT_EQ(f->Option[0]->Caption().substr(0, 2), "xx");
}

// Attaches the dialog to a component and follows the settings both ways: the component chooses
// which boxes and rows appear, and clicks on them change the component's configuration.
TEST(OptionsDialog, TheDefaultsShowFiveBoxesAndTheBoxesChangeTheOptions) {
  ScratchSpell s("spell-options");
  // 64 letters z are no dictionary. The file has to be in the folder before the dialog is
  // attached, so that it is there when the list is filled.
  core_test::WriteFile(s.dir.Path() / "Broken.adm", std::string(64, 'z'));
  int browses = 0;
  // With this event set, the browse row calls the handler instead of opening a folder chooser, so
  // the test needs no answer for one.
  s.spell.OnShowAddDictionaryDir = [&](void*, void*) { ++browses; };
  OptionsPtr f(new TSpellCheckConfigDialog(vcl::Application));
  s.spell.AttachDialogControl(f.get(), nullptr);
  f->Show();
  Pump();
  EXPECT_EQ(f->Caption(), "Spelling Options");
  Strings captions;
  for (vcl::TCheckBox* box : f->Option)
    if (box->Visible()) captions.push_back(box->Caption());
  EXPECT_EQ(captions, (Strings{"Ignore words in &UPPERCASE", "Ignore words containing numbers",
                               "Suggest from main dictionaries only", "Prompt on repeated word",
                               "Automatically correct DUal capitals"}));
  // The boxes stand 16 pixels apart (Option1 at 16, Option10 at 160), so five hidden rows take
  // away 5 * 16 = 80. The dictionaries group moves up from 200 to 120 and OK from 368 to 288 by
  // the same amount.
  EXPECT_EQ(f->ClientHeight(), 397 - 80);
  EXPECT_EQ(f->DictionariesGroup->Top(), 120);
  EXPECT_EQ(f->OK->Top(), 288);
  EXPECT_FALSE(f->HelpButton->Visible());

  // Each box shows its option's state and changes the stored options.
  TLexaConfig& config = s.spell.Config();
  for (vcl::TCheckBox* box : f->Option) {
    if (!box->Visible()) continue;
    // The box's Tag holds the option it stands for, so the check doesn't depend on the order of
    // the boxes.
    const auto option = static_cast<TSpellOption>(box->Tag());
    EXPECT_EQ(box->Checked(), HasSpellOption(config.GetOptions(), option)) << box->Caption();
    Click(box);
    EXPECT_EQ(box->Checked(), HasSpellOption(config.GetOptions(), option)) << box->Caption();
  }

  // The main dictionaries: American.adm by its title, the broken file as
  // "???", and the browse row last.
  vcl::TListItems* rows = f->MainDictionaries->Items();
  // The two lists run in step with the rows: an index found in files is also the index of the
  // title and the row number to click.
  Strings files, titles;
  for (Integer i = 0; i < rows->Count(); ++i) {
    titles.push_back(rows->Item(i)->Caption());
    files.push_back(rows->Item(i)->SubItems()->Strings(0));
  }
  // American.adm, Broken.adm and the browse row make three; other dictionaries in the folder may
  // add to that.
  ASSERT_GE(rows->Count(), 3);
  EXPECT_EQ(titles.back(), "Locate Dictionaries...");
  EXPECT_EQ(files.back(), "");
  const auto broken = std::find(files.begin(), files.end(), "Broken.adm");
  ASSERT_NE(broken, files.end());
  EXPECT_EQ(titles[static_cast<size_t>(broken - files.begin())], "???");
  const auto american = std::find(files.begin(), files.end(), "American.adm");
  ASSERT_NE(american, files.end());
  const Integer americanRow = static_cast<Integer>(american - files.begin());
  f->SaveWindowImage(std::string(TOLVANE_BUILD_DIR) + "/spell_options_dialog.png");

  // Checking the browse row runs the folder browser and leaves it unchecked.
  ClickBox(f->MainDictionaries, rows->Count() - 1);
  EXPECT_EQ(browses, 1);
  // The count is read again after the click, so the check still finds the last row if the list was
  // filled anew.
  EXPECT_FALSE(f->MainDictionaries->Items()->Item(f->MainDictionaries->Items()->Count() - 1)->Checked());
  // A dictionary row's mark puts it in and out of the configuration.
  const bool before = config.GetMainDictionaries().IndexOf("American.adm") >= 0;
  // The stored list is compared with the mark first. The two clicks below then take the entry out
  // and back in, or in and out, whichever state it began in.
  EXPECT_EQ(rows->Item(americanRow)->Checked(), before);
  ClickBox(f->MainDictionaries, americanRow);
  EXPECT_EQ(config.GetMainDictionaries().IndexOf("American.adm") >= 0, !before);
  ClickBox(f->MainDictionaries, americanRow);
  EXPECT_EQ(config.GetMainDictionaries().IndexOf("American.adm") >= 0, before);
  EXPECT_EQ(f->MainDictionaries->Selected(), nullptr);  // rows never stay selected
}

// Runs the dialog the way a program does, through ShowConfigDialog, first with the built-in form
// and then with the event in its place.
TEST(OptionsDialog, TheComponentShowsItUnlessTheEventReplacesIt) {
  ScratchSpell s("spell-options-show");
  ModalAnswer answer;
  std::string caption;
  // Armed before the call because ShowConfigDialog doesn't return until the dialog is closed. The
  // callback gets the form while it is open, notes its caption and closes it with its own OK
  // button.
  answer.Arm(vcl::mrNone, [&](vcl::TCustomForm* form) {
    caption = form->Caption();
    auto* f = dynamic_cast<TSpellCheckConfigDialog*>(form);
    if (f) Click(f->OK);
  });
  s.spell.ShowConfigDialog();
  answer.Disarm();
  EXPECT_EQ(caption, "Spelling Options");
  int events = 0;
  s.spell.OnShowConfigDialog = [&](void*, void*) { ++events; };
  s.spell.ShowConfigDialog();  // no dialog: nothing would answer one
  EXPECT_EQ(events, 1);
}

// Clicks the browse row three times: cancelled, accepted, and cancelled again with a missing
// folder at the head of the dictionary folders. The requests the hook collects show what the
// chooser was asked for each time.
TEST(OptionsDialog, AFolderChosenFromTheBrowseRowAddsItsDictionaries) {
  ScratchSpell s("spell-options-browse");
  core_test::ScratchFolder extra("spell-extra");
  // A valid dictionary under another name, so that its row can't be mistaken for American.adm in
  // the scratch folder.
  std::filesystem::copy_file(std::string(TOLVANE_BIN_DIR) + "/American.adm", extra.Path() / "Extra.adm");
  std::vector<vcl::TFolderRequest> requests;
  bool answer = false;
  // The hook's result says whether a folder was chosen. It reads answer at the time of the call,
  // and it fills in the folder even when it reports a cancel, so the dialog must go by the result
  // and not by the folder text.
  vcl::SetFolderChooserHook([&](const vcl::TFolderRequest& r, AnsiString& folder) {
    requests.push_back(r);
    folder = extra.Path().string();
    return answer;
  });
  OptionsPtr f(new TSpellCheckConfigDialog(vcl::Application));
  s.spell.AttachDialogControl(f.get(), nullptr);
  f->Show();
  Pump();
  // Reads the file names afresh at each call, since an accepted folder changes the rows.
  auto files = [&] {
    Strings out;
    for (Integer i = 0; i < f->MainDictionaries->Items()->Count(); ++i)
      out.push_back(f->MainDictionaries->Items()->Item(i)->SubItems()->Strings(0));
    return out;
  };
  // Cancelled: nothing added.
  ClickBox(f->MainDictionaries, f->MainDictionaries->Items()->Count() - 1);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Title, "Choose Folder Containing Dictionaries");
  EXPECT_EQ(requests[0].Owner, f.get());
  EXPECT_TRUE(requests[0].FileSystemOnly);
  EXPECT_TRUE(requests[0].EditBox);
  // It starts in the dictionaries' folder.
  EXPECT_EQ(requests[0].StartFolder, s.dir.Path().string());
  const Strings before = files();
  EXPECT_EQ(std::count(before.begin(), before.end(), "Extra.adm"), 0);
  // A cancelled chooser must leave the configuration's new paths empty, not just the visible list.
  EXPECT_EQ(s.spell.Config().GetNewPaths().Count(), 0);
  answer = true;
  ClickBox(f->MainDictionaries, f->MainDictionaries->Items()->Count() - 1);
  // A dictionary folder that is gone is passed over for the next one.
  answer = false;
  // Put at index 0, so the missing folder comes before the real one when the start folder is
  // looked for.
  s.spell.ConfigDictionaryDir().Insert(0, (s.dir.Path() / "gone").string());
  // The changed list opens the sets at once, which makes the user's (first)
  // folder; it goes again afterwards.
  std::filesystem::remove_all(s.dir.Path() / "gone");
  ClickBox(f->MainDictionaries, f->MainDictionaries->Items()->Count() - 1);
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[2].StartFolder, s.dir.Path().string());
  // The hook is global and refers to local variables of this test, so it has to be taken out
  // before they go.
  vcl::SetFolderChooserHook(nullptr);
  // Index 0 means the accepted folder is the first new path; the two cancelled requests put
  // nothing ahead of it.
  EXPECT_EQ(s.spell.Config().GetNewPaths().IndexOf(extra.Path().string()), 0);
  const Strings now = files();
  EXPECT_NE(std::find(now.begin(), now.end(), "Extra.adm"), now.end());
  EXPECT_FALSE(f->MainDictionaries->Items()->Item(f->MainDictionaries->Items()->Count() - 1)->Checked());
}

// OpenWithDesktop hands back the hook's own result: true for custom.dic and false for readme. Both
// requests are recorded, so a refusal by the hook is still a request it has taken.
TEST(DesktopOpener, TheHookTakesTheRequestInPlaceOfTheDesktop) {
  std::vector<vcl::TOpenRequest> seen;
  vcl::SetDesktopOpenHook([&](const vcl::TOpenRequest& r) {
    seen.push_back(r);
    return r.FileName.ends_with(".dic");
  });
  EXPECT_TRUE(vcl::OpenWithDesktop({"/tmp/words/custom.dic", "/tmp/words"}));
  EXPECT_FALSE(vcl::OpenWithDesktop({"/tmp/words/readme", "/tmp/words"}));
  vcl::SetDesktopOpenHook(nullptr);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].FileName, "/tmp/words/custom.dic");
  EXPECT_EQ(seen[0].WorkingFolder, "/tmp/words");
}
