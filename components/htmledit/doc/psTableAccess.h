#pragma once
// One table of a node list read into rows and cells of element references,
// with the editor's table edits. Short-lived: made for one table command;
// while it exists its list is focused on the table.
#include <memory>
#include <vector>

#include "htmledit/doc/psDataChunk.h"
#include "htmledit/doc/psGeometry.h"

namespace htmldoc {

class TpsStyleSheet;

struct TpsTableCellDataAccess {
  TpsChunkElement* StartTag;
  TpsChunkElement* EndTag;
  bool HasCursor;
};

class TpsTableRowDataAccess {
 public:
  TpsTableRowDataAccess(TpsChunkElement* aStartTag, TpsChunkElement* aEndTag, Integer aGroup = 0)
      : StartTag(aStartTag), EndTag(aEndTag), Group(aGroup) {}
  void AddCell(const TpsTableCellDataAccess& aCell) { FCells.push_back(aCell); }
  Integer GetCellCount() const { return static_cast<Integer>(FCells.size()); }
  // Raises EListError for an index outside the row.
  TpsTableCellDataAccess& GetCell(Integer aIndex);
  TpsTableCellDataAccess& GetLastCell() { return GetCell(GetCellCount() - 1); }

  TpsChunkElement* StartTag;
  TpsChunkElement* EndTag;
  // The row group it stands in, counted from 0 in the table's order: a
  // "thead", "tbody" or "tfoot" tag between two rows starts a new one.
  Integer Group;

 private:
  std::vector<TpsTableCellDataAccess> FCells;
};

// The parts of a table the editor's tag codes do not name: the row groups
// and the caption. The list holds each as a custom pair whose source is
// the page's tag.
enum class TpsTablePart : Byte { None, Head, Body, Foot, Caption };
// What a custom tag (opening or closing) stands for; None for every other
// element.
TpsTablePart TablePartOf(const TpsChunkElement* aElement);
TpsTablePart TablePartOf(TpsHtmlTag& aTag);
// The closing tag of the pair aOpenTag opens; nullptr when aOpenTag opens
// no table part or nothing closes it before the list ends.
TpsChunkElement* FindTablePartEnd(const TpsChunkElement* aOpenTag);

// The columns a cell's "colspan" joins: 1 when it names none or no
// number; a browser reads 0 and less as 1 and joins at most 1000.
Integer CellColumnSpan(const TpsHtmlTag& aCellTag);

// The rows a cell's "rowspan" joins: 1 when it names none, no number or
// less than 0; 0 for a cell that reaches down to the last row of its row
// group; a browser joins at most 65534.
Integer CellRowSpan(const TpsHtmlTag& aCellTag);

// What a cell joins: Rows 0 reaches down to the last row.
struct TpsCellSpan {
  Integer Columns = 1;
  Integer Rows = 1;
};
// Where a cell stands in the table's grid: its first column, and the rows
// it stands in (its own and those below it reaches down into, the last row
// of its row group the last).
struct TpsCellPlace {
  Integer Column = 0;
  Integer Rows = 1;
  bool operator==(const TpsCellPlace&) const = default;
};
// Every cell of every row laid into the grid as a browser lays it: each
// cell takes the first column from where the row's cell before it ends
// that no cell of a row above reaches down into. aGroups gives each row's
// row group (none: one group); no cell reaches down past its group's
// last row, as a browser lays each group out on its own.
std::vector<std::vector<TpsCellPlace>> PlaceTableCells(const std::vector<std::vector<TpsCellSpan>>& aRows,
                                                       const std::vector<Integer>& aGroups = {});
// PlaceTableCells over the first table of the node list (its own rows,
// none of a nested table's); empty without a table.
std::vector<std::vector<TpsCellPlace>> TableCellPlaces(TpsDataChunk& aChunk);

// A width of the first row: its value (a percentage as a positive number)
// and its kind (cwtPixels, cwtPercent, cwtUnspecified).
struct TpsTableColumnWidth {
  Integer Value = 0;
  Byte Kind = cwtUnspecified;
};

class TpsTableDataAccess {
 public:
  TpsTableDataAccess(TpsDataChunk* aChunk, TpsChunkElement* aTableStart, TpsChunkElement* aTableEnd,
                     const TpsStyleSheet* aStyleSheet, bool aOwnsChunk);
  ~TpsTableDataAccess();
  TpsTableDataAccess(const TpsTableDataAccess&) = delete;
  TpsTableDataAccess& operator=(const TpsTableDataAccess&) = delete;

  void ReadTable();
  Integer GetRowCount() const { return static_cast<Integer>(FRows.size()); }
  // Raises EListError for an index outside the table.
  TpsTableRowDataAccess& GetRow(Integer aIndex);
  Integer GetCurrentRow() const;
  Integer GetCurrentColumn() const;

  // These need the current cell: without a cursor in a cell they do
  // nothing. A row without a cell at the current column's index is left as
  // it is by column insertion and deletion.
  void InsertRowBelow() { InsertRow(true); }
  void InsertRowAbove() { InsertRow(false); }
  void InsertColumnToTheRight() { InsertColumn(true); }
  void InsertColumnToTheLeft() { InsertColumn(false); }
  void DeleteCurrentRow();
  void DeleteCurrentColumn();
  // Removes the cursor wherever it stands in the table, so the list never
  // holds two.
  void MoveCursorToCell(Integer aColumn, Integer aRow);

  Integer GetColumnWidth(Integer aColumn, TpsTableColumnWidth& aWidth);
  void SetColumnWidth(Integer aColumn, const AnsiString& aWidthText);
  // The last column, a table width of 0 and mixed width kinds change nothing.
  void ResizeColumn(Integer aColumn, Integer aDelta, Integer aTableWidth);
  // An available width of 0 changes nothing.
  void ResizeTable(Integer aDelta, Integer aCurrentWidth, Integer aAvailableWidth, Integer aFixedWidth);
  // The rules naming the elements around the table count where
  // aAncestors gives them (the blocks the table stands in).
  AnsiString GetTableClass(const TpsSelectorAncestors* aAncestors = nullptr) const;
  AnsiString GetTableStyle() const;

  // The widths of the first row's cells.
  void LoadColumnWidths(TpsColumnWidthList& aList);
  // The widths of the table's columns as a layout needs them: one entry
  // per column the first row's cells stand in, a cell that joins columns
  // counting for each. A joined column takes the width of the first cell
  // of its own (joining nothing) that a later row puts there; where no
  // row gives any of a joining cell's columns a width, they share the
  // joining cell's.
  void LoadLayoutColumnWidths(TpsColumnWidthList& aList);
  // PlaceTableCells over this table's rows.
  std::vector<std::vector<TpsCellPlace>> CellPlaces();

 private:
  void InsertRow(bool aBelow);
  void InsertColumn(bool aRight);
  TpsTableCellDataAccess* CurrentCell();
  void SetPercent(Integer aColumn, Integer aPercent);
  Integer FirstRowPercentSum();

  TpsDataChunk* FChunk;
  const TpsStyleSheet* FStyleSheet;
  bool FOwnsChunk;
  bool FFocused;
  std::vector<TpsTableRowDataAccess> FRows;
};

}  // namespace htmldoc
