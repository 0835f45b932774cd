// The socket layer on loopback: name resolution, creation, binding and accepting, broadcasts, closing, and
// blocking connects that time out or are refused.
#include <gtest/gtest.h>

#include <netdb.h>
#include <netinet/tcp.h>

#include <chrono>
#include <string>
#include <vector>

#include "net/loopback.h"
#include "support/recording_console.h"

namespace {

// Stands in for the platform resolver, counting its calls; it knows one name.
int g_resolverCalls = 0;
// Counts each call; only peer.test resolves (to loopback, returning 0), and any other name gets
// EAI_NONAME with out left untouched.
int FakeResolver(const char* name, in_addr* out) {
  ++g_resolverCalls;
  if (std::string(name) == "peer.test") {
    out->s_addr = htonl(INADDR_LOOPBACK);
    return 0;
  }
  return EAI_NONAME;
}

class Resolving : public ::testing::Test {
 protected:
  void SetUp() override {
    g_resolverCalls = 0;
    // Routes every lookup of the socket layer to the fake resolver; TearDown puts the platform
    // resolver back for later tests.
    qjSocket::ms_pResolver = &FakeResolver;
  }
  void TearDown() override { qjSocket::ms_pResolver = &qjSocket::PlatformResolve; }
};

TEST_F(Resolving, LocalhostAndDottedQuadsNeedNoResolverAndKeepEveryCharacter) {
  const std::pair<const char*, const char*> cases[] = {
      {"localhost", "127.0.0.1"},
      {"192.168.100.100", "192.168.100.100"},
      {"10.0.0.1", "10.0.0.1"},
      {"255.255.255.255", "255.255.255.255"},
  };
  for (const auto& [name, expected] : cases) {
    // ResolveToString hands back a buffer freed here with delete[], and Resolve a single address
    // freed with delete.
    char* text = qjSocket::ResolveToString(name);
    ASSERT_NE(text, nullptr) << name;
    EXPECT_STREQ(text, expected);
    delete[] text;
    sockaddr_in* address = qjSocket::Resolve(name);
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->sin_family, AF_INET);
    // A resolved address comes back without a port.
    EXPECT_EQ(address->sin_port, 0);
    delete address;
  }
  // No call at all: localhost and dotted quads are handled before the resolver is reached.
  EXPECT_EQ(g_resolverCalls, 0);
  char* other = qjSocket::ResolveToString("peer.test");
  ASSERT_NE(other, nullptr);
  EXPECT_STREQ(other, "127.0.0.1");
  delete[] other;
  EXPECT_EQ(g_resolverCalls, 1);
}

TEST_F(Resolving, AFailedLookupIsAFailureForEveryCaller) {
  // Half a dotted quad is a name for the resolver, which does not know it.
  for (const char* name : {"nowhere.test", "1.2.3", ""}) {
    // The resolver's EAI_NONAME is kept in m_LastError as well as giving a null address.
    EXPECT_EQ(qjSocket::Resolve(name), nullptr) << name;
    EXPECT_EQ(qjSocket::m_LastError, EAI_NONAME) << name;
    EXPECT_EQ(qjSocket::ResolveToString(name), nullptr) << name;
  }
  qjSocket udp(eSocketType_UDP);
  // The descriptor exists, so the failures of SendTo and SendUDPPacket below come from the unknown
  // name alone.
  ASSERT_GE(udp.CreateSocket(), 0);
  EXPECT_EQ(udp.SendTo("nowhere.test", 9, "x", 1), -1);
  EXPECT_EQ(udp.SendUDPPacket("nowhere.test", 9, "x", 1, true), -1);
  qjSocket tcp(eSocketType_TCP);
  // The name fails before a descriptor is made, so m_Descriptor stays at -1.
  EXPECT_EQ(tcp.Connect("nowhere.test", 9), -1);
  EXPECT_EQ(qjSocket::m_LastError, EAI_NONAME) << "the resolver's code stays for the log";
  EXPECT_EQ(tcp.m_Descriptor, -1);
}

