/*
 * Implements the Object constructor, its statics and the Object.prototype methods as natives with
 * the shared signature. Each native checks and converts its arguments, and on failure raises
 * TypeError through JSThrowTypeError and returns without writing result. The tables kStatics and
 * kMethods pair names with routines and lengths. JS_ObjectSetup turns them into function objects
 * on the constructor and on a new prototype, then publishes that prototype as the standard one, so
 * F_JSObjectCall and F_JSObjectConstructor_Internal depend on setup having run. OwnNames, built on
 * the property-name iterator, feeds keys, getOwnPropertyNames, seal, freeze and the sealed and
 * frozen tests.
 */
#include "script/js_object_functions.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/console.h"
#include "core/rvalue_conversions.h"
#include "core/variable_global.h"
#include "script/js_array.h"
#include "script/js_call.h"
#include "script/js_conversions.h"
#include "script/js_exception.h"
#include "script/js_fatal.h"
#include "script/js_function.h"
#include "script/js_property.h"
#include "script/js_property_iterator.h"
#include "script/js_standard_objects.h"
#include "script/js_value.h"
#include "script/object_base.h"
#include "script/script_ref.h"

namespace {

// No check is made that self really is an object.
QJObjectBase* Self(CInstance* self) { return reinterpret_cast<QJObjectBase*>(self); }
// A missing argument reads as g_undefined, so natives may ask for indices past argc.
RValue Arg(int argc, RValue* args, int i) { return i < argc ? args[i] : g_undefined; }

void SetObject(RValue& result, QJObjectBase* obj) {
  FREE_RValue(&result);
  JS_SetObject(&result, obj);
}
void SetBool(RValue& result, bool b) {
  FREE_RValue(&result);
  JS_SetBool(&result, b);
}

// Argument 0 as an object, or null after raising TypeError "NoMessage".
QJObjectBase* ObjectArg(int argc, RValue* args) {
  // An object-kind value whose pointer is null is rejected like a non-object.
  if (argc < 1 || KindOf(&args[0]) != VALUE_OBJECT || args[0].pObj == nullptr) {
    JSThrowTypeError("NoMessage");
    return nullptr;
  }
  return args[0].pObj;
}

// Own property names (mask 0: all; 1: enumerable), internal names hidden.
std::vector<std::string> OwnNames(QJObjectBase* obj, uint32_t mask) {
  std::vector<std::string> names;
  QJObject_PropertyNameIterator it(obj, mask, false);
  char const* name = nullptr;
  while (it.Next(&name)) names.emplace_back(name);
  return names;
}

void NamesArray(RValue& result, QJObjectBase* obj, uint32_t mask) {
  std::vector<std::string> names = OwnNames(obj, mask);
  // The array is created with room for every name, and its elements are written into the storage
  // object held in its slot 1.
  QJObjectBase* array = F_JSNewArray_NoArguments(static_cast<int>(names.size()));
  RValue* slot1 = JS_ExistingSlot(array, 1);
  for (size_t i = 0; i < names.size(); ++i) {
    RValue text = g_undefined;
    QJCreateString(&text, names[i].c_str());
    SetArrayEntry(slot1->pObj, static_cast<unsigned long>(i), &text);
    // SetArrayEntry stores with flags 6; this widens each entry to 7 so the names are also
    // enumerable.
    slot1->pObj->m_slots[i].flags = JS_ATTR_ALL;
    // SetArrayEntry stores its own copy, so the string made here is released each round.
    FREE_RValue(&text);
  }
  SetObject(result, array);
}

// Object.defineProperties(O, Props): every descriptor is converted before anything is defined.
bool DefineProperties(QJObjectBase* obj, RValue* props) {
  // Every non-object Props ends in TypeError and false: numbers and strings only print a debug
  // note first, undefined and null go straight to the error, and any other kind is fatal.
  uint32_t kind = KindOf(props);
  if (kind != VALUE_OBJECT || props->pObj == nullptr) {
    if (JS_IsNumberKind(kind))
      dbg_csol->Output("%s", "should be converting this to a Boolean or Number but they don't exist yet");
    else if (kind == VALUE_STRING)
      dbg_csol->Output("%s", "should be converting this to a String but they don't exist yet");
    else if (kind != VALUE_UNDEFINED && kind != VALUE_NULL)
      JS_FatalError("unhandled type for F_JS_ToObject");
    JSThrowTypeError("NoMessage");
    return false;
  }
  // All descriptors are converted before any is defined, so a bad descriptor leaves obj untouched;
  // release frees the collected descriptors on every exit path.
  std::vector<std::pair<std::string, RValue>> pairs;
  auto release = [&] {
    for (auto& p : pairs) FREE_RValue(&p.second);
  };
  // Only enumerable own names of Props are used (mask 1), and names whose lookup comes back unset
  // are skipped.
  for (std::string const& name : OwnNames(props->pObj, 1)) {
    RValue field;
    F_JS_Object_Get(props->pObj, &field, name.c_str());
    if (JS_IsUnset(&field)) continue;
    RValue desc = g_undefined;
    int code = F_JS_ToPropertyDescriptor(&desc, &field);
    FREE_RValue(&field);
    if (code != 0) {
      release();
      JSThrowTypeError("NoMessage");
      return false;
    }
    pairs.emplace_back(name, desc);
  }
  for (auto& p : pairs) {
    // A result of 2 means the definition was rejected with the throw flag set; definitions already
    // made for earlier pairs stay in place.
    if (JS_DefineOwnProperty(obj, p.first.c_str(), &p.second, true) == 2) {
      release();
      JSThrowTypeError("NoMessage");
      return false;
    }
  }
  release();
  return true;
}

// Seal (clear configurable) or freeze (also writable) every own property, then make O non-extensible.
bool Restrict(QJObjectBase* obj, uint32_t clear) {
  for (std::string const& name : OwnNames(obj, 0)) {
    RValue cell;
    JS_GetOwnPropertyView(obj, &cell, name.c_str());
    RValue desc = cell;
    // Example for freeze: a property with flags 7 keeps 7 & ~6 = 1, enumerable only.
    desc.flags &= ~clear;
    if (JS_IsAccessorRecord(&desc)) desc.flags &= ~(clear & JS_ATTR_CONFIGURABLE);
    // The internal definition is called directly, bypassing any define hook on the object or its
    // prototypes.
    if (JS_DefineOwnProperty_Internal(obj, name.c_str(), &desc, true) == 2) {
      JSThrowTypeError("NoMessage");
      return false;
    }
  }
  // Extensibility is cleared only after every property succeeded, so a failure leaves the object
  // extensible.
  obj->m_flags &= static_cast<uint8_t>(~QJOBJ_FLAG_EXTENSIBLE);
  return true;
}

// True when some own property is still configurable, or, for the frozen test, some data property
// is still writable; accessors are never counted as writable.
bool AnyOwn(QJObjectBase* obj, bool frozenTest) {
  for (std::string const& name : OwnNames(obj, 0)) {
    RValue cell;
    JS_GetOwnPropertyView(obj, &cell, name.c_str());
    if ((cell.flags & JS_ATTR_CONFIGURABLE) != 0) return true;
    if (frozenTest && !JS_IsAccessorRecord(&cell) && (cell.flags & JS_ATTR_WRITABLE) != 0) return true;
  }
  return false;
}

// Argument 0 as a property name; false when the conversion raised (1: TypeError "NoMessage") or an
// exception propagates (2).
bool NameArg(int argc, RValue* args, RValue* name) {
  RValue v = Arg(argc, args, 0);
  int code = F_JS_ToString(*name, &v);
  if (code == 1) JSThrowTypeError("NoMessage");
  if (code != 0) FREE_RValue(name);
  return code == 0;
}

#define MX_NATIVE(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

MX_NATIVE(GetPrototypeOf) {
  (void)self, (void)other;
  // A null prototype is written as a null object.
  if (QJObjectBase* o = ObjectArg(argc, args)) SetObject(result, o->m_pPrototype);
}
MX_NATIVE(GetOwnPropertyDescriptor) {
  (void)self, (void)other;
  QJObjectBase* o = ObjectArg(argc, args);
  if (o == nullptr) return;
  RValue p = Arg(argc, args, 1), name = g_undefined;
  int code = F_JS_ToString(name, &p);
  // Code 2 returns with the pending exception; code 1 raises a TypeError with its own message.
  if (code == 2) return;
  if (code == 1) {
    JSThrowTypeError("Could not convert property name to a string");
    return;
  }
  RValue own;
  JS_GetOwnPropertyView(o, &own, JS_TextOf(&name));
  // own is a borrowed view, so only the name is released afterwards.
  FREE_RValue(&result);
  F_JS_FromPropertyDescriptor(&result, &own);
  FREE_RValue(&name);
}
MX_NATIVE(DefineProperty) {
  (void)self, (void)other;
  QJObjectBase* o = ObjectArg(argc, args);
  if (o == nullptr) return;
  RValue p = Arg(argc, args, 1), d = Arg(argc, args, 2), name = g_undefined, desc = g_undefined;
  int code = F_JS_ToString(name, &p);
  if (code == 2) return;
  if (code == 1 || F_JS_ToPropertyDescriptor(&desc, &d) != 0) {
    FREE_RValue(&name);
    JSThrowTypeError("NoMessage");
    return;
  }
  // The throw flag is set, so a rejected definition comes back as 2 and is turned into a TypeError
  // here.
  int defined = JS_DefineOwnProperty(o, JS_TextOf(&name), &desc, true);
  FREE_RValue(&name);
  FREE_RValue(&desc);
  if (defined == 2) {
    JSThrowTypeError("NoMessage");
    return;
  }
  SetObject(result, o);
}
MX_NATIVE(DefinePropertiesRoutine) {
  (void)self, (void)other;
  QJObjectBase* o = ObjectArg(argc, args);
  if (o == nullptr) return;
  RValue props = Arg(argc, args, 1);
  if (DefineProperties(o, &props)) SetObject(result, o);
}
MX_NATIVE(Create) {
  (void)self, (void)other;
  RValue p = Arg(argc, args, 0);
  if (KindOf(&p) != VALUE_OBJECT && KindOf(&p) != VALUE_NULL) {
    JSThrowTypeError("NoMessage");
    return;
  }
  QJObjectBase* obj = JS_NewOrdinaryObject(JS_ObjectOf(&p), "Object");
  // result holds the new object before the properties are defined, so it stays set even when
  // DefineProperties raises.
  SetObject(result, obj);
  if (argc > 1) {
    RValue props = args[1];
    DefineProperties(obj, &props);
  }
}
MX_NATIVE(GetOwnPropertyNames) {
  (void)self, (void)other;
  if (QJObjectBase* o = ObjectArg(argc, args)) NamesArray(result, o, 0);
}
MX_NATIVE(Keys) {
  (void)self, (void)other;
  if (QJObjectBase* o = ObjectArg(argc, args)) NamesArray(result, o, 1);
}
MX_NATIVE(Seal) {
  (void)self, (void)other;
  QJObjectBase* o = ObjectArg(argc, args);
  if (o != nullptr && Restrict(o, JS_ATTR_CONFIGURABLE)) SetObject(result, o);
}
MX_NATIVE(Freeze) {
  (void)self, (void)other;
  QJObjectBase* o = ObjectArg(argc, args);
  if (o != nullptr && Restrict(o, JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE)) SetObject(result, o);
}
MX_NATIVE(PreventExtensions) {
  (void)self, (void)other;
  QJObjectBase* o = ObjectArg(argc, args);
  if (o == nullptr) return;
  o->m_flags &= static_cast<uint8_t>(~QJOBJ_FLAG_EXTENSIBLE);
  SetObject(result, o);
}
MX_NATIVE(IsSealed) {
  (void)self, (void)other;
  // An object is sealed when no own property is configurable and it is not extensible; an empty
  // non-extensible object is therefore both sealed and frozen.
  if (QJObjectBase* o = ObjectArg(argc, args)) SetBool(result, !AnyOwn(o, false) && !o->IsExtensible());
}
MX_NATIVE(IsFrozen) {
  (void)self, (void)other;
  if (QJObjectBase* o = ObjectArg(argc, args)) SetBool(result, !AnyOwn(o, true) && !o->IsExtensible());
}
MX_NATIVE(IsExtensible) {
  (void)self, (void)other;
  if (QJObjectBase* o = ObjectArg(argc, args)) SetBool(result, o->IsExtensible());
}

MX_NATIVE(ProtoToString) {
  (void)other, (void)argc, (void)args;
  QJObjectBase* o = Self(self);
  char text[256];
  // Without an object or class name the text is "[object ]"; snprintf cuts the text at 255
  // characters.
  snprintf(text, sizeof text, "%s%s%s", "[object ", o != nullptr && o->m_pClassName ? o->m_pClassName : "", "]");
  FREE_RValue(&result);
  QJCreateString(&result, text);
}
// Looks toString up through the prototype chain and calls it with this object as receiver; a
// non-callable value raises TypeError, and kinds that are neither primitive, unset nor object are
// fatal.
MX_NATIVE(ProtoToLocaleString) {
  (void)other, (void)argc, (void)args;
  QJObjectBase* o = Self(self);
  RValue method;
  JS_GetProperty(o, &method, "toString");
  if (KindOf(&method) == VALUE_OBJECT && JS_IsCallable(method)) {
    Call_ScriptRef(o, &result, method.pObj, 0, nullptr);
    return;
  }
  if (!F_JS_IsPrimitive(&method) && !JS_IsUnset(&method) && KindOf(&method) != VALUE_OBJECT)
    JS_FatalError("unhandled type for JS_IsCallable %d", static_cast<int>(KindOf(&method)));
  JSThrowTypeError("NoMessage");
}
MX_NATIVE(ProtoValueOf) {
  (void)other, (void)argc, (void)args;
  SetObject(result, Self(self));
}
MX_NATIVE(ProtoHasOwnProperty) {
  (void)other;
  RValue name = g_undefined;
  if (!NameArg(argc, args, &name)) return;
  RValue own;
  JS_GetOwnPropertyView(Self(self), &own, JS_TextOf(&name));
  FREE_RValue(&name);
  // A property holding undefined still counts as own; only unset means absent.
  SetBool(result, !JS_IsUnset(&own));
}
MX_NATIVE(ProtoIsPrototypeOf) {
  (void)other;
  RValue v = Arg(argc, args, 0);
  bool found = false;
  if (KindOf(&v) == VALUE_OBJECT && v.pObj != nullptr)
    for (QJObjectBase* p = v.pObj->m_pPrototype; p != nullptr && !found; p = p->m_pPrototype) found = p == Self(self);
  SetBool(result, found);
}
MX_NATIVE(ProtoPropertyIsEnumerable) {
  (void)other;
  RValue name = g_undefined;
  if (!NameArg(argc, args, &name)) return;
  RValue own;
  JS_GetOwnPropertyView(Self(self), &own, JS_TextOf(&name));
  FREE_RValue(&name);
  FREE_RValue(&result);
  // The answer is written as the real 1 or 0, and a property holding undefined counts as absent.
  JS_SetReal(&result, !JS_IsAbsentOrUndefined(&own) && (own.flags & JS_ATTR_ENUMERABLE) != 0 ? 1 : 0);
}

// One table row: the name under which the routine is found and installed, and the length handed to
// JS_NewFunctionObject.
struct Row {
  char const* name;
  TJSRoutine routine;
  int length;
};
constexpr Row kStatics[] = {{"getPrototypeOf", GetPrototypeOf, 1},
                            {"getOwnPropertyDescriptor", GetOwnPropertyDescriptor, 2},
                            {"getOwnPropertyNames", GetOwnPropertyNames, 1},
                            {"create", Create, 2},
                            {"defineProperty", DefineProperty, 3},
                            {"defineProperties", DefinePropertiesRoutine, 2},
                            {"seal", Seal, 1},
                            {"freeze", Freeze, 1},
                            {"preventExtensions", PreventExtensions, 1},
                            {"isSealed", IsSealed, 1},
                            {"isFrozen", IsFrozen, 1},
                            {"isExtensible", IsExtensible, 1},
                            {"keys", Keys, 1}};
constexpr Row kMethods[] = {{"toString", ProtoToString, 0},
                            {"toLocaleString", ProtoToLocaleString, 0},
                            {"valueOf", ProtoValueOf, 0},
                            {"hasOwnProperty", ProtoHasOwnProperty, 0},
                            {"isPrototypeOf", ProtoIsPrototypeOf, 0},
                            {"propertyIsEnumerable", ProtoPropertyIsEnumerable, 0}};

// Every installed function is configurable and writable but not enumerable (flags 6).
void AddFunction(QJObjectBase* holder, Row const& row) {
  RValue fn;
  JS_SetObject(&fn, JS_NewFunctionObject(row.routine, row.length));
  holder->Add(row.name, fn, static_cast<int>(JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE));
}

}  // namespace

