// The discovery part of the settings file: where the file lives, the ports
// and the announce address round-tripping through it, and defaults for what
// is missing; then a file that points discovery at loopback, end to end.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <unistd.h>

#include "../TestSupport.h"
#include "ModuleEmulator.h"
#include "core/DevListU.h"
#include "core/VormekSettingsU.h"
#include "rtl/Files.h"
#include "rtl/IniFiles.h"
#include "../../testkit/ScopedEnv.h"
#include "../../testkit/UdpPorts.h"

using core::TvormekDevList;
using core::TVormeksettings;
namespace fs = std::filesystem;

namespace {

using testkit::ScopedEnv;

// The settings as the main window starts them: the module list's values.
TVormeksettings FromFreshList() {
  // ReadFromIni leaves a field as it was when the file has no usable value for it, so the defaults
  // must be in place beforehand. They come from the list; a settings object on its own starts with
  // zero ports.
  TvormekDevList list;
  TVormeksettings s;
  s.AssignFromList(list);
  return s;
}

}  // namespace

TEST(SettingsFile, Location) {
  const core_test::ScratchFolder scratch("modulelink-location");
  const std::string dir = scratch.Path().string();
  // Only the home folder is made here. The "cfg" folder does not exist yet, but its parent does,
  // which is enough for the call to create it; "nowhere/cfg" lacks its parent and is given up.
  fs::create_directories(dir + "/home");
  struct Case {
    const char* what;
    // No value means the variable is unset, which differs from a folder that is set but cannot be
    // used: the latter falls back to the program's own folder even though a valid home is
    // available.
    std::optional<std::string> xdg, home;
    const char* program;
    std::string expected;
  } cases[] = {
      {"application-data folder", dir + "/cfg", dir + "/home", "/opt/tv/tolvane",
       dir + "/cfg/tolvane/tolvane.ini"},
      {"home's .config", std::nullopt, dir + "/home", "/opt/tv/tolvane",
       dir + "/home/.config/tolvane/tolvane.ini"},
      {"program with an extension", dir + "/cfg", std::nullopt, "/opt/tv/tolvane.bin",
       dir + "/cfg/tolvane/tolvane.ini"},
      {"parent folder missing", dir + "/nowhere/cfg", dir + "/home", "/opt/tv/tolvane",
       "/opt/tv/tolvane.ini"},
      {"nothing to expand", std::nullopt, std::nullopt, "/opt/tv/tolvane", "/opt/tv/tolvane.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    // The call does more than build a name: it also creates the folder. The program name without
    // its extension serves twice, so "/opt/tv/tolvane.bin" gives "tolvane/tolvane.ini".
    EXPECT_EQ(core::GetSettingsFileName(c.program), c.expected);
    // Limits the disk checks to paths inside the scratch folder; the fallback beside the program
    // lies outside it.
    if (c.expected.rfind(dir, 0) == 0) {
      EXPECT_TRUE(fs::is_directory(fs::path(c.expected).parent_path())) << "folder created";
      EXPECT_FALSE(fs::exists(c.expected)) << "the file itself comes with the first save";
    }
  }
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", dir + "/cfg");
    // Without an argument the running program's name is used, here the test binary's, so the
    // expected path is built from that name rather than written out.
    const std::string own = core::GetSettingsFileName();
    const std::string name = fs::path(rtl::ProgramFileName()).stem().string();
    EXPECT_EQ(own, dir + "/cfg/" + name + "/" + name + ".ini");
  }
  // The refused case must not leave a half-made path behind.
  EXPECT_FALSE(fs::exists(dir + "/nowhere"));
}

TEST(SettingsFile, MissingFileGivesTheDefaults) {
  const core_test::ScratchFolder scratch("modulelink-missing");
  const std::string dir = scratch.Path().string();
  TVormeksettings s = FromFreshList();
  rtl::TMemIniFile ini(dir + "/absent.ini");
  s.ReadFromIni(ini);
  EXPECT_EQ(s.AnnouncePort, 7124);
  EXPECT_EQ(s.RcvAnnouncePort, 7123);
  EXPECT_EQ(s.AnnounceAddress, "192.168.100.255");
  EXPECT_FALSE(fs::exists(dir + "/absent.ini")) << "reading creates nothing";

  // Shows why the other tests begin with a fresh list's values: without them, a missing file would
  // leave both ports at 0.
  TVormeksettings zero;
  EXPECT_EQ(zero.AnnouncePort, 0);
  EXPECT_EQ(zero.RcvAnnouncePort, 0);
}

