/*
 * Shows an editable date or time field, with an optional check box and a drop-down month calendar,
 * by wrapping Qt widgets in a run-time library style control. The control's own fields hold the
 * truth: setters store a value and SyncWidget pushes it to the widgets, while Qt signals carry the
 * user's edits back into value_ and checked_. The syncing_ flag keeps the pushes from returning as
 * edits. The calendar is built on the first drop and reused; every way it closes ends in its Hide
 * event, which calls CalendarClosed. DropDown, CloseUp and the calendar queries depend on
 * droppedDown_.
 */
#include "vcl/DateTimePicker.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>
#include <cctype>
#include <cmath>

#include "rtl/Locale.h"
#include "vcl/Messages.h"
#include "vcl/QtHost.h"

namespace vcl {

namespace {

QDateTime ToQDateTime(rtl::TDateTime value) {
  Word y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  rtl::DecodeDateTime(value, y, mo, d, h, mi, s, ms);
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

rtl::TDateTime FromQDate(const QDate& date) {
  return rtl::EncodeDate(static_cast<Word>(date.year()), static_cast<Word>(date.month()),
                         static_cast<Word>(date.day()));
}

rtl::TDateTime FromQTime(const QTime& time) {
  return rtl::EncodeTime(static_cast<Word>(time.hour()), static_cast<Word>(time.minute()),
                         static_cast<Word>(time.second()), static_cast<Word>(time.msec()));
}

// The date part and the time part of a value; the time part of a negative
// value counts away from zero, as the run-time library reads it.
double DatePart(rtl::TDateTime v) { return std::trunc(v); }
double TimePart(rtl::TDateTime v) { return std::fabs(v - std::trunc(v)); }

// The run-time library's format letters in Qt's: m after h is the minute,
// n always is, AMPM and am/pm become AP and ap, the separators are the
// locale's.
QString ToQtFormat(const AnsiString& format) {
  // Separators are read from the locale settings at each call, so a changed locale shows up the
  // next time the widget is synced.
  const auto& settings = rtl::FormatSettings();
  QString out;
  bool lastWasHour = false;
  for (size_t i = 0; i < format.size();) {
    const char c = format[i];
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Counts equal letters regardless of case, so "Hh" is one run of two. Quote marks are kept out
    // of runs: each one has to open its own literal below.
    size_t run = 1;
    while (i + run < format.size() &&
           std::tolower(static_cast<unsigned char>(format[i + run])) == lower && lower != '\'' && lower != '"')
      ++run;
    // The am/pm markers are tested before the single letters, or their m would be read as a month
    // or minute. The case of the first letter decides between AP and ap.
    if (lower == 'a') {
      if (format.compare(i, 4, "AMPM") == 0 || format.compare(i, 4, "ampm") == 0) {
        out += format[i] == 'A' ? "AP" : "ap";
        i += 4;
        continue;
      }
      if (format.compare(i, 5, "am/pm") == 0 || format.compare(i, 5, "AM/PM") == 0) {
        out += format[i] == 'A' ? "AP" : "ap";
        i += 5;
        continue;
      }
    }
    switch (lower) {
      case 'd': out += QString(static_cast<qsizetype>(run), 'd'); lastWasHour = false; break;
      case 'y': out += QString(static_cast<qsizetype>(run), 'y'); lastWasHour = false; break;
      case 'm':
        // An m is a minute only if the last field letter was an hour; separators and quoted text
        // leave the flag alone. So "hh:mm" gives "hh:mm", while "dd/mm" gives "dd", the separator
        // and "MM". The flag is cleared after use, so in "hh:mm dd/mm" the second mm is the month.
        out += QString(static_cast<qsizetype>(std::min<size_t>(run, 4)), lastWasHour ? 'm' : 'M');
        lastWasHour = false;
        break;
      case 'n': out += QString(static_cast<qsizetype>(std::min<size_t>(run, 2)), 'm'); lastWasHour = false; break;
      case 'h': out += QString(static_cast<qsizetype>(std::min<size_t>(run, 2)), 'h'); lastWasHour = true; break;
      case 's': out += QString(static_cast<qsizetype>(std::min<size_t>(run, 2)), 's'); break;
      case 'z': out += QString(static_cast<qsizetype>(std::min<size_t>(run, 3)), 'z'); break;
      case '/': out += QString(static_cast<qsizetype>(run), QChar(settings.DateSeparator)); break;
      case ':': out += QString(static_cast<qsizetype>(run), QChar(settings.TimeSeparator)); break;
      case '\'':
      case '"': {
        // Text in either kind of quote comes out in single quotes, the only kind Qt knows: hh"h"
        // becomes hh'h'. With no closing quote the literal runs to the end of the format.
        const size_t end = format.find(c, i + 1);
        const size_t stop = end == AnsiString::npos ? format.size() : end;
        out += '\'' + QString::fromUtf8(format.data() + i + 1, static_cast<qsizetype>(stop - i - 1)) + '\'';
        i = stop == format.size() ? stop : stop + 1;
        continue;
      }
      default:
        out += QString::fromUtf8(format.data() + i, static_cast<qsizetype>(run));
        break;
    }
    i += run;
  }
  return out;
}

// The field: a typed digit stays in its field, as in the desktop's picker,
// where moving on is the program's choice (the posted VK_RIGHT); the next
// digit then starts the field anew.
class TPickerField : public QDateTimeEdit {
 public:
  using QDateTimeEdit::QDateTimeEdit;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    // The base class may move to the next section once a digit fills the current one, so the index
    // is taken before the call and compared afterwards.
    const int before = currentSectionIndex();
    const bool digit = e->text().size() == 1 && e->text()[0].isDigit();
    QDateTimeEdit::keyPressEvent(e);
    if (digit && currentSectionIndex() != before) {
      setCurrentSectionIndex(before);
      // Selecting the whole section is what makes the next digit replace its content instead of
      // adding to it.
      setSelectedSection(sectionAt(before));
    }
  }
};

}  // namespace

// The pop-up the picker drops: the month and, unless the style leaves it
// out, a today line that picks today.
class TDateTimePickerCalendar : public QObject {
 public:
  explicit TDateTimePickerCalendar(TDateTimePicker* picker) : picker_(picker) {
    // The pop-up has no parent widget, so the destructor must delete it; the calendar and the
    // button are its children and go with it.
    popup_ = new QWidget(nullptr, Qt::Popup);
    auto* layout = new QVBoxLayout(popup_);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    calendar_ = new QCalendarWidget(popup_);
    calendar_->setGridVisible(false);
    layout->addWidget(calendar_);
    today_ = new QPushButton(popup_);
    today_->setFlat(true);
    layout->addWidget(today_);
    popup_->installEventFilter(this);
    // Mouse clicks arrive as clicked, the Enter key and double clicks as activated. If both come
    // for one day, the second Pick finds the value already set and the pop-up hidden, and changes
    // nothing.
    QObject::connect(calendar_, &QCalendarWidget::clicked, this, [this](QDate d) { Pick(d); });
    QObject::connect(calendar_, &QCalendarWidget::activated, this, [this](QDate d) { Pick(d); });
    QObject::connect(today_, &QPushButton::clicked, this, [this] { Pick(QDate::currentDate()); });
  }
  ~TDateTimePickerCalendar() override {
    // Deleting a visible pop-up hides it first; without this step that Hide event would come back
    // to an object already being destroyed.
    popup_->removeEventFilter(this);
    delete popup_;
  }

