// Actions, menus, shortcuts and the clipboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>

#include "TestSupport.h"
#include "vcl/ActnList.h"
#include "vcl/Clipbrd.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"

using namespace vcl;
using namespace vcltest;

namespace {

// The form is the owner passed to every component made here, so TearDown frees the form alone.
class ActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = MakeForm();
    list = new TActionList(form);
    edit = new TEdit(form);
    edit->SetParent(form);
    form->Show();
    Pump();
  }
  void TearDown() override { Free(form); }
  // The action keeps both pointers: log must outlive its last execution, and caption must be a
  // literal or live as long. The log records the caption given here, even if the action is renamed
  // later.
  TAction* NewAction(const char* caption, TShortCut sc, std::vector<AnsiString>* log) {
    auto* a = new TAction(form);
    a->SetCaption(caption);
    a->SetShortCut(sc);
    a->SetActionList(list);
    a->OnExecute = [log, caption](TObject*) { log->push_back(caption); };
    return a;
  }
  TForm* form = nullptr;
  TActionList* list = nullptr;
  TEdit* edit = nullptr;
};

TEST_F(ActionsTest, ShortcutRunsTheFirstEnabledActionAndTheControlNeverSeesTheKey) {
  std::vector<AnsiString> log;
  // Both actions carry the same shortcut, so their order in the list decides which is asked first.
  auto* first = NewAction("first", ShortCut('S', {ssCtrl}), &log);
  NewAction("second", ShortCut('S', {ssCtrl}), &log);
  // No idle pass follows, so the shortcut search itself has to run OnUpdate before it looks at
  // Enabled.
  first->OnUpdate = [](TObject* s) { static_cast<TAction*>(s)->SetEnabled(false); };
  std::vector<Word> keysSeen;
  edit->OnKeyDown = [&](TObject*, Word& key, TShiftState) { keysSeen.push_back(key); };
  // Ctrl+S carries the control character 19 as its text, S being the 19th letter. The edit must
  // not insert it either.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, QString(QChar(19)));
  QCoreApplication::sendEvent(edit->Widget(), &press);
  EXPECT_EQ(log, (std::vector<AnsiString>{"second"}));
  EXPECT_TRUE(keysSeen.empty());
  EXPECT_EQ(edit->Text(), "");
  // With both disabled the key reaches the control.
  list->Actions(1)->OnUpdate = [](TObject* s) { static_cast<TAction*>(s)->SetEnabled(false); };
  QCoreApplication::sendEvent(edit->Widget(), &press);
  EXPECT_EQ(log, (std::vector<AnsiString>{"second"}));
  // The handler gets the key code 'S', not the control character.
  EXPECT_EQ(keysSeen, (std::vector<Word>{'S'}));
  // Enabled again, the first one takes it.
  first->OnUpdate = [](TObject* s) { static_cast<TAction*>(s)->SetEnabled(true); };
  QCoreApplication::sendEvent(edit->Widget(), &press);
  EXPECT_EQ(log, (std::vector<AnsiString>{"second", "first"}));
}

TEST_F(ActionsTest, IdleUpdatesActionsAndLinkedControlsFollowThem) {
  std::vector<AnsiString> log;
  auto* save = NewAction("&Save", ShortCut('S', {ssCtrl}), &log);
  bool canSave = false;
  // canSave is read by reference, so a change to it reaches the action only when OnUpdate next
  // runs, here through Idle.
  save->OnUpdate = [&](TObject*) { save->SetEnabled(canSave); };
  auto* button = new TButton(form);
  button->SetParent(form);
  button->SetAction(save);
  auto* item = new TMenuItem(form);
  item->SetAction(save);
  Application->Idle();
  EXPECT_FALSE(button->Enabled());
  EXPECT_FALSE(item->Enabled());
  EXPECT_EQ(button->Caption(), "&Save");
  EXPECT_EQ(item->ShortCut(), ShortCut('S', {ssCtrl}));
  canSave = true;
  Application->Idle();
  EXPECT_TRUE(button->Enabled());
  // One run comes from a real mouse event and the other from a direct Click; both must end in the
  // action's OnExecute.
  QTest::mouseClick(button->Widget(), Qt::LeftButton);
  item->Click();
  EXPECT_EQ(log, (std::vector<AnsiString>{"&Save", "&Save"}));
  save->SetCaption("Save &as");
  EXPECT_EQ(button->Caption(), "Save &as");
  delete save;  // the clients let go of it
  // The button and the entry live on until TearDown, so a link left in place would point at a
  // deleted action.
  EXPECT_EQ(button->Action(), nullptr);
  EXPECT_EQ(item->Action(), nullptr);
}

