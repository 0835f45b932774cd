/*
 * Queues asynchronous dialog requests, shows them one at a time through the host's panel table,
 * and turns the host's answers into finished request records whose process callbacks build the
 * event's ds_map. A request is pushed on the head of g_pFirstDialog and also joins the request
 * list through its base constructor, and Kick shows the queue's tail. The host's completion calls
 * find the record by id under the request mutex and store the answer text as its buffer. The
 * kind's process function later builds the map, unlinks the request from the dialog queue and
 * shows the next one. g_idDialog ties the panel on screen to its request.
 */
#include "runner/async/input_query.h"

#include <cstdlib>
#include <cstring>

#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "data/ds_native.h"
#include "gfx/full_screen.h"

// Newest request first: Queue pushes here, so Kick has to walk to the end to find the oldest.
DIALOG_REQ_CONTEXT* g_pFirstDialog = nullptr;
// Set by Kick and reset to -1 by the return handlers once they complete that request, so a panel
// closed with no queued request behind it completes nothing.
int g_idDialog = -1;
bool g_QuestionReturn = false;
// Set only while InputQuery::Input waits, so that InputQueryHandleReturn can replace the slot's
// text.
char** g_InputReturnPtr = nullptr;
DialogHostPanels g_DialogHostPanels;

namespace {

// Null stays null, so Kick passes an absent text on to the host as null.
char* CopyOrNull(const char* text) { return text != nullptr ? QJStrDup(text) : nullptr; }

// The record's data as a text ending in 0: its data-length bytes, never read beyond them. Freed by the caller.
char* DataText(const HTTP_REQ_CONTEXT* record) {
  // A null buffer or a non-positive count gives length 0, and so an empty text.
  const int32_t length = record->m_pBuffer != nullptr && record->m_received > 0 ? record->m_received : 0;
  auto* text = static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(length) + 1, MX_TAG, false));
  if (length > 0) std::memcpy(text, record->m_pBuffer, static_cast<size_t>(length));
  // The extra byte holds the terminator, so strtod and strlen stop inside the block even when the
  // data itself has no zero byte.
  text[length] = '\0';
  return text;
}

// Takes the finished request out of the dialog queue (by id) and shows the next oldest dialog.
void UnlinkAndKick(const HTTP_REQ_CONTEXT* record) {
  DIALOG_REQ_CONTEXT* previous = nullptr;
  for (DIALOG_REQ_CONTEXT* d = g_pFirstDialog; d != nullptr; previous = d, d = d->nextDialog) {
    // Matched by id, because the callback only receives the base record.
    if (d->m_id != record->m_id) continue;
    if (previous == nullptr)
      g_pFirstDialog = d->nextDialog;
    else
      previous->nextDialog = d->nextDialog;
    d->nextDialog = nullptr;
    break;
  }
  // Runs whether or not the removed request was the one shown, and shows the oldest request left;
  // with an empty queue it does nothing.
  DIALOG_REQ_CONTEXT::Kick();
}

// The answer map of a text or question request: "id", "result" (the text), "value" (the text's leading
// number in the C locale, 0 when there is none) and "status".
int ProcessTextAnswer(HTTP_REQ_CONTEXT* record, void*, int* mapIndex) {
  // For the answer "42abc", "result" is "42abc" and "value" is 42; for "abc", "value" is 0.
  char* text = DataText(record);
  *mapIndex = CreateDsMap(4, "id", static_cast<double>(record->m_id), nullptr, "result", 0.0, text, "value",
                          std::strtod(text, nullptr), nullptr, "status",
                          static_cast<double>(record->m_httpStatus), nullptr);
  MemoryManager::Free(text);
  UnlinkAndKick(record);
  return ASYNC_EVENT_DIALOG;
}

int ProcessMessage(HTTP_REQ_CONTEXT* record, void*, int* mapIndex) {
  *mapIndex = CreateDsMap(2, "id", static_cast<double>(record->m_id), nullptr, "status",
                          static_cast<double>(record->m_httpStatus), nullptr);
  UnlinkAndKick(record);
  return ASYNC_EVENT_DIALOG;
}

// The user name is the data up to its first zero byte, the password what follows it inside the data.
int ProcessLogin(HTTP_REQ_CONTEXT* record, void*, int* mapIndex) {
  char* text = DataText(record);
  // Recomputed from the record, because DataText's terminator hides the real data length.
  const size_t length = static_cast<size_t>(record->m_pBuffer != nullptr && record->m_received > 0 ? record->m_received : 0);
  const size_t user = std::strlen(text);
  // With data "bob\0pw" (length 6), user is 3 and 4 < 6, so the password is "pw"; with "bob" or
  // "bob\0" (length 3 or 4), the password is empty.
  const char* password = user + 1 < length ? text + user + 1 : "";
  *mapIndex = CreateDsMap(4, "id", static_cast<double>(record->m_id), nullptr, "username", 0.0, text, "password",
                          0.0, password, "status", static_cast<double>(record->m_httpStatus), nullptr);
  MemoryManager::Free(text);
  UnlinkAndKick(record);
  return ASYNC_EVENT_DIALOG;
}

