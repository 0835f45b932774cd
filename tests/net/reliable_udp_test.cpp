// Reliable datagrams between sockets of the table and test peers: one delivery per id, acknowledgements in
// batches, a lost acknowledgement made good, a quiet pair afterwards, and hostile datagrams dropped. Against
// hostile peers: an acknowledgement from another peer cancels nothing, a datagram never acknowledged is given
// up, and peer records expire and stay bounded.
#include "core/crc.h"
#include "core/timing.h"
#include "net/net_world.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Datagram(uint32_t type, uint32_t id, const std::string& payload, bool withId = true) {
  Bytes out = {0, 0, 0, 0};
  loopback::PutWord(out, type);
  if (withId) loopback::PutWord(out, id);
  out.insert(out.end(), payload.begin(), payload.end());
  const uint32_t crc = CalcCRC(reinterpret_cast<const char*>(out.data() + 4), static_cast<int>(out.size()) - 4);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(crc >> (8 * i));
  return out;
}

uint32_t WordAt(const Bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

class ReliableUdp : public NetWorld {
 protected:
  void SetUp() override {
    NetWorld::SetUp();
    receiver = Reliable();
    receiverPort = loopback::PortOf(SlotSocket(receiver)->m_Descriptor);
  }
  void TearDown() override {
    NetWorld::TearDown();
    FreeAllBuffers();
  }
  // A reliable datagram socket of the table bound to a loopback port.
  int Reliable() {
    const int id = static_cast<int>(Call("network_create_socket_ext", {Real(1), Real(0)}));
    Call("network_set_config", {Real(2), Real(id)});
    return id;
  }
  // Sends from a peer to the receiver, or to another socket of the table at `port`.
  void SendTo(int fd, const Bytes& bytes, int port = 0) {
    const sockaddr_in target = loopback::Address(port != 0 ? port : receiverPort);
    sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&target), sizeof target);
  }
  // One waiting datagram of a peer, or nothing.
  static Bytes Take(int fd) {
    uint8_t chunk[2048];
    const ssize_t n = recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
    return n < 0 ? Bytes{} : Bytes(chunk, chunk + n);
  }

  int receiver = -1;
  int receiverPort = 0;
};

