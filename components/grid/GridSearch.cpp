/*
 * Builds the search bar at the grid's bottom and connects it to the cell finder. The panel only
 * reports clicks and edits through its events; handlers installed by CreateSearchPanel turn them
 * into searches. Typed text restarts the search from the beginning, while the buttons and Enter
 * continue from finder_->LastFound. The finder reads and moves the grid through SearchHost, so by
 * the time FindCell returns a hit the current cell has already moved. Settings live in
 * searchFooter_, and UpdateSearchPanel copies them to the controls. The panel exists only outside
 * design mode, which is why the grid's methods test it for null.
 */
#include "grid/GridSearch.h"

#include <algorithm>

#include "dropdown/LumDropDownDraw.h"
#include "grid/GridComponent.h"
#include "vcl/Graphics.h"
#include "vcl/Messages.h"
#include "vcl/Pictures.h"

namespace grid {

namespace {

// The panel's own glyphs, drawn on a magenta ground (the transparent
// colour): arrows down and up, the highlight marker and the close cross,
// each also in the grey of a disabled button.
enum class TSearchGlyph { sgDown, sgUp, sgHighlight, sgClose, sgCloseHot, sgCloseDown };

// Draws the glyph with canvas calls into a new bitmap that the caller owns. The constructor passes
// .get() of a temporary to the button, so the bitmap is gone once that statement ends.
std::unique_ptr<vcl::TBitmap> SearchGlyph(TSearchGlyph kind, bool disabled) {
  const bool close = kind == TSearchGlyph::sgClose || kind == TSearchGlyph::sgCloseHot ||
                     kind == TSearchGlyph::sgCloseDown;
  const Integer size = close ? 14 : 16;
  auto b = std::make_unique<vcl::TBitmap>(size, size);
  vcl::TCanvas* c = b->Canvas();
  // Colours are written blue, green, red from the high byte down: 0x00FFFF below is yellow, and
  // 0xC0C0FF a light red.
  c->Brush()->SetColor(0xFF00FF);
  c->FillRect({0, 0, size, size});
  const TColor ink = disabled ? TColor(0x999999) : TColor(0x9C5A1A);
  c->Brush()->SetColor(ink);
  c->Pen()->SetColor(ink);
  switch (kind) {
    case TSearchGlyph::sgDown:
      // The stem is 4 pixels wide and ends at y = 8, where the triangle of the head begins;
      // FillRect leaves out the right and bottom edges.
      c->FillRect({6, 2, 10, 8});
      c->Polygon({{2, 8}, {13, 8}, {8, 13}});
      break;
    case TSearchGlyph::sgUp:
      c->FillRect({6, 8, 10, 14});
      c->Polygon({{2, 8}, {13, 8}, {8, 3}});
      break;
    case TSearchGlyph::sgHighlight:
      c->Brush()->SetColor(disabled ? TColor(0xCCCCCC) : TColor(0x00FFFF));
      c->FillRect({1, 9, 15, 14});
      c->Brush()->SetColor(ink);
      c->Polygon({{5, 10}, {9, 2}, {12, 4}, {8, 11}});
      break;
    case TSearchGlyph::sgClose:
    case TSearchGlyph::sgCloseHot:
    case TSearchGlyph::sgCloseDown: {
      // The hot and pressed crosses fill the whole square first, so no magenta is left and the
      // button shows a solid tile; the plain cross keeps the transparent ground.
      if (kind != TSearchGlyph::sgClose) {
        c->Brush()->SetColor(kind == TSearchGlyph::sgCloseHot ? TColor(0xC0C0FF) : TColor(0x8080E0));
        c->FillRect({0, 0, size, size});
      }
      c->Pen()->SetColor(kind == TSearchGlyph::sgClose ? TColor(0x404040) : TColor(0x000080));
      c->Pen()->SetWidth(2);
      c->MoveTo(3, 3);
      c->LineTo(11, 11);
      c->MoveTo(11, 3);
      c->LineTo(3, 11);
      break;
    }
  }
  return b;
}

// Creates a button owned by the panel, which therefore frees it. The bounds are set before
// PlaceControl because the right-to-left position is worked out from the control's width.
TLumGridButton* PanelButton(TSearchPanel* panel, Integer left, Integer top, Integer width, Integer height) {
  auto* b = new TLumGridButton(panel);
  b->SetParent(panel);
  b->SetBounds(left, top, width, height);
  panel->PlaceControl(b, left);
  b->SetParentFont(true);
  return b;
}

}  // namespace

// ===== TRetEdit =====

void TRetEdit::KeyDown(Word& key, vcl::TShiftState shift) {
  // Enter ends here whether or not a handler is set: the key is zeroed and the base class never
  // sees it. Ctrl+Enter without OnCtrlReturn does not fall back to OnReturn.
  if (key == vcl::VK_RETURN) {
    if (shift.Contains(vcl::ssCtrl)) {
      if (OnCtrlReturn) OnCtrlReturn(this);
    } else if (OnReturn) {
      OnReturn(this);
    }
    key = 0;
    return;
  }
  vcl::TEdit::KeyDown(key, shift);
}

// Enter arrives as '\r' and Ctrl+Enter as '\n'. OnKeyPress still hears of both, but whatever it
// leaves in key is overwritten with 0.
void TRetEdit::KeyPress(vcl::WideChar& key) {
  if (key == '\r' || key == '\n') {
    if (OnKeyPress) OnKeyPress(this, key);
    key = 0;  // no beep
    return;
  }
  vcl::TEdit::KeyPress(key);
}

// ===== TSearchPanel =====

TSearchPanel::TSearchPanel(vcl::TComponent* owner, TVadOdizadEzev* grid) : vcl::TCustomPanel(owner), grid_(grid) {
  SetBevelOuter(vcl::bvNone);
  SetBorderWidth(0);
  SetShowCaption(false);
  SetAlign(vcl::alBottom);
  SetHeight(0);
  edit_ = new TRetEdit(this);
  edit_->SetParent(this);
  edit_->SetBounds(25, 6, 110, 21);
  PlaceControl(edit_, 25);
  edit_->OnChange = [this](vcl::TObject*) { EditChanged(); };
  edit_->OnReturn = [this](vcl::TObject*) {
    if (OnForwardClick) OnForwardClick(this);
  };
  edit_->OnCtrlReturn = [this](vcl::TObject*) {
    if (OnBackwardClick) OnBackwardClick(this);
  };
  next_ = PanelButton(this, 140, 5, 90, 23);
  next_->SetGlyph(SearchGlyph(TSearchGlyph::sgDown, false).get());
  next_->SetGlyphDisabled(SearchGlyph(TSearchGlyph::sgDown, true).get());
  // The field starts empty, so the two step buttons and the highlight button start disabled;
  // EditChanged switches them on with the first text.
  next_->SetEnabled(false);
  next_->OnClick = [this](vcl::TObject*) {
    if (OnForwardClick) OnForwardClick(this);
  };
  prev_ = PanelButton(this, 235, 5, 90, 23);
  prev_->SetGlyph(SearchGlyph(TSearchGlyph::sgUp, false).get());
  prev_->SetGlyphDisabled(SearchGlyph(TSearchGlyph::sgUp, true).get());
  prev_->SetEnabled(false);
  prev_->OnClick = [this](vcl::TObject*) {
    if (OnBackwardClick) OnBackwardClick(this);
  };
  close_ = PanelButton(this, 5, 7, 14, 14);
  close_->SetGlyph(SearchGlyph(TSearchGlyph::sgClose, false).get());
  close_->SetGlyphHot(SearchGlyph(TSearchGlyph::sgCloseHot, false).get());
  close_->SetGlyphDown(SearchGlyph(TSearchGlyph::sgCloseDown, false).get());
  close_->OnClick = [this](vcl::TObject*) {
    if (OnExitClick) OnExitClick(this);
  };
  highlight_ = PanelButton(this, 330, 5, 90, 23);
  highlight_->SetStyle(tasCheck);
  highlight_->SetGlyph(SearchGlyph(TSearchGlyph::sgHighlight, false).get());
  highlight_->SetGlyphDisabled(SearchGlyph(TSearchGlyph::sgHighlight, true).get());
  highlight_->SetEnabled(false);
  highlight_->OnClick = [this](vcl::TObject*) {
    if (OnHighlightClick) OnHighlightClick(this);
  };
  matchCase_ = new TLumCheckBox(this);
  matchCase_->SetParent(this);
  matchCase_->SetBounds(425, 8, 98, 18);
  PlaceControl(matchCase_, 425);
  matchCase_->SetTransparent(true);
}

// Records the left-to-right position and then applies it, adding an entry for a new control or
// updating the one it has. Right to left the position is mirrored: with a client width of 500, a
// 90 wide button at 140 goes to 500 - 90 - 140 = 270.
void TSearchPanel::PlaceControl(vcl::TControl* control, Integer left) {
  auto at = std::find_if(places_.begin(), places_.end(), [control](const auto& p) { return p.first == control; });
  if (at == places_.end())
    places_.emplace_back(control, left);
  else
    at->second = left;
  control->SetLeft(grid_->UseRightToLeftAlignment() ? ClientWidth() - control->Width() - left : left);
}

void TSearchPanel::LayOutControls() {
  // Each control here already has its entry, so PlaceControl only writes the same value back and
  // never grows places_, which would invalidate this loop.
  for (const auto& [control, left] : places_) PlaceControl(control, left);
}

// Mirrored positions depend on the client width, so they are worked out again at each resize.
void TSearchPanel::Resize() {
  vcl::TCustomPanel::Resize();
  LayOutControls();
}

void TSearchPanel::EditChanged() {
  const bool any = !edit_->Text().empty();
  next_->SetEnabled(any);
  prev_->SetEnabled(any);
  highlight_->SetEnabled(any);
  if (OnEditChange) OnEditChange(this);
}

// With ColorTo at clNone the ground is one solid colour, otherwise a gradient from Color to
// ColorTo. The line along the top edge is drawn last so that the fill does not cover it.
void TSearchPanel::Paint() {
  vcl::TCanvas* canvas = Canvas();
  const vcl::TRect r = ClientRect();
  if (ColorTo == clNone) {
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(vcl::bsSolid);
    canvas->FillRect(r);
  } else {
    dropdown::DrawGradient(canvas, Color(), ColorTo, 32, r, false);
  }
  canvas->Pen()->SetColor(grid_->GridLineColor());
  canvas->MoveTo(0, 0);
  canvas->LineTo(r.Width(), 0);
}

// ===== the grid's side =====

class TVadOdizadEzev::SearchHost : public TCellSearchHost {
 public:
  explicit SearchHost(TVadOdizadEzev* grid) : grid_(grid) {}
  TGridRect Selection() override {
    const vcl::TGridRect s = grid_->Selection();
    return {s.Left, s.Top, s.Right, s.Bottom};
  }
  Integer CurrentCol() override { return grid_->Col(); }
  Integer CurrentRow() override { return grid_->Row(); }
  bool HasNodes() override { return grid_->HasNodes(); }
  void RowScanNotify(Integer stage, Integer row) override { grid_->RowScanNotify(stage, row); }
  // The finder passes either a real row or a displayed one. A real row is first brought out of its
  // collapsed nodes and only then converted, since opening nodes changes which rows are displayed.
  void GotoFoundCell(Integer col, Integer row, bool realRow) override {
    if (realRow) {
      ShowRealRow(row);
      row = grid_->DisplRowIndex(row);
    }
    // With disjunct row selection the marks are separate from the current cell, so the old ones
    // are cleared and the found row alone is marked.
    if (grid_->MouseActions()->DisjunctRowSelect()) {
      grid_->ClearRowMarks();
      grid_->SetRowMarked(row, true);
    }
    grid_->SetCol(col);
    grid_->SetRow(row);
  }

