#include "data/json_encode.h"

#include <cinttypes>
#include <cstdio>

#include "core/argument_getters.h"
#include "core/console.h"
#include "core/float_to_int.h"
#include "core/memory_manager.h"
#include "data/ds_handles.h"
#include "data/ds_list.h"
#include "data/ds_map.h"
#include "data/ds_value.h"
#include "data/json_tree.h"
#include "script/js_array.h"
#include "script/js_property.h"
#include "script/js_property_iterator.h"
#include "script/js_value.h"
#include "script/object_base.h"

namespace {

// The containers being encoded, innermost first; it lives on the call stack of the encoder.
struct EncodePath {
  const void* container;
  const EncodePath* outer;
};

// Containers (maps, lists, arrays, counted across script objects too) open in the encoder of this thread,
// and whether one went past the limit: the encoder recurses, so the depth a script can build is cut here.
thread_local int t_depth = 0;
thread_local bool t_tooDeep = false;

// Counts a container open for the lifetime of the object; `allowed` is false past the limit.
class OpenContainer {
 public:
  OpenContainer() : allowed(t_depth < JSON_ENCODE_MAX_DEPTH) {
    ++t_depth;
    if (!allowed) t_tooDeep = true;
  }
  ~OpenContainer() { --t_depth; }
  OpenContainer(const OpenContainer&) = delete;
  OpenContainer& operator=(const OpenContainer&) = delete;
  const bool allowed;
};

// The outermost encode of a thread: a tree that went too deep is dropped and reported.
template <typename Build>
JsonValue* Encode(Build build) {
  if (t_depth > 0) return build();  // inside another encode (a script object's members): it decides
  t_tooDeep = false;
  JsonValue* tree = build();
  if (t_tooDeep) {
    Json_Free(tree);
    tree = nullptr;
    t_tooDeep = false;
    dbg_csol->Output("json_encode: containers nested deeper than %d levels cannot be encoded\n",
                     JSON_ENCODE_MAX_DEPTH);
  }
  return tree;
}

bool OnPath(const EncodePath* path, const void* container) {
  for (; path != nullptr; path = path->outer) {
    if (path->container == container) return true;
  }
  return false;
}

JsonValue* Value(RValue* value, const EncodePath* path);
JsonValue* Object(QJObjectBase* obj, const EncodePath* path);

JsonValue* Map(CDS_Map* map, const EncodePath* path) {
  if (map == nullptr || OnPath(path, map)) return nullptr;
  const OpenContainer open;
  if (!open.allowed) return nullptr;
  const EncodePath here{map, path};
  JsonValue* object = Json_NewObject();
  const Hash<MapStore>& table = map->Table();
  for (MapNode* n = table.First(); n != nullptr; n = table.Next(n)) {
    RValue* key = &n->m_pObj->m_key;
    char number[32];
    const char* name = nullptr;
    switch (KindOf(key)) {
      case VALUE_STRING:
        name = key->pRefString != nullptr && key->pRefString->get() != nullptr ? key->pRefString->get() : "";
        break;
      case VALUE_REAL:
      case VALUE_BOOL:
        std::snprintf(number, sizeof number, "%" PRId64, DoubleToInt64(key->val));
        name = number;
        break;
      case VALUE_INT32:
        std::snprintf(number, sizeof number, "%d", key->v32);
        name = number;
        break;
      case VALUE_INT64:
        std::snprintf(number, sizeof number, "%" PRId64, key->v64);
        name = number;
        break;
      default:
        continue;
    }
    Json_ObjectPut(object, name, Value(&n->m_pObj->m_value, &here));
  }
  return object;
}

JsonValue* List(CDS_List* list, const EncodePath* path) {
  if (list == nullptr || OnPath(path, list)) return nullptr;
  const OpenContainer open;
  if (!open.allowed) return nullptr;
  const EncodePath here{list, path};
  JsonValue* array = Json_NewArray();
  for (int i = 0; i < list->Size(); ++i) Json_ArrayAdd(array, Value(list->GetValue(i), &here));
  return array;
}

JsonValue* Array(RValue* value, const EncodePath* path) {
  RefDynamicArrayOfRValue* ref = value->pRefArray;
  if (ref == nullptr) return Json_NewArray();
  if (OnPath(path, ref)) return nullptr;
  const OpenContainer open;
  if (!open.allowed) return nullptr;
  const EncodePath here{ref, path};
  JsonValue* array = Json_NewArray();
  for (int row = 0; row < ref->length; ++row) {
    const DynamicArrayOfRValue& cells = ref->m_Array[row];
    for (int i = 0; i < cells.length; ++i) Json_ArrayAdd(array, Value(&cells.arr[i], &here));
  }
  return array;
}

// An Array object: its elements in order, a hole as null. Elements are not enumerable names, so the walk
// over names below would find none and print an Array (JSON.parse's among them) as an empty object.
JsonValue* ArrayObject(const QJObjectBase* storage, const EncodePath* path) {
  JsonValue* array = Json_NewArray();
  for (uint32_t i = 0; i < storage->m_numSlots; ++i) {
    RValue element = g_undefined;
    if (!JS_IsUnset(&storage->m_slots[i])) COPY_RValue(&element, &storage->m_slots[i]);
    Json_ArrayAdd(array, Value(&element, path));
    FREE_RValue(&element);
  }
  return array;
}

// A script object: an Array its elements; any other its enumerable names (internal "[[" names never
// listed), each looked up along the prototype chain and encoded in turn. An object already on the path (one
// holding itself) encodes as null.
JsonValue* Object(QJObjectBase* obj, const EncodePath* path) {
  if (obj == nullptr || OnPath(path, obj)) return nullptr;
  const OpenContainer open;
  if (!open.allowed) return nullptr;
  const EncodePath here{obj, path};
  if (const QJObjectBase* storage = JS_ArrayStorage(obj)) return ArrayObject(storage, &here);
  JsonValue* object = Json_NewObject();
  QJObject_PropertyNameIterator names(obj, JS_ATTR_ENUMERABLE | 1u, false);
  const char* name = nullptr;
  while (names.Next(&name)) {
    RValue found;
    JS_GetProperty(obj, &found, name);
    // The view is copied: encoding a member never runs script code, but the copy keeps the rule simple.
    RValue member = g_undefined;
    if (!JS_IsUnset(&found)) COPY_RValue(&member, &found);
    Json_ObjectPut(object, name, Value(&member, &here));
    FREE_RValue(&member);
  }
  return object;
}

JsonValue* Value(RValue* value, const EncodePath* path) {
  if ((value->kind & DS_MARK_MAP) != 0) return Map(DsMap_Get(DsValue_NestedHandle(value)), path);
  if ((value->kind & DS_MARK_LIST) != 0) return List(DsList_Get(DsValue_NestedHandle(value)), path);
  switch (KindOf(value)) {
    case VALUE_REAL: return Json_NewDouble(value->val);
    case VALUE_STRING:
      return Json_NewString(value->pRefString != nullptr ? value->pRefString->get() : nullptr);
    case VALUE_ARRAY: return Array(value, path);
    case VALUE_PTR: {
      char text[32];
      std::snprintf(text, sizeof text, "%p", value->ptr);
      return Json_NewString(text);
    }
    case VALUE_UNDEFINED: return Json_NewNull();
    case VALUE_OBJECT: return Object(value->pObj, path);
    case VALUE_INT32: return Json_NewInt32(value->v32);
    case VALUE_INT64: return Json_NewInt64(value->v64);
    case VALUE_BOOL: return Json_NewBool(value->val != 0.0);
    default: return nullptr;
  }
}

}  // namespace

