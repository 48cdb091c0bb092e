#include "grid/GridComponent.h"
#include "grid/GridHints.h"
#include "grid/model/GridEnvironment.h"
#include "grid/GridControlEditors.h"
#include "grid/GridFooter.h"
#include "grid/GridSearch.h"
#include "grid/GridCombo.h"
#include "grid/GridDropDowns.h"
#include "grid/GridEditBtn.h"
#include "grid/GridPushEditors.h"
#include "grid/GridSpin.h"
#include "grid/GridUni.h"
#include "grid/GridUniCombo.h"

#include <algorithm>
#include <utility>

#include "controls/LumHintInfo.h"
#include "dropdown/PictureContainer.h"
#include "dropdown/VoeCombo.h"
#include "dropdown/VoeEdit.h"
#include "dropdown/VoeSpin.h"
#include "dropdown/VoeUni.h"
#include "grid/GridPickers.h"
#include "grid/model/GridAdvance.h"
#include "grid/model/HtmlText.h"
#include "grid/model/GridUtils.h"
#include "rtl/DateTime.h"
#include "rtl/CodePages.h"
#include "rtl/Convert.h"
#include "rtl/Format.h"
#include "rtl/Locale.h"
#include "rtl/Strings.h"
#include "rtl/SystemInfo.h"
#include "vcl/ToolTipBalloon.h"
#include "vcl/DateTimePicker.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"
#include "vcl/TakeKeyFirst.h"
#include "vcl/Pictures.h"
#include "vcl/Menus.h"
#include "vcl/ImgList.h"
#include "vcl/ScrollBars.h"
#include "vcl/StdCtrls.h"
#include "vcl/UxTheme.h"
#include "vcl/WinApi.h"

