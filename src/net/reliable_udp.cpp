/*
 * Outgoing reliable datagrams are framed by MakeDatagram, sent, and kept in the g_reliableHead
 * list until RelyAcknowledge removes them or RelyTick drops them. RelyTick resends due entries and
 * moves them to the tail, so the list stays in send-time order. Incoming datagrams pass through
 * RelyFilterIncomingPacket, which checks the checksum, passes reliable ids to RelyAckAdd and
 * applies acknowledgement ids to the send list. RelyAckAdd records ids in a per-peer ring, and the
 * records are kept from the peer heard from least recently to the latest. All state is global, and
 * RelyShutdown frees both lists and restores the defaults.
 */
#include "net/reliable_udp.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/console.h"
#include "core/crc.h"
#include "core/timing.h"
#include "data/buffer_table.h"
#include "net/socket.h"
#include "net/socket_table.h"
#include "net/wire_words.h"

// Shared by reliable datagrams and acknowledgements: each of them takes the next value.
uint32_t g_nextPacketId = 1;
float g_rely_resend_time = 3.0f;
float g_ack_send_time = 1.0f;
float g_rely_give_up_time = 60.0f;
float g_rely_peer_idle_time = 120.0f;
// Counts the records in the g_ack_head list: RelyAckAdd raises it and FreeAckRecord lowers it.
int g_ack_peer_count = 0;
SRelyEntry* g_reliableHead = nullptr;
SRelyEntry* g_reliableTail = nullptr;
SRelyAck* g_ack_head = nullptr;
SRelyAck* g_ack_tail = nullptr;

namespace {

// Pending ids that make a record send at once: the ring keeps one place apart.
constexpr int kPendingLimit = RELY_RING_SIZE - 1;

// Links `node` in at the tail of a list.
template <typename Node>
void Append(Node*& head, Node*& tail, Node* node) {
  // Clearing next matters when a node is moved from elsewhere in a list, so that it keeps no stale
  // link.
  node->next = nullptr;
  node->prev = tail;
  if (tail != nullptr)
    tail->next = node;
  else
    head = node;
  tail = node;
}

// Null becomes an empty string, and the copy is freed with std::free. The result is null when
// allocation fails.
char* CopyText(const char* text) {
  if (text == nullptr) text = "";
  const size_t n = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(std::malloc(n));
  if (copy != nullptr) std::memcpy(copy, text, n);
  return copy;
}

// Callers pass the whole datagram's length, which must be at least 4, since the checksum word
// itself is skipped.
uint32_t Checksum(const uint8_t* datagram, int length) {
  return CalcCRC(reinterpret_cast<const char*>(datagram + 4), length - 4);
}

// Converts to the microseconds Timing_Time uses, for example 3.0 seconds gives 3000000.
int64_t Seconds(float seconds) { return static_cast<int64_t>(static_cast<double>(seconds) * 1000000.0); }

// A fast buffer holding a header of `type` and `id` then `size` bytes of `payload`, its checksum written:
// the buffer's index or -1.
int MakeDatagram(uint32_t type, uint32_t id, const uint8_t* payload, int size, int headerSize) {
  const int buffer = CreateBuffer(size + headerSize, eBuffer_Fast, 1);
  IBuffer* b = GetIBuffer(buffer);
  if (b == nullptr) return -1;
  uint8_t* bytes = b->m_pData;
  // The checksum word is zeroed until the rest is in place, then overwritten. Only the 12-byte
  // header carries an id. For example, a 5-byte reliable payload gives a 17-byte buffer whose
  // checksum covers its last 13 bytes.
  PutWord(bytes, 0);
  PutWord(bytes + 4, type);
  if (headerSize == RELY_HEADER_SIZE) PutWord(bytes + 8, id);
  if (size > 0) std::memcpy(bytes + headerSize, payload, static_cast<size_t>(size));
  PutWord(bytes, Checksum(bytes, size + headerSize));
  return buffer;
}

// The entry must already be unlinked, because this frees the datagram buffer and both strings
// without touching the list.
void FreeEntry(SRelyEntry* entry) {
  FreeIBuffer(entry->buffer);
  std::free(entry->host);
  std::free(entry->peer);
  delete entry;
}

// The host's address as the receive side writes a sender's: acknowledgements are matched against it.
char* PeerText(const char* host) {
  // ResolveToString's result is freed with delete[]. When it is null, the host text is kept as
  // given.
  char* resolved = qjSocket::ResolveToString(host);
  char* copy = CopyText(resolved != nullptr ? resolved : host);
  delete[] resolved;
  return copy;
}

template <typename Node>
void Unlink(Node*& head, Node*& tail, Node* node) {
  // The head and tail tests keep a node that is not linked from clearing the list's ends.
  if (node->prev != nullptr)
    node->prev->next = node->next;
  else if (head == node)
    head = node->next;
  if (node->next != nullptr)
    node->next->prev = node->prev;
  else if (tail == node)
    tail = node->prev;
  node->next = node->prev = nullptr;
}

void FreeAckRecord(SRelyAck* record) {
  Unlink(g_ack_head, g_ack_tail, record);
  std::free(record->address);
  delete record;
  --g_ack_peer_count;
}

// Ring distance, for example firstPending 250 and nextFree 3 give (3+255-250)%255 = 8. Slots
// outside this span stay as history.
int PendingCount(const SRelyAck* record) {
  return (record->nextFree + RELY_RING_SIZE - record->firstPending) % RELY_RING_SIZE;
}

bool IsPending(const SRelyAck* record, uint32_t id) {
  for (int at = record->firstPending; at != record->nextFree; at = (at + 1) % RELY_RING_SIZE)
    if (record->ids[at] == id) return true;
  return false;
}

// Sending as soon as 254 ids are pending empties the span, so nextFree never reaches firstPending.
// If it did, the count would read 0.
void PushId(SRelyAck* record, uint32_t id) {
  record->ids[record->nextFree] = id;
  record->nextFree = static_cast<uint8_t>((record->nextFree + 1) % RELY_RING_SIZE);
  if (PendingCount(record) >= kPendingLimit) RelyAckSendToClient(record);
}

}  // namespace

