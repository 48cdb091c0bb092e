// The editor's small containers: integer stack with saved states, sorted
// lists, the pair list, word positions and the picture-variant list.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "htmledit/doc/psContainers.h"
#include "htmledit/doc/psGraphicList.h"
#include "rtl/Exceptions.h"

using namespace htmldoc;

namespace {

std::vector<Integer> Items(const TpsSortedIntList& list) {
  std::vector<Integer> v;
  for (Integer i = 0; i < list.Count(); ++i) v.push_back(list.GetItem(i));
  return v;
}

std::vector<uint32_t> Items(const TpsSortedLongWordList& list) {
  std::vector<uint32_t> v;
  for (Integer i = 0; i < list.Count(); ++i) v.push_back(list.GetItem(i));
  return v;
}

// Index 0 is the bottom of the stack, so the vector reads from the oldest push to the newest.
std::vector<Integer> Items(const TpsIntStack& stack) {
  std::vector<Integer> v;
  for (Integer i = 0; i < stack.Count(); ++i) v.push_back(stack.Item(i));
  return v;
}

}  // namespace

TEST(IntStack, PushPopGrowsPastCapacity) {
  // Seven pushes outgrow the starting room of 2, so the values already there have to survive the
  // growth.
  TpsIntStack stack(2, 3, 1);
  for (Integer v = 1; v <= 7; ++v) stack.Push(v);
  EXPECT_EQ(stack.Count(), 7);
  Integer value = -5;
  for (Integer v = 7; v >= 1; --v) {
    ASSERT_TRUE(stack.Pop(value));
    EXPECT_EQ(value, v);
  }
  // A failed Pop also writes its argument: value held 1 from the last successful pop and must now
  // be 0.
  EXPECT_FALSE(stack.Pop(value));
  EXPECT_EQ(value, 0);
}

TEST(IntStack, SaveAndRestoreState) {
  // The last argument counts the live stack as well as the slots, so 5 gives slots 1 to 4, and
  // saving to slot 5 throws.
  TpsIntStack stack(16, 8, 5);
  stack.Push(-1);
  stack.Push(4);
  stack.SaveState(1);
  stack.Push(9);
  stack.Push(10);
  stack.SaveState(2);
  stack.Clear();
  // A value that belongs to no saved state: restoring must replace the live contents, not add to
  // them.
  stack.Push(77);
  stack.RestoreState(1);
  EXPECT_EQ(Items(stack), (std::vector<Integer>{-1, 4}));
  // Slot 2 is longer than what the live stack holds now, and restoring slot 1 just before must not
  // have disturbed it.
  stack.RestoreState(2);
  EXPECT_EQ(Items(stack), (std::vector<Integer>{-1, 4, 9, 10}));
  // A slot never saved is an empty stack.
  stack.RestoreState(3);
  EXPECT_EQ(stack.Count(), 0);
  EXPECT_THROW(stack.SaveState(5), rtl::EListError);
}

TEST(IntStack, RestoreLongerThanLiveStorageAndAssign) {
  TpsIntStack big(1, 1, 2);
  for (Integer v = 0; v < 40; ++v) big.Push(v);
  big.SaveState(1);
  big.Clear();
  // The live stack is empty here, so the length of 40 has to come from the slot.
  big.RestoreState(1);
  EXPECT_EQ(big.Count(), 40);
  TpsIntStack copy(0, 1, 1);
  // Assign must throw this value away and grow from a single element to 40.
  copy.Push(1000);
  copy.Assign(big);
  EXPECT_EQ(Items(copy), Items(big));
  big.Clear();
  // An empty source must empty the target too, not leave its 40 values standing.
  copy.Assign(big);
  EXPECT_EQ(copy.Count(), 0);
}

