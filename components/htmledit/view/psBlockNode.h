#pragma once
// The base of every view node that stands for a block element: the body,
// the div family and the table nodes. A block keeps the piece of the node
// list that is its own (the opening tag with the blanks and kept-verbatim
// elements after it, and the closing tag with those around it) and hands
// its content to child nodes; asked for its list it joins the parts again.
// It paints its background, border and the drop bar of an image drag, and
// at the end of an edit transaction decides whether the change stayed
// local or the whole document must be laid out again.
#include <memory>
#include <vector>

#include "htmledit/view/psDocumentNode.h"

namespace htmlview {

// The canvas of the paint under way. PaintRect has no canvas parameter, and
// a block asked by a child to paint its background must draw where the
// child draws; outside a paint it is the editor's screen surface.
class TpsPaintCanvasScope {
 public:
  explicit TpsPaintCanvasScope(TpsAbstractCanvas* aCanvas);
  ~TpsPaintCanvasScope();
  TpsPaintCanvasScope(const TpsPaintCanvasScope&) = delete;
  TpsPaintCanvasScope& operator=(const TpsPaintCanvasScope&) = delete;
  static TpsAbstractCanvas* Current() { return FCurrent; }

 private:
  TpsAbstractCanvas* FSaved;
  static thread_local TpsAbstractCanvas* FCurrent;
};

// The block whose padding box the paint under way has just filled with
// its background, now painting its children over it: a child that shows
// that background through it (a line, a div with none of its own) leaves
// it as it is instead of filling it again, so that a repaint of the page
// sets each pixel of the background once. Outside a block's paint, none:
// a child painted alone fills what it covers.
class TpsFreshBackdropScope {
 public:
  explicit TpsFreshBackdropScope(const TpsWindow* aBlock) : FBlock(aBlock), FOuter(FInnermost) { FInnermost = this; }
  ~TpsFreshBackdropScope() { FInnermost = FOuter; }
  TpsFreshBackdropScope(const TpsFreshBackdropScope&) = delete;
  TpsFreshBackdropScope& operator=(const TpsFreshBackdropScope&) = delete;
  static bool Covers(const TpsWindow* aParent) { return aParent && FInnermost && FInnermost->FBlock == aParent; }
  // Whether aBlock's paint is under way around the one painting now, its
  // box filled first: what lies in its padding box outside every block
  // between (a list's marker left of its item) is as it left it.
  static bool Underlies(const TpsWindow* aBlock) {
    for (const TpsFreshBackdropScope* s = FInnermost; s && aBlock; s = s->FOuter)
      if (s->FBlock == aBlock) return true;
    return false;
  }

 private:
  const TpsWindow* FBlock;
  const TpsFreshBackdropScope* FOuter;
  static thread_local const TpsFreshBackdropScope* FInnermost;
};

// The background colour that means "no background of its own": the
// parent's shows through.
constexpr TColor kNoBackground = 0x20000000;

class TpsBlockNode : public TpsDocumentNode, private htmldoc::TpsChunkWatcher {
 public:
  explicit TpsBlockNode(TpsWindow* aParent, IpsEditorHost* aEditor = nullptr);
  ~TpsBlockNode() override;

