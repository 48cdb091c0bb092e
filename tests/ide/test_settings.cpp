// The settings file: the window's bounds, the discovery ports and the left
// bar's panel layout come back in the next session; the right and bottom
// bars keep their design; a file written on the desktop is read as well.
#include <gtest/gtest.h>

#include <QCursor>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "MainWindowRig.h"
#include "ProjectRig.h"
#include "controls/ToolPanels.h"
#include "core/DevListU.h"
#include "rtl/Clock.h"
#include "rtl/Files.h"
#include "vcl/Forms.h"

using namespace idetest;

namespace {

// Slides and the bars' timers run on a clock that moves on sleeps, so a
// panel opens at once.
struct ManualTime {
  ManualTime() : clock(std::make_shared<rtl::ManualClock>(1000000)) {
    clock->SetSleepAdvances(true);
    rtl::InstallClock(clock);
  }
  ~ManualTime() { rtl::InstallClock(nullptr); }
  std::shared_ptr<rtl::ManualClock> clock;
};

}  // namespace

TEST(Settings, TwoSessionsRestoreTheBoundsAndTheLeftBarsLayout) {
  Scratch scratch;
  ManualTime time;
  {
    WindowGuard window;
    ide::Tfrm_Main* form = window.form;
    EXPECT_FALSE(form->ct->Panels()->Count() == 0);
    // Bounds that fit the test screen: restored bounds are kept on it.
    form->SetBounds(60, 40, 700, 500);
    // "Simulate" pinned, then dragged off by its grip to float.
    controls::TLumToolPanel* sim = form->SimTab;
    form->ct->OpenPanel(sim);
    sim->SetLocked(true);
    Pump();
    sim->Perform(vcl::WM_LBUTTONDOWN, vcl::MK_LBUTTON, vcl::MakeLParam(4, 10));
    sim->Perform(vcl::WM_MOUSEMOVE, vcl::MK_LBUTTON, vcl::MakeLParam(5, 11));
    const vcl::TPoint away = form->PageControl->ClientToScreen({400, 300});
    QCursor::setPos(away.X, away.Y);
    sim->Perform(vcl::WM_MOUSEMOVE, vcl::MK_LBUTTON, vcl::PointToLParam(sim->ScreenToClient(away)));
    QCursor::setPos(away.X, away.Y);
    sim->Perform(vcl::WM_LBUTTONUP, 0, vcl::PointToLParam(sim->ScreenToClient(away)));
    Pump();
    form->ct->OpenPanel(form->ProjectManagerTab);
    form->ProjectManagerTab->SetLocked(true);
    form->insertPanel->SetHidden(true);
    Pump();
    ASSERT_TRUE(form->ProjectManagerTab->Locked());
    ASSERT_TRUE(form->SimTab->Floating());
    RequestClose(form);
    ASSERT_FALSE(form->Visible());
  }
  const std::string text = Slurp(scratch.SettingsFile());
  EXPECT_NE(text.find("main.width=700\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[ctPANELS]\r\nCOUNT=4"), std::string::npos) << text;
  EXPECT_NE(text.find("[RightBarPANELS]"), std::string::npos) << text;
  EXPECT_NE(text.find("[bottomBarPANELS]"), std::string::npos) << text;
  EXPECT_NE(text.find("Announce.port=7124"), std::string::npos) << text;
  EXPECT_FALSE(Exists(scratch.SettingsFile() + ".new")) << "the staging file took the settings' place";
  {
    WindowGuard window;
    ide::Tfrm_Main* form = window.form;
    EXPECT_EQ(form->Left(), 60);
    EXPECT_EQ(form->Top(), 40);
    EXPECT_EQ(form->Width(), 700);
    EXPECT_EQ(form->Height(), 500);
    EXPECT_TRUE(form->ProjectManagerTab->Locked());
    EXPECT_TRUE(form->insertPanel->Hidden());
    EXPECT_TRUE(form->SimTab->Floating());
    EXPECT_FALSE(form->simErrorsTab->Locked());
    EXPECT_TRUE(form->ct->LayoutLoaded());
    EXPECT_FALSE(form->RightBar->LayoutLoaded()) << "only the left bar's layout is read";
    EXPECT_FALSE(form->bottomBar->LayoutLoaded());
    EXPECT_EQ(form->ct->Persist()->INIFile, scratch.SettingsFile());
    EXPECT_FALSE(form->ct->Persist()->AutoLoad);
  }
}

