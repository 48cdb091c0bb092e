// Painting: each text row is composed in a bitmap one line high and copied
// to the control at once; the colours of a run come from its token state,
// with the selection, the active line and breakpoints laid over them.
#include <algorithm>
#include <vector>

#include "memo/LumCustomMemo.h"
#include "memo/LumMemoSettings.h"
#include "memo/LumMemoStyler.h"
#include "memo/MemoScope.h"
#include "memo/text/MemoChars.h"
#include "memo/text/MemoTokenizer.h"
#include "rtl/CodePages.h"
#include "vcl/Pictures.h"

namespace memo {

namespace {

// Bit 0 is bold, bit 1 italic, bit 2 underline and bit 3 strike-out, so 5 gives bold with
// underline. BitsOf packs the same layout, and the two must change together.
vcl::TFontStyles StylesOf(uint8_t bits) {
  vcl::TFontStyles s;
  if (bits & 1) s.Include(vcl::fsBold);
  if (bits & 2) s.Include(vcl::fsItalic);
  if (bits & 4) s.Include(vcl::fsUnderline);
  if (bits & 8) s.Include(vcl::fsStrikeOut);
  return s;
}

uint8_t BitsOf(const vcl::TFontStyles& s) {
  return static_cast<uint8_t>((s.Contains(vcl::fsBold) ? 1 : 0) | (s.Contains(vcl::fsItalic) ? 2 : 0) |
                              (s.Contains(vcl::fsUnderline) ? 4 : 0) | (s.Contains(vcl::fsStrikeOut) ? 8 : 0));
}

// What one character of a line shows: a byte outside a well-formed UTF-8
// sequence (text in another code page, kept as it was loaded) shows as its
// windows-1252 character, as the desktop shows 8-bit text; a NUL as a
// visible placeholder.
AnsiString CharShown(std::string_view ch) {
  // Only a lone byte of 0x80 or above goes through the table; a well-formed longer sequence has a
  // size above 1 and is returned unchanged at the end.
  if (ch.size() == 1 && static_cast<unsigned char>(ch[0]) >= 0x80) {
    // Built once, on the first such byte. Entry 0 stands for byte 0x80, so byte 0xE9 is found at
    // index 105.
    static const std::vector<AnsiString> kHighHalf = [] {
      std::vector<AnsiString> t;
      for (int b = 0x80; b <= 0xFF; ++b) {
        char byte = static_cast<char>(b);
        t.push_back(rtl::ToAnsi(rtl::DecodeCodePage(1252, std::string_view(&byte, 1))));
      }
      return t;
    }();
    return kHighHalf[static_cast<unsigned char>(ch[0]) - 0x80];
  }
  if (ch.size() == 1 && ch[0] == '\0') return "\xE2\x90\x80";
  return AnsiString(ch);
}

}  // namespace

// The line painter of one row: runs arrive from the tokenizer and are drawn
// into the line bitmap at the drawing position.
class TLumCustomMemo::TRowPainter : public ILinePainter {
 public:
  // Reads the selection, the breakpoint and the active line once, so a painter serves a single
  // line and must not outlive a change to any of them.
  TRowPainter(TLumCustomMemo& memo, TCanvas* canvas, Integer line) : m_(memo), c_(canvas), line_(line) {
    m_.OrderedSelection(sx_, sy_, ex_, ey_);
    // Starts left of the bitmap when the view is scrolled: with leftCol_ 3 and cells 8 pixels wide
    // the first run begins at -24, and its first three characters fall outside.
    x_ = -m_.leftCol_ * m_.charWidth_;
    TLineProp* prop = m_.TextStore()->GetLineProp(line);
    breakpoint_ = prop && prop->Breakpoint;
    active_ = line == m_.activeLine_ && m_.activeLineSettings_->ShowActiveLine();
    noSelection_ = (m_.hideSelection_ && !m_.Focused()) || !m_.HasSelection();
    colours_.Plain = {m_.Font()->Color(), m_.bkColor_, BitsOf(m_.Font()->Style())};
    colours_.Url = {m_.urlStyle_->TextColor, m_.urlStyle_->BkColor, BitsOf(m_.urlStyle_->Style)};
    colours_.None = vcl::clNone;
  }

