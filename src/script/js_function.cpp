/*
 * Implements function objects and the script intrinsics built on them. call, apply and bind work
 * out a this value with ThisValue and forward to Call_ScriptRef. A bound function is a copy of its
 * source carrying own properties [[TargetFunction]] and [[BoundArgs]], which Target, F_JSNew and
 * F_JSInstanceOf read back. For-in iterators are heap objects kept in a process-wide map keyed by
 * the payload pointer of the iterator value, and removed by F_JSForInIteratorDelete or
 * JS_FreeForInIteratorsOf.
 */
#include "script/js_function.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "core/console.h"
#include "core/context_stack.h"
#include "core/float_to_int.h"
#include "core/variable_global.h"
#include "script/js_array.h"
#include "script/js_call.h"
#include "script/js_conversions.h"
#include "script/js_exception.h"
#include "script/js_fatal.h"
#include "script/js_property.h"
#include "script/js_property_iterator.h"
#include "script/js_standard_objects.h"
#include "script/js_value.h"
#include "script/script_ref.h"

char const* (*g_pJSScriptName)(CScript* script) = nullptr;

namespace {

// The interpreter's call instruction keeps its argument count in 16 bits; apply passes no more than that.
constexpr double kMaxCallArguments = 0xFFFF;

// Built-ins receive their receiver as a CInstance pointer, and it is reinterpreted as an object
// without any check, so callers pass it through AsFunction before relying on it.
QJObjectBase* Self(CInstance* self) { return reinterpret_cast<QJObjectBase*>(self); }

// Releases whatever the result held before storing the object, so overwriting an owned value does
// not leak it.
void SetResultObject(RValue& result, QJObjectBase* obj) {
  FREE_RValue(&result);
  JS_SetObject(&result, obj);
}

// The this value of call, apply and bind: objects as they are, primitives as wrapper objects, undefined,
// null and failed conversions the head of the scope chain.
QJObjectBase* ThisValue(int argc, RValue* args) {
  if (argc < 1) return g_pScopeHead;
  RValue* v = &args[0];
  if (KindOf(v) == VALUE_OBJECT) return v->pObj;
  uint32_t kind = KindOf(v);
  if (JS_IsNumberKind(kind) || kind == VALUE_STRING || kind == VALUE_BOOL) {
    RValue converted = g_undefined;
    // Primitives go through F_JS_ToObject, so call on a number, string or boolean runs the
    // function with the wrapper object it makes as this.
    if (F_JS_ToObject(converted, v) == 0 && KindOf(&converted) == VALUE_OBJECT) return converted.pObj;
    FREE_RValue(&converted);
  }
  return g_pScopeHead;
}

CScriptRef* AsFunction(QJObjectBase* obj) {
  return JS_IsCallable_Object(obj) ? static_cast<CScriptRef*>(obj) : nullptr;
}

// The function a bound function stands for (itself when not bound).
CScriptRef* Target(CScriptRef* fn) {
  RValue target;
  // Only an own property counts, so a function that finds [[TargetFunction]] only on its prototype
  // chain is not treated as bound.
  JS_DefaultGetOwnProperty(fn, &target, "[[TargetFunction]]");
  CScriptRef* t = AsFunction(JS_ObjectOf(&target));
  return t != nullptr ? t : fn;
}

}  // namespace

QJObjectBase* JS_NewFunctionObject(TJSNative routine, int length) {
  RValue v;
  QJSetScriptRef(&v);
  auto* fn = static_cast<CScriptRef*>(v.pObj);
  fn->m_pPrototype = JS_Standard_Builtin_Function_Prototype;
  fn->m_pClassName = "Function";
  fn->m_flags = QJOBJ_FLAG_EXTENSIBLE;
  JS_SetDefaultHooks(fn);
  fn->m_nativeFunction = routine;
  fn->m_hasInstance = HasInstance;
  fn->Add("length", static_cast<double>(length), 0);
  return fn;
}

