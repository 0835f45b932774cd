#pragma once
// The asynchronous side of the native-call suites: an instance whose object has a handler for one
// asynchronous event number, and the map each delivery carried.
#include <map>
#include <string>
#include <vector>

#include "runner/async/async_dispatch.h"
#include "runner/async_test_world.h"
#include "runner/event/event_state.h"

class NativeEvents {
 public:
  // Instance 100001 of object 0, whose handler of event `number` keeps the map it is given.
  explicit NativeEvents(int number) {
    async_.Object(0, {number}, 0);
    async_.world.Make(100001, g_ObjectHash.Find(0));
    AsyncWorld::BuildLists();
    CompiledEvents::Hooks()[0] = [this](CInstance*, CInstance*) { maps.push_back(MapEntries(g_HTTP_AsyncLoad)); };
  }
  // The maps delivered so far, oldest first (entries as MapEntries gives them).
  std::vector<std::map<std::string, std::string>> maps;

 private:
  AsyncWorld async_;
};
