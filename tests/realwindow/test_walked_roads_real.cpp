// Roads a user takes once the first page stands, walked through the real
// window with pages of the test's own: a word taken into the dictionary
// from the spelling's menu, the simulator set up by hand and previewed
// with every kind of tag, a project reopened from the recent list after
// it was moved away, the image of a page whose name the module cannot
// hold, uploads to a module whose TFTP server fails in each way, and the
// module's settings changed while the module fails in each way.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <filesystem>
#include <memory>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../core/tftp/TftpdPeer.h"
#include "DeviceRig.h"
#include "DialogScript.h"
#include "FolderFiles.h"
#include "GridCellClick.h"
#include "LiveSmartTags.h"
#include "ProjectRig.h"
#include "RealWindowRig.h"
#include "controls/LumGlowButton.h"
#include "controls/LumMenus.h"
#include "core/PrjManagerU.h"
#include "core/VormekParamsU.h"
#include "core/forms/DeviceConfigU.h"
#include "core/forms/DeviceSelU.h"
#include "core/forms/VormekDevSetupU.h"
#include "htmledit/control/psHtmlEdit.h"
#include "ide/RecentItems.h"
#include "net/UDPServer.h"
#include "rtl/Files.h"
#include "rtl/IniFiles.h"
#include "spell/lx3Spell.h"
#include "support/MoxProgressDialog.h"
#include "vcl/ComCtrls.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"

using namespace idetest;
namespace fs = std::filesystem;

// A suggestion picked from the spelling's menu replaces its word in the
// saved page. A misspelt word taken into the dictionary from the menu (a
// right click on it, "Add"): it is no longer underlined on this page, nor
// on a page opened after, nor after the program is started again; the
// word is in the user's own dictionary in the settings folder. "Ignore
// All" on another word clears it for this run of the program only.
TEST(WalkedSpelling, AWordAddedFromTheMenuIsKnownOnEveryPageAndAfterARestart) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string settingsFolder = rtl::ExtractFilePath(w.Folders().SettingsFile());
  const std::string first =
      w.OpenPage("pumps.htm", "<html><body><p>The zorbulator feeds the quenchpipe with brwn water.</p></body></html>");
  htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
  SettleSmartTags(w.Input(), editor);
  w.Shot("marked");
  ASSERT_EQ(Underlined(editor), (std::vector<std::string>{"zorbulator", "quenchpipe", "brwn"}));

  // A suggestion picked from the menu takes the word's place.
  const RightClickMenus replaced = RightClickAndChoose(w, w.TextInEditor("brwn"), "brown");
  ASSERT_EQ(replaced.Seen.size(), 1u);
  SettleSmartTags(w.Input(), editor);
  w.Shot("replaced");
  EXPECT_EQ(Underlined(editor), (std::vector<std::string>{"zorbulator", "quenchpipe"}));

  const RightClickMenus added = RightClickAndChoose(w, w.TextInEditor("zorbulator"), "&Add");
  ASSERT_EQ(added.Seen.size(), 1u);
  SettleSmartTags(w.Input(), editor);
  w.Shot("added");
  EXPECT_EQ(Underlined(editor), std::vector<std::string>{"quenchpipe"});
  const RightClickMenus ignored = RightClickAndChoose(w, w.TextInEditor("quenchpipe"), "&Ignore All");
  ASSERT_EQ(ignored.Seen.size(), 1u);
  SettleSmartTags(w.Input(), editor);
  w.Shot("ignored");
  EXPECT_EQ(Underlined(editor), std::vector<std::string>{});
  // The page saved holds the suggestion; Add and Ignore All changed no word.
  w.ClickCommand(w.Form()->SaveAct);
  EXPECT_NE(FlatBody(Slurp(first)).find("<p> The zorbulator feeds the quenchpipe with brown water. </p>"),
            std::string::npos)
      << Slurp(first);

  w.OpenPage("tanks.htm", "<html><body><p>A zorbulator and a quenchpipe fill the tank.</p></body></html>");
  SettleSmartTags(w.Input(), w.Form()->HTMLEdit);
  w.Shot("second-page");
  EXPECT_EQ(Underlined(w.Form()->HTMLEdit), std::vector<std::string>{});

  DialogScript none(std::vector<std::string>{});
  RequestClose(w.Form());
  w.Restart();
  const std::string third =
      w.OpenPage("valves.htm", "<html><body><p>Each zorbulator has a quenchpipe.</p></body></html>");
  SettleSmartTags(w.Input(), w.Form()->HTMLEdit);
  w.Shot("after-restart");
  EXPECT_EQ(Underlined(w.Form()->HTMLEdit), std::vector<std::string>{"quenchpipe"});
  const std::set<std::string> custom = FilesIn(settingsFolder, ".adu");
  ASSERT_EQ(custom.size(), 1u) << "no user dictionary in " << settingsFolder;
  const std::string words = Slurp(settingsFolder + *custom.begin());
  EXPECT_NE(words.find("zorbulator"), std::string::npos) << words;
  EXPECT_EQ(words.find("quenchpipe"), std::string::npos) << words;
}

