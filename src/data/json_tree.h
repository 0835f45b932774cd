#pragma once
// The JSON tree that json_encode builds and prints. Objects keep their members in insertion order; putting a
// member whose name is already present removes the earlier one and appends the new one at the end. A member or
// element whose value is null prints as null. Nodes live in memory-manager blocks; freeing a node frees
// everything below it.
#include <cstdint>

enum class JsonKind { Null, Bool, Double, Int32, Int64, String, Object, Array };

struct JsonEntry;

struct JsonValue {
  JsonKind kind;
  bool boolean;
  double number;
  int32_t int32;
  int64_t int64;
  char* text;         // String: own copy
  JsonEntry* first;   // Object members / Array elements
  JsonEntry* last;
};

struct JsonEntry {
  char* name;         // member name (own copy); null for array elements
  JsonValue* value;   // null prints as null
  JsonEntry* next;
};

JsonValue* Json_NewNull();
JsonValue* Json_NewBool(bool value);
JsonValue* Json_NewDouble(double value);
JsonValue* Json_NewInt32(int32_t value);
JsonValue* Json_NewInt64(int64_t value);
// A null text gives the empty string.
JsonValue* Json_NewString(const char* text);
JsonValue* Json_NewObject();
JsonValue* Json_NewArray();

// Takes ownership of `value` (may be null).
void Json_ObjectPut(JsonValue* object, const char* name, JsonValue* value);
void Json_ArrayAdd(JsonValue* array, JsonValue* value);

// Frees the node and everything below it; null does nothing.
void Json_Free(JsonValue* value);

// The JSON text of a tree (null prints "null") as a new memory-manager text freed by the caller:
// objects "{ \"k\": v, \"k2\": v2 }" ("{ }" when empty), arrays "[ a, b ]" ("[ ]" when empty), doubles with
// "%lf", int32 with "%d", int64 in full, strings with \" \\ \/ \b \t \n \r escaped and every other control
// character below 0x20 as \u00xx (lower-case hex). Null when the memory for the text was refused (reported
// through the memory manager).
char* Json_Print(const JsonValue* value);
