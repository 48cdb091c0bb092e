#pragma once
// The help window as the windows above this layer see it: it shows one
// help topic (a local HTML file) and comes to the front.
//
// Two ports implement it: THelpWindow (HelpWindow.h, target `web`), a
// window of its own holding a browser, and TNullHelpViewer here, which
// shows nothing. The help binding makes its viewer through
// CreateHelpViewer, so the program chooses the real one at start-up
// (InstallWebEngineHelp) and every other program and test keeps the
// do-nothing port, or a recording one of its own, without linking the
// engine.
#include <functional>
#include <memory>

#include "rtl/Strings.h"

namespace web {

using rtl::AnsiString;

class THelpViewer {
 public:
  THelpViewer() = default;
  THelpViewer(const THelpViewer&) = delete;
  THelpViewer& operator=(const THelpViewer&) = delete;
  virtual ~THelpViewer() = default;
  // Shows the topic in the help window, making the window when there is
  // none; true when a topic is shown.
  virtual bool ShowTopic(const AnsiString& topicFile) = 0;
  // The help window exists and is shown.
  virtual bool WindowShowing() const = 0;
  // Closes the help window (the viewer stays usable).
  virtual void CloseWindow() = 0;
};

// Shows nothing: every topic answers false.
class TNullHelpViewer : public THelpViewer {
 public:
  bool ShowTopic(const AnsiString&) override { return false; }
  bool WindowShowing() const override { return false; }
  void CloseWindow() override {}
};

using THelpViewerFactory = std::function<std::unique_ptr<THelpViewer>()>;
// Chooses how CreateHelpViewer makes viewers (nullptr: the do-nothing port
// again).
void SetHelpViewerFactory(THelpViewerFactory factory);
std::unique_ptr<THelpViewer> CreateHelpViewer();

}  // namespace web
