/*
 * Decides which rows meet a list of column conditions and hides those that do not. Apply walks the
 * rows between the fixed rows and the footers, lets MatchFilter or the caller's own function judge
 * each, and hides the failures together; Remove brings them back. For each condition MatchFilter
 * gets the text from ConditionView and joins the outcomes in list order. During Apply the
 * conditions are kept in parsed form, and a flag guards the text buffer that successive rows
 * share.
 */
#include "grid/model/FilterRows.h"

#include <vector>

#include "grid/model/FilterCondition.h"
#include "grid/model/GridUtils.h"
#include "grid/model/HtmlText.h"
#include "rtl/CodePages.h"
#include "rtl/Convert.h"
#include "rtl/Exceptions.h"
#include "rtl/Strings.h"

namespace grid {

void TFilterData::Assign(const TFilterData& source) {
  Column = source.Column;
  Condition = source.Condition;
  CaseSensitive = source.CaseSensitive;
  Data = source.Data;
  Prefix = source.Prefix;
  Suffix = source.Suffix;
  Operation = source.Operation;
}

// Returns the first condition on the column and adds one if there is none, so a mere lookup can
// lengthen the filter.
TFilterData* TFilter::ColumnFilter(Integer column) {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->Column == column) return Items(i);
  TFilterData* added = Add();
  added->Column = static_cast<int16_t>(column);
  return added;
}

void TFilter::Assign(const TFilter& source) {
  // Without this check, assigning a filter to itself would clear the conditions before they could
  // be copied.
  if (&source == this) return;
  BeginUpdate();
  Clear();
  for (Integer i = 0; i < source.Count(); ++i) Add()->Assign(*source.Items(i));
  EndUpdate();
}

// The returned view points into text, so it holds only until the caller changes or reuses that
// string. Prefix and suffix are cut by narrowing the view, without another copy.
std::string_view TRowFilter::ConditionView(const TFilterData& condition, Integer row, AnsiString& text) {
  const Integer col = condition.Column;
  switch (condition.Data) {
    case fcVirtual: model_.DisplayCellInto(col, row, text); break;
    case fcNormal: text.assign(model_.GetRawCell(col, row)); break;
    case fcStripHTML: text = StripHTML(model_.GetDisplayCell(col, row)); break;
    case fcCalculated:
      model_.DisplayCellInto(col, row, text);
      if (FilterCellText) FilterCellText(col, row, text);
      break;
    case fcRow:
      text.clear();
      // The line end after each cell keeps a search from matching across neighbours: cells "ab"
      // and "cd" do not contain "bc".
      for (Integer c = 0; c < model_.ColCount(); ++c) {
        text += model_.GetRawCell(c, row);
        text += "\r\n";
      }
      break;
  }
  if (text.find("|\\") != AnsiString::npos) text = rtl::WideToUtf8(DecodeWideText(text));
  std::string_view view = text;
  if (condition.Data == fcRow) return view;
  // Cutting these lets a decorated cell compare as a number: with the suffix " kg", "12 kg"
  // becomes "12", which is above 9, while as text it would sort below "9".
  if (!condition.Prefix.empty() && rtl::StartsStr(condition.Prefix, view)) view.remove_prefix(condition.Prefix.size());
  if (!condition.Suffix.empty()) {
    const size_t at = view.find(condition.Suffix);
    if (at != std::string_view::npos && at + condition.Suffix.size() == view.size()) view = view.substr(0, at);
  }
  return view;
}

AnsiString TRowFilter::ConditionText(const TFilterData& condition, Integer row) {
  AnsiString text;
  return AnsiString(ConditionView(condition, row, text));
}

bool TRowFilter::MatchFilter(const TFilter& filter, Integer row) {
  // A cell's text is read into a text kept between rows; a row matched from
  // within a condition's own text (an owner's filter text) takes its own.
  AnsiString own;
  AnsiString& text = matching_ ? own : cellText_;
  // The destructor puts back the earlier value rather than false, so a nested call leaves the flag
  // set for the outer one, also when an exception passes through.
  struct Busy {
    bool& flag;
    const bool was;
    explicit Busy(bool& f) : flag(f), was(f) { flag = true; }
    ~Busy() { flag = was; }
  } busy(matching_);
  bool result = true;
  for (Integer i = 0; i < filter.Count(); ++i) {
    const TFilterData& condition = *filter.Items(i);
    bool passed = false;
    // A condition on a column the grid lacks cannot hold.
    if ((condition.Data == fcRow || (condition.Column >= 0 && condition.Column < model_.ColCount())) && row >= 0 &&
        row < model_.RowCount()) {
      try {
        const std::string_view view = ConditionView(condition, row, text);
        // A row condition is a plain search for the text, ignoring case whatever CaseSensitive
        // says; operators and wildcards have no meaning in it.
        if (condition.Data == fcRow)
          passed = rtl::AnsiUpperCase(view).find(rtl::AnsiUpperCase(condition.Condition)) != AnsiString::npos;
        else
          passed = condition.Condition.empty() || MatchCondition(filter, i, condition, view);
      } catch (const rtl::Exception&) {
        // A library exception while reading or matching counts as a failed condition, and its
        // Operation is still applied, so one bad cell does not end the pass.
        passed = false;
      }
    }
    // Operation joins a condition to the result before it, strictly in list order. As the result
    // starts out true, a first condition with foAND simply gives its own outcome. Outcomes true,
    // false and true with foNONE, foAND and foOR end as true.
    switch (condition.Operation) {
      case foSHORT:
        result = passed;
        // Ends the loop, so a later foOR cannot bring the row back.
        if (!result) i = filter.Count();
        break;
      case foNONE: result = passed; break;
      case foAND: result = result && passed; break;
      case foXOR: result = result != passed; break;
      case foOR: result = result || passed; break;
    }
  }
  if (OnCustomFilter) OnCustomFilter(row, result);
  return result;
}

