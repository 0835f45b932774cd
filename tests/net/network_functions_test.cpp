// The network built-ins: the socket table's limits and reuse, server arguments, argument and id errors,
// send sizes cut to the buffer, broadcasts, the blocking connect to a server of the same program, and
// scripts that destroy sockets from inside their own events.
#include "core/argument_getters.h"
#include "net/net_world.h"

namespace {

using loopback::Framed;
using loopback::SendBytes;

// Adds a helper that fills a fixed buffer with text, plus a teardown that frees the buffers the
// tests leave behind.
class NetworkFunctions : public NetWorld {
 protected:
  // A fixed buffer holding the text.
  static int Buffer(const std::string& text) {
    // The buffer's size is exactly the text's length, which is what the send tests rely on when a
    // larger size is asked for and gets cut to it.
    const int b = CreateBuffer(static_cast<int>(text.size()), eBuffer_Fixed, 1);
    std::memcpy(GetIBuffer(b)->m_pData, text.data(), text.size());
    return b;
  }
  void TearDown() override {
    // NetWorld tears down first, and the buffers are freed after it.
    NetWorld::TearDown();
    FreeAllBuffers();
  }
};

// Entry i of the function table must have the name and the argument count at position i of the two
// arrays, and the table must hold exactly fifteen entries.
TEST_F(NetworkFunctions, RegistersTheFifteenBuiltinsInOrder) {
  const char* names[] = {"network_create_socket", "network_create_socket_ext", "network_create_server",
                         "network_create_server_raw", "network_connect", "network_connect_raw",
                         "network_send_packet", "network_send_raw", "network_send_broadcast", "network_send_udp",
                         "network_send_udp_raw", "network_resolve", "network_destroy", "network_set_timeout",
                         "network_set_config"};
  const int counts[] = {1, 2, 3, 3, 3, 3, 3, 3, 4, 5, 5, 1, 1, 3, 2};
  ASSERT_EQ(the_numb, 15);
  for (int i = 0; i < 15; ++i) {
    EXPECT_STREQ(the_functions[i].name, names[i]);
    EXPECT_EQ(Function_GetArguments(i), counts[i]) << names[i];
  }
}

TEST_F(NetworkFunctions, TableHoldsSixtyFourSocketsAndReusesTheLowestId) {
  // `Real(i % 2)` alternates the type argument, so even slots get type 0 and odd slots get type 1,
  // and each new socket takes the next id from 0 up to SOCKET_POOL_SIZE - 1.
  for (int i = 0; i < SOCKET_POOL_SIZE; ++i) ASSERT_EQ(Call("network_create_socket", {Real(i % 2)}), i);
  // Once the table is full, sockets and servers both fail with -1, and the two report texts are
  // worded differently ("any more" against "anymore").
  std::string out = CaptureErrorOutput([&] { EXPECT_EQ(Call("network_create_socket", {Real(1)}), -1); });
  EXPECT_TRUE(IsLoggedReport(out, "Cannot allocate any more sockets")) << out;
  out = CaptureErrorOutput([&] { EXPECT_EQ(Call("network_create_server", {Real(0), Real(0), Real(4)}), -1); });
  EXPECT_TRUE(IsLoggedReport(out, "Cannot allocate anymore sockets")) << out;
  Call("network_destroy", {Real(0)});
  // The freed slot 0 is the lowest free id, so it is the one handed out again.
  EXPECT_EQ(Call("network_create_socket", {Real(0)}), 0);
  // Slot 1 was made with type 1 and slot 0 was just remade with type 0.
  EXPECT_NE(SlotSocket(1)->m_Descriptor, -1) << "a UDP socket has its descriptor at once";
  EXPECT_EQ(SlotSocket(0)->m_Descriptor, -1) << "a TCP socket gets one when it connects";
}

TEST_F(NetworkFunctions, ServerMaximumMustBeOneTo1014) {
  // 1014 is the largest accepted maximum and takes slot 0.
  EXPECT_GE(Call("network_create_server", {Real(0), Real(0), Real(1014)}), 0);
  const struct {
    double maximum;
    const char* message;
  } cases[] = {{1015, "Maximum number of clients for server must be less than 1014 on this platform"},
               {0, "Maximum number of clients for server cannot be less than 1"}};
  for (const auto& c : cases) {
    const std::string out =
        CaptureErrorOutput([&] { EXPECT_EQ(Call("network_create_server", {Real(0), Real(0), Real(c.maximum)}), -1); });
    EXPECT_TRUE(IsLoggedReport(out, c.message)) << out;
  }
  const std::string out =
      CaptureErrorOutput([&] { EXPECT_EQ(Call("network_create_server", {Real(2), Real(0), Real(4)}), -1); });
  EXPECT_TRUE(IsLoggedReport(out, "Error: Bluetooth not yet implemented")) << out;
  // The refused type-2 server had taken slot 1 and gave it back.
  EXPECT_FALSE(g_SocketPool[1].m_bInUse) << "a failed server frees its slot";
}

TEST_F(NetworkFunctions, ArgumentAndIdErrorsAreReportedAndAnsweredQuietly) {
  std::string out;
  // An unknown config parameter returns -1 and logs a report.
  out = CaptureErrorOutput([&] { EXPECT_EQ(Call("network_set_config", {Real(5), Real(0)}), -1); });
  EXPECT_TRUE(IsLoggedReport(out, "network_set_config : unknown parameter")) << out;
  // Two arguments where three are needed are reported and answered 0.
  out = CaptureErrorOutput([&] { EXPECT_EQ(Call("network_connect", {Real(0), Str("127.0.0.1")}), 0); });
  EXPECT_TRUE(IsLoggedReport(out, "Illegal argument count")) << out;
  out = CaptureErrorOutput([&] { EXPECT_EQ(Call("network_connect", {Real(-1), Str("127.0.0.1"), Real(1)}), 0); });
  EXPECT_TRUE(IsLoggedReport(out, "Illegal socket index")) << out;
  out = CaptureErrorOutput([&] { EXPECT_EQ(Call("network_connect_raw", {Real(-1), Str("127.0.0.1"), Real(1)}), 0); });
  EXPECT_TRUE(IsLoggedReport(out, "Illegal socket index")) << out;
  const int b = Buffer("x");
  // Ids 64 (one past the table) and 3 (an unused slot) name no socket: each built-in returns its
  // usual failure value or 0 and logs nothing.
  out = CaptureErrorOutput([&] {
    EXPECT_EQ(Call("network_send_packet", {Real(64), Real(b), Real(1)}), -1);
    EXPECT_EQ(Call("network_send_raw", {Real(3), Real(b), Real(1)}), -1);
    EXPECT_EQ(Call("network_set_timeout", {Real(3), Real(1), Real(1)}), 0);
    EXPECT_EQ(Call("network_set_config", {Real(2), Real(40)}), 0);
    Call("network_destroy", {Real(99)});
  });
  EXPECT_EQ(out, "") << "quiet for ids that name nothing";
  const int s = static_cast<int>(Call("network_create_socket", {Real(1)}));
  // An id that names no buffer is reported, unlike an id that names no socket.
  out = CaptureErrorOutput([&] { EXPECT_EQ(Call("network_send_broadcast", {Real(s), Real(1), Real(b + 50), Real(1)}), -1); });
  EXPECT_TRUE(IsLoggedReport(out, "Illegal Buffer ID")) << out;
  // Parameters 2 and 3 set and clear the socket's reliable flag.
  EXPECT_EQ(Call("network_set_config", {Real(2), Real(s)}), 0);
  EXPECT_TRUE(SlotSocket(s)->m_bReliable);
  Call("network_set_config", {Real(3), Real(s)});
  EXPECT_FALSE(SlotSocket(s)->m_bReliable);
}

TEST_F(NetworkFunctions, SendsAtMostTheBufferAndNothingForANegativeSize) {
  int port = 0;
  // `UdpPeer` opens a bare datagram socket and writes its port to `port`, so the test can read
  // what arrives.
  const int peer = UdpPeer(&port);
  const int s = static_cast<int>(Call("network_create_socket", {Real(1)}));
  const int b = Buffer("abc");
  // A size of 1000 on a three-byte buffer sends only 3 bytes and returns 3.
  EXPECT_EQ(Call("network_send_udp_raw", {Real(s), Str("127.0.0.1"), Real(port), Real(b), Real(1000)}), 3);
  // A negative size returns -1 and sends nothing, as the second receive confirms.
  EXPECT_EQ(Call("network_send_udp_raw", {Real(s), Str("127.0.0.1"), Real(port), Real(b), Real(-1)}), -1);
  // The framed send returns 14, which is 12 header bytes plus the 2 payload bytes asked for.
  EXPECT_EQ(Call("network_send_udp", {Real(s), Str("127.0.0.1"), Real(port), Real(b), Real(2)}), 14);
  ASSERT_TRUE(loopback::WaitFor(peer, POLLIN, 2000));
  char got[64];
  EXPECT_EQ(recv(peer, got, sizeof got, 0), 3);
  EXPECT_EQ(std::string(got, 3), "abc");
  ASSERT_TRUE(loopback::WaitFor(peer, POLLIN, 2000));
  EXPECT_EQ(recv(peer, got, sizeof got, 0), 14) << "the framed one; nothing for the negative size";
  // The payload starts after the 12-byte header.
  EXPECT_EQ(std::string(got + 12, 2), "ab");

  // A broadcast takes socket, port, buffer and size; the tests aim it at the loopback address.
  const in_addr_t saved = qjSocket::ms_BroadcastAddress;
  // Pointed at loopback so the local peer receives the broadcast; its size of 99 is cut to the
  // three-byte buffer.
  qjSocket::ms_BroadcastAddress = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(Call("network_send_broadcast", {Real(s), Real(port), Real(b), Real(99)}), 3);
  // Restored before the wait so a failed assertion below cannot leave the address changed.
  qjSocket::ms_BroadcastAddress = saved;
  ASSERT_TRUE(loopback::WaitFor(peer, POLLIN, 2000));
  EXPECT_EQ(recv(peer, got, sizeof got, 0), 3);
}

TEST_F(NetworkFunctions, ResolvesOrGivesAnEmptyText) {
  ArgList local{Str("localhost")};
  // The returned string RValue is freed after each check.
  RValue r = CallByName("network_resolve", nullptr, nullptr, local);
  EXPECT_STREQ(QJGetString(&r, 0), "127.0.0.1");
  FREE_RValue(&r);
  const qjSocket::ResolverFn saved = qjSocket::ms_pResolver;
  // A resolver that reports failure makes the built-in return an empty string rather than fail the
  // call.
  qjSocket::ms_pResolver = [](const char*, in_addr*) { return -2; };
  ArgList unknown{Str("no.such.host")};
  r = CallByName("network_resolve", nullptr, nullptr, unknown);
  EXPECT_STREQ(QJGetString(&r, 0), "");
  FREE_RValue(&r);
  // The real resolver is put back so later tests resolve normally.
  qjSocket::ms_pResolver = saved;
}

TEST_F(NetworkFunctions, BlockingConnectReachesAServerOfTheSameProgram) {
  int port = 0;
  const int server = MakeServer(false, 4, &port);
  const int client = static_cast<int>(Call("network_create_socket", {Real(0)}));
  // The connect blocks until it finishes and returns 0, and while waiting it polls the server in
  // the same process; so the accept event (type 1) is already posted with no `Step`.
  EXPECT_EQ(Call("network_connect", {Real(client), Str("127.0.0.1"), Real(port)}), 0);
  ASSERT_EQ(Events(1).size(), 1u) << "the wait polled the server";
  // The accepted socket's id comes from the "socket" key, and "id" names the server.
  const int accepted = Int(Events(1)[0], "socket");
  EXPECT_EQ(Int(Events(1)[0], "id"), server);

  // Both ends talk through the built-ins.
  const int b = CreateBuffer(4, eBuffer_Fixed, 1);
  std::memcpy(GetIBuffer(b)->m_pData, "ping", 4);
  // 16 is the 12-byte header plus "ping".
  EXPECT_EQ(Call("network_send_packet", {Real(client), Real(b), Real(4)}), 16);
  // The client's packet is delivered as a data event on the accepted socket; the reply sent from
  // the accepted socket arrives on the client.
  ASSERT_TRUE(StepUntil([&] { return Events(3).size() == 1; }));
  EXPECT_EQ(Int(Events(3)[0], "id"), accepted);
  EXPECT_EQ(Events(3)[0].payload, "ping");
  EXPECT_EQ(Call("network_send_packet", {Real(accepted), Real(b), Real(4)}), 16);
  ASSERT_TRUE(StepUntil([&] { return Events(3).size() == 2; }));
  EXPECT_EQ(Int(Events(3)[1], "id"), client);
}

TEST_F(NetworkFunctions, DestroyingAServerLeavesItsClientsAsPlainSockets) {
  int port = 0;
  // `Peer` connects an outside TCP socket to the server's port, and the first accept event (type
  // 1) names the new client slot.
  const int server = MakeServer(true, 4, &port);
  const int peer = Peer(port);
  ASSERT_TRUE(StepUntil([&] { return Events(1).size() == 1; }));
  const int client = Int(Events(1)[0], "socket");
  // Destroying the server leaves the client slot in use but no longer marked as a server client.
  Call("network_destroy", {Real(server)});
  EXPECT_TRUE(g_SocketPool[client].m_bInUse);
  EXPECT_FALSE(g_SocketPool[client].m_bServerClient);
  SendBytes(peer, Framed("still here"));
  ASSERT_TRUE(StepUntil([&] { return Events(3).size() == 1; }));
  EXPECT_EQ(Int(Events(3)[0], "id"), client);
  EXPECT_EQ(Events(3)[0].payload, "still here");
  // A plain socket never reports that its peer has gone.
  ClosePeer(peer);
  // Thirty steps give ample time for a disconnect event (type 2) that does not come.
  for (int i = 0; i < 30; ++i) Step();
  EXPECT_TRUE(Events(2).empty());
}

// A script destroying what is being read, from inside the data event: the poll ends safely (the tree's
// address checker reports any use of freed memory).
TEST_F(NetworkFunctions, DestroyInsideTheDataEventEndsThePollSafely) {
  int port = 0;
  const int server = MakeServer(true, 4, &port);
  const int peer = Peer(port);
  ASSERT_TRUE(StepUntil([&] { return Events(1).size() == 1; }));
  const int client = Int(Events(1)[0], "socket");
  // Only a data event (type 3) triggers the destroy, and it frees the server and the client while
  // the poll is still reading from the client.
  during = [&] {
    if (seen.back().map.at("type") == "r:3") {
      Call("network_destroy", {Real(server)});
      Call("network_destroy", {Real(client)});
    }
  };
  // Both messages go out in one write, so the second is already waiting when the first one's event
  // destroys the socket.
  SendBytes(peer, loopback::Join({Framed("one"), Framed("two")}));
  ASSERT_TRUE(StepUntil([&] { return !Events(3).empty(); }));
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_EQ(Events(3).size(), 1u) << "nothing is read after the destroy";
  EXPECT_FALSE(g_SocketPool[server].m_bInUse);
  EXPECT_FALSE(g_SocketPool[client].m_bInUse);

  // A plain datagram socket destroying itself while more datagrams wait.
  const int udp = static_cast<int>(Call("network_create_socket_ext", {Real(1), Real(0)}));
  ASSERT_GE(udp, 0);
  // Every event now destroys the socket, including the first datagram's.
  during = [&] { Call("network_destroy", {Real(udp)}); };
  int peerPort = 0;
  const int sender = UdpPeer(&peerPort);
  // The target is loopback at the port the socket's own descriptor is bound to.
  const sockaddr_in target = loopback::Address(loopback::PortOf(SlotSocket(udp)->m_Descriptor));
  for (int i = 0; i < 3; ++i) sendto(sender, "dg", 2, 0, reinterpret_cast<const sockaddr*>(&target), sizeof target);
  // The count includes the earlier TCP data event, so 2 means exactly one of the three datagrams
  // was delivered.
  ASSERT_TRUE(StepUntil([&] { return Events(3).size() == 2; }));
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_EQ(Events(3).size(), 2u);
  EXPECT_FALSE(g_SocketPool[udp].m_bInUse);
}

}  // namespace