  void ApplyStyle(Cardinal style) {
    calendar_->setVerticalHeaderFormat((style & MCS_WEEKNUMBERS) != 0 ? QCalendarWidget::ISOWeekNumbers
                                                                      : QCalendarWidget::NoVerticalHeader);
    today_->setVisible((style & MCS_NOTODAY) == 0);
    // The label and the mark below are made afresh on each call, since the day may have changed
    // since the calendar was last dropped.
    today_->setText(QString::fromUtf8("Today: ") +
                    QString::fromUtf8(rtl::DateToStr(rtl::Date()).c_str()));
    // A null date clears the formats of all days, which removes a mark left on an earlier today or
    // by an earlier style.
    calendar_->setDateTextFormat(QDate(), QTextCharFormat());
    if ((style & MCS_NOTODAYCIRCLE) == 0) {
      QTextCharFormat mark;
      mark.setForeground(QColor(0xC0, 0, 0));
      mark.setFontWeight(QFont::Bold);
      calendar_->setDateTextFormat(QDate::currentDate(), mark);
    }
    // Lays out at once, so that MinimumSize already reflects a today line or week numbers just
    // shown or hidden.
    popup_->layout()->activate();
  }

  void Show(QWidget* field, rtl::TDateTime value) {
    // Selecting by code emits neither clicked nor activated, so showing the current value doesn't
    // count as a pick.
    calendar_->setSelectedDate(ToQDateTime(value).date());
    // Returns to the natural size on every drop; a size set through Resize lasts only until the
    // next Show.
    popup_->adjustSize();
    popup_->move(field->mapToGlobal(QPoint(0, field->height())));
    popup_->show();
    calendar_->setFocus();
  }
  void Hide() { popup_->hide(); }
  bool Visible() const { return popup_->isVisible(); }
  QSize MinimumSize() const { return popup_->layout()->totalMinimumSize(); }
  QSize Size() const { return popup_->size(); }
  void Resize(int w, int h) { popup_->resize(w, h); }
  void Pick(QDate d) {
    // An invalid date is dropped before it can be encoded, and the pop-up stays open.
    if (!d.isValid()) return;
    TDateTimePicker* picker = picker_;
    Guarded(picker, [&] {
      // The value is set before hiding, so OnChange comes before OnCloseUp and the picker still
      // counts as dropped down during OnChange. Picking the day already held just closes the
      // pop-up.
      picker->SetDate(FromQDate(d));
      Hide();
    });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Hide is the one event shared by a pick, CloseUp and a click outside the pop-up, so closing
    // is reported from here and nowhere else. The event is passed on, not consumed.
    if (watched == popup_ && event->type() == QEvent::Hide) {
      TDateTimePicker* picker = picker_;
      Guarded(picker, [&] { picker->CalendarClosed(); });
    }
    return false;
  }

