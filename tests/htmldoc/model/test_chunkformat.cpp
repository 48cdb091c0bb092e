// Inline formatting on marked ranges: the tags open at a position,
// splitting, wrapping, applying and removing tags, and the tags that cover
// the selection; each case one fixture in and one out, with Check() and the
// inline-pair check after every operation.
//
// Rows marked "mended" show a tag without partner closed by a tag of its
// name, pairs split at the end of a range kept nested, and a tag opened
// before the selection counted as covering it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/ChunkFixture.h"
#include "htmledit/doc/psDataChunk.h"
#include "htmledit/doc/psStyleSheets.h"
#include "rtl/StringList.h"

using namespace htmldoc;
using htmldoc::testing::At;
using htmldoc::testing::DumpFixture;
using htmldoc::testing::ReadFixture;
using htmldoc::testing::SheetEvents;
using htmldoc::testing::Shown;

namespace {

// A document's sheet and the tag events answered from it.
struct Document {
  TpsStyleSheet sheet;
  // Initialised from the member above it, so sheet must stay declared first: members are built in
  // order of declaration, and the other way round SheetEvents() would be handed a sheet not yet
  // constructed.
  TpsHtmlTagEventsRef events = SheetEvents(sheet);
  std::unique_ptr<TpsDataChunk> Read(const std::string& aFixture) { return ReadFixture(aFixture, events); }
};

// One row of a table: the operation runs on the list read from before, and the list's dump must
// then equal after to the character. Markers and cursor are part of both texts, so a row also
// fixes on which side of a tag they end up.
struct FormatCase {
  const char* name;
  const char* before;
  // A plain function pointer, so a row can use a lambda without captures; what it needs must come
  // in through the list and the document.
  void (*operation)(TpsDataChunk&, Document&);
  const char* after;
};

// Each row gets a new Document, so a style that one row adds to the sheet cannot change what a
// later row sees. The checks are EXPECT, so a row with a wrong result does not stop the rows after
// it; an exception that leaves the operation does, because nothing here catches it.
void RunFormatCases(const std::vector<FormatCase>& aCases) {
  for (const auto& c : aCases) {
    Document document;
    // Declared after document and so destroyed before it: the tags go while the sheet and the
    // events they were read with still exist.
    auto chunk = document.Read(c.before);
    c.operation(*chunk, document);
    // Check() reports a broken list by throwing. The second argument asks for the inline-pair
    // check as well, so rows whose result keeps an unclosed tag cannot run through here.
    EXPECT_NO_THROW(chunk->Check(0, true)) << c.name;
    EXPECT_EQ(DumpFixture(*chunk), c.after) << c.name;
  }
}

// Writes the walk as text: each tag's index and source in the order visited, then "=" and the
// returned count. A b inside a link gives "0<b>1<a href="u">=2", and nothing open gives "=0". The
// count comes from the return value and not from the callback, so the two are tested against each
// other.
std::string OpenTags(TpsDataChunk& aChunk, TpsChunkElement* aStart) {
  std::string text;
  const Integer count = aChunk.ForEachInlineTagAround(aStart, [&](Integer aIndex, TpsChunkElement* aTag) {
    text += std::to_string(aIndex) + aTag->Tag->GetText();
  });
  return text + "=" + std::to_string(count);
}

// Copies the texts into a vector so that a test can compare them with ==, which makes their order
// count too. The list is used without a null check: a selection that no tag covers must give an
// empty list.
std::vector<std::string> Covering(const TpsDataChunk& aChunk) {
  std::unique_ptr<rtl::TStringList> list = aChunk.GetTagsCoveringSelection(nullptr);
  std::vector<std::string> texts;
  for (Integer i = 0; i < list->Count(); ++i) texts.push_back(list->Get(i));
  return texts;
}

}  // namespace

