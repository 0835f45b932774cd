/*
 * Holds the single failure path for a damaged file. LoadError marks the load failed and raises the
 * error. ReadTableCount uses it when a table body's count promises more entries than the body
 * holds.
 */
#include "runner/load/load_error.h"

#include "code/error.h"
#include "runner/event/event_context.h"
#include "runner/load/game_data.h"

bool g_bLoadFailed = false;

bool LoadError(const char* what, int64_t offset) {
  g_bLoadFailed = true;
  // The report names no event or object: whatever ran last has no part in the load.
  const int32_t type = Current_Event_Type;
  Current_Event_Type = EVENT_TYPE_LOAD;
  QJError("Error on load\n%s at offset %lld\n", what != nullptr ? what : "", static_cast<long long>(offset));
  Current_Event_Type = type;
  return false;
}

bool ReadTableCount(const char* what, const uint8_t* body, int64_t size, int64_t at, int64_t entrySize,
                    uint32_t* count) {
  if (body == nullptr || size < 4) return LoadError(what, at);
  *count = ImageRead<uint32_t>(body, 0);
  // For example, with size 20 and entrySize 8, (20-4)/8 = 2 entries fit, so a count of 3 fails.
  if (*count > static_cast<uint64_t>((size - 4) / entrySize)) return LoadError(what, at);
  return true;
}
