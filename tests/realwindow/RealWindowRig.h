#pragma once
// The program's main window on the X display the test runs on
// (tests/testkit/on-x-display), driven by the X server's own pointer and key
// events (testkit::RealInput) as a user drives it, with a grab of the whole
// screen after each step in build/screens/<Suite>-<Test>-p<process>-NN-<step>.png.
// The window is the main window tests' (MainWindowRig): a scratch settings
// folder and project folder, message boxes answered by DialogScript.
#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "MainWindowRig.h"
#include "../testkit/RealInput.h"

namespace vcl {
class TComboBox;
}
namespace controls {
class TLumToolPanel;
}

namespace idetest {

// The loop as the program runs it between two inputs: Qt's events, the
// class library's messages, then the idle-time updates (the commands'
// enabled and checked states).
void ProgramPump();

// A page's body with runs of white space (the beautifier's line breaks and
// indents) folded to one space, and none just inside the body's tags.
std::string FlatBody(const std::string& html);

// The share of the rectangle's pixels that the screen shows as the widget
// draws itself (each channel within a few steps): onScreen on the screen's
// grab against the same size at inDrawn in the widget's own grab.
double ShownAsDrawn(const QImage& screen, const QImage& drawn, QRect onScreen, QPoint inDrawn);

class RealWindow {
 public:
  // The window shown, placed by the window manager over the screen, active.
  RealWindow();
  ~RealWindow();
  RealWindow(const RealWindow&) = delete;
  RealWindow& operator=(const RealWindow&) = delete;

  ide::Tfrm_Main* Form() const { return window_.form; }
  // The program closed and started again on the same settings and project
  // folders: the window freed, a new one shown as the constructor shows it.
  void Restart();
  testkit::RealInput& Input() { return input_; }
  Scratch& Folders() { return scratch_; }
  // Empty when the display is fit for the test.
  const std::string& Problem() const { return input_.Problem(); }
  std::string Shot(const std::string& step) { return screens_.Shot(step); }
  // A picture of the test's own kept beside the grabs, numbered with them.
  std::string Keep(const QImage& picture, const std::string& step) { return screens_.Keep(picture, step); }
  // The visual editor as the X server shows it.
  QImage EditorOnScreen();

  // The sample project copied into the scratch folder and opened as the
  // program opens a project, with page in the visual editor; its path.
  std::string OpenSample(const std::string& page = "index.htm");
  // The spell checker reads and makes its dictionaries in a scratch
  // folder instead of the program's; its path.
  std::string ScratchDictionaries();
  // A page of a scratch project, written and opened; its path.
  std::string OpenPage(const std::string& name, const std::string& html);
  // A file written into the scratch project's folder and added to the
  // project, active, as the project's Add puts it there; its path. Only
  // such a file goes into the image, so only such a sheet styles a page.
  std::string WriteProjectFile(const std::string& name, const std::string& content);

  // Where the nth match of text lies on the visual editor's page (from its
  // start), in the editor's own coordinates, scrolled into view; null when
  // it is not there. The caret and selection the look-up sets are cleared.
  QRect TextRectInEditor(const std::string& text, int nth = 1);
  // The centre of the nth match of text on the visual editor's page (from
  // its start), in the editor's own coordinates, scrolled into view; the
  // caret and selection are left as they were. (-1, -1) when it is not there.
  QPoint TextInEditor(const std::string& text, int nth = 1);
  // A double click on a word of the page, as the user selects it.
  void DoubleClickText(const std::string& text, int nth = 1);
  // A click into the page: on the text's start, or at its end.
  void ClickText(const std::string& text, bool atEnd = false, int nth = 1);

  // Waits until the window manager has framed the main window at the size
  // `placed` asks for and the form holds the place the window has, read
  // again after one more round trip: the manager frames and moves a window
  // in steps of its own, each told to the program later, and a click or a
  // dialog aimed before the last one is read lands where the window was.
  // False when it is not so within a few seconds.
  bool WaitPlaced(const std::function<bool(QSize inner, QSize outer)>& placed);

