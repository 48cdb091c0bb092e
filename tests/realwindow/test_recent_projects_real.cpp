// The recent-projects list on the ribbon's Open button, as the user meets
// it: the button's arrow drops the list, a click on an entry reopens that
// project, asking first about unsaved changes in a message box answered
// with the pointer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <string>

#include "DialogScript.h"
#include "ProjectRig.h"
#include "RealWindowRig.h"
#include "controls/LumGlowButton.h"
#include "controls/LumMenus.h"
#include "core/PrjManagerU.h"
#include "ide/RecentItems.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"

using namespace idetest;

namespace {

// The message box's button of that caption (the "&" aside).
vcl::TControl* MessageButton(vcl::TCustomForm* box, const std::string& caption) {
  for (rtl::Integer i = 0; i < box->ComponentCount(); ++i)
    if (auto* b = dynamic_cast<vcl::TButton*>(box->Components(i)); b && vcl::StripHotkey(b->Caption()) == caption)
      return b;
  return nullptr;
}

}  // namespace

// The list's second entry clicked with a change to the project unsaved:
// the prompt comes up over the window, "No" clicked on it, and the chosen
// project is open with its page; the one left is at the list's second
// place.
TEST(RealRecentProjects, AnEntryClickedAsksAboutChangesAndOpensItsProject) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  const std::string other = w.Folders().Project() + "other/other.PJT";
  w.Folders().Write("other/start.htm", "<html><body><p>The other start page</p></body></html>");
  WritePrj(other, {{"start.htm", true, true}});
  form->OpenProject(other);
  w.OpenSample();
  const std::string sample = form->Project()->GetFileName();
  ASSERT_NE(sample.find("sample.PJT"), std::string::npos) << sample;
  ProgramPump();
  // Unsaved: a file added to the project.
  form->Project()->AddFile(w.Folders().Project() + "other/start.htm");

  std::string asked;
  bool answered = false;
  ModalSteps steps(w.Input());
  steps.On<vcl::TForm>("the save prompt", [&](vcl::TForm* box) {
    w.Shot("prompt");
    for (rtl::Integer i = 0; i < box->ComponentCount(); ++i)
      if (auto* l = dynamic_cast<vcl::TLabel*>(box->Components(i))) asked += l->Caption();
    vcl::TControl* no = MessageButton(box, "No");
    ASSERT_NE(no, nullptr) << "the prompt has no No button";
    w.Input().Click(static_cast<vcl::TWinControl*>(no)->Widget());
    answered = true;
  });
  steps.Start();

  bool picked = false;
  QTimer menuWatch;
  QObject::connect(&menuWatch, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || picked) return;
    picked = true;
    w.Input().WaitShown(menu);
    // The user lets go of the button that dropped the list.
    w.Input().Release();
    w.Shot("list");
    const QList<QAction*> entries = menu->actions();
    ASSERT_GE(entries.size(), 2);
    EXPECT_EQ(entries[0]->text().toStdString(), sample);
    EXPECT_EQ(entries[1]->text().toStdString(), other);
    w.Input().Click(menu, menu->actionGeometry(entries[1]).center());
  });
  menuWatch.start(20);

  controls::TLumGlowButton* open = CommandButton(form, form->OpenPrjAct);
  ASSERT_NE(open, nullptr);
  w.ShowRibbonPageOf(open);
  // The arrow: the large button's lower part.
  w.Input().Click(open->Widget(), QPoint(open->Width() / 2, open->Height() - 5));
  w.Input().WaitFor([&] { return form->Project()->GetFileName() == other && !QApplication::activeModalWidget(); });
  menuWatch.stop();
  w.Input().Settle();
  w.Shot("opened");
  ASSERT_TRUE(picked) << "no list dropped from the Open button";
  EXPECT_TRUE(answered) << "no prompt came up";
  EXPECT_NE(asked.find("Save changes to project " + sample + "?"), std::string::npos) << asked;
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the prompt is still up";
  EXPECT_EQ(form->Project()->GetFileName(), other);
  EXPECT_NE(form->HTMLEdit->SaveToString(true, true).find("The other start page"), std::string::npos);
  const vcl::TMenuItem* items = form->RecentPrjMenu->Items();
  ASSERT_GE(items->Count(), 2);
  EXPECT_EQ(ide::RecentItemFileName(items->Items(0)), other);
  EXPECT_EQ(ide::RecentItemFileName(items->Items(1)), sample);
}
