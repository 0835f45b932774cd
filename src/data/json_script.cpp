#include "data/json_script.h"

#include <json-c/json.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "data/json_decode.h"
#include "data/json_encode.h"
#include "data/json_tree.h"
#include "core/memory_manager.h"
#include "script/js_array.h"
#include "script/js_conversions.h"
#include "script/js_exception.h"
#include "script/js_property.h"
#include "script/js_standard_objects.h"
#include "script/js_value.h"
#include "script/object_base.h"

void json_parse_to_object(json_object* object, RValue* out) {
  QJObjectBase* obj = JS_NewOrdinaryObject(g_QJJSStandardBuiltInObjectPrototype, "Object");
  FREE_RValue(out);
  JS_SetObject(out, obj);
  json_object_object_foreach(object, name, member) {
    RValue value = g_undefined;
    json_parse(member, &value);
    obj->Add(name, value, static_cast<int>(JS_ATTR_ALL));
    FREE_RValue(&value);
  }
}

void json_parse(json_object* value, RValue* out) {
  switch (json_object_get_type(value)) {
    case json_type_object:
      json_parse_to_object(value, out);
      return;
    case json_type_array: {
      const size_t n = json_object_array_length(value);
      // The parser's nesting limit bounds the depth; the text's length bounds n.
      QJObjectBase* array = F_JSNewArray_NoArguments(static_cast<int>(n));
      QJObjectBase* storage = JS_ArrayStorage(array);
      FREE_RValue(out);
      JS_SetObject(out, array);
      for (size_t i = 0; i < n; ++i) {
        RValue element = g_undefined;
        json_parse(json_object_array_get_idx(value, i), &element);
        const int stored = SetArrayEntry(storage, static_cast<unsigned long>(i), &element);
        FREE_RValue(&element);
        if (stored == 0) return;
      }
      return;
    }
    case json_type_null:
      FREE_RValue(out);
      JS_SetUndefined(out);
      return;
    default:
      json_value(value, out);
      return;
  }
}

void JS_JSON_parse(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue text = g_undefined;
  const int code = F_JS_ToString(text, argc > 0 ? &args[0] : &g_undefined);
  if (code != 0) {
    FREE_RValue(&text);
    if (code == 1) JSThrowTypeError("Could not convert JSON.parse argument to string before parsing");
    return;
  }
  const char* source = JS_TextOf(&text);
  const size_t size = strlen(source);
  if (size >= static_cast<size_t>(INT32_MAX)) {  // beyond what the parser's int length can reach
    FREE_RValue(&text);
    JSThrowSyntaxError("JSON.parse - error parsing input data");
    return;
  }
  const int length = static_cast<int>(size);
  json_tokener* tokener = json_tokener_new();
  // The terminating NUL goes in with the text: a number or word at the very end ("5", "true") is complete
  // only once the parser sees something after it, and without it the parser waits for more text.
  json_object* parsed = json_tokener_parse_ex(tokener, source, length + 1);
  const json_tokener_error error = json_tokener_get_error(tokener);
  const int stopped = static_cast<int>(json_tokener_get_parse_end(tokener));
  json_tokener_free(tokener);
  int offset = stopped;
  // Blanks after the value are no error; anything else the parser left is. The text "null" parses to no
  // object at all, without an error.
  while (error == json_tokener_success && offset < length &&
         std::isspace(static_cast<unsigned char>(source[offset])) != 0)
    ++offset;
  if (error != json_tokener_success) {
    JSThrowSyntaxError("JSON.parse - error parsing input data");
  } else if (offset < length) {
    char message[96];
    std::snprintf(message, sizeof message, "JSON.parse - unexpected non-whitespace character at pos %d of input",
                  stopped);
    JSThrowSyntaxError(message);
  } else {
    json_parse(parsed, &result);
  }
  if (parsed != nullptr) json_object_put(parsed);
  FREE_RValue(&text);
}

void JS_JSON_stringify(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue value = argc > 0 ? args[0] : g_undefined;
  JsonValue* tree = EncodeValue(&value);
  char* text = Json_Print(tree);
  Json_Free(tree);
  if (text == nullptr) {  // the memory for the text was refused (reported)
    JSThrowRangeError("Invalid string length");
    return;
  }
  FREE_RValue(&result);
  QJCreateString(&result, text);
  MemoryManager::Free(text);
}

void InitScriptJSON() {
  g_pJSJSONParse = JS_JSON_parse;
  g_pJSJSONStringify = JS_JSON_stringify;
}
