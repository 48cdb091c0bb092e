#include "htmledit/view/psTextNode.h"

#include <array>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "htmledit/control/psSmartTags.h"
#include "htmledit/doc/psElementRules.h"
#include "htmledit/doc/psLentTags.h"
#include "htmledit/doc/psLookupLists.h"
#include "htmledit/view/psBlockNode.h"
#include "htmledit/view/psCanvas.h"
#include "htmledit/view/psCustomBlockFrames.h"
#include "htmledit/view/psDivNodes.h"
#include "htmledit/view/psFormControlNode.h"
#include "htmledit/view/psImageNode.h"
#include "htmledit/view/psLineCopies.h"
#include "htmledit/doc/psContainers.h"
#include "htmledit/doc/psCustomBlocks.h"
#include "htmledit/doc/psTagParser.h"
#include "rtl/Strings.h"

namespace htmlview {

namespace {

using htmldoc::TpsChunkElement;
using htmldoc::TpsDataChunk;

bool IsHighSurrogate(WideChar c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(WideChar c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A cascaded length in pixels of the surface laid out on.
Integer CascadedLength(IpsEditorHost* aEditor, const htmldoc::TpsCSSAttributeList* aCss, Integer aId) {
  const Integer pixels = aCss && aCss->HasAttribute(aId) ? aCss->GetLengthInPixels(aId) : 0;
  return aEditor ? aEditor->DevicePixels(pixels) : pixels;
}

Integer CascadedEnum(const htmldoc::TpsCSSAttributeList* aCss, Integer aId, Integer aDefault) {
  return aCss && aCss->HasAttribute(aId) ? aCss->GetEnumValue(aId) : aDefault;
}

// The advances of a run's Latin letters, measured once each while a line
// is laid out: a run between two tags is one font. Stamped with the run, so
// a new run needs no clearing. A run in the font the last one measured
// (the next line of a paragraph, each line of a pre) keeps them.
struct RunAdvances {
  static constexpr WideChar kCount = 0x250;
  struct FontKey {
    const void* Canvas = nullptr;
    AnsiString Name;
    Integer Height = 0, PixelsPerInch = 0;
    bool Bold = false, Italic = false;
    bool operator==(const FontKey&) const = default;
  };
  uint32_t Run = 0;
  FontKey Font;
  vcl::TGlyphReach Reach{};
  std::array<uint32_t, kCount> Stamps{};
  std::array<Integer, kCount> Widths{};
};

// The rows a line gives text in the canvas's font, as a browser lays a
// line out: the font's ascent and descent in whole pixels, and the gap
// between lines split between them, the lesser half above. The ink of
// some glyphs reaches a row past them (the marks of accented capitals
// above, hinted descenders below); the line paints it there all the same.
vcl::TGlyphReach LineRows(vcl::TCanvas& aCanvas) {
  const vcl::TTextMetrics m = aCanvas.GetTextMetrics();
  const Integer gapAbove = m.ExternalLeading / 2;
  return {m.Ascent + gapAbove, m.Height - m.Ascent + m.ExternalLeading - gapAbove};
}

// Pushes an inline tag's styles as a level of their own; aLine is the
// line it stands on.
void PushInlineTag(htmldoc::TpsStyleStack& aStack, TpsChunkElement* e, TpsWindow* aLine) {
  htmldoc::TpsHtmlTag& tag = *e->Tag;
  const htmldoc::TpsStyleContextTree* tree = aStack.ContextTree();
  const htmldoc::TpsStyleSheet* sheet = tree ? tree->StyleSheet() : nullptr;
  // Read before the element's own level begins: what is open around it.
  const TpsInlineAncestors ancestors(aStack, aLine);
  const htmldoc::TpsElementRuleIds ids = htmldoc::CascadeStyleIds(tag, sheet, &ancestors);
  aStack.BeginLevel();
  for (Integer id : ids) aStack.PushStyle(id);
  if (sheet && sheet->HasDescendantRules()) {
    const AnsiString name = rtl::LowerCase(tag.GetName());
    aStack.MarkSubject({name, tag.GetAttribute("class"), tag.GetAttribute("id"),
                        htmldoc::IsLinkElement(name, tag.HasAttribute("href"))});
  }
  aStack.PushSeparator();
}

// Marks the level of an element kept as a custom pair, begun last, with
// the element, when the sheet has rules that may ask for it.
void MarkCustomSubject(htmldoc::TpsStyleStack& aStack, const htmldoc::TpsStyleSheet* aSheet, const TpsChunkElement* e) {
  if (!aSheet || !aSheet->HasDescendantRules()) return;
  const AnsiString& source = e->Tag->CustomSource.Get();
  const AnsiString name = rtl::LowerCase(htmldoc::CustomSourceName(source));
  const htmldoc::TpsMarkupTag page(source);
  aStack.MarkSubject({name, page.GetAttribute("class"), page.GetAttribute("id"),
                      htmldoc::IsLinkElement(name, page.HasAttribute("href"))});
}

// An inline element's kept as a custom pair, marked so that its closing
// tag ends its own level only: one opened before a nested block (a font
// around a table) is not on the lines after the block, and its closing tag
// there must not end the level of the block the line stands in.
constexpr Integer kCustomInlineMark = -5;

bool InnermostLevelIs(const htmldoc::TpsStyleStack& aStack, Integer aMark) {
  for (Integer i = aStack.Count() - 1; i >= 0; --i)
    if (aStack.Item(i) == -1) return i + 1 < aStack.Count() && aStack.Item(i + 1) == aMark;
  return false;
}

bool InnermostLevelIsCustomBlock(const htmldoc::TpsStyleStack& aStack) {
  return InnermostLevelIs(aStack, kCustomBlockMark);
}

void EndCustomBlockLevel(htmldoc::TpsStyleStack& aStack) {
  bool open = false;
  for (Integer i = 0; i < aStack.Count() && !open; ++i) open = aStack.Item(i) == kCustomBlockMark;
  if (!open) return;
  for (;;) {
    const bool block = InnermostLevelIsCustomBlock(aStack);
    aStack.EndLevel();
    if (block) return;
  }
}

// The rules for an element kept as a custom pair, weakest first, as an
// inline tag's: the sheet's for its name, those its selectors give it
// (its classes, its id, selectors of several parts), then its own style
// attribute. The custom tag keeps its attributes only in its source text,
// so they are read from there.
std::vector<Integer> CustomBlockStyleIds(IpsEditorHost* aEditor, const htmldoc::TpsStyleSheet& aSheet,
                                         const TpsChunkElement* e,
                                         const htmldoc::TpsSelectorAncestors* aAncestors = nullptr) {
  std::vector<Integer> ids;
  const AnsiString& source = e->Tag->CustomSource.Get();
  const AnsiString name = htmldoc::CustomSourceName(source);
  // A font's colour, size and face: beneath every rule of the page.
  if (name == "font")
    if (const Integer id = PresentationalStyleId(aEditor, htmldoc::TpsMarkupTag(source)); id != -1) ids.push_back(id);
  if (const Integer universal = aSheet.UniversalStyleId(); universal != -1) ids.push_back(universal);
  const Integer id = aSheet.IndexOfStyle(name);
  if (id != -1) ids.push_back(id);
  // Read for its attributes only when it may carry one of them: every
  // kept inline element is styled on each layout and paint, the module's
  // own tags among them.
  const auto names = [&](const char* aWord) {
    return std::search(source.begin(), source.end(), aWord, aWord + std::char_traits<char>::length(aWord),
                       [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; }) != source.end();
  };
  const bool around = aAncestors && aSheet.HasDescendantRules();
  if (!around && !names("class") && !names("style") && !names("id=")) return ids;
  const htmldoc::TpsMarkupTag tag(source);
  htmldoc::TpsElementRuleIds bySelector;
  htmldoc::SelectorStyleIds(tag, aSheet, bySelector, aAncestors);
  ids.insert(ids.end(), bySelector.begin(), bySelector.end());
  const AnsiString style = tag.GetAttribute("style");
  const Integer styleId = style.empty() || !aEditor ? -1 : aEditor->GetInternalStyleID(style);
  if (styleId != -1) ids.push_back(styleId);
  return ids;
}

// An inline element the editor keeps as a custom pair (a code, a kbd, a
// label ...) opens a level of the line's styles as an inline tag does,
// styled by the same rules as a kept block; its closing tag ends it. False
// for any other tag.
bool ApplyCustomInlineTag(htmldoc::TpsStyleStack& aStack, IpsEditorHost* aEditor, const TpsChunkElement* e,
                          TpsWindow* aLine) {
  if (TpsDataChunk::IsCustomOpenTag(e)) {
    aStack.BeginLevel();
    aStack.Push(kCustomInlineMark);
    // The level just begun carries no mark yet: the ancestors are the
    // levels around it.
    const TpsInlineAncestors ancestors(aStack, aLine);
    htmldoc::TpsStyleSheet* sheet = aEditor->StyleSheet();
    if (sheet)
      for (Integer id : CustomBlockStyleIds(aEditor, *sheet, e, &ancestors)) aStack.PushStyle(id);
    MarkCustomSubject(aStack, sheet, e);
    aStack.PushSeparator();
  } else if (TpsDataChunk::IsCustomCloseTag(e)) {
    if (InnermostLevelIs(aStack, kCustomInlineMark)) aStack.EndLevel();
  } else {
    return false;
  }
  aStack.ApplyToCanvas();
  return true;
}

bool IsCustomBlockNamed(const TpsChunkElement* e, std::string_view aName) {
  return htmldoc::IsCustomBlockTag(e) && htmldoc::CustomSourceName(e->Tag->CustomSource.Get()) == aName;
}

// The tags of a block the editor keeps as a custom pair (a pre, an
// address, a definition list and its terms, a form ...) open and close a
// level of the line's styles, styled by the sheet's rules for the
// element's name and class; a pre's level is a preformatted one. False for
// any other element.
bool ApplyCustomBlockTag(htmldoc::TpsStyleStack& aStack, IpsEditorHost* aEditor, const TpsChunkElement* e,
                         TpsWindow* aLine = nullptr) {
  if (!htmldoc::IsCustomBlockTag(e)) return false;
  const bool pre = TpsDataChunk::IsPreTag(e);
  if (TpsDataChunk::IsCustomOpenTag(e)) {
    if (pre) {
      aStack.BeginPreformattedLevel();
    } else {
      aStack.BeginLevel();
      aStack.Push(kCustomBlockMark);
      // A browser's own sheet centres a center element as a div's "align"
      // does: its tables too, beneath the page's rules.
      if (IsCustomBlockNamed(e, "center"))
        if (const Integer id = aEditor->GetInternalStyleID("text-align:center"); id != -1) {
          aStack.PushStyle(id);
          aStack.MarkPresentational();
        }
    }
    const TpsInlineAncestors ancestors(aStack, aLine);
    htmldoc::TpsStyleSheet* sheet = aEditor->StyleSheet();
    if (sheet)
      for (Integer id : CustomBlockStyleIds(aEditor, *sheet, e, aLine ? &ancestors : nullptr)) aStack.PushStyle(id);
    MarkCustomSubject(aStack, sheet, e);
    aStack.PushSeparator();
  } else if (TpsDataChunk::IsCustomCloseTag(e)) {
    if (pre)
      aStack.EndPreformattedLevel();
    else
      EndCustomBlockLevel(aStack);
  }
  aStack.ApplyToCanvas();
  return true;
}

// A pre's margin on one side as its level of the line's styles gives it:
// the sheet's rule for "pre" or the pre's class where they name one, else
// one em of the pre's font, as a browser's own sheet gives a pre. Another
// custom block has the margin its rules name, else none.
Integer PreMargin(IpsEditorHost* aEditor, htmldoc::TpsStyleStack& aStack, TpsAbstractCanvas* aCanvas, Integer aId,
                  bool aPre = true) {
  if (auto* length = dynamic_cast<const htmldoc::TpsCSSLengthAttribute*>(aStack.GetOwnAttribute(aId)))
    return std::max<Integer>(0, aEditor ? aEditor->DevicePixels(length->GetPixels()) : length->GetPixels());
  return aCanvas && aPre ? std::abs(aCanvas->GetFontHeight()) : 0;
}

// The boxes of the custom blocks around one line, and the rows their edges
// take above and below its text. A block with a border is drawn as a frame
// made of the pieces its lines show: its sides beside each line, its top
// edge on the line it opens on, its bottom edge on the line it closes on.
// A fieldset whose first element is its legend has its top edge drawn
// through the legend's middle, broken where the legend stands, and its
// top padding below the legend's line, as a browser sets the legend into
// the frame.
struct LineFrame {
  struct Level {
    CustomBlockBox Box;
    bool Opens = false, Closes = false, Legend = false;
    bool Item = false;  // a list item kept as written (an item of a menu)
  };
  std::vector<Level> Levels;  // outermost first
  // The rows above the line's text (the top edges and paddings of the
  // blocks it opens) and below it (a legend's padding, the paddings and
  // bottom edges of the blocks it closes, innermost first).
  Integer Top = 0, Bottom = 0;
  bool Framed() const {
    return std::any_of(Levels.begin(), Levels.end(), [](const Level& l) { return l.Box.Framed(); });
  }
  // Its text starts a list item: a bullet stands left of it.
  bool StartsItem() const {
    return std::any_of(Levels.begin(), Levels.end(), [](const Level& l) { return l.Opens && l.Item; });
  }
};

LineFrame LineFrameOf(IpsEditorHost* aEditor, const std::vector<std::vector<Integer>>& aLevels,
                      const TpsDataChunk& aLine) {
  LineFrame frame;
  const htmldoc::TpsStyleSheet* sheet = aEditor ? aEditor->StyleSheet() : nullptr;
  if (!sheet) return frame;
  for (const std::vector<Integer>& ids : aLevels) frame.Levels.push_back({CustomBlockBoxOf(aEditor, *sheet, ids)});
  // The blocks its first tags open (and close), as its insets take them.
  const TpsChunkElement* e = aLine.First();
  for (; e; e = e->Next) {
    if (e->Kind == htmldoc::ceChar && !TpsDataChunk::IsSpaceOrTab(e)) break;
    if (e->Kind == htmldoc::ceCursor || e->Kind == htmldoc::ceNode) break;
    if (e->Kind != htmldoc::ceTag) continue;
    if (htmldoc::IsCustomBlockTag(e) && !TpsDataChunk::IsPreTag(e)) {
      if (TpsDataChunk::IsCustomOpenTag(e)) {
        LineFrame::Level& level =
            frame.Levels.emplace_back(LineFrame::Level{CustomBlockBoxOf(aEditor, *sheet, CustomBlockStyleIds(aEditor, *sheet, e))});
        level.Opens = true;
        level.Item = IsCustomBlockNamed(e, "li");
        if (IsCustomBlockNamed(e, "fieldset")) {
          const TpsChunkElement* n = e->Next;
          while (n && (TpsDataChunk::IsSpaceOrTab(n) || n->Kind == htmldoc::ceCursor)) n = n->Next;
          level.Legend = n && TpsDataChunk::IsCustomOpenTag(n) && IsCustomBlockNamed(n, "legend");
        }
      } else {
        // Closed before anything of the line (the block nested in it
        // ended the line before): its bottom edge stands on this one.
        for (size_t k = frame.Levels.size(); k-- > 0;)
          if (!frame.Levels[k].Closes) {
            frame.Levels[k].Closes = true;
            break;
          }
      }
      continue;
    }
    const Byte code = TpsDataChunk::TagCodeOf(e);
    if (code == htmldoc::TAG_IMG || code == htmldoc::TAG_BR) break;
  }
  if (frame.Levels.empty()) return frame;
  // The blocks it closes, innermost first.
  size_t open = frame.Levels.size();
  while (open > 0 && frame.Levels[open - 1].Closes) --open;
  for (; e && open > 0; e = e->Next)
    if (TpsDataChunk::IsCustomCloseTag(e) && htmldoc::IsCustomBlockTag(e) && !TpsDataChunk::IsPreTag(e))
      frame.Levels[--open].Closes = true;
  for (const LineFrame::Level& level : frame.Levels) {
    if (level.Opens && !level.Legend) frame.Top += level.Box.Border[kSideTop] + level.Box.Padding[kSideTop];
    if (level.Opens && level.Legend) frame.Bottom += level.Box.Padding[kSideTop];
    if (level.Closes) frame.Bottom += level.Box.Padding[kSideBottom] + level.Box.Border[kSideBottom];
  }
  return frame;
}

// The symbol font's bullets ("l" a filled disc, "n" a filled square, else
// an open circle) drawn as shapes centred in the box measured for them at
// aLeft, aTop. No desktop here carries the symbol font, and a fallback font
// would draw the letters themselves.
void PaintBullet(TpsAbstractCanvas& aCanvas, const WideString& aMarker, Integer aLeft, Integer aTop, Integer aWidth,
                 Integer aHeight) {
  const Integer side = std::max<Integer>(3, (aHeight * 2 + 2) / 5);
  const Integer left = aLeft + (aWidth - side) / 2, top = aTop + (aHeight - side) / 2;
  const TColor color = aCanvas.GetFontColor();
  aCanvas.GetBrush()->SetColor(color);
  aCanvas.GetBrush()->SetStyle(vcl::bsSolid);
  aCanvas.GetPen()->SetColor(color);
  if (aMarker == u"n") {
    aCanvas.FillBounds(left, top, left + side - 1, top + side - 1);
  } else {
    if (aMarker != u"l") aCanvas.GetBrush()->SetStyle(vcl::bsClear);
    aCanvas.Ellipse(left, top, left + side - 1, top + side - 1);
  }
}

// The pieces of the frames a line shows (see LineFrame). aLeft and aRight
// are the surface's columns of the content the blocks stand in, aTop the
// line's top row; aTextTop is the row its first text stands on below its
// margin (the frames' top edges above it), aTextBottom the row below
// its text (their bottom edges beneath), aHeight its height. aLegend
// holds the columns the legend's text takes and aLegendRows its rows.
void PaintLineFrame(TpsAbstractCanvas& aCanvas, const LineFrame& aFrame, Integer aLeft, Integer aRight, Integer aTop,
                    Integer aTextTop, Integer aTextBottom, Integer aHeight, std::pair<Integer, Integer> aLegend,
                    std::pair<Integer, Integer> aLegendRows) {
  const vcl::TBrushStyle savedStyle = aCanvas.GetBrush()->Style();
  const TColor savedColor = aCanvas.GetBrush()->Color();
  const size_t count = aFrame.Levels.size();
  // Each level's outer columns, and the rows its top and bottom edges start on.
  std::vector<Integer> outerLeft(count), outerRight(count), topRow(count, 0), bottomRow(count, aHeight - 1);
  Integer x = aLeft, xr = aRight, y = aTextTop - aFrame.Top;
  for (size_t k = 0; k < count; ++k) {
    const CustomBlockBox& box = aFrame.Levels[k].Box;
    outerLeft[k] = x + box.Margin[kSideLeft];
    outerRight[k] = xr - box.Margin[kSideRight];
    x = outerLeft[k] + box.Border[kSideLeft] + box.Padding[kSideLeft];
    xr = outerRight[k] - box.Border[kSideRight] - box.Padding[kSideRight];
    const LineFrame::Level& level = aFrame.Levels[k];
    if (level.Opens && level.Legend) {
      topRow[k] = (aLegendRows.first + aLegendRows.second + 1) / 2 - box.Border[kSideTop] / 2;
    } else if (level.Opens) {
      topRow[k] = y;
      y += box.Border[kSideTop] + box.Padding[kSideTop];
    }
  }
  Integer yb = aTextBottom;
  for (const LineFrame::Level& level : aFrame.Levels)
    if (level.Opens && level.Legend) yb += level.Box.Padding[kSideTop];
  for (size_t k = count; k-- > 0;) {
    const LineFrame::Level& level = aFrame.Levels[k];
    if (!level.Closes) continue;
    yb += level.Box.Padding[kSideBottom];
    bottomRow[k] = yb + level.Box.Border[kSideBottom] - 1;
    yb += level.Box.Border[kSideBottom];
  }
  for (size_t k = 0; k < count; ++k) {
    const LineFrame::Level& level = aFrame.Levels[k];
    const CustomBlockBox& box = level.Box;
    if (!box.Framed()) continue;
    const Integer top = aTop + topRow[k], bottom = aTop + bottomRow[k];
    const Integer sideTop = level.Opens ? top + box.Border[kSideTop] : top;
    const Integer sideBottom = level.Closes ? bottom - box.Border[kSideBottom] : bottom;
    const Integer l = outerLeft[k], r = outerRight[k];
    PaintFrameBand(aCanvas, box, kSideLeft, l, sideTop, l + box.Border[kSideLeft] - 1, sideBottom);
    PaintFrameBand(aCanvas, box, kSideRight, r - box.Border[kSideRight] + 1, sideTop, r, sideBottom);
    if (level.Opens && box.Border[kSideTop] > 0) {
      const Integer bandBottom = top + box.Border[kSideTop] - 1;
      if (level.Legend && k + 1 < count) {
        // Broken where the legend stands: from its box's left edge past
        // its text and its right padding and border.
        const CustomBlockBox& legend = aFrame.Levels[k + 1].Box;
        const Integer gapLeft = outerLeft[k + 1];
        const Integer gapRight =
            std::max(aLegend.second, gapLeft + legend.Border[kSideLeft] + legend.Padding[kSideLeft] - 1) +
            legend.Padding[kSideRight] + legend.Border[kSideRight];
        PaintFrameBand(aCanvas, box, kSideTop, l, top, std::min(gapLeft - 1, r), bandBottom);
        PaintFrameBand(aCanvas, box, kSideTop, std::max(gapRight + 1, l), top, r, bandBottom);
      } else {
        PaintFrameBand(aCanvas, box, kSideTop, l, top, r, bandBottom);
      }
    }
    if (level.Closes && box.Border[kSideBottom] > 0)
      PaintFrameBand(aCanvas, box, kSideBottom, l, bottom - box.Border[kSideBottom] + 1, r, bottom);
  }
  aCanvas.GetBrush()->SetStyle(savedStyle);
  aCanvas.GetBrush()->SetColor(savedColor);
}

// No line runs into a block: the block's node takes its tags from the next
// line on. Of the closing tags only a list's and an item's end a line, so
// that text after a nested list starts a line of its own.
bool EndsLineBefore(const TpsChunkElement* e) {
  const Byte code = TpsDataChunk::TagCodeOf(e);
  const Byte type = e->Tag->GetTagType();
  if (type == htmldoc::ttOpening) return htmldoc::IsBlockCode(code);
  if (type == htmldoc::ttClosing) return code == htmldoc::TAG_UL || code == htmldoc::TAG_OL || code == htmldoc::TAG_LI;
  return false;
}

// A closing tag of a custom block or an inline element: one that ends
// what is open and shows nothing.
bool ClosesOnlyATag(const TpsChunkElement* e) {
  if (e->Kind != htmldoc::ceTag) return false;
  if (TpsDataChunk::IsCustomCloseTag(e)) return !TpsDataChunk::IsPreTag(e);
  return htmldoc::IsInlineCode(TpsDataChunk::TagCodeOf(e)) && e->Tag->GetTagType() == htmldoc::ttClosing;
}

// A pre that holds nothing at all (not even the cursor) shows nothing.
bool IsEmptyPrePair(const TpsChunkElement* aOpen) {
  return aOpen->Next && TpsDataChunk::IsCustomCloseTag(aOpen->Next) && TpsDataChunk::IsPreTag(aOpen->Next);
}

}  // namespace

// --- Finalized floats ---

void TpsFinalizedDockedAdultNodes::Add(TpsWindow* aNode, uint32_t aElementId) {
  FNodes.push_back(aNode);
  FElements.push_back(aElementId);
}

bool TpsFinalizedDockedAdultNodes::ContainsElement(uint32_t aElementId) const {
  return std::find(FElements.begin(), FElements.end(), aElementId) != FElements.end();
}

bool TpsFinalizedDockedAdultNodes::ContainsNode(const TpsWindow* aNode) const {
  return std::find(FNodes.begin(), FNodes.end(), aNode) != FNodes.end();
}

// --- The line ---

TpsTextNode::TpsTextNode(TpsWindow* aParent) : TpsDocumentNode(aParent) { MouseCursor = vcl::crIBeam; }

WideChar TpsTextNode::TransformCharacter(WideChar aChar, Integer aTransform) {
  if (IsHighSurrogate(aChar) || IsLowSurrogate(aChar)) return aChar;
  if (aTransform != 1 && aTransform != 2) return aChar;
  const std::u16string_view one(&aChar, 1);
  // One unit to one: a mapping that would change the length is not taken.
  const WideString mapped = aTransform == 1 ? rtl::WideUpperCase(one) : rtl::WideLowerCase(one);
  return mapped.size() == 1 ? mapped[0] : aChar;
}

htmldoc::TpsDataChunk* TpsTextNode::GetLineChunk() {
  PS_ASSERT(FLineChunk);
  return FLineChunk.get();
}

bool TpsTextNode::RemovePlaceholders() {
  if (!FLineChunk) return false;
  for (Integer i = FItems.Count() - 1; i >= 0; --i) {
    const TpsLineItem& item = FItems.GetItem(i);
    if (item.Kind == loText && item.Element && item.Element->Kind == htmldoc::ceChar && item.Element->Placeholder)
      FItems.RemoveItem(i);
  }
  return FLineChunk->RemovePlaceholders();
}

bool TpsTextNode::HoldsLinkTag() {
  if (!FLineChunk) {
    SetLinkLine(false);
    return false;
  }
  const uint64_t version = FLineChunk->Version();
  if (version != FLinkScanVersion) {
    FHoldsLinkTag = false;
    for (const TpsChunkElement* e = FLineChunk->First(); e && !FHoldsLinkTag; e = e->Next)
      FHoldsLinkTag = TpsDataChunk::TagCodeOf(e) == htmldoc::TAG_A;
    FLinkScanVersion = version;
    SetLinkLine(FHoldsLinkTag);
  }
  return FHoldsLinkTag;
}

htmldoc::TpsDataChunk* TpsTextNode::PlainLineChunk() {
  if (!FLineChunk) return nullptr;
  const uint64_t version = FLineChunk->Version();
  if (version != FNodeScanVersion) {
    FHoldsNode = FLineChunk->FindElementOfKind(htmldoc::ceNode, true, nullptr) != nullptr;
    FNodeScanVersion = version;
  }
  return FHoldsNode ? nullptr : FLineChunk.get();
}

std::unique_ptr<TpsDataChunk> TpsTextNode::GetChunk(bool aAsCopy) {
  std::unique_ptr<TpsDataChunk> chunk;
  if (!FLineChunk) {
    chunk = std::make_unique<TpsDataChunk>();
  } else if (aAsCopy) {
    chunk = std::make_unique<TpsDataChunk>();
    AppendChunkCopy(*chunk);
    return chunk;
  } else {
    // A promise of the line's copy reads its pictures in their
    // placeholders' places: kept while they are still there. A line
    // without one is followed where it goes instead.
    FLineChunk->OfferChainToWatcher();
    chunk = std::move(FLineChunk);
  }
  // An embedded node hands its own elements back in its place.
  for (TpsChunkElement* e = chunk->First(); e;) {
    TpsChunkElement* next = e->Next;
    if (e->Kind == htmldoc::ceNode && e->Node) {
      if (auto* node = dynamic_cast<TpsDocumentNode*>(static_cast<TpsWindow*>(e->Node))) {
        std::unique_ptr<TpsDataChunk> own = node->GetChunk(aAsCopy);
        chunk->InsertChunk(*own, e, false);
        chunk->RemoveElement(e, true);
      }
    }
    e = next;
  }
  return chunk;
}

void TpsTextNode::AppendChunkCopy(TpsDataChunk& aOut) {
  if (!FLineChunk) return;
  // The copy's walk names the embedded nodes' elements; each node's own
  // elements take the place of its element.
  std::vector<TpsChunkElement*> nodes;
  aOut.AppendCopyOf(*FLineChunk, &nodes);
  for (TpsChunkElement* e : nodes) {
    if (!e->Node) continue;
    if (auto* node = dynamic_cast<TpsDocumentNode*>(static_cast<TpsWindow*>(e->Node))) {
      TpsDataChunk own;
      node->AppendChunkCopy(own);
      aOut.InsertChunk(own, e, false);
      aOut.RemoveElement(e, true);
    }
  }
}

bool TpsTextNode::AppendListRuns(TpsListRuns& aRuns) {
  if (!FLineChunk || FLineChunk->IsEmpty()) return true;
  if (FLineChunk->Borrows()) return false;
  // A line without an embedded node, holding no cursor left out, is one
  // stretch: both are known from the line's last look at its list, so
  // its elements are not read.
  if (PlainLineChunk() && !(aRuns.LeaveOutCursor && FLineChunk->HasCursor())) {
    aRuns.Runs.push_back({FLineChunk->First(), FLineChunk->Last()});
    return true;
  }
  // An embedded node's stretches stand in place of its element, as in the
  // copy.
  TpsChunkElement* from = FLineChunk->First();
  TpsChunkElement* last = FLineChunk->Last();
  for (TpsChunkElement* e = from; e; e = e->Next) {
    TpsDocumentNode* node = e->Kind == htmldoc::ceNode && e->Node
                                ? dynamic_cast<TpsDocumentNode*>(static_cast<TpsWindow*>(e->Node))
                                : nullptr;
    const bool leftOut = e->Kind == htmldoc::ceCursor && aRuns.LeaveOutCursor;
    if (node || leftOut) {
      if (leftOut) aRuns.LeaveOutCursor = false;
      if (e != from) aRuns.Runs.push_back({from, e->Prev});
      if (node && !node->AppendListRuns(aRuns)) return false;
      from = e == last ? nullptr : e->Next;
    }
    if (e == last) break;
  }
  if (from) aRuns.Runs.push_back({from, last});
  return true;
}

const TpsChunkElement* TpsTextNode::PictureElementOf(const TpsChunkElement& aPlaceholder) {
  auto* skin = dynamic_cast<TpsSkinNode*>(static_cast<TpsWindow*>(aPlaceholder.Node));
  auto* image = skin ? dynamic_cast<TpsImageNode*>(skin->GetImageNode()) : nullptr;
  return image ? image->ImageElement : nullptr;
}

htmldoc::TpsDataChunk* TpsTextNode::PromisableLineChunk() {
  if (htmldoc::TpsDataChunk* plain = PlainLineChunk()) return plain;
  if (!FLineChunk) return nullptr;
  // A floating picture is the page's child, which may go before the line
  // does: only a picture the line frees itself tells it first.
  for (const TpsChunkElement* e = FLineChunk->First(); e; e = e->Next) {
    if (e->Kind != htmldoc::ceNode) continue;
    auto* skin = static_cast<TpsWindow*>(e->Node);
    if (!PictureElementOf(*e) || skin->Parent != this || skin->WindowFlags.GetFlag(wfFloating)) return nullptr;
  }
  return FLineChunk.get();
}

void TpsTextNode::BeforePictureChanges() {
  if (FLineChunk && FLineChunk->Watcher()) FLineChunk->Touch();
}

void TpsTextNode::AddSnapshotPieces(htmldoc::TpsChunkPieces& aPieces) {
  // A copy reading a picture's element follows more than the line's list:
  // the picture may be marked or changed without the list's telling.
  const auto followsList = [this] { return PlainLineChunk() != nullptr; };
  FSnapshotFollowsLineChunk = FLineChunk != nullptr;
  if (!FLineChunk || FLineChunk->IsEmpty()) return;
  if (const htmldoc::TpsSharedChunk* kept = FLineCopy ? FLineCopy->Find(*FLineChunk) : nullptr) {
    FSnapshotFollowsLineChunk = followsList();
    aPieces.push_back(*kept);
    return;
  }
  if (!FLineCopy) FLineCopy = std::make_unique<htmldoc::TpsChunkCopyCache>();
  // A line of module tags' pictures is lent as a line of text is: the
  // copy reads the line's elements and each picture's in its
  // placeholder's place, and a big page's first key copies none of them.
  if (const htmldoc::TpsSharedChunk* kept = FLineCopy->KeepUnlessNodes(*FLineChunk, &PictureElementOf)) {
    // A whole copy kept while the line held another node is of no more use.
    ForgetLineCopy(this);
    FSnapshotFollowsLineChunk = followsList();
    aPieces.push_back(*kept);
    return;
  }
  // Another node's elements (a form control's) are its own: the line is
  // copied whole, and the copy kept for the next step while the line
  // reads as it.
  FSnapshotFollowsLineChunk = false;
  if (htmldoc::TpsSharedChunk copy = FindLineCopy(*this)) {
    aPieces.push_back(std::move(copy));
    return;
  }
  std::unique_ptr<TpsDataChunk> copy;
  {
    // The step keeps the copy as it is made: its tags are read from the
    // line and its node until one is about to change.
    htmldoc::TpsTagLendingCopies lending;
    copy = GetChunk(true);
  }
  if (!copy || copy->IsEmpty()) {
    ForgetLineCopy(this);
    return;
  }
  htmldoc::TpsSharedChunk shared(std::move(copy));
  KeepLineCopy(*this, shared);
  aPieces.push_back(std::move(shared));
}

uint32_t TpsTextNode::GetFirstElementId() {
  return FLineChunk && !FLineChunk->IsEmpty() ? FLineChunk->First()->Id : TpsDocumentNode::GetFirstElementId();
}

std::unique_ptr<TpsDataChunk> TpsTextNode::CopyChunk() {
  return FLineChunk ? FLineChunk->Clone(false) : std::make_unique<TpsDataChunk>();
}

uint32_t TpsTextNode::FindElement(uint32_t aIdA, uint32_t aIdB) {
  return FLineChunk ? FLineChunk->FirstOfIds(aIdA, aIdB) : 0;
}

TpsInlineAncestors::TpsInlineAncestors(TpsWindow* aLine) : FLine(aLine) {
  if (auto* node = dynamic_cast<TpsDocumentNode*>(aLine); node && node->StyleStack) FStack = node->StyleStack.get();
}

void TpsInlineAncestors::Read(std::vector<htmldoc::TpsSelectorSubject>& aList) const {
  // The levels the line's styles have open where the element stands are
  // the inline elements around it (those opened on the lines before it in
  // its block came with the styles the line took over from the line
  // before), then the blocks.
  TpsWindow* parent = FLine ? FLine->GetParent() : nullptr;
  auto* block = dynamic_cast<TpsDocumentNode*>(parent);
  // The parent's styles stand as it began them while its lines are laid
  // out: the levels above them are the line's own.
  if (FStack) FStack->OpenSubjects(aList, block && block->StyleStack ? block->StyleStack->Count() : 0);
  if (block) {
    block->AppendLineAncestors(aList);
    return;
  }
  const TpsNodeAncestors blocks(parent);
  aList.insert(aList.end(), blocks.Get().begin(), blocks.Get().end());
}

void TpsTextNode::PrepareLineStyle() {
  // A line continues the inline styles open at the end of the line before
  // it; after a nested block (or as the first line) it starts from its
  // block, in the custom blocks (a form, a fieldset) the lines before the
  // nested block left open: the table inside a form ends neither the form
  // nor its styles.
  auto* previous = dynamic_cast<TpsTextNode*>(PreviousSibling());
  TpsDocumentNode* from = previous ? static_cast<TpsDocumentNode*>(previous) : GetParentNode();
  if (from) {
    from->StyleStack->RestoreState(previous ? 2 : 1);
    StyleStack->Assign(*from->StyleStack);
  } else {
    StyleStack->Clear();
  }
  if (!previous && from) ContinueCustomBlocksBefore(*this);
  StyleStack->SaveState(1);
}

void TpsTextNode::LoadLineMetrics() {
  const htmldoc::TpsCSSAttributeList* css = StyleStack->ApplyToCanvas();
  TpsAbstractCanvas* canvas = Editor->ScreenCanvas();
  FTextAlign = static_cast<Byte>(css ? css->GetTextAlign() : 0);
  FPlainSpaceWidth = canvas->GetCharExtent(u' ').cx;
  FSpaceWidth = CascadedLength(Editor, css, htmldoc::CSS_WORD_SPACING) + FPlainSpaceWidth +
                2 * CascadedLength(Editor, css, htmldoc::CSS_LETTER_SPACING);
}

TpsTextNode::Extent TpsTextNode::FullExtent() const {
  Integer top = 0, left = 0, right = -1;
  if (auto* parent = GetParentNode()) parent->GetVerticalRange(top, left, right);
  return {left, right};
}

void TpsTextNode::CollectOverlaps(Extent aFull, bool aExcludeOwn) {
  // Against the line at the full content width: a line already narrowed
  // beside a float no longer meets it, yet must stay beside it.
  const Integer left = Left, width = Width;
  SetExtent(aFull);
  // The line keeps a list of its own only when a float meets it.
  thread_local TpsOverlappingWindows scratch(nullptr);
  scratch.Node = this;
  scratch.Update(aExcludeOwn);
  if (scratch.Count() == 0) {
    FOverlaps.reset();
  } else {
    if (!FOverlaps) FOverlaps = std::make_unique<TpsOverlappingWindows>(this);
    *FOverlaps = scratch;
  }
  Left = left;
  Width = width;
}

TpsTextNode::Extent TpsTextNode::FitBesideFloats(Extent aFull) const {
  Extent e = aFull;
  // The overlap rectangles are relative to the line's absolute top-left
  // as it stood at full width; the extent is in the parent's coordinates.
  for (Integer i = 0; i < OverlapCount(); ++i) {
    const htmldoc::TpsRectangleRecord& r = FOverlaps->Get(i);
    const Integer fl = r.X + aFull.Left, fr = r.X + r.Width - 1 + aFull.Left;
    if (fr < e.Left || fl > e.Right) continue;
    if (fl <= e.Left && fr >= e.Right) return {0, -1};
    if (fl <= e.Left) {
      e.Left = fr + 1;
    } else if (fr >= e.Right) {
      e.Right = fl - 1;
    } else {
      const Integer leftGap = fl - e.Left, rightGap = e.Right - fr;
      if (leftGap < rightGap)
        e.Left = fr + 1;
      else
        e.Right = fl - 1;
    }
  }
  return e;
}

void TpsTextNode::SetExtent(Extent aExtent) {
  Left = aExtent.Left;
  Width = aExtent.Right - aExtent.Left + 1;
}

Integer TpsTextNode::ContentWidth() const {
  if (FRule) return 0;
  Integer first = 0, last = 0;
  bool any = false;
  for (Integer i = 0; i < FItems.Count(); ++i) {
    const TpsLineItem& item = FItems.GetItem(i);
    first = any ? std::min(first, item.X) : item.X;
    last = any ? std::max(last, item.X + item.Width) : item.X + item.Width;
    any = true;
  }
  return (any ? last - first : 0) + FLeftFloatWidth + FRightFloatWidth;
}

Integer TpsTextNode::ParentAvailableWidth() const {
  const Extent full = FullExtent();
  return full.Right - full.Left + 1;
}

namespace {

// A hint area over each link the line holds: the items of the elements
// from its opening tag to its partner (or the line's end), with the text
// and settings the editor's FireQueryLinkHint leaves, unless it refuses.
// The hint area of one link on a line: the items of the elements from
// aFrom up to the link's closing tag (or the line's end).
void AddLinkHint(TpsTextNode& aLine, IpsEditorHost* aEditor, TpsChunkElement* aLinkTag, TpsChunkElement* aFrom) {
  const TpsLineObjects& items = aLine.Items();
  std::vector<const TpsChunkElement*> inside;
  std::vector<const htmldoc::TpsEmbeddedNode*> nodes;
  Integer depth = 0;
  for (TpsChunkElement* e = aFrom; e; e = e->Next) {
    if (TpsDataChunk::TagCodeOf(e) == htmldoc::TAG_A) {
      if (e->Tag->GetTagType() == htmldoc::ttOpening) ++depth;
      if (e->Tag->GetTagType() == htmldoc::ttClosing && depth-- == 0) break;
    }
    if (e->Kind == htmldoc::ceNode) nodes.push_back(e->Node);
    inside.push_back(e);
  }
  TpsRect area{0, 0, -1, -1};
  bool any = false;
  for (Integer i = 0; i < items.Count(); ++i) {
    const TpsLineItem& item = items.GetItem(i);
    const bool covered =
        item.Kind == loText ? std::find(inside.begin(), inside.end(), item.Element) != inside.end()
                            : items.Node(item) && std::find(nodes.begin(), nodes.end(),
                                                     static_cast<const htmldoc::TpsEmbeddedNode*>(items.Node(item))) !=
                                               nodes.end();
    if (!covered) continue;
    const TpsRect r{item.X, item.Y, item.X + item.Width - 1, item.Y + item.Height - 1};
    area = any ? htmldoc::RectUnion(area, r) : r;
    any = true;
  }
  if (!any) return;
  auto settings = std::make_unique<TpsHintSettings>();
  bool canShow = true;
  AnsiString text = aLinkTag->Tag->GetAttribute("href");
  if (aEditor) aEditor->QueryLinkHint(aLinkTag->Tag, canShow, text, *settings);
  if (canShow) aLine.AddHintArea(std::make_unique<TpsRectangularHintTriggerArea>(&aLine, area, std::move(settings), text));
}

// The opening tag of the innermost link open at the end of aBefore, a line
// of aParent, once aClosed of those open there are left out (a line after
// it closed them); found by looking back over the lines of aBefore's run.
// Nullptr when none is.
TpsChunkElement* LinkOpenLookingBack(TpsWindow& aParent, TpsTextNode& aBefore, Integer aClosed) {
  Integer closed = aClosed;
  // Steps through the parent's children by index: finding each line's
  // place among them again would make it a walk over the whole run per line.
  for (Integer i = aParent.IndexOfChild(&aBefore); i >= 0; --i) {
    auto* line = dynamic_cast<TpsTextNode*>(aParent.Child(i));
    if (!line) {
      // A floated wrapper stands among the lines; a block ends the run.
      if (!aParent.Child(i)->WindowFlags.GetFlag(wfFloating)) break;
      continue;
    }
    // A line without a link's tag neither opens nor closes one.
    if (!line->HoldsLinkTag()) continue;
    TpsDataChunk* chunk = line->GetLineChunk();
    for (TpsChunkElement* e = chunk ? chunk->Last() : nullptr; e; e = e->Prev) {
      if (TpsDataChunk::TagCodeOf(e) != htmldoc::TAG_A) continue;
      if (e->Tag->GetTagType() == htmldoc::ttClosing) ++closed;
      if (e->Tag->GetTagType() == htmldoc::ttOpening && closed-- == 0) return e;
    }
  }
  return nullptr;
}

// The links a line starts inside of: opened on an earlier line of the
// same run of lines and not closed before this one. Handed over from the
// line before when the same pass laid it; else found by looking back,
// which stops at the innermost.
TpsLinkCarryScope::OpenLinks LinksOpenBefore(TpsTextNode& aLine) {
  TpsWindow* parent = aLine.GetParent();
  // No other line of the parent holds a link's tag: none can be open, and
  // neither the line's place nor the lines before it are looked for.
  if (!parent || parent->LinkLineCount() == (aLine.CountsAsLinkLine() ? 1 : 0)) return {};
  TpsTextNode* before = LineBesideInRun(aLine, false);
  // The run starts here: nothing is open.
  if (!before) return {};
  if (const TpsLinkCarryScope::OpenLinks* carried = TpsLinkCarryScope::Carried(*before)) return *carried;
  if (TpsChunkElement* open = LinkOpenLookingBack(*parent, *before, 0)) return {{open}, false};
  return {};
}

// What is open at the end of aLine, from what was open at its start; false
// when that is not known: a closing tag met the outermost link known of an
// incomplete list, and the links around it were never looked for.
bool FollowLinkTags(TpsTextNode& aLine, TpsLinkCarryScope::OpenLinks& aOpen) {
  if (!aLine.HoldsLinkTag()) return true;
  for (TpsChunkElement* e = aLine.GetLineChunk()->First(); e; e = e->Next) {
    if (TpsDataChunk::TagCodeOf(e) != htmldoc::TAG_A) continue;
    if (e->Tag->GetTagType() == htmldoc::ttOpening) aOpen.Open.push_back(e);
    if (e->Tag->GetTagType() != htmldoc::ttClosing) continue;
    if (aOpen.Open.empty()) {
      // A closing tag with nothing open closes nothing.
      if (!aOpen.Complete) return false;
      continue;
    }
    aOpen.Open.pop_back();
    if (aOpen.Open.empty() && !aOpen.Complete) return false;
  }
  return true;
}

void BuildLinkHints(TpsTextNode& aLine, IpsEditorHost* aEditor) {
  TpsDataChunk* chunk = aLine.GetLineChunk();
  TpsLinkCarryScope::OpenLinks open = LinksOpenBefore(aLine);
  // A link that wrapped from an earlier line hints on this one too.
  if (!open.Open.empty()) AddLinkHint(aLine, aEditor, open.Open.back(), chunk->First());
  for (TpsChunkElement* e = chunk->First(); e; e = e->Next)
    if (TpsDataChunk::TagCodeOf(e) == htmldoc::TAG_A && e->Tag->GetTagType() == htmldoc::ttOpening)
      AddLinkHint(aLine, aEditor, e, e->Next);
  const bool known = FollowLinkTags(aLine, open);
  TpsLinkCarryScope::Laid(aLine, known ? &open : nullptr);
}

// The innermost scope, whose pass is running.
thread_local TpsLinkCarryScope* tLinkCarry = nullptr;

}  // namespace

TpsChunkElement* TpsTextNode::LinkOpenAt(TpsChunkElement* aElement) {
  if (!aElement) return nullptr;
  // Back from the element over its line: a link's closing tag there
  // closes one opened before it.
  Integer closed = 0;
  for (TpsChunkElement* e = aElement->Prev; e; e = e->Prev) {
    if (TpsDataChunk::TagCodeOf(e) != htmldoc::TAG_A) continue;
    if (e->Tag->GetTagType() == htmldoc::ttClosing) ++closed;
    if (e->Tag->GetTagType() == htmldoc::ttOpening && closed-- == 0) return e;
  }
  // Then over the lines before it, which most often hold no link at all
  // (a page of bare text in one div: tens of thousands of lines).
  HoldsLinkTag();
  TpsWindow* parent = GetParent();
  if (!parent || parent->LinkLineCount() == (CountsAsLinkLine() ? 1 : 0)) return nullptr;
  TpsTextNode* before = LineBesideInRun(*this, false);
  return before ? LinkOpenLookingBack(*parent, *before, closed) : nullptr;
}

TpsLinkCarryScope::TpsLinkCarryScope(TpsWindow* aParent) : FParent(aParent), FOuter(tLinkCarry) { tLinkCarry = this; }

TpsLinkCarryScope::~TpsLinkCarryScope() { tLinkCarry = FOuter; }

const TpsLinkCarryScope::OpenLinks* TpsLinkCarryScope::Carried(const TpsTextNode& aBefore) {
  TpsLinkCarryScope* scope = tLinkCarry;
  if (!scope || scope->FParent != aBefore.GetParent() || scope->FLine != &aBefore) return nullptr;
  // A line that took other elements since (or a new line where a freed one
  // stood) answers afresh.
  return aBefore.LineVersion() == scope->FLineVersion ? &scope->FAfter : nullptr;
}

void TpsLinkCarryScope::Laid(TpsTextNode& aLine, const OpenLinks* aAfter) {
  TpsLinkCarryScope* scope = tLinkCarry;
  if (!scope || scope->FParent != aLine.GetParent()) return;
  scope->FLine = aAfter ? &aLine : nullptr;
  if (!aAfter) return;
  scope->FLineVersion = aLine.LineVersion();
  scope->FAfter = *aAfter;
}

TpsTextNode* LineBesideInRun(TpsTextNode& aLine, bool aAfter) {
  TpsWindow* parent = aLine.GetParent();
  if (!parent) return nullptr;
  const Integer index = parent->IndexOfChild(&aLine);
  if (index < 0) return nullptr;
  const Integer step = aAfter ? 1 : -1;
  for (Integer i = index + step; i >= 0 && i < parent->ChildCount(); i += step) {
    if (auto* line = dynamic_cast<TpsTextNode*>(parent->Child(i))) return line;
    // A floated wrapper stands among the lines; a block ends the run.
    if (!parent->Child(i)->WindowFlags.GetFlag(wfFloating)) return nullptr;
  }
  return nullptr;
}

TpsRunElement ElementBesideInRun(TpsRunElement aPlace, bool aAfter) {
  if (!aPlace.Line || !aPlace.Element) return {};
  if (TpsChunkElement* e = aAfter ? aPlace.Element->Next : aPlace.Element->Prev) return {aPlace.Line, e};
  // Lines with an empty list (none yet laid out) are passed over.
  for (TpsTextNode* line = LineBesideInRun(*aPlace.Line, aAfter); line; line = LineBesideInRun(*line, aAfter)) {
    TpsDataChunk* chunk = line->GetLineChunk();
    if (TpsChunkElement* e = !chunk ? nullptr : aAfter ? chunk->First() : chunk->Last()) return {line, e};
  }
  return {};
}

void TpsTextNode::LayoutChunk(TpsDataChunk& aChunk) {
  TpsDocumentNode::LayoutChunk(aChunk);
  TpsFinalizedDockedAdultNodes finalized;
  FFinalized = &finalized;
  struct ResetFinalized {
    TpsTextNode* Node;
    ~ResetFinalized() { Node->FFinalized = nullptr; }
  } reset{this};
  StyleStack->SetCanvas(Editor->ScreenCanvas());
  PrepareLineStyle();
  LoadLineMetrics();

  Integer top = 0, left = 0, right = -1;
  if (auto* parent = GetParentNode()) parent->GetVerticalRange(top, left, right);
  // The room the custom blocks around the line take on its left and right:
  // those open where it starts and those its first tags open, less those
  // they close, so that a dd's lines stand indented and a nested list's more.
  Integer insetLeft = 0, insetRight = 0;
  for (const LineFrame::Level& level : LineFrameOf(Editor, OwnCustomBlockLevels(*this), aChunk).Levels) {
    insetLeft += level.Box.Inset(kSideLeft);
    insetRight += level.Box.Inset(kSideRight);
  }
  left = std::min(left + insetLeft, right);
  right -= insetRight;
  const Extent full{left, std::max(right, left - 1)};
  SetBounds(left, top, right - left + 1, 1);

  // The height the floats are looked for over. A line laid out beside the
  // floats its first pixel row meets may grow down into one that leaves it
  // less room; it is laid again at that height, which only grows at one
  // top, so the retries end. A laid line that is not taller than the
  // height looked over stays as laid: it is within the room it had.
  Integer probe = 1;
  const auto moveDownBy = [&](Integer aRows) {
    SetBounds(full.Left, Top + aRows, full.Right - full.Left + 1, 1);
    probe = 1;
  };
  const auto moveDown = [&]() { moveDownBy(1); };
  // On paper a line stands on the printable rows of one sheet, and so do
  // the pictures floated beside it, which may reach below it: one that
  // would reach into a sheet's margin, or be cut between two sheets, is laid
  // again from the next sheet's first printable row, its floats with it. A
  // line taller than a sheet's printable rows stays at the top of them.
  const bool onPaper = Editor->IsPrintPreview() && Editor->PageHeight() > 0;
  const auto layBesideFloats = [&]() {
    for (;;) {
      Height = probe;
      CollectOverlaps(full, false);
      Extent fitted = FitBesideFloats(full);
      Height = 1;
      if (fitted.Right < fitted.Left) {
        // Only a float beside the line can leave it no room; lower down it
        // ends. A parent with no width at all leaves none at any height, so
        // the line takes that width rather than walk down for ever.
        if (full.Right < full.Left || OverlapCount() == 0) {
          fitted = full;
        } else {
          moveDown();
          continue;
        }
      }
      SetExtent(fitted);
      StyleStack->RestoreState(1);
      StyleStack->ApplyToCanvas();
      bool noRoom = false;
      // A line that takes nothing at the full width with no float beside it
      // would take nothing one pixel lower either: its first element is passed
      // over like any other tag.
      const bool passFirst = fitted.Left == full.Left && fitted.Right == full.Right && OverlapCount() == 0;
      if (!LayoutLine(aChunk, noRoom, passFirst)) {
        UndoLine(aChunk);
        moveDown();
        continue;
      }
      CollectOverlaps(full, true);
      if (noRoom) break;
      const Extent again = FitBesideFloats(full);
      if (again.Left == fitted.Left && again.Right == fitted.Right) break;
      if (Height <= probe) break;
      const Integer laidHeight = Height;
      UndoLine(aChunk);
      if (again.Right < again.Left) {
        moveDown();
      } else {
        SetExtent(again);
        probe = laidHeight;
      }
    }
  };
  FSheetBreakRows = 0;
  // A line starting in a margin goes down before it is laid.
  if (onPaper) {
    FSheetBreakRows = RowsToNextSheet();
    moveDownBy(FSheetBreakRows);
  }
  layBesideFloats();
  while (onPaper) {
    const Integer rows = RowsToNextSheet();
    if (rows == 0) break;
    // The floats placed for good beside the line at its old height go
    // with it: they are docked again where it is laid.
    finalized.Clear();
    UndoLine(aChunk);
    moveDownBy(rows);
    FSheetBreakRows += rows;
    layBesideFloats();
  }
  PlaceDockedFloats();
  ClearHintAreas();
  BuildLinkHints(*this, Editor);
  SaveStyleEndState();
  WindowFlags.SetFlag(wfBeingLaidOut, false);
}

Integer TpsTextNode::RowsToNextSheet() {
  const Integer top = GetAbsoluteTop();
  Integer bottom = top + Height - 1;
  for (TpsWindow* f : GetRoot()->FloatingWindows())
    if (f->Owner == this && !f->WindowFlags.GetFlag(wfFloatPlaced)) bottom = std::max(bottom, f->GetAbsoluteBottom());
  const Integer sheet = Editor->PrintSheetOf(top);
  if (sheet >= 0 && Editor->PrintSheetOf(bottom) == sheet) return 0;
  const Integer to = Editor->PrintableTopFrom(top);
  return to == top ? 0 : to - top;
}

Integer TpsTextNode::MoveOnPaper(Integer aBy, bool aBreak) {
  const auto move = [this](Integer aRows) {
    if (aRows == 0) return;
    SetPosition(Left, Top + aRows);
    // Floats keep the root's coordinates.
    if (TpsWindow* root = GetRoot(); root && root != this)
      for (TpsWindow* f : root->FloatingWindows())
        if (f->Owner == this) f->SetPosition(f->Left, f->Top + aRows);
  };
  const Integer before = FSheetBreakRows;
  move(aBy - before);
  FSheetBreakRows = aBreak && Editor && Editor->IsPrintPreview() && Editor->PageHeight() > 0 ? RowsToNextSheet() : 0;
  move(FSheetBreakRows);
  return FSheetBreakRows - before;
}

void TpsTextNode::UndoLine(TpsDataChunk& aChunk) {
  // The finalized floats stay docked: later attempts pass their elements
  // over, and the line still binds them. Sorted out before any float goes:
  // a docked picture is freed with its float.
  htmldoc::TpsDockedAdultNodeList kept;
  for (Integer i = 0; i < FDockedFloats.Count(); ++i) {
    auto* image = static_cast<TpsImageNode*>(FDockedFloats.GetNode(i));
    if (FFinalized && FFinalized->ContainsNode(image->Wrapper())) kept.Add(image);
  }
  FDockedFloats = kept;
  TpsWindow* root = GetRoot();
  for (TpsWindow* f : TpsWindowList(root->FloatingWindows()))
    if (f->Owner == this && !(FFinalized && FFinalized->ContainsNode(f))) root->FreeChild(f);
  while (ChildCount() > 0) FreeChild(Child(ChildCount() - 1));
  if (FLineChunk) aChunk.PrependChunk(*FLineChunk);
  FLineChunk.reset();
  FItems.Clear();
  FItemSpacing.clear();
}

bool TpsTextNode::LayoutLine(TpsDataChunk& aChunk, bool& aNoRoom, bool aPassFirst) {
  TpsAbstractCanvas* canvas = Editor->ScreenCanvas();
  aNoRoom = false;
  FWordCount = 0;
  FWordsWidth = 0;
  FLeftFloatWidth = 0;
  FRightFloatWidth = 0;
  FImagesWidth = 0;
  FPreMarginTop = 0;
  FPreMarginBottom = 0;
  FItems.Clear();
  FItemSpacing.clear();
  // The custom blocks the line stands in, read before its tags change the styles.
  const std::vector<std::vector<Integer>> blockLevels = OwnCustomBlockLevels(*this);
  Integer remaining = Width;
  Integer lineHeight = Height;
  Integer maxOffset = 0;
  // The widest the line can be: its parent's width less the room of the
  // custom blocks it stands in (a word in a fieldset wider than that widens
  // the cell holding the fieldset).
  Integer available = ParentAvailableWidth();
  for (const LineFrame::Level& level : LineFrameOf(Editor, blockLevels, aChunk).Levels)
    available -= level.Box.Inset(kSideLeft) + level.Box.Inset(kSideRight);
  const Integer maxWordWidth = Editor->DevicePixels(Editor->MaxWordWidth());

  // The word being read; the floats docked from its start on.
  TpsChunkElement* wordStart = nullptr;
  Integer wordFirstItem = 0, wordFirstFloat = 0, wordWidth = 0, wordHeight = 0;
  bool forced = false;
  // A blank read after something the line holds, not yet given to what
  // follows it; whether the word being read stands after one. A blank
  // beside a picture or a control takes a space's room as one between
  // words does, and none where nothing stands before it on the line.
  bool blankPending = false, wordBlank = false;
  const auto takeBlank = [&]() {
    const bool blank = blankPending && FItems.Count() > 0;
    blankPending = false;
    return blank;
  };

  TpsChunkElement* lastTaken = nullptr;  // the line's last element
  bool ended = false;
  // A line of a pre does not wrap: it holds all up to its break, however wide.
  bool preformatted = StyleStack->InPreformattedLevel();
  // The word is wider than the line and the column holding it widens to
  // it on the table's next pass, as a browser's column never gets
  // narrower than its longest word: the word stays whole.
  bool widening = false;
  const auto widenFor = [&](Integer aWidth) { return !preformatted && RequestWidthAround(*this, aWidth); };

  const auto commit = [&]() -> bool {
    if (!wordStart) return true;
    if (widening) widenFor(wordWidth);
    const Integer needed = wordWidth + (wordBlank ? FSpaceWidth : 0);
    bool ok = true;
    if (needed <= remaining || forced || preformatted) {
      ++FWordCount;
      remaining -= needed;
      FWordsWidth += wordWidth;
      lineHeight = std::max(lineHeight, wordHeight + maxOffset);
    } else {
      StyleStack->RestoreState(3);
      StyleStack->ApplyToCanvas();
      while (FItems.Count() > wordFirstItem) FItems.RemoveItem(FItems.Count() - 1);
      FItemSpacing.resize(static_cast<size_t>(wordFirstItem));
      lastTaken = wordStart->Prev;
      // A float inside the word goes on with it: the next line docks it.
      // Left docked here it would stand for an element this line no
      // longer holds.
      if (FDockedFloats.Count() > wordFirstFloat) {
        TpsWindow* root = GetRoot();
        htmldoc::TpsDockedAdultNodeList kept;
        for (Integer i = 0; i < FDockedFloats.Count(); ++i) {
          auto* image = static_cast<TpsImageNode*>(FDockedFloats.GetNode(i));
          if (i < wordFirstFloat) {
            kept.Add(image);
            continue;
          }
          // A float docked beside the line gives its room back.
          TpsWindow* skin = image->Wrapper();
          if (!skin->WindowFlags.GetFlag(wfFloatPlaced)) {
            (image->GetAlignment() == 1 ? FRightFloatWidth : FLeftFloatWidth) -= skin->Width;
            remaining += skin->Width;
          }
          root->FreeChild(skin);
        }
        FDockedFloats = kept;
      }
      ok = false;
    }
    wordStart = nullptr;
    forced = false;
    widening = false;
    return ok;
  };

  // What the style gives every character of a run, read at the run's
  // first character: between two tags neither the cascade nor the
  // surface's font changes, and reading them per character cost more than
  // measuring it.
  struct RunStyle {
    Integer Transform, LetterSpacing, OffsetY;
    vcl::TGlyphReach Reach;
  } run{};
  bool runKnown = false;
  thread_local RunAdvances advances;

  // The largest top margin of the blocks this line starts (or ends before
  // its first element).
  Integer blockMarginTop = 0;
  bool cursorSeen = false;
  // The line starts with closing tags of custom blocks that a block nested
  // in them left open (a fieldset whose last block is a table).
  bool closedFirst = false;
  // What the form controls on the line reach above and below its baseline.
  Integer controlAbove = 0, controlBelow = 0;

  FRule = false;
  TpsChunkElement* e = aChunk.First();
  for (; e && !ended; e = e->Next) {
    if (closedFirst && !TpsDataChunk::IsSpaceOrTab(e) && !ClosesOnlyATag(e)) {
      // Those closing tags make a line of their own: the blocks' bottom
      // edges stand below the nested block, above what follows.
      lastTaken = e->Prev;
      ended = true;
      break;
    }
    if (e->Kind == htmldoc::ceCursor) cursorSeen = true;
    if (e->Kind != htmldoc::ceChar) runKnown = false;
    if (TpsDataChunk::IsRuleElement(e)) {
      // A rule is a line of its own: what stands before it ends there.
      if (FItems.Count() > 0 || wordStart) {
        lastTaken = e->Prev;
        ended = true;
        break;
      }
      // The blanks after it go with it, so that none makes a line alone.
      FRule = true;
      lastTaken = e;
      for (TpsChunkElement* n = e->Next; n && TpsDataChunk::IsSpaceOrTab(n); n = n->Next) lastTaken = n;
      ended = true;
      break;
    }
    if (e->Kind == htmldoc::ceTag) {
      const Byte code = TpsDataChunk::TagCodeOf(e);
      const Byte type = e->Tag->GetTagType();
      if (EndsLineBefore(e) && !(aPassFirst && e == aChunk.First())) {
        lastTaken = e->Prev;
        ended = true;
        break;
      }
      const bool customBlock = htmldoc::IsCustomBlockTag(e);
      const bool pre = customBlock && TpsDataChunk::IsPreTag(e);
      // What the line holds so far that a block's edge cannot share a line with.
      const bool holds = FItems.Count() > 0 || wordStart || cursorSeen;
      if (customBlock && TpsDataChunk::IsCustomOpenTag(e) && !(pre && IsEmptyPrePair(e)) &&
          (pre ? FItems.Count() > 0 || wordStart : holds) && !(aPassFirst && e == aChunk.First())) {
        lastTaken = e->Prev;
        ended = true;
        break;
      }
      if (customBlock && TpsDataChunk::IsCustomCloseTag(e) &&
          (pre ? !(e->Prev && TpsDataChunk::IsCustomOpenTag(e->Prev)) : holds)) {
        // The block's last line ends with it, taking the closing inline
        // tags, blanks and closing tags of the blocks around it that follow,
        // so that none of them makes a line alone.
        lastTaken = e;
        const bool committed = commit();
        if (committed || pre) {
          if (committed)
            FPreMarginBottom = std::max(FPreMarginBottom, PreMargin(Editor, *StyleStack, canvas, htmldoc::CSS_MARGIN_BOTTOM, pre));
          ApplyCustomBlockTag(*StyleStack, Editor, e, this);
          preformatted = StyleStack->InPreformattedLevel();
        }
        if (committed)
          for (TpsChunkElement* n = e->Next; n; n = n->Next) {
            if (n->Kind == htmldoc::ceTag && htmldoc::IsInlineCode(TpsDataChunk::TagCodeOf(n)) &&
                n->Tag->GetTagType() == htmldoc::ttClosing) {
              StyleStack->EndLevel();
              StyleStack->ApplyToCanvas();
            } else if (TpsDataChunk::IsCustomCloseTag(n) && htmldoc::IsCustomBlockTag(n)) {
              FPreMarginBottom = std::max(FPreMarginBottom, PreMargin(Editor, *StyleStack, canvas, htmldoc::CSS_MARGIN_BOTTOM,
                                                                      TpsDataChunk::IsPreTag(n)));
              ApplyCustomBlockTag(*StyleStack, Editor, n, this);
              preformatted = StyleStack->InPreformattedLevel();
            } else if (!(n->Kind == htmldoc::ceChar && TpsDataChunk::IsSpaceOrTab(n))) {
              break;
            }
            lastTaken = n;
          }
        ended = true;
        break;
      }
      if (customBlock && !pre && TpsDataChunk::IsCustomCloseTag(e)) {
        // A block that ends before anything of the line: its bottom margin
        // stands above what follows it.
        blockMarginTop = std::max(blockMarginTop, PreMargin(Editor, *StyleStack, canvas, htmldoc::CSS_MARGIN_BOTTOM, false));
        FPreMarginTop = CollapseTopMargin(blockMarginTop);
        closedFirst = true;
      }
      if (TpsChunkElement* end = htmldoc::IsFormControlOpenTag(e) ? htmldoc::FormControlEnd(e) : nullptr) {
        // A form control is one box of a browser's size, its content (a
        // list's options, an area's text) drawn inside it, not on the line.
        if (!commit()) {
          ended = true;
          break;
        }
        const bool firstOfLine = lastTaken == nullptr;
        TpsSkinNode* skin = TpsFormControlNode::CreateControlWrapper(e, end, this, available);
        skin->LayoutChunk(aChunk);
        if (skin->Width == 0) {
          // A hidden field takes no room.
          FreeChild(skin);
          lastTaken = end;
          e = end;
          continue;
        }
        const bool blank = blankPending && FItems.Count() > 0;
        const Integer needed = skin->Width + (blank ? FSpaceWidth : 0);
        if (needed > remaining && !firstOfLine && !preformatted) {
          FreeChild(skin);
          ended = true;
          break;
        }
        auto* control = static_cast<TpsFormControlNode*>(skin->GetImageNode());
        // Its column widens to it on the table's next pass, as a browser's
        // column never gets narrower than the least it gives way to.
        if (control->LeastWidth() > available) widenFor(control->LeastWidth());
        const Integer below = control->Below();
        controlAbove = std::max(controlAbove, skin->Height - below);
        controlBelow = std::max(controlBelow, below);
        FItems.AddObjectItem(Width - remaining, 0, skin, skin->Height, skin->Width);
        FItems.GetItem(FItems.Count() - 1).BlankBefore = takeBlank();
        FItemSpacing.push_back(0);
        remaining -= needed;
        lastTaken = end;
        e = end;
        if (remaining < 0 && !preformatted) {
          ended = true;
          break;
        }
        continue;
      }
      if (ApplyCustomBlockTag(*StyleStack, Editor, e, this)) {
        preformatted = StyleStack->InPreformattedLevel();
        if (TpsDataChunk::IsCustomOpenTag(e) && (pre ? preformatted && !IsEmptyPrePair(e) : true)) {
          blockMarginTop = std::max(blockMarginTop, PreMargin(Editor, *StyleStack, canvas, htmldoc::CSS_MARGIN_TOP, pre));
          FPreMarginTop = CollapseTopMargin(blockMarginTop);
        }
      } else if (ApplyCustomInlineTag(*StyleStack, Editor, e, this)) {
      } else if (htmldoc::IsInlineCode(code) && type == htmldoc::ttOpening) {
        PushInlineTag(*StyleStack, e, this);
        StyleStack->ApplyToCanvas();
      } else if (htmldoc::IsInlineCode(code) && type == htmldoc::ttClosing) {
        StyleStack->EndLevel();
        StyleStack->ApplyToCanvas();
      } else if (code == htmldoc::TAG_IMG && type != htmldoc::ttClosing) {
        htmldoc::TpsStyleSheet* sheet = Editor->StyleSheet();
        const TpsInlineAncestors around(*StyleStack, this);
        const Byte alignment = sheet ? htmldoc::GetTagAlignment(*e->Tag, *sheet, &around) : 5;
        const bool floating = alignment == 0 || alignment == 1;
        if (floating) {
          if (!FFinalized || !FFinalized->ContainsElement(e->Id)) DockFloat(e, remaining, available);
          lastTaken = e;
          continue;
        }
        if (!commit()) {
          ended = true;
          break;
        }
        const bool firstOfLine = lastTaken == nullptr;
        TpsSkinNode* skin = TpsImageNode::CreateImageWrapper(e, this);
        auto* image = static_cast<TpsImageNode*>(skin->GetImageNode());
        skin->LayoutChunk(aChunk);
        FitPicture(*image, *skin, available, e);
        const bool blank = blankPending && FItems.Count() > 0;
        const Integer needed = skin->Width + (blank ? FSpaceWidth : 0);
        if (needed > remaining && !firstOfLine && !preformatted) {
          FreeChild(skin);
          ended = true;
          break;
        }
        FItems.AddObjectItem(Width - remaining, 0, skin, skin->Height, skin->Width);
        FItems.GetItem(FItems.Count() - 1).BlankBefore = takeBlank();
        FItemSpacing.push_back(0);
        remaining -= needed;
        lineHeight = std::max(lineHeight, skin->Height);
        lastTaken = e;
        // An image too wide for any line stands alone on its own.
        if (remaining < 0 && !preformatted) {
          ended = true;
          break;
        }
        continue;
      } else if (code == htmldoc::TAG_BR && type != htmldoc::ttClosing) {
        // The break belongs to the line unless the word before it moves on.
        lastTaken = e;
        commit();
        ended = true;
        break;
      }
      lastTaken = e;
      continue;
    }
    if (e->Kind != htmldoc::ceChar) {
      lastTaken = e;
      continue;
    }
    if (TpsDataChunk::IsSpaceOrTab(e)) {
      if (!commit()) {
        ended = true;
        break;
      }
      blankPending = true;
      lastTaken = e;
      continue;
    }
    // A character.
    if (!runKnown) {
      const htmldoc::TpsCSSAttributeList* css = StyleStack->GetAttributes();
      run.Transform = CascadedEnum(css, htmldoc::CSS_TEXT_TRANSFORM, 0);
      run.LetterSpacing = CascadedLength(Editor, css, htmldoc::CSS_LETTER_SPACING);
      run.OffsetY = StyleStack->GetPosition() == 1 ? StyleStack->GetRelativeTopOffset() : 0;
      runKnown = true;
      RunAdvances::FontKey font{canvas->GetCanvas(),         canvas->GetFontName(), canvas->GetFontHeight(),
                                canvas->GetFontPixelsPerInch(), canvas->GetFontBold(), canvas->GetFontItalic()};
      if (advances.Run == 0 || !(font == advances.Font)) {
        if (++advances.Run == 0) {
          advances.Stamps.fill(0);
          advances.Run = 1;
        }
        advances.Font = std::move(font);
        advances.Reach = LineRows(*canvas->GetCanvas());
      }
      run.Reach = advances.Reach;
    }
    const Integer transform = run.Transform;
    const Integer letterSpacing = run.LetterSpacing;
    vcl::TSize size;
    if (IsLowSurrogate(e->Char) && e->Prev && e->Prev->Kind == htmldoc::ceChar && IsHighSurrogate(e->Prev->Char)) {
      // The pair's advance went with its first unit.
      size = {0, canvas->GetCharExtent(u'x').cy};
    } else if (IsHighSurrogate(e->Char) && e->Next && e->Next->Kind == htmldoc::ceChar && IsLowSurrogate(e->Next->Char)) {
      size = canvas->GetCanvas()->TextExtentW(WideString{e->Char, e->Next->Char});
    } else {
      const WideChar shown = TransformCharacter(e->Char, transform);
      if (shown < RunAdvances::kCount && advances.Stamps[shown] == advances.Run) {
        size.cx = advances.Widths[shown];
      } else {
        size = canvas->GetCharExtent(shown);
        if (shown < RunAdvances::kCount) {
          advances.Stamps[shown] = advances.Run;
          advances.Widths[shown] = size.cx;
        }
      }
    }
    const vcl::TGlyphReach reach = run.Reach;
    size.cy = reach.Above + reach.Below;
    const Integer offsetY = run.OffsetY;
    maxOffset = std::max(maxOffset, std::abs(offsetY));
    const bool first = wordStart == nullptr;
    if (first) wordBlank = takeBlank();
    FItems.AddTextItem(0, offsetY, e, reach.Below, first, size.cy, size.cx);
    if (first) FItems.GetItem(FItems.Count() - 1).BlankBefore = wordBlank;
    FItemSpacing.push_back(letterSpacing);
    if (first) {
      wordStart = e;
      wordFirstItem = FItems.Count() - 1;
      wordFirstFloat = FDockedFloats.Count();
      wordWidth = size.cx;
      wordHeight = size.cy;
      StyleStack->SaveState(3);
      if (FWordCount == 0 && available < size.cx && !preformatted) {
        forced = true;
        if (widenFor(size.cx)) {
          widening = true;
          lastTaken = e;
          continue;
        }
        aNoRoom = true;
        lastTaken = e;
        ended = true;
        break;
      }
    } else {
      wordWidth += letterSpacing + size.cx;
      wordHeight = std::max(wordHeight, size.cy);
      const Integer needed = wordWidth + (FWordCount > 0 ? FSpaceWidth : 0);
      if (!widening && wordWidth > available && needed > remaining && widenFor(wordWidth)) {
        // Alone on its line it is taken there whatever its width; after
        // other words it moves to the next line whole.
        widening = true;
        forced = FWordCount == 0;
      }
      if (!widening && needed > remaining && (wordWidth > available || wordWidth > maxWordWidth) && !preformatted) {
        wordWidth -= letterSpacing + size.cx;
        FItems.RemoveItem(FItems.Count() - 1);
        FItemSpacing.pop_back();
        lastTaken = e->Prev;
        ended = true;
        break;
      }
    }
    lastTaken = e;
  }
  if (!e) ended = true;
  commit();

  // The elements from the first through the last taken become the line.
  if (aChunk.IsEmpty()) {
    // Nothing left to take (an empty block): a line without text.
    FLineChunk = std::make_unique<TpsDataChunk>();
  } else if (!lastTaken) {
    FLineChunk.reset();
    return false;
  } else {
    FLineChunk = aChunk.Extract(aChunk.First(), lastTaken);
  }

  if (const htmldoc::TpsCSSLineHeightAttribute* lh = StyleStack->GetLineHeightAttribute())
    lineHeight = std::max(lineHeight, lh->GetLineHeight(lineHeight, canvas));
  Height = lineHeight;
  if (controlAbove > 0 || controlBelow > 0) {
    // The controls stand on the text's baseline: the line reaches as far
    // above and below it as the text or the controls do.
    Integer textAbove = 0, textBelow = 0;
    if (FItems.TextCount() > 0) {
      textBelow = FItems.MaxDescent();
      textAbove = FItems.MaxTextHeight() - textBelow;
    } else {
      const vcl::TGlyphReach reach = LineRows(*canvas->GetCanvas());
      textAbove = reach.Above;
      textBelow = reach.Below;
    }
    Height = std::max(Height, std::max(textAbove, controlAbove) + std::max(textBelow, controlBelow));
  }
  if (FRule) {
    LoadRuleMetrics();
    FHasText = false;
    FItems.Clear();
    std::vector<Integer>().swap(FItemSpacing);
    FEmptyLineCaret = {FRuleLook->Box.Left, 0, FRuleLook->Box.Left + 1, Height - 1};
    if (Width <= 0) aNoRoom = true;
    return true;
  }

  FHasText = false;
  FHoldsNode = false;
  // A line of nothing but a block's edges (the opening tag of a form whose
  // first block is a paragraph, the closing one after its last) shows
  // nothing: a browser gives it no height of its own.
  bool edgesOnly = false, other = false;
  for (TpsChunkElement* c = FLineChunk->First(); c; c = c->Next) {
    if (htmldoc::IsFormControlOpenTag(c)) {
      // A control shows as a box, not as the text it holds.
      other = true;
      if (TpsChunkElement* end = htmldoc::FormControlEnd(c)) c = end;
      continue;
    }
    if (TpsDataChunk::IsNonBlankCharacter(c)) FHasText = true;
    if (c->Kind == htmldoc::ceNode) FHoldsNode = true;
    if (htmldoc::IsCustomBlockTag(c))
      edgesOnly = true;
    else if (c->Kind == htmldoc::ceCursor || c->Kind == htmldoc::ceNode ||
             (c->Kind == htmldoc::ceTag && !htmldoc::IsInlineCode(TpsDataChunk::TagCodeOf(c)) &&
              TpsDataChunk::TagCodeOf(c) != htmldoc::TAG_CUST))
      other = true;
  }
  edgesOnly = edgesOnly && !other && !FHasText;
  FNodeScanVersion = FLineChunk->Version();
  PlaceLineItems(aChunk.IsEmpty());
  // The spacing is laid out with the items and read only while they are
  // placed: kept, it would cost every character of the page a second time.
  std::vector<Integer>().swap(FItemSpacing);
  if (!FHasText) {
    // The caret stands in the font the line starts in; the line still
    // hands on the blocks its tags opened and closed (a fieldset's opening
    // tag on a line of its own before a table in it).
    StyleStack->SaveState(3);
    StyleStack->RestoreState(1);
    StyleStack->ApplyToCanvas();
    const vcl::TGlyphReach reach = LineRows(*canvas->GetCanvas());
    StyleStack->RestoreState(3);
    StyleStack->ApplyToCanvas();
    const Integer textHeight = edgesOnly ? 0 : reach.Above + reach.Below;
    Height = edgesOnly ? 0 : std::max(Height, textHeight);
    Integer x = 0;
    const Integer rest = Width - FLeftFloatWidth - FRightFloatWidth - FImagesWidth;
    if (FTextAlign == 2) x = FLeftFloatWidth + rest / 2;
    else if (FTextAlign == 3) x = FLeftFloatWidth + rest;
    else x = FLeftFloatWidth;
    // Kept relative to the line: a line that moves with the lines above it
    // is not laid out again, and a place on the page would go stale.
    const Integer gap = (Height - textHeight) / 2;
    FEmptyLineCaret = {x, gap, x + 1, std::max(gap, Height - gap - 1)};
    if (Width <= 0) aNoRoom = true;
  }
  // A line of nothing but blocks' edges collapses their margins with what
  // stands above it and passes them on to what follows, adding only what
  // they ask beyond the margin already above it.
  // The edges and paddings of the framed blocks it opens stand above its
  // text, below their margins; those of the blocks it closes below, above
  // the margins it hands on.
  const LineFrame frame = LineFrameOf(Editor, blockLevels, *FLineChunk);
  if (edgesOnly && frame.Top == 0 && frame.Bottom == 0) {
    const Integer above = MarginsAbove();
    const Integer own = std::max(blockMarginTop, FPreMarginBottom);
    Height = std::max<Integer>(0, own - above);
    FPreMarginTop = 0;
    FPreMarginBottom = std::max(above, own);
    return true;
  }
  if (edgesOnly) {
    // Only a framed block's edge (a fieldset whose first block is a table,
    // or whose last is): no text between its edge and padding, and no
    // margin collapses through them. The top margins of the blocks it opens
    // stand above, the bottom ones of those it closes below.
    Integer opened = 0, closed = 0;
    for (const LineFrame::Level& level : frame.Levels) {
      if (level.Opens) opened = std::max(opened, level.Box.Margin[kSideTop]);
      if (level.Closes) closed = std::max(closed, level.Box.Margin[kSideBottom]);
    }
    Height = 0;
    FEmptyLineCaret.Top = FEmptyLineCaret.Bottom = 0;
    FPreMarginTop = frame.Top > 0 ? CollapseTopMargin(opened) : 0;
    FPreMarginBottom = closed;
  }
  FPreMarginTop += frame.Top;
  // A pre has no node of its own: its first line stands below its top
  // margin and its last line above its bottom margin.
  if (FPreMarginTop > 0 || FPreMarginBottom > 0 || frame.Bottom > 0) {
    for (Integer i = 0; i < FItems.Count(); ++i) {
      TpsLineItem& item = FItems.GetItem(i);
      item.Y += FPreMarginTop;
      if (TpsSkinNode* node = FItems.Node(item)) node->SetPosition(item.X, item.Y);
    }
    if (!FHasText) {
      FEmptyLineCaret.Top += FPreMarginTop;
      FEmptyLineCaret.Bottom += FPreMarginTop;
    }
    Height += FPreMarginTop + FPreMarginBottom + frame.Bottom;
  }
  return true;
}

TpsRect TpsTextNode::EmptyLineCaret() const {
  if (FEmptyLineCaret.Left < 0) return FEmptyLineCaret;
  const Integer x = GetAbsoluteLeft(), y = GetAbsoluteTop();
  return {FEmptyLineCaret.Left + x, FEmptyLineCaret.Top + y, FEmptyLineCaret.Right + x, FEmptyLineCaret.Bottom + y};
}

void TpsTextNode::PlaceLineItems(bool aLastLine) {
  const Integer A = aLastLine ? 1 : FTextAlign;
  // Vertical.
  const Integer M = FItems.MaxTextHeight(), D = FItems.MaxDescent();
  const Integer g = Height - M;
  const Integer topGap = g / 2, bottomGap = g - topGap;
  Integer baseline = Height - bottomGap - D;
  // The form controls stand on the baseline with their own text's (or
  // their box's) bottom; the line was made tall enough for them.
  Integer controlAbove = 0, controlBelow = 0;
  for (Integer i = 0; i < FItems.Count(); ++i) {
    const TpsLineItem& item = FItems.GetItem(i);
    TpsSkinNode* node = FItems.Node(item);
    if (auto* control = node ? dynamic_cast<TpsFormControlNode*>(node->GetImageNode()) : nullptr) {
      controlAbove = std::max(controlAbove, item.Height - control->Below());
      controlBelow = std::max(controlBelow, control->Below());
    }
  }
  if (controlAbove > 0 || controlBelow > 0) {
    baseline = std::min(baseline, Height - controlBelow);
    baseline = std::max(baseline, std::min(controlAbove, Height - controlBelow));
  }
  // Horizontal start. The blanks are those between words and those beside
  // the pictures and controls, as a browser gives each a space.
  Integer blanks = 0, I = 0;
  for (Integer i = 0; i < FItems.Count(); ++i) {
    const TpsLineItem& item = FItems.GetItem(i);
    if (item.BlankBefore) ++blanks;
    if (item.Kind == loObject) I += item.Width;
  }
  const Integer S = blanks * FSpaceWidth;
  FImagesWidth = I + (FItems.TextCount() == 0 ? S : 0);
  const Integer F = FLeftFloatWidth, Fr = FRightFloatWidth, W = FWordsWidth;
  Integer x = F;
  if (FTextAlign == 2) x = F + (Width - F - Fr - S - I - W) / 2;
  else if (FTextAlign == 3) x = F + (Width - F - Fr - S - I - W);
  FWordGap = FSpaceWidth;
  if (A == 4) FWordGap = blanks >= 1 ? (Width - I - F - Fr - W) / blanks : 0;
  for (Integer i = 0; i < FItems.Count(); ++i) {
    TpsLineItem& item = FItems.GetItem(i);
    if (item.BlankBefore) x += FWordGap;
    if (item.Kind == loObject) {
      item.X = x;
      TpsSkinNode* node = FItems.Node(item);
      auto* control = node ? dynamic_cast<TpsFormControlNode*>(node->GetImageNode()) : nullptr;
      item.Y = std::clamp(baseline - item.Height + (control ? control->Below() : 0), 0, std::max(0, Height - item.Height));
      if (TpsSkinNode* node = FItems.Node(item)) node->SetPosition(item.X, item.Y);
      x += item.Width;
      continue;
    }
    item.X = x;
    item.Y = baseline - (item.Height - item.Descent) + item.Y;  // Y held the offset
    x += item.Width;
    if (i + 1 < FItems.Count()) {
      const TpsLineItem& next = FItems.GetItem(i + 1);
      if (next.Kind == loText && !next.WordStart) x += FItemSpacing[static_cast<size_t>(i)];
    }
  }
  if (A == 4 && FItems.Count() > 0) {
    TpsLineItem& last = FItems.GetItem(FItems.Count() - 1);
    if (last.Kind == loObject) {
      last.X = Width - last.Width;
      if (TpsSkinNode* node = FItems.Node(last)) node->SetPosition(last.X, last.Y);
    } else if (blanks >= 1) {
      Integer start = FItems.Count() - 1;
      while (start > 0 && !FItems.GetItem(start).WordStart) --start;
      const Integer shift = (Width - Fr) - (last.X + last.Width);
      FItems.ShiftX(start, FItems.Count() - 1, shift);
    }
  }
}

void TpsTextNode::FitPicture(TpsImageNode& aImage, TpsSkinNode& aSkin, Integer aAvailable,
                             const TpsChunkElement* aElement) {
  if (aImage.Width <= aAvailable) return;
  // A table cell widens its column for the picture, which keeps its size;
  // elsewhere it is shown narrower, its proportions kept.
  if (RequestWidthAround(*this, aImage.Width)) return;
  if (!Editor->DownsizingEnabled()) return;
  // The picture the application draws for one of its tags (the one picture
  // a custom tag pair wraps) is text: narrowed, its height shrinks with it
  // and the text can no longer be read. It keeps its size and stands out
  // past the line's end, as a word too long for the line does. The pair's
  // opening tag may have gone with the line before (the list then starts
  // at the picture).
  if (aElement && TpsDataChunk::IsCustomCloseTag(aElement->Next) &&
      (!aElement->Prev || TpsDataChunk::IsCustomOpenTag(aElement->Prev)))
    return;
  aImage.SetDisplayWidth(aAvailable - aImage.GetHorizontalInsets());
  aSkin.SetSize(aImage.Width, aImage.Height);
}

void TpsTextNode::DockFloat(TpsChunkElement* aElement, Integer& aRemaining, Integer aAvailable) {
  TpsSkinNode* skin = TpsImageNode::CreateImageWrapper(aElement, this);
  auto* image = static_cast<TpsImageNode*>(skin->GetImageNode());
  FDockedFloats.Add(image);
  image->SetSourceElement(aElement);
  TpsDataChunk none;
  skin->LayoutChunk(none);
  FitPicture(*image, *skin, aAvailable, aElement);
  TpsWindow* root = GetRoot();
  const Integer lineLeft = GetAbsoluteLeft() - root->GetAbsoluteLeft();
  const Integer lineTop = GetAbsoluteTop() - root->GetAbsoluteTop();
  const Integer w = skin->Width;
  // A float stands beside the line it is met on when it fits in what the
  // line's words leave; the words are placed once the line is complete,
  // so those before a left float move right of it. Met inside the line's
  // first word it waits below the line: docked beside it, the word could
  // lose its room there and the line find none at any height.
  const bool insideFirstWord = FWordCount == 0 && FItems.TextCount() > 0;
  const bool left = image->GetAlignment() != 1;
  const Integer x = left ? lineLeft + FLeftFloatWidth : lineLeft + Width - FRightFloatWidth - w;
  bool placed = false;
  if (w > aRemaining || insideFirstWord) {
    skin->SetPosition(x, lineTop);
  } else {
    image->SetWrapperPosition(x, lineTop);
    (left ? FLeftFloatWidth : FRightFloatWidth) += w;
    aRemaining -= w;
    placed = true;
  }
  skin->WindowFlags.SetFlag(wfFloatPlaced, !placed);
  if (placed && FWordCount == 0 && FFinalized) FFinalized->Add(skin, aElement->Id);
}

void TpsTextNode::FindFreePlace(TpsImageNode* aImage, Integer aY0, bool aLeft, Integer aXMin, Integer aXMax) {
  TpsWindow* root = GetRoot();
  TpsWindow* f = aImage->Wrapper();
  const Integer w = f->Width, h = f->Height;
  f->WindowFlags.SetFlag(wfFloatPlaced, true);
  // The places taken, in the root's coordinates: the other floated
  // pictures, and the tables floated by their own "align" before the line
  // (not one it stands in).
  std::vector<TpsRect> placed;
  for (TpsWindow* other : root->FloatingWindows())
    if (!other->WindowFlags.GetFlag(wfFloatPlaced))
      placed.push_back({other->Left, other->Top, other->Left + other->Width - 1, other->Top + other->Height - 1});
  if (Manager && Manager->HasSideFloats()) {
    const Integer rootLeft = root->GetAbsoluteLeft(), rootTop = root->GetAbsoluteTop();
    for (TpsWindow* side : Manager->SideFloats()) {
      if (side->WindowFlags.GetFlag(wfBeingLaidOut) || side->WindowFlags.GetFlag(wfOutOfFlow) || IsWithin(side) ||
          FirstInDocumentOrder(this, side) == this)
        continue;
      const TpsRect r = side->GetAbsoluteRect();
      placed.push_back({r.Left - rootLeft, r.Top - rootTop, r.Right - rootLeft, r.Bottom - rootTop});
    }
  }
  htmldoc::TpsSortedIntList tops(true, true, 20, 8);
  htmldoc::TpsSortedIntList xs(aLeft, true, 20, 8);
  tops.Add(aY0);
  xs.Add(aLeft ? aXMin : aXMax);
  for (const TpsRect& p : placed) {
    for (Integer t : {p.Top, p.Top + 1, p.Bottom, p.Bottom + 1})
      if (t >= aY0) tops.Add(t);
    for (Integer x : {p.Left - 1, p.Left, p.Left + 1, p.Right - 1, p.Right, p.Right + 1})
      if (x >= aXMin && x <= aXMax) xs.Add(x);
  }
  // On paper a float that fits between a sheet's margins stands on one
  // sheet's printable rows: a place cut by a break gives way to the next
  // sheet's first printable row.
  const Integer rootTop = root->GetAbsoluteTop();
  const auto onOneSheet = [&](Integer aTop) {
    const Integer sheet = Editor->PrintSheetOf(rootTop + aTop);
    return sheet >= 0 && Editor->PrintSheetOf(rootTop + aTop + h - 1) == sheet;
  };
  const TpsRect margins = Editor->PrintMargins();
  const bool sheets = Editor->IsPrintPreview() && Editor->PageHeight() > 0 &&
                      h <= Editor->PageHeight() - margins.Top - margins.Bottom;
  if (sheets) {
    std::vector<Integer> moved;
    for (Integer i = 0; i < tops.Count(); ++i)
      if (!onOneSheet(tops.GetItem(i))) moved.push_back(Editor->PrintableTopFrom(rootTop + tops.GetItem(i)) - rootTop);
    for (Integer t : moved) tops.Add(t);
  }
  bool found = false;
  for (Integer i = 0; i < tops.Count() && !found; ++i) {
    const Integer top = tops.GetItem(i);
    if (sheets && !onOneSheet(top)) continue;
    for (Integer j = 0; j < xs.Count() && !found; ++j) {
      const Integer left = aLeft ? xs.GetItem(j) : xs.GetItem(j) - w + 1;
      f->SetPosition(left, top);
      if (top < aY0 || left < aXMin || left + w - 1 > aXMax) continue;
      const TpsRect mine{left, top, left + w - 1, top + h - 1};
      bool free = true;
      for (const TpsRect& r : placed) {
        if (htmldoc::RectsIntersect(mine, r)) {
          free = false;
          break;
        }
      }
      found = free;
    }
  }
  // Without a free place inside the bounds the float goes back to where
  // the line put it first.
  if (!found) f->SetPosition(FProvisionalLeft, FProvisionalTop);
  f->WindowFlags.SetFlag(wfFloatPlaced, false);
}

void TpsTextNode::PlaceDockedFloats() {
  TpsWindow* root = GetRoot();
  auto* block = dynamic_cast<TpsDocumentNode*>(Parent);
  Integer top = 0, left = 0, right = -1;
  if (block) block->GetVerticalRange(top, left, right);
  const Integer parentLeft = Parent ? Parent->GetAbsoluteLeft() - root->GetAbsoluteLeft() : 0;
  const Integer lineBottom = GetAbsoluteBottom() - root->GetAbsoluteTop();
  for (Integer i = 0; i < FDockedFloats.Count(); ++i) {
    auto* image = static_cast<TpsImageNode*>(FDockedFloats.GetNode(i));
    if (!image->IsPositioned()) {
      FProvisionalLeft = image->Wrapper()->Left;
      FProvisionalTop = image->Wrapper()->Top;
      FindFreePlace(image, lineBottom + 1, image->GetAlignment() == 0, parentLeft + left, parentLeft + right);
      image->Positioned = true;
    }
    image->Wrapper()->WindowFlags.SetFlag(wfFloatPlaced, false);
    if (FLineChunk && image->SourceElement) image->ReplaceElementWithPlaceholder(*FLineChunk);
  }
  for (Integer i = 0; i < FItems.Count(); ++i) {
    TpsLineItem& item = FItems.GetItem(i);
    TpsSkinNode* node = FItems.Node(item);
    if (!node || !FLineChunk) continue;
    if (auto* control = dynamic_cast<TpsFormControlNode*>(node->GetImageNode())) {
      control->ReplaceElementsWithPlaceholder(*FLineChunk);
      continue;
    }
    auto* image = static_cast<TpsImageNode*>(node->GetImageNode());
    if (image->SourceElement) image->ReplaceElementWithPlaceholder(*FLineChunk);
  }
  FDockedFloats.Clear();
  FItems.Trim();
}

// --- Painting ---

void TpsTextNode::PaintListMarker(TpsAbstractCanvas& aCanvas) {
  TpsWindow* item = Parent;
  if (!item || !IsListItemNode(item) || TpsListItemNode::GetFirstTextLine(item) != this) return;
  TpsWindow* list = item->GetParent();
  bool ordered = false;
  if (!list || !IsListNode(list, ordered)) return;
  const Integer fontHeight = aCanvas.GetFontHeight();
  const AnsiString fontName = aCanvas.GetFontName();
  // A counted marker is text in the item's font; a bullet a shape.
  const TpsListNode::TMarker kind = TpsListNode::ItemMarker(list, item);
  if (kind.Type == TpsListNode::kNoMarker) return;
  const bool counted = !kind.Text.empty();
  WideString marker = kind.Text;
  if (!counted) {
    // The symbol font's filled square, open circle and filled disc.
    marker = kind.Type == 3 ? u"n" : kind.Type == 2 ? u"\u00A1" : u"l";
    aCanvas.SetFontName("WINGDINGS");
    aCanvas.SetFontHeight(fontHeight > 0 ? fontHeight - 2 : fontHeight + 2);
  }
  Integer markerWidth = 0, markerHeight = 0;
  for (WideChar c : marker) {
    const vcl::TSize s = aCanvas.GetCharExtent(c);
    markerWidth += s.cx;
    markerHeight = std::max(markerHeight, s.cy);
  }
  auto* itemNode = dynamic_cast<TpsDocumentNode*>(item);
  const Integer firstX = FItems.Count() > 0 ? FItems.GetItem(0).X : FEmptyLineCaret.Left;
  const Integer inset = itemNode ? itemNode->BorderLeft + itemNode->Padding.Left : 0;
  // The gaps are the screen's pixels, as far from the text on paper.
  Integer x = firstX + GetAbsoluteLeft() - inset - markerWidth - Editor->DevicePixels(9);
  Integer y = GetAbsoluteTop() + (Height - markerHeight) / 2;
  if (counted) x -= Editor->DevicePixels(3);
  else y += Editor->DevicePixels(2);
  if (x >= GetRoot()->GetAbsoluteLeft()) {
    // The marker stands left of the line, outside what the line clears
    // for itself: when the line is repainted alone, the block under the
    // marker clears its rows first, or the antialiased edges of the number
    // would be drawn over themselves and come out darker. A pixel either
    // side holds what overhangs the advances.
    const Integer clearLeft = x - 1, clearRight = x + markerWidth;
    for (TpsWindow* w = Parent; w; w = w->GetParent()) {
      auto* under = dynamic_cast<TpsBlockNode*>(w);
      if (!under) continue;
      const Integer left = under->GetAbsoluteLeft(), top = under->GetAbsoluteTop();
      if (clearLeft < left + under->MarginLeft + under->BorderLeft ||
          clearRight > left + under->Width - 1 - under->MarginRight - under->BorderRight)
        continue;
      // Inside that block's paint it has just filled these rows.
      if (!TpsFreshBackdropScope::Underlies(under)) {
        TpsPaintCanvasScope clearing(&aCanvas);
        under->PaintRect(clearLeft - left, GetAbsoluteTop() - top, clearRight - left,
                         GetAbsoluteTop() + Height - 1 - top);
      }
      FMarkerArea = {clearLeft, GetAbsoluteTop(), clearRight, GetAbsoluteTop() + Height - 1};
      break;
    }
    if (counted) {
      aCanvas.GetBrush()->SetStyle(vcl::bsClear);
      aCanvas.TextOutW(x, y, marker);
    } else {
      PaintBullet(aCanvas, marker, x, y, markerWidth, markerHeight);
    }
  }
  aCanvas.SetFontName(fontName);
  aCanvas.SetFontHeight(fontHeight);
  StyleStack->ApplyToCanvas();
}

void TpsTextNode::LoadRuleMetrics() {
  htmldoc::TpsStyleSheet* sheet = Editor ? Editor->StyleSheet() : nullptr;
  StyleStack->BeginLevel();
  if (sheet) {
    // The rule's tag is kept as written: its class is read from that text.
    const TpsChunkElement* rule = nullptr;
    for (TpsChunkElement* e = FLineChunk ? FLineChunk->First() : nullptr; e && !rule; e = e->Next)
      if (TpsDataChunk::IsRuleElement(e)) rule = e;
    if (const Integer id = sheet->IndexOfStyle("hr"); id >= 0) StyleStack->PushStyle(id);
    if (rule) {
      // Its classes, its id, and the rules naming the blocks it stands in.
      const htmldoc::TpsMarkupTag tag(rule->Content->GetText(), false, false, false);
      const TpsNodeAncestors ancestors(this);
      htmldoc::TpsElementRuleIds ids;
      htmldoc::SelectorStyleIds(tag, *sheet, ids, &ancestors);
      for (Integer id : ids) StyleStack->PushStyle(id);
    }
  }
  StyleStack->PushSeparator();
  const htmldoc::TpsCSSAttributeList* css = StyleStack->GetAttributes();
  const auto length = [this, css](Integer aId) { return CascadedLength(Editor, css, aId); };
  // A side without a style has no border, as in a browser.
  const auto border = [&](Integer aStyle, Integer aWidth) {
    return CascadedEnum(css, aStyle, 1) != 1 ? length(aWidth) : 0;
  };
  // Its margins adjoin those of the blocks before and after it, and
  // collapse with them as a browser collapses adjoining margins: the
  // larger stands, not the sum.
  const Integer top = CollapseTopMargin(length(htmldoc::CSS_MARGIN_TOP)), bottom = length(htmldoc::CSS_MARGIN_BOTTOM);
  FPreMarginBottom = std::max<Integer>(bottom, 0);
  const Integer left = length(htmldoc::CSS_MARGIN_LEFT), right = length(htmldoc::CSS_MARGIN_RIGHT);
  const Integer borderTop = border(htmldoc::CSS_BORDER_TOP_STYLE, htmldoc::CSS_BORDER_TOP_WIDTH);
  const Integer borderBottom = border(htmldoc::CSS_BORDER_BOTTOM_STYLE, htmldoc::CSS_BORDER_BOTTOM_WIDTH);
  TColor color = css && css->HasAttribute(htmldoc::CSS_BORDER_TOP_COLOR) ? css->GetColor(htmldoc::CSS_BORDER_TOP_COLOR)
                                                                        : vcl::clGray;
  if (color == vcl::clNone || (color & 0xFF000000) != 0) color = vcl::clGray;
  StyleStack->EndLevel();
  StyleStack->ApplyToCanvas();
  // Sunk into the page: the upper edge in the rule's colour, the lower one
  // lit, three quarters of the way to white.
  const auto lit = [](TColor c, Integer shift) {
    return static_cast<TColor>(((255 - (((c >> shift) & 0xFF))) * 3 / 4 + ((c >> shift) & 0xFF)) << shift);
  };
  if (!FRuleLook) FRuleLook = std::make_unique<TpsRuleLook>();
  FRuleLook->Shadow = color;
  FRuleLook->Light = lit(color, 0) | lit(color, 8) | lit(color, 16);
  FRuleLook->Box = {left, top, std::max(left, Width - 1 - right), top + borderTop + borderBottom - 1};
  Height = top + borderTop + borderBottom + bottom;
  if (Height <= 0) Height = 1;
}

void TpsTextNode::PaintRule(TpsAbstractCanvas& aCanvas) {
  if (!FRuleLook || FRuleLook->Box.Bottom < FRuleLook->Box.Top) return;
  const TpsRect& box = FRuleLook->Box;
  const Integer ax = GetAbsoluteLeft(), ay = GetAbsoluteTop();
  const Integer middle = box.Top + (box.Bottom - box.Top + 1) / 2;
  aCanvas.GetBrush()->SetStyle(vcl::bsSolid);
  aCanvas.GetBrush()->SetColor(FRuleLook->Shadow);
  aCanvas.FillBounds(ax + box.Left, ay + box.Top, ax + box.Right, ay + middle - 1);
  aCanvas.GetBrush()->SetColor(FRuleLook->Light);
  aCanvas.FillBounds(ax + box.Left, ay + middle, ax + box.Right, ay + box.Bottom);
}

void TpsTextNode::PaintWords(TpsAbstractCanvas& aCanvas) {
  if (!FLineChunk) return;
  const Integer ax = GetAbsoluteLeft(), ay = GetAbsoluteTop();
  Integer extentTop = 0, extentBottom = -1;
  FItems.GetVerticalExtent(extentTop, extentBottom);
  const TColor highlight = Editor->HighlightColor();
  Integer itemIndex = 0;  // the next text item
  const auto nextTextItem = [this](Integer aFrom) {
    while (aFrom < FItems.Count() && FItems.GetItem(aFrom).Kind != loText) ++aFrom;
    return aFrom;
  };
  auto* block = dynamic_cast<TpsBlockNode*>(Parent);
  const Integer contentRight = block ? block->InsetLeft + block->GetContentWidth() - 1 - Left : Width - 1;
  // Plain words (unselected, on no background, undecorated, unspaced) in
  // one font on one row go to the canvas together: a printed page gets a
  // run of glyphs per line instead of one per word. Anything else drawn
  // sends them first, so what overlaps is drawn in the same order.
  std::vector<vcl::TCanvas::TPlacedText> plain;
  Integer plainTop = 0;
  // The line's box is cleared with the colour its block shows before the
  // words: a word whose background is that colour (a div's comes down the
  // cascade to every word in it) is a plain word.
  const TColor cleared = block ? block->ShownBackgroundColor() : kNoBackground;
  const auto sendPlain = [&] {
    if (plain.empty()) return;
    aCanvas.SetCharacterExtra(0);
    aCanvas.GetBrush()->SetStyle(vcl::bsClear);
    aCanvas.TextOutWords(plainTop, plain);
    plain.clear();
  };

  for (TpsChunkElement* e = FLineChunk->First(); e;) {
    if (e->Kind == htmldoc::ceTag) {
      sendPlain();
      const Byte code = TpsDataChunk::TagCodeOf(e);
      const Byte type = e->Tag->GetTagType();
      if (ApplyCustomBlockTag(*StyleStack, Editor, e, this) || ApplyCustomInlineTag(*StyleStack, Editor, e, this)) {
      } else if (htmldoc::IsInlineCode(code) && type == htmldoc::ttOpening) {
        PushInlineTag(*StyleStack, e, this);
        StyleStack->ApplyToCanvas();
      } else if (htmldoc::IsInlineCode(code) && type == htmldoc::ttClosing) {
        StyleStack->EndLevel();
        StyleStack->ApplyToCanvas();
      }
      e = e->Next;
      continue;
    }
    if (!TpsDataChunk::IsNonBlankCharacter(e)) {
      e = e->Next;
      continue;
    }
    // A word: non-blank characters of one selected state, across no tag.
    const bool selected = e->Selected;
    const htmldoc::TpsCSSAttributeList* css = StyleStack->GetAttributes();
    const Integer transform = CascadedEnum(css, htmldoc::CSS_TEXT_TRANSFORM, 0);
    const Integer spacing = CascadedLength(Editor, css, htmldoc::CSS_LETTER_SPACING);
    const Integer decoration = CascadedEnum(css, htmldoc::CSS_TEXT_DECORATION, 0);
    TColor background =
        css && css->HasAttribute(htmldoc::CSS_BACKGROUND_COLOR) ? css->GetColor(htmldoc::CSS_BACKGROUND_COLOR)
                                                                 : kNoBackground;
    if (background == cleared) background = kNoBackground;
    WideString text;
    const Integer firstItem = nextTextItem(itemIndex);
    Integer lastItem = firstItem;
    TpsChunkElement* w = e;
    for (; w && TpsDataChunk::IsNonBlankCharacter(w) && w->Selected == selected; w = w->Next) {
      text += TransformCharacter(w->Char, transform);
      lastItem = nextTextItem(itemIndex);
      itemIndex = lastItem + 1;
    }
    if (firstItem >= FItems.Count()) break;
    const TpsLineItem& a = FItems.GetItem(firstItem);
    const TpsLineItem& b = FItems.GetItem(std::min(lastItem, FItems.Count() - 1));
    const TColor fill = selected ? highlight : background;
    const bool blankSelected = w && TpsDataChunk::IsSpaceOrTab(w) && w->Selected;
    const Integer top = ay + a.Y + LineRows(*aCanvas.GetCanvas()).Above - aCanvas.GetCanvas()->GetTextMetrics().Ascent;
    if (!selected && !blankSelected && decoration == 0 && (spacing == 0 || text.size() < 2) &&
        (fill == kNoBackground || fill == vcl::clNone)) {
      if (!plain.empty() && top != plainTop) sendPlain();
      plainTop = top;
      plain.push_back({ax + a.X, std::move(text)});
      e = w;
      continue;
    }
    sendPlain();
    aCanvas.SetCharacterExtra(text.size() >= 2 ? spacing : 0);
    const TColor fontColor = aCanvas.GetFontColor();
    if (fill != kNoBackground && fill != vcl::clNone) {
      aCanvas.GetBrush()->SetColor(fill);
      aCanvas.GetBrush()->SetStyle(vcl::bsSolid);
      aCanvas.FillBounds(ax + a.X, ay + extentTop, ax + b.X + b.Width - 1, ay + extentBottom);
    }
    if (selected) aCanvas.SetFontColor(vcl::clWhite);
    aCanvas.GetBrush()->SetStyle(vcl::bsClear);
    aCanvas.TextOutW(ax + a.X, top, text);
    const TColor lineColor = aCanvas.GetFontColor();
    const auto decorate = [&](Integer aLeft, Integer aRight, TColor aColor) {
      if (decoration == 0 || aRight < aLeft) return;
      const Integer y = decoration == 2 ? ay + a.Y + a.Height - a.Descent + 1 - 1 + 1
                                        : ay + a.Y + (a.Height - a.Descent) / 2 + 1;
      aCanvas.GetPen()->SetColor(aColor);
      aCanvas.MoveTo(aLeft, y);
      aCanvas.LineTo(aRight + 1, y);
    };
    decorate(ax + a.X, ax + b.X + b.Width - 1, lineColor);
    if (selected) aCanvas.SetFontColor(fontColor);
    // The blanks after the word.
    if (w && TpsDataChunk::IsSpaceOrTab(w)) {
      const Integer next = nextTextItem(itemIndex);
      const Integer gapLeft = ax + b.X + b.Width;
      Integer gapRight;
      bool atEnd = next >= FItems.Count();
      if (!atEnd) gapRight = ax + FItems.GetItem(next).X - 1;
      else gapRight = ax + std::min(b.X + b.Width - 1 + FPlainSpaceWidth, contentRight);
      if (blankSelected) {
        aCanvas.GetBrush()->SetColor(highlight);
        aCanvas.GetBrush()->SetStyle(vcl::bsSolid);
        aCanvas.FillBounds(gapLeft, ay + extentTop, gapRight, ay + extentBottom);
        decorate(gapLeft, gapRight, vcl::clWhite);
      } else if (!atEnd) {
        if (background != kNoBackground && background != vcl::clNone) {
          aCanvas.GetBrush()->SetColor(background);
          aCanvas.GetBrush()->SetStyle(vcl::bsSolid);
          aCanvas.FillBounds(gapLeft, ay + extentTop, gapRight, ay + extentBottom);
        }
        decorate(gapLeft, gapRight, lineColor);
      }
    }
    e = w;
  }
  sendPlain();
  aCanvas.SetCharacterExtra(0);
}

namespace {

// The smart-tag marks of a line: each run of consecutive text items whose
// characters carry one mark id is underlined with a zig-zag in the mark
// colour of the handler that set it, at the baseline of the line's first
// text item (at most three pixels above the line's bottom).
void PaintSmartTagMarks(TpsAbstractCanvas& aCanvas, TpsTextNode& aLine) {
  const TpsLineObjects& items = aLine.Items();
  const TpsLineItem* first = nullptr;
  for (Integer i = 0; i < items.Count() && !first; ++i)
    if (items.GetItem(i).Kind == loText) first = &items.GetItem(i);
  if (!first) return;
  const Integer ax = aLine.GetAbsoluteLeft(), ay = aLine.GetAbsoluteTop();
  const Integer baseline = std::min(first->Y + first->Height - first->Descent, aLine.Height - 3) + ay;
  const auto markOf = [](const TpsLineItem& aItem) -> std::optional<htmldoc::TpsSmartTagMark> {
    if (aItem.Kind != loText || !aItem.Element) return std::nullopt;
    htmldoc::TpsSmartTagMark mark = aItem.Element->SmartTag();
    if (!htmldoc::HasSmartTagMark(mark)) return std::nullopt;
    return mark;
  };
  for (Integer i = 0; i < items.Count();) {
    const std::optional<htmldoc::TpsSmartTagMark> mark = markOf(items.GetItem(i));
    if (!mark) {
      ++i;
      continue;
    }
    Integer j = i;
    while (j + 1 < items.Count()) {
      const std::optional<htmldoc::TpsSmartTagMark> next = markOf(items.GetItem(j + 1));
      if (!next || next->MarkId != mark->MarkId) break;
      ++j;
    }
    const Integer left = ax + items.GetItem(i).X;
    const Integer right = ax + items.GetItem(j).X + items.GetItem(j).Width - 1;
    std::vector<TpsPoint> points{{left, baseline}};
    for (Integer x = left, k = 0; x < right; ++k) {
      x += 2;
      points.push_back({x, k % 2 == 0 ? baseline + 2 : baseline});
    }
    const auto* handler = static_cast<const htmledit::TpsSmartTagHandler*>(mark->Handler);
    aCanvas.GetPen()->SetColor(handler ? handler->MarkColor() : TColor(0x8000));
    aCanvas.GetPen()->SetStyle(vcl::psSolid);
    aCanvas.Polyline(points);
    i = j + 1;
  }
}

}  // namespace

void TpsTextNode::GetRepaintedAreas(std::vector<TpsRect>& aAreas) {
  if (FPaintedArea.Left <= FPaintedArea.Right && FPaintedArea.Top <= FPaintedArea.Bottom)
    aAreas.push_back(FPaintedArea);
  if (FMarkerArea.Left <= FMarkerArea.Right) aAreas.push_back(FMarkerArea);
}

void TpsTextNode::Paint(TpsAbstractCanvas& aCanvas, bool aPaintChildren) {
  // The ink of the glyphs reaches past the line's rows by a row or two at
  // most (the marks of accented capitals, hinted descenders); the line's
  // own height either side holds it with room to spare.
  const Integer inkReach = Height;
  // Repainted alone, the line is repainted as the page lays it: its ink
  // reaches into its neighbours' rows and theirs into its own, so all
  // under the band its ink can reach is cleared and drawn again in the
  // page's order, each antialiased edge once.
  TpsWindow* root = GetRoot();
  if (!TpsPaintCanvasScope::Current() && root && root != this) {
    // Across the view: the line's list marker and the frames beside it
    // stand in the band too.
    const TpsRect& view = aCanvas.GetViewport();
    const Integer ay = GetAbsoluteTop();
    TpsRect band{view.Left, ay - inkReach, view.Right, ay + Height - 1 + inkReach};
    TpsRect outer;
    if (aCanvas.GetClipRect(outer))
      band = {std::max(band.Left, outer.Left), std::max(band.Top, outer.Top), std::min(band.Right, outer.Right),
              std::min(band.Bottom, outer.Bottom)};
    if (band.Left <= band.Right && band.Top <= band.Bottom) {
      aCanvas.PushClipRect(band.Left, band.Top, band.Right, band.Bottom);
      struct ClipScope {
        TpsAbstractCanvas& Canvas;
        ~ClipScope() { Canvas.PopClipRect(); }
      } clipScope{aCanvas};
      root->Paint(aCanvas, true);
    }
    // The marker was drawn within the band.
    FMarkerArea = {0, 0, -1, -1};
    FPaintedArea = band;
    return;
  }
  TpsPaintCanvasScope scope(&aCanvas);
  // The line clears its box, and inside a block's padding box a pixel
  // either side for glyphs that overhang their advances (the hook of a
  // "j", an italic's slant); its glyphs' ink may reach the rows above and
  // below, over its neighbours, as a browser paints it.
  TpsRect area{Left, Top, Left + Width - 1, Top + Height - 1};
  if (auto* block = dynamic_cast<TpsBlockNode*>(Parent)) {
    area.Left = std::max(Left - 1, block->MarginLeft + block->BorderLeft);
    area.Right = std::min(Left + Width, block->Width - 1 - block->MarginRight - block->BorderRight);
  }
  // The frames of the blocks it stands in are drawn beside it, in the
  // room their insets leave.
  StyleStack->RestoreState(1);
  const LineFrame frame =
      FLineChunk && !FRule ? LineFrameOf(Editor, OwnCustomBlockLevels(*this), *FLineChunk) : LineFrame{};
  const bool framed = frame.Framed(), bulleted = frame.StartsItem();
  const Extent full = FullExtent();
  if (framed || bulleted) {
    area.Left = std::min(area.Left, full.Left);
    area.Right = std::max(area.Right, full.Right);
  }
  // Inside its block's paint the block has just filled the line's box.
  if (Parent && !TpsFreshBackdropScope::Covers(Parent)) Parent->PaintRect(area.Left, area.Top, area.Right, area.Bottom);
  const Integer px = Parent ? Parent->GetAbsoluteLeft() : 0, py = Parent ? Parent->GetAbsoluteTop() : 0;
  TpsRect clip{area.Left + px, area.Top + py - inkReach, area.Right + px, area.Bottom + py + inkReach};
  TpsRect outer;
  if (aCanvas.GetClipRect(outer))
    clip = {std::max(clip.Left, outer.Left), std::max(clip.Top, outer.Top), std::min(clip.Right, outer.Right),
            std::min(clip.Bottom, outer.Bottom)};
  StyleStack->RestoreState(1);
  // The stack sets fonts on the surface painted on; measuring stays with
  // the editor's.
  struct StyleCanvasScope {
    htmldoc::TpsStyleStack& Stack;
    htmldoc::TpsStyleCanvas* Saved;
    ~StyleCanvasScope() { Stack.SetCanvas(Saved); }
  } styleCanvas{*StyleStack, StyleStack->Canvas()};
  StyleStack->SetCanvas(&aCanvas);
  StyleStack->ApplyToCanvas();
  // The marker stands outside the line and clears its own place.
  FMarkerArea = {0, 0, -1, -1};
  PaintListMarker(aCanvas);
  FPaintedArea = clip;
  if (clip.Left > clip.Right || clip.Top > clip.Bottom) {
    StyleStack->RestoreState(1);
    return;
  }
  aCanvas.PushClipRect(clip.Left, clip.Top, clip.Right, clip.Bottom);
  struct ClipScope {
    TpsAbstractCanvas& Canvas;
    ~ClipScope() { Canvas.PopClipRect(); }
  } clipScope{aCanvas};
  if (FRule) PaintRule(aCanvas);
  PaintWords(aCanvas);
  if (framed || bulleted) {
    Integer textTop = 0, textBottom = -1;
    FItems.GetVerticalExtent(textTop, textBottom);
    if (FItems.Count() == 0) {
      textTop = FEmptyLineCaret.Top;
      textBottom = FEmptyLineCaret.Bottom;
    }
    if (bulleted) {
      // The disc a list item shows, as far left of its text as a list's.
      StyleStack->RestoreState(1);
      StyleStack->ApplyToCanvas();
      const Integer fontHeight = aCanvas.GetFontHeight();
      const AnsiString fontName = aCanvas.GetFontName();
      aCanvas.SetFontName("WINGDINGS");
      aCanvas.SetFontHeight(fontHeight > 0 ? fontHeight - 2 : fontHeight + 2);
      const vcl::TSize disc = aCanvas.GetCharExtent(u'l');
      const Integer firstX = FItems.Count() > 0 ? FItems.GetItem(0).X : FEmptyLineCaret.Left;
      PaintBullet(aCanvas, u"l", px + Left + firstX - disc.cx - Editor->DevicePixels(9),
                  py + Top + (textTop + textBottom + 1 - disc.cy) / 2 + Editor->DevicePixels(2), disc.cx, disc.cy);
      aCanvas.SetFontName(fontName);
      aCanvas.SetFontHeight(fontHeight);
    }
    // The legend's text: the line's last text item ends it.
    std::pair<Integer, Integer> legend{px + Left, px + Left - 1};
    for (Integer i = FItems.Count() - 1; i >= 0; --i)
      if (const TpsLineItem& item = FItems.GetItem(i); item.Kind == loText) {
        legend = {px + Left + FItems.GetItem(0).X, px + Left + item.X + item.Width - 1};
        break;
      }
    if (framed)
      PaintLineFrame(aCanvas, frame, px + full.Left, px + full.Right, py + Top, FPreMarginTop,
                     Height - FPreMarginBottom - frame.Bottom, Height, legend, {textTop, textBottom});
  }
  if (Editor && Editor->SmartTagsActive()) PaintSmartTagMarks(aCanvas, *this);
  StyleStack->RestoreState(1);
  // The inline images paint themselves.
  TpsWindow::Paint(aCanvas, aPaintChildren);
}

std::vector<Integer> KeptElementStyleIds(IpsEditorHost* aEditor, const htmldoc::TpsStyleSheet& aSheet,
                                         const TpsChunkElement* aOpen) {
  return CustomBlockStyleIds(aEditor, aSheet, aOpen);
}

}  // namespace htmlview
