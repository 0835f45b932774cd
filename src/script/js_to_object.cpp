// ToObject and the Number, String and Boolean wrapper objects.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/code_variable.h"
#include "core/console.h"
#include "script/js_conversions.h"
#include "script/js_exception.h"
#include "script/js_fatal.h"
#include "script/js_property.h"
#include "script/js_standard_objects.h"
#include "script/js_value.h"
#include "script/object_base.h"
#include "script/utf16_string.h"

namespace {

// A new wrapper object of a class holding the primitive in "[[PrimitiveValue]]" (flags 0).
QJObjectBase* NewWrapper(QJObjectBase* prototype, char const* className, RValue* primitive) {
  // Add copies the primitive and takes a new reference for a string, so the caller still owns its
  // own copy and must release it.
  QJObjectBase* obj = JS_NewOrdinaryObject(prototype, className);
  obj->Add("[[PrimitiveValue]]", *primitive, 0);
  return obj;
}

// Whatever result held is released before it becomes the object value.
void ResultObject(RValue& result, QJObjectBase* obj) {
  FREE_RValue(&result);
  JS_SetObject(&result, obj);
}

// The one-unit strings the String hook answers with, kept for the life of the process so the answer can
// be a borrowed view like every other own-property answer.
RValue* UnitString(uint16_t unit) {
  // One cell per 16-bit unit, allocated on first use; calloc's zero fill leaves every pRefString
  // null, which marks a cell whose string is not built yet.
  static RValue* table = static_cast<RValue*>(calloc(0x10000, sizeof(RValue)));
  RValue* cell = &table[unit];
  if (cell->pRefString == nullptr) {
    char text[4] = {};
    // The unit is written as UTF-8 in one to three bytes: 0xE9 becomes C3 A9 and 0x20AC becomes E2
    // 82 AC; a surrogate unit gets the three-byte form like any other unit.
    if (unit < 0x80) {
      text[0] = static_cast<char>(unit);
    } else if (unit < 0x800) {
      text[0] = static_cast<char>(0xC0 | (unit >> 6));
      text[1] = static_cast<char>(0x80 | (unit & 0x3F));
    } else {
      text[0] = static_cast<char>(0xE0 | (unit >> 12));
      text[1] = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
      text[2] = static_cast<char>(0x80 | (unit & 0x3F));
    }
    cell->pRefString = RefString::Create(text);
    cell->kind = VALUE_STRING;
  }
  // The attributes are rewritten on every call, so each answer carries only the enumerable
  // attribute.
  cell->flags = JS_ATTR_ENUMERABLE;
  return cell;
}

}  // namespace

void JS_Number_Constructor(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue number;
  // With no argument the wrapped number is 0.
  JS_SetReal(&number, 0.0);
  if (argc > 0) F_JS_ToNumber(number, &args[0]);
  ResultObject(result, NewWrapper(JS_Standard_Builtin_Number_Prototype, "Number", &number));
}

void F_JSBooleanConstruct(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue truth;
  // With no argument the wrapper holds false.
  JS_SetBool(&truth, argc > 0 && JS_ToBoolean(args[0]));
  ResultObject(result, NewWrapper(JS_Standard_Builtin_Boolean_Prototype, "Boolean", &truth));
}

void JS_String(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue text = g_undefined;
  if (argc > 0) {
    int code = F_JS_ToString(text, &args[0]);
    // Code 2 means an exception is already propagating: result is left untouched and no second
    // exception is raised.
    if (code == 2) return;
    if (code == 1) {
      JSThrowTypeError("Could not convert argument to a string in new String");
      return;
    }
  } else {
    QJCreateString(&text, "");
  }
  // The UTF-16 copy supplies the length and the unit behind each index; it is kept by the object
  // rather than deleted here.
  auto* units = new C_UTF16String(JS_TextOf(&text));
  if (units->refused()) {  // reported by the memory manager
    delete units;
    FREE_RValue(&text);
    JSThrowRangeError("Invalid string length");
    return;
  }
  QJObjectBase* obj = NewWrapper(JS_Standard_Builtin_String_Prototype, "String", &text);
  // With this hook an index lookup answers the unit string instead of the undefined placeholder
  // stored below.
  obj->m_getOwnProperty = JS_String_GetOwnProperty;
  // The count is read before units is handed to the object with the owns-pointer flag.
  int count = units->m_count;
  obj->Add("[[PrimitiveValue_UTF16]]", static_cast<void*>(static_cast<RValueOwnedObject*>(units)),
           static_cast<int>(RVALUE_FLAG_OWNS_PTR));
  // One property per index and "length": the slot map (and the name map, when the index names are new) is
  // sized once for them rather than doubled step by step while they are added.
  obj->ReserveProperties(count + 1);
  char name[16];
  if (count > 0) {
    // The last index name tells whether the names exist: for count 3 it looks up "2", and only
    // when that has no slot are count names reserved.
    snprintf(name, sizeof name, "%d", count - 1);
    if (Code_Variable_Find_Slot_From_Name(obj, name) < 0) Code_Variable_Reserve_Instance_Names(count);
  }
  RValue undefined = g_undefined;
  // Each index becomes an own property with every attribute but holding undefined;
  // JS_String_GetOwnProperty sees that undefined and supplies the unit.
  for (int i = 0; i < count; ++i) {
    snprintf(name, sizeof name, "%d", i);
    obj->Add(name, undefined, static_cast<int>(JS_ATTR_ALL));
  }
  // Add with an int stores a real, so "length" holds for example 3.0, with no attributes.
  obj->Add("length", count, 0);
  // The wrapper holds its own reference to the text, so this one is dropped.
  FREE_RValue(&text);
  ResultObject(result, obj);
}