  // Settles the run's two colours from the weakest claim to the strongest, splits the run into the
  // parts before, inside and after the selection, and lets Draw move x_ for each part.
  void PaintRun(std::string_view text, const TTokenState& state) override {
    if (text.empty()) return;
    TRunLook look = m_.Tokenizer().Look(state, colours_);
    // A forced colour replaces the token's text colour only; the active line and a breakpoint
    // still override it.
    TColor fore = forcedText_ != vcl::clNone ? forcedText_ : look.TextColor, back = look.BkColor;
    if (active_) {
      fore = m_.activeLineSettings_->ActiveLineTextColor();
      back = m_.activeLineSettings_->ActiveLineColor();
    }
    // Tested after the active line, so a breakpoint wins when a line is both.
    if (breakpoint_) {
      fore = m_.breakpointTextColor_;
      back = m_.breakpointColor_;
    }
    // Columns count characters, not bytes, so the run is split through TCharLine; a byte offset
    // could cut a UTF-8 sequence in two.
    TCharLine chars(text);
    Integer c = column_, d = chars.Length();
    // The selection split: characters only, never the space after a line.
    Integer a = 0, b = 0;
    // Here a and b are the selected part counted from the start of the run. With a selection from
    // column 3 to 8 on one line and a run of 4 characters at column 2, a is 1 and b is 6, cut to 4
    // below: characters 1 to 3 are selected.
    if (!noSelection_ && line_ >= sy_ && line_ <= ey_) {
      if (sy_ < line_ && line_ < ey_) {
        a = 0;
        b = d;
      } else if (sy_ == ey_) {
        if (sx_ < c + d && c < ex_) {
          a = sx_ - c;
          b = ex_ - c;
        }
      } else if (line_ == sy_) {
        a = sx_ - c;
        b = d;
      } else {
        a = 0;
        b = ex_ - c;
      }
      // Runs wholly outside the selection come to an empty part here: one that ends before the
      // start column gets a and b equal to d, one that begins after the end column gets a negative
      // b raised to 0.
      a = std::clamp(a, 0, d);
      b = std::clamp(b, 0, d);
      if (b < a) b = a;
    }
    // A block keyword's run keeps its mark outside the selection too.
    if (m_.blockShow_ && ((line_ == m_.blockStartLine_ && c == m_.blockStartCol_) ||
                          (line_ == m_.blockEndLine_ && c == m_.blockEndCol_)))
      back = m_.blockColor_;
    TColor savedFore = fore, savedBack = back;
    uint8_t style = active_ || breakpoint_ ? look.Style : look.Style;
    if (a > 0) Draw(chars.Slice(0, a), fore, back, style);
    if (b > a) {
      // On a line with colours of its own the selected part swaps text and background instead of
      // taking the selection colours.
      if (active_ || breakpoint_)
        Draw(chars.Slice(a, b - a), back, fore, style);
      else
        Draw(chars.Slice(a, b - a), m_.selColor_, m_.selBkColor_, style);
    }
    // With nothing selected a and b are both 0, so this call draws the whole run.
    if (d > b) Draw(chars.Slice(b, d - b), savedFore, savedBack, style);
    // Moved only after the split, which needs the column the run began at.
    column_ += d;
  }

  // Paints nothing itself: the active styler gets the canvas and the word's cells. The position
  // advances with or without a styler, otherwise the next run would land on the same cells and the
  // selection split would be off by the word's length.
  void KeywordFound(std::string_view word, const TTokenState& state) override {
    Integer len = CharLength(word);
    TRect r{x_, 0, x_ + len * m_.charWidth_, m_.lineHeight_};
    if (TLumCustomMemoStyler* styler = m_.ActiveStyler()) styler->KeywordFound(c_, AnsiString(word), r);
    x_ += len * m_.charWidth_;
    column_ += len;
  }

