#pragma once
// One line box of inline content. The factory hands a line what remains
// of its block; the line takes the elements that fit into its own list and
// leaves the rest for the next sibling. It measures characters one by one
// on the drawing surface, breaks between words (inside a word only when
// the word fits no line), narrows itself beside floated images, aligns and
// justifies its items, keeps the caret geometry of a line without text and
// paints text, selection, decoration and list markers.
#include <memory>
#include <vector>

#include "htmledit/doc/psTagStyles.h"
#include "htmledit/view/psDocumentNode.h"
#include "htmledit/view/psEditorHost.h"
#include "htmledit/view/psLineObjects.h"
#include "htmledit/view/psTextEditing.h"

namespace htmlview {

class TpsBlockNode;
class TpsImageNode;
class TpsSkinNode;

// The floats whose place became final while one line was laid out; its
// retries skip their image elements and keep them.
class TpsFinalizedDockedAdultNodes {
 public:
  void Add(TpsWindow* aNode, uint32_t aElementId);
  bool ContainsElement(uint32_t aElementId) const;
  bool ContainsNode(const TpsWindow* aNode) const;
  // Forgets them all: the line is laid again elsewhere, its floats with it.
  void Clear() {
    FNodes.clear();
    FElements.clear();
  }

 private:
  std::vector<TpsWindow*> FNodes;
  std::vector<uint32_t> FElements;
};

class TpsTextNode : public TpsDocumentNode {
 public:
  explicit TpsTextNode(TpsWindow* aParent);

  void HandleMessage(TpsMessage& aMessage) override;
  void Paint(TpsAbstractCanvas& aCanvas, bool aPaintChildren) override;
  // The bottom margin of the pre this line closes; none for other lines.
  Integer TrailingMargin() override { return FPreMarginBottom; }
  // The place it clears and draws in, and its list marker's.
  void GetRepaintedAreas(std::vector<TpsRect>& aAreas) override;
  std::unique_ptr<htmldoc::TpsDataChunk> GetChunk(bool aAsCopy) override;
  void AppendChunkCopy(htmldoc::TpsDataChunk& aOut) override;
  bool AppendListRuns(TpsListRuns& aRuns) override;
  void AddSnapshotPieces(htmldoc::TpsChunkPieces& aPieces) override;
  // The line gave its last undo step its own list's copy (or nothing, its
  // list being empty): the step changes only with that list.
  bool SnapshotFollowsLineChunk() const { return FSnapshotFollowsLineChunk; }
  // The line's own list when it holds no embedded node, which an undo step
  // may then copy alone; nullptr otherwise. Known from the line's layout
  // while the list stays as laid out.
  htmldoc::TpsDataChunk* PlainLineChunk();
  // The line's own list when an undo step may be promised its copy: a
  // plain line, or one whose embedded nodes are each a picture laid in the
  // line, read in its placeholder's place (PictureElementOf); else nullptr.
  htmldoc::TpsDataChunk* PromisableLineChunk();
  // The element a picture's placeholder stands for in a copy of the line
  // (GetChunk(true) gives the picture's own there); none for another node.
  static const htmldoc::TpsChunkElement* PictureElementOf(const htmldoc::TpsChunkElement& aPlaceholder);
  // Before one of the line's pictures changes its element or mark, or
  // gives it up: whoever reads the picture in its placeholder's place
  // without watching it (a promise of the line's copy) hears of it as of
  // a change of the line's own.
  void BeforePictureChanges();
  const htmldoc::TpsChunkElement* FirstChunkElement(std::unique_ptr<htmldoc::TpsDataChunk>& aKeep) override {
    aKeep = GetChunk(true);
    return aKeep ? aKeep->First() : nullptr;
  }
  uint32_t GetFirstElementId() override;
  std::unique_ptr<htmldoc::TpsDataChunk> CopyChunk() override;
  void LayoutChunk(htmldoc::TpsDataChunk& aChunk) override;
  uint32_t FindElement(uint32_t aIdA, uint32_t aIdB) override;
  // Its elements in order; a line whose marks changed is repainted.
  void MarkSelection(TpsSelectionMarkRequest& aRange, TpsWindow* aFromChild, TpsWindow* aToChild) override;

