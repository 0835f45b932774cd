/*
 * Script builtins that read and change rooms in the room table, not the room being played. Each
 * one finds its room from argument 0 through TableRoom and writes the fields straight into it.
 * When the room, view or background slot is missing it does nothing, or gives back -1 or zeros.
 * The two tile adders share AddStoredTile and differ only in scale and colour. g_RoomFunctionRows
 * binds the script names, argument counts and the generation each name is offered in.
 */
#include "room/room_functions.h"

#include <cmath>

#include "code/builtin_args.h"
#include "code/builtin_result.h"
#include "code/error.h"
#include "core/argument_getters.h"
#include "core/memory_manager.h"
#include "draw/create_array.h"
#include "resource/background.h"
#include "room/room.h"
#include "room/room_table.h"

namespace {
// The table room named by argument 0, or null.
CRoom* TableRoom(int argc, RValue* args) { return Room_Data(ArgInt32(argc, args, 0)); }

// View `i` of a room when i is 0-7, else null.
CViewTW* View(CRoom* room, int i) { return room != nullptr && i >= 0 && i < ROOM_VIEW_COUNT ? room->m_pViews[i] : nullptr; }

// The port of a view from four integer arguments starting at `at`.
void SetPort(CViewTW* v, int argc, RValue* args, int at) {
  // ArgInt32 makes the port whole pixels; DrawView multiplies these values by the display scale
  // when the view has no surface.
  v->xport = ArgInt32(argc, args, at);
  v->yport = ArgInt32(argc, args, at + 1);
  v->wport = ArgInt32(argc, args, at + 2);
  v->hport = ArgInt32(argc, args, at + 3);
}

// The room's old text is freed before the new one is stored, so repeated calls leave only the
// newest text with the room.
void ReplaceText(char** text, const char* with) {
  MemoryManager::Free(*text);
  *text = QJStrDup(with);
}

// The tile adders: background, left, top, width, height, x, y, depth after the room; the new tile id, or -1
// (with a report when the background does not exist).
void AddStoredTile(RValue& result, int argc, RValue* args, float xscale, float yscale, uint32_t colour) {
  // The result is -1 before any check, so each early return reports failure.
  Result_SetReal(result, -1.0);
  const int background = ArgInt32(argc, args, 1);
  // The background is checked before the room is looked up, so a bad background is reported even
  // when the room is also missing.
  if (!Background_Exists(background)) {
    Error_Show_Action("Background does not exist.", false);
    return;
  }
  CRoom* room = TableRoom(argc, args);
  if (room == nullptr) return;
  // Arguments 2 to 8 become left, top, width, height, x, y and depth in that order.
  auto i32 = [&](int i) { return ArgInt32(argc, args, i); };
  Result_SetReal(result, room->AddTileToStorage(background, i32(2), i32(3), i32(4), i32(5), i32(6), i32(7), i32(8),
                                                xscale, yscale, colour));
}
}  // namespace

MX_BUILTIN(F_RoomExists) { Result_SetReal(result, Room_Exists(ArgInt32(argc, args, 0)) ? 1.0 : 0.0); }

MX_BUILTIN(F_RoomGetName) { QJCreateString(&result, Room_Name(ArgInt32(argc, args, 0))); }

MX_BUILTIN(F_RoomSetWidth) {
  if (CRoom* room = TableRoom(argc, args)) room->m_width = ArgInt32(argc, args, 1);
}

MX_BUILTIN(F_RoomSetHeight) {
  if (CRoom* room = TableRoom(argc, args)) room->m_height = ArgInt32(argc, args, 1);
}

MX_BUILTIN(F_RoomSetCaption) {
  if (CRoom* room = TableRoom(argc, args)) ReplaceText(&room->m_pCaption, ArgString(argc, args, 1));
}

MX_BUILTIN(F_RoomSetPersistent) {
  if (CRoom* room = TableRoom(argc, args)) room->m_persistent = ArgBool(argc, args, 1);
}

// Only the text changes: the bound creation code stays.
MX_BUILTIN(F_RoomSetCode) {
  if (CRoom* room = TableRoom(argc, args)) ReplaceText(&room->m_pCode, ArgString(argc, args, 1));
}

