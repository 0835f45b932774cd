// Message framing over streams and datagrams, delivery to the script, and the client handshake.
#include <poll.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/console.h"
#include "core/timing.h"
#include "data/buffer_table.h"
#include "net/network_event.h"
#include "net/reliable_udp.h"
#include "net/socket.h"
#include "net/socket_table.h"
#include "net/wire_words.h"
#include "runner/run/startup_flags.h"

namespace {

// Extra room ReadDataStream adds whenever it grows the receive buffer, so that the next read does
// not have to grow it again straight away.
constexpr int kReadDataSlack = 16384;
// Step by which ProcessUDP grows the receive buffer for a datagram larger than it.
constexpr int kDatagramGrowth = 32768;
// How long blocking ConnectTWK waits for each of the greeting and the acceptance;
// g_network_connect_timeout limits only the connect and the background handshake.
constexpr int kHandshakeWaitMs = 5000;
// Size of the read-ahead block; a stream read asking for at least this many bytes bypasses it.
constexpr int kReadAheadSize = 16384;
// The most datagrams ProcessUDP reads in one call.
constexpr int kDatagramsPerStep = 4096;

// Whether the first `count` bytes (below 12) agree with the start of a header this reader knows, so that
// the rest of it may still be on its way.
bool StartsKnownHeader(const uint8_t* bytes, int count) {
  // The first two words of each header are built in wire order and only the bytes present are
  // compared; the third word is a length and cannot be checked. Example: with 10 bytes in hand,
  // only 8 are compared.
  uint8_t framed[8];
  uint8_t debugger[8];
  PutWord(framed, NET_PACKET_MAGIC);
  PutWord(framed + 4, NET_PACKET_HEADER_SIZE);
  PutWord(debugger, NET_DEBUGGER_MAGIC);
  PutWord(debugger + 4, NET_DEBUGGER_HEADER_SIZE);
  const size_t n = static_cast<size_t>(std::min(count, 8));
  return std::memcmp(bytes, framed, n) == 0 || std::memcmp(bytes, debugger, n) == 0;
}

// All three words must match, the third being the acceptance's own size of 12; the caller must
// hold at least NET_ACCEPT_SIZE bytes.
bool IsAcceptance(const uint8_t* bytes) {
  return Word(bytes) == NET_ACCEPT_WORD0 && Word(bytes + 4) == NET_ACCEPT_WORD1 &&
         Word(bytes + 8) == static_cast<uint32_t>(NET_ACCEPT_SIZE);
}

void StageReply(uint8_t (&reply)[NET_REPLY_SIZE]) {
  // Zeroed first, so the last four of the 16 bytes, after the three words, go out as zeros.
  std::memset(reply, 0, sizeof reply);
  PutWord(reply, NET_REPLY_WORD0);
  PutWord(reply + 4, NET_REPLY_WORD1);
  PutWord(reply + 8, NET_REPLY_SIZE);
}

}  // namespace

void debug_display_buffer(tagIConsole* console, const uint8_t* data, int length) {
  if (console == nullptr || data == nullptr) return;
  for (int offset = 0; offset < length; offset += 16) {
    // The last line may be short: with length 20 the second line starts at offset 16 and shows 4
    // bytes.
    const int run = std::min(16, length - offset);
    // A full line needs at most 12 + 48 + 1 + 32 + 1 + 1 = 95 bytes, within these 96.
    char line[16 * 3 + 16 * 2 + 16];
    int at = std::snprintf(line, sizeof line, "%08x :: ", static_cast<unsigned>(offset));
    for (int i = 0; i < run; ++i) at += std::snprintf(line + at, sizeof line - at, " %02x", data[offset + i]);
    line[at++] = '\t';
    for (int i = 0; i < run; ++i) {
      const unsigned char c = data[offset + i];
      line[at++] = ' ';
      line[at++] = std::isalnum(c) != 0 ? static_cast<char>(c) : '.';
    }
    line[at++] = '\n';
    line[at] = '\0';
    console->Output("%s", line);
  }
}