// The walk goes outwards from the position. At the cursor after y the b is still open and gets
// index 0, the a around it gets 1, and the i pair, closed before the cursor, is passed over. The
// paragraph is a block tag and is not counted.
TEST(ChunkFormat, TagsOpenAtAPosition) {
  auto chunk = ReadFixture("<p>x<a href=\"u\"><i>a</i><b>y|</b>@M4@</a><br /></p>");
  EXPECT_EQ(OpenTags(*chunk, chunk->GetCursor()), "0<b>1<a href=\"u\">=2");
  // Without a callback the walk just counts.
  EXPECT_EQ(chunk->ForEachInlineTagAroundCursor(nullptr), 2);
  // Marker 4 stands behind the closing b, so the link alone is still open there.
  EXPECT_EQ(chunk->ForEachInlineTagAroundMarker(4, nullptr), 1);
  EXPECT_EQ(OpenTags(*chunk, At(*chunk, "<b>")), "0<b>1<a href=\"u\">=2");  // the element itself counts
  // The link is closed before this element, and an empty tag opens nothing, so unlike the b above
  // it does not count itself.
  EXPECT_EQ(OpenTags(*chunk, At(*chunk, "<br />")), "=0");
  EXPECT_EQ(OpenTags(*chunk, At(*chunk, "x")), "=0");
  EXPECT_EQ(Shown(chunk->GetInlineTagAroundCursor(1)), "<a href=\"u\">");
  // Two tags are open, so the valid indexes are 0 and 1; an index past the end or below zero gives
  // nil instead of failing.
  EXPECT_EQ(Shown(chunk->GetInlineTagAroundCursor(2)), "nil");
  EXPECT_EQ(Shown(chunk->GetInlineTagAroundCursor(-1)), "nil");
  EXPECT_TRUE(chunk->IsCursorInsideInlineTag(TAG_A));
  EXPECT_FALSE(chunk->IsCursorInsideInlineTag(TAG_I));

  // The outermost of several tags of one code.
  auto nested = ReadFixture("<div><b><i><b>x|</b></i></b></div>");
  // Going outwards from x, the inner b has index 0, the i has 1 and the outer b has 2. The search
  // must therefore go on after its first match.
  EXPECT_EQ(nested->IndexOfInlineTagAroundCursor(TAG_B), 2);
  EXPECT_EQ(nested->IndexOfInlineTagAroundCursor(TAG_U), -1);
  // A block tag ends the walk.
  EXPECT_EQ(ReadFixture("<b><p>|</p></b>")->ForEachInlineTagAroundCursor(nullptr), 0);
  EXPECT_EQ(ReadFixture("x")->ForEachInlineTagAroundCursor(nullptr), 0);
  EXPECT_EQ(ReadFixture("x")->GetInlineTagAroundCursor(0), nullptr);
}

// A split closes the open pairs from the inside out and opens them again from the outside in,
// which keeps the nesting. What stands at the split ends up outside the pairs: for the character x
// both are closed before it and reopened after it, leaving empty pairs on each side, and the
// result 2 is the number of pairs split.
TEST(ChunkFormat, Splits) {
  // SplitCrossingTags() touches a pair only if one of its tags lies inside the range and the other
  // outside. In the row "both ends" the u opens before marker 1 and closes behind it, the i opens
  // before marker 2 and closes behind it, so each is cut once at its marker. A pair with both tags
  // outside the range is left in one piece.
  RunFormatCases({
      {"a character inside b holding i", "<p><b><i>x</i></b></p>",
       [](TpsDataChunk& c, Document&) { EXPECT_EQ(c.SplitInlineTagsAt(At(c, "x")), 2); },
       "<p><b><i></i></b>x<b><i></i></b></p>"},
      {"at a marker, attributes kept", "<p><span class=\"k\">a@M1@b</span></p>",
       [](TpsDataChunk& c, Document&) { c.SplitInlineTagsAtMarker(1); },
       "<p><span class=\"k\">a</span>@M1@<span class=\"k\">b</span></p>"},
      {"nothing open", "<p><b>a</b>@M1@b</p>", [](TpsDataChunk& c, Document&) { c.SplitInlineTagsAtMarker(1); },
       "<p><b>a</b>@M1@b</p>"},
      {"a pair crossing the start", "<p><b>a@M1@b</b>c@M2@d</p>",
       [](TpsDataChunk& c, Document&) { c.SplitCrossingTags(1, 2); },
       "<p><b>a</b>@M1@<b>b</b>c@M2@d</p>"},
      {"pairs crossing the start, nested", "<p><b><i>a@M1@b</i>c</b>d@M2@</p>",
       [](TpsDataChunk& c, Document&) { c.SplitCrossingTags(1, 2); },
       "<p><b><i>a</i></b>@M1@<b><i>b</i>c</b>d@M2@</p>"},
      {"pairs crossing the end, nested (mended)", "<p>@M1@<b><i>x@M2@y</i>z</b></p>",
       [](TpsDataChunk& c, Document&) { c.SplitCrossingTags(1, 2); },
       "<p>@M1@<b><i>x</i></b>@M2@<b><i>y</i>z</b></p>"},
      {"both ends", "<p><u>a@M1@b</u><i>c@M2@d</i></p>",
       [](TpsDataChunk& c, Document&) { c.SplitCrossingTags(1, 2); },
       "<p><u>a</u>@M1@<u>b</u><i>c</i>@M2@<i>d</i></p>"},
      {"a pair around the whole range stays", "<p><b>a@M1@b@M2@c</b></p>",
       [](TpsDataChunk& c, Document&) { c.SplitCrossingTags(1, 2); }, "<p><b>a@M1@b@M2@c</b></p>"},
  });
}

