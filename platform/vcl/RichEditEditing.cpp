// Typing into the rich-text control: a caret and a selection over the
// plain text, keys that move them, and edits that keep the runs in the
// form the reader gives them (none empty, no two neighbours alike), so
// that what is written back reads again as the same runs.
#include <algorithm>
#include <cstdlib>

#include "rtl/CodePages.h"
#include "vcl/Caret.h"
#include "vcl/Messages.h"
#include "vcl/RichEdit.h"

namespace vcl {

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool IsWordChar(char c) {
  return c != ' ' && c != '\t' && c != '\r' && c != '\n';
}

}  // namespace

size_t TRichEdit::TextSize() const {
  size_t n = 0;
  for (const auto& run : document_.Runs) n += run.Text.size();
  return n;
}

Integer TRichEdit::SelStart() const { return static_cast<Integer>(std::min(anchor_, caret_)); }

Integer TRichEdit::SelLength() const {
  return static_cast<Integer>(std::max(anchor_, caret_) - std::min(anchor_, caret_));
}

AnsiString TRichEdit::SelText() const {
  return PlainText().substr(std::min(anchor_, caret_), std::max(anchor_, caret_) - std::min(anchor_, caret_));
}

size_t TRichEdit::PrevChar(size_t offset) const {
  if (offset == 0) return 0;
  const AnsiString text = PlainText();
  offset = std::min(offset, text.size());
  if (offset >= 2 && text[offset - 2] == '\r' && text[offset - 1] == '\n') return offset - 2;
  --offset;
  while (offset > 0 && IsContinuation(text[offset])) --offset;
  return offset;
}

size_t TRichEdit::NextChar(size_t offset) const {
  const AnsiString text = PlainText();
  if (offset >= text.size()) return text.size();
  if (text[offset] == '\r' && offset + 1 < text.size() && text[offset + 1] == '\n') return offset + 2;
  ++offset;
  while (offset < text.size() && IsContinuation(text[offset])) ++offset;
  return offset;
}

void TRichEdit::SetSelection(Integer anchor, Integer caret) {
  // Offsets from outside are brought onto a character's start.
  const size_t size = TextSize();
  auto snap = [&](Integer v) {
    size_t o = std::min(static_cast<size_t>(std::max<Integer>(v, 0)), size);
    const AnsiString text = PlainText();
    while (o > 0 && o < text.size() && (IsContinuation(text[o]) || (text[o] == '\n' && text[o - 1] == '\r'))) --o;
    return o;
  };
  anchor_ = snap(anchor);
  caret_ = snap(caret);
  column_.reset();
  typingStyle_.reset();
  SelectionMoved();
}

void TRichEdit::SelectAll() {
  anchor_ = 0;
  caret_ = TextSize();
  column_.reset();
  typingStyle_.reset();
  SelectionMoved();
}

// Makes a run start at offset; answers the index of that run (the run
// count when offset is the end).
size_t TRichEdit::SplitAt(size_t offset) {
  size_t start = 0;
  auto& runs = document_.Runs;
  for (size_t i = 0; i < runs.size(); ++i) {
    const size_t end = start + runs[i].Text.size();
    if (offset == start) return i;
    if (offset < end) {
      rtl::TRichTextRun tail = runs[i];
      tail.Text = runs[i].Text.substr(offset - start);
      runs[i].Text.resize(offset - start);
      runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
      return i + 1;
    }
    start = end;
  }
  return runs.size();
}

void TRichEdit::Normalize() {
  std::vector<rtl::TRichTextRun> out;
  for (auto& run : document_.Runs) {
    if (run.Text.empty()) continue;
    if (!out.empty() && out.back().SameStyle(run))
      out.back().Text += run.Text;
    else
      out.push_back(std::move(run));
  }
  document_.Runs = std::move(out);
}

rtl::TRichTextRun TRichEdit::StyleAt(size_t offset) const {
  // The character before the offset decides; at the start, the first one.
  rtl::TRichTextRun style;
  size_t start = 0;
  for (const auto& run : document_.Runs) {
    style = run;
    if (offset <= start + run.Text.size() && offset > start) break;
    if (offset == 0) break;
    start += run.Text.size();
  }
  style.Text.clear();
  return style;
}

void TRichEdit::ReplaceRange(size_t from, size_t to, const AnsiString& text, const rtl::TRichTextRun& style) {
  const size_t first = SplitAt(from);
  const size_t last = SplitAt(to);
  auto& runs = document_.Runs;
  runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(first), runs.begin() + static_cast<std::ptrdiff_t>(last));
  if (!text.empty()) {
    rtl::TRichTextRun run = style;
    run.Text = text;
    runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(first), run);
  }
  Normalize();
}