TEST_F(ReliableUdp, LostAcknowledgementIsMadeGoodAndThePairFallsQuiet) {
  RelyConfig("resend_time", "0.05");
  RelyConfig("ack_send_time", "0.02");
  const int sender = Reliable();
  const int senderFd = SlotSocket(sender)->m_Descriptor;
  const int b = CreateBuffer(5, eBuffer_Fixed, 1);
  std::memcpy(GetIBuffer(b)->m_pData, "hello", 5);
  EXPECT_EQ(Call("network_send_udp", {Real(sender), Str("127.0.0.1"), Real(receiverPort), Real(b), Real(5)}), 5);
  ASSERT_TRUE(StepUntil([&] { return Events(3).size() == 1; }));
  EXPECT_EQ(Events(3)[0].payload, "hello");
  EXPECT_EQ(Int(Events(3)[0], "id"), receiver);

  // The first acknowledgement is lost on its way.
  ASSERT_TRUE(StepUntil([&] { return loopback::WaitFor(senderFd, POLLIN, 0) && !Take(senderFd).empty(); }));
  ASSERT_NE(g_reliableHead, nullptr);
  // The resend is acknowledged again, though not delivered again.
  ASSERT_TRUE(StepUntil([&] { return g_reliableHead == nullptr; }));
  EXPECT_EQ(Events(3).size(), 1u);

  const uint32_t nextId = g_nextPacketId;
  const auto quietUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  while (std::chrono::steady_clock::now() < quietUntil) {
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(g_nextPacketId, nextId) << "no datagram after the acknowledgement";
  EXPECT_EQ(g_reliableHead, nullptr);
  EXPECT_EQ(Events(3).size(), 1u);
}

TEST_F(ReliableUdp, HostileDatagramsAreDroppedWithAMessage) {
  int port = 0;
  const int peer = UdpPeer(&port);
  Bytes changed = Datagram(1, 1, "payload");
  changed.back() ^= 0x20;
  Bytes shortReliable = Datagram(1, 0, "", false);
  shortReliable.push_back(1);  // 9 bytes: type 1 without a whole id
  const uint32_t crc = CalcCRC(reinterpret_cast<const char*>(shortReliable.data() + 4), 5);
  for (int i = 0; i < 4; ++i) shortReliable[i] = static_cast<uint8_t>(crc >> (8 * i));
  const std::string at = "127.0.0.1:" + std::to_string(port);
  const struct {
    Bytes datagram;
    std::string message;
  } cases[] = {
      {changed, "RELY: crc on incoming packet from " + at + " does not match, discarding!\n"},
      {Bytes{1, 2, 3, 4, 5}, "RELY: malformed packet from " + at + " (unknown type).  discarding!\n"},
      {shortReliable, "RELY: malformed packet from " + at + " (unknown type).  discarding!\n"},
      {Datagram(7, 3, "x"), "RELY: malformed packet from " + at + " (unknown type).  discarding!\n"},
  };
  for (const auto& c : cases) {
    ConsoleRecording console;
    SendTo(peer, c.datagram);
    StepUntil([&] { return !console.debug.messages.empty(); }, 500);
    EXPECT_EQ(console.debug.All(), c.message);
  }
  EXPECT_TRUE(Events(3).empty());
  SendTo(peer, Datagram(0, 0, "plain", false));
  ASSERT_TRUE(StepUntil([&] { return Events(3).size() == 1; }));
  EXPECT_EQ(Events(3)[0].payload, "plain");
}

TEST_F(ReliableUdp, AcknowledgesAPeersIdsInOneDatagramAfterOneSecond) {
  int port = 0;
  const int peer = UdpPeer(&port);
  const int64_t start = Timing_Time();
  for (uint32_t id : {7u, 8u, 9u}) SendTo(peer, Datagram(1, id, "p" + std::to_string(id)));
  ASSERT_TRUE(StepUntil([&] { return Events(3).size() == 3; }));
  Bytes ack;
  ASSERT_TRUE(StepUntil([&] { return !(ack = Take(peer)).empty(); }, 3000));
  EXPECT_GE(Timing_Time() - start, 1000000) << "not before one second";
  ASSERT_EQ(ack.size(), 24u);
  EXPECT_EQ(ack, Datagram(2, WordAt(ack, 8), std::string(ack.begin() + 12, ack.end()))) << "checksum";
  EXPECT_EQ(WordAt(ack, 4), 2u);
  EXPECT_EQ(WordAt(ack, 12), 7u);
  EXPECT_EQ(WordAt(ack, 16), 8u);
  EXPECT_EQ(WordAt(ack, 20), 9u);
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_TRUE(Take(peer).empty()) << "one datagram";
}

TEST_F(ReliableUdp, PeersAreToldApartByPortAndRepeatsAreNotDelivered) {
  int portA = 0, portB = 0;
  const int a = UdpPeer(&portA);
  const int b = UdpPeer(&portB);
  ConsoleRecording console;
  SendTo(a, Datagram(1, 5, "from a"));
  SendTo(b, Datagram(1, 5, "from b"));
  SendTo(a, Datagram(1, 5, "again"));
  ASSERT_TRUE(StepUntil([&] { return Events(3).size() == 2; }));
  for (int i = 0; i < 20; ++i) Step();
  ASSERT_EQ(Events(3).size(), 2u);
  EXPECT_EQ(Events(3)[0].payload, "from a");
  EXPECT_EQ(Events(3)[1].payload, "from b");
  EXPECT_NE(console.debug.All().find("Already received packet 5 from 127.0.0.1:" + std::to_string(portA) + "\n"),
            std::string::npos);
}

TEST_F(ReliableUdp, SendsPendingIdsAtOnceWhenTheRingIsFull) {
  RelyConfig("ACK_SEND_TIME", "10");
  RelyConfig("ack_send_time", "11");  // above the limit: kept at 10
  EXPECT_EQ(g_ack_send_time, 10.0f);
  int port = 0;
  const int peer = UdpPeer(&port);
  Bytes ack;
  for (uint32_t id = 1; id <= 254; ++id) {
    SendTo(peer, Datagram(1, id, ""));
    if (id % 50 == 0) StepUntil([&] { return Events(3).size() == id; }, 1000);
  }
  ASSERT_TRUE(StepUntil([&] { return !(ack = Take(peer)).empty(); }, 2000));
  ASSERT_EQ(ack.size(), 12u + 254u * 4u);
  for (uint32_t i = 0; i < 254; ++i) EXPECT_EQ(WordAt(ack, 12 + 4 * i), i + 1);
  EXPECT_EQ(Events(3).size(), 254u);
}

// An acknowledgement cancels a datagram only when it comes from the address and port the datagram went to and
// reaches the socket that sent it. Each row sends a datagram to peer A, forges its acknowledgement, then lets
// A acknowledge it.
TEST_F(ReliableUdp, AnAcknowledgementCountsOnlyFromThePeerTheDatagramWentTo) {
  int portA = 0, port = 0;
  const int a = UdpPeer(&portA);
  const int otherSocket = Reliable();
  const int otherPort = loopback::PortOf(SlotSocket(otherSocket)->m_Descriptor);
  const struct {
    const char* forger;
    int fd;
    int toSocket;
    int toPort;
  } rows[] = {
      {"another port of A's address", UdpPeer(&port), receiver, receiverPort},
      {"127.0.0.2 at A's port", UdpPeerAt("127.0.0.2", portA, &port), receiver, receiverPort},
      {"127.0.0.2 at another port", UdpPeerAt("127.0.0.2", 0, &port), receiver, receiverPort},
      {"A itself, to another socket of the table", a, otherSocket, otherPort},
  };
  const int payload = CreateBuffer(4, eBuffer_Fixed, 1);
  std::memcpy(GetIBuffer(payload)->m_pData, "ping", 4);
  uint32_t ackId = 900;

  const auto forgedAckCancelsNothing = [&](const auto& row) {
    ASSERT_GE(row.fd, 0) << "the forging peer could not be bound";
    while (!Take(a).empty()) continue;  // nothing left over from an earlier row
    ASSERT_EQ(Call("network_send_udp", {Real(receiver), Str("127.0.0.1"), Real(portA), Real(payload), Real(4)}), 4);
    Bytes sent;
    ASSERT_TRUE(StepUntil([&] { return !(sent = Take(a)).empty(); }, 1000));
    ASSERT_EQ(sent.size(), 16u);
    const uint32_t id = WordAt(sent, 8);
    ASSERT_NE(RelyFindPacket(static_cast<int>(id)), nullptr);
    std::string ids(4, '\0');
    for (int i = 0; i < 4; ++i) ids[i] = static_cast<char>(id >> (8 * i));

    // The forged acknowledgement, then a plain datagram by the same road: once that arrives, so has the
    // acknowledgement before it.
    const size_t before = Events(3).size();
    SendTo(row.fd, Datagram(2, ackId++, ids), row.toPort);
    SendTo(row.fd, Datagram(0, 0, "marker", false), row.toPort);
    ASSERT_TRUE(StepUntil([&] { return Events(3).size() == before + 1; }, 1000)) << "the marker never arrived";
    EXPECT_EQ(Events(3).back().payload, "marker");
    EXPECT_EQ(Int(Events(3).back(), "id"), row.toSocket);
    EXPECT_NE(RelyFindPacket(static_cast<int>(id)), nullptr) << "a forged acknowledgement cancelled the datagram";

    SendTo(a, Datagram(2, ackId++, ids));
    EXPECT_TRUE(StepUntil([&] { return RelyFindPacket(static_cast<int>(id)) == nullptr; }, 1000))
        << "the peer's own acknowledgement counts";
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.forger);
    forgedAckCancelsNothing(row);
  }
}

