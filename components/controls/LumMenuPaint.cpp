// Measuring and painting styled menu items, the menu bar's background
// behind its items, and the frame of the pop-up windows.
#include <cmath>

#include "controls/LumMenus.h"
#include "rtl/CodePages.h"
#include "vcl/ActnList.h"
#include "vcl/Forms.h"
#include "vcl/Gdi.h"
#include "vcl/ImgList.h"
#include "vcl/MenuWindowPass.h"
#include "vcl/Regions.h"

namespace controls {

using vcl::clNone;
using vcl::Cardinal;
using vcl::TCanvas;
using vcl::TOwnerDrawState;

namespace {

// The Windows key's flag inside a shortcut, above the key code in the low byte (0xFF).
// MenuShortCutText masks it out before the library turns the rest into text.
constexpr vcl::TShortCut kWindowsKey = 0x200;

// True for an item lying directly in a main menu's bar. Items of a pop-up menu, and items without
// a menu, give false.
bool IsRoot(TMenuItem* item) {
  TMenu* menu = item->GetParentMenu();
  return menu && dynamic_cast<vcl::TMainMenu*>(menu) && item->Parent() == menu->Items();
}

// Hidden items are skipped, so the result is the first item the user sees, or null when none is
// visible. The parent must not be null.
TMenuItem* FirstVisible(TMenuItem* parent) {
  for (Integer i = 0; i < parent->Count(); ++i)
    if (parent->Items(i)->Visible()) return parent->Items(i);
  return nullptr;
}

// The item must hang directly under the bar's first visible root item; deeper sub-menus of that
// drop-down do not count, and neither does a pop-up menu.
bool InFirstDropDown(TMenuItem* item) {
  TMenu* menu = item->GetParentMenu();
  if (!menu || !dynamic_cast<vcl::TMainMenu*>(menu) || !item->Parent()) return false;
  return item->Parent() == FirstVisible(menu->Items());
}

// In a pop-up menu the first level is the menu's own items. In a main menu it is the drop-downs,
// one step deeper, so the grandparent is compared; a root item itself gives false.
bool IsFirstLevel(TMenuItem* item) {
  TMenu* menu = item->GetParentMenu();
  if (!menu || !item->Parent()) return false;
  if (dynamic_cast<vcl::TPopupMenu*>(menu)) return item->Parent() == menu->Items();
  return item->Parent()->Parent() == menu->Items();
}

// Tells whether the item lies past the first column. With A, B (break) and C, A gives false while
// B and C give true. Breaks of hidden siblings are ignored; the item's own break counts even when
// it is hidden.
bool IsAfterBreak(TMenuItem* item) {
  TMenuItem* parent = item->Parent();
  if (!parent) return item->Break() != vcl::mbNone;
  for (Integer i = 0; i < parent->Count(); ++i) {
    TMenuItem* c = parent->Items(i);
    if (c->Visible() && c->Break() != vcl::mbNone) return true;
    if (c == item) break;
  }
  return item->Break() != vcl::mbNone;
}

bool IsFirstVisible(TMenuItem* item) { return item->Parent() && FirstVisible(item->Parent()) == item; }

// The caption's lines: backslash and "n" start a note line when notes are
// shown.
std::vector<vcl::AnsiString> Lines(const vcl::AnsiString& caption, bool notes) {
  std::vector<vcl::AnsiString> lines;
  if (!notes) return {caption};
  size_t from = 0;
  for (;;) {
    size_t at = caption.find("\\n", from);
    if (at == vcl::AnsiString::npos) break;
    lines.push_back(caption.substr(from, at - from));
    from = at + 2;
  }
  // The tail is added even when it is empty, so the result holds at least one line and front() and
  // back() are valid. "Open\nReads a file" gives two lines.
  lines.push_back(caption.substr(from));
  return lines;
}

// Looks for the two characters backslash and "n", not for a line feed. Without ShowNotes the
// caption stays one line with those characters in it.
bool HasNotes(TMenuItem* item, IStyledMenu* menu) {
  return menu->GetShowNotes() && item->Caption().find("\\n") != vcl::AnsiString::npos;
}

// Null unless the item has an action that belongs to an action list; the list's Images may itself
// be null, which ValidIndex catches.
vcl::TImageList* ActionImages(TMenuItem* item) {
  auto* action = dynamic_cast<vcl::TContainedAction*>(item->Action());
  return action && action->ActionList() ? action->ActionList()->Images() : nullptr;
}

vcl::TImageList* DisabledImagesOf(TMenu* menu) {
  if (auto* p = dynamic_cast<TLumPopupMenu*>(menu)) return p->DisabledImages();
  if (auto* m = dynamic_cast<TLumMainMenu*>(menu)) return m->DisabledImages();
  return nullptr;
}

// Accepts a null list, so callers can pass an unassigned image list straight in. A negative index
// means no image.
bool ValidIndex(vcl::TImageList* list, Integer index) { return list && index >= 0 && index < list->Count(); }

// Rounds to the nearest whole number, halves to even.
Integer RoundToNearestEven(double v) { return static_cast<Integer>(std::nearbyint(v)); }

// The union of the screen rectangles of the item's siblings, moved to the
// origin, less the 17 pixels the desktop adds on the right; the window's
// extent beside the item when nothing is on screen.
TRect PopupRect(TMenuItem* item, const TRect& itemRect) {
  TMenuItem* parent = item->Parent();
  TRect u = parent ? parent->ItemsScreenRect() : TRect{};
  // The fallback keeps the painting going before the items have screen positions. Otherwise
  // siblings spanning 100,200 to 317,500 give 0,0 to 200,300: the origin is the pop-up's own
  // corner, which the painting code relies on.
  if (u.IsEmpty()) return vcl::Rect(0, 0, itemRect.Right, itemRect.Bottom);
  vcl::OffsetRect(u, -u.Left, -u.Top);
  u.Right -= 17;
  return u;
}

// LineTo stops before its end point, so the pixel at x2, y2 is not painted.
void Line(TCanvas* canvas, TColor color, Integer x1, Integer y1, Integer x2, Integer y2) {
  canvas->Pen()->SetColor(color);
  canvas->MoveTo(x1, y1);
  canvas->LineTo(x2, y2);
}

// Paints the whole bar over the pop-up's full height in one go, so one item per window has to call
// it. The strip is the bar's Size plus the splitter's width.
void DrawSideBar(TCanvas* canvas, TCustomLumMenuStyler* styler, const TRect& popup) {
  TSideBar* bar = styler->SideBar();
  TRect s = vcl::Rect(popup.Left, popup.Top, popup.Left + bar->Size() + bar->SplitterWidth(), popup.Bottom);
  DrawMenuBackground(canvas, s, bar->Background(), true);
  if (bar->Image()->Color() != clNone && bar->Image()->HasImage()) DrawMenuBackground(canvas, s, bar->Image(), true);
  // The caption, written upwards or downwards.
  if (!bar->Caption().empty()) {
    canvas->Font()->Assign(bar->Font());
    vcl::TSize extent = canvas->TextExtent(bar->Caption());
    Integer w = extent.cx, h = extent.cy;
    // Turned text is as wide as the font is high, so the height is centred across the bar: size 24
    // and height 13 give 5.
    Integer x = RoundToNearestEven((bar->Size() - h) / 2.0 - 0.5);
    Integer sh = RectHeight(s);
    bool down = bar->Direction() == dUpToDown;
    Integer y;
    if (bar->Alignment() == vcl::taCenter) {
      // y is where upward text begins, its lower end. With a bar 200 high and a caption 80 long
      // this is 140, and the text runs up to 60, leaving 60 at both ends.
      y = RoundToNearestEven((sh + w) / 2.0 - 0.5);
    } else if ((bar->Alignment() == vcl::taRightJustify) != down) {
      // The caption sits at the top here: upward text when right-justified, downward text when
      // not. Adding w puts the lower end that far down; for downward text the w is taken off again
      // below.
      y = bar->CaptionOffset() + w;
    } else {
      y = sh - bar->CaptionOffset();
      // A caption at the bottom is lifted by the height of an image that sits in a bottom corner,
      // so the two do not overlap.
      TBackgroundPosition p = bar->Image()->Position();
      if ((p == TBackgroundPosition::bpBottomLeft || p == TBackgroundPosition::bpBottomRight) &&
          bar->Image()->HasImage())
        y -= bar->Image()->Image()->Height();
    }
    // Downward text begins at its upper end, so y moves up by the text's length. Its letters
    // extend to the left of the starting point, so x moves right by their height.
    if (down) {
      y -= w;
      x += h + 1;
    }
    vcl::HFONT rotated = CreateRotatedFont(bar->Font(), down ? -90 : 90);
    vcl::AssignFontHandle(canvas->Font(), rotated);
    // A font handle carries no colour, so the colour is set again after the handle has been
    // assigned.
    canvas->Font()->SetColor(bar->Font()->Color());
    canvas->Brush()->SetStyle(vcl::bsClear);
    canvas->SaveDC();
    canvas->IntersectClipRect(vcl::Rect(s.Left, s.Top, s.Right, s.Bottom + 1));
    // The shadow goes first, Depth pixels to the right and up, so that the caption lies over it.
    if (bar->ShadowColor() != clNone) {
      TColor own = canvas->Font()->Color();
      canvas->Font()->SetColor(bar->ShadowColor());
      canvas->TextOut(s.Left + x + bar->Depth(), s.Top + y - bar->Depth(), bar->Caption());
      canvas->Font()->SetColor(own);
    }
    canvas->TextOut(s.Left + x, s.Top + y, bar->Caption());
    canvas->RestoreDC(-1);
    // The rotated font was made for this caption alone and is released here. The orientation and
    // brush style are then put back for the items drawn next on the same canvas.
    vcl::DeleteObject(rotated);
    canvas->Font()->SetOrientation(0);
    canvas->Brush()->SetStyle(vcl::bsSolid);
  }
  if (bar->BorderColor() != clNone) {
    canvas->Brush()->SetColor(bar->BorderColor());
    // The border leaves out the splitter strip on the right, which is painted separately below.
    canvas->FrameRect(vcl::Rect(s.Left, s.Top, s.Right - bar->SplitterWidth(), s.Bottom));
  }
  if (bar->SplitterColor() != clNone)
    DrawMenuSplitLine(canvas, vcl::Rect(s.Right - bar->SplitterWidth(), s.Top, s.Right, s.Bottom),
                      bar->SplitterMargin(), bar->SplitterGradientWidth(), bar->SplitterGradientType(), false,
                      bar->SplitterColor(), bar->SplitterColorTo());
}

// The check or radio box behind a glyph, in the selected item's colours
// when selected, the icon bar's otherwise.
void GlyphBox(TCanvas* canvas, const TRect& c, TCustomLumMenuStyler* styler, bool selected, bool enabled, bool radio) {
  TSelectedItem* s = styler->SelectedItem();
  TIconBar* i = styler->IconBar();
  if (radio) {
    if (selected)
      DrawMenuBox(canvas, c, enabled, s->RadioBorder(), s->RadioGradientDirection(), s->RadioColor(), s->RadioColorTo());
    else
      DrawMenuBox(canvas, c, enabled, i->RadioBorder(), i->RadioGradientDirection(), i->RadioColor(), i->RadioColorTo());
  } else {
    if (selected)
      DrawMenuBox(canvas, c, enabled, s->CheckBorder(), s->CheckGradientDirection(), s->CheckColor(), s->CheckColorTo());
    else
      DrawMenuBox(canvas, c, enabled, i->CheckBorder(), i->CheckGradientDirection(), i->CheckColor(), i->CheckColorTo());
  }
}

void DrawSeparator(TCanvas* canvas, TCustomLumMenuStyler* styler, TRect r) {
  TSeparator* sep = styler->Separator();
  // The line starts beyond the icon bar, so the bar runs on unbroken past separators.
  r.Left += styler->IconBar()->Size();
  Integer m = r.Top + RectHeight(r) / 2;
  Integer w = sep->Width();
  // The two halves add up to the full width even when it is odd: width 3 around m gives m - 1 to m
  // + 2, width 1 gives m to m + 1.
  DrawMenuSplitLine(canvas, vcl::Rect(r.Left, m - w / 2, r.Right, m + (w + 1) / 2), sep->Margin(), sep->GradientWidth(),
                    sep->GradientType(), true, sep->Color(), sep->ColorTo());
}

// DrawMenuText and DrawPopupFrame for an item whose menu, styler and
// place (a root item or not) the caller has found already: finding them
// costs casts across the menu classes, several times per item otherwise.
void DrawItemText(TMenuItem* item, IStyledMenu* menu, TCustomLumMenuStyler* styler, bool root, TCanvas* canvas,
                  const vcl::AnsiString& source, Cardinal format, TOwnerDrawState state, TRect& rect);
void FramePopup(TMenuItem* item, IStyledMenu* menu, TCustomLumMenuStyler* styler, TCanvas* canvas);

// Draws an item that is not a separator. r must already leave out the side bar. Later steps paint
// over earlier ones, so the highlight comes before the icon, arrow and texts.
void DrawContent(TMenuItem* item, IStyledMenu* menu, TCustomLumMenuStyler* styler, bool root, TCanvas* canvas,
                 const TRect& r, TOwnerDrawState state) {
  bool selected = state.Contains(vcl::odSelected);
  TRootItem* rootStyle = styler->RootItem();
  // 1. The highlight box.
  if (root) {
    // Selected wins over hot when both states are set. A root item with neither gets its slice of
    // the bar's gradient instead of a box.
    if (selected || state.Contains(vcl::odHotLight)) {
      bool sel = selected;
      TColor c = sel ? rootStyle->SelectedColor() : rootStyle->HoverColor();
      TColor ct = sel ? rootStyle->SelectedColorTo() : rootStyle->HoverColorTo();
      TColor m = sel ? rootStyle->SelectedColorMirror() : rootStyle->HoverColorMirror();
      TColor mt = sel ? rootStyle->SelectedColorMirrorTo() : rootStyle->HoverColorMirrorTo();
      TColor border = sel ? rootStyle->SelectedBorderColor() : rootStyle->HoverBorderColor();
      TGradientDirection dir = sel ? rootStyle->SelectedGradientDirection() : rootStyle->HoverGradientDirection();
      // Without a mirror colour the box is one gradient; with one it is drawn in two parts.
      if (m == clNone)
        DrawMenuBox(canvas, r, true, border, dir, c, ct);
      else
        DrawMenuMirrorBox(canvas, r, true, border, dir, c, ct, m, mt);
      // An open drop-down joins its root item.
      if (sel && item->Count() > 0) Line(canvas, styler->Background()->Color(), r.Left, r.Bottom - 1, r.Right - 1, r.Bottom - 1);
    } else if (rootStyle->Color() != clNone) {
      DrawMenuBarSlice(item, canvas, r);
    }
  } else if (selected) {
    TSelectedItem* s = styler->SelectedItem();
    DrawMenuMirrorBox(canvas, r, true, s->BorderColor(), s->GradientDirection(), s->Color(), s->ColorTo(),
                      s->ColorMirror(), s->ColorMirrorTo());
  }
  // 2. Alignment.
  Cardinal align = vcl::DT_LEFT;
  // Set for right-aligned pop-up menus only; it moves the sub-menu arrow to the left edge. Items
  // of a main menu's drop-downs stay left-aligned.
  bool rightAligned = false;
  if (root) {
    align = vcl::DT_CENTER;
  } else if (auto* popup = dynamic_cast<vcl::TPopupMenu*>(menu->GetMenu())) {
    if (popup->Alignment() == vcl::paRight) {
      align = vcl::DT_RIGHT;
      rightAligned = true;
    } else if (popup->Alignment() == vcl::paCenter) {
      align = vcl::DT_CENTER;
    }
  }
  Cardinal format = align | vcl::DT_SINGLELINE | vcl::DT_EXPANDTABS;
  // 3. The icon cell.
  Integer iconSize = styler->IconBar()->Size();
  // The cell loses a pixel at the top and bottom and is then resized to a square of its shorter
  // side: an icon bar of 24 and an item 22 high give 20 by 20.
  TRect c = vcl::Rect(r.Left, r.Top + 1, r.Left + iconSize, r.Bottom - 1);
  Integer side = std::min(RectWidth(c), RectHeight(c));
  ResizeRect(c, side, side);
  // 4. Which glyph.
  vcl::TImageList* list = item->GetImageList();
  vcl::TImageList* actionList = ActionImages(item);
  // At most one of the four flags is true, in this order: the item's image list, the action's list
  // with the same index, the item's bitmap, the check or radio mark. A root item gets no mark.
  bool listImage = ValidIndex(list, item->ImageIndex());
  bool actionImage = !listImage && ValidIndex(actionList, item->ImageIndex());
  bool bitmap = !listImage && !actionImage && item->HasBitmap();
  bool checkGlyph = !listImage && !actionImage && !bitmap && item->Checked() && !root;
  TRect g = c;
  bool enabled = item->Enabled();
  if (listImage || actionImage || bitmap || checkGlyph) {
    vcl::TImageList* disabled = DisabledImagesOf(menu->GetMenu());
    // The disabled list replaces only the item's own list, and only for a disabled item. With a
    // bitmap or check mark, use may be null and is not touched.
    vcl::TImageList* use = actionImage ? actionList : (enabled || !disabled) ? list : disabled;
    // A checked item that has its own picture shows its state by the box behind it, since the
    // check mark is then not drawn.
    if (item->Checked() && (listImage || actionImage || bitmap) && !root)
      GlyphBox(canvas, c, styler, selected, enabled, false);
    if (listImage || actionImage) {
      ResizeRect(g, use->Width(), use->Height());
      // Puts the image of a root item 6 pixels from the item's left edge, whatever position the
      // resizing gave it.
      if (root) vcl::OffsetRect(g, r.Left + 6 - g.Left, 0);
      // Images from the disabled list are drawn as enabled, so they are not greyed a second time.
      use->Draw(canvas, g.Left, g.Top, item->ImageIndex(), enabled || use == disabled);
    } else if (checkGlyph) {
      TBitmap* glyph = item->RadioItem() ? styler->Glyphs()->Radio() : styler->Glyphs()->Check();
      ResizeRect(g, glyph->Width(), glyph->Height());
      GlyphBox(canvas, c, styler, selected, enabled, item->RadioItem());
      canvas->Font()->SetColor(vcl::clBtnText);
      canvas->Draw(g.Left, g.Top, glyph);
      if (selected) {
        canvas->Brush()->SetColor(styler->SelectedItem()->BorderColor());
        canvas->FrameRect(r);
      }
    } else {
      TBitmap* b = item->Bitmap();
      ResizeRect(g, b->Width(), b->Height());
      // These settings are made on the item's own bitmap and stay with it after the painting.
      b->SetTransparentMode(vcl::tmAuto);
      b->SetTransparent(true);
      canvas->Draw(g.Left, g.Top, b);
    }
  }
  // 6. The sub-menu arrow.
  if (!root && item->Count() > 0) {
    // Centres a cell 6 pixels high: an item from 0 to 22 gives a = 8, so the cell runs from 8 to
    // 14.
    Integer a = (r.Top + r.Bottom - 5) / 2;
    TRect cell = rightAligned ? vcl::Rect(r.Left + 5, a, r.Left + 8, a + 6) : vcl::Rect(r.Right - 8, a, r.Right - 5, a + 6);
    TBitmap* arrow = styler->Glyphs()->SubMenu();
    ResizeRect(cell, arrow->Width(), arrow->Height());
    canvas->Font()->SetColor(vcl::clBlack);
    // The triangle's first column is full height, so its bottom-left pixel
    // (the automatic key colour) is the arrow itself: the white around it
    // is what is left out.
    canvas->BlitFrom(vcl::Bounds(cell.Left, cell.Top, arrow->Width(), arrow->Height()), arrow->Canvas(),
                     BitmapRect(arrow), vcl::SRCCOPY, vcl::clWhite);
  }
  // 7.-9. The caption.
  TRect t = r;
  if (!root)
    t.Left += iconSize + 8;
  else if (listImage || actionImage || bitmap)
    t.Left += RectWidth(g);
  TRect text = t;
  // Single-line text is drawn from the top of its rectangle, so it is measured first and then
  // centred: a height of 22 with text 13 high starts 4 pixels down. Captions with notes keep the
  // whole rectangle and start at its top.
  if (!HasNotes(item, menu)) {
    TRect measured = t;
    DrawItemText(item, menu, styler, root, canvas, item->Caption(), format | vcl::DT_CALCRECT, state, measured);
    text = t;
    text.Top = t.Top + (RectHeight(r) - RectHeight(measured)) / 2;
    text.Bottom = text.Top + RectHeight(measured);
    // A root caption is centred over the whole item, so the measured width and any shift for an
    // image are dropped.
    if (root) {
      text.Left = r.Left;
      text.Right = r.Right;
    }
  }
  DrawItemText(item, menu, styler, root, canvas, item->Caption(), format, state, text);
  // 10. The shortcut column.
  if (!root && item->ShortCut() != vcl::scNone) {
    // The column starts from the caption's rectangle so that both have the same top and bottom,
    // then ends 10 pixels before the item's right edge.
    TRect keys = text;
    keys.Right = r.Right - 10;
    // The caption's alignment bits must go first: left in place, DT_CENTER would be combined with
    // DT_RIGHT.
    Cardinal right = (format & ~(vcl::DT_CENTER | vcl::DT_RIGHT)) | vcl::DT_RIGHT;
    DrawItemText(item, menu, styler, root, canvas, MenuShortCutText(item->ShortCut(), menu->GetIntlKeybShortCuts()),
                 right, state, keys);
  }
}

// Re-cases a key name: first character kept, the rest lower case, a
// character after "(" upper case.
vcl::AnsiString Recase(const vcl::AnsiString& name) {
  vcl::AnsiString out = name;
  for (size_t i = 1; i < out.size(); ++i) {
    // toupper and tolower are undefined for negative values, which a plain char above 127 can be,
    // hence the unsigned copy.
    unsigned char c = static_cast<unsigned char>(out[i]);
    out[i] = static_cast<char>(out[i - 1] == '(' ? std::toupper(c) : std::tolower(c));
  }
  return out;
}

// GetKeyNameText wants the scan code in bits 16 to 23 and the extended-key flag in bit 24. The
// flag separates keys that share a scan code, such as Delete and the decimal key of the number
// pad.
vcl::AnsiString KeyName(vcl::Word key, bool extended) {
  vcl::LPARAM data = static_cast<vcl::LPARAM>(vcl::MapVirtualKey(key, vcl::MAPVK_VK_TO_VSC)) << 16;
  if (extended) data |= vcl::LPARAM(1) << 24;
  return Recase(vcl::GetKeyNameText(data));
}

}  // namespace

// Null when the item has no menu or its menu does not offer the style interface, so callers have
// to test the result.
IStyledMenu* StyledMenuOf(TMenuItem* item) { return dynamic_cast<IStyledMenu*>(item->GetParentMenu()); }

// Decides whether the item's pop-up carries the side bar at all. The measuring and drawing
// functions take the answer as a parameter and narrow it to the first column themselves.
bool SideBarShown(TMenuItem* item, TCustomLumMenuStyler* styler) {
  if (!styler || !styler->SideBar()->Visible()) return false;
  switch (styler->SideBar()->VisibleIn()) {
    case viFirstVisible: return InFirstDropDown(item);
    case viFirstLevel: return IsFirstLevel(item);
    case viAnyLevel: return !IsRoot(item);
  }
  return false;
}

// Without international, the library's own key names are used. With it, the names come from the
// keyboard layout through KeyName, which is why function keys and modifiers are put together by
// hand.
vcl::AnsiString MenuShortCutText(vcl::TShortCut shortCut, bool international) {
  if (!international) {
    vcl::AnsiString text = vcl::ShortCutToText(static_cast<vcl::TShortCut>(shortCut & ~kWindowsKey));
    return (shortCut & kWindowsKey) ? "Win+" + text : text;
  }
  vcl::Word key = shortCut & 0xFF;
  vcl::AnsiString text;
  // Key codes 112 to 135 are F1 to F24, so 123 gives "F12".
  if (key >= 112 && key <= 135) {
    text = "F" + std::to_string(key - 111);
  } else {
    bool extended = key != vcl::VK_BACK && key != vcl::VK_RETURN && key != vcl::VK_SHIFT &&
                    key != vcl::VK_CONTROL && key != vcl::VK_MENU;
    text = KeyName(key, extended);
  }
  // Each modifier goes in front of the text so far, so the last one tested ends up first:
  // "Alt+Ctrl+Shift+F1".
  if (shortCut & vcl::scShift) text = KeyName(vcl::VK_SHIFT, false) + "+" + text;
  if (shortCut & vcl::scCtrl) text = KeyName(vcl::VK_CONTROL, false) + "+" + text;
  if (shortCut & vcl::scAlt) text = KeyName(vcl::VK_MENU, false) + "+" + text;
  return text;
}

// width and height are both input and output: a drop-down item starts from the height passed in.
// sideBarShown must be the same as for DrawMenuItem, or the room reserved and the indent drawn
// will differ.
void MeasureMenuItem(TMenuItem* item, TCanvas* canvas, Integer& width, Integer& height, bool sideBarShown) {
  IStyledMenu* menu = StyledMenuOf(item);
  TCustomLumMenuStyler* styler = menu ? menu->GetCurrentStyler() : nullptr;
  if (!styler) return;  // only styled menus install this: the defaults stay
  if (!item->Visible()) {
    width = height = 0;
    return;
  }
  bool root = IsRoot(item);
  if (root) {
    // The system's button height is the starting height of a root item; its width is assigned anew
    // from the image or caption below.
    vcl::TSize button = vcl::MenuButtonSize();
    width = button.cx;
    height = button.cy;
  }
  if (item->IsLine()) {
    width = -2;
    // One pixel is left above and below the line, as DrawSeparator centres it: width 1 gives a
    // height of 3.
    height = styler->Separator()->Width() + 2;
    return;
  }
  if (!root) width = styler->IconBar()->Size();
  vcl::TImageList* list = item->GetImageList();
  // In a drop-down the list counts even for items without an image of their own, so rows there are
  // at least as high as the list's images. A root item needs an index.
  if (list && (item->ImageIndex() >= 0 || !root)) {
    if (root)
      width = list->Width();
    else
      height = std::max(height, list->Height());
  } else if (item->HasBitmap()) {
    if (root)
      width = item->Bitmap()->Width();
    else
      height = std::max(height, item->Bitmap()->Height());
  } else if (root) {
    // Cancels the 7 pixels added to the text's width further down, so a root item without a
    // picture is just as wide as its text.
    width = -7;
  } else {
    // With the 2 added below, a row without a picture ends 1 pixel lower than the height passed
    // in: 22 becomes 19, then 21, and the rounding to even makes it 22 again if the text is no
    // higher.
    height -= 3;
  }
  if (!root) {
    width += 15;
    height += 2;
  }
  bool notes = HasNotes(item, menu);
  std::vector<vcl::AnsiString> lines = Lines(item->Caption(), notes);
  vcl::AnsiString text = lines.front();
  // The shortcut is measured as a tail of the caption, which reserves room for both on one line.
  if (item->ShortCut() != vcl::scNone) text += MenuShortCutText(item->ShortCut(), menu->GetIntlKeybShortCuts());
  if (root) {
    if (!styler->RootItem()->UseSystemFont()) canvas->Font()->Assign(styler->RootItem()->Font());
  } else if (!styler->UseSystemFont()) {
    canvas->Font()->Assign(styler->Font());
  } else if (!styler->SelectedItem()->UseSystemFont()) {
    canvas->Font()->Assign(styler->SelectedItem()->Font());
  }
  TRect extent;
  canvas->DrawText(text, extent, vcl::DT_CALCRECT | vcl::DT_SINGLELINE);
  width += RectWidth(extent) + 7;
  height = std::max(height, RectHeight(extent) + 6);
  if (root) return;
  if (item->ShortCut() & kWindowsKey) width += canvas->TextWidth("Win+");
  // The side bar stands beside the first column only, so items after a break need no room for it.
  if (sideBarShown && !IsAfterBreak(item)) width += styler->SideBar()->Size() + styler->SideBar()->SplitterWidth();
  // Rounds an odd height up to the next even number. Note lines are added afterwards, so the final
  // height can still be odd.
  height += height % 2;
  width += 17;
  if (notes) {
    canvas->Font()->Assign(styler->NotesFont());
    Integer gh = canvas->TextHeight("gh");
    // Runs once per note, since there is one line fewer than lines.size(): a caption with two
    // notes 13 high adds 26. The index runs over the lines before the last, whose width is handled
    // after the loop.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      width = std::max(width, canvas->TextWidth(lines[i]));
      height += gh;
    }
    if (!lines.back().empty())
      width = std::max(width, canvas->TextWidth(lines.back()) + styler->IconBar()->Size() + 32);
  }
}