// Statics are searched before methods by linear name comparison; an unknown name gives null.
TJSRoutine JS_ObjectFunction(char const* name) {
  for (Row const& row : kStatics)
    if (strcmp(row.name, name) == 0) return row.routine;
  for (Row const& row : kMethods)
    if (strcmp(row.name, name) == 0) return row.routine;
  return nullptr;
}

// No argument, undefined or null yields a fresh object on the standard prototype; any other value
// goes through F_JSToObject, whose code 1 becomes a TypeError.
void F_JSObjectCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  uint32_t kind = argc > 0 ? KindOf(&args[0]) : VALUE_UNDEFINED;
  if (kind != VALUE_UNDEFINED && kind != VALUE_NULL) {
    if (F_JSToObject(result, self, other, argc, args) == 1) JSThrowTypeError("NoMessage");
    return;
  }
  SetObject(result, JS_NewOrdinaryObject(g_QJJSStandardBuiltInObjectPrototype, "Object"));
}

// The construct path: numbers, strings and bools are wrapped, objects are returned as they are,
// and every other kind gives a fresh ordinary object.
void F_JSObjectConstructor_Internal(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  uint32_t kind = argc > 0 ? KindOf(&args[0]) : VALUE_UNDEFINED;
  if (JS_IsNumberKind(kind) || kind == VALUE_STRING || kind == VALUE_BOOL) {
    if (F_JS_ToObject(result, &args[0]) == 1) JSThrowTypeError("Could not convert argument to new Object");
    return;
  }
  if (kind == VALUE_OBJECT) {
    COPY_RValue(&result, &args[0]);
    return;
  }
  SetObject(result, JS_NewOrdinaryObject(g_QJJSStandardBuiltInObjectPrototype, "Object"));
}