  htmldoc::TpsDataChunk* GetLineChunk();
  // The line's elements; nullptr while it holds none.
  const htmldoc::TpsDataChunk* LineChunkIfAny() const { return FLineChunk.get(); }
  // The placeholders that held the caret's place on the line taken out of
  // its chunk, and their text items with them: the line may be painted
  // before it is laid out again, and an item must not name a freed
  // element. Whether any went (the line is then laid out again).
  bool RemovePlaceholders();
  // Whether the line holds a link's tag; the lines below it ask, looking
  // back for a link they start inside of, and most lines hold none.
  bool HoldsLinkTag();
  // Its list's version; 0 without one.
  uint64_t LineVersion() const { return FLineChunk ? FLineChunk->Version() : 0; }
  bool HoldsCursor() const { return FLineChunk && FLineChunk->HasCursor(); }
  // Takes the cursor, the focus and the caret right before or after
  // aElement, an element of this line's list (a picture's place), outside
  // the custom tags that wrap it; every other line drops its cursor.
  void TakeCursorBeside(htmldoc::TpsChunkElement* aElement, bool aAfter);
  // The items' rectangles are relative to the line.
  const TpsLineObjects& Items() const { return FItems; }
  // The caret of a line without text, in document coordinates.
  TpsRect EmptyLineCaret() const;
  bool HasText() const { return FHasText; }
  // The line stands for a horizontal rule: it holds the rule and the
  // blanks after it, and draws the rule's border box (relative to the
  // line) in place of text.
  bool IsRule() const { return FRule; }
  TpsRect RuleBox() const { return FRuleLook ? FRuleLook->Box : TpsRect{0, 0, -1, -1}; }
  Integer WordCount() const { return FWordCount; }
  // How wide the line's content is from its first item to its last, with
  // the pictures it floats at its sides: the room it needs not to break
  // (a rule needs none of its own).
  Integer ContentWidth() const;
  Byte TextAlign() const { return FTextAlign; }
  // On paper: the rows the line went down to start on the next sheet's
  // printable rows, as the sheet it began on had no room left for it.
  Integer SheetBreakRows() const { return FSheetBreakRows; }
  // On paper, for a line its block moved down by aBy after laying it out:
  // it gives back the rows it went down to begin a sheet and, where
  // aBreak, goes down again as far as its new place needs, its floats
  // with it. Returns the rows it went down less those it gave back.
  Integer MoveOnPaper(Integer aBy, bool aBreak);

  // The UTF-16 unit as measured and drawn under text-transform (1 upper,
  // 2 lower case; capitalize and the rest leave it).
  static WideChar TransformCharacter(WideChar aChar, Integer aTransform);

  // --- Editing (psTextLineInput.cpp) ---
  // The elements before and after the cursor, each with this line (a half
  // is empty at the line's edge); all empty without the cursor.
  TpsSelectionRange CaretPosition();
  // The caret in root coordinates: at the cursor, else the empty line's.
  TpsRect CaretRect();
  // The cursor before or after the character whose centre is nearest to aX
  // (relative to the line), then out of custom tags at the line's text
  // edges; a line without text takes it at its end. False without a line
  // list.
  bool PlaceCursorAtX(Integer aX);
  // The text item whose centre is nearest to aX (the first on ties): its
  // character, and whether aX lies left of the centre. False without text.
  bool HitTestCharacter(Integer aX, htmldoc::TpsChunkElement*& aElement, bool& aBefore);
  // As the hit test; with aStrict only when aX lies within one item width
  // of the item.
  htmldoc::TpsChunkElement* FindCharacterAtX(Integer aX, bool aStrict);
  // The character at aX (strictly) lies inside a link.
  bool IsLinkAtX(Integer aX);
  // The opening tag of the innermost link around aElement, one of the
  // line's elements: opened before it on this line, or on an earlier line
  // of its run and not closed before it; nullptr when it lies in none.
  htmldoc::TpsChunkElement* LinkOpenAt(htmldoc::TpsChunkElement* aElement);
  // A copy of the opening "a" tag around the character drawn at aX (aX
  // within its item, relative to the line); null when no character is
  // drawn there or it lies in no link.
  std::unique_ptr<htmldoc::TpsHtmlTag> LinkTagUnder(Integer aX);
  // The character drawn at aX (within its item) is selected.
  bool IsSelectedAtX(Integer aX) const;
  Integer PreferredColumn() const { return FPreferredColumn; }

