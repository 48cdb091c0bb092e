/*
 * Shows a small progress window and keeps it in step with the component that opens it. The dialog
 * holds the values and copies them into a new window at each opening; while that window is open,
 * the setters here write to both. A timer tick gathers the window's values, passes them through
 * ProgressHook to OnProgress and writes the answers back. When a run closes, the range, position,
 * interval, texts and picture return to what they were just after OnShow. The application owns the
 * window, so the dialog cuts its hooks before letting go of it.
 */
#include "support/MoxProgressDialog.h"

#include "vcl/Forms.h"

namespace support {

using namespace vcl;

// --------------------------------------------------------------- window

TfrmProgress::TfrmProgress(TComponent* owner) : TMoxForm(owner, 0) {
  SetColor(clBtnFace);
  Font()->SetName("MS Sans Serif");
  Font()->SetHeight(-11);
  // A titled window is a tool window from the start: a window first shown
  // with its title already set keeps the small frame, as one titled later.
  SetBorderStyle(bsToolWindow);
  SetBorderIcons({});
  SetCaption("Caption");
  SetClientWidth(316);
  SetClientHeight(165);

  imProgress = new TImage(this);
  imProgress->SetName("imProgress");
  imProgress->SetBounds(16, 12, 48, 48);
  // The hidden image takes its picture's size, which LayoutControls then measures to place the
  // rest.
  imProgress->SetAutoSize(true);
  imProgress->SetEnabled(false);
  imProgress->SetVisible(false);  // the form paints its picture
  imProgress->SetParent(this);

  Label1 = new TLabel(this);
  Label1->SetName("Label1");
  Label1->SetBounds(16, 70, 30, 13);
  Label1->SetCaption("Label");
  Label1->SetParent(this);

  pbProgress = new TProgressBar(this);
  pbProgress->SetName("pbProgress");
  pbProgress->SetBounds(16, 88, 284, 16);
  pbProgress->SetAnchors({akLeft, akTop, akRight});
  pbProgress->SetMin(0);
  pbProgress->SetMax(100);
  pbProgress->SetParent(this);

  btnCancel = new TButton(this);
  btnCancel->SetName("btnCancel");
  btnCancel->SetBounds(224, 124, 75, 25);
  btnCancel->SetAnchors({akTop, akRight});
  btnCancel->SetCaption("Cancel");
  btnCancel->SetCancel(true);
  btnCancel->SetParent(this);
  btnCancel->OnClick = [this](TObject*) { CancelProgress(); };

  tmProgress = new TTimer(this);
  tmProgress->SetName("tmProgress");
  // Stays off until FillForm has set the hook and the interval, so no tick comes too early.
  tmProgress->SetEnabled(false);
  tmProgress->OnTimer = [this](TObject*) { ProgressStep(); };

  ActionList1 = new TActionList(this);
  ActionList1->SetName("ActionList1");
  Action1 = new TAction(this);
  Action1->SetName("Action1");
  Action1->SetShortCut(ShortCut(VK_F4, TShiftState{ssAlt}));  // 32883
  Action1->SetActionList(ActionList1);
  // Alt+F4 (and the window manager's close request) cancels only while the
  // Cancel button is offered; otherwise it is taken and does nothing.
  Action1->OnExecute = [this](TObject*) {
    if (showCancel_) CancelProgress();
  };
}

// The timer is freed later, with the other owned components; a tick in between must not reach a
// half-destroyed form.
TfrmProgress::~TfrmProgress() { tmProgress->OnTimer = nullptr; }

// Stacks the parts from the top down. Without a picture and with a label 13 high, the label is at
// 12, the bar at 12 + 13 + 8 = 33 and the button at 33 + 16 + 16 = 65, giving a client height of
// 65 + 25 + 16 = 106, or 65 without the button. A picture 48 high moves the label to 12 + 48 + 12
// = 72.
void TfrmProgress::LayoutControls() {
  // The style bits read below exist only once there is a window handle.
  HandleNeeded();
  // The window manager draws the title bar outside the client area, so the
  // client keeps its size and place when the bar comes or goes.
  const Cardinal style = WindowStyle();
  if (!Caption().empty()) {
    if ((style & WS_CAPTION) == 0) SetBorderStyle(bsToolWindow);
  } else if ((style & WS_CAPTION) == WS_CAPTION) {
    SetBorderStyle(bsDialog);
    // The style is read afresh because SetBorderStyle may just have changed it.
    SetWindowStyle(WindowStyle() & ~WS_CAPTION);
  }
  Integer labelTop = 12;
  TGraphic* g = imProgress->Picture()->Graphic();
  if (g && !g->Empty()) {
    labelTop = imProgress->Top() + imProgress->Height() + 12;
    const Integer wanted = imProgress->Width() + 2 * imProgress->Left();
    // Only widens: a picture 300 wide needs 332, but a later narrower one leaves the width as it
    // is.
    if (ClientWidth() < wanted) SetClientWidth(wanted);
  }
  Label1->SetTop(labelTop);
  pbProgress->SetTop(labelTop + Label1->Height() + 8);
  Integer next = pbProgress->Top() + pbProgress->Height() + 16;
  if (btnCancel->Visible()) {
    btnCancel->SetTop(next);
    next = btnCancel->Top() + btnCancel->Height() + 16;
  }
  SetClientHeight(next);
}

void TfrmProgress::PaintWindow() {
  TGraphic* g = imProgress->Picture()->Graphic();
  if (!g || g->Empty() || !windowCanvas_) return;
  windowCanvas_->Draw(imProgress->Left(), imProgress->Top(), g);
}

void TfrmProgress::ProgressStep() {
  if (cancelled_) return;
  bool goOn = true;
  // Off while the hook runs, so a handler that lets messages through is not entered again by the
  // next tick.
  tmProgress->SetEnabled(false);
  TMoxProgressValues values;
  values.Min = pbProgress->Min();
  values.Max = pbProgress->Max();
  values.Position = pbProgress->Position();
  values.Interval = static_cast<Integer>(tmProgress->Interval());
  values.Caption = Caption();
  values.Text = Label1->Caption();
  values.Picture = imProgress->Picture();
  if (ProgressHook) ProgressHook(values, goOn);
  pbProgress->SetMin(values.Min);
  pbProgress->SetMax(values.Max);
  pbProgress->SetPosition(values.Position);
  tmProgress->SetInterval(static_cast<Cardinal>(std::max<Integer>(values.Interval, 0)));
  // An interval of 0 or less ends the display: the timer stays off and the last line of this step
  // closes the window.
  tmProgress->SetEnabled(values.Interval > 0);
  SetCaption(values.Caption);
  Label1->SetCaption(values.Text);
  LayoutControls();
  Repaint();
  if (!tmProgress->Enabled() || !goOn) CloseCancelled();
}

void TfrmProgress::CancelProgress() {
  if (closing_) return;
  // Set ahead of the hook, so a tick arriving during OnCancel returns at once.
  cancelled_ = true;
  if (CancelHook) CancelHook();
  CloseCancelled();
}

void TfrmProgress::CloseCancelled() {
  if (closing_) return;
  // Set before Close, so a second request arriving while the window closes does nothing.
  closing_ = true;
  tmProgress->SetEnabled(false);
  SetModalResult(mrCancel);
  // A modal window ends through its modal result. One not shown yet only keeps the result, which
  // Execute checks before showing it.
  if (!Modal() && Visible()) Close();
}

// --------------------------------------------------------------- dialog

TMoxProgressDialog::TMoxProgressDialog(TComponent* owner)
    : TMoxCommonDialogF(owner), image_(std::make_unique<TPicture>()) {}

TMoxProgressDialog::~TMoxProgressDialog() {
  if (form_) {
    // Closing goes through the dialog, which is going: the window is
    // closed without its events reaching the dialog.
    TfrmProgress* form = form_;
    form_ = nullptr;
    form->OnClose = nullptr;
    form->ProgressHook = nullptr;
    form->CancelHook = nullptr;
    form->Close();
    // With OnClose cleared, nothing asks for caFree, so the window has to be released here.
    form->Release();
  }
}

void TMoxProgressDialog::TakeSnapshot() {
  snapshot_.Min = min_;
  snapshot_.Max = max_;
  snapshot_.Position = position_;
  snapshot_.Interval = interval_;
  snapshot_.Caption = caption_;
  snapshot_.Text = text_;
  snapshot_.Picture->Assign(image_.get());
}

void TMoxProgressDialog::RestoreSnapshot() {
  SetMin(snapshot_.Min);
  SetMax(snapshot_.Max);
  SetInterval(snapshot_.Interval);
  SetPosition(snapshot_.Position);
  SetCaption(snapshot_.Caption);
  SetText(snapshot_.Text);
  image_->Assign(snapshot_.Picture.get());
}

TfrmProgress* TMoxProgressDialog::MakeForm() {
  auto* form = new TfrmProgress(Application);
  form->SetPosition(screenPosition_);
  return form;
}

// Drops a window left from an earlier run without OnClose being called or the snapshot restored.
void TMoxProgressDialog::ReleaseForm() {
  if (!form_) return;
  TfrmProgress* form = form_;
  form_ = nullptr;
  form->OnClose = nullptr;
  form->ProgressHook = nullptr;
  form->CancelHook = nullptr;
  form->tmProgress->SetEnabled(false);
  form->SetVisible(false);
  form->Release();
}

void TMoxProgressDialog::FillForm(TfrmProgress* form, bool modal) {
  form->SetCaption(caption_);
  form->Label1->SetCaption(text_);
  form->pbProgress->SetMin(min_);
  form->pbProgress->SetMax(max_);
  form->pbProgress->SetPosition(position_);
  form->pbProgress->SetSmooth(smooth_);
  form->ProgressHook = [this](TMoxProgressValues& v, bool& goOn) { StepFromForm(v, goOn); };
  form->imProgress->Picture()->Assign(image_.get());
  form->imProgress->SetTransparent(transparent_);
  // A negative interval becomes 0; cast directly, -1 would turn into 4294967295.
  form->tmProgress->SetInterval(static_cast<Cardinal>(std::max<Integer>(interval_, 0)));
  form->tmProgress->SetEnabled(interval_ > 0);
  // At design time a modal run gets the button even with ShowCancel off.
  const bool cancel = showCancel_ || (modal && ComponentState().Contains(csDesigning));
  form->btnCancel->SetVisible(cancel);
  form->SetShowCancel(cancel);
  form->btnCancel->SetCaption("Cancel");
  form->CancelHook = [this] {
    // The handler runs first, so Cancelled() still reads false inside OnCancel.
    if (OnCancel) OnCancel(this);
    cancelled_ = true;
  };
  form->LayoutControls();
}

void TMoxProgressDialog::StepFromForm(TMoxProgressValues& v, bool& goOn) {
  // Without a handler the values go back unchanged and the display continues as long as the
  // interval is above 0.
  if (!OnProgress) return;
  // The dialog takes over the window's values first, so the handler reads current ones and may
  // change them through the ordinary properties.
  SetMin(v.Min);
  SetMax(v.Max);
  SetPosition(v.Position);
  SetInterval(v.Interval);
  SetCaption(v.Caption);
  SetText(v.Text);
  if (v.Picture) image_->Assign(v.Picture);
  OnProgress(this, goOn);
  v.Min = min_;
  v.Max = max_;
  v.Position = position_;
  v.Interval = interval_;
  v.Caption = caption_;
  v.Text = text_;
  if (v.Picture) v.Picture->Assign(image_.get());
}

void TMoxProgressDialog::FormClosed(TCloseAction& action) {
  // Cleared first, so the setters in RestoreSnapshot change only the fields and not the closing
  // window.
  form_ = nullptr;
  action = caFree;
  RestoreSnapshot();
  if (OnClose) OnClose(this);
}

bool TMoxProgressDialog::Show() {
  ReleaseForm();
  TfrmProgress* form = MakeForm();
  form->OnClose = [this](TObject*, TCloseAction& action) { FormClosed(action); };
  // Assigned before OnShow, so setters called by that handler already find a window; FillForm then
  // writes the final values.
  form_ = form;
  cancelled_ = false;
  if (TCommonDialog::OnShow) TCommonDialog::OnShow(this);
  TakeSnapshot();
  FillForm(form, false);
  form->Show();
  return false;
}

void TMoxProgressDialog::Hide() {
  if (!form_) return;
  // Close leads to FormClosed, which clears form_, so the pointer must not be used after this.
  form_->Close();
  Application->ProcessMessages();
}

bool TMoxProgressDialog::Execute() {
  cancelled_ = false;
  ReleaseForm();
  if (TCommonDialog::OnShow) TCommonDialog::OnShow(this);
  // Taken after OnShow, so what that handler sets survives the run.
  TakeSnapshot();
  TfrmProgress* form = MakeForm();
  form_ = form;
  FillForm(form, true);
  TModalResult result = mrNone;
  // With no timer running no tick would come, so one step is made here. It ends with the cancel
  // result unless OnProgress sets an interval above 0: from 0 to 100, for instance, starts the
  // timer and the window is shown.
  if (!form->tmProgress->Enabled()) form->ProgressStep();
  // A first step that already ended the display leaves nothing to show.
  if (form->ModalResult() == mrCancel)
    result = mrCancel;
  else
    result = form->ShowModal();
  form_ = nullptr;
  form->ProgressHook = nullptr;
  form->CancelHook = nullptr;
  form->tmProgress->SetEnabled(false);
  form->Release();
  RestoreSnapshot();
  if (OnClose) OnClose(this);
  return result != mrCancel;
}

void TMoxProgressDialog::SetCaption(const AnsiString& v) {
  if (form_) {
    form_->SetCaption(v);
    // An empty caption removes the title bar and a non-empty one brings it back, so the layout has
    // to follow.
    form_->LayoutControls();
    form_->Repaint();
  }
  caption_ = v;
}

void TMoxProgressDialog::SetText(const AnsiString& v) {
  if (form_) {
    form_->Label1->SetCaption(v);
    form_->Repaint();
  }
  text_ = v;
}

void TMoxProgressDialog::SetPosition(Integer v) {
  if (form_) {
    form_->pbProgress->SetPosition(v);
    form_->Repaint();
  }
  position_ = v;
}

void TMoxProgressDialog::SetMin(Integer v) {
  if (form_) {
    form_->pbProgress->SetMin(v);
    form_->Repaint();
  }
  min_ = v;
}

void TMoxProgressDialog::SetMax(Integer v) {
  if (form_) {
    form_->pbProgress->SetMax(v);
    form_->Repaint();
  }
  max_ = v;
}

void TMoxProgressDialog::SetInterval(Integer v) {
  // Changes the period only; whether the timer runs is decided in FillForm and after each step.
  if (form_) form_->tmProgress->SetInterval(static_cast<Cardinal>(std::max<Integer>(v, 0)));
  interval_ = v;
}

void TMoxProgressDialog::SetShowCancel(bool v) {
  if (form_) {
    form_->btnCancel->SetVisible(v);
    // The form's own flag governs Alt+F4, so it must change together with the button. The layout
    // then gains or loses 41 pixels of height, 25 for the button and 16 for the gap.
    form_->SetShowCancel(v);
    form_->LayoutControls();
    form_->Repaint();
  }
  showCancel_ = v;
}

}  // namespace support