// A short write counts as failure; the rest is not sent again.
bool qjSocket::SendAll(const void* data, int length) { return Write(data, length) == length; }

int qjSocket::SendPacket(const void* data, int length) {
  // A negative length, null data with a nonzero length, or a length whose total would overflow int
  // gives -1 before anything is staged.
  if (length < 0 || (length > 0 && data == nullptr) || length > INT32_MAX - static_cast<int>(NET_PACKET_HEADER_SIZE))
    return -1;
  if (g_DebugNetworkOutput) {
    dbg_csol->Output("WRI : ");
    debug_display_buffer(dbg_csol, static_cast<const uint8_t*>(data), length);
  }
  // Example: a 100-byte payload goes out as 112 bytes.
  const int total = length + static_cast<int>(NET_PACKET_HEADER_SIZE);
  // The send buffer is grown to at least the total and kept for later sends.
  if (!Grow(m_pSendBuffer, m_SendBufferSize, total)) return -1;
  PutWord(m_pSendBuffer, NET_PACKET_MAGIC);
  PutWord(m_pSendBuffer + 4, NET_PACKET_HEADER_SIZE);
  // Unlike the debugger header, the third word is the payload's length, not the whole message's.
  PutWord(m_pSendBuffer + 8, static_cast<uint32_t>(length));
  if (length > 0) std::memcpy(m_pSendBuffer + NET_PACKET_HEADER_SIZE, data, static_cast<size_t>(length));
  // One Write, so header and payload leave together; a shorter count from Write is passed on as
  // the result.
  return Write(m_pSendBuffer, total);
}

int qjSocket::SendUDPPacket(const char* host, int port, const void* data, int length, bool withHeader) {
  const int header = withHeader ? static_cast<int>(NET_PACKET_HEADER_SIZE) : 0;
  // Bad arguments give -2 here, the same code as a failed send.
  if (length < 0 || (length > 0 && data == nullptr) || length > INT32_MAX - header) return -2;
  const int total = length + header;
  // At least one byte, so an empty unframed datagram still has a buffer to point at.
  if (!Grow(m_pSendBuffer, m_SendBufferSize, std::max(total, 1))) return -2;
  if (withHeader) {
    PutWord(m_pSendBuffer, NET_PACKET_MAGIC);
    PutWord(m_pSendBuffer + 4, NET_PACKET_HEADER_SIZE);
    PutWord(m_pSendBuffer + 8, static_cast<uint32_t>(length));
  }
  if (length > 0) std::memcpy(m_pSendBuffer + header, data, static_cast<size_t>(length));
  const int result = SendTo(host, port, m_pSendBuffer, total);
  // Success reports the bytes handed over, header included, not SendTo's 0. Example: 20 bytes
  // framed gives 32; SendTo's -3 for a partial send is passed on.
  return result >= 0 ? total : result;
}

int qjSocket::StreamWaiting() {
  // Bytes in hand count first; the system is asked only when the read-ahead is empty, so a
  // positive result does not mean the descriptor itself is readable.
  if (m_ReadAheadEnd > m_ReadAheadStart) return m_ReadAheadEnd - m_ReadAheadStart;
  return Peek();
}

int qjSocket::StreamRead(uint8_t* destination, int size) {
  if (size <= 0) return 0;
  if (m_ReadAheadEnd <= m_ReadAheadStart) {
    // Offsets reset once drained, so the block refills from its start.
    m_ReadAheadStart = m_ReadAheadEnd = 0;
    if (m_pReadAhead == nullptr) m_pReadAhead = static_cast<uint8_t*>(std::malloc(kReadAheadSize));
    // A large read goes straight to its place.
    if (m_pReadAhead == nullptr || size >= kReadAheadSize) return Read(destination, size, 0);
    // One receive of up to 16384 bytes may take bytes of the following messages; later calls serve
    // them from here, in order.
    const int n = Read(m_pReadAhead, kReadAheadSize, 0);
    // 0 at end of stream and -1 on error pass through, leaving the read-ahead empty.
    if (n <= 0) return n;
    m_ReadAheadEnd = n;
  }
  // Example: 12 header bytes asked for with 100 in hand copies 12 and moves the start to 12.
  const int n = std::min(size, m_ReadAheadEnd - m_ReadAheadStart);
  std::memcpy(destination, m_pReadAhead + m_ReadAheadStart, static_cast<size_t>(n));
  m_ReadAheadStart += n;
  return n;
}

