// Pictures of the page as the application sees them (TpsImage) and the
// recycler that keeps one alive across a rebuild of the view.
#include "htmledit/control/psHtmlEdit.h"
#include "htmledit/control/psObjectSelection.h"
#include "htmledit/control/psTextSelection.h"
#include "htmledit/doc/psCustomBlocks.h"
#include "htmledit/doc/psDataChunk.h"
#include "htmledit/view/psCaret.h"
#include "htmledit/view/psImageCache.h"
#include "htmledit/view/psMessages.h"
#include "htmledit/view/psWindows.h"
#include "rtl/Strings.h"
#include "vcl/Pictures.h"

#include <algorithm>

namespace htmledit {

using htmlview::TpsMessage;

// Ties each picture node of the view to the object the application handles, and runs the editor's
// picture commands. A node gets its object through GetImage and gives it back through
// ReleaseImage. While an image event runs, the recycler keeps one returned object, so the
// handler's pointer survives a rebuild of the nodes. The selection is spread over FSelectedImage,
// FEditMode and FImageUnselectMessage, and the order in which the select and unselect paths change
// them matters. Commands that rebuild the view carry the picture's element id across it, not a
// pointer.
TpsImage::TpsImage(htmlview::TpsImageNode* aImageNode, std::unique_ptr<htmldoc::TpsMarkupTag> aCustomTag,
                   std::unique_ptr<htmldoc::TpsHtmlTag> aLinkTag, uint32_t aLinkElementID) {
  Bind(aImageNode, std::move(aCustomTag), std::move(aLinkTag), aLinkElementID);
  // Hooked here and not in Bind, so an object that is parked and bound again keeps the hook it was
  // built with. The lambda holds the editor itself and needs no ImageNode when it runs.
  if (TpsHTMLEditBase* editor = GetEditor())
    OnDestroy = [editor](TpsSelectableObject* aSender) { editor->ImageDestroyed(aSender); };
}

// Serves both a new object and a parked one taken up by a rebuilt node. ImageTag is borrowed from
// the node's element, so it is good only as long as that element. CustomTag and LinkTag are owned
// here, and either may be null.
void TpsImage::Bind(htmlview::TpsImageNode* aImageNode, std::unique_ptr<htmldoc::TpsMarkupTag> aCustomTag,
                    std::unique_ptr<htmldoc::TpsHtmlTag> aLinkTag, uint32_t aLinkElementID) {
  RTL_ASSERT_MSG(aImageNode && aImageNode->ImageElement, "Assertion failure");
  Silent = false;
  ImageNode = aImageNode;
  ImageTag = aImageNode->ImageElement->Tag;
  CustomTag = std::move(aCustomTag);
  LinkTag = std::move(aLinkTag);
  LinkElementID = aLinkElementID;
  // Set after the moves, since TagChanged tells the two tags apart by comparing addresses with
  // these members. An edit the host makes to either tag is thereby written back to the page.
  if (CustomTag) CustomTag->OnChange = [this](htmldoc::TObjectPtr) { TagChanged(CustomTag.get()); };
  if (LinkTag) LinkTag->OnChange = [this](htmldoc::TObjectPtr) { TagChanged(LinkTag.get()); };
}

// Null without a node or when the node's editor is of another class. The setters take that as a
// reason to do nothing.
TpsHTMLEditBase* TpsImage::GetEditor() const {
  return ImageNode ? dynamic_cast<TpsHTMLEditBase*>(ImageNode->GetEditor()) : nullptr;
}

uint32_t TpsImage::GetElementID() const {
  RTL_ASSERT_MSG(ImageNode && ImageNode->ImageElement, "Assertion failure");
  return ImageNode->ImageElement->Id;
}

void TpsImage::SetSize(Integer aWidth, Integer aHeight) {
  TpsHTMLEditBase* editor = GetEditor();
  if (!editor) return;
  htmldoc::TpsDocumentLockGuard lock(editor->DocumentLock());
  if (editor->GetReadOnly()) return;
  // A negative value removes the attribute, while zero is still written: SetSize(120, -1) sets the
  // width to 120 and drops the height.
  if (aWidth < 0) ImageTag->RemoveAttribute("width"); else ImageTag->SetWidth(aWidth);
  if (aHeight < 0) ImageTag->RemoveAttribute("height"); else ImageTag->SetHeight(aHeight);
  // Read before the change is announced, so the relayout request needs nothing from the node
  // afterwards.
  const uint32_t id = GetElementID();
  editor->NotifyDocumentChanged();
  editor->RequestRelayout(id);
  editor->ProcessPendingUpdates();
}

AnsiString TpsImage::GetSrc() const { return ImageTag->GetAttribute("src"); }
AnsiString TpsImage::GetAlt() const { return ImageTag->GetAttribute("alt"); }

void TpsImage::SetSrc(const AnsiString& aSrc) {
  TpsHTMLEditBase* editor = GetEditor();
  // An unchanged source returns here, which spares an undo state and a relayout.
  if (!editor || aSrc == GetSrc()) return;
  htmldoc::TpsDocumentLockGuard lock(editor->DocumentLock());
  if (editor->IsImageSelected()) editor->SetSelectedImageSrc(aSrc);
}

// A read-only page takes no alternative text, as it takes no size or
// alignment.
void TpsImage::SetAlt(const AnsiString& aAlt) {
  TpsHTMLEditBase* editor = GetEditor();
  if (!editor || aAlt == GetAlt()) return;
  htmldoc::TpsDocumentLockGuard lock(editor->DocumentLock());
  if (editor->GetReadOnly()) return;
  ImageTag->SetAttribute("alt", aAlt);
  // The node's hint is rebuilt in place; unlike a new size or alignment, a new text asks for no
  // relayout.
  ImageNode->RebuildAltHint();
  editor->NotifyDocumentChanged();
  editor->ProcessPendingUpdates();
}

void TpsImage::SetAlignment(Byte aAlignment) {
  TpsHTMLEditBase* editor = GetEditor();
  if (!editor) return;
  htmldoc::TpsDocumentLockGuard lock(editor->DocumentLock());
  if (editor->GetReadOnly()) return;
  // Compared with the alignment worked out from the tag and the style sheet together, so a value
  // that already applies leaves the tag and the document's changed state alone. The pending
  // updates run either way.
  if (aAlignment != htmldoc::GetTagAlignment(*ImageTag, *editor->StyleSheet())) {
    htmldoc::SetTagAlignment(*ImageTag, aAlignment, *editor->StyleSheet(),
                             [editor](htmldoc::TpsHtmlTag*, const AnsiString& aText, Integer& aId) {
                               aId = editor->GetInternalStyleID(aText);
                             });
    editor->RequestRelayout(GetElementID());
    editor->NotifyDocumentChanged();
  }
  editor->ProcessPendingUpdates();
}

// Nothing while read-only: the tags around a picture of a read-only page
// stay as they are.
void TpsImage::TagChanged(htmldoc::TpsMarkupTag* aTag) {
  RTL_ASSERT_MSG(aTag && (aTag == CustomTag.get() || aTag == LinkTag.get()), "Assertion failure");
  TpsHTMLEditBase* editor = GetEditor();
  if (!editor) return;
  htmldoc::TpsDocumentLockGuard lock(editor->DocumentLock());
  if (editor->GetReadOnly()) return;
  // The custom tag's message is broadcast from the window two levels above the picture's node, the
  // link's from one level higher still. Either level may be absent in a shallow tree, hence the
  // null checks.
  htmlview::TpsWindow* owner = ImageNode->GetParent() ? ImageNode->GetParent()->GetParent() : nullptr;
  if (aTag == CustomTag.get()) {
    TpsMessage m(htmlview::mrCommand, htmlview::psmSetCustomTagSource, nullptr);
    m.AutoFree = false;
    // Text2 takes the whole tag and Text only its content. The message is addressed by the
    // picture's element id, as no id of the custom tag itself is kept.
    m.Text2 = aTag->GetText();
    m.Text = aTag->GetContent();
    m.ElementId = GetElementID();
    if (owner) owner->Broadcast(m, false);
  } else {
    TpsMessage m(htmlview::mrCommand, htmlview::psmReplaceTagFromText, nullptr);
    m.AutoFree = false;
    // The link has an element id of its own, handed over in Bind; the picture's id would name the
    // wrong tag here.
    m.ElementId = LinkElementID;
    m.Text = aTag->GetText();
    if (owner && owner->GetParent()) owner->GetParent()->Broadcast(m, false);
  }
  editor->NotifyDocumentChanged();
  editor->ProcessPendingUpdates();
}

void TpsImageRecycler::Deactivate() {
  if (!FActive) return;
  // An object still parked was taken up by no node, so it ends here. A handler's pointer to it
  // must not be used after the outermost event scope closes.
  FParked.reset();
  FActive = false;
}

std::unique_ptr<TpsImage> TpsImageRecycler::GetImage(htmlview::TpsImageNode* aImageNode,
                                                     std::unique_ptr<htmldoc::TpsMarkupTag> aCustomTag,
                                                     std::unique_ptr<htmldoc::TpsHtmlTag> aLinkTag,
                                                     uint32_t aLinkElementID) {
  // No id is compared: the first node that asks while an object is parked gets it. Moving it out
  // empties the slot, which the assertion in ReleaseImage relies on.
  if (FActive && FParked) {
    FParked->Bind(aImageNode, std::move(aCustomTag), std::move(aLinkTag), aLinkElementID);
    return std::move(FParked);
  }
  return std::make_unique<TpsImage>(aImageNode, std::move(aCustomTag), std::move(aLinkTag), aLinkElementID);
}

// There is room for one parked object. While inactive, the object is destroyed at once; on both
// paths the caller's pointer ends up empty.
void TpsImageRecycler::ReleaseImage(std::unique_ptr<TpsImage>& aImage) {
  if (FActive) {
    RTL_ASSERT_MSG(!FParked, "Assertion failure");
    FParked = std::move(aImage);
  }
  aImage.reset();
}

// --- The editor's image operations ---

bool TpsHTMLEditBase::IsImageSelected() { return FSelectedImage != nullptr; }

void TpsHTMLEditBase::ImageDestroyed(TpsSelectableObject* aObject) {
  // Only addresses are compared. An object that was never selected, or whose selection
  // HandleImageUnselect has already cleared, passes without effect.
  if (!aObject || aObject != FSelectedImage) return;
  // The picture's node went while it was selected (the page restyled or
  // laid out again in place): the selection ends with it, the kept
  // unselect message names the node that went, and the host is told at
  // the next pending-update pass, when the view is whole again.
  const bool silent = FSelectedImage->Silent;
  FSelectedImage = nullptr;
  FImageUnselectMessage.reset();
  EndImageMode();
  if (!silent && !FDestroying) FPendingUpdates.SetFlag(puImageUnselected, true);
}

// Names the picture by element id, so it also works after a relayout has replaced the nodes. The
// message is posted and the queue is run here, before the call returns.
void TpsHTMLEditBase::SelectImageByID(uint32_t aElementID) {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  if (!RootWindow()) return;
  auto m = TpsMessage::CreateToRoot(htmlview::mrCommand, htmlview::psmRefreshImage, true);
  m->ElementId = aElementID;
  FWindowManager->PostMessage(std::move(m));
  ProcessMessages();
}

void TpsHTMLEditBase::InsertImage(const AnsiString& aSrc, Byte aAlignment, const AnsiString& aClass,
                                  const AnsiString& aStyle, std::unique_ptr<TpsMarkupTag> aCustomTag, Integer aWidth,
                                  Integer aHeight, bool aSelect, const AnsiString& aAlt) {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  if (FReadOnly || !FDocument || !RootWindow()) return;
  SaveUndoState();
  // Holds the undo list's count, taken after the state is saved, for as long as the command runs;
  // -1 means that no command is running.
  FCommandSnapshotCount = FUndoList.Count();
  ClearSelection();
  auto list = std::make_unique<TpsDataChunk>();
  std::unique_ptr<htmldoc::TpsHtmlTag> customOpen, customClose;
  if (aCustomTag) {
    // Both tags are made together, but the closing one waits until the picture is in the list,
    // giving the order open, picture, close.
    htmldoc::CreateCustomTagPair(aCustomTag->GetText(), FDocumentEvents, customOpen, customClose);
    list->AddTag(std::move(customOpen));
  }
  auto img = std::make_unique<htmldoc::TpsHtmlTag>(FDocumentEvents, htmldoc::TAG_IMG, htmldoc::ttEmpty);
  img->SetAttribute("src", aSrc);
  img->SetAlign(aAlignment);
  // Only positive sizes are written, so 200 by 0 gives a width and no height attribute. This
  // differs from SetSize, where zero is written.
  if (aWidth > 0) img->SetWidth(aWidth);
  if (aHeight > 0) img->SetHeight(aHeight);
  if (!aClass.empty()) img->SetAttribute("class", aClass);
  if (!aStyle.empty()) img->SetStyleAttributeId(GetInternalStyleID(aStyle));
  img->SetAttribute("alt", aAlt);
  // Done while img still owns the tag, because the move into the list below leaves the pointer
  // null. A negative result from the cache starts no load.
  if (FImageCache->AddImage(aSrc, nullptr, img.get()) >= 0) LoadImageBySrc(aSrc);
  list->AddTag(std::move(img));
  // Must be read between the two AddTag calls: once the closing custom tag is appended, Last would
  // give that tag's id, and later the list itself is moved into the message.
  const uint32_t imageId = list->Last()->Id;
  if (customClose) list->AddTag(std::move(customClose));
  RunCommand(
      nullptr, [&] { PostCommand(htmlview::psmInsertChunkAtCursor).Chunk = std::move(list); },
      [&] {
        if (!aSelect) return;
        auto m = TpsMessage::CreateToRoot(htmlview::mrCommand, htmlview::psmRefreshImage, true);
        m->ElementId = imageId;
        FWindowManager->PostMessage(std::move(m));
      });
  FCommandSnapshotCount = -1;
  ProcessPendingUpdates();
}

// Gives the source of the picture the host puts in place of the tag. The result is empty when the
// host gives no replacement, when the replacement is not an img, or when its src is empty.
AnsiString TpsHTMLEditBase::CustomTagPicture(const AnsiString& aTagText) {
  // Asked as the page's reader asks for a tag of the application's own in
  // the text: what it puts in its place, a picture or nothing.
  TpsMarkupTag tag(aTagText, false, false, false);
  AnsiString replacement;
  DoParseCustomTag(tag, replacement);
  if (replacement.empty()) return {};
  const TpsMarkupTag picture(replacement, false, false, false);
  if (rtl::LowerCase(picture.GetName()) != "img") return {};
  const AnsiString source = picture.GetAttribute("src");
  if (source.empty()) return {};
  // A source already in the cache is not loaded again, so repeated calls for the same tag cost
  // only the host's event.
  if (!FImageCache->Contains(source)) {
    FImageCache->AddImage(source, nullptr, &picture);
    LoadImageBySrc(source);
  }
  return source;
}

void TpsHTMLEditBase::SetSelectedImageSrc(const AnsiString& aSrc) {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  if (FReadOnly || !FSelectedImage) return;
  SaveUndoState();
  // Kept because the relayout can rebuild the nodes and end the selection through ImageDestroyed,
  // after which FSelectedImage is null. The picture is selected again by this id.
  const uint32_t id = FSelectedImage->GetElementID();
  if (!FImageCache->Contains(aSrc)) {
    FImageCache->AddImage(aSrc, nullptr, FSelectedImage->ImageTag);
    LoadImageBySrc(aSrc);
  }
  FSelectedImage->ImageTag->SetAttribute("src", aSrc);
  Relayout(false, true);
  SelectImageByID(id);
}

// --- Image selection and events ---

namespace {

// Gives null both for a null object and for one of another class, so the callers need a single
// check.
TpsImage* AsImage(htmlview::TpsImageObject* aObject) { return dynamic_cast<TpsImage*>(aObject); }

// Image events may change the page, and a change rebuilds the image nodes
// and with them the object the handler holds: while one runs, the
// recycler parks an object a node gives back, and the node made again
// takes it up.
class TpsImageEventScope {
 public:
  TpsImageEventScope(TpsImageRecycler& aRecycler, Integer& aDepth) : FRecycler(aRecycler), FDepth(aDepth) {
    // Only the outermost scope switches the recycler. If a handler triggers a second event, the
    // depth goes 0, 1, 2 and back, and the parked object is kept until it reaches 0 again.
    if (FDepth++ == 0) FRecycler.Activate();
  }
  ~TpsImageEventScope() {
    if (--FDepth == 0) FRecycler.Deactivate();
  }
  TpsImageEventScope(const TpsImageEventScope&) = delete;
  TpsImageEventScope& operator=(const TpsImageEventScope&) = delete;

