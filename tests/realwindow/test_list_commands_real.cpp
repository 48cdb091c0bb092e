// The ribbon's list commands (Unordered List and Ordered List on the
// Insert page), pressed by a click and by their key tips on pages a user
// writes: a press makes a list of the caret's block, turns a list of the
// other kind into its own kind, and takes a list of its own kind off
// again; each press is one step of undo. The page is saved after each
// press and read back by python3-html5lib.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogWalk.h"
#include "RealWindowRig.h"
#include "SavedBody.h"
#include "htmledit/control/psHtmlEdit.h"
#include "ide/MainForm.h"

using namespace idetest;

namespace listcommands {

enum class By { Click, KeyTips };

struct Press {
  char command;      // 'U' Unordered List, 'N' Ordered List
  const char* body;  // the saved body as html5lib reads it after the press
};

struct Row {
  const char* name;
  const char* body;      // the page's body as written
  const char* caretIn;   // the caret goes to the start of this text
  int selectLines;       // then Shift+Down this many lines and Shift+End;
                         // -1: the word double-clicked instead
  std::vector<Press> presses;
};

void PressCommand(RealWindow& w, char command, By by) {
  ide::Tfrm_Main* form = w.Form();
  if (by == By::Click) {
    w.ClickCommand(command == 'U' ? form->ac_UnorderedList : form->ac_OrderedList);
  } else {
    TypeAltThenKeyTips(w, std::string("h") + static_cast<char>(command - 'A' + 'a'));
    EXPECT_TRUE(w.Input().WaitFor([&] { return !form->mainpager->KeyTipMode(); })) << "the key tips did not end";
  }
  w.Input().Settle();
}

std::string SaveAndRead(RealWindow& w, const std::string& page) {
  w.Input().Key(Qt::Key_S, Qt::ControlModifier);
  w.Input().Settle();
  return SavedBodyAsRead(page);
}

}  // namespace listcommands

using namespace listcommands;