// The public way in for drawing or measuring an item's text. With DT_CALCRECT in format nothing is
// painted and rect receives the size. Without a styler rect stays as it was.
void DrawMenuText(TMenuItem* item, TCanvas* canvas, const vcl::AnsiString& source, Cardinal format,
                  TOwnerDrawState state, TRect& rect) {
  IStyledMenu* menu = StyledMenuOf(item);
  TCustomLumMenuStyler* styler = menu ? menu->GetCurrentStyler() : nullptr;
  if (!styler) return;
  DrawItemText(item, menu, styler, IsRoot(item), canvas, source, format, state, rect);
}

namespace {

void DrawItemText(TMenuItem* item, IStyledMenu* menu, TCustomLumMenuStyler* styler, bool root, TCanvas* canvas,
                  const vcl::AnsiString& source, Cardinal format, TOwnerDrawState state, TRect& rect) {
  vcl::AnsiString text = source;
  bool calc = format & vcl::DT_CALCRECT;
  // An empty text would measure with no height, and a lone "&" is only a prefix mark; the added
  // blank gives the rectangle the height of a line.
  if (calc && (text.empty() || text == "&")) text += " ";
  canvas->Brush()->SetStyle(vcl::bsClear);
  bool selected = state.Contains(vcl::odSelected);
  // 2. The font.
  if (root) {
    // Assigning a font replaces its colour and style too, so the colour for the state and the bold
    // style have to follow it. clNone leaves the font's own colour in place.
    canvas->Font()->Assign(styler->RootItem()->UseSystemFont() ? vcl::Screen->MenuFont() : styler->RootItem()->Font());
    if (selected && styler->RootItem()->SelectedTextColor() != clNone)
      canvas->Font()->SetColor(styler->RootItem()->SelectedTextColor());
    else if (!selected && state.Contains(vcl::odHotLight) && styler->RootItem()->HoverTextColor() != clNone)
      canvas->Font()->SetColor(styler->RootItem()->HoverTextColor());
  } else if (!selected) {
    canvas->Font()->Assign(styler->UseSystemFont() ? vcl::Screen->MenuFont() : styler->Font());
  } else {
    canvas->Font()->Assign(styler->SelectedItem()->UseSystemFont() ? vcl::Screen->MenuFont()
                                                                    : styler->SelectedItem()->Font());
  }
  if (item->Default() || state.Contains(vcl::odDefault)) {
    vcl::TFontStyles st = canvas->Font()->Style();
    st.Include(vcl::fsBold);
    canvas->Font()->SetStyle(st);
  }
  // 3. Disabled colours.
  auto disabledColor = [&]() {
    // Where the desktop's highlight and shadow colours coincide, grey text would vanish on the
    // highlight, so the light colour is taken. The comparison is on RGB because system colours are
    // indexes.
    if (selected && vcl::ColorToRGB(vcl::clHighlight) == vcl::ColorToRGB(vcl::clBtnShadow)) return vcl::clBtnHighlight;
    return vcl::clBtnShadow;
  };
  bool disabled = !item->Enabled();
  // Comes after the font choice so that a disabled item overrides the selected and hover colours.
  if (disabled) canvas->Font()->SetColor(disabledColor());
  // Whether to split depends on the item's caption, but what is split is the text passed in, so
  // the shortcut of an item with notes still comes out as one line.
  std::vector<vcl::AnsiString> lines = Lines(text, HasNotes(item, menu));
  if (lines.size() == 1) {
    // Measuring goes through GDI even when the text will be drawn anti-aliased.
    if (calc || styler->AntiAlias() == aaNone) {
      canvas->DrawText(text, rect, format);
      return;
    }
    // 4. Anti-aliased through GDI+.
    TGPGraphics g(canvas);
    TGPFontFamily family(rtl::ToWide(canvas->Font()->Name()));
    int32_t style = 0;
    if (canvas->Font()->Style().Contains(vcl::fsBold)) style |= vcl::FontStyleBold;
    if (canvas->Font()->Style().Contains(vcl::fsItalic)) style |= vcl::FontStyleItalic;
    if (canvas->Font()->Style().Contains(vcl::fsUnderline)) style |= vcl::FontStyleUnderline;
    TGPFont font(&family, static_cast<REAL>(canvas->Font()->Size()), style, vcl::UnitPoint);
    TGPStringFormat sf(vcl::StringFormatFlagsNoWrap);
    // Makes "&" underline the next letter, as DrawText does, instead of showing the character.
    sf.SetHotkeyPrefix(vcl::HotkeyPrefixShow);
    sf.SetLineAlignment(vcl::StringAlignmentCenter);
    // GDI+ does not know the DT_ flags, so the alignment is translated: root items centred,
    // DT_RIGHT to the far side, anything else to the near side.
    sf.SetAlignment(root ? vcl::StringAlignmentCenter
                         : (format & vcl::DT_RIGHT) ? vcl::StringAlignmentFar : vcl::StringAlignmentNear);
    TGPSolidBrush brush(ColorToOpaqueARGB(canvas->Font()->Color()));
    g.SetTextRenderingHint(styler->AntiAlias() == aaClearType ? vcl::TextRenderingHintClearTypeGridFit
                                                              : vcl::TextRenderingHintAntiAlias);
    g.DrawAnsiString(text, -1, &font,
                     MakeGPRectF(static_cast<REAL>(rect.Left), static_cast<REAL>(rect.Top),
                                 static_cast<REAL>(RectWidth(rect)), static_cast<REAL>(RectHeight(rect))),
                     &sf, &brush);
    return;
  }
  // 5. With notes: the first line at the top, the notes below it.
  vcl::TFont itemFont;
  // The canvas has a single font that is switched back and forth below, so both fonts are kept as
  // copies.
  itemFont.Assign(canvas->Font());
  vcl::TFont notesFont;
  notesFont.Assign(selected ? styler->SelectedItem()->NotesFont() : styler->NotesFont());
  if (disabled) notesFont.SetColor(disabledColor());
  // Each line is placed by its own top, so the flags that would move it to the middle or bottom
  // are removed, as is the measuring flag.
  Cardinal lineFormat = (format & ~(vcl::DT_VCENTER | vcl::DT_BOTTOM | vcl::DT_CALCRECT)) | vcl::DT_SINGLELINE;
  // "gh" has a part above and a part below the base line, so its height serves as the height of a
  // full line.
  Integer itemGh = canvas->TextHeight("gh");
  canvas->Font()->Assign(&notesFont);
  Integer notesGh = canvas->TextHeight("gh");
  if (calc) {
    // Only the bottom is set; the width stays the caller's. A caption line of 16 and two notes of
    // 13 give 42.
    rect.Bottom = rect.Top + itemGh + notesGh * static_cast<Integer>(lines.size() - 1);
    return;
  }
  // The canvas still holds the notes font from the measuring, so the item font is put back before
  // the first line is drawn.
  canvas->Font()->Assign(&itemFont);
  if (styler->AntiAlias() == aaNone) {
    TRect first = rect;
    canvas->DrawText(lines[0], first, lineFormat);
    canvas->Font()->Assign(&notesFont);
    Integer y = rect.Top + itemGh;
    for (size_t i = 1; i < lines.size(); ++i) {
      TRect r = vcl::Rect(rect.Left, y, rect.Right, rect.Bottom);
      canvas->DrawText(lines[i], r, lineFormat);
      y += notesGh;
    }
    return;
  }
  TGPGraphics g(canvas);
  g.SetTextRenderingHint(styler->AntiAlias() == aaClearType ? vcl::TextRenderingHintClearTypeGridFit
                                                            : vcl::TextRenderingHintAntiAlias);
  TGPStringFormat sf(vcl::StringFormatFlagsNoWrap);
  sf.SetHotkeyPrefix(vcl::HotkeyPrefixShow);
  // Draws one line from top down to the rectangle's bottom and returns the line height of that
  // font, measured with "gh" in an unbounded layout. Of the font's styles only bold is carried
  // over.
  auto draw = [&](const vcl::TFont& f, const vcl::AnsiString& s, REAL top) {
    TGPFontFamily family(rtl::ToWide(f.Name()));
    int32_t style = f.Style().Contains(vcl::fsBold) ? vcl::FontStyleBold : 0;
    TGPFont font(&family, static_cast<REAL>(f.Size()), style, vcl::UnitPoint);
    TGPSolidBrush brush(ColorToOpaqueARGB(f.Color()));
    g.DrawAnsiString(s, -1, &font,
                     MakeGPRectF(static_cast<REAL>(rect.Left), top, static_cast<REAL>(RectWidth(rect)),
                                 static_cast<REAL>(rect.Bottom) - top),
                     &sf, &brush);
    TGPFloatRect box;
    g.MeasureString(u"gh", -1, &font, MakeGPRectF(0, 0, 0, 0), &sf, box);
    return box.Height;
  };
  draw(itemFont, lines[0], static_cast<REAL>(rect.Top));
  // The notes start a fixed 20 pixels below the top, whatever the caption's font. From there each
  // line moves on by its rounded height: 13.4 gives 20, 33 and 46.
  REAL y = static_cast<REAL>(rect.Top) + 20;
  for (size_t i = 1; i < lines.size(); ++i) y += std::round(draw(notesFont, lines[i], y));
}

}  // namespace

