/*
 * Uploads scores to and downloads scores from the store layer's leaderboards, resolving each board
 * name to a handle only when it is first used. The public calls check logon, then either call at
 * once when the board table already holds a found handle, or queue an SLBRequest and start a
 * CLeaderboardFindHandler lookup. A successful lookup records the handle and drains the queue
 * through SendLBRequests; a failed one removes the name's requests and record. Upload results
 * become leaderboard_upload events directly, while download results are written into the request's
 * buffer and turned into leaderboard_download events by LeaderboardDownloadAsync.
 * Steam_Leaderboards_Init must run before any call, and Steam_Leaderboards_Shutdown frees the
 * table, the queue and any waiting handlers.
 */
#include "platform/steam_leaderboards.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/memory_manager.h"
#include "data/base64.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "data/ds_native.h"
#include "platform/steam_service_methods.h"
#include "runner/async/async_request.h"

namespace {

// Bytes of detail data an upload can carry: four bytes per 32-bit detail value, so a longer buffer
// is cut to this size.
constexpr int kMaxDetailBytes = LEADERBOARD_MAX_DETAILS * 4;
// The board table starts with this many records and grows by this many each time it fills.
constexpr int kTableGrowth = 64;

// A board name as the layer keeps it: at most 127 bytes, always terminated. Names are compared on those.
void CopyName(char (&to)[LEADERBOARD_NAME_SIZE], char const* from) {
  // A null name is stored as empty; strncpy can leave the copy unterminated when the source is
  // long, which is why the last byte is set explicitly.
  std::strncpy(to, from != nullptr ? from : "", LEADERBOARD_NAME_SIZE - 1);
  to[LEADERBOARD_NAME_SIZE - 1] = '\0';
}
// Only the kept bytes are compared, so two long names that share them count as the same board; a
// null name compares as empty.
bool SameName(char const* kept, char const* name) {
  return std::strncmp(kept, name != nullptr ? name : "", LEADERBOARD_NAME_SIZE - 1) == 0;
}

// One record per board name looked up. The handle is valid only once found is 1, and creating
// marks that a find-or-create was issued, so it is issued once per name.
struct SLeaderboardInfo {
  uint64_t handle;
  char name[LEADERBOARD_NAME_SIZE];
  uint8_t found;
  uint8_t creating;
};

// Growable array of m_numLeaderboardInfo used records out of m_MaxLeaderboards allocated; Init
// allocates it and Shutdown frees it.
SLeaderboardInfo* m_aLeaderboardInfo = nullptr;
int m_numLeaderboardInfo = 0;
int m_MaxLeaderboards = 0;

// A call waiting for its board's handle. Uploads use score, postId, method and the detail copy;
// downloads use dataRequest, the range and context, whose request receives the result.
struct SLBRequest {
  char name[LEADERBOARD_NAME_SIZE];
  uint8_t isUpload;
  int32_t dataRequest;
  int32_t score;
  int32_t rangeStart;
  int32_t rangeEnd;
  HTTP_REQ_CONTEXT* context;
  SLBRequest* next;
  int32_t postId;
  int32_t* details;  // owned
  int32_t detailCount;
  int32_t method;  // the upload method its call asked for
};

// Head of the singly linked request queue; NewRequest pushes at the front.
SLBRequest* g_pLBQueue = nullptr;
// Next upload id, returned to the caller and echoed as post_id in the upload event; it starts at 1
// and only grows.
int s_postId = 1;
// When set, it supplies the names written into downloaded entries in place of the friends lookup.
SteamPersonaNameSource s_personaNames = nullptr;

// --- The library's methods used here ---

bool LoggedOn() { return steam::User_BLoggedOn(); }

// Never null, so the result can go straight into logs, strings and CopyName.
char const* BoardName(uint64_t handle) {
  char const* name = steam::UserStats_GetLeaderboardName(handle);
  return name != nullptr ? name : "";
}

// May answer null; the one caller writes an empty name in that case.
char const* FriendPersonaName(uint64_t steamId) {
  return steam::Friends_GetFriendPersonaName(steamId);
}

// Each Call helper returns the library's call handle, or 0 when no call was made; the handlers
// treat 0 as a call that will never be answered.
SteamAPICall_t CallFind(char const* name) {
  return steam::UserStats_FindLeaderboard(name);
}
SteamAPICall_t CallFindOrCreate(char const* name, int sort, int display) {
  return steam::UserStats_FindOrCreateLeaderboard(name, sort, display);
}
SteamAPICall_t CallUpload(uint64_t handle, int method, int32_t score, int32_t const* details, int count) {
  return steam::UserStats_UploadLeaderboardScore(handle, method, score, details, count);
}
SteamAPICall_t CallDownload(uint64_t handle, int kind, int start, int end) {
  return steam::UserStats_DownloadLeaderboardEntries(handle, kind, start, end);
}

// --- The board table ---

SLeaderboardInfo* FindBoard(char const* name) {
  // Linear search by name. The pointer it returns points into the table, so a later AppendBoard
  // reallocation or a RemoveBoard can invalidate it.
  for (int i = 0; i < m_numLeaderboardInfo; ++i)
    if (SameName(m_aLeaderboardInfo[i].name, name)) return &m_aLeaderboardInfo[i];
  return nullptr;
}

SLeaderboardInfo* AppendBoard(char const* name, bool creating) {
  // Full table: it grows by kTableGrowth records, so for example the 65th board turns a 64-record
  // table into a 128-record one.
  if (m_numLeaderboardInfo >= m_MaxLeaderboards) {
    m_MaxLeaderboards += kTableGrowth;
    m_aLeaderboardInfo = static_cast<SLeaderboardInfo*>(MemoryManager::ReAlloc(
        m_aLeaderboardInfo, sizeof(SLeaderboardInfo) * static_cast<size_t>(m_MaxLeaderboards), MX_TAG,
        false));
  }
  // A new record starts unfound with handle 0 until its lookup answers.
  SLeaderboardInfo& board = m_aLeaderboardInfo[m_numLeaderboardInfo++];
  board.handle = 0;
  CopyName(board.name, name);
  board.found = 0;
  board.creating = creating ? 1 : 0;
  return &board;
}

// The last record moves into the removed one's place.
void RemoveBoard(SLeaderboardInfo* board) { *board = m_aLeaderboardInfo[--m_numLeaderboardInfo]; }

// --- Result handlers: heap objects waiting for one call result each ---

class CLeaderboardHandler;

// Every handler still waiting, so that shutdown can free them.
std::vector<CLeaderboardHandler*>& LiveHandlers() {
  // A function-local static, so the list exists before the first handler is constructed.
  static std::vector<CLeaderboardHandler*> live;
  return live;
}

// Base class that registers each handler in LiveHandlers on construction and unregisters it on
// destruction. Handlers delete themselves when their result arrives, and Shutdown deletes the
// rest; copying is disabled so each registered pointer stays unique.
class CLeaderboardHandler {
 public:
  CLeaderboardHandler() { LiveHandlers().push_back(this); }
  virtual ~CLeaderboardHandler() {
    auto& live = LiveHandlers();
    // Only the first match is erased, since each object registers exactly once.
    for (size_t i = 0; i < live.size(); ++i)
      if (live[i] == this) {
        live.erase(live.begin() + static_cast<long>(i));
        break;
      }
  }
  CLeaderboardHandler(CLeaderboardHandler const&) = delete;
  CLeaderboardHandler& operator=(CLeaderboardHandler const&) = delete;
};

// Marks a download's request done with the result code (1 filled, -1 failed): the asynchronous pass turns it
// into the event later in the step.
void CompleteDownload(HTTP_REQ_CONTEXT* context, int resultCode) {
  // Both fields change under the request-list lock, so the asynchronous pass sees them together.
  HTTP_AutoMutex lock;
  context->m_httpStatus = resultCode;
  context->m_status = HTTP_STATUS_FINISHED;
}

// The request of a download still in the request list, or null.
HTTP_REQ_CONTEXT* DownloadContext(int requestId) {
  // Handlers keep only the id, so a request that is no longer in the list yields null rather than
  // a stale pointer; only requests processed by LeaderboardDownloadAsync match.
  for (HTTP_REQ_CONTEXT* r = g_pHttpHead; r != nullptr; r = r->m_pNext)
    if (r->m_id == requestId && r->m_pProcess == LeaderboardDownloadAsync) return r;
  return nullptr;
}

class CLeaderboardUploadHandler : public CLeaderboardHandler {
 public:
  explicit CLeaderboardUploadHandler(int postId) : m_postId(postId) {}
  // Waits for the call's result; a zero handle is never answered, so the handler goes at once.
  static void Start(SteamAPICall_t call, int postId) {
    // No handler is created, so no leaderboard_upload event follows for this post id.
    if (call == 0) return;
    auto* handler = new CLeaderboardUploadHandler(postId);
    // From here the handler lives until its result arrives and it deletes itself, or until
    // Shutdown deletes it.
    handler->m_call.Set(call, handler, &CLeaderboardUploadHandler::OnUploadScoreResult);
  }
  void OnUploadScoreResult(LeaderboardScoreUploaded_t* result, bool ioFailure) {
    std::string const name = BoardName(result->m_hSteamLeaderboard);
    // For example, a successful upload with m_bScoreChanged 0 reports success 1 and updated 0,
    // while an IO failure reports 0 for both.
    bool const success = !ioFailure && result->m_bSuccess != 0;
    bool const updated = success && result->m_bScoreChanged != 0;
    if (ioFailure)
      dbg_csol->Output("IO Error uploading score %d to \"%s\"\n", result->m_nScore, name.c_str());
    else if (!success)
      dbg_csol->Output("Failed to upload score %d to \"%s\"\n", result->m_nScore, name.c_str());
    else
      dbg_csol->Output(updated ? "uploaded score %d to lb %s - score was updated\n"
                               : "uploaded score %d to lb %s - score was not updated\n",
                       result->m_nScore, name.c_str());
    // Each entry is passed as key, number and text, with the text null where the number is the
    // value.
    int const map = CreateDsMap(6, "event_type", 0.0, "leaderboard_upload", "lb_name", 0.0, name.c_str(),
                                "success", success ? 1.0 : 0.0, nullptr, "updated", updated ? 1.0 : 0.0,
                                nullptr, "post_id", static_cast<double>(m_postId), nullptr, "score",
                                static_cast<double>(result->m_nScore), nullptr);
    Steam_PostEvent(map);
    // Last use of the object: the destructor unregisters it, so no member may be touched after
    // this line.
    delete this;
  }

