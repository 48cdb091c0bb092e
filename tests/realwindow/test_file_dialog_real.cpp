// What the file dialogs and the font box show a user: the open and save
// dialogs list each file's size, kind and date whole beside its name, and
// the ribbon's font box lists families by the names a page can use, each
// once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <memory>
#include <set>
#include <vector>

#include "DialogScript.h"
#include "DialogWalk.h"
#include "RealWindowRig.h"
#include "SteppingClock.h"
#include "htmledit/control/psHtmlEdit.h"
#include "ide/CommandForms.h"
#include "ide/InsertPictureDlg.h"
#include "rtl/Clock.h"
#include "rtl/Files.h"
#include "support/MoxProgressDialog.h"
#include "support/WexCheckTree.h"
#include "vcl/Caret.h"
#include "vcl/StdCtrls.h"
#include "vcl/TreeView.h"
#include "../testkit/ScopedEnv.h"

using namespace idetest;

namespace {

// The cells of the dialog's details view that show cut ("row,column:
// text"), once the folder is listed.
std::vector<std::string> CutCells(QFileDialog* d, testkit::RealInput& input) {
  auto* tree = d->findChild<QTreeView*>("treeView");
  if (!tree) return {"no details view"};
  QAbstractItemModel* model = tree->model();
  const QModelIndex root = tree->rootIndex();
  input.WaitFor([&] { return model->rowCount(root) >= 2; });
  input.Wait(200);
  std::vector<std::string> cut;
  for (int r = 0; r < model->rowCount(root); ++r)
    for (int c = 0; c < 4; ++c) {
      const QModelIndex cell = model->index(r, c, root);
      const QString text = cell.data().toString();
      // The text's width in the view's font, beside the decoration the
      // view draws before it and the margins of the cell.
      const int need = tree->fontMetrics().horizontalAdvance(text) +
                       (c == 0 ? tree->iconSize().width() + 8 : 0) + 2 * tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 2;
      if (need > tree->header()->sectionSize(c))
        cut.push_back(std::to_string(r) + "," + std::to_string(c) + ": " + text.toStdString() + " (" + std::to_string(need) +
                      " in " + std::to_string(tree->header()->sectionSize(c)) + ")");
    }
  return cut;
}

bool ClickCommandAndAnswerItsFileDialog(RealWindow& w, vcl::TBasicAction* aCommand,
                                        const std::function<void(QFileDialog*)>& answer) {
  return OpenAndAnswerItsFileDialog(w.Input(), [&] { w.ClickCommand(aCommand); }, answer);
}

// The share of the page's picture (shown on the screen at `at`) that the
// screen shows around the dialogs over the main window (every window of
// the program's but that one, with the window manager's frame where the
// server has it: Qt's copy follows later), each channel within
// `tolerance`; every other pixel counted.
double ShownAroundDialogs(testkit::RealInput& input, const QImage& screen, const QImage& page, QPoint at,
                          QWidget* mainWindow, int tolerance) {
  std::vector<QRect> dialogs;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top != mainWindow && top->isVisible()) dialogs.push_back(input.FrameOnScreen(top).adjusted(-4, -4, 4, 4));
  int all = 0, same = 0;
  for (int y = 0; y < page.height(); y += 2)
    for (int x = 0; x < page.width(); x += 2) {
      const QPoint p = at + QPoint(x, y);
      if (!screen.rect().contains(p) ||
          std::any_of(dialogs.begin(), dialogs.end(), [&](const QRect& r) { return r.contains(p); }))
        continue;
      ++all;
      const QRgb a = screen.pixel(p), b = page.pixel(x, y);
      same += std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
              std::abs(qBlue(a) - qBlue(b)) <= tolerance;
    }
  return all == 0 ? 0.0 : static_cast<double>(same) / all;
}

}  // namespace