// Paints one item completely: side bar, icon strip and background first, then the content, then
// the window's frame. Root items skip the first part, as DrawContent paints their share of the
// bar.
void DrawMenuItem(TMenuItem* item, TCanvas* canvas, const TRect& rect, TOwnerDrawState state, bool sideBarShown) {
  IStyledMenu* menu = StyledMenuOf(item);
  TCustomLumMenuStyler* styler = menu ? menu->GetCurrentStyler() : nullptr;
  if (!styler) return;
  TRect r = rect;
  bool afterBreak = IsAfterBreak(item);
  if (sideBarShown && !afterBreak) r.Left += styler->SideBar()->Size() + styler->SideBar()->SplitterWidth();
  bool root = IsRoot(item);
  if (!root) {
    TRect p = PopupRect(item, rect);
    // The side bar covers the window's full height, so the first visible item draws it for all of
    // them.
    if (sideBarShown && !afterBreak && IsFirstVisible(item)) DrawSideBar(canvas, styler, p);
    TIconBar* icon = styler->IconBar();
    // The strip spans the whole pop-up while the filling is clipped to this item's row, so the
    // gradient runs on from one item to the next instead of starting again in each.
    TRect strip = vcl::Rect(r.Left, p.Top, r.Left + icon->Size(), p.Bottom);
    FillMenuGradientClipped(canvas, strip, icon->GradientDirection(), icon->Color(), icon->ColorTo(), r,
                            styler->IconBarGradient());
    if (icon->SeparatorColor() != clNone)
      Line(canvas, icon->SeparatorColor(), strip.Right - 1, p.Top, strip.Right - 1, p.Bottom);
    TBackground* bg = styler->Background();
    TRect b = vcl::Rect(strip.Right, r.Top, r.Right, r.Bottom);
    // With margins, the area is first filled with the plain colour, which stays visible as a rim,
    // and the gradient then goes into the smaller rectangle.
    if (bg->MarginX() > 0 || bg->MarginY() > 0) {
      canvas->Brush()->SetColor(bg->Color());
      canvas->FillRect(b);
      b = vcl::Rect(b.Left + bg->MarginX(), b.Top + bg->MarginY(), b.Right - bg->MarginX(), b.Bottom - bg->MarginY());
    }
    FillMenuGradientClipped(canvas, vcl::Rect(strip.Right, p.Top, r.Right, p.Bottom), bg->GradientDirection(),
                            bg->Color(), bg->ColorTo(), b, styler->BackgroundGradient());
    // Margins larger than the item leave an empty rectangle, and then there is nothing to copy.
    if (bg->HasImage() && !b.IsEmpty()) {
      TBitmap* composed = styler->BackgroundBitmap();
      // The composed picture is kept in the styler and built again only when the pop-up's size
      // differs. This test does not notice a background changed at the same size.
      if (composed->Width() != RectWidth(p) || composed->Height() != RectHeight(p)) {
        composed->SetSize(RectWidth(p), RectHeight(p));
        DrawMenuBackground(composed->Canvas(), p, bg, false);
      }
      canvas->SetCopyMode(vcl::SRCCOPY);
      // Source and target are the same rectangle because the composed bitmap covers the pop-up
      // from its origin, so each item copies its own part of the picture.
      canvas->CopyRect(b, composed->Canvas(), b);
    }
  }
  if (item->IsLine())
    DrawSeparator(canvas, styler, r);
  else
    DrawContent(item, menu, styler, root, canvas, r, state);
  if (!root) FramePopup(item, menu, styler, canvas);
}