namespace {

// The preview page's paragraphs as the browser reads them: tags dropped,
// blanks folded.
std::vector<std::string> PreviewParagraphs(ide::Tfrm_Main* form) {
  const std::string html = Slurp(form->GetPreviewFileName());
  std::vector<std::string> out;
  for (size_t at = html.find("<p>"); at != std::string::npos; at = html.find("<p>", at + 1)) {
    const size_t end = html.find("</p>", at);
    std::string text, raw = html.substr(at + 3, end - at - 3);
    bool inTag = false;
    for (char c : raw) {
      if (c == '<') inTag = true;
      if (!inTag) {
        if (std::isspace(static_cast<unsigned char>(c))) {
          if (!text.empty() && text.back() != ' ') text += ' ';
        } else {
          text += c;
        }
      }
      if (c == '>') inTag = false;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out.push_back(text);
  }
  return out;
}

void ClickSheet(RealWindow& w, vcl::TTabSheet* sheet) {
  ide::Tfrm_Main* form = w.Form();
  const vcl::TRect tab = form->PageControl->TabRect(sheet->TabIndex());
  w.Input().Click(form->PageControl->Widget(), QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
  ASSERT_TRUE(w.Input().WaitFor([&] { return form->PageControl->ActivePage() == sheet; }));
}

// A value typed into a grid's cell as the user types it: a click on the
// cell, the text, Return.
void TypeIntoCell(RealWindow& w, grid::TVadOdizadEzev* grid, int col, int row, const std::string& text) {
  ClickGridCell(w, grid, col, row);
  w.Input().Type(text);
  w.Input().Key(Qt::Key_Return);
  w.Input().Settle();
}

// The frame's Refresh button clicked.
void ClickRefresh(RealWindow& w, core::TFrmVormekDevSetup* frame) {
  vcl::TControl* b = frame->Refresh;
  const vcl::TRect r = b->BoundsRect();
  w.Input().Click(b->Parent()->Widget(), QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  w.Input().Settle();
}

// A page with each kind of tag the palette offers.
const char kPlantPage[] =
    "<html><head><title>Plant</title></head><body>\n"
    "<p>Pump <!--(PIN 1)--></p>\n"
    "<p>Level <!--(PIN 2 ANALOG)--> V</p>\n"
    "<p>Flow <!--(PIN 2 ANALOG*2/4+1-0.5,2)--></p>\n"
    "<p>Valve <!--(PIN 3 shut/open)--></p>\n"
    "<p>Frame <!--(SERIAL DATA 1 3)--></p>\n"
    "<p><!--(IF PIN 4 = 1)-->Heater on<!--(ELSE)-->Heater off<!--(ENDIF)--></p>\n"
    "<p><!--(IF PIN 2 > 2.5)-->Tank full<!--(ELSE)-->Tank low<!--(ENDIF)--></p>\n"
    "<p><!--(IF SETPOINT = 42)-->At setpoint<!--(ELSE)-->Off setpoint<!--(ENDIF)--></p>\n"
    "<p>Set <!--(READ SETPOINT)--> port <!--(READ HTTP)--> name <!--(READ ID)--> lock <!--(READ PIN_LOCK4)--></p>\n"
    "<p><!--(EXEC PIN_OUTPUT5=1)-->Out <!--(READ PIN_OUTPUT5)--></p>\n"
    "</body></html>\n";

}  // namespace

// The simulator set up by hand in its side panel (pin states, volts, a
// lock, the HTTP port, the ID, the serial frame, a key of the user's own),
// then Refresh: the preview shows each kind of tag with the values set.
// The project saved, the program started again and the project reopened:
// the values the project file keeps come back (pins' states, volts and
// locks, the serial frame, the keys); the others (the HTTP port, the ID,
// a pin's direction) start again from their defaults.
TEST(WalkedSimulator, EachKindOfTagShowsTheValuesSetInThePanelAndTheProjectKeepsItsOwn) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  const std::string prj = w.Folders().Project() + "plant/plant.PJT";
  w.Folders().Write("plant/plant.htm", kPlantPage);
  WritePrj(prj, {{"plant.htm", true, true}});
  form->OpenProject(prj);
  w.Input().Settle();
  w.PinToolPanel(form->SimTab);
  core::TFrmVormekDevSetup* frame = form->SimulatorSetup;
  ClickSheet(w, form->ts_InternetExplorer);
  w.Shot("preview-defaults");

  struct Row {
    std::string before, after, reopened;
  };
  const std::vector<Row> rows = {
      {"Pump 0", "Pump 1", "Pump 1"},
      {"Level 0.00 V", "Level 3.20 V", "Level 3.20 V"},
      {"Flow 0.50", "Flow 2.10", "Flow 2.10"},
      {"Valve shut", "Valve open", "Valve open"},
      {"Frame", "Frame BCD", "Frame BCD"},
      {"Heater off", "Heater on", "Heater on"},
      {"Tank low", "Tank full", "Tank full"},
      {"Off setpoint", "At setpoint", "At setpoint"},
      {"Set port 80 name My ID lock 0", "Set 42 port 8080 name PumpA lock 1", "Set 42 port 80 name My ID lock 1"},
      {"Out 1", "Out 1", "Out 1"},
  };
  auto expectShown = [&](std::string Row::*column, const std::string& when) {
    const std::vector<std::string> shown = PreviewParagraphs(form);
    ASSERT_EQ(shown.size(), rows.size()) << when;
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(shown[i], rows[i].*column) << when << ", row " << i;
  };
  expectShown(&Row::before, "defaults");

  grid::TVadOdizadEzev* pins = frame->PinSettings;
  grid::TVadOdizadEzev* general = frame->GeneralSettings;
  TypeIntoCell(w, pins, 1, 1, "h");
  TypeIntoCell(w, pins, 2, 2, "3.2");
  TypeIntoCell(w, pins, 1, 3, "h");
  TypeIntoCell(w, pins, 1, 4, "h");
  TypeIntoCell(w, pins, 3, 4, "t");
  TypeIntoCell(w, general, 1, 1, "8080");
  TypeIntoCell(w, general, 1, 4, "PumpA");
  TypeIntoCell(w, general, 1, 6, "ABCDEF");
  TypeIntoCell(w, frame->KeyGrid, 0, 1, "SETPOINT");
  TypeIntoCell(w, frame->KeyGrid, 1, 1, "42");
  w.Shot("set-up");
  ClickRefresh(w, frame);
  w.Shot("refreshed");
  expectShown(&Row::after, "after Refresh");
  // The EXEC tag made pin 5 a high output, as the frame shows.
  EXPECT_EQ(pins->Cells(1, 5), "High");
  EXPECT_EQ(pins->Cells(4, 5), "Output");

  w.ClickCommand(form->SavePrjAct);
  {
    DialogScript none(std::vector<std::string>{});
    RequestClose(form);
    EXPECT_EQ(none.Asked(), std::vector<std::string>{});
  }
  w.Restart();
  form = w.Form();
  form->OpenProject(prj);
  w.Input().Settle();
  w.PinToolPanel(form->SimTab);
  frame = form->SimulatorSetup;
  w.Shot("reopened");
  const std::map<std::pair<int, int>, std::string> pinCells = {
      {{1, 1}, "High"}, {{2, 2}, "3.20"}, {{1, 3}, "High"}, {{1, 4}, "High"},
      {{3, 4}, "True"}, {{1, 5}, "High"}, {{4, 5}, "Input"}, {{3, 1}, "False"}};
  for (const auto& [cell, text] : pinCells)
    EXPECT_EQ(frame->PinSettings->Cells(cell.first, cell.second), text) << "pin cell " << cell.first << "," << cell.second;
  const std::vector<std::string> general0 = {"192.168.100.100", "80", "255.255.255.0", "192.168.100.1",
                                             "My ID", "My SSN", "ABCDEF"};
  for (int r = 0; r < 7; ++r) EXPECT_EQ(frame->GeneralSettings->Cells(1, r), general0[r]) << "general row " << r;
  EXPECT_EQ(frame->KeyGrid->Cells(0, 1), "SETPOINT");
  EXPECT_EQ(frame->KeyGrid->Cells(1, 1), "42");
  ClickSheet(w, form->ts_InternetExplorer);
  w.Shot("reopened-preview");
  expectShown(&Row::reopened, "reopened");
}

namespace {

// Open Project's list of recent projects dropped by its arrow, and the
// entry of that file clicked; the entries the list showed.
std::vector<std::string> PickRecent(RealWindow& w, const std::string& file) {
  std::vector<std::string> entries;
  bool picked = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || picked) return;
    picked = true;
    w.Input().WaitShown(menu);
    w.Input().Release();
    w.Shot("recent-list");
    for (QAction* a : menu->actions()) entries.push_back(a->text().toStdString());
    for (QAction* a : menu->actions())
      if (a->text().toStdString() == file) {
        w.Input().Click(menu, menu->actionGeometry(a).center());
        return;
      }
    ADD_FAILURE() << file << " is not in the list";
    menu->close();
  });
  watch.start(20);
  controls::TLumGlowButton* open = CommandButton(w.Form(), w.Form()->OpenPrjAct);
  EXPECT_NE(open, nullptr);
  if (!open) return entries;
  w.ShowRibbonPageOf(open);
  w.Input().Click(open->Widget(), QPoint(open->Width() / 2, open->Height() - 5));
  w.Input().WaitFor([&] { return picked && !QApplication::activePopupWidget(); });
  w.Input().Settle();
  watch.stop();
  EXPECT_TRUE(picked) << "no list dropped from the Open button";
  return entries;
}