TEST(Socket, CreateMakesStreamAndDatagramDescriptorsOnlyWithTheirOptions) {
  // Type values 2 to 5 are refused: Create fails and leaves no descriptor.
  for (int type : {2, 3, 4, 5}) {
    qjSocket s(static_cast<eSocketType>(type));
    EXPECT_EQ(s.Create(), -1) << type;
    EXPECT_EQ(s.m_Descriptor, -1) << type;
  }
  qjSocket tcp(eSocketType_TCP);
  EXPECT_EQ(tcp.Create(), 0);
  ASSERT_GE(tcp.m_Descriptor, 0);
  const int kept = tcp.m_Descriptor;
  // A second Create returns 0 and keeps the descriptor it already has.
  EXPECT_EQ(tcp.Create(), 0);
  EXPECT_EQ(tcp.m_Descriptor, kept) << "an existing descriptor is kept";
  int noDelay = 0;
  socklen_t length = sizeof noDelay;
  // TCP_NODELAY is set, so small writes go out without waiting to be coalesced.
  getsockopt(kept, IPPROTO_TCP, TCP_NODELAY, &noDelay, &length);
  EXPECT_NE(noDelay, 0);
  // The time-outs are milliseconds: 120 each.
  timeval receive{}, send{};
  length = sizeof receive;
  getsockopt(kept, SOL_SOCKET, SO_RCVTIMEO, &receive, &length);
  getsockopt(kept, SOL_SOCKET, SO_SNDTIMEO, &send, &length);
  // Seconds and microseconds are folded into milliseconds, for example {0, 120000} gives 120.
  EXPECT_EQ(receive.tv_sec * 1000 + receive.tv_usec / 1000, 120);
  EXPECT_EQ(send.tv_sec * 1000 + send.tv_usec / 1000, 120);
  // The first argument goes to the receive time-out, 1500 being {1, 500000}; the second is only
  // kept in m_WriteTimeout.
  EXPECT_EQ(tcp.SetTimeout(1500, 20), 0);
  getsockopt(kept, SOL_SOCKET, SO_RCVTIMEO, &receive, &length);
  EXPECT_EQ(receive.tv_sec * 1000 + receive.tv_usec / 1000, 1500);
  EXPECT_EQ(tcp.m_WriteTimeout, 20);
  // No asynchronous-signal mode: a signal per arriving byte would end the process.
  EXPECT_EQ(fcntl(kept, F_GETFL) & O_ASYNC, 0);

  qjSocket udp(eSocketType_UDP);
  EXPECT_EQ(udp.Create(), 0);
  int kind = 0;
  length = sizeof kind;
  // A UDP socket gets a datagram descriptor.
  getsockopt(udp.m_Descriptor, SOL_SOCKET, SO_TYPE, &kind, &length);
  EXPECT_EQ(kind, SOCK_DGRAM);
}

TEST(Socket, CloseWithoutADescriptorDoesNothingAndReadsFindNothing) {
  qjSocket s(eSocketType_TCP);
  // Closing twice with no descriptor is harmless; the descriptor stays -1.
  s.Close();
  s.Close();
  EXPECT_EQ(s.m_Descriptor, -1);
  // With no descriptor, Peek finds nothing and Read and Write report -1.
  EXPECT_EQ(s.Peek(), 0);
  char byte;
  EXPECT_EQ(s.Read(&byte, 1, 0), -1);
  EXPECT_EQ(s.Write("x", 1), -1);
}