void JS_String_GetOwnProperty(QJObjectBase* obj, RValue* out, char const* name) {
  JS_DefaultGetOwnProperty(obj, out, name);
  // A property with a value other than undefined wins; only absent or undefined names go on to the
  // index test.
  if (!JS_IsAbsentOrUndefined(out)) return;
  RValue nameValue = g_undefined;
  QJCreateString(&nameValue, name);
  // The name's integer value, with its sign dropped, is printed back and must match the name
  // exactly: "01" and "-1" both print as "1" and so are not indexes.
  double index = std::fabs(F_JS_ToInteger(&nameValue));
  FREE_RValue(&nameValue);
  RValue indexValue, indexText = g_undefined;
  JS_SetReal(&indexValue, index);
  F_JS_ToString(indexText, &indexValue);
  bool canonical = strcmp(JS_TextOf(&indexText), name) == 0;
  FREE_RValue(&indexText);
  if (!canonical) {
    // Unset, not undefined, tells the caller the object has no such own property.
    JS_SetUnset(out);
    return;
  }
  RValue units;
  JS_DefaultGetOwnProperty(obj, &units, "[[PrimitiveValue_UTF16]]");
  // A missing internal property, or one that is not a pointer, gives no buffer and an undefined
  // answer.
  auto* utf16 = KindOf(&units) == VALUE_PTR
                    ? static_cast<C_UTF16String*>(static_cast<RValueOwnedObject*>(units.ptr))
                    : nullptr;
  // Indexes at or beyond the unit count are undefined; otherwise out is a bitwise copy of the
  // shared cell, a borrowed view with no reference added.
  if (utf16 != nullptr && index < utf16->m_count)
    *out = *UnitString(utf16->m_pBuffer[static_cast<int>(index)]);
  else
    JS_SetUndefined(out);
}

// Returns 0 with out holding an object, 1 for undefined, null and unset, and 2 when building a
// String wrapper left an exception unwinding.
int F_JS_ToObject(RValue& out, RValue* value) {
  uint32_t kind = KindOf(value);
  if (JS_IsNumberKind(kind)) {
    RValue number = g_undefined;
    F_JS_ToNumber(number, value);
    ResultObject(out, NewWrapper(JS_Standard_Builtin_Number_Prototype, "Number", &number));
    return 0;
  }
  switch (kind) {
    case VALUE_STRING:
      JS_String(out, nullptr, nullptr, 1, value);
      return g_fDoExceptionUnwind ? 2 : 0;
    case VALUE_BOOL:
      F_JSBooleanConstruct(out, nullptr, nullptr, 1, value);
      return 0;
    case VALUE_OBJECT:
      // An object converts to itself; COPY_RValue makes out refer to the same object.
      COPY_RValue(&out, value);
      return 0;
    case VALUE_UNDEFINED:
    case VALUE_NULL:
    case VALUE_UNSET:
      return 1;
    default:
      JS_FatalError("unhandled type (%d) for F_JS_ToObject", static_cast<int>(kind));
      return 1;
  }
}

// The native form passes the caller's arguments on to the wrapper constructors; a call without
// arguments counts as undefined and returns 1, while an unset argument reaches the fatal error.
int F_JSToObject(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  uint32_t kind = argc > 0 ? KindOf(&args[0]) : VALUE_UNDEFINED;
  if (JS_IsNumberKind(kind)) {
    JS_Number_Constructor(result, self, other, argc, args);
    return 0;
  }
  switch (kind) {
    case VALUE_STRING:
      JS_String(result, self, other, argc, args);
      return g_fDoExceptionUnwind ? 2 : 0;
    case VALUE_BOOL:
      F_JSBooleanConstruct(result, self, other, argc, args);
      return 0;
    case VALUE_OBJECT:
      COPY_RValue(&result, &args[0]);
      return 0;
    case VALUE_UNDEFINED:
    case VALUE_NULL:
      return 1;
    default:
      JS_FatalError("Calling ToObject on an unhandled type %d", static_cast<int>(kind));
      return 1;
  }
}

// Only object values convert here, copied as they are; undefined and null return 1, and the other
// primitives also return 1 after a console message.
int F_JS_ToObject(RValue* out, RValue* value) {
  uint32_t kind = KindOf(value);
  if (kind == VALUE_OBJECT) {
    *out = *value;
    return 0;
  }
  if (JS_IsNumberKind(kind) || kind == VALUE_BOOL) {
    dbg_csol->Output("%s", "should be converting this to a Boolean or Number but they don't exist yet");
    return 1;
  }
  if (kind == VALUE_STRING) {
    dbg_csol->Output("%s", "should be converting this to a String but they don't exist yet");
    return 1;
  }
  if (kind == VALUE_UNDEFINED || kind == VALUE_NULL) return 1;
  JS_FatalError("unhandled type for F_JS_ToObject");
  return 1;
}