// An unclosed tag (a page read without the syntax check) is closed by a
// tag of its name, as CreateTagPair closes a tag; the tags written out are
// the same as for a closed one.
TEST(ChunkFormat, TagsWithoutPartner) {
  // A tag opened again after the split repeats the whole opening tag, so class and style are on
  // both parts. In the row with a lone closing tag there is no opening tag to copy from, and the
  // part inside the range starts with a bare <b>.
  const std::vector<FormatCase> cases = {
      {"split at a position (mended)", "<p><b class=\"k\">x|y</p>",
       [](TpsDataChunk& c, Document&) { c.SplitInlineTagsAt(c.GetCursor()); },
       "<p><b class=\"k\">x</b>|<b class=\"k\">y</p>"},
      {"an opening tag crossing the end (mended)", "<p>@M1@<span style=\"color:red\">x@M2@y</p>",
       [](TpsDataChunk& c, Document&) { c.SplitCrossingTags(1, 2); },
       "<p>@M1@<span style=\"color:red\">x</span>@M2@<span style=\"color:red\">y</p>"},
      {"a closing tag crossing the start (mended)", "<p>@M1@x</b>y@M2@</p>",
       [](TpsDataChunk& c, Document&) { c.SplitCrossingTags(1, 2); }, "<p></b>@M1@<b>x</b>y@M2@</p>"},
      {"removed from a range (mended)", "<p><b>a@M1@b@M2@c</p>",
       [](TpsDataChunk& c, Document&) { c.RemoveTagFromMarkedRange(1, 2, "<b>", nullptr); },
       "<p><b>a</b>@M1@b@M2@<b>c</p>"},
  };
  // A loop of its own instead of RunFormatCases(), which also demands that inline tags are paired.
  for (const auto& c : cases) {
    Document document;
    auto chunk = document.Read(c.before);
    c.operation(*chunk, document);
    // Without the pair check: the last part of a split unclosed tag is itself unclosed, as in <b
    // class="k">y</p>, and would fail it.
    EXPECT_NO_THROW(chunk->Check()) << c.name;
    EXPECT_EQ(DumpFixture(*chunk), c.after) << c.name;
  }
}

