// The node list: elements and ids, link primitives, finders and tests, the
// focus stack and the block navigation, each case one fixture line in and
// one out, with Check() after every operation.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <cstring>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "../support/ChunkFixture.h"
#include "htmledit/doc/psDataChunk.h"
#include "htmledit/doc/psElementPool.h"
#include "rtl/Process.h"

// Exercises a doubly linked list of page elements and the pool its elements come from. A typical
// test turns a fixture text into a chunk with ReadFixture, runs one operation, lets Check look for
// broken links and compares DumpFixture's text with the expected one. At finds an element by its
// fixture text, and Shown turns an answer back into text. Ids and pool counts belong to the whole
// process, so tests about them compare with a starting value or use a process of their own, for
// which environ is needed.
extern char** environ;

using namespace htmldoc;
using htmldoc::testing::DumpFixture;
using htmldoc::testing::ReadFixture;
using htmldoc::testing::At;
using htmldoc::testing::Shown;

TEST(ChunkFixture, ReadsAndDumpsEveryKind) {
  // In this notation a bar is the cursor, square brackets enclose the selection, @M101@ is marker
  // 101, a tilde makes the next character a placeholder, braces hold ignored content and a hash is
  // an embedded node. A backslash takes the following sign literally.
  const char* const fixtures[] = {
      "<p>ab|c</p>",
      "<p class=\"x\">[a<b>b</b>]c@M101@d</p>",
      "x~\u00a0y&amp;&eacute;&euro;\\<\\|\\@\\[\\]\\~\\&\\{\\}\\#\\\\",
      "{c:<!-- a -->}{t:<!DOCTYPE html>}{s:p \\} q}#<br />",
      "\xF0\x9F\x98\x80 &#128512;",
      "",
  };
  for (const char* fixture : fixtures) {
    auto chunk = ReadFixture(fixture);
    EXPECT_NO_THROW(chunk->Check());
    // The dump must give back the fixture exactly, so a character written as an entity and the
    // same one written directly have to stay distinguishable in the list.
    EXPECT_EQ(DumpFixture(*chunk), fixture);
  }
  auto chunk = ReadFixture("[ab]~ &amp;");
  EXPECT_TRUE(chunk->First()->Selected);
  EXPECT_TRUE(chunk->Last()->Prev->Placeholder);
  EXPECT_TRUE(chunk->Last()->FromEntity);
  EXPECT_EQ(chunk->Last()->Char, u'&');
  // A broken fixture throws, so a typing error in a table can't pass as a shorter list.
  EXPECT_THROW(ReadFixture("<p"), std::invalid_argument);
  EXPECT_THROW(ReadFixture("&bogus;"), std::invalid_argument);
}

TEST(ChunkElements, IdsCopiesAndFreeing) {
  // Asking for an id uses it up: the two calls take first and first + 1, so the next new element
  // gets first + 2. An id passed in by the caller is taken as it is.
  const uint32_t first = NextElementId();
  EXPECT_EQ(NextElementId(), first + 1);
  TpsChunkElement* fresh = NewElement();
  EXPECT_EQ(fresh->Id, first + 2);
  TpsChunkElement* given = NewElement(4711);
  EXPECT_EQ(given->Id, 4711u);
  FreeElement(fresh);
  FreeElement(given);
  FreeElement(nullptr);

  auto chunk = ReadFixture("<p>a#{c:x}@M3@|</p>");
  chunk->First()->Next->SetSmartTag({nullptr, 9, true});
  chunk->First()->Next->Placeholder = true;
  // With false the copy keeps ids, cursor, placeholder and smart tag mark. Tags are duplicated,
  // whereas the embedded node is the same object in both lists.
  auto copy = chunk->Clone(false);
  EXPECT_NO_THROW(copy->Check());
  EXPECT_EQ(DumpFixture(*copy), "<p>~a#{c:x}@M3@|</p>");
  // The two lists are walked in step, and just the original's end stops the loop, so the copy must
  // be at least as long. The dump compared before would show a difference in length.
  for (TpsChunkElement *a = chunk->First(), *b = copy->First(); a; a = a->Next, b = b->Next) {
    EXPECT_EQ(a->Id, b->Id);
    if (a->Kind == ceTag) {
      EXPECT_NE(a->Tag, b->Tag);
    }
    if (a->Kind == ceNode) {
      EXPECT_EQ(a->Node, b->Node);
    }
  }
  EXPECT_TRUE(HasSmartTagMark(copy->First()->Next->SmartTag()));
  // Here true asks for a new id, which a single copy needs if it is to stand in the same list as
  // its original.
  TpsChunkElement* renewed = CloneElement(chunk->First(), true);
  EXPECT_NE(renewed->Id, chunk->First()->Id);
  FreeElement(renewed);
  TpsSmartTagMark mark{nullptr, 3, true};
  InitSmartTagMark(mark);
  EXPECT_FALSE(HasSmartTagMark(mark));

  // The embedded node outlives its element.
  TpsChunkElement* node = NewNodeElement(htmldoc::testing::SharedStandInNode());
  FreeElement(node);
  EXPECT_NE(htmldoc::testing::SharedStandInNode(), nullptr);
  auto cleared = ReadFixture("[ab]").release();
  // For a whole list, true means that the copy comes without the selection, so "[ab]" is dumped as
  // "ab".
  auto unselected = cleared->Clone(true);
  EXPECT_EQ(DumpFixture(*unselected), "ab");
  delete cleared;
  EXPECT_TRUE(IsChunkEmpty(nullptr));
}

