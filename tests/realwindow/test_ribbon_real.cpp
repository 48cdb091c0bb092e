// The main window's ribbon as a user sees and drives it through the X
// server's own pointer and keys: each command's picture, the tooltips of
// the buttons that show no caption, and hot looks and tooltips that end
// when the pointer leaves.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QDateTime>
#include <QImage>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "RealWindowRig.h"
#include "RibbonWindowTest.h"
#include "controls/LumGlowButton.h"
#include "htmledit/control/psHtmlEdit.h"
#include "ide/RibbonPictures.h"
#include "ribbon/RorIvezEviButtons.h"
#include "ribbon/RorIvezEviPager.h"
#include "ribbon/RorIvezEviPopups.h"
#include "ribbon/RorIvezEviScroll.h"
#include "ribbon/RorIvezEviToolBar.h"
#include "rtl/Strings.h"
#include "vcl/Forms.h"
#include "vcl/ImgList.h"
#include "vcl/StdCtrls.h"

using namespace idetest;

namespace {

// The button's picture as its image list holds it.
QImage PictureOf(controls::TLumGlowButton* b, bool disabled = false) {
  vcl::TImageList* list = disabled ? b->DisabledImages() : b->Images();
  if (!list || b->ImageIndex() < 0) return {};
  vcl::TBitmap bitmap;
  list->GetBitmap(b->ImageIndex(), &bitmap);
  return bitmap.Image() ? bitmap.Image()->convertToFormat(QImage::Format_ARGB32) : QImage();
}

QImage FaceOf(vcl::TWinControl* c) { return c->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// A button's face inside its rounded frame (the corners show the group
// behind it).
QImage Inside(const QImage& face) { return face.copy(2, 2, face.width() - 4, face.height() - 4); }

// Where the ribbon holds the button: the page's index.
int PageOf(ide::Tfrm_Main* form, controls::TLumGlowButton* b) {
  ribbon::TRorIvezEviPager* pager = form->mainpager;
  for (vcl::TWinControl* p = b->Parent(); p; p = p->Parent())
    for (int k = 0; k < pager->PageCount(); ++k)
      if (pager->GetPageByIndex(k) == p) return k;
  return -1;
}

// Where two pictures of one size differ first (empty: nowhere).
std::string FirstDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return "sizes differ";
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y))
        return std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(a.pixel(x, y)) + " vs " +
               std::to_string(b.pixel(x, y));
  return "";
}

// On one of the ribbon's pages, shown or not.
bool OnRibbon(controls::TLumGlowButton* b) {
  for (vcl::TWinControl* p = b->Parent(); p; p = p->Parent())
    if (dynamic_cast<ribbon::TLumPage*>(p)) return true;
  return false;
}

controls::TLumGlowButton* ButtonOf(ide::Tfrm_Main* form, const std::string& actionOrName) {
  for (rtl::Integer i = 0; i < form->ComponentCount(); ++i) {
    auto* b = dynamic_cast<controls::TLumGlowButton*>(form->Components(i));
    if (!b || !OnRibbon(b)) continue;
    if (b->Name() == actionOrName || (b->Action() && b->Action()->Name() == actionOrName)) return b;
  }
  return nullptr;
}

// The buttons that show their picture without a caption, by action.
const char* const kIconOnly[] = {"ac_Bold",      "ac_Italic",         "ac_Underline",      "ac_StrikeOut",
                                 "ac_AlignLeft", "ac_AlignCenter",    "ac_AlignRight",     "AlignImgLeft",
                                 "AlignImgMiddleAct", "AlignImageRightAct"};

}  // namespace

class RealRibbon : public RibbonWindowTest {};

