#include "htmledit/view/psCustomBlockFrames.h"

#include <algorithm>

#include "htmledit/view/psCanvas.h"
#include "htmledit/view/psDocumentNode.h"
#include "htmledit/view/psEditorHost.h"
#include "rtl/Strings.h"

namespace htmlview {

CustomBlockBox CustomBlockBoxOf(IpsEditorHost* aEditor, const htmldoc::TpsStyleSheet& aSheet,
                                const std::vector<Integer>& aIds) {
  // The rules' attributes naming a property; the last rule naming it wins.
  const auto naming = [&](Integer aProperty) -> const htmldoc::TpsCSSAttributeList* {
    const htmldoc::TpsCSSAttributeList* found = nullptr;
    for (Integer id : aIds)
      if (const htmldoc::TpsStyle* style = aSheet.GetStyle(id))
        if (style->Attributes().HasAttribute(aProperty)) found = &style->Attributes();
    return found;
  };
  const auto pixels = [&](Integer aProperty) {
    const htmldoc::TpsCSSAttributeList* css = naming(aProperty);
    const auto* length = css ? dynamic_cast<const htmldoc::TpsCSSLengthAttribute*>(css->GetAttribute(aProperty)) : nullptr;
    if (!length) return 0;
    return aEditor ? aEditor->DevicePixels(length->GetPixels()) : length->GetPixels();
  };
  static constexpr Integer kMargins[4] = {htmldoc::CSS_MARGIN_LEFT, htmldoc::CSS_MARGIN_TOP, htmldoc::CSS_MARGIN_RIGHT,
                                          htmldoc::CSS_MARGIN_BOTTOM};
  static constexpr Integer kPaddings[4] = {htmldoc::CSS_PADDING_LEFT, htmldoc::CSS_PADDING_TOP,
                                           htmldoc::CSS_PADDING_RIGHT, htmldoc::CSS_PADDING_BOTTOM};
  static constexpr Integer kStyles[4] = {htmldoc::CSS_BORDER_LEFT_STYLE, htmldoc::CSS_BORDER_TOP_STYLE,
                                         htmldoc::CSS_BORDER_RIGHT_STYLE, htmldoc::CSS_BORDER_BOTTOM_STYLE};
  static constexpr Integer kWidths[4] = {htmldoc::CSS_BORDER_LEFT_WIDTH, htmldoc::CSS_BORDER_TOP_WIDTH,
                                         htmldoc::CSS_BORDER_RIGHT_WIDTH, htmldoc::CSS_BORDER_BOTTOM_WIDTH};
  static constexpr Integer kColors[4] = {htmldoc::CSS_BORDER_LEFT_COLOR, htmldoc::CSS_BORDER_TOP_COLOR,
                                         htmldoc::CSS_BORDER_RIGHT_COLOR, htmldoc::CSS_BORDER_BOTTOM_COLOR};
  CustomBlockBox box;
  for (int side = 0; side < 4; ++side) {
    box.Margin[side] = pixels(kMargins[side]);
    box.Padding[side] = pixels(kPaddings[side]);
    // A side without a style has no border, whatever its width says.
    const htmldoc::TpsCSSAttributeList* style = naming(kStyles[side]);
    box.Sides.Styles[side] = style ? style->GetEnumValue(kStyles[side]) : 1;
    if (box.Sides.Styles[side] == 1) continue;
    if (const htmldoc::TpsCSSAttributeList* width = naming(kWidths[side])) {
      const Integer length = width->GetLengthInPixels(kWidths[side]);
      box.Border[side] = aEditor ? aEditor->DevicePixels(length) : length;
    }
    const htmldoc::TpsCSSAttributeList* color = naming(kColors[side]);
    const auto* value =
        color ? dynamic_cast<const htmldoc::TpsCSSAbstractColorAttribute*>(color->GetAttribute(kColors[side])) : nullptr;
    box.Sides.Colors[side] = value && !rtl::SameText(value->KeptText(), "currentcolor") ? value->Color() : vcl::clBlack;
    if (box.Sides.Colors[side] == vcl::clNone) box.Sides.Colors[side] = vcl::clBlack;
  }
  return box;
}

namespace {

bool OpensCustomBlockLevel(const htmldoc::TpsIntStack& aStack, Integer aAt) {
  return aStack.Item(aAt) == -1 && aAt + 1 < aStack.Count() && aStack.Item(aAt + 1) == kCustomBlockMark;
}

// A custom block's styles run on past a presentational mark (a center's
// alignment) to the separator or the next level.
bool StylesGoOn(const htmldoc::TpsIntStack& aStack, Integer aAt) {
  return aStack.Item(aAt) >= 0 || aStack.Item(aAt) == htmldoc::TpsStyleStack::kPresentationalMark;
}

Integer CustomBlockLevelCount(const htmldoc::TpsIntStack& aStack) {
  Integer n = 0;
  for (Integer i = 0; i + 1 < aStack.Count(); ++i) n += OpensCustomBlockLevel(aStack, i) ? 1 : 0;
  return n;
}

}  // namespace

std::vector<std::vector<Integer>> CustomBlockLevels(const htmldoc::TpsStyleStack& aStack) {
  std::vector<std::vector<Integer>> levels;
  for (Integer i = 0; i + 1 < aStack.Count(); ++i) {
    if (!OpensCustomBlockLevel(aStack, i)) continue;
    std::vector<Integer>& ids = levels.emplace_back();
    for (Integer j = i + 2; j < aStack.Count() && StylesGoOn(aStack, j); ++j) {
      if (aStack.Item(j) >= 0) ids.push_back(aStack.Item(j));
    }
  }
  return levels;
}

std::vector<std::vector<Integer>> OwnCustomBlockLevels(const TpsDocumentNode& aNode) {
  std::vector<std::vector<Integer>> levels = CustomBlockLevels(*aNode.StyleStack);
  if (levels.empty()) return levels;
  // The parent's styles stand as it started them while its children are
  // laid out and after: a block pushes its own level before its children
  // take it, and that level is never a custom block's.
  const TpsDocumentNode* parent = aNode.GetParentNode();
  const Integer outer = parent ? CustomBlockLevelCount(*parent->StyleStack) : 0;
  levels.erase(levels.begin(), levels.begin() + std::min<size_t>(static_cast<size_t>(std::max<Integer>(outer, 0)),
                                                                   levels.size()));
  return levels;
}

std::vector<CustomBlockBox> OwnCustomBlockBoxes(const TpsDocumentNode& aNode) {
  std::vector<CustomBlockBox> boxes;
  IpsEditorHost* editor = aNode.GetEditor();
  const htmldoc::TpsStyleSheet* sheet = editor ? editor->StyleSheet() : nullptr;
  if (!sheet) return boxes;
  for (const std::vector<Integer>& ids : OwnCustomBlockLevels(aNode)) boxes.push_back(CustomBlockBoxOf(editor, *sheet, ids));
  return boxes;
}

bool RequestWidthAround(TpsDocumentNode& aNode, Integer aWidth) {
  TpsDocumentNode* parent = aNode.GetParentNode();
  if (!parent) return false;
  Integer room = 0;
  for (const CustomBlockBox& box : OwnCustomBlockBoxes(aNode)) room += box.Inset(kSideLeft) + box.Inset(kSideRight);
  return parent->RequestWidth(aWidth + room);
}

namespace {

// The custom block levels of aBefore past its first aFrom values (what the
// parent started with), pushed on aStack. The levels inline tags opened
// are not continued: a browser closes them at a nested block.
void ContinueCustomBlockLevels(htmldoc::TpsStyleStack& aStack, const htmldoc::TpsStyleStack& aBefore, Integer aFrom) {
  for (Integer i = std::max<Integer>(aFrom, 0); i + 1 < aBefore.Count(); ++i) {
    // A pre's level goes on as well: its text after a nested block is
    // still preformatted.
    if (aBefore.Item(i) != -1 || (aBefore.Item(i + 1) != kCustomBlockMark && aBefore.Item(i + 1) != -3)) continue;
    aStack.BeginLevel();
    aStack.Push(aBefore.Item(i + 1));
    Integer j = i + 2;
    for (; j < aBefore.Count() && StylesGoOn(aBefore, j); ++j) {
      if (aBefore.Item(j) >= 0)
        aStack.PushStyle(aBefore.Item(j));
      else
        aStack.MarkPresentational();
    }
    // The element the level stands for, as the sheet's rules for what is
    // around one read it (both stacks number their elements in the same tree).
    if (j < aBefore.Count() && htmldoc::TpsStyleStack::IsSubjectMark(aBefore.Item(j))) aStack.Push(aBefore.Item(j++));
    if (j < aBefore.Count() && aBefore.Item(j) == -2) aStack.PushSeparator();
    i = j - 1;
  }
}

}  // namespace

void ContinueCustomBlocksBefore(TpsDocumentNode& aNode) {
  TpsWindow* parent = aNode.GetParent();
  if (!parent) return;
  // The sibling before it holds them: a line at its end, a nested block
  // on its styles (continued there from the line before it), so a page of
  // ten thousand blocks is not walked back for each.
  for (Integer i = parent->IndexOfChild(&aNode) - 1; i >= 0; --i) {
    auto* before = dynamic_cast<TpsDocumentNode*>(parent->Child(i));
    if (!before || before->WindowFlags.GetFlag(wfFloating) || !before->StyleStack) continue;
    const Integer from = aNode.StyleStack->Count();
    before->StyleStack->RestoreState(2);
    ContinueCustomBlockLevels(*aNode.StyleStack, *before->StyleStack, from);
    return;
  }
}

const htmldoc::TpsCSSAttributeList* CascadeOutsideCustomBlocks(htmldoc::TpsStyleStack& aStack) {
  if (!aStack.ContextTree() || CustomBlockLevelCount(aStack) == 0) return aStack.GetAttributes();
  // As the stack's own cascade, each level's start kept; a custom block's
  // level runs to the next level's start.
  std::vector<Integer> ids;
  ids.reserve(static_cast<size_t>(aStack.Count()));
  for (Integer i = 0; i < aStack.Count(); ++i) {
    if (OpensCustomBlockLevel(aStack, i)) {
      while (i + 1 < aStack.Count() && aStack.Item(i + 1) != -1) ++i;
      continue;
    }
    if (aStack.Item(i) >= 0 || aStack.Item(i) == -1) ids.push_back(aStack.Item(i));
  }
  return aStack.ContextTree()->GetAttributes(ids);
}

namespace {

// A border's darker shade, as a browser draws the shadowed half of a
// groove or a ridge.
TColor DarkShade(TColor aColor) {
  const Integer r = aColor & 0xFF, g = (aColor >> 8) & 0xFF, b = (aColor >> 16) & 0xFF;
  const double v = std::max({r, g, b}) / 255.0;
  if (v <= 0) return 0x545454;
  const double m = std::max(0.0, (v - 0.33) / v);
  const auto shade = [m](Integer c) { return static_cast<TColor>(c * m + 0.5); };
  return shade(r) | (shade(g) << 8) | (shade(b) << 16);
}

}  // namespace

// A groove is cut into the page: its outer half shadowed on the left and
// top sides, its inner half on the right and bottom ones; a ridge the other
// way round. Other styles are filled in their colour.
void PaintFrameBand(TpsAbstractCanvas& aCanvas, const CustomBlockBox& aBox, int aSide, Integer aLeft, Integer aTop,
                    Integer aRight, Integer aBottom) {
  if (aRight < aLeft || aBottom < aTop) return;
  const Integer style = aBox.Sides.Styles[aSide];
  const TColor color = aBox.Sides.Colors[aSide];
  vcl::TBrush* brush = aCanvas.GetBrush();
  brush->SetStyle(vcl::bsSolid);
  const bool split = (style == 6 || style == 7) && aBox.Border[aSide] >= 2;
  if (!split) {
    brush->SetColor(color);
    aCanvas.FillBounds(aLeft, aTop, aRight, aBottom);
    return;
  }
  const bool outerShadowed = (style == 6) == (aSide == kSideLeft || aSide == kSideTop);
  const TColor outer = outerShadowed ? DarkShade(color) : color, inner = outerShadowed ? color : DarkShade(color);
  const Integer half = aBox.Border[aSide] / 2;
  const bool vertical = aSide == kSideLeft || aSide == kSideRight;
  const bool outerFirst = aSide == kSideLeft || aSide == kSideTop;  // the outer half is the left or upper one
  const Integer first = vertical ? aLeft : aTop, last = vertical ? aRight : aBottom;
  const Integer cut = outerFirst ? first + half - 1 : last - half;  // the last row (column) of the first part
  brush->SetColor(outerFirst ? outer : inner);
  if (vertical) aCanvas.FillBounds(aLeft, aTop, std::min(cut, last), aBottom);
  else aCanvas.FillBounds(aLeft, aTop, aRight, std::min(cut, last));
  brush->SetColor(outerFirst ? inner : outer);
  if (vertical) aCanvas.FillBounds(std::max(cut + 1, first), aTop, aRight, aBottom);
  else aCanvas.FillBounds(aLeft, std::max(cut + 1, first), aRight, aBottom);
}

void PaintFrameSides(TpsAbstractCanvas& aCanvas, const std::vector<CustomBlockBox>& aBoxes, Integer aLeft,
                     Integer aRight, Integer aTop, Integer aBottom) {
  Integer x = aLeft, xr = aRight;
  for (const CustomBlockBox& box : aBoxes) {
    const Integer l = x + box.Margin[kSideLeft], r = xr - box.Margin[kSideRight];
    if (box.Framed()) {
      PaintFrameBand(aCanvas, box, kSideLeft, l, aTop, l + box.Border[kSideLeft] - 1, aBottom);
      PaintFrameBand(aCanvas, box, kSideRight, r - box.Border[kSideRight] + 1, aTop, r, aBottom);
    }
    x = l + box.Border[kSideLeft] + box.Padding[kSideLeft];
    xr = r - box.Border[kSideRight] - box.Padding[kSideRight];
  }
}

}  // namespace htmlview
