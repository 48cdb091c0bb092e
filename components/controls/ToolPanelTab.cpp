// The tab strip itself: its settings and colour presets, the panel list,
// the panels taken over when the form has loaded, the tab geometry,
// painting and the scroll arrows of a vertical strip shorter than its tabs.
#include <algorithm>

#include "controls/ToolPanelTiming.h"
#include "controls/ToolPanels.h"
#include "rtl/Exceptions.h"
#include "rtl/Format.h"
#include "rtl/SystemInfo.h"
#include "rtl/WideText.h"
#include "vcl/AppMessageFilter.h"
#include "vcl/Gdi.h"
#include "vcl/Resources.h"
#include "vcl/UxTheme.h"
#include "vcl/WinApi.h"

namespace controls {

using vcl::Integer;
using vcl::TColor;
using vcl::TRect;

// Panel is copied as a pointer, so afterwards both entries refer to the same tool panel; the
// panel's own back links are left as they were.
void TToolPanel::Assign(const TToolPanel& source) {
  Tag = source.Tag;
  Panel = source.Panel;
  Caption = source.Caption;
  Visible = source.Visible;
  ImageIndex = source.ImageIndex;
  State = source.State;
  openWidth_ = source.openWidth_;
}

// A source of another type, or null, fails the cast and goes to the base class. The copy is of the
// settings alone: nothing is loaded or saved here.
void TPanelPersistence::Assign(const vcl::TPersistent* source) {
  if (const auto* p = dynamic_cast<const TPanelPersistence*>(source)) {
    AutoSave = p->AutoSave;
    AutoLoad = p->AutoLoad;
    INIFile = p->INIFile;
    Location = p->Location;
    RegistryUserKey = p->RegistryUserKey;
    return;
  }
  vcl::TPersistent::Assign(source);
}

// Each slot gets its bitmap here, which lets Assign and SetGlyph write into the slots without
// testing for null.
TToolPanelGlyphs::TToolPanelGlyphs() {
  for (auto& g : glyphs_) g = std::make_unique<vcl::TBitmap>();
}

// Copies into the bitmaps this object already owns and reports one OnChange after the last glyph,
// so a listener does not see a half-copied set.
void TToolPanelGlyphs::Assign(const vcl::TPersistent* source) {
  if (const auto* p = dynamic_cast<const TToolPanelGlyphs*>(source)) {
    for (int i = 0; i < GlyphCount; ++i) glyphs_[i]->Assign(p->glyphs_[i].get());
    if (OnChange) OnChange(this);
    return;
  }
  vcl::TPersistent::Assign(source);
}

// The slot keeps its own bitmap and takes over the contents of value; the pointer passed in is not
// stored. g indexes the array directly and must lie below GlyphCount.
void TToolPanelGlyphs::SetGlyph(TGlyph g, vcl::TBitmap* value) {
  glyphs_[g]->Assign(value);
  if (OnChange) OnChange(this);
}

// ------------------------------------------------------------------ strip

TLumToolPanelTab::TLumToolPanelTab(vcl::TComponent* AOwner)
    : vcl::TCustomPanel(AOwner),
      panels_(std::make_unique<TToolPanels>()),
      panelGlyphs_(std::make_unique<TToolPanelGlyphs>()),
      persist_(std::make_unique<TPanelPersistence>()),
      tabGlyph_(std::make_unique<vcl::TBitmap>()),
      scrollArrows_(std::make_unique<vcl::TBitmap>()) {
  // With csSetCaption on, the class library copies the component's name into the caption.
  controlStyle_.Exclude(vcl::csSetCaption);
  hostForm_ = new TToolPanelForm(this, this);
  SetCaption("");
  SetAlign(vcl::alLeft);
  SetColor(vcl::clInfoBk);
  scrollArrows_->LoadFromResourceName(vcl::HInstance, "RUZ_UPDOWN");
  // Has to follow SetColor: a preset found for this style replaces the strip colour set above,
  // together with the font and tab colours.
  SetStyle(esOffice2003Blue);
  Font()->SetName("Tahoma");
}

TLumToolPanelTab::~TLumToolPanelTab() {
  *alive_ = false;
  UnhookParentForm();
  // The panels belong to the form and outlive the strip; they must not
  // call a strip that is gone.
  for (Integer i = 0; i < panels_->Count(); ++i)
    if (TLumToolPanel* p = panels_->Items(i)->Panel) {
      // The two back links are tested separately, because a panel may meanwhile point to another
      // strip, and that link has to survive.
      if (p->strip_ == this) p->strip_ = nullptr;
      if (p->listedIn_ == this) p->listedIn_ = nullptr;
    }
  panels_->Clear();
}

// Takes a panel out of the list and keeps openIndex_ on the same entry as before. While the strip
// itself is being destroyed it merely clears the entry's pointer, since deleting the entry would
// set off a new layout.
void TLumToolPanelTab::ForgetPanel(TLumToolPanel* panel) {
  panel->listedIn_ = nullptr;
  const Integer i = PanelIndex(panel);
  if (i < 0) return;
  if (Destroying()) {
    panels_->Items(i)->Panel = nullptr;
    return;
  }
  // Deleting an entry moves the later ones down by one: with openIndex_ 3 and entry 1 removed, the
  // open panel is then found at 2. RemovePanel does not touch openIndex_, so the correction is
  // made here.
  if (openIndex_ == i)
    openIndex_ = -1;
  else if (openIndex_ > i)
    --openIndex_;
  RemovePanel(panel);
  Invalidate();
}

// The number is cast without a range check. SetStyle stores a value that has no preset, but leaves
// the colours unchanged.
void TLumToolPanelTab::SetComponentStyle(REZORuvar AStyle) { SetStyle(static_cast<TToolPanelStyle>(AStyle)); }

void TLumToolPanelTab::SetColorTo(TColor v) {
  colorTo_ = v;
  Invalidate();
}

void TLumToolPanelTab::SetImages(vcl::TImageList* v) {
  if (images_ == v) return;
  images_ = v;
  // Asks to be told when the image list is freed; Notification then clears images_, which painting
  // and measuring would otherwise still use.
  if (v) v->FreeNotification(this);
  Invalidate();
}

void TLumToolPanelTab::SetTabBorderColor(TColor v) {
  tabBorderColor_ = v;
  Invalidate();
}
void TLumToolPanelTab::SetTabColor(TColor v) {
  tabColor_ = v;
  Invalidate();
}
void TLumToolPanelTab::SetTabColorTo(TColor v) {
  tabColorTo_ = v;
  Invalidate();
}
void TLumToolPanelTab::SetTabWidth(Integer v) {
  tabWidth_ = v;
  Invalidate();
}
void TLumToolPanelTab::SetTabGlyph(vcl::TBitmap* v) {
  tabGlyph_->Assign(v);
  Invalidate();
}

// Stores the style, loads its colour preset if there is one and hands the style on to the listed
// panels. A style without a preset keeps the present colours.
void TLumToolPanelTab::SetStyle(TToolPanelStyle v) {
  style_ = v;
  if (const toolpanels::TStripColours* c = toolpanels::StripColoursOf(v)) {
    Font()->SetColor(c->FontColor);
    tabColor_ = c->TabColor;
    tabColorTo_ = c->TabColorTo;
    tabHoverColor_ = c->TabHoverColor;
    tabHoverColorTo_ = c->TabHoverColorTo;
    tabBorderColor_ = c->TabBorderColor;
    SetColor(c->Color);
    colorTo_ = c->ColorTo;
    // From here on WndProc ignores theme changes. This also holds when ThemeAdapt itself picked
    // such a preset.
    if (c->StopsThemeAdapt) autoThemeAdapt_ = false;
  } else if (v == esCustom) {
    // Custom colours stay as they are, and a later change of the desktop theme must not overwrite
    // them.
    autoThemeAdapt_ = false;
  }
  Invalidate();
  if (!panels_) return;
  for (Integer i = 0; i < panels_->Count(); ++i)
    if (TLumToolPanel* p = panels_->Items(i)->Panel) p->SetStyle(v);
}

void TLumToolPanelTab::SetPosition(TPanelPosition v) {
  position_ = v;
  // Whatever is open was laid out for the former edge, so panels and host form are hidden before
  // the strip is realigned.
  for (Integer i = 0; i < panels_->Count(); ++i)
    if (TLumToolPanel* p = panels_->Items(i)->Panel) p->SetVisible(false);
  if (hostForm_) hostForm_->Hide();
  switch (v) {
    case ppLeft: SetAlign(vcl::alLeft); break;
    case ppRight: SetAlign(vcl::alRight); break;
    case ppTop: SetAlign(vcl::alTop); break;
    case ppBottom: SetAlign(vcl::alBottom); break;
  }
  UpdateTabs(-1);
}

// --- the panel list ---

void TLumToolPanelTab::AddPanel(TLumToolPanel* panel) {
  // The entry holds its own copy of caption, image index and open width, which PanelChanged
  // refreshes later. FreeNotification is needed so that Notification can drop the entry when the
  // panel is freed.
  TToolPanel* item = panels_->Add();
  item->Caption = panel->Caption();
  item->ImageIndex = panel->ImageIndex();
  item->Panel = panel;
  item->SetOpenWidth(panel->OpenWidth());
  panel->FreeNotification(this);
  panel->listedIn_ = this;
  UpdateTabs(-1);
}

// Null is allowed: no entry is deleted then, but the locked panels and the strip are still laid
// out again.
void TLumToolPanelTab::RemovePanel(TLumToolPanel* panel) {
  if (panel) {
    const Integer i = PanelIndex(panel);
    if (i >= 0) panels_->Delete(i);
    if (panel->listedIn_ == this) panel->listedIn_ = nullptr;
  }
  for (Integer i = 0; i < panels_->Count(); ++i) {
    TLumToolPanel* p = panels_->Items(i)->Panel;
    // Locked panels return to their open width, which is a width beside a vertical strip and a
    // height beside a horizontal one.
    if (!p || !p->Locked()) continue;
    if (IsVerticalStrip(position_))
      p->SetWidth(p->OpenWidth());
    else
      p->SetHeight(p->OpenWidth());
  }
  // Right-aligned controls are ordered by their position, so starting from the parent's right edge
  // puts the strip outside the locked panels again.
  if (position_ == ppRight && Parent()) SetLeft(Parent()->ClientWidth());
  UpdateTabs(-1);
}

// Painting and measuring read the caption and image index from the list entry, not from the panel,
// so a change in the panel shows up only after this copy. A panel that is not listed is ignored.
void TLumToolPanelTab::PanelChanged(TLumToolPanel* panel) {
  const Integer i = PanelIndex(panel);
  if (i < 0) return;
  TToolPanel* item = panels_->Items(i);
  item->Caption = panel->Caption();
  item->ImageIndex = panel->ImageIndex();
  item->SetOpenWidth(panel->OpenWidth());
  Invalidate();
}

// Returns the first match, or -1. A null argument would match an entry whose pointer has been
// cleared, which is why RemovePanel tests for null first.
Integer TLumToolPanelTab::PanelIndex(const TLumToolPanel* panel) const {
  if (!panels_) return -1;
  for (Integer i = 0; i < panels_->Count(); ++i)
    if (panels_->Items(i)->Panel == panel) return i;
  return -1;
}

TLumToolPanel* TLumToolPanelTab::PanelByName(const vcl::AnsiString& name) const {
  for (Integer i = 0; i < panels_->Count(); ++i)
    if (TLumToolPanel* p = panels_->Items(i)->Panel; p && p->Name() == name) return p;
  return nullptr;
}

// UpdateTabs uses this count to decide whether the strip needs room for tabs.
Integer TLumToolPanelTab::VisibleTabCount() const {
  Integer n = 0;
  for (Integer i = 0; i < panels_->Count(); ++i)
    if (TLumToolPanel* p = panels_->Items(i)->Panel; p && !p->Locked() && !p->Floating() && !p->Hidden()) ++n;
  return n;
}

// --- tabs ---

vcl::TCanvas* TLumToolPanelTab::TabCanvas() {
  // Text can be measured before the strip has a canvas of its own to offer: a 1 by 1 bitmap, made
  // on first need and then kept, supplies one.
  if (vcl::TCanvas* c = MeasuringCanvas()) return c;
  if (!measure_) measure_ = std::make_unique<vcl::TBitmap>(1, 1);
  return measure_->Canvas();
}

// Gives one length per list entry, in list order. An entry that shows no tab gets -1 instead of
// being left out, so positions still match the panel list.
std::vector<Integer> TLumToolPanelTab::TabLengths() {
  vcl::TCanvas* c = TabCanvas();
  c->SetFont(Font());
  // Lengths are taken along the text, so the font must be unrotated here even for a vertical
  // strip, whose captions Paint turns.
  c->Font()->SetOrientation(0);
  std::vector<Integer> lengths;
  for (Integer i = 0; i < panels_->Count(); ++i) {
    const TToolPanel* item = panels_->Items(i);
    const TLumToolPanel* p = item->Panel;
    if (!p || p->Locked() || p->Hidden() || p->Docked()) {
      lengths.push_back(-1);
      continue;
    }
    const bool image = images_ && item->ImageIndex >= 0;
    lengths.push_back(toolpanels::TabLength(c->TextWidth(item->Caption), image, images_ ? images_->Width() : 0));
  }
  return lengths;
}

std::vector<toolpanels::TTabSpan> TLumToolPanelTab::TabSpans() {
  // The scroll offset applies to vertical strips alone; tabs of a horizontal strip start from 0.
  return toolpanels::LayOutTabs(TabLengths(), IsVerticalStrip(position_) ? scrollOffset_ : 0);
}

Integer TLumToolPanelTab::TabsLength() { return toolpanels::TabsLength(TabLengths()); }

Integer TLumToolPanelTab::TabAtPos(Integer x, Integer y) {
  // The lengths are measured once and serve both the spans and the total. The coordinate that
  // counts is the one along the strip: y when vertical, x otherwise.
  const std::vector<Integer> lengths = TabLengths();
  const auto spans = toolpanels::LayOutTabs(lengths, IsVerticalStrip(position_) ? scrollOffset_ : 0);
  const bool vertical = IsVerticalStrip(position_);
  return toolpanels::TabAtPos(spans, vertical ? y : x, vertical ? Height() : Width(), toolpanels::TabsLength(lengths));
}

// Thickness is the size across the tabs, so it means the width of a vertical strip and the height
// of a horizontal one.
void TLumToolPanelTab::SetThickness(Integer v) {
  if (IsVerticalStrip(position_))
    SetWidth(v);
  else
    SetHeight(v);
}

// Fits the strip to its current tabs and repaints it. The argument is ignored, so the -1 passed by
// callers has no effect.
void TLumToolPanelTab::UpdateTabs(Integer) {
  if (Destroying() || !panels_) return;
  const Integer visible = VisibleTabCount();
  // Without tabs a strip keeps a 2-pixel edge while it still has panels
  // (pinned, hidden or floating), where they can be dropped back; a strip
  // without panels takes no room.
  if (!Loading() && visible == 0) SetThickness(panels_->Count() > 0 ? 2 : 0);
  // A strip that had shrunk to nothing needs room again as soon as it has a tab; a thickness other
  // than 0 is kept.
  if ((IsVerticalStrip(position_) ? Width() : Height()) == 0 && visible > 0) SetThickness(23);
  // A visible host form has to stay as long as the strip it stands beside: equal height on the
  // right, equal width at the bottom.
  if (hostForm_ && hostForm_->Visible()) {
    if (position_ == ppRight) hostForm_->SetHeight(Height());
    if (position_ == ppBottom) hostForm_->SetWidth(Width());
  }
  Invalidate();
}

// Picks the style that goes with the desktop's colour scheme. Without an active theme the scheme
// name stays empty and StyleForColorScheme is told so.
void TLumToolPanelTab::ThemeAdapt() {
  bool active = false;
  char16_t scheme[255] = {};
  rtl::OSVERSIONINFO version;
  // GetVersionEx fails unless the structure's size is filled in beforehand.
  version.dwOSVersionInfoSize = sizeof version;
  if (rtl::GetVersionEx(&version) &&
      (version.dwMajorVersion > 5 || (version.dwMajorVersion == 5 && version.dwMinorVersion >= 1))) {
    // Visual themes exist from Windows 5.1 on, so 5.0 skips this block while 5.1 and 6.0 enter it.
    // The library is loaded at run time, which keeps older systems from needing it at start-up.
    if (vcl::HMODULE lib = vcl::LoadLibrary("uxtheme.dll")) {
      auto isActive = reinterpret_cast<decltype(&vcl::IsThemeActive)>(vcl::GetProcAddress(lib, "IsThemeActive"));
      auto themeName =
          reinterpret_cast<decltype(&vcl::GetCurrentThemeName)>(vcl::GetProcAddress(lib, "GetCurrentThemeName"));
      // If either function is missing, the desktop counts as having no theme.
      if (isActive && themeName && isActive()) {
        char16_t file[255] = {}, size[255] = {};
        const vcl::HRESULT hr = themeName(file, 255, scheme, 255, size, 255);
        if (hr != vcl::S_OK) {
          // The throw leaves the function at once, so the library has to be released before it.
          vcl::FreeLibrary(lib);
          throw rtl::Exception(rtl::Format("The desktop's colour scheme could not be read (error %.8X)",
                                           static_cast<unsigned>(hr)));
        }
        active = true;
      }
      vcl::FreeLibrary(lib);
    }
  }
  SetStyle(toolpanels::StyleForColorScheme(active, scheme));
}

// --- class-library overrides ---

void TLumToolPanelTab::Loaded() {
  vcl::TCustomPanel::Loaded();
  // In the designer the panels must remain children of the strip, where they were placed.
  if (ComponentState().Contains(vcl::csDesigning)) return;
  // Every tool panel placed on the strip becomes one of its panels and
  // moves beside it onto the strip's parent.
  for (;;) {
    // The search starts again from the first child after each find, because SetParent takes the
    // panel out of Controls and shifts the rest. The loop ends when no tool panel is left on the
    // strip.
    TLumToolPanel* p = nullptr;
    for (Integer i = 0; i < ControlCount() && !p; ++i) p = dynamic_cast<TLumToolPanel*>(Controls(i));
    if (!p) break;
    TToolPanel* item = panels_->Add();
    item->Caption = p->Caption();
    item->ImageIndex = p->ImageIndex();
    item->SetOpenWidth(p->OpenWidth());
    item->Panel = p;
    // Hidden before it changes parents, so that it does not show up beside the strip while the
    // form is loading.
    p->SetVisible(false);
    p->strip_ = this;
    p->listedIn_ = this;
    p->FreeNotification(this);
    p->SetParent(Parent());
  }
  SetThickness(tabWidth_);
  BringToFront();
  // The order matters: the saved layout needs the panels to be listed, and ThemeAdapt comes last
  // so that its style reaches them all.
  if (persist_->AutoLoad) LoadPanelLayout();
  if (autoThemeAdapt_) ThemeAdapt();
}

// Clears the strip's pointers to components that are being freed, so that later calls do not use
// them.
void TLumToolPanelTab::Notification(vcl::TComponent* component, vcl::TOperation operation) {
  vcl::TCustomPanel::Notification(component, operation);
  if (operation != vcl::opRemove) return;
  if (component == images_) images_ = nullptr;
  if (component == hostForm_) hostForm_ = nullptr;
  if (component == hookedForm_) {
    // The message filter was set up for this form and must go with it; resetting the ids marks the
    // hook as gone.
    if (pressFilter_ != 0) vcl::RemoveMessageFilter(pressFilter_);
    pressFilter_ = 0;
    hookedForm_ = nullptr;
    hookId_ = 0;
  }
  // A panel being freed is no tool panel any more by the time its
  // component base tells us: it is found by address.
  if (!panels_) return;
  for (Integer i = 0; i < panels_->Count(); ++i) {
    TLumToolPanel* p = panels_->Items(i)->Panel;
    if (p && static_cast<vcl::TComponent*>(p) == component) {
      // While the strip goes too (its form freeing everything) the list
      // only forgets the panel.
      if (Destroying()) {
        panels_->Items(i)->Panel = nullptr;
        return;
      }
      RemovePanel(p);
      Invalidate();
      return;
    }
  }
}

void TLumToolPanelTab::SetBounds(Integer left, Integer top, Integer width, Integer height) {
  // Read before the base call, which changes it; the difference is needed to move the host form
  // below.
  const Integer oldLeft = Left();
  vcl::TCustomPanel::SetBounds(left, top, width, height);
  if (!panels_ || Loading() || ComponentState().Contains(vcl::csDesigning)) return;
  for (Integer i = 0; i < panels_->Count(); ++i) {
    TLumToolPanel* p = panels_->Items(i)->Panel;
    // Visible panels that are not floating follow the length of the strip; floating ones keep
    // their own size.
    if (!p || !p->Visible() || p->Floating()) continue;
    if (IsVerticalStrip(position_))
      p->SetHeight(Height());
    else
      p->SetWidth(Width());
  }
  // The host form moves by the same distance as a right-hand strip. If the strip goes from 800 to
  // 780, a host form at 600 moves to 580.
  if (position_ == ppRight && hostForm_ && hostForm_->Visible() && Left() != oldLeft)
    hostForm_->SetLeft(hostForm_->Left() + Left() - oldLeft);
}

void TLumToolPanelTab::Resize() {
  vcl::TCustomPanel::Resize();
  // How far the tabs may be scrolled depends on the height, so an offset from the old size may no
  // longer fit.
  scrollOffset_ = 0;
  UpdateTabs(-1);
}

void TLumToolPanelTab::Dispatch(vcl::TMessage& message) {
  switch (message.Msg) {
    // Paint covers the whole client area, so erasing it first would only cause flicker.
    case vcl::WM_ERASEBKGND: message.Result = 1; return;
    case vcl::WM_TIMER:
      if (message.WParam == toolpanels::kStripTimerId) {
        Timer();
        // Asked after Timer, which may have changed the state being watched. The timer stops
        // itself here once there is nothing left to wait for.
        if (!StripNeedsWatching()) StopWatchingStrip();
        return;
      }
      break;
    case vcl::CM_MOUSELEAVE:
      vcl::TCustomPanel::Dispatch(message);
      MouseLeft();
      return;
    default: break;
  }
  vcl::TCustomPanel::Dispatch(message);
}

// There are two reasons to keep the timer running: a tab waiting under the mouse, or an open panel
// that may close by itself. The upper bound rejects an open index that no longer fits the list.
bool TLumToolPanelTab::StripNeedsWatching() const {
  return (hoverCandidate_ >= 0 && mouseInside_) ||
         (autoCloseEnabled_ && openIndex_ >= 0 && openIndex_ < panels_->Count());
}

void TLumToolPanelTab::WatchStrip() {
  // Repeated calls are harmless to the interval: setting a timer that already runs would start its
  // wait over again. It also needs a live window to receive WM_TIMER.
  if (stripWatched_ || !timerWindow_ || windowDestroyed_ || !StripNeedsWatching()) return;
  vcl::SetTimer(timerWindow_, toolpanels::kStripTimerId, toolpanels::AutoOpenCloseInterval(autoOpenCloseSpeed_));
  stripWatched_ = true;
}

void TLumToolPanelTab::StopWatchingStrip() {
  // KillTimer needs the window the timer was set on, so WM_DESTROY calls this before it clears
  // timerWindow_.
  if (stripWatched_ && timerWindow_) vcl::KillTimer(timerWindow_, toolpanels::kStripTimerId);
  stripWatched_ = false;
}

void TLumToolPanelTab::WndProc(vcl::TMessage& message) {
  const bool designing = ComponentState().Contains(vcl::csDesigning);
  if (message.Msg == vcl::WM_DESTROY) {
    // Set first, so that WatchStrip cannot start the timer again during the steps that follow.
    windowDestroyed_ = true;
    StopWatchingStrip();
    timerWindow_ = 0;
    if (!designing && hostForm_) {
      // Panels the host form still shows go back beside the strip first:
      // they belong to the form, not to the host.
      while (hostForm_->ControlCount() > 0) {
        // Always the first child: changing its parent removes it from the host form, so the next
        // one moves up. A parent that is itself being destroyed is no new home, so the panel then
        // gets none.
        vcl::TControl* c = hostForm_->Controls(0);
        c->SetVisible(false);
        c->SetParent(Parent() && !Parent()->Destroying() ? Parent() : nullptr);
      }
      vcl::TCustomForm* host = hostForm_;
      // Cleared before the form is freed, so that code reached during the freeing finds no host
      // form rather than a half-destroyed one.
      hostForm_ = nullptr;
      vcl::Free(host);
    }
    UnhookParentForm();
  } else if (message.Msg == vcl::WM_THEMECHANGED && autoThemeAdapt_) {
    ThemeAdapt();
  }
  vcl::TCustomPanel::WndProc(message);
  if (message.Msg == vcl::WM_CREATE && !designing) {
    // Runs after the base class has handled WM_CREATE. A timer dies with its window, so a
    // recreated window starts with stripWatched_ off and WatchStrip sets a new timer if one is
    // needed.
    windowDestroyed_ = false;
    timerWindow_ = Handle();
    stripWatched_ = false;
    WatchStrip();
    HookParentForm();
  }
}

// --- painting ---

void TLumToolPanelTab::Paint() {
  vcl::TCanvas* c = Canvas();
  const TRect client = ClientRect();
  const bool vertical = IsVerticalStrip(position_);
  // clNone as second colour means a plain fill. The pen gets the same colour, so the rectangle
  // shows no border.
  if (colorTo_ == vcl::clNone) {
    c->Brush()->SetStyle(vcl::bsSolid);
    c->Brush()->SetColor(Color());
    c->Pen()->SetColor(Color());
    c->Rectangle(client);
  } else {
    toolpanels::DrawGradient(c, Color(), colorTo_, vertical, client, 16);
  }
  c->SetFont(Font());
  // The font's orientation counts tenths of a degree counterclockwise, so -900 makes captions read
  // from top to bottom.
  if (vertical) c->Font()->SetOrientation(-900);
  // Serves below as the size of the text across the tab, for centring a turned caption.
  const Integer gh = c->TextWidth("gh");
  const Integer L = client.Left, T = client.Top, R = client.Right, B = client.Bottom;
  const Integer imageWidth = images_ ? images_->Width() : 0;
  const Integer imageHeight = images_ ? images_->Height() : 0;
  for (const toolpanels::TTabSpan& tab : TabSpans()) {
    const TToolPanel* item = panels_->Items(tab.Item);
    const Integer p = tab.Start, t = tab.Length;
    // A hover colour of clNone switches highlighting off.
    const bool hot = tab.Item == hotTab_ && tabHoverColor_ != vcl::clNone;
    const TColor from = hot ? tabHoverColor_ : tabColor_;
    const TColor to = hot ? tabHoverColorTo_ : tabColorTo_;
    const TRect r = toolpanels::TabRect(position_, client, tabWidth_, p, t);
    if (tabGlyph_->Empty()) {
      if (to == vcl::clNone) {
        c->Brush()->SetStyle(vcl::bsSolid);
        c->Brush()->SetColor(from);
      } else {
        toolpanels::DrawGradient(c, from, to, true, r, 16);
        // The gradient is already drawn; with a clear brush, Rectangle adds the border without
        // filling over it.
        c->Brush()->SetStyle(vcl::bsClear);
      }
      c->Pen()->SetColor(tabBorderColor_);
      c->Pen()->SetStyle(vcl::psSolid);
      c->Pen()->SetWidth(1);
      c->Rectangle(r);
    } else {
      const Integer length = t + 8 + (images_ ? (vertical ? imageHeight : imageWidth) : 0);
      Integer x = p, y = T;
      switch (position_) {
        case ppLeft: x = L, y = p; break;
        case ppRight: x = R - tabWidth_, y = p; break;
        case ppTop: x = p, y = T; break;
        case ppBottom: x = p, y = B - tabWidth_; break;
      }
      toolpanels::DrawThreeSliceGlyph(c, tabGlyph_.get(), x, y, length, vertical);
    }
    const bool image = images_ && item->ImageIndex >= 0;
    if (image) {
      // Centres the image across the tab. With a tab width of 23 and an image 16 wide, k is 3, so
      // on a left strip the image starts 3 pixels from the edge.
      const Integer k = (tabWidth_ - imageWidth) / 2;
      Integer x = 0, y = 0;
      switch (position_) {
        case ppLeft: x = L + k, y = p + 6; break;
        case ppRight: x = R + 1 - imageWidth - k, y = p + 6; break;
        case ppTop: x = p + 6, y = T + k; break;
        case ppBottom: x = p + 6, y = B + 1 - imageWidth - k; break;
      }
      images_->Draw(c, x, y, item->ImageIndex);
    }
    Integer x = 0, y = 0;
    switch (position_) {
      // Text turned this way extends to the left of its starting point, so x is the right edge of
      // the caption. On a left strip from 0, with tabWidth_ 23 and gh 13, it starts at 18 and
      // reaches back to about 5.
      case ppLeft: x = L + tabWidth_ - (tabWidth_ - gh) / 2, y = p + 4; break;
      case ppRight: x = R - (tabWidth_ - gh) / 2 + 4, y = p + 4; break;
      case ppTop:
      case ppBottom: x = p + 4, y = T + 4; break;
    }
    if (image) {
      // Moves the caption past the image. An image 16 high starting at p + 6 ends at p + 22, and
      // the caption then begins at p + 24.
      if (vertical)
        y += imageHeight + 4;
      else
        x += imageWidth + 4;
    }
    c->Brush()->SetStyle(vcl::bsClear);
    c->TextOut(x, y, item->Caption);
  }
  // Drawn after the tabs, because the arrows cover the last 9 pixels of the strip, where a tab may
  // already have been painted.
  if (vertical && TabsLength() > Height()) {
    c->Brush()->SetStyle(vcl::bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(TRect{L, B - 9, R, B});
    const Integer w = scrollArrows_->Width(), h = scrollArrows_->Height();
    c->BlitFrom(TRect{L + 1, B - 9, L + 1 + w, B - 9 + h}, scrollArrows_->Canvas(), TRect{0, 0, w, h}, vcl::SRCCOPY,
                vcl::clWhite);
  }
}

// Handles a click in the bottom 10 pixels of a vertical strip whose tabs do not fit. Below x 12
// the tabs move back towards their start, from 13 to 23 they move on; elsewhere nothing happens.
void TLumToolPanelTab::ScrollTabs(Integer x, Integer y) {
  if (!IsVerticalStrip(position_) || y < Height() - 10) return;
  const Integer total = TabsLength();
  if (total <= Height()) return;
  if (x < 12) {
    if (scrollOffset_ < 0) {
      scrollOffset_ += 10;
      Invalidate();
    }
  } else if (x >= 13 && x <= 23) {
    // The offset is 0 or negative and moves in steps of 10. With a height of 200 and tabs of 235
    // the limit is -35: at -30 one more step is allowed, to -40, and there it stops.
    if (Height() - total < scrollOffset_) {
      scrollOffset_ -= 10;
      Invalidate();
    }
  }
}

// ---------------------------------------------------------------- host form

TToolPanelForm::TToolPanelForm(vcl::TComponent* owner, TLumToolPanelTab* strip) : vcl::TForm(owner, 0), strip_(strip) {
  SetBorderStyle(vcl::bsNone);
  SetVisible(false);
  SetName("tabf" + strip->Name());
}

void TToolPanelForm::Dispatch(vcl::TMessage& message) {
  // The sizer sees messages first, and what it uses up does not reach the form. Its own
  // WM_NCHITTEST query comes back through this method and gets the answer worked out below.
  if (sizer_.Handle(this, message)) return;
  vcl::TForm::Dispatch(message);
  if (message.Msg != vcl::WM_NCHITTEST || !strip_) return;
  const Integer open = strip_->OpenIndex();
  if (open < 0 || open >= strip_->Panels()->Count()) return;
  TLumToolPanel* panel = strip_->Panels()->Items(open)->Panel;
  if (!panel || !panel->CanSize()) return;
  // WM_NCHITTEST carries screen coordinates, hence the subtraction of the client origin. The 2
  // pixels on the side away from the strip count as a sizing border: with the origin at 500, x 501
  // still hits and 502 does not.
  const Integer x = vcl::GET_X_LPARAM(message.LParam), y = vcl::GET_Y_LPARAM(message.LParam);
  const vcl::TPoint origin = ClientOrigin();
  if (strip_->Position() == ppRight && x - origin.X < 2) message.Result = toolpanels::kHitLeft;
  if (strip_->Position() == ppBottom && y - origin.Y < 2) message.Result = toolpanels::kHitTop;
}

// ------------------------------------------------------------ border sizing

namespace toolpanels {

// Lets a window without a border be sized with the mouse. hit_ is 0 when idle and otherwise holds
// the edge being dragged; the result is true when the message has been used up.
bool TBorderSizer::Handle(vcl::TWinControl* window, vcl::TMessage& message) {
  const vcl::TPoint at{vcl::GET_X_LPARAM(message.LParam), vcl::GET_Y_LPARAM(message.LParam)};
  switch (message.Msg) {
    case vcl::WM_LBUTTONDOWN: {
      if (hit_ != 0) return true;
      const vcl::TPoint screen = window->ClientToScreen(at);
      // The window itself decides where its edges are; any answer but the four edges leaves the
      // click to the window.
      const vcl::Integer hit = static_cast<vcl::Integer>(window->Perform(vcl::WM_NCHITTEST, 0, vcl::PointToLParam(screen)));
      if (hit != kHitLeft && hit != kHitRight && hit != kHitTop && hit != kHitBottom) return false;
      hit_ = hit;
      start_ = screen;
      // Every move is worked out from these starting bounds and the starting point, not from the
      // previous move, so an edge held at its limit picks up the mouse again at the right place.
      bounds_ = window->BoundsRect();
      window->SetMouseCapture(true);
      window->Perform(vcl::WM_ENTERSIZEMOVE);
      return true;
    }
    case vcl::WM_MOUSEMOVE: {
      if (hit_ == 0) return false;
      // Screen coordinates are needed because the window's own origin shifts while its left or top
      // edge is dragged.
      const vcl::TPoint screen = window->ClientToScreen(at);
      const vcl::Integer dx = screen.X - start_.X, dy = screen.Y - start_.Y;
      vcl::TRect r = bounds_;
      switch (hit_) {
        // The opposite edge stays put and at least one pixel remains. With Left 100, Right 300 and
        // a drag of 250, Left stops at 299 instead of 350.
        case kHitLeft: r.Left = std::min(r.Left + dx, r.Right - 1); break;
        case kHitRight: r.Right = std::max(r.Right + dx, r.Left + 1); break;
        case kHitTop: r.Top = std::min(r.Top + dy, r.Bottom - 1); break;
        case kHitBottom: r.Bottom = std::max(r.Bottom + dy, r.Top + 1); break;
        default: break;
      }
      window->SetBounds(r.Left, r.Top, r.Width(), r.Height());
      return true;
    }
    case vcl::WM_LBUTTONUP:
      if (hit_ == 0) return false;
      // Cleared before the calls below, so that messages they cause find the drag already over.
      hit_ = 0;
      window->SetMouseCapture(false);
      window->Perform(vcl::WM_EXITSIZEMOVE);
      return true;
    default: return false;
  }
}

}  // namespace toolpanels

TToolPanelFloatForm::TToolPanelFloatForm(vcl::TComponent* owner) : vcl::TForm(owner, 0) {
  // This form has a sizing border of its own, so it does without TBorderSizer.
  SetBorderStyle(vcl::bsSizeToolWin);
  SetVisible(false);
}

// Returns the first tool panel among the children, or null when the form holds none.
TLumToolPanel* TToolPanelFloatForm::Client() const {
  for (Integer i = 0; i < ControlCount(); ++i)
    if (auto* p = dynamic_cast<TLumToolPanel*>(Controls(i))) return p;
  return nullptr;
}

}  // namespace controls
