// Module discovery on loopback: one broadcast request to 127.255.255.255,
// emulators sharing the announce port, one item and one found event per
// module, and the announcement parser's cases.
#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "../../testkit/UdpPorts.h"
#include "ModuleEmulator.h"
#include "ModuleLinkSupport.h"
#include "core/DevListU.h"
#include "rtl/Exceptions.h"

using core::TdeviceInfo;
using core::TvormekDevList;
using emulator::TModuleEmulator;

namespace {

// Collects found events, with the thread each ran on.
struct Found {
  // Guards both vectors, because the handler fills them on a thread of the list while the test
  // thread waits in WaitFor.
  std::mutex lock;
  std::condition_variable changed;
  // Grows for the whole test and is not reset when the list is emptied, so expected counts are
  // running totals. Entry i here and entry i in threads belong to the same event.
  std::vector<std::pair<std::string, std::string>> events;  // text, address
  std::vector<std::thread::id> threads;

  void Attach(TvormekDevList& list) {
    list.OnDeviceFound = [this](core::Tdevices&, const rtl::AnsiString& text,
                                const rtl::AnsiString& address) {
      std::lock_guard<std::mutex> g(lock);
      events.emplace_back(text, address);
      threads.push_back(std::this_thread::get_id());
      changed.notify_all();
    };
  }
  // Returns the number of events so far, whether n was reached or the time ran out. Asking for one
  // more than expected therefore checks that nothing else arrives: the call sits out its whole
  // timeout and returns the old count.
  size_t WaitFor(size_t n, int ms = 2000) {
    std::unique_lock<std::mutex> g(lock);
    changed.wait_for(g, std::chrono::milliseconds(ms), [&] { return events.size() >= n; });
    return events.size();
  }
};

// A list listening on a port the system picks, sending to the loopback
// broadcast address.
void ListenOnLoopback(TvormekDevList& list) {
  // Both ports have to be zero. A request moves the listener when the receive port differs from
  // the port it listens on, so leaving the default of 7123 would take it off the port the system
  // picked.
  list.SetListenPort(0);
  list.SetRcvAnnouncePort(0);
  list.SetAnnounceAddress("127.255.255.255");
  list.SetActive(true);
}

// The emulator is running when this returns, so a caller that passed announcePort 0 can ask it for
// the port it really got. The caller owns it.
std::unique_ptr<TModuleEmulator> Emulator(const std::string& ip, rtl::Word announcePort,
                                          rtl::Word receivePort, const std::string& name = "") {
  emulator::TEmulatorOptions o;
  o.IP = ip;
  o.AnnouncePort = announcePort;
  o.ReceivePort = receivePort;
  o.Name = name;
  auto m = std::make_unique<TModuleEmulator>(o);
  m->Start();
  return m;
}

}  // namespace

