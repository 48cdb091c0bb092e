#pragma once
// Steps run inside the modal loops of the dialogs a command opens: each
// step waits until a form of its class is the modal window on top and the
// window manager has made it active, then acts on it with the X server's
// own pointer and keys. A step that opens a dialog of its own returns only
// when that dialog has closed, so the steps for it run inside its call.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../testkit/RealInput.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

namespace idetest {

// The form whose window is the modal window on top; null when none is.
inline vcl::TCustomForm* TopModalForm() {
  QWidget* top = QApplication::activeModalWidget();
  if (!top) return nullptr;
  for (rtl::Integer i = 0; i < vcl::Screen->FormCount(); ++i) {
    vcl::TCustomForm* f = vcl::Screen->Forms(i);
    if (f->HandleAllocated() && f->Visible() && f->Widget()->window() == top) return f;
  }
  return nullptr;
}

// The next message box answered by Return once the window manager made
// it active; what it said is kept, and a grab of it taken first (Window
// is the test's window rig: its Input() and Shot(step)).
template <class Window>
class NextBox {
 public:
  NextBox(Window& w, const std::string& step) {
    poll_.setInterval(20);
    QObject::connect(&poll_, &QTimer::timeout, [this, &w, step] {
      vcl::TCustomForm* box = TopModalForm();
      if (!box || !box->FindComponent("Message")) return;
      poll_.stop();
      EXPECT_TRUE(w.Input().WaitActive(box->Widget()->window()));
      if (auto* label = dynamic_cast<vcl::TLabel*>(box->FindComponent("Message"))) said_ = label->Caption();
      w.Shot(step);
      w.Input().Key(Qt::Key_Return);
      if (!w.Input().WaitFor([&] { return box->ModalResult() != vcl::mrNone; }, 3000))
        box->SetModalResult(vcl::mrCancel);
    });
    poll_.start();
  }
  bool Came() const { return !said_.empty(); }
  const std::string& Said() const { return said_; }

 private:
  QTimer poll_;
  std::string said_;
};

// Runs `open`, which brings up a modal file dialog, and, once the window
// manager has made the dialog active, hands it to `answer`, which closes
// it. False when no file dialog came.
inline bool OpenAndAnswerItsFileDialog(testkit::RealInput& input, const std::function<void()>& open,
                                       const std::function<void(QFileDialog*)>& answer) {
  bool seen = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!d || seen) return;
    seen = true;
    poll.stop();
    EXPECT_TRUE(input.WaitActive(d));
    answer(d);
  });
  poll.start(20);
  open();
  return seen;
}

class ModalSteps {
 public:
  explicit ModalSteps(testkit::RealInput& input) : input_(input) {}
  ~ModalSteps() { *alive_ = false; }
  ModalSteps(const ModalSteps&) = delete;
  ModalSteps& operator=(const ModalSteps&) = delete;

  // Adds a step for the modal form of class T.
  template <class T>
  ModalSteps& On(const std::string& what, std::function<void(T*)> act) {
    steps_.push_back({what, [](vcl::TCustomForm* f) { return dynamic_cast<T*>(f) != nullptr; },
                      [act](vcl::TCustomForm* f) { act(static_cast<T*>(f)); }});
    return *this;
  }
  // Starts waiting for the first step; the command that opens the first
  // dialog runs after this.
  void Start() { Arm(); }
  bool Done() const { return next_ >= steps_.size(); }
  std::string Pending() const { return Done() ? std::string() : steps_[next_].what; }