TEST(FileDialogView, ShowsEachFilesDetailsWhole) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenSample();
  ide::Tfrm_Main* form = w.Form();
  struct Row {
    const char* command;
    vcl::TBasicAction* action;
  };
  const Row rows[] = {{"Open", form->OpenAct}, {"Save As", form->SaveAsACt}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.command);
    const bool seen = ClickCommandAndAnswerItsFileDialog(w, row.action, [&](QFileDialog* d) {
      EXPECT_EQ(CutCells(d, w.Input()), std::vector<std::string>{});
      w.Shot(row.command);
      w.Input().Key(Qt::Key_Escape);
    });
    EXPECT_TRUE(seen);
  }
}

// The names the dialog's list shows, once it has listed at least `least`.
std::vector<std::string> ListedNames(QFileDialog* d, testkit::RealInput& input, int least) {
  auto* tree = d->findChild<QTreeView*>("treeView");
  if (!tree) return {"no details view"};
  QAbstractItemModel* model = tree->model();
  input.WaitFor([&] { return model->rowCount(tree->rootIndex()) >= least; }, 5000);
  input.Wait(200);
  std::vector<std::string> names;
  const QModelIndex root = tree->rootIndex();
  for (int r = 0; r < model->rowCount(root); ++r) names.push_back(model->index(r, 0, root).data().toString().toStdString());
  std::sort(names.begin(), names.end());
  return names;
}

// Fault: the project tree's Add would not list a user's own style sheet:
// a typed "*.css" was looked for as a file ("File not found") and the list
// went on showing the pages only. A typed pattern now lists what it
// matches; a typed name of an existing file is taken whatever the list
// shows, and the sheet joins the project and goes beside the page the
// preview serves.
TEST(FileDialogView, AddTakesATypedStyleSheetAndATypedPatternListsItsFiles) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  w.OpenSample();
  const std::string folder = w.Folders().Root() + "sample/";
  const std::string sheet = ".note { color: #0000c0; }\n";
  w.Folders().Write(folder + "site.css", sheet);
  w.Folders().Write(folder + "print.css", "p { margin: 0; }\n");
  w.Folders().Write(folder + "notes.htm",
                    "<html><head><link rel=\"stylesheet\" href=\"site.css\"></head>"
                    "<body><p class=\"note\">Check the valves</p></body></html>");
  form->OpenPage(folder + "notes.htm");
  input.Settle();
  w.PinToolPanel(form->ProjectManagerTab);
  auto* tree = form->ProjectDisplay;
  ASSERT_NE(tree->Items()->GetFirstNode(), nullptr);
  const vcl::TRect root = tree->Items()->GetFirstNode()->DisplayRect(true);
  input.Click(tree->Widget(), QPoint(root.Left + 6, (root.Top + root.Bottom) / 2));

  struct Step {
    const char* typed;
    std::vector<std::string> listedAfter;  // {} once the dialog has closed
  };
  const Step steps[] = {
      {"*.css", {"print.css", "site.css", "style.css"}},
      {"site.css", {}},
  };
  std::vector<std::string> listedFirst;
  std::vector<std::string> failures;
  // The tree's menu by its key, and its Add by the keys.
  MenuEntryByKeys menu(w, "Add", "tree");
  const bool seen = OpenAndAnswerItsFileDialog(
      input, [&] { input.Key(Qt::Key_F10, Qt::ShiftModifier); },
      [&](QFileDialog* d) {
        listedFirst = ListedNames(d, input, 1);
        w.Shot("add-opened");
        auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        for (const Step& step : steps) {
          SCOPED_TRACE(step.typed);
          input.Click(edit);
          input.Key(Qt::Key_A, Qt::ControlModifier);
          input.Type(step.typed);
          w.Shot(std::string("add-typed-") + step.typed);
          input.Key(Qt::Key_Return);
          input.Settle();
          w.Shot(std::string("add-after-") + step.typed);
          if (step.listedAfter.empty()) {
            if (!input.WaitFor([&] { return !d->isVisible(); }, 3000)) failures.push_back("Enter did not take " + std::string(step.typed));
          } else if (const std::vector<std::string> listed = ListedNames(d, input, 2); listed != step.listedAfter) {
            std::string shown;
            for (const std::string& n : listed) shown += n + " ";
            failures.push_back(std::string("after ") + step.typed + " the list shows " + shown);
          }
        }
        if (d->isVisible()) d->reject();
      });
  ASSERT_TRUE(menu.Chosen()) << "Shift+F10 opened no menu with Add on the tree";
  ASSERT_TRUE(seen) << "Add showed no file dialog";
  EXPECT_EQ(listedFirst, (std::vector<std::string>{"draft.htm", "index.htm", "notes.htm"}))
      << "the dialog does not start on its own filter";
  EXPECT_EQ(failures, std::vector<std::string>{});
  ProgramPump();
  w.Shot("added");
  EXPECT_NE(form->Project()->FindFile(folder + "site.css"), nullptr) << "the sheet is not in the project";
  EXPECT_EQ(form->Project()->FindFile(folder + "print.css"), nullptr);
  bool inTree = false;
  for (vcl::TTreeNode* n = tree->Items()->GetFirstNode(); n; n = n->GetNext()) inTree = inTree || n->Text() == "site.css";
  EXPECT_TRUE(inTree) << "the tree does not show the sheet";
  // The page's link finds the sheet where the preview serves the page.
  const vcl::TRect tab = form->PageControl->TabRect(form->ts_InternetExplorer->TabIndex());
  input.Click(form->PageControl->Widget(), QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
  ASSERT_TRUE(input.WaitFor([&] { return form->PageControl->ActivePage() == form->ts_InternetExplorer; }));
  ProgramPump();
  w.Shot("preview");
  const std::string served = rtl::ExtractFilePath(form->GetPreviewFileName());
  EXPECT_TRUE(std::filesystem::exists(served + "site.css")) << "the preview has no sheet beside the page";
  if (std::filesystem::exists(served + "site.css")) {
    EXPECT_EQ(Slurp(served + "site.css"), sheet);
  }
  EXPECT_NE(Slurp(form->GetPreviewFileName()).find("href=\"site.css\""), std::string::npos);
}