 private:
  // Bound to this object by Set in Start; as a member, it goes away with the handler.
  CCallResult<CLeaderboardUploadHandler, LeaderboardScoreUploaded_t> m_call{
      LeaderboardScoreUploaded_t::k_iCallback};
  int m_postId;
};

class CLeaderboardDownloadHandler : public CLeaderboardHandler {
 public:
  explicit CLeaderboardDownloadHandler(int requestId) : m_requestId(requestId) {}
  // Waits for the call's result; with a zero handle no answer will come, so the download ends failed now.
  static void Start(SteamAPICall_t call, HTTP_REQ_CONTEXT* context) {
    // A zero call gets no result, so the request is finished as failed at once and its event
    // reports status -1.
    if (call == 0) {
      CompleteDownload(context, -1);
      return;
    }
    auto* handler = new CLeaderboardDownloadHandler(context->m_id);
    handler->m_call.Set(call, handler, &CLeaderboardDownloadHandler::OnDownloadScoreResult);
  }
  void OnDownloadScoreResult(LeaderboardScoresDownloaded_t* result, bool ioFailure) {
    // Held while the request is found and filled, so the request list cannot change in between.
    HTTP_AutoMutex lock;
    HTTP_REQ_CONTEXT* context = DownloadContext(m_requestId);
    // No matching request is in the list, so the result is only logged.
    if (context == nullptr) {
      dbg_csol->Output("ERROR: failed to identify context for leaderboard download result\n");
    } else if (ioFailure) {
      dbg_csol->Output("Download leaderboard scores: IO Failure\n");
      CompleteDownload(context, -1);
    } else {
      // The request buffer, sized LEADERBOARD_DOWNLOAD_SIZE by Download, is taken as the download
      // record.
      Fill(reinterpret_cast<SLeaderboardDownloadRecord*>(context->m_pBuffer), *result);
      CompleteDownload(context, 1);
    }
    delete this;
  }

