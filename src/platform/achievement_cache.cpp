/*
 * Keeps pending achievement and high-score posts in a doubly linked list of records, mirrored in a
 * save file named from the player id. Adding, deleting or re-queueing a record rewrites the whole
 * file through FlushAchievementCache, and UpdateCache loads that file only while the list is
 * empty. UpdateAchievementCache, called repeatedly, drives g_ComsState: Idle posts the first
 * record and moves to Posting, and the result arrives through Threaded_UpdateComsState. Posted
 * deletes the record, while Failed moves it to the end and waits ACHIEVEMENT_RETRY_STEPS calls
 * before going back to Idle.
 */
#include "platform/achievement_cache.h"

#include <cstdio>
#include <cstring>

#include "core/memory_manager.h"
#include "core/mutex.h"
#include "data/load_save.h"
#include "platform/platform_state.h"

// A doubly linked list of pending posts in queue order. Every link and unlink updates g_CacheCount
// and g_CacheDirty.
SAchivementCache* g_pAchievementCache_First = nullptr;
SAchivementCache* g_pAchievementCache_Last = nullptr;
int g_CacheCount = 0;
bool g_CacheDirty = false;
// g_ComsState is atomic because Threaded_UpdateComsState stores into it. g_pComsAchievement is the
// record being posted, and g_SleepCount counts the calls left to wait.
std::atomic<int> g_ComsState{eComsState_Idle};
SAchivementCache* g_pComsAchievement = nullptr;
int g_SleepCount = 0;

namespace {

constexpr int kFileNameSize = 1024;
// Kind, the name's zero byte and value.
constexpr int kRecordOverhead = 9;

// A record and its name in one block, in no list.
SAchivementCache* NewRecord(eCacheType kind, char const* name, size_t length, uint32_t value) {
  // The name is stored right after the record in the same allocation, so freeing the record frees
  // its name. The links are set later by LinkCacheAchievementToEnd.
  auto* record =
      static_cast<SAchivementCache*>(MemoryManager::Alloc(sizeof(SAchivementCache) + length + 1, MX_TAG, true));
  record->m_type = kind;
  record->m_pName = reinterpret_cast<char*>(record + 1);
  std::memcpy(record->m_pName, name, length);
  record->m_pName[length] = '\0';
  record->m_value = value;
  return record;
}

// Appends a record unless the list already holds more than the limit; true when appended.
bool Append(eCacheType kind, char const* name, size_t length, uint32_t value) {
  if (g_CacheCount > ACHIEVEMENT_CACHE_LIMIT) return false;
  // Records are linked at the end, so they keep the order they arrived in.
  LinkCacheAchievementToEnd(NewRecord(kind, name, length, value));
  return true;
}

}  // namespace

bool Achievement_CacheFileName(char* out, int size) {
  char const* player = Achievement_PlayerID();
  if (player == nullptr) return false;
  // snprintf returns the full length it needed, so a name cut short by size counts as a failure.
  int const n = std::snprintf(out, static_cast<size_t>(size), "%sachievementcache.dat", player);
  return n >= 0 && n < size;
}

void WriteInt32(uint32_t value, uint8_t* buffer, int* position) {
  // Bytes are written low first whatever the host, so 0x01020304 is stored as 04 03 02 01. The
  // buffer must have four bytes free.
  for (int i = 0; i < 4; ++i) buffer[*position + i] = static_cast<uint8_t>(value >> (8 * i));
  *position += 4;
}

// The zero byte is written too, so the buffer must hold the text plus one.
void WriteString(char const* text, uint8_t* buffer, int* position) {
  size_t const length = std::strlen(text);
  std::memcpy(buffer + *position, text, length + 1);
  *position += static_cast<int>(length) + 1;
}

uint32_t Cache_ReadInt32(uint8_t const* data, int* position) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(data[*position + i]) << (8 * i);
  *position += 4;
  return value;
}

// Reads up to the first zero byte; UpdateCache has already checked that one lies inside the data.
char const* Cache_ReadString(uint8_t const* data, int* position) {
  char const* text = reinterpret_cast<char const*>(data + *position);
  *position += static_cast<int>(std::strlen(text)) + 1;
  return text;
}

