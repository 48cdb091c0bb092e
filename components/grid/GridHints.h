#pragma once
// The grid's hint window: draws its text as mini-HTML, or an encoded wide
// text as one line in the grid's font. Cell hints with markup show in it,
// and so do the grid's own size and scroll readouts.
#include "vcl/Forms.h"
#include "grid/model/GridTypes.h"

namespace grid {

class THTMLHintWindow : public vcl::THintWindow {
 public:
  explicit THTMLHintWindow(vcl::TComponent* owner);
  // (0, 0, width, height) of the text measured within maxWidth.
  vcl::TRect CalcHintRect(Integer maxWidth, const AnsiString& hint) override;
  // Shown with its top-left at rect's, sized to the text anew and kept
  // 2 pixels inside the monitor.
  void ActivateHint(const vcl::TRect& rect, const AnsiString& hint) override;
  Integer TextWidth() const { return textWidth_; }
  Integer TextHeight() const { return textHeight_; }

  // The font name wide hints are drawn in: one for all grids, set by the
  // grid asked for a hint just before it shows.
  static void SetGridFontName(const AnsiString& name);
  static AnsiString GridFontName();

 protected:
  void Paint() override;

 private:
  // Width and height of the text within maxWidth, on this window's canvas.
  vcl::TSize Measure(Integer maxWidth, const AnsiString& hint);
  void ApplyWideFont(vcl::TCanvas* canvas);
  Integer textWidth_ = 0;
  Integer textHeight_ = 0;
};

}  // namespace grid
