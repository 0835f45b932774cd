#pragma once
// The online achievement service behind the achievement, leaderboard, challenge, social and cloud built-ins.
// The desktop has none: the default service answers as a platform without one (no service, not signed in,
// player id "player") and every action does nothing. A port with a real service, or a test, installs its own
// object with Achievement_SetService; the free functions below always ask the installed one.
#include <cstdint>

#include "runner/async/async_request.h"

// The kind of a pending achievement record: 1 a high score, 2 and 3 an achievement update (which of the two
// marks an increment is the service's choice).
enum eCacheType : int32_t {
  eCacheType_HiScore = 1,
  eCacheType_Achievement = 2,
  eCacheType_AchievementIncrement = 3,
};

// Leaderboard display types (leaderboard_type_number, leaderboard_type_time_mins_secs).
enum eLeaderboardType : int32_t {
  eLeaderboardType_Number = 0,
  eLeaderboardType_TimeMinsSecs = 1,
};

class CAchievementService {
 public:
  virtual ~CAchievementService() = default;

  virtual bool OnlineAvailable() { return false; }
  virtual int LoginStatus() { return 0; }
  // The player whose pending records are kept; null when no player is known (nothing is read or written).
  virtual char const* PlayerID() { return "player"; }

  // Start a post and return at once; the outcome comes later through Threaded_UpdateComsState (2 posted,
  // 3 failed), from any thread. The answers are not used.
  virtual int PostHiScore(eCacheType, char const*, int) { return 0; }
  virtual int PostAchievement(eCacheType, char const*, float) { return 0; }

  // The hand-over of the post, score and increment built-ins.
  virtual void CacheAchievement(char const*, float) {}
  virtual void ScoreAchievement(char const*, int) {}
  virtual void IncrementAchievement(char const*, float) {}

  virtual void Login() {}
  virtual void Logout() {}
  virtual void Reset() {}
  virtual void Show(int, char const*, int) {}
  virtual void ShowAchievement() {}
  virtual void ShowLeaderboard() {}
  virtual void ShowChallengeNotifications(int, int, int) {}
  virtual void GetChallenges() {}
  virtual void SendChallenge(char const*, char const*, int, int, char const*) {}
  virtual void LoadLeaderboard(char const*, int, int, int) {}
  virtual void LoadFriends() {}
  virtual void LoadPic(char const*) {}
  virtual void Event(char const*) {}
  virtual void GetInfo(char const*) {}
  virtual void LoadProgress() {}

  // Social-network hooks.
  virtual void OFStartDashboard() {}
  virtual void OFAddAchievement(char const*, char const*) {}
  virtual void OFAddLeaderboard(char const*, char const*, eLeaderboardType) {}
  virtual void OFSendChallenge(char const*, char const*, char const*) {}
  virtual void OFSendInvite(char const*) {}
  virtual void OFSendSocial(char const*, char const*, char const*) {}
  virtual void OFSetURL(char const*) {}

  // Cloud saves: a service starts a request in the asynchronous request list (which takes the next request
  // id) whose process callback is `process`. The desktop starts nothing.
  virtual void CloudStringSave(char const*, char const*, PFN_HTTP_PROCESS) {}
  virtual void CloudSynchronise(PFN_HTTP_PROCESS) {}
};

// The installed service (the desktop's when none or null is installed). The caller keeps ownership.
CAchievementService* Achievement_Service();
void Achievement_SetService(CAchievementService* service);

// The back end as the rest of the layer calls it: each asks the installed service.
bool Achievement_OnlineAvailable();
int Achievement_LoginStatus();
char const* Achievement_PlayerID();
int Achievement_PostHiScore(eCacheType kind, char const* name, int value);
int Achievement_PostAchievement(eCacheType kind, char const* name, float value);
