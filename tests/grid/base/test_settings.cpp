// The settings objects of the grid's later operations: the published
// starting values, what Assign copies and leaves, the setters that repaint
// or notify, and the grid making and copying them.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "grid/GridComponent.h"
#include "grid/GridSettings.h"
#include "vcl/Forms.h"
#include "vcl/ImgList.h"
#include "vcl/Menus.h"
#include "vcl/Pictures.h"

using namespace grid;

// Both halves work the same way: check a fresh object, move some of its fields off their starting
// values, Assign it to a second fresh object and compare. A field that still holds its starting
// value in the target is one that Assign leaves alone, so a source value must differ from the
// starting value to prove anything.
TEST(GridSettings, SearchAndFloatingFooters) {
  TSearchFooter a;
  EXPECT_FALSE(a.Visible);
  EXPECT_EQ(a.Color, TColor(0xFFFFFF));
  EXPECT_EQ(a.ColorTo, vcl::clBtnFace);
  EXPECT_EQ(a.FindNextCaption, "Find &next");
  EXPECT_EQ(a.FindPrevCaption, "Find &previous");
  EXPECT_EQ(a.HighLightCaption, "Highlight");
  EXPECT_EQ(a.MatchCaseCaption, "Match case");
  EXPECT_EQ(a.HintFindNext, "Find next occurence");
  EXPECT_EQ(a.HintClose, "Close");
  EXPECT_TRUE(a.ShowFindNext && a.ShowFindPrev && a.ShowHighLight && a.ShowMatchCase && a.ShowClose);
  EXPECT_TRUE(a.AutoSearch);
  EXPECT_EQ(a.SearchColumn, -1);
  EXPECT_EQ(a.SearchDirection, sdTopBottom);

  TSearchFooter b;
  int changes = 0;
  // The handler sits on b alone, so the edits to a below are not counted and the counter shows
  // only what b reports about itself.
  b.OnChange = [&](vcl::TObject* sender) {
    EXPECT_EQ(sender, &b);
    ++changes;
  };
  a.Visible = true;
  a.FindNextCaption = "Next";
  a.SearchColumn = 3;
  // AutoSearch starts true and SearchFixedCells starts false, so both are flipped here. Setting
  // them to their starting values would make the two "not copied" checks pass whatever Assign did.
  a.AutoSearch = false;
  a.SearchFixedCells = true;
  a.Font()->SetSize(14);
  b.Assign(&a);
  EXPECT_TRUE(b.Visible);
  EXPECT_EQ(b.FindNextCaption, "Next");
  EXPECT_EQ(b.SearchColumn, 3);
  EXPECT_EQ(b.Font()->Size(), 14);
  EXPECT_TRUE(b.AutoSearch) << "not copied";
  EXPECT_FALSE(b.SearchFixedCells) << "not copied";
  // Several values and the font arrived in b, yet the owner hears of it once: Assign reports at
  // the level of the whole object, not per field.
  EXPECT_EQ(changes, 1);
  b.SetAutoThemeAdapt(true);
  EXPECT_EQ(changes, 2);

  TFloatingFooter f, g;
  EXPECT_EQ(f.BorderColor, clNone);
  EXPECT_TRUE(f.CalculateHiddenRows);
  EXPECT_EQ(f.Color, vcl::clBtnFace);
  EXPECT_EQ(f.FooterStyle, fsFixedLastRow);
  EXPECT_FALSE(f.Visible);
  // BorderColor is moved off clNone only so that the check after Assign can tell a skipped field
  // from a copied one; the other four fields set here are expected to arrive.
  f.BorderColor = 0x123456;
  f.Column = 2;
  f.CustomTemplate = "Sum: <#SUM>";
  f.FooterStyle = fsCustomPreview;
  f.Visible = true;
  g.Assign(&f);
  EXPECT_EQ(g.BorderColor, clNone) << "not copied";
  EXPECT_EQ(g.Column, 2);
  EXPECT_EQ(g.CustomTemplate, "Sum: <#SUM>");
  EXPECT_EQ(g.FooterStyle, fsCustomPreview);
  EXPECT_TRUE(g.Visible);
}

