// Servers of the socket table: accepting and refusing clients, the server side of the handshake, the order
// clients are read in, datagram servers, leaving clients, descriptors beyond the old 1024-bit limit, and peers
// that never answer the greeting.
#include <sys/resource.h>

#include <fcntl.h>

#include "net/net_world.h"

namespace {

using loopback::Framed;
using loopback::SendBytes;

// Adds nothing to the shared network fixture; each test builds its own servers and peers through
// its helpers.
class Server : public NetWorld {};

TEST_F(Server, RefusesClientsBeyondItsMaximumAndAcceptsAgainWhenOneLeaves) {
  int port = 0;
  // Room for two clients only, so the third peer below arrives when every place is taken.
  const int id = MakeServer(false, 2, &port);
  ASSERT_GE(id, 0);
  const int a = Peer(port);
  ASSERT_TRUE(Handshake(a));
  const int b = Peer(port);
  ASSERT_TRUE(Handshake(b));
  // Both connect events are awaited first, so the server counts two clients before the third peer
  // arrives.
  ASSERT_TRUE(StepUntil([&] { return Events(1).size() == 2; }));
  const int c = Peer(port);
  EXPECT_EQ(Receive(c, 7), "TW:BYE") << "refused, then closed";
  EXPECT_EQ(ServerOf(id)->m_ClientCount, 2);

  // Closing one peer gives one disconnect event and frees one place, which the fourth peer then
  // takes.
  ClosePeer(a);
  ASSERT_TRUE(StepUntil([&] { return Events(2).size() == 1; }));
  EXPECT_EQ(ServerOf(id)->m_ClientCount, 1);
  const int d = Peer(port);
  EXPECT_TRUE(Handshake(d));
  EXPECT_TRUE(StepUntil([&] { return Events(1).size() == 3; }));
}

TEST_F(Server, OrdinaryServerPostsConnectAfterTheReplyARawOneAtAccept) {
  int port = 0;
  const int id = MakeServer(false, 4, &port);
  const int peer = Peer(port);
  // A server built with false as its first argument greets each peer first and waits for its
  // reply.
  EXPECT_EQ(Receive(peer, NET_GREETING_SIZE), std::string(NET_GREETING, NET_GREETING_SIZE));
  // Twenty steps without a reply give the server time to post a connect if it were going to.
  for (int i = 0; i < 20; ++i) Step();
  EXPECT_TRUE(Events(1).empty()) << "no connect before the reply";
  // The reply is the header made from the reply words and size, followed by a single zero word.
  std::vector<uint8_t> reply = loopback::Header(NET_REPLY_WORD0, NET_REPLY_WORD1, NET_REPLY_SIZE);
  loopback::PutWord(reply, 0);
  SendBytes(peer, reply);
  const std::vector<uint8_t> acceptance = loopback::Header(NET_ACCEPT_WORD0, NET_ACCEPT_WORD1, NET_ACCEPT_SIZE);
  EXPECT_EQ(Receive(peer, NET_ACCEPT_SIZE), std::string(acceptance.begin(), acceptance.end()));
  // No step follows the acceptance, so the connect event must already be posted by the time the
  // acceptance arrives.
  ASSERT_EQ(Events(1).size(), 1u);
  const NetworkEventSeen connect = Events(1)[0];
  // The event's id names the server, while its socket field names the new client's slot in the
  // table.
  const int client = Int(connect, "socket");
  EXPECT_EQ(Int(connect, "id"), id);
  EXPECT_TRUE(g_SocketPool[client].m_bServerClient);
  EXPECT_EQ(Int(connect, "port"), port);
  sockaddr_in local{};
  socklen_t length = sizeof local;
  getsockname(peer, reinterpret_cast<sockaddr*>(&local), &length);
  // The other port is the peer's own end, read here with getsockname, while the port field is the
  // server's.
  EXPECT_EQ(Int(connect, "other_port"), ntohs(local.sin_port));
  EXPECT_EQ(connect.map.at("ip"), "s:127.0.0.1");

  // Messages of a connected client reach the script with the client's id.
  SendBytes(peer, Framed("hello"));
  ASSERT_TRUE(StepUntil([&] { return !Events(3).empty(); }));
  EXPECT_EQ(Int(Events(3)[0], "id"), client);
  EXPECT_EQ(Events(3)[0].payload, "hello");

  // A server built with true skips the greeting, so a bare connect is enough for its connect
  // event.
  int rawPort = 0;
  MakeServer(true, 4, &rawPort);
  const size_t before = Events(1).size();
  Peer(rawPort);
  EXPECT_TRUE(StepUntil([&] { return Events(1).size() == before + 1; }, 2000)) << "connect at accept";
}

TEST_F(Server, ClientsThatNeverFinishTheHandshakeLeaveWithoutEvents) {
  int port = 0;
  const int id = MakeServer(false, 4, &port);
  // This peer reads the greeting and leaves without replying; its place must still be given back.
  const int early = Peer(port);
  ASSERT_EQ(Receive(early, NET_GREETING_SIZE).size(), static_cast<size_t>(NET_GREETING_SIZE));
  ClosePeer(early);
  ASSERT_TRUE(StepUntil([&] { return ServerOf(id)->m_ClientCount == 0; }));

  ConsoleRecording console;
  const int wrong = Peer(port);
  ASSERT_EQ(Receive(wrong, NET_GREETING_SIZE).size(), static_cast<size_t>(NET_GREETING_SIZE));
  // The second header word is wrong, so the login fails and the server drops the peer.
  SendBytes(wrong, loopback::Header(NET_REPLY_WORD0, 0x12345678, NET_REPLY_SIZE));
  EXPECT_EQ(Receive(wrong, 1), "") << "dropped";
  EXPECT_NE(console.debug.All().find("ERROR: login failed\n"), std::string::npos);
  EXPECT_EQ(ServerOf(id)->m_ClientCount, 0);
  // Only the server's slot stays in use: neither client left a slot behind.
  for (int i = 0; i < SOCKET_POOL_SIZE; ++i) EXPECT_EQ(g_SocketPool[i].m_bInUse, i == id) << i;
  // No events of any type were posted for either client.
  EXPECT_TRUE(seen.empty());
}

TEST_F(Server, ReadyClientsAreReadInWatchTableOrder) {
  int port = 0;
  const int id = MakeServer(true, 4, &port);
  // A server built with true posts connect at accept, so each peer's connect is awaited before the
  // next arrives.
  const int first = Peer(port);
  ASSERT_TRUE(StepUntil([&] { return Events(1).size() == 1; }));
  const int second = Peer(port);
  ASSERT_TRUE(StepUntil([&] { return Events(1).size() == 2; }));
  // The second client writes first, so reading by arrival would put its message first.
  SendBytes(second, Framed("second"));
  SendBytes(first, Framed("first"));
  // Both messages wait at the server's ends before the one step that reads them (polled, at most 20 s).
  auto bothWaiting = [&] {
    int waiting = 0;
    for (qjSocket* client : ServerOf(id)->m_Watch) waiting += client != nullptr && client->Peek() > 0;
    return waiting == 2;
  };
  // Polls every 10 ms for at most 2000 rounds, which comes to the 20 s limit.
  for (int i = 0; i < 2000 && !bothWaiting(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(bothWaiting());
  // A single step reads both clients, so the order of the two events is the order of the watch
  // table.
  Step();
  ASSERT_EQ(Events(3).size(), 2u);
  EXPECT_EQ(Events(3)[0].payload, "first");
  EXPECT_EQ(Events(3)[1].payload, "second");
}

TEST_F(Server, DatagramServerReportsEachSender) {
  int port = 0;
  // The last argument 1 makes a datagram server, judging by the datagrams sent to its port below.
  const int id = MakeServer(false, 4, &port, 1);
  ASSERT_GE(id, 0);
  int portA = 0, portB = 0;
  const int a = UdpPeer(&portA);
  const int b = UdpPeer(&portB);
  const sockaddr_in target = loopback::Address(port);
  const std::vector<uint8_t> fromA = Framed("from a"), fromB = Framed("from b");
  sendto(a, fromA.data(), fromA.size(), 0, reinterpret_cast<const sockaddr*>(&target), sizeof target);
  sendto(b, fromB.data(), fromB.size(), 0, reinterpret_cast<const sockaddr*>(&target), sizeof target);
  sendto(a, "", 0, 0, reinterpret_cast<const sockaddr*>(&target), sizeof target);  // empty: passed over
  // One socket reads the datagrams in their order of arrival, over however many steps they take.
  ASSERT_TRUE(StepUntil([&] { return Events(3).size() >= 2; }));
  // Exactly two events: the empty datagram gave none.
  ASSERT_EQ(Events(3).size(), 2u);
  EXPECT_EQ(Events(3)[0].payload, "from a");
  // The port field is the sender's port, which is how peers A and B are told apart.
  EXPECT_EQ(Int(Events(3)[0], "port"), portA);
  EXPECT_EQ(Events(3)[1].payload, "from b");
  EXPECT_EQ(Int(Events(3)[1], "port"), portB);
  for (const NetworkEventSeen& e : Events(3)) {
    EXPECT_EQ(Int(e, "id"), id);
    EXPECT_EQ(e.map.at("ip"), "s:127.0.0.1");
  }
}

TEST_F(Server, FullSocketTableRefusesNewClients) {
  int port = 0;
  const int id = MakeServer(true, 10, &port);
  // Creates sockets until creation fails, so the table has no free slot left for a client.
  while (Call("network_create_socket", {Real(1)}) >= 0) {
  }
  const int peer = Peer(port);
  // With no slot for it, the client is refused and closed, and no connect event is posted.
  EXPECT_EQ(Receive(peer, 7), "TW:BYE");
  EXPECT_EQ(ServerOf(id)->m_ClientCount, 0);
  EXPECT_TRUE(Events(1).empty());
}

TEST_F(Server, WatchesDescriptorsAbove1024) {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  // 1600 leaves room for the duplicates at 1500 and 1550 below.
  constexpr rlim_t kWanted = 1600;
  // The soft limit cannot go above the hard one, so a hard limit under 1600 makes the test
  // impossible.
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < kWanted) GTEST_SKIP() << "descriptor limit too low";
  const rlimit saved = limit;
  // Only the soft limit is raised, and only when needed; saved puts it back at the end.
  if (limit.rlim_cur < kWanted) {
    limit.rlim_cur = kWanted;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
  }
  int port = 0;
  const int id = MakeServer(true, 4, &port);
  qjSocket* listen = ServerOf(id)->m_pListen;
  // F_DUPFD returns the lowest free descriptor at or above 1500, well past 1024; the old
  // descriptor is closed so only the high one remains.
  const int high = fcntl(listen->m_Descriptor, F_DUPFD, 1500);
  ASSERT_GE(high, 1500);
  close(listen->m_Descriptor);
  listen->m_Descriptor = high;
  const int peer = Peer(port);
  ASSERT_TRUE(StepUntil([&] { return Events(1).size() == 1; }));
  // The client too, moved beyond the limit while it is watched.
  qjSocket* client = g_SocketPool[Int(Events(1)[0], "socket")].m_pSocket;
  // The client is moved to 1550 or above while it is already in the server's watch table.
  const int highClient = fcntl(client->m_Descriptor, F_DUPFD, 1550);
  close(client->m_Descriptor);
  client->m_Descriptor = highClient;
  SendBytes(peer, Framed("far"));
  ASSERT_TRUE(StepUntil([&] { return Events(3).size() == 1; }));
  EXPECT_EQ(Events(3)[0].payload, "far");
  QuitNetworkingFunctions();
  setrlimit(RLIMIT_NOFILE, &saved);
}

TEST_F(Server, AcceptsManyClientsAndDeliversEveryMessageInOrder) {
  constexpr int kClients = 50, kMessages = 20;
  int port = 0;
  // Sixty places for fifty clients, so no client is refused.
  const int id = MakeServer(false, 60, &port);
  std::vector<int> fds;
  for (int i = 0; i < kClients; ++i) {
    fds.push_back(Peer(port));
    ASSERT_TRUE(Handshake(fds.back()));
  }
  ASSERT_TRUE(StepUntil([&] { return Events(1).size() == kClients; }));
  std::map<int, int> clientOf;  // client id by the peer's index, from the first message
  for (int i = 0; i < kClients; ++i) {
    std::vector<uint8_t> all;
    for (int m = 0; m < kMessages; ++m) {
      const std::vector<uint8_t> one = Framed(std::to_string(i) + ":" + std::to_string(m));
      all.insert(all.end(), one.begin(), one.end());
    }
    // Each peer writes all twenty messages in one send and closes at once, so every message must
    // be read before the disconnect is handled.
    SendBytes(fds[i], all);
    ClosePeer(fds[i]);
  }
  ASSERT_TRUE(StepUntil([&] { return Events(2).size() == kClients; }, 2000));
  std::map<int, int> next;  // next message number by sender
  for (const NetworkEventSeen& e : Events(3)) {
    // Payloads read sender:number, for example "12:7" is message 7 of peer 12.
    const int sender = std::stoi(e.payload.substr(0, e.payload.find(':')));
    const int number = std::stoi(e.payload.substr(e.payload.find(':') + 1));
    // next starts each sender at zero, so the messages of one sender must arrive as 0, 1, 2 and so
    // on with no gap or repeat.
    EXPECT_EQ(number, next[sender]++) << "sender " << sender;
    // The first message fixes the client id, and every later message of that sender must carry the
    // same id.
    if (clientOf.count(sender) == 0) clientOf[sender] = Int(e, "id");
    EXPECT_EQ(Int(e, "id"), clientOf[sender]);
  }
  ASSERT_EQ(next.size(), static_cast<size_t>(kClients));
  for (const auto& [sender, count] : next) EXPECT_EQ(count, kMessages) << sender;
  EXPECT_EQ(ServerOf(id)->m_ClientCount, 0);
}

TEST_F(Server, APeerThatNeverAnswersTheGreetingIsDroppedAfterTheConnectTimeLimit) {
  // Option 0 is set to 150; the wait below is only checked against 100 ms.
  Call("network_set_config", {Real(0), Real(150)});
  int port = 0;
  // A single place, which the silent peer takes and must give up.
  const int id = MakeServer(false, 1, &port);
  ASSERT_GE(id, 0);
  const int silent = Peer(port);
  ASSERT_EQ(Receive(silent, NET_GREETING_SIZE), std::string(NET_GREETING, NET_GREETING_SIZE));
  EXPECT_EQ(ServerOf(id)->m_ClientCount, 1);
  // Dropped once the limit has passed: the connection closes and its place and slot are free again.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(StepUntil([&] { return ServerOf(id)->m_ClientCount == 0; }, 3000)) << "held its place for good";
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  char byte = 0;
  ASSERT_TRUE(loopback::WaitFor(silent, POLLIN, 1000));
  // recv returning 0 means the server closed the connection in order.
  EXPECT_EQ(recv(silent, &byte, 1, MSG_DONTWAIT), 0) << "closed";
  for (int i = 0; i < SOCKET_POOL_SIZE; ++i) EXPECT_EQ(g_SocketPool[i].m_bInUse, i == id) << i;
  EXPECT_TRUE(Events(1).empty());
  EXPECT_TRUE(Events(2).empty());

  // The place is there for a peer that answers; once connected it is never dropped for time.
  const int prompt = Peer(port);
  ASSERT_TRUE(Handshake(prompt));
  ASSERT_TRUE(StepUntil([&] { return Events(1).size() == 1; }));
  // Waits longer than the limit of 150 set above, then steps, to show a connected client is not
  // dropped for time.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_EQ(ServerOf(id)->m_ClientCount, 1);
  EXPECT_TRUE(Events(2).empty());
}

TEST_F(Server, AFloodingPeerIsReadInSharesAcrossStepsInOrder) {
  // The peer of a server's client and the peer of a plain socket of the table each write a flood at once.
  constexpr int kMessages = 6000;
  std::vector<uint8_t> flood;
  for (int i = 0; i < kMessages; ++i) {
    // Numbering from 10000 gives every payload five digits, so the order check below can compare
    // them as strings.
    const std::vector<uint8_t> message = Framed(std::to_string(10000 + i));
    flood.insert(flood.end(), message.begin(), message.end());
  }
  int port = 0;
  const int server = MakeServer(true, 4, &port);
  ASSERT_GE(server, 0);
  const int toClient = Peer(port);
  ASSERT_TRUE(StepUntil([&] { return Events(1).size() == 1; }));
  const int client = Int(Events(1)[0], "socket");

  int listenPort = 0;
  // A plain listener of the test, not of the table, whose accepted end writes the second flood.
  const int listener = loopback::Listener(1, &listenPort);
  peers_.push_back(listener);
  const int plain = static_cast<int>(Call("network_create_socket", {Real(0)}));
  // A raw connect, so no handshake is needed before the flood.
  ASSERT_EQ(Call("network_connect_raw", {Real(plain), Str("127.0.0.1"), Real(listenPort)}), 0);
  const int toPlain = accept(listener, nullptr, nullptr);
  ASSERT_GE(toPlain, 0);
  peers_.push_back(toPlain);

  for (const int fd : {toClient, toPlain}) SendBytes(fd, flood);
  const auto count = [&](int id) {
    size_t n = 0;
    for (const NetworkEventSeen& e : Events(3)) n += Int(e, "id") == id;
    return n;
  };
  // After one step neither socket may have delivered more than the per-step share.
  Step();
  EXPECT_LE(count(client), static_cast<size_t>(NET_STREAM_MESSAGES_PER_STEP));
  EXPECT_LE(count(plain), static_cast<size_t>(NET_STREAM_MESSAGES_PER_STEP));
  ASSERT_TRUE(StepUntil([&] { return count(client) == kMessages && count(plain) == kMessages; }, 200))
      << count(client) << " " << count(plain);
  // For each of the two sockets, its messages must come in the order they were written, whatever
  // the interleaving.
  for (const int id : {client, plain}) {
    int next = 0;
    for (const NetworkEventSeen& e : Events(3))
      if (Int(e, "id") == id) {
        ASSERT_EQ(e.payload, std::to_string(10000 + next++)) << id;
      }
  }
}

TEST_F(Server, TheDebuggersServerListensOnTheLoopbackAddressOnly) {
  // Whatever address the script's servers bind to, the debugger's (which runs code it is sent) takes loopback.
  g_NetworkBindAddress = htonl(INADDR_ANY);
  qjServer debugger(false);
  // Initialised as TCP on a free port with one client, its last argument true marking it as the
  // debugger's server.
  const int result = debugger.Init(eSocketType_TCP, 0, 1, true);
  // Restored before any assertion, so a failed one does not leave later tests binding to every
  // address.
  g_NetworkBindAddress = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(result, 0);
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  ASSERT_EQ(getsockname(debugger.m_pListen->m_Descriptor, reinterpret_cast<sockaddr*>(&bound), &length), 0);
  EXPECT_EQ(bound.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
}

}  // namespace
