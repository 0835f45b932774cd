#pragma once
// Push notifications: platform code queues push events (any thread) under the recursive lock "PushQMutex";
// the desktop never dispatches them, and the push built-ins report that push notifications are not supported.
#include <cstdint>

#include "code/function_table.h"

// The kind of a push event. No kind is dispatched on the desktop, so none is named here; a port that
// dispatches push events defines its kinds.
using ePushEventType = int32_t;

// One queued push event: made by the sender (which copies the text), owned by the queue.
struct SPushNotificationEvent {
  SPushNotificationEvent(bool flag, ePushEventType type, char const* text);
  ~SPushNotificationEvent();
  SPushNotificationEvent(SPushNotificationEvent const&) = delete;
  SPushNotificationEvent& operator=(SPushNotificationEvent const&) = delete;
  static void* operator new(size_t size);
  static void operator delete(void* p);

  SPushNotificationEvent* m_pNext = nullptr;
  bool m_flag;
  ePushEventType m_type;
  char* m_pText;  // own copy (null for a null text)
};

// The queue, newest first; made by Push_InitQueue or the first Push_SendEvent.
extern SPushNotificationEvent* g_pPushHead;
extern bool g_bQueueInitialised;

// Creates the queue and its lock when they do not exist (safe when several threads come first at once).
void Push_InitQueue();
// Queues one event at the head ("Queue PushEvent: type=%d\n" on the debug console). Any thread.
void Push_SendEvent(bool flag, ePushEventType type, char const* text);
// Frees every queued event (tests).
void Push_ClearQueue();

MX_BUILTIN(F_Push_LocalNotification);           // -> 0, with the not-supported notice
MX_BUILTIN(F_Push_GetFirstLocalNotification);   // -> -1
MX_BUILTIN(F_Push_GetNextLocalNotification);    // -> -1
MX_BUILTIN(F_Push_CancelLocalNotification);     // -> -1
MX_BUILTIN(F_Push_GetApplicationBadgeNumber);   // -> -1
MX_BUILTIN(F_Push_SetApplicationBadgeNumber);   // -> -1