 private:
  htmldoc::TpsChunkElement* ItemElement(Integer aIndex);
  struct Extent {
    Integer Left;
    Integer Right;
  };
  void LoadLineMetrics();
  void PrepareLineStyle();
  // The content range of the parent in this node's parent coordinates.
  Extent FullExtent() const;
  void CollectOverlaps(Extent aFull, bool aExcludeOwn);
  // Narrows aFull beside the floats collected in FOverlaps.
  Extent FitBesideFloats(Extent aFull) const;
  void SetExtent(Extent aExtent);
  // False when nothing could be put on the line.
  bool LayoutLine(htmldoc::TpsDataChunk& aChunk, bool& aNoRoom, bool aPassFirst);
  void UndoLine(htmldoc::TpsDataChunk& aChunk);
  void PlaceLineItems(bool aLastLine);
  void PlaceDockedFloats();
  // A picture wider than the room the line's parent has: made room for or
  // shown downsized (a tag's picture keeps its size). aElement is its
  // element in the list being laid out.
  void FitPicture(TpsImageNode& aImage, TpsSkinNode& aSkin, Integer aAvailable,
                  const htmldoc::TpsChunkElement* aElement);
  // Creates, lays out and places (or provisionally puts) a floated image
  // met on the line.
  void DockFloat(htmldoc::TpsChunkElement* aElement, Integer& aRemaining, Integer aAvailable);
  // The first free place at or below aY0 inside [aXMin, aXMax] (root
  // coordinates) beside the floats already placed.
  void FindFreePlace(TpsImageNode* aImage, Integer aY0, bool aLeft, Integer aXMin, Integer aXMax);
  Integer ParentAvailableWidth() const;
  void PaintListMarker(TpsAbstractCanvas& aCanvas);
  // The message handler's parts by kind; each answers whether it took the
  // message.
  bool HandleKey(TpsMessage& aMessage);
  void HandleMouse(TpsMessage& aMessage);
  bool HandleQuery(TpsMessage& aMessage);
  // The selection rule around a move.
  void BeforeMove(const TpsMessage& aMessage);
  void AfterMove(const TpsMessage& aMessage, bool aResetColumn);
  // Focus, caret and (for hand-overs) the previous holder told to drop its
  // cursor.
  void TakeFocusAndCaret(bool aScroll);
  void TookCursorFrom(TpsMessage& aMessage);
  // Posts the transaction's messages (to the root or this line's block)
  // and processes them; this line may be gone afterwards.
  void RunTransaction(std::vector<TpsMessagePtr> aQueue);
  void KeyUpDown(TpsMessage& aMessage, bool aDown);
  void KeyPage(TpsMessage& aMessage, bool aDown);
  void KeyDocumentEdge(TpsMessage& aMessage, bool aEnd);
  void KeyEnter(TpsMessage& aMessage);
  void KeyBackspace(TpsMessage& aMessage);
  void KeyDelete(TpsMessage& aMessage);
  void KeyTab(TpsMessage& aMessage, bool aBackward);
  void TypeText(const WideString& aText);
  void SelectWordAtCursor();
  bool IsCursorInLink();
  void PaintWords(TpsAbstractCanvas& aCanvas);
  // The rule's box and colours from the style sheet's "hr" rule; the
  // line's height covers its margins.
  void LoadRuleMetrics();
  void PaintRule(TpsAbstractCanvas& aCanvas);
  // On paper: 0 when the line (with the floats still placed beside it)
  // lies on one sheet's printable rows, else the rows down to the next
  // printable rows; a line taller than them stays at their top.
  Integer RowsToNextSheet();

  // The line's flags and small numbers together, so that the line (one
  // per line of a page) carries no padding between them.
  bool FHasText = false;
  bool FRule = false;
  bool FSnapshotFollowsLineChunk = false;
  bool FHoldsLinkTag = false;
  bool FHoldsNode = false;
  Byte FTextAlign = 0;
  Integer FWordCount = 0;
  Integer FWordsWidth = 0;
  Integer FSpaceWidth = 0;
  Integer FWordGap = 0;
  Integer FLeftFloatWidth = 0;
  Integer FRightFloatWidth = 0;
  Integer FImagesWidth = 0;
  Integer FPreferredColumn = -1;
  Integer FPlainSpaceWidth = 0;
  Integer FTextTransform = 0;
  Integer FProvisionalLeft = 0;
  Integer FProvisionalTop = 0;
  // The margins of a pre this line starts or ends, within its height.
  Integer FPreMarginTop = 0;
  Integer FPreMarginBottom = 0;
  Integer FSheetBreakRows = 0;
  // A rule's box (relative to the line) and colours; made for the lines
  // that stand for a rule.
  struct TpsRuleLook {
    TpsRect Box{0, 0, -1, -1};
    TColor Shadow = 0;
    TColor Light = 0;
  };
  std::unique_ptr<TpsRuleLook> FRuleLook;
  std::unique_ptr<htmldoc::TpsDataChunk> FLineChunk;
  // The line's copy for the undo steps, made when a step first asks; a
  // line holding a picture or another embedded node is copied afresh each
  // time.
  std::unique_ptr<htmldoc::TpsChunkCopyCache> FLineCopy;
  // The line's version when its emptied inline pairs were last removed.
  uint64_t FTidiedVersion = 0;
  // The line's version when it was last searched for a link's tag.
  uint64_t FLinkScanVersion = 0;
  // The line's version when it was last searched for an embedded node.
  uint64_t FNodeScanVersion = 0;
  TpsLineObjects FItems{false};
  // The letter spacing of each item, kept for placing the items.
  std::vector<Integer> FItemSpacing;
  htmldoc::TpsDockedAdultNodeList FDockedFloats;
  // The floats beside this line while it is laid out; only a line beside
  // one keeps them, so the other lines of a page (tens of thousands on a
  // big one) carry none.
  std::unique_ptr<TpsOverlappingWindows> FOverlaps;
  Integer OverlapCount() const { return FOverlaps ? FOverlaps->Count() : 0; }
  TpsRect FEmptyLineCaret{-1, -1, -1, -1};
  // Where the last paint cleared and drew, in document coordinates; the
  // marker's is empty when the line shows none.
  TpsRect FPaintedArea{0, 0, -1, -1};
  TpsRect FMarkerArea{0, 0, -1, -1};
  TpsFinalizedDockedAdultNodes* FFinalized = nullptr;

