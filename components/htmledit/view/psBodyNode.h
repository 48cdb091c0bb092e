#pragma once
// The root of the view-node tree: the document's body. It places the page
// in the control, lays out the whole body, paints the page background and,
// after the flow, the floated windows, and sends a mouse press that hit no
// text to the nearest text line.
#include <cstdint>
#include <memory>
#include <vector>

#include "htmledit/doc/psDeferredCopies.h"
#include "htmledit/view/psBlockNode.h"

namespace htmlview {

class TpsBodyNode : public TpsBlockNode {
 public:
  // The editor must be given.
  explicit TpsBodyNode(IpsEditorHost* aEditor);

  void HandleMessage(TpsMessage& aMessage) override;
  void Paint(TpsAbstractCanvas& aCanvas, bool aPaintChildren) override;
  // Each flowing child is laid out where the one before it ends, and an
  // edit moves all those after it by one distance.
  bool StacksChildren() const override { return true; }
  // Body coordinates, not clipped to the padding box.
  void PaintRect(Integer aLeft, Integer aTop, Integer aRight, Integer aBottom) override;
  void LayoutChunk(htmldoc::TpsDataChunk& aChunk) override;
  // The flowing children from aFromChild through aToChild; the body's own
  // tags may start or end a range but are never marked.
  void MarkSelection(TpsSelectionMarkRequest& aRange, TpsWindow* aFromChild, TpsWindow* aToChild) override;
  // (the body, its opening tag, the body, its closing tag): all of the
  // body's content, for a line that stands directly in the body.
  void GetBlockRange(TpsSelectionRange& aRange) override;

  // Only outside the memo style.
  void CenterHorizontally(Integer aClientWidth);
  TpsAbstractCanvas* GetCanvas() const;
  static TpsWindow* GetNextFlowSibling(TpsWindow* aParent, TpsWindow* aChild);

  // On the gathered list: the block around the marker split in two, both
  // halves keeping its tag, class and style.
  void SplitBlockAtMarker(Integer aMarker, bool aRemoveMarker);
  // ".x" and "x" alike; empty removes the class.
  void SetCursorBlockClass(const AnsiString& aClass);

  Integer BodyStyleId = -1;

  // On screen, in a page without floated windows: blocks in the flow.
  bool ExtractBlocks(TpsWindow* aFirst, TpsWindow* aLast, bool aSiblings) override;

  // The whole page as an undo step: what AddSnapshotPieces gives, in runs
  // of neighbouring children. A run whose children are the same windows
  // as at the last step, none changed since, is that step's run, shared;
  // a key in a big page makes one run anew and walks none of the blocks
  // it left alone.
  void AddSnapshotGroups(htmldoc::TpsPieceGroups& aGroups);
  // The runs of the next step made ahead, for a page just laid out whole
  // from a list holding no mark: a run of blocks of plain lines as a
  // promise of its copies (TpsDeferredCopies), which stands until one of
  // its lists changes. The first key after a page opened then walks no
  // block it leaves alone and copies only the runs it changes.
  void PromiseSnapshot();
  void BeforeDestruction() override;

 protected:
  void WidenExtraction() override;
  void LayoutEditedChild() override;

 private:
  // The whole-document edits; false for other messages.
  bool HandleBodyEdit(TpsMessage& aMessage);
  // Enter: splits unless that would make a second empty block in a row
  // where the editor allows none.
  void SplitForEnter(const TpsMessage& aMessage);
  // The block before and/or after those taken out joins them, where an
  // edit must look at its neighbour; false where the neighbour is missing
  // or cannot be laid out apart from the page (then the whole page is).
  bool ExtractNeighbours(bool aBefore, bool aAfter);
  void DeleteImageElement(uint32_t aElementId);
  // The bottom the last child taken out had: where the nodes after it
  // began (in the coordinates of their parent).
  Integer FEditedChildBottom = 0;
  // The trailing margins of the last child taken out and of each div
  // around it up to the body's child: the node after each collapsed its
  // own top margin with it.
  std::vector<Integer> FEditedTrailingMargins;
  // The style the last child taken out ended with: a line standing after
  // it in its div (the div's own text, a pre's lines) took its style over
  // from it, and stands while the new last node ends the same.
  std::vector<Integer> FEditedStyleEnd;
  static std::vector<Integer> StyleEndOf(TpsWindow* aNode);
  // Whether the nodes after aLast, the last node laid out, moved by one
  // distance stand where a whole layout puts them.
  bool FollowersStand(TpsWindow* aLast, TpsWindow* aFollower);
  // A div whose children an edit may lay out again on their own, the div
  // itself only growing or shrinking to them: the plain block containers,
  // not lists (their items count), tables or cells (their columns share
  // the width).
  static bool LaysOutChildrenApart(const TpsWindow* aNode);
  // The block whose children are out: the body, or a div inside it.
  TpsBlockNode* EditedParentBlock();
  // Takes out aParent's children aFrom through aTo; false, with nothing
  // taken, where they cannot be laid out apart from the rest.
  bool ExtractChildren(TpsBlockNode* aParent, Integer aFrom, Integer aTo);
  // After the blocks laid out in a div changed its height: the div's
  // parents grown or shrunk to it, and each one's followers moved.
  void PropagateHeight(TpsBlockNode* aParent);
  // The nodes laid out in place would leave those after them standing
  // where they do not belong: the whole page laid out from its list.
  void RelayoutWhole();

