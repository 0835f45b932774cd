// InitGameFunctions: every row in order with its count and flag, instance_create only for the older
// generation, and the planner rows, not built yet, leaving the result as preset.
#include "gameplay/game_function_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_table.h"
#include "runner/load/game_flags.h"
#include "support/builtin_call.h"

namespace {

// One row the registered table must match at the same index: the name, the argument count exactly
// as stored (-1 for instance_destroy and game_end, compared like any other count) and the flag,
// which the test reads as a bool.
struct Expected {
  const char* name;
  int argc;
  bool flag;
};

// The whole family in registration order (older generation).
const Expected kRows[] = {{"move_random", 2, false},
                          {"place_free", 2, false},
                          {"place_empty", 2, false},
                          {"place_meeting", 3, false},
                          {"place_snapped", 2, false},
                          {"move_snap", 2, false},
                          {"move_towards_point", 3, false},
                          {"move_contact", 1, false},
                          {"move_contact_solid", 2, false},
                          {"move_contact_all", 2, false},
                          {"move_outside_solid", 2, false},
                          {"move_outside_all", 2, false},
                          {"move_bounce", 1, false},
                          {"move_bounce_solid", 1, false},
                          {"move_bounce_all", 1, false},
                          {"move_wrap", 3, false},
                          {"motion_set", 2, false},
                          {"motion_add", 2, false},
                          {"distance_to_point", 2, false},
                          {"distance_to_object", 1, false},
                          {"path_start", 4, false},
                          {"path_end", 0, false},
                          {"mp_linear_step", 4, false},
                          {"mp_linear_path", 5, true},
                          {"mp_linear_step_object", 4, false},
                          {"mp_linear_path_object", 5, true},
                          {"mp_potential_settings", 4, false},
                          {"mp_potential_step", 4, false},
                          {"mp_potential_path", 6, true},
                          {"mp_potential_step_object", 4, false},
                          {"mp_potential_path_object", 6, true},
                          {"mp_grid_create", 6, true},
                          {"mp_grid_destroy", 1, true},
                          {"mp_grid_clear_all", 1, true},
                          {"mp_grid_clear_cell", 3, true},
                          {"mp_grid_clear_rectangle", 5, true},
                          {"mp_grid_add_cell", 3, true},
                          {"mp_grid_get_cell", 3, true},
                          {"mp_grid_add_rectangle", 5, true},
                          {"mp_grid_add_instances", 3, true},
                          {"mp_grid_path", 7, true},
                          {"mp_grid_draw", 1, true},
                          {"mp_grid_to_ds_grid", 1, true},
                          {"collision_point", 5, false},
                          {"collision_point_list", 7, false},
                          {"collision_rectangle", 7, false},
                          {"collision_rectangle_list", 9, false},
                          {"collision_circle", 6, false},
                          {"collision_circle_list", 8, false},
                          {"collision_ellipse", 7, false},
                          {"collision_ellipse_list", 9, false},
                          {"collision_line", 7, false},
                          {"collision_line_list", 9, false},
                          {"instance_find", 2, false},
                          {"instance_exists", 1, false},
                          {"instance_number", 1, false},
                          {"instance_position", 3, false},
                          {"instance_position_list", 5, false},
                          {"instance_nearest", 3, false},
                          {"instance_furthest", 3, false},
                          {"instance_place", 3, false},
                          {"instance_place_list", 5, false},
                          {"instance_create", 3, false},
                          {"instance_create_depth", 4, false},
                          {"instance_create_layer", 4, false},
                          {"instance_copy", 1, false},
                          {"instance_change", 2, false},
                          {"instance_destroy", -1, false},
                          {"instance_sprite", 1, false},
                          {"position_empty", 2, false},
                          {"position_meeting", 3, false},
                          {"position_destroy", 2, false},
                          {"position_change", 4, false},
                          {"instance_id_get", 1, false},
                          {"instance_deactivate_all", 1, false},
                          {"instance_deactivate_object", 1, false},
                          {"instance_deactivate_region", 6, false},
                          {"instance_activate_all", 0, false},
                          {"instance_activate_object", 1, false},
                          {"instance_activate_region", 5, false},
                          {"instance_deactivate_region_special", 8, false},
                          {"room_goto", 1, false},
                          {"room_goto_previous", 0, false},
                          {"room_goto_next", 0, false},
                          {"room_previous", 1, false},
                          {"room_next", 1, false},
                          {"room_restart", 0, false},
                          {"game_end", -1, false},
                          {"game_restart", 0, false},
                          {"game_load", 1, false},
                          {"game_save", 1, false},
                          {"game_save_buffer", 1, false},
                          {"game_load_buffer", 1, false},
                          {"transition_define", 2, true},
                          {"transition_exists", 1, true},
                          {"sleep", 1, false},
                          {"point_in_rectangle", 6, true},
                          {"point_in_triangle", 8, true},
                          {"point_in_circle", 5, true},
                          {"rectangle_in_rectangle", 8, true},
                          {"rectangle_in_triangle", 10, true},
                          {"rectangle_in_circle", 7, true}};

// Runs each test once per generation: the parameter is written to g_isVorn, with true taken as the
// newer generation that drops instance_create.
class GameRegistration : public ::testing::TestWithParam<bool> {
 protected:
  // Emptying the table and putting g_isVorn back to false keeps the other parameter's run, and any
  // later suite, from starting with this run's rows or this run's generation.
  void TearDown() override {
    FINALIZE_Code_Function();
    g_isVorn = false;
  }
};

}  // namespace