TEST_F(ReliableUdp, ADatagramNeverAcknowledgedIsGivenUpWithAMessage) {
  RelyConfig("resend_time", "0.02");
  g_rely_give_up_time = 0.2f;
  int port = 0;
  const int silent = UdpPeer(&port);
  const int payload = CreateBuffer(4, eBuffer_Fixed, 1);
  ConsoleRecording console;
  ASSERT_EQ(Call("network_send_udp", {Real(receiver), Str("127.0.0.1"), Real(port), Real(payload), Real(4)}), 4);
  const uint32_t id = g_nextPacketId - 1;
  ASSERT_TRUE(StepUntil([&] { return g_reliableHead == nullptr; }, 3000)) << "resent without end";
  int copies = 0;
  while (!Take(silent).empty()) ++copies;
  EXPECT_GE(copies, 2) << "sent and resent before giving up";
  EXPECT_LE(copies, 20);
  EXPECT_NE(console.debug.All().find("RELY: packet " + std::to_string(id) + " to 127.0.0.1:" + std::to_string(port) +
                                     " was never acknowledged, giving up\n"),
            std::string::npos)
      << console.debug.All();
}

TEST_F(ReliableUdp, PeerRecordsExpireWhenQuietAndStayBounded) {
  int count = 0;
  const auto records = [&count] {
    count = 0;
    for (const SRelyAck* r = g_ack_head; r != nullptr; r = r->next) ++count;
    return count;
  };
  // Many one-datagram peers (the socket id names no socket, so no acknowledgement leaves): the oldest make room.
  const int noSocket = SOCKET_POOL_SIZE - 1;
  for (int i = 0; i < RELY_MAX_PEERS + 200; ++i) RelyAckAdd(noSocket, "127.0.0.1", 20000 + i, 1);
  EXPECT_EQ(records(), RELY_MAX_PEERS);
  EXPECT_EQ(RelyAckFindClient(noSocket, "127.0.0.1", 20000), nullptr) << "the least recent peer made room";
  EXPECT_NE(RelyAckFindClient(noSocket, "127.0.0.1", 20000 + RELY_MAX_PEERS + 199), nullptr);
  RelyShutdown();
  EXPECT_EQ(records(), 0);

  // A quiet peer's record goes once its ids were acknowledged and it stayed quiet.
  RelyConfig("ack_send_time", "0.01");
  g_rely_peer_idle_time = 0.1f;
  int port = 0;
  const int peer = UdpPeer(&port);
  SendTo(peer, Datagram(1, 3, "once"));
  ASSERT_TRUE(StepUntil([&] { return Events(3).size() == 1; }));
  EXPECT_EQ(records(), 1);
  ASSERT_TRUE(StepUntil([&] { return records() == 0; }, 2000)) << "the record stays for good";
  const Bytes ack = Take(peer);
  ASSERT_EQ(ack.size(), 16u) << "acknowledged before it went";
  EXPECT_EQ(WordAt(ack, 12), 3u);
}

}  // namespace
