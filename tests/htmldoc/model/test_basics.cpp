// Exception class, drag-alignment index, notification list and CRC-32.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "htmledit/doc/psCrc32.h"
#include "htmledit/doc/psGlobals.h"
#include "htmledit/doc/psNotificationList.h"

using namespace htmldoc;

// The object is caught as its base class rtl::Exception, so ClassName has to answer for the class
// that was thrown and not for the type of the reference.
TEST(Globals, ExceptionCarriesMessageAndClass) {
  try {
    throw EpsHtmlEditException("TpsHtmlSyntaxCheckerStack.PopTag: stack is empty!");
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), "TpsHtmlSyntaxCheckerStack.PopTag: stack is empty!");
    EXPECT_STREQ(e.ClassName(), "EpsHtmlEditException");
  }
}

TEST(Globals, VersionChecksAnswerAsACurrentDesktop) {
  EXPECT_TRUE(IsWin98OrLater());
  EXPECT_TRUE(IsWinNT());
}

// Right counts 1, center 2 and left 4, and the index is their sum: left with right gives 4 + 1 =
// 5.
TEST(Globals, DragAlignmentsToIndexFollowsTheFixedOrder) {
  struct Case {
    TpsAllowedDragAlignments set;
    Integer index;
  };
  // The last two rows check that extra bits are not masked away: 0x85 has 5 in its low three bits,
  // yet must give -1 and not 5.
  const Case cases[] = {
      {{}, 0},
      {{adaRight}, 1},
      {{adaCenter}, 2},
      {{adaCenter, adaRight}, 3},
      {{adaLeft}, 4},
      {{adaLeft, adaRight}, 5},
      {{adaLeft, adaCenter}, 6},
      {{adaLeft, adaCenter, adaRight}, 7},
      // A byte with a bit beyond the three alignments is no set of them.
      {TpsAllowedDragAlignments::FromBits(8), -1},
      {TpsAllowedDragAlignments::FromBits(0x85), -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DragAlignmentsToIndex(c.set), c.index) << "bits " << c.set.Bits();
}

// Each handler records its letter alone only if the sender is the one given to Notify, so one
// comparison of the vector covers both order and sender.
TEST(NotificationList, NotifiesInArrayOrderWithTheSender) {
  TpsNotificationEventHandlerList list;
  std::vector<std::string> calls;
  int a = 0, b = 0, sender = 0;  // only their addresses matter
  list.Add(&a, [&](TObjectPtr s) { calls.push_back(s == &sender ? "a" : "a?"); });
  list.Add(&b, [&](TObjectPtr s) { calls.push_back(s == &sender ? "b" : "b?"); });
  list.Notify(&sender);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST(NotificationList, EmptyListNotifiesNothing) {
  TpsNotificationEventHandlerList list;
  list.Notify(nullptr);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.IndexOf(&list), -1);
}

// Removal does not keep the order of adding: A, B, C without A becomes C, B. Code that relies on
// the order of calls must not remove in between.
TEST(NotificationList, RemoveMovesTheLastIntoThePlace) {
  TpsNotificationEventHandlerList list;
  int a = 0, b = 0, c = 0;
  std::string order;
  list.Add(&a, [&](TObjectPtr) { order += "A"; });
  list.Add(&b, [&](TObjectPtr) { order += "B"; });
  list.Add(&c, [&](TObjectPtr) { order += "C"; });
  list.Remove(&a);
  list.Notify(nullptr);
  EXPECT_EQ(order, "CB");
  EXPECT_EQ(list.IndexOf(&c), 0);
  EXPECT_EQ(list.IndexOf(&b), 1);
  list.Remove(&a);  // absent: nothing
  EXPECT_EQ(list.Count(), 2);
}

// One subscriber may hold several entries, and Remove takes the first match only: a, b, a becomes
// a, b and then b alone.
TEST(NotificationList, SubscriberAddedTwiceIsRemovedOnceAtATime) {
  TpsNotificationEventHandlerList list;
  int a = 0, b = 0;
  int calls = 0;
  list.Add(&a, [&](TObjectPtr) { ++calls; });
  list.Add(&b, [&](TObjectPtr) {});
  list.Add(&a, [&](TObjectPtr) { ++calls; });
  list.Notify(nullptr);
  EXPECT_EQ(calls, 2);
  list.Remove(&a);  // the first: the last (a again) takes its place
  EXPECT_EQ(list.IndexOf(&a), 0);
  EXPECT_EQ(list.Count(), 2);
  list.Remove(&a);
  EXPECT_EQ(list.IndexOf(&a), -1);
}

TEST(Crc32, KnownValues) {
  struct Case {
    std::string text;
    uint32_t crc;
  };
  // The text with the zero byte is built with its length, because a plain literal would end at
  // that byte.
  const Case cases[] = {
      {"123456789", 0xCBF43926u},
      {"", 0u},
      {"a", 0xE8B7BE43u},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
      {std::string("\0\xff", 2), 0x6CDBFD72u},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringCrc32(c.text), c.crc) << c.text;
    // Taken in pieces of every size, the same value.
    for (size_t piece = 1; piece <= c.text.size(); ++piece) {
      TpsCrc32 crc;
      // The last piece may be shorter, hence the min: nine characters in pieces of four go in as
      // 4, 4 and 1.
      for (size_t at = 0; at < c.text.size(); at += piece)
        crc.Add(reinterpret_cast<const unsigned char*>(c.text.data()) + at, std::min(piece, c.text.size() - at));
      EXPECT_EQ(crc.Value(), c.crc) << c.text << " in pieces of " << piece;
    }
    // Four bytes a step (lowest first), the rest as bytes: the same value.
    TpsCrc32 words;
    size_t at = 0;
    for (; at + 4 <= c.text.size(); at += 4) {
      const auto* b = reinterpret_cast<const unsigned char*>(c.text.data()) + at;
      // Each byte is widened to uint32_t before the shift; as a promoted int, a byte of 0x80 or
      // more shifted by 24 would not fit. "1234" gives 0x34333231.
      words.AddLittleEndian32(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24);
    }
    // Zero to three bytes are left here, so Add is also called with a length of 0, which must not
    // change the value.
    words.Add(reinterpret_cast<const unsigned char*>(c.text.data()) + at, c.text.size() - at);
    EXPECT_EQ(words.Value(), c.crc) << c.text << " four bytes a step";
  }
  EXPECT_EQ(TpsCrc32().Value(), 0u);
}