 private:
  TpsImageRecycler& FRecycler;
  // Refers to the editor's own counter, which is how nested scopes see each other.
  Integer& FDepth;
};

// With several buttons down, left wins over right and right over middle: right and middle together
// give mbRight. No button information, or none pressed, counts as left.
vcl::TMouseButton ButtonOf(const htmlview::TpsMouseButtons* aButtons) {
  if (!aButtons) return vcl::mbLeft;
  if (aButtons->Left) return vcl::mbLeft;
  if (aButtons->Right) return vcl::mbRight;
  if (aButtons->Middle) return vcl::mbMiddle;
  return vcl::mbLeft;
}

}  // namespace

TpsImageRecycler& TpsHTMLEditBase::ImageRecycler() {
  if (!FImageRecycler) FImageRecycler = std::make_unique<TpsImageRecycler>();
  return *FImageRecycler;
}

htmlview::TpsImageObjectPtr TpsHTMLEditBase::GetImage(htmlview::TpsImageNode* aNode,
                                                      std::unique_ptr<TpsMarkupTag> aCustomTag,
                                                      std::unique_ptr<htmldoc::TpsHtmlTag> aLinkTag,
                                                      uint32_t aLinkElementId) {
  return ImageRecycler().GetImage(aNode, std::move(aCustomTag), std::move(aLinkTag), aLinkElementId);
}

void TpsHTMLEditBase::ReleaseImage(htmlview::TpsImageObjectPtr& aImage) {
  // For a moment two smart pointers hold the same object, so aImage must release it at once or it
  // would be deleted twice. An object of another class stays with aImage and is destroyed by the
  // reset at the end.
  std::unique_ptr<TpsImage> image(AsImage(aImage.get()));
  if (image) {
    aImage.release();
    ImageRecycler().ReleaseImage(image);
  }
  aImage.reset();
}

void TpsHTMLEditBase::HandleImageClick(htmlview::TpsImageObject* aObject, const htmlview::TpsMouseButtons* aButtons,
                                       const TpsPoint& aClientPoint, bool& ioSelect) {
  TpsImage* image = AsImage(aObject);
  if (!image || image->Silent) return;
  TpsImageEventScope scope(ImageRecycler(), FImageEventDepth);
  DoImageClicked(image, ButtonOf(aButtons), {aClientPoint.X, aClientPoint.Y}, ioSelect);
}

void TpsHTMLEditBase::HandleImageSelect(htmlview::TpsImageObject* aObject, bool& ioResizable, bool& ioMovable,
                                        htmlview::TpsMessagePtr aUnselectMessage) {
  TpsImage* image = AsImage(aObject);
  // Another image selected before: it is unselected first.
  if (FSelectedImage && FSelectedImage != image) HandleImageUnselect(FSelectedImage);
  // Has to come before FSelectedImage is set: in image mode SetEditMode unselects whatever is
  // selected, which would undo the new selection. Selecting the same picture again therefore
  // unselects it first.
  SetEditMode(htmlview::emImage);
  if (image && !image->Silent) {
    FSelectedImage = image;
    TpsImageEventScope scope(ImageRecycler(), FImageEventDepth);
    DoImageSelected(image, ioResizable, ioMovable);
  }
  // Stored last, since unselecting the earlier picture posts whatever message is kept here; stored
  // sooner, the new picture's message would be sent instead.
  FImageUnselectMessage = std::move(aUnselectMessage);
}

void TpsHTMLEditBase::HandleImageUnselect(htmlview::TpsImageObject* aObject) {
  TpsImage* image = AsImage(aObject);
  if (!image) return;
  if (!image->Silent) {
    // Cleared before the event, so the handler finds no selected image and a change of mode inside
    // it does not unselect a second time.
    FSelectedImage = nullptr;
    TpsImageEventScope scope(ImageRecycler(), FImageEventDepth);
    DoImageUnselected();
  }
  // Moved out of the member before the queue runs, so an unselect nested in that processing finds
  // nothing to post again. FEditMode is left as it is; the caller changes it.
  if (htmlview::TpsMessagePtr unselect = std::move(FImageUnselectMessage)) {
    FWindowManager->PostMessage(std::move(unselect));
    ProcessMessages();
  }
}

void TpsHTMLEditBase::DropImageSelection() {
  // The kept unselect message names a node of the tree that goes.
  FImageUnselectMessage.reset();
  TpsImage* image = FSelectedImage;
  EndImageMode();
  if (!image) return;
  // The host hears of it as of any other unselection (its status bar and
  // commands show the picture's state until then).
  FSelectedImage = nullptr;
  // A component going away tells its host nothing more.
  if (image->Silent || FDestroying) return;
  TpsImageEventScope scope(ImageRecycler(), FImageEventDepth);
  DoImageUnselected();
}

void TpsHTMLEditBase::EndImageMode() {
  if (FEditMode != htmlview::emImage) return;
  // Assigned directly, because SetEditMode would run HandleImageUnselect for a picture that is
  // still selected, and this is called when its node may be gone.
  FEditMode = htmlview::emText;
  if (FCaret && Focused() && !FPaintFailed && !FDestroying) FCaret->SetVisible(true);
}

// Before the tags that wrap the picture (a module tag's pair), where a
// click just before the picture puts the cursor: typing there stays out
// of the tag. A pre's tags (an address's, a dd's ...) are its block's
// and are not stepped over.
void TpsHTMLEditBase::PlaceCursorAtSelectedImage(TpsDataChunk& aChunk) {
  // A chunk that already has a cursor keeps it, and a chunk without the selected picture is left
  // alone.
  if (!FSelectedImage || aChunk.HasCursor()) return;
  htmldoc::TpsChunkElement* target = aChunk.FindElementById(FSelectedImage->GetElementID());
  if (!target) return;
  while (TpsDataChunk::IsCustomOpenTag(target->Prev) && !htmldoc::IsCustomBlockTag(target->Prev)) target = target->Prev;
  aChunk.MoveCursor(target, false);
}

bool TpsHTMLEditBase::LeaveImageModeBeside(bool aAfter) {
  if (FEditMode != htmlview::emImage || !FSelectedImage || !FWindowManager) return false;
  htmlview::TpsImageNode* node = FSelectedImage->ImageNode;
  // Copied while the node is certain to exist. After UnselectImage the pointer may dangle, so it
  // is not followed until the window manager confirms that this id is still live.
  const Integer id = node ? node->WindowId : 0;
  UnselectImage();
  // Leaving image mode lays nothing out, but the node is asked for again
  // by its id all the same: an unselect handler may have changed the page.
  if (!node || !FWindowManager->IsLiveWindowId(id)) return false;
  const bool placed = node->TakeCursorBeside(aAfter);
  if (placed) NotifyCursorMoved();
  return placed;
}

void TpsHTMLEditBase::SetEditMode(Byte aMode) {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  // Runs while the old mode is still set, and the requested mode is assigned afterwards, so it
  // prevails over a mode set by an unselect handler.
  if (FEditMode == htmlview::emImage && FSelectedImage) HandleImageUnselect(FSelectedImage);
  FEditMode = aMode;
  if (aMode == htmlview::emText) {
    if (FCaret && Focused() && !FPaintFailed) FCaret->SetVisible(true);
  } else if (aMode == htmlview::emImage) {
    // Text selection and picture selection exclude each other, so entering image mode drops the
    // first and hides the caret.
    if (FSelection) FSelection->Clear(true);
    if (FCaret) FCaret->SetVisible(false);
  }
}

void TpsHTMLEditBase::UnselectImage() {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  if (FEditMode == htmlview::emText) return;
  SetEditMode(htmlview::emText);
  UpdateCaretPosition();
}

void TpsHTMLEditBase::ImageMouseEnter(htmlview::TpsImageObject* aObject, vcl::TCursor& ioCursor) {
  TpsImage* image = AsImage(aObject);
  if (!image || image->Silent) return;
  TpsImageEventScope scope(ImageRecycler(), FImageEventDepth);
  DoImageMouseEnter(image, ioCursor);
}

void TpsHTMLEditBase::ImageMouseLeave(htmlview::TpsImageObject* aObject) {
  TpsImage* image = AsImage(aObject);
  if (!image || image->Silent) return;
  TpsImageEventScope scope(ImageRecycler(), FImageEventDepth);
  DoImageMouseLeave();
}

void TpsHTMLEditBase::ImageDoubleClicked(htmlview::TpsImageObject* aObject, const TpsPoint& aClientPoint) {
  TpsImage* image = AsImage(aObject);
  if (!image || image->Silent) return;
  TpsImageEventScope scope(ImageRecycler(), FImageEventDepth);
  DoImageDoubleClicked(image, {aClientPoint.X, aClientPoint.Y});
}

void TpsHTMLEditBase::ImageConfirmResize(htmlview::TpsImageObject* aObject, Integer aWidth, Integer aHeight,
                                         bool& ioConfirm) {
  TpsImage* image = AsImage(aObject);
  if (!image || image->Silent) return;
  TpsImageEventScope scope(ImageRecycler(), FImageEventDepth);
  DoImageConfirmResize(image, aWidth, aHeight, ioConfirm);
}

void TpsHTMLEditBase::ImageResizingSizeChanged(htmlview::TpsImageObject* aObject, Integer aWidth, Integer aHeight) {
  TpsImage* image = AsImage(aObject);
  if (!image || image->Silent) return;
  TpsImageEventScope scope(ImageRecycler(), FImageEventDepth);
  DoImageResizingSizeChanged(image, aWidth, aHeight);
}

void TpsHTMLEditBase::ImageStartDragging(htmlview::TpsImageObject* aObject,
                                         htmldoc::TpsAllowedDragAlignments& ioAlignments) {
  TpsImage* image = AsImage(aObject);
  if (!image || image->Silent) return;
  TpsImageEventScope scope(ImageRecycler(), FImageEventDepth);
  DoImageStartDragging(image, ioAlignments);
}

void TpsHTMLEditBase::ScrollIntoView(const TpsRect& aRect) {
  const TpsRect view = GetViewRect();
  if (aRect.Bottom > view.Bottom && aRect.Top > view.Top) {
    // Scrolls by the smaller distance so that the top edge stays visible. With a view of 0 to 100,
    // a rectangle from 150 to 180 moves it by min(80, 150) = 80; a tall one from 20 to 300 moves
    // it by min(200, 20) = 20, which puts its top at the view's top.
    ScrollTo(VertScrollBar().Position() + std::min(aRect.Bottom - view.Bottom, aRect.Top - view.Top));
  } else if (aRect.Top < view.Top) {
    ScrollTo(VertScrollBar().Position() - (view.Top - aRect.Top));
  }
}

// This and the Do methods after it raise the host's events. Without a handler the by-reference
// arguments keep the values the caller gave them.
void TpsHTMLEditBase::DoImageMouseEnter(TpsImage* aImage, vcl::TCursor& ioCursor) {
  if (OnImageMouseEnter) OnImageMouseEnter(this, aImage, ioCursor);
}
void TpsHTMLEditBase::DoImageMouseLeave() {
  if (OnImageMouseLeave) OnImageMouseLeave(this);
}
void TpsHTMLEditBase::DoImageClicked(TpsImage* aImage, vcl::TMouseButton aButton, const vcl::TPoint& aPoint,
                                     bool& ioSelect) {
  if (OnImageClicked) OnImageClicked(this, aImage, aButton, aPoint, ioSelect);
}
void TpsHTMLEditBase::DoImageDoubleClicked(TpsImage* aImage, const vcl::TPoint& aPoint) {
  if (OnImageDoubleClicked) OnImageDoubleClicked(this, aImage, aPoint);
}
void TpsHTMLEditBase::DoImageSelected(TpsImage* aImage, bool& ioResizable, bool& ioMovable) {
  if (OnImageSelected) OnImageSelected(this, aImage, ioResizable, ioMovable);
}
void TpsHTMLEditBase::DoImageUnselected() {
  if (OnImageUnselected) OnImageUnselected(this);
}
void TpsHTMLEditBase::DoImageConfirmResize(TpsImage* aImage, Integer aWidth, Integer aHeight, bool& ioConfirm) {
  if (OnImageConfirmResize) OnImageConfirmResize(this, aImage, aWidth, aHeight, ioConfirm);
}
void TpsHTMLEditBase::DoImageResizingSizeChanged(TpsImage* aImage, Integer aWidth, Integer aHeight) {
  if (OnImageResizingSizeChanged) OnImageResizingSizeChanged(this, aImage, aWidth, aHeight);
}
void TpsHTMLEditBase::DoImageStartDragging(TpsImage* aImage, htmldoc::TpsAllowedDragAlignments& ioAlignments) {
  if (OnImageStartDragging) OnImageStartDragging(this, aImage, ioAlignments);
}

// --- Deleting the selected image ---

void TpsHTMLEditBase::DeleteSelectedImage() {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  if (FReadOnly || !FSelectedImage || !RootWindow()) return;
  SaveUndoState();
  FCommandSnapshotCount = FUndoList.Count();
  // Read first, because HandleImageUnselect clears FSelectedImage for a picture that is not
  // silent.
  const uint32_t id = FSelectedImage->GetElementID();
  // Comes before the deletion, so the kept unselect message is processed while the node it names
  // is still in the tree.
  HandleImageUnselect(FSelectedImage);
  RunCommand(nullptr, [&] { PostCommand(htmlview::psmDeleteImage).ElementId = id; });
  FCommandSnapshotCount = -1;
  // HandleImageUnselect does not leave image mode by itself; this returns to text mode and puts
  // the caret back in place.
  UnselectImage();
  ProcessPendingUpdates();
}

}  // namespace htmledit
