// InitWexoFunctions and InitMetroFunctions: the start-up state, and the registered names in group order with
// their argument counts, flags and shared routines.
#include <string>
#include <vector>

#include "platform/ads_functions.h"
#include "platform/pause_event.h"
#include "platform/unsupported_console_functions.h"
#include "platform/winphone_functions.h"
#include "platform_fixture.h"

namespace {

// One row of the expected leading table: the name as it must appear at that position, and the
// argument count stored with it, compared as is (including the -1 entries).
struct Expected {
  char const* name;
  int argc;
};

// Groups 1 to 17 in their order, with their argument counts: virtual keys; achievements and leaderboards;
// cloud saves; URLs; advertising, rating and clickable buttons; timer and platform queries; display;
// social-network names; device input; pause and focus; encoding and hashing; network, power saving and
// orientation; analytics; phone tiles; release mode and application surface; player launch; extension stubs.
// Only the names in kFlagged carry flag 1.
Expected const kLeadingGroups[] = {
    {"Wexo_AddVirtualKey", 5},
    {"virtual_key_add", 5},
    {"Wexo_DeleteVirtualKey", 1},
    {"virtual_key_delete", 1},
    {"Wexo_ShowVirtualKey", 1},
    {"virtual_key_show", 1},
    {"Wexo_HideVirtualKey", 1},
    {"virtual_key_hide", 1},
    {"Wexo_LoginAchievements", 0},
    {"achievement_login", 0},
    {"Wexo_LogoutAchievements", 0},
    {"achievement_logout", 0},
    {"Wexo_PostAchievement", 2},
    {"achievement_post", 2},
    {"Wexo_PostScore", 2},
    {"achievement_post_score", 2},
    {"Wexo_AchievementsAvailable", 0},
    {"achievement_available", 0},
    {"achievement_increment", 2},
    {"achievement_event", 1},
    {"achievement_reset", 0},
    {"achievement_show_achievements", 0},
    {"achievement_show", 2},
    {"achievement_show_leaderboards", 0},
    {"achievement_load_friends", 0},
    {"achievement_load_leaderboard", 4},
    {"achievement_get_pic", 1},
    {"achievement_get_info", 1},
    {"achievement_load_progress", 0},
    {"achievement_send_challenge", 5},
    {"achievement_get_challenges", 0},
    {"achievement_show_challenge_notifications", 3},
    {"cloud_file_save", 2},
    {"cloud_string_save", 2},
    {"cloud_synchronise", 0},
    {"Wexo_OpenURL", 1},
    {"url_open", 1},
    {"Wexo_OpenURL_ext", 2},
    {"url_open_ext", 2},
    {"Wexo_OpenURL_full", 3},
    {"url_open_full", 3},
    {"url_get_domain", 1},
    {"Wexo_EnableAds", 5},
    {"Wexo_DisableAds", 0},
    {"Wexo_LeaveRating", 4},
    {"ads_enable", 3},
    {"ads_disable", 1},
    {"ads_event", 1},
    {"ads_event_preload", 1},
    {"ads_get_display_width", 1},
    {"ads_get_display_height", 1},
    {"ads_move", 3},
    {"ads_interstitial_available", 0},
    {"ads_interstitial_display", 0},
    {"ads_engagement_available", 1},
    {"ads_engagement_active", 1},
    {"ads_engagement_launch", 1},
    {"ads_setup", 2},
    {"ads_set_reward_callback", 1},
    {"clickable_add", 6},
    {"clickable_add_ext", 8},
    {"clickable_change", 4},
    {"clickable_change_ext", 5},
    {"clickable_delete", 1},
    {"clickable_exists", 1},
    {"clickable_set_style", 2},
    {"shop_leave_rating", 4},
    {"Wexo_GetTimer", 0},
    {"Wexo_GetPlatform", 0},
    {"Wexo_GetDevice", 0},
    {"Wexo_GetCPUDetails", 0},
    {"Wexo_GetConfig", 0},
    {"get_timer", 0},
    {"os_get_config", 0},
    {"os_get_info", 0},
    {"os_get_language", 0},
    {"os_get_region", 0},
    {"os_request_permission", 1},
    {"os_check_permission", 1},
    {"code_is_compiled", 0},
    {"display_get_dpi_x", 0},
    {"display_get_dpi_y", 0},
    {"display_set_gui_size", 2},
    {"display_get_gui_width", 0},
    {"display_get_gui_height", 0},
    {"display_set_gui_maximise", 2},
    {"display_set_gui_maximize", 2},
    {"Wexo_OF_StartDashboard", 0},
    {"openfeint_start", 0},
    {"Wexo_OF_AddAchievement", 2},
    {"achievement_map_achievement", 2},
    {"Wexo_OF_AddLeaderboard", 3},
    {"achievement_map_leaderboard", 3},
    {"Wexo_OF_SendChallenge", 3},
    {"openfeint_send_challenge", 3},
    {"Wexo_OF_SendInvite", 1},
    {"openfeint_send_invite", 1},
    {"Wexo_OF_SendSocial", 3},
    {"openfeint_send_social", 3},
    {"Wexo_OF_SetURL", 1},
    {"openfeint_set_url", 1},
    {"Wexo_OF_AcceptChallenge", 0},
    {"openfeint_accept_challenge", 0},
    {"Wexo_OF_IsOnline", 0},
    {"achievement_login_status", 0},
    {"Wexo_OF_SendChallengeResult", 2},
    {"openfeint_send_result", 2},
    {"Wexo_MouseCheckButton", 2},
    {"device_mouse_check_button", 2},
    {"Wexo_MouseCheckButtonPressed", 2},
    {"device_mouse_check_button_pressed", 2},
    {"Wexo_MouseCheckButtonReleased", 2},
    {"device_mouse_check_button_released", 2},
    {"Wexo_MouseX", 1},
    {"device_mouse_x", 1},
    {"Wexo_MouseY", 1},
    {"device_mouse_y", 1},
    {"Wexo_MouseXRaw", 1},
    {"device_mouse_raw_x", 1},
    {"Wexo_MouseYRaw", 1},
    {"device_mouse_raw_y", 1},
    {"device_mouse_x_to_gui", 1},
    {"device_mouse_y_to_gui", 1},
    {"Wexo_GetTiltX", 0},
    {"device_get_tilt_x", 0},
    {"Wexo_GetTiltY", 0},
    {"device_get_tilt_y", 0},
    {"Wexo_GetTiltZ", 0},
    {"device_get_tilt_z", 0},
    {"Wexo_IsKeypadOpen", 0},
    {"device_is_keypad_open", 0},
    {"Wexo_OSPauseEvent", 0},
    {"os_is_paused", 0},
    {"window_has_focus", 0},
    {"base64_encode", 1},
    {"base64_decode", 1},
    {"md5_string_unicode", 1},
    {"md5_string_utf8", 1},
    {"md5_file", 1},
    {"sha1_string_unicode", 1},
    {"sha1_string_utf8", 1},
    {"sha1_file", 1},
    {"os_is_network_connected", 0},
    {"os_powersave_enable", 1},
    {"os_lock_orientation", 1},
    {"analytics_event", 1},
    {"analytics_event_ext", -1},
    {"winphone_tile_title", 1},
    {"winphone_tile_count", 1},
    {"winphone_tile_back_title", 1},
    {"winphone_tile_back_content", 1},
    {"winphone_tile_back_content_wide", 1},
    {"winphone_tile_front_image", 1},
    {"winphone_tile_front_image_small", 1},
    {"winphone_tile_front_image_wide", 1},
    {"winphone_tile_back_image", 1},
    {"winphone_tile_back_image_wide", 1},
    {"winphone_tile_background_color", 1},
    {"winphone_tile_background_colour", 1},
    {"winphone_tile_icon_image", 1},
    {"winphone_tile_small_icon_image", 1},
    {"winphone_tile_wide_content", 2},
    {"winphone_tile_cycle_images", -1},
    {"winphone_tile_small_background_image", 1},
    {"zsl_release_mode", 1},
    {"application_surface_draw_enable", 1},
    {"application_get_position", 0},
    {"application_surface_enable", 1},
    {"application_surface_is_enabled", 0},
    {"qjg_player_run", 4},
    {"qjg_player_restarted", 0},
    {"qjg_player_launch_args", 0},
    {"extension_stubfunc_real", 0},
    {"extension_stubfunc_string", 0},
};
// The only leading names expected to carry flag 1; every other row of kLeadingGroups must have
// flag 0, so adding a flagged name means adding it here too.
char const* const kFlagged[] = {"cloud_file_save", "cloud_string_save", "cloud_synchronise", "zsl_release_mode", "application_surface_draw_enable", "application_surface_enable",
                                 "application_surface_is_enabled"};

// Compares contents through std::string rather than pointers, since the registered name and this
// literal need not share an address; a linear scan is enough for seven entries.
bool Flagged(char const* name) {
  for (char const* f : kFlagged)
    if (std::string(f) == name) return true;
  return false;
}

// The number of rows above; it also fixes where the console block must begin, so a row added or
// removed here shifts every later boundary in the test.
constexpr int kLeadingCount = sizeof(kLeadingGroups) / sizeof(kLeadingGroups[0]);
// The object model's intrinsics, registered at the end of InitWexoFunctions.
constexpr int kIntrinsicCount = 26;

using Registration = PlatformFunctions;

// Starts at -1 so a failed lookup reads as -1 if Code_Function_Find leaves the index untouched;
// callers assert the index is not negative before using it.
int IndexOf(char const* name) {
  int index = -1;
  Code_Function_Find(name, &index);
  return index;
}

// The table is read as four back-to-back blocks: the leading groups in [0, kLeadingCount), the
// console names up to consoleEnd, the 26 intrinsics up to intrinsicsEnd, then the Win8 names
// followed by the UWP names up to the_numb.
TEST_F(Registration, GroupsInOrderWithCountsAndFlags) {
  int const consoleEnd = kLeadingCount + WEXO_CONSOLE_NAME_COUNT;
  int const intrinsicsEnd = consoleEnd + kIntrinsicCount;
  // The total is checked first and fatally, because every boundary below is computed from these
  // counts; if one block grows, the per-position checks would all report misleading failures.
  ASSERT_EQ(the_numb, intrinsicsEnd + WEXO_WIN8_NAME_COUNT + WEXO_UWP_NAME_COUNT);
  // Checked by position, not just presence, so a reordering or a name moved into another group
  // fails here with the index that moved.
  for (int i = 0; i < kLeadingCount; ++i) {
    EXPECT_STREQ(the_functions[i].name, kLeadingGroups[i].name) << i;
    EXPECT_EQ(the_functions[i].argc, kLeadingGroups[i].argc) << kLeadingGroups[i].name;
    EXPECT_EQ(the_functions[i].flag, Flagged(kLeadingGroups[i].name) ? 1 : 0) << kLeadingGroups[i].name;
    // Every leading name must have a routine of its own to call, unlike the later blocks, which
    // share placeholder routines.
    EXPECT_NE(the_functions[i].routine, nullptr) << kLeadingGroups[i].name;
  }

  // The console names follow, all on the one routine with flag 1; then the object model's intrinsics
  // (flag 1); then the tablet-store names with flag 0.
  EXPECT_STREQ(the_functions[consoleEnd].name, "$PRINT");
  // The intrinsics end exactly at the last slot before intrinsicsEnd; this pins the 26 count
  // against the registration order.
  EXPECT_STREQ(the_functions[intrinsicsEnd - 1].name, "@@ForInIteratorDelete@@");
  // For the intrinsics only the flag is checked and the loop moves on; their routines differ, so
  // they are left out of the shared-routine check below.
  for (int i = kLeadingCount; i < the_numb; ++i) {
    std::string const name = the_functions[i].name;
    bool const console = i < consoleEnd;
    if (!console && i < intrinsicsEnd) {
      EXPECT_EQ(the_functions[i].flag, 1) << name;
      continue;
    }
    // The Win8 block starts right after the intrinsics and spans WEXO_WIN8_NAME_COUNT entries;
    // anything after it is UWP.
    bool const win8 = !console && i < intrinsicsEnd + WEXO_WIN8_NAME_COUNT;
    // Each block shares one routine, so a console name, Win8 name or UWP name that got a real
    // routine of its own fails this comparison.
    BuiltinRoutine const routine = console ? F_Platform_Function_Not_Supported
                                   : win8  ? F_Wexo_Win8_NULL
                                           : F_Wexo_WinUWP_NULL;
    EXPECT_EQ(the_functions[i].routine, routine) << name;
    EXPECT_EQ(the_functions[i].flag, console ? 1 : 0) << name;
    if (!console) {
      // rfind with position 0 only tests for the prefix at the start, so this is a starts-with
      // check tying each non-console name to its block.
      EXPECT_EQ(name.rfind(win8 ? "win8_" : "uwp_", 0), 0u) << name;
    }
  }
  // A spot check across the blocks: index -1 means only presence and argument count are checked;
  // otherwise the exact position is pinned as well.
  struct Placed {
    char const* name;
    int index;
    int argc;
  } const placed[] = {
      {"ps4_share_screenshot_enable", kLeadingCount, 1},
      {"xboxone_fire_event", -1, -1},
      {"xboxlive_gamertag_for_user", -1, -1},
      {"uwp_check_privilege", -1, 3},
      {"switch_controller_vibrate_hd", -1, 6},
      {"switch_irsensor_moment_config_set_preprocess_intensity_threshold", -1, 2},
      {"switch_error_set_language_code", consoleEnd - 1, 1},
      {"win8_livetile_tile_notification", intrinsicsEnd, 4},
      {"win8_secondarytile_pin", -1, 8},
      {"uwp_livetile_tile_clear", intrinsicsEnd + WEXO_WIN8_NAME_COUNT, 0},
      {"uwp_appbar_add_element", -1, 7},
      {"uwp_device_touchscreen_available", the_numb - 1, 0},
  };
  // Positions use the same boundaries as above, e.g. the first console name sits at kLeadingCount
  // and the last UWP name at the_numb - 1.
  for (Placed const& p : placed) {
    int const index = IndexOf(p.name);
    ASSERT_GE(index, 0) << p.name;
    if (p.index >= 0) {
      EXPECT_EQ(index, p.index) << p.name;
    }
    EXPECT_EQ(the_functions[index].argc, p.argc) << p.name;
  }
}

// Aliases must share one routine pointer, not merely behave alike, so a fix to one name reaches
// its alias too.
TEST_F(Registration, AliasesShareTheirRoutines) {
  char const* const pairs[][2] = {
      {"Wexo_DisableAds", "ads_disable"},
      {"Wexo_LeaveRating", "shop_leave_rating"},
      {"Wexo_OSPauseEvent", "os_is_paused"},
      {"Wexo_LoginAchievements", "achievement_login"},
      {"Wexo_PostAchievement", "achievement_post"},
      {"Wexo_AchievementsAvailable", "achievement_available"},
      {"Wexo_OF_AddLeaderboard", "achievement_map_leaderboard"},
      {"Wexo_OF_IsOnline", "achievement_login_status"},
      {"Wexo_OF_SendChallengeResult", "openfeint_send_result"},
      {"winphone_tile_background_color", "winphone_tile_background_colour"},
  };
  for (auto const& pair : pairs) EXPECT_EQ(Routine(pair[0]), Routine(pair[1])) << pair[0];
  // Names whose argument counts differ (5 against 3, 2 against 2 with another meaning) have
  // separate routines; these guard against the pairing above being too loose.
  EXPECT_NE(Routine("Wexo_EnableAds"), Routine("ads_enable"));
  EXPECT_NE(Routine("achievement_post"), Routine("achievement_increment"));
}

// The two mutexes must exist after start-up and be recursive: the same thread locks each twice and
// must succeed, and each Lock is matched by an Unlock before the next mutex is tried.
TEST_F(Registration, StartUpState) {
  ASSERT_NE(g_pComsMutex, nullptr);
  ASSERT_NE(g_pZSLCallbackMutex, nullptr);
  for (Mutex* mutex : {g_pComsMutex, g_pZSLCallbackMutex}) {
    ASSERT_TRUE(mutex->Lock());
    ASSERT_TRUE(mutex->Lock());  // recursive
    mutex->Unlock();
    mutex->Unlock();
  }
  // The pointer is kept so the second InitWexoFunctions can be shown to reuse the existing lock
  // rather than make a new one.
  Mutex* const coms = g_pComsMutex;
  // Set to true first so that the re-initialisation visibly resets it; without this the check
  // below would pass even if InitWexoFunctions left it alone.
  Set_AchievementSystem(true);
  EXPECT_TRUE(Get_AchievementSystem());
  FINALIZE_Code_Function();
  InitWexoFunctions();
  EXPECT_EQ(g_pComsMutex, coms) << "the locks are made once";
  EXPECT_FALSE(Get_AchievementSystem()) << "the desktop has no online achievement system";
  // 6 is the value os_linux has in the constants table, so the platform query answers with the
  // desktop platform.
  EXPECT_EQ(Wexo_GetPlatform_DoWork(), 6);
  // Paired with the InitWexoFunctions call above; the fixture's TearDown then clears the function
  // table.
  QuitWexoFunctions();
}

// The configuration name reads as empty until set, keeps its own copy of the text it is given (the
// caller's buffer is overwritten right after), and goes back to empty on nullptr.
TEST_F(Registration, ConfigurationName) {
  EXPECT_STREQ(Wexo_GetConfigName(), "");
  char scanned[] = "Default";
  Wexo_SetConfigName(scanned);
  scanned[0] = 'X';  // the pre-scan's buffer goes away; the name is kept
  EXPECT_STREQ(Wexo_GetConfigName(), "Default");
  Wexo_SetConfigName(nullptr);
  EXPECT_STREQ(Wexo_GetConfigName(), "");
}

}  // namespace