TEST(ModuleDiscovery, OneBroadcastFindsEveryEmulatorOnce) {
  TvormekDevList list;
  Found found;
  found.Attach(list);
  ListenOnLoopback(list);
  // Known only once the list is active, and needed before the emulators start, since they send
  // their announcements to this port.
  const rtl::Word receivePort = list.BoundPort();
  ASSERT_NE(receivePort, 0);

  auto office = Emulator("127.0.0.2", 0, receivePort, "Office");
  // Started second because it joins the port the system picked for the first emulator. That shared
  // port is what lets a single broadcast reach both.
  auto lab = Emulator("127.0.0.3", office->AnnouncePort(), receivePort, "Lab");
  list.SetAnnouncePort(office->AnnouncePort());

  list.Refresh();
  // The exact count also catches a module that was reported twice before the wait ended.
  ASSERT_EQ(found.WaitFor(2), 2u);
  // One request reached both (a broadcast, not two sends).
  EXPECT_EQ(office->Received().size(), 1u);
  EXPECT_EQ(lab->Received().size(), 1u);
  EXPECT_EQ(office->Received()[0].Text, "AT*ANNOUNCE_NOW=5");
  EXPECT_EQ(office->Received()[0].Channel, "announce");

  // Asking again adds nobody and fires nothing.
  list.SendAnnounceRequest();
  // Both emulators must have the second request before the quiet period starts, otherwise the
  // silence could just mean that nothing had been delivered yet.
  ASSERT_TRUE(office->WaitForReceived(2, 2000));
  ASSERT_TRUE(lab->WaitForReceived(2, 2000));
  EXPECT_EQ(found.WaitFor(3, 300), 2u);

  ASSERT_EQ(list.Count(), 2);
  // The two modules answer independently, so their order in the list is not fixed; items are
  // looked up by host instead of by index.
  std::map<std::string, TdeviceInfo> byHost;
  for (const auto& item : list.Items()) byHost[item.Host] = item;
  const std::string announcePort = std::to_string(office->AnnouncePort());
  struct Expect {
    const TModuleEmulator* m;
    const char* name;
  } expected[] = {{office.get(), "Office"}, {lab.get(), "Lab"}};
  for (const auto& e : expected) {
    const TdeviceInfo& item = byHost.at(e.m->IP());
    EXPECT_EQ(item.Name, e.name);
    EXPECT_EQ(item.PortText, std::to_string(e.m->CommandPort()));
    EXPECT_EQ(item.Address, e.m->IP() + ":" + std::to_string(e.m->CommandPort()));
    // The key carries the announce port while the address carries the command port. Since the key
    // does not depend on the announced text, a repeated announcement leads back to the same item.
    EXPECT_EQ(item.Key, e.m->IP() + ":" + announcePort);
  }
  for (const auto& ev : found.events) {
    // rfind with position 0 can match only at the start, which makes this a "begins with" test.
    EXPECT_EQ(ev.first.rfind("TOLVANE_MOD,", 0), 0u);
    EXPECT_TRUE(ev.second == byHost.at("127.0.0.2").Address ||
                ev.second == byHost.at("127.0.0.3").Address);
  }
  for (auto id : found.threads) EXPECT_NE(id, std::this_thread::get_id()) << "fired on the listener";
  // Has to be counted before the next Refresh, which makes the module announce itself again. Two
  // lines stand for two requests, although the second one fired no event.
  EXPECT_EQ(modulelink_test::LogLinesWith({"TvormekDevList -> OnAddDevice:  TOLVANE_MOD,Office,UDP_PORT="}).size(),
            2u)
      << "every announcement is logged, also the repeated one";

  // Refresh empties the list first; the modules come back.
  list.Refresh();
  // Two events from before plus two new ones: once the list is empty, the same modules count as
  // new again.
  ASSERT_EQ(found.WaitFor(4), 4u);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_THROW(list.GetItem(2), rtl::EListError);
  EXPECT_THROW(list.GetItem(-1), rtl::EListError);
}

TEST(ModuleDiscovery, DatagramsFromStrangersAndAnnouncementsWithoutPort) {
  TvormekDevList list;
  Found found;
  found.Attach(list);
  ListenOnLoopback(list);
  // No request is sent in this test; the port matters because it completes the address of a module
  // that announces none.
  list.SetAnnouncePort(7124);

  net::TUDPServer stranger;
  stranger.SetBindIP("127.0.0.5");
  stranger.SetActive(true);
  stranger.Send("127.0.0.1", list.BoundPort(), "HELLO");  // dropped without a word
  // The explicit length of 26 keeps the zero byte and what follows it in the datagram. The text
  // ends at that byte, leaving "x", so the prefix behind it does not count.
  stranger.Send("127.0.0.1", list.BoundPort(), std::string("x\0TOLVANE_MOD,A,UDP_PORT=1", 26));
  stranger.Send("127.0.0.1", list.BoundPort(), "TOLVANE_MOD,Bare");
  // Three datagrams went out and one event is expected, from the last. The second wait gives a
  // late event from the other two 200 ms to show up.
  ASSERT_EQ(found.WaitFor(1), 1u);
  EXPECT_EQ(found.WaitFor(2, 200), 1u);
  ASSERT_EQ(list.Count(), 1);
  TdeviceInfo item = list.GetItem(0);
  EXPECT_EQ(item.Name, "127.0.0.5") << "listed under its address";
  EXPECT_EQ(item.Address, "127.0.0.5:7124") << "with the announce port";
  EXPECT_EQ(item.PortText, "");
  EXPECT_EQ(found.events[0].second, "127.0.0.5:7124");
}