// Wrapping splits the pairs that cross the range and puts the new pair around both markers, so the
// same markers still enclose the content afterwards. Applying does more: equal pairs inside the
// range go, and an equal pair next to the range is extended over it in place of a new one.
TEST(ChunkFormat, WrapAndApply) {
  // In the row "a range partly bold" the b left in front of the range after the split grows over
  // it, and the one inside goes, which gives one pair around a, b and c. The i row shows a pair
  // shrinking to the range when it holds only a blank and the cursor besides; with real text on
  // either side, as in the row before it, a second pair is nested instead.
  RunFormatCases({
      {"wrap", "<p><b>a@M1@b</b>c@M2@d</p>",
       [](TpsDataChunk& c, Document& d) { c.WrapMarkedRange(d.events, 1, 2, "<span class=\"x\">", &d.sheet, nullptr); },
       "<p><b>a</b><span class=\"x\">@M1@<b>b</b>c@M2@</span>d</p>"},
      {"wrap in a custom tag", "<p>a@M1@b@M2@c</p>",
       [](TpsDataChunk& c, Document& d) {
         // The dump writes each custom tag as <@cust> whatever its source, so the source has to be
         // compared here. The closing tag carries the opening tag's text as well.
         c.WrapMarkedRangeInCustomTag(1, 2, "<mytag a=\"1\">", d.events);
         EXPECT_EQ(At(c, "<@cust>")->Tag->CustomSource, "<mytag a=\"1\">");
         EXPECT_EQ(At(c, "</@cust>")->Tag->CustomSource, "<mytag a=\"1\">");
       },
       "<p>a<@cust>@M1@b@M2@</@cust>c</p>"},
      {"b on the middle of a bold text nests a pair", "<p><b>a@M1@b@M2@c</b></p>",
       [](TpsDataChunk& c, Document& d) { c.ApplyTagToMarkedRange(d.events, 1, 2, "<b>", &d.sheet, nullptr); },
       "<p><b>a<b>@M1@b@M2@</b>c</b></p>"},
      {"i exactly inside an i pair", "<p>x<i> @M1@y@M2@|</i>z</p>",
       [](TpsDataChunk& c, Document& d) { c.ApplyTagToMarkedRange(d.events, 1, 2, "<I>", &d.sheet, nullptr); },
       "<p>x <i>@M1@y@M2@</i>|z</p>"},
      {"a neighbour before is extended", "<p><b>a</b>{c:k}@M1@b@M2@c</p>",
       [](TpsDataChunk& c, Document& d) { c.ApplyTagToMarkedRange(d.events, 1, 2, "<b>", &d.sheet, nullptr); },
       "<p><b>a{c:k}@M1@b@M2@</b>c</p>"},
      {"a neighbour after is extended", "<p>a@M1@b@M2@|<b>c</b></p>",
       [](TpsDataChunk& c, Document& d) { c.ApplyTagToMarkedRange(d.events, 1, 2, "<b>", &d.sheet, nullptr); },
       "<p>a<b>@M1@b@M2@|c</b></p>"},
      {"a closing neighbour of another kind blocks the one after", "<p><b class=\"x\">a</b>@M1@b@M2@<b>c</b></p>",
       [](TpsDataChunk& c, Document& d) { c.ApplyTagToMarkedRange(d.events, 1, 2, "<b>", &d.sheet, nullptr); },
       "<p><b class=\"x\">a</b><b>@M1@b@M2@</b><b>c</b></p>"},
      {"a range partly bold", "<p><b>a@M1@b</b>c@M2@</p>",
       [](TpsDataChunk& c, Document& d) { c.ApplyTagToMarkedRange(d.events, 1, 2, "<b>", &d.sheet, nullptr); },
       "<p><b>a@M1@bc@M2@</b></p>"},
      {"bold pairs inside go", "<p>@M1@a<b>b</b>c<i><b>d</b></i>@M2@</p>",
       [](TpsDataChunk& c, Document& d) { c.ApplyTagToMarkedRange(d.events, 1, 2, "<b>", &d.sheet, nullptr); },
       "<p><b>@M1@abc<i>d</i>@M2@</b></p>"},
      {"empty attributes and unquoted values are left out", "<p>@M1@a@M2@</p>",
       [](TpsDataChunk& c, Document& d) {
         c.ApplyTagToMarkedRange(d.events, 1, 2, "<a href=\"u\" title=\"\" rel=x>", &d.sheet, nullptr);
       },
       "<p><a href=\"u\">@M1@a@M2@</a></p>"},
  });
}

