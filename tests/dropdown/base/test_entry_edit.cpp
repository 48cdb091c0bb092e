// The drop-down edit's entry rules on a real edit field, under the en-US
// separators and a comma-decimal locale: characters typed (as the class
// library's WM_CHAR and as real keys) per edit kind, the float caret rules,
// thousands grouping as digits arrive, paste, the text set and read, the
// kind and precision changes, leaving the field, and the change notices
// the reformatting holds back.
#include <gtest/gtest.h>

#include <QPoint>
#include <QTest>
#include <string>
#include <vector>

#include "DropdownTestSupport.h"
#include "dropdown/LumDropDown.h"
#include "rtl/Locale.h"
#include "vcl/Clipbrd.h"
#include "vcl/Messages.h"
#include "vcl/StdCtrls.h"
#include "vcl/WinApi.h"

namespace dropdown {
namespace {

using namespace ddtest;

// Sets both separators itself, so tests that use it don't depend on what a fresh TFormatSettings
// holds.
rtl::TFormatSettings EditEnUs() {
  rtl::TFormatSettings s;
  s.DecimalSeparator = '.';
  s.ThousandSeparator = ',';
  return s;
}
// The two separators swap roles here: "1.234" is one thousand two hundred thirty-four, and "1,234"
// has three decimals.
rtl::TFormatSettings EditCommaDecimal() {
  rtl::TFormatSettings s;
  s.DecimalSeparator = ',';
  s.ThousandSeparator = '.';
  return s;
}

// Both controls are created with the form as owner and parent, so the destructor frees the form
// alone. The two pointers must not be used after that.
struct EditEntryRig {
  TForm* owner = MakeForm(300, 120);
  TLumCustomDropDown* drop = nullptr;
  // Somewhere else for the focus to go: focusing it makes the drop-down run its leaving rules.
  TEdit* other = nullptr;
  // OnChange calls since the last Prepare, or since construction if there was none.
  int changes = 0;

  EditEntryRig() {
    drop = new TLumCustomDropDown(owner);
    drop->SetParent(owner);
    drop->SetBounds(10, 10, 160, 22);
    other = new TEdit(owner);
    other->SetParent(owner);
    other->SetBounds(10, 60, 100, 22);
    // The handler keeps this pointer, so a rig must stay where it was built and not be copied.
    drop->OnChange = [this](TObject*) { ++changes; };
    Pump();
  }
  ~EditEntryRig() { Free(owner); }

