/*
 * Exposes the user-content service to scripts. Synchronous calls return library values or fill ds
 * maps and lists; asynchronous ones return a request id and later post an event map. Each
 * asynchronous call makes a CUgcResultHandler with a fresh id, an event name and a fill function;
 * when the answer arrives the handler builds a map holding event_type and id, lets the fill add
 * the record's keys, posts the map and deletes itself. A CUGCCallbacks object made by
 * Steam_UGC_Init turns subscribe, unsubscribe and install notifications into events. Installed
 * items' folders join the save whitelist on install notifications, install-info queries and
 * start-up.
 */
#include "platform/steam_ugc.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "core/console.h"
#include "data/ds_native.h"
#include "data/load_save.h"
#include "core/load_save_whitelist.h"
#include "os/directories.h"
#include "platform/steam_methods.h"
#include "platform/steam_records.h"
#include "platform/steam_remote_storage.h"
#include "platform/steam_service_methods.h"

namespace {

// Install folders: any path the system can name fits; one that fills the buffer is taken as not given.
constexpr uint32_t kFolderSize = PATH_MAX;

// Scripts get booleans as the numbers 1 and 0.
void AddBool(int map, char const* key, bool value) { dsMapAddDouble(map, key, value ? 1.0 : 0.0); }

// The item-detail keys of one record, in their fixed order.
void AddItemDetails(int map, SteamUGCDetails_t const& d) {
  // 64-bit ids go through dsMapAddInt64 so they keep all 64 bits, seen as a signed value.
  dsMapAddInt64(map, "published_file_id", static_cast<int64_t>(d.m_nPublishedFileId));
  // Other numbers are stored as doubles, which hold any 32-bit value exactly.
  dsMapAddDouble(map, "result", d.m_eResult);
  dsMapAddDouble(map, "file_type", d.m_eFileType);
  dsMapAddDouble(map, "creator_app_id", d.m_nCreatorAppID);
  dsMapAddDouble(map, "consumer_app_id", d.m_nConsumerAppID);
  // Text fields are read with their array size as the bound, since the library may fill them with
  // no zero byte.
  dsMapAddString(map, "title", Steam_RecordText(d.m_rgchTitle).c_str());
  dsMapAddString(map, "description", Steam_RecordText(d.m_rgchDescription).c_str());
  dsMapAddInt64(map, "steam_id_owner", static_cast<int64_t>(d.m_ulSteamIDOwner));
  dsMapAddDouble(map, "time_created", d.m_rtimeCreated);
  dsMapAddDouble(map, "time_updated", d.m_rtimeUpdated);
  dsMapAddDouble(map, "time_added_to_user_list", d.m_rtimeAddedToUserList);
  dsMapAddDouble(map, "visibility", d.m_eVisibility);
  AddBool(map, "banned", d.m_bBanned);
  AddBool(map, "accepted_for_use", d.m_bAcceptedForUse);
  AddBool(map, "tags_truncated", d.m_bTagsTruncated);
  dsMapAddString(map, "tags", Steam_RecordText(d.m_rgchTags).c_str());
  dsMapAddInt64(map, "handle_file", static_cast<int64_t>(d.m_hFile));
  dsMapAddInt64(map, "handle_preview_file", static_cast<int64_t>(d.m_hPreviewFile));
  dsMapAddString(map, "filename", Steam_RecordText(d.m_pchFileName).c_str());
  dsMapAddDouble(map, "file_size", d.m_nFileSize);
  dsMapAddDouble(map, "preview_file_size", d.m_nPreviewFileSize);
  dsMapAddString(map, "url", Steam_RecordText(d.m_rgchURL).c_str());
  dsMapAddDouble(map, "votes_up", d.m_unVotesUp);
  dsMapAddDouble(map, "votes_down", d.m_unVotesDown);
  dsMapAddDouble(map, "score", d.m_flScore);
  dsMapAddDouble(map, "num_children", d.m_unNumChildren);
  // The low 32 bits of the owner id: an owner of 0x0000000100000005 gives 5.
  dsMapAddDouble(map, "account_id_owner", static_cast<uint32_t>(d.m_ulSteamIDOwner & 0xFFFFFFFFu));
}

// The answer of one asynchronous request: its map gets "event_type" and "id", then what the record's own
// fill adds ("result" is the record's code, or 0 on an I/O failure); the event is posted and the handler
// deletes itself.
template <class P>
class CUgcResultHandler : public CSteamPendingResult {
 public:
  using Fill = void (*)(int map, P const& record, bool ioFailure, CUgcResultHandler const& handler);
  // The call result takes its callback id from the record type P.
  CUgcResultHandler(int id, char const* eventType, Fill fill)
      : m_id(id), m_eventType(eventType), m_fill(fill), m_callResult(P::k_iCallback) {}
  // Releasing in the destructor covers every way a handler ends: after its answer, at once for a
  // zero call, or at the layer's shutdown.
  ~CUgcResultHandler() override {
    if (m_query != 0) steam::UGC_ReleaseQueryUGCRequest(m_query);
  }