// With 102 rows in kRows, the older generation must register all of them and the newer one 101,
// each at the same index as in the filtered list.
TEST_P(GameRegistration, RegistersEveryRowInOrder) {
  const bool newer = GetParam();
  // The generation has to be set before InitGameFunctions, since the registered count depends on
  // it (102 against 101).
  g_isVorn = newer;
  // Emptying the table first makes the_numb count only this family's rows, starting at slot 0, so
  // the_functions[i] lines up with expected[i].
  FINALIZE_Code_Function();
  InitGameFunctions();
  std::vector<Expected> expected;
  // Only instance_create is dropped, and only for the newer generation; the other rows keep their
  // order, so every later row moves up one slot. For example, instance_create_depth, at index 63
  // in kRows, is expected at index 62 when newer is true.
  for (const Expected& e : kRows)
    if (!(newer && std::string(e.name) == "instance_create")) expected.push_back(e);
  // The first assertion fixes the size for each generation. The second ties it to the filtered
  // list, so the loop below can index both arrays up to the_numb without reading past either.
  ASSERT_EQ(the_numb, newer ? 101 : 102);
  ASSERT_EQ(the_numb, static_cast<int>(expected.size()));
  for (int i = 0; i < the_numb; ++i) {
    EXPECT_STREQ(the_functions[i].name, expected[i].name) << i;
    EXPECT_EQ(the_functions[i].argc, expected[i].argc) << expected[i].name;
    // The stored flag is compared as nonzero against the row's bool, so any nonzero value counts
    // as set.
    EXPECT_EQ(the_functions[i].flag != 0, expected[i].flag) << expected[i].name;
    // Every registered row, whatever its flag, must carry a routine that can be called.
    EXPECT_NE(the_functions[i].routine, nullptr) << expected[i].name;
  }
}

// ::testing::Bool() runs the suite twice: with false (older generation) and with true (newer).
INSTANTIATE_TEST_SUITE_P(Generations, GameRegistration, ::testing::Bool());

// The two names return the same routine pointer from the registry, so move_bounce runs exactly the
// code of move_bounce_solid.
TEST(GameRegistrationRows, MoveBounceIsTheSolidBounceUnderASecondName) {
  // The table object empties the function table and registers the family on construction, and
  // empties it again when the test's scope ends.
  GameFunctionTable table;
  EXPECT_EQ(RegisteredRoutine("move_bounce"), RegisteredRoutine("move_bounce_solid"));
}
