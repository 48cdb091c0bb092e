#pragma once
// The block nodes below the body: paragraphs, divs, headings, quotes,
// lists and list items. A div node places itself in its parent, moves
// below the floats its "clear" names, keeps to one page in a print
// preview, labels itself in the reveal-tags mode and builds its children
// from its content. The classes differ only in the tag that selects them
// and in a few query answers; the style sheet gives their looks.
#include <memory>
#include <optional>
#include <vector>

#include "htmledit/view/psBlockNode.h"

namespace htmlview {

class TpsDivNode : public TpsBlockNode {
 public:
  explicit TpsDivNode(TpsWindow* aParent);

  void HandleMessage(TpsMessage& aMessage) override;
  void Paint(TpsAbstractCanvas& aCanvas, bool aPaintChildren) override;
  uint32_t GetFirstElementId() override;
  void LayoutChunk(htmldoc::TpsDataChunk& aChunk) override;
  // With no border or padding below its content, the last child's
  // trailing margins collapse with the block's own bottom margin.
  Integer TrailingMargin() override;
  bool AdjoinsFirstChild() override;
  Integer BottomMarginCollapse(TpsWindow* aLastChild) override;
  // A block whose children's margins never collapse with its own (the
  // page, a table and its rows and cells).
  virtual bool KeepsChildMargins() { return IsRoot(); }
  bool ContainsElement(uint32_t aId, TpsDocumentNode* aNode) override;
  bool IsEmpty() override;
  void PrepareChunk() override;
  // (this node, its opening tag, this node, its closing tag).
  void GetBlockRange(TpsSelectionRange& aRange) override;
  // Its opening tag, the children from aFromChild through aToChild, its
  // closing tag.
  void MarkSelection(TpsSelectionMarkRequest& aRange, TpsWindow* aFromChild, TpsWindow* aToChild) override;

  // After the node got its place and width: a block's CSS "width" (in
  // pixels or a share of that width) narrows it, and its "auto" margins
  // place it in the room it leaves, as a browser sizes a block.
  virtual void AdjustWidth();
  // What AdjustWidth gave the block: its content's width when its CSS set
  // one (else nothing), and the room its "auto" margins took, which
  // measures the block without (a cell sized by its content holds the
  // block's box and its other margins alone).
  std::optional<Integer> StyledContentWidth;
  Integer AutoMarginRoom = 0;
  // The block's own "position": 0 in the flow ("static"), 1 relative, 2
  // absolute, 3 fixed. A block of 1 to 3 is what the blocks out of the
  // flow inside it are placed against.
  Byte Placement = 0;
  // The content, before the children are built.
  virtual void InspectContent(htmldoc::TpsDataChunk& aContent) {}
  // What follows the block in the parent's list.
  virtual void InspectFollowing(htmldoc::TpsDataChunk& aRest) {}
  // In the reveal-tags mode, after the box metrics: the insets widened to
  // the label's room (TpsStickyWindow::LabelRoom), so that no label hides
  // the block's content or the label of a block inside it.
  virtual void ReserveLabelRoom(const TpsRect& aRoom);
  // Without content it still gets an empty line, for the caret to stand in.
  virtual bool HoldsLineWhenEmpty() { return true; }
  // In a print preview, a block crossing a sheet's end goes to the next
  // sheet whole (not one that only groups others that go on their own).
  virtual bool KeepsToOneSheet() { return true; }
  // The text line a left press at aPoint (absolute) that hit no line goes
  // to: the line nearest to it vertically among the block's, or the whole
  // page's when the block holds none.
  virtual TpsWindow* LineForPress(const TpsPoint& aPoint);
  // The rows the lines in a block went down on paper to begin on the next
  // sheet: without them the block is as tall as it stands on one sheet.
  static Integer SheetBreakRowsWithin(TpsWindow& aBlock);
  // The rows the block went down on paper, whole, to begin on the next
  // sheet: a pass that takes the sheets back (a cell reaching down before
  // its rows grow) brings it back up by them.
  Integer SheetMoveRows = 0;