// A span whose inline style sets a colour: an inner span that also sets
// that colour keeps only its other declarations; one that sets only the
// colour is left without attributes and goes.
TEST(ChunkFormat, ApplyingAStyleMergesInnerStyles) {
  Document d;
  // Three inner spans for three outcomes. The third sets another colour and must stay as it is: an
  // inner declaration wins over the outer one, and without its span z would turn red.
  auto chunk = d.Read(
      "<p>@M1@<span style=\"color:red;font-size:12px\">x</span><span style=\"color: red\">y</span>"
      "<span style=\"color:blue\">z</span>@M2@</p>");
  const TpsStyleIdEvent onStyleId = d.events->OnStyleAttributeToId;
  chunk->ApplyTagToMarkedRange(d.events, 1, 2, "<span style=\"color:red\">", &d.sheet, onStyleId);
  chunk->Check(0, true);
  // The element right before x is the inner span's opening tag, provided that span survived; the
  // checks below read its Tag. It is looked up after the operation, so they see the tag as the
  // merge left it.
  TpsChunkElement* inner = At(*chunk, "x")->Prev;
  // The remaining declaration is tested by its value, 12, and not by its text, since the way it is
  // written out is not what matters here. For the same reason the expected dump below is built
  // with the tag's own text.
  EXPECT_EQ(DeclarationsFontSize(inner->Tag->GetAttribute("style")).Value, 12);
  EXPECT_EQ(inner->Tag->GetAttribute("style").find("color"), AnsiString::npos);
  // The tag holds its style twice, as text and as an id into the sheet. After the merge the id
  // must lead to the shortened declarations, not to the former ones with the colour.
  EXPECT_EQ(d.sheet.GetStyle(inner->Tag->GetStyleAttributeId())->GetAttributesAsString(),
            inner->Tag->GetAttribute("style"));
  EXPECT_EQ(DumpFixture(*chunk), "<p><span style=\"color:red\">@M1@" + inner->Tag->GetText() +
                                     "x</span>y<span style=\"color:blue\">z</span>@M2@</span></p>");

  // Without the sheet's events the declarations are kept as text.
  auto plain = ReadFixture("<p>@M1@<span style=\"color:red;font-size:12px\">x</span>@M2@</p>");
  // Events, sheet and style callback are all null here, so the merge has to work from the
  // attribute text alone and still reach the same result as above.
  plain->ApplyTagToMarkedRange(nullptr, 1, 2, "<span style=\"color:red\">", nullptr, nullptr);
  plain->Check(0, true);
  EXPECT_EQ(DeclarationsFontSize(At(*plain, "x")->Prev->Tag->GetAttribute("style")).Value, 12);
  EXPECT_EQ(At(*plain, "x")->Prev->Tag->GetAttribute("style").find("color"), AnsiString::npos);

  // An equal style written otherwise makes an equal neighbour.
  auto neighbour = d.Read("<p><span style=\"color: red;\">a</span>@M1@b@M2@</p>");
  // The two styles differ in a blank and a semicolon, so comparing tag texts would find no equal
  // neighbour and open a second span. The extended neighbour keeps its own spelling.
  neighbour->ApplyTagToMarkedRange(d.events, 1, 2, "<span style=\"color:red\">", &d.sheet, onStyleId);
  EXPECT_EQ(DumpFixture(*neighbour), "<p><span style=\"color: red;\">a@M1@b@M2@</span></p>");
}

