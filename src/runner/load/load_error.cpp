#include "runner/load/load_error.h"

#include "code/error.h"
#include "runner/load/game_data.h"

bool g_bLoadFailed = false;

bool LoadError(const char* what, int64_t offset) {
  g_bLoadFailed = true;
  QJError("Error on load\n%s at offset %lld\n", what != nullptr ? what : "", static_cast<long long>(offset));
  return false;
}

bool ReadTableCount(const char* what, const uint8_t* body, int64_t size, int64_t at, int64_t entrySize,
                    uint32_t* count) {
  if (body == nullptr || size < 4) return LoadError(what, at);
  *count = ImageRead<uint32_t>(body, 0);
  if (*count > static_cast<uint64_t>((size - 4) / entrySize)) return LoadError(what, at);
  return true;
}
