// The main window on a 640x480 screen, the smallest the program is used
// on: every ribbon page comes up by its tab's click, a group that gave way
// shows its caption broken between words only, and the palette's entries,
// the font list and the new-dictionary dialog's title show whole.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QScreen>
#include <QWidget>
#include <string>
#include <vector>

#include "DialogScript.h"
#include "RealWindowRig.h"
#include "controls/GDIPicture.h"
#include "controls/LumGlowButton.h"
#include "ide/CategoryButtons.h"
#include "ribbon/RorIvezEviDraw.h"
#include "ribbon/RorIvezEviPager.h"
#include "ribbon/RorIvezEviPopups.h"
#include "ribbon/RorIvezEviStyler.h"
#include "ribbon/RorIvezEviToolBar.h"
#include "rtl/Strings.h"
#include "spell/lx3ConfigurationDialog.h"
#include "spell/lx3CustomDictionariesDialog.h"
#include "spell/lx3NewCustomDictionaryDialog.h"
#include "vcl/Graphics.h"
#include "vcl/ImgList.h"
#include "vcl/Menus.h"
#include "vcl/Pictures.h"
#include "vcl/StdCtrls.h"

using namespace idetest;

namespace {

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text + " ") {
    if (c != ' ') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

// The window framed at `size`, its frame included.
void FrameAt(RealWindow& w, QSize size) {
  QWidget* window = w.Form()->Widget()->window();
  testkit::RealInput& input = w.Input();
  window->showNormal();
  input.Settle();
  window->move(0, 0);
  // The border's size is known once the window manager has framed the
  // window un-maximised, and may change as it does: read again each try.
  const auto framed = [&](QSize, QSize outer) { return outer == size; };
  bool placed = false;
  for (int tries = 0; tries < 3 && !placed; ++tries) {
    w.WaitPlaced([](QSize, QSize) { return true; });
    window->resize(size - (window->frameGeometry().size() - window->geometry().size()));
    placed = w.WaitPlaced(framed);
  }
  EXPECT_TRUE(placed) << "the window is framed at " << window->frameGeometry().width() << "x"
                      << window->frameGeometry().height();
  input.Settle();
}

// The window framed as a maximised window fills a 640x480 screen.
void FrameAt640x480(RealWindow& w) { FrameAt(w, QSize(640, 480)); }

// Words of a collapsed group's button caption wider than the room the
// button lays its caption out in (its width less its picture's and the
// spacing: the picture stands above, yet the caption's room loses its
// width), measured in the button's font.
std::vector<std::string> BrokenWords(controls::TLumGlowButton* b) {
  vcl::TBitmap scratch;
  scratch.Canvas()->Font()->Assign(b->Font());
  int picture = 0;
  if (b->Images() && b->ImageIndex() >= 0)
    picture = b->Images()->Width();
  else if (!b->Picture()->Empty())
    picture = b->Picture()->Width();
  const int room = b->Width() - (picture > 0 ? picture + b->Spacing() : 0);
  std::vector<std::string> broken;
  for (const std::string& word : Words(b->Caption()))
    if (const int width = scratch.Canvas()->TextWidth(word); width > room)
      broken.push_back(word + " (" + std::to_string(width) + " in " + std::to_string(room) + ")");
  return broken;
}

void TheFontListDropsWhole(RealWindow& w) {
  // A window 640 pixels wide has room on its Edit page for the Edit or
  // the Font group beside the other's compact button, never for both:
  // the window manager's border decides which (framed, the page is 630
  // wide and the Font group stays; without a border it is 632 and the
  // Edit group stays). Either way the font list drops whole, from the
  // page or from the Font group's button.
  ide::Tfrm_Main* form = w.Form();
  testkit::RealInput& input = w.Input();
  auto* editBar = dynamic_cast<ribbon::TLumCustomToolBar*>(form->FindComponent("EditHTML"));
  auto* fontBar = dynamic_cast<ribbon::TLumCustomToolBar*>(form->FindComponent("FontSettingsToolBar"));
  auto* fonts = dynamic_cast<vcl::TComboBox*>(form->FindComponent("Cb_ribbonFontPicker"));
  ASSERT_NE(editBar, nullptr);
  ASSERT_NE(fontBar, nullptr);
  ASSERT_NE(fonts, nullptr);
  w.ShowRibbonPage(1);
  EXPECT_NE(editBar->IsCollapsed(), fontBar->IsCollapsed());
  EXPECT_EQ(fontBar->Left(), editBar->Left() + editBar->Width() + 3);
  EXPECT_LE(fontBar->Left() + fontBar->Width(), fontBar->Parent()->Width());
  if (fontBar->IsCollapsed()) {
    controls::TLumGlowButton* compact = fontBar->CompactButton();
    ASSERT_NE(compact, nullptr);
    input.Click(compact->Widget(), QPoint(compact->Width() / 2, compact->Height() / 2));
    ASSERT_TRUE(input.WaitFor([&] { return fonts->Showing(); })) << "the Font group's button shows no font list";
  } else {
    EXPECT_EQ(fonts->Parent(), fontBar);
    ASSERT_TRUE(input.WaitFor([&] { return fonts->Showing(); })) << "the font list is not on the page";
  }
  input.Settle();
  w.Shot("font-group");
  auto* box = qobject_cast<QComboBox*>(fonts->Widget());
  ASSERT_NE(box, nullptr);
  // Where the list's window stood when the click was aimed, for a click
  // that dropped nothing.
  const std::string before = "when aimed: popup " +
      (fontBar->CompactWindow() ? std::string(fontBar->CompactWindow()->Visible() ? "visible" : "hidden") : "none") +
      "; box window " + input.WindowState(box) + "; box at " + std::to_string(input.OnScreen(box, QPoint(0, 0)).x()) +
      "," + std::to_string(input.OnScreen(box, QPoint(0, 0)).y()) + " " + std::to_string(box->width()) + "x" +
      std::to_string(box->height());
  input.Click(box, QPoint(box->width() - 8, box->height() / 2));
  const bool dropped = input.WaitFor([&] { return box->view()->isVisible(); });
  if (!dropped) w.Shot("font-list-not-dropped");
  ASSERT_TRUE(dropped) << "the font list did not drop\n" << before << "\nafter: popup "
      << (fontBar->CompactWindow() ? (fontBar->CompactWindow()->Visible() ? "visible" : "hidden") : "none")
      << "; box window " << input.WindowState(box) << "; fonts showing " << fonts->Showing();
  input.Settle();
  w.Shot("font-list");
  QAbstractItemView* list = box->view();
  const QFontMetrics listFont(list->font());
  const int room = list->viewport()->width();
  std::vector<std::string> cut;
  for (int row = 0; row < box->count(); ++row) {
    const QString name = box->itemText(row);
    // An entry's text stands a few pixels into its row.
    if (listFont.horizontalAdvance(name) + 6 > room) cut.push_back(name.toStdString());
  }
  EXPECT_EQ(cut, std::vector<std::string>{}) << "the list is " << room << " wide";
  const QRect shown(list->mapToGlobal(QPoint(0, 0)), list->size());
  EXPECT_TRUE(QApplication::primaryScreen()->geometry().contains(shown)) << "the list runs off the screen";
  input.Key(Qt::Key_Escape);
  input.Key(Qt::Key_Escape);
  input.Settle();
}

}  // namespace

