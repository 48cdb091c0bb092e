#include "ide/StartUp.h"

#include "controls/ControlsLibrary.h"
#include "core/CommandLineExecU.h"
#include "core/DebugBaseU.h"
#include "core/forms/CoreFormsU.h"
#include "htmledit/control/psClipboardDesktop.h"
#include "ide/CommandForms.h"
#include "ide/HelpFile.h"
#include "ide/MainForm.h"
#include "rtl/Strings.h"
#include "support/SupportLibrary.h"
#include "vcl/Forms.h"

namespace ide {

Tfrm_Main* frm_Main = nullptr;

namespace {
bool librariesStarted = false;
}  // namespace

bool StartUpLibraries() {
  if (librariesStarted) return false;
  librariesStarted = true;
  support::StartUpSupport();
  controls::StartUpControls();
  // The editor's copy and paste reach the desktop's clipboard.
  static htmledit::TpsDesktopClipboard clipboard;
  htmledit::SetClipboardBackend(&clipboard);
  // Core reaches the tag dialog and the simulator's setup frame through
  // hooks; only the windowed program fills them.
  core::InstallCoreForms();
  return true;
}

void ShutDownLibraries() {
  if (!librariesStarted) return;
  librariesStarted = false;
  htmledit::SetClipboardBackend(nullptr);
  controls::ShutDownControls();
  support::ShutDownSupport();
}

bool RunBatchMode(const std::vector<rtl::AnsiString>& args, int& exitCode) {
  core::TcommandLineExec exec;
  const bool handled = exec.ProcessArgList(args);
  exitCode = exec.ExitCode();
  return handled;
}

void ScanDebugLogSwitch(const std::vector<rtl::AnsiString>& args) {
  for (size_t i = 1; i < args.size(); ++i) {
    if (rtl::AnsiSameText(args[i], "+DEBUG_LOG")) {
      core::TDebugBase::SetKeepFullLog();
      core::TDebugBase::SetDumpLogAtExit();
    }
  }
}

int RunWindowed(const std::vector<rtl::AnsiString>& args, const std::function<void()>& runLoop) {
  vcl::InitApplication();
  vcl::Application->SetTitle("Tolvane");
  ScanDebugLogSwitch(args);
  const bool startedHere = StartUpLibraries();
  vcl::Application->CreateForm(&frm_Main);
  CreateCommandForms();
  if (runLoop)
    runLoop();
  else
    vcl::Application->Run();
  // The help window goes before the application's forms.
  UnloadHelpViewer();
  if (startedHere) {
    // The forms draw with the libraries: they go first, the last made first,
    // and the libraries stop in the reverse of their start.
    vcl::Application->DestroyComponents();
    frm_Main = nullptr;
    ShutDownLibraries();
  }
  return 0;
}

int RunProgram(const std::vector<rtl::AnsiString>& args, const std::function<void()>& runLoop) {
  int exitCode = 0;
  if (RunBatchMode(args, exitCode)) return exitCode;
  return RunWindowed(args, runLoop);
}

}  // namespace ide
