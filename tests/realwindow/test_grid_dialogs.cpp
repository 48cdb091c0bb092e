// The dialogs whose grids take a user's values, opened from the main window
// and typed into with the X server's own keys: every kind of cell editor
// they use shows exactly what was typed, the cell and the saved page hold
// it, and Tab and Enter go on to the dialog's buttons as they do in any
// dialog.
#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>
#include <functional>

#include "RealWindowRig.h"
#include "core/forms/CustTagEditU.h"
#include "grid/GridComponent.h"
#include "htmledit/control/psHtmlEdit.h"
#include "controls/ToolPanels.h"
#include "ide/CategoryButtons.h"
#include "vcl/StdCtrls.h"

using namespace idetest;

namespace {

// The newest shown form of class T, or null.
template <class T>
T* ShownForm() {
  for (rtl::Integer i = vcl::Screen->FormCount() - 1; i >= 0; --i)
    if (auto* f = dynamic_cast<T*>(vcl::Screen->Forms(i)); f && f->Visible()) return f;
  return nullptr;
}

// A click on the palette's button for the tag kind named caption; the
// script runs inside the modal dialog it opens.
void InsertTag(RealWindow& w, const std::string& caption, const std::function<void(core::TfrmCustTagEdit*)>& script) {
  ide::Tfrm_Main* form = w.Form();
  int item = -1;
  const auto& items = form->InsertHTMLpanel->Category(0).Items;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].Caption == caption) item = static_cast<int>(i);
  ASSERT_GE(item, 0) << caption;
  // Looked for from the loop until the dialog is up; the script then runs
  // inside the dialog's own modal loop.
  bool ran = false;
  QTimer poll;
  poll.setInterval(50);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    core::TfrmCustTagEdit* dialog = ShownForm<core::TfrmCustTagEdit>();
    if (ran || dialog == nullptr) return;
    ran = true;
    poll.stop();
    EXPECT_TRUE(w.Input().WaitActive(dialog->Widget()->window()));
    script(dialog);
    // A script that failed half-way leaves the dialog: it goes, so the
    // test goes on.
    if (dialog->Visible() && dialog->ModalResult() == vcl::mrNone) dialog->SetModalResult(vcl::mrCancel);
  });
  poll.start();
  // The palette lies on the "Insert" tab of the left bar: a click on the
  // tab slides it out.
  controls::TLumToolPanelTab* bar = form->ct;
  const vcl::Integer tab = bar->PanelIndex(form->insertPanel);
  for (const auto& span : bar->TabSpans())
    if (span.Item == tab) w.Input().Click(bar->Widget(), QPoint(bar->Width() / 2, span.Start + span.Length / 2));
  ASSERT_TRUE(w.Input().WaitFor([&] {
    QWidget* palette = form->InsertHTMLpanel->Widget();
    return palette->isVisible() && palette->mapTo(palette->window(), QPoint(0, 0)).x() >= 0;
  }));
  w.Input().Wait(500);  // the slide's end
  w.Shot("palette");
  const vcl::TRect r = form->InsertHTMLpanel->ItemRect(0, item);
  w.Input().Click(form->InsertHTMLpanel->Widget(), QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  w.Input().WaitFor([&] { return ran && ShownForm<core::TfrmCustTagEdit>() == nullptr; });
  EXPECT_TRUE(ran);
}

// The text the open editor of the grid shows.
rtl::AnsiString EditorText(grid::TVadOdizadEzev* grid) {
  if (vcl::TWinControl* c = grid->ActiveEditorControl()) return c->Text();
  if (grid->EditorMode() && grid->InplaceEditor()) return grid->InplaceEditor()->Text();
  return "(no editor)";
}

}  // namespace

