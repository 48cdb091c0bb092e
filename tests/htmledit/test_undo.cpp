// The undo list on its own: snapshots are told apart by one character each,
// so every step shows which snapshot came back.
#include <gtest/gtest.h>

#include <string>

#include "htmledit/control/psUndo.h"

using htmledit::TpsUndoList;
using htmldoc::TpsDataChunk;

namespace {

std::unique_ptr<TpsDataChunk> UndoState(int aNumber) {
  auto chunk = std::make_unique<TpsDataChunk>();
  for (char c : std::to_string(aNumber)) chunk->AddCharacter(static_cast<htmldoc::WideChar>(c), false, false, false);
  return chunk;
}

int UndoNumber(const std::unique_ptr<TpsDataChunk>& aChunk) {
  if (!aChunk) return -1;
  std::string s;
  for (const htmldoc::TpsChunkElement* e = aChunk->First(); e; e = e->Next) s += static_cast<char>(e->Char);
  return std::stoi(s);
}

TEST(UndoList, NewListHasNothingToUndoOrRedo) {
  TpsUndoList list(50);
  EXPECT_FALSE(list.CanUndo());
  EXPECT_FALSE(list.CanRedo());
  EXPECT_EQ(list.Undo(), nullptr);
  EXPECT_EQ(list.Redo(), nullptr);
  EXPECT_EQ(list.Current(), -1);
}

// The worked sequence: A saves S0, B saves S1; the editor saves S2 before
// the first undo and steps over it.
TEST(UndoList, UndoAndRedoWalkTheSnapshotsAndANewPushDropsTheRedoStates) {
  TpsUndoList list(50);
  list.Push(UndoState(0));
  list.Push(UndoState(1));
  list.Push(UndoState(2));
  ASSERT_EQ(UndoNumber(list.Undo()), 2);  // stepped over
  EXPECT_EQ(UndoNumber(list.Undo()), 1);
  EXPECT_EQ(UndoNumber(list.Undo()), 0);
  EXPECT_FALSE(list.CanUndo());
  EXPECT_TRUE(list.CanRedo());
  EXPECT_EQ(UndoNumber(list.Redo()), 1);
  EXPECT_EQ(UndoNumber(list.Redo()), 2);
  EXPECT_FALSE(list.CanRedo());
  EXPECT_EQ(list.Redo(), nullptr);
  EXPECT_EQ(UndoNumber(list.Undo()), 1);
  // The cursor stands at S0: a new push drops S1 and S2.
  list.Push(UndoState(7));
  EXPECT_EQ(list.Count(), 2);
  EXPECT_FALSE(list.CanRedo());
  EXPECT_EQ(UndoNumber(list.Undo()), 7);
  EXPECT_EQ(UndoNumber(list.Undo()), 0);
}

TEST(UndoList, AFullListDropsItsOldestSnapshot) {
  TpsUndoList list(50);
  for (int i = 0; i < 60; ++i) list.Push(UndoState(i));
  EXPECT_EQ(list.Count(), 50);
  EXPECT_EQ(UndoNumber(list.Undo()), 59);
  int last = -1;
  int steps = 1;
  while (list.CanUndo()) {
    last = UndoNumber(list.Undo());
    ++steps;
  }
  EXPECT_EQ(last, 10);
  EXPECT_EQ(steps, 50);
}

TEST(UndoList, SnapshotsComeBackAsCopiesAndPopNewestKeepsTheCursorInside) {
  TpsUndoList list(3);
  list.Push(UndoState(1));
  list.Push(UndoState(2));
  auto first = list.Undo();
  auto again = list.Redo();
  EXPECT_EQ(again, nullptr);  // one undo over two snapshots leaves nothing to redo past the newest
  ASSERT_EQ(list.Item(1)->Pieces().size(), 1u);
  EXPECT_NE(first.get(), list.Item(1)->Pieces().front().get());
  EXPECT_EQ(UndoNumber(first), 2);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(UndoNumber(list.PopNewest()), 2);
  EXPECT_EQ(list.Current(), 0);
  EXPECT_EQ(UndoNumber(list.Undo()), 1);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(list.CanUndo());
  EXPECT_EQ(list.PopNewest(), nullptr);
}

// A state of pieces shared as the editor shares them: each piece its own
// run, or all of them one run.
htmldoc::TpsPieceGroups Groups(const std::vector<htmldoc::TpsSharedChunk>& aPieces, bool aOneRun) {
  htmldoc::TpsPieceGroups groups;
  if (aOneRun) {
    groups.push_back(std::make_shared<const htmldoc::TpsChunkPieces>(aPieces.begin(), aPieces.end()));
  } else {
    for (const htmldoc::TpsSharedChunk& piece : aPieces)
      groups.push_back(std::make_shared<const htmldoc::TpsChunkPieces>(1, piece));
  }
  return groups;
}

size_t Living(const std::vector<std::weak_ptr<const TpsDataChunk>>& aPieces) {
  size_t n = 0;
  for (const auto& piece : aPieces) n += piece.expired() ? 0 : 1;
  return n;
}

// A dropped state's own pieces wait to be freed a share at a time; the
// pieces the states kept share stay, and every kept state still reads as
// it was pushed.
TEST(UndoList, DroppedStatesFreeTheirOwnPiecesOnlyAShareAtATime) {
  for (const bool oneRun : {false, true}) {
    SCOPED_TRACE(oneRun ? "one run" : "a run a piece");
    TpsUndoList list(2);
    std::vector<htmldoc::TpsSharedChunk> own, shared;
    for (int i = 0; i < 10; ++i) own.push_back(UndoState(100 + i));
    shared.push_back(UndoState(7));
    std::vector<std::weak_ptr<const TpsDataChunk>> ownSeen(own.begin(), own.end()), sharedSeen(shared.begin(), shared.end());
    std::vector<htmldoc::TpsSharedChunk> first = own;
    first.insert(first.end(), shared.begin(), shared.end());
    list.Push(Groups(first, oneRun));
    list.Push(Groups(shared, oneRun));
    own.clear();
    first.clear();
    shared.clear();
    EXPECT_FALSE(list.HasDropped());
    // The third state drops the first.
    list.Push(UndoState(8));
    EXPECT_TRUE(list.HasDropped());
    EXPECT_EQ(Living(ownSeen), 10u);
    EXPECT_TRUE(list.FreeDropped(4));
    EXPECT_EQ(Living(ownSeen), 6u);
    EXPECT_FALSE(list.FreeDropped(100));
    EXPECT_EQ(Living(ownSeen), 0u);
    EXPECT_FALSE(list.HasDropped());
    EXPECT_EQ(Living(sharedSeen), 1u);
    EXPECT_EQ(UndoNumber(list.Undo()), 8);
    EXPECT_EQ(UndoNumber(list.Undo()), 7);
    EXPECT_FALSE(list.CanUndo());
  }
}

// Redo states a push drops wait as the oldest does, and clearing the list
// frees what waits.
TEST(UndoList, DroppedRedoStatesWaitTooAndClearFreesThem) {
  TpsUndoList list(50);
  std::vector<std::weak_ptr<const TpsDataChunk>> seen;
  for (int i = 0; i < 3; ++i) {
    std::vector<htmldoc::TpsSharedChunk> pieces;
    for (int j = 0; j < 3; ++j) pieces.push_back(UndoState(10 * i + j));
    seen.insert(seen.end(), pieces.begin(), pieces.end());
    list.Push(Groups(pieces, i % 2 == 0));
  }
  list.Undo();
  list.Undo();
  // The cursor stands at the first state: the push drops the other two.
  list.Push(UndoState(99));
  EXPECT_EQ(list.Count(), 2);
  EXPECT_TRUE(list.HasDropped());
  EXPECT_EQ(Living(seen), 9u);
  list.Clear();
  EXPECT_FALSE(list.HasDropped());
  EXPECT_EQ(Living(seen), 0u);
}

}  // namespace
