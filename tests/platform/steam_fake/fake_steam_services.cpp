// The stand-in library's user, utilities, apps, friends, overlay, screenshot, cloud-file and user-content
// services: the flat methods the runtime calls (each checked at compile time against the runtime's
// declaration in platform/steam_service_methods.h) over a small in-memory state, and the control functions
// of fake_steam_services.h. Every call is written to the library's log (fake_steam_api.cpp); a method called
// on another interface's object logs "wrong interface". Asynchronous methods queue their answer for the next
// callback run.
#include "fake_steam_services.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/steam_service_methods.h"

// Exports each function with C linkage and default visibility, so the runtime can find it by its
// flat name in the shared library; it matches the macro of fake_steam_api.cpp.
#define FAKE_API extern "C" __attribute__((visibility("default")))

// From fake_steam_api.cpp.
FAKE_API void FakeSteam_AppendLog(const char* line);
// Gives the address of the object the interface getter at that index hands out; Check compares a
// method's self against it.
FAKE_API void* FakeSteam_InterfaceObject(int index);
// Copies the record's bytes into the queue, so the local records below can be passed by address
// and go out of scope afterwards.
FAKE_API void FakeSteam_QueueCallResult(int id, uint64_t call, bool ioFailure, const void* record, int size);

namespace {

// One user-content item. Its details answer queries and details requests, and state answers
// GetItemState. Folder and size answer GetItemInstallInfo, downloaded and total answer
// GetItemDownloadInfo, and subscribed decides whether the subscription methods list it.
struct Item {
  SteamUGCDetails_t details;
  uint32_t state;
  // An empty folder makes GetItemInstallInfo answer false.
  std::string folder;
  uint64_t size;
  uint64_t downloaded;
  uint64_t total;
  bool subscribed;
};

// known decides both whether GetFriendPersonaName gives the name and whether
// RequestUserInformation reports a fetch still to come.
struct Persona {
  std::string name;
  bool known;
};

// The state that every method and control function shares, one instance for the library's
// lifetime; the defaults are the answers a case gets unless it changes them.
struct Services {
  bool loggedOn = true;
  uint64_t steamId = 0x0110000100000457ull;
  AppId_t appId = 480;
  // While set, Answer queues nothing and every asynchronous method returns call handle 0.
  bool zeroCalls = false;
  // Call handles count up from 1000, query and update handles from 5000.
  uint64_t nextCall = 1000;
  // Shared by both query creators and StartItemUpdate, so the setters' check of at least 5000
  // accepts any handle this counter gave out.
  uint64_t nextHandle = 5000;
  // Keyed by user id; a user absent from the table is treated like one whose name is not known.
  std::map<uint64_t, Persona> personas;
  // Cloud files by name; std::string keeps embedded zero bytes and the exact length.
  std::map<std::string, std::string> cloud;
  // Result code put into each share answer, together with the IO-failure flag below.
  int32_t shareResult = 1;
  bool shareIoFailure = false;
  int32_t publishResult = 1;
  // Also used by SubmitItemUpdate, so one setting governs both creation and update answers.
  int32_t createResult = 1;
  uint64_t createdItem = 9001;
  bool createLegal = false;
  int32_t downloadResult = 1;
  std::string downloadName = "remote.bin";
  // Copied into the query-completed answer. These counts are independent of items, which
  // GetQueryUGCResult indexes on its own.
  int32_t queryResult = 1;
  uint32_t queryReturned = 0;
  uint32_t queryMatching = 0;
  // Query handles created and not yet released, in creation order; update handles are never added
  // here.
  std::vector<uint64_t> openQueries;
  // Returned unchanged by GetItemUpdateProgress for every update handle, with the two byte counts
  // below.
  int32_t updateStatus = 0;
  uint64_t processed = 0;
  uint64_t total = 0;
  // Items in the order they were added; GetQueryUGCResult reads them by index for any query.
  std::vector<Item> items;
};

// Built on first use, so it exists before any exported function touches it.
Services& F() {
  static Services services;
  return services;
}

// Forwards to the log kept by fake_steam_api.cpp, so lines from both files land in one log in call
// order.
void Log(const std::string& line) { FakeSteam_AppendLog(line.c_str()); }

// A self that is not the object handed out for that interface only adds a log line; the method
// still runs and answers normally.
void Check(void* self, eSteamInterface which, const char* method) {
  if (self != FakeSteam_InterfaceObject(which)) Log(std::string("wrong interface ") + method);
}

// A null pointer becomes the text "(null)". That text also serves as a map key, so a null name and
// the name "(null)" refer to the same entry.
std::string Text(const char* text) { return text != nullptr ? text : "(null)"; }

// A new call handle with its answer queued, or 0 (nothing queued) while zero calls are asked for.
template <typename R>
uint64_t Answer(const R& record, bool ioFailure = false) {
  // Returns before taking a number, so nextCall stays where it was.
  if (F().zeroCalls) return 0;
  // Post-increment: the first answer gets handle 1000, the next 1001.
  uint64_t const call = F().nextCall++;
  // The record type's k_iCallback is the id the callback run matches against each registration,
  // together with this call handle.
  FakeSteam_QueueCallResult(R::k_iCallback, call, ioFailure, &record, static_cast<int>(sizeof record));
  return call;
}

// The first item whose published id matches, or null when none does.
Item* FindItem(uint64_t id) {
  for (Item& item : F().items)
    if (item.details.m_nPublishedFileId == id) return &item;
  return nullptr;
}

// Zero-fills the whole buffer, then copies at most size - 1 bytes, so the result always ends in a
// zero; for size 4 and "abcdef" the buffer holds "abc". size must be at least 1, and
// GetItemInstallInfo checks this before calling.
void CopyText(char* out, size_t size, const std::string& text) {
  std::memset(out, 0, size);
  std::memcpy(out, text.data(), std::min(size - 1, text.size()));
}

}  // namespace