 private:
  // The board, its name and every entry (at most 100) with its details (at most 64 kept).
  static void Fill(SLeaderboardDownloadRecord* record, LeaderboardScoresDownloaded_t const& result) {
    // For example, a result of 150 entries fills only 100 records and reports 100; a negative
    // count reports 0.
    int count = result.m_cEntryCount;
    if (count < 0) count = 0;
    if (count > LEADERBOARD_MAX_ENTRIES) count = LEADERBOARD_MAX_ENTRIES;
    record->entryCount = count;
    record->handle = result.m_hSteamLeaderboard;
    CopyName(record->name, BoardName(result.m_hSteamLeaderboard));
    dbg_csol->Output("got scores for lb:%s %d entries\n", record->name, count);
    for (int i = 0; i < count; ++i) {
      LeaderboardEntry_t entry{};
      bool const got = steam::UserStats_GetDownloadedLeaderboardEntry(
          result.m_hSteamLeaderboardEntries, i, &entry, record->details[i].values, LEADERBOARD_MAX_DETAILS);
      // An entry that cannot be read is stored zeroed, so its detail count becomes 0 even if some
      // values were written.
      if (!got) entry = LeaderboardEntry_t{};
      int details = entry.m_cDetails;
      if (details < 0) details = 0;
      // The library's count can exceed the space given; for example, 80 reported details are
      // recorded as 64.
      if (details > LEADERBOARD_MAX_DETAILS) details = LEADERBOARD_MAX_DETAILS;
      record->entries[i] = entry;
      record->details[i].count = details;
    }
  }