// Fault: for a user whose home folder has no Documents folder, New Project
// opened its save dialog at the root of the file system, so the name the
// user typed went to "/". The dialog starts in the user's home folder.
TEST(FileDialogView, NewProjectStartsInTheHomeFolderWhenThereIsNoDocumentsFolder) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string home = w.Folders().Root() + "home";
  std::filesystem::create_directories(home);
  testkit::ScopedEnv homeFor("HOME", home);
  testkit::ScopedEnv documents("XDG_DOCUMENTS_DIR", std::nullopt);
  std::string shownFolder;
  const bool seen = ClickCommandAndAnswerItsFileDialog(w, w.Form()->NewPrjAct, [&](QFileDialog* d) {
    shownFolder = d->directory().absolutePath().toStdString();
    w.Shot("new-project-dialog");
    w.Input().Key(Qt::Key_Escape);
  });
  ASSERT_TRUE(seen) << "New Project showed no file dialog";
  EXPECT_EQ(shownFolder, std::filesystem::canonical(home).string());
  EXPECT_FALSE(w.Form()->Project()->HasFileName()) << "Escape made a project";
}

// Fault: File, New listed only "*.html" files, so the project's ".htm"
// pages were hidden from the user choosing a new page's name beside them.
TEST(FileDialogView, NewListsThePagesOfBothEndings) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenSample();
  w.Folders().Write(w.Folders().Root() + "sample/other.html", "<html><body><p>other</p></body></html>");
  std::vector<std::string> listed;
  const bool seen = ClickCommandAndAnswerItsFileDialog(w, w.Form()->NewAct, [&](QFileDialog* d) {
    auto* tree = d->findChild<QTreeView*>("treeView");
    ASSERT_NE(tree, nullptr);
    QAbstractItemModel* model = tree->model();
    const QModelIndex root = tree->rootIndex();
    w.Input().WaitFor([&] { return model->rowCount(root) >= 3; }, 5000);
    w.Input().Wait(200);
    for (int r = 0; r < model->rowCount(root); ++r) listed.push_back(model->index(r, 0, root).data().toString().toStdString());
    w.Shot("new-dialog");
    w.Input().Key(Qt::Key_Escape);
  });
  ASSERT_TRUE(seen) << "New showed no file dialog";
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"draft.htm", "index.htm", "other.html"}));
}