QJObjectBase* JS_SetupFunction(TJSNative routine, int length, bool constructible) {
  QJObjectBase* fn = JS_NewFunctionObject(routine, length);
  // Without m_construct, F_JSNew rejects the function with a TypeError.
  if (constructible) static_cast<CScriptRef*>(fn)->m_construct = JS_StandardBuiltInObjectConstructor;
  return fn;
}

QJObjectBase* JS_NewArrayObject(RValue const* values, int count) {
  RValue result = g_undefined;
  F_JSNewArray(result, nullptr, nullptr, count, const_cast<RValue*>(values));
  return result.pObj;
}

// Slot 0 of the target holds its prototype object. The walk starts at the value's own prototype,
// so for o = new F() the answer is 1 when o's prototype is F's slot 0. A non-object value returns
// 0 before the slot is checked.
int HasInstance(QJObjectBase* function, RValue* value) {
  if (KindOf(value) != VALUE_OBJECT || value->pObj == nullptr) return 0;
  RValue* slot0 = JS_ExistingSlot(Target(static_cast<CScriptRef*>(function)), 0);
  QJObjectBase* prototype = slot0 != nullptr ? JS_ObjectOf(slot0) : nullptr;
  if (prototype == nullptr) return 2;
  for (QJObjectBase* p = value->pObj->m_pPrototype; p != nullptr; p = p->m_pPrototype)
    if (p == prototype) return 1;
  return 0;
}

void JS_StandardBuiltInObjectConstructor(RValue& result, CInstance*, CInstance*, int, RValue*) {
  SetResultObject(result, JS_NewOrdinaryObject(g_QJJSStandardBuiltInObjectPrototype, "Object"));
}

// Construct routine of script functions. self is the function being constructed, because F_JSNew
// passes the target there. The object is stored in result first, so it is the answer even when
// self is not callable.
void F_JSObjectConstructor(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  QJObjectBase* obj = JS_NewOrdinaryObject(g_QJJSStandardBuiltInObjectPrototype, "Object");
  SetResultObject(result, obj);
  CScriptRef* fn = AsFunction(Self(self));
  if (fn == nullptr) return;
  RValue* slot0 = JS_ExistingSlot(fn, 0);
  obj->m_pPrototype = slot0 != nullptr ? JS_ObjectOf(slot0) : nullptr;
  // Only functions with a script or code run a body; the others return the bare object.
  if (fn->m_pScript != nullptr || fn->m_pCode != nullptr) {
    RValue ignored = g_undefined;  // the new object is the result whatever the function returns
    Call_ScriptRef(obj, &ignored, fn, argc, args);
    FREE_RValue(&ignored);
  }
}

void JS_Function_prototype_call(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  CScriptRef* fn = AsFunction(Self(self));
  if (fn == nullptr) {
    JSThrowTypeError("Using Function.prototype.call on a non-callable object");
    return;
  }
  QJObjectBase* thisValue = ThisValue(argc, args);
  // The first argument is the this value and the rest shift down by one, so with at most one
  // argument the function gets none.
  Call_ScriptRef(thisValue, &result, fn, argc > 1 ? argc - 1 : 0, argc > 1 ? args + 1 : nullptr);
}