// Pairs open at a marker are split there from the innermost up to the tag to be removed, and then
// that tag's parts inside the range go. Removing u from b, u, i around "abc" cuts i and u at both
// markers, keeps an i around the middle part and leaves the outer b whole.
TEST(ChunkFormat, Remove) {
  // Tags are matched by their normalised text: "<B>" finds <b>, while "<span>" does not find a
  // span with a class. In the first row no b is open at marker 2, yet the i open there is split.
  RunFormatCases({
      {"b goes, an i open at a marker is split", "<p><i>a<b>b@M1@c</b>d@M2@e</i></p>",
       [](TpsDataChunk& c, Document&) { c.RemoveTagFromMarkedRange(1, 2, "<b>", nullptr); },
       "<p><i>a<b>b</b>@M1@cd</i>@M2@<i>e</i></p>"},
      {"every b pair of the range", "<p>@M1@<b>a</b>b<i><b>c</b></i>@M2@<b>d</b></p>",
       [](TpsDataChunk& c, Document&) { c.RemoveTagFromMarkedRange(1, 2, "<B>", nullptr); },
       "<p>@M1@ab<i>c</i>@M2@<b>d</b></p>"},
      {"only tags of exactly that text", "<p>@M1@<span class=\"a\">x</span><span>y</span>@M2@</p>",
       [](TpsDataChunk& c, Document&) { c.RemoveTagFromMarkedRange(1, 2, "<span>", nullptr); },
       "<p>@M1@<span class=\"a\">x</span>y@M2@</p>"},
      {"split up to the tag, not beyond", "<p><b><u><i>a@M1@b@M2@c</i></u></b></p>",
       [](TpsDataChunk& c, Document&) { c.RemoveTagFromMarkedRange(1, 2, "<u>", nullptr); },
       "<p><b><u><i>a</i></u>@M1@<i>b</i>@M2@<u><i>c</i></u></b></p>"},
      {"a pair crossing both markers", "<p><b>a@M1@b@M2@c</b></p>",
       [](TpsDataChunk& c, Document&) { c.RemoveTagFromMarkedRange(1, 2, "<b>", nullptr); },
       "<p><b>a</b>@M1@b@M2@<b>c</b></p>"},
      {"one pair at each marker inside a pair that stays", "<p><i>a<b>b@M1@c</b>d<b>e@M2@f</b>g</i></p>",
       [](TpsDataChunk& c, Document&) { c.RemoveTagFromMarkedRange(1, 2, "<b>", nullptr); },
       "<p><i>a<b>b</b>@M1@cde@M2@<b>f</b>g</i></p>"},
      {"a range over two blocks", "<p>a<b>b@M1@c</b></p><p><b>d</b>e<b>f@M2@g</b></p>",
       [](TpsDataChunk& c, Document&) { c.RemoveTagFromMarkedRange(1, 2, "<b>", nullptr); },
       "<p>a<b>b</b>@M1@c</p><p>def@M2@<b>g</b></p>"},
  });
}

// A custom pair (a module tag with its picture, an element kept as written)
// is one element of the page: formatting never closes or opens an inline
// pair between its tags. A pair around it that must be split inside it is
// first split at its tags, so that its part over the custom element lies
// inside; a range that cuts a custom pair takes it whole.
TEST(ChunkFormat, CustomPairsStayWhole) {
  // In the first row the span ends up as four, around a, b, c and d: it is cut at both custom tags
  // and at the marker. Such cuts can leave empty pairs, as between the two closing custom tags of
  // the second row. Where a range cuts a custom pair, it is the marker that moves, out past the
  // custom tag.
  RunFormatCases({
      {"split at a position inside", "<p><span class=\"k\">a<@cust>b@M1@c</@cust>d</span></p>",
       [](TpsDataChunk& c, Document&) { c.SplitInlineTagsAtMarker(1); },
       "<p><span class=\"k\">a</span><@cust><span class=\"k\">b</span>@M1@<span class=\"k\">c</span></@cust>"
       "<span class=\"k\">d</span></p>"},
      {"split inside two custom pairs", "<p><b><@cust>a<@cust>b@M1@c</@cust></@cust></b></p>",
       [](TpsDataChunk& c, Document&) { c.SplitInlineTagsAtMarker(1); },
       "<p><b></b><@cust><b>a</b><@cust><b>b</b>@M1@<b>c</b></@cust><b></b></@cust><b></b></p>"},
      {"a pair inside the custom pair is split as before", "<p><@cust>a<i>b@M1@c</i></@cust></p>",
       [](TpsDataChunk& c, Document&) { c.SplitInlineTagsAtMarker(1); },
       "<p><@cust>a<i>b</i>@M1@<i>c</i></@cust></p>"},
      {"removed from part of a custom element's text", "<p><b>a<@cust>b@M1@c@M2@d</@cust>e</b></p>",
       [](TpsDataChunk& c, Document&) { c.RemoveTagFromMarkedRange(1, 2, "<b>", nullptr); },
       "<p><b>a</b><@cust><b>b</b>@M1@c@M2@<b>d</b></@cust><b>e</b></p>"},
      {"applied to a module tag inside nested spans",
       "<p><span class=\"k\"><span style=\"color:red\">a<@cust>@M1@<img src=\"i\" />@M2@</@cust>b</span></span></p>",
       [](TpsDataChunk& c, Document& d) { c.WrapMarkedRange(d.events, 1, 2, "<i>", &d.sheet, nullptr); },
       "<p><span class=\"k\"><span style=\"color:red\">a</span></span><@cust><span class=\"k\">"
       "<span style=\"color:red\"><i>@M1@<img src=\"i\" />@M2@</i></span></span></@cust>"
       "<span class=\"k\"><span style=\"color:red\">b</span></span></p>"},
      {"a range starting inside takes the custom pair whole", "<p><u>a<@cust>b@M1@c</@cust>d</u>e@M2@</p>",
       [](TpsDataChunk& c, Document&) { c.SplitCrossingTags(1, 2); },
       "<p><u>a</u>@M1@<u><@cust>bc</@cust>d</u>e@M2@</p>"},
      {"a range ending inside takes the custom pair whole", "<p>@M1@a<u>b<@cust>c@M2@d</@cust>e</u></p>",
       [](TpsDataChunk& c, Document& d) { c.ApplyTagToMarkedRange(d.events, 1, 2, "<b>", &d.sheet, nullptr); },
       "<p><b>@M1@a<u>b<@cust>cd</@cust></u>@M2@</b><u>e</u></p>"},
      // The pairs around each edge are those still open there in its block.
      {"a custom pair closed before the range is not around it", "<p><@cust>a</@cust><u>b@M1@c</u>@M2@</p>",
       [](TpsDataChunk& c, Document&) { c.SplitCrossingTags(1, 2); },
       "<p><@cust>a</@cust><u>b</u>@M1@<u>c</u>@M2@</p>"},
      {"a custom pair of an earlier block is not around the range",
       "<p><@cust>a</p><p><u>b@M1@c</u>d@M2@</p>",
       [](TpsDataChunk& c, Document&) { c.SplitCrossingTags(1, 2); },
       "<p><@cust>a</p><p><u>b</u>@M1@<u>c</u>d@M2@</p>"},
      {"a range inside one custom pair stays inside it", "<p><u>a<@cust>b@M1@c@M2@d</@cust></u></p>",
       [](TpsDataChunk& c, Document&) { c.SplitCrossingTags(1, 2); },
       "<p><u>a</u><@cust><u>b@M1@c@M2@d</u></@cust><u></u></p>"},
      {"the end marker standing first", "<p>a@M2@b@M1@c</p>",
       [](TpsDataChunk& c, Document&) {
         // The exception is caught inside the operation, because RunFormatCases() would let it end
         // the test. The row's after text equals its before text, so the order of the markers must
         // be found wrong before anything in the list is changed.
         EXPECT_THROW(c.ApplyTagToMarkedRange(nullptr, 1, 2, "<b>", nullptr, nullptr), EpsHtmlEditException);
       },
       "<p>a@M2@b@M1@c</p>"},
  });
}

