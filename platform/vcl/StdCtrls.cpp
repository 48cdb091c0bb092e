#include "vcl/StdCtrls.h"

#include <QAbstractItemView>
#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcutEvent>
#include <QStyle>
#include <QTimer>
#include <algorithm>

#include "rtl/Strings.h"
#include "vcl/ActnList.h"
#include "vcl/ExtCtrls.h"
#include "vcl/QtCanvas.h"
#include "vcl/QtHost.h"
#include "vcl/TakeKeyFirst.h"
#include "vcl/WinApi.h"

namespace vcl {

// ------------------------------------------------------------ prefixes

namespace {

// Removes '&' markers; "&&" stays one '&'. Returns where the underlined
// character stands (-1 without one).
AnsiString StripPrefix(const AnsiString& s, Integer& underline) {
  AnsiString out;
  underline = -1;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) {
      ++i;
      if (s[i] != '&' && underline < 0) underline = static_cast<Integer>(out.size());
    }
    out += s[i];
  }
  return out;
}

}  // namespace


// ---------------------------------------------------------------- labels

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) {
  controlStyle_.Include(csOpaque).Exclude(csCaptureMouse);
  SetParentColor(true);
  TControl::SetBounds(0, 0, 65, 17);
}

Cardinal TCustomLabel::TextFlags() const {
  Cardinal f = wordWrap_ ? DT_WORDBREAK : 0;
  if (alignment_ == taCenter) f |= DT_CENTER;
  if (alignment_ == taRightJustify) f |= DT_RIGHT;
  if (!showAccelChar_) f |= DT_NOPREFIX;
  return f;
}

void TCustomLabel::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  if (!transparent_) {
    c->Brush()->SetColor(Color());
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(r);
  }
  c->Brush()->SetStyle(bsClear);
  c->SetFont(Font());
  if (!Enabled()) c->Font()->SetColor(clGrayText);
  if (layout_ != tlTop) {
    TRect calc = r;
    c->DrawText(Caption(), calc, TextFlags() | DT_CALCRECT);
    Integer h = calc.Height();
    r.Top = layout_ == tlCenter ? (Height() - h) / 2 : Height() - h;
  }
  c->DrawText(Caption(), r, TextFlags());
}

void TCustomLabel::AdjustBounds() {
  if (!autoSize_ || Loading()) return;
  TCanvas* c = Canvas();
  c->SetFont(Font());
  TRect r = Rect(0, 0, wordWrap_ ? Width() : 0x7FFF, 0);
  AnsiString text = Caption().empty() ? AnsiString(" ") : Caption();
  c->DrawText(text, r, TextFlags() | DT_CALCRECT);
  Integer left = Left();
  // A right-aligned label keeps its right edge.
  if (alignment_ == taRightJustify && !wordWrap_) left = Left() + Width() - r.Width();
  SetBounds(left, Top(), r.Width(), r.Height());
}

void TCustomLabel::SetAutoSize(bool v) {
  autoSize_ = v;
  AdjustBounds();
}
void TCustomLabel::SetWordWrap(bool v) {
  wordWrap_ = v;
  AdjustBounds();
  Invalidate();
}
void TCustomLabel::SetAlignment(TAlignment a) {
  alignment_ = a;
  Invalidate();
}
void TCustomLabel::SetLayout(TTextLayout l) {
  layout_ = l;
  Invalidate();
}
void TCustomLabel::SetTransparent(bool v) {
  transparent_ = v;
  Invalidate();
}
void TCustomLabel::SetShowAccelChar(bool v) {
  showAccelChar_ = v;
  AdjustBounds();
  Invalidate();
}
void TCustomLabel::SetFocusControl(TWinControl* c) {
  focusControl_ = c;
  if (c) c->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  if (operation == opRemove && component == focusControl_) focusControl_ = nullptr;
}

void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

void TCustomLabel::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      AdjustBounds();
      Invalidate();
      return;
    case CM_DIALOGCHAR: {
      Integer at = -1;
      AnsiString plain = StripPrefix(Caption(), at);
      if (showAccelChar_ && at >= 0 && focusControl_ && focusControl_->CanFocus() &&
          std::toupper(static_cast<unsigned char>(plain[static_cast<size_t>(at)])) ==
              std::toupper(static_cast<int>(m.WParam & 0xFF))) {
        focusControl_->SetFocus();
        m.Result = 1;
      }
      return;
    }
    default: TGraphicControl::Dispatch(m);
  }
}

