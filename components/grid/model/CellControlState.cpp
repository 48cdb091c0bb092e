/*
 * Measures, reads and changes the check boxes, radio buttons, pictures and other controls that
 * cells show, each described by a TCellGraphic. Its general fields are shared between kinds:
 * CellIndex may be a packed size, a choice, a position or a colour, and CellBitmap a list or even
 * a colour, so CellType decides how they are read. Real columns are turned into display columns
 * before CellRect or RepaintCell is called. For merged cells, BaseGraphic and BaseCellType go to
 * the base cell first. The Add methods drop a cell's old graphic before they fill a new one.
 */
#include "grid/model/CellControlState.h"

#include <algorithm>
#include <cmath>

#include "rtl/Convert.h"
#include "rtl/Strings.h"

namespace grid {

namespace {

// These four look alike but keep their state in different places: ctCheckBox in CellBoolean, the
// data and virtual kinds in the cell's text, the row kind in the row's mark.
bool IsCheckType(TCellType t) {
  return t == ctCheckBox || t == ctDataCheckBox || t == ctVirtCheckBox || t == ctRowCheckBox;
}

// The colour itself travels as the pointer value. Nothing is allocated, so it must never be given
// a deleter or be dereferenced.
void* ColorObject(TColor color) { return reinterpret_cast<void*>(static_cast<uintptr_t>(color)); }

template <class T>
void DeleteObject(void* p) {
  // The bitmap is held as a void pointer, so the deleter must name the very type that was
  // allocated for the right destructor to run.
  delete static_cast<T*>(p);
}

}  // namespace

TColor RatingOffColor(const TCellGraphic& graphic) {
  // Only meaningful for a graphic filled by AddRating; for other kinds the pointer is a real
  // object.
  return static_cast<TColor>(reinterpret_cast<uintptr_t>(graphic.CellBitmap()));
}

// ===== graphic access =====

TCellType TCellControlHost::GetCellType(Integer col, Integer row) {
  if (col < 0 || row < 0 || col >= model_.ColCount() || row >= model_.RowCount()) return ctEmpty;
  const TCellGraphic* g = model_.CellGraphic(col, row);
  // A stored graphic decides first; the row check box of column 0 is reported only where none is
  // stored.
  if (g != nullptr) return g->CellType;
  return HotmailRowSelect && col == 0 ? ctRowCheckBox : ctEmpty;
}

TCellGraphic* TCellControlHost::GetCellGraphic(Integer col, Integer row) {
  if (col < 0 || row < 0 || col >= model_.ColCount() || row >= model_.RowCount()) return nullptr;
  if (HotmailRowSelect && col == 0) {
    // One shared graphic serves all rows and is filled again at each call. A caller must not
    // delete it or keep it, since the next call for another row overwrites its state.
    rowCheck_.CellType = ctRowCheckBox;
    rowCheck_.CellTransparent = FlatControls;
    rowCheck_.CellBoolean = RowMarked(row);
    return &rowCheck_;
  }
  return model_.CellGraphic(col, row);
}

TCellGraphic& TCellControlHost::CreateCellGraphic(Integer col, Integer row) {
  RemoveCellGraphic(col, row);
  auto made = std::make_unique<TCellGraphic>();
  // The reference is taken before the pointer is moved away. It stays good because the model takes
  // over the object itself, until that graphic is removed or replaced.
  TCellGraphic& g = *made;
  model_.SetCellGraphic(col, row, std::move(made));
  return g;
}

bool TCellControlHost::RemoveCellGraphic(Integer col, Integer row) {
  TCellProperties* p = model_.GetRawObject(col, row);
  if (p == nullptr || p->Graphic() == nullptr) return false;
  // A shared graphic (the grid's spare one of virtual and row check boxes)
  // is only let go.
  const bool owned = p->OwnsGraphic();
  TCellGraphic* g = p->DetachGraphic();
  if (owned) delete g;
  return true;
}

bool TCellControlHost::RemoveCellGraphicOfType(Integer col, Integer row, TCellType type) {
  return GetCellType(col, row) == type && RemoveCellGraphic(col, row);
}

TIntList* TCellControlHost::GetCellImages(Integer col, Integer row) {
  TCellGraphic* g = TypedGraphic(col, row, ctImages);
  // TypedGraphic has checked the kind, which is what makes this cast valid; other kinds keep other
  // objects here.
  return g != nullptr ? static_cast<TIntList*>(g->CellBitmap()) : nullptr;
}

intptr_t TCellControlHost::GetCellGraphicKey(Integer col, Integer row) {
  // Reads the model's stored graphic directly, so a row check box that is merely supplied has no
  // key and gives -1.
  const TCellGraphic* g = model_.CellGraphic(col, row);
  if (g == nullptr) return -1;
  switch (g->CellType) {
    case ctBitmap:
      return reinterpret_cast<intptr_t>(g->CellBitmap());
    case ctIcon:
      return reinterpret_cast<intptr_t>(g->CellIcon());
    case ctImageList:
      return g->CellIndex;
    default:
      return -1;
  }
}

TExtent TCellControlHost::RadioGroupExtent(const TCellGraphic& g, Integer rowFloor) {
  TExtent e;
  const auto* options = static_cast<const rtl::TStrings*>(g.CellBitmap());
  const Integer count = options != nullptr ? options->Count() : 0;
  const Integer lineHeight = TextExtent("gh").Height;
  if (g.CellBoolean) {
    // In one line each option takes its text and 12 pixels for the button: texts of 30 and 40 make
    // 94.
    for (Integer i = 0; i < count; ++i) e.Width += TextExtent(options->Get(i)).Width + 12;
    e.Height = lineHeight;
  } else {
    Integer widest = 0;
    for (Integer i = 0; i < count; ++i) widest = std::max(widest, TextExtent(options->Get(i)).Width);
    e.Width = std::max(widest + 12, 12);
    // Stacked options share one line height, never below rowFloor: three options with a text
    // height of 14 and a floor of 16 need 48. No options give a height of 0.
    e.Height = std::max(rowFloor, lineHeight) * count;
  }
  return e;
}

TExtent TCellControlHost::GetCellGraphicSize(Integer col, Integer row) {
  TExtent e;
  const TCellGraphic* g = GetCellGraphic(col, row);
  if (g == nullptr) return e;
  const bool hasText = !model_.GetDisplayCell(col, row).empty();
  // Beside the text a graphic needs extra width only, above or below it extra height only; in
  // other positions it shares the text's room. Without text both count. A 16 x 16 bitmap before a
  // text thus gives 16 x 0.
  const bool beside = g->CellHAlign == haBeforeText || g->CellHAlign == haAfterText;
  const bool across = g->CellVAlign == vaUnderText || g->CellVAlign == vaAboveText;
  bool captionWidth = false;
  switch (g->CellType) {
    case ctBitmap: {
      const TExtent s = ObjectSize(*g, false);
      if (beside || !hasText) e.Width = s.Width;
      if (across || !hasText) e.Height = s.Height;
      break;
    }
    case ctIcon: {
      const TExtent s = ObjectSize(*g, true);
      if (beside || !hasText) e.Width = s.Width;
      // Unlike a bitmap, an icon claims its height wherever it stands to the text.
      e.Height = s.Height;
      break;
    }
    case ctImageList:
    case ctDataImage: {
      const TExtent s = HasGridImages() ? GridImageSize() : TExtent{};
      if (beside || !hasText) e.Width = s.Width;
      if (across || !hasText) e.Height = s.Height;
      break;
    }
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox:
      e = {CheckSize, CheckSize};
      break;
    case ctRadioButton:
      e = {RadioSize, RadioSize};
      break;
    case ctRadio:
      e = RadioGroupExtent(*g, 16);
      break;
    case ctImages: {
      const auto* list = static_cast<const TIntList*>(g->CellBitmap());
      const Integer count = list != nullptr ? list->Count() : 0;
      const TExtent s = HasGridImages() ? GridImageSize() : TExtent{};
      // Three images of 16 x 16 make 48 x 16 side by side and 16 x 48 stacked.
      if (g->CellBoolean)
        e = {count * s.Width, s.Height};
      else
        e = {s.Width, count * s.Height};
      break;
    }
    case ctPicture:
    case ctFilePicture: {
      const TExtent picture = ObjectSize(*g, false);
      // CellRect wants a display column, while the graphic is looked up by the real one.
      const TPixelRect c = CellRect(model_.DisplColIndex(col), row);
      e = g->PictureSize(c.Right - c.Left, c.Bottom - c.Top, picture.Width, picture.Height);
      break;
    }
    case ctButton:
    case ctBitButton: {
      // The size is packed as AddButton stores it, width in the low 16 bits and height in the high
      // ones.
      const Cardinal size = static_cast<Cardinal>(g->CellIndex);
      e = {static_cast<Integer>(size & 0xFFFF), static_cast<Integer>(size >> 16)};
      if (hasText) {
        if (g->CellHAlign == haCenter) e.Width = 0;
        if (g->CellHAlign == haFull) {
          e.Width = TextExtent(g->CellText).Width + 4;
          // Notes that the width comes from the caption, so the haFull rule at the end does not
          // replace it with the cell's width.
          captionWidth = true;
        }
        // With text present only one direction is kept: the height for a button above or below the
        // text, the width for one beside it.
        if (across)
          e.Width = 0;
        else
          e.Height = 0;
      } else if (g->CellHAlign == haFull) {
        e.Width = TextExtent(g->CellText).Width + 4;
        captionWidth = true;
      }
      break;
    }
    case ctProgressPie:
      e = {20, 20};
      break;
    case ctInterface:
      e = InterfaceSize(*g);
      break;
    default:
      break;
  }
  const TPixelRect c = CellRect(model_.DisplColIndex(col), row);
  // Applied last and for every kind, so a full alignment overrides what the switch worked out.
  if (g->CellVAlign == vaFull) e.Height = c.Bottom - c.Top;
  if (g->CellHAlign == haFull && !captionWidth) e.Width = c.Right - c.Left;
  return e;
}

TExtent TCellControlHost::GetCellGraphicSizeScaled(Integer col, Integer row, double scale, Integer textMarginY) {
  TExtent e;
  const TCellGraphic* g = GetCellGraphic(col, row);
  if (g == nullptr) return e;
  const bool hasText = !model_.GetDisplayCell(col, row).empty();
  const bool beside = g->CellHAlign == haBeforeText || g->CellHAlign == haAfterText;
  const TPixelRect c = CellRect(model_.DisplColIndex(col), row);
  switch (g->CellType) {
    case ctBitmap:
      // Here bitmaps and icons report their full size whether the cell has text or not; only
      // ctImageList still looks at it, for its width.
      e = ObjectSize(*g, false);
      break;
    case ctIcon:
      e = ObjectSize(*g, true);
      break;
    case ctImageList: {
      const TExtent s = HasGridImages() ? GridImageSize() : TExtent{};
      if (beside || !hasText) e.Width = s.Width;
      e.Height = s.Height;
      break;
    }
    case ctDataImage:
      e = HasGridImages() ? GridImageSize() : TExtent{};
      break;
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox:
      e = {CheckSize, CheckSize};
      break;
    case ctRadioButton:
      e = {RadioSize, RadioSize};
      break;
    case ctNode:
    case ctProgressPie:
      e = {20, 20};
      break;
    case ctRadio:
      // No floor here: each stacked option is as high as a text line, where GetCellGraphicSize
      // uses at least 16.
      e = RadioGroupExtent(*g, 0);
      break;
    case ctImages: {
      const auto* list = static_cast<const TIntList*>(g->CellBitmap());
      const Integer count = list != nullptr ? list->Count() : 0;
      const TExtent s = HasGridImages() ? GridImageSize() : TExtent{};
      e = g->CellBoolean ? TExtent{count * s.Width, s.Height} : TExtent{s.Width, count * s.Height};
      break;
    }
    case ctPicture:
    case ctFilePicture: {
      const TExtent picture = ObjectSize(*g, false);
      const TExtent s = g->PictureSize(c.Right - c.Left, c.Bottom - c.Top, picture.Width, picture.Height);
      // A scale of 0 or less counts as 1, which also avoids a division by zero. At scale 2 a
      // picture 101 wide gives 51, since halves round up.
      const double by = scale > 0 ? scale : 1.0;
      e = {static_cast<Integer>(std::lround(s.Width / by)), static_cast<Integer>(std::lround(s.Height / by))};
      break;
    }
    case ctProgress:
    case ctXPProgress:
      e = {c.Right - c.Left, c.Bottom - c.Top};
      break;
    case ctShape: {
      // A square as high as the cell without its margins: height 24 and margin 2 give 20.
      const Integer side = c.Bottom - c.Top - 2 * textMarginY;
      e = {side, side};
      break;
    }
    case ctButton:
    case ctBitButton: {
      const auto size = static_cast<Cardinal>(g->CellIndex);
      e = {static_cast<Integer>(size & 0xFFFF), static_cast<Integer>(size >> 16)};
      break;
    }
    case ctInterface:
      e = InterfaceSize(*g);
      break;
    default:
      break;
  }
  return e;
}

// ===== control state =====

TCellGraphic* TCellControlHost::BaseGraphic(Integer col, Integer row) {
  if (col < 0 || row < 0 || col >= model_.ColCount() || row >= model_.RowCount()) return nullptr;
  // In a merged area the graphic belongs to the base cell, so any cell of the area leads to the
  // same one. The range is checked before the model is asked.
  const TCellCoord base = model_.BaseCell(col, row);
  return GetCellGraphic(base.X, base.Y);
}

TCellGraphic* TCellControlHost::TypedGraphic(Integer col, Integer row, TCellType type) {
  TCellGraphic* g = GetCellGraphic(col, row);
  // The kind check that lets callers cast CellBitmap or read a shared field without testing again.
  return g != nullptr && g->CellType == type ? g : nullptr;
}

bool TCellControlHost::Editable(Integer col, Integer row, bool alwaysActive, bool fromUser) {
  // Changes made by code always pass. A user's change needs the always-active switch or CanEdit,
  // and CanEdit is asked only when the first two do not decide.
  return !fromUser || alwaysActive || CanEdit(col, row);
}

bool TCellControlHost::GetCellCheckState(Integer col, Integer realRow, bool& state) {
  // realRow counts hidden rows too, hence AllRowCount. When the result is false, state is left as
  // the caller had it.
  if (col < 0 || realRow < 0 || col >= model_.ColCount() || realRow >= model_.AllRowCount()) return false;
  // Only the exact checked text counts as checked; an empty or foreign text reads as unchecked.
  auto byText = [&](const AnsiString& text) { return text == CheckTrue(col, realRow); };
  // A check graphic's state; the data kinds read it from the cell's text.
  auto fromGraphic = [&](const TCellGraphic* g, auto cellText) {
    if (g == nullptr) return false;
    switch (g->CellType) {
      case ctCheckBox:
        state = g->CellBoolean;
        return true;
      case ctDataCheckBox:
      case ctVirtCheckBox:
        state = byText(cellText());
        return true;
      case ctRowCheckBox:
        if (col != 0) return false;
        state = RowMarked(realRow);
        return true;
      default:
        return false;
    }
  };
  // Without hidden rows real and display rows are the same, so the ordinary lookups serve.
  if (model_.NumHiddenRows() == 0)
    return fromGraphic(GetCellGraphic(col, realRow), [&] { return model_.GetDisplayCell(col, realRow); });
  // With hidden rows the display lookups would hit another row, so graphic and text are both read
  // by real row.
  if (TCellProperties* p = model_.RealObjects(col, realRow))
    return fromGraphic(p->Graphic(), [&] { return model_.RealCells(col, realRow); });
  // No properties: a graphic the grid supplies without storing it.
  if (realRow >= model_.RowCount()) return false;
  const TCellGraphic* g = GetCellGraphic(col, realRow);
  if (g == nullptr) return false;
  if (g->CellType == ctRowCheckBox && col == 0) {
    state = g->CellBoolean;
    return true;
  }
  if (g->CellType == ctDataCheckBox || g->CellType == ctVirtCheckBox) {
    state = byText(model_.GetDisplayCell(col, realRow));
    return true;
  }
  return false;
}

bool TCellControlHost::SetCellCheckState(Integer col, Integer row, bool state) {
  if (col < 0 || row < 0 || col >= model_.ColCount() || row >= model_.RowCount()) return false;
  TCellGraphic* g = nullptr;
  if (model_.NumHiddenRows() == 0) {
    g = GetCellGraphic(col, row);
  } else {
    // Here row is a displayed row; it has to be turned into a real one before the stored
    // properties are looked up.
    const Integer real = model_.RealRowIndex(row);
    TCellProperties* p = model_.RealObjects(col, real);
    g = p != nullptr ? p->Graphic() : GetCellGraphic(col, real < model_.RowCount() ? real : row);
  }
  if (g == nullptr) return false;
  switch (g->CellType) {
    case ctCheckBox:
      // Setting the state it already has fires no event and repaints nothing, yet returns true,
      // because the cell does have a check box.
      if (g->CellBoolean != state) {
        g->CellBoolean = state;
        CheckBoxChange(col, row, state);
        RepaintCell(model_.DisplColIndex(col), row);
      }
      return true;
    case ctDataCheckBox:
    case ctVirtCheckBox: {
      const AnsiString checkTrue = CheckTrue(col, row);
      // Read before the write below replaces the text it depends on.
      const bool was = checkTrue == model_.GetDisplayCell(col, row);
      // Written even when the state stays the same: unchecking a cell with a foreign text puts the
      // unchecked text there, without a change event.
      model_.SetDisplayCell(col, row, state ? checkTrue : CheckFalse(col, row));
      if (state != was) CheckBoxChange(col, row, state);
      return true;
    }
    case ctRowCheckBox:
      if (col != 0) return false;
      // The row mark is the state; the shared graphic is just a picture of it and is not written.
      if (state != RowMarked(row)) {
        SetRowMarked(row, state);
        CheckBoxChange(col, row, state);
      }
      return true;
    default:
      return false;
  }
}

bool TCellControlHost::ToggleCheckBox(Integer col, Integer row, bool fromUser) {
  TCellGraphic* g = GetCellGraphic(col, row);
  if (g == nullptr || !IsCheckType(g->CellType)) return false;
  if (!Editable(col, row, CheckAlwaysActive, fromUser)) return false;
  const AnsiString checkTrue = CheckTrue(col, row);
  const AnsiString checkFalse = CheckFalse(col, row);
  bool state;
  if (g->CellType == ctCheckBox) {
    g->CellBoolean = !g->CellBoolean;
    state = g->CellBoolean;
  } else {
    // Any text other than the checked one counts as unchecked, so the first toggle of such a cell
    // checks it.
    state = model_.GetDisplayCell(col, row) != checkTrue;
    model_.SetDisplayCell(col, row, state ? checkTrue : checkFalse);
  }
  RepaintCell(model_.DisplColIndex(col), row);
  CheckBoxChange(col, row, state);
  // Hands over the old text, then the new one. For ctCheckBox these texts stand for the state, as
  // its cell text is not touched.
  AddChange(col, row, state ? checkFalse : checkTrue, state ? checkTrue : checkFalse);
  return true;
}

bool TCellControlHost::ToggleRadio(Integer col, Integer row, bool fromUser) {
  TCellGraphic* g = TypedGraphic(col, row, ctRadioButton);
  if (g == nullptr) return false;
  // The check boxes' switch decides here, not RadioAlwaysActive.
  if (!Editable(col, row, CheckAlwaysActive, fromUser)) return false;
  // A radio button that is already on stays on and still returns true; toggling never leaves the
  // column without a choice.
  if (!g->CellBoolean) {
    g->CellBoolean = true;
    RepaintCell(model_.DisplColIndex(col), row);
    // The column is the group. All its rows are searched, the fixed ones too, and only buttons
    // that were on are cleared and repainted.
    for (Integer i = 0; i < model_.RowCount(); ++i) {
      if (i == row) continue;
      TCellGraphic* other = TypedGraphic(col, i, ctRadioButton);
      if (other != nullptr && other->CellBoolean) {
        other->CellBoolean = false;
        RepaintCell(model_.DisplColIndex(col), i);
      }
    }
  }
  return true;
}

void TCellControlHost::CheckColumn(Integer col) {
  // Goes through SetCellCheckState, so change events fire for each row that really changes, and
  // cells without a check box are passed over.
  for (Integer r = model_.FixedRows(); r < model_.RowCount(); ++r) SetCellCheckState(col, r, true);
  if (model_.NumHiddenColumns() > 0) RepaintColumn(model_.DisplColIndex(col));
}

void TCellControlHost::UncheckColumn(Integer col) {
  for (Integer r = model_.FixedRows(); r < model_.RowCount(); ++r) SetCellCheckState(col, r, false);
  if (model_.NumHiddenColumns() > 0) RepaintColumn(model_.DisplColIndex(col));
}

TCellType TCellControlHost::BaseCellType(Integer col, Integer row) {
  if (col < 0 || row < 0 || col >= model_.ColCount() || row >= model_.RowCount()) return ctEmpty;
  // The range test comes first, so the model is asked for a base cell only inside the grid.
  const TCellCoord base = model_.BaseCell(col, row);
  return GetCellType(base.X, base.Y);
}

bool TCellControlHost::IsCheckBoxCell(Integer col, Integer row) { return IsCheckType(BaseCellType(col, row)); }

bool TCellControlHost::HasCellControl(Integer col, Integer row) {
  const TCellType t = BaseCellType(col, row);
  return IsCheckType(t) || t == ctRadio || t == ctButton || t == ctRadioButton;
}

bool TCellControlHost::IsCheckBoxHit(Integer col, Integer row, Integer x, Integer y) {
  const TCellGraphic* g = GetCellGraphic(col, row);
  if (g == nullptr || !(IsCheckType(g->CellType) || g->CellType == ctRadioButton)) return false;
  // Without the precise check a click anywhere in the cell counts as a hit.
  if (!PreciseCheckBoxCheck) return true;
  const TPixelRect c = CellRect(model_.DisplColIndex(col), row);
  const Integer k = CheckSize;
  Integer top;
  switch (g->CellVAlign) {
    case vaBottom:
    case vaUnderText:
      top = c.Bottom - k - 2;
      break;
    case vaCenter:
    case vaFull:
      // A cell from 40 to 60 with a box of 14 puts the box's top at 43.
      top = c.Top + (c.Bottom - c.Top - k) / 2;
      break;
    default:  // vaTop, vaAboveText
      top = c.Top + 2;
      break;
  }
  Integer left;
  switch (CellAlignment(col, row)) {
    case taRightJustify:
      left = c.Right - k - 2;
      // Right-aligned text takes the right edge, so the box moves left by the text's width.
      if (!model_.GetDisplayCell(col, row).empty()) left -= MeasureCellWidth(col, row);
      break;
    case taCenter:
      left = c.Left + (c.Right - c.Left - k) / 2;
      break;
    default:
      left = c.Left + 2;
      break;
  }
  // The left and top edges belong to the box, the right and bottom ones do not, so exactly k by k
  // pixels hit.
  return x >= left && x < left + k && y >= top && y < top + k;
}

bool TCellControlHost::IsRadioGroupCell(Integer col, Integer row) {
  const TCellGraphic* g = BaseGraphic(col, row);
  return g != nullptr && g->CellType == ctRadio;
}

rtl::TStrings* TCellControlHost::GetRadioOptions(Integer col, Integer row) {
  const TCellGraphic* g = BaseGraphic(col, row);
  // The list still belongs to the graphic. Callers must not delete it, and it must not be used
  // after the graphic has been removed.
  return g != nullptr && g->CellType == ctRadio ? static_cast<rtl::TStrings*>(g->CellBitmap()) : nullptr;
}

bool TCellControlHost::GetRadioChoice(Integer col, Integer row, Integer& index) {
  const TCellGraphic* g = GetCellGraphic(col, row);
  if (g == nullptr) return false;
  index = g->CellIndex;
  // The index is filled from whatever graphic the cell has; only a true result makes it a radio
  // choice.
  return g->CellType == ctRadio;
}

bool TCellControlHost::SetRadioChoice(Integer col, Integer row, Integer index) {
  TCellGraphic* g = GetCellGraphic(col, row);
  if (g == nullptr) return false;
  g->CellIndex = index;
  RepaintCell(model_.DisplColIndex(col), row);
  return g->CellType == ctRadio;
}

void TCellControlHost::AdvanceRadioChoice(Integer col, Integer row, bool fromUser) {
  TCellGraphic* g = TypedGraphic(col, row, ctRadio);
  if (g == nullptr) return;
  if (!Editable(col, row, RadioAlwaysActive, fromUser)) return;
  const auto* options = static_cast<const rtl::TStrings*>(g->CellBitmap());
  // Without options there is nothing to choose.
  if (options == nullptr || options->Count() == 0) return;
  Integer n;
  // A CellIndex of 0 or more holds the choice itself. A negative one means the choice is found by
  // matching the cell's text against the options, without regard to case.
  if (g->CellIndex >= 0) {
    n = g->CellIndex + 1;
  } else {
    const AnsiString text = rtl::AnsiUpperCase(model_.GetDisplayCell(col, row));
    Integer found = -1;
    for (Integer i = 0; i < options->Count() && found < 0; ++i)
      if (rtl::AnsiUpperCase(options->Get(i)) == text) found = i;
    // When no option matches, found is still -1 and the first option comes next.
    n = found + 1;
  }
  // After the last option it starts over: with three options, choice 2 gives 3 and so 0.
  if (n >= options->Count()) n = 0;
  // A negative index is left negative, so the text goes on deciding the next time.
  if (g->CellIndex >= 0) g->CellIndex = n;
  g->CellVar = n;
  model_.SetDisplayCell(col, row, options->Get(n));
  RepaintCell(model_.DisplColIndex(col), row);
}

bool TCellControlHost::IsRadioButtonCell(Integer col, Integer row) { return BaseCellType(col, row) == ctRadioButton; }

bool TCellControlHost::SetCellRadioButton(Integer col, Integer row, bool state) {
  TCellGraphic* g = BaseGraphic(col, row);
  if (g == nullptr || g->CellType != ctRadioButton) return false;
  if (g->CellBoolean != state) {
    g->CellBoolean = state;
    // The repaint goes to the base cell, since that is where the graphic of a merged area lives.
    const TCellCoord base = model_.BaseCell(col, row);
    RepaintCell(model_.DisplColIndex(base.X), base.Y);
  }
  return true;
}

void TCellControlHost::SelectColumnRadioButton(Integer col, Integer row) {
  // Every normal row but the given one is switched off; a row that is not among them switches off
  // the whole column.
  for (Integer r = model_.FixedRows(); r < model_.RowCount(); ++r) SetCellRadioButton(col, r, r == row);
}

bool TCellControlHost::IsButtonCell(Integer col, Integer row) {
  const TCellType t = BaseCellType(col, row);
  return t == ctButton || t == ctBitButton;
}

void TCellControlHost::SetCellButtonDown(Integer displayCol, Integer row, bool down) {
  // This method takes a display column, so it is turned into a real one for the lookup and used as
  // it is for the repaint.
  TCellGraphic* g = GetCellGraphic(model_.RealColIndex(displayCol), row);
  if (g == nullptr || g->CellType == ctNode) return;
  g->CellBoolean = down;
  RepaintCell(displayCol, row);
}

void TCellControlHost::GetCellButtonRect(Integer displayCol, Integer row, TPixelRect& r) {
  const TCellGraphic* g = GetCellGraphic(model_.RealColIndex(displayCol), row);
  // Without a graphic r keeps what the caller put in it.
  if (g == nullptr) return;
  const TPixelRect c = CellRect(displayCol, row);
  // The button's offset inside the cell is packed into CellValue, x low and y high: 4 and 3 are
  // stored as 3 * 65536 + 4 = 196612. It is rounded first because the shifts and masks need a
  // whole number.
  const Cardinal p = static_cast<Cardinal>(rtl::Round(g->CellValue));
  const Cardinal s = static_cast<Cardinal>(g->CellIndex);
  r.Left = c.Left + static_cast<Integer>(p & 0xFFFF);
  r.Top = c.Top + static_cast<Integer>(p >> 16);
  r.Right = r.Left + static_cast<Integer>(s & 0xFFFF);
  r.Bottom = r.Top + static_cast<Integer>(s >> 16);
  // A full alignment replaces the packed offset and size in that direction with the cell's own
  // edges.
  if (g->CellVAlign == vaFull) {
    r.Top = c.Top;
    r.Bottom = c.Bottom;
  }
  if (g->CellHAlign == haFull) {
    r.Left = c.Left;
    r.Right = c.Right;
  }
}

bool TCellControlHost::IsRatingCell(Integer col, Integer row) { return BaseCellType(col, row) == ctRating; }

bool TCellControlHost::IsScrollBarCell(Integer col, Integer row) { return TypedGraphic(col, row, ctScrollbar) != nullptr; }

bool TCellControlHost::IsAutoRangeScrollBarCell(Integer col, Integer row) {
  const TCellGraphic* g = TypedGraphic(col, row, ctScrollbar);
  return g != nullptr && g->CellBoolean;
}

void TCellControlHost::SetCellScrollPosition(Integer col, Integer row, Integer position) {
  if (TCellGraphic* g = TypedGraphic(col, row, ctScrollbar)) {
    g->CellIndex = position;
    RepaintCell(model_.DisplColIndex(col), row);
  }
}

Integer TCellControlHost::GetCellScrollPosition(Integer col, Integer row) {
  const TCellGraphic* g = TypedGraphic(col, row, ctScrollbar);
  return g != nullptr ? g->CellIndex : -1;
}

void TCellControlHost::SetCellScrollRange(Integer col, Integer row, TCellScrollRange range) {
  if (TCellGraphic* g = TypedGraphic(col, row, ctScrollbar)) {
    // Scroll bars keep their page in CellAngle and their maximum in CellErrFrom;
    // GetCellScrollRange reads the same pair. Nothing is repainted here.
    g->CellAngle = range.Page;
    g->CellErrFrom = range.Max;
  }
}

void TCellControlHost::GetCellScrollRange(Integer col, Integer row, TCellScrollRange& range) {
  // Set first, so a cell without a scroll bar reports -1 for both.
  range = {-1, -1};
  if (const TCellGraphic* g = TypedGraphic(col, row, ctScrollbar)) range = {g->CellAngle, g->CellErrFrom};
}

void TCellControlHost::SetCellShapeColor(Integer col, Integer row, TColor color) {
  if (GetCellType(col, row) != ctShape) return;
  // Shapes keep their colour in CellIndex. The cell is not repainted here.
  GetCellGraphic(col, row)->CellIndex = static_cast<Integer>(color);
}

TColor TCellControlHost::GetCellShapeColor(Integer col, Integer row) {
  if (GetCellType(col, row) != ctShape) return clNone;
  return static_cast<TColor>(GetCellGraphic(col, row)->CellIndex);
}

bool TCellControlHost::GetCellComment(Integer col, Integer row, AnsiString& comment) {
  const TCellGraphic* g = TypedGraphic(col, row, ctComment);
  if (g == nullptr) return false;
  comment = g->CellText;
  return true;
}

bool TCellControlHost::GetCellBalloon(Integer col, Integer row, AnsiString& title, AnsiString& text, Integer& icon) {
  const TCellGraphic* g = TypedGraphic(col, row, ctBalloon);
  if (g == nullptr) return false;
  const auto* lines = static_cast<const rtl::TStrings*>(g->CellBitmap());
  // The order is the one AddBalloon writes, title first. A missing list or line gives an empty
  // text.
  title = lines != nullptr && lines->Count() > 0 ? lines->Get(0) : AnsiString();
  text = lines != nullptr && lines->Count() > 1 ? lines->Get(1) : AnsiString();
  // Only the low byte is the icon: a stored 0x102 gives 2.
  icon = g->CellIndex & 0xFF;
  return true;
}

bool TCellControlHost::GetCellImageIndex(Integer col, Integer row, Integer& index) {
  if (!HasGridImages() || GetCellType(col, row) != ctImageList) return false;
  index = GetCellGraphic(col, row)->CellIndex;
  return true;
}

void TCellControlHost::SetCellImageIndex(Integer col, Integer row, Integer index) {
  if (!HasGridImages() || GetCellType(col, row) != ctImageList) return;
  GetCellGraphic(col, row)->CellIndex = index;
}

bool TCellControlHost::GetCellRotation(Integer col, Integer row, Integer& angle) {
  const TCellGraphic* g = TypedGraphic(col, row, ctRotated);
  if (g == nullptr) return false;
  angle = g->CellAngle;
  return true;
}

void TCellControlHost::GetCellErrorRange(Integer col, Integer row, Integer& errFrom, Integer& errLen) {
  // Cleared first, so a cell without a graphic reports an empty range instead of the caller's old
  // values.
  errFrom = 0;
  errLen = 0;
  if (const TCellGraphic* g = GetCellGraphic(col, row)) {
    errFrom = g->CellErrFrom;
    errLen = g->CellErrLen;
  }
}

// ===== making graphics =====

TCellGraphic& TCellControlHost::AddRadioGroup(Integer col, Integer row, const rtl::TStrings& options,
                                              bool horizontal, Integer index) {
  TCellGraphic& g = CreateCellGraphic(col, row);
  auto* list = new rtl::TStringList();
  // The options are copied, so the caller may change or free its own list afterwards.
  list->Assign(options);
  g.CellType = ctRadio;
  // The deleter handed over has to match the list allocated above.
  g.SetCellBitmap({list, &DeleteObject<rtl::TStringList>});
  g.CellCreated = true;
  g.CellBoolean = horizontal;
  g.CellIndex = index;
  return g;
}

TCellGraphic& TCellControlHost::AddBalloon(Integer col, Integer row, const AnsiString& title, const AnsiString& text,
                                           Integer icon) {
  TCellGraphic& g = CreateCellGraphic(col, row);
  auto* lines = new rtl::TStringList();
  // Title before text; GetCellBalloon tells them apart by position alone.
  lines->Add(title);
  lines->Add(text);
  g.CellType = ctBalloon;
  g.SetCellBitmap({lines, &DeleteObject<rtl::TStringList>});
  g.CellIndex = icon;
  return g;
}

TCellGraphic& TCellControlHost::AddImages(Integer col, Integer row, const std::vector<Integer>& indexes,
                                          bool horizontal) {
  TCellGraphic& g = CreateCellGraphic(col, row);
  auto* list = new TIntList(col, row);
  // Inserting at the current count appends, so the images keep the order of indexes.
  for (Integer i : indexes) list->Insert(list->Count(), i);
  g.CellType = ctImages;
  g.SetCellBitmap({list, &DeleteObject<TIntList>});
  g.CellBoolean = horizontal;
  return g;
}

TCellGraphic& TCellControlHost::AddRating(Integer col, Integer row, Integer stars, TColor onColor, TColor offColor) {
  TCellGraphic& g = CreateCellGraphic(col, row);
  g.CellType = ctRating;
  // A rating borrows shared fields: the number of stars in CellAngle and the colour of lit ones in
  // CellIndex.
  g.CellAngle = stars;
  g.CellIndex = static_cast<Integer>(onColor);
  // The second colour sits in the pointer itself, hence no deleter; RatingOffColor turns it back.
  g.SetCellBitmap({ColorObject(offColor), nullptr});
  return g;
}

TCellGraphic& TCellControlHost::AddButton(Integer col, Integer row, Integer width, Integer height,
                                          const AnsiString& caption, TCellHAlign hAlign, TCellVAlign vAlign) {
  TCellGraphic& g = CreateCellGraphic(col, row);
  g.CellType = ctButton;
  // Height 20 and width 60 become 20 * 65536 + 60 = 1310780. The mask keeps a width above 65535
  // from spilling into the height.
  g.CellIndex = static_cast<Integer>((static_cast<Cardinal>(height) << 16) | (static_cast<Cardinal>(width) & 0xFFFF));
  g.CellText = caption;
  g.CellHAlign = hAlign;
  g.CellVAlign = vAlign;
  return g;
}

}  // namespace grid
