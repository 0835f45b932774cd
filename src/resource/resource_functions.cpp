/*
 * Registers the resource built-in family by adding fourteen row segments to the function table in
 * a fixed order. Thirteen segments go through Function_AddRows with their counts. The script
 * segment is a plain array that is added row by row through Function_Add.
 */
#include "resource/resource_functions.h"

#include "audio/sound_functions.h"
#include "code/script_functions.h"
#include "gameplay/path_functions.h"
#include "gameplay/timeline_functions.h"
#include "resource/background_functions.h"
#include "resource/font_functions.h"
#include "resource/resource_query_functions.h"
#include "resource/sprite_functions.h"
#include "room/room_functions.h"
#include "runner/object/object_functions.h"

// The family's segments in their registration order (a built-in's index is its position).
void InitResourceFunctions() {
  // Moving, removing or inserting a segment here shifts the index of every built-in registered
  // after it.
  Function_AddRows(g_SpriteQueryFunctionRows, SPRITE_QUERY_FUNCTION_COUNT);
  Function_AddRows(g_ResourceCacheFunctionRows, RESOURCE_CACHE_FUNCTION_COUNT);
  Function_AddRows(g_SpriteChangeFunctionRows, SPRITE_CHANGE_FUNCTION_COUNT);
  Function_AddRows(g_SpritePrefetchFunctionRows, SPRITE_PREFETCH_FUNCTION_COUNT);
  Function_AddRows(g_BackgroundFunctionRows, BACKGROUND_FUNCTION_COUNT);
  Function_AddRows(g_BackgroundPrefetchFunctionRows, BACKGROUND_PREFETCH_FUNCTION_COUNT);
  Function_AddRows(g_SoundResourceFunctionRows, SOUND_RESOURCE_FUNCTION_COUNT);
  Function_AddRows(g_FontFunctionRows, FONT_FUNCTION_COUNT);
  // The script rows are a plain array, so this range loop hands each row's name, routine, argument
  // count and flag to Function_Add one at a time.
  for (const BuiltinRegistration& row : g_ScriptFunctionRows)
    Function_Add(row.name, row.routine, row.argc, row.flag);
  Function_AddRows(g_PathFunctionRows, PATH_FUNCTION_COUNT);
  Function_AddRows(g_TimeLineFunctionRows, TIMELINE_FUNCTION_COUNT);
  Function_AddRows(g_ObjectFunctionRows, OBJECT_FUNCTION_COUNT);
  Function_AddRows(g_RoomFunctionRows, ROOM_FUNCTION_COUNT);
  // The asset lookups asset_get_index and asset_get_type are registered last, after the room
  // segment.
  Function_AddRows(g_AssetFunctionRows, ASSET_FUNCTION_COUNT);
}
