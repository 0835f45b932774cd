// Seeds of leaderboard downloads: the records the layer fills from the stand-in store library's answers (the
// test tree's libsteam_api.so, loaded as the runner loads the real one), each followed by its players' names
// as that library gives them. Boards: empty, three players with a quotation mark, a backslash and a control
// character in their names, two players with five details, and 150 players with 80 details (cut to 100 and
// 64); and the first record cut short. Without the stand-in (no test tree) nothing is written.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform_lifecycle.h"
#include "platform/steam_api.h"
#include "platform/steam_service_methods.h"
#include "platform/steam_leaderboards.h"
#include "platform/steam_lifecycle.h"
#include "runner/async/async_request.h"
#include "runner/load/game_flags.h"
#include "seeds.h"

void LeaderboardEntriesSeeds(SeedSink& out) {
#ifdef MX_STEAM_FAKE_DIR
  Steam_ResetState();
  g_SteamAppId = -480;  // a property-list id: no "steam_appid.txt" beside the stand-in
  Steam_SetExecutablePath(MX_STEAM_FAKE_DIR "/complete/fuzz_seeds");
  Steam_Init();
  auto addBoard = reinterpret_cast<void (*)(char const*, int, int)>(Steam_Symbol("FakeSteam_AddBoard"));
  auto setName = reinterpret_cast<void (*)(uint64_t, char const*)>(Steam_Symbol("FakeSteam_SetPersonaName"));
  if (!Steam_IsInitialised() || addBoard == nullptr || setName == nullptr) {
    std::fprintf(stderr, "leaderboard_entries: the stand-in store library did not start\n");
    return;
  }
  addBoard("names", 3, 0);  // players 100 to 102
  setName(100, "say \"hi\" \\o/");
  setName(101, "tab\there\x01\x7f\xc3\xa9");
  addBoard("details", 2, 5);
  addBoard("big", 150, 80);
  addBoard("empty", 0, 0);
  for (char const* board : {"names", "details", "big", "empty"})
    Steam_UserStats_DownloadScores(board, 1, 200);
  Steam_Process();  // the boards are found and the downloads sent
  Steam_Process();  // the downloads' results fill their records

  bool first = true;
  for (HTTP_REQ_CONTEXT* r = g_pHttpHead; r != nullptr; r = r->m_pNext) {
    if (r->m_pProcess != LeaderboardDownloadAsync || r->m_status != HTTP_STATUS_FINISHED) continue;
    std::vector<uint8_t> seed(r->m_pBuffer, r->m_pBuffer + r->m_bufferSize);
    auto const* record = reinterpret_cast<SLeaderboardDownloadRecord const*>(r->m_pBuffer);
    for (int i = 0; i < record->entryCount; ++i) {
      char const* name = steam::Friends_GetFriendPersonaName(record->entries[i].m_steamIDUser);
      if (i > 0) seed.push_back(0);
      seed.insert(seed.end(), name, name + std::string(name != nullptr ? name : "").size());
    }
    out.Add(seed);
    if (first) out.Add(std::vector<uint8_t>(seed.begin(), seed.begin() + 200));
    first = false;
  }
  FINALIZE_Async_Requests();
  Steam_Shutdown();
#else
  (void)out;
  std::fprintf(stderr, "leaderboard_entries: built without the stand-in store library\n");
#endif
}