void TRichEdit::InsertText(const AnsiString& text) {
  const size_t from = std::min(anchor_, caret_);
  const size_t to = std::max(anchor_, caret_);
  if (text.empty() && from == to) return;
  const rtl::TRichTextRun style = typingStyle_ ? *typingStyle_ : StyleAt(from == to ? from : from + 1);
  // A lone CR or LF typed or pasted is a paragraph end like the rest.
  AnsiString clean;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      clean += "\r\n";
    } else {
      clean += c;
    }
  }
  ReplaceRange(from, to, clean, style);
  anchor_ = caret_ = from + clean.size();
  column_.reset();
  if (!clean.empty()) typingStyle_.reset();
  Edited();
}

void TRichEdit::DeleteSelection() {
  if (anchor_ == caret_) return;
  const size_t from = std::min(anchor_, caret_);
  ReplaceRange(from, std::max(anchor_, caret_), {}, {});
  anchor_ = caret_ = from;
  column_.reset();
  Edited();
}

void TRichEdit::ToggleSelStyle(TFontStyle style) {
  auto flag = [style](rtl::TRichTextRun& run) -> bool& {
    return style == fsBold ? run.Bold : style == fsItalic ? run.Italic : run.Underline;
  };
  if (style != fsBold && style != fsItalic && style != fsUnderline) return;
  if (anchor_ == caret_) {
    rtl::TRichTextRun typing = typingStyle_ ? *typingStyle_ : StyleAt(caret_);
    flag(typing) = !flag(typing);
    typingStyle_ = typing;
    SelectionMoved();
    return;
  }
  const size_t first = SplitAt(std::min(anchor_, caret_));
  const size_t last = SplitAt(std::max(anchor_, caret_));
  auto& runs = document_.Runs;
  bool all = true;
  for (size_t i = first; i < last; ++i) all = all && flag(runs[i]);
  for (size_t i = first; i < last; ++i) flag(runs[i]) = !all;
  Normalize();
  Edited();
}

void TRichEdit::SetSelColor(TColor color) {
  const int64_t value = color == clNone || color == clDefault ? -1 : static_cast<int64_t>(ColorToRGB(color));
  if (anchor_ == caret_) {
    rtl::TRichTextRun typing = typingStyle_ ? *typingStyle_ : StyleAt(caret_);
    typing.Color = value;
    typingStyle_ = typing;
    return;
  }
  const size_t first = SplitAt(std::min(anchor_, caret_));
  const size_t last = SplitAt(std::max(anchor_, caret_));
  for (size_t i = first; i < last; ++i) document_.Runs[i].Color = value;
  Normalize();
  Edited();
}

TFontStyles TRichEdit::SelStyle() const {
  const rtl::TRichTextRun style =
      anchor_ == caret_ ? (typingStyle_ ? *typingStyle_ : StyleAt(caret_)) : StyleAt(std::min(anchor_, caret_) + 1);
  TFontStyles out;
  if (style.Bold) out.Include(fsBold);
  if (style.Italic) out.Include(fsItalic);
  if (style.Underline) out.Include(fsUnderline);
  return out;
}

bool TRichEdit::ContentChanged() const {
  if (!modified_) return false;
  if (document_.Runs.size() != loadedRuns_.size()) return true;
  for (size_t i = 0; i < loadedRuns_.size(); ++i)
    if (document_.Runs[i].Text != loadedRuns_[i].Text || !document_.Runs[i].SameStyle(loadedRuns_[i])) return true;
  return false;
}

AnsiString TRichEdit::RichText() const {
  return rtl::WriteRichText(document_, const_cast<TRichEdit*>(this)->Font()->Name());
}

void TRichEdit::SetFormatRect(const TRect& r) {
  formatRect_ = r;
  Invalidate();
  PlaceCaret();
}

TRect TRichEdit::FormatRect() const {
  if (formatRect_.Right <= formatRect_.Left || formatRect_.Bottom <= formatRect_.Top) return ClientRect();
  return formatRect_;
}

void TRichEdit::Change() {
  if (OnChange) OnChange(this);
}

void TRichEdit::Edited() {
  modified_ = true;
  Invalidate();
  Change();
  SelectionMoved();
}

void TRichEdit::SelectionMoved() {
  ScrollToCaret();
  Invalidate();
  PlaceCaret();
  if (OnSelectionChange) OnSelectionChange(this);
}

// ----- layout for the caret -----

std::vector<TRichEdit::TLine> TRichEdit::EditLayout() {
  const TRect r = FormatRect();
  return Layout(Canvas(), r.Right - r.Left);
}

