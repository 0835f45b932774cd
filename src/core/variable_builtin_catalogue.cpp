#include "core/variable_builtin_catalogue.h"

#include <cstdio>

#include "core/builtin_variables_global.h"
#include "core/builtin_variables_instance.h"
#include "core/variable_builtin.h"
#include "platform/platform_variables.h"

namespace {
struct BuiltinVariableRow {
  char const* name;
  TGetVarRoutine getter;
  TSetVarRoutine setter;  // null: read-only
  bool flag;              // passed to the registry, which does not keep it
};

// The instance variables, in registration order (their ids are their positions).
const BuiltinVariableRow kInstanceVariables[] = {
    {"x", GV_X, SV_X, true},
    {"y", GV_Y, SV_Y, true},
    {"xprevious", GV_XPrevious, SV_XPrevious, true},
    {"yprevious", GV_YPrevious, SV_YPrevious, true},
    {"xstart", GV_XStart, SV_XStart, true},
    {"ystart", GV_YStart, SV_YStart, true},
    {"hspeed", GV_Hspeed, SV_HSpeed, true},
    {"vspeed", GV_Vspeed, SV_VSpeed, true},
    {"direction", GV_Direction, SV_Direction, true},
    {"speed", GV_Speed, SV_Speed, true},
    {"friction", GV_Friction, SV_Friction, true},
    {"gravity", GV_Gravity, SV_Gravity, true},
    {"gravity_direction", GV_GravityDir, SV_GravityDir, true},
    {"in_collision_tree", GV_InCollisionTree, nullptr, false},
    {"object_index", GV_ObjectIndex, nullptr, false},
    {"id", GV_Id, nullptr, false},
    {"alarm", GV_Alarm, SV_Alarm, true},
    {"solid", GV_Solid, SV_Solid, true},
    {"visible", GV_Visible, SV_Visible, true},
    {"persistent", GV_Persistent, SV_Persistent, true},
    {"depth", GV_Depth, SV_Depth, true},
    {"bbox_left", GV_Bbl, nullptr, false},
    {"bbox_right", GV_Bbr, nullptr, false},
    {"bbox_top", GV_Bbt, nullptr, false},
    {"bbox_bottom", GV_Bbb, nullptr, false},
    {"sprite_index", GV_SpriteIndex, SV_SpriteIndex, true},
    {"image_index", GV_ImageIndex, SV_ImageIndex, true},
    {"image_single", GV_ImageSingle, SV_ImageSingle, true},
    {"image_number", GV_ImageNumber, nullptr, false},
    {"sprite_width", GV_SpriteWidth, nullptr, false},
    {"sprite_height", GV_SpriteHeight, nullptr, false},
    {"sprite_xoffset", GV_SpriteXOffset, nullptr, false},
    {"sprite_yoffset", GV_SpriteYOffset, nullptr, false},
    {"image_xscale", GV_ImageXScale, SV_ImageXScale, true},
    {"image_yscale", GV_ImageYScale, SV_ImageYScale, true},
    {"image_angle", GV_ImageAngle, SV_ImageAngle, true},
    {"image_alpha", GV_ImageAlpha, SV_ImageAlpha, true},
    {"image_blend", GV_ImageBlend, SV_ImageBlend, true},
    {"image_speed", GV_ImageSpeed, SV_ImageSpeed, true},
    {"mask_index", GV_MaskIndex, SV_MaskIndex, true},
    {"path_index", GV_PathIndex, nullptr, false},
    {"path_position", GV_PathPosition, SV_PathPosition, true},
    {"path_positionprevious", GV_PathPositionPrevious, SV_PathPositionPrevious, true},
    {"path_speed", GV_PathSpeed, SV_PathSpeed, true},
    {"path_scale", GV_PathScale, SV_PathScale, true},
    {"path_orientation", GV_PathOrientation, SV_PathOrientation, true},
    {"path_endaction", GV_PathEndAction, SV_PathEndAction, true},
    {"timeline_index", GV_TimelineIndex, SV_TimelineIndex, true},
    {"timeline_position", GV_TimelinePosition, SV_TimelinePosition, true},
    {"timeline_speed", GV_TimelineSpeed, SV_TimelineSpeed, true},
    {"timeline_running", GV_TimelineRunning, SV_TimelineRunning, true},
    {"timeline_loop", GV_TimelineLoop, SV_TimelineLoop, true},
    {"async_load", GV_AsyncLoad, nullptr, true},
    {"event_data", GV_EventData, nullptr, true},
    {"phy_rotation", GV_PhysicsAngle, SV_PhysicsAngle, true},
    {"phy_position_x", GV_PhysicsPositionX, SV_PhysicsPositionX, true},
    {"phy_position_y", GV_PhysicsPositionY, SV_PhysicsPositionY, true},
    {"phy_angular_velocity", GV_PhysicsAngularVelocity, SV_PhysicsAngularVelocity, true},
    {"phy_linear_velocity_x", GV_PhysicsLinearVelocityX, SV_PhysicsLinearVelocityX, true},
    {"phy_linear_velocity_y", GV_PhysicsLinearVelocityY, SV_PhysicsLinearVelocityY, true},
    {"phy_speed_x", GV_PhysicsSpeedX, SV_PhysicsSpeedX, true},
    {"phy_speed_y", GV_PhysicsSpeedY, SV_PhysicsSpeedY, true},
    {"phy_angular_damping", GV_PhysicsAngularDamping, SV_PhysicsAngularDamping, true},
    {"phy_linear_damping", GV_PhysicsLinearDamping, SV_PhysicsLinearDamping, true},
    {"phy_bullet", GV_PhysicsBullet, SV_PhysicsBullet, true},
    {"phy_fixed_rotation", GV_PhysicsFixedRotation, SV_PhysicsFixedRotation, true},
    {"phy_active", GV_PhysicsActive, SV_PhysicsActive, true},
    {"phy_mass", GV_PhysicsMass, nullptr, false},
    {"phy_inertia", GV_PhysicsInertia, nullptr, false},
    {"phy_com_x", GV_PhysicsCOM_X, nullptr, false},
    {"phy_com_y", GV_PhysicsCOM_Y, nullptr, false},
    {"phy_speed", GV_PhysicsSpeed, nullptr, false},
    {"phy_dynamic", GV_PhysicsBodyDynamic, nullptr, false},
    {"phy_kinematic", GV_PhysicsBodyKinematic, nullptr, false},
    {"phy_sleeping", GV_PhysicsBodySleeping, nullptr, false},
    {"phy_position_xprevious", GV_PhysicsPositionXPrevious, nullptr, false},
    {"phy_position_yprevious", GV_PhysicsPositionYPrevious, nullptr, false},
    {"phy_collision_points", GV_PhysicsCollisionPointCount, nullptr, false},
    {"phy_collision_x", GV_PhysicsCollisionPositionX, nullptr, false},
    {"phy_collision_y", GV_PhysicsCollisionPositionY, nullptr, false},
    {"phy_col_normal_x", GV_PhysicsCollisionNormalX, nullptr, false},
    {"phy_col_normal_y", GV_PhysicsCollisionNormalY, nullptr, false},
    {"display_aa", GV_GetDisplayAA, nullptr, false},
    {"delta_time", GV_GetDeltaTime, nullptr, false},
    {"webgl_enabled", GV_GetWebGLEnabled, nullptr, false},
    {"layer", GV_Layer, SV_Layer, true},
};

// The global variables, in registration order after the instance variables. background_colour and
// background_showcolour are second names of background_color and background_showcolor.
const BuiltinVariableRow kGlobalVariables[] = {
    {"argument_relative", GV_ArgumentRelative, nullptr, false},
    {"argument", GV_Argument, SV_Argument, true},
    {"argument0", GV_Argument0, SV_Argument0, true},
    {"argument1", GV_Argument1, SV_Argument1, true},
    {"argument2", GV_Argument2, SV_Argument2, true},
    {"argument3", GV_Argument3, SV_Argument3, true},
    {"argument4", GV_Argument4, SV_Argument4, true},
    {"argument5", GV_Argument5, SV_Argument5, true},
    {"argument6", GV_Argument6, SV_Argument6, true},
    {"argument7", GV_Argument7, SV_Argument7, true},
    {"argument8", GV_Argument8, SV_Argument8, true},
    {"argument9", GV_Argument9, SV_Argument9, true},
    {"argument10", GV_Argument10, SV_Argument10, true},
    {"argument11", GV_Argument11, SV_Argument11, true},
    {"argument12", GV_Argument12, SV_Argument12, true},
    {"argument13", GV_Argument13, SV_Argument13, true},
    {"argument14", GV_Argument14, SV_Argument14, true},
    {"argument15", GV_Argument15, SV_Argument15, true},
    {"argument_count", GV_ArgumentCount, nullptr, true},
    {"debug_mode", nullptr, nullptr, true},
    {"pointer_invalid", nullptr, nullptr, false},
    {"pointer_null", nullptr, nullptr, false},
    {"undefined", nullptr, nullptr, false},
    {"room", nullptr, nullptr, true},
    {"room_first", nullptr, nullptr, false},
    {"room_last", nullptr, nullptr, false},
    {"transition_kind", nullptr, nullptr, true},
    {"transition_steps", nullptr, nullptr, true},
    {"score", nullptr, nullptr, true},
    {"lives", nullptr, nullptr, true},
    {"health", nullptr, nullptr, true},
    {"game_id", nullptr, nullptr, false},
    {"game_guid", nullptr, nullptr, false},
    {"game_display_name", nullptr, nullptr, false},
    {"game_project_name", nullptr, nullptr, false},
    {"game_save_id", nullptr, nullptr, false},
    {"working_directory", nullptr, nullptr, false},
    {"temp_directory", nullptr, nullptr, false},
    {"program_directory", nullptr, nullptr, false},
    {"instance_count", nullptr, nullptr, false},
    {"instance_id", nullptr, nullptr, false},
    {"room_width", nullptr, nullptr, false},
    {"room_height", nullptr, nullptr, false},
    {"room_caption", nullptr, nullptr, true},
    {"room_speed", nullptr, nullptr, true},
    {"room_persistent", nullptr, nullptr, true},
    {"background_color", nullptr, nullptr, true},
    {"background_showcolor", nullptr, nullptr, true},
    {"background_colour", nullptr, nullptr, true},
    {"background_showcolour", nullptr, nullptr, true},
    {"background_visible", nullptr, nullptr, true},
    {"background_foreground", nullptr, nullptr, true},
    {"background_index", nullptr, nullptr, true},
    {"background_x", nullptr, nullptr, true},
    {"background_y", nullptr, nullptr, true},
    {"background_width", nullptr, nullptr, false},
    {"background_height", nullptr, nullptr, false},
    {"background_htiled", nullptr, nullptr, true},
    {"background_vtiled", nullptr, nullptr, true},
    {"background_xscale", nullptr, nullptr, true},
    {"background_yscale", nullptr, nullptr, true},
    {"background_hspeed", nullptr, nullptr, true},
    {"background_vspeed", nullptr, nullptr, true},
    {"background_blend", nullptr, nullptr, true},
    {"background_alpha", nullptr, nullptr, true},
    {"view_enabled", nullptr, nullptr, true},
    {"view_current", nullptr, nullptr, false},
    {"view_visible", nullptr, nullptr, true},
    {"view_xview", nullptr, nullptr, true},
    {"view_yview", nullptr, nullptr, true},
    {"view_wview", nullptr, nullptr, true},
    {"view_hview", nullptr, nullptr, true},
    {"view_xport", nullptr, nullptr, true},
    {"view_yport", nullptr, nullptr, true},
    {"view_wport", nullptr, nullptr, true},
    {"view_hport", nullptr, nullptr, true},
    {"view_angle", nullptr, nullptr, true},
    {"view_hborder", nullptr, nullptr, true},
    {"view_vborder", nullptr, nullptr, true},
    {"view_hspeed", nullptr, nullptr, true},
    {"view_vspeed", nullptr, nullptr, true},
    {"view_object", nullptr, nullptr, true},
    {"view_surface_id", nullptr, nullptr, true},
    {"view_camera", nullptr, nullptr, true},
    {"mouse_x", GV_MouseX, nullptr, false},
    {"mouse_y", GV_MouseY, nullptr, false},
    {"mouse_button", GV_MouseButton, SV_MouseButton, true},
    {"mouse_lastbutton", GV_MouseLastButton, SV_MouseLastButton, true},
    {"keyboard_key", GV_KeyboardKey, SV_KeyboardKey, true},
    {"keyboard_lastkey", GV_KeyboardLastKey, SV_KeyboardLastKey, true},
    {"keyboard_lastchar", GV_KeyboardLastChar, SV_KeyboardLastChar, true},
    {"keyboard_string", GV_KeyboardString, SV_KeyboardString, true},
    {"cursor_sprite", nullptr, nullptr, true},
    {"show_score", nullptr, nullptr, true},
    {"show_lives", nullptr, nullptr, true},
    {"show_health", nullptr, nullptr, true},
    {"caption_score", nullptr, nullptr, true},
    {"caption_lives", nullptr, nullptr, true},
    {"caption_health", nullptr, nullptr, true},
    {"fps", nullptr, nullptr, false},
    {"fps_real", nullptr, nullptr, false},
    {"current_time", GV_CurrentTime, nullptr, false},
    {"current_year", GV_CurrentYear, nullptr, false},
    {"current_month", GV_CurrentMonth, nullptr, false},
    {"current_day", GV_CurrentDay, nullptr, false},
    {"current_weekday", GV_CurrentWeekday, nullptr, false},
    {"current_hour", GV_CurrentHour, nullptr, false},
    {"current_minute", GV_CurrentMinute, nullptr, false},
    {"current_second", GV_CurrentSecond, nullptr, false},
    {"event_type", nullptr, nullptr, false},
    {"event_number", nullptr, nullptr, false},
    {"event_object", nullptr, nullptr, false},
    {"event_action", nullptr, nullptr, false},
    {"secure_mode", nullptr, nullptr, false},
    {"error_occurred", nullptr, nullptr, true},
    {"error_last", nullptr, nullptr, true},
    {"application_surface", nullptr, nullptr, false},
    {"font_texture_page_size", nullptr, nullptr, false},
};

static_assert(sizeof(kInstanceVariables) / sizeof(kInstanceVariables[0]) == BUILTIN_INSTANCE_VARIABLE_COUNT);
static_assert(sizeof(kGlobalVariables) / sizeof(kGlobalVariables[0]) == BUILTIN_GLOBAL_VARIABLE_COUNT);
static_assert(BUILTIN_INSTANCE_VARIABLE_COUNT + BUILTIN_GLOBAL_VARIABLE_COUNT + BUILTIN_PLATFORM_VARIABLE_COUNT == 210);
static_assert(BUILTIN_INSTANCE_VARIABLE_COUNT + BUILTIN_GLOBAL_VARIABLE_COUNT + BUILTIN_PLATFORM_VARIABLE_COUNT <=
              MAX_BUILTIN_VARIABLES);

template <size_t N>
void Register(const BuiltinVariableRow (&rows)[N]) {
  for (BuiltinVariableRow const& row : rows) {
    TGetVarRoutine getter = row.getter;
    TSetVarRoutine setter = row.setter;
    // A row without routines is owned by a higher floor, which provided them.
    if (getter == nullptr) Variable_BuiltIn_Provided(row.name, &getter, &setter);
    Variable_BuiltIn_Add(row.name, getter, setter, row.flag);
  }
}
}  // namespace

void InitLocalVariables() { Register(kInstanceVariables); }

void InitGlobalVariables() {
  g_nStartGlobalVariables = builtin_numb;
  Register(kGlobalVariables);
  InitWexoBuiltInVariables();
}

void INITIALIZE_Variable_BuiltIn() {
  // A fresh name map of 128 elements, then an empty registry.
  delete g_builtinVarLookup;
  g_builtinVarLookup = new CNameHashMap();
  for (RVariableRoutine& entry : builtin_variables) {
    QJStrFree(entry.f_name);
    entry = RVariableRoutine{};
  }
  builtin_numb = 0;
  InitLocalVariables();
  InitGlobalVariables();
}

int32_t CreateNameFile() {
  FILE* file = std::fopen("vnames.txt", "wt");
  if (file == nullptr) return 0;
  for (int i = 0; i < builtin_numb; ++i)
    std::fprintf(file, "%s%s\n", builtin_variables[i].f_name, builtin_variables[i].f_canset ? "" : "*");
  std::fclose(file);
  return builtin_numb;
}