  CCallResult<CLeaderboardDownloadHandler, LeaderboardScoresDownloaded_t> m_call{
      LeaderboardScoresDownloaded_t::k_iCallback};
  int m_requestId;
};

// Declared ahead because the find handler calls both before their definitions.
void RemoveLBRequests(char const* name);
void SendLBRequests();

// One lookup for one board name. It records the handle and drains the queue on success, repeats
// the same call with the same object on an IO failure, and gives up when the board is not found.
class CLeaderboardFindHandler : public CLeaderboardHandler {
 public:
  // Issues the find (or find-or-create) for the name and waits for its result. A zero handle will never be
  // answered: the lookup is given up at once (see GiveUp).
  static void Start(char const* name, bool create, int sort, int display) {
    // The constructor is private, so handlers are only made here, on the heap, because each one
    // deletes itself.
    auto* handler = new CLeaderboardFindHandler(name, create, sort, display);
    handler->Issue();
  }
  void OnFindLeaderboardResult(LeaderboardFindResult_t* result, bool ioFailure) {
    // The record is looked up again by name because the table may have grown or shrunk since the
    // find was issued.
    SLeaderboardInfo* board = FindBoard(m_name);
    if (board == nullptr) {
      dbg_csol->Output("ERROR: failed to find entry for leaderboard: %s\n", m_name);
    } else if (ioFailure) {
      dbg_csol->Output("IO Error finding leaderboard \"%s\" - retrying\n", m_name);
      Issue();  // kept: it answers the repeated call
      return;
    } else if (result->m_bLeaderboardFound != 0) {
      dbg_csol->Output("found leaderboard: %s\n", m_name);
      board->handle = result->m_hSteamLeaderboard;
      board->found = 1;
      // Sends every queued request whose board is now known, not only those for this name.
      SendLBRequests();
    } else {
      dbg_csol->Output("Failed to find leaderboard \"%s\"\n", m_name);
      GiveUp();
      return;
    }
    delete this;
  }