  // The list starts (after blanks and kept-verbatim elements) with an
  // opening tag of that code.
  static bool ChunkStartsWithTag(const htmldoc::TpsChunkElement* aFirst, Byte aTagCode);
  static bool ChunkStartsWithTag(htmldoc::TpsDataChunk& aChunk, Byte aTagCode);

  // A key in text standing directly in a div (a page of bare text in the
  // program's wrapper div) takes out only the focused line, the line before it
  // (a word may go back up to it) and those after it down to the next
  // line break (the words they wrap depend on it); false, with nothing
  // taken, where the lines cannot be laid out apart from the rest.
  bool ExtractBlocks(TpsWindow* aFirst, TpsWindow* aLast, bool aSiblings) override;

 protected:
  // With only some lines out: the whole content, as a whole extraction
  // takes it, unless the edit under way keeps to the cursor.
  void WidenExtraction() override;
  // The lines taken out laid out again in their place, those after them
  // moved; the area shown anew is that of the lines that changed, and all
  // below them where the height changed.
  void LayoutEditedChild() override;
  bool EditChunkOpensContent() override;
  // The factory's test; the class answers whether it takes aCode.
  void ClearFloats();
  // The side the block floats to beside the flow by its own "align" (a
  // table's): 0 left, 1 right; -1 when it stands in the flow.
  virtual Integer SideItFloatsTo() const { return -1; }
  // Builds the children and, in a print preview, moves the block to the
  // next page when it would cross a page boundary.
  void BuildChildren(htmldoc::TpsDataChunk& aContent);
  void AddRevealTagsLabel();
  // The tag name in upper case.
  virtual AnsiString LabelCaption();
  void BuildContent(htmldoc::TpsDataChunk& aContent);
  bool LiesOnOnePage();

 private:
  // The block's own "position", and, out of the flow, its flags and its
  // listing with the manager.
  void ReadPlacement();
  // The offsets of a block out of the flow: where it stands against the
  // block it is placed in (its width too when both sides are given). The
  // sides it leaves "auto" stay where the flow put it. aLaidOut: its
  // height is known, so that "bottom" places it.
  void PlaceOutOfFlow(bool aLaidOut);
  // Out of the flow with both "left" and "right" given: its width spans
  // the room between them.
  bool FSpansOffsets = false;
  // A line as it stood when taken out: where, and the elements it showed
  // (the cursor left out: the caret is drawn apart).
  struct TpsLineTakenOut {
    Integer Top = 0, Left = 0, Width = 0, Height = 0;
    std::vector<uint32_t> Ids;
  };
  struct TpsLinesTakenOut {
    // The bottom of the last line taken out, in the block's coordinates.
    Integer Bottom = 0;
    // The style the last one ended with, which the line after it took
    // over.
    std::vector<Integer> StyleEnd;
    Integer TrailingMargin = 0;
    std::vector<TpsLineTakenOut> Lines;
    // Whether lines of the block follow them.
    bool HasFollower = false;
    // Whether the line before them ends, and the line after them starts,
    // with blanks: blanks at the matching end of the lines would run on
    // into them, for a clean-up of the whole content to collapse.
    bool BlankBefore = false, BlankAfter = false;
    // Whether the line before them wraps into the first of them, and the
    // first word that line left to it.
    bool WrapsIntoFirst = false;
    std::vector<uint32_t> FirstWord;
  };
  std::unique_ptr<TpsLinesTakenOut> FLinesOut;
  // Set while an edit runs that reads and changes only the elements next
  // to the cursor (typing, a line break, a character deleted): the lines
  // taken out hold all it needs.
  bool FEditKeepsToCursor = false;
  // The blanks an edit left the cursor keeping apart (between two, or
  // beside one at an end of the content): only a key in the lines that
  // hold them keeps to those lines, their clean-up collapsing them once
  // the cursor has gone; a key elsewhere takes the whole content.
  std::vector<uint32_t> FKeptBlanks;
  // Whether a clean-up of the whole content would leave it as it stands:
  // a page as read may hold runs of blanks around its line breaks that
  // such a clean-up collapses, and one of some lines would leave those
  // outside them. Known once such a clean-up has run; asked of the content
  // (once) where it was built from elsewhere.
  std::optional<bool> FCleaned;
  bool CleanUpLeavesContent();
  // Whether such a clean-up would change nothing but runs of blanks (and
  // blanks at the content's start): every child a line of plain text.
  bool CleanUpOnlyCollapsesBlanks();
  // Set by a key's lines taken out of content a clean-up of the whole
  // would collapse runs of blanks in: if the key keeps to the cursor,
  // those runs collapse in place outside the lines, and only the lines
  // are laid out again.
  bool FOutsideToCollapse = false;
  // Drops, in the lines left in place and the block's own lists, each
  // blank a clean-up of the whole content drops whatever the key does
  // in the lines taken out; false, with nothing changed, where a child is
  // not a line of plain text.
  bool CollapseBlanksOutsideLinesOut();
  // The one blank of the line before the lines taken out that a blank at
  // their start, after the key, follows in one run: gone from that line
  // as it stands, where it takes no room (only a line break after it);
  // false, with nothing changed, elsewhere.
  bool DropBlankEndingLineBefore();
  // Set while the whole content taken out is cleaned up and laid out.
  bool FCleaningWhole = false;
};

class TpsExplicitDivNode : public TpsDivNode {
 public:
  using TpsDivNode::TpsDivNode;
  // Its blocks and lines stand one below the other, as the body's do.
  bool StacksChildren() const override { return true; }
};

class TpsHeadingNode : public TpsDivNode {
 public:
  using TpsDivNode::TpsDivNode;
};

class TpsBlockQuoteNode : public TpsDivNode {
 public:
  using TpsDivNode::TpsDivNode;
  // Its blocks and lines stand one below the other, as the body's do.
  bool StacksChildren() const override { return true; }
};

class TpsParagraphNode : public TpsDivNode {
 public:
  using TpsDivNode::TpsDivNode;
};

class TpsListNode : public TpsDivNode {
 public:
  using TpsDivNode::TpsDivNode;
  void HandleMessage(TpsMessage& aMessage) override;
  // A list inside a list stands without the space above and below that
  // the editor's sheets give a list, as a browser sets it; the page's own
  // margins hold.
  void LoadBoxMetrics(bool aMargins, bool aBorders, bool aPadding) override;

