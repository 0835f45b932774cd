#pragma once
// What every compiled script of the game shares: its frame record on the script-frame chain, temporaries,
// variable access by id, built-in calls by index, and with-blocks. Each helper keeps the exit rule of the
// scripts: on every exit the frame record is popped and the temporaries release what they hold (their
// destructors), and a script returns as soon as a built-in it called leaves a script exception pending.
#include <climits>
#include <cstdint>

#include "code/compiled_code.h"
#include "code/qjrvalue.h"
#include "code/random_functions.h"
#include "code/stack_trace.h"
#include "code/variable_access.h"
#include "code/vm_with.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "core/rvalue_conversions.h"
#include "runner/instance/instance.h"
#include "script/js_exception.h"

namespace meteorax {

// The array index of a variable that is not indexed.
constexpr int kNotIndexed = INT_MIN;

// The script's record on the frame chain: pushed when the script starts, popped on every way out. Every
// statement of this game stores line 2.
class ScriptFrame {
 public:
  explicit ScriptFrame(const char* name) : record_{SQJStackTrace::s_pStart, name, 2} {
    SQJStackTrace::s_pStart = &record_;
  }
  ~ScriptFrame() { SQJStackTrace::s_pStart = record_.pNext; }
  ScriptFrame(const ScriptFrame&) = delete;
  ScriptFrame& operator=(const ScriptFrame&) = delete;

 private:
  SQJStackTrace record_;
};

// True while a script exception is on its way out: the script stops and returns.
inline bool Unwinding() { return g_fDoExceptionUnwind; }

// Releases what a temporary holds (string, array, pointer, vec3) and makes it undefined, before it takes a
// new result.
inline QJRValue& Fresh(QJRValue& t) {
  if (NeedsRelease(t.kind)) FREE_RValue__Pre(&t);
  t.v64 = 0;
  t.flags = 0;
  t.kind = VALUE_UNDEFINED;
  return t;
}

inline QJRValue& SetReal(QJRValue& t, double value) {
  Fresh(t);
  t.val = value;
  t.kind = VALUE_REAL;
  return t;
}

inline QJRValue& SetText(QJRValue& t, const char* text) {
  Fresh(t);
  QJSetString(&t, text);
  return t;
}

// A variable of `self` (built-in globals included) read into a temporary, or written from one.
inline QJRValue& Get(CInstance* self, const SVarRef& var, QJRValue& out, int index = kNotIndexed) {
  Variable_GetValue_Direct(self, var.id, index, &Fresh(out));
  return out;
}
inline void Set(CInstance* self, const SVarRef& var, QJRValue& value, int index = kNotIndexed) {
  Variable_SetValue_Direct(self, var.id, index, &value);
}
// A variable of the instance whose id `instance` holds.
inline void SetOn(const QJRValue& instance, const SVarRef& var, QJRValue& value) {
  Variable_SetValue(INT32_RValue(&instance), var.id, kNotIndexed, &value);
}

// A value a fast entry takes as an integer, truncated toward zero: a variable's double when it holds a real.
inline int IntOf(const RValue& v) {
  return KindOf(&v) == VALUE_REAL ? static_cast<int>(v.val) : static_cast<int>(REAL_RValue_Ex(&v));
}

// A built-in called by the index of its function reference, the arguments by address. False when it left a
// script exception pending.
template <typename... Args>
bool Call(CInstance* self, CInstance* other, QJRValue& result, const SFuncRef& function, Args&... args) {
  QJRValue* list[] = {&args..., nullptr};
  // The call releases the result to undefined before the built-in runs.
  QJZSL_CallLegacyFunction(self, other, result, static_cast<int>(sizeof...(Args)), function.index, list);
  return !Unwinding();
}

// choose() over values by address.
template <typename... Args>
QJRValue& Choose(QJRValue& result, Args&... args) {
  QJRValue* list[] = {&args...};
  return QJZSL_choose(Fresh(result), static_cast<int>(sizeof...(Args)), list);
}

// A with-block: Run(body) calls body(self, other) once for each target instance, self the target and other
// the instance that was self before the block; the iterator is deleted and its list freed on every way out.
// Run stops and returns false once a body returns false (an exception on its way out).
class WithBlock {
 public:
  WithBlock(CInstance* self, CInstance* other, int target) : self_(self), other_(other) {
    count_ = QJZSL_NewWithIterator(&it_, &self_, &other_, target);
  }
  ~WithBlock() {
    QJZSL_DeleteWithIterator(&it_, &self_, &other_);
    if (it_.list != nullptr) {
      QJFree(it_.list);
      it_.list = nullptr;
    }
  }
  WithBlock(const WithBlock&) = delete;
  WithBlock& operator=(const WithBlock&) = delete;

  template <typename Body>
  bool Run(Body body) {
    if (count_ <= 0) return true;
    do {
      if (!body(static_cast<CInstance*>(self_), static_cast<CInstance*>(other_))) return false;
    } while (QJZSL_WithIteratorNext(&it_, &self_, &other_));
    return true;
  }

 private:
  SWithIterator it_{};
  QJObjectBase* self_;
  QJObjectBase* other_;
  int count_ = 0;
};

}  // namespace meteorax
