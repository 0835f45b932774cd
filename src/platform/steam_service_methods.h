/*
 * Declares, as constexpr SteamMethod objects in namespace steam, one callable for each library
 * method the layer uses. Each object pairs the interface's enum value with the function name that
 * Steam_Symbol looks up, built by the macro from the interface and method names. The signature
 * leaves out the leading interface pointer, which SteamMethod passes itself. Callers write
 * steam::RemoteStorage_FileExists(name) and get the value-initialised result when the interface or
 * the function is missing. Declares lets a definition of a function be checked at compile time
 * against the object's signature.
 */
#pragma once
// The library methods used by the user, utilities, apps, friends, screenshot, cloud-file, user-content,
// statistics and leaderboard services: each the flat function "SteamAPI_<interface>_<method>" with its exact argument types (64-bit
// user ids, item ids and handles as unsigned 64-bit values). The tests' stand-in library checks its
// definitions against these declarations.
#include <cstdint>

#include "platform/steam_leaderboards.h"
#include "platform/steam_methods.h"
#include "platform/steam_records.h"

namespace steam {

// Example: MX_STEAM_METHOD(User, BLoggedOn, bool()) expands to an object User_BLoggedOn of type
// SteamMethod<bool()> holding eSteamUser and "SteamAPI_ISteamUser_BLoggedOn". The signature is
// taken through __VA_ARGS__ so that one with commas between its arguments passes as a single macro
// argument.
#define MX_STEAM_METHOD(iface, method, ...)                    \
  inline constexpr SteamMethod<__VA_ARGS__> iface##_##method { \
    eSteam##iface, "SteamAPI_ISteam" #iface "_" #method        \
  }

// User, utilities, apps.
MX_STEAM_METHOD(User, BLoggedOn, bool());
// The full 64-bit id; steam_ugc.cpp keeps its low 32 bits as the account number.
MX_STEAM_METHOD(User, GetSteamID, uint64_t());
// Used as the consumer app of new content and to keep only this app's notifications.
MX_STEAM_METHOD(Utils, GetAppID, AppId_t());
MX_STEAM_METHOD(Utils, IsOverlayEnabled, bool());
// Returns the library's pointer, which is null when the interface or function is missing.
MX_STEAM_METHOD(Apps, GetCurrentGameLanguage, char const*());
MX_STEAM_METHOD(Apps, GetAvailableGameLanguages, char const*());

// Friends and the overlay.
MX_STEAM_METHOD(Friends, GetPersonaName, char const*());
// The user is passed as the full 64-bit id.
MX_STEAM_METHOD(Friends, GetFriendPersonaName, char const*(uint64_t user));
MX_STEAM_METHOD(Friends, RequestUserInformation, bool(uint64_t user, bool namesOnly));
MX_STEAM_METHOD(Friends, ActivateGameOverlay, void(char const* page));
MX_STEAM_METHOD(Friends, ActivateGameOverlayToUser, void(char const* dialog, uint64_t user));
MX_STEAM_METHOD(Friends, ActivateGameOverlayToWebPage, void(char const* url));
MX_STEAM_METHOD(Friends, ActivateGameOverlayToStore, void(AppId_t app, int32_t flag));

// Screenshots.
MX_STEAM_METHOD(Screenshots, HookScreenshots, void(bool hook));
// The handle is 0 when no call could be made.
MX_STEAM_METHOD(Screenshots, AddScreenshotToLibrary,
                ScreenshotHandle(char const* file, char const* thumbnail, int32_t width, int32_t height));

// Cloud files.
MX_STEAM_METHOD(RemoteStorage, FileWrite, bool(char const* name, void const* data, int32_t size));
// Returns the number of bytes read, which callers compare with the size they asked for.
MX_STEAM_METHOD(RemoteStorage, FileRead, int32_t(char const* name, void* data, int32_t size));
MX_STEAM_METHOD(RemoteStorage, FileForget, bool(char const* name));
MX_STEAM_METHOD(RemoteStorage, FileDelete, bool(char const* name));
// The call handle is 0 when no request was made, including when the interface is missing; callers
// treat 0 as a request that never answers.
MX_STEAM_METHOD(RemoteStorage, FileShare, SteamAPICall_t(char const* name));
MX_STEAM_METHOD(RemoteStorage, SetSyncPlatforms, bool(char const* name, uint32_t platforms));
MX_STEAM_METHOD(RemoteStorage, FileExists, bool(char const* name));
MX_STEAM_METHOD(RemoteStorage, FilePersisted, bool(char const* name));
MX_STEAM_METHOD(RemoteStorage, GetFileSize, int32_t(char const* name));
// Both counts are out-parameters that stay at the caller's starting values when the function is
// not reached.
MX_STEAM_METHOD(RemoteStorage, GetQuota, bool(int32_t* total, int32_t* available));
MX_STEAM_METHOD(RemoteStorage, IsCloudEnabledForAccount, bool());
MX_STEAM_METHOD(RemoteStorage, IsCloudEnabledForApp, bool());
// Eight arguments in the library's order; the older publish path passes 0 and null for visibility,
// tags and file type.
MX_STEAM_METHOD(RemoteStorage, PublishWorkshopFile,
                SteamAPICall_t(char const* file, char const* preview, AppId_t consumerApp, char const* title,
                               char const* description, int32_t visibility,
                               SteamParamStringArray_t const* tags, int32_t fileType));
