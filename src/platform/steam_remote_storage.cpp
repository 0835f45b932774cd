/*
 * Wraps the library's cloud-file methods and runs the older workshop publish as a small state
 * machine. Plain calls go straight to steam:: methods, which answer false, 0 or null when the
 * interface or function is missing, so a missing interface reads as failure. A publish lives in
 * the one CWorkshopPublish made by Steam_RemoteStorage_Init: PublishWorkshopFile fills it and
 * starts one or two shares, each share's handler reports back through s_publish, and ShareAnswered
 * makes the publish call after the last answer. Plain shares use their own handler, which only
 * logs. Init must run first, or PublishWorkshopFile refuses with 0.
 */
#include "platform/steam_remote_storage.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/console.h"
#include "core/memory_manager.h"
#include "data/load_save.h"
#include "platform/steam_methods.h"
#include "platform/steam_records.h"
#include "platform/steam_service_methods.h"

namespace {

// Every bit set, given to SetSyncPlatforms so that no platform bit is left out.
constexpr uint32_t kAllPlatforms = 0xFFFFFFFFu;

// Forgets the cloud file, writes the bytes and lets the file sync everywhere.
bool WriteCloudFile(char const* name, void const* data, int32_t size) {
  // The result of the forget is ignored; only a failed write stops here, and then the sync
  // platforms are not set.
  steam::RemoteStorage_FileForget(name);
  if (!steam::RemoteStorage_FileWrite(name, data, size)) return false;
  // The result of SetSyncPlatforms is ignored too, so success depends on the write alone.
  steam::RemoteStorage_SetSyncPlatforms(name, kAllPlatforms);
  return true;
}

// The answer of a plain share: logged, then the handler deletes itself.
class CFileShareResultHandler : public CSteamPendingResult {
 public:
  // The call result takes the record's callback id; Set is called later by Steam_AwaitResult,
  // which deletes this handler instead when the share call is 0.
  CFileShareResultHandler() : m_callResult(RemoteStorageFileShareResult_t::k_iCallback) {}
  // On an I/O failure the record's code is never read, and the log shows no code.
  void OnResult(RemoteStorageFileShareResult_t* record, bool ioFailure) {
    if (ioFailure)
      dbg_csol->Output("File share failed : IO Failure\n");
    else if (record->m_eResult == STEAM_RESULT_OK)
      dbg_csol->Output("File share success\n");
    else
      dbg_csol->Output("File share failed with error: %d\n", record->m_eResult);
    // Self-deletion is the last statement, so no member is touched after the object is gone.
    delete this;
  }
  CCallResult<CFileShareResultHandler, RemoteStorageFileShareResult_t> m_callResult;
};

// The older publishing path: the state of the publish under way and its one reusable call result.
class CWorkshopPublish : public CSteamHeapObject {
 public:
  // Made once by Init and reused for every publish; m_publishResult is Set again for each publish
  // call.
  CWorkshopPublish() : m_publishResult(RemoteStoragePublishFileResult_t::k_iCallback) {}

  // The logged code is 0 on an I/O failure, since the record is not read then; either way the
  // publish is over, so a new one may start.
  void OnPublished(RemoteStoragePublishFileResult_t* record, bool ioFailure) {
    if (ioFailure || record->m_eResult != STEAM_RESULT_OK)
      dbg_csol->Output("Error publishing to workshop - error code %d\n", ioFailure ? 0 : record->m_eResult);
    else
      dbg_csol->Output("workshop publish success\n");
    m_inProgress = false;
  }

  // One share has answered (or could not start): after the last one, publish unless a share failed.
  void ShareAnswered() {
    // Example: file and preview shared gives a count of 2; the first answer brings it to 1 and
    // returns, the second to 0 and goes on. A failed share also counts down, so the last answer
    // always reaches this point.
    if (--m_shareCount > 0) return;
    // A failed share cancels the publish call; the state is only marked as no longer in progress.
    if (m_failed) {
      m_inProgress = false;
      return;
    }
    // The stored copies are used, so the caller's strings need not outlive the start call. The
    // consumer app is this app's id; visibility, tags and file type go as 0, null and 0.
    SteamAPICall_t const call =
        steam::RemoteStorage_PublishWorkshopFile(m_file.c_str(), m_preview.c_str(), steam::Utils_GetAppID(),
                                                 m_title.c_str(), m_description.c_str(), 0, nullptr, 0);
    if (call == 0) {
      // Never answered: the publish is over.
      m_inProgress = false;
      return;
    }
    // This object registers itself; it does not delete itself, so only Shutdown ends it.
    m_publishResult.Set(call, this, &CWorkshopPublish::OnPublished);
  }

