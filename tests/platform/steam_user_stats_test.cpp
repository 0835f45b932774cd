// The store layer's achievements, statistics and leaderboards against the stand-in library
// (tests/platform/steam_fake), loaded through the runtime's own loader. Steps are driven as the game step
// does: Steam_Process (the library's callbacks, then the statistics store), then the asynchronous pass, whose
// event 69 maps an object records. The library stays loaded for the process, so every case runs in a child
// process (a death test that exits 0 when all its checks hold).
#include <gtest/gtest.h>
#include <json-c/json.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "code/function_table.h"
#include "data/base64.h"
#include "data/buffer_table.h"
#include "platform/platform_lifecycle.h"
#include "platform/steam_api.h"
#include "platform/steam_leaderboards.h"
#include "platform/steam_lifecycle.h"
#include "runner/async/async_dispatch.h"
#include "runner/async_test_world.h"
#include "runner/load/game_flags.h"
#include "support/builtin_call.h"
#include "support/recording_console.h"

namespace {

using Event = std::map<std::string, std::string>;

// The world of one child: the layer started with a property-list id against the stand-in beside the build's
// folder for it, the store built-ins registered, an object recording every event 69, and checks that end the
// child with a message when they fail.
class StatsChild {
 public:
  // The event recorder is set up before the layer starts. The layer's state is reset before the
  // app id and the library path are set, and the built-in table is finalised before the store
  // built-ins are registered. The final check ends the child at once if the layer did not come up,
  // so no case runs against a stopped layer.
  StatsChild() {
    async.RecordEvents(69, events);
    Steam_ResetState();
    g_SteamAppId = -480;  // from the property list: no "steam_appid.txt" is written
    Steam_SetExecutablePath(MX_STEAM_FAKE_DIR "/complete/meteorax");
    FINALIZE_Code_Function();
    InitSteamFunctions();
    Check(Steam_IsInitialised(), "the layer is up");
  }

  template <typename F>
  F Control(char const* name) const {
    void* f = Steam_Symbol(name);
    Check(f != nullptr, name);
    // The requested type must match the exported function's real signature; nothing here checks
    // it.
    return reinterpret_cast<F>(f);
  }
  std::string FakeLog() const { return Control<char const* (*)()>("FakeSteam_StatsLog")(); }
  void ClearFakeLog() const { Control<void (*)()>("FakeSteam_ClearStatsLog")(); }
  void AddBoard(char const* name, int count = 0, int details = 0) const {
    Control<void (*)(char const*, int, int)>("FakeSteam_AddBoard")(name, count, details);
  }
  // Queues a statistics callback record with an id, a game id and a result; its effect shows after
  // the next Step.
  void SendStats(int id, uint64_t gameId, int result) const {
    Control<void (*)(int, uint64_t, int)>("FakeSteam_SendStatsCallback")(id, gameId, result);
  }
  void SetFlag(char const* control, bool on) const { Control<void (*)(bool)>(control)(on); }

  // One step: the library's callbacks and the statistics store, then the asynchronous pass.
  void Step() {
    // Steam_Process runs first so that the events its callbacks post are delivered to the recorder
    // by HandleAsyncEvents in the same step.
    Steam_Process();
    HandleAsyncEvents();
  }
  // The real answer of a store built-in called with numbers and texts.
  double Call(char const* name, std::vector<RValue> args) {
    // An answer of any kind other than a real gives -999, a value no case expects, so a wrong kind
    // fails the numeric check.
    RValue r = CallByName(name, args);
    double const v = KindOf(&r) == VALUE_REAL ? r.val : -999;
    // The answer is freed once its number is taken, so a string answer leaves nothing behind.
    FREE_RValue(&r);
    return v;
  }