 private:
  // A row found inside collapsed nodes comes into view with them opened,
  // the outer one first: the nearest shown row above a hidden row is the
  // outermost collapsed node that hides it.
  void ShowRealRow(Integer realRow) {
    const TGridModel& m = grid_->Model();
    while (m.IsHiddenRow(realRow)) {
      // Example: row 6 lies in node 4, which lies in node 2, both collapsed. The walk up from 5
      // stops at 2, the first row not hidden, and opens it; the next round stops at 4 and opens
      // that, and row 6 is shown.
      Integer node = realRow - 1;
      while (node >= 0 && m.IsHiddenRow(node)) --node;
      const Integer shown = node >= 0 ? grid_->DisplRowIndex(node) : -1;
      // A row hidden by other means stays hidden.
      if (shown < 0 || !grid_->IsNode(shown) || !grid_->GetNodeState(shown)) return;
      grid_->ExpandNode(node);
      // A node that is still collapsed after ExpandNode would be found again in each round, so the
      // loop gives up here instead of running forever.
      if (grid_->GetNodeState(shown)) return;
    }
  }

  TVadOdizadEzev* grid_;
};

// Host and finder are made in design mode too, so FindCell works without a panel. The host comes
// first because the finder is constructed with it. searchFooter_ must already exist, as its
// OnChange is set here.
void TVadOdizadEzev::CreateSearchPanel() {
  searchHost_ = std::make_unique<SearchHost>(this);
  finder_ = std::make_unique<TCellFinder>(Model(), *searchHost_);
  if (!ComponentState().Contains(vcl::csDesigning)) {
    searchPanel_ = new TSearchPanel(this, this);
    searchPanel_->SetVisible(false);
    searchPanel_->OnForwardClick = [this](vcl::TObject*) { SearchFindNext(); };
    searchPanel_->OnBackwardClick = [this](vcl::TObject*) { SearchFindPrevious(); };
    searchPanel_->OnEditChange = [this](vcl::TObject*) { SearchEditChanged(); };
    searchPanel_->OnExitClick = [this](vcl::TObject*) { SearchFooterClosed(); };
    searchPanel_->OnHighlightClick = [this](vcl::TObject*) { SearchHighlightClicked(); };
  }
  searchFooter_->OnChange = [this](vcl::TObject*) { UpdateSearchPanel(); };
}

// Gives the panel its parent, separately from its creation. Once the grid is the parent, further
// calls return at once, so OnCreatedSearchFooter is not raised again.
void TVadOdizadEzev::PlaceSearchPanel() {
  if (searchPanel_ == nullptr || searchPanel_->Parent() == this) return;
  searchPanel_->SetParent(this);
  UpdateSearchPanel();
  if (OnCreatedSearchFooter) OnCreatedSearchFooter(this);
}

TCellCoord TVadOdizadEzev::FindCell(TCellCoord from, const AnsiString& text, TFindOptions options) {
  return finder_->FindCell(from, text, options);
}

TCellCoord TVadOdizadEzev::LastFoundCell() const { return finder_->LastFound; }

void TVadOdizadEzev::UpdateSearchPanel() {
  if (searchPanel_ == nullptr) return;
  const TSearchFooter* sf = searchFooter_.get();
  TSearchPanel* p = searchPanel_;
  // Must run before SetVisible below: it compares the panel's old visibility with the new setting
  // to catch the bar being hidden while highlighting is on, and removes the marks then. With
  // AlwaysHighLight the marks go at each update.
  if ((p->HighlightButton()->Down() && p->Visible() && !sf->Visible) || sf->AlwaysHighLight) UnmarkTextInCells(false);
  p->SetColor(sf->Color);
  p->ColorTo = sf->ColorTo;
  p->SetVisible(sf->Visible);
  p->FindNextButton()->SetCaption(sf->FindNextCaption);
  p->FindPrevButton()->SetCaption(sf->FindPrevCaption);
  p->HighlightButton()->SetCaption(sf->HighLightCaption);
  p->MatchCaseBox()->SetCaption(sf->MatchCaseCaption);
  p->Font()->Assign(sf->Font());
  const TControlStyle style = controlLook_->ControlStyle();
  bool flat = style != csClassic;
  if (style == csWinXP || style == csTheme) flat = true;
  for (TLumGridButton* b : {p->FindNextButton(), p->FindPrevButton(), p->HighlightButton()}) {
    b->SetFlat(flat);
    if (sf->AutoThemeAdapt()) b->SetAutoThemeAdapt(true);
  }
  const struct {
    TLumGridButton* button;
    bool show;
    const AnsiString& hint;
  } buttons[] = {{p->HighlightButton(), sf->ShowHighLight, sf->HintHighlight},
                 {p->CloseButton(), sf->ShowClose, sf->HintClose},
                 {p->FindPrevButton(), sf->ShowFindPrev, sf->HintFindPrev},
                 {p->FindNextButton(), sf->ShowFindNext, sf->HintFindNext}};
  for (const auto& b : buttons) {
    b.button->SetVisible(b.show);
    b.button->SetHint(b.hint);
    b.button->SetShowHint(!b.hint.empty());
    // A hidden button also gets height 0 and returns to 23 when shown. The close button, 14 high,
    // is left out so that it keeps its own size.
    if (b.button != p->CloseButton()) b.button->SetHeight(b.show ? 23 : 0);
  }
  TLumCheckBox* box = p->MatchCaseBox();
  box->SetVisible(sf->ShowMatchCase);
  box->SetBounds(box->Left(), 8, box->Width(), sf->ShowMatchCase ? 18 : 0);
  // The match-case box takes the highlight button's place at 330 when that button is not shown,
  // and otherwise stands after it at 425.
  p->PlaceControl(box, sf->ShowHighLight ? 425 : 330);
  p->LayOutControls();
  p->SetHeight(sf->Visible ? 32 : 0);
  p->Invalidate();
  // Follows the height change, so that the scroll bars and the scrolling of the last row work with
  // the bar's new height.
  UpdateScrollBars();
  if (sf->Visible) ScrollLastRowClear();
}

// True only when the bar is shown, the last row is in reach of the view and its bottom lies above
// the bar, with 2 pixels of tolerance. A grid without a visible bar gives false.
bool TVadOdizadEzev::LastRowClearOfSearchFooter() {
  if (!searchFooter_->Visible || searchPanel_ == nullptr) return false;
  if (TopRow() + VisibleRowCount() < RowCount() - 1) return false;
  const vcl::TRect r = CellRect(Col(), RowCount() - 1);
  return r.Bottom < ClientHeight() - searchPanel_->Height() + 2;
}

// Moves the top row down one at a time until the last row clears the bar. With a client height of
// 300 and a 32 high bar the limit is 270; a last row ending at 300 with rows 22 high passes 278
// and stops at 256, after two steps.
void TVadOdizadEzev::ScrollLastRowClear() {
  if (!searchFooter_->Visible || searchPanel_ == nullptr) return;
  const Integer panelTop = ClientHeight() - searchPanel_->Height();
  while (Row() <= RowCount() - 1 && TopRow() < RowCount()) {
    const vcl::TRect r = CellRect(Col(), RowCount() - 1);
    // A last row out of view has no rectangle: nothing to clear.
    if (r.Bottom <= panelTop + 2) break;
    const Integer top = TopRow();
    SetTopRow(top + 1);
    // Every row already in view: the top row cannot move any further.
    if (TopRow() == top) break;
  }
}

// Turns footer settings and panel state into finder flags. Callers must have checked searchPanel_
// for null. `typed` marks the search run while typing, which alone takes the fixed-cell,
// hidden-row and direction settings.
TFindOptions TVadOdizadEzev::SearchOptions(bool typed) {
  const TSearchFooter* sf = searchFooter_.get();
  TFindOptions o = fiGotoFound;
  if (searchPanel_->HighlightButton()->Down()) o |= fiIgnoreHTMLTags;
  if (searchPanel_->MatchCaseBox()->Checked()) o |= fiMatchCase;
  if (sf->SearchActiveColumnOnly) o |= fiCurrentColumnOnly;
  if (sf->SearchMatchStart) o |= fiMatchStart;
  if (typed) {
    if (sf->SearchFixedCells) o |= fiIncludeFixed;
    if (sf->SearchHiddenRows) o |= fiIncludeHiddenRows;
    if (sf->SearchDirection == sdLeftRight) o |= fiRowByRow;
  }
  // A SearchColumn outside 0 to ColCount() - 1, such as -1, sets no flag, and PresetColumn keeps
  // its old value.
  if (sf->SearchColumn >= 0 && sf->SearchColumn < ColCount()) {
    o |= fiPresetColumn;
    finder_->PresetColumn = sf->SearchColumn;
  }
  return o;
}

void TVadOdizadEzev::SearchEditChanged() {
  if (searchPanel_ == nullptr) return;
  const AnsiString text = searchPanel_->Edit()->Text();
  bool defaultSearch = true;
  if (OnSearchEditChange) OnSearchEditChange(this, text, defaultSearch);
  // The program hears of the text first and can take the search over by clearing defaultSearch;
  // with AutoSearch off nothing is searched until a button or Enter is used.
  if (!defaultSearch || !searchFooter_->AutoSearch) return;
  const TFindOptions options = SearchOptions(true);
  vcl::TEdit* edit = searchPanel_->Edit();
  if (!text.empty()) {
    UnmarkTextInCells(false);
    // Starting from {-1, -1} searches afresh for each change of the text. A negative X in the
    // result means nothing was found, and the field turns red.
    const TCellCoord found = FindCell({-1, -1}, text, options);
    SearchFooterAction(text, found.X, found.Y, saFindFirst);
    if (found.X < 0) {
      edit->SetColor(0x0000FF);
    } else {
      edit->SetColor(vcl::clWindow);
      // Row() is used rather than found.Y: fiGotoFound has already made the found cell current,
      // and Row() is its displayed index.
      ScrollToCell(found.X, Row());
      if (searchPanel_->HighlightButton()->Down() || searchFooter_->AlwaysHighLight)
        MarkTextInCells(false, (options & fiMatchCase) != 0, text);
    }
  } else {
    edit->SetColor(vcl::clWindow);
    UnmarkTextInCells(false);
  }
  edit->Invalidate();
  const Integer f = floatingFooter_->Visible ? 2 : 0;
  // Keeps the current row from sitting at the very bottom, near the bars. Without a floating
  // footer, with top row 1 and 10 visible rows, row 10 exceeds 1 + 10 - 2 = 9 and the top row
  // becomes 2.
  if (Row() > TopRow() + VisibleRowCount() - f - 2 && VisibleRowCount() + FixedRows() + f < RowCount())
    SetTopRow(TopRow() + f + 1);
}

void TVadOdizadEzev::SearchStep(bool backward) {
  if (searchPanel_ == nullptr) return;
  const AnsiString text = searchPanel_->Edit()->Text();
  if (!searchFooter_->AutoSearch) {
    // Without AutoSearch typing does not search, so LastFound may belong to the previous text; a
    // changed text starts again from the beginning.
    if (lastSearchText_ != text) finder_->LastFound = {-1, -1};
    lastSearchText_ = text;
  }
  TFindOptions options = SearchOptions(false);
  if (backward) options |= fiBackward;
  const TCellCoord found = FindCell(finder_->LastFound, text, options);
  // Forward scrolls to the cell before the shift below, backward after it, so going back the found
  // cell has the last word on the view.
  if (!backward && found.X >= 0) ScrollToCell(found.X, Row());
  const Integer v = floatingFooter_->Visible ? 0 : 1;
  if (Row() > TopRow() + VisibleRowCount() + v - 3 && (1 - v) + VisibleRowCount() + FixedRows() < RowCount())
    SetTopRow(std::min(TopRow() + 2, RowCount() - 1));
  if (backward && found.X >= 0) ScrollToCell(found.X, Row());
  // Reported for a failed search as well, with the negative column and row of the result.
  SearchFooterAction(text, found.X, found.Y, backward ? saFindPrevious : saFindNext);
  searchPanel_->Invalidate();
}

void TVadOdizadEzev::SearchFindNext() { SearchStep(false); }
void TVadOdizadEzev::SearchFindPrevious() { SearchStep(true); }

// The close handler runs while the footer still counts as visible. Setting Visible does not notify
// by itself, so the panel is updated by hand, which also clears the marks if highlighting was on.
void TVadOdizadEzev::SearchFooterClosed() {
  if (OnSearchFooterClose) OnSearchFooterClose(this);
  searchFooter_->Visible = false;
  UpdateSearchPanel();
}

void TVadOdizadEzev::FocusSearchFooter() {
  if (searchPanel_ == nullptr || !searchFooter_->Visible) return;
  TRetEdit* edit = searchPanel_->Edit();
  // SetFocus raises an exception on a control that cannot take the focus, for example while its
  // form is hidden.
  if (edit->CanFocus()) edit->SetFocus();
}

// Returns true when the character was used up by a button. Hidden or disabled buttons do not
// answer, so with an empty field no accelerator acts.
bool TVadOdizadEzev::SearchFooterAccelerator(Word ch) {
  if (searchPanel_ == nullptr || !searchFooter_->Visible) return false;
  auto accel = [ch](const TLumGridButton* b) { return b->Visible() && b->Enabled() && vcl::IsAccel(ch, b->Caption()); };
  if (accel(searchPanel_->FindNextButton())) {
    SearchFindNext();
    return true;
  }
  if (accel(searchPanel_->FindPrevButton())) {
    SearchFindPrevious();
    return true;
  }
  TLumGridButton* highlight = searchPanel_->HighlightButton();
  if (accel(highlight)) {
    // The state is flipped first because SearchHighlightClicked reads Down() to decide between
    // marking and unmarking.
    highlight->SetDown(!highlight->Down());
    SearchHighlightClicked();
    return true;
  }
  return false;
}

void TVadOdizadEzev::SearchHighlightClicked() {
  if (searchPanel_ == nullptr) return;
  if (searchPanel_->HighlightButton()->Down())
    MarkTextInCells(false, searchPanel_->MatchCaseBox()->Checked(), searchPanel_->Edit()->Text());
  else
    UnmarkTextInCells(false);
}

}  // namespace grid
