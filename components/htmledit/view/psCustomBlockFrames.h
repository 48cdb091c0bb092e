#pragma once
// The boxes of the blocks the editor keeps as custom pairs (a form, a
// fieldset, a section, a menu ...): their levels on a node's styles, the
// room their margins, borders and paddings take, and the pieces of their
// frames. The lines a block's tags stand on draw its edges; the blocks
// nested inside it (a table, a paragraph) stand inset by it, its sides
// beside them.
#include <vector>

#include "htmledit/doc/psStyleSheets.h"
#include "htmledit/view/psViewTypes.h"

namespace htmlview {

// A custom block's level on the line's styles: opened by -1 and this mark,
// so that its closing tag ends it and the levels an unclosed inline tag
// left open inside it.
constexpr Integer kCustomBlockMark = -4;

enum { kSideLeft, kSideTop, kSideRight, kSideBottom };

// A custom block's box as its rules give it: margins, borders and
// paddings, each side in the order left, top, right, bottom.
struct CustomBlockBox {
  Integer Margin[4] = {0, 0, 0, 0};
  Integer Border[4] = {0, 0, 0, 0};
  Integer Padding[4] = {0, 0, 0, 0};
  TpsBorderSides Sides;
  bool Framed() const { return Border[0] + Border[1] + Border[2] + Border[3] > 0; }
  Integer Inset(int aSide) const { return Margin[aSide] + Border[aSide] + Padding[aSide]; }
};

// The box the rules aIds (weakest first) give a custom block.
CustomBlockBox CustomBlockBoxOf(IpsEditorHost* aEditor, const htmldoc::TpsStyleSheet& aSheet,
                                const std::vector<Integer>& aIds);

// The custom blocks open on a stack of styles, outermost first, each by
// its rules' ids.
std::vector<std::vector<Integer>> CustomBlockLevels(const htmldoc::TpsStyleStack& aStack);

// The custom blocks a node stands in (its styles as they stand now) that
// its parent does not: the parent's own box stands inside those it started
// in, so each is drawn and made room for once, by the children of the
// block whose lines open it.
std::vector<std::vector<Integer>> OwnCustomBlockLevels(const TpsDocumentNode& aNode);

// The boxes of those levels, outermost first: where a block nested in them
// stands inset and the sides drawn beside it.
std::vector<CustomBlockBox> OwnCustomBlockBoxes(const TpsDocumentNode& aNode);

// Asks aNode's parent (in the end a table's cell) to widen for aWidth
// pixels of aNode's content: the custom blocks open around it (those its
// own styles hold as they stand now) take their room beside it, as a
// fieldset's margins, frame and padding widen a browser's cell.
bool RequestWidthAround(TpsDocumentNode& aNode, Integer aWidth);

// aNode's styles, just taken from its parent's start, go on in the custom
// blocks the last line before it among its siblings left open: a table or
// a paragraph after a fieldset's opening tag stands in the fieldset, and
// so does a line after them. The levels inline tags opened are not
// continued: a browser closes them at a nested block.
void ContinueCustomBlocksBefore(TpsDocumentNode& aNode);

// The cascade of aStack without the custom blocks' levels: a box's own
// margins, borders and paddings, which a block nested in a fieldset does
// not take over from it (the fieldset's are drawn by its lines and beside
// the nested block).
const htmldoc::TpsCSSAttributeList* CascadeOutsideCustomBlocks(htmldoc::TpsStyleStack& aStack);

// One side's band of a frame, [aLeft, aRight] x [aTop, aBottom] on the
// surface, in the side's style and colour.
void PaintFrameBand(TpsAbstractCanvas& aCanvas, const CustomBlockBox& aBox, int aSide, Integer aLeft, Integer aTop,
                    Integer aRight, Integer aBottom);

// The left and right sides of the framed blocks of aBoxes (outermost
// first) beside the rows aTop..aBottom of the surface, the blocks standing
// in the columns aLeft..aRight.
void PaintFrameSides(TpsAbstractCanvas& aCanvas, const std::vector<CustomBlockBox>& aBoxes, Integer aLeft,
                     Integer aRight, Integer aTop, Integer aBottom);

}  // namespace htmlview
