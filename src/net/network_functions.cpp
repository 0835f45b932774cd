// The script's networking built-ins. Misuse is reported through the non-fatal error display and answered
// with -1 (0 for the connects, the time-out and the configuration); the sizes given to the send functions
// are cut to the buffer's size, and a negative size sends nothing.
#include "net/network_functions.h"

#include <sys/socket.h>

#include <algorithm>
#include <cstdio>

#include "code/builtin_args.h"
#include "code/error.h"
#include "code/function_table.h"
#include "core/rvalue.h"
#include "data/buffer_table.h"
#include "net/reliable_udp.h"
#include "net/server.h"
#include "net/socket_table.h"

namespace {

// Every script socket gets a 65536-byte receive buffer.
constexpr int kScriptReceiveBuffer = 65536;
// Only a count above 1014 is refused; exactly 1014 is accepted.
constexpr int kMaxServerClients = 1014;

// Releases the result's previous value with FREE_RValue before it becomes a real. This lets a
// built-in set the result twice, for example 0 first and then the connect's answer.
void SetReal(RValue& result, double value) {
  FREE_RValue(&result);
  result.kind = VALUE_REAL;
  result.flags = 0;
  result.val = value;
}

// Bluetooth is only reported; creation goes on with that type.
void ReportBluetooth(int type) {
  if (type == eSocketType_Bluetooth) Error_Show_Action("Error: Bluetooth not yet implemented", false);
}

// The buffer of argument i and the size to send from it: false (nothing to send) for an unknown buffer or a
// negative size; a size above the buffer's is cut to it.
bool SendRange(int argc, RValue* args, int bufferArg, int sizeArg, IBuffer** buffer, int* size) {
  *buffer = GetIBuffer(ArgInt32(argc, args, bufferArg));
  *size = ArgInt32(argc, args, sizeArg);
  // For example, a size of 100 on a 64-byte buffer sends 64, and a size of -1 returns false with
  // nothing sent.
  if (*buffer == nullptr || *size < 0) return false;
  *size = std::min(*size, (*buffer)->m_Size);
  return true;
}

// A new script socket in the lowest free slot: its id, or -1.
int CreateScriptSocket(int type, bool bind, int port) {
  ReportBluetooth(type);
  const int id = AllocSocket();
  if (id < 0) {
    Error_Show_Action("Cannot allocate any more sockets", false);
    return -1;
  }
  // The socket is stored in its slot before any descriptor is made, so a later FreeSocket(id)
  // releases both the slot and the socket.
  auto* socket = new qjSocket(static_cast<eSocketType>(type));
  socket->AllocateBuffer(kScriptReceiveBuffer);
  socket->m_ID = id;
  g_SocketPool[id].m_pSocket = socket;
  // Datagram sockets always get a descriptor here. Stream sockets get one only when binding.
  if (IsDatagramType(type) || bind) socket->CreateSocket();
  // A TCP3 socket skips the bind even when network_create_socket_ext asks for a port.
  if (bind && type != eSocketType_TCP3) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = g_NetworkBindAddress;
    // The port is cut to 16 bits, so 70000 binds port 4464.
    address.sin_port = htons(static_cast<uint16_t>(port));
    // A descriptor of -1 means CreateSocket failed; in that case, or when the bind fails, the
    // whole slot is given back.
    if (socket->m_Descriptor == -1 || socket->Bind(reinterpret_cast<sockaddr*>(&address), sizeof address) < 0) {
      FreeSocket(id);
      return -1;
    }
  }
  return id;
}

int CreateServer(int argc, RValue* args, bool raw) {
  const int type = ArgInt32(argc, args, 0);
  const int port = ArgInt32(argc, args, 1);
  const int maximum = ArgInt32(argc, args, 2);
  // The upper limit is checked before the lower one, so each call shows at most one message.
  if (maximum > kMaxServerClients) {
    char message[128];
    std::snprintf(message, sizeof message,
                  "Maximum number of clients for server must be less than %d on this platform", kMaxServerClients);
    Error_Show_Action(message, false);
    return -1;
  }
  if (maximum < 1) {
    Error_Show_Action("Maximum number of clients for server cannot be less than 1", false);
    return -1;
  }
  ReportBluetooth(type);
  const int id = AllocSocket();
  if (id < 0) {
    Error_Show_Action("Cannot allocate anymore sockets", false);
    return -1;
  }
  // The server reaches the slot only after Init succeeds. On failure it is deleted and the slot
  // freed, so no half-made server stays in the table.
  auto* server = new qjServer(raw);
  if (server->Init(static_cast<eSocketType>(type), port, maximum, false) < 0) {
    delete server;
    FreeSocket(id);
    return -1;
  }
  server->SetSocketID(id);
  g_SocketPool[id].m_pServer = server;
  return id;
}