  // Set by PublishWorkshopFile and cleared on every path that ends a publish; while set, a second
  // publish is refused.
  bool m_inProgress = false;
  // Set by any share that fails to start or answers with a failure; read when the last share
  // answers.
  bool m_failed = false;
  // Shares started and not yet answered.
  int m_shareCount = 0;
  std::string m_file, m_preview, m_title, m_description;
  CCallResult<CWorkshopPublish, RemoteStoragePublishFileResult_t> m_publishResult;
};

// Owned here: made by Init, deleted by Shutdown. Share handlers test it for null before reporting.
CWorkshopPublish* s_publish = nullptr;

// The answer of one share made for a publish.
class CWorkshopShareResultHandler : public CSteamPendingResult {
 public:
  CWorkshopShareResultHandler() : m_callResult(RemoteStorageFileShareResult_t::k_iCallback) {}
  void OnResult(RemoteStorageFileShareResult_t* record, bool ioFailure) {
    if (ioFailure) {
      dbg_csol->Output("File share failed: IO Failure\n");
    } else if (record->m_eResult != STEAM_RESULT_OK) {
      dbg_csol->Output("File share failed with error: %d\n", record->m_eResult);
    } else {
      dbg_csol->Output("File share success\n");
    }
    // With s_publish null, after Shutdown, the answer is only logged.
    if (s_publish != nullptr) {
      // The failure is recorded before ShareAnswered, so the last answer sees it.
      if (ioFailure || record->m_eResult != STEAM_RESULT_OK) s_publish->m_failed = true;
      s_publish->ShareAnswered();
    }
    delete this;
  }
  CCallResult<CWorkshopShareResultHandler, RemoteStorageFileShareResult_t> m_callResult;
};

// Shares one file of the publish; a share the library gives no call for can never answer and fails the
// publish at once.
void ShareForPublish(char const* name) {
  // Counting up before the call and down on failure means a share that cannot start leaves the
  // count as it was, with m_failed set.
  ++s_publish->m_shareCount;
  // The call is 0 when the library makes no request, which includes a missing interface.
  SteamAPICall_t const call = steam::RemoteStorage_FileShare(name);
  if (call == 0) {
    s_publish->m_failed = true;
    --s_publish->m_shareCount;
    return;
  }
  // Registered directly rather than through Steam_AwaitResult, since the zero call has already
  // been handled above.
  auto* handler = new CWorkshopShareResultHandler();
  handler->m_callResult.Set(call, handler, &CWorkshopShareResultHandler::OnResult);
}

}  // namespace

// The save area is tried first, so a file there wins over one of the same name in the bundle; an
// empty mapped name is skipped without testing existence.
bool Steam_FindLocalFile(char const* name, std::string& path) {
  path = LoadSave::_GetSaveFileName(name);
  if (!path.empty() && LoadSave::_FileExists(path.c_str())) return true;
  path = LoadSave::_GetBundleFileName(name);
  if (!path.empty() && LoadSave::_FileExists(path.c_str())) return true;
  // Cleared so a failed lookup never leaves the bundle path behind.
  path.clear();
  return false;
}

bool Steam_RemoteStorage_IsCloudEnabledForApp() { return steam::RemoteStorage_IsCloudEnabledForApp(); }
bool Steam_RemoteStorage_IsCloudEnabledForAccount() {
  return steam::RemoteStorage_IsCloudEnabledForAccount();
}
bool Steam_RemoteStorage_FilePersisted(char const* name) { return steam::RemoteStorage_FilePersisted(name); }

// Both quota getters make the full GetQuota call and keep one half; with no interface the zero
// starting values are returned.
int32_t Steam_RemoteStorage_GetQuotaTotal() {
  int32_t total = 0, available = 0;
  steam::RemoteStorage_GetQuota(&total, &available);
  return total;
}

int32_t Steam_RemoteStorage_GetQuotaFree() {
  int32_t total = 0, available = 0;
  steam::RemoteStorage_GetQuota(&total, &available);
  return available;
}

// The byte count is the smaller of size and the text's length: size 10 with "abc" writes 3 bytes,
// size 2 writes "ab". text must end with a zero byte, since strlen reads up to it.
bool Steam_RemoteStorage_FileWrite(char const* name, char const* text, int32_t size) {
  if (size < 0 || text == nullptr) return false;
  size_t const length = std::strlen(text);
  // The cast cannot overflow: the minimum is never more than size, which already fits int32_t.
  int32_t const bytes = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(size), length));
  return WriteCloudFile(name, text, bytes);
}

