/*
 * Draws desktop theme parts with the application's Qt style. OpenThemeData turns a class name into
 * a handle, DrawThemeBackground checks that handle and the part and state against kClasses, and
 * TCanvas::DrawThemePart paints the part on a transparent image before putting it on the canvas.
 * Open handles, the theme of each window and the on/off switch live in one ThemeStore, so a handle
 * must be opened before it is drawn with and is refused after CloseThemeData. DrawThemeTextEx
 * stands apart: it draws glowing text straight on the canvas's surface while the desktop composes.
 * Many other entry points just answer E_NOTIMPL.
 */
#include "vcl/UxTheme.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QStyleOptionProgressBar>
#include <qdrawutil.h>
#include <algorithm>
#include <map>
#include <set>

#include "rtl/CodePages.h"
#include "rtl/Strings.h"
#include "vcl/Gdi.h"
#include "vcl/DesktopComposition.h"
#include "vcl/Forms.h"
#include "vcl/QtCanvas.h"
#include "vcl/QtHost.h"
#include "vcl/WinApi.h"

namespace vcl {

// What an open theme handle stands for.
struct TThemeData {
  // The order of these values must match the rows of kClasses, because InfoOf uses the value as
  // the row number.
  enum Class { Button, ComboBox, Spin, Header, Progress, Status, CompositedWindow } cls;
  HWND window = 0;
};

namespace {

// One row of the class table, which serves both to find a class by name and to check part and
// state numbers.
struct ThemeClassInfo {
  TThemeData::Class cls;
  const char* name;
  Integer parts;                 // parts are 1 .. parts
  // Room for five parts: a class with more needs a longer array, since ValidPartState reads
  // states[part - 1]. Entries past the last part stay 0.
  Integer states[5];             // states per part (index part - 1)
};

// Rows stand in the order of TThemeData::Class. In the button row, 8 and 12 states are two and
// three check values with four looks each, which PaintButtonPart takes apart again.
constexpr ThemeClassInfo kClasses[] = {
    {TThemeData::Button, "button", 4, {5, 8, 12, 2, 0}},
    {TThemeData::ComboBox, "combobox", 1, {4, 0, 0, 0, 0}},
    {TThemeData::Spin, "spin", 4, {4, 4, 4, 4, 0}},
    {TThemeData::Header, "header", 1, {3, 0, 0, 0, 0}},
    {TThemeData::Progress, "progress", 4, {1, 1, 1, 1, 0}},
    {TThemeData::Status, "status", 3, {1, 1, 1, 0, 0}},
    // The window frame drawn into the client area on a composing desktop:
    // it paints no parts; its text is the glowing caption text.
    {TThemeData::CompositedWindow, "CompositedWindow::Window", 1, {1, 0, 0, 0, 0}},
};

const ThemeClassInfo& InfoOf(TThemeData::Class cls) { return kClasses[static_cast<int>(cls)]; }

// State shared by the whole process. Nothing here takes a lock.
struct ThemeState {
  bool active = true;
  Cardinal appProperties = STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS | STAP_ALLOW_WEBCONTENT;
  WideString colorScheme = u"NormalColor";
  std::set<TThemeData*> open;  // owned: freed by CloseThemeData
  // Holds the handle opened last for a window; a later OpenThemeData for the same window replaces
  // the entry without closing the earlier handle.
  std::map<HWND, TThemeData*> windowThemes;
};

// Created on the first call and not destroyed at exit, so it can be used from the start-up or
// shutdown code of other static objects.
ThemeState& ThemeStore() {
  static ThemeState* s = new ThemeState;  // lives as long as the process
  return *s;
}

// Looks the pointer up without reading through it, so a handle already closed is refused rather
// than read after its memory was freed.
bool IsOpen(HTHEME theme) { return theme && ThemeStore().open.count(theme) != 0; }

// The part is checked first because it then indexes the states array. For the spin class, part 4
// with state 4 passes, state 5 fails, and part 5 fails before the array is read.
bool ValidPartState(const ThemeClassInfo& info, Integer part, Integer state) {
  if (part < 1 || part > info.parts) return false;
  return state >= 1 && state <= info.states[part - 1];
}

// Copies a wide text with its terminating zero into a buffer of size
// characters; false when it does not fit.
bool CopyWide(const WideString& text, char16_t* buffer, Integer size) {
  // A null buffer means the caller does not want this text, which counts as success.
  if (!buffer) return true;
  // The size includes the terminating zero: "NormalSize" has 10 characters and needs a size of 11.
  if (size < static_cast<Integer>(text.size()) + 1) return false;
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = 0;
  return true;
}

QStyle* Style() {
  InitApplication();
  return QApplication::style();
}

// Enabled, hot (mouse over) and pressed, as the four-state parts number them.
QStyle::State ButtonLikeState(Integer state) {
  // State 1 is normal, 2 hot, 3 pressed and 4 disabled. State 3, for example, gives active,
  // enabled and sunken; a number above 4 would look normal, so callers map their own states to
  // these four first.
  QStyle::State s = QStyle::State_Active;
  if (state != 4) s |= QStyle::State_Enabled;
  if (state == 2) s |= QStyle::State_MouseOver;
  if (state == 3) s |= QStyle::State_Sunken;
  return s;
}

// Fills the fields shared by the style options. It assigns opt.state, so flags added to the option
// must come after this call.
void InitOption(QStyleOption& opt, const QRect& r, QStyle::State state) {
  opt.rect = r;
  opt.state = state;
  opt.palette = QApplication::palette();
  opt.direction = Qt::LeftToRight;
  // Styles take their colours from the palette's current group, so a missing enabled flag alone
  // would not grey every colour.
  if (!(state & QStyle::State_Enabled)) opt.palette.setCurrentColorGroup(QPalette::Disabled);
}

// A raised button face with an arrow on it (combo drop-down, spin buttons).
void PaintArrowButton(QPainter& p, const QRect& r, Integer state, QStyle::PrimitiveElement arrow) {
  QStyle* style = Style();
  QStyleOptionButton face;
  InitOption(face, r, ButtonLikeState(state) | (state == 3 ? QStyle::State_On : QStyle::State_Raised));
  style->drawPrimitive(QStyle::PE_PanelButtonCommand, &face, &p);
  QStyleOption glyph;
  // The arrow takes three fifths of the shorter side but at least 5 pixels: a 17 by 21 face gives
  // 10, a 6 by 6 face gives 5 instead of 3.
  int side = std::max(5, std::min(r.width(), r.height()) * 3 / 5);
  QRect g(0, 0, side, side);
  g.moveCenter(r.center());
  // A pressed arrow moves a pixel right and down, following the sunken face.
  if (state == 3) g.translate(1, 1);
  InitOption(glyph, g, ButtonLikeState(state));
  style->drawPrimitive(arrow, &glyph, &p);
}

// Indicators are square: the largest square centred in r.
QRect Square(const QRect& r) {
  int side = std::min(r.width(), r.height());
  QRect s(0, 0, side, side);
  s.moveCenter(r.center());
  return s;
}

void PaintButtonPart(QPainter& p, const QRect& r, Integer part, Integer state) {
  QStyle* style = Style();
  switch (part) {
    case BP_PUSHBUTTON: {
      QStyleOptionButton opt;
      // The defaulted state is a normal button plus the two default marks added below;
      // ButtonLikeState has no number for it.
      QStyle::State s = ButtonLikeState(state == PBS_DEFAULTED ? PBS_NORMAL : state);
      InitOption(opt, r, s | (state == PBS_PRESSED ? QStyle::State_On : QStyle::State_Raised));
      if (state == PBS_DEFAULTED) {
        opt.features |= QStyleOptionButton::DefaultButton;
        opt.state |= QStyle::State_HasFocus;
      }
      style->drawControl(QStyle::CE_PushButtonBevel, &opt, &p);
      break;
    }
    case BP_RADIOBUTTON:
    case BP_CHECKBOX: {
      // Four states (normal, hot, pressed, disabled) per check state:
      // unchecked, checked and, for check boxes, mixed.
      Integer check = (state - 1) / 4;
      // State 7, for example, gives check 1 and look 3, a checked box being pressed; state 12
      // gives check 2 and look 4, a disabled mixed one.
      Integer look = (state - 1) % 4 + 1;
      QStyleOptionButton opt;
      QStyle::State s = ButtonLikeState(look);
      // The style marks a glyph under the mouse no other way than by the
      // highlighted outline it gives the keyboard focus.
      if (look == 2) s |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
      // Radio buttons stop at state 8 in the table, so check is at most 1 for them and the mixed
      // look is left to check boxes.
      s |= check == 0 ? QStyle::State_Off : check == 1 ? QStyle::State_On : QStyle::State_NoChange;
      InitOption(opt, Square(r), s);
      style->drawPrimitive(part == BP_CHECKBOX ? QStyle::PE_IndicatorCheckBox : QStyle::PE_IndicatorRadioButton,
                           &opt, &p);
      break;
    }
    case BP_GROUPBOX: {
      QStyleOptionFrame opt;
      // Passing no state makes InitOption choose the disabled palette; PaintPart then fades the
      // frame further.
      InitOption(opt, r, state == GBS_DISABLED ? QStyle::State_None : QStyle::State_Enabled);
      opt.lineWidth = 1;
      opt.midLineWidth = 0;
      style->drawPrimitive(QStyle::PE_FrameGroupBox, &opt, &p);
      break;
    }
  }
}

// Expects a part and state that have passed ValidPartState and does not check them again.
void PaintStyled(QPainter& p, TThemeData::Class cls, Integer part, Integer state, const QRect& r) {
  QStyle* style = Style();
  switch (cls) {
    case TThemeData::Button:
      PaintButtonPart(p, r, part, state);
      break;
    case TThemeData::ComboBox:
      PaintArrowButton(p, r, state, QStyle::PE_IndicatorArrowDown);
      break;
    case TThemeData::Spin: {
      // Indexed by part - 1, so the order follows the part numbers: part 1 points up, 2 down, 3
      // right and 4 left. A part outside 1 to 4 would read past the array.
      static constexpr QStyle::PrimitiveElement kArrows[] = {
          QStyle::PE_IndicatorArrowUp, QStyle::PE_IndicatorArrowDown, QStyle::PE_IndicatorArrowRight,
          QStyle::PE_IndicatorArrowLeft};
      PaintArrowButton(p, r, state, kArrows[part - 1]);
      break;
    }
    case TThemeData::Header: {
      QStyleOptionHeader opt;
      // Hot and pressed differ here by flags alone, which a style may ignore for a header;
      // PaintPart adds a tint to tell them apart.
      InitOption(opt, r, ButtonLikeState(state) | QStyle::State_Raised | QStyle::State_Horizontal);
      opt.orientation = Qt::Horizontal;
      opt.position = QStyleOptionHeader::Middle;
      style->drawControl(QStyle::CE_HeaderSection, &opt, &p);
      break;
    }
    case TThemeData::Progress: {
      QStyleOptionProgressBar opt;
      bool vertical = part == PP_BARVERT || part == PP_CHUNKVERT;
      InitOption(opt, r, QStyle::State_Enabled | (vertical ? QStyle::State_None : QStyle::State_Horizontal));
      // A range of 0 to 1 with progress 1 means a full bar, so a chunk fills its whole rectangle.
      // The trough sets progress back to 0 below.
      opt.minimum = 0;
      opt.maximum = 1;
      opt.progress = 1;
      if (part == PP_BAR || part == PP_BARVERT) {
        opt.progress = 0;
        style->drawControl(QStyle::CE_ProgressBarGroove, &opt, &p);
      } else {
        // A chunk is a piece of the filled bar: the style's fill without
        // the groove's inset.
        QStyleOptionProgressBar fill = opt;
        // Growing by a pixel on each side may reach outside r; PaintPart's image is only as large
        // as r and cuts that off.
        fill.rect = r.adjusted(-1, -1, 1, 1);
        style->drawControl(QStyle::CE_ProgressBarContents, &fill, &p);
      }
      break;
    }
    // Drawing this class succeeds but leaves the canvas unchanged.
    case TThemeData::CompositedWindow: break;
    case TThemeData::Status: {
      if (part == SP_GRIPPER) {
        QStyleOptionSizeGrip opt;
        InitOption(opt, r, QStyle::State_Enabled);
        opt.corner = Qt::BottomRightCorner;
        style->drawControl(QStyle::CE_SizeGrip, &opt, &p);
      } else {
        // A pane is a sunken one-pixel frame (the style draws none).
        QPalette pal = QApplication::palette();
        // Sunken, one pixel wide and with no fill brush, so the inside of the pane stays
        // transparent and the canvas shows through.
        qDrawShadeRect(&p, r, pal, true, 1, 0, nullptr);
      }
      break;
    }
  }
}

// Moves every painted pixel of img by amount (0 to 1) towards colour,
// keeping its coverage.
void Tint(QImage& img, const QColor& colour, double amount) {
  // Needs a 32-bit premultiplied image, because lines are read as QRgb and colours are scaled by
  // alpha.
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      QRgb px = line[x];
      int a = qAlpha(px);
      if (a == 0) continue;
      // Premultiplied: the target colour is scaled by the pixel's coverage.
      auto mix = [&](int c, int t) { return static_cast<int>(c + (t * a / 255 - c) * amount + 0.5); };
      // With red 100, alpha 128, target red 255 and amount 0.5, the scaled target is 128 and the
      // result 114. Scaling keeps a colour from exceeding its alpha, which the premultiplied
      // format requires.
      line[x] = qRgba(mix(qRed(px), colour.red()), mix(qGreen(px), colour.green()), mix(qBlue(px), colour.blue()), a);
    }
  }
}

