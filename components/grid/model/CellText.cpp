/*
 * Decides how a cell's text shows and where plain text and the sort indicator go, in functions
 * that keep no state between calls. PlanCellText settles the text kind first, then masks and
 * aligns. HTML and rich text leave at that point, wide text gets its own flags, and the rest goes
 * on to the link and line handling. PlanPlainTextLayout takes the measured text width as input, so
 * the caller must measure first.
 */
#include "grid/model/CellText.h"

#include <algorithm>

#include "rtl/Strings.h"

namespace grid {

namespace {

Cardinal HorizontalFlag(TAlignment a) {
  return a == taRightJustify ? drawtext::Right : a == taCenter ? drawtext::Center : drawtext::Left;
}

Cardinal VerticalFlag(TVAlignment a) {
  return a == vtaBottom ? drawtext::Bottom : a == vtaCenter ? drawtext::VCenter : drawtext::Top;
}

// One "*" per character (not per byte).
AnsiString Masked(const AnsiString& text) {
  // Bytes of the form 10xxxxxx continue a UTF-8 character and add nothing: the two bytes C3 A9
  // give one "*". Line breaks become "*" too.
  AnsiString out;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) out += '*';
  return out;
}

}  // namespace

TCellTextPlan PlanCellText(const TCellTextInput& in) {
  TCellTextPlan plan;
  plan.Shown = in.Text;
  plan.Kind = GetTextKind(plan.Shown, in.EnableHTML);
  // The kind is taken again from the replacement text, so a formula whose result is HTML leaves
  // here as HTML.
  if (plan.Kind == TTextKind::tkFormula) {
    plan.Shown = in.FilterText;
    plan.Kind = GetTextKind(plan.Shown, in.EnableHTML);
  }
  // Masking follows the kind tests, which need the real text, and precedes the line handling,
  // which then finds no CR to cut at.
  if (in.Password) plan.Shown = Masked(plan.Shown);
  // A mirrored cell shows its left at the right: the alignment turns with it.
  const TAlignment shownAlign = !in.Mirrored            ? in.HAlign
                                : in.HAlign == taLeftJustify ? taRightJustify
                                : in.HAlign == taRightJustify ? taLeftJustify
                                                              : in.HAlign;
  const Cardinal aligned = HorizontalFlag(shownAlign) | VerticalFlag(in.VAlign);
  switch (plan.Kind) {
    case TTextKind::tkHTML:
    case TTextKind::tkRTF:
      return plan;
    case TTextKind::tkWide:
      plan.Flags = aligned | drawtext::NoPrefix | drawtext::EndEllipsis |
                   (in.WordWrap || in.Multilinecells ? drawtext::WordBreak : drawtext::SingleLine);
      return plan;
    default:
      break;
  }
  if (in.URLShow && HasURLScheme(plan.Shown)) {
    // Link is set before the scheme is stripped, as the text no longer shows it afterwards.
    plan.Link = true;
    if (!in.URLFull) StripURLScheme(plan.Shown);
  }
  Cardinal flags = drawtext::EditControl;
  // Without multi-line cells a text counts as one line whatever it holds.
  const bool oneLine = !in.Multilinecells || plan.Shown.find('\r') == AnsiString::npos;
  // "a", CR, LF, "b" becomes "a" here; a lone LF is not looked for. SingleLine replaces
  // EditControl rather than joining it.
  if (oneLine && !in.WordWrap) {
    const size_t cr = plan.Shown.find('\r');
    if (cr != AnsiString::npos) plan.Shown.erase(cr);
    flags = drawtext::SingleLine | (in.EnhTextSize ? drawtext::EndEllipsis : 0);
  } else if (in.WordWrap && !in.Multilinecells && in.EnhTextSize) {
    flags |= drawtext::EndEllipsis;
  }
  // The 0 for multi-line cells leaves SingleLine out, so text that holds a CR keeps its lines
  // without wrapping.
  const Cardinal wrap =
      in.WordWrap ? drawtext::WordBreak | drawtext::EditControl : in.Multilinecells ? 0 : drawtext::SingleLine;
  plan.Flags = flags | drawtext::ExpandTabs | drawtext::NoPrefix | wrap | aligned |
               (in.RightToLeft ? drawtext::RtlReading : 0);
  return plan;
}

// Left and right trade places so that Left stays the smaller: 10..30 in a width of 100 becomes
// 70..90.
TTextRect MirrorTextRect(const TTextRect& r, Integer clientWidth) {
  return {clientWidth - r.Right, r.Top, clientWidth - r.Left, r.Bottom};
}

TTextLayout PlanPlainTextLayout(const TTextLayoutInput& in) {
  TTextLayout out;
  TTextRect rt = in.Text;
  if (in.HAlign == taCenter && in.SortIndicator) rt.Left += 10;
  if (in.HAlign == taLeftJustify)
    rt.Right -= in.SortSpace;
  else
    rt.Left += in.SortSpace;
  if (in.FilterGlyph) rt.Right -= 16;
  out.Text = rt;
  // The room taken off the text above stays reserved even when the indicator is not drawn.
  if (!in.SortIndicator || !in.SortIndicatorDrawn) return out;
  TTextRect c = in.Content;
  if (in.FilterGlyph) c.Right -= 16;
  // For content 0..100, a text 200 wide counts as 84, which puts a left-aligned cell's indicator
  // at 94, still inside; a text 30 wide puts it at 40.
  const Integer w = std::max<Integer>(0, std::min<Integer>(c.Right - c.Left - 16, in.TextWidth));
  out.Indicator = true;
  switch (in.HAlign) {
    case taLeftJustify: out.IndicatorX = c.Left + w + 10 + in.GraphicOffset; break;
    case taRightJustify: out.IndicatorX = c.Right - w - 10; break;
    case taCenter: out.IndicatorX = c.Left + 8; break;
  }
  switch (in.VAlign) {
    case vtaTop: out.IndicatorY = c.Top + 8; break;
    case vtaCenter: out.IndicatorY = c.Top + (c.Bottom - c.Top) / 2; break;
    case vtaBottom: out.IndicatorY = c.Bottom - 8; break;
  }
  return out;
}

}  // namespace grid
