// Looks and component styles on a real grid: the colours each one writes,
// the fixed cells they paint (grabbed in the build folder), and theme
// adaptation following the theme service's scheme names and themes off.
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "controls/LumStyleIF.h"
#include "grid/GridComponent.h"
#include "grid/GridSearch.h"
#include "vcl/Forms.h"
#include "vcl/QtHost.h"
#include "vcl/UxTheme.h"
#include "vcl/WinApi.h"

using namespace grid;

namespace {

struct TLookForm {
  vcl::TForm* form = nullptr;
  TVadOdizadEzev* grid = nullptr;
  TLookForm() {
    form = new vcl::TForm(vcl::Application, 0);
    form->SetBounds(0, 0, 320, 160);
    grid = new TVadOdizadEzev(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 300, 130);
    grid->SetColCount(4);
    grid->SetRowCount(5);
    grid->SetDefaultColWidth(70);
    grid->SetColor(clWhite);
    grid->Font()->SetColor(clBlack);
    grid->FixedFont()->SetColor(clBlack);
    for (Integer c = 1; c < 4; ++c) grid->SetCells(c, 0, "Col " + std::to_string(c));
    for (Integer r = 1; r < 5; ++r) {
      grid->SetCells(0, r, std::to_string(r));
      for (Integer c = 1; c < 4; ++c) grid->SetCells(c, r, std::to_string(r * c));
    }
    grid->SetSelection({1, 2, 2, 3});
    form->Show();
  }
  ~TLookForm() { vcl::Free(form); }
  QImage Grab(const std::string& png) {
    vcl::Application->ProcessMessages();
    grid->Invalidate();
    QImage img = grid->Widget()->grab().toImage();
    img.save(QString::fromStdString(std::string(TOLVANE_BUILD_DIR "/") + png));
    return img;
  }
};

TColor LookRgb(const QImage& img, int x, int y) {
  const QRgb p = img.pixel(x, y);
  return vcl::RGB(static_cast<Byte>(qRed(p)), static_cast<Byte>(qGreen(p)), static_cast<Byte>(qBlue(p)));
}

}  // namespace

TEST(GridLooks, TheLookSetterWritesItsColourSet) {
  TLookForm f;
  TVadOdizadEzev* g = f.grid;
  g->SetSelectionColorTo(0x123456);
  g->SetLook(glStandard);
  EXPECT_EQ(g->FixedColor(), clBtnFace);
  EXPECT_EQ(g->ControlLook()->FixedGradient(fgFrom), clBtnFace);
  EXPECT_EQ(g->ControlLook()->FixedGradient(fgTo), clNone);
  EXPECT_EQ(g->SelectionColor(), clHighlight);
  EXPECT_EQ(g->SelectionTextColor(), clHighlightText);
  EXPECT_EQ(g->SelectionColorTo(), 0x123456);  // kept
  EXPECT_EQ(g->SearchFooter()->Color, clBtnFace);
  // The same look again changes nothing, also not colours edited since.
  g->SetActiveCellColor(0x0000FF);
  g->SetLook(glStandard);
  EXPECT_EQ(g->ActiveCellColor(), 0x0000FF);
  // RUZ: the footer from the gradient copies as they stood, the gradient
  // then ending in silver; the hover and pressed sets.
  g->SetLook(glRUZ);
  EXPECT_EQ(g->SearchFooter()->Color, 0xFFFFFF);
  EXPECT_EQ(g->SearchFooter()->ColorTo, vcl::ColorToRGB(clBtnFace));
  EXPECT_EQ(g->ControlLook()->FixedGradient(fgTo), 0xC0C0C0);
  EXPECT_EQ(g->FixedGradientColor(fgTo), 0xC0C0C0);
  EXPECT_EQ(g->FixedGradientColor(fgHoverFrom), 0xCFD0D1);
  EXPECT_EQ(g->SelectionColorTo(), clNone);
  // glCustom clears nothing.
  g->SetActiveCellColor(0x00FF00);
  g->SetLook(glCustom);
  EXPECT_EQ(g->ActiveCellColor(), 0x00FF00);
  EXPECT_EQ(g->FixedGradientColor(fgTo), 0xC0C0C0);
  // The styled looks apply their style and remember it.
  g->SetLook(glWin7);
  EXPECT_EQ(g->ComponentStyle(), controls::tsWindows7);
  EXPECT_EQ(g->SelectionLook(), 2);
  EXPECT_EQ(g->FixedGradientColor(fgMirrorTo), 0xF7E9DD);
  AnsiString name = "before";
  EXPECT_TRUE(g->LookName(glWin7, name));
  EXPECT_EQ(name, "Windows 7");
  name = "";
  EXPECT_FALSE(g->LookName(glCustom, name));
  EXPECT_EQ(name, "");
}