// The part painted by the style on a transparent image of r's size, with
// the states the style draws alike told apart, then put on the canvas.
void PaintPart(QPainter& p, TThemeData::Class cls, Integer part, Integer state, const QRect& r) {
  // A separate image lets the tint change the part's own pixels only, not what the canvas already
  // holds beneath it.
  QImage img(r.size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    // The inner block ends this painter before Tint writes to the image's lines.
    QPainter ip(&img);
    ip.setRenderHint(QPainter::Antialiasing, true);
    // Painted at the origin because the image is exactly r's size; drawImage below moves it to r's
    // corner.
    PaintStyled(ip, cls, part, state, QRect(QPoint(0, 0), r.size()));
  }
  QPalette pal = QApplication::palette();
  if (cls == TThemeData::Header && state == HIS_HOT) Tint(img, pal.color(QPalette::Light), 0.5);
  if (cls == TThemeData::Header && state == HIS_PRESSED) Tint(img, pal.color(QPalette::Dark), 0.3);
  if (cls == TThemeData::Button && part == BP_GROUPBOX && state == GBS_DISABLED)
    Tint(img, pal.color(QPalette::Window), 0.6);
  p.drawImage(r.topLeft(), img);
}

// Returns a pointer into the static table, which stays valid for good, or null for an unknown
// name.
const ThemeClassInfo* ClassByName(const char* name) {
  for (const auto& c : kClasses)
    if (rtl::SameText(name, c.name)) return &c;
  return nullptr;
}

}  // namespace