int RelySendData(int socket, const char* host, int port, int buffer, int size) {
  qjSocket* s = SlotSocket(socket);
  IBuffer* b = GetIBuffer(buffer);
  if (s == nullptr || b == nullptr) return -1;
  // -1, or a size larger than the buffer, sends the whole buffer. Any other negative size returns
  // -1.
  if (size == -1 || size > b->m_Size) size = b->m_Size;
  if (size < 0) return -1;
  return s->SendUDPPacket(host, port, b->m_pData, size, false);
}

void RelyAddPacket(SRelyEntry* entry) { Append(g_reliableHead, g_reliableTail, entry); }

// Matches on the id alone and returns the first entry found.
SRelyEntry* RelyFindPacket(int id) {
  for (SRelyEntry* e = g_reliableHead; e != nullptr; e = e->next)
    if (e->id == id) return e;
  return nullptr;
}

void RelyRemovePacket(SRelyEntry* entry) {
  if (entry != nullptr) Unlink(g_reliableHead, g_reliableTail, entry);
}

void RelyDeletePacket(SRelyEntry* entry) {
  if (entry == nullptr) return;
  RelyRemovePacket(entry);
  FreeEntry(entry);
}

void RelyDeletePacket(int id) { RelyDeletePacket(RelyFindPacket(id)); }

bool RelyAcknowledge(int socket, const char* address, int port, int id) {
  for (SRelyEntry* e = g_reliableHead; e != nullptr; e = e->next) {
    // The entry's peer text, from PeerText, is compared with the sender address the receive side
    // writes. Only the first match is deleted.
    if (e->id == id && e->socket == socket && e->port == port && std::strcmp(e->peer, address) == 0) {
      RelyDeletePacket(e);
      return true;
    }
  }
  return false;
}

void RelyClearList() {
  while (g_reliableHead != nullptr) RelyDeletePacket(g_reliableHead);
}

int RelySendReliable(int socket, const char* host, int port, int buffer, int size) {
  IBuffer* source = GetIBuffer(buffer);
  if (source == nullptr || size < 0 || size > source->m_Size) return -1;
  // The id is used up even if the send fails. The entry is kept regardless, and RelyTick tries the
  // datagram again once it is due.
  const uint32_t id = g_nextPacketId++;
  const int datagram = MakeDatagram(RELY_TYPE_RELIABLE, id, source->m_pData, size, RELY_HEADER_SIZE);
  if (datagram < 0) return -1;
  const int sent = RelySendData(socket, host, port, datagram, -1);
  auto* entry = new SRelyEntry;
  entry->id = static_cast<int32_t>(id);
  entry->buffer = datagram;
  entry->host = CopyText(host);
  entry->peer = PeerText(host);
  entry->port = port;
  entry->socket = socket;
  entry->sendTime = entry->firstSend = Timing_Time();
  RelyAddPacket(entry);
  // The unsigned comparison sends negative results to the last branch. For example, sent 17 gives
  // 5, sent 12 gives -4, and sent -1 gives -13.
  return static_cast<uint32_t>(sent) > static_cast<uint32_t>(RELY_HEADER_SIZE) ? sent - RELY_HEADER_SIZE : -4;
}