// A copy made while tags are shared points at its source's tags, and
// freeing it, whole or an element at a time, leaves them to the source;
// everything but the tags is the copy's own. Copies made before, after or
// on another thread copy their tags as ever.
TEST(ChunkElements, ACopyThatSharesTagsLeavesThemToItsSource) {
  auto source = ReadFixture("<p class=\"x\">a<b>b</b>#{c:x}</p>");
  const auto tagsOf = [](const TpsDataChunk& aChunk) {
    std::vector<const TpsHtmlTag*> tags;
    for (const TpsChunkElement* e = aChunk.First(); e; e = e->Next)
      if (e->Kind == ceTag) tags.push_back(e->Tag);
    return tags;
  };
  std::unique_ptr<TpsDataChunk> shared, alone, otherThread;
  TpsChunkElement* one = nullptr;
  {
    // Sharing lasts as long as this object lives. The nested one ends before the copy is made,
    // which shows that its end doesn't switch off the outer one.
    TpsTagSharingCopies sharing;
    {
      TpsTagSharingCopies nested;
    }
    shared = source->Clone(false);
    one = CloneElement(source->First(), true);
    // The thread is joined while sharing is still on here, so its copy proves that the setting
    // belongs to one thread and not to the process.
    std::thread([&] { otherThread = source->Clone(false); }).join();
  }
  alone = source->Clone(false);
  EXPECT_EQ(tagsOf(*shared), tagsOf(*source));
  EXPECT_EQ(one->Tag, source->First()->Tag);
  for (const auto* copy : {alone.get(), otherThread.get()}) {
    const std::vector<const TpsHtmlTag*> mine = tagsOf(*copy), theirs = tagsOf(*source);
    // The sizes have to match before the loop, since it uses one index for both vectors.
    ASSERT_EQ(mine.size(), theirs.size());
    for (size_t i = 0; i < mine.size(); ++i) EXPECT_NE(mine[i], theirs[i]);
  }
  EXPECT_NE(shared->First(), source->First());
  EXPECT_EQ(DumpFixture(*shared), DumpFixture(*source));

  // Thinned, emptied and freed: the source keeps every tag, readable.
  FreeElement(one);
  // These two steps take out the paragraph's opening tag and both bold tags, by way of the single
  // removal and the bulk one. Either would damage the source if it freed a shared tag.
  shared->RemoveElement(shared->First(), true);
  shared->RemoveInlineTags(true);
  EXPECT_EQ(DumpFixture(*shared), "ab#{c:x}</p>");
  // The rest of the copy goes while the source is still alive, and the source is then read in
  // full, so a tag freed by the copy would show.
  shared.reset();
  EXPECT_EQ(DumpFixture(*source), "<p class=\"x\">a<b>b</b>#{c:x}</p>");
  EXPECT_EQ(source->First()->Tag->GetAttribute("class"), "x");
  EXPECT_NO_THROW(source->Check());
}

// The first element a process makes has id 1. Other tests have made
// elements by now, so the test runs itself again as a fresh process that
// makes one element before anything else.
TEST(ChunkElements, FirstElementOfAProcessHasIdOne) {
  // The variable tells the two roles apart: with it set the process is the child and makes the
  // elements, without it the test starts that child. The return keeps the child from starting
  // another.
  if (std::getenv("TOLVANE_FIRST_ID_PROBE")) {
    TpsChunkElement* first = NewElement();
    // An id of 0 asks for the next free one, so this element gets 2.
    TpsChunkElement* second = NewElement(0);
    EXPECT_EQ(first->Id, 1u);
    EXPECT_EQ(second->Id, 2u);
    EXPECT_EQ(NextElementId(), 3u);
    FreeElement(first);
    FreeElement(second);
    return;
  }
  rtl::TProcessOptions options;
  // This path leads to the running test program itself, so the child is built from the same code.
  options.Program = "/proc/self/exe";
  options.Arguments = {"--gtest_filter=ChunkElements.FirstElementOfAProcessHasIdOne"};
  std::vector<AnsiString> environment;
  // The probe runs whole: a shard or filter the runner gave this process
  // must not pass it by.
  for (char** entry = environ; *entry; ++entry)
    if (std::strncmp(*entry, "GTEST_", 6) != 0) environment.emplace_back(*entry);
  environment.emplace_back("TOLVANE_FIRST_ID_PROBE=1");
  options.Environment = environment;
  options.CaptureOutput = true;
  AnsiString out, err;
  const auto exitCode = rtl::RunProgram(options, &out, &err);
  EXPECT_EQ(exitCode, 0u) << out << err;
  // The exit code isn't enough, because a run whose filter matches no test also ends with 0. The
  // text proves that the one test did run.
  EXPECT_NE(out.find("[  PASSED  ] 1 test"), AnsiString::npos) << out;
}

// A copy of a list made after many edits lies in ascending addresses, so
// that a walk along it reads memory in order; edits that free elements all
// over a list and make new ones must not scatter the next copy.
TEST(ChunkElements, ACopyAfterManyEditsLiesInAddressOrder) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "each element is an allocation of its own under AddressSanitizer";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "each element is an allocation of its own under AddressSanitizer";
#endif
#endif
  TpsDataChunk original;
  for (int i = 0; i < 20000; ++i) original.AddCharacter(static_cast<WideChar>(u'a' + i % 26));
  const auto ascending = [](const TpsDataChunk& aChunk) {
    size_t up = 0, steps = 0;
    // Counts the steps that lead to a higher address. The loop stops at the last element, which
    // has no next, and the list must not be empty.
    for (const TpsChunkElement* e = aChunk.First(); e->Next; e = e->Next, ++steps) up += e->Next > e;
    return static_cast<double>(up) / static_cast<double>(steps);
  };
  for (int edit = 0; edit < 30; ++edit) {
    auto copy = original.Clone(false);
    // The limit leaves room for a few jumps back, fewer than 200 among the 19,999 steps.
    EXPECT_GT(ascending(*copy), 0.99) << "after " << edit << " edits";
    // Every seventh character goes and a new one comes in its place.
    int n = 0;
    for (TpsChunkElement* e = copy->First(); e;) {
      // The next element is fetched first, because e is freed below and its links can't be read
      // afterwards. It also keeps the walk from visiting the inserted x.
      TpsChunkElement* next = e->Next;
      if (++n % 7 == 0) {
        // The new element goes in while the old one still marks the place, so it can't simply take
        // over the slot being freed. The list keeps its 20,000 elements, of which 2,857 are
        // replaced in a round.
        copy->InsertCharacter(u'x', e, true);
        copy->RemoveElement(e, true);
      }
      e = next;
    }
  }
}

// The pool's count follows every way elements come and go (one at a time,
// a run of text, a copy, a freed chain), and a freed slot is used again: a
// page read, freed and read again takes no more blocks.
TEST(ChunkElements, ThePoolCountsLivingElementsAndReusesFreedSlots) {
  // Elements left alive elsewhere in the process are counted too, so the later checks add to this
  // starting value instead of expecting fixed numbers.
  const TpsElementPoolUse before = ElementPoolUse();
#if !PS_ELEMENT_POOL
  EXPECT_EQ(before.Living, 0u);
  EXPECT_EQ(before.BlockBytes, 0u);
  GTEST_SKIP() << "each element is an allocation of its own here: the pool keeps no count";
#else
  const size_t chars = 200000;
  const WideString text(chars, u'a');
  auto page = std::make_unique<TpsDataChunk>();
  page->AddText(text);
  TpsChunkElement* single = NewElement();
  const TpsElementPoolUse read = ElementPoolUse();
  // The text makes one element for a character, and the extra one is the single element made
  // beside it.
  EXPECT_EQ(read.Living, before.Living + chars + 1);
  EXPECT_EQ(read.LivingBytes, read.Living * sizeof(TpsChunkElement));
  // Blocks may hold free slots, so their size can exceed that of the living elements but not fall
  // below it.
  EXPECT_GE(read.BlockBytes, read.LivingBytes);
  auto copy = page->Clone(false);
  EXPECT_EQ(ElementPoolUse().Living, read.Living + chars);
  copy.reset();
  FreeElement(single);
  EXPECT_EQ(ElementPoolUse().Living, read.Living - 1);
  page.reset();
  EXPECT_EQ(ElementPoolUse().Living, before.Living);
  // At its peak the pool held the page, its copy and one more element, about 400,000. A page of
  // 200,000 read again fits into those slots, so the size of the blocks must not change in the
  // rounds that follow.
  const size_t blocksAfterCopy = ElementPoolUse().BlockBytes;
  for (int again = 0; again < 3; ++again) {
    TpsDataChunk reread;
    reread.AddText(text);
    EXPECT_EQ(ElementPoolUse().Living, before.Living + chars);
  }
  EXPECT_EQ(ElementPoolUse().BlockBytes, blocksAfterCopy);
  EXPECT_EQ(ElementPoolUse().Living, before.Living);
#endif
}