// The brackets in the fixtures enclose the selection. A tag is listed if it is open around every
// selected run that is not blank; text outside the brackets has no say.
TEST(ChunkFormat, TagsCoveringTheSelection) {
  // The first run bold, the second not: no b.
  EXPECT_TRUE(Covering(*ReadFixture("<p><b>[ab</b> cd]</p>")).empty());
  // Both selected runs, "ab" and "c", lie in the b, but the i covers just the first, so b alone is
  // left.
  EXPECT_EQ(Covering(*ReadFixture("<p><b><i>[ab</i> c]d</b></p>")), (std::vector<std::string>{"<b>"}));
  // Blank runs do not count.
  EXPECT_EQ(Covering(*ReadFixture("<p><b>[ab</b> <i>c]</i><b>d</b></p>")), (std::vector<std::string>{}));
  // The two u pairs are separate elements with the same text, and u still counts: tags are
  // compared by text from run to run, not by element.
  EXPECT_EQ(Covering(*ReadFixture("<p><u><b>[ab</b> </u><u>c]</u></p>")), (std::vector<std::string>{"<u>"}));
  // Over two paragraphs.
  EXPECT_EQ(Covering(*ReadFixture("<p><b><i>[a</i></b></p><p><b>b]</b></p>")), (std::vector<std::string>{"<b>"}));
  // A tag opened before the selection covers it (mended).
  EXPECT_EQ(Covering(*ReadFixture("<p><a href=\"u\"><b>[abc]</b></a></p>")),
            (std::vector<std::string>{"<a href=\"u\">", "<b>"}));
  // Nothing is selected here, so even a tag around all of the text is not reported.
  EXPECT_TRUE(Covering(*ReadFixture("<p><b>abc</b></p>")).empty());
}
