/*
 * Keeps a fixed pool of slots, each holding a socket, a server or both, and polls them once a
 * step. PollSocketTable and PollServersOnly each open a SocketPollScope. While any scope is open,
 * DeleteSocketLater and DeleteServerLater close the object at once but queue its deletion, and the
 * outermost scope's end deletes the queue, so an event that frees a slot never deletes an object
 * the poll is still using. The poll collects the descriptors of the slots it reads itself into one
 * zero-time poll. It then runs, slot by slot, the socket's connect and handshake step, the
 * server's step, or a read of datagrams or stream data; a server's clients are read by that
 * server, not by this poll.
 */
#include "net/socket_table.h"

#include <arpa/inet.h>
#include <poll.h>

#include <vector>

#include "net/reliable_udp.h"
#include "net/server.h"

SocketPoolSlot g_SocketPool[SOCKET_POOL_SIZE];
// Defaults to every interface, in network order.
in_addr_t g_NetworkBindAddress = htonl(INADDR_ANY);

namespace {

// Count of open SocketPollScope objects; deletions wait while it is above 0.
int g_PollDepth = 0;
std::vector<qjSocket*> g_SocketsToDelete;
std::vector<qjServer*> g_ServersToDelete;

void DeleteFreed() {
  // A deletion cannot free more objects, but take the lists first all the same.
  std::vector<qjSocket*> sockets;
  std::vector<qjServer*> servers;
  sockets.swap(g_SocketsToDelete);
  servers.swap(g_ServersToDelete);
  for (qjSocket* s : sockets) delete s;
  for (qjServer* s : servers) delete s;
}

// Whether the socket poll reads this slot's socket itself.
bool ReadByPoll(const SocketPoolSlot& slot) {
  // Excluded: server slots, clients a server reads, sockets without a receive buffer, and sockets
  // still connecting or handshaking, whose Process handles them.
  const qjSocket* s = slot.m_pSocket;
  return slot.m_bInUse && s != nullptr && slot.m_pServer == nullptr && !slot.m_bServerClient &&
         s->m_pReceiveBuffer != nullptr && !s->m_bConnecting && !s->m_bHandshaking && s->m_Descriptor != -1;
}

}  // namespace

SocketPollScope::SocketPollScope() { ++g_PollDepth; }
SocketPollScope::~SocketPollScope() {
  // Only the outermost scope deletes the queue; a nested scope's end leaves it.
  if (--g_PollDepth == 0 && (!g_SocketsToDelete.empty() || !g_ServersToDelete.empty())) DeleteFreed();
}

void DeleteSocketLater(qjSocket* socket) {
  if (socket == nullptr) return;
  // Closed at once, so the socket carries no more traffic even while its deletion waits.
  socket->Close();
  if (g_PollDepth > 0)
    g_SocketsToDelete.push_back(socket);
  else
    delete socket;
}

void DeleteServerLater(qjServer* server) {
  if (server == nullptr) return;
  server->Shut();
  if (g_PollDepth > 0)
    g_ServersToDelete.push_back(server);
  else
    delete server;
}

// The first free slot, reset to its defaults before use; -1 when all are taken.
int AllocSocket() {
  for (int i = 0; i < SOCKET_POOL_SIZE; ++i) {
    if (!g_SocketPool[i].m_bInUse) {
      g_SocketPool[i] = SocketPoolSlot{};
      g_SocketPool[i].m_bInUse = true;
      return i;
    }
  }
  return -1;
}

void FreeSocket(int id) {
  // An out-of-range or already free id is ignored.
  if (id < 0 || id >= SOCKET_POOL_SIZE || !g_SocketPool[id].m_bInUse) return;
  SocketPoolSlot& slot = g_SocketPool[id];
  slot.m_bInUse = false;
  slot.m_bServerClient = false;
  // A freed server's clients stay as plain sockets in their own slots.
  if (qjServer* server = slot.m_pServer) {
    // Its clients stay in their slots as plain sockets, read by the socket poll from now on.
    for (SocketPoolSlot& other : g_SocketPool) {
      if (other.m_bInUse && other.m_bServerClient && server->Watches(other.m_pSocket)) {
        server->DeleteSocket(other.m_pSocket);
        other.m_bServerClient = false;
      }
    }
    DeleteServerLater(server);
  }
  if (qjSocket* socket = slot.m_pSocket) {
    // The socket is removed from every server in the pool before its deletion is queued.
    for (SocketPoolSlot& other : g_SocketPool)
      if (other.m_pServer != nullptr) other.m_pServer->DeleteSocket(socket);
    socket->m_ClientHandshakeState = 3;
    DeleteSocketLater(socket);
  }
  slot.m_pSocket = nullptr;
  slot.m_pServer = nullptr;
}