TEST(GridSettings, SortingDragAndDropAndScrolling) {
  TSortSettings a, b;
  EXPECT_TRUE(a.AutoSortForGrouping);
  EXPECT_EQ(a.Column, -1);
  EXPECT_EQ(a.IndexColor, TColor(0x00FFFF));
  EXPECT_EQ(a.IndexSortKey, ikShift);
  EXPECT_TRUE(a.Full);
  EXPECT_EQ(a.BlankPos, blFirst);
  EXPECT_TRUE(a.AutoFormat);
  EXPECT_EQ(a.Direction, sdAscending);
  EXPECT_TRUE(a.SortOnVirtualCells);
  EXPECT_EQ(a.HeaderMirrorColorTo(), clNone);
  EXPECT_TRUE(a.UpGlyph()->Empty());
  a.Column = 4;
  a.Direction = sdDescending;
  a.IgnoreCase = true;
  a.SortOnVirtualCells = false;
  a.SetHeaderColor(0x00FF00);
  // The glyph is declared after a and b and so is destroyed before them. Settings that kept this
  // pointer would be left with a dead bitmap, which is why SetUpGlyph has to copy the picture.
  vcl::TBitmap glyph;
  glyph.SetSize(9, 5);
  a.SetUpGlyph(&glyph);
  EXPECT_EQ(a.UpGlyph()->Width(), 9);
  EXPECT_NE(a.UpGlyph(), &glyph) << "an owned copy";
  b.Assign(&a);
  EXPECT_EQ(b.Column, 4);
  EXPECT_EQ(b.Direction, sdDescending);
  EXPECT_EQ(b.HeaderColor(), TColor(0x00FF00));
  EXPECT_EQ(b.UpGlyph()->Height(), 5);
  // Equal sizes alone would also hold if b had taken over a's bitmap. Each settings object must
  // have its own, because each one is destroyed separately.
  EXPECT_NE(b.UpGlyph(), a.UpGlyph());
  EXPECT_FALSE(b.IgnoreCase) << "not copied";
  EXPECT_TRUE(b.SortOnVirtualCells) << "not copied";

  TDragDropSettings d, e;
  // The flags are joined with && here and with || below, so a failure says that some flag has a
  // wrong starting value but not which one.
  EXPECT_TRUE(d.ShowCells && d.OleAcceptFiles && d.OleAcceptText && d.OleAcceptURLs);
  EXPECT_FALSE(d.OleDropTarget() || d.OleDropSource || d.OleDropRTF() || d.OleColumnDragDrop);
  d.SetOleDropTarget(true);
  d.OleColumnDragDrop = true;
  d.OleAcceptURLs = false;
  e.Assign(&d);
  EXPECT_TRUE(e.OleDropTarget());
  EXPECT_TRUE(e.OleColumnDragDrop);
  EXPECT_FALSE(e.OleAcceptURLs);

  TDragScrollOptions s, t;
  EXPECT_FALSE(s.Active);
  EXPECT_EQ(s.Delays()->InitialDelay, 1000);
  EXPECT_EQ(s.Delays()->RepeatDelay, 250);
  EXPECT_EQ(s.Margins()->TopMargin, 50);
  EXPECT_EQ(s.Margins()->RightMargin, 50);
  s.Active = true;
  // One value is changed in each nested object, to show that Assign goes down into Delays and
  // Margins and does not stop at the plain Active field.
  s.Delays()->RepeatDelay = 100;
  s.Margins()->LeftMargin = 20;
  t.Assign(&s);
  EXPECT_TRUE(t.Active);
  EXPECT_EQ(t.Delays()->RepeatDelay, 100);
  EXPECT_EQ(t.Margins()->LeftMargin, 20);
  t.Margins()->Assign(t.Delays());  // another class: ignored
  // The 20 copied from s must survive. The mismatched Assign also has to return normally, since an
  // exception would end the test before this check.
  EXPECT_EQ(t.Margins()->LeftMargin, 20);
}

