// The networking event: the keys of each kind, one map reused, async_load around the event, the room-change
// filter, and a game that destroys the map or every data structure.
#include <gtest/gtest.h>

#include "data/ds_handles.h"
#include "data/ds_native.h"
#include "net/event_world.h"
#include "net/loopback.h"
#include "net/net_lifecycle.h"
#include "runner/run/run_state.h"

namespace {

using Entries = std::map<std::string, std::string>;

// The tests read `seen`, one record per posted event, and its expectations show each map key with
// reals as "r:" text and strings as "s:" text, beside the map's id (`asyncLoad`) and, for data
// events, the payload.
class NetworkEvent : public NetworkEventWorld {};

TEST_F(NetworkEvent, EachKindCarriesItsKeysInOneReusedMap) {
  // Both calls differ only in the last flag and the address: the type key comes out as 1 when the
  // flag is true and 2 when it is false, with "id" taken from the first argument and "socket" from
  // the second.
  ThrowConnectingSocketNetworkEvent(2, 5, 6510, 40001, "127.0.0.1", true);
  ThrowConnectingSocketNetworkEvent(2, 5, 6510, 40001, "10.1.2.3", false);
  // The non-blocking connect result is type 4, and its one socket number fills both "socket" and
  // "id", so it carries six keys with no "other_port".
  ThrowNonBlockingConnectSocketNetworkEvent(9, true, "192.168.100.100", 80);
  ThrowNonBlockingConnectSocketNetworkEvent(9, false, "127.0.0.1", 81);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].map, (Entries{{"type", "r:1"}, {"id", "r:2"}, {"socket", "r:5"}, {"port", "r:6510"},
                                  {"other_port", "r:40001"}, {"ip", "s:127.0.0.1"}}));
  EXPECT_EQ(seen[1].map, (Entries{{"type", "r:2"}, {"id", "r:2"}, {"socket", "r:5"}, {"port", "r:6510"},
                                  {"other_port", "r:40001"}, {"ip", "s:10.1.2.3"}}));
  EXPECT_EQ(seen[2].map, (Entries{{"type", "r:4"}, {"socket", "r:9"}, {"id", "r:9"}, {"succeeded", "r:1"},
                                  {"ip", "s:192.168.100.100"}, {"port", "r:80"}}));
  EXPECT_EQ(seen[3].map.at("succeeded"), "r:0");
  // All four events were filled into the same map id, so a key left over from an earlier kind
  // would show up in a later map's comparison.
  for (const NetworkEventSeen& s : seen) EXPECT_EQ(s.asyncLoad, seen[0].asyncLoad) << "one map, refilled";
  EXPECT_EQ(g_Network_DSMAP, seen[0].asyncLoad);
  // The map is set as async_load only while the event runs, so afterwards the global is back to
  // -1.
  EXPECT_EQ(g_HTTP_AsyncLoad, -1);
}

// The id, address and port are set on the socket by hand so that the data event's keys can be
// checked against known values.
TEST_F(NetworkEvent, DataEventLendsThePayloadBufferForTheEventOnly) {
  loopback::StreamPair pair;
  pair.socket->m_ID = 4;
  std::snprintf(pair.socket->m_AddressText, sizeof pair.socket->m_AddressText, "127.0.0.1");
  pair.socket->m_Port = 6510;
  // `Framed` wraps the five bytes in the packet header, so one whole message arrives and gives
  // "size" 5.
  pair.Step(loopback::Framed("hello"));
  ASSERT_EQ(seen.size(), 1u);
  const Entries& map = seen[0].map;
  EXPECT_EQ(map.at("type"), "r:3");
  EXPECT_EQ(map.at("id"), "r:4");
  EXPECT_EQ(map.at("size"), "r:5");
  EXPECT_EQ(map.at("ip"), "s:127.0.0.1");
  EXPECT_EQ(map.at("port"), "r:6510");
  EXPECT_EQ(map.size(), 6u);
  EXPECT_EQ(seen[0].payload, "hello");
  // The "buffer" value is "r:<id>"; `substr(2)` drops the "r:" before `stoi`. By the time the test
  // looks, that id names no buffer, so the payload can only be read while the event runs.
  EXPECT_EQ(GetIBuffer(std::stoi(map.at("buffer").substr(2))), nullptr);
  EXPECT_EQ(g_HTTP_AsyncLoad, -1);
}

TEST_F(NetworkEvent, DataReachesInstancesDuringARoomChangeButConnectResultsDoNot) {
  // A pending room change (any value other than ROOM_CHANGE_NONE) holds back the connect results
  // of types 4 and 1, but the data event of type 3 still gets through.
  New_Room = 3;
  ThrowNonBlockingConnectSocketNetworkEvent(1, true, "127.0.0.1", 1);
  ThrowConnectingSocketNetworkEvent(0, 1, 2, 3, "127.0.0.1", true);
  const int buffer = CreateBuffer(1, eBuffer_Fixed, 1);
  ThrowNetworkEvent(1, buffer, 1, "127.0.0.1", 1);
  FreeIBuffer(buffer);
  // Restored so that the fixture's later events are not filtered.
  New_Room = ROOM_CHANGE_NONE;
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].map.at("type"), "r:3");
  EXPECT_EQ(g_HTTP_AsyncLoad, -1);
}

TEST_F(NetworkEvent, AGameThatDestroysTheMapGetsANewOneNextTime) {
  // `during` runs while each event is being handled, so the game destroys the map out from under
  // the event.
  during = [] { DestroyDsMap(g_HTTP_AsyncLoad); };
  ThrowNonBlockingConnectSocketNetworkEvent(1, true, "127.0.0.1", 1);
  const int first = seen[0].asyncLoad;
  // The first map id is gone, yet the next event still arrives with a live map that holds only its
  // own six keys.
  EXPECT_FALSE(DS_Exists(first, 1));
  during = nullptr;
  ThrowNonBlockingConnectSocketNetworkEvent(1, false, "127.0.0.1", 1);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(DS_Exists(seen[1].asyncLoad, 1));
  EXPECT_EQ(seen[1].map.at("succeeded"), "r:0");
  EXPECT_EQ(seen[1].map.size(), 6u);
}

TEST_F(NetworkEvent, FreeingEveryDataStructureForgetsTheMap) {
  InitNetworkingFunctions();
  ThrowNonBlockingConnectSocketNetworkEvent(1, true, "127.0.0.1", 1);
  EXPECT_GE(g_Network_DSMAP, 0);
  // Freeing every data structure also forgets the cached map id, which drops it to -1, and the
  // next event builds a fresh one.
  FreeAllDataStructures();
  EXPECT_EQ(g_Network_DSMAP, -1);
  ThrowNonBlockingConnectSocketNetworkEvent(1, true, "127.0.0.1", 1);
  EXPECT_TRUE(DS_Exists(g_Network_DSMAP, 1));
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(NetworkEvent, InitNetworkEventPostsNothing) {
  // Init makes the map ahead of time without posting any event.
  InitNetworkEvent();
  EXPECT_TRUE(DS_Exists(g_Network_DSMAP, 1));
  EXPECT_TRUE(seen.empty());
}

}  // namespace
