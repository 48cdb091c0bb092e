// The sample project's page, generated pages of 0.5, 1, 2, 3 and 4 MB (text,
// tables, module tags and pictures), the 3 MB page of 11,197 paragraphs
// that each carry a module tag and a 3 MB page of bare text lines in one div, each opened through the main window's OpenPage, the window built off
// screen as the program builds it, in a process started as the program starts. Each page opens in a child process of
// its own, so that the peak memory reported is that page's; once the window
// has settled the parent measures the processor time the child (every
// thread) takes over the next seconds while nobody does anything, reading
// it from outside so that the watch itself wakes nothing.
//
// With --real-window the window shows on the X display (run it under
// tests/testkit/on-x-display: Xvfb with a window manager) and a click made
// by the X server itself puts the caret in the page, as a user's would: the
// caret blinks while the watch runs, which is all an idle window should do.
//
// The open's peak is not the page's whole cost: what runs once the window
// has settled (the first paints, the smart tags' reading of the page) and
// what a user does next can take more. So the peak is read three times:
// right after the open, after the idle watch (from outside, waking
// nothing), and after a short session of keys (characters, Enter,
// Backspace, Delete) and a scroll to the page's end. Under the table, the
// document's element records living after the open and after the session
// and the memory their pool holds, a share of the peak the heap's figures
// do not show.
//
//   bench_open_page                  every page, one table
//   bench_open_page --idle=SECONDS   a shorter or longer idle watch (10)
//   bench_open_page --only=NAME      one page (e.g. tagged-3MB)
//   bench_open_page --real-window    on the X display, the caret in the page
//   bench_open_page --child=NAME     (the child's own run)
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "htmledit/control/psHtmlEdit.h"
#include "htmledit/doc/psElementPool.h"
#include "ide/MainForm.h"
#include "ide/StartUp.h"
#include "rtl/Process.h"
#include "vcl/Caret.h"
#include "vcl/Forms.h"

// Last: X's headers define words (None, Bool, Status) that others use.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// Taken back: the key events here are Qt's.
#undef KeyPress
#undef KeyRelease

