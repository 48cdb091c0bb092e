// The UDP client: receiving with the sender's address, time-outs on the
// clock service (a manual clock decides them), cut datagrams and the running
// total of the work events, and a closed port told at once when asked for.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "../testkit/UdpPorts.h"
#include "net/UDPClient.h"
#include "rtl/Clock.h"

using net::TBytes;
using net::TUDPClient;

TEST(UDPClient, ReceivesWithTheSendersAddress) {
  TUDPClient a, b;
  a.BoundIP = "127.0.0.2";
  b.BoundIP = "127.0.0.3";
  a.Open();
  b.Open();
  EXPECT_EQ(a.Binding().IP, "127.0.0.2");
  ASSERT_NE(a.Binding().Port, 0);

  b.Host = "127.0.0.2";
  b.Port = a.Binding().Port;
  b.Send("request");
  TBytes got;
  ASSERT_TRUE(a.ReceiveBuffer(got, 2000));
  EXPECT_EQ(net::BytesToText(got), "request");
  EXPECT_EQ(a.PeerIP(), "127.0.0.3");
  EXPECT_EQ(a.PeerPort(), b.Binding().Port);

  // Answering the peer of the last datagram; a long datagram is cut to BufferSize.
  a.SendBuffer(a.PeerIP(), a.PeerPort(), TBytes(600, 7));
  b.BufferSize = 516;
  ASSERT_TRUE(b.ReceiveBuffer(got, 2000));
  EXPECT_EQ(got.size(), 516u);

  // A new socket after Close.
  const rtl::Word first = a.Binding().Port;
  a.Close();
  EXPECT_FALSE(a.Active());
  a.BoundPort = first;  // free again
  a.Open();
  EXPECT_EQ(a.Binding().Port, first);
}

TEST(UDPClient, TimeOutsFollowTheClockService) {
  TUDPClient quiet;
  quiet.BoundIP = "127.0.0.1";
  TBytes got;
  EXPECT_FALSE(quiet.ReceiveBuffer(got, 30)) << "real clock: a short wait ends";

  auto clock = std::make_shared<rtl::ManualClock>(1000);
  rtl::ScopedClock scoped(clock);
  std::thread advance([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    clock->Advance(3999);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    clock->Advance(1);
  });
  EXPECT_FALSE(quiet.ReceiveBuffer(got, 4000));
  EXPECT_GE(clock->MonotonicMs(), 5000u);
  advance.join();

  // A datagram ends the wait without any clock movement.
  TUDPClient sender;
  sender.SendBuffer("127.0.0.1", quiet.Binding().Port, net::TextToBytes("x"));
  EXPECT_TRUE(quiet.ReceiveBuffer(got, 4000));

  // Devices beside the program under test keep real time.
  quiet.RealTimeWaits = true;
  EXPECT_FALSE(quiet.ReceiveBuffer(got, 30));
}

TEST(UDPClient, WorkEventsCarryARunningTotal) {
  TUDPClient c;
  std::vector<std::string> events;
  c.OnWorkBegin = [&](TUDPClient&, net::TWorkMode m, rtl::Int64 max) {
    events.push_back(std::string(m == net::TWorkMode::wmWrite ? "W" : "R") + "begin " +
                     std::to_string(max));
  };
  c.OnWork = [&](TUDPClient&, net::TWorkMode, rtl::Int64 total) {
    events.push_back(std::to_string(total));
  };
  c.OnWorkEnd = [&](TUDPClient&, net::TWorkMode) { events.push_back("end"); };
  c.BeginWork(net::TWorkMode::wmWrite, 3000);
  c.DoWork(net::TWorkMode::wmWrite, 1500);
  c.DoWork(net::TWorkMode::wmWrite, 1500);
  c.DoWork(net::TWorkMode::wmWrite, 0);
  c.EndWork(net::TWorkMode::wmWrite);
  c.BeginWork(net::TWorkMode::wmRead);
  c.DoWork(net::TWorkMode::wmRead, 10);
  EXPECT_EQ(events, (std::vector<std::string>{"Wbegin 3000", "1500", "3000", "3000", "end",
                                              "Rbegin 0", "10"}));
}

namespace {

// A loopback port nothing listens on, nor takes while the test runs.
rtl::Word ClosedPort() { return static_cast<rtl::Word>(testkit::ReservedUdpPort()); }

}  // namespace

// A datagram to a port nothing listens on: a client that asked for the
// system's reports hears of it at its next receive, at once and with the
// datagram's destination; one that did not waits out its time-out as for a
// silent peer. Either way a datagram that does come is still delivered.
TEST(UDPClient, AClosedPortIsReportedAtOnceOnlyWhenAskedFor) {
  struct Case {
    bool report;
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report ? "reporting" : "not reporting");
    const rtl::Word closed = ClosedPort();
    TUDPClient client;
    client.BoundIP = "127.0.0.1";
    client.RealTimeWaits = true;
    client.ReportUnreachable = c.report;
    client.SendBuffer("127.0.0.3", closed, net::TextToBytes("anyone?"));
    TBytes got;
    const auto start = std::chrono::steady_clock::now();
    if (c.report) {
      try {
        client.ReceiveBuffer(got, 3000);
        ADD_FAILURE() << "no report";
      } catch (const net::EDestinationUnreachable& e) {
        EXPECT_EQ(e.ErrorCode(), ECONNREFUSED);
        EXPECT_EQ(e.DestinationIP(), "127.0.0.3");
        EXPECT_EQ(e.DestinationPort(), closed);
        EXPECT_NE(e.Message().find("127.0.0.3:" + std::to_string(closed)), std::string::npos) << e.Message();
      }
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    } else {
      EXPECT_FALSE(client.ReceiveBuffer(got, 300));
      EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(290));
    }
    // The report is given once; the socket sends and receives on.
    TUDPClient peer;
    peer.BoundIP = "127.0.0.2";
    client.SendBuffer("127.0.0.3", closed, net::TextToBytes("again"));
    peer.SendBuffer("127.0.0.1", client.Binding().Port, net::TextToBytes("here"));
    bool delivered = false;
    for (int reports = 0; reports < 3 && !delivered; ++reports) {
      try {
        delivered = client.ReceiveBuffer(got, 2000);
      } catch (const net::EDestinationUnreachable&) {
        EXPECT_TRUE(c.report);
      }
    }
    ASSERT_TRUE(delivered);
    EXPECT_EQ(net::BytesToText(got), "here");
    EXPECT_EQ(client.PeerIP(), "127.0.0.2");
  }
}