namespace grid {

namespace {

// A whole number written out in digits (a sign allowed) too long for the
// whole-number editor's value: its cell keeps it as written, since the
// editor's value of it would be its fallback, not the number.
bool IsUnheldWholeNumber(const AnsiString& text) {
  const size_t first = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (first >= text.size()) return false;
  for (size_t i = first; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  Integer value = 0;
  return !rtl::TryStrToInt(text, value);
}

// Holds one of the grid's flags (committing, loading an editor) for a
// stretch of work, also when the handlers it runs raise.
class TScopedFlag {
 public:
  explicit TScopedFlag(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
  ~TScopedFlag() { Release(); }
  void Release() { flag_ = old_; }
  TScopedFlag(const TScopedFlag&) = delete;
  TScopedFlag& operator=(const TScopedFlag&) = delete;

 private:
  bool& flag_;
  bool old_;
};

vcl::TCursor linkCursor = vcl::crDefault;

// The major and minor words of a system library's file version; 0 when it
// has none.
Cardinal FileVersionMS(const char* name) {
  Cardinal handle = 0;
  const Cardinal size = rtl::GetFileVersionInfoSize(name, &handle);
  if (size == 0) return 0;
  std::vector<char> block(size);
  if (!rtl::GetFileVersionInfo(name, handle, size, block.data())) return 0;
  void* info = nullptr;
  Cardinal length = 0;
  if (!rtl::VerQueryValue(block.data(), "\\", &info, &length) || length < sizeof(rtl::VS_FIXEDFILEINFO)) return 0;
  return static_cast<const rtl::VS_FIXEDFILEINFO*>(info)->dwFileVersionMS;
}

Integer MulDiv(Integer value, Integer m, Integer d) {
  return static_cast<Integer>((static_cast<int64_t>(value) * m + (d / 2)) / d);
}

template <class T>
T* Make(TVadOdizadEzev* grid) {
  return new T(grid);
}

// The drop-down library's base controls stand for the grid's editors until
// the cell editor adapters register theirs.
std::vector<TEditorFactory>& EditorFactories() {
  static std::vector<TEditorFactory> table = [] {
    std::vector<TEditorFactory> t(GridEditorControlCount);
    t[static_cast<int>(ecCombo)] = Make<TGridCombo>;
    t[static_cast<int>(ecTrackbarDropDown)] = Make<TGridTrackbarDropDown>;
    t[static_cast<int>(ecMemoDropDown)] = Make<TGridMemoDropDown>;
    t[static_cast<int>(ecCalculatorDropDown)] = Make<TGridCalculatorDropDown>;
    t[static_cast<int>(ecTimePickerDropDown)] = Make<TGridTimepickerDropDown>;
    t[static_cast<int>(ecDetailDropDown)] = Make<TGridDetailPickerDropDown>;
    t[static_cast<int>(ecGridDropDown)] = Make<TGridGridDropDown>;
    t[static_cast<int>(ecColorDropDown)] = Make<TGridColorDropDown>;
    t[static_cast<int>(ecImageDropDown)] = Make<TGridImageDropDown>;
    t[static_cast<int>(ecSpin)] = Make<TGridSpin>;
    t[static_cast<int>(ecTransEdit)] = Make<vcl::TEdit>;
    t[static_cast<int>(ecUniEdit)] = Make<TGridUniEdit>;
    t[static_cast<int>(ecUniMemo)] = Make<TGridUniMemo>;
    t[static_cast<int>(ecUniEditBtn)] = Make<TGridUniEditBtn>;
    t[static_cast<int>(ecUniCombo)] = Make<TGridUniCombo>;
    t[static_cast<int>(ecDatePicker)] = Make<TGridDatePicker>;
    t[static_cast<int>(ecDateTimePicker)] = Make<TGridDateTimePicker>;
    t[static_cast<int>(ecCheckBox)] = Make<TGridCheckBox>;
    t[static_cast<int>(ecEditBtn)] = Make<TGridEditBtn>;
    t[static_cast<int>(ecUnitEditBtn)] = Make<TGridUnitEditBtn>;
    t[static_cast<int>(ecButton)] = Make<TGridButton>;
    t[static_cast<int>(ecPopupButton)] = Make<TPopupButton>;
    t[static_cast<int>(ecControlEdit)] = Make<TControlEdit>;
    t[static_cast<int>(ecControlCombo)] = Make<TControlCombo>;
    return t;
  }();
  return table;
}

}  // namespace

TEditorFactory RegisterGridEditorFactory(TGridEditorControl kind, TEditorFactory factory) {
  return std::exchange(EditorFactories()[static_cast<int>(kind)], std::move(factory));
}

bool HasGridEditorFactory(TGridEditorControl kind) {
  return static_cast<bool>(EditorFactories()[static_cast<int>(kind)]);
}

vcl::TCursor TVadOdizadEzev::LinkCursor() { return linkCursor; }

namespace {

// Marks a move of the current cell the grid makes itself.
struct TGridMoving {
  Integer& count;
  explicit TGridMoving(Integer& c) : count(c) { ++count; }
  ~TGridMoving() { --count; }
};

}  // namespace

// The validation cycle's questions answered by the grid.
class GridValidationHost : public TValidationHost {
 public:
  explicit GridValidationHost(TVadOdizadEzev* grid) : grid_(grid) {}
  AnsiString EditCellText(Integer col, Integer row) override {
    if (col < 0 || row < 0 || col >= grid_->ColCount() || row >= grid_->RowCount()) return {};
    const TCellCoord base = grid_->Model().BaseCell(col, row);
    return grid_->Model().GetDisplayCell(base.X, base.Y);
  }
  Integer RealColumn(Integer col) override { return grid_->RealColIndex(col); }
  Integer RealRow(Integer row) override { return grid_->Model().RealRowIndex(row); }
  bool AdvanceOnEnter() override { return grid_->navigation_->AdvanceOnEnter; }
  void SetAdvanceOnEnter(bool on) override { grid_->navigation_->AdvanceOnEnter = on; }
  TCellCheck* Checker() override { return grid_->cellChecker_; }
  TUndoRedoRecords* UndoRecords() override { return grid_->UndoRedo(); }
  void CellValidateEvent(Integer col, Integer row, AnsiString& value, bool& valid) override {
    if (grid_->OnCellValidate) grid_->OnCellValidate(grid_, col, row, value, valid);
  }
  void SetGridModified() override { grid_->Modified = true; }
  Integer FixedCols() override { return grid_->FixedCols(); }
  void MarkRowModified(Integer row) override {
    // Marked by real row, so that the mark stays with its row when rows
    // are hidden or shown again.
    const Integer real = grid_->Model().RealRowIndex(row);
    if (!grid_->rowModified_->HasValue(real)) grid_->rowModified_->Add(real);
    if (grid_->showModified_->Enabled) grid_->InvalidateCell(0, row);
  }
  void CellEdited(Integer col, Integer row) override { grid_->CellEdited(col, row); }
  void CellsChanged(Integer col, Integer row) override { grid_->CellsChanged({col, row, col, row}); }
  void StoreCell(Integer col, Integer row, const AnsiString& value) override {
    TGridModel& m = grid_->Model();
    const TCellCoord base = m.BaseCell(col, row);
    m.SetDisplayCell(col, row, value);
    if (base.X != col || base.Y != row) m.SetDisplayCell(base.X, base.Y, value);
    grid_->InvalidateCell(col, row);
  }
  void CloseEditor() override {
    if (grid_->EditorMode()) grid_->HideEditor();
  }
  void ReopenEditor(Integer col, Integer row) override {
    grid_->editorActive_ = false;
    {
      const TGridMoving moving(grid_->gridMoving_);
      grid_->SetCol(col);
      grid_->SetRow(row);
    }
    grid_->ShowEditor();
    // A number's editor reads the cell as a number when it opens, so an
    // empty cell would come back as 0; after a refusal it shows what the
    // cell holds again, as a refusal by key leaves it, and its owner hears
    // of that text as of any other change.
    if (auto* spin = dynamic_cast<dropdown::TVoeSpinEdit*>(grid_->activeControl_)) {
      const AnsiString held = grid_->GetCurrentCellRawText();
      if ((spin->SpinType() == dropdown::sptNormal || spin->SpinType() == dropdown::sptFloat) && spin->Text() != held) {
        spin->SetText(held);
        spin->SetSelStart(static_cast<Integer>(held.size()));
        spin->SetSelLength(0);
      }
    }
    // The refusal explained at the editor.
    if (!grid_->InvalidEntryTitle.empty() || !grid_->InvalidEntryText.empty()) {
      vcl::TControl* at = grid_->activeControl_ != nullptr ? static_cast<vcl::TControl*>(grid_->activeControl_)
                                                           : grid_->InplaceEditor();
      if (at != nullptr)
        vcl::ShowBalloonTip(at, grid_->InvalidEntryTitle, grid_->InvalidEntryText,
                            static_cast<vcl::TBalloonIcon>(static_cast<int>(grid_->InvalidEntryIcon)));
    }
  }
  TCellCoord CurrentCell() override { return {grid_->Col(), grid_->Row()}; }
  WideString EditCellWideText(Integer col, Integer row) override {
    if (col < 0 || row < 0 || col >= grid_->ColCount() || row >= grid_->RowCount()) return {};
    const TCellCoord base = grid_->Model().BaseCell(col, row);
    return grid_->GetWideCellText(base.X, base.Y);
  }
  void CellValidateWideEvent(Integer col, Integer row, WideString& value, bool& valid) override {
    if (grid_->OnCellValidateWide) grid_->OnCellValidateWide(grid_, col, row, value, valid);
  }
  void StoreWideCell(Integer col, Integer row, const WideString& value) override {
    const TCellCoord base = grid_->Model().BaseCell(col, row);
    grid_->SetWideCellText(col, row, value);
    if (base.X != col || base.Y != row) grid_->SetWideCellText(base.X, base.Y, value);
    grid_->InvalidateCell(col, row);
  }
  bool ShowModifiedEnabled() override { return grid_->showModified_->Enabled; }

 private:
  TVadOdizadEzev* grid_;
};

// ===== construction and destruction =====

TVadOdizadEzev::TVadOdizadEzev(vcl::TComponent* owner) : TBaseGrid(owner), selectionMarks_(Model().Marks()) {
  for (auto& c : fixedGradient_) c = clNone;
  // Every value an import or a stream brings passes the owner first.
  Model().OnLoadCell = [this](Integer col, Integer row, AnsiString& value) {
    if (OnLoadCell) OnLoadCell(this, col, row, value);
  };

  rowIndicator_ = std::make_unique<vcl::TBitmap>();
  searchFooter_ = std::make_unique<TSearchFooter>();
  floatingFooter_ = std::make_unique<TFloatingFooter>();
  CreateFloatingFooter();
  CreateSearchPanel();
  printSettings_ = std::make_unique<TPrintSettings>();
  htmlSettings_ = std::make_unique<THTMLSettings>();
  sortSettings_ = std::make_unique<TSortSettings>(this);
  dragDropSettings_ = std::make_unique<TDragDropSettings>();
  dragDropSettings_->OnDropTargetChanged = [this](bool on) { OleDropTargetChanged(on); };
  dragScrollOptions_ = std::make_unique<TDragScrollOptions>();
  controlLook_ = std::make_unique<TControlLook>(this);
  controlLook_->OnFixedGradient = [this](TFixedGradientSlot slot, TColor value) { SetFixedGradientColor(slot, value); };
  // The navigation and mouse settings need no notice: their readers ask
  // them when they act.
  navigation_ = std::make_unique<TNavigation>();
  columnSize_ = std::make_unique<TColumnSize>(this);
  columnSize_->OnStretch = [this](Integer) { StretchFromSettings(); };
  cellNode_ = std::make_unique<TCellNode>(this);
  bands_ = std::make_unique<TBands>(this);
  sizeWhileTyping_ = std::make_unique<TSizeWhileTyping>();
  mouseActions_ = std::make_unique<TMouseActions>(this);
  grouping_ = std::make_unique<TGrouping>();
  columnHeaders_ = std::make_unique<rtl::TStringList>();
  columnHeaders_->OnChange = [this](rtl::TStrings*) { WriteColumnHeaders(); };
  pictureCache_ = std::make_unique<dropdown::THTMLPictureCache>();
  validationHost_ = std::make_unique<GridValidationHost>(this);
  validation_ = std::make_unique<TEditValidation>(validationHost_.get());
  richMeasure_ = new TLumRichEdit(this);
  richMeasure_->SetVisible(false);
  richEditor_ = new TLumRichEdit(this);
  richEditor_->SetVisible(false);
  richEditor_->OnSelectionChange = [this](vcl::TObject* sender) {
    if (OnRichEditSelectionChange) OnRichEditSelectionChange(sender);
  };
  filterDropDownValues_ = std::make_unique<TIntList>(-1, -1);
  fixedFont_ = std::make_unique<vcl::TFont>();
  fixedFont_->SetName("Tahoma");
  fixedFont_->SetStyle(vcl::TFontStyles{vcl::fsBold});
  fixedFont_->OnChange = [this](vcl::TObject*) { Invalidate(); };
  activeCellFont_ = std::make_unique<vcl::TFont>();
  activeCellFont_->SetStyle(vcl::TFontStyles{vcl::fsBold});
  activeCellFont_->OnChange = [this](vcl::TObject*) { Invalidate(); };
  rowHeaders_ = std::make_unique<rtl::TStringList>();
  rowHeaders_->OnChange = [this](rtl::TStrings*) { WriteRowHeaders(); };
  lookupHistory_ = std::make_unique<rtl::TStringList>();
  lookupItems_ = std::make_unique<rtl::TStringList>();
  sortIndexes_ = std::make_unique<TSortIndexList>();
  sortList1_ = std::make_unique<TIntList>();
  sortList2_ = std::make_unique<TIntList>();
  Model().AutoMergeColumns().OnChange = [this](TIntList*, Integer, Integer) { Model().ApplyAutoMerge(); };
  disjunctCells_ = std::make_unique<TIntList>();
  rowModified_ = &Model().RowModified();
  Model().MarksByRealRow = [this] { return mouseActions_ && mouseActions_->RowSelectPersistent; };
  backgroundBitmap_ = std::make_unique<vcl::TBitmap>();
  backGround_ = std::make_unique<TBackGround>(this);
  cellControls_ = std::make_unique<TControlList>();
  progressAppearance_ = std::make_unique<TGridProgressAppearance>();
  progressAppearance_->OnChange = [this](vcl::TObject*) { Invalidate(); };

  SetRowCount(10);
  vcl::TControl::SetBounds(Left(), Top(), 400, 250);
  filter_ = std::make_unique<TFilter>();
  SetAutoSize(false);
  balloon_ = std::make_unique<TBalloonSettings>();
  balloon_->OnEnableChange = [this](vcl::TObject*) { BalloonSwitch(); };
  showModified_ = std::make_unique<TShowModified>();
  // The marks are drawn in the first column.
  showModified_->OnChange = [this](vcl::TObject*) { Invalidate(); };

  if (auto* form = dynamic_cast<vcl::TCustomForm*>(owner); form != nullptr) {
    form_ = form;
    formWidth_ = form->Width();
    formHeight_ = form->Height();
    formListener_ = form->AddResizeListener([this](vcl::TCustomForm* f) { FormResized(f); });
  }

  SetFloatFormat("%.2f");
  SetDefaultRowHeight(22);
  Model().SetFixedRowHeight(DefaultRowHeight());
  fixedGradient_[static_cast<int>(fgFrom)] = 0xFFFFFF;
  fixedGradient_[static_cast<int>(fgTo)] = vcl::ColorToRGB(clBtnFace);
  scrollWidth_ = vcl::GetSystemMetrics(vcl::SM_CXVSCROLL);

  rtl::OSVERSIONINFO version;
  version.dwOSVersionInfoSize = sizeof(version);
  rtl::GetVersionEx(&version);
  isWinXP_ = version.dwMajorVersion > 5 || (version.dwMajorVersion == 5 && version.dwMinorVersion >= 1);
  isWin7_ = version.dwMajorVersion > 6 || (version.dwMajorVersion == 6 && version.dwMinorVersion >= 1);
  isVista_ = controls::IsWindowsVistaOrLater();
  newComCtrls_ = (FileVersionMS("COMCTL32.DLL") >> 16) > 5;
  Cardinal lines = 3;
  if (const PlatformFacts* facts = CurrentPlatformFacts())
    wheelLines_ = facts->WheelScrollLines();
  else if (vcl::SystemParametersInfo(vcl::SPI_GETWHEELSCROLLLINES, 0, &lines, 0))
    wheelLines_ = static_cast<Integer>(lines);

  columnOrder_ = std::make_unique<TIntList>();
  spareGraphic_ = std::make_unique<TCellGraphic>();
  officeHint_ = std::make_unique<controls::TLumHintInfo>();
  ignoredColumns_ = std::make_unique<TIntList>(-1, -1);
  filterDropDown_ = std::make_unique<TFilterDropDown>();

  CreateEditors();
  linkCursor = vcl::crHandPoint;
}

void TVadOdizadEzev::CreateEditors() {
  // The drop-down editors start in the Windows XP style.
  componentStyle_ = controls::tsWindowsXP;
  for (Integer direction = 0; direction < 4; ++direction) dropArrows_[direction] = new TArrowWindow(this, direction);
  auto& factories = EditorFactories();
  for (int i = 0; i < GridEditorControlCount; ++i) {
    if (!factories[i]) continue;
    vcl::TWinControl* control = factories[i](this);
    // The pickers get their parent once the grid's window exists.
    const auto kind = static_cast<TGridEditorControl>(i);
    if (kind != ecDatePicker && kind != ecDateTimePicker) control->SetParent(this);
    control->SetVisible(false);
    editors_[i] = control;
  }
  // The set-up each kind gets.
  auto xp = [this](auto* c) {
    if (c != nullptr) c->SetIsWinXP(isWinXP_);
  };
  auto noBorder = [](auto* c) {
    if (c != nullptr) c->SetBorderStyle(vcl::bsNone);
  };
  auto disable = [this](TGridEditorControl kind) {
    if (auto* c = EditorControl(kind)) c->SetEnabled(false);
  };
  for (auto kind : {ecCombo, ecSpin, ecUniEdit, ecUniMemo, ecUniEditBtn, ecUniCombo, ecCheckBox, ecEditBtn,
                    ecUnitEditBtn, ecButton, ecPopupButton, ecDatePicker, ecDateTimePicker, ecTrackbarDropDown,
                    ecMemoDropDown, ecCalculatorDropDown, ecTimePickerDropDown, ecDetailDropDown, ecGridDropDown,
                    ecColorDropDown, ecImageDropDown})
    disable(kind);
  // The check box covers its cell, caption and all: the cell's own text
  // beneath must not show through it.
  if (auto* box = dynamic_cast<vcl::TCheckBox*>(EditorControl(ecCheckBox))) box->SetParentBackground(false);
  if (auto* picker = dynamic_cast<vcl::TDateTimePicker*>(EditorControl(ecDatePicker))) {
    picker->OnChange = [this](vcl::TObject* s) { DatePickerChanged(static_cast<vcl::TDateTimePicker*>(s)); };
    picker->OnCloseUp = [this](vcl::TObject* s) { DatePickerClosedUp(static_cast<vcl::TDateTimePicker*>(s)); };
    picker->OnDropDown = [this](vcl::TObject* s) { DatePickerDroppedDown(static_cast<vcl::TDateTimePicker*>(s)); };
  }
  if (auto* picker = dynamic_cast<vcl::TDateTimePicker*>(EditorControl(ecDateTimePicker))) {
    picker->OnChange = [this](vcl::TObject* s) { DateTimePickerChanged(static_cast<vcl::TDateTimePicker*>(s)); };
    picker->OnCloseUp = [this](vcl::TObject* s) { DatePickerClosedUp(static_cast<vcl::TDateTimePicker*>(s)); };
  }
  if (auto* c = dynamic_cast<dropdown::TVOEComboBox*>(EditorControl(ecCombo))) c->SetXPLook(isWinXP_);
  if (auto* spin = dynamic_cast<dropdown::TVoeSpinEdit*>(EditorControl(ecSpin))) {
    spin->SetBorderStyle(vcl::bsNone);
    spin->SetXPLook(isWinXP_);
  }
  noBorder(dynamic_cast<vcl::TEdit*>(EditorControl(ecTransEdit)));
  noBorder(dynamic_cast<dropdown::TVoeUniEdit*>(EditorControl(ecUniEdit)));
  noBorder(dynamic_cast<dropdown::TVoeUniMemo*>(EditorControl(ecUniMemo)));
  if (auto* c = dynamic_cast<dropdown::TVoeUniEditBtn*>(EditorControl(ecUniEditBtn))) {
    c->SetBorderStyle(vcl::bsNone);
    c->SetIsWinXP(isWinXP_);
    c->SetButtonCaption("...");
  }
  xp(dynamic_cast<dropdown::TVOEUniComboBox*>(EditorControl(ecUniCombo)));
  if (auto* c = dynamic_cast<dropdown::TVoeEditBtn*>(EditorControl(ecEditBtn))) {
    c->SetBorderStyle(vcl::bsNone);
    c->SetIsWinXP(isWinXP_);
    c->SetButtonCaption("...");
  }
  if (auto* c = dynamic_cast<dropdown::TVoeUnitEditBtn*>(EditorControl(ecUnitEditBtn))) {
    c->SetBorderStyle(vcl::bsNone);
    c->SetButtonCaption("...");
  }
  // A cell's track bar takes typed numbers as well as the mouse: with the
  // drop-down's own read-only edit the character that opens it, and every
  // key but Enter and Escape, would go nowhere.
  if (auto* c = dynamic_cast<dropdown::TLumCustomDropDown*>(EditorControl(ecTrackbarDropDown))) c->SetEditorEnabled(true);
  if (auto* c = dynamic_cast<dropdown::TLumCustomDropDown*>(EditorControl(ecCalculatorDropDown)))
    c->SetEditorEnabled(true);
  // A colour cell offers the sixteen named colours. The owner hears of a
  // choice when it is written back (OnColorSelected, OnImageSelected);
  // ColorSelect and ImageSelect are left to descendants to call.
  if (auto* c = dynamic_cast<dropdown::TLumColorPickerDropDown*>(EditorControl(ecColorDropDown)))
    c->AddNamedColors();
  // The first bar is the live one of scroll-bar cells, the second only
  // lends its picture to their painting.
  scrollBarControls_[0] = CreateCellScrollBar(this);
  scrollBarControls_[1] = new vcl::TScrollBar(this);
  for (auto* bar : scrollBarControls_) bar->SetVisible(false);
}

TGridCombo* TVadOdizadEzev::ComboEditor() const { return dynamic_cast<TGridCombo*>(EditorControl(ecCombo)); }

TGridSpin* TVadOdizadEzev::SpinEditor() const { return dynamic_cast<TGridSpin*>(EditorControl(ecSpin)); }

TVadOdizadEzev::~TVadOdizadEzev() {
  // The collapsed rows go back into the grid before it goes, so whatever
  // frees the rows sees every one of them. Only the model moves: the view,
  // its events and the footers have nothing left to show.
  if (HasNodes()) {
    TRowNodes& n = *rowNodes_;
    n.BeginExpand = n.EndExpand = n.FootersChanged = n.Invalidate = nullptr;
    n.EndEdit = nullptr;
    n.ExpandAll();
  }
  SaveColumnSizesAtDestruction();
  dragDropSettings_->OnDropTargetChanged = nullptr;
  OleTargetGone();
  // Only our own listener goes: the form's handler and the other grids'
  // listeners stay as they are.
  if (form_ != nullptr && formListener_ != 0) form_->RemoveResizeListener(formListener_);
  form_ = nullptr;
  Model().AutoMergeColumns().OnChange = nullptr;
  columnHeaders_->OnChange = nullptr;
  rowHeaders_->OnChange = nullptr;
  fixedFont_->OnChange = nullptr;
  activeCellFont_->OnChange = nullptr;
  // The editor controls are components of the grid and go with it.
}

void TVadOdizadEzev::FormResized(vcl::TCustomForm* form) {
  if (ComponentState().Contains(vcl::csDestroying) || ComponentState().Contains(vcl::csDesigning)) return;
  if (SizeWithForm && form != nullptr) {
    const Integer w = Width() + form->Width() - formWidth_;
    const Integer h = Height() + form->Height() - formHeight_;
    if (w > 0 && h > 0) {
      SetBounds(Left(), Top(), w, h);
      formWidth_ = form->Width();
      formHeight_ = form->Height();
    }
  }
  if (columnSize_->Stretch()) StretchFromSettings();
}

void TVadOdizadEzev::DatePickerChanged(vcl::TDateTimePicker* picker) {
  // The cell's own date going into the picker is no change of the user's.
  if (!OnEditChange || loadingEditor_) return;
  const AnsiString text =
      picker->Kind() == vcl::dtkTime ? rtl::TimeToStr(picker->Time()) : rtl::DateToStr(picker->Date());
  OnEditChange(this, Col(), Row(), text);
}

void TVadOdizadEzev::DateTimePickerChanged(vcl::TDateTimePicker* picker) {
  if (OnDateTimeChange) OnDateTimeChange(this, Col(), Row(), picker->DateTime());
}

void TVadOdizadEzev::DatePickerClosedUp(vcl::TDateTimePicker* picker) {
  if (OnDatePickerCloseUp) OnDatePickerCloseUp(this, Row(), Col());
  if (!mouseActions_->DirectDateClose) return;
  if (editorActive_ && activeControl_ == picker) {
    // The edit the picker stands for ends, its text going into the cell.
    HideCellEditor();
  } else if (picker->Visible()) {
    picker->SetVisible(false);
    picker->SetEnabled(false);
    if (CanFocus()) SetFocus();
  }
}

void TVadOdizadEzev::DatePickerDroppedDown(vcl::TDateTimePicker* picker) {
  if (auto* datePicker = dynamic_cast<TGridDatePicker*>(picker)) {
    // Each drop shows a fresh calendar: only the bits the settings ask for.
    picker->SetCalendarStyle(datePicker->CalendarStyleBits());
    const vcl::TPoint size = picker->CalendarMinReqSize();
    picker->SetCalendarSize(size.X + 2, size.Y + 2);
  }
  if (OnDatePickerDropDown) OnDatePickerDropDown(this, Row(), Col());
}

// ===== loading, window, resizing =====

void TVadOdizadEzev::Loaded() {
  TBaseGrid::Loaded();
  if (balloon_->Enable()) SetUpBalloon();
  restoreCursor_ = cursor_;
  WriteColumnHeaders();
  WriteRowHeaders();
  if (look_ == glRUZ) {
    look_ = glCustom;
    SetLook(glRUZ);
  }
  Model().RememberLoadedDimensions();
  Model().SetLargestRowCount(std::max(Model().LargestRowCount(), RowCount()));
  gridLoaded_ = true;
  if (AutoThemeAdapt) AdaptToTheme();
  // Columns sized to their contents when loaded get less padding than
  // when AutoSize is switched on later.
  if (autoSize_) AutoSizeColumns(false, 4);
  AutoSizing.Limits.MinColWidth = 10;
  RememberColumnSizes();
  if (columnSize_->Save) LoadColumnSizes();
  auto options = Options();
  if (options.Contains(vcl::goAlwaysShowEditor)) {
    options.Exclude(vcl::goAlwaysShowEditor);
    SetOptions(options);
    navigation_->AlwaysEdit = true;
  }
  if (!isWinXP_ && controlLook_->ControlStyle() == csTheme && !ComponentState().Contains(vcl::csDesigning))
    controlLook_->SetControlStyle(csClassic);
  // The accept settings reach a target registered while loading; a target
  // made later keeps its own (all on).
  if (oleRegistered_ && oleTarget_) {
    oleTarget_->AcceptText = dragDropSettings_->OleAcceptText;
    oleTarget_->AcceptFiles = dragDropSettings_->OleAcceptFiles;
    oleTarget_->AcceptURLs = dragDropSettings_->OleAcceptURLs;
  }
  ShowAlwaysScrollBars();
  columnOrder_->Clear();
  for (Integer c = 0; c < ColCount(); ++c) columnOrder_->Insert(c, c);
}

void TVadOdizadEzev::Dispatch(vcl::TMessage& message) {
  if (HintMessage(message) || PanMessage(message) || WheelMessage(message)) return;
  // The numeric keypad's decimal key (key data bit 22) types the locale's
  // decimal separator.
  if (message.Msg == vcl::WM_CHAR && ExcelStyleDecimalSeparator && message.WParam == '.' &&
      (message.LParam & 0x400000) != 0)
    message.WParam = static_cast<vcl::WPARAM>(static_cast<unsigned char>(rtl::FormatSettings().DecimalSeparator));
  if (message.Msg == vcl::WM_CHAR) {
    // An HTML cell's own controls take the typing, not the cell.
    const AnsiString text = GetCurrentCellRawText();
    if (GetTextKind(text, EnableHTML) == TTextKind::tkHTML &&
        rtl::UpperCase(text).find("<CONTROL") != std::string::npos) {
      message.Result = 1;
      return;
    }
    // Typing edits on demand a cell the owner lets be edited.
    if (mouseActions_->EditOnDblClickOnly()) {
      bool canEdit = true;
      CheckCanEdit(RealColIndex(Col()), Row(), canEdit);
      if (canEdit && !Options().Contains(vcl::goEditing)) {
        auto options = Options();
        options.Include(vcl::goEditing);
        SetOptions(options);
      }
    }
    // Ctrl+C, Ctrl+V and Ctrl+X did their work as keys.
    if (navigation_->AllowClipboardShortCuts && vcl::GetKeyState(vcl::VK_CONTROL) < 0 &&
        (message.WParam == 3 || message.WParam == 22 || message.WParam == 24)) {
      message.Result = 0;
      return;
    }
  }
  if (message.Msg == vcl::CM_TAKEKEYFIRST && message.WParam == vcl::VK_ESCAPE && editorActive_) {
    // Escape is the open editor's, to abandon its edit: a form's shortcut
    // on the key (one that moves the focus on) would end the edit with
    // the value the user gave up.
    message.Result = 1;
    return;
  }
  if (message.Msg == vcl::CM_DIALOGCHAR) {
    // Answered only for the search footer's buttons; the form takes
    // every other character.
    message.Result = SearchFooterAccelerator(static_cast<Word>(message.WParam)) ? 1 : 0;
    if (message.Result != 0) return;
  }
  if (message.Msg == vcl::WM_TIMER && message.WParam == GridTimerId) {
    if (navigation_->AutoGotoIncremental && lookupExpiry_.Tick()) lookupText_.clear();
    GridTimerTick();
  }
  if (message.Msg == GridRefusedEditMessage) {
    // The focus had gone to another control of this form. The form may not
    // be active again yet after the refusal's message (the desktop hands the
    // activation back in its own time): the editor is then the control the
    // form gives the focus to once it is. Only another window of the
    // program that came forward meanwhile keeps its focus.
    vcl::TInplaceEdit* edit = InplaceEditor();
    vcl::TCustomForm* form = vcl::GetParentForm(this);
    vcl::TCustomForm* active = vcl::Screen->ActiveForm();
    if (EditorMode() && edit != nullptr && edit->Visible() && !edit->Focused() && form != nullptr &&
        (active == form || active == nullptr) && edit->CanFocus()) {
      // The edit goes on: the grid is not entered anew, which would start
      // another edit over the pending one.
      const TScopedFlag handover(editorHandover_);
      edit->SetFocus();
    }
    return;
  }
  if (message.Msg == GridEditDoneMessage) {
    const auto col = static_cast<Integer>(message.WParam);
    const auto row = static_cast<Integer>(message.LParam);
    if (OnEditCellDone) OnEditCellDone(this, col, row);
    if (mouseActions_->EditOnDblClickOnly()) {
      HideCellEditor();
      editorActive_ = false;
      auto options = Options();
      options.Exclude(vcl::goEditing);
      SetOptions(options);
    }
    return;
  }
  if (message.Msg == vcl::WM_COMMAND) {
    EditorCommand(message);
    return;
  }
  if (message.Msg == vcl::WM_CANCELMODE) CancelMouseAction();
  // A cursor someone else gave the grid ends the hot select mode that
  // showed the grid's own.
  if (message.Msg == vcl::CM_CURSORCHANGED && !ownCursorChange_) mouseZone_ = mzNone;
  if (message.Msg == vcl::CM_MOUSELEAVE) {
    TBaseGrid::Dispatch(message);
    MouseLeft();
    return;
  }
  if (message.Msg == vcl::WM_VSCROLL || message.Msg == vcl::WM_HSCROLL) {
    ScrollMessage(message);
    return;
  }
  if (message.Msg == vcl::WM_SETFOCUS) {
    if (editLinkFocus_) {
      // The focus coming back after a link's edit does not open editors
      // again; the form still learns which control has the focus.
      editLinkFocus_ = false;
      TBaseGrid::Dispatch(message);
      return;
    }
    FocusGained(message);
    return;
  }
  if (message.Msg == vcl::WM_KILLFOCUS) {
    FocusLost(message);
    return;
  }
  if (message.Msg == vcl::WM_NCPAINT) {
    TBaseGrid::Dispatch(message);
    PaintControlFrame();
    return;
  }
  TBaseGrid::Dispatch(message);
  // The floating footer's strip is painted in the grid's colour.
  if (message.Msg == vcl::CM_COLORCHANGED && footerPanel_ != nullptr) footerPanel_->Invalidate();
  // Typed characters reach a grid that looks rows up or does not edit.
  if (message.Msg == vcl::WM_GETDLGCODE && (navigation_->AutoGotoWhenSorted || !Options().Contains(vcl::goEditing)))
    message.Result |= vcl::DLGC_WANTCHARS;
  if (message.Msg == vcl::WM_CREATE && !ComponentState().Contains(vcl::csDestroying)) WindowCreated();
  if (message.Msg == vcl::WM_THEMECHANGED && AutoThemeAdapt) {
    AdaptToTheme();
    Invalidate();
  }
}

void TVadOdizadEzev::WindowCreated() {
  if (Parent() == nullptr) return;
  if (!ComponentState().Contains(vcl::csDesigning)) {
    for (auto kind : {ecDatePicker, ecDateTimePicker})
      if (auto* picker = EditorControl(kind)) picker->SetParent(this);
    for (auto* bar : scrollBarControls_) {
      if (bar == nullptr) continue;
      bar->SetVisible(false);
      bar->SetParent(this);
      bar->SetTabStop(false);
      bar->SetKind(vcl::sbVertical);
      bar->SetCtl3D(false);
    }
  }
  // The grid's own clock: lookups expire, hovering and blinking follow it.
  // A new window has no timer yet.
  gridTimerArmed_ = false;
  ArmGridTimer();
  // The XP look stays on only while visual styles are in use.
  isWinXP_ = isWinXP_ && vcl::IsThemeActive();
  if (scrollType_ != ssNormal) {
    InitFlatScrollBars();
    UpdateFlatScrollBars();
  }
  if (columnSize_->Save) LoadColumnSizes();
  // The client area is the window's only now (a border, the bars): a
  // column stretched before fills it again, as the size message of a new
  // window would have it.
  if (columnSize_->Stretch()) StretchFromSettings();
  PlaceFloatingFooter();
  PlaceSearchPanel();
}

void TVadOdizadEzev::Resize() {
  GridResized();
  TBaseGrid::Resize();
  // The gradient spans the whole control: every slice changes with its size.
  if (BackgroundGradientShown()) Invalidate();
  ShowAlwaysScrollBars();
  UpdateHorzProportionalScroll();
  UpdateVertProportionalScroll();
}

void TVadOdizadEzev::SetBounds(Integer left, Integer top, Integer width, Integer height) {
  const Integer rowHeight = DefaultRowHeight();
  if (IntegralHeight && rowHeight > 0 && !ComponentState().Contains(vcl::csUpdating)) {
    const Integer s = VisibleColCount() + TBaseGrid::FixedCols() < ColCount()
                          ? vcl::GetSystemMetrics(vcl::SM_CYHSCROLL)
                          : 0;
    const Integer b = BorderStyle() == vcl::TGridBorderStyle::bsSingle ? 2 : 0;
    Integer rest = (height - s - b) % rowHeight;
    if (rest < 0) rest += rowHeight;
    height = height + b - rest;
  }
  TBaseGrid::SetBounds(left, top, width, height);
  if (Parent() != nullptr && Parent()->HandleAllocated()) PaintControlFrame();
}

void TVadOdizadEzev::SetBiDiMode(vcl::TBiDiMode value) {
  if (value == BiDiMode()) return;
  TBaseGrid::SetBiDiMode(value);
  if (searchPanel_ != nullptr) searchPanel_->LayOutControls();
  if (footerPanel_ != nullptr) footerPanel_->Invalidate();
  PlaceOpenEditorControl();
}

void TVadOdizadEzev::ChangeScale(Integer m, Integer d) {
  if (d == 0) return;
  SetDefaultRowHeight(MulDiv(DefaultRowHeight(), m, d));
  if (ComponentState().Contains(vcl::csDesigning) || m == d) return;
  fixedFont_->SetSize(MulDiv(fixedFont_->Size(), m, d));
  activeCellFont_->SetSize(MulDiv(activeCellFont_->Size(), m, d));
}

void TVadOdizadEzev::Invalidate() {
  if (skipRepaint_) {
    skipRepaint_ = false;
    return;
  }
  TBaseGrid::Invalidate();
}

// ===== dimensions =====

void TVadOdizadEzev::SetRowCount(Integer value) {
  const Integer oldCount = RowCount();
  // The floating footer shows the last row: its texts move with it, and so
  // do its cells' properties, which hold what each footer cell totals.
  std::vector<AnsiString> footerTexts;
  std::vector<std::unique_ptr<TCellProperties>> footerProps;
  const bool moveFooter = floatingFooter_ != nullptr && floatingFooter_->Visible && value != oldCount;
  if (moveFooter)
    for (Integer c = 0; c < ColCount(); ++c) {
      footerTexts.push_back(Model().GetRawCell(c, oldCount - 1));
      footerProps.push_back(Model().SetRawObject(c, oldCount - 1, nullptr));
    }
  TBaseGrid::SetRowCount(value);
  const Integer newCount = RowCount();
  if (moveFooter) {
    if (oldCount - 1 < newCount - 1)
      for (Integer c = 0; c < ColCount(); ++c) Model().SetRawCell(c, oldCount - 1, AnsiString());
    for (Integer c = 0; c < ColCount(); ++c) {
      Model().SetRawCell(c, newCount - 1, footerTexts[c]);
      Model().ClearCellProperties(c, newCount - 1, c, newCount - 1);
      Model().SetRawObject(c, newCount - 1, std::move(footerProps[c]));
    }
    UpdateFooter(-1);
    Invalidate();
  }
  ShowAlwaysScrollBars();
}

void TVadOdizadEzev::SetDefaultRowHeight(Integer value) {
  TBaseGrid::SetDefaultRowHeight(value);
  if (footerPanel_ != nullptr && floatingFooter_ != nullptr && floatingFooter_->Visible)
    footerPanel_->SetHeight(DefaultRowHeight() - 1);
}

void TVadOdizadEzev::SetColCount(Integer value) {
  TBaseGrid::SetColCount(value);
  // The bounds again, so that an integral height counts the new bar.
  SetBounds(Left(), Top(), Width(), Height());
  ShowAlwaysScrollBars();
}

void TVadOdizadEzev::SetFixedColWidth(Integer value) { Model().SetFixedColWidth(value); }
void TVadOdizadEzev::SetFixedRowHeight(Integer value) { Model().SetFixedRowHeight(value); }
void TVadOdizadEzev::SetFixedFooters(Integer value) { Model().SetFixedFooters(value); }
void TVadOdizadEzev::SetFixedRightCols(Integer value) { Model().SetFixedRightCols(value); }

void TVadOdizadEzev::SetWordWrap(bool value) {
  Model().SetWordWrap(value);
  if (InplaceEditor() != nullptr) InplaceEditor()->SetWordWrap(value);
}

void TVadOdizadEzev::SetVAlignment(TVAlignment value) {
  vAlignment_ = value;
  vAlignmentFlag_ = value == vtaCenter ? 4 : value == vtaBottom ? 8 : 0;
  if (!ComponentState().Contains(vcl::csUpdating)) Invalidate();
}

void TVadOdizadEzev::SetMaxEditLength(Integer value) {
  maxEditLength_ = value;
  if (InplaceEditor() != nullptr) InplaceEditor()->SetMaxLength(value);
}

void TVadOdizadEzev::SetAutoSize(bool value) {
  autoSize_ = value;
  if (value && !ComponentState().Contains(vcl::csLoading)) AutoSizeColumns(false, 10);
}

void TVadOdizadEzev::SetGridImages(vcl::TImageList* value) {
  if (value == gridImages_) return;
  if (gridImages_ != nullptr) gridImages_->RemoveFreeNotification(this);
  gridImages_ = value;
  if (gridImages_ != nullptr) gridImages_->FreeNotification(this);
  Invalidate();
}

void TVadOdizadEzev::SetURLColor(TColor value) {
  if (value == urlColor_) return;
  urlColor_ = value;
  if (urlShow_) Invalidate();
}

void TVadOdizadEzev::SetURLShow(bool value) {
  if (value == urlShow_) return;
  urlShow_ = value;
  Invalidate();
}

void TVadOdizadEzev::SetURLShowInText(bool value) {
  if (value == urlShowInText_) return;
  urlShowInText_ = value;
  Invalidate();
}

void TVadOdizadEzev::SetURLFull(bool value) {
  urlFull_ = value;
  if (urlShow_) Invalidate();
}

void TVadOdizadEzev::SetFixedDropDownMenu(vcl::TPopupMenu* value) {
  if (value == fixedDropDownMenu_) return;
  if (fixedDropDownMenu_ != nullptr) fixedDropDownMenu_->RemoveFreeNotification(this);
  fixedDropDownMenu_ = value;
  if (fixedDropDownMenu_ != nullptr) fixedDropDownMenu_->FreeNotification(this);
}

void TVadOdizadEzev::SetRowIndicator(const vcl::TBitmap* value) {
  rowIndicator_->Assign(value);
  Invalidate();
}

void TVadOdizadEzev::Notification(vcl::TComponent* component, vcl::TOperation operation) {
  if (operation == vcl::TOperation::opRemove) {
    if (component == gridImages_) gridImages_ = nullptr;
    if (component == cellChecker_) cellChecker_ = nullptr;
    if (component == cellEditLink_) {
      // Its control goes with it.
      if (editorType_ == edCustom && editorActive_) {
        activeControl_ = nullptr;
        editorActive_ = false;
      }
      cellEditLink_ = nullptr;
    }
    if (component == fixedDropDownMenu_) fixedDropDownMenu_ = nullptr;
  }
  TBaseGrid::Notification(component, operation);
}

void TVadOdizadEzev::SetFlat(bool value) {
  flat_ = value;
  // The border changes with it: the look's rings or the plain edge.
  if (!ComponentState().Contains(vcl::csLoading)) UpdateNonClientArea();
}

void TVadOdizadEzev::SetOfficeHint(const controls::TLumHintInfo* value) { officeHint_->Assign(value); }

void TVadOdizadEzev::SetCursor(vcl::TCursor value) {
  cursor_ = value;
  restoreCursor_ = value;
  vcl::TWinControl::SetCursor(value);
}

// ===== current cell =====

void TVadOdizadEzev::SetRowIsModified(Integer displayRow, bool value) {
  if (displayRow < 0) return;
  const Integer real = Model().RealRowIndex(displayRow);
  if (value == rowModified_->HasValue(real)) return;
  if (value)
    rowModified_->Add(real);
  else
    rowModified_->DeleteValue(real);
  if (displayRow < RowCount()) InvalidateCell(0, displayRow);
}

void TVadOdizadEzev::SetCurrentRow(Integer row) {
  SetRow(row);
  if (Row() != lastReportedRow_ && OnRowUpdate) {
    OnRowUpdate(this, lastReportedRow_, Row());
    lastReportedRow_ = Row();
  }
  if (mouseActions_->DisjunctRowSelect()) MarkSelectionRows(true);
}

vcl::TRect TVadOdizadEzev::GetUsedCellsRect() {
  vcl::TRect r{0, 0, 0, 0};
  bool any = false;
  for (Integer row = 0; row < RowCount(); ++row)
    for (Integer col = 0; col < ColCount(); ++col) {
      if (Model().GetDisplayCell(col, row).empty()) continue;
      if (!any) {
        r = {col, row, col, row};
        any = true;
        continue;
      }
      r.Left = std::min(r.Left, col);
      r.Top = std::min(r.Top, row);
      r.Right = std::max(r.Right, col);
      r.Bottom = std::max(r.Bottom, row);
    }
  return r;
}

// ===== look =====

void TVadOdizadEzev::SetLook(TGridLook value) { ApplyLook(value); }

void TVadOdizadEzev::SetActiveCellShow(bool value) { SetRepainting(activeCellShow_, value); }
void TVadOdizadEzev::SetActiveCellColor(TColor value) { SetRepainting(activeCellColor_, value); }
void TVadOdizadEzev::SetActiveCellColorTo(TColor value) { SetRepainting(activeCellColorTo_, value); }

void TVadOdizadEzev::SetFixedGradientColor(TFixedGradientSlot slot, TColor value) {
  SetRepainting(fixedGradient_[static_cast<int>(slot)], value);
}

void TVadOdizadEzev::SetComponentStyle(controls::REZORuvar style) { StyleComponent(style); }

// ===== headers =====

void TVadOdizadEzev::WriteColumnHeaders() {
  if (FixedRows() == 0 || Model().RowCount() == 0) return;
  const Integer columns = ColCount() + Model().NumHiddenColumns();
  for (Integer i = 0; i < columnHeaders_->Count() && i < columns && i < ColCount(); ++i)
    SetCells(i, 0, HeaderCellText((*columnHeaders_)[i]));
}

void TVadOdizadEzev::WriteRowHeaders() {
  if (FixedCols() == 0 || Model().ColCount() == 0) return;
  for (Integer i = 0; i < rowHeaders_->Count() && i < RowCount(); ++i)
    SetCells(0, i, HeaderCellText((*rowHeaders_)[i]));
}

void TVadOdizadEzev::SetColumnHeaders(const rtl::TStrings* value) {
  auto onChange = std::move(columnHeaders_->OnChange);
  columnHeaders_->OnChange = nullptr;
  columnHeaders_->Assign(*value);
  columnHeaders_->OnChange = std::move(onChange);
  if (FixedRows() > 0)
    for (Integer c = 0; c < ColCount(); ++c) SetCells(c, 0, "");
  WriteColumnHeaders();
}

void TVadOdizadEzev::SetRowHeaders(const rtl::TStrings* value) {
  auto onChange = std::move(rowHeaders_->OnChange);
  rowHeaders_->OnChange = nullptr;
  rowHeaders_->Assign(*value);
  rowHeaders_->OnChange = std::move(onChange);
  // Only a designed grid empties its column 0 first.
  if (ComponentState().Contains(vcl::csDesigning) && FixedCols() > 0)
    for (Integer r = 0; r < RowCount(); ++r) SetCells(0, r, "");
  WriteRowHeaders();
}

void TVadOdizadEzev::MarkTextInCells(bool wholeGrid, bool matchCase, const AnsiString& text) {
  const TMarkRange range = wholeGrid ? TMarkRange{0, 0, ColCount() - 1, RowCount() - 1}
                                     : TMarkRange{FixedCols(), FixedRows(), ColCount() - FixedRightCols() - 1,
                                                  RowCount() - FixedFooters() - 1};
  cellMarks_.Mark(Model(), range, matchCase, text);
  Invalidate();
}

void TVadOdizadEzev::UnmarkTextInCells(bool wholeGrid) {
  const TMarkRange range = wholeGrid ? TMarkRange{0, 0, ColCount() - 1, RowCount() - 1}
                                     : TMarkRange{FixedCols(), FixedRows(), ColCount() - FixedRightCols() - 1,
                                                  RowCount() - FixedFooters() - 1};
  cellMarks_.Unmark(Model(), range);
  Invalidate();
}

void TVadOdizadEzev::GetDisplText(Integer col, Integer row, AnsiString& value) {
  TBaseGrid::GetDisplText(col, row, value);
  if (URLShowInText()) {
    for (const char* prefix : {"HTTP://", "WWW.", "MAILTO:", "HTTPS://", "NNTP://", "FILE://", "FTP://"}) {
      AnsiString linked;
      if (LinkifyURL(value, prefix, linked)) {
        value = linked;
        break;
      }
    }
  }
  if (grouping_->ShowGroupCount && col == 1 && IsNode(row)) {
    const TCellGraphic* node = Model().CellGraphic(0, row);
    const Integer count = node->CellIndex - node->CellErrFrom - 1;
    value += grouping_->GroupCountFormat.empty() ? " (" + rtl::IntToStr(count) + ")"
                                                 : rtl::Format(grouping_->GroupCountFormat, {count});
  }
}

// ===== the operations that ask the events =====

void TVadOdizadEzev::CanEditCell(Integer col, Integer row, bool& canEdit) {
  if (OnCanEditCell) OnCanEditCell(this, row, col, canEdit);
}

void TVadOdizadEzev::GridHint(Integer col, Integer row, AnsiString& hint, WideString& wideHint) {
  if (OnGridHint) OnGridHint(this, row, col, hint);
  rtl::TStringList notes;
  notes.SetText(hint);
  officeHint_->SetNotes(&notes);
  if (OnGridWideHint) OnGridWideHint(this, row, col, wideHint);
  if (!wideHint.empty()) hint = EncodeWideText(wideHint);
  if (OnOfficeHint) OnOfficeHint(this, col, row, officeHint_.get());
}

void TVadOdizadEzev::GetCellColor(Integer col, Integer row, TGridDrawState state, vcl::TBrush* brush,
                                  vcl::TFont* font) {
  if (activeCellShow_) {
    const Integer fixedCols = FixedCols();
    const Integer fixedRows = FixedRows();
    const bool headsRow = row == Row() && DisplColIndex(col) == fixedCols - 1 && fixedCols > 0;
    const bool headsCol = DisplColIndex(col) == Col() && row == fixedRows - 1 && fixedRows > 0;
    if (headsRow || headsCol) {
      font->Assign(activeCellFont_.get());
      brush->SetColor(activeCellColor_);
    }
  }
  if (Model().HasCellProperties(col, row)) {
    const TCellProperties& p = Model().CellProperties(col, row);
    const TCellType type = p.Graphic() ? p.Graphic()->CellType : ctNone;
    const bool brushed = type == ctIcon || type == ctNone || type == ctImageList || type == ctEmpty ||
                         type == ctImages || type == ctComment;
    if (brushed && p.BrushColor() != clNone) brush->SetColor(p.BrushColor());
    if (p.FontColor != clNone) font->SetColor(p.FontColor);
    if (!p.FontStyle.Empty()) font->SetStyle(vcl::TFontStyles::FromBits(p.FontStyle.Bits()));
    if (p.FontSize != 0) font->SetSize(p.FontSize);
    if (!p.FontName.empty()) font->SetName(p.FontName);
  }
  if (OnGetCellColor) OnGetCellColor(this, row, col, state, brush, font);
}

void TVadOdizadEzev::GetCellPrintColor(Integer col, Integer row, TGridDrawState state, vcl::TBrush* brush,
                                       vcl::TFont* font) {
  if (OnGetCellPrintColor) OnGetCellPrintColor(this, row, col, state, brush, font);
}

void TVadOdizadEzev::GetCellBorder(Integer col, Integer row, vcl::TPen* pen, TCellBorders& borders) {
  // Grouping's lines: under header rows, over summary rows (not in the
  // node column).
  if (col > 0 && rowNodes_) {
    if (grouping_->HeaderUnderline && IsNode(row)) {
      borders = TCellBorders{cbBottom};
      pen->SetColor(grouping_->HeaderLineColor);
      pen->SetWidth(grouping_->HeaderLineWidth);
    }
    if (grouping_->SummaryLine && rowNodes_->IsSummary(row)) {
      borders = TCellBorders{cbTop};
      pen->SetColor(grouping_->SummaryLineColor);
      pen->SetWidth(grouping_->SummaryLineWidth);
    }
  }
  if (OnGetCellBorder) OnGetCellBorder(this, row, col, pen, borders);
}

void TVadOdizadEzev::GetCellPrintBorder(Integer col, Integer row, vcl::TPen* pen, TCellBorders& borders) {
  if (OnGetCellPrintBorder) OnGetCellPrintBorder(this, row, col, pen, borders);
}

void TVadOdizadEzev::GetAlignment(Integer col, Integer row, TAlignment& hAlign, TVAlignment& vAlign) {
  if (col == 0 && mouseActions_->HotmailRowSelect()) hAlign = taCenter;
  if (OnGetAlignment) OnGetAlignment(this, row, col, hAlign, vAlign);
}

void TVadOdizadEzev::GetEditorType(Integer col, Integer row, TEditorType& editor) {
  if (OnGetEditorType) OnGetEditorType(this, col, row, editor);
}

void TVadOdizadEzev::GetCellEditorType(Integer col, Integer row, TEditorType& editor) {
  if (OnGetEditorType) OnGetEditorType(this, col, row, editor);
}

void TVadOdizadEzev::GetFormat(Integer col, TSortStyle& style, AnsiString& prefix, AnsiString& suffix) {
  if (OnGetFormat) OnGetFormat(this, col, style, prefix, suffix);
}

void TVadOdizadEzev::SearchFooterAction(const AnsiString& value, Integer col, Integer row, TSearchAction action) {
  if (OnSearchFooterAction) OnSearchFooterAction(this, value, col, row, action);
}

void TVadOdizadEzev::IsFixedCell(Integer col, Integer row, bool& isFixed) {
  isFixed = isFixed || Model().IsFixedByCount(col, row);
  if (!isFixed && OnIsFixedCell) OnIsFixedCell(this, row, col, isFixed);
}

bool TVadOdizadEzev::IsFixed(Integer col, Integer row) {
  bool fixed = false;
  IsFixedCell(col, row, fixed);
  return fixed;
}

void TVadOdizadEzev::CheckCanEdit(Integer col, Integer row, bool& canEdit) {
  const TCellCoord base = Model().BaseCell(col, row);
  if (Model().HasCellProperties(base.X, base.Y) && canEdit) {
    canEdit = !Model().CellProperties(base.X, base.Y).ReadOnly;
    if (!Options().Contains(vcl::goEditing) && !EditorRequested && !mouseActions_->RangeSelectAndEdit &&
        !askingSwitchedOff_)
      canEdit = false;
  }
  CanEditCell(base.X, base.Y, canEdit);
}

void TVadOdizadEzev::IsPasswordCell(Integer col, Integer row, bool& isPassword) {
  if (OnIsPasswordCell) OnIsPasswordCell(this, row, col, isPassword);
}

void TVadOdizadEzev::GetWordWrap(Integer col, Integer row, bool& wordWrap) {
  if (OnGetWordWrap) OnGetWordWrap(this, col, row, wordWrap);
}

bool TVadOdizadEzev::HasComboBox(Integer col, Integer row) {
  bool has = false;
  if (OnHasComboBox) {
    OnHasComboBox(this, col, row, has);
    return has;
  }
  if (!controlLook_->DropDownAlwaysVisible()) return false;
  TEditorType editor = DefaultEditor;
  GetCellEditorType(col, row, editor);
  return editor == edComboEdit || editor == edComboList || editor == edUniComboEdit || editor == edUniComboList;
}

bool TVadOdizadEzev::HasSpinEdit(Integer col, Integer row) {
  if (col < FixedCols() || row < FixedRows()) return false;
  bool has = false;
  if (OnHasSpinEdit) {
    OnHasSpinEdit(this, col, row, has);
    return has;
  }
  if (!controlLook_->SpinButtonsAlwaysVisible()) return false;
  TEditorType editor = DefaultEditor;
  GetEditorType(col, row, editor);
  return editor == edSpinEdit || editor == edFloatSpinEdit || editor == edTimeSpinEdit || editor == edDateSpinEdit;
}

void TVadOdizadEzev::GetCheckTrue(Integer col, Integer row, AnsiString& value) {
  value = checkTrue_;
  if (OnGetCheckTrue) OnGetCheckTrue(this, col, row, value);
}

void TVadOdizadEzev::GetCheckFalse(Integer col, Integer row, AnsiString& value) {
  value = checkFalse_;
  if (OnGetCheckFalse) OnGetCheckFalse(this, col, row, value);
}

void TVadOdizadEzev::CanAddRow(bool& canAdd) {
  if (OnCanAddRow) OnCanAddRow(this, canAdd);
}

void TVadOdizadEzev::CanInsertRow(Integer row, bool& canInsert) {
  if (OnCanInsertRow) OnCanInsertRow(this, row, canInsert);
}

AnsiString TVadOdizadEzev::GetEditMask(Integer col, Integer row) {
  AnsiString mask;
  if (OnGetEditMask) OnGetEditMask(this, col, row, mask);
  return mask;
}

vcl::TCustomForm* TVadOdizadEzev::ParentForm(vcl::TControl* control) {
  for (vcl::TControl* c = control; c != nullptr; c = c->Parent())
    if (auto* form = dynamic_cast<vcl::TCustomForm*>(c)) return form;
  return nullptr;
}

// ===== shown text =====

void TVadOdizadEzev::GetFormattedCell(Integer col, Integer row, AnsiString& text) {
  text = Model().GetDisplayCell(col, row);
  if (!OnGetFloatFormat || GetNumberKind(text) == TNumberKind::nkNone) return;
  AnsiString format = FloatFormat();
  bool isFloat = true;
  OnGetFloatFormat(this, col, row, isFloat, format);
  if (!isFloat) return;
  try {
    if (format.find('d') != AnsiString::npos)
      text = rtl::Format(format, {Model().IntegerCells(col, row)});
    else
      text = rtl::Format(format, {Model().FloatCells(col, row)});
  } catch (const rtl::Exception&) {
    // The display text stays.
  }
}

void TVadOdizadEzev::GetFilterCellText(Integer col, Integer row, AnsiString& text) {
  text = Model().GetDisplayCell(col, row);
}

void TVadOdizadEzev::ResolveCellAlignment(Integer col, Integer row, TAlignment& hAlign, TVAlignment& vAlign) {
  vAlign = vAlignment_;
  hAlign = taLeftJustify;
  if (AutoNumAlign) {
    AnsiString text;
    GetFilterCellText(col, row, text);
    if (GetNumberKind(rtl::Trim(text)) != TNumberKind::nkNone) hAlign = taRightJustify;
  } else if (Model().HasCellProperties(col, row)) {
    hAlign = Model().CellProperties(col, row).Alignment;
  }
  GetAlignment(col, row, hAlign, vAlign);
}

// ===== navigation =====

bool TVadOdizadEzev::IsCellEditable(Integer col, Integer row) {
  if (!EditingWanted() && !mouseActions_->RangeSelectAndEdit && !EditorRequested) return false;
  const TCellCoord base = Model().BaseCell(col, row);
  bool canEdit = true;
  const bool wasAsking = askingSwitchedOff_;
  askingSwitchedOff_ = editingSwitchedOff_;
  CheckCanEdit(base.X, base.Y, canEdit);
  askingSwitchedOff_ = wasAsking;
  bool fixed = false;
  IsFixedCell(DisplColIndex(base.X), base.Y, fixed);
  return canEdit && !fixed;
}

bool TVadOdizadEzev::IsFixedForNavigation(Integer col, Integer row) {
  const TCellCoord base = Model().BaseCell(col, row);
  const Integer displayCol = DisplColIndex(base.X);
  if (base.Y >= RowCount() - FixedFooters()) return true;
  if (displayCol >= ColCount() - FixedRightCols() && displayCol < ColCount()) return true;
  bool fixed = false;
  IsFixedCell(displayCol, base.Y, fixed);
  return fixed;
}

Integer TVadOdizadEzev::FirstNavigableColumn() { return FixedCols() > 0 || !HasNodes() ? FixedCols() : 1; }

namespace {

// The Enter walk's questions answered by the grid.
class EnterHost : public TEnterAdvanceHost {
 public:
  explicit EnterHost(TVadOdizadEzev* grid) : grid_(grid) {}
  TAdvanceShape Shape() const override {
    TAdvanceShape s;
    s.ColCount = grid_->ColCount();
    s.RowCount = grid_->RowCount();
    s.FixedCols = grid_->FixedCols();
    s.FixedRows = grid_->FixedRows();
    s.FixedFooters = grid_->FixedFooters();
    s.FixedRightCols = grid_->FixedRightCols();
    s.VisibleFixedRightCols = grid_->VisibleFixedRightCols();
    s.FirstNavigableColumn = grid_->FirstNavigableColumn();
    return s;
  }
  TCellCoord Span(TCellCoord cell) const override { return grid_->Model().CellSpan(cell.X, cell.Y); }
  bool CanEdit(TCellCoord cell) override {
    bool can = true;
    grid_->CheckCanEdit(grid_->RealColIndex(cell.X), cell.Y, can);
    return can;
  }
  bool AppendRow() override {
    bool canAdd = true;
    grid_->CanAddRow(canAdd);
    if (!canAdd) return false;
    grid_->SetRowCount(grid_->RowCount() + 1);
    if (grid_->OnAutoAddRow) grid_->OnAutoAddRow(grid_, grid_->RowCount() - grid_->FixedFooters() - 1);
    return true;
  }
  void AppendColumn() override {
    grid_->SetColCount(grid_->ColCount() + 1);
    if (grid_->OnAutoInsertCol) grid_->OnAutoInsertCol(grid_, grid_->ColCount() - grid_->FixedRightCols() - 1);
  }

 private:
  TVadOdizadEzev* grid_;
};

class TabHost : public TTabAdvanceHost {
 public:
  explicit TabHost(TVadOdizadEzev* grid) : grid_(grid), enter_(grid) {}
  TAdvanceShape Shape() const override { return enter_.Shape(); }
  TCellCoord Span(TCellCoord cell) const override { return grid_->Model().CellSpan(cell.X, cell.Y); }
  bool IsBaseCell(TCellCoord cell) const override { return grid_->Model().IsBaseCellAt(cell.X, cell.Y); }
  TCellCoord BaseCell(TCellCoord cell) const override { return grid_->Model().BaseCell(cell.X, cell.Y); }
  bool IsTabStop(TCellCoord cell) override {
    if (grid_->EditingWanted()) return CanEdit(cell);
    return !grid_->IsFixedForNavigation(cell.X, cell.Y);
  }
  bool CanEdit(TCellCoord cell) override { return grid_->IsCellEditable(grid_->RealColIndex(cell.X), cell.Y); }
  bool AllowRowChange(TCellCoord from, TCellCoord to) override {
    bool allow = true;
    if (grid_->OnRowChanging) grid_->OnRowChanging(grid_, from.Y, to.Y, allow);
    if (grid_->OnCellChanging) grid_->OnCellChanging(grid_, from.Y, from.X, to.Y, to.X, allow);
    if (grid_->OnColChanging) grid_->OnColChanging(grid_, from.X, to.X, allow);
    return allow;
  }
  Integer AppendRow() override {
    bool canAdd = true;
    grid_->CanAddRow(canAdd);
    if (!canAdd) return -1;
    grid_->SetRowCount(grid_->RowCount() + 1);
    const Integer row = grid_->FloatingFooter()->Visible ? grid_->RowCount() - 2 : grid_->RowCount() - 1;
    if (grid_->OnAutoAddRow) grid_->OnAutoAddRow(grid_, grid_->RowCount() - grid_->FixedFooters() - 1);
    return row;
  }

 private:
  TVadOdizadEzev* grid_;
  EnterHost enter_;
};

}  // namespace

// ===== the edit road =====

namespace {

// A check box, radio button or button of the cell's own takes the clicks;
// no editor opens over it.
bool IsCellControlGraphic(const TCellGraphic* graphic) {
  if (graphic == nullptr) return false;
  switch (graphic->CellType) {
    case ctCheckBox:
    case ctDataCheckBox:
    case ctRadio:
    case ctButton:
    case ctVirtCheckBox:
    case ctRowCheckBox:
    case ctRadioButton:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool TVadOdizadEzev::CanEditShow() const {
  // The class library asks through a const hook; starting an edit changes
  // the grid's editing state.
  return const_cast<TVadOdizadEzev*>(this)->StartCellEdit();
}

bool TVadOdizadEzev::StartCellEdit() {
  TEditStartInput in;
  in.Validating = validation_->Validating();
  in.LibraryAllows = TBaseGrid::CanEditShow();
  in.EditorActive = editorActive_;
  const TCellCoord base = Model().BaseCell(Col(), Row());
  in.HasCellControl = IsCellControlGraphic(Model().CellGraphic(base.X, base.Y));
  if (in.LibraryAllows && !in.EditorActive && !in.Validating && !in.HasCellControl) {
    TEditorType type = DefaultEditor;
    GetEditorType(RealColIndex(base.X), base.Y, type);
    in.Editor = type;
  } else {
    in.Editor = editorType_;
  }
  const TEditStartDecision decision = DecideEditStart(in);
  if (decision.Start == esRefused) return false;
  if (decision.Begins) {
    StartEditCell(base.X, base.Y);
    editorType_ = in.Editor;
    editorActive_ = true;
    editorShown_ = true;
  } else if (decision.Start == esInplaceEditor && !validation_->Pending()) {
    // A leaving arrow key validated the edit and the class library carries
    // its editor along to the cell reached: that cell's edit starts from its
    // own text, or Escape there would put back the text of the cell left
    // and Enter would validate into it.
    const TCellCoord edited = validation_->EditCell();
    if (edited.X != base.X || edited.Y != base.Y) StartEditCell(base.X, base.Y);
  }
  if (decision.Start == esInplaceEditor) {
    validation_->SetPending(true);
    return true;
  }
  if (decision.Begins) OpenCellEditor(base.X, base.Y);
  return false;
}

void TVadOdizadEzev::OpenCellEditor(Integer col, Integer row) {
  if (editorType_ == edCustom) {
    if (cellEditLink_ == nullptr) {
      editorActive_ = false;
      return;
    }
    validation_->SetPending(true);
    cellEditLink_->OpenEdit(this, RealColIndex(col), row);
    activeControl_ = cellEditLink_ != nullptr ? cellEditLink_->EditorControl() : nullptr;
    return;
  }
  linkAdvance_ = true;
  const TEditorRoute route = EditorRoute(editorType_);
  if (route.RichEditor) {
    OpenRichCellEditor(col, row);
    return;
  }
  vcl::TWinControl* control = route.Control ? EditorControl(*route.Control) : nullptr;
  if (control == nullptr) {
    // No control stands for this type yet: the edit ends at once.
    editorActive_ = false;
    return;
  }
  if (OpenDropDownEditor(col, row, *route.Control, control)) return;
  // The owner sets a spin's limits or fills a combo before the value goes
  // in; a picker's owner sees the date already loaded. The other editors
  // are not offered to it.
  const bool pickerVariant =
      route.Variant == evDateDropDown || route.Variant == evDateUpDown || route.Variant == evTime;
  const bool ownerFirst = route.Variant == evSpinInteger || route.Variant == evSpinFloat ||
                          route.Variant == evSpinTime || route.Variant == evSpinDate ||
                          route.Variant == evComboEditable || route.Variant == evComboList;
  if (ownerFirst) GetEditorProp(RealColIndex(col), row, cellEditLink_);
  const AnsiString text = GetEditText(col, row);
  // A list combo on a cell that matches none of its items shows the first.
  bool firstItemForced = false;
  // The cell's own text going into the editor is no change of the user's.
  TScopedFlag loading(loadingEditor_);
  switch (route.Variant) {
    case evSpinInteger:
    case evSpinFloat:
    case evSpinTime:
    case evSpinDate:
      if (auto* spin = dynamic_cast<dropdown::TVoeSpinEdit*>(control)) {
        if (route.Variant == evSpinInteger) {
          spin->SetSpinType(dropdown::sptNormal);
          if (IsUnheldWholeNumber(text))
            spin->SetText(text);
          else
            spin->SetValue(rtl::StrToIntDef(text, 0));
        } else if (route.Variant == evSpinFloat) {
          spin->SetSpinType(dropdown::sptFloat);
          // The cell may show thousand separators, the locale's decimal
          // separator or a currency sign; the number is what it holds.
          double value = 0;
          spin->SetFloatValue(rtl::TryStrToFloat(ExtractNumberText(text), value) ? value : 0.0);
        } else if (route.Variant == evSpinTime) {
          spin->SetSpinType(dropdown::sptTime);
          spin->SetText(text);
        } else {
          spin->SetSpinType(dropdown::sptDate);
          rtl::TDateTime date = 0;
          if (!rtl::TryStrToDate(text, date)) date = rtl::Now();
          spin->SetText(rtl::DateToStr(date));
        }
      } else {
        control->SetText(text);
      }
      break;
    case evComboEditable:
    case evComboList:
      if (auto* uni = dynamic_cast<dropdown::TVOEUniComboBox*>(control)) {
        // The wide combo shows the cell's wide text; a list selects the
        // item equal to it, and without one the first item.
        const bool list = route.Variant == evComboList;
        uni->SetStyle(list ? vcl::csDropDownList : vcl::csDropDown);
        WideString wide = GetWideCellText(RealColIndex(col), row);
        if (OnGetEditWideText) OnGetEditWideText(this, RealColIndex(col), row, wide);
        if (list) {
          const Integer count = uni->Items()->GetCount();
          Integer index = count > 0 ? 0 : -1;
          for (Integer i = 0; i < count; ++i)
            if (rtl::WideSameText(uni->Items()->Get(i), wide)) {
              index = i;
              break;
            }
          uni->SetItemIndex(index);
        } else {
          uni->SetText(wide);
        }
      } else if (auto* combo = dynamic_cast<vcl::TCustomComboBox*>(control)) {
        const bool list = route.Variant == evComboList;
        combo->SetStyle(list ? vcl::csDropDownList : vcl::csDropDown);
        combo->SetMaxLength(MaxComboLength);
        if (list) {
          const AnsiString shown = Model().GetDisplayCell(col, row);
          Integer index = -1;
          for (Integer i = 0; i < combo->Items()->Count(); ++i)
            if (rtl::SameText(combo->Items()->Strings(i), shown)) {
              index = i;
              break;
            }
          firstItemForced = index < 0 && combo->Items()->Count() > 0;
          combo->SetItemIndex(firstItemForced ? 0 : index);
        } else {
          combo->SetText(text);
        }
      } else {
        control->SetText(text);
      }
      break;
    case evDateDropDown:
    case evDateUpDown:
    case evTime:
      if (auto* picker = dynamic_cast<vcl::TDateTimePicker*>(control)) {
        picker->SetKind(route.Variant == evTime ? vcl::dtkTime : vcl::dtkDate);
        picker->SetDateMode(route.Variant == evDateUpDown ? vcl::dmUpDown : vcl::dmComboBox);
        rtl::TDateTime value = 0;
        if (route.Variant == evTime) {
          if (rtl::TryStrToTime(text, value)) picker->SetTime(value);
        } else {
          // The owner may read the text itself; an empty text or one that
          // reads as no date gives today.
          value = rtl::Now();
          if (!text.empty()) {
            if (OnCustomStrToDate) {
              OnCustomStrToDate(this, text, value);
            } else if (!rtl::TryStrToDate(text, value)) {
              value = rtl::Now();
            }
          }
          picker->SetDate(value);
        }
      }
      if (pickerVariant) GetEditorProp(RealColIndex(col), row, cellEditLink_);
      break;
    default:
      if (IsWideEditorControl(*route.Control)) {
        // The wide editors get the cell's wide text, which the owner may
        // change.
        WideString wide = GetWideCellText(RealColIndex(col), row);
        if (OnGetEditWideText) OnGetEditWideText(this, RealColIndex(col), row, wide);
        dropdown::SetWideText(control, wide);
      } else if (auto* unit = dynamic_cast<TGridUnitEditBtn*>(control)) {
        unit->SetMaxLength(GetEditLimit());
        unit->LoadCellText(text);
      } else if (auto* edit = dynamic_cast<vcl::TCustomEdit*>(control)) {
        edit->SetMaxLength(maxEditLength_);
        edit->SetText(text);
      } else {
        control->SetText(text);
      }
      break;
  }
  const vcl::TRect r = EditorCellRect();
  const TEditorBounds b =
      PlaceEditor(route.Placement, {r.Left, r.Top, r.Right, r.Bottom}, XYOffsetX, XYOffsetY, false, control->Height());
  control->SetBounds(b.Left, b.Top, b.Width, b.Height);
  control->SetEnabled(true);
  // After enabling: a flat combo takes back the colour it had when it was
  // disabled.
  DressEditorControl(*route.Control, control);
  control->SetVisible(true);
  activeControl_ = control;
  editorShown_ = true;
  loading.Release();
  validation_->SetPending(true);
  if (auto* narrow = dynamic_cast<TGridCombo*>(control)) {
    // The first item stands for a value the list lacks: the combo's
    // change handler runs as for a choice.
    if (firstItemForced) narrow->ForcedFirstItem();
    narrow->ShownOnCell();
  }
  if (control->CanFocus()) control->SetFocus();
  if (auto* memo = dynamic_cast<TGridUniMemo*>(control); memo != nullptr && !memo->Text().empty()) memo->SelectAll();
  if (auto* uni = dynamic_cast<TGridUniCombo*>(control)) {
    uni->ShownOnCell();
    uni->PlaceCaretAtClick();
  }
  if (auto* narrow = dynamic_cast<TGridCombo*>(control)) {
    narrow->PlaceCaretOnEntry();
    narrow->DropIfAsked();
    if (firstItemForced) narrow->ItemChanged();
  }
}

void TVadOdizadEzev::DressEditorControl(TGridEditorControl kind, vcl::TWinControl* control) {
  if (kind == ecCheckBox || kind == ecButton || kind == ecPopupButton || kind == ecColorDropDown ||
      kind == ecImageDropDown)
    return;
  vcl::TBrush brush;
  vcl::TFont font;
  CurrentCellPaint(brush, font);
  control->SetColor(brush.Color());
  if (IsWideEditorControl(kind)) control->Font()->Assign(&font);
}

void TVadOdizadEzev::EditorCommand(vcl::TMessage& message) {
  const Word code = vcl::HiWord(static_cast<Cardinal>(message.WParam));
  const auto sender = static_cast<vcl::HWND>(message.LParam);
  const bool fromChild = sender != 0 && sender != Handle();
  // The control that reported hears it back first and acts on it (an
  // edit's OnChange, a combo's OnSelect), then the grid.
  if (fromChild) TBaseGrid::Dispatch(message);
  if (code == vcl::EN_CHANGE) {
    if (editorShown_) EditorTextChanged();
    return;
  }
  auto* combo = EditorControl(ecCombo);
  if (fromChild && combo != nullptr && combo->HandleAllocated() && sender == combo->Handle())
    ComboEditorCommand(code);
  // The wide combo's choice reaches the owner too, as the item it selects.
  auto* wide = dynamic_cast<TGridUniCombo*>(EditorControl(ecUniCombo));
  if (fromChild && wide != nullptr && wide == activeControl_ && wide->HandleAllocated() && sender == wide->Handle() &&
      (code == vcl::CBN_SELCHANGE || code == vcl::CBN_EDITCHANGE) && OnComboChange) {
    const Integer index = wide->ItemIndex();
    const bool item = index >= 0 && index < wide->Items()->GetCount();
    OnComboChange(this, Col(), Row(), index, item ? rtl::ToAnsi(wide->Items()->Get(index)) : AnsiString());
  }
}

void TVadOdizadEzev::EditorTextChanged() {
  // Every change reaches the cell while the user types, as the in-place
  // editor's does: the spin and edit-button editors write what they show.
  // Loading the editor with the cell's text, a press the class library
  // is handling, or an editor no longer open writes nothing.
  if (inheritedMouseDown_ || loadingEditor_ || !editorActive_) return;
  // The valid-characters editor stores only when the edit ends.
  if (IsTextEditorType(editorType_)) {
    TLumInplaceEdit* edit = LumInplaceEditor();
    if (editorType_ == edValidChars || edit == nullptr || edit->Filling() || !EditorMode()) return;
    // The in-place editor has already written its change; what it holds
    // is written only when the cell still differs.
    const AnsiString text = edit->CellText();
    if (text != GetCurrentCellRawText()) {
      const Integer col = Col(), row = Row();
      edit->Perform(vcl::WM_SETREDRAW, 0, 0);
      SetEditText(col, row, text);
      edit->Perform(vcl::WM_SETREDRAW, 1, 0);
    }
    return;
  }
  vcl::TWinControl* control = nullptr;
  switch (editorType_) {
    case edSpinEdit:
    case edFloatSpinEdit:
    case edTimeSpinEdit:
    case edDateSpinEdit: control = EditorControl(ecSpin); break;
    case edEditBtn:
    case edNumericEditBtn:
    case edFloatEditBtn: control = EditorControl(ecEditBtn); break;
    default: return;
  }
  if (control == nullptr || control != activeControl_) return;
  SetEditText(Col(), Row(), control->Text());
}

void TVadOdizadEzev::ComboEditorCommand(Word code) {
  auto* combo = dynamic_cast<TGridCombo*>(EditorControl(ecCombo));
  if (combo == nullptr) return;
  if (code == vcl::CBN_SELCHANGE || code == vcl::CBN_EDITCHANGE) {
    if (combo != activeControl_) return;
    combo->ItemChanged();
    if (code == vcl::CBN_EDITCHANGE && OnComboChange) OnComboChange(this, Col(), Row(), -1, combo->Text());
    return;
  }
  if (code != vcl::CBN_CLOSEUP) return;
  if (mouseActions_->DirectComboClose && combo == activeControl_) {
    // The chosen item is the cell's value and the edit ends with it.
    const Integer index = combo->ItemIndex();
    if (index >= 0 && index < combo->Items()->Count()) combo->SetText(combo->Items()->Strings(index));
    HideCellEditor();
    if (CanFocus()) SetFocus();
  }
  if (OnComboCloseUp) OnComboCloseUp(this, Row(), RealColIndex(Col()));
}

vcl::TRect TVadOdizadEzev::EditorCellRect() const {
  vcl::TRect r = CellRect(Col(), Row());
  if (UseRightToLeftAlignment() && !r.IsEmpty()) ++r.Left;
  return r;
}

bool TVadOdizadEzev::IsWideEditorControl(TGridEditorControl kind) {
  return kind == ecUniEdit || kind == ecUniMemo || kind == ecUniEditBtn || kind == ecUniCombo;
}

void TVadOdizadEzev::CommitCellEditor(Integer col, Integer row) {
  if (editorType_ == edCustom) {
    CommitLinkEditor(col, row);
    return;
  }
  vcl::TWinControl* control = activeControl_;
  if (control == nullptr) return;
  // Hiding the control moves the focus; the grid must not treat that as
  // the user leaving it while the value is on its way into the cell.
  const TScopedFlag committing(committing_);
  activeControl_ = nullptr;
  const TEditorRoute route = EditorRoute(editorType_);
  const TCellCoord base = Model().BaseCell(col, row);
  const Integer realCol = RealColIndex(base.X);
  bool wideCommit = false;
  WideString wideValue;
  switch (route.Variant) {
    case evSpinInteger:
      if (auto* spin = dynamic_cast<dropdown::TVoeSpinEdit*>(control)) {
        if (IsUnheldWholeNumber(spin->Text()))
          Model().SetDisplayCell(realCol, base.Y, spin->Text());
        else
          Model().SetIntegerCells(realCol, base.Y, spin->Value());
      }
      break;
    case evSpinFloat:
      if (auto* spin = dynamic_cast<dropdown::TVoeSpinEdit*>(control))
        Model().SetFloatCells(realCol, base.Y, spin->FloatValue());
      break;
    case evSpinDate:
      if (auto* spin = dynamic_cast<dropdown::TVoeSpinEdit*>(control)) {
        rtl::TDateTime date = 0;
        if (rtl::TryStrToDate(spin->Text(), date)) Model().SetDateCells(realCol, base.Y, date);
      }
      break;
    case evDateDropDown:
    case evDateUpDown:
    case evTime:
      if (auto* picker = dynamic_cast<vcl::TDateTimePicker*>(control)) SetEditText(base.X, base.Y, picker->Text());
      break;
    default:
      if (route.Control && WriteDropDownEditor(*route.Control, control, realCol, base.Y)) break;
      if (route.RichEditor) {
        // An unedited cell keeps its own bytes; only a change is written.
        if (richEditor_->ContentChanged()) SetEditText(base.X, base.Y, SaveRichEditToText(richEditor_));
      } else if (route.Control && IsWideEditorControl(*route.Control)) {
        // Wide values go into the cell in the wide encoding, after the
        // owner has seen them.
        WideString wide = dropdown::GetWideText(control);
        // An abandoned edit writes nothing: the cell keeps what it had.
        if (abandonEdit_) {
          wide = GetWideCellText(realCol, base.Y);
        } else {
          if (OnSetEditWideText) OnSetEditWideText(this, realCol, base.Y, wide);
          SetWideCellText(realCol, base.Y, wide);
        }
        wideValue = wide;
        wideCommit = true;
        // Until the next cell loads, the editor holds a blank rather than
        // the text of a cell it no longer edits.
        auto* uni = dynamic_cast<dropdown::TVOEUniComboBox*>(control);
        if (uni == nullptr || uni->Style() == vcl::csDropDown) dropdown::SetWideText(control, u" ");
      } else if (auto* unit = dynamic_cast<TGridUnitEditBtn*>(control)) {
        SetEditText(base.X, base.Y, unit->Text() + unit->UnitID());
      } else if (route.Control != ecCheckBox && route.Control != ecButton) {
        // Check boxes and buttons write nothing back.
        SetEditText(base.X, base.Y, control->Text());
      }
      break;
  }
  control->SetVisible(false);
  control->SetEnabled(false);
  editorActive_ = false;
  InvalidateCell(col, row);
  // A refused value has put the editor back on the cell.
  if (wideCommit ? !CellValidateWide(wideValue) : !CellValidate(Model().GetDisplayCell(base.X, base.Y))) return;
  if (CanFocus()) SetFocus();
  EditingDone(col, row);
}

void TVadOdizadEzev::CommitLinkEditor(Integer col, Integer row) {
  activeControl_ = nullptr;
  TEditLink* link = cellEditLink_;
  if (link == nullptr) {
    editorActive_ = false;
    return;
  }
  const TScopedFlag committing(committing_);
  const TCellCoord base = Model().BaseCell(col, row);
  SetEditorCellText(RealColIndex(base.X), base.Y, link->ReadEditorValue());
  if (link->EditStyle != esPopup) link->ShowEditorControl(false);
  editorActive_ = false;
  link->EditExit();
  editLinkFocus_ = true;
  InvalidateCell(col, row);
  if (!CellValidate(Model().GetDisplayCell(base.X, base.Y))) return;
  EditingDone(col, row);
}

void TVadOdizadEzev::EndLinkEdit(const AnsiString& value) {
  SetCurrentCellText(value);
  HideCellEditor();
}

void TVadOdizadEzev::ClosedLinkPopup(TEditLink* link) {
  // After an edit that is already over only the form goes (the link hides
  // it).
  if (link != cellEditLink_ || !editorActive_ || editorType_ != edCustom) return;
  CommitCellEditor(Col(), Row());
}

void TVadOdizadEzev::SetCellEditLink(TEditLink* value) {
  if (cellEditLink_ == value) return;
  // The notice is shared both ways: kept while the link still edits here.
  if (cellEditLink_ != nullptr && cellEditLink_->Grid() != this) RemoveFreeNotification(cellEditLink_);
  cellEditLink_ = value;
  if (value != nullptr) FreeNotification(value);
}

void TVadOdizadEzev::GetEditorProp(Integer col, Integer row, TEditLink* link) {
  if (OnGetEditorProp) OnGetEditorProp(this, col, row, link);
}

void TVadOdizadEzev::HideCellEditor() {
  if (!editorActive_) return;
  const TScopedFlag committing(committing_);
  const bool inplace = EditorMode();
  HideEditor();
  if (activeControl_ != nullptr || (editorType_ == edCustom && cellEditLink_ != nullptr)) {
    CommitCellEditor(Col(), Row());
  } else if (inplace) {
    // The class library's editor writes the text into the cell as it is
    // typed; the cycle decides what the cell keeps.
    const Integer col = Col(), row = Row();
    editorActive_ = false;
    const TCellCoord base = Model().BaseCell(col, row);
    if (!CellValidate(Model().GetDisplayCell(base.X, base.Y))) return;
    EditingDone(col, row);
  } else {
    editorActive_ = false;
  }
}

// ===== validation and change notification =====

vcl::TInplaceEdit* TVadOdizadEzev::CreateEditor() { return new TLumInplaceEdit(this); }

AnsiString TVadOdizadEzev::GetEditText(Integer col, Integer row) {
  AnsiString text = TBaseGrid::GetEditText(col, row);
  // The editor shows the words an HTML cell shows, not its markup; a plain
  // text's angle brackets are its own.
  if (!EditWithTags && GetTextKind(text, EnableHTML) == TTextKind::tkHTML) text = StripHTML(text);
  // The in-place editor loads this text next; that is no edit change.
  if (auto* edit = LumInplaceEditor()) {
    TAlignment hAlign = taLeftJustify;
    TVAlignment vAlign = vtaTop;
    ResolveCellAlignment(col, row, hAlign, vAlign);
    edit->PrepareLoad(hAlign == taRightJustify);
    edit->ExpectLoad(text);
  }
  return text;
}

Integer TVadOdizadEzev::GetEditLimit() {
  if (auto* edit = LumInplaceEditor()) {
    edit->LengthLimit = maxEditLength_;
    edit->SetPasswordChar(editorType_ == edPassword ? PasswordChar : 0);
  }
  return maxEditLength_;
}

TLumInplaceEdit* TVadOdizadEzev::LumInplaceEditor() const { return dynamic_cast<TLumInplaceEdit*>(InplaceEditor()); }

AnsiString TVadOdizadEzev::GetCurrentCellRawText() {
  const TCellCoord base = Model().BaseCell(Col(), Row());
  return Model().GetRawCell(RealColIndex(base.X), base.Y);
}

void TVadOdizadEzev::SetCurrentCellText(const AnsiString& value) {
  const TCellCoord base = Model().BaseCell(Col(), Row());
  Model().SetDisplayCell(base.X, base.Y, value);
  InvalidateCell(Col(), Row());
}

void TVadOdizadEzev::DropEditorControl() {
  vcl::TWinControl* control = activeControl_;
  editorActive_ = false;
  activeControl_ = nullptr;
  validation_->SetPending(false);
  if (control != nullptr) {
    control->SetVisible(false);
    control->SetEnabled(false);
  }
  if (CanFocus()) SetFocus();
}

void TVadOdizadEzev::WideEllipsClick() {
  if (!OnWideEllipsClick) return;
  auto* editor = dynamic_cast<TGridUniEditBtn*>(EditorControl(ecUniEditBtn));
  if (editor == nullptr) return;
  const WideString before = editor->Text();
  WideString s = before;
  OnWideEllipsClick(this, Col(), Row(), s);
  if (s != before) editor->SetText(s);
}

AnsiString TVadOdizadEzev::EllipsClick(const AnsiString& value) {
  AnsiString s = value;
  if (OnEllipsClick) OnEllipsClick(this, RealColIndex(Col()), Row(), s);
  return s;
}

void TVadOdizadEzev::CellChanging(Integer newCol, Integer newRow, bool& allow) {
  if (newRow != Row() && OnRowChanging) OnRowChanging(this, Row(), newRow, allow);
  if (newCol != Col() && OnColChanging) OnColChanging(this, Col(), newCol, allow);
  if ((newCol != Col() || newRow != Row()) && !advanceMoving_ && OnCellChanging)
    OnCellChanging(this, Row(), Col(), newRow, newCol, allow);
}

bool TVadOdizadEzev::SelectCell(Integer col, Integer row) {
  if (internalMove_ || advanceMoving_ || gridMoving_ > 0 || Parent() == nullptr) {
    if (!TBaseGrid::SelectCell(col, row)) return false;
    // The grid's own moves go to cells it found editable; editing it had
    // switched off for the cell left comes back for them.
    if (editingSwitchedOff_ && Parent() != nullptr && !HasCellControl(col, row) &&
        SelectCellTargetEditable(col, row, false)) {
      editingSwitchedOff_ = false;
      SwitchEditing(true);
    }
    return true;
  }
  if (!SelectCellClearOfFooters(row)) return false;
  if (SelectCellInMergedBlock(col, row)) return false;
  const Integer oldCol = Col(), oldRow = Row();
  const vcl::TGridRect oldSelection = Selection();
  const vcl::TInplaceEdit* inplace = InplaceEditor();
  const bool inplaceFocused = inplace != nullptr && inplace->Focused();
  // Editing follows the target; it is switched only once the move is
  // made, so a refused move leaves the grid as it was.
  const bool switches = col != 0 || !HasNodes() || Options().Contains(vcl::goRowSelect);
  const bool control = switches && HasCellControl(col, row);
  const bool canEdit = switches && SelectCellTargetEditable(col, row, control);
  bool allow = true;
  bool moves = false;
  if (!validation_->Pending() || inplaceFocused) {
    CellChanging(col, row, allow);
    if (IsFixed(col, row)) return false;
    moves = allow && TBaseGrid::SelectCell(col, row);
  } else {
    // An editor control left its edit pending: the value is validated
    // before the current cell may leave it.
    const AnsiString raw = GetCurrentCellRawText();
    bool valid = true;
    {
      const TGridMoving moving(gridMoving_);
      valid = GetTextKind(raw, EnableHTML) == TTextKind::tkWide ? CellValidateWide(wideEditorValue_)
                                                                : CellValidate(raw);
    }
    CellChanging(col, row, allow);
    moves = valid && allow && TBaseGrid::SelectCell(col, row);
  }
  if (!moves) return false;
  if (switches) SelectCellSwitchEditing(col, row, control, canEdit);
  RepaintAfterSelectCell(oldCol, oldRow, oldSelection, col, row);
  if (!ComponentState().Contains(vcl::csLoading) && row != lastReportedRow_) {
    if (OnRowUpdate) OnRowUpdate(this, lastReportedRow_, row);
    lastReportedRow_ = row;
  }
  if (col >= 0 && row >= 0 && col < ColCount() && row < RowCount()) {
    const TCellCoord base = Model().BaseCell(col, row);
    editStartText_ = Model().GetDisplayCell(base.X, base.Y);
  }
  return true;
}

void TVadOdizadEzev::ShowCellEditor() {
  if (HasCellControl(Col(), Row())) return;
  ShowEditor();
}

void TVadOdizadEzev::StartEditCell(Integer col, Integer row) {
  validation_->StartEditCell(col, row);
  editStartText_ = validation_->StartText();
}

bool TVadOdizadEzev::CellValidate(const AnsiString& value) {
  const bool valid = validation_->CellValidate(value);
  if (!valid) linkAdvance_ = false;
  editStartText_ = validation_->StartText();
  return valid;
}

bool TVadOdizadEzev::CellValidateWide(const WideString& value) {
  const bool valid = validation_->CellValidateWide(value);
  editStartText_ = validation_->StartText();
  return valid;
}

WideString TVadOdizadEzev::GetWideCellText(Integer col, Integer row) { return Model().GetCellWideText(col, row); }

void TVadOdizadEzev::SetWideCellText(Integer col, Integer row, const WideString& value) {
  Model().SetWideCellText(col, row, value);
}

void TVadOdizadEzev::CellEdited(Integer col, Integer row) {
  (void)row;
  UpdateFooter(col);
}

void TVadOdizadEzev::CellsChanged(const vcl::TRect& r) {
  UpdateFooter(-1);
  if (OnCellsChanged) OnCellsChanged(this, r);
}

void TVadOdizadEzev::SetEditorCellText(Integer col, Integer row, const AnsiString& value) {
  SetEditText(DisplColIndex(col), row, value);
  SetCells(col, row, value);
}

void TVadOdizadEzev::SetCellChecker(TVadOdizadEzevCheck* value) {
  if (cellChecker_ == value) return;
  if (cellChecker_ != nullptr) RemoveFreeNotification(cellChecker_);
  cellChecker_ = value;
  if (value != nullptr) FreeNotification(value);
}

void TVadOdizadEzev::RestoreCellText() {
  const TCellCoord base = Model().BaseCell(Col(), Row());
  Model().SetDisplayCell(base.X, base.Y, editStartText_);
  InvalidateCell(Col(), Row());
}

void TVadOdizadEzev::EditingDone(Integer col, Integer row) {
  vcl::HideBalloonTip();
  if (OnEditingDone) OnEditingDone(this);
  editorActive_ = false;
  if (HandleAllocated())
    vcl::PostMessage(Handle(), GridEditDoneMessage, static_cast<vcl::WPARAM>(col), static_cast<vcl::LPARAM>(row));
}

void TVadOdizadEzev::KeyDown(vcl::Word& key, vcl::TShiftState shift) {
  // An editor a key opens keeps its own caret.
  caretRequest_ = false;
  // Escape drops a sizing or a move the mouse is making.
  if (key == vcl::VK_ESCAPE && CancelMouseAction()) {
    key = 0;
    return;
  }
  if (ClipboardKey(key, shift)) return;
  if (EditorMode() && editorActive_ && activeControl_ == nullptr) {
    if (key == vcl::VK_ESCAPE) {
      RestoreCellText();
      // The editor shows the text put back, and reports it where it is not
      // what was typed, as the other editors report the text Escape gives
      // them.
      if (TLumInplaceEdit* edit = LumInplaceEditor()) edit->TakeBackCellText();
      HideCellEditor();
      key = 0;
      return;
    }
    if (key == vcl::VK_RETURN) {
      HideCellEditor();
      // A refused value keeps the editor on its cell: no advance.
      if (editorActive_) {
        key = 0;
        return;
      }
      AdvanceAfterEnter(Col(), Row(), false, !shift.Contains(vcl::ssShift), true, false);
      key = 0;
      return;
    }
  }
  // Vertical keys that only scroll: the current cell stays and no event
  // fires.
  if (navigation_->MoveScrollOnly) {
    const Integer visible = VisibleRowCount();
    switch (key) {
      case vcl::VK_PRIOR:
        SetTopRow(visible + FixedRows() < TopRow() ? TopRow() - visible : FixedRows());
        key = 0;
        return;
      case vcl::VK_NEXT:
        if (TopRow() + visible < RowCount()) SetTopRow(TopRow() + visible);
        key = 0;
        return;
      case vcl::VK_END:
        SetTopRow(std::max(FixedRows(), RowCount() - visible));
        key = 0;
        return;
      case vcl::VK_HOME:
        SetTopRow(FixedRows());
        key = 0;
        return;
      case vcl::VK_UP:
        if (FixedRows() < TopRow()) SetTopRow(TopRow() - 1);
        key = 0;
        return;
      case vcl::VK_DOWN:
        if (TopRow() + visible < RowCount()) SetTopRow(TopRow() + 1);
        key = 0;
        return;
      default:
        break;
    }
  }
  // Enter on a grid whose editor is closed belongs to a dialog with a
  // default button, as from any field that does not edit with Enter: the
  // button is pressed. Without one, and in a window that is no dialog,
  // Enter opens the cell's editor.
  if (key == vcl::VK_RETURN && !EditorMode() && !shift.Contains(vcl::ssCtrl) && !shift.Contains(vcl::ssAlt)) {
    vcl::TCustomForm* form = ParentForm(this);
    if (form != nullptr && form->Modal() && form->Perform(vcl::CM_DIALOGKEY, vcl::VK_RETURN, 0) != 0) {
      key = 0;
      return;
    }
  }
  if ((key == vcl::VK_INSERT || key == vcl::VK_DELETE) && RowKey(key, shift)) lookupText_.clear();
  if (key == 'F' && shift.Contains(vcl::ssCtrl)) FocusSearchFooter();
  // A merged area is edited as one cell, from its base cell: the editor F2
  // or Enter opens must not be closed again by the move to the base cell
  // that follows every key.
  if ((key == vcl::VK_F2 || key == vcl::VK_RETURN) && !EditorMode()) MoveToBaseCell();
  // Alt+Down on a closed cell that edits through a list opens its editor
  // with the list dropped, as the key does on any closed drop-down; the
  // current cell stays. An editor that leaves on the key hands it over to
  // move on.
  if (key == vcl::VK_DOWN && shift.Contains(vcl::ssAlt) && !shift.Contains(vcl::ssCtrl) && !EditorMode() &&
      activeControl_ == nullptr && !editorHandover_ && DropListEditorFromKey()) {
    Word copy = key;
    if (OnKeyDown) OnKeyDown(this, copy, shift);
    key = 0;
    return;
  }
  if ((key == vcl::VK_RETURN || key == vcl::VK_F2) && !EditorMode()) {
    // Grids that edit on demand take editing on for a cell that allows it.
    // The class library's own Enter would close the editor just opened, so
    // a key that opened one is the grid's.
    bool opened = false;
    if (mouseActions_->EditOnDblClickOnly()) {
      const bool rangeEdit = mouseActions_->RangeSelectAndEdit;
      mouseActions_->RangeSelectAndEdit = true;
      const bool allowed = IsCellEditable(RealColIndex(Col()), Row());
      mouseActions_->RangeSelectAndEdit = rangeEdit;
      if (allowed) {
        auto options = Options();
        options.Include(vcl::goEditing);
        SetOptions(options);
        ShowCellEditor();
        opened = EditorMode();
      }
    }
    if (!opened && mouseActions_->RangeSelectAndEdit && !Options().Contains(vcl::goEditing)) {
      if (!IsCellEditable(RealColIndex(Col()), Row())) {
        Word copy = key;
        if (OnKeyDown) OnKeyDown(this, copy, shift);
        key = 0;
        return;
      }
      auto options = Options();
      options.Include(vcl::goEditing);
      SetOptions(options);
      ShowCellEditor();
      opened = EditorMode();
    }
    if (opened) {
      Word copy = key;
      if (OnKeyDown) OnKeyDown(this, copy, shift);
      key = 0;
      return;
    }
  }
  if (key == vcl::VK_RETURN || key == vcl::VK_F2) {
    const bool editable = IsCellEditable(RealColIndex(Col()), Row());
    // Enter and F2 never open an editor on a cell that may not be edited.
    if (Options().Contains(vcl::goEditing) && !editable) {
      Word copy = key;
      if (OnKeyDown) OnKeyDown(this, copy, shift);
      key = 0;
      return;
    }
    // The controls of an HTML cell take their keys themselves.
    const AnsiString text = GetCurrentCellRawText();
    if (GetTextKind(text, EnableHTML) == TTextKind::tkHTML && rtl::UpperCase(text).find("<CONTROL") != std::string::npos) {
      key = 0;
      return;
    }
    // Enter on a cell that may not be edited belongs to the form: with
    // KeyPreview it goes the class library's way, else it is consumed.
    if (key == vcl::VK_RETURN && !editable) {
      vcl::TCustomForm* form = ParentForm(this);
      if (form != nullptr && form->KeyPreview()) {
        TBaseGrid::KeyDown(key, shift);
        return;
      }
      Word copy = key;
      if (OnKeyDown) OnKeyDown(this, copy, shift);
      key = 0;
      return;
    }
  }
  if (key == vcl::VK_RETURN || key == vcl::VK_SPACE) KeyOnCellControl(key);
  // Home and End to the first and last data row (HomeEndKey =
  // heFirstLastRow), or with row selection to the first and last column;
  // Shift stretches the selection over whole rows. Other combinations go
  // the general way.
  if ((key == vcl::VK_HOME || key == vcl::VK_END) && !(FixedRowAlways() && RowCount() == 1)) {
    const bool home = key == vcl::VK_HOME;
    if (navigation_->HomeEndKey == heFirstLastRow) {
      const Integer startRow = Row();
      Integer row = FixedRows();
      if (!home) row = floatingFooter_->Visible && RowCount() > 2 ? RowCount() - 2 : RowCount() - FixedFooters() - 1;
      const Integer startLeft = LeftCol();
      if (row >= FixedRows() && row < RowCount()) {
        const TCellCoord base = Model().BaseCell(Col(), row);
        SetRow(base.Y);
        if (base.X != Col()) SetCol(base.X);
        if (!home && (FixedFooters() > 0 || floatingFooter_->Visible))
          SetTopRow(std::max(FixedRows(), RowCount() - VisibleRowCount()));
        // Plain Home and End leave the disjunct marks on the rows they
        // select; Shift adds the stretched rows to the marks already set.
        if (!shift.Contains(vcl::ssShift)) {
          if (mouseActions_->DisjunctRowSelect()) {
            ClearRowMarks();
            MarkSelectionRows(false);
          }
        } else {
          // The anchor stays on the starting row and the current cell is
          // on the row reached (Home stretches upwards).
          SetSelection({0, startRow, ColCount() - 1, Row()});
          if (mouseActions_->DisjunctRowSelect()) MarkSelectionRows(false);
        }
      }
      Word copy = key;
      if (OnKeyDown) OnKeyDown(this, copy, shift);
      if (Options().Contains(vcl::goRowSelect) && navigation_->KeepHorizScroll) SetLeftCol(startLeft);
      key = 0;
      return;
    }
    if (Options().Contains(vcl::goRowSelect)) {
      const Integer col = home ? FirstNavigableColumn() : ColCount() - 1;
      const TCellCoord base = Model().BaseCell(col, Row());
      SetCol(base.X);
      if (base.Y != Row()) SetRow(base.Y);
      SetLeftCol(home ? FirstNavigableColumn() : std::max(FixedCols(), ColCount() - VisibleColCount()));
      Word copy = key;
      if (OnKeyDown) OnKeyDown(this, copy, shift);
      key = 0;
      return;
    }
  }
  // On a node row shown as one merged line (a group header) Right opens
  // the node and Left closes it (the other way round right to left); the
  // key then moves on as usual.
  if ((key == vcl::VK_LEFT || key == vcl::VK_RIGHT) && IsNode(Row()) &&
      Model().IsMergedCell(RealColIndex(Col()), Row())) {
    if (ColumnStepKey(key) == vcl::VK_RIGHT)
      ExpandNode(RealRowIndex(Row()));
    else
      ContractNode(RealRowIndex(Row()));
  }
  // With row selection the horizontal keys scroll the columns: with
  // LeftRightRowSelect only together with Ctrl (the key goes on), without
  // it plain Left and Right, which then do nothing more.
  if ((key == vcl::VK_LEFT || key == vcl::VK_RIGHT) && Options().Contains(vcl::goRowSelect) && !IsNode(Row()) &&
      VisibleColCount() < ColCount()) {
    const bool ctrl = shift.Contains(vcl::ssCtrl);
    if (navigation_->LeftRightRowSelect ? ctrl : true) {
      // Right to left the arrow brings in the columns on its side too.
      const Word step = ColumnStepKey(key);
      if (step == vcl::VK_LEFT && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
      if (step == vcl::VK_RIGHT && LeftCol() + VisibleColCount() < ColCount()) SetLeftCol(LeftCol() + 1);
      if (!navigation_->LeftRightRowSelect) {
        Word copy = key;
        if (OnKeyDown) OnKeyDown(this, copy, shift);
        key = 0;
        return;
      }
    }
  }
  // Arrows jump over cells that count as fixed; when none beyond them
  // may be reached the current cell stays. The key is the grid's then.
  if (navigation_->SkipFixedCells && key >= vcl::VK_LEFT && key <= vcl::VK_DOWN) {
    // Right to left, Left walks on to the next columns.
    const Word k = ColumnStepKey(key);
    const Integer col = Col(), row = Row();
    Integer dc = 0, dr = 0, bound = 0;
    bool applies = false;
    switch (k) {
      case vcl::VK_LEFT:
        dc = -1;
        bound = FixedCols() - 1;
        applies = FixedCols() < col && IsFixedForNavigation(col - 1, row);
        break;
      case vcl::VK_RIGHT:
        dc = 1;
        bound = ColCount() - FixedRightCols();
        applies = col < ColCount() - FixedRightCols() && col + 1 < ColCount() && IsFixedForNavigation(col + 1, row);
        break;
      case vcl::VK_UP:
        dr = -1;
        bound = FixedRows() - 1;
        applies = FixedRows() < row && IsFixedForNavigation(col, row - 1);
        break;
      default:
        dr = 1;
        bound = RowCount() - FixedFooters();
        applies = row < RowCount() - FixedFooters() && row + 1 < RowCount() && IsFixedForNavigation(col, row + 1);
        break;
    }
    if (applies) {
      Integer c = col + dc, r = row + dr;
      while ((dc != 0 ? c : r) != bound && IsFixedForNavigation(c, r)) {
        c += dc;
        r += dr;
      }
      if ((dc != 0 ? c : r) != bound) {
        if (dc != 0)
          SetCol(c);
        else
          SetRow(r);
      }
      Word copy = key;
      if (OnKeyDown) OnKeyDown(this, copy, shift);
      key = 0;
      return;
    }
  }
  // Tab in a grid that takes it moves as Tab does here, not as the class
  // library's plain step.
  if (key == vcl::VK_TAB && Options().Contains(vcl::goTabs)) {
    TabAdvance(shift.Contains(vcl::ssShift));
    key = 0;
    return;
  }
  // Down on the last data row appends a row and moves into it. An editor
  // handing the key over has appended already.
  if (navigation_->AppendOnArrowDown && key == vcl::VK_DOWN && !editorHandover_ && IsLastDataRow()) AutoAddRow();
  const vcl::TGridRect before = Selection();
  const Word pressed = key;
  // With row selection a vertical key may keep the columns the user
  // scrolled to rather than bring the current column back into view.
  const bool vertical =
      key == vcl::VK_PRIOR || key == vcl::VK_NEXT || key == vcl::VK_UP || key == vcl::VK_DOWN;
  const bool keepHoriz = vertical && Options().Contains(vcl::goRowSelect) && LeftCol() != FixedCols() &&
                         navigation_->KeepHorizScroll;
  const Integer startLeft = LeftCol();
  // Scrolling to the current column and back would show twice: the view
  // is repainted once, at the columns the user had.
  if (keepHoriz) BeginUpdate();
  try {
    TBaseGrid::KeyDown(key, shift);
  } catch (...) {
    if (keepHoriz) EndUpdate();
    throw;
  }
  if (keepHoriz) {
    if (LeftCol() != startLeft) SetLeftCol(startLeft);
    EndUpdate();
  }
  // The disjunct marks follow the moving keys and Space.
  const Integer currentRow = mouseActions_->RowSelectPersistent ? Model().RealRowIndex(Row()) : Row();
  if (pressed >= vcl::VK_PRIOR && pressed <= vcl::VK_DOWN) {
    const bool plain = !shift.Contains(vcl::ssShift) && !shift.Contains(vcl::ssCtrl);
    if (mouseActions_->DisjunctRowSelect()) {
      if (plain)
        ClearRowMarks();
      else if (shift.Contains(vcl::ssShift))
        MarkSelectionRows(true);
      else
        SetRowMarked(currentRow, true);
    }
    if (mouseActions_->DisjunctColSelect()) {
      if (plain)
        ClearColMarks();
      else if (shift.Contains(vcl::ssShift))
        MarkSelectionCols(true);
      else
        SetColMarked(Col(), true);
    }
  }
  if (pressed == vcl::VK_SPACE) {
    if (mouseActions_->DisjunctRowSelect()) SetRowMarked(currentRow, !IsRowMarked(currentRow));
    if (mouseActions_->DisjunctColSelect()) SetColMarked(Col(), !IsColMarked(Col()));
    if (mouseActions_->DisjunctCellSelect() && !Options().Contains(vcl::goEditing)) {
      const TCellCoord base = Model().BaseCell(Col(), Row());
      if (!IsFixedForNavigation(base.X, base.Y)) {
        bool canSelect = true;
        if (OnSelectCell) OnSelectCell(this, base.X, base.Y, canSelect);
        if (canSelect) {
          if (shift.Contains(vcl::ssCtrl)) {
            selectionMarks_.SetCellMark(base.X, base.Y, !selectionMarks_.CellMarked(base.X, base.Y));
          } else {
            selectionMarks_.ClearCellMarks();
            selectionMarks_.SetCellMark(base.X, base.Y, true);
          }
          Invalidate();
        }
      }
    }
  }
  // Enter and F2 that got this far make the current cell the next edit's:
  // its text is the start the edit is compared with.
  if (pressed == vcl::VK_RETURN || pressed == vcl::VK_F2) StartEditCell(Col(), Row());
  if (pressed == 'A' && shift.Contains(vcl::ssCtrl) &&
      (Options().Contains(vcl::goRowSelect) || Options().Contains(vcl::goRangeSelect)))
    KeySelectAll();
  // A cell whose form controls are not taken for mini-HTML (lower-case
  // tags, or EnableHTML off) still has them edited one after another.
  if ((pressed == vcl::VK_RETURN || pressed == vcl::VK_F2) && HasControlTag(GetCurrentCellRawText())) {
    // The controls are edited, not the tags: an editor the key opened on
    // the text gives way to the control's.
    if (EditorMode()) HideCellEditor();
    StartEditCell(Col(), Row());
    FocusNextCellControl(Col(), Row(), AnsiString());
  }
  const vcl::TGridRect after = Selection();
  if (after.Left != before.Left || after.Top != before.Top || after.Right != before.Right ||
      after.Bottom != before.Bottom)
    SelectionChanged(after.Left, after.Top, after.Right, after.Bottom);
}

// ===== selection =====

void TVadOdizadEzev::KeySelectAll() {
  vcl::TGridRect r{FirstNavigableColumn(), FixedRows(), ColCount() - FixedRightCols() - 1,
                   RowCount() - FixedFooters() - 1};
  if (r.Right < r.Left || r.Bottom < r.Top) return;
  if (mouseActions_->DisjunctRowSelect())
    for (Integer row = r.Top; row <= r.Bottom; ++row)
      SetRowMarked(mouseActions_->RowSelectPersistent ? Model().RealRowIndex(row) : row, true);
  KeySelectAllHook(r);
  SetSelection(r);
  // The last cell becomes current as a click on it would make it (brought
  // into view first, so the click lands on it), and the whole area is
  // selected again afterwards.
  SetSelection({r.Right, r.Bottom, r.Right, r.Bottom});
  ClampInView(r.Right, r.Bottom);
  if (HandleAllocated()) {
    const vcl::TRect cell = CellRect(r.Right, r.Bottom);
    if (!cell.IsEmpty()) {
      TBaseGrid::MouseDown(vcl::mbLeft, vcl::TShiftState{vcl::ssLeft}, cell.Left + 2, cell.Top + 2);
      TBaseGrid::MouseUp(vcl::mbLeft, vcl::TShiftState{}, cell.Left + 2, cell.Top + 2);
    }
  }
  SetSelection(r);
}

void TVadOdizadEzev::SelectRows(Integer row, Integer count) {
  if (!mouseActions_->DisjunctRowSelect()) {
    SetSelection({FixedCols(), row, ColCount() - 1, row + count - 1});
    return;
  }
  for (Integer r = row; r < row + count && r < RowCount(); ++r)
    SetRowMarked(mouseActions_->RowSelectPersistent ? Model().RealRowIndex(r) : r, true);
}

bool TVadOdizadEzev::IsRowMarked(Integer row) {
  CheckMarkRow(row, RowCount() + Model().NumHiddenRows());
  if (mouseActions_->DisjunctRowSelect()) return selectionMarks_.RowMarked(row);
  const vcl::TGridRect sel = Selection();
  return row >= std::min(sel.Top, sel.Bottom) && row <= std::max(sel.Top, sel.Bottom);
}

void TVadOdizadEzev::SetRowMarked(Integer row, bool state) {
  CheckMarkRow(row, RowCount() + Model().NumHiddenRows());
  bool allow = true;
  if (OnRowDisjunctSelect) OnRowDisjunctSelect(this, row, state, allow);
  if (!allow) return;
  if (selectionMarks_.SetRowMark(row, state)) RepaintRow(row);
  if (OnRowDisjunctSelected) OnRowDisjunctSelected(this, row);
}

bool TVadOdizadEzev::IsColMarked(Integer col) {
  CheckMarkColumn(col, ColCount());
  return selectionMarks_.ColMarked(col);
}

void TVadOdizadEzev::SetColMarked(Integer col, bool state) {
  CheckMarkColumn(col, ColCount());
  if (selectionMarks_.SetColMark(col, state)) RepaintColumn(col);
}

void TVadOdizadEzev::ClearRowMarks() {
  for (Integer row : selectionMarks_.ClearRowMarks()) RepaintRow(row);
}

void TVadOdizadEzev::ClearColMarks() {
  for (Integer col : selectionMarks_.ClearColMarks()) RepaintColumn(col);
}

void TVadOdizadEzev::MarkSelectionRows(bool all) {
  const vcl::TGridRect sel = Selection();
  for (Integer r = FixedRows(); r < RowCount(); ++r) {
    const bool inside = r >= sel.Top && r <= sel.Bottom;
    const Integer index = mouseActions_->RowSelectPersistent ? Model().RealRowIndex(r) : r;
    if (all || inside)
      if (selectionMarks_.SetRowMark(index, inside)) RepaintRow(r);
  }
}

void TVadOdizadEzev::MarkSelectionCols(bool all) {
  const vcl::TGridRect sel = Selection();
  for (Integer c = FixedCols(); c < ColCount(); ++c) {
    const bool inside = c >= sel.Left && c <= sel.Right;
    if (all || inside)
      if (selectionMarks_.SetColMark(c, inside)) RepaintColumn(c);
  }
}

Integer TVadOdizadEzev::MarkedRowCount() {
  if (mouseActions_->DisjunctRowSelect()) return selectionMarks_.MarkedRowCount(RowCount() + Model().NumHiddenRows());
  const vcl::TGridRect sel = Selection();
  return std::abs(sel.Bottom - sel.Top) + 1;
}

bool TVadOdizadEzev::IsCellSelected(Integer col, Integer row) {
  if (row < FixedRows() || col < FixedCols()) return false;
  if (mouseActions_->DisjunctRowSelect())
    return selectionMarks_.RowMarked(mouseActions_->RowSelectPersistent ? Model().RealRowIndex(row) : row);
  if (mouseActions_->DisjunctColSelect()) return selectionMarks_.ColMarked(col);
  const vcl::TGridRect sel = Selection();
  return col >= sel.Left && col <= sel.Right && row >= sel.Top && row <= sel.Bottom;
}

void TVadOdizadEzev::ParkSelection() {
  parkedSelection_ = Selection();
  SetSelection({ColCount(), RowCount(), ColCount(), RowCount()});
  selectionParked_ = true;
}

void TVadOdizadEzev::RestoreParkedSelection() {
  selectionParked_ = false;
  if (parkedSelection_.Top < RowCount() && parkedSelection_.Left < ColCount()) {
    SetSelection(parkedSelection_);
    return;
  }
  const Integer top = FixedRowAlways() && FixedRows() == RowCount() ? 0 : FixedRows();
  const Integer left = Model().FixedColAlways() && FixedCols() == ColCount() ? 0 : FixedCols();
  SelectSingleCell(left, top);
}

// The class library repaints whole windows; the areas below decide only
// whether anything needs repainting.
void TVadOdizadEzev::RepaintGridRect(const vcl::TGridRect& r) {
  if (r.Left < 0 || r.Top < 0 || r.Right < 0 || r.Bottom < 0) return;
  Invalidate();
}

void TVadOdizadEzev::RepaintRow(Integer row) {
  if (row < 0 || row >= RowCount()) return;
  Invalidate();
}

void TVadOdizadEzev::RepaintColumn(Integer col) {
  if (col < 0 || col >= ColCount()) return;
  Invalidate();
}

void TVadOdizadEzev::SelectionChanged(Integer left, Integer top, Integer right, Integer bottom) {
  if (look_ == glVista || look_ == glWin7 || look_ == glOffice2007) RepaintGridRect({left, top, right, bottom});
  if (OnSelectionChanged) OnSelectionChanged(this, left, top, right, bottom);
}

TRect TVadOdizadEzev::SelectionResizerHandle() const {
  if (!selectionResizer_ || !selectionRectangle_) return {};
  const vcl::TGridRect sel = Selection();
  TRect r = CellRect(sel.Right, sel.Bottom);
  if (r.IsEmpty()) return {};
  r.Top = r.Bottom - 6;
  // Its square is drawn in the cell's bottom-left corner right to left.
  if (UseRightToLeftAlignment())
    r.Right = r.Left + 6;
  else
    r.Left = r.Right - 6;
  return r;
}

void TVadOdizadEzev::EditorLeaveKey(Word key, vcl::TShiftState shift) {
  editorHandover_ = true;
  validation_->SetPending(false);
  HideCellEditor();
  if (navigation_->AppendOnArrowDown && key == vcl::VK_DOWN && IsLastDataRow()) AutoAddRow();
  if (key == vcl::VK_TAB || (key >= vcl::VK_LEFT && key <= vcl::VK_DOWN)) {
    Word k = key;
    KeyDown(k, shift);
  }
  const bool alwaysEdit = navigation_->AlwaysEdit;
  navigation_->AlwaysEdit = false;
  if (CanFocus()) SetFocus();
  if (key == vcl::VK_RETURN) AdvanceAfterEnter(Col(), Row(), false, true, true, false);
  navigation_->AlwaysEdit = alwaysEdit;
  editorHandover_ = false;
}

void TVadOdizadEzev::AutoAddRow() {
  bool canAdd = true;
  CanAddRow(canAdd);
  if (!canAdd) return;
  const bool footer = floatingFooter_->Visible;
  // With the floating footer the count setter carries the footer's texts
  // to the new last row and empties the row above it.
  SetRowCount(RowCount() + 1);
  if (!footer)
    for (Integer col = 0; col < ColCount(); ++col) Model().SetRawCell(col, RowCount() - 1, "");
  if (footer || FixedFooters() > 0) SetRow(std::min(Row() + 1, RowCount() - 1));
  if (OnAutoAddRow) OnAutoAddRow(this, Row());
}

void TVadOdizadEzev::KeyPress(vcl::WideChar& key) {
  // Escape puts back the text the cell had when its edit began.
  if (key == 27 && Options().Contains(vcl::goEditing) && validation_->Pending()) {
    RestoreCellText();
    if (OnKeyPress) OnKeyPress(this, key);
    return;
  }
  if (key == '\r') {
    // Enter on a cell that may not be edited is the owner's alone.
    if (!navigation_->AdvanceOnEnter && !IsCellEditable(RealColIndex(Col()), Row())) {
      vcl::WideChar copy = key;
      if (OnKeyPress) OnKeyPress(this, copy);
      key = 0;
      return;
    }
    // A control cell has no editor to leave: Enter moves on from it
    // directly and the editor opens in the cell reached.
    if (HasCellControl(Col(), Row())) {
      AdvanceAfterEnter(Col(), Row(), editorActive_, true, true, false);
      vcl::WideChar copy = key;
      if (OnKeyPress) OnKeyPress(this, copy);
      if (navigation_->AdvanceAutoEdit && navigation_->AdvanceOnEnter) ShowCellEditor();
      key = 0;
      return;
    }
  }
  if (!Options().Contains(vcl::goEditing) && navigation_->AutoGotoWhenSorted && key > 0 && key < 256 &&
      key != '\r' && key != 27) {
    lookupText_ = NextLookupText(lookupText_, static_cast<char>(key), navigation_->AutoGotoIncremental);
    lookupExpiry_.Typed();
    ArmGridTimer();
    Integer col = FixedCols();
    if (sortSettings_->Show()) col = sortSettings_->IndexShow ? (sortIndexes_->Count() > 0 ? sortIndexes_->SortColumnAt(0) : FixedCols())
                                                             : sortSettings_->Column;
    Integer found = -1;
    if (col >= 0 && col < ColCount() && RowCount() >= 2)
      found = FindLookupRow([&](Integer row) { return StripHTML(Model().GetDisplayCell(col, row)); }, FixedRows(),
                            RowCount(), lookupText_);
    if (found >= 0)
      SetRow(found);
    else
      lookupText_.clear();
  }
  const bool opensControl = activeControl_ == nullptr;
  TBaseGrid::KeyPress(key);
  // A character that opened an editor control goes on to it, except to
  // the controls that take no typed text: a check box or a button (a
  // Space would turn or press it), the time picker and the date-and-time
  // picker.
  if (opensControl && activeControl_ != nullptr && (key >= 32 || key == 8) && activeControl_->HandleAllocated()) {
    if (editorType_ != edCheckBox && editorType_ != edButton && editorType_ != edTimeEdit &&
        editorType_ != edDateTimeEdit)
      vcl::PostMessage(activeControl_->Handle(), vcl::WM_CHAR, static_cast<vcl::WPARAM>(key), 0);
    key = 0;
  }
}

void TVadOdizadEzev::KeyUp(vcl::Word& key, vcl::TShiftState shift) {
  switch (key) {
    case vcl::VK_PRIOR:
    case vcl::VK_NEXT:
    case vcl::VK_END:
    case vcl::VK_LEFT:
    case vcl::VK_UP:
    case vcl::VK_RIGHT:
    case vcl::VK_DOWN:
    case vcl::VK_INSERT:
    case vcl::VK_DELETE:
      lookupText_.clear();
      break;
    default:
      break;
  }
  const Word released = key;
  TBaseGrid::KeyUp(key, shift);
  // With AlwaysEdit the cell an arrow or Tab arrived in opens its editor.
  if (navigation_->AlwaysEdit && !EditorMode() &&
      ((released >= vcl::VK_LEFT && released <= vcl::VK_DOWN) ||
       (released == vcl::VK_TAB && Options().Contains(vcl::goTabs))))
    ShowCellEditor();
}

void TVadOdizadEzev::TabOutOfEditor() {
  const bool backward = vcl::GetKeyState(vcl::VK_SHIFT) < 0;
  HideCellEditor();
  if (CanFocus()) SetFocus();
  TabAdvance(backward);
}

Integer TVadOdizadEzev::EditorWalkControlColumn(Integer col, Integer row, bool forward) {
  const Integer lastData = ColCount() - FixedRightCols() - 1;
  Integer next = -1;
  if (!forward)
    next = col - 1;
  else if (col < lastData)
    next = col + Model().CellSpan(RealColIndex(col), row).X + 1;
  return next >= FixedCols() && next <= lastData && HasCellControl(next, row) ? next : -1;
}

void TVadOdizadEzev::EditorWalkAdvance(Integer col, Integer row, bool forward) {
  const TAdvanceDirection direction = navigation_->AdvanceDirection();
  navigation_->SetAdvanceDirection(adLeftRight);
  try {
    AdvanceAfterEnter(col, row, false, forward, false, true);
  } catch (...) {
    navigation_->SetAdvanceDirection(direction);
    throw;
  }
  navigation_->SetAdvanceDirection(direction);
  if (navigation_->CursorWalkAlwaysEdit && (Col() != col || Row() != row) && IsCellEditable(RealColIndex(Col()), Row()))
    ShowCellEditor();
}

bool TVadOdizadEzev::HandOnEditorTab(const std::function<bool()>& aCommit) {
  if (TabNeedsValidation() && !aCommit()) return true;
  if (Options().Contains(vcl::goTabs)) {
    TabOutOfEditor();
    return true;
  }
  if (HandleAllocated()) vcl::PostMessage(Handle(), vcl::WM_KEYDOWN, vcl::VK_TAB, 0);
  return false;
}

void TVadOdizadEzev::TabAdvance(bool backward) {
  if (OnKeyDown) {
    Word key = vcl::VK_TAB;
    vcl::TShiftState shift;
    if (backward) shift.Include(vcl::ssShift);
    OnKeyDown(this, key, shift);
    if (key != vcl::VK_TAB) return;
  }
  // A Tab that arrives while one is moving from this very cell (a handler
  // of the events below) does nothing.
  if (tabGuard_ == TCellCoord{Col(), Row()}) return;
  tabGuard_ = {Col(), Row()};
  TTabOptions options;
  options.Backward = backward;
  options.Direction = navigation_->TabAdvanceDirection;
  options.Editing = EditingWanted();
  options.AdvanceInsert = navigation_->AdvanceInsert();
  options.TabToNextAtEnd = navigation_->TabToNextAtEnd;
  TabHost host(this);
  const TTabAdvance plan = PlanTabAdvance(host, {Col(), Row()}, options);
  if (plan.Moved) {
    const TGridMoving moving(gridMoving_);
    if (plan.Target.X >= 0 && plan.Target.X < ColCount()) SetCol(plan.Target.X);
    if (plan.Target.Y >= 0 && plan.Target.Y < RowCount()) SetRow(plan.Target.Y);
  }
  if (plan.EndOfGrid && navigation_->TabToNextAtEnd && Parent() != nullptr)
    vcl::PostMessage(Parent()->Handle(), vcl::WM_KEYDOWN, vcl::VK_TAB, 0);
  if (navigation_->AdvanceAutoEdit && options.Editing && HandleAllocated()) {
    // A click just inside the current cell starts editing there.
    const vcl::TRect r = CellRect(Col(), Row());
    TBaseGrid::MouseDown(vcl::mbLeft, vcl::TShiftState{vcl::ssLeft}, r.Left + 2, r.Top + 2);
    TBaseGrid::MouseUp(vcl::mbLeft, vcl::TShiftState{}, r.Left + 2, r.Top + 2);
  }
  tabGuard_ = {-1, -1};
  if (navigation_->AlwaysEdit && CanFocus()) SetFocus();
}

void TVadOdizadEzev::AdvanceAfterEnter(Integer col, Integer row, bool showEditor, bool forward, bool autoEdit,
                                       bool force) {
  if (!navigation_->AdvanceOnEnter && !force) return;
  if (mouseActions_->RangeSelectAndEdit && !Options().Contains(vcl::goEditing)) {
    auto options = Options();
    options.Include(vcl::goEditing);
    SetOptions(options);
  }
  EnterHost host(this);
  const TEnterAdvance plan =
      PlanEnterAdvance(host, {col, row}, forward, navigation_->AdvanceDirection(), navigation_->AdvanceInsert());
  if (!plan.Moved) return;
  Integer newCol = plan.Target.X;
  Integer newRow = plan.Target.Y;
  bool allow = true;
  if (OnAutoAdvance) OnAutoAdvance(this, row, col, newRow, newCol, allow);
  if (allow && OnCellChanging) OnCellChanging(this, row, col, newRow, newCol, allow);
  if (!allow) {
    // A refused move leaves the selection on the cell the advance began at.
    SelectCell(col, row);
    return;
  }
  advanceMoving_ = true;
  if (newCol >= 0 && newCol < ColCount()) SetCol(newCol);
  if (newRow >= 0 && newRow < RowCount()) SetRow(newRow);
  advanceMoving_ = false;
  if (showEditor) {
    const bool controlTarget = HasCellControl(Col(), Row());
    bool can = true;
    if ((autoEdit && navigation_->AdvanceAutoEdit) || controlTarget) CheckCanEdit(RealColIndex(Col()), Row(), can);
    if (((autoEdit && navigation_->AdvanceAutoEdit) || controlTarget) && can) {
      ShowEditor();
      if (controlTarget) {
        // A control cell takes the edit through its own click, as if the
        // user had clicked it from the cell the advance began at.
        const Integer targetCol = Col(), targetRow = Row();
        advanceMoving_ = true;
        SetCol(col);
        SetRow(row);
        SetCol(targetCol);
        SetRow(targetRow);
        advanceMoving_ = false;
        if (!HasCellControl(col, row)) {
          const TRect r = CellRect(Col(), Row());
          TBaseGrid::MouseDown(vcl::mbLeft, vcl::TShiftState{vcl::ssLeft}, r.Left + 2, r.Top + 2);
          TBaseGrid::MouseUp(vcl::mbLeft, vcl::TShiftState{}, r.Left + 2, r.Top + 2);
          if (navigation_->AdvanceDirection() == adTopBottom) HideEditor();
        }
        bool unused = true;
        if (OnCellChanging) OnCellChanging(this, row, col, Row(), Col(), unused);
        TEditorType startEditor = DefaultEditor;
        GetCellEditorType(col, row, startEditor);
        const bool startText = startEditor == edNormal || startEditor == edNumeric ||
                               startEditor == edPositiveNumeric || startEditor == edFloat ||
                               startEditor == edCapital || startEditor == edMixedCase || startEditor == edPassword ||
                               startEditor == edLowerCase || startEditor == edUpperCase;
        if (!startText) HideEditor();
      }
    }
  }
  // With disjunct row selection the advance's row becomes the one marked.
  if (mouseActions_->DisjunctRowSelect()) {
    ClearRowMarks();
    SetRowMarked(mouseActions_->RowSelectPersistent ? Model().RealRowIndex(Row()) : Row(), true);
  }
}

bool TVadOdizadEzev::HasCellControl(Integer col, Integer row) { return CellControlState().HasCellControl(col, row); }

// ===== in-cell controls =====

bool TVadOdizadEzev::IsCheckBoxCell(Integer col, Integer row) { return CellControlState().IsCheckBoxCell(col, row); }

bool TVadOdizadEzev::CheckBoxChecked(Integer col, Integer row) {
  bool state = false;
  TCellControlHost& controls = CellControlState();
  if (!controls.IsCheckBoxCell(col, row)) return false;
  return controls.GetCellCheckState(col, RealRowIndex(row), state) && state;
}

bool TVadOdizadEzev::ToggleCheckBox(Integer col, Integer row, bool fromUser) {
  return CellControlState().ToggleCheckBox(col, row, fromUser);
}

void TVadOdizadEzev::CheckBoxChange(Integer col, Integer row, bool state) {
  if (OnCheckBoxChange) OnCheckBoxChange(this, col, row, state);
}

bool TVadOdizadEzev::SetCellRadioButton(Integer col, Integer row, bool state) {
  return CellControlState().SetCellRadioButton(col, row, state);
}

void TVadOdizadEzev::SelectColumnRadioButton(Integer col, Integer row) {
  CellControlState().SelectColumnRadioButton(col, row);
}

// Enter or Space on a cell holding a control of its own (or a bitmap
// button): the control acts as a click on it would.
void TVadOdizadEzev::KeyOnCellControl(Word key) {
  const TCellCoord base = Model().BaseCell(Col(), Row());
  const TCellGraphic* g = Model().CellGraphic(base.X, base.Y);
  if (g == nullptr) return;
  const TCellType type = g->CellType;
  const bool button = type == ctButton || type == ctBitButton;
  if (!HasCellControl(Col(), Row()) && !button) return;
  const Integer col = RealColIndex(Col());
  bool canAct = Options().Contains(vcl::goEditing) || mouseActions_->RangeSelectAndEdit;
  CheckCanEdit(col, Row(), canAct);
  if (key == vcl::VK_SPACE) {
    if (IsCheckBoxCell(Col(), Row()) && (canAct || controlLook_->CheckAlwaysActive)) {
      if (ToggleCheckBox(col, base.Y, true)) {
        if (showModified_->Enabled) {
          const Integer real = Model().RealRowIndex(Row());
          if (!rowModified_->HasValue(real)) rowModified_->Add(real);
          InvalidateCell(0, Row());
        }
        if (OnCheckBoxClick) OnCheckBoxClick(this, col, base.Y, CheckBoxChecked(col, base.Y));
      }
    } else if (type == ctRadio && (canAct || controlLook_->RadioAlwaysActive)) {
      // Space steps the group to its next option, from the last back to
      // the first.
      CellControlState().AdvanceRadioChoice(col, base.Y, true);
      const Integer chosen = g->CellIndex >= 0 ? g->CellIndex : g->CellVar.value_or(-1);
      if (OnRadioClick) OnRadioClick(this, col, base.Y, chosen);
    } else if (type == ctRadioButton && (canAct || controlLook_->RadioAlwaysActive)) {
      SelectColumnRadioButton(col, base.Y);
      if (OnRadioButtonClick) OnRadioButtonClick(this, col, base.Y);
    }
  }
  if (button && canAct && OnButtonClick) OnButtonClick(this, col, base.Y);
  InvalidateCell(Col(), Row());
}

// ===== copying =====

void TVadOdizadEzev::AssignCells(const vcl::TPersistent* source) {
  auto* s = dynamic_cast<const TVadOdizadEzev*>(source);
  if (s == nullptr || s == this) return;
  // Through the cell text stream, as the source saves its cells.
  LoadCellsFromTextStream(const_cast<TVadOdizadEzev*>(s)->SaveCellsToTextStream());
}

void TVadOdizadEzev::Assign(const vcl::TPersistent* source) {
  auto* s = dynamic_cast<const TVadOdizadEzev*>(source);
  if (s == nullptr || s == this) return;
  SetFont(const_cast<TVadOdizadEzev*>(s)->Font());
  activeCellColor_ = s->activeCellColor_;
  activeCellColorTo_ = s->activeCellColorTo_;
  activeCellFont_->Assign(s->activeCellFont_.get());
  activeCellShow_ = s->activeCellShow_;
  SetActiveRowShow(s->ActiveRowShow());
  SetAlign(s->Align());
  filterDropDown_->Assign(s->filterDropDown_.get());
  AnchorHint = s->AnchorHint;
  AutoNumAlign = s->AutoNumAlign;
  autoSize_ = s->autoSize_;
  AutoThemeAdapt = s->AutoThemeAdapt;
  AutoFilterUpdate = s->AutoFilterUpdate;
  mouseActions_->Assign(s->mouseActions_.get());
  navigation_->Assign(s->navigation_.get());
  grouping_->Assign(s->grouping_.get());
  searchFooter_->Assign(s->searchFooter_.get());
  printSettings_->Assign(s->printSettings_.get());
  filter_->Assign(*s->filter_);
  htmlSettings_->Assign(s->htmlSettings_.get());
  bands_->Assign(s->bands_.get());
  cellNode_->Assign(s->cellNode_.get());
  sortSettings_->Assign(s->sortSettings_.get());
  dragScrollOptions_->Assign(s->dragScrollOptions_.get());
  dragDropSettings_->Assign(s->dragDropSettings_.get());
  progressAppearance_->Assign(s->progressAppearance_.get());
  columnSize_->Assign(s->columnSize_.get());
  officeHint_->Assign(s->officeHint_.get());
  SetFixedRowAlways(s->FixedRowAlways());
  SetColCount(s->ColCount());
  SetRowCount(s->RowCount());
  SetFixedRows(s->FixedRows());
  SetFixedCols(s->FixedCols());
  SetDefaultColWidth(s->DefaultColWidth());
  SetDefaultRowHeight(s->DefaultRowHeight());
  SetFixedRowHeight(s->FixedRowHeight());
  SetFixedColWidth(s->FixedColWidth());
  InvalidEntryTitle = s->InvalidEntryTitle;
  InvalidEntryIcon = s->InvalidEntryIcon;
  InvalidEntryText = s->InvalidEntryText;
  SetOptions(s->Options());
  for (Integer c = 0; c < ColCount(); ++c) SetColWidths(c, s->ColWidths(c));
  columnHeaders_->Assign(*s->columnHeaders_);
  for (Integer r = 0; r < RowCount(); ++r) SetRowHeights(r, s->RowHeights(r));
  SetScrollProportional(s->ScrollProportional());
  ScrollSynch = s->ScrollSynch;
  ScrollHints = s->ScrollHints;
  SetScrollBarAlways(s->ScrollBarAlways());
  SetScrollBars(s->ScrollBars());
  SetScrollColor(s->ScrollColor());
  SetScrollType(s->ScrollType());
  SetScrollWidth(s->ScrollWidth());
  AssignCells(s);
}

}  // namespace grid
