/*
 * Each Throw routine first calls InitNetworkEvent so that g_Network_DSMAP names an empty map, then
 * fills the keys for its event type, then calls PostNetworkEvent to run event 68 while async_load
 * names that map. Data events go to g_NetworkDataSink instead when one is set, and then the map is
 * never touched. Connect and non-blocking-connect results run through Perform_Event. Data events
 * run through Perform_Event_Object_ASync with the instance's own object index.
 */
#include "net/network_event.h"

#include "data/ds_handles.h"
#include "data/ds_native.h"
#include "runner/event/event_perform.h"
#include "runner/event/event_state.h"
#include "runner/step/event_pass.h"

int32_t g_Network_DSMAP = -1;
NetworkDataSink g_NetworkDataSink = nullptr;

namespace {

// Runs the event for every instance of the objects that have it, async_load naming the map meanwhile.
// Connect results go through the room-change filter; data events reach every instance.
void PostNetworkEvent(bool filtered) {
  // async_load reads g_HTTP_AsyncLoad, so this makes the map visible to the event code. The reset
  // after the pass means any later read of async_load gives -1.
  g_HTTP_AsyncLoad = g_Network_DSMAP;
  ForEachInstanceWithEvent(EVENT_OTHER, NETWORK_EVENT_NUMBER, BeginEventPass(), [filtered](CInstance* inst) {
    if (filtered)
      Perform_Event(inst, inst, EVENT_OTHER, NETWORK_EVENT_NUMBER);
    else
      Perform_Event_Object_ASync(inst, inst, inst->i_objectindex, EVENT_OTHER, NETWORK_EVENT_NUMBER);
  });
  g_HTTP_AsyncLoad = -1;
}

}  // namespace

void ForgetNetworkEventMap() { g_Network_DSMAP = -1; }

void InitNetworkEvent() {
  DS_AddFreeAllHook(ForgetNetworkEventMap);
  // The index is kept from one event to the next, but the game may destroy the map in between.
  // GetDsMap returning null sends us to make a new map instead of clearing a dead index.
  if (g_Network_DSMAP >= 0 && GetDsMap(g_Network_DSMAP) != nullptr) {
    dsMapClear(g_Network_DSMAP);
  } else {
    // First event, or the game destroyed the map during an earlier one.
    g_Network_DSMAP = dsMapCreate();
  }
}

void ThrowConnectingSocketNetworkEvent(int serverId, int clientId, int port, int otherPort, const char* ip,
                                       bool connected) {
  InitNetworkEvent();
  dsMapAddInt(g_Network_DSMAP, "type", connected ? NETWORK_TYPE_CONNECT : NETWORK_TYPE_DISCONNECT);
  dsMapAddInt(g_Network_DSMAP, "id", serverId);
  dsMapAddInt(g_Network_DSMAP, "socket", clientId);
  dsMapAddInt(g_Network_DSMAP, "port", port);
  dsMapAddInt(g_Network_DSMAP, "other_port", otherPort);
  dsMapAddString(g_Network_DSMAP, "ip", ip != nullptr ? ip : "");
  PostNetworkEvent(true);
}

void ThrowNetworkEvent(int id, int buffer, int size, const char* ip, int port) {
  // The sink returns before InitNetworkEvent, so the map keeps whatever the previous event wrote.
  if (g_NetworkDataSink != nullptr) {
    g_NetworkDataSink(id, buffer, size);
    return;
  }
  InitNetworkEvent();
  dsMapAddInt(g_Network_DSMAP, "type", NETWORK_TYPE_DATA);
  dsMapAddInt(g_Network_DSMAP, "id", id);
  dsMapAddInt(g_Network_DSMAP, "buffer", buffer);
  dsMapAddInt(g_Network_DSMAP, "size", size);
  dsMapAddString(g_Network_DSMAP, "ip", ip != nullptr ? ip : "");
  dsMapAddInt(g_Network_DSMAP, "port", port);
  PostNetworkEvent(false);
}

void ThrowNonBlockingConnectSocketNetworkEvent(int id, bool succeeded, const char* ip, int port) {
  InitNetworkEvent();
  dsMapAddInt(g_Network_DSMAP, "type", NETWORK_TYPE_NONBLOCKING_CONNECT);
  dsMapAddInt(g_Network_DSMAP, "socket", id);
  // Both "socket" and "id" carry the same socket id.
  dsMapAddInt(g_Network_DSMAP, "id", id);
  dsMapAddInt(g_Network_DSMAP, "succeeded", succeeded ? 1 : 0);
  dsMapAddString(g_Network_DSMAP, "ip", ip != nullptr ? ip : "");
  dsMapAddInt(g_Network_DSMAP, "port", port);
  PostNetworkEvent(true);
}