MX_BUILTIN(F_RoomSetBackgroundColor) {
  CRoom* room = TableRoom(argc, args);
  if (room == nullptr) return;
  // A negative integer keeps its bit pattern through the cast, so it sets the high byte of the
  // stored colour.
  room->m_color = static_cast<uint32_t>(ArgInt32(argc, args, 1));
  room->m_showColor = ArgBool(argc, args, 2);
}

MX_BUILTIN(F_RoomSetBackground) {
  CRoom* room = TableRoom(argc, args);
  const int slot = ArgInt32(argc, args, 1);
  // Slots outside 0 to ROOM_BACKGROUND_COUNT-1 are ignored rather than reported.
  if (room == nullptr || slot < 0 || slot >= ROOM_BACKGROUND_COUNT) return;
  CBackTW* b = room->m_pBackgrounds[slot];
  b->visible = ArgBool(argc, args, 2);
  b->foreground = ArgBool(argc, args, 3);
  b->index = ArgInt32(argc, args, 4);
  b->x = ArgFloat(argc, args, 5);
  b->y = ArgFloat(argc, args, 6);
  b->htiled = ArgBool(argc, args, 7);
  b->vtiled = ArgBool(argc, args, 8);
  b->hspeed = ArgFloat(argc, args, 9);
  b->vspeed = ArgFloat(argc, args, 10);
  b->alpha = ArgFloat(argc, args, 11);
  // The script passes no scale here, so both scales are reset to 1 on each call.
  b->xscale = b->yscale = 1.0f;
}

MX_BUILTIN(F_RoomSetView) {
  // View gives null for a missing room and for a view index outside 0 to ROOM_VIEW_COUNT-1, so
  // such calls change nothing.
  CViewTW* v = View(TableRoom(argc, args), ArgInt32(argc, args, 1));
  if (v == nullptr) return;
  v->visible = ArgBool(argc, args, 2);
  v->xview = ArgFloat(argc, args, 3);
  v->yview = ArgFloat(argc, args, 4);
  v->wview = ArgFloat(argc, args, 5);
  v->hview = ArgFloat(argc, args, 6);
  SetPort(v, argc, args, 7);
  // Borders and speeds are read as integers, so a speed of 2.7 is stored as 2.
  v->hborder = ArgInt32(argc, args, 11);
  v->vborder = ArgInt32(argc, args, 12);
  v->hspeed = ArgInt32(argc, args, 13);
  v->vspeed = ArgInt32(argc, args, 14);
  v->index = ArgInt32(argc, args, 15);
}

MX_BUILTIN(F_RoomSetViewport) {
  CViewTW* v = View(TableRoom(argc, args), ArgInt32(argc, args, 1));
  if (v == nullptr) return;
  v->visible = ArgBool(argc, args, 2);
  SetPort(v, argc, args, 3);
}

MX_BUILTIN(F_RoomGetViewport) {
  const CViewTW* v = View(TableRoom(argc, args), ArgInt32(argc, args, 1));
  if (v == nullptr) {
    // The same five-entry shape, [visible, x, y, width, height], comes back when the view is
    // missing, with every entry 0.
    CreateArray(&result, 5, 0.0, 0.0, 0.0, 0.0, 0.0);
    return;
  }
  CreateArray(&result, 5, v->visible ? 1.0 : 0.0, static_cast<double>(v->xport), static_cast<double>(v->yport),
              static_cast<double>(v->wport), static_cast<double>(v->hport));
}

MX_BUILTIN(F_RoomSetViewEnabled) {
  if (CRoom* room = TableRoom(argc, args)) room->m_enableViews = ArgBool(argc, args, 1);
}

MX_BUILTIN(F_RoomAdd) { Result_SetReal(result, Room_Add()); }

MX_BUILTIN(F_RoomDuplicate) { Result_SetReal(result, Room_Duplicate(ArgInt32(argc, args, 0))); }

MX_BUILTIN(F_RoomAssign) {
  // room_assign itself gives back nothing, so the only trace of a failed assignment is this
  // report.
  if (!Room_Assign(ArgInt32(argc, args, 0), ArgInt32(argc, args, 1)))
    Error_Show_Action("Error assigning a room.", false);
}

// Any object index is accepted; the record is skipped when the room is entered if it names no object.
MX_BUILTIN(F_RoomInstanceAdd) {
  CRoom* room = TableRoom(argc, args);
  // -1 stands for a missing room; otherwise the result is the storage call's own.
  Result_SetReal(result, room != nullptr ? room->AddInstanceToStorage(ArgFloat(argc, args, 1), ArgFloat(argc, args, 2),
                                                                      ArgInt32(argc, args, 3))
                                         : -1.0);
}

