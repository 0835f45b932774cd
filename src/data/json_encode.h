#pragma once
// json_encode: a ds_map with its nested maps and lists (values carrying the nested-container marks) becomes a
// JSON tree and its text. Members follow the map's bucket order; a string key names its member by its text,
// a number key (real, int32, int64, bool) by the decimal text of its integer part; a name seen again replaces
// the earlier member and moves to the end. Keys of other kinds are skipped. A container already on the
// current encoding path (a map nested in itself, any cycle) encodes as null. Containers nested more than
// JSON_ENCODE_MAX_DEPTH deep cannot be encoded: the encoders then give null and report it on the debug
// console (a partial text would lose data silently). Callers hold "DsMutex".
#include "code/function_table.h"

struct JsonValue;

// The deepest nesting of maps, lists and arrays the encoder takes.
constexpr int JSON_ENCODE_MAX_DEPTH = 1000;
class CDS_Map;
class CDS_List;

// Trees are new nodes freed with Json_Free; null stands for JSON null.
JsonValue* EncodeValue(RValue* value);
JsonValue* EncodeDSMap(CDS_Map* map);
JsonValue* EncodeDSList(CDS_List* list);
// A script object value: a JSON object of its enumerable properties (looked up along the prototype chain),
// under the same path rule and depth count as the containers; null for any other value.
JsonValue* EncodeObject(RValue* object);
// A script array: one JSON array of all its rows concatenated in row order.
JsonValue* EncodeArray(RValue* value);

// When `map` names a map, replaces *text (freed first) by a new memory-manager copy of its JSON text; else
// *text is left alone. False (and *text left alone) when the map is nested too deep to encode; false with
// *text freed and null when the memory for the text was refused (reported). Takes "DsMutex".
bool DSMapToJSON(int map, char** text);

// json_encode(map): the JSON text, or "" for a handle that names no map.
MX_BUILTIN(F_JsonEncode);