  // The fill receives the handler, so it can read m_query and m_name before the handler deletes
  // itself.
  void OnResult(P* record, bool ioFailure) {
    int const map = dsMapCreate();
    dsMapAddString(map, "event_type", m_eventType);
    dsMapAddInt(map, "id", m_id);
    m_fill(map, *record, ioFailure, *this);
    Steam_PostEvent(map);
    // The event is posted before deletion, and nothing touches the handler after this line.
    delete this;
  }

  // Registers for the call's answer and answers the request id (a zero call: never answered).
  int Await(SteamAPICall_t call) {
    // The id is read first because Steam_AwaitResult deletes this handler when the call is 0;
    // reading m_id afterwards would use freed memory.
    int const id = m_id;
    Steam_AwaitResult(this, m_callResult, call, &CUgcResultHandler::OnResult);
    return id;
  }

  int m_id;
  char const* m_eventType;
  Fill m_fill;
  std::string m_name;            // a download's destination name as given
  UGCQueryHandle_t m_query = 0;  // a query, released when the handler goes
  CCallResult<CUgcResultHandler, P> m_callResult;
};

// Example: an I/O failure with code 1 gives 0, otherwise the code is passed as it is.
double ResultOf(SteamResult result, bool ioFailure) { return ioFailure ? 0.0 : static_cast<double>(result); }

void FillCreateItem(int map, CreateItemResult_t const& r, bool io,
                    CUgcResultHandler<CreateItemResult_t> const&) {
  dsMapAddDouble(map, "result", ResultOf(r.m_eResult, io));
  // The flag is added on every answer, failed or not.
  AddBool(map, "legal_agreement_required", r.m_bUserNeedsToAcceptWorkshopLegalAgreement);
  dsMapAddInt64(map, "published_file_id", static_cast<int64_t>(r.m_nPublishedFileId));
}

void FillSubmit(int map, SubmitItemUpdateResult_t const& r, bool io,
                CUgcResultHandler<SubmitItemUpdateResult_t> const&) {
  dsMapAddDouble(map, "result", ResultOf(r.m_eResult, io));
  AddBool(map, "legal_agreement_required", r.m_bUserNeedsToAcceptWorkshopLegalAgreement);
}

// One fill for both subscribe and unsubscribe records, which share the two fields it reads.
template <class P>
void FillSubscription(int map, P const& r, bool io, CUgcResultHandler<P> const&) {
  dsMapAddDouble(map, "result", ResultOf(r.m_eResult, io));
  dsMapAddInt64(map, "published_file_id", static_cast<int64_t>(r.m_nPublishedFileId));
}

void FillDetails(int map, SteamUGCRequestUGCDetailsResult_t const& r, bool io,
                 CUgcResultHandler<SteamUGCRequestUGCDetailsResult_t> const&) {
  // An I/O failure gives 0, so the details below are added only for a successful answer.
  double const result = ResultOf(r.m_details.m_eResult, io);
  dsMapAddDouble(map, "result", result);
  AddBool(map, "cached_data", r.m_bCachedData);
  if (result == STEAM_RESULT_OK) AddItemDetails(map, r.m_details);
}

void FillQuery(int map, SteamUGCQueryCompleted_t const& r, bool io,
               CUgcResultHandler<SteamUGCQueryCompleted_t> const& handler) {
  // result, counts, handle and cached flag are always present; results_list only when the answer
  // succeeded with at least one result.
  double const result = ResultOf(r.m_eResult, io);
  dsMapAddDouble(map, "result", result);
  dsMapAddDouble(map, "num_results", r.m_unNumResultsReturned);
  dsMapAddDouble(map, "total_matching", r.m_unTotalMatchingResults);
  dsMapAddInt64(map, "ugc_query_handle", static_cast<int64_t>(r.m_handle));
  AddBool(map, "cached_data", r.m_bCachedData);
  if (result != STEAM_RESULT_OK || r.m_unNumResultsReturned == 0) return;
  int const list = dsListCreate();
  dsMapAddList(map, "results_list", list);
  // The results are read from the query that was sent (the handler's, which the record names too).
  for (uint32_t i = 0; i < r.m_unNumResultsReturned; ++i) {
    // Zero-initialised, so any field the library leaves unset reads as zero or empty text.
    SteamUGCDetails_t details{};
    // A result the library cannot return is skipped, so the list may hold fewer maps than
    // num_results says.
    if (!steam::UGC_GetQueryUGCResult(handler.m_query, i, &details)) continue;
    int const item = dsMapCreate();
    AddItemDetails(item, details);
    dsListAddMap(list, item);
  }
}

void FillDownload(int map, RemoteStorageDownloadUGCResult_t const& r, bool io,
                  CUgcResultHandler<RemoteStorageDownloadUGCResult_t> const& handler) {
  dsMapAddDouble(map, "result", ResultOf(r.m_eResult, io));
  // original_filename comes from the record; dest_filename is the name the script gave, not the
  // mapped save path.
  dsMapAddString(map, "original_filename", Steam_RecordText(r.m_pchFileName).c_str());
  dsMapAddString(map, "dest_filename", handler.m_name.c_str());
  dsMapAddInt64(map, "ugc_handle", static_cast<int64_t>(r.m_hFile));
}

// The three notifications, acting only for the app's own id.
class CUGCCallbacks : public CSteamHeapObject {
 public:
  // The three callbacks are registered as the object is built and unregister when it is deleted.
  CUGCCallbacks()
      : m_subscribed(this, &CUGCCallbacks::OnSubscribed, RemoteStoragePublishedFileSubscribed_t::k_iCallback),
        m_unsubscribed(this, &CUGCCallbacks::OnUnsubscribed,
                       RemoteStoragePublishedFileUnsubscribed_t::k_iCallback),
        m_installed(this, &CUGCCallbacks::OnInstalled, ItemInstalled_t::k_iCallback) {}

