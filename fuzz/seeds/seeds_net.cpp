// Seeds of the stream reader: messages staged by SendPacket itself, read back from a local stream pair, then
// cut into the pieces the target feeds one per step.
#include <sys/socket.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <arpa/inet.h>

#include "core/crc.h"
#include "data/buffer_table.h"
#include "net/reliable_udp.h"
#include "net/socket.h"
#include "net/socket_table.h"
#include "loopback_datagram.h"
#include "seeds.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The bytes SendPacket puts on the wire for the payload.
Bytes Framed(const std::string& payload) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return {};
  Bytes out;
  {
    qjSocket writer(fds[0], eSocketType_TCP, false);
    writer.SendPacket(payload.data(), static_cast<int>(payload.size()));
  }
  uint8_t chunk[512];
  for (ssize_t n; (n = recv(fds[1], chunk, sizeof chunk, MSG_DONTWAIT)) > 0;) out.insert(out.end(), chunk, chunk + n);
  close(fds[1]);
  return out;
}

Bytes Words(std::initializer_list<uint32_t> words) {
  Bytes out;
  for (uint32_t w : words)
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(w >> (8 * i)));
  return out;
}

// A seed: the mode byte, then each piece as its length and its bytes (pieces above 255 bytes are cut).
Bytes Seed(uint8_t mode, const std::vector<Bytes>& pieces) {
  Bytes out{mode};
  for (const Bytes& piece : pieces) {
    for (size_t at = 0; at < piece.size(); at += 255) {
      const size_t n = std::min<size_t>(255, piece.size() - at);
      out.push_back(static_cast<uint8_t>(n));
      out.insert(out.end(), piece.begin() + static_cast<long>(at), piece.begin() + static_cast<long>(at + n));
    }
  }
  return out;
}

Bytes Cat(const Bytes& a, const Bytes& b) {
  Bytes out = a;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

}  // namespace

void NetStreamSeeds(SeedSink& out) {
  const Bytes hello = Framed("hello");
  out.Add(Seed(0, {hello}));
  out.Add(Seed(1, {Cat(Framed(""), Cat(hello, Framed("second")))}));
  // One message split over three steps, the first cutting its header.
  const Bytes longer = Framed("a payload that arrives in three pieces");
  out.Add(Seed(0, {Bytes(longer.begin(), longer.begin() + 5), Bytes(longer.begin() + 5, longer.begin() + 20),
                   Bytes(longer.begin() + 20, longer.end())}));
  const std::string raw = "raw bytes without any header at all";
  out.Add(Seed(0, {Bytes(raw.begin(), raw.end())}));
  Bytes debugger = Words({NET_DEBUGGER_MAGIC, NET_DEBUGGER_HEADER_SIZE, 50});
  debugger.resize(50, 0x11);
  out.Add(Seed(1, {debugger}));
  // Headers a peer must not get away with: a payload past the limit, a debugger total below its header.
  out.Add(Seed(0, {Cat(Words({NET_PACKET_MAGIC, NET_PACKET_HEADER_SIZE, NET_MAX_MESSAGE + 1}), hello)}));
  out.Add(Seed(1, {Words({NET_DEBUGGER_MAGIC, NET_DEBUGGER_HEADER_SIZE, 12})}));
}

namespace {

Bytes TakeDatagram(int fd) {
  uint8_t chunk[2048];
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, 1000) <= 0) return {};
  const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
  return n > 0 ? Bytes(chunk, chunk + n) : Bytes{};
}

// A length-and-bytes piece of the rely_datagram input.
Bytes Piece(const Bytes& datagram) {
  Bytes out{static_cast<uint8_t>(std::min<size_t>(255, datagram.size()))};
  out.insert(out.end(), datagram.begin(), datagram.begin() + out[0]);
  return out;
}

}  // namespace