size_t TRichEdit::LineOf(const std::vector<TLine>& lines, size_t offset) const {
  size_t index = 0;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].Start <= offset) index = i;
  return index;
}

Integer TRichEdit::XOf(TCanvas* canvas, const TLine& line, size_t offset) const {
  TFont base;
  base.Assign(const_cast<TRichEdit*>(this)->Font());
  for (const TPiece& piece : line.Pieces) {
    if (offset < piece.Start || offset >= piece.Start + piece.Length) continue;
    if (piece.Text.empty()) return piece.X;
    ApplyRunFont(canvas, base, piece.Run);
    return piece.X + canvas->TextWidth(piece.Text.substr(0, offset - piece.Start));
  }
  // After the last piece of the line (or on an empty line).
  for (const TPiece& piece : line.Pieces)
    if (offset < piece.Start) return piece.X;
  return line.Width;
}

size_t TRichEdit::OffsetAt(TCanvas* canvas, const std::vector<TLine>& lines, Integer x, Integer y) const {
  if (lines.empty()) return 0;
  size_t index = lines.size() - 1;
  Integer top = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (y < top + lines[i].Height) {
      index = i;
      break;
    }
    top += lines[i].Height;
  }
  const TLine& line = lines[index];
  // The line's offsets end where the next line begins (less its break).
  size_t end = index + 1 < lines.size() ? lines[index + 1].Start : TextSize();
  const AnsiString text = PlainText();
  if (index + 1 < lines.size() && end >= 2 && text.compare(end - 2, 2, "\r\n") == 0) end -= 2;
  size_t best = line.Start;
  Integer bestDistance = std::abs(XOf(canvas, line, line.Start) - x);
  for (size_t o = NextChar(line.Start); o <= end && o > best; o = NextChar(o)) {
    const Integer d = std::abs(XOf(canvas, line, o) - x);
    if (d < bestDistance) {
      best = o;
      bestDistance = d;
    }
    if (o == end) break;
  }
  return best;
}

TRect TRichEdit::CaretRect() {
  const TRect r = FormatRect();
  const std::vector<TLine> lines = EditLayout();
  const size_t index = LineOf(lines, caret_);
  Integer y = r.Top - scrollY_;
  for (size_t i = 0; i < index; ++i) y += lines[i].Height;
  const Integer x = r.Left + XOf(Canvas(), lines[index], caret_);
  return {x, y, x + 1, y + lines[index].Height};
}

void TRichEdit::ScrollToCaret() {
  if (!HandleAllocated()) return;
  const TRect r = FormatRect();
  const std::vector<TLine> lines = EditLayout();
  const size_t index = LineOf(lines, caret_);
  Integer top = 0;
  for (size_t i = 0; i < index; ++i) top += lines[i].Height;
  const Integer bottom = top + lines[index].Height;
  const Integer height = r.Bottom - r.Top;
  Integer scroll = scrollY_;
  if (bottom - scroll > height) scroll = bottom - height;
  if (top < scroll) scroll = top;
  scroll = std::max<Integer>(scroll, 0);
  if (scroll != scrollY_) {
    scrollY_ = scroll;
    Invalidate();
  }
}

void TRichEdit::PlaceCaret() {
  if (!HandleAllocated() || !Focused()) return;
  const TRect c = CaretRect();
  const TCaretState state = GetCaretState();
  if (state.Owner != Handle() || state.Bounds.Bottom - state.Bounds.Top != c.Bottom - c.Top) {
    CreateCaret(Handle(), 1, c.Bottom - c.Top);
    ShowCaret(Handle());
  }
  SetCaretPos(c.Left, c.Top);
}

void TRichEdit::MoveCaret(size_t caret, bool extend, bool keepColumn) {
  caret_ = std::min(caret, TextSize());
  if (!extend) anchor_ = caret_;
  if (!keepColumn) column_.reset();
  typingStyle_.reset();
  SelectionMoved();
}

// ----- input -----

void TRichEdit::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_SETFOCUS:
      TCustomControl::Dispatch(m);
      PlaceCaret();
      return;
    case WM_KILLFOCUS:
      TCustomControl::Dispatch(m);
      if (GetCaretState().Owner == Handle()) DestroyCaret();
      return;
    case WM_GETDLGCODE:
      m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      return;
    case CM_WANTSPECIALKEY:
      // Enter starts a new paragraph.
      if (m.WParam == VK_RETURN) {
        m.Result = 1;
        return;
      }
      TCustomControl::Dispatch(m);
      return;
    default:
      TCustomControl::Dispatch(m);
  }
}