// Each page by a click on its tab; on each, a group stays collapsed only
// when the page has no room for it (the Edit page showed the Edit and Font
// groups both collapsed over an empty page, though the Font group fits
// beside the Edit group's button), a group that collapsed to its button
// keeps every word of its caption whole ("Commands" broke into
// "Com/man/ds"), and an expanded group's caption fits its band.
TEST(SmallScreen, EveryRibbonPageComesUpAndNoGroupCaptionBreaksInsideAWord) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  w.OpenSample();
  FrameAt640x480(w);
  w.Shot("640x480");
  ribbon::TRorIvezEviPager* pager = form->mainpager;
  int collapsed = 0;
  for (int i = 0; i < pager->PageCount(); ++i) {
    ribbon::TLumPage* page = pager->GetPageByIndex(i);
    if (!page->TabVisible()) continue;
    const std::string name = rtl::Trim(vcl::StripHotkey(page->Caption()));
    SCOPED_TRACE(name);
    EXPECT_TRUE(page->Enabled()) << "a page open in the visual view serves every ribbon page";
    const vcl::TRect tab = pager->GetVisibleTabRect(i);
    ASSERT_LT(tab.Left, tab.Right) << "the tab is off the strip";
    w.ShowRibbonPage(i);
    w.Input().Move(form->HTMLEdit->Widget(), QPoint(200, 200));
    w.Input().Settle();
    w.Shot("page-" + name);
    for (int k = 0; k < page->ToolBarCount(); ++k) {
      ribbon::TLumCustomToolBar* bar = page->ToolBars(k);
      if (!bar->Visible()) continue;
      SCOPED_TRACE(bar->Caption());
      EXPECT_LE(bar->Left() + bar->Width(), page->Width()) << "the group runs past the page";
      if (bar->IsCollapsed()) {
        ++collapsed;
        EXPECT_LT(page->FreeSpace(), bar->GetExpandedWidth() + ribbon::RibbonPageMargin() - bar->Width())
            << "the group stays collapsed with room for it";
        ASSERT_NE(bar->CompactButton(), nullptr);
        EXPECT_EQ(BrokenWords(bar->CompactButton()), std::vector<std::string>{});
        continue;
      }
      vcl::TBitmap scratch;
      scratch.Canvas()->Font()->Assign(bar->CurrentStyler()->CaptionFont());
      const vcl::TRect band = bar->GetCaptionRect();
      const vcl::TRect option = bar->RibbonOptionRect();
      const int room = (option.IsEmpty() ? band.Right - 3 : option.Left) - band.Left - 3;
      EXPECT_LE(scratch.Canvas()->TextWidth(vcl::StripHotkey(bar->Caption())), room) << "the band cuts the caption";
    }
  }
  EXPECT_GE(collapsed, 2) << "at 640x480 some groups give way";
}