TEST(GridLooks, ComponentStylesThroughTheStyleInterface) {
  TLookForm f;
  TVadOdizadEzev* g = f.grid;
  controls::IStyleAware* styled = controls::StyleAwareOf(g);
  ASSERT_NE(styled, nullptr);
  // From glXP, Office 2003 blue keeps the look: the selection stays the
  // system's; from another look it takes the XP look's colours.
  styled->SetComponentStyle(controls::tsOffice2003Blue);
  EXPECT_EQ(g->Look(), glXP);
  EXPECT_EQ(g->SelectionColor(), clHighlight);
  EXPECT_EQ(g->FixedGradientColor(fgFrom), 0xFCE1CB);
  EXPECT_EQ(g->ActiveCellColorTo(), 0x1595EE);
  g->SetLook(glStandard);
  styled->SetComponentStyle(controls::tsOffice2003Blue);
  EXPECT_EQ(g->SelectionColor(), 0xEACAB6);
  EXPECT_EQ(g->SelectionTextColor(), 0x000000);
  // Vista: ControlLook reads none while the fixed set paints on.
  styled->SetComponentStyle(controls::tsWindowsVista);
  EXPECT_EQ(g->Look(), glVista);
  EXPECT_EQ(g->ControlLook()->FixedGradient(fgFrom), clNone);
  EXPECT_EQ(g->ControlLook()->FixedGradient(fgTo), clNone);
  EXPECT_EQ(g->FixedGradientColor(fgFrom), 0xFFFFFF);
  EXPECT_EQ(g->FixedGradientColor(fgMirrorFrom), 0xFAF8F7);
  EXPECT_EQ(g->FixedGradientColor(fgHoverBorder), 0xE3C993);
  EXPECT_EQ(g->SortSettings()->HeaderMirrorColorTo(), 0xF6ECD8);
  EXPECT_EQ(g->SelectionLook(), 1);
  // Obsidian from another look: the look's Luna is remembered.
  styled->SetComponentStyle(controls::tsOffice2007Obsidian);
  EXPECT_EQ(g->Look(), glOffice2007);
  EXPECT_EQ(g->ComponentStyle(), controls::tsOffice2007Luna);
  EXPECT_EQ(g->SelectionLook(), 3);
  EXPECT_EQ(g->FixedGradientColor(fgFrom), 0xF7F7F7);
  // Again on glOffice2007: the selection look back to normal.
  styled->SetComponentStyle(controls::tsOffice2007Obsidian);
  EXPECT_EQ(g->SelectionLook(), 0);
  EXPECT_EQ(g->ComponentStyle(), controls::tsOffice2007Obsidian);
  // tsCustom: only the prologue.
  g->SetActiveCellColor(0x00FF00);
  styled->SetComponentStyle(controls::tsCustom);
  EXPECT_EQ(g->ActiveCellColor(), 0x00FF00);
  EXPECT_EQ(g->SelectionColor(), clHighlight);
}

