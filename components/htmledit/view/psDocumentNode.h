#pragma once
// The base of every view node. A document node is a window that also
// knows its editor (through the root), its style stack, its CSS box and,
// while an edit runs, the node list taken out of the view. The root's
// message handler carries out the editor's editing commands on that list:
// a command takes the whole content out (550), changes the list through a
// series of messages and lays it out again (560). TpsSkinNode wraps an
// image; the node factory turns a node list into view nodes.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "htmledit/doc/psDataChunk.h"
#include "htmledit/doc/psStyleSheets.h"
#include "htmledit/view/psEditorHost.h"
#include "htmledit/view/psHints.h"
#include "htmledit/view/psWindows.h"

namespace htmldoc {
class TpsTableDataAccess;
}

namespace htmlview {

// What a selection mark walk carries (built by the text selection).
class TpsSelectionMarkRequest;

// A stretch of one of the view's own lists, First to Last, and where a
// gathering of such stretches stands.
using TpsListRun = htmldoc::TpsListStretch;
struct TpsListRuns {
  std::vector<TpsListRun> Runs;
  // The first cursor met is left out of the stretches (and this cleared).
  bool LeaveOutCursor = false;
};

class TpsDocumentNode : public TpsWindow {
 public:
  // A node under aParent finds its editor through the root; the root is
  // given it.
  explicit TpsDocumentNode(TpsWindow* aParent, IpsEditorHost* aEditor = nullptr);

  // --- Virtual operations ---
  std::unique_ptr<TpsHintWindow> CreateHintWindow(const TpsPoint& aPoint, TpsHintTriggerArea* aArea,
                                                  const AnsiString& aText) override;
  void HandleMessage(TpsMessage& aMessage) override;
  // The content taken out is handed over; otherwise the non-floating
  // children's lists, in order.
  virtual std::unique_ptr<htmldoc::TpsDataChunk> GetChunk(bool aAsCopy);
  // What GetChunk(true) gives, added at aOut's end. A copy of a whole page
  // (a save) is made so in one list: no list for each line and block to
  // be joined, and each line read once. The base asks GetChunk(true).
  virtual void AppendChunkCopy(htmldoc::TpsDataChunk& aOut);
  // The elements AppendChunkCopy would copy, in the same order, as the
  // stretches of the view's own lists they stand in: a page is written
  // from them without a copy. False when some are in no list the view
  // keeps (content taken out for an edit, a list that reads another's
  // elements): only a copy has them then. The base gathers the children's.
  virtual bool AppendListRuns(TpsListRuns& aRuns);
  // aList's elements, split where a left-out cursor stands; false when the
  // list reads another's elements.
  static bool AppendRunsOfList(const htmldoc::TpsDataChunk* aList, TpsListRuns& aRuns);
  // What GetChunk(true) gives, as pieces to be joined in order (an undo
  // step): a piece of the page left as it was when last asked is the copy
  // made then, shared. The base copies afresh.
  virtual void AddSnapshotPieces(htmldoc::TpsChunkPieces& aPieces);
  // Whether the pieces the last AddSnapshotPieces gave stay right until
  // SnapshotVersion() moves.
  virtual bool SnapshotKept() const { return false; }
  virtual TpsRect GetBoundsRect() { return BoundsRect; }
  // Pushes the element's tag, class and style-attribute ids (each not -1),
  // with what its presentational attributes give after the tag's rule.
  virtual void InitFromTag(htmldoc::TpsChunkElement* aElement);
  // The styles the element's own attributes stand for ("border" of a
  // table): above the sheet's rule for the tag name, where the built-in
  // sheet gives the element its defaults ("table { border: 0px }"), and
  // below its class and its style attribute. The base pushes none.
  virtual void PushAttributeStyles(htmldoc::TpsHtmlTag& /*aTag*/) {}
  // -1, -1, -1 in the base.
  virtual void GetVerticalRange(Integer& aTop, Integer& aLeft, Integer& aRight);
  virtual void LoadBoxMetrics(bool aMargins, bool aBorders, bool aPadding);
  // Content aWidth wide that the node's width does not hold: the base asks
  // the parent. True when a table cell around it widens its column for it
  // (in the table's next pass); nothing else makes room.
  virtual bool RequestWidth(Integer aWidth);
  // The vertical margins that end at the node's bottom edge, which the
  // margin of what follows collapses with, as a browser's do: the base's
  // own bottom margin.
  virtual Integer TrailingMargin() { return MarginBottom; }
  // Whether the first child's top margin adjoins the node's own (nothing
  // between them): none in the base.
  virtual bool AdjoinsFirstChild() { return false; }
  // What the node's height gives up as its bottom margin collapses with
  // the trailing margins of aLastChild, its last in-flow child: none in
  // the base.
  virtual Integer BottomMarginCollapse(TpsWindow* /*aLastChild*/) { return 0; }
  virtual void ChildHeightChanged(TpsWindow* aChild, Integer aDelta);
  virtual uint32_t GetFirstElementId();
  // The first element of what GetChunk(true) gives, found without copying
  // what follows it (the caret's context asks for the opening tags of the
  // blocks around it, and a page may be one block). A node that has to
  // copy to answer keeps the copy in aKeep.
  virtual const htmldoc::TpsChunkElement* FirstChunkElement(std::unique_ptr<htmldoc::TpsDataChunk>& aKeep);
  // Nothing in the base.
  virtual void MarkSelection(TpsSelectionMarkRequest& aRange, TpsWindow* aFromChild, TpsWindow* aToChild) {}
  virtual std::unique_ptr<htmldoc::TpsDataChunk> CopyChunk();
  virtual bool IsTableCell() { return false; }
  // Consumes the node's elements from the front of the list. The base only
  // marks the node as being laid out.
  virtual void LayoutChunk(htmldoc::TpsDataChunk& aChunk);
  // 0 in the base.
  virtual uint32_t FindElement(uint32_t aIdA, uint32_t aIdB) { return 0; }
  virtual bool ContainsElement(uint32_t aId, TpsDocumentNode* aOtherNode) { return false; }
  virtual void NotifyChildren();
  // True for an image node, with its alignment (0 left, 1 right, 2 middle,
  // 3 top, 4 bottom, 5 none).
  virtual bool GetImageAlignment(Byte& aAlignment) { return false; }
  // The element the node stands for, as a selector sees it; false for a
  // node that stands for none (a line, a picture's wrapper), as the base.
  virtual bool GetSelectorSubject(htmldoc::TpsSelectorSubject& /*aSubject*/) { return false; }
  // The elements around the node's lines (its own, then those it stands
  // in), as TpsNodeAncestors reads them from the node; read once while a
  // LineAncestorsKept of the node is alive, on each call otherwise.
  void AppendLineAncestors(std::vector<htmldoc::TpsSelectorSubject>& aList);
  // While the node builds its lines, the elements around them stay as they
  // are: every inline element that a rule naming the elements around one
  // matches asks for them, and a long paragraph holds thousands.
  class LineAncestorsKept {
   public:
    explicit LineAncestorsKept(TpsDocumentNode& aNode) : FNode(aNode), FOuter(aNode.FKeepLineAncestors) {
      aNode.FKeepLineAncestors = true;
    }
    ~LineAncestorsKept() {
      FNode.FKeepLineAncestors = FOuter;
      if (!FOuter) FNode.FLineAncestors.reset();
    }
    LineAncestorsKept(const LineAncestorsKept&) = delete;
    LineAncestorsKept& operator=(const LineAncestorsKept&) = delete;