// Downloads the content to a full local path; steam_ugc.cpp passes a save-area path and a priority
// of 0.
MX_STEAM_METHOD(RemoteStorage, UGCDownloadToLocation,
                SteamAPICall_t(UGCHandle_t content, char const* location, uint32_t priority));

// User-generated content.
MX_STEAM_METHOD(UGC, CreateQueryUserUGCRequest,
                UGCQueryHandle_t(uint32_t account, int32_t listType, int32_t matchingType, int32_t sortOrder,
                                 AppId_t creatorApp, AppId_t consumerApp, uint32_t page));
// Here the page comes last; the wrappers in steam_ugc.cpp take it in another position and reorder
// it.
MX_STEAM_METHOD(UGC, CreateQueryAllUGCRequest,
                UGCQueryHandle_t(int32_t queryType, int32_t matchingType, AppId_t creatorApp,
                                 AppId_t consumerApp, uint32_t page));
// The query handle stays in use after sending; the handler in steam_ugc.cpp releases it when it
// goes.
MX_STEAM_METHOD(UGC, SendQueryUGCRequest, SteamAPICall_t(UGCQueryHandle_t query));
// index runs from 0 to the returned count minus 1, and the record is filled into the caller's
// storage.
MX_STEAM_METHOD(UGC, GetQueryUGCResult,
                bool(UGCQueryHandle_t query, uint32_t index, SteamUGCDetails_t* details));
MX_STEAM_METHOD(UGC, ReleaseQueryUGCRequest, bool(UGCQueryHandle_t query));
MX_STEAM_METHOD(UGC, AddRequiredTag, bool(UGCQueryHandle_t query, char const* tag));
MX_STEAM_METHOD(UGC, AddExcludedTag, bool(UGCQueryHandle_t query, char const* tag));
MX_STEAM_METHOD(UGC, SetReturnLongDescription, bool(UGCQueryHandle_t query, bool on));
MX_STEAM_METHOD(UGC, SetReturnTotalOnly, bool(UGCQueryHandle_t query, bool on));
// The maximum age of a cached answer, in seconds.
MX_STEAM_METHOD(UGC, SetAllowCachedResponse, bool(UGCQueryHandle_t query, uint32_t maxAgeSeconds));
MX_STEAM_METHOD(UGC, SetCloudFileNameFilter, bool(UGCQueryHandle_t query, char const* name));
MX_STEAM_METHOD(UGC, SetMatchAnyTag, bool(UGCQueryHandle_t query, bool on));
MX_STEAM_METHOD(UGC, SetSearchText, bool(UGCQueryHandle_t query, char const* text));
MX_STEAM_METHOD(UGC, SetRankedByTrendDays, bool(UGCQueryHandle_t query, uint32_t days));
MX_STEAM_METHOD(UGC, RequestUGCDetails, SteamAPICall_t(PublishedFileId_t item, uint32_t maxAgeSeconds));
MX_STEAM_METHOD(UGC, CreateItem, SteamAPICall_t(AppId_t consumerApp, int32_t fileType));
// The update handle is 0 when no call could be made; the item setters then take 0 as their handle.
MX_STEAM_METHOD(UGC, StartItemUpdate, UGCUpdateHandle_t(AppId_t consumerApp, PublishedFileId_t item));
MX_STEAM_METHOD(UGC, SetItemTitle, bool(UGCUpdateHandle_t update, char const* title));
MX_STEAM_METHOD(UGC, SetItemDescription, bool(UGCUpdateHandle_t update, char const* description));
MX_STEAM_METHOD(UGC, SetItemVisibility, bool(UGCUpdateHandle_t update, int32_t visibility));
// The tag list goes by pointer; steam_ugc.cpp builds it on its own stack for this one call.
MX_STEAM_METHOD(UGC, SetItemTags, bool(UGCUpdateHandle_t update, SteamParamStringArray_t const* tags));
MX_STEAM_METHOD(UGC, SetItemContent, bool(UGCUpdateHandle_t update, char const* folder));
MX_STEAM_METHOD(UGC, SetItemPreview, bool(UGCUpdateHandle_t update, char const* file));
MX_STEAM_METHOD(UGC, SubmitItemUpdate, SteamAPICall_t(UGCUpdateHandle_t update, char const* note));
// Returns a status code and fills the two byte counters; steam_ugc.cpp names codes 0 to 5.
MX_STEAM_METHOD(UGC, GetItemUpdateProgress,
                int32_t(UGCUpdateHandle_t update, uint64_t* processed, uint64_t* total));
