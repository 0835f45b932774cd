#include "platform/script_callbacks.h"

#include "code/error.h"
#include "code/script.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/mutex.h"
#include "core/rvalue_conversions.h"
#include "platform/platform_lifecycle.h"
#include "platform/platform_state.h"

namespace {

struct SQueuedValue {
  SQueuedValue* next;
  RValue value;
};

// The queue's ends and size; guarded by g_pZSLCallbackMutex.
SQueuedValue* s_pHead = nullptr;
SQueuedValue* s_pTail = nullptr;
int s_count = 0;

Mutex* CallbackMutex() {
  Wexo_CreateMutexes();
  return g_pZSLCallbackMutex;
}

void Enqueue(RValue const& value) {
  auto* node = static_cast<SQueuedValue*>(MemoryManager::Alloc(sizeof(SQueuedValue), MX_TAG, true));
  node->value = value;
  if (s_pTail != nullptr)
    s_pTail->next = node;
  else
    s_pHead = node;
  s_pTail = node;
  ++s_count;
}

void EnqueueReal(double number) {
  RValue cell{};
  cell.kind = VALUE_REAL;
  cell.val = number;
  Enqueue(cell);
}

// Moves the head value into `out` (undefined when the queue is empty); false when it was empty.
bool Dequeue(RValue& out) {
  SQueuedValue* node = s_pHead;
  if (node == nullptr) {
    out = RValue{};
    out.kind = VALUE_UNDEFINED;
    return false;
  }
  s_pHead = node->next;
  if (s_pHead == nullptr) s_pTail = nullptr;
  --s_count;
  out = node->value;
  MemoryManager::Free(node);
  return true;
}

// One argument as it may cross threads: numbers by value, strings as a new copy of their text.
void EnqueueArgument(RValue const& argument) {
  switch (KindOf(&argument)) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL: {
      EnqueueReal(REAL_RValue_Ex(&argument));
      return;
    }
    case VALUE_STRING:
      if (argument.pRefString != nullptr && argument.pRefString->m_thing != nullptr) {
        RValue text{};
        QJCreateString(&text, argument.pRefString->m_thing);
        Enqueue(text);
        return;
      }
      break;
    default:
      dbg_csol->Output("ZSLCallback: an argument of kind %d is queued as undefined\n", KindOf(&argument));
      break;
  }
  RValue undefined{};
  undefined.kind = VALUE_UNDEFINED;
  Enqueue(undefined);
}

// The numeric reading of a queued count (0 for anything else).
int CountOf(RValue const& value) {
  if (KindOf(&value) != VALUE_REAL || !(value.val > 0)) return 0;
  return value.val > 1e9 ? 1000000000 : static_cast<int>(value.val);
}

}  // namespace

void ZSLCallback(int script, int n, RValue* arguments) {
  if (arguments == nullptr || n < 0) n = 0;
  MutexLock lock(CallbackMutex());
  EnqueueReal(script);
  EnqueueReal(n);
  for (int i = 0; i < n; ++i) EnqueueArgument(arguments[i]);
}

void ProcessZSLCallbacks() {
  MutexLock lock(CallbackMutex());
  // Calls queued by the scripts run here join the queue and run in this pass.
  while (s_pHead != nullptr) {
    RValue head{};
    Dequeue(head);
    bool const isIndex = KindOf(&head) == VALUE_REAL && head.val >= 0;
    int const script = isIndex ? static_cast<int>(head.val) : -1;
    FREE_RValue(&head);
    RValue countValue{};
    if (!isIndex) {
      // Not a script index: the value is dropped with its run (the count and the arguments behind it), so
      // they are never read as a call of their own.
      if (s_pHead != nullptr && KindOf(&s_pHead->value) == VALUE_REAL) {
        Dequeue(countValue);
        for (int i = CountOf(countValue); i > 0 && s_pHead != nullptr; --i) {
          RValue dropped{};
          Dequeue(dropped);
          FREE_RValue(&dropped);
        }
      }
      continue;
    }
    Dequeue(countValue);
    int n = CountOf(countValue);
    if (n > s_count) n = s_count;
    RValue* cells =
        n > 0 ? static_cast<RValue*>(MemoryManager::Alloc(sizeof(RValue) * static_cast<size_t>(n), MX_TAG, true))
              : nullptr;
    for (int i = 0; i < n; ++i) Dequeue(cells[i]);
    DynamicArrayOfRValue arguments{n, cells};
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    Code_Error_Occured = false;  // only an error of this run is shown
    Script_Perform(script, nullptr, nullptr, n, &result, &arguments);
    if (Code_Error_Occured) Error_Show_Action(Code_Error_String != nullptr ? Code_Error_String->get() : "", false);
    Code_Error_Occured = false;
    FREE_RValue(&result);
    for (int i = 0; i < n; ++i) FREE_RValue(&cells[i]);
    MemoryManager::Free(cells);
  }
}

int ZSLCallback_QueuedValues() {
  MutexLock lock(CallbackMutex());
  return s_count;
}

void ZSLCallback_Clear() {
  MutexLock lock(CallbackMutex());
  while (s_pHead != nullptr) {
    RValue dropped{};
    Dequeue(dropped);
    FREE_RValue(&dropped);
  }
}