// Several threads making elements at once get distinct ids.
TEST(ChunkElements, IdsAreDistinctAcrossThreads) {
  constexpr int kThreads = 4, kEach = 20000;
  // The outer vector has its full size before the threads start, and a thread appends to its own
  // entry alone, so no lock is needed.
  std::vector<std::vector<uint32_t>> ids(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&ids, t] {
      for (int i = 0; i < kEach; ++i) {
        TpsChunkElement* e = NewCharacterElement(u'x');
        ids[t].push_back(e->Id);
        // Freeing at once lets a slot be used over and over, so the ids stay distinct only if they
        // don't come from the slot.
        FreeElement(e);
      }
    });
  for (auto& thread : threads) thread.join();
  std::unordered_set<uint32_t> all;
  for (const auto& list : ids)
    for (uint32_t id : list) EXPECT_TRUE(all.insert(id).second) << id;
  EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kEach));
}

// A link holds an element wherever it lies: in any block of the pool, at
// a block's first and last slot, made on another thread, and in a slot an
// earlier element gave back. Walked both ways, a list made of such elements
// meets each one where it was put, with its payload.
TEST(ChunkLinks, LinksReachElementsInEveryBlockBothWays) {
  constexpr int kThreads = 3, kEach = 30000;
  std::vector<std::vector<TpsChunkElement*>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&made, t] {
      for (int i = 0; i < kEach; ++i) made[t].push_back(NewCharacterElement(static_cast<WideChar>(u'a' + t)));
    });
  for (auto& thread : threads) thread.join();
  // Every other element goes back, and new ones take the slots.
  std::vector<TpsChunkElement*> order;
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kEach; ++i) {
      // The elements at odd places are replaced from the main thread, so the list mixes slots used
      // once with slots given back after being filled by another thread.
      if (i % 2) {
        FreeElement(made[t][i]);
        made[t][i] = NewCharacterElement(u'z');
      }
      order.push_back(made[t][i]);
    }
  // Interleaved, so that consecutive links cross blocks and threads.
  std::vector<TpsChunkElement*> list;
  for (int i = 0; i < kEach; ++i)
    for (int t = kThreads - 1; t >= 0; --t) list.push_back(made[t][i]);
  TpsDataChunk chunk;
  // The chunk takes over the elements and frees them at its end, so the vectors keep plain
  // pointers that are good while the chunk lives.
  for (TpsChunkElement* e : list) chunk.AddElement(e);
  EXPECT_NO_THROW(chunk.Check());
  size_t at = 0;
  for (TpsChunkElement* e = chunk.First(); e; e = e->Next, ++at) {
    // A list with a cycle or an extra element would run past the vector; the assertion stops the
    // test before the index is used.
    ASSERT_LT(at, list.size());
    ASSERT_EQ(e, list[at]) << at;
  }
  EXPECT_EQ(at, list.size());
  // The walk back starts with the count that the walk forward reached and takes it down to 0, so
  // both must have met the same number of elements.
  for (TpsChunkElement* e = chunk.Last(); e; e = e->Prev) {
    ASSERT_GT(at, 0u);
    ASSERT_EQ(e, list[--at]);
  }
  EXPECT_EQ(at, 0u);
  for (size_t i = 0; i < list.size(); ++i) {
    // Undoes the interleaving: the threads were taken from last to first, so index 0 belongs to
    // thread 2 and index 2 to thread 0. Index 4 is in group 1, which is odd, so a z is expected
    // there.
    const int t = kThreads - 1 - static_cast<int>(i % kThreads);
    const bool replaced = (i / kThreads) % 2;
    EXPECT_EQ(list[i]->Char, replaced ? u'z' : static_cast<WideChar>(u'a' + t)) << i;
  }
  EXPECT_EQ(chunk.First()->Prev, nullptr);
  EXPECT_EQ(chunk.Last()->Next, nullptr);
}

#if PS_ELEMENT_POOL && !defined(__SANITIZE_THREAD__)
// Elements' links count from the start of one stretch of address space the
// pool reserves whole. A process held to less address space than that (a
// user's ulimit -v) still reads a long page: the pool takes what it may.
// (The thread checker maps far more than any such limit allows.)
TEST(ChunkLinks, AProcessHeldToLessAddressSpaceStillLinksItsElements) {
  // In this style the child starts the test program afresh instead of going on as a plain fork.
  // That matters because the pool of this process may already have reserved its stretch of
  // addresses, which a later limit wouldn't take away.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto heldAndRead = [] {
    long sizeKiB = 0;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmSize:", 0) == 0) sizeKiB = std::atol(line.c_str() + 7);
    // Room for what a few hundred thousand elements take, far from the
    // tens of gigabytes links could reach.
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    // The limit is what the process uses now, read in KiB, plus 3 GiB. A fixed limit could lie
    // below the present size and make the first allocation fail.
    const rlim_t held = static_cast<rlim_t>(sizeKiB) * 1024 + (rlim_t{3} << 30);
    // The limit is only lowered; a stricter one already set by the user stays.
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > held) limit.rlim_cur = held;
    // The exit codes tell what went wrong: 2 means the limit couldn't be set, 3 a wrong character,
    // 4 a wrong count in one direction. The process leaves through _Exit, so no destructors run
    // and the long list isn't freed.
    if (setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(2);
    constexpr int kCount = 400000;  // some 70 blocks
    TpsDataChunk chunk;
    for (int i = 0; i < kCount; ++i) chunk.AddElement(NewCharacterElement(static_cast<WideChar>(u'a' + i % 26)));
    chunk.Check();
    int forwards = 0, backwards = 0;
    for (TpsChunkElement* e = chunk.First(); e; e = e->Next, ++forwards)
      if (e->Char != static_cast<WideChar>(u'a' + forwards % 26)) std::_Exit(3);
    for (TpsChunkElement* e = chunk.Last(); e; e = e->Prev) ++backwards;
    std::_Exit(forwards == kCount && backwards == kCount ? 0 : 4);
  };
  EXPECT_EXIT(heldAndRead(), ::testing::ExitedWithCode(0), "");
}
#endif

