#pragma once
// A form with a toolbar and a main menu (File: New, Open, Save; Edit: Cut,
// Copy; About without sub-items) whose items record their clicks, on a
// manual clock; for the menu bar's tests.
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ribbon/RorIvezEviButtons.h"
#include "ribbon/RorIvezEviToolBar.h"
#include "rtl/Clock.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"

namespace ribbon_menubar_rig {

using namespace ribbon;

struct MenuBarRig {
  std::shared_ptr<rtl::ManualClock> clock = std::make_shared<rtl::ManualClock>(1000000);
  vcl::TForm* form = nullptr;
  TRorIvezEvi* bar = nullptr;
  vcl::TMainMenu* menu = nullptr;
  vcl::TMenuItem *file = nullptr, *edit = nullptr, *help = nullptr;
  std::vector<std::string> ran;

  MenuBarRig() {
    rtl::InstallClock(clock);
    form = new vcl::TForm(vcl::Application, 0);
    form->SetBounds(40, 40, 500, 300);
    menu = new vcl::TMainMenu(form);
    file = Item(menu->Items(), "&File");
    for (const char* c : {"&New", "&Open", "&Save"}) Item(file, c);
    edit = Item(menu->Items(), "&Edit");
    for (const char* c : {"Cu&t", "&Copy"}) Item(edit, c);
    help = Item(menu->Items(), "&About");
    bar = new TRorIvezEvi(form);
    bar->SetCaption("Menu");
    bar->SetParent(form);
    bar->SetBounds(10, 10, 300, 26);
    form->Show();
    Pump();
  }
  ~MenuBarRig() {
    vcl::Free(form);
    Pump();
    rtl::InstallClock(nullptr);
  }
  vcl::TMenuItem* Item(vcl::TMenuItem* parent, const char* caption) {
    auto* i = new vcl::TMenuItem(form);
    i->SetCaption(caption);
    const std::string name = caption;
    i->OnClick = [this, name](vcl::TObject*) { ran.push_back(name); };
    parent->Add(i);
    return i;
  }
  void Pump() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      vcl::Application->ProcessMessages();
    }
  }
  std::vector<TLumCustomToolBarButton*> MenuButtons() const {
    std::vector<TLumCustomToolBarButton*> list;
    for (int i = 0; i < bar->ToolBarControlCount(); ++i)
      if (auto* b = dynamic_cast<TLumCustomToolBarButton*>(bar->ToolBarControl(i)); b && b->MadeFromMenu)
        list.push_back(b);
    return list;
  }
  static std::vector<std::string> Captions(vcl::TMenuItem* item) {
    std::vector<std::string> list;
    for (int i = 0; i < item->Count(); ++i) list.push_back(item->Items(i)->Caption());
    return list;
  }
  // A press and release on the button, as the mouse gives them.
  void Click(TLumCustomToolBarButton* b) {
    const QPoint at(b->Left() + 5, b->Top() + 5);
    QTest::mousePress(bar->Widget(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(bar->Widget(), Qt::LeftButton, {}, at);
    Pump();
  }
  // Runs While once the popup's loop runs, then closes it (unless While
  // chose an item).
  static void WhenOpen(std::function<void(QMenu*)> While) {
    QTimer::singleShot(0, [While] {
      auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      While(open);
      if (QApplication::activePopupWidget()) QApplication::activePopupWidget()->close();
    });
  }
};

}  // namespace ribbon_menubar_rig
