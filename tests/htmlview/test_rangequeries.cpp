// The first-element, last-element and element-owner queries on a laid-out
// page: every node that answers fills the same position record, a text line
// in a half's text node and a block, for its own tags, in the half's block,
// so a caller never needs to know which kind of node answered.
#include <gtest/gtest.h>

#include "LayoutFixture.h"
#include "htmledit/view/psEditorHost.h"

namespace {

using namespace htmlview;
using namespace htmlview::testing;

// A record with both halves already naming something, to show that an
// answer fills its own half whole and leaves the other alone.
TpsSelectionRange Stale(TpsTextNode* aLine, TpsDocumentNode* aBlock) {
  TpsSelectionRange r;
  r.StartNode = aLine;
  r.StartBlock = aBlock;
  r.StartElementID = 999999;
  r.EndNode = aLine;
  r.EndBlock = aBlock;
  r.EndElementID = 999998;
  return r;
}

bool Ask(TpsWindow* aTarget, Integer aId, TpsSelectionRange& aRange) {
  TpsMessage m(mrCommand, aId, aTarget);
  m.AutoFree = false;
  m.Data = &aRange;
  aTarget->HandleMessage(m);
  return m.IsHandled();
}

TEST(RangeQueries, FirstAndLastElementOfBodyDivAndLine) {
  LayoutPage page(400, 300);
  page.Load("<html><body><div><p>ab</p></div></body></html>");
  auto* div = static_cast<TpsBlockNode*>(page.Body->Child(0));
  auto* paragraph = static_cast<TpsBlockNode*>(div->Child(0));
  auto* line = static_cast<TpsTextNode*>(paragraph->Child(0));
  ASSERT_EQ(ClassName(div), "div");
  ASSERT_EQ(ClassName(line), "line");

  struct Case {
    const char* Name;
    TpsWindow* Target;
    Integer Id;
    TpsTextNode* Line;
    TpsDocumentNode* Block;
    uint32_t Element;
  } cases[] = {
      {"body, first", page.Body, psmQueryFirstElement, nullptr, page.Body, page.Body->OpeningTag->Id},
      {"body, last", page.Body, psmQueryLastElement, nullptr, page.Body, page.Body->ClosingTag->Id},
      {"div, first", div, psmQueryFirstElement, nullptr, div, div->OpeningTag->Id},
      {"div, last", div, psmQueryLastElement, nullptr, div, div->ClosingTag->Id},
      {"paragraph, last", paragraph, psmQueryLastElement, nullptr, paragraph, paragraph->ClosingTag->Id},
      {"line, first", line, psmQueryFirstElement, line, nullptr, line->GetLineChunk()->First()->Id},
      {"line, last", line, psmQueryLastElement, line, nullptr, line->GetLineChunk()->Last()->Id},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TpsSelectionRange r = Stale(line, div);
    ASSERT_TRUE(Ask(c.Target, c.Id, r));
    const bool start = c.Id == psmQueryFirstElement;
    EXPECT_EQ(start ? r.StartNode : r.EndNode, c.Line);
    EXPECT_EQ(start ? r.StartBlock : r.EndBlock, c.Block);
    EXPECT_EQ(start ? r.StartElementID : r.EndElementID, c.Element);
    // The other half is as it was.
    EXPECT_EQ(start ? r.EndElementID : r.StartElementID, start ? 999998u : 999999u);
    EXPECT_EQ(start ? r.EndNode : r.StartNode, line);
    EXPECT_EQ(RangeStartNode(r) != nullptr && RangeEndNode(r) != nullptr, true);
  }
}

TEST(RangeQueries, TheOwnerOfAnElementAnswersWhateverItIs) {
  LayoutPage page(400, 300);
  page.Load("<html><body><p>ab</p><ul><li>c</li></ul></body></html>");
  auto* paragraph = static_cast<TpsBlockNode*>(page.Body->Child(0));
  auto* line = static_cast<TpsTextNode*>(paragraph->Child(0));
  auto* list = static_cast<TpsBlockNode*>(page.Body->Child(1));
  auto* item = static_cast<TpsBlockNode*>(list->Child(0));
  ASSERT_EQ(ClassName(item), "li");
  const uint32_t letter = line->GetLineChunk()->Last()->Id;

  struct Case {
    const char* Name;
    uint32_t Element;
    TpsWindow* Answer;
    bool IsLine;
  } cases[] = {
      {"a letter: its line", letter, line, true},
      {"a paragraph's opening tag", paragraph->OpeningTag->Id, paragraph, false},
      {"a list's closing tag", list->ClosingTag->Id, list, false},
      {"an item's opening tag", item->OpeningTag->Id, item, false},
      {"an id no node holds", 0xFFFFFFF0u, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TpsSelectionRange r;
    TpsMessage m(mrCommand, psmQueryElementOwner, nullptr);
    m.AutoFree = false;
    m.ElementId = c.Element;
    m.Data = &r;
    page.Manager.BroadcastMessage(m);
    EXPECT_EQ(m.IsHandled(), c.Answer != nullptr);
    EXPECT_EQ(RangeStartNode(r), c.Answer);
    EXPECT_EQ(r.StartNode != nullptr, c.IsLine);
    EXPECT_EQ(r.StartElementID, c.Answer ? c.Element : 0u);
    EXPECT_EQ(RangeEndNode(r), nullptr);
  }
}

}  // namespace