  void OnSubscribed(RemoteStoragePublishedFileSubscribed_t* r) {
    // Each handler drops notifications for other apps by comparing with this app's id.
    if (r->m_nAppID != steam::Utils_GetAppID()) return;
    dbg_csol->Output("Steam UGC - an item was subscribed (%ld)\n", static_cast<long>(r->m_nPublishedFileId));
    Post("ugc_item_subscribed", r->m_nPublishedFileId);
  }
  void OnUnsubscribed(RemoteStoragePublishedFileUnsubscribed_t* r) {
    if (r->m_nAppID != steam::Utils_GetAppID()) return;
    dbg_csol->Output("Steam UGC - an item was unsubscribed (%ld)\n",
                     static_cast<long>(r->m_nPublishedFileId));
    Post("ugc_item_unsubscribed", r->m_nPublishedFileId);
  }
  void OnInstalled(ItemInstalled_t* r) {
    if (r->m_unAppID != steam::Utils_GetAppID()) return;
    // Only the low 32 bits of the item id are logged, in hex.
    dbg_csol->Output("SteamUGC - an item was installed (%x)\n",
                     static_cast<unsigned>(r->m_nPublishedFileId & 0xFFFFFFFFu));
    // The folder is whitelisted before the event is posted, so it is already listed when the
    // script sees the install.
    AddWorkshopItemToWhitelist(r->m_nPublishedFileId);
    Post("ugc_item_installed", r->m_nPublishedFileId);
  }