int RelySendUnreliable(int socket, const char* host, int port, int buffer) {
  IBuffer* source = GetIBuffer(buffer);
  if (source == nullptr) return -1;
  // The caller's buffer is freed even when the datagram cannot be made. The datagram itself is not
  // kept after the send.
  const int datagram = MakeDatagram(RELY_TYPE_UNRELIABLE, 0, source->m_pData, source->m_Size, RELY_UNRELIABLE_HEADER_SIZE);
  FreeIBuffer(buffer);
  if (datagram < 0) return -1;
  const int sent = RelySendData(socket, host, port, datagram, -1);
  FreeIBuffer(datagram);
  return sent;
}

SRelyAck* RelyAckFindClient(int socket, const char* address, int port) {
  if (address == nullptr) address = "";
  // The list runs from the peer heard from least recently to the latest: busy peers are found first.
  for (SRelyAck* r = g_ack_tail; r != nullptr; r = r->prev)
    if (r->port == port && r->socket == socket && std::strcmp(r->address, address) == 0) return r;
  return nullptr;
}

int RelyAckNumPackets(const SRelyAck* record) { return record != nullptr ? PendingCount(record) : 0; }

void RelyAckClearPackets(SRelyAck* record) {
  // Only the start index moves: the ids stay in the ring as history for repeat detection.
  if (record != nullptr) record->firstPending = record->nextFree;
}

int RelyAckBuildPacket(SRelyAck* record) {
  const int pending = RelyAckNumPackets(record);
  if (pending == 0) return -1;
  const int buffer = CreateBuffer(pending * 4, eBuffer_Fast, 1);
  IBuffer* b = GetIBuffer(buffer);
  if (b == nullptr) return -1;
  int at = record->firstPending;
  // Writes one 4-byte word per id, oldest first. The caller frees the buffer.
  for (int i = 0; i < pending; ++i, at = (at + 1) % RELY_RING_SIZE) PutWord(b->m_pData + 4 * i, record->ids[at]);
  return buffer;
}

int RelySendAckPacket(int socket, const char* address, int port, int idBuffer) {
  IBuffer* ids = GetIBuffer(idBuffer);
  if (ids == nullptr) return -1;
  const int datagram = MakeDatagram(RELY_TYPE_ACK, g_nextPacketId++, ids->m_pData, ids->m_Size, RELY_HEADER_SIZE);
  if (datagram < 0) return -1;
  // Not kept for resending: a lost acknowledgement is made good by the peer's resend.
  const int sent = RelySendData(socket, address, port, datagram, -1);
  FreeIBuffer(datagram);
  return sent;
}

int RelyAckSendToClient(SRelyAck* record) {
  // The ids are cleared whatever the send returns, and lastAckTime changes only when something was
  // pending.
  const int ids = RelyAckBuildPacket(record);
  if (ids < 0) return 0;
  const int sent = RelySendAckPacket(record->socket, record->address, record->port, ids);
  FreeIBuffer(ids);
  RelyAckClearPackets(record);
  record->lastAckTime = Timing_Time();
  return sent;
}

bool RelyAckAdd(int socket, const char* address, int port, uint32_t id) {
  SRelyAck* record = RelyAckFindClient(socket, address, port);
  const int64_t now = Timing_Time();
  if (record != nullptr) {
    record->lastHeard = now;
    // Moving the record to the tail keeps the peer heard from least recently at the head.
    Unlink(g_ack_head, g_ack_tail, record);
    Append(g_ack_head, g_ack_tail, record);
    // Searches all 255 slots, history included, so an id counts as repeated until newer ids
    // overwrite its slot.
    if (std::find(std::begin(record->ids), std::end(record->ids), id) != std::end(record->ids)) {
      dbg_csol->Output("Already received packet %d from %s:%d\n", static_cast<int>(id), address, port);
      // Its acknowledgement may have been lost: acknowledge it again.
      if (!IsPending(record, id)) PushId(record, id);
      return false;
    }
  } else {
    if (g_ack_peer_count >= RELY_MAX_PEERS) {
      // Full: the peer heard from least recently makes room, its pending ids acknowledged first.
      RelyAckSendToClient(g_ack_head);
      FreeAckRecord(g_ack_head);
    }
    record = new SRelyAck;
    record->address = CopyText(address);
    record->port = port;
    record->socket = socket;
    record->lastAckTime = record->lastHeard = now;
    Append(g_ack_head, g_ack_tail, record);
    ++g_ack_peer_count;
  }
  PushId(record, id);
  return true;
}