// --------------------------------------------------------------- buttons

TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) {
  // Clicks come from the widget (CN_COMMAND), not from the mouse messages.
  controlStyle_.Exclude(csClickEvents).Exclude(csCaptureMouse);
  tabStop_ = true;
}

void TButtonControl::CancelPress() {
  if (auto* b = HandleAllocated() ? qobject_cast<QAbstractButton*>(Widget()) : nullptr) b->setDown(false);
}

TButton::TButton(TComponent* owner) : TButtonControl(owner) { TControl::SetBounds(0, 0, 75, 25); }

QWidget* TButton::CreateWidget() {
  auto* b = new QPushButton();
  QObject::connect(b, &QPushButton::clicked, b, [this] {
    Guarded(this, [this] { Perform(CN_COMMAND, MakeWParam(0, 0)); });
  });
  return b;
}

void TButton::InitWidget() {
  auto* b = static_cast<QPushButton*>(Widget());
  b->setText(QString::fromStdString(Caption()));
}

void TButton::SetDefault(bool v) {
  default_ = v;
  if (HandleAllocated()) static_cast<QPushButton*>(Widget())->setDefault(v);
}

void TButton::Click() {
  if (modalResult_ != mrNone)
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(modalResult_);
  TButtonControl::Click();
}

void TButton::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CN_COMMAND: Click(); return;
    case CM_TEXTCHANGED:
      if (HandleAllocated()) static_cast<QPushButton*>(Widget())->setText(QString::fromStdString(Caption()));
      return;
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<Word>(m.WParam), Caption()) && CanFocus()) {
        SetFocus();
        Click();
        m.Result = 1;
      }
      return;
    case CM_DIALOGKEY: {
      Word vk = static_cast<Word>(m.WParam);
      if (!CanFocus()) return;
      bool focusedButton = false;
      if (TCustomForm* form = GetParentForm(this))
        focusedButton = dynamic_cast<TButton*>(form->ActiveControl()) != nullptr;
      bool take = (vk == VK_RETURN && (Focused() || (default_ && !focusedButton))) || (vk == VK_ESCAPE && cancel_);
      if (take) {
        Click();
        m.Result = 1;
      }
      return;
    }
    default: TButtonControl::Dispatch(m);
  }
}

namespace {

// The desktop turns a check box over (chooses a radio button) the moment
// its underlined letter is typed. Qt plays an animated click instead and
// turns it over a tenth of a second later, so a key typed right after the
// letter (Enter for the dialog's default button) found the box as it was.
// Every check box and radio button of every window, the class library's
// own dialogs and Qt's among them, takes its letter at once.
class ImmediateMnemonics : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Shortcut) return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || !(qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))) return false;
    // A letter two controls share only moves the focus, as Qt does it. A
    // button's one shortcut is its mnemonic.
    if (static_cast<QShortcutEvent*>(event)->isAmbiguous() || !button->isEnabled()) return false;
    if (button->focusPolicy() & Qt::TabFocus) button->setFocus(Qt::ShortcutFocusReason);
    button->click();
    return true;
  }
};

void InstallImmediateMnemonics() {
  auto* app = QCoreApplication::instance();
  auto* filter = new ImmediateMnemonics;
  filter->setParent(app);
  app->installEventFilter(filter);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallImmediateMnemonics)

TCheckBox::TCheckBox(TComponent* owner) : TButtonControl(owner) {
  controlStyle_.Include(csParentBackground);
  nativeSeeThrough_ = true;
  TControl::SetBounds(0, 0, 97, 17);
}

QWidget* TCheckBox::CreateWidget() {
  auto* b = new QCheckBox();
  QObject::connect(b, &QCheckBox::stateChanged, b, [this](int s) {
    if (syncing_) return;
    Guarded(this, [&] {
      state_ = s == Qt::Checked ? cbChecked : s == Qt::PartiallyChecked ? cbGrayed : cbUnchecked;
      Click();
    });
  });
  return b;
}

