// The context stack of running objects.
#include "core/context_stack.h"

#include "core/memory_manager.h"

bool g_fJSGarbageCollection = false;
QJObjectBase** g_ContextStack = nullptr;
int g_ContextStackTop = 0;
int g_ContextStackMax = 0;

void PushContextStack(QJObjectBase* object) {
  // With the collector off nothing is recorded. ContextStackScope skips its pop in that case to
  // match.
  if (!g_fJSGarbageCollection) return;
  if (g_ContextStackTop >= g_ContextStackMax) {
    // Capacity doubles from 1 (1, 2, 4, 8, ...), so reallocations stay rare.
    int capacity = g_ContextStackMax == 0 ? 1 : g_ContextStackMax * 2;
    MemoryManager_SetLength(&g_ContextStack, static_cast<size_t>(capacity) * sizeof(QJObjectBase*), MX_TAG);
    g_ContextStackMax = capacity;
  }
  g_ContextStack[g_ContextStackTop++] = object;
}

void PopContextStack() {
  // A pop on an empty stack is ignored rather than going below 0.
  if (g_ContextStackTop > 0) --g_ContextStackTop;
}

QJObjectBase* GetContextStackTop() { return g_ContextStackTop > 0 ? g_ContextStack[g_ContextStackTop - 1] : nullptr; }

void FINALIZE_ContextStack() {
  // The next push regrows the stack from capacity 1.
  MemoryManager::Free(g_ContextStack);
  g_ContextStack = nullptr;
  g_ContextStackTop = 0;
  g_ContextStackMax = 0;
}