const uint8_t* RelyFilterIncomingPacket(int socket, const uint8_t* data, int length, const char* address, int port) {
  if (address == nullptr) address = "";
  // The length is checked first so the header reads stay in range. Only byte 4, the type word's
  // low byte, is read as the type.
  if (data == nullptr || length < RELY_UNRELIABLE_HEADER_SIZE) {
    dbg_csol->Output("RELY: malformed packet from %s:%d (unknown type).  discarding!\n", address, port);
    return nullptr;
  }
  if (Checksum(data, length) != Word(data)) {
    dbg_csol->Output("RELY: crc on incoming packet from %s:%d does not match, discarding!\n", address, port);
    return nullptr;
  }
  const uint8_t type = data[4];
  if (type == RELY_TYPE_UNRELIABLE) return data + RELY_UNRELIABLE_HEADER_SIZE;
  if ((type != RELY_TYPE_RELIABLE && type != RELY_TYPE_ACK) || length < RELY_HEADER_SIZE) {
    dbg_csol->Output("RELY: malformed packet from %s:%d (unknown type).  discarding!\n", address, port);
    return nullptr;
  }
  // A repeated id yields null, so the script does not get the payload twice.
  if (type == RELY_TYPE_RELIABLE) return RelyAckAdd(socket, address, port, Word(data + 8)) ? data + RELY_HEADER_SIZE : nullptr;
  // An acknowledgement, of whole id words only, counts only for datagrams sent to its sender.
  for (int at = RELY_HEADER_SIZE; at + 4 <= length; at += 4)
    RelyAcknowledge(socket, address, port, static_cast<int>(Word(data + at)));
  return nullptr;
}

void RelyTick() {
  const int64_t now = Timing_Time();
  for (SRelyAck* r = g_ack_head; r != nullptr;) {
    // next is saved first because FreeAckRecord may free r.
    SRelyAck* next = r->next;
    if (now - r->lastAckTime > Seconds(g_ack_send_time) && PendingCount(r) > 0) RelyAckSendToClient(r);
    // A peer quiet for long enough, with nothing left to acknowledge, is forgotten.
    if (PendingCount(r) == 0 && now - r->lastHeard > Seconds(g_rely_peer_idle_time)) FreeAckRecord(r);
    r = next;
  }

  // Each entry due is sent once: it goes to the tail with the time now, which is not due again.
  int due = 0;
  // Counting the entries first means entries re-appended at the tail are not taken up again in
  // this tick.
  for (SRelyEntry* e = g_reliableHead; e != nullptr; e = e->next) ++due;
  // The loop stops at the first head that is not due. Because the list is ordered by sendTime,
  // later entries are not due either.
  while (due-- > 0 && g_reliableHead != nullptr && now - g_reliableHead->sendTime > Seconds(g_rely_resend_time)) {
    SRelyEntry* entry = g_reliableHead;
    RelyRemovePacket(entry);
    // Measured from the first send: with the defaults, the entry is dropped at the first due check
    // after 60 seconds.
    if (now - entry->firstSend > Seconds(g_rely_give_up_time)) {
      dbg_csol->Output("RELY: packet %d to %s:%d was never acknowledged, giving up\n", entry->id, entry->host,
                       entry->port);
      FreeEntry(entry);
      continue;
    }
    // An entry whose resend fails is dropped rather than kept.
    if (RelySendData(entry->socket, entry->host, entry->port, entry->buffer, -1) < 0) {
      FreeEntry(entry);
      continue;
    }
    entry->sendTime = now;
    RelyAddPacket(entry);
  }
}

void RelyConfig(const char* name, const char* value) {
  if (name == nullptr || value == nullptr) return;
  char* end = nullptr;
  const double number = std::strtod(value, &end);
  // Text that is not a number, or that is infinite or negative, is ignored, as is any unknown
  // name. For example, "45" for resend_time changes nothing, while "2.5" sets it.
  if (end == value || !std::isfinite(number) || number < 0.0) return;
  if (strcasecmp(name, "resend_time") == 0 && number <= 30.0) g_rely_resend_time = static_cast<float>(number);
  if (strcasecmp(name, "ack_send_time") == 0 && number <= 10.0) g_ack_send_time = static_cast<float>(number);
}

void RelyShutdown() {
  RelyClearList();
  while (g_ack_head != nullptr) FreeAckRecord(g_ack_head);
  g_nextPacketId = 1;
  g_rely_resend_time = 3.0f;
  g_ack_send_time = 1.0f;
  g_rely_give_up_time = 60.0f;
  g_rely_peer_idle_time = 120.0f;
}