 private:
  // Keeps its own copy of the name, because the caller's string need not outlive the lookup.
  CLeaderboardFindHandler(char const* name, bool create, int sort, int display)
      : m_create(create), m_sort(sort), m_display(display) {
    CopyName(m_name, name);
  }
  void Issue() {
    // A find-or-create passes the sort and display values given to the create call; a plain find
    // ignores them.
    SteamAPICall_t const call = m_create ? CallFindOrCreate(m_name, m_sort, m_display) : CallFind(m_name);
    if (call == 0) {
      GiveUp();
      return;
    }
    // On a retry, Set rebinds the same member to the new call.
    m_call.Set(call, this, &CLeaderboardFindHandler::OnFindLeaderboardResult);
  }
  // The board is missing, or no answer will come: its queued downloads end failed, its queued uploads are
  // dropped, and its record goes (a later use starts a new lookup).
  void GiveUp() {
    // The requests go first, while m_name still matches, and this object is deleted last so m_name
    // stays valid throughout.
    RemoveLBRequests(m_name);
    if (SLeaderboardInfo* board = FindBoard(m_name)) RemoveBoard(board);
    delete this;
  }

  CCallResult<CLeaderboardFindHandler, LeaderboardFindResult_t> m_call{LeaderboardFindResult_t::k_iCallback};
  char m_name[LEADERBOARD_NAME_SIZE];
  bool m_create;
  int m_sort;
  int m_display;
};

// --- The request queue ---

void FreeRequest(SLBRequest* request) {
  // Frees the request's own detail copy, then the request itself.
  MemoryManager::Free(request->details);
  MemoryManager::Free(request);
}

SLBRequest* NewRequest(char const* name) {
  auto* request = static_cast<SLBRequest*>(MemoryManager::Alloc(sizeof(SLBRequest), MX_TAG, true));
  CopyName(request->name, name);
  // Pushing at the head means the queue is sent newest first.
  request->next = g_pLBQueue;
  g_pLBQueue = request;
  return request;
}

// Sends a queued request to its board.
void DoLBRequest(SLBRequest* request, uint64_t handle) {
  // Uploads use the method and detail copy stored at queuing time; the caller frees the request,
  // including that copy, as soon as this returns.
  if (request->isUpload != 0) {
    dbg_csol->Output("Sending queued LB post: %s, %d \n", BoardName(handle), request->score);
    CLeaderboardUploadHandler::Start(
        CallUpload(handle, request->method, request->score, request->details, request->detailCount),
        request->postId);
  } else {
    dbg_csol->Output("Sending queued LB get: %s, %d, %d, %d, %d \n", BoardName(handle),
                     request->context->m_id, request->dataRequest, request->rangeStart, request->rangeEnd);
    CLeaderboardDownloadHandler::Start(
        CallDownload(handle, request->dataRequest, request->rangeStart, request->rangeEnd), request->context);
  }
}

// Sends and frees every queued request whose board is known, newest first; the others stay in place.
void SendLBRequests() {
  // link points at the pointer to the current request, so unlinking the head needs no special
  // case.
  SLBRequest** link = &g_pLBQueue;
  while (*link != nullptr) {
    SLBRequest* request = *link;
    SLeaderboardInfo* board = FindBoard(request->name);
    // Requests for boards still being looked up stay queued.
    if (board == nullptr || board->found == 0) {
      link = &request->next;
      continue;
    }
    *link = request->next;
    // The request is already unlinked, and link now points at the next one, so the loop continues
    // from there.
    DoLBRequest(request, board->handle);
    FreeRequest(request);
  }
}

// Removes every queued request for the name: a download's request ends with result -1 (its event carries
// status -1), an upload goes without an event.
void RemoveLBRequests(char const* name) {
  SLBRequest** link = &g_pLBQueue;
  while (*link != nullptr) {
    SLBRequest* request = *link;
    if (!SameName(request->name, name)) {
      link = &request->next;
      continue;
    }
    *link = request->next;
    // A download's request must still finish so that its event is raised with status -1; an upload
    // has no request to finish.
    if (request->isUpload == 0) CompleteDownload(request->context, -1);
    FreeRequest(request);
  }
}

// After queuing: when the name has no record, its lookup could not be made and nothing will send the queue.
void DropIfNoLookup(char const* name) {
  // Example: the find's call handle was 0, so GiveUp removed the record before this request was
  // queued; without this check the request would wait forever.
  if (FindBoard(name) == nullptr) RemoveLBRequests(name);
}

// The board's handle when it is known; otherwise false, with a find issued when none is under way.
bool GetLeaderboardHandle(char const* name, uint64_t* handle) {
  // While a lookup is pending nothing new is issued; the caller queues its request.
  if (SLeaderboardInfo* board = FindBoard(name)) {
    if (board->found == 0) return false;
    *handle = board->handle;
    return true;
  }
  // The record is added before the find starts so that the handler finds it; if the find cannot be
  // made, GiveUp removes it again.
  AppendBoard(name, false);
  CLeaderboardFindHandler::Start(name, false, 0, 0);
  return false;
}

// As GetLeaderboardHandle, with a find-or-create issued once per name.
bool GetLeaderboardHandleCreate(char const* name, uint64_t* handle, int sort, int display) {
  if (SLeaderboardInfo* board = FindBoard(name)) {
    if (board->found != 0) {
      *handle = board->handle;
      return true;
    }
    // A find-or-create is already under way; a second request does not issue another one.
    if (board->creating != 0) return false;
    board->creating = 1;
  } else {
    AppendBoard(name, true);
  }
  CLeaderboardFindHandler::Start(name, true, sort, display);
  return false;
}

// Returns the request id that the later leaderboard_download event carries as id, or -1 when not
// logged on. Direct and queued downloads both end through the same request.
int Download(char const* name, int kind, int start, int end) {
  if (!LoggedOn()) {
    dbg_csol->Output("Download scores failed: must be logged on\n");
    return -1;
  }
  // The request's buffer of LEADERBOARD_DOWNLOAD_SIZE bytes receives the download record that
  // LeaderboardDownloadAsync reads.
  auto* context = new HTTP_REQ_CONTEXT(nullptr, LEADERBOARD_DOWNLOAD_SIZE, LeaderboardDownloadAsync, nullptr,
                                       nullptr, false);
  int const id = context->m_id;
  uint64_t handle = 0;
  if (GetLeaderboardHandle(name, &handle)) {
    CLeaderboardDownloadHandler::Start(CallDownload(handle, kind, start, end), context);
  } else {
    SLBRequest* request = NewRequest(name);
    request->isUpload = 0;
    request->dataRequest = kind;
    request->rangeStart = start;
    request->rangeEnd = end;
    request->context = context;
    // If the lookup could not be made, the request just queued is finished at once with status -1.
    DropIfNoLookup(name);
  }
  return id;
}

// Appends the text with a backslash before every quotation mark and backslash, and control characters as
// \u00XX, so that any player's name leaves the entries valid JSON.
void AppendEscaped(std::string& out, char const* text) {
  static char const kHex[] = "0123456789abcdef";
  for (auto const* p = reinterpret_cast<unsigned char const*>(text); *p != 0; ++p) {
    if (*p == '"' || *p == '\\') {
      out += '\\';
      out += static_cast<char>(*p);
    } else if (*p < 0x20) {
      out += "\\u00";
      out += kHex[*p >> 4];
      out += kHex[*p & 15];
    } else {
      out += static_cast<char>(*p);
    }
  }
}

// For example, Clamp(-3, 100) is 0 and Clamp(150, 100) is 100.
int Clamp(int value, int high) { return value < 0 ? 0 : value > high ? high : value; }

}  // namespace