void qjSocket::RefuseMessage(uint32_t announced) {
  dbg_csol->Output("Error: socket %d announced a message of %u bytes, closing the connection\n", m_ID, announced);
  Close();
  // Reset after Close so that a later use of the object starts with a new header.
  m_ExpectedSize = 0;
  m_BytesRead = 0;
}

bool qjSocket::ReadMessageHeader() {
  // m_BytesRead counts header bytes already collected by earlier calls; a partial header carries
  // over between steps.
  if (StreamWaiting() <= 0 || m_pReceiveBuffer == nullptr) return false;
  if (!Grow(m_pReceiveBuffer, m_ReceiveBufferSize, NET_PACKET_HEADER_SIZE)) return false;
  // Only the missing header bytes are asked for, so no payload byte is taken here.
  const int n = StreamRead(m_pReceiveBuffer + m_BytesRead, static_cast<int>(NET_PACKET_HEADER_SIZE) - m_BytesRead);
  if (n <= 0) return false;
  m_BytesRead += n;
  if (m_BytesRead < static_cast<int>(NET_PACKET_HEADER_SIZE)) {
    // A header cut by the stream waits for the rest; anything else is the start of raw data.
    m_ExpectedSize = StartsKnownHeader(m_pReceiveBuffer, m_BytesRead) ? 0 : -1;
    return true;
  }
  const uint32_t magic = Word(m_pReceiveBuffer);
  const uint32_t headerSize = Word(m_pReceiveBuffer + 4);
  const uint32_t third = Word(m_pReceiveBuffer + 8);
  // Stays -1 for a header neither kind matches: the 12 bytes already read become the start of raw
  // data.
  int64_t expected = -1;
  if (magic == NET_PACKET_MAGIC && headerSize == NET_PACKET_HEADER_SIZE) {
    if (third > NET_MAX_MESSAGE) {
      RefuseMessage(third);
      return false;
    }
    // Example: an announced payload of 100 expects 112 bytes in all.
    expected = static_cast<int64_t>(third) + NET_PACKET_HEADER_SIZE;
  } else if (magic == NET_DEBUGGER_MAGIC && headerSize == NET_DEBUGGER_HEADER_SIZE) {
    // The debugger's third word is the whole size, so it must cover at least its own 44-byte
    // header.
    if (third < NET_DEBUGGER_HEADER_SIZE || third > NET_MAX_MESSAGE) {
      RefuseMessage(third);
      return false;
    }
    expected = third;
  }
  // The buffer is grown to the whole message so that the reader can cut it in place; when that
  // fails the header is refused.
  if (expected > 0 && !Grow(m_pReceiveBuffer, m_ReceiveBufferSize, expected)) {
    RefuseMessage(third);
    return false;
  }
  // Fits int32, being at most NET_MAX_MESSAGE plus the 12-byte header.
  m_ExpectedSize = static_cast<int32_t>(expected);
  return true;
}

bool qjSocket::Deliver(qjPacketHandler* server, uint8_t* data, int length) {
  if (server != nullptr)
    server->ProcessDataPacket(this, data, length);
  else
    SendDataToEvent(length, data);
  // The game may have closed this socket during its event (its deletion waits until the poll is over).
  return m_Descriptor != -1;
}