// Fault: while a file dialog was open, the page behind it showed blank
// where the dialog had come up over it: the editor was not drawn again
// under the modal window. The page stays drawn around the dialog.
TEST(FileDialogView, ThePageStaysDrawnBehindAFileDialog) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenSample();
  QWidget* editor = w.Form()->HTMLEdit->Widget();
  const QImage before = EditorWithoutCaret(w);
  const QPoint editorAt = w.Input().OnScreen(editor, QPoint(0, 0));
  // The share of the page around the dialog that the screen shows as
  // before.
  const auto kept = [&](QFileDialog*) {
    w.Input().Wait(500);
    w.Input().Settle();
    return ShownAroundDialogs(w.Input(), QGuiApplication::primaryScreen()->grabWindow(0).toImage(), before, editorAt,
                              w.Form()->Widget()->window(), 0);
  };
  double opened = -1, moved = -1;
  const bool seen = ClickCommandAndAnswerItsFileDialog(w, w.Form()->OpenAct, [&](QFileDialog* d) {
    opened = kept(d);
    w.Shot("dialog-open");
    // The dialog moved over another part of the page (the window manager
    // moves it, as a drag of its title bar does): the part it left is
    // drawn again.
    // Qt takes the move as made at once; the screen shows it once the
    // window manager has answered.
    d->move(d->pos() + QPoint(200, 150));
    EXPECT_TRUE(w.Input().WaitShown(d)) << w.Input().WindowState(d);
    moved = kept(d);
    w.Shot("dialog-moved");
    w.Input().Key(Qt::Key_Escape);
  });
  ASSERT_TRUE(seen) << "Open showed no file dialog";
  EXPECT_GE(opened, 0.97) << "the page around the file dialog is not drawn as before it opened";
  EXPECT_GE(moved, 0.97) << "the page the file dialog left is not drawn again";
}

// The page around each of the window's file dialogs stays drawn as the
// editor draws itself: as the dialog comes up, once the window under it is
// made smaller and moved, and once the dialog itself is moved over the
// page.
TEST(FileDialogView, ThePageStaysDrawnBehindEachFileDialogAsTheWindowChanges) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenSample();
  ide::Tfrm_Main* form = w.Form();
  QWidget* editor = form->HTMLEdit->Widget();
  QWidget* window = form->Widget()->window();
  // The share of the editor around the dialog that the screen shows as
  // the editor draws itself (caret hidden: it blinks on its own clock).
  const auto drawn = [&](QFileDialog*) {
    w.Input().Wait(300);
    const bool hidden = vcl::HideCaret(0);
    w.Input().Settle();
    const QImage own = editor->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    if (hidden) vcl::ShowCaret(0);
    return ShownAroundDialogs(w.Input(), screen, own, w.Input().OnScreen(editor, QPoint(0, 0)), window, 8);
  };
  // Insert Picture's Browse opens its file dialog over the picture dialog,
  // which stays up over the page meanwhile.
  ide::CreateCommandForms();
  const auto browsePicture = [&] {
    ModalSteps steps(w.Input());
    steps.On<ide::TfrmInsertPicture>("Insert Picture: Browse", [&](ide::TfrmInsertPicture* d) {
      w.Input().Click(d->Button1->Widget());
      EXPECT_TRUE(w.Input().WaitActive(d->Widget()->window()));
      w.Input().Key(Qt::Key_Escape);
    });
    steps.Start();
    w.ClickCommand(form->ImageAct);
    w.Input().WaitFor([&] { return steps.Done() && !QApplication::activeModalWidget(); });
    EXPECT_TRUE(steps.Done()) << steps.Pending();
  };
  const auto command = [&](vcl::TBasicAction* action) { return [&w, action] { w.ClickCommand(action); }; };
  struct Row {
    const char* command;
    std::function<void()> open;
  };
  const Row rows[] = {{"Open", command(form->OpenAct)},
                      {"Save As", command(form->SaveAsACt)},
                      {"New Project", command(form->NewPrjAct)},
                      {"Open Project", command(form->OpenPrjAct)},
                      {"Insert Picture's Browse", browsePicture}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.command);
    // Maximized again and laid out before the button is aimed at.
    window->showMaximized();
    const QRect area = window->screen()->availableGeometry();
    EXPECT_TRUE(w.Input().WaitFor([&] { return window->width() == area.width() && form->Width() == area.width(); }));
    w.Input().Settle();
    double opened = -1, resized = -1, moved = -1;
    const bool seen = OpenAndAnswerItsFileDialog(w.Input(), row.open, [&](QFileDialog* d) {
      opened = drawn(d);
      w.Shot(std::string(row.command) + "-open");
      window->showNormal();
      w.Input().Settle();
      window->resize(900, 600);
      window->move(40, 30);
      // Read once the screen shows the window at its new place and size,
      // not when Qt has asked for them.
      EXPECT_TRUE(w.Input().WaitFor([&] { return window->width() == 900; }, 5000));
      EXPECT_TRUE(w.Input().WaitShown(window)) << w.Input().WindowState(window);
      resized = drawn(d);
      w.Shot(std::string(row.command) + "-window-changed");
      d->move(d->pos() + QPoint(-150, 100));
      EXPECT_TRUE(w.Input().WaitShown(d)) << w.Input().WindowState(d);
      moved = drawn(d);
      w.Shot(std::string(row.command) + "-dialog-moved");
      w.Input().Key(Qt::Key_Escape);
    });
    ASSERT_TRUE(seen) << "no file dialog";
    EXPECT_GE(opened, 0.97) << "as the dialog came up";
    EXPECT_GE(resized, 0.97) << "after the window changed under the dialog";
    EXPECT_GE(moved, 0.97) << "after the dialog moved over the page";
  }
}

