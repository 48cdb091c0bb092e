// Reading a code editor's grab back: the colours a token shows in, and
// whether every character of a row stands in its cell (a row drawn at the
// font's own advances ends its runs short and shows blanks the text does
// not have). Grabs are in the editor's client coordinates.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "memo/LumCustomMemo.h"
#include "memo/LumMemoSettings.h"
#include "vcl/Pictures.h"
#include "memo/text/MemoChars.h"
#include "memo/text/MemoTokenizer.h"
#include "vcl/Graphics.h"

namespace testkit {

// Where a text first occurs in the editor's lines at or after a line:
// line and column, or {-1, -1}.
struct TTextAt {
  int Line = -1;
  int Column = -1;
};

inline TTextAt FindInView(memo::TLumCustomMemo* m, std::string_view text, int fromLine = 0) {
  for (int l = fromLine; l < m->TextStore()->Count(); ++l) {
    const std::string line = m->TextStore()->Line(l);
    const size_t at = line.find(text);
    if (at != std::string::npos) return {l, static_cast<int>(memo::CharLength(std::string_view(line).substr(0, at)))};
  }
  return {};
}

// The view as the screen shows it, without the caret's bar (which is no
// glyph and would stand on the text it is read for); the caret is left
// hidden or shown as it was.
inline QImage GrabWithoutCaret(memo::TLumCustomMemo* m) {
  const bool hidden = m->HiddenCaret();
  m->SetHiddenCaret(true);
  QImage shot = m->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  m->SetHiddenCaret(hidden);
  return shot;
}

// Whether a pixel is text of this colour drawn on white: the colour
// itself or its smoothed edge at least 60 % covered (so navy ink is never
// taken for black, nor black for navy).
inline bool InkOfColour(QRgb p, vcl::TColor colour) {
  const vcl::TColor rgb = vcl::ColorToRGB(colour);
  const int c[3] = {vcl::GetRValue(rgb), vcl::GetGValue(rgb), vcl::GetBValue(rgb)};
  const int v[3] = {qRed(p), qGreen(p), qBlue(p)};
  int k = 0;
  for (int i = 1; i < 3; ++i)
    if (255 - c[i] > 255 - c[k]) k = i;
  if (255 - c[k] == 0) return false;
  const double alpha = (255.0 - v[k]) / (255.0 - c[k]);
  if (alpha < 0.6 || alpha > 1.05) return false;
  for (int i = 0; i < 3; ++i)
    if (std::abs(v[i] - (255.0 - alpha * (255 - c[i]))) > 14) return false;
  return true;
}

// The pixels of ink of this colour inside the cells of a line's columns
// [column, column + length) as the view shows them now.
inline int PixelsOfColour(const QImage& grab, memo::TLumCustomMemo* m, TTextAt at, int length, vcl::TColor colour) {
  const vcl::TRect first = m->CellRect(at.Column - m->LeftCol(), at.Line - m->TopLine());
  int n = 0;
  for (int y = first.Top; y < first.Bottom && y < grab.height(); ++y)
    for (int x = std::max(first.Left, 0); x < first.Left + length * m->CharWidth() && x < grab.width(); ++x)
      if (InkOfColour(grab.pixel(x, y), colour)) ++n;
  return n;
}

// The runs of a line as the editor's tokenizer cuts them, with the look
// each is painted in.
struct TShownRun {
  std::string Text;
  memo::TRunLook Look;
};

inline std::vector<TShownRun> RunsOfLine(memo::TLumCustomMemo* m, int line) {
  struct Recorder : memo::ILinePainter {
    std::vector<std::pair<std::string, memo::TTokenState>> runs;
    void PaintRun(std::string_view text, const memo::TTokenState& state) override {
      runs.emplace_back(std::string(text), state);
    }
  } recorder;
  memo::TLineTokenizer& t = m->Tokenizer();
  memo::TTokenState state = t.LineStartState(*m->TextStore(), line);
  t.TokenizeLine(m->TextStore()->Line(line), state, recorder);
  memo::TRunColours colours;
  const auto bits = [](const vcl::TFontStyles& f) {
    return static_cast<uint8_t>((f.Contains(vcl::fsBold) ? 1 : 0) | (f.Contains(vcl::fsItalic) ? 2 : 0) |
                                (f.Contains(vcl::fsUnderline) ? 4 : 0) | (f.Contains(vcl::fsStrikeOut) ? 8 : 0));
  };
  colours.Plain = {m->Font()->Color(), m->BkColor(), bits(m->Font()->Style())};
  colours.Url = {m->UrlStyle()->TextColor, m->UrlStyle()->BkColor, bits(m->UrlStyle()->Style)};
  colours.None = vcl::clNone;
  std::vector<TShownRun> out;
  for (auto& [text, s] : recorder.runs) out.push_back({text, t.Look(s, colours)});
  return out;
}

// The row of a line drawn again, each character alone at the left edge of
// its cell (column x cell width from the first visible column) in its
// run's colour and style, and compared with the grab over the cells the
// line's characters fill: the number of pixels whose colour differs by
// more than a trace of smoothing. Zero when every glyph stands where the
// caret, the selection and the mouse place its character.
inline int PixelsOutOfCell(const QImage& grab, memo::TLumCustomMemo* m, int line, QImage* reference = nullptr) {
  const vcl::TRect text = m->TextRect();
  const vcl::TRect cell = m->CellRect(0, line - m->TopLine());
  const int width = text.Width(), height = m->LineHeight() - 1;
  const int cw = m->CharWidth();
  vcl::TBitmap bitmap;
  bitmap.SetSize(width, m->LineHeight());
  vcl::TCanvas* c = bitmap.Canvas();
  c->Brush()->SetColor(m->BkColor());
  c->FillRect({0, 0, width, m->LineHeight()});
  c->Font()->Assign(m->Font());
  // The selection's characters in its colours (shown while the view has
  // the focus or keeps it shown).
  memo::TMemoPos from = m->SelStart(), to = m->SelEnd();
  if (to.Y < from.Y || (to.Y == from.Y && to.X < from.X)) std::swap(from, to);
  const bool selection = m->HasSelection() && (!m->HideSelection() || m->Focused());
  const auto selected = [&](int col) {
    if (!selection || line < from.Y || line > to.Y) return false;
    return (line > from.Y || col >= from.X) && (line < to.Y || col < to.X);
  };
  // Qt underlines each character alone over its own advance; a run's
  // line is compared only down to the baseline.
  const int baseline = c->GetTextMetrics().Ascent;
  std::vector<int> rowsOf(static_cast<size_t>(width), height);
  int column = 0;
  for (const TShownRun& run : RunsOfLine(m, line)) {
    c->Font()->SetColor(run.Look.TextColor);
    vcl::TFontStyles style;
    if (run.Look.Style & 1) style.Include(vcl::fsBold);
    if (run.Look.Style & 2) style.Include(vcl::fsItalic);
    if (run.Look.Style & 4) style.Include(vcl::fsUnderline);
    if (run.Look.Style & 8) style.Include(vcl::fsStrikeOut);
    c->Font()->SetStyle(style);
    memo::TCharLine chars(run.Text);
    for (int i = 0; i < chars.Length(); ++i, ++column) {
      const int x = (column - m->LeftCol()) * cw;
      if (x + cw <= 0 || x >= width) continue;
      if (run.Look.Style & 12)
        for (int k = std::max(x, 0); k < std::min(x + cw, width); ++k) rowsOf[static_cast<size_t>(k)] = baseline + 1;
      const bool sel = selected(column);
      c->Font()->SetColor(sel ? m->SelColor() : run.Look.TextColor);
      c->Brush()->SetColor(sel ? m->SelBkColor() : run.Look.BkColor);
      c->FillRect({x, 0, x + cw, m->LineHeight()});
      c->Brush()->SetStyle(vcl::bsClear);
      c->TextOut(x, 0, std::string(chars.At(i)));
      c->Brush()->SetStyle(vcl::bsSolid);
    }
  }
  const int right = std::min(width, (column - m->LeftCol()) * cw);
  // The right margin's line is laid over the text; its two columns are no
  // glyph's.
  const int margin = m->RightMargin() > 0 && m->ShowRightMargin() ? (m->RightMargin() - m->LeftCol()) * cw : -10;
  QImage drawn(width, m->LineHeight(), QImage::Format_RGB32);
  for (int y = 0; y < m->LineHeight(); ++y)
    for (int x = 0; x < width; ++x) {
      const vcl::TColor p = c->Pixels(x, y);
      drawn.setPixel(x, y, qRgb(vcl::GetRValue(p), vcl::GetGValue(p), vcl::GetBValue(p)));
    }
  if (reference) *reference = drawn;
  int off = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < right; ++x) {
      if (y >= rowsOf[static_cast<size_t>(x)] || x == margin || x == margin + 1) continue;
      const QRgb a = grab.pixel(text.Left + x, cell.Top + y), b = drawn.pixel(x, y);
      const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
      if (d > 24) ++off;
    }
  return off;
}

}  // namespace testkit
