#include "resource/resource_functions.h"

#include "code/script_functions.h"
#include "room/room_functions.h"

void InitResourceFunctions() {
  for (const BuiltinRegistration& row : g_ScriptFunctionRows)
    Function_Add(row.name, row.routine, row.argc, row.flag);
  Function_AddRows(g_RoomFunctionRows, ROOM_FUNCTION_COUNT);
}