// A dropped slot restores as one never saved; the live stack and the
// slots before and after it keep their values, and so they do once the
// stack gave back its room to grow.
TEST(IntStack, ADroppedSlotIsEmptyAndTheOthersStay) {
  TpsIntStack stack(0, 8, 5);
  for (Integer v = 1; v <= 3; ++v) stack.Push(v);
  stack.SaveState(1);
  stack.Push(4);
  stack.SaveState(2);
  stack.Push(5);
  stack.SaveState(3);
  stack.Push(6);
  stack.SaveState(4);
  Integer popped = 0;
  // The live stack drops to 1 to 5 while slot 4 keeps 1 to 6, so the two can be told apart below.
  ASSERT_TRUE(stack.Pop(popped));
  stack.DropState(3);
  stack.DropState(3);  // twice: still empty
  stack.DropState(0);  // the live stack is no slot: kept
  stack.Trim();
  // Dropped slot 3 held these same five values, so this shows that the live stack does not depend
  // on the slot.
  EXPECT_EQ(Items(stack), (std::vector<Integer>{1, 2, 3, 4, 5}));
  const std::vector<std::pair<Integer, std::vector<Integer>>> slots = {
      {1, {1, 2, 3}}, {2, {1, 2, 3, 4}}, {3, {}}, {4, {1, 2, 3, 4, 5, 6}}};
  for (const auto& [slot, values] : slots) {
    // Each restore overwrites the live stack. Slot 3 leaves it empty, and slot 4 must then bring
    // back six values.
    stack.RestoreState(slot);
    EXPECT_EQ(Items(stack), values) << "slot " << slot;
  }
  // Saved again after the drop, the slot holds the new state.
  stack.RestoreState(1);
  stack.Push(8);
  stack.SaveState(3);
  stack.Clear();
  stack.RestoreState(3);
  EXPECT_EQ(Items(stack), (std::vector<Integer>{1, 2, 3, 8}));
  // Both 5 and -1 lie outside the accepted range of 0 to 4.
  EXPECT_THROW(stack.DropState(5), rtl::EListError);
  EXPECT_THROW(stack.DropState(-1), rtl::EListError);
}

// Each slot keeps its own copy whatever the live stack and the other
// slots do after it was saved, saved again shorter or longer.
TEST(IntStack, SlotsStayApartThroughPushesPopsAndSavesOfTheOthers) {
  TpsIntStack stack(0, 1, 4);
  stack.Push(1);
  stack.Push(2);
  // Slots are filled out of order, first 2, then 1 and 3, so their contents cannot depend on
  // saving in sequence.
  stack.SaveState(2);
  stack.Push(3);
  stack.SaveState(1);
  stack.SaveState(3);
  Integer value = 0;
  ASSERT_TRUE(stack.Pop(value));
  ASSERT_TRUE(stack.Pop(value));
  stack.Push(9);
  // Slot 3 shrinks from 1, 2, 3 to 1, 9. Slot 1 was saved from the same contents and must still
  // hold the old three values.
  stack.SaveState(3);
  EXPECT_EQ(Items(stack), (std::vector<Integer>{1, 9}));
  for (Integer v = 10; v < 30; ++v) stack.Push(v);
  // Slot 2 grows from 2 values to 22: 1 and 9, then 10 to 29, which puts 29 at index 21.
  stack.SaveState(2);
  stack.Clear();
  stack.RestoreState(1);
  EXPECT_EQ(Items(stack), (std::vector<Integer>{1, 2, 3}));
  stack.RestoreState(3);
  EXPECT_EQ(Items(stack), (std::vector<Integer>{1, 9}));
  stack.RestoreState(2);
  EXPECT_EQ(stack.Count(), 22);
  EXPECT_EQ(stack.Item(21), 29);
  stack.Clear();
  // Saving an empty stack must replace the 22 values in slot 2 and leave its neighbour, slot 1, as
  // it was.
  stack.SaveState(2);
  stack.RestoreState(1);
  EXPECT_EQ(Items(stack), (std::vector<Integer>{1, 2, 3}));
  stack.RestoreState(2);
  EXPECT_EQ(stack.Count(), 0);
  // Assigning a stack to itself must be harmless, here with nothing in it.
  stack.Assign(stack);
  EXPECT_EQ(stack.Count(), 0);
}

