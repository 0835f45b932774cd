/*
 * Fills the built-in variable registry from two fixed tables, instance variables first and then
 * global ones, so each name's id is its position across both tables. INITIALIZE_Variable_BuiltIn
 * deletes the old name map, clears every entry, then calls InitLocalVariables and
 * InitGlobalVariables in that order. InitGlobalVariables records where the globals begin, adds its
 * table, then calls InitWexoBuiltInVariables. The rows carry no routines of their own, so Register
 * looks up each name among the provided routines; every Variable_BuiltIn_Provide call must
 * therefore come before set-up to take effect. CreateNameFile writes the resulting registry out as
 * text.
 */
#include "core/variable_builtin_catalogue.h"

#include <cstdio>

#include "core/variable_builtin.h"
#include "platform/platform_variables.h"

namespace {
// Register uses a row's own routines when getter is set; only a null getter makes it look up the
// provided pair, so a row with its own getter keeps its own setter even when that setter is null.
struct BuiltinVariableRow {
  char const* name;
  TGetVarRoutine getter;
  TSetVarRoutine setter;  // null: read-only
  bool flag;              // passed to the registry, which does not keep it
};

// The instance variables, in registration order (their ids are their positions). Their routines belong to
// the instance and its physics body, which provide them.
const BuiltinVariableRow kInstanceVariables[] = {
    {"x", nullptr, nullptr, true},
    {"y", nullptr, nullptr, true},
    {"xprevious", nullptr, nullptr, true},
    {"yprevious", nullptr, nullptr, true},
    {"xstart", nullptr, nullptr, true},
    {"ystart", nullptr, nullptr, true},
    {"hspeed", nullptr, nullptr, true},
    {"vspeed", nullptr, nullptr, true},
    {"direction", nullptr, nullptr, true},
    {"speed", nullptr, nullptr, true},
    {"friction", nullptr, nullptr, true},
    {"gravity", nullptr, nullptr, true},
    {"gravity_direction", nullptr, nullptr, true},
    {"in_collision_tree", nullptr, nullptr, false},
    {"object_index", nullptr, nullptr, false},
    {"id", nullptr, nullptr, false},
    {"alarm", nullptr, nullptr, true},
    {"solid", nullptr, nullptr, true},
    {"visible", nullptr, nullptr, true},
    {"persistent", nullptr, nullptr, true},
    {"depth", nullptr, nullptr, true},
    {"bbox_left", nullptr, nullptr, false},
    {"bbox_right", nullptr, nullptr, false},
    {"bbox_top", nullptr, nullptr, false},
    {"bbox_bottom", nullptr, nullptr, false},
    {"sprite_index", nullptr, nullptr, true},
    {"image_index", nullptr, nullptr, true},
    {"image_single", nullptr, nullptr, true},
    {"image_number", nullptr, nullptr, false},
    {"sprite_width", nullptr, nullptr, false},
    {"sprite_height", nullptr, nullptr, false},
    {"sprite_xoffset", nullptr, nullptr, false},
    {"sprite_yoffset", nullptr, nullptr, false},
    {"image_xscale", nullptr, nullptr, true},
    {"image_yscale", nullptr, nullptr, true},
    {"image_angle", nullptr, nullptr, true},
    {"image_alpha", nullptr, nullptr, true},
    {"image_blend", nullptr, nullptr, true},
    {"image_speed", nullptr, nullptr, true},
    {"mask_index", nullptr, nullptr, true},
    {"path_index", nullptr, nullptr, false},
    {"path_position", nullptr, nullptr, true},
    {"path_positionprevious", nullptr, nullptr, true},
    {"path_speed", nullptr, nullptr, true},
    {"path_scale", nullptr, nullptr, true},
    {"path_orientation", nullptr, nullptr, true},
    {"path_endaction", nullptr, nullptr, true},
    {"timeline_index", nullptr, nullptr, true},
    {"timeline_position", nullptr, nullptr, true},
    {"timeline_speed", nullptr, nullptr, true},
    {"timeline_running", nullptr, nullptr, true},
    {"timeline_loop", nullptr, nullptr, true},
    {"async_load", nullptr, nullptr, true},
    {"event_data", nullptr, nullptr, true},
    {"phy_rotation", nullptr, nullptr, true},
    {"phy_position_x", nullptr, nullptr, true},
    {"phy_position_y", nullptr, nullptr, true},
    {"phy_angular_velocity", nullptr, nullptr, true},
    {"phy_linear_velocity_x", nullptr, nullptr, true},
    {"phy_linear_velocity_y", nullptr, nullptr, true},
    {"phy_speed_x", nullptr, nullptr, true},
    {"phy_speed_y", nullptr, nullptr, true},
    {"phy_angular_damping", nullptr, nullptr, true},
    {"phy_linear_damping", nullptr, nullptr, true},
    {"phy_bullet", nullptr, nullptr, true},
    {"phy_fixed_rotation", nullptr, nullptr, true},
    {"phy_active", nullptr, nullptr, true},
    {"phy_mass", nullptr, nullptr, false},
    {"phy_inertia", nullptr, nullptr, false},
    {"phy_com_x", nullptr, nullptr, false},
    {"phy_com_y", nullptr, nullptr, false},
    {"phy_speed", nullptr, nullptr, false},
    {"phy_dynamic", nullptr, nullptr, false},
    {"phy_kinematic", nullptr, nullptr, false},
    {"phy_sleeping", nullptr, nullptr, false},
    {"phy_position_xprevious", nullptr, nullptr, false},
    {"phy_position_yprevious", nullptr, nullptr, false},
    {"phy_collision_points", nullptr, nullptr, false},
    {"phy_collision_x", nullptr, nullptr, false},
    {"phy_collision_y", nullptr, nullptr, false},
    {"phy_col_normal_x", nullptr, nullptr, false},
    {"phy_col_normal_y", nullptr, nullptr, false},
    {"display_aa", nullptr, nullptr, false},
    {"delta_time", nullptr, nullptr, false},
    {"webgl_enabled", nullptr, nullptr, false},
    {"layer", nullptr, nullptr, true},
};

// The global variables, in registration order after the instance variables. background_colour and
// background_showcolour are second names of background_color and background_showcolor.
const BuiltinVariableRow kGlobalVariables[] = {
    {"argument_relative", nullptr, nullptr, false},
    {"argument", nullptr, nullptr, true},
    {"argument0", nullptr, nullptr, true},
    {"argument1", nullptr, nullptr, true},
    {"argument2", nullptr, nullptr, true},
    {"argument3", nullptr, nullptr, true},
    {"argument4", nullptr, nullptr, true},
    {"argument5", nullptr, nullptr, true},
    {"argument6", nullptr, nullptr, true},
    {"argument7", nullptr, nullptr, true},
    {"argument8", nullptr, nullptr, true},
    {"argument9", nullptr, nullptr, true},
    {"argument10", nullptr, nullptr, true},
    {"argument11", nullptr, nullptr, true},
    {"argument12", nullptr, nullptr, true},
    {"argument13", nullptr, nullptr, true},
    {"argument14", nullptr, nullptr, true},
    {"argument15", nullptr, nullptr, true},
    {"argument_count", nullptr, nullptr, true},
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
    {"mouse_x", nullptr, nullptr, false},
    {"mouse_y", nullptr, nullptr, false},
    {"mouse_button", nullptr, nullptr, true},
    {"mouse_lastbutton", nullptr, nullptr, true},
    {"keyboard_key", nullptr, nullptr, true},
    {"keyboard_lastkey", nullptr, nullptr, true},
    {"keyboard_lastchar", nullptr, nullptr, true},
    {"keyboard_string", nullptr, nullptr, true},
    {"cursor_sprite", nullptr, nullptr, true},
    {"show_score", nullptr, nullptr, true},
    {"show_lives", nullptr, nullptr, true},
    {"show_health", nullptr, nullptr, true},
    {"caption_score", nullptr, nullptr, true},
    {"caption_lives", nullptr, nullptr, true},
    {"caption_health", nullptr, nullptr, true},
    {"fps", nullptr, nullptr, false},
    {"fps_real", nullptr, nullptr, false},
    {"current_time", nullptr, nullptr, false},
    {"current_year", nullptr, nullptr, false},
    {"current_month", nullptr, nullptr, false},
    {"current_day", nullptr, nullptr, false},
    {"current_weekday", nullptr, nullptr, false},
    {"current_hour", nullptr, nullptr, false},
    {"current_minute", nullptr, nullptr, false},
    {"current_second", nullptr, nullptr, false},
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

// Each table's length must equal its count constant, so adding or removing a row does not compile
// until the header constant moves with it; this keeps the header's counts in line with the ids
// taken from row positions.
static_assert(sizeof(kInstanceVariables) / sizeof(kInstanceVariables[0]) == BUILTIN_INSTANCE_VARIABLE_COUNT);
static_assert(sizeof(kGlobalVariables) / sizeof(kGlobalVariables[0]) == BUILTIN_GLOBAL_VARIABLE_COUNT);
// 86 + 118 + 6 = 210; a change to any of the three counts must also change this total.
static_assert(BUILTIN_INSTANCE_VARIABLE_COUNT + BUILTIN_GLOBAL_VARIABLE_COUNT + BUILTIN_PLATFORM_VARIABLE_COUNT == 210);
// The 210 entries must fit in the registry's 500 slots; past that, Variable_BuiltIn_Add would show
// its error, and the later names would get no entry and no id.
static_assert(BUILTIN_INSTANCE_VARIABLE_COUNT + BUILTIN_GLOBAL_VARIABLE_COUNT + BUILTIN_PLATFORM_VARIABLE_COUNT <=
              MAX_BUILTIN_VARIABLES);

// Registers one table in row order, so each row's id is the registry count at the start plus its
// position: for kInstanceVariables on an empty registry, "x" gets 0 and "layer" gets 85.
template <size_t N>
void Register(const BuiltinVariableRow (&rows)[N]) {
  for (BuiltinVariableRow const& row : rows) {
    TGetVarRoutine getter = row.getter;
    TSetVarRoutine setter = row.setter;
    // A row without routines is owned by a higher floor, which provided them.
    if (getter == nullptr) Variable_BuiltIn_Provided(row.name, &getter, &setter);
    // When nothing was provided, Variable_BuiltIn_Provided leaves getter and setter null, so the
    // entry is added with no routines and f_canset false; the name still gets an id, and
    // Variable_BuiltIn_Find still finds it.
    Variable_BuiltIn_Add(row.name, getter, setter, row.flag);
  }
}
}  // namespace

// Registers the 86 instance variables; on an empty registry they take ids 0 to 85.
void InitLocalVariables() { Register(kInstanceVariables); }

void InitGlobalVariables() {
  // Taken before the table is added: after InitLocalVariables on an empty registry this is 86, so
  // "argument_relative" gets id 86, "font_texture_page_size" gets 203, and any id below 86 is an
  // instance variable.
  g_nStartGlobalVariables = builtin_numb;
  Register(kGlobalVariables);
  // Runs after the global table, so anything it adds through the registry takes ids from 204
  // upward during a full set-up.
  InitWexoBuiltInVariables();
}

// Rebuilds the registry from nothing; because the count restarts at 0 and the tables are fixed, a
// repeated call gives every name the same id as before.
void INITIALIZE_Variable_BuiltIn() {
  // A fresh name map of 128 elements, then an empty registry.
  delete g_builtinVarLookup;
  g_builtinVarLookup = new CNameHashMap();
  // Frees the names left from an earlier fill before their slots are zeroed; the old map has
  // already been deleted, so none of its keys point at freed text.
  for (RVariableRoutine& entry : builtin_variables) {
    QJStrFree(entry.f_name);
    entry = RVariableRoutine{};
  }
  // Resetting the count makes Add start at slot 0 again; InitLocalVariables must run before
  // InitGlobalVariables so that instance ids come first and g_nStartGlobalVariables is 86.
  builtin_numb = 0;
  InitLocalVariables();
  InitGlobalVariables();
}

// Reads the registry as it stands, so it shows only what has been registered so far; called before
// any set-up it writes an empty file and returns 0, the same value as a failed open.
int32_t CreateNameFile() {
  FILE* file = std::fopen("vnames.txt", "wt");
  if (file == nullptr) return 0;
  for (int i = 0; i < builtin_numb; ++i)
    std::fprintf(file, "%s%s\n", builtin_variables[i].f_name, builtin_variables[i].f_canset ? "" : "*");
  std::fclose(file);
  // The count of lines written, which is the registry count: 210 after a set-up that registers all
  // six platform entries.
  return builtin_numb;
}
