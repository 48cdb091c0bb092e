#pragma once
// The print preview: a read-only editor that shows a copy of another
// editor's page as the printer would print it, laid out for the printer's
// page width and resolution, cut into pages, each page drawn as a zoomed
// picture on the workspace colour, the pages stacked with 10-pixel gaps.
// It takes no input: keys, clicks and images do nothing. It shows the
// pictures and custom tags as the previewed editor shows them, so the
// preview holds what the paper will.
//
// Without a printer (0 pixels per inch or an empty page) it lays the page
// out for the paper a print to a file gets (A4 at 300 pixels per inch),
// which the print dialog offers when the system has no printer.
#include <memory>

#include "htmledit/control/psHtmlEdit.h"

namespace htmlview {
class TpsPrintPreviewCanvas;
}

namespace htmledit {

class TpsPrintPreview : public TpsHTMLEditBase {
 public:
  explicit TpsPrintPreview(vcl::TComponent* aOwner);
  ~TpsPrintPreview() override;

  TpsHTMLEditBase* GetEditor() const { return FEditor; }
  // nullptr changes nothing; otherwise the editor's style sheet and its
  // whole page (custom tags kept) are copied in.
  void SetEditor(TpsHTMLEditBase* aEditor);
  double GetZoomFactor() const { return FZoomFactor; }
  void SetZoomFactor(double aZoomFactor);

  // The class library printer's horizontal resolution, or the file
  // paper's without a printer.
  static Integer PrinterPixelsPerInch();
  // The printer's page shown at the screen's resolution (zoom 1), and as
  // zoomed; 0 x 0 without a preview surface.
  vcl::TSize PreviewPageSize() const { return FPreviewPageSize; }
  vcl::TSize ZoomedPageSize() const;
  htmlview::TpsPrintPreviewCanvas* PreviewSurface() const { return FSurface.get(); }
  // The pages drawn by the last paint (those meeting the visible area).
  Integer RenderedPageCount() const { return FRenderedPages; }
  // The page count of the laid-out page; 0 without a preview surface.
  Integer PreviewPageCount();

  void PaintDocument() override;
  Integer GetDocumentHeight() override;
  void UpdateScrollRanges() override;

 protected:
  void DoCreate() override;
  void DoImageClicked(TpsImage* aImage, vcl::TMouseButton aButton, const vcl::TPoint& aPoint,
                      bool& ioSelect) override;
  // No input reaches the page: the class library's events only. The keys
  // that move through the pages scroll them.
  void KeyDown(rtl::Word& aKey, vcl::TShiftState aShift) override;
  // The preview takes no Tab, Enter or Escape: its window's keys.
  void Dispatch(vcl::TMessage& aMessage) override;
  // A dotted frame inside the view while the pages hold the keyboard.
  void PaintFocusFrame();
  void MouseDown(vcl::TMouseButton aButton, vcl::TShiftState aShift, Integer aX, Integer aY) override;
  void MouseUp(vcl::TMouseButton aButton, vcl::TShiftState aShift, Integer aX, Integer aY) override;
  void MouseMove(vcl::TShiftState aShift, Integer aX, Integer aY) override;
  void Notification(vcl::TComponent* aComponent, vcl::TOperation aOperation) override;
  // The page comes in as text and is read as the previewed editor reads
  // it: its application turns the custom tags into what the editor shows
  // for them and hands over the pictures, asked for by the editor's own
  // picture numbers. A handler of the preview's own is asked instead.
  void DoSupportedCustomTag(const TpsMarkupTag& aTag, bool& oSupported) override;
  void DoParseCustomTag(TpsMarkupTag& aTag, AnsiString& oReplace) override;
  void DoRequestImage(Integer aImageID, Integer aWidth, Integer aHeight, vcl::TGraphic*& oGraphic,
                      vcl::TPicture*& oContainer) override;
  void DoRequestResizedGraphic(const AnsiString& aSource, Integer aWidth, Integer aHeight,
                               vcl::TGraphic*& oGraphic) override;

 private:
  TpsHTMLEditBase* FEditor = nullptr;  // not owned
  double FZoomFactor = 1.0;
  Integer FPrinterPixelsPerInch = 0;
  vcl::TSize FPreviewPageSize{0, 0};
  std::unique_ptr<htmlview::TpsPrintPreviewCanvas> FSurface;
  Integer FRenderedPages = 0;
};

}  // namespace htmledit
