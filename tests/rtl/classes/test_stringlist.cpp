/*
 * Checks a string list with attached objects: sorted look-up, moving, text and comma formats,
 * name=value lines, change events, object ownership and files. Most tests run tables of cases or
 * compare the whole list after a few edits, through two small helpers that fill a list and read it
 * back. The long sorted test keeps a plain vector beside the list, applies the same edits to both
 * and compares them. Sorting, case and duplicate settings decide where Add puts a line, so they
 * are set before a sorted list is filled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TempDir.h"
#include "rtl/Exceptions.h"
#include "rtl/Streams.h"
#include "rtl/StringList.h"
#include "rtl/Strings.h"

using namespace rtl;

namespace {

std::vector<AnsiString> ListLines(const TStrings& s) {
  std::vector<AnsiString> out;
  for (Integer i = 0; i < s.Count(); ++i) out.push_back(s[i]);
  return out;
}

// Goes through Add, so a sorted list places the lines by its own order and may ignore some as
// duplicates.
void Fill(TStrings& s, const std::vector<AnsiString>& lines) {
  for (const auto& l : lines) s.Add(l);
}

}  // namespace

TEST(StringList, SortedFindWithCaseAndDuplicates) {
  struct Case {
    const char* name;
    bool caseSensitive;
    TDuplicates dups;
    std::vector<AnsiString> adds;
    std::vector<AnsiString> expected;  // the list after the adds
    AnsiString probe;
    bool found;
    // Where the probe was found, or where it would have to be inserted to keep the order.
    Integer index;
  };
  // With case, upper case letters sort before lower case ones, so "Banana" belongs at 0, before
  // "apple"; without case it belongs at 1. Among accepted duplicates a new line goes behind its
  // equals: m, x, M, a, m becomes a, m, M, m, x, and looking for "M" answers 1, the first of the
  // run, although that line is "m".
  const std::vector<Case> cases = {
      {"insensitive finds other case", false, dupIgnore, {"beta", "Alpha", "gamma"},
       {"Alpha", "beta", "gamma"}, "BETA", true, 1},
      {"insensitive ignores a duplicate in other case", false, dupIgnore, {"a", "B", "b", "A"},
       {"a", "B"}, "b", true, 1},
      {"sensitive keeps both cases", true, dupIgnore, {"b", "B", "a", "A"},
       {"A", "B", "a", "b"}, "a", true, 2},
      {"sensitive misses other case", true, dupIgnore, {"apple", "cherry"},
       {"apple", "cherry"}, "Banana", false, 0},
      {"insertion point in the middle", false, dupIgnore, {"apple", "cherry"},
       {"apple", "cherry"}, "banana", false, 1},
      {"insertion point at the end", false, dupIgnore, {"apple", "cherry"},
       {"apple", "cherry"}, "zebra", false, 2},
      {"empty list", false, dupIgnore, {}, {}, "x", false, 0},
      {"accepted duplicates: first of the run", false, dupAccept, {"m", "x", "M", "a", "m"},
       {"a", "m", "M", "m", "x"}, "M", true, 1},
      {"empty string sorts first", false, dupIgnore, {"b", "", "a"}, {"", "a", "b"}, "", true, 0},
      // Without case, letters compare as upper case: "_" (0x5F) after "A" (0x41).
      {"compares as upper case", false, dupIgnore, {"_", "a"}, {"a", "_"}, "A", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TStringList list;
    // The comparison and the duplicate rule must be in place before the adds, because they decide
    // at that moment where a line goes and whether it is taken.
    list.SetCaseSensitive(c.caseSensitive);
    list.SetDuplicates(c.dups);
    list.SetSorted(true);
    Fill(list, c.adds);
    EXPECT_EQ(ListLines(list), c.expected);
    // An index Find can never answer, so a call that left it unset when nothing was found would be
    // noticed.
    Integer index = -5;
    EXPECT_EQ(list.Find(c.probe, index), c.found);
    EXPECT_EQ(index, c.index);
    EXPECT_EQ(list.IndexOf(c.probe), c.found ? c.index : -1);
  }
}

// Thousands of names arriving out of order, many of them again in another
// letter case: every line lands where the order puts it and keeps the
// object it came with, and each line taken in is one change.
TEST(StringList, LongSortedListKeepsOrderAndObjects) {
  struct Case {
    const char* name;
    bool caseSensitive;
    TDuplicates dups;
  };
  const std::vector<Case> cases = {
      {"case ignored, duplicates ignored", false, dupIgnore},
      {"case kept, duplicates ignored", true, dupIgnore},
      {"case ignored, duplicates accepted", false, dupAccept},
  };
  struct Arrival {
    AnsiString text;
    // Starts at 1 and grows with the arrival. It is attached as the object, so it tells equal
    // lines apart and shows which came first.
    intptr_t serial;
  };
  std::vector<Arrival> arrivals;
  for (int i = 0; i < 3000; ++i) {
    // 1009 is prime and does not divide 7919, so any 1009 arrivals in a row cover each key once.
    // As 1009 is odd, a key's next arrival falls on the other parity and so comes in the other
    // letter case.
    const int key = (i * 7919) % 1009;  // each key comes about three times
    // Longer than a string keeps inside itself, so every line owns memory.
    AnsiString text = (i % 2 ? "a line named " : "A LINE NAMED ") + std::to_string(key);
    arrivals.push_back({text, i + 1});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same order the list is meant to use under these settings, so that the vector and the
    // list can be compared place by place.
    auto compare = [&](const AnsiString& a, const AnsiString& b) {
      return c.caseSensitive ? CompareStr(a, b) : CompareText(a, b);
    };
    // What the list must hold: the arrivals in order, equal ones in their
    // order of arrival, and with duplicates ignored only the first of them.
    std::vector<Arrival> expected = arrivals;
    // The sort has to be stable: equal lines must stay in order of arrival, both for accepted
    // duplicates and because unique below keeps the first of each run.
    std::stable_sort(expected.begin(), expected.end(),
                     [&](const Arrival& a, const Arrival& b) { return compare(a.text, b.text) < 0; });
    if (c.dups == dupIgnore)
      expected.erase(std::unique(expected.begin(), expected.end(),
                                 [&](const Arrival& a, const Arrival& b) { return compare(a.text, b.text) == 0; }),
                     expected.end());

    TStringList list;
    list.SetCaseSensitive(c.caseSensitive);
    list.SetDuplicates(c.dups);
    list.SetSorted(true);
    int changing = 0, changed = 0;
    list.OnChanging = [&](TStrings*) { ++changing; };
    list.OnChange = [&](TStrings*) { ++changed; };
    for (const Arrival& a : arrivals) {
      const Integer index = list.AddObject(a.text, IntToObject(a.serial));
      // Holds for an ignored duplicate as well, since AddObject then answers the index of the line
      // already there. That line may differ in letter case, hence compare and not plain equality.
      ASSERT_EQ(compare(list[index], a.text), 0) << a.text;
    }
    // Compares text exactly, letter case included, and the serial, so an equal line with another
    // line's object is found out.
    auto expectAsExpected = [&] {
      ASSERT_EQ(list.Count(), static_cast<Integer>(expected.size()));
      for (Integer i = 0; i < list.Count(); ++i) {
        ASSERT_EQ(list[i], expected[i].text) << i;
        ASSERT_EQ(ObjectToInt(list.Objects(i)), expected[i].serial) << i;
      }
    };
    expectAsExpected();
    // An ignored duplicate fires neither event, so the counts match the lines kept and not the
    // 3000 arrivals.
    EXPECT_EQ(changing, list.Count());
    EXPECT_EQ(changed, list.Count());

    // Lines taken out of the middle leave the rest in order with their
    // objects, down to a few and then filled again.
    for (Integer i = list.Count() - 2; i >= 0; i -= 3) {
      list.Delete(i);
      expected.erase(expected.begin() + i);
    }
    expectAsExpected();
    // Deleting at a third of the length leaves lines to move on both sides, until 40 remain.
    while (list.Count() > 40) {
      const Integer i = list.Count() / 3;
      list.Delete(i);
      expected.erase(expected.begin() + i);
    }
    expectAsExpected();
    for (const Arrival& a : arrivals) {
      // The first serials end at 3000, so adding 100000 puts every second-round serial above them.
      // The order check at the end relies on this.
      const Arrival again{a.text, a.serial + 100000};
      const Integer index = list.AddObject(again.text, IntToObject(again.serial));
      // The vector does not have the new line yet. If it already holds an equal line at the
      // answered index, the list ignored the arrival and the vector must stay as it is. The size
      // check covers a line appended at the end, where there is nothing to compare with.
      if (c.dups == dupIgnore && index < static_cast<Integer>(expected.size()) &&
          compare(expected[index].text, again.text) == 0)
        continue;
      // Uses the index the list answered, so the vector follows the list's own choice and cannot
      // prove that the choice was right. The loop after the comparison checks the order by itself.
      expected.insert(expected.begin() + index, again);
    }
    expectAsExpected();
    // In order, and equal lines in their order of arrival.
    for (Integer i = 1; i < list.Count(); ++i) {
      const int order = compare(list[i - 1], list[i]);
      ASSERT_LE(order, 0) << i;
      // Equal neighbours may exist only where duplicates are accepted, and then the one that
      // arrived earlier must come first.
      if (order == 0) {
        ASSERT_EQ(c.dups, dupAccept) << i;
        ASSERT_LT(ObjectToInt(list.Objects(i - 1)), ObjectToInt(list.Objects(i))) << i;
      }
    }
  }
}

// Moving a line, up or down, to either end or to its neighbour's place.
TEST(StringList, MoveCarriesTheLineAndItsObjectEitherWay) {
  struct Case {
    Integer from, to;
    std::vector<AnsiString> expected;
  };
  // The target counts after the line is taken out. Moving 1 to 3 takes "b" from a, b, c, d, e,
  // leaving a, c, d, e, and puts it at index 3: a, c, d, b, e. Moving 3 to 1 puts "d" between "a"
  // and "b".
  const std::vector<Case> cases = {
      {1, 3, {"a", "c", "d", "b", "e"}}, {3, 1, {"a", "d", "b", "c", "e"}},
      {0, 4, {"b", "c", "d", "e", "a"}}, {4, 0, {"e", "a", "b", "c", "d"}},
      {2, 3, {"a", "b", "d", "c", "e"}}, {3, 2, {"a", "b", "d", "c", "e"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    TStringList list;
    Fill(list, {"a", "b", "c", "d", "e"});
    // The object is the code of the line's own letter, so after the move each line can be checked
    // against its object without a second table.
    for (Integer i = 0; i < list.Count(); ++i) list.PutObject(i, IntToObject(list[i][0]));
    list.Move(c.from, c.to);
    EXPECT_EQ(ListLines(list), c.expected);
    for (Integer i = 0; i < list.Count(); ++i) EXPECT_EQ(ObjectToInt(list.Objects(i)), list[i][0]);
  }
}

TEST(StringList, DuplicateErrorAndSortedRestrictions) {
  TStringList list;
  list.SetSorted(true);
  list.SetDuplicates(dupError);
  list.Add("one");
  try {
    // Counts as a duplicate because a list ignores case unless told otherwise.
    list.Add("ONE");
    FAIL() << "a duplicate was accepted";
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), "String list does not allow duplicates");
  }
  EXPECT_EQ(list.Count(), 1);
  // Insert and Put name a position, which in a sorted list follows from the text alone, so both
  // are refused and a line must come in through Add.
  EXPECT_THROW(list.Insert(0, "zero"), EStringListError);
  EXPECT_THROW(list.Put(0, "uno"), EStringListError);

  // Switching Sorted on sorts what is there; turning case sensitivity on re-sorts.
  TStringList plain;
  Fill(plain, {"b", "C", "a", "B"});
  plain.SetSorted(true);
  // Without case "b" and "B" are equal and keep the order they were added in. With case, the upper
  // case lines come first.
  EXPECT_EQ(ListLines(plain), (std::vector<AnsiString>{"a", "b", "B", "C"}));
  plain.SetCaseSensitive(true);
  EXPECT_EQ(ListLines(plain), (std::vector<AnsiString>{"B", "C", "a", "b"}));
}

TEST(StringList, IndexErrorsNameTheIndex) {
  TStringList list;
  Fill(list, {"a", "b"});
  struct Case {
    const char* what;
    std::function<void()> op;
    const char* message;
  };
  // Insert may use index 2, the Count, so 3 is its first bad index. For Exchange the message names
  // the bad index 9, not the good one.
  const std::vector<Case> cases = {
      {"Get past end", [&] { list.Get(2); }, "List index out of bounds (2)"},
      {"Get negative", [&] { list.Get(-1); }, "List index out of bounds (-1)"},
      {"Delete", [&] { list.Delete(5); }, "List index out of bounds (5)"},
      {"Insert past Count", [&] { list.Insert(3, "x"); }, "List index out of bounds (3)"},
      {"Objects", [&] { list.Objects(7); }, "List index out of bounds (7)"},
      {"Exchange", [&] { list.Exchange(0, 9); }, "List index out of bounds (9)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.op();
      ADD_FAILURE() << "no exception";
    } catch (const EStringListError& e) {
      EXPECT_EQ(e.Message(), c.message);
      // The handler would also accept a derived class, so the exact class is checked by name.
      EXPECT_STREQ(e.ClassName(), "EStringListError");
    }
  }
  // None of the refused calls may have changed the list, which also lets the cases share it.
  EXPECT_EQ(ListLines(list), (std::vector<AnsiString>{"a", "b"}));
  list.Insert(2, "c");  // Insert at Count appends
  EXPECT_EQ(list[2], "c");
}

TEST(StringList, TextRoundTrips) {
  struct Case {
    AnsiString text;
    std::vector<AnsiString> lines;
    // What Text gives back: CR LF after every line, the last one included, whatever line ends were
    // read.
    AnsiString written;
  };
  // CR LF, a lone LF and a lone CR each end a line, and an end after the last line does not start
  // another. LF followed by CR is two ends, so "x\n\ry" has an empty line in the middle. "a\n\n"
  // gives two lines, since its second end closes an empty one.
  const std::vector<Case> cases = {
      {"a\r\nb\r\n", {"a", "b"}, "a\r\nb\r\n"},
      {"a\nb", {"a", "b"}, "a\r\nb\r\n"},
      {"a\rb\r", {"a", "b"}, "a\r\nb\r\n"},
      {"a\r\n\r\nb", {"a", "", "b"}, "a\r\n\r\nb\r\n"},
      {"a\n\n", {"a", ""}, "a\r\n\r\n"},
      {"\r\n", {""}, "\r\n"},
      {"", {}, ""},
      {"x\n\ry", {"x", "", "y"}, "x\r\n\r\ny\r\n"},
      {"tab\there \r\n", {"tab\there "}, "tab\there \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TStringList list;
    list.SetText(c.text);
    EXPECT_EQ(ListLines(list), c.lines);
    EXPECT_EQ(list.Text(), c.written);
    TStringList again;
    again.SetText(list.Text());
    EXPECT_EQ(ListLines(again), c.lines);
  }
}

TEST(StringList, CommaTextQuotingAndRoundTrip) {
  struct Case {
    std::vector<AnsiString> lines;
    AnsiString comma;
  };
  // Blanks, tabs, commas and quotes make an item quoted, and inner quotes are doubled: say "hi"
  // becomes "say ""hi""". A lone empty line is written as a pair of quotes, since an empty text
  // stands for a list without lines.
  const std::vector<Case> cases = {
      {{"a", "b", "c"}, "a,b,c"},
      {{"with blank", "x"}, "\"with blank\",x"},
      {{"a,b"}, "\"a,b\""},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{"", "x"}, "\"\",x"},
      {{""}, "\"\""},
      {{}, ""},
      {{"tab\tin"}, "\"tab\tin\""},
      {{"name=value", "k=a b"}, "name=value,\"k=a b\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comma);
    TStringList list;
    Fill(list, c.lines);
    EXPECT_EQ(list.CommaText(), c.comma);
    TStringList back;
    back.SetCommaText(c.comma);
    EXPECT_EQ(ListLines(back), c.lines);
  }

  // Reading: blanks separate items outside quotes, blanks around commas go.
  struct ReadCase {
    AnsiString comma;
    std::vector<AnsiString> lines;
  };
  // Nothing between two commas, or after the last one, is an empty item. Text right behind a
  // closing quote joins the item, so "x y"z reads as x yz, and a missing closing quote lets the
  // item run to the end.
  const std::vector<ReadCase> reads = {
      {"a b", {"a", "b"}},
      {" a , b ", {"a", "b"}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a", ""}},
      {"\"x y\"z,w", {"x yz", "w"}},
      {"\"unterminated", {"unterminated"}},
  };
  for (const ReadCase& c : reads) {
    SCOPED_TRACE(c.comma);
    TStringList list;
    list.SetCommaText(c.comma);
    EXPECT_EQ(ListLines(list), c.lines);
  }
}

TEST(StringList, DelimitedTextWithOwnDelimiterAndStrictMode) {
  TStringList list;
  list.SetDelimiter(';');
  list.SetQuoteChar('\'');
  // A blank separates items as well as the delimiter does, so "a b" gives two lines, while the
  // quotes keep c;d together. Written back, only the item holding the delimiter needs quotes.
  list.SetDelimitedText("a b;'c;d';e");
  EXPECT_EQ(ListLines(list), (std::vector<AnsiString>{"a", "b", "c;d", "e"}));
  EXPECT_EQ(list.DelimitedText(), "a;b;'c;d';e");

  // In strict mode a blank is ordinary text: it no longer separates when reading, nor calls for
  // quotes when writing.
  list.SetStrictDelimiter(true);
  list.SetDelimitedText("a b;c");
  EXPECT_EQ(ListLines(list), (std::vector<AnsiString>{"a b", "c"}));
  EXPECT_EQ(list.DelimitedText(), "a b;c");
  // CommaText ignores the list's own delimiter settings.
  EXPECT_EQ(list.CommaText(), "\"a b\",c");
}

TEST(StringList, NamesAndValues) {
  TStringList list;
  // A line splits at its first equals sign, so "other=two=2" has the value "two=2". "novalue" has
  // neither name nor value, while "=anon" has a value under an empty name. "KEY=shadowed" stays
  // hidden as long as "Key=one" stands before it, since names ignore case and the first match
  // wins.
  Fill(list, {"Key=one", "other=two=2", "novalue", "KEY=shadowed", "=anon"});
  EXPECT_EQ(list.IndexOfName("key"), 0);
  EXPECT_EQ(list.Values("KEY"), "one");
  EXPECT_EQ(list.Values("other"), "two=2");
  EXPECT_EQ(list.Values("novalue"), "");
  EXPECT_EQ(list.Names(1), "other");
  EXPECT_EQ(list.Names(2), "");
  EXPECT_EQ(list.ValueFromIndex(2), "");
  EXPECT_EQ(list.ValueFromIndex(4), "anon");

  list.SetValue("other", "three");
  EXPECT_EQ(list[1], "other=three");
  list.SetValue("new", "v");
  EXPECT_EQ(list[list.Count() - 1], "new=v");
  list.SetValue("key", "");  // an empty value removes the line
  // With "Key=one" gone, the later line of the same name comes to light, and the lines behind it
  // have moved up by one.
  EXPECT_EQ(list.Values("key"), "shadowed");
  EXPECT_EQ(list.IndexOf("OTHER=THREE"), 0);
}

TEST(StringList, MoveExchangeAssignAndCustomSort) {
  TStringList list;
  Fill(list, {"a", "b", "c", "d"});
  list.PutObject(0, IntToObject(10));
  // Taking "a" out leaves b, c, d, and index 2 of that is before "d". The object 10 must travel
  // with it.
  list.Move(0, 2);
  EXPECT_EQ(ListLines(list), (std::vector<AnsiString>{"b", "c", "a", "d"}));
  EXPECT_EQ(ObjectToInt(list.Objects(2)), 10);
  list.Exchange(0, 3);
  EXPECT_EQ(ListLines(list), (std::vector<AnsiString>{"d", "c", "a", "b"}));

  TStringList copy;
  copy.Add("old");
  // Replaces the old content and brings the objects along with the lines.
  copy.Assign(list);
  EXPECT_EQ(ListLines(copy), ListLines(list));
  EXPECT_EQ(copy.IndexOfObject(IntToObject(10)), 2);

  // By length, longest first; equal lengths keep their order.
  TStringList words;
  Fill(words, {"bb", "a", "ccc", "dd", "e"});
  // The comparison gets two indexes, not strings, and reads the lines from the list itself.
  // Subtracting the length at i from that at j is negative when line i is longer, which puts it
  // first.
  words.CustomSort([](TStringList& l, Integer i, Integer j) {
    return static_cast<int>(l[j].size()) - static_cast<int>(l[i].size());
  });
  EXPECT_EQ(ListLines(words), (std::vector<AnsiString>{"ccc", "bb", "dd", "a", "e"}));

  TStringList sortedCopy;
  sortedCopy.SetSorted(true);
  sortedCopy.AddStrings(words);
  EXPECT_EQ(ListLines(sortedCopy), (std::vector<AnsiString>{"a", "bb", "ccc", "dd", "e"}));
}

TEST(StringList, OnChangeFiresOncePerUpdateBracket) {
  TStringList list;
  int changing = 0, changed = 0;
  list.OnChanging = [&](TStrings*) { ++changing; };
  list.OnChange = [&](TStrings* sender) {
    EXPECT_EQ(sender, &list);
    ++changed;
  };
  list.Add("a");
  EXPECT_EQ(changed, 1);
  list.BeginUpdate();
  // Brackets nest, so the inner EndUpdate below must not fire yet. The outer one fires once for
  // both edits.
  list.BeginUpdate();
  list.Add("b");
  list.Delete(0);
  list.EndUpdate();
  EXPECT_EQ(changed, 1);
  list.EndUpdate();
  EXPECT_EQ(changed, 2);
  // One for the first Add and one for the whole outer bracket, the same as for OnChange.
  EXPECT_EQ(changing, 2);
  list.SetText("x\r\ny\r\nz");  // one bracket around the whole replacement
  EXPECT_EQ(changed, 3);
}

TEST(StringList, OwnedObjectsAreFreedOnce) {
  int freed = 0;
  {
    TStringList list(true);
    // The list holds untyped pointers, so the deleter must cast to the type that was added.
    list.SetObjectDeleter([&](void* p) {
      ++freed;
      delete static_cast<int*>(p);
    });
    list.AddObject("a", new int(1));
    list.AddObject("b", new int(2));
    list.AddObject("c", new int(3));
    list.Delete(0);
    EXPECT_EQ(freed, 1);
    // Puts a new object on "b" and frees the 2 it replaces, the second call of the deleter.
    list.PutObject(0, new int(4));
    EXPECT_EQ(freed, 2);
    // Moving and exchanging lines carries their objects along, unfreed.
    list.Move(0, 1);
    // Undoes the Move: the lines go b, c to c, b and back, so the object 4 is again at index 0
    // with "b".
    list.Exchange(0, 1);
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(*static_cast<int*>(list.Objects(0)), 4);
    EXPECT_EQ(list[0], "b");
  }
  // Two were freed during the edits and the two still in the list by its destructor.
  EXPECT_EQ(freed, 4);

  // Not owning: nothing freed.
  int value = 5;
  // Lists do not own their objects by default. The object here is a local variable, which must not
  // be freed.
  TStringList list;
  list.AddObject("x", &value);
  list.Clear();
  EXPECT_EQ(value, 5);
}

// A deleter that fails part of the way through a Clear: the failure reaches
// the caller and the list is still left empty, its lines not kept or lost.
TEST(StringList, ClearEmptiesTheListWhenADeleterThrows) {
  int objects[4] = {0, 1, 2, 3};
  std::vector<int> freed;
  TStringList list(true);
  // Frees nothing, as the objects are array elements. It records the values it is given and fails
  // on the second.
  list.SetObjectDeleter([&](void* p) {
    const int value = *static_cast<int*>(p);
    if (value == 1) throw EStringListError("cannot free 1");
    freed.push_back(value);
  });
  for (int& o : objects) list.AddObject("line" + std::to_string(o), &o);
  EXPECT_THROW(list.Clear(), EStringListError);
  EXPECT_EQ(list.Count(), 0);
  // The deleter is not called for 2 and 3 once it has thrown, so an owner loses its chance to free
  // those objects through the list.
  EXPECT_EQ(freed, (std::vector<int>{0}));
  list.Add("again");
  EXPECT_EQ(ListLines(list), (std::vector<AnsiString>{"again"}));
}

TEST(StringList, FilesAndStreams) {
  rtl_test::TempDir dir;
  ASSERT_TRUE(dir.Valid());
  TStringList list;
  // Holds a two-byte UTF-8 letter, which must be written unchanged, and an empty last line, which
  // adds one more CR LF to the file.
  Fill(list, {"first", "zweite Zeile \xc3\xa4", ""});
  list.SaveToFile(dir / "lines.txt");
  EXPECT_EQ(rtl_test::ReadBytes(dir / "lines.txt"), "first\r\nzweite Zeile \xc3\xa4\r\n\r\n");

  TStringList back;
  back.LoadFromFile(dir / "lines.txt");
  EXPECT_EQ(ListLines(back), ListLines(list));

  // Bytes that are not UTF-8 are read as Windows-1252.
  rtl_test::WriteBytes(dir / "old.txt", "Caf\xe9\r\n\x80 5\n");
  back.LoadFromFile(dir / "old.txt");
  EXPECT_EQ(ListLines(back), (std::vector<AnsiString>{"Caf\xc3\xa9", "\xe2\x82\xac 5"}));

  TMemoryStream stream;
  list.SaveToStream(stream);
  EXPECT_EQ(stream.Size(), static_cast<Int64>(list.Text().size()));
  // Rewinds so that the load starts with the first byte saved.
  stream.SetPosition(0);
  TStringList fromStream;
  fromStream.LoadFromStream(stream);
  EXPECT_EQ(ListLines(fromStream), ListLines(list));

  try {
    back.LoadFromFile(dir / "missing.txt");
    FAIL() << "no exception";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file \"" + (dir / "missing.txt") +
                               "\". No such file or directory");
  }
  try {
    list.SaveToFile(dir / "no/such/folder.txt");
    FAIL() << "no exception";
  } catch (const EFCreateError& e) {
    EXPECT_NE(e.Message().find(dir / "no/such/folder.txt"), std::string::npos) << e.Message();
  }
}
