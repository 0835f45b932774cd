/*
 * Builds an arguments object in order: the ordinary object with its class and get hook, then its
 * length, then a storage object in slot 1, then callee for non-strict calls. The storage is sized
 * to the larger of the argument count and the function's declared length.
 */
#include "script/js_arguments.h"

#include "core/float_to_int.h"
#include "script/js_property.h"
#include "script/js_standard_objects.h"
#include "script/js_value.h"
#include "script/object_base.h"

void CreateArgumentsObject(RValue* out, QJObjectBase* function, int count, RValue* args, bool strict) {
  QJObjectBase* obj = JS_NewOrdinaryObject(g_QJJSStandardBuiltInObjectPrototype, "Arguments");
  obj->m_getOwnProperty = JS_Argument_Get;
  JS_SetObject(out, obj);
  obj->Add("length", count, static_cast<int>(JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE));
  RValue length;
  JS_SetUnset(&length);
  if (function != nullptr) JS_GetProperty(function, &length, "length");
  // A "length" that is absent or not a number counts as 0. For example, two arguments to a
  // three-parameter function make three cells, and the last one is undefined.
  int declared = JS_IsNumberKind(KindOf(&length)) ? DoubleToInt32(JS_NumberOf(&length)) : 0;
  int cells = count > declared ? count : declared;
  QJObjectBase* storage = QJObjectBase::Alloc(static_cast<unsigned>(cells), VALUE_UNDEFINED, true);
  for (int i = 0; i < cells; ++i) JS_SetUndefined(&storage->m_slots[i]);
  // Cells below count hold the arguments. Cells from count up to declared stay undefined.
  for (int i = count - 1; i >= 0; --i) JS_StoreCell(storage, &storage->m_slots[i], &args[i], JS_ATTR_ALL);
  RValue storageValue;
  JS_SetObject(&storageValue, storage);
  JS_StoreCell(obj, obj->InternalGetQJVar(1), &storageValue, 0);
  if (!strict && function != nullptr) {
    RValue callee;
    JS_SetObject(&callee, function);
    callee.flags = JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE;
    JS_FindDefineOwnPropertyHook(obj)(obj, "callee", &callee, false);
  }
}