// Every command's picture is the theme's file for its icon name (read here
// through Qt, so whatever the installed theme draws), or a drawn one where
// the theme lacks the name; no two different pictures stand for one
// command, pictures of different commands differ, and the disabled picture
// is the same shape without its colours.
TEST_F(RealRibbon, EveryCommandHasAPictureOfItsOwn) {
  struct Case {
    const char* Action;
    const char* Icon;
    int Size;
  };
  const Case cases[] = {
      {"NewAct", "document-new", 16},           {"OpenAct", "document-open", 16},
      {"SaveAct", "document-save", 16},         {"ac_Undo", "edit-undo", 16},
      {"ac_Bold", "format-text-bold", 16},      {"ac_Italic", "format-text-italic", 16},
      {"ac_Underline", "format-text-underline", 16}, {"ac_StrikeOut", "format-text-strikethrough", 16},
      {"ac_AlignLeft", "format-justify-left", 16},   {"ac_AlignRight", "format-justify-right", 16},
      {"PrintAct", "document-print", 24},       {"ac_Paste", "edit-paste", 24},
      {"SearchFind", "edit-find", 24},
  };
  for (const Case& c : cases) {
    controls::TLumGlowButton* b = ButtonOf(form, c.Action);
    ASSERT_NE(b, nullptr) << c.Action;
    const QImage picture = PictureOf(b);
    ASSERT_EQ(picture.size(), QSize(c.Size, c.Size)) << c.Action;
    const std::string file = ide::ThemeIconFile(c.Icon, c.Size);
    ASSERT_FALSE(file.empty()) << c.Icon << " at " << c.Size << " in the " << ide::kRibbonIconTheme << " theme";
    const QImage theme = QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(FirstDifference(picture, theme), "") << c.Action << " shows the theme's " << c.Icon;
    // Disabled: same shape, greys only, fainter.
    const QImage grey = PictureOf(b, true);
    ASSERT_EQ(grey.size(), picture.size()) << c.Action;
    for (int y = 0; y < grey.height(); ++y)
      for (int x = 0; x < grey.width(); ++x) {
        const QRgb g = grey.pixel(x, y), p = picture.pixel(x, y);
        ASSERT_EQ(qRed(g), qGreen(g)) << c.Action;
        ASSERT_EQ(qGreen(g), qBlue(g)) << c.Action;
        ASSERT_EQ(qAlpha(g) > 0, qAlpha(p) > 0) << c.Action << " at " << x << "," << y;
      }
  }

  // Across the whole ribbon: one command, one picture; two commands, two
  // pictures, unless they do the same (copy on both edit pages).
  std::map<std::string, QImage> byCommand;
  for (rtl::Integer i = 0; i < form->ComponentCount(); ++i) {
    auto* b = dynamic_cast<controls::TLumGlowButton*>(form->Components(i));
    if (!b || !OnRibbon(b)) continue;
    const QImage picture = PictureOf(b);
    ASSERT_FALSE(picture.isNull()) << b->Name() << " " << b->Caption() << " has a picture";
    std::string key = vcl::StripHotkey(b->Caption());
    if (auto it = byCommand.find(key); it != byCommand.end() && it->second.size() == picture.size()) {
      EXPECT_EQ(it->second, picture) << key;
    }
    byCommand.emplace(key, picture);
  }
  std::set<std::pair<std::string, std::string>> same = {{"Copy", "Copy"}};
  for (auto a = byCommand.begin(); a != byCommand.end(); ++a)
    for (auto b = std::next(a); b != byCommand.end(); ++b) {
      const bool sameWork = (a->first.find("Save") == 0 && b->first.find("Save") == 0) ||
                            (a->first.find("Table") != std::string::npos &&
                             b->first.find("Table") != std::string::npos) ||
                            a->first.find("Align") == 0 || a->first.find("Hyperlink") != std::string::npos;
      if (sameWork || a->second.size() != b->second.size()) continue;
      EXPECT_NE(a->second, b->second) << "\"" << a->first << "\" and \"" << b->first << "\" look alike";
    }

  // The icon-only buttons of one row differ from each other on the screen.
  OpenAlpha("faces.htm");
  w.ShowRibbonPage(1);
  w.Shot("edit-page");
  std::vector<QImage> faces;
  for (const char* a : {"ac_Bold", "ac_Italic", "ac_Underline", "ac_StrikeOut", "ac_AlignLeft", "ac_AlignCenter",
                        "ac_AlignRight"}) {
    controls::TLumGlowButton* b = ButtonOf(form, a);
    ASSERT_TRUE(b->Showing()) << a;
    const QImage face = FaceOf(b);
    for (const QImage& other : faces) EXPECT_NE(face, other) << a << " looks like another button of its row";
    faces.push_back(face);
  }
}

