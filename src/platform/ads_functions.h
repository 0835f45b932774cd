#pragma once
// Advertising, store rating and clickable overlay buttons. The desktop has none of them: the calls reach the
// advertising back end (which does nothing), check their slot numbers and answer neutral values.
#include "code/function_table.h"

// Advertisement slots are numbered 0 to WEXO_AD_SLOT_LAST.
constexpr unsigned WEXO_AD_SLOT_LAST = 4;

// The handlers that set no result leave the caller's value as it was.
MX_BUILTIN(F_Wexo_EnableAds);                   // (x, y, ...): serves slot 0 at x, y
MX_BUILTIN(F_Wexo_DisableAds);                  // (slot); without an argument nothing happens
MX_BUILTIN(F_Wexo_LeaveRating);                 // (text, yes, no, url)
MX_BUILTIN(F_Wexo_EnableAdsEx);                 // (x, y, slot)
MX_BUILTIN(F_Wexo_AdsEvent);                    // (text)
MX_BUILTIN(F_Wexo_AdsPreload);                  // (text)
MX_BUILTIN(F_Wexo_GetAdsWidth);                 // (slot) -> the slot's display width
MX_BUILTIN(F_Wexo_GetAdsHeight);                // (slot) -> the slot's display height
MX_BUILTIN(F_Wexo_MoveAdsEx);                   // (x, y, slot)
MX_BUILTIN(F_Wexo_Ads_Interstitial_Available);  // 0
MX_BUILTIN(F_Wexo_Ads_Interstitial_Display);    // 0
MX_BUILTIN(F_Wexo_AdsEngagementAvailable);      // 0
MX_BUILTIN(F_WexoAdsEngagementActive);          // 0
MX_BUILTIN(F_WexoAdsEngagementLaunch);
MX_BUILTIN(F_WexoAdsSetup);  // (text, ...)
MX_BUILTIN(F_WexoAdsRewardCallback);
MX_BUILTIN(F_BE_AddButton);
MX_BUILTIN(F_BE_AddButtonExt);
MX_BUILTIN(F_BE_ChangeImage);
MX_BUILTIN(F_BE_Change);
MX_BUILTIN(F_BE_DeleteButton);
MX_BUILTIN(F_BE_ExistsButton);
MX_BUILTIN(F_BE_SetStyle);

// Wexo_EnableAds ... shop_leave_rating.
void Wexo_RegisterAdsFunctions();