// Input and question answers share the text processing, and so does any unlisted type.
PFN_HTTP_PROCESS ProcessOf(int type) {
  switch (type) {
    case DIALOG_MESSAGE:
      return ProcessMessage;
    case DIALOG_LOGIN:
      return ProcessLogin;
    default:
      return ProcessTextAnswer;
  }
}

// The request with that id in the request list, or null. "HttpMutex" is held by the caller.
HTTP_REQ_CONTEXT* FindRequest(int id) {
  for (HTTP_REQ_CONTEXT* r = g_pHttpHead; r != nullptr; r = r->m_pNext)
    if (r->m_id == id) return r;
  return nullptr;
}

int Queue(int type, const char* caption, const char* prompt, const char* defaultText) {
  ExitFullScreen();
  auto* request = new DIALOG_REQ_CONTEXT(type, caption, prompt, defaultText);
  // Only a request entering an empty queue is shown at once; later ones wait until UnlinkAndKick
  // reaches them.
  const bool wasEmpty = g_pFirstDialog == nullptr;
  request->nextDialog = g_pFirstDialog;
  g_pFirstDialog = request;
  if (wasEmpty) DIALOG_REQ_CONTEXT::Kick();
  return request->m_id;
}

}  // namespace

DIALOG_REQ_CONTEXT::DIALOG_REQ_CONTEXT(int type, const char* captionText, const char* promptText,
                                       const char* defaultValue)
    : HTTP_REQ_CONTEXT(nullptr, 0, ProcessOf(type), nullptr, nullptr, false),
      caption(CopyOrNull(captionText)),
      prompt(CopyOrNull(promptText)),
      defaultText(CopyOrNull(defaultValue)),
      dialogType(type) {}

DIALOG_REQ_CONTEXT::~DIALOG_REQ_CONTEXT() {
  MemoryManager::Free(caption);
  MemoryManager::Free(prompt);
  MemoryManager::Free(defaultText);
  // A request deleted while still queued (shutdown) leaves the queue.
  for (DIALOG_REQ_CONTEXT** link = &g_pFirstDialog; *link != nullptr; link = &(*link)->nextDialog) {
    if (*link == this) {
      *link = nextDialog;
      break;
    }
  }
}

void DIALOG_REQ_CONTEXT::Kick() {
  DIALOG_REQ_CONTEXT* oldest = g_pFirstDialog;
  if (oldest == nullptr) return;
  while (oldest->nextDialog != nullptr) oldest = oldest->nextDialog;
  const DialogHostPanels& host = g_DialogHostPanels;
  switch (oldest->dialogType) {
    case DIALOG_INPUT:
      // The id is recorded before the panel call, so a host that answers inside that call already
      // finds it.
      g_idDialog = oldest->m_id;
      if (host.displayMessageView != nullptr)
        host.displayMessageView(oldest->caption, oldest->prompt, oldest->defaultText);
      break;
    case DIALOG_QUESTION:
      g_idDialog = oldest->m_id;
      if (host.displayQuestionView != nullptr) host.displayQuestionView(oldest->prompt);
      break;
    case DIALOG_MESSAGE:
      g_idDialog = oldest->m_id;
      if (host.showMessage != nullptr) host.showMessage(oldest->caption, oldest->prompt, oldest->m_id);
      break;
    case DIALOG_LOGIN:
      g_idDialog = oldest->m_id;
      if (host.loginDialogAsync != nullptr) host.loginDialogAsync(oldest->prompt, oldest->defaultText, oldest->m_id);
      break;
    // An unknown kind shows nothing and leaves g_idDialog as it was.
    default:
      break;
  }
}

