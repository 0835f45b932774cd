#pragma once
// The socket table: the 64 slots that scripts address by id. A slot is free, a plain socket, a server, or a
// client that a server accepted (read by its server, not by the socket poll). The per-step poll and the
// servers-only poll of the blocking handshake live here.
//
// Objects freed while a poll runs (a script destroying the socket or server whose event is being run) are
// closed at once but deleted only when the outermost poll returns, so no reader touches freed memory.
#include <cstdint>

#include "net/socket.h"

class qjServer;

constexpr int SOCKET_POOL_SIZE = 64;

struct SocketPoolSlot {
  bool m_bInUse = false;
  bool m_bServerClient = false;     // an accepted client: its server reads it
  qjSocket* m_pSocket = nullptr;    // owned; null for a server slot
  qjServer* m_pServer = nullptr;    // owned; null otherwise
};
extern SocketPoolSlot g_SocketPool[SOCKET_POOL_SIZE];

// Takes the lowest free slot (marked in use, the rest cleared): its number, or -1 when all are taken.
int AllocSocket();
// Frees a slot; ids outside the table and free slots are ignored. A server's clients stay in their slots as
// plain sockets; a socket is taken out of every server's watch table first.
void FreeSocket(int id);
// Frees the slot holding `socket` (and any server in it): the slot number, or -1 when none holds it.
int FreeSocket(qjSocket* socket);
// The slot in use holding `socket`, or -1.
int GetSocketIndex(const qjSocket* socket);
// The socket a slot stands for (a server slot: its listening socket); null for a bad id or a free slot.
qjSocket* SlotSocket(int id);
// Frees every slot (quit).
void FreeAllSockets();

// Deletes now, or when the outermost poll returns if one is running. The object is closed at once.
void DeleteSocketLater(qjSocket* socket);
void DeleteServerLater(qjServer* server);

// Marks a poll as running for its lifetime; the outermost one deletes what was freed meanwhile.
class SocketPollScope {
 public:
  SocketPollScope();
  ~SocketPollScope();
  SocketPollScope(const SocketPollScope&) = delete;
  SocketPollScope& operator=(const SocketPollScope&) = delete;
};

// One step of the socket table: slots 0 to 63 in order (background connects, servers, reading plain
// sockets), then the reliable-datagram timers.
void PollSocketTable();
// Runs the poll of every server in the table; the blocking handshake calls it while it waits, so that a
// server of this program can answer.
void PollServersOnly();

// Where sockets and servers bind "every local address": INADDR_ANY (network order). Tests point it at the
// loopback address.
extern in_addr_t g_NetworkBindAddress;