// A button's and a menu entry's caption and hint given for where they
// stand, after the action was linked, stay through the action's later
// changes; one left as the action gave it follows the action.
TEST_F(ActionsTest, ACaptionOrHintGivenOverTheActionsStaysThroughItsChanges) {
  struct Row {
    const char* name;
    const char* ownCaption;  // set on the client after linking; "" for none
    const char* ownHint;
    const char* caption;     // the client's after the action's changes
    const char* hint;
  };
  // Caption and hint are tried in all four combinations, because giving one must not cut the other
  // off from the action: with only its own caption, a client still takes the hint "twice over".
  const Row rows[] = {
      {"left as linked", "", "", "Import text &twice", "twice over"},
      {"own caption", "With linebreaks", "", "With linebreaks", "twice over"},
      {"own hint", "", "from a file", "Import text &twice", "from a file"},
      {"both own", "With linebreaks", "from a file", "With linebreaks", "from a file"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<AnsiString> log;
    auto* import = NewAction("Import text", 0, &log);
    import->SetHint("once");
    auto* item = new TMenuItem(form);
    item->SetAction(import);
    auto* button = new TButton(form);
    button->SetParent(form);
    button->SetAction(import);
    // The client first mirrors the action, so a difference found later comes from the value set on
    // the client.
    EXPECT_EQ(item->Caption(), "Import text");
    EXPECT_EQ(item->Hint(), "once");
    if (row.ownCaption[0]) {
      item->SetCaption(row.ownCaption);
      button->SetCaption(row.ownCaption);
    }
    if (row.ownHint[0]) {
      item->SetHint(row.ownHint);
      button->SetHint(row.ownHint);
    }
    import->SetEnabled(false);
    import->SetCaption("Import text &twice");
    import->SetHint("twice over");
    for (const AnsiString& caption : {item->Caption(), button->Caption()}) EXPECT_EQ(caption, row.caption);
    for (const AnsiString& hint : {item->Hint(), button->Hint()}) EXPECT_EQ(hint, row.hint);
    EXPECT_FALSE(item->Enabled()) << "the action's state still reaches the entry";
    // Each row builds its own action and clients, so no caption or hint carries over. The clients
    // go before the action they are linked to.
    delete item;
    delete button;
    delete import;
  }
}

TEST_F(ActionsTest, MainMenuShortcutsAndGroups) {
  auto* menu = new TMainMenu(form);
  auto* file = new TMenuItem(form);
  file->SetCaption("&File");
  menu->Items()->Add(file);
  std::vector<AnsiString> log;
  auto addItem = [&](TMenuItem* parent, const char* caption, TShortCut sc) {
    auto* i = new TMenuItem(form);
    i->SetCaption(caption);
    i->SetShortCut(sc);
    i->OnClick = [&log, caption](TObject*) { log.push_back(caption); };
    parent->Add(i);
    return i;
  };
  // The entries get the indexes 0 to 3 in this order: Open, the line, View A, View B. The checks
  // by index below rely on it.
  auto* open = addItem(file, "&Open", ShortCut('O', {ssCtrl}));
  // A caption of a single dash makes the entry a separator, which IsLine confirms below.
  addItem(file, "-", scNone);
  auto* a = addItem(file, "View A", scNone);
  auto* b = addItem(file, "View B", scNone);
  a->SetRadioItem(true);
  b->SetRadioItem(true);
  // Radio entries that share a group index exclude each other, so checking B below unchecks A.
  a->SetGroupIndex(1);
  b->SetGroupIndex(1);
  form->SetMenu(menu);
  Integer clientBefore = form->ClientHeight();
  EXPECT_GT(form->Height(), clientBefore);  // the bar sits above the client area
  // The key goes to the edit, yet the entry in the form's menu must run.
  QKeyEvent ctrlO(QEvent::KeyPress, Qt::Key_O, Qt::ControlModifier, QString(QChar(15)));
  QCoreApplication::sendEvent(edit->Widget(), &ctrlO);
  EXPECT_EQ(log, (std::vector<AnsiString>{"&Open"}));
  open->SetEnabled(false);
  QCoreApplication::sendEvent(edit->Widget(), &ctrlO);
  // The count stays at 1 because a disabled entry does not answer its shortcut.
  EXPECT_EQ(log.size(), 1u);
  a->SetChecked(true);
  b->SetChecked(true);
  EXPECT_FALSE(a->Checked());
  // Find ignores both the ampersand and letter case, so "open" matches "&Open".
  EXPECT_EQ(file->Find("open"), open);
  EXPECT_EQ(file->IndexOf(b), 3);
  EXPECT_TRUE(file->Items(1)->IsLine());
  // Removing the line moves the views down by one, so this has to follow the checks by index.
  file->Delete(1);
  EXPECT_EQ(file->Count(), 3);
}

TEST_F(ActionsTest, PopupMenuOpensOnContextMenuAndRunsTheChosenItem) {
  auto* popup = new TPopupMenu(form);
  auto* item = new TMenuItem(form);
  item->SetCaption("&Refresh");
  int clicked = 0;
  item->OnClick = [&](TObject*) { ++clicked; };
  popup->Items()->Add(item);
  edit->SetPopupMenu(popup);
  bool popped = false;
  popup->OnPopup = [&](TObject*) { popped = true; };
  // Queued before the menu opens, because Perform below does not return while the menu is up. The
  // callback runs inside the menu's own loop, picks the entry and closes the menu.
  Later([] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    menu->actions()[0]->trigger();
    menu->close();
  });
  edit->Perform(WM_CONTEXTMENU, edit->Handle(), PointToLParam({20, 20}));
  // By now the menu has closed again, so the popup handler and the click have both run.
  EXPECT_TRUE(popped);
  EXPECT_EQ(popup->PopupComponent(), edit);
  EXPECT_EQ(clicked, 1);
}

