// The store built-ins without the store layer: their order, counts and flags, and each one's not-available
// answer; and the posting helper of the layer's asynchronous event.
#include <string>

#include "data/ds_native.h"
#include "platform/platform_lifecycle.h"
#include "platform/steam_api.h"
#include "platform/steam_functions.h"
#include "platform/steam_lifecycle.h"
#include "platform_fixture.h"
#include "runner/async/async_request.h"
#include "runner/load/game_flags.h"
#include "support/ds_map_keys.h"

namespace {

// R real -1, Z real 0, S "", L int64 -1, U the result left as it was.
struct Row {
  // The name the registration must give the built-in at this row's position; the registration test
  // compares it with the_functions by index.
  char const* name;
  // The argument count the registration must record. The not-available test also passes exactly
  // this many of its seven prepared arguments.
  int argc;
  // A letter from the legend above. It selects the branch of the switch in the not-available test
  // that checks this row's result.
  char answer;
};
// Row order is part of what is tested: entry i of the_functions is compared with row i. Reordering
// either this table or the registration breaks RegisteredInTableOrderWithFlag0.
Row const kRows[] = {
    {"steam_activate_overlay", 1, 'R'},
    {"steam_is_overlay_enabled", 0, 'R'},
    {"steam_is_overlay_activated", 0, 'R'},
    {"steam_get_persona_name", 0, 'S'},
    {"steam_initialised", 0, 'Z'},
    {"steam_is_cloud_enabled_for_app", 0, 'R'},
    {"steam_is_cloud_enabled_for_account", 0, 'R'},
    {"steam_file_persisted", 1, 'R'},
    {"steam_get_quota_total", 0, 'R'},
    {"steam_get_quota_free", 0, 'R'},
    {"steam_file_write", 3, 'R'},
    {"steam_file_write_file", 2, 'R'},
    {"steam_file_read", 1, 'S'},
    {"steam_file_delete", 1, 'R'},
    {"steam_file_exists", 1, 'R'},
    {"steam_file_size", 1, 'R'},
    {"steam_file_share", 1, 'R'},
    {"steam_publish_workshop_file", 4, 'R'},
    {"steam_is_screenshot_requested", 0, 'R'},
    {"steam_send_screenshot", 3, 'R'},
    {"steam_is_user_logged_on", 0, 'R'},
    {"steam_get_user_steam_id", 0, 'L'},
    {"steam_current_game_language", 1, 'S'},
    {"steam_available_languages", 1, 'S'},
    {"steam_activate_overlay_browser", 1, 'Z'},
    {"steam_activate_overlay_user", 2, 'Z'},
    {"steam_activate_overlay_store", 1, 'Z'},
    {"steam_get_user_persona_name", 1, 'Z'},
    {"steam_set_achievement", 1, 'R'},
    {"steam_get_achievement", 1, 'R'},
    {"steam_clear_achievement", 1, 'R'},
    {"steam_set_stat_int", 2, 'R'},
    {"steam_set_stat_float", 2, 'R'},
    {"steam_set_stat_avg_rate", 3, 'R'},
    {"steam_get_stat_int", 1, 'R'},
    {"steam_get_stat_float", 1, 'R'},
    {"steam_get_stat_avg_rate", 1, 'R'},
    {"steam_reset_all_stats", 0, 'U'},
    {"steam_reset_all_stats_achievements", 0, 'U'},
    {"steam_stats_ready", 0, 'R'},
    {"steam_create_leaderboard", 3, 'R'},
    {"steam_upload_score", 2, 'R'},
    {"steam_download_scores_around_user", 3, 'R'},
    {"steam_download_scores", 3, 'R'},
    {"steam_download_friends_scores", 1, 'R'},
    {"steam_upload_score_buffer", 3, 'R'},
    {"steam_upload_score_ext", 3, 'R'},
    {"steam_upload_score_buffer_ext", 4, 'R'},
    {"steam_get_app_id", 0, 'R'},
    {"steam_get_user_account_id", 0, 'R'},
    {"steam_ugc_download", 2, 'R'},
    {"steam_ugc_create_item", 2, 'R'},
    {"steam_ugc_start_item_update", 2, 'U'},
    {"steam_ugc_set_item_title", 2, 'R'},
    {"steam_ugc_set_item_description", 2, 'R'},
    {"steam_ugc_set_item_visibility", 2, 'R'},
    {"steam_ugc_set_item_tags", 2, 'R'},
    {"steam_ugc_set_item_content", 2, 'R'},
    {"steam_ugc_set_item_preview", 2, 'R'},
    {"steam_ugc_submit_item_update", 2, 'R'},
    {"steam_ugc_get_item_update_progress", 2, 'R'},
    {"steam_ugc_subscribe_item", 1, 'R'},
    {"steam_ugc_unsubscribe_item", 1, 'R'},
    {"steam_ugc_num_subscribed_items", 0, 'R'},
    {"steam_ugc_get_subscribed_items", 1, 'R'},
    {"steam_ugc_get_item_install_info", 2, 'R'},
    {"steam_ugc_get_item_update_info", 2, 'R'},
    {"steam_ugc_request_item_details", 2, 'R'},
    {"steam_ugc_create_query_user", 4, 'L'},
    {"steam_ugc_create_query_user_ex", 7, 'L'},
    {"steam_ugc_create_query_all", 3, 'L'},
    {"steam_ugc_create_query_all_ex", 5, 'L'},
    {"steam_ugc_query_set_cloud_filename_filter", 2, 'R'},
    {"steam_ugc_query_set_match_any_tag", 2, 'R'},
    {"steam_ugc_query_set_search_text", 2, 'R'},
    {"steam_ugc_query_set_ranked_by_trend_days", 2, 'R'},
    {"steam_ugc_query_add_required_tag", 2, 'R'},
    {"steam_ugc_query_add_excluded_tag", 2, 'R'},
    {"steam_ugc_query_set_return_long_description", 2, 'R'},
    {"steam_ugc_query_set_return_total_only", 2, 'R'},
    {"steam_ugc_query_set_allow_cached_response", 2, 'R'},
    {"steam_ugc_send_query", 1, 'R'},
};
// Keeps the table the same size as the count the registration uses, so a built-in added without a
// row, or a row without a built-in, stops the build.
static_assert(sizeof(kRows) / sizeof(kRows[0]) == STEAM_FUNCTION_COUNT);

// Registers only the store built-ins, with app id 0, so the store layer never loads and every
// built-in runs its not-available path.
class SteamFunctions : public PlatformFunctions {
 protected:
  void SetUp() override {
    PlatformFunctions::SetUp();
    Steam_ResetState();
    // With id 0 the layer neither loads nor logs, as NoAppIdLoadsAndLogsNothing shows. That is why
    // the registration test can expect an empty debug console.
    g_SteamAppId = 0;
    // Finalised before registering, so the registration test can expect the_numb to equal
    // STEAM_FUNCTION_COUNT exactly, with the store built-ins from index 0 on.
    FINALIZE_Code_Function();
    InitSteamFunctions();
  }
  void TearDown() override {
    // Drops the request queued by the event test. g_HTTP_ID is then reset because that test moves
    // the shared counter to 14.
    FINALIZE_Async_Requests();
    g_HTTP_ID = 0;
    Steam_ResetState();
    PlatformFunctions::TearDown();
  }
};

TEST_F(SteamFunctions, RegisteredInTableOrderWithFlag0) {
  ASSERT_EQ(the_numb, STEAM_FUNCTION_COUNT);
  for (int i = 0; i < STEAM_FUNCTION_COUNT; ++i) {
    EXPECT_STREQ(the_functions[i].name, kRows[i].name) << i;
    EXPECT_EQ(the_functions[i].argc, kRows[i].argc) << kRows[i].name;
    // Flag 0 for every store built-in; a different flag on any entry fails here with that entry's
    // name.
    EXPECT_EQ(the_functions[i].flag, 0) << kRows[i].name;
  }
  EXPECT_TRUE(consoles.debug.messages.empty()) << "no app id: the layer logs nothing";
}

// Every argument a real 1 (ids, handles and flags read it; names are formatted from it).
TEST_F(SteamFunctions, WithoutTheLayerEachGivesItsNotAvailableValue) {
  for (Row const& row : kRows) {
    // Seven slots cover the largest argc in the table, 7 for steam_ugc_create_query_user_ex. Rows
    // with fewer arguments pass only their first argc slots.
    RValue args[7];
    for (RValue& a : args) a = MakeReal(1);
    // Seeded with 7, which no not-available answer uses, so the 'U' rows can show the result was
    // left untouched.
    RValue result = MakeReal(7);
    // Looked up by name; self and other are null because no not-available path reads them.
    Routine(row.name)(result, nullptr, nullptr, row.argc, args);
    switch (row.answer) {
      case 'R':
        EXPECT_EQ(KindOf(&result), VALUE_REAL) << row.name;
        EXPECT_EQ(result.val, -1.0) << row.name;
        break;
      case 'Z':
        EXPECT_EQ(KindOf(&result), VALUE_REAL) << row.name;
        EXPECT_EQ(result.val, 0.0) << row.name;
        break;
      case 'S':
        ASSERT_EQ(KindOf(&result), VALUE_STRING) << row.name;
        EXPECT_STREQ(result.pRefString->get(), "") << row.name;
        break;
      case 'L':
        EXPECT_EQ(KindOf(&result), VALUE_INT64) << row.name;
        EXPECT_EQ(result.v64, -1) << row.name;
        break;
      // 'U' rows (the reset-stats calls and steam_ugc_start_item_update) must not write the result
      // at all.
      default:
        EXPECT_EQ(KindOf(&result), VALUE_REAL) << row.name;
        EXPECT_EQ(result.val, 7.0) << row.name << " leaves the result";
        break;
    }
    // Released on every pass because the 'S' rows leave a string reference in the result.
    FREE_RValue(&result);
  }
  // Across all rows the not-available answers raise no report through the fixture.
  EXPECT_EQ(Reports(), 0);
}

TEST_F(SteamFunctions, TheLanguageFunctionsTakeOneArgumentOfAnyKind) {
  for (char const* name : {"steam_current_game_language", "steam_available_languages"}) {
    // An undefined argument still yields an empty string, so neither language built-in rejects an
    // argument by its kind.
    RValue arg = MakeUndefined();
    RValue result = MakeReal(7);
    Routine(name)(result, nullptr, nullptr, 1, &arg);
    ASSERT_EQ(KindOf(&result), VALUE_STRING) << name;
    EXPECT_STREQ(result.pRefString->get(), "");
    FREE_RValue(&result);
  }
}

TEST_F(SteamFunctions, EventsAreQueuedForTheNextPassWithTheSharedRequestIds) {
  // The store layer draws its request ids from the same g_HTTP_ID counter. Each call returns the
  // current value and advances it: 12, then 13, leaving 14.
  g_HTTP_ID = 12;
  EXPECT_EQ(Steam_NextRequestId(), 12);
  EXPECT_EQ(Steam_NextRequestId(), 13);
  EXPECT_EQ(g_HTTP_ID, 14);
  // A map holding "event_type" equal to "user_persona_name", as the MapValueText check at the end
  // confirms.
  int const map = CreateDsMap(1, "event_type", 0.0, "user_persona_name");
  Steam_PostEvent(map);
  ASSERT_NE(g_pHttpHead, nullptr);
  // The event is queued already finished, so the next asynchronous pass runs its processor without
  // waiting on anything.
  EXPECT_EQ(g_pHttpHead->m_status, HTTP_STATUS_FINISHED) << "queued finished, run by the asynchronous pass";
  int shown = -1;
  // Calling the processor directly does what that pass would do. It writes the map id through the
  // out parameter and answers STEAM_ASYNC_EVENT as the event number.
  EXPECT_EQ(g_pHttpHead->m_pProcess(g_pHttpHead, g_pHttpHead->m_pUserData, &shown), STEAM_ASYNC_EVENT);
  EXPECT_EQ(shown, map);
  EXPECT_EQ(MapValueText(map, "event_type"), "user_persona_name");
}

}  // namespace
