#pragma once
// A form control laid out between two words of its own, as the form
// control tests write their pages ("<span>one</span><input ...><span>red
// </span>"): the engine's boxes of the words and the control, the view's
// words and what the view draws between them, for the tests to set side
// by side.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "../testkit/EngineBoxes.h"
#include "RealWindowRig.h"

namespace idetest {

// The screen's editor pixels that are neither the page's white nor the
// middle grey of the dashed lines the editor draws along a borderless
// table's cells.
inline bool Inked(QRgb p) {
  const bool guide = qRed(p) == 128 && qGreen(p) == 128 && qBlue(p) == 128;
  return !guide && (qRed(p) < 235 || qGreen(p) < 235 || qBlue(p) < 235);
}

// What is drawn from column aLeft to aRight in the band of rows from aTop
// to aBottom: the box around what is not the page's white there. Null when
// nothing is drawn.
inline QRect DrawnBox(const QImage& aShot, int aLeft, int aRight, int aTop, int aBottom) {
  QRect box;
  for (int y = std::max(aTop, 0); y <= std::min(aBottom, aShot.height() - 1); ++y)
    for (int x = std::max(aLeft, 0); x <= std::min(aRight, aShot.width() - 1); ++x)
      if (Inked(aShot.pixel(x, y))) box |= QRect(x, y, 1, 1);
  return box;
}

// Words of the dictionary to stand before and after a page's controls,
// each control's pair of its own: a misspelt word's mark reaches past it.
inline const char* const kWordsBefore[] = {
    "one",   "two",   "three",  "four",     "five",     "six",     "seven",   "eight",     "nine",     "ten",
    "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen", "twenty"};
inline const char* const kWordsAfter[] = {"red",    "green",  "blue",   "black", "white", "brown", "pink",
                                          "navy",   "gold",   "silver", "orange", "purple", "yellow", "violet",
                                          "olive",  "gray",   "tan",    "amber", "coral", "ivory"};

// The aIndex-th control of a page in a paragraph of its own, between its
// words, each in a span of its own (the engine's SPAN0 and SPAN1).
inline std::string ParagraphOfControl(size_t aIndex, const std::string& aControl) {
  return std::string("<p><span>") + kWordsBefore[aIndex] + "</span>" + aControl + "<span>" + kWordsAfter[aIndex] +
         "</span></p>";
}

struct ControlBetweenWords {
  // The engine's: the word before (its element's SPAN0), the control, the
  // word after (SPAN1).
  testkit::EngineBox Before, Box, After;
  // The view's words, and one past the word before's last column (its
  // last letter's ink may reach a pixel past the word's end).
  QRect Ours, OursAfter;
  int End = 0;
  QRect Drawn;
};

// Where the view's control is looked for, from the words found: columns
// from End + LeftGap to the word after's left less RightGap, and the rows
// Rows gives (top, bottom).
struct BetweenWordsBand {
  int LeftGap = 1;
  int RightGap = 1;
  std::function<std::pair<int, int>(const ControlBetweenWords&)> Rows;
};

// The rows of the paragraph the words stand in, placed from the word
// before the control as the engine places them, a little more each way.
inline BetweenWordsBand ParagraphRows(const testkit::EngineBox& aParagraph) {
  return {1, 1, [aParagraph](const ControlBetweenWords& c) {
            return std::pair(c.Ours.top() + static_cast<int>(aParagraph.Top - c.Before.Top) - 2,
                             c.Ours.bottom() + static_cast<int>(aParagraph.Bottom() - c.Before.Bottom()) + 2);
          }};
}

// The rows from aAbove over the word after the control to aBelow under
// it, the columns from aLeftGap past the word before.
inline BetweenWordsBand RowsAroundTheWordAfter(int aAbove, int aBelow, int aLeftGap = 1) {
  return {aLeftGap, 1, [aAbove, aBelow](const ControlBetweenWords& c) {
            return std::pair(c.OursAfter.top() - aAbove, c.OursAfter.bottom() + aBelow);
          }};
}

// The control aBox (an element's name, "INPUT0") of the element at aPath
// ("BODY/P3/"), standing between the words aBefore and aAfter (its
// aAfterNth on the page). The screen is grabbed once the words are found
// (they are scrolled into view) unless aShot is given. Fails when the
// engine laid none of them out, the view shows either word nowhere or
// draws nothing between them.
inline ::testing::AssertionResult FindControlBetweenWords(
    RealWindow& w, const std::map<std::string, testkit::EngineBox>& aEngine, const std::string& aPath,
    const std::string& aBox, const std::string& aBefore, const std::string& aAfter, const BetweenWordsBand& aBand,
    ControlBetweenWords& aOut, const QImage* aShot = nullptr, int aAfterNth = 1) {
  if (!aEngine.count(aPath + "SPAN0") || !aEngine.count(aPath + "SPAN1") || !aEngine.count(aPath + aBox))
    return ::testing::AssertionFailure() << "the engine laid out no " << aPath;
  aOut.Before = aEngine.at(aPath + "SPAN0");
  aOut.Box = aEngine.at(aPath + aBox);
  aOut.After = aEngine.at(aPath + "SPAN1");
  aOut.Ours = w.TextRectInEditor(aBefore);
  aOut.OursAfter = w.TextRectInEditor(aAfter, aAfterNth);
  if (aOut.Ours.isNull() || aOut.OursAfter.isNull())
    return ::testing::AssertionFailure() << "the words are not on the page";
  aOut.End = aOut.Ours.right() + 1;
  const QImage shot = aShot ? *aShot : w.EditorOnScreen();
  const auto [top, bottom] = aBand.Rows(aOut);
  aOut.Drawn = DrawnBox(shot, aOut.End + aBand.LeftGap, aOut.OursAfter.left() - aBand.RightGap, top, bottom);
  if (aOut.Drawn.isNull())
    return ::testing::AssertionFailure() << "nothing is drawn between \"" << aBefore << "\" and \"" << aAfter << "\"";
  return ::testing::AssertionSuccess();
}

// The same for the aIndex-th control of a page of ParagraphOfControl's
// paragraphs.
inline ::testing::AssertionResult FindControlOfParagraph(RealWindow& w,
                                                         const std::map<std::string, testkit::EngineBox>& aEngine,
                                                         size_t aIndex, const std::string& aBox,
                                                         const BetweenWordsBand& aBand, ControlBetweenWords& aOut,
                                                         const QImage* aShot = nullptr) {
  return FindControlBetweenWords(w, aEngine, "BODY/P" + std::to_string(aIndex) + "/", aBox, kWordsBefore[aIndex],
                                 kWordsAfter[aIndex], aBand, aOut, aShot);
}

}  // namespace idetest