void Steam_Leaderboards_Init() {
  // Shutdown runs first, so a repeated Init frees the earlier table, queue and handlers instead of
  // leaking them.
  Steam_Leaderboards_Shutdown();
  m_MaxLeaderboards = kTableGrowth;
  m_aLeaderboardInfo = static_cast<SLeaderboardInfo*>(
      MemoryManager::Alloc(sizeof(SLeaderboardInfo) * static_cast<size_t>(m_MaxLeaderboards), MX_TAG, true));
  m_numLeaderboardInfo = 0;
}

void Steam_Leaderboards_Shutdown() {
  MemoryManager::Free(m_aLeaderboardInfo);
  m_aLeaderboardInfo = nullptr;
  m_numLeaderboardInfo = 0;
  m_MaxLeaderboards = 0;
  // Queued requests are freed without being finished, so their downloads get no result from here.
  while (g_pLBQueue != nullptr) {
    SLBRequest* request = g_pLBQueue;
    g_pLBQueue = request->next;
    FreeRequest(request);
  }
  while (!LiveHandlers().empty()) delete LiveHandlers().back();  // each unregisters its call result
}

// Returns 1 once the board is known or a lookup is under way, and 0 when not logged on; the handle
// itself is not returned.
int Steam_UserStats_CreateLeaderboard(char const* name, int sortMethod, int displayType) {
  if (!LoggedOn()) {
    dbg_csol->Output("Create leaderboard failed: must be logged on\n");
    return 0;
  }
  uint64_t handle = 0;
  GetLeaderboardHandleCreate(name, &handle, sortMethod, displayType);
  return 1;
}