TEST(GridSettings, BandsBackgroundAndGrouping) {
  TBands bands;
  EXPECT_FALSE(bands.Active());
  EXPECT_EQ(bands.PrimaryColor(), vcl::clInfoBk);
  EXPECT_EQ(bands.SecondaryColor(), vcl::clWindow);
  EXPECT_EQ(bands.TotalLength(), 2);
  bands.SetPrimaryLength(3);
  // The total is the primary plus the secondary length: 1 + 1 = 2 at the start, then 3 + 1 = 4
  // once the primary length is 3.
  EXPECT_EQ(bands.TotalLength(), 4);
  TBands other;
  other.SetPrimaryLength(1);
  other.SetSecondaryLength(3);
  other.SetActive(true);
  other.Print = true;
  bands.Assign(&other);
  // The total was 4 before Assign as well (3 + 1, now 1 + 3), so this check alone cannot show that
  // anything was copied. The primary length on the next line, 1 instead of 3, does.
  EXPECT_EQ(bands.TotalLength(), 4);
  EXPECT_EQ(bands.PrimaryLength(), 1);
  EXPECT_TRUE(bands.Active());
  EXPECT_TRUE(bands.Print);

  TBackGround bg;
  EXPECT_EQ(bg.Display(), bdTile);
  EXPECT_EQ(bg.Cells(), bcNormal);
  EXPECT_EQ(bg.Color(), vcl::clWindow);
  EXPECT_EQ(bg.ColorTo(), vcl::clBtnFace);
  vcl::TBitmap picture;
  picture.SetSize(4, 3);
  bg.SetBitmap(&picture);
  bg.SetDisplay(bdGradientVert);
  bg.SetTop(7);
  TBackGround copy;
  copy.Assign(&bg);
  // The width of 4 can only come from the picture, as a picture is set on bg and none on copy.
  // Display and Top were likewise moved off their starting values first.
  EXPECT_EQ(copy.Bitmap()->Width(), 4);
  EXPECT_EQ(copy.Display(), bdGradientVert);
  EXPECT_EQ(copy.Top(), 7);

  TGrouping g, h;
  EXPECT_EQ(g.HeaderLineColor, TColor(0xFF0000));
  EXPECT_EQ(g.HeaderLineWidth, 2);
  EXPECT_EQ(g.SummaryLineWidth, 2);
  g.GroupCountFormat = "[%d]";
  g.HeaderColor = 0x00FF00;
  g.Summary = true;
  g.AutoSelectGroup = true;
  // A width of 5 against the starting 2 makes the last check meaningful: h must still say 2,
  // although the neighbouring HeaderColor and SummaryLine are copied.
  g.HeaderLineWidth = 5;
  g.SummaryLine = true;
  h.Assign(&g);
  EXPECT_EQ(h.GroupCountFormat, "[%d]");
  EXPECT_EQ(h.HeaderColor, TColor(0x00FF00));
  EXPECT_TRUE(h.SummaryLine);
  EXPECT_FALSE(h.Summary) << "Summary stays";
  EXPECT_FALSE(h.AutoSelectGroup);
  EXPECT_EQ(h.HeaderLineWidth, 2);
}