// Resting on a button that shows no caption brings a tooltip with its
// caption and shortcut; leaving it for the page ends the tooltip and the
// hot look, whichever button it was.
TEST_F(RealRibbon, IconOnlyButtonsTellWhatTheyDoAndForgetThePointerOnLeaving) {
  w.OpenPage("tips.htm",
             "<html><body><p>alpha</p><p><img src=\"a.gif\" alt=\"x\" width=\"40\" height=\"30\">omega</p>"
             "</body></html>");
  const std::map<std::string, std::string> expected = {
      {"ac_Bold", "Bold"}, {"ac_StrikeOut", "Strike Out"}, {"AlignImgMiddleAct", "Align Image Middle"}};
  // The picture selected by a click on it, for the image commands.
  const QRect omega = w.TextRectInEditor("omega");
  ASSERT_FALSE(omega.isNull());
  input.Click(form->HTMLEdit->Widget(), QPoint(omega.left() - 20, omega.center().y()));
  input.Settle();
  ASSERT_TRUE(form->HTMLEdit->IsImageSelected()) << "a click on the picture selects it";
  bool first = true;
  for (const char* a : kIconOnly) {
    controls::TLumGlowButton* b = ButtonOf(form, a);
    ASSERT_NE(b, nullptr) << a;
    EXPECT_FALSE(b->ShowCaption()) << a;
    std::string want = vcl::StripHotkey(b->Caption());
    if (auto* act = dynamic_cast<vcl::TCustomAction*>(b->Action()); act && act->ShortCut())
      want += " (" + vcl::ShortCutToText(act->ShortCut()) + ")";
    if (auto it = expected.find(a); it != expected.end()) {
      EXPECT_EQ(want, it->second);
    }
    EXPECT_EQ(b->Hint(), want) << a;
    EXPECT_TRUE(b->ShowHint()) << a;
    w.ShowRibbonPage(PageOf(form, b));
    input.Move(form->mainpager->Widget(), QPoint(form->mainpager->Width() - 5, 5));
    input.Wait(400);
    const QImage cold = FaceOf(b);
    input.Move(b->Widget(), QPoint(b->Width() / 2, b->Height() / 2));
    ASSERT_TRUE(input.WaitFor([] {
      return vcl::Application->HintWindow() && vcl::Application->HintWindow()->Showing();
    })) << a << ": no tooltip";
    EXPECT_EQ(vcl::Application->HintWindow()->Caption(), want);
    EXPECT_NE(Inside(FaceOf(b)), Inside(cold)) << a << " takes its hot look under the pointer";
    if (first) w.Shot(std::string("tip-") + a);
    // Off to the page: tooltip and hot look end.
    input.Move(form->mainpager->Widget(), QPoint(form->mainpager->Width() - 5, 5));
    EXPECT_TRUE(input.WaitFor([] { return !vcl::Application->HintWindow()->Showing(); }))
        << a << ": the tooltip stays after the pointer left";
    input.Wait(600);  // the hot look's fade
    EXPECT_EQ(Inside(FaceOf(b)), Inside(cold)) << a << " keeps a hot look after the pointer left";
    if (first) w.Shot(std::string("left-") + a);
    first = false;
  }
}

