#include "htmledit/view/psTableNodes.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <typeinfo>

#include "htmledit/doc/psElementRules.h"
#include "htmledit/doc/psHtmlTag.h"
#include "htmledit/doc/psStyleSheets.h"
#include "htmledit/doc/psTableAccess.h"
#include "htmledit/view/psCanvas.h"
#include "htmledit/view/psCustomBlockFrames.h"
#include "htmledit/view/psFormControlNode.h"
#include "htmledit/view/psTextNode.h"
#include "rtl/Strings.h"

namespace htmlview {

using htmldoc::TpsChunkElement;
using htmldoc::TpsDataChunk;

namespace {

// Rows and row groups have no subclasses (they are final): whether a node
// is one is a comparison of its type's id, where a cast walks the class
// tree. A big table asks it of its children for each of its rows.
template <class T>
T* AsExactly(TpsWindow* aWindow) {
  return aWindow && typeid(*aWindow) == typeid(T) ? static_cast<T*>(aWindow) : nullptr;
}

}  // namespace

namespace {

// A fresh editor's virtual borders, for a node without an editor.
const TpsVirtualBorders& TableDefaultVirtualBorders() {
  static const TpsVirtualBorders options;
  return options;
}

// The virtual borders a table laid out for aEditor takes. They show the
// cells of a table the page draws no borders for, so that they can be
// edited: paper, and the preview of it, gets the page's own borders only.
struct TpsNoVirtualBorders : TpsVirtualBorders {
  TpsNoVirtualBorders() { Enabled = false; }
};

const TpsVirtualBorders& VirtualBordersOf(IpsEditorHost* aEditor) {
  static const TpsNoVirtualBorders none;
  if (!aEditor) return TableDefaultVirtualBorders();
  if (aEditor->IsPrintPreview()) return none;
  const TpsVirtualBorders* options = aEditor->VirtualBorders();
  return options ? *options : TableDefaultVirtualBorders();
}

bool TableHasOpeningTag(const TpsDataChunk& aChunk, std::initializer_list<Byte> aCodes) {
  for (const TpsChunkElement* e = aChunk.First(); e; e = e->Next)
    if (TpsDataChunk::IsTagElement(e) && e->Tag->GetTagType() == htmldoc::ttOpening &&
        std::find(aCodes.begin(), aCodes.end(), e->Tag->GetTagCode()) != aCodes.end())
      return true;
  return false;
}

bool IsRowGroupPart(htmldoc::TpsTablePart aPart) {
  return aPart == htmldoc::TpsTablePart::Head || aPart == htmldoc::TpsTablePart::Body ||
         aPart == htmldoc::TpsTablePart::Foot;
}

// The element a node built from aChunk would start with: blanks and
// kept-verbatim elements before it left out.
TpsChunkElement* LeadingElement(const TpsDataChunk& aChunk) {
  TpsChunkElement* e = aChunk.First();
  while (e && ((TpsDataChunk::IsBlank(e) && !e->Placeholder) || e->Kind == htmldoc::ceIgnore)) e = e->Next;
  return e;
}

// The chunk starts with an opening tag of a table part that aAccepts
// takes, closed before the chunk ends.
template <typename Accepts>
bool ChunkStartsWithTablePart(const TpsDataChunk& aChunk, Accepts aAccepts) {
  TpsChunkElement* e = LeadingElement(aChunk);
  return e && e->Tag && aAccepts(htmldoc::TablePartOf(e)) && e->Tag->GetTagType() == htmldoc::ttOpening &&
         htmldoc::FindTablePartEnd(e) != nullptr;
}

void FindTablePartTags(TpsDataChunk& aChunk, TpsChunkElement*& aOpen, TpsChunkElement*& aClose) {
  aOpen = LeadingElement(aChunk);
  aClose = htmldoc::FindTablePartEnd(aOpen);
  if (!aClose) aOpen = nullptr;
}

// The page's own tag of a table part, which the list holds as the source
// of the custom pair around the part; nullptr for no tag.
std::unique_ptr<htmldoc::TpsHtmlTag> PageTagOf(const TpsChunkElement* aElement) {
  if (!TpsDataChunk::IsTagElement(aElement)) return nullptr;
  return htmldoc::TpsHtmlTag::CreateFromText(aElement->Tag->Events(), aElement->Tag->CustomSource.Get());
}

// The rules of the page's tag (its name's, its class's, its style's) on
// aStack, as a node's own tag pushes them.
void PushPageTagStyles(IpsEditorHost* aEditor, TpsDocumentNode& aNode, const TpsChunkElement* aElement,
                       const char* aDefaults) {
  htmldoc::TpsStyleStack& stack = *aNode.StyleStack;
  if (aEditor && aDefaults)
    if (const Integer id = aEditor->GetInternalStyleID(aDefaults); id != -1) stack.PushStyle(id);
  const TpsNodeAncestors ancestors(aNode.GetParent());
  if (std::unique_ptr<htmldoc::TpsHtmlTag> tag = PageTagOf(aElement)) {
    if (const Integer id = PresentationalStyleId(aEditor, *tag); id != -1) stack.PushStyle(id);
    for (Integer id : htmldoc::CascadeStyleIds(*tag, aEditor ? aEditor->StyleSheet() : nullptr, &ancestors))
      stack.PushStyle(id);
  }
}

// Moves a window and the floats it owns (they keep the root's
// coordinates) down by aBy.
void MoveDown(TpsWindow* aWindow, Integer aBy) {
  if (aBy == 0) return;
  aWindow->SetPosition(aWindow->Left, aWindow->Top + aBy);
  auto* block = dynamic_cast<TpsBlockNode*>(aWindow);
  TpsWindow* root = aWindow->GetRoot();
  if (!block || !root || root == aWindow) return;
  for (TpsWindow* f : root->FloatingWindows())
    if (block->OwnsFloat(f)) f->SetPosition(f->Left, f->Top + aBy);
}

// Where a row aHeight tall standing at aTop (absolute) goes on a print
// preview's paper, as any block goes there: it stays when it lies on one
// sheet's printable rows, or starts on them and is taller than they are;
// else it starts the next printable rows.
Integer RowTopOnPaper(IpsEditorHost& aEditor, Integer aTop, Integer aHeight) {
  const Integer sheet = aEditor.PrintSheetOf(aTop);
  if (sheet >= 0 && aEditor.PrintSheetOf(aTop + std::max<Integer>(aHeight, 1) - 1) == sheet) return aTop;
  const TpsRect margins = aEditor.PrintMargins();
  if (sheet >= 0 && aHeight > aEditor.PageHeight() - margins.Top - margins.Bottom) return aTop;
  return aEditor.PrintableTopFrom(aTop);
}

// On paper, for a block moved since its content was laid out: each line
// gives back the rows it went down to begin a sheet and, where aBreak,
// goes down again where it now crosses a sheet's end, what follows it in
// the block with it; a block kept to one sheet goes to the next sheet
// whole unless it stands on one or is taller than a sheet's printable
// rows. A table inside goes whole or stays, its own rows as they were
// placed. Returns how much taller the content became (less when it
// shrank).
Integer BreakOverSheetsAgain(IpsEditorHost& aEditor, TpsWindow& aBlock, bool aBreak) {
  Integer grown = 0;
  for (TpsWindow* c : aBlock.ChildList()) {
    if (c->WindowFlags.GetFlag(wfFloating)) continue;
    if (auto* line = dynamic_cast<TpsTextNode*>(c)) {
      grown += line->MoveOnPaper(grown, aBreak);
      continue;
    }
    MoveDown(c, grown);
    auto* block = dynamic_cast<TpsDivNode*>(c);
    if (!block) continue;
    const bool table = dynamic_cast<TpsTableNode*>(block) != nullptr;
    const bool whole = block->KeepsToOneSheet();
    const auto breakWithin = [&](bool aBreakLines) {
      if (table) return;
      if (const Integer inner = BreakOverSheetsAgain(aEditor, *block, aBreakLines); inner != 0) {
        block->SetSize(-1, block->Height + inner);
        grown += inner;
      }
    };
    breakWithin(aBreak && !whole);
    // A block that went down whole to begin a sheet comes back up, as the
    // lines give back their rows: it takes its sheet again where it then
    // stands.
    if (block->SheetMoveRows != 0) {
      MoveDown(block, -block->SheetMoveRows);
      grown -= block->SheetMoveRows;
      block->SheetMoveRows = 0;
    }
    if (!aBreak || !whole) continue;
    const Integer top = block->GetAbsoluteTop();
    if (const Integer to = RowTopOnPaper(aEditor, top, block->Height); to != top) {
      MoveDown(block, to - top);
      block->SheetMoveRows += to - top;
      grown += to - top;
    } else if (aEditor.PrintSheetOf(top) != aEditor.PrintSheetOf(top + std::max<Integer>(block->Height, 1) - 1)) {
      breakWithin(true);
    }
  }
  return grown;
}

// The absolute top of the first line in aBlock, nested blocks searched;
// nullopt when it holds none.
std::optional<Integer> FirstLineTop(TpsWindow& aBlock) {
  for (TpsWindow* c : aBlock.ChildList()) {
    if (c->WindowFlags.GetFlag(wfFloating)) continue;
    if (dynamic_cast<TpsTextNode*>(c)) return c->GetAbsoluteTop();
    if (std::optional<Integer> top = FirstLineTop(*c)) return top;
  }
  return std::nullopt;
}

bool InFlow(const TpsWindow* aWindow) {
  return !aWindow->WindowFlags.GetFlag(wfFloating) && !aWindow->WindowFlags.GetFlag(wfBeingLaidOut);
}

// A child of a table that takes no room among its rows: a caption (it
// stands above the frame) or a row group holding nothing.
bool StandsOutsideTheRows(const TpsWindow* aChild) {
  if (dynamic_cast<const TpsTableCaptionNode*>(aChild)) return true;
  auto* group = dynamic_cast<const TpsTableRowGroupNode*>(aChild);
  return group && group->HoldsNothing();
}

// A table's "border" attribute as a browser reads it: the frame's width in
// pixels, 1 for a bare attribute, 0 for none.
Integer TableBorderAttribute(const htmldoc::TpsHtmlTag& aTag) {
  if (!aTag.HasAttribute("border")) return 0;
  Integer value = 0;
  if (!aTag.GetAttributeAsInteger("border", value)) return 1;
  return std::max<Integer>(value, 0);
}

// The page's "border" frames the table and every cell with unbroken grey
// lines, as the preview draws them.
void PushBorderAttributeStyle(IpsEditorHost* aEditor, htmldoc::TpsStyleStack& aStack, Integer aWidth) {
  if (aWidth <= 0 || !aEditor) return;
  const Integer id = aEditor->GetInternalStyleID("border:" + std::to_string(aWidth) + "px solid gray");
  if (id != -1) aStack.PushStyle(id);
}

}  // namespace

// --- TpsTableNode ---

TpsTableNode::TpsTableNode(TpsWindow* aParent) : TpsDivNode(aParent) {}

void TpsTableNode::HandleMessage(TpsMessage& m) {
  TpsDivNode::HandleMessage(m);
  if (m.IsHandled()) return;
  if (m.Id == psmIsTableNode) {
    m.Result = true;
    m.Answer = this;
    m.MarkHandled(this);
  }
}

namespace {

// The left, right or centre alignment an enclosing block's "align" passes
// on to aStack's innermost level (0 when a rule gave the inherited value,
// or "justify"): 1 left, 2 center, 3 right.
Byte PresentationalAlignment(const htmldoc::TpsStyleStack& aStack) {
  const auto* align =
      dynamic_cast<const htmldoc::TpsCSSIntegerAttribute*>(aStack.GetInheritedPresentational(htmldoc::CSS_TEXT_ALIGN));
  return align && align->Value() >= 1 && align->Value() <= 3 ? align->Value() : 0;
}

// Where a table's own "align" puts it in its room: 1 at the start, 2 in
// the middle, 3 at the end; 0 when it names no place.
Byte OwnAlignment(TpsTableNode& aTable) {
  if (!aTable.OpeningTag || !TpsDataChunk::IsTagElement(aTable.OpeningTag)) return 0;
  const AnsiString align = rtl::LowerCase(aTable.OpeningTag->Tag->GetAttribute("align"));
  // A browser floats a table its "align" puts left or right (see
  // FloatSide): at that side of its room whatever the alignment around it.
  if (align == "left") return 1;
  if (align == "right") return 3;
  if (align != "center") return 0;
  // "center" is a browser's auto margins on both sides, beneath the page's
  // rules: a side the page gives a margin keeps it and the other side
  // takes the room. The program's own sheets stand for the browser's own.
  const auto ruled = [&aTable](Integer aId) {
    const htmldoc::TpsCSSAttribute* margin = aTable.StyleStack->GetOwnAttribute(aId);
    return margin && margin->Origin >= htmldoc::soLinked;
  };
  const bool left = ruled(htmldoc::CSS_MARGIN_LEFT), right = ruled(htmldoc::CSS_MARGIN_RIGHT);
  return left ? 1 : right ? 3 : 2;
}

// The side a browser floats a table to by its own "align": 0 left, 1
// right, -1 none.
int FloatSide(const TpsChunkElement* aElement) {
  if (!aElement || !TpsDataChunk::IsTagElement(aElement)) return -1;
  const AnsiString align = rtl::LowerCase(aElement->Tag->GetAttribute("align"));
  return align == "left" ? 0 : align == "right" ? 1 : -1;
}

}  // namespace

void TpsTableNode::InitFromTag(TpsChunkElement* aElement) {
  // Floated, the table stays among its parent's children: what follows
  // starts at its top and the lines beside it make room for it, as for a
  // floated picture.
  const bool floated = FloatSide(aElement) >= 0 && dynamic_cast<TpsBlockNode*>(Parent);
  WindowFlags.SetFlag(wfSideFloat, floated);
  if (Manager) {
    if (floated)
      Manager->AddSideFloat(this);
    else
      Manager->RemoveSideFloat(this);
  }
  // A browser's own rules set a table's text-align back to the start in
  // quirks mode, and its tables drop in any mode the alignment an "align"
  // passes on: a centred block around the table does not centre the words
  // of its cells. Beneath every rule of the page, which may align them.
  if (TpsDataChunk::IsTagElement(aElement) && Editor &&
      (Editor->DocumentMode() == htmldoc::dmQuirks || PresentationalAlignment(*StyleStack) != 0)) {
    const Integer id = Editor->GetInternalStyleID("text-align:left");
    if (id != -1) StyleStack->PushStyle(id);
  }
  TpsDivNode::InitFromTag(aElement);
}

void TpsTableNode::ReserveLabelRoom(const TpsRect& aRoom) {
  FLabelBottom = aRoom.Top;
  FInsetTopWithoutLabel = InsetTop;
  FLabelRoomInFrame = true;
  TpsDivNode::ReserveLabelRoom(aRoom);
}

void TpsTableNode::PushAttributeStyles(htmldoc::TpsHtmlTag& aTag) {
  PushBorderAttributeStyle(Editor, *StyleStack, TableBorderAttribute(aTag));
}

Integer TpsTableNode::SideItFloatsTo() const {
  return WindowFlags.GetFlag(wfSideFloat) ? FloatSide(OpeningTag) : -1;
}

Integer TpsTableNode::GetCellSpacing() {
  if (FCellSpacing < 0) {
    if (!OpeningTag) return DevicePixels(kDefaultCellSpacing);
    FCellSpacing = DevicePixels(ReadCellSpacing(*OpeningTag->Tag));
  }
  return FCellSpacing;
}

Integer TpsTableNode::GetCellPadding() {
  if (!FPaddingRead && OpeningTag) {
    FCellPadding = ReadCellPadding(*OpeningTag->Tag);
    if (FCellPadding > 0) FCellPadding = DevicePixels(FCellPadding);
    FPaddingRead = true;
  }
  return FCellPadding;
}

bool TpsTableNode::HasWidth() { return OpeningTag && OpeningTag->Tag->GetWidth() != 0; }

const TpsVirtualBorders& TpsTableNode::VirtualBorderOptions() { return VirtualBordersOf(Editor); }

void TpsTableNode::LoadBoxMetrics(bool aMargins, bool aBorders, bool aPadding) {
  TpsDivNode::LoadBoxMetrics(aMargins, aBorders, aPadding);
  FOwnFrame = false;
  FLabelBottom = 0;
  FLabelRoomInFrame = false;
  const Integer widths[] = {BorderLeft, BorderTop, BorderRight, BorderBottom};
  for (int i = 0; i < 4; ++i) FOwnFrame = FOwnFrame || (widths[i] > 0 && BorderSides.Styles[i] != 1);
  ApplyTableBoxRules(*this, GetCellSpacing(), VirtualBorderOptions());
}

void TpsTableNode::LayoutChunk(TpsDataChunk& aChunk) {
  Columns = TpsTableColumns();
  struct LayingOutScope {
    bool& Flag;
    ~LayingOutScope() { Flag = false; }
  } scope{FLayingOut = true};
  // A browser sizes a table without a width of its own by its content, as
  // it does a float: as wide as its columns' content needs, up to its room.
  // Columns given a share of the table's width make it take its room.
  // A table of a width of its own is measured as well: a browser shares
  // that width among its columns by what their content needs.
  const bool wasAtNaturalWidth = FAtNaturalWidth, wasWidened = FWidenedToLeast;
  FNaturalColumns.clear();
  FLeastColumns.clear();
  FFixedColumns.clear();
  FNaturalWidth = -1;
  FLeastWidth = -1;
  FAtNaturalWidth = false;
  FWidenedToLeast = false;
  const TpsChunkElement* open = LeadingElement(aChunk);
  const Integer tagWidth = open && TpsDataChunk::IsTagElement(open) ? open->Tag->GetWidth() : 0;
  // A share of a room that a table measuring its content around it
  // leaves open: a browser counts the table by its content there.
  FOwnWidth = tagWidth > 0 || (tagWidth < 0 && !InsideAMeasure());
  const auto loadColumnWidths = [&] {
    Columns.LoadColumnWidths(aChunk);
    for (Integer i = 0; i < Columns.ColumnWidths.Count(); ++i)
      if (Columns.ColumnWidths.GetWidthType(i) == htmldoc::cwtPixels)
        Columns.ColumnWidths.SetWidth(i, DevicePixels(Columns.ColumnWidths.GetWidth(i)));
  };
  loadColumnWidths();
  const Byte kinds = Columns.ColumnWidths.GetColumnWidthTypes();
  if (Columns.ColumnWidths.Count() > 0 && (kinds & (1 << htmldoc::cwtPercent)) == 0 &&
      (kinds & (1 << htmldoc::cwtUnspecified)) != 0) {
    MeasureContent(aChunk);
    Columns = TpsTableColumns();
  }
  // Laid out again alone, the table keeps its width: it stands at the
  // width its content needs when that is still the width it has, and the
  // view is laid out anew when its content now needs another.
  // A table too narrow for its content shares its width among its
  // columns again by what they now need.
  // A table of a width of its own keeps it while its least fits in it,
  // and the view is laid out anew when the least it was widened to, or
  // that now needs widening, changes.
  if (WindowFlags.GetFlag(wfContentTakenOut) && FNaturalWidth >= 0 && FOwnWidth) {
    if (wasWidened ? FLeastWidth == Width : FLeastWidth <= Width) {
      StandColumnsIn(Width);
      FWidenedToLeast = wasWidened;
    } else if (Editor) {
      Editor->RequestRelayout();
    }
  } else if (WindowFlags.GetFlag(wfContentTakenOut) && FNaturalWidth >= 0) {
    if (FNaturalWidth == Width)
      StandColumnsAtNaturalWidths();
    else if ((wasAtNaturalWidth || FNaturalWidth < Width) && Editor)
      Editor->RequestRelayout();
    else if (FLeastWidth <= Width)
      StandColumnsSharing(Width);
  }
  for (;;) {
    Columns.BeginPass();
    if (Columns.PassCount() > 1) {
      std::unique_ptr<TpsDataChunk> mine = GetChunk(false);
      aChunk.PrependChunk(*mine);
      TpsWindow* root = GetRoot();
      for (TpsWindow* f : TpsWindowList(root->FloatingWindows()))
        if (OwnsFloat(f)) root->FreeChild(f);
      while (ChildCount() > 0) FreeChild(Child(ChildCount() - 1));
    }
    loadColumnWidths();
    TpsDivNode::LayoutChunk(aChunk);
    FitCellsReachingDown();
    StandGroupsInOrder();
    Columns.CellSpacing = GetCellSpacing();
    if (const std::vector<TpsTableRowNode*> rows = Rows(); !rows.empty()) rows.back()->RegisterResizeAreas();
    RequestWidthAround(*this, Width);
    if (Columns.RecordedExtraWidth() > 0 && HasWidth()) Columns.Floors = ColumnFloors();
    if (!Columns.EndPass()) break;
  }
}

namespace {

// Room enough for any line of a page, and a drop below any float of it.
constexpr Integer kMeasuringWidth = Integer(1) << 18;
constexpr Integer kMeasuringDrop = Integer(1) << 24;

// aAmount shared out by aWeights (alike when they weigh nothing), each
// share rounded where the running total falls, so that no column's edge
// is more than half a pixel from the exact share.
std::vector<Integer> ShareOut(Integer aAmount, const std::vector<Integer>& aWeights) {
  std::vector<Integer> shares(aWeights.size(), 0);
  int64_t weight = 0;
  for (Integer w : aWeights) weight += std::max<Integer>(w, 0);
  const bool alike = weight == 0;
  if (alike) weight = static_cast<int64_t>(aWeights.size());
  int64_t running = 0;
  Integer given = 0;
  for (size_t k = 0; k < aWeights.size(); ++k) {
    running += alike ? 1 : std::max<Integer>(aWeights[k], 0);
    const Integer upTo = static_cast<Integer>((static_cast<int64_t>(aAmount) * running * 2 + weight) / (weight * 2));
    shares[k] = upTo - given;
    given = upTo;
  }
  return shares;
}

TpsTableCellNode* CellInColumn(const TpsTableRowNode* aRow, Integer aColumn);

}  // namespace

Integer TpsTableNode::NaturalWidthOf(TpsWindow* aNode) {
  if (auto* line = dynamic_cast<TpsTextNode*>(aNode)) return line->ContentWidth();
  if (dynamic_cast<TpsTableNode*>(aNode)) return aNode->Width;
  auto* block = dynamic_cast<TpsBlockNode*>(aNode);
  if (!block) return 0;
  // A block its CSS gives a width holds that width, whatever its lines.
  if (auto* sized = dynamic_cast<TpsDivNode*>(aNode); sized && sized->StyledContentWidth)
    return *sized->StyledContentWidth + sized->InsetLeft + sized->InsetRight - sized->AutoMarginRoom;
  // A child's room beside it in the block (a list's indent, a custom
  // block's frame) counts with it; a table stands where its width and its
  // alignment put it, the room beside it its own.
  Integer widest = 0;
  for (TpsWindow* c : block->ChildList()) {
    // A block out of the flow widens nothing around it.
    if (c->WindowFlags.GetFlag(wfFloating) || c->WindowFlags.GetFlag(wfOutOfFlow)) continue;
    if (dynamic_cast<TpsTableNode*>(c)) {
      widest = std::max(widest, c->Width);
      continue;
    }
    const Integer before = c->Left - block->InsetLeft;
    // The room a block of a width of its own leaves beside it is none of
    // its content's.
    auto* sized = dynamic_cast<TpsDivNode*>(c);
    const Integer after =
        sized && sized->StyledContentWidth ? 0 : block->Width - block->InsetRight - (c->Left + c->Width);
    widest = std::max(widest, std::max<Integer>(before, 0) + NaturalWidthOf(c) + std::max<Integer>(after, 0));
  }
  return widest + block->InsetLeft + block->InsetRight;
}

void TpsTableNode::MeasureContent(TpsDataChunk& aChunk) {
  const bool alone = WindowFlags.GetFlag(wfContentTakenOut);
  const Integer top = Top, width = Width;
  FMeasuring = true;
  if (alone) {
    // Laid out alone the table keeps its place: it is moved for the
    // measure here, as AdjustWidth moves it otherwise.
    Width = kMeasuringWidth;
    Top += kMeasuringDrop;
  }
  TpsDivNode::LayoutChunk(aChunk);
  FMeasuring = false;
  const Integer n = Columns.ColumnWidths.Count(), s = GetCellSpacing();
  std::vector<Integer> columns(static_cast<size_t>(n), 0), least(static_cast<size_t>(n), 0);
  std::vector<bool> fixed(static_cast<size_t>(n), false);
  struct Joining {
    Integer Column, Span, Width;
  };
  std::vector<Joining> joining;
  bool fits = true;
  for (TpsTableRowNode* row : Rows())
    for (TpsWindow* c : row->ChildList()) {
      auto* cell = dynamic_cast<TpsTableCellNode*>(c);
      if (!cell) continue;
      const Integer column = cell->GetColumn(), span = cell->ColumnSpan();
      // A cell the first row has no column for: the columns are not all
      // known, and the table takes its room.
      if (column < 0 || column + span > n) fits = false;
      if (!fits) break;
      Integer need = NaturalWidthOf(cell);
      // A cell's own width holds its column at least that wide inside its
      // padding and borders; a share of the table's makes it take its room.
      const Integer own = cell->OpeningTag ? cell->OpeningTag->Tag->GetWidth() : 0;
      if (own < 0) fits = false;
      if (!fits) break;
      if (own > 0) need = std::max(need, DevicePixels(own) + cell->GetHorizontalInsets());
      if (span == 1) {
        columns[static_cast<size_t>(column)] = std::max(columns[static_cast<size_t>(column)], need);
        least[static_cast<size_t>(column)] = std::max(least[static_cast<size_t>(column)], LeastWidthOf(cell));
      } else
        joining.push_back({column, span, need});
    }
  if (fits) {
    // A column given in pixels is that wide inside its cells' padding and
    // borders, and no narrower than its widest word. The editor's virtual
    // borders are drawn inside that width: the preview has none.
    const std::vector<Integer> floors = ColumnFloors();
    for (Integer i = 0; i < n; ++i) {
      if (Columns.ColumnWidths.GetWidthType(i) != htmldoc::cwtPixels) continue;
      Integer insets = 0;
      for (TpsTableRowNode* row : Rows())
        if (TpsTableCellNode* cell = CellInColumn(row, i)) insets = std::max(insets, cell->OwnHorizontalInsets());
      Integer need = Columns.ColumnWidths.GetWidth(i) + insets;
      if (static_cast<size_t>(i) < floors.size()) need = std::max(need, floors[static_cast<size_t>(i)]);
      columns[static_cast<size_t>(i)] = need;
      least[static_cast<size_t>(i)] = std::max(least[static_cast<size_t>(i)], need);
      fixed[static_cast<size_t>(i)] = true;
    }
    // What a cell joining columns needs beyond them goes to those without
    // a width of their own in proportion to what they need (alike when they
    // need nothing), to those given in pixels only when all are, as a
    // browser shares it.
    for (const Joining& j : joining) {
      Integer have = s * (j.Span - 1);
      for (Integer i = j.Column; i < j.Column + j.Span; ++i) have += columns[static_cast<size_t>(i)];
      const Integer lack = j.Width - have;
      if (lack <= 0) continue;
      std::vector<Integer> takers;
      for (Integer i = j.Column; i < j.Column + j.Span; ++i)
        if (Columns.ColumnWidths.GetWidthType(i) != htmldoc::cwtPixels) takers.push_back(i);
      if (takers.empty())
        for (Integer i = j.Column; i < j.Column + j.Span; ++i) takers.push_back(i);
      Integer weight = 0;
      for (Integer i : takers) weight += columns[static_cast<size_t>(i)];
      Integer given = 0;
      for (size_t k = 0; k < takers.size(); ++k) {
        Integer& w = columns[static_cast<size_t>(takers[k])];
        const Integer share = k + 1 == takers.size() ? lack - given
                              : weight > 0 ? static_cast<Integer>(static_cast<int64_t>(lack) * w / weight)
                                           : lack / static_cast<Integer>(takers.size());
        w += share;
        given += share;
      }
    }
    Integer total = s * (n - 1) + InsetLeft + InsetRight, leastTotal = total;
    for (Integer w : columns) total += w;
    for (size_t i = 0; i < least.size(); ++i) {
      least[i] = std::min(least[i], columns[i]);
      leastTotal += least[i];
    }
    // A caption is as wide as the table: the table is at least as wide as
    // the caption's widest word, the columns without a width of their own
    // widened by what it lacks in proportion to their content, as a
    // browser widens them. A table of a width of its own shares that
    // width by its columns' content alone: the caption only holds it at
    // least as wide.
    Integer captionNeed = 0;
    for (TpsWindow* c : ChildList())
      if (auto* caption = dynamic_cast<TpsTableCaptionNode*>(c))
        captionNeed = std::max(captionNeed, LeastWidthOf(caption) + MarginLeft + MarginRight);
    if (captionNeed > total && n > 0 && !FOwnWidth) {
      std::vector<Integer> takers;
      for (Integer i = 0; i < n; ++i)
        if (!fixed[static_cast<size_t>(i)]) takers.push_back(i);
      if (takers.empty())
        for (Integer i = 0; i < n; ++i) takers.push_back(i);
      std::vector<Integer> weights;
      for (Integer i : takers) weights.push_back(columns[static_cast<size_t>(i)]);
      const std::vector<Integer> shares = ShareOut(captionNeed - total, weights);
      for (size_t k = 0; k < takers.size(); ++k) columns[static_cast<size_t>(takers[k])] += shares[k];
      total = captionNeed;
    }
    FNaturalColumns = std::move(columns);
    FLeastColumns = std::move(least);
    FFixedColumns = std::move(fixed);
    FNaturalWidth = total;
    FLeastWidth = std::max(leastTotal, captionNeed);
  }
  // The measure's layout goes, floats and all.
  std::unique_ptr<TpsDataChunk> mine = GetChunk(false);
  aChunk.PrependChunk(*mine);
  if (TpsWindow* root = GetRoot(); root && root != this)
    for (TpsWindow* f : TpsWindowList(root->FloatingWindows()))
      if (OwnsFloat(f)) root->FreeChild(f);
  while (ChildCount() > 0) FreeChild(Child(ChildCount() - 1));
  if (alone) {
    Top = top;
    Width = width;
  }
}

void TpsTableNode::StandColumnsAt(const std::vector<Integer>& aWidths) {
  const Integer s = GetCellSpacing();
  Columns.Positions.clear();
  Integer left = 0;
  for (Integer w : aWidths) {
    Columns.Positions.push_back({left, left + w - 1});
    left += w + s;
  }
  Columns.UseStoredPositions = true;
}

void TpsTableNode::StandColumnsAtNaturalWidths() {
  StandColumnsAt(FNaturalColumns);
  FAtNaturalWidth = true;
}

void TpsTableNode::StandColumnsSharing(Integer aWidth) { StandColumnsOver(FLeastColumns, aWidth, true); }

void TpsTableNode::StandColumnsBeyondNatural(Integer aWidth) { StandColumnsOver(FNaturalColumns, aWidth, false); }

void TpsTableNode::StandColumnsOver(const std::vector<Integer>& aBase, Integer aWidth, bool aByLack) {
  const size_t n = FNaturalColumns.size();
  if (n == 0 || aBase.size() != n || FFixedColumns.size() != n) return;
  Integer room = aWidth - GetCellSpacing() * (static_cast<Integer>(n) - 1) - InsetLeft - InsetRight;
  std::vector<Integer> columns = aBase;
  for (Integer w : columns) room -= w;
  if (room < 0) return;
  std::vector<size_t> takers;
  std::vector<Integer> weights;
  for (size_t i = 0; i < n; ++i)
    if (!FFixedColumns[i]) {
      takers.push_back(i);
      weights.push_back(aByLack ? FNaturalColumns[i] - aBase[i] : FNaturalColumns[i]);
    }
  if (takers.empty())
    for (size_t i = 0; i < n; ++i) {
      takers.push_back(i);
      weights.push_back(FNaturalColumns[i]);
    }
  const std::vector<Integer> shares = ShareOut(room, weights);
  for (size_t k = 0; k < takers.size(); ++k) columns[takers[k]] += shares[k];
  StandColumnsAt(columns);
}

void TpsTableNode::StandColumnsIn(Integer aWidth) {
  if (aWidth >= FNaturalWidth)
    StandColumnsBeyondNatural(aWidth);
  else if (aWidth >= FLeastWidth)
    StandColumnsSharing(aWidth);
  else
    StandColumnsAt(FLeastColumns);
}

bool TpsTableNode::WithinAMeasure(const TpsWindow* aNode) {
  for (const TpsWindow* p = aNode->Parent; p; p = p->Parent)
    if (auto* table = dynamic_cast<const TpsTableNode*>(p); table && table->FMeasuring) return true;
  return false;
}

namespace {

bool ReachesDown(const TpsWindow* aNode) {
  auto* cell = dynamic_cast<const TpsTableCellNode*>(aNode);
  return cell && cell->RowSpan() > 1;
}

}  // namespace

void TpsTableNode::FitCellsReachingDown() {
  std::vector<TpsTableRowNode*> rows;
  for (TpsTableRowNode* row : Rows())
    if (!row->WindowFlags.GetFlag(wfFloating)) rows.push_back(row);
  struct Reaching {
    TpsTableCellNode* Cell;
    size_t First, Last;
  };
  std::vector<Reaching> reaching;
  for (size_t r = 0; r < rows.size(); ++r)
    for (TpsWindow* c : rows[r]->ChildList())
      if (!c->WindowFlags.GetFlag(wfFloating) && ReachesDown(c)) {
        auto* cell = static_cast<TpsTableCellNode*>(c);
        reaching.push_back({cell, r, std::min(rows.size() - 1, r + static_cast<size_t>(cell->RowSpan()) - 1)});
      }
  if (reaching.empty()) return;
  const Integer spacing = GetCellSpacing();
  const bool paper = Editor && Editor->IsPrintPreview() && Editor->PageHeight() > 0;
  // On paper the rows and the reaching cells' lines took their sheets as
  // they were laid out, before the reaching cells grew the rows above
  // them: where a row went down to begin a sheet, or a line did, the gap
  // would stand wherever the row comes to stand. They come back up here
  // and take their sheets again below, once the rows have their heights.
  Integer closed = 0;
  if (paper) {
    for (const Reaching& f : reaching)
      if (const Integer grown = BreakOverSheetsAgain(*Editor, *f.Cell, false); grown != 0)
        f.Cell->SetSize(-1, f.Cell->Height + grown);
    const auto closeGaps = [&](auto& aSelf, TpsWindow& aParent) -> Integer {
      Integer up = 0;
      TpsTableRowNode* previous = nullptr;
      for (TpsWindow* c : aParent.ChildList()) {
        if (c->WindowFlags.GetFlag(wfFloating) || dynamic_cast<TpsTableCaptionNode*>(c)) continue;
        MoveDown(c, -up);
        if (auto* row = dynamic_cast<TpsTableRowNode*>(c)) {
          if (previous)
            if (const Integer gap = row->Top - (previous->Top + previous->Height + spacing); gap > 0) {
              MoveDown(row, -gap);
              up += gap;
            }
          previous = row;
        } else if (dynamic_cast<TpsTableRowGroupNode*>(c)) {
          if (const Integer inner = aSelf(aSelf, *c); inner != 0) {
            c->SetSize(-1, c->Height - inner);
            up += inner;
          }
          previous = nullptr;
        }
      }
      return up;
    };
    closed = closeGaps(closeGaps, *this);
  }
  std::vector<Integer> heights;
  for (TpsTableRowNode* row : rows) heights.push_back(row->Height);
  // On a print preview's paper a row that would have crossed a sheet's end
  // starts the next sheet's printable rows: a cell reaching down over it
  // spans that gap too, and its content, laid out on the same sheets,
  // went past it as well.
  const auto sheetGaps = [&](const Reaching& f) {
    Integer gaps = 0;
    for (size_t k = f.First; k < f.Last; ++k)
      gaps += rows[k + 1]->GetAbsoluteTop() - (rows[k]->GetAbsoluteTop() + rows[k]->Height + spacing);
    return std::max<Integer>(gaps, 0);
  };
  for (const Reaching& f : reaching) {
    Integer room = spacing * static_cast<Integer>(f.Last - f.First) - rows[f.First]->InsetTop - rows[f.Last]->InsetBottom;
    if (paper) room += sheetGaps(f);
    Integer total = 0;
    for (size_t k = f.First; k <= f.Last; ++k) total += heights[k];
    room += total;
    // The rows hold the content as tall as it stands on one sheet: the
    // rows its lines went down to the next sheet come back as the rows
    // are placed on the sheets below.
    const Integer content = f.Cell->ContentHeight() - (paper ? SheetBreakRowsWithin(*f.Cell) : 0);
    const Integer lack = content - room;
    if (lack <= 0) continue;
    // Shared by the rows' heights, each boundary rounded (rows without
    // height share alike); what rounding leaves goes to the last.
    const Integer count = static_cast<Integer>(f.Last - f.First + 1);
    Integer before = 0, given = 0;
    for (size_t k = f.First; k <= f.Last; ++k) {
      before += total > 0 ? heights[k] : 1;
      const Integer upTo = static_cast<Integer>(std::lround(double(lack) * before / (total > 0 ? total : count)));
      heights[k] += upTo - given;
      given = upTo;
    }
    heights[f.Last] += lack - given;
  }
  // Each row takes its new height and moves down by what the rows above
  // it in its parent grew; a row group grows by its rows' growth and
  // moves the table's children below it.
  std::map<TpsTableRowNode*, Integer> newHeight;
  for (size_t r = 0; r < rows.size(); ++r) newHeight[rows[r]] = heights[r];
  const auto growRow = [&newHeight](TpsTableRowNode* aRow, Integer aShift) {
    MoveDown(aRow, aShift);
    const Integer height = newHeight.count(aRow) ? newHeight[aRow] : aRow->Height;
    if (height == aRow->Height) return 0;
    const Integer inner = height - aRow->InsetTop - aRow->InsetBottom;
    for (TpsWindow* c : aRow->ChildList()) {
      if (c->WindowFlags.GetFlag(wfFloating) || ReachesDown(c)) continue;
      if (auto* cell = dynamic_cast<TpsTableCellNode*>(c))
        cell->AlignContent(inner);
      else
        c->SetSize(-1, inner);
    }
    const Integer grown = height - aRow->Height;
    aRow->SetSize(-1, height);
    return grown;
  };
  Integer shift = 0;
  for (TpsWindow* c : ChildList()) {
    if (c->WindowFlags.GetFlag(wfFloating)) continue;
    if (auto* row = dynamic_cast<TpsTableRowNode*>(c)) {
      shift += growRow(row, shift);
    } else if (dynamic_cast<TpsTableRowGroupNode*>(c)) {
      MoveDown(c, shift);
      Integer inGroup = 0;
      for (TpsWindow* g : c->ChildList())
        if (auto* row = dynamic_cast<TpsTableRowNode*>(g); row && !g->WindowFlags.GetFlag(wfFloating))
          inGroup += growRow(row, inGroup);
      if (inGroup != 0) c->SetSize(-1, c->Height + inGroup);
      shift += inGroup;
    } else if (!dynamic_cast<TpsTableCaptionNode*>(c)) {
      MoveDown(c, shift);
    }
  }
  // On paper the grown rows may cross a sheet's end: each goes where any
  // block goes on the sheets, the rows and blocks below with it. A cell
  // reaching down from a row was laid out before the rows above it grew:
  // its lines break over the sheets again where they stand now. A row
  // whose reaching cell breaks its lines over the sheets stays, its own
  // words at its top, as a browser prints a row that breaks; the last row
  // a cell reaches down to grows to hold its content with the sheet gaps
  // its lines went over.
  if (paper) {
    // Whether a cell reaching down from the row broke its lines; a cell
    // whose first line went to the next sheet leaves nothing beside its
    // row (aStarted false).
    const auto breakReachingCells = [&](TpsTableRowNode* aRow, bool& aStarted) {
      bool broke = false;
      aStarted = true;
      const Integer sheet = Editor->PrintSheetOf(aRow->GetAbsoluteTop());
      for (const Reaching& f : reaching)
        if (rows[f.First] == aRow) {
          if (const Integer grown = BreakOverSheetsAgain(*Editor, *f.Cell, true); grown != 0)
            f.Cell->SetSize(-1, f.Cell->Height + grown);
          broke = broke || SheetBreakRowsWithin(*f.Cell) > 0;
          if (const std::optional<Integer> first = FirstLineTop(*f.Cell))
            aStarted = aStarted && Editor->PrintSheetOf(*first) == sheet;
        }
      return broke;
    };
    const auto placeRow = [&](TpsTableRowNode* aRow, Integer aBy) {
      MoveDown(aRow, aBy);
      Integer moved = 0;
      bool started = true;
      bool broken = breakReachingCells(aRow, started);
      const Integer laidTop = aRow->GetAbsoluteTop();
      if (!broken) {
        moved = RowTopOnPaper(*Editor, laidTop, aRow->Height) - laidTop;
      } else if (!started) {
        // The row goes down to the sheet its cell starts on.
        moved = Editor->PrintableTopFrom(laidTop) - laidTop;
      }
      if (moved != 0) {
        MoveDown(aRow, moved);
        broken = breakReachingCells(aRow, started);
      }
      Integer need = 0;
      for (const Reaching& f : reaching)
        if (rows[f.Last] == aRow)
          need = std::max(need, f.Cell->GetAbsoluteTop() + f.Cell->ContentHeight() -
                                    (aRow->GetAbsoluteTop() + aRow->Height - aRow->InsetBottom));
      if (need > 0) aRow->SetSize(-1, aRow->Height + need);
      const Integer top = aRow->GetAbsoluteTop();
      const bool crosses =
          Editor->PrintSheetOf(top) != Editor->PrintSheetOf(top + std::max<Integer>(aRow->Height, 1) - 1);
      if (need > 0 || (crosses && broken)) {
        const Integer inner = aRow->Height - aRow->InsetTop - aRow->InsetBottom;
        for (TpsWindow* c : aRow->ChildList())
          if (auto* cell = dynamic_cast<TpsTableCellNode*>(c);
              cell && !c->WindowFlags.GetFlag(wfFloating) && !ReachesDown(c))
            cell->AlignContent(inner, !crosses);
      }
      return moved + need;
    };
    Integer down = 0;
    for (TpsWindow* c : ChildList()) {
      if (c->WindowFlags.GetFlag(wfFloating)) continue;
      if (auto* row = dynamic_cast<TpsTableRowNode*>(c)) {
        down += placeRow(row, down);
      } else if (dynamic_cast<TpsTableRowGroupNode*>(c)) {
        MoveDown(c, down);
        Integer inGroup = 0;
        for (TpsWindow* g : c->ChildList())
          if (auto* row = dynamic_cast<TpsTableRowNode*>(g); row && !g->WindowFlags.GetFlag(wfFloating))
            inGroup += placeRow(row, inGroup);
        if (inGroup != 0) c->SetSize(-1, c->Height + inGroup);
        down += inGroup;
      } else if (!dynamic_cast<TpsTableCaptionNode*>(c)) {
        MoveDown(c, down);
      }
    }
    shift += down;
  }
  for (const Reaching& f : reaching) {
    const Integer top = rows[f.First]->GetAbsoluteTop() + rows[f.First]->InsetTop;
    const Integer bottom = rows[f.Last]->GetAbsoluteTop() + rows[f.Last]->Height - rows[f.Last]->InsetBottom;
    // Broken over sheets, the content stays at the cell's top, where it
    // was laid out on the first sheet: aligned in the whole span it could
    // land in the margins between them.
    const bool broken = paper && Editor->PrintSheetOf(top) != Editor->PrintSheetOf(std::max(top, bottom - 1));
    f.Cell->AlignContent(bottom - top, !broken);
  }
  if (shift != 0 || closed != 0) UpdateHeight();
}

void TpsTableNode::Paint(TpsAbstractCanvas& aCanvas, bool aPaintChildren) {
  TpsDivNode::Paint(aCanvas, aPaintChildren);
  if (!aPaintChildren || !IsVisibleOn(aCanvas)) return;
  // After the rows below, whose ground would cover them.
  for (TpsTableRowNode* row : Rows())
      for (TpsWindow* c : row->ChildList())
        if (!c->WindowFlags.GetFlag(wfFloating) && ReachesDown(c) && c->IsVisibleOn(aCanvas)) c->Paint(aCanvas, true);
}

TpsTableCellNode* TpsTableNode::CellReachingDownOver(const TpsTableRowNode* aRow, const TpsPoint& aPoint) const {
  for (TpsTableRowNode* row : Rows()) {
    if (row == aRow) break;
    for (TpsWindow* c : row->ChildList())
      if (!c->WindowFlags.GetFlag(wfFloating) && ReachesDown(c) && htmldoc::PointInRect(aPoint, c->GetAbsoluteRect()))
        return static_cast<TpsTableCellNode*>(c);
  }
  return nullptr;
}

TpsTableCellNode* TpsTableNode::CellForPress(const TpsPoint& aPoint) const {
  // A cell reaching down stands over the rows below its own, spacing
  // between them included, so its box holds points a row below its own
  // row's band: a line nearest by height alone could be a neighbour's in
  // that first row.
  const auto outside = [](Integer v, Integer low, Integer high) {
    return v < low ? low - v : v >= high ? v - high + 1 : 0;
  };
  TpsTableCellNode* best = nullptr;
  Integer bestY = 0, bestX = 0;
  for (TpsTableRowNode* row : Rows()) {
    if (row->WindowFlags.GetFlag(wfFloating)) continue;
    for (TpsWindow* c : row->ChildList()) {
      auto* cell = dynamic_cast<TpsTableCellNode*>(c);
      if (!cell || c->WindowFlags.GetFlag(wfFloating)) continue;
      const TpsRect r = cell->GetAbsoluteRect();
      const Integer dy = outside(aPoint.Y, r.Top, r.Bottom), dx = outside(aPoint.X, r.Left, r.Right);
      if (!best || dy < bestY || (dy == bestY && dx < bestX)) {
        best = cell;
        bestY = dy;
        bestX = dx;
      }
    }
  }
  return best;
}

TpsWindow* TpsTableNode::LineForPress(const TpsPoint& aPoint) {
  if (TpsTableCellNode* cell = CellForPress(aPoint))
    if (TpsWindow* line = cell->NearestTextNodeByY(aPoint.Y)) return line;
  return TpsDivNode::LineForPress(aPoint);
}

TpsWindow* TpsTableRowNode::LineForPress(const TpsPoint& aPoint) {
  if (TpsTableNode* table = FindTable()) return table->LineForPress(aPoint);
  return TpsDivNode::LineForPress(aPoint);
}

TpsWindow* TpsTableRowGroupNode::LineForPress(const TpsPoint& aPoint) {
  if (auto* table = dynamic_cast<TpsTableNode*>(Parent)) return table->LineForPress(aPoint);
  return TpsDivNode::LineForPress(aPoint);
}

void TpsTableNode::GetContentMetrics(Integer& aLeft, Integer& aNextTop, Integer& aWidth) {
  TpsDivNode::GetContentMetrics(aLeft, aNextTop, aWidth);
  // A caption being laid out stands above the frame, as wide as the table.
  TpsWindow* last = ChildCount() > 0 ? Child(ChildCount() - 1) : nullptr;
  if (last && last->WindowFlags.GetFlag(wfBeingLaidOut) && dynamic_cast<TpsTableCaptionNode*>(last)) {
    aLeft = MarginLeft;
    // Below the table's own label of Show Tags, which stands at its top.
    aNextTop = std::max(MarginTop, FLabelBottom);
    aWidth = std::max<Integer>(Width - MarginLeft - MarginRight, 0);
    return;
  }
  aNextTop = InsetTop;
  for (Integer i = ChildCount() - 1; i >= 0; --i) {
    TpsWindow* c = Child(i);
    if (!InFlow(c) || StandsOutsideTheRows(c)) continue;
    aNextTop = c->Top + c->Height + GetCellSpacing();  // a row stands before this one
    break;
  }
}

void TpsTableNode::UpdateHeight() {
  TpsDivNode::UpdateHeight();
  Integer bottom = -1;
  for (TpsWindow* c : ChildList())
    if (InFlow(c) && !StandsOutsideTheRows(c)) bottom = std::max(bottom, c->Top + c->Height);
  Height = bottom < 0 ? InsetTop + InsetBottom : bottom + InsetBottom;
}

void TpsTableNode::PlaceCaption(TpsTableCaptionNode& aCaption) {
  const Integer room = aCaption.Top + aCaption.Height - MarginTop;
  // Show Tags: the table's label stands at its top, above the caption,
  // which already stands below it; the frame under the caption keeps no
  // room for it again.
  const Integer labelRoom = FLabelRoomInFrame ? InsetTop - FInsetTopWithoutLabel : 0;
  FLabelRoomInFrame = false;
  MarginTop += room;
  InsetTop += room - labelRoom;
  // A caption the page puts after rows still stands above them all.
  for (TpsWindow* c : ChildList())
    if (c != &aCaption && InFlow(c) && !dynamic_cast<TpsTableCaptionNode*>(c)) MoveDown(c, room - labelRoom);
}

namespace {

// The table's children as a browser shows them: the first head group
// first and the first foot group last; true when that is not the page's
// order.
bool PutGroupsInShownOrder(TpsWindowList& aOrder) {
  const auto firstOfPart = [&aOrder](htmldoc::TpsTablePart aPart) {
    return std::find_if(aOrder.begin(), aOrder.end(), [aPart](TpsWindow* w) {
      auto* group = dynamic_cast<TpsTableRowGroupNode*>(w);
      return group && group->Part() == aPart;
    });
  };
  bool moved = false;
  if (auto head = firstOfPart(htmldoc::TpsTablePart::Head); head != aOrder.end() && head != aOrder.begin()) {
    std::rotate(aOrder.begin(), head, std::next(head));
    moved = true;
  }
  if (auto foot = firstOfPart(htmldoc::TpsTablePart::Foot); foot != aOrder.end() && std::next(foot) != aOrder.end()) {
    std::rotate(foot, std::next(foot), aOrder.end());
    moved = true;
  }
  return moved;
}

// The rows among a table's children, a row group's rows where the group
// stands.
std::vector<TpsTableRowNode*> RowsAmong(const TpsWindowList& aChildren) {
  std::vector<TpsTableRowNode*> rows;
  for (TpsWindow* c : aChildren) {
    if (auto* row = AsExactly<TpsTableRowNode>(c)) {
      rows.push_back(row);
    } else if (AsExactly<TpsTableRowGroupNode>(c)) {
      for (Integer i = 0, n = c->ChildCount(); i < n; ++i)
        if (auto* inGroup = AsExactly<TpsTableRowNode>(c->Child(i))) rows.push_back(inGroup);
    }
  }
  return rows;
}

}  // namespace

TpsWindowList TpsTableNode::ReadingOrder() const {
  // Captions stand above the frame, the rows below in their groups' shown
  // order.
  TpsWindowList order = ChildList();
  const auto caption = std::stable_partition(order.begin(), order.end(), [](TpsWindow* w) {
    return dynamic_cast<TpsTableCaptionNode*>(w) != nullptr;
  });
  TpsWindowList rows(caption, order.end());
  PutGroupsInShownOrder(rows);
  std::copy(rows.begin(), rows.end(), caption);
  return order;
}

std::vector<TpsTableRowNode*> TpsTableNode::ShownRows() const {
  return RowsAmong(ReadingOrder());
}

void TpsTableNode::StandGroupsInOrder() {
  TpsWindowList order;
  for (TpsWindow* c : ChildList())
    if (InFlow(c) && !dynamic_cast<TpsTableCaptionNode*>(c)) order.push_back(c);
  if (!PutGroupsInShownOrder(order)) return;
  // On a print preview's sheets the rows were put past the sheets' ends
  // where the page's order had them: each row takes its place again where
  // it now stands.
  const bool paper = Editor && Editor->IsPrintPreview() && Editor->PageHeight() > 0;
  const Integer spacing = GetCellSpacing();
  const auto placeRow = [&](TpsWindow* aRow, TpsWindow* aIn, Integer aTop) {
    if (paper && dynamic_cast<TpsTableRowNode*>(aRow)) {
      const Integer origin = aIn->GetAbsoluteTop();
      aTop = RowTopOnPaper(*Editor, origin + aTop, aRow->Height) - origin;
    }
    MoveDown(aRow, aTop - aRow->Top);
    return aTop + aRow->Height;
  };
  Integer top = InsetTop;
  bool rowsAbove = false;
  for (TpsWindow* c : order) {
    if (StandsOutsideTheRows(c)) {
      MoveDown(c, top - c->Top);
      continue;
    }
    if (rowsAbove) top += spacing;
    auto* group = dynamic_cast<TpsTableRowGroupNode*>(c);
    if (paper && group) {
      MoveDown(group, top - group->Top);
      Integer bottom = group->InsetTop;
      bool first = true;
      for (TpsWindow* r : group->ChildList()) {
        if (!InFlow(r)) continue;
        bottom = placeRow(r, group, first ? bottom : bottom + spacing);
        first = false;
      }
      group->SetSize(-1, bottom + group->InsetBottom);
      top += group->Height;
    } else if (paper) {
      top = placeRow(c, this, top);
    } else {
      MoveDown(c, top - c->Top);
      top += c->Height;
    }
    rowsAbove = true;
  }
  UpdateHeight();
}

void TpsTableNode::AdjustWidth() {
  Columns.CellSpacing = GetCellSpacing();
  if (FMeasuring) {
    // Below every float, so that none narrows a line of it.
    Width = kMeasuringWidth;
    Top += kMeasuringDrop;
    return;
  }
  Integer tagWidth = OpeningTag ? OpeningTag->Tag->GetWidth() : 0;
  if (tagWidth > 0) tagWidth = DevicePixels(tagWidth);  // a percentage is negative
  // No line of a table runs around a float: the table stands beside the
  // floats its top meets, in the room they leave, and below the first of
  // them to end when it does not fit there, as a browser places it.
  const Integer fullLeft = Left, fullWidth = Width;
  Integer right = 0;
  for (;;) {
    Integer left = fullLeft, firstEnd = -1;
    right = fullLeft + fullWidth - 1;
    RoomBesideFloats(left, right, firstEnd);
    Left = left;
    Width = Columns.AdjustWidth(std::max<Integer>(0, right - left + 1), tagWidth, GetHorizontalMargins(),
                                GetHorizontalBorders());
    if (FNaturalWidth >= 0 && FOwnWidth) {
      // Its widest words do not fit the width it is given: a browser
      // makes it as wide as they make it.
      FWidenedToLeast = Width < FLeastWidth + Columns.ExtraWidth;
      if (FWidenedToLeast) Width = FLeastWidth + Columns.ExtraWidth;
      if (Columns.PassCount() <= 1) StandColumnsIn(Width);
    } else if (FNaturalWidth >= 0 && FNaturalWidth + Columns.ExtraWidth <= Width) {
      Width = FNaturalWidth + Columns.ExtraWidth;
      if (Columns.PassCount() <= 1) StandColumnsAtNaturalWidths();
    } else if (FNaturalWidth >= 0 && FLeastWidth + Columns.ExtraWidth <= Width && Columns.PassCount() <= 1) {
      StandColumnsSharing(Width);
    } else if (FNaturalWidth >= 0 && Columns.PassCount() <= 1) {
      // Its widest words do not fit the room: a browser makes the table as
      // wide as they make it, each column as wide as its widest word, and
      // lets it stand out past the room.
      Width = FLeastWidth + Columns.ExtraWidth;
      StandColumnsAt(FLeastColumns);
    }
    if (firstEnd < 0 || Width <= right - left + 1) break;
    Top += firstEnd - GetAbsoluteTop() + 1;
  }
  // A browser centres a table narrower than its room in a block centred by
  // its "align", or puts it at the room's right, the table's margins with
  // it; a rule's text-align leaves it at the start. The table's own
  // "align" goes before that.
  const Integer room = right - Left + 1 - Width;
  Byte align = OwnAlignment(*this);
  if (align == 0) align = PresentationalAlignment(*StyleStack);
  if (room > 0 && align == 2) Left += room / 2;
  if (room > 0 && align == 3) Left += room;
}

void TpsTableNode::RoomBesideFloats(Integer& aLeft, Integer& aRight, Integer& aFirstEnd) {
  TpsWindow* root = GetRoot();
  if (!root || root == this) return;
  const Integer parentLeft = Parent ? Parent->GetAbsoluteLeft() : 0;
  const Integer top = GetAbsoluteTop();
  for (TpsWindow* f : root->FloatingWindows()) {
    auto* skin = dynamic_cast<TpsSkinNode*>(f);
    if (!skin || f->WindowFlags.GetFlag(wfBeingLaidOut) || f->WindowFlags.GetFlag(wfFloatPlaced) || OwnsFloat(f))
      continue;
    const TpsRect r = f->GetAbsoluteRect();
    if (r.Top > top || r.Bottom < top || r.Right < parentLeft + aLeft || r.Left > parentLeft + aRight) continue;
    const Byte side = skin->GetFloatAlignment();
    if (side == 0) {
      aLeft = std::max(aLeft, r.Right + 1 - parentLeft);
    } else if (side == 1) {
      aRight = std::min(aRight, r.Left - 1 - parentLeft);
    } else {
      continue;
    }
    aFirstEnd = aFirstEnd < 0 ? r.Bottom : std::min(aFirstEnd, r.Bottom);
  }
  // The tables floated before this one, those it holds or stands in aside.
  if (!Manager || !Manager->HasSideFloats()) return;
  for (TpsWindow* f : Manager->SideFloats()) {
    auto* table = dynamic_cast<TpsTableNode*>(f);
    if (!table || f == this || f->WindowFlags.GetFlag(wfBeingLaidOut) || f->IsWithin(this) || IsWithin(f) ||
        FirstInDocumentOrder(this, f) == this)
      continue;
    const TpsRect r = f->GetAbsoluteRect();
    if (r.Top > top || r.Bottom < top || r.Right < parentLeft + aLeft || r.Left > parentLeft + aRight) continue;
    if (FloatSide(table->OpeningTag) == 0)
      aLeft = std::max(aLeft, r.Right + 1 - parentLeft);
    else
      aRight = std::min(aRight, r.Left - 1 - parentLeft);
    aFirstEnd = aFirstEnd < 0 ? r.Bottom : std::min(aFirstEnd, r.Bottom);
  }
}

std::vector<TpsTableRowNode*> TpsTableNode::Rows() const {
  return RowsAmong(ChildList());
}

Integer TpsTableNode::GetRowCount() const { return static_cast<Integer>(Rows().size()); }

TpsTableRowNode* TpsTableNode::GetRow(Integer aRow) const {
  const std::vector<TpsTableRowNode*> rows = Rows();
  return aRow >= 0 && aRow < static_cast<Integer>(rows.size()) ? rows[static_cast<size_t>(aRow)] : nullptr;
}

TpsTableCellNode* TpsTableNode::GetCell(Integer aRow, Integer aColumn) const {
  TpsTableRowNode* row = GetRow(aRow);
  return row ? row->GetCellNode(aColumn) : nullptr;
}

namespace {

TpsTableCellNode* CellInColumn(const TpsTableRowNode* aRow, Integer aColumn) {
  if (!aRow) return nullptr;
  for (TpsWindow* c : aRow->ChildList())
    if (auto* cell = dynamic_cast<TpsTableCellNode*>(c))
      if (cell->GetColumn() == aColumn) return cell->ColumnSpan() == 1 ? cell : nullptr;
  return nullptr;
}

}  // namespace

TpsTableCellNode* TpsTableNode::GetCellInColumn(Integer aRow, Integer aColumn) const {
  return CellInColumn(GetRow(aRow), aColumn);
}

Integer TpsTableNode::GetRowIndex(const TpsTableRowNode* aRow) const {
  // Each row asks this once, as the rows are laid out: the rows are
  // counted up to it, in Rows' order, without gathering them.
  Integer index = 0;
  for (Integer i = 0, n = ChildCount(); i < n; ++i) {
    TpsWindow* c = Child(i);
    if (TpsTableRowNode* row = AsExactly<TpsTableRowNode>(c)) {
      if (row == aRow) return index;
      ++index;
    } else if (AsExactly<TpsTableRowGroupNode>(c)) {
      for (Integer j = 0, m = c->ChildCount(); j < m; ++j)
        if (TpsTableRowNode* inGroup = AsExactly<TpsTableRowNode>(c->Child(j))) {
          if (inGroup == aRow) return index;
          ++index;
        }
    }
  }
  return -1;
}

bool TpsTableNode::IsFirstRow(const TpsTableRowNode* aRow) const {
  // Every cell asks this as it is laid out: the walk stops at the first
  // row instead of gathering all of them.
  for (Integer i = 0, n = ChildCount(); i < n; ++i) {
    TpsWindow* c = Child(i);
    if (TpsTableRowNode* row = AsExactly<TpsTableRowNode>(c)) return row == aRow;
    if (AsExactly<TpsTableRowGroupNode>(c))
      for (Integer j = 0, m = c->ChildCount(); j < m; ++j)
        if (TpsTableRowNode* inGroup = AsExactly<TpsTableRowNode>(c->Child(j))) return inGroup == aRow;
  }
  return false;
}

void TpsTableNode::GetColumnBounds(Integer aColumn, Integer aRowCellCount, Integer aRowWidth, Integer& aLeft,
                                   Integer& aRight) {
  Columns.CellSpacing = GetCellSpacing();
  Columns.GetColumnBounds(aColumn, aRowCellCount, aRowWidth, aLeft, aRight);
}

namespace {

// The narrowest a table's column may make what an item of the line stands
// for: a form control gives way down to its least, as a browser's does
// (a field sized by a share of its cell to its frame); a picture, when
// aPictures, keeps the size it is shown in, as unbreakable as a word. 0
// for a character, and for a picture otherwise.
Integer ObjectLeastWidth(const TpsLineObjects& aItems, const TpsLineItem& aItem, bool aPictures) {
  if (aItem.Kind != loObject) return 0;
  TpsSkinNode* skin = aItems.Node(aItem);
  if (auto* control = skin ? dynamic_cast<TpsFormControlNode*>(skin->GetImageNode()) : nullptr)
    return control->LeastWidth();
  return aPictures ? aItem.Width : 0;
}

}  // namespace

void RaiseToWidestCharacter(const TpsLineObjects& aItems, TpsMessage& aMessage) {
  for (Integer i = 0; i < aItems.Count(); ++i) {
    const TpsLineItem& item = aItems.GetItem(i);
    if (item.Kind == loText) aMessage.Value = std::max(aMessage.Value, item.Width);
    // A control is never broken: the least it gives way to counts whole.
    aMessage.Value = std::max(aMessage.Value, ObjectLeastWidth(aItems, item, false));
  }
}

Integer TpsTableNode::GetMinContentWidth(Integer aColumn) {
  TpsMessage query(mrCommand, psmQueryMinContentWidth, nullptr);
  query.AutoFree = false;
  // The first row's cell aColumn may stand further right than its index
  // says; the rows below are asked for the cell in that column.
  // The rows are gathered once: asked for by index, each row gathered
  // them all again.
  const std::vector<TpsTableRowNode*> rows = Rows();
  TpsTableCellNode* first = rows.empty() ? nullptr : rows.front()->GetCellNode(aColumn);
  const Integer column = first ? first->GetColumn() : aColumn;
  for (size_t r = 0; r < rows.size(); ++r) {
    // A row without the column (a ragged table, a cell of a row above
    // reaching down into it) adds nothing.
    TpsTableCellNode* cell = r == 0 ? first : CellInColumn(rows[r], column);
    if (!cell) continue;
    for (TpsWindow* c : cell->ChildList()) {
      // Lines answer with their widest character; blocks do not answer.
      if (auto* line = dynamic_cast<TpsTextNode*>(c))
        RaiseToWidestCharacter(line->Items(), query);
    }
  }
  return query.Value;
}

namespace {

// The widest word of the line's text, the spaces after it left out, or
// the least a picture or a form control on it gives way to: the narrowest
// the line may become without breaking a word, cutting a picture or
// squeezing a control past its least.
Integer WidestWord(const TpsLineObjects& aItems) {
  Integer widest = 0, word = 0;
  for (Integer i = 0; i < aItems.Count(); ++i) {
    const TpsLineItem& item = aItems.GetItem(i);
    widest = std::max(widest, ObjectLeastWidth(aItems, item, true));
    if (item.Kind != loText || item.WordStart) word = 0;
    if (item.Kind != loText || !item.Element || item.Element->Kind != htmldoc::ceChar) continue;
    if (item.Element->Char == u' ' || item.Element->Char == 0xA0) continue;
    word += item.Width;
    widest = std::max(widest, word);
  }
  return widest;
}

}  // namespace

Integer TpsTableNode::LeastWidthOf(TpsWindow* aNode) {
  if (auto* line = dynamic_cast<TpsTextNode*>(aNode)) return WidestWord(line->Items());
  // A table of a width of its own keeps it, however little its content
  // needs.
  if (auto* table = dynamic_cast<TpsTableNode*>(aNode))
    return table->FLeastWidth >= 0 && !table->FOwnWidth ? table->FLeastWidth : table->Width;
  auto* block = dynamic_cast<TpsBlockNode*>(aNode);
  if (!block) return 0;
  Integer widest = 0;
  for (TpsWindow* c : block->ChildList()) {
    // A block out of the flow widens nothing around it.
    if (c->WindowFlags.GetFlag(wfFloating) || c->WindowFlags.GetFlag(wfOutOfFlow)) continue;
    if (dynamic_cast<TpsTableNode*>(c)) {
      widest = std::max(widest, LeastWidthOf(c));
      continue;
    }
    const Integer before = c->Left - block->InsetLeft;
    const Integer after = block->Width - block->InsetRight - (c->Left + c->Width);
    widest = std::max(widest, std::max<Integer>(before, 0) + LeastWidthOf(c) + std::max<Integer>(after, 0));
  }
  return widest + block->InsetLeft + block->InsetRight;
}

std::vector<Integer> TpsTableNode::ColumnFloors() {
  std::vector<Integer> floors;
  const std::vector<TpsTableRowNode*> rows = Rows();
  TpsTableRowNode* first = rows.empty() ? nullptr : rows.front();
  for (Integer i = 0; first && i < first->GetLaidOutCellCount(); ++i) {
    Integer floor = 0;
    const Integer column = first->GetCellNode(i)->GetColumn();
    for (size_t r = 0; r < rows.size(); ++r)
      if (TpsTableCellNode* cell = r == 0 ? first->GetCellNode(i) : CellInColumn(rows[r], column)) {
        Integer widest = 0;
        for (TpsWindow* c : cell->ChildList())
          if (auto* line = dynamic_cast<TpsTextNode*>(c)) widest = std::max(widest, WidestWord(line->Items()));
        floor = std::max(floor, widest + cell->GetHorizontalInsets());
      }
    floors.push_back(floor);
  }
  return floors;
}

TpsDragLimits TpsTableNode::GetDragLimits() {
  TpsDragLimits limits;
  limits.Spacing = GetCellSpacing();
  limits.TableHasWidth = HasWidth();
  limits.AllColumnsInPixels = Columns.ColumnWidths.Count() > 0 && Columns.ColumnWidths.AllOfType(htmldoc::cwtPixels);
  if (TpsTableRowNode* first = GetRow(0))
    for (Integer i = 0; i < first->GetLaidOutCellCount(); ++i) {
      TpsTableCellNode* cell = first->GetCellNode(i);
      limits.Cells.push_back(
          {cell->GetAbsoluteLeft(), cell->GetAbsoluteRight(), cell->GetHorizontalInsets(), GetMinContentWidth(i)});
    }
  return limits;
}

Integer TpsTableNode::GetBoundaryMinX(Integer aColumn) {
  TpsTableCellNode* cell = GetCell(0, aColumn);
  PS_ASSERT(cell);
  return BoundaryMinX({cell->GetAbsoluteLeft(), cell->GetAbsoluteRight(), cell->GetHorizontalInsets(),
                       GetMinContentWidth(aColumn)},
                      GetCellSpacing());
}

Integer TpsTableNode::GetBoundaryMaxX(Integer aColumn) {
  TpsTableCellNode* cell = GetCell(0, aColumn);
  PS_ASSERT(cell);
  return BoundaryMaxX({cell->GetAbsoluteLeft(), cell->GetAbsoluteRight(), cell->GetHorizontalInsets(),
                       GetMinContentWidth(aColumn)},
                      GetCellSpacing());
}

// --- TpsTableRowNode ---

TpsTableRowNode::TpsTableRowNode(TpsWindow* aParent) : TpsDivNode(aParent) {}

void TpsTableRowNode::BeforeDestruction() {
  if (Manager) Manager->RemoveCatchAreas(this, -1);
  TpsDivNode::BeforeDestruction();
}

TpsTableNode* TpsTableRowNode::FindTable() const {
  if (auto* table = dynamic_cast<TpsTableNode*>(Parent)) return table;
  return dynamic_cast<TpsTableRowGroupNode*>(Parent) ? dynamic_cast<TpsTableNode*>(Parent->GetParent()) : nullptr;
}

TpsTableNode* TpsTableRowNode::GetTable() const {
  TpsTableNode* table = FindTable();
  PS_ASSERT(table);
  return table;
}

void TpsTableRowNode::LoadBoxMetrics(bool, bool, bool) {
  MarginLeft = MarginTop = MarginRight = MarginBottom = 0;
  BorderLeft = BorderTop = BorderRight = BorderBottom = 0;
  Padding = {0, 0, 0, 0};
  RecomputeInsets(*this);
}

void TpsTableRowNode::ReserveLabelRoom(const TpsRect& aRoom) { InsetTop = std::max(InsetTop, aRoom.Top); }

Integer TpsTableRowNode::GetIndex() const {
  // The table lays its rows out anew, in order, at each pass: the row
  // before this one in its parent has counted already, and counting every
  // row from the table's first again made a long table's layout grow with
  // the square of its rows.
  if (FIndex >= 0) return FIndex;
  const auto* before = AsExactly<TpsTableRowNode>(PreviousSibling());
  FIndex = before && before->FIndex >= 0 ? before->FIndex + 1 : GetTable()->GetRowIndex(this);
  return FIndex;
}

Integer TpsTableRowNode::GetLaidOutCellCount() const {
  Integer cells = 0;
  for (TpsWindow* c : ChildList()) cells += dynamic_cast<TpsTableCellNode*>(c) ? 1 : 0;
  return cells;
}

TpsTableCellNode* TpsTableRowNode::GetCellNode(Integer aIndex) const {
  Integer i = 0;
  for (TpsWindow* c : ChildList())
    if (auto* cell = dynamic_cast<TpsTableCellNode*>(c))
      if (i++ == aIndex) return cell;
  return nullptr;
}

void TpsTableRowNode::GetContentMetrics(Integer& aLeft, Integer& aNextTop, Integer& aWidth) {
  // The cell being laid out is already the row's last child. A cell that
  // joins columns stands from its first column's left to its last one's
  // right, the spacing between them its own.
  TpsTableCellNode* cell = GetCellNode(GetLaidOutCellCount() - 1);
  const Integer column = cell ? std::max<Integer>(cell->GetColumn(), 0) : 0;
  const Integer span = cell ? cell->ColumnSpan() : 1;
  const Integer columns = std::max(CellCount, column + span);
  Integer left = 0, right = -1;
  GetTable()->GetColumnBounds(column, columns, Width, left, right);
  if (span > 1) {
    Integer lastLeft = 0;
    GetTable()->GetColumnBounds(column + span - 1, columns, Width, lastLeft, right);
  }
  aLeft = left;
  aNextTop = InsetTop;
  aWidth = right - left + 1;
}

void TpsTableRowNode::UpdateHeight() {
  // A cell that reaches down into the rows below takes its height from
  // them all: the table fits it once they are laid out.
  Integer tallest = 0;
  for (TpsWindow* c : ChildList())
    if (!c->WindowFlags.GetFlag(wfFloating) && !ReachesDown(c)) tallest = std::max(tallest, c->Height);
  for (TpsWindow* c : ChildList()) {
    if (c->WindowFlags.GetFlag(wfFloating) || ReachesDown(c)) continue;
    if (auto* cell = dynamic_cast<TpsTableCellNode*>(c))
      cell->AlignContent(tallest);
    else if (c->Height != tallest)
      c->SetSize(-1, tallest);
  }
  const Integer height = tallest + InsetTop + InsetBottom;
  if (height != Height) SetSize(-1, height);
}

void TpsTableRowNode::InspectContent(TpsDataChunk& aContent) {
  CellCount = aContent.CountBlockTags({htmldoc::TAG_TD, htmldoc::TAG_TH}, 0);
}

void TpsTableRowNode::InspectFollowing(TpsDataChunk& aRest) {
  auto* group = dynamic_cast<TpsTableRowGroupNode*>(Parent);
  LastRow = !TableHasOpeningTag(aRest, {htmldoc::TAG_TR}) && (!group || group->LastGroup);
}

Integer TpsTableRowNode::GetBoundaryX(Integer aIndex) const {
  PS_ASSERT(aIndex >= 0 && aIndex <= CellCount - 2);
  TpsTableCellNode* left = GetCellNode(aIndex);
  TpsTableCellNode* right = GetCellNode(aIndex + 1);
  PS_ASSERT(left && right);
  return BoundaryX(left->GetAbsoluteRight(), right->GetAbsoluteLeft());
}

Integer TpsTableRowNode::GetCellsWidth() {
  return Width - GetHorizontalMargins() - GetTable()->GetCellSpacing() * (CellCount - 1);
}

void TpsTableRowNode::RegisterResizeAreas() {
  if (!Manager) return;
  Manager->RemoveCatchAreas(this, -1);
  TpsTableNode* table = GetTable();
  const Integer rowLeft = GetAbsoluteLeft();
  const Integer rowTop = GetAbsoluteTop();
  const Integer top = table->GetAbsoluteTop() - rowTop;
  const Integer bottom = top + table->Height - 1;
  const Integer cells = GetLaidOutCellCount();
  for (Integer i = 0; i + 1 < cells; ++i) {
    const Integer x = GetBoundaryX(i) - rowLeft;
    Manager->AddCatchArea(this, i, {x - kResizeAreaHalfWidth, top, x + kResizeAreaHalfWidth, bottom});
  }
  if (table->Columns.ColumnWidths.AllSameType()) {
    const Integer x = table->GetRightEdgeX() - rowLeft;
    Manager->AddCatchArea(this, CellCount - 1, {x - kResizeAreaHalfWidth, top, x + kResizeAreaHalfWidth, bottom});
  }
}

bool TpsTableRowNode::IsValidDragPosition(Integer aBoundary, const TpsPoint& aPoint) {
  return IsValidDragX(GetTable()->GetDragLimits(), aBoundary, aPoint.X);
}

void TpsTableRowNode::StartDrag(Integer aBoundary, const TpsPoint& aPoint) {
  TpsTableNode* table = GetTable();
  Drag.Start(aBoundary, aPoint);
  if (TpsAbstractCanvas* screen = Editor ? Editor->ScreenCanvas() : nullptr)
    if (vcl::TCanvas* device = screen->GetHandle())
      Bar = std::make_unique<TpsVerticalResizingBar>(device, std::max<Integer>(table->GetInnerHeight(), 1), 1);
  if (Manager) {
    Manager->InvalidateWindow(this, false);
    Manager->SetCapture(this);
  }
  if (Editor) Editor->SetMouseAutoScroll(false);
}

void TpsTableRowNode::EndDrag() {
  if (Manager) {
    Manager->ReleaseCapture(this);
    Manager->InvalidateWindow(this, false);
  }
  const Integer boundaryX =
      Drag.Boundary < CellCount - 1 ? GetBoundaryX(Drag.Boundary) : GetTable()->GetRightEdgeX();
  Drag.Release(boundaryX);
  if (Editor) Editor->SetMouseAutoScroll(true);
  if (Bar) Bar->Hide();
  Bar.reset();
  // Written as the drag ends: the queue runs right after this release, so
  // the page is modified and the step undoable at once, not at the next
  // key or click.
  if (Drag.Delta != 0) QueueResizeTransaction();
}

void TpsTableRowNode::PassClickToText(const TpsMessage& aRelease, const TpsPoint& aPressed) {
  // The catch area lies over the cell's first letters: a click there that
  // moved no boundary is a click in the text, as if no area were there.
  if (!Manager || !Manager->Root()) return;
  TpsWindow* below = Manager->Root()->ChildAt(aPressed.X, aPressed.Y, true);
  if (!below || below == this) return;
  for (const Integer id : {psmMouseDown, psmMouseUp}) {
    TpsMessagePtr click = aRelease.Clone(below);
    click->ResetHandled();
    click->Id = id;
    click->SetPos(below->AbsoluteToLocal(aPressed));
    click->AutoFree = true;
    Manager->PostMessage(std::move(click));
  }
}

bool TpsTableRowNode::PassToCellReachingDown(TpsMessage& m) {
  // The point lies below the row it stands in, so the row under it got
  // the message; it is the reaching cell's.
  if (m.Kind != mrPositional || m.IsHandled() || !Manager) return false;
  const TpsPoint absolute = LocalToAbsolute(m.GetPos());
  TpsTableCellNode* cell = GetTable()->CellReachingDownOver(this, absolute);
  if (!cell) return false;
  TpsWindow* target = cell->ChildAt(absolute.X - cell->GetAbsoluteLeft() + cell->Left,
                                    absolute.Y - cell->GetAbsoluteTop() + cell->Top, false);
  if (!target) target = cell;
  TpsMessagePtr copy = m.Clone(target);
  copy->SetPos(target->AbsoluteToLocal(absolute));
  copy->AutoFree = false;
  m.MarkHandled(this);
  Manager->PostAndProcess(*copy);
  return true;
}

void TpsTableRowNode::HandleMessage(TpsMessage& m) {
  const bool overArea = m.HitCatchArea();
  if (!overArea && !Drag.Dragging && PassToCellReachingDown(m)) return;
  // Over a catch area the row keeps the message (no redirect to a line).
  if (overArea)
    TpsWindow::HandleMessage(m);
  else
    TpsDivNode::HandleMessage(m);
  // A text drag passing over a column edge goes on in the text; only a
  // press on the edge drags the column.
  if (overArea && !Drag.Dragging && ContinueTextDragInNearestLine(m)) return;
  if (m.Kind != mrPositional || (m.IsHandled() && !overArea && !Drag.Dragging)) return;
  const TpsPoint point = LocalToAbsolute({m.X, m.Y});
  const bool readOnly = Editor && Editor->ReadOnly();
  switch (m.Id) {
    case psmMouseDown:
      m.MarkHandled(this);
      if (overArea && !readOnly && m.Buttons.Left && !Drag.Dragging) StartDrag(m.Value, point);
      break;
    case psmMouseUp:
      m.MarkHandled(this);
      if (Drag.Dragging) {
        const TpsPoint pressed = Drag.Pressed;
        EndDrag();
        if (Drag.Delta == 0 && std::abs(point.X - pressed.X) <= 2 && std::abs(point.Y - pressed.Y) <= 2)
          PassClickToText(m, pressed);
      }
      break;
    case psmMouseMove:
      m.MarkHandled(this);
      if (readOnly) break;
      MouseCursor = overArea || Drag.Dragging ? static_cast<vcl::TCursor>(-14) : vcl::crDefault;
      if (Drag.Dragging) {
        Drag.Move(point, IsValidDragPosition(Drag.Boundary, point));
        if (Manager) Manager->InvalidateWindow(this, false);
      }
      break;
    default:
      break;
  }
}

void TpsTableRowNode::Paint(TpsAbstractCanvas& aCanvas, bool aPaintChildren) {
  // A cell reaching down over the rows below is painted by the table after
  // them.
  bool reaching = false;
  for (TpsWindow* c : ChildList()) reaching = reaching || ReachesDown(c);
  TpsDivNode::Paint(aCanvas, aPaintChildren && !reaching);
  if (aPaintChildren && reaching && IsVisibleOn(aCanvas)) {
    TpsPaintCanvasScope scope(&aCanvas);
    for (TpsWindow* c : ChildList())
      if (!ReachesDown(c) && c->IsVisibleOn(aCanvas)) c->Paint(aCanvas, true);
  }
  if (Drag.Dragging && Bar) {
    const TpsPoint at = AbsoluteToViewport({Drag.BarX(), GetTable()->GetAbsoluteTop() + GetTable()->MarginTop});
    Bar->Hide();
    Bar->MoveTo(at.X, at.Y);
    Bar->Show();
  }
}

void TpsTableRowNode::QueueResizeTransaction() {
  TpsTableNode* table = GetTable();
  TpsColumnResizeFacts facts;
  facts.RowTagId = OpeningTag ? OpeningTag->Id : 0;
  facts.Boundary = Drag.Boundary;
  facts.CellCount = CellCount;
  facts.Delta = Drag.Delta;
  facts.RowWidth = Width - GetHorizontalMargins();
  facts.TableWidth = table->Width;
  facts.TableMargins = table->GetHorizontalMargins();
  facts.ParentContentWidth = table->GetParentContentWidth();
  facts.Spacing = table->GetCellSpacing();
  // Queued rather than run here: the relayout frees this row, which must
  // not happen inside its own message. The manager runs them next.
  if (!Manager) return;
  // The page as it was before the drag is the step Undo goes back to.
  if (Editor) Editor->SaveUndoSnapshot();
  for (TpsMessagePtr& m : BuildColumnResizeTransaction(facts)) {
    m->Target = Manager->Root();
    Manager->PostMessage(std::move(m));
  }
}

std::optional<TpsCellAlignment> ParseCellAlignment(const AnsiString& aValue) {
  const AnsiString value = rtl::LowerCase(rtl::Trim(aValue));
  if (value == "top" || value == "text-top" || value == "baseline") return TpsCellAlignment::Top;
  if (value == "middle" || value == "center") return TpsCellAlignment::Middle;
  if (value == "bottom" || value == "text-bottom") return TpsCellAlignment::Bottom;
  return std::nullopt;
}

namespace {

// The node's own "vertical-align", over its "valign" as a browser ranks a
// sheet's rule over the attribute.
std::optional<TpsCellAlignment> OwnCellAlignment(TpsDivNode& aNode) {
  if (auto align = ParseCellAlignment(aNode.GetUnknownDeclarationValue("vertical-align"))) return align;
  if (!aNode.OpeningTag || !TpsDataChunk::IsTagElement(aNode.OpeningTag)) return std::nullopt;
  return ParseCellAlignment(aNode.OpeningTag->Tag->GetAttribute("valign"));
}

// A row group's: its page tag's own "vertical-align" (its style, its id's
// and class's rules, its name's rule), over its "valign"; the custom pair that
// stands for the tag in the list has neither.
std::optional<TpsCellAlignment> PageTagCellAlignment(IpsEditorHost* aEditor, htmldoc::TpsHtmlTag& aTag,
                                                     TpsWindow* aParent) {
  htmldoc::TpsStyleSheet* sheet = aEditor ? aEditor->StyleSheet() : nullptr;
  const TpsNodeAncestors ancestors(aParent);
  const auto ids = htmldoc::CascadeStyleIds(aTag, sheet, &ancestors);
  if (sheet)
    for (auto at = ids.rbegin(); at != ids.rend(); ++at) {
      htmldoc::TpsStyle* style = sheet->GetStyle(*at);
      if (!style) continue;
      for (const auto& [name, value] : style->UnknownDeclarations())
        if (rtl::SameText(name, "vertical-align"))
          if (auto align = ParseCellAlignment(value)) return align;
    }
  return ParseCellAlignment(aTag.GetAttribute("valign"));
}

}  // namespace

// --- TpsTableCellNode ---

TpsTableCellNode::TpsTableCellNode(TpsWindow* aParent) : TpsDivNode(aParent) { ContainsFloats = true; }

void TpsTableCellNode::HandleMessage(TpsMessage& m) {
  TpsDivNode::HandleMessage(m);
  if (m.IsHandled()) return;
  if (m.Id == psmIsTableCellNode) {
    m.Result = true;
    m.Answer = this;
    m.MarkHandled(this);
  }
}

TpsTableRowNode* TpsTableCellNode::GetRow() const { return dynamic_cast<TpsTableRowNode*>(Parent); }

TpsTableNode* TpsTableCellNode::GetTable() const {
  TpsTableRowNode* row = GetRow();
  return row ? row->FindTable() : nullptr;
}

const htmldoc::TpsCellPlace* TpsTableCellNode::Place(Integer* aJoinedBefore) const {
  TpsTableRowNode* row = GetRow();
  if (aJoinedBefore) *aJoinedBefore = -1;
  if (!row) return nullptr;
  Integer index = 0, joined = 0;
  bool found = false;
  for (TpsWindow* c : row->ChildList()) {
    if (c == this) {
      found = true;
      break;
    }
    if (auto* cell = dynamic_cast<TpsTableCellNode*>(c)) {
      ++index;
      joined += cell->ColumnSpan();
    }
  }
  if (!found) return nullptr;
  if (aJoinedBefore) *aJoinedBefore = joined;
  TpsTableNode* table = GetTable();
  if (!table) return nullptr;
  const auto& grid = table->Columns.CellPlaces;
  const Integer r = row->GetIndex();
  if (r < 0 || r >= static_cast<Integer>(grid.size()) || index >= static_cast<Integer>(grid[static_cast<size_t>(r)].size()))
    return nullptr;
  return &grid[static_cast<size_t>(r)][static_cast<size_t>(index)];
}

Integer TpsTableCellNode::GetColumn() const {
  // The table's grid of the last pass knows the cells of the rows above
  // that reach down into this row; without one, the columns joined before
  // it in its row.
  Integer joined = -1;
  const htmldoc::TpsCellPlace* place = Place(&joined);
  return place ? place->Column : joined;
}

Integer TpsTableCellNode::RowSpan() const {
  const htmldoc::TpsCellPlace* place = Place(nullptr);
  return place ? std::max<Integer>(place->Rows, 1) : 1;
}

Integer TpsTableCellNode::ColumnSpan() const {
  if (!OpeningTag || !TpsDataChunk::IsTagElement(OpeningTag)) return 1;
  return htmldoc::CellColumnSpan(*OpeningTag->Tag);
}

void TpsTableCellNode::LayoutChunk(TpsDataChunk& aChunk) {
  FContentHeight = -1;
  FContentShift = 0;
  TpsDivNode::LayoutChunk(aChunk);
  // A column given in pixels holds its width inside the cell's padding and
  // borders, as a browser sizes it: the table's next pass widens it by
  // what the first lacked.
  TpsTableNode* table = GetTable();
  // Typing in a table sized by its content changes what its columns need:
  // the view is laid out anew, as a browser sizes them again.
  if (table && !table->LayingOut() && table->SizedByContent() && Editor) Editor->RequestRelayout();
  if (!table || !table->LayingOut()) return;
  const Integer column = GetColumn();
  const Integer lack = table->Columns.ColumnShortfall(column, ColumnSpan(), table->HasWidth(), FOwnInsets, Width);
  if (lack > 0) table->RecordExtraWidth(column, lack);
}

TpsCellAlignment TpsTableCellNode::VerticalAlignment() {
  if (auto align = OwnCellAlignment(*this)) return *align;
  // A cell defers to its row, a row to its row group, and a group to the
  // table's body, which centres.
  if (TpsTableRowNode* row = GetRow()) {
    if (auto align = OwnCellAlignment(*row)) return *align;
    if (auto* group = dynamic_cast<TpsTableRowGroupNode*>(row->GetParent()))
      if (std::unique_ptr<htmldoc::TpsHtmlTag> tag = PageTagOf(group->OpeningTag))
        if (auto align = PageTagCellAlignment(Editor, *tag, group->GetParent())) return *align;
  }
  return TpsCellAlignment::Middle;
}

void TpsTableCellNode::AlignContent(Integer aHeight, bool aAlign) {
  if (FContentHeight < 0) FContentHeight = Height;
  Integer shift = 0;
  switch (aAlign ? VerticalAlignment() : TpsCellAlignment::Top) {
    case TpsCellAlignment::Top: break;
    case TpsCellAlignment::Middle: shift = (aHeight - FContentHeight) / 2; break;
    case TpsCellAlignment::Bottom: shift = aHeight - FContentHeight; break;
  }
  shift = std::max<Integer>(shift, 0);
  if (const Integer by = shift - FContentShift; by != 0) {
    for (TpsWindow* c : ChildList())
      if (!c->WindowFlags.GetFlag(wfFloating)) c->SetPosition(c->Left, c->Top + by);
    // Floats keep the root's coordinates: the cell's own move with it.
    if (TpsWindow* root = GetRoot(); root && root != this)
      for (TpsWindow* f : root->FloatingWindows())
        if (OwnsFloat(f)) f->SetPosition(f->Left, f->Top + by);
    FContentShift = shift;
  }
  if (Height != aHeight) SetSize(-1, aHeight);
}

void TpsTableCellNode::InitFromTag(TpsChunkElement* aElement) {
  // A framed table frames its cells one pixel wide, whatever its own width;
  // beneath every rule of the sheet, the "td" rule included, as no rule of
  // the built-in sheet gives a cell a border.
  TpsTableNode* table = GetTable();
  if (TpsDataChunk::IsTagElement(aElement) && table && table->OpeningTag &&
      TableBorderAttribute(*table->OpeningTag->Tag) > 0)
    PushBorderAttributeStyle(Editor, *StyleStack, 1);
  TpsDivNode::InitFromTag(aElement);
}

void TpsTableCellNode::LoadBoxMetrics(bool, bool aBorders, bool aPadding) {
  TpsDivNode::LoadBoxMetrics(false, aBorders, aPadding);
  TpsCellBoxFacts facts;
  const htmldoc::TpsCSSAttributeList* css = GetStyleAttributes();
  facts.Collapse = css && css->HasAttribute(htmldoc::CSS_BORDER_COLLAPSE) &&
                   css->GetEnumValue(htmldoc::CSS_BORDER_COLLAPSE) == 1;
  TpsTableRowNode* row = GetRow();
  facts.LastRow = row && row->LastRow;
  facts.LastCell = LastCell;
  const auto firstOfItsKind = [](TpsWindow* aNode, auto aIsKind) {
    for (TpsWindow* w = aNode ? aNode->PreviousSibling() : nullptr; w; w = w->PreviousSibling())
      if (aIsKind(w)) return false;
    return aNode != nullptr;
  };
  facts.FirstCell = firstOfItsKind(this, [](TpsWindow* w) { return dynamic_cast<TpsTableCellNode*>(w) != nullptr; });
  // The rows laid out so far: the table's first may stand in a row group.
  facts.FirstRow = row && row->FindTable() ? row->FindTable()->IsFirstRow(row)
                                           : firstOfItsKind(row, [](TpsWindow* w) {
                                               return dynamic_cast<TpsTableRowNode*>(w) != nullptr;
                                             });
  // The editor's and the program's own sheets stand for a browser's
  // defaults, beneath the table's "cellpadding" as a browser's are; every
  // rule of the page and of the sheets it links to wins over it, whether
  // it names the cell by its tag, its class or its id, and so does the
  // cell's own style.
  if (const htmldoc::TpsCSSAttributeList* own = CascadeOutsideCustomBlocks(*StyleStack))
    for (Integer id : {htmldoc::CSS_PADDING, htmldoc::CSS_PADDING_LEFT, htmldoc::CSS_PADDING_TOP,
                       htmldoc::CSS_PADDING_RIGHT, htmldoc::CSS_PADDING_BOTTOM})
      if (const htmldoc::TpsCSSAttribute* padding = own->GetAttribute(id))
        facts.PageSetsPadding = facts.PageSetsPadding || padding->Origin >= htmldoc::soLinked;
  TpsTableNode* table = GetTable();
  facts.TablePadding = table ? table->GetCellPadding() : -1;
  facts.TableFramed = table && table->FramedByItsOwnBorder();
  FOwnInsets = ApplyCellBoxRules(*this, facts, table ? table->VirtualBorderOptions() : VirtualBordersOf(Editor));
}

bool TpsTableCellNode::RequestWidth(Integer aWidth) {
  // Nested tables, pictures and words ask, as a browser never makes any
  // of them narrower than itself.
  const Integer needed = aWidth + GetHorizontalInsets();
  TpsTableNode* table = GetTable();
  if (!table) return false;
  if (needed > Width) {
    table->RecordExtraWidth(GetColumn(), needed - Width);
    // Laid out alone (a word typed in the cell), the column widens only
    // through the table's passes: the view is laid out again.
    if (!table->LayingOut() && Editor) Editor->RequestRelayout();
  }
  return true;
}

void TpsTableCellNode::InspectFollowing(TpsDataChunk& aRest) {
  // A cell laid out again alone (typing in it) has none of its row after
  // it in aRest: the cells its row already holds after it count as well.
  bool cellFollows = false;
  for (TpsWindow* w = NextSibling(); w && !cellFollows; w = w->NextSibling())
    cellFollows = dynamic_cast<TpsTableCellNode*>(w) != nullptr;
  LastCell = !cellFollows && !TableHasOpeningTag(aRest, {htmldoc::TAG_TD, htmldoc::TAG_TH});
}

// --- TpsTableRowGroupNode ---

TpsTableRowGroupNode::TpsTableRowGroupNode(TpsWindow* aParent) : TpsDivNode(aParent) {}

void TpsTableRowGroupNode::FindBlockTags(TpsDataChunk& aChunk, TpsChunkElement*& aOpen, TpsChunkElement*& aClose) {
  FindTablePartTags(aChunk, aOpen, aClose);
}

void TpsTableRowGroupNode::InitFromTag(TpsChunkElement* aElement) {
  // A browser gives the group's "align" to its rows' cells as a row's
  // own: beneath every rule of the page, marked as an attribute's.
  if (std::unique_ptr<htmldoc::TpsHtmlTag> tag = PageTagOf(aElement); tag && Editor) {
    AnsiString align = rtl::LowerCase(tag->GetAttribute("align"));
    if (align == "middle") align = "center";
    if (align == "left" || align == "center" || align == "right" || align == "justify")
      if (const Integer id = Editor->GetInternalStyleID("text-align:" + align); id != -1) {
        StyleStack->PushStyle(id);
        StyleStack->MarkPresentational();
      }
  }
  // Its page tag's rules reach its rows and cells (a ground, a colour);
  // the custom pair's own do not.
  PushPageTagStyles(Editor, *this, aElement, nullptr);
}

htmldoc::TpsTablePart TpsTableRowGroupNode::Part() const { return htmldoc::TablePartOf(OpeningTag); }

namespace {

AnsiString PageTagLabel(const TpsChunkElement* aElement) {
  std::unique_ptr<htmldoc::TpsHtmlTag> tag = PageTagOf(aElement);
  return tag ? rtl::UpperCase(tag->GetName()) : AnsiString();
}

}  // namespace

AnsiString TpsTableRowGroupNode::LabelCaption() { return PageTagLabel(OpeningTag); }

AnsiString TpsTableCaptionNode::LabelCaption() { return PageTagLabel(OpeningTag); }

bool TpsTableRowGroupNode::HoldsNothing() const {
  for (TpsWindow* c : ChildList())
    if (!c->WindowFlags.GetFlag(wfFloating)) return false;
  return true;
}

void TpsTableRowGroupNode::LayoutChunk(TpsDataChunk& aChunk) {
  TpsDivNode::LayoutChunk(aChunk);
  if (!HoldsNothing() || WindowFlags.GetFlag(wfContentTakenOut)) return;
  // Nothing in it: it stands where the next row would, without the
  // spacing that the table gave it as if it held one.
  Integer left = 0, top = 0, width = 0;
  WindowFlags.SetFlag(wfBeingLaidOut, true);
  if (auto* table = dynamic_cast<TpsTableNode*>(Parent)) {
    table->GetContentMetrics(left, top, width);
    bool rowsAbove = false;
    for (TpsWindow* c = PreviousSibling(); c && !rowsAbove; c = c->PreviousSibling())
      rowsAbove = InFlow(c) && !StandsOutsideTheRows(c);
    if (rowsAbove) top -= table->GetCellSpacing();
    SetPosition(Left, top);
  }
  WindowFlags.SetFlag(wfBeingLaidOut, false);
}

void TpsTableRowGroupNode::LoadBoxMetrics(bool, bool, bool) {
  // The table spaces the rows; a group has no box of its own between them.
  MarginLeft = MarginTop = MarginRight = MarginBottom = 0;
  BorderLeft = BorderTop = BorderRight = BorderBottom = 0;
  Padding = {0, 0, 0, 0};
  RecomputeInsets(*this);
}

void TpsTableRowGroupNode::ReserveLabelRoom(const TpsRect& aRoom) { InsetTop = std::max(InsetTop, aRoom.Top); }

void TpsTableRowGroupNode::GetContentMetrics(Integer& aLeft, Integer& aNextTop, Integer& aWidth) {
  TpsDivNode::GetContentMetrics(aLeft, aNextTop, aWidth);
  auto* table = dynamic_cast<TpsTableNode*>(Parent);
  if (!table) return;
  for (Integer i = ChildCount() - 1; i >= 0; --i)
    if (InFlow(Child(i))) {
      aNextTop += table->GetCellSpacing();  // a row stands before this one
      break;
    }
}

void TpsTableRowGroupNode::InspectFollowing(TpsDataChunk& aRest) {
  LastGroup = !TableHasOpeningTag(aRest, {htmldoc::TAG_TR});
}

// --- TpsTableCaptionNode ---

TpsTableCaptionNode::TpsTableCaptionNode(TpsWindow* aParent) : TpsDivNode(aParent) {}

void TpsTableCaptionNode::FindBlockTags(TpsDataChunk& aChunk, TpsChunkElement*& aOpen, TpsChunkElement*& aClose) {
  FindTablePartTags(aChunk, aOpen, aClose);
}

void TpsTableCaptionNode::InitFromTag(TpsChunkElement* aElement) {
  // As a browser shows a caption before the page's rules: centred, and
  // outside the table's frame, spacing and ground, which the cascade
  // would hand it as it does the table's own parts. The custom pair's own
  // rules are not the caption's.
  PushPageTagStyles(Editor, *this, aElement,
                    "text-align:center;margin:0px;padding:0px;border:0px none black;background-color:transparent");
}

void TpsTableCaptionNode::LayoutChunk(TpsDataChunk& aChunk) {
  const bool alone = WindowFlags.GetFlag(wfContentTakenOut);
  TpsDivNode::LayoutChunk(aChunk);
  // Laid out again alone (typing in it), it keeps its place; a change of
  // its height lays out the page.
  if (auto* table = dynamic_cast<TpsTableNode*>(Parent); table && !alone) table->PlaceCaption(*this);
}

// --- Factory ---

void RegisterTableNodeClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    TpsNodeFactory& factory = NodeFactory();
    const auto code = [](Byte aCode) {
      return [aCode](TpsDataChunk& c) { return TpsDivNode::ChunkStartsWithTag(c, aCode); };
    };
    factory.Register(TpsNodeClass::Table, {code(htmldoc::TAG_TABLE), [](TpsWindow* p) -> TpsWindowPtr {
                                             return NewWindow<TpsTableNode>(p);
                                           }});
    // A row lays itself out by its table's columns: a stray one (a page
    // read without the syntax check, a row inside a cell) is not made a row.
    factory.Register(TpsNodeClass::TableRow,
                     {code(htmldoc::TAG_TR),
                      [](TpsWindow* p) -> TpsWindowPtr { return NewWindow<TpsTableRowNode>(p); },
                      [](const TpsWindow* p) {
                        return dynamic_cast<const TpsTableNode*>(p) != nullptr ||
                               (dynamic_cast<const TpsTableRowGroupNode*>(p) != nullptr &&
                                dynamic_cast<const TpsTableNode*>(p->GetParent()) != nullptr);
                      }});
    factory.Register(TpsNodeClass::TableRowGroup,
                     {[](TpsDataChunk& c) { return ChunkStartsWithTablePart(c, IsRowGroupPart); },
                      [](TpsWindow* p) -> TpsWindowPtr { return NewWindow<TpsTableRowGroupNode>(p); },
                      [](const TpsWindow* p) { return dynamic_cast<const TpsTableNode*>(p) != nullptr; }});
    factory.Register(TpsNodeClass::TableCaption,
                     {[](TpsDataChunk& c) {
                        return ChunkStartsWithTablePart(
                            c, [](htmldoc::TpsTablePart aPart) { return aPart == htmldoc::TpsTablePart::Caption; });
                      },
                      [](TpsWindow* p) -> TpsWindowPtr { return NewWindow<TpsTableCaptionNode>(p); },
                      [](const TpsWindow* p) { return dynamic_cast<const TpsTableNode*>(p) != nullptr; }});
    factory.Register(TpsNodeClass::TableDataCell, {code(htmldoc::TAG_TD), [](TpsWindow* p) -> TpsWindowPtr {
                                                     return NewWindow<TpsTableDataNode>(p);
                                                   }});
    factory.Register(TpsNodeClass::TableHeaderCell, {code(htmldoc::TAG_TH), [](TpsWindow* p) -> TpsWindowPtr {
                                                       return NewWindow<TpsTableHeaderNode>(p);
                                                     }});
  });
}

}  // namespace htmlview