// --- Canvas entry ---

void TCanvas::DrawThemePart(const char* themeClass, Integer part, Integer state, const TRect& r, const TRect* clip) {
  // An unknown class or an empty rectangle draws nothing and reports nothing. Part and state are
  // not checked here; DrawThemeBackground does that before calling.
  const ThemeClassInfo* info = ClassByName(themeClass);
  if (!info || r.IsEmpty()) return;
  RequiredState();
  Changing();
  {
    // The block ends the painter before Changed is called.
    SurfacePainter p(*Surface());
    QRect target(r.Left, r.Top, r.Width(), r.Height());
    // The clip limits the pixels touched, not the layout: with a target 100 wide and a clip from
    // 40 to 60, the part is still laid out over 100 and only those 20 columns change.
    QRect limit = target;
    if (clip) limit &= QRect(clip->Left, clip->Top, clip->Width(), clip->Height());
    if (!limit.isEmpty()) {
      // Intersecting keeps a clip the painter already has.
      p->setClipRect(limit, Qt::IntersectClip);
      PaintPart(*p, info->cls, part, state, target);
    }
  }
  Changed();
}

// --- The service ---

HTHEME OpenThemeData(HWND wnd, const char16_t* classList) {
  if (!ThemeStore().active || !classList) return nullptr;
  AnsiString list = rtl::ToAnsi(WideString(classList));
  size_t start = 0;
  // Names are tried from left to right and the first usable one wins. For "Foo;Button", "Foo" is
  // not in the table, start becomes 4, and "Button" is found. With no match start ends at size +
  // 1, which stops the loop.
  while (start <= list.size()) {
    size_t end = list.find(';', start);
    if (end == AnsiString::npos) end = list.size();
    AnsiString name = rtl::Trim(list.substr(start, end - start));
    const ThemeClassInfo* info = ClassByName(name.c_str());
    // The composited window exists only while the desktop composes.
    bool composing = false;
    if (info && info->cls == TThemeData::CompositedWindow &&
        (DwmIsCompositionEnabled(&composing) != S_OK || !composing))
      info = nullptr;
    if (info) {
      // Each call makes a new handle, even for the same window and class, and the caller must end
      // each with CloseThemeData.
      auto* theme = new TThemeData{info->cls, wnd};
      ThemeStore().open.insert(theme);
      if (wnd) ThemeStore().windowThemes[wnd] = theme;
      return theme;
    }
    start = end + 1;
  }
  return nullptr;
}

