#pragma once
// Helpers shared by the global and the scope-chain variable access.
#include "code/context_stack.h"
#include "core/rvalue.h"

class QJObjectBase;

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

// When `name` names a function (script, extension or built-in), makes out a script reference to it and
// answers true; otherwise leaves out alone and answers false.
bool Variable_FunctionReference(const char* name, RValue* out);