TEST(SortedIntList, AddKeepsOrderAndUniqueness) {
  struct Case {
    const char* what;
    bool ascending, unique;
    std::vector<Integer> adds;
    std::vector<Integer> expect;
  };
  const Case cases[] = {
      {"unique ascending ignores 5, 9, 1", true, true, {1, 5, 9, 5, 9, 1}, {1, 5, 9}},
      {"unique ascending takes 7 inside", true, true, {1, 5, 9, 7}, {1, 5, 7, 9}},
      {"descending", false, false, {5, 9, 1}, {9, 5, 1}},
      {"descending unique", false, true, {5, 9, 1, 9, 1, 5, 3}, {9, 5, 3, 1}},
      {"non-unique keeps equals", true, false, {5, 1, 5, 9, 5}, {1, 5, 5, 5, 9}},
      {"front and back", true, false, {5, 6, 4, 3, 7}, {3, 4, 5, 6, 7}},
      {"negative values", true, true, {0, -5, 5, -10, -5}, {-10, -5, 0, 5}},
      {"many inside", true, true, {0, 100, 50, 25, 75, 12, 62, 37, 87, 50, 25},
       {0, 12, 25, 37, 50, 62, 75, 87, 100}},
  };
  for (const auto& c : cases) {
    // With no starting room and a growth of 1, the adds also put the growing of the storage to the
    // test.
    TpsSortedIntList list(c.ascending, c.unique, 0, 1);
    for (Integer v : c.adds) list.Add(v);
    EXPECT_EQ(Items(list), c.expect) << c.what;
    for (size_t i = 0; i < c.expect.size(); ++i) {
      // With equal items the index found may be that of any one of them, such as 1, 2 or 3 for the
      // value 5 in 1, 5, 5, 5, 9. So the test checks the value at that index, not the index.
      const Integer at = list.IndexOf(c.expect[i]);
      ASSERT_GE(at, 0) << c.what;
      EXPECT_EQ(list.GetItem(at), c.expect[i]) << c.what;
    }
    EXPECT_EQ(list.IndexOf(1234), -1) << c.what;
    EXPECT_FALSE(list.Contains(1234)) << c.what;
  }
}

TEST(SortedIntList, CreateClampsCapacityAndGrowth) {
  // A capacity of -4 counts as 0 and a growth of 0 as 1, so the capacity goes 0, 1, 2 as items are
  // added.
  TpsSortedIntList list(true, true, -4, 0);
  EXPECT_EQ(list.Capacity(), 0);
  list.Add(3);
  EXPECT_EQ(list.Capacity(), 1);
  list.Add(4);
  EXPECT_EQ(list.Capacity(), 2);
}

TEST(SortedIntList, RemoveAndDelete) {
  TpsSortedIntList list(true, false, 4, 4);
  for (Integer v : {5, 1, 5, 9}) list.Add(v);
  // Remove goes by value and takes out both fives, while Delete below goes by index.
  list.Remove(5);
  EXPECT_EQ(Items(list), (std::vector<Integer>{1, 9}));
  list.Remove(42);
  EXPECT_EQ(Items(list), (std::vector<Integer>{1, 9}));
  list.Delete(0);
  EXPECT_EQ(Items(list), (std::vector<Integer>{9}));
  // One item is left, so these are the nearest bad indexes on either side of 0.
  for (Integer bad : {-1, 1}) {
    try {
      list.Delete(bad);
      // Reached only if Delete did not throw; without it, a missing error would pass unnoticed.
      ADD_FAILURE() << "no error for " << bad;
    } catch (const rtl::EListError& e) {
      EXPECT_EQ(e.Message(), "List index out of bounds (" + std::to_string(bad) + ")");
    }
  }
}

TEST(SortedLongWordList, AddRemoveClear) {
  TpsSortedLongWordList list(true, true, 2, 1);
  for (uint32_t v : {7u, 1u, 3u, 3u}) list.Add(v);
  EXPECT_EQ(Items(list), (std::vector<uint32_t>{1, 3, 7}));
  list.Add(4);
  EXPECT_EQ(Items(list), (std::vector<uint32_t>{1, 3, 4, 7}));
  // The largest 32-bit value must sort last. Compared as signed it would be -1 and land at the
  // front.
  list.Add(0xFFFFFFFFu);
  EXPECT_EQ(list.GetItem(4), 0xFFFFFFFFu);
  EXPECT_TRUE(list.Contains(4));
  EXPECT_THROW(list.GetItem(5), rtl::EListError);
  EXPECT_THROW(list.Delete(-1), rtl::EListError);
  list.Delete(0);
  EXPECT_EQ(Items(list), (std::vector<uint32_t>{3, 4, 7, 0xFFFFFFFFu}));
  // Only the items go; the room for the five the list once held stays. Clear(true) below falls
  // back to the starting capacity of 2.
  list.Clear(false);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_GE(list.Capacity(), 5);
  list.Clear(true);
  EXPECT_EQ(list.Capacity(), 2);
}

TEST(SortedLongWordList, DescendingNonUniqueAndRemoveAll) {
  TpsSortedLongWordList list(false, false, -3, 0);
  EXPECT_EQ(list.Capacity(), 0);
  for (uint32_t v : {2u, 8u, 2u, 5u, 8u}) list.Add(v);
  EXPECT_EQ(Items(list), (std::vector<uint32_t>{8, 8, 5, 2, 2}));
  // Both eights go, here from the front of a descending list.
  list.Remove(8);
  EXPECT_EQ(Items(list), (std::vector<uint32_t>{5, 2, 2}));
  EXPECT_FALSE(list.Contains(8));
}

