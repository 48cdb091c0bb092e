// What the file dialogs and the font box show a user: the open and save
// dialogs list each file's size, kind and date whole beside its name, and
// the ribbon's font box lists families by the names a page can use, each
// once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QTimer>
#include <QTreeView>
#include <set>

#include "RealWindowRig.h"
#include "vcl/StdCtrls.h"

using namespace idetest;

namespace {

// The cells of the dialog's details view that show cut ("row,column:
// text"), once the folder is listed.
std::vector<std::string> CutCells(QFileDialog* d, testkit::RealInput& input) {
  auto* tree = d->findChild<QTreeView*>("treeView");
  if (!tree) return {"no details view"};
  QAbstractItemModel* model = tree->model();
  const QModelIndex root = tree->rootIndex();
  input.WaitFor([&] { return model->rowCount(root) >= 2; });
  input.Wait(200);
  std::vector<std::string> cut;
  for (int r = 0; r < model->rowCount(root); ++r)
    for (int c = 0; c < 4; ++c) {
      const QModelIndex cell = model->index(r, c, root);
      const QString text = cell.data().toString();
      // The text's width in the view's font, beside the decoration the
      // view draws before it and the margins of the cell.
      const int need = tree->fontMetrics().horizontalAdvance(text) +
                       (c == 0 ? tree->iconSize().width() + 8 : 0) + 2 * tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 2;
      if (need > tree->header()->sectionSize(c))
        cut.push_back(std::to_string(r) + "," + std::to_string(c) + ": " + text.toStdString() + " (" + std::to_string(need) +
                      " in " + std::to_string(tree->header()->sectionSize(c)) + ")");
    }
  return cut;
}

}  // namespace

TEST(FileDialogView, ShowsEachFilesDetailsWhole) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenSample();
  ide::Tfrm_Main* form = w.Form();
  struct Row {
    const char* command;
    vcl::TBasicAction* action;
  };
  const Row rows[] = {{"Open", form->OpenAct}, {"Save As", form->SaveAsACt}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.command);
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!d || seen) return;
      seen = true;
      poll.stop();
      EXPECT_TRUE(w.Input().WaitActive(d));
      EXPECT_EQ(CutCells(d, w.Input()), std::vector<std::string>{});
      w.Shot(row.command);
      w.Input().Key(Qt::Key_Escape);
    });
    poll.start(20);
    w.ClickCommand(row.action);
    EXPECT_TRUE(seen);
  }
}

TEST(FontBox, ListsFamiliesByTheirOwnNamesOnce) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  vcl::TComboBox* fonts = w.Form()->Cb_ribbonFontPicker;
  ASSERT_GT(fonts->Items()->Count(), 0);
  std::set<std::string> seen;
  for (rtl::Integer i = 0; i < fonts->Items()->Count(); ++i) {
    const std::string name = fonts->Items()->Strings(i);
    EXPECT_EQ(name.find(" ["), std::string::npos) << name;
    EXPECT_TRUE(seen.insert(name).second) << "twice: " << name;
  }
}
