#pragma once
// CScriptRef: a script-visible reference to a script or a built-in routine (a method value). Deleted when
// freed, never pooled.
#include "core/builtin_routine.h"
#include "script/object_base.h"

class CScript;
class CCode;

// The object model's has-instance and construct hooks of a function object.
using THasInstanceFunc = int (*)(QJObjectBase* function, RValue* value);
using TConstructFunc = BuiltinRoutine;

class CScriptRef : public QJObjectBase {
 public:
  // Constructs the base (kind 3), clears the script fields and registers the reference.
  CScriptRef(int numSlots, int newSlotKind);
  ~CScriptRef() override;

  CScript* m_pScript = nullptr;
  BuiltinRoutine m_nativeFunction = nullptr;
  RValue m_closureScope;  // an object here becomes the scope link of each call's locals frame
  RValue m_boundSelf;     // an object here replaces the self of each call
  CCode* m_pCode = nullptr;
  THasInstanceFunc m_hasInstance = nullptr;
  TConstructFunc m_construct = nullptr;
};