TEST(Socket, BindListenAcceptAndPeerAddress) {
  ConsoleRecording console;
  qjSocket server(eSocketType_TCP);
  ASSERT_EQ(server.Create(), 0);
  sockaddr_in local = loopback::Address(0);
  // Port 0 lets the system choose the port, which PortOf then reads back.
  ASSERT_EQ(server.Bind(reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
  ASSERT_EQ(server.Listen(5), 0);
  const int port = loopback::PortOf(server.m_Descriptor);

  // A second bind of the same port fails and says so.
  qjSocket clash(eSocketType_TCP);
  clash.Create();
  sockaddr_in taken = loopback::Address(port);
  EXPECT_LT(clash.Bind(reinterpret_cast<sockaddr*>(&taken), sizeof taken), 0);
  // The message names the descriptor, the port and the errno value, here EADDRINUSE.
  EXPECT_EQ(console.debug.All(), "Error: Socket " + std::to_string(clash.m_Descriptor) + " Can't bind port " +
                                     std::to_string(port) + " -- " + std::to_string(EADDRINUSE) + "\n");

  const int client = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&taken), sizeof taken), 0);
  ASSERT_TRUE(loopback::WaitFor(server.m_Descriptor, POLLIN, 2000));
  const int accepted = server.Accept();
  ASSERT_GE(accepted, 0);
  // Wraps the accepted descriptor; such a socket starts with a 4096-byte receive buffer.
  qjSocket peer(accepted, eSocketType_TCP, true);
  EXPECT_EQ(peer.m_ReceiveBufferSize, 4096);
  // Fills the text address and the other port from the connected peer.
  peer.ResolveIP();
  EXPECT_STREQ(peer.m_AddressText, "127.0.0.1");
  EXPECT_EQ(peer.m_OtherPort, loopback::PortOf(client));
  EXPECT_EQ(peer.AvoidTimeWait(), 0);

  loopback::SendBytes(client, {1, 2, 3});
  ASSERT_TRUE(loopback::WaitFor(accepted, POLLIN, 2000));
  // Peek counts the three waiting bytes without taking them.
  EXPECT_EQ(peer.Peek(), 3);
  EXPECT_EQ(peer.Write("abcd", 4), 4);
  EXPECT_EQ(loopback::ReadExactly(client, 4, 2000), (std::vector<uint8_t>{'a', 'b', 'c', 'd'}));
  // Writing to a peer that has gone reports a failure instead of ending the process.
  close(client);
  int result = 0;
  // A write just after the peer closes can still succeed, because TCP only learns of the reset
  // from it; up to 50 tries give a later write the chance to fail.
  for (int i = 0; i < 50 && result >= 0; ++i) result = peer.Write("zz", 2);
  EXPECT_EQ(result, -1);
}

TEST(Socket, TwoBroadcastsShareOneDescriptorAndGoAsGiven) {
  // Broadcasts go to the loopback address here: no test sends beyond this machine.
  const in_addr_t saved = qjSocket::ms_BroadcastAddress;
  // Saved and put back at the end so other tests broadcast to the usual address.
  qjSocket::ms_BroadcastAddress = htonl(INADDR_LOOPBACK);
  int port = 0;
  const int receiver = loopback::Bound(SOCK_DGRAM, &port);
  qjSocket s(eSocketType_UDP);
  EXPECT_EQ(s.Broadcast(port, "one", 3), 0);
  // The first broadcast makes the broadcast descriptor, and the second reuses it.
  const int descriptor = s.m_BroadcastDescriptor;
  EXPECT_GE(descriptor, 0);
  EXPECT_EQ(s.Broadcast(port, "two!", 4), 0);
  EXPECT_EQ(s.m_BroadcastDescriptor, descriptor);
  int on = 0;
  socklen_t length = sizeof on;
  // SO_BROADCAST must be on for sending to a broadcast address.
  getsockopt(descriptor, SOL_SOCKET, SO_BROADCAST, &on, &length);
  EXPECT_NE(on, 0);
  std::vector<std::string> got;
  // Reads at most two datagrams, waiting up to 2 s for each; a failed recv adds an empty string.
  for (int i = 0; i < 2 && loopback::WaitFor(receiver, POLLIN, 2000); ++i) {
    char bytes[16];
    const ssize_t n = recv(receiver, bytes, sizeof bytes, 0);
    got.emplace_back(bytes, n > 0 ? static_cast<size_t>(n) : 0);
  }
  EXPECT_EQ(got, (std::vector<std::string>{"one", "two!"}));
  // Closing leaves the broadcast descriptor until the socket goes.
  s.Close();
  EXPECT_EQ(s.m_BroadcastDescriptor, descriptor);
  close(receiver);
  qjSocket::ms_BroadcastAddress = saved;
}

