// The wide-string controls: the wide string list and its streaming, the
// text of controls with and without a window, typed and composed
// characters, the wide edits and the wide combo box, on every character of
// Unicode's own data.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>
#include <QInputMethodEvent>
#include <QString>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DropdownTestSupport.h"
#include "dropdown/VoeUni.h"
#include "rtl/CodePages.h"
#include "rtl/Streams.h"

namespace dropdown {
namespace {

using namespace ddtest;

// A missing file does not stop the loader: both vectors stay empty and the loops over them run
// zero times. UnicodeDataIsThere is the test that turns this into a visible failure.
const char* const kUnicodeData = "/usr/share/unicode/UnicodeData.txt";

// Every assigned code point of Unicode's character database but the
// controls (Cc) and the surrogates (Cs), and the characters' names.
struct UnicodeData {
  std::vector<char32_t> codePoints;
  // Not parallel to codePoints: ranges and entries whose name starts with '<' add code points but
  // no name, so an index into one vector means nothing in the other.
  std::vector<std::string> names;
  // Parsed once, on the first call, and then shared read-only by the tests of this process.
  static const UnicodeData& Get() {
    static UnicodeData d = Load();
    return d;
  }
  static UnicodeData Load() {
    UnicodeData d;
    std::ifstream in(kUnicodeData);
    std::string line;
    char32_t rangeStart = 0;
    while (std::getline(in, line)) {
      std::vector<std::string> f;
      std::stringstream ss(line);
      std::string field;
      while (std::getline(ss, field, ';')) f.push_back(field);
      // Guards the reads of f[0] to f[2] below; a blank line yields no fields and is passed over.
      if (f.size() < 3) continue;
      char32_t cp = static_cast<char32_t>(std::stoul(f[0], nullptr, 16));
      const std::string& name = f[1];
      const std::string& cat = f[2];
      // This must come before the range handling: surrogate ranges are written as First and Last
      // rows too, and both rows have to drop out together.
      if (cat == "Cc" || cat == "Cs") continue;
      // Large blocks are given as two rows. The First row only remembers its code point; the Last
      // row then adds the whole span, both ends included. The size check keeps name.size() - 8
      // from wrapping below zero.
      if (name.size() > 8 && name.compare(name.size() - 8, 8, ", First>") == 0) {
        rangeStart = cp;
        continue;
      }
      if (name.size() > 7 && name.compare(name.size() - 7, 7, ", Last>") == 0) {
        for (char32_t c = rangeStart; c <= cp; ++c) d.codePoints.push_back(c);
        continue;
      }
      d.codePoints.push_back(cp);
      if (name[0] != '<') d.names.push_back(name);
    }
    return d;
  }
  // The code points in UTF-16 strings of at most n code points each.
  std::vector<WideString> Chunks(size_t n) const {
    std::vector<WideString> out;
    WideString cur;
    size_t count = 0;
    for (char32_t c : codePoints) {
      // Beyond the basic plane a code point becomes a surrogate pair. For U+1F600 the offset is
      // 0xF600: its upper bits give 0x3D, hence 0xD83D, and its low ten bits 0x200, hence 0xDE00.
      if (c < 0x10000) {
        cur.push_back(static_cast<char16_t>(c));
      } else {
        cur.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
        cur.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
      }
      // Counts code points, not UTF-16 units, so a pair is never split between two chunks, and a
      // chunk of 2000 can hold up to 4000 units.
      if (++count == n) {
        out.push_back(cur);
        cur.clear();
        count = 0;
      }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
  }
};

// Each test gets a fresh form, which is passed to the constructor of its controls. With one
// exception the tests leave the controls to Free(form) instead of freeing them.
class WideControls : public ::testing::Test {
 protected:
  void SetUp() override { form = MakeForm(); }
  void TearDown() override { Free(form); }
  // Without a window the control gets no parent and no handle, so its text takes the windowless
  // path. Tests with several controls pass different tops to keep them from covering each other.
  template <class T>
  T* Make(bool withWindow, int top = 10) {
    auto* c = new T(form);
    if (withWindow) {
      c->SetParent(form);
      c->SetBounds(10, top, 200, 24);
      c->HandleNeeded();
    }
    return c;
  }
  TForm* form = nullptr;
};

TEST_F(WideControls, UnicodeDataIsThere) {
  ASSERT_TRUE(std::filesystem::is_regular_file(kUnicodeData))
      << kUnicodeData << " is missing: install Debian's unicode-data, whose characters these tests type";
  const auto& d = UnicodeData::Get();
  // Whatever the release, the database holds a plane's worth of named
  // characters and more, beyond the basic plane.
  EXPECT_GT(d.names.size(), 0u);
  // Holds because a range adds many code points and no name.
  EXPECT_GT(d.codePoints.size(), d.names.size());
  EXPECT_GT(d.codePoints.back(), char32_t(0xFFFF));
}

TEST_F(WideControls, EveryCharacterRoundTripsThroughEachControl) {
  auto chunks = UnicodeData::Get().Chunks(2000);
  for (bool withWindow : {false, true}) {
    auto* edit = Make<TVoeUniEdit>(withWindow, 10);
    auto* memo = Make<TVoeUniMemo>(withWindow, 40);
    auto* button = Make<TVoeUniEditBtn>(withWindow, 150);
    auto* combo = Make<TVOEUniComboBox>(withWindow, 180);
    // The four texts are set before the first is read back, so a control that disturbed another's
    // text would show up here.
    for (const WideString& chunk : chunks) {
      edit->SetText(chunk);
      memo->SetText(chunk);
      button->SetText(chunk);
      combo->SetText(chunk);
      ASSERT_EQ(edit->GetText(), chunk);
      ASSERT_EQ(memo->GetText(), chunk);
      ASSERT_EQ(button->GetText(), chunk);
      ASSERT_EQ(combo->GetText(), chunk);
    }
    // The item list keeps them too.
    combo->Items()->BeginUpdate();
    // U+2028 and U+2029 are not in category Cc, so the chunks contain them. Add has to keep such a
    // chunk as one item, although SetTextStr would cut the same text there.
    for (const WideString& chunk : chunks) combo->Items()->Add(chunk);
    combo->Items()->EndUpdate();
    ASSERT_EQ(combo->Items()->Count(), static_cast<Integer>(chunks.size()));
    for (size_t i = 0; i < chunks.size(); ++i) ASSERT_EQ(combo->Items()->Get(static_cast<Integer>(i)), chunks[i]);
    // Freed here because the second pass puts new controls at the same places on the same form.
    Free(edit);
    Free(memo);
    Free(button);
    Free(combo);
  }
}

TEST_F(WideControls, CompareWideTextAgreesWithQt) {
  const auto& names = UnicodeData::Get().names;
  // Qt promises only the sign of a comparison, so its result is reduced to -1, 0 or 1.
  // CompareWideText is compared as it stands and must return exactly these values.
  auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
  for (size_t i = 0; i < names.size(); ++i) {
    QString lower = QString::fromStdString(names[i]).toLower();
    QString upper = QString::fromStdString(names[i]).toUpper();
    WideString wl = lower.toStdU16String(), wu = upper.toStdU16String();
    ASSERT_EQ(CompareWideText(wl, wu), 0) << names[i];
    // Neighbours in the file, one lower- and one upper-cased.
    if (i + 1 < names.size()) {
      QString next = QString::fromStdString(names[i + 1]).toUpper();
      int qt = sign(lower.compare(next, Qt::CaseInsensitive));
      ASSERT_EQ(CompareWideText(wl, next.toStdU16String()), qt) << names[i] << " / " << names[i + 1];
    }
  }
  // Beyond the names' letters.
  EXPECT_EQ(CompareWideText(u"\u00C4RGER \u0130\u03A3", u"\u00E4rger \u0130\u03C3"), 0);
  // A Georgian capital and its small counterpart. The expected value is asked of Qt rather than
  // fixed at 0, so the two must agree whichever way Qt's own tables decide.
  EXPECT_EQ(sign(QString::fromUtf16(u"\u10A0").compare(QString::fromUtf16(u"\u2D00"), Qt::CaseInsensitive)),
            CompareWideText(u"\u10A0", u"\u2D00"));
}

TEST_F(WideControls, TextWithoutAWindowLivesInTheCaptionHolder) {
  auto* edit = new TVoeUniEdit(form);
  EXPECT_FALSE(edit->HandleAllocated());
  edit->SetText(WideString(u"\u4E2D\u6587 \U0001F600"));
  EXPECT_EQ(edit->GetText(), u"\u4E2D\u6587 \U0001F600");
  // SetText has already created the holder, so the text passed here must not replace its Caption.
  TWideCaptionHolder* holder = FindWideCaptionHolder(edit, u"unused");
  EXPECT_EQ(holder->Caption, u"\u4E2D\u6587 \U0001F600");
  EXPECT_EQ(FindWideCaptionHolder(edit, u"other"), holder);  // one per control
  // The 8-bit text set since wins.
  edit->SetText(AnsiString("plain"));
  EXPECT_EQ(edit->GetText(), u"plain");
  // The window shows what was kept, and keeps it when it is made again.
  edit->SetText(WideString(u"\u4E2D"));
  // From here the text has to move from the holder to the new window.
  edit->SetParent(form);
  edit->HandleNeeded();
  EXPECT_EQ(edit->GetText(), u"\u4E2D");
  edit->RecreateWnd();
  EXPECT_EQ(edit->GetText(), u"\u4E2D");
}

TEST_F(WideControls, SettingTheSameTextSendsNoChangeNotice) {
  auto* edit = Make<TVoeUniEdit>(true);
  int changes = 0;
  edit->OnChange = [&](TObject*) { ++changes; };
  SetWideText(edit, u"\u4E2D");
  EXPECT_EQ(changes, 1);
  SetWideText(edit, u"\u4E2D");
  EXPECT_EQ(changes, 1);
}

TEST_F(WideControls, TypedCharactersReachKeyPressAsThemselves) {
  auto* edit = Make<TVoeUniEdit>(true);
  edit->SetFocus();
  Pump();
  std::vector<WideChar> pressed;
  edit->OnKeyPress = [&](TObject*, WideChar& k) { pressed.push_back(k); };
  // No key code stands for this character, so it travels in the event's text alone.
  Key(edit, 0, Qt::NoModifier, QString::fromUtf16(u"\u4E2D"));
  Key(edit, Qt::Key_A, Qt::NoModifier, "A");
  EXPECT_EQ(pressed, (std::vector<WideChar>{0x4E2D, u'A'}));
  EXPECT_EQ(edit->GetText(), u"\u4E2DA");
}

TEST_F(WideControls, AnInputMethodResultArrivesAsCharacters) {
  auto* edit = Make<TVoeUniEdit>(true);
  edit->SetFocus();
  Pump();
  std::vector<WideChar> pressed;
  edit->OnKeyPress = [&](TObject*, WideChar& k) {
    pressed.push_back(k);
    if (k == u'\u6587') k = 0;  // a handler may drop one
  };
  QInputMethodEvent e;
  e.setCommitString(QString::fromUtf16(u"\u4E2D\u6587\u5B57"));
  QCoreApplication::sendEvent(edit->Widget(), &e);
  Pump();
  EXPECT_EQ(pressed, (std::vector<WideChar>{0x4E2D, 0x6587, 0x5B57}));
  EXPECT_EQ(edit->GetText(), u"\u4E2D\u5B57");
  // A character beyond the basic plane comes as its two UTF-16 units, in
  // order, and lands whole.
  pressed.clear();
  // The same event object is sent again with a new commit string. The edit keeps its earlier text,
  // which is why the final expectation starts with the two characters left from the first commit.
  e.setCommitString(QString::fromUtf16(u"\U0001F600x"));
  QCoreApplication::sendEvent(edit->Widget(), &e);
  Pump();
  EXPECT_EQ(pressed, (std::vector<WideChar>{0xD83D, 0xDE00, u'x'}));
  EXPECT_EQ(edit->GetText(), u"\u4E2D\u5B57\U0001F600x");
}

TEST_F(WideControls, TheMemoStartsUnwrappedAndKeepsItsTextWhenRecreated) {
  auto* memo = Make<TVoeUniMemo>(true);
  EXPECT_EQ(memo->Width(), 200);
  EXPECT_FALSE(memo->WordWrap());
  EXPECT_EQ(memo->ScrollBars(), ssNone);
  memo->SetText(WideString(u"first \u4E2D line\r\nsecond line"));
  memo->SetWordWrap(true);
  memo->SetScrollBars(ssBoth);
  EXPECT_EQ(memo->GetText(), u"first \u4E2D line\r\nsecond line");
  // The memo claims neither Tab nor all keys, which leaves Tab free to move the focus in the next
  // step.
  EXPECT_EQ(memo->Perform(WM_GETDLGCODE) & (DLGC_WANTTAB | DLGC_WANTALLKEYS), 0);
  // Tab moves the focus on.
  auto* next = Make<TVoeUniEdit>(true, 150);
  memo->SetFocus();
  Pump();
  Key(memo, Qt::Key_Tab, Qt::NoModifier, "\t");
  EXPECT_TRUE(next->Focused());
  EXPECT_EQ(memo->GetText(), u"first \u4E2D line\r\nsecond line");
  // Typed lines come back with CR LF.
  memo->SetText(AnsiString(""));
  memo->SetFocus();
  Pump();
  Type(memo, "ab");
  Key(memo, Qt::Key_Return, Qt::NoModifier, "\r");
  Type(memo, "c");
  EXPECT_EQ(memo->GetText(), u"ab\r\nc");
}

TEST_F(WideControls, TheWideEditWithButton) {
  auto* edit = Make<TVoeUniEditBtn>(true);
  EXPECT_EQ(edit->ButtonWidth(), 18);  // the button's real width
  std::vector<TObject*> clicks;
  edit->OnClickBtn = [&](TObject* s) { clicks.push_back(s); };
  edit->SetButtonCaption("...");
  EXPECT_EQ(edit->ButtonCaption(), "...");
  edit->SetFocus();
  Pump();
  // Disabling the editor blocks typing but not the program: SetText still takes effect, while the
  // typed x is dropped.
  edit->SetEditorEnabled(false);
  edit->SetText(WideString(u"\u4E2D"));
  Type(edit, "x");
  EXPECT_EQ(edit->GetText(), u"\u4E2D");
  Key(edit, Qt::Key_F4);
  Key(edit, Qt::Key_F4, Qt::ControlModifier);
  // F4 reports the edit itself as the sender, with or without Ctrl, while a mouse click below
  // reports the inner button.
  EXPECT_EQ(clicks, (std::vector<TObject*>{edit, edit}));
  MouseDown(edit->Button(), 3, 3);
  MouseUp(edit->Button(), 3, 3);
  EXPECT_EQ(clicks.back(), edit->Button());
  TRect r;
  edit->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  // The right edge leaves room for the 18 pixel button and 3 more: a client width of 200 would
  // give 179. The bottom lies one past the client height.
  EXPECT_EQ(r, Rect(1, 1, edit->ClientWidth() - 18 - 3, edit->ClientHeight() + 1));
  edit->SetRightAlign(true);
  EXPECT_EQ(edit->GetText(), u"\u4E2D");
}

// ------------------------------------------------------------ string lists

class WideList : public ::testing::Test {
 protected:
  // The combo has no owner, so TearDown must free it. It never gets a parent or a handle either,
  // so these tests exercise the list without a window.
  void SetUp() override { combo = new TVOEUniComboBox(nullptr); }
  void TearDown() override { Free(combo); }
  TWideStrings& L() { return *combo->Items(); }
  std::vector<WideString> All() {
    std::vector<WideString> v;
    for (Integer i = 0; i < L().Count(); ++i) v.push_back(L().Get(i));
    return v;
  }
  TVOEUniComboBox* combo = nullptr;
};

TEST_F(WideList, TextIsCutAtEveryLineBreak) {
  // CR LF counts as one break, but LF CR as two, which leaves an empty line between them. A final
  // break adds no extra line, and a NUL ends the text; the explicit length 3 is needed to get that
  // NUL into the string.
  struct Case {
    WideString text;
    std::vector<WideString> lines;
  } cases[] = {
      {u"a\r\nb\r\n", {u"a", u"b"}},
      {u"a\n\rb", {u"a", u"", u"b"}},
      {u"a\u2028b", {u"a", u"b"}},
      {u"a\u2029b\x0B" u"c\x0C" u"d", {u"a", u"b", u"c", u"d"}},
      {u"a\r\r\nb", {u"a", u"", u"b"}},
      {u"", {}},
      {u"\r\n", {u""}},
      {WideString(u"a\0b", 3), {u"a"}},
      {u"last", {u"last"}},
  };
  for (const auto& c : cases) {
    L().SetTextStr(c.text);
    EXPECT_EQ(All(), c.lines);
  }
  L().Clear();
  EXPECT_EQ(L().GetTextStr(), u"");
  L().Add(u"");
  // Each item is written with its own CR LF, so a list holding one empty item can be told apart
  // from an empty list.
  EXPECT_EQ(L().GetTextStr(), u"\r\n");
  L().SetText(u"x\ny");
  TWideStrBlock t = L().GetText();
  EXPECT_EQ(WideString(t.get()), u"x\r\ny\r\n");
}

TEST_F(WideList, FindingMovingAndComparing) {
  L().SetTextStr(u"x\r\ny\r\nz\r\n");
  L().Move(2, 0);
  EXPECT_EQ(All(), (std::vector<WideString>{u"z", u"x", u"y"}));
  L().Exchange(0, 2);
  EXPECT_EQ(All(), (std::vector<WideString>{u"y", u"x", u"z"}));
  L().Put(1, u"\u00C4pfel");
  // IndexOf ignores case, also beyond ASCII, whereas Equals below treats the same difference in
  // case as a different list.
  EXPECT_EQ(L().IndexOf(u"\u00E4PFEL"), 1);
  EXPECT_EQ(L().IndexOf(u"none"), -1);
  auto* other = new TVOEUniComboBox(nullptr);
  other->Items()->Assign(&L());
  EXPECT_TRUE(other->Items()->Equals(L()));
  other->Items()->Put(1, u"\u00E4PFEL");
  EXPECT_FALSE(other->Items()->Equals(L()));
  Free(other);
  L().Clear();
  EXPECT_EQ(L().IndexOf(u"x"), -1);
}

TEST_F(WideList, AnItemOutsideTheListIsRefused) {
  L().SetTextStr(u"a\r\nb\r\n");
  struct Case {
    Integer index;
    bool taken;
  } cases[] = {{-1, false}, {3, false}, {2, true}, {0, true}};
  // The order matters: index 3 is refused while the list has two items. Index 2 equals Count and
  // appends, giving three items, after which 3 would be a valid place too.
  for (const auto& c : cases) {
    Integer before = L().Count();
    if (c.taken) {
      L().Insert(c.index, u"\u4E2D");
      EXPECT_EQ(L().Count(), before + 1) << c.index;
      EXPECT_EQ(L().Get(c.index), u"\u4E2D") << c.index;
    } else {
      try {
        L().Insert(c.index, u"\u4E2D");
        ADD_FAILURE() << "no error for " << c.index;
      } catch (const EOutOfResources& e) {
        EXPECT_EQ(e.Message(), "Unable to insert a line");
      }
      EXPECT_EQ(L().Count(), before) << c.index;
    }
  }
  EXPECT_EQ(All(), (std::vector<WideString>{u"\u4E2D", u"a", u"b", u"\u4E2D"}));
}

TEST_F(WideList, ObjectsTravelWithTheirStrings) {
  int a = 1, b = 2;
  L().AddObject(u"a", &a);
  L().AddObject(u"b", &b);
  // The pointer to b follows its string: Exchange brings it to index 0, Move returns it to 1, and
  // Put changes the text there but keeps the object.
  L().Exchange(0, 1);
  EXPECT_EQ(L().Objects(0), &b);
  L().Move(0, 1);
  EXPECT_EQ(L().Objects(1), &b);
  L().Put(1, u"bee");
  EXPECT_EQ(L().Objects(1), &b);
  rtl::TStringList ansi;
  L().AssignTo(ansi);
  EXPECT_EQ(ansi.Objects(1), &b);
  EXPECT_EQ(ansi.Get(1), "bee");
}

TEST_F(WideList, TheAnsiView) {
  rtl::TStringList three;
  three.SetText("\xC3\xA4ins\r\nzwei\r\ndrei\r\n");
  L().Add(u"old");
  L().SetAnsiStrings(&three);
  EXPECT_EQ(All(), (std::vector<WideString>{u"\u00E4ins", u"zwei", u"drei"}));
  // The view works on the same list, not on a copy: what is added or deleted through it shows in
  // L() at once. Its strings are UTF-8.
  rtl::TStrings* view = L().AnsiStrings();
  EXPECT_EQ(view->Count(), 3);
  EXPECT_EQ(view->Get(0), "\xC3\xA4ins");
  view->Add("vier");
  EXPECT_EQ(L().Get(3), u"vier");
  view->Delete(0);
  EXPECT_EQ(L().Count(), 3);
  EXPECT_EQ(view->GetObject(0), nullptr);
}

TEST_F(WideList, AssignmentFromOtherClassesFails) {
  TBitmap bmp;
  EXPECT_THROW(L().Assign(&bmp), rtl::EConvertError);
  EXPECT_THROW(L().AssignTo(&bmp), rtl::EConvertError);
}

TEST_F(WideList, TheWideStringsPropertyRoundTrips) {
  // The last CR LF pair makes a third, empty item, which must survive the streaming as well.
  L().SetTextStr(u"one\r\n\u4E2D\U0001F600\r\n\r\n");
  rtl::TMemoryStream s;
  {
    TWriter w(s);
    L().DefineProperties(w);
  }
  s.SetPosition(0);
  auto* back = new TVOEUniComboBox(nullptr);
  // Reading has to replace this item, not append to it.
  back->Items()->Add(u"replaced");
  {
    TReader r(s);
    // DefineProperties serves both directions: given a writer it stores the list, given a reader
    // it loads it.
    r.ReadDefinedProperty("TComboBoxStrings", [&](TFiler& f) { back->Items()->DefineProperties(f); });
  }
  EXPECT_TRUE(back->Items()->Equals(L()));
  // Nothing stored for an empty list without an ancestor, nor for a list
  // equal to its ancestor.
  back->Items()->Clear();
  rtl::TMemoryStream empty;
  {
    TWriter w(empty);
    back->Items()->DefineProperties(w);
  }
  EXPECT_EQ(empty.Size(), 0);
  rtl::TMemoryStream same;
  {
    TWriter w(same);
    back->Items()->Assign(&L());
    w.SetAncestor(&L());
    back->Items()->DefineProperties(w);
  }
  EXPECT_EQ(same.Size(), 0);
  Free(back);
}

TEST_F(WideList, AFormFileWithEightBitStringsLoads) {
  // "WideStrings" as a form file writes it, with 8-bit values.
  rtl::TMemoryStream s;
  {
    TWriter w(s);
    w.WriteStr("WideStrings");
    w.WriteListBegin();
    w.WriteString("caf\xC3\xA9");
    // Longer than 255 characters, more than a length of one byte can hold.
    w.WriteString(std::string(300, 'x'));
    w.WriteWideString(u"\u4E2D");
    w.WriteListEnd();
  }
  s.SetPosition(0);
  TReader r(s);
  r.ReadDefinedProperty("TComboBoxStrings", [&](TFiler& f) { L().DefineProperties(f); });
  EXPECT_EQ(All(), (std::vector<WideString>{u"caf\u00E9", WideString(300, u'x'), u"\u4E2D"}));
  // An unknown property is an error.
  rtl::TMemoryStream bad;
  {
    TWriter w(bad);
    w.WriteStr("Other");
  }
  bad.SetPosition(0);
  TReader rb(bad);
  EXPECT_THROW(rb.ReadDefinedProperty("TComboBoxStrings", [&](TFiler& f) { L().DefineProperties(f); }),
               rtl::EReadError);
}

// ------------------------------------------------------------ wide combo box

TEST_F(WideControls, TheWideComboKeepsItsCharacters) {
  auto* combo = Make<TVOEUniComboBox>(true);
  combo->Items()->Add(u"\u4E2D\u6587");
  combo->Items()->Add(u"Beta");
  combo->SetText(WideString(u"typed \U0001F600"));
  // Emptying the list must leave the typed text alone.
  combo->Items()->Clear();
  EXPECT_EQ(combo->GetText(), u"typed \U0001F600");
  combo->Items()->Add(u"\u4E2D\u6587");
  combo->Items()->Add(u"Beta");
  EXPECT_EQ(combo->Items()->IndexOf(u"bETA"), 1);
  // Choosing from the list puts the item's text in.
  int clicks = 0, changes = 0;
  combo->OnClick = [&](TObject*) { ++clicks; };
  combo->OnChange = [&](TObject*) { ++changes; };
  combo->SetItemIndex(0);
  // Sends the notification that a user's choice would cause. OnClick must fire exactly once over
  // both steps, while the number of change notices is left open.
  combo->Perform(CN_COMMAND, MakeWParam(0, CBN_SELCHANGE));
  EXPECT_EQ(combo->GetText(), u"\u4E2D\u6587");
  EXPECT_EQ(clicks, 1);
  EXPECT_GE(changes, 1);
}

TEST_F(WideControls, BackspaceInTheWideComboOnlyFiresTheEvent) {
  auto* combo = Make<TVOEUniComboBox>(true);
  combo->SetText(AnsiString("abc"));
  combo->SetFocus();
  Pump();
  std::vector<WideChar> pressed;
  combo->OnKeyPress = [&](TObject*, WideChar& k) { pressed.push_back(k); };
  // Puts the caret behind the c, so Backspace has something to delete. End itself must not reach
  // OnKeyPress.
  Key(combo, Qt::Key_End);
  Key(combo, Qt::Key_Backspace, Qt::NoModifier, "\b");
  EXPECT_EQ(pressed, (std::vector<WideChar>{8}));
  EXPECT_EQ(combo->GetText(), u"ab");
}

TEST_F(WideControls, AFailingKeyHandlerOfTheWideComboReachesTheApplication) {
  auto* combo = Make<TVOEUniComboBox>(true);
  combo->SetText(AnsiString(""));
  combo->SetFocus();
  Pump();
  combo->OnKeyPress = [](TObject*, WideChar&) { throw rtl::Exception("refused"); };
  int handled = 0;
  // Application is shared with the other tests and the handler below refers to a local counter, so
  // the old handler must be back before this test ends.
  auto saved = Application->OnException;
  Application->OnException = [&](TObject*, rtl::Exception& e) {
    EXPECT_EQ(e.Message(), "refused");
    ++handled;
  };
  Type(combo, "a");
  Application->OnException = saved;
  EXPECT_EQ(handled, 1);
  // The box goes on working.
  combo->OnKeyPress = nullptr;
  Type(combo, "b");
  // Looks at the last character only; whether the refused a went in is not settled here.
  EXPECT_EQ(combo->GetText().back(), u'b');
}

TEST_F(WideControls, EnterOrEscapeClosesAnOpenList) {
  auto* combo = Make<TVOEUniComboBox>(true);
  combo->Items()->Add(u"one");
  combo->SetText(AnsiString("on"));
  combo->SetDroppedDown(true);
  Pump();
  ASSERT_TRUE(combo->DroppedDown());
  // Sent straight to WndProc so that Result can be read. It must be nonzero, and the text must
  // stay "on" instead of being completed to the item "one".
  TMessage m{WM_CHAR, VK_RETURN, 0, 0};
  combo->WndProc(m);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_NE(m.Result, 0);
  EXPECT_EQ(combo->GetText(), u"on");
}

}  // namespace
}  // namespace dropdown