void TRichEdit::KeyDown(Word& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  if (key == 0) return;
  const bool extend = shift.Contains(ssShift);
  const bool ctrl = shift.Contains(ssCtrl);
  const AnsiString text = PlainText();
  switch (key) {
    case VK_LEFT:
      if (!extend && anchor_ != caret_)
        MoveCaret(std::min(anchor_, caret_), false);
      else if (ctrl) {
        size_t o = caret_;
        while (o > 0 && !IsWordChar(text[o - 1])) o = PrevChar(o);
        while (o > 0 && IsWordChar(text[o - 1])) o = PrevChar(o);
        MoveCaret(o, extend);
      } else {
        MoveCaret(PrevChar(caret_), extend);
      }
      break;
    case VK_RIGHT:
      if (!extend && anchor_ != caret_)
        MoveCaret(std::max(anchor_, caret_), false);
      else if (ctrl) {
        size_t o = caret_;
        while (o < text.size() && IsWordChar(text[o])) o = NextChar(o);
        while (o < text.size() && !IsWordChar(text[o])) o = NextChar(o);
        MoveCaret(o, extend);
      } else {
        MoveCaret(NextChar(caret_), extend);
      }
      break;
    case VK_HOME:
    case VK_END: {
      if (ctrl) {
        MoveCaret(key == VK_HOME ? 0 : text.size(), extend);
        break;
      }
      const std::vector<TLine> lines = EditLayout();
      const size_t index = LineOf(lines, caret_);
      if (key == VK_HOME) {
        MoveCaret(lines[index].Start, extend);
      } else {
        size_t end = index + 1 < lines.size() ? lines[index + 1].Start : text.size();
        if (index + 1 < lines.size() && end >= 2 && text.compare(end - 2, 2, "\r\n") == 0) end -= 2;
        MoveCaret(end, extend);
      }
      break;
    }
    case VK_UP:
    case VK_DOWN: {
      const std::vector<TLine> lines = EditLayout();
      const size_t index = LineOf(lines, caret_);
      if (!column_) column_ = XOf(Canvas(), lines[index], caret_);
      if (key == VK_UP && index == 0) break;
      if (key == VK_DOWN && index + 1 >= lines.size()) break;
      const size_t target = key == VK_UP ? index - 1 : index + 1;
      Integer y = 0;
      for (size_t i = 0; i < target; ++i) y += lines[i].Height;
      const Integer column = *column_;
      MoveCaret(OffsetAt(Canvas(), lines, column, y), extend, true);
      break;
    }
    case VK_DELETE:
      if (anchor_ == caret_) anchor_ = NextChar(caret_);
      DeleteSelection();
      break;
    default:
      if (ctrl && key == 'A') {
        SelectAll();
      } else if (ctrl && (key == 'B' || key == 'I' || key == 'U')) {
        ToggleSelStyle(key == 'B' ? fsBold : key == 'I' ? fsItalic : fsUnderline);
      } else {
        return;
      }
      break;
  }
  key = 0;
}

void TRichEdit::KeyPress(WideChar& key) {
  TCustomControl::KeyPress(key);
  if (key == 0) return;
  if (key == '\b') {
    if (anchor_ == caret_) anchor_ = PrevChar(caret_);
    DeleteSelection();
  } else if (key == '\r') {
    InsertText("\r\n");
  } else if (key == '\t' || key >= 0x20) {
    // A surrogate's first half waits for its second.
    std::u16string unit;
    if (key >= 0xD800 && key <= 0xDBFF) {
      pendingHigh_ = key;
      key = 0;
      return;
    }
    if (key >= 0xDC00 && key <= 0xDFFF) {
      if (pendingHigh_ == 0) {
        key = 0;
        return;
      }
      unit += pendingHigh_;
    }
    pendingHigh_ = 0;
    unit += static_cast<char16_t>(key);
    InsertText(rtl::WideToUtf8(unit));
  } else {
    // Other control characters (those of Ctrl+B and the like) are no text.
    return;
  }
  key = 0;
}

void TRichEdit::MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  if (CanFocus() && !Focused()) SetFocus();
  const TRect r = FormatRect();
  MoveCaret(OffsetAt(Canvas(), EditLayout(), x - r.Left, y - r.Top + scrollY_), shift.Contains(ssShift));
}

void TRichEdit::MouseMove(TShiftState shift, Integer x, Integer y) {
  TCustomControl::MouseMove(shift, x, y);
  if (!shift.Contains(ssLeft)) return;
  const TRect r = FormatRect();
  const size_t o = OffsetAt(Canvas(), EditLayout(), x - r.Left, y - r.Top + scrollY_);
  if (o != caret_) MoveCaret(o, true);
}

}  // namespace vcl
