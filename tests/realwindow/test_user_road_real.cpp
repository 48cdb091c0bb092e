// A new user's whole road through the window, on pages of his own: a
// project made with New Project, four pages typed from nothing (a heading
// from the style box, bold, italic and a colour from the ribbon, a bulleted
// and a numbered list, a table from Insert Table, a GIF and a JPEG from
// Insert Picture, links between the pages, an anchor), a sheet of the
// user's own linked from two pages in the HTML view and a rule added in the
// Stylesheet view, every module tag the palette offers, a cut on one page
// pasted into another, each page taken round the Visual, HTML, Stylesheet
// and preview views; then everything saved, the project closed and opened
// again, each page read back by python3-html5lib as typed, and the image
// built from the Target page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "DialogScript.h"
#include "GridCellClick.h"
#include "grid/GridComponent.h"
#include "RealWindowRig.h"
#include "core/forms/CustTagEditU.h"
#include "htmledit/control/psHtmlEdit.h"
#include "htmledit/view/psBodyNode.h"
#include "htmledit/view/psImageNode.h"
#include "ide/CategoryButtons.h"
#include "ide/CommandForms.h"
#include "ide/InsertAnchorDlg.h"
#include "ide/InsertPictureDlg.h"
#include "ide/InsertTableDlg.h"
#include "memo/LumMemo.h"
#include "memo/LumMemoSource.h"
#include "rtl/Files.h"
#include "support/WexCheckTree.h"
#include "vcl/ComCtrls.h"
#include "vcl/StdCtrls.h"
#include "vcl/TreeView.h"
#include "vcl/Spin.h"
#include "../testkit/CommandOutput.h"
#include "../testkit/EngineBoxes.h"
#include "../testkit/SourceViewShots.h"

using namespace idetest;
namespace fs = std::filesystem;

