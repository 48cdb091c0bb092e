// Owner-drawn menus over Qt's menu machinery: QMenu and QMenuBar keep the
// keyboard, the mouse, sub-menus and modality; a proxy style asks the
// items' measure handlers for their sizes, and the widgets paint every item
// through its draw handler into a retained image of the whole window, so a
// handler may draw beyond its own item (a side bar for the whole pop-up, a
// frame round the window). Each pop-up window is a TMenuWindow with a
// handle while it shows.
#include <QAction>
#include <QApplication>
#include <QBitmap>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <unordered_map>
#include <vector>

#include "vcl/Controls.h"
#include "vcl/Forms.h"
#include "vcl/ImgList.h"
#include "vcl/Pictures.h"
#include "vcl/QtCanvas.h"
#include "vcl/QtHost.h"
#include "vcl/MenuWindowPass.h"
#include "vcl/QtMenus.h"
#include "vcl/Regions.h"

namespace vcl {

namespace {

// --- Items by command, and where they show ---

struct Placement {
  QPointer<QWidget> widget;  // the menu or bar showing the item
  QAction* action = nullptr;  // owned by the widget
};

struct ItemRegistry {
  std::mutex lock;
  Cardinal next = 0x100;
  std::map<Cardinal, TMenuItem*> items;
  std::map<Cardinal, Placement> shown;
  std::map<HWND, TMenuWindow*> windows;
  HWND nextWindow = 0x40000000;
};

ItemRegistry& Registry() {
  static ItemRegistry* r = new ItemRegistry;  // lives as long as the process
  return *r;
}

void Place(TMenuItem* item, QWidget* widget, QAction* action) {
  action->setData(QVariant::fromValue<qulonglong>(item->Command()));
  std::lock_guard<std::mutex> g(Registry().lock);
  Registry().shown[item->Command()] = {widget, action};
}

TMenuItem* ItemOf(const QAction* action) {
  return action ? MenuItemByCommand(static_cast<Cardinal>(action->data().toULongLong())) : nullptr;
}

// The item whose size Qt is about to ask the style for: the menu widgets
// set it in initStyleOption, which Qt calls right before.
const TMenuItem*& CurrentItem() {
  static thread_local const TMenuItem* item = nullptr;
  return item;
}

// A canvas drawing into an image the caller keeps, for the owner-drawn
// widgets' retained pixels.
class ImageCanvas : public TCanvas {
 public:
  // origin and clip: where the canvas's (0, 0) lies in the image and what
  // it may touch (null: all of it).
  // keepsPainter: the image's owner ends the painter kept open on it
  // (EndKeptPainter) before it frees or replaces the image.
  void Bind(QImage* image, HWND window, QPoint origin = {}, QRect clip = {}, bool keepsPainter = false) {
    auto s = std::make_unique<TCanvasSurface>();
    s->image = image;
    s->origin = origin;
    s->clip = clip;
    s->keepsPainter = keepsPainter;
    SetSurface(std::move(s));
    window_ = window;
  }
  // The state a menu's device context starts with for each item: the
  // menu font, a solid brush of the menu colour, a black pen.
  void Reset(TColor background) {
    Font()->Assign(Screen->MenuFont());
    Brush()->SetColor(background);
    Brush()->SetStyle(bsSolid);
    Pen()->SetColor(clBlack);
    Pen()->SetWidth(1);
    Pen()->SetStyle(psSolid);
    Pen()->SetMode(pmCopy);
  }
  HWND Window() const { return window_; }