 private:
  // Notification events carry only event_type and published_file_id, with no request id.
  static void Post(char const* eventType, PublishedFileId_t item) {
    int const map = dsMapCreate();
    dsMapAddString(map, "event_type", eventType);
    dsMapAddInt64(map, "published_file_id", static_cast<int64_t>(item));
    Steam_PostEvent(map);
  }
  CCallback<CUGCCallbacks, RemoteStoragePublishedFileSubscribed_t> m_subscribed;
  CCallback<CUGCCallbacks, RemoteStoragePublishedFileUnsubscribed_t> m_unsubscribed;
  CCallback<CUGCCallbacks, ItemInstalled_t> m_installed;
};

// Owned here: made by Steam_UGC_Init, deleted by Steam_UGC_Shutdown.
CUGCCallbacks* s_callbacks = nullptr;

// The item's install folder and size; false when the library has none (or one that does not fit).
bool InstallInfo(PublishedFileId_t item, std::string& folder, uint64_t& size) {
  // The buffer starts zeroed, so its bytes past what the library writes are zero.
  std::vector<char> buffer(kFolderSize, '\0');
  uint32_t timeStamp = 0;
  // size is zeroed first, so it reads 0 when the library reports nothing.
  size = 0;
  if (!steam::UGC_GetItemInstallInfo(item, &size, buffer.data(), kFolderSize, &timeStamp)) return false;
  size_t const length = strnlen(buffer.data(), buffer.size());
  // No zero byte within the buffer means the path may be cut short, so it is refused as not given.
  if (length == buffer.size()) return false;
  folder.assign(buffer.data(), length);
  return true;
}

std::vector<PublishedFileId_t> SubscribedItems() {
  // Count first, then fill; the vector only shrinks to the number actually written: count 5, got 3
  // gives 3 ids, and got 7 stays at 5.
  uint32_t const count = steam::UGC_GetNumSubscribedItems();
  std::vector<PublishedFileId_t> items(count);
  if (count == 0) return items;
  uint32_t const got = steam::UGC_GetSubscribedItems(items.data(), count);
  items.resize(got < count ? got : count);
  return items;
}

template <class P>
CUgcResultHandler<P>* NewHandler(char const* eventType, typename CUgcResultHandler<P>::Fill fill) {
  // Each handler takes a fresh request id, which the starting call returns to the script.
  return new CUgcResultHandler<P>(Steam_NextRequestId(), eventType, fill);
}

}  // namespace

void AddWorkshopItemToWhitelist(uint64_t item) {
  // The state is read first to tell a legacy item, whose install path names a file rather than a
  // folder.
  uint32_t const state = steam::UGC_GetItemState(item);
  std::string folder;
  uint64_t size = 0;
  if (!InstallInfo(item, folder, size)) return;
  // Example: "/a/b/item.bin" becomes "/a/b"; a path with no slash is not whitelisted.
  if ((state & STEAM_ITEM_LEGACY) != 0) {
    // An older item is installed as a file: the folder holding it.
    size_t const slash = folder.find_last_of('/');
    if (slash == std::string::npos) return;
    folder.erase(slash);
  }
  // A folder already in the whitelist is not added again.
  if (IsDirectoryInWhitelist(g_pSaveWhitelist, folder.c_str())) return;
  dbg_csol->Output("Adding Workshop Item to whitelist: %s\n", folder.c_str());
  AddToWhiteList(&g_pSaveWhitelist, folder.c_str(), true);
}

// The id is returned even when the library makes no call; then the handler is deleted at once and
// no event ever carries that id.
int Steam_Ugc_CreateItem(uint32_t consumerApp, int32_t fileType) {
  auto* handler = NewHandler<CreateItemResult_t>("ugc_create_item", FillCreateItem);
  return handler->Await(steam::UGC_CreateItem(consumerApp, fileType));
}

uint64_t Steam_Ugc_StartItemUpdate(uint32_t consumerApp, uint64_t item) {
  return steam::UGC_StartItemUpdate(consumerApp, item);
}

bool Steam_Ugc_SetItemTitle(uint64_t update, char const* title) {
  return steam::UGC_SetItemTitle(update, title);
}
bool Steam_Ugc_SetItemDesc(uint64_t update, char const* description) {
  return steam::UGC_SetItemDescription(update, description);
}
bool Steam_Ugc_SetItemVis(uint64_t update, int32_t visibility) {
  return steam::UGC_SetItemVisibility(update, visibility);
}

