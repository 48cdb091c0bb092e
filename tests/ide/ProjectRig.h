#pragma once
// Helpers of the project and recent-projects tests: project files through
// the project's own writer and reader, clicks on the ribbon's commands and
// picks from pop-up menus by keys.
#include <QPoint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MainWindowRig.h"
#include "rtl/Clock.h"

namespace controls {
class TLumGlowButton;
}

namespace idetest {

// Panel slides run on a clock that moves on sleeps.
struct PrjClock {
  PrjClock();
  ~PrjClock();
  std::shared_ptr<rtl::ManualClock> clock;
};

struct PrjEntry {
  std::string name;  // written: relative to the project file; read: resolved
  bool active;
  bool open;
};

// A project file as the project's own writer makes it.
void WritePrj(const std::string& file, const std::vector<PrjEntry>& entries);
// A project file read back by the project's own reader.
std::vector<PrjEntry> ReadPrj(const std::string& file);

// The pointer goes back where it was once a click is over: a drag test
// later in the program starts from the pointer's place.
struct CursorKept {
  CursorKept();
  ~CursorKept();
  QPoint at;
};

// The ribbon's button bound to the action, as shown.
controls::TLumGlowButton* CommandButton(ide::Tfrm_Main* form, vcl::TBasicAction* action);
// A click on the upper part of that button (the File page shows).
void ClickCommand(ide::Tfrm_Main* form, vcl::TAction* action);
// Runs open (which pops a menu up and returns once it is closed) and types
// keys into the menu while it is up; true when a menu showed. With grab,
// the menu is saved under that name in the build folder.
bool PickFromMenu(const std::function<void()>& open, std::vector<Qt::Key> keys, const char* grab = nullptr);
// Open Project's drop-down of recent projects, an entry chosen by Down
// presses and Return.
bool PickRecentProject(ide::Tfrm_Main* form, int downs, const char* grab = nullptr);

}  // namespace idetest