// Returns the post id that the leaderboard_upload event later carries, or -1 when not logged on. A
// buffer index below 0 means the upload has no details.
int Steam_UserStats_UploadScore(char const* name, int32_t score, int buffer, bool forceUpdate) {
  if (!LoggedOn()) {
    dbg_csol->Output("Upload score failed: must be logged on\n");
    return -1;
  }
  int32_t details[LEADERBOARD_MAX_DETAILS] = {};
  int detailCount = 0;
  if (buffer >= 0) {
    IBuffer* source = GetIBuffer(buffer);
    if (source == nullptr) {
      dbg_csol->Output("buffer index %d does not exist - no data will be uploaded\n", buffer);
    } else if (source->m_Size > 0 && source->m_pData != nullptr) {
      // For example, a 10-byte buffer gives (10 + 3) / 4 = 3 values, the last one padded with zero
      // bytes from the zeroed array.
      int size = source->m_Size;
      if (size > kMaxDetailBytes) {
        dbg_csol->Output(
            "steam_upload_score_buffer: requested upload of %d bytes was truncated to max of 256 bytes\n",
            size);
        size = kMaxDetailBytes;
      }
      std::memcpy(details, source->m_pData, static_cast<size_t>(size));  // little-endian 32-bit values
      detailCount = (size + 3) / 4;
    }
  }
  int const method =
      forceUpdate ? k_ELeaderboardUploadScoreMethodForceUpdate : k_ELeaderboardUploadScoreMethodKeepBest;
  // The id is consumed even when the upload is queued and later dropped without an event.
  int const postId = s_postId++;
  uint64_t handle = 0;
  if (GetLeaderboardHandle(name, &handle)) {
    CLeaderboardUploadHandler::Start(CallUpload(handle, method, score, details, detailCount), postId);
  } else {
    SLBRequest* request = NewRequest(name);
    request->isUpload = 1;
    request->score = score;
    request->postId = postId;
    request->method = method;
    request->detailCount = detailCount;
    // The local details array ends with this call, so a queued upload keeps its own copy.
    if (detailCount > 0) {
      size_t const bytes = sizeof(int32_t) * static_cast<size_t>(detailCount);
      request->details = static_cast<int32_t*>(MemoryManager::Alloc(bytes, MX_TAG, false));
      std::memcpy(request->details, details, bytes);
    }
    DropIfNoLookup(name);
  }
  return postId;
}

int Steam_UserStats_DownloadScores(char const* name, int start, int end) {
  return Download(name, k_ELeaderboardDataRequestGlobal, start, end);
}

