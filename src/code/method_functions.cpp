// method() and is_method(): function objects made from scripts and built-ins for an instance.
#include "code/code.h"
#include "code/function_table.h"
#include "code/script.h"
#include "code/type_functions.h"
#include "code/vm_instance_source.h"
#include "core/argument_getters.h"
#include "core/code_variable.h"
#include "script/js_callable.h"
#include "script/js_function.h"
#include "script/js_value.h"
#include "script/script_ref.h"

namespace {

// Callback for the instance iterators: keeps the first instance visited and ignores the rest, so
// `found` must start as null.
void First(CInstance* inst, void* context) {
  auto** found = static_cast<CInstance**>(context);
  if (*found == nullptr) *found = inst;
}

// The instance a target denotes (its first one), as the with-iterator chooses them.
QJObjectBase* ResolveInstance(RValue* arg, CInstance* self, CInstance* other) {
  // An object argument is used as it is; anything else is read as an instance target number.
  if (KindOf(arg) == VALUE_OBJECT) return arg->pObj;
  int target = QJGetInt32(arg, 0);
  CInstance* found = nullptr;
  VMInstanceSource const& s = g_VMInstanceSource;
  // Self and other are taken directly. All picks the first active instance, and a number at or
  // above the user id base is looked up as an instance id. A smaller non-negative number is an
  // object index whose first instance is taken. Other targets, or a missing iterator, leave null.
  if (target == VARIABLE_TARGET_SELF) found = self;
  else if (target == VARIABLE_TARGET_OTHER) found = other;
  else if (target == VARIABLE_TARGET_ALL && s.forEachActive != nullptr) s.forEachActive(First, &found);
  else if (target >= VARIABLE_USER_ID_BASE && s.byId != nullptr) found = reinterpret_cast<CInstance*>(s.byId(target));
  else if (target >= 0 && s.forEachOfObject != nullptr) s.forEachOfObject(target, First, &found);
  return reinterpret_cast<QJObjectBase*>(found);
}

// The script a compile index names: the first whose code block has it, else (compiled games, where scripts
// have no code block) the first whose compiled routine is that index's.
CScript* ScriptOfCompileIndex(int codeIndex) {
  // The loop below runs only when no script's code block carries this index.
  if (CScript* script = Script_FindCompileIndex(codeIndex)) return script;
  for (int i = 0; i < Script_Number(); ++i) {
    CScript* script = Script_Data(i);
    if (script != nullptr && script->m_pCode == nullptr && script->m_pCompiledEntry != nullptr &&
        script->m_index == codeIndex)
      return script;
  }
  return nullptr;
}

}  // namespace

void F_IsMethod(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  // False when there is no argument; true only for an object that is callable.
  bool callable = argc > 0 && KindOf(&args[0]) == VALUE_OBJECT && JS_IsCallable(args[0]);
  FREE_RValue(&result);
  JS_SetBool(&result, callable);
}

void F_Method(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  // With fewer than two arguments the result is left untouched.
  if (argc < 2) return;
  QJObjectBase* instance = ResolveInstance(&args[0], self, other);
  // A callable argument is duplicated as a new function object on the same native routine, sharing
  // script, code and closure scope; its variables come from the original through AssignVars.
  if (KindOf(&args[1]) == VALUE_OBJECT && JS_IsCallable(args[1])) {
    auto* from = static_cast<CScriptRef*>(args[1].pObj);
    auto* copy = static_cast<CScriptRef*>(JS_NewFunctionObject(from->m_nativeFunction, 0));
    copy->AssignVars(from);
    copy->m_pScript = from->m_pScript;
    copy->m_pCode = from->m_pCode;
    copy->m_construct = from->m_construct;
    COPY_RValue(&copy->m_closureScope, &from->m_closureScope);
    FREE_RValue(&result);
    JS_SetObject(&result, copy);
    return;
  }
  // A number with bit 0x1000000 set indexes the built-in table by its low 24 bits, so 0x1000005
  // names built-in 5; an index at or past the_numb leaves the result untouched.
  int f = QJGetInt32(args, 1);
  if ((f & 0x1000000) != 0) {
    int index = f & 0xFFFFFF;
    if (index >= the_numb) return;
    QJObjectBase* fn = JS_SetupFunction(the_functions[index].routine, the_functions[index].argc, false);
    FREE_RValue(&result);
    JS_SetObject(&result, fn);
    result.flags = 1;
    return;
  }
  // Any other number is a compile index, and an unknown one leaves the result untouched; the
  // reference is bound to an instance only when the first argument resolved to one.
  CScript* script = ScriptOfCompileIndex(f);
  if (script == nullptr) return;
  RValue v;
  QJSetScriptRef(&v);
  auto* ref = static_cast<CScriptRef*>(v.pObj);
  ref->m_pScript = script;
  ref->m_pCode = script->GetCode();
  if (instance != nullptr) {
    RValue bound;
    JS_SetObject(&bound, instance);
    COPY_RValue(&ref->m_boundSelf, &bound);
  }
  FREE_RValue(&result);
  // The result takes v's fields directly; v is not freed afterwards.
  result = v;
}
