// The achievement cache file as start-up reads it: the input is the player's cache file in an empty save area,
// read into the pending list by UpdateCache and written back by FlushAchievementCache; the list is emptied
// after each input.
#include <string>

#include "core/memory_manager.h"
#include "fuzz_target.h"
#include "platform/achievement_cache.h"
#include "scratch_area.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzQuietConsoles();
  MemoryManager::Init();
  Achievement_ClearCache();
  ScratchArea::Fresh().WriteSave("playerachievementcache.dat",
                                 std::string(reinterpret_cast<const char*>(data), size));
  UpdateCache(eCacheType_HiScore, nullptr, nullptr);
  FlushAchievementCache();
  Achievement_ClearCache();
  return 0;
}
