// The reliable-datagram filter on hostile datagrams: the input is a run of pieces, each a length byte and
// that many bytes, and each piece is one datagram handed to the filter for a datagram socket of the table
// from a loopback peer (which receives any acknowledgements). Three reliable datagrams wait for their
// acknowledgement beforehand, so acknowledgements in the input have entries to remove. A payload the filter
// returns must lie inside the datagram.
#include <cstdlib>

#include "code/error.h"
#include "core/memory_manager.h"
#include "data/buffer_table.h"
#include "fuzz_target.h"
#include "loopback_datagram.h"
#include "net/reliable_udp.h"
#include "net/socket_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzQuietConsoles();
  MemoryManager::Init();
  g_fSuppressErrors = true;
  const int peer = BoundDatagramSocket();
  const int id = AllocSocket();
  if (peer < 0 || id < 0) return 0;
  auto* socket = new qjSocket(eSocketType_UDP);
  socket->m_Descriptor = BoundDatagramSocket();
  socket->m_ID = id;
  socket->m_bReliable = true;
  g_SocketPool[id].m_pSocket = socket;
  const int peerPort = PortOf(peer);

  const int payload = CreateBuffer(4, eBuffer_Fixed, 1);
  for (int i = 0; i < 3; ++i) RelySendReliable(id, "127.0.0.1", peerPort, payload, 4);
  FreeIBuffer(payload);

  FuzzInput input(data, size);
  while (input.Remaining() > 0) {
    const std::vector<uint8_t> datagram = input.Bytes(input.Byte());
    // A copy of exactly the datagram's length, so that any read past its end is caught.
    auto* bytes = static_cast<uint8_t*>(std::malloc(datagram.empty() ? 1 : datagram.size()));
    if (!datagram.empty()) std::memcpy(bytes, datagram.data(), datagram.size());
    const int length = static_cast<int>(datagram.size());
    const uint8_t* start = RelyFilterIncomingPacket(id, bytes, length, "127.0.0.1", peerPort);
    if (start != nullptr && (start < bytes || start > bytes + length)) std::abort();
    std::free(bytes);
  }
  RelyTick();
  FreeAllSockets();
  RelyShutdown();
  close(peer);
  FreeAllBuffers();
  g_fSuppressErrors = false;
  Code_Error_Occured = false;
  return 0;
}