int FreeSocket(qjSocket* socket) {
  // Unlike the id variant, clients are not detached from servers and no handshake state is set;
  // the result is the freed id, or -1 when the socket is in no slot.
  const int id = GetSocketIndex(socket);
  if (id < 0) return -1;
  SocketPoolSlot& slot = g_SocketPool[id];
  slot.m_bInUse = false;
  slot.m_bServerClient = false;
  DeleteSocketLater(slot.m_pSocket);
  DeleteServerLater(slot.m_pServer);
  slot.m_pSocket = nullptr;
  slot.m_pServer = nullptr;
  return id;
}

int GetSocketIndex(const qjSocket* socket) {
  if (socket == nullptr) return -1;
  // A linear scan over the in-use slots.
  for (int i = 0; i < SOCKET_POOL_SIZE; ++i)
    if (g_SocketPool[i].m_bInUse && g_SocketPool[i].m_pSocket == socket) return i;
  return -1;
}

qjSocket* SlotSocket(int id) {
  if (id < 0 || id >= SOCKET_POOL_SIZE || !g_SocketPool[id].m_bInUse) return nullptr;
  const SocketPoolSlot& slot = g_SocketPool[id];
  if (slot.m_pSocket != nullptr) return slot.m_pSocket;
  // A slot holding only a server gives its listening socket.
  return slot.m_pServer != nullptr ? slot.m_pServer->m_pListen : nullptr;
}

void FreeAllSockets() {
  // The scope holds every deletion until the whole pool has been freed.
  SocketPollScope scope;
  for (int i = 0; i < SOCKET_POOL_SIZE; ++i) FreeSocket(i);
}

void PollSocketTable() {
  SocketPollScope scope;
  // One poll over every socket the table reads itself, so that idle sockets cost no call each.
  pollfd set[SOCKET_POOL_SIZE];
  // record maps a slot to its pollfd index or -1; polled remembers which socket was polled, so a
  // slot refilled by an event during the loop is not read on a stale result.
  int8_t record[SOCKET_POOL_SIZE];
  qjSocket* polled[SOCKET_POOL_SIZE];
  int count = 0;
  for (int i = 0; i < SOCKET_POOL_SIZE; ++i) {
    record[i] = -1;
    polled[i] = nullptr;
    if (!ReadByPoll(g_SocketPool[i])) continue;
    polled[i] = g_SocketPool[i].m_pSocket;
    record[i] = static_cast<int8_t>(count);
    set[count++] = pollfd{polled[i]->m_Descriptor, POLLIN, 0};
  }
  // A failed or empty poll clears every result, so only bytes already in hand can make a socket be
  // read this step.
  if (count > 0 && poll(set, static_cast<nfds_t>(count), 0) <= 0)
    for (int k = 0; k < count; ++k) set[k].revents = 0;

  for (int i = 0; i < SOCKET_POOL_SIZE; ++i) {
    SocketPoolSlot& slot = g_SocketPool[i];
    if (!slot.m_bInUse) continue;
    if (slot.m_pSocket != nullptr) slot.m_pSocket->Process();
    // The event of a finished connect may have freed or refilled the slot.
    if (!slot.m_bInUse) continue;
    if (slot.m_pServer != nullptr) {
      slot.m_pServer->Process();
      continue;
    }
    qjSocket* s = slot.m_pSocket;
    // Skipped when the slot's socket changed since the poll or no longer qualifies for reading
    // here.
    if (count == 0 || record[i] < 0 || polled[i] != s || !ReadByPoll(slot)) continue;
    // A stream read up to its limit last step holds bytes in hand that the poll cannot see.
    if ((set[record[i]].revents & (POLLIN | POLLHUP | POLLERR)) == 0 && !s->HasBufferedBytes()) continue;
    if (IsDatagramType(s->m_Type))
      s->ProcessUDP();
    else
      s->ReadAndProcessDataStream(nullptr);
  }
  // The reliable layer ticks once per poll, after every slot.
  RelyTick();
}

void PollServersOnly() {
  SocketPollScope scope;
  // Runs only the servers' steps; plain sockets are not read here.
  for (SocketPoolSlot& slot : g_SocketPool)
    if (slot.m_bInUse && slot.m_pServer != nullptr) slot.m_pServer->Process();
}
