#pragma once
// The store's achievements and statistics: read and changed in the store client's local copy once it has
// arrived (the received callback), and stored back at the end of a step in which something changed
// (Steam_UserStats_Process, retried every step while the library refuses). Every operation is called only
// while the layer is up; the leaderboards live in platform/steam_leaderboards.h. Main thread only.
#include <cstdint>

// The library's records of the three statistics callbacks.
struct UserStatsReceived_t {
  enum { k_iCallback = 1101 };
  uint64_t m_nGameID;
  int32_t m_eResult;
  uint64_t m_steamIDUser;
};
struct UserStatsStored_t {
  enum { k_iCallback = 1102 };
  uint64_t m_nGameID;
  int32_t m_eResult;
};
struct UserAchievementStored_t {
  enum { k_iCallback = 1103 };
  uint64_t m_nGameID;
  bool m_bGroupAchievement;
  char m_rgchAchievementName[128];
  uint32_t m_nCurProgress;
  uint32_t m_nMaxProgress;
};

// The library's result codes the layer tells apart.
constexpr int32_t k_EResultOK = 1;
constexpr int32_t k_EResultInvalidParam = 8;

// Starts the statistics sub-part: the three callbacks, the leaderboard table, both flags cleared, and the
// request for the user's statistics.
void Steam_UserStats_Init();
// The store at the end of the step: "StoreStats called\n" and StoreStats while a change waits and the
// statistics have arrived; a refused store stays pending.
void Steam_UserStats_Process();
// Unregisters the callbacks and frees the leaderboard table, the queued requests and the pending handlers.
void Steam_UserStats_Shutdown();

// 1 when the library accepted the change (a store is then pending), else 0; 0 without a call until the
// statistics have arrived.
int Steam_UserStats_SetAchievement(char const* name);
int Steam_UserStats_ClearAchievement(char const* name);
int Steam_UserStats_SetStatInt(char const* name, int32_t value);
int Steam_UserStats_SetStatFloat(char const* name, float value);
int Steam_UserStats_SetStatAvgRate(char const* name, float countThisSession, double sessionLength);
int Steam_UserStats_ResetAllStats();
int Steam_UserStats_ResetAllStatsAndAchievements();
// 1 when the call succeeds and the achievement is achieved, else 0.
int Steam_UserStats_GetAchievement(char const* name);
// The value, or 0 when it cannot be read.
int32_t Steam_UserStats_GetStatInt(char const* name);
float Steam_UserStats_GetStatFloat(char const* name);
float Steam_UserStats_GetStatAvgRate(char const* name);
// 1 once the statistics have arrived, else 0.
int Steam_UserStats_StatsReady();