void qjSocket::HandleMessage(qjPacketHandler* server) {
  // The length includes any header, which SendDataToEvent strips. The state is reset before
  // delivery, so that whatever the delivery does to the socket, the next call starts with a new
  // header.
  const int length = m_BytesRead;
  m_ExpectedSize = 0;
  m_BytesRead = 0;
  Deliver(server, m_pReceiveBuffer, length);
}

bool qjSocket::ReadAndProcessDataStream(qjPacketHandler* server) {
  if (m_pReceiveBuffer == nullptr) return false;
  bool readAny = false;
  // This call's share: a peer that writes without pause is read in later steps, in order.
  int delivered = 0;
  int64_t taken = 0;
  // Counts the message and reports whether the socket is still open.
  const auto deliver = [&] {
    HandleMessage(server);
    ++delivered;
    return m_Descriptor != -1;
  };
  for (;;) {
    // Checked at the top of each pass, so a limit reached mid-message leaves the rest for the next
    // call.
    if (delivered >= NET_STREAM_MESSAGES_PER_STEP || taken >= NET_STREAM_BYTES_PER_STEP) break;
    if (m_ExpectedSize == 0) {
      // Header bytes held from earlier calls are not counted again toward this call's bytes.
      const int before = m_BytesRead;
      if (!ReadMessageHeader()) {
        if (m_Descriptor == -1) return false;  // a refused header closed the connection
        break;
      }
      readAny = true;
      taken += m_BytesRead - before;
      if (m_ExpectedSize == 0) continue;  // part of a header: more may be waiting already
    }
    // A message with an empty payload, expecting 12 bytes, is complete as soon as its header is.
    if (m_ExpectedSize > 0 && m_BytesRead >= m_ExpectedSize) {
      if (!deliver()) return readAny;
      continue;
    }
    if (StreamWaiting() > 0) {
      // Framed data reads only up to its announced size, so no byte of the next message enters
      // this buffer; raw data may fill the buffer.
      const int limit = m_ExpectedSize > 0 ? m_ExpectedSize : m_ReceiveBufferSize;
      // Example: with 1,048,000 bytes already taken this call, at most 576 more are read.
      const int64_t share = static_cast<int64_t>(NET_STREAM_BYTES_PER_STEP) - taken;
      const int n = StreamRead(m_pReceiveBuffer + m_BytesRead,
                               static_cast<int>(std::min<int64_t>(limit - m_BytesRead, share)));
      if (n <= 0) break;
      readAny = true;
      m_BytesRead += n;
      taken += n;
    } else {
      // The stream has run dry: raw data goes as it is; a framed message waits for a later step.
      if (m_ExpectedSize == -1) {
        HandleMessage(server);
        return readAny;
      }
      break;
    }
    if (m_ExpectedSize > 0 && m_BytesRead >= m_ExpectedSize) {
      if (!deliver()) return readAny;
      continue;
    }
    if (m_BytesRead >= m_ReceiveBufferSize) {
      // Only raw data fills the buffer (a framed message fits the size its header announced). Past the
      // largest message size the piece goes out rather than the buffer growing without end.
      if (m_ReceiveBufferSize >= static_cast<int32_t>(NET_MAX_MESSAGE) ||
          !Grow(m_pReceiveBuffer, m_ReceiveBufferSize, static_cast<int64_t>(m_ReceiveBufferSize) * 2)) {
        if (!deliver()) return readAny;
      }
    }
  }
  // Raw data left when a limit or a failed read ends the call is delivered now rather than held; a
  // partial framed message waits.
  if (m_ExpectedSize == -1 && m_BytesRead > 0) HandleMessage(server);
  return readAny;
}

