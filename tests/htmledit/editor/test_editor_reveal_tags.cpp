// Show Tags: every block's label (its outline and the tinted box with its
// tag name) lies in room the block keeps free at its edges, so no label
// covers a word or another block's label, in tables (table, row, header
// and data cells), lists, headings, quotes and nested blocks alike.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "htmledit/view/psBodyNode.h"
#include "htmledit/view/psHints.h"
#include "htmledit/view/psTextNode.h"

using namespace htmledittest;
using htmldoc::TpsRect;

namespace {

struct Box {
  std::string Name;
  TpsRect Rect;  // document coordinates, edges included
};

bool Overlap(const TpsRect& a, const TpsRect& b) {
  return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
}

std::string Show(const Box& b) {
  return b.Name + " (" + std::to_string(b.Rect.Left) + "," + std::to_string(b.Rect.Top) + "-" +
         std::to_string(b.Rect.Right) + "," + std::to_string(b.Rect.Bottom) + ")";
}

// Every character's box on the page, named by the word it belongs to.
std::vector<Box> CharacterBoxes(htmlview::TpsWindow* aRoot) {
  std::vector<Box> boxes;
  std::function<void(htmlview::TpsWindow*)> walk = [&](htmlview::TpsWindow* w) {
    if (auto* line = dynamic_cast<htmlview::TpsTextNode*>(w)) {
      const TpsRect at = line->GetAbsoluteRect();
      for (Integer i = 0; i < line->Items().Count(); ++i) {
        const htmlview::TpsLineItem& item = line->Items().GetItem(i);
        if (item.Kind != htmlview::loText || item.Width <= 0) continue;
        std::string ch(1, item.Element && item.Element->Char < 128 ? static_cast<char>(item.Element->Char) : '?');
        boxes.push_back({ch, {at.Left + item.X, at.Top + item.Y, at.Left + item.X + item.Width - 1,
                              at.Top + item.Y + item.Height - 1}});
      }
    }
    for (htmlview::TpsWindow* c : w->ChildList()) walk(c);
  };
  walk(aRoot);
  return boxes;
}

// The caption box of every label as its last paint placed it.
std::vector<Box> LabelBoxes(htmlview::TpsWindowManager* aManager) {
  std::vector<Box> boxes;
  for (Integer i = 0; i < aManager->StickyWindowCount(); ++i) {
    auto* label = dynamic_cast<htmlview::TpsStickyWindow*>(aManager->StickyWindow(i));
    if (!label) continue;
    const TpsRect r = label->GetAbsoluteRect();
    boxes.push_back({label->Caption, {r.Left + label->LabelRect.Left, r.Top + label->LabelRect.Top,
                                      r.Left + label->LabelRect.Right, r.Top + label->LabelRect.Bottom}});
  }
  return boxes;
}

const char kPage[] =
    "<h1>Heading one</h1><p>A paragraph of plain text.</p>"
    "<table border=\"1\"><tr><th>Head A</th><th>Head B</th></tr>"
    "<tr><td>Cell one</td><td><p>Cell two</p><table><tr><td>Inner</td></tr></table></td></tr></table>"
    "<ul><li>First item</li><li><p>Second item</p><ol><li>Nested item</li></ol></li></ul>"
    "<blockquote><div>Quoted words</div></blockquote><h2>Heading two</h2>";

TEST(EditorRevealTags, NoLabelCoversTextOrAnotherLabel) {
  EditorOnForm f(640, 560);
  f.Editor->LoadFromString(kPage, true, false);
  f.Editor->SetRevealTags(true);
  f.Editor->Invalidate();
  const QImage labelled = Grab(f.Editor);
  htmlview::TpsWindowManager* manager = f.Editor->WindowManager();
  const std::vector<Box> labels = LabelBoxes(manager);
  const std::vector<Box> characters = CharacterBoxes(f.Editor->RootWindow());
  // One label a block: h1, p, table, 2 rows, 4 cells, p, inner table, row
  // and cell, ul, 2 items, p, ol, li, blockquote, div, h2.
  ASSERT_EQ(labels.size(), 22u);
  ASSERT_GT(characters.size(), 100u);
  for (size_t i = 0; i < labels.size(); ++i) {
    for (size_t j = i + 1; j < labels.size(); ++j)
      EXPECT_FALSE(Overlap(labels[i].Rect, labels[j].Rect)) << Show(labels[i]) << " over " << Show(labels[j]);
    for (const Box& c : characters)
      EXPECT_FALSE(Overlap(labels[i].Rect, c.Rect)) << Show(labels[i]) << " over the character " << Show(c);
  }

  // The pixels: with the labels painted, every character's box shows what
  // it shows without them.
  std::vector<htmlview::TpsWindow*> owners;
  for (Integer i = 0; i < manager->StickyWindowCount(); ++i) owners.push_back(manager->StickyWindow(i)->Owner);
  for (htmlview::TpsWindow* o : owners) manager->FreeStickyWindowsOf(o);
  f.Editor->Invalidate();
  const QImage bare = Grab(f.Editor);
  EXPECT_NE(labelled, bare) << "no label was painted";
  int differing = 0;
  for (const Box& c : characters) {
    const htmldoc::TpsPoint from = f.Editor->DocumentToClient({c.Rect.Left, c.Rect.Top});
    for (int y = from.Y; y <= from.Y + c.Rect.Bottom - c.Rect.Top; ++y)
      for (int x = from.X; x <= from.X + c.Rect.Right - c.Rect.Left; ++x)
        if (labelled.valid(x, y) && labelled.pixel(x, y) != bare.pixel(x, y) && differing++ == 0)
          ADD_FAILURE() << "a label's paint reaches the character " << Show(c) << " at " << x << "," << y;
  }
  if (differing > 0 || HasFailure()) {
    labelled.save(QString::fromStdString(std::string(TOLVANE_BUILD_DIR) + "/reveal_tags_labelled.png"));
    bare.save(QString::fromStdString(std::string(TOLVANE_BUILD_DIR) + "/reveal_tags_bare.png"));
  }
}

TEST(EditorRevealTags, HidingTheTagsGivesThePageItsPlainLayoutBack) {
  EditorOnForm f(640, 560);
  f.Editor->LoadFromString(kPage, true, false);
  const Integer plain = f.Editor->RootWindow()->Height;
  const QImage before = Grab(f.Editor);
  f.Editor->SetRevealTags(true);
  EXPECT_GT(f.Editor->RootWindow()->Height, plain);
  f.Editor->SetRevealTags(false);
  EXPECT_EQ(f.Editor->WindowManager()->StickyWindowCount(), 0);
  EXPECT_EQ(f.Editor->RootWindow()->Height, plain);
  EXPECT_EQ(Grab(f.Editor), before);
}

}  // namespace
