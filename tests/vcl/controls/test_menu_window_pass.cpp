// An owner-drawn pop-up draws its items in one pass: what the items ask
// for the window's own pixels (its frame) runs once, after the last item,
// and the items' extent they read while drawing is the one the window shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "vcl/MenuWindowPass.h"
#include "vcl/Menus.h"

using namespace vcl;
using namespace vcltest;

namespace {

TEST(MenuWindowPass, WorkGivenByTheItemsRunsOnceAfterTheLastOfThem) {
  TForm* form = MakeForm();
  auto* popup = new TPopupMenu(form);
  popup->SetOwnerDraw(true);
  std::vector<std::string> log;
  std::vector<TRect> extentWhileDrawing;
  for (const char* caption : {"One", "-", "Three"}) {
    auto* item = new TMenuItem(form);
    item->SetCaption(caption);
    item->OnAdvancedDrawItem = [&log, &extentWhileDrawing, item, caption](TObject*, TCanvas* canvas, TRect r,
                                                                          TOwnerDrawState) {
      canvas->FillRect(r);
      log.push_back(std::string("item ") + caption);
      extentWhileDrawing.push_back(item->Parent()->ItemsScreenRect());
      DrawAfterMenuItems(WindowFromDC(canvas), [&log, caption] { log.push_back(std::string("after ") + caption); });
    };
    popup->Items()->Add(item);
  }
  TRect extentShown;
  std::vector<std::string> logWhenShown;
  Later([&] {
    extentShown = popup->Items()->ItemsScreenRect();
    logWhenShown = log;
    // Outside a drawing pass the work runs at once.
    DrawAfterMenuItems(0, [&log] { log.push_back("at once"); });
    if (QWidget* open = QApplication::activePopupWidget()) open->close();
  });
  popup->Popup(40, 40);
  Pump();
  EXPECT_EQ(logWhenShown, (std::vector<std::string>{"item One", "item -", "item Three", "after Three"}));
  EXPECT_EQ(log.back(), "at once");
  ASSERT_EQ(extentWhileDrawing.size(), 3u);
  EXPECT_FALSE(extentShown.IsEmpty());
  for (const TRect& r : extentWhileDrawing) EXPECT_EQ(r, extentShown);
}

}  // namespace
