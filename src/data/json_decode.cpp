/*
 * Turns JSON text into the program's maps and lists by way of json-c. json_decode reshapes its
 * argument so that the parser sees an object with a "default" member when the input is not already
 * an object. json_parse makes a map in a new handle, and json_parse_to_map fills it, with
 * json_value converting each member and recursing into new maps and lists for nested containers.
 * JSONToDSMap and JSONToDSList either fill an existing container or make a new one. Each parsed
 * root is released with json_object_put once conversion is done.
 */
#include "data/json_decode.h"

#include <json-c/json.h>

#include <cstdio>
#include <cstring>

#include "core/argument_getters.h"
#include "code/builtin_result.h"
#include "core/memory_manager.h"
#include "data/ds_handles.h"
#include "data/ds_list.h"
#include "data/ds_map.h"
#include "data/ds_value.h"

namespace {

// Blanks of the C locale's space class.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// A new memory-manager text: `format` with its one "%s" replaced by `text`; null when the block was refused
// (reported by the memory manager).
char* Wrap(const char* format, const char* text) {
  // The two bytes of "%s" make the block two bytes larger than the result needs.
  const size_t size = std::strlen(format) + std::strlen(text) + 1;
  auto* out = static_cast<char*>(MemoryManager::Alloc(size, MX_TAG, true));
  if (out == nullptr) return nullptr;
  std::snprintf(out, size, format, text);
  return out;
}

constexpr const char* kWrapText = "{ \"default\" : \"%s\" }";
constexpr const char* kWrapArray = "{ \"default\" : %s }";

json_object* ParseObject(const char* text) {
  json_object* root = json_tokener_parse(text);
  // A root of any type other than an object, such as an array or a number, is released here and
  // gives null.
  if (root != nullptr && !json_object_is_type(root, json_type_object)) {
    json_object_put(root);
    return nullptr;
  }
  return root;
}

// A new list in a new handle; null (handle -1) when the handle table's growth or the list's block was
// refused.
CDS_List* NewList(int* handle) {
  DS_AutoMutex lock;
  *handle = DsTable_Make(thelists, FindFreeDsListIndex());
  return *handle >= 0 ? thelists.m_pSlots[*handle] : nullptr;
}

json_object* ArrayUnder(json_object* object, const char* key) {
  json_object* array = object;
  // A null key means the object itself must be the array. Otherwise the member under the key is
  // used. A missing member, or one that is not an array, gives null.
  if (key != nullptr && !json_object_object_get_ex(object, key, &array)) return nullptr;
  return json_object_is_type(array, json_type_array) ? array : nullptr;
}

}  // namespace

void json_value(json_object* value, RValue* out) {
  // The old content of `out` is freed first. A JSON null, or a type not listed below, leaves the
  // real value 0.
  FREE_RValue(out);
  out->flags = 0;
  out->kind = VALUE_REAL;
  out->val = 0;
  switch (json_object_get_type(value)) {
    // A container whose handle was refused is the unmarked -1.
    case json_type_object:
      out->val = json_parse(value);
      if (out->val >= 0) out->kind = VALUE_REAL | DS_MARK_MAP;
      break;
    case json_type_array: {
      int handle = -1;
      CDS_List* list = NewList(&handle);
      out->val = handle;
      if (list == nullptr) break;
      json_parse_array_to_list(value, nullptr, list);
      out->val = handle;
      out->kind = VALUE_REAL | DS_MARK_LIST;
      break;
    }
    case json_type_boolean: out->val = json_object_get_boolean(value) ? 1.0 : 0.0; break;
    case json_type_double: out->val = json_object_get_double(value); break;
    // Integers above 2^53 lose precision when converted to double.
    case json_type_int: out->val = static_cast<double>(json_object_get_int64(value)); break;
    case json_type_string: QJCreateString(out, json_object_get_string(value)); break;
    case json_type_null: break;
  }
}

void json_parse_to_map(json_object* object, CDS_Map* map) {
  if (!json_object_is_type(object, json_type_object) || map == nullptr) return;
  DS_AutoMutex lock;
  json_object_object_foreach(object, name, member) {
    if (member == nullptr) continue;  // JSON null: no key is made
    RValue key{};
    RValue value{};
    key.kind = VALUE_UNDEFINED;
    value.kind = VALUE_UNDEFINED;
    QJCreateString(&key, name);
    json_value(member, &value);
    if (!map->Add(&key, &value)) {
      // The key is already there: a container made for the refused value would be left without an owner.
      if ((value.kind & DS_MARK_MAP) != 0) DsMap_Destroy(DsValue_NestedHandle(&value));
      if ((value.kind & DS_MARK_LIST) != 0) DsList_Destroy(DsValue_NestedHandle(&value));
    }
    FREE_RValue(&key);
    DsValue_Release(&value);
  }
}