  // Text and caret (or selection) as the edit holds them before typing.
  void Prepare(TEditKind kind, int16_t precision, const char* text, int caret, int selection = 0) {
    // Kind goes first: the whole-number kind does not store a precision, so one set while the
    // previous row's ekInteger still held would be lost. Both setters may also rewrite the text,
    // so the text comes after them.
    drop->SetEditKind(kind);
    drop->SetPrecision(precision);
    // Written as given, without formatting, so half-typed or wrongly grouped texts such as
    // "1,2345" can be a starting point.
    drop->SetTextDirect(text);
    drop->SetSelStart(caret);
    // The length counts from the caret set just before. With 0 the caret stands alone.
    if (selection) drop->SetSelLength(selection);
    // Cleared last, so that notices raised by the setup itself are not counted.
    changes = 0;
  }
  void TypeChars(const std::string& chars) {
    // The message goes straight to the control, so no focus is needed. The cast keeps bytes from
    // 0x80 up from being sign-extended into huge character codes. Each byte is one message, so
    // this suits ASCII only.
    for (char c : chars) drop->Perform(WM_CHAR, static_cast<unsigned char>(c), 0);
  }
  std::string Text() const { return drop->Text(); }
};

// One row: the state before typing, the characters sent, and the text and caret after the last of
// them. A selection starts at the caret and runs to the right.
struct EditTypingCase {
  const char* name;
  TEditKind kind;
  int16_t precision;
  const char* text;
  int caret, selection;
  const char* typed;
  const char* expected;
  int expectedCaret;
};

// One rig serves the whole table, since Prepare sets kind, precision, text and caret anew for each
// row. The caller's locale scope must already be in place, because the separators decide what each
// character does.
void RunEditTyping(const EditTypingCase* cases, size_t n) {
  EditEntryRig rig;
  for (size_t i = 0; i < n; ++i) {
    const EditTypingCase& c = cases[i];
    SCOPED_TRACE(c.name);
    rig.Prepare(c.kind, c.precision, c.text, c.caret, c.selection);
    rig.TypeChars(c.typed);
    EXPECT_EQ(rig.Text(), c.expected);
    EXPECT_EQ(rig.drop->SelStart(), c.expectedCaret);
    // Holds for each row, also where a selection was typed over or the character was refused.
    EXPECT_EQ(rig.drop->SelLength(), 0);
  }
}

using TEditKind::ekFloat;
using TEditKind::ekFloatThousands;
using TEditKind::ekInteger;
using TEditKind::ekText;

TEST(DropDownEntryEdit, TypingUnderEnUsSeparators) {
  rtl::TFormatSettingsScope scope(EditEnUs());
  // In full decimals a digit overwrites instead of inserting: "12.34" with the caret at 4 and "9"
  // typed gives "12.39", caret 5. In the thousands kind the caret keeps its distance from the end:
  // "9" typed at 1 in "123,456" gives "1923,456" with the caret at 2, six from the end, and
  // regrouping to the nine characters of "1,923,456" puts it at 3.
  const EditTypingCase cases[] = {
      {"free text takes anything", ekText, 0, "ab", 2, 0, "c-1.,x", "abc-1.,x", 8},
      {"a typed character replaces the selection", ekText, 0, "abcd", 1, 2, "X", "aXd", 2},
      {"backspace deletes before the caret", ekText, 0, "abc", 2, 0, "\b", "ac", 1},
      {"backspace at the start deletes nothing", ekText, 0, "abc", 0, 0, "\b", "abc", 0},
      {"integer: digits only", ekInteger, 0, "", 0, 0, "1a2.3-4 ", "1234", 4},
      {"integer: no minus anywhere", ekInteger, 0, "12", 0, 0, "-", "12", 0},
      {"float: two points on an empty edit", ekFloat, 2, "", 0, 0, "..", "0.", 2},
      {"float: the second point jumps after the first", ekFloat, 2, "12.5", 1, 0, ".", "12.5", 3},
      {"float: no point with no decimals", ekFloat, 0, "12", 2, 0, ".", "12", 2},
      {"float: a digit before the last decimal overwrites it", ekFloat, 2, "12.34", 4, 0, "9", "12.39", 5},
      {"float: a digit after the first decimal overwrites the next", ekFloat, 2, "12.34", 3, 0, "7", "12.74", 4},
      {"float: a digit at the end of full decimals is dropped", ekFloat, 2, "12.34", 5, 0, "9", "12.34", 5},
      {"float: integer digits still go in", ekFloat, 2, "12.34", 0, 0, "5", "512.34", 1},
      {"float: no minus", ekFloat, 2, "1", 0, 0, "-", "1", 0},
      {"float: letters dropped", ekFloat, 2, "1", 1, 0, "ae", "1", 1},
      {"float: a thousands separator three digits in", ekFloat, 2, "1234", 1, 0, ",", "1,234", 2},
      {"float: a thousands separator two from another", ekFloat, 2, "1,234", 4, 0, ",", "1,234", 4},
      {"float: a thousands separator four from another", ekFloat, 2, "1,2345", 6, 0, ",", "1,2345", 6},
      {"float: a point two from a thousands separator", ekFloat, 2, "1,234", 4, 0, ".", "1,234", 4},
      {"float: a point three from a thousands separator", ekFloat, 2, "1,234", 5, 0, ".", "1,234.", 6},
      {"thousands: digits grouped as they come", ekFloatThousands, 0, "", 0, 0, "1234", "1,234", 5},
      {"thousands: a seventh digit regroups", ekFloatThousands, 0, "123,456", 7, 0, "7", "1,234,567", 9},
      {"thousands: the caret keeps its place from the end", ekFloatThousands, 0, "123,456", 1, 0, "9", "1,923,456", 3},
      {"thousands: no typed separator", ekFloatThousands, 0, "123", 3, 0, ",", "123", 3},
      {"thousands: no point with no decimals", ekFloatThousands, 0, "123", 3, 0, ".", "123", 3},
      {"thousands: a point at the start of nothing", ekFloatThousands, 2, "", 0, 0, ".", "0.", 2},
      {"thousands: a second point jumps after the first", ekFloatThousands, 2, "1,234.5", 2, 0, ".", "1,234.5", 6},
      {"thousands: full decimals overwrite", ekFloatThousands, 2, "1,234.56", 6, 0, "9", "1,234.96", 7},
      {"thousands: backspace regroups", ekFloatThousands, 0, "1,234", 5, 0, "\b", "123", 3},
  };
  RunEditTyping(cases, std::size(cases));
}

TEST(DropDownEntryEdit, TypingUnderCommaDecimalSeparators) {
  rtl::TFormatSettingsScope scope(EditCommaDecimal());
  // The same rules with the roles swapped. A typed point groups thousands in the plain float kind,
  // but is dropped in the thousands kind, where the field places the separators itself. ",5" after
  // "1.234" is kept as the fraction, and the caret ends at 7.
  const EditTypingCase cases[] = {
      {"float: two commas on an empty edit", ekFloat, 2, "", 0, 0, ",,", "0,", 2},
      {"float: a point is the thousands separator", ekFloat, 2, "1234", 1, 0, ".", "1.234", 2},
      {"float: full decimals", ekFloat, 2, "12,34", 4, 0, "9", "12,39", 5},
      {"thousands: digits grouped with points", ekFloatThousands, 0, "", 0, 0, "1234567", "1.234.567", 9},
      {"thousands: a decimal comma kept", ekFloatThousands, 2, "1.234", 5, 0, ",5", "1.234,5", 7},
      {"thousands: a typed point dropped", ekFloatThousands, 2, "1.234", 5, 0, ".", "1.234", 5},
  };
  RunEditTyping(cases, std::size(cases));
}

TEST(DropDownEntryEdit, RealKeysGoThroughTheSameRules) {
  rtl::TFormatSettingsScope scope(EditEnUs());
  EditEntryRig rig;
  // Key events go to the field's widget, so it takes the focus first, unlike the tests that send
  // WM_CHAR directly.
  rig.drop->SetFocus();
  Pump();
  rig.Prepare(ekFloatThousands, 0, "", 0);
  Type(rig.drop, "12x34-5");
  // The "x" and "-" are dropped, and the five digits left are grouped as they arrive.
  EXPECT_EQ(rig.Text(), "12,345");
  EXPECT_EQ(rig.drop->SelStart(), 6);
  // Backspace acts as a character, so the event carries "\b" as its text. It leaves "12,34", which
  // regroups to "1,234".
  Key(rig.drop, Qt::Key_Backspace, Qt::NoModifier, "\b");
  EXPECT_EQ(rig.Text(), "1,234");
  // Delete in the thousands kind groups what is left.
  rig.drop->SetSelStart(0);
  Key(rig.drop, Qt::Key_Delete);
  // Deleting the "1" leaves ",234", and regrouping also removes the separator that now stands
  // first.
  EXPECT_EQ(rig.Text(), "234");
  // The caret was four characters from the end and only three are left, so it has to stop at 0 and
  // not go negative.
  EXPECT_EQ(rig.drop->SelStart(), 0);
  EXPECT_TRUE(rig.drop->Modified());
  rig.Prepare(ekText, 0, "", 0);
  // Free text filters nothing, so letters beyond ASCII, the comma and the minus all arrive.
  Type(rig.drop, "Grüße, 1-2");
  EXPECT_EQ(rig.Text(), "Grüße, 1-2");
}

TEST(DropDownEntryEdit, EnterIsOfferedToOnKeyPressAndNeverTyped) {
  EditEntryRig rig;
  std::vector<int> pressed;
  rig.drop->OnKeyPress = [&](TObject*, WideChar& k) { pressed.push_back(k); };
  rig.Prepare(ekText, 0, "ab", 2);
  rig.TypeChars("\r\n");
  EXPECT_EQ(rig.Text(), "ab");
  // Only the carriage return reaches the handler. The line feed is neither offered nor typed.
  EXPECT_EQ(pressed, std::vector<int>{13});
  // A handler that drops a character keeps it out.
  rig.drop->OnKeyPress = [](TObject*, WideChar& k) {
    // The character is passed by reference, and setting it to 0 cancels it before it reaches the
    // text.
    if (k == 'x') k = 0;
  };
  rig.TypeChars("xy");
  EXPECT_EQ(rig.Text(), "aby");
}

TEST(DropDownEntryEdit, ANonEditableOrReadOnlyDropDownTakesNoCharacters) {
  EditEntryRig rig;
  rig.Prepare(ekText, 0, "ab", 2);
  rig.drop->SetEditorEnabled(false);
  // The "\b" at the end checks that deleting is blocked along with inserting.
  rig.TypeChars("cd\b");
  EXPECT_EQ(rig.Text(), "ab");
  // Enabled again before read-only is set, so that each setting is shown to block typing on its
  // own.
  rig.drop->SetEditorEnabled(true);
  rig.drop->SetReadOnly(true);
  rig.TypeChars("cd\b");
  EXPECT_EQ(rig.Text(), "ab");
  EXPECT_EQ(rig.changes, 0);
}

TEST(DropDownEntryEdit, ChangeNoticesAroundWholeSelectionsAndRegrouping) {
  rtl::TFormatSettingsScope scope(EditEnUs());
  EditEntryRig rig;
  // Typing over the whole text is not told; a character dropped there
  // leaves the next change told.
  rig.Prepare(ekText, 0, "abc", 0, 3);
  rig.TypeChars("x");
  EXPECT_EQ(rig.Text(), "x");
  EXPECT_EQ(rig.changes, 0);
  // No whole selection is replaced this time, so this change is told as usual.
  rig.TypeChars("y");
  EXPECT_EQ(rig.changes, 1);
  rig.Prepare(ekInteger, 0, "123", 0, 3);
  rig.TypeChars("a");
  // Typing over a whole selection holds back a notice, but the refused "a" changes nothing. The
  // flag has to be down again, or the "4" typed next would go untold.
  EXPECT_FALSE(rig.drop->SuppressNextChange());
  rig.drop->SetSelStart(3);
  rig.TypeChars("4");
  EXPECT_EQ(rig.changes, 1);
  // Deleting the whole text by Backspace is told once.
  rig.Prepare(ekText, 0, "abc", 0, 3);
  rig.TypeChars("\b");
  EXPECT_EQ(rig.Text(), "");
  EXPECT_EQ(rig.changes, 1);
  // A digit the grouping rewrites is told once, not twice.
  rig.Prepare(ekFloatThousands, 0, "123", 3);
  rig.TypeChars("4");
  EXPECT_EQ(rig.Text(), "1,234");
  EXPECT_EQ(rig.changes, 1);
  // Grouping changes the text a second time, from "1234" to "1,234". The held-back notice must be
  // used up by then, or the user's next change would be lost.
  EXPECT_FALSE(rig.drop->SuppressNextChange());
}

// Unlike typing, a paste can leave a selection, so both its start and its length are expected
// values.
struct EditPasteCase {
  const char* name;
  TEditKind kind;
  int16_t precision;
  const char* text;
  int caret, selection;
  const char* clip;
  const char* expected;
  int selStart, selLength;
};

TEST(DropDownEntryEdit, PasteFollowsTheKind) {
  rtl::TFormatSettingsScope scope(EditEnUs());
  // A refused paste leaves text, caret and selection alone. The minus is refused even where the
  // result, "-312", would be a whole number. "3.14159" is cut to "3.14", so the caret, which would
  // stand after seven pasted characters, stops at 4.
  const EditPasteCase cases[] = {
      {"text inserted at the caret", ekText, 0, "abef", 2, 0, "cd", "abcdef", 4, 0},
      {"text over a selection keeps it selected", ekText, 0, "abXXef", 2, 2, "cd", "abcdef", 2, 2},
      {"integer digits", ekInteger, 0, "12", 2, 0, "34", "1234", 4, 0},
      {"integer with a letter refused", ekInteger, 0, "12", 1, 0, "3a", "12", 1, 0},
      {"integer with a minus refused", ekInteger, 0, "12", 0, 0, "-3", "12", 0, 0},
      // The caret after what was pasted, as far as the formatted text goes.
      {"float formatted", ekFloat, 2, "", 0, 0, "3.14159", "3.14", 4, 0},
      {"float with a minus refused", ekFloat, 2, "1.00", 0, 0, "-", "1.00", 0, 0},
      {"float hexadecimal refused", ekFloat, 2, "1.00", 4, 0, "AB", "1.00", 4, 0},
      {"float a point without decimals refused", ekFloat, 0, "1", 1, 0, ".5", "1", 1, 0},
      {"thousands grouped and selected", ekFloatThousands, 2, "", 0, 0, "1234567.891", "1,234,567.89", 0, 12},
      {"thousands short kept at the caret", ekFloatThousands, 0, "", 0, 0, "12", "12", 2, 0},
  };
  EditEntryRig rig;
  for (const EditPasteCase& c : cases) {
    SCOPED_TRACE(c.name);
    rig.Prepare(c.kind, c.precision, c.text, c.caret, c.selection);
    // The clipboard keeps its text from row to row, so it is filled just before each paste.
    Clipboard()->SetAsText(c.clip);
    rig.drop->Perform(WM_PASTE);
    EXPECT_EQ(rig.Text(), c.expected);
    EXPECT_EQ(rig.drop->SelStart(), c.selStart);
    EXPECT_EQ(rig.drop->SelLength(), c.selLength);
  }
  // A paste over MaxLength and one into a read-only edit do nothing.
  rig.Prepare(ekText, 0, "abc", 3);
  rig.drop->SetMaxLength(4);
  Clipboard()->SetAsText("de");
  rig.drop->Perform(WM_PASTE);
  // "abc" and "de" make five characters against a limit of 4. The paste is refused whole, not cut
  // to "abcd".
  EXPECT_EQ(rig.Text(), "abc");
  // The limit is lifted first. Otherwise the next paste would be refused for its length, and the
  // read-only check would show nothing.
  rig.drop->SetMaxLength(0);
  rig.drop->SetReadOnly(true);
  rig.drop->Perform(WM_PASTE);
  EXPECT_EQ(rig.Text(), "abc");
  rig.drop->SetReadOnly(false);
  // Ctrl+V on the field comes the same way.
  rig.drop->SetFocus();
  Pump();
  rig.Prepare(ekInteger, 0, "1", 1);
  Clipboard()->SetAsText("x");
  Key(rig.drop, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(rig.Text(), "1");
  Clipboard()->SetAsText("23");
  Key(rig.drop, Qt::Key_V, Qt::ControlModifier);
  // The refused "x" must have left the caret after the "1" for the digits to land behind it.
  EXPECT_EQ(rig.Text(), "123");
  EXPECT_TRUE(rig.drop->Modified());
  // Control let go: later tests read the keyboard's state.
  Key(rig.drop, Qt::Key_Control);
}

// The value is written with a decimal point. The test turns it into a comma for the second locale
// before setting it.
struct EditSetCase {
  TEditKind kind;
  int16_t precision;
  const char* value;
  const char* enUs;
  const char* comma;
};

TEST(DropDownEntryEdit, SetTextFormatsForTheKindAndCommits) {
  // Precision 0 does not round: "3.7" stays as given. A text that is no number, such as "Error",
  // is shown unchanged, while an empty one becomes zero with the decimals asked for.
  const EditSetCase cases[] = {
      {ekText, 2, "", "", ""},
      {ekText, 2, "1234.5", "1234.5", "1234,5"},
      {ekInteger, 0, "", "0", "0"},
      {ekInteger, 0, "42", "42", "42"},
      {ekFloat, 2, "", "0.00", "0,00"},
      {ekFloat, 2, "Error", "Error", "Error"},
      {ekFloat, 0, "3.7", "3.7", "3,7"},
      {ekFloat, 3, "1234.5", "1234.500", "1234,500"},
      {ekFloatThousands, 2, "1234567.891", "1,234,567.89", "1.234.567,89"},
  };
  EditEntryRig rig;
  for (int locale = 0; locale < 2; ++locale) {
    // The rig outlives both scopes, so the field has to use the separators in force at each call,
    // not those it was created under.
    rtl::TFormatSettingsScope scope(locale == 0 ? EditEnUs() : EditCommaDecimal());
    for (const EditSetCase& c : cases) {
      rig.drop->SetEditKind(c.kind);
      rig.drop->SetPrecision(c.precision);
      std::string value = c.value;
      // The value as that locale writes it.
      if (locale == 1)
        for (char& ch : value)
          if (ch == '.') ch = ',';
      SCOPED_TRACE(std::string(c.value) + (locale ? " comma" : " en-US"));
      rig.drop->SetText(value);
      const std::string expected = locale == 0 ? c.enUs : c.comma;
      EXPECT_EQ(rig.Text(), expected);
      // What is committed is the formatted text, not the value passed in.
      EXPECT_EQ(rig.drop->CommittedText(), expected);
      EXPECT_FALSE(rig.drop->Modified());
    }
  }
  // SetTextDirect writes as given and leaves the committed text.
  rtl::TFormatSettingsScope scope(EditEnUs());
  rig.drop->SetEditKind(ekFloat);
  rig.drop->SetPrecision(2);
  rig.drop->SetText("1");
  rig.drop->SetTextDirect("7");
  EXPECT_EQ(rig.Text(), "7");
  // Still the text from SetText, in its formatted form.
  EXPECT_EQ(rig.drop->CommittedText(), "1.00");
}

TEST(DropDownEntryEdit, ValuesKindsAndPrecision) {
  rtl::TFormatSettingsScope scope(EditEnUs());
  EditEntryRig rig;
  TLumCustomDropDown* d = rig.drop;
  d->SetTextDirect("abc");
  d->SetPasswordChar('*');
  d->SetEditKind(ekInteger);  // a non-integer text becomes 0
  EXPECT_EQ(rig.Text(), "0");
  // Switching to a number kind also drops the password character.
  EXPECT_EQ(d->PasswordChar(), 0);
  // The kind change replaced the text, and that counts as a modification.
  EXPECT_TRUE(d->Modified());
  d->SetPrecision(3);  // not stored for whole numbers
  EXPECT_EQ(d->Precision(), 0);
  // A negative value can be set from code, although a typed or pasted minus is refused in this
  // kind.
  d->SetIntValue(-17);
  EXPECT_EQ(rig.Text(), "-17");
  d->SetTextDirect("FF");
  d->SetEditKind(ekFloat);  // hexadecimal becomes 0
  // No decimals yet, because the precision is still 0 from the whole-number kind.
  EXPECT_EQ(rig.Text(), "0");
  d->SetPrecision(2);  // the value written again with the decimals
  EXPECT_EQ(rig.Text(), "0.00");
  d->SetFloatValue(2.5);
  EXPECT_EQ(rig.Text(), "2.50");
  EXPECT_DOUBLE_EQ(d->GetFloatValue(), 2.5);
  d->SetPrecision(-1);  // the general format
  EXPECT_EQ(rig.Text(), "2.5");
  d->SetEditKind(ekFloatThousands);
  d->SetPrecision(1);
  d->SetFloatValue(1234567.24);
  EXPECT_EQ(rig.Text(), "1,234,567.2");
  // A half-typed number with nothing after its separator still has a value.
  d->SetTextDirect("1,234.");
  EXPECT_DOUBLE_EQ(d->GetFloatValue(), 1234);
  d->SetIntValue(98765);
  EXPECT_EQ(rig.Text(), "98,765.0");
  d->SetTextDirect("12.5");
  d->CaretToDecimal();
  // Before the separator of "12.5", where further digits extend the whole part. The next call
  // steps over it to 3.
  EXPECT_EQ(d->SelStart(), 2);
  d->CaretAfterDecimal();
  EXPECT_EQ(d->SelStart(), 3);
  d->SetTextDirect("125");
  d->CaretAfterDecimal();
  // Without a separator the caret is at 0, not at the end.
  EXPECT_EQ(d->SelStart(), 0);
  d->SelectAllText();
  EXPECT_EQ(d->SelLength(), 3);
}

TEST(DropDownEntryEdit, LeavingTheFieldFillsAnEmptyNumber) {
  rtl::TFormatSettingsScope scope(EditCommaDecimal());
  EditEntryRig rig;
  struct Case {
    TEditKind kind;
    int16_t precision;
    const char* text;
    const char* left;
  } cases[] = {
      {ekFloat, 2, "", "0,00"},
      {ekFloat, 2, "3,1", "3,10"},
      {ekFloat, 0, "", "0"},
      {ekInteger, 0, "", "0"},
      {ekFloatThousands, 2, "1234", "1.234,00"},
      {ekText, 0, "", ""},
  };
  for (const Case& c : cases) {
    rig.Prepare(c.kind, c.precision, c.text, 0);
    rig.drop->SetFocus();
    Pump();
    rig.drop->SetModified(false);
    // Moving the focus is what formats the text. "3,1" is filled up to "3,10" and "1234" becomes
    // "1.234,00", while free text stays as it is, even when empty.
    rig.other->SetFocus();
    Pump();
    EXPECT_EQ(rig.Text(), c.left) << c.text;
  }
  // Rewriting on the way out keeps Modified as it was.
  rig.Prepare(ekFloat, 2, "5", 0);
  rig.drop->SetFocus();
  Pump();
  // Cleared after entering, so that only the rewriting on the way out could raise it again.
  rig.drop->SetModified(false);
  rig.other->SetFocus();
  Pump();
  EXPECT_EQ(rig.Text(), "5,00");
  EXPECT_FALSE(rig.drop->Modified());
}

TEST(DropDownEntryEdit, EnteringSelectsAllOrPutsTheCaretBeforeTheDecimals) {
  rtl::TFormatSettingsScope scope(EditEnUs());
  EditEntryRig rig;
  rig.drop->SetEditKind(ekFloat);
  rig.drop->SetPrecision(2);
  rig.drop->SetText("123.45");
  rig.drop->SetFocus();
  Pump();
  EXPECT_EQ(rig.drop->SelStart(), 0);
  EXPECT_EQ(rig.drop->SelLength(), 6);
  // The entering rule runs when the focus arrives, so the field must lose it before the second
  // case can be tried.
  rig.other->SetFocus();
  Pump();
  rig.drop->SetAutoSelect(false);
  rig.drop->SetFocus();
  Pump();
  // Just before the point of "123.45", with nothing selected.
  EXPECT_EQ(rig.drop->SelStart(), 3);
  EXPECT_EQ(rig.drop->SelLength(), 0);
}

TEST(DropDownEntryEdit, ModifiedMovesOnlyThroughAnEditableWritableEdit) {
  EditEntryRig rig;
  TLumCustomDropDown* d = rig.drop;
  d->SetModified(true);
  EXPECT_TRUE(d->Modified());
  // The saved flag follows each change that is let through.
  EXPECT_TRUE(d->SavedModified());
  d->SetReadOnly(true);
  d->SetModified(false);
  // The call was ignored, not put off: the flag stays up after the block is lifted as well.
  EXPECT_TRUE(d->Modified());
  d->SetReadOnly(false);
  d->SetEditorEnabled(false);
  d->SetModified(false);
  EXPECT_TRUE(d->Modified());
  // Made editable again, so that the load in progress is the only thing left to block the next
  // call.
  d->SetEditorEnabled(true);
  d->BeginLoad();
  d->SetModified(false);
  d->EndLoad();
  EXPECT_TRUE(d->Modified());
  d->SetModified(false);
  EXPECT_FALSE(d->SavedModified());
}

}  // namespace
}  // namespace dropdown

namespace dropdown {
namespace {

// The middle of a character of the field, in its widget's coordinates.
QPoint CharacterMiddle(TLumCustomDropDown* drop, int index) {
  // The message packs x into the low word and y into the high word. The 16-bit signed casts keep a
  // negative coordinate, as for text scrolled out to the left, from turning into a large positive
  // one.
  const auto at = [&](int i) {
    const LRESULT r = drop->Perform(EM_POSFROMCHAR, static_cast<WPARAM>(i));
    return TPoint{static_cast<int16_t>(LoWord(static_cast<uintptr_t>(r))), static_cast<int16_t>(HiWord(static_cast<uintptr_t>(r)))};
  };
  // The next character's left edge serves as this one's right edge, so the index must not be past
  // the last character.
  const TPoint from = at(index), to = at(index + 1);
  // Four pixels below the top of the text, so that the point falls inside the line and not on its
  // edge.
  const TPoint screen = drop->ClientToScreen({(from.X + to.X) / 2, from.Y + 4});
  // The control's client area and its Qt widget may have different origins, so the point goes by
  // way of screen coordinates.
  return drop->Widget()->mapFromGlobal(QPoint(screen.X, screen.Y));
}

}  // namespace

// A press inside the selection of the focused field waits for the release,
// which then puts the caret where the pointer is; elsewhere a press goes
// to the field at once.
TEST(DropDownEntryEdit, APressInsideTheSelectionIsHeldUntilTheRelease) {
  struct Row {
    const char* name;
    int press, release;
    bool held;
    int selStartAfterPress, selLengthAfterPress;
    int caretAfterRelease;
  };
  // The selection is "world", positions 6 to 11. The second row presses at 7 and lets go at 9,
  // which tells whether the caret follows the press or the release.
  const Row rows[] = {
      {"inside", 8, 8, true, 6, 5, 8},
      {"inside, let go further on", 7, 9, true, 6, 5, 9},
      {"outside", 2, 2, false, 2, 0, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new rig for each row, so that no held press or selection carries over.
    EditEntryRig rig;
    TLumCustomDropDown* d = rig.drop;
    d->SetAutoSelect(false);
    d->SetText("hello world");
    d->SetFocus();
    Pump();
    // Selected only after the focus has arrived, since entering the field moves the caret itself.
    d->SetSelStart(6);
    d->SetSelLength(5);
    int downs = 0;
    d->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { ++downs; };
    QTest::mousePress(d->Widget(), Qt::LeftButton, {}, CharacterMiddle(d, row.press));
    EXPECT_EQ(d->DeferredClickInSelection(), row.held);
    EXPECT_EQ(d->SelStart(), row.selStartAfterPress);
    EXPECT_EQ(d->SelLength(), row.selLengthAfterPress);
    // A held press is not reported to OnMouseDown while the button is down. One outside the
    // selection is reported at once.
    EXPECT_EQ(downs, row.held ? 0 : 1);
    QTest::mouseRelease(d->Widget(), Qt::LeftButton, {}, CharacterMiddle(d, row.release));
    EXPECT_FALSE(d->DeferredClickInSelection());
    // The caret lands before the character under the pointer at the release, and the selection is
    // gone.
    EXPECT_EQ(d->SelStart(), row.caretAfterRelease);
    EXPECT_EQ(d->SelLength(), 0);
    EXPECT_EQ(d->Text(), "hello world");
  }
}

}  // namespace dropdown