void JS_ObjectSetup() {
  // The prototype is created with no prototype of its own, so it ends every ordinary chain.
  QJObjectBase* prototype = JS_NewOrdinaryObject(nullptr, "[[Object]]");
  QJObjectBase* o = JS_NewFunctionObject(F_JSObjectCall, 1);
  RValue oValue;
  JS_SetObject(&oValue, o);
  prototype->Add("constructor", oValue, static_cast<int>(JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE));
  for (Row const& row : kMethods) AddFunction(prototype, row);
  g_QJJSStandardBuiltInObjectPrototype = prototype;
  // Function.prototype is relinked only when it already exists at this point.
  if (JS_Standard_Builtin_Function_Prototype != nullptr) JS_Standard_Builtin_Function_Prototype->m_pPrototype = prototype;
  for (Row const& row : kStatics) AddFunction(o, row);
  // The construct hook makes new Object(...) run F_JSObjectConstructor_Internal, while a plain
  // call runs F_JSObjectCall.
  static_cast<CScriptRef*>(o)->m_construct = F_JSObjectConstructor_Internal;
  RValue prototypeValue;
  JS_SetObject(&prototypeValue, prototype);
  // The prototype is stored in O's first internal variable cell with flags 6.
  JS_StoreCell(o, o->InternalGetQJVar(0), &prototypeValue, JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);
  if (g_pGlobal != nullptr) g_pGlobal->Add("Object", oValue, 0);
}

// The iterator is asked for values as well as names; each value is rendered by STRING_RValue into
// a 16-byte buffer, passed with its capacity by pointer, and freed after appending. An object
// without properties gives an empty text.
char* ObjectBaseToString(QJObjectBase* obj) {
  std::string text;
  QJObject_PropertyNameIterator it(obj, 0, false, true);
  char const* name = nullptr;
  RValue value;
  while (it.Next(&name, &value)) {
    text += name;
    text += " = ";
    int capacity = 16;
    char* buffer = static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(capacity), MX_TAG, true));
    char* cursor = buffer;
    STRING_RValue(&cursor, &buffer, &capacity, &value);
    text += buffer;
    MemoryManager::Free(buffer);
    text += "\n";
  }
  return QJStrDup(text.c_str());
}