// network_create_socket never binds, so for a stream type no descriptor exists yet.
MX_BUILTIN(F_NetworkCreateSocket) { SetReal(result, CreateScriptSocket(ArgInt32(argc, args, 0), false, 0)); }

MX_BUILTIN(F_NetworkCreateSocketExt) {
  SetReal(result, CreateScriptSocket(ArgInt32(argc, args, 0), true, ArgInt32(argc, args, 1)));
}

MX_BUILTIN(F_NetworkCreateServer) { SetReal(result, CreateServer(argc, args, false)); }
MX_BUILTIN(F_NetworkCreateServerRaw) { SetReal(result, CreateServer(argc, args, true)); }

// The socket of a connect's first argument: null with the result 0 (and the message for a negative id).
qjSocket* ConnectTarget(int argc, RValue* args) {
  const int id = ArgInt32(argc, args, 0);
  if (id < 0) {
    Error_Show_Action("Illegal socket index", false);
    return nullptr;
  }
  // When SlotSocket gives null, the caller's result stays at 0.
  return SlotSocket(id);
}

MX_BUILTIN(F_NetworkConnect) {
  // The result is 0 before any check, so every early return answers 0.
  SetReal(result, 0);
  // Only network_connect insists on exactly three arguments; network_connect_raw does not check.
  if (argc != 3) {
    Error_Show_Action("Illegal argument count", false);
    return;
  }
  qjSocket* socket = ConnectTarget(argc, args);
  if (socket == nullptr) return;
  const char* host = ArgString(argc, args, 1);
  if (host == nullptr) return;
  SetReal(result, socket->ConnectTWK(host, ArgInt32(argc, args, 2)));
}

MX_BUILTIN(F_NetworkConnectRaw) {
  SetReal(result, 0);
  qjSocket* socket = ConnectTarget(argc, args);
  if (socket == nullptr) return;
  const char* host = ArgString(argc, args, 1);
  if (host == nullptr) return;
  SetReal(result, socket->Connect(host, ArgInt32(argc, args, 2)));
}

// network_send_packet and network_send_raw: socket, buffer, size; -1 when there is nothing to send.
void SendOnStream(RValue& result, int argc, RValue* args, int (qjSocket::*send)(const void*, int)) {
  // The member pointer picks SendPacket or Write. Both get the buffer's data from its start and
  // the size as cut by SendRange.
  SetReal(result, -1);
  qjSocket* socket = SlotSocket(ArgInt32(argc, args, 0));
  IBuffer* buffer = nullptr;
  int size = 0;
  if (socket == nullptr || !SendRange(argc, args, 1, 2, &buffer, &size)) return;
  SetReal(result, (socket->*send)(buffer->m_pData, size));
}

MX_BUILTIN(F_NetworkSendPacket) { SendOnStream(result, argc, args, &qjSocket::SendPacket); }
MX_BUILTIN(F_NetworkSendRaw) { SendOnStream(result, argc, args, &qjSocket::Write); }

MX_BUILTIN(F_NetworkSendBroadcast) {
  SetReal(result, -1);
  qjSocket* socket = SlotSocket(ArgInt32(argc, args, 0));
  if (socket == nullptr) return;
  // This separate check exists only to show a message. SendRange itself fails silently on an
  // unknown buffer.
  if (GetIBuffer(ArgInt32(argc, args, 2)) == nullptr) {
    Error_Show_Action("Illegal Buffer ID", false);
    return;
  }
  IBuffer* buffer = nullptr;
  int size = 0;
  if (!SendRange(argc, args, 2, 3, &buffer, &size)) return;
  const int sent = socket->Broadcast(ArgInt32(argc, args, 1), buffer->m_pData, size);
  // A non-negative return from Broadcast is replaced by the size sent, so the script sees the byte
  // count, not the raw return.
  SetReal(result, sent < 0 ? sent : size);
}

