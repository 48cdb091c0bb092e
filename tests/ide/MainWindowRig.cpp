/*
 * Runs the main window in a throwaway settings folder and feeds it input as a user would. A
 * Scratch redirects XDG_CONFIG_HOME and has to exist before OpenWindow and outlive the form. The
 * dialog scripts poll from 5 ms timers, which keep firing inside a modal loop, so a script has to
 * be created before the action that opens its dialog. Input helpers pump the loop afterwards, so
 * that a test sees the settled result.
 */
#include "MainWindowRig.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "core/VormekSettingsU.h"
#include "htmledit/control/psHtmlEdit.h"
#include "rtl/Files.h"
#include "vcl/StdCtrls.h"
#include "vcl/WinApi.h"

namespace fs = std::filesystem;

namespace idetest {

Scratch::Scratch() {
  static int counter = 0;
  // The process id separates shards running side by side and the counter separates folders within
  // one process: process 4321 gets tolvane-ide-4321-1/, then tolvane-ide-4321-2/.
  root_ = rtl::TempFolder() + "tolvane-ide-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + "/";
  // A process id can be reused, so leftovers of an earlier run under the same name are cleared.
  fs::remove_all(root_);
  fs::create_directories(Config());
  fs::create_directories(Project());
  // The old value is copied before setenv, which may invalidate the pointer from getenv. Nested
  // scratches have to end in reverse order for each to put back the right folder.
  if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
    hadConfig_ = true;
    oldConfig_ = old;
  }
  setenv("XDG_CONFIG_HOME", Config().c_str(), 1);
  ++live_;
}

Scratch::~Scratch() {
  --live_;
  if (hadConfig_)
    setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  fs::remove_all(root_, ec);
}

std::string Scratch::SettingsFile() const { return core::GetSettingsFileName(); }

std::string Scratch::DebugFile() const { return rtl::ExtractFilePath(SettingsFile()) + "debug.txt"; }

std::string Scratch::Write(const std::string& name, const std::string& bytes) const {
  // An absolute name is used as it is, any other lands in the project folder. name must not be
  // empty, since front() reads its first character.
  const std::string path = name.front() == '/' ? name : Project() + name;
  fs::create_directories(fs::path(path).parent_path());
  // The stream is a temporary, so it is flushed and closed by the end of this statement and the
  // caller can read the file at once.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty string, the same as an empty file.
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) { return fs::exists(path); }

std::vector<std::string> ListTree(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  // A missing folder sets ec and yields the end iterator, so the list comes back empty.
  for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator(); ++it)
    out.push_back(fs::relative(it->path(), folder).string());
  std::sort(out.begin(), out.end());
  return out;
}

void Pump() {
  // Handling one queue can post to the other, so both are drained in several alternating rounds.
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::processEvents();
    vcl::Application->ProcessMessages();
  }
}

ide::Tfrm_Main* OpenWindow() {
  EXPECT_TRUE(Scratch::Live()) << "the window opened without a scratch settings folder";
  auto* form = new ide::Tfrm_Main(vcl::Application);
  // An exception while the window comes up (its own, or one from a
  // handler the loop runs meanwhile) goes on to the test without the
  // window: left behind, its name would keep every later window of the
  // process from being made.
  try {
    form->AfterConstruction();
    form->Show();
    Pump();
  } catch (...) {
    vcl::Free(form);
    throw;
  }
  return form;
}

void CloseAndFree(ide::Tfrm_Main*& form) {
  // The caller's pointer is cleared through the reference, which lets WindowGuard's destructor
  // skip a form that was already freed.
  vcl::Free(form);
  form = nullptr;
  Pump();
}

void RequestClose(vcl::TCustomForm* form) {
  form->Widget()->window()->close();
  Pump();
}

DialogScript::DialogScript(std::vector<std::string> answers) : answers_(std::move(answers)) {
  auto* timer = new QTimer();
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [this] { Tick(); });
  timer->start();
  timer_ = timer;
}

DialogScript::~DialogScript() { delete static_cast<QTimer*>(timer_); }

void DialogScript::Tick() {
  if (Done()) return;
  // The search runs from the last form to the first and takes the first visible one that owns the
  // named button. With no match the answer stays pending for the next tick.
  for (Integer i = vcl::Screen->FormCount() - 1; i >= 0; --i) {
    vcl::TCustomForm* f = vcl::Screen->Forms(i);
    if (!f->Visible()) continue;
    auto* button = dynamic_cast<vcl::TButton*>(f->FindComponent(answers_[next_]));
    if (!button) continue;
    auto* message = dynamic_cast<vcl::TLabel*>(f->FindComponent("Message"));
    asked_.push_back(message ? message->Caption() : std::string());
    // The answer counts as used before the click, so Done is already up to date for code that the
    // click runs.
    ++next_;
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
    return;
  }
}