bool TRowFilter::MatchCondition(const TFilter& filter, Integer index, const TFilterData& condition,
                                std::string_view text) {
  // Only the filter of the running pass, recognised by its address, uses the parsed conditions;
  // any other filter is parsed on each call.
  if (&filter != passFilter_) return MatchFilterExpression(condition.Condition, text, condition.CaseSensitive);
  // Read once for the pass, and again should the condition change in it.
  if (static_cast<size_t>(index) >= passConditions_.size()) passConditions_.resize(index + 1);
  std::optional<ReadCondition>& read = passConditions_[index];
  if (!read || read->condition != condition.Condition || read->caseSensitive != condition.CaseSensitive)
    read = ReadCondition{condition.Condition, condition.CaseSensitive,
                         TFilterExpression(condition.Condition, condition.CaseSensitive)};
  return read->expression.Match(text);
}

void TRowFilter::Apply(const TFilter& filter, const std::function<bool(Integer row)>& match) {
  if (active_) return;
  // Ties the parsed conditions to this call. They are dropped even if a match throws, so no
  // pointer to the caller's filter outlives the pass.
  struct Pass {
    TRowFilter& f;
    Pass(TRowFilter& filter, const TFilter& conditions) : f(filter) { f.passFilter_ = &conditions; }
    ~Pass() {
      f.passFilter_ = nullptr;
      f.passConditions_.clear();
    }
  } pass(*this, filter);
  fixedRows_ = model_.FixedRows();
  const Integer first = model_.FixedRows();
  // With 100 rows, one fixed row and one footer, rows 1 to 98 are judged and total is 98.
  const Integer end = model_.RowCount() - model_.FixedFooters();
  const Integer total = end - first;
  // The failing rows go to a list kept between passes: switching the filter
  // on again takes no fresh memory.
  std::vector<Integer>& failing = failing_;
  failing.clear();
  Integer count = 0;
  auto report = [&] {
    if (OnProgress && total > 0)
      OnProgress(static_cast<Integer>(rtl::Round(static_cast<double>(count) / total * 100.0)));
  };
  for (Integer row = first; row < end; ++row) {
    if (!(match ? match(row) : MatchFilter(filter, row))) failing.push_back(row);
    ++count;
    report();
  }
  // Hiding waits until every row has been judged, so row numbers do not shift during the walk. The
  // level is read afterwards because Remove must undo this one too, and active_ is set last, so a
  // pass that throws does not count as applied.
  model_.HideRowList(failing);
  level_ = model_.HiddenRowLevel();
  active_ = true;
  report();
}

void TRowFilter::Remove() {
  if (!active_) return;
  active_ = false;
  // Levels hidden on top of the filter's (node rows collapsed all at once)
  // come back with it: the filter's rows stand among theirs.
  while (model_.HiddenRowLevel() >= level_ && model_.HiddenRowLevel() > 0) model_.UnHideRowsLevel();
  // The fixed row count noted by Apply returns only if it has changed since and still leaves at
  // least one row that is not fixed.
  if (fixedRows_ < model_.RowCount() && fixedRows_ != model_.GridFixedRows()) model_.SetFixedRows(fixedRows_);
}

bool TRowFilter::ColumnValues(Integer column, bool autoFill, const AnsiString& clearEntry, rtl::TStringList& list) {
  list.Clear();
  if (autoFill && column >= model_.FixedCols() && column < model_.ColCount()) {
    // A string list ignores duplicates only while it is sorted, so sorting is on during the
    // filling to keep each value once.
    list.SetSorted(true);
    list.SetDuplicates(rtl::dupIgnore);
    const Integer end = model_.AllRowCount() - model_.FixedFooters();
    for (Integer real = model_.FixedRows(); real < end; ++real) {
      const AnsiString text = rtl::Trim(model_.RealCells(column, real));
      // The condition parser removes blanks outside quotes, so a value with a blank becomes an
      // entry such as New York="New York", which SplitEntry takes apart into the name shown and
      // the quoted condition.
      if (text.find(' ') != AnsiString::npos)
        list.Add(text + "=\"" + text + "\"");
      else
        list.Add(text);
    }
    // Insert at a position is not allowed in a sorted list. Switching sorting off keeps the order
    // reached and lets the clearing entry go first.
    list.SetSorted(false);
    if (!clearEntry.empty()) list.Insert(0, clearEntry);
  }
  return list.Count() > 0;
}

void TRowFilter::SplitEntry(const AnsiString& entry, AnsiString& friendlyName, AnsiString& condition) {
  // Only the first "=" separates, so a condition may contain more: Large=>=100 gives "Large" and
  // ">=100".
  const size_t eq = entry.find('=');
  if (eq == AnsiString::npos) {
    friendlyName = entry;
    condition = entry;
  } else {
    friendlyName = entry.substr(0, eq);
    condition = entry.substr(eq + 1);
  }
}

}  // namespace grid
