#include "htmledit/view/psDivNodes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "htmledit/doc/psLookupLists.h"
#include "htmledit/doc/psStyleSheets.h"
#include "htmledit/view/psCanvas.h"
#include "htmledit/view/psCustomBlockFrames.h"
#include "htmledit/view/psHints.h"
#include "htmledit/view/psTableNodes.h"
#include "htmledit/view/psTextNode.h"
#include "rtl/Strings.h"

namespace htmlview {

namespace {

using htmldoc::TpsChunkElement;
using htmldoc::TpsDataChunk;

TColor LabelColorForDepth(Integer aDepth) {
  switch (aDepth) {
    case 2: return 0x00FFFF;
    case 3: return 0x00FF00;
    case 4: return 0xF8A9FF;
    default: return 0xC0C0C0;
  }
}

bool IsInsideOrBlank(const TpsChunkElement* e) {
  return TpsDataChunk::IsBlank(e) || TpsDataChunk::IsMarkerElement(e) || TpsDataChunk::IsCursorElement(e) ||
         TpsDataChunk::IsIgnoreElement(e);
}

}  // namespace

Integer TpsDivNode::SheetBreakRowsWithin(TpsWindow& aBlock) {
  Integer rows = 0;
  for (Integer i = 0; i < aBlock.ChildCount(); ++i) {
    TpsWindow* c = aBlock.Child(i);
    if (auto* line = dynamic_cast<TpsTextNode*>(c))
      rows += line->SheetBreakRows();
    else
      rows += SheetBreakRowsWithin(*c);
  }
  return rows;
}

TpsDivNode::TpsDivNode(TpsWindow* aParent) : TpsBlockNode(aParent) {}

bool TpsDivNode::ChunkStartsWithTag(TpsDataChunk& aChunk, Byte aTagCode) {
  return aChunk.GetLeadingBlockTagCode() == aTagCode;
}

uint32_t TpsDivNode::GetFirstElementId() {
  return OpeningTag ? OpeningTag->Id : TpsDocumentNode::GetFirstElementId();
}

bool TpsDivNode::ContainsElement(uint32_t aId, TpsDocumentNode* aNode) {
  std::unique_ptr<TpsDataChunk> copy = GetChunk(true);
  const uint32_t stop = aNode ? aNode->GetFirstElementId() : 0;
  for (TpsChunkElement* e = copy->First(); e; e = e->Next) {
    if (stop != 0 && e->Id == stop) return false;
    if (e->Id == aId) return true;
  }
  return false;
}

bool TpsDivNode::IsEmpty() {
  std::unique_ptr<TpsDataChunk> copy = GetChunk(true);
  TpsChunkElement* open = copy->FindBlockOpenTag(copy->First(), true);
  if (!open) return true;
  TpsChunkElement* close = copy->FindPartnerTag(open, nullptr);
  for (TpsChunkElement* e = open->Next; e && e != close; e = e->Next)
    if (!IsInsideOrBlank(e)) return false;
  return true;
}

void TpsDivNode::PrepareChunk() {
  if (!OpeningTag || OpeningTag->Kind != htmldoc::ceTag) return;
  // The ids name rules of the sheet they were read under. A sheet replaced
  // since (the Stylesheet view's edit) gives the same ids to other rules:
  // written back, they would turn the element's own style into another
  // rule's, so the tag keeps its class and style as it has them.
  htmldoc::TpsStyleSheet* sheet = Editor ? Editor->StyleSheet() : nullptr;
  if (sheet && sheet->Serial() != IdsSheetSerial) return;
  OpeningTag->Tag->SetClassStyleId(ClassStyleId);
  OpeningTag->Tag->SetStyleAttributeId(StyleAttributeId);
}

void TpsDivNode::ClearFloats() {
  const htmldoc::TpsCSSAttributeList* css = GetStyleAttributes();
  const Integer clear = css && css->HasAttribute(htmldoc::CSS_CLEAR) ? css->GetEnumValue(htmldoc::CSS_CLEAR) : 0;
  if (clear < 1 || clear > 3) return;
  const auto clears = [clear](Integer aSide) { return (aSide == 0 && (clear & 1)) || (aSide == 1 && (clear & 2)); };
  const auto moveBelow = [this](const TpsRect& aFloat) {
    const Integer top = GetAbsoluteTop(), left = GetAbsoluteLeft(), right = GetAbsoluteRight();
    // The 1-pixel strip along the block's top edge.
    if (aFloat.Top <= top && aFloat.Bottom >= top && aFloat.Left <= right && aFloat.Right >= left)
      Top += aFloat.Bottom - top + 1;
  };
  TpsWindow* root = GetRoot();
  for (TpsWindow* f : root->FloatingWindows()) {
    auto* skin = dynamic_cast<TpsSkinNode*>(f);
    if (skin && clears(skin->GetFloatAlignment())) moveBelow(f->GetAbsoluteRect());
  }
  // The tables floated by their own "align" before the block clear alike;
  // not those it stands in.
  TpsWindowManager* manager = GetWindowManager();
  if (!manager || !manager->HasSideFloats()) return;
  for (TpsWindow* f : manager->SideFloats()) {
    auto* block = dynamic_cast<TpsDivNode*>(f);
    if (!block || f == this || f->WindowFlags.GetFlag(wfBeingLaidOut) || IsWithin(f) || f->IsWithin(this) ||
        FirstInDocumentOrder(this, f) == this)
      continue;
    if (clears(block->SideItFloatsTo())) moveBelow(f->GetAbsoluteRect());
  }
}

bool TpsDivNode::LiesOnOnePage() {
  if (Editor->PageHeight() <= 0) return true;
  const auto pageOf = [this](Integer y) { return Editor->PrintSheetOf(y); };
  const Integer top = GetAbsoluteTop();
  const Integer page = pageOf(top);
  if (page < 0 || pageOf(top + Height - 1) != page) return false;
  Integer lowest = -1;
  for (TpsWindow* f : GetRoot()->FloatingWindows())
    if (OwnsFloat(f)) lowest = std::max(lowest, f->GetAbsoluteBottom());
  return lowest < 0 || pageOf(lowest) == page;
}

void TpsDivNode::BuildChildren(TpsDataChunk& aContent) {
  const bool preview = Editor && Editor->IsPrintPreview();
  SheetMoveRows = 0;
  std::unique_ptr<TpsDataChunk> saved;
  if (preview) saved = aContent.Clone(false);
  InspectContent(aContent);
  BuildContent(aContent);
  UpdateHeight();
  if (!preview || !KeepsToOneSheet() || LiesOnOnePage()) return;
  const Integer h = Editor->PageHeight();
  const TpsRect margins = Editor->PrintMargins();
  const Integer absoluteTop = GetAbsoluteTop();
  const Integer inPage = ((absoluteTop % h) + h) % h;
  const bool topOnAPage = inPage >= margins.Top && inPage < h - margins.Bottom;
  // A block taller than a page's printable rows fits on no page: moved, it
  // would only leave the rows above it blank (a page whose body is wrapped
  // in one block would print an empty first page). Where it starts on a
  // page it stays, its own blocks and lines having been put on their pages
  // already. Its height is taken without the rows its lines went down to
  // the next page: a block that fits on one page moves there whole.
  if (topOnAPage && Height - SheetBreakRowsWithin(*this) > h - margins.Top - margins.Bottom) return;
  // Once: the block starts on the next page's printable rows, and stays
  // there whether it fits or not.
  TpsWindow* root = GetRoot();
  for (TpsWindow* f : TpsWindowList(root->FloatingWindows()))
    if (OwnsFloat(f)) root->FreeChild(f);
  while (ChildCount() > 0) FreeChild(Child(ChildCount() - 1));
  aContent.Clear();
  std::unique_ptr<TpsDataChunk> again = saved->Clone(false);
  aContent.InsertChunk(*again, nullptr, true);
  // A top in a page's upper margin goes down to that page's printable
  // rows, not to the next page's.
  const Integer p = (absoluteTop - inPage) / h + (inPage < margins.Top ? 0 : 1);
  SheetMoveRows = p * h + margins.Top - absoluteTop;
  Top += SheetMoveRows;
  InspectContent(aContent);
  BuildContent(aContent);
  UpdateHeight();
}

namespace {
std::vector<uint32_t> BlanksAroundCursor(const TpsDataChunk& aList);
}  // namespace

void TpsDivNode::BuildContent(TpsDataChunk& aContent) {
  // Laid out by an edit of the page around it, the block may be left with
  // the cursor between two blanks.
  const std::vector<uint32_t> kept = BlanksAroundCursor(aContent);
  if (!kept.empty()) FKeptBlanks = kept;
  // Content built from anywhere but the block's own whole clean-up (the
  // page read, an edit of the page around it, a layout that fell back)
  // may hold runs of blanks anywhere.
  if (FCleaningWhole)
    FCleaned = true;
  else
    FCleaned.reset();
  const LineAncestorsKept around(*this);
  // An empty block still gets a line: its caret has somewhere to stand.
  if (aContent.IsEmpty() && HoldsLineWhenEmpty()) {
    TpsWindow* line = AddChild(NewWindow<TpsTextNode>(this));
    static_cast<TpsTextNode*>(line)->LayoutChunk(aContent);
    return;
  }
  BuildViewNodes(aContent, this);
}

AnsiString TpsDivNode::LabelCaption() {
  AnsiString caption = GetBlockTag()->GetName();
  for (char& c : caption) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return caption;
}

void TpsDivNode::ReserveLabelRoom(const TpsRect& aRoom) {
  InsetLeft = std::max(InsetLeft, aRoom.Left);
  InsetTop = std::max(InsetTop, aRoom.Top);
  InsetRight = std::max(InsetRight, aRoom.Right);
  InsetBottom = std::max(InsetBottom, aRoom.Bottom);
}

void TpsDivNode::AddRevealTagsLabel() {
  TpsWindowManager* manager = GetWindowManager();
  if (!manager || !OpeningTag) return;
  manager->FreeStickyWindowsOf(this);
  auto label = NewWindow<TpsStickyWindow>(this, LabelColorForDepth(GetDepth()), LabelCaption());
  label->SetBoundsRect(GetRectInRoot());
  manager->AddStickyWindow(std::move(label));
}

namespace {

// A length's text as written ("auto", "50%", "120px"); empty when the
// block's own rules give none (a width is not passed on to the blocks
// inside).
AnsiString OwnLengthText(htmldoc::TpsStyleStack& aStack, Integer aId) {
  const auto* length = dynamic_cast<const htmldoc::TpsCSSLengthAttribute*>(aStack.GetOwnAttribute(aId));
  return length ? rtl::LowerCase(rtl::Trim(length->Text())) : AnsiString();
}

}  // namespace

void TpsDivNode::AdjustWidth() {
  StyledContentWidth.reset();
  AutoMarginRoom = 0;
  // Paragraphs, divs, headings, quotes, lists and their items: a table and
  // its parts size themselves by their columns.
  const Byte code = TpsDataChunk::TagCodeOf(OpeningTag);
  if (code < htmldoc::TAG_H1 || code > htmldoc::TAG_LI) return;
  const Integer room = Width;
  // A share of the room a table measuring its cells leaves open is none:
  // a browser sizes the cell by the block's content, then the share of
  // the cell it got.
  const bool measured = TpsTableNode::WithinAMeasure(this);
  const auto given = [&](const AnsiString& aText) {
    if (measured && aText.ends_with('%')) return std::optional<Integer>();
    std::optional<Integer> pixels = BoxLengthPixels(aText, room);
    // A negative width or limit is no value a browser takes.
    return pixels && *pixels >= 0 ? pixels : std::nullopt;
  };
  // The width given ("auto" and a width of no length give none), then held
  // to at most "max-width" and at least "min-width", which win over it in
  // that order; a block given none of them fills its room.
  std::optional<Integer> content = given(OwnLengthText(*StyleStack, htmldoc::CSS_WIDTH));
  const std::optional<Integer> most = given(StyleStack->GetOwnKeptDeclaration("max-width"));
  const std::optional<Integer> least = given(StyleStack->GetOwnKeptDeclaration("min-width"));
  const Integer filling = std::max<Integer>(0, room - InsetLeft - InsetRight);
  if (most && content.value_or(filling) > *most) content = *most;
  if (least && content.value_or(filling) < *least) content = *least;
  if (!content) return;
  const Integer box = InsetLeft - MarginLeft + *content + InsetRight - MarginRight;
  // What the box leaves of the room goes to the "auto" margins: shared by
  // two, to the one alone; none when the box does not fit.
  const bool autoLeft = OwnLengthText(*StyleStack, htmldoc::CSS_MARGIN_LEFT) == "auto";
  const bool autoRight = OwnLengthText(*StyleStack, htmldoc::CSS_MARGIN_RIGHT) == "auto";
  const Integer free = std::max<Integer>(0, room - box - (autoLeft ? 0 : MarginLeft) - (autoRight ? 0 : MarginRight));
  if (autoLeft) {
    const Integer shift = autoRight ? free / 2 : free;
    MarginLeft = shift;
    InsetLeft += shift;
  }
  if (autoRight) {
    MarginRight = autoLeft ? free - free / 2 : free;
    InsetRight += MarginRight;
  }
  Width = InsetLeft + *content + InsetRight;
  StyledContentWidth = *content;
  AutoMarginRoom = autoLeft || autoRight ? free : 0;
}

namespace {
// Wider than any line of a page: what a block's content takes unbroken.
constexpr Integer kUnbrokenRoom = Integer(1) << 18;
}  // namespace

void TpsDivNode::LayoutChunk(TpsDataChunk& aChunk) {
  TpsDocumentNode::LayoutChunk(aChunk);
  std::unique_ptr<TpsDataChunk> content = SplitBlockChunk(aChunk);
  InspectFollowing(aChunk);
  content->TrimBlanks(false);
  PrepareStyleStack();
  // A block nested in a custom block (a table in a fieldset, a paragraph
  // in a section) stands inside that block's margins, border and padding,
  // as the lines beside it do.
  Integer customLeft = 0, customRight = 0;
  for (const CustomBlockBox& box : OwnCustomBlockBoxes(*this)) {
    customLeft += box.Inset(kSideLeft);
    customRight += box.Inset(kSideRight);
  }
  StyleStack->BeginLevel();
  InitFromTag(OpeningTag);
  StyleStack->PushSeparator();
  StyleStack->SaveState(1);
  LoadBackgroundImage();
  LoadBoxMetrics(true, true, true);
  ReadPlacement();
  const bool outOfFlow = WindowFlags.GetFlag(wfOutOfFlow);
  // Adjoining vertical margins collapse: the larger stands, not the sum.
  // Those of a block out of the flow adjoin nothing.
  if (!outOfFlow) {
    const Integer collapsed = CollapseTopMargin(MarginTop);
    InsetTop -= MarginTop - collapsed;
    MarginTop = collapsed;
  }
  const bool labelled = Editor && Editor->RevealTags() && OpeningTag;
  if (labelled)
    if (TpsAbstractCanvas* canvas = Editor->ScreenCanvas())
      ReserveLabelRoom(TpsStickyWindow::LabelRoom(*canvas, LabelCaption()));
  LoadBackgroundColor();
  const bool placed = !WindowFlags.GetFlag(wfContentTakenOut);
  if (placed) {
    Integer left = 0, top = 0, width = 0;
    if (auto* parent = dynamic_cast<TpsBlockNode*>(Parent)) parent->GetContentMetrics(left, top, width);
    left += customLeft;
    width = std::max<Integer>(0, width - customLeft - customRight);
    SetBounds(left, top, width, 0);
    if (outOfFlow) PlaceOutOfFlow(false);
    AdjustWidth();
    if (!outOfFlow) ClearFloats();
  }
  // A block out of the flow without a width of its own, or both sides to
  // span, is as wide as its content on unbroken lines, at most its room:
  // laid out once on a room no line fills, then again at that width.
  if (placed && outOfFlow && !StyledContentWidth && !FSpansOffsets) {
    const Integer room = Width;
    std::unique_ptr<TpsDataChunk> unbuilt = content->Clone(false);
    Width = kUnbrokenRoom;
    BuildChildren(*content);
    const Integer natural = TpsTableNode::NaturalWidthOf(this);
    TpsWindow* root = GetRoot();
    for (TpsWindow* f : TpsWindowList(root->FloatingWindows()))
      if (OwnsFloat(f)) root->FreeChild(f);
    while (ChildCount() > 0) FreeChild(Child(ChildCount() - 1));
    content->Clear();
    content->InsertChunk(*unbuilt, nullptr, true);
    Width = std::min(natural, room);
  }
  BuildChildren(*content);
  if (placed && outOfFlow) PlaceOutOfFlow(true);
  if (labelled) AddRevealTagsLabel();
  SaveStyleEndState();
  WindowFlags.SetFlag(wfBeingLaidOut, false);
  if (!content->IsEmpty()) throw EpsHtmlEditException("TpsDivNode.LayoutChunk: div could not be layouted!");
}

void TpsDivNode::ReadPlacement() {
  const auto* position =
      dynamic_cast<const htmldoc::TpsCSSPositionAttribute*>(StyleStack->GetOwnAttribute(htmldoc::CSS_POSITION));
  Placement = position && position->Known() ? position->Value() : 0;
  // Paragraphs, divs, headings, quotes, lists and their items leave the
  // flow; a table and its parts keep to the rows and columns they make.
  const Byte code = TpsDataChunk::TagCodeOf(OpeningTag);
  const bool out = Placement >= 2 && code >= htmldoc::TAG_H1 && code <= htmldoc::TAG_LI &&
                   dynamic_cast<TpsBlockNode*>(Parent) && !TpsTableNode::WithinAMeasure(this);
  if (out == WindowFlags.GetFlag(wfOutOfFlow)) return;
  WindowFlags.SetFlag(wfOutOfFlow, out);
  WindowFlags.SetFlag(wfSideFloat, out);
  if (!Manager) return;
  if (out)
    Manager->AddSideFloat(this);
  else
    Manager->RemoveSideFloat(this);
}

void TpsDivNode::PlaceOutOfFlow(bool aLaidOut) {
  TpsWindow* root = GetRoot();
  if (!Parent || !root) return;
  // The padding box of the nearest block around it that has a position
  // of its own; else, and always for a fixed block, the first screen of
  // the page, which a browser places both against before any scrolling.
  TpsDivNode* around = nullptr;
  if (Placement != 3)
    for (TpsWindow* w = Parent; w && !around; w = w->GetParent())
      if (auto* div = dynamic_cast<TpsDivNode*>(w); div && div->Placement != 0) around = div;
  Integer cbLeft = 0, cbTop = 0, cbWidth = 0, cbHeight = 0;
  if (around) {
    cbLeft = around->GetAbsoluteLeft() + around->MarginLeft + around->BorderLeft;
    cbTop = around->GetAbsoluteTop() + around->MarginTop + around->BorderTop;
    cbWidth = around->Width - around->MarginLeft - around->BorderLeft - around->MarginRight - around->BorderRight;
    // Its height is known once it is laid out, after the blocks in it.
    cbHeight = around->WindowFlags.GetFlag(wfBeingLaidOut)
                   ? -1
                   : around->Height - around->MarginTop - around->BorderTop - around->MarginBottom -
                         around->BorderBottom;
  } else {
    const Integer client = Editor ? Editor->ClientWidth() : 0;
    cbWidth = client > 0 ? client : root->GetAbsoluteLeft() + root->Width;
    const Integer high = Editor ? Editor->ClientHeight() : 0;
    cbHeight = high > 0 ? high : -1;
  }
  const auto offset = [this](Integer aId, Integer aRoom) -> std::optional<Integer> {
    const htmldoc::TpsCSSAttribute* given = StyleStack->GetOwnAttribute(aId);
    if (!given) return std::nullopt;
    return BoxLengthPixels(given->GetAsString(), aRoom);
  };
  const std::optional<Integer> left = offset(htmldoc::CSS_LEFT, cbWidth), right = offset(htmldoc::CSS_RIGHT, cbWidth);
  const std::optional<Integer> top = offset(htmldoc::CSS_TOP, std::max<Integer>(cbHeight, 0));
  const std::optional<Integer> bottom = cbHeight < 0 ? std::nullopt : offset(htmldoc::CSS_BOTTOM, cbHeight);
  const Integer parentLeft = Parent->GetAbsoluteLeft(), parentTop = Parent->GetAbsoluteTop();
  if (!aLaidOut) {
    // The room across: between the sides given, else from where it stands
    // to the far side of the block it is placed in.
    FSpansOffsets = left && right;
    const Integer from = left ? cbLeft + *left : parentLeft + Left;
    const Integer to = cbLeft + cbWidth - right.value_or(0);
    if (left) Left = from - parentLeft;
    Width = std::max<Integer>(0, to - from);
    if (top) Top = cbTop + *top - parentTop;
    return;
  }
  if (right && !left) Left = cbLeft + cbWidth - *right - Width - parentLeft;
  if (bottom && !top) Top = cbTop + cbHeight - *bottom - Height - parentTop;
}

namespace {

// The trailing margins of the block's last in-flow child; 0 when there is
// none.
Integer LastChildTrailingMargin(TpsWindow& aBlock) {
  for (Integer i = aBlock.ChildCount() - 1; i >= 0; --i) {
    TpsWindow* c = aBlock.Child(i);
    if (c->WindowFlags.GetFlag(wfFloating) || c->WindowFlags.GetFlag(wfSideFloat)) continue;
    auto* node = dynamic_cast<TpsDocumentNode*>(c);
    return node ? std::max<Integer>(node->TrailingMargin(), 0) : 0;
  }
  return 0;
}

}  // namespace

bool TpsDivNode::AdjoinsFirstChild() {
  // A label of Show Tags' stands between them as a border does.
  return !KeepsChildMargins() && BorderTop == 0 && Padding.Top == 0 && InsetTop == MarginTop;
}

Integer TpsDivNode::BottomMarginCollapse(TpsWindow* aLastChild) {
  if (KeepsChildMargins() || BorderBottom != 0 || Padding.Bottom != 0 || InsetBottom != MarginBottom ||
      MarginBottom <= 0 || !aLastChild)
    return 0;
  auto* node = dynamic_cast<TpsDocumentNode*>(aLastChild);
  return node ? std::min(MarginBottom, std::max<Integer>(node->TrailingMargin(), 0)) : 0;
}

Integer TpsDivNode::TrailingMargin() {
  if (KeepsChildMargins() || BorderBottom != 0 || Padding.Bottom != 0 || InsetBottom != MarginBottom)
    return MarginBottom;
  return std::max(MarginBottom, LastChildTrailingMargin(*this));
}

void TpsDivNode::Paint(TpsAbstractCanvas& aCanvas, bool aPaintChildren) {
  if (!IsVisibleOn(aCanvas)) return;
  TpsPaintCanvasScope scope(&aCanvas);
  // Inside its parent's paint a div without a background of its own, or
  // with the colour the parent shows, stands on what the parent has just
  // filled.
  if (!LooksAsParentLeftIt() || !TpsFreshBackdropScope::Covers(Parent)) PaintRect(0, 0, Width - 1, Height - 1);
  TpsFreshBackdropScope fresh(this);
  TpsBlockNode::Paint(aCanvas, aPaintChildren);
  // The sides of the framed custom blocks it stands in, beside its whole
  // height: the lines of their edges draw the rest of their frames.
  const std::vector<CustomBlockBox> boxes = OwnCustomBlockBoxes(*this);
  if (boxes.empty()) return;
  auto* parent = dynamic_cast<TpsBlockNode*>(Parent);
  if (!parent) return;
  Integer left = 0, top = 0, width = 0;
  parent->GetContentMetrics(left, top, width);
  const Integer px = parent->GetAbsoluteLeft(), y = GetAbsoluteTop();
  const vcl::TBrushStyle savedStyle = aCanvas.GetBrush()->Style();
  const TColor savedColor = aCanvas.GetBrush()->Color();
  PaintFrameSides(aCanvas, boxes, px + left, px + left + width - 1, y, y + Height - 1);
  aCanvas.GetBrush()->SetStyle(savedStyle);
  aCanvas.GetBrush()->SetColor(savedColor);
}


namespace {

// The style a node ended with: what the node after it takes over.
std::vector<Integer> StyleEndIds(TpsDocumentNode& aNode) {
  if (!aNode.StyleStack) return {};
  aNode.StyleStack->RestoreState(2);
  std::vector<Integer> ids(static_cast<size_t>(aNode.StyleStack->Count()));
  for (Integer i = 0; i < aNode.StyleStack->Count(); ++i) ids[static_cast<size_t>(i)] = aNode.StyleStack->Item(i);
  return ids;
}

// The ids of what a line shows, in order.
std::vector<uint32_t> ShownIds(TpsDataChunk& aLine) {
  std::vector<uint32_t> ids;
  for (const TpsChunkElement* e = aLine.First(); e; e = e->Next)
    if (!TpsDataChunk::IsCursorElement(e)) ids.push_back(e->Id);
  return ids;
}

// The clean-up after an edit reads blanks in runs that only a shown
// character, the cursor or a comment ends (tags do not), and an inline
// pair with no text between its tags goes. The elements at one end of a
// list before the first such stop: what may run on into the lines beside
// the list.
bool EndsARun(const TpsChunkElement* e) {
  return (TpsDataChunk::ShowsAsCharacter(e) && !TpsDataChunk::IsSpaceOrTab(e)) || TpsDataChunk::IsCursorElement(e) ||
         (TpsDataChunk::IsIgnoreElement(e) && dynamic_cast<const htmldoc::TpsCommentIgnoreElement*>(e->Content));
}
struct TpsOpenEnd {
  bool Blank = false, OpenTag = false, CloseTag = false;
};
TpsOpenEnd OpenEndOf(const TpsDataChunk& aList, bool aAtStart) {
  TpsOpenEnd end;
  for (const TpsChunkElement* e = aAtStart ? aList.First() : aList.Last(); e && !EndsARun(e);
       e = aAtStart ? e->Next : e->Prev) {
    end.Blank = end.Blank || TpsDataChunk::IsSpaceOrTab(e);
    end.OpenTag = end.OpenTag || TpsDataChunk::IsInlineOpenTag(e);
    end.CloseTag = end.CloseTag || TpsDataChunk::IsInlineCloseTag(e);
  }
  return end;
}

// The blanks on each side of the cursor, where it stands between two:
// the clean-up keeps both (what is typed next goes between them), and
// collapses them only once the cursor has gone.
std::vector<uint32_t> BlanksAroundCursor(const TpsDataChunk& aList) {
  TpsChunkElement* before = nullptr;
  TpsChunkElement* after = nullptr;
  if (!aList.HasCursor() || !aList.GetBlanksAroundCursor(before, after)) return {};
  return {before->Id, after->Id};
}

// Whether an element from aFrom on shows a character other than a space or
// a tab: what a search beside the cursor stops at, and what ends the
// blanks a clean-up drops at the start of the content.
bool ShowsNonSpaceFrom(const TpsChunkElement* aFrom, bool aForward) {
  for (const TpsChunkElement* e = aFrom; e; e = aForward ? e->Next : e->Prev)
    if (TpsDataChunk::ShowsAsCharacter(e) && !TpsDataChunk::IsBlank(e)) return true;
  return false;
}

bool HoldsNonBlank(const TpsDataChunk& aLine) {
  for (const TpsChunkElement* e = aLine.First(); e; e = e->Next)
    if (TpsDataChunk::ShowsAsCharacter(e) && !TpsDataChunk::IsBlank(e)) return true;
  return false;
}

// The ids of a line's first word, the blank after it included: what the
// line before decided not to take when it wrapped.
std::vector<uint32_t> FirstWordIds(const TpsDataChunk& aLine) {
  std::vector<uint32_t> ids;
  for (const TpsChunkElement* e = aLine.First(); e; e = e->Next) {
    if (TpsDataChunk::IsCursorElement(e)) continue;
    ids.push_back(e->Id);
    if (TpsDataChunk::IsBlank(e)) break;
  }
  return ids;
}

bool EndsWithLineBreak(TpsDataChunk& aLine) {
  for (const TpsChunkElement* e = aLine.Last(); e; e = e->Prev) {
    if (TpsDataChunk::IsCursorElement(e)) continue;
    return htmldoc::TpsDataChunk::TagCodeOf(e) == htmldoc::TAG_BR;
  }
  return false;
}

}  // namespace

bool TpsDivNode::ExtractBlocks(TpsWindow* aFirst, TpsWindow* aLast, bool aSiblings) {
  // A selection typed over or deleted may reach any line.
  if (Editor->TextSelection() && Editor->TextSelection()->Active()) return false;
  // Only the block's own edit of the focused line's neighbourhood; floats,
  // print pages and the labels of revealed tags place or draw what follows
  // by what comes before.
  if (aFirst || aLast || aSiblings || IsRoot() || !Editor || Editor->IsPrintPreview() || Editor->RevealTags())
    return false;
  if (WindowFlags.GetFlag(wfContentTakenOut) || !GetRoot()->FloatingWindows().empty()) return false;
  // Text in a div of its own (a page of bare text in the program's
  // wrapper); a paragraph's, a heading's or a quotation's keys keep the
  // block's own layout.
  if (!dynamic_cast<TpsExplicitDivNode*>(this)) return false;
  TpsWindowManager* manager = GetWindowManager();
  TpsWindow* focused = manager ? manager->FocusedNode() : nullptr;
  if (!focused || focused->GetParent() != this) return false;
  const Integer at = IndexOfChild(focused);
  const auto plain = [this](Integer i) -> TpsDataChunk* {
    auto* line = dynamic_cast<TpsTextNode*>(Child(i));
    return line && !line->IsRule() ? line->PlainLineChunk() : nullptr;
  };
  TpsDataChunk* focusedChunk = plain(at);
  if (!focusedChunk || !focusedChunk->HasCursor()) return false;
  const TpsChunkElement* cursor = focusedChunk->GetCursor();
  // The lines down to the next line break: the words they wrap depend on
  // those before them.
  const auto runEnd = [&](Integer aLine) -> Integer {
    if (!plain(aLine)) return -1;
    while (aLine + 1 < ChildCount() && !EndsWithLineBreak(*plain(aLine))) {
      if (!plain(aLine + 1)) return -1;
      ++aLine;
    }
    return aLine;
  };
  Integer from = std::max<Integer>(at - 1, 0), to = runEnd(at);
  if (to < 0 || !plain(from)) return false;
  // An edit beside the cursor looks past tags and line breaks for the
  // nearest character shown on each side: the lines taken out reach as
  // far as it, back and forth.
  bool shownBefore = ShowsNonSpaceFrom(cursor->Prev, false);
  for (Integer i = from; i < at && !shownBefore; ++i) shownBefore = ShowsNonSpaceFrom(plain(i)->First(), true);
  while (!shownBefore && from > 0) {
    if (!plain(--from)) return false;
    shownBefore = ShowsNonSpaceFrom(plain(from)->First(), true);
  }
  bool shownAfter = ShowsNonSpaceFrom(cursor->Next, true);
  for (Integer i = at + 1; i <= to && !shownAfter; ++i) shownAfter = ShowsNonSpaceFrom(plain(i)->First(), true);
  while (!shownAfter && to + 1 < ChildCount()) {
    const Integer first = to + 1;
    to = runEnd(first);
    if (to < 0) return false;
    for (Integer i = first; i <= to && !shownAfter; ++i) shownAfter = ShowsNonSpaceFrom(plain(i)->First(), true);
  }
  // The blanks a clean-up of the whole content drops at its start run
  // on up to the first character shown: where none stands before the
  // lines, those lines start the content.
  if (from > 0) {
    Integer shown = from - 1;
    while (shown >= 0 && plain(shown) && !ShowsNonSpaceFrom(plain(shown)->First(), true)) --shown;
    if (shown >= 0 && !plain(shown)) return false;
    if (shown < 0) from = 0;
  }
  // An empty last line stands only for a caret that has since left it: a
  // layout of the whole content drops it.
  if (to + 1 < ChildCount()) {
    TpsDataChunk* lastLine = plain(ChildCount() - 1);
    if (!lastLine || !lastLine->First()) return false;
  }
  // Blanks kept beside the block's tags, outside its lines: a clean-up of
  // the first or last line collapses or trims them with the line's.
  if (from == 0 && LeadingPart && LeadingPart->Last() != OpeningTag) return false;
  // An edit looks past line breaks for the next shown character, which
  // may be such a blank when no line after them shows one.
  if (TrailingPart && TrailingPart->First() != ClosingTag) {
    Integer next = to + 1;
    while (next < ChildCount() && plain(next) && !HoldsNonBlank(*plain(next))) ++next;
    if (next == ChildCount()) return false;
  }
  // Inline tags at the start of the line after them may pair with tags
  // at their end, which the clean-up drops together when they enclose no
  // text.
  TpsOpenEnd after;
  if (to + 1 < ChildCount()) {
    TpsDataChunk* next = plain(to + 1);
    if (!next) return false;
    after = OpenEndOf(*next, true);
    if (after.OpenTag || after.CloseTag) return false;
  }
  // Blanks the cursor keeps apart are collapsed by a clean-up of the
  // lines that hold them, once the cursor has gone; anywhere else only a
  // clean-up of the whole content reaches them.
  if (!FKeptBlanks.empty()) {
    size_t found = 0;
    for (Integer i = from; i <= to; ++i)
      for (const TpsChunkElement* e = plain(i)->First(); e; e = e->Next)
        if (std::find(FKeptBlanks.begin(), FKeptBlanks.end(), e->Id) != FKeptBlanks.end()) ++found;
    if (found != FKeptBlanks.size()) return false;
  }
  // Until one has run, a clean-up of the whole content may collapse runs
  // of blanks far from the cursor: a page of lines written each with a
  // blank before its line break and a new line of the file after it holds
  // one such run at every break. Those runs collapse in place once the
  // key is known to keep to the cursor; anything else the clean-up would
  // take takes the whole content.
  if (!FCleaned) FCleaned = CleanUpLeavesContent();
  const bool collapse = !*FCleaned;
  if (collapse && !CleanUpOnlyCollapsesBlanks()) return false;
  auto out = std::make_unique<TpsLinesTakenOut>();
  out->HasFollower = to + 1 < ChildCount();
  out->BlankAfter = after.Blank;
  out->BlankBefore = from > 0 && OpenEndOf(*plain(from - 1), false).Blank;
  out->FirstWord = FirstWordIds(*plain(from));
  out->WrapsIntoFirst = from > 0 && plain(from - 1) && !EndsWithLineBreak(*plain(from - 1));
  TpsWindow* last = Child(to);
  out->Bottom = last->Top + last->Height;
  out->StyleEnd = StyleEndIds(*static_cast<TpsDocumentNode*>(last));
  out->TrailingMargin = static_cast<TpsDocumentNode*>(last)->TrailingMargin();
  auto chunk = std::make_unique<TpsDataChunk>();
  for (Integer i = from; i <= to; ++i) {
    TpsWindow* line = Child(i);
    out->Lines.push_back({line->Top, line->Left, line->Width, line->Height, ShownIds(*plain(i))});
    if (std::unique_ptr<TpsDataChunk> part = static_cast<TpsDocumentNode*>(line)->GetChunk(false))
      chunk->InsertChunk(*part, nullptr, true);
  }
  TakeChildren(from, to - from + 1);
  HeightBeforeEdit = Height;
  EditChunk = std::move(chunk);
  FLinesOut = std::move(out);
  Edited().ChildIndex = from;
  Edited().Parent = nullptr;
  WindowFlags.SetFlag(wfContentTakenOut, true);
  FOutsideToCollapse = collapse;
  return true;
}

bool TpsDivNode::CleanUpOnlyCollapsesBlanks() {
  for (Integer i = 0, n = ChildCount(); i < n; ++i) {
    auto* line = dynamic_cast<TpsTextNode*>(Child(i));
    if (!line || line->IsRule() || !line->PlainLineChunk()) return false;
  }
  TpsListRuns runs;
  if (!AppendListRuns(runs)) return false;
  for (const TpsListRun& run : runs.Runs)
    for (const TpsChunkElement* e = run.First; e; e = e == run.Last ? nullptr : e->Next)
      if (e->Kind == htmldoc::ceChar && e->Placeholder) return false;
  return !CollapsesBlanksOrEmptyPairs(runs, true, false);
}

bool TpsDivNode::CollapseBlanksOutsideLinesOut() {
  const Integer from = Edited().ChildIndex;
  if (from < 0 || !FLinesOut) return false;
  std::vector<TpsDataChunk*> before, after;
  if (LeadingPart) before.push_back(LeadingPart.get());
  for (Integer i = 0, n = ChildCount(); i < n; ++i) {
    auto* line = dynamic_cast<TpsTextNode*>(Child(i));
    TpsDataChunk* chunk = line && !line->IsRule() ? line->PlainLineChunk() : nullptr;
    if (!chunk) return false;
    (i < from ? before : after).push_back(chunk);
  }
  if (TrailingPart) after.push_back(TrailingPart.get());
  // As the clean-up reads the content: the blanks before the first thing
  // shown go (all before the lines taken out: the lines were widened to
  // the content's start where nothing showed before them), then all but
  // the last blank of each run. Of a run that goes on into the lines
  // taken out, or comes out of them, only the part outside is known: all
  // but its own last blank go whatever the key leaves in the lines. That
  // last blank is settled after the key, beside what the lines then hold.
  std::vector<std::pair<TpsDataChunk*, TpsChunkElement*>> drops;
  bool leading = from > 0;
  TpsDataChunk* pendingList = nullptr;
  TpsChunkElement* pending = nullptr;
  const auto read = [&](TpsDataChunk* aList) {
    for (TpsChunkElement* e = aList->First(); e; e = e->Next) {
      if (TpsDataChunk::IsSpaceOrTab(e)) {
        if (leading) {
          drops.emplace_back(aList, e);
          continue;
        }
        if (pending) drops.emplace_back(pendingList, pending);
        pending = e;
        pendingList = aList;
        continue;
      }
      if (TpsDataChunk::ShowsAsCharacter(e) || e->Kind == htmldoc::ceCursor) leading = false;
      if (TpsDataChunk::EndsBlankRun(e)) pending = nullptr;
    }
  };
  for (TpsDataChunk* list : before) read(list);
  leading = false;
  pending = nullptr;
  for (TpsDataChunk* list : after) read(list);
  // The step before the key reads each list as it was: one that follows a
  // list keeps what goes from it rather than copying it whole. Every list
  // is followed, as a whole extraction gives each away: one still watched
  // for that step would keep the block from keeping its pieces for the
  // steps after, and each key would gather the pieces of every line.
  for (auto* lists : {&before, &after})
    for (TpsDataChunk* list : *lists)
      if (!list->IsEmpty()) list->OfferChainToWatcher();
  for (const auto& [list, blank] : drops) list->RemoveElement(blank, true);
  return true;
}

bool TpsDivNode::DropBlankEndingLineBefore() {
  const Integer from = Edited().ChildIndex;
  if (from <= 0 || from > ChildCount()) return false;
  auto* line = dynamic_cast<TpsTextNode*>(Child(from - 1));
  TpsDataChunk* chunk = line && !line->IsRule() ? line->PlainLineChunk() : nullptr;
  if (!chunk || !EndsWithLineBreak(*chunk)) return false;
  TpsChunkElement* blank = nullptr;
  TpsChunkElement* e = chunk->Last();
  for (; e && !EndsARun(e); e = e->Prev) {
    if (TpsDataChunk::IsSpaceOrTab(e)) {
      if (blank) return false;
      blank = e;
    } else if (blank || TpsDataChunk::TagCodeOf(e) != htmldoc::TAG_BR) {
      return false;
    }
  }
  // The run reaching into the line before this one, or the blank
  // standing anywhere but right before the line break: left to the
  // clean-up of the whole content.
  if (!e || !blank) return false;
  chunk->OfferChainToWatcher();
  chunk->RemoveElement(blank, true);
  return true;
}

bool TpsDivNode::CleanUpLeavesContent() {
  // Asked at the first key in the div: read where the lines hold the
  // content, a div of thousands of lines (a page of pasted text) is not
  // copied whole for it.
  TpsListRuns runs;
  if (AppendListRuns(runs)) {
    for (const TpsListRun& run : runs.Runs)
      for (const TpsChunkElement* e = run.First; e; e = e == run.Last ? nullptr : e->Next)
        if (e->Kind == htmldoc::ceChar && e->Placeholder) return false;
    return !CollapsesBlanksOrEmptyPairs(runs, true);
  }
  TpsDataChunk copy;
  AppendChunkCopy(copy);
  // A placeholder goes once the caret has left its line.
  if (copy.RemovePlaceholders()) return false;
  return !CollapseBlanksAndEmptyPairs(copy, true);
}

bool TpsDivNode::EditChunkOpensContent() { return Edited().ChildIndex <= 0 || !FLinesOut; }

void TpsDivNode::WidenExtraction() {
  if (Edited().ChildIndex < 0 || FEditKeepsToCursor) return;
  FOutsideToCollapse = false;
  // The lines taken out and those after them, then the block's tags with
  // the lines before them around them: what a whole extraction takes.
  std::unique_ptr<TpsDataChunk> rest = std::move(EditChunk);
  const Integer from = Edited().ChildIndex;
  Edited().ChildIndex = -1;
  FLinesOut.reset();
  WindowFlags.SetFlag(wfContentTakenOut, false);
  for (Integer i = from; i < ChildCount(); ++i)
    if (std::unique_ptr<TpsDataChunk> part = static_cast<TpsDocumentNode*>(Child(i))->GetChunk(false))
      rest->InsertChunk(*part, nullptr, true);
  TakeChildrenFrom(from);
  TpsChunkElement* trailing = TrailingPart ? TrailingPart->First() : nullptr;
  std::unique_ptr<TpsDataChunk> whole = GetChunk(false);
  whole->InsertChunk(*rest, trailing, false);
  while (ChildCount() > 0) FreeChild(Child(ChildCount() - 1));
  EditChunk = std::move(whole);
  WindowFlags.SetFlag(wfContentTakenOut, true);
}

void TpsDivNode::LayoutEditedChild() {
  PS_ASSERT(Edited().ChildIndex >= 0 && EditChunk && FLinesOut);
  FOutsideToCollapse = false;
  const std::unique_ptr<TpsLinesTakenOut> out = std::move(FLinesOut);
  const Integer from = Edited().ChildIndex;
  SetChildrenAside(from);
  // As in a layout of the whole page: the block and those around it are
  // being laid out.
  const auto beingLaidOut = [this](bool aValue) {
    for (TpsWindow* w = this; w; w = w->GetParent()) w->WindowFlags.SetFlag(wfBeingLaidOut, aValue);
  };
  beingLaidOut(true);
  bool built = false;
  try {
    built = BuildViewNodes(*EditChunk, this, NodeFactory());
  } catch (...) {
    beingLaidOut(false);
    PutChildrenBack(0);
    throw;
  }
  beingLaidOut(false);
  const Integer count = ChildCount() - from;
  TpsWindow* const newLast = count > 0 ? Child(ChildCount() - 1) : nullptr;
  const Integer bottom = newLast ? newLast->Top + newLast->Height : out->Bottom;
  const Integer delta = bottom - out->Bottom;
  TpsWindow* const follower = FirstChildAside();
  PutChildrenBack(delta);
  if (!built || !EditChunk->IsEmpty())
    throw EpsHtmlEditException("TpsDivNode.LayoutEditedChild: the lines could not be laid out!");
  Edited().ChildCount = count;
  // The lines taken out held only text; what they became must too, and the
  // line after them must start in the style, and below the margin (a pre's
  // last line has one), it started with.
  bool stands = newLast != nullptr;
  for (Integer i = from; stands && i < from + count; ++i) stands = dynamic_cast<TpsTextNode*>(Child(i)) != nullptr;
  if (stands && follower) {
    auto* node = static_cast<TpsDocumentNode*>(newLast);
    stands = StyleEndIds(*node) == out->StyleEnd && node->TrailingMargin() == out->TrailingMargin;
    // The line after them starts a line of its own only after a line
    // break (a Delete may have taken the one that ended them).
    TpsDataChunk* lastChunk = static_cast<TpsTextNode*>(newLast)->PlainLineChunk();
    stands = stands && lastChunk && EndsWithLineBreak(*lastChunk);
  }
  if (stands && out->WrapsIntoFirst) {
    // The line before them wrapped where their first word did not fit:
    // with that word changed it might fit now.
    TpsDataChunk* firstChunk = static_cast<TpsTextNode*>(Child(from))->PlainLineChunk();
    stands = firstChunk && FirstWordIds(*firstChunk) == out->FirstWord;
  }
  if (!stands) {
    // Laid out whole, as without the narrow road: the whole content taken
    // as a whole extraction takes it.
    Edited().ChildCount = 0;
    EditChunk = std::make_unique<TpsDataChunk>();
    WidenExtraction();
    LayoutChunk(*EditChunk);
    Edited().Area = AreaShownAnew();
    return;
  }
  const Integer was = Height;
  UpdateHeight();
  // Grown or shrunk in blocks that stack their children (the page's
  // wrapper divs), the block moves what follows it by the difference;
  // elsewhere (a cell, a list item) the root lays the block out again in
  // its place, as it does after a whole layout of the block.
  bool stacked = true;
  for (TpsWindow* w = Parent; stacked && w && !w->IsRoot(); w = w->GetParent()) stacked = w->StacksChildren();
  if (Height != was && stacked) {
    if (TpsDocumentNode* parent = GetParentNode()) parent->ChildHeightChanged(this, Height - was);
    if (auto* root = dynamic_cast<TpsBlockNode*>(GetRoot())) {
      // The page stays at least as tall as the view.
      root->UpdateHeight();
      root->Height = std::max(root->Height, Editor->GetMinDocumentHeight());
    }
    Editor->UpdateScrollRanges();
    // The height is carried up already: the block's transaction ends here.
    HeightBeforeRelayout = Height;
  }
  // What shows anew: the lines that changed, from the first to the last;
  // all below them when what follows moved. The full width: a line's ink
  // is not held to its box.
  const auto same = [&](Integer aNew, size_t aOld) {
    if (aNew < from || aNew >= from + count || aOld >= out->Lines.size()) return false;
    auto* line = static_cast<TpsTextNode*>(Child(aNew));
    const TpsLineTakenOut& old = out->Lines[aOld];
    TpsDataChunk* chunk = line->PlainLineChunk();
    return chunk && line->Top == old.Top && line->Left == old.Left && line->Width == old.Width &&
           line->Height == old.Height && ShownIds(*chunk) == old.Ids;
  };
  Integer first = from, end = from + count;
  while (first < end && same(first, static_cast<size_t>(first - from))) ++first;
  if (delta == 0)
    while (end > first && same(end - 1, out->Lines.size() - static_cast<size_t>(from + count - end) - 1)) --end;
  constexpr Integer kFar = Integer(1) << 28;
  const Integer origin = GetAbsoluteTop();
  if (first == end && delta == 0) {
    // Nothing shown changed (a blank typed after a blank): the caret's
    // line, where the key was.
    first = from;
    end = from + count;
    for (Integer i = from; i < from + count; ++i)
      if (static_cast<TpsTextNode*>(Child(i))->HoldsCursor()) {
        first = i;
        end = i + 1;
      }
  }
  Integer top = first > 0 ? origin + Child(first - 1)->Top + Child(first - 1)->Height : origin;
  if (first < end) top = std::min(top, origin + Child(first)->Top);
  // The area's rows are inclusive: the line after the last one changed is
  // left out whole (a line met by the area draws all its text).
  const Integer shownTo = delta == 0 ? origin + Child(end - 1)->Top + Child(end - 1)->Height - 1 : kFar;
  Edited().Area = TpsRect{-kFar, top, kFar, shownTo};
}

TpsWindow* TpsDivNode::LineForPress(const TpsPoint& aPoint) {
  if (TpsWindow* line = NearestTextNodeByY(aPoint.Y)) return line;
  auto* root = dynamic_cast<TpsDocumentNode*>(GetRoot());
  return root ? root->NearestTextNodeByY(aPoint.Y) : nullptr;
}

void TpsDivNode::HandleMessage(TpsMessage& m) {
  // The edits that look no further than the elements beside the cursor.
  const bool keepsToCursor =
      m.Kind == mrCommand && (m.Id == psmInsertText || m.Id == psmInsertLineBreak || m.Id == psmDeleteCharBefore ||
                              m.Id == psmDeleteCharAfter);
  bool linesOut = Edited().ChildIndex >= 0 && EditChunk && FLinesOut;
  if (linesOut && keepsToCursor && FOutsideToCollapse) {
    FOutsideToCollapse = false;
    if (CollapseBlanksOutsideLinesOut())
      FCleaned = true;
    else
      WidenExtraction();
    linesOut = Edited().ChildIndex >= 0 && EditChunk && FLinesOut;
  }
  if (linesOut && m.Kind == mrCommand && !keepsToCursor && (!m.Target || m.Target == this) && m.Id != psmBeginEdit &&
      m.Id != psmEndEdit && m.Id != psmExtractChunk && m.Id != psmRelayout && m.Id != psmDocumentChanged &&
      m.Id != psmCursorMoved) {
    // Any other edit (a selection deleted, a marker set) may reach beyond
    // the lines taken out: it takes the whole content.
    WidenExtraction();
  }
  if (m.Kind == mrCommand && m.Id == psmRelayout && (!m.Target || m.Target == this) && EditChunk &&
      WindowFlags.GetFlag(wfContentTakenOut)) {
    // A clean-up of the whole content collapses every run of blanks but
    // the one around the cursor; one of some lines leaves those elsewhere
    // as they were.
    TpsChunkElement* cursor = EditChunk->GetCursor();
    // Also a blank at an end of the content that the cursor keeps in the
    // lines: a layout of the whole content moves it beside the block's tag
    // once the cursor has gone.
    const bool narrow = Edited().ChildIndex >= 0 && FLinesOut;
    const bool atStart = !narrow || Edited().ChildIndex == 0, atEnd = !narrow || !FLinesOut->HasFollower;
    const TpsChunkElement* before = cursor ? EditChunk->GetShownNextToCursor(true) : nullptr;
    const TpsChunkElement* after = cursor ? EditChunk->GetShownNextToCursor(false) : nullptr;
    std::vector<uint32_t> kept = BlanksAroundCursor(*EditChunk);
    if (cursor && atEnd && !after && TpsDataChunk::IsSpaceOrTab(before)) kept.push_back(before->Id);
    if (cursor && atStart && !before && TpsDataChunk::IsSpaceOrTab(after)) kept.push_back(after->Id);
    // Lines taken out held every blank kept before: their clean-up
    // collapses those the cursor left.
    if (!kept.empty())
      FKeptBlanks = std::move(kept);
    else if (narrow || (Edited().ChildIndex < 0 && cursor && EditChunk->GetBlockStart(cursor) == EditChunk->First()))
      FKeptBlanks.clear();
    // The clean-up runs only where the cursor is.
    FCleaningWhole = !narrow && cursor;
  }
  if (keepsToCursor && linesOut && EditChunk->HasCursor()) {
    FEditKeepsToCursor = true;
    TpsBlockNode::HandleMessage(m);
    FEditKeepsToCursor = false;
    // Blanks and inline tags at an open end of the lines taken out, which
    // the clean-up after the edit would take together with those of the
    // lines beside them (or, at the block's ends, trim): the whole
    // content is cleaned up and laid out.
    if (Edited().ChildIndex >= 0 && EditChunk && FLinesOut) {
      const TpsOpenEnd start = OpenEndOf(*EditChunk, true), end = OpenEndOf(*EditChunk, false);
      const bool first = Edited().ChildIndex == 0;
      bool widen = start.CloseTag || (start.Blank && first) || end.OpenTag || (end.Blank && !FLinesOut->HasFollower);
      // A run of blanks going on over a line break into the lines beside
      // keeps its last blank: after the lines, that is the line after
      // them's, and theirs go; before them, the lines' own, and the one
      // ending the line before goes from it as it stands.
      if (!widen && start.Blank && FLinesOut->BlankBefore) widen = !DropBlankEndingLineBefore();
      if (widen) {
        WidenExtraction();
      } else if (end.Blank && FLinesOut->BlankAfter) {
        for (TpsChunkElement* e = EditChunk->Last(); e && !EndsARun(e);) {
          TpsChunkElement* prev = e->Prev;
          if (TpsDataChunk::IsSpaceOrTab(e)) EditChunk->RemoveElement(e, true);
          e = prev;
        }
      }
    }
  } else if (FCleaningWhole) {
    struct ResetScope {
      bool& Flag;
      ~ResetScope() { Flag = false; }
    } reset{FCleaningWhole};
    TpsBlockNode::HandleMessage(m);
  } else {
    // Other messages may free the node (a block joined to the one before).
    TpsBlockNode::HandleMessage(m);
  }
  if (m.IsHandled()) return;
  if (ContinueTextDragInNearestLine(m)) return;
  if (m.Kind == mrPositional && m.Id == psmMouseDown && m.Buttons.Left) {
    const TpsPoint absolute = LocalToAbsolute(m.GetPos());
    if (TpsWindow* line = LineForPress(absolute)) {
      TpsMessagePtr copy = m.Clone(line);
      copy->SetPos(line->AbsoluteToLocal(absolute));
      // The queue owns the copy, whatever the editor's own message is.
      copy->AutoFree = true;
      PostMessage(std::move(copy), false);
    }
    m.MarkHandled(this);
    return;
  }
  if (m.Kind != mrCommand || (m.Target && m.Target != this)) return;
  switch (m.Id) {
    case psmQueryFirstElement:
    case psmQueryLastElement:
      if (auto* r = static_cast<TpsSelectionRange*>(m.Data)) {
        const TpsChunkElement* e = m.Id == psmQueryFirstElement ? OpeningTag : ClosingTag;
        SetRangeHalf(*r, m.Id == psmQueryFirstElement, this, e ? e->Id : 0);
      }
      m.MarkHandled(this);
      return;
    case psmQueryElementOwner:
      if ((OpeningTag && OpeningTag->Id == m.ElementId) || (ClosingTag && ClosingTag->Id == m.ElementId)) {
        if (auto* r = static_cast<TpsSelectionRange*>(m.Data)) SetRangeHalf(*r, true, this, m.ElementId);
        m.Answer = this;
        m.Result = true;
        m.MarkHandled(this);
      }
      return;
    case psmSetBackgroundColor: {
      htmldoc::TpsStyleSheet* sheet = Editor ? Editor->StyleSheet() : nullptr;
      htmldoc::TpsStyle* own = sheet && StyleAttributeId >= 0 ? sheet->GetStyle(StyleAttributeId) : nullptr;
      std::unique_ptr<htmldoc::TpsStyle> style =
          own ? own->Clone() : std::make_unique<htmldoc::TpsStyle>(-1, AnsiString());
      style->SetBackgroundColor(m.Text);
      StyleAttributeId = Editor->GetInternalStyleID(style->GetAttributesAsString());
      DropKeptPieces();
      m.MarkHandled(this);
      return;
    }
    default:
      break;
  }
}

// --- Lists ---

void TpsListNode::HandleMessage(TpsMessage& m) {
  if (m.Kind == mrCommand && (!m.Target || m.Target == this)) {
    if (m.Id == psmIsListNode) {
      m.Result = true;
      m.MarkHandled(this);
      return;
    }
    if (m.Id == psmIsOrderedList) {
      m.Result = OpeningTag && TpsDataChunk::TagCodeOf(OpeningTag) == htmldoc::TAG_OL;
      m.MarkHandled(this);
      return;
    }
  }
  TpsDivNode::HandleMessage(m);
}

void TpsListNode::LoadBoxMetrics(bool aMargins, bool aBorders, bool aPadding) {
  TpsDivNode::LoadBoxMetrics(aMargins, aBorders, aPadding);
  if (!aMargins || ListsAround(this) == 0) return;
  if (!GetPageAttribute(htmldoc::CSS_MARGIN_TOP)) {
    InsetTop -= MarginTop;
    MarginTop = 0;
  }
  if (!GetPageAttribute(htmldoc::CSS_MARGIN_BOTTOM)) {
    InsetBottom -= MarginBottom;
    MarginBottom = 0;
  }
}

Integer TpsListNode::ListsAround(const TpsWindow* aNode) {
  Integer lists = 0;
  for (const TpsWindow* w = aNode ? aNode->GetParent() : nullptr; w; w = w->GetParent())
    lists += dynamic_cast<const TpsListNode*>(w) ? 1 : 0;
  return lists;
}

Integer TpsListNode::GetItemNumber(TpsWindow* aList, TpsWindow* aItem) {
  Integer n = 0;
  for (TpsWindow* c : aList->ChildList()) {
    if (!IsListItemNode(c)) continue;
    ++n;
    if (c == aItem) return n;
  }
  return 0;
}

namespace {

// The list-style types of the style sheet model.
constexpr Integer kDisc = 1, kCircle = 2, kSquare = 3, kDecimal = 4, kLowerRoman = 5, kUpperRoman = 6,
                  kLowerAlpha = 7, kUpperAlpha = 8;
// Counter styles a browser draws that the model keeps as their names only.
constexpr Integer kLowerGreek = 9, kDecimalLeadingZero = 10;

htmldoc::TpsHtmlTag* OwnTag(TpsWindow* aNode) {
  auto* block = dynamic_cast<TpsBlockNode*>(aNode);
  if (!block || !block->OpeningTag || !htmldoc::TpsDataChunk::IsTagElement(block->OpeningTag)) return nullptr;
  return block->GetBlockTag();
}

// The type a "type" attribute names, as a browser maps it: on an
// ordered list the numbers and letters ("a" and "A" differ), on an
// unordered list the bullets (their names in any case), on an item
// either.
Integer TypeAttribute(TpsWindow* aNode, bool aNumbers, bool aBullets) {
  htmldoc::TpsHtmlTag* tag = OwnTag(aNode);
  if (!tag || !tag->HasAttribute("type")) return 0;
  const AnsiString type = rtl::Trim(tag->GetAttribute("type"));
  if (aNumbers) {
    if (type == "1") return kDecimal;
    if (type == "a") return kLowerAlpha;
    if (type == "A") return kUpperAlpha;
    if (type == "i") return kLowerRoman;
    if (type == "I") return kUpperRoman;
  }
  if (!aBullets) return 0;
  const AnsiString name = rtl::LowerCase(type);
  return name == "disc" ? kDisc : name == "circle" ? kCircle : name == "square" ? kSquare : 0;
}

// A whole number an attribute gives, as a browser reads it: leading
// blanks, a sign and digits, whatever follows them ignored.
std::optional<Integer> NumberAttribute(TpsWindow* aNode, const char* aName) {
  htmldoc::TpsHtmlTag* tag = OwnTag(aNode);
  if (!tag || !tag->HasAttribute(aName)) return std::nullopt;
  const AnsiString text = rtl::Trim(tag->GetAttribute(aName));
  size_t at = 0;
  const bool negative = at < text.size() && text[at] == '-';
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
  if (at >= text.size() || text[at] < '0' || text[at] > '9') return std::nullopt;
  long long n = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    n = std::min(n * 10 + (text[at] - '0'), 1000000000LL);
  return static_cast<Integer>(negative ? -n : n);
}

// Whether the text is a name a browser takes as a list-style type: an
// identifier other than the keywords every property takes.
bool IsCounterStyleName(const AnsiString& aText) {
  const AnsiString name = rtl::LowerCase(rtl::Trim(aText));
  if (name.empty() || name == "inherit" || name == "initial" || name == "unset" || name == "revert") return false;
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || c == '_' || static_cast<unsigned char>(c) >= 0x80; };
  size_t at = name[0] == '-' ? 1 : 0;
  if (at >= name.size() || !letter(name[at])) return false;
  for (; at < name.size(); ++at)
    if (!letter(name[at]) && name[at] != '-' && !(name[at] >= '0' && name[at] <= '9')) return false;
  return true;
}

std::string Letters(Integer aNumber, char aFirst) {
  std::string text;
  for (Integer n = aNumber; n > 0; n = (n - 1) / 26) text.insert(text.begin(), static_cast<char>(aFirst + (n - 1) % 26));
  return text;
}

// The Greek small letters a browser counts with, final sigma left out:
// alpha to omega, then alpha alpha, alpha beta ...
WideString GreekLetters(Integer aNumber) {
  static const char16_t kLetters[] = u"\u03B1\u03B2\u03B3\u03B4\u03B5\u03B6\u03B7\u03B8\u03B9\u03BA\u03BB\u03BC"
                                     u"\u03BD\u03BE\u03BF\u03C0\u03C1\u03C3\u03C4\u03C5\u03C6\u03C7\u03C8\u03C9";
  constexpr Integer kCount = 24;
  WideString text;
  for (Integer n = aNumber; n > 0; n = (n - 1) / kCount) text.insert(text.begin(), kLetters[(n - 1) % kCount]);
  return text;
}

// Two digits at least, as "decimal-leading-zero" pads; a minus sign
// counts towards them.
std::string LeadingZero(Integer aNumber) {
  std::string text = std::to_string(aNumber < 0 ? -static_cast<int64_t>(aNumber) : aNumber);
  if (text.size() + (aNumber < 0 ? 1 : 0) < 2) text.insert(text.begin(), '0');
  return aNumber < 0 ? "-" + text : text;
}

std::string Roman(Integer aNumber, bool aUpper) {
  static const std::pair<Integer, const char*> kDigits[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"},
                                                            {100, "c"},  {90, "xc"},  {50, "l"},  {40, "xl"},
                                                            {10, "x"},   {9, "ix"},   {5, "v"},   {4, "iv"},
                                                            {1, "i"}};
  std::string text;
  Integer n = aNumber;
  for (const auto& [value, digits] : kDigits)
    for (; n >= value; n -= value) text += digits;
  if (aUpper)
    for (char& c : text) c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace

TpsListNode::TMarker TpsListNode::ItemMarker(TpsWindow* aList, TpsWindow* aItem) {
  TMarker marker;
  bool ordered = false;
  if (!aList || !aItem || !IsListNode(aList, ordered)) return marker;
  // A value that is no name at all ("12px") a browser drops with its
  // declaration: the rules beneath it say what the item shows.
  const auto dropped = [](const htmldoc::TpsCSSAttribute& aAttribute) {
    const auto& type = static_cast<const htmldoc::TpsCSSIntegerAttribute&>(aAttribute);
    return type.Value() == 0 && !IsCounterStyleName(type.KeptText());
  };
  const htmldoc::TpsCSSAttribute* given = nullptr;
  for (TpsWindow* w : {aItem, aList})
    if (auto* block = dynamic_cast<TpsBlockNode*>(w); block && !given)
      given = block->GetPageAttribute(htmldoc::CSS_LIST_STYLE_TYPE, dropped);
  if (given) {
    const auto& type = static_cast<const htmldoc::TpsCSSIntegerAttribute&>(*given);
    marker.Type = type.Value();
    if (marker.Type == 0) {
      // "none" shows nothing; the latin names are the alphabet's; a name
      // of no counter style the browser knows counts in decimal, as it
      // does, in an unordered list too.
      const AnsiString name = rtl::LowerCase(type.KeptText());
      marker.Type = name == "none"                   ? kNoMarker
                    : name == "lower-latin"          ? kLowerAlpha
                    : name == "upper-latin"          ? kUpperAlpha
                    : name == "lower-greek"          ? kLowerGreek
                    : name == "decimal-leading-zero" ? kDecimalLeadingZero
                                                     : kDecimal;
      if (marker.Type == kNoMarker) return marker;
    }
  }
  if (marker.Type <= 0 || marker.Type > kDecimalLeadingZero) marker.Type = TypeAttribute(aItem, true, true);
  if (marker.Type == 0) marker.Type = TypeAttribute(aList, ordered, !ordered);
  // A browser's own: numbers in an ordered list; a disc, a circle in a
  // list inside another, a square deeper in.
  if (marker.Type == 0) marker.Type = ordered ? kDecimal : std::min<Integer>(ListsAround(aList) + 1, kSquare);
  if (marker.Type < kDecimal) return marker;
  // Only an ordered list's start and its items' values count.
  Integer number = (ordered ? NumberAttribute(aList, "start") : std::nullopt).value_or(1) - 1;
  for (TpsWindow* c : aList->ChildList()) {
    if (!IsListItemNode(c)) continue;
    const std::optional<Integer> value = ordered ? NumberAttribute(c, "value") : std::nullopt;
    number = value ? *value : number + 1;
    if (c == aItem) break;
  }
  std::string text;
  const bool letters = marker.Type == kLowerAlpha || marker.Type == kUpperAlpha;
  const bool roman = marker.Type == kLowerRoman || marker.Type == kUpperRoman;
  // Beyond what letters or Roman numerals write, a browser counts in digits.
  if (marker.Type == kLowerGreek && number > 0) {
    marker.Text = GreekLetters(number) + u".";
    return marker;
  }
  if (letters && number > 0)
    text = Letters(number, marker.Type == kLowerAlpha ? 'a' : 'A');
  else if (roman && number > 0 && number < 4000)
    text = Roman(number, marker.Type == kUpperRoman);
  else if (marker.Type == kDecimalLeadingZero)
    text = LeadingZero(number);
  else
    text = std::to_string(number);
  text += '.';
  marker.Text.assign(text.begin(), text.end());
  return marker;
}

Integer TpsListNode::GetItemCount(TpsWindow* aList) {
  Integer n = 0;
  for (TpsWindow* c : aList->ChildList())
    if (IsListItemNode(c)) ++n;
  return n;
}

TpsWindow* TpsListNode::GetItem(TpsWindow* aList, Integer aIndex) {
  Integer n = 0;
  for (TpsWindow* c : aList->ChildList())
    if (IsListItemNode(c) && n++ == aIndex) return c;
  return nullptr;
}

void TpsListItemNode::HandleMessage(TpsMessage& m) {
  if (m.Kind == mrCommand && (!m.Target || m.Target == this) && m.Id == psmIsListItemNode) {
    m.Result = true;
    m.MarkHandled(this);
    return;
  }
  if (m.Kind == mrCommand && m.Target == this && m.Id == psmKeyEnter) {
    m.MarkHandled(this);
    LeaveListByEnter();
    return;
  }
  TpsDivNode::HandleMessage(m);
}

void TpsListItemNode::LeaveListByEnter() {
  // Read before the transaction: the relayout frees this node.
  bool inTable = false;
  for (TpsWindow* w = Parent; w && !inTable; w = w->GetParent()) {
    auto* block = dynamic_cast<TpsBlockNode*>(w);
    if (!block || !block->OpeningTag) continue;
    const Byte code = htmldoc::TpsDataChunk::TagCodeOf(block->OpeningTag);
    inTable = code == htmldoc::TAG_TD || code == htmldoc::TAG_TH || code == htmldoc::TAG_TABLE;
  }
  // In a cell, a first or last item leaving its list stays in the cell
  // without a paragraph of its own; a middle one splits the list and
  // needs one between the halves.
  const bool paragraph = !inTable || IsMiddleItem(this);
  TpsWindow* root = GetRoot();
  const auto post = [this, root](Integer aId, Integer aMarker, bool aProcess) {
    TpsMessagePtr m = TpsMessage::Create(mrCommand, aId, root);
    m->SetParam(1, aMarker);
    PostMessage(std::move(m), aProcess);
  };
  post(psmBeginEdit, 0, false);
  post(psmExtractChunk, 0, false);
  post(psmMarkerAtCursor, 1, false);
  post(psmLiftMarkerOutOfBlocks, 1, false);
  if (paragraph) post(psmEnsureMarkerInParagraph, 1, false);
  post(psmCursorAtMarker, 1, false);
  post(psmRelayout, 0, false);
  post(psmDocumentChanged, 0, false);
  post(psmEndEdit, 0, true);
}

TpsWindow* TpsListItemNode::FindNestedList(TpsWindow* aItem) {
  bool ordered = false;
  for (TpsWindow* c : aItem->ChildList())
    if (IsListNode(c, ordered)) return c;
  return nullptr;
}

bool TpsListItemNode::IsMiddleItem(TpsWindow* aItem) {
  TpsWindow* list = aItem->GetParent();
  if (!list || list->ChildCount() <= 2) return false;
  return list->Child(0) != aItem && list->Child(list->ChildCount() - 1) != aItem;
}

TpsWindow* TpsListItemNode::GetFirstTextLine(TpsWindow* aItem) {
  for (TpsWindow* c : aItem->ChildList())
    if (IsTextNode(c)) return c;
  return nullptr;
}

// --- Factory ---

void RegisterLayoutNodeClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    TpsNodeFactory& factory = NodeFactory();
    const auto entry = [](auto aAccepts, auto aCreate) { return TpsNodeClassEntry{aAccepts, aCreate}; };
    const auto code = [](Byte aCode) {
      return [aCode](TpsDataChunk& c) { return TpsDivNode::ChunkStartsWithTag(c, aCode); };
    };
    factory.Register(TpsNodeClass::Paragraph,
                     entry(code(htmldoc::TAG_P), [](TpsWindow* p) -> TpsWindowPtr { return NewWindow<TpsParagraphNode>(p); }));
    factory.Register(TpsNodeClass::ExplicitDiv,
                     entry(code(htmldoc::TAG_DIV), [](TpsWindow* p) -> TpsWindowPtr { return NewWindow<TpsExplicitDivNode>(p); }));
    factory.Register(TpsNodeClass::BlockQuote, entry(code(htmldoc::TAG_BLOCKQUOTE), [](TpsWindow* p) -> TpsWindowPtr {
                       return NewWindow<TpsBlockQuoteNode>(p);
                     }));
    factory.Register(TpsNodeClass::Heading, entry(
                                                [](TpsDataChunk& c) {
                                                  const Byte b = c.GetLeadingBlockTagCode();
                                                  return b >= htmldoc::TAG_H1 && b <= htmldoc::TAG_H1 + 5;
                                                },
                                                [](TpsWindow* p) -> TpsWindowPtr { return NewWindow<TpsHeadingNode>(p); }));
    factory.Register(TpsNodeClass::List, entry(
                                             [](TpsDataChunk& c) {
                                               const Byte b = c.GetLeadingBlockTagCode();
                                               return b == htmldoc::TAG_UL || b == htmldoc::TAG_OL;
                                             },
                                             [](TpsWindow* p) -> TpsWindowPtr { return NewWindow<TpsListNode>(p); }));
    factory.Register(TpsNodeClass::ListItem,
                     entry(code(htmldoc::TAG_LI), [](TpsWindow* p) -> TpsWindowPtr { return NewWindow<TpsListItemNode>(p); }));
    factory.Register(TpsNodeClass::Text, entry([](TpsDataChunk&) { return true; },
                                               [](TpsWindow* p) -> TpsWindowPtr { return NewWindow<TpsTextNode>(p); }));
  });
  RegisterTableNodeClasses();
}

}  // namespace htmlview