// The arguments are unused. The file is read only while the list is empty, so records already in
// memory are not loaded twice.
void UpdateCache(eCacheType, char const*, unsigned*) {
  if (g_pAchievementCache_First != nullptr) return;
  char name[kFileNameSize];
  if (!Achievement_CacheFileName(name, sizeof name)) return;
  if (!LoadSave::SaveFileExists(name)) return;  // no file: nothing pending, and nothing to say
  int length = 0;
  char* file = LoadSave::ReadSaveFile(name, &length);
  if (file == nullptr) return;
  auto const* data = reinterpret_cast<uint8_t const*>(file);
  bool taken = false;
  int position = 0;
  while (position < length) {
    // A record needs its kind, a zero byte ending its name and its value inside the data; one cut short can
    // only be the last, and is dropped.
    if (length - position < 4) break;
    int at = position;
    uint32_t const kind = Cache_ReadInt32(data, &at);
    // memchr looks for the name's zero byte only within the bytes left after the kind.
    void const* end = std::memchr(data + at, 0, static_cast<size_t>(length - at));
    if (end == nullptr) break;
    size_t const nameLength = static_cast<size_t>(static_cast<uint8_t const*>(end) - (data + at));
    // For example, 6 bytes after the kind with a 2-byte name need 2 + 1 + 4 = 7, so that record is
    // dropped.
    if (static_cast<size_t>(length - at) < nameLength + 1 + 4) break;
    char const* recordName = Cache_ReadString(data, &at);
    uint32_t const value = Cache_ReadInt32(data, &at);
    position = at;
    // Records past the list's limit are dropped, but the read goes on.
    if (Append(static_cast<eCacheType>(kind), recordName, nameLength, value)) taken = true;
  }
  MemoryManager::Free(file);
  // One write for the whole read: the file then holds exactly the records taken.
  if (taken) FlushAchievementCache();
}

// The file is loaded first, so its records stay ahead of the new one.
void CacheAchievement(eCacheType kind, char const* name, unsigned* value) {
  UpdateCache(kind, name, value);
  AddAchievementCacheBlock(kind, name, value);
}

void AddAchievementCacheBlock(eCacheType kind, char const* name, unsigned* value) {
  // A null name is stored as empty, and a null value as 0.
  if (name == nullptr) name = "";
  // Each appended record rewrites the whole file.
  if (!Append(kind, name, std::strlen(name), value != nullptr ? *value : 0)) return;
  FlushAchievementCache();
}

// Returns the record before the removed one and clears the removed record's links; its memory is
// not freed.
SAchivementCache* UnLinkCacheAchievement(SAchivementCache* record) {
  SAchivementCache* previous = record->m_pPrev;
  if (previous != nullptr)
    previous->m_pNext = record->m_pNext;
  else
    g_pAchievementCache_First = record->m_pNext;
  if (record->m_pNext != nullptr)
    record->m_pNext->m_pPrev = previous;
  else
    g_pAchievementCache_Last = previous;
  record->m_pNext = record->m_pPrev = nullptr;
  --g_CacheCount;
  g_CacheDirty = true;
  return previous;
}

void LinkCacheAchievementToEnd(SAchivementCache* record) {
  record->m_pNext = nullptr;
  record->m_pPrev = g_pAchievementCache_Last;
  if (g_pAchievementCache_Last != nullptr)
    g_pAchievementCache_Last->m_pNext = record;
  else
    g_pAchievementCache_First = record;
  g_pAchievementCache_Last = record;
  ++g_CacheCount;
  g_CacheDirty = true;
}

void DeleteCachedAchievement(SAchivementCache* record) {
  UnLinkCacheAchievement(record);
  MemoryManager::Free(record);
  // The file is rewritten after every deletion.
  FlushAchievementCache();
}

