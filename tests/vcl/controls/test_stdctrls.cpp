// The standard controls driven by synthetic input, and one picture of a
// sample form for a person to look at.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QFileInfo>
#include <QTest>
#include <algorithm>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <tuple>
#include <typeinfo>
#include <utility>

#include "TestSupport.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Menus.h"
#include "vcl/MemoTrackBar.h"
#include "vcl/Messages.h"
#include "vcl/Spin.h"
#include "vcl/StdCtrls.h"

using namespace vcl;
using namespace vcltest;

namespace {

class StdCtrlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = MakeForm(400, 300);
    form->Show();
    Pump();
  }
  void TearDown() override { Free(form); }
  template <typename T>
  T* Add(Integer l, Integer t, Integer w, Integer h, TWinControl* parent = nullptr) {
    auto* c = new T(form);
    c->SetBounds(l, t, w, h);
    c->SetParent(parent ? parent : form);
    return c;
  }
  TForm* form = nullptr;
};

TEST_F(StdCtrlsTest, EditTypingChangesTextAndKeyPressCanAlterOrDropCharacters) {
  auto* edit = Add<TEdit>(10, 10, 120, 21);
  int changes = 0;
  edit->OnChange = [&](TObject*) { ++changes; };
  edit->OnKeyPress = [](TObject*, WideChar& key) {
    if (key >= '0' && key <= '9') key = 0;             // digits are refused
    if (key >= 'a' && key <= 'z') key = key - 'a' + 'A';  // letters go upper case
  };
  QTest::keyClicks(edit->Widget(), "ab1c");
  EXPECT_EQ(edit->Text(), "ABC");
  EXPECT_EQ(changes, 3);
  EXPECT_TRUE(edit->Modified());
  edit->SetText("x");
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(edit->SelStart(), 1);
  edit->SetMaxLength(3);
  edit->SelectAll();
  EXPECT_EQ(edit->SelLength(), 1);
  edit->OnKeyPress = nullptr;
  QTest::keyClicks(edit->Widget(), "yzw");
  EXPECT_EQ(edit->Text(), "yzw");
}

TEST_F(StdCtrlsTest, CheckBoxAndRadioGroupReportClicks) {
  auto* check = Add<TCheckBox>(10, 10, 120, 17);
  check->SetCaption("Locked");
  int clicks = 0;
  check->OnClick = [&](TObject*) { ++clicks; };
  QTest::mouseClick(check->Widget(), Qt::LeftButton, {}, {5, 8});
  EXPECT_TRUE(check->Checked());
  check->SetChecked(false);
  EXPECT_EQ(clicks, 2);  // setting the state clicks too

  auto* group = Add<TRadioGroup>(10, 40, 150, 80);
  group->SetCaption("Select by");
  group->Items()->Add("IP Address");
  group->Items()->Add("Serial");
  group->SetItemIndex(0);
  int groupClicks = 0;
  group->OnClick = [&](TObject*) { ++groupClicks; };
  QWidget* second = group->Buttons(1)->Widget();
  ASSERT_TRUE(second->isVisible());
  QTest::mouseClick(second, Qt::LeftButton, {}, {5, second->height() / 2});
  EXPECT_EQ(group->ItemIndex(), 1) << second->geometry().x() << "," << second->geometry().y() << " "
                                   << second->width() << "x" << second->height();
  EXPECT_EQ(groupClicks, 1);
  EXPECT_FALSE(static_cast<TRadioButton*>(group->Buttons(0))->Checked());
  group->Items()->Delete(1);
  EXPECT_EQ(group->ItemIndex(), -1);
}

// A radio group from the keyboard: Tab comes to its chosen button, from
// before and from after it, and goes on past the others; the arrows choose
// the next or previous button round the ends, as a click does.
TEST_F(StdCtrlsTest, RadioGroupTakesTabOnItsChosenButtonAndArrowsChoose) {
  auto* before = Add<TEdit>(10, 10, 120, 21);
  auto* group = Add<TRadioGroup>(10, 40, 150, 90);
  group->Items()->Add("Network");
  group->Items()->Add("Serial");
  group->Items()->Add("Modem");
  group->SetItemIndex(1);
  auto* after = Add<TButton>(10, 140, 75, 25);
  int clicks = 0;
  group->OnClick = [&](TObject*) { ++clicks; };
  form->SetActiveControl(before);
  Pump();
  const auto key = [&](int k, Qt::KeyboardModifiers m = {}) {
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(k), m);
    Pump();
  };
  key(Qt::Key_Tab);
  EXPECT_EQ(form->ActiveControl(), group->Buttons(1)) << "Tab from before";
  key(Qt::Key_Tab);
  EXPECT_EQ(form->ActiveControl(), static_cast<TWinControl*>(after));
  key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(form->ActiveControl(), group->Buttons(1)) << "Shift+Tab from after";
  const struct {
    int key;
    Integer chosen;
  } steps[] = {{Qt::Key_Down, 2}, {Qt::Key_Down, 0}, {Qt::Key_Up, 2}, {Qt::Key_Left, 1}, {Qt::Key_Right, 2}};
  int expectedClicks = 0;
  for (const auto& step : steps) {
    key(step.key);
    ++expectedClicks;
    EXPECT_EQ(group->ItemIndex(), step.chosen);
    EXPECT_EQ(form->ActiveControl(), group->Buttons(step.chosen));
    EXPECT_EQ(clicks, expectedClicks);
  }
  // Tab leaves from the newly chosen button; Shift+Tab comes back to it.
  key(Qt::Key_Tab);
  EXPECT_EQ(form->ActiveControl(), static_cast<TWinControl*>(after));
  key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(form->ActiveControl(), group->Buttons(2));
  key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(form->ActiveControl(), static_cast<TWinControl*>(before));
}