// No descriptor of the network layer reaches a program the game starts: every one is closed on exec.
TEST(Socket, EveryDescriptorIsClosedOnExec) {
  const in_addr_t savedBroadcast = qjSocket::ms_BroadcastAddress;
  qjSocket::ms_BroadcastAddress = htonl(INADDR_LOOPBACK);
  qjSocket tcp(eSocketType_TCP), udp(eSocketType_UDP), made(eSocketType_TCP), madeUdp(eSocketType_UDP),
      broadcaster(eSocketType_UDP), server(eSocketType_TCP), client(eSocketType_TCP);
  ASSERT_EQ(tcp.Create(), 0);
  ASSERT_EQ(udp.Create(), 0);
  // The results are not checked here; the loop below asserts each descriptor exists.
  made.CreateSocket();
  madeUdp.CreateSocket();
  int port = 0;
  const int receiver = loopback::Bound(SOCK_DGRAM, &port);
  ASSERT_EQ(broadcaster.Broadcast(port, "x", 1), 0);
  ASSERT_EQ(server.Create(), 0);
  sockaddr_in local = loopback::Address(0);
  ASSERT_EQ(server.Bind(reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
  ASSERT_EQ(server.Listen(1), 0);
  ASSERT_EQ(client.Connect("127.0.0.1", loopback::PortOf(server.m_Descriptor)), 0);
  ASSERT_TRUE(loopback::WaitFor(server.m_Descriptor, POLLIN, 2000));
  const int accepted = server.Accept();
  const std::pair<const char*, int> cases[] = {
      {"Create, TCP", tcp.m_Descriptor},
      {"Create, UDP", udp.m_Descriptor},
      {"CreateSocket, TCP", made.m_Descriptor},
      {"CreateSocket, UDP", madeUdp.m_Descriptor},
      {"Broadcast", broadcaster.m_BroadcastDescriptor},
      {"listening", server.m_Descriptor},
      {"Connect", client.m_Descriptor},
      {"Accept", accepted},
  };
  // FD_CLOEXEC is read for each descriptor; its name labels a failure.
  for (const auto& [name, fd] : cases) {
    ASSERT_GE(fd, 0) << name;
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << name;
  }
  close(accepted);
  close(receiver);
  qjSocket::ms_BroadcastAddress = savedBroadcast;
}

class BlockingConnect : public ::testing::Test {
 protected:
  // The connect time-out is global, so it is saved here and restored in TearDown, which also turns
  // asynchronous connects off for later tests.
  void SetUp() override { saved_ = g_network_connect_timeout; }
  void TearDown() override {
    g_network_connect_timeout = saved_;
    g_network_async_connect = false;
  }
  int saved_ = 0;
};

TEST_F(BlockingConnect, TimesOutWhenTheListenerDropsTheRequest) {
  // A listener whose queue is full drops new connection requests, so the connect waits out its
  // whole time limit.
  loopback::FullListener full;
  ASSERT_TRUE(full.full()) << "the queue never filled";

  ConsoleRecording console;
  g_network_connect_timeout = 300;
  qjSocket s(eSocketType_TCP);
  const auto start = std::chrono::steady_clock::now();
  // -5 is returned for a time-out and kept in m_LastError.
  EXPECT_EQ(s.Connect("127.0.0.1", full.port), -5);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  // At least 280 ms of the 300, allowing for clock granularity, and well under 3 s.
  EXPECT_GE(ms, 280);
  EXPECT_LT(ms, 3000);
  EXPECT_EQ(console.debug.All(), "Socket timeout connecting\n");
  EXPECT_EQ(s.m_Descriptor, -1);
  EXPECT_EQ(qjSocket::m_LastError, -5);
}

TEST_F(BlockingConnect, RefusedConnectFailsAndLeavesNoDescriptor) {
  ConsoleRecording console;
  g_network_connect_timeout = 2000;
  qjSocket s(eSocketType_TCP);
  // Nothing listens on this port, so the connect is refused with ECONNREFUSED.
  const int port = loopback::ClosedPort();
  EXPECT_EQ(s.Connect("localhost", port), -1);
  EXPECT_EQ(console.debug.All(), "socket error connecting " + std::to_string(ECONNREFUSED) + "\n");
  EXPECT_EQ(s.m_Descriptor, -1);
  // The port and the resolved text address stay recorded even though the connect failed.
  EXPECT_EQ(s.m_Port, port);
  EXPECT_STREQ(s.m_AddressText, "127.0.0.1");
}

TEST_F(BlockingConnect, ConnectedDescriptorIsBlockingAgain) {
  int port = 0;
  const int listener = loopback::Listener(5, &port);
  qjSocket s(eSocketType_TCP);
  EXPECT_EQ(s.Connect("127.0.0.1", port), 0);
  ASSERT_GE(s.m_Descriptor, 0);
  // Once connected, the descriptor no longer has O_NONBLOCK and the connecting flag is cleared.
  EXPECT_EQ(fcntl(s.m_Descriptor, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_FALSE(s.m_bConnecting);
  close(listener);
}

}  // namespace