HRESULT CloseThemeData(HTHEME theme) {
  if (!IsOpen(theme)) return E_HANDLE;
  // The handle leaves the set and the window map before it is freed, so neither IsOpen nor
  // GetWindowTheme can yield it afterwards. Closing it a second time gives E_HANDLE.
  ThemeStore().open.erase(theme);
  for (auto it = ThemeStore().windowThemes.begin(); it != ThemeStore().windowThemes.end();)
    it = it->second == theme ? ThemeStore().windowThemes.erase(it) : std::next(it);
  delete theme;
  return S_OK;
}

HRESULT DrawThemeBackground(HTHEME theme, TCanvas* dc, Integer part, Integer state, const TRect* rect,
                            const TRect* clip) {
  if (!IsOpen(theme)) return E_HANDLE;
  if (!dc || !rect) return E_POINTER;
  const ThemeClassInfo& info = InfoOf(theme->cls);
  // The only range check on the way to the painting code, which indexes arrays by part.
  if (!ValidPartState(info, part, state)) return E_INVALIDARG;
  dc->DrawThemePart(info.name, part, state, *rect, clip);
  return S_OK;
}

bool IsThemePartDefined(HTHEME theme, Integer part, Integer state) {
  if (!IsOpen(theme)) return false;
  const ThemeClassInfo& info = InfoOf(theme->cls);
  // A state of 0 or below asks about the part alone: for progress, part 3 with state 0 is defined,
  // but with state 2 it is not.
  return state > 0 ? ValidPartState(info, part, state) : part >= 1 && part <= info.parts;
}

