#include "gameplay/game_function_table.h"

#include <iterator>

#include "gameplay/gameplay_lifecycle.h"
#include "gameplay/geometry_functions.h"
#include "gameplay/instance_functions.h"
#include "gameplay/motion_functions.h"
#include "gameplay/path_functions.h"

MX_BUILTIN(F_GameFunctionPending) {}

namespace {
// A row whose built-in is not built yet, in its place.
constexpr ConditionalRegistration Pending(const char* name, int argc, bool flag = false) {
  return {{name, F_GameFunctionPending, argc, flag}, kAlways};
}
}  // namespace

// The order fixes every entry's index.
const ConditionalRegistration g_GameFunctionRegistrations[] = {
    {{"move_random", F_MoveRandom, 2, false}, kAlways},
    {{"place_free", F_PlaceFree, 2, false}, kAlways},
    {{"place_empty", F_PlaceEmpty, 2, false}, kAlways},
    {{"place_meeting", F_PlaceMeeting, 3, false}, kAlways},
    {{"place_snapped", F_PlaceSnapped, 2, false}, kAlways},
    {{"move_snap", F_MoveSnap, 2, false}, kAlways},
    {{"move_towards_point", F_MoveTowardsPoint, 3, false}, kAlways},
    {{"move_contact", F_MoveContact, 1, false}, kAlways},
    {{"move_contact_solid", F_MoveContactSolid, 2, false}, kAlways},
    {{"move_contact_all", F_MoveContactAll, 2, false}, kAlways},
    {{"move_outside_solid", F_MoveOutsideSolid, 2, false}, kAlways},
    {{"move_outside_all", F_MoveOutsideAll, 2, false}, kAlways},
    {{"move_bounce", F_MoveBounceSolid, 1, false}, kAlways},
    {{"move_bounce_solid", F_MoveBounceSolid, 1, false}, kAlways},
    {{"move_bounce_all", F_MoveBounceAll, 1, false}, kAlways},
    {{"move_wrap", F_MoveWrap, 3, false}, kAlways},
    {{"motion_set", F_MotionSet, 2, false}, kAlways},
    {{"motion_add", F_MotionAdd, 2, false}, kAlways},
    {{"distance_to_point", F_DistanceToPoint, 2, false}, kAlways},
    {{"distance_to_object", F_DistanceToObject, 1, false}, kAlways},
    {{"path_start", F_PathStart, 4, false}, kAlways},
    {{"path_end", F_PathEnd, 0, false}, kAlways},
    Pending("mp_linear_step", 4),
    Pending("mp_linear_path", 5, true),
    Pending("mp_linear_step_object", 4),
    Pending("mp_linear_path_object", 5, true),
    Pending("mp_potential_settings", 4),
    Pending("mp_potential_step", 4),
    Pending("mp_potential_path", 6, true),
    Pending("mp_potential_step_object", 4),
    Pending("mp_potential_path_object", 6, true),
    Pending("mp_grid_create", 6, true),
    Pending("mp_grid_destroy", 1, true),
    Pending("mp_grid_clear_all", 1, true),
    Pending("mp_grid_clear_cell", 3, true),
    Pending("mp_grid_clear_rectangle", 5, true),
    Pending("mp_grid_add_cell", 3, true),
    Pending("mp_grid_get_cell", 3, true),
    Pending("mp_grid_add_rectangle", 5, true),
    Pending("mp_grid_add_instances", 3, true),
    Pending("mp_grid_path", 7, true),
    Pending("mp_grid_draw", 1, true),
    Pending("mp_grid_to_ds_grid", 1, true),  // its built-in reads two arguments; the count is only recorded
    Pending("collision_point", 5),
    Pending("collision_point_list", 7),
    Pending("collision_rectangle", 7),
    Pending("collision_rectangle_list", 9),
    Pending("collision_circle", 6),
    Pending("collision_circle_list", 8),
    Pending("collision_ellipse", 7),
    Pending("collision_ellipse_list", 9),
    Pending("collision_line", 7),
    Pending("collision_line_list", 9),
    {{"instance_find", F_InstanceFind, 2, false}, kAlways},
    {{"instance_exists", F_InstanceExists, 1, false}, kAlways},
    {{"instance_number", F_InstanceNumber, 1, false}, kAlways},
    Pending("instance_position", 3),
    Pending("instance_position_list", 5),
    {{"instance_nearest", F_InstanceNearest, 3, false}, kAlways},
    {{"instance_furthest", F_InstanceFurthest, 3, false}, kAlways},
    Pending("instance_place", 3),
    Pending("instance_place_list", 5),
    {{"instance_create", F_InstanceCreate, 3, false}, kOldGeneration},
    {{"instance_create_depth", F_InstanceCreateDepth, 4, false}, kAlways},
    {{"instance_create_layer", F_InstanceCreateLayer, 4, false}, kAlways},
    {{"instance_copy", F_InstanceCopy, 1, false}, kAlways},
    {{"instance_change", F_InstanceChange, 2, false}, kAlways},
    {{"instance_destroy", F_InstanceDestroy, -1, false}, kAlways},
    {{"instance_sprite", F_InstanceSprite, 1, false}, kAlways},
    Pending("position_empty", 2),
    Pending("position_meeting", 3),
    Pending("position_destroy", 2),
    Pending("position_change", 4),
    {{"instance_id_get", F_InstanceIdGet, 1, false}, kAlways},
    Pending("instance_deactivate_all", 1),
    Pending("instance_deactivate_object", 1),
    Pending("instance_deactivate_region", 6),
    Pending("instance_activate_all", 0),
    Pending("instance_activate_object", 1),
    Pending("instance_activate_region", 5),
    Pending("instance_deactivate_region_special", 8),
    Pending("room_goto", 1),
    Pending("room_goto_previous", 0),
    Pending("room_goto_next", 0),
    Pending("room_previous", 1),
    Pending("room_next", 1),
    Pending("room_restart", 0),
    Pending("game_end", -1),
    Pending("game_restart", 0),
    Pending("game_load", 1),
    Pending("game_save", 1),
    Pending("game_save_buffer", 1),
    Pending("game_load_buffer", 1),
    Pending("transition_define", 2, true),
    Pending("transition_exists", 1, true),
    Pending("sleep", 1),
    {{"point_in_rectangle", F_Point_In_Rectangle, 6, true}, kAlways},
    {{"point_in_triangle", F_Point_In_Triangle, 8, true}, kAlways},
    {{"point_in_circle", F_Point_In_Circle, 5, true}, kAlways},
    {{"rectangle_in_rectangle", F_Rectangle_In_Rectangle, 8, true}, kAlways},
    {{"rectangle_in_triangle", F_Rectangle_In_Triangle, 10, true}, kAlways},
    {{"rectangle_in_circle", F_Rectangle_In_Circle, 7, true}, kAlways},
};
static_assert(std::size(g_GameFunctionRegistrations) == GAME_FUNCTION_COUNT);

void InitGameFunctions() { Function_AddRows(g_GameFunctionRegistrations, GAME_FUNCTION_COUNT); }
