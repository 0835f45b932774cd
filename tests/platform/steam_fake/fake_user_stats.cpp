// The stand-in library's statistics, achievements and leaderboards: the flat methods of the user statistics
// interface (BLoggedOn, GetAppID and players' names are the services' file's, fake_steam_services.cpp). Answers come as the real
// library's do: call results and broadcast callbacks queued for the next SteamAPI_RunCallbacks. Records are
// declared here on their own, so a layout mistake on the runtime's side fails a test. Controls (FakeSteam_*):
// log of the calls received, logged on or not, the app id, stats calls accepted or refused, StoreStats's
// answer, boards with entries, players' names, I/O failures of finds and downloads, failed uploads, and zero
// call handles.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/steam_service_methods.h"

// Exports each entry with C linkage and default visibility, so the runtime can look it up by its
// plain name once it loads the library.
#define FAKE_API extern "C" __attribute__((visibility("default")))

// The queueing entries of the library's core (fake_steam_api.cpp).
extern "C" void FakeSteam_QueueCallback(int id, const void* record, int size);
// Given known true, the name is known at once, so a RequestUserInformation for a board's players
// needs no later control call.
extern "C" void FakeSteam_SetPersona(uint64_t user, const char* name, bool known);
// Queues `record` as the answer to call handle `call`, delivered at the next callback run together
// with the I/O failure flag.
extern "C" void FakeSteam_QueueCallResult(int id, uint64_t call, bool ioFailure, const void* record,
                                          int size);

namespace {

// The record of callback 1101; its field order and types must match the runtime's own declaration,
// because it is copied byte for byte.
struct StatsReceived {
  uint64_t gameId;
  int32_t result;
  uint64_t user;
};
struct StatsStored {
  uint64_t gameId;
  int32_t result;
};
struct AchievementStored {
  uint64_t gameId;
  bool group;
  char name[128];
  uint32_t current;
  uint32_t maximum;
};
// The answer to a find: board handle and found 1 on success, or all zero when the board is unknown
// or the find fails.
struct FindResult {
  uint64_t board;
  uint8_t found;
};
// The answer to a download; `entries` is the handle that GetDownloadedLeaderboardEntry takes, and
// `count` is the number of entries it holds.
struct ScoresDownloaded {
  uint64_t board;
  uint64_t entries;
  int32_t count;
};
// The answer to an upload; rankNew and rankPrevious are never set, so they stay 0.
struct ScoreUploaded {
  uint8_t success;
  uint64_t board;
  int32_t score;
  uint8_t changed;
  int32_t rankNew;
  int32_t rankPrevious;
};
#pragma pack(push, 4)
// With 4-byte packing, content sits at offset 20 and the record is 28 bytes; natural alignment
// would give offset 24 and 32 bytes, so the runtime's record must be packed the same way.
struct Entry {
  uint64_t user;
  int32_t rank;
  int32_t score;
  int32_t details;
  uint64_t content;
};
#pragma pack(pop)

// Uploaded scores are stored under this id; AddBoard numbers its players from 100 upward, so they
// never share it.
constexpr uint64_t kMe = 1;  // the logged-on user

struct Score {
  uint64_t user;
  int32_t score;
  std::vector<int32_t> details;
};

// findFailures counts the finds still to answer with an I/O failure; each failing find lowers it
// by one.
struct Board {
  std::string name;
  uint64_t handle;
  std::vector<Score> scores;  // in rank order
  int findFailures = 0;
};

// Handle counters start in separate ranges (boards 5001, calls 9001, entry sets 7001), so a handle
// passed to the wrong method matches nothing.
struct State {
  std::string log;
  bool statsAnswer = true;
  bool storeAnswer = true;
  std::map<std::string, int32_t> ints;
  std::map<std::string, float> floats;
  std::map<std::string, bool> achievements;
  std::vector<Board> boards;
  uint64_t nextBoard = 5001;
  uint64_t nextCall = 9001;
  uint64_t nextEntries = 7001;
  uint64_t nextUser = 100;
  // Entry sets keyed by their handle; each holds a copy of the board made at download time, so
  // later uploads leave earlier downloads unchanged.
  std::map<uint64_t, std::vector<Score>> downloads;
  bool zeroCalls = false;
  bool failDownloads = false;
  bool failUploads = false;
};

// A function-local static, built on first use, so another file's static initialisers can call in
// first; it lasts for the whole process and nothing resets it except the individual controls.
State& S() {
  static State state;
  return state;
}

void Log(const std::string& line) { S().log += line + "\n"; }

Board* ByName(const char* name) {
  for (Board& b : S().boards)
    if (b.name == name) return &b;
  return nullptr;
}
Board* ByHandle(uint64_t handle) {
  for (Board& b : S().boards)
    if (b.handle == handle) return &b;
  return nullptr;
}

// While zeroCalls is set, the counter does not advance, so the handles after it is cleared
// continue the same sequence.
uint64_t NewCall() { return S().zeroCalls ? 0 : S().nextCall++; }

template <typename R>
void Answer(int id, uint64_t call, bool ioFailure, const R& record) {
  // A zero handle cannot be answered, so nothing is queued for it.
  if (call != 0) FakeSteam_QueueCallResult(id, call, ioFailure, &record, sizeof record);
}

// Answers callback 1104. With create, an unknown name becomes a new board whose handle comes from
// nextBoard before the call handle is taken.
uint64_t Find(const char* name, bool create) {
  Board* board = ByName(name);
  if (board == nullptr && create) {
    S().boards.push_back({name, S().nextBoard++, {}});
    board = &S().boards.back();
  }
  const uint64_t call = NewCall();
  bool ioFailure = false;
  // Only known boards fail. For example, FailFinds("x", 2) followed by three finds of "x" gives
  // two I/O failures with zero records, then found 1.
  if (board != nullptr && board->findFailures > 0) {
    --board->findFailures;
    ioFailure = true;
  }
  FindResult r{};
  if (board != nullptr && !ioFailure) r = {board->handle, 1};
  Answer(1104, call, ioFailure, r);
  return call;
}

}  // namespace