  // A click on the tab of the ribbon page that holds the command's button,
  // then on the button.
  void ClickCommand(vcl::TBasicAction* action);
  // A click on a ribbon page's tab.
  void ShowRibbonPage(int index);
  // The tab of the ribbon page that holds the control, clicked.
  void ShowRibbonPageOf(vcl::TControl* control);
  // A side panel of the window slid out by a click on its tab.
  void OpenToolPanel(controls::TLumToolPanel* panel);
  // The panel opened and pinned beside the page by its caption's pin.
  void PinToolPanel(controls::TLumToolPanel* panel);
  // A click on the Insert panel's palette button of that caption (the panel
  // opened and pinned first, so it covers no part of the page).
  void ClickPaletteItem(const std::string& caption);
  // Runs action (which opens the program's modal form of that name) and
  // answers the form with answer, run inside the form's own loop once it
  // is up and active; false when no such form came.
  bool AnswerModalForm(const std::string& formName, const std::function<void()>& action,
                       const std::function<void(vcl::TCustomForm*)>& answer);
  // An entry of a ribbon combo box chosen from its list: a click on its
  // arrow, the entry reached by keys, Return.
  void PickFromCombo(vcl::TComboBox* combo, const std::string& item);
  // A command that asks for a colour in Qt's colour dialog: the dialog
  // answered by typing the colour's HTML form ("#rrggbb") and clicking OK.
  void ClickColorCommand(vcl::TBasicAction* action, const std::string& html);

 private:
  Scratch scratch_;
  testkit::RealInput input_;
  WindowGuard window_;
  testkit::Screens screens_;
  void ShowMaximized();
};

// The editor on the screen as the last step left it, then repainted whole:
// the two pictures are the same. The caret is hidden for both (it blinks
// on its own clock); on a difference both pictures go to build/screens.
// A grab of the screen is taken first, as a step's.
void ExpectShownAsRepainted(RealWindow& w, const std::string& step);

// The visual editor as the screen shows it, the caret hidden (it blinks
// on its own clock).
QImage EditorWithoutCaret(RealWindow& w);

// The editor on the screen as the last step left it, then the page laid
// out again from its document (a new view tree, as reopening the page
// gives, the selection found again where it was): the two pictures are the
// same, caret hidden. A layout an edit left stale shows here, where a
// repaint of the same view would draw the same stale lines again. Answers
// the picture as shown. A grab of the screen is taken first, as a step's.
QImage ExpectShownAsLaidOutAfresh(RealWindow& w, const std::string& step);

// The pixels where two pictures of the same size differ, as one rectangle.
QRect Differing(const QImage& a, const QImage& b);

// The caret as the screen shows it in the visual editor: the editor owns
// it, it is shown, and the editor's picture with it differs from the one
// without it in one bar no larger than the caret. It blinks on its own
// clock, so it is held on for the grab (a step's grab too). A window just
// closed over the editor may still be repainting there: the pictures
// count once the editor without the caret looks the same before and after.
::testing::AssertionResult CaretOnScreen(RealWindow& w, const std::string& step);

// The key just typed stands where the caret stood before it: it starts at
// the caret's left and lies within its height (a caret shorter than the
// text, or off it, fails).
void ExpectKeyAtCaret(RealWindow& w, const vcl::TRect& caret, const std::string& key);

// A Qt file dialog (up) answered as a user answers it: the name typed
// over the one it proposes, then Return.
void TypeIntoFileDialog(RealWindow& w, QWidget* up, const std::string& name);

// What a test left when it ended, however it ended (an exception, a failed
// ASSERT before its clean-up): main windows not freed, forms and Qt's own
// windows still on the screen. Each is freed or hidden, so that the next
// test starts as in a fresh process; one entry a window found, none when
// the test left nothing.
std::vector<std::string> ClearWhatTheTestLeft();

// The program as Qt leaves it when an activation comes while one of its
// pop-ups is open (a completion list closing on a busy machine): the
// window manager keeps the keyboard on the window, so keys still reach it,
// but Qt counts no window active and no widget focused. The crossing
// hangs on the machine's timing, so a test makes the state it leaves.
void DropQtsActiveWindow();

}  // namespace idetest
