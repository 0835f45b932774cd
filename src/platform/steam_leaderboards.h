#pragma once
// The store's leaderboards, addressed by name. The first use of a name looks the board up (or creates it)
// asynchronously; uploads and downloads made before the board is known wait in a request queue (newest
// first) and are sent when a find result makes their board known, or removed when the board is reported
// missing. Every upload answers with event 69 "leaderboard_upload"; every download travels through the
// asynchronous request list as a record of LEADERBOARD_DOWNLOAD_SIZE bytes that LeaderboardDownloadAsync
// turns into event 69 "leaderboard_download" with the entries as JSON text. Main thread only.
#include <cstddef>
#include <cstdint>

#include "platform/steam_api.h"

struct HTTP_REQ_CONTEXT;

// The library's records of the leaderboard call results.
struct LeaderboardFindResult_t {
  enum { k_iCallback = 1104 };
  uint64_t m_hSteamLeaderboard;
  uint8_t m_bLeaderboardFound;
};
struct LeaderboardScoresDownloaded_t {
  enum { k_iCallback = 1105 };
  uint64_t m_hSteamLeaderboard;
  uint64_t m_hSteamLeaderboardEntries;
  int32_t m_cEntryCount;
};
struct LeaderboardScoreUploaded_t {
  enum { k_iCallback = 1106 };
  uint8_t m_bSuccess;
  uint64_t m_hSteamLeaderboard;
  int32_t m_nScore;
  uint8_t m_bScoreChanged;
  int32_t m_nGlobalRankNew;
  int32_t m_nGlobalRankPrevious;
};

#pragma pack(push, 4)
// One downloaded entry as the library returns it (28 bytes).
struct LeaderboardEntry_t {
  uint64_t m_steamIDUser;
  int32_t m_nGlobalRank;
  int32_t m_nScore;
  int32_t m_cDetails;
  uint64_t m_hUGC;
};

constexpr int LEADERBOARD_MAX_ENTRIES = 100;
constexpr int LEADERBOARD_MAX_DETAILS = 64;
constexpr int LEADERBOARD_NAME_SIZE = 128;

// The result area of a download's request (little-endian, filled with 0xFF when the request is made).
struct SLeaderboardDownloadRecord {
  uint64_t handle;
  char name[LEADERBOARD_NAME_SIZE];  // from GetLeaderboardName, terminated
  int32_t entryCount;                // at most LEADERBOARD_MAX_ENTRIES
  LeaderboardEntry_t entries[LEADERBOARD_MAX_ENTRIES];
  struct {
    int32_t count;  // details kept, at most LEADERBOARD_MAX_DETAILS
    int32_t values[LEADERBOARD_MAX_DETAILS];
  } details[LEADERBOARD_MAX_ENTRIES];
};
#pragma pack(pop)
static_assert(sizeof(LeaderboardEntry_t) == 28);
static_assert(offsetof(SLeaderboardDownloadRecord, entries) == 140);
static_assert(offsetof(SLeaderboardDownloadRecord, details) == 2940);

// The result area's size.
constexpr int LEADERBOARD_DOWNLOAD_SIZE = 28944;
static_assert(sizeof(SLeaderboardDownloadRecord) <= LEADERBOARD_DOWNLOAD_SIZE);

// The download kinds.
enum {
  k_ELeaderboardDataRequestGlobal = 0,
  k_ELeaderboardDataRequestGlobalAroundUser = 1,
  k_ELeaderboardDataRequestFriends = 2
};
// Upload methods: keep the best score, or force the given one.
enum { k_ELeaderboardUploadScoreMethodKeepBest = 1, k_ELeaderboardUploadScoreMethodForceUpdate = 2 };

// The table of 64 records and an empty queue (from the statistics start); shutdown frees the table, the
// queued requests (their download requests stay in the request list) and the handlers still waiting.
void Steam_Leaderboards_Init();
void Steam_Leaderboards_Shutdown();

// Looks the board up, or creates it with the sort method and display type passed to the library unchanged:
// 1, or 0 ("Create leaderboard failed: must be logged on\n") when the user is not logged on.
int Steam_UserStats_CreateLeaderboard(char const* name, int sortMethod, int displayType);
// Uploads the score (with the first at most 256 bytes of the buffer as details when `buffer` is 0 or more),
// keeping the best or forcing it: the upload's post id, or -1 when not logged on.
int Steam_UserStats_UploadScore(char const* name, int32_t score, int buffer, bool forceUpdate);
// Downloads a range of the global list, a range around the user, or the user's friends: the request id of
// the event, or -1 when not logged on.
int Steam_UserStats_DownloadScores(char const* name, int start, int end);
int Steam_UserStats_DownloadScoresAroundUser(char const* name, int start, int end);
int Steam_UserStats_DownloadFriendsScores(char const* name);

// The process function of a download's request: writes the event's map and answers 69.
int LeaderboardDownloadAsync(HTTP_REQ_CONTEXT* request, void* data, int* mapIndex);

// Where the players' names of the entries come from: the friends interface's GetFriendPersonaName unless a
// source is set (null returns to it). A null name is written empty.
using SteamPersonaNameSource = char const* (*)(uint64_t steamId);
void Steam_SetPersonaNameSource(SteamPersonaNameSource source);