TEST(Settings, AFileWrittenOnTheDesktopSetsTheDiscoveryPorts) {
  Scratch scratch;
  scratch.Write(scratch.SettingsFile(), "[UDP.Settings]\r\nannounce.PORT=7000\r\n\r\n[Window]\r\nMain.Width=700\r\n");
  WindowGuard window;
  core::TvormekDevList& devices = window.form->CdfsDevice()->DevList();
  EXPECT_EQ(devices.AnnouncePort(), 7000);
  EXPECT_EQ(devices.RcvAnnouncePort(), 7123);
  EXPECT_EQ(window.form->VormekSettings()->AnnouncePort, 7000);
  EXPECT_EQ(window.form->Width(), 700);
}

TEST(Settings, AMissingFileGivesTheDefaults) {
  Scratch scratch;
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  // The designed 1000 x 700, as much of it as the screen holds.
  const vcl::TRect area = vcl::Screen->WorkAreaRect();
  EXPECT_EQ(form->Width(), std::min<int>(1000, area.Width() - (form->Widget()->window()->frameGeometry().width() -
                                                             form->Widget()->window()->width())));
  EXPECT_LE(form->Height(), 700);
  EXPECT_LE(form->Top() + form->Height(), area.Bottom);
  EXPECT_EQ(form->CdfsDevice()->DevList().AnnouncePort(), 7124);
  EXPECT_EQ(form->CdfsDevice()->DevList().RcvAnnouncePort(), 7123);
  EXPECT_TRUE(Exists(rtl::ExtractFilePath(scratch.SettingsFile()))) << "the folder is made when the name is asked";
  EXPECT_FALSE(Exists(scratch.SettingsFile())) << "the file only at close";
}

// A project taken up (opened, or saved under a new name) is on top of the
// recent projects in the settings file at once, not only at a clean close:
// a crash keeps it. The file's other sections stay as they were. A file
// that cannot be written is said, and the project is open all the same.
TEST(Settings, TheRecentProjectsAreKeptAsAProjectIsTakenUp) {
  Scratch scratch;
  const std::string settings = scratch.SettingsFile();
  const std::string others = "[udp.settings]\r\nAnnounce.port=7000\r\n\r\n[window]\r\nmain.width=700\r\n";
  scratch.Write(settings, others);
  const std::string first = scratch.Project() + "one/one.PJT";
  const std::string second = scratch.Project() + "two/two.PJT";
  std::filesystem::create_directories(scratch.Project() + "one");
  std::filesystem::create_directories(scratch.Project() + "two");
  WritePrj(first, {});
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  struct Step {
    const char* name;
    std::function<void()> run;
    std::vector<std::string> recent;  // newest first
  };
  const Step steps[] = {
      {"Open Project", [&] { form->OpenProject(first); }, {first}},
      {"Save Project As", [&] { form->SetProjectFile(second); }, {second, first}},
      {"Open Project of one listed", [&] { form->OpenProject(first); }, {first, second}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.run();
    const std::string text = Slurp(settings);
    std::string list = "[RECENT.PROJECTS]\r\nITEM-COUNT=" + std::to_string(step.recent.size()) + "\r\n";
    for (size_t i = 0; i < step.recent.size(); ++i)
      list += "ITEM-" + std::to_string(i) + "=" + step.recent[i] + "\r\n";
    EXPECT_NE(text.find(list), std::string::npos) << text;
    EXPECT_NE(text.find("Announce.port=7000\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("main.width=700\r\n"), std::string::npos) << text;
    EXPECT_FALSE(Exists(settings + ".new"));
  }

  // The staging file cannot be made: a folder has its name.
  const std::string before = Slurp(settings);
  std::filesystem::create_directories(settings + ".new");
  {
    DialogScript script({"OK"});
    form->OpenProject(second);
    Pump();
    EXPECT_TRUE(script.Done());
    ASSERT_EQ(script.Asked().size(), 1u);
    EXPECT_NE(script.Asked()[0].find(settings), std::string::npos) << script.Asked()[0];
  }
  EXPECT_EQ(form->Project()->GetFileName(), second) << "the project is open all the same";
  EXPECT_EQ(Slurp(settings), before);
  std::filesystem::remove_all(settings + ".new");
}