void TCheckBox::InitWidget() {
  auto* b = static_cast<QCheckBox*>(Widget());
  syncing_ = true;
  b->setText(QString::fromStdString(Caption()));
  b->setTristate(allowGrayed_);
  b->setCheckState(state_ == cbChecked ? Qt::Checked : state_ == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
  syncing_ = false;
}

void TCheckBox::SetState(TCheckBoxState s) {
  if (s == state_) return;
  ShowState(s);
  if (!Loading()) Click();
}

void TCheckBox::ShowState(TCheckBoxState s) {
  if (s == state_) return;
  state_ = s;
  if (HandleAllocated()) {
    syncing_ = true;
    static_cast<QCheckBox*>(Widget())->setCheckState(s == cbChecked ? Qt::Checked
                                                     : s == cbGrayed ? Qt::PartiallyChecked
                                                                     : Qt::Unchecked);
    syncing_ = false;
  }
}

void TCheckBox::ActionChange(TBasicAction* sender) {
  TButtonControl::ActionChange(sender);
  if (auto* a = dynamic_cast<TCustomAction*>(sender)) ShowState(a->Checked() ? cbChecked : cbUnchecked);
}

void TCheckBox::Click() {
  TButtonControl::Click();
  if (auto* a = dynamic_cast<TCustomAction*>(Action())) ShowState(a->Checked() ? cbChecked : cbUnchecked);
}

void TCheckBox::SetAllowGrayed(bool v) {
  allowGrayed_ = v;
  if (HandleAllocated()) static_cast<QCheckBox*>(Widget())->setTristate(v);
}

void TCheckBox::Dispatch(TMessage& m) {
  if (m.Msg == CM_DIALOGCHAR) {
    if (IsAccel(static_cast<Word>(m.WParam), Caption()) && CanFocus()) {
      SetFocus();
      SetChecked(!Checked());
      m.Result = 1;
    }
    return;
  }
  if (m.Msg == CM_TEXTCHANGED) {
    if (HandleAllocated()) static_cast<QCheckBox*>(Widget())->setText(QString::fromStdString(Caption()));
    return;
  }
  TButtonControl::Dispatch(m);
}

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) {
  controlStyle_.Include(csParentBackground);
  nativeSeeThrough_ = true;
  TControl::SetBounds(0, 0, 113, 17);
}

QWidget* TRadioButton::CreateWidget() {
  auto* b = new QRadioButton();
  // Grouping is ours: siblings are unchecked by SetChecked.
  b->setAutoExclusive(false);
  QObject::connect(b, &QRadioButton::clicked, b, [this](bool) {
    if (syncing_) return;
    Guarded(this, [&] { SetChecked(true); });
  });
  return b;
}

void TRadioButton::InitWidget() {
  auto* b = static_cast<QRadioButton*>(Widget());
  syncing_ = true;
  b->setText(QString::fromStdString(Caption()));
  b->setChecked(checked_);
  syncing_ = false;
}

void TRadioButton::SetChecked(bool v) {
  if (HandleAllocated()) {
    syncing_ = true;
    static_cast<QRadioButton*>(Widget())->setChecked(v);
    syncing_ = false;
  }
  if (v == checked_) return;
  checked_ = v;
  if (v && Parent())
    for (Integer i = 0; i < Parent()->ControlCount(); ++i)
      if (auto* r = dynamic_cast<TRadioButton*>(Parent()->Controls(i)); r && r != this) r->SetChecked(false);
  if (v && !Loading()) Click();
}

void TRadioButton::Dispatch(TMessage& m) {
  if ((m.Msg == WM_KEYDOWN) && Parent() && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0) {
    // The arrow keys choose the next or the previous radio button beside
    // this one, round the end, as a click on it would.
    const Word vk = static_cast<Word>(m.WParam);
    const bool forward = vk == VK_DOWN || vk == VK_RIGHT;
    if (forward || vk == VK_UP || vk == VK_LEFT) {
      std::vector<TRadioButton*> round;
      for (Integer i = 0; i < Parent()->ControlCount(); ++i)
        if (auto* r = dynamic_cast<TRadioButton*>(Parent()->Controls(i)); r && (r == this || r->CanFocus()))
          round.push_back(r);
      const auto at = std::find(round.begin(), round.end(), this);
      if (round.size() > 1 && at != round.end()) {
        const auto n = static_cast<std::ptrdiff_t>(round.size());
        const std::ptrdiff_t next = ((at - round.begin()) + (forward ? 1 : n - 1)) % n;
        TRadioButton* to = round[static_cast<size_t>(next)];
        to->SetFocus();
        to->SetChecked(true);
      }
      m.Result = 1;
      return;
    }
  }
  if (m.Msg == CM_TEXTCHANGED) {
    if (HandleAllocated()) static_cast<QRadioButton*>(Widget())->setText(QString::fromStdString(Caption()));
    return;
  }
  TButtonControl::Dispatch(m);
}