namespace {

// The colour of a point of a control as the screen shows it.
QRgb ScreenPixel(vcl::TWinControl* c, QPoint local) { return FaceOf(c).pixel(local); }

// A point of the group's own face, above its caption band, that none of
// its controls covers.
QPoint BareSpot(ribbon::TLumCustomToolBar* bar) {
  const vcl::TRect band = bar->GetCaptionRect();
  for (int y = 2; y < band.Top - 2; y += 2)
    for (int x = bar->Width() - 4; x > 4; x -= 2) {
      bool covered = false;
      for (int i = 0; i < bar->ControlCount() && !covered; ++i) {
        vcl::TControl* c = bar->Controls(i);
        covered = c->Visible() && x >= c->Left() - 2 && x < c->Left() + c->Width() + 2 && y >= c->Top() - 2 &&
                  y < c->Top() + c->Height() + 2;
      }
      if (!covered) return {x, y};
    }
  return {-1, -1};
}

QRgb Rgb(vcl::TColor c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Whether a tab is drawn with a body of its own: a point of it clear of
// its text, a few pixels in from its top-left, against the tab row's
// background just left of the tab.
bool TabDrawn(ribbon::TRorIvezEviPager* pager, int index) {
  const vcl::TRect r = pager->GetTabRect(index);
  const QImage row = FaceOf(pager);
  const QRgb in = row.pixel(r.Left + 4, r.Top + 4), out = row.pixel(r.Left - 2, r.Top + 4);
  return std::abs(qRed(in) - qRed(out)) + std::abs(qGreen(in) - qGreen(out)) + std::abs(qBlue(in) - qBlue(out)) > 12;
}

}  // namespace

// Every page of the ribbon as it shows once its tab is clicked and the
// pointer has gone: its tab alone drawn as the selected one, every group
// of it with the classic look's grey caption band.
TEST_F(RealRibbon, EachPageAsItShows) {
  OpenAlpha("pages.htm");
  int pages = 0;
  for (int i = 0; i < pager->PageCount(); ++i) {
    ribbon::TLumPage* page = pager->GetPageByIndex(i);
    if (!page->TabVisible()) continue;
    w.ShowRibbonPage(i);
    input.Move(form->HTMLEdit->Widget(), QPoint(300, 300));
    ASSERT_TRUE(input.WaitFor([&] { return !page->FadeTimer(); })) << page->Caption();
    input.Settle();
    w.Shot("page-" + rtl::Trim(vcl::StripHotkey(page->Caption())));
    ++pages;
    for (int j = 0; j < pager->PageCount(); ++j)
      if (pager->GetPageByIndex(j)->TabVisible()) {
        EXPECT_EQ(TabDrawn(pager, j), i == j) << page->Caption() << ": tab " << j;
      }
    int groups = 0;
    for (int k = 0; k < page->ToolBarCount(); ++k) {
      ribbon::TLumCustomToolBar* bar = page->ToolBars(k);
      if (!bar->Visible() || bar->IsCollapsed()) continue;
      const vcl::TRect band = bar->GetCaptionRect();
      EXPECT_EQ(ScreenPixel(bar, QPoint(band.Left + 4, (band.Top + band.Bottom) / 2)), Rgb(0x808080))
          << page->Caption() << ": " << bar->Caption();
      ++groups;
    }
    EXPECT_GE(groups, 1) << page->Caption();
  }
  EXPECT_EQ(pages, 5);
}

// The Font group under the pointer: its caption band fades to the classic
// look's hot caption colour in 30 ms steps, keeps it while the pointer is
// on one of its buttons, and fades back once the pointer has left; its
// option button lights as a glow face and fades its press.
TEST_F(RealRibbon, AGroupTakesItsHoverLookAndLosesItWhenThePointerLeaves) {
  OpenAlpha("hover.htm");
  ribbon::TLumCustomToolBar* font = FontGroup();
  ASSERT_NE(font, nullptr);
  w.ShowRibbonPage(1);
  const vcl::TRect band = font->GetCaptionRect();
  const QPoint onBand(band.Left + 4, (band.Top + band.Bottom) / 2);
  // The classic look: a grey band, a blue-grey one under the pointer.
  const vcl::TColor normal = 0x808080, hot = 0xD2BDB6;
  ASSERT_EQ(ScreenPixel(font, onBand), Rgb(normal));

  const QPoint bare = BareSpot(font);
  ASSERT_GE(bare.x(), 0) << "the group has a bare spot";
  const qint64 entered = QDateTime::currentMSecsSinceEpoch();
  input.Move(font->Widget(), bare);
  EXPECT_TRUE(font->Hovered());
  ASSERT_TRUE(input.WaitFor([&] { return !font->HoverFading(); }));
  // Five steps of 20 per cent, 30 ms apart, and one past the end.
  EXPECT_GE(QDateTime::currentMSecsSinceEpoch() - entered, 150);
  EXPECT_GT(font->HoverFade(), 100);
  input.Settle();
  w.Shot("hovered-group");
  EXPECT_EQ(ScreenPixel(font, onBand), Rgb(hot));

  // On one of its buttons the group keeps its look.
  controls::TLumGlowButton* bold = ButtonOf(form, "ac_Bold");
  input.Move(bold->Widget(), QPoint(bold->Width() / 2, bold->Height() / 2));
  input.Wait(300);
  EXPECT_TRUE(font->Hovered());
  EXPECT_EQ(ScreenPixel(font, onBand), Rgb(hot));

  // Away to the page: back to grey.
  input.Move(form->HTMLEdit->Widget(), QPoint(200, 200));
  EXPECT_FALSE(font->Hovered());
  ASSERT_TRUE(input.WaitFor([&] { return !font->HoverFading(); }));
  EXPECT_LT(font->HoverFade(), 0);
  input.Settle();
  w.Shot("left-group");
  EXPECT_EQ(ScreenPixel(font, onBand), Rgb(normal));

  // The option button: hot as a glow face, then pressed.
  const vcl::TRect option = font->RibbonOptionRect();
  ASSERT_FALSE(option.IsEmpty());
  int clicks = 0;
  font->OnOptionClick = [&clicks](vcl::TObject*, vcl::TPoint, vcl::TPoint) { ++clicks; };
  const QPoint onOption((option.Left + option.Right) / 2, option.Top + 3);
  input.Move(font->Widget(), onOption);
  ASSERT_TRUE(input.WaitFor([&] { return !font->OptionFading(); }));
  EXPECT_GE(font->OptionHotFade(), 100);
  input.Settle();
  w.Shot("option-hot");
  const QRgb lit = ScreenPixel(font, QPoint(option.Left + 3, option.Top + 3));
  EXPECT_NE(lit, Rgb(normal)) << "the option button's hot face";
  EXPECT_NE(lit, Rgb(hot));
  input.Click(font->Widget(), onOption);
  EXPECT_EQ(clicks, 1);
  ASSERT_TRUE(input.WaitFor([&] { return !font->OptionFading(); }));
  EXPECT_LT(font->OptionPressFade(), 0) << "the press faded out after the release";
  // Leaving: the option button's hot look fades out with the group's.
  input.Move(form->HTMLEdit->Widget(), QPoint(200, 200));
  ASSERT_TRUE(input.WaitFor([&] { return !font->OptionFading() && !font->HoverFading(); }));
  EXPECT_FALSE(font->HandleHot());
  input.Settle();
  w.Shot("option-left");
  EXPECT_EQ(ScreenPixel(font, QPoint(option.Left + 3, option.Top + 3)), Rgb(normal));
  font->OnOptionClick = nullptr;
}

// A collapsed group's popup belongs to its page: it closes when the page
// changes by code, as the window changes pages with the editing mode.
TEST_F(RealRibbon, ACollapsedGroupsPopupClosesWithItsPage) {
  OpenAlpha("popup.htm");
  ribbon::TLumCustomToolBar* font = FontGroup();
  ASSERT_NE(font, nullptr);
  QWidget* window = SizeWindow(420);
  ASSERT_TRUE(input.WaitFor([&] { return font->IsCollapsed(); })) << "the Font group collapses at 420";
  w.ShowRibbonPage(1);
  // Collapsed, the group's button shows the picture of its first command.
  ASSERT_NE(font->CompactButton(), nullptr);
  EXPECT_GE(font->CompactImageIndex(), 0);
  EXPECT_EQ(font->CompactButton()->Images(), font->Images());
  EXPECT_EQ(font->CompactButton()->ImageIndex(), font->CompactImageIndex());
  const auto popupShown = [&] { return font->CompactWindow() && font->CompactWindow()->Visible(); };
  const auto open = [&](const char* step) {
    controls::TLumGlowButton* compact = font->CompactButton();
    ASSERT_NE(compact, nullptr);
    ASSERT_TRUE(compact->Showing());
    input.Click(compact->Widget(), QPoint(compact->Width() / 2, 20));
    ASSERT_TRUE(input.WaitFor(popupShown)) << step << ": the popup opens";
    w.Shot(std::string("popup-") + step);
  };

  open("for-code");
  pager->SetActivePageIndex(0);
  input.Settle();
  EXPECT_FALSE(popupShown()) << "the page changed by code";
  w.Shot("page-changed");
  w.ShowRibbonPage(1);

  // Escape, with the focus where the click left it.
  open("for-escape");
  input.Key(Qt::Key_Escape);
  EXPECT_TRUE(input.WaitFor([&] { return !popupShown(); })) << "Escape closes the popup";
  input.Settle();
  w.Shot("escaped");

  // The window made narrower under the open popup.
  open("for-shrink");
  window->resize(380, 600);
  EXPECT_TRUE(input.WaitFor([&] { return !popupShown(); })) << "the window shrank under the popup";
  input.Settle();
  w.Shot("shrunk");
}

// Minimised by Ctrl+F1, the ribbon shows its tabs only: no tab is drawn as
// the selected one until a tab's click shows its page in the popup, and the
// wheel over the tabs turns no page; expanded again, it does.
TEST_F(RealRibbon, AMinimisedRibbonSelectsNoTabAndIgnoresTheWheel) {
  OpenAlpha("mini.htm");
  w.ShowRibbonPage(0);
  const auto away = [&] { input.Move(form->HTMLEdit->Widget(), QPoint(300, 300)); };
  away();
  const auto drawn = [&](int index) { return TabDrawn(pager, index); };
  input.Wait(400);
  w.Shot("expanded");
  ASSERT_TRUE(drawn(0)) << "expanded, the File tab is the selected one";
  EXPECT_FALSE(drawn(4));

  input.Key(Qt::Key_F1, Qt::ControlModifier);
  ASSERT_TRUE(input.WaitFor([&] { return !pager->IsExpanded(); })) << "Ctrl+F1 minimises";
  away();
  input.Wait(400);
  w.Shot("minimised");
  EXPECT_FALSE(drawn(0)) << "minimised with no popup, the File tab looks like the others";
  EXPECT_EQ(pager->GetActivePageIndex(), 0);
  const vcl::TRect tools = pager->GetTabRect(4);
  input.Wheel(pager->Widget(), QPoint(tools.Left + 4, tools.Top + 4), -1);
  input.Wait(100);
  EXPECT_EQ(pager->GetActivePageIndex(), 0) << "the wheel turns no page of a minimised ribbon";
  EXPECT_FALSE(pager->IsPopupShowing());

  // A click on the Tools tab shows its page in the popup, the tab selected.
  input.Click(pager->Widget(), QPoint((tools.Left + tools.Right) / 2, (tools.Top + tools.Bottom) / 2));
  ASSERT_TRUE(input.WaitFor([&] { return pager->IsPopupShowing(); }));
  EXPECT_EQ(pager->GetActivePageIndex(), 4);
  input.Wait(400);
  w.Shot("popup");
  EXPECT_TRUE(drawn(4)) << "the popped-up page's tab is selected";
  EXPECT_FALSE(drawn(0));
  input.Key(Qt::Key_Escape);
  ASSERT_TRUE(input.WaitFor([&] { return !pager->IsPopupShowing(); }));
  away();
  input.Wait(400);
  EXPECT_FALSE(drawn(4)) << "closed again, no tab is selected";

  // Expanded again, the wheel pages.
  input.Key(Qt::Key_F1, Qt::ControlModifier);
  ASSERT_TRUE(input.WaitFor([&] { return pager->IsExpanded(); }));
  input.Wheel(pager->Widget(), QPoint(tools.Left + 4, tools.Top + 4), 1);
  EXPECT_TRUE(input.WaitFor([&] { return pager->GetActivePageIndex() != 4; })) << "the wheel pages";
  w.Shot("expanded-again");
}

// Alt shows each tab's key tip on the tab's lower edge, under its caption,
// not over the page; a tab's letter then shows the key tips of that page's
// buttons in their places, none over another, and a click ends them.
TEST_F(RealRibbon, KeyTipsStandUnderTheTabsAndThenBesideTheButtons) {
  OpenAlpha("tips.htm");
  w.ShowRibbonPage(1);
  input.Move(form->HTMLEdit->Widget(), QPoint(300, 300));
  TapAlt();
  ASSERT_TRUE(input.WaitFor([&] { return pager->KeyTipMode(); })) << "Alt shows the key tips";
  input.Settle();
  w.Shot("alt");
  int shown = 0;
  for (int i = 0; i < pager->PageCount(); ++i) {
    ribbon::TLumPage* page = pager->GetPageByIndex(i);
    controls::TShortCutHintWindow* tip = page->TabKeyTipWindow();
    if (!page->TabVisible() || !page->TabEnabled()) continue;
    ASSERT_NE(tip, nullptr) << page->Caption();
    ASSERT_TRUE(tip->Showing()) << page->Caption();
    ++shown;
    const vcl::TRect r = pager->GetTabRect(i);
    const QPoint tab = pager->Widget()->mapToGlobal(QPoint(r.Left, r.Top));
    const QRect at = tip->Widget()->geometry();
    EXPECT_LE(std::abs(at.center().x() - (tab.x() + (r.Right - r.Left) / 2)), 2) << page->Caption();
    EXPECT_EQ(at.top(), tab.y() + (r.Bottom - r.Top) - at.height() / 2) << page->Caption() << " on the tab's edge";
    EXPECT_EQ(tip->Caption(), page->ShortCutHint());
  }
  EXPECT_GE(shown, 4);

  // Each tab's letter: that page, its buttons' key tips in their places.
  // A tall button carries its tip centred on its lower edge; the others
  // carry theirs 6 pixels in from their left edge, over their row's own
  // strip, so that no tip covers another.
  bool firstTab = true;
  for (const auto& tab : TippedTabs()) {
    // Named apart, not bound: the waits' lambdas capture them.
    const int index = tab.first;
    const std::string& letter = tab.second;
    if (!firstTab) {
      TapAlt();
      ASSERT_TRUE(input.WaitFor([&] { return pager->KeyTipMode(); })) << letter;
    }
    firstTab = false;
    input.Type(rtl::LowerCase(letter));
    ASSERT_TRUE(input.WaitFor([&] { return pager->GetActivePageIndex() == index; })) << letter;
    input.Settle();
    w.Shot("after-" + letter);
    std::vector<std::pair<std::string, QRect>> tips;
    for (rtl::Integer i = 0; i < form->ComponentCount(); ++i) {
      auto* b = dynamic_cast<controls::TLumGlowButton*>(form->Components(i));
      if (!b || !b->Showing() || !b->Enabled() || PageOf(form, b) != index || b->ShortCutHint().empty()) continue;
      controls::TShortCutHintWindow* tip = b->ShortCutHintWindow();
      ASSERT_NE(tip, nullptr) << b->ShortCutHint();
      EXPECT_TRUE(tip->Showing()) << b->ShortCutHint();
      const QRect at = tip->Widget()->geometry();
      const QRect button(b->Widget()->mapToGlobal(QPoint(0, 0)), QSize(b->Width(), b->Height()));
      // A button of a row of buttons (a container) keeps its tip over its
      // top edge; the group places the others.
      auto* group = dynamic_cast<ribbon::TLumCustomToolBar*>(b->Parent());
      if (!group) {
        EXPECT_LE(std::abs(at.center().x() - button.center().x()), 1) << b->ShortCutHint() << " centred";
        EXPECT_EQ(at.top(), button.top() - at.height() / 2) << b->ShortCutHint() << " on the upper edge";
      } else if (b->Height() >= group->Height() - group->CaptionHeight() - 15) {
        EXPECT_LE(std::abs(at.center().x() - button.center().x()), 1) << b->ShortCutHint() << " centred";
        EXPECT_EQ(at.top(), button.bottom() + 1 - at.height() / 2) << b->ShortCutHint() << " on the lower edge";
      } else {
        EXPECT_EQ(at.left(), button.left() + 6) << b->ShortCutHint() << " 6 pixels in";
      }
      EXPECT_TRUE(button.adjusted(0, -at.height(), 0, at.height()).intersects(at))
          << b->ShortCutHint() << " stands on or against its button";
      for (const auto& [other, where] : tips)
        EXPECT_FALSE(where.intersects(at)) << b->ShortCutHint() << " covers " << other << " at " << at.x() << ","
                                           << at.y() << " " << at.width() << "x" << at.height();
      tips.emplace_back(b->ShortCutHint(), at);
    }
    EXPECT_GE(tips.size(), 2u) << letter;
    // A click on the page ends them (Escape steps back to the tabs' tips
    // first: test_ribbon_keytips_real.cpp).
    input.Click(form->HTMLEdit->Widget(), QPoint(300, 300));
    ASSERT_TRUE(input.WaitFor(
        [&] { return !pager->KeyTipMode() && !pager->GetPageByIndex(index)->ToolBarKeyTipsShowing(); }))
        << letter;
  }
  input.Settle();
  w.Shot("ended");
}

// Narrowed until the tabs scroll, the tab strip's scroll button shows in
// its cut corners what the pager paints behind it, not a dot of the
// pager's plain colour.
TEST_F(RealRibbon, TheTabScrollButtonsCornersShowTheStripBehindThem) {
  OpenAlpha("corners.htm");
  SizeWindow(220);
  ASSERT_TRUE(input.WaitFor([&] { return pager->RightScrollButton() && pager->RightScrollButton()->Visible(); }))
      << "at 220 pixels the tabs scroll";
  input.Move(form->HTMLEdit->Widget(), QPoint(100, 200));
  input.Settle();
  w.Shot("narrow");
  ribbon::TLumPageScrollButton* tabs = pager->RightScrollButton();
  ASSERT_EQ(tabs->CornerStyle(), 3) << "the right button cuts its right corners";
  const QImage onPager = FaceOf(pager);
  const int x = tabs->Left() + tabs->Width() - 1;
  const QRgb plain = Rgb(vcl::ColorToRGB(pager->Color()));
  for (int y : {tabs->Top(), tabs->Top() + tabs->Height() - 1}) {
    SCOPED_TRACE(y);
    const QRgb beside = onPager.pixel(x + 1, y);
    ASSERT_NE(beside, plain) << "the strip is painted in something other than the pager's colour here";
    const QColor c(onPager.pixel(x, y)), b(beside);
    EXPECT_LE(std::abs(c.red() - b.red()) + std::abs(c.green() - b.green()) + std::abs(c.blue() - b.blue()), 6)
        << std::hex << onPager.pixel(x, y) << " beside " << beside;
  }
}

// The tab strip's scroll button scrolls on the release of whichever button
// was let go over it, the right one as well as the left.
TEST_F(RealRibbon, ARightClickOnATabScrollButtonScrollsTheTabs) {
  OpenAlpha("rightclick.htm");
  SizeWindow(220);
  ASSERT_TRUE(input.WaitFor([&] { return pager->RightScrollButton() && pager->RightScrollButton()->Visible(); }))
      << "at 220 pixels the tabs scroll";
  input.Settle();
  const int first = pager->FirstShownTab();
  const int position = pager->TabScroller().ScrollPosition();
  input.Click(pager->RightScrollButton()->Widget(), input.Centre(pager->RightScrollButton()->Widget()),
              Qt::RightButton);
  EXPECT_TRUE(input.WaitFor([&] { return pager->TabScroller().ScrollPosition() == position + 1; }))
      << "the right button's release scrolls one step, as the left one's does";
  EXPECT_GT(pager->FirstShownTab(), first);
  input.Settle();
  w.Shot("right-clicked");
  // The left scroll button, now shown, scrolls back on a right click too.
  ASSERT_TRUE(pager->LeftScrollButton() && pager->LeftScrollButton()->Visible());
  input.Click(pager->LeftScrollButton()->Widget(), input.Centre(pager->LeftScrollButton()->Widget()),
              Qt::RightButton);
  EXPECT_TRUE(input.WaitFor([&] { return pager->TabScroller().ScrollPosition() == position; }));
  EXPECT_EQ(pager->FirstShownTab(), first);
}

// A toolbar of three captioned buttons under the pointer: each pass over
// the middle one repaints it hot and cold, and the buttons beside it stay
// as they were drawn (a caption drawn again over itself, without the bar
// beneath it drawn first, thickens at each pass).
TEST(RealToolBar, ThePointerOverAButtonLeavesItsNeighboursAsTheyWere) {
  testkit::RealInput input(ProgramPump);
  ASSERT_EQ(input.Problem(), "");
  testkit::Screens screens(std::string(TOLVANE_BUILD_DIR) + "/screens", {}, ProgramPump);
  auto* form = new vcl::TForm(vcl::Application, 0);
  struct Freed {
    vcl::TForm* Form;
    ~Freed() { vcl::Free(Form); }
  } freed{form};
  form->SetClientWidth(320);
  form->SetClientHeight(80);
  auto* bar = new ribbon::TLumCustomToolBar(form);
  bar->SetParent(form);
  bar->SetBounds(0, 0, 320, 40);
  std::vector<ribbon::TLumCustomToolBarButton*> buttons;
  for (const char* caption : {"Upload", "Settings", "Download"}) {
    auto* b = new ribbon::TLumCustomToolBarButton(form);
    b->SetParent(bar);
    b->SetAutoSize(false);
    b->SetBounds(10 + 100 * static_cast<int>(buttons.size()), 6, 90, 26);
    b->SetCaption(caption);
    b->SetShowCaption(true);
    buttons.push_back(b);
  }
  form->Show();
  ASSERT_TRUE(input.WaitShown(form->Widget())) << input.WindowState(form->Widget());
  QWidget* surface = bar->Widget();
  const QPoint away(310, 20);  // on the bar, beside every button
  input.Move(surface, away);
  input.Settle();
  const auto face = [&](ribbon::TLumCustomToolBarButton* b) {
    return surface->grab(QRect(b->Left(), b->Top(), b->Width(), b->Height()))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  };
  std::vector<QImage> before;
  for (auto* b : buttons) before.push_back(face(b));
  screens.Shot("before");
  ribbon::TLumCustomToolBarButton* middle = buttons[1];
  for (int pass = 0; pass < 4; ++pass) {
    input.Move(surface, QPoint(middle->Left() + middle->Width() / 2, middle->Top() + middle->Height() / 2));
    ASSERT_TRUE(input.WaitFor([&] { return middle->Hot(); })) << "pass " << pass << ": the button takes its hot look";
    input.Settle();
    if (pass == 0) {
      screens.Shot("hot");
      EXPECT_NE(FirstDifference(face(middle), before[1]), "") << "the hot button shows its hot look";
    }
    input.Move(surface, away);
    ASSERT_TRUE(input.WaitFor([&] { return !middle->Hot(); })) << "pass " << pass << ": the hot look ends";
    input.Settle();
  }
  screens.Shot("after");
  const char* const names[] = {"the button on the left", "the button passed over", "the button on the right"};
  for (size_t i = 0; i < buttons.size(); ++i)
    EXPECT_EQ(FirstDifference(face(buttons[i]), before[i]), "")
        << names[i] << " is drawn otherwise than before the pointer passed over the middle one";
}

namespace {

// Keeps the program from its events for a while each time a list drops:
// a loaded machine that gets round to the pointer's release late.
class BusyOnDropping : public QObject {
 public:
  explicit BusyOnDropping(QWidget* list, int ms) : list_(list), ms_(ms) { list_->installEventFilter(this); }
  ~BusyOnDropping() override { list_->removeEventFilter(this); }
  int Dropped() const { return dropped_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == list_ && e->type() == QEvent::Show) {
      ++dropped_;
      QTimer::singleShot(0, list_, [ms = ms_] { QThread::msleep(static_cast<unsigned long>(ms)); });
    }
    return false;
  }