 public:
  // The last double click (time and point), for the triple click.
  TpsClickTracker Clicks;
};

// A caret place whose lines were laid out again since it was taken: the
// lines that hold its elements now, found by the element-owner query (an
// element that went leaves its half empty).
TpsSelectionRange FindPositionAgain(TpsWindowManager& aManager, const TpsSelectionRange& aPosition);

// While one parent's lines are built in order, each line hands the next
// the links it leaves open, so a line finds the link it starts inside of
// without looking back over every line before it (on a page of bare text
// in one div, tens of thousands of them). A line laid with no hand-over
// (alone, or after a line this pass did not lay) looks back. A pass
// nested in another (a block's lines inside a block) has its own scope.
class TpsLinkCarryScope {
 public:
  explicit TpsLinkCarryScope(TpsWindow* aParent);
  ~TpsLinkCarryScope();
  TpsLinkCarryScope(const TpsLinkCarryScope&) = delete;
  TpsLinkCarryScope& operator=(const TpsLinkCarryScope&) = delete;

  // The links open at the end of the line laid last in this pass,
  // innermost last. Complete when they are all that is open there;
  // otherwise only the innermost ones are known (the line before had them
  // from a look back, which stops at the innermost).
  struct OpenLinks {
    std::vector<htmldoc::TpsChunkElement*> Open;
    bool Complete = true;
  };
  // What is open where aBefore ends, when aBefore was the line laid last
  // in aBefore's parent's pass and is unchanged since; nullptr otherwise.
  static const OpenLinks* Carried(const TpsTextNode& aBefore);
  // aLine has been laid: what it leaves open goes to the next line of its
  // parent's pass; nullptr when that is not known (the next line looks back).
  static void Laid(TpsTextNode& aLine, const OpenLinks* aAfter);

 private:
  TpsWindow* FParent;
  TpsLinkCarryScope* FOuter;
  TpsTextNode* FLine = nullptr;
  uint64_t FLineVersion = 0;
  OpenLinks FAfter;
};

// The line before (or after) aLine in its run of lines, the lines one block
// lays out side by side with the floated wrappers among them; nil at the
// run's edge (a block ends the run).
TpsTextNode* LineBesideInRun(TpsTextNode& aLine, bool aAfter);

// An element of a line's list, with the line that holds it.
struct TpsRunElement {
  TpsTextNode* Line = nullptr;
  htmldoc::TpsChunkElement* Element = nullptr;
};

// The element before (or after) aPlace in its run of lines: a line's edge
// goes on to the next line beside it, since a wrap may part an element from
// the tags around it. Empty at the run's edge.
TpsRunElement ElementBesideInRun(TpsRunElement aPlace, bool aAfter);

// The elements an inline element of a line (a tag, a picture) stands in,
// nearest first: the inline elements (kept ones too) opened before it and
// not closed again, on its line and on the lines of its block before it,
// as the line's style stack has their levels open where the element
// stands, then the blocks around the line. Read only when a rule naming
// elements around one ends in the element's own part.
class TpsInlineAncestors final : public htmldoc::TpsSelectorAncestors {
 public:
  // aStack as the line's layout or paint has it at the element, before
  // the element's own level is marked.
  TpsInlineAncestors(const htmldoc::TpsStyleStack& aStack, TpsWindow* aLine) : FStack(&aStack), FLine(aLine) {}
  // The line's own stack, as the line left it.
  explicit TpsInlineAncestors(TpsWindow* aLine);

 protected:
  void Read(std::vector<htmldoc::TpsSelectorSubject>& aList) const override;

 private:
  const htmldoc::TpsStyleStack* FStack = nullptr;
  TpsWindow* FLine;
};

}  // namespace htmlview