TEST(GridSettings, BalloonsModifiedRowsAndProgress) {
  TBalloonSettings a, b;
  EXPECT_EQ(a.AutoHideDelay, -1);
  EXPECT_EQ(a.InitialDelay, -1);
  EXPECT_EQ(a.BackgroundColor, clNone);
  EXPECT_EQ(a.Transparency, 0);
  int switched = 0;
  a.OnEnableChange = [&](vcl::TObject* sender) {
    EXPECT_EQ(sender, &a);
    ++switched;
  };
  a.SetEnable(true);
  EXPECT_EQ(switched, 1);
  a.Transparency = 40;
  a.ReshowDelay = 300;
  // Both handlers add to the same counter, which already stands at 1 from a.SetEnable. It staying
  // at 1 after Assign therefore shows that neither object fired, even though b went from disabled
  // to enabled.
  b.OnEnableChange = [&](vcl::TObject*) { ++switched; };
  b.Assign(&a);
  EXPECT_TRUE(b.Enable());
  EXPECT_EQ(b.ReshowDelay, 300);
  EXPECT_EQ(b.Transparency, 0) << "not copied";
  EXPECT_EQ(switched, 1) << "Assign sets the field without the event";

  TShowModified m, n;
  EXPECT_FALSE(m.Enabled);
  EXPECT_EQ(m.Color(), TColor(0x00FFFF));
  int notes = 0;
  // The handler is set on m only and counted right after SetColor, so neither the direct write to
  // Enabled nor the Assign to n plays a part in this count.
  m.OnChange = [&](vcl::TObject*) { ++notes; };
  m.SetColor(0x0000FF);
  EXPECT_EQ(notes, 1);
  m.Enabled = true;
  n.Assign(&m);
  EXPECT_TRUE(n.Enabled);
  EXPECT_EQ(n.Color(), TColor(0x0000FF));

  TGridProgressAppearance p, q;
  // TColor holds red in the low byte and blue in the high one, so 0x0000FF is red and 0xFF0000 is
  // blue, the reverse of the usual web notation.
  EXPECT_EQ(p.CompleteColor, TColor(0x0000FF));
  EXPECT_EQ(p.CompleteFontColor, TColor(0xFF0000));
  EXPECT_EQ(p.UnCompleteColor, clNone);
  EXPECT_EQ(p.UnCompleteFontColor, vcl::clWindowText);
  EXPECT_EQ(p.Level2Color, TColor(0x53A9FF));
  EXPECT_EQ(p.Level3ColorTo, TColor(0xCACAFF));
  EXPECT_EQ(p.Level1Perc, 70);
  EXPECT_EQ(p.Level2Perc, 90);
  EXPECT_FALSE(p.ShowBorder);
  EXPECT_EQ(p.Steps, 11);
  int repaints = 0;
  // Only q is listened to. Steps and Stacked both differ from q's values, and the single report
  // expected below covers the two together.
  q.OnChange = [&](vcl::TObject*) { ++repaints; };
  p.Steps = 5;
  p.Stacked = true;
  q.Assign(&p);
  EXPECT_EQ(q.Steps, 5);
  EXPECT_TRUE(q.Stacked);
  EXPECT_EQ(repaints, 1);
}

TEST(GridSettings, FilterConditionsAndDropDown) {
  TFilter filter;
  TFilterData* first = filter.Add();
  EXPECT_EQ(first->Column, 0);
  EXPECT_TRUE(first->CaseSensitive);
  EXPECT_EQ(first->Data, fcVirtual);
  EXPECT_EQ(first->Operation, foSHORT);
  first->Condition = ">5";
  // ColumnFilter looks for an entry with the given column and adds one when there is none. Column
  // 3 has no entry yet, so the count goes from 1 to 2; asking again must return the same object.
  TFilterData* onThree = filter.ColumnFilter(3);
  EXPECT_EQ(filter.Count(), 2);
  EXPECT_EQ(onThree->Column, 3);
  EXPECT_EQ(filter.ColumnFilter(3), onThree) << "found, not added again";
  // A fresh entry has column 0, so the one from Add is found here. The pointer was taken before
  // the second entry was added, so entries must keep their address while the list grows.
  EXPECT_EQ(filter.ColumnFilter(0), first);
  onThree->Condition = "A*";
  onThree->Prefix = "$";
  onThree->Operation = foOR;
  onThree->Data = fcStripHTML;

  TFilter copy;
  // The target starts with an entry of its own. Assign has to replace the list, giving 2 entries,
  // and not append to it, which would give 3.
  copy.Add()->Condition = "old";
  copy.Assign(filter);
  // The checks below index entries 0 and 1, so a wrong count must stop the test here.
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.Items(0)->Condition, ">5");
  EXPECT_EQ(copy.Items(1)->Condition, "A*");
  EXPECT_EQ(copy.Items(1)->Prefix, "$");
  EXPECT_EQ(copy.Items(1)->Operation, foOR);
  EXPECT_EQ(copy.Items(1)->Data, fcStripHTML);

  TFilterDropDown a, b;
  EXPECT_FALSE(a.AutoSize);
  EXPECT_EQ(a.Color, vcl::clWindow);
  EXPECT_EQ(a.Height, 150);
  EXPECT_EQ(a.Width, 150);
  int changes = 0;
  a.OnChange = [&](vcl::TObject*) { ++changes; };
  vcl::TBitmap glyph;
  glyph.SetSize(8, 8);
  a.SetGlyph(&glyph);
  // At least one report is required, not exactly one, which leaves room for the glyph to report
  // more than once while it is being set.
  EXPECT_GE(changes, 1);
  EXPECT_EQ(a.Glyph()->Width(), 8);
  a.AutoSize = true;
  a.Height = 200;
  a.Font()->SetSize(15);
  b.Assign(&a);
  EXPECT_EQ(b.Height, 200);
  EXPECT_EQ(b.Font()->Size(), 15);
  EXPECT_FALSE(b.AutoSize) << "not copied";
  EXPECT_TRUE(b.Glyph()->Empty()) << "not copied";
}

