// Built-in variables of the game as a whole: debug mode, the pointer and undefined constants, room changes
// and transitions, score, lives and health, game identity and directories, captions, frame rate, the event
// being performed, the error state, the application surface and the font texture-page size.
#include "code/builtin_code_variables.h"
#include "code/error.h"
#include "core/argument_getters.h"
#include "runner/run/builtin_game.h"
#include "runner/instance/builtin_instance_variables.h"
#include "core/console.h"
#include "core/file_path.h"
#include "core/file_support.h"
#include "core/memory_manager.h"
#include "core/variable_builtin.h"
#include "core/variable_builtin_catalogue.h"
#include "gfx/graphics_state.h"
#include "input/builtin_input.h"
#include "resource/font.h"
#include "room/room_table.h"
#include "runner/event/event_perform.h"
#include "runner/event/event_context.h"
#include "runner/event/event_state.h"
#include "runner/load/game_flags.h"
#include "runner/run/run_state.h"
#include "runner/save/save_prepend.h"

namespace {
// The event type and the two sub-numbers that SV_Lives and SV_Health pass to Perform_Event_All
// when lives or health run out.
constexpr int kEventOther = 7;
constexpr int kEventNoMoreLives = 6;
constexpr int kEventNoMoreHealth = 9;



// A caption holder as a string value; a missing holder reads as the empty string.
bool GetCaption(RValue* out, RefString* holder) {
  // A caption that was never set has no holder, so it reads as "" rather than failing.
  if (holder == nullptr) {
    SetStringResult(out, "");
    return true;
  }
  QJCreateString(out, holder);
  out->flags = 0;
  return true;
}

// A string value shares its holder; any other value stores its text form in a new holder.
bool SetCaption(RefString** held, RValue* value) {
  // A string value's holder is shared by raising its count, not copied; a null holder is taken as
  // is.
  RefString* holder;
  if (KindOf(value) == VALUE_STRING) {
    holder = value->pRefString;
    if (holder != nullptr) holder->inc();
  } else {
    // The buffer, cursor and capacity are passed by address so STRING_RValue can write the value's
    // text form and update all three; the buffer starts at 64 bytes holding an empty string.
    int capacity = 64;
    char* buffer = static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(capacity), MX_TAG, false));
    buffer[0] = '\0';
    char* cursor = buffer;
    STRING_RValue(&cursor, &buffer, &capacity, value);
    holder = RefString::Assign(buffer);
  }
  // The old holder is released only after the new one has been taken. Setting a caption to the
  // value it already holds therefore raises and then lowers the same count, and never drops it to
  // zero in between.
  if (*held != nullptr) (*held)->dec();
  *held = holder;
  return true;
}
}  // namespace

MX_GETVAR(GV_DebugMode) {
  (void)self, (void)arrayIndex;
  FREE_RValue(out);
  // debug_mode is true when bit 0 of the header flags is clear; for example, flags 0x2 read true
  // and 0x3 read false.
  return ResultFlag(out, (g_HeaderFlags & 1u) == 0);
}

MX_GETVAR(GV_PointerInvalid) {
  (void)self, (void)arrayIndex;
  FREE_RValue(out);
  // pointer_invalid is a pointer-kind value holding -1, and pointer_null below holds 0.
  out->kind = VALUE_PTR;
  out->flags = 0;
  out->v64 = -1;
  return true;
}

MX_GETVAR(GV_PointerNull) {
  (void)self, (void)arrayIndex;
  FREE_RValue(out);
  out->kind = VALUE_PTR;
  out->flags = 0;
  out->v64 = 0;
  return true;
}

MX_GETVAR(GV_Undefined) {
  (void)self, (void)arrayIndex;
  FREE_RValue(out);
  SetUndefinedResult(out);
  return true;
}