TEST_F(StdCtrlsTest, ComboBoxListChoosesItemsAndEditableOneTakesText) {
  auto* list = Add<TComboBox>(10, 10, 120, 21);
  list->SetStyle(csDropDownList);
  list->Items()->SetCommaText("Low,High");
  std::vector<AnsiString> events;
  list->OnChange = [&](TObject*) { events.push_back("change " + list->Text()); };
  list->SetItemIndex(0);
  EXPECT_EQ(list->Text(), "Low");
  EXPECT_TRUE(events.empty());  // setting it in code fires nothing
  QTest::keyClick(list->Widget(), Qt::Key_Down);
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(events, (std::vector<AnsiString>{"change High"}));
  list->SetText("low");
  EXPECT_EQ(list->ItemIndex(), 0);

  auto* edit = Add<TComboBox>(10, 40, 120, 21);
  edit->SetSorted(true);
  edit->Items()->Add("b");
  edit->Items()->Add("a");
  EXPECT_EQ(edit->Items()->Strings(0), "a");
  int changes = 0;
  edit->OnChange = [&](TObject*) { ++changes; };
  auto* qc = static_cast<QComboBox*>(edit->Widget());
  QTest::keyClicks(qc->lineEdit(), "b");
  EXPECT_EQ(edit->Text(), "b");
  EXPECT_EQ(edit->ItemIndex(), 1);
  EXPECT_EQ(changes, 1);
  // Typing completes nothing by itself, here nor after a change of style.
  edit->Items()->Add("alpha");
  edit->SetText("");
  QTest::keyClicks(qc->lineEdit(), "al");
  EXPECT_EQ(edit->Text(), "al");
  edit->SetStyle(csDropDownList);
  edit->SetStyle(csDropDown);
  edit->SetText("");
  QTest::keyClicks(qc->lineEdit(), "A");
  EXPECT_EQ(edit->Text(), "A");
  EXPECT_EQ(qc->lineEdit()->selectedText(), "");
}

TEST_F(StdCtrlsTest, LabelSizesItselfThroughItsCanvas) {
  auto* label = Add<TLabel>(10, 10, 10, 10);
  label->SetCaption("&Value");
  TCanvas measure;
  measure.SetFont(label->Font());
  EXPECT_EQ(label->Width(), measure.TextWidth("Value"));
  EXPECT_EQ(label->Height(), measure.GetTextMetrics().Height);
  label->SetAutoSize(false);
  label->SetWordWrap(true);
  label->SetWidth(measure.TextWidth("Value for"));
  label->SetAutoSize(true);
  label->SetCaption("Value for Key is required.");
  EXPECT_GE(label->Height(), 2 * measure.GetTextMetrics().Height);
}