bool IsThemeBackgroundPartiallyTransparent(HTHEME theme, Integer part, Integer state) {
  // The glyph is a centred square, so the rest of a wider rectangle stays unpainted and the caller
  // has to provide the background.
  return IsOpen(theme) && theme->cls == TThemeData::Button && (part == BP_CHECKBOX || part == BP_RADIOBUTTON);
}

TColor GetThemeSysColor(HTHEME, Integer colorId) { return GetSysColor(colorId); }

bool IsThemeActive() { return ThemeStore().active; }
// The controls flag counts only here; OpenThemeData looks at the active switch alone.
bool IsAppThemed() { return ThemeStore().active && (ThemeStore().appProperties & STAP_ALLOW_CONTROLS) != 0; }

HTHEME GetWindowTheme(HWND wnd) {
  auto it = ThemeStore().windowThemes.find(wnd);
  return it == ThemeStore().windowThemes.end() ? nullptr : it->second;
}

Cardinal GetThemeAppProperties() { return ThemeStore().appProperties; }
// Stores the flags without sending WM_THEMECHANGED, unlike SetThemeActive.
void SetThemeAppProperties(Cardinal flags) { ThemeStore().appProperties = flags; }

HRESULT GetCurrentThemeName(char16_t* fileName, Integer fileNameSize, char16_t* colorName, Integer colorNameSize,
                            char16_t* sizeName, Integer sizeNameSize) {
  if (!ThemeStore().active) return E_FAIL;
  // The look is the application's Qt style; its name stands for the file.
  WideString file = rtl::ToWide(Style()->name().toStdString());
  // The texts are copied in turn, so when a later buffer is too small the earlier ones have
  // already been written.
  if (!CopyWide(file, fileName, fileNameSize) || !CopyWide(ThemeStore().colorScheme, colorName, colorNameSize) ||
      !CopyWide(u"NormalSize", sizeName, sizeNameSize))
    return E_INVALIDARG;
  return S_OK;
}