   private:
    TpsDocumentNode& FNode;
    bool FOuter;
  };

  // --- Other operations ---
  TpsDocumentNode* GetRootNode();
  TpsDocumentNode* GetParentNode() const;
  void SetParentNode(TpsWindow* aParent) { Parent = aParent; }
  IpsEditorHost* GetEditor() const { return Editor; }
  TpsWindowManager* GetWindowManager();
  const htmldoc::TpsCSSAttributeList* GetStyleAttributes();
  void PrepareStyleStack();
  void SaveStyleEndState();
  Integer GetParentContentWidth();
  // The margins already standing above the node's top edge that its own
  // top margin collapses with: the previous sibling's trailing margins or,
  // for a first child, the parent's collapsed top margin where they adjoin.
  Integer MarginsAbove();
  // aMargin less what the margins above already give (collapsed, the
  // larger of the two stands); the collapsed margin is kept for the
  // node's first child.
  Integer CollapseTopMargin(Integer aMargin);
  // A length the page gives in pixels, in pixels of the surface laid out
  // on (IpsEditorHost::DevicePixels); as given without an editor.
  Integer DevicePixels(Integer aPixels) const { return Editor ? Editor->DevicePixels(aPixels) : aPixels; }
  // A length of the element's box as the page writes it ("120px", "50%",
  // "1.5em", "2rem"), in pixels of the surface: a percentage is a share of
  // aRoom (already in those pixels), em counts the element's own font
  // size, rem the page's root size, ex the x-height of the element's font;
  // nothing for "auto", "none" and what reads as no length. A negative
  // length is given as it reads, for the caller to refuse where a browser
  // does.
  std::optional<Integer> BoxLengthPixels(const AnsiString& aText, Integer aRoom) const;
  // The height of a lower-case x in the element's font, in pixels of the
  // surface, as the surface measures that font; none without a surface
  // (an ex is then half an em, as the sheet's reading of a length has it).
  std::optional<double> XHeightPixels() const;
  // The width, in pixels of the surface, a margin or padding given as a
  // share ("10%") is of: that of the content of the block the node stands
  // in, less the room custom blocks around the node take; none where the
  // view knows no such block, or a table around the node measures its
  // content, where a browser counts the share as nothing.
  virtual std::optional<Integer> ShareRoom();
  Integer GetHorizontalMargins() const { return MarginLeft + MarginRight; }
  Integer GetHorizontalBorders() const { return BorderLeft + BorderRight; }
  Integer GetHorizontalInsets() const { return InsetLeft + InsetRight; }
  void SetFocus();
  void ClearFocus();
  void SetCapture();
  void ReleaseCapture();
  void PostMessage(TpsMessagePtr aMessage, bool aProcess);
  // A query (kind command, kept by the sender) straight to the window's
  // handler; its Result.
  static bool QueryNode(TpsWindow* aWindow, Integer aId);
  static bool IsBlockNode(TpsWindow* aWindow) { return QueryNode(aWindow, psmIsBlockNode); }
  static bool IsTextNode(TpsWindow* aWindow) { return QueryNode(aWindow, psmIsTextNode); }
  static bool IsListItemNode(TpsWindow* aWindow) { return QueryNode(aWindow, psmIsListItemNode); }
  static bool IsTableNode(TpsWindow* aWindow) { return QueryNode(aWindow, psmIsTableNode); }
  static bool IsListNode(TpsWindow* aWindow, bool& aOrdered);
  bool IsInsideTable();
  TpsWindow* NearestTextNodeByY(Integer aY);
  TpsWindow* NearestTextNodeAtPoint(Integer aX, Integer aY);
  TpsWindow* BlockNodeAt(Integer aX, Integer aY);
  // The text line closest to a point off the glyphs: the vertical
  // distance to the line's band decides (none inside it), then the
  // horizontal one to its extent; the first in document order on ties.
  TpsWindow* TextNodeClosestTo(Integer aX, Integer aY);
  vcl::TPoint DocumentToScreen(const TpsPoint& aPoint);
  void GetEnclosingTable(htmldoc::TpsChunkElement*& aStart, htmldoc::TpsChunkElement*& aEnd);
  std::unique_ptr<htmldoc::TpsTableDataAccess> GetTableAccess();
  // Takes the content out for an edit (550).
  void ExtractChunk();
  // Takes out only the children from aFirst through aLast (the one that
  // holds the focused line where either is null), the text cursor among
  // them, where the rest stays laid out around them; false, with nothing
  // taken, where it cannot or where either is no longer a child. With
  // aSiblings, the two are blocks that stand side by side in one parent,
  // which may be a div inside this node.
  virtual bool ExtractBlocks(TpsWindow* /*aFirst*/, TpsWindow* /*aLast*/, bool /*aSiblings*/) { return false; }
  // The root's child that holds aWindow (itself, when it is one); nullptr
  // for the root. Named when an edit is posted, it outlives the nested
  // blocks the edit's own steps free before the root takes its content.
  static TpsWindow* ChildOfRootHolding(TpsWindow* aWindow);
  // The content an edit has taken out, handed over whole: where only some
  // children's was taken, the others' with it, in order.
  std::unique_ptr<htmldoc::TpsDataChunk> TakeEditedContent();
  // The clean-up passes run on the content before a relayout.
  void CleanUpChunk();
  // The passes of the clean-up that collapse blanks and drop empty inline
  // pairs, run on aChunk until none changes it; true when one did. With
  // aOpensContent the blanks at its start go too.
  static bool CollapseBlanksAndEmptyPairs(htmldoc::TpsDataChunk& aChunk, bool aOpensContent);
  // Whether those passes would change the list aRuns' stretches make when
  // joined in order, read where they stand: a div of thousands of lines
  // is asked without a copy of it. Without aBlanks only the pairs they
  // would take out are asked of.
  static bool CollapsesBlanksOrEmptyPairs(const TpsListRuns& aRuns, bool aOpensContent, bool aBlanks = true);
  // On the focused block of the content taken out.
  void SetBlockAlignment(Byte aAlignment);