  void HandleMessage(TpsMessage& aMessage) override;
  void Paint(TpsAbstractCanvas& aCanvas, bool aPaintChildren) override;
  // Node-local coordinates, clipped to the padding box.
  void PaintRect(Integer aLeft, Integer aTop, Integer aRight, Integer aBottom) override;
  // Whether the block's padding box shows its parent's background alone:
  // no colour and no picture of its own.
  bool ShowsParentBackground() const;
  // The colour its padding box shows: its own, else that of the nearest
  // block around it with one; kNoBackground where a picture shows.
  TColor ShownBackgroundColor() const;
  // Whether its padding box looks, unpainted, as its parent's paint left
  // it: no background of its own, or the very colour the parent shows
  // (background-color comes down the cascade to the blocks inside).
  bool LooksAsParentLeftIt() const;
  std::unique_ptr<htmldoc::TpsDataChunk> GetChunk(bool aAsCopy) override;
  void AppendChunkCopy(htmldoc::TpsDataChunk& aOut) override;
  bool AppendListRuns(TpsListRuns& aRuns) override;
  void AddSnapshotPieces(htmldoc::TpsChunkPieces& aPieces) override;
  const htmldoc::TpsChunkElement* FirstChunkElement(std::unique_ptr<htmldoc::TpsDataChunk>& aKeep) override;
  void GetVerticalRange(Integer& aTop, Integer& aLeft, Integer& aRight) override;
  std::unique_ptr<htmldoc::TpsDataChunk> CopyChunk() override;
  bool SnapshotKept() const override { return FPiecesKept; }
  // The lists an undo step copies for this block, in order, empty ones
  // too, when each may be copied later from the list alone (no embedded
  // node but a picture laid in its line, no one else watching), the
  // block's tag made ready first; false,
  // with aChunks as it was, otherwise.
  bool AddPromisableChunks(std::vector<htmldoc::TpsDataChunk*>& aChunks);

  // --- Own virtual operations ---
  virtual bool IsEmpty() { return true; }
  virtual void GetContentMetrics(Integer& aLeft, Integer& aNextTop, Integer& aWidth);
  virtual void UpdateHeight();
  // A bare block has no range: a consistency check fails.
  virtual void GetBlockRange(TpsSelectionRange& aRange);
  virtual void PrepareChunk() {}
  // The tags that open and close the block at the front of aChunk (after
  // blanks); nullptr for either when there is none.
  virtual void FindBlockTags(htmldoc::TpsDataChunk& aChunk, htmldoc::TpsChunkElement*& aOpen,
                             htmldoc::TpsChunkElement*& aClose);

  // --- Other operations ---
  htmldoc::TpsHtmlTag* GetBlockTag();
  // The block's tag, or the page's tag a custom pair stands for (a row
  // group's, a caption's).
  bool GetSelectorSubject(htmldoc::TpsSelectorSubject& aSubject) override;
  // Cuts a block off the front of aChunk into the leading part, the
  // content (returned) and the trailing part; what follows stays.
  std::unique_ptr<htmldoc::TpsDataChunk> SplitBlockChunk(htmldoc::TpsDataChunk& aChunk);
  Byte GetTextAlign();
  AnsiString GetStyleValueText(Integer aAttributeId);
  // The value of a declaration the style code has no attribute for (kept
  // as written, "vertical-align"), from the tag's style attribute, its
  // class or its tag's rule, the first that names it; empty when none.
  AnsiString GetUnknownDeclarationValue(const AnsiString& aName);
  // The attribute the page's own rules give the tag (its style attribute,
  // its class or its tag's rule, the first that sets it): the page's style
  // element, the sheets it links to and the user's changes, not the
  // editor's built-in rules nor the program's sheet, which stand in for a
  // browser's defaults. nullptr when the page sets none.
  // aIgnored, when given, passes over a declaration a browser drops (a
  // word the property has no keyword for) to the weaker rules beneath.
  const htmldoc::TpsCSSAttribute* GetPageAttribute(Integer aAttributeId,
                                                   bool (*aIgnored)(const htmldoc::TpsCSSAttribute&) = nullptr);
  AnsiString GetInlineStyleText();
  void LoadBackgroundColor();
  // The url of the cascaded background-image, its picture from the image
  // cache (one use held while the node lives).
  void LoadBackgroundImage();
  // Tiles of aGraphic laid from (aOriginX, aOriginY) row by row, those
  // meeting the viewport drawn, clipped to aClip (document coordinates).
  // A graphic with a zero side is not tiled.
  static void PaintTiles(TpsAbstractCanvas& aCanvas, vcl::TGraphic* aGraphic, Integer aOriginX, Integer aOriginY,
                         const TpsRect& aClip);
  void PaintBorder(TpsAbstractCanvas& aCanvas);
  void SetDropBar(Byte aState);
  // The rectangles (root coordinates) of the floated windows owned by this
  // block or a node inside it.
  std::vector<TpsRect> RecordFloats();
  TpsBlockNode* FindAdjacentBlock(bool aBackward);
  Integer GetContentWidth() const { return Width - InsetLeft - InsetRight; }
  // Whether a floated window belongs to this block's content.
  bool OwnsFloat(const TpsWindow* aFloat) const;

