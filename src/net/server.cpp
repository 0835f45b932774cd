/*
 * Runs the server side of the network layer. Init opens a TCP or UDP socket bound to the requested
 * port and puts it in entry 0 of the watch table. Process, called once a step, polls every watched
 * descriptor without waiting. On a stream server, a ready listening entry accepts a client into a
 * free entry and, outside the debugger's server, into a pool slot. Each ready client's stream is
 * read, and its messages come back through ProcessDataPacket, which runs the greeting handshake
 * and then forwards data to events or to the debugger hooks. Disconnect and DropClient take a
 * client out of the table, close it, and free it or delete it later. m_bShut is checked after each
 * call that can lead to Shut, so a server shut mid-step stops there.
 */
#include "net/server.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/console.h"
#include "core/timing.h"
#include "data/buffer.h"
#include "net/network_event.h"
#include "net/socket_table.h"
#include "net/wire_words.h"

// Each hook is checked for null before ProcessDataPacket or Disconnect calls it.
ServerDebuggerHooks g_ServerDebuggerHooks;

namespace {

// Passed to Listen as the length of the pending-connection queue; AcceptClient takes at most one
// connection each time the listening entry is ready.
constexpr int kListenBacklog = 5;
// A datagram server reads at most this many datagrams a step, so a flood cannot hold the step.
constexpr int kDatagramsPerStep = 4096;

}  // namespace

// All three per-entry vectors are sized to kWatchCapacity at once, so PollWatched and ProcessTCP
// index any entry from 0 to 1023 without checks. If malloc fails, m_DatagramBufferSize stays 0,
// and ProcessUDP grows the buffer from nothing through realloc for the first waiting datagram.
qjServer::qjServer(bool raw)
    : m_Watch(kWatchCapacity, nullptr), m_Working(kWatchCapacity, nullptr), m_Ready(kWatchCapacity, 0), m_bRaw(raw) {
  m_pDatagramBuffer = static_cast<uint8_t*>(std::malloc(kDatagramBufferSize));
  if (m_pDatagramBuffer != nullptr) m_DatagramBufferSize = kDatagramBufferSize;
  // Startup runs once per process: it sets g_SocketInitDone, which guards this call.
  if (!g_SocketInitDone) qjSocket::Startup();
}

qjServer::~qjServer() {
  // The debugger's clients belong to no slot: they go with their server.
  if (m_pListen != nullptr && m_pListen->m_bDebugger)
    for (qjSocket* entry : m_Watch)
      if (entry != nullptr && entry != m_pListen) delete entry;
  // The listening socket is deleted only after the loop, because the loop reads its debugger flag
  // and compares entries against it.
  delete m_pListen;
  std::free(m_pDatagramBuffer);
}

