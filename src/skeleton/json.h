#pragma once
// The skeleton reader's own small JSON parser. Keys compare ignoring ASCII case and the first duplicate
// wins; typed getters give the default only when the member is absent.

enum { Json_False = 0, Json_True, Json_NULL, Json_Number, Json_String, Json_Array, Json_Object };

struct Json {
  Json* next;
  Json* child;
  int type;
  int size;
  char* valueString;
  int valueInt;
  float valueFloat;
  char* name;
};

// Parses a zero-terminated text; none on failure (Json_getError then gives the text from the failing place).
Json* Json_create(const char* value);
void Json_dispose(Json* json);
const char* Json_getError();
Json* Json_getItem(Json* object, const char* key);
const char* Json_getString(Json* object, const char* key, const char* defaultValue);
float Json_getFloat(Json* object, const char* key, float defaultValue);
int Json_getInt(Json* object, const char* key, int defaultValue);

// Nesting deeper than this is refused (no skeleton text comes near it), so hostile input cannot exhaust
// the stack.
inline constexpr int JSON_MAX_DEPTH = 512;
