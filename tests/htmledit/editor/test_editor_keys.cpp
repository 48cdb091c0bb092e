// The keyboard and the mouse through Qt: synthetic key, character, button
// and wheel events on the editor's widget reach the key table, the typed
// characters and the positional editor messages, judged by the saved page
// (the caret written as "|"), the selection and the scroll position.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "CaretNotation.h"
#include "EditorFixture.h"
#include "rtl/Strings.h"
#include "QtInput.h"
#include "htmledit/control/psKeyCmdTable.h"
#include "htmledit/view/psHints.h"
#include "rtl/Clock.h"
#include "htmledit/doc/psGlobals.h"
#include "htmledit/view/psBodyNode.h"
#include "htmledit/view/psTextNode.h"
#include "htmledit/view/psTextWalk.h"
#include "htmledit/view/psWindows.h"
#include "vcl/StdCtrls.h"
#include "vcl/Menus.h"

using namespace htmledittest;
using htmledit::TKeyShortCut;
using htmledit::TpsKeyCmdTable;

namespace {

constexpr TKeyShortCut kShift = htmledit::kscShift, kCtrl = htmledit::kscCtrl, kAlt = htmledit::kscAlt;

std::string KeySelection(EditorOnForm& f) {
  AnsiString text;
  f.Editor->GetSelectedText(text);
  return text;
}

void LoadKeyPage(EditorOnForm& f, const std::string& aPage) {
  f.Editor->CodeGenerator.SaveLastEditingPosition = true;
  f.Editor->LoadFromString(WithCaret(aPage), true, false);
  FocusEditor(f);
}

std::string ShownBody(EditorOnForm& f) { return ShowCaret(f.Body()); }

// --- The lookup rule ---

TEST(EditorKeyTable, TheLookupRuleAndItsEdgeCases) {
  TpsKeyCmdTable table;
  EXPECT_EQ(table.Find(0x0D), -1);  // an empty table finds nothing
  table.Add(0x41, 1, false);
  table.Add(0x41, 2, false);
  EXPECT_EQ(table.Find(0x41), 2);  // the later exact binding wins
  EXPECT_EQ(table.Find(kShift | 0x41), -1);
  table.Add(kShift | 0x41, 3, true);
  EXPECT_EQ(table.Find(0x41), 3);  // one ignoring Shift wins over both
  EXPECT_EQ(table.Find(kShift | 0x41), 3);
  EXPECT_EQ(table.Find(kCtrl | 0x41), -1);  // other modifiers still count
  table.Add(0x42, 4, false);
  table.RemoveCommand(3);
  EXPECT_EQ(table.Find(0x41), 2);
  EXPECT_EQ(table.Count(), 3);
  table.RemoveCommand(2);
  table.RemoveCommand(1);
  EXPECT_EQ(table.Find(0x41), -1);
  EXPECT_EQ(table.Find(0x42), 4);
}

TEST(EditorKeyTable, TheDefaultBindingsAndTheMainWindowsTwoRebindings) {
  TpsKeyCmdTable table;
  htmledit::InitKeyCommands(table);
  struct Row {
    TKeyShortCut Key;
    rtl::Integer Command;
  };
  const Row rows[] = {
      {0x0D, 1030}, {0x08, 1130}, {kCtrl | 0x08, 1130}, {kShift | 0x08, 1130}, {0x2E, 1140}, {kCtrl | 0x2E, 1140},
      {0x1B, 1040}, {0x09, 1050}, {kShift | 0x09, 1060}, {0x25, 1070}, {kShift | 0x25, 1070}, {0x27, 1080},
      {0x26, 1090}, {0x28, 1100}, {0x24, 1110}, {kShift | 0x23, 1120}, {kCtrl | 0x25, 1160},
      {kCtrl | 0x27, 1170}, {kCtrl | 0x24, 1180}, {kCtrl | kShift | 0x24, 1180}, {kCtrl | 0x23, 1190},
      {0x21, 1200}, {kShift | 0x22, 1210}, {kCtrl | 'T', 10}, {kCtrl | 'A', 180}, {kCtrl | 'L', 200},
      {kCtrl | kShift | 0x26, 215}, {kCtrl | kShift | 0x28, 216}, {kCtrl | kShift | 'B', 190}, {kCtrl | 'C', 3000},
      {kCtrl | 0x2D, 3000}, {kCtrl | 'V', 3002}, {kShift | 0x2D, 3002}, {kCtrl | 'X', 3001}, {kShift | 0x2E, 3001},
      {kShift | 0x0D, 4000}, {kCtrl | 'B', 3500}, {kCtrl | 'U', 3501}, {kCtrl | 'I', 3502}, {kCtrl | 'Z', 3520},
      {kAlt | 0x08, 3520}, {kCtrl | 'Y', 3530}, {kCtrl | 'Q', -1}, {kAlt | 0x0D, -1}};
  for (const Row& r : rows) EXPECT_EQ(table.Find(static_cast<TKeyShortCut>(r.Key)), r.Command) << std::hex << r.Key;
  EXPECT_EQ(table.Count(), 40);

  // The main window's two bindings, through the component.
  EditorOnForm f;
  f.Editor->AddKeyCommand(htmlview::psmKeyEnter, {kShift | 0x0D}, true, false);
  f.Editor->AddKeyCommand(htmlview::psmShiftEnter, {0x0D}, true, true);
  EXPECT_EQ(f.Editor->KeyCmdTable().Find(0x0D), 4000);
  EXPECT_EQ(f.Editor->KeyCmdTable().Find(kShift | 0x0D), 4000);
}

// --- Keys through Qt ---

struct KeyTableCase {
  const char* Name;
  const char* Before;
  std::vector<std::pair<int, Qt::KeyboardModifiers>> Keys;
  const char* Typed;  // typed after the keys (nullptr: nothing)
  const char* After;
};

TEST(EditorKeys, KeysAndShortcutsThroughQtGiveThePage) {
  const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
  const KeyTableCase cases[] = {
      {"typing", "<p>ab|cd</p>", {}, "xy", "<p>abxy|cd</p>"},
      {"enter splits", "<p>ab|cd</p>", {{Qt::Key_Return, none}}, nullptr, "<p>ab</p><p>|cd</p>"},
      {"shift+enter breaks", "<p>ab|cd</p>", {{Qt::Key_Return, shift}}, nullptr, "<p>ab<br />|cd</p>"},
      {"backspace", "<p>ab|cd</p>", {{Qt::Key_Backspace, none}}, nullptr, "<p>a|cd</p>"},
      {"backspace at an item's start", "<ul><li>|ab</li><li>cd</li></ul>", {{Qt::Key_Backspace, none}}, nullptr,
       "<p>|ab</p><ul><li>cd</li></ul>"},
      // A paragraph cannot hold a paragraph: a browser closes the outer one
      // where the inner one begins.
      {"backspace at the start of an item holding a paragraph", "<ul><li>|ab<p>x</p>cd</li></ul>",
       {{Qt::Key_Backspace, none}}, nullptr, "<div>|ab<p>x</p>cd</div>"},
      // A block's own nested blocks are no blocks before it: after an empty
      // one the line joins it, and at the block's start the block joins the
      // block before it, a nested block after the line with it.
      {"backspace after an empty nested block", "<p>ab</p><div><p></p>|cd</div>", {{Qt::Key_Backspace, none}}, "x",
       "<p>ab</p><div><p>x|cd</p></div>"},
      {"backspace after an empty nested block in a cell", "<table><tr><td><div></div>|cd</td></tr></table>",
       {{Qt::Key_Backspace, none}}, "x", "<table><tr><td><div>x|cd</div></td></tr></table>"},
      {"backspace at the start of a block a nested block follows in", "<div>ab</div><div>|cd<p>ef</p></div>",
       {{Qt::Key_Backspace, none}}, "x", "<div>abx|cd<p>ef</p></div>"},
      {"delete", "<p>ab|cd</p>", {{Qt::Key_Delete, none}}, nullptr, "<p>ab|d</p>"},
      {"left", "<p>ab|cd</p>", {{Qt::Key_Left, none}}, "x", "<p>ax|bcd</p>"},
      {"right", "<p>ab|cd</p>", {{Qt::Key_Right, none}}, "x", "<p>abcx|d</p>"},
      {"home", "<p>ab|cd</p>", {{Qt::Key_Home, none}}, "x", "<p>x|abcd</p>"},
      {"end", "<p>ab|cd</p>", {{Qt::Key_End, none}}, "x", "<p>abcdx|</p>"},
      {"down", "<p>ab|cd</p><p>ef</p>", {{Qt::Key_Down, none}}, "x", "<p>abcd</p><p>efx|</p>"},
      {"up", "<p>ab</p><p>c|d</p>", {{Qt::Key_Up, none}}, "x", "<p>ax|b</p><p>cd</p>"},
      {"ctrl+home", "<p>ab</p><p>cd|</p>", {{Qt::Key_Home, ctrl}}, "x", "<p>x|ab</p><p>cd</p>"},
      {"ctrl+end", "<p>|ab</p><p>cd</p>", {{Qt::Key_End, ctrl}}, "x", "<p>ab</p><p>cdx|</p>"},
      {"ctrl+left", "<p>one two|</p>", {{Qt::Key_Left, ctrl}}, "x", "<p>one x|two</p>"},
      {"ctrl+right", "<p>|one two</p>", {{Qt::Key_Right, ctrl}}, "x", "<p>one x|two</p>"},
      {"shift+left replaced", "<p>ab|cd</p>", {{Qt::Key_Left, shift}}, "x", "<p>ax|cd</p>"},
      {"shift+end replaced", "<p>ab|cd</p>", {{Qt::Key_End, shift}}, "x", "<p>abx|</p>"},
      {"ctrl+a replaced", "<p>ab|cd</p><p>ef</p>", {{Qt::Key_A, ctrl}}, "x", "<p>x|</p><p>&nbsp;</p>"},
      {"ctrl+b types bold", "<p>ab|cd</p>", {{Qt::Key_B, ctrl}}, "x", "<p>ab<b>x|</b>cd</p>"},
      {"ctrl+i types italic", "<p>ab|cd</p>", {{Qt::Key_I, ctrl}}, "x", "<p>ab<i>x|</i>cd</p>"},
      {"ctrl+u types underlined", "<p>ab|cd</p>", {{Qt::Key_U, ctrl}}, "x", "<p>ab<u>x|</u>cd</p>"},
      {"ctrl+b on a selection", "<p>ab|cd</p>", {{Qt::Key_Right, shift}, {Qt::Key_Right, shift}, {Qt::Key_B, ctrl}},
       nullptr, "<p>ab<b>cd|</b></p>"},
      {"ctrl+b twice on a selection", "<p>ab|cd</p>",
       {{Qt::Key_Right, shift}, {Qt::Key_Right, shift}, {Qt::Key_B, ctrl}, {Qt::Key_B, ctrl}}, nullptr, "<p>abcd<b>|</b></p>"},
      {"ctrl+b twice types plain", "<p>ab|cd</p>", {{Qt::Key_B, ctrl}, {Qt::Key_B, ctrl}}, "x", "<p>abx|cd</p>"},
      // Inside the span the toggle takes it away; at its end the caret steps
      // out of it.
      {"ctrl+b inside bold", "<p><b>ab|cd</b></p>", {{Qt::Key_B, ctrl}}, "x", "<p>abx|cd</p>"},
      {"ctrl+b at the end of bold", "<p><b>ab|</b>cd</p>", {{Qt::Key_B, ctrl}}, "x", "<p><b>ab</b>x|cd</p>"},
      {"ctrl+z", "<p>ab|cd</p>", {{Qt::Key_X, none}, {Qt::Key_Z, ctrl}}, nullptr, "<p>ab|cd</p>"},
      {"ctrl+z ctrl+y", "<p>ab|cd</p>", {{Qt::Key_X, none}, {Qt::Key_Z, ctrl}, {Qt::Key_Y, ctrl}}, nullptr, "<p>abx|cd</p>"},
      {"alt+backspace", "<p>ab|cd</p>", {{Qt::Key_X, none}, {Qt::Key_Backspace, Qt::AltModifier}}, nullptr, "<p>ab|cd</p>"},
      {"ctrl+x ctrl+v", "<p>ab|cd</p>",
       {{Qt::Key_Right, shift}, {Qt::Key_Right, shift}, {Qt::Key_X, ctrl}, {Qt::Key_Home, none}, {Qt::Key_V, ctrl}},
       nullptr, "<p>cd|ab</p>"},
      {"ctrl+c ctrl+v", "<p>ab|cd</p>",
       {{Qt::Key_Left, shift}, {Qt::Key_C, ctrl}, {Qt::Key_End, none}, {Qt::Key_V, ctrl}}, nullptr, "<p>abcdb|</p>"},
      {"shift+delete shift+insert", "<p>ab|cd</p>",
       {{Qt::Key_Right, shift}, {Qt::Key_Delete, shift}, {Qt::Key_Home, none}, {Qt::Key_Insert, shift}}, nullptr,
       "<p>c|abd</p>"},
      {"ctrl+insert", "<p>ab|cd</p>", {{Qt::Key_Right, shift}, {Qt::Key_Insert, ctrl}, {Qt::Key_Insert, shift}},
       nullptr, "<p>abc|d</p>"},
      {"ctrl+backspace", "<p>ab|cd</p>", {{Qt::Key_Backspace, ctrl}}, nullptr, "<p>|cd</p>"},
      {"shift+backspace", "<p>ab|cd</p>", {{Qt::Key_Backspace, shift}}, nullptr, "<p>a|cd</p>"},
      {"ctrl+delete", "<p>ab|cd</p>", {{Qt::Key_Delete, ctrl}}, nullptr, "<p>ab|</p>"},
      {"tab", "<p>ab|cd</p>", {{Qt::Key_Tab, none}}, nullptr, "<p>ab|cd</p>"},
      {"escape", "<p>ab|cd</p>", {{Qt::Key_Escape, none}}, nullptr, "<p>ab|cd</p>"},
      {"page down", "<p>ab|cd</p><p>ef</p>", {{Qt::Key_PageDown, none}}, "x", "<p>abcd</p><p>efx|</p>"},
      {"ctrl+shift+b", "<p>ab|cd</p><p>ef</p>", {{Qt::Key_B, ctrl | shift}}, "x", "<p>x|</p><p>ef</p>"},
      {"ctrl+l", "<p>ab|cd</p><p>ef</p>", {{Qt::Key_L, ctrl}}, "x", "<p>x|</p><p>ef</p>"},
      {"ctrl+shift+up", "<p>ab|cd</p><p>ef</p>", {{Qt::Key_Up, ctrl | shift}}, "x", "<p>ab</p><p>x|ef</p>"},
      {"ctrl+shift+down", "<p>ab</p><p>e|f</p>", {{Qt::Key_Down, ctrl | shift}}, "x", "<p>abx|</p><p>f</p>"},
      {"ctrl+q unbound", "<p>ab|cd</p>", {{Qt::Key_Q, ctrl}}, nullptr, "<p>ab|cd</p>"},
  };
  for (const KeyTableCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EditorOnForm f;
    LoadKeyPage(f, c.Before);
    for (const auto& [key, mods] : c.Keys) QtKey(f, key, mods);
    if (c.Typed) QtTypedEach(f, QString::fromUtf8(c.Typed));
    const std::string after = ShownBody(f);
    EXPECT_EQ(after, c.After);
  }
}

TEST(EditorKeys, ShiftKeysExtendTheSelection) {
  EditorOnForm f;
  LoadKeyPage(f, "<p>alpha beta</p><p>gamma</p>");
  QtKey(f, Qt::Key_End);
  QtKey(f, Qt::Key_Left, Qt::ShiftModifier);
  QtKey(f, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(KeySelection(f), "ta");
  QtKey(f, Qt::Key_Home);
  EXPECT_FALSE(f.Editor->HasTextSelection());
  QtKey(f, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(KeySelection(f), "alpha ");
  QtKey(f, Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(KeySelection(f), "alpha beta");
  QtKey(f, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
  const std::string all = KeySelection(f);
  EXPECT_EQ(all.substr(0, 10), "alpha beta");
  EXPECT_EQ(all.substr(all.size() - 5), "gamma");
  // Ctrl+Shift+Home goes back to the anchor's start: nothing selected.
  QtKey(f, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(KeySelection(f), "");
  QtKey(f, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_NE(KeySelection(f), "");
}

TEST(EditorKeys, TypedCharactersArriveAsUtf16AndControlCodesNever) {
  EditorOnForm f;
  LoadKeyPage(f, "<p>|</p>");
  QtTypedEach(f, QString::fromUtf8("h\u00e9llo "));
  // An emoji: two UTF-16 units, one event each as an input method sends
  // them, and both in one event.
  const QString emoji = QString::fromUtf8("\U0001F600");
  QtTyped(f, QString(emoji[0]));
  QtTyped(f, QString(emoji[1]));
  QtTyped(f, emoji);
  // Every control code, and DEL.
  for (char16_t code = 1; code < 32; ++code) QtTyped(f, QString(QChar(code)));
  QtTyped(f, QString(QChar(127)));
  // A second half alone is no character.
  QtTyped(f, QString(emoji[1]));
  EXPECT_EQ(ShownBody(f), "<p>h\u00e9llo \U0001F600\U0001F600|</p>");
  const std::string saved = f.Editor->SaveToString(true, false);
  EXPECT_NE(saved.find("h\u00e9llo \U0001F600\U0001F600"), std::string::npos) << saved;
}

TEST(EditorKeys, TypingTakesOneSnapshotAndOnKeyPressMayChangeOrDropTheCharacter) {
  EditorOnForm f;
  LoadKeyPage(f, "<p>ab|</p>");
  const rtl::Integer steps = f.Editor->UndoList().Count();
  f.Editor->OnKeyPress = [](vcl::TObject*, rtl::WideChar& aKey) {
    if (aKey == u'a') aKey = u'z';
    if (aKey == u'q') aKey = 0;
  };
  QtTypedEach(f, "aqa");
  EXPECT_EQ(ShownBody(f), "<p>abzz|</p>");
  EXPECT_EQ(f.Editor->UndoList().Count(), steps + 1);
  QtKey(f, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(ShownBody(f), "<p>ab|</p>");
}

TEST(EditorKeys, BoldShortcutOffChangesNothing) {
  EditorOnForm f;
  LoadKeyPage(f, "<p>ab|cd</p>");
  f.Editor->EditingOptions.Shortcuts().Bold = false;
  QtKey(f, Qt::Key_B, Qt::ControlModifier);
  QtTypedEach(f, "x");
  EXPECT_EQ(ShownBody(f), "<p>abx|cd</p>");
  QtKey(f, Qt::Key_Left, Qt::ShiftModifier);
  QtKey(f, Qt::Key_B, Qt::ControlModifier);
  EXPECT_EQ(ShownBody(f), "<p>ab|xcd</p>");
  QtKey(f, Qt::Key_I, Qt::ControlModifier);
  EXPECT_EQ(ShownBody(f), "<p>ab<i>|x</i>cd</p>");
}

// The main window's bindings: Enter breaks the line, Shift+Enter starts a
// new block; in an empty list item either key takes the item out of the
// list (a line break there would only make the item two blank lines).
TEST(EditorKeys, AfterTheMainWindowsBindingsEnterBreaksTheLineAndShiftEnterStartsABlock) {
  struct Row {
    const char* before;
    Qt::KeyboardModifiers mods;
    const char* after;
  };
  const Row rows[] = {
      {"<p>ab|cd</p>", Qt::NoModifier, "<p>ab<br />|cd</p>"},
      {"<p>ab|cd</p>", Qt::ShiftModifier, "<p>ab</p><p>|cd</p>"},
      {"<ul><li>one|</li></ul>", Qt::NoModifier, "<ul><li>one<br />|</li></ul>"},
      {"<ul><li>one|</li></ul>", Qt::ShiftModifier, "<ul><li>one</li><li>|&nbsp;</li></ul>"},
      {"<ul><li>one</li><li>|</li></ul>", Qt::NoModifier, "<ul><li>one</li></ul><p>|&nbsp;</p>"},
      {"<ul><li>one</li><li>|</li></ul>", Qt::ShiftModifier, "<ul><li>one</li></ul><p>|&nbsp;</p>"},
      {"<ul><li>one</li><li>|</li><li>three</li></ul>", Qt::NoModifier,
       "<ul><li>one</li></ul><p>|&nbsp;</p><ul><li>three</li></ul>"},
  };
  // An empty block is written with a non-breaking space once it has been
  // laid out again.
  const auto shown = [](EditorOnForm& f) { return rtl::StringReplace(ShownBody(f), "&nbsp;", "", {rtl::TReplaceFlag::rfReplaceAll}); };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.before) + (row.mods ? " Shift+Enter" : " Enter"));
    EditorOnForm f;
    f.Editor->AddKeyCommand(htmlview::psmKeyEnter, {kShift | 0x0D}, true, false);
    f.Editor->AddKeyCommand(htmlview::psmShiftEnter, {0x0D}, true, false);
    LoadKeyPage(f, row.before);
    QtKey(f, Qt::Key_Return, row.mods);
    EXPECT_EQ(ShownBody(f), row.after);
    // One undo step gives the page back.
    f.Editor->Undo();
    EXPECT_EQ(shown(f), row.before);
  }
}

TEST(EditorKeys, WithoutWantReturnsEnterGoesToTheDefaultButton) {
  EditorOnForm f;
  auto* button = new vcl::TButton(f.Form);
  button->SetParent(f.Form);
  button->SetBounds(0, 0, 10, 10);
  button->SetDefault(true);
  int clicks = 0;
  button->OnClick = [&](vcl::TObject*) { ++clicks; };
  LoadKeyPage(f, "<p>ab|cd</p>");
  EXPECT_EQ(f.Editor->Perform(vcl::WM_GETDLGCODE), 0x87);
  f.Editor->WantReturns = false;
  EXPECT_EQ(f.Editor->Perform(vcl::WM_GETDLGCODE), 0x83);
  QtKey(f, Qt::Key_Return);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ShownBody(f), "<p>ab|cd</p>");
  // A carriage return typed without a key is dropped too.
  QtTyped(f, "\r");
  EXPECT_EQ(ShownBody(f), "<p>ab|cd</p>");
  f.Editor->WantReturns = true;
  QtKey(f, Qt::Key_Return);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ShownBody(f), "<p>ab</p><p>|cd</p>");
}

class KeysRaisingPaintEditor : public htmledit::TpsHTMLEdit {
 public:
  using TpsHTMLEdit::TpsHTMLEdit;
  void PaintDocument() override {
    if (Raise) throw htmldoc::EpsHtmlEditException("the page broke");
    TpsHTMLEdit::PaintDocument();
  }
  bool Raise = false;
};

TEST(EditorKeys, AfterAPaintingFailureKeysCharactersAndMouseAreIgnored) {
  vcl::TForm* form = new vcl::TForm(vcl::Application, 0);
  form->SetClientWidth(420);
  form->SetClientHeight(220);
  auto* e = new KeysRaisingPaintEditor(form);
  e->SetParent(form);
  e->SetBounds(10, 10, 400, 200);
  e->Loaded();
  e->OnShowPaintError = [](const AnsiString&) {};
  e->CodeGenerator.SaveLastEditingPosition = true;
  e->LoadFromString(WithCaret("<p>ab|cd</p>"), true, false);
  form->Show();
  e->SetFocus();
  vcl::Application->ProcessMessages();
  e->Raise = true;
  e->Invalidate();
  vcl::Application->ProcessMessages();
  ASSERT_TRUE(e->PaintFailed());
  const auto body = [&] {
    e->CodeGenerator.BeautifyCode = false;
    return ShowCaret(e->SaveToString(false, true));
  };
  QWidget* w = e->Widget();
  QTest::keyClick(w, Qt::Key_Backspace);
  QKeyEvent typed(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
  QCoreApplication::sendEvent(w, &typed);
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
  vcl::Application->ProcessMessages();
  EXPECT_EQ(body(), "<p>ab|cd</p>");
  vcl::Free(form);
}

// --- The mouse through Qt ---

// Each node's kind and box, depth first: what a layout decides.
void NodeBoxes(htmlview::TpsWindow* aWindow, std::string& aOut) {
  aOut += std::string(typeid(*aWindow).name()) + " " + std::to_string(aWindow->Left) + "," +
          std::to_string(aWindow->Top) + " " + std::to_string(aWindow->Width) + "x" +
          std::to_string(aWindow->Height) + "\n";
  for (htmlview::TpsWindow* c : aWindow->ChildList()) NodeBoxes(c, aOut);
}

// The blocks at any depth below aWindow, by their ids.
void BlockIds(htmlview::TpsWindow* aWindow, std::set<Integer>& aOut) {
  for (htmlview::TpsWindow* c : aWindow->ChildList()) {
    if (dynamic_cast<htmlview::TpsBlockNode*>(c)) aOut.insert(c->WindowId);
    BlockIds(c, aOut);
  }
}

// Every block: what a key's relayout may free.
constexpr size_t kWhole = SIZE_MAX;

// The body's nodes before a key, by their ids (a node laid out anew may
// take a freed one's address), to tell after it which ones the key gave
// new nodes and whether every node stands where laying the saved page out
// anew puts it.
class NodesBeforeAKey {
 public:
  explicit NodesBeforeAKey(htmlview::TpsBodyNode* aBody) : body_(aBody) {
    for (htmlview::TpsWindow* c : body_->ChildList()) children_.insert(c->WindowId);
    BlockIds(body_, blocks_);
  }
  // aReplaced: how many of the body's blocks the key gave new nodes;
  // aFreed: how many blocks at any depth it freed; kWhole: every one.
  void ExpectOnlyTheseNewAndAllAsAFreshLayout(EditorOnForm& f, size_t aReplaced, size_t aFreed) const {
    size_t kept = 0;
    for (htmlview::TpsWindow* c : body_->ChildList()) kept += children_.count(c->WindowId);
    EXPECT_EQ(kept, aReplaced == kWhole ? 0 : children_.size() - aReplaced);
    std::set<Integer> blocksAfter;
    BlockIds(body_, blocksAfter);
    size_t blocksKept = 0;
    for (Integer id : blocksAfter) blocksKept += blocks_.count(id);
    EXPECT_EQ(blocksKept, aFreed == kWhole ? 0 : blocks_.size() - aFreed);

    EditorOnForm fresh(300, 200);
    fresh.Editor->LoadHTML(f.Editor->SaveToString(true, true));
    std::string got, want;
    NodeBoxes(body_, got);
    NodeBoxes(fresh.Editor->RootWindow(), want);
    EXPECT_EQ(got, want);
    EXPECT_EQ(f.Body(), fresh.Body());
  }

 private:
  htmlview::TpsBodyNode* body_;
  std::set<Integer> children_, blocks_;
};

// A page of 300 readings, each a paragraph `aReading` makes, with
// aCaretBlock in place of the 150th and aBefore ahead of them all: big
// enough that a key laying out more than its own block shows.
std::string ReadingsPage(const std::string& aBefore, const std::string& aCaretBlock,
                         const std::function<std::string(int)>& aReading) {
  std::string s = aBefore;
  for (int i = 1; i <= 300; ++i) s += i == 150 ? aCaretBlock : aReading(i);
  return s;
}

// The caret in the middle of a line long enough to wrap across a narrow
// page more than once.
const std::string kCaretInALongLine = "<p>Reading at the <!-- EDITING POSITION -->middle of a line that is long "
                                      "enough to wrap across the narrow page more than once</p>";
// A picture floated left, taller than the lines beside it: what follows
// it is placed by it.
const std::string kFloatedPicture = "<p><img src=\"a.png\" width=\"40\" height=\"300\" align=\"left\">x</p>";

// Three divs deep, as a page wrapped in the editor's markers and two divs
// of its own; aAfter follows them.
std::string ThreeDivsDeep(const std::string& aPage, const std::string& aAfter = "") {
  return "<div id=\"outer\"><blockquote><div>" + aPage + "</div></blockquote></div>" + aAfter;
}

// Enter, and Backspace or Delete joining two paragraphs, in a big page:
// only the blocks the key changes get new nodes, and every node stands
// where laying the saved page out anew puts it. Where the split must look
// at the block beside it (no second empty block allowed), that block is
// laid out with the cursor's; in a page wrapped in divs, Enter lays out
// the paragraph's own blocks and the divs only grow; where a floated
// picture places what follows, or the new block ends in a margin that
// leaves the next block's own top margin another room, the page is laid
// out whole, to the same result.
TEST(EditorKeys, SplitsAndJoinsInABigPageLayOutOnlyTheirBlocksAsAWholeLayoutWould) {
  const auto page = [](const std::string& aBefore, const std::string& aCaretBlock) {
    return ReadingsPage(aBefore, aCaretBlock, [](int i) {
      return "<p class=\"p" + std::to_string(i % 3) + "\">Reading " + std::to_string(i) +
             ": <!--(READ TEMPC1)--> the module sensor shows the temperature</p>";
    });
  };
  const std::string& middle = kCaretInALongLine;
  const std::string shortLine = "<p>Short <!-- EDITING POSITION -->line</p>";
  const std::string& floated = kFloatedPicture;
  // The paragraphs of the big page stand in the inner div.
  const auto wrapped = [&](const std::string& aCaretBlock, const std::string& aAfter = "") {
    return ThreeDivsDeep(page("", aCaretBlock), aAfter);
  };
  struct Row {
    const char* Name;
    std::string Page;
    std::vector<Qt::Key> Keys;
    bool AllowEmpty;
    // How many of the body's blocks the last key gives new nodes, and
    // how many blocks at any depth it frees; kWhole: every one.
    size_t Replaced;
    size_t Freed;
  } rows[] = {
      {"Enter in the middle of a paragraph", page("", middle), {Qt::Key_Return}, true, 1, 1},
      {"Enter at the end of a paragraph", page("", shortLine), {Qt::Key_End, Qt::Key_Return}, true, 1, 1},
      {"Enter at the end of a wrapped line", page("", middle), {Qt::Key_End, Qt::Key_Return}, true, 1, 1},
      {"Enter at the start of a paragraph", page("", middle), {Qt::Key_Home, Qt::Key_Return}, true, 1, 1},
      {"Enter twice", page("", middle), {Qt::Key_Return, Qt::Key_Return}, true, 1, 1},
      {"Enter in a heading", page("", "<h2>Head<!-- EDITING POSITION -->ing</h2>"), {Qt::Key_Return}, true, 1, 1},
      {"Enter in a paragraph in a div",
       page("", "<div><p>one</p><p>t<!-- EDITING POSITION -->wo</p><p>three</p></div>"), {Qt::Key_Return}, true, 0,
       1},
      {"Enter in a paragraph three divs deep", wrapped(middle), {Qt::Key_Return}, true, 0, 1},
      {"Enter at the end of the last paragraph three divs deep, a block after them",
       wrapped("<p>last but one</p><p>la<!-- EDITING POSITION -->st</p>", "<p>after</p>"),
       {Qt::Key_End, Qt::Key_Return}, true, 0, 1},
      {"Enter in the first paragraph of a div with margins",
       page("", "<div style=\"margin: 30px 0; padding: 0\"><p>o<!-- EDITING POSITION -->ne</p><p>two</p></div>"),
       {Qt::Key_Return}, true, 0, 1},
      {"Enter three divs deep, no empty block allowed", wrapped(shortLine), {Qt::Key_End, Qt::Key_Return}, false, 0,
       2},
      {"Enter in a paragraph the div's own text follows",
       page("", "<div><p>one</p><p>t<!-- EDITING POSITION -->wo</p>tail <b>text</b><p>three</p></div>"),
       {Qt::Key_Return}, true, 0, 1},
      {"Enter in a paragraph a pre follows in its div",
       page("", "<div><p>t<!-- EDITING POSITION -->wo</p><pre>code\n  line</pre><p>three</p></div>"),
       {Qt::Key_Return}, true, 0, 1},
      {"Backspace joining two paragraphs the div's own text follows",
       page("", "<div><p>one</p><p><!-- EDITING POSITION -->two</p>tail text</div>"), {Qt::Key_Home, Qt::Key_Backspace},
       true, 0, 2},
      {"Delete joining two paragraphs the div's own text follows",
       page("", "<div><p>o<!-- EDITING POSITION -->ne</p><p>two</p>tail text</div>"), {Qt::Key_End, Qt::Key_Delete},
       true, 0, 2},
      {"Enter in the text of a div itself",
       page("", "<div>lead <!-- EDITING POSITION -->text<p>inner</p></div>"), {Qt::Key_Return}, true, 1, 2},
      {"Enter, no empty block allowed", page("", middle), {Qt::Key_Return}, false, 1, 1},
      {"Enter at the end, no empty block allowed", page("", shortLine), {Qt::Key_End, Qt::Key_Return}, false, 2, 2},
      {"Enter at the start, no empty block allowed", page("", shortLine), {Qt::Key_Home, Qt::Key_Return}, false, 2,
       2},
      {"Enter below a floated picture", page(floated, middle), {Qt::Key_Return}, true, kWhole, kWhole},
      {"Backspace joining two paragraphs", page("", shortLine), {Qt::Key_Home, Qt::Key_Backspace}, true, 2, 2},
      {"Backspace joining a paragraph to a heading",
       page("", "<h3>Head</h3><p>Tail<!-- EDITING POSITION --> text</p>"), {Qt::Key_Home, Qt::Key_Backspace}, true, 2,
       2},
      {"Backspace joining a paragraph to a heading, the next block's own top margin wider than both",
       page("", "<h3>Head</h3><p>Tail<!-- EDITING POSITION --> text</p><p style=\"margin-top: 30px\">after</p>"),
       {Qt::Key_Home, Qt::Key_Backspace}, true, kWhole, kWhole},
      {"Backspace joining a paragraph in a div to a heading, the next block's own top margin wider than both",
       wrapped("<h3>Head</h3><p>Tail<!-- EDITING POSITION --> text</p><p style=\"margin-top: 30px\">after</p>"),
       {Qt::Key_Home, Qt::Key_Backspace}, true, kWhole, kWhole},
      {"Backspace joining a paragraph to one in a div",
       page("", "<div><p>one</p></div><p>t<!-- EDITING POSITION -->wo</p>"), {Qt::Key_Home, Qt::Key_Backspace}, true,
       2, 3},
      {"Backspace joining a paragraph to the text of the div around it",
       page("", "<div>lead text<p><!-- EDITING POSITION -->inner</p></div>"), {Qt::Key_Home, Qt::Key_Backspace},
       true, 1, 2},
      {"Backspace after Enter", page("", middle), {Qt::Key_Return, Qt::Key_Backspace}, true, 2, 2},
      {"Backspace joining two paragraphs three divs deep", wrapped(shortLine), {Qt::Key_Home, Qt::Key_Backspace}, true,
       0, 2},
      {"Backspace after Enter three divs deep", wrapped(middle), {Qt::Key_Return, Qt::Key_Backspace}, true, 0, 2},
      {"Delete joining two paragraphs three divs deep", wrapped(shortLine), {Qt::Key_End, Qt::Key_Delete}, true, 0,
       2},
      {"Delete joining two paragraphs", page("", shortLine), {Qt::Key_End, Qt::Key_Delete}, true, 2, 2},
      {"Delete joining a paragraph in a div to the next",
       page("", "<div><p>one</p><p>t<!-- EDITING POSITION -->wo</p></div><p>three</p>"),
       {Qt::Key_End, Qt::Key_Delete}, true, 2, 4},
      {"Backspace below a floated picture", page(floated, shortLine), {Qt::Key_Home, Qt::Key_Backspace}, true,
       kWhole, kWhole},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EditorOnForm f(300, 200);
    f.Editor->EditingOptions.AllowMultipleEmptyBlocks = row.AllowEmpty;
    f.Editor->LoadHTML(row.Page);
    FocusEditor(f);
    for (size_t k = 0; k + 1 < row.Keys.size(); ++k) QtKey(f, row.Keys[k]);
    const NodesBeforeAKey before(f.Editor->RootWindow());
    const std::string pageBefore = f.Body();
    QtKey(f, row.Keys.back());
    ASSERT_NE(f.Body(), pageBefore);
    before.ExpectOnlyTheseNewAndAllAsAFreshLayout(f, row.Replaced, row.Freed);
  }
}

// A key that the cursor's block takes alone but that changes the block's
// height (a line break as the program binds Enter, Backspace taking one
// out) in a big page: the blocks after it move, yet only that block gets
// new nodes, and every node stands where laying the saved page out anew
// puts it. Below a floated picture the page is laid out whole.
TEST(EditorKeys, AKeyThatChangesItsBlocksHeightInABigPageLaysOutOnlyThatBlockAsAWholeLayoutWould) {
  const auto page = [](const std::string& aBefore, const std::string& aCaretBlock) {
    return ReadingsPage(aBefore, aCaretBlock, [](int i) {
      return "<p>Reading " + std::to_string(i) + ": <!--(READ TEMPC1)--> the module sensor shows the value</p>";
    });
  };
  const std::string& middle = kCaretInALongLine;
  const std::string& floated = kFloatedPicture;
  const auto wrapped = [&](const std::string& aCaretBlock) { return ThreeDivsDeep(page("", aCaretBlock)); };
  struct Row {
    const char* Name;
    std::string Page;
    std::vector<Qt::Key> Keys;
    // How many of the body's blocks the last key gives new nodes, and how
    // many blocks at any depth it frees; kWhole: every one.
    size_t Replaced;
    size_t Freed;
  } rows[] = {
      {"a line break in a paragraph", page("", middle), {Qt::Key_Return}, 1, 1},
      {"two line breaks", page("", middle), {Qt::Key_Return, Qt::Key_Return}, 1, 1},
      {"Backspace taking a line break out", page("", middle), {Qt::Key_Return, Qt::Key_Backspace}, 1, 1},
      {"a line break in a heading", page("", "<h2>Head<!-- EDITING POSITION -->ing</h2>"), {Qt::Key_Return}, 1, 1},
      {"a line break in the first block", page("<h1>Read<!-- EDITING POSITION -->ings</h1>", ""), {Qt::Key_Return}, 1,
       1},
      {"a line break three divs deep", wrapped(middle), {Qt::Key_Return}, 0, 1},
      {"Backspace taking a line break out three divs deep", wrapped(middle), {Qt::Key_Return, Qt::Key_Backspace}, 0,
       1},
      {"a line break below a floated picture", page(floated, middle), {Qt::Key_Return}, kWhole, kWhole},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EditorOnForm f(300, 200);
    // As the program binds them: Enter breaks the line, Shift+Enter
    // splits the block.
    f.Editor->AddKeyCommand(htmlview::psmKeyEnter, {kShift | 0x0D}, true, false);
    f.Editor->AddKeyCommand(htmlview::psmShiftEnter, {0x0D}, true, false);
    f.Editor->LoadHTML(row.Page);
    FocusEditor(f);
    for (size_t k = 0; k + 1 < row.Keys.size(); ++k) QtKey(f, row.Keys[k]);
    htmlview::TpsBodyNode* body = f.Editor->RootWindow();
    const NodesBeforeAKey before(body);
    const Integer heightBefore = body->Height;
    const std::string pageBefore = f.Body();
    QtKey(f, row.Keys.back());
    ASSERT_NE(f.Body(), pageBefore);
    // The block's height changed: what follows it had to move.
    ASSERT_NE(body->Height, heightBefore);
    before.ExpectOnlyTheseNewAndAllAsAFreshLayout(f, row.Replaced, row.Freed);
    // One undo gives the page before the key back.
    f.Editor->Undo();
    EXPECT_EQ(f.Body(), pageBefore);
  }
}

TEST(EditorMouse, PressDragAndReleaseSelectAndAClickPlacesTheCaret) {
  EditorOnForm f(400, 200);
  LoadKeyPage(f, "<p>|alpha beta gamma</p><p>second line</p>");
  std::vector<htmlview::TpsTextNode*> lines = KeyTestLines(f.Editor);
  ASSERT_EQ(lines.size(), 2u);
  // Items (blanks are none): a l p h a b e t a g a m m a; from before "b"
  // (5) to before "g" (9).
  QtMouse(f, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, LeftOfItem(lines[0], 5));
  QtMouse(f, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, LeftOfItem(lines[0], 7));
  QtMouse(f, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, LeftOfItem(lines[0], 9));
  QtMouse(f, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, LeftOfItem(lines[0], 9));
  EXPECT_EQ(KeySelection(f), "beta ");
  EXPECT_TRUE(f.Editor->Focused());
  // A plain click ends it and puts the caret there; Shift+click extends
  // from it.
  QtClick(f, LeftOfItem(lines[0], 1));
  EXPECT_EQ(KeySelection(f), "");
  QtTyped(f, "x");
  EXPECT_EQ(ShownBody(f), "<p>ax|lpha beta gamma</p><p>second line</p>");
  // A drag across blocks (the typing made the lines anew).
  lines = KeyTestLines(f.Editor);
  ASSERT_EQ(lines.size(), 2u);
  QtMouse(f, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, LeftOfItem(lines[0], 2));
  QtMouse(f, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, LeftOfItem(lines[1], 6));
  QtMouse(f, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, LeftOfItem(lines[1], 6));
  // (The first line now reads "axlpha beta gamma".)
  EXPECT_EQ(KeySelection(f), "lpha beta gammasecond ");
}

TEST(EditorMouse, ShiftClickExtendsTheSelectionFromTheAnchorOrTheCaret) {
  EditorOnForm f(400, 200);
  LoadKeyPage(f, "<p>|alpha beta gamma</p><p>second line</p>");
  std::vector<htmlview::TpsTextNode*> lines = KeyTestLines(f.Editor);
  ASSERT_EQ(lines.size(), 2u);
  // A click before "b", then Shift+click before "g": the words between.
  QtClick(f, LeftOfItem(lines[0], 5));
  QtClick(f, LeftOfItem(lines[0], 9), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(KeySelection(f), "beta ");
  // Another Shift+click moves the end, the anchor stays: backwards over
  // it, then into the next block.
  QtClick(f, LeftOfItem(lines[0], 1), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(KeySelection(f), "lpha ");
  QtClick(f, LeftOfItem(lines[1], 6), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(KeySelection(f), "beta gammasecond ");
  // A plain click starts again.
  QtClick(f, LeftOfItem(lines[0], 2));
  EXPECT_EQ(KeySelection(f), "");
  // With the caret moved by a key (no anchor left), Shift+click extends
  // from the caret.
  QtKey(f, Qt::Key_Right);
  QtClick(f, LeftOfItem(lines[0], 9), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(KeySelection(f), "ha beta ");
  // And typing replaces what Shift+click selected.
  QtTyped(f, "x");
  EXPECT_EQ(ShownBody(f), "<p>alpx|gamma</p><p>second line</p>");
}

// A mouse event at a client point (outside the control too).
void QtMouseAtClient(EditorOnForm& f, QEvent::Type aType, Qt::MouseButton aButton, Qt::MouseButtons aButtons,
                     rtl::Integer aX, rtl::Integer aY, Qt::KeyboardModifiers aMods = Qt::NoModifier) {
  QtMouse(f, aType, aButton, aButtons, f.Editor->ClientToDocument({aX, aY}), aMods);
}

TEST(EditorMouse, DraggingPastTheEdgeScrollsEvery50MillisecondsAndTheSelectionFollows) {
  auto clock = std::make_shared<rtl::ManualClock>(1000);
  rtl::ScopedClock scope(clock);
  const auto wait = [&](uint64_t ms) {
    clock->Advance(ms);
    vcl::Application->FireDueTimers();
    vcl::Application->ProcessMessages();
  };
  EditorOnForm f(400, 200);
  // Paragraphs without margins: the pointer below the editor stands over
  // a line whatever height the font gives the lines.
  std::string page = "<p style=\"margin: 0\">|Line 00 alpha</p>";
  for (int i = 1; i < 40; ++i) page += "<p style=\"margin: 0\">Line " + std::to_string(10 + i) + " alpha</p>";
  LoadKeyPage(f, page);
  htmlview::TpsMouseScrollManager* manager = f.Editor->MouseScrollManager();
  const rtl::Integer height = f.Editor->Height();
  std::vector<htmlview::TpsTextNode*> lines = KeyTestLines(f.Editor);
  QtMouse(f, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, LeftOfItem(lines[0], 2));
  EXPECT_FALSE(manager->IsScrolling());
  // Ten pixels below the editor: +10 every 50 ms.
  QtMouseAtClient(f, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, 50, height + 9);
  EXPECT_TRUE(manager->IsScrolling());
  EXPECT_EQ(manager->ScrollDelta(), 10);
  // (The caret the drag put on the line below is scrolled into view.)
  const rtl::Integer start = f.Editor->ScrollPosition();
  wait(49);
  EXPECT_EQ(f.Editor->ScrollPosition(), start);
  wait(1);
  EXPECT_EQ(f.Editor->ScrollPosition(), start + 10);
  wait(50);
  EXPECT_EQ(f.Editor->ScrollPosition(), start + 20);
  // The selection runs from the press down to the line under the pointer.
  const std::string selected = KeySelection(f);
  EXPECT_EQ(selected.substr(0, 6), "ne 00 ") << selected;
  EXPECT_GT(selected.size(), 60u) << selected;
  // Back inside: it stops; released: nothing more.
  QtMouseAtClient(f, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, 50, 100);
  EXPECT_FALSE(manager->IsScrolling());
  QtMouseAtClient(f, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, 50, height + 4);
  EXPECT_EQ(manager->ScrollDelta(), 5);
  QtMouseAtClient(f, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, 50, height + 4);
  EXPECT_FALSE(manager->IsScrolling());
  const rtl::Integer released = f.Editor->ScrollPosition();
  wait(200);
  EXPECT_EQ(f.Editor->ScrollPosition(), released);

  // Above the editor with Ctrl held: no scrolling; without it, -10 each
  // tick, stopping at the top.
  QtMouseAtClient(f, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, 50, 50);
  QtMouseAtClient(f, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, 50, -10, Qt::ControlModifier);
  EXPECT_FALSE(manager->IsScrolling());
  QtMouseAtClient(f, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, 50, -10);
  EXPECT_EQ(manager->ScrollDelta(), -10);
  const rtl::Integer above = f.Editor->ScrollPosition();
  ASSERT_GT(above, 10);
  wait(50);
  EXPECT_EQ(f.Editor->ScrollPosition(), above - 10);
  // (A timer fires once for periods it missed: one tick per wait.)
  for (rtl::Integer i = 0; i < above / 10 + 2; ++i) wait(50);
  EXPECT_EQ(f.Editor->ScrollPosition(), 0);
  QtMouseAtClient(f, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, 50, -10);

  // Far below near the end: the position stops at the end.
  const rtl::Integer end = f.Editor->GetDocumentHeight() - f.Editor->ClientHeight();
  f.Editor->ScrollTo(end - 30);
  QtMouseAtClient(f, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, 50, 50);
  QtMouseAtClient(f, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, 50, height + 99);
  wait(50);
  EXPECT_EQ(f.Editor->ScrollPosition(), end);
  // Switched off (an image resize, the preview): the timer ticks in vain.
  f.Editor->SetMouseAutoScroll(false);
  f.Editor->ScrollTo(end - 30);
  wait(50);
  EXPECT_EQ(f.Editor->ScrollPosition(), end - 30);
  f.Editor->SetMouseAutoScroll(true);
  QtMouseAtClient(f, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, 50, height + 99);
}

TEST(EditorMouse, ADoubleClickSelectsTheWord) {
  EditorOnForm f(400, 200);
  LoadKeyPage(f, "<p>|alpha beta gamma</p>");
  std::vector<htmlview::TpsTextNode*> lines = KeyTestLines(f.Editor);
  ASSERT_EQ(lines.size(), 1u);
  const htmldoc::TpsPoint p = LeftOfItem(lines[0], 7);
  QtClick(f, p);
  QtMouse(f, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, p);
  QtMouse(f, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, p);
  EXPECT_EQ(KeySelection(f), "beta");
}

TEST(EditorMouse, ARightClickShowsThePopupMenuOrTheTableMenuInsideATable) {
  EditorOnForm f(400, 200);
  auto* plain = new RecordingPopupMenu(f.Form);
  auto* table = new RecordingPopupMenu(f.Form);
  f.Editor->SetPopupMenu(plain);
  f.Editor->SetTablePopupMenu(table);
  LoadKeyPage(f, "<p>|text</p><table><tr><td>cell</td></tr></table>");
  std::vector<htmlview::TpsTextNode*> lines = KeyTestLines(f.Editor);
  ASSERT_EQ(lines.size(), 2u);
  const htmldoc::TpsPoint text = LeftOfItem(lines[0], 2);
  QtClick(f, text, Qt::RightButton);
  EXPECT_EQ(plain->Shown, 1);
  EXPECT_EQ(table->Shown, 0);
  EXPECT_EQ(plain->PopupComponent(), f.Editor);
  const htmldoc::TpsPoint client = f.Editor->DocumentToClient(text);
  const vcl::TPoint screen = f.Editor->ClientToScreen(vcl::TPoint{client.X, client.Y});
  EXPECT_EQ(plain->At.X, screen.X);
  EXPECT_EQ(plain->At.Y, screen.Y);
  QtClick(f, LeftOfItem(lines[1], 2), Qt::RightButton);
  EXPECT_EQ(plain->Shown, 1);
  EXPECT_EQ(table->Shown, 1);
  // A left click shows none.
  QtClick(f, text);
  EXPECT_EQ(plain->Shown + table->Shown, 2);
}

TEST(EditorMouse, AWheelNotchScrolls120PixelsAndStopsAtTheTop) {
  EditorOnForm f(400, 200);
  std::string page;
  for (int i = 0; i < 60; ++i) page += "<p>line " + std::to_string(i) + "</p>";
  LoadKeyPage(f, page);
  ASSERT_GT(f.Editor->GetDocumentHeight(), 600);
  QWidget* w = f.Editor->Widget();
  const auto wheel = [&](int aDelta) {
    const QPointF at(50, 50);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, aDelta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
    vcl::Application->ProcessMessages();
  };
  wheel(-120);
  EXPECT_EQ(f.Editor->ScrollPosition(), 120);
  wheel(-120);
  EXPECT_EQ(f.Editor->ScrollPosition(), 240);
  wheel(120);
  EXPECT_EQ(f.Editor->ScrollPosition(), 120);
  wheel(120);
  wheel(120);
  EXPECT_EQ(f.Editor->ScrollPosition(), 0);
  // A handler that takes the turn keeps the view where it is.
  f.Editor->OnMouseWheel = [](vcl::TObject*, vcl::TShiftState, rtl::Integer, vcl::TPoint, bool& aHandled) {
    aHandled = true;
  };
  wheel(-120);
  EXPECT_EQ(f.Editor->ScrollPosition(), 0);
}

TEST(EditorMouse, TheCursorOverALinkIsLinkHoverCursor) {
  EditorOnForm f(400, 200);
  f.Editor->SetLinkHoverCursor(vcl::crHandPoint);
  LoadKeyPage(f, "<p>|plain <a href=\"u.html\">link</a></p>");
  std::vector<htmlview::TpsTextNode*> lines = KeyTestLines(f.Editor);
  ASSERT_EQ(lines.size(), 1u);
  // Items: p l a i n l i n k; over "i" of "link" (7), then over "a" (2).
  // The control's cursor and the one its widget shows.
  QWidget* w = f.Editor->Widget();
  QtMouse(f, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, LeftOfItem(lines[0], 7));
  EXPECT_EQ(f.Editor->vcl::TControl::Cursor(), vcl::crHandPoint);
  EXPECT_EQ(w->cursor().shape(), Qt::PointingHandCursor);
  QtMouse(f, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, LeftOfItem(lines[0], 2));
  EXPECT_EQ(f.Editor->vcl::TControl::Cursor(), vcl::crIBeam);
  EXPECT_EQ(w->cursor().shape(), Qt::IBeamCursor);
  // Another cursor chosen for links shows from the next move on.
  f.Editor->SetLinkHoverCursor(vcl::crCross);
  QtMouse(f, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, LeftOfItem(lines[0], 8));
  EXPECT_EQ(w->cursor().shape(), Qt::CrossCursor);
  QtMouse(f, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, LeftOfItem(lines[0], 0));
  EXPECT_EQ(w->cursor().shape(), Qt::IBeamCursor);
}

// Over a character the pointer shows the link cursor when a link is open
// there: opened before it on its line, or on an earlier line of the block
// and not closed before it. The link's tag is the innermost one open.
TEST(EditorMouse, ALinkOpenOnAnEarlierLineOfTheBlockShowsTheLinkCursorUntilItCloses) {
  EditorOnForm f(600, 300);
  f.Editor->SetLinkHoverCursor(vcl::crHandPoint);
  LoadKeyPage(f,
              "<div>|plain<br><a href=\"a.html\">opened<br>still</a> out<br><b>bold <a href=\"b.html\">b1</a></b>"
              "<br>after<br><a href=\"c.html\">c1<br><i>c2<br>c3</i></a><br>last</div><p>next <a href=\"d.html\">"
              "d1</a></p><p>beyond</p>");
  std::vector<htmlview::TpsTextNode*> lines = KeyTestLines(f.Editor);
  struct Row {
    size_t line;
    rtl::Integer item;
    const char* href;  // "" for none
  };
  const Row rows[] = {
      {0, 0, ""},        // plain
      {1, 0, "a.html"},  // opened on this line
      {2, 0, "a.html"},  // still: opened on the line before
      {2, 6, ""},        // " out": closed before it on this line
      {3, 0, ""},        // bold, before its link
      {3, 5, "b.html"},  // b1
      {4, 0, ""},        // after: closed on the line before
      {5, 0, "c.html"},  {6, 0, "c.html"}, {7, 1, "c.html"},  // two lines down, inside another tag
      {8, 0, ""},                                               // last
      {9, 0, ""},        {9, 5, "d.html"},  // another block
      {10, 0, ""},       // a block after one whose link closed
  };
  ASSERT_EQ(lines.size(), 11u);
  QWidget* w = f.Editor->Widget();
  for (const Row& row : rows) {
    SCOPED_TRACE("line " + std::to_string(row.line) + " item " + std::to_string(row.item));
    htmlview::TpsTextNode* line = lines[row.line];
    ASSERT_LT(row.item, line->Items().Count());
    QtMouse(f, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, LeftOfItem(line, row.item));
    const bool inLink = *row.href != '\0';
    EXPECT_EQ(w->cursor().shape(), inLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
    const std::unique_ptr<htmldoc::TpsHtmlTag> tag = line->LinkTagUnder(line->Items().GetItem(row.item).X + 1);
    EXPECT_EQ(tag ? tag->GetAttribute("href") : AnsiString(), row.href);
  }
}

}  // namespace

namespace {

// A join tells the merge handler whether each block shows a character:
// blanks, line breaks and pictures show none. A big block is read where
// its lines hold it, as the whole of it.
TEST(EditorKeys, AJoinTellsTheMergeHandlerWhichOfItsBlocksAreEmpty) {
  std::string bigDiv = "<div class=\"big\">";
  for (int i = 0; i < 400; ++i) bigDiv += " <br>";
  bigDiv += "last line</div>";
  struct Row {
    const char* Name;
    std::string Page;
    Integer Key;
    bool FirstEmpty, SecondEmpty;
  } rows[] = {
      {"Delete between two paragraphs of text", "<p class=\"a\">one<!-- EDITING POSITION --></p><p>two</p>",
       htmlview::psmKeyDelete, false, false},
      {"Backspace into a paragraph of blanks", "<p class=\"a\">&nbsp; </p><p><!-- EDITING POSITION -->two</p>",
       htmlview::psmKeyBackspace, true, false},
      {"Delete before a div whose text is on its last line",
       "<p class=\"a\">one<!-- EDITING POSITION --></p>" + bigDiv, htmlview::psmKeyDelete, false, false},
      {"Delete before a div of blank lines and a picture",
       "<p class=\"a\">one<!-- EDITING POSITION --></p><div class=\"big\"> <br> <br><img src=\"a.png\" width=\"9\" "
       "height=\"9\"></div>",
       htmlview::psmKeyDelete, false, true},
      {"Backspace from a div's first line into a paragraph",
       "<p class=\"a\">one</p><div class=\"big\"><!-- EDITING POSITION -->x<br>y</div>", htmlview::psmKeyBackspace,
       false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EditorOnForm f;
    f.Editor->LoadFromString(row.Page, true, false);
    int asked = 0;
    bool firstEmpty = false, secondEmpty = false;
    f.Editor->OnMergeBlocks = [&](htmldoc::TObjectPtr, const AnsiString&, const AnsiString&, bool aFirstEmpty,
                                  bool aSecondEmpty, AnsiString&) {
      ++asked;
      firstEmpty = aFirstEmpty;
      secondEmpty = aSecondEmpty;
    };
    ViewKey(f.Editor, row.Key);
    f.Editor->OnMergeBlocks = nullptr;
    ASSERT_EQ(asked, 1);
    EXPECT_EQ(firstEmpty, row.FirstEmpty);
    EXPECT_EQ(secondEmpty, row.SecondEmpty);
  }
}

}  // namespace

namespace {

// Enter in a div of lines asks to split it with the caret's place in the
// whole div: pictures count as content, line breaks do not, and a link
// opened on an earlier line and still open at the caret keeps the block
// whole, as it does within one line.
TEST(EditorKeys, EnterInADivOfLinesReadsTheWholeDivAroundTheCaret) {
  const std::string picture = "<img src=\"a.png\" width=\"9\" height=\"9\">";
  std::string big = "<div class=\"d\">";
  for (int i = 1; i <= 300; ++i)
    big += "Line " + std::to_string(i) + (i == 150 ? "<!-- EDITING POSITION -->" : "") + " of the div<br>";
  big += "</div>";
  constexpr int kNotAsked = -1;
  struct Row {
    const char* Name;
    std::string Page;
    int Position;
  } rows[] = {
      {"in a middle line", "<div class=\"d\">one<br>tw<!-- EDITING POSITION -->o<br>three</div>", htmlview::cpBlockMiddle},
      {"at the start of the first line", "<div class=\"d\"><!-- EDITING POSITION -->one<br>two</div>", htmlview::cpBlockBegin},
      {"at the end of the last line", "<div class=\"d\">one<br>two<!-- EDITING POSITION --></div>", htmlview::cpBlockEnd},
      {"after a line holding only a picture",
       "<div class=\"d\">" + picture + "<br><!-- EDITING POSITION -->two</div>", htmlview::cpBlockMiddle},
      {"after empty lines", "<div class=\"d\"><br><br><!-- EDITING POSITION -->two</div>", htmlview::cpBlockBegin},
      {"before empty lines and a picture",
       "<div class=\"d\">one<!-- EDITING POSITION --><br><br>" + picture + "</div>", htmlview::cpBlockMiddle},
      {"before empty lines", "<div class=\"d\">one<!-- EDITING POSITION --><br><br></div>", htmlview::cpBlockEnd},
      {"in a link opened on the line before",
       "<div class=\"d\"><a href=\"x.htm\">one<br>tw<!-- EDITING POSITION -->o</a></div>", kNotAsked},
      {"after a link closed on the line before",
       "<div class=\"d\"><a href=\"x.htm\">one</a><br>tw<!-- EDITING POSITION -->o</div>", htmlview::cpBlockMiddle},
      {"in the middle of a div of 300 lines", big, htmlview::cpBlockMiddle},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EditorOnForm f;
    f.Editor->LoadFromString(row.Page, true, false);
    const std::string before = f.Body();
    int asked = 0, position = kNotAsked;
    AnsiString blockClass;
    f.Editor->OnSplitBlock = [&](htmldoc::TObjectPtr, const AnsiString& aClass, rtl::Byte aPosition, AnsiString&,
                                 AnsiString&, bool& aAllow) {
      ++asked;
      position = aPosition;
      blockClass = aClass;
      aAllow = false;
    };
    ViewKey(f.Editor, htmlview::psmKeyEnter);
    f.Editor->OnSplitBlock = nullptr;
    EXPECT_EQ(asked, row.Position == kNotAsked ? 0 : 1);
    EXPECT_EQ(position, row.Position);
    if (asked) {
      EXPECT_EQ(blockClass, "d");
    }
    // Refused, the split changes nothing.
    EXPECT_EQ(f.Body(), before);
  }
}

}  // namespace

// Blocks the editor keeps as custom pairs (a definition list's terms and
// descriptions, a pre, an address): the caret saved with the page stands
// where it stood in them, and after the main window's bindings Enter breaks
// the line inside such a block while Shift+Enter at its edge changes
// nothing, the caret staying inside: the editor cannot split the block,
// and splitting the one around it left the caret, and what was typed
// next, after the list.
TEST(EditorKeys, TheCaretStaysInsideABlockKeptAsACustomPair) {
  struct Row {
    const char* before;
    Qt::KeyboardModifiers mods;
    const char* after;
  };
  const Row rows[] = {
      {"<div><dl><dt>term</dt><dd>one|</dd></dl></div>", Qt::ShiftModifier,
       "<div><dl><dt>term</dt><dd>one|</dd></dl></div>"},
      {"<div><p>x</p><dl><dt>term</dt><dd>one|</dd></dl><p>y</p></div>", Qt::ShiftModifier,
       "<div><p>x</p><dl><dt>term</dt><dd>one|</dd></dl><p>y</p></div>"},
      {"<dl><dt>term</dt><dd>one|</dd></dl>", Qt::ShiftModifier, "<dl><dt>term</dt><dd>one|</dd></dl>"},
      {"<div><dl><dt>|term</dt><dd>one</dd></dl></div>", Qt::ShiftModifier,
       "<div><dl><dt>|term</dt><dd>one</dd></dl></div>"},
      {"<div><pre>one|</pre></div>", Qt::ShiftModifier, "<div><pre>one|</pre></div>"},
      {"<div><address>one|</address></div>", Qt::ShiftModifier, "<div><address>one|</address></div>"},
      {"<div><dl><dt>term</dt><dd>one|</dd></dl></div>", Qt::NoModifier,
       "<div><dl><dt>term</dt><dd>one<br />|</dd></dl></div>"},
      {"<dl><dt>term</dt><dd>o|ne</dd></dl>", Qt::NoModifier, "<dl><dt>term</dt><dd>o<br />|ne</dd></dl>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.before) + (row.mods ? " Shift+Enter" : " Enter"));
    EditorOnForm f;
    f.Editor->AddKeyCommand(htmlview::psmKeyEnter, {kShift | 0x0D}, true, false);
    f.Editor->AddKeyCommand(htmlview::psmShiftEnter, {0x0D}, true, false);
    LoadKeyPage(f, row.before);
    EXPECT_EQ(ShownBody(f), row.before) << "the caret is not saved where it was loaded";
    QtKey(f, Qt::Key_Return, row.mods);
    EXPECT_EQ(ShownBody(f), row.after);
  }
}

// Inline elements the editor keeps as custom pairs (a font, a code): at
// their edge the main window's Shift+Enter splits the block round them and
// the caret begins the new block, as after a split anywhere else; left at
// the end of the first block, it took the next typing there.
TEST(EditorKeys, ShiftEnterAtAKeptInlineElementsEdgeBeginsTheNewBlock) {
  struct Row {
    const char* before;
    const char* after;
  };
  const Row rows[] = {
      {"<p>a<font color=\"red\">one|</font></p>", "<p>a<font color=\"red\">one</font></p><p>x|</p>"},
      {"<p>a<font color=\"red\">one|</font> two</p>", "<p>a<font color=\"red\">one</font></p><p>x| two</p>"},
      {"<p>a<code>one|</code></p>", "<p>a<code>one</code></p><p>x|</p>"},
      {"<ul><li>a<font color=\"red\">one|</font></li><li>b</li></ul>",
       "<ul><li>a<font color=\"red\">one</font></li><li>x|</li><li>b</li></ul>"},
      {"<p>a<font color=\"red\">|one</font></p>", "<p>a</p><p>x|<font color=\"red\">one</font></p>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.before);
    EditorOnForm f;
    f.Editor->AddKeyCommand(htmlview::psmKeyEnter, {kShift | 0x0D}, true, false);
    f.Editor->AddKeyCommand(htmlview::psmShiftEnter, {0x0D}, true, false);
    LoadKeyPage(f, row.before);
    EXPECT_EQ(ShownBody(f), row.before) << "the caret is not saved where it was loaded";
    QtKey(f, Qt::Key_Return, Qt::ShiftModifier);
    QtTypedEach(f, "x");
    EXPECT_EQ(ShownBody(f), row.after);
  }
}