// --- The menu bar and the pop-up frame ---

void DrawMenuBarSlice(TMenuItem* item, TCanvas* canvas, const TRect& r) {
  auto* main = dynamic_cast<TLumMainMenu*>(item->GetParentMenu());
  IStyledMenu* menu = StyledMenuOf(item);
  TCustomLumMenuStyler* styler = menu ? menu->GetCurrentStyler() : nullptr;
  if (!main || !styler) return;
  vcl::TCustomForm* form = main->BarForm();
  if (!form || !form->HandleAllocated()) return;
  // The bar's client area spans the canvas (the bar's own pixels).
  TRect k = canvas->ClipRect();
  TRect gradient = vcl::Rect(k.Left, r.Top, k.Right, r.Bottom);
  TRect clip = r;
  // The last item of its row.
  TMenuItem* root = item->Parent();
  TMenuItem* next = nullptr;
  for (Integer i = item->MenuIndex() + 1; i < root->Count() && !next; ++i)
    if (root->Items(i)->Visible()) next = root->Items(i);
  bool last = !next;
  if (next) {
    TRect mine = item->ScreenRect(), theirs = next->ScreenRect();
    // On a bar wrapped over several rows, the last item of a row is found by its next visible
    // sibling having a different top. Items without a screen rectangle are not taken as wrapped.
    last = !mine.IsEmpty() && theirs.Width() > 0 && theirs.Top != mine.Top;
  }
  if (last) {
    // The last item of a row also paints the empty stretch up to the bar's right end.
    clip.Right = k.Right;
    vcl::HWND window = vcl::WindowFromDC(canvas);
    if (window && window != form->Handle()) {
      Integer d = std::max(0, RectWidth(k) - RectWidth(gradient));
      clip.Right += d;
      gradient.Right += d + 50;
    } else {
      gradient.Right += 100;
    }
  } else {
    // The gradient's box must be as wide for the inner items as the one used above for a last item
    // drawn on the form's own window, or their colours would not meet.
    gradient.Right += 100;
  }
  TRootItem* rs = styler->RootItem();
  FillMenuGradientClipped(canvas, gradient, rs->GradientDirection(), rs->Color(), rs->ColorTo(), clip);
}

