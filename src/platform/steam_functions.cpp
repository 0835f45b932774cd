/*
 * Implements the scripts' steam_* built-ins and registers them into the built-in function table.
 * Each handler either answers from one of the layer's service functions or sets a fixed
 * not-available value of the answer's kind. Answers are reals (booleans as 1 or 0), strings, or
 * 64-bit integers for user ids and UGC handles, which doubles could round. InitSteamFunctions
 * starts the layer and then adds the rows of kSteamFunctions in order, so a row's position decides
 * its built-in index.
 */
#include "platform/steam_functions.h"

#include <string>

#include "code/builtin_args.h"
#include "code/builtin_result.h"
#include "core/memory_manager.h"
#include "platform/platform_lifecycle.h"
#include "platform/registration.h"
#include "platform/steam_friends.h"
#include "platform/steam_leaderboards.h"
#include "platform/steam_lifecycle.h"
#include "platform/steam_remote_storage.h"
#include "platform/steam_ugc.h"
#include "platform/steam_user_stats.h"

namespace {

// An argument the call did not pass is absent, read as the getters' neutral value.
int64_t ArgInt64(int argc, RValue* args, int i) { return i < argc ? QJGetInt64(args, i) : 0; }

// Releases the result's previous contents before retyping it. The full 64-bit value is kept, where
// a double would round anything above 2^53.
void SetInt64(RValue& result, int64_t value) {
  FREE_RValue(&result);
  result.kind = VALUE_INT64;
  result.v64 = value;
}

// The answers of an operation that is not available.
void NotAvailableR(RValue& result) { Result_SetReal(result, -1.0); }
// Real 0 instead of -1; used by the browser, user and store overlay handlers and by the user
// persona-name handler.
void NotAvailableZ(RValue& result) { Result_SetReal(result, 0.0); }
// An empty string, for handlers whose answer is text.
void NotAvailableS(RValue& result) { QJCreateString(&result, ""); }
// A 64-bit -1, for handlers that answer handles as 64-bit integers.
void NotAvailableL(RValue& result) { SetInt64(result, -1); }

// Booleans reach scripts as real 1 or 0.
void SetBool(RValue& result, bool value) { Result_SetReal(result, value ? 1.0 : 0.0); }

// The operation's number while the layer is up, else real -1.
template <typename F>
void AnswerR(RValue& result, F operation) {
  // The operation runs only inside the test, so nothing of the layer is touched while it is down.
  // Its return value is converted to double for Result_SetReal.
  if (Steam_IsInitialised())
    Result_SetReal(result, operation());
  else
    NotAvailableR(result);
}

// The four upload forms: "keep best" unless forced, details from a buffer when its index is 0 or more.
void Upload(RValue& result, char const* name, int32_t score, int32_t buffer, bool force) {
  // The lambda captures by reference and runs before Upload returns, so the captured arguments are
  // still alive. For example, steam_upload_score passes buffer -1 and force false, while
  // steam_upload_score_buffer_ext takes both from its arguments.
  AnswerR(result, [&] { return Steam_UserStats_UploadScore(name, score, buffer, force); });
}

}  // namespace