MX_STEAM_METHOD(UGC, SubscribeItem, SteamAPICall_t(PublishedFileId_t item));
MX_STEAM_METHOD(UGC, UnsubscribeItem, SteamAPICall_t(PublishedFileId_t item));
MX_STEAM_METHOD(UGC, GetNumSubscribedItems, uint32_t());
// Returns how many ids were written, at most maxEntries.
MX_STEAM_METHOD(UGC, GetSubscribedItems, uint32_t(PublishedFileId_t* items, uint32_t maxEntries));
// Returns the STEAM_ITEM_* bits, or 0 when the call cannot be made.
MX_STEAM_METHOD(UGC, GetItemState, uint32_t(PublishedFileId_t item));
// The folder is written into the caller's buffer of folderSize bytes.
MX_STEAM_METHOD(UGC, GetItemInstallInfo,
                bool(PublishedFileId_t item, uint64_t* sizeOnDisk, char* folder, uint32_t folderSize,
                     uint32_t* timeStamp));
MX_STEAM_METHOD(UGC, GetItemDownloadInfo,
                bool(PublishedFileId_t item, uint64_t* downloaded, uint64_t* total));

// Statistics, achievements and leaderboards.
MX_STEAM_METHOD(UserStats, RequestCurrentStats, bool());
MX_STEAM_METHOD(UserStats, StoreStats, bool());
MX_STEAM_METHOD(UserStats, SetAchievement, bool(char const* name));
MX_STEAM_METHOD(UserStats, ClearAchievement, bool(char const* name));
MX_STEAM_METHOD(UserStats, GetAchievement, bool(char const* name, bool* achieved));
MX_STEAM_METHOD(UserStats, SetStatInt32, bool(char const* name, int32_t value));
MX_STEAM_METHOD(UserStats, SetStatFloat, bool(char const* name, float value));
MX_STEAM_METHOD(UserStats, GetStatInt32, bool(char const* name, int32_t* value));
MX_STEAM_METHOD(UserStats, GetStatFloat, bool(char const* name, float* value));
// The count is a float and the session length a double, as the pointer type requires.
MX_STEAM_METHOD(UserStats, UpdateAvgRateStat, bool(char const* name, float countThisSession, double sessionLength));
MX_STEAM_METHOD(UserStats, ResetAllStats, bool(bool achievementsToo));
MX_STEAM_METHOD(UserStats, FindLeaderboard, SteamAPICall_t(char const* name));
// Sort and display kinds go as 32-bit integers.
MX_STEAM_METHOD(UserStats, FindOrCreateLeaderboard, SteamAPICall_t(char const* name, int32_t sort, int32_t display));
MX_STEAM_METHOD(UserStats, GetLeaderboardName, char const*(uint64_t board));
MX_STEAM_METHOD(UserStats, UploadLeaderboardScore,
                SteamAPICall_t(uint64_t board, int32_t method, int32_t score, int32_t const* details, int32_t count));
MX_STEAM_METHOD(UserStats, DownloadLeaderboardEntries,
                SteamAPICall_t(uint64_t board, int32_t kind, int32_t start, int32_t end));
MX_STEAM_METHOD(UserStats, GetDownloadedLeaderboardEntry,
                bool(uint64_t entries, int32_t index, LeaderboardEntry_t* entry, int32_t* details, int32_t maxDetails));

#undef MX_STEAM_METHOD

// The check the stand-in library makes of its definitions: a method and a function of matching types.
template <typename R, typename... A>
constexpr bool Declares(SteamMethod<R(A...)> const&, R (*)(void*, A...)) {
  // Only reached when one R and one argument list fit both parameters; a function whose types
  // differ fails deduction and so fails to compile.
  return true;
}

}  // namespace steam
