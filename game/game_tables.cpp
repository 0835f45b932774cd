// Meteorax's compiled-game descriptor: the variable and function references its scripts bind at load, and
// the script table whose entry i serves code entry i of the game data file (no names are compared).
#include "code/compiled_code.h"
#include "code/stack_trace.h"
#include "game_scripts.h"
#include "runner/load/game_file.h"

namespace meteorax {

// Each reference starts with id -1. The name is what the loader uses to bind the id, so a
// misspelled name leaves that variable unbound.
SVarRef g_VAR_image_angle{"image_angle", -1}, g_VAR_x{"x", -1}, g_VAR_y{"y", -1}, g_VAR_direction{"direction", -1},
    g_VAR_sprite_width{"sprite_width", -1}, g_VAR_score{"score", -1}, g_VAR_lives{"lives", -1},
    g_VAR_room_speed{"room_speed", -1}, g_VAR_alarm{"alarm", -1}, g_VAR_sprite_index{"sprite_index", -1},
    g_VAR_speed{"speed", -1}, g_VAR_id{"id", -1}, g_VAR_image_alpha{"image_alpha", -1}, g_VAR_room{"room", -1},
    g_VAR_room_width{"room_width", -1}, g_VAR_room_height{"room_height", -1};

// Every index starts at 0 and is replaced when the loader binds the reference by name.
SFuncRef g_FUNC_motion_add{"motion_add", 0}, g_FUNC_keyboard_check_pressed{"keyboard_check_pressed", 0},
    g_FUNC_instance_create_layer{"instance_create_layer", 0}, g_FUNC_move_wrap{"move_wrap", 0},
    g_FUNC_audio_play_sound{"audio_play_sound", 0}, g_FUNC_room_goto{"room_goto", 0},
    g_FUNC_audio_stop_sound{"audio_stop_sound", 0}, g_FUNC_audio_is_playing{"audio_is_playing", 0},
    g_FUNC_draw_text_transformed_color{"draw_text_transformed_color", 0}, g_FUNC_draw_text{"draw_text", 0},
    g_FUNC_string{"string", 0};

namespace {

// The loader walks this list up to the nullptr. A reference declared above but missing from this
// list is never bound and keeps id -1.
SVarRef* g_Vars[] = {&g_VAR_image_angle, &g_VAR_x,          &g_VAR_y,           &g_VAR_direction,
                     &g_VAR_sprite_width, &g_VAR_score,     &g_VAR_lives,       &g_VAR_room_speed,
                     &g_VAR_alarm,        &g_VAR_sprite_index, &g_VAR_speed,    &g_VAR_id,
                     &g_VAR_image_alpha,  &g_VAR_room,      &g_VAR_room_width,  &g_VAR_room_height,
                     nullptr};

// This list is also null-terminated. Every SFuncRef a script calls must appear here, or Call will
// pass index 0.
SFuncRef* g_Funcs[] = {&g_FUNC_motion_add,       &g_FUNC_keyboard_check_pressed,
                       &g_FUNC_instance_create_layer, &g_FUNC_move_wrap,
                       &g_FUNC_audio_play_sound, &g_FUNC_room_goto,
                       &g_FUNC_audio_stop_sound, &g_FUNC_audio_is_playing,
                       &g_FUNC_draw_text_transformed_color, &g_FUNC_draw_text,
                       &g_FUNC_string,           nullptr};

// Matching is by position only, so inserting, removing or reordering a row shifts every later
// script onto a different code entry. The names only label the rows. Each function is cast to
// void* because the table erases the signature they all share, (CInstance*, CInstance*).
SZSLFunc g_ZSLFuncs[] = {
    {"zsl_Object_objectShip_Step_0", reinterpret_cast<void*>(&zsl_Object_objectShip_Step_0)},
    {"zsl_Object_objectShip_Collision_5d7d5567_077b_42e9_a8ed_5728637123a2",
     reinterpret_cast<void*>(&zsl_Object_objectShip_Collision_5d7d5567_077b_42e9_a8ed_5728637123a2)},
    {"zsl_Object_objectShip_PreCreate_0", reinterpret_cast<void*>(&zsl_Object_objectShip_PreCreate_0)},
    {"zsl_Object_objectRock_Create_0", reinterpret_cast<void*>(&zsl_Object_objectRock_Create_0)},
    {"zsl_Object_objectRock_Step_0", reinterpret_cast<void*>(&zsl_Object_objectRock_Step_0)},
    {"zsl_Object_objectRock_PreCreate_0", reinterpret_cast<void*>(&zsl_Object_objectRock_PreCreate_0)},
    {"zsl_Object_objectLaser_Create_0", reinterpret_cast<void*>(&zsl_Object_objectLaser_Create_0)},
    {"zsl_Object_objectLaser_Collision_5d7d5567_077b_42e9_a8ed_5728637123a2",
     reinterpret_cast<void*>(&zsl_Object_objectLaser_Collision_5d7d5567_077b_42e9_a8ed_5728637123a2)},
    {"zsl_Object_objectLaser_Other_0", reinterpret_cast<void*>(&zsl_Object_objectLaser_Other_0)},
    {"zsl_Object_objectLaser_PreCreate_0", reinterpret_cast<void*>(&zsl_Object_objectLaser_PreCreate_0)},
    {"zsl_Object_objectDebris_Create_0", reinterpret_cast<void*>(&zsl_Object_objectDebris_Create_0)},
    {"zsl_Object_objectDebris_Step_0", reinterpret_cast<void*>(&zsl_Object_objectDebris_Step_0)},
    {"zsl_Object_objectDebris_PreCreate_0", reinterpret_cast<void*>(&zsl_Object_objectDebris_PreCreate_0)},
    {"zsl_Object_objectGame_Create_0", reinterpret_cast<void*>(&zsl_Object_objectGame_Create_0)},
    {"zsl_Object_objectGame_Alarm_0", reinterpret_cast<void*>(&zsl_Object_objectGame_Alarm_0)},
    {"zsl_Object_objectGame_Alarm_1", reinterpret_cast<void*>(&zsl_Object_objectGame_Alarm_1)},
    {"zsl_Object_objectGame_Step_0", reinterpret_cast<void*>(&zsl_Object_objectGame_Step_0)},
    {"zsl_Object_objectGame_Other_4", reinterpret_cast<void*>(&zsl_Object_objectGame_Other_4)},
    {"zsl_Object_objectGame_Draw_0", reinterpret_cast<void*>(&zsl_Object_objectGame_Draw_0)},
    {"zsl_Object_objectGame_PreCreate_0", reinterpret_cast<void*>(&zsl_Object_objectGame_PreCreate_0)},
};

// The count comes from the array itself: 20 rows give 20.
constexpr int32_t kScriptCount = static_cast<int32_t>(sizeof g_ZSLFuncs / sizeof g_ZSLFuncs[0]);
// This fails to compile if a row is added or dropped without the expected count being updated,
// which catches a table that no longer lines up with the game data's code entries.
static_assert(kScriptCount == 20);
// The game's own variables: none global, none of instances.
constexpr int32_t kGameVariables = 0 + 0;

}  // namespace

}  // namespace meteorax

// Fills the descriptor the runner reads at start-up. It points the runner at this file's lists and
// at the head of the script-frame chain.
void InitLLVM(SLLVMVars* vars) {
  // No game data is embedded here, so only the expected file length is given.
  vars->pWAD = nullptr;
  vars->nWADFileLength = 5753160;
  // Both counts are 0 because the game defines no variables of its own. Only built-ins are
  // referenced.
  vars->nGlobalVariables = meteorax::kGameVariables;
  vars->nInstanceVariables = meteorax::kGameVariables;
  // This is 20: one code entry per script in g_ZSLFuncs.
  vars->nQJCode = meteorax::kScriptCount;
  vars->pVars = meteorax::g_Vars;
  vars->pFuncs = meteorax::g_Funcs;
  vars->pZSLFuncs = meteorax::g_ZSLFuncs;
  // Passing the address of the chain head lets the runner follow the records each ScriptFrame
  // pushes and pops while a script runs.
  vars->ppQJStackTrace = &SQJStackTrace::s_pStart;
}