TEST(RealDialogs, TagDialogTakesTypedPinOperatorAndDecimalAndTabReachesOk) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage("tags.htm", "<html><body><p>start</p></body></html>");
  testkit::RealInput& input = w.Input();
  w.ClickText("start", true);
  w.Shot("page");

  InsertTag(w, "If PIN X[<|>]n", [&](core::TfrmCustTagEdit* dialog) {
    grid::TVadOdizadEzev* grid = dialog->ParamsTable;
    w.Shot("dialog");
    // The pin (a spin editor on "1"): one key, slowly, then a second.
    ASSERT_EQ(grid->Row(), 1);
    input.Type("1");
    EXPECT_EQ(EditorText(grid), "1");
    input.Wait(300);
    input.Type("5");
    EXPECT_EQ(EditorText(grid), "15");
    w.Shot("pin-typed");
    // Enter stores it and ends the edit; the cell shows it.
    input.Key(Qt::Key_Return);
    EXPECT_EQ(grid->Cells(2, 1), "15");
    EXPECT_EQ(grid->ActiveEditorControl(), nullptr);
    // The operator (a list): its first letter picks it.
    input.Key(Qt::Key_Down);
    input.Type(">");
    EXPECT_EQ(EditorText(grid), ">");
    input.Key(Qt::Key_Return);
    EXPECT_EQ(grid->Cells(2, 2), ">");
    // The decimal (a float spin, 0 to 5).
    input.Key(Qt::Key_Down);
    input.Type("2.5");
    EXPECT_EQ(EditorText(grid), "2.5");
    w.Shot("decimal-typed");
    // One Tab stores and validates the value and reaches "Ok".
    input.Key(Qt::Key_Tab);
    w.Shot("tabbed");
    EXPECT_EQ(grid->Cells(2, 3), "2.50");
    EXPECT_EQ(dialog->ActiveControl(), dialog->OkButt);
    // Enter on the focused "Ok" presses it.
    input.Key(Qt::Key_Return);
    EXPECT_EQ(dialog->ModalResult(), vcl::mrOk);
  });
  w.Shot("inserted");
  w.ClickCommand(w.Form()->SaveAct);
  const std::string body = FlatBody(Slurp(page));
  // The tag takes the value as typed; the cell shows it in the grid's
  // float format.
  EXPECT_NE(body.find("<!--(IF PIN 15 > 2.5)-->"), std::string::npos) << body;
}

TEST(RealDialogs, TagDialogTakesTypedKeyAndTextAndShiftTabGoesBack) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage("key.htm", "<html><body><p>start</p></body></html>");
  testkit::RealInput& input = w.Input();
  w.ClickText("start", true);

  InsertTag(w, "If key=n", [&](core::TfrmCustTagEdit* dialog) {
    grid::TVadOdizadEzev* grid = dialog->ParamsTable;
    w.Shot("dialog");
    // The key (an editable drop-down with the module's keys): typed text
    // stays as typed.
    input.Type("MyKey");
    EXPECT_EQ(EditorText(grid), "MyKey");
    input.Key(Qt::Key_Return);
    EXPECT_EQ(grid->Cells(2, 1), "MyKey");
    // The operator list starts at "!="; "=" picks equal.
    input.Key(Qt::Key_Down);
    input.Type("=");
    input.Key(Qt::Key_Return);
    EXPECT_EQ(grid->Cells(2, 2), "=");
    // The value (a plain text editor).
    input.Key(Qt::Key_Down);
    input.Type("on 1");
    EXPECT_EQ(EditorText(grid), "on 1");
    w.Shot("typed");
    input.Key(Qt::Key_Tab);
    EXPECT_EQ(grid->Cells(2, 3), "on 1");
    EXPECT_EQ(dialog->ActiveControl(), dialog->OkButt);
    // Shift+Tab comes back to the grid.
    input.Key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(dialog->ActiveControl(), grid);
    input.Key(Qt::Key_Tab);
    EXPECT_EQ(dialog->ActiveControl(), dialog->OkButt);
    input.Key(Qt::Key_Space);
    EXPECT_EQ(dialog->ModalResult(), vcl::mrOk);
  });
  w.ClickCommand(w.Form()->SaveAct);
  const std::string body = FlatBody(Slurp(page));
  EXPECT_NE(body.find("<!--(IF MyKey = on 1)-->"), std::string::npos) << body;
}
