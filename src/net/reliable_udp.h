#pragma once
// Reliable datagrams over the script's UDP sockets. A socket with its reliable flag set sends each
// network_send_udp payload behind a 12-byte header (little-endian words: checksum, type, packet id) and keeps
// it for resending until the peer acknowledges the id; the receiver checks the checksum, drops repeated ids
// and acknowledges ids in batches. The checksum is the CRC-32 register over the bytes from offset 4, without
// the final complement. Types: 0 unreliable (8-byte header), 1 reliable, 2 acknowledgement (the ids follow).
//
// Acknowledgements are not themselves acknowledged or resent: a lost one is answered by the resent datagram,
// which the receiver acknowledges again without delivering it twice. A peer's pending ids go out after
// g_ack_send_time, or at once when 254 are pending (the most the ring holds apart from its history).
//
// Against hostile peers: an acknowledgement removes only the datagrams sent to the peer it comes from (its
// address, port and the receiving socket); a datagram still unacknowledged g_rely_give_up_time seconds after
// its first send is dropped with a console message; a peer's record goes once nothing of it has been pending
// for g_rely_peer_idle_time seconds, and at most RELY_MAX_PEERS records are kept (a new peer then takes the
// place of the one heard from least recently).
#include <cstdint>

constexpr int RELY_HEADER_SIZE = 12;
constexpr int RELY_UNRELIABLE_HEADER_SIZE = 8;
constexpr int RELY_RING_SIZE = 255;
constexpr int RELY_MAX_PEERS = 1024;
enum : uint32_t { RELY_TYPE_UNRELIABLE = 0, RELY_TYPE_RELIABLE = 1, RELY_TYPE_ACK = 2 };

// A datagram awaiting acknowledgement; the list is kept in order of last send time.
struct SRelyEntry {
  int32_t id = 0;
  int32_t buffer = -1;  // the whole datagram (owned)
  char* host = nullptr; // owned copy
  char* peer = nullptr; // owned: the host's address as received datagrams name it ("127.0.0.1")
  int32_t port = 0;
  int32_t socket = -1;
  int64_t sendTime = 0;   // microseconds
  int64_t firstSend = 0;  // microseconds
  SRelyEntry* next = nullptr;
  SRelyEntry* prev = nullptr;
};

// The ids received from one peer (address, port, receiving socket).
struct SRelyAck {
  char* address = nullptr;  // owned copy
  int32_t port = 0;
  int32_t socket = -1;
  uint32_t ids[RELY_RING_SIZE] = {};
  uint8_t firstPending = 0;
  uint8_t nextFree = 0;
  SRelyAck* next = nullptr;
  SRelyAck* prev = nullptr;
  int64_t lastAckTime = 0;  // microseconds
  int64_t lastHeard = 0;    // microseconds
};

extern uint32_t g_nextPacketId;
extern float g_rely_resend_time;  // seconds
extern float g_ack_send_time;     // seconds
extern float g_rely_give_up_time;    // seconds after the first send
extern float g_rely_peer_idle_time;  // seconds
extern int g_ack_peer_count;
extern SRelyEntry* g_reliableHead;
extern SRelyEntry* g_reliableTail;
extern SRelyAck* g_ack_head;
extern SRelyAck* g_ack_tail;

// Sends `size` bytes from the start of the buffer as a reliable datagram: the payload size when sent, -4 for
// an empty one, else the send's negative result less 12.
int RelySendReliable(int socket, const char* host, int port, int buffer, int size);
// Checks one received datagram: where the script's payload starts, or null when the script gets nothing.
const uint8_t* RelyFilterIncomingPacket(int socket, const uint8_t* data, int length, const char* address, int port);
// Sends pending acknowledgements that are due and resends unacknowledged datagrams that are due.
void RelyTick();
// Records a received id: false when it was received before (it is then acknowledged again).
bool RelyAckAdd(int socket, const char* address, int port, uint32_t id);
// A new buffer of the record's pending ids, oldest first, or -1 when none are pending.
int RelyAckBuildPacket(SRelyAck* record);
// Sends the ids of the buffer as an acknowledgement datagram: the send result.
int RelySendAckPacket(int socket, const char* address, int port, int idBuffer);
// Sends the buffer as an unreliable datagram and frees the buffer: the send result.
int RelySendUnreliable(int socket, const char* host, int port, int buffer);
// "resend_time" (at most 30 seconds) or "ack_send_time" (at most 10), any case, from the value's text.
void RelyConfig(const char* name, const char* value);

SRelyAck* RelyAckFindClient(int socket, const char* address, int port);
int RelyAckNumPackets(const SRelyAck* record);
void RelyAckClearPackets(SRelyAck* record);
// Sends the record's pending ids now (nothing when none are pending): the send result or 0.
int RelyAckSendToClient(SRelyAck* record);
void RelyAddPacket(SRelyEntry* entry);
SRelyEntry* RelyFindPacket(int id);
void RelyRemovePacket(SRelyEntry* entry);
void RelyDeletePacket(SRelyEntry* entry);
void RelyDeletePacket(int id);
// Removes the first datagram of that id sent from `socket` to the peer at `address`:`port`: whether there was one.
bool RelyAcknowledge(int socket, const char* address, int port, int id);
void RelyClearList();
// Sends `size` bytes of the buffer (all of it for -1) without a further header, as network_send_udp_raw.
int RelySendData(int socket, const char* host, int port, int buffer, int size);
// Frees both lists and restarts the id counter and the timers (quit).
void RelyShutdown();