std::vector<std::string> RecentList(ide::Tfrm_Main* form) {
  std::vector<std::string> names;
  const vcl::TMenuItem* items = form->RecentPrjMenu->Items();
  for (rtl::Integer i = 0; i < items->Count(); ++i) names.push_back(ide::RecentItemFileName(items->Items(i)));
  return names;
}

}  // namespace

// Two projects of the user's: the first opened, closed and reopened from
// the recent list; then moved away to another folder, and its entry
// clicked: a message names the file and why, the project open stays open
// with its page, and nothing else changes.
TEST(WalkedRecentProjects, AProjectMovedAwayIsSaidAndTheOpenOneStays) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  const std::string pumps = w.Folders().Project() + "pumps/pumps.PJT";
  const std::string tanks = w.Folders().Project() + "tanks/tanks.PJT";
  w.Folders().Write("pumps/start.htm", "<html><body><p>Pump house</p></body></html>");
  w.Folders().Write("tanks/start.htm", "<html><body><p>Tank farm</p></body></html>");
  WritePrj(pumps, {{"start.htm", true, true}});
  WritePrj(tanks, {{"start.htm", true, true}});
  form->OpenProject(pumps);
  form->OpenProject(tanks);
  w.Input().Settle();
  ASSERT_EQ(RecentList(form), (std::vector<std::string>{tanks, pumps}));

  w.ClickCommand(form->CloseAct);
  w.Shot("closed");
  EXPECT_FALSE(form->Project()->HasFileName());
  PickRecent(w, pumps);
  w.Shot("reopened");
  EXPECT_EQ(form->Project()->GetFileName(), pumps);
  EXPECT_NE(form->HTMLEdit->SaveToString(false, true).find("Pump house"), std::string::npos);
  EXPECT_EQ(RecentList(form), (std::vector<std::string>{pumps, tanks}));

  fs::rename(w.Folders().Project() + "tanks", w.Folders().Project() + "tanks-old");
  NextBox box(w, "moved-away");
  PickRecent(w, tanks);
  EXPECT_EQ(box.Said(), "Cannot open project " + tanks + ": No such file or directory");
  w.Shot("after-message");
  EXPECT_EQ(form->Project()->GetFileName(), pumps);
  EXPECT_NE(form->HTMLEdit->SaveToString(false, true).find("Pump house"), std::string::npos);
  EXPECT_FALSE(QApplication::activeModalWidget());
}

