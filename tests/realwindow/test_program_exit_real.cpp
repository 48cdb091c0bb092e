// The program as the user starts it: a process of its own on the test's X
// display, driven by the X server's key events through its ribbon's key
// tips, and judged by how the process ends. What goes wrong only as the
// process ends (its statics torn down after main returns) shows nowhere
// else: the window tests' program never ends while they run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "MainWindowRig.h"
#include "core/VormekSettingsU.h"
#include "rtl/Files.h"
#include "../testkit/CommandOutput.h"
#include "../testkit/RealInput.h"

extern char** environ;

using namespace idetest;
namespace fs = std::filesystem;

namespace {

// build/bin/tolvane started with its output in a log, stopped by its
// process id should the test leave it running.
class ProgramProcess {
 public:
  explicit ProgramProcess(const std::string& log) {
    const std::string program = std::string(TOLVANE_BUILD_DIR) + "/bin/tolvane";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv{const_cast<char*>(program.c_str()), nullptr};
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~ProgramProcess() {
    if (pid_ <= 0 || ended_) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  pid_t Pid() const { return pid_; }
  // Ended as a crash ends it: at once, nothing of its own left to run.
  void Kill() {
    if (pid_ <= 0 || ended_) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
    ended_ = true;
  }
  // Whether it has ended; its wait status once it has.
  bool Ended() {
    if (!ended_ && pid_ > 0 && waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
    return ended_;
  }
  int Status() const { return status_; }

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
};

std::string HowItEnded(int status) {
  if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
  return "status " + std::to_string(status);
}

// The program driven as the user drives it from the keyboard: its windows
// told by their titles, its commands reached through the ribbon's key tips.
class ProgramKeys {
 public:
  ProgramKeys(testkit::RealInput& input, ProgramProcess& program, std::string log)
      : input_(input), program_(program), log_(std::move(log)) {}

  // The program's window of that title active (or, with same false, one of
  // another title); fails at once should the program end on the way.
  ::testing::AssertionResult WaitActive(const std::string& title, bool same = true,
                                        int ms = testkit::RealInput::kPatience) {
    const long pid = program_.Pid();
    const bool came = input_.WaitFor(
        [&] {
          const testkit::RealInput::ActiveWindow a = input_.Active();
          return program_.Ended() || (a.process == pid && (a.title == title) == same);
        },
        ms);
    const testkit::RealInput::ActiveWindow a = input_.Active();
    return ::testing::AssertionResult(came && !program_.Ended())
           << (same ? "\"" : "not \"") << title << "\" not active: the active window is \"" << a.title
           << "\" of process " << a.process << Ending();
  }

  // Alt, F for the File page, then the command's key tips, at a user's
  // pace: the other program's loop, not this one, reads them, so nothing
  // here can wait for each to be read before the next.
  void KeyTips(std::initializer_list<int> keys) {
    for (int key : {int(Qt::Key_Alt), int(Qt::Key_F)}) {
      input_.Key(key);
      input_.Wait(250);
    }
    for (int key : keys) {
      input_.Key(key);
      input_.Wait(250);
    }
  }

  // A command of the File page by its key tips, as the user presses them,
  // until the window it opens is active. The window may take the keys
  // before the program is ready to read them (it shows before its ribbon
  // is up; a command is disabled until the project is open), so they are
  // pressed again while the main window stays active.
  ::testing::AssertionResult FileCommand(std::initializer_list<int> keys,
                                         const std::function<bool(const std::string&)>& opened) {
    const long pid = program_.Pid();
    const bool came = input_.WaitFor(
        [&] {
          if (program_.Ended()) return true;
          const testkit::RealInput::ActiveWindow a = input_.Active();
          if (a.process == pid && a.title == "Tolvane") KeyTips(keys);
          return input_.WaitFor(
              [&] {
                const testkit::RealInput::ActiveWindow now = input_.Active();
                return now.process == pid && opened(now.title);
              },
              5000);
        },
        2 * testkit::RealInput::kPatience);
    return ::testing::AssertionResult(came && !program_.Ended())
           << "the command's window did not come; the active window is \"" << input_.Active().title << "\""
           << Ending();
  }

 private:
  std::string Ending() {
    return (program_.Ended() ? "; the program ended: " + HowItEnded(program_.Status()) : "") + "\n" + Slurp(log_);
  }

  testkit::RealInput& input_;
  ProgramProcess& program_;
  std::string log_;
};

}  // namespace

// Fault: File, Print, a print to a PDF file, then File, Exit: the process
// aborted as it ended ("free(): invalid pointer"); the printer the print
// left behind freed what Qt had already freed.
TEST(ProgramExit, EndsCleanlyAfterPrintingToAFile) {
  Scratch scratch;
  testkit::RealInput input;
  ASSERT_EQ(input.Problem(), "");
  testkit::Screens screens(std::string(TOLVANE_BUILD_DIR) + "/screens");
  const std::string sample = scratch.Root() + "sample/";
  fs::copy(std::string(TOLVANE_SOURCE_DIR) + "/resources/sample", sample, fs::copy_options::recursive);
  const std::string pdf = sample + "index.pdf";
  const std::string log = scratch.Root() + "program.log";

  ProgramProcess program(log);
  ASSERT_GT(program.Pid(), 0) << "the program could not be started";
  ProgramKeys keys(input, program, log);

  ASSERT_TRUE(keys.WaitActive("Tolvane"));
  screens.Shot("started");
  ASSERT_TRUE(keys.FileCommand({Qt::Key_P, Qt::Key_O}, [](const std::string& title) { return title != "Tolvane"; }));
  screens.Shot("open-project");
  // Key tips pressed again may have reached the file name.
  input.Key(Qt::Key_A, Qt::ControlModifier);
  input.Type(sample + "sample.PJT");
  input.Key(Qt::Key_Return);
  ASSERT_TRUE(keys.WaitActive("Tolvane"));

  ASSERT_TRUE(keys.FileCommand({Qt::Key_R}, [](const std::string& title) { return title == "Print"; }));
  screens.Shot("print-dialog");
  // The dialog offers the page's name in the project's folder as a PDF file.
  input.Key(Qt::Key_Return);
  ASSERT_TRUE(keys.WaitActive("Tolvane"));
  const auto written = [&] {
    const std::string bytes = Exists(pdf) ? Slurp(pdf) : std::string();
    return bytes.rfind("%PDF-", 0) == 0 && bytes.find("%%EOF", bytes.size() > 16 ? bytes.size() - 16 : 0) !=
                                              std::string::npos;
  };
  ASSERT_TRUE(input.WaitFor(written)) << pdf;
  screens.Shot("printed");
  EXPECT_NE(testkit::CommandOutput("pdftotext '" + pdf + "' -").find("Module"), std::string::npos);

  keys.KeyTips({Qt::Key_X});
  ASSERT_TRUE(input.WaitFor([&] { return program.Ended(); })) << "the program did not end after File, Exit";
  screens.Shot("ended");
  EXPECT_EQ(HowItEnded(program.Status()), "exit code 0") << Slurp(log);
}

// Fault: the settings were written only at a clean close, so after a crash
// the program had forgotten the project the user had opened: File, Open
// Project started in a folder the user never chose, and the recent list was
// empty. The project opened is kept as it opens: killed and started again,
// the program's Open Project starts in that project's folder, where the
// project's bare name opens it.
TEST(ProgramExit, AProgramKilledAfterOpeningAProjectStartsAgainInItsFolder) {
  Scratch scratch;
  testkit::RealInput input;
  ASSERT_EQ(input.Problem(), "");
  testkit::Screens screens(std::string(TOLVANE_BUILD_DIR) + "/screens");
  const std::string sample = scratch.Root() + "sample/";
  fs::copy(std::string(TOLVANE_SOURCE_DIR) + "/resources/sample", sample, fs::copy_options::recursive);
  const std::string settings = core::GetSettingsFileName(std::string(TOLVANE_BUILD_DIR) + "/bin/tolvane");
  const std::string log = scratch.Root() + "program.log";
  const auto projectOpen = [](const std::string& title) { return title == "Print"; };
  {
    ProgramProcess program(log);
    ASSERT_GT(program.Pid(), 0) << "the program could not be started";
    ProgramKeys keys(input, program, log);
    ASSERT_TRUE(keys.WaitActive("Tolvane"));
    ASSERT_TRUE(keys.FileCommand({Qt::Key_P, Qt::Key_O}, [](const std::string& title) { return title != "Tolvane"; }));
    screens.Shot("open-project");
    input.Key(Qt::Key_A, Qt::ControlModifier);
    input.Type(sample + "sample.PJT");
    input.Key(Qt::Key_Return);
    ASSERT_TRUE(keys.WaitActive("Tolvane"));
    // Print opens only on an open project.
    ASSERT_TRUE(keys.FileCommand({Qt::Key_R}, projectOpen));
    input.Key(Qt::Key_Escape);
    ASSERT_TRUE(keys.WaitActive("Tolvane"));
    screens.Shot("project-open");
    program.Kill();
  }
  EXPECT_NE(Slurp(settings).find("ITEM-0=" + sample + "sample.PJT"), std::string::npos)
      << "the project is not among the recent ones after the crash:\n" << Slurp(settings);

  ProgramProcess program(log);
  ASSERT_GT(program.Pid(), 0) << "the program could not be started again";
  ProgramKeys keys(input, program, log);
  ASSERT_TRUE(keys.WaitActive("Tolvane"));
  screens.Shot("started-again");
  ASSERT_TRUE(keys.FileCommand({Qt::Key_P, Qt::Key_O}, [](const std::string& title) { return title != "Tolvane"; }));
  screens.Shot("open-project-again");
  // The bare name: found only in the folder the dialog starts in.
  input.Key(Qt::Key_A, Qt::ControlModifier);
  input.Type("sample.PJT");
  input.Key(Qt::Key_Return);
  const ::testing::AssertionResult back = keys.WaitActive("Tolvane", true, 5000);
  screens.Shot("bare-name-typed");
  ASSERT_TRUE(back) << "the Open Project dialog did not start in the project's folder " << sample;
  ASSERT_TRUE(keys.FileCommand({Qt::Key_R}, projectOpen)) << "the project did not open";
  input.Key(Qt::Key_Escape);
  ASSERT_TRUE(keys.WaitActive("Tolvane"));
  keys.KeyTips({Qt::Key_X});
  ASSERT_TRUE(input.WaitFor([&] { return program.Ended(); })) << "the program did not end after File, Exit";
  EXPECT_EQ(HowItEnded(program.Status()), "exit code 0") << Slurp(log);
}