  void Check(bool ok, std::string const& what) const {
    if (ok) return;
    // The reason goes to stderr, which the death test shows when the child's exit code is not 0.
    std::fprintf(stderr, "check failed: %s\n", what.c_str());
    std::fflush(stderr);
    // _exit ends the child at once with code 1, without destructors and without going back into
    // the case, so the first failed check is the one reported.
    _exit(1);
  }
  // True only for an exact line, trailing newline included.
  bool DebugHas(std::string const& line) const {
    for (std::string const& m : consoles.debug.messages)
      if (m == line) return true;
    return false;
  }
  // Each line is bracketed so that line breaks stay visible in a failure message; Count searches
  // this form for one bracketed line.
  std::string DebugLines() const {
    std::string all;
    for (std::string const& m : consoles.debug.messages) all += "[" + m + "]";
    return all;
  }
  // The debug lines from the first one equal to `first` on, as many as `lines` has.
  void CheckLinesFrom(std::vector<std::string> const& lines) const {
    // Only the first line equal to lines[0] is used. The lines from there, as many as `lines`
    // holds or fewer if the log ends first, must equal `lines`, so a cut-off tail fails too.
    // `lines` must not be empty.
    auto const& m = consoles.debug.messages;
    for (size_t i = 0; i < m.size(); ++i) {
      if (m[i] != lines[0]) continue;
      std::vector<std::string> got(m.begin() + static_cast<long>(i),
                                   m.begin() + static_cast<long>(std::min(m.size(), i + lines.size())));
      Check(got == lines, "debug lines in order: " + DebugLines());
      return;
    }
    // No line matches the first one, so the child ends with the whole log.
    Check(false, "no line " + lines[0] + " in " + DebugLines());
  }
  size_t Count(std::string const& text, std::string const& what) const {
    size_t n = 0;
    // Hits are counted overlapping, because each search restarts one past the last hit: counting
    // aa in aaa gives 2.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  // Records what the runtime prints; the cases read its debug messages.
  ConsoleRecording consoles;
  // The asynchronous pass's world; the constructor points its event 69 recording at `events`.
  AsyncWorld async;
  // One entry per event 69 map, in arrival order, each key mapped to a typed text shaped like R
  // and S make.
  std::vector<Event> events;
};

// Builds the child's world, runs the case and ends the process with 0; any failed Check has
// already ended it with 1.
template <typename F>
void RunChild(F body) {
  StatsChild child;
  body(child);
  std::fflush(stderr);
  // _exit skips the framework's teardown in the child, so the exit code is exactly the one the
  // death test checks.
  _exit(0);
}
// EXPECT_EXIT runs the body in a child process and passes only if it exits with 0; the empty
// pattern accepts any stderr.
#define IN_CHILD(...) \
  EXPECT_EXIT(RunChild([](StatsChild& child) { __VA_ARGS__; }), ::testing::ExitedWithCode(0), "")

// The form a real takes in a recorded event: r: followed by %g, which keeps six significant
// digits. R(70) is r:70 and R(-1) is r:-1, while 1234567 would become r:1.23457e+06.
std::string R(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "r:%g", v);
  return text;
}
// The form a string takes in a recorded event.
std::string S(std::string const& text) { return "s:" + text; }

// The "entries" text of a download event, parsed.
struct Parsed {
  // Null when the text is not JSON; every accessor then answers its empty value.
  json_object* root = nullptr;
  explicit Parsed(std::string const& text) { root = json_tokener_parse(text.c_str()); }
  ~Parsed() { json_object_put(root); }
  json_object* Entry(int i) const {
    json_object* list = nullptr;
    if (root == nullptr || !json_object_object_get_ex(root, "entries", &list)) return nullptr;
    return json_object_array_get_idx(list, static_cast<size_t>(i));
  }
  int Count() const {
    json_object* list = nullptr;
    // -1 rather than 0 when entries is missing, so an absent list can be told from an empty one.
    if (root == nullptr || !json_object_object_get_ex(root, "entries", &list)) return -1;
    return static_cast<int>(json_object_array_length(list));
  }
  static std::string Field(json_object* entry, char const* key) {
    json_object* v = nullptr;
    // json-c gives a number's decimal text, so scores and ranks compare as strings such as 901.
    return entry != nullptr && json_object_object_get_ex(entry, key, &v) ? json_object_get_string(v)
                                                                         : "<none>";
  }
};

// Start-up asks for the statistics once. Until a record for this game (480) arrives with result 1,
// the ready check, sets and gets all answer 0. A record for game 481 is ignored, and one with
// result 2 is logged as a failure. Sets are stored when Steam_Process runs at the end of the step,
// and while the store is refused the layer tries again each step. Two refused steps, one stored
// step and one step with nothing left make three StoreStats.
TEST(SteamUserStats, StatisticsWaitForTheirArrivalAndAreStoredAtTheEndOfTheStep) {
  IN_CHILD({
    child.Check(child.FakeLog() == "RequestCurrentStats\n",
                "start-up asks for the statistics: " + child.FakeLog());
    child.Check(child.Call("steam_stats_ready", {}) == 0, "not ready yet");
    child.Check(child.Call("steam_set_achievement", {Str("ACH")}) == 0, "a set before arrival answers 0");
    child.Check(child.Call("steam_get_stat_int", {Str("kills")}) == 0, "a get before arrival answers 0");
    child.Step();
    child.Check(child.FakeLog() == "RequestCurrentStats\n", "nothing called or stored: " + child.FakeLog());

    // Records of another game are ignored; a failed arrival is logged.
    child.SendStats(1101, 481, 1);
    child.SendStats(1101, 480, 2);
    child.Step();
    child.Check(child.Call("steam_stats_ready", {}) == 0, "still not ready");
    child.Check(child.DebugHas("RequestStats - failed: 2\n"), "the failure is logged");
    child.Check(!child.DebugHas("Received stats and achievements from Steam\n"),
                "another game's record ignored");

    child.SendStats(1101, 480, 1);
    child.Step();
    child.Check(child.DebugHas("Received stats and achievements from Steam\n"), "arrival logged");
    child.Check(child.Call("steam_stats_ready", {}) == 1, "ready");

    // A change is stored at the end of its step, and again each step while the library refuses.
    child.SetFlag("FakeSteam_SetStoreAnswer", false);
    child.consoles.debug.messages.clear();
    child.Check(child.Call("steam_set_achievement", {Str("ACH")}) == 1, "set");
    child.Check(child.Call("steam_set_stat_int", {Str("kills"), Real(5.9)}) == 1, "set int");
    child.Step();
    child.Step();
    child.SetFlag("FakeSteam_SetStoreAnswer", true);
    child.Step();
    child.Step();
    child.Check(child.Count(child.FakeLog(), "StoreStats\n") == 3,
                "stored in three steps: " + child.FakeLog());
    child.Check(child.consoles.debug.messages == std::vector<std::string>(3, "StoreStats called\n"),
                "one line a store: " + child.DebugLines());
    child.Check(child.FakeLog().find("SetStatInt32 kills 5\n") != std::string::npos, "the value truncated");

    child.Check(child.Call("steam_get_stat_int", {Str("kills")}) == 5, "get int");
    child.Check(child.Call("steam_get_achievement", {Str("ACH")}) == 1, "achieved");
    child.Check(child.Call("steam_clear_achievement", {Str("ACH")}) == 1, "cleared");
    child.Check(child.Call("steam_get_achievement", {Str("ACH")}) == 0, "no longer achieved");
    child.Check(child.Call("steam_set_stat_float", {Str("dist"), Real(2.5)}) == 1, "set float");
    child.Check(child.Call("steam_get_stat_float", {Str("dist")}) == 2.5, "get float");
    child.Check(child.Call("steam_set_stat_avg_rate", {Str("rate"), Real(3), Real(1.5)}) == 1,
                "average rate");
    child.Check(child.FakeLog().find("UpdateAvgRateStat rate 3 1.5\n") != std::string::npos,
                "count and length");
    child.Check(child.Call("steam_get_stat_avg_rate", {Str("rate")}) == 2, "read with the float form");

    // The resets never store their answer.
    std::vector<RValue> none;
    RValue r = Real(7);
    RegisteredRoutine("steam_reset_all_stats")(r, nullptr, nullptr, 0, nullptr);
    RegisteredRoutine("steam_reset_all_stats_achievements")(r, nullptr, nullptr, 0, nullptr);
    child.Check(r.val == 7, "the result is left");
    child.Check(child.FakeLog().find("ResetAllStats 0\nResetAllStats 1\n") != std::string::npos,
                "both resets");

    // Refused calls answer 0 and leave nothing to store.
    child.Step();
    child.SetFlag("FakeSteam_SetStatsAnswer", false);
    child.ClearFakeLog();
    child.Check(child.Call("steam_set_stat_int", {Str("kills"), Real(9)}) == 0, "refused set");
    child.Check(child.Call("steam_get_stat_int", {Str("kills")}) == 0, "refused get");
    child.Step();
    child.Check(child.Count(child.FakeLog(), "StoreStats") == 0, "nothing to store: " + child.FakeLog());

    // The store callbacks.
    child.consoles.debug.messages.clear();
    child.SendStats(1102, 480, 1);
    child.SendStats(1102, 480, 8);
    child.SendStats(1102, 480, 3);
    child.SendStats(1102, 7, 1);
    child.SendStats(1103, 480, 1);
    child.Step();
    child.Check(
        child.consoles.debug.messages ==
            std::vector<std::string>{"StoreStats - success\n", "StoreStats - some failed to validate\n",
                                     "Error storing stats\n", "achievement store SUCCESS\n"},
        "store callbacks: " + child.DebugLines());
  });
}

// Uploads to a board not yet found get post ids 1 and 2 at once, cause a single lookup between
// them and wait until the board is found. In the next step the queue is sent newest first, 70
// before 50. A log line reads name, method, score and detail count, and the forced upload uses
// method 2. The results come in the step after that, one event each, with the post id, the score
// and whether the score changed.
TEST(SteamUserStats, UploadsToANewBoardWaitAndAreSentNewestFirstWithTheirPostIds) {
  IN_CHILD({
    child.AddBoard("daily");
    child.Check(child.Call("steam_upload_score", {Str("daily"), Real(50)}) == 1, "first post id");
    child.Check(child.Call("steam_upload_score_ext", {Str("daily"), Real(70), Real(1)}) == 2,
                "second post id");
    child.Check(child.Count(child.FakeLog(), "FindLeaderboard daily\n") == 1,
                "one lookup: " + child.FakeLog());
    child.Check(child.FakeLog().find("Upload") == std::string::npos,
                "nothing sent before the board is known");

    child.Step();
    child.CheckLinesFrom({"found leaderboard: daily\n", "Sending queued LB post: daily, 70 \n",
                          "Sending queued LB post: daily, 50 \n"});
    child.Check(
        child.FakeLog().find("UploadLeaderboardScore daily 2 70 0\nUploadLeaderboardScore daily 1 50 0\n") !=
            std::string::npos,
        "newest first, the forced one with method 2: " + child.FakeLog());
    child.Check(child.events.empty(), "no event before the results");

    child.Step();
    child.Check(child.events.size() == 2, "one event an upload");
    child.Check(child.events[0] == Event{{"event_type", S("leaderboard_upload")},
                                         {"lb_name", S("daily")},
                                         {"success", R(1)},
                                         {"updated", R(1)},
                                         {"post_id", R(2)},
                                         {"score", R(70)}},
                "the forced upload's event");
    child.Check(child.events[1] == Event{{"event_type", S("leaderboard_upload")},
                                         {"lb_name", S("daily")},
                                         {"success", R(1)},
                                         {"updated", R(0)},
                                         {"post_id", R(1)},
                                         {"score", R(50)}},
                "the kept-best upload did not change the score");
    child.CheckLinesFrom({"uploaded score 70 to lb daily - score was updated\n"});
    child.Check(child.DebugHas("uploaded score 50 to lb daily - score was not updated\n"),
                "not updated line");

    // Once known, an upload goes at once; a failed one still answers.
    child.SetFlag("FakeSteam_FailUploads", true);
    child.Check(child.Call("steam_upload_score_buffer_ext", {Str("daily"), Real(90), Real(-1), Real(0)}) == 3,
                "third post id");
    child.Check(child.FakeLog().find("UploadLeaderboardScore daily 1 90 0\n") != std::string::npos,
                "sent at once");
    child.Step();
    child.Check(child.events.size() == 3 && child.events[2].at("success") == R(0) &&
                    child.events[2].at("updated") == R(0) && child.events[2].at("post_id") == R(3),
                "the failed upload's event");
    child.Check(child.DebugHas("Failed to upload score 90 to \"daily\"\n"), "failure line");
  });
}

// A buffer's details are its first 256 bytes read as 32-bit little-endian values. 300 bytes are
// cut to 256, with a line giving the full size, and make 64 details; the queued upload keeps a
// copy, so freeing the buffer before the step changes nothing. Five bytes give two details with
// zero padding: bytes 1, 2, 3, 4 make 0x04030201 = 67305985, and byte 5 alone makes 5. A buffer
// index that does not exist uploads no details.
TEST(SteamUserStats, BufferDetailsAreAtMost256BytesOfLittleEndianValues) {
  // After the first step the board is known, so the second and third uploads go out during their
  // calls; only the first was queued.
  IN_CHILD({
    child.AddBoard("b");
    int const big = CreateBuffer(300, eBuffer_Fixed, 1);
    for (int i = 0; i < 300; ++i) GetIBuffer(big)->m_pData[i] = static_cast<uint8_t>(i);
    int const small = CreateBuffer(5, eBuffer_Fixed, 1);
    for (int i = 0; i < 5; ++i) GetIBuffer(small)->m_pData[i] = static_cast<uint8_t>(i + 1);

    child.Call("steam_upload_score_buffer", {Str("b"), Real(1), Real(big)});  // queued with a copy
    FreeIBuffer(big);
    child.Check(
        child.DebugHas(
            "steam_upload_score_buffer: requested upload of 300 bytes was truncated to max of 256 bytes\n"),
        "truncation line with the full size");
    child.Step();
    child.Call("steam_upload_score_buffer", {Str("b"), Real(2), Real(small)});
    child.Call("steam_upload_score_buffer", {Str("b"), Real(3), Real(99)});
    child.Check(child.DebugHas("buffer index 99 does not exist - no data will be uploaded\n"),
                "missing buffer");

    std::string expected = "UploadLeaderboardScore b 1 1 64";
    for (int v = 0; v < 64; ++v) {
      int const b0 = 4 * v;
      // Detail v is bytes 4v to 4v+3 read little-endian; for v = 0 that is 0 | 1<<8 | 2<<16 |
      // 3<<24 = 50462976.
      expected += " " + std::to_string(b0 | (b0 + 1) << 8 | (b0 + 2) << 16 | (b0 + 3) << 24);
    }
    std::string const log = child.FakeLog();
    child.Check(log.find(expected + "\n") != std::string::npos,
                "64 details from the first 256 bytes: " + log);
    child.Check(log.find("UploadLeaderboardScore b 1 2 2 67305985 5\n") != std::string::npos,
                "5 bytes give 2 details padded with zeros: " + log);
    child.Check(log.find("UploadLeaderboardScore b 1 3 0\n") != std::string::npos, "no details");
  });
}

// A board of 150 entries with 80 details each is answered with 100 entries of 64 details. The
// request id is taken from g_HTTP_ID (40), which then moves to 41. The board is found in the first
// step and the download event arrives in the second.
TEST(SteamUserStats, DownloadsCarryAtMost100EntriesWith64DetailsAsJsonText) {
  // The entries value has the S prefix, so its first two characters, s:, are cut before parsing.
  // The hundredth entry is player99 with score 901 and rank 100. Its data decodes to 256 bytes, 64
  // details of 4 bytes. Byte 0 is the low byte of the first detail, 99000, and byte 252 is the low
  // byte of the 64th, 99063.
  IN_CHILD({
    child.AddBoard("big", 150, 80);
    g_HTTP_ID = 40;
    child.Check(child.Call("steam_download_scores", {Str("big"), Real(1), Real(10)}) == 40, "the request id");
    child.Check(g_HTTP_ID == 41, "taken from the shared counter");
    child.Step();
    child.CheckLinesFrom({"found leaderboard: big\n", "Sending queued LB get: big, 40, 0, 1, 10 \n"});
    child.Check(child.events.empty(), "no event yet");
    child.Step();
    child.Check(child.DebugHas("got scores for lb:big 100 entries\n"), "capped count logged");
    child.Check(child.events.size() == 1, "the event comes in the step of the result");
    Event const& e = child.events[0];
    child.Check(e.at("event_type") == S("leaderboard_download") && e.at("id") == R(40) &&
                    e.at("status") == R(0) && e.at("lb_name") == S("big") && e.at("num_entries") == R(100),
                "the download map");
    Parsed const parsed(e.at("entries").substr(2));
    child.Check(parsed.Count() == 100, "100 entries parse as JSON");
    json_object* last = parsed.Entry(99);
    child.Check(Parsed::Field(last, "name") == "player99" && Parsed::Field(last, "score") == "901" &&
                    Parsed::Field(last, "rank") == "100",
                "the last entry");
    std::string const data = Parsed::Field(last, "data");
    unsigned char bytes[400] = {};
    child.Check(base64_decode(data.c_str(), sizeof bytes, bytes, false) == 256, "64 details of 4 bytes");
    child.Check(bytes[0] == (99000 & 0xFF) && bytes[252] == ((99000 + 63) & 0xFF), "detail values in order");
  });
}

TEST(SteamUserStats, EntriesTextHasTheExactFormAndEscapesNames) {
  // An entry with details adds a data field in standard Base64. Two 4-byte details make 8 bytes,
  // which take 12 characters ending in one padding =, and entries without details have no data
  // field.
  IN_CHILD({
    child.AddBoard("names", 3, 0);  // users 100 to 102
    child.AddBoard("small", 1, 2);
    child.AddBoard("empty");
    auto setName = child.Control<void (*)(uint64_t, char const*)>("FakeSteam_SetPersonaName");
    setName(100, "say \"hi\" \\o/");
    setName(101, "tab\there\x01");
    child.Call("steam_download_friends_scores", {Str("empty")});
    child.Call("steam_download_scores_around_user", {Str("names"), Real(-2), Real(2)});
    child.Call("steam_download_scores", {Str("small"), Real(1), Real(1)});
    child.Step();
    child.Step();
    std::string const log = child.FakeLog();
    child.Check(log.find("DownloadLeaderboardEntries empty 2 0 0\n") != std::string::npos,
                "friends: kind 2, 0 to 0");
    child.Check(log.find("DownloadLeaderboardEntries names 1 -2 2\n") != std::string::npos,
                "around the user: kind 1");
    child.Check(child.events.size() == 3, "three events");
    std::map<std::string, Event> byName;
    for (Event const& e : child.events) byName[e.at("lb_name")] = e;
    child.Check(byName[S("empty")].at("entries") == S("{\n\"entries\": [\n]}") &&
                    byName[S("empty")].at("num_entries") == R(0),
                "an empty board");
    std::string const names = byName[S("names")].at("entries").substr(2);
    child.Check(names ==
                    "{\n\"entries\": [\n"
                    "{ \"name\":\"say \\\"hi\\\" \\\\o/\" , \"score\":1000 , \"rank\":1 },\n"
                    "{ \"name\":\"tab\\u0009here\\u0001\" , \"score\":999 , \"rank\":2 },\n"
                    "{ \"name\":\"player2\" , \"score\":998 , \"rank\":3 }\n"
                    "]}",
                "escaped names: " + names);
    Parsed const parsed(names);
    child.Check(Parsed::Field(parsed.Entry(0), "name") == "say \"hi\" \\o/" &&
                    Parsed::Field(parsed.Entry(1), "name") == "tab\there\x01",
                "the names read back");
    child.Check(byName[S("small")].at("entries") ==
                    S("{\n\"entries\": [\n"
                      "{ \"name\":\"player0\" , \"score\":1000 , \"rank\":1, \"data\":\"AAAAAAEAAAA=\" }\n"
                      "]}"),
                "details in standard Base64: " + byName[S("small")].at("entries"));
  });
}

// A board that cannot be found ends its download in the same step with status -1, and with
// lb_name, num_entries and entries all 0 as reals. Its upload is dropped without an event. The
// board's record is removed by moving the last record into its place. Afterwards an upload to c is
// sent at once, so c is still known, while ghost is looked up again.
TEST(SteamUserStats, AMissingBoardEndsItsDownloadsAndDropsItsUploads) {
  IN_CHILD({
    child.AddBoard("a");
    child.AddBoard("c");
    child.Call("steam_download_scores", {Str("a"), Real(1), Real(5)});
    child.Call("steam_upload_score", {Str("ghost"), Real(5)});
    double const id = child.Call("steam_download_scores", {Str("ghost"), Real(1), Real(5)});
    child.Call("steam_create_leaderboard", {Str("c"), Real(2), Real(1)});
    child.Step();
    child.Check(child.DebugHas("Failed to find leaderboard \"ghost\"\n"), "missing board logged");
    Event const* ghost = nullptr;
    for (Event const& e : child.events)
      if (e.at("id") == R(id)) ghost = &e;
    child.Check(ghost != nullptr && *ghost == Event{{"event_type", S("leaderboard_download")},
                                                    {"id", R(id)},
                                                    {"status", R(-1)},
                                                    {"lb_name", R(0)},
                                                    {"num_entries", R(0)},
                                                    {"entries", R(0)}},
                "the download ends with status -1 in the same step");
    child.Check(child.events.size() == 1, "the upload ends without an event");

    // The last record moved into the removed one's place: "c" is still known; "ghost" is looked up anew.
    child.ClearFakeLog();
    child.Call("steam_upload_score", {Str("c"), Real(1)});
    child.Call("steam_upload_score", {Str("ghost"), Real(1)});
    std::string const log = child.FakeLog();
    child.Check(log == "UploadLeaderboardScore c 1 1 0\nFindLeaderboard ghost\n",
                "after the removal: " + log);
  });
}

TEST(SteamUserStats, FindsAreRetriedAfterIoFailuresAndCreationIsAskedOnce) {
  IN_CHILD({
    child.AddBoard("flaky");
    child.Control<void (*)(char const*, int)>("FakeSteam_FailFinds")("flaky", 2);
    child.Call("steam_download_scores", {Str("flaky"), Real(1), Real(5)});
    child.Step();
    child.Step();
    child.Check(child.Count(child.FakeLog(), "FindLeaderboard flaky\n") == 3,
                "asked again: " + child.FakeLog());
    child.Check(
        child.consoles.debug.messages.size() >= 2 &&
            child.Count(child.DebugLines(), "[IO Error finding leaderboard \"flaky\" - retrying\n]") == 2,
        "each failure logged");
    child.Step();
    child.Step();
    child.Check(child.events.size() == 1 && child.events[0].at("status") == R(0),
                "then found and downloaded");

    child.ClearFakeLog();
    child.Check(child.Call("steam_create_leaderboard", {Str("new"), Real(2), Real(3)}) == 1,
                "creation answers 1");
    child.Check(child.Call("steam_create_leaderboard", {Str("new"), Real(1), Real(1)}) == 1, "again");
    child.Step();
    child.Check(child.Call("steam_create_leaderboard", {Str("new"), Real(1), Real(1)}) == 1, "known");
    child.Check(child.FakeLog() == "FindOrCreateLeaderboard new 2 3\n",
                "one find-or-create: " + child.FakeLog());
    child.Check(child.DebugHas("found leaderboard: new\n"), "created and found");
  });
}

// When not logged on, creation answers 0 and uploads and downloads answer -1, each with its own
// line. Nothing reaches the library, no asynchronous record is made (g_pHttpHead stays null) and
// g_HTTP_ID does not move. Once logged on, the first upload gets post id 1, so refused uploads use
// no post id.
TEST(SteamUserStats, NotLoggedOnNothingIsAskedOrQueued) {
  IN_CHILD({
    child.SetFlag("FakeSteam_SetLoggedOn", false);
    child.ClearFakeLog();
    child.consoles.debug.messages.clear();
    int const nextId = g_HTTP_ID;
    child.Check(child.Call("steam_create_leaderboard", {Str("x"), Real(1), Real(1)}) == 0, "creation 0");
    child.Check(child.Call("steam_upload_score", {Str("x"), Real(1)}) == -1, "upload -1");
    child.Check(child.Call("steam_download_scores", {Str("x"), Real(1), Real(2)}) == -1, "download -1");
    child.Check(child.consoles.debug.messages ==
                    std::vector<std::string>{"Create leaderboard failed: must be logged on\n",
                                             "Upload score failed: must be logged on\n",
                                             "Download scores failed: must be logged on\n"},
                "their lines: " + child.DebugLines());
    child.Check(child.FakeLog().empty() && g_pHttpHead == nullptr && g_HTTP_ID == nextId,
                "nothing asked or made");
    child.SetFlag("FakeSteam_SetLoggedOn", true);
    child.Check(child.Call("steam_upload_score", {Str("x"), Real(1)}) == 1, "post ids start at 1");
  });
}

// When the library answers with zero call handles, nothing is registered to wait for them, and the
// registered count stays at its start value. Downloads to a known and to an unknown board both end
// in the next step with status -1, one event each, and the uploads end without events. A find
// retried after an IO failure that then gets no handle also ends the download behind it with
// status -1.
TEST(SteamUserStats, ZeroCallHandlesEndDownloadsFailedAndRegisterNothing) {
  IN_CHILD({
    auto registered = child.Control<int (*)()>("FakeSteam_Registered");
    int const before = registered();
    child.AddBoard("known");
    child.AddBoard("flaky");
    child.Call("steam_create_leaderboard", {Str("known"), Real(0), Real(0)});
    child.Step();

    child.SetFlag("FakeSteam_ZeroCallHandles", true);
    double const direct = child.Call("steam_download_scores", {Str("known"), Real(1), Real(2)});
    double const queued = child.Call("steam_download_scores", {Str("unknown"), Real(1), Real(2)});
    child.Call("steam_upload_score", {Str("known"), Real(3)});
    child.Call("steam_upload_score", {Str("unknown"), Real(3)});
    child.Check(registered() == before, "nothing registered");
    child.Step();
    child.Check(child.events.size() == 2 && child.events[0].at("status") == R(-1) &&
                    child.events[1].at("status") == R(-1),
                "both downloads end with status -1, the uploads without an event");
    child.Check((child.events[0].at("id") == R(direct) || child.events[0].at("id") == R(queued)) &&
                    child.events[0].at("id") != child.events[1].at("id"),
                "one event each");

    // A retried find that gets no handle.
    child.SetFlag("FakeSteam_ZeroCallHandles", false);
    child.Control<void (*)(char const*, int)>("FakeSteam_FailFinds")("flaky", 1);
    double const behind = child.Call("steam_download_scores", {Str("flaky"), Real(1), Real(2)});
    child.SetFlag("FakeSteam_ZeroCallHandles", true);
    child.Step();
    child.Check(child.events.size() == 3 && child.events[2].at("id") == R(behind) &&
                    child.events[2].at("status") == R(-1),
                "the download behind the retried find ends with status -1");
    child.Check(registered() == before, "no handler left registered");
  });
}

// A download whose result reports an IO failure logs the failure and ends with the same map as a
// missing board: status -1 and zeros for the name, the count and the entries.
TEST(SteamUserStats, ADownloadFailingInTransportEndsWithStatusMinusOne) {
  IN_CHILD({
    child.AddBoard("a", 2, 0);
    child.SetFlag("FakeSteam_FailDownloads", true);
    double const id = child.Call("steam_download_scores", {Str("a"), Real(1), Real(2)});
    child.Step();
    child.Step();
    child.Check(child.DebugHas("Download leaderboard scores: IO Failure\n"), "the failure line");
    child.Check(
        child.events.size() == 1 && child.events[0] == Event{{"event_type", S("leaderboard_download")},
                                                             {"id", R(id)},
                                                             {"status", R(-1)},
                                                             {"lb_name", R(0)},
                                                             {"num_entries", R(0)},
                                                             {"entries", R(0)}},
        "the failure map");
  });
}

// All 70 boards, past 64, are found in one step. Afterwards every one of the 70 uploads is sent
// straight away and no find is asked again, so no record was lost as the table grew.
TEST(SteamUserStats, TheBoardTableGrowsPast64Boards) {
  IN_CHILD({
    for (int i = 0; i < 70; ++i) {
      std::string const name = "board" + std::to_string(i);
      child.AddBoard(name.c_str());
      child.Call("steam_upload_score", {Str(name.c_str()), Real(i)});
    }
    child.Step();
    child.ClearFakeLog();
    for (int i = 0; i < 70; ++i)
      child.Call("steam_upload_score", {Str(("board" + std::to_string(i)).c_str()), Real(i)});
    child.Check(child.Count(child.FakeLog(), "UploadLeaderboardScore board") == 70 &&
                    child.FakeLog().find("FindLeaderboard") == std::string::npos,
                "all 70 known: " + child.FakeLog());
  });
}

// Board names are cut to their first 127 bytes. A 200-byte name and a 128-byte name that share
// those bytes use one record, found with a single lookup, and both uploads are sent under the
// 127-byte name, which the found line also prints whole.
TEST(SteamUserStats, LongNamesAreKeptToTheir127FirstBytes) {
  IN_CHILD({
    std::string const kept(127, 'n');
    std::string const given = kept + std::string(73, 'x');
    child.AddBoard(kept.c_str());
    child.Call("steam_upload_score", {Str(given.c_str()), Real(4)});
    child.Call("steam_upload_score", {Str((kept + "y").c_str()), Real(5)});
    child.Check(child.FakeLog().find("FindLeaderboard " + kept + "\n") != std::string::npos,
                "looked up as kept");
    child.Check(child.Count(child.FakeLog(), "FindLeaderboard") == 1, "the same record for both names");
    child.Step();
    child.Check(child.DebugHas("found leaderboard: " + kept + "\n"), "found, printed terminated");
    child.Check(child.Count(child.FakeLog(), "UploadLeaderboardScore " + kept + " 1") == 2, "both sent");
  });
}

// Start-up registers at least the statistics' three callbacks, and each upload to an unknown board
// adds one waiting find, two here. Steam_Shutdown unregisters all of them and turns the layer off.
TEST(SteamUserStats, ShutdownUnregistersTheCallbacksAndTheWaitingHandlers) {
  IN_CHILD({
    auto registered = child.Control<int (*)()>("FakeSteam_Registered");
    int const started = registered();  // the store layer's own callbacks, the statistics' three among them
    child.AddBoard("a");
    child.Call("steam_upload_score", {Str("a"), Real(1)});
    child.Call("steam_upload_score", {Str("b"), Real(1)});
    child.Check(started >= 3 && registered() == started + 2, "the callbacks and two finds");
    Steam_Shutdown();
    child.Check(registered() == 0, "nothing left registered");
    child.Check(!Steam_IsInitialised(), "off");
  });
}

}  // namespace
