// Where the program's dialogs come up: over the window they belong to,
// wherever the user has put that window, and whole on the screen; and what
// the project's file dialog is titled.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "DeviceRig.h"
#include "DialogScript.h"
#include "RealWindowRig.h"
#include "controls/LumGlowButton.h"
#include "core/forms/CustTagEditU.h"
#include "ide/CommandForms.h"
#include "ide/InsertPictureDlg.h"
#include "ide/InsertTableDlg.h"
#include "ide/MainForm.h"
#include "ribbon/RorIvezEviPager.h"
#include "vcl/Forms.h"

using namespace idetest;

namespace {

// How far the centre of a window (its frame, as the screen shows it) lies
// from the centre of another, in pixels along each axis. The frames are
// read from the X server: a dialog just shown is framed and active there
// while Qt may still take it for the bare window, half a title bar off.
QPoint Off(const testkit::RealInput& input, QWidget* window, QWidget* over) {
  return input.FrameOnScreen(window).center() - input.FrameOnScreen(over).center();
}

std::string Where(const testkit::RealInput& input, QWidget* w) {
  const QRect r = input.FrameOnScreen(w);
  return std::to_string(r.left()) + "," + std::to_string(r.top()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

// The main window un-maximised to that place and size on the screen, as
// the window manager shows it.
void PutWindow(RealWindow& w, QRect to) {
  QWidget* window = w.Form()->Widget()->window();
  window->showNormal();
  w.Input().Settle();
  window->resize(to.size());
  window->move(to.topLeft());
  const bool placed = w.WaitPlaced([&](QSize inner, QSize) { return inner == to.size(); });
  ide::Tfrm_Main* form = w.Form();
  const QRect inner = window->geometry();
  EXPECT_TRUE(placed) << "the window not framed at " << to.width() << "x" << to.height() << ": " << Where(w.Input(), window)
                        << ", inside " << inner.left() << "," << inner.top() << " " << inner.width() << "x"
                        << inner.height() << ", the form at " << form->Left() << "," << form->Top() << " "
                        << form->Width() << "x" << form->Height();
}

constexpr int kNear = 3;
// The toolkit places its own file dialog and may leave a title bar's
// height between the two middles.
constexpr int kNearForFiles = 24;

}  // namespace

// Fault: every dialog came up in the middle of the screen, so over a
// window the user had put aside it opened away from it, over whatever
// else was there. Each kind of dialog (the window's own, the tag dialog,
// the spelling options, a message asked from a dialog, a file dialog)
// comes up over the window it was asked from, again where that window is
// at its next showing.
TEST(DialogPlace, EachDialogComesUpOverTheWindowItWasAskedFrom) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  ide::CreateCommandForms();
  w.ScratchDictionaries();
  w.OpenPage("place.htm", "<html><body><p>place here</p></body></html>");
  w.PinToolPanel(form->insertPanel);
  QWidget* window = form->Widget()->window();
  const QRect screen = window->screen()->availableGeometry();
  // Off the screen's middle: to the right and low.
  const QRect aside(screen.width() - 820, screen.height() - 600, 780, 560);
  PutWindow(w, aside);
  w.Shot("window-aside");

  struct Row {
    const char* dialog;
    std::function<void()> open;
  };
  const Row rows[] = {
      {"Insert Table", [&] { w.ClickCommand(form->TableAct); }},
      {"Insert Tag", [&] { w.ClickPaletteItem("If key=n"); }},
      {"Spelling Options", [&] { w.ClickCommand(form->SpellCheckOptsAct); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.dialog);
    bool came = false;
    ModalSteps steps(input);
    steps.On<vcl::TCustomForm>(row.dialog, [&](vcl::TCustomForm* d) {
      came = true;
      w.Shot(row.dialog);
      const QPoint off = Off(input, d->Widget(), window);
      EXPECT_LE(std::abs(off.x()), kNear) << Where(input, d->Widget()) << " over " << Where(w.Input(), window);
      EXPECT_LE(std::abs(off.y()), kNear) << Where(input, d->Widget()) << " over " << Where(w.Input(), window);
      input.Key(Qt::Key_Escape);
    });
    steps.Start();
    row.open();
    input.WaitFor([&] { return steps.Done() && !QApplication::activeModalWidget(); });
    EXPECT_TRUE(came);
  }

  // A message asked from a dialog comes up over that dialog.
  {
    QPoint off(-1000, -1000);
    ide::TfrmInsertPicture* picture = nullptr;
    ModalSteps steps(input);
    steps.On<ide::TfrmInsertPicture>("Insert Picture: Ok without a picture", [&](ide::TfrmInsertPicture* d) {
      picture = d;
      // Dragged aside by the user first, so that it is not where the
      // window's middle is.
      QWidget* dialog = d->Widget()->window();
      const QPoint from = dialog->pos();
      dialog->move(from + QPoint(-180, 90));
      input.WaitFor([&] { return dialog->pos() != from; }, 5000);
      input.Settle();
      ASSERT_TRUE(input.WaitActive(dialog));
      w.Shot("picture-dialog-moved");
      input.Click(d->btnOk->Widget());
      ASSERT_TRUE(input.WaitActive(d->Widget()->window()));
      input.Key(Qt::Key_Escape);
    });
    steps.On<vcl::TCustomForm>("the message Ok asks", [&](vcl::TCustomForm* message) {
      w.Shot("message");
      if (picture) off = Off(input, message->Widget(), picture->Widget());
      input.Key(Qt::Key_Return);
    });
    steps.Start();
    w.ClickCommand(form->ImageAct);
    input.WaitFor([&] { return steps.Done() && !QApplication::activeModalWidget(); });
    EXPECT_TRUE(steps.Done()) << steps.Pending();
    EXPECT_LE(std::abs(off.x()), kNear) << "the message beside the dialog it was asked from";
    EXPECT_LE(std::abs(off.y()), kNear) << "the message beside the dialog it was asked from";
  }

  // A file dialog, too.
  QPoint fileOff(-1000, -1000);
  EXPECT_TRUE(OpenAndAnswerItsFileDialog(input, [&] { w.ClickCommand(form->OpenAct); }, [&](QFileDialog* d) {
    w.Shot("open-dialog");
    fileOff = Off(input, d, window);
    input.Key(Qt::Key_Escape);
  }));
  EXPECT_LE(std::abs(fileOff.x()), kNearForFiles) << "the file dialog beside the window";
  EXPECT_LE(std::abs(fileOff.y()), kNearForFiles) << "the file dialog beside the window";

  // The window moved: a dialog shown before follows it at its next showing.
  PutWindow(w, QRect(screen.left() + 20, screen.top() + 20, 700, 520));
  bool again = false;
  ModalSteps steps(input);
  steps.On<ide::TfrmInsertTable>("Insert Table again", [&](ide::TfrmInsertTable* d) {
    again = true;
    w.Shot("table-again");
    const QPoint off = Off(input, d->Widget(), window);
    EXPECT_LE(std::abs(off.x()), kNear) << Where(input, d->Widget()) << " over " << Where(w.Input(), window);
    EXPECT_LE(std::abs(off.y()), kNear) << Where(input, d->Widget()) << " over " << Where(w.Input(), window);
    input.Key(Qt::Key_Escape);
  });
  steps.Start();
  w.ClickCommand(form->TableAct);
  input.WaitFor([&] { return steps.Done() && !QApplication::activeModalWidget(); });
  EXPECT_TRUE(again);
}

// Over a window the user has made smaller than the dialog and put in a
// corner of the screen, the dialog still shows whole, title bar first.
TEST(DialogPlace, ADialogOverAWindowInACornerStaysWholeOnTheScreen) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  w.OpenPage("corner.htm", "<html><body><p>corner</p></body></html>");
  QWidget* window = form->Widget()->window();
  const QRect screen = window->screen()->availableGeometry();
  PutWindow(w, QRect(screen.left(), screen.top(), 460, 360));
  bool came = false;
  ModalSteps steps(input);
  steps.On<core::TfrmCustTagEdit>("Insert Tag", [&](core::TfrmCustTagEdit* d) {
    came = true;
    w.Shot("tag-dialog");
    const QRect frame = input.FrameOnScreen(d->Widget());
    EXPECT_TRUE(screen.contains(frame)) << Where(input, d->Widget()) << " on " << screen.width() << "x" << screen.height();
    input.Key(Qt::Key_Escape);
  });
  steps.Start();
  w.ClickPaletteItem("If key=n");
  input.WaitFor([&] { return steps.Done() && !QApplication::activeModalWidget(); });
  EXPECT_TRUE(came);
}

// Fault: New Project's file dialog was titled "Save As", as if the page
// were to be saved. The project's dialogs are titled by the command that
// asks.
TEST(DialogPlace, TheProjectsFileDialogIsTitledByItsCommand) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenSample();
  ide::Tfrm_Main* form = w.Form();
  struct Row {
    const char* command;
    vcl::TBasicAction* action;
  };
  const Row rows[] = {{"New Project", form->NewPrjAct},
                      {"Save Project As", form->SaveProjectAs},
                      {"Open Project", form->OpenPrjAct}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.command);
    std::string title;
    const bool seen = OpenAndAnswerItsFileDialog(w.Input(), [&] { w.ClickCommand(row.action); }, [&](QFileDialog* d) {
      title = d->windowTitle().toStdString();
      w.Shot(row.command);
      w.Input().Key(Qt::Key_Escape);
    });
    EXPECT_TRUE(seen);
    EXPECT_EQ(title, row.command);
  }
  // Save As of the page keeps its own title.
  std::string title;
  EXPECT_TRUE(OpenAndAnswerItsFileDialog(w.Input(), [&] { w.ClickCommand(form->SaveAsACt); }, [&](QFileDialog* d) {
    title = d->windowTitle().toStdString();
    w.Input().Key(Qt::Key_Escape);
  }));
  EXPECT_EQ(title, "Save As");
}