void FlushAchievementCache() {
  // The size is summed first so that one block holds the whole file. Two records with names of 3
  // and 5 characters need 12 + 14 = 26 bytes.
  int64_t total = 0;
  for (SAchivementCache* r = g_pAchievementCache_First; r != nullptr; r = r->m_pNext)
    total += static_cast<int64_t>(std::strlen(r->m_pName)) + kRecordOverhead;
  char name[kFileNameSize];
  if (total > 0 && total < INT32_MAX && Achievement_CacheFileName(name, sizeof name)) {
    auto* block = static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<size_t>(total), MX_TAG, true));
    int position = 0;
    for (SAchivementCache* r = g_pAchievementCache_First; r != nullptr; r = r->m_pNext) {
      WriteInt32(static_cast<uint32_t>(r->m_type), block, &position);
      WriteString(r->m_pName, block, &position);
      WriteInt32(r->m_value, block, &position);
    }
    LoadSave::WriteFile(name, block, position, nullptr);
    MemoryManager::Free(block);
  }
  g_CacheDirty = false;
}

void Threaded_UpdateComsState(eComsState state) { g_ComsState.store(state); }

void UpdateAchievementCache() {
  if (!Get_AchievementSystem() || g_pAchievementCache_First == nullptr) return;
  // The mutex is held for the whole step.
  MutexLock lock(g_pComsMutex);
  switch (g_ComsState.load()) {
    case eComsState_Idle: {
      SAchivementCache* record = g_pAchievementCache_First;
      g_pComsAchievement = record;
      switch (record->m_type) {
        case eCacheType_Achievement:
        case eCacheType_AchievementIncrement: {
          // The state moves first, so a service that answers inside the call is not overwritten.
          g_ComsState.store(eComsState_Posting);
          float progress = 0.0f;
          // For achievements, the stored bits are read back as a float rather than converted.
          std::memcpy(&progress, &record->m_value, sizeof progress);
          Achievement_PostAchievement(record->m_type, record->m_pName, progress);
          break;
        }
        case eCacheType_HiScore:
          g_ComsState.store(eComsState_Posting);
          Achievement_PostHiScore(eCacheType_HiScore, record->m_pName, static_cast<int32_t>(record->m_value));
          break;
        // A record of any other kind is deleted without being posted, and the machine waits before
        // the next record.
        default:
          g_pComsAchievement = nullptr;
          DeleteCachedAchievement(record);
          g_SleepCount = ACHIEVEMENT_RETRY_STEPS;
          g_ComsState.store(eComsState_Waiting);
          break;
      }
      break;
    }
    // Nothing happens until the result arrives.
    case eComsState_Posting:
      break;
    case eComsState_Posted: {
      SAchivementCache* record = g_pComsAchievement;
      g_pComsAchievement = nullptr;
      if (record != nullptr) DeleteCachedAchievement(record);
      g_ComsState.store(eComsState_Idle);
      break;
    }
    // A failed record moves to the end of the queue so the others are tried before it again, and
    // the file is rewritten in the new order.
    case eComsState_Failed: {
      g_SleepCount = ACHIEVEMENT_RETRY_STEPS;
      g_ComsState.store(eComsState_Waiting);
      SAchivementCache* record = g_pComsAchievement;
      g_pComsAchievement = nullptr;
      if (record != nullptr) {
        UnLinkCacheAchievement(record);
        LinkCacheAchievementToEnd(record);
        FlushAchievementCache();
      }
      break;
    }
    case eComsState_Waiting:
      // The count drops by one per call, and the machine returns to Idle once it reaches 0.
      if (g_SleepCount > 0) --g_SleepCount;
      if (g_SleepCount <= 0) g_ComsState.store(eComsState_Idle);
      break;
    default:
      break;
  }
}

// Frees every record without rewriting the file, so the saved records stay; the counters and the
// machine are reset.
void Achievement_ClearCache() {
  while (g_pAchievementCache_First != nullptr) {
    SAchivementCache* record = g_pAchievementCache_First;
    UnLinkCacheAchievement(record);
    MemoryManager::Free(record);
  }
  g_CacheCount = 0;
  g_CacheDirty = false;
  g_pComsAchievement = nullptr;
  g_SleepCount = 0;
  g_ComsState.store(eComsState_Idle);
}
