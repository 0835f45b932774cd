/*
 * Keeps the store's statistics and achievements for the scripts. Init registers three callbacks
 * and asks for the user's current statistics, and the received callback sets m_bStatsReady once
 * this game's answer arrives with result OK. Until then every getter and setter answers 0 without
 * calling the library. Each accepted change sets m_bStoreStats through Changed, and
 * Steam_UserStats_Process, run each step, sends one StoreStats for all changes made since the last
 * accepted store. The stored and achievement-stored callbacks only write log lines.
 */
#include "platform/steam_user_stats.h"

#include "core/console.h"
#include "platform/steam_api.h"
#include "platform/steam_service_methods.h"
#include "platform/steam_leaderboards.h"

namespace {

// Set only by a received callback with result OK for this app, and cleared by Init and Shutdown,
// so after a failed request every getter and setter keeps answering 0.
bool m_bStatsReady = false;
// Pending store. Any accepted change sets it, and only an accepted StoreStats (or Init and
// Shutdown) clears it, so several changes in one step share one store.
bool m_bStoreStats = false;

// The app id the library runs under, compared with the game id of each callback record.
uint64_t AppId() { return steam::Utils_GetAppID(); }

// The three broadcast callbacks of the statistics, each acting only for this game's records.
class UserStatCallbacks {
 public:
  void OnUserStatsReceived(UserStatsReceived_t* record) {
    if (record->m_nGameID != AppId()) return;
    // Any other result only logs and leaves m_bStatsReady false; nothing in this file asks again.
    if (record->m_eResult == k_EResultOK) {
      dbg_csol->Output("Received stats and achievements from Steam\n");
      m_bStatsReady = true;
    } else {
      dbg_csol->Output("RequestStats - failed: %d\n", record->m_eResult);
    }
  }
  void OnUserStatsStored(UserStatsStored_t* record) {
    if (record->m_nGameID != AppId()) return;
    if (record->m_eResult == k_EResultOK)
      dbg_csol->Output("StoreStats - success\n");
    else if (record->m_eResult == k_EResultInvalidParam)
      dbg_csol->Output("StoreStats - some failed to validate\n");
    else
      dbg_csol->Output("Error storing stats\n");
  }
  void OnAchievementStored(UserAchievementStored_t* record) {
    if (record->m_nGameID != AppId()) return;
    // Logged as a success whatever the record holds, since this record carries no result field.
    dbg_csol->Output("achievement store SUCCESS\n");
  }

  // Registered in this order: stored, achievement stored, received.
  CCallback<UserStatCallbacks, UserStatsStored_t> m_stored{this, &UserStatCallbacks::OnUserStatsStored,
                                                           UserStatsStored_t::k_iCallback};
  CCallback<UserStatCallbacks, UserAchievementStored_t> m_achievementStored{
      this, &UserStatCallbacks::OnAchievementStored, UserAchievementStored_t::k_iCallback};
  CCallback<UserStatCallbacks, UserStatsReceived_t> m_received{this, &UserStatCallbacks::OnUserStatsReceived,
                                                               UserStatsReceived_t::k_iCallback};
};

// Owned here: created by Init, deleted by the next Init and by Shutdown, and null while the layer
// is down.
UserStatCallbacks* m_pUserStatCallback = nullptr;

// A change the library accepted waits for the store at the end of the step.
int Changed(bool accepted) {
  // Changed(true) gives 1 and a pending store; Changed(false) gives 0 and leaves the flag as it
  // was, so a store already pending is not lost.
  if (accepted) m_bStoreStats = true;
  return accepted ? 1 : 0;
}

}  // namespace

void Steam_UserStats_Init() {
  // Deleting any earlier object first unregisters its callbacks, so a second Init does not leave
  // two sets receiving records.
  delete m_pUserStatCallback;
  m_pUserStatCallback = new UserStatCallbacks();
  Steam_Leaderboards_Init();
  m_bStatsReady = false;
  m_bStoreStats = false;
  // The answer comes later through OnUserStatsReceived; until then every setter and getter returns
  // 0.
  steam::UserStats_RequestCurrentStats();
}

void Steam_UserStats_Process() {
  if (!m_bStoreStats || !m_bStatsReady) return;
  dbg_csol->Output("StoreStats called\n");
  // A refused store keeps the flag, so the next step tries again.
  if (steam::UserStats_StoreStats())
    m_bStoreStats = false;
}

void Steam_UserStats_Shutdown() {
  delete m_pUserStatCallback;  // its callbacks unregister
  m_pUserStatCallback = nullptr;
  Steam_Leaderboards_Shutdown();
  m_bStatsReady = false;
  m_bStoreStats = false;
}

int Steam_UserStats_SetAchievement(char const* name) {
  if (!m_bStatsReady) return 0;
  return Changed(steam::UserStats_SetAchievement(name));
}

int Steam_UserStats_ClearAchievement(char const* name) {
  if (!m_bStatsReady) return 0;
  return Changed(steam::UserStats_ClearAchievement(name));
}

int Steam_UserStats_SetStatInt(char const* name, int32_t value) {
  if (!m_bStatsReady) return 0;
  return Changed(steam::UserStats_SetStatInt32(name, value));
}

int Steam_UserStats_SetStatFloat(char const* name, float value) {
  if (!m_bStatsReady) return 0;
  return Changed(steam::UserStats_SetStatFloat(name, value));
}

int Steam_UserStats_SetStatAvgRate(char const* name, float countThisSession, double sessionLength) {
  if (!m_bStatsReady) return 0;
  return Changed(steam::UserStats_UpdateAvgRateStat(name, countThisSession, sessionLength));
}

int Steam_UserStats_ResetAllStats() {
  if (!m_bStatsReady) return 0;
  // false keeps the achievements; ResetAllStatsAndAchievements passes true.
  return Changed(steam::UserStats_ResetAllStats(false));
}

int Steam_UserStats_ResetAllStatsAndAchievements() {
  if (!m_bStatsReady) return 0;
  return Changed(steam::UserStats_ResetAllStats(true));
}

int Steam_UserStats_GetAchievement(char const* name) {
  if (!m_bStatsReady) return 0;
  bool achieved = false;
  // A failed read and a read of an unachieved achievement both give 0, so the caller cannot tell
  // them apart.
  bool const ok = steam::UserStats_GetAchievement(name, &achieved);
  return ok && achieved ? 1 : 0;
}

int32_t Steam_UserStats_GetStatInt(char const* name) {
  if (!m_bStatsReady) return 0;
  int32_t value = 0;
  if (!steam::UserStats_GetStatInt32(name, &value))
    return 0;
  return value;
}

float Steam_UserStats_GetStatFloat(char const* name) {
  if (!m_bStatsReady) return 0;
  float value = 0;
  if (!steam::UserStats_GetStatFloat(name, &value))
    return 0;
  return value;
}

// An average-rate stat is read through the float getter, with the same 0 on failure.
float Steam_UserStats_GetStatAvgRate(char const* name) { return Steam_UserStats_GetStatFloat(name); }

int Steam_UserStats_StatsReady() { return m_bStatsReady ? 1 : 0; }
