// The menu styler and its appearance groups: initial values, indexed
// colours, copying rules and the refresh each setter asks of the linked
// menu.
#include "controls/LumStyleIF.h"
#include "controls/LumMenus.h"
#include "vcl/Forms.h"
#include "vcl/Resources.h"

namespace controls {

using vcl::clNone;

namespace {

// Marked noreturn so that callers which must return a value, such as TGradientBar::GetColor, can
// end on this call without a return statement.
[[noreturn]] void BadIndex(Integer index) { throw EInvalidPropertyIndex(index); }

// One range check for the colour arrays: getters read through the returned reference and setters
// assign through it, so a bad index throws before any element is touched. With count 2, indexes 0
// and 1 pass while -1 and 2 throw. count must be the real length of the array, since nothing else
// checks it.
TColor& Pick(TColor* colors, Integer count, Integer index) {
  if (index < 0 || index >= count) BadIndex(index);
  return colors[index];
}

// Copies a bitmap resource of the library into a bitmap drawn transparent.
std::unique_ptr<TBitmap> GlyphResource(const char* name) {
  auto b = std::make_unique<TBitmap>();
  b->LoadFromResourceName(vcl::HInstance, name);
  // With tmAuto the bitmap supplies its own transparent colour, so no fixed colour has to be
  // agreed with the resource.
  b->SetTransparentMode(vcl::tmAuto);
  b->SetTransparent(true);
  return b;
}

}  // namespace

// Builds a new font from the screen's menu font, which is itself left unchanged; the caller owns
// the result. Assign copies the colour too, so the wanted colour has to be set after it. With
// smallerBy 2 a 9 point menu font becomes 7 points, and 0 keeps the size.
std::unique_ptr<TFont> MenuFontCopy(TColor color, Integer smallerBy) {
  vcl::InitApplication();
  auto f = std::make_unique<TFont>();
  f->Assign(vcl::Screen->MenuFont());
  f->SetColor(color);
  if (smallerBy) f->SetSize(f->Size() - smallerBy);
  return f;
}

// --- Links ---

void TMenuLinkedGroup::Refresh(TMenuRefresh level) {
  // A group may have no menu yet, and its setters then just store their value.
  if (level == TMenuRefresh::None || !menu_) return;
  // A menu that does not implement IStyledMenu can still be linked, but it gets no refresh.
  auto* styled = dynamic_cast<IStyledMenu*>(menu_);
  if (!styled) return;
  // Rebuild includes the weaker level: the items are updated first, so that they are already
  // current when Notify is called.
  if (level == TMenuRefresh::Rebuild) styled->UpdateItems();
  styled->Notify();
}

// --- TGradientBar ---

TGradientBar::TGradientBar(TMenu* menu) : TMenuLinkedGroup(menu) {}

// The two colours are separate fields and not an array, so Pick cannot serve here; the accepted
// indexes are still just 0 and 1.
TColor TGradientBar::GetColor(Integer index) const {
  if (index == 0) return color_;
  if (index == 1) return colorTo_;
  BadIndex(index);
}

void TGradientBar::SetColor(Integer index, TColor value) {
  if (index == 0)
    color_ = value;
  else if (index == 1)
    colorTo_ = value;
  else
    BadIndex(index);
}

// Copies the colours and direction without asking for a refresh; a caller such as the styler's
// SetSeparator does that once the copy is complete. A null source, or one of another class, fails
// the cast and goes to TPersistent::Assign, which raises the conversion error.
void TGradientBar::Assign(const vcl::TPersistent* source) {
  if (auto* g = dynamic_cast<const TGradientBar*>(source)) {
    color_ = g->color_;
    colorTo_ = g->colorTo_;
    direction_ = g->direction_;
    return;
  }
  vcl::TPersistent::Assign(source);
}

// --- TIconBar ---

TIconBar::TIconBar(TMenu* menu) : TGradientBar(menu) {
  // A TColor holds red in its lowest byte, so 0xBBA0A1 below reads as red A1, green A0, blue BB,
  // the reverse of the usual web order.
  color_ = 0xFFF9F9;
  colorTo_ = 0xBBA0A1;
  direction_ = gdHorizontal;
}

// Pick takes a non-const array because the setters write through it; the const_cast is only for
// sharing its range check, and the getter just reads the element.
TColor TIconBar::GetCheckColor(Integer index) const { return Pick(const_cast<TColor*>(check_), 2, index); }
void TIconBar::SetCheckColor(Integer index, TColor value) {
  // A bad index throws inside Pick, so it neither changes a colour nor reaches the refresh.
  Pick(check_, 2, index) = value;
  Refresh(TMenuRefresh::Notify);
}
TColor TIconBar::GetRadioColor(Integer index) const { return Pick(const_cast<TColor*>(radio_), 2, index); }
void TIconBar::SetRadioColor(Integer index, TColor value) {
  Pick(radio_, 2, index) = value;
  Refresh(TMenuRefresh::Notify);
}

// Sizes below 16 are raised to 16: 10 is stored as 16, while 24 stays 24. The menu is asked to
// rebuild even when the stored value does not change.
void TIconBar::SetSize(Integer v) {
  size_ = std::max(v, 16);
  Refresh(TMenuRefresh::Rebuild);
}

// Fields are written directly except the size, which goes through SetSize and so asks a linked
// menu to rebuild. A source that is only a TGradientBar fails the first cast, and the base class
// then copies just its colours and direction.
void TIconBar::Assign(const vcl::TPersistent* source) {
  if (auto* i = dynamic_cast<const TIconBar*>(source)) {
    check_[0] = i->check_[0];
    check_[1] = i->check_[1];
    checkBorder_ = i->checkBorder_;
    checkDirection_ = i->checkDirection_;
    radio_[0] = i->radio_[0];
    radio_[1] = i->radio_[1];
    radioBorder_ = i->radioBorder_;
    radioDirection_ = i->radioDirection_;
    SetSize(i->size_);
    separatorColor_ = i->separatorColor_;
    return;
  }
  TGradientBar::Assign(source);
}

// --- TSelectedItem ---

TSelectedItem::TSelectedItem(TMenu* menu)
    : TGradientBar(menu), font_(MenuFontCopy(vcl::clWindowText)), notesFont_(MenuFontCopy(vcl::clWindowText, 2)) {
  color_ = 0xC2EEFF;
  // clNone as the end colour means no gradient: FillMenuGradient then uses the start colour for
  // both ends and makes one even fill.
  colorTo_ = clNone;
}

// Copies v into the font owned here, so the caller keeps its own object. Font changes ask for a
// rebuild, whereas the check and radio colours of this group only notify.
void TSelectedItem::SetFont(const TFont* v) {
  font_->Assign(v);
  Refresh(TMenuRefresh::Rebuild);
}
void TSelectedItem::SetNotesFont(const TFont* v) {
  notesFont_->Assign(v);
  Refresh(TMenuRefresh::Rebuild);
}
void TSelectedItem::SetUseSystemFont(bool v) {
  useSystemFont_ = v;
  Refresh(TMenuRefresh::Rebuild);
}
TColor TSelectedItem::GetCheckColor(Integer index) const { return Pick(const_cast<TColor*>(check_), 2, index); }
void TSelectedItem::SetCheckColor(Integer index, TColor value) {
  Pick(check_, 2, index) = value;
  Refresh(TMenuRefresh::Notify);
}
TColor TSelectedItem::GetRadioColor(Integer index) const { return Pick(const_cast<TColor*>(radio_), 2, index); }
void TSelectedItem::SetRadioColor(Integer index, TColor value) {
  Pick(radio_, 2, index) = value;
  Refresh(TMenuRefresh::Notify);
}

void TSelectedItem::Assign(const vcl::TPersistent* source) {
  if (auto* s = dynamic_cast<const TSelectedItem*>(source)) {
    mirror_ = s->mirror_;
    mirrorTo_ = s->mirrorTo_;
    border_ = s->border_;
    // The contents are copied and not the pointer, so source and target each keep a font of their
    // own.
    font_->Assign(s->font_.get());
    useSystemFont_ = s->useSystemFont_;
    check_[0] = s->check_[0];
    check_[1] = s->check_[1];
    checkBorder_ = s->checkBorder_;
    checkDirection_ = s->checkDirection_;
    radio_[0] = s->radio_[0];
    radio_[1] = s->radio_[1];
    radioBorder_ = s->radioBorder_;
    radioDirection_ = s->radioDirection_;
    return;
  }
  TGradientBar::Assign(source);
}

// --- TRootItem ---

TRootItem::TRootItem(TMenu* menu) : TGradientBar(menu), font_(MenuFontCopy(vcl::clWindowText)) {
  color_ = 0xE5D7D7;
  colorTo_ = 0xF7F2F2;
  direction_ = gdHorizontal;
}

void TRootItem::SetFont(const TFont* v) {
  font_->Assign(v);
  Refresh(TMenuRefresh::Rebuild);
}
void TRootItem::SetUseSystemFont(bool v) {
  useSystemFont_ = v;
  Refresh(TMenuRefresh::Rebuild);
}
// Four colours sit behind this accessor, so indexes 0 to 3 are valid here, against 0 and 1 for the
// check and radio colours of the other groups.
TColor TRootItem::GetSelectedColor(Integer index) const { return Pick(const_cast<TColor*>(selected_), 4, index); }
void TRootItem::SetSelectedColor(Integer index, TColor value) {
  Pick(selected_, 4, index) = value;
  Refresh(TMenuRefresh::Rebuild);
}
TColor TRootItem::GetHoverColor(Integer index) const { return Pick(const_cast<TColor*>(hover_), 4, index); }
void TRootItem::SetHoverColor(Integer index, TColor value) {
  Pick(hover_, 4, index) = value;
  Refresh(TMenuRefresh::Rebuild);
}

void TRootItem::Assign(const vcl::TPersistent* source) {
  if (auto* r = dynamic_cast<const TRootItem*>(source)) {
    font_->Assign(r->font_.get());
    useSystemFont_ = r->useSystemFont_;
    selected_[0] = r->selected_[0];
    selected_[1] = r->selected_[1];
    selectedDirection_ = r->selectedDirection_;
    selectedBorder_ = r->selectedBorder_;
    selectedText_ = r->selectedText_;
    hover_[0] = r->hover_[0];
    hover_[1] = r->hover_[1];
    hoverDirection_ = r->hoverDirection_;
    hoverBorder_ = r->hoverBorder_;
    hoverText_ = r->hoverText_;
    selected_[2] = r->selected_[2];
    selected_[3] = r->selected_[3];
    return;
  }
  TGradientBar::Assign(source);
}

// --- TMenuGlyphs ---

TMenuGlyphs::TMenuGlyphs(TMenu* menu)
    : TMenuLinkedGroup(menu),
      subMenu_(GlyphResource("LUMSUBMENUITEM")),
      check_(GlyphResource("LUMCHECKITEM")),
      radio_(GlyphResource("LUMRADIOITEM")) {}

// Shared by the three glyph setters. Assign can bring along the source's own transparency
// settings, so they are set again afterwards; in the other order a glyph could end up drawn with
// an opaque background. target is one of the bitmaps owned by this group and source stays with the
// caller.
void TMenuGlyphs::Take(TBitmap* target, const TBitmap* source) {
  target->Assign(source);
  target->SetTransparentMode(vcl::tmAuto);
  target->SetTransparent(true);
  Refresh(TMenuRefresh::Notify);
}
void TMenuGlyphs::SetSubMenu(const TBitmap* v) { Take(subMenu_.get(), v); }
void TMenuGlyphs::SetCheck(const TBitmap* v) { Take(check_.get(), v); }
void TMenuGlyphs::SetRadio(const TBitmap* v) { Take(radio_.get(), v); }

// Goes through the setters so that each copied glyph is made transparent again; a linked menu is
// therefore notified three times.
void TMenuGlyphs::Assign(const vcl::TPersistent* source) {
  if (auto* g = dynamic_cast<const TMenuGlyphs*>(source)) {
    SetSubMenu(g->subMenu_.get());
    SetCheck(g->check_.get());
    SetRadio(g->radio_.get());
    return;
  }
  vcl::TPersistent::Assign(source);
}

// --- TBarCaption ---

TBarCaption::TBarCaption(TMenu* menu) : TMenuLinkedGroup(menu), font_(std::make_unique<TFont>()) {
  // This font starts from fixed values and not from MenuFontCopy, so a new caption does not follow
  // the system's menu font.
  font_->SetName("Tahoma");
  font_->SetSize(14);
  font_->SetColor(0xFFFFFF);
  font_->SetStyle({vcl::fsBold, vcl::fsItalic});
}

void TBarCaption::SetFont(const TFont* v) {
  font_->Assign(v);
  Refresh(TMenuRefresh::Rebuild);
}

// Kept apart from Assign because TSideBar::Assign needs the same copy after its own fields. It
// asks for no refresh; that is left to the caller.
void TBarCaption::CopyCaption(const TBarCaption& c) {
  captionOffset_ = c.captionOffset_;
  alignment_ = c.alignment_;
  caption_ = c.caption_;
  font_->Assign(c.font_.get());
  shadowColor_ = c.shadowColor_;
  depth_ = c.depth_;
  direction_ = c.direction_;
}

void TBarCaption::Assign(const vcl::TPersistent* source) {
  if (auto* c = dynamic_cast<const TBarCaption*>(source)) {
    CopyCaption(*c);
    return;
  }
  vcl::TPersistent::Assign(source);
}

// --- TBackground ---

TBackground::TBackground(TMenu* menu) : TGradientBar(menu), image_(std::make_unique<vcl::TPicture>()) {
  color_ = 0xFFFAFD;
  colorTo_ = clNone;
}

TBackground::~TBackground() = default;

// Does not return null: a picture dropped by SetImage(nullptr) is replaced by an empty one at the
// next call. Transparency is applied at every call, because a bitmap may have been loaded straight
// into the returned picture since the last one. DrawMenuBackground depends on it when it decides
// whether a gradient must lie under the picture.
vcl::TPicture* TBackground::Image() {
  if (!image_) image_ = std::make_unique<vcl::TPicture>();
  if (auto* b = dynamic_cast<TBitmap*>(image_->Graphic())) {
    b->SetTransparentMode(vcl::tmAuto);
    b->SetTransparent(true);
  }
  return image_.get();
}

// Tests the pointers itself instead of calling Image(), which would create a picture and is not
// const.
bool TBackground::HasImage() const { return image_ && image_->Graphic() && !image_->Graphic()->Empty(); }

// Null drops the picture altogether. Otherwise Image() supplies the target, creating it first if
// an earlier null had dropped it, and the contents are copied, so picture stays with the caller.
void TBackground::SetImage(const vcl::TPicture* picture) {
  if (!picture)
    image_.reset();
  else
    Image()->Assign(picture);
  Refresh(TMenuRefresh::Notify);
}

// Created at the first request and then kept, so later paints reuse the same bitmap and only
// resize it. This object owns it; callers must not delete it.
TBitmap* TBackground::WorkBitmap() {
  if (!work_) work_ = std::make_unique<TBitmap>();
  return work_.get();
}

// A source whose picture was dropped passes null to SetImage, which clears the picture here as
// well. The work bitmap is scratch space and is not copied.
void TBackground::Assign(const vcl::TPersistent* source) {
  if (auto* b = dynamic_cast<const TBackground*>(source)) {
    SetImage(b->image_.get());
    offsetX_ = b->offsetX_;
    offsetY_ = b->offsetY_;
    position_ = b->position_;
    color_ = b->color_;
    colorTo_ = b->colorTo_;
    return;
  }
  TGradientBar::Assign(source);
}

// --- TSideBar ---

TSideBar::TSideBar(TMenu* menu)
    : TBarCaption(menu), image_(std::make_unique<TBackground>(menu)), background_(std::make_unique<TBackground>(menu)) {}

TSideBar::~TSideBar() = default;

// The two inner backgrounds are linked groups with a menu pointer of their own. Without passing
// the menu on, their setters would refresh nothing, or would still hold a menu that has since been
// destroyed.
void TSideBar::SetMenu(TMenu* menu) {
  TBarCaption::SetMenu(menu);
  image_->SetMenu(menu);
  background_->SetMenu(menu);
}

// The value is always stored, but a rebuild is asked only for a main menu whose bar form already
// has a window handle. For other menus the cast gives null and the refresh is left out.
void TSideBar::SetVisible(bool v) {
  visible_ = v;
  auto* main = dynamic_cast<TLumMainMenu*>(Menu());
  if (main && main->BarForm() && main->BarForm()->HandleAllocated()) Refresh(TMenuRefresh::Rebuild);
}

// The rebuild follows the complete copy, after the notification that TBackground::Assign has
// already sent through its own SetImage.
void TSideBar::SetImage(const TBackground* v) {
  image_->Assign(v);
  Refresh(TMenuRefresh::Rebuild);
}

void TSideBar::SetBackground(const TBackground* v) {
  background_->Assign(v);
  Refresh(TMenuRefresh::Rebuild);
}

// Copies in two stages. The first block takes what only a side bar has and deliberately has no
// return, so that the second can add the caption fields.
void TSideBar::Assign(const vcl::TPersistent* source) {
  if (auto* s = dynamic_cast<const TSideBar*>(source)) {
    SetVisible(s->visible_);
    image_->Assign(s->image_.get());
    background_->Assign(s->background_.get());
    size_ = s->size_;
    splitterWidth_ = s->splitterWidth_;
    splitterMargin_ = s->splitterMargin_;
    splitterGradientWidth_ = s->splitterGradientWidth_;
    splitterGradientType_ = s->splitterGradientType_;
    borderColor_ = s->borderColor_;
  }
  // A side bar is also a TBarCaption, so this cast succeeds for it too; a plain caption source
  // enters here alone and leaves the side bar's own fields as they were.
  if (auto* c = dynamic_cast<const TBarCaption*>(source)) {
    CopyCaption(*c);
    return;
  }
  vcl::TPersistent::Assign(source);
}

// --- TSeparator ---

TSeparator::TSeparator(TMenu* menu) : TGradientBar(menu) {
  color_ = 0x8F6D6E;
  colorTo_ = clNone;
  direction_ = gdHorizontal;
}

// A separator source passes through both stages: its line settings are taken here and its colours
// and direction by the base class below. Returning early would lose the colours.
void TSeparator::Assign(const vcl::TPersistent* source) {
  if (auto* s = dynamic_cast<const TSeparator*>(source)) {
    width_ = s->width_;
    gradientType_ = s->gradientType_;
    gradientWidth_ = s->gradientWidth_;
    margin_ = s->margin_;
  }
  TGradientBar::Assign(source);
}

// --- TButtonAppearance ---

TButtonAppearance::TButtonAppearance() : captionFont_(std::make_unique<TFont>()) {
  // Segoe UI comes with Windows Vista and later, so older systems get Tahoma.
  captionFont_->SetName(IsWindowsVistaOrLater() ? "Segoe UI" : "Tahoma");
}

TButtonAppearance::~TButtonAppearance() = default;

void TButtonAppearance::Changed() {
  if (OnChange) OnChange(this);
}

// Setting the value already held returns early, so OnChange is raised only for a real change. The
// field has its new value before the event, and a handler that reads it sees the new colour.
void TButtonAppearance::Set(TColor& field, TColor v) {
  if (field == v) return;
  field = v;
  Changed();
}

void TButtonAppearance::SetGradientDirection(TGradientDirection v) {
  if (direction_ == v) return;
  direction_ = v;
  Changed();
}

void TButtonAppearance::SetUseSystemFont(bool v) {
  if (useSystemFont_ == v) return;
  useSystemFont_ = v;
  // Switching the option on puts the system face name back; switching it off leaves the current
  // name as it is.
  if (v) captionFont_->SetName(IsWindowsVistaOrLater() ? "Segoe UI" : "Tahoma");
}

// The fields are written directly, so no OnChange is raised for the copy. A null source or one of
// another class is ignored, unlike in the other groups, which hand it to the base class.
void TButtonAppearance::Assign(const vcl::TPersistent* source) {
  auto* b = dynamic_cast<const TButtonAppearance*>(source);
  if (!b) return;
  color_ = b->color_;
  colorTo_ = b->colorTo_;
  downColor_ = b->downColor_;
  downColorTo_ = b->downColorTo_;
  hoverColor_ = b->hoverColor_;
  hoverColorTo_ = b->hoverColorTo_;
  direction_ = b->direction_;
  borderColor_ = b->borderColor_;
  downBorderColor_ = b->downBorderColor_;
  hoverBorderColor_ = b->hoverBorderColor_;
}

// --- TCustomLumMenuStyler ---

TCustomLumMenuStyler::TCustomLumMenuStyler(vcl::TComponent* owner)
    : vcl::TComponent(owner),
      separator_(std::make_unique<TSeparator>(nullptr)),
      background_(std::make_unique<TBackground>(nullptr)),
      font_(MenuFontCopy(vcl::clWindowText)),
      iconBar_(std::make_unique<TIconBar>(nullptr)),
      glyphs_(std::make_unique<TMenuGlyphs>(nullptr)),
      rootItem_(std::make_unique<TRootItem>(nullptr)),
      selectedItem_(std::make_unique<TSelectedItem>(nullptr)),
      sideBar_(std::make_unique<TSideBar>(nullptr)),
      backgroundBitmap_(std::make_unique<TBitmap>()),
      iconBarGradient_(std::make_unique<TMenuGradientCache>()),
      backgroundGradient_(std::make_unique<TMenuGradientCache>()),
      notesFont_(MenuFontCopy(0x808080, 2)),
      buttonAppearance_(std::make_unique<TButtonAppearance>()) {}

// Frees the owned parts in this fixed order, before the destructor of TComponent runs.
TCustomLumMenuStyler::~TCustomLumMenuStyler() {
  background_.reset();
  iconBar_.reset();
  selectedItem_.reset();
  rootItem_.reset();
  glyphs_.reset();
  sideBar_.reset();
  separator_.reset();
  font_.reset();
  backgroundBitmap_.reset();
  iconBarGradient_.reset();
  backgroundGradient_.reset();
  notesFont_.reset();
  buttonAppearance_.reset();
}

void TCustomLumMenuStyler::Refresh(TMenuRefresh level) {
  if (level == TMenuRefresh::None || !menu_) return;
  auto* styled = dynamic_cast<IStyledMenu*>(menu_);
  if (!styled) return;
  if (level == TMenuRefresh::Rebuild) styled->UpdateItems();
  styled->Notify();
}

// Links the styler and its groups to one menu, or unlinks them all when menu is null. The groups
// are created without a menu, so until this runs none of their setters reaches one.
void TCustomLumMenuStyler::SetMenu(TMenu* menu) {
  menu_ = menu;
  // Asks the menu to report its destruction, which arrives in Notification below.
  if (menu) menu->FreeNotification(this);
  // Each group holds its own copy of the pointer. A group added to the styler must be added to
  // this list as well, or it would keep a stale link after the menu is gone.
  for (TMenuLinkedGroup* g : std::initializer_list<TMenuLinkedGroup*>{
           background_.get(), iconBar_.get(), selectedItem_.get(), rootItem_.get(), glyphs_.get(), sideBar_.get(),
           separator_.get()})
    g->SetMenu(menu);
  Refresh(TMenuRefresh::Notify);
}

void TCustomLumMenuStyler::Notification(vcl::TComponent* component, vcl::TOperation operation) {
  vcl::TComponent::Notification(component, operation);
  // Clears every copy of the pointer before the menu disappears. The comparison matters because a
  // menu linked earlier may still report its removal, and that must not unlink the present one.
  if (operation == vcl::opRemove && component == menu_) SetMenu(nullptr);
}

void TCustomLumMenuStyler::SetUseSystemFont(bool v) {
  useSystemFont_ = v;
  Refresh(TMenuRefresh::Rebuild);
}
// Like the other group setters, copies v into the styler's own object and leaves v with the
// caller; the refresh comes after the copy, so the menu sees finished values.
void TCustomLumMenuStyler::SetSeparator(const TSeparator* v) {
  separator_->Assign(v);
  Refresh(TMenuRefresh::Notify);
}
void TCustomLumMenuStyler::SetBackground(const TBackground* v) {
  background_->Assign(v);
  Refresh(TMenuRefresh::Notify);
}
void TCustomLumMenuStyler::SetFont(const TFont* v) {
  font_->Assign(v);
  Refresh(TMenuRefresh::Rebuild);
}
void TCustomLumMenuStyler::SetIconBar(const TIconBar* v) {
  iconBar_->Assign(v);
  Refresh(TMenuRefresh::Notify);
}
void TCustomLumMenuStyler::SetGlyphs(const TMenuGlyphs* v) {
  glyphs_->Assign(v);
  Refresh(TMenuRefresh::Notify);
}
void TCustomLumMenuStyler::SetRootItem(const TRootItem* v) {
  rootItem_->Assign(v);
  Refresh(TMenuRefresh::Notify);
}
void TCustomLumMenuStyler::SetSelectedItem(const TSelectedItem* v) {
  selectedItem_->Assign(v);
  Refresh(TMenuRefresh::Notify);
}
void TCustomLumMenuStyler::SetSideBar(const TSideBar* v) {
  sideBar_->Assign(v);
  Refresh(TMenuRefresh::Rebuild);
}
void TCustomLumMenuStyler::SetNotesFont(const TFont* v) {
  notesFont_->Assign(v);
  Refresh(TMenuRefresh::Rebuild);
}
void TCustomLumMenuStyler::SetAntiAlias(TAntiAlias v) {
  antiAlias_ = v;
  Refresh(TMenuRefresh::Rebuild);
}
void TCustomLumMenuStyler::SetButtonAppearance(const TButtonAppearance* v) { buttonAppearance_->Assign(v); }

// Uses the setters, so each group is copied into the existing object and the linked menu is
// refreshed along the way. The link itself is not copied: this styler stays with its own menu.
void TCustomLumMenuStyler::Assign(const vcl::TPersistent* source) {
  if (auto* s = dynamic_cast<const TLumMenuStyler*>(source)) {
    SetBackground(s->background_.get());
    SetIconBar(s->iconBar_.get());
    SetSelectedItem(s->selectedItem_.get());
    SetRootItem(s->rootItem_.get());
    SetGlyphs(s->glyphs_.get());
    SetSideBar(s->sideBar_.get());
    SetSeparator(s->separator_.get());
    // Copied without a refresh of its own, because SetUseSystemFont on the next line asks for the
    // rebuild that takes in the new font.
    font_->Assign(s->font_.get());
    SetUseSystemFont(s->useSystemFont_);
    return;
  }
  vcl::TComponent::Assign(source);
}

}  // namespace controls