TEST(GridSettings, TheGridMakesAndCopiesThem) {
  auto* form = new vcl::TForm(vcl::Application, 0);
  auto* a = new TVadOdizadEzev(form);
  auto* b = new TVadOdizadEzev(form);
  // The pointers are asserted, not just expected, because the lines after the loop go straight
  // through several of them.
  for (auto* g : {a, b}) {
    ASSERT_NE(g->SearchFooter(), nullptr);
    ASSERT_NE(g->FloatingFooter(), nullptr);
    ASSERT_NE(g->SortSettings(), nullptr);
    ASSERT_NE(g->DragDropSettings(), nullptr);
    ASSERT_NE(g->DragScrollOptions(), nullptr);
    ASSERT_NE(g->Bands(), nullptr);
    ASSERT_NE(g->Grouping(), nullptr);
    ASSERT_NE(g->BackGround(), nullptr);
    ASSERT_NE(g->ProgressAppearance(), nullptr);
    ASSERT_NE(g->Filter(), nullptr);
    ASSERT_NE(g->Balloon(), nullptr);
    ASSERT_NE(g->ShowModified(), nullptr);
    ASSERT_NE(g->FilterDropDown(), nullptr);
  }
  // Each value differs from what a new grid has, for instance Steps 3 against 11 and Width 99
  // against 150. A settings object left out of the grid's own Assign would show up as its starting
  // value in b.
  a->SortSettings()->Column = 2;
  a->Grouping()->MergeHeader = true;
  a->Bands()->SetActive(true);
  a->Filter()->ColumnFilter(1)->Condition = "x";
  a->DragScrollOptions()->Active = true;
  a->FilterDropDown()->Width = 99;
  a->ProgressAppearance()->Steps = 3;
  b->Assign(a);
  EXPECT_EQ(b->SortSettings()->Column, 2);
  EXPECT_TRUE(b->Grouping()->MergeHeader);
  EXPECT_TRUE(b->Bands()->Active());
  ASSERT_EQ(b->Filter()->Count(), 1);
  EXPECT_EQ(b->Filter()->Items(0)->Condition, "x");
  EXPECT_TRUE(b->DragScrollOptions()->Active);
  EXPECT_EQ(b->FilterDropDown()->Width, 99);
  EXPECT_EQ(b->ProgressAppearance()->Steps, 3);
  // The form owns both grids, so freeing it frees them too.
  vcl::Free(form);
}