// Fault: Ordered List with a word chosen in a bulleted item left the list
// bulleted: only an item whose own tag lay inside the selection changed its
// list. Every item the selection reaches into changes now. With a
// selection neither command shows as pressed, so a press never takes a
// list off then; and only an outermost list comes off.
TEST(ListCommands, EachPressMakesChangesOrTakesOffTheListAndUndoesStepByStep) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  DialogScript boxes({"OK", "OK"});
  const std::vector<Row> rows = {
      {"a second press takes the list off",
       "<p>Tank</p><p>Valve</p>",
       "Tank",
       0,
       {{'U', "E 1 ul\nE 2 li\nT 3 Tank\nE 1 p\nT 2 Valve\n"},
        {'U', "E 1 p\nT 2 Tank\nE 1 p\nT 2 Valve\n"},
        {'N', "E 1 ol\nE 2 li\nT 3 Tank\nE 1 p\nT 2 Valve\n"},
        {'N', "E 1 p\nT 2 Tank\nE 1 p\nT 2 Valve\n"}}},
      {"the other kind turns the list into its own",
       "<ul><li>Tank</li><li>Valve</li></ul><p>Pump</p>",
       "Valve",
       0,
       {{'N', "E 1 ol\nE 2 li\nT 3 Tank\nE 2 li\nT 3 Valve\nE 1 p\nT 2 Pump\n"},
        {'U', "E 1 ul\nE 2 li\nT 3 Tank\nE 2 li\nT 3 Valve\nE 1 p\nT 2 Pump\n"},
        {'U', "E 1 ul\nE 2 li\nT 3 Tank\nE 1 p\nT 2 Valve\nE 1 p\nT 2 Pump\n"}}},
      // A list is made of the caret's block alone; the selection goes.
      {"several paragraphs selected",
       "<p>Tank</p><p>Valve</p><p>Pump</p>",
       "Tank",
       1,
       {{'U', "E 1 p\nT 2 Tank\nE 1 ul\nE 2 li\nT 3 Valve\nE 1 p\nT 2 Pump\n"}}},
      // Selected items change their list's kind; with a selection nothing
      // shows as pressed, so a press never takes the list off.
      {"several items selected",
       "<ul><li>Tank</li><li>Valve</li></ul><p>Pump</p>",
       "Tank",
       1,
       {{'N', "E 1 ol\nE 2 li\nT 3 Tank\nE 2 li\nT 3 Valve\nE 1 p\nT 2 Pump\n"},
        {'N', "E 1 ol\nE 2 li\nT 3 Tank\nE 2 li\nT 3 Valve\nE 1 p\nT 2 Pump\n"},
        {'U', "E 1 ul\nE 2 li\nT 3 Tank\nE 2 li\nT 3 Valve\nE 1 p\nT 2 Pump\n"}}},
      // A word chosen in an item: the other kind changes the list, its own
      // kind shows as not pressed and leaves the list as it is.
      {"a word selected in an item",
       "<ul><li>Tank alpha</li><li>Valve</li></ul>",
       "alpha",
       -1,
       {{'N', "E 1 ol\nE 2 li\nT 3 Tank alpha\nE 2 li\nT 3 Valve\n"},
        {'U', "E 1 ul\nE 2 li\nT 3 Tank alpha\nE 2 li\nT 3 Valve\n"},
        {'U', "E 1 ul\nE 2 li\nT 3 Tank alpha\nE 2 li\nT 3 Valve\n"}}},
      // The nested list changes kind; only an outermost list comes off.
      {"a nested item",
       "<ul><li>Tank<ul><li>Valve</li></ul></li></ul>",
       "Valve",
       0,
       {{'N', "E 1 ul\nE 2 li\nT 3 Tank\nE 3 ol\nE 4 li\nT 5 Valve\n"},
        {'U', "E 1 ul\nE 2 li\nT 3 Tank\nE 3 ul\nE 4 li\nT 5 Valve\n"},
        {'U', "E 1 ul\nE 2 li\nT 3 Tank\nE 3 ul\nE 4 li\nT 5 Valve\n"}}},
  };
  int pageNo = 0;
  for (By by : {By::Click, By::KeyTips}) {
    for (const Row& row : rows) {
      const std::string how = by == By::Click ? "click" : "key tips";
      SCOPED_TRACE(std::string(row.name) + ", by " + how);
      const std::string page = w.OpenPage("list" + std::to_string(++pageNo) + ".htm",
                                          std::string("<html><head><title>Lists</title></head><body>") + row.body +
                                              "</body></html>");
      const std::string written = SaveAndRead(w, page);
      if (row.selectLines < 0)
        w.DoubleClickText(row.caretIn);
      else
        w.ClickText(row.caretIn);
      for (int i = 0; i < row.selectLines; ++i) w.Input().Key(Qt::Key_Down, Qt::ShiftModifier);
      if (row.selectLines > 0) w.Input().Key(Qt::Key_End, Qt::ShiftModifier);
      // The bodies the undo steps go back through, newest last.
      std::vector<std::string> steps{written};
      for (const Press& p : row.presses) {
        PressCommand(w, p.command, by);
        w.Shot(std::string(row.name) + "-" + p.command);
        const std::string read = SaveAndRead(w, page);
        EXPECT_EQ(read, p.body) << "after " << (p.command == 'U' ? "Unordered List" : "Ordered List") << "\n"
                                << Slurp(page);
        if (read != steps.back()) steps.push_back(read);
      }
      for (size_t i = steps.size() - 1; i > 0; --i) {
        w.Input().Key(Qt::Key_Z, Qt::ControlModifier);
        w.Input().Settle();
        EXPECT_EQ(SaveAndRead(w, page), steps[i - 1]) << "undo step " << steps.size() - i;
      }
      w.Shot(std::string(row.name) + "-undone");
    }
  }
  EXPECT_TRUE(boxes.Asked().empty()) << boxes.Asked().front();
}