// A namespace of its own: the suites are compiled together, and their own
// helpers of the same names must not meet these.
namespace userroad {

// A command that asks for a file, answered by typing its name.
void RunWithFile(RealWindow& w, vcl::TBasicAction* command, const std::string& name) {
  const bool seen = OpenAndAnswerItsFileDialog(w.Input(), [&] { w.ClickCommand(command); },
                                               [&](QFileDialog* d) { TypeIntoFileDialog(w, d, name); });
  EXPECT_TRUE(seen) << "no file dialog came up for " << name;
  w.Input().Settle();
}

// A GIF of four colours as a paint program writes one without packing:
// each pixel's code follows a clear code, so every code keeps three bits.
std::string StripedGif(int width, int height) {
  std::string g = "GIF89a";
  const auto word = [&g](int v) {
    g += static_cast<char>(v & 0xff);
    g += static_cast<char>((v >> 8) & 0xff);
  };
  word(width);
  word(height);
  g += static_cast<char>(0x91);  // a table of four colours follows
  g += '\0';
  g += '\0';
  const unsigned char colours[] = {255, 255, 255, 0, 160, 0, 0, 0, 200, 0, 0, 0};
  g.append(reinterpret_cast<const char*>(colours), sizeof colours);
  g += ',';
  word(0);
  word(0);
  word(width);
  word(height);
  g += '\0';
  g += '\2';  // the smallest code size: clear is 4, end 5
  std::string data;
  unsigned bits = 0, filled = 0;
  const auto put = [&](unsigned code) {
    bits |= code << filled;
    filled += 3;
    while (filled >= 8) {
      data += static_cast<char>(bits & 0xff);
      bits >>= 8;
      filled -= 8;
    }
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      put(4);
      put(y % 4 < 2 ? 1 : 0);  // green and white stripes
    }
  put(5);
  if (filled > 0) data += static_cast<char>(bits & 0xff);
  for (size_t at = 0; at < data.size(); at += 255) {
    const size_t n = std::min<size_t>(255, data.size() - at);
    g += static_cast<char>(n);
    g += data.substr(at, n);
  }
  g += '\0';
  g += ';';
  return g;
}

// A click on a tab of the page control (Visual, HTML, Stylesheet, the
// preview).
void ClickViewTab(RealWindow& w, vcl::TTabSheet* sheet) {
  ide::Tfrm_Main* form = w.Form();
  const vcl::TRect tab = form->PageControl->TabRect(sheet->TabIndex());
  w.Input().Click(form->PageControl->Widget(), QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
  w.Input().Settle();
  EXPECT_TRUE(w.Input().WaitFor([&] { return form->PageControl->ActivePage() == sheet; }))
      << "the " << sheet->Caption() << " tab did not open";
}

void SaveByKeys(RealWindow& w) {
  w.Input().Key(Qt::Key_S, Qt::ControlModifier);
  w.Input().Settle();
}

// A page of the project opened by a double click on its entry in the
// project tree.
void OpenFromTree(RealWindow& w, const std::string& name) {
  ide::Tfrm_Main* form = w.Form();
  if (!form->ProjectDisplay->Showing()) w.PinToolPanel(form->ProjectManagerTab);
  vcl::TTreeNode* node = nullptr;
  for (vcl::TTreeNode* n = form->ProjectDisplay->Items()->GetFirstNode(); n; n = n->GetNext())
    if (n->Text() == name) node = n;
  ASSERT_NE(node, nullptr) << name << " is not in the project tree";
  const vcl::TRect r = node->DisplayRect(true);
  const vcl::TPoint p = form->ProjectDisplay->ClientToScreen({r.Left + 6, (r.Top + r.Bottom) / 2});
  w.Input().DoubleClickAt(QPoint(p.X, p.Y));
  ASSERT_TRUE(w.Input().WaitFor([&] { return rtl::ExtractFileName(form->PageFileName()) == name; }))
      << name << " did not open";
  w.Input().Settle();
}

// A new page of the project, made with New and named in its file dialog,
// the caret put into it.
void NewPage(RealWindow& w, const std::string& folder, const std::string& name) {
  RunWithFile(w, w.Form()->NewAct, folder + name);
  ASSERT_EQ(w.Form()->PageFileName(), folder + name);
  w.Input().Click(w.Form()->HTMLEdit->Widget(), QPoint(40, 20));
}

// Words selected from the start of the first to the end of the last, by
// a click and Shift+clicks' keyboard equivalent: the caret put before
// first, then Shift+Right over the text.
void SelectText(RealWindow& w, const std::string& text) {
  w.ClickText(text);
  for (size_t i = 0; i < text.size(); ++i) w.Input().Key(Qt::Key_Right, Qt::ShiftModifier);
}

// A picture put in with Insert Picture, chosen with Browse.
void InsertPicture(RealWindow& w, const std::string& file) {
  ModalSteps steps(w.Input());
  steps.On<ide::TfrmInsertPicture>("Insert Picture", [&](ide::TfrmInsertPicture* d) {
    const bool browsed = OpenAndAnswerItsFileDialog(w.Input(), [&] { w.Input().Click(d->Button1->Widget()); },
                                                    [&](QFileDialog* f) { TypeIntoFileDialog(w, f, file); });
    EXPECT_TRUE(browsed) << "Browse showed no file dialog";
    w.Input().Settle();
    w.Shot("picture-chosen");
    w.Input().Click(d->btnOk->Widget());
  });
  steps.Start();
  w.ClickCommand(w.Form()->ImageAct);
  w.Input().Settle();
  EXPECT_TRUE(steps.Done()) << steps.Pending();
}

// The selection made a link to address with Make Hyperlink and the
// address typed into the ribbon's link box.
void MakeLink(RealWindow& w, const std::string& words, const std::string& address) {
  SelectText(w, words);
  w.ClickCommand(w.Form()->btnHyperlink);
  ASSERT_TRUE(w.Input().WaitFor([&] { return w.Form()->ed_LinkHRef->Focused(); })) << "the link box took no keys";
  w.Input().Type(address);
  w.Input().Key(Qt::Key_Return);
  w.Input().Settle();
}

// Every module tag of the palette, one after another at the caret, each
// followed by a typed space; each tag's parameter dialog answered with Ok.
// The captions of those that asked.
std::vector<std::string> InsertEveryPaletteTag(RealWindow& w, std::vector<std::string>& captions) {
  ide::TCategoryButtons* palette = w.Form()->InsertHTMLpanel;
  for (rtl::Integer c = 0; c < palette->CategoryCount(); ++c)
    for (const auto& item : palette->Category(c).Items) captions.push_back(item.Caption);
  std::vector<std::string> asked;
  for (const std::string& caption : captions) {
    SCOPED_TRACE(caption);
    const bool dialog = w.AnswerModalForm(
        "frmCustTagEdit", [&] { w.ClickPaletteItem(caption); },
        [&](vcl::TCustomForm* form) {
          auto* d = dynamic_cast<core::TfrmCustTagEdit*>(form);
          // A value the dialog leaves empty is the user's to give.
          TypeTheTagValuesLeftEmpty(w, d);
          w.Shot("tag-dialog");
          w.Input().Click(d->OkButt->Widget());
        });
    if (dialog) asked.push_back(caption);
    w.Input().Settle();
    w.Input().Type(" ");
  }
  return asked;
}

// The module tag pictures of the page, in tree order.
void CollectPictures(htmlview::TpsWindow* node, std::vector<htmlview::TpsImageNode*>& out) {
  if (!node) return;
  if (auto* picture = dynamic_cast<htmlview::TpsImageNode*>(node)) out.push_back(picture);
  for (htmlview::Integer i = 0; i < node->ChildCount(); ++i) CollectPictures(node->Child(i), out);
}

// The pictures the visual view shows for the page, opened from the tree.
size_t PicturesShown(RealWindow& w, const std::string& page) {
  OpenFromTree(w, page);
  std::vector<htmlview::TpsImageNode*> shown;
  CollectPictures(w.Form()->HTMLEdit->RootWindow(), shown);
  return shown.size();
}

// The bodies of the pages as a browser reads them (page_text.py), one each.
std::vector<std::string> BodiesAsRead(const std::vector<std::string>& pages) {
  std::string command = "/usr/bin/python3 " TOLVANE_SOURCE_DIR "/tests/realwindow/page_text.py";
  for (const std::string& p : pages) command += " '" + p + "'";
  const std::string out = testkit::CommandOutput(command + " 2>&1");
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = out.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(out.substr(start, nl - start));
  return lines;
}

// The module's tags of a saved page, in order.
std::vector<std::string> ModuleTags(const std::string& html) {
  std::vector<std::string> tags;
  const std::regex tag("<!--\\([^>]*\\)-->");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), tag); it != std::sregex_iterator(); ++it)
    tags.push_back(it->str());
  return tags;
}