  // After the last run this is the pixel where the text ends, negative when the whole line is
  // scrolled out to the left.
  Integer X() const { return x_; }
  // A folded region's caption: one colour for all its text.
  void ForceTextColor(TColor c) { forcedText_ = c; }

 private:
  // Fills the run's cells first and writes the text over them, then moves x_ to the cell after the
  // run. It leaves column_ alone, which belongs to the callers.
  void Draw(std::string_view text, TColor fore, TColor back, uint8_t style) {
    Integer len = CharLength(text);
    TRect r{x_, 0, x_ + len * m_.charWidth_, m_.lineHeight_};
    c_->Brush()->SetStyle(vcl::bsSolid);
    c_->Brush()->SetColor(back);
    c_->FillRect(r);
    // A clear brush makes the text output leave the cells just filled as they are.
    c_->Brush()->SetStyle(vcl::bsClear);
    c_->Font()->SetColor(fore);
    c_->Font()->SetStyle(StylesOf(style));
    // Every glyph starts at its cell, whatever its style or the font's own
    // fractional advance: the caret, the selection and the mouse count in
    // cells, and a run drawn at the font's advances would end short of
    // where the next run's cell begins.
    AnsiString shown;
    // Plain ASCII without a NUL shows as it is, so the walk through single characters is kept for
    // the other runs.
    if (IsAscii(text) && text.find('\0') == std::string_view::npos) {
      shown.assign(text);
    } else {
      TCharLine chars(text);
      for (Integer i = 0; i < chars.Length(); ++i) shown += CharShown(chars.At(i));
    }
    // One advance for each character: 4 characters at 8 pixels pass {8, 8, 8, 8}, and x_ then
    // moves by 32.
    c_->TextOutDx(r.Left, r.Top, shown, std::vector<Integer>(static_cast<size_t>(len), m_.charWidth_));
    // DrawLine sets only the brush colour before it fills the rest of the row, so the solid style
    // has to be back by then.
    c_->Brush()->SetStyle(vcl::bsSolid);
    x_ += len * m_.charWidth_;
  }

