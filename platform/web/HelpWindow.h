#pragma once
// THelpWindow: the help viewer over the web engine, a window of its own
// ("Tolvane Help") that shows each topic in a TWebBrowser. The window is
// made with the first topic and kept (closing it hides it) until the
// viewer is freed.
#include "vcl/Forms.h"
#include "web/HelpPort.h"
#include "web/WebBrowser.h"

namespace web {

class THelpWindow : public THelpViewer {
 public:
  THelpWindow() = default;
  ~THelpWindow() override;
  // A topic file that does not exist shows nothing and answers false.
  bool ShowTopic(const AnsiString& topicFile) override;
  bool WindowShowing() const override;
  void CloseWindow() override;
  // The window and its browser (null before the first topic).
  vcl::TForm* Window() const { return form_; }
  TWebBrowser* Browser() const { return browser_; }

 private:
  vcl::TForm* form_ = nullptr;
  TWebBrowser* browser_ = nullptr;
};

// Makes the help binding's viewers help windows over the web engine.
void InstallWebEngineHelp();

}  // namespace web