int Steam_UserStats_DownloadScoresAroundUser(char const* name, int start, int end) {
  return Download(name, k_ELeaderboardDataRequestGlobalAroundUser, start, end);
}

// A friends download takes no range, so 0, 0 is passed.
int Steam_UserStats_DownloadFriendsScores(char const* name) {
  return Download(name, k_ELeaderboardDataRequestFriends, 0, 0);
}

void Steam_SetPersonaNameSource(SteamPersonaNameSource source) { s_personaNames = source; }

// Turns a finished download request into its leaderboard_download event map and returns
// STEAM_ASYNC_EVENT in every case.
int LeaderboardDownloadAsync(HTTP_REQ_CONTEXT* request, void*, int* mapIndex) {
  double const id = static_cast<double>(request->m_id);
  // A failed download or a missing or too small buffer gives status -1 with no name or entries.
  if (request->m_httpStatus < 0 || request->m_pBuffer == nullptr ||
      request->m_bufferSize < static_cast<int>(sizeof(SLeaderboardDownloadRecord))) {
    *mapIndex =
        CreateDsMap(6, "event_type", 0.0, "leaderboard_download", "id", id, nullptr, "status", -1.0, nullptr,
                    "lb_name", 0.0, nullptr, "num_entries", 0.0, nullptr, "entries", 0.0, nullptr);
    return STEAM_ASYNC_EVENT;
  }
  auto const* record = reinterpret_cast<SLeaderboardDownloadRecord const*>(request->m_pBuffer);
  // One byte longer than the record's field and terminated there, so an unterminated field still
  // yields a terminated string.
  char name[LEADERBOARD_NAME_SIZE + 1];
  std::memcpy(name, record->name, LEADERBOARD_NAME_SIZE);
  name[LEADERBOARD_NAME_SIZE] = '\0';
  // Counts are clamped again here because they are read back from the request buffer.
  int const count = Clamp(record->entryCount, LEADERBOARD_MAX_ENTRIES);

  // With one entry the text becomes {"entries": [ { "name":"A" , "score":10 , "rank":1 } ]},
  // spread over lines.
  std::string entries = "{\n\"entries\": [\n";
  std::vector<char> data;
  char number[64];
  for (int i = 0; i < count; ++i) {
    LeaderboardEntry_t const& entry = record->entries[i];
    // An installed name source takes precedence over the friends lookup.
    char const* persona = s_personaNames != nullptr ? s_personaNames(entry.m_steamIDUser)
                                                    : FriendPersonaName(entry.m_steamIDUser);
    entries += "{ \"name\":\"";
    AppendEscaped(entries, persona != nullptr ? persona : "");
    std::snprintf(number, sizeof number, "\" , \"score\":%d , \"rank\":%d", entry.m_nScore,
                  entry.m_nGlobalRank);
    entries += number;
    int const details = Clamp(record->details[i].count, LEADERBOARD_MAX_DETAILS);
    if (details > 0) {
      int const bytes = details * 4;
      // Base64 turns every 3 bytes into 4 characters plus a terminator; for example, 2 details are
      // 8 bytes, and (8 + 2) / 3 * 4 + 1 = 13.
      data.resize(static_cast<size_t>((bytes + 2) / 3 * 4 + 1));
      base64_encode(reinterpret_cast<unsigned char const*>(record->details[i].values), bytes, data.data());
      entries += ", \"data\":\"";
      entries += data.data();
      entries += "\" }";
    } else {
      entries += " }";
    }
    // No comma after the last entry, so the array stays valid JSON.
    entries += i + 1 < count ? ",\n" : "\n";
  }
  entries += "]}";
  *mapIndex = CreateDsMap(6, "event_type", 0.0, "leaderboard_download", "id", id, nullptr, "status", 0.0,
                          nullptr, "lb_name", 0.0, name, "num_entries", static_cast<double>(count), nullptr,
                          "entries", 0.0, entries.c_str());
  return STEAM_ASYNC_EVENT;
}