  // --- Fields ---
  // A page keeps a node for each of its lines, blocks and pictures: the
  // fields stand so that no padding falls between them.
  Integer TagStyleId = -1;
  Integer ClassStyleId = -1;
  Integer StyleAttributeId = -1;
  Integer HeightBeforeEdit = 0;
  // The serial of the sheet the three ids above were read under.
  uint64_t IdsSheetSerial = 0;
  std::unique_ptr<htmldoc::TpsDataChunk> EditChunk;
  std::unique_ptr<htmldoc::TpsStyleStack> StyleStack;
  vcl::TCursor MouseCursor = vcl::crDefault;
  // The top margin collapsed with the margins above (CollapsedMarginTop).
  bool TopMarginCollapses = false;

 private:
  bool FKeepLineAncestors = false;
  // Held only while the node builds its lines: a pointer, not the list
  // itself, in each of a page's hundred thousand nodes.
  std::unique_ptr<std::vector<htmldoc::TpsSelectorSubject>> FLineAncestors;

 public:
  Integer MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;
  // The top margin as collapsed with those above the node.
  Integer CollapsedMarginTop = 0;
  // The node's own top margin before it collapsed, where it did.
  Integer OwnMarginTop = 0;
  Integer BorderLeft = 0, BorderTop = 0, BorderRight = 0, BorderBottom = 0;
  TpsRect Padding{0, 0, 0, 0};
  // The style and colour of the first side (top, right, bottom, left)
  // that has a border style; 1 (none) when no side has one.
  TColor BorderColor = 0;
  Integer BorderStyle = 1;
  // Each side's own (left, top, right, bottom).
  TpsBorderSides BorderSides;
  Integer InsetLeft = 0, InsetTop = 0, InsetRight = 0, InsetBottom = 0;
  TpsRect BoundsRect{-1, -1, -1, -1};

