// The desktop's system libraries as modules of this layer: names, load
// counts and export tables, plus the few kernel32 and user32 exports that
// live nowhere else.
#include <QBitmap>
#include <QRegion>
#include <QWidget>
#include <map>
#include <mutex>
#include <set>

#include "rtl/CodePages.h"
#include "rtl/Locale.h"
#include "rtl/Strings.h"
#include "vcl/QtCanvas.h"
#include "vcl/QtHost.h"
#include "vcl/UxTheme.h"
#include "vcl/DesktopComposition.h"
#include "vcl/FlatScrollBars.h"
#include "vcl/Regions.h"
#include "vcl/WinApi.h"

namespace vcl {

namespace {

// Answers run-time library look-ups from a fixed table of modules, whose exports point at
// functions linked into the program. A caller gets a handle from LoadLibrary or GetModuleHandle
// and passes it to GetProcAddress, which refuses a module that is not loaded. The table, the load
// counts and the hidden names sit in one shared state; the public module functions take its lock,
// and the small finders rely on it being held already. The window functions further down do not
// use that state: they find the control behind a window handle and work on its host's Qt widget
// and pixel buffer.
struct Export {
  const char* name;
  FARPROC address;
};

// Stores functions of different signatures as one pointer type; a caller must cast the address
// back to the function's exact type before calling it.
template <typename F>
FARPROC Address(F* f) {
  return reinterpret_cast<FARPROC>(f);
}

struct Module {
  // Lower case and without ".dll", because look-ups compare it with a result of NormalName.
  const char* name;
  // Unique and not 0: it is the key of the load counts, and 0 means failure to callers.
  HMODULE handle;
  // Such a module counts as loaded even with a load count of 0, so GetModuleHandle finds it
  // without a LoadLibrary call.
  bool loadedAtStart;
  std::vector<Export> exports;
};

std::vector<Module> MakeModules() {
  std::vector<Module> modules;
  modules.push_back({"kernel32", 0x10000000, true, {{"GetLocaleInfoEx", Address(&GetLocaleInfoEx)}}});
  modules.push_back({"user32",
                     0x10100000,
                     true,
                     {{"UpdateLayeredWindow", Address(&UpdateLayeredWindow)},
                      {"SetLayeredWindowAttributes", Address(&SetLayeredWindowAttributes)}}});
  modules.push_back({"msimg32", 0x10300000, false, {{"AlphaBlend", Address(&AlphaBlend)}}});
  modules.push_back({"uxtheme",
                     0x10200000,
                     false,
                     {
                         {"OpenThemeData", Address(&OpenThemeData)},
                         {"CloseThemeData", Address(&CloseThemeData)},
                         {"DrawThemeBackground", Address(&DrawThemeBackground)},
                         {"DrawThemeText", Address(&DrawThemeText)},
                         {"GetThemeBackgroundContentRect", Address(&GetThemeBackgroundContentRect)},
                         {"GetThemeBackgroundExtent", Address(&GetThemeBackgroundExtent)},
                         {"GetThemeTextExtent", Address(&GetThemeTextExtent)},
                         {"GetThemeTextMetrics", Address(&GetThemeTextMetrics)},
                         {"GetThemeBackgroundRegion", Address(&GetThemeBackgroundRegion)},
                         {"HitTestThemeBackground", Address(&HitTestThemeBackground)},
                         {"DrawThemeEdge", Address(&DrawThemeEdge)},
                         {"DrawThemeIcon", Address(&DrawThemeIcon)},
                         {"IsThemePartDefined", Address(&IsThemePartDefined)},
                         {"IsThemeBackgroundPartiallyTransparent", Address(&IsThemeBackgroundPartiallyTransparent)},
                         {"GetThemeColor", Address(&GetThemeColor)},
                         {"GetThemeMetric", Address(&GetThemeMetric)},
                         {"GetThemeString", Address(&GetThemeString)},
                         {"GetThemeBool", Address(&GetThemeBool)},
                         {"GetThemeInt", Address(&GetThemeInt)},
                         {"GetThemeEnumValue", Address(&GetThemeEnumValue)},
                         {"GetThemePosition", Address(&GetThemePosition)},
                         {"GetThemeFont", Address(&GetThemeFont)},
                         {"GetThemeRect", Address(&GetThemeRect)},
                         {"GetThemeMargins", Address(&GetThemeMargins)},
                         {"GetThemeIntList", Address(&GetThemeIntList)},
                         {"SetWindowTheme", Address(&SetWindowTheme)},
                         {"GetThemeFilename", Address(&GetThemeFilename)},
                         {"GetThemeSysColor", Address(&GetThemeSysColor)},
                         {"GetThemeSysColorBrush", Address(&GetThemeSysColorBrush)},
                         {"GetThemeSysBool", Address(&GetThemeSysBool)},
                         {"GetThemeSysSize", Address(&GetThemeSysSize)},
                         {"GetThemeSysFont", Address(&GetThemeSysFont)},
                         {"GetThemeSysString", Address(&GetThemeSysString)},
                         {"GetThemeSysInt", Address(&GetThemeSysInt)},
                         {"IsThemeActive", Address(&IsThemeActive)},
                         {"IsAppThemed", Address(&IsAppThemed)},
                         {"GetWindowTheme", Address(&GetWindowTheme)},
                         {"EnableThemeDialogTexture", Address(&EnableThemeDialogTexture)},
                         {"IsThemeDialogTextureEnabled", Address(&IsThemeDialogTextureEnabled)},
                         {"GetThemeAppProperties", Address(&GetThemeAppProperties)},
                         {"SetThemeAppProperties", Address(&SetThemeAppProperties)},
                         {"GetCurrentThemeName", Address(&GetCurrentThemeName)},
                         {"GetThemeDocumentationProperty", Address(&GetThemeDocumentationProperty)},
                         {"DrawThemeParentBackground", Address(&DrawThemeParentBackground)},
                         {"EnableTheming", Address(&EnableTheming)},
                         {"DrawThemeTextEx", Address(&DrawThemeTextEx)},
                     }});
  modules.push_back({"dwmapi", 0x10400000, false, {{"DwmIsCompositionEnabled", Address(&DwmIsCompositionEnabled)}}});
  modules.push_back({"comctl32",
                     0x10500000,
                     true,
                     {{"InitializeFlatSB", Address(&InitializeFlatSB)},
                      {"UninitializeFlatSB", Address(&UninitializeFlatSB)},
                      {"FlatSB_SetScrollProp", Address(&FlatSB_SetScrollProp)},
                      {"FlatSB_GetScrollProp", Address(&FlatSB_GetScrollProp)},
                      {"FlatSB_SetScrollInfo", Address(&FlatSB_SetScrollInfo)},
                      {"FlatSB_GetScrollInfo", Address(&FlatSB_GetScrollInfo)},
                      {"FlatSB_ShowScrollBar", Address(&FlatSB_ShowScrollBar)}}});
  return modules;
}

struct ModuleState {
  // Not recursive: a function that holds it must not call another function that takes it, or the
  // thread locks itself out.
  std::mutex lock;
  // Filled once and not resized afterwards, which keeps the Module pointers given out by the
  // finders valid.
  std::vector<Module> modules = MakeModules();
  std::map<HMODULE, Integer> loads;          // LoadLibrary calls not yet freed
  std::set<AnsiString> hiddenModules;        // normalised names
  std::set<std::pair<AnsiString, AnsiString>> hiddenExports;  // module, export
};

ModuleState& State() {
  // Never deleted, so calls made while static objects are destroyed at exit still find it.
  static ModuleState* s = new ModuleState;  // lives as long as the process
  return *s;
}

// "UXTHEME.DLL", "uxtheme.dll" and "UxTheme" name one module.
AnsiString NormalName(const AnsiString& name) {
  // " UxTheme.DLL " becomes "uxtheme.dll" and then, cut by four characters, "uxtheme". A directory
  // in front of the name is kept, so a full path matches no module.
  AnsiString n = rtl::LowerCase(rtl::Trim(name));
  if (n.size() > 4 && n.compare(n.size() - 4, 4, ".dll") == 0) n.resize(n.size() - 4);
  return n;
}

// Gives null for an unknown name and for a hidden module alike, so callers cannot tell the two
// apart. The lock must be held.
Module* FindByName(const AnsiString& name) {
  AnsiString n = NormalName(name);
  if (State().hiddenModules.count(n)) return nullptr;
  for (Module& m : State().modules)
    if (n == m.name) return &m;
  return nullptr;
}

// A handle obtained before its module was hidden stops resolving here, and works again once the
// module is shown.
Module* FindByHandle(HMODULE h) {
  for (Module& m : State().modules)
    if (m.handle == h && !State().hiddenModules.count(m.name)) return &m;
  return nullptr;
}

// The look-up by operator[] adds a zero count for a handle not seen before, so even this question
// changes the map and needs the lock.
bool Loaded(const Module& m) { return m.loadedAtStart || State().loads[m.handle] > 0; }

}  // namespace

// Leaves the load count alone, so a handle from here needs no FreeLibrary.
HMODULE GetModuleHandle(const AnsiString& name) {
  std::lock_guard<std::mutex> g(State().lock);
  Module* m = FindByName(name);
  return m && Loaded(*m) ? m->handle : 0;
}

HMODULE LoadLibrary(const AnsiString& name) {
  std::lock_guard<std::mutex> g(State().lock);
  Module* m = FindByName(name);
  if (!m) return 0;
  // Counted for modules loaded at start as well, which keeps FreeLibrary calls balanced for them
  // too.
  ++State().loads[m->handle];
  return m->handle;
}

bool FreeLibrary(HMODULE module) {
  std::lock_guard<std::mutex> g(State().lock);
  Module* m = FindByHandle(module);
  if (!m) return false;
  // The count never drops below zero. After one LoadLibrary, a first FreeLibrary takes the count
  // from 1 to 0 and answers true; a second answers false for uxtheme, but true for comctl32, which
  // is loaded at start.
  Integer& count = State().loads[m->handle];
  if (count > 0) {
    --count;
    return true;
  }
  return m->loadedAtStart;
}

FARPROC GetProcAddress(HMODULE module, const AnsiString& name) {
  std::lock_guard<std::mutex> g(State().lock);
  Module* m = FindByHandle(module);
  // For uxtheme this gives null before the first LoadLibrary and again after the last FreeLibrary.
  // Export names are compared exactly, case included.
  if (!m || !Loaded(*m) || State().hiddenExports.count({m->name, name})) return nullptr;
  for (const Export& e : m->exports)
    if (name == e.name) return e.address;
  return nullptr;
}

// Only the set of hidden names changes; load counts stay, so a module shown again is as loaded as
// it was before.
void SetModuleHidden(const AnsiString& name, bool hidden) {
  std::lock_guard<std::mutex> g(State().lock);
  if (hidden)
    State().hiddenModules.insert(NormalName(name));
  else
    State().hiddenModules.erase(NormalName(name));
}

void SetExportHidden(const AnsiString& module, const AnsiString& exportName, bool hidden) {
  std::lock_guard<std::mutex> g(State().lock);
  // Only the module part is normalised; the export name must be spelled as GetProcAddress will be
  // asked for it.
  std::pair<AnsiString, AnsiString> key{NormalName(module), exportName};
  if (hidden)
    State().hiddenExports.insert(key);
  else
    State().hiddenExports.erase(key);
}

Integer ModuleLoadCount(const AnsiString& name) {
  std::lock_guard<std::mutex> g(State().lock);
  AnsiString n = NormalName(name);
  // Searches the table directly instead of through FindByName, so a hidden module still reports
  // its count. A module loaded at start reports 0 until LoadLibrary is called for it.
  for (Module& m : State().modules)
    if (n == m.name) return State().loads[m.handle];
  return 0;
}

// --- kernel32 ---

Integer GetLocaleInfoEx(const char16_t* localeName, Cardinal lcType, char16_t* data, Integer size) {
  // A null or empty name stands for the default locale and is answered from the same settings as
  // en-US; other locales are refused with 0.
  if (localeName && *localeName && !rtl::SameText(WideString(localeName), u"en-US")) return 0;
  const rtl::TFormatSettings& fs = rtl::FormatSettings();
  AnsiString value;
  switch (lcType) {
    case LOCALE_SLIST: value = AnsiString(1, fs.ListSeparator); break;
    case LOCALE_SDECIMAL: value = AnsiString(1, fs.DecimalSeparator); break;
    case LOCALE_STHOUSAND: value = AnsiString(1, fs.ThousandSeparator); break;
    case LOCALE_SCURRENCY: value = fs.CurrencyString; break;
    case LOCALE_SDATE: value = AnsiString(1, fs.DateSeparator); break;
    case LOCALE_STIME: value = AnsiString(1, fs.TimeSeparator); break;
    case LOCALE_SSHORTDATE: value = fs.ShortDateFormat; break;
    case LOCALE_SLONGDATE: value = fs.LongDateFormat; break;
    case LOCALE_S1159: value = fs.TimeAMString; break;
    case LOCALE_S2359: value = fs.TimePMString; break;
    case LOCALE_SNAME: value = "en-US"; break;
    case LOCALE_SENGLISHLANGUAGENAME: value = "English"; break;
    case LOCALE_SENGLISHCOUNTRYNAME: value = "United States"; break;
    case LOCALE_STIMEFORMAT: value = "h:mm:ss tt"; break;
    default: return 0;
  }
  WideString w = rtl::ToWide(value);
  // Counts the closing null. "en-US" has 5 units, so 6 are needed: size 0 answers 6, size 5
  // answers 0 and writes nothing, size 6 writes the text and answers 6.
  Integer needed = static_cast<Integer>(w.size()) + 1;
  // Tested before data, because a caller asking for the length may pass a null buffer.
  if (size == 0) return needed;
  if (!data || size < needed) return 0;
  std::copy(w.begin(), w.end(), data);
  data[w.size()] = 0;
  return needed;
}

// --- user32 ---

namespace {

// The shape of a window whose key-coloured pixels are left out.
void ApplyColorKey(TWinControlHost* host, TColor key) {
  if (!host->surface || !host->widget) return;
  // The mask is a snapshot: pixels painted later do not change it until this runs again. It also
  // replaces a shape given by SetWindowRgn, since a widget has a single mask.
  QImage mask = host->buffer.createMaskFromColor(ToQColor(key).rgb(), Qt::MaskOutColor);
  host->widget->setMask(QBitmap::fromImage(mask));
}

}  // namespace

bool SetLayeredWindowAttributes(HWND wnd, TColor key, Byte alpha, Cardinal flags) {
  TWinControl* c = FindControl(wnd);
  if (!c || !c->Host() || !c->Host()->widget) return false;
  QWidget* w = c->Host()->widget;
  // Opacity belongs to the top-level window, so for a child control the whole window around it
  // fades. An alpha of 255 gives 1.0 and 128 about 0.5.
  if (flags & LWA_ALPHA) w->window()->setWindowOpacity(alpha / 255.0);
  if (flags & LWA_COLORKEY) {
    // The mask is read from the buffer, so the buffer has to be painted first.
    c->Host()->PaintBuffer();
    ApplyColorKey(c->Host(), key);
  }
  return true;
}

// The region's rectangles are copied into a Qt mask, so the caller keeps ownership of the region.
// A null region takes the shape away and makes the window rectangular again.
bool SetWindowRgn(HWND wnd, const TRegion* region, bool redraw) {
  TWinControl* c = FindControl(wnd);
  if (!c || !c->Host() || !c->Host()->widget) return false;
  QWidget* w = c->Host()->widget;
  if (!region) {
    w->clearMask();
  } else {
    QRegion shape;
    for (const TRect& band : region->Rects()) shape += QRect(band.Left, band.Top, band.Width(), band.Height());
    w->setMask(shape);
  }
  if (redraw) w->update();
  return true;
}

bool GetWindowRgn(HWND wnd, TRegion* region) {
  TWinControl* c = FindControl(wnd);
  if (!c || !c->Host() || !c->Host()->widget) return false;
  const QRegion mask = c->Host()->widget->mask();
  // A widget without a mask reports an empty region; that answers false and leaves the caller's
  // region untouched.
  if (mask.isEmpty()) return false;
  // With a null region the call only tells whether the window has a shape.
  if (region) {
    TRegion result;
    for (const QRect& b : mask) result = result.Union(TRegion(Bounds(b.x(), b.y(), b.width(), b.height())));
    *region = result;
  }
  return true;
}

bool UpdateLayeredWindow(HWND wnd, TCanvas*, const TPoint* pptDst, const TSize* psize, TCanvas* dcSrc,
                         const TPoint* pptSrc, TColor key, const BLENDFUNCTION* blend, Cardinal flags) {
  TWinControl* c = FindControl(wnd);
  if (!c || !c->Host()) return false;
  TWinControlHost* host = c->Host();
  if (pptDst || psize) {
    // Whichever of position and size is not given is taken from the control's present bounds. This
    // comes before the pixels are copied, because the copy uses the new width and height.
    TPoint at = pptDst ? *pptDst : TPoint{c->Left(), c->Top()};
    TSize size = psize ? *psize : TSize{c->Width(), c->Height()};
    c->SetBounds(at.X, at.Y, size.cx, size.cy);
  }
  if (dcSrc && dcSrc->Surface() && host->surface) {
    TPoint from = pptSrc ? *pptSrc : TPoint{};
    TCanvasSurface& s = *dcSrc->Surface();
    // The source point is in canvas coordinates, and the surface's origin turns it into image
    // pixels: (5, 5) with an origin of (10, 20) reads from (15, 25). Where the rectangle reaches
    // past the image, copy fills in transparent pixels.
    QImage pixels = s.image->copy(QRect(from.X + s.origin.x(), from.Y + s.origin.y(), c->Width(), c->Height()));
    host->SizeBuffer(std::max(1, c->Width()), std::max(1, c->Height()));
    host->MakeBuffer();  // the window's pixels from now on, shown or not yet
    // An image takes one active painter at a time, so one still kept on the buffer must end before
    // the next line opens its own.
    EndKeptPainter(&host->buffer);
    QPainter p(&host->buffer);
    // Replaces the old pixels, alpha included, instead of blending the new ones over them.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, pixels);
    p.end();
    // Clears the flag and the partial region together, so no earlier repaint request stays
    // recorded against the new pixels.
    host->dirty = false;
    host->dirtyPart = QRegion();
    if (host->widget) host->widget->update();
  }
  if (host->widget) {
    if ((flags & ULW_ALPHA) && blend) host->widget->window()->setWindowOpacity(blend->SourceConstantAlpha / 255.0);
    // Comes after the copy above, so that the mask is cut from the new pixels.
    if (flags & ULW_COLORKEY) ApplyColorKey(host, key);
  }
  return true;
}

bool AlphaBlend(TCanvas* dest, Integer xDest, Integer yDest, Integer wDest, Integer hDest, TCanvas* source,
                Integer xSrc, Integer ySrc, Integer wSrc, Integer hSrc, BLENDFUNCTION blend) {
  if (!dest || !source || wDest <= 0 || hDest <= 0 || wSrc <= 0 || hSrc <= 0) return false;
  // Only a blend with one constant alpha is carried out; a request for per-pixel alpha is refused
  // with false and draws nothing.
  if (blend.BlendOp != AC_SRC_OVER || blend.AlphaFormat != 0) return false;
  dest->AlphaBlendFrom(Bounds(xDest, yDest, wDest, hDest), source, Bounds(xSrc, ySrc, wSrc, hSrc),
                       blend.SourceConstantAlpha);
  return true;
}

// Converts the point in place; when the call fails the point keeps its value.
bool ClientToScreen(HWND wnd, TPoint* point) {
  TWinControl* c = FindControl(wnd);
  if (!c || !point) return false;
  *point = c->ClientToScreen(*point);
  return true;
}

bool ScreenToClient(HWND wnd, TPoint* point) {
  TWinControl* c = FindControl(wnd);
  if (!c || !point) return false;
  *point = c->ScreenToClient(*point);
  return true;
}

}  // namespace vcl