// ------------------------------------------------------------ combo boxes

TCustomComboBox::TCustomComboBox(TComponent* owner) : TWinControl(owner) {
  tabStop_ = true;
  nativeField_ = true;
  SetColor(clWindow);
  TControl::SetBounds(0, 0, 145, 21);
  controlStyle_.Exclude(csSetCaption);
  items_.OnChange = [this](rtl::TStrings*) { ItemsChanged(); };
}

TCustomComboBox::~TCustomComboBox() { items_.OnChange = nullptr; }

// The native combo box; it tells its control when its list drops down and
// closes up, as the desktop's notifications do.
class ComboWidget : public QComboBox {
 public:
  explicit ComboWidget(TCustomComboBox* control) : control_(control) {}
  void showPopup() override {
    Guarded(control_, [&] { control_->NotifyParent(CBN_DROPDOWN); });
    // The list shows every entry whole (a font's long name too): it drops
    // as wide as its widest entry needs when the box is narrower, never
    // narrower than the width the program gave it.
    const int bar = count() > maxVisibleItems() ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view()) : 0;
    const int whole = view()->sizeHintForColumn(0) + bar + 2 * view()->frameWidth() + 4;
    const int given = static_cast<int>(control_->Perform(CB_GETDROPPEDWIDTH, 0, 0));
    view()->setMinimumWidth(std::max(whole, given));
    QComboBox::showPopup();
  }
  void focusInEvent(QFocusEvent* e) override {
    QComboBox::focusInEvent(e);
    // As the desktop's combo box does, its field comes with the whole text
    // selected, so what is typed replaces it; coming back to the window or
    // from its own list keeps the selection the user left.
    if (lineEdit() && e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
      lineEdit()->selectAll();
    // A list looks up the letters typed since it got the focus, not those
    // typed into it a moment before it lost it.
    if (!lineEdit() && e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
      view()->keyboardSearch(QString());
  }
  // A letter typed into a closed list (no field to type into) looks up the
  // item it begins; the look-up is no choice yet.
  void keyPressEvent(QKeyEvent* e) override {
    const QString text = e->text();
    lookingUp_ = !isEditable() && !view()->isVisible() && !text.isEmpty() && text.at(0).isPrint() &&
                 !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    QComboBox::keyPressEvent(e);
    lookingUp_ = false;
  }
  bool LookingUp() const { return lookingUp_; }
  // A list to choose from (no field with a caret) shows that it holds the
  // keyboard by a dotted frame round its chosen item, as the desktop's does.
  void paintEvent(QPaintEvent* e) override {
    QComboBox::paintEvent(e);
    if (isEditable() || !hasFocus()) return;
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    field.adjust(1, 1, -1, -1);
    if (field.isEmpty()) return;
    QPainter p(this);
    QPen pen(palette().color(QPalette::WindowText), 1, Qt::DotLine);
    p.setPen(pen);
    p.drawRect(field.adjusted(0, 0, -1, -1));
  }
  // Leaving the box ends a look-up with its item; its own list opening, or
  // another window coming to the front, does not leave it.
  void focusOutEvent(QFocusEvent* e) override {
    QComboBox::focusOutEvent(e);
    if (e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason)
      Guarded(control_, [&] { control_->ChooseLookedUp(); });
  }
  // A click on the box drops its list and leaves it down, as the desktop's
  // box does, however long the press lasts or the program takes to read
  // its release: the list may drop over the box, and its own release read
  // more than a double click's time after the list came (a busy machine)
  // would be taken for a choice of the item under the pointer, closing the
  // list the click just opened. A press dragged onto the list still chooses
  // the item it is released on.
  void mousePressEvent(QMouseEvent* e) override {
    const bool wasShown = view()->isVisible();
    QComboBox::mousePressEvent(e);
    droppedByPress_ = !wasShown && view()->isVisible() && e->button() == Qt::LeftButton;
    pressAt_ = e->globalPosition().toPoint();
  }
  void hidePopup() override {
    droppedByPress_ = false;
    bool wasShown = view()->isVisible();
    QComboBox::hidePopup();
    if (!wasShown) return;
    // The list closes before the item chosen in it becomes the box's
    // selection; the close-up is told after that, as the desktop's box
    // tells it with the chosen item already selected.
    Guarded(control_, [&] { control_->NotifyParent(CBN_CLOSEUP, true); });
  }
  // On the desktop the box keeps the keyboard while its list is down: the
  // list picks the item Enter stands on and closes, or closes on Escape,
  // and a box that takes the key as its own (a cell editor ends its edit
  // with the item, or abandons it) then has it.
  void WatchList() {
    if (watchingList_) return;
    watchingList_ = true;
    view()->installEventFilter(this);
    // After the list's own watchers, so that the release of the click that
    // dropped it comes here first: on the list, or (the pointer grabbed by
    // the list) anywhere else.
    view()->viewport()->installEventFilter(this);
    view()->window()->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (droppedByPress_ && (watched == view()->viewport() || watched == view()->window())) {
      if (e->type() == QEvent::MouseMove) {
        const QPoint at = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
        if ((at - pressAt_).manhattanLength() > QApplication::startDragDistance()) droppedByPress_ = false;
      } else if (e->type() == QEvent::MouseButtonRelease &&
                 static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        droppedByPress_ = false;
        return true;
      }
    }
    if (watched == view() && e->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(e)->key();
      const Word vk = key == Qt::Key_Return || key == Qt::Key_Enter ? VK_RETURN
                      : key == Qt::Key_Escape                        ? VK_ESCAPE
                                                                     : 0;
      if (vk != 0)
        QTimer::singleShot(0, this, [this, vk] {
          Guarded(control_, [&] {
            if (control_->HandleAllocated() && control_->Visible() && control_->Perform(CM_WANTSPECIALKEY, vk, 0) != 0)
              control_->Perform(WM_KEYDOWN, vk, 0);
          });
        });
    }
    return QComboBox::eventFilter(watched, e);
  }
  // The field's text typed by the user (not set by the program, nor taken
  // from a chosen item) is reported as CBN_EDITCHANGE.
  void WatchField() {
    QObject::disconnect(fieldEdited_);
    if (lineEdit() == nullptr) return;
    fieldEdited_ = QObject::connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString&) {
      Guarded(control_, [&] { control_->NotifyParent(CBN_EDITCHANGE); });
    });
  }

 private:
  TCustomComboBox* control_;  // owns the widget's host
  QMetaObject::Connection fieldEdited_;
  bool watchingList_ = false;
  bool lookingUp_ = false;
  // The list is down from a press of the pointer not yet let go, and where
  // on the screen the press was.
  bool droppedByPress_ = false;
  QPoint pressAt_;
};

