// A server of the socket table on hostile peers: after a mode byte, the input is a run of pieces, each a length
// byte and that many bytes. Datagram mode (bit 0 set): each piece is one datagram from a loopback peer to a
// datagram server, read by the server's poll (ProcessUDP) and dispatched (ProcessDataPacket). Stream mode: a
// loopback peer connects to a stream server (bit 1: raw, else with the handshake; the server's greeting is
// read and thrown away), each piece is written to the connection and the server polled, so the pieces reach
// the handshake and the dispatch through the stream reader. Delivered buffers must be the size their event
// claims, and the server's client count stays within its maximum.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "code/error.h"
#include "core/memory_manager.h"
#include "data/buffer_table.h"
#include "fuzz_target.h"
#include "loopback_datagram.h"
#include "net/network_event.h"
#include "net/server.h"
#include "net/socket_table.h"

namespace {

constexpr int kMaxClients = 2;

void CheckingSink(int, int buffer, int size) {
  IBuffer* b = GetIBuffer(buffer);
  if (b == nullptr || size < 0 || b->m_Size != size) std::abort();
}

int ServerPort(qjServer* server) {
  return server->m_pListen != nullptr ? PortOf(server->m_pListen->m_Descriptor) : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzQuietConsoles();
  MemoryManager::Init();
  g_fSuppressErrors = true;
  g_NetworkBindAddress = htonl(INADDR_LOOPBACK);
  g_NetworkDataSink = &CheckingSink;
  FuzzInput input(data, size);
  const uint8_t mode = input.Byte();
  const bool datagram = (mode & 1) != 0;
  const int id = AllocSocket();
  if (id < 0) return 0;
  auto* server = new qjServer((mode & 2) != 0);
  g_SocketPool[id].m_pServer = server;
  if (server->Init(datagram ? eSocketType_UDP : eSocketType_TCP, 0, kMaxClients, false) < 0) {
    FreeSocket(id);
    return 0;
  }
  server->SetSocketID(id);
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  target.sin_port = htons(static_cast<uint16_t>(ServerPort(server)));

  int peer = -1;
  if (datagram) {
    peer = BoundDatagramSocket();
  } else {
    peer = socket(AF_INET, SOCK_STREAM, 0);
    if (peer >= 0 && connect(peer, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0) {
      server->Process();  // accepts, and greets unless raw
      uint8_t greeting[64];
      while (recv(peer, greeting, sizeof greeting, MSG_DONTWAIT) > 0) {
      }
    }
  }
  while (peer >= 0 && input.Remaining() > 0) {
    const std::vector<uint8_t> piece = input.Bytes(input.Byte());
    if (datagram)
      sendto(peer, piece.data(), piece.size(), 0, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    else if (!piece.empty())
      send(peer, piece.data(), piece.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    server->Process();
    if (server->m_ClientCount < 0 || server->m_ClientCount > kMaxClients) std::abort();
  }
  if (peer >= 0) close(peer);
  server->Process();  // a stream client that went is noticed
  FreeAllSockets();
  g_NetworkDataSink = nullptr;
  g_NetworkBindAddress = htonl(INADDR_ANY);
  FreeAllBuffers();
  g_fSuppressErrors = false;
  Code_Error_Occured = false;
  return 0;
}
