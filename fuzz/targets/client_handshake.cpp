// The client side of a connection on hostile peers: after a mode byte, the input is a run of pieces, each a
// length byte and that many bytes.
// - mode % 3 == 0, the background handshake: the pieces come one a step over a local stream pair to a socket
//   that shakes hands in the background (Process, ProcessTWKHandshake); once it has connected or failed, the
//   later pieces go to its stream reader.
// - mode % 3 == 1, the blocking handshake (ConnectTWK): a loopback peer on a thread of its own sends the first
//   piece as the greeting and, once the client's reply came, the second as the acceptance (an empty piece is
//   sent as one byte, so the client never waits out its time limit).
// - mode % 3 == 2, datagrams: each piece is one datagram from a loopback peer to a datagram socket of the table
//   (reliable when bit 7 is set), read by its ProcessUDP.
// Delivered buffers must be the size their event claims.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "code/error.h"
#include "core/memory_manager.h"
#include "data/buffer_table.h"
#include "fuzz_target.h"
#include "loopback_datagram.h"
#include "net/network_event.h"
#include "net/reliable_udp.h"
#include "net/socket.h"
#include "net/socket_table.h"

namespace {

void CheckingSink(int, int buffer, int size) {
  IBuffer* b = GetIBuffer(buffer);
  if (b == nullptr || size < 0 || b->m_Size != size) std::abort();
}

std::vector<uint8_t> NotEmpty(std::vector<uint8_t> piece) {
  if (piece.empty()) piece.push_back(0);
  return piece;
}

void BackgroundHandshake(FuzzInput& input) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return;
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  auto* client = new qjSocket(fds[1], eSocketType_TCP, true);
  client->m_bHandshaking = true;
  while (input.Remaining() > 0) {
    const std::vector<uint8_t> piece = input.Bytes(input.Byte());
    if (!piece.empty()) send(fds[0], piece.data(), piece.size(), MSG_NOSIGNAL);
    if (client->m_bHandshaking)
      client->Process();
    else if (client->m_Descriptor != -1)
      client->ReadAndProcessDataStream(nullptr);
  }
  delete client;
  close(fds[0]);
}

void BlockingHandshake(FuzzInput& input) {
  int port = 0;
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener, 1) != 0) {
    if (listener >= 0) close(listener);
    return;
  }
  port = PortOf(listener);
  const std::vector<uint8_t> greeting = NotEmpty(input.Bytes(input.Byte()));
  const std::vector<uint8_t> acceptance = NotEmpty(input.Bytes(input.Byte()));
  std::thread peer([&] {
    pollfd p{listener, POLLIN, 0};
    if (poll(&p, 1, 2000) <= 0) return;
    const int fd = accept(listener, nullptr, nullptr);
    if (fd < 0) return;
    send(fd, greeting.data(), greeting.size(), MSG_NOSIGNAL);
    // The client answers a greeting it takes with a 16-byte reply, or closes.
    uint8_t reply[64];
    pollfd r{fd, POLLIN, 0};
    if (poll(&r, 1, 2000) > 0 && recv(fd, reply, sizeof reply, 0) > 0)
      send(fd, acceptance.data(), acceptance.size(), MSG_NOSIGNAL);
    close(fd);
  });
  qjSocket client(eSocketType_TCP);
  client.ConnectTWK("127.0.0.1", port);
  peer.join();
  close(listener);
}

void Datagrams(FuzzInput& input, bool reliable) {
  const int peer = BoundDatagramSocket();
  const int id = AllocSocket();
  if (peer < 0 || id < 0) {
    if (peer >= 0) close(peer);
    return;
  }
  auto* socket = new qjSocket(eSocketType_UDP);
  socket->m_Descriptor = BoundDatagramSocket();
  socket->m_ID = id;
  socket->m_bReliable = reliable;
  socket->AllocateBuffer(4096);
  g_SocketPool[id].m_pSocket = socket;
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  target.sin_port = htons(static_cast<uint16_t>(PortOf(socket->m_Descriptor)));
  while (input.Remaining() > 0) {
    const std::vector<uint8_t> datagram = input.Bytes(input.Byte());
    sendto(peer, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    socket->ProcessUDP();
  }
  RelyTick();
  FreeAllSockets();
  RelyShutdown();
  close(peer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzQuietConsoles();
  MemoryManager::Init();
  g_fSuppressErrors = true;
  g_NetworkDataSink = &CheckingSink;
  const int32_t timeout = g_network_connect_timeout;
  g_network_connect_timeout = 60000;
  FuzzInput input(data, size);
  const uint8_t mode = input.Byte();
  switch (mode % 3) {
    case 0:
      BackgroundHandshake(input);
      break;
    case 1:
      BlockingHandshake(input);
      break;
    default:
      Datagrams(input, (mode & 0x80) != 0);
      break;
  }
  g_network_connect_timeout = timeout;
  g_NetworkDataSink = nullptr;
  FreeAllBuffers();
  g_fSuppressErrors = false;
  Code_Error_Occured = false;
  return 0;
}