TEST(GridLooks, EveryLookAndStyleGrabbed) {
  TLookForm f;
  TVadOdizadEzev* g = f.grid;
  const char* looks[] = {"standard", "soft", "classic", "ruz", "xp", "listview", "vista", "win7", "office2007"};
  for (int i = 0; i < 9; ++i) {
    g->SetLook(glCustom);
    g->SetLook(static_cast<TGridLook>(i));
    const QImage img = f.Grab(std::string("grid-look-") + looks[i] + ".png");
    ASSERT_FALSE(img.isNull());
    // The fixed row's fill: flat for the plain looks, a gradient (lighter
    // at the top) for the others.
    const TColor top = LookRgb(img, 100, 3);
    const TColor bottom = LookRgb(img, 100, 20);
    if (i <= 2) {
      EXPECT_EQ(top, bottom) << looks[i];
    } else if (i != 5) {
      EXPECT_NE(top, bottom) << looks[i];
    }
  }
  const char* styles[] = {"office2003blue", "office2003silver", "office2003olive", "office2003classic",
                          "office2007luna", "office2007obsidian", "windowsxp", "whidbey", "custom",
                          "office2007silver", "windowsvista", "windows7", "terminal"};
  for (int i = 0; i < 13; ++i) {
    g->SetLook(glXP);
    controls::StyleAwareOf(g)->SetComponentStyle(static_cast<controls::REZORuvar>(i));
    const QImage img = f.Grab(std::string("grid-style-") + styles[i] + ".png");
    ASSERT_FALSE(img.isNull());
  }
  // Office 2003 blue paints its blue fixed cells.
  controls::StyleAwareOf(g)->SetComponentStyle(controls::tsOffice2003Blue);
  const QImage blue = f.Grab("grid-style-office2003blue.png");
  const TColor top = LookRgb(blue, 100, 12);
  EXPECT_GT(vcl::GetBValue(top), vcl::GetRValue(top));
}

TEST(GridLooks, AutoThemeAdaptFollowsTheThemeService) {
  char16_t file[255] = {}, colour[255] = {}, size[255] = {};
  vcl::GetCurrentThemeName(file, 255, colour, 255, size, 255);
  const WideString savedName = colour;
  // A grid made before Vista reads the theme's colour scheme.
  vcl::SetExportHidden("kernel32", "GetLocaleInfoEx", true);
  {
    TLookForm f;
    TVadOdizadEzev* g = f.grid;
    g->SetLook(glStandard);
    struct Step {
      const char16_t* name;
      bool themes;
      TColor fixedTo, activeTo;
    } steps[] = {
        {u"NormalColor", true, 0xE0A57D, 0x1595EE}, {u"HomeStead", true, 0x8CC0B1, 0x1595EE},
        {u"Metallic", true, 0xB39698, 0x1595EE},    {u"Metallic", false, clBtnFace, 0xFFD9B3},
        {u"Royale", true, clBtnFace, 0xFFD9B3},
    };
    vcl::SetThemeColorSchemeName(u"NormalColor");
    g->SetAutoThemeAdapt(true);
    EXPECT_EQ(g->FixedGradientColor(fgTo), 0xE0A57D);
    int n = 0;
    for (const Step& s : steps) {
      vcl::SetThemeColorSchemeName(s.name);
      // A theme change reaches every window.
      vcl::SetThemeActive(!s.themes);
      vcl::SetThemeActive(s.themes);
      vcl::Application->ProcessMessages();
      EXPECT_EQ(g->FixedGradientColor(fgTo), s.fixedTo) << n;
      EXPECT_EQ(g->ActiveCellColorTo(), s.activeTo) << n;
      f.Grab("grid-theme-" + std::to_string(n++) + ".png");
    }
    // Off: the colours stay as they are at the next change.
    g->SetAutoThemeAdapt(false);
    vcl::SetThemeColorSchemeName(u"HomeStead");
    vcl::SetThemeActive(false);
    vcl::SetThemeActive(true);
    EXPECT_EQ(g->FixedGradientColor(fgTo), clBtnFace);
  }
  vcl::SetExportHidden("kernel32", "GetLocaleInfoEx", false);
  vcl::SetThemeColorSchemeName(savedName);
  vcl::SetThemeActive(true);
  // From Vista on the scheme is 4 with or without visual styles.
  TLookForm f;
  f.grid->SetAutoThemeAdapt(true);
  EXPECT_EQ(f.grid->GetThemeColorScheme(), 4);
  EXPECT_EQ(f.grid->FixedGradientColor(fgMirrorTo), 0xF4F2F1);
  vcl::SetThemeActive(false);
  EXPECT_EQ(f.grid->GetThemeColorScheme(), 4);
  vcl::SetThemeActive(true);
}