// Each method is declared, checked against the runtime's declaration, then defined.
#define FAKE_METHOD(iface, method, ret, params)                                                \
  FAKE_API ret SteamAPI_ISteam##iface##_##method params;                                       \
  static_assert(steam::Declares(steam::iface##_##method, &SteamAPI_ISteam##iface##_##method)); \
  FAKE_API ret SteamAPI_ISteam##iface##_##method params

// User, utilities, apps.
FAKE_METHOD(User, BLoggedOn, bool, (void* self)) {
  Check(self, eSteamUser, "BLoggedOn");
  // FakeSteam_SetLoggedOn changes this answer.
  return F().loggedOn;
}
FAKE_METHOD(User, GetSteamID, uint64_t, (void* self)) {
  Check(self, eSteamUser, "GetSteamID");
  return F().steamId;
}
FAKE_METHOD(Utils, GetAppID, AppId_t, (void* self)) {
  Check(self, eSteamUtils, "GetAppID");
  return F().appId;
}
FAKE_METHOD(Utils, IsOverlayEnabled, bool, (void* self)) {
  Check(self, eSteamUtils, "IsOverlayEnabled");
  return true;
}
FAKE_METHOD(Apps, GetCurrentGameLanguage, const char*, (void* self)) {
  Check(self, eSteamApps, "GetCurrentGameLanguage");
  // Fixed language texts; nothing in the state changes them.
  return "english";
}
FAKE_METHOD(Apps, GetAvailableGameLanguages, const char*, (void* self)) {
  Check(self, eSteamApps, "GetAvailableGameLanguages");
  return "english,german";
}

// Friends and the overlay.
FAKE_METHOD(Friends, GetPersonaName, const char*, (void* self)) {
  Check(self, eSteamFriends, "GetPersonaName");
  return "Pilot";
}
FAKE_METHOD(Friends, RequestUserInformation, bool, (void* self, uint64_t user, bool namesOnly)) {
  Check(self, eSteamFriends, "RequestUserInformation");
  // Logs " names" or " all" from the flag, so a case can see which kind of request the runtime
  // made.
  Log("RequestUserInformation " + std::to_string(user) + (namesOnly ? " names" : " all"));
  auto found = F().personas.find(user);
  // True for a user absent from the table or not yet known, meaning the name is still to come;
  // false when the name is already available.
  return found == F().personas.end() || !found->second.known;
}
FAKE_METHOD(Friends, GetFriendPersonaName, const char*, (void* self, uint64_t user)) {
  Check(self, eSteamFriends, "GetFriendPersonaName");
  auto found = F().personas.find(user);
  // Unknown or absent users read as "[unknown]"; a known name's pointer stays valid until that
  // table entry changes.
  return found != F().personas.end() && found->second.known ? found->second.name.c_str() : "[unknown]";
}
FAKE_METHOD(Friends, ActivateGameOverlay, void, (void* self, const char* page)) {
  Check(self, eSteamFriends, "ActivateGameOverlay");
  Log("ActivateGameOverlay " + Text(page));
}
FAKE_METHOD(Friends, ActivateGameOverlayToUser, void, (void* self, const char* dialog, uint64_t user)) {
  Check(self, eSteamFriends, "ActivateGameOverlayToUser");
  Log("ActivateGameOverlayToUser " + Text(dialog) + " " + std::to_string(user));
}
FAKE_METHOD(Friends, ActivateGameOverlayToWebPage, void, (void* self, const char* url)) {
  Check(self, eSteamFriends, "ActivateGameOverlayToWebPage");
  Log("ActivateGameOverlayToWebPage " + Text(url));
}
FAKE_METHOD(Friends, ActivateGameOverlayToStore, void, (void* self, AppId_t app, int32_t flag)) {
  Check(self, eSteamFriends, "ActivateGameOverlayToStore");
  // Logs the app and the flag as numbers, in that order.
  Log("ActivateGameOverlayToStore " + std::to_string(app) + " " + std::to_string(flag));
}

// Screenshots.
FAKE_METHOD(Screenshots, HookScreenshots, void, (void* self, bool hook)) {
  Check(self, eSteamScreenshots, "HookScreenshots");
  // The flag is logged as the words true or false.
  Log(std::string("HookScreenshots ") + (hook ? "true" : "false"));
}
FAKE_METHOD(Screenshots, AddScreenshotToLibrary, ScreenshotHandle,
            (void* self, const char* file, const char* thumbnail, int32_t width, int32_t height)) {
  Check(self, eSteamScreenshots, "AddScreenshotToLibrary");
  Log("AddScreenshotToLibrary " + Text(file) + " " + Text(thumbnail) + " " + std::to_string(width) + "x" +
      std::to_string(height));
  // Every screenshot gets the same handle, 77, whatever the file.
  return 77;
}

// Cloud files.
FAKE_METHOD(RemoteStorage, FileWrite, bool, (void* self, const char* name, const void* data, int32_t size)) {
  Check(self, eSteamRemoteStorage, "FileWrite");
  // Logs before validating, so even a write refused below leaves a line; an empty log therefore
  // means FileWrite was never called.
  Log("FileWrite " + Text(name) + " " + std::to_string(size));
  // A null name or a negative size stores nothing and answers false.
  if (name == nullptr || size < 0) return false;
  // Copies exactly size bytes, zeros included, and replaces any earlier content under that name.
  F().cloud[name] = std::string(static_cast<const char*>(data), static_cast<size_t>(size));
  return true;
}
FAKE_METHOD(RemoteStorage, FileRead, int32_t, (void* self, const char* name, void* data, int32_t size)) {
  Check(self, eSteamRemoteStorage, "FileRead");
  auto found = F().cloud.find(Text(name));
  // A missing file and a negative size both read 0 bytes, the same answer an empty file gives.
  if (found == F().cloud.end() || size < 0) return 0;
  // Reads at most size bytes: a 5-byte file read into a 3-byte buffer gives 3.
  size_t const n = std::min(found->second.size(), static_cast<size_t>(size));
  std::memcpy(data, found->second.data(), n);
  return static_cast<int32_t>(n);
}
FAKE_METHOD(RemoteStorage, FileForget, bool, (void* self, const char* name)) {
  Check(self, eSteamRemoteStorage, "FileForget");
  // Only logged: the file stays in the map, so it remains readable and still counts for
  // FileExists.
  Log("FileForget " + Text(name));
  return true;
}
FAKE_METHOD(RemoteStorage, FileDelete, bool, (void* self, const char* name)) {
  Check(self, eSteamRemoteStorage, "FileDelete");
  // erase returns how many entries went: 1 for the first delete, 0 for a repeat.
  return F().cloud.erase(Text(name)) != 0;
}
FAKE_METHOD(RemoteStorage, FileShare, SteamAPICall_t, (void* self, const char* name)) {
  Check(self, eSteamRemoteStorage, "FileShare");
  Log("FileShare " + Text(name));
  // Value-initialised, so fields not set below are zero.
  RemoteStorageFileShareResult_t record{};
  record.m_eResult = F().shareResult;
  // The same file handle in every share answer.
  record.m_hFile = 4242;
  // The name is cut to fit the array and always ends in a zero byte.
  CopyText(record.m_rgchFilename, sizeof record.m_rgchFilename, Text(name));
  // The IO-failure flag travels with the queued answer and is handed to the handler's Run on
  // delivery.
  return Answer(record, F().shareIoFailure);
}
FAKE_METHOD(RemoteStorage, SetSyncPlatforms, bool, (void* self, const char* name, uint32_t platforms)) {
  Check(self, eSteamRemoteStorage, "SetSyncPlatforms");
  Log("SetSyncPlatforms " + Text(name) + " " + std::to_string(platforms));
  return true;
}
FAKE_METHOD(RemoteStorage, FileExists, bool, (void* self, const char* name)) {
  Check(self, eSteamRemoteStorage, "FileExists");
  // Exists and persisted answer alike: any stored file counts as both.
  return F().cloud.count(Text(name)) != 0;
}
FAKE_METHOD(RemoteStorage, FilePersisted, bool, (void* self, const char* name)) {
  Check(self, eSteamRemoteStorage, "FilePersisted");
  return F().cloud.count(Text(name)) != 0;
}
FAKE_METHOD(RemoteStorage, GetFileSize, int32_t, (void* self, const char* name)) {
  Check(self, eSteamRemoteStorage, "GetFileSize");
  auto found = F().cloud.find(Text(name));
  // 0 for a missing file, the same as for an empty one.
  return found != F().cloud.end() ? static_cast<int32_t>(found->second.size()) : 0;
}
// Fixed quota of 1000000 bytes with 999000 free, whatever is stored.
FAKE_METHOD(RemoteStorage, GetQuota, bool, (void* self, int32_t* total, int32_t* available)) {
  Check(self, eSteamRemoteStorage, "GetQuota");
  *total = 1000000;
  *available = 999000;
  return true;
}
FAKE_METHOD(RemoteStorage, IsCloudEnabledForAccount, bool, (void* self)) {
  Check(self, eSteamRemoteStorage, "IsCloudEnabledForAccount");
  return true;
}
FAKE_METHOD(RemoteStorage, IsCloudEnabledForApp, bool, (void* self)) {
  Check(self, eSteamRemoteStorage, "IsCloudEnabledForApp");
  return true;
}
FAKE_METHOD(RemoteStorage, PublishWorkshopFile, SteamAPICall_t,
            (void* self, const char* file, const char* preview, AppId_t consumerApp, const char* title,
             const char* description, int32_t visibility, const SteamParamStringArray_t* tags,
             int32_t fileType)) {
  Check(self, eSteamRemoteStorage, "PublishWorkshopFile");
  // Tags are logged only as present or absent, not by content.
  Log("PublishWorkshopFile " + Text(file) + " [" + Text(preview) + "] " + std::to_string(consumerApp) + " " +
      Text(title) + " " + Text(description) + " " + std::to_string(visibility) + " " +
      (tags != nullptr ? "tags" : "notags") + " " + std::to_string(fileType));
  RemoteStoragePublishFileResult_t record{};
  record.m_eResult = F().publishResult;
  // The same published id in every publish answer.
  record.m_nPublishedFileId = 31337;
  return Answer(record);
}
FAKE_METHOD(RemoteStorage, UGCDownloadToLocation, SteamAPICall_t,
            (void* self, UGCHandle_t content, const char* location, uint32_t priority)) {
  Check(self, eSteamRemoteStorage, "UGCDownloadToLocation");
  Log("UGCDownloadToLocation " + std::to_string(content) + " " + Text(location) + " " +
      std::to_string(priority));
  RemoteStorageDownloadUGCResult_t record{};
  record.m_eResult = F().downloadResult;
  // The answer echoes the content handle it was asked for and carries the state's app id.
  record.m_hFile = content;
  record.m_nAppID = F().appId;
  // The name fills its whole array when it is that long: no zero byte is kept.
  std::memset(record.m_pchFileName, 0, sizeof record.m_pchFileName);
  std::memcpy(record.m_pchFileName, F().downloadName.data(),
              std::min(sizeof record.m_pchFileName, F().downloadName.size()));
  return Answer(record);
}

// User-generated content: queries.
FAKE_METHOD(UGC, CreateQueryUserUGCRequest, UGCQueryHandle_t,
            (void* self, uint32_t account, int32_t listType, int32_t matchingType, int32_t sortOrder,
             AppId_t creatorApp, AppId_t consumerApp, uint32_t page)) {
  Check(self, eSteamUGC, "CreateQueryUserUGCRequest");
  // Query handle from the shared counter, recorded as open until ReleaseQueryUGCRequest removes
  // it.
  uint64_t const handle = F().nextHandle++;
  F().openQueries.push_back(handle);
  Log("CreateQueryUserUGCRequest " + std::to_string(account) + " " + std::to_string(listType) + " " +
      std::to_string(matchingType) + " " + std::to_string(sortOrder) + " " + std::to_string(creatorApp) +
      " " + std::to_string(consumerApp) + " " + std::to_string(page) + " -> " + std::to_string(handle));
  return handle;
}
FAKE_METHOD(UGC, CreateQueryAllUGCRequest, UGCQueryHandle_t,
            (void* self, int32_t queryType, int32_t matchingType, AppId_t creatorApp, AppId_t consumerApp,
             uint32_t page)) {
  Check(self, eSteamUGC, "CreateQueryAllUGCRequest");
  // Same numbering and bookkeeping as the user query above.
  uint64_t const handle = F().nextHandle++;
  F().openQueries.push_back(handle);
  Log("CreateQueryAllUGCRequest " + std::to_string(queryType) + " " + std::to_string(matchingType) + " " +
      std::to_string(creatorApp) + " " + std::to_string(consumerApp) + " " + std::to_string(page) + " -> " +
      std::to_string(handle));
  return handle;
}
FAKE_METHOD(UGC, SendQueryUGCRequest, SteamAPICall_t, (void* self, UGCQueryHandle_t query)) {
  Check(self, eSteamUGC, "SendQueryUGCRequest");
  Log("SendQueryUGCRequest " + std::to_string(query));
  SteamUGCQueryCompleted_t record{};
  // The answer echoes the query handle and carries the result and counts set by
  // FakeSteam_SetQueryAnswer; m_bCachedData is always true.
  record.m_handle = query;
  record.m_eResult = F().queryResult;
  record.m_unNumResultsReturned = F().queryReturned;
  record.m_unTotalMatchingResults = F().queryMatching;
  record.m_bCachedData = true;
  return Answer(record);
}
FAKE_METHOD(UGC, GetQueryUGCResult, bool,
            (void* self, UGCQueryHandle_t query, uint32_t index, SteamUGCDetails_t* details)) {
  Check(self, eSteamUGC, "GetQueryUGCResult");
  Log("GetQueryUGCResult " + std::to_string(query) + " " + std::to_string(index));
  // Indexes all items whatever the query, and answers false past the last one.
  if (index >= F().items.size()) return false;
  *details = F().items[index].details;
  return true;
}
FAKE_METHOD(UGC, ReleaseQueryUGCRequest, bool, (void* self, UGCQueryHandle_t query)) {
  Check(self, eSteamUGC, "ReleaseQueryUGCRequest");
  Log("ReleaseQueryUGCRequest " + std::to_string(query));
  auto& open = F().openQueries;
  auto found = std::find(open.begin(), open.end(), query);
  // An unknown or already released handle answers false, so a second release of the same handle
  // fails.
  if (found == open.end()) return false;
  open.erase(found);
  return true;
}

// Each generated setter logs its name, handle and text. It succeeds for any handle of at least
// 5000, which covers every handle the counter gives out, so 0 and other small numbers fail.
#define FAKE_QUERY_TEXT(method)                                                            \
  FAKE_METHOD(UGC, method, bool, (void* self, UGCQueryHandle_t query, const char* text)) { \
    Check(self, eSteamUGC, #method);                                                       \
    Log(#method " " + std::to_string(query) + " " + Text(text));                           \
    return query >= 5000;                                                                  \
  }
// Same as FAKE_QUERY_TEXT for a number or flag; std::to_string logs a bool as 0 or 1.
#define FAKE_QUERY_NUMBER(method, type)                                              \
  FAKE_METHOD(UGC, method, bool, (void* self, UGCQueryHandle_t query, type value)) { \
    Check(self, eSteamUGC, #method);                                                 \
    Log(#method " " + std::to_string(query) + " " + std::to_string(value));          \
    return query >= 5000;                                                            \
  }
FAKE_QUERY_TEXT(AddRequiredTag)
FAKE_QUERY_TEXT(AddExcludedTag)
FAKE_QUERY_TEXT(SetCloudFileNameFilter)
FAKE_QUERY_TEXT(SetSearchText)
FAKE_QUERY_NUMBER(SetReturnLongDescription, bool)
FAKE_QUERY_NUMBER(SetReturnTotalOnly, bool)
FAKE_QUERY_NUMBER(SetMatchAnyTag, bool)
FAKE_QUERY_NUMBER(SetAllowCachedResponse, uint32_t)
FAKE_QUERY_NUMBER(SetRankedByTrendDays, uint32_t)

// User-generated content: items and their updates.
FAKE_METHOD(UGC, RequestUGCDetails, SteamAPICall_t, (void* self, PublishedFileId_t item, uint32_t maxAge)) {
  Check(self, eSteamUGC, "RequestUGCDetails");
  Log("RequestUGCDetails " + std::to_string(item) + " " + std::to_string(maxAge));
  SteamUGCRequestUGCDetailsResult_t record{};
  // A known item's details are copied whole. An unknown one gets only its id and result 9, with
  // other fields zero.
  if (const Item* found = FindItem(item)) {
    record.m_details = found->details;
  } else {
    record.m_details.m_nPublishedFileId = item;
    record.m_details.m_eResult = 9;  // not found
  }
  // Details answers always say they were not served from cache, unlike query answers.
  record.m_bCachedData = false;
  return Answer(record);
}
FAKE_METHOD(UGC, CreateItem, SteamAPICall_t, (void* self, AppId_t consumerApp, int32_t fileType)) {
  Check(self, eSteamUGC, "CreateItem");
  Log("CreateItem " + std::to_string(consumerApp) + " " + std::to_string(fileType));
  CreateItemResult_t record{};
  record.m_eResult = F().createResult;
  record.m_nPublishedFileId = F().createdItem;
  // Whether the answer says the user must accept the legal agreement, as FakeSteam_SetCreateAnswer
  // set it.
  record.m_bUserNeedsToAcceptWorkshopLegalAgreement = F().createLegal;
  return Answer(record);
}
FAKE_METHOD(UGC, StartItemUpdate, UGCUpdateHandle_t,
            (void* self, AppId_t consumerApp, PublishedFileId_t item)) {
  Check(self, eSteamUGC, "StartItemUpdate");
  // Update handles come from the same counter as query handles but are not recorded as open, so
  // they never count toward FakeSteam_OpenQueries.
  uint64_t const handle = F().nextHandle++;
  Log("StartItemUpdate " + std::to_string(consumerApp) + " " + std::to_string(item) + " -> " +
      std::to_string(handle));
  return handle;
}
#define FAKE_UPDATE_TEXT(method)                                                             \
  FAKE_METHOD(UGC, method, bool, (void* self, UGCUpdateHandle_t update, const char* text)) { \
    Check(self, eSteamUGC, #method);                                                         \
    Log(#method " " + std::to_string(update) + " " + Text(text));                            \
    return update >= 5000;                                                                   \
  }
// Title, description, content and preview setters, each with the same handle check as the query
// setters.
FAKE_UPDATE_TEXT(SetItemTitle)
FAKE_UPDATE_TEXT(SetItemDescription)
FAKE_UPDATE_TEXT(SetItemContent)
FAKE_UPDATE_TEXT(SetItemPreview)
FAKE_METHOD(UGC, SetItemVisibility, bool, (void* self, UGCUpdateHandle_t update, int32_t visibility)) {
  Check(self, eSteamUGC, "SetItemVisibility");
  Log("SetItemVisibility " + std::to_string(update) + " " + std::to_string(visibility));
  return update >= 5000;
}
FAKE_METHOD(UGC, SetItemTags, bool,
            (void* self, UGCUpdateHandle_t update, const SteamParamStringArray_t* tags)) {
  Check(self, eSteamUGC, "SetItemTags");
  std::string line = "SetItemTags " + std::to_string(update) + " [";
  // A null array logs "[]"; names are joined with commas in order, a null name as "(null)".
  for (int32_t i = 0; tags != nullptr && i < tags->m_nNumStrings; ++i)
    line += (i > 0 ? "," : "") + Text(tags->m_ppStrings[i]);
  Log(line + "]");
  return update >= 5000;
}
FAKE_METHOD(UGC, SubmitItemUpdate, SteamAPICall_t, (void* self, UGCUpdateHandle_t update, const char* note)) {
  Check(self, eSteamUGC, "SubmitItemUpdate");
  Log("SubmitItemUpdate " + std::to_string(update) + " " + Text(note));
  SubmitItemUpdateResult_t record{};
  // Reuses the creation answer's result and agreement flag; no separate setting exists for
  // updates.
  record.m_eResult = F().createResult;
  record.m_bUserNeedsToAcceptWorkshopLegalAgreement = F().createLegal;
  return Answer(record);
}
FAKE_METHOD(UGC, GetItemUpdateProgress, int32_t,
            (void* self, UGCUpdateHandle_t update, uint64_t* processed, uint64_t* total)) {
  Check(self, eSteamUGC, "GetItemUpdateProgress");
  Log("GetItemUpdateProgress " + std::to_string(update));
  *processed = F().processed;
  *total = F().total;
  // Writes the set byte counts, then returns the set status, for any handle.
  return F().updateStatus;
}
FAKE_METHOD(UGC, SubscribeItem, SteamAPICall_t, (void* self, PublishedFileId_t item)) {
  Check(self, eSteamUGC, "SubscribeItem");
  Log("SubscribeItem " + std::to_string(item));
  RemoteStorageSubscribePublishedFileResult_t record{};
  // Subscribing always answers result 1 for the item asked for.
  record.m_eResult = 1;
  record.m_nPublishedFileId = item;
  return Answer(record);
}
FAKE_METHOD(UGC, UnsubscribeItem, SteamAPICall_t, (void* self, PublishedFileId_t item)) {
  Check(self, eSteamUGC, "UnsubscribeItem");
  Log("UnsubscribeItem " + std::to_string(item));
  RemoteStorageUnsubscribePublishedFileResult_t record{};
  record.m_eResult = 2;  // a failure code passed through
  record.m_nPublishedFileId = item;
  return Answer(record);
}
FAKE_METHOD(UGC, GetNumSubscribedItems, uint32_t, (void* self)) {
  Check(self, eSteamUGC, "GetNumSubscribedItems");
  // Counts only items marked subscribed.
  return static_cast<uint32_t>(
      std::count_if(F().items.begin(), F().items.end(), [](const Item& item) { return item.subscribed; }));
}
FAKE_METHOD(UGC, GetSubscribedItems, uint32_t, (void* self, PublishedFileId_t* items, uint32_t maxEntries)) {
  Check(self, eSteamUGC, "GetSubscribedItems");
  uint32_t count = 0;
  for (const Item& item : F().items)
    if (item.subscribed && count < maxEntries) items[count++] = item.details.m_nPublishedFileId;
  return count;
}
FAKE_METHOD(UGC, GetItemState, uint32_t, (void* self, PublishedFileId_t item)) {
  Check(self, eSteamUGC, "GetItemState");
  const Item* found = FindItem(item);
  // 0 for an unknown item.
  return found != nullptr ? found->state : 0;
}
FAKE_METHOD(UGC, GetItemInstallInfo, bool,
            (void* self, PublishedFileId_t item, uint64_t* sizeOnDisk, char* folder, uint32_t folderSize,
             uint32_t* timeStamp)) {
  Check(self, eSteamUGC, "GetItemInstallInfo");
  Log("GetItemInstallInfo " + std::to_string(item) + " " + std::to_string(folderSize));
  const Item* found = FindItem(item);
  // False for an unknown item, one without a folder, or a zero-size buffer; the last check keeps
  // CopyText's size - 1 from wrapping.
  if (found == nullptr || found->folder.empty() || folderSize == 0) return false;
  *sizeOnDisk = found->size;
  *timeStamp = 1700000000u;
  // The folder is cut to folderSize - 1 bytes plus a zero.
  CopyText(folder, folderSize, found->folder);
  return true;
}
FAKE_METHOD(UGC, GetItemDownloadInfo, bool,
            (void* self, PublishedFileId_t item, uint64_t* downloaded, uint64_t* total)) {
  Check(self, eSteamUGC, "GetItemDownloadInfo");
  const Item* found = FindItem(item);
  // False for an unknown item, leaving both outputs untouched.
  if (found == nullptr) return false;
  *downloaded = found->downloaded;
  *total = found->total;
  return true;
}

// The control interface (fake_steam_services.h).
FAKE_API void FakeSteam_SetLoggedOn(bool on) { F().loggedOn = on; }
// Read by Answer, so it affects only asynchronous calls made after it.
FAKE_API void FakeSteam_SetZeroCalls(bool on) { F().zeroCalls = on; }
FAKE_API void FakeSteam_SetPersona(uint64_t user, const char* name, bool known) {
  // Replaces any earlier entry for the user; a null name is stored as "(null)".
  F().personas[user] = Persona{Text(name), known};
}
FAKE_API void FakeSteam_SetCloudFile(const char* name, const void* data, int32_t size) {
  // Stores exactly size bytes, so size 0 makes an existing empty file, which FileRead answers with
  // 0 bytes.
  F().cloud[Text(name)] = std::string(static_cast<const char*>(data), static_cast<size_t>(size));
}
FAKE_API const char* FakeSteam_CloudFileText(const char* name) {
  auto found = F().cloud.find(Text(name));
  // Null for a missing file. Otherwise a pointer into the stored text, valid until the entry
  // changes; read as C text, it stops at the first zero byte.
  return found != F().cloud.end() ? found->second.c_str() : nullptr;
}
// Affects only shares made after this call, since each answer is built when FileShare runs.
FAKE_API void FakeSteam_SetShareAnswer(int32_t result, bool ioFailure) {
  F().shareResult = result;
  F().shareIoFailure = ioFailure;
}
FAKE_API void FakeSteam_SetPublishAnswer(int32_t result) { F().publishResult = result; }
FAKE_API void FakeSteam_SetCreateAnswer(int32_t result, uint64_t item, bool legalAgreement) {
  // The three values go into every later CreateItem answer; result and agreement flag also go into
  // SubmitItemUpdate answers.
  F().createResult = result;
  F().createdItem = item;
  F().createLegal = legalAgreement;
}
FAKE_API void FakeSteam_SetDownloadAnswer(int32_t result, const char* fileName) {
  F().downloadResult = result;
  // Applies to downloads started after this call; a null name is stored as "(null)".
  F().downloadName = Text(fileName);
}
FAKE_API void FakeSteam_SetQueryAnswer(int32_t result, uint32_t returned, uint32_t matching) {
  F().queryResult = result;
  F().queryReturned = returned;
  F().queryMatching = matching;
}
FAKE_API void FakeSteam_SetUpdateProgress(int32_t status, uint64_t processed, uint64_t total) {
  F().updateStatus = status;
  F().processed = processed;
  F().total = total;
}
FAKE_API void FakeSteam_AddItem(const SteamUGCDetails_t* details, uint32_t state, const char* folder,
                                uint64_t size, uint64_t downloaded, uint64_t total, bool subscribed) {
  // Copies the details, so the caller's record need not outlive the call; a null folder is stored
  // as "(null)", not as empty.
  F().items.push_back(Item{*details, state, Text(folder), size, downloaded, total, subscribed});
}
// Counts query handles not yet released; update handles never appear here.
FAKE_API int FakeSteam_OpenQueries() { return static_cast<int>(F().openQueries.size()); }

// Each control function has the type its alias names.
static_assert(std::is_same_v<decltype(&FakeSteam_SetLoggedOn), fake_steam::SetLoggedOn> &&
              std::is_same_v<decltype(&FakeSteam_SetZeroCalls), fake_steam::SetZeroCalls> &&
              std::is_same_v<decltype(&FakeSteam_SetPersona), fake_steam::SetPersona> &&
              std::is_same_v<decltype(&FakeSteam_SetCloudFile), fake_steam::SetCloudFile> &&
              std::is_same_v<decltype(&FakeSteam_CloudFileText), fake_steam::CloudFileText> &&
              std::is_same_v<decltype(&FakeSteam_SetShareAnswer), fake_steam::SetShareAnswer> &&
              std::is_same_v<decltype(&FakeSteam_SetPublishAnswer), fake_steam::SetPublishAnswer> &&
              std::is_same_v<decltype(&FakeSteam_SetCreateAnswer), fake_steam::SetCreateAnswer> &&
              std::is_same_v<decltype(&FakeSteam_SetDownloadAnswer), fake_steam::SetDownloadAnswer> &&
              std::is_same_v<decltype(&FakeSteam_SetQueryAnswer), fake_steam::SetQueryAnswer> &&
              std::is_same_v<decltype(&FakeSteam_SetUpdateProgress), fake_steam::SetUpdateProgress> &&
              std::is_same_v<decltype(&FakeSteam_AddItem), fake_steam::AddItem> &&
              std::is_same_v<decltype(&FakeSteam_OpenQueries), fake_steam::OpenQueries>);
