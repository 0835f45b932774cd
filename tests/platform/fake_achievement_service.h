/*
 * Implements CAchievementService for tests and installs itself for as long as the object lives, so
 * a second one would replace the first and the first one's destructor would then remove both.
 * Every override formats its arguments into one line and appends it to calls, which tests compare
 * with the lines they expect. The two cloud overrides also create a request with the given
 * processor when startsRequests is set, and keep it in lastRequest. Tests set loginStatus, player
 * and startsRequests directly, before making the calls that read them.
 */
#pragma once
// An online achievement service for tests: it says whether it is online, records every call it receives as
// one line of text, and optionally starts a cloud request in the asynchronous request list. Installed for
// the life of the object.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/achievement_service.h"

class FakeAchievementService : public CAchievementService {
 public:
  explicit FakeAchievementService(bool online = true) : online_(online) { Achievement_SetService(this); }
  ~FakeAchievementService() override { Achievement_SetService(nullptr); }
  // Copying is deleted because a copy's destructor would remove the service while the original is
  // still installed.
  FakeAchievementService(FakeAchievementService const&) = delete;
  FakeAchievementService& operator=(FakeAchievementService const&) = delete;

  bool OnlineAvailable() override { return online_; }
  int LoginStatus() override { return loginStatus; }
  char const* PlayerID() override { return player; }

  // Both post overrides record the call and always answer 0.
  int PostHiScore(eCacheType kind, char const* name, int value) override {
    Log("PostHiScore(%d,%s,%d)", kind, name, value);
    return 0;
  }
  int PostAchievement(eCacheType kind, char const* name, float value) override {
    Log("PostAchievement(%d,%s,%g)", kind, name, value);
    return 0;
  }
  void CacheAchievement(char const* name, float value) override { Log("Cache(%s,%g)", name, value); }
  void ScoreAchievement(char const* name, int value) override { Log("Score(%s,%d)", name, value); }
  void IncrementAchievement(char const* name, float value) override { Log("Increment(%s,%g)", name, value); }
  void Login() override { Log("Login"); }
  void Logout() override { Log("Logout"); }
  void Reset() override { Log("Reset"); }
  void Show(int a, char const* name, int b) override { Log("Show(%d,%s,%d)", a, name, b); }
  void ShowAchievement() override { Log("ShowAchievement"); }
  void ShowLeaderboard() override { Log("ShowLeaderboard"); }
  void ShowChallengeNotifications(int a, int b, int c) override { Log("ShowChallengeNotifications(%d,%d,%d)", a, b, c); }
  void GetChallenges() override { Log("GetChallenges"); }
  void SendChallenge(char const* a, char const* b, int c, int d, char const* e) override {
    Log("SendChallenge(%s,%s,%d,%d,%s)", a, b, c, d, e);
  }
  void LoadLeaderboard(char const* a, int b, int c, int d) override { Log("LoadLeaderboard(%s,%d,%d,%d)", a, b, c, d); }
  void LoadFriends() override { Log("LoadFriends"); }
  void LoadPic(char const* a) override { Log("LoadPic(%s)", a); }
  void Event(char const* a) override { Log("Event(%s)", a); }
  void GetInfo(char const* a) override { Log("GetInfo(%s)", a); }
  void LoadProgress() override { Log("LoadProgress"); }
  void OFStartDashboard() override { Log("OFStartDashboard"); }
  void OFAddAchievement(char const* a, char const* b) override { Log("OFAddAchievement(%s,%s)", a, b); }
  void OFAddLeaderboard(char const* a, char const* b, eLeaderboardType t) override {
    Log("OFAddLeaderboard(%s,%s,%d)", a, b, t);
  }
  void OFSendChallenge(char const* a, char const* b, char const* c) override { Log("OFSendChallenge(%s,%s,%s)", a, b, c); }
  void OFSendInvite(char const* a) override { Log("OFSendInvite(%s)", a); }
  void OFSendSocial(char const* a, char const* b, char const* c) override { Log("OFSendSocial(%s,%s,%s)", a, b, c); }
  void OFSetURL(char const* a) override { Log("OFSetURL(%s)", a); }
  // With startsRequests set, the request has an empty address, no buffer and the caller's
  // processor. lastRequest then holds only the newest one.
  void CloudStringSave(char const* text, char const* description, PFN_HTTP_PROCESS process) override {
    Log("CloudStringSave(%s,%s)", text, description);
    if (startsRequests) lastRequest = new HTTP_REQ_CONTEXT("", 0, process, nullptr, nullptr, false);
  }
  void CloudSynchronise(PFN_HTTP_PROCESS process) override {
    Log("CloudSynchronise");
    if (startsRequests) lastRequest = new HTTP_REQ_CONTEXT("", 0, process, nullptr, nullptr, false);
  }

  std::vector<std::string> calls;
  int loginStatus = 0;
  char const* player = "player";
  bool startsRequests = false;
  HTTP_REQ_CONTEXT* lastRequest = nullptr;

 private:
  // Formats with snprintf into a 512-character line, so longer lines are cut short. The arguments
  // are passed as they are, so each format must match their types; kinds and leaderboard types are
  // printed with %d.
  template <typename... A>
  void Log(char const* format, A... a) {
    char line[512];
    std::snprintf(line, sizeof line, format, a...);
    calls.emplace_back(line);
  }

  // Fixed at construction; OnlineAvailable answers it unchanged.
  bool online_;
};
