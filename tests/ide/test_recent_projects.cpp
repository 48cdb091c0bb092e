// The recent-projects list: the list itself over a menu item as a table of
// steps, its settings section, and the window's drop-down under Open
// Project reopening real paths ("&" and letter case kept), across two
// sessions and with the bundled sample project.
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>

#include "MainWindowRig.h"
#include "ProjectRig.h"
#include "controls/LumMenus.h"
#include "controls/ToolPanels.h"
#include "ide/RecentItems.h"
#include "rtl/Files.h"
#include "rtl/IniFiles.h"
#include "support/WexCheckTree.h"
#include "vcl/Menus.h"

using namespace idetest;
namespace fs = std::filesystem;

namespace {

// The files the list's entries stand for, from the first index on.
std::vector<std::string> RecentNames(vcl::TMenuItem* parent, Integer first) {
  // Entries before first are left out, and the names come in menu order from the top. If first is
  // at or past Count the result is empty.
  std::vector<std::string> out;
  for (Integer i = first; i < parent->Count(); ++i) out.push_back(ide::RecentItemFileName(parent->Items(i)));
  return out;
}

// Gives the raw captions, in which a "&" of the path is doubled, whereas RecentNames gives the
// path behind the entry: "My&&Site" here is "My&Site" there.
std::vector<std::string> RecentCaptions(vcl::TMenuItem* parent) {
  std::vector<std::string> out;
  for (Integer i = 0; i < parent->Count(); ++i) out.push_back(parent->Items(i)->Caption());
  return out;
}

std::string Numbered(int n) { return "/p/site" + std::to_string(n) + ".PJT"; }

}  // namespace

TEST(RecentProjects, TheListAsATableOfSteps) {
  // Each step adds a name, then the list must read so; with a first index
  // of 1 a fixed entry stays in front untouched.
  struct Step {
    std::string add;
    // The complete list from the first index on, newest first, so a step catches a wrong order or
    // a leftover entry as well as a missing one.
    std::vector<std::string> after;
  };
  std::vector<Step> steps = {
      {"/p/a.PJT", {"/p/a.PJT"}},
      {"/p/b.PJT", {"/p/b.PJT", "/p/a.PJT"}},
      {"/p/c.PJT", {"/p/c.PJT", "/p/b.PJT", "/p/a.PJT"}},
      // Again, in another letter case: moved up, no second entry, the path
      // as now given.
      {"/P/A.pjt", {"/P/A.pjt", "/p/c.PJT", "/p/b.PJT"}},
      {"/p/c.PJT", {"/p/c.PJT", "/P/A.pjt", "/p/b.PJT"}},
      // "&" kept in the path.
      {"/home/u/My&Site/Pages.PJT", {"/home/u/My&Site/Pages.PJT", "/p/c.PJT", "/P/A.pjt", "/p/b.PJT"}},
  };
  // Up to ten, then the oldest drops out.
  std::vector<std::string> expect = steps.back().after;
  // The six steps above leave four entries. Numbered names 1 to 6 bring the list to ten, and the
  // seventh makes eleven, so one pop_back drops /p/b.PJT. What stays is site7 down to site1, then
  // My&Site, /p/c.PJT and /P/A.pjt.
  for (int n = 1; n <= 7; ++n) {
    expect.insert(expect.begin(), Numbered(n));
    if (expect.size() > 10) expect.pop_back();
    steps.push_back({Numbered(n), expect});
  }
  ASSERT_EQ(steps.back().after.size(), 10u);
  EXPECT_EQ(steps.back().after.back(), "/P/A.pjt") << "the eleventh pushed the oldest, /p/b.PJT, out";

  // The same steps run on a fresh menu for both first indexes, so the limit of ten has to count
  // recent entries only: with first at 1 the menu ends up holding eleven items.
  for (Integer first : {0, 1}) {
    SCOPED_TRACE(first);
    vcl::TMenuItem parent(nullptr);
    if (first == 1) {
      // The fixed item has to be in place before the first step, since index 0 must already be
      // taken when entries are added from index 1.
      auto* fixed = new vcl::TMenuItem(&parent);
      fixed->SetCaption("&Fixed");
      parent.Add(fixed);
    }
    // Declared outside the step loop because the handlers hold it by reference and run only after
    // the last step, when the entries are clicked.
    std::vector<std::string> clicked;
    for (const Step& step : steps) {
      SCOPED_TRACE(step.add);
      ide::AddRecentItem(&parent, step.add, first,
                         [&clicked](vcl::TObject* s) {
                           // The handler learns which entry was clicked from its sender alone, so
                           // this also checks that an entry passes itself and still knows its
                           // path.
                           clicked.push_back(ide::RecentItemFileName(static_cast<vcl::TMenuItem*>(s)));
                         });
      EXPECT_EQ(RecentNames(&parent, first), step.after);
    }
    if (first == 1) {
      EXPECT_EQ(parent.Items(0)->Caption(), "&Fixed");
    }
    // Every entry runs the handler with itself; the "&" shows as it stands.
    for (Integer i = first; i < parent.Count(); ++i) parent.Items(i)->Click();
    // The clicks go from top to bottom, so the names gather in list order. Entries that were moved
    // up or re-added must run the handler once, not twice.
    EXPECT_EQ(clicked, steps.back().after);
    // Seven numbered names were added after the "&" path, so it stands at offset 7 behind the
    // first index: item 7 or item 8.
    const Integer amp = first + 7;
    EXPECT_EQ(parent.Items(amp)->Caption(), "/home/u/My&&Site/Pages.PJT");
    EXPECT_EQ(vcl::StripHotkey(parent.Items(amp)->Caption()), "/home/u/My&Site/Pages.PJT");
  }
}