JsonValue* EncodeValue(RValue* value) {
  return value != nullptr ? Encode([value] { return Value(value, nullptr); }) : nullptr;
}
JsonValue* EncodeObject(RValue* object) {
  if (object == nullptr || KindOf(object) != VALUE_OBJECT) return nullptr;
  QJObjectBase* obj = object->pObj;
  return Encode([obj] { return Object(obj, nullptr); });
}
JsonValue* EncodeDSMap(CDS_Map* map) {
  return Encode([map] { return Map(map, nullptr); });
}
JsonValue* EncodeDSList(CDS_List* list) {
  return Encode([list] { return List(list, nullptr); });
}
JsonValue* EncodeArray(RValue* value) {
  return value != nullptr ? Encode([value] { return Array(value, nullptr); }) : nullptr;
}

bool DSMapToJSON(int map, char** text) {
  DS_AutoMutex lock;
  CDS_Map* found = DsMap_Get(map);
  if (found == nullptr || text == nullptr) return true;
  JsonValue* tree = EncodeDSMap(found);
  if (tree == nullptr) return false;  // nested too deep (reported)
  MemoryManager::Free(*text);
  *text = Json_Print(tree);
  Json_Free(tree);
  return *text != nullptr;  // null: the memory for the text was refused (reported)
}

MX_BUILTIN(F_JsonEncode) {
  const int map = QJGetInt32(args, 0);
  char* text = nullptr;
  DSMapToJSON(map, &text);
  QJCreateString(&result, text != nullptr ? text : "");
  MemoryManager::Free(text);
}