FileDialogScript::FileDialogScript(std::vector<std::string> answers) : answers_(std::move(answers)) {
  auto* timer = new QTimer();
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [this] {
    if (Done()) return;
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    const std::string answer = answers_[next_++];
    if (answer.empty()) {
      dialog->reject();
      return;
    }
    dialog->selectFile(QString::fromStdString(answer));
    // accept is protected in QFileDialog but public in QDialog. The call is virtual, so the file
    // dialog's own accept still runs.
    static_cast<QDialog*>(dialog)->accept();
  });
  timer->start();
  timer_ = timer;
}

FileDialogScript::~FileDialogScript() { delete static_cast<QTimer*>(timer_); }

ModalAnswer::ModalAnswer(std::function<void(QDialog*)> answer) : answer_(std::move(answer)) {
  auto* timer = new QTimer();
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [this, timer] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || done_) return;
    // Marked done and stopped before the callback, which may run a loop of its own, so answer_
    // runs at most once.
    done_ = true;
    timer->stop();
    answer_(dialog);
  });
  timer->start();
  timer_ = timer;
}

ModalAnswer::~ModalAnswer() { delete static_cast<QTimer*>(timer_); }

QImage Grab(vcl::TWinControl* control) {
  Pump();
  return control->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

vcl::TColor PixelAt(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return vcl::RGB(static_cast<rtl::Byte>(qRed(p)), static_cast<rtl::Byte>(qGreen(p)), static_cast<rtl::Byte>(qBlue(p)));
}

vcl::TRect InkBox(htmledit::TpsHTMLEdit* editor, const QImage& image) {
  const vcl::TRect& insets = editor->NonClientInsets();
  // The box starts inside out, so the first inked pixel sets all four sides. A blank page leaves
  // Right below Left.
  vcl::TRect box{image.width(), image.height(), -1, -1};
  for (int y = insets.Top + 2; y < image.height() - insets.Bottom - 2; ++y)
    for (int x = insets.Left + 2; x < image.width() - insets.Right - 24; ++x)
      if (PixelAt(image, x, y) != vcl::clWhite) {
        box.Left = std::min(box.Left, x);
        box.Top = std::min(box.Top, y);
        // Right and Bottom are exclusive: a single pixel at (30, 40) gives 30, 40, 31, 41, and
        // with insets of 2 the result is 28, 38, 29, 39.
        box.Right = std::max(box.Right, x + 1);
        box.Bottom = std::max(box.Bottom, y + 1);
      }
  return vcl::TRect{box.Left - insets.Left, box.Top - insets.Top, box.Right - insets.Left, box.Bottom - insets.Top};
}

void TypeText(vcl::TWinControl* control, const std::string& text) {
  // Focus comes first and its events are pumped, so the control is ready before the keys arrive.
  control->SetFocus();
  Pump();
  QTest::keyClicks(control->Widget(), QString::fromStdString(text));
  Pump();
}

void PressKey(vcl::TWinControl* control, int qtKey, int qtModifiers) {
  control->SetFocus();
  Pump();
  QTest::keyClick(control->Widget(), static_cast<Qt::Key>(qtKey), static_cast<Qt::KeyboardModifiers>(qtModifiers));
  Pump();
}

void Click(vcl::TWinControl* control, int x, int y, vcl::WPARAM keys) {
  const vcl::LPARAM at = vcl::MakeLParam(static_cast<vcl::Word>(x), static_cast<vcl::Word>(y));
  control->Perform(vcl::WM_LBUTTONDOWN, vcl::MK_LBUTTON | keys, at);
  // The release carries only the modifier keys, as the left button is no longer down by then.
  control->Perform(vcl::WM_LBUTTONUP, keys, at);
  Pump();
}

void DoubleClick(vcl::TWinControl* control, int x, int y) {
  const vcl::LPARAM at = vcl::MakeLParam(static_cast<vcl::Word>(x), static_cast<vcl::Word>(y));
  // A double click arrives as press, release, double-click message, release, so the control also
  // handles an ordinary first click.
  control->Perform(vcl::WM_LBUTTONDOWN, vcl::MK_LBUTTON, at);
  control->Perform(vcl::WM_LBUTTONUP, 0, at);
  control->Perform(vcl::WM_LBUTTONDBLCLK, vcl::MK_LBUTTON, at);
  control->Perform(vcl::WM_LBUTTONUP, 0, at);
  Pump();
}

}  // namespace idetest
