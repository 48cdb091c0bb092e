// Closing the window: a modified page and a modified project are each
// offered for saving; Cancel in either keeps the window open. The settings
// are written at close as one replacement, and an exception that reaches
// the window's handler makes the debug log appear at exit.
#include <gtest/gtest.h>

#include <filesystem>

#include "MainWindowRig.h"
#include "core/DebugBaseU.h"
#include "htmledit/control/psHtmlEdit.h"

using namespace idetest;

namespace {

// Compared byte for byte with the file later, so a save of the edited page shows as a difference.
// An "X" typed at the start of the text turns "Hello" into "XHello".
const char kPage[] =
    "<html><head><title>Guard</title></head><body><p>Hello</p></body></html>";

}  // namespace

// Each row sets up its modified flags, answers the prompts in order and then checks the window,
// the settings file, the page and the project on disk.
TEST(CloseGuard, PromptsAndAnswersDecideWhatIsSavedAndWhetherTheWindowCloses) {
  struct Row {
    bool pageModified;
    bool projectModified;
    // Used up in order: the page's question comes first, then the project's.
    std::vector<std::string> answers;
    bool closed;
    bool pageSaved;
    bool projectSaved;
  };
  // With both modified, {"No", "Cancel"} discards the page, then stops at the project: the window
  // stays open and nothing is saved. {"Cancel"} alone stops at the page, so the project is never
  // asked about.
  const Row rows[] = {
      {false, false, {}, true, false, false},
      {true, false, {"Yes"}, true, true, false},
      {true, false, {"No"}, true, false, false},
      {true, false, {"Cancel"}, false, false, false},
      {false, true, {"Yes"}, true, false, true},
      {false, true, {"No"}, true, false, false},
      {false, true, {"Cancel"}, false, false, false},
      {true, true, {"No", "Cancel"}, false, false, false},
      {true, true, {"Yes", "Yes"}, true, true, true},
      {true, true, {"Cancel"}, false, false, false},
      {true, true, {"Yes", "No"}, true, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "page " << row.pageModified << " project " << row.projectModified
                                    << " answers " << row.answers.size());
    // Made anew for each row, because the checks below ask whether files exist at all. The window
    // is declared after the folder and so is destroyed before it.
    Scratch scratch;
    const std::string page = scratch.Write("page.htm", kPage);
    const std::string project = scratch.Project() + "guard.PJT";
    WindowGuard window;
    ide::Tfrm_Main* form = window.form;
    // Only the name is set; no file is written, so finding one at the end proves that closing
    // saved it.
    form->Project()->SetFileName(project);
    form->OpenPage(page);
    ASSERT_FALSE(form->Modified());
    // Adding a file is what marks the project as modified; the page itself stays unmodified.
    if (row.projectModified) form->Project()->AddFile(page);
    if (row.pageModified) {
      TypeText(form->HTMLEdit, "X");
      ASSERT_TRUE(form->Modified());
      EXPECT_EQ(form->StatusBar->Panels()->Items(4)->Text(), "Modified");
    }
    {
      // Must be in place before the close is requested, since the prompts come up while the
      // messages are pumped.
      DialogScript script(row.answers);
      RequestClose(form);
      Pump();
      EXPECT_TRUE(script.Done());
      std::vector<std::string> expected;
      if (row.pageModified) expected.push_back("Save changes to file " + page);
      // A cancelled page prompt ends the close before the project is reached. answers[0] is read
      // only when the page is modified, so the first row's empty list is never indexed.
      if (row.projectModified && !(row.pageModified && row.answers[0] == "Cancel"))
        expected.push_back("Save changes to project " + project + "?");
      EXPECT_EQ(script.Asked(), expected);
    }
    EXPECT_EQ(!form->Visible(), row.closed);
    EXPECT_EQ(Exists(scratch.SettingsFile()), row.closed) << "settings written at close only";
    EXPECT_EQ(Slurp(page) != kPage, row.pageSaved);
    if (row.pageSaved) {
      EXPECT_NE(Slurp(page).find("XHello"), std::string::npos) << Slurp(page);
    }
    EXPECT_EQ(Exists(project), row.projectSaved);
    if (row.projectSaved) {
      EXPECT_NE(Slurp(project).find("page.htm"), std::string::npos);
    }
    if (!row.closed) {
      // Nothing changed: the same question comes back.
      EXPECT_EQ(form->Modified(), row.pageModified);
      EXPECT_EQ(form->ProjectModified(), row.projectModified);
    }
  }
}

// The first close answers "Yes" to saving and "OK" to the error message, which has to name the
// path that could not be written. The window must survive that with its project still marked as
// modified.
TEST(CloseGuard, AFailedProjectWriteKeepsTheProjectModifiedAndTheWindowOpen) {
  Scratch scratch;
  const std::string page = scratch.Write("page.htm", kPage);
  WindowGuard window;
    ide::Tfrm_Main* form = window.form;
  // A folder stands where the project file would go.
  const std::string project = scratch.Project() + "blocked.PJT";
  // A directory of that name makes the write fail. It also means that the path exists, so the test
  // looks at the modified flag and not at the disk.
  std::filesystem::create_directories(project);
  form->Project()->SetFileName(project);
  form->Project()->AddFile(page);
  {
    DialogScript script({"Yes", "OK"});
    RequestClose(form);
    Pump();
    EXPECT_TRUE(script.Done());
    ASSERT_EQ(script.Asked().size(), 2u);
    EXPECT_NE(script.Asked()[1].find(project), std::string::npos) << script.Asked()[1];
  }
  EXPECT_TRUE(form->Visible());
  EXPECT_TRUE(form->ProjectModified()) << "the list cleared its flag, but nothing reached the disk";
  {
    // The question must come up again for the script to be done, which shows the change was not
    // forgotten. "No" gives the project up and lets the window close.
    DialogScript script({"No"});
    RequestClose(form);
    Pump();
    EXPECT_TRUE(script.Done());
  }
  EXPECT_FALSE(form->Visible());
}

// Here nothing is modified, so the only dialog is the error message from writing the settings.
// Unlike a failed project write, this does not hold the window open.
TEST(CloseGuard, AFailedSettingsWriteLeavesTheOldFileWholeAndTheLogIsDumpedAtExit) {
  Scratch scratch;
  WindowGuard window;
    ide::Tfrm_Main* form = window.form;
  const std::string settings = scratch.SettingsFile();
  const std::string old = "[window]\r\nmain.width=777\r\n";
  scratch.Write(settings, old);
  // The staging file cannot be made: a folder has its name.
  std::filesystem::create_directories(settings + ".new");
  {
    DialogScript script({"OK"});
    RequestClose(form);
    Pump();
    EXPECT_TRUE(script.Done());
    ASSERT_EQ(script.Asked().size(), 1u);
  }
  EXPECT_FALSE(form->Visible()) << "the window closes all the same";
  EXPECT_EQ(Slurp(settings), old);
  EXPECT_TRUE(core::TDebugBase::DumpLogAtExit());
  // At this point the dump is only requested. The file appears when the window is freed below, so
  // the order of these checks matters.
  EXPECT_FALSE(Exists(scratch.DebugFile()));
  window.Free();
  ASSERT_TRUE(Exists(scratch.DebugFile()));
  EXPECT_NE(Slurp(scratch.DebugFile()).find("Tfrm_Main -> "), std::string::npos);
}