 private:
  QWidget* list_;
  int ms_;
  int dropped_ = 0;
};

}  // namespace

// Fault: on a busy machine a click on the style box's arrow dropped its
// list and closed it again at once: the list drops over the box, and the
// release that ends the click, read more than a double click's time after
// the list came, was taken for a choice of the item under the pointer. The
// click's release keeps the list down however late the program reads it;
// the item is then chosen by the keys.
TEST_F(RealRibbon, AClickDropsTheStyleListWhenTheProgramReadsItsReleaseLate) {
  w.OpenPage("styles.htm",
             "<html><head><style>.h1 { font-size: 20pt } .h2 { font-size: 16pt }</style></head>"
             "<body><p>Tank farm</p></body></html>");
  w.ClickText("farm", true);
  vcl::TComboBox* combo = form->Cb_RibbonStyle;
  w.ShowRibbonPageOf(combo);
  auto* box = qobject_cast<QComboBox*>(combo->Widget());
  ASSERT_NE(box, nullptr);
  const int h1 = box->findText("h1");
  ASSERT_GE(h1, 0) << "the page's classes are not in the box";
  BusyOnDropping busy(box->view()->window(), QApplication::doubleClickInterval() + 300);
  input.Click(box, QPoint(box->width() - 8, box->height() / 2));
  input.Settle();
  w.Shot("clicked");
  EXPECT_EQ(busy.Dropped(), 1) << "the click dropped no list";
  ASSERT_TRUE(combo->DroppedDown()) << "the list closed on the click's own release";
  EXPECT_EQ(QApplication::activePopupWidget(), box->view()->window());
  input.Key(Qt::Key_Home);
  for (int i = 0; i < h1; ++i) input.Key(Qt::Key_Down);
  input.Key(Qt::Key_Return);
  EXPECT_TRUE(input.WaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
  w.Shot("chosen");
  EXPECT_EQ(combo->Text(), "h1");
  EXPECT_NE(FlatBody(form->HTMLEdit->SaveToString(false, false)).find("class=\"h1\""),
            std::string::npos)
      << FlatBody(form->HTMLEdit->SaveToString(false, false));
}