TEST_F(StdCtrlsTest, SplitterDragResizesItsNeighbour) {
  auto* left = Add<TPanel>(0, 0, 100, 10);
  left->SetAlign(alLeft);
  auto* split = new TSplitter(form);
  split->SetLeft(100);
  split->SetParent(form);
  auto* rest = Add<TPanel>(0, 0, 10, 10);
  rest->SetAlign(alClient);
  EXPECT_EQ(split->Left(), 100);
  EXPECT_EQ(split->FindControl(), left);
  int moved = 0;
  split->OnMoved = [&](TObject*) { ++moved; };
  QWidget* surface = form->Widget();
  QTest::mousePress(surface, Qt::LeftButton, {}, {101, 50});
  QTest::mouseMove(surface, {151, 50});
  QMouseEvent move(QEvent::MouseMove, QPointF(151, 50), surface->mapToGlobal(QPointF(151, 50)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(surface, &move);
  QTest::mouseRelease(surface, Qt::LeftButton, {}, {151, 50});
  EXPECT_EQ(left->Width(), 150);
  EXPECT_EQ(split->Left(), 150);
  EXPECT_EQ(rest->Left(), 153);
  EXPECT_EQ(moved, 1);
  // Never below the minimum size.
  QTest::mousePress(surface, Qt::LeftButton, {}, {151, 50});
  QMouseEvent back(QEvent::MouseMove, QPointF(0, 50), surface->mapToGlobal(QPointF(0, 50)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(surface, &back);
  QTest::mouseRelease(surface, Qt::LeftButton, {}, {0, 50});
  EXPECT_EQ(left->Width(), split->MinSize());
}

TEST_F(StdCtrlsTest, PageControlSwitchesSheetsByTabClickUnlessRefused) {
  auto* pages = Add<TPageControl>(10, 10, 300, 200);
  std::vector<TTabSheet*> sheets;
  for (const char* caption : {"Addressing", "WiFi", "E-Mail"}) {
    auto* sheet = new TTabSheet(form);
    sheet->SetCaption(caption);
    sheet->SetPageControl(pages);
    sheets.push_back(sheet);
  }
  EXPECT_EQ(pages->PageCount(), 3);
  EXPECT_EQ(pages->ActivePage(), sheets[0]);
  EXPECT_TRUE(sheets[0]->Visible());
  EXPECT_FALSE(sheets[1]->Visible());
  EXPECT_EQ(sheets[0]->BoundsRect(), pages->DisplayRect());
  int changes = 0;
  bool allow = false;
  pages->OnChanging = [&](TObject*, bool& a) { a = allow; };
  pages->OnChange = [&](TObject*) { ++changes; };
  TRect tab = pages->TabRect(1);
  QPoint at((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2);
  QTest::mouseClick(pages->Widget(), Qt::LeftButton, {}, at);
  EXPECT_EQ(pages->ActivePage(), sheets[0]);
  allow = true;
  QTest::mouseClick(pages->Widget(), Qt::LeftButton, {}, at);
  EXPECT_EQ(pages->ActivePage(), sheets[1]);
  EXPECT_FALSE(sheets[0]->Visible());
  EXPECT_EQ(changes, 1);
  sheets[1]->SetTabVisible(false);
  EXPECT_EQ(pages->ActivePage(), sheets[2]);
  EXPECT_EQ(sheets[2]->TabIndex(), 1);
  delete sheets[2];
  EXPECT_EQ(pages->PageCount(), 2);
  EXPECT_EQ(pages->ActivePage(), sheets[0]);
}

TEST_F(StdCtrlsTest, TabControlKeepsAlignedChildrenBelowItsTabs) {
  auto* tabs = Add<TTabControl>(0, 0, 300, 200);
  tabs->Tabs()->SetCommaText("Addressing,WiFi,E-Mail,Protocols,Misc");
  EXPECT_EQ(tabs->TabIndex(), 0);
  auto* inner = Add<TPanel>(0, 0, 10, 10, tabs);
  inner->SetAlign(alClient);
  EXPECT_EQ(inner->BoundsRect(), tabs->DisplayRect());
  TRect fourth = tabs->TabRect(3);
  QTest::mouseClick(tabs->Widget(), Qt::LeftButton, {}, QPoint(fourth.Left + 3, fourth.Top + 3));
  EXPECT_EQ(tabs->TabIndex(), 3);
  tabs->SetFocus();
  QTest::keyClick(tabs->Widget(), Qt::Key_Right);
  EXPECT_EQ(tabs->TabIndex(), 4);
}

// Tabs wider than their control were cut off at its right edge with no
// way to reach them by the mouse. Arrows at the row's end scroll the
// tabs; a tab chosen by keys scrolls into view; room regained shows all.
TEST_F(StdCtrlsTest, TabsWiderThanTheControlScrollWithArrows) {
  auto* pages = Add<TPageControl>(0, 0, 160, 120);
  std::vector<TTabSheet*> sheets;
  for (const char* caption : {"Addressing", "WiFi", "E-Mail", "Protocols", "Misc"}) {
    auto* sheet = new TTabSheet(form);
    sheet->SetCaption(caption);
    sheet->SetPageControl(pages);
    sheets.push_back(sheet);
  }
  const TRect back = pages->ScrollArrowRect(false), forward = pages->ScrollArrowRect(true);
  ASSERT_FALSE(forward.IsEmpty()) << "no arrows for tabs wider than the control";
  EXPECT_LE(forward.Right, pages->Width());
  EXPECT_FALSE(pages->CanScrollTabs(false));
  EXPECT_TRUE(pages->CanScrollTabs(true));
  const auto click = [&](TRect r) {
    QTest::mouseClick(pages->Widget(), Qt::LeftButton, {}, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  };
  // The forward arrow, pressed until it can go no further: the last tab
  // then shows whole left of the arrows, and the page has not changed.
  int presses = 0;
  while (pages->CanScrollTabs(true) && presses < 10) {
    click(forward);
    ++presses;
  }
  EXPECT_GT(presses, 0);
  EXPECT_LT(presses, 5);
  EXPECT_EQ(pages->ActivePage(), sheets[0]);
  const TRect last = pages->TabRect(4);
  ASSERT_FALSE(last.IsEmpty());
  EXPECT_LE(last.Right, back.Left);
  EXPECT_TRUE(pages->TabRect(0).IsEmpty()) << "the first tab is scrolled off";
  // A click on the last tab chooses it; the back arrow returns the first.
  click(last);
  EXPECT_EQ(pages->ActivePage(), sheets[4]);
  while (pages->CanScrollTabs(false)) click(back);
  EXPECT_EQ(pages->FirstShownTab(), 0);
  // Keys choose the tabs one by one, each scrolled into view.
  pages->SetFocus();
  QTest::keyClick(pages->Widget(), Qt::Key_Right);  // wraps round to the first
  ASSERT_EQ(pages->ActivePage(), sheets[0]);
  for (int i = 1; i < 5; ++i) {
    QTest::keyClick(pages->Widget(), Qt::Key_Right);
    ASSERT_EQ(pages->ActivePage(), sheets[static_cast<size_t>(i)]);
    const TRect shown = pages->TabRect(i);
    ASSERT_FALSE(shown.IsEmpty()) << i;
    EXPECT_LE(shown.Right, back.Left) << i;
  }
  // Wide enough again: every tab from the first, no arrows.
  pages->SetWidth(600);
  Pump();
  EXPECT_EQ(pages->FirstShownTab(), 0);
  EXPECT_TRUE(pages->ScrollArrowRect(true).IsEmpty());
  EXPECT_FALSE(pages->TabRect(0).IsEmpty());
}

TEST_F(StdCtrlsTest, StatusBarPanelsSitSideBySide) {
  auto* bar = new TStatusBar(form);
  bar->SetParent(form);
  EXPECT_EQ(bar->Top() + bar->Height(), form->ClientHeight());
  auto* p1 = bar->Panels()->Add();
  p1->SetWidth(120);
  p1->SetText("Ready");
  bar->Panels()->Add()->SetText("Line 1");
  EXPECT_EQ(bar->PanelRect(0).Width(), 120);
  EXPECT_EQ(bar->PanelRect(1).Left, 122);
  EXPECT_EQ(bar->PanelRect(1).Right, bar->Width());
}

TEST(SampleForm, GrabSavedAsPng) {
  auto* form = new TForm(Application, 0);
  form->SetCaption("Device Settings");
  form->SetBorderStyle(bsDialog);
  form->SetClientWidth(460);
  form->SetClientHeight(330);
  auto* menu = new TMainMenu(form);
  for (const char* caption : {"&File", "&Edit", "&Help"}) {
    auto* item = new TMenuItem(form);
    item->SetCaption(caption);
    menu->Items()->Add(item);
  }
  form->SetMenu(menu);
  auto* tools = new TToolBar(form);
  tools->SetParent(form);
  Integer left = 0;
  for (const char* caption : {"Refresh", "Read", "Write"}) {
    auto* b = new TToolButton(form);
    b->SetCaption(caption);
    b->SetLeft(left += 100);
    b->SetParent(tools);
  }
  auto* status = new TStatusBar(form);
  status->SetParent(form);
  status->Panels()->Add()->SetText("Connected");
  status->Panels()->Items(0)->SetWidth(150);
  status->Panels()->Add()->SetText("192.168.100.128:6666");
  auto* buttons = new TPanel(form);
  buttons->SetParent(form);
  buttons->SetAlign(alBottom);
  buttons->SetHeight(41);
  buttons->SetBevelOuter(bvNone);
  Integer x = 120;
  for (const char* caption : {"Update Device", "Retrieve Settings", "Finished"}) {
    auto* b = new TButton(form);
    b->SetCaption(caption);
    b->SetBounds(x, 8, 105, 25);
    b->SetParent(buttons);
    x += 112;
  }
  auto* tabs = new TTabControl(form);
  tabs->SetParent(form);
  tabs->SetAlign(alClient);
  tabs->Tabs()->SetCommaText("Addressing,WiFi,E-Mail,Protocols,Misc");
  auto* label = new TLabel(form);
  label->SetCaption("IP &Address");
  label->SetBounds(16, 40, 80, 17);
  label->SetParent(tabs);
  auto* edit = new TEdit(form);
  edit->SetText("192.168.100.128");
  edit->SetBounds(110, 36, 150, 21);
  edit->SetParent(tabs);
  auto* dhcp = new TCheckBox(form);
  dhcp->SetCaption("DHCP");
  dhcp->SetChecked(true);
  dhcp->SetBounds(280, 38, 80, 17);
  dhcp->SetParent(tabs);
  auto* combo = new TComboBox(form);
  combo->SetStyle(csDropDownList);
  combo->Items()->SetCommaText("Low,High");
  combo->SetItemIndex(1);
  combo->SetBounds(110, 66, 150, 21);
  combo->SetParent(tabs);
  auto* group = new TRadioGroup(form);
  group->SetCaption("Select by");
  group->Items()->Add("IP Address");
  group->Items()->Add("Serial port");
  group->SetItemIndex(0);
  group->SetBounds(16, 100, 200, 90);
  group->SetParent(tabs);
  auto* panel = new TPanel(form);
  panel->SetCaption("Panel with a raised bevel");
  panel->SetBevelInner(bvLowered);
  panel->SetBounds(230, 110, 200, 60);
  panel->SetParent(tabs);
  form->Show();
  Pump();
  const AnsiString file = AnsiString(TOLVANE_BUILD_DIR) + "/vcl-sample-form.png";
  ASSERT_TRUE(form->SaveWindowImage(file));
  QImage saved(QString::fromStdString(file));
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.width(), form->Width());
  EXPECT_EQ(saved.height(), form->Height());
  // The status bar's face colour at the bottom left.
  QRgb p = saved.pixel(5, saved.height() - 3);
  EXPECT_EQ(RGB(static_cast<Byte>(qRed(p)), static_cast<Byte>(qGreen(p)), static_cast<Byte>(qBlue(p))),
            ColorToRGB(clBtnFace));
  Free(form);
}

}  // namespace

namespace {

TEST_F(StdCtrlsTest, SpinEditStepsTypesAndKeepsItsRange) {
  auto* spin = new TSpinEdit(form);
  spin->SetBounds(10, 10, 100, 22);
  spin->SetParent(form);
  spin->SetMinValue(1);
  spin->SetMaxValue(65535);
  EXPECT_EQ(spin->Value(), 1);  // clamped into the new range
  int changes = 0;
  spin->OnChange = [&](TObject*) { ++changes; };
  spin->SetValue(6666);
  EXPECT_EQ(spin->Text(), "6666");
  EXPECT_EQ(changes, 1);
  spin->SetFocus();
  QTest::keyClick(spin->Widget(), Qt::Key_Up);
  EXPECT_EQ(spin->Value(), 6667);
  spin->SetValue(70000);
  EXPECT_EQ(spin->Value(), 65535);
  spin->SetText("abc");
  EXPECT_EQ(spin->Value(), 1);
  auto* line = spin->Widget()->findChild<QLineEdit*>();
  ASSERT_NE(line, nullptr);
  line->selectAll();
  QTest::keyClicks(line, "7124");
  EXPECT_EQ(spin->Value(), 7124);
  EXPECT_GE(changes, 5);
}

}  // namespace

namespace {

TEST_F(StdCtrlsTest, ToolBarLaysOutButtonsAndClicksThem) {
  auto* bar = new TToolBar(form);
  bar->SetParent(form);
  EXPECT_EQ(bar->Top(), 0);
  EXPECT_EQ(bar->Width(), form->ClientWidth());
  auto addButton = [&](const char* caption, TToolButtonStyle style, Integer left) {
    auto* b = new TToolButton(form);
    b->SetCaption(caption);
    b->SetStyle(style);
    b->SetLeft(left);
    b->SetParent(bar);
    return b;
  };
  auto* refresh = addButton("Refresh", tbsButton, 0);
  auto* sep = addButton("", tbsSeparator, 100);
  auto* low = addButton("Low", tbsCheck, 200);
  auto* high = addButton("High", tbsCheck, 300);
  low->SetGrouped(true);
  high->SetGrouped(true);
  EXPECT_EQ(bar->ButtonCount(), 4);
  EXPECT_EQ(refresh->Left(), 2);
  EXPECT_EQ(sep->Left(), refresh->Left() + refresh->Width());
  EXPECT_EQ(low->Left(), sep->Left() + 8);
  EXPECT_EQ(high->Left(), low->Left() + low->Width());
  int clicks = 0;
  refresh->OnClick = [&](TObject*) { ++clicks; };
  auto clickOn = [&](TControl* b) {
    QTest::mouseClick(bar->Widget(), Qt::LeftButton, {}, QPoint(b->Left() + 3, b->Top() + 3));
  };
  clickOn(refresh);
  EXPECT_EQ(clicks, 1);
  clickOn(low);
  EXPECT_TRUE(low->Down());
  clickOn(high);
  EXPECT_TRUE(high->Down());
  EXPECT_FALSE(low->Down());
  clickOn(high);  // a grouped button stays down
  EXPECT_TRUE(high->Down());
}

}  // namespace

namespace {

TEST_F(StdCtrlsTest, NativeControlsShowTheirColourAndFontColour) {
  auto* edit = Add<TEdit>(10, 10, 120, 21);
  QWidget* w = edit->Widget();
  EXPECT_EQ(w->palette().color(QPalette::Base), QColor(Qt::white));
  edit->SetColor(clYellow);
  edit->Font()->SetColor(clRed);
  EXPECT_EQ(w->palette().color(QPalette::Base), QColor(Qt::yellow));
  EXPECT_EQ(w->palette().color(QPalette::Text), QColor(Qt::red));
  auto* check = Add<TCheckBox>(10, 40, 120, 17);
  check->Font()->SetColor(clBlue);
  EXPECT_EQ(check->Widget()->palette().color(QPalette::WindowText), QColor(Qt::blue));
  EXPECT_EQ(check->Widget()->palette().color(QPalette::Base), w->style()->standardPalette().color(QPalette::Base));
}

// A disabled native control draws its text greyed as the desktop does,
// whatever its font's colour; enabled, it shows that colour.
TEST_F(StdCtrlsTest, DisabledNativeControlsShowGreyedText) {
  auto* button = Add<TButton>(10, 10, 75, 23);
  button->SetCaption("&Add");
  auto* edit = Add<TEdit>(10, 40, 120, 21);
  auto* check = Add<TCheckBox>(10, 70, 120, 17);
  const QPalette desktop = QApplication::palette();
  for (TWinControl* c : std::initializer_list<TWinControl*>{button, edit, check}) {
    SCOPED_TRACE(typeid(*c).name());
    c->Font()->SetColor(clRed);
    c->SetEnabled(false);
    const QPalette p = c->Widget()->palette();
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
      EXPECT_EQ(p.color(QPalette::Active, role), QColor(Qt::red));
      EXPECT_EQ(p.color(QPalette::Disabled, role), desktop.color(QPalette::Disabled, role));
      EXPECT_NE(p.color(QPalette::Disabled, role), QColor(Qt::red));
    }
  }
}

// Check boxes and radio buttons draw no background: on their parent's
// background by default (a ribbon's or a panel's look shows through), on
// their own Color once ParentBackground is off (an editor over a grid
// cell, which must hide the cell's text).
TEST_F(StdCtrlsTest, CheckBoxesAndRadioButtonsShowTheirParentOrTheirColourBehindThem) {
  auto* under = Add<Recorder>(0, 0, 300, 100);
  under->fill = clRed;
  const std::pair<const char*, std::function<TButtonControl*()>> makes[] = {
      {"check box", [&] { return Add<TCheckBox>(10, 10, 150, 20, under); }},
      {"radio button", [&] { return Add<TRadioButton>(10, 40, 150, 20, under); }},
  };
  for (const auto& [name, make] : makes) {
    SCOPED_TRACE(name);
    TButtonControl* box = make();
    box->SetCaption("Armed");
    box->SetColor(clYellow);
    // A point of the box beside its caption, where only a background shows.
    const int x = box->Left() + box->Width() - 4, y = box->Top() + 3;
    Pump();
    EXPECT_TRUE(box->ParentBackground());
    EXPECT_EQ(ScreenPixel(under->Widget(), x, y), clRed);
    box->SetParentBackground(false);
    Pump();
    EXPECT_FALSE(box->ParentBackground());
    EXPECT_EQ(ScreenPixel(under->Widget(), x, y), clYellow);
    box->SetColor(clAqua);
    Pump();
    EXPECT_EQ(ScreenPixel(under->Widget(), x, y), clAqua);
    box->SetParentBackground(true);
    Pump();
    EXPECT_EQ(ScreenPixel(under->Widget(), x, y), clRed);
  }
}

}  // namespace

namespace {

// A line read as a text cursor reads it: the buffer's first Word is its size.
std::string GetLine(TCustomEdit* edit, Integer line, Word size = 200) {
  char buffer[256] = {};
  std::memcpy(buffer, &size, sizeof size);
  const LRESULT n = edit->Perform(EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buffer));
  return std::string(buffer, static_cast<size_t>(n));
}

std::pair<Cardinal, Cardinal> Selection(TCustomEdit* edit) {
  Cardinal start = 0, end = 0;
  edit->Perform(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

}  // namespace

// The edit messages a text cursor walks a field with: characters counted
// as characters, a line break as its two characters CR LF.
TEST_F(StdCtrlsTest, EditsAnswerTheLineMessagesOfATextCursor) {
  auto* edit = Add<TEdit>(10, 10, 200, 24);
  auto* memo = Add<TMemo>(10, 50, 200, 120);
  edit->SetText("one two three");
  memo->SetText("ab\r\n\xCE\xB1" "c d\r\n");
  struct Row {
    TCustomEdit* edit;
    Integer lines;
    std::vector<Integer> starts;        // EM_LINEINDEX of each line, then of the line after the last
    std::vector<std::string> texts;     // EM_GETLINE of each line
    std::vector<std::pair<Integer, Integer>> lineOf;  // character -> EM_LINEFROMCHAR
  };
  const Row rows[] = {
      {edit, 1, {0, -1}, {"one two three"}, {{0, 0}, {8, 0}, {13, 0}, {40, 0}}},
      {memo, 3, {0, 4, 10, -1}, {"ab", "\xCE\xB1" "c d", ""}, {{1, 0}, {3, 0}, {4, 1}, {9, 1}, {10, 2}, {99, 2}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.edit->ClassName());
    EXPECT_EQ(row.edit->Perform(EM_GETLINECOUNT), row.lines);
    for (size_t i = 0; i < row.starts.size(); ++i)
      EXPECT_EQ(row.edit->Perform(EM_LINEINDEX, i), row.starts[i]) << i;
    for (size_t i = 0; i < row.texts.size(); ++i) EXPECT_EQ(GetLine(row.edit, static_cast<Integer>(i)), row.texts[i]);
    EXPECT_EQ(GetLine(row.edit, row.lines), "") << "no such line";
    for (auto [character, line] : row.lineOf)
      EXPECT_EQ(row.edit->Perform(EM_LINEFROMCHAR, static_cast<WPARAM>(character)), line) << character;
  }
  // A buffer too small for the whole line gets whole characters only.
  EXPECT_EQ(GetLine(memo, 1, 3), "\xCE\xB1" "c");
  EXPECT_EQ(GetLine(memo, 1, 1), "");
  EXPECT_EQ(GetLine(edit, 0, 3), "one");
  // -1: the caret's line.
  memo->Perform(EM_SETSEL, 6, 6);
  EXPECT_EQ(memo->Perform(EM_LINEINDEX, static_cast<WPARAM>(-1)), 4);
  EXPECT_EQ(memo->Perform(EM_LINEFROMCHAR, static_cast<WPARAM>(-1)), 1);
  // A later line starts lower in the memo; a character further along a
  // line stands further right.
  const auto point = [](TCustomEdit* e, Integer i) { return e->Perform(EM_POSFROMCHAR, static_cast<WPARAM>(i)); };
  EXPECT_GT(HiWord(point(memo, 4)), HiWord(point(memo, 0)));
  EXPECT_EQ(LoWord(point(memo, 4)), LoWord(point(memo, 0)));
  EXPECT_GT(LoWord(point(memo, 6)), LoWord(point(memo, 4)));
  EXPECT_GT(LoWord(point(edit, 4)), LoWord(point(edit, 0)));
  EXPECT_EQ(point(memo, 40), static_cast<LRESULT>(-1));
  // And back: the character at a character's place, with its line.
  for (auto [e, i, line] : {std::tuple<TCustomEdit*, int, int>{memo, 0, 0}, {memo, 6, 1}, {memo, 1, 0}, {edit, 4, 0}, {edit, 9, 0}}) {
    const LRESULT at = point(e, i);
    const LRESULT hit = e->Perform(EM_CHARFROMPOS, 0, MakeLParam(LoWord(at) + 1, HiWord(at) + 2));
    EXPECT_EQ(LoWord(hit), i) << e->ClassName();
    EXPECT_EQ(HiWord(hit), line) << e->ClassName();
  }
}

// The messages a text cursor moves a field's view with: the first line
// shown, lines scrolled, the caret scrolled into view. A one-line field
// answers the first character it shows and has no lines to scroll.
TEST_F(StdCtrlsTest, EditsAnswerTheScrollMessagesOfATextCursor) {
  auto* memo = Add<TMemo>(10, 10, 200, 120);
  auto* edit = Add<TEdit>(10, 140, 80, 24);
  std::string text;
  for (int i = 0; i < 100; ++i) text += "line " + std::to_string(i) + "\r\n";
  memo->SetText(text);
  Pump();
  const auto first = [](TCustomEdit* e) { return static_cast<Integer>(e->Perform(EM_GETFIRSTVISIBLELINE)); };
  EXPECT_EQ(first(memo), 0);
  EXPECT_EQ(memo->Perform(EM_LINESCROLL, 0, 30), 1);
  EXPECT_EQ(first(memo), 30);
  memo->Perform(EM_LINESCROLL, 0, -10);
  EXPECT_EQ(first(memo), 20);
  memo->Perform(EM_LINESCROLL, 0, -50);
  EXPECT_EQ(first(memo), 0) << "no further than the first line";
  // The caret on line 90, scrolled into view: the view shows line 90.
  const auto line90 = static_cast<WPARAM>(memo->Perform(EM_LINEINDEX, 90));
  memo->Perform(EM_SETSEL, line90, static_cast<LPARAM>(line90));
  EXPECT_EQ(memo->Perform(EM_SCROLLCARET), 1);
  Pump();
  const Integer shown = first(memo);
  EXPECT_LE(shown, 90);
  EXPECT_GT(shown, 90 - 120 / 10) << "line 90 is inside the view";

  edit->SetText("a field far too narrow for all of this text");
  EXPECT_EQ(edit->Perform(EM_LINESCROLL, 0, 1), 0);
  edit->Perform(EM_SETSEL, 0, 0);
  Pump();
  EXPECT_EQ(first(edit), 0);
  edit->Perform(EM_SETSEL, 44, 44);
  edit->Perform(EM_SCROLLCARET);
  Pump();
  EXPECT_GT(first(edit), 10) << "the field shows the text's end";
}

TEST_F(StdCtrlsTest, ReplacingTheSelectionOfAnEditOrAMemo) {
  auto* edit = Add<TEdit>(10, 10, 200, 24);
  auto* memo = Add<TMemo>(10, 50, 200, 120);
  edit->SetText("one two three");
  memo->SetText("ab\r\n\xCE\xB1" "c d");
  int changes = 0;
  edit->OnChange = [&](TObject*) { ++changes; };
  struct Row {
    TCustomEdit* edit;
    Integer from, to;
    const char* with;
    std::string text;
    Cardinal caret;
  };
  const Row rows[] = {
      {edit, 4, 7, "2", "one 2 three", 5},
      {edit, 0, 0, "\xCE\xB1 ", "\xCE\xB1 one 2 three", 2},
      // Across a line break, and a new one typed in.
      {memo, 1, 5, "x\r\ny", "ax\r\nyc d", 5},
      {memo, 6, 7, "", "ax\r\nycd", 6},
  };
  for (const Row& row : rows) {
    row.edit->Perform(EM_SETSEL, static_cast<WPARAM>(row.from), row.to);
    row.edit->Perform(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(row.with));
    EXPECT_EQ(row.edit->Text(), row.text) << row.with;
    EXPECT_EQ(Selection(row.edit), std::make_pair(row.caret, row.caret)) << row.with;
  }
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(memo->Lines()->Count(), 2);
  // A read-only edit takes it too: the program, not the user, writes.
  edit->SetReadOnly(true);
  edit->Perform(EM_SETSEL, 0, -1);
  edit->Perform(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("all"));
  EXPECT_EQ(edit->Text(), "all");
}

namespace {

// A panel that hears its children's notifications (WM_COMMAND) and, when
// told to, keeps them to itself.
class NoticePanel : public TPanel {
 public:
  using TPanel::TPanel;
  std::vector<std::pair<Word, TWinControl*>> heard;
  bool keep = false;
  void Dispatch(TMessage& m) override {
    if (m.Msg == WM_COMMAND) {
      heard.emplace_back(HiWord(static_cast<Cardinal>(m.WParam)), FindControl(static_cast<HWND>(m.LParam)));
      if (keep) return;
    }
    TPanel::Dispatch(m);
  }
};

}  // namespace

TEST_F(StdCtrlsTest, NativeControlsTellTheirParentWhatHappenedBeforeActingOnIt) {
  auto* panel = Add<NoticePanel>(0, 0, 300, 200);
  auto* edit = Add<TEdit>(10, 10, 120, 21, panel);
  auto* combo = Add<TComboBox>(10, 40, 120, 21, panel);
  combo->Items()->SetCommaText("Low,High");
  Pump();
  std::vector<std::string> log;
  edit->OnChange = [&](TObject*) {
    log.push_back("edit change after " + std::to_string(panel->heard.size()) + " heard");
  };
  combo->OnChange = [&](TObject*) { log.push_back("combo change " + combo->Text()); };
  combo->OnSelect = [&](TObject*) { log.push_back("combo select " + combo->Text()); };
  combo->OnCloseUp = [&](TObject*) { log.push_back("combo closeup"); };

  // Typed and set text alike: EN_CHANGE reaches the parent first, and the
  // edit's OnChange follows once.
  QTest::keyClicks(edit->Widget(), "ab");
  edit->SetText("xyz");
  using Heard = std::vector<std::pair<Word, TWinControl*>>;
  EXPECT_EQ(panel->heard, (Heard{{EN_CHANGE, edit}, {EN_CHANGE, edit}, {EN_CHANGE, edit}}));
  EXPECT_EQ(log, (std::vector<std::string>{"edit change after 1 heard", "edit change after 2 heard",
                                           "edit change after 3 heard"}));

  // The combo's field typed: CBN_EDITCHANGE; set in code: no notice (nor
  // OnChange).
  panel->heard.clear();
  log.clear();
  auto* qc = static_cast<QComboBox*>(combo->Widget());
  QTest::keyClicks(qc->lineEdit(), "L");
  combo->SetText("High");
  EXPECT_EQ(panel->heard, (Heard{{CBN_EDITCHANGE, combo}}));
  EXPECT_EQ(log, (std::vector<std::string>{"combo change L"}));

  // An item chosen from the dropped list: CBN_DROPDOWN, CBN_SELCHANGE with
  // the item already the box's, then CBN_CLOSEUP behind it.
  panel->heard.clear();
  log.clear();
  combo->SetDroppedDown(true);
  Pump();
  QAbstractItemView* view = qc->view();
  ASSERT_TRUE(view->isVisible());
  view->setCurrentIndex(view->model()->index(0, 0));
  QTest::keyClick(view, Qt::Key_Return);
  Pump();
  EXPECT_EQ(panel->heard, (Heard{{CBN_DROPDOWN, combo}, {CBN_SELCHANGE, combo}, {CBN_CLOSEUP, combo}}));
  EXPECT_EQ(combo->ItemIndex(), 0);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "combo closeup");
  EXPECT_NE(std::find(log.begin(), log.end(), "combo select Low"), log.end());

  // A parent that keeps the notice to itself still leaves the control its
  // own change.
  panel->keep = true;
  panel->heard.clear();
  log.clear();
  QTest::keyClicks(edit->Widget(), "!");
  EXPECT_EQ(panel->heard, (Heard{{EN_CHANGE, edit}}));
  EXPECT_EQ(log, (std::vector<std::string>{"edit change after 1 heard"}));

  // Without a parent window the control hears itself.
  auto* lone = new TEdit(form);
  int loneChanges = 0;
  lone->OnChange = [&](TObject*) { ++loneChanges; };
  lone->SetText("a");
  EXPECT_EQ(loneChanges, 1);
  Free(lone);
}

namespace {

// Reached from the keyboard or given the focus by the program, a one-line
// edit offers its whole text to be typed over; a click, a memo or an edit
// told not to keep the caret where it was.
TEST_F(StdCtrlsTest, AnEditEnteredWithoutAClickOffersItsWholeTextWhenItAutoSelects) {
  auto* before = Add<TEdit>(10, 10, 120, 21);
  struct Case {
    const char* name;
    bool memo;
    bool autoSelect;
    bool byClick;
    bool selected;
  } const cases[] = {
      {"edit, focus from the program", false, true, false, true},
      {"edit without AutoSelect", false, false, false, false},
      {"edit, clicked", false, true, true, false},
      {"memo", true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCustomEdit* edit = c.memo ? static_cast<TCustomEdit*>(Add<TMemo>(10, 40, 120, 60)) : Add<TEdit>(10, 40, 120, 21);
    edit->SetAutoSelect(c.autoSelect);
    edit->SetText("old");
    edit->SetSelStart(1);
    before->SetFocus();
    Pump();
    ASSERT_TRUE(before->Focused());
    if (c.byClick)
      QTest::mouseClick(edit->Widget(), Qt::LeftButton, {}, QPoint(edit->Widget()->width() - 8, 8));
    else
      edit->SetFocus();
    Pump();
    ASSERT_TRUE(edit->Focused());
    EXPECT_EQ(edit->SelLength(), c.selected ? 3 : 0);
    QTest::keyClicks(edit->Widget(), "ab");
    EXPECT_EQ(edit->Text() == "ab", c.selected) << edit->Text();
    Free(edit);
  }
}

// A number field does the same: entered from the keyboard or by the
// program it offers its number to be typed over; a click places the caret
// in it, the number kept.
TEST_F(StdCtrlsTest, ASpinEditEnteredWithoutAClickOffersItsWholeNumber) {
  auto* before = Add<TEdit>(10, 10, 120, 21);
  for (const bool byClick : {false, true}) {
    SCOPED_TRACE(byClick ? "clicked" : "focus from the program");
    auto* spin = Add<TSpinEdit>(10, 40, 100, 22);
    spin->SetMaxValue(99999);
    spin->SetValue(300);
    before->SetFocus();
    Pump();
    ASSERT_TRUE(before->Focused());
    auto* line = spin->Widget()->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    if (byClick)
      QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(2, line->height() / 2));
    else
      spin->SetFocus();
    Pump();
    ASSERT_TRUE(spin->Focused());
    EXPECT_EQ(line->selectedText().size(), byClick ? 0 : 3);
    QTest::keyClicks(line, "42");
    EXPECT_EQ(spin->Value(), byClick ? 42300 : 42);
    Free(spin);
  }
}

}  // namespace
