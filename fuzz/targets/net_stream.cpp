// The stream reader on hostile bytes: after a mode byte, the input is a run of pieces, each a length byte and
// that many bytes. Each piece goes through a local stream pair into ReadAndProcessDataStream, one piece a
// step, delivering to the script's data event (through a checking sink) or, in server mode, to a packet
// handler. A delivered buffer must be exactly the size its event claims, and nothing delivered may exceed
// what was fed.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "code/error.h"
#include "core/memory_manager.h"
#include "data/buffer_table.h"
#include "fuzz_target.h"
#include "net/network_event.h"
#include "net/socket.h"

namespace {

size_t g_delivered = 0;

void CheckingSink(int, int buffer, int size) {
  IBuffer* b = GetIBuffer(buffer);
  if (b == nullptr || size < 0 || b->m_Size != size) std::abort();
  g_delivered += static_cast<size_t>(size);
}

struct CountingHandler : qjPacketHandler {
  void ProcessDataPacket(qjSocket*, uint8_t* data, int length) override {
    if (length < 0 || (length > 0 && data == nullptr)) std::abort();
    g_delivered += static_cast<size_t>(length);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzQuietConsoles();
  MemoryManager::Init();
  g_fSuppressErrors = true;
  FuzzInput input(data, size);
  const uint8_t mode = input.Byte();
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return 0;
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  auto* reader = new qjSocket(fds[1], eSocketType_TCP, true);
  CountingHandler handler;
  qjPacketHandler* server = (mode & 1) != 0 ? &handler : nullptr;
  g_NetworkDataSink = &CheckingSink;
  g_delivered = 0;
  size_t fed = 0;
  while (input.Remaining() > 0) {
    const std::vector<uint8_t> piece = input.Bytes(input.Byte());
    if (!piece.empty() && send(fds[0], piece.data(), piece.size(), MSG_NOSIGNAL) > 0) fed += piece.size();
    reader->ReadAndProcessDataStream(server);
  }
  shutdown(fds[0], SHUT_WR);
  reader->ReadAndProcessDataStream(server);
  if (g_delivered > fed) std::abort();
  delete reader;
  close(fds[0]);
  g_NetworkDataSink = nullptr;
  FreeAllBuffers();
  g_fSuppressErrors = false;
  Code_Error_Occured = false;
  return 0;
}
