// Editor messages: flags, clones, the handled state, mouse buttons, the
// queue and the catalogue.
#include <gtest/gtest.h>

#include "htmledit/doc/psDataChunk.h"
#include "htmledit/view/psMessages.h"

namespace {

using namespace htmlview;

TEST(Messages, NewMessagesAndTheDocumentChangingFlag) {
  struct Case {
    Integer id;
    // Whether Create must set mfChangesDocument for this id; nothing but the id differs between
    // the rows.
    bool changes;
  };
  const Case cases[] = {{psmInsertText, true},  {psmMouseMove, false}, {psmExtractChunk, false},
                        {psmIsBlockNode, false}, {psmDeleteCharBefore, true}, {psmHintTimer, false},
                        {psmTableResize, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.id);
    TpsMessagePtr m = TpsMessage::Create(mrCommand, k.id);
    EXPECT_EQ(m->Flags.GetFlag(mfChangesDocument), k.changes);
    EXPECT_FALSE(m->Flags.GetFlag(mfClone));
    // Count is the number of flag slots, not of flags set, so it is 8 in both kinds of row.
    EXPECT_EQ(m->Flags.Count(), 8);
    // A new message starts with AutoFree on; a test that keeps its message on the stack switches
    // it off.
    EXPECT_TRUE(m->AutoFree);
    EXPECT_FALSE(m->Consumed);
    EXPECT_TRUE(m->Text.empty());
    EXPECT_TRUE(m->WideText.empty());
    // No button is down on a new message.
    EXPECT_FALSE(m->Buttons.Left || m->Buttons.Right || m->Buttons.Middle);
  }
  // A message to the root carries ToRoot in place of an address, so its Target stays null.
  TpsMessagePtr r = TpsMessage::CreateToRoot(mrFocused, psmKeyLeft, true);
  EXPECT_TRUE(r->ToRoot);
  EXPECT_EQ(r->Target, nullptr);
  EXPECT_EQ(r->Kind, mrFocused);
}

// The fields get values unlike those of a new message before the clone is made, so one that Clone
// forgets shows up as a default.
TEST(Messages, CloneCopiesFieldsAndSharesTheObjects) {
  TpsMessagePtr m = TpsMessage::Create(mrPositional, psmInsertChunkAtMarker);
  m->Chunk = std::make_shared<htmldoc::TpsDataChunk>();
  int data = 7;
  // Only the address is carried over, so the object behind Data must outlive the message and its
  // clone.
  m->Data = &data;
  m->Text = "t";
  m->WideText = u"w";
  m->SetParam(1, 11);
  m->SetParam(10, 99);
  m->Buttons.Right = true;
  m->Shift = ssShiftBit;
  m->Value = 5;
  // Handled once before cloning: the count of 1 expected in the clone shows that the handled state
  // is copied, not reset.
  m->MarkHandled(nullptr);
  TpsMessagePtr c = m->Clone(nullptr);
  EXPECT_TRUE(c->Flags.GetFlag(mfClone));
  EXPECT_TRUE(c->Flags.GetFlag(mfChangesDocument));
  EXPECT_EQ(c->Kind, mrPositional);
  EXPECT_EQ(c->Id, psmInsertChunkAtMarker);
  EXPECT_TRUE(c->Buttons.Right);
  // The clone's buttons are its own: a change to them leaves the original's.
  c->Buttons.SetMouseButton(0);
  // Button 0 sets Left and clears Right, so buttons shared with the clone would fail both of these
  // checks.
  EXPECT_TRUE(m->Buttons.Right);
  EXPECT_FALSE(m->Buttons.Left);
  EXPECT_EQ(c->Chunk.get(), m->Chunk.get());
  EXPECT_EQ(c->Data, &data);
  EXPECT_EQ(c->Text, "t");
  EXPECT_EQ(c->WideText, u"w");
  EXPECT_EQ(c->GetParam(1), 11);
  EXPECT_EQ(c->GetParam(10), 99);
  EXPECT_EQ(c->HandledCount, 1);
  EXPECT_FALSE(m->Flags.GetFlag(mfClone));
  // A clone of a document-change notice keeps its kind of change.
  TpsNotifyDocumentChangeMsg notice(htmldoc::dcSplitCurrentBlock, nullptr);
  TpsMessagePtr nc = notice.Clone(nullptr);
  // The clone comes back as a base pointer; the cast succeeds only if Clone built the derived
  // type, which holds Change.
  auto* typed = dynamic_cast<TpsNotifyDocumentChangeMsg*>(nc.get());
  ASSERT_TRUE(typed);
  EXPECT_EQ(typed->Change, htmldoc::dcSplitCurrentBlock);
  EXPECT_EQ(typed->Id, psmDocumentChanged);
  EXPECT_EQ(typed->Kind, mrCommand);
}

TEST(Messages, HandledStateAndCatchAreas) {
  TpsMessage m(mrPositional, psmMouseDown, nullptr);
  m.MarkHandled(nullptr);
  m.MarkHandled(nullptr);
  EXPECT_TRUE(m.IsHandled());
  // Each marking adds to the count, while IsHandled only asks whether there was one.
  EXPECT_EQ(m.HandledCount, 2);
  m.ResetHandled();
  EXPECT_FALSE(m.IsHandled());
  EXPECT_FALSE(m.Consumed);
  // A catch area is hit when the message is positional and Value is 0 or more. Zero is a valid
  // area and -1 means none; the command message below fails despite its 3.
  m.Value = -1;
  EXPECT_FALSE(m.HitCatchArea());
  m.Value = 0;
  EXPECT_TRUE(m.HitCatchArea());
  TpsMessage command(mrCommand, psmMouseDown, nullptr);
  command.Value = 3;
  EXPECT_FALSE(command.HitCatchArea());
  m.Shift = ssCtrlBit;
  EXPECT_FALSE(m.IsButtonMessage());
  for (Integer bit : {ssLeftBit, ssRightBit, ssMiddleBit, ssDoubleBit}) {
    // Assigned, not combined, so each bit has to make a button message by itself.
    m.Shift = bit;
    EXPECT_TRUE(m.IsButtonMessage());
  }
  m.SetPos({4, 9});
  EXPECT_EQ(m.GetPos(), (TpsPoint{4, 9}));
}

TEST(Messages, MouseButtons) {
  TpsVCLMouseButtons b;
  // Zero stands for left and for no button alike, so a caller that must tell them apart has to
  // read Left.
  EXPECT_EQ(b.GetMouseButton(), 0);  // none set: left
  b.SetMouseButton(1);
  EXPECT_TRUE(b.Right);
  EXPECT_FALSE(b.Left);
  EXPECT_EQ(b.GetMouseButton(), 1);
  b.SetMouseButton(2);
  EXPECT_FALSE(b.Right);
  EXPECT_EQ(b.GetMouseButton(), 2);
  // Middle is still set from the call above, as writing the field directly clears nothing. Left
  // takes precedence in GetMouseButton, giving 0 instead of 2.
  b.Left = true;
  EXPECT_EQ(b.GetMouseButton(), 0);
  auto copy = b.Clone();
  EXPECT_NE(dynamic_cast<TpsVCLMouseButtons*>(copy.get()), nullptr);
  // Middle is hidden behind Left in the button number, so this shows that the flags themselves are
  // copied.
  EXPECT_TRUE(copy->Middle);
}

TEST(Messages, QueueIsFirstInFirstOutAndForgetsTheLastPosted) {
  TpsMessageQueue q;
  TpsMessage kept(mrCommand, psmIsTextNode, nullptr);
  // This message lives on the stack, so nothing may delete it. Pushed with false, the queue holds
  // its address without owning it.
  kept.AutoFree = false;
  q.PushMessage(TpsMessage::Create(mrCommand, psmBeginEdit));
  q.PushMessage(kept, false);
  EXPECT_EQ(q.LastPosted(), &kept);
  q.PushMessage(kept, true);  // a clone the queue owns
  // The address is kept here because a pop clears LastPosted, even when the entry popped is an
  // older one and the last posted message is still queued.
  TpsMessage* clone = q.LastPosted();
  EXPECT_NE(clone, &kept);
  EXPECT_EQ(q.Count(), 3);
  TpsMessageQueue::Entry first = q.PopMessage();
  EXPECT_EQ(q.LastPosted(), nullptr);
  EXPECT_EQ(first.Message->Id, psmBeginEdit);
  EXPECT_TRUE(first.Owned);
  TpsMessageQueue::Entry second = q.PopMessage();
  EXPECT_EQ(second.Message, &kept);
  EXPECT_FALSE(second.Owned);
  TpsMessageQueue::Entry third = q.PopMessage();
  EXPECT_EQ(third.Message, clone);
  EXPECT_TRUE(third.Message->Flags.GetFlag(mfClone));
  EXPECT_EQ(q.Count(), 0);
  // Messages left queued are freed with the queue (checked under ASan).
  q.PushMessage(TpsMessage::Create(mrCommand, psmEndEdit));
}

TEST(Messages, FlagsAreIndexedFromZero) {
  TpsFlags f(32);
  EXPECT_EQ(f.Count(), 32);
  // With 32 flags the indexes run from 0 to 31, so this is the last valid one.
  f.SetFlag(31, true);
  EXPECT_TRUE(f.GetFlag(31));
  auto g = f.Clone();
  f.SetFlag(31, false);
  EXPECT_TRUE(g->GetFlag(31));
}

}  // namespace
