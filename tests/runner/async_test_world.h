#pragma once
// Objects with asynchronous-event handlers, a room of instances and the request list, for the suites of the
// asynchronous pass. Handlers are compiled entries (support/compiled_events.h); each call can read the map
// async_load names while it runs. Everything is released when the world dies.
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "code/error.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "data/buffer_table.h"
#include "data/ds_handles.h"
#include "data/ds_map.h"
#include "runner/async/async_request.h"
#include "runner/event/event_perform.h"
#include "runner/event/event_state.h"
#include "runner/object/object_lists.h"
#include "runner/run/run_state.h"
#include "support/compiled_events.h"
#include "support/instance_world.h"

// A map's entries as key -> "r:<number>" or "s:<text>" (other kinds "k:<kind>"); empty for no map.
inline std::map<std::string, std::string> MapEntries(int handle) {
  std::map<std::string, std::string> out;
  CDS_Map* map = DsMap_Get(handle);
  if (map == nullptr) return out;
  for (const RValue* key = map->FindFirst(); key != nullptr; key = map->FindNext(key)) {
    const MapStore* entry = map->Find(key);
    const RValue& v = entry->m_value;
    std::string text;
    char number[64];
    switch (v.kind & MASK_KIND_RVALUE) {
      case VALUE_REAL:
        std::snprintf(number, sizeof number, "r:%g", v.val);
        text = number;
        break;
      case VALUE_STRING:
        text = std::string("s:") + (v.pRefString != nullptr && v.pRefString->get() != nullptr ? v.pRefString->get() : "");
        break;
      default:
        text = "k:" + std::to_string(v.kind & MASK_KIND_RVALUE);
    }
    out[key->pRefString != nullptr && key->pRefString->get() != nullptr ? key->pRefString->get() : "?"] = text;
  }
  return out;
}

// The posted asynchronous events, oldest last as the list holds them: (event number, map entries).
inline std::vector<std::pair<int, std::map<std::string, std::string>>> PostedEvents() {
  std::vector<std::pair<int, std::map<std::string, std::string>>> out;
  for (HTTP_REQ_CONTEXT* r = g_pHttpHead; r != nullptr; r = r->m_pNext) {
    const auto* posted = static_cast<const SPostedEventData*>(r->m_pUserData);
    out.emplace_back(posted->eventNumber, MapEntries(posted->map));
  }
  return out;
}

class AsyncWorld {
 public:
  AsyncWorld() {
    MemoryManager::Init();
    INITIALIZE_Code_Error();
    g_fNoErrorWindow = true;
    RunState_Reset();
    FINALIZE_Async_Requests();
    INITIALIZE_Async_Requests();
  }
  ~AsyncWorld() {
    FINALIZE_Async_Requests();
    FINALIZE_Object_Lists();
    world.Clear();
    FINALIZE_DataStructures();
    FreeAllBuffers();
    RunState_Reset();
    INITIALIZE_Code_Error();
  }
  AsyncWorld(const AsyncWorld&) = delete;
  AsyncWorld& operator=(const AsyncWorld&) = delete;

  // An object whose handler for each asynchronous event number in `events` runs code index `code`.
  CObjectTW* Object(int index, std::initializer_list<int> events, int code) {
    CObjectTW* object = world.Object(index, "obj");
    for (int number : events) object->SetEvent(EVENT_OTHER, number, CompiledEvents::Event(code, index));
    return object;
  }
  // The per-event object lists, once every object exists.
  static void BuildLists() { Create_Object_Lists(); }
  // One instance of an object whose handler of asynchronous event `number` appends the map it sees to `seen`.
  void RecordEvents(int number, std::vector<std::map<std::string, std::string>>& seen) {
    CompiledEvents::Hooks()[0] = [&seen](CInstance*, CInstance*) { seen.push_back(MapEntries(g_HTTP_AsyncLoad)); };
    Object(0, {number}, 0);
    world.Make(100001, g_ObjectHash.Find(0));
    BuildLists();
  }

  CompiledEvents compiled;
  InstanceWorld world;
};
