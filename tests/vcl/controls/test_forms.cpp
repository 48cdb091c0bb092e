// Forms, modal loops, timers, synchronized calls, message boxes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <atomic>
#include <stdexcept>

#include "TestSupport.h"
#include "rtl/Clock.h"
#include "rtl/MessagePump.h"
#include "rtl/Threads.h"
#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/StdCtrls.h"
#include "vcl/WinApi.h"

using namespace vcl;
using namespace vcltest;

namespace {

// A dialog built in its constructor, as the program's forms are.
class OkCancelForm : public TForm {
 public:
  explicit OkCancelForm(TComponent* owner) : TForm(owner) {
    SetCaption("Confirm it");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(240);
    SetClientHeight(100);
    edit = new TEdit(this);
    edit->SetName("Edit1");
    edit->SetBounds(10, 10, 150, 21);
    edit->SetParent(this);
    ok = new TButton(this);
    ok->SetName("OkButt");
    ok->SetCaption("Ok");
    ok->SetModalResult(mrOk);
    ok->SetDefault(true);
    ok->SetBounds(70, 60, 75, 25);
    ok->SetParent(this);
    cancel = new TButton(this);
    cancel->SetName("Button2");
    cancel->SetCaption("Cancel");
    cancel->SetModalResult(mrCancel);
    cancel->SetCancel(true);
    cancel->SetBounds(155, 60, 75, 25);
    cancel->SetParent(this);
  }
  TEdit* edit;
  TButton* ok;
  TButton* cancel;
};

TEST(ModalForms, CloseWithTheClickedButtonsResultAndCloseQueryCanRefuse) {
  auto* form = Create<OkCancelForm>(nullptr);
  std::vector<AnsiString> events;
  int queries = 0;
  form->OnShow = [&](TObject*) { events.push_back("show"); };
  form->OnCloseQuery = [&](TObject*, bool& canClose) {
    events.push_back("query");
    canClose = ++queries > 1;  // the first attempt is refused
  };
  form->OnClose = [&](TObject*, TCloseAction& action) {
    events.push_back("close");
    EXPECT_EQ(action, caHide);
  };
  auto clickOk = [form] { QTest::mouseClick(form->ok->Widget(), Qt::LeftButton); };
  Later([&] {
    EXPECT_TRUE(form->Visible());
    clickOk();
    Later([&] {
      EXPECT_TRUE(form->Visible()) << "the first close was refused";
      EXPECT_EQ(form->ModalResult(), mrNone);
      clickOk();
    });
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(events, (std::vector<AnsiString>{"show", "query", "query", "close"}));
  Free(form);
}

TEST(ModalForms, EnterPressesTheDefaultButtonAndEscapeTheCancelButton) {
  struct KeyCase {
    int key;
    TModalResult want;
  };
  for (KeyCase kc : {KeyCase{Qt::Key_Return, mrOk}, KeyCase{Qt::Key_Escape, mrCancel}}) {
    auto* form = Create<OkCancelForm>(nullptr);
    Later([form, kc] {
      // The edit has the focus; the key goes to it first, then to the form.
      EXPECT_EQ(form->ActiveControl(), form->edit);
      QTest::keyClick(form->edit->Widget(), static_cast<Qt::Key>(kc.key));
    });
    EXPECT_EQ(form->ShowModal(), kc.want);
    Free(form);
  }
}

TEST(ModalForms, ShowModalOnAVisibleFormRaises) {
  TForm* form = MakeForm();
  form->Show();
  EXPECT_THROW(form->ShowModal(), rtl::EInvalidOperation);
  Free(form);
}

// Fault: an exception out of a handler run inside a modal form's loop left
// the form on the screen, and Qt went on counting it modal after it was
// hidden: every other window of the program stayed blocked. The form goes
// as on a close, the exception goes on to the caller, and the form shows
// modally again as before.
TEST(ModalForms, AnExceptionOutOfItsLoopTakesTheFormAwayAndBlocksNothing) {
  auto* form = Create<OkCancelForm>(nullptr);
  Later([] { throw std::runtime_error("thrown inside the loop"); });
  EXPECT_THROW(form->ShowModal(), std::runtime_error);
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(form->Widget()->window()->isVisible());
  EXPECT_EQ(QGuiApplication::modalWindow(), nullptr) << "a window still blocks the others";
  Later([form] { QTest::mouseClick(form->ok->Widget(), Qt::LeftButton); });
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
  Free(form);
}

TEST(ModalForms, TabMovesTheFocusInTabOrder) {
  auto* form = Create<OkCancelForm>(nullptr);
  form->Show();
  Pump();
  EXPECT_EQ(form->ActiveControl(), form->edit);
  form->cancel->SetTabOrder(0);
  QTest::keyClick(form->edit->Widget(), Qt::Key_Tab);
  EXPECT_EQ(form->ActiveControl(), form->ok);
  QTest::keyClick(form->ok->Widget(), Qt::Key_Tab);
  EXPECT_EQ(form->ActiveControl(), form->cancel);
  QTest::keyClick(form->cancel->Widget(), Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(form->ActiveControl(), form->ok);
  Free(form);
}

// The control a dialog opens on is entered as one the user moves to: its
// OnEnter runs, and an edit offers its text to be typed over. (A dialog
// kept and shown again is covered through the real window, where the
// window system gives the focus back as a desktop does.)
TEST(ModalForms, TheControlADialogOpensOnIsEnteredAsItShows) {
  auto* form = Create<OkCancelForm>(nullptr);
  form->SetActiveControl(form->edit);
  form->edit->SetText("old");
  std::vector<AnsiString> events;
  form->edit->OnEnter = [&](TObject*) { events.push_back("enter edit"); };
  form->edit->OnExit = [&](TObject*) { events.push_back("exit edit"); };
  form->ok->OnEnter = [&](TObject*) { events.push_back("enter ok"); };
  Later([form] {
    // The window system's focus, as a desktop gives a new window.
    form->Widget()->activateWindow();
    Pump();
    EXPECT_TRUE(form->edit->Focused());
    EXPECT_EQ(form->edit->SelLength(), 3);
    QTest::keyClicks(form->edit->Widget(), "new");
    QTest::keyClick(form->edit->Widget(), Qt::Key_Tab);
    QTest::keyClick(form->ok->Widget(), Qt::Key_Return);
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_EQ(form->edit->Text(), "new");
  EXPECT_EQ(events, (std::vector<AnsiString>{"enter edit", "exit edit", "enter ok"}));
  Free(form);
}

TEST(Forms, LifecycleEventsAndLoadedBeforeOnCreate) {
  std::vector<AnsiString> events;
  struct Probe : TComponent {
    std::vector<AnsiString>* events;
    Probe(TComponent* owner, std::vector<AnsiString>* e) : TComponent(owner), events(e) {}
    void Loaded() override {
      TComponent::Loaded();
      events->push_back("loaded");
    }
  };
  struct MyForm : TForm {
    explicit MyForm(TComponent* owner, std::vector<AnsiString>* e) : TForm(owner) {
      EXPECT_TRUE(Loading());
      new Probe(this, e);
      OnCreate = [e](TObject*) { e->push_back("create"); };
      OnDestroy = [e](TObject*) { e->push_back("destroy"); };
    }
  };
  auto* form = Create<MyForm>(nullptr, &events);
  EXPECT_FALSE(form->Loading());
  form->OnClose = [&](TObject*, TCloseAction& a) {
    events.push_back("close");
    a = caFree;
  };
  form->Show();
  form->Close();
  EXPECT_FALSE(form->Visible());
  Pump();  // the release is posted; the form frees itself
  EXPECT_EQ(events, (std::vector<AnsiString>{"loaded", "create", "close", "destroy"}));
}

TEST(Forms, PositionCentresOnTheWorkArea) {
  TForm* form = MakeForm(200, 100);
  form->SetPosition(poScreenCenter);
  form->Show();
  TRect area = Screen->WorkAreaRect();
  EXPECT_EQ(form->Left(), area.Left + (area.Width() - form->Width()) / 2);
  EXPECT_EQ(form->Top(), area.Top + (area.Height() - form->Height()) / 2);
  EXPECT_EQ(Screen->PixelsPerInch(), 96);
  EXPECT_GT(Screen->Fonts()->IndexOf("Liberation Sans"), -1);
  Free(form);
}

// A centred form comes up over the window it belongs to, wherever that
// window is, at each showing; whole on the screen; over the screen's middle
// only when that window is hidden.
TEST(Forms, ACentredFormComesUpOverItsWindow) {
  const TRect area = Screen->WorkAreaRect();
  const TPoint middle{area.Left + (area.Width() - 200) / 2, area.Top + (area.Height() - 100) / 2};
  TForm* main = MakeForm(400, 300);
  TCustomForm* wasMain = Application->MainForm();
  Application->SetMainForm(main);
  struct Row {
    const char* what;
    TPosition position;
    bool ownedByMain;  // else owned by no form
    bool mainShown;
    TPoint mainAt;
    TPoint expected;
    bool follows;  // moves with the window at the next showing
  };
  const TPoint aside{area.Right - 420, area.Top + 20};
  // The frame the window system draws around a window, which stays on the
  // screen too.
  main->SetBounds(aside.X, aside.Y, 400, 300);
  main->Show();
  const QRect inner = main->Widget()->window()->geometry(), outer = main->Widget()->window()->frameGeometry();
  const TPoint topLeft{area.Left + inner.left() - outer.left(), area.Top + inner.top() - outer.top()};
  const TPoint bottomRight{area.Right - (outer.right() - inner.right()) - 200,
                           area.Bottom - (outer.bottom() - inner.bottom()) - 100};
  const TPoint overAside{aside.X + 100, aside.Y + 100};
  const Row rows[] = {
      {"screen, window aside", poScreenCenter, false, true, aside, overAside, true},
      {"desktop, window aside", poDesktopCenter, false, true, aside, overAside, true},
      {"main form", poMainFormCenter, false, true, aside, overAside, true},
      {"owner form", poOwnerFormCenter, true, true, aside, overAside, true},
      {"owner not a form: its window", poOwnerFormCenter, false, true, aside, overAside, true},
      {"window hidden: the screen", poScreenCenter, false, false, aside, middle, false},
      {"window past the top left corner: kept on the screen", poScreenCenter, false, true,
       {area.Left - 150, area.Top - 120}, topLeft, false},
      {"window past the bottom right: kept on the screen", poMainFormCenter, false, true,
       {area.Right - 250, area.Bottom - 150}, bottomRight, false},
      {"designed: left where it is", poDesigned, false, true, aside, {33, 44}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    main->SetBounds(row.mainAt.X, row.mainAt.Y, 400, 300);
    main->SetVisible(row.mainShown);
    auto* dialog = new TForm(row.ownedByMain ? static_cast<TComponent*>(main) : nullptr, 0);
    dialog->SetBounds(33, 44, 200, 100);
    dialog->SetPosition(row.position);
    // Shown twice, the window moved between.
    for (int showing = 0; showing < 2; ++showing) {
      const int shift = row.follows ? 10 * showing : 0;
      main->SetBounds(row.mainAt.X + 10 * showing, row.mainAt.Y + 10 * showing, 400, 300);
      dialog->Show();
      EXPECT_EQ(dialog->Left(), row.expected.X + shift) << "showing " << showing;
      EXPECT_EQ(dialog->Top(), row.expected.Y + shift) << "showing " << showing;
      dialog->Hide();
    }
    if (!row.ownedByMain) Free(dialog);
  }
  Application->SetMainForm(wasMain);
  Free(main);
}

// The desktop names a family several foundries make once per foundry;
// the screen's list names it as a page does, once.
TEST(Screen, FontFamiliesWithoutTheirFoundries) {
  const struct {
    const char* listed;
    const char* family;
  } cases[] = {
      {"C059 [urw]", "C059"},
      {"Nimbus Sans Narrow [URW]", "Nimbus Sans Narrow"},
      {"DejaVu Sans", "DejaVu Sans"},
      {"[urw]", "[urw]"},                    // no family before it
      {"Odd [name] Sans", "Odd [name] Sans"},  // not at the end
      {"Open [bracket", "Open [bracket"},
  };
  for (const auto& c : cases) EXPECT_EQ(FontFamilyName(c.listed), c.family) << c.listed;
  rtl::TStrings* fonts = Screen->Fonts();
  for (Integer i = 0; i < fonts->Count(); ++i) {
    EXPECT_EQ(FontFamilyName(fonts->Strings(i)), fonts->Strings(i));
    if (i > 0) {
      EXPECT_NE(fonts->Strings(i - 1), fonts->Strings(i));
    }
  }
}

TEST(Timers, FireOnTheManualClockWithoutSleeping) {
  auto clock = std::make_shared<rtl::ManualClock>(1000);
  rtl::ScopedClock scoped(clock);
  TTimer timer(nullptr);
  int fired = 0;
  timer.OnTimer = [&](TObject* sender) {
    EXPECT_EQ(sender, &timer);
    ++fired;
  };
  timer.SetInterval(100);
  Application->ProcessMessages();
  EXPECT_EQ(fired, 0);
  clock->Advance(99);
  Application->ProcessMessages();
  EXPECT_EQ(fired, 0);
  clock->Advance(1);
  Application->ProcessMessages();
  EXPECT_EQ(fired, 1);
  Application->ProcessMessages();
  EXPECT_EQ(fired, 1);
  clock->Advance(350);  // missed periods fire once
  Application->ProcessMessages();
  EXPECT_EQ(fired, 2);
  timer.SetEnabled(false);
  clock->Advance(1000);
  Application->ProcessMessages();
  EXPECT_EQ(fired, 2);
  timer.SetEnabled(true);  // restarts the period
  clock->Advance(99);
  Application->ProcessMessages();
  EXPECT_EQ(fired, 2);
  clock->Advance(1);
  Application->ProcessMessages();
  EXPECT_EQ(fired, 3);
}

TEST(Timers, AnExceptionInOnTimerGoesToTheApplicationHandler) {
  auto clock = std::make_shared<rtl::ManualClock>(0);
  rtl::ScopedClock scoped(clock);
  auto keep = Application->OnException;
  AnsiString caught;
  Application->OnException = [&](TObject*, rtl::Exception& e) { caught = e.Message(); };
  {
    TTimer timer(nullptr);
    timer.SetInterval(10);
    timer.OnTimer = [](TObject*) { throw rtl::Exception("timer failed"); };
    clock->Advance(10);
    Application->ProcessMessages();
  }
  Application->OnException = keep;
  EXPECT_EQ(caught, "timer failed");
}

class Worker : public rtl::TThread {
 public:
  Worker() : TThread(true) {}
  ~Worker() override {
    Terminate();
    WaitFor();
  }
  rtl::TThreadID ranOn = 0;
  std::atomic<bool> done{false};

 protected:
  void Execute() override {
    Synchronize([this] { ranOn = rtl::CurrentThreadId(); });
    done = true;
  }
};

TEST(Threads, SynchronizeFromAWorkerRunsOnTheUserInterfaceThread) {
  Worker w;
  bool finished = false;
  // OnTerminate comes through Synchronize as well, and wakes the loop.
  w.OnTerminate = [&](rtl::TThread*) {
    EXPECT_TRUE(rtl::IsMainThread());
    finished = true;
  };
  w.Start();
  // The message loop serves the worker's calls; the worker waits for them.
  while (!finished) Application->HandleMessage();
  w.WaitFor();
  EXPECT_EQ(w.ranOn, rtl::MainThreadID());
  EXPECT_NE(w.ThreadID(), rtl::MainThreadID());
}

TEST(Threads, WaitingLoopsBelowTheClassLibraryPumpThroughTheApplication) {
  TForm* form = MakeForm();
  auto* rec = new Recorder(form);
  rec->SetParent(form);
  rec->only = {WM_USER + 1};
  rec->log.clear();
  PostMessage(rec->Handle(), WM_USER + 1);
  rtl::ProcessMessages();  // what a module-link wait loop calls
  EXPECT_EQ(rec->log.size(), 1u);
  Free(form);
}

TEST(Threads, QueuedCallsRunInOrderFromTheLoop) {
  std::vector<int> order;
  std::thread t([&] {
    for (int i = 0; i < 3; ++i) rtl::Queue([&order, i] { order.push_back(i); });
  });
  t.join();
  Application->ProcessMessages();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

// Clicks a button of the modal dialog open at the time.
void ClickDialogButton(const char* name) {
  Later([name] {
    // The newest visible form with such a button: the box, over its owner.
    TButton* b = nullptr;
    for (Integer i = Screen->FormCount() - 1; !b && i >= 0; --i)
      if (Screen->Forms(i)->Visible()) b = dynamic_cast<TButton*>(Screen->Forms(i)->FindComponent(name));
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b->Widget(), Qt::LeftButton);
  });
}

TEST(MessageBoxes, AnswerWithThePressedButton) {
  ClickDialogButton("No");
  EXPECT_EQ(MessageDlg("Save changes?", mtConfirmation, mbYesNoCancel, 0), mrNo);
  std::vector<Cardinal> beeps;
  SetBeepHandler([&](Cardinal t) { beeps.push_back(t); });
  ClickDialogButton("OK");
  EXPECT_EQ(ShowMessageBox("Settings could not be retrieved", "Error", MB_OK | MB_ICONHAND), IDOK);
  SetBeepHandler({});
  EXPECT_EQ(beeps, (std::vector<Cardinal>{MB_ICONHAND}));
}

TEST(MessageBoxes, DialogLayoutAndKeys) {
  std::unique_ptr<TForm, void (*)(TForm*)> dlg(
      CreateMessageDialog("Value for Key is required.", mtError, {mbOK}), [](TForm* f) { Free(f); });
  EXPECT_EQ(dlg->Caption(), "Error");
  auto* ok = dynamic_cast<TButton*>(dlg->FindComponent("OK"));
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->Default());
  EXPECT_TRUE(ok->Cancel());  // the only button also answers Escape
  auto* msg = dynamic_cast<TLabel*>(dlg->FindComponent("Message"));
  ASSERT_NE(msg, nullptr);
  EXPECT_EQ(msg->Caption(), "Value for Key is required.");
  EXPECT_LT(msg->Left() + msg->Width(), dlg->ClientWidth());
  EXPECT_LT(ok->Top() + ok->Height(), dlg->ClientHeight() + 1);
  Later([&] { QTest::keyClick(ok->Widget(), Qt::Key_Escape); });
  EXPECT_EQ(dlg->ShowModal(), mrOk);
}

}  // namespace

namespace {

TEST(ModalForms, AMessageBoxInsideAModalDialogKeepsTheDialogOpen) {
  auto* form = Create<OkCancelForm>(nullptr);
  form->ok->SetModalResult(mrNone);  // the handler decides, as a checking OK button does
  int boxes = 0;
  form->ok->OnClick = [&](TObject*) {
    if (form->edit->Text().empty()) {
      ClickDialogButton("OK");
      ShowMessageBox("Value for Key is required.", "Error", MB_OK | MB_ICONHAND);
      ++boxes;
      return;
    }
    form->SetModalResult(mrOk);
  };
  Later([form] {
    QTest::mouseClick(form->ok->Widget(), Qt::LeftButton);
    Later([form] {
      form->edit->SetText("KEY");
      QTest::mouseClick(form->ok->Widget(), Qt::LeftButton);
    });
  });
  std::vector<Cardinal> beeps;
  SetBeepHandler([&](Cardinal t) { beeps.push_back(t); });
  EXPECT_EQ(form->ShowModal(), mrOk);
  SetBeepHandler({});
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(beeps, (std::vector<Cardinal>{MB_ICONHAND}));
  Free(form);
}

TEST(Forms, AnExceptionWhilePaintingReachesTheHandlerAndNotQt) {
  struct Broken : TCustomControl {
    using TCustomControl::TCustomControl;
    void Paint() override { throw rtl::Exception("paint failed"); }
  };
  TForm* form = MakeForm();
  auto* broken = new Broken(form);
  broken->SetBounds(0, 0, 50, 50);
  broken->SetParent(form);
  auto keep = Application->OnException;
  std::vector<AnsiString> caught;
  Application->OnException = [&](TObject*, rtl::Exception& e) { caught.push_back(e.Message()); };
  form->Show();
  broken->Repaint();
  QImage shot = broken->Widget()->grab().toImage();  // Qt paints on regardless
  Application->OnException = keep;
  EXPECT_FALSE(shot.isNull());
  ASSERT_FALSE(caught.empty());
  EXPECT_EQ(caught[0], "paint failed");
  Free(form);
}

}  // namespace

namespace {

TEST(Forms, ResizingTheWindowResizesTheFormAndItsAlignedControls) {
  TForm* form = MakeForm(300, 200);
  auto* client = new TPanel(form);
  client->SetParent(form);
  client->SetAlign(alClient);
  int resizes = 0;
  form->OnResize = [&](TObject*) { ++resizes; };
  form->Show();
  Pump();
  form->WindowWidget()->resize(420, 260);  // as the window manager would
  Pump();
  EXPECT_EQ(form->Width(), 420);
  EXPECT_EQ(form->ClientHeight(), 260);
  EXPECT_EQ(client->BoundsRect(), Rect(0, 0, 420, 260));
  EXPECT_GE(resizes, 1);
  Free(form);
}

}  // namespace