void JS_Function_prototype_apply(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  CScriptRef* fn = AsFunction(Self(self));
  if (fn == nullptr) {
    JSThrowTypeError("Using Function.prototype.apply on a non-callable object");
    return;
  }
  QJObjectBase* thisValue = ThisValue(argc, args);
  RValue list = argc > 1 ? args[1] : g_undefined;
  uint32_t kind = KindOf(&list);
  if (kind == VALUE_UNDEFINED || kind == VALUE_NULL) {
    Call_ScriptRef(thisValue, &result, fn, 0, nullptr);
    return;
  }
  if (kind != VALUE_OBJECT || list.pObj == nullptr) {
    JSThrowTypeError("Second argument to Function.prototype.apply is not an object");
    return;
  }
  RValue length;
  F_JS_Object_Get(list.pObj, &length, "length");
  RValue number = g_undefined;
  F_JS_ToNumber(number, &length);
  FREE_RValue(&length);
  // The count is checked as a real before it becomes an integer: a call carries at most as many arguments
  // as the interpreter's call instruction can count.
  const double wanted = KindOf(&number) == VALUE_REAL && number.val > 0 ? std::trunc(number.val) : 0.0;
  // A non-real or non-positive length gives 0, and fractions are truncated. A length of 3.7 passes
  // three arguments and NaN passes none, while Infinity or 70000 exceed 65535 and raise a
  // RangeError.
  if (wanted > kMaxCallArguments) {
    char message[128];
    // Counts of 1e20 and above print in exponent form, which keeps the message short.
    std::snprintf(message, sizeof message, wanted < 1e20 ? "Too many arguments for Function.prototype.apply: %.0f"
                                                         : "Too many arguments for Function.prototype.apply: %g",
                  wanted);
    JSThrowRangeError(message);
    return;
  }
  const int count = static_cast<int>(wanted);
  std::vector<RValue> values(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    char name[16];
    // Element names are the decimal indexes from "0" up to count-1, and 16 bytes hold any int.
    snprintf(name, sizeof name, "%d", i);
    F_JS_Object_Get(list.pObj, &values[static_cast<size_t>(i)], name);
    // Missing elements arrive as unset and are turned into undefined, so the callee never sees
    // unset.
    if (JS_IsUnset(&values[static_cast<size_t>(i)])) JS_SetUndefined(&values[static_cast<size_t>(i)]);
  }
  Call_ScriptRef(thisValue, &result, fn, count, values.empty() ? nullptr : values.data());
  for (RValue& v : values) FREE_RValue(&v);
}

// Builds a new function object from a copy of fn's variables. It then gives it the standard
// function identity, throwing accessors, an adjusted length, the bound this, the bound arguments
// and the resolved target.
void JS_Function_prototype_bind(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  CScriptRef* fn = AsFunction(Self(self));
  if (fn == nullptr) {
    JSThrowTypeError("Using Function.prototype.bind on a non-callable object");
    return;
  }
  RValue v;
  QJSetScriptRef(&v);
  auto* bound = static_cast<CScriptRef*>(v.pObj);
  bound->AssignVars(fn);
  bound->m_pPrototype = JS_Standard_Builtin_Function_Prototype;
  bound->m_pClassName = "Function";
  bound->m_flags = QJOBJ_FLAG_EXTENSIBLE;
  JS_SetDefaultHooks(bound);
  bound->m_hasInstance = HasInstance;
  // new on the bound function works exactly when the original target is constructible.
  bound->m_construct = Target(fn)->m_construct;
  // caller and arguments become accessors whose two halves are both functions that throw a
  // TypeError.
  for (char const* name : {"caller", "arguments"}) {
    QJObjectBase* record = JS_NewAccessorRecord();
    JS_SetAccessorHalf(record, 0, JS_NewFunctionObject(F_JSThrowTypeError, 0));
    JS_SetAccessorHalf(record, 1, JS_NewFunctionObject(F_JSThrowTypeError, 0));
    RValue accessor;
    JS_SetObject(&accessor, record);
    bound->Add(name, accessor, 0);
  }
  RValue length;
  JS_DefaultGetOwnProperty(bound, &length, "length");
  if (JS_IsNumberKind(KindOf(&length))) {
    // The length comes from what AssignVars copied. A source of length 3 bound with this plus one
    // argument (argc 2) gets 2, and with this plus five arguments gets 0, because negatives clamp
    // to 0. A non-numeric length is left unchanged.
    int remaining = DoubleToInt32(JS_NumberOf(&length)) - (argc > 0 ? argc - 1 : 0);
    bound->Add("length", static_cast<double>(remaining > 0 ? remaining : 0), 0);
  }
  QJObjectBase* thisValue = ThisValue(argc, args);
  RValue boundSelf;
  JS_SetObject(&boundSelf, thisValue);
  if (thisValue == nullptr) JS_SetUndefined(&boundSelf);
  COPY_RValue(&bound->m_boundSelf, &boundSelf);
  // The bound arguments are the elements of an Array, whatever their number and kinds.
  RValue boundArgs;
  JS_SetObject(&boundArgs, JS_NewArrayObject(argc > 1 ? args + 1 : nullptr, argc > 1 ? argc - 1 : 0));
  bound->Add("[[BoundArgs]]", boundArgs, 0);
  RValue target;
  // The target is resolved through Target, so binding a bound function points straight at the
  // original.
  JS_SetObject(&target, Target(fn));
  bound->Add("[[TargetFunction]]", target, 0);
  SetResultObject(result, bound);
}

