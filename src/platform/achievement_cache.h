#pragma once
// The pending-achievement list and its upload machine. Achievements, progress and high scores a game posts
// are kept in a list until the online service confirms them, and the list is mirrored in the save area's
// file "<player id>achievementcache.dat" so nothing is lost when the game ends first. The upload machine,
// stepped once per game step, posts the oldest record, waits for the service's answer, drops the record on
// success and moves it to the back after a failure, pausing ACHIEVEMENT_RETRY_STEPS steps.
//
// File layout: no header and no count; the records in list order, each a 32-bit little-endian kind, the name
// with its zero byte, and a 32-bit little-endian value (name length + 9 bytes). An empty list is never
// written.
//
// Main thread, except Threaded_UpdateComsState (any thread); a service that changes the list from another
// thread holds g_pComsMutex.
#include <atomic>
#include <cstdint>

#include "platform/achievement_service.h"

// One pending record, allocated as one block with its name's copy right behind it.
struct SAchivementCache {
  SAchivementCache* m_pNext;
  SAchivementCache* m_pPrev;
  eCacheType m_type;
  char* m_pName;     // points into the record's own block
  uint32_t m_value;  // kind 1: the score as a 32-bit integer; kinds 2 and 3: the bits of a 32-bit float
};

// The upload machine's states.
enum eComsState : int {
  eComsState_Idle = 0,
  eComsState_Posting = 1,
  eComsState_Posted = 2,
  eComsState_Failed = 3,
  eComsState_Waiting = 4,
};

// A record is refused only when the list already holds more than this many.
constexpr int ACHIEVEMENT_CACHE_LIMIT = 2048;
// Steps the machine waits after a failed post or a record of unknown kind.
constexpr int ACHIEVEMENT_RETRY_STEPS = 600;

extern SAchivementCache* g_pAchievementCache_First;
extern SAchivementCache* g_pAchievementCache_Last;
extern int g_CacheCount;
extern bool g_CacheDirty;
// The state word is written by the service from any thread, so it is atomic.
extern std::atomic<int> g_ComsState;
extern SAchivementCache* g_pComsAchievement;
extern int g_SleepCount;

// The cache file's name in the save area: the player id and "achievementcache.dat"; false (nothing to read or
// write) when the service knows no player. `size` bytes at most.
bool Achievement_CacheFileName(char* out, int size);

// Reads the cache file into the list when the list is empty and a player is known (the arguments are not
// used). Records beyond the limit are dropped; a record cut short at the end of the file is dropped and
// nothing is read past the data. When records were taken the file is written once, so it then holds exactly
// them.
void UpdateCache(eCacheType kind, char const* name, unsigned* value);
// UpdateCache, then AddAchievementCacheBlock.
void CacheAchievement(eCacheType kind, char const* name, unsigned* value);
// Appends a record (refused when the list holds more than the limit) and writes the file. A null name counts
// as "", a null value as 0.
void AddAchievementCacheBlock(eCacheType kind, char const* name, unsigned* value);
// Takes a record out of the list; answers its former previous record.
SAchivementCache* UnLinkCacheAchievement(SAchivementCache* record);
// Appends a record that is in no list.
void LinkCacheAchievementToEnd(SAchivementCache* record);
// Unlinks and frees a record, then writes the file.
void DeleteCachedAchievement(SAchivementCache* record);
// Writes the list to the cache file (nothing when it is empty or no player is known) and clears the dirty
// flag.
void FlushAchievementCache();
// One step of the upload machine (only when an online system exists and the list is not empty).
void UpdateAchievementCache();
// Sets the machine's state word; the service reports 2 (posted) or 3 (failed) from any thread.
void Threaded_UpdateComsState(eComsState state);

// The file's fields: each advances the position.
void WriteInt32(uint32_t value, uint8_t* buffer, int* position);
void WriteString(char const* text, uint8_t* buffer, int* position);
uint32_t Cache_ReadInt32(uint8_t const* data, int* position);
char const* Cache_ReadString(uint8_t const* data, int* position);

// Frees every record and puts the machine back to idle (start-up's empty list, and tests).
void Achievement_ClearCache();