TEST(GridLooks, AShownSearchFooterTakesTheThemeColoursAtOnce) {
  vcl::SetExportHidden("kernel32", "GetLocaleInfoEx", true);
  char16_t file[255] = {}, colour[255] = {}, size[255] = {};
  vcl::GetCurrentThemeName(file, 255, colour, 255, size, 255);
  const WideString savedName = colour;
  {
    TLookForm f;
    TVadOdizadEzev* g = f.grid;
    g->SearchFooter()->Visible = true;
    g->UpdateSearchPanel();
    vcl::SetThemeColorSchemeName(u"HomeStead");
    g->SetAutoThemeAdapt(true);
    EXPECT_TRUE(g->SearchFooter()->AutoThemeAdapt());
    ASSERT_NE(g->SearchPanel(), nullptr);
    EXPECT_EQ(g->SearchPanel()->Color(), 0xCFF0EA);
    // A theme change reaches the shown footer, not only the settings.
    vcl::SetThemeColorSchemeName(u"Metallic");
    vcl::SetThemeActive(false);
    vcl::SetThemeActive(true);
    vcl::Application->ProcessMessages();
    EXPECT_EQ(g->SearchPanel()->Color(), 0xECE2E1);
    EXPECT_EQ(g->SearchPanel()->ColorTo, 0xB39698);
    // A component style's footer colours as well.
    controls::StyleAwareOf(g)->SetComponentStyle(controls::tsOffice2003Olive);
    EXPECT_EQ(g->SearchPanel()->Color(), 0xCFF0EA);
    const QImage img = f.Grab("grid-look-footer-olive.png");
    const Integer top = g->SearchPanel()->Top();
    // The panel's top is drawn in the footer colour (a gradient downwards).
    const TColor near = LookRgb(img, 200, top + 3);
    EXPECT_NEAR(static_cast<int>(vcl::GetRValue(near)), 0xEA, 6);
    EXPECT_NEAR(static_cast<int>(vcl::GetGValue(near)), 0xF0, 6);
    EXPECT_NEAR(static_cast<int>(vcl::GetBValue(near)), 0xCF, 12);
    g->SetAutoThemeAdapt(false);
    EXPECT_FALSE(g->SearchFooter()->AutoThemeAdapt());
  }
  vcl::SetExportHidden("kernel32", "GetLocaleInfoEx", false);
  vcl::SetThemeColorSchemeName(savedName);
  vcl::SetThemeActive(true);
}

namespace {

// The two outer pixel rings of a grabbed grid, read half way down its
// left and right edges and half way along its top and bottom edges.
struct TRings {
  TColor outer[4];
  TColor inner[4];
};

TRings ReadRings(const QImage& img) {
  const int w = img.width(), h = img.height();
  return {{LookRgb(img, 0, h / 2), LookRgb(img, w - 1, h / 2), LookRgb(img, w / 2, 0), LookRgb(img, w / 2, h - 1)},
          {LookRgb(img, 1, h / 2), LookRgb(img, w - 2, h / 2), LookRgb(img, w / 2, 1), LookRgb(img, w / 2, h - 2)}};
}

}  // namespace