TEST(ModuleDiscovery, AChangedReceivePortMovesTheListener) {
  TvormekDevList list;
  ListenOnLoopback(list);
  const rtl::Word first = list.BoundPort();
  const rtl::Word second = static_cast<rtl::Word>(testkit::ReservedUdpPort());

  list.SetRcvAnnouncePort(second);
  EXPECT_EQ(list.BoundPort(), first) << "only the next request moves it";
  // This emulator answers to the new port while the listener is still on the old one, so its reply
  // is received only if the request moves the listener before it goes out.
  auto m = Emulator("127.0.0.6", 0, second);
  list.SetAnnouncePort(m->AnnouncePort());
  Found found;
  found.Attach(list);  // taken over by the restarted listener
  list.SendAnnounceRequest();
  EXPECT_EQ(list.BoundPort(), second);
  EXPECT_EQ(list.ListenPort(), second);
  EXPECT_TRUE(list.Active());
  ASSERT_EQ(found.WaitFor(1), 1u);
  // No name was passed to the emulator, so it announced one of its own.
  EXPECT_EQ(list.GetItem(0).Name, "EMU-6");
}

TEST(ModuleDiscovery, DefaultsAndBindingErrors) {
  TvormekDevList list;
  EXPECT_EQ(list.AnnouncePort(), 7124);
  EXPECT_EQ(list.RcvAnnouncePort(), 7123);
  EXPECT_EQ(list.ListenPort(), 7123);
  EXPECT_EQ(list.AnnounceAddress(), "192.168.100.255");
  EXPECT_FALSE(list.Active());
  EXPECT_EQ(list.Count(), 0);

  TvormekDevList holder;
  // The clash is staged on a port the system picked, so the test does not depend on 7123 being
  // free on the machine.
  ListenOnLoopback(holder);
  // The listener does not share its port: a second list on it fails to bind.
  list.SetListenPort(holder.BoundPort());
  EXPECT_THROW(list.SetActive(true), net::ESocketError);
  EXPECT_FALSE(list.Active());
}

TEST(ModuleDiscovery, ParsingAnnouncements) {
  struct Case {
    // A std::string with an explicit length, because two cases contain a zero byte that would cut
    // a plain literal short.
    std::string text;
    bool valid;
    const char* name;
    const char* portText;
    const char* address;
  } cases[] = {
      {"TOLVANE_MOD,Office,UDP_PORT=30303", true, "Office", "30303", "192.168.100.17:30303"},
      {"TOLVANE_MOD,,UDP_PORT=30303", true, "", "30303", "192.168.100.17:30303"},
      {"TOLVANE_MOD,Office,UDP_PORT=", true, "Office", "", "192.168.100.17:"},
      {"TOLVANE_MOD,Office,UDP_PORT=80x;junk", true, "Office", "80", "192.168.100.17:80"},
      {"TOLVANE_MOD,Office", true, "192.168.100.17", "", "192.168.100.17:7124"},
      // The name starts after the prefix wherever the prefix stands.
      {"##TOLVANE_MOD,Lab,UDP_PORT=5", true, "Lab", "5", "192.168.100.17:5"},
      // A marker before the prefix is not the port of this announcement.
      {",UDP_PORT=9;TOLVANE_MOD,Lab", true, "192.168.100.17", "", "192.168.100.17:7124"},
      {"TOLVANE_MOD,A,B,UDP_PORT=7,UDP_PORT=8", true, "A,B", "7", "192.168.100.17:7"},
      {std::string("TOLVANE_MOD,Z,UDP_PORT=3\0tail", 29), true, "Z", "3", "192.168.100.17:3"},
      {std::string("ab\0TOLVANE_MOD,Z,UDP_PORT=3", 27), false, "", "", ""},
      {"tolvane_mod,Office,UDP_PORT=1", false, "", "", ""},
      {"", false, "", "", ""},
  };
  TvormekDevList list;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(list.IsValidAnnounce(net::TextToBytes(c.text)), c.valid);
    if (!c.valid) continue;
    // A fresh item for each case, filled with the sender's address and the announce port as a
    // listed module would have before its text is parsed. What the announcement leaves out keeps
    // these values, hence the bare "TOLVANE_MOD,Office" is still named 192.168.100.17.
    TdeviceInfo item;
    item.Key = item.Address = "192.168.100.17:7124";
    item.Host = item.Name = "192.168.100.17";
    // The name runs from the prefix to the first port marker after it, and the port is the run of
    // digits behind that marker. "TOLVANE_MOD,A,B,UDP_PORT=7,UDP_PORT=8" gives "A,B" and 7;
    // "UDP_PORT=80x;junk" gives 80. An empty port still replaces the old one, leaving an address
    // that ends in a colon.
    list.ParseAnnounce(item, c.text);
    EXPECT_EQ(item.Name, c.name);
    EXPECT_EQ(item.PortText, c.portText);
    EXPECT_EQ(item.Address, c.address);
    EXPECT_EQ(item.Key, "192.168.100.17:7124");
  }
}
