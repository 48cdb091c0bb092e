/*
 * Holds the grid's grouped settings as objects that can be copied with Assign. Setters store a
 * value and then report it, either through an event such as OnChange or by invalidating the grid
 * directly. Assign accepts any persistent object and does nothing if it is of another type.
 * Several Assign methods write the fields directly and notify once at the end, while others notify
 * not at all, so whoever calls them has to know which kind it is. Bitmaps, fonts and nested
 * settings are copied by content, and each object keeps its own instances.
 */
#include "grid/GridSettings.h"

#include "rtl/Exceptions.h"
#include "vcl/Controls.h"
#include "vcl/Graphics.h"
#include "vcl/Grids.h"
#include "vcl/Pictures.h"
#include "vcl/Voedd.h"

namespace grid {

namespace {

// Copies a picture into an owned bitmap (an empty one when there is none).
void CopyBitmap(vcl::TBitmap& to, const vcl::TBitmap* from) {
  // Copying into the existing bitmap keeps the object and its OnChange handler in place, which
  // TFilterDropDown needs in order to hear of a new glyph. Assigning nullptr empties the bitmap.
  if (from != nullptr)
    to.Assign(from);
  else
    to.Assign(nullptr);
}

}  // namespace

// --- TSearchFooter ---

TSearchFooter::TSearchFooter() : font_(std::make_unique<vcl::TFont>()) {}
TSearchFooter::~TSearchFooter() = default;

// The grid hooks OnChange to update its search panel. Code that writes a public field such as
// Visible directly gets no notification and has to trigger the update itself.
void TSearchFooter::Changed() {
  if (OnChange) OnChange(this);
}

void TSearchFooter::SetFont(const vcl::TFont* v) {
  font_->Assign(v);
  Changed();
}

void TSearchFooter::SetAutoThemeAdapt(bool v) {
  autoThemeAdapt_ = v;
  Changed();
}

void TSearchFooter::Assign(const vcl::TPersistent* source) {
  // The cast gives null for a null source as well as for another type, and both leave the settings
  // untouched.
  const auto* s = dynamic_cast<const TSearchFooter*>(source);
  if (s == nullptr) return;
  Visible = s->Visible;
  Color = s->Color;
  ColorTo = s->ColorTo;
  font_->Assign(s->font_.get());
  FindNextCaption = s->FindNextCaption;
  FindPrevCaption = s->FindPrevCaption;
  HighLightCaption = s->HighLightCaption;
  MatchCaseCaption = s->MatchCaseCaption;
  HintFindNext = s->HintFindNext;
  HintFindPrev = s->HintFindPrev;
  HintHighlight = s->HintHighlight;
  HintClose = s->HintClose;
  ShowFindNext = s->ShowFindNext;
  ShowFindPrev = s->ShowFindPrev;
  ShowHighLight = s->ShowHighLight;
  ShowMatchCase = s->ShowMatchCase;
  ShowClose = s->ShowClose;
  AlwaysHighLight = s->AlwaysHighLight;
  SearchActiveColumnOnly = s->SearchActiveColumnOnly;
  SearchColumn = s->SearchColumn;
  SearchMatchStart = s->SearchMatchStart;
  SearchHiddenRows = s->SearchHiddenRows;
  SearchDirection = s->SearchDirection;
  // One notification after the whole copy, so the panel is rebuilt once and never from half-copied
  // settings.
  Changed();
}

// --- TFloatingFooter ---

void TFloatingFooter::Assign(const vcl::TPersistent* source) {
  const auto* s = dynamic_cast<const TFloatingFooter*>(source);
  if (s == nullptr) return;
  CalculateHiddenRows = s->CalculateHiddenRows;
  Color = s->Color;
  Column = s->Column;
  CustomTemplate = s->CustomTemplate;
  FooterStyle = s->FooterStyle;
  Visible = s->Visible;
  ShowHint = s->ShowHint;
  // The fields are written directly rather than through the setters, which would notify once for
  // each of them.
  Changed();
}

void TFloatingFooter::SetBorderColor(TColor v) {
  // An unchanged border colour is not reported; the other setters of this class notify even when
  // the value stays the same.
  if (BorderColor == v) return;
  BorderColor = v;
  Changed();
}

void TFloatingFooter::SetColor(TColor v) {
  Color = v;
  Changed();
}

void TFloatingFooter::SetColumn(Integer v) {
  Column = v;
  Changed();
}

void TFloatingFooter::SetCustomTemplate(const AnsiString& v) {
  CustomTemplate = v;
  Changed();
}

void TFloatingFooter::SetFooterStyle(TFooterStyle v) {
  FooterStyle = v;
  Changed();
}

void TFloatingFooter::SetShowHint(bool v) {
  ShowHint = v;
  Changed();
}

void TFloatingFooter::SetVisible(bool v) {
  Visible = v;
  Changed();
}

// --- TSortSettings ---

TSortSettings::TSortSettings(vcl::TCustomGrid* grid)
    : grid_(grid),
      upGlyph_(std::make_unique<vcl::TBitmap>()),
      downGlyph_(std::make_unique<vcl::TBitmap>()),
      indexUpGlyph_(std::make_unique<vcl::TBitmap>()),
      indexDownGlyph_(std::make_unique<vcl::TBitmap>()) {}
TSortSettings::~TSortSettings() = default;

// The grid may be null, in which case the setting is only stored; the other methods here that
// reach the grid make the same test.
void TSortSettings::SetShow(bool v) {
  show_ = v;
  if (grid_ != nullptr) grid_->Invalidate();
}

void TSortSettings::SetRow(Integer v) {
  if (grid_ != nullptr && v > grid_->FixedRows()) throw rtl::Exception("Sort row should be smaller than number of fixed rows");
  row_ = v;
}

// `slot` indexes headerColors_ without a check and must lie in 0 to 3, the range Assign copies.
// Only the last fixed row is repainted: with 2 fixed rows that is row 1. Without fixed rows there
// is nothing to repaint.
void TSortSettings::SetHeaderColour(int slot, TColor v) {
  if (headerColors_[slot] == v) return;
  headerColors_[slot] = v;
  if (grid_ != nullptr && grid_->FixedRows() > 0) grid_->InvalidateRow(grid_->FixedRows() - 1);
}

// The four glyph setters copy the picture, so the caller keeps its own bitmap, and null clears the
// glyph. They do not repaint the grid.
void TSortSettings::SetUpGlyph(const vcl::TBitmap* v) { CopyBitmap(*upGlyph_, v); }
void TSortSettings::SetDownGlyph(const vcl::TBitmap* v) { CopyBitmap(*downGlyph_, v); }
void TSortSettings::SetIndexUpGlyph(const vcl::TBitmap* v) { CopyBitmap(*indexUpGlyph_, v); }
void TSortSettings::SetIndexDownGlyph(const vcl::TBitmap* v) { CopyBitmap(*indexDownGlyph_, v); }

void TSortSettings::Assign(const vcl::TPersistent* source) {
  const auto* s = dynamic_cast<const TSortSettings*>(source);
  // Copying onto itself would assign each glyph bitmap to itself, so it ends here.
  if (s == nullptr || s == this) return;
  AutoSortForGrouping = s->AutoSortForGrouping;
  AutoColumnMerge = s->AutoColumnMerge;
  Column = s->Column;
  // This invalidates the grid before the remaining fields are copied. That does no harm, since
  // invalidating only asks for a later paint, which then finds the new values.
  SetShow(s->Show());
  IndexShow = s->IndexShow;
  IndexColor = s->IndexColor;
  IndexSortKey = s->IndexSortKey;
  Full = s->Full;
  SingleColumn = s->SingleColumn;
  IgnoreBlanks = s->IgnoreBlanks;
  BlankPos = s->BlankPos;
  AutoFormat = s->AutoFormat;
  Direction = s->Direction;
  SetUpGlyph(s->UpGlyph());
  SetDownGlyph(s->DownGlyph());
  SetIndexUpGlyph(s->IndexUpGlyph());
  SetIndexDownGlyph(s->IndexDownGlyph());
  InitSortDirection = s->InitSortDirection;
  FixedCols = s->FixedCols;
  NormalCellsOnly = s->NormalCellsOnly;
  // The row is checked against this object's own grid, not the source's, so a row accepted there
  // can raise the exception here. The fields above have been copied by then, the header colours
  // have not.
  SetRow(s->Row());
  UndoSort = s->UndoSort;
  for (int slot = 0; slot < 4; ++slot) SetHeaderColour(slot, s->headerColors_[slot]);
}

// --- drag and drop, drag scrolling ---

void TDragDropSettings::Assign(const vcl::TPersistent* source) {
  const auto* s = dynamic_cast<const TDragDropSettings*>(source);
  if (s == nullptr) return;
  ShowCells = s->ShowCells;
  OleAcceptFiles = s->OleAcceptFiles;
  OleAcceptText = s->OleAcceptText;
  OleAcceptURLs = s->OleAcceptURLs;
  OleCopyAlways = s->OleCopyAlways;
  // The stored value is set without SetOleDropTarget, so OnDropTargetChanged is not raised by a
  // copy; likewise oleDropRTF_ below is set without the call to vcl::SetOleRichTextEnabled.
  oleDropTarget_ = s->oleDropTarget_;
  OleDropSource = s->OleDropSource;
  OleEntireRows = s->OleEntireRows;
  OleInsertRows = s->OleInsertRows;
  OleRemoveRows = s->OleRemoveRows;
  oleDropRTF_ = s->oleDropRTF_;
  OleColumnDragDrop = s->OleColumnDragDrop;
}

void TDragDropSettings::SetOleDropTarget(bool v) {
  oleDropTarget_ = v;
  // The event passes the new value along and is raised even if it equals the old one.
  if (OnDropTargetChanged) OnDropTargetChanged(v);
}

void TDragDropSettings::SetOleDropRTF(bool v) {
  oleDropRTF_ = v;
  // The call names no grid or settings object, so the switch is not tied to this instance.
  vcl::SetOleRichTextEnabled(v);
}

void TDragScrollDelays::Assign(const vcl::TPersistent* source) {
  const auto* s = dynamic_cast<const TDragScrollDelays*>(source);
  if (s == nullptr) return;
  InitialDelay = s->InitialDelay;
  RepeatDelay = s->RepeatDelay;
}

void TDragScrollMargins::Assign(const vcl::TPersistent* source) {
  const auto* s = dynamic_cast<const TDragScrollMargins*>(source);
  if (s == nullptr) return;
  TopMargin = s->TopMargin;
  BottomMargin = s->BottomMargin;
  LeftMargin = s->LeftMargin;
  RightMargin = s->RightMargin;
}

TDragScrollOptions::TDragScrollOptions()
    : delays_(std::make_unique<TDragScrollDelays>()), margins_(std::make_unique<TDragScrollMargins>()) {}
TDragScrollOptions::~TDragScrollOptions() = default;

void TDragScrollOptions::Assign(const vcl::TPersistent* source) {
  const auto* s = dynamic_cast<const TDragScrollOptions*>(source);
  if (s == nullptr) return;
  // Copies the values into this object's own margins and delays. The pointers stay as they are, so
  // references to the nested objects remain good.
  margins_->Assign(s->margins_.get());
  delays_->Assign(s->delays_.get());
  Active = s->Active;
}

// --- TBands ---

void TBands::Repaint() {
  if (grid_ != nullptr) grid_->Invalidate();
}

// Repaints in both directions, since switching the bands off has to remove them from the screen.
// The colour and length setters repaint only while the bands are active.
void TBands::SetActive(bool v) {
  active_ = v;
  Repaint();
}

void TBands::SetPrimaryColor(TColor v) {
  primaryColor_ = v;
  if (active_) Repaint();
}

void TBands::SetPrimaryLength(Integer v) {
  primaryLength_ = v;
  // totalLength_ is the length of one full cycle and must equal the sum of both lengths: 2 primary
  // and 3 secondary rows give 5. Any code that changes one of the lengths has to renew it.
  totalLength_ = primaryLength_ + secondaryLength_;
  if (active_) Repaint();
}

void TBands::SetSecondaryColor(TColor v) {
  secondaryColor_ = v;
  if (active_) Repaint();
}

void TBands::SetSecondaryLength(Integer v) {
  secondaryLength_ = v;
  totalLength_ = primaryLength_ + secondaryLength_;
  if (active_) Repaint();
}

void TBands::Assign(const vcl::TPersistent* source) {
  const auto* s = dynamic_cast<const TBands*>(source);
  if (s == nullptr) return;
  active_ = s->active_;
  primaryColor_ = s->primaryColor_;
  primaryLength_ = s->primaryLength_;
  secondaryColor_ = s->secondaryColor_;
  secondaryLength_ = s->secondaryLength_;
  Print = s->Print;
  // Worked out from the copied lengths instead of copied itself, which keeps the sum right. Unlike
  // the setters, this copy does not repaint the grid.
  totalLength_ = primaryLength_ + secondaryLength_;
}

// --- TBackGround ---

TBackGround::TBackGround(vcl::TControl* grid) : grid_(grid), bitmap_(std::make_unique<vcl::TBitmap>()) {}
TBackGround::~TBackGround() = default;

void TBackGround::Repaint() {
  if (grid_ != nullptr) grid_->Invalidate();
}

void TBackGround::SetTop(Integer v) {
  top_ = v;
  Repaint();
}

void TBackGround::SetLeft(Integer v) {
  left_ = v;
  Repaint();
}

void TBackGround::SetDisplay(TBackGroundDisplay v) {
  display_ = v;
  Repaint();
}

// Takes a copy, so later changes to the caller's bitmap do not show here. Null leaves an empty
// bitmap, never a null bitmap_.
void TBackGround::SetBitmap(const vcl::TBitmap* v) {
  CopyBitmap(*bitmap_, v);
  Repaint();
}

void TBackGround::SetCells(TBackGroundCells v) {
  cells_ = v;
  Repaint();
}

void TBackGround::SetColor(TColor v) {
  color_ = v;
  Repaint();
}

void TBackGround::SetColorTo(TColor v) {
  colorTo_ = v;
  Repaint();
}

void TBackGround::Assign(const vcl::TPersistent* source) {
  const auto* s = dynamic_cast<const TBackGround*>(source);
  // The check for the object itself avoids assigning the bitmap to itself and a needless repaint.
  if (s == nullptr || s == this) return;
  top_ = s->top_;
  left_ = s->left_;
  display_ = s->display_;
  CopyBitmap(*bitmap_, s->bitmap_.get());
  cells_ = s->cells_;
  color_ = s->color_;
  colorTo_ = s->colorTo_;
  // The fields are set without their setters, so this single repaint stands for all of them.
  Repaint();
}

// --- TGrouping ---

void TGrouping::Assign(const vcl::TPersistent* source) {
  // These are plain values without a link to the grid; a copy neither notifies nor repaints.
  const auto* s = dynamic_cast<const TGrouping*>(source);
  if (s == nullptr) return;
  GroupCountFormat = s->GroupCountFormat;
  HeaderColor = s->HeaderColor;
  HeaderColorTo = s->HeaderColorTo;
  HeaderTextColor = s->HeaderTextColor;
  HeaderUnderline = s->HeaderUnderline;
  MergeHeader = s->MergeHeader;
  MergeSummary = s->MergeSummary;
  ShowGroupCount = s->ShowGroupCount;
  SummaryColor = s->SummaryColor;
  SummaryColorTo = s->SummaryColorTo;
  SummaryTextColor = s->SummaryTextColor;
  SummaryLine = s->SummaryLine;
}

// --- TBalloonSettings ---

void TBalloonSettings::SetEnable(bool v) {
  // The value is stored before the event, so a handler that reads the setting through the sender
  // sees the new state. Setting the same value again raises the event too.
  enable_ = v;
  if (OnEnableChange) OnEnableChange(this);
}

void TBalloonSettings::Assign(const vcl::TPersistent* source) {
  const auto* s = dynamic_cast<const TBalloonSettings*>(source);
  if (s == nullptr) return;
  TextColor = s->TextColor;
  BackgroundColor = s->BackgroundColor;
  InitialDelay = s->InitialDelay;
  AutoHideDelay = s->AutoHideDelay;
  ReshowDelay = s->ReshowDelay;
  // Copied without SetEnable, so OnEnableChange does not fire on a copy.
  enable_ = s->enable_;
}

// --- TShowModified ---

void TShowModified::SetColor(TColor v) {
  color_ = v;
  if (OnChange) OnChange(this);
}

void TShowModified::Assign(const vcl::TPersistent* source) {
  const auto* s = dynamic_cast<const TShowModified*>(source);
  if (s == nullptr) return;
  // Written without SetColor, so a copy does not raise OnChange as a change of colour does.
  color_ = s->color_;
  Enabled = s->Enabled;
}

// --- TGridProgressAppearance ---

void TGridProgressAppearance::Changed() {
  if (OnChange) OnChange(this);
}

void TGridProgressAppearance::Assign(const vcl::TPersistent* source) {
  const auto* s = dynamic_cast<const TGridProgressAppearance*>(source);
  if (s == nullptr) return;
  CompleteColor = s->CompleteColor;
  CompleteFontColor = s->CompleteFontColor;
  UnCompleteColor = s->UnCompleteColor;
  UnCompleteFontColor = s->UnCompleteFontColor;
  Level0Color = s->Level0Color;
  Level0ColorTo = s->Level0ColorTo;
  Level1Color = s->Level1Color;
  Level1ColorTo = s->Level1ColorTo;
  Level2Color = s->Level2Color;
  Level2ColorTo = s->Level2ColorTo;
  Level3Color = s->Level3Color;
  Level3ColorTo = s->Level3ColorTo;
  Level1Perc = s->Level1Perc;
  Level2Perc = s->Level2Perc;
  BorderColor = s->BorderColor;
  ShowBorder = s->ShowBorder;
  Stacked = s->Stacked;
  ShowPercentage = s->ShowPercentage;
  CompletionSmooth = s->CompletionSmooth;
  ShowGradient = s->ShowGradient;
  Steps = s->Steps;
  // Raised once after all values are in place, so a listener never draws with a mix of old and new
  // colours.
  Changed();
}

// --- the filter ---

// --- TFilterDropDown ---

TFilterDropDown::TFilterDropDown()
    : font_(std::make_unique<vcl::TFont>()), glyph_(std::make_unique<vcl::TBitmap>()) {
  // Passes on any change of the glyph, whether it comes through SetGlyph or from drawing on the
  // bitmap itself. The lambda holds `this`, so the destructor has to detach it.
  glyph_->OnChange = [this](vcl::TObject*) {
    if (OnChange) OnChange(this);
  };
}

// The bitmap is destroyed after this body has run, when other members may be gone already. Without
// the handler it can no longer call back into the dying object.
TFilterDropDown::~TFilterDropDown() { glyph_->OnChange = nullptr; }

void TFilterDropDown::SetFont(const vcl::TFont* v) { font_->Assign(v); }

// Needs no notification of its own: the copy changes the bitmap, whose OnChange reaches this
// object's OnChange.
void TFilterDropDown::SetGlyph(const vcl::TBitmap* v) { CopyBitmap(*glyph_, v); }

void TFilterDropDown::Assign(const vcl::TPersistent* source) {
  const auto* s = dynamic_cast<const TFilterDropDown*>(source);
  if (s == nullptr) return;
  Color = s->Color;
  ColumnWidth = s->ColumnWidth;
  // Copies the content into the font owned here, so the two objects do not share one. No event is
  // raised for the values copied here.
  font_->Assign(s->font_.get());
  Height = s->Height;
  Width = s->Width;
}

}  // namespace grid
