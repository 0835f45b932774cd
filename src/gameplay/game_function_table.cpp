/*
 * Defines the fixed list of game-family built-in rows and registers it in one call from
 * InitGameFunctions. Each row pairs a script name with its handler, an argument count, a flag, and
 * a registration condition. Nearly every row uses kAlways; instance_create alone carries
 * kOldGeneration. One handler can serve several names: move_bounce and move_bounce_solid both call
 * F_MoveBounceSolid. The planner rows go through Pending, which routes them to the shared
 * do-nothing handler while keeping their name, argument count and flag in the list.
 */
#include "gameplay/game_function_table.h"

#include <iterator>

#include "gameplay/activation_functions.h"
#include "gameplay/game_functions.h"
#include "gameplay/gameplay_lifecycle.h"
#include "gameplay/geometry_functions.h"
#include "gameplay/instance_functions.h"
#include "gameplay/motion_functions.h"
#include "gameplay/path_functions.h"
#include "gameplay/query_functions.h"

// Its body is empty, so a planner call reads none of its arguments and writes nothing to result.
// The caller gets whatever result held before the call. Because no argument is read, the recorded
// argument count never has to match what the handler expects.
MX_BUILTIN(F_GameFunctionPending) {}

namespace {
// A row whose built-in is not built yet (the motion planners), in its place.
constexpr ConditionalRegistration Pending(const char* name, int argc, bool flag = false) {
  // Produces a row of the same shape as the literal rows: name, argument count, the placeholder
  // handler and kAlways. The flag defaults to false. The path and grid planners pass true, and the
  // step and potential-settings planners keep false. Being constexpr, these rows are built at
  // compile time like the rest of the array.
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
    {{"collision_point", F_CollisionPoint, 5, false}, kAlways},
    {{"collision_point_list", F_CollisionPointList, 7, false}, kAlways},
    {{"collision_rectangle", F_CollisionRectangle, 7, false}, kAlways},
    {{"collision_rectangle_list", F_CollisionRectangleList, 9, false}, kAlways},
    {{"collision_circle", F_CollisionCircle, 6, false}, kAlways},
    {{"collision_circle_list", F_CollisionCircleList, 8, false}, kAlways},
    {{"collision_ellipse", F_CollisionEllipse, 7, false}, kAlways},
    {{"collision_ellipse_list", F_CollisionEllipseList, 9, false}, kAlways},
    {{"collision_line", F_CollisionLine, 7, false}, kAlways},
    {{"collision_line_list", F_CollisionLineList, 9, false}, kAlways},
    {{"instance_find", F_InstanceFind, 2, false}, kAlways},
    {{"instance_exists", F_InstanceExists, 1, false}, kAlways},
    {{"instance_number", F_InstanceNumber, 1, false}, kAlways},
    {{"instance_position", F_InstancePosition, 3, false}, kAlways},
    {{"instance_position_list", F_InstancePositionList, 5, false}, kAlways},
    {{"instance_nearest", F_InstanceNearest, 3, false}, kAlways},
    {{"instance_furthest", F_InstanceFurthest, 3, false}, kAlways},
    {{"instance_place", F_InstancePlace, 3, false}, kAlways},
    {{"instance_place_list", F_InstancePlaceList, 5, false}, kAlways},
    {{"instance_create", F_InstanceCreate, 3, false}, kOldGeneration},
    {{"instance_create_depth", F_InstanceCreateDepth, 4, false}, kAlways},
    {{"instance_create_layer", F_InstanceCreateLayer, 4, false}, kAlways},
    {{"instance_copy", F_InstanceCopy, 1, false}, kAlways},
    {{"instance_change", F_InstanceChange, 2, false}, kAlways},
    {{"instance_destroy", F_InstanceDestroy, -1, false}, kAlways},
    {{"instance_sprite", F_InstanceSprite, 1, false}, kAlways},
    {{"position_empty", F_PositionEmpty, 2, false}, kAlways},
    {{"position_meeting", F_PositionMeeting, 3, false}, kAlways},
    {{"position_destroy", F_PositionDestroy, 2, false}, kAlways},
    {{"position_change", F_PositionChange, 4, false}, kAlways},
    {{"instance_id_get", F_InstanceIdGet, 1, false}, kAlways},
    {{"instance_deactivate_all", F_InstanceDeactivateAll, 1, false}, kAlways},
    {{"instance_deactivate_object", F_InstanceDeactivateObject, 1, false}, kAlways},
    {{"instance_deactivate_region", F_InstanceDeactivateRegion, 6, false}, kAlways},
    {{"instance_activate_all", F_InstanceActivateAll, 0, false}, kAlways},
    {{"instance_activate_object", F_InstanceActivateObject, 1, false}, kAlways},
    {{"instance_activate_region", F_InstanceActivateRegion, 5, false}, kAlways},
    {{"instance_deactivate_region_special", F_InstanceDeactivateRegionSpecial, 8, false}, kAlways},
    {{"room_goto", F_RoomGoto, 1, false}, kAlways},
    {{"room_goto_previous", F_RoomGotoPrevious, 0, false}, kAlways},
    {{"room_goto_next", F_RoomGotoNext, 0, false}, kAlways},
    {{"room_previous", F_RoomPrevious, 1, false}, kAlways},
    {{"room_next", F_RoomNext, 1, false}, kAlways},
    {{"room_restart", F_RoomRestart, 0, false}, kAlways},
    {{"game_end", F_GameEnd, -1, false}, kAlways},
    {{"game_restart", F_GameRestart, 0, false}, kAlways},
    {{"game_load", F_GameLoad, 1, false}, kAlways},
    {{"game_save", F_GameSave, 1, false}, kAlways},
    {{"game_save_buffer", F_GameSaveBuffer, 1, false}, kAlways},
    {{"game_load_buffer", F_GameLoadBuffer, 1, false}, kAlways},
    {{"transition_define", F_TransitionDefine, 2, true}, kAlways},
    {{"transition_exists", F_TransitionExists, 1, true}, kAlways},
    {{"sleep", F_Sleep, 1, false}, kAlways},
    {{"point_in_rectangle", F_Point_In_Rectangle, 6, true}, kAlways},
    {{"point_in_triangle", F_Point_In_Triangle, 8, true}, kAlways},
    {{"point_in_circle", F_Point_In_Circle, 5, true}, kAlways},
    {{"rectangle_in_rectangle", F_Rectangle_In_Rectangle, 8, true}, kAlways},
    {{"rectangle_in_triangle", F_Rectangle_In_Triangle, 10, true}, kAlways},
    {{"rectangle_in_circle", F_Rectangle_In_Circle, 7, true}, kAlways},
};
// Compilation stops if the number of rows differs from GAME_FUNCTION_COUNT, for instance 103 rows
// against 102. The count in the header, the count passed at registration and this list therefore
// stay equal. A new row needs the constant raised in the same change.
static_assert(std::size(g_GameFunctionRegistrations) == GAME_FUNCTION_COUNT);

// Hands the whole array to Function_AddRows with the count the static_assert has checked, so every
// row is passed exactly once. This function does no filtering of its own. Any handling of a row's
// condition, such as kOldGeneration, happens inside Function_AddRows.
void InitGameFunctions() { Function_AddRows(g_GameFunctionRegistrations, GAME_FUNCTION_COUNT); }