TEST(SortedIntPairList, AddSortsByKeyAndFind) {
  // Room for one pair and a growth of 0: the list must still take the three further pairs.
  TpsSortedIntPairList list(1, 0);
  list.Add(30, 3);
  list.Add(10, 1);
  list.Add(20, 2);
  list.Add(20, 22);  // before the existing pair with an equal key
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Item(0).Key, 10);
  EXPECT_EQ(list.Item(1).Value, 22);
  EXPECT_EQ(list.Item(2).Value, 2);
  EXPECT_EQ(list.Item(3).Key, 30);
  Integer value = 0;
  EXPECT_TRUE(list.Find(30, value));
  EXPECT_EQ(value, 3);
  EXPECT_TRUE(list.Find(10, value));
  EXPECT_EQ(value, 1);
  EXPECT_FALSE(list.Find(15, value));
  // A miss overwrites the 1 left by the last hit. The return value is what tells a miss from a
  // stored -1.
  EXPECT_EQ(value, -1);
  TpsSortedIntPairList empty(0, 1);
  value = 5;
  EXPECT_FALSE(empty.Find(0, value));
  EXPECT_EQ(value, -1);
}

TEST(WordList, KeepsRecordsInOrder) {
  TpsWordList words;
  // Add returns the index of the new record. Its arguments are read back below as string index,
  // first character and last character.
  EXPECT_EQ(words.Add(0, 1, 5), 0);
  EXPECT_EQ(words.Add(2, 7, 9), 1);
  EXPECT_EQ(words.GetCount(), 2);
  EXPECT_EQ(words.GetStringIndex(1), 2);
  EXPECT_EQ(words.GetFirstChar(1), 7);
  EXPECT_EQ(words.GetLastChar(0), 5);
}

namespace {
// A picture that records its own destruction.
class CountedGraphic : public TpsGraphic {
 public:
  explicit CountedGraphic(int& aFreed) : FFreed(aFreed) {}
  ~CountedGraphic() override { ++FFreed; }

 private:
  // A reference, so the count can still be read once the picture is gone; the counter must outlive
  // the picture.
  int& FFreed;
};
}  // namespace

TEST(GraphicList, FindUseCountsAndDeleteFirstUnused) {
  int freed = 0;
  {
    TpsGraphicList list;
    // The last argument decides whether the item starts in use: true gives a use count of 1, false
    // gives 0.
    TpsGraphicListItem* a = list.Add(new CountedGraphic(freed), 10, 20, true);
    TpsGraphicListItem* b = list.Add(new CountedGraphic(freed), 30, 40, false);
    list.Add(new CountedGraphic(freed), 10, 20, false);
    EXPECT_EQ(a->UseCount, 1);
    EXPECT_EQ(b->UseCount, 0);
    // The third item has the same size, and the one added first is found.
    EXPECT_EQ(list.Find(10, 20), a);
    EXPECT_EQ(list.Find(30, 40), b);
    EXPECT_EQ(list.Find(1, 1), nullptr);

    b->AddRef();
    list.DeleteFirstUnused();  // the third item, the only one unused
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(freed, 1);
    list.DeleteFirstUnused();  // everything in use
    EXPECT_EQ(list.GetCount(), 2);

    // Release only brings the count back to 0; the item stays in the list until DeleteFirstUnused
    // takes it out and frees its picture.
    b->Release();
    list.DeleteFirstUnused();
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetItem(0), a);
    EXPECT_EQ(freed, 2);
  }
  EXPECT_EQ(freed, 3);  // the list frees what is left
}

TEST(GraphicList, ItemFreesOnlyWhatItOwns) {
  int freed = 0;
  // A local object, which the item must not delete. It dies after the last check, so its own end
  // is not counted there.
  CountedGraphic kept(freed);
  { TpsGraphicListItem item(&kept, 1, 1, false); }
  EXPECT_EQ(freed, 0);
  { TpsGraphicListItem item(new CountedGraphic(freed), 1, 1, true); }
  // Here the last argument stands for ownership, unlike in the list's Add, where a picture added
  // with false was freed all the same.
  EXPECT_EQ(freed, 1);
}
