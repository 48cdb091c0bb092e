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
  const long pid = program.Pid();
  // The program's window of that title active; fails at once should the
  // program end on the way.
  const auto waitActive = [&](const std::string& title, bool same = true) {
    const bool came = input.WaitFor([&] {
      const testkit::RealInput::ActiveWindow a = input.Active();
      return program.Ended() || (a.process == pid && (a.title == title) == same);
    });
    const testkit::RealInput::ActiveWindow a = input.Active();
    return ::testing::AssertionResult(came && !program.Ended())
           << (same ? "\"" : "not \"") << title << "\" not active: the active window is \"" << a.title
           << "\" of process " << a.process << (program.Ended() ? "; the program ended: " + HowItEnded(program.Status()) : "")
           << "\n" << Slurp(log);
  };
  // Alt, F for the File page, then the command's key tips, at a user's
  // pace: the other program's loop, not this one, reads them, so nothing
  // here can wait for each to be read before the next.
  const auto keyTips = [&](std::initializer_list<int> keys) {
    for (int key : {int(Qt::Key_Alt), int(Qt::Key_F)}) {
      input.Key(key);
      input.Wait(250);
    }
    for (int key : keys) {
      input.Key(key);
      input.Wait(250);
    }
  };
  // A command of the File page by its key tips, as the user presses them,
  // until the window it opens is active. The window may take the keys
  // before the program is ready to read them (it shows before its ribbon
  // is up; a command is disabled until the project is open), so they are
  // pressed again while the main window stays active.
  const auto fileCommand = [&](std::initializer_list<int> keys, const std::function<bool(const std::string&)>& opened) {
    const bool came = input.WaitFor(
        [&] {
          if (program.Ended()) return true;
          const testkit::RealInput::ActiveWindow a = input.Active();
          if (a.process == pid && a.title == "Tolvane") keyTips(keys);
          return input.WaitFor(
              [&] {
                const testkit::RealInput::ActiveWindow now = input.Active();
                return now.process == pid && opened(now.title);
              },
              5000);
        },
        2 * testkit::RealInput::kPatience);
    return ::testing::AssertionResult(came && !program.Ended())
           << "the command's window did not come; the active window is "" << input.Active().title << """
           << (program.Ended() ? "; the program ended: " + HowItEnded(program.Status()) : "") << "\n"
           << Slurp(log);
  };

  ASSERT_TRUE(waitActive("Tolvane"));
  screens.Shot("started");
  ASSERT_TRUE(fileCommand({Qt::Key_P, Qt::Key_O}, [](const std::string& title) { return title != "Tolvane"; }));
  screens.Shot("open-project");
  // Key tips pressed again may have reached the file name.
  input.Key(Qt::Key_A, Qt::ControlModifier);
  input.Type(sample + "sample.PJT");
  input.Key(Qt::Key_Return);
  ASSERT_TRUE(waitActive("Tolvane"));

  ASSERT_TRUE(fileCommand({Qt::Key_R}, [](const std::string& title) { return title == "Print"; }));
  screens.Shot("print-dialog");
  // The dialog offers the page's name in the project's folder as a PDF file.
  input.Key(Qt::Key_Return);
  ASSERT_TRUE(waitActive("Tolvane"));
  const auto written = [&] {
    const std::string bytes = Exists(pdf) ? Slurp(pdf) : std::string();
    return bytes.rfind("%PDF-", 0) == 0 && bytes.find("%%EOF", bytes.size() > 16 ? bytes.size() - 16 : 0) !=
                                              std::string::npos;
  };
  ASSERT_TRUE(input.WaitFor(written)) << pdf;
  screens.Shot("printed");
  EXPECT_NE(testkit::CommandOutput("pdftotext '" + pdf + "' -").find("Module"), std::string::npos);

  keyTips({Qt::Key_X});
  ASSERT_TRUE(input.WaitFor([&] { return program.Ended(); })) << "the program did not end after File, Exit";
  screens.Shot("ended");
  EXPECT_EQ(HowItEnded(program.Status()), "exit code 0") << Slurp(log);
}
