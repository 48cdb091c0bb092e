// The edit field: a QLineEdit, or a QPlainTextEdit for a multi-line
// descendant, behind one set of text, selection and clipboard calls.
#include <QAction>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextCursor>
#include <QTextOption>
#include <algorithm>
#include <cstring>
#include <vector>

#include "rtl/CodePages.h"
#include "rtl/Strings.h"
#include "vcl/QtHost.h"
#include "vcl/StdCtrls.h"
#include "vcl/WinApi.h"

namespace vcl {
namespace {

// The message a standard context-menu entry stands for, 0 for none.
Cardinal ClipboardMessage(const QAction* a) {
  const std::pair<const char*, Cardinal> byName[] = {
      {"edit-cut", WM_CUT}, {"edit-copy", WM_COPY}, {"edit-paste", WM_PASTE}, {"edit-delete", WM_CLEAR},
      {"edit-undo", WM_UNDO}};
  for (auto [name, msg] : byName)
    if (a->objectName() == QLatin1String(name)) return msg;
  // Older Qt versions leave the entries unnamed: their captions, in the
  // widgets' own translation, tell them apart (the shortcut after the tab
  // is left out).
  const std::pair<const char*, Cardinal> byCaption[] = {
      {"Cu&t", WM_CUT}, {"&Copy", WM_COPY}, {"&Paste", WM_PASTE}, {"Delete", WM_CLEAR}, {"&Undo", WM_UNDO}};
  QString caption = a->text().section(QLatin1Char('\t'), 0, 0);
  if (caption.isEmpty()) return 0;
  for (const char* context : {"QLineEdit", "QWidgetTextControl"})
    for (auto [source, msg] : byCaption)
      if (caption == QCoreApplication::translate(context, source)) return msg;
  return 0;
}

// Replaces the direct clipboard actions of a field's standard context menu
// by the messages, so the control's handlers decide.
void RouteClipboardActions(QMenu* menu, TControl* control) {
  for (QAction* a : menu->actions())
    if (Cardinal m = ClipboardMessage(a)) {
      a->disconnect();
      QObject::connect(a, &QAction::triggered, menu, [control, m] { Guarded(control, [&] { control->Perform(m); }); });
    }
}

class LineField : public QLineEdit {
 public:
  explicit LineField(TControl* control) : control_(control) {}

 protected:
  void contextMenuEvent(QContextMenuEvent* e) override {
    QMenu* menu = createStandardContextMenu();
    RouteClipboardActions(menu, control_);
    menu->exec(e->globalPos());
    delete menu;
  }

 private:
  TControl* control_;  // owns the widget's host
};

class TextField : public QPlainTextEdit {
 public:
  explicit TextField(TControl* control) : control_(control) {}
  // The formatting rectangle: the text is laid out inside these margins of
  // the client area and nowhere else; without one the field's own margin.
  void SetFormatMargins(bool set, int left, int top, int right, int bottom) {
    document()->setDocumentMargin(set ? 0 : 4);
    setViewportMargins(left, top, right, bottom);
  }

 protected:
  void contextMenuEvent(QContextMenuEvent* e) override {
    QMenu* menu = createStandardContextMenu();
    RouteClipboardActions(menu, control_);
    menu->exec(e->globalPos());
    delete menu;
  }