void qjSocket::SendDataToEvent(int length, const uint8_t* data) {
  if (length < 0) return;
  // Null data means the receive buffer; a null receive buffer with a positive length delivers
  // nothing.
  if (data == nullptr) data = m_pReceiveBuffer;
  if (data == nullptr && length > 0) return;
  if (g_DebugNetworkOutput) {
    dbg_csol->Output("RCV : ");
    debug_display_buffer(dbg_csol, data, length);
  }
  if (!Grow(m_pEventBuffer, m_EventBufferSize, std::max(length, 1))) return;
  // memmove allows the source to overlap the event buffer.
  if (length > 0) std::memmove(m_pEventBuffer, data, static_cast<size_t>(length));
  const uint8_t* payload = m_pEventBuffer;
  int payloadLength = length;
  // A framed header is stripped and the payload trimmed to what is present. Example: length 30
  // announcing 100 gives 18 bytes; announcing 10 gives 10 and drops the trailing 8.
  if (length >= static_cast<int>(NET_PACKET_HEADER_SIZE) && Word(m_pEventBuffer) == NET_PACKET_MAGIC &&
      Word(m_pEventBuffer + 4) == NET_PACKET_HEADER_SIZE) {
    payload += NET_PACKET_HEADER_SIZE;
    const uint32_t announced = Word(m_pEventBuffer + 8);
    const uint32_t available = static_cast<uint32_t>(length) - NET_PACKET_HEADER_SIZE;
    payloadLength = static_cast<int>(std::min(announced, available));
  }
  const int buffer = CreateBuffer(payloadLength, eBuffer_Fixed, 1);
  if (buffer < 0) return;
  IBuffer* target = GetIBuffer(buffer);
  if (payloadLength > 0) std::memcpy(target->m_pData, payload, static_cast<size_t>(payloadLength));
  ThrowNetworkEvent(m_ID, buffer, payloadLength, m_AddressText, m_Port);
  // The buffer is freed as soon as ThrowNetworkEvent returns.
  FreeIBuffer(buffer);
}

void qjSocket::ProcessUDP() {
  // Bounded, so that a flood of datagrams cannot hold the step.
  for (int count = 0; count < kDatagramsPerStep; ++count) {
    // Peek gives the size of the waiting datagram, which decides whether the buffer must grow
    // first.
    const int waiting = Peek();
    if (m_ReceiveBufferSize < waiting) {
      // Grown in steps of 32 KiB until the datagram fits: a smaller buffer would cut it.
      const int64_t steps = (static_cast<int64_t>(waiting) - m_ReceiveBufferSize + kDatagramGrowth - 1) / kDatagramGrowth;
      if (!Grow(m_pReceiveBuffer, m_ReceiveBufferSize, m_ReceiveBufferSize + steps * kDatagramGrowth)) return;
    }
    const char* sender = nullptr;
    int senderPort = 0;
    // Without waiting: the queue is empty at -1, and an empty datagram (0) is passed over rather than left
    // in front of the ones behind it.
    const int n = ReadFrom(m_pReceiveBuffer, m_ReceiveBufferSize, MSG_DONTWAIT, &sender, &senderPort);
    if (n < 0) return;
    if (n == 0) continue;
    // Copied because the sender text is valid only until the next ReadFrom.
    std::snprintf(m_AddressText, sizeof m_AddressText, "%s", sender != nullptr ? sender : "");
    m_Port = senderPort;
    if (m_bReliable) {
      // The reliable layer either keeps the packet, giving null, or points past its own header
      // inside the receive buffer; the length shrinks by that offset.
      const uint8_t* payload = RelyFilterIncomingPacket(m_ID, m_pReceiveBuffer, n, m_AddressText, m_Port);
      if (payload != nullptr) SendDataToEvent(n - static_cast<int>(payload - m_pReceiveBuffer), payload);
    } else {
      SendDataToEvent(n, m_pReceiveBuffer);
    }
    // The event may have closed the socket; reading stops there.
    if (m_Descriptor == -1) return;
  }
}