// The progress look tells its owner of each change through its setters,
// and of nothing when a value is set again.
TEST(GridSettings, ProgressAppearanceSettersNotifyOnlyOfChanges) {
  TGridProgressAppearance look;
  std::vector<std::string> heard;
  // The handler reads the values back from the object, so the strings also show that a setter
  // stores its value before it notifies: the first report already says 5, not the starting 11.
  look.OnChange = [&](vcl::TObject*) { heard.push_back(std::to_string(look.Steps) + "/" + std::to_string(look.Level1Perc)); };
  look.SetSteps(5);
  look.SetSteps(5);
  look.SetLevel1Perc(60);
  look.SetShowBorder(false);
  look.SetShowBorder(true);
  look.SetUnCompleteColor(clNone);
  // Five setters after the first are expected to add only two reports. The second SetSteps,
  // SetShowBorder(false) and SetUnCompleteColor(clNone) set what is already there. "5/60" appears
  // twice because turning the border on is a change, but one the string does not contain.
  EXPECT_EQ(heard, (std::vector<std::string>{"5/70", "5/60", "5/60"}));
  EXPECT_TRUE(look.ShowBorder);
}

// The floating footer shows the last row, so a new row count carries its
// texts to the new last row and empties the old one.
TEST(GridSettings, AVisibleFloatingFooterMovesWithTheLastRow) {
  auto* form = new vcl::TForm(vcl::Application, 0);
  auto* grid = new TVadOdizadEzev(form);
  grid->SetRowCount(10);
  grid->SetCells(1, 9, "total");
  grid->SetCells(2, 9, "42");
  grid->SetCells(1, 5, "data");
  grid->SetRowCount(12);  // the footer is not shown: nothing moves
  EXPECT_EQ(grid->Cells(1, 9), "total");
  EXPECT_EQ(grid->Cells(1, 11), "");
  // Back to 10 rows, so that row 9, which still holds the texts, is the last row again before the
  // footer is shown.
  grid->SetRowCount(10);

  grid->FloatingFooter()->Visible = true;
  // The last row moves from 9 to 11. Row 9 must end up empty, or the totals would stand among the
  // data rows as well.
  grid->SetRowCount(12);
  EXPECT_EQ(grid->Cells(1, 11), "total");
  EXPECT_EQ(grid->Cells(2, 11), "42");
  EXPECT_EQ(grid->Cells(1, 9), "");
  EXPECT_EQ(grid->Cells(2, 9), "");
  EXPECT_EQ(grid->Cells(1, 5), "data");
  // The last row goes from 11 to 7. Row 11 no longer exists afterwards, so its texts have to be
  // carried over despite the removal, while row 5 lies outside the move and keeps its text.
  grid->SetRowCount(8);  // fewer rows: the footer texts come along
  EXPECT_EQ(grid->Cells(1, 7), "total");
  EXPECT_EQ(grid->Cells(1, 5), "data");
  vcl::Free(form);
}

// The sort format and the search footer's report reach the owner through
// the grid's operations, with the grid as Sender and the values as passed.
TEST(GridSettings, FormatAndSearchOperationsFireTheirEvents) {
  auto* form = new vcl::TForm(vcl::Application, 0);
  auto* grid = new TVadOdizadEzev(form);
  TSortStyle style = ssAutomatic;
  AnsiString prefix, suffix;
  grid->GetFormat(2, style, prefix, suffix);  // no handler: unchanged
  EXPECT_EQ(style, ssAutomatic);
  grid->OnGetFormat = [&](vcl::TObject* sender, Integer col, TSortStyle& s, AnsiString& p, AnsiString& x) {
    EXPECT_EQ(sender, grid);
    EXPECT_EQ(col, 2);
    // A wrong column would also give ssRaw, so the style check after the call fails along with the
    // column check inside the handler.
    s = col == 2 ? ssFinancial : ssRaw;
    p = "$";
    x = " USD";
  };
  grid->GetFormat(2, style, prefix, suffix);
  EXPECT_EQ(style, ssFinancial);
  EXPECT_EQ(prefix, "$");
  EXPECT_EQ(suffix, " USD");

  std::vector<std::tuple<AnsiString, Integer, Integer, TSearchAction>> reports;
  grid->SearchFooterAction("x", 1, 1, saFindFirst);  // no handler: nothing
  grid->OnSearchFooterAction = [&](vcl::TObject* sender, const AnsiString& v, Integer c, Integer r, TSearchAction a) {
    EXPECT_EQ(sender, grid);
    reports.emplace_back(v, c, r, a);
  };
  grid->SearchFooterAction("volt", 3, 4, saFindNext);
  // The call made before the handler was set must not turn up later, so exactly one report is
  // expected. The assertion also guards the access to reports[0].
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], std::make_tuple(AnsiString("volt"), 3, 4, saFindNext));
  vcl::Free(form);
}