TEST(ShortCuts, TextRoundTrip) {
  struct Case {
    TShortCut sc;
    const char* text;
  };
  // Each row is checked in both directions, so the text must be exactly what the parser accepts,
  // including the short key names such as "Del".
  const Case cases[] = {
      {ShortCut('S', {ssCtrl}), "Ctrl+S"},
      {ShortCut(VK_F10, {ssShift}), "Shift+F10"},
      {ShortCut(VK_DELETE, {ssCtrl, ssAlt}), "Ctrl+Alt+Del"},
      {ShortCut(VK_RETURN, {}), "Enter"},
      {ShortCut('5', {ssAlt}), "Alt+5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortCutToText(c.sc), c.text);
    EXPECT_EQ(TextToShortCut(c.text), c.sc) << c.text;
  }
  EXPECT_EQ(TextToShortCut("ctrl+s"), ShortCut('S', {ssCtrl}));
  // An unknown modifier voids the whole text instead of leaving a plain Q.
  EXPECT_EQ(TextToShortCut("Hyper+Q"), scNone);
}

TEST(ClipboardTest, RegisteredFormatsTravelTogetherWithText) {
  TClipboardFormat html = RegisterClipboardFormat("HTML Format");
  // Registered formats are numbered from 0xC000 up, as on Windows, which keeps them apart from
  // predefined ones such as CF_TEXT.
  EXPECT_GE(html, 0xC000);
  // Names are matched without regard to case, while the spelling registered first is the one
  // reported back.
  EXPECT_EQ(RegisterClipboardFormat("html format"), html);
  EXPECT_NE(RegisterClipboardFormat("Rich Text Format"), html);
  EXPECT_EQ(GetClipboardFormatName(html), "HTML Format");
  TClipboard* cb = Clipboard();
  const std::string fragment = "Version:0.9\r\nStartHTML:000000097\r\n<b>x</b>";
  // Between Open and Close the settings add up. Without the bracket, SetAsText would discard the
  // HTML set just before it.
  cb->Open();
  cb->SetAsBytes(html, fragment);
  cb->SetAsText("x");
  cb->Close();
  EXPECT_TRUE(cb->HasFormat(html));
  EXPECT_TRUE(cb->HasFormat(CF_TEXT));
  EXPECT_EQ(cb->GetAsBytes(html), fragment);
  EXPECT_EQ(cb->AsText(), "x");
  // Outside a bracket a new setting replaces everything.
  cb->SetAsText("plain");
  EXPECT_FALSE(cb->HasFormat(html));
  EXPECT_EQ(cb->AsText(), "plain");
  cb->Clear();
  EXPECT_FALSE(cb->HasFormat(CF_TEXT));
}

}  // namespace

namespace {

TEST_F(ActionsTest, AGraphicControlUnderTheMouseOffersItsOwnPopupMenu) {
  auto* label = new TLabel(form);
  label->SetCaption("Devices Found");
  // The label covers x 10 to 110 and y 100 to 117 of the client area, so the point (20, 105) used
  // below hits it and (250, 150) misses it.
  label->SetBounds(10, 100, 100, 17);
  label->SetParent(form);
  auto* popup = new TPopupMenu(form);
  auto* item = new TMenuItem(form);
  item->SetCaption("Copy");
  popup->Items()->Add(item);
  label->SetPopupMenu(popup);
  TComponent* shownFor = nullptr;
  // Notes the component while the menu is opening, so a null afterwards means that no menu opened
  // at all.
  popup->OnPopup = [&](TObject*) { shownFor = popup->PopupComponent(); };
  Later([] {
    if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
  });
  TPoint onLabel = form->ClientToScreen({20, 105});
  // The message goes to the form, as a label has no window of its own. The form has to find the
  // label from the screen position in the message.
  form->Perform(WM_CONTEXTMENU, form->Handle(), PointToLParam(onLabel));
  EXPECT_EQ(shownFor, label);
  // Elsewhere on the form nothing offers a menu, and nothing loops.
  shownFor = nullptr;
  EXPECT_EQ(form->Perform(WM_CONTEXTMENU, form->Handle(), PointToLParam(form->ClientToScreen({250, 150}))), 0);
  EXPECT_EQ(shownFor, nullptr);
}

}  // namespace
