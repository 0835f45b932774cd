#pragma once
// The networking event: "other" event 68, run at once for the instances of every object that has it while
// async_load names one ds_map describing what happened. The map is made by the first event and cleared and
// refilled by every later one; async_load is -1 again afterwards.
#include <cstdint>

constexpr int NETWORK_EVENT_NUMBER = 68;
// Event kinds, the map's "type" key.
enum : int {
  NETWORK_TYPE_CONNECT = 1,
  NETWORK_TYPE_DISCONNECT = 2,
  NETWORK_TYPE_DATA = 3,
  NETWORK_TYPE_NONBLOCKING_CONNECT = 4,
};

// The event map's index; -1 before the first event and after FreeAllDataStructures.
extern int32_t g_Network_DSMAP;

// Where data events go instead of the instances when set (benchmarks and fuzzing measure or record the reader
// without a game): it receives the socket id, the payload buffer's index (freed after the call) and its size.
using NetworkDataSink = void (*)(int id, int buffer, int size);
extern NetworkDataSink g_NetworkDataSink;

// Forgets the map index (registered with FreeAllDataStructures, which destroys the map).
void ForgetNetworkEventMap();
// Makes the map (or a new one when the kept index no longer names a map) or clears it; posts nothing.
void InitNetworkEvent();
// Type 1 when `connected`, else 2: "type", "id" server, "socket" client, "port", "other_port", "ip".
void ThrowConnectingSocketNetworkEvent(int serverId, int clientId, int port, int otherPort, const char* ip,
                                       bool connected);
// Type 3: "type", "id", "buffer", "size", "ip", "port"; reaches instances even while a room change is
// pending.
void ThrowNetworkEvent(int id, int buffer, int size, const char* ip, int port);
// Type 4: "type", "socket", "id", "succeeded", "ip", "port".
void ThrowNonBlockingConnectSocketNetworkEvent(int id, bool succeeded, const char* ip, int port);