TEST(SettingsFile, PortsAndAddressRoundTrip) {
  const core_test::ScratchFolder scratch("modulelink-roundtrip");
  const std::string dir = scratch.Path().string();
  const std::string file = dir + "/tolvane.ini";
  TVormeksettings written;
  written.AnnouncePort = 7000;
  written.RcvAnnouncePort = 7001;
  written.AnnounceAddress = "127.255.255.255";
  {
    rtl::TMemIniFile ini(file);
    written.WriteToIni(ini);
    // WriteToIni changes the copy in memory; nothing reaches the disk until this call.
    ini.UpdateFile();
  }
  // Compares the exact bytes, so the order of the keys, the CR LF line ends and the missing blanks
  // around "=" are all part of the format.
  EXPECT_EQ(core_test::Slurp(file),
            "[udp.settings]\r\nAnnounce.port=7000\r\nRcv.Announce.port=7001\r\n"
            "Announce.address=127.255.255.255\r\n");
  // Replaced whole: nothing but the file is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

  // Starts from 7124, 7123 and the default address, all different from what was written, so a
  // value that was not read from the file would show.
  TVormeksettings read = FromFreshList();
  rtl::TMemIniFile ini(file);
  read.ReadFromIni(ini);
  EXPECT_EQ(read.AnnouncePort, 7000);
  EXPECT_EQ(read.RcvAnnouncePort, 7001);
  EXPECT_EQ(read.AnnounceAddress, "127.255.255.255");

  TvormekDevList list;
  // Completes the trip from file to settings to list. The list is not active here, so the values
  // are stored without binding a port.
  read.AssignToList(list);
  EXPECT_EQ(list.AnnouncePort(), 7000);
  EXPECT_EQ(list.RcvAnnouncePort(), 7001);
  EXPECT_EQ(list.AnnounceAddress(), "127.255.255.255");
}

