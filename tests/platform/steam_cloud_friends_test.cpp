// The store's cloud files, file shares, screenshots, overlay, persona names, user and apps through the
// built-ins, against the stand-in library (each case in a child process: steam_services_child.h).
#include <string>

#include "platform/steam_methods.h"
#include "platform/steam_records.h"
#include "steam_services_child.h"

namespace {

// The runtime's write is expected as three library calls in this order: FileForget, FileWrite with
// the byte count it sends, then SetSyncPlatforms. The library's FileWrite logs before it checks
// its arguments. So an empty log after the negative-size write shows that the runtime refused it
// without calling the library, and steam_file_exists then finds no stored file.
TEST(SteamCloudFiles, WritingTextSendsAtMostItsBytesAndSyncsEverywhere) {
  IN_SERVICES_CHILD({
    CHECK(child.Number("steam_file_write", {Str("save.txt"), Str("hello"), Real(5)}) == 1);
    CHECK(child.FakeLog() ==
          "FileForget save.txt\nFileWrite save.txt 5\nSetSyncPlatforms save.txt 4294967295\n");
    CHECK(child.TextOf("steam_file_read", {Str("save.txt")}) == "hello");

    // A size past the text sends only the text's bytes; a shorter one cuts the write.
    CHECK(child.Number("steam_file_write", {Str("long.txt"), Str("abc"), Real(4096)}) == 1);
    CHECK(child.Logged("FileWrite long.txt 3"));
    CHECK(child.Number("steam_file_write", {Str("cut.txt"), Str("abcdef"), Real(2)}) == 1);
    CHECK(child.TextOf("steam_file_read", {Str("cut.txt")}) == "ab");

    // A negative size sends nothing.
    child.ClearFakeLog();
    CHECK(child.Number("steam_file_write", {Str("neg.txt"), Str("abc"), Real(-1)}) == 0);
    CHECK(child.FakeLog().empty());
    CHECK(child.Number("steam_file_exists", {Str("neg.txt")}) == 0);
  });
}

// steam_file_exists and steam_file_persisted both look up the same in-memory map in the library,
// and steam_file_size is the stored byte count. The quota numbers are the fixed ones that GetQuota
// writes. The second delete answers 0 because the library's FileDelete returns how many entries it
// erased, and the entry is already gone.
TEST(SteamCloudFiles, QueriesReadAndDelete) {
  // The empty file is set through the control interface with size 0, so it exists but holds no
  // bytes. Both reads give "", and only the missing file writes a debug line.
  IN_SERVICES_CHILD({
    CHECK(child.Number("steam_file_write", {Str("a.bin"), Str("12345"), Real(5)}) == 1);
    CHECK(child.Number("steam_file_exists", {Str("a.bin")}) == 1);
    CHECK(child.Number("steam_file_persisted", {Str("a.bin")}) == 1);
    CHECK(child.Number("steam_file_size", {Str("a.bin")}) == 5);
    CHECK(child.Number("steam_get_quota_total") == 1000000);
    CHECK(child.Number("steam_get_quota_free") == 999000);
    CHECK(child.Number("steam_is_cloud_enabled_for_app") == 1);
    CHECK(child.Number("steam_is_cloud_enabled_for_account") == 1);
    CHECK(child.Number("steam_file_delete", {Str("a.bin")}) == 1);
    CHECK(child.Number("steam_file_delete", {Str("a.bin")}) == 0);

    // A missing file reads as "" with its line; an empty one as "" without.
    child.consoles.debug.messages.clear();
    CHECK(child.TextOf("steam_file_read", {Str("a.bin")}).empty());
    CHECK(child.consoles.debug.messages ==
          std::vector<std::string>{"File read failed: file does not exist\n"});
    child.Control<fake_steam::SetCloudFile>("FakeSteam_SetCloudFile")("empty", "", 0);
    child.consoles.debug.messages.clear();
    CHECK(child.TextOf("steam_file_read", {Str("empty")}).empty());
    CHECK(child.consoles.debug.messages.empty());
  });
}

// The local file holds a zero byte in its middle, so a size of 6 rather than 3 shows that the
// runtime sends the whole file and not text cut at the zero. intro.txt exists only in the bundle,
// so reading it back as "bundled" shows that the second place is searched when the save area lacks
// the file. A name found in neither place writes one debug line and makes no library call.
TEST(SteamCloudFiles, LocalFilesComeFromTheSaveAreaThenTheBundle) {
  IN_SERVICES_CHILD({
    child.areas.WriteSave("level.dat", std::string("sav\0ed", 6));
    child.areas.WriteBundle("intro.txt", "bundled");
    CHECK(child.Number("steam_file_write_file", {Str("cloud_level"), Str("level.dat")}) == 1);
    CHECK(child.Logged("FileWrite cloud_level 6"));
    CHECK(child.Logged("SetSyncPlatforms cloud_level 4294967295"));
    CHECK(child.Number("steam_file_size", {Str("cloud_level")}) == 6);
    CHECK(child.Number("steam_file_write_file", {Str("cloud_intro"), Str("intro.txt")}) == 1);
    CHECK(child.TextOf("steam_file_read", {Str("cloud_intro")}) == "bundled");

    child.consoles.debug.messages.clear();
    child.ClearFakeLog();
    CHECK(child.Number("steam_file_write_file", {Str("cloud_x"), Str("missing.dat")}) == 0);
    CHECK(child.consoles.debug.messages ==
          std::vector<std::string>{"Failed to find local file missing.dat\n"});
    CHECK(child.FakeLog().empty());
  });
}

// Both refusals come from the runtime, and the absence of a FileShare line in the log confirms
// that the library was never asked. After the write, each case sets the answer the library queues
// for the next share. It then checks that the handler registered for that answer is removed once
// the answer is delivered.
TEST(SteamCloudFiles, ASharedFileLogsItsAnswerAndItsHandlerGoes) {
  // The registration count before any share is the baseline, so the checks hold whatever broadcast
  // callbacks start-up registered.
  IN_SERVICES_CHILD({
    auto setShare = child.Control<fake_steam::SetShareAnswer>("FakeSteam_SetShareAnswer");
    int const baseline = child.Registered();

    // Refused before the library is asked.
    child.Control<fake_steam::SetLoggedOn>("FakeSteam_SetLoggedOn")(false);
    CHECK(child.Number("steam_file_share", {Str("a.txt")}) == 0);
    CHECK(child.DebugHas("File share failed: must be logged on\n"));
    child.Control<fake_steam::SetLoggedOn>("FakeSteam_SetLoggedOn")(true);
    CHECK(child.Number("steam_file_share", {Str("a.txt")}) == 0);
    CHECK(child.DebugHas("File share failed: \"a.txt\" does not exist, must write first\n"));
    CHECK(!child.Logged("FileShare a.txt"));

    child.Number("steam_file_write", {Str("a.txt"), Str("x"), Real(1)});
    struct Case {
      // The result code the library puts in the share answer: 1 reads as success, and any other is
      // shown as an error number in the line.
      int32_t result;
      // Set in the delivered answer, this makes even result 1 read as a failure.
      bool ioFailure;
      // The debug line expected last once the answer has been delivered.
      char const* line;
    } const cases[] = {{1, false, "File share success\n"},
                       {8, false, "File share failed with error: 8\n"},
                       {1, true, "File share failed : IO Failure\n"}};
    for (Case const& c : cases) {
      // Changes only the answers of later shares, since each answer is built and queued when
      // FileShare runs.
      setShare(c.result, c.ioFailure);
      child.consoles.debug.messages.clear();
      // 1 means the share was started, not that it succeeded; the outcome arrives only with the
      // callback run.
      CHECK(child.Number("steam_file_share", {Str("a.txt")}) == 1);
      // The start line is written before any answer exists, so it is the only line at this point.
      CHECK(child.consoles.debug.messages == std::vector<std::string>{"Uploading a.txt to cloud...\n"});
      // The one pending answer adds exactly one registration, the call result the runtime
      // registers with the library.
      CHECK(CSteamPendingResult::Count() == 1 && child.Registered() == baseline + 1);
      // Runs the library's callbacks, which deliver the queued answer. The library drops the
      // call-result registration before running the handler, so the count goes back to baseline.
      Steam_Process();
      CHECK(child.consoles.debug.messages.back() == c.line);
      CHECK(CSteamPendingResult::Count() == 0);
      CHECK(child.Registered() == baseline);
      // A share answer produces only a debug line and no event for the game.
      CHECK(child.Events().empty());
    }

    // A share the library gives no call for is started, and nothing waits for it.
    child.Control<fake_steam::SetZeroCalls>("FakeSteam_SetZeroCalls")(true);
    CHECK(child.Number("steam_file_share", {Str("a.txt")}) == 1);
    CHECK(CSteamPendingResult::Count() == 0 && child.Registered() == baseline);
  });
}

// The request flag is set by the broadcast callback and cleared by the first query that reads it,
// so the second query answers 0. 77 is the handle the library's AddScreenshotToLibrary always
// returns. The logged path is the save area joined to the name, and "(null)" shows that no
// thumbnail was passed. A file found nowhere answers -1 with one debug line.
TEST(SteamScreenshots, ARequestIsSeenOnceAndFilesGoFromTheFileAreas) {
  // For the shutdown check, two answers are left pending: one share and one user-content query.
  // Afterwards none remain, and the library reports no open query, so the runtime released the
  // query handle. No registrations are left at all, broadcast ones included.
  IN_SERVICES_CHILD({
    int const baseline = child.Registered();
    CHECK(child.Number("steam_is_screenshot_requested") == 0);
    child.QueueCallback(ScreenshotRequested_t{});
    Steam_Process();
    CHECK(child.Number("steam_is_screenshot_requested") == 1);
    CHECK(child.Number("steam_is_screenshot_requested") == 0);

    child.areas.WriteSave("shots/shot.png", "png");
    CHECK(child.Number("steam_send_screenshot", {Str("shots/shot.png"), Real(640), Real(480)}) == 77);
    CHECK(child.Logged("AddScreenshotToLibrary " + child.areas.save() + "shots/shot.png (null) 640x480"));
    child.consoles.debug.messages.clear();
    CHECK(child.Number("steam_send_screenshot", {Str("none.png"), Real(1), Real(1)}) == -1);
    CHECK(child.consoles.debug.messages ==
          std::vector<std::string>{"steam_send_screenshot: failed to find file none.png\n"});

    // Shutdown takes the callbacks and every pending answer with it.
    CHECK(baseline >= 5);  // screenshots, overlay, three user-content notifications
    child.Number("steam_file_write", {Str("a.txt"), Str("x"), Real(1)});
    CHECK(child.Number("steam_file_share", {Str("a.txt")}) == 1);
    CHECK(child.Number("steam_ugc_send_query", {Int64(child.Int64Of("steam_ugc_create_query_all",
                                                                    {Real(0), Real(0), Real(1)}))}) >= 0);
    CHECK(CSteamPendingResult::Count() == 2 && child.Registered() == baseline + 2);
    Steam_Shutdown();
    CHECK(CSteamPendingResult::Count() == 0);
    CHECK(child.Control<fake_steam::OpenQueries>("FakeSteam_OpenQueries")() == 0);
    CHECK(child.Registered() == 0);
    CHECK(child.FakeLog().find("UnregisterCallback 2302\n") != std::string::npos);
  });
}

// Indices 0 to 5 name the pages in the order of the array. 6 and -1 answer 0, and the empty log
// shows that no page was asked for. The store page is logged with the app and a flag of 0. The
// active flag follows only the GameOverlayActivated callbacks, and each change writes its own
// debug line.
TEST(SteamOverlay, PagesByIndexAndTheActiveFlag) {
  IN_SERVICES_CHILD({
    char const* const pages[] = {"Friends",  "Community",         "Players",
                                 "Settings", "OfficialGameGroup", "Achievements"};
    for (int i = 0; i < 6; ++i) {
      // Each valid index reaches the library's ActivateGameOverlay with the matching page name.
      CHECK(child.Number("steam_activate_overlay", {Real(i)}) == 1);
      CHECK(child.Logged(std::string("ActivateGameOverlay ") + pages[i]));
    }
    child.ClearFakeLog();
    CHECK(child.Number("steam_activate_overlay", {Real(6)}) == 0);
    CHECK(child.Number("steam_activate_overlay", {Real(-1)}) == 0);
    CHECK(child.FakeLog().empty());

    CHECK(child.Number("steam_activate_overlay_browser", {Str("https://example.org")}) == 1);
    CHECK(child.Logged("ActivateGameOverlayToWebPage https://example.org"));
    CHECK(child.Number("steam_activate_overlay_user", {Str("steamid"), Int64(76561197960287930)}) == 1);
    CHECK(child.Logged("ActivateGameOverlayToUser steamid 76561197960287930"));
    CHECK(child.Number("steam_activate_overlay_store", {Real(480)}) == 1);
    CHECK(child.Logged("ActivateGameOverlayToStore 480 0"));

    CHECK(child.Number("steam_is_overlay_enabled") == 1);
    CHECK(child.Number("steam_is_overlay_activated") == 0);
    child.consoles.debug.messages.clear();
    child.QueueCallback(GameOverlayActivated_t{1});
    Steam_Process();
    CHECK(child.Number("steam_is_overlay_activated") == 1);
    child.QueueCallback(GameOverlayActivated_t{0});
    Steam_Process();
    CHECK(child.Number("steam_is_overlay_activated") == 0);
    CHECK(child.consoles.debug.messages ==
          (std::vector<std::string>{"Steam overlay now active\n", "Steam overlay now inactive\n"}));
  });
}

// The library's RequestUserInformation answers false when it already knows the name, and the
// runtime then posts the event at once with the id it returns. Setting g_HTTP_ID to 40 first shows
// that this id is the current value of g_HTTP_ID. For a user whose name is not known, no event is
// posted yet. Once the name is known, a second call returns a larger id and posts its event
// straight away.
TEST(SteamFriends, PersonaNamesKnownAtOnceOrLater) {
  // The persona table lives in the library, so setPersona can change an entry between two calls in
  // the same case.
  IN_SERVICES_CHILD({
    auto setPersona = child.Control<fake_steam::SetPersona>("FakeSteam_SetPersona");
    CHECK(child.TextOf("steam_get_persona_name") == "Pilot");
    int64_t const known = 76561197960265729, unknown = 76561197960265730;
    setPersona(static_cast<uint64_t>(known), "Wingman", true);
    setPersona(static_cast<uint64_t>(unknown), "Stranger", false);

    g_HTTP_ID = 40;
    CHECK(child.Number("steam_get_user_persona_name", {Int64(known)}) == 40);
    CHECK(child.Logged("RequestUserInformation 76561197960265729 names"));
    int const map = child.OnlyEvent();
    CHECK(child.MapText(map, "event_type") == "user_persona_name");
    CHECK(child.MapNumber(map, "id") == 40);
    CHECK(child.MapText(map, "persona_name") == "Wingman");
    CHECK(child.MapInt64(map, "steamid") == known);
    child.ForgetEvents();

    double const first = child.Number("steam_get_user_persona_name", {Int64(unknown)});
    CHECK(child.Events().empty());
    setPersona(static_cast<uint64_t>(unknown), "Stranger", true);
    double const second = child.Number("steam_get_user_persona_name", {Int64(unknown)});
    CHECK(second > first);
    int const later = child.OnlyEvent();
    CHECK(child.MapNumber(later, "id") == second);
    CHECK(child.MapText(later, "persona_name") == "Stranger");
  });
}

// Each value is a fixed answer of the library's user, utilities and apps services. The account id
// 1111 is 0x457, the low 32 bits of the Steam id checked just before it.
TEST(SteamUser, IdsAppAndLanguages) {
  IN_SERVICES_CHILD({
    CHECK(child.Number("steam_is_user_logged_on") == 1);
    CHECK(child.Int64Of("steam_get_user_steam_id") == 0x0110000100000457);
    CHECK(child.Number("steam_get_user_account_id") == 1111);
    CHECK(child.Number("steam_get_app_id") == 480);
    CHECK(child.TextOf("steam_current_game_language", {Undefined()}) == "english");
    CHECK(child.TextOf("steam_available_languages", {Real(0)}) == "english,german");
  });
}

// Only the user interface obtained: the services that need another answer their neutral values.
TEST(SteamServices, MissingInterfacesAnswerNeutrally) {
  // The library's interface getters answer null for every index at or above the number given, so
  // only index 0, the user interface, is returned. Start-up then stops at the user-content check.
  // Built-ins of the other services answer 0, "" or "Unknown", while the Steam id still comes from
  // the user interface. Calls that would start an answer leave nothing pending, so a callback run
  // posts no event.
  IN_SERVICES_CHILD_WITH_INTERFACES(1, {
    CHECK(child.DebugHas("SteamUGC is NULL, stopping init\n"));
    CHECK(child.TextOf("steam_get_persona_name") == "Unknown");
    CHECK(child.Number("steam_activate_overlay", {Real(0)}) == 0);
    CHECK(child.Number("steam_activate_overlay_browser", {Str("https://example.org")}) == 0);
    CHECK(child.Number("steam_is_overlay_enabled") == 0);
    CHECK(child.Number("steam_get_app_id") == 0);
    CHECK(child.Number("steam_file_exists", {Str("a")}) == 0);
    CHECK(child.Number("steam_file_write", {Str("a"), Str("b"), Real(1)}) == 0);
    CHECK(child.TextOf("steam_file_read", {Str("a")}).empty());
    CHECK(child.Int64Of("steam_get_user_steam_id") == 0x0110000100000457);
    double const id = child.Number("steam_get_user_persona_name", {Int64(5)});
    CHECK(id >= 0 && child.Events().empty());
    CHECK(child.Number("steam_ugc_create_item", {Real(480), Real(0)}) >= 0);
    CHECK(child.Int64Of("steam_ugc_create_query_all", {Real(0), Real(0), Real(1)}) == 0);
    Steam_Process();
    CHECK(child.Events().empty() && CSteamPendingResult::Count() == 0);
  });
}

}  // namespace
