// Flat scroll bars: ScrollType, ScrollColor and ScrollWidth handed to the
// common controls' flat-bar calls, looked up each time they are used; a
// missing library or call leaves the standard bars.
#include "grid/GridComponent.h"
#include "vcl/FlatScrollBars.h"
#include "vcl/WinApi.h"

namespace grid {

namespace {

// F is the function type, taken with decltype from the declaration, so the pointer can be called
// with checked arguments. The result is null when the library is not loaded or lacks the name, and
// callers must test it. GetModuleHandle neither loads the library nor adds a reference, so there
// is nothing to release.
template <typename F>
F* FlatScrollCall(const char* name) {
  const vcl::HMODULE library = vcl::GetModuleHandle("comctl32.dll");
  if (library == 0) return nullptr;
  return reinterpret_cast<F*>(vcl::GetProcAddress(library, name));
}

// What a flat bar shows when ScrollColor leaves it alone.
constexpr TColor FlatScrollNoColour = clNone;

Integer FlatScrollMode(TScrollType type) {
  switch (type) {
    case ssFlat: return vcl::FSB_FLAT_MODE;
    case ssEncarta: return vcl::FSB_ENCARTA_MODE;
    case ssNormal: break;
  }
  return vcl::FSB_REGULAR_MODE;
}

}  // namespace

// Sets the bars up or takes them down only when the type changes, but sends the style each time.
// After a change to ssNormal the last two calls do nothing, since DoneFlatScrollBars has cleared
// flatScrollActive_.
void TVadOdizadEzev::SetScrollType(TScrollType value) {
  if (value != scrollType_) {
    scrollType_ = value;
    if (value == ssNormal) {
      DoneFlatScrollBars();
    } else {
      InitFlatScrollBars();
      UpdateFlatScrollBars();
    }
  }
  SetFlatScrollProp(vcl::WSB_PROP_VSTYLE, FlatScrollMode(scrollType_));
  SetFlatScrollProp(vcl::WSB_PROP_HSTYLE, FlatScrollMode(scrollType_));
}

void TVadOdizadEzev::SetScrollColor(TColor value) {
  // Kept even while the flat bars are off, for UpdateFlatScrollBars to apply later. With clNone
  // nothing is sent, so bars already coloured keep their colour.
  scrollColor_ = value;
  if (value == FlatScrollNoColour) return;
  SetFlatScrollProp(vcl::WSB_PROP_VBKGCOLOR, static_cast<intptr_t>(value));
  SetFlatScrollProp(vcl::WSB_PROP_HBKGCOLOR, static_cast<intptr_t>(value));
}

void TVadOdizadEzev::SetScrollWidth(Integer value) {
  scrollWidth_ = value;
  // One value serves both bars: the vertical bar's width and the horizontal bar's height.
  SetFlatScrollProp(vcl::WSB_PROP_CXVSCROLL, value);
  SetFlatScrollProp(vcl::WSB_PROP_CYHSCROLL, value);
}

void TVadOdizadEzev::InitFlatScrollBars() {
  // The window is the flat bars' owner: they come with it (window creation
  // switches them on for a grid set up before).
  if (!HandleAllocated()) return;
  auto* init = FlatScrollCall<decltype(vcl::InitializeFlatSB)>("InitializeFlatSB");
  if (init == nullptr) return;
  init(Handle());
  // Set only after the call was found and made; the other flat-bar methods test this flag and not
  // scrollType_.
  flatScrollActive_ = true;
}

void TVadOdizadEzev::DoneFlatScrollBars() {
  const bool wasActive = flatScrollActive_;
  // Cleared before the checks, so the flag is off even when there is no window left to restore.
  flatScrollActive_ = false;
  if (!wasActive || !HandleAllocated()) return;
  if (auto* done = FlatScrollCall<decltype(vcl::UninitializeFlatSB)>("UninitializeFlatSB")) done(Handle());
}

void TVadOdizadEzev::SetFlatScrollProp(Cardinal index, intptr_t value) {
  // Properties set while the bars are off are dropped here; their values survive in the fields.
  if (!flatScrollActive_) return;
  if (auto* set = FlatScrollCall<decltype(vcl::FlatSB_SetScrollProp)>("FlatSB_SetScrollProp"))
    set(Handle(), index, value, true);
}

void TVadOdizadEzev::ShowFlatScrollBar(Integer bar, bool show) {
  if (!flatScrollActive_) return;
  const vcl::TScrollStyle bars = ScrollBars();
  // A bar that the ScrollBars setting leaves out is neither shown nor hidden from here: with
  // ssVertical, a call for SB_HORZ returns early.
  const bool included = bar == vcl::SB_HORZ   ? bars == vcl::ssHorizontal || bars == vcl::ssBoth
                        : bar == vcl::SB_VERT ? bars == vcl::ssVertical || bars == vcl::ssBoth
                                              : false;
  if (!included) return;
  if (auto* showBar = FlatScrollCall<decltype(vcl::FlatSB_ShowScrollBar)>("FlatSB_ShowScrollBar"))
    showBar(Handle(), bar, show);
}

void TVadOdizadEzev::UpdateFlatScrollBars() {
  SetFlatScrollProp(vcl::WSB_PROP_VSTYLE, FlatScrollMode(scrollType_));
  SetFlatScrollProp(vcl::WSB_PROP_HSTYLE, FlatScrollMode(scrollType_));
  if (scrollColor_ != FlatScrollNoColour) {
    SetFlatScrollProp(vcl::WSB_PROP_VBKGCOLOR, static_cast<intptr_t>(scrollColor_));
    SetFlatScrollProp(vcl::WSB_PROP_HBKGCOLOR, static_cast<intptr_t>(scrollColor_));
  }
  SetFlatScrollProp(vcl::WSB_PROP_CXVSCROLL, scrollWidth_);
  SetFlatScrollProp(vcl::WSB_PROP_CYHSCROLL, scrollWidth_);
  // With 1 fixed row and 10 visible, 11 rows fit and hide the bar, while 12 show it. The position
  // is sent after showing, and only for a bar that is needed.
  const bool rowsOver = VisibleRowCount() + FixedRows() < RowCount();
  ShowFlatScrollBar(vcl::SB_VERT, rowsOver);
  if (rowsOver) SyncFlatVertScroll();
  const bool colsOver = VisibleColCount() + FixedCols() < ColCount();
  ShowFlatScrollBar(vcl::SB_HORZ, colsOver);
  if (colsOver) SyncFlatHorzScroll();
}

void TVadOdizadEzev::SyncFlatVertScroll() { SyncFlatScroll(true); }

void TVadOdizadEzev::SyncFlatHorzScroll() { SyncFlatScroll(false); }

void TVadOdizadEzev::SyncFlatScroll(bool aVertical) {
  const vcl::TScrollStyle bars = ScrollBars();
  const bool shown = bars == vcl::ssBoth || bars == (aVertical ? vcl::ssVertical : vcl::ssHorizontal);
  if (!flatScrollActive_ || !shown) return;
  auto* set = FlatScrollCall<decltype(vcl::FlatSB_SetScrollInfo)>("FlatSB_SetScrollInfo");
  if (set == nullptr) return;
  // The window's own numbers, handed over unchanged.
  const TScrollBarNumbers n = ScrollBarNumbers(aVertical);
  vcl::SCROLLINFO info;
  // SIF_ALL makes the call take range, page and position together, so all of them must be filled
  // in.
  info.fMask = vcl::SIF_ALL;
  info.nMin = 0;
  info.nMax = n.Max;
  info.nPage = static_cast<Cardinal>(n.Page);
  info.nPos = n.Pos;
  info.nTrackPos = n.Pos;
  set(Handle(), aVertical ? vcl::SB_VERT : vcl::SB_HORZ, &info, true);
}

}  // namespace grid