TEST(GridLooks, TheLooksWithAFrameRingTheirBorder) {
  const bool wasThemed = vcl::IsThemeActive();
  constexpr TColor formColour = 0x00336699;
  constexpr TColor themedRing = 0x00B99D7F, plainRing = 0x00808080;
  TLookForm f;
  TVadOdizadEzev* g = f.grid;
  f.form->SetColor(formColour);
  struct Case {
    TGridLook look;
    const char* name;
    bool ringed;
  };
  const Case looks[] = {
      {glStandard, "standard", false}, {glSoft, "soft", true},   {glClassic, "classic", false},
      {glRUZ, "ruz", true},            {glXP, "xp", true},       {glListView, "listview", true},
      {glVista, "vista", true},        {glWin7, "win7", true},   {glOffice2007, "office2007", true},
      {glCustom, "custom", false},
  };
  for (bool themed : {true, false}) {
    vcl::SetThemeActive(themed);
    for (const Case& c : looks) {
      SCOPED_TRACE(std::string(c.name) + (themed ? " themed" : " plain"));
      g->SetLook(c.look);
      const TRings rings = ReadRings(f.Grab(std::string("grid-frame-") + c.name + (themed ? "-themed" : "") + ".png"));
      for (int side = 0; side < 4; ++side) {
        SCOPED_TRACE(side);
        if (c.ringed) {
          EXPECT_EQ(rings.outer[side], formColour);
          EXPECT_EQ(rings.inner[side], themed ? themedRing : plainRing);
        } else {
          // The class library's own sunken edge.
          EXPECT_NE(rings.outer[side], formColour);
          EXPECT_NE(rings.inner[side], themedRing);
        }
      }
    }
  }
  vcl::SetThemeActive(true);
  g->SetLook(glXP);
  struct Plain {
    const char* name;
    bool flat;
    vcl::TGridBorderStyle border;
  };
  // Flat, or no border at all: nothing of the rings.
  for (const Plain& p : {Plain{"flat", true, vcl::TGridBorderStyle::bsSingle},
                         Plain{"borderless", false, vcl::TGridBorderStyle::bsNone}}) {
    SCOPED_TRACE(p.name);
    g->SetFlat(p.flat);
    g->SetBorderStyle(p.border);
    const TRings rings = ReadRings(f.Grab(std::string("grid-frame-xp-") + p.name + ".png"));
    for (int side = 0; side < 4; ++side) {
      EXPECT_NE(rings.outer[side], formColour) << side;
      EXPECT_NE(rings.inner[side], themedRing) << side;
    }
    g->SetFlat(false);
    g->SetBorderStyle(vcl::TGridBorderStyle::bsSingle);
  }
  // Resized, the rings follow the new edges.
  g->SetBounds(0, 0, 240, 100);
  {
    const QImage img = f.Grab("grid-frame-xp-resized.png");
    ASSERT_EQ(img.width(), 240);
    const TRings rings = ReadRings(img);
    for (int side = 0; side < 4; ++side) {
      EXPECT_EQ(rings.outer[side], formColour) << side;
      EXPECT_EQ(rings.inner[side], themedRing) << side;
    }
  }
  // Under an update lock the border stays as it was drawn; the lock's end
  // draws the rings of the look chosen meanwhile.
  g->SetLook(glStandard);
  f.Grab("grid-frame-standard-before-lock.png");
  g->BeginUpdate();
  g->SetLook(glVista);
  EXPECT_NE(ReadRings(f.Grab("grid-frame-vista-locked.png")).inner[0], themedRing);
  g->EndUpdate();
  EXPECT_EQ(ReadRings(f.Grab("grid-frame-vista-unlocked.png")).inner[0], themedRing);
  vcl::SetThemeActive(wasThemed);
}