MX_BUILTIN(F_RoomInstanceClear) {
  if (CRoom* room = TableRoom(argc, args)) room->ClearStorageInstances();
}

MX_BUILTIN(F_RoomTileAdd) { AddStoredTile(result, argc, args, 1.0f, 1.0f, 0xFFFFFFFFu); }

MX_BUILTIN(F_RoomTileAddExt) {
  float alpha = ArgFloat(argc, args, 11);
  // The negated comparison is also true for NaN, which is why it is not written as alpha < 0.
  if (!(alpha >= 0.0f)) alpha = 0.0f;  // below 0 or not a number
  if (alpha > 1.0f) alpha = 1.0f;
  // Alpha goes into the top byte over white: 0.5 gives 127.5, truncated to 127, so the colour is
  // 0x7FFFFFFF.
  const uint32_t colour = (static_cast<uint32_t>(alpha * 255.0f) << 24) | 0xFFFFFFu;
  AddStoredTile(result, argc, args, ArgFloat(argc, args, 9), ArgFloat(argc, args, 10), colour);
}

MX_BUILTIN(F_RoomTileClear) {
  if (CRoom* room = TableRoom(argc, args)) room->ClearStorageTiles();
}

MX_BUILTIN(F_RoomGetCamera) {
  const CViewTW* v = View(TableRoom(argc, args), ArgInt32(argc, args, 1));
  // -1 is given back both for a missing room and for a view index out of range.
  Result_SetReal(result, v != nullptr ? v->camera_id : -1);
}

MX_BUILTIN(F_RoomSetCamera) {
  if (CViewTW* v = View(TableRoom(argc, args), ArgInt32(argc, args, 1))) v->camera_id = ArgInt32(argc, args, 2);
}

// room_name and room_get_name share F_RoomGetName, and both colour spellings share
// F_RoomSetBackgroundColor. room_set_view is offered only for the old generation, while the
// viewport and camera functions are offered only for the new one.
const ConditionalRegistration g_RoomFunctionRows[ROOM_FUNCTION_COUNT] = {
    {{"room_name", F_RoomGetName, 1, false}, kAlways},
    {{"room_exists", F_RoomExists, 1, false}, kAlways},
    {{"room_get_name", F_RoomGetName, 1, false}, kAlways},
    {{"room_set_width", F_RoomSetWidth, 2, true}, kAlways},
    {{"room_set_height", F_RoomSetHeight, 2, true}, kAlways},
    {{"room_set_caption", F_RoomSetCaption, 2, true}, kAlways},
    {{"room_set_persistent", F_RoomSetPersistent, 2, true}, kAlways},
    {{"room_set_code", F_RoomSetCode, 2, true}, kAlways},
    {{"room_set_background_color", F_RoomSetBackgroundColor, 3, true}, kAlways},
    {{"room_set_background_colour", F_RoomSetBackgroundColor, 3, true}, kAlways},
    {{"room_set_background", F_RoomSetBackground, 12, true}, kAlways},
    {{"room_set_view", F_RoomSetView, 16, true}, kOldGeneration},
    {{"room_set_viewport", F_RoomSetViewport, 7, true}, kNewGeneration},
    {{"room_get_viewport", F_RoomGetViewport, 2, true}, kNewGeneration},
    {{"room_set_view_enabled", F_RoomSetViewEnabled, 2, true}, kAlways},
    {{"room_add", F_RoomAdd, 0, true}, kAlways},
    {{"room_duplicate", F_RoomDuplicate, 1, true}, kAlways},
    {{"room_assign", F_RoomAssign, 2, true}, kAlways},
    {{"room_instance_add", F_RoomInstanceAdd, 4, true}, kAlways},
    {{"room_instance_clear", F_RoomInstanceClear, 1, true}, kAlways},
    {{"room_tile_add", F_RoomTileAdd, 9, true}, kAlways},
    {{"room_tile_add_ext", F_RoomTileAddExt, 12, true}, kAlways},
    {{"room_tile_clear", F_RoomTileClear, 1, true}, kAlways},
    {{"room_get_camera", F_RoomGetCamera, 2, true}, kNewGeneration},
    {{"room_set_camera", F_RoomSetCamera, 3, true}, kNewGeneration},
};
