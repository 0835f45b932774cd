#pragma once
// Entries through which native code (the producers of asynchronous events, platform glue, extensions) builds
// ds_maps, ds_lists and ds_queues without argument arrays. They behave as the built-ins they wrap.
#include <cstdint>

#include "core/rvalue.h"

class CDS_Map;

// A new map (default buckets) from `count` triples (key text, number as double, value text or null): each key
// a string, each value the text when given, else the number; a repeated key keeps its first value. The map is
// built outside the table, then stored in the first free slot under one hold of "DsMutex". Any thread.
// Kept variadic: extensions receive it as a function pointer.
int CreateDsMap(int count, ...);

// The map of a handle, or null when it is negative, not below the table's capacity or its slot is empty.
CDS_Map* GetDsMap(int handle);

// Adds the string key with a real or string value to a live map (a present key keeps its value): 1, or 0
// for a null key or a handle without a map. Only the slot is read under "DsMutex": the producer still holds
// the map alone.
int AddToDsMap(int handle, const char* key, double value);
int AddToDsMap(int handle, const char* key, const char* value);

// ds_map_destroy / ds_list_destroy of the handle, messages included.
void DestroyDsMap(int handle);
void DestroyDsList(int handle);

// Queue entries (no lock of their own). A negative handle does nothing (size 0) and reports nothing.
int DsQueueCreate();
// `count` pairs (number as double, text or null): each enqueued as the text when given, else the number.
void DsQueueEnqueue(int handle, int count, ...);
// `count` pairs (number as double, pointer or null): each enqueued as a ptr value when given, else the
// number.
void DsQueueEnqueuePtr(int handle, int count, ...);
void DsQueueDequeue(int handle, RValue& out);
int DsQueueSize(int handle);
void DsQueueClear(int handle);

// Plain entries of the platform-service glue: each calls the named built-in with the values built here.
int dsMapCreate();                                                   // ds_map_create
void dsMapClear(int map);                                            // ds_map_clear
void dsMapAddInt(int map, const char* key, int value);               // ds_map_add, the int as a real
void dsMapAddDouble(int map, const char* key, double value);         // ds_map_add, a real
void dsMapAddInt64(int map, const char* key, int64_t value);         // ds_map_add, an int64
void dsMapAddString(int map, const char* key, const char* text);     // ds_map_add, a string
void dsMapAddPtr(int map, const char* key, void* pointer);           // ds_map_add, a ptr
void dsMapAddRValue(int map, const char* key, const RValue* value);  // ds_map_add, a copy of the value
void dsMapAddList(int map, const char* key, int list);  // ds_map_add_list: marked as a nested list
int dsListCreate();                                     // ds_list_create
void dsListClear(int list);                             // ds_list_clear
void dsListAddInt(int list, int value);                 // ds_list_add, the int as a real
void dsListAddInt64(int list, int64_t value);           // ds_list_add, an int64
void dsListAddDouble(int list, double value);           // ds_list_add, a real
void dsListAddString(int list, const char* text);       // ds_list_add, a string
// Appends the map handle as a real and, when the list is valid, marks that item as a nested map.
void dsListAddMap(int list, int map);
// The item's own text when it is a string, else null (also outside the list or for an invalid handle).
const char* dsListGetValueString(int list, int position);
// The item's numeric reading for a real, bool, int32 or int64 item; 0 for any other item, a position
// outside the list or an invalid handle.
double dsListGetValueDouble(int list, int position);
// The count, or the invalid-handle report and 0.
int dsListGetSize(int list);