TEST(FontBox, ListsFamiliesByTheirOwnNamesOnce) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  vcl::TComboBox* fonts = w.Form()->Cb_ribbonFontPicker;
  ASSERT_GT(fonts->Items()->Count(), 0);
  std::set<std::string> seen;
  for (rtl::Integer i = 0; i < fonts->Items()->Count(); ++i) {
    const std::string name = fonts->Items()->Strings(i);
    EXPECT_EQ(name.find(" ["), std::string::npos) << name;
    EXPECT_TRUE(seen.insert(name).second) << "twice: " << name;
  }
}

TEST(PageProgressOnScreen, ALongOpenDrawsItsProgressWhileThePageLoads) {
  // The window's loop is held while a page loads: the progress dialog must
  // be on the screen and drawn by then, not only shown to the toolkit.
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenSample();
  ide::Tfrm_Main* form = w.Form();
  std::string page = "<html><head><title>Readings</title></head><body>\n";
  for (int i = 1; i <= 800; ++i)
    page += "<p>Reading " + std::to_string(i) + ": <!--(READ TEMPC" + std::to_string(i % 4) +
            ")--> the sensor value passes the limit and the relay switches</p>\n";
  const std::string file = w.Folders().Write("readings.htm", page + "</body></html>\n");

  support::TMoxProgressDialog* progress = form->PageProgress;
  ASSERT_NE(progress, nullptr);
  std::unique_ptr<rtl::ScopedClock> slow;
  int firstPosition = -1;
  double barShown = -1, captionShown = -1;
  QImage whileLoading;
  const htmledit::TLoadProgressEvent windowsOwn = form->HTMLEdit->OnLoadProgress;
  form->HTMLEdit->OnLoadProgress = [&](auto aSender, rtl::Integer aPercent) {
    if (windowsOwn) windowsOwn(aSender, aPercent);
    support::TfrmProgress* shown = progress->Window();
    if (!shown || barShown >= 0) return;
    // The slow clock has done its part: the rest of the open runs on time.
    slow.reset();
    const int position = shown->pbProgress->Position();
    if (firstPosition < 0) firstPosition = position;
    if (position < firstPosition + 20) return;
    // Nothing is pumped here: the screen as the held loop leaves it.
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    QWidget* dialog = shown->Widget();
    const QImage drawn = dialog->grab().toImage();
    const QPoint dialogAt = dialog->mapToGlobal(QPoint(0, 0));
    QWidget* bar = shown->pbProgress->Widget();
    const QPoint barIn = bar->mapTo(dialog, QPoint(0, 0));
    barShown = ShownAsDrawn(screen, drawn, QRect(dialogAt + barIn, bar->size()), barIn);
    // The label draws on its parent's face.
    vcl::TLabel* label = shown->Label1;
    const QPoint labelIn = label->Parent()->Widget()->mapTo(dialog, QPoint(label->Left(), label->Top()));
    captionShown = ShownAsDrawn(screen, drawn, QRect(dialogAt + labelIn, QSize(label->Width(), label->Height())), labelIn);
    whileLoading = screen;
  };

  const bool answered = ClickCommandAndAnswerItsFileDialog(w, form->OpenAct, [&](QFileDialog*) {
    w.Input().Type(file);
    w.Shot("file named");
    // 50 ms a reading from here: the second has gone before the page is in.
    slow = std::make_unique<rtl::ScopedClock>(std::make_shared<SteppingClock>(50));
    w.Input().Key(Qt::Key_Return);
  });
  slow.reset();
  form->HTMLEdit->OnLoadProgress = windowsOwn;
  const std::string pageIn = w.Shot("page in");
  if (!pageIn.empty() && !whileLoading.isNull())
    whileLoading.save(QString::fromStdString(pageIn.substr(0, pageIn.size() - 4) + "-while-loading.png"));
  EXPECT_TRUE(answered);
  EXPECT_EQ(form->PageFileName(), file);
  EXPECT_GE(barShown, 0.9) << "the progress bar was not drawn on the screen while the page loaded";
  EXPECT_GE(captionShown, 0.9) << "the page's name was not drawn on the screen while the page loaded";
  EXPECT_EQ(progress->Window(), nullptr);
}