TEST(SettingsFile, PartialAndBrokenValuesKeepTheirDefaults) {
  const core_test::ScratchFolder scratch("modulelink-partial");
  const std::string dir = scratch.Path().string();
  struct Case {
    const char* content;
    // A value that is absent, empty or not a number leaves its own default alone and does not
    // disturb the others. In the first case the announce port becomes 7000 while the receive port
    // stays 7123.
    int announce, receive;
    const char* address;
  } cases[] = {
      {"[udp.settings]\r\nAnnounce.port=7000\r\n", 7000, 7123, "192.168.100.255"},
      {"[udp.settings]\r\nAnnounce.port=abc\r\nRcv.Announce.port=\r\n", 7124, 7123,
       "192.168.100.255"},
      {"[udp.settings]\r\nAnnounce.address=\r\n", 7124, 7123, "192.168.100.255"},
      {"[udp.settings]\nAnnounce.address= 127.255.255.255 \n", 7124, 7123, "127.255.255.255"},
      {"[other]\r\nAnnounce.port=1\r\n", 7124, 7123, "192.168.100.255"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    const std::string file = dir + "/s.ini";
    // The temporary stream is closed at the end of this statement, so the content is on disk
    // before the ini object opens the file. Binary mode keeps the line ends as given, and
    // truncation removes the previous case's text.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.content;
    TVormeksettings s = FromFreshList();
    rtl::TMemIniFile ini(file);
    s.ReadFromIni(ini);
    EXPECT_EQ(s.AnnouncePort, c.announce);
    EXPECT_EQ(s.RcvAnnouncePort, c.receive);
    EXPECT_EQ(s.AnnounceAddress, c.address);
  }
}

// A file written on a Windows desktop: CR LF, other sections, names in
// another case and blanks around "=". Rewriting the discovery values keeps
// everything else.
TEST(SettingsFile, WindowsWrittenFile) {
  const core_test::ScratchFolder scratch("modulelink-windows");
  const std::string dir = scratch.Path().string();
  const std::string file = dir + "/tolvane.ini";
  // Works on a copy, because the test rewrites the file and the shared test data must stay as it
  // is.
  fs::copy_file(std::string(TOLVANE_TEST_DATA) + "/net/settings-windows.ini", file);
  TVormeksettings s = FromFreshList();
  {
    rtl::TMemIniFile ini(file);
    s.ReadFromIni(ini);
    EXPECT_EQ(s.AnnouncePort, 7300);
    EXPECT_EQ(s.RcvAnnouncePort, 7301);
    EXPECT_EQ(s.AnnounceAddress, "192.168.100.255");
    // One value changes, but WriteToIni writes all the discovery values; the other two must come
    // back just as they were read.
    s.AnnouncePort = 7400;
    s.WriteToIni(ini);
    ini.UpdateFile();
  }
  // A second object reads the result from disk, not from the first one's memory. The fallbacks of
  // 0 and "" differ from every expected value, so an entry lost in the rewrite fails the test.
  rtl::TMemIniFile again(file);
  EXPECT_EQ(again.ReadInteger("udp.settings", "Announce.port", 0), 7400);
  EXPECT_EQ(again.ReadInteger("udp.settings", "Rcv.Announce.port", 0), 7301);
  EXPECT_EQ(again.ReadString("udp.settings", "Announce.address", ""), "192.168.100.255");
  EXPECT_EQ(again.ReadInteger("window", "main.width", 0), 1024);
  EXPECT_EQ(again.ReadString("RECENT.PROJECTS", "ITEM-0", ""), "C:\\Projects\\Pump\\pump.pjt");
}

// The load sequence's discovery steps with a file that sends the request to
// the loopback broadcast address: the emulator is found.
TEST(SettingsFile, FileValuesDriveDiscovery) {
  const core_test::ScratchFolder scratch("modulelink-discovery");
  const std::string dir = scratch.Path().string();
  emulator::TEmulatorOptions o;
  o.IP = "127.0.0.2";
  o.AnnouncePort = 0;
  // Chosen up front because the emulator and the settings file must name the same port before any
  // list is listening on it.
  o.ReceivePort = static_cast<rtl::Word>(testkit::ReservedUdpPort());
  emulator::TModuleEmulator m(o);
  // Must come before the file is written, since the announce port put there is the one the
  // emulator received on starting.
  m.Start();

  const std::string file = dir + "/tolvane.ini";
  std::ofstream(file, std::ios::binary)
      << "[udp.settings]\r\nAnnounce.port=" << m.AnnouncePort()
      << "\r\nRcv.Announce.port=" << o.ReceivePort << "\r\nAnnounce.address=127.255.255.255\r\n";

  TvormekDevList list;
  std::mutex lock;
  std::condition_variable cv;
  std::string foundAt;
  // Runs on another thread, hence the lock. An empty foundAt means that nothing has been found
  // yet.
  list.OnDeviceFound = [&](core::Tdevices&, const rtl::AnsiString&, const rtl::AnsiString& a) {
    std::lock_guard<std::mutex> g(lock);
    foundAt = a;
    cv.notify_all();
  };
  TVormeksettings s;
  // The order matters: the list's defaults go in first, the file overrides what it names, and the
  // result goes back to the list before the first request.
  s.AssignFromList(list);
  {
    rtl::TMemIniFile ini(file);
    s.ReadFromIni(ini);
  }
  s.AssignToList(list);
  list.Refresh();  // binds the receive port from the file, then asks
  std::unique_lock<std::mutex> g(lock);
  // The condition is checked before waiting, so a module found before this thread took the lock is
  // not missed. If the two seconds run out, foundAt is still empty and the next comparison fails.
  cv.wait_for(g, std::chrono::seconds(2), [&] { return !foundAt.empty(); });
  // The address holds the command port from the announcement, not the announce port to which the
  // request was sent.
  EXPECT_EQ(foundAt, "127.0.0.2:" + std::to_string(m.CommandPort()));
  EXPECT_EQ(list.BoundPort(), o.ReceivePort);
}