// Only the array's first row is read; cells that are not strings, or have a null string, are
// skipped. Example: ["a", 3, "b"] gives the tags a and b, and a row with no usable string fails
// without calling the library.
bool Steam_Ugc_SetItemTags(uint64_t update, RValue const* tags) {
  if (tags == nullptr || KindOf(tags) != VALUE_ARRAY || tags->pRefArray == nullptr ||
      tags->pRefArray->length <= 0 || tags->pRefArray->m_Array == nullptr)
    return false;
  DynamicArrayOfRValue const& row = tags->pRefArray->m_Array[0];
  std::vector<char const*> texts;
  for (int i = 0; i < row.length; ++i) {
    RValue const& cell = row.arr[i];
    if (KindOf(&cell) == VALUE_STRING && cell.pRefString != nullptr && cell.pRefString->get() != nullptr)
      texts.push_back(cell.pRefString->get());
  }
  if (texts.empty()) return false;
  // The list points at the script strings themselves, which stay alive for this one call.
  SteamParamStringArray_t const list{texts.data(), static_cast<int32_t>(texts.size())};
  return steam::UGC_SetItemTags(update, &list);
}

bool Steam_Ugc_SetItemContent(uint64_t update, char const* folder) {
  // Like Steam_FindLocalFile but for folders: the save area first, then the bundle; the library
  // gets the full path.
  std::string path = LoadSave::_GetSaveFileName(folder);
  if (path.empty() || !DirectoryExists(path.c_str())) {
    path = LoadSave::_GetBundleFileName(folder);
    if (path.empty() || !DirectoryExists(path.c_str())) {
      dbg_csol->Output("ERROR:failed to find content directory %s\n", folder);
      return false;
    }
  }
  dbg_csol->Output("Found content directory: %s\n", path.c_str());
  bool const done = steam::UGC_SetItemContent(update, path.c_str());
  dbg_csol->Output("SetItemContent result=%d\n", done ? 1 : 0);
  return done;
}

bool Steam_Ugc_SetItemPreview(uint64_t update, char const* file) {
  std::string path;
  if (!Steam_FindLocalFile(file, path)) {
    dbg_csol->Output("ERROR:failed to find preview file %s\n", file);
    return false;
  }
  dbg_csol->Output("found preview file: %s\n", path.c_str());
  bool const done = steam::UGC_SetItemPreview(update, path.c_str());
  dbg_csol->Output("SetItemPreview result=%d\n", done ? 1 : 0);
  return done;
}

int Steam_Ugc_SubmitItemUpdate(uint64_t update, char const* note) {
  auto* handler = NewHandler<SubmitItemUpdateResult_t>("ugc_update_item", FillSubmit);
  return handler->Await(steam::UGC_SubmitItemUpdate(update, note));
}

// Returns 1 whatever the status. A map index of 0 or more is cleared and refilled; a status
// outside 0 to 5 is named "unknown".
int Steam_Ugc_GetItemUpdateProgress(uint64_t update, int map) {
  static char const* const kStatus[] = {"Invalid",          "PreparingConfig",      "PreparingContent",
                                        "UploadingContent", "UploadingPreviewFile", "CommittingChanges"};
  uint64_t processed = 0, total = 0;
  int32_t const status = steam::UGC_GetItemUpdateProgress(update, &processed, &total);
  if (map >= 0) {
    dsMapClear(map);
    dsMapAddDouble(map, "status_code", status);
    dsMapAddString(map, "status_string", status >= 0 && status <= 5 ? kStatus[status] : "unknown");
    dsMapAddDouble(map, "bytes_processed", static_cast<double>(processed));
    dsMapAddDouble(map, "bytes_total", static_cast<double>(total));
  }
  return 1;
}

int Steam_Ugc_SubscribeItem(uint64_t item) {
  auto* handler = NewHandler<RemoteStorageSubscribePublishedFileResult_t>(
      "ugc_subscribe_item", FillSubscription<RemoteStorageSubscribePublishedFileResult_t>);
  return handler->Await(steam::UGC_SubscribeItem(item));
}