TEST(ChunkLinks, PrimitivesKeepTheList) {
  struct Case {
    const char* name;
    const char* before;
    void (*operation)(TpsDataChunk&);
    const char* after;
  };
  const Case cases[] = {
      {"remove the only", "a", [](TpsDataChunk& c) { c.RemoveElement(c.First(), true); }, ""},
      {"remove the first", "abc", [](TpsDataChunk& c) { c.RemoveElement(c.First(), true); }, "bc"},
      {"remove the last", "abc", [](TpsDataChunk& c) { c.RemoveElement(c.Last(), true); }, "ab"},
      {"remove an inner", "abc", [](TpsDataChunk& c) { c.RemoveAndNext(At(c, "b"), true); }, "ac"},
      {"insert before the first", "bc", [](TpsDataChunk& c) { c.InsertCharacter(u'a', c.First(), false); }, "abc"},
      {"insert after the last", "ab", [](TpsDataChunk& c) { c.InsertCharacter(u'c', c.Last(), true); }, "abc"},
      {"prepend", "b", [](TpsDataChunk& c) { c.PrependElement(NewCharacterElement(u'a')); }, "ab"},
      {"delete a range", "abcde", [](TpsDataChunk& c) { c.DeleteRange(At(c, "b"), At(c, "d")); }, "ae"},
      {"delete everything", "abc", [](TpsDataChunk& c) { c.DeleteRange(c.First(), c.Last()); }, ""},
      {"move a range", "abcde", [](TpsDataChunk& c) { c.MoveRange(At(c, "a"), At(c, "b"), At(c, "e"), true); },
       "cdeab"},
      {"move after itself", "abc", [](TpsDataChunk& c) { c.MoveElementAfter(At(c, "b"), At(c, "b")); }, "abc"},
      {"move before itself", "abc", [](TpsDataChunk& c) { c.MoveElementBefore(At(c, "b"), At(c, "b")); }, "abc"},
      {"move after the last", "abc", [](TpsDataChunk& c) { c.MoveElementAfter(At(c, "a"), c.Last()); }, "bca"},
      {"move before the first", "abc", [](TpsDataChunk& c) { c.MoveElementBefore(At(c, "c"), c.First()); }, "cab"},
      {"extract the middle",
       "abcde",
       [](TpsDataChunk& c) {
         // The range is handed over as a list of its own, and both sides must hold afterwards: the
         // part is checked here, what remains by the loop below.
         auto part = c.Extract(At(c, "b"), At(c, "d"));
         EXPECT_EQ(DumpFixture(*part), "bcd");
         EXPECT_NO_THROW(part->Check());
       },
       "ae"},
      {"extract everything", "abc", [](TpsDataChunk& c) { c.ExtractFromStart(c.Last()); }, ""},
      {"insert an empty list", "ab",
       [](TpsDataChunk& c) {
         TpsDataChunk empty;
         c.InsertChunk(empty, c.First(), true);
       },
       "ab"},
      {"insert a list at nil", "ab",
       [](TpsDataChunk& c) {
         auto source = ReadFixture("<b>x</b>");
         // With no place given, the list goes to the end. Its elements are moved and not copied,
         // which is why the source is empty afterwards and can't free them a second time.
         c.InsertChunk(*source, nullptr, true);
         EXPECT_TRUE(source->IsEmpty());
       },
       "ab<b>x</b>"},
      {"insert a list before", "ab",
       [](TpsDataChunk& c) {
         auto source = ReadFixture("xy");
         c.InsertChunk(*source, At(c, "b"), false);
       },
       "axyb"},
      {"prepend a list", "ab",
       [](TpsDataChunk& c) {
         auto source = ReadFixture("xy");
         c.PrependChunk(*source);
       },
       "xyab"},
      {"insert into an empty list", "",
       [](TpsDataChunk& c) {
         auto source = ReadFixture("xy");
         // An empty list has no element to name as a place, so null has to work for either
         // direction.
         c.InsertChunk(*source, nullptr, false);
       },
       "xy"},
      {"append a copy", "a",
       [](TpsDataChunk& c) {
         auto source = ReadFixture("xy");
         c.AppendCopyOf(*source);
       },
       "axy"},
      {"typed insertions", "ab",
       [](TpsDataChunk& c) {
         // The order of the calls gives the result: the bold tag goes before a, the comment after
         // b, and then the paragraph tag goes in front of both. The closing tag, cursor and marker
         // follow at the end in turn.
         c.InsertTag(TpsHtmlTag::CreateFromText(nullptr, "<b>"), c.First(), false);
         c.InsertIgnoreElement(std::make_unique<TpsCommentIgnoreElement>("<!--c-->"), c.Last(), true);
         c.PrependTag(TpsHtmlTag::CreateFromText(nullptr, "<p>"));
         c.AddTag(TpsHtmlTag::CreateFromText(nullptr, "</p>"));
         c.AppendCursor();
         c.AddMarker(5);
       },
       "<p><b>ab{c:<!--c-->}</p>|@M5@"},
  };
  for (const auto& c : cases) {
    auto chunk = ReadFixture(c.before);
    c.operation(*chunk);
    // The links are checked before the dump, so a list that reads well forwards but has a wrong
    // link back is still reported.
    EXPECT_NO_THROW(chunk->Check()) << c.name;
    EXPECT_EQ(DumpFixture(*chunk), c.after) << c.name;
  }
}

TEST(ChunkLinks, CheckFindsBrokenLists) {
  auto chunk = ReadFixture("abc");
  chunk->First()->Next->Prev = nullptr;
  EXPECT_THROW(chunk->Check(), EpsHtmlEditException);
  // The link is mended before the next fault is set, so the next exception can come only from the
  // second cursor.
  chunk->First()->Next->Prev = chunk->First();
  chunk->AppendCursor();
  chunk->AppendCursor();
  EXPECT_THROW(chunk->Check(), EpsHtmlEditException);
  chunk->RemoveElement(chunk->Last(), true);
  // A second element with the first one's id must be refused, since finding by id would then be
  // ambiguous.
  chunk->AddElement(NewElement(chunk->First()->Id));
  EXPECT_THROW(chunk->Check(), EpsHtmlEditException);
  chunk->RemoveElement(chunk->Last(), true);
  EXPECT_NO_THROW(chunk->Check());
  // The first argument is the number of open focuses expected. None is open, so expecting one
  // fails although the links are sound.
  EXPECT_THROW(chunk->Check(1), EpsHtmlEditException);

  struct Case {
    const char* fixture;
    bool balanced;
  };
  const Case pairs[] = {{"<p><b>a<i>b</i></b></p>", true},  {"<p><b>a<i>b</b></i></p>", false},
                        {"<p><b>a</p><p>b</b></p>", false}, {"<p><b>a</p>", false},
                        {"<p>a</b></p>", false},            {"<p>a<br />b</p>", true},
                        // A custom pair is one element: inline pairs go round it or
                        // lie in it, and it may hold blocks.
                        {"<p><b>a<@cust>b</@cust></b></p>", true}, {"<p><@cust><b>b</b></@cust></p>", true},
                        {"<@cust><p>a</p></@cust>", true},         {"<p><b>a<@cust>b</b></@cust></p>", false},
                        {"<p><@cust>a<b>b</@cust></b></p>", false}, {"<p>a</@cust></p>", false}};
  for (const auto& c : pairs) {
    auto list = ReadFixture(c.fixture);
    // Without the second argument the nesting of tags isn't looked at, so even the badly nested
    // fixtures pass. With it, pairs that cross, stay open or close nothing are refused.
    EXPECT_NO_THROW(list->Check());
    if (c.balanced) {
      EXPECT_NO_THROW(list->Check(0, true)) << c.fixture;
    } else {
      EXPECT_THROW(list->Check(0, true), EpsHtmlEditException) << c.fixture;
    }
  }
}