  std::vector<TpsRect> FloatsBefore;
  Integer HeightBeforeRelayout = 0;
  Byte DropBar = 0;
  bool DropBarPainted = false;
  bool ContainsFloats = false;
  std::unique_ptr<htmldoc::TpsDataChunk> LeadingPart;
  std::unique_ptr<htmldoc::TpsDataChunk> TrailingPart;
  htmldoc::TpsChunkElement* OpeningTag = nullptr;  // lives in LeadingPart
  htmldoc::TpsChunkElement* ClosingTag = nullptr;  // lives in TrailingPart
  AnsiString BackgroundImageSource;
  vcl::TGraphic* BackgroundGraphic = nullptr;  // the image cache's; not owned
  // The two parts' copies for the undo steps.
  htmldoc::TpsChunkCopyCache FLeadingCopy;
  htmldoc::TpsChunkCopyCache FTrailingCopy;

 protected:
  void BeforeDestruction() override;
  void ChildrenChanged() override { DropKeptPieces(); }
  // The transaction end: the change stayed local, or the deferred
  // messages go to the root.
  void EndTransaction();
  // The block-level edits on the gathered list; false for other messages.
  bool HandleBlockEdit(TpsMessage& aMessage);
  // Backspace at the block's start: its content joins the previous block.
  void MergeIntoPreviousBlock();
  // The dragged image (its element id) dropped at the drop bar's edge.
  void DropImage(uint32_t aImageId);
  void InsertLineBreak();
  void EnsureMarkerInParagraph(Integer aMarker);
  void LiftMarkerOutOfBlocks(Integer aMarker);
  void RemoveSpanByIndex(Integer aIndex, bool aKeepTyping, bool aWithCustomWrapper);
  void RemoveInlineTagAtMarker(Integer aMarker, bool aByCode, Byte aTagCode);
  void WrapSelection(const AnsiString& aTagText, const AnsiString& aCustomSource, bool aApply);
  void RemoveTagFromSelection(const AnsiString& aTagText);
  // Paints the background of the node-local rectangle aRect with this
  // node's colour (or its parent's when it has none).
  void PaintBackground(TpsAbstractCanvas& aCanvas, const TpsRect& aLocal);
  TpsAbstractCanvas* PaintCanvas() const;
  // A left-button move or release of a text drag whose pointer lies over
  // this block and no line of it (a margin, the padding, a gap between
  // blocks) goes on in the page's line closest to the pointer; true when
  // it was passed on.
  bool ContinueTextDragInNearestLine(TpsMessage& aMessage);
  // A change the watched lists do not see (the node's own style ids,
  // written to its tag when the next list is made).
  void DropKeptPieces(const htmldoc::TpsDataChunk* aGone = nullptr);

 private:
  // A block of text lines keeps the pieces of its last undo step, and
  // watches the lists they were copied from: the next step takes them
  // as they are unless a list changed or went, a line came or went, or
  // a tag changed anywhere; a key in a big page visits only the block it
  // changed.
  void ChunkChanged(const htmldoc::TpsDataChunk* aChunk) override;
  void KeepPieces(const htmldoc::TpsChunkPieces& aPieces, size_t aFrom, uint64_t aTagSerial);

  // The source whose cache use the node holds.
  AnsiString FCountedBackgroundSource;
  htmldoc::TpsChunkPieces FKeptPieces;
  std::vector<htmldoc::TpsDataChunk*> FWatched;
  uint64_t FKeptTagSerial = 0;
  bool FPiecesKept = false;
};

}  // namespace htmlview