// m_MaxClients and m_Type are stored before validation, so a rejected type still changes them.
// Types outside 0..5 and Bluetooth return -1 with the current listening socket untouched. Past
// that check the old listening socket is always deleted, and each later failure returns with
// m_pListen null.
int qjServer::Init(eSocketType type, int port, int maximum, bool debugger) {
  m_MaxClients = maximum;
  m_Type = type;
  if (type > 5 || type < 0 || type == eSocketType_Bluetooth) return -1;
  delete m_pListen;
  m_pListen = nullptr;
  // The fuller Create knows the two base kinds; 3 is served as TCP, 4 and 5 as UDP.
  const bool datagram = IsDatagramType(type);
  auto* listen = new qjSocket(datagram ? eSocketType_UDP : eSocketType_TCP);
  listen->m_bDebugger = debugger;
  // Create's return value is not checked. Only a missing descriptor counts as failure here, so a
  // failed option setting does not stop Init.
  listen->Create();
  // The requested type is written back after Create, which handles only the two base kinds, so the
  // socket reports 3, 4 or 5 as asked.
  listen->m_Type = type;
  if (listen->m_Descriptor == -1) {
    dbg_csol->Output("Error: Can't open main server socket\n");
    delete listen;
    return -1;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // The debugger's server is a tool on the same machine and runs code it is sent: loopback only.
  address.sin_addr.s_addr = debugger ? htonl(INADDR_LOOPBACK) : g_NetworkBindAddress;
  address.sin_port = htons(static_cast<uint16_t>(port));
  // Bind logs its own error with the port; its negative result is passed back to the caller
  // unchanged.
  int result = listen->Bind(reinterpret_cast<sockaddr*>(&address), sizeof address);
  if (result < 0) {
    dbg_csol->Output("cannot bind port ");
    delete listen;
    return result;
  }
  if (datagram) {
    // A datagram server has no accepted clients, so the listening socket itself carries the packet
    // buffer of m_PacketBufferSize bytes, the same kind AcceptClient gives a debugger client.
    listen->m_pDebuggerBuffer = new Buffer_Standard(m_PacketBufferSize, eBuffer_Grow, 1);
  } else {
    result = listen->Listen(kListenBacklog);
    if (result < 0) {
      dbg_csol->Output("cannot listen on selected port");
      delete listen;
      return result;
    }
  }
  // Port 0 asks the system for one: the port read back is the one clients reach.
  socklen_t length = sizeof address;
  // If getsockname fails, the requested port is kept; with port 0, the system's choice is what
  // ends up in m_Port.
  if (getsockname(listen->m_Descriptor, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  listen->m_Port = port;
  m_pListen = listen;
  // Both tables are cleared so no client of an earlier Init is polled with the new listener. The
  // listener goes in entry 0, which ProcessUDP relies on when it reads m_Ready[0].
  std::fill(m_Watch.begin(), m_Watch.end(), nullptr);
  std::fill(m_Working.begin(), m_Working.end(), nullptr);
  m_Watch[0] = listen;
  return 0;
}

bool qjServer::IsDebuggerClient(const qjSocket* client) const {
  return m_pListen != nullptr && m_pListen->m_bDebugger && client != m_pListen;
}

// The listening socket takes the server's ID too.
void qjServer::SetSocketID(int id) {
  m_ID = id;
  if (m_pListen != nullptr) m_pListen->m_ID = id;
}

// m_bShut is never cleared. Process, ProcessTCP, ProcessUDP and ProcessDataPacket all test it, so
// a server shut during its own step stops at the next check.
void qjServer::Shut() {
  m_bShut = true;
  if (m_pListen != nullptr) m_pListen->Close();
}

// Scans all 1024 entries, the listener's included.
bool qjServer::Watches(const qjSocket* socket) const {
  if (socket == nullptr) return false;
  for (const qjSocket* entry : m_Watch)
    if (entry == socket) return true;
  return false;
}

// Only the first matching entry is cleared, and the count falls only on a match. The socket itself
// is neither closed nor freed.
bool qjServer::DeleteSocket(qjSocket* socket) {
  if (socket == nullptr) return false;
  for (qjSocket*& entry : m_Watch) {
    if (entry == socket) {
      entry = nullptr;
      --m_ClientCount;
      return true;
    }
  }
  return false;
}

// Bytes 8 to 11 and everything from byte 16 on stay zero; the result of the write is ignored.
void qjServer::SendCommand(qjSocket* socket, uint32_t command) {
  if (socket == nullptr) return;
  uint8_t packet[NET_DEBUGGER_HEADER_SIZE] = {};
  PutWord(packet, NET_DEBUGGER_MAGIC);
  PutWord(packet + 4, NET_DEBUGGER_HEADER_SIZE);
  PutWord(packet + 12, command);
  socket->Write(packet, sizeof packet);
}

// Nothing runs before a successful Init or after Shut. The datagram or stream path follows the
// type given to Init, not the base kind of the listening socket.
void qjServer::Process() {
  if (m_pListen == nullptr || m_bShut) return;
  SocketPollScope scope;
  if (IsDatagramType(m_Type))
    ProcessUDP();
  else
    ProcessTCP();
}

// m_Working records what each entry held when the poll ran, and m_Ready records whether the entry
// became ready; both are indexed by watch entry. m_PollEntry maps each pollfd back to its entry,
// since only occupied entries with open descriptors are polled. The zero timeout makes the poll a
// check that never waits. Hang-ups and errors count as ready, so the following read can detect the
// loss.
bool qjServer::PollWatched() {
  m_PollSet.clear();
  m_PollEntry.clear();
  for (int i = 0; i < kWatchCapacity; ++i) {
    m_Working[i] = m_Watch[i];
    m_Ready[i] = 0;
    if (m_Watch[i] != nullptr && m_Watch[i]->m_Descriptor != -1) {
      m_PollSet.push_back(pollfd{m_Watch[i]->m_Descriptor, POLLIN, 0});
      m_PollEntry.push_back(static_cast<int16_t>(i));
    }
  }
  // No open descriptors means nothing can be ready.
  if (m_PollSet.empty()) return false;
  bool any = false;
  if (poll(m_PollSet.data(), m_PollSet.size(), 0) > 0) {
    for (size_t k = 0; k < m_PollSet.size(); ++k) {
      if ((m_PollSet[k].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        m_Ready[m_PollEntry[k]] = 1;
        any = true;
      }
    }
  }
  // A client whose stream was read up to the step's limit has bytes in hand that no poll reports.
  for (int16_t entry : m_PollEntry) {
    if (m_Watch[entry] != m_pListen && m_Watch[entry]->HasBufferedBytes()) {
      m_Ready[entry] = 1;
      any = true;
    }
  }
  return any;
}

// A client in handshake state 1 (greeted, no reply yet) is dropped once the Timing_Time difference
// since its greeting exceeds g_network_connect_timeout times 1000. A negative timeout counts as 0,
// so such a client goes as soon as any time has passed. DeleteSocket empties the entry the loop is
// on before DropClient closes the client.
void qjServer::DropSilentClients() {
  const int64_t now = Timing_Time();
  const int64_t limit = static_cast<int64_t>(std::max(g_network_connect_timeout, 0)) * 1000;
  for (qjSocket*& entry : m_Watch) {
    if (entry == nullptr || entry == m_pListen || entry->m_ClientHandshakeState != 1) continue;
    if (now - entry->m_HandshakeStart <= limit) continue;
    qjSocket* client = entry;
    dbg_csol->Output("Client(%d) did not answer the greeting in time: %s\n", client->m_ID, client->m_AddressText);
    DeleteSocket(client);
    DropClient(client);
  }
}

void qjServer::ProcessTCP() {
  // A client that never answers the greeting would hold its place for good.
  if (!m_bRaw) DropSilentClients();
  // A Shut caused while dropping silent clients ends the step before the poll.
  if (m_bShut || !PollWatched()) return;
  for (int i = 0; i < kWatchCapacity && !m_bShut; ++i) {
    qjSocket* entry = m_Watch[i];
    // Entries made or emptied since the poll are left for the next one.
    if (entry == nullptr || m_Working[i] != entry || m_Ready[i] == 0) continue;
    // The listener sits in entry 0, so a client accepted here lands in a later entry whose
    // m_Working value is still null, and it is skipped until the next step.
    if (entry == m_pListen) {
      AcceptClient();
      continue;
    }
    // This server is passed as the packet handler, so each complete message comes back through
    // ProcessDataPacket, which may lead to Shut before the read returns.
    const bool readAny = entry->ReadAndProcessDataStream(this);
    if (m_bShut) return;
    // Gone: nothing to read although the poll said readable, or closed for a refused header. A client the
    // script or the handshake freed meanwhile has left the table already.
    if (m_Watch[i] == entry && (!readAny || entry->m_Descriptor == -1)) Disconnect(entry);
  }
}

// A datagram server polls only its listening socket, in entry 0. Each pass sizes the buffer to the
// next waiting datagram, reads it without blocking, writes the sender's address and port into the
// listening socket and hands the data to ProcessDataPacket. The loop ends at the step limit, on
// Shut, when a read fails because the queue is empty, or when the buffer cannot grow.
void qjServer::ProcessUDP() {
  if (!PollWatched() || m_Ready[0] == 0) return;
  qjSocket* listen = m_pListen;
  for (int count = 0; count < kDatagramsPerStep && !m_bShut; ++count) {
    const int waiting = listen->Peek();
    if (m_DatagramBufferSize < waiting) {
      // The buffer grows by whole steps of kDatagramGrowth until it holds the waiting bytes. At
      // 65536 bytes with 70000 waiting, (4464 + 32767) / 32768 = 1 step, giving 98304. The sum is
      // done in 64 bits so the rounding cannot overflow. A failed realloc leaves the old buffer in
      // place and ends the step.
      const int64_t grown =
          m_DatagramBufferSize +
          (static_cast<int64_t>(waiting) - m_DatagramBufferSize + kDatagramGrowth - 1) / kDatagramGrowth * kDatagramGrowth;
      auto* block = static_cast<uint8_t*>(std::realloc(m_pDatagramBuffer, static_cast<size_t>(grown)));
      if (block == nullptr) return;
      m_pDatagramBuffer = block;
      m_DatagramBufferSize = static_cast<int32_t>(grown);
    }
    const char* sender = nullptr;
    int senderPort = 0;
    // Without waiting: an empty datagram reads as 0 and is passed over rather than blocking the queue.
    const int n = listen->ReadFrom(m_pDatagramBuffer, m_DatagramBufferSize, MSG_DONTWAIT, &sender, &senderPort);
    if (n < 0) return;
    if (n == 0) continue;
    // The sender text lives in ReadFrom's static buffer, so it is copied before the next read; it
    // is empty when ReadFrom gave none. An empty datagram still counts toward the step's limit.
    std::snprintf(listen->m_AddressText, sizeof listen->m_AddressText, "%s", sender != nullptr ? sender : "");
    listen->m_Port = senderPort;
    listen->m_OtherPort = senderPort;
    ProcessDataPacket(listen, m_pDatagramBuffer, n);
  }
}

// For a client that holds no entry or slot: it is sent the refusal, closed and deleted at once. A
// short or failed write of the refusal is only logged.
void qjServer::Refuse(qjSocket* client) {
  client->ResolveIP();
  dbg_csol->Output("Client Refused: %s\n", client->m_AddressText);
  if (client->Write(NET_REFUSAL, NET_REFUSAL_SIZE) != NET_REFUSAL_SIZE) dbg_csol->Output("send error");
  client->Close();
  delete client;
}

// The client limit is checked before any slot is sought. Outside the debugger's server, a client
// needs both a free watch entry and a pool slot from AllocSocket, and AllocSocket is not asked
// when the table is full. A debugger client needs only the entry and keeps ID -1. A non-raw client
// is greeted and waits in state 1 for ProcessDataPacket; a raw client goes straight to state 2
// with a connecting event.
void qjServer::AcceptClient() {
  const int descriptor = m_pListen->Accept();
  // A failed accept takes nothing: no slot, no count.
  if (descriptor < 0) return;
  auto* client = new qjSocket(descriptor, m_Type, true);
  if (m_ClientCount >= m_MaxClients) {
    Refuse(client);
    return;
  }
  int free = -1;
  for (int i = 0; i < kWatchCapacity && free < 0; ++i)
    if (m_Watch[i] == nullptr) free = i;
  int slot = -1;
  if (!m_pListen->m_bDebugger) {
    slot = free < 0 ? -1 : AllocSocket();
    if (slot < 0) {
      Refuse(client);
      return;
    }
    g_SocketPool[slot].m_bServerClient = true;
    g_SocketPool[slot].m_pSocket = client;
  } else if (free < 0) {
    Refuse(client);
    return;
  }
  ++m_ClientCount;
  m_Watch[free] = client;
  client->ResolveIP();
  dbg_csol->Output("Client(%d) Connected: %s\n", slot, client->m_AddressText);
  // The client reports the server's local port, while ResolveIP above set m_OtherPort to the
  // peer's port.
  client->m_Port = m_pListen->m_Port;
  if (!m_bRaw) {
    client->m_ClientHandshakeState = 1;
    client->m_HandshakeStart = Timing_Time();
    if (client->Write(NET_GREETING, NET_GREETING_SIZE) != NET_GREETING_SIZE) {
      // Left in its slot, unread, until the script frees it.
      m_Watch[free] = nullptr;
      dbg_csol->Output("send error");
    }
  }
  if (m_pListen->m_bDebugger) client->m_pDebuggerBuffer = new Buffer_Standard(m_PacketBufferSize, eBuffer_Grow, 1);
  client->m_ID = slot;
  if (m_bRaw) {
    client->m_ClientHandshakeState = 2;
    ThrowConnectingSocketNetworkEvent(m_ID, client->m_ID, client->m_Port, client->m_OtherPort, client->m_AddressText,
                                      true);
  }
}

// Callers take the client out of the watch table first; state 3 marks it closed for
// ProcessDataPacket. A debugger client has no pool slot and is deleted later. Any other client
// goes back through FreeSocket, and is deleted later only if that returns a negative value.
void qjServer::DropClient(qjSocket* client) {
  client->Close();
  client->m_ClientHandshakeState = 3;
  if (IsDebuggerClient(client))
    DeleteSocketLater(client);
  else if (FreeSocket(client) < 0)
    DeleteSocketLater(client);
}

// Called for each complete message of a client's stream, and for each datagram with the listening
// socket as the client. It ignores null clients, negative lengths and non-empty messages without
// data.
void qjServer::ProcessDataPacket(qjSocket* client, uint8_t* data, int length) {
  if (client == nullptr || length < 0 || (length > 0 && data == nullptr)) return;
  if (m_bShut) {
    // The server was freed while this client's stream was being read: the client is a plain socket now.
    if (client != m_pListen && client->m_ClientHandshakeState == 2) client->SendDataToEvent(length, data);
    return;
  }
  const int state = client->m_ClientHandshakeState;
  // In state 1 only the client's reply is accepted: the first 12 bytes must hold the two reply
  // words and the reply's size. Anything else ends the client, which DeleteSocket takes out of the
  // table before DropClient. After the acceptance is sent, the client is in state 2 and is
  // announced to the debugger hook or as a connecting event.
  if (state == 1) {
    if (length >= 12 && Word(data) == NET_REPLY_WORD0 && Word(data + 4) == NET_REPLY_WORD1 &&
        Word(data + 8) == static_cast<uint32_t>(NET_REPLY_SIZE)) {
      uint8_t acceptance[NET_ACCEPT_SIZE];
      PutWord(acceptance, NET_ACCEPT_WORD0);
      PutWord(acceptance + 4, NET_ACCEPT_WORD1);
      PutWord(acceptance + 8, NET_ACCEPT_SIZE);
      client->Write(acceptance, NET_ACCEPT_SIZE);
      client->m_ClientHandshakeState = 2;
      if (IsDebuggerClient(client)) {
        if (g_ServerDebuggerHooks.connected != nullptr) g_ServerDebuggerHooks.connected(client);
      } else {
        ThrowConnectingSocketNetworkEvent(m_ID, client->m_ID, client->m_Port, client->m_OtherPort,
                                          client->m_AddressText, true);
      }
    } else {
      dbg_csol->Output("ERROR: login failed\n");
      DeleteSocket(client);
      DropClient(client);
    }
    return;
  }
  // Before the handshake and after it closed, a stream client's messages are dropped; a datagram server's
  // listening socket has no handshake.
  if (state != 2 && !IsDatagramType(m_Type)) return;
  // Debugger packets are recognised by their first two words, the magic and the header size, and
  // the client's buffer is rewound before the hook runs. A debugger client's other messages fall
  // through to the event path below.
  if (IsDebuggerClient(client) && length >= 8 && Word(data) == NET_DEBUGGER_MAGIC && Word(data + 4) == NET_DEBUGGER_HEADER_SIZE) {
    client->m_pDebuggerBuffer->Seek(eBuffer_Start, 0);
    if (g_ServerDebuggerHooks.packet != nullptr) g_ServerDebuggerHooks.packet(client, data, length);
    return;
  }
  client->SendDataToEvent(length, data);
}

// The ports and address are copied first because FreeSocket or the later deletion can take the
// client away before the event is thrown. The disconnected hook runs while the client is still
// open. A disconnect event is thrown only for a client that finished the handshake, with the slot
// FreeSocket reported, which may be negative.
void qjServer::Disconnect(qjSocket* client) {
  dbg_csol->Output("Client(%d) Disconnected: %s\n", client->m_ID, client->m_AddressText);
  const int port = client->m_Port;
  const int otherPort = client->m_OtherPort;
  char address[64];
  std::snprintf(address, sizeof address, "%s", client->m_AddressText);
  const bool debuggerClient = IsDebuggerClient(client);
  if (debuggerClient && g_ServerDebuggerHooks.disconnected != nullptr) g_ServerDebuggerHooks.disconnected(client);
  const bool connected = client->m_ClientHandshakeState == 2;
  DeleteSocket(client);
  client->Close();
  client->m_ClientHandshakeState = 3;
  if (debuggerClient) {
    DeleteSocketLater(client);
    return;
  }
  const int slot = FreeSocket(client);
  if (slot < 0) DeleteSocketLater(client);
  if (connected) ThrowConnectingSocketNetworkEvent(m_ID, slot, port, otherPort, address, false);
}