  struct SnapshotMember {
    TpsWindow* Node;  // only compared: it may have gone since
    uint64_t Birth;
    uint64_t Version;
    // A line whose list the run's watch hears of: its change or its going
    // tells, so neither its birth nor its version is read.
    bool Watched = false;
  };
  class LineWatch;
  struct SnapshotRun {
    // A run made anew: each member with the birth and version it had.
    std::vector<SnapshotMember> Members;
    // A promised run's members, the windows alone: while its promise
    // stands none of them changed or went, so neither is asked. A big
    // page's open promises thousands of runs, kept as long as the page.
    std::vector<TpsWindow*> PromisedMembers;
    htmldoc::TpsSharedPieces Pieces;
    // The lists of the run's lines, watched: the run holds until one of
    // them changes or goes.
    std::shared_ptr<LineWatch> Lines;
    // Every member kept its pieces: the run holds while none changes.
    bool Kept = false;
    // Every member is a line the run's watch holds.
    bool AllWatched = false;
    // The members stood one right after the other when the run was made,
    // no other window between them.
    bool Adjoining = false;
    // The run's copies only promised: it holds until a list tells.
    std::shared_ptr<htmldoc::TpsDeferredCopies> Promised;
    // Where a promised run stood among its parent's children (Start, and
    // End after its last member), while the parent (by its birth) is at
    // the snapshot version it had then: its children are the same.
    uint64_t ParentBirth = 0;
    uint64_t ParentVersion = 0;
    Integer Start = -1;
    Integer End = -1;
  };
  // Where aRun's members stand from the child aFrom on, one after the
  // other with only windows outside the flow between; -1 when they do not.
  static Integer MatchSnapshotRun(const SnapshotRun& aRun, const TpsWindow* aParent, Integer aFrom);
  // aAdjoining: the nodes stand one right after the other.
  SnapshotRun MakeSnapshotRun(const std::vector<TpsDocumentNode*>& aNodes, bool aAdjoining);
  // A promised run of the aCount blocks of plain lines from aNodes on,
  // aChunks their lists (TpsBlockNode::AddPromisableChunks).
  static SnapshotRun MakePromisedRun(TpsDocumentNode* const* aNodes, size_t aCount,
                                     const std::vector<htmldoc::TpsDataChunk*>& aChunks);
  // The runs the step takes again and those made anew (promised with
  // aPromise), with the groups of the step.
  void MakeSnapshotGroups(htmldoc::TpsPieceGroups& aGroups, bool aPromise);
  struct SnapshotWalk;
  // aParent's children, in runs (the runs kept in FSnapshotRuns, their
  // pieces and those of the divs' own tags in the walk's groups).
  void AddSnapshotChildren(TpsBlockNode* aParent, SnapshotWalk& aWalk);
  // Whether aChild's children make runs of their own in an undo step.
  static bool SnapshotsChildrenApart(TpsWindow* aChild);
  std::vector<SnapshotRun> FSnapshotRuns;
  // The divs' own tags, each a group of one, in the page's order.
  std::vector<htmldoc::TpsSharedPieces> FSnapshotTags;
  // The body's own tags, each a run of one, shared while its copy is.
  htmldoc::TpsSharedPieces FSnapshotLeading;
  htmldoc::TpsSharedPieces FSnapshotTrailing;
  uint64_t FSnapshotTagSerial = 0;
};

}  // namespace htmlview
