// Images in the text layout: inline images sized from the tag and placed
// on the line, floated images docked by the line that meets them and
// placed beside it or at the first free place below it, and blocks that
// clear them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "LayoutFixture.h"

namespace {

using namespace htmlview;
using namespace htmlview::testing;

std::vector<TpsRect> FloatRects(TpsBodyNode* aBody) {
  std::vector<TpsRect> rects;
  for (TpsWindow* f : aBody->FloatingWindows()) rects.push_back(f->GetAbsoluteRect());
  return rects;
}

TpsTextNode* FirstLine(TpsWindow* aNode) {
  for (TpsWindow* c : aNode->ChildList()) {
    if (auto* line = dynamic_cast<TpsTextNode*>(c)) return line;
    if (TpsTextNode* l = FirstLine(c)) return l;
  }
  return nullptr;
}

// A picture floated by its "align" attribute keeps 3 pixels from the text
// on its inner side, as a browser does: its box is that much wider.
TEST(FloatedImages, PlacesBesideOrBelowTheLine) {
  struct Case {
    const char* Name;
    std::string Html;
    std::vector<TpsRect> Floats;
  } cases[] = {
      {"a right float at the start of a paragraph sits at its right edge at the top of the first line",
       "<p><img src=\"a\" align=\"right\" width=\"60\" height=\"40\">text</p>",
       {{337, 0, 399, 39}}},
      {"a left float met after text stands at the top of that line, at the block's left edge",
       "<p>text <img src=\"a\" align=\"left\" width=\"50\" height=\"20\">more</p>",
       {{0, 0, 52, 19}}},
      {"a left float met after text too wide for what the line leaves goes below the line",
       "<p>text <img src=\"a\" align=\"left\" width=\"380\" height=\"20\">more</p>",
       {{0, 13, 382, 32}}},
      {"two left floats sit side by side; a third too wide for what is left goes below them",
       "<p><img src=\"a\" align=\"left\" width=\"100\" height=\"30\"><img src=\"b\" align=\"left\" width=\"100\" "
       "height=\"30\"><img src=\"c\" align=\"left\" width=\"250\" height=\"30\">x</p>",
       {{0, 0, 102, 29}, {103, 0, 205, 29}, {0, 30, 252, 59}}},
      {"a left float after text goes right of an earlier left float on that line",
       "<p><img src=\"a\" align=\"left\" width=\"100\" height=\"40\">text <img src=\"b\" align=\"left\" width=\"50\" "
       "height=\"10\">more</p>",
       {{0, 0, 102, 39}, {103, 0, 155, 9}}},
      {"a left float inside a word that moves to the next line goes with it, below that line",
       "<p>" + std::string(46, 'x') + " ab<img src=\"a\" align=\"left\" width=\"50\" height=\"20\">cd</p>",
       {{0, 26, 52, 45}}},
      {"a right float docked beside the first line inside a word that moves on leaves that line and goes with the word",
       "<p>" + std::string(40, 'x') + " ab<img src=\"a\" align=\"right\" width=\"50\" height=\"20\">cd</p>",
       {{347, 26, 399, 45}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    LayoutPage page(400, 300);
    page.Load("<html><body>" + c.Html + "</body></html>");
    EXPECT_EQ(FloatRects(page.Body), c.Floats);
  }
}

TEST(FloatedImages, LinesNarrowBesideFloatsAndTheRootCoversThem) {
  LayoutPage page(400, 300);
  page.Load("<html><body><p><img src=\"a\" align=\"right\" width=\"60\" height=\"40\">"
            "one two three four five six seven eight nine ten eleven twelve thirteen</p></body></html>");
  std::vector<TpsTextNode*> lines;
  for (TpsWindow* c : page.Body->Child(0)->ChildList()) lines.push_back(dynamic_cast<TpsTextNode*>(c));
  ASSERT_GE(lines.size(), 2u);
  // The first line docked the float and keeps its full width, its words
  // left of the float; the second is narrowed beside it.
  for (Integer i = 0; i < lines[0]->Items().Count(); ++i) {
    const TpsLineItem& item = lines[0]->Items().GetItem(i);
    EXPECT_LE(item.X + item.Width, 340);
  }
  EXPECT_EQ(lines[1]->GetAbsoluteRect(), (TpsRect{0, 13, 336, 25}));
  // The root's height covers the float below the text.
  EXPECT_EQ(page.Body->Height, 40);
}

// A line whose first pixel row is beside two floats but which grows down
// into a wider float below them: it is laid again in the room that float
// leaves, or, when its first word does not fit there, below all three.
TEST(FloatedImages, ALineGrowingIntoALowerFloatTakesTheRoomItLeavesOrGoesBelow) {
  struct Case {
    const char* Name;
    int LowerWidth;
    TpsRect Line;
  } cases[] = {
      {"room beside the lower float", 250, {253, 26, 399, 38}},
      {"no room for the word beside the lower float", 395, {0, 60, 399, 72}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    LayoutPage page(400, 300);
    page.Load("<html><body><p><img src=\"a\" align=\"left\" width=\"100\" height=\"30\"><img src=\"b\" "
              "align=\"left\" width=\"100\" height=\"30\"><img src=\"c\" align=\"left\" width=\"" +
              std::to_string(c.LowerWidth) + "\" height=\"30\">one<br>two<br>words</p></body></html>");
    const std::vector<TpsRect> floats = FloatRects(page.Body);
    ASSERT_EQ(floats.size(), 3u);
    EXPECT_EQ(floats[2], (TpsRect{0, 30, c.LowerWidth + 2, 59}));
    std::vector<TpsTextNode*> lines;
    for (TpsWindow* child : page.Body->Child(0)->ChildList()) lines.push_back(dynamic_cast<TpsTextNode*>(child));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2]->GetAbsoluteRect(), c.Line);
    for (const TpsRect& f : floats) EXPECT_FALSE(htmldoc::RectsIntersect(lines[2]->GetAbsoluteRect(), f));
  }
}

TEST(FloatedImages, AFloatWithNoPlaceInsideTheBlockStaysAtItsProvisionalPlace) {
  LayoutPage page(100, 300);
  page.Host.Options["DownsizingEnabled"] = 0;
  page.Load("<html><body><p>ab <img src=\"a\" align=\"left\" width=\"150\" height=\"10\">cd</p></body></html>");
  EXPECT_EQ(FloatRects(page.Body), (std::vector<TpsRect>{{0, 0, 152, 9}}));
}

TEST(FloatedImages, ClearMovesABlockBelowTheLowerOfTheFloatsItClears) {
  struct Case {
    const char* Clear;
    Integer Top;
  } cases[] = {{"none", 13}, {"left", 60}, {"right", 90}, {"both", 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Clear);
    LayoutPage page(400, 300);
    page.Load("<html><body><p><img src=\"a\" align=\"left\" width=\"80\" height=\"60\"><img src=\"b\" align=\"right\" "
              "width=\"80\" height=\"90\">x</p><p class=\"c\">y</p></body></html>",
              std::string(".c { clear: ") + c.Clear + "; }");
    TpsWindow* second = TpsBodyNode::GetNextFlowSibling(page.Body, page.Body->Child(0));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetAbsoluteTop(), c.Top);
  }
}

TEST(InlineImages, SizedFromTheTagAndTheGraphic) {
  struct Case {
    const char* Name;
    std::string Attributes;
    Integer GraphicWidth, GraphicHeight;  // 0: no picture
    Integer Width, Height;
  } cases[] = {
      {"no size and no picture: 50 by 50", "", 0, 0, 50, 50},
      {"width 200 of a 400 by 300 picture", " width=\"200\"", 400, 300, 200, 150},
      {"height 60 of a 400 by 300 picture", " height=\"60\"", 400, 300, 80, 60},
      {"no size: the picture's own", "", 40, 30, 40, 30},
      {"both given", " width=\"7\" height=\"9\"", 400, 300, 7, 9},
      {"a picture with a zero side is a missing one", " width=\"20\"", 0, 10, 20, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    LayoutPage page(400, 300);
    TpsImageCache cache;
    page.Host.Images = &cache;
    if (c.GraphicWidth > 0 || c.GraphicHeight > 0) {
      auto bitmap = std::make_unique<vcl::TBitmap>();
      bitmap->SetSize(c.GraphicWidth, c.GraphicHeight);
      cache.AddImage("pic", std::move(bitmap), nullptr);
    }
    page.Load("<html><body><p>a <img src=\"pic\"" + c.Attributes + "></p></body></html>");
    TpsTextNode* line = FirstLine(page.Body);
    ASSERT_TRUE(line);
    ASSERT_EQ(line->Items().ObjectCount(), 1);
    const TpsLineItem& item0 = line->Items().GetItem(line->Items().IndexOfKind(loObject, 0));
    const TpsLineItem* item = &item0;
    EXPECT_EQ(item->Width, c.Width);
    EXPECT_EQ(item->Height, c.Height);
    page.Manager.SetRootWindow(nullptr);
  }
}

TEST(InlineImages, AnImageWiderThanTheBlockIsDownsizedAndTheElementComesBackWhole) {
  LayoutPage page(400, 300);
  page.Load("<html><body><p>a <img src=\"z\" width=\"500\" height=\"50\"> b</p></body></html>");
  TpsWindow* paragraph = page.Body->Child(0);
  ASSERT_EQ(paragraph->ChildCount(), 3);
  auto* line = dynamic_cast<TpsTextNode*>(paragraph->Child(1));
  ASSERT_TRUE(line);
  const TpsLineItem& item0 = line->Items().GetItem(line->Items().IndexOfKind(loObject, 0));
    const TpsLineItem* item = &item0;
  ASSERT_TRUE(item);
  EXPECT_EQ(item->Width, 400);
  EXPECT_EQ(item->Height, 40);
  auto* image = dynamic_cast<TpsImageNode*>(line->Items().Node(*item)->GetImageNode());
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->Downsized);
  // The line holds a placeholder; asked for its list it gives the img tag
  // back, once, and the root's list holds each element once.
  std::unique_ptr<htmldoc::TpsDataChunk> copy = page.Body->GetChunk(true);
  Integer images = 0, placeholders = 0;
  for (const htmldoc::TpsChunkElement* e = copy->First(); e; e = e->Next) {
    if (htmldoc::TpsDataChunk::IsImageTag(e)) ++images;
    if (e->Kind == htmldoc::ceNode) ++placeholders;
  }
  EXPECT_EQ(images, 1);
  EXPECT_EQ(placeholders, 0);
  copy->Check();
}

// One line of text per element: what a copy of the page must repeat.
std::vector<std::string> ElementRecords(const htmldoc::TpsDataChunk& aChunk) {
  std::vector<std::string> records;
  for (const htmldoc::TpsChunkElement* e = aChunk.First(); e; e = e->Next) {
    std::string record = std::to_string(e->Id) + " kind " + std::to_string(e->Kind) + (e->Selected ? " marked" : "");
    if (htmldoc::TpsDataChunk::IsTagElement(e)) record += " " + e->Tag->GetText();
    if (e->Kind == htmldoc::ceChar) record += " char " + std::to_string(e->Char) + (e->FromEntity ? " entity" : "");
    records.push_back(record);
  }
  return records;
}

// A copy of the whole tree, made in one list, is what taking the content
// out gives, element for element: pictures embedded in lines and floated
// beside them give their own elements in place, tables, lists and empty
// blocks their parts in order. A copy owns its tags, one made while tags
// are shared reads the page's own, and a copy leaves the page as it was.
TEST(PageCopies, ACopyOfTheTreeIsWhatTakingTheContentOutGives) {
  std::string words;
  for (int i = 0; i < 80; ++i) words += "word" + std::to_string(i) + " ";
  const std::pair<const char*, std::string> cases[] = {
      {"paragraphs and inline markup", "<p>one <b>two</b> three</p><p>four &amp; five</p>"},
      {"a picture in a line", "<p>one <img src=\"b\" width=\"20\" height=\"20\"> two</p>"},
      {"pictures floated left and right",
       "<p><img src=\"a\" align=\"right\" width=\"60\" height=\"40\">one <img src=\"b\"> two</p>"
       "<p>x <img src=\"c\" align=\"left\" width=\"20\" height=\"20\">y</p>"},
      {"a table", "<table><tr><td>a</td><td>b <i>c</i></td></tr><tr><td></td><td>d</td></tr></table><p>after</p>"},
      {"nested lists", "<ul><li>one<ol><li>two</li><li>three</li></ol></li><li>four</li></ul>"},
      {"empty blocks, a rule and a heading", "<p></p><hr><h2>title</h2><blockquote><p>q</p></blockquote><div></div>"},
      {"a paragraph over many lines", "<p>" + words + "<b>" + words + "</b></p>"},
      {"a page of nothing", ""},
  };
  for (const auto& [name, body] : cases) {
    SCOPED_TRACE(name);
    const std::string html = "<html><body>" + body + "</body></html>";
    LayoutPage page(400, 300);
    page.Load(html);
    std::unique_ptr<htmldoc::TpsDataChunk> copy = page.Body->GetChunk(true);
    std::unique_ptr<htmldoc::TpsDataChunk> again = page.Body->GetChunk(true);
    std::unique_ptr<htmldoc::TpsDataChunk> sharing;
    {
      htmldoc::TpsTagSharingCopies share;
      sharing = page.Body->GetChunk(true);
    }
    std::unique_ptr<htmldoc::TpsDataChunk> taken = page.Body->GetChunk(false);
    for (const htmldoc::TpsDataChunk* c : {copy.get(), again.get(), sharing.get(), taken.get()}) c->Check();
    if (!body.empty()) {
      EXPECT_FALSE(copy->IsEmpty());
    }
    EXPECT_EQ(ElementRecords(*copy), ElementRecords(*taken));
    EXPECT_EQ(ElementRecords(*again), ElementRecords(*taken));
    EXPECT_EQ(ElementRecords(*sharing), ElementRecords(*taken));
    // Taken out with what the body left, the page is the page it read.
    taken->AppendCopyOf(*page.Rest);
    EXPECT_EQ(taken->GetDebugText(), ParsePage(html, page.Host.Events)->GetDebugText());
    const htmldoc::TpsChunkElement* own = copy->First();
    const htmldoc::TpsChunkElement* shared = sharing->First();
    for (const htmldoc::TpsChunkElement* e = taken->First(); e && own && shared;
         e = e->Next, own = own->Next, shared = shared->Next) {
      if (!htmldoc::TpsDataChunk::IsTagElement(e)) continue;
      EXPECT_NE(own->Tag, e->Tag);
      EXPECT_FALSE(own->SharesTag);
      EXPECT_EQ(shared->Tag, e->Tag);
      EXPECT_TRUE(shared->SharesTag);
    }
    sharing.reset();
  }
}

TEST(InlineImages, GetChunkOfTheWholeTreeGivesEveryElementBackOnceWithFloats) {
  LayoutPage page(400, 300);
  const std::string html =
      "<html><body><p><img src=\"a\" align=\"right\" width=\"60\" height=\"40\">one <img src=\"b\"> two</p>"
      "<p>x <img src=\"c\" align=\"left\" width=\"20\" height=\"20\">y</p></body></html>";
  page.Load(html);
  std::unique_ptr<htmldoc::TpsDataChunk> taken = page.Body->GetChunk(false);
  taken->AppendCopyOf(*page.Rest);
  taken->Check();
  std::unique_ptr<htmldoc::TpsDataChunk> fresh = ParsePage(html, page.Host.Events);
  EXPECT_EQ(taken->GetDebugText(), fresh->GetDebugText());
}

}  // namespace