// Only logs the call; no 1101 is queued, so tests send it with FakeSteam_SendStatsCallback.
FAKE_API bool SteamAPI_ISteamUserStats_RequestCurrentStats(void*) {
  Log("RequestCurrentStats");
  return true;
}
FAKE_API bool SteamAPI_ISteamUserStats_GetStatInt32(void*, const char* name, int32_t* value) {
  // When refused, *value is left as it was; an unknown name reads 0, because operator[] inserts
  // it.
  if (!S().statsAnswer) return false;
  *value = S().ints[name];
  return true;
}
FAKE_API bool SteamAPI_ISteamUserStats_GetStatFloat(void*, const char* name, float* value) {
  if (!S().statsAnswer) return false;
  *value = S().floats[name];
  return true;
}
// Logs even refused calls, so the log shows every attempt, while the stored value changes only
// when accepted.
FAKE_API bool SteamAPI_ISteamUserStats_SetStatInt32(void*, const char* name, int32_t value) {
  Log(std::string("SetStatInt32 ") + name + " " + std::to_string(value));
  if (S().statsAnswer) S().ints[name] = value;
  return S().statsAnswer;
}
FAKE_API bool SteamAPI_ISteamUserStats_SetStatFloat(void*, const char* name, float value) {
  char text[64];
  // %g gives the shortest form: 2.5 logs " 2.5" and 0.0000001 logs " 1e-07".
  std::snprintf(text, sizeof text, " %g", static_cast<double>(value));
  Log(std::string("SetStatFloat ") + name + text);
  if (S().statsAnswer) S().floats[name] = value;
  return S().statsAnswer;
}
FAKE_API bool SteamAPI_ISteamUserStats_UpdateAvgRateStat(void*, const char* name, float count,
                                                         double length) {
  char text[96];
  std::snprintf(text, sizeof text, " %g %g", static_cast<double>(count), length);
  Log(std::string("UpdateAvgRateStat ") + name + text);
  // Stores count / length, so 3 over 1.5 stores 2; a length of zero or below leaves the stat as it
  // was, though the call still reports statsAnswer.
  if (S().statsAnswer && length > 0) S().floats[name] = static_cast<float>(count / length);
  return S().statsAnswer;
}
FAKE_API bool SteamAPI_ISteamUserStats_GetAchievement(void*, const char* name, bool* achieved) {
  if (!S().statsAnswer) return false;
  *achieved = S().achievements[name];
  return true;
}
FAKE_API bool SteamAPI_ISteamUserStats_SetAchievement(void*, const char* name) {
  Log(std::string("SetAchievement ") + name);
  if (S().statsAnswer) S().achievements[name] = true;
  return S().statsAnswer;
}
FAKE_API bool SteamAPI_ISteamUserStats_ClearAchievement(void*, const char* name) {
  Log(std::string("ClearAchievement ") + name);
  if (S().statsAnswer) S().achievements[name] = false;
  return S().statsAnswer;
}
// Answers with storeAnswer only, without checking statsAnswer; no 1102 is queued.
FAKE_API bool SteamAPI_ISteamUserStats_StoreStats(void*) {
  Log("StoreStats");
  return S().storeAnswer;
}
// Logs the flag but clears no stat or achievement.
FAKE_API bool SteamAPI_ISteamUserStats_ResetAllStats(void*, bool achievementsToo) {
  Log(std::string("ResetAllStats ") + (achievementsToo ? "1" : "0"));
  return S().statsAnswer;
}