namespace {

struct PageKind {
  const char* name;
  size_t bytes;
  bool tagged;  // one module tag per paragraph and nothing else
  bool sample = false;  // the sample project's page, as the program carries it
  bool bare = false;    // lines of bare text broken by line breaks, all in one div
};

const PageKind kPages[] = {
    {"sample", 0, false, true},
    {"mixed-0.5MB", 512 * 1024, false}, {"mixed-1MB", 1024 * 1024, false}, {"mixed-2MB", 2 * 1024 * 1024, false},
    {"mixed-3MB", 3 * 1000 * 1000, false}, {"mixed-4MB", 4 * 1024 * 1024, false},
    {"tagged-3MB", 3 * 1000 * 1000, true},
    {"bare-3MB", 3 * 1000 * 1000, false, false, true},
};

const std::filesystem::path kSampleFolder = TOLVANE_SAMPLE_DIR;

// The idle watch starts once the page's process has used less than this
// share of a processor in each of two seconds in a row (an idle window's
// blinks on a loaded machine take about a third of it), or after the bound.
constexpr double kSettledPercent = 1.5;
constexpr qint64 kSettleBoundMs = 60000;

const char* const kWords[] = {"module", "reading",  "sensor",   "temperature", "value", "the",    "page",
                              "shows",  "network",  "address",  "and",         "every", "minute", "input",
                              "output", "relay",    "switches", "when",        "a",     "limit",  "passes"};

std::string Sentence(unsigned& seed, int words) {
  std::string out;
  for (int i = 0; i < words; ++i) {
    seed = seed * 1103515245u + 12345u;
    if (i) out += ' ';
    out += kWords[(seed >> 16) % (sizeof kWords / sizeof *kWords)];
  }
  return out;
}

// A 16 x 16 picture, 24 bits a pixel.
std::string SmallBitmap() {
  const int w = 16, h = 16, row = w * 3, size = 54 + row * h;
  std::string b(size, '\0');
  auto put32 = [&](int at, unsigned v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, w);
  put32(22, h);
  b[26] = 1;
  b[28] = 24;
  put32(34, row * h);
  for (int i = 54; i < size; ++i) b[i] = char((i * 7) & 0xFF);
  return b;
}

std::string MakePage(const PageKind& kind) {
  std::string page =
      "<html><head><title>Big page</title></head><body>\n<h1>Readings</h1>\n";
  unsigned seed = 7;
  int block = 0;
  // The tagged page: 11,197 paragraphs of about 268 bytes each make 3 MB.
  const size_t paragraphBytes = kind.tagged ? kind.bytes / 11197 : 0;
  if (kind.bare) {
    // Some 11,000 lines in one block, as pasted text comes; the click
    // that places the caret lands in it.
    page = "<html><head><title>Big page</title></head><body>\n<div>\n";
    while (page.size() < kind.bytes) {
      std::string line = "Line " + std::to_string(++block) + ": ";
      while (line.size() + 10 < 268) line += Sentence(seed, 1) + ' ';
      page += line + "<br>\n";
    }
    return page + "</div>\n</body></html>\n";
  }
  while (page.size() < kind.bytes) {
    ++block;
    if (kind.tagged) {
      std::string p = "<p>Reading " + std::to_string(block) + ": <!--(READ TEMPC" + std::to_string(block % 4) + ")--> ";
      while (p.size() + 5 < paragraphBytes) p += Sentence(seed, 1) + ' ';
      page += p + "</p>\n";
      continue;
    }
    if (block % 25 == 1) page += "<h2>" + Sentence(seed, 4) + "</h2>\n";
    page += "<p>" + Sentence(seed, 20) + " <b>" + Sentence(seed, 3) + "</b> <!--(READ TEMPC" +
            std::to_string(block % 4) + ")--> &deg;C " + Sentence(seed, 12) + "</p>\n";
    if (block % 10 == 0) {
      page += "<table border=\"1\">\n";
      for (int r = 0; r < 4; ++r) {
        page += "<tr>";
        for (int c = 0; c < 3; ++c) page += "<td>" + Sentence(seed, 2) + " <!--(PIN " + std::to_string(c) + ")--></td>";
        page += "</tr>\n";
      }
      page += "</table>\n";
    }
    if (block % 15 == 0) page += "<p><img src=\"pic.bmp\" width=\"16\" height=\"16\" alt=\"pic\"> " + Sentence(seed, 5) + "</p>\n";
  }
  return page + "</body></html>\n";
}

// A figure of a process's status (VmHWM, VmRSS) in KiB; 0 when not found.
long StatusKiB(const std::string& status, const char* field) {
  std::ifstream in(status);
  std::string line;
  const size_t length = std::strlen(field);
  while (std::getline(in, line))
    if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
      return std::atol(line.c_str() + length + 1);
  return 0;
}

long PeakKiB() { return StatusKiB("/proc/self/status", "VmHWM"); }

double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// What one thread of another process has used so far: processor time (from
// the scheduler, in nanoseconds) and how often it went to sleep and woke.
struct ThreadUse {
  std::string name;
  unsigned long long runNs = 0;
  unsigned long long wakes = 0;
};

// Every thread of a process, read from outside, so the watching never
// wakes the process watched (on a virtual machine each wake-up of a large
// process is charged a few milliseconds by itself).
std::map<std::string, ThreadUse> ThreadsOf(pid_t pid) {
  std::map<std::string, ThreadUse> out;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task/";
  DIR* dir = opendir(tasks.c_str());
  if (!dir) return out;
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    const std::string at = tasks + e->d_name;
    ThreadUse use;
    std::ifstream(at + "/comm") >> use.name;
    std::ifstream(at + "/schedstat") >> use.runNs;
    std::ifstream status(at + "/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) use.wakes = std::strtoull(line.c_str() + 24, nullptr, 10);
    out[use.name + "#" + e->d_name] = use;
  }
  closedir(dir);
  return out;
}

// The processor time the threads alive at the later reading took since the
// earlier one. A thread that ended in between is no longer there to read (a
// pool's idle thread leaves after half a minute): its last moments are
// lost, rather than its whole past taken away from the sum.
unsigned long long RunNsBetween(const std::map<std::string, ThreadUse>& earlier,
                                const std::map<std::string, ThreadUse>& later) {
  unsigned long long sum = 0;
  for (const auto& [name, use] : later) {
    const auto was = earlier.find(name);
    sum += use.runNs - (was == earlier.end() ? 0 : was->second.runNs);
  }
  return sum;
}

void RunLoopFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Runs the loop until done holds or ms pass; whether it held.
bool RunLoopUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    RunLoopFor(20);
  }
  return true;
}

