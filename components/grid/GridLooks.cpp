// Looks, component styles and theme adaptation: the colour sets of the
// model's tables written through the grid's setters.
#include <array>

#include "dropdown/LumDropDown.h"
#include "grid/GridComponent.h"
#include "grid/GridFooter.h"
#include "grid/model/GridLooks.h"
#include "vcl/UxTheme.h"

namespace grid {

namespace {

// The order must match the colour lists of the looks and styles, which are read with the same
// index: from, to, mirror from, mirror to, border. Looks use the first four, styles all five.
constexpr TFixedGradientSlot HoverSlots[] = {fgHoverFrom, fgHoverTo, fgHoverMirrorFrom, fgHoverMirrorTo, fgHoverBorder};
constexpr TFixedGradientSlot DownSlots[] = {fgDownFrom, fgDownTo, fgDownMirrorFrom, fgDownMirrorTo, fgDownBorder};

}  // namespace

bool TVadOdizadEzev::LookName(TGridLook look, AnsiString& name) const {
  // The grid:: prefix is needed: inside the class the plain name would find this member and not
  // the model's function.
  return grid::LookName(static_cast<Integer>(look), name);
}

// Applies a look once; choosing the current look again returns at once and keeps colours changed
// since. A look leads either to a component style or to a colour table; with neither, a look other
// than glCustom only clears the fixed gradients.
void TVadOdizadEzev::ApplyLook(TGridLook value) {
  if (value == look_) return;
  // Stored before the work starts, because ApplyComponentStyle below may call back into ApplyLook;
  // a call with the same look then ends at the test above instead of recursing.
  look_ = value;
  const bool loading = ComponentState().Contains(vcl::csLoading);
  if (value != glCustom) {
    // Cleared in both places, ControlLook and the grid's own set, so that no gradient of the
    // previous look shows through. glCustom leaves the present colours as they are.
    for (TFixedGradientSlot slot : {fgMirrorFrom, fgMirrorTo, fgFrom, fgTo}) {
      controlLook_->SetFixedGradient(slot, clNone);
      fixedGradient_[static_cast<int>(slot)] = clNone;
    }
  }
  const Integer look = static_cast<Integer>(value);
  if (const std::optional<Integer> style = LookComponentStyle(look)) {
    ApplyComponentStyle(static_cast<controls::REZORuvar>(*style));
    // Set after the style was applied, since the style can apply a look of its own and that look
    // may write this field too.
    componentStyle_ = static_cast<controls::REZORuvar>(*style);
    // Has to follow ApplyComponentStyle, which resets the selection look to 0 and may set the
    // style's own; the look's value wins.
    SetSelectionLook(LookSelectionLook(look));
  } else if (const std::optional<TLookColors> colours = LookColors(look)) {
    if (!ComponentState().Contains(vcl::csDesigning)) SetEditorsStyle(controls::tsWindowsXP);
    SetSelectionLook(0);
    // While the component is being loaded the table's colours are not written, so they do not
    // replace colours that come with the loading. The look itself, the editors' style and the
    // selection look are set all the same.
    if (!loading) {
      const TLookColors& c = *colours;
      if (c.FixedColor) SetFixedColor(*c.FixedColor);
      controlLook_->SetFixedGradient(fgFrom, c.GradientFrom);
      controlLook_->SetFixedGradient(fgTo, c.GradientTo);
      SetGridFixedLineColor(c.GridFixedLineColor);
      for (TFixedGradientSlot slot : {fgMirrorFrom, fgMirrorTo}) {
        controlLook_->SetFixedGradient(slot, clNone);
        fixedGradient_[static_cast<int>(slot)] = clNone;
      }
      SetGridFixedLineColor(c.GridFixedLineColor);
      SetGridLineColor(c.GridLineColor);
      SetActiveCellColor(c.ActiveCellColor);
      SetActiveCellColorTo(c.ActiveCellColorTo);
      SetSelectionColor(c.SelectionColor);
      if (c.SelectionColorTo) SetSelectionColorTo(*c.SelectionColorTo);
      SetSelectionTextColor(c.SelectionTextColor);
      if (c.FooterFromGradient) {
        searchFooter_->Color = fixedGradient_[static_cast<int>(fgFrom)];
        searchFooter_->ColorTo = fixedGradient_[static_cast<int>(fgTo)];
      } else {
        searchFooter_->Color = clBtnFace;
        searchFooter_->ColorTo = clBtnFace;
      }
      UpdateSearchPanel();
      // These come after the footer has taken its colours, so a second gradient changes the fixed
      // cells' colours in ControlLook but not the footer colours chosen above.
      if (c.SecondGradientFrom) controlLook_->SetFixedGradient(fgFrom, *c.SecondGradientFrom);
      if (c.SecondGradientTo) controlLook_->SetFixedGradient(fgTo, *c.SecondGradientTo);
      // Only four of the five slots are written; the border colour keeps its value.
      if (c.Hover)
        for (int i = 0; i < 4; ++i) controlLook_->SetFixedGradient(HoverSlots[i], (*c.Hover)[i]);
      if (c.Down)
        for (int i = 0; i < 4; ++i) controlLook_->SetFixedGradient(DownSlots[i], (*c.Down)[i]);
    }
  }
  // Some looks draw their own border.
  UpdateNonClientArea();
  if (!loading && footerPanel_ != nullptr) footerPanel_->Invalidate();
}

// Passes the style to the grid's drop-down editors. The cast skips a control that is not one of
// the library's drop-downs.
void TVadOdizadEzev::SetEditorsStyle(controls::REZORuvar style) {
  for (TGridEditorControl kind : {ecColorDropDown, ecImageDropDown, ecGridDropDown, ecDetailDropDown,
                                  ecTimePickerDropDown, ecCalculatorDropDown, ecMemoDropDown})
    if (auto* dropDown = dynamic_cast<dropdown::TLumCustomDropDown*>(EditorControl(kind)))
      dropDown->SetComponentStyle(style);
}

// Resets the selection and sort header colours, then writes what the style's table holds; an entry
// the table leaves empty keeps its present value. componentStyle_ is not set here: ApplyLook and
// StyleComponent do that.
void TVadOdizadEzev::ApplyComponentStyle(controls::REZORuvar style) {
  // The prologue of every style.
  SetSelectionColor(clHighlight);
  SetSelectionTextColor(clHighlightText);
  SetSelectionLook(0);
  sortSettings_->SetHeaderColor(clNone);
  sortSettings_->SetHeaderColorTo(clNone);
  sortSettings_->SetHeaderMirrorColor(clNone);
  sortSettings_->SetHeaderMirrorColorTo(clNone);

  const TStyleColors& s = StyleColors(static_cast<Integer>(style));
  // The look comes first so that the style's own entries below override its colours. When that
  // look is already the current one, this call changes nothing.
  if (s.Look) ApplyLook(static_cast<TGridLook>(*s.Look));
  // Writes the grid's own set only; ControlLook gets the from and to colours further down, and
  // only when the style asks for it.
  auto set = [this](TFixedGradientSlot slot, const TMaybeColor& colour) {
    if (colour) fixedGradient_[static_cast<int>(slot)] = *colour;
  };
  set(fgFrom, s.FixedFrom);
  set(fgTo, s.FixedTo);
  set(fgMirrorFrom, s.FixedMirrorFrom);
  set(fgMirrorTo, s.FixedMirrorTo);
  if (s.ActiveCellColor) activeCellColor_ = *s.ActiveCellColor;
  if (s.ActiveCellColorTo) activeCellColorTo_ = *s.ActiveCellColorTo;
  if (s.GridLineColor) SetGridLineColor(*s.GridLineColor);
  if (s.GridFixedLineColor) SetGridFixedLineColor(*s.GridFixedLineColor);
  if (s.SelectionColor) SetSelectionColor(*s.SelectionColor);
  if (s.SelectionTextColor) SetSelectionTextColor(*s.SelectionTextColor);
  if (s.SetsFixedSet) {
    // Published through ControlLook too, unless the style ends with none
    // there (the fixed set keeps painting).
    const TColor from = fixedGradient_[static_cast<int>(fgFrom)];
    const TColor to = fixedGradient_[static_cast<int>(fgTo)];
    controlLook_->SetFixedGradient(fgFrom, from);
    controlLook_->SetFixedGradient(fgTo, to);
    // Both colours were read before the ControlLook setters ran and are written back after them,
    // so the grid's own entries end with the style's colours whatever the setters do to them.
    fixedGradient_[static_cast<int>(fgFrom)] = from;
    fixedGradient_[static_cast<int>(fgTo)] = to;
    if (s.EndGradientNone) {
      controlLook_->SetFixedGradient(fgFrom, clNone);
      controlLook_->SetFixedGradient(fgTo, clNone);
    }
  }
  if (s.FooterColor) searchFooter_->Color = *s.FooterColor;
  if (s.FooterColorTo) searchFooter_->ColorTo = *s.FooterColorTo;
  // Comes after FooterColorTo and so wins over it; it needs the mirror colours that were set
  // above.
  if (s.FooterToFromMirror) searchFooter_->ColorTo = fixedGradient_[static_cast<int>(fgMirrorTo)];
  // A shown footer takes its new colours at once.
  if (s.FooterColor || s.FooterColorTo || s.FooterToFromMirror) UpdateSearchPanel();
  if (s.Hover)
    for (int i = 0; i < 5; ++i) {
      // Index 4 is the border. Some styles keep it in the grid's own set and leave ControlLook's
      // border as it was.
      if (i == 4 && s.HoverBorderGridOnly)
        fixedGradient_[static_cast<int>(fgHoverBorder)] = (*s.Hover)[i];
      else
        controlLook_->SetFixedGradient(HoverSlots[i], (*s.Hover)[i]);
    }
  if (s.Down)
    for (int i = 0; i < 5; ++i) controlLook_->SetFixedGradient(DownSlots[i], (*s.Down)[i]);
  if (s.ControlLookMirrors) {
    controlLook_->SetFixedGradient(fgMirrorFrom, (*s.ControlLookMirrors)[0]);
    controlLook_->SetFixedGradient(fgMirrorTo, (*s.ControlLookMirrors)[1]);
  }
  // Only such a style ends with sort header colours; for the others the clNone from the start of
  // the method stays.
  if (s.SortHeaderColors) {
    sortSettings_->SetHeaderColor(StyleSortHeaderColors[0]);
    sortSettings_->SetHeaderColorTo(StyleSortHeaderColors[1]);
    sortSettings_->SetHeaderMirrorColor(StyleSortHeaderColors[2]);
    sortSettings_->SetHeaderMirrorColorTo(StyleSortHeaderColors[3]);
  }
  // Last, so that it overrides both the 0 set at the start and the selection look of a look
  // applied on the way.
  if (s.SelectionLook) SetSelectionLook(*s.SelectionLook);
  // Several colours above are written straight into fields, so the repaint is asked for here.
  Invalidate();
}

// The direct way to choose a style: it leaves look_ alone unless the style brings a look. At
// design time the drop-down editors are not restyled.
void TVadOdizadEzev::StyleComponent(controls::REZORuvar style) {
  componentStyle_ = style;
  ApplyComponentStyle(style);
  if (!ComponentState().Contains(vcl::csDesigning)) SetEditorsStyle(style);
}

// Without an active theme, or when its name cannot be read, the name stays empty and
// ThemeColorScheme decides from the other two arguments. The view points into the local buffer, so
// it must not outlive this call.
Integer TVadOdizadEzev::GetThemeColorScheme() const {
  char16_t file[255] = {}, colour[255] = {}, size[255] = {};
  std::u16string_view name;
  if (vcl::IsThemeActive() && vcl::GetCurrentThemeName(file, 255, colour, 255, size, 255) == vcl::S_OK)
    name = colour;
  return ThemeColorScheme(isVista_, vcl::IsThemeActive(), name);
}

// The grid's own set and ControlLook get different entries of the table: the Fixed colours go to
// the first, the Gradient colours to the second. No repaint of the grid is asked for here;
// SetAutoThemeAdapt does that itself.
void TVadOdizadEzev::ApplyThemeColors(Integer scheme) {
  const TThemeColors& t = ThemeColors(scheme);
  fixedGradient_[static_cast<int>(fgFrom)] = t.FixedFrom;
  fixedGradient_[static_cast<int>(fgTo)] = t.FixedTo;
  fixedGradient_[static_cast<int>(fgMirrorFrom)] = t.FixedMirrorFrom;
  fixedGradient_[static_cast<int>(fgMirrorTo)] = t.FixedMirrorTo;
  activeCellColor_ = t.ActiveCellColor;
  activeCellColorTo_ = t.ActiveCellColorTo;
  controlLook_->SetFixedGradient(fgFrom, t.GradientFrom);
  controlLook_->SetFixedGradient(fgTo, t.GradientTo);
  searchFooter_->Color = t.FooterColor;
  searchFooter_->ColorTo = t.FooterColorTo;
  UpdateSearchPanel();
}

void TVadOdizadEzev::AdaptToTheme() { ApplyThemeColors(GetThemeColorScheme()); }

void TVadOdizadEzev::SetAutoThemeAdapt(bool value) {
  AutoThemeAdapt = value;
  // The footer's buttons follow the theme with the grid.
  searchFooter_->SetAutoThemeAdapt(value);
  // Switching the adaptation off keeps the theme's colours in place; nothing is restored.
  if (!value) return;
  AdaptToTheme();
  Invalidate();
}

}  // namespace grid