HRESULT DrawThemeParentBackground(HWND wnd, TCanvas* dc, const TRect* rect) {
  TWinControl* child = FindControl(wnd);
  if (!child) return E_HANDLE;
  if (!dc) return E_POINTER;
  TRect area = Rect(0, 0, child->Width(), child->Height());
  // The rectangle is in the child's coordinates and is cut to the child's area; with no overlap
  // there is nothing to draw, which is still success.
  if (rect && !IntersectRect(area, area, *rect)) return S_OK;
  TWinControl* parent = child->Parent();
  if (!parent) return S_OK;
  TWinControlHost* host = parent->HandleAllocated() ? parent->Host() : nullptr;
  if (host && host->surface) {
    // Runs before the copy because the pixels are read straight from host->buffer.
    host->PaintBuffer();
    // The parent's buffer covers its whole widget, where the child's
    // widget sits at its own position.
    QPoint at = child->Host()->widget ? child->Host()->widget->pos() : QPoint(child->Left(), child->Top());
    TCanvas under;
    auto surface = std::make_unique<TCanvasSurface>();
    // Points at the host's own buffer without copying it, so this canvas must not outlive the
    // call.
    surface->image = &host->buffer;
    under.SetSurface(std::move(surface));
    TRect src = area;
    // For a child at 10, 20, an area starting at 5, 5 is read from 15, 25 in the parent's buffer.
    OffsetRect(src, at.x(), at.y());
    dc->BlitFrom(area, &under, src, SRCCOPY);
  } else {
    TBrush saved;
    // The canvas belongs to the caller, so its brush is saved and put back around the plain fill
    // with the parent's colour.
    saved.Assign(dc->Brush());
    dc->Brush()->SetColor(parent->Color());
    dc->FillRect(area);
    dc->Brush()->Assign(&saved);
  }
  return S_OK;
}

HRESULT EnableTheming(bool enable) {
  SetThemeActive(enable);
  return S_OK;
}

void SetThemeActive(bool active) {
  // Setting the same value again sends no messages.
  if (ThemeStore().active == active) return;
  // Set before the messages go out, so a window that reopens its theme while handling one sees the
  // new value. Handles already open stay open and can still be drawn with.
  ThemeStore().active = active;
  for (HWND h : EnumWindowHandles()) SendMessage(h, WM_THEMECHANGED);
}

// Changes only the name GetCurrentThemeName reports; no painting depends on it.
void SetThemeColorSchemeName(const WideString& name) { ThemeStore().colorScheme = name; }

// --- What no caller of this program needs ---