void DrawPopupFrame(TMenuItem* item, TCanvas* canvas) {
  IStyledMenu* menu = StyledMenuOf(item);
  TCustomLumMenuStyler* styler = menu ? menu->GetCurrentStyler() : nullptr;
  if (styler) FramePopup(item, menu, styler, canvas);
}

namespace {

void FramePopup(TMenuItem* item, IStyledMenu* menu, TCustomLumMenuStyler* styler, TCanvas* canvas) {
  // The window is found through the canvas, so a canvas that does not belong to a known menu
  // window gets no frame.
  vcl::TMenuWindow* window = vcl::FindMenuWindow(vcl::WindowFromDC(canvas));
  if (!window) return;
  TRect w = window->WindowRect();
  Integer width = RectWidth(w), height = RectHeight(w);
  TMenuItem* parent = window->ParentItem();
  bool popup = dynamic_cast<vcl::TPopupMenu*>(menu->GetMenu()) != nullptr;
  // The levels count differently: the first window of a pop-up menu has level 0, while a main
  // menu's drop-down has level 1, because level 0 is the bar. subMenu evens this out by adding 1
  // for pop-up menus.
  Integer level = parent->Level() + 1;
  bool firstLevel = popup ? level == 0 : level == 1;
  bool subMenu = level + (popup ? 1 : 0) >= 2;
  // Whether a sub-menu lies to the right of its parent item.
  bool toTheRight = false;
  if (subMenu) {
    TMenuItem* first = FirstVisible(parent);
    TRect f = first ? first->ScreenRect() : TRect{};
    TRect p = parent->ScreenRect();
    // An unknown position counts as being to the right. With equal left edges, the wider sub-menu
    // does too.
    toTheRight = f.IsEmpty() || f.Left > p.Left || (f.Left == p.Left && f.Right > p.Right);
  }
  // Done once per window. The moves are relative, so without this test the window would shift
  // again with each item painted.
  if (!window->HookInstalled()) {
    window->InstallHook(nullptr);
    // Cuts a pixel off each side and 17 more on the right: a window 217 wide ends at 199. The
    // frame drawn below uses the same rectangle and must change together with it.
    vcl::TRegion shape(vcl::Rect(1, 1, width - 1 - 17, height - 1));
    window->SetRegion(&shape);
    if (firstLevel)
      window->MoveBy(-1, -2);
    else if (subMenu)
      window->MoveBy(toTheRight ? -14 : 20, 0);
    // Read again because the window has just moved, and the gap under the root item is worked out
    // from its left edge.
    w = window->WindowRect();
  }
  // Every item of the window frames it again the same way over what the
  // items drew: the last framing decides every pixel of the frame, so the
  // window's drawing pass frames it once, after its last item.
  vcl::DrawAfterMenuItems(window->Handle(), [window, styler, parent, popup, level, width, height, w] {
    TCanvas* frame = window->WindowCanvas();
    // The frame follows the window's shape, 17 pixels in from the right for
    // every window. (Framing a sub-menu that lies to the right 34 pixels in
    // would leave a strip of its items outside the frame, inside the shape.)
    TRect inner = vcl::Rect(1, 1, width - 1 - 17, height - 1);
    frame->Brush()->SetColor(styler->MenuBorderColor());
    frame->FrameRect(inner);
    if (!popup && level == 1) {
      TRect rootRect = parent->ScreenRect();
      if (!rootRect.IsEmpty()) {
        // Turns the root item's screen position into window coordinates. The background colour
        // then covers the border below it, so that bar and drop-down look joined: a root from 100
        // to 150 over a window at 99 opens the border from 2 to 49.
        Integer left = rootRect.Left - w.Left, right = rootRect.Right - w.Left;
        Line(frame, styler->Background()->Color(), left + 1, 1, right - 1, 1);
      }
    }
    // A second frame one pixel further in, in the background colour, separates the border from the
    // items and covers what they drew there.
    vcl::InflateRect(inner, -1, -1);
    frame->Brush()->SetColor(styler->Background()->Color());
    frame->FrameRect(inner);
  });
}

}  // namespace

}  // namespace controls