int Steam_Ugc_UnsubscribeItem(uint64_t item) {
  auto* handler = NewHandler<RemoteStorageUnsubscribePublishedFileResult_t>(
      "ugc_unsubscribe_item", FillSubscription<RemoteStorageUnsubscribePublishedFileResult_t>);
  return handler->Await(steam::UGC_UnsubscribeItem(item));
}

uint32_t Steam_Ugc_NumSubscribedItems() { return steam::UGC_GetNumSubscribedItems(); }

int Steam_Ugc_GetSubscribedItems(int list) {
  // A negative list index returns 0 without asking the library.
  if (list < 0) return 0;
  dsListClear(list);
  std::vector<PublishedFileId_t> const items = SubscribedItems();
  for (PublishedFileId_t item : items) dsListAddInt64(list, static_cast<int64_t>(item));
  // Returns the number of ids added to the list.
  return static_cast<int>(items.size());
}

int Steam_Ugc_GetItemInstallInfo(uint64_t item, int map) {
  uint32_t const state = steam::UGC_GetItemState(item);
  std::string folder;
  uint64_t size = 0;
  bool const available = InstallInfo(item, folder, size);
  // The map is cleared even when no info exists, so stale keys never remain.
  if (map >= 0) dsMapClear(map);
  if (!available) return 0;
  if (map >= 0) {
    dsMapAddDouble(map, "size_on_disk", static_cast<double>(size));
    AddBool(map, "legacy_item", (state & STEAM_ITEM_LEGACY) != 0);
    dsMapAddString(map, "folder", folder.c_str());
  }
  // Each successful query also whitelists the folder; AddWorkshopItemToWhitelist asks the library
  // for the install info again.
  AddWorkshopItemToWhitelist(item);
  return 1;
}

int Steam_Ugc_GetItemUpdateInfo(uint64_t item, int map) {
  uint64_t downloaded = 0, total = 0;
  bool const available = steam::UGC_GetItemDownloadInfo(item, &downloaded, &total);
  uint32_t const state = steam::UGC_GetItemState(item);
  // The map is cleared either way, but gets keys only when download info is available; the return
  // value says which.
  if (map >= 0) {
    dsMapClear(map);
    if (available) {
      AddBool(map, "needs_update", (state & STEAM_ITEM_NEEDS_UPDATE) != 0);
      AddBool(map, "is_downloading", (state & STEAM_ITEM_DOWNLOADING) != 0);
      dsMapAddDouble(map, "bytes_downloaded", static_cast<double>(downloaded));
      dsMapAddDouble(map, "bytes_total", static_cast<double>(total));
      AddBool(map, "is_legacy", (state & STEAM_ITEM_LEGACY) != 0);
      AddBool(map, "is_download_pending", (state & STEAM_ITEM_DOWNLOAD_PENDING) != 0);
      AddBool(map, "is_installed", (state & STEAM_ITEM_INSTALLED) != 0);
    }
  }
  return available ? 1 : 0;
}

int Steam_Ugc_RequestItemDetails(uint64_t item, uint32_t maxAgeSeconds) {
  auto* handler = NewHandler<SteamUGCRequestUGCDetailsResult_t>("ugc_item_details", FillDetails);
  return handler->Await(steam::UGC_RequestUGCDetails(item, maxAgeSeconds));
}

// The account is the low 32 bits of the logged-on user's 64-bit id; creator app 0 and consumer app
// this app are passed on.
uint64_t Steam_Ugc_CreateQueryUser(int32_t listType, int32_t matchingType, int32_t sortOrder, uint32_t page) {
  return Steam_Ugc_CreateQueryUserEx(listType, matchingType, sortOrder, page,
                                     static_cast<uint32_t>(steam::User_GetSteamID() & 0xFFFFFFFFu), 0,
                                     steam::Utils_GetAppID());
}

uint64_t Steam_Ugc_CreateQueryUserEx(int32_t listType, int32_t matchingType, int32_t sortOrder, uint32_t page,
                                     uint32_t account, uint32_t creatorApp, uint32_t consumerApp) {
  // The library takes the page last, so the arguments are reordered here.
  return steam::UGC_CreateQueryUserUGCRequest(account, listType, matchingType, sortOrder, creatorApp,
                                              consumerApp, page);
}

