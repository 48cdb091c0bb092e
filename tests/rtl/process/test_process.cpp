/*
 * Starts a small helper program, whose path comes from the CHILD_PROGRAM macro, and checks what
 * the process runner hands to it and reports back. Child() builds the options, RunProgram or a
 * TProcess starts the helper, and the captured output is compared with what the chosen mode
 * prints. Where that output holds several strings, SplitNul cuts it at the NUL after each. Changes
 * to the caller's own folder or environment are undone by the test that makes them, as tests run
 * in one program share them.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "../classes/TempDir.h"
#include "rtl/Clock.h"
#include "rtl/Exceptions.h"
#include "rtl/Process.h"

using namespace rtl;
namespace fs = std::filesystem;

namespace {

TProcessOptions Child(std::vector<AnsiString> args, bool capture = true) {
  TProcessOptions o;
  o.Program = CHILD_PROGRAM;
  o.Arguments = std::move(args);
  o.CaptureOutput = capture;
  return o;
}

// A folder with the given name inside a fresh temporary folder, removed
// afterwards.
struct TempFolder {
  explicit TempFolder(const std::string& leaf = "proc test") : path(dir / leaf) {
    if (!dir.Valid()) throw std::runtime_error("cannot make a temporary folder");
    fs::create_directories(path);
  }
  // Declared before path, which is built from it: members are initialised in order of declaration.
  rtl_test::TempDir dir;
  fs::path path;
};

// A NUL ends a part rather than separating two, so "a\0\0" gives "a" and "", and bytes after the
// last NUL are dropped.
std::vector<AnsiString> SplitNul(const AnsiString& s) {
  std::vector<AnsiString> parts;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == '\0') {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  return parts;
}

}  // namespace

TEST(Process, ExitCodesArePassedThrough) {
  for (int code : {0, 1, 3, 42, 255}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(RunProgram(Child({"exit", std::to_string(code)}, false)), Cardinal(code));
  }
}

// A shell would expand $HOME and *.html, split at ; and | and redirect at >. An argument cannot
// contain a NUL, so the helper's NUL endings keep even the empty one and the one with a line break
// apart.
TEST(Process, ArgumentsArriveVerbatimWithoutAShell) {
  const std::vector<AnsiString> args = {
      "plain",          "with space",  "\"double quoted\"", "'single'", "",
      "back\\slash\\",  "$HOME",       "*.html",           "a;b|c&d",  "tab\there",
      "line\nbreak",    "ümlaut €",    "-x",               "--",       "> out.txt",
  };
  std::vector<AnsiString> argv = {"args"};
  argv.insert(argv.end(), args.begin(), args.end());
  AnsiString out;
  ASSERT_EQ(RunProgram(Child(argv), &out), 0u);
  EXPECT_EQ(SplitNul(out), args);
}

TEST(Process, WorkingFolderIsHonoured) {
  TempFolder dir("folder with spaces 'and quotes'");
  auto o = Child({"cwd"});
  o.WorkingFolder = dir.path.string();
  AnsiString out;
  ASSERT_EQ(RunProgram(o, &out), 0u);
  // getcwd gives the resolved path, while the temporary folder may be reached through a symbolic
  // link, so both sides are made canonical.
  EXPECT_EQ(fs::canonical(out), fs::canonical(dir.path));

  // Without one, the caller's own folder.
  ASSERT_EQ(RunProgram(Child({"cwd"}), &out), 0u);
  EXPECT_EQ(fs::canonical(out), fs::canonical(fs::current_path()));
}

TEST(Process, RelativeProgramIsFoundFromTheCallersFolderNotTheWorkingFolder) {
  TempFolder dir;
  // Resolved before the folder changes, as a relative CHILD_PROGRAM would no longer be found
  // afterwards.
  fs::path child = fs::canonical(CHILD_PROGRAM);
  auto saved = fs::current_path();
  fs::current_path(child.parent_path());
  TProcessOptions o = Child({"cwd"});
  o.Program = "./" + child.filename().string();
  o.WorkingFolder = dir.path.string();
  AnsiString out;
  Cardinal code = 99;
  // An exception must not leave the test here, or the saved folder would not be restored for the
  // tests that follow.
  EXPECT_NO_THROW(code = RunProgram(o, &out));
  fs::current_path(saved);
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(fs::canonical(out), fs::canonical(dir.path));
}

TEST(Process, EnvironmentIsInheritedOrReplaced) {
  setenv("RTL_PROCESS_PROBE", "inherited value", 1);
  AnsiString out;
  RunProgram(Child({"env", "RTL_PROCESS_PROBE"}), &out);
  EXPECT_EQ(out, "inherited value");

  auto o = Child({"env", "RTL_PROCESS_PROBE"});
  // The name ends at the first '=', so the value keeps its own one.
  o.Environment = std::vector<AnsiString>{"RTL_PROCESS_PROBE=given = value"};
  RunProgram(o, &out);
  EXPECT_EQ(out, "given = value");
  o.Arguments = {"env", "HOME"};
  RunProgram(o, &out);
  EXPECT_EQ(out, "(unset)");
  unsetenv("RTL_PROCESS_PROBE");
}

TEST(Process, ProgramsThatCannotStartRaiseWithNameAndReason) {
  TempFolder dir;
  // Exists but has no execute permission, as a newly written file gets none, so the reason differs
  // from that of a missing file.
  fs::path notExecutable = dir.path / "data.txt";
  std::ofstream(notExecutable) << "not a program";
  struct Case {
    const char* name;
    TProcessOptions options;
    std::string reason;
  };
  TProcessOptions missing;
  missing.Program = (dir.path / "no-such-program").string();
  TProcessOptions noExec;
  noExec.Program = notExecutable.string();
  // Here the folder is missing, not the program, yet the message still names the program.
  TProcessOptions badFolder = Child({"cwd"});
  badFolder.WorkingFolder = (dir.path / "no-such-folder").string();
  TProcessOptions notInPath;
  notInPath.Program = "rtl-no-such-program-anywhere";
  TProcessOptions empty;
  const Case cases[] = {
      {"missing", missing, "No such file or directory"},
      {"not executable", noExec, "Permission denied"},
      {"bad working folder", badFolder, "No such file or directory"},
      {"not in PATH", notInPath, "No such file or directory"},
      {"empty name", empty, "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      TProcess p(c.options);
      FAIL() << "started";
    } catch (const EOSError& e) {
      EXPECT_EQ(e.Message(), "Cannot run program \"" + c.options.Program + "\": " + c.reason);
    }
  }
}

TEST(Process, BareNamesAreLookedUpInPath) {
  TProcessOptions o;
  o.Program = "true";
  EXPECT_EQ(RunProgram(o), 0u);
  o.Program = "false";
  EXPECT_EQ(RunProgram(o), 1u);
}

TEST(Process, PollingShowsStillActiveUntilTheEnd) {
  TProcess p(Child({"sleep", "150"}, false));
  EXPECT_GT(p.Pid(), 0);
  EXPECT_TRUE(p.Running());
  // An exit status ends at 255, so 259 cannot be mistaken for a real one.
  EXPECT_EQ(p.ExitCode(), STILL_ACTIVE);
  // The loop shape callers use: read the exit code until it is no longer 259.
  while (p.ExitCode() == STILL_ACTIVE) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(p.ExitCode(), 0u);
  EXPECT_FALSE(p.Running());
  EXPECT_TRUE(p.WaitFor(0));
}

TEST(Process, WaitTimesOutThenKillEndsTheProgram) {
  TProcess p(Child({"sleep", "60000"}, false));
  EXPECT_FALSE(p.WaitFor(0));
  EXPECT_FALSE(p.WaitFor(50));
  EXPECT_EQ(p.ExitCode(), STILL_ACTIVE);
  p.Kill();
  EXPECT_FALSE(p.Running());
  // Death by a signal is reported the way shells do, as 128 plus its number: 128 + 9 = 137.
  EXPECT_EQ(p.ExitCode(), 128u + SIGKILL);
  EXPECT_TRUE(p.WaitFor(INFINITE));
  p.Kill();  // nothing left to kill
  EXPECT_EQ(p.ExitCode(), 128u + SIGKILL);
}

TEST(Process, WaitTimeOutFollowsTheManualClock) {
  auto clock = std::make_shared<ManualClock>();
  ScopedClock use(clock);
  TProcess p(Child({"sleep", "60000"}, false));
  std::thread advancer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // 999 of the 1000 ms: the wait must still hold. The second step of 1 completes it, after about
    // 60 ms of real time instead of a second.
    clock->Advance(999);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    clock->Advance(1);
  });
  EXPECT_FALSE(p.WaitFor(1000));
  EXPECT_GE(GetTickCount(), 1000u);
  // Destroying a thread that is still joinable ends the program, so nothing before this may leave
  // the test.
  advancer.join();
  EXPECT_TRUE(p.Running());
  // The destructor leaves the program running, so it is ended by hand.
  p.Kill();
}

TEST(Process, OutputIsCapturedWhateverItsSize) {
  AnsiString out, err;
  ASSERT_EQ(RunProgram(Child({"stderr", "something went wrong"}), &out, &err), 0u);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "something went wrong");
  // Far beyond a pipe's buffer: the waiting side must keep reading.
  ASSERT_EQ(RunProgram(Child({"big", "3000000"}), &out), 0u);
  EXPECT_EQ(out.size(), 3000000u);
  EXPECT_EQ(out.find_first_not_of('x'), AnsiString::npos);
}

TEST(Process, ChildGetsEmptyInputAndNoOpenFilesOfTheCaller) {
  int leaked = open("/dev/null", O_RDONLY);  // deliberately without close-on-exec
  ASSERT_GE(leaked, 0);
  AnsiString out;
  RunProgram(Child({"fds"}), &out);
  EXPECT_EQ(out, "0");
  close(leaked);
  // The helper reads until end of input, so an inherited terminal would keep it waiting; "0" means
  // the end came at once.
  RunProgram(Child({"stdin"}), &out);
  EXPECT_EQ(out, "0");
}

TEST(Process, DestroyingARunningProcessLeavesItRunning) {
  int pid;
  {
    TProcess p(Child({"sleep", "60000"}, true));
    pid = p.Pid();
  }
  // Signal 0 sends nothing and only asks whether the process exists.
  EXPECT_EQ(kill(pid, 0), 0);
  kill(pid, SIGKILL);  // reaped in the background by the runner
}

// The program starts itself again once, in its own place and with its own
// arguments, with the heap on large pages added to what the environment
// says of the C library; a word of the user's on large pages stands.
TEST(Process, AProgramStartsAgainWithItsHeapOnLargePages) {
  // If the file cannot be read the line stays empty, and the check of the heap's marking at the
  // end is skipped.
  std::string setting;
  std::getline(std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"), setting);
  // Marked by the library only where the system takes large pages on request.
  const bool onRequest = setting.find("[madvise]") != std::string::npos;
  struct Case {
    const char* given;  // GLIBC_TUNABLES, or nullptr for none
    // How many "start" lines to expect: 2 when the program replaces itself once, 1 when the
    // environment already sets hugetlb.
    int starts;
    const char* seen;
    bool marked;
  };
  const Case cases[] = {
      {nullptr, 2, "glibc.malloc.hugetlb=1", true},
      {"glibc.malloc.tcache_count=0", 2, "glibc.malloc.tcache_count=0:glibc.malloc.hugetlb=1", true},
      {"glibc.malloc.hugetlb=0", 1, "glibc.malloc.hugetlb=0", false},
      {"glibc.malloc.hugetlb=1", 1, "glibc.malloc.hugetlb=1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given ? c.given : "(none)");
    auto o = Child({"largepages", "two words", "", "\"quoted\""});
    // Empty rather than unset, so a GLIBC_TUNABLES of the caller does not reach the helper.
    o.Environment = std::vector<AnsiString>{};
    if (c.given) o.Environment->push_back(AnsiString("GLIBC_TUNABLES=") + c.given);
    AnsiString out, err;
    ASSERT_EQ(RunProgram(o, &out, &err), 0u) << err;
    const std::vector<AnsiString> parts = SplitNul(out);
    ASSERT_EQ(parts.size(), 6u) << out;
    // Every start wrote its process id: the same one each time.
    const AnsiString startLine = "start " + parts[0] + "\n";
    AnsiString expectedErr;
    for (int i = 0; i < c.starts; ++i) expectedErr += startLine;
    EXPECT_EQ(err, expectedErr);
    EXPECT_EQ(parts[1], c.seen);
    EXPECT_EQ(parts[2], "two words");
    EXPECT_EQ(parts[3], "");
    EXPECT_EQ(parts[4], "\"quoted\"");
    // A sanitizer's allocator stands in the library's place: its heap is
    // not the library's to mark.
    if (onRequest && parts[5] != "other") {
      EXPECT_EQ(parts[5], c.marked ? "hg" : "-");
    }
  }
}