// Each invariant Check() guards, broken on its own: the message names it.
// Every row mends the list again before it is freed.
TEST(ChunkLinks, CheckNamesEachBrokenInvariant) {
  using Change = void (*)(TpsDataChunk&);
  // A row carries the change that breaks the list and the one that undoes it, both as functions
  // without captures, so they find their elements from the chunk alone.
  struct Case {
    const char* message;
    Change breakIt;
    Change mendIt;
  };
  const Case cases[] = {
      {"the first element has a predecessor", [](TpsDataChunk& c) { c.First()->Prev = c.Last(); },
       [](TpsDataChunk& c) { c.First()->Prev = nullptr; }},
      {"the last element has a successor", [](TpsDataChunk& c) { c.Last()->Next = c.First(); },
       [](TpsDataChunk& c) { c.Last()->Next = nullptr; }},
      {"the list runs in a cycle", [](TpsDataChunk& c) { At(c, "c")->Next = At(c, "b"); },
       [](TpsDataChunk& c) { At(c, "c")->Next = c.Last(); }},
      {"does not link back", [](TpsDataChunk& c) { c.Last()->Prev = c.First(); },
       [](TpsDataChunk& c) { c.Last()->Prev = At(c, "c"); }},
      {"the last element is not the list's end", [](TpsDataChunk& c) { At(c, "c")->Next = nullptr; },
       [](TpsDataChunk& c) { At(c, "c")->Next = c.Last(); }},
      {"an element has id 0", [](TpsDataChunk& c) { At(c, "b")->Id = 0; },
       [](TpsDataChunk& c) { c.First()->Next->Id = NextElementId(); }},
      {"has no tag",
       [](TpsDataChunk& c) {
         // Just the kind and its payload change here and the links stay sound, so the complaint
         // can only concern the missing tag. The mend has to restore the letter along with the
         // kind, or the final dump would differ.
         c.First()->Next->Kind = ceTag;
         c.First()->Next->Tag = nullptr;
       },
       [](TpsDataChunk& c) {
         c.First()->Next->Kind = ceChar;
         c.First()->Next->Char = u'b';
       }},
      {"has no content",
       [](TpsDataChunk& c) {
         c.First()->Next->Kind = ceIgnore;
         c.First()->Next->Content = nullptr;
       },
       [](TpsDataChunk& c) {
         c.First()->Next->Kind = ceChar;
         c.First()->Next->Char = u'b';
       }},
      {"has no node",
       [](TpsDataChunk& c) {
         c.First()->Next->Kind = ceNode;
         c.First()->Next->Node = nullptr;
       },
       [](TpsDataChunk& c) {
         c.First()->Next->Kind = ceChar;
         c.First()->Next->Char = u'b';
       }},
      {"has kind 9", [](TpsDataChunk& c) { c.First()->Next->Kind = static_cast<TpsChunkElementKind>(9); },
       [](TpsDataChunk& c) { c.First()->Next->Kind = ceChar; }},
  };
  for (const auto& c : cases) {
    auto chunk = ReadFixture("abcd");
    c.breakIt(*chunk);
    try {
      chunk->Check();
      ADD_FAILURE() << "no complaint: " << c.message;
    } catch (const EpsHtmlEditException& e) {
      // The message is searched for the text and not compared as a whole, since it may hold more,
      // such as which element is meant.
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
    }
    c.mendIt(*chunk);
    EXPECT_NO_THROW(chunk->Check()) << c.message;
    EXPECT_EQ(DumpFixture(*chunk), "abcd") << c.message;
  }
}

