#pragma once
// The room functions: script access to the table rooms (rooms not being played), which take effect the next
// time a room is entered. Their rows follow the resource family's in its registration.
#include "code/function_table.h"

constexpr int ROOM_FUNCTION_COUNT = 25;
extern const ConditionalRegistration g_RoomFunctionRows[ROOM_FUNCTION_COUNT];

MX_BUILTIN(F_RoomExists);
MX_BUILTIN(F_RoomGetName);
MX_BUILTIN(F_RoomSetWidth);
MX_BUILTIN(F_RoomSetHeight);
MX_BUILTIN(F_RoomSetCaption);
MX_BUILTIN(F_RoomSetPersistent);
MX_BUILTIN(F_RoomSetCode);
MX_BUILTIN(F_RoomSetBackgroundColor);
MX_BUILTIN(F_RoomSetBackground);
MX_BUILTIN(F_RoomSetView);
MX_BUILTIN(F_RoomSetViewport);
MX_BUILTIN(F_RoomGetViewport);
MX_BUILTIN(F_RoomSetViewEnabled);
MX_BUILTIN(F_RoomAdd);
MX_BUILTIN(F_RoomDuplicate);
MX_BUILTIN(F_RoomAssign);
MX_BUILTIN(F_RoomInstanceAdd);
MX_BUILTIN(F_RoomInstanceClear);
MX_BUILTIN(F_RoomTileAdd);
MX_BUILTIN(F_RoomTileAddExt);
MX_BUILTIN(F_RoomTileClear);
MX_BUILTIN(F_RoomGetCamera);
MX_BUILTIN(F_RoomSetCamera);
