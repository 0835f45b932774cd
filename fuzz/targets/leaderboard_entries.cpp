// A leaderboard download as the request list hands it to LeaderboardDownloadAsync: the input is the download
// record (the first LEADERBOARD_DOWNLOAD_SIZE bytes; a shorter input leaves the rest 0xFF, as the request is
// made) then the players' names, separated by zero bytes, given to the entries in order (an entry beyond them
// gets an empty name). Whatever the counts, detail counts and names, the event's "entries" must be JSON that
// json-c reads, with as many entries as "num_entries", each name reading back as given, and no raw control
// character inside a string (json-c itself lets those through).
#include <json-c/json.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/argument_getters.h"
#include "core/memory_manager.h"
#include "data/ds_handles.h"
#include "data/ds_map.h"
#include "data/ds_native.h"
#include "fuzz_target.h"
#include "platform/steam_leaderboards.h"
#include "runner/async/async_request.h"
#include "support/value_cells.h"

namespace {

std::vector<std::string> g_names;
size_t g_next = 0;

char const* NextName(uint64_t) { return g_next < g_names.size() ? g_names[g_next++].c_str() : ""; }

// Whether a byte below 0x20 stands unescaped inside a string of the JSON text.
bool RawControlInString(char const* text) {
  bool inString = false;
  for (auto const* p = reinterpret_cast<unsigned char const*>(text); *p != 0; ++p) {
    if (inString && *p == '\\' && p[1] != 0) {
      ++p;
    } else if (*p == '"') {
      inString = !inString;
    } else if (inString && *p < 0x20) {
      return true;
    }
  }
  return false;
}

MapStore const* Entry(int map, char const* key) {
  Cell k(Str(key));
  return GetDsMap(map)->Find(&k.v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool const started = [] {
    FuzzQuietConsoles();
    MemoryManager::Init();
    Steam_SetPersonaNameSource(NextName);
    return true;
  }();
  (void)started;
  FuzzInput in(data, size);
  std::vector<uint8_t> const record = in.Bytes(LEADERBOARD_DOWNLOAD_SIZE);
  std::vector<uint8_t> const rest = in.Rest();
  g_names.clear();
  g_next = 0;
  std::string name;
  for (uint8_t b : rest) {
    if (b == 0) {
      g_names.push_back(name);
      name.clear();
    } else {
      name += static_cast<char>(b);
    }
  }
  g_names.push_back(name);

  auto* request = new HTTP_REQ_CONTEXT(nullptr, LEADERBOARD_DOWNLOAD_SIZE, LeaderboardDownloadAsync, nullptr,
                                       nullptr, false);
  if (!record.empty()) std::memcpy(request->m_pBuffer, record.data(), record.size());
  request->m_httpStatus = 1;
  request->m_status = HTTP_STATUS_FINISHED;
  int map = -1;
  if (request->m_pProcess(request, request->m_pUserData, &map) != 69) std::abort();
  g_pHttpHead = request->m_pNext;
  delete request;

  MapStore const* entries = Entry(map, "entries");
  MapStore const* count = Entry(map, "num_entries");
  if (entries == nullptr || count == nullptr || KindOf(&entries->m_value) != VALUE_STRING) std::abort();
  char const* text = QJGetString(&entries->m_value, 0);
  if (RawControlInString(text)) std::abort();
  json_object* root = json_tokener_parse(text);
  json_object* list = nullptr;
  if (root == nullptr || !json_object_object_get_ex(root, "entries", &list) ||
      !json_object_is_type(list, json_type_array) ||
      json_object_array_length(list) != static_cast<size_t>(count->m_value.val))
    std::abort();
  for (size_t i = 0; i < json_object_array_length(list); ++i) {
    json_object* name = nullptr;
    if (!json_object_object_get_ex(json_object_array_get_idx(list, i), "name", &name)) std::abort();
    std::string const expected = i < g_names.size() ? g_names[i] : "";
    if (expected != json_object_get_string(name)) std::abort();
  }
  json_object_put(root);
  DestroyDsMap(map);
  FreeAllDataStructures();
  return 0;
}