MX_GETVAR(GV_Room) { (void)self, (void)arrayIndex; return ResultReal(out, Current_Room); }
MX_SETVAR(SV_Room) {
  (void)self, (void)arrayIndex;
  // Assigning room does not set Current_Room here; it hands the rounded index and the current
  // transition kind to Command_GotoRoom.
  Command_GotoRoom(Rounded(value), Transition_Kind);
  return true;
}
MX_GETVAR(GV_RoomFirst) { (void)self, (void)arrayIndex; return ResultReal(out, Room_First()); }
MX_GETVAR(GV_RoomLast) { (void)self, (void)arrayIndex; return ResultReal(out, Room_Last()); }

MX_GETVAR(GV_TransitionKind) { (void)self, (void)arrayIndex; return ResultReal(out, Transition_Kind); }
MX_SETVAR(SV_TransitionKind) {
  (void)self, (void)arrayIndex;
  // The rounded value is stored and then overwritten with 0 after the console message. After any
  // assignment, transition_kind reads 0 and SV_Room passes 0.
  Transition_Kind = Rounded(value);
  dbg_csol->Output("%s", "BUG: Room transitions don't function well - setting to 0 - look at Variable_BuiltIn "
                         "SV_TransitionKind() .\n");
  Transition_Kind = 0;
  return true;
}
// transition_steps always reads 0, and its setter discards the value.
MX_GETVAR(GV_TransitionSteps) { (void)self, (void)arrayIndex; return ResultReal(out, 0.0); }
MX_SETVAR(SV_TransitionSteps) { (void)self, (void)arrayIndex, (void)value; return true; }

MX_GETVAR(GV_Score) { (void)self, (void)arrayIndex; return ResultReal(out, Score); }
MX_SETVAR(SV_Score) {
  (void)self, (void)arrayIndex;
  Score = Rounded(value);
  return true;
}

MX_GETVAR(GV_Lives) { (void)self, (void)arrayIndex; return ResultReal(out, Lives); }
MX_SETVAR(SV_Lives) {
  (void)self, (void)arrayIndex;
  int32_t old = Lives;
  Lives = Rounded(value);
  // The event fires only when lives cross from positive to zero or below. For example, 1 to 0
  // fires, 0 to -1 does not, and setting 0 twice fires once.
  if (old > 0 && Lives <= 0) Perform_Event_All(kEventOther, kEventNoMoreLives);
  return true;
}

MX_GETVAR(GV_Health) { (void)self, (void)arrayIndex; return ResultReal(out, Health); }
MX_SETVAR(SV_Health) {
  (void)self, (void)arrayIndex;
  double old = Health;
  Health = AssignedNumber(value);
  // !(Health > 0) counts NaN as no health, so 5 to NaN fires the event. An old value of NaN or 0
  // never fires, because old > 0 is false.
  if (old > 0.0 && !(Health > 0.0)) Perform_Event_All(kEventOther, kEventNoMoreHealth);
  return true;
}

MX_GETVAR(GV_GameId) { (void)self, (void)arrayIndex; return ResultReal(out, Game_Id); }
MX_GETVAR(GV_GameGuId) {
  (void)self, (void)arrayIndex;
  // game_guid always reads the empty string.
  SetStringResult(out, "");
  return true;
}
MX_GETVAR(GV_GameDisplayName) {
  (void)self, (void)arrayIndex;
  SetStringResult(out, g_pGameDisplayName);
  return true;
}
MX_GETVAR(GV_GameProjectName) {
  (void)self, (void)arrayIndex;
  SetStringResult(out, g_pGameProjectName);
  return true;
}

MX_GETVAR(GV_SaveDirectory) {
  (void)self, (void)arrayIndex;
  // The save directory comes from GetSavePrePend and is given a trailing slash; game_save_id is
  // served by this getter.
  CreateDirectoryWithTrailingSlash(out, GetSavePrePend());
  return true;
}
MX_GETVAR(GV_TempDirectory) {
  (void)self, (void)arrayIndex;
  char* folder = File_TempDir();
  CreateDirectoryWithTrailingSlash(out, folder);
  // The folder from File_TempDir is freed only after the result has been built from it.
  MemoryManager::Free(folder);
  return true;
}

MX_GETVAR(GV_CursorSprite) { (void)self, (void)arrayIndex; return ResultReal(out, Cursor_Sprite); }
MX_SETVAR(SV_CursorSprite) {
  (void)self, (void)arrayIndex;
  Cursor_Sprite = Rounded(value);
  return true;
}