void JS_Function_prototype_toString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  QJObjectBase* obj = Self(self);
  CScriptRef* fn = AsFunction(obj);
  // Only objects whose class is exactly "Function" pass, so Function.prototype itself, whose class
  // is "[[Function]]", throws.
  if (obj == nullptr || obj->m_pClassName == nullptr || strcmp(obj->m_pClassName, "Function") != 0 || fn == nullptr) {
    JSThrowTypeError("NoMessage");
    return;
  }
  char text[1024];
  // Script functions print their name from the registered hook, and natives print the address of
  // their routine.
  if (fn->m_pScript != nullptr)
    snprintf(text, sizeof text, "function %s() {}",
             g_pJSScriptName != nullptr ? g_pJSScriptName(fn->m_pScript) : "");
  else
    snprintf(text, sizeof text, "function %p() {}", reinterpret_cast<void*>(fn->m_nativeFunction));
  FREE_RValue(&result);
  QJCreateString(&result, text);
}

// Calling Function.prototype itself does nothing but release the result.
void JS_Function_prototype_Call(RValue& result, CInstance*, CInstance*, int, RValue*) {
  FREE_RValue(&result);
}

// args[0] is the constructor and the rest are its arguments. The checks run in order: unset gives
// a ReferenceError, then a non-object, a non-callable or a non-constructible target each give a
// TypeError.
void F_JSNew(RValue& result, CInstance*, CInstance* other, int argc, RValue* args) {
  RValue k = argc > 0 ? args[0] : g_undefined;
  if (JS_IsUnset(&k)) {
    JSThrowReferenceError("Trying to find a constructor which does not exist");
    return;
  }
  if (KindOf(&k) != VALUE_OBJECT) {
    JSThrowTypeError("Trying to construct something which isn't an object");
    return;
  }
  CScriptRef* fn = AsFunction(k.pObj);
  if (fn == nullptr) {
    JSThrowTypeError("Trying to construct something that isn't a function");
    return;
  }
  CScriptRef* target = Target(fn);
  if (target->m_construct == nullptr) {
    JSThrowTypeError("Trying to construct something that does not have a constructor");
    return;
  }
  std::vector<RValue> all;
  if (target != fn) {
    // A bound function constructs through its target with the bound arguments first.
    RValue bound;
    JS_DefaultGetOwnProperty(fn, &bound, "[[BoundArgs]]");
    // The bound arguments sit in the slots of the object held in the array's slot 1, and they are
    // copied ahead of the call's own arguments. For example, g = f.bind(o, 1) followed by new g(2)
    // constructs f with (1, 2), and the bound this plays no part.
    RValue* slot1 = JS_ExistingSlot(JS_ObjectOf(&bound), 1);
    QJObjectBase* storage = slot1 != nullptr ? JS_ObjectOf(slot1) : nullptr;
    if (storage != nullptr && storage->m_slots != nullptr)
      all.assign(storage->m_slots, storage->m_slots + storage->m_numSlots);
  }
  if (argc > 1) all.insert(all.end(), args + 1, args + argc);
  ContextStackScope context(target);
  // The target is passed as self, which is how F_JSObjectConstructor finds the function to run.
  target->m_construct(result, reinterpret_cast<CInstance*>(target), other, static_cast<int>(all.size()),
                      all.empty() ? nullptr : all.data());
}