TEST(ChunkFinders, FindersAndTests) {
  auto c = ReadFixture("<p id=\"Top\">a <a name=\"n\">b</a>|\u00a0\t<img src=\"x\" /></p><br />#{s:x}@M2@");
  // False searches backwards, and with no start given that means from the end, so the last tag is
  // found first.
  EXPECT_EQ(Shown(c->FindElementOfKind(ceTag, false, nullptr)), "<br />");
  EXPECT_EQ(Shown(c->FindElementOfKind(ceTag, true, c->First())), "<p id=\"Top\">");
  EXPECT_EQ(Shown(c->FindContentElement(c->GetCursor(), true)), "\u00a0");
  EXPECT_EQ(Shown(c->FindElementOfKinds(TpsChunkElementKinds{ceMarker, ceIgnore}, true, nullptr)), "{s:x}");
  EXPECT_EQ(c->FindElementById(c->Last()->Id), c->Last());
  EXPECT_EQ(c->FindElementById(0), nullptr);
  // The answer depends on the place in the list and not on the order of the arguments. If neither
  // id is found, the answer is 0, which no element may have.
  EXPECT_EQ(c->FirstOfIds(c->Last()->Id, c->First()->Id), c->First()->Id);
  EXPECT_EQ(c->FirstOfIds(0xFFFFFFF0u, 0xFFFFFFF1u), 0u);
  TpsChunkElement* link = c->FindTag(TAG_A, ttOpening, nullptr, true);
  EXPECT_EQ(c->FindTag(TAG_A, ttOpening, link, true), link);  // includes its start
  // This finder takes opening and closing tags alike, so going backwards it meets the closing one
  // first.
  EXPECT_EQ(Shown(c->FindTagOfCode(TAG_A, nullptr, false)), "</a>");
  EXPECT_EQ(c->FindTagById("Top"), c->First());
  EXPECT_EQ(c->FindTagById("top"), nullptr);
  EXPECT_EQ(c->FindAnchorByName("n"), link);
  EXPECT_EQ(TpsDataChunk().GetFirstElementId(), 0u);
  EXPECT_EQ(c->GetFirstElementId(), c->First()->Id);
  EXPECT_TRUE(c->HasCursor());

  TpsChunkElement* nbsp = c->GetCursor()->Next;
  // A non-breaking space is blank and also passes as a non-blank character, though it isn't a
  // space or tab. The two tests are therefore no opposites, and swapping one for the negation of
  // the other changes what happens to it.
  EXPECT_TRUE(TpsDataChunk::IsBlank(nbsp));
  EXPECT_FALSE(TpsDataChunk::IsSpaceOrTab(nbsp));
  EXPECT_TRUE(TpsDataChunk::IsNonBlankCharacter(nbsp));
  EXPECT_TRUE(TpsDataChunk::IsSpaceOrTab(nbsp->Next));
  EXPECT_TRUE(TpsDataChunk::IsWordCharacterElement(At(*c, "a")));
  EXPECT_FALSE(TpsDataChunk::IsWordCharacterElement(nbsp));
  EXPECT_TRUE(TpsDataChunk::IsEmptyTag(At(*c, "<img src=\"x\" />")));
  EXPECT_TRUE(TpsDataChunk::IsImageTag(At(*c, "<img src=\"x\" />")));
  // An image is an empty tag but doesn't count as inline, so code that gathers inline tags passes
  // it by.
  EXPECT_FALSE(TpsDataChunk::IsInlineTag(At(*c, "<img src=\"x\" />")));
  EXPECT_TRUE(TpsDataChunk::IsInlineOpenTag(link));
  EXPECT_TRUE(TpsDataChunk::IsInlineCloseTag(At(*c, "</a>")));
  EXPECT_TRUE(TpsDataChunk::IsBlockOpenTag(c->First()));
  EXPECT_TRUE(TpsDataChunk::IsBlockCloseTag(At(*c, "</p>")));
  EXPECT_FALSE(TpsDataChunk::IsBlockTag(At(*c, "<br />")));
  EXPECT_TRUE(TpsDataChunk::IsFirstCharacter(At(*c, "a")));
  // The b is the first character within the link but not within its paragraph, and it's the
  // paragraph that counts.
  EXPECT_FALSE(TpsDataChunk::IsFirstCharacter(At(*c, "b")));
  EXPECT_TRUE(TpsDataChunk::IsLastCharacter(nbsp->Next));
  EXPECT_TRUE(TpsDataChunk::IsEmbeddedNode(At(*c, "<br />")->Next));
  // These tests take null and answer false, so a caller can pass on a neighbour without checking
  // it first.
  for (auto* test : {&TpsDataChunk::IsTagElement, &TpsDataChunk::IsCharacterElement, &TpsDataChunk::IsBlank,
                     &TpsDataChunk::IsInlineTag, &TpsDataChunk::IsCustomTag, &TpsDataChunk::IsFirstCharacter})
    EXPECT_FALSE(test(nullptr));
  EXPECT_TRUE(TpsDataChunk::IsListOpenTag(ReadFixture("<ol>")->First()));
  EXPECT_TRUE(TpsDataChunk::IsTableTag(ReadFixture("</th>")->First()));
  EXPECT_TRUE(TpsDataChunk::IsCustomCloseTag(ReadFixture("</@cust>")->First()));
  // A table cell can hold text directly, while a list holds items, so just the cell counts as a
  // text block.
  EXPECT_TRUE(IsTextBlockCode(TAG_TD));
  EXPECT_FALSE(IsTextBlockCode(TAG_UL));

  // Styles reset on every tag.
  TpsStyleSheet sheet;
  auto styled = ReadFixture("<p class=\"a\">x</p>", htmldoc::testing::SheetEvents(sheet));
  // The style is asked for once so that the tag has an answer to remember; otherwise the reset
  // below would have nothing to undo.
  styled->First()->Tag->GetClassStyleId();
  styled->InvalidateTagStyles();
  EXPECT_EQ(styled->First()->Tag->CachedClassStyleId(), psStyleIdNotAsked);
  EXPECT_EQ(TpsDataChunk::CopyTag(styled->First())->GetText(), "<p class=\"a\">");
}

