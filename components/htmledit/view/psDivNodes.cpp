#include "htmledit/view/psDivNodes.h"

#include <algorithm>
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
  TpsWindow* root = GetRoot();
  for (TpsWindow* f : root->FloatingWindows()) {
    auto* skin = dynamic_cast<TpsSkinNode*>(f);
    if (!skin) continue;
    const Byte side = skin->GetFloatAlignment();
    if (!((side == 0 && (clear & 1)) || (side == 1 && (clear & 2)))) continue;
    const TpsRect fr = f->GetAbsoluteRect();
    const Integer top = GetAbsoluteTop(), left = GetAbsoluteLeft(), right = GetAbsoluteRight();
    // The 1-pixel strip along the block's top edge.
    if (fr.Top <= top && fr.Bottom >= top && fr.Left <= right && fr.Right >= left) Top += fr.Bottom - top + 1;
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

void TpsDivNode::BuildContent(TpsDataChunk& aContent) {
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
  // Adjoining vertical margins collapse: the larger stands, not the sum.
  const Integer collapsed = CollapseTopMargin(MarginTop);
  InsetTop -= MarginTop - collapsed;
  MarginTop = collapsed;
  const bool labelled = Editor && Editor->RevealTags() && OpeningTag;
  if (labelled)
    if (TpsAbstractCanvas* canvas = Editor->ScreenCanvas())
      ReserveLabelRoom(TpsStickyWindow::LabelRoom(*canvas, LabelCaption()));
  LoadBackgroundColor();
  if (!WindowFlags.GetFlag(wfContentTakenOut)) {
    Integer left = 0, top = 0, width = 0;
    if (auto* parent = dynamic_cast<TpsBlockNode*>(Parent)) parent->GetContentMetrics(left, top, width);
    left += customLeft;
    width = std::max<Integer>(0, width - customLeft - customRight);
    SetBounds(left, top, width, 0);
    AdjustWidth();
    ClearFloats();
  }
  BuildChildren(*content);
  if (labelled) AddRevealTagsLabel();
  SaveStyleEndState();
  WindowFlags.SetFlag(wfBeingLaidOut, false);
  if (!content->IsEmpty()) throw EpsHtmlEditException("TpsDivNode.LayoutChunk: div could not be layouted!");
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


void TpsDivNode::HandleMessage(TpsMessage& m) {
  TpsBlockNode::HandleMessage(m);
  if (m.IsHandled()) return;
  if (ContinueTextDragInNearestLine(m)) return;
  if (m.Kind == mrPositional && m.Id == psmMouseDown && m.Buttons && m.Buttons->Left) {
    const TpsPoint absolute = LocalToAbsolute(m.GetPos());
    TpsWindow* line = NearestTextNodeByY(absolute.Y);
    if (!line)
      if (auto* root = dynamic_cast<TpsDocumentNode*>(GetRoot())) line = root->NearestTextNodeByY(absolute.Y);
    if (line) {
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

std::string Letters(Integer aNumber, char aFirst) {
  std::string text;
  for (Integer n = aNumber; n > 0; n = (n - 1) / 26) text.insert(text.begin(), static_cast<char>(aFirst + (n - 1) % 26));
  return text;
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
  const htmldoc::TpsCSSAttribute* given = nullptr;
  for (TpsWindow* w : {aItem, aList})
    if (auto* block = dynamic_cast<TpsBlockNode*>(w); block && !given)
      given = block->GetPageAttribute(htmldoc::CSS_LIST_STYLE_TYPE);
  if (given) marker.Type = static_cast<const htmldoc::TpsCSSIntegerAttribute*>(given)->Value();
  if (marker.Type <= 0 || marker.Type > kUpperAlpha) marker.Type = TypeAttribute(aItem, true, true);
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
  if (letters && number > 0)
    text = Letters(number, marker.Type == kLowerAlpha ? 'a' : 'A');
  else if (roman && number > 0 && number < 4000)
    text = Roman(number, marker.Type == kUpperRoman);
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