// A left click at a point of the screen, made by the X server (XTest) as a
// user's: it reaches the window through the window manager and Qt's own
// event reading.
bool ServerClick(QPoint screen) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  int event = 0, error = 0, major = 0, minor = 0;
  const bool ok = XTestQueryExtension(display, &event, &error, &major, &minor);
  if (ok) {
    XTestFakeMotionEvent(display, -1, screen.x(), screen.y(), CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
  }
  XCloseDisplay(display);
  return ok;
}

// A key pressed and released with Control held or not: made by the X
// server on the real window, sent to the editor's widget off screen.
void PressKey(QWidget* editor, bool realWindow, int qtKey, bool control) {
  if (!realWindow) {
    const Qt::KeyboardModifiers modifiers = control ? Qt::ControlModifier : Qt::NoModifier;
    const QString text = qtKey >= 0x20 && qtKey < 0x7F && !control ? QString(QChar(qtKey)).toLower() : QString();
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
    QApplication::sendEvent(editor, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, text);
    QApplication::sendEvent(editor, &release);
    return;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  KeySym sym = 0;
  switch (qtKey) {
    case Qt::Key_Return: sym = XK_Return; break;
    case Qt::Key_Backspace: sym = XK_BackSpace; break;
    case Qt::Key_Delete: sym = XK_Delete; break;
    case Qt::Key_End: sym = XK_End; break;
    case Qt::Key_Home: sym = XK_Home; break;
    default: sym = XStringToKeysym(QString(QChar(qtKey)).toLower().toLatin1().constData());
  }
  const KeyCode code = XKeysymToKeycode(display, sym);
  const KeyCode controlCode = XKeysymToKeycode(display, XK_Control_L);
  if (code) {
    if (control) XTestFakeKeyEvent(display, controlCode, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (control) XTestFakeKeyEvent(display, controlCode, False, CurrentTime);
    XSync(display, False);
  }
  XCloseDisplay(display);
}

// A user's few moments with the open page: a word typed where the caret
// is, Enter, Backspace, Delete, then Control+End to the page's end (every
// line between laid out and the end painted). Each key is handled and
// painted before the next.
void ShortSession(ide::Tfrm_Main* form, bool realWindow) {
  QWidget* editor = form->HTMLEdit->Widget();
  const auto key = [&](int qtKey, bool control = false) {
    PressKey(editor, realWindow, qtKey, control);
    RunLoopFor(150);
    vcl::Application->ProcessMessages();
  };
  for (int k : {Qt::Key_W, Qt::Key_O, Qt::Key_R, Qt::Key_D}) key(k);
  key(Qt::Key_Return);
  key(Qt::Key_Backspace);
  key(Qt::Key_Delete);
  key(Qt::Key_End, true);
  // Whatever the keys started once the user stops (the smart tags read
  // the page again after their quiet time) runs its course.
  RunLoopFor(3000);
}

// The caret put in the page by a click into its first line; whether the
// editor owns a shown caret afterwards.
bool CaretInPage(ide::Tfrm_Main* form) {
  QWidget* editor = form->HTMLEdit->Widget();
  if (!RunLoopUntil([&] { return editor->isVisible() && editor->window()->isActiveWindow(); }, 10000)) return false;
  RunLoopFor(300);  // the window manager has placed the window
  if (!ServerClick(editor->mapToGlobal(QPoint(60, 20)))) return false;
  return RunLoopUntil(
      [&] {
        const vcl::TCaretState caret = vcl::GetCaretState();
        return caret.Owner == form->HTMLEdit->Handle() && caret.Visible;
      },
      10000);
}

int RunChild(const PageKind& kind, bool realWindow) {
  if (!realWindow) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  char folder[] = "/tmp/bench-open-page-XXXXXX";
  if (!mkdtemp(folder)) return 2;
  const std::string root = folder;
  std::filesystem::create_directories(root + "/config");
  std::filesystem::create_directories(root + "/project");
  setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
  setenv("TMPDIR", root.c_str(), 1);
  const std::string file = root + "/project/page.htm";
  if (kind.sample) {
    // The page with the files it names beside it.
    for (const auto& entry : std::filesystem::directory_iterator(kSampleFolder))
      if (entry.path().extension() != ".PJT")
        std::filesystem::copy_file(entry.path(), root + "/project/" + entry.path().filename().string());
    std::filesystem::copy_file(kSampleFolder / "index.htm", file);
  } else {
    std::ofstream(file, std::ios::binary) << MakePage(kind);
  }
  std::ofstream(root + "/project/pic.bmp", std::ios::binary) << SmallBitmap();
  const auto fileBytes = std::filesystem::file_size(file);

  vcl::InitApplication();
  ide::StartUpLibraries();
  auto* form = new ide::Tfrm_Main(vcl::Application);
  form->AfterConstruction();
  form->Show();
  form->Project()->SetFileName(root + "/project/big.PJT");
  RunLoopFor(200);
  const long baseKiB = PeakKiB();

  QElapsedTimer clock;
  const double cpu0 = ProcessCpuSeconds();
  clock.start();
  form->OpenPage(file);
  // Shown: what waits once the call is back (layout, paint) is part of it.
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::processEvents();
    vcl::Application->ProcessMessages();
  }
  const double openSeconds = clock.nsecsElapsed() / 1e9;
  const double openCpu = ProcessCpuSeconds() - cpu0;
  const long peakKiB = PeakKiB();

  const bool caret = realWindow && CaretInPage(form);
  RunLoopFor(1000);  // settles
  const htmldoc::TpsElementPoolUse elements = htmldoc::ElementPoolUse();
  std::printf("%.2f %.3f %.3f %.1f %.1f %d %zu %.1f\n", fileBytes / 1048576.0, openSeconds, openCpu,
              baseKiB / 1024.0, peakKiB / 1024.0, caret ? 1 : 0, elements.Living, elements.BlockBytes / 1048576.0);
  std::fflush(stdout);
  // From here the parent watches from outside. Nothing of the bench's own
  // runs in this process meanwhile: a thread blocked on the parent's word
  // either asks the window's loop for the short session ('k', answered by
  // a line with the peak and the memory in use after it) or ends the
  // process, and the window idles as it would for a user.
  std::thread([root, form, realWindow] {
    for (;;) {
      char word = 0;
      ssize_t got = 0;
      while ((got = read(STDIN_FILENO, &word, 1)) < 0 && errno == EINTR) {
      }
      if (got == 1 && word == 'k') {
        QMetaObject::invokeMethod(
            qApp,
            [form, realWindow] {
              ShortSession(form, realWindow);
              const htmldoc::TpsElementPoolUse elements = htmldoc::ElementPoolUse();
              std::printf("%.1f %.1f %zu %.1f\n", PeakKiB() / 1024.0, StatusKiB("/proc/self/status", "VmRSS") / 1024.0,
                          elements.Living, elements.BlockBytes / 1048576.0);
              std::fflush(stdout);
            },
            Qt::QueuedConnection);
        continue;
      }
      std::error_code ignored;
      std::filesystem::remove_all(root, ignored);
      // The window's teardown is not measured.
      std::_Exit(0);
    }
  }).detach();
  // The program's own loop: between wake-ups it updates the commands'
  // states (the ribbon's buttons) as the running program does.
  vcl::Application->Run();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int idleSeconds = 10;
  bool realWindow = false;
  std::string only, child;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--idle=", 7) == 0) idleSeconds = std::max(1, std::atoi(argv[i] + 7));
    else if (std::strncmp(argv[i], "--only=", 7) == 0) only = argv[i] + 7;
    else if (std::strncmp(argv[i], "--child=", 8) == 0) child = argv[i] + 8;
    else if (std::strcmp(argv[i], "--real-window") == 0) realWindow = true;
    else {
      std::fprintf(stderr, "usage: %s [--idle=SECONDS] [--only=NAME] [--real-window]\n", argv[0]);
      return 2;
    }
  }
  // A child starts as the program's window does.
  if (!child.empty()) rtl::RestartWithHeapOnLargePages(argv);
  for (const PageKind& kind : kPages)
    if (child == kind.name) return RunChild(kind, realWindow);
  if (!child.empty()) return 2;
  if (realWindow && !std::getenv("DISPLAY")) {
    std::fprintf(stderr, "%s: --real-window needs an X display (run it under tests/testkit/on-x-display)\n", argv[0]);
    return 2;
  }
  double load[3] = {};
  getloadavg(load, 3);
  std::printf("Pages opened through the main window's OpenPage (load average %.2f %.2f %.2f, %ld processors)\n", load[0],
              load[1], load[2], sysconf(_SC_NPROCESSORS_ONLN));
  std::printf(realWindow ? "The window on the X display %s, the caret put in the page by a click from the X server.\n"
                         : "The window off screen%s; its editor holds no caret.\n",
              realWindow ? std::getenv("DISPLAY") : "");
  std::printf("Each page's process starts as the program's window does (again in its own place, its heap on\n"
              "large pages).\n");
  std::printf("Settle s: the seconds from the open's end until the process used under %.1f %% of a processor\n"
              "in two seconds in a row (a \"+\" when it never did within %lld s and the watch began anyway).\n",
              kSettledPercent, static_cast<long long>(kSettleBoundMs / 1000));
  std::printf("Idle: the whole process's processor time over the watch, read from outside (every thread's\n"
              "scheduler time in /proc), with the wake-ups of all its threads; the window is left alone.\n");
  std::printf("Peak MB: the process's peak resident memory (VmHWM) right after the open; settled: after the\n"
              "idle watch; session: after a word, Enter, Backspace, Delete and Control+End typed into the\n"
              "page once the watch is over; rss: the memory in use at its end.\n");
  std::printf("%-12s %8s %9s %9s %9s %9s %9s %9s %9s %9s %8s %8s %6s  %-24s %s\n", "page", "MB", "open s", "cpu s",
              "settle s", "base MB", "peak MB", "settled", "session", "rss", "idle", "wakes/s", "caret",
              "busiest thread idle",
              "idle % second by second");
  // Each page's element records after the open and after the session,
  // with the memory the pool's blocks hold then (taken once, kept for
  // reuse, so the figure is the most the page's records ever needed):
  // printed under the table in lines short enough that scripts/bench-table
  // takes them for notes, not rows.
  std::vector<std::string> elementLines;
  for (const PageKind& kind : kPages) {
    if (!only.empty() && only != kind.name) continue;
    std::fflush(stdout);
    int toParent[2], toChild[2];
    if (pipe(toParent) != 0 || pipe(toChild) != 0) return 2;
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(toParent[1], STDOUT_FILENO);
      dup2(toChild[0], STDIN_FILENO);
      for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) close(fd);
      const std::string a = std::string("--child=") + kind.name;
      if (realWindow) execl("/proc/self/exe", argv[0], a.c_str(), "--real-window", static_cast<char*>(nullptr));
      else execl("/proc/self/exe", argv[0], a.c_str(), static_cast<char*>(nullptr));
      std::_Exit(127);
    }
    close(toParent[1]);
    close(toChild[0]);
    FILE* fromChild = fdopen(toParent[0], "r");
    char opened[256] = {};
    const bool ok = fromChild && std::fgets(opened, sizeof opened, fromChild) != nullptr;
    std::string perSecond, busiest = "-";
    double idlePercent = 0, wakesPerSecond = 0, settledMB = 0, sessionMB = 0, sessionRssMB = 0, sessionBlocksMB = 0;
    size_t sessionElements = 0;
    double settleSeconds = 0;
    bool settled = false;
    if (ok) {
      // What the open started (the first paints, the smart tags' first
      // reading of the page) runs its course before the watch: on a loaded
      // machine that takes seconds past the open. Settled is two seconds in
      // a row under the mark, each read from outside; past the bound the
      // watch starts anyway and the table says so.
      {
        auto was = ThreadsOf(pid);
        int quietInRow = 0;
        QElapsedTimer settling;
        settling.start();
        while (quietInRow < 2 && settling.elapsed() < kSettleBoundMs) {
          sleep(1);
          const auto now = ThreadsOf(pid);
          quietInRow = RunNsBetween(was, now) / 1e7 < kSettledPercent ? quietInRow + 1 : 0;
          was = now;
        }
        settled = quietInRow >= 2;
        settleSeconds = settling.nsecsElapsed() / 1e9;
      }
      const auto before = ThreadsOf(pid);
      auto last = before;
      unsigned long long idleNs = 0;
      for (int s = 0; s < idleSeconds; ++s) {
        sleep(1);
        const auto now = ThreadsOf(pid);
        const unsigned long long ns = RunNsBetween(last, now);
        idleNs += ns;
        char part[16];
        std::snprintf(part, sizeof part, " %.1f", ns / 1e7);
        perSecond += part;
        last = now;
      }
      idlePercent = idleNs / 1e7 / idleSeconds;
      settledMB = StatusKiB("/proc/" + std::to_string(pid) + "/status", "VmHWM") / 1024.0;
      unsigned long long most = 0, wakes = 0;
      for (const auto& [name, use] : last) {
        const auto was = before.find(name);
        const unsigned long long run = use.runNs - (was == before.end() ? 0 : was->second.runNs);
        wakes += use.wakes - (was == before.end() ? 0 : was->second.wakes);
        if (run > most) most = run, busiest = name;
      }
      wakesPerSecond = static_cast<double>(wakes) / idleSeconds;
      char session[128] = {};
      const char keys = 'k';
      if (write(toChild[1], &keys, 1) == 1 && std::fgets(session, sizeof session, fromChild))
        std::sscanf(session, "%lf %lf %zu %lf", &sessionMB, &sessionRssMB, &sessionElements, &sessionBlocksMB);
    }
    const char done = 1;
    if (write(toChild[1], &done, 1) != 1) kill(pid, SIGKILL);
    close(toChild[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (fromChild) std::fclose(fromChild);
    if (!ok || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::printf("%-12s failed (status %d)\n", kind.name, status);
      continue;
    }
    opened[std::strcspn(opened, "\n")] = '\0';
    double mb = 0, openS = 0, cpuS = 0, baseMB = 0, peakMB = 0, openBlocksMB = 0;
    int caret = 0;
    size_t openElements = 0;
    std::sscanf(opened, "%lf %lf %lf %lf %lf %d %zu %lf", &mb, &openS, &cpuS, &baseMB, &peakMB, &caret, &openElements,
                &openBlocksMB);
    char elements[160];
    std::snprintf(elements, sizeof elements, "  %-12s open %zu / %.1f MB  session %zu / %.1f MB", kind.name,
                  openElements, openBlocksMB, sessionElements, sessionBlocksMB);
    elementLines.push_back(elements);
    char settle[16];
    std::snprintf(settle, sizeof settle, settled ? "%.0f" : "%.0f+", settleSeconds);
    std::printf("%-12s %8.2f %9.3f %9.3f %9s %9.1f %9.1f %9.1f %9.1f %9.1f %7.2f%% %8.1f %6s  %-24s %s\n", kind.name,
                mb, openS, cpuS, settle, baseMB, peakMB, settledMB, sessionMB, sessionRssMB, idlePercent, wakesPerSecond,
                caret ? "blinks" : "none", busiest.c_str(), perSecond.c_str());
  }
  if (!elementLines.empty()) {
    // Under twelve words a line, as each page's below.
    std::printf("Element records living (%zu bytes each) / MB their pool holds:\n", sizeof(htmldoc::TpsChunkElement));
    for (const std::string& line : elementLines) std::printf("%s\n", line.c_str());
  }
  return 0;
}