TEST(ChunkFocus, FocusAndUnfocus) {
  struct Case {
    const char* name;
    const char* before;
    void (*operation)(TpsDataChunk&);
    const char* after;
  };
  const Case cases[] = {
      {"delete the range's first", "abcde",
       [](TpsDataChunk& c) {
         // While a focus is open, First and Last are the ends of the range, so whole-list
         // operations work on the range alone.
         ASSERT_TRUE(c.Focus(At(c, "b"), At(c, "d")));
         // This removes b, the element the focus began with. The focus must move its start to c,
         // and after Unfocus the a outside has to link to c.
         c.RemoveElement(c.First(), true);
         EXPECT_NO_THROW(c.Check(1));
         c.Unfocus();
       },
       "acde"},
      {"delete all of the range", "abcde",
       [](TpsDataChunk& c) {
         c.Focus(At(c, "b"), At(c, "d"));
         // Deleting from First to Last empties the range but can't reach a and e, which must be
         // joined to each other when the focus ends.
         c.DeleteRange(c.First(), c.Last());
         c.Unfocus();
       },
       "ae"},
      {"empty a range at the start", "abc",
       [](TpsDataChunk& c) {
         c.Focus(At(c, "a"), At(c, "b"));
         c.DeleteRange(c.First(), c.Last());
         c.Unfocus();
       },
       "c"},
      {"empty a range at the end", "abc",
       [](TpsDataChunk& c) {
         c.Focus(At(c, "b"), At(c, "c"));
         c.DeleteRange(c.First(), c.Last());
         c.Unfocus();
       },
       "a"},
      {"empty the whole list", "abc",
       [](TpsDataChunk& c) {
         c.Focus(c.First(), c.Last());
         c.DeleteRange(c.First(), c.Last());
         c.Unfocus();
       },
       ""},
      {"nested focuses", "abcdefg",
       [](TpsDataChunk& c) {
         c.Focus(At(c, "b"), At(c, "f"));
         c.Focus(At(c, "c"), At(c, "e"));
         EXPECT_EQ(DumpFixture(c), "cde");
         EXPECT_NO_THROW(c.Check(2));
         // The X goes behind e at the end of the inner range, so the outer range must take it in
         // on Unfocus. The Y then goes before b at the start of the outer one, which gives
         // aYbcdeXfg.
         c.InsertCharacter(u'X', c.Last(), true);
         c.Unfocus();
         c.InsertCharacter(u'Y', c.First(), false);
         c.Unfocus();
       },
       "aYbcdeXfg"},
      {"focus with nil", "ab",
       [](TpsDataChunk& c) {
         EXPECT_FALSE(c.Focus(nullptr, c.Last()));
         // A refused focus leaves nothing on the stack, so the expected number is still 0.
         EXPECT_NO_THROW(c.Check(0));
         c.Unfocus();  // nothing to undo
       },
       "ab"},
      {"block of a character outside blocks", "ab<p>c</p>",
       [](TpsDataChunk& c) {
         EXPECT_FALSE(c.TryFocusBlock(At(c, "a")));
         // Where no block surrounds the element, TryFocusBlock refuses, but FocusBlock takes the
         // whole list and reports success. That opens a focus, so it needs an Unfocus like the
         // others.
         EXPECT_TRUE(c.FocusBlock(At(c, "a")));
         EXPECT_EQ(DumpFixture(c), "ab<p>c</p>");
         c.Unfocus();
       },
       "ab<p>c</p>"},
      {"marked block", "<ul><li>a@M100@b</li></ul>",
       [](TpsDataChunk& c) {
         // The focus goes to the innermost block around the marker, the list item, and includes
         // its tags.
         EXPECT_TRUE(c.FocusMarkedBlock(100));
         EXPECT_EQ(DumpFixture(c), "<li>a@M100@b</li>");
         c.Unfocus();
         EXPECT_TRUE(c.TryFocusMarkedBlock(100));
         c.Unfocus();
       },
       "<ul><li>a@M100@b</li></ul>"},
      {"cursor block and table", "<table><tr><td>a|</td></tr></table>",
       [](TpsDataChunk& c) {
         EXPECT_TRUE(c.FocusCursorBlock());
         EXPECT_EQ(DumpFixture(c), "<td>a|</td>");
         c.Unfocus();
         EXPECT_TRUE(c.FocusCursorTable());
         EXPECT_EQ(DumpFixture(c), "<table><tr><td>a|</td></tr></table>");
         c.Unfocus();
       },
       "<table><tr><td>a|</td></tr></table>"},
      {"selected elements", "<p>a[b<b>c]d</b></p>",
       [](TpsDataChunk& c) {
         EXPECT_TRUE(c.FocusSmallestBlockContainingAllSelectedElements());
         // The range runs from the first selected element to the last and stops there, even though
         // that cuts the bold pair in two.
         EXPECT_EQ(DumpFixture(c), "[b<b>c]");
         c.Unfocus();
       },
       "<p>a[b<b>c]d</b></p>"},
  };
  for (const auto& c : cases) {
    auto chunk = ReadFixture(c.before);
    c.operation(*chunk);
    EXPECT_NO_THROW(chunk->Check()) << c.name;
    EXPECT_EQ(DumpFixture(*chunk), c.after) << c.name;
  }
  auto chunk = ReadFixture("<p>a");
  // The paragraph isn't closed, so its block has no end to focus on, and the call throws. A
  // missing marker or selection throws as well, while a missing cursor just returns false.
  EXPECT_THROW(chunk->FocusBlock(At(*chunk, "a")), EpsHtmlEditException);
  EXPECT_THROW(chunk->FocusMarkedBlock(7), EpsHtmlEditException);
  EXPECT_THROW(chunk->FocusSmallestBlockContainingAllSelectedElements(), EpsHtmlEditException);
  EXPECT_FALSE(chunk->FocusCursorBlock());
  EXPECT_NO_THROW(chunk->Check());
}

