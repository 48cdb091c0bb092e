/*
 * Builds project files and drives the ribbon for the project tests. Writing and reading both go
 * through a Tprjmanager and an in-memory ini file, so entries pass through the program's own
 * format. A click first updates the actions and pumps messages, so that the button search sees the
 * ribbon as it now stands, and then sends mouse events to the widget found. Menu picks add a timer
 * that watches for the pop-up while the opening call may still be blocked inside it.
 */
#include "ProjectRig.h"

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include "controls/LumGlowButton.h"
#include "core/PrjManagerU.h"
#include "rtl/Files.h"
#include "rtl/IniFiles.h"

namespace idetest {

// The installed clock is shared by the whole program, and the destructor installs nullptr whatever
// was there before, so two of these must not overlap.
PrjClock::PrjClock() : clock(std::make_shared<rtl::ManualClock>(1000000)) {
  clock->SetSleepAdvances(true);
  rtl::InstallClock(clock);
}

PrjClock::~PrjClock() { rtl::InstallClock(nullptr); }

void WritePrj(const std::string& file, const std::vector<PrjEntry>& entries) {
  core::Tprjmanager prj;
  prj.SetFileName(file);
  for (const PrjEntry& e : entries) {
    prj.AddFile(core::ResolveStoredPath(e.name, rtl::ExtractFilePath(file)));
    // The flags go to the last item, which is the entry just added; this holds only while AddFile
    // appends.
    prj.Item(prj.Count() - 1)->SetActive(e.active);
    prj.Item(prj.Count() - 1)->SetOpen(e.open);
  }
  rtl::TMemIniFile ini(file);
  prj.SaveToIni(ini);
  // The ini file lives in memory until this call; without it nothing reaches the disk.
  ini.UpdateFile();
}

std::vector<PrjEntry> ReadPrj(const std::string& file) {
  core::Tprjmanager prj;
  prj.SetFileName(file);
  rtl::TMemIniFile ini(file);
  prj.LoadFromIni(ini);
  std::vector<PrjEntry> out;
  for (Integer i = 0; i < prj.Count(); ++i)
    out.push_back({prj.Item(i)->Name(), prj.Item(i)->Active(), prj.Item(i)->Open()});
  return out;
}

CursorKept::CursorKept() : at(QCursor::pos()) {}
CursorKept::~CursorKept() { QCursor::setPos(at); }

controls::TLumGlowButton* CommandButton(ide::Tfrm_Main* form, vcl::TBasicAction* action) {
  for (Integer i = 0; i < form->ComponentCount(); ++i)
    if (auto* b = dynamic_cast<controls::TLumGlowButton*>(form->Components(i));
        b && b->Action() == action && b->Showing())
      return b;
  return nullptr;
}

void ClickCommand(ide::Tfrm_Main* form, vcl::TAction* action) {
  form->psHtmlEditActionList1->UpdateActions();
  Pump();
  controls::TLumGlowButton* b = CommandButton(form, action);
  ASSERT_NE(b, nullptr) << action->Name();
  ASSERT_TRUE(action->Enabled()) << action->Name();
  // Eight pixels from the top stays in the button's command half; PickRecentProject aims near the
  // bottom edge instead, where the drop-down arrow is.
  const QPoint at(b->Width() / 2, 8);
  CursorKept kept;
  QTest::mouseMove(b->Widget(), at);
  QTest::mousePress(b->Widget(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(b->Widget(), Qt::LeftButton, {}, at);
  Pump();
  form->psHtmlEditActionList1->UpdateActions();
}

bool PickFromMenu(const std::function<void()>& open, std::vector<Qt::Key> keys, const char* grab) {
  bool shown = false;
  // The menu may open at once or from a message the press posted: look for
  // it at every turn of the event loop, for a while.
  QTimer poll;
  poll.setInterval(0);
  int turns = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* w = QApplication::activePopupWidget();
    if (!w) {
      // Gives up on the 501st turn without a menu, so a menu that never comes does not leave the
      // timer spinning.
      if (++turns > 500) poll.stop();
      return;
    }
    // Stopped before any key is sent, because keys and closing can run the event loop and would
    // enter this handler again.
    poll.stop();
    shown = true;
    if (grab) w->grab().toImage().save(QString(TOLVANE_BUILD_DIR "/") + grab);
    // The top pop-up is looked up anew for each key, as a key may open a submenu or close the
    // menu. Whatever is still up afterwards is closed, or open() might never return.
    for (Qt::Key k : keys)
      if (QWidget* top = QApplication::activePopupWidget()) QTest::keyClick(top, k);
    while (QWidget* top = QApplication::activePopupWidget()) top->close();
  });
  poll.start();
  open();
  // When open() returned before the menu came, a few more rounds let a posted message bring it up.
  for (int i = 0; i < 5 && poll.isActive(); ++i) QApplication::processEvents();
  poll.stop();
  Pump();
  return shown;
}

bool PickRecentProject(ide::Tfrm_Main* form, int downs, const char* grab) {
  form->psHtmlEditActionList1->UpdateActions();
  Pump();
  controls::TLumGlowButton* b = CommandButton(form, form->OpenPrjAct);
  if (!b) return false;
  // With downs = 2 the keys are Down, Down, Return; with 0 only Return is typed.
  std::vector<Qt::Key> keys(downs, Qt::Key_Down);
  keys.push_back(Qt::Key_Return);
  const QPoint arrow(b->Width() / 2, b->Height() - 5);
  CursorKept kept;
  const bool shown = PickFromMenu(
      [&] {
        QTest::mouseMove(b->Widget(), arrow);
        QTest::mousePress(b->Widget(), Qt::LeftButton, {}, arrow);
      },
      keys, grab);
  // The press happened inside open(); its release is sent only now, after the menu has gone.
  QTest::mouseRelease(b->Widget(), Qt::LeftButton, {}, arrow);
  Pump();
  return shown;
}

}  // namespace idetest