 private:
  HWND window_ = 0;
};

TOwnerDrawState StateOf(const QStyleOptionMenuItem& opt, const TMenuItem* item, bool bar) {
  TOwnerDrawState s;
  if (bar) {
    if (opt.state & QStyle::State_Sunken)
      s.Include(odSelected);
    else if (opt.state & QStyle::State_Selected)
      s.Include(odHotLight);
  } else if (opt.state & QStyle::State_Selected) {
    s.Include(odSelected);
  }
  if (!item->Enabled()) {
    s.Include(odDisabled);
    s.Include(odGrayed);
  }
  if (item->Checked()) s.Include(odChecked);
  if (item->Default()) s.Include(odDefault);
  return s;
}

// Sizes from the items' handlers, and no margins of the style's own: an
// owner-drawn menu is its items inside the desktop's border.
constexpr int kMenuBorder = 3;

class OwnerDrawStyle : public QProxyStyle {
 public:
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    const TMenuItem* item = CurrentItem();
    if (item && (type == CT_MenuItem || type == CT_MenuBarItem)) {
      TSize m = SendMeasureItem(const_cast<TMenuItem*>(item), 0, DefaultHeight());
      // An item's rectangle is what it measures plus the 17 pixels the
      // desktop adds on the right (bar items included).
      return QSize(std::max(0, m.cx + 17), std::max(0, m.cy));
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
  }

  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    switch (metric) {
      case PM_MenuPanelWidth:
        // The desktop's pop-up border: items start 3 pixels in, so a frame
        // drawn one and two pixels inside the window leaves them whole.
        return kMenuBorder;
      case PM_MenuHMargin:
      case PM_MenuVMargin:
      case PM_MenuDesktopFrameWidth:
      case PM_MenuBarPanelWidth:
      case PM_MenuBarItemSpacing:
      case PM_MenuBarHMargin:
      case PM_MenuBarVMargin:
      case PM_SubMenuOverlap:
        return 0;
      default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
  }