// The grid's references to an image list and a menu are forgotten when
// those go first, and leave them alone when the grid goes first; the row
// indicator is a copy.
TEST(GridSettings, ReferencedComponentsAndTheRowIndicator) {
  // Both orders of destruction are run, each with a fresh form. A component freed by hand leaves
  // its owner's list, so freeing the form at the end does not free it a second time.
  for (bool gridFirst : {false, true}) {
    auto* form = new vcl::TForm(vcl::Application, 0);
    auto* grid = new TVadOdizadEzev(form);
    auto* images = new vcl::TImageList(form);
    auto* menu = new vcl::TPopupMenu(form);
    EXPECT_EQ(grid->GridImages(), nullptr);
    EXPECT_EQ(grid->FixedDropDownMenu(), nullptr);
    grid->SetGridImages(images);
    grid->SetFixedDropDownMenu(menu);
    EXPECT_EQ(grid->GridImages(), images);
    EXPECT_EQ(grid->FixedDropDownMenu(), menu);
    if (gridFirst) {
      vcl::Free(grid);
      vcl::Free(images);  // no notice to a grid that is gone
      vcl::Free(menu);
    } else {
      vcl::Free(images);
      vcl::Free(menu);
      EXPECT_EQ(grid->GridImages(), nullptr);
      EXPECT_EQ(grid->FixedDropDownMenu(), nullptr);
    }
    vcl::Free(form);
  }
  auto* form = new vcl::TForm(vcl::Application, 0);
  auto* grid = new TVadOdizadEzev(form);
  EXPECT_TRUE(grid->RowIndicator()->Empty());
  vcl::TBitmap arrow;
  arrow.SetSize(8, 12);
  grid->SetRowIndicator(&arrow);
  // The source is shrunk after the call. The grid must still report 8 x 12, which a mere reference
  // to arrow would not.
  arrow.SetSize(1, 1);
  EXPECT_EQ(grid->RowIndicator()->Width(), 8);
  EXPECT_EQ(grid->RowIndicator()->Height(), 12);
  vcl::Free(form);
}