int qjSocket::ReadDataStream(int count) {
  // Each call fills the receive buffer from its start, overwriting what an earlier call read.
  if (count <= 0) return 0;
  int total = 0;
  // Goes on while Peek reports bytes, stopping once NET_MAX_MESSAGE bytes have been gathered.
  for (int waiting = Peek(); waiting > 0 && total < static_cast<int>(NET_MAX_MESSAGE); waiting = Peek()) {
    const int64_t needed = static_cast<int64_t>(total) + waiting;
    // Example: 70000 bytes waiting into an empty 65536-byte buffer grows it to 70000 + 16384 =
    // 86384.
    if (m_ReceiveBufferSize < needed && !Grow(m_pReceiveBuffer, m_ReceiveBufferSize, needed + kReadDataSlack))
      break;
    // `count` bounds each read, not the total.
    const int n = Read(m_pReceiveBuffer + total, std::min(count, waiting), 0);
    if (n <= 0) break;
    total += n;
    // A read that fills `count` ends the call; a shorter one goes on while more is waiting.
    if (n >= count) break;
  }
  return total;
}

int qjSocket::WaitForData(int timeoutMs, int count) {
  const int64_t start = Timing_Time();
  for (;;) {
    const int n = ReadDataStream(count);
    if (n > 0) return n;
    // Timing_Time counts microseconds; dividing by 1000 gives milliseconds.
    const int64_t elapsedMs = (Timing_Time() - start) / 1000;
    // Time up or the socket closed both give 0, the same as no data.
    if (elapsedMs >= timeoutMs || m_Descriptor == -1) return 0;
    PollServersOnly();
    // Sleep until bytes come, but briefly, so that the program's own servers are polled meanwhile.
    pollfd readable{m_Descriptor, POLLIN, 0};
    // Sleeps at most 10 ms, or the time left if less.
    poll(&readable, 1, static_cast<int>(std::min<int64_t>(10, timeoutMs - elapsedMs)));
  }
}

int qjSocket::ConnectTWK(const char* host, int port) {
  const int result = Connect(host, port);
  if (result != 0) return result;
  // In the background only the connect has started; Process runs the handshake once it completes,
  // and 0 here does not mean the handshake passed.
  if (g_network_async_connect) {
    m_bHandshakeWanted = true;
    return 0;
  }
  // An 18-byte buffer if none; WaitForData grows it as needed.
  if (m_pReceiveBuffer == nullptr) AllocateBuffer(NET_GREETING_SIZE);
  // Exactly 18 bytes are required: a greeting arriving together with further bytes fails.
  if (WaitForData(kHandshakeWaitMs, NET_GREETING_SIZE) == NET_GREETING_SIZE &&
      std::memcmp(m_pReceiveBuffer, NET_GREETING, NET_GREETING_SIZE) == 0) {
    uint8_t reply[NET_REPLY_SIZE];
    StageReply(reply);
    // At least 12 bytes must arrive, of which the first 12 are checked.
    if (SendAll(reply, NET_REPLY_SIZE) && WaitForData(kHandshakeWaitMs, NET_ACCEPT_SIZE) >= NET_ACCEPT_SIZE &&
        IsAcceptance(m_pReceiveBuffer)) {
      dbg_csol->Output("Socket Connected.\n");
      return 0;
    }
  }
  // Any handshake failure closes the socket and gives -1, telling it apart from Connect's codes.
  Close();
  return -1;
}