bool Steam_RemoteStorage_FileWriteFile(char const* name, char const* local) {
  std::string path;
  if (!Steam_FindLocalFile(local, path)) {
    dbg_csol->Output("Failed to find local file %s\n", local);
    return false;
  }
  int length = 0;
  // The buffer comes from the memory manager and is freed after the write, whether the write
  // succeeded or not.
  char* data = LoadSave::_ReadFile(path.c_str(), &length);
  if (data == nullptr) {
    dbg_csol->Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
    return false;
  }
  bool const written = WriteCloudFile(name, data, length);
  MemoryManager::Free(data);
  return written;
}

bool Steam_RemoteStorage_FileRead(char const* name, std::string& text) {
  text.clear();
  if (!steam::RemoteStorage_FileExists(name)) {
    dbg_csol->Output("File read failed: file does not exist\n");
    return false;
  }
  // A size of 0 or a negative size fails without reading, leaving text empty.
  int32_t const size = steam::RemoteStorage_GetFileSize(name);
  if (size <= 0) return false;
  // One extra zero byte past the read bytes, so c_str below always finds an end even when the file
  // holds none.
  std::string bytes(static_cast<size_t>(size) + 1, '\0');
  // A short read fails the whole call, and text stays empty.
  if (steam::RemoteStorage_FileRead(name, bytes.data(), size) != size) return false;
  // The built-in's text ends at the first zero byte, as any text does.
  text.assign(bytes.c_str());
  return true;
}

bool Steam_RemoteStorage_FileDelete(char const* name) { return steam::RemoteStorage_FileDelete(name); }
bool Steam_RemoteStorage_FileExists(char const* name) { return steam::RemoteStorage_FileExists(name); }
int32_t Steam_RemoteStorage_FileSize(char const* name) { return steam::RemoteStorage_GetFileSize(name); }

// Answers true once the handler is made, even when the share call is 0 and Steam_AwaitResult
// deletes the handler at once.
bool Steam_RemoteStorage_FileShare(char const* name) {
  if (!steam::User_BLoggedOn()) {
    dbg_csol->Output("File share failed: must be logged on\n");
    return false;
  }
  if (!steam::RemoteStorage_FileExists(name)) {
    dbg_csol->Output("File share failed: \"%s\" does not exist, must write first\n", name);
    return false;
  }
  dbg_csol->Output("Uploading %s to cloud...\n", name);
  auto* handler = new CFileShareResultHandler();
  Steam_AwaitResult(handler, handler->m_callResult, steam::RemoteStorage_FileShare(name),
                    &CFileShareResultHandler::OnResult);
  return true;
}

// The checks run in order: layer started, no publish under way, files exist, user logged on. Each
// refusal returns 0 and leaves the stored publish state as it was.
int Steam_RemoteStorage_PublishWorkshopFile(char const* file, char const* preview, char const* title,
                                            char const* description) {
  if (s_publish == nullptr) return 0;
  if (s_publish->m_inProgress) {
    dbg_csol->Output("Workshop publish already in progress...\n");
    return 0;
  }
  // An empty preview name counts as no preview.
  bool const hasPreview = preview != nullptr && preview[0] != '\0';
  // Without a preview the list's second entry is null and is skipped.
  for (char const* name : {file, hasPreview ? preview : nullptr}) {
    if (name != nullptr && !steam::RemoteStorage_FileExists(name)) {
      dbg_csol->Output("Write file \"%s\" to remote storage first\n", name);
      return 0;
    }
  }
  if (!steam::User_BLoggedOn()) {
    dbg_csol->Output("Workshop publish error - user must be logged on\n");
    return 0;
  }
  dbg_csol->Output("workshop publish - uploading to cloud...\n");
  // The strings are copied because the publish call comes only after the shares answer; the
  // counters are reset before any share starts.
  s_publish->m_file = file;
  s_publish->m_preview = hasPreview ? preview : "";
  s_publish->m_title = title != nullptr ? title : "";
  s_publish->m_description = description != nullptr ? description : "";
  s_publish->m_inProgress = true;
  s_publish->m_failed = false;
  s_publish->m_shareCount = 0;
  ShareForPublish(file);
  if (hasPreview) ShareForPublish(preview);
  // Example: when only the preview's share starts, the count is 1 with m_failed set, and its
  // answer later ends the publish without publishing.
  if (s_publish->m_shareCount == 0) {
    // No share could start: nothing will answer, so nothing is under way.
    s_publish->m_inProgress = false;
    return 0;
  }
  return 1;
}

bool Steam_RemoteStorage_PublishInProgress() { return s_publish != nullptr && s_publish->m_inProgress; }

void Steam_RemoteStorage_Init() {
  // A repeated Init keeps the existing object and its state.
  if (s_publish == nullptr) s_publish = new CWorkshopPublish();
}

void Steam_RemoteStorage_Shutdown() {
  delete s_publish;  // its call result unregisters when it still waits
  s_publish = nullptr;
}