namespace InputQuery {

int InputAsync(const char* caption, const char* prompt, const char* defaultText) {
  return Queue(DIALOG_INPUT, caption, prompt, defaultText);
}
int QuestionAsync(const char* caption, const char* text) { return Queue(DIALOG_QUESTION, caption, text, nullptr); }
int ShowMessageASync(const char* caption, const char* text) { return Queue(DIALOG_MESSAGE, caption, text, nullptr); }
int LoginASync(const char* user, const char* password) { return Queue(DIALOG_LOGIN, nullptr, user, password); }

void SetResult(int id, int value, char* text) {
  HTTP_AutoMutex lock;
  HTTP_REQ_CONTEXT* request = FindRequest(id);
  if (request == nullptr) {
    MemoryManager::Free(text);
    return;
  }
  request->m_status = HTTP_STATUS_FINISHED;
  request->m_httpStatus = value;
  MemoryManager::Free(request->m_pBuffer);
  request->m_pBuffer = reinterpret_cast<uint8_t*>(text);
  // "hi" gives a size of 3, counting the terminator; a null text gives 0, which DataText reads as
  // an empty text.
  const int32_t size = text != nullptr ? static_cast<int32_t>(std::strlen(text)) + 1 : 0;
  request->m_bufferSize = size;
  request->m_received = size;
}

void SetUserNamePassword(int id, int length, char* buffer) {
  HTTP_AutoMutex lock;
  HTTP_REQ_CONTEXT* request = FindRequest(id);
  if (request == nullptr) {
    MemoryManager::Free(buffer);
    return;
  }
  // A null buffer counts as no data, whatever length it claims.
  if (length < 0 || buffer == nullptr) length = 0;
  // A block of its own, one byte longer than the data, so the terminator never lands past the caller's.
  auto* data = static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(length) + 1, MX_TAG, false));
  if (length > 0) std::memcpy(data, buffer, static_cast<size_t>(length));
  data[length] = '\0';
  MemoryManager::Free(buffer);
  request->m_status = HTTP_STATUS_FINISHED;
  MemoryManager::Free(request->m_pBuffer);
  request->m_pBuffer = reinterpret_cast<uint8_t*>(data);
  request->m_bufferSize = static_cast<int32_t>(std::strlen(data)) + 1;
  request->m_received = length;
  // For "bob\0pw" with length 6, received is 6 and the result value is 7, while bufferSize counts
  // only up to the first zero byte, so it is 4.
  request->m_httpStatus = length > 0 ? length + 1 : 0;
}

bool Question(const char* /*caption*/, const char* text) {
  const DialogHostPanels& host = g_DialogHostPanels;
  // Without a question panel, the previous answer comes back unchanged.
  if (host.displayQuestionView == nullptr) return g_QuestionReturn;
  host.displayQuestionView(text);
  // The wait ends when the panel hides, or at once when the visibility query or the sleep call is
  // missing; the return handler sets g_QuestionReturn during the wait.
  while (host.questionQueryVisible != nullptr && host.questionQueryVisible() && host.sleepThread != nullptr)
    host.sleepThread();
  return g_QuestionReturn;
}

bool Input(const char* caption, const char* prompt, const char* defaultText, char** slot) {
  // A null slot shows nothing and still answers true.
  if (slot == nullptr) return true;
  *slot = QJStrDup(defaultText != nullptr ? defaultText : "");
  const DialogHostPanels& host = g_DialogHostPanels;
  if (host.displayMessageView == nullptr) return true;
  host.displayMessageView(caption, prompt, defaultText);
  // Published only for the wait; InputQueryHandleReturn writes through it while it is set.
  g_InputReturnPtr = slot;
  while (host.inputQueryVisible != nullptr && host.inputQueryVisible() && host.sleepThread != nullptr)
    host.sleepThread();
  g_InputReturnPtr = nullptr;
  return true;
}

}  // namespace InputQuery

void InputQueryHandleReturn(const char* text) {
  // A queued request that Kick showed is completed first; value 1 marks a non-empty text, and 0
  // marks an empty or null one.
  if (g_idDialog >= 0) {
    const int value = text != nullptr && text[0] != '\0' ? 1 : 0;
    InputQuery::SetResult(g_idDialog, value, QJStrDup(text != nullptr ? text : ""));
    g_idDialog = -1;
  }
  // A blocking Input waiting on its slot gets the same text, and the slot's previous block is
  // freed first.
  if (g_InputReturnPtr != nullptr && *g_InputReturnPtr != nullptr) {
    MemoryManager::Free(*g_InputReturnPtr);
    *g_InputReturnPtr = QJStrDup(text != nullptr ? text : "");
  }
}

void InputQueryQuestionHandleReturn(bool answer) {
  if (g_idDialog >= 0) {
    // The answer is also stored as the text "1" or "0", so ProcessTextAnswer's "value" reads as 1
    // or 0.
    InputQuery::SetResult(g_idDialog, answer ? 1 : 0, QJStrDup(answer ? "1" : "0"));
    g_idDialog = -1;
  }
  // Set for queued questions too, so a later blocking Question with no panel returns it.
  g_QuestionReturn = answer;
}

// g_DialogHostPanels keeps its entries.
void InputQuery_Reset() {
  g_pFirstDialog = nullptr;
  g_idDialog = -1;
  g_QuestionReturn = false;
  g_InputReturnPtr = nullptr;
}
