#pragma once
// json_decode: JSON text becomes a new ds_map; nested objects become new ds_maps and arrays new ds_lists,
// stored with the nested-container marks. JSON null members are skipped; null array elements become the
// real 0; booleans become the reals 1 and 0; numbers become reals. Containers are made in the handle tables
// under "DsMutex".
#include "code/function_table.h"

struct json_object;
class CDS_Map;
class CDS_List;

// Parses the text (no wrapping): -1 when it is not a JSON object. With map < 0 a new map is made from it and
// its handle returned; else its members are added to that map (when it exists) and -1 is returned.
int JSONToDSMap(char* text, int map);
// Parses the text and takes the array under `key` (the text itself when key is null): when it has at least
// one element, a new list (list < 0) or the given list receives the elements and the list's handle is
// returned; else -1.
int JSONToDSList(char* text, char* key, int list);

// A new map holding the object's members: its handle.
int json_parse(json_object* object);
void json_parse_to_map(json_object* object, CDS_Map* map);
// Appends the elements of the array under `key` (the value itself when key is null) to the list.
void json_parse_array_to_list(json_object* object, const char* key, CDS_List* list);
// A new list from the array under `key` (the value itself when key is null): its handle, or -1 when there is
// no array.
int json_parse_array(json_object* object, const char* key);
// The script value of a JSON value (null: the real 0); objects and arrays become new marked containers.
void json_value(json_object* value, RValue* out);

MX_BUILTIN(F_JsonDecode);