// A project holding a page whose name the module cannot hold (letters
// outside ASCII): the page opens, previews and saves; Create Image says
// which page stops the image and why, and the status bar says no image
// was built.
TEST(WalkedImage, APageNameTheModuleCannotHoldIsNamedWhenTheImageIsMade) {
  const std::string builder = std::string(TOLVANE_BUILD_DIR) + "/bin/tamblet";
  if (!rtl::FileExists(builder)) GTEST_SKIP() << "the image builder is not built";
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  form->SetImageBuilder(builder);
  const std::string prj = w.Folders().Project() + "site/site.PJT";
  w.Folders().Write("site/index.htm", "<html><body><p>Home</p></body></html>");
  w.Folders().Write("site/gr\xC3\xBC\xC3\x9F" "e.htm", "<html><body><p>Greetings</p></body></html>");
  WritePrj(prj, {{"index.htm", true, false}, {"gr\xC3\xBC\xC3\x9F" "e.htm", true, true}});
  form->OpenProject(prj);
  w.Input().Settle();
  ASSERT_NE(form->HTMLEdit->SaveToString(false, true).find("Greetings"), std::string::npos);
  ClickSheet(w, form->ts_InternetExplorer);
  w.Shot("preview");
  ClickSheet(w, form->ts_HTMLEdit);

  NextBox box(w, "refused");
  const bool seen = OpenAndAnswerItsFileDialog(w.Input(), [&] { w.ClickCommand(form->CDFSAct); },
                                               [&](QFileDialog*) { w.Input().Key(Qt::Key_Return); });
  EXPECT_TRUE(seen) << "no file dialog";
  w.Input().WaitFor([&] { return box.Came(); });
  w.Shot("after");
  EXPECT_NE(box.Said().find("gr\xC3\xBC\xC3\x9F" "e.htm"), std::string::npos) << box.Said();
  EXPECT_NE(box.Said().find("ASCII"), std::string::npos) << box.Said();
  EXPECT_EQ(form->StatusBar->Panels()->Items(3)->Text().rfind("Image not built", 0), 0u)
      << form->StatusBar->Panels()->Items(3)->Text();
}

