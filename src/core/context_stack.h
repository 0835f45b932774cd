#pragma once
// The context stack: the objects whose code is running, innermost last, read by the collector's write
// barrier. Pushes happen only while the script collector is on.
class QJObjectBase;

// The script object model's collector is on (set from the game data file's header).
extern bool g_fJSGarbageCollection;

extern QJObjectBase** g_ContextStack;
extern int g_ContextStackTop;  // entries in use
extern int g_ContextStackMax;  // capacity

void PushContextStack(QJObjectBase* object);
// Lowers the top; no change when empty.
void PopContextStack();
// The last entry, null when empty.
QJObjectBase* GetContextStackTop();
// Frees the stack and empties it.
void FINALIZE_ContextStack();

// Holds an object on the context stack for a scope (pushes happen only while the collector is on, so the
// pop follows the push).
class ContextStackScope {
 public:
  explicit ContextStackScope(QJObjectBase* obj) : m_pushed(g_fJSGarbageCollection) { PushContextStack(obj); }
  ~ContextStackScope() {
    if (m_pushed) PopContextStack();
  }
  ContextStackScope(const ContextStackScope&) = delete;
  ContextStackScope& operator=(const ContextStackScope&) = delete;

 private:
  bool m_pushed;
};
