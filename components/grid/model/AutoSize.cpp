/*
 * Turns measured contents into column widths and row heights. Margins and grid lines are added to
 * a measured extent, while plain rows are sized by counting text lines, clamped and written to the
 * model.
 */
#include "grid/model/AutoSize.h"

#include <algorithm>

namespace grid {

Integer TSizeLimits::Clamp(Integer value, Integer min, Integer max) {
  // Equal limits switch clamping off: 20 and 20 leave 35 alone. The maximum is applied last, so it
  // wins over a larger minimum.
  if (min == max) return value;
  if (min > 0 && value < min) value = min;
  if (max > 0 && value > max) value = max;
  return value;
}

Integer CellLineCount(const AnsiString& text, bool multiLineCells) {
  if (!multiLineCells) return 1;
  return 1 + static_cast<Integer>(std::count(text.begin(), text.end(), '\r'));
}

Integer ColumnWidthFor(Integer widest, Integer gridLineWidth, const TAutoSizeSettings& settings) {
  return settings.HorzMargin() + widest + 2 * gridLineWidth + 2;
}

Integer RowHeightFor(Integer tallest, Integer gridLineWidth, const TAutoSizeSettings& settings) {
  return settings.VertMargin() + tallest + 2 * gridLineWidth + (settings.OneSidedMargin ? 2 : 0);
}

void AutoSizeRowsPlain(TGridModel& model, const TextMeasurer& measurer, const TFontSpec& font,
                       const TAutoSizeSettings& settings, bool doFixedRows, Integer extra, bool multiLineCells,
                       const std::function<void(Integer row)>& rowScan) {
  const Integer h = measurer.TextExtent(font, "gh").Height;
  for (Integer r = doFixedRows ? 0 : model.FixedRows(); r < model.RowCount(); ++r) {
    if (rowScan) rowScan(r);
    Integer lines = 1;
    for (Integer c = 0; c < model.ColCount(); ++c)
      lines = std::max(lines, CellLineCount(model.GetDisplayCell(c, r), multiLineCells));
    // Two lines of height 16 with an extra of 4 give 4 + 2 * (16 + 2) = 40.
    const Integer height = settings.Limits.ClampHeight(extra + lines * (h + h / 8));
    // The clamped height is compared, so growing also respects the limits.
    if (settings.GrowOnly && height <= model.RowHeights(r)) continue;
    model.SetRowHeights(r, height);
  }
}

}  // namespace grid