// args[0] is the right-hand side (the constructor) and args[1] is the left-hand value being
// tested.
void F_JSInstanceOf(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue k = argc > 0 ? args[0] : g_undefined;
  RValue v = argc > 1 ? args[1] : g_undefined;
  if (JS_IsUnset(&v)) {
    JSThrowReferenceError("lhs of instanceof does not exist");
    return;
  }
  if (JS_IsUnset(&k)) {
    JSThrowReferenceError("rhs of instanceof does not exist");
    return;
  }
  FREE_RValue(&result);
  // The result is set to false before any type check, so every TypeError below leaves false
  // behind.
  JS_SetBool(&result, false);
  if (KindOf(&k) != VALUE_OBJECT) {
    JSThrowTypeError("Trying to look for instances of something which isn't an object");
    return;
  }
  if (k.pObj == nullptr) return;
  CScriptRef* fn = AsFunction(k.pObj);
  if (fn == nullptr) {
    JSThrowTypeError("Trying to find instances of something which isn't a function (2)");
    return;
  }
  CScriptRef* target = Target(fn);
  if (target->m_hasInstance == nullptr) {
    JSThrowTypeError("Trying to find instances of something which isn't a function (1)");
    return;
  }
  // The test runs on the target, so a bound function answers as the function it stands for.
  int answer = target->m_hasInstance(target, &v);
  if (answer == 2) {
    JSThrowTypeError("Left-hand side of instanceof is not an object");
    return;
  }
  JS_SetBool(&result, answer == 1);
}

// Throwing with no argument throws undefined.
void F_JSThrow(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  RValue value = argc > 0 ? args[0] : g_undefined;
  JS_ThrowValue(&value);
}

void F_JSThis(RValue& result, CInstance* self, CInstance*, int, RValue*) { SetResultObject(result, Self(self)); }
void F_JSOther(RValue& result, CInstance*, CInstance* other, int, RValue*) { SetResultObject(result, Self(other)); }
void F_JSNull(RValue& result, CInstance*, CInstance*, int, RValue*) {
  FREE_RValue(&result);
  result.v64 = 0;
  result.kind = VALUE_NULL;
}
void F_JSGlobalScope(RValue& result, CInstance*, CInstance*, int, RValue*) { SetResultObject(result, g_pScopeHead); }

void F_JSNewObject(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  QJObjectBase* obj = JS_NewOrdinaryObject(g_QJJSStandardBuiltInObjectPrototype, "Object");
  // Arguments alternate between name and value, and a trailing name without a value is dropped:
  // ("a", 1, "b") gives {a: 1}. Names are converted to strings, and a failed conversion skips its
  // pair.
  for (int i = 0; i + 1 < argc; i += 2) {
    RValue name = g_undefined;
    if (F_JS_ToString(name, &args[i]) == 0) JS_StoreCell(obj, obj->FindOrAllocValue(JS_TextOf(&name)), &args[i + 1], JS_ATTR_ALL);
    FREE_RValue(&name);
  }
  SetResultObject(result, obj);
}

void F_JSNewProperty(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  QJObjectBase* record = JS_NewAccessorRecord();
  // args[1] fills half 0 and args[0] fills half 1; a missing argument leaves its half as
  // JS_NewAccessorRecord made it.
  if (argc > 1) JS_SetAccessorHalf(record, 0, JS_ObjectOf(&args[1]));
  if (argc > 0) JS_SetAccessorHalf(record, 1, JS_ObjectOf(&args[0]));
  SetResultObject(result, record);
}

void F_JSDelete(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc > 0) FREE_RValue(&args[0]);
  FREE_RValue(&result);
}

