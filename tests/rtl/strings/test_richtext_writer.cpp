// The rich-text writer against our own reader: whatever runs go out come
// back run for run, over hand-picked cases and a seeded random sample that
// mixes styles, colours, RTF's special characters, line ends, non-BMP
// characters and control characters.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "rtl/RichText.h"

using rtl::ReadRichText;
using rtl::TRichTextDocument;
using rtl::TRichTextRun;
using rtl::WriteRichText;

namespace {

TRichTextRun MakeRun(const std::string& text, bool b = false, bool i = false, bool u = false, double size = 0,
                 int64_t color = -1) {
  TRichTextRun r;
  r.Text = text;
  r.Bold = b;
  r.Italic = i;
  r.Underline = u;
  r.FontSize = size;
  r.Color = color;
  return r;
}

// What the reader promises of its runs: none empty, no two neighbours of
// one style.
std::vector<TRichTextRun> Normalized(const std::vector<TRichTextRun>& runs) {
  std::vector<TRichTextRun> out;
  for (const TRichTextRun& r : runs) {
    if (r.Text.empty()) continue;
    if (!out.empty() && out.back().SameStyle(r))
      out.back().Text += r.Text;
    else
      out.push_back(r);
  }
  return out;
}

void ExpectSameRuns(const std::vector<TRichTextRun>& got, const std::vector<TRichTextRun>& want,
                    const std::string& rtf) {
  ASSERT_EQ(got.size(), want.size()) << rtf;
  for (size_t k = 0; k < want.size(); ++k) {
    EXPECT_EQ(got[k].Text, want[k].Text) << k << " " << rtf;
    EXPECT_TRUE(got[k].SameStyle(want[k])) << k << " " << rtf;
  }
}

bool AllPrintableAscii(const std::string& s) {
  for (char c : s)
    if (!(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F))) return false;
  return true;
}

}  // namespace

TEST(RichTextWriter, WritesOneGroupPerRun) {
  TRichTextDocument doc;
  doc.Runs = {MakeRun("Hello "), MakeRun("bold", true, false, false, 12), MakeRun(" red\r\n", false, true, true, 0, 0x0000FF),
              MakeRun("a{b}c\\d\t\u00e9")};
  EXPECT_EQ(WriteRichText(doc, "Tahoma"),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil Tahoma;}}"
            "{\\colortbl ;\\red255\\green0\\blue0;}\r\n\\pard "
            "{Hello }{\\b\\fs24 bold}{\\i\\ul\\cf1  red\\par\r\n}{a\\{b\\}c\\\\d\\tab \\u233?}\r\n}");
}

TEST(RichTextWriter, HandPickedRunsComeBackFromTheReader) {
  const std::vector<std::vector<TRichTextRun>> cases = {
      {},
      {MakeRun("plain")},
      {MakeRun(" leading blank", true), MakeRun("  two blanks")},
      {MakeRun("\\{}", false, false, true)},
      {MakeRun("line one\r\nline two\r\n\r\n")},
      {MakeRun("tab\there", false, false, false, 9.5)},
      // The same colour twice shares one table entry; black is a colour.
      {MakeRun("r", false, false, false, 0, 0x0000FF), MakeRun("g", true, false, false, 0, 0x00FF00),
       MakeRun("r again", false, true, false, 0, 0x0000FF), MakeRun("black", false, false, false, 0, 0)},
      // Outside ASCII: Latin, the euro, CJK, a character outside the BMP
      // (a surrogate pair, above 32767 as a negative \u), DEL and NUL.
      {MakeRun("\u00fc\u20ac\u3042 \U0001F600 \x7f"), MakeRun(std::string("nul:\0.", 6), true)},
      {MakeRun("big", false, false, false, 1638), MakeRun("tiny", false, false, false, 0.5)},
  };
  for (const auto& runs : cases) {
    TRichTextDocument doc;
    doc.Runs = runs;
    const std::string rtf = WriteRichText(doc, "Arial");
    EXPECT_TRUE(AllPrintableAscii(rtf)) << rtf;
    ExpectSameRuns(ReadRichText(rtf).Runs, Normalized(runs), rtf);
  }
}

TEST(RichTextWriter, MalformedUtf8IsReplacedAndLoneLineEndsKept) {
  TRichTextDocument doc;
  doc.Runs = {MakeRun("a\xff" "b\xc3"), MakeRun("c\rd\ne", true)};
  const std::string rtf = WriteRichText(doc);
  EXPECT_TRUE(AllPrintableAscii(rtf)) << rtf;
  ExpectSameRuns(ReadRichText(rtf).Runs, {MakeRun("a\uFFFDb\uFFFD"), MakeRun("c\rd\ne", true)}, rtf);
  // A font name cannot break out of the font table.
  EXPECT_EQ(ReadRichText(WriteRichText(doc, "Evil}{\\b x;")).PlainText(), "a\uFFFDb\uFFFDc\rd\ne");
}

TEST(RichTextWriter, RandomRunsSurviveTheRoundTrip) {
  std::mt19937 rng(20261212);
  const std::vector<std::string> pieces = {"a", "Z", " ", "  ", "\\", "{", "}", "\t", "\r\n", "\r", "\n", "?", ";",
                                           "\u00e9", "\u20ac", "\u0416", "\uFFFF", "\U0001F680", "\x01", "\x1f",
                                           "\\par", "{\\b}", "0", "-"};
  const std::vector<int64_t> colors = {-1, 0, 0xFFFFFF, 0x123456, 0x0000FF};
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<TRichTextRun> runs(rng() % 8);
    for (TRichTextRun& r : runs) {
      for (unsigned n = rng() % 6; n > 0; --n) r.Text += pieces[rng() % pieces.size()];
      r.Bold = rng() % 2;
      r.Italic = rng() % 2;
      r.Underline = rng() % 2;
      r.FontSize = rng() % 3 == 0 ? 0 : static_cast<double>(1 + rng() % 200) / 2;
      r.Color = colors[rng() % colors.size()];
    }
    TRichTextDocument doc;
    doc.Runs = runs;
    const std::string rtf = WriteRichText(doc, "Segoe UI");
    ASSERT_TRUE(AllPrintableAscii(rtf)) << rtf;
    ExpectSameRuns(ReadRichText(rtf).Runs, Normalized(runs), rtf);
    if (HasFailure()) return;
  }
}
