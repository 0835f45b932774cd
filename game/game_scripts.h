/*
 * Declares the references and the event scripts that the compiled Meteorax game shares across its
 * files. The scripts reference variables by the id in each SVarRef and built-ins by the index in
 * each SFuncRef, and both are filled when the game loads. Every script has the same signature: the
 * instance running the event is self, and the other instance of the event is other. The script
 * table in game_tables.cpp lists the scripts in the same order as they are declared here.
 */
#pragma once
// Meteorax's compiled scripts and the references they bind at load: the variable references (g_VAR_<name>,
// ids filled by the loader) and the function references (g_FUNC_<name>, indices into the built-in table).
#include "code/compiled_code.h"

// A forward declaration is enough, since the scripts only pass CInstance pointers.
class CInstance;

namespace meteorax {

// These are defined in game_tables.cpp with id -1. Scripts that run before the loader fills them
// would read and write with that id.
extern SVarRef g_VAR_image_angle, g_VAR_x, g_VAR_y, g_VAR_direction, g_VAR_sprite_width, g_VAR_score, g_VAR_lives,
    g_VAR_room_speed, g_VAR_alarm, g_VAR_sprite_index, g_VAR_speed, g_VAR_id, g_VAR_image_alpha, g_VAR_room,
    g_VAR_room_width, g_VAR_room_height;

// These are defined with index 0 until the loader writes each one's index into the built-in table.
extern SFuncRef g_FUNC_motion_add, g_FUNC_keyboard_check_pressed, g_FUNC_instance_create_layer, g_FUNC_move_wrap,
    g_FUNC_audio_play_sound, g_FUNC_room_goto, g_FUNC_audio_stop_sound, g_FUNC_audio_is_playing,
    g_FUNC_draw_text_transformed_color, g_FUNC_draw_text, g_FUNC_string;

// The playing field: objectShip (0), objectRock (1), objectLaser (2), objectDebris (3).
void zsl_Object_objectShip_Step_0(CInstance* self, CInstance* other);
// The ship's and the laser's Collision scripts have the same suffix. In the laser's script, other
// is the rock that was hit.
void zsl_Object_objectShip_Collision_5d7d5567_077b_42e9_a8ed_5728637123a2(CInstance* self, CInstance* other);
void zsl_Object_objectShip_PreCreate_0(CInstance* self, CInstance* other);
void zsl_Object_objectRock_Create_0(CInstance* self, CInstance* other);
void zsl_Object_objectRock_Step_0(CInstance* self, CInstance* other);
void zsl_Object_objectRock_PreCreate_0(CInstance* self, CInstance* other);
void zsl_Object_objectLaser_Create_0(CInstance* self, CInstance* other);
void zsl_Object_objectLaser_Collision_5d7d5567_077b_42e9_a8ed_5728637123a2(CInstance* self, CInstance* other);
void zsl_Object_objectLaser_Other_0(CInstance* self, CInstance* other);
void zsl_Object_objectLaser_PreCreate_0(CInstance* self, CInstance* other);
void zsl_Object_objectDebris_Create_0(CInstance* self, CInstance* other);
void zsl_Object_objectDebris_Step_0(CInstance* self, CInstance* other);
void zsl_Object_objectDebris_PreCreate_0(CInstance* self, CInstance* other);

// The controller: objectGame (4).
void zsl_Object_objectGame_Create_0(CInstance* self, CInstance* other);
void zsl_Object_objectGame_Alarm_0(CInstance* self, CInstance* other);
void zsl_Object_objectGame_Alarm_1(CInstance* self, CInstance* other);
void zsl_Object_objectGame_Step_0(CInstance* self, CInstance* other);
void zsl_Object_objectGame_Other_4(CInstance* self, CInstance* other);
void zsl_Object_objectGame_Draw_0(CInstance* self, CInstance* other);
void zsl_Object_objectGame_PreCreate_0(CInstance* self, CInstance* other);

}  // namespace meteorax