// The sort settings of a grid: Show repaints the grid, a header colour that
// changes repaints the last fixed row, and the sort row is at most the
// number of fixed rows.
TEST(GridSettings, TheSortSettingsRepaintAndKeepTheSortRowInTheFixedRows) {
  vcl::TForm* form = new vcl::TForm(vcl::Application, 0);
  form->SetBounds(0, 0, 400, 300);
  auto* grid = new TVadOdizadEzev(form);
  grid->SetParent(form);
  grid->SetBounds(0, 0, 380, 280);
  grid->SetRowCount(6);
  grid->SetFixedRows(2);
  form->Show();
  // The first painting is let through before the handler is installed, so that rowsDrawn later
  // holds only what a change in the table caused.
  vcl::Application->ProcessMessages();
  std::set<Integer> rowsDrawn;
  grid->OnDrawCell = [&](vcl::TObject*, Integer, Integer row, const vcl::TRect&, vcl::TGridDrawState) {
    rowsDrawn.insert(row);
  };
  TSortSettings& s = *grid->SortSettings();
  // The cases share one grid and run in order: "the same header colour" is the same only because
  // the case before it set that colour. With two fixed rows the last one is row 1; row 5, the last
  // of six, stands for a repaint that reaches the data rows.
  struct Case {
    const char* name;
    std::function<void()> change;
    Integer rowRepainted;  // -1: nothing is repainted
  } cases[] = {
      {"Show", [&] { s.SetShow(true); }, 5},
      {"a new header colour", [&] { s.SetHeaderColor(0x00FF00); }, 1},
      {"the same header colour", [&] { s.SetHeaderColor(0x00FF00); }, -1},
      {"a new mirror colour-to", [&] { s.SetHeaderMirrorColorTo(0x0000FF); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rowsDrawn.clear();
    c.change();
    // Repaints arrive through the message queue, so without this call the set would be empty for
    // each case. The check then asks only that the named row was drawn; other rows may have been
    // drawn too.
    vcl::Application->ProcessMessages();
    if (c.rowRepainted < 0)
      EXPECT_TRUE(rowsDrawn.empty());
    else
      EXPECT_EQ(rowsDrawn.count(c.rowRepainted), 1u);
  }

  s.SetRow(1);
  s.SetRow(2);  // as many as there are fixed rows
  EXPECT_EQ(s.Row(), 2);
  try {
    s.SetRow(3);
    ADD_FAILURE() << "a sort row below the fixed rows was taken";
  } catch (const rtl::Exception& e) {
    EXPECT_STREQ(e.what(), "Sort row should be smaller than number of fixed rows");
  }
  // The refused 3 must not have been stored: the row is still the 2 set before.
  EXPECT_EQ(s.Row(), 2);
  vcl::Free(form);
}

// The link settings repaint the grid when what they change shows: the
// colour and the full address only while links show.
TEST(GridSettings, TheLinkSettingsRepaintWhatTheyChange) {
  vcl::TForm* form = new vcl::TForm(vcl::Application, 0);
  form->SetBounds(0, 0, 400, 300);
  auto* grid = new TVadOdizadEzev(form);
  grid->SetParent(form);
  grid->SetBounds(0, 0, 380, 280);
  grid->SetCells(1, 1, "http://example.org");
  form->Show();
  vcl::Application->ProcessMessages();
  bool drawn = false;
  grid->OnDrawCell = [&](vcl::TObject*, Integer, Integer, const vcl::TRect&, vcl::TGridDrawState) { drawn = true; };
  // The order matters, as each case builds on the state left by the earlier ones. SetURLShow and
  // SetURLShowInText repaint only on a change, and SetURLColor only on a change while links show.
  // SetURLFull repaints while links show even if the value stays: it was already set to true in
  // the second case, without a repaint, and setting it again in the seventh draws.
  struct Case {
    const char* name;
    std::function<void()> change;
    bool repainted;
  } cases[] = {
      {"a colour while links do not show", [&] { grid->SetURLColor(0x00FF00); }, false},
      {"the full address while links do not show", [&] { grid->SetURLFull(true); }, false},
      {"links shown", [&] { grid->SetURLShow(true); }, true},
      {"links shown again", [&] { grid->SetURLShow(true); }, false},
      {"a new colour", [&] { grid->SetURLColor(0x0000FF); }, true},
      {"the same colour", [&] { grid->SetURLColor(0x0000FF); }, false},
      {"the full address, also unchanged", [&] { grid->SetURLFull(true); }, true},
      {"addresses in the text", [&] { grid->SetURLShowInText(true); }, true},
      {"addresses in the text again", [&] { grid->SetURLShowInText(true); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared before each change, so a repaint from one case cannot count for the next.
    drawn = false;
    c.change();
    vcl::Application->ProcessMessages();
    EXPECT_EQ(drawn, c.repainted);
  }
  // The setters store their values whether or not they repaint; the colour is the one from the
  // fifth case, which replaced the one set while links were hidden.
  EXPECT_EQ(grid->URLColor(), 0x0000FF);
  EXPECT_TRUE(grid->URLShow());
  EXPECT_TRUE(grid->URLFull());
  EXPECT_TRUE(grid->URLShowInText());
  vcl::Free(form);
}