MX_GETVAR(GV_ShowScore) { (void)self, (void)arrayIndex; return ResultFlag(out, Score_ShowCaption); }
MX_SETVAR(SV_ShowScore) {
  (void)self, (void)arrayIndex;
  Score_ShowCaption = TruthByRounding(value);
  // Only show_score records that it was assigned; show_lives and show_health keep no such flag.
  Score_ShowCaptionSet = true;
  return true;
}
MX_GETVAR(GV_ShowLives) { (void)self, (void)arrayIndex; return ResultFlag(out, Lives_ShowCaption); }
MX_SETVAR(SV_ShowLives) {
  (void)self, (void)arrayIndex;
  Lives_ShowCaption = TruthByRounding(value);
  return true;
}
MX_GETVAR(GV_ShowHealth) { (void)self, (void)arrayIndex; return ResultFlag(out, Health_ShowCaption); }
MX_SETVAR(SV_ShowHealth) {
  (void)self, (void)arrayIndex;
  Health_ShowCaption = TruthByRounding(value);
  return true;
}

// The three captions share GetCaption and SetCaption, each pointing at its own holder.
MX_GETVAR(GV_CaptionScore) { (void)self, (void)arrayIndex; return GetCaption(out, Score_Caption); }
MX_SETVAR(SV_CaptionScore) { (void)self, (void)arrayIndex; return SetCaption(&Score_Caption, value); }
MX_GETVAR(GV_CaptionLives) { (void)self, (void)arrayIndex; return GetCaption(out, Lives_Caption); }
MX_SETVAR(SV_CaptionLives) { (void)self, (void)arrayIndex; return SetCaption(&Lives_Caption, value); }
MX_GETVAR(GV_CaptionHealth) { (void)self, (void)arrayIndex; return GetCaption(out, Health_Caption); }
MX_SETVAR(SV_CaptionHealth) { (void)self, (void)arrayIndex; return SetCaption(&Health_Caption, value); }

MX_GETVAR(GV_Fps) { (void)self, (void)arrayIndex; return ResultReal(out, Fps); }
MX_GETVAR(GV_FpsReal) { (void)self, (void)arrayIndex; return ResultReal(out, g_curRoomFPS); }

MX_GETVAR(GV_EventType) { (void)self, (void)arrayIndex; return ResultReal(out, Current_Event_Type); }
MX_GETVAR(GV_EventNumber) { (void)self, (void)arrayIndex; return ResultReal(out, Current_Event_Number); }
MX_GETVAR(GV_EventObject) { (void)self, (void)arrayIndex; return ResultReal(out, Current_Object); }
MX_GETVAR(GV_EventAction) { (void)self, (void)arrayIndex; return ResultReal(out, Current_Action_Index); }
// secure_mode always reads 0 and has no setter.
MX_GETVAR(GV_SecureMode) { (void)self, (void)arrayIndex; return ResultReal(out, 0.0); }

MX_GETVAR(GV_ErrorOccurred) { (void)self, (void)arrayIndex; return ResultFlag(out, Display_Error_Occurred); }
MX_SETVAR(SV_ErrorOccurred) {
  (void)self, (void)arrayIndex;
  // Any value of 0.5 or more sets the flag; for example, 0.4 clears it and 0.5 sets it.
  Display_Error_Occurred = !(AssignedNumber(value) < 0.5);  // NaN sets it
  return true;
}
// error_last uses the caption helpers, so an empty error message reads "" and a non-string
// assignment is stored as its text.
MX_GETVAR(GV_ErrorLast) { (void)self, (void)arrayIndex; return GetCaption(out, Display_Error_Message); }
MX_SETVAR(SV_ErrorLast) { (void)self, (void)arrayIndex; return SetCaption(&Display_Error_Message, value); }

MX_GETVAR(GV_ApplicationSurface) { (void)self, (void)arrayIndex; return ResultReal(out, g_ApplicationSurface); }