FAKE_API uint64_t SteamAPI_ISteamUserStats_FindLeaderboard(void*, const char* name) {
  Log(std::string("FindLeaderboard ") + name);
  return Find(name, false);
}
FAKE_API uint64_t SteamAPI_ISteamUserStats_FindOrCreateLeaderboard(void*, const char* name, int sort,
                                                                   int display) {
  Log(std::string("FindOrCreateLeaderboard ") + name + " " + std::to_string(sort) + " " +
      std::to_string(display));
  return Find(name, true);
}
// An unknown handle gives "". A board's name pointer stays valid only until another board is
// added, since adding may move the boards.
FAKE_API const char* SteamAPI_ISteamUserStats_GetLeaderboardName(void*, uint64_t handle) {
  Board* board = ByHandle(handle);
  return board != nullptr ? board->name.c_str() : "";
}
// Answers callback 1106, always without an I/O failure. An unknown handle or failUploads gives
// success 0, with the handle and score echoed.
FAKE_API uint64_t SteamAPI_ISteamUserStats_UploadLeaderboardScore(void*, uint64_t handle, int method,
                                                                  int32_t score, const int32_t* details,
                                                                  int count) {
  Board* board = ByHandle(handle);
  std::string line = "UploadLeaderboardScore " + (board != nullptr ? board->name : std::string("?")) + " " +
                     std::to_string(method) + " " + std::to_string(score) + " " + std::to_string(count);
  for (int i = 0; i < count; ++i) line += " " + std::to_string(details[i]);
  Log(line);
  const uint64_t call = NewCall();
  ScoreUploaded r{};
  r.board = handle;
  r.score = score;
  // The user's first score is appended; after that, method 2 always replaces it, and any other
  // method replaces it only with a higher score. From 500, an upload of 400 with method 1 gives
  // success 1 and changed 0; with method 2 it gives changed 1.
  if (board != nullptr && !S().failUploads) {
    r.success = 1;
    Score* mine = nullptr;
    for (Score& s : board->scores)
      if (s.user == kMe) mine = &s;
    if (mine == nullptr) {
      board->scores.push_back({kMe, score, std::vector<int32_t>(details, details + count)});
      r.changed = 1;
    } else if (method == 2 || score > mine->score) {
      *mine = {kMe, score, std::vector<int32_t>(details, details + count)};
      r.changed = 1;
    }
  }
  Answer(1106, call, false, r);
  return call;
}
// Answers callback 1105. kind, start and end are logged but ignored, so every score on the board
// comes back.
FAKE_API uint64_t SteamAPI_ISteamUserStats_DownloadLeaderboardEntries(void*, uint64_t handle, int kind,
                                                                      int start, int end) {
  Board* board = ByHandle(handle);
  Log("DownloadLeaderboardEntries " + (board != nullptr ? board->name : std::string("?")) + " " +
      std::to_string(kind) + " " + std::to_string(start) + " " + std::to_string(end));
  const uint64_t call = NewCall();
  ScoresDownloaded r{handle, 0, 0};
  // failDownloads answers with an I/O failure and zero entries, while an unknown board answers
  // with zero entries and no I/O failure; neither stores an entry set.
  if (board != nullptr && !S().failDownloads) {
    r.entries = S().nextEntries++;
    S().downloads[r.entries] = board->scores;
    r.count = static_cast<int32_t>(board->scores.size());
  }
  Answer(1105, call, S().failDownloads, r);
  return call;
}
// rank is index + 1, so it follows the order of the stored vector. entry->details reports every
// detail while at most maxDetails are copied: with 3 details and maxDetails 2, the entry says 3
// and two are written.
FAKE_API bool SteamAPI_ISteamUserStats_GetDownloadedLeaderboardEntry(void*, uint64_t entries, int index,
                                                                     Entry* entry, int32_t* details,
                                                                     int maxDetails) {
  auto it = S().downloads.find(entries);
  if (it == S().downloads.end() || index < 0 || index >= static_cast<int>(it->second.size())) return false;
  const Score& s = it->second[static_cast<size_t>(index)];
  *entry = {s.user, index + 1, s.score, static_cast<int32_t>(s.details.size()), 0};
  for (int i = 0; i < maxDetails && i < static_cast<int>(s.details.size()); ++i)
    details[i] = s.details[static_cast<size_t>(i)];
  return true;
}