void SendDatagram(RValue& result, int argc, RValue* args, bool withHeader) {
  SetReal(result, -1);
  const int id = ArgInt32(argc, args, 0);
  qjSocket* socket = SlotSocket(id);
  IBuffer* buffer = nullptr;
  int size = 0;
  // The arguments are socket 0, host 1, port 2, buffer 3 and size 4.
  if (socket == nullptr || !SendRange(argc, args, 3, 4, &buffer, &size)) return;
  const char* host = ArgString(argc, args, 1);
  if (host == nullptr) return;
  const int port = ArgInt32(argc, args, 2);
  // Only network_send_udp on a socket made reliable through network_set_config option 2 goes
  // through RelySendReliable. That call gets the buffer index and the cut size, not the data
  // pointer. Raw sends never take this path.
  if (withHeader && socket->m_bReliable)
    SetReal(result, RelySendReliable(id, host, port, ArgInt32(argc, args, 3), size));
  else
    SetReal(result, socket->SendUDPPacket(host, port, buffer->m_pData, size, withHeader));
}

MX_BUILTIN(F_NetworkSendUdp) { SendDatagram(result, argc, args, true); }
MX_BUILTIN(F_NetworkSendUdpRaw) { SendDatagram(result, argc, args, false); }

MX_BUILTIN(F_NetworkResolve) {
  const char* host = ArgString(argc, args, 0);
  // ResolveToString hands back an array released with delete[] below. A missing host or a failed
  // resolve answers the empty string.
  char* text = host != nullptr ? qjSocket::ResolveToString(host) : nullptr;
  FREE_RValue(&result);
  QJSetString(&result, text != nullptr ? text : "");
  delete[] text;
}

// The result is left as the call received it.
MX_BUILTIN(F_NetworkDestroy) { FreeSocket(ArgInt32(argc, args, 0)); }

MX_BUILTIN(F_NetworkSetTimeout) {
  qjSocket* socket = SlotSocket(ArgInt32(argc, args, 0));
  // The answer is 0 when the id names no socket.
  SetReal(result, socket != nullptr ? socket->SetTimeout(ArgInt32(argc, args, 1), ArgInt32(argc, args, 2)) : 0);
}

MX_BUILTIN(F_NetworkSetConfig) {
  SetReal(result, 0);
  const int option = ArgInt32(argc, args, 0);
  const int value = ArgInt32(argc, args, 1);
  // Options on a socket ignore bad ids, free slots and server slots.
  qjSocket* socket = nullptr;
  // For options 2 to 4, the second argument is a socket id, not a value. An id outside the pool or
  // a free slot leaves socket null, and the option then does nothing and answers 0.
  if (option >= 2 && option <= 4 && value >= 0 && value < SOCKET_POOL_SIZE && g_SocketPool[value].m_bInUse)
    socket = g_SocketPool[value].m_pSocket;
  switch (option) {
    case 0:
      // Option 0 stores the connect time-out as given.
      g_network_connect_timeout = value;
      break;
    case 1:
      // Option 1 reads its argument as a boolean.
      g_network_async_connect = ArgBool(argc, args, 1);
      break;
    case 2:
    case 3:
      // Option 2 turns the reliable layer on for the socket, and option 3 turns it off.
      if (socket != nullptr) socket->m_bReliable = option == 2;
      break;
    case 4:
      // Option 4 answers with AvoidTimeWait's own result.
      if (socket != nullptr) SetReal(result, socket->AvoidTimeWait());
      break;
    default:
      Error_Show_Action("network_set_config : unknown parameter", false);
      SetReal(result, -1);
      break;
  }
}

// Each row gives the script name, the routine, the argument count and the flag handed to
// Function_Add.
const BuiltinRegistration kNetworkFunctions[] = {
    {"network_create_socket", F_NetworkCreateSocket, 1, false},
    {"network_create_socket_ext", F_NetworkCreateSocketExt, 2, false},
    {"network_create_server", F_NetworkCreateServer, 3, false},
    {"network_create_server_raw", F_NetworkCreateServerRaw, 3, false},
    {"network_connect", F_NetworkConnect, 3, false},
    {"network_connect_raw", F_NetworkConnectRaw, 3, false},
    {"network_send_packet", F_NetworkSendPacket, 3, false},
    {"network_send_raw", F_NetworkSendRaw, 3, false},
    {"network_send_broadcast", F_NetworkSendBroadcast, 4, false},
    {"network_send_udp", F_NetworkSendUdp, 5, false},
    {"network_send_udp_raw", F_NetworkSendUdpRaw, 5, false},
    {"network_resolve", F_NetworkResolve, 1, false},
    {"network_destroy", F_NetworkDestroy, 1, false},
    {"network_set_timeout", F_NetworkSetTimeout, 3, false},
    {"network_set_config", F_NetworkSetConfig, 2, false},
};

}  // namespace

void RegisterNetworkFunctions() {
  for (const BuiltinRegistration& row : kNetworkFunctions) Function_Add(row.name, row.routine, row.argc, row.flag);
}
