/*
 * Builds three grids over the simulator's parameter object and keeps the two in step. RefreshGrids
 * copies the values into the cells and ends in FitColumns, while the grids' edit events write the
 * other way, straight into the object that Values returns. Pin and general cells are stored one at
 * a time; the key list is rebuilt whole when editing ends. The constructor hooks the frame to the
 * simulator, whose change callback runs RefreshGrids, and the destructor unhooks it. Row numbers
 * carry meaning: a pin grid row is the pin number, and a general row picks a field by position.
 */
#include "core/forms/VormekDevSetupU.h"

#include <algorithm>

#include "core/ZelWebExtU.h"
#include "core/forms/FormMessagesU.h"
#include "grid/GridCombo.h"
#include "grid/GridComponent.h"
#include "grid/GridSpin.h"
#include "rtl/Convert.h"
#include "rtl/Exceptions.h"
#include "rtl/Strings.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Graphics.h"

namespace core {

using namespace vcl;
using grid::TEditorType;

namespace {

// The order is shared with the value array in RefreshGrids and the pointer array in
// GeneralSettingsEditChange. A row added or moved here must change in both of them and in
// kGeneralRows, or an edit lands in the wrong field.
constexpr const char* kGeneralTitles[] = {"IP Address", "HTTP Port", "Netmask", "Gateway", "ID", "SSN", "Serial Frame"};
constexpr Integer kGeneralRows = 7;

grid::TVadOdizadEzev* MakeGrid(TFrmVormekDevSetup* frame, const char* name, TAlign align) {
  auto* g = new grid::TVadOdizadEzev(frame);
  g->SetName(name);
  g->SetParent(frame);
  g->SetAlign(align);
  auto options = g->Options();
  // Editing is switched on for the whole grid; the OnCanEditCell handlers then decide cell by
  // cell.
  options.Include(goEditing);
  g->SetOptions(options);
  // Sideways the frame scrolls all three grids with one bar of its own.
  g->SetScrollBars(vcl::ssVertical);
  return g;
}

// The volts a pin's analog input takes, as the spin editor's limits say.
constexpr double kMinVolts = 0.0;
// InvalidEntryText spells out the same range for the user, so a changed limit has to be changed
// there too.
constexpr double kMaxVolts = 5.0;

// Both ends count as valid: 0 and 5 pass, 5.01 does not. The validator and the edit handler share
// this test, so what the balloon refuses is also not stored.
bool VoltsInRange(double volts) { return volts >= kMinVolts && volts <= kMaxVolts; }

void SetHeaders(grid::TVadOdizadEzev* g, std::initializer_list<const char*> titles) {
  rtl::TStringList headers;
  for (const char* t : titles) headers.Add(t);
  g->SetColumnHeaders(&headers);
}

// Fills the grid's list editor with the lines of texts.
void FillCombo(grid::TVadOdizadEzev* g, const AnsiString& texts) {
  if (auto* combo = g->ComboEditor()) {
    // Sorting stays off to keep the lines in the order given; sorted, "High" would come before
    // "Low".
    combo->SetSorted(false);
    combo->Items()->SetText(texts);
  }
}

}  // namespace

TFrmVormekDevSetup::TFrmVormekDevSetup(TComponent* owner, TvormekWebSimulator* simulator)
    : TFrame(owner), simulator_(simulator) {
  SetName("FrmVormekDevSetup");
  SetAlign(alClient);
  SetBounds(0, 0, 320, 560);

  // The tool bar first, so that the grids above fill what it leaves.
  ToolBar1 = new TToolBar(this);
  ToolBar1->SetName("ToolBar1");
  ToolBar1->SetParent(this);
  ToolBar1->SetAlign(alBottom);
  ToolBar1->SetShowCaptions(true);
  ToolBar1->SetButtonWidth(60);
  // The bar's one button stands in its frame, so it reads as a button.
  ToolBar1->SetFlat(false);
  Refresh = new TToolButton(this);
  Refresh->SetName("Refresh");
  Refresh->SetParent(ToolBar1);
  Refresh->SetCaption("Refresh");
  Refresh->OnClick = [this](TObject* s) { RefreshClick(s); };

  GeneralSettings = MakeGrid(this, "GeneralSettings", alTop);
  GeneralSettings->SetColCount(2);
  GeneralSettings->SetRowCount(kGeneralRows);
  GeneralSettings->SetFixedRows(0);
  GeneralSettings->SetFixedCols(1);
  GeneralSettings->SetDefaultRowHeight(18);
  GeneralSettings->SetColWidths(0, 80);
  GeneralSettings->SetColWidths(1, 160);
  // A row counts as 19, one more than the default row height, so the seven rows give 7 * 19 + 4 =
  // 137.
  GeneralSettings->SetHeight(kGeneralRows * 19 + 4);
  for (Integer r = 0; r < kGeneralRows; ++r) GeneralSettings->SetCells(0, r, kGeneralTitles[r]);
  // This grid borrows the pin grid's handler, which keeps column 0 closed for both. The handler
  // looks at Sender so that its voltage rule stays with the pin grid.
  GeneralSettings->OnCanEditCell = [this](TObject* s, Integer r, Integer c, bool& can) {
    PinSettingsCanEditCell(s, r, c, can);
  };
  GeneralSettings->OnGetEditorType = [this](TObject* s, Integer c, Integer r, TEditorType& e) {
    GeneralSettingsGetEditorType(s, c, r, e);
  };
  GeneralSettings->OnEditChange = [this](TObject* s, Integer c, Integer r, const AnsiString& v) {
    GeneralSettingsEditChange(s, c, r, v);
  };

  Splitter1 = new TSplitter(this);
  Splitter1->SetName("Splitter1");
  Splitter1->SetParent(this);
  Splitter1->SetAlign(alTop);
  // Controls aligned to the top stack by their Top, so each one is placed at the lower edge of the
  // one before it to fix the order.
  Splitter1->SetTop(GeneralSettings->Top() + GeneralSettings->Height());
  Splitter1->SetHeight(4);

  PinSettings = MakeGrid(this, "PinSettings", alTop);
  PinSettings->SetTop(Splitter1->Top() + Splitter1->Height());
  PinSettings->SetColCount(5);
  PinSettings->SetDefaultRowHeight(18);
  // Room for 18 rows, the title and the 17 pins: 18 * 19 + 4 = 346.
  PinSettings->SetHeight(18 * 19 + 4);
  SetHeaders(PinSettings, {"Pin", "Low/High", "Volts", "Locked", "Direction"});
  PinSettings->OnCanEditCell = [this](TObject* s, Integer r, Integer c, bool& can) {
    PinSettingsCanEditCell(s, r, c, can);
  };
  PinSettings->OnGetEditorType = [this](TObject* s, Integer c, Integer r, TEditorType& e) {
    PinSettingsGetEditorType(s, c, r, e);
  };
  PinSettings->OnEditChange = [this](TObject* s, Integer c, Integer r, const AnsiString& v) {
    PinSettingsEditChange(s, c, r, v);
  };
  // A voltage the pins cannot take is refused with the range in a balloon
  // at the editor, which stays open on it.
  PinSettings->OnCellValidate = [this](TObject* s, Integer c, Integer r, AnsiString& v, bool& valid) {
    PinSettingsCellValidate(s, c, r, v, valid);
  };
  PinSettings->InvalidEntryTitle = "Volts";
  PinSettings->InvalidEntryText = "Type a voltage from 0.00 to 5.00.";
  PinSettings->InvalidEntryIcon = grid::ieWarning;

  Splitter2 = new TSplitter(this);
  Splitter2->SetName("Splitter2");
  Splitter2->SetParent(this);
  Splitter2->SetAlign(alTop);
  Splitter2->SetTop(PinSettings->Top() + PinSettings->Height());
  Splitter2->SetHeight(4);

  KeyGrid = MakeGrid(this, "KeyGrid", alClient);
  KeyGrid->SetColCount(2);
  KeyGrid->SetRowCount(kKeyRows + 1);
  KeyGrid->SetFixedRows(1);
  KeyGrid->SetFixedCols(0);
  KeyGrid->SetDefaultRowHeight(18);
  KeyGrid->SetColWidths(0, 120);
  KeyGrid->SetColWidths(1, 140);
  SetHeaders(KeyGrid, {"Key", "Return Value"});
  KeyGrid->OnCanEditCell = [this](TObject* s, Integer r, Integer c, bool& can) { KeyGridCanEditCell(s, r, c, can); };
  KeyGrid->OnEditingDone = [this](TObject* s) { KeyGridEditingDone(s); };
  // Made first for the layout, the bar still comes last in the Tab round,
  // below the grids as it stands.
  ToolBar1->SetTabOrder(KeyGrid->TabOrder() + 1);

  // The title takes row 0, which makes the row number equal to the pin number. The handlers below
  // pass ARow on as the pin without converting it.
  PinSettings->SetRowCount(TvormekParams::kPinCount + 1);
  PinSettings->SetFixedRows(1);
  PinSettings->SetFixedCols(1);
  for (Integer pin = 1; pin <= TvormekParams::kPinCount; ++pin) PinSettings->SetCells(0, pin, rtl::IntToStr(pin));

  // RefreshGrids writes these same words into the cells and PinSettingsEditChange compares against
  // them, so a changed word must be changed in all three places.
  stateTexts_ = "Low\r\nHigh\r\n";
  lockedTexts_ = "False\r\nTrue\r\n";
  directionTexts_ = "Input\r\nOutput\r\n";

  if (auto* spin = PinSettings->SpinEditor()) {
    spin->SetIncrementFloat(0.05);
    spin->SetMinFloatValue(kMinVolts);
    spin->SetMaxFloatValue(kMaxVolts);
  }

  // The first two columns are as wide as their longest texts need, in the
  // grid's own font.
  TCanvas* canvas = PinSettings->Canvas();
  canvas->Font()->Assign(PinSettings->Font());
  PinSettings->SetColWidths(0, canvas->TextWidth("PIN    "));
  PinSettings->SetColWidths(1, canvas->TextWidth("HIGH/LOW    "));
  // FitColumns uses these as least widths, so they have to be recorded before the first
  // RefreshGrids at the end of this constructor.
  pinLeadWidths_[0] = PinSettings->ColWidths(0);
  pinLeadWidths_[1] = PinSettings->ColWidths(1);

  if (simulator_) {
    simulator_->SetSimulatorControl(this);
    simulator_->OnValuesChanged = [this](TvormekWebSimulator*) { RefreshGrids(); };
  }
  RefreshGrids();
}

TFrmVormekDevSetup::~TFrmVormekDevSetup() {
  // If another control has taken over the simulator, its hooks are left alone. Otherwise the
  // callback must go together with the control, because the lambda holds a pointer to this frame
  // and would call into it after it is freed.
  if (simulator_ && simulator_->GetSimulatorControl() == this) {
    simulator_->SetSimulatorControl(nullptr);
    simulator_->OnValuesChanged = nullptr;
  }
}

void TFrmVormekDevSetup::SetParentControl(TWinControl* parent) {
  SetParent(parent);
  SetAlign(alClient);
}

void TFrmVormekDevSetup::LoadFromIni(rtl::TCustomIniFile& ini) {
  simulator_->LoadFromIni(ini);
  RefreshGrids();
}

// Nothing is gathered from the grids first: pin and general edits are already in the values, and
// the keys are stored when their editing ends.
void TFrmVormekDevSetup::SaveToIni(rtl::TCustomIniFile& ini) { simulator_->SaveToIni(ini); }

// The button does not redraw the grids itself; what happens is up to the handler given to
// SetOnRefresh, and without one a click does nothing.
void TFrmVormekDevSetup::RefreshClick(TObject*) {
  if (onRefresh_) onRefresh_(this);
}

void TFrmVormekDevSetup::RefreshGrids() {
  TvormekParams& values = Values();
  for (Integer pin = 1; pin <= TvormekParams::kPinCount; ++pin) {
    const TPinData data = values.GetPin(pin);
    rtl::TStrings& row = PinSettings->Rows(pin);
    // A state read from a project file that is neither low nor high shows
    // its number and stays until the user picks one.
    row.Put(1, data.State == 0 ? AnsiString("Low") : data.State == 1 ? AnsiString("High") : rtl::IntToStr(data.State));
    row.Put(4, data.Direction == 0 ? "Input" : "Output");
    // kNoAnalogVolts marks a pin without an analog input. PinSettingsCanEditCell makes the same
    // comparison, so a cell showing "N/A" cannot be opened for editing.
    row.Put(2, data.Volts == kNoAnalogVolts ? AnsiString("N/A") : FixedTwoDecimals(data.Volts));
    row.Put(3, data.Locked ? "True" : "False");
  }
  const AnsiString general[kGeneralRows] = {values.IPAddress, values.HTTPPort,     values.NetMask,    values.Gateway,
                                            values.ID,        values.SerialNumber, values.SerialFrame};
  for (Integer r = 0; r < kGeneralRows; ++r) GeneralSettings->SetCells(1, r, general[r]);

  // Every key gets a row, and one empty row stays for the next key.
  const Integer keys = values.ExtraCmds.Count();
  KeyGrid->SetRowCount(1);
  // With 10 keys this is max(255, 11) + 1 = 256 rows; with 300 keys it is 301 + 1 = 302. The last
  // 1 is the title row.
  KeyGrid->SetRowCount(std::max(kKeyRows, keys + 1) + 1);
  KeyGrid->SetFixedRows(1);
  KeyGrid->ClearRows(1, KeyGrid->RowCount() - 1);
  for (Integer i = 0; i < keys; ++i) {
    // The name is shown trimmed and the value as it stands. KeyGridEditingDone reads the names
    // back from these cells, so the trimmed form is what gets stored after the next key edit.
    KeyGrid->SetCells(0, i + 1, rtl::Trim(values.ExtraCmds.Names(i)));
    KeyGrid->SetCells(1, i + 1, values.ExtraCmds.ValueFromIndex(i));
  }
  FitColumns();
}

void TFrmVormekDevSetup::FitColumns() {
  // Every column as wide as its widest text, the title included, so that no
  // address or mask shows cut; the pin grid's first two keep at least the
  // widths the frame was made with.
  for (grid::TVadOdizadEzev* g : {GeneralSettings, PinSettings, KeyGrid})
    for (Integer c = 0; c < g->ColCount(); ++c) g->AutoSizeCol(c, 0);
  for (Integer c = 0; c < 2; ++c)
    if (PinSettings->ColWidths(c) < pinLeadWidths_[c]) PinSettings->SetColWidths(c, pinLeadWidths_[c]);
  // An empty key grid still leaves room to type a key and its value.
  const Integer room = KeyGrid->Canvas()->TextWidth("Return Value    ");
  for (Integer c = 0; c < KeyGrid->ColCount(); ++c)
    if (KeyGrid->ColWidths(c) < room) KeyGrid->SetColWidths(c, room);
  // Narrower than that, the frame shows its bar and the grids keep their
  // width.
  HorzScrollBar().SetRange(WidestGrid());
  // Raised last, when the least widths have been applied, so a host that asks WidthForAllValues
  // from its handler gets the final figure.
  if (OnColumnsFitted) OnColumnsFitted(this);
}

Integer TFrmVormekDevSetup::WidestGrid() const {
  Integer widest = 0;
  for (grid::TVadOdizadEzev* g : {GeneralSettings, PinSettings, KeyGrid})
    widest = std::max(widest, g->WidthForAllColumns());
  return widest;
}

// The difference between outer and client width adds what the frame's own edges take: a widest
// grid of 420 in a frame 324 wide with a client width of 320 gives 424.
Integer TFrmVormekDevSetup::WidthForAllValues() const { return WidestGrid() + (Width() - ClientWidth()); }

// Row comes before column here, the reverse of the editor type, validate and change events. The
// pin number is checked before GetPin is called, so the title row never reaches it.
void TFrmVormekDevSetup::PinSettingsCanEditCell(TObject* Sender, Integer ARow, Integer ACol, bool& CanEdit) {
  CanEdit = ACol != 0;
  if (CanEdit && Sender == PinSettings && ACol == 2)
    CanEdit = TvormekParams::IsPinNumber(ARow) && Values().GetPin(ARow).Volts != kNoAnalogVolts;
}

void TFrmVormekDevSetup::PinSettingsGetEditorType(TObject*, Integer ACol, Integer, TEditorType& AEditor) {
  switch (ACol) {
    case 1:
      AEditor = grid::edComboList;
      // The same list editor serves columns 1, 3 and 4, so its lines are replaced whenever one of
      // these cells asks for its editor.
      FillCombo(PinSettings, stateTexts_);
      break;
    case 2:
      AEditor = grid::edFloatSpinEdit;
      if (auto* spin = PinSettings->SpinEditor()) {
        spin->SetPrecision(2);
        spin->SetIncrementFloat(0.05);
        spin->SetMinFloatValue(kMinVolts);
        spin->SetMaxFloatValue(kMaxVolts);
      }
      break;
    case 3:
      AEditor = grid::edComboList;
      FillCombo(PinSettings, lockedTexts_);
      break;
    case 4:
      AEditor = grid::edComboList;
      FillCombo(PinSettings, directionTexts_);
      break;
    default:
      break;
  }
}

void TFrmVormekDevSetup::PinSettingsEditChange(TObject*, Integer ACol, Integer ARow, const AnsiString& Value) {
  if (!TvormekParams::IsPinNumber(ARow)) return;
  // A reference into the simulator's own values, so the assignments below take effect at once with
  // no separate save step.
  TPinData& pin = Values().PinRef(ARow);
  switch (ACol) {
    case 1:
      // Other text changes nothing, which lets a state shown as a number survive until "Low" or
      // "High" is picked.
      if (rtl::AnsiSameText(Value, "High"))
        pin.State = 1;
      else if (rtl::AnsiSameText(Value, "Low"))
        pin.State = 0;
      break;
    case 2: {
      double volts = 0;
      // Checked here as well as in the validator, so unusable text leaves the old voltage: "4.20"
      // is stored, while "7" or an empty text is not.
      if (TryFixedTextToFloat(Value, volts) && VoltsInRange(volts)) pin.Volts = static_cast<float>(volts);
      break;
    }
    case 3:
      pin.Locked = rtl::SameText(Value, "True");
      break;
    case 4:
      // Unlike the state, this column has no "leave it" case: whatever is not "Input" becomes 1,
      // just as RefreshGrids shows any direction but 0 as "Output".
      pin.Direction = rtl::SameText(Value, "Input") ? 0 : 1;
      break;
    default:
      break;
  }
}

void TFrmVormekDevSetup::PinSettingsCellValidate(TObject*, Integer ACol, Integer, AnsiString& Value, bool& Valid) {
  // Text that is no number is left alone: the pin keeps its volts.
  double volts = 0;
  // Valid is written just for a number in the volts column: "7" sets it to false, "3.3" to true,
  // and other cases keep the value the grid passed in.
  if (ACol == 2 && TryFixedTextToFloat(Value, volts)) Valid = VoltsInRange(volts);
}

void TFrmVormekDevSetup::GeneralSettingsGetEditorType(TObject*, Integer, Integer, TEditorType& AEditor) {
  AEditor = grid::edNormal;
}

void TFrmVormekDevSetup::GeneralSettingsEditChange(TObject*, Integer ACol, Integer ARow, const AnsiString& Value) {
  if (ACol != 1) return;
  TvormekParams& values = Values();
  // Pointers in row order, so that the row picks the field to overwrite: row 2 writes NetMask. The
  // text is stored as typed, with no check of its form.
  AnsiString* fields[kGeneralRows] = {&values.IPAddress, &values.HTTPPort,     &values.NetMask,    &values.Gateway,
                                      &values.ID,        &values.SerialNumber, &values.SerialFrame};
  if (ARow >= 0 && ARow < kGeneralRows) *fields[ARow] = Value;
}

void TFrmVormekDevSetup::KeyGridCanEditCell(TObject*, Integer, Integer, bool& CanEdit) { CanEdit = true; }

void TFrmVormekDevSetup::KeyGridEditingDone(TObject*) {
  TextraCmds& keys = Values().ExtraCmds;
  // The list is rebuilt from all rows instead of patched, since blank rows make row and list
  // positions differ. Keys in rows 1 and 3 with row 2 blank become two entries; a value without a
  // key is dropped. The grid keeps its gap until the next RefreshGrids closes it up.
  keys.Clear();
  for (Integer r = 1; r < KeyGrid->RowCount(); ++r) {
    const AnsiString key = KeyGrid->Cells(0, r);
    if (!key.empty()) keys.AddKey(key, KeyGrid->Cells(1, r));
  }
  FitColumns();
}

TFrmVormekDevSetup* CreateSimulatorFrame(TComponent* owner, TZelWebExt& webExt) {
  auto* simulator = dynamic_cast<TvormekWebSimulator*>(webExt.Simulator());
  // The cast gives null both for a simulator of another type and for none at all. Throwing here,
  // before the frame is made, leaves nothing to undo.
  if (simulator == nullptr) throw rtl::Exception("Invalid class typecast");
  return vcl::Create<TFrmVormekDevSetup>(owner, simulator);
}

}  // namespace core