 protected:
  ~TpsDocumentNode() override;
  void BeforeDestruction() override;
  // The root's edit operations on the content taken out; true when the id
  // was one of them.
  bool HandleEditOperation(TpsMessage& aMessage);
  // A consistency check that the content is out; the whole content
  // unless the operation keeps to the cursor's block.
  void RequireContentOut(bool aWholeContent = true);
  // With one child's content out: the others' put in with it, around it.
  virtual void WidenExtraction() {}
  // With one child's content out: what it has become laid out in its
  // place, the nodes after it moved.
  virtual void LayoutEditedChild() {}
  // Whether the content taken out for the edit starts where the node's
  // own content starts: its leading blanks are then the content's, which
  // the clean-up drops. A node that took out only some lines further down
  // keeps them: they follow a line break or a word of the lines before.
  virtual bool EditChunkOpensContent() { return true; }
  // Where an edit of some of this node's children stands; only a node
  // that runs such an edit (the root) ever holds one, made when first
  // asked.
  struct TpsEditedChildren {
    // While one child's content is out, its place; after its layout, the
    // first of the nodes laid out there and their count. -1: all is out.
    Integer ChildIndex = -1;
    Integer ChildCount = 0;
    // Whose children those are: a block inside this node (a div the page
    // is wrapped in), or null for this node's own.
    TpsWindow* Parent = nullptr;
    // Set by LayoutEditedChild: the area the screen must show anew
    // (document coordinates); none: the whole view.
    std::optional<TpsRect> Area;
  };
  TpsEditedChildren& Edited() {
    if (!FEdited) FEdited = std::make_unique<TpsEditedChildren>();
    return *FEdited;
  }
  // After this block was laid out again in its place: what the screen
  // must show anew; none: the whole view.
  std::optional<TpsRect> AreaShownAnew();
  // The non-floating children's pieces, in order.
  void AddChildSnapshotPieces(htmldoc::TpsChunkPieces& aPieces);
  // Copies of the non-floating children's elements, in order.
  void AppendChildCopies(htmldoc::TpsDataChunk& aOut);
  // Their stretches, in order, as AppendListRuns.
  bool AppendChildListRuns(TpsListRuns& aRuns);

  IpsEditorHost* Editor = nullptr;  // the editor component; not owned