 private:
  TControl* control_;
};

QLineEdit* Line(QWidget* w) { return qobject_cast<QLineEdit*>(w); }
QPlainTextEdit* Plain(QWidget* w) { return qobject_cast<QPlainTextEdit*>(w); }

QString FieldText(QWidget* w) {
  if (auto* l = Line(w)) return l->text();
  // The multi-line field keeps its lines with CR LF, as the desktop's does;
  // the raw text keeps no-break spaces and line separators as typed.
  QString t = Plain(w)->document()->toRawText();
  t.replace(QChar(QChar::ParagraphSeparator), QLatin1String("\r\n"));
  return t;
}

void SetFieldText(QWidget* w, const QString& t) {
  if (auto* l = Line(w)) {
    l->setText(t);
    return;
  }
  QString plain = t;
  plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  Plain(w)->setPlainText(plain);
}

// Positions in the multi-line field count a line break as two units (CR LF).
int ToFieldPos(QPlainTextEdit* p, int pos) {
  QString t = p->toPlainText();
  int plainPos = 0;
  for (int units = 0; plainPos < t.size() && units < pos; ++plainPos) {
    units += t[plainPos] == QLatin1Char('\n') ? 2 : 1;
  }
  return plainPos;
}
int FromFieldPos(QPlainTextEdit* p, int plainPos) {
  QString t = p->toPlainText();
  int units = 0;
  for (int i = 0; i < plainPos && i < t.size(); ++i) units += t[i] == QLatin1Char('\n') ? 2 : 1;
  return units;
}

}  // namespace

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  tabStop_ = true;
  nativeField_ = true;
  SetColor(clWindow);
  TControl::SetBounds(0, 0, 121, 21);
  controlStyle_.Exclude(csSetCaption);
}

TRect TCustomEdit::ClientRect() const {
  if (borderStyle_ == bsNone) return TWinControl::ClientRect();
  return Rect(0, 0, std::max(0, Width() - 4), std::max(0, Height() - 4));
}

TPoint TCustomEdit::WidgetClientOffset() const { return borderStyle_ == bsNone ? TPoint{} : TPoint{2, 2}; }

void TCustomEdit::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.Style |= ES_AUTOHSCROLL;
  if (readOnly_) params.Style |= ES_READONLY;
}

void TCustomEdit::TextEdited(const AnsiString& text) {
  text_ = text;
  modified_ = true;
  NotifyParent(EN_CHANGE);
}

QWidget* TCustomEdit::CreateWidget() {
  if (MultiLineWindow()) {
    auto* p = new TextField(this);
    QObject::connect(p, &QPlainTextEdit::textChanged, p, [this, p] {
      if (syncing_) return;
      Guarded(this, [&] { TextEdited(FieldText(p).toStdString()); });
    });
    return p;
  }
  auto* e = new LineField(this);
  QObject::connect(e, &QLineEdit::textChanged, e, [this, e](const QString& t) {
    if (syncing_) return;
    Guarded(this, [&] {
      QString shown = t;
      if (charCase_ == ecUpperCase) shown = t.toUpper();
      if (charCase_ == ecLowerCase) shown = t.toLower();
      if (shown != t) {
        int pos = e->cursorPosition();
        syncing_ = true;
        e->setText(shown);
        e->setCursorPosition(pos);
        syncing_ = false;
      }
      TextEdited(shown.toStdString());
    });
  });
  return e;
}

void TCustomEdit::InitWidget() {
  QWidget* w = Widget();
  syncing_ = true;
  SetFieldText(w, QString::fromStdString(text_));
  if (auto* e = Line(w)) {
    e->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
    e->setReadOnly(readOnly_);
    e->setEchoMode(passwordChar_ ? QLineEdit::Password : QLineEdit::Normal);
    e->setFrame(borderStyle_ != bsNone);
  } else {
    Plain(w)->setReadOnly(readOnly_);
    // Tab moves the focus unless a descendant asks for it (WM_GETDLGCODE).
    Plain(w)->setTabChangesFocus(true);
    Plain(w)->setFrameShape(borderStyle_ != bsNone ? QFrame::StyledPanel : QFrame::NoFrame);
  }
  syncing_ = false;
  ApplyParams();
}