 private:
  TDateTimePicker* picker_;
  QWidget* popup_;
  QCalendarWidget* calendar_;
  QPushButton* today_;
};

TDateTimePicker::TDateTimePicker(TComponent* owner) : TWinControl(owner) {
  tabStop_ = true;
  nativeField_ = true;
  SetColor(clWindow);
  TControl::SetBounds(0, 0, 186, 21);
  controlStyle_.Exclude(csSetCaption);
  value_ = rtl::Now();
  text_ = Text();
}

TDateTimePicker::~TDateTimePicker() {
  // The pop-up may still show; closing it must not reach a half-freed
  // picker.
  droppedDown_ = false;
  calendar_.reset();
}

// An explicit format wins over the kind; it changes only what is shown, while kind_ still decides
// which part of the value an edit replaces.
AnsiString TDateTimePicker::ShownFormat() const {
  if (!format_.empty()) return format_;
  const auto& settings = rtl::FormatSettings();
  return kind_ == dtkTime ? settings.LongTimeFormat : settings.ShortDateFormat;
}

AnsiString TDateTimePicker::Text() const { return rtl::FormatDateTime(ShownFormat(), value_); }

// Builds the row of check box, field and drop button. The object names must match those used by
// findChild in the other methods. Each connection has its sender as context, so it ends with that
// widget.
QWidget* TDateTimePicker::CreateWidget() {
  auto* box = new QWidget();
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* check = new QCheckBox(box);
  check->setObjectName("check");
  check->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(check);
  QObject::connect(check, &QCheckBox::toggled, check, [this](bool on) {
    if (syncing_ || on == checked_) return;
    Guarded(this, [&] {
      checked_ = on;
      // Syncing after checked_ is stored enables or disables the field to match. Only a toggle by
      // the user reaches Change; SetChecked stays silent.
      SyncWidget();
      Change();
    });
  });
  auto* edit = new TPickerField(box);
  edit->setObjectName("field");
  layout->addWidget(edit, 1);
  // The focus the picker takes is its field's: typed digits and the arrow
  // keys change the date part under the caret.
  box->setFocusProxy(edit);
  auto* button = new QToolButton(box);
  button->setObjectName("drop");
  button->setArrowType(Qt::DownArrow);
  button->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(button);
  QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, edit, [this](const QDateTime& v) {
    if (syncing_) return;
    Guarded(this, [&] {
      // Only the part that the kind edits is replaced. With a date picker at 45000.25, choosing
      // the next day gives 45001 + 0.25 = 45001.25, so the time of day survives.
      const rtl::TDateTime next = kind_ == dtkTime ? DatePart(value_) + FromQTime(v.time())
                                                   : FromQDate(v.date()) + TimePart(value_);
      if (next == value_) return;
      value_ = next;
      // The field already shows the edit, so only the text is refreshed; a full sync would rewrite
      // the field while the user is typing.
      text_ = Text();
      Change();
    });
  });
  QObject::connect(button, &QToolButton::clicked, button, [this] { Guarded(this, [&] { DropDown(); }); });
  return box;
}