MX_GETVAR(GV_FontTexturePageSize) { (void)self, (void)arrayIndex; return ResultReal(out, g_nFontTextureSize); }
MX_SETVAR(SV_FontTexturePageSize) {
  (void)self, (void)arrayIndex;
  // The value is converted to a 32-bit integer and stored with no range check here.
  g_nFontTextureSize = QJGetInt32(value, 0);
  return true;
}

// The instance, code and input variables are registered before the game-wide names below. A name
// with a nullptr setter is registered as read-only.
void Runner_ProvideBuiltinVariables() {
  Runner_ProvideInstanceVariables();
  Code_ProvideBuiltinVariables();
  Input_ProvideBuiltinVariables();
  Variable_BuiltIn_Provide("debug_mode", GV_DebugMode, nullptr);
  Variable_BuiltIn_Provide("pointer_invalid", GV_PointerInvalid, nullptr);
  Variable_BuiltIn_Provide("pointer_null", GV_PointerNull, nullptr);
  Variable_BuiltIn_Provide("undefined", GV_Undefined, nullptr);
  Variable_BuiltIn_Provide("room", GV_Room, SV_Room);
  Variable_BuiltIn_Provide("room_first", GV_RoomFirst, nullptr);
  Variable_BuiltIn_Provide("room_last", GV_RoomLast, nullptr);
  Variable_BuiltIn_Provide("transition_kind", GV_TransitionKind, SV_TransitionKind);
  Variable_BuiltIn_Provide("transition_steps", GV_TransitionSteps, SV_TransitionSteps);
  Variable_BuiltIn_Provide("score", GV_Score, SV_Score);
  Variable_BuiltIn_Provide("lives", GV_Lives, SV_Lives);
  Variable_BuiltIn_Provide("health", GV_Health, SV_Health);
  Variable_BuiltIn_Provide("game_id", GV_GameId, nullptr);
  Variable_BuiltIn_Provide("game_guid", GV_GameGuId, nullptr);
  Variable_BuiltIn_Provide("game_display_name", GV_GameDisplayName, nullptr);
  Variable_BuiltIn_Provide("game_project_name", GV_GameProjectName, nullptr);
  Variable_BuiltIn_Provide("game_save_id", GV_SaveDirectory, nullptr);
  Variable_BuiltIn_Provide("temp_directory", GV_TempDirectory, nullptr);
  Variable_BuiltIn_Provide("cursor_sprite", GV_CursorSprite, SV_CursorSprite);
  Variable_BuiltIn_Provide("show_score", GV_ShowScore, SV_ShowScore);
  Variable_BuiltIn_Provide("show_lives", GV_ShowLives, SV_ShowLives);
  Variable_BuiltIn_Provide("show_health", GV_ShowHealth, SV_ShowHealth);
  Variable_BuiltIn_Provide("caption_score", GV_CaptionScore, SV_CaptionScore);
  Variable_BuiltIn_Provide("caption_lives", GV_CaptionLives, SV_CaptionLives);
  Variable_BuiltIn_Provide("caption_health", GV_CaptionHealth, SV_CaptionHealth);
  Variable_BuiltIn_Provide("fps", GV_Fps, nullptr);
  Variable_BuiltIn_Provide("fps_real", GV_FpsReal, nullptr);
  Variable_BuiltIn_Provide("event_type", GV_EventType, nullptr);
  Variable_BuiltIn_Provide("event_number", GV_EventNumber, nullptr);
  Variable_BuiltIn_Provide("event_object", GV_EventObject, nullptr);
  Variable_BuiltIn_Provide("event_action", GV_EventAction, nullptr);
  Variable_BuiltIn_Provide("secure_mode", GV_SecureMode, nullptr);
  Variable_BuiltIn_Provide("error_occurred", GV_ErrorOccurred, SV_ErrorOccurred);
  Variable_BuiltIn_Provide("error_last", GV_ErrorLast, SV_ErrorLast);
  Variable_BuiltIn_Provide("application_surface", GV_ApplicationSurface, nullptr);
  Variable_BuiltIn_Provide("font_texture_page_size", GV_FontTexturePageSize, SV_FontTexturePageSize);
}