  // The text height of the menu font: the default an item's measure
  // handler starts from, low enough that its own text rule decides.
  static int DefaultHeight() {
    static int height = [] {
      QImage scratch(1, 1, QImage::Format_RGB32);
      ImageCanvas c;
      c.Bind(&scratch, 0);
      c.Font()->Assign(Screen->MenuFont());
      return static_cast<int>(c.TextHeight("Wg"));
    }();
    return height;
  }
};

OwnerDrawStyle* Style() {
  static OwnerDrawStyle* style = new OwnerDrawStyle;  // lives as long as the process
  return style;
}

HWND NewWindowHandle(TMenuWindow* window) {
  std::lock_guard<std::mutex> g(Registry().lock);
  HWND h = Registry().nextWindow;
  Registry().nextWindow += 4;
  Registry().windows[h] = window;
  return h;
}

void DropWindowHandle(HWND h) {
  std::lock_guard<std::mutex> g(Registry().lock);
  Registry().windows.erase(h);
}

class OwnerDrawMenu;
void Fill(OwnerDrawMenu* menu, TMenu* owner, TMenuItem* parent);

// The buffer of the last pop-up closed, kept for the next (GUI thread only).
QImage& SpareBuffer() {
  static QImage spare;
  return spare;
}

// A pop-up or drop-down window of an owner-drawn menu.
class OwnerDrawMenu : public QMenu, public TMenuWindow {
 public:
  OwnerDrawMenu(TMenu* menu, TMenuItem* parentItem, QWidget* parent)
      : QMenu(parent), menu_(menu), parentItem_(parentItem) {
    setStyle(Style());
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  ~OwnerDrawMenu() override {
    Forget();
    EndKeptPainter(&buffer_);
    // A pop-up is made for each showing: the next one of the same size
    // draws into this one's memory instead of faulting fresh pages in.
    SpareBuffer() = std::move(buffer_);
  }

  TMenu* Menu() const override { return menu_; }
  TMenuItem* ParentItem() const override { return parentItem_; }
  TRect WindowRect() const override {
    QRect g = geometry();
    if (parentWidget() && !isWindow()) g.moveTopLeft(parentWidget()->mapToGlobal(g.topLeft()));
    return Bounds(g.x(), g.y(), g.width(), g.height());
  }
  void SetRegion(const TRegion* region) override {
    if (!region) {
      clearMask();
      return;
    }
    QRegion r;
    for (const TRect& band : region->Rects()) r += QRect(band.Left, band.Top, band.Width(), band.Height());
    setMask(r);
  }
  bool HasRegion() const override { return !mask().isEmpty(); }
  // The union of the items' places (client coordinates, empty when none
  // has a place) while the items are being drawn; nothing otherwise.
  const std::optional<QRect>& ItemsAreaWhileDrawing() const { return itemsArea_; }
  // Keeps draw for the end of the items' drawing pass under way (replacing
  // what was kept before); false, keeping nothing, outside a pass.
  bool DrawAfterItems(std::function<void()>& draw) {
    if (!itemsArea_) return false;
    afterItems_ = std::move(draw);
    return true;
  }
  void MoveBy(Integer dx, Integer dy) override { move(pos() + QPoint(dx, dy)); }
  TCanvas* WindowCanvas() override {
    Prepare();
    return &canvas_;
  }

 protected:
  void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override {
    QMenu::initStyleOption(option, action);
    CurrentItem() = ItemOf(action);
  }

  void showEvent(QShowEvent* e) override {
    if (!handle_) handle_ = NewWindowHandle(this);
    // The first painting happens before the window shows: what it decides
    // about the window (its shape, a move) takes effect before anyone sees
    // it.
    drawn_.clear();
    Guarded(menu_, [this] { Render(); });
    QMenu::showEvent(e);
  }

  void hideEvent(QHideEvent* e) override {
    Forget();
    QMenu::hideEvent(e);
  }

  // The actions carry the captions without their '&' (Qt would draw and
  // measure the prefix otherwise), so Qt finds no underlined letter in them:
  // the letters are looked up in the items' own captions and answered as
  // the desktop answers them. One item with the letter runs (or opens its
  // sub-menu); several take the highlight in turn and run nothing.
  void keyPressEvent(QKeyEvent* e) override {
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const QString text = e->text();
    if ((mods & ~(Qt::AltModifier | Qt::ShiftModifier)) || text.size() != 1 || !text.at(0).isPrint() ||
        text.at(0) == QLatin1Char(' ')) {
      QMenu::keyPressEvent(e);
      return;
    }
    const Word letter = text.at(0).unicode();
    // Qt never looks for letters itself: a caption's "&&" is an ampersand
    // shown, which in the stripped text would read as a mnemonic.
    e->accept();
    std::vector<QAction*> hits;
    for (QAction* action : actions()) {
      if (!action->isVisible() || action->isSeparator()) continue;
      const TMenuItem* item = ItemOf(action);
      if (item && IsAccel(letter, item->Caption())) hits.push_back(action);
    }
    if (hits.empty()) return;
    auto at = std::find(hits.begin(), hits.end(), activeAction());
    QAction* next = at == hits.end() || at + 1 == hits.end() ? hits.front() : *(at + 1);
    setActiveAction(next);
    if (hits.size() > 1) return;
    // Return on the highlighted item runs it through Qt's own path, which
    // closes the whole menu chain and ends the menu loop as a click does.
    QKeyEvent run(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QMenu::keyPressEvent(&run);
  }

  void paintEvent(QPaintEvent*) override {
    Guarded(menu_, [this] { Render(); });
    QPainter p(this);
    p.drawImage(0, 0, buffer_);
  }

 private:
  // Hiding undoes what the frame hook did and ends the handle.
  void Forget() {
    if (HookInstalled()) Unhook();
    // Clearing a shape the window does not have still goes to the window
    // system, and a pop-up is hidden and then freed at each closing.
    if (HasRegion()) clearMask();
    if (handle_) {
      DropWindowHandle(handle_);
      handle_ = 0;
    }
  }

  void Prepare() {
    QSize size = this->size().expandedTo(QSize(1, 1));
    if (buffer_.size() != size) {
      EndKeptPainter(&buffer_);
      if (SpareBuffer().size() == size)
        buffer_ = std::move(SpareBuffer());
      else
        buffer_ = QImage(size, QImage::Format_RGB32);
      buffer_.fill(ToQColor(clMenu));
      drawn_.clear();
    }
    canvas_.Bind(&buffer_, handle_, {}, {}, true);
  }

  // Items draw on the client area, as on the desktop: (0, 0) is the first
  // item's corner, and the border is reached only through WindowCanvas.
  // The buffer keeps what each item drew: an item is drawn again only when
  // its place, state or caption differ from its last drawing (the showing
  // draws every item; a move of the highlight redraws the two it leaves
  // and enters).
  void Render() {
    Prepare();
    const QPoint origin(kMenuBorder, kMenuBorder);
    const QRect client = rect().adjusted(kMenuBorder, kMenuBorder, -kMenuBorder, -kMenuBorder);
    ImageCanvas itemCanvas;
    // Each item's drawing may ask where all the items lie (a styled menu
    // spans its background over them): their places hold still while they
    // are drawn, so the union is taken once for the pass, not once per item
    // over every sibling.
    const QList<QAction*> all = actions();
    std::vector<QRect> places;
    places.reserve(all.size());
    QRect area;
    for (QAction* action : all) {
      places.push_back(actionGeometry(action));
      if (!places.back().isEmpty()) area |= places.back();
    }
    ItemsAreaDuringPass pass(itemsArea_, area);
    afterItems_ = nullptr;
    // The items' drawings share one painter on the buffer (each text and
    // figure would begin and end one of its own); it ends with the pass.
    struct EndPainterAfterPass {
      const QImage* image;
      ~EndPainterAfterPass() { EndKeptPainter(image); }
    } endPainter{&buffer_};
    for (qsizetype i = 0; i < all.size(); ++i) {
      QAction* action = all[i];
      TMenuItem* item = ItemOf(action);
      if (!item || !action->isVisible()) continue;
      QRect r = places[i].translated(-origin);
      if (r.isEmpty()) continue;
      QStyleOptionMenuItem opt;
      initStyleOption(&opt, action);
      CurrentItem() = nullptr;
      const TOwnerDrawState state = StateOf(opt, item, false);
      DrawnItem now{r, state, item->Caption()};
      auto [at, fresh] = drawn_.try_emplace(item, now);
      if (!fresh) {
        if (at->second == now) continue;
        at->second = now;
      }
      itemCanvas.Bind(&buffer_, handle_, origin, client, true);
      itemCanvas.Reset(clMenu);
      item->AdvancedDrawItem(&itemCanvas, Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1), state, false);
    }
    if (auto draw = std::exchange(afterItems_, nullptr)) draw();
  }

  // What an item's drawing in the buffer shows.
  struct DrawnItem {
    QRect place;
    TOwnerDrawState state;
    AnsiString caption;
    bool operator==(const DrawnItem&) const = default;
  };

  // Holds the union of the items' places while a drawing pass runs.
  class ItemsAreaDuringPass {
   public:
    ItemsAreaDuringPass(std::optional<QRect>& slot, const QRect& area) : slot_(slot) { slot_ = area; }
    ~ItemsAreaDuringPass() { slot_.reset(); }
    ItemsAreaDuringPass(const ItemsAreaDuringPass&) = delete;
    ItemsAreaDuringPass& operator=(const ItemsAreaDuringPass&) = delete;

   private:
    std::optional<QRect>& slot_;
  };

  TMenu* menu_;            // the menu shown (owned by its own owner)
  TMenuItem* parentItem_;  // whose sub-items show here
  QImage buffer_;
  ImageCanvas canvas_;
  std::unordered_map<const TMenuItem*, DrawnItem> drawn_;  // what the buffer holds, by item
  std::optional<QRect> itemsArea_;                          // see ItemsAreaWhileDrawing
  std::function<void()> afterItems_;                        // see DrawAfterItems
};

// The menu bar of a form whose main menu is owner-drawn.
class OwnerDrawMenuBar : public QMenuBar {
 public:
  OwnerDrawMenuBar(TMainMenu* menu, TCustomForm* form, QWidget* parent) : QMenuBar(parent), menu_(menu), form_(form) {
    setStyle(Style());
    setNativeMenuBar(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  TMainMenu* Menu() const { return menu_; }

 protected:
  void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override {
    QMenuBar::initStyleOption(option, action);
    CurrentItem() = ItemOf(action);
  }

  void paintEvent(QPaintEvent*) override {
    Guarded(menu_, [this] { Render(); });
    QPainter p(this);
    p.drawImage(0, 0, buffer_);
  }

 private:
  void Render() {
    QSize size = this->size().expandedTo(QSize(1, 1));
    if (buffer_.size() != size) buffer_ = QImage(size, QImage::Format_RGB32);
    buffer_.fill(ToQColor(clMenuBar));
    for (QAction* action : actions()) {
      TMenuItem* item = ItemOf(action);
      if (!item || !action->isVisible()) continue;
      QRect r = actionGeometry(action);
      if (r.isEmpty()) continue;
      QStyleOptionMenuItem opt;
      initStyleOption(&opt, action);
      CurrentItem() = nullptr;
      ImageCanvas canvas;
      canvas.Bind(&buffer_, form_->HandleAllocated() ? form_->Handle() : 0);
      canvas.Reset(clMenuBar);
      item->AdvancedDrawItem(&canvas, Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1),
                             StateOf(opt, item, true), true);
    }
  }

  TMainMenu* menu_;    // owned by the form's components
  TCustomForm* form_;  // owns the frame this bar lives in
  QImage buffer_;
};

void Connect(QAction* action, TMenuItem* item) {
  Cardinal command = item->Command();
  QObject::connect(action, &QAction::triggered, action, [command] {
    NotifyMenuCommand(command);
    if (TMenuItem* it = MenuItemByCommand(command)) Guarded(it, [it] { it->Click(); });
  });
}

void Fill(OwnerDrawMenu* menu, TMenu* owner, TMenuItem* parent) {
  for (Integer i = 0; i < parent->Count(); ++i) {
    TMenuItem* item = parent->Items(i);
    if (!item->Visible()) continue;
    QAction* action;
    if (item->IsLine()) {
      action = menu->addSeparator();
    } else if (item->Count() > 0) {
      auto* sub = new OwnerDrawMenu(owner, item, menu);
      Fill(sub, owner, item);
      // The entry is drawn from its item, but assistive tools read its
      // caption from the sub-menu's title.
      sub->setTitle(QString::fromStdString(StripHotkey(item->Caption())));
      action = menu->addMenu(sub);
    } else {
      action = menu->addAction(QString::fromStdString(StripHotkey(item->Caption())));
      Connect(action, item);
    }
    action->setEnabled(item->Enabled() || item->IsLine());
    Place(item, menu, action);
  }
}

}  // namespace

// --- Registry ---

Cardinal RegisterMenuItem(TMenuItem* item) {
  std::lock_guard<std::mutex> g(Registry().lock);
  Cardinal c = Registry().next++;
  Registry().items[c] = item;
  return c;
}

void UnregisterMenuItem(TMenuItem* item) {
  std::lock_guard<std::mutex> g(Registry().lock);
  Registry().items.erase(item->Command());
  Registry().shown.erase(item->Command());
}

TMenuItem* MenuItemByCommand(Cardinal command) {
  std::lock_guard<std::mutex> g(Registry().lock);
  auto it = Registry().items.find(command);
  return it == Registry().items.end() ? nullptr : it->second;
}

TRect MenuItemScreenRect(const TMenuItem* item) {
  Placement p;
  {
    std::lock_guard<std::mutex> g(Registry().lock);
    auto it = Registry().shown.find(item->Command());
    if (it == Registry().shown.end()) return {};
    p = it->second;
  }
  if (!p.widget || !p.widget->isVisible()) return {};
  QRect r;
  if (auto* m = qobject_cast<QMenu*>(p.widget.data()))
    r = m->actionGeometry(p.action);
  else if (auto* b = qobject_cast<QMenuBar*>(p.widget.data()))
    r = b->actionGeometry(p.action);
  if (r.isEmpty()) return {};
  QPoint at = p.widget->mapToGlobal(r.topLeft());
  return Bounds(at.x(), at.y(), r.width(), r.height());
}

// The menu window (or bar) that shows one of the sub-items shows them all,
// each as one of its actions: a styled item asks for this union each time
// it draws, which item by item would cost each paint of a menu the square
// of its items in look-ups and widget mappings.
TRect MenuItemsScreenRect(const TMenuItem* parent) {
  QPointer<QWidget> widget;
  {
    std::lock_guard<std::mutex> g(Registry().lock);
    for (Integer i = 0; i < parent->Count() && !widget; ++i) {
      auto it = Registry().shown.find(parent->Items(i)->Command());
      if (it != Registry().shown.end()) widget = it->second.widget;
    }
  }
  if (!widget || !widget->isVisible()) return {};
  QRect all;
  auto* menu = qobject_cast<QMenu*>(widget.data());
  auto* bar = qobject_cast<QMenuBar*>(widget.data());
  auto* drawing = dynamic_cast<OwnerDrawMenu*>(widget.data());
  if (drawing && drawing->ItemsAreaWhileDrawing()) {
    all = *drawing->ItemsAreaWhileDrawing();
  } else {
    for (QAction* action : widget->actions()) {
      const QRect r = menu ? menu->actionGeometry(action) : bar ? bar->actionGeometry(action) : QRect();
      if (!r.isEmpty()) all |= r;
    }
  }
  if (all.isEmpty()) return {};
  const QPoint at = widget->mapToGlobal(all.topLeft());
  return Bounds(at.x(), at.y(), all.width(), all.height());
}

void DrawAfterMenuItems(HWND window, std::function<void()> draw) {
  if (auto* menu = dynamic_cast<OwnerDrawMenu*>(FindMenuWindow(window)); menu && menu->DrawAfterItems(draw)) return;
  if (draw) draw();
}

TMenuWindow* FindMenuWindow(HWND handle) {
  std::lock_guard<std::mutex> g(Registry().lock);
  auto it = Registry().windows.find(handle);
  return it == Registry().windows.end() ? nullptr : it->second;
}

HWND WindowFromDC(TCanvas* canvas) {
  if (auto* c = dynamic_cast<ImageCanvas*>(canvas)) return c->Window();
  if (auto* c = dynamic_cast<TControlCanvas*>(canvas)) {
    TControl* control = c->Control();
    auto* w = dynamic_cast<TWinControl*>(control);
    if (!w) w = control->Parent();
    return w && w->HandleAllocated() ? w->Handle() : 0;
  }
  return 0;
}

TSize SendMeasureItem(TMenuItem* item, Integer width, Integer height) {
  InitApplication();
  QImage scratch(1, 1, QImage::Format_RGB32);
  ImageCanvas canvas;
  canvas.Bind(&scratch, 0);
  canvas.Font()->Assign(Screen->MenuFont());
  item->MeasureItem(&canvas, width, height);
  return {width, height};
}

TSize MenuButtonSize() { return {19, 19}; }

bool MenuAnimation() {
  InitApplication();
  return QApplication::isEffectEnabled(Qt::UI_AnimateMenu);
}

void SetMenuAnimation(bool on) {
  InitApplication();
  QApplication::setEffectEnabled(Qt::UI_AnimateMenu, on);
}

namespace {

// What an owner-drawn pop-up's window took from its items when it was
// built: the items and what its actions show of them, and what their
// measure handlers answered.
struct ItemLook {
  const TMenuItem* item;
  Cardinal command;
  TSize measured;
  AnsiString caption;
  bool visible, enabled, checked, isDefault, radio;
  TShortCut shortCut;
  Integer imageIndex;
  const TImageList* images;
  Integer imagesWidth, imagesHeight;
  Integer bitmapWidth, bitmapHeight;
  TMenuBreak breaks;
  Integer count;
  bool operator==(const ItemLook&) const = default;
};

void LookOf(const TMenuItem* parent, std::vector<ItemLook>& looks) {
  for (Integer i = 0; i < parent->Count(); ++i) {
    TMenuItem* item = parent->Items(i);
    const TImageList* images = item->GetImageList();
    const bool bitmap = item->HasBitmap();
    const TSize measured = item->Visible() ? SendMeasureItem(item, 0, OwnerDrawStyle::DefaultHeight()) : TSize{};
    looks.push_back({item, item->Command(), measured, item->Caption(), item->Visible(), item->Enabled(),
                     item->Checked(), item->Default(), item->RadioItem(), item->ShortCut(), item->ImageIndex(), images,
                     images ? images->Width() : 0, images ? images->Height() : 0,
                     bitmap ? item->Bitmap()->Width() : 0, bitmap ? item->Bitmap()->Height() : 0, item->Break(),
                     item->Count()});
    if (item->Visible()) LookOf(item, looks);
  }
}

// A pop-up menu's window, kept from one showing to the next: Qt lays a
// menu out again only when its actions change, and a window built afresh
// for every showing had every caption measured by Qt (a size the items'
// measure handlers then replace). The window is built anew when the menu
// tells of a change (its items' change notices), when the menu font
// changed, and when an item differs from what the window took: each
// showing asks every item's measure handler again, so a change of what the
// handlers measure by (a styler's side bar, another styler) shows whether
// or not anyone was told of it; that costs a small part of building the
// window. Each showing paints every item afresh.
struct KeptPopup {
  std::unique_ptr<OwnerDrawMenu> window;
  QFont font;
  std::vector<ItemLook> looks;
  bool showing = false;
  bool stale = false;
};

std::unordered_map<const TMenu*, KeptPopup>& KeptPopups() {
  // Lives as long as the process: its windows may outlive the application.
  static auto* kept = new std::unordered_map<const TMenu*, KeptPopup>;
  return *kept;
}

}  // namespace

void ExecOwnerDrawPopup(TPopupMenu* menu, Integer x, Integer y) {
  KeptPopup& kept = KeptPopups()[menu];
  if (kept.showing) {
    // Shown from its own loop (an item's handler): a window of its own.
    OwnerDrawMenu popup(menu, menu->Items(), nullptr);
    Fill(&popup, menu, menu->Items());
    ExecMenuLoop(&popup, QPoint(x, y));
    return;
  }
  const QFont font = ToQFont(*Screen->MenuFont());
  std::vector<ItemLook> looks;
  LookOf(menu->Items(), looks);
  if (kept.window && (kept.stale || kept.font != font || kept.looks != looks)) kept.window.reset();
  if (!kept.window) {
    kept.window = std::make_unique<OwnerDrawMenu>(menu, menu->Items(), nullptr);
    Fill(kept.window.get(), menu, menu->Items());
    kept.font = font;
    kept.looks = std::move(looks);
    kept.stale = false;
  }
  kept.showing = true;
  ExecMenuLoop(kept.window.get(), QPoint(x, y));
  // The menu may have been changed, or freed, while it showed.
  auto it = KeptPopups().find(menu);
  if (it == KeptPopups().end()) return;
  it->second.showing = false;
  if (it->second.stale) KeptPopups().erase(it);
}

void DropOwnerDrawPopup(const TMenu* menu) {
  auto it = KeptPopups().find(menu);
  if (it == KeptPopups().end()) return;
  if (it->second.showing) {
    it->second.stale = true;
    return;
  }
  // Without an application its widgets can no longer be freed.
  if (!QApplication::instance()) (void)it->second.window.release();
  KeptPopups().erase(it);
}

QMenuBar* MakeMenuBar(QMenuBar* existing, TMainMenu* menu, QWidget* frame, TCustomForm* form) {
  bool ownerDraw = menu->OwnerDraw();
  auto* drawn = dynamic_cast<OwnerDrawMenuBar*>(existing);
  if (existing && (ownerDraw != (drawn != nullptr) || (drawn && drawn->Menu() != menu))) {
    delete existing;
    existing = nullptr;
  }
  QMenuBar* bar = existing ? existing : ownerDraw ? new OwnerDrawMenuBar(menu, form, frame) : new QMenuBar(frame);
  bar->clear();
  TMenuItem* root = menu->Items();
  for (Integer i = 0; i < root->Count(); ++i) {
    TMenuItem* top = root->Items(i);
    if (!top->Visible()) continue;
    if (!ownerDraw) {
      QMenu* sub = bar->addMenu(QString::fromStdString(top->Caption()));
      sub->setEnabled(top->Enabled());
      FillQtMenu(sub, top);
      continue;
    }
    QAction* action;
    if (top->Count() > 0) {
      auto* sub = new OwnerDrawMenu(menu, top, bar);
      Fill(sub, menu, top);
      action = bar->addMenu(sub);
      action->setText(QString::fromStdString(top->Caption()));
    } else {
      action = bar->addAction(QString::fromStdString(top->Caption()));
      Connect(action, top);
    }
    action->setEnabled(top->Enabled());
    Place(top, bar, action);
  }
  return bar;
}

// --- Key names of the US layout, as the desktop gives them ---

namespace {

struct KeyName {
  Byte scan;
  bool extended;
  const char* name;
};

constexpr KeyName kKeyNames[] = {
    {0x01, false, "Esc"},        {0x0E, false, "Backspace"},   {0x0F, false, "Tab"},
    {0x1C, false, "Enter"},      {0x1C, true, "Num Enter"},    {0x1D, false, "Ctrl"},
    {0x1D, true, "Right Ctrl"},  {0x2A, false, "Shift"},       {0x36, false, "Right Shift"},
    {0x37, false, "Num *"},      {0x38, false, "Alt"},         {0x38, true, "Right Alt"},
    {0x39, false, "Space"},      {0x3A, false, "Caps Lock"},   {0x45, false, "Pause"},
    {0x45, true, "Num Lock"},    {0x46, false, "Scroll Lock"}, {0x47, false, "Num 7"},
    {0x47, true, "Home"},        {0x48, false, "Num 8"},       {0x48, true, "Up"},
    {0x49, false, "Num 9"},      {0x49, true, "Page Up"},      {0x4A, false, "Num -"},
    {0x4B, false, "Num 4"},      {0x4B, true, "Left"},         {0x4C, false, "Num 5"},
    {0x4D, false, "Num 6"},      {0x4D, true, "Right"},        {0x4E, false, "Num +"},
    {0x4F, false, "Num 1"},      {0x4F, true, "End"},          {0x50, false, "Num 2"},
    {0x50, true, "Down"},        {0x51, false, "Num 3"},       {0x51, true, "Page Down"},
    {0x52, false, "Num 0"},      {0x52, true, "Insert"},       {0x53, false, "Num Del"},
    {0x53, true, "Delete"},      {0x35, true, "Num /"},        {0x5B, true, "Left Windows"},
    {0x5C, true, "Right Windows"}, {0x5D, true, "Application"},
};

// Scan codes of the printable keys, row by row.
constexpr const char* kRows[] = {"\x02" "1234567890-=", "\x10" "QWERTYUIOP[]", "\x1E" "ASDFGHJKL;'`",
                                 "\x2B" "\\ZXCVBNM,./"};

}  // namespace

AnsiString GetKeyNameText(LPARAM keyData) {
  Byte scan = static_cast<Byte>((keyData >> 16) & 0xFF);
  bool extended = (keyData >> 24) & 1;
  for (const KeyName& k : kKeyNames)
    if (k.scan == scan && k.extended == extended) return k.name;
  for (const KeyName& k : kKeyNames)
    if (k.scan == scan && !k.extended) return k.name;
  if (scan >= 0x3B && scan <= 0x44) return "F" + std::to_string(scan - 0x3A);
  if (scan == 0x57) return "F11";
  if (scan == 0x58) return "F12";
  for (const char* row : kRows) {
    Byte first = static_cast<Byte>(row[0]);
    size_t n = std::char_traits<char>::length(row) - 1;
    if (scan >= first && scan < first + n) return AnsiString(1, row[1 + scan - first]);
  }
  return {};
}

Cardinal MapVirtualKey(Cardinal code, Cardinal mapType) {
  if (mapType != MAPVK_VK_TO_VSC || code > 0xFF) return 0;
  // The keypad's own keys are told apart by their virtual keys.
  bool keypad = (code >= VK_NUMPAD0 && code <= VK_NUMPAD0 + 9) || code == VK_MULTIPLY || code == VK_ADD ||
                code == VK_SUBTRACT || code == VK_DECIMAL || code == VK_DIVIDE;
  return ScanCodeOf(static_cast<Word>(code), keypad);
}

}  // namespace vcl