QWidget* TCustomComboBox::CreateWidget() {
  auto* c = new ComboWidget(this);
  QObject::connect(c, &QComboBox::activated, c, [this, c](int index) {
    if (syncing_) return;
    Guarded(this, [&] {
      const Integer before = itemIndex_;
      itemIndex_ = index;
      text_ = index >= 0 && index < items_.Count() ? items_[index] : AnsiString();
      if (c->LookingUp()) {
        if (!lookingUp_) chosenBeforeLookUp_ = before;
        lookingUp_ = true;
        return;
      }
      lookingUp_ = false;
      NotifyParent(CBN_SELCHANGE);
    });
  });
  QObject::connect(c, &QComboBox::editTextChanged, c, [this](const QString& t) {
    if (syncing_) return;
    Guarded(this, [&] {
      AnsiString s = t.toStdString();
      if (s == text_) return;
      text_ = s;
      itemIndex_ = -1;
      for (Integer i = 0; i < items_.Count(); ++i)
        if (items_[i] == s) itemIndex_ = i;
      Change();
    });
  });
  return c;
}

void TCustomComboBox::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CM_TAKEKEYFIRST:
      // Escape ends a look-up; a shortcut of the form's on it (one that
      // moves the focus on) would end it with the item looked up.
      m.Result = m.WParam == VK_ESCAPE && lookingUp_ ? 1 : 0;
      return;
    case WM_KEYDOWN:
      // Before the form sees the key as its dialog key: a dialog's default
      // button then reads the item the look-up chose, and its Cancel (or a
      // grid's cancelled edit) finds the item chosen before.
      if (m.WParam == VK_RETURN) ChooseLookedUp();
      if (m.WParam == VK_ESCAPE) AbandonLookUp();
      TWinControl::Dispatch(m);
      return;
    case CN_COMMAND:
      switch (HiWord(static_cast<Cardinal>(m.WParam))) {
        case CBN_SELCHANGE:
          Click();
          Select();
          break;
        case CBN_DROPDOWN:
          if (OnDropDown) OnDropDown(this);
          break;
        case CBN_CLOSEUP:
          if (OnCloseUp) OnCloseUp(this);
          break;
        default: break;
      }
      return;
    case CB_GETDROPPEDSTATE: m.Result = DroppedDown() ? 1 : 0; return;
    case CB_SHOWDROPDOWN:
      SetDroppedDown(m.WParam != 0);
      m.Result = 1;
      return;
    case CB_GETCOUNT: m.Result = items_.Count(); return;
    case CB_GETCURSEL: m.Result = itemIndex_; return;
    case CB_SETDROPPEDWIDTH:
      droppedWidth_ = static_cast<Integer>(m.WParam);
      if (HandleAllocated()) static_cast<QComboBox*>(Widget())->view()->setMinimumWidth(droppedWidth_);
      m.Result = droppedWidth_;
      return;
    case CB_GETDROPPEDWIDTH: m.Result = std::max(droppedWidth_, Width()); return;
    default: TWinControl::Dispatch(m);
  }
}

