// The platform constants: operating systems, devices, browsers, achievements, asset and data-structure
// kinds, and for data files of the newer generation the on-screen keyboard's options.
#include "platform/platform_constants.h"

#include "code/constant_builtin.h"
#include "platform/host_hooks.h"

namespace {
// os_psp only for data files of the older generation, the kbv_ constants only for the newer one (as the
// generation flag stands when the constants are registered).
constexpr BuiltinConstant kPlatformConstants[] = {
    // operating systems
    {"os_unknown", -1, kAlways},
    {"os_win32", 0, kAlways},
    {"os_windows", 0, kAlways},
    {"os_macosx", 1, kAlways},
    {"os_psp", 2, kOldGeneration},
    {"os_ios", 3, kAlways},
    {"os_android", 4, kAlways},
    {"os_symbian", 5, kAlways},
    {"os_linux", 6, kAlways},
    {"os_winphone", 7, kAlways},
    {"os_tizen", 8, kAlways},
    {"os_win8native", 9, kAlways},
    {"os_wiiu", 10, kAlways},
    {"os_3ds", 11, kAlways},
    {"os_psvita", 12, kAlways},
    {"os_bb10", 13, kAlways},
    {"os_ps4", 14, kAlways},
    {"os_xboxone", 15, kAlways},
    {"os_ps3", 16, kAlways},
    {"os_xbox360", 17, kAlways},
    {"os_uwp", 18, kAlways},
    {"os_amazon", 19, kAlways},
    // compiled-runtime operating systems (65536 + the operating-system number)
    {"os_llvm_win32", 65536, kAlways},
    {"os_llvm_macosx", 65537, kAlways},
    {"os_llvm_psp", 65538, kAlways},
    {"os_llvm_ios", 65539, kAlways},
    {"os_llvm_android", 65540, kAlways},
    {"os_llvm_symbian", 65541, kAlways},
    {"os_llvm_linux", 65542, kAlways},
    {"os_llvm_winphone", 65543, kAlways},
    // devices
    {"device_ios_unknown", -1, kAlways},
    {"device_ios_iphone", 0, kAlways},
    {"device_ios_iphone_retina", 1, kAlways},
    {"device_ios_ipad", 2, kAlways},
    {"device_ios_ipad_retina", 3, kAlways},
    {"device_ios_iphone5", 4, kAlways},
    {"device_emulator", 256, kAlways},
    {"device_tablet", 2, kAlways},
    // browsers
    {"browser_not_a_browser", -1, kAlways},
    {"browser_unknown", 0, kAlways},
    {"browser_ie", 1, kAlways},
    {"browser_firefox", 2, kAlways},
    {"browser_chrome", 3, kAlways},
    {"browser_safari", 4, kAlways},
    {"browser_safari_mobile", 5, kAlways},
    {"browser_opera", 6, kAlways},
    {"browser_android_default", 7, kAlways},
    {"browser_windows_store", 8, kAlways},
    {"browser_tizen", 9, kAlways},
    {"browser_ie_mobile", 10, kAlways},
    // challenges and leaderboards
    {"of_challenge_win", 0, kAlways},
    {"of_challenge_lose", 1, kAlways},
    {"of_challenge_tie", 2, kAlways},
    {"leaderboard_type_number", 0, kAlways},
    {"leaderboard_type_time_mins_secs", 1, kAlways},
    // achievement event identifiers
    {"achievement_our_info", 1002, kAlways},
    {"achievement_friends_info", 1003, kAlways},
    {"achievement_leaderboard_info", 1004, kAlways},
    {"achievement_achievement_info", 1005, kAlways},
    {"achievement_pic_loaded", 1006, kAlways},
    {"achievement_challenge_completed", 1007, kAlways},
    {"achievement_challenge_completed_by_remote", 1008, kAlways},
    {"achievement_challenge_received", 1009, kAlways},
    {"achievement_challenge_list_received", 1010, kAlways},
    {"achievement_challenge_launched", 1011, kAlways},
    {"achievement_stat_event", 1015, kAlways},
    // achievement filters and types
    {"achievement_filter_all_players", 0, kAlways},
    {"achievement_filter_friends_only", 1, kAlways},
    {"achievement_filter_favorites_only", 2, kAlways},
    {"achievement_filter_friends_alt", 3, kAlways},
    {"achievement_type_achievement_challenge", 0, kAlways},
    {"achievement_type_achievement_score", 1, kAlways},
    // asset kinds
    {"asset_unknown", -1, kAlways},
    {"asset_object", 0, kAlways},
    {"asset_sprite", 1, kAlways},
    {"asset_sound", 2, kAlways},
    {"asset_room", 3, kAlways},
    {"asset_background", 4, kAlways},
    {"asset_path", 5, kAlways},
    {"asset_script", 6, kAlways},
    {"asset_font", 7, kAlways},
    {"asset_timeline", 8, kAlways},
    // data-structure kinds
    {"ds_type_map", 1, kAlways},
    {"ds_type_list", 2, kAlways},
    {"ds_type_stack", 3, kAlways},
    {"ds_type_queue", 4, kAlways},
    {"ds_type_grid", 5, kAlways},
    {"ds_type_priority", 6, kAlways},
    // virtual keyboard (new generation only)
    {"kbv_type_default", 0, kNewGeneration},
    {"kbv_type_ascii", 1, kNewGeneration},
    {"kbv_type_url", 2, kNewGeneration},
    {"kbv_type_email", 3, kNewGeneration},
    {"kbv_type_numbers", 4, kNewGeneration},
    {"kbv_type_phone", 5, kNewGeneration},
    {"kbv_type_phone_name", 6, kNewGeneration},
    {"kbv_returnkey_default", 0, kNewGeneration},
    {"kbv_returnkey_go", 1, kNewGeneration},
    {"kbv_returnkey_google", 2, kNewGeneration},
    {"kbv_returnkey_join", 3, kNewGeneration},
    {"kbv_returnkey_next", 4, kNewGeneration},
    {"kbv_returnkey_route", 5, kNewGeneration},
    {"kbv_returnkey_search", 6, kNewGeneration},
    {"kbv_returnkey_send", 7, kNewGeneration},
    {"kbv_returnkey_yahoo", 8, kNewGeneration},
    {"kbv_returnkey_done", 9, kNewGeneration},
    {"kbv_returnkey_continue", 10, kNewGeneration},
    {"kbv_returnkey_emergency", 11, kNewGeneration},
    {"kbv_autocapitalize_none", 0, kNewGeneration},
    {"kbv_autocapitalize_words", 1, kNewGeneration},
    {"kbv_autocapitalize_sentences", 2, kNewGeneration},
    {"kbv_autocapitalize_characters", 3, kNewGeneration},
};
// The count is derived from the array at compile time, so it always matches the rows written
// above.
constexpr size_t kPlatformConstantCount = sizeof(kPlatformConstants) / sizeof(kPlatformConstants[0]);
// Pins the table at 111 rows: 87 marked kAlways, 1 marked kOldGeneration (os_psp) and 23 marked
// kNewGeneration (the kbv_ rows). Adding or removing a row fails the build until this number is
// changed too, so a row cannot be dropped or added by accident. Values may repeat across names:
// os_win32 and os_windows are both 0, and device_tablet equals device_ios_ipad (2).
static_assert(kPlatformConstantCount == 111);
}  // namespace

// Fills the constant table with the host's rows first and this file's rows after them, in array
// order.
void InitWexoFunctionConstants() {
  // The host's constants are added before the platform rows, so its rows come first in the table.
  InitWexoConstantsM();
  // The row count is passed explicitly because the rows arrive as a pointer and the array's length
  // would otherwise be lost.
  AddBuiltinConstantRows(kPlatformConstants, kPlatformConstantCount);
}