namespace {
class ForInIterator : public RValueOwnedObject {
 public:
  // Remembers the context that made it, so JS_FreeForInIteratorsOf can find it.
  ForInIterator(QJObjectBase* obj, const void* maker) : it(obj, 1, true, false), owner(maker) {}
  QJObject_PropertyNameIterator it;
  const void* owner;
};

// The live iterators by the payload their values carry.
std::unordered_map<const void*, ForInIterator*>& LiveIterators() {
  static std::unordered_map<const void*, ForInIterator*> live;
  return live;
}

ForInIterator* LiveIterator(const RValue& value) {
  // Looking up by payload means a copy of a deleted iterator value finds nothing, instead of
  // reaching freed memory.
  const auto found = LiveIterators().find(value.ptr);
  return found != LiveIterators().end() ? found->second : nullptr;
}
}  // namespace

const void* (*g_pForInIteratorOwner)() = nullptr;

void JS_FreeForInIteratorsOf(const void* owner) {
  auto& live = LiveIterators();
  // erase returns the next position, which keeps the walk valid while entries are removed; a null
  // owner matches iterators made outside any context.
  for (auto it = live.begin(); it != live.end();) {
    if (it->second->owner == owner) {
      delete it->second;
      it = live.erase(it);
    } else {
      ++it;
    }
  }
}

void F_JSForInIterator(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  FREE_RValue(&result);
  RValue v = argc > 0 ? args[0] : g_undefined;
  uint32_t kind = KindOf(&v);
  // No iterator is made for undefined, null or unset; the result is only released.
  if (kind == VALUE_UNDEFINED || kind == VALUE_NULL || kind == VALUE_UNSET) return;
  RValue obj = g_undefined;
  if (F_JS_ToObject(obj, &v) != 0 || KindOf(&obj) != VALUE_OBJECT) {
    FREE_RValue(&obj);
    JSThrowTypeError("Cannot convert argument of for-in loop to an object");
    return;
  }
  auto* iterator = new ForInIterator(obj.pObj, g_pForInIteratorOwner != nullptr ? g_pForInIteratorOwner() : nullptr);
  result.v64 = 0;
  result.ptr = static_cast<RValueOwnedObject*>(iterator);
  result.flags = 0;
  result.kind = VALUE_ITERATOR;
  // Registered under the same upcast pointer stored in result, which is what LiveIterator looks
  // up.
  LiveIterators()[result.ptr] = iterator;
}

void F_JSForInIteratorGetNext(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  FREE_RValue(&result);
  // A non-iterator argument means the interpreter stack is out of step, which is fatal rather than
  // a script error.
  if (argc < 1 || KindOf(&args[0]) != VALUE_ITERATOR) {
    JS_FatalError("For-in loop stack inbalance - expecting the iterator to be on top of the stack at this point");
    return;
  }
  ForInIterator* iterator = LiveIterator(args[0]);
  char const* name = nullptr;
  // On exhaustion the result is left released, with no name in it.
  if (iterator != nullptr && iterator->it.Next(&name)) QJCreateString(&result, name);
}

void F_JSForInIteratorDelete(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc < 1 || KindOf(&args[0]) == VALUE_UNDEFINED) return;
  if (KindOf(&args[0]) != VALUE_ITERATOR) {
    JS_FatalError("For-in loop stack inbalance - expecting the iterator to be on top of the stack at this point");
    return;
  }
  if (ForInIterator* iterator = LiveIterator(args[0])) {
    // Removed from the map before deletion, so no entry points at freed memory.
    LiveIterators().erase(args[0].ptr);
    delete iterator;
  }
  // Clearing the argument makes a repeated delete of the same value return at the undefined check.
  JS_SetUndefined(&args[0]);
}

void F_JSPrint(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  RValue text = g_undefined;
  // Writes the string form plus a newline to the debug console; a failed conversion prints
  // nothing.
  if (argc > 0 && F_JS_ToString(text, &args[0]) == 0) dbg_csol->Output("%s\n", JS_TextOf(&text));
  FREE_RValue(&text);
}

void F_JSError(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  RValue text = g_undefined;
  if (argc > 0) F_JS_ToString(text, &args[0]);
  // Ends the process unless a fatal-error routine is registered, in which case the text is
  // released on return.
  JS_FatalError("%s", JS_TextOf(&text));
  FREE_RValue(&text);
}