namespace {

// The ribbon button of an action.
controls::TLumGlowButton* RibbonButtonOf(ide::Tfrm_Main* form, vcl::TBasicAction* action) {
  for (rtl::Integer i = 0; i < form->ComponentCount(); ++i)
    if (auto* b = dynamic_cast<controls::TLumGlowButton*>(form->Components(i)); b && b->Action() == action)
      return b;
  return nullptr;
}

// A tooltip of any kind on the screen: the application's, or one a control
// shows by itself (the page's link hints).
bool HintShowing() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->windowType() == Qt::ToolTip && top->isVisible()) return true;
  return false;
}

}  // namespace

// Fault: a tooltip of the window stayed over a dialog opened by a key
// while the pointer rested on a ribbon button, and one whose delay ran out
// while the dialog was up came up over it: the dialog's text under a
// tooltip of a window the user cannot reach. A dialog that comes up takes
// the window's tooltip away, and none of the window's comes while it is
// up. The same for the program's own message and Qt's file dialog.
TEST(DialogPlace, NoTooltipOfTheWindowStandsOverADialog) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  w.OpenPage("tips.htm", "<html><body><p>tips here</p><p>A <a href=\"http://example.com/\">linked</a> word</p></body></html>");
  controls::TLumGlowButton* bold = RibbonButtonOf(form, form->ac_Bold);
  ASSERT_NE(bold, nullptr);
  ASSERT_TRUE(bold->ShowHint());
  const int pause = static_cast<int>(vcl::Application->HintPause());

  struct Row {
    const char* what;
    bool tipFirst;  // the tooltip shows before the key
    bool fileDialog;  // Ctrl+O's file dialog, else Ctrl+N's question
    bool onLink;  // the pointer rests on the page's link, else on Bold
  };
  // The file dialog first, while the page has no change (Open would ask
  // about it first).
  const Row rows[] = {{"tooltip shown, then the file dialog", true, true, false},
                      {"tooltip due, then the file dialog", false, true, false},
                      {"link's hint shown, then the file dialog", true, true, true},
                      {"link's hint due, then the file dialog", false, true, true},
                      {"tooltip shown, then the question", true, false, false},
                      {"tooltip due, then the question", false, false, false},
                      {"link's hint shown, then the question", true, false, true},
                      {"link's hint due, then the question", false, false, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    if (!row.fileDialog) {
      // A page with a change, so that New asks first.
      w.ClickText("here", true);
      input.Type("!");
      ASSERT_TRUE(form->Modified());
    }
    w.ShowRibbonPageOf(bold);
    input.Move(form->mainpager->Widget(), QPoint(form->mainpager->Width() - 5, 5));
    input.Wait(300);
    if (row.onLink)
      input.Move(form->HTMLEdit->Widget(), w.TextInEditor("linked"));
    else
      input.Move(bold->Widget(), QPoint(bold->Width() / 2, bold->Height() / 2));
    if (row.tipFirst) {
      ASSERT_TRUE(input.WaitFor(HintShowing)) << "no tooltip on the button";
      w.Shot(std::string("tip-") + row.what);
    }
    std::vector<bool> seen;  // a tooltip showing at each look while the dialog is up
    const auto lookAtTheDialog = [&](QWidget* dialog) {
      seen.push_back(HintShowing());
      // Longer than the tooltip's delay, with the pointer still where it was.
      input.Wait(pause + 700);
      seen.push_back(HintShowing());
      w.Shot(std::string("dialog-") + row.what);
      EXPECT_TRUE(dialog->isVisible());
      input.Key(Qt::Key_Escape);
    };
    if (row.fileDialog) {
      EXPECT_TRUE(OpenAndAnswerItsFileDialog(input, [&] { input.Key(Qt::Key_O, Qt::ControlModifier); },
                                             [&](QFileDialog* d) { lookAtTheDialog(d); }));
    } else {
      ModalSteps steps(input);
      steps.On<vcl::TCustomForm>("Save changes?", [&](vcl::TCustomForm* d) { lookAtTheDialog(d->Widget()); });
      steps.Start();
      input.Key(Qt::Key_N, Qt::ControlModifier);
      input.WaitFor([&] { return steps.Done() && !QApplication::activeModalWidget(); });
      EXPECT_TRUE(steps.Done()) << steps.Pending();
    }
    EXPECT_EQ(seen, (std::vector<bool>{false, false})) << "a tooltip over the dialog (at once, after the delay)";
    input.WaitFor([] { return !QApplication::activeModalWidget(); });
  }
}

