// The print preview: the page laid out as for the printer (the view reads
// the editor's printing state, page and margins), painted page by page
// into the preview surface's zoomed picture and drawn on the screen.
#include "htmledit/control/psHtmlEditPrintPreview.h"

#include <cmath>

#include "htmledit/view/psBodyNode.h"
#include "htmledit/view/psCanvas.h"
#include "htmledit/view/psImageCache.h"
#include "htmledit/view/psWindows.h"
#include "vcl/Forms.h"
#include "vcl/Metafile.h"
#include "vcl/Printers.h"

namespace htmledit {

namespace {

constexpr Integer kPageGap = 10;

Integer RoundToEven(double aValue) { return static_cast<Integer>(std::nearbyint(aValue)); }

// The page the preview lays out for: the printer's, or without one the
// page a print to a file gets, which is what the print dialog offers then
// (a preview of nothing would show no page at all).
struct TPreviewPaper {
  vcl::TSize Page;
  Integer PixelsPerInch;
};

TPreviewPaper PreviewPaper() {
  vcl::TPrinter* printer = vcl::Printer();
  if (printer->XPixelsPerInch() > 0 && printer->PageWidth() > 0 && printer->PageHeight() > 0)
    return {{printer->PageWidth(), printer->PageHeight()}, printer->XPixelsPerInch()};
  constexpr double kMmPerInch = 25.4;
  const double dots = static_cast<double>(vcl::kFilePixelsPerInch) / kMmPerInch;
  return {{RoundToEven(vcl::kFilePaperWidthMm * dots), RoundToEven(vcl::kFilePaperHeightMm * dots)},
          vcl::kFilePixelsPerInch};
}

}  // namespace

TpsPrintPreview::TpsPrintPreview(vcl::TComponent* aOwner) : TpsHTMLEditBase(aOwner) {
  HorzScrollBar().SetTracking(true);
  SetReadOnly(true);
  SetCursor(vcl::crArrow);
  SetMemoStyle(false);
  FPrinterPixelsPerInch = PrinterPixelsPerInch();
  FPrintScale = static_cast<double>(FPrinterPixelsPerInch) / vcl::Screen->PixelsPerInch();
  FZoomFactor = 1.0;
  FWindowManager->MouseRoutingEnabled = false;
  SetMouseAutoScroll(false);
  FShowDownsizeMarks = false;
  FCentreOnResize = false;
  // Text is measured in printer pixels, as the printer will lay it out.
  if (FPrinterPixelsPerInch > 0) FCanvas->GetFont()->SetPixelsPerInch(FPrinterPixelsPerInch);
  SmartTags.Enabled = false;
}

TpsPrintPreview::~TpsPrintPreview() { SetEditor(nullptr); }

Integer TpsPrintPreview::PrinterPixelsPerInch() { return PreviewPaper().PixelsPerInch; }

void TpsPrintPreview::DoCreate() {
  TpsHTMLEditBase::DoCreate();
  FPrinting = true;
  FPrintMargins = {100, 100, 100, 100};
  FPageSize = PreviewPaper().Page;
  FSurface.reset();
  FPreviewPageSize = {0, 0};
  if (FPrintScale > 0 && FPageSize.cx > 0 && FPageSize.cy > 0) {
    FPreviewPageSize = {RoundToEven(FPageSize.cx / FPrintScale), RoundToEven(FPageSize.cy / FPrintScale)};
    FSurface = std::make_unique<htmlview::TpsPrintPreviewCanvas>(FPageSize, FPreviewPageSize, FPrinterPixelsPerInch,
                                                                 vcl::Screen->PixelsPerInch(), FZoomFactor);
  }
  // The page loaded before the printing state came is laid out again.
  if (RootWindow()) Relayout(true, false);
  UpdateScrollRanges();
}

void TpsPrintPreview::SetEditor(TpsHTMLEditBase* aEditor) {
  if (!aEditor) {
    if (FEditor) FEditor->RemoveFreeNotification(this);
    FEditor = nullptr;
    return;
  }
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  if (FEditor != aEditor) {
    if (FEditor) FEditor->RemoveFreeNotification(this);
    FEditor = aEditor;
    FEditor->FreeNotification(this);
  }
  LoadStyleSheetFromString(aEditor->StyleSheet()->GetAsString(), true);
  LoadFromString(aEditor->SaveToString(true, true), true, false);
  UpdateScrollRanges();
  Invalidate();
}

void TpsPrintPreview::Notification(vcl::TComponent* aComponent, vcl::TOperation aOperation) {
  TpsHTMLEditBase::Notification(aComponent, aOperation);
  if (aOperation == vcl::opRemove && aComponent && aComponent == FEditor) FEditor = nullptr;
}

void TpsPrintPreview::DoSupportedCustomTag(const TpsMarkupTag& aTag, bool& oSupported) {
  if (OnSupportedCustomTag || !FEditor || !FEditor->OnSupportedCustomTag) {
    TpsHTMLEditBase::DoSupportedCustomTag(aTag, oSupported);
    return;
  }
  FEditor->OnSupportedCustomTag(FEditor, aTag, oSupported);
}

void TpsPrintPreview::DoParseCustomTag(TpsMarkupTag& aTag, AnsiString& oReplace) {
  if (OnParseCustomTag || !FEditor || !FEditor->OnParseCustomTag) {
    TpsHTMLEditBase::DoParseCustomTag(aTag, oReplace);
    return;
  }
  FEditor->OnParseCustomTag(FEditor, aTag, oReplace);
}

void TpsPrintPreview::DoRequestImage(Integer aImageID, Integer aWidth, Integer aHeight, vcl::TGraphic*& oGraphic,
                                     vcl::TPicture*& oContainer) {
  // The preview's picture numbers are its own; the editor's application
  // knows the picture by the number the editor gave the same source.
  const Integer editorId = FEditor && !OnRequestImage && FEditor->OnRequestImage
                               ? FEditor->ImageCache()->GetImageID(GetImageSrc(aImageID))
                               : -1;
  if (editorId < 0) {
    TpsHTMLEditBase::DoRequestImage(aImageID, aWidth, aHeight, oGraphic, oContainer);
    return;
  }
  FEditor->OnRequestImage(FEditor, editorId, aWidth, aHeight, oGraphic, oContainer);
}

void TpsPrintPreview::DoRequestResizedGraphic(const AnsiString& aSource, Integer aWidth, Integer aHeight,
                                              vcl::TGraphic*& oGraphic) {
  if (OnRequestResizedGraphic || !FEditor || !FEditor->OnRequestResizedGraphic) {
    TpsHTMLEditBase::DoRequestResizedGraphic(aSource, aWidth, aHeight, oGraphic);
    return;
  }
  FEditor->OnRequestResizedGraphic(FEditor, aSource, aWidth, aHeight, oGraphic);
}

void TpsPrintPreview::SetZoomFactor(double aZoomFactor) {
  FZoomFactor = aZoomFactor;
  if (!FSurface) return;
  FSurface->SetZoomFactor(aZoomFactor);
  Invalidate();
  UpdateScrollRanges();
}

vcl::TSize TpsPrintPreview::ZoomedPageSize() const {
  return FSurface ? FSurface->GetZoomedPageSize() : vcl::TSize{0, 0};
}

Integer TpsPrintPreview::PreviewPageCount() {
  if (!FSurface || !RootWindow()) return 0;
  return GetPageCount();
}

void TpsPrintPreview::PaintDocument() {
  FRenderedPages = 0;
  const TpsRect view = GetViewRect();
  FillWorkspace();
  htmlview::TpsBodyNode* root = RootWindow();
  if (!root || !FSurface) return;
  const vcl::TSize zoomed = FSurface->GetZoomedPageSize();
  const Integer pages = GetPageCount();
  for (Integer i = 0; i < pages; ++i) {
    const Integer top = i * zoomed.cy + (i + 1) * kPageGap;
    // Only the pages meeting the visible area are drawn.
    if (top > view.Bottom || top + zoomed.cy < view.Top) continue;
    FSurface->BeginPage();
    try {
      FSurface->SetOrigin(0, i * FPageSize.cy);
      FSurface->SetSize(FPageSize.cx, FPageSize.cy);
      root->Paint(*FSurface, true);
    } catch (...) {
      FSurface->EndPage();
      throw;
    }
    FSurface->EndPage();
    vcl::TMetafile* picture = FSurface->Metafile();
    picture->SetWidth(zoomed.cx);
    picture->SetHeight(zoomed.cy);
    FCanvas->Draw(kPageGap, top, picture);
    ++FRenderedPages;
  }
  PaintFocusFrame();
}

void TpsPrintPreview::PaintFocusFrame() {
  // The pages have no caret and no item to frame: the whole view is what
  // the keys move, so a dotted frame round it, as a list frames its item,
  // shows that it holds the keyboard.
  if (!Focused()) return;
  const vcl::TRect client = ClientRect();
  vcl::TCustomControl::Canvas()->DrawFocusRect(
      {client.Left + 1, client.Top + 1, client.Right - 1, client.Bottom - 1});
}

Integer TpsPrintPreview::GetDocumentHeight() {
  if (!FSurface || !RootWindow()) return TpsHTMLEditBase::GetDocumentHeight();
  return (FSurface->GetZoomedPageSize().cy + kPageGap) * GetPageCount() + kPageGap;
}

void TpsPrintPreview::UpdateScrollRanges() {
  TpsHTMLEditBase::UpdateScrollRanges();
  if (FSurface) SetScrollRanges(FSurface->GetZoomedPageSize().cx + 2 * kPageGap, -1);
}

void TpsPrintPreview::DoImageClicked(TpsImage*, vcl::TMouseButton, const vcl::TPoint&, bool& ioSelect) {
  ioSelect = false;
}

void TpsPrintPreview::KeyDown(rtl::Word& aKey, vcl::TShiftState aShift) {
  vcl::TScrollingWinControl::KeyDown(aKey, aShift);
  if (aKey == 0 || !aShift.Empty()) return;
  // Only the pages move: the preview has no caret to carry the keys.
  const Integer line = VertScrollBar().Increment();
  switch (aKey) {
    case vcl::VK_UP: ScrollTo(ScrollPosition() - line); break;
    case vcl::VK_DOWN: ScrollTo(ScrollPosition() + line); break;
    case vcl::VK_PRIOR: ScrollPageUp(); break;
    case vcl::VK_NEXT: ScrollPageDown(); break;
    case vcl::VK_HOME: ScrollToTop(); break;
    case vcl::VK_END: ScrollToBottom(); break;
    default: return;
  }
  aKey = 0;
}

void TpsPrintPreview::Dispatch(vcl::TMessage& aMessage) {
  // The editor's own answer asks for every key, Tab and Escape among them:
  // in the preview's window Tab then never left the pages and Escape never
  // reached Close.
  if (aMessage.Msg == vcl::WM_GETDLGCODE) {
    aMessage.Result = vcl::DLGC_WANTARROWS;
    return;
  }
  TpsHTMLEditBase::Dispatch(aMessage);
  // The focus frame comes and goes with the focus.
  if ((aMessage.Msg == vcl::WM_SETFOCUS || aMessage.Msg == vcl::WM_KILLFOCUS) && HandleAllocated() &&
      !ComponentState().Contains(vcl::csDestroying))
    Invalidate();
}

void TpsPrintPreview::MouseDown(vcl::TMouseButton aButton, vcl::TShiftState aShift, Integer aX, Integer aY) {
  vcl::TScrollingWinControl::MouseDown(aButton, aShift, aX, aY);
}

void TpsPrintPreview::MouseUp(vcl::TMouseButton aButton, vcl::TShiftState aShift, Integer aX, Integer aY) {
  vcl::TScrollingWinControl::MouseUp(aButton, aShift, aX, aY);
}

void TpsPrintPreview::MouseMove(vcl::TShiftState aShift, Integer aX, Integer aY) {
  vcl::TScrollingWinControl::MouseMove(aShift, aX, aY);
}

}  // namespace htmledit
