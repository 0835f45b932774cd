#pragma once
// A room with one instance of an object that has the networking event; every call of its handler records
// what async_load showed. Data events run for real here (no sink).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "net/network_event.h"
#include "runner/async_test_world.h"
#include "runner/event/event_state.h"

struct NetworkEventSeen {
  int asyncLoad;
  std::map<std::string, std::string> map;
  std::string payload;  // the bytes of the event's buffer, when it names one
};

class NetworkEventWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    g_Network_DSMAP = -1;
    async.Object(0, {NETWORK_EVENT_NUMBER}, 0);
    instance = async.world.Make(100001, g_ObjectHash.Find(0));
    AsyncWorld::BuildLists();
    CompiledEvents::Hooks()[0] = [this](CInstance*, CInstance*) {
      NetworkEventSeen s{g_HTTP_AsyncLoad, MapEntries(g_HTTP_AsyncLoad), {}};
      auto buffer = s.map.find("buffer");
      if (buffer != s.map.end() && buffer->second.rfind("r:", 0) == 0) {
        IBuffer* b = GetIBuffer(std::stoi(buffer->second.substr(2)));
        if (b != nullptr) s.payload.assign(reinterpret_cast<const char*>(b->m_pData), static_cast<size_t>(b->m_Size));
      }
      seen.push_back(s);
      if (during) during();
    };
  }
  void TearDown() override { g_Network_DSMAP = -1; }

  AsyncWorld async;
  CInstance* instance = nullptr;
  std::vector<NetworkEventSeen> seen;
  std::function<void()> during;  // runs inside each event, after it was recorded
};
