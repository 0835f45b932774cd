// Seeds of the achievement cache file, written by the cache's own writer (FlushAchievementCache): one record,
// 2060 records (more than a read takes), and two records with the last one cut short.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "core/memory_manager.h"
#include "platform/achievement_cache.h"
#include "scratch_area.h"
#include "seeds.h"

namespace {

// Appends a record as the list keeps it (one block with its name), past any limit of the adding routines.
void Link(eCacheType kind, const std::string& name, uint32_t value) {
  auto* record = static_cast<SAchivementCache*>(
      MemoryManager::Alloc(sizeof(SAchivementCache) + name.size() + 1, MX_TAG, true));
  record->m_type = kind;
  record->m_pName = reinterpret_cast<char*>(record + 1);
  std::memcpy(record->m_pName, name.c_str(), name.size() + 1);
  record->m_value = value;
  LinkCacheAchievementToEnd(record);
}

// Writes the list and answers the file's bytes; the list is emptied.
std::string Flushed() {
  ScratchArea& area = ScratchArea::Fresh();
  FlushAchievementCache();
  Achievement_ClearCache();
  std::ifstream in(area.save() + "playerachievementcache.dat", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

void AchievementCacheSeeds(SeedSink& out) {
  MemoryManager::Init();
  Achievement_ClearCache();
  Link(eCacheType_HiScore, "hi", 100);
  out.Add(Flushed());

  for (int i = 0; i < 2060; ++i) Link(static_cast<eCacheType>(1 + i % 3), "record" + std::to_string(i), i);
  out.Add(Flushed());

  Link(eCacheType_Achievement, "first", 0x3F000000);
  Link(eCacheType_AchievementIncrement, "second", 2);
  std::string const two = Flushed();
  out.Add(two.substr(0, two.size() - 2));
}
