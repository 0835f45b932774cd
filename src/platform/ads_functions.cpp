/*
 * Binds the advertising, store-rating and clickable-button built-ins to the advertising back end
 * and registers them. Handlers that take a slot number pass it through CheckAdSlot, which reports
 * a bad slot and skips the back-end call. On a bad slot, the width and height handlers leave the
 * result untouched. The interstitial and engagement queries answer 0, and the clickable handlers
 * do nothing.
 */
#include "platform/ads_functions.h"

#include "code/builtin_args.h"
#include "code/builtin_result.h"
#include "code/error.h"
#include "platform/ad_hooks.h"
#include "platform/registration.h"

namespace {
// Reports a slot outside 0..WEXO_AD_SLOT_LAST (negative slots included) without ending the game.
bool CheckAdSlot(int slot) {
  // The unsigned cast folds the negative case into one comparison. With a 32-bit int, -1 becomes
  // 4294967295, which exceeds 4 and is refused, while 0 to 4 pass.
  if (static_cast<unsigned>(slot) <= WEXO_AD_SLOT_LAST) return true;
  Error_Show_Action("Illegal advertising slot number", false);
  return false;
}
}  // namespace

// Only the first two of the five declared arguments are read; the slot is fixed at 0 and never
// checked.
MX_BUILTIN(F_Wexo_EnableAds) { EnableAdServing(ArgInt32(argc, args, 0), ArgInt32(argc, args, 1), 0); }

MX_BUILTIN(F_Wexo_DisableAds) {
  // Wexo_DisableAds declares 0 arguments, so this guard returns before args[0] is read; that is
  // why QJGetInt32 can read it directly afterwards.
  if (argc < 1) return;
  int const slot = QJGetInt32(args, 0);
  if (CheckAdSlot(slot)) DisableAdServing(slot);
}

MX_BUILTIN(F_Wexo_LeaveRating) {
  LeaveRating(ArgString(argc, args, 0), ArgString(argc, args, 1), ArgString(argc, args, 2),
              ArgString(argc, args, 3));
}

MX_BUILTIN(F_Wexo_EnableAdsEx) {
  // The slot goes to the back end without CheckAdSlot, unlike move, width and height.
  EnableAdServing(ArgInt32(argc, args, 0), ArgInt32(argc, args, 1), ArgInt32(argc, args, 2));
}

MX_BUILTIN(F_Wexo_AdsEvent) { AdsEvent(ArgString(argc, args, 0)); }
MX_BUILTIN(F_Wexo_AdsPreload) { AdsPreload(ArgString(argc, args, 0)); }

MX_BUILTIN(F_Wexo_GetAdsWidth) {
  int const slot = ArgInt32(argc, args, 0);
  // On a bad slot no result is set, so the caller keeps its previous value.
  if (CheckAdSlot(slot)) Result_SetReal(result, AdDisplayWidth(slot));
}

MX_BUILTIN(F_Wexo_GetAdsHeight) {
  int const slot = ArgInt32(argc, args, 0);
  if (CheckAdSlot(slot)) Result_SetReal(result, AdDisplayHeight(slot));
}

MX_BUILTIN(F_Wexo_MoveAdsEx) {
  // The slot is the third argument; it is checked before x and y are read.
  int const slot = ArgInt32(argc, args, 2);
  if (CheckAdSlot(slot)) MoveAd(ArgInt32(argc, args, 0), ArgInt32(argc, args, 1), slot);
}

// These answer 0 whatever arguments they get.
MX_BUILTIN(F_Wexo_Ads_Interstitial_Available) { Result_SetReal(result, 0.0); }
MX_BUILTIN(F_Wexo_Ads_Interstitial_Display) { Result_SetReal(result, 0.0); }
MX_BUILTIN(F_Wexo_AdsEngagementAvailable) { Result_SetReal(result, 0.0); }
MX_BUILTIN(F_WexoAdsEngagementActive) { Result_SetReal(result, 0.0); }
MX_BUILTIN(F_WexoAdsEngagementLaunch) {}
// Only the first of the two declared arguments reaches the back end.
MX_BUILTIN(F_WexoAdsSetup) { AdsSetup(ArgString(argc, args, 0)); }
MX_BUILTIN(F_WexoAdsRewardCallback) {}

// The clickable handlers read no argument and set no result.
MX_BUILTIN(F_BE_AddButton) {}
MX_BUILTIN(F_BE_AddButtonExt) {}
MX_BUILTIN(F_BE_ChangeImage) {}
MX_BUILTIN(F_BE_Change) {}
MX_BUILTIN(F_BE_DeleteButton) {}
MX_BUILTIN(F_BE_ExistsButton) {}
MX_BUILTIN(F_BE_SetStyle) {}

namespace {
// The names under Wexo_ come first, the rating's own name last.
BuiltinRegistration const kAdsFunctions[] = {
    {"Wexo_EnableAds", F_Wexo_EnableAds, 5, false},
    {"Wexo_DisableAds", F_Wexo_DisableAds, 0, false},
    {"Wexo_LeaveRating", F_Wexo_LeaveRating, 4, false},
    {"ads_enable", F_Wexo_EnableAdsEx, 3, false},
    {"ads_disable", F_Wexo_DisableAds, 1, false},
    {"ads_event", F_Wexo_AdsEvent, 1, false},
    {"ads_event_preload", F_Wexo_AdsPreload, 1, false},
    {"ads_get_display_width", F_Wexo_GetAdsWidth, 1, false},
    {"ads_get_display_height", F_Wexo_GetAdsHeight, 1, false},
    {"ads_move", F_Wexo_MoveAdsEx, 3, false},
    {"ads_interstitial_available", F_Wexo_Ads_Interstitial_Available, 0, false},
    {"ads_interstitial_display", F_Wexo_Ads_Interstitial_Display, 0, false},
    {"ads_engagement_available", F_Wexo_AdsEngagementAvailable, 1, false},
    {"ads_engagement_active", F_WexoAdsEngagementActive, 1, false},
    {"ads_engagement_launch", F_WexoAdsEngagementLaunch, 1, false},
    {"ads_setup", F_WexoAdsSetup, 2, false},
    {"ads_set_reward_callback", F_WexoAdsRewardCallback, 1, false},
    {"clickable_add", F_BE_AddButton, 6, false},
    {"clickable_add_ext", F_BE_AddButtonExt, 8, false},
    {"clickable_change", F_BE_ChangeImage, 4, false},
    {"clickable_change_ext", F_BE_Change, 5, false},
    {"clickable_delete", F_BE_DeleteButton, 1, false},
    {"clickable_exists", F_BE_ExistsButton, 1, false},
    {"clickable_set_style", F_BE_SetStyle, 2, false},
    {"shop_leave_rating", F_Wexo_LeaveRating, 4, false},
};
}  // namespace

void Wexo_RegisterAdsFunctions() { Wexo_AddRows(kAdsFunctions); }