// The control interface of this part.
FAKE_API const char* FakeSteam_StatsLog() { return S().log.c_str(); }
FAKE_API void FakeSteam_ClearStatsLog() { S().log.clear(); }
FAKE_API void FakeSteam_SetStatsAnswer(bool accept) { S().statsAnswer = accept; }
FAKE_API void FakeSteam_SetStoreAnswer(bool accept) { S().storeAnswer = accept; }
// Reading an unknown name inserts it with 0.
FAKE_API int32_t FakeSteam_StatInt(const char* name) { return S().ints[name]; }
// Queues the statistics callback `id` (1101 received, 1102 stored, 1103 achievement stored) for the game.
FAKE_API void FakeSteam_SendStatsCallback(int id, uint64_t gameId, int result) {
  // Any id other than 1101 and 1102 takes the achievement branch, with name "ach", group false and
  // both progress values 0.
  if (id == 1101) {
    StatsReceived r{gameId, result, kMe};
    FakeSteam_QueueCallback(id, &r, sizeof r);
  } else if (id == 1102) {
    StatsStored r{gameId, result};
    FakeSteam_QueueCallback(id, &r, sizeof r);
  } else {
    AchievementStored r{};
    r.gameId = gameId;
    std::strcpy(r.name, "ach");
    FakeSteam_QueueCallback(id, &r, sizeof r);
  }
}
// A board with `count` players (users numbered on from 100 over all boards, named "player<i>", score
// 1000 - i), each with `details` detail values i * 1000 + j.
FAKE_API void FakeSteam_AddBoard(const char* name, int count, int details) {
  // The handle comes from the same counter that created boards use. A first call AddBoard("b", 2,
  // 3) gives users 100 and 101 with scores 1000 and 999, and details 0,1,2 and 1000,1001,1002.
  Board board{name, S().nextBoard++, {}};
  for (int i = 0; i < count; ++i) {
    Score s{S().nextUser++, 1000 - i, {}};
    for (int j = 0; j < details; ++j) s.details.push_back(i * 1000 + j);
    board.scores.push_back(s);
    FakeSteam_SetPersona(s.user, ("player" + std::to_string(i)).c_str(), true);
  }
  // Names are not checked for duplicates; a lookup by name finds the first board added with that
  // name.
  S().boards.push_back(board);
}
FAKE_API void FakeSteam_SetPersonaName(uint64_t user, const char* name) { FakeSteam_SetPersona(user, name, true); }
// The next `count` finds of the board answer with an I/O failure.
FAKE_API void FakeSteam_FailFinds(const char* name, int count) {
  // An unknown name is ignored; the count replaces any remaining failures instead of adding to
  // them.
  if (Board* board = ByName(name)) board->findFailures = count;
}
FAKE_API void FakeSteam_FailDownloads(bool fail) { S().failDownloads = fail; }
FAKE_API void FakeSteam_FailUploads(bool fail) { S().failUploads = fail; }
// Affects every asynchronous method of this part: while set, each returns 0 and queues no answer,
// though uploads still change the board.
FAKE_API void FakeSteam_ZeroCallHandles(bool zero) { S().zeroCalls = zero; }