void TCustomComboBox::InitWidget() {
  auto* c = static_cast<QComboBox*>(Widget());
  const bool editable = style_ == csDropDown || style_ == csSimple;
  // The field a list style drops is deleted later, and a deleted field
  // whose focus stands for the box's clears the box's focus: the box
  // would lose the keyboard just after it got it.
  if (!editable && c->lineEdit()) c->lineEdit()->setFocusProxy(nullptr);
  c->setEditable(editable);
  if (c->lineEdit()) {
    c->setInsertPolicy(QComboBox::NoInsert);
    // The desktop's combo box completes nothing by itself: what is typed
    // stays as typed unless the owner completes it.
    c->setCompleter(nullptr);
    Host()->Watch(c->lineEdit());
  }
  if (auto* combo = dynamic_cast<ComboWidget*>(c)) {
    combo->WatchField();
    combo->WatchList();
  }
  c->setMaxVisibleItems(dropDownCount_);
  if (droppedWidth_ > 0) c->view()->setMinimumWidth(droppedWidth_);
  SyncWidget();
}

void TCustomComboBox::SyncWidget() {
  if (!HandleAllocated()) return;
  auto* c = static_cast<QComboBox*>(Widget());
  syncing_ = true;
  c->clear();
  for (Integer i = 0; i < items_.Count(); ++i) c->addItem(QString::fromStdString(items_[i]));
  c->setCurrentIndex(itemIndex_);
  if (c->isEditable()) c->setEditText(QString::fromStdString(text_));
  syncing_ = false;
}

void TCustomComboBox::ChooseLookedUp() {
  if (!lookingUp_) return;
  lookingUp_ = false;
  if (itemIndex_ != chosenBeforeLookUp_) NotifyParent(CBN_SELCHANGE);
}

void TCustomComboBox::AbandonLookUp() {
  if (!lookingUp_) return;
  lookingUp_ = false;
  SetItemIndex(chosenBeforeLookUp_);
}

void TCustomComboBox::ItemsChanged() {
  lookingUp_ = false;
  if (itemIndex_ >= items_.Count()) itemIndex_ = -1;
  // Sorting or inserting moves items: keep the chosen text chosen.
  if (itemIndex_ >= 0 && items_[itemIndex_] != text_) {
    itemIndex_ = -1;
    for (Integer i = 0; i < items_.Count(); ++i)
      if (items_[i] == text_) itemIndex_ = i;
  }
  if (style_ == csDropDownList && itemIndex_ < 0) text_.clear();
  SyncWidget();
}

