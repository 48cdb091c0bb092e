#include "htmledit/view/psDocumentNode.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <typeinfo>

#include "htmledit/doc/psElementRules.h"
#include "htmledit/doc/psLookupLists.h"
#include "htmledit/doc/psStyleSheets.h"
#include "htmledit/doc/psTagStyles.h"
#include "htmledit/view/psBlockNode.h"
#include "htmledit/view/psCanvas.h"
#include "htmledit/view/psCustomBlockFrames.h"
#include "htmledit/view/psTableNodes.h"
#include "htmledit/view/psTextNode.h"
#include "rtl/Strings.h"

namespace htmlview {

void ClearSelectionRange(TpsSelectionRange& r) { r = TpsSelectionRange{}; }

// Whether a window is a document node depends on its class alone: the
// answer is kept for each class met, where a cast walks the class tree,
// comparing class names on its way, for each child of each block that a
// save or an undo step gathers the page from, and for the window under the
// pointer at each move.
TpsDocumentNode* AsDocumentNode(TpsWindow* aWindow) {
  struct Known {
    const std::type_info* Type;
    bool IsNode;
  };
  if (!aWindow) return nullptr;
  static thread_local std::array<Known, 32> known{};
  const std::type_info* type = &typeid(*aWindow);
  for (Known& k : known) {
    if (!k.Type) k = {type, dynamic_cast<TpsDocumentNode*>(aWindow) != nullptr};
    if (k.Type == type) return k.IsNode ? static_cast<TpsDocumentNode*>(aWindow) : nullptr;
  }
  return dynamic_cast<TpsDocumentNode*>(aWindow);
}

namespace {

// The line under aWindow (itself included) whose list holds the cursor.
TpsWindow* CursorLineWithin(TpsWindow* aWindow) {
  if (auto* line = dynamic_cast<TpsTextNode*>(aWindow)) return line->HoldsCursor() ? line : nullptr;
  for (Integer i = 0, n = aWindow->ChildCount(); i < n; ++i)
    if (TpsWindow* found = CursorLineWithin(aWindow->Child(i))) return found;
  return nullptr;
}

// A paragraph's, a heading's, a div's or a table row's or cell's "align"
// names its text-align as a browser reads it: beneath every rule of the
// page, the rule for the tag's name too, which the style stack takes
// before the attribute; the program's own sheets stand for the browser's
// own, which the attribute outranks (a header cell's centring). It passes
// on to the blocks inside as any text-align does, and a div, a row and a
// cell take "middle" for "center" as a browser does.
void PushAlignAttributeStyle(IpsEditorHost* aEditor, htmldoc::TpsStyleStack& aStack, Integer aTagStyleId,
                             const htmldoc::TpsChunkElement* aElement) {
  const Byte code = htmldoc::TpsDataChunk::TagCodeOf(aElement);
  const bool tablePart = code == htmldoc::TAG_TR || code == htmldoc::TAG_TD || code == htmldoc::TAG_TH;
  if (!aEditor || ((code < htmldoc::TAG_H1 || code > htmldoc::TAG_DIV) && !tablePart)) return;
  AnsiString align = rtl::LowerCase(aElement->Tag->GetAttribute("align"));
  if ((code == htmldoc::TAG_DIV || tablePart) && align == "middle") align = "center";
  if (align != "left" && align != "center" && align != "right" && align != "justify") return;
  if (htmldoc::TpsStyleSheet* sheet = aEditor->StyleSheet())
    if (const htmldoc::TpsStyle* rule = htmldoc::LastRuleDeclaring(*sheet, aTagStyleId, htmldoc::CSS_TEXT_ALIGN);
        rule && rule->Attributes().GetAttribute(htmldoc::CSS_TEXT_ALIGN)->Origin >= htmldoc::soLinked)
      return;
  const Integer id = aEditor->GetInternalStyleID("text-align:" + align);
  if (id == -1) return;
  aStack.PushStyle(id);
  aStack.MarkPresentational();
}

}  // namespace

TpsDocumentNode* RangeStartNode(const TpsSelectionRange& r) {
  return r.StartNode ? static_cast<TpsDocumentNode*>(r.StartNode) : r.StartBlock;
}

TpsDocumentNode* RangeEndNode(const TpsSelectionRange& r) {
  return r.EndNode ? static_cast<TpsDocumentNode*>(r.EndNode) : r.EndBlock;
}

void SetRangeHalf(TpsSelectionRange& r, bool aStart, TpsDocumentNode* aNode, uint32_t aElementId) {
  auto* line = dynamic_cast<TpsTextNode*>(aNode);
  (aStart ? r.StartNode : r.EndNode) = line;
  (aStart ? r.StartBlock : r.EndBlock) = line ? nullptr : aNode;
  (aStart ? r.StartElementID : r.EndElementID) = aElementId;
}

bool IsSelectionRangeValid(const TpsSelectionRange& r) {
  return RangeStartNode(r) && r.StartElementID != 0 && RangeEndNode(r) && r.EndElementID != 0;
}

// --- The node base ---

TpsDocumentNode::TpsDocumentNode(TpsWindow* aParent, IpsEditorHost* aEditor)
    : TpsWindow(aParent), Editor(aEditor) {
  if (!Editor && aParent) {
    if (auto* root = dynamic_cast<TpsDocumentNode*>(aParent->GetRoot())) Editor = root->Editor;
  }
  StyleStack = std::make_unique<htmldoc::TpsStyleStack>(Editor ? Editor->StyleContextTree() : nullptr);
  if (Editor) {
    StyleStack->SetCanvas(Editor->ScreenCanvas());
    MouseCursor = Editor->Cursor();
  }
}

void TpsDocumentNode::BeforeDestruction() { TpsWindow::BeforeDestruction(); }

TpsDocumentNode::~TpsDocumentNode() = default;

std::unique_ptr<TpsHintWindow> TpsDocumentNode::CreateHintWindow(const TpsPoint& aPoint, TpsHintTriggerArea* aArea,
                                                                 const AnsiString& aText) {
  if (!Editor) return nullptr;
  return Editor->CreateHintWindow(DocumentToScreen(aPoint), aArea, aText);
}

std::unique_ptr<htmldoc::TpsDataChunk> TpsDocumentNode::GetChunk(bool aAsCopy) {
  if (WindowFlags.GetFlag(wfContentTakenOut) && EditChunk) return std::move(EditChunk);
  auto chunk = std::make_unique<htmldoc::TpsDataChunk>();
  if (aAsCopy) {
    AppendChildCopies(*chunk);
    return chunk;
  }
  for (TpsWindow* w : ChildList()) {
    if (w->WindowFlags.GetFlag(wfFloating)) continue;
    if (auto* node = AsDocumentNode(w)) {
      if (std::unique_ptr<htmldoc::TpsDataChunk> part = node->GetChunk(aAsCopy)) chunk->InsertChunk(*part, nullptr, true);
    }
  }
  return chunk;
}

void TpsDocumentNode::AppendChunkCopy(htmldoc::TpsDataChunk& aOut) {
  if (std::unique_ptr<htmldoc::TpsDataChunk> copy = GetChunk(true)) aOut.InsertChunk(*copy, nullptr, true);
}

void TpsDocumentNode::AppendChildCopies(htmldoc::TpsDataChunk& aOut) {
  for (Integer i = 0, n = ChildCount(); i < n; ++i) {
    TpsWindow* w = Child(i);
    if (w->WindowFlags.GetFlag(wfFloating)) continue;
    if (auto* node = AsDocumentNode(w)) node->AppendChunkCopy(aOut);
  }
}

bool TpsDocumentNode::AppendListRuns(TpsListRuns& aRuns) {
  if (WindowFlags.GetFlag(wfContentTakenOut) && EditChunk) return false;
  return AppendChildListRuns(aRuns);
}

bool TpsDocumentNode::AppendChildListRuns(TpsListRuns& aRuns) {
  for (Integer i = 0, n = ChildCount(); i < n; ++i) {
    TpsWindow* w = Child(i);
    if (w->WindowFlags.GetFlag(wfFloating)) continue;
    if (auto* node = AsDocumentNode(w))
      if (!node->AppendListRuns(aRuns)) return false;
  }
  return true;
}

bool TpsDocumentNode::AppendRunsOfList(const htmldoc::TpsDataChunk* aList, TpsListRuns& aRuns) {
  if (!aList || aList->IsEmpty()) return true;
  if (aList->Borrows()) return false;
  htmldoc::TpsChunkElement* from = aList->First();
  htmldoc::TpsChunkElement* last = aList->Last();
  if (aRuns.LeaveOutCursor)
    for (htmldoc::TpsChunkElement* e = from; e; e = e->Next) {
      if (e->Kind == htmldoc::ceCursor) {
        aRuns.LeaveOutCursor = false;
        if (e != from) aRuns.Runs.push_back({from, e->Prev});
        from = e == last ? nullptr : e->Next;
        break;
      }
      if (e == last) break;
    }
  if (from) aRuns.Runs.push_back({from, last});
  return true;
}

void TpsDocumentNode::AddSnapshotPieces(htmldoc::TpsChunkPieces& aPieces) {
  if (std::unique_ptr<htmldoc::TpsDataChunk> copy = GetChunk(true); copy && !copy->IsEmpty())
    aPieces.push_back(std::move(copy));
}

void TpsDocumentNode::AddChildSnapshotPieces(htmldoc::TpsChunkPieces& aPieces) {
  // Nothing here changes the children: no copy of their list is needed.
  for (Integer i = 0, n = ChildCount(); i < n; ++i) {
    TpsWindow* w = Child(i);
    if (w->WindowFlags.GetFlag(wfFloating)) continue;
    if (auto* node = AsDocumentNode(w)) node->AddSnapshotPieces(aPieces);
  }
}

const htmldoc::TpsChunkElement* TpsDocumentNode::FirstChunkElement(std::unique_ptr<htmldoc::TpsDataChunk>& aKeep) {
  if (WindowFlags.GetFlag(wfContentTakenOut) && EditChunk) return EditChunk->First();
  // As GetChunk joins the children's lists: the first of the first that
  // has one.
  for (TpsWindow* w : ChildList()) {
    if (w->WindowFlags.GetFlag(wfFloating)) continue;
    if (auto* node = AsDocumentNode(w))
      if (const htmldoc::TpsChunkElement* first = node->FirstChunkElement(aKeep)) return first;
  }
  return nullptr;
}

Integer PresentationalStyleId(IpsEditorHost* aEditor, const htmldoc::TpsMarkupTag& aTag) {
  if (!aEditor) return -1;
  const AnsiString declarations = htmldoc::PresentationalDeclarations(aTag);
  return declarations.empty() ? -1 : aEditor->GetInternalStyleID(declarations);
}

void TpsDocumentNode::InitFromTag(htmldoc::TpsChunkElement* aElement) {
  if (!htmldoc::TpsDataChunk::IsTagElement(aElement)) return;
  htmldoc::TpsHtmlTag& tag = *aElement->Tag;
  TagStyleId = tag.GetTagStyleId();
  ClassStyleId = tag.GetClassStyleId();
  StyleAttributeId = tag.GetStyleAttributeId();
  htmldoc::TpsStyleSheet* sheet = Editor ? Editor->StyleSheet() : nullptr;
  if (sheet) IdsSheetSerial = sheet->Serial();
  if (const Integer id = PresentationalStyleId(Editor, tag); id != -1) StyleStack->PushStyle(id);
  if (const Integer universal = htmldoc::UniversalStyleId(sheet); universal != -1) StyleStack->PushStyle(universal);
  if (TagStyleId != -1) StyleStack->PushStyle(TagStyleId);
  PushAttributeStyles(tag);
  PushAlignAttributeStyle(Editor, *StyleStack, TagStyleId, aElement);
  htmldoc::TpsElementRuleIds bySelector;
  const TpsNodeAncestors ancestors(Parent);
  htmldoc::SelectorStyleIds(tag, sheet, bySelector, &ancestors);
  for (Integer id : bySelector) StyleStack->PushStyle(id);
  if (StyleAttributeId != -1) StyleStack->PushStyle(StyleAttributeId);
}

void TpsDocumentNode::AppendLineAncestors(std::vector<htmldoc::TpsSelectorSubject>& aList) {
  if (!FKeepLineAncestors) {
    const TpsNodeAncestors around(this);
    aList.insert(aList.end(), around.Get().begin(), around.Get().end());
    return;
  }
  if (!FLineAncestors)
    FLineAncestors = std::make_unique<std::vector<htmldoc::TpsSelectorSubject>>(TpsNodeAncestors(this).Get());
  aList.insert(aList.end(), FLineAncestors->begin(), FLineAncestors->end());
}

void TpsNodeAncestors::Read(std::vector<htmldoc::TpsSelectorSubject>& aList) const {
  for (TpsWindow* w = FFrom; w; w = w->GetParent()) {
    auto* node = dynamic_cast<TpsDocumentNode*>(w);
    if (!node) continue;
    htmldoc::TpsSelectorSubject subject;
    if (node->GetSelectorSubject(subject))
      if (IpsEditorHost* editor = node->GetEditor(); !editor || !editor->IsWrapperElement(subject))
        aList.push_back(std::move(subject));
    // The blocks kept as written (a form) that the node stands in, inside
    // its parent: their levels, carried on past a nested block, stand on
    // the node's styles above its parent's.
    TpsDocumentNode* parent = node->GetParentNode();
    if (node->StyleStack && parent && parent->StyleStack)
      node->StyleStack->OpenSubjects(aList, parent->StyleStack->Count(), node->StyleStack->Count());
  }
  if (aList.empty() || !rtl::SameText(aList.back().Name, "body")) aList.push_back({"body", {}, {}});
  aList.push_back({"html", {}, {}});
}

void TpsDocumentNode::GetVerticalRange(Integer& aTop, Integer& aLeft, Integer& aRight) {
  aTop = -1;
  aLeft = -1;
  aRight = -1;
}

namespace {

// A browser's root font size where the page sets none: "medium".
constexpr double kRootFontPixels = 16;

// Whether a length's text is in units of a font ("1.5em", "2rem", "1ex"),
// which the typed reading of a length takes for pixels.
bool InFontUnits(const AnsiString& aText) {
  const AnsiString text = rtl::LowerCase(rtl::Trim(aText));
  return text.ends_with("em") || text.ends_with("ex");
}

// Whether a length's text is a share of the room ("10%"), which the typed
// reading takes for no length.
bool IsShare(const AnsiString& aText) { return rtl::Trim(aText).ends_with('%'); }

// The number of a length in a unit the sheet's reading of lengths does not
// know, the unit taken off ("50" of "50%", "1.5" of "1.5rem", "12" alone):
// a sign, then digits and one point.
std::optional<double> PlainNumber(std::string_view aText) {
  const size_t first = aText.starts_with('-') || aText.starts_with('+') ? 1 : 0;
  if (first == aText.size() || aText.find_first_not_of("0123456789.", first) != std::string_view::npos)
    return std::nullopt;
  const AnsiString number(aText);
  char* stop = nullptr;
  const double value = std::strtod(number.c_str(), &stop);
  if (stop != number.c_str() + number.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> TpsDocumentNode::XHeightPixels() const {
  // The surface measures its font, which the element's cascade sets.
  htmldoc::TpsStyleCanvas* canvas = StyleStack ? StyleStack->Canvas() : nullptr;
  if (!canvas) return std::nullopt;
  StyleStack->ApplyToCanvas();
  const double x = canvas->GetXHeight();
  return x > 0 ? std::optional<double>(x) : std::nullopt;
}

std::optional<Integer> TpsDocumentNode::BoxLengthPixels(const AnsiString& aText, Integer aRoom) const {
  const AnsiString text = rtl::Trim(aText);
  // A blank inside ("1.5 em") makes no length a browser reads; the sheet's
  // reading would drop it.
  if (text.empty() || text.find(' ') != AnsiString::npos) return std::nullopt;
  const double em = StyleStack ? StyleStack->FontPixelSizeOfLevels(96, false) : kRootFontPixels;
  double pixels = 0;
  htmldoc::TpsCSSLength length;
  const AnsiString lower = rtl::LowerCase(text);
  if (htmldoc::TextToLength(text, length)) {
    // In pixels of a page, which are a 96th of an inch; a bare number is
    // pixels too, as a browser reads a page without a doctype.
    if (length.Unit == htmldoc::cuEx)
      if (const std::optional<double> x = XHeightPixels()) return static_cast<Integer>(std::nearbyint(length.Value * *x));
    pixels = htmldoc::LengthToPixels(length, em, 96);
  } else if (lower.ends_with('%')) {
    const std::optional<double> share = PlainNumber(std::string_view(lower).substr(0, lower.size() - 1));
    if (!share) return std::nullopt;
    return static_cast<Integer>((*share < 0 ? -1 : 1) * std::floor(std::abs(*share) * aRoom / 100.0 + 1e-6));
  } else if (lower.ends_with("rem")) {
    const std::optional<double> value = PlainNumber(std::string_view(lower).substr(0, lower.size() - 3));
    if (!value) return std::nullopt;
    double root = kRootFontPixels;
    if (const htmldoc::TpsStyleSheet* sheet =
            StyleStack && StyleStack->ContextTree() ? StyleStack->ContextTree()->StyleSheet() : nullptr) {
      // The page's rule for its root element, when it gives a size.
      const htmldoc::TpsStyle* rule = sheet->FindStyle("html");
      const auto* size = rule ? dynamic_cast<const htmldoc::TpsCSSFontSizeAttribute*>(
                                    rule->Attributes().GetAttribute(htmldoc::CSS_FONT_SIZE))
                              : nullptr;
      if (const Integer given = size ? size->GetPixelSizeFor(static_cast<Integer>(kRootFontPixels), 96) : -1;
          given > 0)
        root = given;
    }
    pixels = *value * root;
  } else if (const std::optional<double> bare = PlainNumber(lower)) {
    pixels = *bare;
  } else {
    return std::nullopt;
  }
  return DevicePixels(static_cast<Integer>(std::nearbyint(pixels)));
}

std::optional<Integer> TpsDocumentNode::ShareRoom() {
  auto* parent = dynamic_cast<TpsBlockNode*>(Parent);
  if (!parent || TpsTableNode::WithinAMeasure(this)) return std::nullopt;
  Integer left = 0, top = 0, width = 0;
  parent->GetContentMetrics(left, top, width);
  for (const CustomBlockBox& box : OwnCustomBlockBoxes(*this)) width -= box.Inset(kSideLeft) + box.Inset(kSideRight);
  return std::max<Integer>(0, width);
}

void TpsDocumentNode::LoadBoxMetrics(bool aMargins, bool aBorders, bool aPadding) {
  const htmldoc::TpsCSSAttributeList* css = CascadeOutsideCustomBlocks(*StyleStack);
  std::optional<std::optional<Integer>> room;  // asked once, when a share needs it
  auto length = [&](Integer aId, bool aShares = false) {
    if (!css || !css->HasAttribute(aId)) return 0;
    // A margin or padding the element's own rules give in units of a font
    // counts the element's font, as a browser counts it, not the number
    // alone; one given as a share ("10%") is of the width of the block it
    // stands in, across and down alike. One that reaches the element from
    // a block around it (which no browser passes on) is left as it was
    // read.
    if (const auto* own = dynamic_cast<const htmldoc::TpsCSSLengthAttribute*>(StyleStack->GetOwnAttribute(aId))) {
      if (aShares && IsShare(own->Text())) {
        if (!room) room = ShareRoom();
        return *room ? BoxLengthPixels(own->Text(), **room).value_or(0) : 0;
      }
      if (InFontUnits(own->Text())) return BoxLengthPixels(own->Text(), 0).value_or(0);
    }
    return DevicePixels(css->GetLengthInPixels(aId));
  };
  if (aMargins) {
    MarginTop = length(htmldoc::CSS_MARGIN_TOP, true);
    MarginBottom = length(htmldoc::CSS_MARGIN_BOTTOM, true);
    MarginLeft = length(htmldoc::CSS_MARGIN_LEFT, true);
    MarginRight = length(htmldoc::CSS_MARGIN_RIGHT, true);
  }
  if (aPadding) {
    Padding.Top = length(htmldoc::CSS_PADDING_TOP, true);
    Padding.Bottom = length(htmldoc::CSS_PADDING_BOTTOM, true);
    Padding.Left = length(htmldoc::CSS_PADDING_LEFT, true);
    Padding.Right = length(htmldoc::CSS_PADDING_RIGHT, true);
  }
  // Each side by its own style and colour; a side without a style has no
  // border, whatever its width says, as in a browser.
  struct Side {
    Integer Style, Color, Width;
    Integer* Pixels;
  };
  const Side sides[4] = {
      {htmldoc::CSS_BORDER_LEFT_STYLE, htmldoc::CSS_BORDER_LEFT_COLOR, htmldoc::CSS_BORDER_LEFT_WIDTH, &BorderLeft},
      {htmldoc::CSS_BORDER_TOP_STYLE, htmldoc::CSS_BORDER_TOP_COLOR, htmldoc::CSS_BORDER_TOP_WIDTH, &BorderTop},
      {htmldoc::CSS_BORDER_RIGHT_STYLE, htmldoc::CSS_BORDER_RIGHT_COLOR, htmldoc::CSS_BORDER_RIGHT_WIDTH, &BorderRight},
      {htmldoc::CSS_BORDER_BOTTOM_STYLE, htmldoc::CSS_BORDER_BOTTOM_COLOR, htmldoc::CSS_BORDER_BOTTOM_WIDTH,
       &BorderBottom}};
  // A side without a colour of its own ("border: 1px solid") is drawn in
  // the element's text colour.
  const htmldoc::TpsCSSAttributeList* full = GetStyleAttributes();
  TColor textColor = full && full->HasAttribute(htmldoc::CSS_COLOR) ? full->GetColor(htmldoc::CSS_COLOR) : 0;
  if (textColor == vcl::clNone) textColor = 0;
  const auto sideColor = [&](Integer aId) {
    const auto* color = css ? dynamic_cast<const htmldoc::TpsCSSAbstractColorAttribute*>(css->GetAttribute(aId))
                            : nullptr;
    if (!color || rtl::SameText(color->KeptText(), "currentcolor")) return textColor;
    return color->Color();
  };
  BorderStyle = 1;
  BorderColor = 0;
  for (int i = 0; i < 4; ++i) {
    const Side& side = sides[i];
    BorderSides.Styles[i] = css && css->HasAttribute(side.Style) ? css->GetEnumValue(side.Style) : 1;
    BorderSides.Colors[i] = sideColor(side.Color);
    if (aBorders) *side.Pixels = BorderSides.Styles[i] != 1 ? length(side.Width) : 0;
  }
  for (int i : {1, 2, 3, 0}) {
    if (BorderSides.Styles[i] == 1) continue;
    BorderStyle = BorderSides.Styles[i];
    BorderColor = BorderSides.Colors[i];
    break;
  }
  InsetLeft = MarginLeft + BorderLeft + Padding.Left;
  InsetTop = MarginTop + BorderTop + Padding.Top;
  InsetRight = MarginRight + BorderRight + Padding.Right;
  InsetBottom = MarginBottom + BorderBottom + Padding.Bottom;
}

Integer TpsDocumentNode::MarginsAbove() {
  auto* parent = GetParentNode();
  if (!parent) return 0;
  // The in-flow sibling before this node; the last one laid out when the
  // node is not among the children yet.
  TpsWindow* previous = nullptr;
  const Integer at = parent->IndexOfChild(this);
  if (at >= 0) {
    for (Integer i = at - 1; i >= 0 && !previous; --i)
      if (!parent->Child(i)->WindowFlags.GetFlag(wfFloating) && !parent->Child(i)->WindowFlags.GetFlag(wfSideFloat))
        previous = parent->Child(i);
  } else {
    for (Integer i = parent->ChildCount() - 1; i >= 0 && !previous; --i) {
      TpsWindow* w = parent->Child(i);
      if (!w->WindowFlags.GetFlag(wfFloating) && !w->WindowFlags.GetFlag(wfBeingLaidOut) &&
          !w->WindowFlags.GetFlag(wfSideFloat))
        previous = w;
    }
  }
  if (previous) {
    auto* node = dynamic_cast<TpsDocumentNode*>(previous);
    return node ? std::max<Integer>(node->TrailingMargin(), 0) : 0;
  }
  return parent->AdjoinsFirstChild() ? std::max<Integer>(parent->CollapsedMarginTop, 0) : 0;
}

Integer TpsDocumentNode::CollapseTopMargin(Integer aMargin) {
  OwnMarginTop = aMargin;
  TopMarginCollapses = true;
  // Negative margins are left as they are.
  if (aMargin < 0) {
    CollapsedMarginTop = 0;
    return aMargin;
  }
  const Integer above = MarginsAbove();
  CollapsedMarginTop = std::max(above, aMargin);
  return CollapsedMarginTop - above;
}

bool TpsDocumentNode::RequestWidth(Integer aWidth) { return RequestWidthAround(*this, aWidth); }

void TpsDocumentNode::ChildHeightChanged(TpsWindow* aChild, Integer aDelta) {
  bool after = false;
  for (TpsWindow* w : ChildList()) {
    if (w == aChild) {
      after = true;
      continue;
    }
    if (!after || w->WindowFlags.GetFlag(wfFloating)) continue;
    w->MoveVertically(aDelta);
  }
  Height += aDelta;
  if (TpsDocumentNode* parent = GetParentNode()) {
    parent->ChildHeightChanged(this, aDelta);
  } else if (IsRoot() && Editor) {
    Editor->UpdateScrollRanges();
  }
}

uint32_t TpsDocumentNode::GetFirstElementId() {
  std::unique_ptr<htmldoc::TpsDataChunk> copy = CopyChunk();
  return copy ? copy->GetFirstElementId() : 0;
}

std::unique_ptr<htmldoc::TpsDataChunk> TpsDocumentNode::CopyChunk() {
  auto chunk = std::make_unique<htmldoc::TpsDataChunk>();
  for (TpsWindow* w : ChildList()) {
    if (auto* node = AsDocumentNode(w)) {
      if (std::unique_ptr<htmldoc::TpsDataChunk> part = node->CopyChunk()) chunk->InsertChunk(*part, nullptr, true);
    }
  }
  return chunk;
}

void TpsDocumentNode::LayoutChunk(htmldoc::TpsDataChunk&) { WindowFlags.SetFlag(wfBeingLaidOut, true); }

void TpsDocumentNode::NotifyChildren() {
  for (TpsWindow* w : ChildList())
    if (auto* node = AsDocumentNode(w)) node->NotifyChildren();
}

// --- Other operations ---

TpsDocumentNode* TpsDocumentNode::GetRootNode() { return dynamic_cast<TpsDocumentNode*>(GetRoot()); }

TpsDocumentNode* TpsDocumentNode::GetParentNode() const { return AsDocumentNode(Parent); }

TpsWindowManager* TpsDocumentNode::GetWindowManager() {
  if (!Manager) Manager = GetRoot()->Manager;
  return Manager;
}

const htmldoc::TpsCSSAttributeList* TpsDocumentNode::GetStyleAttributes() { return StyleStack->GetAttributes(); }

void TpsDocumentNode::PrepareStyleStack() {
  if (IsRoot()) {
    StyleStack->Clear();
  } else {
    TpsDocumentNode* neighbour = nullptr;
    Integer slot = 2;
    if (WindowFlags.GetFlag(wfFloating)) {
      neighbour = dynamic_cast<TpsDocumentNode*>(Owner);
    } else if (!WindowFlags.GetFlag(wfStyleFromParent)) {
      neighbour = dynamic_cast<TpsDocumentNode*>(PreviousSibling());
    }
    if (!neighbour) {
      neighbour = GetParentNode();
      slot = 1;
    }
    if (neighbour) {
      neighbour->StyleStack->RestoreState(slot);
      StyleStack->Assign(*neighbour->StyleStack);
    } else {
      StyleStack->Clear();
    }
    if (neighbour && slot == 1 && !WindowFlags.GetFlag(wfFloating)) ContinueCustomBlocksBefore(*this);
  }
  StyleStack->SaveState(1);
}

void TpsDocumentNode::SaveStyleEndState() {
  StyleStack->SaveState(2);
  // The state a line saves at each word start serves only the layout that
  // saved it; a laid-out page keeps a stack for each node, with no room to
  // grow.
  StyleStack->DropState(3);
  StyleStack->Trim();
}

Integer TpsDocumentNode::GetParentContentWidth() {
  Integer top, left, right;
  if (TpsDocumentNode* parent = GetParentNode()) {
    parent->GetVerticalRange(top, left, right);
    return right - left + 1;
  }
  return 0;
}

void TpsDocumentNode::SetFocus() {
  if (TpsWindowManager* m = GetWindowManager()) m->SetFocusedNode(this);
}

void TpsDocumentNode::ClearFocus() {
  if (TpsWindowManager* m = GetWindowManager()) m->ClearFocusedNode(this);
}

void TpsDocumentNode::SetCapture() {
  if (TpsWindowManager* m = GetWindowManager()) m->SetCapture(this);
}

void TpsDocumentNode::ReleaseCapture() {
  if (TpsWindowManager* m = GetWindowManager()) m->ReleaseCapture(this);
}

void TpsDocumentNode::PostMessage(TpsMessagePtr aMessage, bool aProcess) {
  TpsWindowManager* m = GetWindowManager();
  if (!m) return;
  m->PostMessage(std::move(aMessage));
  if (aProcess) m->ProcessMessages();
}

bool TpsDocumentNode::QueryNode(TpsWindow* aWindow, Integer aId) {
  if (!aWindow) return false;
  TpsMessage query(mrCommand, aId, nullptr);
  query.AutoFree = false;
  aWindow->HandleMessage(query);
  return query.Result;
}

bool TpsDocumentNode::IsListNode(TpsWindow* aWindow, bool& aOrdered) {
  aOrdered = false;
  if (!QueryNode(aWindow, psmIsListNode)) return false;
  aOrdered = QueryNode(aWindow, psmIsOrderedList);
  return true;
}

bool TpsDocumentNode::IsInsideTable() {
  for (TpsWindow* w = Parent; w; w = w->Parent)
    if (IsTableNode(w)) return true;
  return false;
}

void TpsDocumentNode::CollectTextNodes(std::vector<TpsWindow*>& aNodes) {
  for (TpsWindow* w : ChildList()) {
    if (IsTextNode(w)) aNodes.push_back(w);
    if (auto* node = AsDocumentNode(w)) node->CollectTextNodes(aNodes);
  }
}

TpsWindow* TpsDocumentNode::NearestTextNodeByY(Integer aY) {
  std::vector<TpsWindow*> nodes;
  CollectTextNodes(nodes);
  TpsWindow* best = nullptr;
  Integer bestDistance = 0;
  for (TpsWindow* w : nodes) {
    const Integer d = std::min(std::abs(w->GetAbsoluteTop() - aY), std::abs(w->GetAbsoluteBottom() - aY));
    if (!best || d < bestDistance) {
      best = w;
      bestDistance = d;
    }
  }
  return best;
}

TpsWindow* TpsDocumentNode::NearestTextNodeAtPoint(Integer aX, Integer aY) {
  std::vector<TpsWindow*> nodes;
  CollectTextNodes(nodes);
  TpsWindow* best = nullptr;
  Integer bestDistance = 0;
  for (TpsWindow* w : nodes) {
    if (aX < w->GetAbsoluteLeft() || aX > w->GetAbsoluteRight()) continue;
    const Integer d = std::min(std::abs(w->GetAbsoluteTop() - aY), std::abs(w->GetAbsoluteBottom() - aY));
    if (!best || d < bestDistance) {
      best = w;
      bestDistance = d;
    }
  }
  return best;
}

TpsWindow* TpsDocumentNode::TextNodeClosestTo(Integer aX, Integer aY) {
  std::vector<TpsWindow*> nodes;
  CollectTextNodes(nodes);
  const auto outside = [](Integer v, Integer low, Integer high) {
    return v < low ? low - v : v > high ? v - high : 0;
  };
  TpsWindow* best = nullptr;
  Integer bestY = 0, bestX = 0;
  for (TpsWindow* w : nodes) {
    const Integer dy = outside(aY, w->GetAbsoluteTop(), w->GetAbsoluteBottom());
    const Integer dx = outside(aX, w->GetAbsoluteLeft(), w->GetAbsoluteRight());
    if (!best || dy < bestY || (dy == bestY && dx < bestX)) {
      best = w;
      bestY = dy;
      bestX = dx;
    }
  }
  return best;
}

TpsWindow* TpsDocumentNode::BlockNodeAt(Integer aX, Integer aY) {
  // Coordinates relative to each parent; right and bottom edges excluded.
  TpsWindow* found = nullptr;
  TpsWindow* w = this;
  Integer x = aX - GetAbsoluteLeft() + Left, y = aY - GetAbsoluteTop() + Top;
  while (w) {
    TpsWindow* next = nullptr;
    const Integer cx = x - w->Left, cy = y - w->Top;
    for (TpsWindow* c : w->ChildList()) {
      if (cx >= c->Left && cx < c->Left + c->Width && cy >= c->Top && cy < c->Top + c->Height) {
        next = c;
        break;
      }
    }
    if (!next) break;
    if (IsBlockNode(next)) found = next;
    x = cx;
    y = cy;
    w = next;
  }
  return found;
}

vcl::TPoint TpsDocumentNode::DocumentToScreen(const TpsPoint& aPoint) {
  TpsPoint client = aPoint;
  if (Editor) {
    if (TpsAbstractCanvas* c = Editor->ScreenCanvas()) client = c->ToDevice(aPoint);
    return Editor->ClientToScreen({client.X, client.Y});
  }
  return {client.X, client.Y};
}

void TpsDocumentNode::RequireContentOut(bool aWholeContent) {
  PS_ASSERT(WindowFlags.GetFlag(wfContentTakenOut) && EditChunk);
  if (aWholeContent && Edited().ChildIndex >= 0) WidenExtraction();
}

TpsWindow* TpsDocumentNode::ChildOfRootHolding(TpsWindow* aWindow) {
  TpsWindow* w = aWindow;
  while (w && w->GetParent() && w->GetParent()->GetParent()) w = w->GetParent();
  return w && w->GetParent() ? w : nullptr;
}

std::unique_ptr<htmldoc::TpsDataChunk> TpsDocumentNode::TakeEditedContent() {
  if (Edited().ChildIndex >= 0) WidenExtraction();
  return std::move(EditChunk);
}

void TpsDocumentNode::ExtractChunk() {
  PS_ASSERT(!WindowFlags.GetFlag(wfContentTakenOut));
  HeightBeforeEdit = Height;
  EditChunk = GetChunk(false);
  while (ChildCount() > 0) FreeChild(Child(ChildCount() - 1));
  if (TpsWindow* root = GetRoot(); root && root != this) {
    for (TpsWindow* f : TpsWindowList(root->FloatingWindows()))
      if (f->Owner == this) root->FreeChild(f);
  }
  WindowFlags.SetFlag(wfContentTakenOut, true);
}

std::optional<TpsRect> TpsDocumentNode::AreaShownAnew() {
  // A float placed by the block may have moved anywhere beside it (the
  // lines beside a floated table with it), and the labels of revealed tags
  // are drawn over the whole tree.
  if (TpsWindow* root = GetRoot(); !root || !root->FloatingWindows().empty()) return std::nullopt;
  if (Manager && Manager->HasSideFloats()) return std::nullopt;
  if (TpsWindowManager* manager = GetWindowManager(); !manager || manager->StickyWindowCount() > 0)
    return std::nullopt;
  // The block from the end of the window before it (which stands where it
  // stood and draws inside its own box; over a negative margin, from its
  // top) to the end of the one after it, the full width (a block's ink is
  // not held to its box), and all below it when its height changed and
  // what follows moved.
  constexpr Integer kFar = Integer(1) << 28;
  const TpsRect own = GetAbsoluteRect();
  Integer top = own.Top, bottom = own.Bottom;
  if (TpsWindow* before = PreviousSibling()) {
    auto* above = dynamic_cast<TpsDocumentNode*>(before);
    const bool overlaid = OwnMarginTop < 0 || (above && above->TrailingMargin() < 0);
    const TpsRect r = before->GetAbsoluteRect();
    top = std::min(top, overlaid ? r.Top : r.Bottom + 1);
  }
  if (const TpsWindow* after = NextSibling()) bottom = std::max(bottom, after->GetAbsoluteRect().Bottom);
  if (Height != HeightBeforeEdit) bottom = kFar;
  return TpsRect{-kFar, top, kFar, bottom};
}

void TpsDocumentNode::Relayout() {
  // A layout writes the bounds of the windows it keeps straight.
  if (Manager) Manager->LayoutChanged();
  TpsAbstractCanvas* canvas = Editor ? Editor->ScreenCanvas() : nullptr;
  vcl::TCanvas* dc = Editor ? Editor->GetDC() : nullptr;
  if (canvas) {
    canvas->BeginPaint(dc);
    canvas->Refresh();
  }
  {
    struct EndPaintScope {
      IpsEditorHost* Editor;
      TpsAbstractCanvas* Canvas;
      vcl::TCanvas* DC;
      ~EndPaintScope() {
        if (Editor) Editor->ReleaseDC(DC);
        if (Canvas) Canvas->EndPaint();
      }
    } scope{Editor, canvas, dc};
    RequireContentOut(false);
    CleanUpChunk();
    Edited().Area.reset();
    if (Edited().ChildIndex >= 0) {
      LayoutEditedChild();
    } else {
      LayoutChunk(*EditChunk);
      if (!IsRoot()) Edited().Area = AreaShownAnew();
    }
    EditChunk.reset();
    WindowFlags.SetFlag(wfContentTakenOut, false);
    if (Editor) {
      if (Edited().Area)
        Editor->RequestAreaRepaint(*Edited().Area);
      else
        Editor->RequestRepaint();
    }
    Edited().Area.reset();
  }
  // The caret is placed once the device context is back with the editor.
  // The cursor nearly always stands in what was laid out: its line takes
  // the focus, where the editor looks first, rather than every line of a
  // big page being asked.
  const Integer first = Edited().ChildIndex, count = Edited().ChildCount;
  TpsWindow* const parent = Edited().Parent ? Edited().Parent : this;
  Edited().ChildIndex = -1;
  Edited().ChildCount = 0;
  Edited().Parent = nullptr;
  if (Editor && Editor->EditMode() == emText) {
    TpsWindow* line = nullptr;
    if (first >= 0) {
      for (Integer i = first; i < first + count && i < parent->ChildCount() && !line; ++i)
        line = CursorLineWithin(parent->Child(i));
    } else if (!IsRoot()) {
      line = CursorLineWithin(this);
    }
    if (line)
      if (TpsWindowManager* manager = GetWindowManager()) manager->SetFocusedNode(line);
    Editor->UpdateCaretPosition();
  }
}

void TpsDocumentNode::HandleMessage(TpsMessage& m) {
  TpsWindow::HandleMessage(m);
  if (m.IsHandled()) return;
  if (m.Kind != mrCommand || (m.Target && m.Target != this)) return;
  switch (m.Id) {
    case psmBeginEdit:
    case psmEndEdit:
      m.MarkHandled(nullptr);
      return;
    case psmExtractChunk:
      // Parameter 1: the edit keeps to the blocks that hold Origin and
      // Answer (the cursor's where none is given), which may be all that
      // is taken out; 2: Origin and Answer are such blocks, side by side.
      // A block's own edit (0) may keep to the lines around the cursor.
      if (m.GetParam(1) == 0 ? IsRoot() || !ExtractBlocks(nullptr, nullptr, false)
                             : !ExtractBlocks(m.Origin, m.Answer, m.GetParam(1) == 2))
        ExtractChunk();
      m.MarkHandled(nullptr);
      return;
    case psmRelayout:
      Relayout();
      m.MarkHandled(nullptr);
      return;
    case psmDocumentChanged:
      if (Editor) {
        auto* notice = dynamic_cast<TpsNotifyDocumentChangeMsg*>(&m);
        Editor->NotifyDocumentChange(notice ? notice->Change : htmldoc::dcUnknown);
      }
      m.MarkHandled(nullptr);
      return;
    case psmCursorMoved:
      if (Editor) Editor->NotifyCursorMoved();
      m.MarkHandled(nullptr);
      return;
    default:
      break;
  }
  if (HandleEditOperation(m)) m.MarkHandled(nullptr);
}

// --- Skin node ---

TpsSkinNode::TpsSkinNode(TpsWindow* aParent) : TpsDocumentNode(aParent) {}

TpsDocumentNode* TpsSkinNode::GetImageNode() {
  if (!FImageNode) {
    PS_ASSERT(ChildCount() == 1);
    FImageNode = dynamic_cast<TpsDocumentNode*>(Child(0));
  }
  return FImageNode;
}

std::unique_ptr<htmldoc::TpsDataChunk> TpsSkinNode::GetChunk(bool aAsCopy) {
  TpsDocumentNode* image = GetImageNode();
  return image ? image->GetChunk(aAsCopy) : std::make_unique<htmldoc::TpsDataChunk>();
}

void TpsSkinNode::AppendChunkCopy(htmldoc::TpsDataChunk& aOut) {
  if (TpsDocumentNode* image = GetImageNode()) image->AppendChunkCopy(aOut);
}

bool TpsSkinNode::AppendListRuns(TpsListRuns& aRuns) {
  TpsDocumentNode* image = GetImageNode();
  return !image || image->AppendListRuns(aRuns);
}

void TpsSkinNode::LayoutChunk(htmldoc::TpsDataChunk& aChunk) {
  WindowFlags.SetFlag(wfBeingLaidOut, true);
  TpsDocumentNode* image = GetImageNode();
  image->LayoutChunk(aChunk);
  Width = image->Width;
  Height = image->Height;
  WindowFlags.SetFlag(wfBeingLaidOut, false);
}

void TpsSkinNode::SetImageSelected(bool aValue) {
  TpsMessagePtr m = TpsMessage::Create(mrCommand, psmSetImageSelected, GetImageNode());
  m->Result = aValue;
  PostMessage(std::move(m), true);
}

Byte TpsSkinNode::GetFloatAlignment() {
  Byte alignment = 5;
  if (ChildCount() != 1) return 5;
  auto* image = dynamic_cast<TpsDocumentNode*>(Child(0));
  if (image && image->GetImageAlignment(alignment)) return alignment;
  return 5;
}

bool TpsSkinNode::IsFloatingImage(TpsDocumentNode*& aImageNode) {
  aImageNode = nullptr;
  Byte alignment = 5;
  if (ChildCount() != 1) return false;
  auto* image = dynamic_cast<TpsDocumentNode*>(Child(0));
  if (!image || !image->GetImageAlignment(alignment)) return false;
  aImageNode = image;
  return true;
}

// --- Factory ---

void TpsNodeFactory::Register(TpsNodeClass aClass, TpsNodeClassEntry aEntry) {
  FEntries[static_cast<size_t>(aClass)] = std::move(aEntry);
}

void TpsNodeFactory::Unregister(TpsNodeClass aClass) { FEntries[static_cast<size_t>(aClass)] = {}; }

const TpsNodeClassEntry* TpsNodeFactory::Entry(TpsNodeClass aClass) const {
  const TpsNodeClassEntry& e = FEntries[static_cast<size_t>(aClass)];
  return e.Accepts && e.Create ? &e : nullptr;
}

TpsNodeFactory& NodeFactory() {
  static TpsNodeFactory factory;
  return factory;
}

bool BuildViewNodes(htmldoc::TpsDataChunk& aChunk, TpsWindow* aParent, const TpsNodeFactory& aFactory) {
  return BuildViewNodes(aChunk, aParent, {}, aFactory);
}

bool BuildViewNodes(htmldoc::TpsDataChunk& aChunk, TpsWindow* aParent,
                    const std::function<void(const htmldoc::TpsDataChunk&)>& aAfterNode,
                    const TpsNodeFactory& aFactory) {
  TpsLinkCarryScope carry(aParent);
  while (!aChunk.IsEmpty()) {
    const TpsNodeClassEntry* chosen = nullptr;
    for (size_t i = 0; i < kNodeClassCount && !chosen; ++i) {
      const TpsNodeClassEntry* e = aFactory.Entry(static_cast<TpsNodeClass>(i));
      if (e && e->Accepts(aChunk) && (!e->Fits || e->Fits(aParent))) chosen = e;
    }
    if (!chosen) return false;
    htmldoc::TpsChunkElement* first = aChunk.First();
    const uint32_t firstId = first->Id;
    TpsWindow* node = aParent->AddChild(chosen->Create(aParent));
    if (auto* documentNode = dynamic_cast<TpsDocumentNode*>(node)) documentNode->LayoutChunk(aChunk);
    // A node that took nothing would be offered the same elements for ever.
    if (aChunk.First() == first && first->Id == firstId) return false;
    if (aAfterNode) aAfterNode(aChunk);
  }
  return true;
}

}  // namespace htmlview
