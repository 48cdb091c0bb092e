#pragma once
// A rich-text control that lays out and draws the styled runs of an RTF
// text (read by rtl::ReadRichText) through the class library's canvas, so
// that rich text drawn into another control's canvas (a grid cell) and
// measured for it agree pixel for pixel with what the control shows.
#include <optional>
#include <vector>

#include "rtl/RichText.h"
#include "vcl/Controls.h"
#include "vcl/Graphics.h"

namespace vcl {

class TRichEdit : public TCustomControl {
 public:
  explicit TRichEdit(TComponent* owner);

  // Loads an RTF text (as a stream would); an empty text clears the
  // control. Text that is not RTF is taken as one plain run.
  void LoadRichText(const AnsiString& rtf);
  void Clear();
  // The text without its styles, paragraphs ended by "\r\n".
  AnsiString PlainText() const { return document_.PlainText(); }
  const rtl::TRichTextDocument& Document() const { return document_; }

  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);

  // The colour every run shows in (as selecting all the text and setting
  // its colour does); clNone gives the runs their own colours back.
  TColor AllTextColor() const { return allTextColor_; }
  void SetAllTextColor(TColor color);

  // The font the text starts in: the control's font with the first run's
  // size and style (the selection's attributes at the start of the text).
  void GetStartFont(TFont* font);

  // Draws the text into r on canvas, its first line at r's top-left corner,
  // wrapped within r's width when WordWrap is on, clipped to r; lines that
  // start below r are not drawn. Answers the height drawn.
  Integer DrawTo(TCanvas* canvas, const TRect& r);
  // The same in twips (1/1440 inch) at the canvas's resolution, as a
  // device's format range takes it.
  Integer FormatRange(TCanvas* canvas, const TRect& twips, Integer dpiX, Integer dpiY);
  // The size the text asks for when laid out in width pixels (wrapped when
  // WordWrap is on; unbounded otherwise).
  TSize RequestSize(TCanvas* canvas, Integer width);

  // ----- editing -----
  // Positions are byte offsets into PlainText(), always at the start of a
  // character and never between the two bytes of a "\r\n".
  Integer SelStart() const;
  Integer SelLength() const;
  Integer CaretPos() const { return static_cast<Integer>(caret_); }
  // The selection runs from anchor to caret (either way round).
  void SetSelection(Integer anchor, Integer caret);
  void SelectAll();
  AnsiString SelText() const;
  // Replaces the selection by UTF-8 text in the typing style: the style
  // the last style key chose at this caret, else that of the character
  // before the caret.
  void InsertText(const AnsiString& text);
  void DeleteSelection();
  // Bold, italic or underline on the selection (off when all of it has it
  // already), or on what is typed next when nothing is selected.
  void ToggleSelStyle(TFontStyle style);
  void SetSelColor(TColor color);
  // The style at the caret: of the selection's first character, or what
  // typing would use.
  TFontStyles SelStyle() const;
  // The runs as RTF, written by our own writer in the control's font.
  AnsiString RichText() const;
  // Set by every change the user or the program makes after loading.
  bool Modified() const { return modified_; }
  // Whether the text or its formatting now differs from what was loaded
  // (an edit undone by hand is no change).
  bool ContentChanged() const;
  void SetModified(bool v) { modified_ = v; }
  // The formatting rectangle in client coordinates (the client area while
  // empty).
  void SetFormatRect(const TRect& r);
  TRect FormatRect() const;
  // Client coordinates of the caret's top-left corner and its height.
  TRect CaretRect();

  TNotifyEvent OnChange;
  TNotifyEvent OnSelectionChange;

 protected:
  void Paint() override;
  void Dispatch(TMessage& message) override;
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyPress(WideChar& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) override;
  void MouseMove(TShiftState shift, Integer x, Integer y) override;
  // After every change of the text or its formatting.
  virtual void Change();

 private:
  struct TPiece {
    AnsiString Text;
    size_t Run = 0;
    Integer X = 0;
    Integer Width = 0;
    size_t Start = 0;   // offset of the piece in the plain text
    size_t Length = 0;  // bytes it covers (a tab covers one)
  };
  struct TLine {
    std::vector<TPiece> Pieces;
    Integer Width = 0;
    Integer Height = 0;
    Integer Ascent = 0;
    size_t Start = 0;  // offset where the line begins
  };
  void ApplyRunFont(TCanvas* canvas, const TFont& base, size_t run) const;
  std::vector<TLine> Layout(TCanvas* canvas, Integer width);
  // Lines from yOffset pixels down the text on, drawn into r.
  Integer DrawLines(TCanvas* canvas, const TRect& r, const std::vector<TLine>& lines, size_t selFrom,
                    size_t selTo, Integer yOffset = 0);

  // Editing helpers (RichEditEditing.cpp).
  size_t TextSize() const;
  size_t SplitAt(size_t offset);
  void Normalize();
  void ReplaceRange(size_t from, size_t to, const AnsiString& text, const rtl::TRichTextRun& style);
  rtl::TRichTextRun StyleAt(size_t offset) const;
  size_t PrevChar(size_t offset) const;
  size_t NextChar(size_t offset) const;
  size_t LineOf(const std::vector<TLine>& lines, size_t offset) const;
  Integer XOf(TCanvas* canvas, const TLine& line, size_t offset) const;
  size_t OffsetAt(TCanvas* canvas, const std::vector<TLine>& lines, Integer x, Integer y) const;
  std::vector<TLine> EditLayout();
  void MoveCaret(size_t caret, bool extend, bool keepColumn = false);
  void Edited();
  void SelectionMoved();
  void PlaceCaret();
  // Scrolls the text so that the caret's line shows in the format rectangle.
  void ScrollToCaret();

  rtl::TRichTextDocument document_;
  std::vector<rtl::TRichTextRun> loadedRuns_;
  bool wordWrap_ = true;
  TColor allTextColor_ = clNone;
  size_t anchor_ = 0;
  size_t caret_ = 0;
  // The caret's column kept across Up and Down.
  std::optional<Integer> column_;
  std::optional<rtl::TRichTextRun> typingStyle_;
  bool modified_ = false;
  TRect formatRect_{};
  char16_t pendingHigh_ = 0;
  // How far the text is scrolled up inside the format rectangle.
  Integer scrollY_ = 0;
};

}  // namespace vcl
