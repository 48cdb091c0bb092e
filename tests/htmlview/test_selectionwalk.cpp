// The block nodes' part of the selection walk: the body and the div family
// offer the marking to their flowing children from a given first child
// through a given last one, a div marks its own tags with its content, the
// body never marks its own; a block answers 240 with its own tags.
#include <gtest/gtest.h>

#include "KeyPage.h"

namespace {

using namespace htmlview;
using htmlview::testing::KeyPage;

// The page's selected elements in document order: characters as they are,
// tags by name ("/" for a closing one) in brackets.
std::string Marked(KeyPage& aPage) {
  std::string s;
  std::unique_ptr<htmldoc::TpsDataChunk> chunk = aPage.Body->GetChunk(true);
  for (const htmldoc::TpsChunkElement* e = chunk->First(); e; e = e->Next) {
    if (!e->Selected) continue;
    if (e->Kind == htmldoc::ceChar) s += static_cast<char>(e->Char);
    if (e->Kind == htmldoc::ceTag)
      s += std::string("[") + (e->Tag->GetTagType() == htmldoc::ttClosing ? "/" : "") +
           htmldoc::TagCodeToName(e->Tag->GetTagCode()) + "]";
  }
  return s;
}

// From the first character of line aFrom through the last of line aTo.
TpsSelectionRange Lines(TpsWindow* aRoot, size_t aFrom, size_t aTo) {
  std::vector<TpsTextNode*> lines = htmlview::testing::TextLines(aRoot);
  TpsSelectionRange r;
  r.StartNode = lines.at(aFrom);
  r.StartElementID = lines.at(aFrom)->GetLineChunk()->First()->Id;
  r.EndNode = lines.at(aTo);
  htmldoc::TpsChunkElement* last = lines.at(aTo)->GetLineChunk()->Last();
  if (last->Kind == htmldoc::ceCursor) last = last->Prev;
  r.EndElementID = last->Id;
  return r;
}

TpsSelectionRange BlockRange(TpsWindow* aBlock) {
  TpsSelectionRange r;
  TpsMessage query(mrCommand, psmGetBlockRange, aBlock);
  query.AutoFree = false;
  query.Data = &r;
  aBlock->HandleMessage(query);
  return r;
}

TEST(SelectionWalk, FromAndToChildrenBoundTheBlocksWalk) {
  // Lines "ab", "cd" (in the div) and "ef"; the paragraphs' own tags are
  // left out of the comparison.
  struct Case {
    const char* Name;
    int Range;         // 0: lines 0 to 2; 1: lines 1 to 2; 2: the div's block range
    Integer From, To;  // child indexes of the walked node; -1 for none
    bool InDiv;        // walk the div instead of the body
    const char* Marked;
  } cases[] = {
      {"the body, every child", 0, -1, -1, false, "ab[div]cd[/div]ef"},
      {"the body from its second child, the range starting there", 1, 1, -1, false, "cd[/div]ef"},
      {"the body through its second child: the walk ends there", 0, -1, 1, false, "ab[div]cd[/div]"},
      {"the body's second child alone, with the div's own range", 2, 1, 1, false, "[div]cd[/div]"},
      {"the body from its second child: a range starting before is never met", 0, 1, -1, false, ""},
      {"the div itself with its own range: its tags with its content", 2, -1, -1, true, "[div]cd[/div]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    KeyPage page;
    page.Open("<html><body><p>ab</p><div>cd</div><p>ef</p></body></html>");
    TpsWindow* div = page.Body->Child(1);
    const TpsSelectionRange range =
        c.Range == 2 ? BlockRange(div) : Lines(page.Body, c.Range == 0 ? 0 : 1, 2);
    TpsSelectionMarkRequest marks(TpsSelectionRange{}, range);
    auto* walked = static_cast<TpsDocumentNode*>(c.InDiv ? div : page.Body);
    walked->MarkSelection(marks, c.From >= 0 ? walked->Child(c.From) : nullptr,
                          c.To >= 0 ? walked->Child(c.To) : nullptr);
    std::string marked = Marked(page);
    for (const std::string tag : {"[p]", "[/p]"})
      for (size_t at; (at = marked.find(tag)) != std::string::npos;) marked.erase(at, tag.size());
    EXPECT_EQ(marked, c.Marked);
  }
}

TEST(SelectionWalk, TheWalkEndsAtTheRangesEndAndNeverMarksTheBodysTags) {
  KeyPage page;
  page.Open("<html><body><p>ab</p><div>cd</div><p>ef</p></body></html>");
  std::vector<TpsTextNode*> lines = htmlview::testing::TextLines(page.Body);
  // From the first line's first character to the second line's first.
  TpsSelectionRange r{lines[0], lines[0]->GetLineChunk()->First()->Id, lines[1],
                      lines[1]->GetLineChunk()->First()->Id};
  TpsSelectionMarkRequest marks(TpsSelectionRange{}, r);
  static_cast<TpsDocumentNode*>(page.Body)->MarkSelection(marks, nullptr, nullptr);
  EXPECT_TRUE(marks.RangeFound());
  EXPECT_EQ(Marked(page), "ab[/p][div]c");
  // The body's own range names its tags, which no walk marks.
  const TpsSelectionRange body = BlockRange(page.Body);
  ASSERT_TRUE(IsSelectionRangeValid(body));
  TpsSelectionMarkRequest bodyMarks(TpsSelectionRange{}, body);
  static_cast<TpsDocumentNode*>(page.Body)->MarkSelection(bodyMarks, nullptr, nullptr);
  const std::string marked = Marked(page);
  EXPECT_EQ(marked.find("[body]"), std::string::npos);
  EXPECT_EQ(marked.find("[/body]"), std::string::npos);
}

TEST(SelectionWalk, EveryBlockAnswersWithItsOwnTags) {
  // 240 to each block of the div family: the node and its opening and
  // closing tags' ids.
  KeyPage page;
  page.Open("<html><body><div><p>a</p></div><blockquote>b</blockquote><h1>c</h1>"
            "<ul><li>d</li></ul><ol><li>e</li></ol></body></html>");
  struct Case {
    TpsWindow* Block;
    const char* Tag;
  } cases[] = {
      {page.Body->Child(0), "div"},           {page.Body->Child(0)->Child(0), "p"},
      {page.Body->Child(1), "blockquote"},    {page.Body->Child(2), "h1"},
      {page.Body->Child(3), "ul"},            {page.Body->Child(3)->Child(0), "li"},
      {page.Body->Child(4), "ol"},
  };
  std::unique_ptr<htmldoc::TpsDataChunk> chunk = page.Body->GetChunk(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Tag);
    ASSERT_TRUE(c.Block);
    TpsSelectionRange r;
    TpsMessage query(mrCommand, psmGetBlockRange, c.Block);
    query.AutoFree = false;
    query.Data = &r;
    c.Block->HandleMessage(query);
    EXPECT_TRUE(query.IsHandled());
    EXPECT_EQ(r.StartBlock, c.Block);
    EXPECT_EQ(r.EndBlock, c.Block);
    // The ids name the block's own opening and closing tag in the page.
    std::string opening, closing;
    for (const htmldoc::TpsChunkElement* e = chunk->First(); e; e = e->Next) {
      if (e->Kind != htmldoc::ceTag) continue;
      if (e->Id == r.StartElementID) opening = htmldoc::TagCodeToName(e->Tag->GetTagCode());
      if (e->Id == r.EndElementID && e->Tag->GetTagType() == htmldoc::ttClosing)
        closing = htmldoc::TagCodeToName(e->Tag->GetTagCode());
    }
    EXPECT_EQ(opening, c.Tag);
    EXPECT_EQ(closing, c.Tag);
  }
}

}  // namespace