void TCustomEdit::ApplyParams() {
  if (!HandleAllocated()) return;
  Cardinal style = WindowStyle();
  QWidget* w = Widget();
  if (auto* e = Line(w)) {
    // A single-line field ignores ES_MULTILINE, as the controls built on it
    // expect.
    Qt::Alignment a = Qt::AlignLeft;
    if (style & ES_RIGHT)
      a = Qt::AlignRight;
    else if (style & ES_CENTER)
      a = Qt::AlignHCenter;
    e->setAlignment(a | Qt::AlignVCenter);
    ApplyMargins();
  } else {
    auto* p = Plain(w);
    p->setHorizontalScrollBarPolicy(style & WS_HSCROLL ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    p->setVerticalScrollBarPolicy(style & WS_VSCROLL ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    p->setLineWrapMode(style & ES_AUTOHSCROLL ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    // Laying the document out again is no edit of its text.
    const bool wasSyncing = syncing_;
    syncing_ = true;
    QTextOption option = p->document()->defaultTextOption();
    option.setAlignment(style & ES_RIGHT ? Qt::AlignRight : style & ES_CENTER ? Qt::AlignHCenter : Qt::AlignLeft);
    p->document()->setDefaultTextOption(option);
    ApplyMargins();
    syncing_ = wasSyncing;
  }
}

void TCustomEdit::ApplyMargins() {
  auto* e = Line(Widget());
  if (!e) {
    auto* field = dynamic_cast<TextField*>(Widget());
    if (field == nullptr) return;
    if (!hasFormatRect_) {
      const bool wasSyncing = syncing_;
      syncing_ = true;
      field->SetFormatMargins(false, 0, 0, 0, 0);
      syncing_ = wasSyncing;
      return;
    }
    const TRect c = ClientRect();
    const bool wasSyncing = syncing_;
    syncing_ = true;
    field->SetFormatMargins(true, std::max(0, formatRect_.Left), std::max(0, formatRect_.Top),
                            std::max(0, c.Right - formatRect_.Right), std::max(0, c.Bottom - formatRect_.Bottom));
    syncing_ = wasSyncing;
    return;
  }
  if (!hasFormatRect_) {
    e->setTextMargins(0, 0, 0, 0);
    return;
  }
  TRect c = ClientRect();
  // The field's margins count from inside its frame, as the client area does.
  e->setTextMargins(std::max(0, formatRect_.Left), std::max(0, formatRect_.Top),
                    std::max(0, c.Right - formatRect_.Right), std::max(0, c.Bottom - formatRect_.Bottom));
}

void TCustomEdit::SetBorderStyle(TBorderStyle v) {
  if (v == borderStyle_) return;
  borderStyle_ = v;
  if (HandleAllocated()) InitWidget();
  Perform(WM_SIZE, SIZE_RESTORED, MakeLParam(static_cast<Word>(ClientWidth()), static_cast<Word>(ClientHeight())));
}

void TCustomEdit::SetText(const AnsiString& s) {
  if (s == text_) return;
  text_ = s;
  if (HandleAllocated()) {
    syncing_ = true;
    SetFieldText(Widget(), QString::fromStdString(s));
    syncing_ = false;
  }
  Perform(CM_TEXTCHANGED);
  // A field's text set from outside is a change its parent hears of, as
  // one typed is.
  if (HandleAllocated())
    NotifyParent(EN_CHANGE);
  else
    Change();
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

void TCustomEdit::SetMaxLength(Integer v) {
  maxLength_ = v;
  if (!HandleAllocated()) return;
  if (auto* e = Line(Widget())) e->setMaxLength(v > 0 ? v : 32767);
}
void TCustomEdit::SetReadOnly(bool v) {
  readOnly_ = v;
  if (!HandleAllocated()) return;
  if (auto* e = Line(Widget()))
    e->setReadOnly(v);
  else
    Plain(Widget())->setReadOnly(v);
}
void TCustomEdit::SetPasswordChar(char c) {
  passwordChar_ = c;
  if (!HandleAllocated()) return;
  if (auto* e = Line(Widget())) e->setEchoMode(c ? QLineEdit::Password : QLineEdit::Normal);
}
void TCustomEdit::SetCharCase(TEditCharCase c) {
  charCase_ = c;
  if (c == ecUpperCase) SetText(rtl::AnsiUpperCase(text_));
  if (c == ecLowerCase) SetText(rtl::AnsiLowerCase(text_));
}

Integer TCustomEdit::SelStart() const {
  if (!HandleAllocated()) return 0;
  QWidget* w = const_cast<TCustomEdit*>(this)->Widget();
  if (auto* e = Line(w)) return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
  auto* p = Plain(w);
  return FromFieldPos(p, p->textCursor().selectionStart());
}
void TCustomEdit::SetSelStart(Integer v) {
  QWidget* w = Widget();
  if (auto* e = Line(w)) {
    e->setCursorPosition(v);
    return;
  }
  auto* p = Plain(w);
  QTextCursor c = p->textCursor();
  c.setPosition(std::min(ToFieldPos(p, v), static_cast<int>(p->toPlainText().size())));
  p->setTextCursor(c);
}
Integer TCustomEdit::SelLength() const {
  if (!HandleAllocated()) return 0;
  QWidget* w = const_cast<TCustomEdit*>(this)->Widget();
  if (auto* e = Line(w)) return e->selectionLength();
  auto* p = Plain(w);
  QTextCursor c = p->textCursor();
  return FromFieldPos(p, c.selectionEnd()) - FromFieldPos(p, c.selectionStart());
}
void TCustomEdit::SetSelLength(Integer v) {
  QWidget* w = Widget();
  if (auto* e = Line(w)) {
    e->setSelection(SelStart(), v);
    return;
  }
  auto* p = Plain(w);
  QTextCursor c = p->textCursor();
  int start = c.selectionStart();
  int end = std::min(ToFieldPos(p, FromFieldPos(p, start) + v), static_cast<int>(p->toPlainText().size()));
  c.setPosition(start);
  c.setPosition(end, QTextCursor::KeepAnchor);
  p->setTextCursor(c);
}
AnsiString TCustomEdit::SelText() const {
  if (!HandleAllocated()) return {};
  QWidget* w = const_cast<TCustomEdit*>(this)->Widget();
  if (auto* e = Line(w)) return e->selectedText().toStdString();
  QString t = Plain(w)->textCursor().selectedText();
  t.replace(QChar(0x2029), QLatin1String("\r\n"));
  return t.toStdString();
}
void TCustomEdit::DoEnter() {
  if (autoSelect_ && !MultiLineWindow() && HandleAllocated() && GetKeyState(VK_LBUTTON) >= 0) SelectAll();
  TWinControl::DoEnter();
}

void TCustomEdit::SelectAll() {
  QWidget* w = Widget();
  if (auto* e = Line(w))
    e->selectAll();
  else
    Plain(w)->selectAll();
}
void TCustomEdit::CopyToClipboard() { Perform(WM_COPY); }
void TCustomEdit::CutToClipboard() { Perform(WM_CUT); }
void TCustomEdit::PasteFromClipboard() { Perform(WM_PASTE); }

namespace {

// The clipboard message of a key chord of the edit field, or 0.
Cardinal ClipboardMessageOf(Word key, TShiftState shift) {
  bool ctrl = shift.Contains(ssCtrl), sh = shift.Contains(ssShift);
  if (shift.Contains(ssAlt)) return 0;
  if (ctrl && !sh) {
    if (key == 'C' || key == VK_INSERT) return WM_COPY;
    if (key == 'X') return WM_CUT;
    if (key == 'V') return WM_PASTE;
  }
  if (sh && !ctrl) {
    if (key == VK_DELETE) return WM_CUT;
    if (key == VK_INSERT) return WM_PASTE;
  }
  return 0;
}

// Characters (code points) in the first units of w, and the unit where a
// character starts: the edit messages count characters, the field UTF-16
// units.
Integer CharacterCount(const WideString& w, Integer units) {
  Integer n = 0;
  for (Integer i = 0; i < units && i < static_cast<Integer>(w.size()); ++i)
    if (!(w[i] >= 0xDC00 && w[i] < 0xE000 && i > 0 && w[i - 1] >= 0xD800 && w[i - 1] < 0xDC00)) ++n;
  return n;
}
Integer UnitIndex(const WideString& w, Integer characters) {
  Integer i = 0;
  for (Integer n = 0; n < characters && i < static_cast<Integer>(w.size()); ++n)
    i += (w[i] >= 0xD800 && w[i] < 0xDC00 && i + 1 < static_cast<Integer>(w.size())) ? 2 : 1;
  return i;
}

// The text's lines as the edit messages count them: each line's first
// character and its length in characters; a line break (CR LF, or a lone
// LF or CR) counts as the characters it has and belongs to no line. A
// line the field wraps stays one line.
struct TEditLine {
  Integer Start;
  Integer Length;
};
std::vector<TEditLine> EditLines(const WideString& w) {
  std::vector<TEditLine> lines;
  Integer start = 0, chars = 0;
  const auto n = static_cast<Integer>(w.size());
  for (Integer i = 0; i < n; ++i) {
    const bool low = w[i] >= 0xDC00 && w[i] < 0xE000 && i > 0 && w[i - 1] >= 0xD800 && w[i - 1] < 0xDC00;
    if (low) continue;
    if (w[i] == '\r' || w[i] == '\n') {
      lines.push_back({start, chars - start});
      const bool crlf = w[i] == '\r' && i + 1 < n && w[i + 1] == '\n';
      chars += crlf ? 2 : 1;
      if (crlf) ++i;
      start = chars;
      continue;
    }
    ++chars;
  }
  lines.push_back({start, chars - start});
  return lines;
}
// The line holding a character; past the end, the last line.
Integer LineOfCharacter(const std::vector<TEditLine>& lines, Integer index) {
  Integer line = 0;
  for (Integer i = 0; i < static_cast<Integer>(lines.size()); ++i)
    if (lines[static_cast<size_t>(i)].Start <= index) line = i;
  return line;
}

}  // namespace

void TCustomEdit::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_COPY:
      if (auto* e = Line(Widget())) e->copy(); else Plain(Widget())->copy();
      return;
    case WM_CUT:
      if (auto* e = Line(Widget())) e->cut(); else Plain(Widget())->cut();
      return;
    case WM_PASTE:
      if (auto* e = Line(Widget())) e->paste(); else Plain(Widget())->paste();
      return;
    case WM_CLEAR:
      if (auto* e = Line(Widget())) e->del(); else Plain(Widget())->textCursor().removeSelectedText();
      return;
    case WM_UNDO:
      if (auto* e = Line(Widget())) e->undo(); else Plain(Widget())->undo();
      return;
    case CM_TEXTCHANGED: return;
    case CN_COMMAND:
      if (HiWord(static_cast<Cardinal>(m.WParam)) == EN_CHANGE) Change();
      return;
    case WM_CREATE:
      CreateWnd();
      return;
    case WM_STYLECHANGED:
      TWinControl::Dispatch(m);
      ApplyParams();
      return;
    case WM_SIZE:
      TWinControl::Dispatch(m);
      if (HandleAllocated()) ApplyMargins();
      return;
    case WM_KEYDOWN: {
      TWinControl::Dispatch(m);
      if (m.Result != 0) return;
      const TShiftState shift = KeyboardStateToShiftState();
      if (Cardinal clip = ClipboardMessageOf(static_cast<Word>(m.WParam), shift)) {
        Perform(clip);
        m.Result = 1;
        return;
      }
      // Ctrl+A selects the whole text as a key of the field's own: a
      // field whose typed characters are only digits (a spin edit) refuses
      // the character the chord also makes, and the selection must not go
      // with it.
      if (m.WParam == 'A' && shift.Contains(ssCtrl) && !shift.Contains(ssShift) && !shift.Contains(ssAlt) &&
          HandleAllocated()) {
        SelectAll();
        m.Result = 1;
      }
      return;
    }
    case EM_GETRECT: {
      auto* r = reinterpret_cast<TRect*>(m.LParam);
      if (r) *r = hasFormatRect_ ? formatRect_ : ClientRect();
      return;
    }
    case EM_SETRECT:
    case EM_SETRECTNP: {
      auto* r = reinterpret_cast<const TRect*>(m.LParam);
      hasFormatRect_ = r != nullptr;
      if (r) formatRect_ = *r;
      if (HandleAllocated()) ApplyMargins();
      return;
    }
    case EM_SETSEL: {
      // Start and end in characters; a start of -1 removes the selection,
      // an end of -1 runs to the end of the text.
      WideString w = rtl::ToWide(text_);
      auto start = static_cast<Integer>(static_cast<intptr_t>(m.WParam));
      auto end = static_cast<Integer>(m.LParam);
      if (start < 0) {
        SetSelStart(SelStart());
        return;
      }
      Integer length = CharacterCount(w, static_cast<Integer>(w.size()));
      if (end < 0 || end > length) end = length;
      start = std::min(start, length);
      Integer from = UnitIndex(w, std::min(start, end)), to = UnitIndex(w, std::max(start, end));
      SetSelStart(from);
      SetSelLength(to - from);
      return;
    }
    case EM_GETSEL: {
      WideString w = rtl::ToWide(text_);
      Integer from = SelStart(), to = SelStart() + SelLength();
      if (auto* p = reinterpret_cast<Cardinal*>(m.WParam)) *p = static_cast<Cardinal>(CharacterCount(w, from));
      if (auto* p = reinterpret_cast<Cardinal*>(m.LParam)) *p = static_cast<Cardinal>(CharacterCount(w, to));
      m.Result = MakeLParam(static_cast<Word>(CharacterCount(w, from)), static_cast<Word>(CharacterCount(w, to)));
      return;
    }
    case EM_GETLINECOUNT:
      m.Result = static_cast<LRESULT>(EditLines(rtl::ToWide(text_)).size());
      return;
    case EM_GETFIRSTVISIBLELINE: {
      // A multi-line field: the line at the top of its view; a one-line
      // field: the first character it shows.
      m.Result = 0;
      if (!HandleAllocated()) return;
      if (auto* p = Plain(Widget())) {
        m.Result = p->cursorForPosition(QPoint(0, 0)).blockNumber();
      } else if (auto* e = Line(Widget())) {
        const QRect inside = e->contentsRect().marginsRemoved(e->textMargins());
        const int shown = e->cursorPositionAt(QPoint(inside.left() + 2, inside.center().y()));
        m.Result = CharacterCount(rtl::ToWide(text_), shown);
      }
      return;
    }
    case EM_LINESCROLL: {
      // The view of a multi-line field moves by LParam lines down (up when
      // negative) and WParam characters right; a one-line field has no
      // lines to move and answers FALSE.
      m.Result = 0;
      auto* p = Plain(Widget());
      if (!p || !HandleAllocated()) return;
      QTextDocument* doc = p->document();
      const int first = p->cursorForPosition(QPoint(0, 0)).blockNumber();
      const auto by = static_cast<int>(static_cast<intptr_t>(m.LParam));
      const int target = std::clamp(first + by, 0, std::max(doc->blockCount() - 1, 0));
      if (by != 0) p->verticalScrollBar()->setValue(doc->findBlockByNumber(target).firstLineNumber());
      const auto across = static_cast<int>(static_cast<intptr_t>(m.WParam));
      if (across != 0) {
        QScrollBar* bar = p->horizontalScrollBar();
        bar->setValue(bar->value() + across * QFontMetrics(p->font()).averageCharWidth());
      }
      m.Result = 1;
      return;
    }
    case EM_SCROLLCARET:
      // A one-line field keeps its caret in view by itself.
      if (auto* p = Plain(Widget()); p && HandleAllocated()) p->ensureCursorVisible();
      m.Result = 1;
      return;
    case EM_LINEINDEX: {
      // -1: the line of the caret.
      const WideString w = rtl::ToWide(text_);
      const auto lines = EditLines(w);
      auto line = static_cast<Integer>(static_cast<intptr_t>(m.WParam));
      if (line < 0) line = LineOfCharacter(lines, CharacterCount(w, SelStart()));
      m.Result = line < static_cast<Integer>(lines.size()) ? lines[static_cast<size_t>(line)].Start
                                                           : static_cast<LRESULT>(-1);
      return;
    }
    case EM_LINEFROMCHAR: {
      // -1: the line of the selection's start.
      const WideString w = rtl::ToWide(text_);
      auto index = static_cast<Integer>(static_cast<intptr_t>(m.WParam));
      if (index < 0) index = CharacterCount(w, SelStart());
      m.Result = LineOfCharacter(EditLines(w), index);
      return;
    }
    case EM_GETLINE: {
      // The line's bytes (UTF-8, whole characters only) into the buffer
      // whose first Word gives its size; no NUL is added. The answer is
      // the number of bytes copied.
      m.Result = 0;
      auto* buffer = reinterpret_cast<char*>(m.LParam);
      if (!buffer) return;
      Word size = 0;
      std::memcpy(&size, buffer, sizeof size);
      const WideString w = rtl::ToWide(text_);
      const auto lines = EditLines(w);
      const auto line = static_cast<size_t>(m.WParam);
      if (line >= lines.size()) return;
      const Integer from = UnitIndex(w, lines[line].Start);
      const Integer to = UnitIndex(w, lines[line].Start + lines[line].Length);
      const std::string bytes = rtl::ToAnsi(w.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
      size_t n = std::min<size_t>(size, bytes.size());
      while (n > 0 && n < bytes.size() && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80) --n;
      std::memcpy(buffer, bytes.data(), n);
      m.Result = static_cast<LRESULT>(n);
      return;
    }
    case EM_REPLACESEL: {
      // The selection (or nothing, at the caret) becomes the NUL-ended
      // UTF-8 text; the caret stands after it. The field makes the change,
      // so OnChange fires as for typing; a read-only edit takes it too.
      const char* with = reinterpret_cast<const char*>(m.LParam);
      if (!with) return;
      const QString text = QString::fromUtf8(with);
      if (auto* e = Line(Widget())) {
        e->insert(text);
      } else if (auto* p = Plain(Widget())) {
        QString plain = text;
        plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QTextCursor c = p->textCursor();
        c.insertText(plain);
        p->setTextCursor(c);
      }
      return;
    }
    case EM_CHARFROMPOS: {
      // The character nearest the client point (the caret's place a click
      // there would give) in the low word, its line in the high word.
      m.Result = 0;
      if (!HandleAllocated()) return;
      const TPoint offset = WidgetClientOffset();
      const QPoint at(GET_X_LPARAM(m.LParam) + offset.X, GET_Y_LPARAM(m.LParam) + offset.Y);
      const WideString w = rtl::ToWide(text_);
      Integer index = 0;
      if (auto* e = Line(Widget())) {
        index = CharacterCount(w, e->cursorPositionAt(at));
      } else if (auto* p = Plain(Widget())) {
        const QTextCursor c = p->cursorForPosition(p->viewport()->mapFrom(p, at));
        index = CharacterCount(w, FromFieldPos(p, c.position()));
      }
      const Integer line = LineOfCharacter(EditLines(w), index);
      m.Result = MakeLParam(static_cast<Word>(index), static_cast<Word>(line));
      return;
    }
    case EM_POSFROMCHAR: {
      // The client point where a character's cell starts (the caret's
      // place before it); -1 for an index outside the text.
      m.Result = static_cast<LRESULT>(-1);
      if (!HandleAllocated()) return;
      const auto index = static_cast<int>(static_cast<intptr_t>(m.WParam));
      QPoint at;
      if (auto* e = Line(Widget())) {
        const QString shown = e->displayText();
        if (index < 0 || index > shown.size()) return;
        const int caret = e->cursorPosition();
        const QRect cr = e->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QFontMetrics fm(e->font());
        const int shift = index >= caret ? fm.horizontalAdvance(shown.mid(caret, index - caret))
                                         : -fm.horizontalAdvance(shown.mid(index, caret - index));
        at = QPoint(cr.center().x() + shift, cr.top());
      } else if (auto* p = Plain(Widget())) {
        // The index counts characters with a line break as two, the field
        // UTF-16 units with a line break as one.
        const WideString w = rtl::ToWide(text_);
        if (index < 0 || index > CharacterCount(w, static_cast<Integer>(w.size()))) return;
        QTextCursor c(p->document());
        c.setPosition(std::min(ToFieldPos(p, UnitIndex(w, index)), p->document()->characterCount() - 1));
        at = p->cursorRect(c).topLeft() + p->viewport()->pos();
      } else {
        return;
      }
      const TPoint offset = WidgetClientOffset();
      m.Result = MakeLParam(static_cast<Word>(at.x() - offset.X), static_cast<Word>(at.y() - offset.Y));
      return;
    }
    case EM_SETREADONLY:
      SetReadOnly(m.WParam != 0);
      m.Result = 1;
      return;
    default: TWinControl::Dispatch(m);
  }
}

}  // namespace vcl
