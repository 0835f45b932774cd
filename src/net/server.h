#pragma once
// qjServer: a listening socket with the clients it accepted. Polled once a step: it accepts or refuses new
// clients, runs the server side of the handshake, reads each client's stream and hands complete messages on,
// and notices clients that leave. A datagram server has no clients and reads its one socket.
//
// The watch table is polled with poll(), so a descriptor of any number can be watched; it still has 1024
// entries, the listening socket in the first.
#include <poll.h>

#include <cstdint>
#include <vector>

#include "net/socket.h"

// The remote debugger's side of a server made for it; each hook may be null (then nothing happens and its
// packets are dropped).
struct ServerDebuggerHooks {
  void (*packet)(qjSocket* client, uint8_t* data, int length) = nullptr;
  void (*connected)(qjSocket* client) = nullptr;
  void (*disconnected)(qjSocket* client) = nullptr;
};
extern ServerDebuggerHooks g_ServerDebuggerHooks;

class qjServer : public qjPacketHandler {
 public:
  static constexpr int kWatchCapacity = 1024;
  static constexpr int kDefaultMaxClients = 1014;
  static constexpr int kPacketBufferSize = 131072;
  static constexpr int kDatagramBufferSize = 65536;
  static constexpr int kDatagramGrowth = 32768;

  explicit qjServer(bool raw);
  // Deletes the listening socket and a debugger server's clients; the clients of any other server are not
  // touched (their slots keep them).
  ~qjServer() override;
  qjServer(const qjServer&) = delete;
  qjServer& operator=(const qjServer&) = delete;

  // 0, or a negative value with no listening socket left.
  int Init(eSocketType type, int port, int maximum, bool debugger);
  void SetSocketID(int id);
  void Process();
  void ProcessTCP();
  void ProcessUDP();
  void ProcessDataPacket(qjSocket* client, uint8_t* data, int length) override;
  // Takes `socket` out of the watch table (lowering the client count): whether it was there.
  bool DeleteSocket(qjSocket* socket);
  bool Watches(const qjSocket* socket) const;
  // A 44-byte debugger packet carrying `command`.
  static void SendCommand(qjSocket* socket, uint32_t command);
  void Render() {}
  void Quit() {}
  // Closes the listening socket and stops any poll of this server that is running (it is being freed).
  void Shut();

  qjSocket* m_pListen = nullptr;
  std::vector<qjSocket*> m_Watch;    // kWatchCapacity entries
  std::vector<qjSocket*> m_Working;  // the entries as they were when the poll ran
  std::vector<pollfd> m_PollSet;
  std::vector<int16_t> m_PollEntry;  // watch entry of each poll record
  std::vector<uint8_t> m_Ready;      // per entry: readable in this poll
  uint8_t* m_pDatagramBuffer = nullptr;
  int32_t m_DatagramBufferSize = 0;
  int32_t m_PacketBufferSize = kPacketBufferSize;
  int32_t m_ID = -1;
  bool m_bRaw = false;
  bool m_bShut = false;
  eSocketType m_Type = eSocketType_TCP;
  int32_t m_MaxClients = kDefaultMaxClients;
  int32_t m_ClientCount = 0;

 private:
  void AcceptClient();
  void Refuse(qjSocket* client);
  void Disconnect(qjSocket* client);
  void DropClient(qjSocket* client);
  // Polls the watched descriptors: whether any entry is ready (readable, or holding bytes read ahead).
  bool PollWatched();
  // Drops the clients that have not answered the greeting within g_network_connect_timeout.
  void DropSilentClients();
  // A client of the debugger's server: no slot, its packets may go to the debugger.
  bool IsDebuggerClient(const qjSocket* client) const;
};