// Fault: several names typed into Add's name box, quoted one by one, gave
// the project only those of them the list's filter shows: of a page, a
// sheet and a picture typed together the page alone was added and the
// other two were dropped without a word. Each typed name of an existing
// file is taken, whatever the list shows.
TEST(FileDialogView, AddTakesEveryNameTypedTogether) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  w.OpenSample();
  const std::string folder = w.Folders().Root() + "sample/";
  w.Folders().Write(folder + "valves.htm", "<html><body><p>Valves</p></body></html>");
  w.Folders().Write(folder + "site.css", ".note { color: #0000c0; }\n");
  w.Folders().Write(folder + "pump.png", Slurp(folder + "logo.png"));
  w.PinToolPanel(form->ProjectManagerTab);
  auto* tree = form->ProjectDisplay;
  ASSERT_NE(tree->Items()->GetFirstNode(), nullptr);
  const vcl::TRect root = tree->Items()->GetFirstNode()->DisplayRect(true);
  input.Click(tree->Widget(), QPoint(root.Left + 6, (root.Top + root.Bottom) / 2));

  MenuEntryByKeys menu(w, "Add", "tree");
  bool closed = false;
  const bool seen = OpenAndAnswerItsFileDialog(
      input, [&] { input.Key(Qt::Key_F10, Qt::ShiftModifier); },
      [&](QFileDialog* d) {
        auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        input.Click(edit);
        input.Key(Qt::Key_A, Qt::ControlModifier);
        input.Type("\"valves.htm\" \"site.css\" \"pump.png\"");
        w.Shot("typed");
        input.Key(Qt::Key_Return);
        closed = input.WaitFor([&] { return !d->isVisible(); }, 3000);
        if (d->isVisible()) d->reject();
      });
  ASSERT_TRUE(menu.Chosen()) << "Shift+F10 opened no menu with Add on the tree";
  ASSERT_TRUE(seen) << "Add showed no file dialog";
  EXPECT_TRUE(closed) << "Enter did not take the names";
  ProgramPump();
  w.Shot("added");
  for (const std::string name : {"valves.htm", "site.css", "pump.png"}) {
    EXPECT_NE(form->Project()->FindFile(folder + name), nullptr) << name << " is not in the project";
    bool inTree = false;
    for (vcl::TTreeNode* n = tree->Items()->GetFirstNode(); n; n = n->GetNext()) inTree = inTree || n->Text() == name;
    EXPECT_TRUE(inTree) << "the tree does not show " << name;
  }
}