TEST(RecentProjects, TheSettingsSectionKeepsTheOrderAndOldFilesStillLoad) {
  Scratch scratch;
  const std::string file = scratch.Root() + "recent.ini";
  vcl::TMenuItem saved(nullptr);
  for (const char* name : {"/p/old.PJT", "/p/My&Site/Mid.PJT", "/p/New.PJT"})
    ide::AddRecentItem(&saved, name, 0, nullptr);
  {
    rtl::TMemIniFile ini(file);
    // Stands for a leftover from a longer list: three entries use ITEM-0 to ITEM-2, so saving
    // would not overwrite ITEM-7 and has to remove it.
    ini.WriteString("RECENT.PROJECTS", "ITEM-7", "/stale.PJT");
    ide::SaveRecentItems(&saved, "RECENT.PROJECTS", ini, 0);
    // The ini object keeps its changes in memory; without this call the file read below would lack
    // the section.
    ini.UpdateFile();
  }
  const std::string text = Slurp(file);
  // The names were added oldest first, so New.PJT is ITEM-0. The path is stored with its single
  // "&", not as the doubled caption.
  EXPECT_NE(text.find("ITEM-COUNT=3\r\nITEM-0=/p/New.PJT\r\nITEM-1=/p/My&Site/Mid.PJT\r\nITEM-2=/p/old.PJT"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("stale"), std::string::npos) << "keys of an older, longer list go";

  struct Row {
    const char* name;
    std::string contents;
    std::vector<std::string> loaded;
  };
  // The first row feeds back the text just saved, closing the round trip. In the third, the count
  // says 3 but only ITEM-1 exists: the gaps at 0 and 2 must give no blank entries, and the one
  // name found becomes the first item.
  const Row rows[] = {
      {"as saved", text, {"/p/New.PJT", "/p/My&Site/Mid.PJT", "/p/old.PJT"}},
      {"an older file: lower case, no \"&\"",
       "[RECENT.PROJECTS]\r\nITEM-COUNT=2\r\nITEM-0=/p/mysite/mid.pjt\r\nITEM-1=/p/old.pjt\r\n",
       {"/p/mysite/mid.pjt", "/p/old.pjt"}},
      {"a count past the keys", "[RECENT.PROJECTS]\r\nITEM-COUNT=3\r\nITEM-1=/p/b.PJT\r\n", {"/p/b.PJT"}},
      {"no section", "[window]\r\nmain.top=1\r\n", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    scratch.Write(file, row.contents);
    // Made after the row's contents are written, because the ini object reads the file when it is
    // constructed.
    rtl::TMemIniFile ini(file);
    controls::TLumPopupMenu menu(nullptr);
    ide::LoadRecentItems(menu.Items(), "RECENT.PROJECTS", ini, 0, &menu, nullptr);
    EXPECT_EQ(RecentNames(menu.Items(), 0), row.loaded);
    // A count above 0 would mean that loading began an update of the menu without ending it; the
    // row without a section must balance too.
    EXPECT_EQ(menu.UpdateCount(), 0) << "updates resumed";
  }
}

TEST(RecentProjects, TwoSessionsAndReopeningRealPathsFromTheDropDown) {
  Scratch scratch;
  PrjClock time;
  // Paths a lower-cased, "&"-less caption could never reopen here.
  const std::string amp = scratch.Project() + "My&Site/Pages.PJT";
  const std::string plain = scratch.Project() + "Plain/Other.PJT";
  const std::string third = scratch.Project() + "third.PJT";
  scratch.Write("My&Site/Home.htm", "<html><body><p>Amp home</p></body></html>");
  scratch.Write("Plain/page.htm", "<html><body><p>Plain page</p></body></html>");
  WritePrj(amp, {{"Home.htm", true, true}});
  WritePrj(plain, {{"page.htm", true, true}});
  // A project with no pages, which makes a third entry so that the oldest one sits at position 3.
  WritePrj(third, {});
  {
    // The block ends the first session before the settings are read and before a second window is
    // made.
    WindowGuard window;
    ide::Tfrm_Main* form = window.form;
    for (const std::string& p : {amp, plain, third}) form->OpenProject(p);
    EXPECT_EQ(RecentCaptions(form->RecentPrjMenu->Items()),
              (std::vector<std::string>{third, plain, scratch.Project() + "My&&Site/Pages.PJT"}));
    RequestClose(form);
  }
  const std::string settings = Slurp(scratch.SettingsFile());
  // Opened first of the three, the "&" project is the oldest and so is saved as ITEM-2, after
  // third at 0 and plain at 1.
  EXPECT_NE(settings.find("ITEM-2=" + amp), std::string::npos) << settings;

  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  EXPECT_EQ(RecentNames(form->RecentPrjMenu->Items(), 0), (std::vector<std::string>{third, plain, amp}));
  // The third entry, by the keyboard in the drop-down.
  ASSERT_TRUE(PickRecentProject(form, 3, "ide_recent_projects_menu.png"));
  EXPECT_EQ(form->Project()->GetFileName(), amp);
  EXPECT_EQ(form->PageFileName(), scratch.Project() + "My&Site/Home.htm");
  EXPECT_EQ(form->ProjectDisplay->Items()->GetFirstNode()->Text(), "Pages.PJT");
  // Reopening moves the entry to the front, so position 3 now holds plain, which both picks below
  // rely on.
  EXPECT_EQ(RecentNames(form->RecentPrjMenu->Items(), 0), (std::vector<std::string>{amp, third, plain}));

  // A change to the project not saved: the prompt comes first, and Cancel
  // keeps the project.
  form->Project()->AddFile(scratch.Project() + "Plain/page.htm");
  {
    // The cancelled pick must also leave the list order alone. Had plain moved to the front,
    // position 3 would be the third project and the next pick would open that instead.
    DialogScript answers({"Cancel"});
    ASSERT_TRUE(PickRecentProject(form, 3));
    ASSERT_EQ(answers.Asked(), std::vector<std::string>{"Save changes to project " + amp + "?"});
  }
  EXPECT_EQ(form->Project()->GetFileName(), amp);
  {
    DialogScript answers({"No"});
    ASSERT_TRUE(PickRecentProject(form, 3));
  }
  EXPECT_EQ(form->Project()->GetFileName(), plain);
  EXPECT_NE(form->HTMLEdit->SaveToString(true, true).find("Plain page"), std::string::npos);
  EXPECT_EQ(RecentNames(form->RecentPrjMenu->Items(), 0), (std::vector<std::string>{plain, amp, third}));
}

TEST(RecentProjects, TheSampleOpensFromTheFirstEntryAsTheRunScriptSeedsIt) {
  Scratch scratch;
  PrjClock time;
  const std::string sample = scratch.Root() + "run/sample/";
  // The recursive copy creates only the last directory of its target, so "run" has to exist
  // beforehand. As the target is already a directory, the sample's contents land straight in it.
  fs::create_directories(sample);
  fs::copy(std::string(TOLVANE_SOURCE_DIR) + "/resources/sample", sample, fs::copy_options::recursive);
  // Written before the window is made, since a new window already has its recent list filled from
  // this file, as the second session above shows.
  scratch.Write(scratch.SettingsFile(),
                "[RECENT.PROJECTS]\nITEM-COUNT=1\nITEM-0=" + sample + "sample.PJT\n\n[udp.settings]\n"
                "Announce.port=17124\nRcv.Announce.port=17123\n");
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  form->ct->OpenPanel(form->ProjectManagerTab);
  form->ProjectManagerTab->SetLocked(true);
  Pump();
  ASSERT_TRUE(PickRecentProject(form, 1));
  EXPECT_EQ(form->Project()->GetFileName(), sample + "sample.PJT");
  EXPECT_EQ(form->PageFileName(), sample + "index.htm");
  std::vector<std::string> tree;
  // Builds one line per node in tree order. The project node at level 0 gets no mark; below it,
  // state 2 reads as [x] and any other state as [ ], as for draft.htm.
  for (vcl::TTreeNode* n = form->ProjectDisplay->Items()->GetFirstNode(); n; n = n->GetNext())
    tree.push_back(n->Text() + (n->Level() ? (n->StateIndex() == 2 ? " [x]" : " [ ]") : ""));
  EXPECT_EQ(tree, (std::vector<std::string>{"sample.PJT", "index.htm [x]", "style.css [x]", "logo.png [x]",
                                            "draft.htm [ ]"}));
  // The page commands are open to the project now.
  form->psHtmlEditActionList1->UpdateActions();
  EXPECT_TRUE(form->SaveAct->Enabled());
  EXPECT_TRUE(form->SavePrjAct->Enabled());
  // The picture is only kept in the build folder for viewing; nothing compares it.
  Grab(form).save(QString(TOLVANE_BUILD_DIR "/ide_sample_project.png"));
}