  TLumCustomMemo& m_;
  TCanvas* c_;
  Integer line_;
  // Selection bounds as column and line; the end column is the first one no longer selected.
  Integer sx_ = 0, sy_ = 0, ex_ = 0, ey_ = 0;
  Integer x_ = 0;
  // Column in the line where the next run begins, counted from the line's start whatever the
  // scroll position.
  Integer column_ = 0;
  bool breakpoint_ = false;
  bool active_ = false;
  bool noSelection_ = true;
  TRunColours colours_;
  TColor forcedText_ = vcl::clNone;
};

// Paints the rows from topLine_ down, carrying the token state from one line to the next, then
// whatever surrounds them: the space below, the edges, the right margin line, the gutter and the
// border.
void TLumCustomMemo::Paint() {
  TLumMemoStrings* store = TextStore();
  if (store->UpdateDepth() > 0) return;
  // Has to come before the check below, since lineHeight_ is 0 until the font has been measured.
  ApplyFontIfNeeded();
  TCanvas* canvas = Canvas();
  TRect t = TextRect();
  if (t.Right <= t.Left || t.Bottom <= t.Top || lineHeight_ <= 0) return;

  if (!lineBitmap_) lineBitmap_ = std::make_unique<vcl::TBitmap>();
  lineBitmap_->SetSize(t.Width(), lineHeight_);
  TCanvas* bc = lineBitmap_->Canvas();
  bc->Font()->Assign(canvas->Font());
  bc->Font()->Assign(Font());

  canvas->Brush()->SetStyle(vcl::bsSolid);
  canvas->Brush()->SetColor(bkColor_);
  // CellRect starts the first row one pixel below the top of the text area; this fills that pixel
  // row.
  canvas->FillRect({t.Left, t.Top, t.Right, t.Top + 1});

  TTokenState state;
  // The state at the top line is kept between paints and reused while the top line is the same and
  // the stale states begin only below it.
  if (startStateLine_ == topLine_ && store->TokenStatesStaleFrom() > topLine_) {
    state = startState_;
  } else {
    bool saved = notifications_;
    notifications_ = false;
    state = Tokenizer().LineStartState(*store, topLine_);
    notifications_ = saved;
    startState_ = state;
    startStateLine_ = topLine_;
  }

  const bool strip = codeFolding_->Enabled() && regionCount_ > 0;
  if (strip) {
    canvas->Brush()->SetColor(bkColor_);
    // TextRect already leaves 16 pixels for the strip, so it lies left of t.Left. It is cleared
    // before the loop, which draws the markers on it.
    canvas->FillRect({t.Left - 16 - 2, t.Top, t.Left, t.Bottom});
  }
  // The loop includes this value, so a partly visible last row is drawn too: 100 pixels with rows
  // of 20 give an extent of 4, and rows 0 to 5 are tried.
  Integer rows = GetVisibleExtent(1) + 1;
  Integer row = 0;
  // One before the top line, so the first row counts as following on and keeps the state found
  // above.
  Integer previous = topLine_ - 1;
  for (; row <= rows; ++row) {
    Integer line = VisibleToReal(RealToVisible(topLine_) + row);
    if (line >= store->Count()) break;
    // After the hidden lines of a collapsed region the state is the one the
    // text has there, not the one its first line ends with.
    if (line != previous + 1) {
      TFlagScope quiet(notifications_, false);
      state = Tokenizer().LineStartState(*store, line);
    }
    DrawLine(canvas, line, row, state);
    if (strip) DrawFoldingStrip(canvas, line, row);
    previous = line;
  }
  // The first row not drawn, so its top is where the text ends, whether the lines ran out or the
  // view was filled.
  Integer bottom = CellRect(0, row).Top;
  if (bottom < t.Bottom) {
    canvas->Brush()->SetColor(bkColor_);
    canvas->FillRect({t.Left, bottom, t.Right, t.Bottom});
  }

  canvas->Brush()->SetColor(bkColor_);
  canvas->FillRect({t.Left - 2, t.Top, t.Left, t.Bottom});
  canvas->Pen()->SetColor(vcl::clScrollBar);
  canvas->Brush()->SetColor(vcl::clScrollBar);
  if (HasHorz(scrollBars_) && wordWrap_ == wwNone && hScroll_->Visible()) {
    TRect r = hScroll_->BoundsRect();
    vcl::InflateRect(r, 1, 1);
    canvas->FillRect(r);
  }
  if (HasVert(scrollBars_) && vScroll_->Visible()) {
    TRect r = vScroll_->BoundsRect();
    vcl::InflateRect(r, 1, 1);
    canvas->FillRect(r);
  }

  if (rightMargin_ > 0 && showRightMargin_) {
    // Counted from the first visible column: margin 80 with leftCol_ 5 and cells of 8 pixels
    // stands 600 pixels into the text area. Scrolled out on either side, it is not drawn.
    Integer x = t.Left + canvas->TextWidth("w") * (rightMargin_ - leftCol_);
    canvas->Brush()->SetColor(rightMarginColor_);
    if (x >= t.Left && x < t.Right) canvas->FillRect({x, t.Top, std::min(x + 2, t.Right), t.Bottom});
    canvas->Pen()->SetColor(vcl::clGray);
    canvas->Pen()->SetWidth(1);
  }

  PaintGutter(canvas);

  if (borderStyle_ == vcl::TFormBorderStyle::bsSingle) {
    if (Ctl3D()) {
      // The rectangle begins at -10, so the left and top edges fall outside the control and only
      // the right and bottom ones show.
      Draw3DFrame(canvas, {-10, -10, Width(), Height()}, 1);
    } else {
      canvas->Pen()->SetColor(borderColor_);
      canvas->Pen()->SetWidth(1);
      canvas->MoveTo(0, Height());
      canvas->LineTo(0, 0);
      canvas->LineTo(Width() - 1, 0);
      canvas->LineTo(Width() - 1, Height() - 1);
      canvas->LineTo(0, Height() - 1);
    }
  }
}

// Composes the row in lineBitmap_, which Paint must have created and sized, and copies it out in
// one step. On entry the state is the one at the start of this line; the tokenizer works on it in
// place for the line that follows.
void TLumCustomMemo::DrawLine(TCanvas* canvas, Integer line, Integer row, TTokenState& state) {
  TRect t = TextRect();
  Integer top = CellRect(0, std::max(row, 0)).Top;
  TRect rowRect{t.Left, top, t.Right, top + lineHeight_};
  TCanvas* bc = lineBitmap_->Canvas();
  bc->Brush()->SetStyle(vcl::bsSolid);
  bc->Brush()->SetColor(bkColor_);
  bc->FillRect({0, 0, t.Width(), lineHeight_});
  TLumMemoStrings* store = TextStore();
  if (line < 0 || line >= store->Count()) {
    canvas->Brush()->SetColor(bkColor_);
    canvas->FillRect(rowRect);
    return;
  }

  TRowPainter painter(*this, bc, line);
  const bool collapsed = codeFolding_->Enabled() && IsRegionStart(line) && !IsExpanded(line);
  Integer definition = -1;
  AnsiString caption;
  const bool captioned = collapsed && RegionCaption(line, definition, caption);
  if (captioned) {
    painter.ForceTextColor(codeFolding_->LineColor());
    // The caption is not the line's text, so the caller's state is not advanced over it; Paint
    // fetches a new one after hidden lines.
    TTokenState pending = state;
    painter.PaintRun(caption, pending);
  } else {
    Tokenizer().TokenizeLine(store->LineView(line), state, painter);
  }
  Integer x = painter.X();

  TLineProp* prop = store->GetLineProp(line);
  // The rest of the row follows the same priority as PaintRun, breakpoint before active line, so
  // its colour continues that of the text.
  TColor tail = bkColor_;
  if (prop && prop->Breakpoint)
    tail = breakpointColor_;
  else if (line == activeLine_ && activeLineSettings_->ShowActiveLine())
    tail = activeLineSettings_->ActiveLineColor();
  bc->Brush()->SetColor(tail);
  // The text may end left of the bitmap, hence the lower limit of 0. The last pixel row keeps the
  // plain background.
  if (x < t.Width()) bc->FillRect({std::max(x, 0), 0, t.Width(), lineHeight_ - 1});
  if (collapsed && !captioned) {
    // The hidden lines: a box with three dots after the text.
    bc->Pen()->SetColor(codeFolding_->LineColor());
    bc->Pen()->SetWidth(1);
    bc->Brush()->SetColor(bkColor_);
    bc->Rectangle(x + 5, 0, x + 30, lineHeight_);
    bc->Brush()->SetColor(codeFolding_->LineColor());
    for (Integer dot : {9, 17, 25}) bc->FillRect({x + dot, lineHeight_ - 6, x + dot + 2, lineHeight_ - 4});
  }

  if (prop) {
    // Starts and lengths are parallel lists; the loop stops at the shorter.
    for (Integer i = 0; i < prop->UnderlineStarts.Count() && i < prop->UnderlineLengths.Count(); ++i) {
      Integer s = prop->UnderlineStarts.Items(i), n = prop->UnderlineLengths.Items(i);
      // Cut at the left edge of the view: start 2 and length 5 with leftCol_ 4 give cells 0 to 3.
      // A mark scrolled out entirely has a equal to b and is skipped.
      Integer a = std::max(s - leftCol_, 0), b = std::max(s + n - leftCol_, 0);
      if (a != b) WavyLine(bc, {a * charWidth_, 0, b * charWidth_, lineHeight_ - 2});
    }
  }
  if (blockShow_ && blockLineColor_ != vcl::clNone) {
    auto mark = [&](Integer col, Integer len) {
      bc->Pen()->SetColor(blockLineColor_);
      bc->MoveTo((col - leftCol_) * charWidth_, lineHeight_ - 2);
      bc->LineTo((col + len - leftCol_) * charWidth_, lineHeight_ - 2);
    };
    // A negative column means there is no keyword to mark at that end of the block.
    if (line == blockStartLine_ && blockStartCol_ >= 0) mark(blockStartCol_, blockStartLen_);
    if (line == blockEndLine_ && blockEndCol_ >= 0) mark(blockEndCol_, blockEndLen_);
  }
  canvas->CopyRect(rowRect, bc, {0, 0, t.Width(), lineHeight_});
}

void TLumCustomMemo::DrawFoldingStrip(TCanvas* canvas, Integer line, Integer row) {
  TLineProp* prop = TextStore()->GetLineProp(line);
  if (!prop) return;
  const Integer x = TextRect().Left - 16;
  const Integer y = CellRect(0, std::max(row, 0)).Top;
  const Integer h = lineHeight_;
  // Centres the 9 pixel box in the row: a height of 17 gives 4, so the box spans pixels 4 to 13.
  const Integer m = (h - 9) / 2;
  const bool collapsed = prop->RegionStart && !prop->Expanded;
  canvas->Pen()->SetStyle(vcl::psSolid);
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetColor(codeFolding_->LineColor());
  if (prop->InRegion) {
    // Nothing is shown below a collapsed region that reaches the last line, so its vertical line
    // stops at the box.
    bool toLastLine = collapsed && RegionEndLine(line) == LineCount() - 1;
    canvas->MoveTo(x + 6, y);
    canvas->LineTo(x + 6, toLastLine ? y + m : y + h);
  }
  if (prop->RegionEndCount() > 0) {
    canvas->MoveTo(x + 6, y + h - 1);
    canvas->LineTo(x + 10, y + h - 1);
  }
  if (!prop->RegionStart) return;
  // Joins the bottom of the box to the line that the next row of the open region draws from its
  // top.
  if (!collapsed) {
    canvas->MoveTo(x + 6, y + m + 9);
    canvas->LineTo(x + 6, y + h);
  }
  vcl::TBitmap* glyph = collapsed ? codeFolding_->ExpandGlyph() : codeFolding_->CollapsedGlyph();
  // A glyph takes the place of the drawn box; one wider than 16 pixels is squeezed to fit the
  // strip.
  if (glyph && !glyph->Empty()) {
    if (glyph->Width() > 16)
      canvas->StretchDraw({x, y + m, x + 16, y + m + 9}, glyph);
    else
      canvas->Draw(x + 2, y + m, glyph);
    return;
  }
  canvas->Brush()->SetStyle(vcl::bsSolid);
  canvas->Brush()->SetColor(bkColor_);
  canvas->Rectangle(x + 2, y + m, x + 11, y + m + 9);
  canvas->MoveTo(x + 4, y + m + 4);
  canvas->LineTo(x + 9, y + m + 4);
  // The vertical stroke turns the minus of an open region into the plus of a collapsed one.
  if (collapsed) {
    canvas->MoveTo(x + 6, y + m + 2);
    canvas->LineTo(x + 6, y + m + 7);
  }
}

void TLumCustomMemo::WavyLine(TCanvas* canvas, const TRect& r) {
  canvas->Pen()->SetColor(vcl::clRed);
  canvas->Pen()->SetWidth(1);
  // Rounds down to an even pixel, for negative values too: 5 becomes 4 and -3 becomes -4.
  Integer x = r.Left - (((r.Left % 2) + 2) % 2);
  // The phase comes from the position and not from the start of the mark, so x = 4 begins low and
  // x = 6 high, and neighbouring marks join into one wave.
  bool down = (x / 2) % 2 == 0;
  canvas->MoveTo(x, down ? r.Bottom + 1 : r.Bottom - 1);
  while (x < r.Right) {
    x += 2;
    down = !down;
    canvas->LineTo(x, down ? r.Bottom + 1 : r.Bottom - 1);
  }
}

void TLumCustomMemo::GradientFill(TCanvas* canvas, TColor from, TColor to, bool horizontal, const TRect& r,
                                  Integer steps) {
  steps = std::max(steps, 1);
  // System colours are indexes, not channel values, and must be resolved before the channels are
  // mixed.
  from = vcl::ColorToRGB(from);
  to = vcl::ColorToRGB(to);
  Integer extent = horizontal ? r.Width() : r.Height();
  // Rounded up so the bands cover the whole extent: 100 pixels in 30 steps give bands of 4, the
  // first 25 fill the area, and the check before Rectangle drops the empty rest.
  Integer band = (extent + steps - 1) / steps;
  for (Integer i = 0; i < steps; ++i) {
    auto mix = [&](int shift) {
      int a = static_cast<int>((from >> shift) & 0xFF), b = static_cast<int>((to >> shift) & 0xFF);
      // Goes from a in the first band to b in the last: 0 to 200 in 5 steps is 100 at i = 2. A
      // single step keeps the first colour and avoids dividing by 0.
      int v = steps > 1 ? a + (b - a) * i / (steps - 1) : a;
      return static_cast<TColor>(v) << shift;
    };
    TColor c = mix(0) | mix(8) | mix(16);
    canvas->Pen()->SetColor(c);
    canvas->Brush()->SetColor(c);
    TRect b = horizontal ? TRect{r.Left + i * band, r.Top, std::min(r.Left + (i + 1) * band, r.Right), r.Bottom}
                         : TRect{r.Left, r.Top + i * band, r.Right, std::min(r.Top + (i + 1) * band, r.Bottom)};
    if (b.Right > b.Left && b.Bottom > b.Top) canvas->Rectangle(b);
  }
}

void TLumCustomMemo::Draw3DFrame(TCanvas* canvas, const TRect& r, Integer kind) {
  static const TColor kColours[4][4] = {{0xD0D0D0, 0xFFFFFF, 0x808080, 0x000000},
                                        {0x808080, 0x000000, 0xD0D0D0, 0xFFFFFF},
                                        {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x808080},
                                        {0x808080, 0xFFFFFF, 0xFFFFFF, 0x808080}};
  // Each row holds the outer left and top, the inner left and top, the inner right and bottom, and
  // the outer right and bottom colour. The inner two are used for kinds 0 and 1 only.
  const TColor* c = kColours[std::clamp(kind, 0, 3)];
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetColor(c[0]);
  canvas->MoveTo(r.Left, r.Bottom - 1);
  canvas->LineTo(r.Left, r.Top);
  canvas->LineTo(r.Right, r.Top);
  if (kind == 0 || kind == 1) {
    canvas->Pen()->SetColor(c[1]);
    canvas->MoveTo(r.Left + 1, r.Bottom - 2);
    canvas->LineTo(r.Left + 1, r.Top + 1);
    canvas->LineTo(r.Right - 1, r.Top + 1);
    canvas->Pen()->SetColor(c[2]);
    canvas->MoveTo(r.Left + 1, r.Bottom - 2);
    canvas->LineTo(r.Right - 2, r.Bottom - 2);
    canvas->LineTo(r.Right - 2, r.Top + 1);
  }
  canvas->Pen()->SetColor(c[3]);
  canvas->MoveTo(r.Left, r.Bottom - 1);
  canvas->LineTo(r.Right - 1, r.Bottom - 1);
  canvas->LineTo(r.Right - 1, r.Top);
}

}  // namespace memo