// The methods above match the runtime's declarations of them (the entry reader, which fills this file's own
// record type, is checked by the tests instead).
static_assert(steam::Declares(steam::UserStats_RequestCurrentStats, &SteamAPI_ISteamUserStats_RequestCurrentStats));
static_assert(steam::Declares(steam::UserStats_StoreStats, &SteamAPI_ISteamUserStats_StoreStats));
static_assert(steam::Declares(steam::UserStats_SetAchievement, &SteamAPI_ISteamUserStats_SetAchievement));
static_assert(steam::Declares(steam::UserStats_ClearAchievement, &SteamAPI_ISteamUserStats_ClearAchievement));
static_assert(steam::Declares(steam::UserStats_GetAchievement, &SteamAPI_ISteamUserStats_GetAchievement));
static_assert(steam::Declares(steam::UserStats_SetStatInt32, &SteamAPI_ISteamUserStats_SetStatInt32));
static_assert(steam::Declares(steam::UserStats_SetStatFloat, &SteamAPI_ISteamUserStats_SetStatFloat));
static_assert(steam::Declares(steam::UserStats_GetStatInt32, &SteamAPI_ISteamUserStats_GetStatInt32));
static_assert(steam::Declares(steam::UserStats_GetStatFloat, &SteamAPI_ISteamUserStats_GetStatFloat));
static_assert(steam::Declares(steam::UserStats_UpdateAvgRateStat, &SteamAPI_ISteamUserStats_UpdateAvgRateStat));
static_assert(steam::Declares(steam::UserStats_ResetAllStats, &SteamAPI_ISteamUserStats_ResetAllStats));
static_assert(steam::Declares(steam::UserStats_FindLeaderboard, &SteamAPI_ISteamUserStats_FindLeaderboard));
static_assert(steam::Declares(steam::UserStats_FindOrCreateLeaderboard, &SteamAPI_ISteamUserStats_FindOrCreateLeaderboard));
static_assert(steam::Declares(steam::UserStats_GetLeaderboardName, &SteamAPI_ISteamUserStats_GetLeaderboardName));
static_assert(steam::Declares(steam::UserStats_UploadLeaderboardScore, &SteamAPI_ISteamUserStats_UploadLeaderboardScore));
static_assert(steam::Declares(steam::UserStats_DownloadLeaderboardEntries, &SteamAPI_ISteamUserStats_DownloadLeaderboardEntries));