// Seeds of the reliable-datagram filter: datagrams as RelySendReliable and RelySendAckPacket put them on the
// wire, sent from a socket of the table to a loopback peer and read back there.
void RelyDatagramSeeds(SeedSink& out) {
  const int peer = BoundDatagramSocket();
  const int peerPort = PortOf(peer);
  const int id = AllocSocket();
  auto* socket = new qjSocket(eSocketType_UDP);
  socket->m_Descriptor = BoundDatagramSocket();
  g_SocketPool[id].m_pSocket = socket;

  const std::string text = "a reliable payload";
  const int payload = CreateBuffer(static_cast<int>(text.size()), eBuffer_Fixed, 1);
  std::memcpy(GetIBuffer(payload)->m_pData, text.data(), text.size());
  RelySendReliable(id, "127.0.0.1", peerPort, payload, static_cast<int>(text.size()));
  const Bytes reliable = TakeDatagram(peer);
  RelySendReliable(id, "127.0.0.1", peerPort, payload, 0);
  const Bytes empty = TakeDatagram(peer);
  const int ids = CreateBuffer(8, eBuffer_Fixed, 1);
  const Bytes words = Words({1, 2});
  std::memcpy(GetIBuffer(ids)->m_pData, words.data(), words.size());
  RelySendAckPacket(id, "127.0.0.1", peerPort, ids);
  const Bytes ack = TakeDatagram(peer);
  FreeIBuffer(ids);
  FreeIBuffer(payload);
  FreeAllSockets();
  RelyShutdown();
  close(peer);

  out.Add(Piece(reliable));
  out.Add(Cat(Piece(reliable), Piece(reliable)));  // a repeat
  out.Add(Cat(Piece(empty), Piece(ack)));
  Bytes changed = reliable;
  if (!changed.empty()) changed.back() ^= 1;
  out.Add(Piece(changed));
  // Cut short: below the 8 bytes of any header and below the 12 of a reliable one.
  out.Add(Cat(Piece(Bytes(reliable.begin(), reliable.begin() + std::min<size_t>(5, reliable.size()))),
              Piece(Bytes(ack.begin(), ack.begin() + std::min<size_t>(10, ack.size())))));
}

namespace {

Bytes Reply() { return Words({NET_REPLY_WORD0, NET_REPLY_WORD1, NET_REPLY_SIZE, 0}); }

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

}  // namespace

// Seeds of the server target: a handshake answered and then messages, a wrong reply, the raw server's stream,
// and datagrams (framed, raw, empty).
void ServerPacketSeeds(SeedSink& out) {
  const Bytes hello = Framed("hello");
  out.Add(Seed(0, {Reply(), hello, Framed("")}));
  out.Add(Seed(0, {Words({NET_REPLY_WORD0, 0, NET_REPLY_SIZE}), hello}));
  const Bytes reply = Reply();
  out.Add(Seed(0, {Bytes(reply.begin(), reply.begin() + 7), Bytes(reply.begin() + 7, reply.end()), hello}));
  out.Add(Seed(2, {hello, Text("raw bytes"), Framed("second")}));
  Bytes debugger = Words({NET_DEBUGGER_MAGIC, NET_DEBUGGER_HEADER_SIZE, 44});
  debugger.resize(44, 0);
  out.Add(Seed(0, {Reply(), debugger}));
  out.Add(Seed(1, {hello, Text("plain datagram"), Bytes{}}));
  out.Add(Seed(3, {Framed("datagram to a raw server")}));
}

// Seeds of the client target: the background handshake (greeting, acceptance, then messages), the blocking
// handshake, and datagrams to a plain and a reliable socket.
void ClientHandshakeSeeds(SeedSink& out) {
  const Bytes greeting(NET_GREETING, NET_GREETING + NET_GREETING_SIZE);
  const Bytes acceptance = Words({NET_ACCEPT_WORD0, NET_ACCEPT_WORD1, NET_ACCEPT_SIZE});
  const Bytes hello = Framed("hello");
  out.Add(Seed(0, {Bytes{}, greeting, acceptance, hello}));
  out.Add(Seed(0, {Bytes{}, Bytes(greeting.begin(), greeting.begin() + 9), Bytes(greeting.begin() + 9, greeting.end()),
                   acceptance}));
  out.Add(Seed(0, {Bytes{}, Text("TW:BYE")}));
  out.Add(Seed(0, {Bytes{}, greeting, Cat(acceptance, hello)}));
  out.Add(Seed(1, {greeting, acceptance}));
  out.Add(Seed(1, {Text("TW:BYE"), Bytes{}}));
  out.Add(Seed(1, {greeting, Words({NET_ACCEPT_WORD0, 0, NET_ACCEPT_SIZE})}));
  out.Add(Seed(2, {hello, Text("plain datagram"), Bytes{}}));
  Bytes reliable = Words({0, RELY_TYPE_RELIABLE, 1});
  const std::string payload = "payload";
  reliable.insert(reliable.end(), payload.begin(), payload.end());
  const uint32_t crc = CalcCRC(reinterpret_cast<const char*>(reliable.data() + 4), static_cast<int>(reliable.size()) - 4);
  for (int i = 0; i < 4; ++i) reliable[i] = static_cast<uint8_t>(crc >> (8 * i));
  out.Add(Seed(0x80, {reliable, reliable, Words({0, RELY_TYPE_ACK, 2, 1})}));
}