// The palette opens wide enough for its longest entry
// ("PIN X Analog[*a][/b][+c][-d],p" lost its end), and the font list drops
// as wide as its longest font name (names lost their middle).
TEST(SmallScreen, ThePalettesEntriesAndTheFontListShowWhole) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  w.OpenSample();
  FrameAt640x480(w);

  w.PinToolPanel(form->insertPanel);
  w.Shot("palette");
  ide::TCategoryButtons* palette = form->InsertHTMLpanel;
  vcl::TBitmap scratch;
  scratch.Canvas()->Font()->Assign(palette->Font());
  ASSERT_GT(palette->CategoryCount(), 0);
  for (rtl::Integer c = 0; c < palette->CategoryCount(); ++c)
    for (size_t i = 0; i < palette->Category(c).Items.size(); ++i) {
      const std::string& caption = palette->Category(c).Items[i].Caption;
      const vcl::TRect r = palette->ItemRect(c, static_cast<rtl::Integer>(i));
      // The caption starts 6 pixels into its button.
      EXPECT_LE(6 + scratch.Canvas()->TextWidth(caption), r.Right - r.Left) << caption;
    }

  TheFontListDropsWhole(w);
}

// A maximised window on a 640x480 screen that the window manager draws
// without a border: the Edit page is two pixels wider than in a framed
// window, the Edit group stays whole and the Font group gives way. Its
// button drops the group, and the font list drops whole from there.
TEST(SmallScreen, TheFontListDropsWholeFromTheFontGroupsButton) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenSample();
  FrameAt(w, QSize(642, 480));
  auto* fontBar = dynamic_cast<ribbon::TLumCustomToolBar*>(w.Form()->FindComponent("FontSettingsToolBar"));
  ASSERT_NE(fontBar, nullptr);
  w.ShowRibbonPage(1);
  EXPECT_TRUE(fontBar->IsCollapsed());
  TheFontListDropsWhole(w);
}

// Tools, Spell Check Options, Dictionaries, New: the new-dictionary
// dialog's frame shows its whole title ("New Cus…ictionary" before).
TEST(SmallScreen, TheNewDictionaryDialogShowsItsWholeTitle) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  w.ScratchDictionaries();
  w.OpenPage("title.htm", "<html><body><p>title</p></body></html>");
  FrameAt640x480(w);

  ModalSteps steps(input);
  steps.On<spell::TSpellCheckConfigDialog>("options: Dictionaries", [&](spell::TSpellCheckConfigDialog* d) {
    input.Click(d->DictionariesButton->Widget());
    EXPECT_TRUE(input.WaitActive(d->Widget()->window()));
    input.Key(Qt::Key_Escape);
  });
  steps.On<spell::TCustomDictionariesDialog>("dictionaries: New", [&](spell::TCustomDictionariesDialog* d) {
    input.Click(d->NewButton->Widget());
    EXPECT_TRUE(input.WaitActive(d->Widget()->window()));
    input.Key(Qt::Key_Escape);
  });
  steps.On<spell::TNewCustomDictionary>("new dictionary: its title", [&](spell::TNewCustomDictionary* d) {
    input.Settle();
    w.Shot("new-dictionary");
    QWidget* window = d->Widget()->window();
    EXPECT_EQ(d->Caption(), "New Custom Dictionary");
    // The window manager's title bar: the title in its bold face beside
    // the icon and three buttons, each about as wide as the bar is high.
    // Read from the server's frame: Qt's copy lags the window manager's.
    EXPECT_TRUE(input.WaitShown(window));
    const QRect frame = input.FrameOnScreen(window);
    const int bar = input.OnScreen(window, QPoint(0, 0)).y() - frame.top();
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int title = QFontMetrics(bold).horizontalAdvance(QString::fromStdString(d->Caption()));
    EXPECT_GE(frame.width(), title + 4 * bar) << "title bar " << bar << " high";
    // The field and the buttons keep to the dialog's right edge.
    EXPECT_EQ(d->CancelButton->Left() + d->CancelButton->Width() + 6, d->ClientWidth());
    EXPECT_EQ(d->NameEdit->Left() + d->NameEdit->Width() + 6, d->ClientWidth());
    input.Key(Qt::Key_Escape);
  });
  steps.Start();
  w.ClickCommand(w.Form()->SpellCheckOptsAct);
  EXPECT_TRUE(steps.Done()) << "pending: " << steps.Pending();
}
