/*
 * Carries drag and drop between the program's windows and other programs by modelling the
 * desktop's data objects, drop sources and drop targets on top of Qt. For a drag out, a data
 * object is turned into Qt MIME data and run by QDrag; for a drag in, an event filter on the
 * registered window turns Qt's events into calls on its target, with foreign data first packed
 * into numbered blocks. A queued script replaces QDrag with an in-process session that calls the
 * same targets directly. A target must be entered before it is moved over or dropped on, because
 * it decides on entry whether it accepts. The registry of targets, the queued script and the rich
 * text switch are process-wide state held in function-local statics.
 */
#include "vcl/Voedd.h"

#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <map>

#include "rtl/Exceptions.h"
#include "vcl/Controls.h"
#include "vcl/Messages.h"
#include "vcl/QtHost.h"

namespace vcl {

namespace {

constexpr Integer kDragAltKey = 0x0020;  // MK_ALT

// Off until SetOleRichTextEnabled turns it on. It governs both ends: a source refuses to hand out
// rich text while it is off, and a target neither accepts a drag for its rich text nor reads it on
// a drop.
bool& RichTextSwitch() {
  static bool on = false;
  return on;
}

// Low byte first, whatever the machine's own order, so 20 becomes the bytes 14 00 00 00 in
// hexadecimal. GetU32 is its inverse.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The caller must have checked that four bytes exist from the given position, as there is no
// bounds check here. The cast to unsigned char keeps a byte such as FF from being sign-extended
// over the higher bytes.
uint32_t GetU32(const std::string& in, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return v;
}

// Writes UTF-16 units, so a character outside the basic plane takes four bytes. The two closing
// zero bytes are the terminator that FromUtf16LeBlock looks for; an empty string still yields
// those two bytes.
std::string Utf16LeOf(const QString& s) {
  std::string out;
  for (QChar c : s) {
    out.push_back(static_cast<char>(c.unicode() & 0xFF));
    out.push_back(static_cast<char>(c.unicode() >> 8));
  }
  out.append(2, '\0');
  return out;
}

// Reads units until a zero unit or until fewer than two bytes remain, so an unterminated block or
// an odd last byte is tolerated. The end position is that of the zero unit, not past it: a
// one-letter name starting at 20 reports 22, and the next name starts at 24.
QString FromUtf16LeBlock(const std::string& bytes, size_t from = 0, size_t* end = nullptr) {
  QString text;
  size_t i = from;
  for (; i + 1 < bytes.size(); i += 2) {
    const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                static_cast<unsigned char>(bytes[i + 1]) << 8);
    if (!unit) break;
    text += QChar(unit);
  }
  if (end) *end = i;
  return text;
}

// Without a zero byte, find gives npos and substr then returns the whole block, so unterminated
// text is kept in full.
std::string UpToZero(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

// The desktop's type of a registered format that has no type of its own.
QString DragPrivateMime(TClipboardFormat format) {
  // ForeignDataObject takes the name back out of this type, so a private format survives a drag
  // out and back in by name and not by number.
  return "application/x-clipboard-format;name=\"" + QString::fromStdString(GetClipboardFormatName(format)) + "\"";
}

// Must match the opening of what DragPrivateMime builds, character for character; if one changes
// without the other, private formats are no longer recognised on the way in.
constexpr const char* kPrivatePrefix = "application/x-clipboard-format;name=\"";

// An enumerator over a fixed list of formats.
class TListEnumFormatEtc : public IEnumFormatEtc {
 public:
  // The position is a parameter so that Clone can continue from where the original stands.
  TListEnumFormatEtc(std::vector<TClipboardFormat> list, Cardinal position) : list_(std::move(list)), pos_(position) {}
  // Hands out as many as remain and reports S_FALSE when that is fewer than asked: asking for 2
  // with 1 left writes one entry, sets fetched to 1 and returns S_FALSE. The caller's array must
  // have room for count entries.
  HRESULT Next(Cardinal count, TFormatEtc* out, Cardinal* fetched) override {
    Cardinal n = 0;
    while (n < count && pos_ < list_.size()) out[n++] = TFormatEtc{list_[pos_++]};
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  // Skipping past the end stops at the end and answers S_FALSE; skipping exactly to the end still
  // counts as success.
  HRESULT Skip(Cardinal count) override {
    if (pos_ + count > list_.size()) {
      pos_ = static_cast<Cardinal>(list_.size());
      return S_FALSE;
    }
    pos_ += count;
    return S_OK;
  }
  HRESULT Reset() override {
    pos_ = 0;
    return S_OK;
  }
  HRESULT Clone(std::shared_ptr<IEnumFormatEtc>& out) override {
    out = std::make_shared<TListEnumFormatEtc>(list_, pos_);
    return S_OK;
  }

 private:
  std::vector<TClipboardFormat> list_;
  Cardinal pos_;
};

// ---- the registry of drop targets and Qt's side of it ----

class TDropBridge;

// The registry shares ownership of the target but merely watches the bridge, which belongs to the
// window's widget and dies with it.
struct TRegistration {
  std::shared_ptr<TVOEDropTarget> target;
  QPointer<TDropBridge> bridge;
};

std::map<TWinControl*, TRegistration>& DropRegistry() {
  static std::map<TWinControl*, TRegistration> r;
  return r;
}

// The mouse keys as the class library reports them, with the Alt key that
// drag feedback also reads.
Integer KeyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  return MouseKeysOf(buttons, mods) | ((mods & Qt::AltModifier) ? kDragAltKey : 0);
}

// EffectsOf and ActionsOf translate whole sets of effects, while ActionOf must settle on a single
// one.
Integer EffectsOf(Qt::DropActions actions) {
  Integer e = DROPEFFECT_NONE;
  if (actions & Qt::CopyAction) e |= DROPEFFECT_COPY;
  if (actions & Qt::MoveAction) e |= DROPEFFECT_MOVE;
  if (actions & Qt::LinkAction) e |= DROPEFFECT_LINK;
  return e;
}

// When several effects are set, move wins over copy and copy over link, so copy and move together
// give a move. No known effect gives IgnoreAction, which Qt treats as a refusal.
Qt::DropAction ActionOf(Integer effect) {
  if (effect & DROPEFFECT_MOVE) return Qt::MoveAction;
  if (effect & DROPEFFECT_COPY) return Qt::CopyAction;
  if (effect & DROPEFFECT_LINK) return Qt::LinkAction;
  return Qt::IgnoreAction;
}

Qt::DropActions ActionsOf(Integer effects) {
  Qt::DropActions a;
  if (effects & DROPEFFECT_COPY) a |= Qt::CopyAction;
  if (effects & DROPEFFECT_MOVE) a |= Qt::MoveAction;
  if (effects & DROPEFFECT_LINK) a |= Qt::LinkAction;
  return a;
}

// What another program's drag offers, as the numbered formats: read once
// when the drag enters or drops.
std::shared_ptr<IDataObject> ForeignDataObject(const QMimeData* mime) {
  // The order of the blocks matters: TBlockDataObject answers with the first block of a format, so
  // a private type further down that repeats a format already added does not replace it.
  std::vector<std::pair<TClipboardFormat, std::string>> blocks;
  if (!mime) return std::make_shared<TBlockDataObject>(blocks);
  QStringList files;
  QString link;
  // Local files are all collected, but of the web links just the first is kept, since the link
  // format holds one address.
  for (const QUrl& url : mime->urls()) {
    if (url.isLocalFile())
      files << url.toLocalFile();
    else if (link.isEmpty() && (url.scheme() == "http" || url.scheme() == "https"))
      link = url.toString();
  }
  bool textListed = false;
  if (mime->hasText()) {
    const QString text = mime->text();
    // A file manager's text that only repeats the files it drags is no
    // text of its own.
    QStringList lines = text.split(QRegularExpression("[\r\n]+"), Qt::SkipEmptyParts);
    // Starts true only when there are both files and lines, and a single line that names none of
    // the files turns it false. Two dragged paths followed by a line of notes therefore count as
    // real text and are kept whole. Each line is tried both as a plain path and as a file URL.
    bool repeatsFiles = !files.isEmpty() && !lines.isEmpty();
    for (const QString& line : lines) {
      const QString t = line.trimmed();
      if (!files.contains(t) && !files.contains(QUrl(t).toLocalFile())) repeatsFiles = false;
    }
    if (!repeatsFiles) {
      const QByteArray utf8 = text.toUtf8();
      blocks.emplace_back(CF_TEXT, std::string(utf8.constData(), static_cast<size_t>(utf8.size())) + '\0');
      blocks.emplace_back(CF_UNICODETEXT, Utf16LeOf(text));
      textListed = true;
    }
  }
  // Both names stand for the same format, so the loop stops at the first one present and adds one
  // block. The data is cut at its first zero and given exactly one terminator.
  for (const char* type : {"text/rtf", "application/rtf"}) {
    if (!mime->hasFormat(type)) continue;
    const QByteArray rtf = mime->data(type);
    blocks.emplace_back(CF_RICHTEXT(), UpToZero(std::string(rtf.constData(), static_cast<size_t>(rtf.size()))) + '\0');
    break;
  }
  if (!link.isEmpty()) {
    const std::string url = link.toStdString();
    blocks.emplace_back(CF_URL(), url + '\0');
    // A link's text is the link, as browsers offer it beside the link.
    if (!textListed) {
      blocks.emplace_back(CF_TEXT, url + '\0');
      blocks.emplace_back(CF_UNICODETEXT, Utf16LeOf(link));
    }
  }
  if (!files.isEmpty()) {
    std::vector<AnsiString> names;
    for (const QString& f : files) names.push_back(f.toStdString());
    blocks.emplace_back(CF_HDROP, BuildDropFilesBlock(names));
  }
  for (const QString& type : mime->formats()) {
    if (!type.startsWith(kPrivatePrefix) || !type.endsWith('"')) continue;
    // Removes the prefix and the closing quote, leaving the bare name that is registered again
    // here to get its number.
    const QString name = type.mid(static_cast<qsizetype>(std::strlen(kPrivatePrefix)),
                                  type.size() - static_cast<qsizetype>(std::strlen(kPrivatePrefix)) - 1);
    const TClipboardFormat f = RegisterClipboardFormat(name.toStdString());
    // Rich text is taken from its own MIME types above, so a private type of that name is passed
    // over, as is a name that could not be registered.
    if (!f || f == CF_RICHTEXT()) continue;
    const QByteArray d = mime->data(type);
    // Private data is passed on byte for byte, without an added terminator, because its layout
    // belongs to the format; the grid formats, for instance, carry binary numbers.
    blocks.emplace_back(f, std::string(d.constData(), static_cast<size_t>(d.size())));
  }
  return std::make_shared<TBlockDataObject>(std::move(blocks));
}

// The desktop's types of a data object's formats, for a drag out.
QMimeData* MimeOfDataObject(IDataObject& data) {
  // The caller takes over the returned object; DoDragDrop hands it to its QDrag, which then owns
  // it. An object that cannot list its formats gives empty MIME data, not null.
  auto* mime = new QMimeData;
  std::shared_ptr<IEnumFormatEtc> en;
  if (data.EnumFormatEtc(DATADIR_GET, en) != S_OK || !en) return mime;
  TFormatEtc fe;
  Cardinal got = 0;
  bool unicode = false;
  while (en->Next(1, &fe, &got) == S_OK && got == 1) {
    TStgMedium m;
    // An enumerator may list a format that the object then refuses, as TSourceEnumFormatEtc does
    // with its text formats when the text is empty. Such a format is left out.
    if (data.GetData(fe, m) != S_OK || !m.hGlobal) continue;
    const std::string& b = *m.hGlobal;
    // Qt has one slot for plain text, and the Unicode form takes it in either order: listed later
    // it overwrites the CF_TEXT form, listed earlier it sets the flag that keeps CF_TEXT out.
    if (fe.cfFormat == CF_UNICODETEXT) {
      mime->setText(FromUtf16LeBlock(b));
      unicode = true;
    } else if (fe.cfFormat == CF_TEXT) {
      if (!unicode) mime->setText(QString::fromUtf8(UpToZero(b)));
    } else if (fe.cfFormat == CF_RICHTEXT()) {
      // Tested before the range of registered formats below, so that rich text leaves under the
      // standard type other programs read and not under a private one.
      mime->setData("text/rtf", QByteArray::fromStdString(UpToZero(b)));
    } else if (fe.cfFormat >= 0xC000) {
      mime->setData(DragPrivateMime(fe.cfFormat), QByteArray(b.data(), static_cast<qsizetype>(b.size())));
    }
  }
  return mime;
}

// Turns Qt's drag events on a registered window into the target's calls.
class TDropBridge : public QObject {
 public:
  // Being a child of the widget, the bridge is deleted with it, and its destructor then removes
  // the registration, so the registry does not keep an entry for a widget that is gone.
  TDropBridge(TWinControl* control, QWidget* widget) : QObject(widget), control_(control) {}
  ~TDropBridge() override {
    auto& r = DropRegistry();
    auto it = r.find(control_);
    // The entry is removed only while it still names this bridge. After a revoke it is already
    // gone, and an entry made by a newer registration of the same window must stay.
    if (it != r.end() && it->second.bridge == this) r.erase(it);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop: break;
      case QEvent::DragLeave: {
        if (auto t = Target()) Guarded(control_, [&] { t->DragLeave(); });
        data_.reset();
        return true;
      }
      default: return false;
    }
    auto* d = static_cast<QDropEvent*>(event);
    auto* w = qobject_cast<QWidget*>(watched);
    // Holding a shared pointer here keeps the target alive through the calls below, even if a
    // handler revokes the window's registration.
    std::shared_ptr<TVOEDropTarget> t = Target();
    if (!t || !w) return false;
    const QPoint g = w->mapToGlobal(d->position().toPoint());
    const TPoint pt{g.x(), g.y()};
    const Integer keys = KeyStateOf(d->buttons(), d->modifiers());
    // The effect goes in as the set the source allows and comes back as the target's choice. It
    // starts afresh from Qt's possible actions at each event, so a refusal at one point does not
    // carry over to the next.
    Integer effect = EffectsOf(d->possibleActions());
    Guarded(control_, [&] {
      if (event->type() == QEvent::DragEnter) {
        data_ = ForeignDataObject(d->mimeData());
        t->DragEnter(data_, keys, pt, effect);
      } else if (event->type() == QEvent::DragMove) {
        t->DragOver(keys, pt, effect);
      } else {
        // The foreign data is read again on the drop and not taken from the copy made on entry.
        t->Drop(ForeignDataObject(d->mimeData()), keys, pt, effect);
        data_.reset();
      }
    });
    if (event->type() == QEvent::DragEnter) {
      // Entered even when refused, so that the moves keep coming and the
      // target can tell what lies under the pointer, as the desktop's
      // drag does.
      d->setDropAction(effect ? ActionOf(effect) : Qt::IgnoreAction);
      d->accept();
      if (!effect) static_cast<QDragMoveEvent*>(d)->ignore(QRect(d->position().toPoint(), QSize(1, 1)));
    } else if (effect) {
      d->setDropAction(ActionOf(effect));
      d->accept();
    } else {
      d->ignore();
    }
    return true;
  }

 private:
  std::shared_ptr<TVOEDropTarget> Target() const {
    auto it = DropRegistry().find(control_);
    return it == DropRegistry().end() ? nullptr : it->second.target;
  }
  TWinControl* control_;
  std::shared_ptr<IDataObject> data_;
};

// ---- the in-process session ----

std::vector<TDragStep>& QueuedScript() {
  static std::vector<TDragStep> s;
  return s;
}
bool& ScriptQueued() {
  static bool q = false;
  return q;
}

// The registered target under a screen point: the deepest showing window
// that holds it.
std::pair<TWinControl*, std::shared_ptr<TVOEDropTarget>> TargetAt(TPoint screen) {
  // Depth is the number of parents, so a grid on a panel on a form has depth 2 and wins over the
  // panel at 1 and the form at 0. The comparison is strict: at equal depth the first one found in
  // the registry stays. Hidden windows and points outside the client rectangle are passed over,
  // and with no match both results are null.
  TWinControl* best = nullptr;
  std::shared_ptr<TVOEDropTarget> target;
  int bestDepth = -1;
  for (auto& [control, reg] : DropRegistry()) {
    if (!control->Showing()) continue;
    const TPoint p = control->ScreenToClient(screen);
    if (p.X < 0 || p.Y < 0 || p.X >= control->Width() || p.Y >= control->Height()) continue;
    int depth = 0;
    for (TWinControl* q = control->Parent(); q; q = q->Parent()) ++depth;
    if (depth > bestDepth) {
      best = control;
      target = reg.target;
      bestDepth = depth;
    }
  }
  return {best, target};
}

// Plays the desktop's drag loop over a fixed list of steps. Each step first asks whether to go on,
// and only then moves over a target, so a release drops on the target found by the step before it.
// Pressed over a grid, then released, gives DragEnter, then Drop. The effect stays at none unless
// Drop is actually called.
HRESULT RunSession(const std::shared_ptr<IDataObject>& data, TVOEDropSource* source, Integer okEffects,
                   const std::vector<TDragStep>& steps, Integer& effect) {
  std::shared_ptr<TVOEDropTarget> over;
  Integer last = DROPEFFECT_NONE;
  effect = DROPEFFECT_NONE;
  for (const TDragStep& step : steps) {
    QCursor::setPos(step.Screen.X, step.Screen.Y);
    HRESULT r;
    // Without a source, as in a foreign drag, the desktop's usual rule is applied: Escape cancels,
    // a held left button continues and a released one drops.
    if (source)
      r = source->QueryContinueDrag(step.Escape, step.KeyState);
    else
      r = step.Escape ? DRAGDROP_S_CANCEL : (step.KeyState & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
    if (r == DRAGDROP_S_CANCEL) {
      if (over) over->DragLeave();
      return DRAGDROP_S_CANCEL;
    }
    if (r == DRAGDROP_S_DROP) {
      if (!over) return DRAGDROP_S_DROP;
      // A target whose last answer was no effect is left, not dropped on.
      if (last == DROPEFFECT_NONE) {
        over->DragLeave();
        return DRAGDROP_S_DROP;
      }
      Integer e = okEffects;
      over->Drop(data, step.KeyState, step.Screen, e);
      effect = e;
      return DRAGDROP_S_DROP;
    }
    auto [control, target] = TargetAt(step.Screen);
    (void)control;
    // Reset to the allowed effects for each step, because the target overwrites it with its
    // answer.
    Integer e = okEffects;
    // The old target is left before the new one is entered, so two targets are never entered at
    // once. Moving onto a place without a target also leaves the old one and makes the effect
    // none.
    if (target != over) {
      if (over) over->DragLeave();
      over = target;
      if (over)
        over->DragEnter(data, step.KeyState, step.Screen, e);
      else
        e = DROPEFFECT_NONE;
    } else if (over) {
      over->DragOver(step.KeyState, step.Screen, e);
    } else {
      e = DROPEFFECT_NONE;
    }
    last = e;
    if (source) source->GiveFeedback(e);
  }
  // The steps ran out with the button still down, so the drag ends as a cancel and the target is
  // told that it was left.
  if (over) over->DragLeave();
  return DRAGDROP_S_CANCEL;
}

}  // namespace

// ---- formats ----

TClipboardFormat CF_RICHTEXT() {
  // The static registers the name on the first call and keeps the number for later ones. Because
  // the number is known only at run time, these formats are compared with if statements and cannot
  // be case labels. The three functions below work alike.
  static const TClipboardFormat f = RegisterClipboardFormat("Rich Text Format");
  return f;
}
TClipboardFormat CF_GRIDCOLUMN() {
  static const TClipboardFormat f = RegisterClipboardFormat("Grid Column");
  return f;
}
TClipboardFormat CF_GRIDCELLS() {
  static const TClipboardFormat f = RegisterClipboardFormat("TVadOdizadEzev Cells");
  return f;
}
TClipboardFormat CF_URL() {
  static const TClipboardFormat f = RegisterClipboardFormat("UniformResourceLocator");
  return f;
}

bool OleRichTextEnabled() { return RichTextSwitch(); }
void SetOleRichTextEnabled(bool on) { RichTextSwitch() = on; }

// Lays out a 20-byte header, then the names, each with its terminator, then one more empty
// terminator that closes the list. The names "a" and "bc" give 20 + 2 + 3 + 1 = 26 bytes in the
// narrow form and 20 + 4 + 6 + 2 = 32 in the wide one. GetFileList reads the start at byte 0 and
// the wide flag at byte 16, so the two must change together.
std::string BuildDropFilesBlock(const std::vector<AnsiString>& names, bool wide) {
  std::string out;
  PutU32(out, 20);  // where the names start
  PutU32(out, 0);   // the drop point
  PutU32(out, 0);
  PutU32(out, 0);  // not in the non-client area
  PutU32(out, wide ? 1 : 0);
  for (const AnsiString& n : names) {
    if (wide)
      out += Utf16LeOf(QString::fromStdString(n));
    else
      out += n + '\0';
  }
  out.append(wide ? 2 : 1, '\0');
  return out;
}

// ---- the source data object ----

TSourceEnumFormatEtc::TSourceEnumFormatEtc(bool hasColumn, bool hasCells, Cardinal position)
    : hasColumn_(hasColumn), hasCells_(hasCells), position_(position) {
  // The three text formats are listed whatever the object holds; only the grid formats depend on
  // the flags. Being listed is thus no promise, and QueryGetData decides what can be had.
  list_ = {CF_TEXT, CF_UNICODETEXT, CF_RICHTEXT()};
  if (hasColumn) list_.push_back(CF_GRIDCOLUMN());
  if (hasCells) list_.push_back(CF_GRIDCELLS());
}

HRESULT TSourceEnumFormatEtc::Next(Cardinal count, TFormatEtc* out, Cardinal* fetched) {
  Cardinal n = 0;
  while (n < count && position_ < list_.size()) out[n++] = TFormatEtc{list_[position_++]};
  if (fetched) *fetched = n;
  return n == count ? S_OK : S_FALSE;
}

HRESULT TSourceEnumFormatEtc::Skip(Cardinal count) {
  if (position_ + count > list_.size()) {
    position_ = static_cast<Cardinal>(list_.size());
    return S_FALSE;
  }
  position_ += count;
  return S_OK;
}

HRESULT TSourceEnumFormatEtc::Reset() {
  position_ = 0;
  return S_OK;
}

HRESULT TSourceEnumFormatEtc::Clone(std::shared_ptr<IEnumFormatEtc>& out) {
  // The list follows entirely from the two flags, so passing them on with the position rebuilds
  // the same enumeration at the same place.
  out = std::make_shared<TSourceEnumFormatEtc>(hasColumn_, hasCells_, position_);
  return S_OK;
}

TSourceDataObject::TSourceDataObject(AnsiString text, AnsiString richText, Integer column,
                                     std::shared_ptr<const std::string> cellStream)
    : text_(std::move(text)), richText_(std::move(richText)), column_(column), cells_(std::move(cellStream)) {}

// Asks for exactly TYMED_HGLOBAL, whereas TBlockDataObject is content if that bit is among others.
// A column of -1 means that no column is dragged, a null cell stream that there are no cells, and
// empty text rules out all three text formats.
HRESULT TSourceDataObject::QueryGetData(const TFormatEtc& f) {
  if (f.dwAspect != DVASPECT_CONTENT || f.tymed != TYMED_HGLOBAL) return DV_E_FORMATETC;
  if (!text_.empty() && (f.cfFormat == CF_TEXT || f.cfFormat == CF_UNICODETEXT)) return S_OK;
  if (!text_.empty() && f.cfFormat == CF_RICHTEXT() && RichTextSwitch()) return S_OK;
  if (cells_ && f.cfFormat == CF_GRIDCELLS()) return S_OK;
  if (column_ != -1 && f.cfFormat == CF_GRIDCOLUMN()) return S_OK;
  return DV_E_FORMATETC;
}

HRESULT TSourceDataObject::GetData(const TFormatEtc& f, TStgMedium& medium) {
  // Cleared first, so that a refusal leaves the caller an empty medium and no block from an
  // earlier call.
  medium = TStgMedium{};
  if (QueryGetData(f) != S_OK) return DV_E_FORMATETC;
  std::string block;
  if (f.cfFormat == CF_TEXT) {
    block = text_ + '\0';
  } else if (f.cfFormat == CF_UNICODETEXT) {
    block = Utf16LeOf(QString::fromUtf8(text_.data(), static_cast<qsizetype>(text_.size())));
  } else if (f.cfFormat == CF_RICHTEXT()) {
    if (richText_.empty()) return DV_E_FORMATETC;
    block = richText_ + '\0';
  } else if (f.cfFormat == CF_GRIDCOLUMN()) {
    // Four bytes, low byte first, as GetInteger reads them back.
    PutU32(block, static_cast<uint32_t>(column_));
  } else {
    // Cells are preceded by their byte count, so a stream of 5 bytes makes a block of 9. GetStream
    // relies on the count to tell the stream from anything that follows it. This branch is left to
    // the cells because QueryGetData has already refused unknown formats.
    PutU32(block, static_cast<uint32_t>(cells_->size()));
    block += *cells_;
  }
  medium.tymed = TYMED_HGLOBAL;
  medium.hGlobal = std::make_shared<const std::string>(std::move(block));
  return S_OK;
}

HRESULT TSourceDataObject::GetDataHere(const TFormatEtc&, TStgMedium&) { return DV_E_FORMATETC; }
HRESULT TSourceDataObject::SetData(const TFormatEtc&, const TStgMedium&) { return DV_E_FORMATETC; }

// Copies the request without its target device and answers E_NOTIMPL, so the caller learns that
// there is no separate canonical form to ask for.
HRESULT TSourceDataObject::GetCanonicalFormatEtc(const TFormatEtc& in, TFormatEtc& out) {
  out = in;
  out.ptd = nullptr;
  return E_NOTIMPL;
}

HRESULT TSourceDataObject::EnumFormatEtc(Cardinal direction, std::shared_ptr<IEnumFormatEtc>& out) {
  if (direction != DATADIR_GET) {
    out.reset();
    return E_NOTIMPL;
  }
  out = std::make_shared<TSourceEnumFormatEtc>(column_ != -1, cells_ != nullptr);
  return S_OK;
}

HRESULT TSourceDataObject::DAdvise() { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT TSourceDataObject::DUnadvise() { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT TSourceDataObject::EnumDAdvise(const void** out) {
  if (out) *out = nullptr;
  return OLE_E_ADVISENOTSUPPORTED;
}

// ---- a data object of fixed blocks ----

TBlockDataObject::TBlockDataObject(std::vector<std::pair<TClipboardFormat, std::string>> blocks, bool enumerable)
    : blocks_(std::move(blocks)), enumerable_(enumerable) {}

// Blocks are searched in the order given. An empty block still counts as present, since just the
// format number is compared.
HRESULT TBlockDataObject::QueryGetData(const TFormatEtc& f) {
  if (f.dwAspect != DVASPECT_CONTENT || !(f.tymed & TYMED_HGLOBAL)) return DV_E_FORMATETC;
  for (const auto& b : blocks_)
    if (b.first == f.cfFormat) return S_OK;
  return DV_E_FORMATETC;
}

HRESULT TBlockDataObject::GetData(const TFormatEtc& f, TStgMedium& medium) {
  medium = TStgMedium{};
  if (QueryGetData(f) != S_OK) return DV_E_FORMATETC;
  for (const auto& b : blocks_) {
    if (b.first != f.cfFormat) continue;
    medium.tymed = TYMED_HGLOBAL;
    // The caller gets a copy of its own, which stays valid after this data object is gone.
    medium.hGlobal = std::make_shared<const std::string>(b.second);
    return S_OK;
  }
  return DV_E_FORMATETC;
}

HRESULT TBlockDataObject::GetCanonicalFormatEtc(const TFormatEtc& in, TFormatEtc& out) {
  out = in;
  out.ptd = nullptr;
  return E_NOTIMPL;
}

HRESULT TBlockDataObject::EnumFormatEtc(Cardinal direction, std::shared_ptr<IEnumFormatEtc>& out) {
  out.reset();
  // An object made as not enumerable still answers GetData for its formats but cannot be listed,
  // so TEnumFormats cannot read it: its SetDataObject asserts that there is an enumerator.
  if (direction != DATADIR_GET || !enumerable_) return E_NOTIMPL;
  std::vector<TClipboardFormat> list;
  for (const auto& b : blocks_) list.push_back(b.first);
  out = std::make_shared<TListEnumFormatEtc>(std::move(list), 0);
  return S_OK;
}

HRESULT TBlockDataObject::EnumDAdvise(const void** out) {
  if (out) *out = nullptr;
  return OLE_E_ADVISENOTSUPPORTED;
}

// ---- the reader of foreign objects ----

void TEnumFormats::SetDataObject(const std::shared_ptr<IDataObject>& data) {
  data_ = data;
  enum_.reset();
  valid_ = false;
  steps_ = 0;
  const HRESULT r = data ? data->EnumFormatEtc(DATADIR_GET, enum_) : E_POINTER;
  RTL_ASSERT_MSG(r == S_OK && enum_, "Cannot get the format enumerator");
  Restart();
}

void TEnumFormats::Restart() {
  if (enum_) enum_->Reset();
  valid_ = false;
  steps_ = 0;
  Advance();
}

// The one place where the position moves. The current format has meaning only while valid_ is
// true, and steps_ counts the formats reached since the last restart.
bool TEnumFormats::Advance() {
  Cardinal got = 0;
  valid_ = enum_ && enum_->Next(1, &current_, &got) == S_OK && got == 1;
  if (valid_) ++steps_;
  return valid_;
}

// Searches from the start each time, so questions can be asked in any order. On success the reader
// is left standing on the match, and GetMedium depends on that: the getters below call HasFormat
// first, then GetMedium.
bool TEnumFormats::HasFormat(TClipboardFormat format) {
  Restart();
  while (valid_) {
    if (current_.cfFormat == format) return true;
    Advance();
  }
  return false;
}

// Asks on a copy of the current format with the wanted storage kind, so the enumeration itself is
// not disturbed. Success without a block counts as failure, which lets callers use the block
// unchecked.
bool TEnumFormats::GetMedium(Cardinal tymed, TStgMedium& medium) {
  if (!valid_ || !data_) return false;
  TFormatEtc f = current_;
  f.tymed = tymed;
  return data_->GetData(f, medium) == S_OK && medium.hGlobal != nullptr;
}

// A missing format, a refused one and a block under four bytes all give -1, the same value that
// TSourceDataObject uses for no column.
Integer TEnumFormats::GetInteger(TClipboardFormat format) {
  TStgMedium m;
  if (!HasFormat(format) || !GetMedium(TYMED_HGLOBAL, m) || m.hGlobal->size() < 4) return -1;
  return static_cast<Integer>(static_cast<int32_t>(GetU32(*m.hGlobal, 0)));
}

bool TEnumFormats::GetStream(TClipboardFormat format, std::string& stream) {
  stream.clear();
  TStgMedium m;
  if (!HasFormat(format) || !GetMedium(TYMED_HGLOBAL, m) || m.hGlobal->size() < 4) return false;
  // A count beyond the block reads what the block holds.
  const size_t count = std::min<size_t>(GetU32(*m.hGlobal, 0), m.hGlobal->size() - 4);
  stream.assign(*m.hGlobal, 4, count);
  return true;
}

AnsiString TEnumFormats::GetText(TClipboardFormat format) {
  TStgMedium m;
  if (!HasFormat(format) || !GetMedium(TYMED_HGLOBAL, m)) return {};
  return UpToZero(*m.hGlobal);
}

std::vector<AnsiString> TEnumFormats::GetFileList() {
  std::vector<AnsiString> names;
  TStgMedium m;
  // The header must be complete before its fields at 0 and 16 are read. A start position beyond
  // the block is harmless, as the loop then does not run and the list is empty.
  if (!HasFormat(CF_HDROP) || !GetMedium(TYMED_HGLOBAL, m) || m.hGlobal->size() < 20) return names;
  const std::string& b = *m.hGlobal;
  const bool wide = GetU32(b, 16) != 0;
  size_t at = GetU32(b, 0);
  while (at < b.size()) {
    if (wide) {
      size_t end = at;
      const QString name = FromUtf16LeBlock(b, at, &end);
      if (name.isEmpty()) break;
      names.push_back(name.toStdString());
      // Steps over the two-byte terminator of the name; the narrow form below steps over one. An
      // empty name marks the end of the list in both forms.
      at = end + 2;
    } else {
      const size_t end = b.find('\0', at);
      if (end == std::string::npos || end == at) break;
      names.push_back(b.substr(at, end - at));
      at = end + 1;
    }
  }
  return names;
}

// Walks the whole list, leaving the reader past the end; the next HasFormat restarts it.
// CF_UNICODETEXT sets no flag, so it is CF_TEXT that marks a drag as text.
TDropFormats TEnumFormats::ListedFormats() {
  TDropFormats f = 0;
  Restart();
  while (valid_) {
    const TClipboardFormat c = current_.cfFormat;
    if (c == CF_TEXT) f |= dfText;
    if (c == CF_HDROP) f |= dfFiles;
    if (c == CF_GRIDCOLUMN()) f |= dfColumn;
    if (c == CF_RICHTEXT()) f |= dfRichText;
    if (c == CF_URL()) f |= dfURL;
    if (c == CF_GRIDCELLS()) f |= dfCells;
    Advance();
  }
  return f;
}

// ---- the drop target ----

Integer TVOEDropTarget::ChooseEffect(Integer keyState, Integer allowed) const {
  if (!accepted_) return DROPEFFECT_NONE;
  if (keyState & MK_CONTROL) return DROPEFFECT_COPY;
  return (allowed & DROPEFFECT_MOVE) ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
}

HRESULT TVOEDropTarget::DragEnter(const std::shared_ptr<IDataObject>& data, Integer keyState, TPoint, Integer& effect) {
  TEnumFormats formats(data);
  formats_ = formats.ListedFormats();
  // Decided once per drag and kept in accepted_, on which DragOver and Drop rely without reading
  // the formats again. Rich text counts as text but needs the process switch too, and grid cells
  // are accepted without any of the Accept settings.
  accepted_ = ((formats_ & dfText) && AcceptText) || ((formats_ & dfFiles) && AcceptFiles) ||
              ((formats_ & dfRichText) && RichTextSwitch() && AcceptText) || ((formats_ & dfURL) && AcceptURLs) ||
              (formats_ & dfCells);
  effect = ChooseEffect(keyState, effect);
  // Called after the formats, the acceptance and the effect are settled, so a handler sees the
  // finished state.
  DragEntered();
  return S_OK;
}

HRESULT TVOEDropTarget::DragOver(Integer keyState, TPoint pt, Integer& effect) {
  effect = ChooseEffect(keyState, effect);
  bool allow = effect != DROPEFFECT_NONE;
  // The handler sees the proposed answer and can withdraw it. It cannot grant what was refused,
  // since a true value leaves an effect of none as it is.
  DragMoved(pt, allow, formats_);
  if (!allow) effect = DROPEFFECT_NONE;
  return S_OK;
}

HRESULT TVOEDropTarget::DragLeave() {
  DragLeft();
  return S_OK;
}

HRESULT TVOEDropTarget::Drop(const std::shared_ptr<IDataObject>& data, Integer keyState, TPoint pt, Integer& effect) {
  if (!accepted_) {
    effect = DROPEFFECT_NONE;
    return S_OK;
  }
  TEnumFormats formats(data);
  // A column drop excludes everything else. Otherwise at most one of cells, rich text and plain
  // text is delivered, in that order of preference, so one drop does not insert the same content
  // twice. Files and a link are reported in addition to it.
  if (formats.HasFormat(CF_GRIDCOLUMN())) {
    ColumnDropped(pt, formats.GetInteger(CF_GRIDCOLUMN()));
  } else {
    std::string stream;
    if (formats.HasFormat(CF_GRIDCELLS())) {
      formats.GetStream(CF_GRIDCELLS(), stream);
      CellStreamDropped(pt, stream);
    } else if (RichTextSwitch() && formats.HasFormat(CF_RICHTEXT())) {
      RichTextDropped(pt, formats.GetText(CF_RICHTEXT()));
    } else if (formats.HasFormat(CF_TEXT)) {
      TextDropped(pt, formats.GetText(CF_TEXT));
    }
    if (formats.HasFormat(CF_HDROP)) FilesDropped(pt, formats.GetFileList());
    if (formats.HasFormat(CF_URL())) URLDropped(pt, formats.GetText(CF_TEXT));
  }
  effect = ChooseEffect(keyState, effect);
  return S_OK;
}

// ---- the drop source ----

HRESULT TVOEDropSource::QueryContinueDrag(bool escapePressed, Integer keyState) {
  HRESULT r = S_OK;
  if (escapePressed) {
    r = DRAGDROP_S_CANCEL;
  } else if (!(keyState & MK_LBUTTON)) {
    DragEnded();
    r = DRAGDROP_S_DROP;
  }
  DragPolled();
  return r;
}

HRESULT TVOEDropSource::GiveFeedback(Integer effect) {
  // Remembers the latest feedback alone. BeginTextDrag and BeginColumnDrag read it through
  // NoAccept once the drag is over.
  noAccept_ = effect == DROPEFFECT_NONE;
  EffectChanged(effect);
  return DRAGDROP_S_USEDEFAULTCURSORS;
}

// ---- registration ----

HRESULT RegisterDragDrop(TWinControl* window, const std::shared_ptr<TVOEDropTarget>& target) {
  if (!window || !target) return DRAGDROP_E_INVALIDHWND;
  if (DropRegistry().count(window)) return DRAGDROP_E_ALREADYREGISTERED;
  // The widget has to exist before the event filter and the bridge can be attached to it.
  window->HandleNeeded();
  QWidget* w = window->Widget();
  if (!w) return DRAGDROP_E_INVALIDHWND;
  auto* bridge = new TDropBridge(window, w);
  DropRegistry()[window] = TRegistration{target, bridge};
  w->installEventFilter(bridge);
  w->setAcceptDrops(true);
  return S_OK;
}

HRESULT RevokeDragDrop(TWinControl* window) {
  auto it = DropRegistry().find(window);
  if (it == DropRegistry().end()) return DRAGDROP_E_NOTREGISTERED;
  // Copied before the erase, which destroys the entry. Erasing before the bridge is deleted means
  // its destructor finds nothing left to remove. Deleting the bridge also takes it off the widget
  // as an event filter.
  QPointer<TDropBridge> bridge = it->second.bridge;
  DropRegistry().erase(it);
  if (bridge) {
    if (auto* w = qobject_cast<QWidget*>(bridge->parent())) w->setAcceptDrops(false);
    delete bridge.data();
  }
  return S_OK;
}

std::shared_ptr<TVOEDropTarget> RegisteredDropTarget(TWinControl* window) {
  auto it = DropRegistry().find(window);
  return it == DropRegistry().end() ? nullptr : it->second.target;
}

// ---- drags ----

void QueueDragScript(std::vector<TDragStep> steps) {
  // Replaces a script that is still waiting. The separate flag lets an empty script count as
  // queued; its drag then ends at once as cancelled.
  QueuedScript() = std::move(steps);
  ScriptQueued() = true;
}

bool DragScriptQueued() { return ScriptQueued(); }

HRESULT RunForeignDrag(const std::shared_ptr<IDataObject>& data, const std::vector<TDragStep>& steps,
                       Integer okEffects, Integer& effect) {
  return RunSession(data, nullptr, okEffects, steps, effect);
}

HRESULT DoDragDrop(const std::shared_ptr<IDataObject>& data, TVOEDropSource* source, Integer okEffects,
                   Integer& effect) {
  effect = DROPEFFECT_NONE;
  if (ScriptQueued()) {
    // Taken out and marked as used before it runs, so a script serves one drag and a drag begun by
    // a handler meanwhile does not play it again.
    std::vector<TDragStep> steps = std::move(QueuedScript());
    QueuedScript().clear();
    ScriptQueued() = false;
    return RunSession(data, source, okEffects, steps, effect);
  }
  // Without a desktop there is no drag to run: a platform that draws off
  // screen would wait for a release that never comes.
  const QString platform = QGuiApplication::platformName();
  if (platform == "offscreen" || platform == "minimal") {
    // The feedback of none makes the source's NoAccept true, in agreement with the cancel returned
    // here.
    if (source) source->GiveFeedback(DROPEFFECT_NONE);
    return DRAGDROP_S_CANCEL;
  }
  QDrag drag(QGuiApplication::instance());
  drag.setMimeData(MimeOfDataObject(*data));
  QTimer poll;
  if (source) {
    QObject::connect(&drag, &QDrag::actionChanged,
                     [source](Qt::DropAction a) { source->GiveFeedback(EffectsOf(a)); });
    // While exec runs, Qt tells the source nothing about the passing time, so a timer polls it
    // every 50 milliseconds. The poll reports the left button as held, which keeps it from being
    // taken for a release.
    QObject::connect(&poll, &QTimer::timeout, [source] { source->QueryContinueDrag(false, MK_LBUTTON); });
    poll.start(50);
  }
  // The second argument is the action Qt proposes when no modifier key is down: a move if the
  // source allows it, otherwise a copy.
  const Qt::DropAction done = drag.exec(ActionsOf(okEffects), ActionOf(okEffects & DROPEFFECT_MOVE ? DROPEFFECT_MOVE
                                                                                                    : DROPEFFECT_COPY));
  poll.stop();
  if (done == Qt::IgnoreAction) {
    if (source) source->GiveFeedback(DROPEFFECT_NONE);
    return DRAGDROP_S_CANCEL;
  }
  if (source) {
    // The final effect is reported first, then a call with no button down stands for the release
    // and brings about DragEnded. A cancelled drag returns above without that call.
    source->GiveFeedback(EffectsOf(done));
    source->QueryContinueDrag(false, 0);
  }
  effect = EffectsOf(done);
  return DRAGDROP_S_DROP;
}

// The -1 marks the data object as having no column. If the last feedback was none, the result
// becomes a cancel even though the button was released, so callers need not check the effect to
// learn that nothing was dropped.
HRESULT BeginTextDrag(TVOEDropSource* source, const AnsiString& text, const AnsiString& richText, Integer& effect,
                      Integer okEffects, std::shared_ptr<const std::string> cellStream) {
  auto data = std::make_shared<TSourceDataObject>(text, richText, -1, std::move(cellStream));
  const HRESULT r = DoDragDrop(data, source, okEffects, effect);
  return source && source->NoAccept() ? DRAGDROP_S_CANCEL : r;
}

// With empty text and no cells, the column number is the one thing this data object hands out. The
// result follows the same rule as in BeginTextDrag.
HRESULT BeginColumnDrag(TVOEDropSource* source, Integer column, Integer okEffects, Integer& effect) {
  auto data = std::make_shared<TSourceDataObject>(AnsiString(), AnsiString(), column, nullptr);
  const HRESULT r = DoDragDrop(data, source, okEffects, effect);
  return source && source->NoAccept() ? DRAGDROP_S_CANCEL : r;
}

}  // namespace vcl