namespace {

// The Select Device dialog opened from the ribbon with the pointer; the
// module that answers its announce picked with "Select".
void SelectModuleByPointer(RealWindow& w) {
  ModalSteps steps(w.Input());
  steps.On<core::TFrmDeviceSel>("Select device", [&](core::TFrmDeviceSel* d) {
    const bool found = w.Input().WaitFor([&] { return !d->DeviceList->Cells(0, 0).empty(); }, 10000);
    w.Shot("select-device");
    EXPECT_TRUE(found) << "no module answered";
    w.Input().Click((found ? d->Button1 : d->Button2)->Widget());
  });
  steps.Start();
  w.ClickCommand(w.Form()->ChangeDevice);
  w.Input().WaitFor([&] { return steps.Done() && !QApplication::activeModalWidget(); });
  EXPECT_TRUE(steps.Done()) << steps.Pending();
}

}  // namespace

// Upload from the window: the module found on loopback by its answer to
// the announce and selected in the Select Device dialog, the image chosen
// in the file dialog, the progress dialog up while it goes. To a real TFTP
// server the image arrives whole and "Data uploaded" says so; a module
// whose TFTP port nothing listens at, one whose TFTP server is silent, one
// that refuses the file, and one that is gone each end in a message that
// says which server failed and how, the progress dialog gone: at once
// where the system tells a closed port, else after the client's time-outs.
TEST(WalkedUpload, AnUploadEndsInAMessageThatSaysHowItWent) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  const std::string image = w.Folders().Write("site/Download/data.cds", std::string(200000, 'x') + "end");
  std::unique_ptr<tftp_test::Tftpd> tftpd;
  try {
    tftpd = std::make_unique<tftp_test::Tftpd>();
  } catch (const std::exception& e) {
    GTEST_SKIP() << e.what();
  }
  const rtl::Word closed = static_cast<rtl::Word>(tftp_test::FreeUdpPort("127.0.0.1"));
  // A TFTP server that takes the request and never answers.
  net::TUDPServer deaf;
  deaf.SetBindIP("127.0.0.1");
  deaf.SetActive(true);
  const rtl::Word silent = deaf.Binding().Port;
  struct Case {
    const char* name;
    std::function<void(emulator::TEmulatorOptions&)> setUp;
    bool moduleGone;
    // The message box's text, from the module that was selected.
    std::function<std::string(const emulator::TModuleEmulator&)> said;
    double seconds;  // said within
  };
  const std::vector<Case> cases = {
      {"real-server",
       [&](emulator::TEmulatorOptions& o) {
         o.TftpServer = false;
         o.TftpPort = static_cast<rtl::Word>(tftpd->Port());
       },
       false, [](const emulator::TModuleEmulator&) { return std::string("Data uploaded"); }, 45},
      // Nothing listens at the module's TFTP port; the system says so at
      // once, and so does the window.
      {"no-server",
       [&](emulator::TEmulatorOptions& o) {
         o.TftpServer = false;
         o.TftpPort = closed;
       },
       false,
       [&](const emulator::TModuleEmulator&) {
         return "Upload failed: The device's TFTP server at 127.0.0.1:" + std::to_string(closed) +
                " did not take the image: nothing listens at that port (Connection refused).";
       },
       5},
      // A server that is there but silent is given the client's time-outs.
      {"silent-server",
       [&](emulator::TEmulatorOptions& o) {
         o.TftpServer = false;
         o.TftpPort = silent;
       },
       false,
       [&](const emulator::TModuleEmulator&) {
         return "Upload failed: The device's TFTP server at 127.0.0.1:" + std::to_string(silent) +
                " did not answer in time (Timeout).";
       },
       45},
      {"refused",
       [](emulator::TEmulatorOptions& o) {
         o.TftpFaults.ErrorAt = 0;
         o.TftpFaults.ErrorCode = 2;
         o.TftpFaults.ErrorMessage = "Access violation";
       },
       false,
       [](const emulator::TModuleEmulator& m) {
         return "Upload failed: The device's TFTP server at 127.0.0.1:" + std::to_string(m.Tftp()->Port()) +
                " refused the image: Access violation";
       },
       45},
      // Gone from its command port: told at once, not after the 22 s the
      // command link gives a silent module.
      {"module-gone", [](emulator::TEmulatorOptions&) {}, true,
       [](const emulator::TModuleEmulator&) { return std::string("Unable to connect to the device."); }, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const rtl::Word announce = FreeUdpPort(), listen = FreeUdpPort();
    emulator::TEmulatorOptions o;
    o.IP = "127.0.0.1";
    o.Name = std::string("Pump-") + c.name;
    o.AnnouncePort = announce;
    o.ReceivePort = listen;
    c.setUp(o);
    auto module = std::make_unique<emulator::TModuleEmulator>(o);
    module->Start();
    DiscoverOnLoopback(form, announce, listen);
    SelectModuleByPointer(w);
    ASSERT_EQ(form->ActiveDevice().Address, "127.0.0.1:" + std::to_string(module->CommandPort()));
    const std::string expected = c.said(*module);
    if (c.moduleGone) module.reset();

    NextBox box(w, std::string("upload-") + c.name);
    const auto start = std::chrono::steady_clock::now();
    bool progressSeen = false;
    QTimer progress;
    QObject::connect(&progress, &QTimer::timeout, [&] {
      if (support::TfrmProgress* up = form->MoxProgressDialog1->Window(); !progressSeen && up && up->Visible()) {
        progressSeen = true;
        w.Shot(std::string("progress-") + c.name);
      }
    });
    progress.start(50);
    const bool seen = OpenAndAnswerItsFileDialog(w.Input(), [&] { w.ClickCommand(form->UploadAct); },
                                                 [&](QFileDialog* d) { TypeIntoFileDialog(w, d, image); });
    EXPECT_TRUE(seen) << "no file dialog";
    EXPECT_TRUE(w.Input().WaitFor([&] { return box.Came(); }, 60000)) << "no message";
    progress.stop();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(box.Said(), expected);
    EXPECT_LT(seconds, c.seconds) << box.Said();
    EXPECT_TRUE(!form->MoxProgressDialog1->Window() || !form->MoxProgressDialog1->Window()->Visible());
    w.Shot(std::string("after-") + c.name);
    std::cout << c.name << ": \"" << box.Said() << "\" after " << seconds << " s, progress dialog "
              << (progressSeen ? "seen" : "not seen") << std::endl;
    if (std::string(c.name) == "real-server") {
      const std::vector<unsigned char> got = tftpd->Received("image.cds", Slurp(image).size());
      EXPECT_EQ(std::string(got.begin(), got.end()), Slurp(image));
    }
  }
}