 private:
  struct Step {
    std::string what;
    std::function<bool(vcl::TCustomForm*)> fits;
    std::function<void(vcl::TCustomForm*)> act;
  };
  testkit::RealInput& input_;
  std::vector<Step> steps_;
  size_t next_ = 0;
  int waited_ = 0;
  std::vector<vcl::TCustomForm*> acting_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  void Arm() {
    std::shared_ptr<bool> alive = alive_;
    QTimer::singleShot(20, [this, alive] {
      if (*alive) Poll();
    });
  }
  // What stood in the dialog's place: a message box has no name, and its
  // text says why the command brought it up instead.
  static std::string Describe(vcl::TCustomForm* form) {
    if (!form) return "none";
    std::string said = form->Name() + " \"" + form->Caption() + "\"";
    if (auto* message = dynamic_cast<vcl::TLabel*>(form->FindComponent("Message")))
      said += " saying \"" + message->Caption() + "\"";
    return said;
  }
  void Poll() {
    vcl::TCustomForm* top = TopModalForm();
    // A form whose step is still acting waits for it to end.
    const bool busy = std::find(acting_.begin(), acting_.end(), top) != acting_.end();
    if (Done()) {
      // A dialog left open after the last step (a step that failed before
      // closing it) would hold the command for ever.
      if (top && !busy && ++waited_ > 500) {
        ADD_FAILURE() << "left open after the last step: " << top->Name();
        top->SetModalResult(vcl::mrCancel);
        waited_ = 0;
      }
      Arm();
      return;
    }
    if (top && !busy && steps_[next_].fits(top)) {
      Step& step = steps_[next_++];
      waited_ = 0;
      acting_.push_back(top);
      Arm();  // the steps of a dialog this one opens run inside it
      if (!input_.WaitActive(top->Widget()->window()))
        ADD_FAILURE() << step.what << ": the window manager did not activate " << top->Name();
      step.act(top);
      acting_.pop_back();
      return;
    }
    if (++waited_ > 1000) {
      // 20 s without the dialog: close what is up so the command returns.
      ADD_FAILURE() << "never came: " << steps_[next_].what << " (top: " << Describe(top) << ")";
      next_ = steps_.size();
      waited_ = 0;
      if (top) top->SetModalResult(vcl::mrCancel);
    }
    Arm();
  }
};

// Watches for the print dialog a command brings up. Once a modal window is
// on top and active it is grabbed (`shot`). The print dialog has its
// offered file read and is answered by `key`; any other window (a message
// box) has its message read and is closed by Enter. A window that `pass`
// takes (a step before the dialog, such as a preview whose Print opens it)
// is left to it, as often as it comes up.
class PrintDialogWatch {
 public:
  PrintDialogWatch(testkit::RealInput& input, int key, std::function<void()> shot,
                   std::function<bool(QWidget*)> pass = {})
      : input_(input), key_(key), shot_(std::move(shot)), pass_(std::move(pass)) {
    Arm();
  }
  ~PrintDialogWatch() { *alive_ = false; }
  PrintDialogWatch(const PrintDialogWatch&) = delete;
  PrintDialogWatch& operator=(const PrintDialogWatch&) = delete;
  // "the print dialog", the text of the message box that came instead,
  // "another window"; "" while none has come.
  const std::string& Came() const { return came_; }
  // The file the print dialog offered for a print to a file.
  const std::string& Offered() const { return offered_; }
  // Answered, and no modal window left on top.
  bool Over() const { return !came_.empty() && !QApplication::activeModalWidget(); }
  // A file typed into the print dialog's file field, over what it
  // offered, before the key answers it.
  void TypeFile(const std::string& file) { typed_ = file; }

 private:
  // Each look is a timer of its own, so that the watch goes on looking
  // inside a dialog that `pass` opens from its look.
  void Arm() {
    std::shared_ptr<bool> alive = alive_;
    QTimer::singleShot(20, [this, alive] {
      if (*alive) Poll();
    });
  }
  void Poll() {
    if (answering_ || !came_.empty()) return;
    QWidget* top = QApplication::activeModalWidget();
    if (!top) {
      Arm();
      return;
    }
    if (pass_) {
      Arm();
      if (pass_(top)) return;
    }
    // The waits below let the looks armed above run: they leave this
    // window to this one.
    answering_ = true;
    EXPECT_TRUE(input_.WaitActive(top));
    if (shot_) shot_();
    auto* file = top->findChild<QLineEdit*>("filename");
    if (qobject_cast<QDialog*>(top) && file) {
      came_ = "the print dialog";
      offered_ = file->text().toStdString();
      if (!typed_.empty() && file->isVisible()) {
        input_.Click(file);
        input_.Key(Qt::Key_A, Qt::ControlModifier);
        input_.Type(typed_);
        EXPECT_TRUE(input_.WaitFor([&] { return file->text().toStdString() == typed_; })) << file->text().toStdString();
      }
      input_.Key(key_);
      return;
    }
    vcl::TCustomForm* box = TopModalForm();
    auto* message = box ? dynamic_cast<vcl::TLabel*>(box->FindComponent("Message")) : nullptr;
    came_ = message ? message->Caption() : "another window";
    input_.Key(Qt::Key_Return);
  }

  testkit::RealInput& input_;
  int key_;
  std::function<void()> shot_;
  std::function<bool(QWidget*)> pass_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::string came_;
  std::string offered_;
  std::string typed_;
  bool answering_ = false;
};

}  // namespace idetest