HRESULT DrawThemeText(HTHEME, TCanvas*, Integer, Integer, const char16_t*, Integer, Cardinal, Cardinal,
                      const TRect*) {
  return E_NOTIMPL;
}
// This and the similar entries below return without touching their output parameters, so callers
// must look at the result before using them.
HRESULT GetThemeBackgroundContentRect(HTHEME, TCanvas*, Integer, Integer, const TRect*, TRect*) { return E_NOTIMPL; }
HRESULT GetThemeBackgroundExtent(HTHEME, TCanvas*, Integer, Integer, const TRect*, TRect*) { return E_NOTIMPL; }
HRESULT GetThemeTextExtent(HTHEME, TCanvas*, Integer, Integer, const char16_t*, Integer, Cardinal, const TRect*,
                           TRect*) {
  return E_NOTIMPL;
}
HRESULT GetThemeTextMetrics(HTHEME, TCanvas*, Integer, Integer, TTextMetrics*) { return E_NOTIMPL; }
HRESULT GetThemeBackgroundRegion(HTHEME, TCanvas*, Integer, Integer, const TRect*, TRegion**) { return E_NOTIMPL; }
HRESULT HitTestThemeBackground(HTHEME, TCanvas*, Integer, Integer, Cardinal, const TRect*, TRegion*, TPoint,
                               Word*) {
  return E_NOTIMPL;
}
HRESULT DrawThemeEdge(HTHEME, TCanvas*, Integer, Integer, const TRect*, Cardinal, Cardinal, TRect*) {
  return E_NOTIMPL;
}
HRESULT DrawThemeIcon(HTHEME, TCanvas*, Integer, Integer, const TRect*, TImageList*, Integer) { return E_NOTIMPL; }
HRESULT GetThemeColor(HTHEME, Integer, Integer, Integer, TColor*) { return E_NOTIMPL; }
HRESULT GetThemeMetric(HTHEME, TCanvas*, Integer, Integer, Integer, Integer*) { return E_NOTIMPL; }
HRESULT GetThemeString(HTHEME, Integer, Integer, Integer, char16_t*, Integer) { return E_NOTIMPL; }
HRESULT GetThemeBool(HTHEME, Integer, Integer, Integer, Integer*) { return E_NOTIMPL; }
HRESULT GetThemeInt(HTHEME, Integer, Integer, Integer, Integer*) { return E_NOTIMPL; }
HRESULT GetThemeEnumValue(HTHEME, Integer, Integer, Integer, Integer*) { return E_NOTIMPL; }
HRESULT GetThemePosition(HTHEME, Integer, Integer, Integer, TPoint*) { return E_NOTIMPL; }
HRESULT GetThemeFont(HTHEME, TCanvas*, Integer, Integer, Integer, LOGFONT*) { return E_NOTIMPL; }
HRESULT GetThemeRect(HTHEME, Integer, Integer, Integer, TRect*) { return E_NOTIMPL; }
HRESULT GetThemeMargins(HTHEME, TCanvas*, Integer, Integer, Integer, const TRect*, MARGINS*) { return E_NOTIMPL; }
HRESULT GetThemeIntList(HTHEME, Integer, Integer, Integer, INTLIST*) { return E_NOTIMPL; }
HRESULT SetWindowTheme(HWND, const char16_t*, const char16_t*) { return E_NOTIMPL; }
HRESULT GetThemeFilename(HTHEME, Integer, Integer, Integer, char16_t*, Integer) { return E_NOTIMPL; }
HBRUSH GetThemeSysColorBrush(HTHEME, Integer) { return nullptr; }
bool GetThemeSysBool(HTHEME, Integer) { return false; }
Integer GetThemeSysSize(HTHEME, Integer) { return 0; }
HRESULT GetThemeSysFont(HTHEME theme, Integer fontId, LOGFONT* font) {
  // The caption font of the desktop's visual style; the other system
  // fonts no caller asks for.
  constexpr Integer TMT_CAPTIONFONT = 801;
  if (!IsOpen(theme)) return E_HANDLE;
  if (!font) return E_POINTER;
  if (fontId != TMT_CAPTIONFONT) return E_NOTIMPL;
  *font = LOGFONT{};
  // A negative height asks for the character height, without the internal leading, rather than the
  // cell height.
  font->lfHeight = -12;
  font->lfWeight = FW_NORMAL;
  font->lfPitchAndFamily = VARIABLE_PITCH;
  font->lfFaceName = "Segoe UI";
  return S_OK;
}

namespace {

// The alpha of img spread over radius pixels (two box passes).
QImage SpreadAlpha(const QImage& img, int radius) {
  const int w = img.width(), h = img.height();
  // Holds coverage only: a is the current picture and t the result of the row step, which the
  // column step reads back into a.
  std::vector<int> a(static_cast<size_t>(w * h)), t(a.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) a[size_t(y * w + x)] = qAlpha(img.pixel(x, y));
  for (int pass = 0; pass < 2; ++pass) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int sum = 0, n = 0;
        // Pixels beyond the edge count neither in the sum nor in n. With radius 2, the first
        // column averages 3 pixels instead of 5; the pixel itself is always inside, so n is never
        // 0.
        for (int dx = -radius; dx <= radius; ++dx)
          if (x + dx >= 0 && x + dx < w) sum += a[size_t(y * w + x + dx)], ++n;
        t[size_t(y * w + x)] = sum / n;
      }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int sum = 0, n = 0;
        for (int dy = -radius; dy <= radius; ++dy)
          if (y + dy >= 0 && y + dy < h) sum += t[size_t((y + dy) * w + x)], ++n;
        a[size_t(y * w + x)] = sum / n;
      }
  }
  QImage out(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The halo is denser than the blur alone, as the desktop draws it.
      const int alpha = std::min(255, a[size_t(y * w + x)] * 3);
      // The format is not premultiplied, so white stays 255 at any alpha. A blurred 60 becomes
      // 180, and 100 is held at 255.
      out.setPixel(x, y, qRgba(255, 255, 255, alpha));
    }
  return out;
}

}  // namespace

