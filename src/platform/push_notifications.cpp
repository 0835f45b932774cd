/*
 * Keeps a list of push events, newest first, allocated from the runner's memory manager. The
 * list's lock is created once, on first use. Sending and clearing both set up the queue first;
 * dispatching does nothing, and the six push built-ins return fixed answers.
 */
#include "platform/push_notifications.h"

#include <mutex>
#include <new>

#include "code/builtin_result.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/mutex.h"
#include "platform/platform_lifecycle.h"
#include "platform/registration.h"

SPushNotificationEvent* g_pPushHead = nullptr;
bool g_bQueueInitialised = false;

namespace {
Mutex* g_pPushMutex = nullptr;
std::once_flag s_pushOnce;
}  // namespace

// Events come from and go back to the runner's memory manager, so they must be created with new
// and destroyed with delete, as Push_ClearQueue does.
void* SPushNotificationEvent::operator new(size_t size) { return MemoryManager::Alloc(size, MX_TAG, true); }
void SPushNotificationEvent::operator delete(void* p) { MemoryManager::Free(p); }

SPushNotificationEvent::SPushNotificationEvent(bool flag, ePushEventType type, char const* text)
    : m_flag(flag), m_type(type), m_pText(QJStrDup(text)) {}

SPushNotificationEvent::~SPushNotificationEvent() { MemoryManager::Free(m_pText); }

void Push_InitQueue() {
  // call_once runs this set-up exactly once even when several threads arrive together. The lock
  // lives in a function-local static, so it lasts for the whole process.
  std::call_once(s_pushOnce, [] {
    static ProcessLifetimeMutex s_lock;
    g_pPushMutex = s_lock.Make("PushQMutex");
    g_pPushHead = nullptr;
    g_bQueueInitialised = true;
  });
}

void Push_SendEvent(bool flag, ePushEventType type, char const* text) {
  // The event is built and the message printed before the lock is taken, so only the two pointer
  // writes happen under the lock.
  auto* event = new SPushNotificationEvent(flag, type, text);
  dbg_csol->Output("Queue PushEvent: type=%d\n", static_cast<int>(type));
  Push_InitQueue();
  MutexLock lock(g_pPushMutex);
  // Each event is linked in at the head: sending A and then B leaves the list reading B, A.
  event->m_pNext = g_pPushHead;
  g_pPushHead = event;
}

void Push_ClearQueue() {
  Push_InitQueue();
  MutexLock lock(g_pPushMutex);
  // Each event is unlinked before it is deleted, so the head never points at freed memory. An
  // empty queue leaves the loop at once.
  while (g_pPushHead != nullptr) {
    SPushNotificationEvent* event = g_pPushHead;
    g_pPushHead = event->m_pNext;
    delete event;
  }
}

// Nothing on the desktop receives push events: the queued ones stay queued.
void Push_DispatchEvents() {}

MX_BUILTIN(F_Push_LocalNotification) {
  Result_SetReal(result, 0.0);
  dbg_csol->Output("Push notification functionality not supported on this platform\n");
}

MX_BUILTIN(F_Push_GetFirstLocalNotification) { Result_SetReal(result, -1.0); }
MX_BUILTIN(F_Push_GetNextLocalNotification) { Result_SetReal(result, -1.0); }
MX_BUILTIN(F_Push_CancelLocalNotification) { Result_SetReal(result, -1.0); }
MX_BUILTIN(F_Push_GetApplicationBadgeNumber) { Result_SetReal(result, -1.0); }
MX_BUILTIN(F_Push_SetApplicationBadgeNumber) { Result_SetReal(result, -1.0); }

namespace {
BuiltinRegistration const kPushFunctions[] = {
    {"push_local_notification", F_Push_LocalNotification, 4, false},
    {"push_get_first_local_notification", F_Push_GetFirstLocalNotification, 1, false},
    {"push_get_next_local_notification", F_Push_GetNextLocalNotification, 1, false},
    {"push_cancel_local_notification", F_Push_CancelLocalNotification, 1, false},
    {"push_get_application_badge_number", F_Push_GetApplicationBadgeNumber, 0, false},
    {"push_set_application_badge_number", F_Push_SetApplicationBadgeNumber, 1, false},
};
}  // namespace

// Prints the start-up notice, then registers the six push rows.
void InitPushFunctions() {
  init_csol->Output("InitPushFunctions...");
  Wexo_AddRows(kPushFunctions);
}