void TCustomComboBox::SetItemIndex(Integer v) {
  if (v < -1 || v >= items_.Count()) v = -1;
  lookingUp_ = false;
  itemIndex_ = v;
  text_ = v >= 0 ? items_[v] : AnsiString();
  SyncWidget();
}

void TCustomComboBox::SetItemIndexKeepingText(Integer v) {
  if (style_ == csDropDownList) {
    SetItemIndex(v);
    return;
  }
  itemIndex_ = v < -1 || v >= items_.Count() ? -1 : v;
  SyncWidget();
}

void TCustomComboBox::SetText(const AnsiString& s) {
  Integer found = -1;
  for (Integer i = 0; i < items_.Count() && found < 0; ++i)
    if (style_ == csDropDownList ? rtl::SameText(items_[i], s) : items_[i] == s) found = i;
  if (style_ == csDropDownList) {
    SetItemIndex(found);
    return;
  }
  text_ = s;
  itemIndex_ = found;
  SyncWidget();
}

void TCustomComboBox::SetStyle(TComboBoxStyle s) {
  style_ = s;
  if (HandleAllocated()) InitWidget();
}

void TCustomComboBox::SetDropDownCount(Integer v) {
  dropDownCount_ = v;
  if (HandleAllocated()) static_cast<QComboBox*>(Widget())->setMaxVisibleItems(v);
}

bool TCustomComboBox::DroppedDown() const {
  return HandleAllocated() && static_cast<QComboBox*>(Host()->widget.data())->view()->isVisible();
}

void TCustomComboBox::SetDroppedDown(bool v) {
  auto* c = static_cast<QComboBox*>(Widget());
  if (v)
    c->showPopup();
  else
    c->hidePopup();
}

void TCustomComboBox::Clear() {
  items_.Clear();
  SetItemIndex(-1);
  text_.clear();
  SyncWidget();
}

void TCustomComboBox::Change() {
  if (OnChange) OnChange(this);
}

void TCustomComboBox::Select() {
  if (OnSelect)
    OnSelect(this);
  else
    Change();
}

// ------------------------------------------------------------ group boxes

TCustomGroupBox::TCustomGroupBox(TComponent* owner) : TCustomControl(owner) {
  SetParentColor(true);
  TControl::SetBounds(0, 0, 185, 105);
}

void TCustomGroupBox::AdjustClientRect(TRect& rect) const {
  TCanvas measure;
  measure.SetFont(const_cast<TCustomGroupBox*>(this)->Font());
  rect.Top += measure.TextHeight("0");
  InflateRect(rect, -2, -2);
}

void TCustomGroupBox::Paint() {
  TCanvas* c = Canvas();
  Integer th = c->TextHeight("0");
  TRect r = Rect(0, th / 2, Width(), Height());
  Frame3D(c, r, ColorToRGB(clBtnShadow), ColorToRGB(clBtnHighlight), 1);
  Frame3D(c, r, ColorToRGB(clBtnHighlight), ColorToRGB(clBtnShadow), 1);
  if (!Caption().empty()) {
    // The caption's marked letter is underlined, as a label's is: it
    // leads to the first control inside.
    Integer underline = -1;
    const AnsiString shown = " " + Caption() + " ";
    TRect text = Rect(8, 0, 8 + c->TextWidth(" " + StripPrefix(Caption(), underline) + " "), th);
    c->Brush()->SetColor(Color());
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(text);
    c->Brush()->SetStyle(bsClear);
    c->DrawText(shown, text, DT_SINGLELINE | DT_LEFT | DT_TOP);
  }
}

void TCustomGroupBox::Dispatch(TMessage& m) {
  // The caption's marked letter puts the keys on the first control inside
  // that takes them; letters the group does not mark go on to its
  // controls.
  if (m.Msg == CM_DIALOGCHAR && IsAccel(static_cast<Word>(m.WParam), Caption()) && CanFocus()) {
    if (TWinControl* first = FindNextControl(nullptr, true, true, false)) {
      first->SetFocus();
      m.Result = 1;
      return;
    }
  }
  TCustomControl::Dispatch(m);
}

}  // namespace vcl
