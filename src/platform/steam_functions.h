/*
 * Declares the store layer's built-ins with one MX_BUILTIN declaration each, grouped by area:
 * overlay and user identity, cloud files, workshop publishing and screenshots, languages and
 * overlay targets, achievements and stats, leaderboards, and workshop items with their queries.
 * The 82 declarations here match STEAM_FUNCTION_COUNT, so adding or removing one also means
 * changing that count.
 */
#pragma once
// The store layer's built-ins, registered in their fixed order by InitSteamFunctions (platform_lifecycle.h),
// which first starts the layer (Steam_Init). Without the layer every one answers its not-available value:
// real -1, real 0 for the three overlay and the persona-name functions, "" for the texts, int64 -1 for the
// user id and the query creators; "steam_reset_all_stats", "steam_reset_all_stats_achievements" and
// "steam_ugc_start_item_update" leave the result as it was.
#include "code/function_table.h"

// The number of store built-ins.
constexpr int STEAM_FUNCTION_COUNT = 82;

MX_BUILTIN(F_Steam_ActivateOverlay);
MX_BUILTIN(F_Steam_OverlayEnabled);
MX_BUILTIN(F_Steam_OverlayActive);
MX_BUILTIN(F_Steam_GetPersonalName);
MX_BUILTIN(F_Steam_Initialised);
MX_BUILTIN(F_Steam_IsCloudEnabledForApp);
MX_BUILTIN(F_Steam_IsCloudEnabledForAccount);
// Cloud-file built-ins run from here to F_Steam_FileShare; workshop publishing and the two
// screenshot built-ins follow them.
MX_BUILTIN(F_Steam_FilePersisted);
MX_BUILTIN(F_Steam_GetQuotaTotal);
MX_BUILTIN(F_Steam_GetQuotaFree);
MX_BUILTIN(F_Steam_FileWrite);
MX_BUILTIN(F_Steam_FileWriteFile);
MX_BUILTIN(F_Steam_FileRead);
MX_BUILTIN(F_Steam_FileDelete);
MX_BUILTIN(F_Steam_FileExists);
MX_BUILTIN(F_Steam_FileSize);
MX_BUILTIN(F_Steam_FileShare);
MX_BUILTIN(F_Steam_PublishWorkshopFile);
MX_BUILTIN(F_Steam_IsScreenshotRequested);
MX_BUILTIN(F_Steam_SendScreenshotToSteam);
MX_BUILTIN(F_Steam_IsLoggedOn);
MX_BUILTIN(F_Steam_GetSteamID);
MX_BUILTIN(F_SteamCurrentGameLanguage);
MX_BUILTIN(F_SteamAvailableGameLanguages);
MX_BUILTIN(F_Steam_ActivateOverlayBrowser);
MX_BUILTIN(F_Steam_ActivateOverlayUser);
MX_BUILTIN(F_Steam_ActivateOverlayStore);
MX_BUILTIN(F_Steam_GetUserPersonaName);
// Achievement and stat built-ins, each stat kind (int, float, average rate) with a setter and a
// getter, then the two resets and the readiness check.
MX_BUILTIN(F_Steam_SetAchievement);
MX_BUILTIN(F_Steam_GetAchievement);
MX_BUILTIN(F_Steam_ClearAchievement);
MX_BUILTIN(F_Steam_SetStatInt);
MX_BUILTIN(F_Steam_SetStatFloat);
MX_BUILTIN(F_Steam_SetStatAvgRate);
MX_BUILTIN(F_Steam_GetStatInt);
MX_BUILTIN(F_Steam_GetStatFloat);
MX_BUILTIN(F_Steam_GetStatAvgRate);
MX_BUILTIN(F_Steam_ResetAllStats);
MX_BUILTIN(F_Steam_ResetAllStatsAchievements);
MX_BUILTIN(F_Steam_StatsReady);
// Leaderboard built-ins: create, the three score downloads (user range, global, friends) and the
// four upload forms, with or without a buffer and with or without Ext.
MX_BUILTIN(F_Steam_CreateLeaderboard);
MX_BUILTIN(F_Steam_UploadScore);
MX_BUILTIN(F_Steam_DownloadScoresUserRange);
MX_BUILTIN(F_Steam_DownloadScores);
MX_BUILTIN(F_Steam_DownloadFriendsScores);
MX_BUILTIN(F_Steam_UploadScoreBuffer);
MX_BUILTIN(F_Steam_UploadScoreExt);
MX_BUILTIN(F_Steam_UploadScoreBufferExt);
MX_BUILTIN(F_Steam_GetAppId);
MX_BUILTIN(F_Steam_GetUserAccountId);
MX_BUILTIN(F_Steam_UGCDownload);
// Workshop item built-ins, from creation through the item-update setters, submit and progress, to
// subscriptions and item info.
MX_BUILTIN(F_SteamUGC_CreateItem);
MX_BUILTIN(F_SteamUGC_StartItemUpdate);
MX_BUILTIN(F_SteamUGC_SetItemTitle);
MX_BUILTIN(F_SteamUGC_SetItemDesc);
MX_BUILTIN(F_SteamUGC_SetItemVis);
MX_BUILTIN(F_SteamUGC_SetItemTags);
MX_BUILTIN(F_SteamUGC_SetItemContent);
MX_BUILTIN(F_SteamUGC_SetItemPreview);
MX_BUILTIN(F_SteamUGC_SubmitItemUpdate);
MX_BUILTIN(F_SteamUGC_GetItemUpdateProgress);
MX_BUILTIN(F_SteamUGC_SubscribeItem);
MX_BUILTIN(F_SteamUGC_UnsubscribeItem);
MX_BUILTIN(F_SteamUGC_GetNumSubscribedItems);
MX_BUILTIN(F_SteamUGC_GetSubscribedItems);
MX_BUILTIN(F_SteamUGC_GetItemInstallInfo);
MX_BUILTIN(F_SteamUGC_GetItemUpdateInfo);
MX_BUILTIN(F_SteamUGC_RequestItemDetails);
// Query built-ins: the four creators, then the filter and option setters, ending with
// F_SteamUGC_SendQuery.
MX_BUILTIN(F_SteamUGC_CreateQueryUser);
MX_BUILTIN(F_SteamUGC_CreateQueryUserEx);
MX_BUILTIN(F_SteamUGC_CreateQueryAll);
MX_BUILTIN(F_SteamUGC_CreateQueryAllEx);
MX_BUILTIN(F_SteamUGC_QuerySetCloudFilenameFilter);
MX_BUILTIN(F_SteamUGC_QuerySetMatchAnyTag);
MX_BUILTIN(F_SteamUGC_QuerySetSearchText);
MX_BUILTIN(F_SteamUGC_QuerySetRankedByTrendDays);
MX_BUILTIN(F_SteamUGC_QueryAddRequiredTag);
MX_BUILTIN(F_SteamUGC_QueryAddExcludedTag);
MX_BUILTIN(F_SteamUGC_SetReturnLongDesc);
MX_BUILTIN(F_SteamUGC_QuerySetReturnTotalOnly);
MX_BUILTIN(F_SteamUGC_QuerySetAllowCachedResponse);
MX_BUILTIN(F_SteamUGC_SendQuery);