int qjSocket::ProcessTWKHandshake() {
  const int64_t now = Timing_Time();
  // Computed before state 0 sets the start, but state 0 always answers 1; the limit is in
  // milliseconds, the times in microseconds.
  const bool expired = now - m_HandshakeStart > static_cast<int64_t>(g_network_connect_timeout) * 1000;
  switch (m_HandshakeState) {
    case 0:
      m_HandshakeStart = now;
      dbg_csol->Output("handshake start %lld\n", static_cast<long long>(m_HandshakeStart));
      m_HandshakeState = 1;
      return 1;
    case 1: {
      const int n = Peek();
      dbg_csol->Output("handshake wait1 peek %d\n", n);
      // Nothing arrived and the time is up: the handshake fails.
      if (n == 0 && expired) {
        dbg_csol->Output("handshake wait1 time_expired %lld %lld\n", static_cast<long long>(m_HandshakeStart),
                         static_cast<long long>(now));
        Close();
        return 0;
      }
      // A partial greeting before the limit waits for the next step.
      if (n < NET_GREETING_SIZE && !expired) {
        dbg_csol->Output("handshake wait1 %d < %d\n", n, NET_GREETING_SIZE);
        return 1;
      }
      // After the limit a partial greeting fails; more than 18 bytes waiting fails at once, even
      // before it.
      if (n != NET_GREETING_SIZE) {
        Close();
        return 0;
      }
      uint8_t greeting[NET_GREETING_SIZE];
      const int got = Read(greeting, NET_GREETING_SIZE, 0);
      dbg_csol->Output("handshake wait1 read %d\n", got);
      if (got == NET_GREETING_SIZE && std::memcmp(greeting, NET_GREETING, NET_GREETING_SIZE) == 0) {
        uint8_t reply[NET_REPLY_SIZE];
        StageReply(reply);
        // The send's result is not checked here.
        SendAll(reply, NET_REPLY_SIZE);
        // The clock restarts for the wait for the acceptance.
        m_HandshakeStart = now;
        m_HandshakeState = 3;
        return 1;
      }
      Close();
      return 0;
    }
    case 3: {
      const int n = Peek();
      dbg_csol->Output("handshake wait2 peek %d\n", n);
      if (n == 0 && expired) {
        Close();
        return 0;
      }
      // Waits until exactly 12 bytes are waiting.
      if (n != NET_ACCEPT_SIZE) return 1;
      uint8_t acceptance[NET_ACCEPT_SIZE];
      if (Read(acceptance, NET_ACCEPT_SIZE, 0) == NET_ACCEPT_SIZE && IsAcceptance(acceptance)) {
        dbg_csol->Output("Socket Connected.\n");
        return 2;
      }
      Close();
      return 0;
    }
    default:
      // An unknown state fails the handshake.
      Close();
      return 0;
  }
}

void qjSocket::Process() {
  if (m_bConnecting) {
    // A background connect has finished once the descriptor reports writable.
    pollfd writable{m_Descriptor, POLLOUT, 0};
    const bool ready = m_Descriptor != -1 && poll(&writable, 1, 0) > 0;
    if (ready) {
      int pending = 0;
      socklen_t length = sizeof pending;
      // SO_ERROR holds the outcome of the background connect; if the query itself fails, its errno
      // is taken as the outcome.
      if (getsockopt(m_Descriptor, SOL_SOCKET, SO_ERROR, &pending, &length) < 0) pending = errno;
      m_bConnecting = false;
      m_ConnectStart = 0;
      if (pending != 0) {
        // Refused or unreachable: waiting longer cannot help.
        dbg_csol->Output("socket error connecting %d\n", pending);
        Close();
        ThrowNonBlockingConnectSocketNetworkEvent(m_ID, false, m_AddressText, m_Port);
        return;
      }
      // Without a handshake, success is reported as soon as the connect completes.
      if (!m_bHandshakeWanted) {
        ThrowNonBlockingConnectSocketNetworkEvent(m_ID, true, m_AddressText, m_Port);
        return;
      }
      // The handshake starts in this same call: the block below runs its first step, which only
      // records the start time.
      m_HandshakeState = 0;
      m_bHandshaking = true;
    } else if (Timing_Time() - m_ConnectStart > static_cast<int64_t>(g_network_connect_timeout) * 1000) {
      m_bConnecting = false;
      m_ConnectStart = 0;
      Close();
      ThrowNonBlockingConnectSocketNetworkEvent(m_ID, false, m_AddressText, m_Port);
      return;
    } else {
      return;
    }
  }
  if (m_bHandshaking) {
    const int state = ProcessTWKHandshake();
    if (state == 1) return;
    m_bHandshaking = false;
    // State 0 or 2 ends the handshake; only 2 reports success.
    ThrowNonBlockingConnectSocketNetworkEvent(m_ID, state == 2, m_AddressText, m_Port);
  }
}