namespace {

// A module on loopback found by the window's discovery and picked in
// Select Device with the pointer.
std::unique_ptr<emulator::TModuleEmulator> SelectedModule(RealWindow& w, const std::string& name,
                                                          const emulator::TEmulatorFaults& faults = {}) {
  const rtl::Word announce = FreeUdpPort(), listen = FreeUdpPort();
  emulator::TEmulatorOptions o;
  o.IP = "127.0.0.1";
  o.Name = name;
  o.AnnouncePort = announce;
  o.ReceivePort = listen;
  o.Faults = faults;
  auto module = std::make_unique<emulator::TModuleEmulator>(o);
  module->Start();
  DiscoverOnLoopback(w.Form(), announce, listen);
  SelectModuleByPointer(w);
  EXPECT_EQ(w.Form()->ActiveDevice().Address, "127.0.0.1:" + std::to_string(module->CommandPort()));
  RefreshTargetActions(w.Form());
  return module;
}

// Stops the module once it has taken its first setting: a module gone in
// the middle of a write.
class GoneAfterFirstSetting {
 public:
  explicit GoneAfterFirstSetting(emulator::TModuleEmulator& m)
      : watcher_([this, &m] {
          while (!stop_) {
            for (const auto& d : m.Received())
              if (d.Channel == "command" && d.Text.find('=') != std::string::npos) {
                m.Stop();
                return;
              }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        }) {}
  ~GoneAfterFirstSetting() {
    stop_ = true;
    watcher_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread watcher_;
};

}  // namespace

// Device Settings walked with the pointer and the keyboard: read, a new
// "E-mail To" typed, "Update Device" clicked, with each way a module can
// fail that: it refuses the setting, it goes in the middle of the write,
// it is gone before the write. Each ends in a message that says what
// happened, at once where the system tells that the module's port is
// closed (a module gone); the progress dialog is gone and the settings
// dialog is usable again (closed with "Finished"). A module gone before
// Change Settings, and one that answers the announce but not the
// settings, are said as such and the dialog never opens.
TEST(WalkedDeviceSettings, EachFailureIsSaidAndTheDialogStaysUsable) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  testkit::RealInput& input = w.Input();