int json_parse(json_object* object) {
  DS_AutoMutex lock;
  // -1 when the table's growth or the map's block was refused (reported).
  const int handle = DsTable_Make(themaps, FindFreeDsMapIndex());
  if (handle >= 0) json_parse_to_map(object, themaps.m_pSlots[handle]);
  return handle;
}

void json_parse_array_to_list(json_object* object, const char* key, CDS_List* list) {
  json_object* array = ArrayUnder(object, key);
  if (array == nullptr || list == nullptr) return;
  DS_AutoMutex lock;
  const size_t count = json_object_array_length(array);
  for (size_t i = 0; i < count; ++i) {
    RValue value{};
    value.kind = VALUE_UNDEFINED;
    json_value(json_object_array_get_idx(array, i), &value);
    list->Add(&value);
    DsValue_Release(&value);
  }
}

int json_parse_array(json_object* object, const char* key) {
  // The handle comes back even when NewList was refused, in which case it is -1.
  if (ArrayUnder(object, key) == nullptr) return -1;
  int handle = -1;
  CDS_List* list = NewList(&handle);
  json_parse_array_to_list(object, key, list);
  return handle;
}

int JSONToDSMap(char* text, int map) {
  if (text == nullptr) return -1;
  json_object* root = ParseObject(text);
  if (root == nullptr) return -1;
  int result = -1;
  {
    DS_AutoMutex lock;
    // A negative map makes a new map and returns its handle. Filling an existing map returns -1
    // even on success, and a handle that DsMap_Get cannot find adds nothing.
    if (map < 0) {
      result = json_parse(root);
    } else {
      json_parse_to_map(root, DsMap_Get(map));
    }
  }
  json_object_put(root);
  return result;
}

int JSONToDSList(char* text, char* key, int list) {
  if (text == nullptr) return -1;
  // The root may be of any type. A missing or empty array gives -1 and makes no list, while
  // filling an existing list returns that list's handle.
  json_object* root = json_tokener_parse(text);
  if (root == nullptr) return -1;
  int result = -1;
  json_object* array = ArrayUnder(root, key);
  if (array != nullptr && json_object_array_length(array) > 0) {
    DS_AutoMutex lock;
    if (list < 0) {
      result = json_parse_array(root, key);
    } else if (CDS_List* target = DsList_Get(list); target != nullptr) {
      json_parse_array_to_list(root, key, target);
      result = list;
    }
  }
  json_object_put(root);
  return result;
}

MX_BUILTIN(F_JsonDecode) {
  Result_SetReal(result, -1);
  const RValue* arg = &args[0];
  const bool isText = KindOf(arg) == VALUE_STRING && arg->pRefString != nullptr &&
                      arg->pRefString->get() != nullptr;
  char* text = nullptr;
  if (!isText) {
    char number[512];  // "%.2f" of the largest double needs 312 characters
    // A number is formatted and stored as a string under "default". For example, 3.14159 becomes {
    // "default" : "3.14" }, and a string value without text becomes "0.00".
    std::snprintf(number, sizeof number, "%.2f", KindOf(arg) == VALUE_STRING ? 0.0 : QJGetReal(args, 0));
    text = Wrap(kWrapText, number);
  } else {
    const char* source = arg->pRefString->get();
    // The byte-order mark is dropped from the wrapped text. The blanks are trimmed only to find
    // the first and last characters, and they stay in what is parsed.
    if (std::strncmp(source, "\xEF\xBB\xBF", 3) == 0) source += 3;
    const char* first = source;
    while (*first != 0 && IsBlank(*first)) ++first;
    const char* last = source + std::strlen(source);
    while (last > first && IsBlank(last[-1])) --last;
    const char lastChar = last > first ? last[-1] : 0;
    if (*first == '[') {
      // "[1,2]" becomes { "default" : [1,2] }, a map whose "default" holds a list. A '[' without a
      // closing ']' is wrapped as a string instead.
      text = Wrap(lastChar == ']' ? kWrapArray : kWrapText, source);
    } else if (*first == '{' && lastChar == '}') {
      text = Wrap("%s", source);
    } else {
      // Plain text such as hello becomes { "default" : "hello" }.
      text = Wrap(kWrapText, source);
    }
  }
  if (text == nullptr) return;  // refused: -1
  json_object* root = json_tokener_parse(text);
  if (root == nullptr) {
    // A failed parse is retried once, with the whole wrapped text placed as a string under
    // "default".
    char* again = Wrap(kWrapText, text);
    MemoryManager::Free(text);
    if (again == nullptr) return;  // refused: -1
    text = again;
    root = json_tokener_parse(text);
  }
  MemoryManager::Free(text);
  if (root == nullptr) return;
  // Only an object root makes a map. The result is its handle, or -1 when the handle was refused.
  if (json_object_is_type(root, json_type_object)) Result_SetReal(result, json_parse(root));
  json_object_put(root);
}
