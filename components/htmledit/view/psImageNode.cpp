/*
 * Shows one picture of an HTML document and lets the mouse select, resize and drag it. The node
 * sits in a wrapper window: at first SourceElement points at the tag in the line's chunk, and
 * after ReplaceElementWithPlaceholder the node holds a clone in ImageElement while the chunk keeps
 * a placeholder naming the wrapper. Layout takes source, alignment and size from the tag, and
 * painting, hit tests and resizing work from the resulting content rectangle. HandleMessage turns
 * mouse messages into document coordinates and drives the state held in Pointer(). A finished
 * resize or drop runs queued messages whose relayout frees this node, so those calls come last.
 */
#include "htmledit/view/psImageNode.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "htmledit/doc/psElementRules.h"
#include "htmledit/doc/psLookupLists.h"
#include "htmledit/doc/psStyleSheets.h"
#include "htmledit/view/psBlending.h"
#include "htmledit/view/psCanvas.h"
#include "htmledit/view/psBlockNode.h"
#include "htmledit/view/psImageCache.h"
#include "htmledit/view/psPropertyGroups.h"
#include "htmledit/view/psTextNode.h"
#include "htmledit/doc/psTagParser.h"
#include "vcl/Graphics.h"
#include "vcl/Pictures.h"

namespace htmlview {

namespace {

using htmldoc::TpsChunkElement;
using htmldoc::TpsDataChunk;

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
// The value must fit an Integer.
Integer RoundEven(double aValue) { return static_cast<Integer>(std::nearbyint(aValue)); }

// A graphic with a zero side is shown as a missing picture: every ratio
// below divides by its sides.
bool UsableGraphic(vcl::TGraphic* aGraphic) {
  return aGraphic && aGraphic->Width() > 0 && aGraphic->Height() > 0;
}

// The right and bottom edges count as inside, because rectangles in this code hold inclusive
// pixels: a width is Right - Left + 1.
bool ContainsPoint(const TpsRect& r, const TpsPoint& p) {
  return p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom;
}

// The element of aChunk that stands for the wrapper (its placeholder).
TpsChunkElement* PlaceholderOf(TpsDataChunk* aChunk, const TpsWindow* aWrapper) {
  if (!aChunk) return nullptr;
  // The match is by wrapper pointer, so several pictures in one line are told apart.
  for (TpsChunkElement* e = aChunk->First(); e; e = e->Next)
    if (e->Kind == htmldoc::ceNode && e->Node == aWrapper) return e;
  return nullptr;
}

// The picture's placeholder with the line that shows it; empty when no
// line shows it.
TpsRunElement PlaceInRun(TpsWindow* aWrapper) {
  // The line is found through the wrapper's Owner, not its Parent: a floating wrapper is a child
  // of the root, yet its Owner is still the node it was created for.
  auto* line = dynamic_cast<TpsTextNode*>(aWrapper ? aWrapper->Owner : nullptr);
  TpsChunkElement* placeholder = PlaceholderOf(line ? line->GetLineChunk() : nullptr, aWrapper);
  return placeholder ? TpsRunElement{line, placeholder} : TpsRunElement{};
}

}  // namespace

TpsImageNode::TpsImageNode(TpsWindow* aWrapper) : TpsDocumentNode(aWrapper) {}

TpsImageNode::~TpsImageNode() = default;

TpsImageNode::TpsPointerState::TpsPointerState() = default;

TpsImageNode::TpsPointerState::~TpsPointerState() = default;

// The pointer state is made on first use, so a picture the mouse has not touched carries none.
// Code that must not create it, such as EndHover, tests FPointer first.
TpsImageNode::TpsPointerState& TpsImageNode::Pointer() {
  if (!FPointer) FPointer = std::make_unique<TpsPointerState>();
  return *FPointer;
}

// Gives back whatever is still lent out or registered, since the node may die in the middle of a
// drag or a resize. The base class comes last, after Editor, Parent and the window manager have
// been used.
void TpsImageNode::BeforeDestruction() {
  if (FPointer) FPointer->ResizeFeedback.reset();
  if (Dragging) {
    if (TpsWindowManager* manager = GetWindowManager()) {
      // Both handlers are lambdas that hold this; left registered, they would run on a freed node
      // at the next paint.
      manager->RemoveBeforePaintHandler(this);
      manager->RemoveAfterPaintHandler(this);
    }
    TpsPointerState& pointer = Pointer();
    // The feedback was built on DragDC, so it has to go before the DC is released.
    pointer.DragFeedback.reset();
    if (pointer.DragDC && Editor) Editor->ReleaseDC(pointer.DragDC);
    pointer.DragDC = nullptr;
  }
  // StartResize turned auto scroll off, and FinishResize will no longer run to turn it on again.
  if (Resizing && Editor) Editor->SetMouseAutoScroll(true);
  if (Image)
    if (IpsImageEditing* editing = Editing()) editing->ReleaseImage(Image);
  Image.reset();
  if (TpsImageCache* cache = Editor ? Editor->ImageCache() : nullptr) {
    // The resized copy is given back under the source and size it was fetched with in Paint, so
    // these three fields must not change while ResizedGraphic is set.
    if (ResizedGraphic) cache->ReleaseResizedGraphic(Source, ResizedWidth, ResizedHeight);
    // Pairs with the single AddUse in LayoutChunk.
    if (CacheCounted) cache->RemoveUse(Source);
  }
  ResizedGraphic = nullptr;
  // The line is told while the element still exists.
  if (ImageElement) TellLine();
  htmldoc::FreeElement(ImageElement);
  ImageElement = nullptr;
  TpsDocumentNode::BeforeDestruction();
}

// Goes through the wrapper's Parent, unlike PlaceInRun: the line is told when the wrapper is its
// child, whereas a floating wrapper has the root as its parent.
void TpsImageNode::TellLine() {
  TpsWindow* wrapper = Parent;
  if (auto* line = dynamic_cast<TpsTextNode*>(wrapper ? wrapper->Parent : nullptr)) line->BeforePictureChanges();
}

void TpsImageNode::SetElementSelected(bool aSelected) {
  // An unchanged state returns early so that the line is not disturbed for nothing. Before the
  // placeholder swap there is no ImageElement, and the call does nothing.
  if (!ImageElement || ImageElement->Selected == aSelected) return;
  TellLine();
  ImageElement->SetSelected(aSelected);
}

// The node's own clone wins once it exists; until then the tag is read from the chunk's element.
// One of the two must be set, so this cannot be called after GetChunk has moved the element out.
htmldoc::TpsHtmlTag* TpsImageNode::Tag() const {
  const TpsChunkElement* e = ImageElement ? ImageElement : SourceElement;
  PS_ASSERT(e && e->Kind == htmldoc::ceTag);
  return e->Tag;
}

// Builds the wrapper and the picture node inside it. The alignment must be known before the
// wrapper is created, because it decides which window becomes the parent.
TpsSkinNode* TpsImageNode::CreateImageWrapper(TpsChunkElement* aElement, TpsDocumentNode* aOwner) {
  PS_ASSERT(aElement && aElement->Kind == htmldoc::ceTag);
  TpsWindow* root = aOwner->GetRoot();
  // Without an editor or a style sheet this value stays, and being neither 0 nor 1 it keeps the
  // picture in the flow.
  Byte alignment = 5;
  if (IpsEditorHost* editor = aOwner->GetEditor())
    if (htmldoc::TpsStyleSheet* sheet = editor->StyleSheet()) {
      const TpsInlineAncestors around(aOwner);
      alignment = htmldoc::GetTagAlignment(*aElement->Tag, *sheet, &around);
    }
  const bool floating = alignment == 0 || alignment == 1;
  TpsWindow* parent = floating ? root : aOwner;
  auto wrapper = NewWindow<TpsSkinNode>(parent);
  wrapper->WindowFlags.SetFlag(wfFloating, floating);
  // Set for floating and flowing wrappers alike, since PlaceInRun and GetImageBlock reach the line
  // through it.
  wrapper->Owner = aOwner;
  auto* skin = static_cast<TpsSkinNode*>(parent->AddChild(std::move(wrapper)));
  auto* image = static_cast<TpsImageNode*>(skin->AddChild(NewWindow<TpsImageNode>(skin)));
  // This is the caller's element, not a copy; the chunk has to keep it until
  // ReplaceElementWithPlaceholder has run.
  image->SourceElement = aElement;
  return skin;
}

// Walks from the wrapper to its owning line and on to that line's parent, so a floating picture
// also finds the block its line stands in and not the root.
TpsWindow* TpsImageNode::GetImageBlock() {
  TpsWindow* wrapper = Parent;
  return wrapper && wrapper->Owner ? wrapper->Owner->GetParent() : nullptr;
}

bool TpsImageNode::TakeCursorBeside(bool aAfter) {
  const TpsRunElement place = PlaceInRun(Parent);
  // False tells the caller that no line shows the picture and the cursor was not moved.
  if (!place.Element) return false;
  place.Line->TakeCursorBeside(place.Element, aAfter);
  return true;
}

// Computes the content size without insets. For a 200 by 100 graphic, a width of 80 alone gives 80
// by 40, a height of 50 alone gives 100 by 50, and both together are taken as they are, even if
// they distort the picture.
void TpsImageNode::GetDisplaySize(Integer& aWidth, Integer& aHeight) {
  htmldoc::TpsHtmlTag* tag = Tag();
  // A negative attribute counts as one that was not given.
  const Integer w = std::max(0, tag->GetWidth()), h = std::max(0, tag->GetHeight());
  // With no graphic there is no ratio to follow, so each missing side becomes 50 on its own: a
  // width of 120 alone gives 120 by 50.
  if (!UsableGraphic(Graphic)) {
    aWidth = w > 0 ? w : 50;
    aHeight = h > 0 ? h : 50;
  } else {
    const double gw = Graphic->Width(), gh = Graphic->Height();
    if (w > 0) {
      aWidth = w;
      aHeight = h > 0 ? h : RoundEven(gh / gw * w);
    } else if (h <= 0) {
      aWidth = static_cast<Integer>(gw);
      aHeight = static_cast<Integer>(gh);
    } else {
      aWidth = RoundEven(gw / gh * h);
      aHeight = h;
    }
  }
  // Scaling comes after the size is chosen, so attribute sizes, natural sizes and the 50 pixel
  // default all grow alike in print.
  const double scale = Editor ? Editor->PrintScale() : 1.0;
  if (scale != 1.0) {
    aWidth = RoundEven(aWidth * scale);
    aHeight = RoundEven(aHeight * scale);
  }
  // Rounding can reach zero: a 1000 by 1 graphic shown 100 wide would get height 0.
  // SetDisplayWidth divides by the width, so neither side may fall below 1.
  aWidth = std::max(aWidth, 1);
  aHeight = std::max(aHeight, 1);
}

// Narrows or widens the picture in proportion. It starts from GetDisplaySize and not from the
// current Width, so repeated calls do not add up rounding errors. A 200 by 100 picture set to 150
// becomes 150 by 75 and is marked Downsized, which makes Paint consider the overlay.
void TpsImageNode::SetDisplayWidth(Integer aWidth) {
  Integer w = 0, h = 0;
  GetDisplaySize(w, h);
  aWidth = std::max(aWidth, 1);
  const Integer height = std::max(1, RoundEven(static_cast<double>(h) / w * aWidth));
  Downsized = aWidth < w;
  Width = aWidth + GetHorizontalInsets();
  Height = height + InsetTop + InsetBottom;
  // The wrapper takes the same outer size, insets included.
  if (Parent) Parent->SetSize(Width, Height);
}

// The result is in document coordinates with inclusive edges, so callers add 1 to a difference to
// get a width or height.
TpsRect TpsImageNode::GetContentRect() const {
  const TpsRect r = GetAbsoluteRect();
  return {r.Left + InsetLeft, r.Top + InsetTop, r.Right - InsetRight, r.Bottom - InsetBottom};
}

void TpsImageNode::RebuildAltHint() {
  // Layout can run more than once; old areas go first so that they do not pile up or keep an
  // outdated size.
  ClearHintAreas();
  const AnsiString alt = Tag()->GetAttribute("alt");
  if (alt.empty()) return;
  // The area is relative to the node and has inclusive edges: with no insets, a width of 100 gives
  // 0 to 99.
  const TpsRect content{InsetLeft, InsetTop, Width - 1 - InsetRight, Height - 1 - InsetBottom};
  AddHintArea(std::make_unique<TpsRectangularHintTriggerArea>(this, content, std::make_unique<TpsHintSettings>(), alt));
}

// Gives a picture with a left or right align attribute a 3px margin on the side facing the text,
// unless a style rule already declares that margin. Other values of the attribute add nothing
// here.
void TpsImageNode::PushAttributeStyles(htmldoc::TpsHtmlTag& aTag) {
  if (!Editor) return;
  AnsiString align = aTag.GetAttribute("align");
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char above 127 can be.
  for (char& c : align) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (align != "left" && align != "right") return;
  // Text runs past the right side of a left-aligned picture and past the left side of a
  // right-aligned one.
  const Integer side = align == "left" ? htmldoc::CSS_MARGIN_RIGHT : htmldoc::CSS_MARGIN_LEFT;
  if (htmldoc::TpsStyleSheet* sheet = Editor->StyleSheet(); sheet && htmldoc::LastRuleDeclaring(*sheet, TagStyleId, side))
    return;
  const Integer id = Editor->GetInternalStyleID(align == "left" ? "margin-right:3px" : "margin-left:3px");
  // An id of -1 is not a style and must not reach the stack.
  if (id != -1) StyleStack->PushStyle(id);
}

// Works out the outer size from tag, graphic and styles. The order matters: the source leads to
// the graphic, the box metrics to the insets, and both are needed before Width and Height can be
// added up.
void TpsImageNode::LayoutChunk(TpsDataChunk& aChunk) {
  TpsDocumentNode::LayoutChunk(aChunk);
  PrepareStyleStack();
  StyleStack->BeginLevel();
  InitFromTag(SourceElement ? SourceElement : ImageElement);
  StyleStack->PushSeparator();
  StyleStack->SaveState(1);
  htmldoc::TpsHtmlTag* tag = Tag();
  Source = tag->GetAttribute("src");
  if (TpsImageCache* cache = Editor ? Editor->ImageCache() : nullptr) {
    // The use is counted once per node, however often it is laid out, because BeforeDestruction
    // gives back one use.
    if (!CacheCounted) cache->AddUse(Source);
    CacheCounted = true;
    Graphic = cache->GetGraphicBySource(Source);
  }
  if (htmldoc::TpsStyleSheet* sheet = Editor ? Editor->StyleSheet() : nullptr) {
    // Where the picture's element stands: in its line, among the inline
    // elements open there (the line lays the picture out where it stands).
    const auto* skin = dynamic_cast<const TpsSkinNode*>(Parent);
    const TpsInlineAncestors around(skin ? skin->Owner : Parent);
    Alignment = htmldoc::GetTagAlignment(*tag, *sheet, &around);
  }
  LoadBoxMetrics(true, true, true);
  Integer w = 0, h = 0;
  GetDisplaySize(w, h);
  Width = GetHorizontalInsets() + w;
  Height = InsetTop + InsetBottom + h;
  // Comes after Width and Height are set, since the hint area is derived from them.
  RebuildAltHint();
  SaveStyleEndState();
  WindowFlags.SetFlag(wfBeingLaidOut, false);
}

// With aAsCopy false the element itself moves into the chunk and the node is left without one.
// After that Tag, Paint and the other chunk methods would fail their assertions, so the node is
// then fit for little more than destruction.
std::unique_ptr<TpsDataChunk> TpsImageNode::GetChunk(bool aAsCopy) {
  auto chunk = std::make_unique<TpsDataChunk>();
  PS_ASSERT(ImageElement);
  if (aAsCopy) {
    chunk->AddElement(htmldoc::CloneElement(ImageElement, false));
  } else {
    chunk->AddElement(ImageElement);
    ImageElement = nullptr;
  }
  return chunk;
}

void TpsImageNode::AppendChunkCopy(TpsDataChunk& aOut) {
  PS_ASSERT(ImageElement);
  aOut.AddElement(htmldoc::CloneElement(ImageElement, false));
}

bool TpsImageNode::AppendListRuns(TpsListRuns& aRuns) {
  PS_ASSERT(ImageElement);
  // The element stands in no list: a stretch of its own.
  aRuns.Runs.push_back({ImageElement, ImageElement});
  return true;
}

// Moves the node from borrowing the chunk's element to holding its own clone. Layout and Tag work
// before and after this step, while GetChunk, AppendChunkCopy and AppendListRuns need it to have
// happened.
void TpsImageNode::ReplaceElementWithPlaceholder(TpsDataChunk& aChunk) {
  PS_ASSERT(SourceElement && aChunk.ContainsElement(SourceElement));
  htmldoc::FreeElement(ImageElement);
  ImageElement = htmldoc::CloneElement(SourceElement, false);
  // The placeholder points at the wrapper, which is what PlaceholderOf searches for.
  TpsChunkElement* placeholder = htmldoc::NewNodeElement(Parent);
  placeholder->Id = SourceElement->Id;
  // SourceElement marks the spot, so the placeholder goes in before the element is removed.
  aChunk.InsertElement(placeholder, SourceElement, false);
  aChunk.RemoveElement(SourceElement, true);
  // The element is no longer in the chunk, and a pointer kept here would dangle; Tag now answers
  // from ImageElement.
  SourceElement = nullptr;
}

void TpsImageNode::SetWrapperPosition(Integer aX, Integer aY) {
  if (Parent) Parent->SetPosition(aX, aY);
  Positioned = true;
}

void TpsImageNode::GetSize(Integer& aWidth, Integer& aHeight) const {
  aWidth = Width;
  aHeight = Height;
}

// Paints one of three forms: a tinted copy while dragging, the picture in its normal, selected or
// resized variant, or a framed box with a word when there is no usable graphic. The selection
// outline goes over whichever was drawn.
void TpsImageNode::Paint(TpsAbstractCanvas& aCanvas, bool aPaintChildren) {
  TpsDocumentNode::Paint(aCanvas, aPaintChildren);
  PS_ASSERT(ImageElement || SourceElement);
  const TpsRect content = GetContentRect();
  const Integer cw = content.Right - content.Left + 1, ch = content.Bottom - content.Top + 1;
  const TpsChunkElement* element = ImageElement ? ImageElement : SourceElement;
  if (Dragging && UsableGraphic(Graphic)) {
    // The tinted copy is made at the first paint of a drag and kept, so later repaints cost no
    // more than a stretch.
    if (!Pointer().DragBitmap) {
      TImageDragging* options = Editor->ImageDragging();
      Pointer().DragBitmap = TintedCopy(Graphic, options ? options->ImageDragGrayoutColor : vcl::clBlack,
                               options ? options->ImageDragGrayoutAlpha() : 25);
    }
    if (Pointer().DragBitmap) aCanvas.StretchDraw(content, Pointer().DragBitmap.get());
  } else if (UsableGraphic(Graphic)) {
    vcl::TGraphic* shown = Graphic;
    // The element's Selected flag, set through SetElementSelected, tints the picture. The node's
    // own Selected, set in SelectImage, draws the outline and handle further down. The two are
    // independent.
    if (element->Selected) {
      if (!SelectedBitmap) SelectedBitmap = TintedCopy(Graphic, Editor->HighlightColor(), 60);
      if (SelectedBitmap) shown = SelectedBitmap.get();
    } else if (TpsImageCache* cache = Editor->ImageCache()) {
      htmldoc::TpsHtmlTag* tag = Tag();
      const Integer tw = tag->GetWidth(), th = tag->GetHeight();
      // A resized copy is worth asking for just when the tag names a size other than the graphic's
      // own.
      const bool natural = (tw <= 0 && th <= 0) || (tw == Graphic->Width() && th == Graphic->Height());
      if (!natural) {
        const Integer rw = tw > 0 ? tw : Graphic->Width(), rh = th > 0 ? th : Graphic->Height();
        // A copy made for an earlier size is given back under its old numbers before the new ones
        // overwrite them.
        if (ResizedGraphic && (rw != ResizedWidth || rh != ResizedHeight)) {
          cache->ReleaseResizedGraphic(Source, ResizedWidth, ResizedHeight);
          ResizedGraphic = nullptr;
        }
        if (!ResizedGraphic) {
          ResizedGraphic = cache->GetResizedGraphic(Source, rw, rh);
          ResizedWidth = rw;
          ResizedHeight = rh;
        }
        // If the cache has no resized copy to give, the original stays in use and is stretched
        // below.
        if (ResizedGraphic) shown = ResizedGraphic;
      }
    }
    // Equal sizes are drawn pixel for pixel, without the cost and blur of stretching.
    if (shown->Width() == cw && shown->Height() == ch)
      aCanvas.Draw(content.Left, content.Top, shown);
    else
      aCanvas.StretchDraw(content, shown);
    vcl::TGraphic* overlay = Editor->ImageDownsizeOverlay();
    if (Downsized && Editor->ShowDownsizeMarks() && overlay && overlay->Width() > 0 && overlay->Height() > 0) {
      const Integer ow = overlay->Width(), oh = overlay->Height();
      // An overlay larger than the picture is left out, as it would spill over the content beside
      // it.
      if (cw >= ow && ch >= oh) {
        // With 10 spare pixels the overlay keeps 5 from the edge, with fewer it is roughly
        // centred. For a right edge of 99, a content width of 100 and an overlay of 20, x is 74;
        // for a content width of 24 with right edge 23, x is 23 - 20 - 2 = 1. The height is
        // treated the same way.
        const Integer x = cw >= ow + 10 ? content.Right - ow - 5 : content.Right - ow - (cw - ow) / 2;
        const Integer y = ch >= oh + 10 ? content.Bottom - oh - 5 : content.Bottom - oh - (ch - oh) / 2;
        if (x >= content.Left && y >= content.Top) {
          overlay->SetTransparent(true);
          if (auto* bitmap = dynamic_cast<vcl::TBitmap*>(overlay)) bitmap->SetTransparentColor(0xFF00FF);
          aCanvas.Draw(x, y, overlay);
        }
      }
    }
  } else {
    aCanvas.GetPen()->SetColor(vcl::clBlack);
    aCanvas.GetBrush()->SetColor(vcl::clBlack);
    aCanvas.FrameRect(content.Left, content.Top, content.Right, content.Bottom);
    aCanvas.GetBrush()->SetColor(vcl::clBtnFace);
    aCanvas.GetBrush()->SetStyle(vcl::bsSolid);
    aCanvas.FillBounds(content.Left + 1, content.Top + 1, content.Right - 1, content.Bottom - 1);
    // The canvas is shared with the rest of the page, so its font is remembered here and put back
    // after the word is drawn.
    const AnsiString savedName = aCanvas.GetFontName();
    const Integer savedSize = aCanvas.GetFont()->Size();
    const TColor savedColor = aCanvas.GetFontColor();
    aCanvas.SetFontName("Arial");
    aCanvas.GetFont()->SetSize(12);
    aCanvas.SetFontColor(vcl::clBlack);
    const vcl::TSize text = aCanvas.GetTextExtent("Image");
    aCanvas.GetBrush()->SetStyle(vcl::bsClear);
    // A placeholder smaller than the word keeps it inside its frame instead
    // of writing over the text beside it.
    aCanvas.PushClipRectWithin(content.Left + 1, content.Top + 1, content.Right - 1, content.Bottom - 1);
    aCanvas.TextOutW(content.Left + (cw - text.cx) / 2, content.Top + (ch - text.cy) / 2, u"Image");
    aCanvas.PopClipRect();
    aCanvas.SetFontName(savedName);
    aCanvas.GetFont()->SetSize(savedSize);
    aCanvas.SetFontColor(savedColor);
  }
  if (Selected) {
    // Inverting the pixels keeps the outline visible on light and dark pictures alike. The pen
    // must return to copy mode afterwards, or later painting would be inverted too.
    aCanvas.GetPen()->SetMode(vcl::pmNot);
    aCanvas.GetBrush()->SetStyle(vcl::bsClear);
    aCanvas.DrawOutline(content);
    // GetResizeHandleRect asserts both Selected and ResizeAllowed, so it may be called just inside
    // these two tests.
    if (ResizeAllowed) {
      const TpsRect handle = GetResizeHandleRect();
      aCanvas.Rectangle(handle.Left, handle.Top, handle.Right, handle.Bottom);
    }
    aCanvas.GetPen()->SetMode(vcl::pmCopy);
    aCanvas.GetBrush()->SetStyle(vcl::bsSolid);
  }
}

// --- Mouse editing ---

TpsPoint TpsImageNode::ClientPoint(const TpsPoint& aDocumentPoint) {
  // Without a screen canvas there is nothing to convert with, and the document point is passed on
  // unchanged.
  if (TpsAbstractCanvas* c = Editor ? Editor->ScreenCanvas() : nullptr) return c->ToDevice(aDocumentPoint);
  return aDocumentPoint;
}

std::unique_ptr<htmldoc::TpsMarkupTag> TpsImageNode::GetCustomTagMarkup() {
  // A picture that begins a wrapped line has its opening tag at the end of
  // the line before.
  TpsChunkElement* before = ElementBesideInRun(PlaceInRun(Parent), false).Element;
  // The custom tag counts when its opening element stands directly before the picture; anything in
  // between, or a closing tag, means there is no markup to report.
  if (!before || TpsDataChunk::TagCodeOf(before) != htmldoc::TAG_CUST ||
      before->Tag->GetTagType() != htmldoc::ttOpening)
    return nullptr;
  auto markup = std::make_unique<htmldoc::TpsMarkupTag>(before->Tag->CustomSource);
  markup->SetContent(before->Tag->CustomContent);
  return markup;
}

// Finds the link around the picture and returns a copy of its tag that the caller owns, with the
// element's Id in aLinkId. Null and 0 mean the picture is in no link.
std::unique_ptr<htmldoc::TpsHtmlTag> TpsImageNode::GetLinkTag(uint32_t& aLinkId) {
  aLinkId = 0;
  // Walking back over the lines of the run, a link closed before the image
  // does not enclose it.
  Integer closed = 0;
  // Going back over the order link A opens, link B opens, B closes, picture: the closing tag
  // raises closed to 1, B's opening takes it back to 0, and A is then the enclosing link.
  for (TpsRunElement at = ElementBesideInRun(PlaceInRun(Parent), false); at.Element;
       at = ElementBesideInRun(at, false)) {
    TpsChunkElement* e = at.Element;
    if (TpsDataChunk::TagCodeOf(e) != htmldoc::TAG_A) continue;
    if (e->Tag->GetTagType() == htmldoc::ttClosing) {
      ++closed;
    } else if (e->Tag->GetTagType() == htmldoc::ttOpening) {
      if (closed > 0) {
        --closed;
        continue;
      }
      aLinkId = e->Id;
      return htmldoc::TpsHtmlTag::CreateCopy(*e->Tag);
    }
  }
  return nullptr;
}

TpsRect TpsImageNode::GetResizeHandleRect() {
  PS_ASSERT(Selected && ResizeAllowed);
  const TpsRect c = GetContentRect();
  // The handle is a 6 by 6 square one pixel inside the corner: for a right edge of 99 it spans 93
  // to 98. A picture with alignment 1 is held at its right edge, so its handle sits at the bottom
  // left.
  const Integer left = Alignment == 1 ? c.Left + 1 : c.Right - 6;
  return {left, c.Bottom - 6, left + 5, c.Bottom - 1};
}

// Builds the rectangle for a dragged corner, where -1 for one coordinate means that side follows
// from the other by the aspect ratio. With content 200 by 100 at the origin, x 99 with y -1 gives
// 100 by 50, and so does x -1 with y 49.
TpsRect TpsImageNode::GetResizeRect(Integer aX, Integer aY) {
  const TpsRect c = GetContentRect();
  const double aspect = static_cast<double>(c.Right - c.Left + 1) / std::max(1, c.Bottom - c.Top + 1);
  TpsRect r{c.Left, c.Top, c.Right, c.Bottom};
  // The width a pointer's height gives: that height times the aspect.
  const Integer fromY = RoundEven(aspect * (aY - c.Top + 1));
  // The edge opposite the handle stays fixed: the right one for alignment 1, the left one
  // otherwise.
  if (Alignment == 1) {
    r.Right = c.Right;
    r.Left = aX != -1 ? aX : r.Right - fromY + 1;
  } else {
    r.Left = c.Left;
    r.Right = aX != -1 ? aX : r.Left + fromY - 1;
  }
  r.Bottom = aY != -1 ? aY : c.Top + RoundEven((r.Right - r.Left + 1) / aspect) - 1;
  return r;
}

// Joins the configured limits with the room in the picture's block. The result has each maximum at
// 1 or more and no minimum above its maximum, which the clamping in ClampToReach and FinishResize
// relies on.
std::unique_ptr<vcl::TSizeConstraints> TpsImageNode::GetResizeConstraints() {
  TImageResizing fresh;
  IpsImageEditing* editing = Editing();
  TImageResizing* options = editing && editing->ImageResizingOptions() ? editing->ImageResizingOptions() : &fresh;
  const vcl::TSizeConstraints& limits = options->ImageResizeConstraints();
  auto result = std::make_unique<vcl::TSizeConstraints>();
  result->MinWidth = std::max(1, limits.MinWidth);
  result->MinHeight = std::max(1, limits.MinHeight);
  // A maximum of zero or less means no limit of its own, leaving the block's width to decide.
  Integer available = limits.MaxWidth > 0 ? limits.MaxWidth : std::numeric_limits<Integer>::max();
  if (auto* block = dynamic_cast<TpsBlockNode*>(GetImageBlock()))
    available = std::min(available, block->GetContentWidth() - GetHorizontalInsets());
  result->MaxWidth = std::max(1, available);
  const TpsRect c = GetContentRect();
  const double aspect = static_cast<double>(c.Right - c.Left + 1) / std::max(1, c.Bottom - c.Top + 1);
  // The height limit follows from the width limit, so that a proportional resize can reach both: a
  // maximum width of 300 at an aspect of 2 allows a height of 150.
  Integer maxHeight = RoundEven(result->MaxWidth / aspect);
  if (limits.MaxHeight > 0) maxHeight = std::min(maxHeight, limits.MaxHeight);
  result->MaxHeight = std::max(1, maxHeight);
  // A block narrower than the minimum: the maximum wins.
  result->MinWidth = std::min(result->MinWidth, result->MaxWidth);
  result->MinHeight = std::min(result->MinHeight, result->MaxHeight);
  return result;
}

// Turns size limits into the positions the dragged corner may take. With the content's left edge
// at 50 and widths from 10 to 200, x runs from 59 to 249.
TpsRect TpsImageNode::GetResizeReach() {
  const std::unique_ptr<vcl::TSizeConstraints> limits = GetResizeConstraints();
  const TpsRect c = GetContentRect();
  TpsRect reach{c.Left + limits->MinWidth - 1, c.Top + limits->MinHeight - 1, c.Left + limits->MaxWidth - 1,
                c.Top + limits->MaxHeight - 1};
  // For alignment 1 the left edge moves, so the range is measured back from the right edge and the
  // largest width gives the smallest x.
  if (Alignment == 1) {
    reach.Left = c.Right - limits->MaxWidth + 1;
    reach.Right = c.Right - limits->MinWidth + 1;
  }
  return reach;
}

// The platform cannot confine the pointer, so the limits are kept by
// holding the point inside the reach.
TpsPoint TpsImageNode::ClampToReach(const TpsPoint& p) {
  const TpsRect r = GetResizeReach();
  return {std::clamp(p.X, r.Left, r.Right), std::clamp(p.Y, r.Top, r.Bottom)};
}

TpsRect TpsImageNode::ResizeRectForPoint(const TpsPoint& p) {
  TImageResizing fresh;
  IpsImageEditing* editing = Editing();
  TImageResizing* options = editing && editing->ImageResizingOptions() ? editing->ImageResizingOptions() : &fresh;
  if (!options->ImageResizeKeepProportion) return GetResizeRect(p.X, p.Y);
  // Keeping the proportion, one candidate follows the pointer's x and the other its y, and the
  // larger wins if both fit. For content 200 by 100 at the origin and the point 149, 59, these are
  // 150 by 75 and 120 by 60, so the first is taken.
  const TpsRect a = GetResizeRect(p.X, -1), b = GetResizeRect(-1, p.Y);
  const auto area = [](const TpsRect& r) {
    // The product of two Integer sides can overflow an Integer, so it is formed in long long.
    return static_cast<long long>(r.Right - r.Left + 1) * (r.Bottom - r.Top + 1);
  };
  // A side derived from the other is rounded and may pass the limit by a
  // pixel: a rectangle within the limits wins over a larger one past them.
  const std::unique_ptr<vcl::TSizeConstraints> limits = GetResizeConstraints();
  const auto fits = [&](const TpsRect& r) {
    return r.Right - r.Left + 1 <= limits->MaxWidth && r.Bottom - r.Top + 1 <= limits->MaxHeight;
  };
  if (fits(a) != fits(b)) return fits(a) ? a : b;
  return area(b) > area(a) ? b : a;
}

// A graphic that already is a bitmap is handed out as it is; other kinds are drawn into a bitmap
// once and kept in the pointer state. The caller gets a pointer it does not own.
vcl::TBitmap* TpsImageNode::PreviewBitmap() {
  if (!UsableGraphic(Graphic)) return nullptr;
  if (auto* bitmap = dynamic_cast<vcl::TBitmap*>(Graphic)) return bitmap;
  if (!Pointer().Preview) {
    Pointer().Preview = std::make_unique<vcl::TBitmap>(Graphic->Width(), Graphic->Height());
    Pointer().Preview->Canvas()->Draw(0, 0, Graphic);
  }
  return Pointer().Preview.get();
}

// Enters image mode and keeps aImage, which may be null, until LeaveImageMode or BeforeDestruction
// releases it.
void TpsImageNode::SelectImage(TpsImageObjectPtr aImage) {
  Selected = true;
  Image = std::move(aImage);
  const bool readOnly = Editor && Editor->ReadOnly();
  ResizeAllowed = DragAllowed = !readOnly;
  // The message handed over leads back to LeaveImageMode when it is delivered to this node.
  if (IpsImageEditing* editing = Editing())
    editing->HandleImageSelect(Image.get(), ResizeAllowed, DragAllowed,
                               TpsMessage::Create(mrCommand, psmLeaveImageMode, this));
  // The flags were passed to HandleImageSelect, which may have changed them; a read-only document
  // overrides whatever it chose.
  if (readOnly) ResizeAllowed = DragAllowed = false;
  if (Editor) Editor->RequestRepaint();
  if (TpsWindowManager* manager = GetWindowManager()) manager->InvalidateWindow(this, false);
}

void TpsImageNode::StartHover() {
  // MouseMove calls this for each move over the picture, so the guard limits the enter event to
  // one per hover.
  if (Pointer().Hovering) return;
  Pointer().Hovering = true;
  // The editor's cursor is the starting value, and ImageMouseEnter is given the field before it is
  // copied to MouseCursor.
  Pointer().HoverCursor = Editor ? Editor->Cursor() : vcl::crDefault;
  if (IpsImageEditing* editing = Editing()) {
    uint32_t linkId = 0;
    std::unique_ptr<htmldoc::TpsHtmlTag> link = GetLinkTag(linkId);
    TpsImageObjectPtr image = editing->GetImage(this, GetCustomTagMarkup(), std::move(link), linkId);
    editing->ImageMouseEnter(image.get(), Pointer().HoverCursor);
    editing->ReleaseImage(image);
  }
  MouseCursor = Pointer().HoverCursor;
  if (TpsWindowManager* manager = GetWindowManager()) manager->SetHoverWindow(this);
}

void TpsImageNode::EndHover() {
  // Many paths end a hover without knowing whether one is open, so a repeated call has to do
  // nothing.
  if (!FPointer || !FPointer->Hovering) return;
  Pointer().Hovering = false;
  if (IpsImageEditing* editing = Editing()) {
    uint32_t linkId = 0;
    std::unique_ptr<htmldoc::TpsHtmlTag> link = GetLinkTag(linkId);
    TpsImageObjectPtr image = editing->GetImage(this, GetCustomTagMarkup(), std::move(link), linkId);
    editing->ImageMouseLeave(image.get());
    editing->ReleaseImage(image);
  }
  MouseCursor = Editor ? Editor->Cursor() : vcl::crDefault;
}

void TpsImageNode::LeaveImageMode() {
  EndHover();
  ClearFocus();
  Selected = false;
  ResizeAllowed = false;
  // Image is null when there was no editing interface to make one at selection time.
  if (Image)
    if (IpsImageEditing* editing = Editing()) editing->ReleaseImage(Image);
  Image.reset();
  if (TpsWindowManager* manager = GetWindowManager()) manager->InvalidateWindow(this, false);
  if (Editor) Editor->RequestRepaint();
}

// Handles a press in order: report the click, select if wanted, then prepare a resize, a drag or
// the menu. The first press on an unselected picture can therefore already start a drag.
void TpsImageNode::MouseDown(TpsMessage& m, const TpsPoint& p) {
  m.MarkHandled(this);
  if (m.Shift & ssDoubleBit) {
    // The second press of a double click is just noted here; MouseUp reports it once the button is
    // released.
    if (Selected) Pointer().DoubleClickPending = true;
    return;
  }
  EndHover();
  const bool left = m.Buttons.Left, right = m.Buttons.Right;
  // A left or right press selects by default; the flag goes through HandleImageClick before it is
  // used.
  bool select = left || right;
  IpsImageEditing* editing = Editing();
  TpsImageObjectPtr image;
  if (editing) {
    uint32_t linkId = 0;
    std::unique_ptr<htmldoc::TpsHtmlTag> link = GetLinkTag(linkId);
    image = editing->GetImage(this, GetCustomTagMarkup(), std::move(link), linkId);
    editing->HandleImageClick(image.get(), &m.Buttons, ClientPoint(p), select);
  }
  // On selection the node takes over the image object made for this click. A picture that is
  // already selected keeps its own, and the new one is released below.
  if (select && !Selected) {
    SelectImage(std::move(image));
    // Held while the button is: the release gives it back.
    SetFocus();
  } else if (editing && image)
    editing->ReleaseImage(image);
  const bool readOnly = Editor && Editor->ReadOnly();
  if (readOnly) ResizeAllowed = false;
  if (left && Selected && !readOnly) {
    // The handle lies inside the content rectangle, so it is tested first; otherwise a press on it
    // would begin a drag.
    if (ResizeAllowed && ContainsPoint(GetResizeHandleRect(), p)) {
      StartResize(p);
    } else if (DragAllowed && ContainsPoint(GetContentRect(), p)) {
      SetCapture();
      // The drag itself starts with the next mouse move, so a press and release without movement
      // remains a plain click.
      Pointer().MouseDownOnImage = true;
      const TpsRect c = GetContentRect();
      // Remembers where the picture was grabbed: a press at 130, 80 on content starting at 100, 50
      // gives 30, 30. Pointer minus offset is then the dragged picture's top left corner.
      Pointer().DragOffset = {p.X - c.Left, p.Y - c.Top};
      Pointer().MouseDownPoint = p;
    }
  } else if (right && Selected) {
    HideHint();
    // Pending painting is done now, so the new selection is on screen before the menu opens.
    if (TpsWindowManager* manager = GetWindowManager()) manager->PaintInvalidatedWindows();
    if (editing) editing->PopupImageMenu(p);
  }
}

void TpsImageNode::MouseUp(TpsMessage& m, const TpsPoint& p) {
  m.MarkHandled(this);
  ReleaseCapture();
  ClearFocus();
  // Cleared before EndDrag or FinishResize below, since the node may not exist after them.
  Pointer().MouseDownOnImage = false;
  if (Pointer().DoubleClickPending) {
    Pointer().DoubleClickPending = false;
    if (IpsImageEditing* editing = Editing()) editing->ImageDoubleClicked(Image.get(), ClientPoint(p));
  } else if (!Dragging && !Resizing) {
    // A plain click brings the picture into view.
    if (IpsImageEditing* editing = Editing()) editing->ScrollIntoView(GetAbsoluteRect());
  } else if (Dragging) {
    // EndDrag takes the drop position from DragPoint, so the release point must be stored first.
    Pointer().DragPoint = p;
    EndDrag(false);  // may free the node
  } else if (Resizing) {
    Pointer().ResizePoint = ClampToReach(p);
    FinishResize();  // may free the node
  }
}

void TpsImageNode::MouseMove(TpsMessage& m, const TpsPoint& p) {
  m.MarkHandled(this);
  Pointer().LastMousePos = p;
  // A pointer that passes over the picture with a button held belongs to some other action and
  // starts no hover.
  const bool buttonHeld = (m.Shift & (ssLeftBit | ssRightBit | ssMiddleBit)) != 0;
  if (!Resizing && !Dragging) {
    const bool onHandle = Selected && ResizeAllowed && ContainsPoint(GetResizeHandleRect(), p);
    if (ContainsPoint(GetContentRect(), p) && !buttonHeld && !onHandle)
      StartHover();
    else
      EndHover();
    if (Selected && ResizeAllowed) {
      if (onHandle) {
        EndHover();
        // The cursor is set on entering the handle, not on each move. A handle at the bottom left,
        // used for alignment 1, needs the other diagonal.
        if (!Pointer().OverResizeHandle) MouseCursor = Alignment == 1 ? vcl::crSizeNESW : vcl::crSizeNWSE;
        Pointer().OverResizeHandle = true;
      } else {
        Pointer().OverResizeHandle = false;
      }
    }
  }
  // The first move after the press starts the drag, and the following ones carry it on.
  if (DragAllowed && Pointer().MouseDownOnImage && !Resizing) {
    if (Dragging)
      DragTo(p);
    else
      StartDrag(p);
  }
  if (Resizing) {
    Pointer().ResizePoint = ClampToReach(p);
    const TpsRect r = ResizeRectForPoint(Pointer().ResizePoint);
    if (Pointer().ResizeFeedback) Pointer().ResizeFeedback->DrawAt(r);
    if (IpsImageEditing* editing = Editing())
      editing->ImageResizingSizeChanged(Image.get(), r.Right - r.Left + 1, r.Bottom - r.Top + 1);
  }
}

// Opens a resize that FinishResize or BeforeDestruction must close: auto scroll is off meanwhile,
// and BeginDraw waits for its EndDraw in FinishResize.
void TpsImageNode::StartResize(const TpsPoint& p) {
  TImageResizing fresh;
  IpsImageEditing* editing = Editing();
  TImageResizing* options = editing && editing->ImageResizingOptions() ? editing->ImageResizingOptions() : &fresh;
  if (Editor) Editor->SetMouseAutoScroll(false);
  HideHint();
  SetCapture();
  SetFocus();
  Resizing = true;
  Pointer().ResizePoint = ClampToReach(p);
  if (TpsWindowManager* manager = GetWindowManager()) manager->BeginDraw();
  if (TpsAbstractCanvas* surface = Editor ? Editor->ScreenCanvas() : nullptr) {
    // Without alpha blending the feedback object is given no picture.
    vcl::TBitmap* picture =
        options->ImageResizeAlphaBlended && htmldoc::IsWin98OrLater() ? PreviewBitmap() : nullptr;
    Pointer().ResizeFeedback = std::make_unique<TpsImageResizingObject>(surface, picture, options->ImageResizeAlpha());
    Pointer().ResizeFeedback->DrawAt(ResizeRectForPoint(Pointer().ResizePoint));
  }
}

void TpsImageNode::FinishResize() {
  if (Editor) Editor->SetMouseAutoScroll(true);
  const TpsRect r = ResizeRectForPoint(Pointer().ResizePoint);
  // The feedback is removed before EndDraw, within the drawing section it was shown in.
  Pointer().ResizeFeedback.reset();
  TpsWindowManager* manager = GetWindowManager();
  if (manager) manager->EndDraw();
  Resizing = false;
  MouseCursor = Editor ? Editor->Cursor() : vcl::crDefault;
  const std::unique_ptr<vcl::TSizeConstraints> limits = GetResizeConstraints();
  // A side derived by rounding can be a pixel past its limit when neither candidate fitted, so the
  // final size is clamped again.
  const Integer width = std::clamp(r.Right - r.Left + 1, 1, limits->MaxWidth);
  const Integer height = std::clamp(r.Bottom - r.Top + 1, 1, limits->MaxHeight);
  IpsImageEditing* editing = Editing();
  bool confirm = true;
  if (editing) editing->ImageConfirmResize(Image.get(), width, height, confirm);
  // A refused resize returns before the undo snapshot and the tag are touched, so it changes
  // nothing but the display.
  if (!confirm || !manager || !ImageElement) {
    if (manager) manager->InvalidateWindow(this, false);
    return;
  }
  if (Editor) Editor->SaveUndoSnapshot();
  if (editing) editing->DiscardImageUnselectMessage();
  // Both sides are written, so GetDisplaySize takes them as they are from now on and no longer
  // derives one from the other.
  Tag()->SetWidth(width);
  Tag()->SetHeight(height);
  // The relayout frees this node: nothing below may touch it.
  TpsWindow* root = GetRoot();
  // The Id is copied out because ImageElement goes away with this node during ProcessMessages.
  const uint32_t id = ImageElement->Id;
  for (Integer messageId : {psmBeginEdit, psmExtractChunk, psmRelayout, psmEndEdit})
    manager->PostMessage(TpsMessage::Create(mrCommand, messageId, root));
  TpsMessagePtr refresh = TpsMessage::Create(mrCommand, psmRefreshImage, root);
  // After the relayout a new node stands for the element; it recognises this Id in psmRefreshImage
  // and selects itself, so the picture stays selected.
  refresh->ElementId = id;
  manager->PostMessage(std::move(refresh));
  manager->PostMessage(TpsMessage::Create(mrCommand, psmDocumentChanged, root));
  manager->ProcessMessages();
}

// --- Dragging ---

Byte TpsImageNode::DropZoneInRange(Integer aX, Integer aLeft, Integer aRight,
                                   htmldoc::TpsAllowedDragAlignments aAllowed) {
  using htmldoc::adaCenter;
  using htmldoc::adaLeft;
  using htmldoc::adaRight;
  // An empty set is read as no restriction, not as no permitted place.
  if (aAllowed.Empty()) aAllowed = {adaLeft, adaCenter, adaRight};
  const Integer l = aLeft, r = aRight, w = r - l + 1;
  struct Zone {
    bool Exists = false;
    Integer From = 0, To = -1;
  } left, flow, right;
  const bool hasLeft = aAllowed.Contains(adaLeft), hasCenter = aAllowed.Contains(adaCenter),
             hasRight = aAllowed.Contains(adaRight);
  if (hasLeft && hasCenter && hasRight) {
    // The division remainder goes to the middle: for 0 to 99, a third is 33, so left takes 0 to
    // 32, flow 33 to 66 and right 67 to 99.
    left = {true, l, l + w / 3 - 1};
    flow = {true, l + w / 3, r - w / 3};
    right = {true, r - w / 3 + 1, r};
  } else if (hasLeft && hasRight) {
    // With no flow zone the range is halved and left gets the middle: for 0 to 299, left takes 0
    // to 150 and right 151 to 299.
    left = {true, l, l + w / 2};
    right = {true, l + w / 2 + 1, r};
  } else if (hasCenter && hasRight) {
    flow = {true, l + w / 3, r - w / 3};
    right = {true, r - w / 3 + 1, r};
  } else if (hasLeft && hasCenter) {
    left = {true, l, l + w / 3 - 1};
    flow = {true, l + w / 3, r - w / 3};
  } else if (hasLeft) {
    left = {true, l, r};
  } else if (hasRight) {
    right = {true, l, r};
  } else {
    flow = {true, l, r};
  }
  const auto inside = [aX](const Zone& z) { return z.Exists && aX >= z.From && aX <= z.To; };
  if (inside(left)) return 0;
  if (inside(flow)) return 2;
  if (inside(right)) return 1;
  Byte zone;
  // A point outside the zones goes to a neighbouring one, with 5 as the intermediate value for not
  // yet decided. With left and centre permitted over 0 to 299, x 250 lies past the left zone,
  // there is no right zone, and since 250 is beyond the flow zone's start at 100 the answer is 2.
  if (left.Exists)
    zone = aX > left.To ? 5 : 0;
  else if (!flow.Exists)
    zone = 1;
  else
    zone = aX > flow.To ? 5 : 2;
  if (zone == 5) {
    if (right.Exists)
      zone = aX >= right.From ? 1 : 5;
    else if (flow.Exists)
      zone = aX >= flow.From ? 2 : 5;
    else
      zone = 0;
  }
  return zone;
}

// Returns 0 for left, 1 for right, 2 for the flow and 5 for no place. aBlock is null when no block
// was found.
Byte TpsImageNode::GetDropZone(const TpsPoint& p, TpsWindow*& aBlock) {
  aBlock = nullptr;
  auto* root = dynamic_cast<TpsDocumentNode*>(GetRoot());
  if (!root) return 5;
  // The block at the height of the dragged picture's top is preferred, and the one under the
  // pointer itself is the second choice.
  TpsWindow* block = root->BlockNodeAt(p.X, p.Y - Pointer().DragOffset.Y);
  if (!block) block = root->BlockNodeAt(p.X, p.Y);
  auto* node = dynamic_cast<TpsBlockNode*>(block);
  if (!node) return 5;
  aBlock = node;
  const TpsRect c = GetContentRect();
  const Integer left = node->GetAbsoluteLeft() + node->InsetLeft;
  const Integer right = left + node->GetContentWidth() - 1;
  // The middle of the dragged picture decides the zone, not the pointer: x 130 with a grab offset
  // of 30 and a width of 200 gives 200.
  const Integer x = p.X - Pointer().DragOffset.X + (c.Right - c.Left + 1) / 2;
  return DropZoneInRange(x, left, right, AllowedDragAlignments);
}

bool TpsImageNode::GetDropFeedbackPosition(const TpsPoint& p, TpsPoint& aPosition) {
  TpsWindow* block = nullptr;
  const Byte zone = GetDropZone(p, block);
  auto* node = dynamic_cast<TpsBlockNode*>(block);
  if (zone == 5 || !node) return false;
  const TpsRect c = GetContentRect();
  const Integer cw = c.Right - c.Left + 1, ch = c.Bottom - c.Top + 1;
  const Integer y = p.Y - Pointer().DragOffset.Y;
  Integer left = node->GetAbsoluteLeft() + node->InsetLeft;
  Integer right = left + node->GetContentWidth() - 1;
  if (zone == 0 || zone == 1) {
    // Past the other floats of that side beside the dragged picture.
    for (TpsWindow* f : GetRoot()->FloatingWindows()) {
      auto* skin = dynamic_cast<TpsSkinNode*>(f);
      // The picture's own wrapper still floats at its old place and must not push its own feedback
      // aside.
      if (!skin || f == Parent || skin->GetFloatAlignment() != zone) continue;
      const TpsRect r = f->GetAbsoluteRect();
      // A float that ends above the dragged picture or begins below it takes no room from it.
      if (r.Bottom < y || r.Top > y + ch - 1) continue;
      if (zone == 0)
        left = std::max(left, r.Right + 1);
      else
        right = std::min(right, r.Left - 1);
    }
  }
  // The position is that of the content, so insets are added on the way. In a column from 0 to 599
  // without insets, a picture 200 wide lands at x 0 on the left, 400 on the right and 200 in the
  // flow, where it is centred.
  if (zone == 0)
    aPosition = {left + InsetLeft, y};
  else if (zone == 1)
    aPosition = {right - cw - InsetRight + 1, y};
  else
    aPosition = {left + (right - left + 1 - Width) / 2 + InsetLeft, y};
  return true;
}

bool TpsImageNode::IsDropAtOrigin(const TpsPoint& p) {
  TpsWindow* block = nullptr;
  const Byte zone = GetDropZone(p, block);
  // No valid place is treated like the old place, so callers show no feedback and change nothing.
  if (zone == 5) return true;
  // The flow zone stands for every alignment that keeps the picture in
  // the flow.
  const bool sameSide = zone == 2 ? !htmldoc::IsFloatingAlignment(Alignment) : zone == Alignment;
  if (!sameSide) return false;
  TImageDragging* options = Editor ? Editor->ImageDragging() : nullptr;
  const Integer threshold = options ? options->ImageDragTreshold() : 8;
  // On the same side the picture must move at least the threshold vertically to count as moved.
  // With 8 and a top of 100, a dragged top of 107 is still the origin and 108 is not.
  return std::abs(p.Y - Pointer().DragOffset.Y - GetContentRect().Top) < threshold;
}

// Opens a drag that EndDrag or BeforeDestruction must close: paint handlers, device context and
// suppressed updates are all held from here on.
void TpsImageNode::StartDrag(const TpsPoint& p) {
  IpsImageEditing* editing = Editing();
  if (editing) editing->SetSuppressedUpdate(0, true);
  HideHint();
  AllowedDragAlignments = {htmldoc::adaLeft, htmldoc::adaCenter, htmldoc::adaRight};
  if (editing) editing->ImageStartDragging(Image.get(), AllowedDragAlignments);
  // The start event may have emptied the set, which is taken as all alignments.
  if (AllowedDragAlignments.Empty())
    AllowedDragAlignments = {htmldoc::adaLeft, htmldoc::adaCenter, htmldoc::adaRight};
  if (TpsWindowManager* manager = GetWindowManager()) {
    // The feedback lies over the page: hidden while the page repaints.
    manager->AddBeforePaintHandler(this, [this](void*) {
      if (Pointer().DragFeedback) Pointer().DragFeedback->Hide();
    });
    manager->AddAfterPaintHandler(this, [this](void*) { ShowDragFeedback(); });
  }
  SetFocus();
  Dragging = true;
  Pointer().DragEnded = false;
  Pointer().DragPoint = p;
  const TpsRect c = GetContentRect();
  const Integer cw = c.Right - c.Left + 1, ch = c.Bottom - c.Top + 1;
  // The moving copy has the displayed size, not the graphic's own, so it matches what the user
  // grabbed.
  auto picture = std::make_unique<vcl::TBitmap>(cw, ch);
  if (UsableGraphic(Graphic)) picture->Canvas()->StretchDraw(vcl::Rect(0, 0, cw, ch), Graphic);
  Pointer().DragDC = Editor ? Editor->GetDC() : nullptr;
  if (Pointer().DragDC) {
    if (htmldoc::IsWin98OrLater() && UsableGraphic(Graphic))
      Pointer().DragFeedback = std::make_unique<TpsAlphaBlendedMovableBitmap>(Pointer().DragDC, std::move(picture));
    else
      Pointer().DragFeedback = std::make_unique<TpsSelectionFrameMovableBitmap>(Pointer().DragDC, std::move(picture));
  }
  // With Dragging set, this repaint replaces the picture at its old place with the tinted copy.
  if (TpsWindowManager* manager = GetWindowManager()) manager->InvalidateWindow(this, false);
}

// The old target is told to hide its mark when the target changes. The new one is told to show on
// each call, even if it is the same, because the mark follows the pointer.
void TpsImageNode::SetDropTarget(TpsWindow* aTarget) {
  if (aTarget != Pointer().DropTarget && Pointer().DropTarget) {
    TpsMessage hide(mrCommand, psmImageDragHideTarget, Pointer().DropTarget);
    // The message lives on the stack, so message handling must not free it.
    hide.AutoFree = false;
    Pointer().DropTarget->HandleMessage(hide);
  }
  Pointer().DropTarget = aTarget;
  if (!Pointer().DropTarget) return;
  TpsMessage show(mrCommand, psmImageDragShowTarget, Pointer().DropTarget);
  show.AutoFree = false;
  show.SetPos(Pointer().DragPoint);
  Pointer().DropTarget->HandleMessage(show);
}

void TpsImageNode::ShowDragFeedback() {
  if (!Pointer().DragFeedback) return;
  TpsPoint position;
  if (!Dragging || !GetDropFeedbackPosition(Pointer().DragPoint, position) || IsDropAtOrigin(Pointer().DragPoint)) {
    Pointer().DragFeedback->Hide();
    return;
  }
  // The position was worked out in document coordinates, while the feedback draws directly on a
  // device context.
  if (TpsAbstractCanvas* screen = Editor ? Editor->ScreenCanvas() : nullptr) position = screen->ToDevice(position);
  // Moving comes before showing, so the feedback does not flash at its former place.
  Pointer().DragFeedback->MoveTo(position.X, position.Y);
  if (!Pointer().DragFeedback->Shown()) Pointer().DragFeedback->Show();
}

void TpsImageNode::DragTo(const TpsPoint& p) {
  Pointer().DragPoint = p;
  TpsWindow* block = nullptr;
  const Byte zone = GetDropZone(p, block);
  TpsWindowManager* manager = GetWindowManager();
  // A drop to the left or right side needs no target block, so a mark left from the flow zone is
  // taken away.
  if (zone != 2 || !manager) {
    SetDropTarget(nullptr);
  } else {
    TpsMessage over(mrCommand, psmImageDragOver, nullptr);
    over.AutoFree = false;
    over.SetPos(p);
    TpsWindow* target = manager->SendToWindowAtPoint(over, p);
    // When no window takes the message, the block of the line nearest in height to the dragged
    // picture's top stands in.
    if (!target)
      if (auto* root = dynamic_cast<TpsDocumentNode*>(GetRoot()))
        if (TpsWindow* line = root->NearestTextNodeByY(p.Y - Pointer().DragOffset.Y)) target = line->GetParent();
    // The picture's own block and the root are no targets; without a target, EndDrag treats a flow
    // drop as impossible.
    if (target == GetImageBlock() || (target && target->IsRoot())) target = nullptr;
    SetDropTarget(target);
  }
  // The grey copy at the old place, then the feedback over it.
  if (manager) {
    // The handlers are off for this one repaint and registered again right after it; the call at
    // the end then places the feedback.
    manager->RemoveBeforePaintHandler(this);
    manager->RemoveAfterPaintHandler(this);
    manager->InvalidateWindow(this, false);
    manager->PaintInvalidatedWindows();
    manager->AddBeforePaintHandler(this, [this](void*) {
      if (Pointer().DragFeedback) Pointer().DragFeedback->Hide();
    });
    manager->AddAfterPaintHandler(this, [this](void*) { ShowDragFeedback(); });
  }
  ShowDragFeedback();
}

// Closes the drag and then either restores the display or carries out the drop. The cleanup runs
// on both paths and must precede the drop, which may free the node.
void TpsImageNode::EndDrag(bool aCancelled) {
  TpsWindowManager* manager = GetWindowManager();
  if (manager) {
    manager->RemoveBeforePaintHandler(this);
    manager->RemoveAfterPaintHandler(this);
  }
  Pointer().DragFeedback.reset();
  if (Pointer().DragDC && Editor) Editor->ReleaseDC(Pointer().DragDC);
  Pointer().DragDC = nullptr;
  // Cleared before any repaint below, so that Paint shows the normal picture again and not the
  // tinted copy.
  Dragging = false;
  Pointer().DragEnded = false;
  IpsImageEditing* editing = Editing();
  if (editing) editing->SetSuppressedUpdate(0, false);
  TpsWindow* block = nullptr;
  const Byte zone = GetDropZone(Pointer().DragPoint, block);
  bool possible = !aCancelled && !IsDropAtOrigin(Pointer().DragPoint) && manager && ImageElement;
  auto* root = dynamic_cast<TpsDocumentNode*>(GetRoot());
  if (possible && zone == 2) possible = Pointer().DropTarget != nullptr;
  // A floating picture needs a line to be anchored to; MoveFloatToPoint asserts that one exists.
  if (possible && zone != 2)
    possible = root && root->NearestTextNodeByY(Pointer().DragPoint.Y - Pointer().DragOffset.Y);
  if (!possible) {
    SetDropTarget(nullptr);
    Pointer().DragCancelled = false;
    if (manager) {
      manager->InvalidateWindow(this, false);
      manager->PaintInvalidatedWindows();
    }
    return;
  }
  if (Editor) Editor->SaveUndoSnapshot();
  // The new alignment is written into the tag before the element moves, so it travels along with
  // it.
  if (htmldoc::TpsStyleSheet* sheet = Editor ? Editor->StyleSheet() : nullptr)
    htmldoc::SetTagAlignment(*Tag(), zone, *sheet,
                             [this](htmldoc::TpsHtmlTag*, const AnsiString& aText, Integer& aId) {
                               aId = Editor->GetInternalStyleID(aText);
                             });
  if (editing) {
    // The node leaves image mode directly below, so the pending message for that is dropped. The
    // unselect event still needs Image, which LeaveImageMode releases.
    editing->DiscardImageUnselectMessage();
    editing->HandleImageUnselect(Image.get());
  }
  LeaveImageMode();
  // The drop's relayout frees this node: nothing below may touch it.
  if (Pointer().DropTarget) {
    // The message goes to this node first, which passes the element's Id on to the drop target as
    // psmImageDrop.
    TpsMessagePtr here = TpsMessage::Create(mrCommand, psmImageDropHere, this);
    here->ElementId = ImageElement->Id;
    manager->PostAndProcess(std::move(here));
  } else {
    MoveFloatToPoint(Pointer().DragPoint);
  }
}

// Moves the element to the start of the line nearest the drop point. The places are marked first
// and the move itself is queued, because extracting the chunks replaces the windows the places
// were found through.
void TpsImageNode::MoveFloatToPoint(const TpsPoint& p) {
  auto* root = dynamic_cast<TpsDocumentNode*>(GetRoot());
  TpsWindowManager* manager = GetWindowManager();
  const Integer y = p.Y - Pointer().DragOffset.Y;
  TpsWindow* target = root->NearestTextNodeAtPoint(p.X, y);
  if (!target) target = root->NearestTextNodeByY(y);
  auto* line = dynamic_cast<TpsTextNode*>(target);
  PS_ASSERT(line && line->GetLineChunk());
  auto* block = dynamic_cast<TpsDocumentNode*>(GetImageBlock());
  PS_ASSERT(block);
  const bool inCell = block->IsTableCell();
  TpsDataChunk* lineChunk = line->GetLineChunk();
  // Each marker goes to the front, so the line ends up as marker 3, marker 4, then its content. In
  // a table cell marker 4 is left out, and so is the psmDeleteMarkedBlock step that uses it.
  if (!inCell) lineChunk->PrependMarker(4);
  lineChunk->PrependMarker(3);
  const uint32_t id = ImageElement->Id;
  const auto post = [](TpsWindow* aTarget, Integer aId, Integer a = 0, Integer b = 0, Integer c = 0) {
    TpsMessagePtr m = TpsMessage::Create(mrCommand, aId, aTarget);
    m->SetParam(1, a);
    m->SetParam(2, b);
    m->SetParam(3, c);
    return m;
  };
  manager->PostMessage(post(block, psmExtractChunk));
  // Markers 1 and 2 are set around the element, found by its Id; they bound the range that is
  // moved to marker 3.
  TpsMessagePtr mark = post(block, psmMarkElementWithWrappers, 1, 2);
  mark->ElementId = id;
  manager->PostMessage(std::move(mark));
  manager->PostMessage(post(root, psmBeginEdit));
  manager->PostMessage(post(root, psmExtractChunk));
  TpsMessagePtr move = post(root, psmMoveMarkedRange, 1, 2, 3);
  move->Result = true;  // before marker 3
  manager->PostMessage(std::move(move));
  if (!inCell) manager->PostMessage(post(root, psmDeleteMarkedBlock, 1, 4));
  // Markers are working aids and have to be gone before the relayout reads the content.
  manager->PostMessage(post(root, psmRemoveMarker, 1));
  manager->PostMessage(post(root, psmRemoveMarker, 2));
  // Marker 3 stays in front of the image otherwise.
  manager->PostMessage(post(root, psmRemoveMarker, 3));
  manager->PostMessage(post(root, psmRelayout));
  manager->PostMessage(post(root, psmEndEdit));
  TpsMessagePtr refresh = post(root, psmRefreshImage);
  refresh->ElementId = id;
  manager->PostMessage(std::move(refresh));
  manager->PostMessage(post(root, psmDocumentChanged));
  // The queued steps run here, in the order posted. This node is freed on the way, which is why
  // they are addressed to other windows and use the copied Id.
  manager->ProcessMessages();
}

void TpsImageNode::HandleMessage(TpsMessage& m) {
  TpsDocumentNode::HandleMessage(m);
  if (m.IsHandled()) return;
  if (m.Kind == mrPositional) {
    // A double click is reported when the release follows its second press directly; a move or
    // another press in between cancels it.
    if (m.Id != psmMouseUp && FPointer) FPointer->DoubleClickPending = false;
    // Message coordinates are relative to this node, while the mouse methods expect document
    // coordinates.
    const TpsPoint p{m.X + GetAbsoluteLeft(), m.Y + GetAbsoluteTop()};
    switch (m.Id) {
      case psmMouseDown:
        MouseDown(m, p);
        return;
      case psmMouseUp:
        MouseUp(m, p);
        return;
      case psmMouseMove:
        MouseMove(m, p);
        return;
      case psmMouseLeave:
        m.MarkHandled(this);
        EndHover();
        return;
      default:
        return;
    }
  }
  if (m.Kind == mrFocused && m.Id == psmKeyEscape) {
    m.MarkHandled(this);
    // Escape cancels a drag: capture and focus are given back first, then EndDrag restores the
    // display without touching the document. The key counts as handled even when nothing is being
    // dragged.
    if (Dragging) {
      ReleaseCapture();
      ClearFocus();
      Pointer().MouseDownOnImage = false;
      EndDrag(true);
    }
    return;
  }
  if (m.Kind != mrCommand) return;
  switch (m.Id) {
    case psmImageDropHere:
      if (m.Target != this) return;
      m.MarkHandled(this);
      if (TpsWindowManager* manager = GetWindowManager(); manager && Pointer().DropTarget) {
        TpsMessagePtr drop = TpsMessage::Create(mrCommand, psmImageDrop, Pointer().DropTarget);
        drop->ElementId = m.ElementId;
        manager->PostMessage(std::move(drop));
      }
      return;
    case psmRefreshImage:
      // Reaches the node created by a relayout: the matching Id shows that it stands for the
      // picture just resized or moved, and selecting it restores image mode.
      if (ImageElement && ImageElement->Id == m.ElementId) {
        m.MarkHandled(this);
        TpsImageObjectPtr image;
        if (IpsImageEditing* editing = Editing()) {
          uint32_t linkId = 0;
          std::unique_ptr<htmldoc::TpsHtmlTag> link = GetLinkTag(linkId);
          image = editing->GetImage(this, GetCustomTagMarkup(), std::move(link), linkId);
        }
        SelectImage(std::move(image));
      }
      return;
    case psmSetImageSelected:
      // A message without a target is meant for whichever picture receives it; one with a target
      // concerns that node alone.
      if (m.Target && m.Target != this) return;
      // Result carries the wanted state: true selects the element, false clears it.
      SetElementSelected(m.Result);
      if (TpsWindowManager* manager = GetWindowManager()) manager->InvalidateWindow(this, false);
      m.MarkHandled(this);
      return;
    case psmLeaveImageMode:
      if (m.Target && m.Target != this) return;
      m.MarkHandled(this);
      LeaveImageMode();
      return;
    default:
      return;
  }
}

}  // namespace htmlview