// Fault: the editor never asked its owner how a split block's classes
// go, so Enter (Shift+Enter, a new block) at the end of a heading made
// with the style box began another heading, and every paragraph typed
// after it, the list items too, came out as headings. At the end or in the
// middle of the block the new block has no class; at its start the
// heading stays a heading.
TEST(UserRoad, ABlockBegunInAHeadingIsAParagraph) {
  struct Row {
    const char* where;
    const char* word;  // the caret goes to its start, or its end
    bool atEnd;
    const char* saved;
  };
  const Row rows[] = {
      {"at the end", "farm", true, "<p class=\"h1\"> Tank farm </p> <p> Zq </p>"},
      {"in the middle", "farm", false, "<p class=\"h1\"> Tank </p> <p> Zqfarm </p>"},
      {"at the start", "Tank", false, "<p class=\"h1\"> ZqTank farm </p>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.where);
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    const std::string page =
        w.OpenPage("heading.htm", "<html><head><title>Tanks</title></head><body><p>Tank farm</p></body></html>");
    w.ClickText("farm", true);
    w.PickFromCombo(w.Form()->Cb_RibbonStyle, "h1");
    w.ClickText(row.word, row.atEnd);
    w.Input().Key(Qt::Key_Return, Qt::ShiftModifier);
    w.Input().Type("Zq");
    w.Shot(std::string("split-") + row.word + (row.atEnd ? "-end" : "-start"));
    SaveByKeys(w);
    const std::string body = FlatBody(Slurp(page));
    if (std::string(row.where) == "at the start")
      EXPECT_EQ(body.substr(body.rfind("<p")), row.saved) << body;
    else
      EXPECT_EQ(body, row.saved);
  }
}

TEST(UserRoad, FourTypedPagesComeBackAsTypedAndBuildTheImage) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  testkit::RealInput& input = w.Input();
  ide::CreateCommandForms();
  const std::string folder = w.Folders().Root() + "road/";
  const std::string pictures = w.Folders().Root() + "pictures/";
  fs::create_directories(folder);
  fs::create_directories(pictures);
  std::ofstream(pictures + "tank.gif", std::ios::binary) << StripedGif(24, 16);
  QImage jpeg(40, 24, QImage::Format_RGB32);
  jpeg.fill(QColor(0, 0, 200));
  ASSERT_TRUE(jpeg.save(QString::fromStdString(pictures + "pump.jpg"), "JPEG"));
  ASSERT_FALSE(QImage(QString::fromStdString(pictures + "tank.gif")).isNull()) << "the GIF made here does not read";

  // --- New Project in a folder of the user's own ---
  RunWithFile(w, form->NewPrjAct, folder + "road.PJT");
  ASSERT_EQ(form->PageFileName(), folder + "index.htm");
  w.Shot("new-project");

  // --- home.htm: a heading, formatted words, a link, a bulleted list, a GIF
  {
    SCOPED_TRACE("home.htm");
    NewPage(w, folder, "home.htm");
    input.Type("Tank farm");
    w.PickFromCombo(form->Cb_RibbonStyle, "h1");
    w.ClickText("Tank farm", true);
    input.Key(Qt::Key_Return, Qt::ShiftModifier);
    input.Type("Pumps keep the tanks full");
    w.DoubleClickText("Pumps");
    w.ClickCommand(form->ac_Bold);
    w.DoubleClickText("tanks");
    w.ClickCommand(form->ac_Italic);
    w.DoubleClickText("full");
    w.ClickColorCommand(form->FontColorAct, "#c00000");
    w.Shot("home-formatted");
    w.ClickText("full", true);
    input.Key(Qt::Key_End);
    input.Key(Qt::Key_Return, Qt::ShiftModifier);
    input.Type("See the pump room");
    MakeLink(w, "pump room", "pumps.htm");
    w.Shot("home-linked");
    w.ClickText("room", true);
    input.Key(Qt::Key_End);
    input.Key(Qt::Key_Return, Qt::ShiftModifier);
    input.Type("north tank");
    input.Key(Qt::Key_Return);
    input.Type("south tank");
    w.ClickCommand(form->ac_UnorderedList);
    w.Shot("home-bullets");
    input.Key(Qt::Key_Return, Qt::ShiftModifier);
    input.Key(Qt::Key_Return, Qt::ShiftModifier);
    input.Type("Tank picture ");
    InsertPicture(w, pictures + "tank.gif");
    w.Shot("home-picture");
    SaveByKeys(w);
  }

  // --- pumps.htm: an anchor, a heading, a numbered list, a table, a JPEG
  {
    SCOPED_TRACE("pumps.htm");
    NewPage(w, folder, "pumps.htm");
    ASSERT_TRUE(w.AnswerModalForm(
        "InsertAnchorFrm", [&] { w.ClickCommand(form->btnHyperlinkAct); },
        [&](vcl::TCustomForm* f) {
          input.Type("top");
          w.Shot("anchor-dialog");
          input.Click(dynamic_cast<ide::TInsertAnchorFrm*>(f)->btnOk->Widget());
        }))
        << "no Insert Anchor dialog";
    input.Type("Pump room");
    w.PickFromCombo(form->Cb_RibbonStyle, "h2");
    w.ClickText("Pump room", true);
    input.Key(Qt::Key_Return, Qt::ShiftModifier);
    input.Type("first pump");
    input.Key(Qt::Key_Return);
    input.Type("second pump");
    w.ClickCommand(form->ac_OrderedList);
    w.Shot("pumps-numbered");
    input.Key(Qt::Key_Return, Qt::ShiftModifier);
    input.Key(Qt::Key_Return, Qt::ShiftModifier);
    input.Type("Back home");
    MakeLink(w, "home", "home.htm");
    w.ClickText("home", true);
    input.Key(Qt::Key_End);
    input.Key(Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_TRUE(w.AnswerModalForm(
        "frmInsertTable", [&] { w.ClickCommand(form->TableAct); },
        [&](vcl::TCustomForm* f) {
          // The dialog is made once a process and keeps what an earlier
          // test chose in it; the road starts from the dialog as a freshly
          // started program shows it.
          auto* d = dynamic_cast<ide::TfrmInsertTable*>(f);
          for (vcl::TComboBox* box : {d->cbTableClass, d->cbTableStyle, d->cbCellClass, d->cbCellStyle})
            box->SetText("None");
          d->edColumns->SetValue(3);
          d->edRows->SetValue(2);
          d->edWidth->SetValue(300);
          d->edCellSpacing->SetValue(1);
          d->edCellPadding->SetValue(5);
          input.Click(d->btnOk->Widget());
        }))
        << "no Insert Table dialog";
    for (const char* cell : {"Pump", "Flow", "State", "P1", "20"}) {
      input.Type(cell);
      input.Key(Qt::Key_Tab);
    }
    input.Type("on");
    w.Shot("pumps-table");
    input.Key(Qt::Key_End, Qt::ControlModifier);
    input.Type("Pump picture ");
    InsertPicture(w, pictures + "pump.jpg");
    w.Shot("pumps-picture");
    SaveByKeys(w);
  }

  // --- tags.htm: every tag of the palette, each with its picture
  std::vector<std::string> captions;
  {
    SCOPED_TRACE("tags.htm");
    NewPage(w, folder, "tags.htm");
    input.Type("Module says: ");
    w.PinToolPanel(form->insertPanel);
    const std::vector<std::string> asked = InsertEveryPaletteTag(w, captions);
    w.Shot("tags-inserted");
    ASSERT_FALSE(captions.empty());
    std::vector<htmlview::TpsImageNode*> shown;
    CollectPictures(form->HTMLEdit->RootWindow(), shown);
    EXPECT_EQ(shown.size(), captions.size()) << "not every tag shows its picture";
    // Only the tags without parameters go in without a dialog.
    for (const std::string& caption : captions)
      EXPECT_EQ(std::find(asked.begin(), asked.end(), caption) != asked.end(), caption != "Else" && caption != "EndIF")
          << caption;
    SaveByKeys(w);
    EXPECT_EQ(ModuleTags(Slurp(folder + "tags.htm")).size(), captions.size()) << Slurp(folder + "tags.htm");
  }

  // --- notes.htm: the sheet linked in the HTML view, a class from the
  // style box, words cut and pasted into home.htm
  // The sheet written beside the pages in a text editor. (Add's dialog
  // takes only pages, so it stays out of the project and of what the
  // module serves.)
  w.Folders().Write("road/site.css", ".note { color: #0000c0; }\nh1 { color: #008000; }\n");
  const auto linkSheet = [&] {
    ClickViewTab(w, form->ts_HTML);
    memo::TLumMemo* m = form->re_HTML;
    const testkit::TTextAt head = testkit::FindInView(m, "</head>");
    ASSERT_GE(head.Line, 0) << "the HTML view shows no </head>";
    input.Click(m->Widget(), QPoint(m->Width() / 2, m->Height() / 2));
    input.Key(Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < head.Line; ++i) input.Key(Qt::Key_Down);
    input.Key(Qt::Key_Home);
    for (int i = 0; i < head.Column; ++i) input.Key(Qt::Key_Right);
    input.Type("<link rel=\"stylesheet\" href=\"site.css\">");
    input.Key(Qt::Key_Return);
    w.Shot("sheet-linked");
    ClickViewTab(w, form->ts_HTMLEdit);
  };
  {
    SCOPED_TRACE("notes.htm");
    NewPage(w, folder, "notes.htm");
    input.Type("Notes for the crew");
    input.Key(Qt::Key_Return, Qt::ShiftModifier);
    input.Type("Check the valves weekly");
    input.Key(Qt::Key_Return, Qt::ShiftModifier);
    input.Type("Spare words to move");
    linkSheet();
    w.ClickText("valves");
    w.PickFromCombo(form->Cb_RibbonStyle, "h3");
    w.Shot("notes-classed");
    SelectText(w, "Spare words to move");
    input.Key(Qt::Key_X, Qt::ControlModifier);
    w.Shot("notes-cut");
    SaveByKeys(w);
    OpenFromTree(w, "home.htm");
    linkSheet();
    w.ClickText("Tank picture");
    input.Key(Qt::Key_V, Qt::ControlModifier);
    input.Key(Qt::Key_Return, Qt::ShiftModifier);
    w.Shot("home-pasted");
    // A rule of the page's own, added in the Stylesheet view.
    ClickViewTab(w, form->ts_Stylesheet);
    memo::TLumMemo* m = form->re_stylesheet;
    input.Click(m->Widget(), QPoint(m->Width() / 2, m->Height() / 2));
    input.Key(Qt::Key_End, Qt::ControlModifier);
    input.Key(Qt::Key_Return);
    input.Type(".tip { font-style: italic; }");
    w.Shot("home-rule-typed");
    ClickViewTab(w, form->ts_HTMLEdit);
    SaveByKeys(w);
  }

  // --- the round of the views on each page: nothing the page holds
  // changes, and the preview serves the tags expanded.
  for (const char* page : {"home.htm", "pumps.htm", "tags.htm", "notes.htm"}) {
    SCOPED_TRACE(std::string("round on ") + page);
    OpenFromTree(w, page);
    const std::string before = Slurp(folder + page);
    const std::vector<std::string> beforeRead = BodiesAsRead({folder + page});
    for (vcl::TTabSheet* sheet : {form->ts_HTML, form->ts_Stylesheet, form->ts_InternetExplorer, form->ts_HTMLEdit}) {
      ClickViewTab(w, sheet);
      w.Shot(std::string(page) + "-" + sheet->Name());
      if (sheet == form->ts_InternetExplorer) {
        const std::string served = Slurp(form->GetPreviewFileName());
        EXPECT_EQ(ModuleTags(served), std::vector<std::string>{}) << "the preview left module tags in";
      }
    }
    SaveByKeys(w);
    EXPECT_EQ(BodiesAsRead({folder + page}), beforeRead) << "the round changed the page";
    EXPECT_EQ(ModuleTags(Slurp(folder + page)), ModuleTags(before)) << "the round changed the page's tags";
  }

  // --- the visual view beside the served page: the heading a class of
  // the program's sheet makes, the class of the project's sheet.
  {
    SCOPED_TRACE("home.htm beside the engine");
    OpenFromTree(w, "home.htm");
    const std::map<std::string, testkit::EngineBox> engine = testkit::EngineBoxes(folder + "home.htm");
    for (const char* path : {"BODY/P0", "BODY/P1", "BODY/UL0/LI0"}) ASSERT_TRUE(engine.count(path)) << path;
    const QRect heading = w.TextRectInEditor("Tank farm");
    const QRect words = w.TextRectInEditor("Pumps keep");
    const QRect item = w.TextRectInEditor("north tank");
    ASSERT_FALSE(heading.isNull() || words.isNull() || item.isNull());
    EXPECT_NEAR(heading.height(), engine.at("BODY/P0").Height, 4) << "the heading is not as high as served";
    EXPECT_NEAR(words.top() - heading.top(), engine.at("BODY/P1").Top - engine.at("BODY/P0").Top, 4)
        << "the paragraph after the heading is not where the served page has it";
    EXPECT_NEAR(item.left() - heading.left(), engine.at("BODY/UL0/LI0").Left - engine.at("BODY/P0").Left, 4)
        << "the list is not indented as served";
  }

  // --- Save, Save Project, Close, the project opened again.
  SaveByKeys(w);
  w.ClickCommand(form->SavePrjAct);
  std::map<std::string, std::string> saved;
  for (const char* page : {"home.htm", "pumps.htm", "tags.htm", "notes.htm"}) saved[page] = Slurp(folder + page);
  {
    DialogScript none({"No", "No"});
    w.ClickCommand(form->CloseAct);
    input.Settle();
    w.Shot("closed");
    EXPECT_EQ(none.Asked(), std::vector<std::string>{}) << "closing a saved project asked";
    EXPECT_EQ(form->PageFileName(), "");
  }
  RunWithFile(w, form->OpenPrjAct, folder + "road.PJT");
  w.Shot("reopened");
  for (const char* page : {"home.htm", "pumps.htm", "tags.htm", "notes.htm"}) {
    SCOPED_TRACE(std::string("reopened ") + page);
    OpenFromTree(w, page);
    w.Shot(std::string("reopened-") + page);
    EXPECT_EQ(Slurp(folder + page), saved[page]) << "opening the page changed its file";
  }
  // Each page reads, to a browser, as the page the user meant.
  const std::vector<std::string> bodies =
      BodiesAsRead({folder + "home.htm", folder + "pumps.htm", folder + "notes.htm"});
  const std::string meant[] = {
      "<p class=\"h1\">Tank farm</p><p><b>Pumps</b> keep the <i>tanks</i> <span style=\"color:#c00000\">full</span></p>"
      "<p>See the <a href=\"pumps.htm\">pump room</a></p><ul><li>north tank</li><li>south tank</li></ul>"
      "<p>Spare words to move</p>"
      "<p>Tank picture <img src=\"tank.gif\" align=\"left\" width=\"24\" height=\"16\" alt=\"\"></p>",
      "<p class=\"h2\"><a name=\"top\"></a>Pump room</p><ol><li>first pump</li><li>second pump</li></ol>"
      "<p>Back <a href=\"home.htm\">home</a></p>"
      "<table width=\"300\" cellspacing=\"1\" cellpadding=\"5\"><tr><td>Pump</td><td>Flow</td><td>State</td></tr>"
      "<tr><td>P1</td><td>20</td><td>on</td></tr></table>"
      "<p>Pump picture <img src=\"pump.jpg\" align=\"left\" width=\"40\" height=\"24\" alt=\"\"></p>",
      "<p>Notes for the crew</p><p class=\"h3\">Check the valves weekly</p><p>&nbsp;</p>",
  };
  std::vector<std::string> meantPages;
  for (size_t i = 0; i < std::size(meant); ++i)
    meantPages.push_back(w.Folders().Write(
        "meant" + std::to_string(i) + ".htm",
        "<html><head><meta charset=\"utf-8\"><title>meant</title></head><body>" + meant[i] + "</body></html>"));
  const std::vector<std::string> meantBodies = BodiesAsRead(meantPages);
  ASSERT_EQ(bodies.size(), meantBodies.size());
  for (size_t i = 0; i < bodies.size(); ++i) EXPECT_EQ(bodies[i], meantBodies[i]);
  // The tags read back as the tags the palette made, one of each kind, and
  // the sheet is linked from the two pages that link it.
  EXPECT_EQ(ModuleTags(saved["tags.htm"]).size(), captions.size()) << saved["tags.htm"];
  EXPECT_EQ(PicturesShown(w, "tags.htm"), captions.size()) << "a tag does not show as its picture once reopened";
  for (const char* page : {"home.htm", "notes.htm"}) {
    const std::string tree = testkit::CommandOutput("/usr/bin/python3 " TOLVANE_SOURCE_DIR
                                                    "/tests/realwindow/html5tree.py '" + folder + page + "'");
    EXPECT_NE(tree.find("E 1 link href=site.css rel=stylesheet\n"), std::string::npos) << page << ":\n" << tree;
  }
  EXPECT_NE(saved["home.htm"].find(".tip"), std::string::npos) << "the rule of the Stylesheet view is lost";

  // --- the image, built from the Target page
  const std::string builder = std::string(TOLVANE_BUILD_DIR) + "/bin/tamblet";
  ASSERT_TRUE(rtl::FileExists(builder)) << "the image builder is not built";
  form->SetImageBuilder(builder);
  const std::string image = folder + "Download/data.cds";
  {
    bool accepted = false;
    const bool seen = OpenAndAnswerItsFileDialog(input, [&] { w.ClickCommand(form->CDFSAct); },
                                                 [&](QFileDialog*) {
                                                   accepted = true;
                                                   input.Key(Qt::Key_Return);
                                                 });
    EXPECT_TRUE(seen && accepted) << "Create Image asked for no file";
    input.Settle();
  }
  w.Shot("image-built");
  ASSERT_TRUE(rtl::FileExists(image)) << form->StatusBar->Panels()->Items(3)->Text();
  EXPECT_EQ(form->StatusBar->Panels()->Items(3)->Text(),
            "Image built: " + image + " (" + std::to_string(rtl::FileSize(image)) + " bytes)");
  const std::string built = Slurp(image);
  for (const char* name : {"home.htm", "pumps.htm", "tags.htm", "notes.htm", "tank.gif", "pump.jpg"})
    EXPECT_NE(built.find(name), std::string::npos) << name << " is not in the image";
}

}  // namespace userroad
