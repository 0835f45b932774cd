#pragma once
// Reaching the instance behind an instance variable access. The registry passes the accessed object as
// self; only an instance (object kind 1) has the fields these accessors read, so any other object, or none,
// reads undefined and assigns nothing.
#include "core/builtin_variable_value.h"
#include "runner/instance/instance.h"

inline CInstance* AsInstance(CInstance* self) {
  QJObjectBase* object = self;
  return object != nullptr && object->m_kind == OBJECT_KIND_INSTANCE ? self : nullptr;
}

inline bool NoInstance(RValue* out) {
  SetUndefinedResult(out);
  return false;
}

inline bool HasInstanceFlag(CInstance const* inst, uint32_t flag) { return (inst->m_InstFlags & flag) != 0; }
inline void SetInstanceFlag(CInstance* inst, uint32_t flag, bool on) {
  if (on) inst->m_InstFlags |= flag; else inst->m_InstFlags &= ~flag;
}

// A getter of one instance expression, and a setter that gives the instance and the value to a statement.
#define MX_INSTANCE_GET(Name, expression)              \
  MX_GETVAR(Name) {                                    \
    (void)arrayIndex;                                  \
    CInstance* inst = AsInstance(self);                \
    if (inst == nullptr) return NoInstance(out);       \
    return ResultReal(out, static_cast<double>(expression)); \
  }
#define MX_INSTANCE_SET(Name, statement)  \
  MX_SETVAR(Name) {                       \
    (void)arrayIndex;                     \
    CInstance* inst = AsInstance(self);   \
    if (inst == nullptr) return false;    \
    statement;                            \
    return true;                          \
  }