uint64_t Steam_Ugc_CreateQueryAll(int32_t queryType, int32_t matchingType, uint32_t page) {
  // Creator app 0 and consumer app this app, as in the user query.
  return Steam_Ugc_CreateQueryAllEx(queryType, matchingType, page, 0, steam::Utils_GetAppID());
}

uint64_t Steam_Ugc_CreateQueryAllEx(int32_t queryType, int32_t matchingType, uint32_t page,
                                    uint32_t creatorApp, uint32_t consumerApp) {
  return steam::UGC_CreateQueryAllUGCRequest(queryType, matchingType, creatorApp, consumerApp, page);
}

bool Steam_Ugc_QuerySetCloudFileFilter(uint64_t query, char const* name) {
  return steam::UGC_SetCloudFileNameFilter(query, name);
}
bool Steam_Ugc_QuerySetSearchText(uint64_t query, char const* text) {
  return steam::UGC_SetSearchText(query, text);
}
bool Steam_Ugc_QueryAddRequiredTag(uint64_t query, char const* tag) {
  return steam::UGC_AddRequiredTag(query, tag);
}
bool Steam_Ugc_QueryAddExcludedTag(uint64_t query, char const* tag) {
  return steam::UGC_AddExcludedTag(query, tag);
}
bool Steam_Ugc_QuerySetMatchAnyTag(uint64_t query, bool on) { return steam::UGC_SetMatchAnyTag(query, on); }
bool Steam_Ugc_QuerySetReturnLongDesc(uint64_t query, bool on) {
  return steam::UGC_SetReturnLongDescription(query, on);
}
bool Steam_Ugc_QuerySetReturnTotalOnly(uint64_t query, bool on) {
  return steam::UGC_SetReturnTotalOnly(query, on);
}
bool Steam_Ugc_QuerySetRankedByTrendDays(uint64_t query, uint32_t days) {
  return steam::UGC_SetRankedByTrendDays(query, days);
}
bool Steam_Ugc_QuerySetAllowCachedResponse(uint64_t query, uint32_t maxAgeSeconds) {
  return steam::UGC_SetAllowCachedResponse(query, maxAgeSeconds);
}

int Steam_Ugc_SendQuery(uint64_t query) {
  auto* handler = NewHandler<SteamUGCQueryCompleted_t>("ugc_query", FillQuery);
  // Stored before Await, so FillQuery reads results from it and the destructor releases it.
  handler->m_query = query;  // released with the handler, whatever the answer (or at once with no call)
  return handler->Await(steam::UGC_SendQueryUGCRequest(query));
}

int Steam_Ugc_Download(uint64_t content, char const* name) {
  // The library gets the save-area path; an empty mapping returns -1 and makes no handler.
  std::string const destination = LoadSave::_GetSaveFileName(name);
  if (destination.empty()) return -1;
  auto* handler = NewHandler<RemoteStorageDownloadUGCResult_t>("ugc_download", FillDownload);
  handler->m_name = name;
  return handler->Await(steam::RemoteStorage_UGCDownloadToLocation(content, destination.c_str(), 0));
}

void Steam_UGC_Init() {
  // The callbacks are made before the interface check, so they exist even when the UGC interface
  // is missing; a repeated Init keeps the existing object.
  if (s_callbacks == nullptr) s_callbacks = new CUGCCallbacks();
  if (steam::User_BLoggedOn())
    dbg_csol->Output("Logged in steam user id %ld\n", static_cast<long>(steam::User_GetSteamID()));
  if (!Steam_HasInterface(eSteamUGC)) {
    dbg_csol->Output("SteamUGC is NULL, stopping init\n");
    return;
  }
  dbg_csol->Output("Found %d subscribed items\n", static_cast<int>(steam::UGC_GetNumSubscribedItems()));
  // Every subscribed item's folder joins the whitelist at start-up; items with no install info are
  // skipped inside AddWorkshopItemToWhitelist.
  for (PublishedFileId_t item : SubscribedItems()) AddWorkshopItemToWhitelist(item);
}

void Steam_UGC_Shutdown() {
  delete s_callbacks;  // the three callbacks unregister
  s_callbacks = nullptr;
}
