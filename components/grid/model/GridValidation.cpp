#include "grid/model/GridValidation.h"

namespace grid {

void TEditValidation::StartEditCell(Integer col, Integer row) {
  editCol_ = col;
  editRow_ = row;
  startText_ = host_->EditCellText(col, row);
  wideStartText_ = host_->EditCellWideText(col, row);
}

namespace {

// The narrow and the wide cycle differ in their text type and in a few
// steps: only narrow edits suspend Enter advance, pass the checker and
// leave change records; a wide edit counts as edited as soon as it differs
// and marks its row only while modified rows are shown.
struct TNarrowValidationText {
  using Text = AnsiString;
  static constexpr bool kNarrow = true;
  static const Text& Start(const TEditValidation& cycle) { return cycle.StartText(); }
  static void Event(TValidationHost* host, Integer col, Integer row, Text& value, bool& valid) {
    host->CellValidateEvent(col, row, value, valid);
  }
  static void Store(TValidationHost* host, Integer col, Integer row, const Text& value) {
    host->StoreCell(col, row, value);
  }
};

struct TWideValidationText {
  using Text = WideString;
  static constexpr bool kNarrow = false;
  static const Text& Start(const TEditValidation& cycle) { return cycle.WideStartText(); }
  static void Event(TValidationHost* host, Integer col, Integer row, Text& value, bool& valid) {
    host->CellValidateWideEvent(col, row, value, valid);
  }
  static void Store(TValidationHost* host, Integer col, Integer row, const Text& value) {
    host->StoreWideCell(col, row, value);
  }
};

}  // namespace

template <class TCycleText>
bool TEditValidation::RunCycle(const typename TCycleText::Text& value) {
  using Text = typename TCycleText::Text;
  constexpr bool narrow = TCycleText::kNarrow;
  if (!pending_ || validating_) {
    outcome_ = TValidationOutcome::voNothing;
    return true;
  }
  pending_ = false;
  validating_ = true;

  // Whatever a handler or the checker does, also when it raises: Enter
  // advance comes back as it was, the next edit starts from the current
  // cell and the cycle can run again.
  struct TCycleEnd {
    TEditValidation* self;
    bool suspended = false;
    bool advanceWas = false;
    ~TCycleEnd() {
      if (suspended) self->host_->SetAdvanceOnEnter(advanceWas);
      const TCellCoord current = self->host_->CurrentCell();
      self->StartEditCell(current.X, current.Y);
      self->validating_ = false;
    }
    void Resume() {
      if (!suspended) return;
      self->host_->SetAdvanceOnEnter(advanceWas);
      suspended = false;
    }
  } end{this};

  bool valid = true;
  const Integer col = host_->RealColumn(editCol_);
  const Integer row = editRow_;
  const Text& start = TCycleText::Start(*this);
  if constexpr (narrow) endText_ = value;
  if (value == start) {
    outcome_ = TValidationOutcome::voUnchanged;
    return true;
  }

  Text v = value;
  [[maybe_unused]] TCellCheck* checker = nullptr;
  if constexpr (narrow) {
    end.advanceWas = host_->AdvanceOnEnter();
    end.suspended = true;
    host_->SetAdvanceOnEnter(false);
    checker = host_->Checker();
    if (checker != nullptr && checker->AutoCorrect) v = checker->Correct(col, row, v);
  } else {
    host_->CellEdited(col, row);
  }
  TCycleText::Event(host_, col, row, v, valid);
  if constexpr (narrow) {
    if (valid) host_->CellEdited(col, row);
    if (checker != nullptr && checker->AutoMarkError) v = checker->MarkError(col, row, v);
  }

  // What the cell holds at the end: the value kept, or after a refusal the
  // handler's replacement or the start text again. Only a cell that ends
  // up changed marks the grid and its row modified, and every such narrow
  // change is recorded (a replacement too), so the records alone undo the
  // edits.
  const Text stored = valid ? v : (v != value ? v : start);
  if (stored != start) {
    host_->SetGridModified();
    if ((narrow || host_->ShowModifiedEnabled()) && host_->FixedCols() > 0) host_->MarkRowModified(row);
    if constexpr (narrow) {
      if (host_->UndoRecords() != nullptr)
        host_->UndoRecords()->AddChange(col, host_->RealRow(row), startText_, stored);
    }
  }
  if (valid) host_->CellsChanged(col, row);
  end.Resume();
  if constexpr (narrow) endText_ = v;

  if (valid) {
    TCycleText::Store(host_, col, row, v);
    outcome_ = TValidationOutcome::voStored;
  } else {
    host_->CloseEditor();
    TCycleText::Store(host_, col, row, stored);
    outcome_ = v != value ? TValidationOutcome::voReplaced : TValidationOutcome::voRestored;
    validating_ = false;
    pending_ = true;
    host_->ReopenEditor(editCol_, row);
  }
  startText_ = host_->EditCellText(editCol_, row);
  wideStartText_ = host_->EditCellWideText(editCol_, row);
  return valid;
}

bool TEditValidation::CellValidate(const AnsiString& value) { return RunCycle<TNarrowValidationText>(value); }

bool TEditValidation::CellValidateWide(const WideString& value) { return RunCycle<TWideValidationText>(value); }

}  // namespace grid