TEST(ChunkBlocks, Navigation) {
  auto c = ReadFixture("<body><p>a<b>b<b>c</b>d</b></p><ul><li>e|</li><li>f<ol><li>g</li></ol></li></ul><p>h</p></body>");
  TpsChunkElement* p = c->FindTag(TAG_P, ttOpening, nullptr, true);
  // An opening block tag is its own block start, but a closing one counts as lying outside its
  // block, so the paragraph's closing tag leads to the body.
  EXPECT_EQ(c->GetBlockStart(p), p);
  EXPECT_EQ(Shown(c->GetBlockStart(At(*c, "</p>"))), "<body>");
  EXPECT_EQ(c->GetBlockStart(At(*c, "c")), p);
  EXPECT_EQ(Shown(c->GetBlockEnd(At(*c, "c"))), "</p>");
  EXPECT_EQ(Shown(c->GetParentBlockStart(p)), "<body>");
  TpsChunkElement* outerB = At(*c, "<b>");
  // The inner bold pair has to be counted and passed over, so the partner of the first bold tag is
  // the second closing one, which At names with index 1.
  EXPECT_EQ(c->FindPartnerTag(outerB, nullptr), At(*c, "</b>", 1));
  EXPECT_EQ(c->FindPartnerTag(At(*c, "</b>", 1), nullptr), outerB);
  EXPECT_EQ(c->FindPartnerTag(outerB, At(*c, "c")), nullptr);  // stopped before
  EXPECT_EQ(c->FindPartnerTag(At(*c, "<br />"), nullptr), nullptr);
  bool passed = false;
  TpsChunkElement* firstLi = At(*c, "<li>");
  c->FindPartnerTagEx(firstLi, nullptr, passed);
  EXPECT_TRUE(passed);
  EXPECT_EQ(Shown(c->FindEnclosingTag(TAG_UL, ttOpening, At(*c, "g"), false)), "<ul>");
  EXPECT_EQ(Shown(c->FindEnclosingBlock(At(*c, "g"), TAG_UL)), "<ul>");
  // The last argument limits how many blocks outwards are searched. Around g they are the item,
  // the ordered list, the outer item and then the outer list, so two steps find an item but not
  // that list.
  EXPECT_EQ(c->FindEnclosingBlockWithin(At(*c, "g"), TAG_UL, 2), nullptr);
  EXPECT_EQ(Shown(c->FindEnclosingBlockWithin(At(*c, "g"), TAG_LI, 2)), "<li>");
  EXPECT_TRUE(c->IsInTextBlock(At(*c, "a")));
  EXPECT_FALSE(c->IsInTextBlock(At(*c, "<ul>")));
  EXPECT_EQ(Shown(c->FindBlockTag(At(*c, "a"), true)), "</p>");
  EXPECT_EQ(Shown(c->FindBlockOpenTag(At(*c, "a"), false)), "<p>");
  EXPECT_EQ(Shown(c->FindTextBlockTag(At(*c, "<ul>"), true)), "<li>");
  // The previous block is given by its opening tag, although going back from h the closing tag of
  // the list comes first.
  EXPECT_EQ(Shown(c->FindPreviousBlock(At(*c, "h"))), "<ul>");
  bool sameLevel = true;
  // From inside the last item of a list, the paragraph after it.
  EXPECT_EQ(Shown(c->FindNextBlock(At(*c, "g"), sameLevel)), "<p>");
  // The flag was set to true before the call, so false proves that it is written: the next block
  // lies outside the list that holds g.
  EXPECT_FALSE(sameLevel);
  EXPECT_EQ(Shown(c->FindNextBlock(At(*c, "e"), sameLevel)), "<li>");
  EXPECT_TRUE(sameLevel);
  EXPECT_EQ(Shown(c->FindListAroundCursor()), "<ul>");
  EXPECT_TRUE(c->IsInsideTag(At(*c, "c"), TAG_B));
  EXPECT_FALSE(c->IsInsideTag(At(*c, "e"), TAG_B));
  EXPECT_TRUE(c->IsCursorInsideTag(TAG_LI));
  EXPECT_TRUE(c->ContainsBlockTag(At(*c, "<ul>"), At(*c, "</ul>"), TAG_OL));
  EXPECT_FALSE(c->ContainsBlockTag(p, At(*c, "</p>"), TAG_OL));
  EXPECT_TRUE(c->BlockHasContent(At(*c, "a")));
  EXPECT_NO_THROW(c->Check());
  // The index starts at 0 and runs across tags: a is 0, b is 1 and c is 2. An index past the end
  // gives null.
  EXPECT_EQ(c->GetNonBlankCharacter(2)->Char, u'c');
  EXPECT_EQ(c->GetNonBlankCharacter(99), nullptr);

  auto empty = ReadFixture("<p>x</p><p></p><p> \t<img src=\"a\" /></p><div>y</div>");
  TpsChunkElement* emptyOpen = At(*empty, "<p>", 1);
  EXPECT_TRUE(empty->IsEmptyParagraphTag(emptyOpen));
  EXPECT_TRUE(empty->IsEmptyParagraphTag(emptyOpen->Next));
  EXPECT_FALSE(empty->IsEmptyParagraphTag(empty->First()));
  TpsChunkElement* found = nullptr;
  EXPECT_TRUE(empty->FindEmptyParagraphAfter(At(*empty, "</p>"), found));
  EXPECT_EQ(found, emptyOpen);
  EXPECT_TRUE(empty->FindEmptyParagraphBefore(At(*empty, "<p>", 2), found));
  // Searching backwards yields the closing tag of the empty paragraph, while searching forwards
  // yields its opening tag: in both directions the tag met first.
  EXPECT_EQ(found, emptyOpen->Next);
  // The image makes the paragraph count as filled, although its only characters are a space and a
  // tab.
  EXPECT_TRUE(empty->BlockHasContent(At(*empty, "<p>", 2)));
  EXPECT_FALSE(empty->BlockHasContent(emptyOpen));
  EXPECT_NO_THROW(empty->Check());

  // Cells of a row, not of a nested table.
  auto row = ReadFixture("<tr><td>a</td><th>b<table><tr><td>c</td></tr></table></th></tr>");
  // The second argument is the depth at which tags count: 1 means directly inside the row, which
  // leaves out the cell of the nested table, and -1 takes every depth. With 0, as used below, the
  // tags must lie at the top level.
  EXPECT_EQ(row->CountBlockTags({TAG_TD, TAG_TH}, 1), 2);
  EXPECT_EQ(row->CountBlockTags({TAG_TD, TAG_TH}, -1), 3);
  // A closing tag that closes no open block ends nothing; one that does
  // ends what was left open inside its block too.
  EXPECT_EQ(ReadFixture("<td></li></td><td></td>")->CountBlockTags({TAG_TD, TAG_TH}, 0), 2);
  EXPECT_EQ(ReadFixture("<td><p>a</td><th>b</th>")->CountBlockTags({TAG_TD, TAG_TH}, 0), 2);
  EXPECT_EQ(ReadFixture("<td><td></td></td><td></td>")->CountBlockTags({TAG_TD, TAG_TH}, 0), 2);
  EXPECT_EQ(ReadFixture(" <p>x</p>")->GetLeadingBlockTagCode(), TAG_P);
  // A plain space or a comment before the first block is passed over, but a placeholder character
  // ends the search without a code.
  EXPECT_EQ(ReadFixture("~\u00a0<p>x</p>")->GetLeadingBlockTagCode(), TAG_UNKNOWN);
  EXPECT_EQ(ReadFixture("{c:<!---->}<ul>")->GetLeadingBlockTagCode(), TAG_UL);

  auto links = ReadFixture("<p>a<a href=\"x\">b</a>c</p>");
  EXPECT_EQ(Shown(links->GetEnclosingLink(At(*links, "b"))), "<a href=\"x\">");
  EXPECT_EQ(links->GetEnclosingLink(At(*links, "c")), nullptr);
  // The link's own opening tag doesn't lie inside the link; just what follows it does, up to the
  // closing tag.
  EXPECT_EQ(links->GetEnclosingLink(At(*links, "<a href=\"x\">")), nullptr);
  EXPECT_TRUE(links->IsInsideLink(At(*links, "b")->Id));
  EXPECT_FALSE(links->IsInsideLink(At(*links, "a")->Id));
  EXPECT_FALSE(links->IsInsideLink(0));

  auto tables = ReadFixture(" <table><tr><td>x</td></tr></table> \ty<table><td>z</td>");
  // The search passes the leading space, the whole table with its x, and the space and tab behind
  // it. If there is nothing outside the tables, the answer is null.
  EXPECT_EQ(Shown(tables->FindFirstNonBlankCharacterOutsideTables()), "y");
  auto only = ReadFixture("<table><td>x</td></table> ");
  EXPECT_EQ(only->FindFirstNonBlankCharacterOutsideTables(), nullptr);
  EXPECT_NO_THROW(tables->Check());
}

TEST(ChunkBlocks, AdjacentBlocks) {
  struct Case {
    const char* fixture;
    const char* from;
    Byte code;
    bool before;
    const char* answer;
  };
  // Blanks and markers between the start and the block are passed over, but a letter, an inline
  // tag or the edge of another block ends the search. Backwards the answer is the closing tag,
  // forwards the opening one. Asking for a table gives nil even right behind one.
  const Case cases[] = {
      {"<ul><li>a</li></ul> @M1@<p>b</p>", "@M1@", TAG_UL, true, "</ul>"},
      {"<ul><li>a</li></ul>x@M1@", "@M1@", TAG_UL, true, "nil"},
      {"<ul><li>a</li></ul><b>@M1@", "@M1@", TAG_UL, true, "nil"},
      {"<div><ul><li>a</li></ul></div>@M1@", "@M1@", TAG_UL, true, "nil"},
      {"<table></table>@M1@", "@M1@", TAG_TABLE, true, "nil"},
      {"@M1@ <ol><li>a</li></ol>", "@M1@", TAG_OL, false, "<ol>"},
      {"@M1@<p>x</p><ol>", "@M1@", TAG_OL, false, "nil"},
  };
  for (const auto& c : cases) {
    auto chunk = ReadFixture(c.fixture);
    TpsChunkElement* from = At(*chunk, c.from);
    TpsChunkElement* answer =
        c.before ? chunk->FindAdjacentBlockBefore(from, c.code) : chunk->FindAdjacentBlockAfter(from, c.code);
    EXPECT_EQ(Shown(answer), c.answer) << c.fixture;
  }
}
