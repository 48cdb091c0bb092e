// The line store on its own: loading and saving, adding and inserting,
// records, the journal, attached to a stand-in editor and detached.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "../MemoCorpus.h"
#include "FakeEditor.h"
#include "memo/text/MemoChars.h"
#include "rtl/Exceptions.h"

using namespace memo;
using namespace memotest;
using Lines = std::vector<std::string>;

namespace {

// One text is loaded twice, into a store with an editor and into one without. The two line lists
// differ where the text has TABs, and saved is compared for the attached store.
struct LoadCase {
  const char* name;
  std::string bytes;
  Lines attached;   // lines with an editor (TABs expanded)
  Lines detached;   // lines without one
  std::string saved;  // SaveToString after the attached load
  bool mended;        // the row differs from the unmended rules
};

// The length is given because a string built from the bare literal would end at the NUL and hold
// just "a".
const std::string kNul("a\0b\nc", 5);

const LoadCase kLoadCases[] = {
    {"CR LF", "a\r\nb\r\n", {"a", "b"}, {"a", "b"}, "a\r\nb\r\n", false},
    {"LF", "a\nb", {"a", "b"}, {"a", "b"}, "a\r\nb\r\n", false},
    {"CR", "a\rb\r", {"a", "b"}, {"a", "b"}, "a\r\nb\r\n", false},
    {"mixed breaks", "a\r\nb\nc\rd", {"a", "b", "c", "d"}, {"a", "b", "c", "d"}, "a\r\nb\r\nc\r\nd\r\n", false},
    {"CR CR LF is two breaks", "a\r\r\nb", {"a", "", "b"}, {"a", "", "b"}, "a\r\n\r\nb\r\n", false},
    {"LF LF, final CR", "x\n\ny\r", {"x", "", "y"}, {"x", "", "y"}, "x\r\n\r\ny\r\n", false},
    {"lone CRs before an LF", "a\rb\rc\r\nd\ne", {"a", "b", "c", "d", "e"}, {"a", "b", "c", "d", "e"},
     "a\r\nb\r\nc\r\nd\r\ne\r\n", false},
    {"CR LF across eight bytes", "0123456\r\nab", {"0123456", "ab"}, {"0123456", "ab"}, "0123456\r\nab\r\n", false},
    {"a lone CR at the eighth byte", "0123456\r89\r\nx", {"0123456", "89", "x"}, {"0123456", "89", "x"},
     "0123456\r\n89\r\nx\r\n", false},
    // Lines found sixteen bytes at a time: breaks, TABs and multibyte
    // characters on both sides of a block's edge.
    {"CR LF across sixteen bytes", "0123456789abcde\r\nab", {"0123456789abcde", "ab"}, {"0123456789abcde", "ab"},
     "0123456789abcde\r\nab\r\n", false},
    {"a lone CR at the sixteenth byte", "0123456789abcde\r0\r\nx", {"0123456789abcde", "0", "x"},
     {"0123456789abcde", "0", "x"}, "0123456789abcde\r\n0\r\nx\r\n", false},
    {"a TAB after the last break of a block", "x\r\n0123456789ab\tcdefghijklmnopqrstuvwxyz0123456789\r\nz",
     {"x", "0123456789ab    cdefghijklmnopqrstuvwxyz0123456789", "z"},
     {"x", "0123456789ab\tcdefghijklmnopqrstuvwxyz0123456789", "z"},
     "x\r\n0123456789ab    cdefghijklmnopqrstuvwxyz0123456789\r\nz\r\n", false},
    {"a TAB two blocks after its line starts", "0123456789\r\naaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\tb\r\nk0123456789abcdef",
     {"0123456789", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa    b", "k0123456789abcdef"},
     {"0123456789", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\tb", "k0123456789abcdef"},
     "0123456789\r\naaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa    b\r\nk0123456789abcdef\r\n", false},
    {"a character across a block's edge", "x\r\n0123456789ab\xC3\xA9" "cdefghijklmnopqrstuvwxyz012345\r\n\xE4\xB8\xAD",
     {"x", "0123456789ab\xC3\xA9" "cdefghijklmnopqrstuvwxyz012345", "\xE4\xB8\xAD"},
     {"x", "0123456789ab\xC3\xA9" "cdefghijklmnopqrstuvwxyz012345", "\xE4\xB8\xAD"},
     "x\r\n0123456789ab\xC3\xA9" "cdefghijklmnopqrstuvwxyz012345\r\n\xE4\xB8\xAD\r\n", false},
    {"TAB and multibyte lines beside plain ones in one block", "\xC3\xA9\ra\tb\ncd\r\n0123456789abcdef\t",
     {"\xC3\xA9", "a    b", "cd", "0123456789abcdef    "}, {"\xC3\xA9", "a\tb", "cd", "0123456789abcdef\t"},
     "\xC3\xA9\r\na    b\r\ncd\r\n0123456789abcdef    \r\n", false},
    {"a break first", "\rab\n", {"", "ab"}, {"", "ab"}, "\r\nab\r\n", false},
    {"no final break", "a", {"a"}, {"a"}, "a\r\n", false},
    {"empty text", "", {}, {}, "", false},
    {"one break", "\r\n", {""}, {""}, "\r\n", false},
    {"two empty lines", "\n\n", {"", ""}, {"", ""}, "\r\n\r\n", false},
    {"TAB expanded only with an editor", "a\tb\r\nc", {"a    b", "c"}, {"a\tb", "c"}, "a    b\r\nc\r\n", false},
    {"TAB at both ends", "\tx\t", {"    x    "}, {"\tx\t"}, "    x    \r\n", false},
    {"NUL is a character", kNul, {std::string("a\0b", 3), "c"}, {std::string("a\0b", 3), "c"},
     std::string("a\0b\r\nc\r\n", 8), true},
    {"multibyte characters", "\xC3\xA9\n\xE4\xB8\xAD\n\xF0\x9F\x98\x80",
     {"\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80"}, {"\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80"},
     "\xC3\xA9\r\n\xE4\xB8\xAD\r\n\xF0\x9F\x98\x80\r\n", false},
    {"invalid bytes kept", "caf\xE9\r\n\xC7\xD1\xB1\xDB", {"caf\xE9", "\xC7\xD1\xB1\xDB"},
     {"caf\xE9", "\xC7\xD1\xB1\xDB"}, "caf\xE9\r\n\xC7\xD1\xB1\xDB\r\n", false},
};

// Counts each line's characters afresh and compares them with the length the store reports, so a
// length left over from an earlier text shows up.
void ExpectLengths(const TLumMemoStrings& s) {
  for (Integer i = 0; i < s.Count(); ++i) EXPECT_EQ(s.LineLength(i), CharLength(s.Line(i))) << "line " << i;
}

TEST(LineStore, LoadAndSaveRules) {
  for (const LoadCase& c : kLoadCases) {
    SCOPED_TRACE(std::string(c.name) + (c.mended ? " (changed by a mend)" : ""));
    {
      TLumMemoStrings store;
      // The editor is declared after the store so that it goes first: its destructor still calls
      // SetMemo(nullptr) on the store.
      FakeEditor editor(store);
      store.LoadFromString(c.bytes);
      store.Check();
      EXPECT_EQ(LinesOf(store), c.attached);
      EXPECT_EQ(store.SaveToString(), c.saved);
      ExpectLengths(store);
      // Starting at 0 makes the empty text expect a longest line of 0. FakeEditor starts at -1, so
      // an EndLoad that never came is told apart from one that reported 0.
      Integer longest = 0;
      for (auto& l : c.attached) longest = std::max(longest, CharLength(l));
      EXPECT_EQ(editor.longest, longest);
      // The whole list is compared, so the order counts and so does what is absent: a load reports
      // the clearing with AfterClear alone, without BeforeClear, and no insert calls.
      EXPECT_EQ(editor.calls, (std::vector<std::string>{"BeginLoad", "AfterClear", "EndLoad"}));
      // Every loaded line has a record, and it hides from GetObject.
      for (Integer i = 0; i < store.Count(); ++i) {
        EXPECT_NE(store.GetLineProp(i), nullptr);
        EXPECT_EQ(store.GetObject(i), nullptr);
      }
    }
    {
      TLumMemoStrings store;
      store.LoadFromString(c.bytes);
      store.Check();
      EXPECT_EQ(LinesOf(store), c.detached);
      ExpectLengths(store);
    }
  }
}

TEST(LineStore, MultibyteLinesHaveOneColumnPerCharacter) {
  TLumMemoStrings store;
  FakeEditor editor(store);
  store.LoadFromString("\xC3\xA9t\xC3\xA9\n\xE4\xB8\xAD\xE6\x96\x87\n\xF0\x9F\x98\x80!");
  EXPECT_EQ(store.LineLength(0), 3);
  EXPECT_EQ(store.LineLength(1), 2);
  EXPECT_EQ(store.LineLength(2), 2);
  EXPECT_EQ(editor.longest, 3);
}

TEST(LineStore, LoadingAgainReplacesEverything) {
  TLumMemoStrings store;
  FakeEditor editor(store);
  store.LoadFromString("one\ntwo\nthree");
  store.CreateLineProp(1)->Breakpoint = true;
  store.LoadFromString("x");
  store.Check();
  EXPECT_EQ(LinesOf(store), Lines{"x"});
  EXPECT_FALSE(store.GetLineProp(0)->Breakpoint);
  // The three records of the first load went with their lines. One record is left, the new one of
  // "x", and the breakpoint did not reach it.
  EXPECT_EQ(store.LinePropCount(), 1);
}

// Each row adds one text to an empty store. result is the index of the last line the text became,
// so "a\r\nb" gives 1 with an editor and 0 without, where the break stays inside the line. Unlike
// a load, Add turns a final break into an empty last line.
struct AddCase {
  const char* name;
  std::string text;
  bool attached;
  Lines lines;
  Integer result;
  bool mended;
};

const AddCase kAddCases[] = {
    {"CR LF with an editor", "a\r\nb", true, {"a", "b"}, 1, false},
    {"CR LF detached", "a\r\nb", false, {"a\r\nb"}, 0, false},
    {"bare LF with an editor", "a\nb", true, {"a", "b"}, 1, true},
    {"bare CR with an editor", "a\rb", true, {"a", "b"}, 1, false},
    {"a final break gives an empty last line", "a\r\n", true, {"a", ""}, 1, false},
    {"empty text is one empty line", "", true, {""}, 0, false},
    {"TAB with an editor", "\tx", true, {"    x"}, 0, false},
    {"TAB detached", "\tx", false, {"\tx"}, 0, false},
};

TEST(LineStore, AddBreaksLinesWithAnEditor) {
  for (const AddCase& c : kAddCases) {
    SCOPED_TRACE(std::string(c.name) + (c.mended ? " (changed by a mend)" : ""));
    TLumMemoStrings store;
    // Stays null for a detached row. Declared after the store, it is destroyed before it, as its
    // destructor needs.
    std::unique_ptr<FakeEditor> editor;
    if (c.attached) editor = std::make_unique<FakeEditor>(store);
    EXPECT_EQ(store.Add(c.text), c.result);
    store.Check();
    EXPECT_EQ(LinesOf(store), c.lines);
    ExpectLengths(store);
  }
}

TEST(LineStore, InsertPutDeleteKeepLengthsAndRecords) {
  TLumMemoStrings store;
  FakeEditor editor(store);
  store.LoadFromString("a\nb\nc");
  store.Insert(1, "x\ty");
  store.Check();
  EXPECT_EQ(LinesOf(store), (Lines{"a", "x    y", "b", "c"}));
  EXPECT_EQ(store.GetLineProp(1), nullptr);  // inserted lines have no record yet
  EXPECT_EQ(editor.inserted, std::vector<Integer>{1});
  store.Put(2, "\xE4\xB8\xAD\t");
  EXPECT_EQ(store.Line(2), "\xE4\xB8\xAD    ");
  // One character and the four blanks of the TAB make five columns, although the line has seven
  // bytes.
  EXPECT_EQ(store.LineLength(2), 5);
  store.Delete(0);
  store.Check();
  EXPECT_EQ(LinesOf(store), (Lines{"x    y", "\xE4\xB8\xAD    ", "c"}));
  store.Delete(7);  // outside the list: nothing
  EXPECT_EQ(store.Count(), 3);
  // The editor's delete-line operation empties a single line.
  store.LoadFromString("only");
  store.Delete(0);
  EXPECT_EQ(LinesOf(store), Lines{""});
  store.Check();
}

TEST(LineStore, ObjectsLiveInTheLineRecords) {
  TLumMemoStrings store;
  // The objects are locals of this test, so the store may hold their addresses but must not free
  // them.
  int a = 0, b = 0;
  store.AddObject("one", &a);
  store.Insert(1, "two");
  store.PutObject(1, &b);
  store.PutObject(5, &b);  // outside: nothing
  store.Check();
  EXPECT_EQ(store.GetObject(0), &a);
  EXPECT_EQ(store.GetObject(1), &b);
  EXPECT_EQ(store.GetObject(9), nullptr);
  // An object is the Data field of its line's record, which is why AddObject leaves the line with
  // a record.
  EXPECT_EQ(store.GetLineProp(0)->Data, &a);
  store.Exchange(0, 1);
  store.Check();
  EXPECT_EQ(store.GetObject(0), &b);
  store.Move(0, 1);
  store.Check();
  EXPECT_EQ(LinesOf(store), (Lines{"one", "two"}));
  EXPECT_EQ(store.GetObject(0), &a);
}

// A long text gets one record of its own per line, and each keeps its
// flags while the text grows past the first records made.
TEST(LineStore, EveryLineOfALongTextHasItsOwnRecord) {
  std::string text;
  for (int i = 0; i < 10000; ++i) text += "line " + std::to_string(i) + "\r\n";
  TLumMemoStrings store;
  FakeEditor editor(store);
  store.LoadFromString(text);
  store.Check();
  ASSERT_EQ(store.Count(), 10000);
  EXPECT_EQ(store.LinePropCount(), 10000);
  store.GetLineProp(9999)->Breakpoint = true;
  // The marked line moves from 9999 to 10000 and must take its record along. The new line gets its
  // own with CreateLineProp, which makes 10001 records.
  store.Insert(0, "new");
  TLineProp* fresh = store.CreateLineProp(0);
  store.Check();
  EXPECT_EQ(store.LinePropCount(), 10001);
  EXPECT_TRUE(store.GetLineProp(10000)->Breakpoint);
  EXPECT_FALSE(fresh->Breakpoint);
  // Index 9999 now names the line that was 9998, so a flag here would mean that records stayed at
  // their index instead of following their lines.
  EXPECT_FALSE(store.GetLineProp(9999)->Breakpoint);
}

TEST(LineStore, RecordsOutliveTheirLinesUntilClear) {
  TLumMemoStrings store;
  store.Add("a");
  store.Add("b");
  // Add gives a line its record at once, unlike the Insert into an attached store above, so the
  // pointer can be used without a null check.
  TLineProp* prop = store.GetLineProp(1);
  prop->Modified = true;
  store.Delete(1);
  EXPECT_EQ(store.LinePropCount(), 2);
  EXPECT_TRUE(prop->Modified);  // still alive
  // Clear drops the records as well as the lines, so prop must not be read from here on.
  store.Clear();
  EXPECT_EQ(store.LinePropCount(), 0);
  EXPECT_EQ(store.Count(), 0);
}

TEST(LineStore, RegionEndCountIgnoresNegatives) {
  TLineProp p;
  p.SetRegionEndCount(2);
  p.SetRegionEndCount(-1);
  EXPECT_EQ(p.RegionEndCount(), 2);
  // A new record starts expanded, and its token state does not count as known until something has
  // worked it out.
  EXPECT_TRUE(p.Expanded);
  EXPECT_FALSE(p.TokenStateValid);
}

TEST(LineStore, AddStringsAndAssign) {
  TLumMemoStrings source;
  source.Add("p\tq");
  source.Add("r");
  TLumMemoStrings detached;
  detached.Add("first");
  detached.AddStrings(source);
  detached.Check();
  EXPECT_EQ(LinesOf(detached), (Lines{"first", "p\tq", "r"}));
  detached.Assign(source);
  detached.Check();
  EXPECT_EQ(LinesOf(detached), (Lines{"p\tq", "r"}));

  TLumMemoStrings attached;
  FakeEditor editor(attached);
  attached.AddStrings(source);
  EXPECT_EQ(editor.calls.back(), "LinesAppended");
  attached.Assign(source);
  // Assign is searched for instead of expected last, because FakeEditor's StoreAssign clears the
  // store and adds the lines itself, and those steps log calls of their own.
  EXPECT_NE(std::find(editor.calls.begin(), editor.calls.end(), "Assign"), editor.calls.end());
  attached.Check();
}

TEST(LineStore, UpdateBlocksCountAndFireNothing) {
  TLumMemoStrings store;
  int changes = 0;
  store.OnChange = [&](rtl::TStrings*) { ++changes; };
  store.Add("a");
  EXPECT_EQ(changes, 1);
  store.BeginUpdate();
  EXPECT_EQ(store.UpdateDepth(), 1);
  store.Add("b");
  store.EndUpdate();
  store.EndUpdate();  // never below zero
  EXPECT_EQ(store.UpdateDepth(), 0);
  // The change inside the block fired nothing, and closing the block does not make up for it: the
  // count is still the 1 from the first Add.
  EXPECT_EQ(changes, 1);
}

TEST(LineStore, SaveToFileTrimsTheLines) {
  // The process id in the name keeps two test runs on one machine out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("memo-store-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (bool attached : {true, false}) {
    TLumMemoStrings store;
    std::unique_ptr<FakeEditor> editor;
    if (attached) editor = std::make_unique<FakeEditor>(store);
    store.Add("abc \t");
    store.Add(std::string("x\0 ", 3));
    auto file = (dir / "out.txt").string();
    store.SaveToFile(file);
    EXPECT_EQ(Slurp(file), "abc\r\nx\r\n");
    // SaveToFile trims the lines in the store too, not just in the file. SaveToString keeps
    // trailing blanks, as the row with a TAB at both ends shows.
    EXPECT_EQ(store.Line(0), "abc");
    store.Check();
    TLumMemoStrings back;
    back.LoadFromFile(file);
    EXPECT_EQ(LinesOf(back), (Lines{"abc", "x"}));
  }
  std::filesystem::remove_all(dir);
}

TEST(LineStore, AFailedFileLoadTellsTheEditor) {
  TLumMemoStrings store;
  FakeEditor editor(store);
  store.LoadFromString("kept");
  // Drops the calls of the successful load, so the list below holds the failed one alone.
  editor.calls.clear();
  EXPECT_THROW(store.LoadFromFile("/nonexistent/folder/file.html"), rtl::EFOpenError);
  // BeginLoad comes before the failure is known, so AbortLoad has to close it in place of EndLoad.
  // There is no AfterClear, because the old text is not given up for a file that does not open.
  EXPECT_EQ(editor.calls, (std::vector<std::string>{"BeginLoad", "AbortLoad"}));
  EXPECT_EQ(LinesOf(store), Lines{"kept"});
  store.Check();
}

TEST(LineStore, JournalRecordsOnlyInsideScopes) {
  TLumMemoStrings store;
  store.Add("a");
  store.Add("b");
  store.Put(0, "outside");  // not inside a scope: not kept
  auto& journal = store.Journal();
  EXPECT_FALSE(journal.HasPending());

  // Taken after the unrecorded Put, so reverting must come back to "outside" and "b", not to "a"
  // and "b".
  const Lines before = LinesOf(store);
  journal.BeginScope();
  store.Put(0, "A");
  store.Insert(1, "new");
  store.Add("tail");
  // The lines are "A", "new", "b" and "tail" at this point, so index 2 removes "b", a line that
  // was there before the scope.
  store.Delete(2);
  journal.Suspend();
  store.Put(1, "quiet");  // suspended: not kept
  journal.Resume();
  // Puts back the text the recorded changes lead to. If the line stayed "quiet", ApplyChanges
  // could not reproduce it, since no change holds that text.
  store.Put(1, "new");
  // The changes are taken before the scope ends, because leaving the outermost scope drops
  // whatever is still pending.
  TLineChanges changes = journal.Take();
  EXPECT_TRUE(journal.EndScope());
  ASSERT_EQ(changes.size(), 5u);
  const Lines after = LinesOf(store);

  // Undoing must go from the last change to the first, as each index fits the text of its own
  // moment: "b" returns at 2, "tail" goes from 3, "new" goes from 1, and "outside" returns at 0.
  store.RevertChanges(changes);
  store.Check();
  EXPECT_EQ(LinesOf(store), before);
  store.ApplyChanges(changes);
  store.Check();
  EXPECT_EQ(LinesOf(store), after);
  EXPECT_FALSE(journal.HasPending());  // replays are never journalled
}

// Lines longer than a string holds in itself are read from the loaded text
// until something reads or changes them; every way of reading, changing,
// undoing, moving and sorting gives the bytes the text had.
TEST(LineStore, LongLoadedLinesBehaveLikeAnyOther) {
  const Lines text = {"<p class=\"first\">a line longer than a short string</p>", "<p>second, long enough too</p>",
                      "short", "<div id=\"third\">caf\xC3\xA9 au lait, long as well</div>",
                      "<!-- the fourth long line -->"};
  std::string bytes, saved;
  for (const std::string& l : text) {
    bytes += l + "\n";
    saved += l + "\r\n";
  }
  TLumMemoStrings store;
  FakeEditor editor(store);
  store.LoadFromString(bytes);
  store.Check();
  EXPECT_EQ(store.LineView(3), text[3]);
  EXPECT_EQ(store.LineLength(3), CharLength(text[3]));
  EXPECT_EQ(store.Get(1), text[1]);
  const AnsiString& first = store.Line(0);
  EXPECT_EQ(store.Line(4), text[4]);
  EXPECT_EQ(first, text[0]);  // reading another line leaves this one where it is
  EXPECT_EQ(store.SaveToString(), saved);

  auto& journal = store.Journal();
  journal.BeginScope();
  store.Put(3, "changed");
  store.Delete(1);
  TLineChanges changes = journal.Take();
  EXPECT_TRUE(journal.EndScope());
  ASSERT_EQ(changes.size(), 2u);
  // Each change must carry the full old line, although the text came from a load and was not put
  // there line by line. The revert below has no other source for it.
  EXPECT_EQ(changes[0].Before, text[3]);
  EXPECT_EQ(changes[1].Before, text[1]);
  store.Check();
  EXPECT_EQ(LinesOf(store), (Lines{text[0], "short", "changed", text[4]}));
  store.RevertChanges(changes);
  store.Check();
  EXPECT_EQ(LinesOf(store), text);
  EXPECT_EQ(store.SaveToString(), saved);

  // Loads again so that Exchange, Move and, after another load, Sort meet lines nothing has read
  // or changed yet.
  store.LoadFromString(bytes);
  store.Exchange(0, 3);
  store.Move(4, 0);
  store.Check();
  EXPECT_EQ(LinesOf(store), (Lines{text[4], text[3], text[1], "short", text[0]}));
  store.LoadFromString(bytes);
  store.Sort();
  store.Check();
  // The two paragraphs are ordered by their third character: the blank in "<p class" sorts before
  // the ">" of "<p>".
  EXPECT_EQ(LinesOf(store), (Lines{text[4], text[3], text[0], text[1], "short"}));
}

TEST(LineStore, JournalScopesNest) {
  TLineJournal j;
  j.BeginScope();
  j.Record({TLineChange::TKind::lcPut, 0, "a", "b"});
  j.BeginScope();  // inner scope keeps what the outer one has
  EXPECT_TRUE(j.HasPending());
  // EndScope returns false for an inner scope and true when the outermost one ends. Just the
  // outermost end throws pending changes away.
  EXPECT_FALSE(j.EndScope());
  EXPECT_TRUE(j.HasPending());
  EXPECT_TRUE(j.EndScope());  // leftovers go with the outermost scope
  EXPECT_FALSE(j.HasPending());
  j.Record({TLineChange::TKind::lcPut, 0, "a", "b"});
  EXPECT_FALSE(j.HasPending());
}

TEST(LineStore, RevertSkipsLinesTheTextNoLongerHas) {
  TLumMemoStrings store;
  store.Add("a");
  TLineChanges changes{{TLineChange::TKind::lcPut, 5, "x", "y"},
                       {TLineChange::TKind::lcInsert, 9, "", "z"},
                       {TLineChange::TKind::lcDelete, 7, "w", ""}};
  store.RevertChanges(changes);
  store.Check();
  // The put at 5 and the insert at 9 have no line to undo and are passed over. The deleted "w" has
  // nowhere to go at 7 either, but its text is not lost: it goes to the end.
  EXPECT_EQ(LinesOf(store), (Lines{"a", "w"}));
}

TEST(LineStore, CheckFindsBrokenInvariants) {
  TLumMemoStrings store;
  store.Add("a");
  EXPECT_NO_THROW(store.Check());
  // A derived class can reach SetItemText, which changes a line's text without the upkeep that Put
  // does. The sound store above shows that Check throws because of this and not in general.
  struct Breaker : TLumMemoStrings {
    void Break() { SetItemText(0, "longer"); }
  } broken;
  broken.Add("a");
  broken.Break();
  EXPECT_THROW(broken.Check(), rtl::EAssertionFailed);
}

// Every page and style sheet of the manual comes back byte for byte, apart
// from the documented changes: CR LF breaks, a final CR LF, TABs as blanks.
TEST(LineStore, ManualRoundTrip) {
  auto files = ManualFiles();
  // Without this a missing manual would leave the loop with nothing to do and the test would pass.
  ASSERT_FALSE(files.empty()) << ManualMissing();
  size_t checked = 0, withTabs = 0, filesWithTabs = 0;
  for (const auto& f : files) {
    std::string bytes = Slurp(f);
    std::string expected;
    // The expected text is built with SplitLines, apart from the store, so a line break the store
    // misreads cannot slip into both sides.
    for (const std::string& line : SplitLines(bytes)) {
      expected += line;
      expected += "\r\n";
    }
    TLumMemoStrings detached;
    detached.LoadFromString(bytes);
    ASSERT_EQ(detached.SaveToString(), expected) << f;

    std::string expanded = expected;
    // ExpandTabs returns true when it replaced something. The detached store above was compared
    // before this, with its TABs still in place.
    if (ExpandTabs(expanded, 4)) ++withTabs;
    if (bytes.find('\t') != std::string::npos) ++filesWithTabs;
    TLumMemoStrings store;
    FakeEditor editor(store);
    store.LoadFromString(bytes);
    ASSERT_EQ(store.SaveToString(), expanded) << f;
    if (CharLength(bytes) != static_cast<Integer>(bytes.size())) {
      // Not all ASCII: counted in characters, not bytes.
      Integer chars = 0;
      for (Integer i = 0; i < store.Count(); ++i) chars += store.LineLength(i);
      EXPECT_LT(chars, static_cast<Integer>(expanded.size())) << f;
    }
    ++checked;
  }
  // Every file, and the tabs of exactly those that hold one expanded.
  EXPECT_EQ(checked, files.size());
  EXPECT_EQ(withTabs, filesWithTabs);
}

}  // namespace