// A dialog's border cannot be dragged, so the window manager is told its
// size is fixed: it then offers neither maximising nor resizing (openbox
// still draws its maximise button, which does nothing). The main window,
// whose border sizes, keeps both.
TEST(DialogPlace, AFixedBorderDialogOffersTheWindowManagerNoMaximiseOrResize) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  w.OpenPage("border.htm", "<html><body><p>border</p></body></html>");
  // The window asks on a port nobody answers: no module, an empty list.
  DiscoverOnLoopback(form, FreeUdpPort(), FreeUdpPort());
  const auto offers = [&](const QWidget* window, const std::string& action) {
    const std::vector<std::string> actions = input.AllowedActions(window);
    EXPECT_FALSE(actions.empty()) << "the window manager lists no actions";
    return std::find(actions.begin(), actions.end(), action) != actions.end();
  };
  struct Row {
    const char* action;
    bool byMainWindow;  // offered for the main window
    bool byDialog;      // offered for Select device, a dialog border
  };
  const Row rows[] = {
      {"_NET_WM_ACTION_MAXIMIZE_HORZ", true, false},
      {"_NET_WM_ACTION_MAXIMIZE_VERT", true, false},
      {"_NET_WM_ACTION_RESIZE", true, false},
      {"_NET_WM_ACTION_CLOSE", true, true},
      {"_NET_WM_ACTION_MOVE", true, true},
  };
  for (const Row& row : rows) EXPECT_EQ(offers(form->Widget(), row.action), row.byMainWindow) << "main window: " << row.action;
  ModalSteps steps(input);
  steps.On<vcl::TCustomForm>("Select device", [&](vcl::TCustomForm* d) {
    EXPECT_EQ(d->BorderStyle(), vcl::TFormBorderStyle::bsDialog);
    w.Shot("select-device");
    for (const Row& row : rows) EXPECT_EQ(offers(d->Widget(), row.action), row.byDialog) << "dialog: " << row.action;
    input.Key(Qt::Key_Escape);
  });
  steps.Start();
  w.ClickCommand(form->ChangeDevice);
  input.WaitFor([&] { return steps.Done() && !QApplication::activeModalWidget(); });
  EXPECT_TRUE(steps.Done()) << steps.Pending();
}