  enum class Fault { Refused, GoneMidWrite, GoneBeforeWrite };
  struct WriteCase {
    const char* name;
    Fault fault;
    std::string said;
    double seconds;  // said within
  };
  const WriteCase writes[] = {
      {"refused", Fault::Refused, "Settings could not be updated", 10},
      // Before: the settings went unanswered as sent, the reset waited 37 s
      // for an answer, the read back 22 s more, and then the window said
      // "Unable to connect to the device.": a write the module never took
      // but never called failed.
      {"gone-mid-write", Fault::GoneMidWrite, "Settings could not be updated", 10},
      {"gone-before-write", Fault::GoneBeforeWrite, "Unable to connect to the device.", 5},
  };
  for (const WriteCase& c : writes) {
    SCOPED_TRACE(c.name);
    auto module = SelectedModule(w, std::string("Pump-") + c.name);
    ASSERT_TRUE(form->SettingsAct->Enabled());
    std::unique_ptr<GoneAfterFirstSetting> going;
    std::string said;
    double seconds = 0;
    bool progressLeft = true, usable = false;
    ModalSteps steps(input);
    steps.On<core::TFrmDeviceConfig>("a new E-mail To, then Update Device", [&](core::TFrmDeviceConfig* d) {
      grid::TVadOdizadEzev* table = d->SettingsTable;
      const vcl::TRect tab = d->settingTabControl->TabRect(2);
      input.Click(d->settingTabControl->Widget(), QPoint(tab.Left + 8, (tab.Top + tab.Bottom) / 2));
      ASSERT_EQ(d->settingTabControl->TabIndex(), 2);
      rtl::Integer row = 0;
      for (rtl::Integer r = 1; r < table->RowCount(); ++r)
        if (table->Cells(0, r) == "E-mail To") row = r;
      ASSERT_GT(row, 0);
      const vcl::TRect cell = table->CellRect(1, row);
      input.Click(table->Widget(), QPoint(cell.Left + 10, (cell.Top + cell.Bottom) / 2));
      input.Key(Qt::Key_F2);
      input.Key(Qt::Key_A, Qt::ControlModifier);
      input.Type("pumps@example.test");
      input.Key(Qt::Key_Return);
      EXPECT_EQ(table->Cells(1, row), "pumps@example.test");
      w.Shot(std::string("typed-") + c.name);
      if (c.fault == Fault::Refused) {
        emulator::TEmulatorFaults f;
        f.ErrorKeys = {"EMAIL_TO"};
        module->SetFaults(f);
      } else if (c.fault == Fault::GoneMidWrite) {
        going = std::make_unique<GoneAfterFirstSetting>(*module);
      } else {
        module->Stop();
      }
      NextBox box(w, std::string("update-") + c.name);
      const auto start = std::chrono::steady_clock::now();
      input.Click(d->SetSettings->Widget());
      EXPECT_TRUE(input.WaitFor([&] { return box.Came(); }, 90000)) << "no message";
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      said = box.Said();
      input.WaitFor([&] { return !QApplication::activeModalWidget() || QApplication::activeModalWidget() == d->Widget()->window(); }, 3000);
      support::TfrmProgress* progress = d->MoxProgressDialog1->Window();
      progressLeft = progress && progress->Visible();
      usable = d->Enabled() && d->SetSettings->Enabled();
      w.Shot(std::string("after-") + c.name);
      input.Click(d->Finbutton->Widget());
    });
    steps.Start();
    w.ClickCommand(form->SettingsAct);
    input.WaitFor([&] { return steps.Done() && !QApplication::activeModalWidget(); });
    EXPECT_TRUE(steps.Done()) << steps.Pending();
    going.reset();
    EXPECT_EQ(said, c.said);
    EXPECT_LT(seconds, c.seconds) << said;
    EXPECT_FALSE(progressLeft) << "the progress dialog is left up";
    EXPECT_TRUE(usable) << "the settings dialog is left disabled";
    EXPECT_EQ(core::FrmDeviceConfig, nullptr);
    std::cout << c.name << ": \"" << said << "\" after " << seconds << " s" << std::endl;
  }