HRESULT DrawThemeTextEx(HTHEME theme, TCanvas* dc, Integer, Integer, const char16_t* text, Integer count,
                        Cardinal flags, TRect* rect, const DTTOPTS* options) {
  bool composing = false;
  // Tested before the arguments, so without composition the caller gets E_NOTIMPL and can draw its
  // text another way.
  if (DwmIsCompositionEnabled(&composing) != S_OK || !composing) return E_NOTIMPL;
  if (!IsOpen(theme)) return E_HANDLE;
  if (!dc || !text || !rect) return E_POINTER;
  const QRect r(rect->Left, rect->Top, rect->Width(), rect->Height());
  if (r.isEmpty()) return S_OK;
  // A negative count means the text ends at its terminating zero.
  QString s = QString::fromUtf16(text, count < 0 ? -1 : count);
  (void)dc->Pixels(rect->Left, rect->Top);  // binds the canvas's surface
  TCanvasSurface* surface = dc->Surface();
  if (!surface || !surface->image) return E_FAIL;
  const QFont font = ToQFont(*dc->Font());
  const QFontMetrics metrics(font);
  if (flags & DT_END_ELLIPSIS) s = metrics.elidedText(s, Qt::ElideRight, r.width());
  // Centring wins over right alignment, and left is the default.
  int align = Qt::AlignTop;
  if (flags & DT_CENTER) align = Qt::AlignHCenter;
  else if (flags & DT_RIGHT) align = Qt::AlignRight;
  else align = Qt::AlignLeft;
  // Without single-line, vertical centring does not apply (as the
  // desktop's text drawing has it).
  if ((flags & DT_SINGLELINE) && (flags & DT_VCENTER)) align |= Qt::AlignVCenter;
  else if ((flags & DT_SINGLELINE) && (flags & DT_BOTTOM)) align |= Qt::AlignBottom;
  else align |= Qt::AlignTop;
  // Each option counts only when its flag is set; otherwise the canvas font's colour is used and
  // there is no glow.
  const TColor colour = options && (options->dwFlags & DTT_TEXTCOLOR) ? options->crText : dc->Font()->Color();
  const int glow = options && (options->dwFlags & DTT_GLOWSIZE) ? options->iGlowSize : 0;
  // The glyphs' shape, then a white halo of a quarter of the glow size
  // around it, then the text itself.
  QImage shape(r.size(), QImage::Format_ARGB32);
  shape.fill(Qt::transparent);
  {
    QPainter p(&shape);
    p.setFont(font);
    // The colour does not matter, as SpreadAlpha reads only the alpha of this image.
    p.setPen(Qt::white);
    p.drawText(QRect(QPoint(0, 0), r.size()), align, s);
  }
  SurfacePainter p(*surface);
  // A glow size of 12 gives a radius of 3, and sizes 1 to 7 give 1. The halo is as large as the
  // rectangle, so it is cut off at its edges.
  if (glow > 0) p->drawImage(r.topLeft(), SpreadAlpha(shape, std::max(1, glow / 4)));
  p->setFont(font);
  p->setPen(ToQColor(colour));
  p->drawText(r, align, s);
  // This drawing does not go through the canvas's Changed, so the surface's callback, when set, is
  // called directly.
  if (surface->drawn) surface->drawn();
  return S_OK;
}
HRESULT GetThemeSysString(HTHEME, Integer, char16_t*, Integer) { return E_NOTIMPL; }
HRESULT GetThemeSysInt(HTHEME, Integer, Integer*) { return E_NOTIMPL; }
HRESULT EnableThemeDialogTexture(HWND, Cardinal) { return E_NOTIMPL; }
bool IsThemeDialogTextureEnabled(HWND) { return false; }
HRESULT GetThemeDocumentationProperty(const char16_t*, const char16_t*, char16_t*, Integer) { return E_NOTIMPL; }

}  // namespace vcl