 private:
  std::unique_ptr<TpsEditedChildren> FEdited;
  void Relayout();
  void CollectTextNodes(std::vector<TpsWindow*>& aNodes);
  // Edit operations on the content taken out.
  void InsertText(TpsMessage& aMessage);
  void DeleteWord(bool aBackward);
  void DeleteCharacter(bool aForward);
  void DeleteMarkedBlock(Integer aBlockMarker, Integer aCursorMarker);
  void IndentListItem(TpsMessage& aMessage);
  void OutdentListItem(Integer aMarker);
  void SetListTag(Integer aMarker, Byte aTagCode);
  void SetAlignmentOfSelectedBlocks(Byte aAlignment);
  void SetSelectedListTag(Byte aTagCode);
};

// The elements around what aFrom lays out, nearest first: aFrom's own and
// those of the nodes it stands in, up to the page's body and its html
// (which a page may leave out, and a browser does not).
class TpsNodeAncestors final : public htmldoc::TpsSelectorAncestors {
 public:
  explicit TpsNodeAncestors(TpsWindow* aFrom) : FFrom(aFrom) {}

 protected:
  void Read(std::vector<htmldoc::TpsSelectorSubject>& aList) const override;

 private:
  TpsWindow* FFrom;
};

// The wrapper of an image: exactly one child, the image node. Its owner
// is the view node in whose content the image stands.
class TpsSkinNode : public TpsDocumentNode {
 public:
  explicit TpsSkinNode(TpsWindow* aParent);
  // The only child; a consistency check that there is exactly one.
  TpsDocumentNode* GetImageNode();
  std::unique_ptr<htmldoc::TpsDataChunk> GetChunk(bool aAsCopy) override;
  void AppendChunkCopy(htmldoc::TpsDataChunk& aOut) override;
  bool AppendListRuns(TpsListRuns& aRuns) override;
  const htmldoc::TpsChunkElement* FirstChunkElement(std::unique_ptr<htmldoc::TpsDataChunk>& aKeep) override {
    aKeep = GetChunk(true);
    return aKeep ? aKeep->First() : nullptr;
  }
  void LayoutChunk(htmldoc::TpsDataChunk& aChunk) override;
  // Posts 250 to the image node with Result = aValue and processes it.
  void SetImageSelected(bool aValue);
  // The image's alignment when the one child is an image node, else 5
  // (none).
  Byte GetFloatAlignment();
  bool IsFloatingImage(TpsDocumentNode*& aImageNode);

 private:
  TpsDocumentNode* FImageNode = nullptr;
};

// --- Node factory ---

// The node classes in the order they are asked whether the leading
// elements of a list start a node of their kind.
enum class TpsNodeClass : Byte {
  Paragraph, ExplicitDiv, BlockQuote, Heading, List, ListItem, Table, TableRow, TableDataCell,
  TableHeaderCell, TableRowGroup, TableCaption, Text
};
constexpr size_t kNodeClassCount = 13;

struct TpsNodeClassEntry {
  std::function<bool(htmldoc::TpsDataChunk& aChunk)> Accepts;
  std::function<TpsWindowPtr(TpsWindow* aParent)> Create;
  // Where a node of the class can stand (empty: under any parent). A node
  // placed elsewhere would lean on a parent it does not have.
  std::function<bool(const TpsWindow* aParent)> Fits = nullptr;
};

// One slot per node class, filled by the layers that build them.
class TpsNodeFactory {
 public:
  void Register(TpsNodeClass aClass, TpsNodeClassEntry aEntry);
  void Unregister(TpsNodeClass aClass);
  const TpsNodeClassEntry* Entry(TpsNodeClass aClass) const;

 private:
  TpsNodeClassEntry FEntries[kNodeClassCount];
};

// The editor's style id for what the element's presentational attributes
// give (a font's colour, a cell's "bgcolor"), pushed before every rule of
// the page so that each of them wins over it; -1 when they give nothing.
Integer PresentationalStyleId(IpsEditorHost* aEditor, const htmldoc::TpsMarkupTag& aTag);

// The window as a document node, or none.
TpsDocumentNode* AsDocumentNode(TpsWindow* aWindow);

// The process-wide factory the view builds with.
TpsNodeFactory& NodeFactory();

// Builds nodes under aParent until the list is empty: true then; false
// when no class accepts the leading elements (or a node takes none of
// them, which would never end).
bool BuildViewNodes(htmldoc::TpsDataChunk& aChunk, TpsWindow* aParent,
                    const TpsNodeFactory& aFactory = NodeFactory());
// The same, calling aAfterNode after each node built with what is left.
bool BuildViewNodes(htmldoc::TpsDataChunk& aChunk, TpsWindow* aParent,
                    const std::function<void(const htmldoc::TpsDataChunk&)>& aAfterNode,
                    const TpsNodeFactory& aFactory = NodeFactory());

}  // namespace htmlview