  // The lists around aNode (aNode itself left out).
  static Integer ListsAround(const TpsWindow* aNode);

  // Over the children that answer "is a list item".
  static Integer GetItemNumber(TpsWindow* aList, TpsWindow* aItem);
  static Integer GetItemCount(TpsWindow* aList);
  static TpsWindow* GetItem(TpsWindow* aList, Integer aIndex);

  // The marker a browser shows before an item of the list: its
  // list-style type (the page's style for the item or the list, else the
  // item's or the list's own "type" attribute, else the list's kind: a
  // number in an ordered list, a disc, circle or square by how deep an
  // unordered list stands) and, for a counted type, the number's text with
  // its full stop. The count starts at the list's "start" and an item's
  // "value" sets it for itself and the items after it.
  // "none": the item shows no marker.
  static constexpr Integer kNoMarker = -1;
  struct TMarker {
    Integer Type = 0;  // the list-style type's value, or kNoMarker
    WideString Text;   // empty for a bullet
  };
  static TMarker ItemMarker(TpsWindow* aList, TpsWindow* aItem);
};

class TpsListItemNode : public TpsDivNode {
 public:
  using TpsDivNode::TpsDivNode;
  void HandleMessage(TpsMessage& aMessage) override;
  // Enter in an empty item: the item goes and the caret leaves the list,
  // in a paragraph of its own unless a cell holds it.
  void LeaveListByEnter();

  // The first child of the item that is a list.
  static TpsWindow* FindNestedList(TpsWindow* aItem);
  // The item's list has more than two children and the item is neither
  // the first nor the last.
  static bool IsMiddleItem(TpsWindow* aItem);
  // The item's first text line.
  static TpsWindow* GetFirstTextLine(TpsWindow* aItem);
};

// Fills the factory's slots for the paragraph .. list item classes and the
// text line (the table classes are registered by their own layer). Once
// per process; the body calls it.
void RegisterLayoutNodeClasses();

}  // namespace htmlview