  // The dialog never opens: the module is gone, or answers its announce
  // but no command (the command link's waits for silence, some 22 s).
  struct OpenCase {
    const char* name;
    bool gone;
    double seconds;
  };
  const OpenCase opens[] = {{"gone-before-read", true, 5}, {"silent-to-commands", false, 40}};
  for (const OpenCase& c : opens) {
    SCOPED_TRACE(c.name);
    emulator::TEmulatorFaults f;
    if (!c.gone) f.CommandRepliesBeforeSilence = 0;
    auto module = SelectedModule(w, std::string("Pump-") + c.name, f);
    if (c.gone) module->Stop();
    NextBox box(w, std::string("settings-") + c.name);
    const auto start = std::chrono::steady_clock::now();
    w.ClickCommand(form->SettingsAct);
    EXPECT_TRUE(input.WaitFor([&] { return box.Came() && !QApplication::activeModalWidget(); }, 90000));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(box.Said(), "Unable to connect to the device.");
    EXPECT_LT(seconds, c.seconds);
    EXPECT_EQ(core::FrmDeviceConfig, nullptr) << "the dialog never opens";
    w.Shot(std::string("after-") + c.name);
    std::cout << c.name << ": \"" << box.Said() << "\" after " << seconds << " s" << std::endl;
  }
}

// Keys of the user's own in the simulator's panel: three typed, the
// middle one's name cleared with Backspace. The next preview reads the
// cleared key as empty and the others as typed; the saved project holds
// the two left, in their order.
TEST(WalkedSimulator, AKeyClearedInThePanelIsGoneFromThePreviewAndTheProject) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  const std::string prj = w.Folders().Project() + "keys/keys.PJT";
  w.Folders().Write("keys/keys.htm",
                    "<html><body><p>A=<!--(READ ALPHA)--> B=<!--(READ BETA)--> G=<!--(READ GAMMA)--></p></body></html>");
  WritePrj(prj, {{"keys.htm", true, true}});
  form->OpenProject(prj);
  w.Input().Settle();
  w.PinToolPanel(form->SimTab);
  core::TFrmVormekDevSetup* frame = form->SimulatorSetup;
  grid::TVadOdizadEzev* keys = frame->KeyGrid;
  const std::vector<std::pair<std::string, std::string>> typed = {{"ALPHA", "1"}, {"BETA", "2"}, {"GAMMA", "3"}};
  for (size_t i = 0; i < typed.size(); ++i) {
    TypeIntoCell(w, keys, 0, static_cast<int>(i) + 1, typed[i].first);
    TypeIntoCell(w, keys, 1, static_cast<int>(i) + 1, typed[i].second);
  }
  ClickSheet(w, form->ts_InternetExplorer);
  w.Shot("three-keys");
  EXPECT_EQ(PreviewParagraphs(form), std::vector<std::string>{"A=1 B=2 G=3"});

  ClickGridCell(w, keys, 0, 2);
  w.Input().Key(Qt::Key_Backspace);
  w.Input().Key(Qt::Key_Return);
  w.Input().Settle();
  ClickRefresh(w, frame);
  w.Shot("beta-cleared");
  EXPECT_EQ(PreviewParagraphs(form), std::vector<std::string>{"A=1 B= G=3"});
  EXPECT_EQ(keys->Cells(0, 1), "ALPHA");
  EXPECT_EQ(keys->Cells(0, 2), "GAMMA");
  EXPECT_EQ(keys->Cells(1, 2), "3");
  EXPECT_EQ(keys->Cells(0, 3), "");

  w.ClickCommand(form->SavePrjAct);
  rtl::TMemIniFile ini(prj);
  EXPECT_EQ(ini.ReadInteger(core::kExtraKeysSection, "Count", -1), 2);
  EXPECT_EQ(ini.ReadString(core::kExtraKeysSection, "Key.0", ""), "ALPHA");
  EXPECT_EQ(ini.ReadString(core::kExtraKeysSection, "Value.0", ""), "1");
  EXPECT_EQ(ini.ReadString(core::kExtraKeysSection, "Key.1", ""), "GAMMA");
  EXPECT_EQ(ini.ReadString(core::kExtraKeysSection, "Value.1", ""), "3");
}