// Every handler reads its arguments with the runner's getters (a wrong kind is the fatal argument error),
// then, only while the layer is up, answers through its operation (steam_friends.h, steam_remote_storage.h,
// steam_ugc.h, steam_user_stats.h, steam_leaderboards.h); otherwise it answers its not-available value.
MX_BUILTIN(F_Steam_ActivateOverlay) {
  // Any integer reaches Steam_Friends_ActivateGameOverlay, which answers false outside 0 to 5:
  // steam_activate_overlay(9) gives 0 while the layer is up and -1 while it is down.
  int const page = ArgInt32(argc, args, 0);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  SetBool(result, Steam_Friends_ActivateGameOverlay(page));
}
MX_BUILTIN(F_Steam_OverlayEnabled) {
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  SetBool(result, Steam_Utils_IsOverlayEnabled());
}
// The flag comes from the overlay callback in steam_friends, so it reads 0 until the library first
// reports the overlay as shown.
MX_BUILTIN(F_Steam_OverlayActive) {
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  SetBool(result, Steam_Friends_IsOverlayActive());
}
// While the layer is down the answer is ""; while it is up but without the friends interface, the
// service answers "Unknown".
MX_BUILTIN(F_Steam_GetPersonalName) {
  if (!Steam_IsInitialised()) return NotAvailableS(result);
  QJCreateString(&result, Steam_Friends_GetPersonaName().c_str());
}
// Never answers -1: 1 while the layer is up, 0 otherwise.
MX_BUILTIN(F_Steam_Initialised) {
  Result_SetReal(result, Steam_IsInitialised() ? 1.0 : 0.0);
}
MX_BUILTIN(F_Steam_IsCloudEnabledForApp) {
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  SetBool(result, Steam_RemoteStorage_IsCloudEnabledForApp());
}
// The account and app settings are separate services; each answers 1 or 0 while up and -1 while
// down.
MX_BUILTIN(F_Steam_IsCloudEnabledForAccount) {
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  SetBool(result, Steam_RemoteStorage_IsCloudEnabledForAccount());
}
MX_BUILTIN(F_Steam_FilePersisted) {
  char const* name = ArgString(argc, args, 0);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  SetBool(result, Steam_RemoteStorage_FilePersisted(name));
}
// The service's quota number is passed through as a real.
MX_BUILTIN(F_Steam_GetQuotaTotal) {
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  Result_SetReal(result, Steam_RemoteStorage_GetQuotaTotal());
}
// The free quota works like the total: the service's number as a real, or -1 while down.
MX_BUILTIN(F_Steam_GetQuotaFree) {
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  Result_SetReal(result, Steam_RemoteStorage_GetQuotaFree());
}
MX_BUILTIN(F_Steam_FileWrite) {
  char const* name = ArgString(argc, args, 0);
  char const* text = ArgString(argc, args, 1);
  // The size is passed as read; how much of the text is written is left to
  // Steam_RemoteStorage_FileWrite.
  int32_t const size = ArgInt32(argc, args, 2);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  SetBool(result, Steam_RemoteStorage_FileWrite(name, text, size));
}
// Two names in the order the service takes them: the cloud file first, then the local file.
MX_BUILTIN(F_Steam_FileWriteFile) {
  char const* name = ArgString(argc, args, 0);
  char const* local = ArgString(argc, args, 1);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  SetBool(result, Steam_RemoteStorage_FileWriteFile(name, local));
}
MX_BUILTIN(F_Steam_FileRead) {
  char const* name = ArgString(argc, args, 0);
  if (!Steam_IsInitialised()) return NotAvailableS(result);
  std::string text;
  Steam_RemoteStorage_FileRead(name, text);  // none reads as ""
  QJCreateString(&result, text.c_str());
}
MX_BUILTIN(F_Steam_FileDelete) {
  char const* name = ArgString(argc, args, 0);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  SetBool(result, Steam_RemoteStorage_FileDelete(name));
}
MX_BUILTIN(F_Steam_FileExists) {
  char const* name = ArgString(argc, args, 0);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  SetBool(result, Steam_RemoteStorage_FileExists(name));
}
MX_BUILTIN(F_Steam_FileSize) {
  char const* name = ArgString(argc, args, 0);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  // The size is answered as a real, whatever the service returns.
  Result_SetReal(result, Steam_RemoteStorage_FileSize(name));
}
MX_BUILTIN(F_Steam_FileShare) {
  char const* name = ArgString(argc, args, 0);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  SetBool(result, Steam_RemoteStorage_FileShare(name));
}
MX_BUILTIN(F_Steam_PublishWorkshopFile) {
  char const* file = ArgString(argc, args, 0);
  char const* preview = ArgString(argc, args, 1);
  char const* title = ArgString(argc, args, 2);
  char const* description = ArgString(argc, args, 3);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  Result_SetReal(result, Steam_RemoteStorage_PublishWorkshopFile(file, preview, title, description));
}
// The service clears the flag on reading it, so scripts see 1 once per store request.
MX_BUILTIN(F_Steam_IsScreenshotRequested) {
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  SetBool(result, Steam_Screenshots_IsScreenshotRequested());
}
MX_BUILTIN(F_Steam_SendScreenshotToSteam) {
  char const* file = ArgString(argc, args, 0);
  int32_t const width = ArgInt32(argc, args, 1);
  int32_t const height = ArgInt32(argc, args, 2);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  // The 64-bit screenshot handle is answered as a real, and the service's -1 for a missing file
  // passes through unchanged.
  Result_SetReal(result, static_cast<double>(Steam_Screenshots_SendScreenshotToSteam(file, width, height)));
}
MX_BUILTIN(F_Steam_IsLoggedOn) {
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  SetBool(result, Steam_User_IsLoggedOn());
}
MX_BUILTIN(F_Steam_GetSteamID) {
  if (!Steam_IsInitialised()) return NotAvailableL(result);
  // SetInt64 keeps the id whole. While down, the answer is a 64-bit -1 rather than a real -1.
  SetInt64(result, static_cast<int64_t>(Steam_User_GetSteamID()));
}
MX_BUILTIN(F_SteamCurrentGameLanguage) {
  if (!Steam_IsInitialised()) return NotAvailableS(result);
  QJCreateString(&result, Steam_Apps_CurrentGameLanguage().c_str());
}
MX_BUILTIN(F_SteamAvailableGameLanguages) {
  if (!Steam_IsInitialised()) return NotAvailableS(result);
  QJCreateString(&result, Steam_Apps_AvailableGameLanguages().c_str());
}
MX_BUILTIN(F_Steam_ActivateOverlayBrowser) {
  char const* url = ArgString(argc, args, 0);
  // While down the answer is real 0, as for the user and store overlays below, not -1.
  if (!Steam_IsInitialised()) return NotAvailableZ(result);
  SetBool(result, Steam_Friends_ActivateOverlayBrowser(url));
}
MX_BUILTIN(F_Steam_ActivateOverlayUser) {
  char const* dialog = ArgString(argc, args, 0);
  // The user id is read as 64 bits and reinterpreted as unsigned, so a negative script value
  // becomes an id above 2^63.
  int64_t const user = ArgInt64(argc, args, 1);
  if (!Steam_IsInitialised()) return NotAvailableZ(result);
  SetBool(result, Steam_Friends_ActivateOverlayUser(dialog, static_cast<uint64_t>(user)));
}
MX_BUILTIN(F_Steam_ActivateOverlayStore) {
  int32_t const app = ArgInt32(argc, args, 0);
  if (!Steam_IsInitialised()) return NotAvailableZ(result);
  // Read as a signed 32-bit number and passed as unsigned; for example, -1 becomes 4294967295.
  SetBool(result, Steam_Friends_ActivateOverlayStore(static_cast<uint32_t>(app)));
}
MX_BUILTIN(F_Steam_GetUserPersonaName) {
  int64_t const user = ArgInt64(argc, args, 0);
  if (!Steam_IsInitialised()) return NotAvailableZ(result);
  // While the layer is up the answer is always a new request id, whether or not an event is posted
  // for it.
  Result_SetReal(result, Steam_Friends_GetUserPersonaName(static_cast<uint64_t>(user)));
}
// From here on the AnswerR form is used: the service call sits in a lambda that runs only while
// the layer is up, and -1 is answered otherwise.
MX_BUILTIN(F_Steam_SetAchievement) {
  char const* name = ArgString(argc, args, 0);
  AnswerR(result, [&] { return Steam_UserStats_SetAchievement(name); });
}
// Get, set and clear all go through AnswerR, so each answers -1 while the layer is down.
MX_BUILTIN(F_Steam_GetAchievement) {
  char const* name = ArgString(argc, args, 0);
  AnswerR(result, [&] { return Steam_UserStats_GetAchievement(name); });
}
MX_BUILTIN(F_Steam_ClearAchievement) {
  char const* name = ArgString(argc, args, 0);
  AnswerR(result, [&] { return Steam_UserStats_ClearAchievement(name); });
}
MX_BUILTIN(F_Steam_SetStatInt) {
  char const* name = ArgString(argc, args, 0);
  int32_t const value = ArgInt32(argc, args, 1);
  AnswerR(result, [&] { return Steam_UserStats_SetStatInt(name, value); });
}
MX_BUILTIN(F_Steam_SetStatFloat) {
  char const* name = ArgString(argc, args, 0);
  double const value = ArgReal(argc, args, 1);
  // The real is narrowed to float before it reaches the service; for example, 0.1 becomes
  // 0.100000001490116.
  AnswerR(result, [&] { return Steam_UserStats_SetStatFloat(name, static_cast<float>(value)); });
}
MX_BUILTIN(F_Steam_SetStatAvgRate) {
  char const* name = ArgString(argc, args, 0);
  double const count = ArgReal(argc, args, 1);
  double const length = ArgReal(argc, args, 2);
  // The count is narrowed to float while the length stays a double.
  AnswerR(result, [&] { return Steam_UserStats_SetStatAvgRate(name, static_cast<float>(count), length); });
}
MX_BUILTIN(F_Steam_GetStatInt) {
  char const* name = ArgString(argc, args, 0);
  AnswerR(result, [&] { return Steam_UserStats_GetStatInt(name); });
}
MX_BUILTIN(F_Steam_GetStatFloat) {
  char const* name = ArgString(argc, args, 0);
  AnswerR(result, [&] { return Steam_UserStats_GetStatFloat(name); });
}
MX_BUILTIN(F_Steam_GetStatAvgRate) {
  char const* name = ArgString(argc, args, 0);
  AnswerR(result, [&] { return Steam_UserStats_GetStatAvgRate(name); });
}
// Unlike the other stat handlers, neither state writes an answer: there is no -1 while down, and
// nothing is stored while up.
MX_BUILTIN(F_Steam_ResetAllStats) {
  // The answer is never stored.
  if (Steam_IsInitialised()) Steam_UserStats_ResetAllStats();
}
MX_BUILTIN(F_Steam_ResetAllStatsAchievements) {
  // The answer is never stored.
  if (Steam_IsInitialised()) Steam_UserStats_ResetAllStatsAndAchievements();
}
// Takes no arguments and answers the service's readiness number, or -1 while down.
MX_BUILTIN(F_Steam_StatsReady) {
  AnswerR(result, [&] { return Steam_UserStats_StatsReady(); });
}
MX_BUILTIN(F_Steam_CreateLeaderboard) {
  char const* name = ArgString(argc, args, 0);
  int32_t const sort = ArgInt32(argc, args, 1);
  int32_t const display = ArgInt32(argc, args, 2);
  // sort and display are passed as the raw integers the script gave.
  AnswerR(result, [&] { return Steam_UserStats_CreateLeaderboard(name, sort, display); });
}
MX_BUILTIN(F_Steam_UploadScore) {
  char const* name = ArgString(argc, args, 0);
  int32_t const score = ArgInt32(argc, args, 1);
  Upload(result, name, score, -1, false);
}
MX_BUILTIN(F_Steam_DownloadScoresUserRange) {
  char const* name = ArgString(argc, args, 0);
  int32_t const start = ArgInt32(argc, args, 1);
  int32_t const end = ArgInt32(argc, args, 2);
  // start and end are passed as given, and the answer is the service's number for the request as a
  // real.
  AnswerR(result, [&] { return Steam_UserStats_DownloadScoresAroundUser(name, start, end); });
}
MX_BUILTIN(F_Steam_DownloadScores) {
  char const* name = ArgString(argc, args, 0);
  int32_t const start = ArgInt32(argc, args, 1);
  int32_t const end = ArgInt32(argc, args, 2);
  AnswerR(result, [&] { return Steam_UserStats_DownloadScores(name, start, end); });
}
MX_BUILTIN(F_Steam_DownloadFriendsScores) {
  char const* name = ArgString(argc, args, 0);
  // Only the board name is needed to download friends' scores.
  AnswerR(result, [&] { return Steam_UserStats_DownloadFriendsScores(name); });
}
MX_BUILTIN(F_Steam_UploadScoreBuffer) {
  char const* name = ArgString(argc, args, 0);
  int32_t const score = ArgInt32(argc, args, 1);
  int32_t const buffer = ArgInt32(argc, args, 2);
  // Like steam_upload_score, with the buffer index taken from the third argument and no forced
  // upload.
  Upload(result, name, score, buffer, false);
}
MX_BUILTIN(F_Steam_UploadScoreExt) {
  char const* name = ArgString(argc, args, 0);
  int32_t const score = ArgInt32(argc, args, 1);
  // The third argument, read as a boolean, asks for a forced upload in place of keeping the best
  // score.
  bool const force = ArgBool(argc, args, 2);
  Upload(result, name, score, -1, force);
}
MX_BUILTIN(F_Steam_UploadScoreBufferExt) {
  char const* name = ArgString(argc, args, 0);
  int32_t const score = ArgInt32(argc, args, 1);
  int32_t const buffer = ArgInt32(argc, args, 2);
  bool const force = ArgBool(argc, args, 3);
  // The fullest form: the script gives both the buffer index and the force flag.
  Upload(result, name, score, buffer, force);
}
MX_BUILTIN(F_Steam_GetAppId) {
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  Result_SetReal(result, Steam_Utils_GetAppId());
}
MX_BUILTIN(F_Steam_GetUserAccountId) {
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  // The low 32 bits of the user's id, which a real holds exactly.
  Result_SetReal(result, Steam_User_GetAccountID());
}
MX_BUILTIN(F_Steam_UGCDownload) {
  int64_t const content = ArgInt64(argc, args, 0);
  char const* name = ArgString(argc, args, 1);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  Result_SetReal(result, Steam_Ugc_Download(static_cast<uint64_t>(content), name));
}
MX_BUILTIN(F_SteamUGC_CreateItem) {
  int32_t const app = ArgInt32(argc, args, 0);
  int32_t const fileType = ArgInt32(argc, args, 1);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  // The app id is read signed and cast to unsigned; the file type is passed as an int.
  Result_SetReal(result, Steam_Ugc_CreateItem(static_cast<uint32_t>(app), fileType));
}
MX_BUILTIN(F_SteamUGC_StartItemUpdate) {
  int32_t const app = ArgInt32(argc, args, 0);
  int64_t const item = ArgInt64(argc, args, 1);
  if (!Steam_IsInitialised()) return;  // the result is left as it was
  // The update handle is 64 bits, so it is answered as an integer, and scripts pass it back to the
  // steam_ugc_set_item_* calls.
  SetInt64(result, static_cast<int64_t>(Steam_Ugc_StartItemUpdate(static_cast<uint32_t>(app), static_cast<uint64_t>(item))));
}
MX_BUILTIN(F_SteamUGC_SetItemTitle) {
  int64_t const update = ArgInt64(argc, args, 0);
  char const* text = ArgString(argc, args, 1);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  // The update handle from steam_ugc_start_item_update arrives as a 64-bit argument and is cast to
  // unsigned.
  SetBool(result, Steam_Ugc_SetItemTitle(static_cast<uint64_t>(update), text));
}
MX_BUILTIN(F_SteamUGC_SetItemDesc) {
  int64_t const update = ArgInt64(argc, args, 0);
  char const* text = ArgString(argc, args, 1);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  SetBool(result, Steam_Ugc_SetItemDesc(static_cast<uint64_t>(update), text));
}
MX_BUILTIN(F_SteamUGC_SetItemVis) {
  int64_t const update = ArgInt64(argc, args, 0);
  int32_t const visibility = ArgInt32(argc, args, 1);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  // visibility is the script's integer, passed on unchanged.
  SetBool(result, Steam_Ugc_SetItemVis(static_cast<uint64_t>(update), visibility));
}
MX_BUILTIN(F_SteamUGC_SetItemTags) {
  int64_t const update = ArgInt64(argc, args, 0);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  // The tags are passed as the raw argument value from ArgValue. Unlike the other arguments here,
  // it is read only after the state test.
  SetBool(result, Steam_Ugc_SetItemTags(static_cast<uint64_t>(update), ArgValue(argc, args, 1)));
}
MX_BUILTIN(F_SteamUGC_SetItemContent) {
  int64_t const update = ArgInt64(argc, args, 0);
  char const* text = ArgString(argc, args, 1);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  SetBool(result, Steam_Ugc_SetItemContent(static_cast<uint64_t>(update), text));
}
MX_BUILTIN(F_SteamUGC_SetItemPreview) {
  int64_t const update = ArgInt64(argc, args, 0);
  char const* text = ArgString(argc, args, 1);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  SetBool(result, Steam_Ugc_SetItemPreview(static_cast<uint64_t>(update), text));
}
MX_BUILTIN(F_SteamUGC_SubmitItemUpdate) {
  int64_t const update = ArgInt64(argc, args, 0);
  char const* note = ArgString(argc, args, 1);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  // Submitting answers the service's number as a real; the second argument is read as a string.
  Result_SetReal(result, Steam_Ugc_SubmitItemUpdate(static_cast<uint64_t>(update), note));
}
MX_BUILTIN(F_SteamUGC_GetItemUpdateProgress) {
  int64_t const update = ArgInt64(argc, args, 0);
  int32_t const map = ArgInt32(argc, args, 1);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  Result_SetReal(result, Steam_Ugc_GetItemUpdateProgress(static_cast<uint64_t>(update), map));
}
MX_BUILTIN(F_SteamUGC_SubscribeItem) {
  int64_t const item = ArgInt64(argc, args, 0);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  // Subscribing and unsubscribing both take the 64-bit item id and answer the service's number as
  // a real.
  Result_SetReal(result, Steam_Ugc_SubscribeItem(static_cast<uint64_t>(item)));
}
MX_BUILTIN(F_SteamUGC_UnsubscribeItem) {
  int64_t const item = ArgInt64(argc, args, 0);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  Result_SetReal(result, Steam_Ugc_UnsubscribeItem(static_cast<uint64_t>(item)));
}
MX_BUILTIN(F_SteamUGC_GetNumSubscribedItems) {
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  Result_SetReal(result, Steam_Ugc_NumSubscribedItems());
}
MX_BUILTIN(F_SteamUGC_GetSubscribedItems) {
  int32_t const list = ArgInt32(argc, args, 0);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  // The list argument is the script's integer, handed to the service unchanged.
  Result_SetReal(result, Steam_Ugc_GetSubscribedItems(list));
}
MX_BUILTIN(F_SteamUGC_GetItemInstallInfo) {
  int64_t const item = ArgInt64(argc, args, 0);
  int32_t const map = ArgInt32(argc, args, 1);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  // Install info and update info both take the item id and a second integer, and answer the
  // service's number.
  Result_SetReal(result, Steam_Ugc_GetItemInstallInfo(static_cast<uint64_t>(item), map));
}
MX_BUILTIN(F_SteamUGC_GetItemUpdateInfo) {
  int64_t const item = ArgInt64(argc, args, 0);
  int32_t const map = ArgInt32(argc, args, 1);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  Result_SetReal(result, Steam_Ugc_GetItemUpdateInfo(static_cast<uint64_t>(item), map));
}
MX_BUILTIN(F_SteamUGC_RequestItemDetails) {
  int64_t const item = ArgInt64(argc, args, 0);
  int32_t const maxAge = ArgInt32(argc, args, 1);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  // maxAge is read signed and passed unsigned, so -1 becomes 4294967295.
  Result_SetReal(result, Steam_Ugc_RequestItemDetails(static_cast<uint64_t>(item), static_cast<uint32_t>(maxAge)));
}
MX_BUILTIN(F_SteamUGC_CreateQueryUser) {
  int32_t const list = ArgInt32(argc, args, 0);
  int32_t const matching = ArgInt32(argc, args, 1);
  int32_t const sort = ArgInt32(argc, args, 2);
  int32_t const page = ArgInt32(argc, args, 3);
  // Query handles are 64 bits, so both the handle and the not-available -1 are answered as 64-bit
  // integers.
  if (!Steam_IsInitialised()) return NotAvailableL(result);
  SetInt64(result, static_cast<int64_t>(Steam_Ugc_CreateQueryUser(list, matching, sort, static_cast<uint32_t>(page))));
}
MX_BUILTIN(F_SteamUGC_CreateQueryUserEx) {
  int32_t const list = ArgInt32(argc, args, 0);
  int32_t const matching = ArgInt32(argc, args, 1);
  int32_t const sort = ArgInt32(argc, args, 2);
  int32_t const page = ArgInt32(argc, args, 3);
  int32_t const account = ArgInt32(argc, args, 4);
  int32_t const creator = ArgInt32(argc, args, 5);
  int32_t const consumer = ArgInt32(argc, args, 6);
  if (!Steam_IsInitialised()) return NotAvailableL(result);
  // The seven arguments are list, matching, sort, page, account, creator and consumer, in that
  // order; the last four are cast to unsigned.
  SetInt64(result, static_cast<int64_t>(Steam_Ugc_CreateQueryUserEx(
                       list, matching, sort, static_cast<uint32_t>(page), static_cast<uint32_t>(account),
                       static_cast<uint32_t>(creator), static_cast<uint32_t>(consumer))));
}
MX_BUILTIN(F_SteamUGC_CreateQueryAll) {
  int32_t const type = ArgInt32(argc, args, 0);
  int32_t const matching = ArgInt32(argc, args, 1);
  int32_t const page = ArgInt32(argc, args, 2);
  if (!Steam_IsInitialised()) return NotAvailableL(result);
  // The all-items query passes type and matching as signed ints and only the page as unsigned.
  SetInt64(result, static_cast<int64_t>(Steam_Ugc_CreateQueryAll(type, matching, static_cast<uint32_t>(page))));
}
MX_BUILTIN(F_SteamUGC_CreateQueryAllEx) {
  int32_t const type = ArgInt32(argc, args, 0);
  int32_t const matching = ArgInt32(argc, args, 1);
  int32_t const page = ArgInt32(argc, args, 2);
  int32_t const creator = ArgInt32(argc, args, 3);
  int32_t const consumer = ArgInt32(argc, args, 4);
  if (!Steam_IsInitialised()) return NotAvailableL(result);
  SetInt64(result, static_cast<int64_t>(Steam_Ugc_CreateQueryAllEx(type, matching, static_cast<uint32_t>(page),
                                                                   static_cast<uint32_t>(creator),
                                                                   static_cast<uint32_t>(consumer))));
}
MX_BUILTIN(F_SteamUGC_QuerySetCloudFilenameFilter) {
  int64_t const query = ArgInt64(argc, args, 0);
  char const* text = ArgString(argc, args, 1);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  // Each query setter takes the 64-bit handle from a create_query call and answers 1 or 0 while
  // up, -1 while down.
  SetBool(result, Steam_Ugc_QuerySetCloudFileFilter(static_cast<uint64_t>(query), text));
}
MX_BUILTIN(F_SteamUGC_QuerySetMatchAnyTag) {
  int64_t const query = ArgInt64(argc, args, 0);
  bool const on = ArgBool(argc, args, 1);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  // ArgBool turns the second argument into the on or off switch.
  SetBool(result, Steam_Ugc_QuerySetMatchAnyTag(static_cast<uint64_t>(query), on));
}
MX_BUILTIN(F_SteamUGC_QuerySetSearchText) {
  int64_t const query = ArgInt64(argc, args, 0);
  char const* text = ArgString(argc, args, 1);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  SetBool(result, Steam_Ugc_QuerySetSearchText(static_cast<uint64_t>(query), text));
}
MX_BUILTIN(F_SteamUGC_QuerySetRankedByTrendDays) {
  int64_t const query = ArgInt64(argc, args, 0);
  int32_t const value = ArgInt32(argc, args, 1);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  SetBool(result, Steam_Ugc_QuerySetRankedByTrendDays(static_cast<uint64_t>(query), static_cast<uint32_t>(value)));
}
MX_BUILTIN(F_SteamUGC_QueryAddRequiredTag) {
  int64_t const query = ArgInt64(argc, args, 0);
  char const* text = ArgString(argc, args, 1);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  SetBool(result, Steam_Ugc_QueryAddRequiredTag(static_cast<uint64_t>(query), text));
}
MX_BUILTIN(F_SteamUGC_QueryAddExcludedTag) {
  int64_t const query = ArgInt64(argc, args, 0);
  char const* text = ArgString(argc, args, 1);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  SetBool(result, Steam_Ugc_QueryAddExcludedTag(static_cast<uint64_t>(query), text));
}
MX_BUILTIN(F_SteamUGC_SetReturnLongDesc) {
  int64_t const query = ArgInt64(argc, args, 0);
  bool const on = ArgBool(argc, args, 1);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  // The long-description switch works like match-any-tag: a boolean argument, answered as 1 or 0.
  SetBool(result, Steam_Ugc_QuerySetReturnLongDesc(static_cast<uint64_t>(query), on));
}
MX_BUILTIN(F_SteamUGC_QuerySetReturnTotalOnly) {
  int64_t const query = ArgInt64(argc, args, 0);
  bool const on = ArgBool(argc, args, 1);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  SetBool(result, Steam_Ugc_QuerySetReturnTotalOnly(static_cast<uint64_t>(query), on));
}
MX_BUILTIN(F_SteamUGC_QuerySetAllowCachedResponse) {
  int64_t const query = ArgInt64(argc, args, 0);
  int32_t const value = ArgInt32(argc, args, 1);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  SetBool(result, Steam_Ugc_QuerySetAllowCachedResponse(static_cast<uint64_t>(query), static_cast<uint32_t>(value)));
}
MX_BUILTIN(F_SteamUGC_SendQuery) {
  int64_t const query = ArgInt64(argc, args, 0);
  if (!Steam_IsInitialised()) return NotAvailableR(result);
  // Sending answers the service's number as a real, although the query handle itself was 64 bits.
  Result_SetReal(result, Steam_Ugc_SendQuery(static_cast<uint64_t>(query)));
}
namespace {
// Every flag in this table is false. Rows are added in order, so inserting a row shifts the index
// of every row after it, while appending one leaves earlier indexes unchanged.
BuiltinRegistration const kSteamFunctions[] = {
    {"steam_activate_overlay", F_Steam_ActivateOverlay, 1, false},
    {"steam_is_overlay_enabled", F_Steam_OverlayEnabled, 0, false},
    {"steam_is_overlay_activated", F_Steam_OverlayActive, 0, false},
    {"steam_get_persona_name", F_Steam_GetPersonalName, 0, false},
    {"steam_initialised", F_Steam_Initialised, 0, false},
    {"steam_is_cloud_enabled_for_app", F_Steam_IsCloudEnabledForApp, 0, false},
    {"steam_is_cloud_enabled_for_account", F_Steam_IsCloudEnabledForAccount, 0, false},
    {"steam_file_persisted", F_Steam_FilePersisted, 1, false},
    {"steam_get_quota_total", F_Steam_GetQuotaTotal, 0, false},
    {"steam_get_quota_free", F_Steam_GetQuotaFree, 0, false},
    {"steam_file_write", F_Steam_FileWrite, 3, false},
    {"steam_file_write_file", F_Steam_FileWriteFile, 2, false},
    {"steam_file_read", F_Steam_FileRead, 1, false},
    {"steam_file_delete", F_Steam_FileDelete, 1, false},
    {"steam_file_exists", F_Steam_FileExists, 1, false},
    {"steam_file_size", F_Steam_FileSize, 1, false},
    {"steam_file_share", F_Steam_FileShare, 1, false},
    {"steam_publish_workshop_file", F_Steam_PublishWorkshopFile, 4, false},
    {"steam_is_screenshot_requested", F_Steam_IsScreenshotRequested, 0, false},
    {"steam_send_screenshot", F_Steam_SendScreenshotToSteam, 3, false},
    {"steam_is_user_logged_on", F_Steam_IsLoggedOn, 0, false},
    {"steam_get_user_steam_id", F_Steam_GetSteamID, 0, false},
    {"steam_current_game_language", F_SteamCurrentGameLanguage, 1, false},
    {"steam_available_languages", F_SteamAvailableGameLanguages, 1, false},
    {"steam_activate_overlay_browser", F_Steam_ActivateOverlayBrowser, 1, false},
    {"steam_activate_overlay_user", F_Steam_ActivateOverlayUser, 2, false},
    {"steam_activate_overlay_store", F_Steam_ActivateOverlayStore, 1, false},
    {"steam_get_user_persona_name", F_Steam_GetUserPersonaName, 1, false},
    {"steam_set_achievement", F_Steam_SetAchievement, 1, false},
    {"steam_get_achievement", F_Steam_GetAchievement, 1, false},
    {"steam_clear_achievement", F_Steam_ClearAchievement, 1, false},
    {"steam_set_stat_int", F_Steam_SetStatInt, 2, false},
    {"steam_set_stat_float", F_Steam_SetStatFloat, 2, false},
    {"steam_set_stat_avg_rate", F_Steam_SetStatAvgRate, 3, false},
    {"steam_get_stat_int", F_Steam_GetStatInt, 1, false},
    {"steam_get_stat_float", F_Steam_GetStatFloat, 1, false},
    {"steam_get_stat_avg_rate", F_Steam_GetStatAvgRate, 1, false},
    {"steam_reset_all_stats", F_Steam_ResetAllStats, 0, false},
    {"steam_reset_all_stats_achievements", F_Steam_ResetAllStatsAchievements, 0, false},
    {"steam_stats_ready", F_Steam_StatsReady, 0, false},
    {"steam_create_leaderboard", F_Steam_CreateLeaderboard, 3, false},
    {"steam_upload_score", F_Steam_UploadScore, 2, false},
    {"steam_download_scores_around_user", F_Steam_DownloadScoresUserRange, 3, false},
    {"steam_download_scores", F_Steam_DownloadScores, 3, false},
    {"steam_download_friends_scores", F_Steam_DownloadFriendsScores, 1, false},
    {"steam_upload_score_buffer", F_Steam_UploadScoreBuffer, 3, false},
    {"steam_upload_score_ext", F_Steam_UploadScoreExt, 3, false},
    {"steam_upload_score_buffer_ext", F_Steam_UploadScoreBufferExt, 4, false},
    {"steam_get_app_id", F_Steam_GetAppId, 0, false},
    {"steam_get_user_account_id", F_Steam_GetUserAccountId, 0, false},
    {"steam_ugc_download", F_Steam_UGCDownload, 2, false},
    {"steam_ugc_create_item", F_SteamUGC_CreateItem, 2, false},
    {"steam_ugc_start_item_update", F_SteamUGC_StartItemUpdate, 2, false},
    {"steam_ugc_set_item_title", F_SteamUGC_SetItemTitle, 2, false},
    {"steam_ugc_set_item_description", F_SteamUGC_SetItemDesc, 2, false},
    {"steam_ugc_set_item_visibility", F_SteamUGC_SetItemVis, 2, false},
    {"steam_ugc_set_item_tags", F_SteamUGC_SetItemTags, 2, false},
    {"steam_ugc_set_item_content", F_SteamUGC_SetItemContent, 2, false},
    {"steam_ugc_set_item_preview", F_SteamUGC_SetItemPreview, 2, false},
    {"steam_ugc_submit_item_update", F_SteamUGC_SubmitItemUpdate, 2, false},
    {"steam_ugc_get_item_update_progress", F_SteamUGC_GetItemUpdateProgress, 2, false},
    {"steam_ugc_subscribe_item", F_SteamUGC_SubscribeItem, 1, false},
    {"steam_ugc_unsubscribe_item", F_SteamUGC_UnsubscribeItem, 1, false},
    {"steam_ugc_num_subscribed_items", F_SteamUGC_GetNumSubscribedItems, 0, false},
    {"steam_ugc_get_subscribed_items", F_SteamUGC_GetSubscribedItems, 1, false},
    {"steam_ugc_get_item_install_info", F_SteamUGC_GetItemInstallInfo, 2, false},
    {"steam_ugc_get_item_update_info", F_SteamUGC_GetItemUpdateInfo, 2, false},
    {"steam_ugc_request_item_details", F_SteamUGC_RequestItemDetails, 2, false},
    {"steam_ugc_create_query_user", F_SteamUGC_CreateQueryUser, 4, false},
    {"steam_ugc_create_query_user_ex", F_SteamUGC_CreateQueryUserEx, 7, false},
    {"steam_ugc_create_query_all", F_SteamUGC_CreateQueryAll, 3, false},
    {"steam_ugc_create_query_all_ex", F_SteamUGC_CreateQueryAllEx, 5, false},
    {"steam_ugc_query_set_cloud_filename_filter", F_SteamUGC_QuerySetCloudFilenameFilter, 2, false},
    {"steam_ugc_query_set_match_any_tag", F_SteamUGC_QuerySetMatchAnyTag, 2, false},
    {"steam_ugc_query_set_search_text", F_SteamUGC_QuerySetSearchText, 2, false},
    {"steam_ugc_query_set_ranked_by_trend_days", F_SteamUGC_QuerySetRankedByTrendDays, 2, false},
    {"steam_ugc_query_add_required_tag", F_SteamUGC_QueryAddRequiredTag, 2, false},
    {"steam_ugc_query_add_excluded_tag", F_SteamUGC_QueryAddExcludedTag, 2, false},
    {"steam_ugc_query_set_return_long_description", F_SteamUGC_SetReturnLongDesc, 2, false},
    {"steam_ugc_query_set_return_total_only", F_SteamUGC_QuerySetReturnTotalOnly, 2, false},
    {"steam_ugc_query_set_allow_cached_response", F_SteamUGC_QuerySetAllowCachedResponse, 2, false},
    {"steam_ugc_send_query", F_SteamUGC_SendQuery, 1, false},
};
}  // namespace

// Steam_Init runs before the rows are added. The built-ins are registered whatever it did, and
// while the layer is down they answer their not-available values.
void InitSteamFunctions() {
  Steam_Init();
  Wexo_AddRows(kSteamFunctions);
}