void TDateTimePicker::InitWidget() {
  if (auto* edit = Widget()->findChild<QDateTimeEdit*>("field")) {
    Host()->Watch(edit);
    Host()->Watch(edit->findChild<QLineEdit*>());
  }
  // Properties set before there was a handle were only stored; this brings the new widgets up to
  // them.
  SyncWidget();
}

void TDateTimePicker::SyncWidget() {
  // The control's text is the shown value, also for readers through the
  // base class.
  text_ = Text();
  if (!HandleAllocated()) return;
  auto* edit = Widget()->findChild<QDateTimeEdit*>("field");
  auto* button = Widget()->findChild<QToolButton*>("drop");
  if (edit == nullptr || button == nullptr) return;
  // Setting the format, date or check state below can emit the signals connected in CreateWidget.
  // Without the flag they would count as user edits, raising OnChange and writing the field's
  // rounded value back to value_.
  syncing_ = true;
  edit->setDisplayFormat(ToQtFormat(ShownFormat()));
  edit->setDateTime(ToQDateTime(value_));
  // Only a date picker in combo box mode has the drop button; the other cases get up and down
  // arrows instead.
  const bool dropButton = kind_ == dtkDate && dateMode_ == dmComboBox;
  edit->setButtonSymbols(dropButton ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
  button->setVisible(dropButton);
  if (auto* check = Widget()->findChild<QCheckBox*>("check")) {
    check->setVisible(showCheckbox_);
    check->setChecked(checked_);
  }
  // The check box governs the field only while it is shown; when hidden, an unchecked state
  // doesn't disable the field.
  edit->setEnabled(!showCheckbox_ || checked_);
  syncing_ = false;
}

void TDateTimePicker::SetShowCheckbox(bool value) {
  if (value == showCheckbox_) return;
  showCheckbox_ = value;
  SyncWidget();
}

void TDateTimePicker::SetChecked(bool value) {
  if (value == checked_) return;
  checked_ = value;
  SyncWidget();
}

Integer TDateTimePicker::CurrentField() const {
  // Field indexes start at zero, so 0 means either the first field or no widget yet; FieldCount
  // tells them apart.
  if (!HandleAllocated()) return 0;
  auto* edit = const_cast<TDateTimePicker*>(this)->Widget()->findChild<QDateTimeEdit*>("field");
  return edit ? edit->currentSectionIndex() : 0;
}

Integer TDateTimePicker::FieldCount() const {
  if (!HandleAllocated()) return 0;
  auto* edit = const_cast<TDateTimePicker*>(this)->Widget()->findChild<QDateTimeEdit*>("field");
  return edit ? edit->sectionCount() : 0;
}

void TDateTimePicker::Dispatch(TMessage& m) {
  TWinControl::Dispatch(m);
  // Steps in only if the base class left the message unhandled. The low word of LParam is the
  // repeat count, which is at least 1 for a real key press, so zero marks a message made by a
  // program.
  if (m.Msg != WM_KEYDOWN || m.Result != 0 || (m.LParam & 0xFFFF) != 0 || !HandleAllocated()) return;
  // A key from the keyboard reaches the field through its own event; a
  // posted or sent one moves between the fields here.
  auto* edit = Widget()->findChild<QDateTimeEdit*>("field");
  if (edit == nullptr || edit->sectionCount() == 0) return;
  const int at = edit->currentSectionIndex();
  int to = at;
  // Movement stops at both ends: with three fields, VK_RIGHT at index 2 fails 3 < 3, and the
  // message stays unhandled with Result 0.
  if (m.WParam == VK_RIGHT && at + 1 < edit->sectionCount()) to = at + 1;
  if (m.WParam == VK_LEFT && at > 0) to = at - 1;
  if (to == at) return;
  edit->setCurrentSectionIndex(to);
  edit->setSelectedSection(edit->sectionAt(to));
  m.Result = 1;
}

void TDateTimePicker::SetDateTime(rtl::TDateTime value) {
  // Equal values end here, so a handler of OnChange may set the same value again without looping.
  if (value == value_) return;
  value_ = value;
  SyncWidget();
  // Assignments by the program raise OnChange too, once value, text and widget agree.
  Change();
}

rtl::TDateTime TDateTimePicker::Date() const { return DatePart(DateTime()); }
void TDateTimePicker::SetDate(rtl::TDateTime value) { SetDateTime(DatePart(value) + TimePart(value_)); }
rtl::TDateTime TDateTimePicker::Time() const { return TimePart(DateTime()); }
// The date part of the argument is ignored: setting 1.5 on a value of 45000.25 gives 45000.5.
void TDateTimePicker::SetTime(rtl::TDateTime value) { SetDateTime(DatePart(value_) + TimePart(value)); }

void TDateTimePicker::SetKind(TDateTimeKind value) {
  if (value == kind_) return;
  // Only a date picker in combo box mode can be dropped down, so the calendar closes first, and
  // OnCloseUp still sees the old kind.
  if (droppedDown_) CloseUp();
  kind_ = value;
  SyncWidget();
}

void TDateTimePicker::SetDateMode(TDTDateMode value) {
  if (value == dateMode_) return;
  if (droppedDown_) CloseUp();
  dateMode_ = value;
  SyncWidget();
}

void TDateTimePicker::SetFormat(const AnsiString& value) {
  // An empty format returns to the locale's own. Equal values aren't skipped, so setting the same
  // format again also picks up changed locale settings.
  format_ = value;
  SyncWidget();
}

void TDateTimePicker::DropDown() {
  if (droppedDown_ || kind_ != dtkDate || dateMode_ != dmComboBox || !HandleAllocated() || !Enabled()) return;
  if (!calendar_) calendar_ = std::make_unique<TDateTimePickerCalendar>(this);
  calendar_->ApplyStyle(calendarStyle_);
  // Set before showing, because CalendarClosed ignores a Hide event while the flag is false.
  droppedDown_ = true;
  calendar_->Show(Widget(), value_);
  // Raised with the pop-up already open, so the handler can read CalendarMinReqSize and call
  // SetCalendarSize, which have no effect on a closed one.
  if (OnDropDown) OnDropDown(this);
}

void TDateTimePicker::CloseUp() {
  // The flag isn't cleared here; hiding triggers the Hide event, and CalendarClosed does it.
  if (droppedDown_ && calendar_) calendar_->Hide();
}

void TDateTimePicker::CalendarClosed() {
  if (!droppedDown_) return;
  // Cleared before the handler runs, so OnCloseUp fires once per drop and may itself call DropDown
  // again.
  droppedDown_ = false;
  if (OnCloseUp) OnCloseUp(this);
}

void TDateTimePicker::SetCalendarStyle(Cardinal style) {
  calendarStyle_ = style;
  // An open calendar changes at once; a closed one gets the stored style at the next DropDown.
  if (droppedDown_ && calendar_) calendar_->ApplyStyle(style);
}

TPoint TDateTimePicker::CalendarMinReqSize() const {
  if (!droppedDown_ || !calendar_) return {0, 0};
  const QSize s = calendar_->MinimumSize();
  return {s.width(), s.height()};
}

TPoint TDateTimePicker::CalendarSize() const {
  if (!droppedDown_ || !calendar_) return {0, 0};
  const QSize s = calendar_->Size();
  return {s.width(), s.height()};
}

void TDateTimePicker::SetCalendarSize(Integer width, Integer height) {
  if (droppedDown_ && calendar_) calendar_->Resize(width, height);
}

void TDateTimePicker::PickCalendarDate(rtl::TDateTime date) {
  // Takes the same path as a click, so it sets the date, keeps the time of day and closes the
  // pop-up. It does nothing while the calendar is closed.
  if (droppedDown_ && calendar_) calendar_->Pick(ToQDateTime(date).date());
}

void TDateTimePicker::KeyDown(Word& key, TShiftState shift) {
  // The base class goes first and may change key, which is passed by reference; the test below
  // sees the result.
  TWinControl::KeyDown(key, shift);
  if (key == VK_F4 || (key == VK_DOWN && shift.Contains(ssAlt))) {
    if (kind_ == dtkDate && dateMode_ == dmComboBox) {
      DropDown();
      // Zero marks the key as used up, even when DropDown declines because the calendar is already
      // open. Other modes leave the key untouched.
      key = 0;
    }
  }
}

void TDateTimePicker::Change() {
  if (OnChange) OnChange(this);
}

}  // namespace vcl
