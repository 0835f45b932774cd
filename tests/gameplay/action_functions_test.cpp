// The action built-ins of movement, paths, instances, sprites, rooms, time lines and the game, called by name
// on instances of a 640 x 480 room whose sprite is 32 x 32 (origin at the centre), and the registration of the
// whole family. Objects 0 and 1 record their Pre-Create and Create events as codes 14, 0 and 15, 1.
#include "gameplay/action_functions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "code/code.h"
#include "code/random.h"
#include "gameplay/action_function_table.h"
#include "gameplay/gameplay_lifecycle.h"
#include "gameplay/interaction_functions.h"
#include "gameplay/path.h"
#include "input/io_state.h"
#include "room/room_load.h"
#include "room/room_table.h"
#include "runner/event/event_perform.h"
#include "runner/async/input_query.h"
#include "runner/step/instance_change.h"
#include "runner/object/object_type.h"
#include "support/builtin_call.h"
#include "support/compiled_events.h"
#include "support/error_capture.h"
#include "support/query_world.h"
#include "gameplay/action_world.h"
#include "support/room_order.h"

namespace {

// Constructing an ActionFunctionTable fills the_functions and also resets the particle
// bookkeeping. The stray values written just before it (system 3, type slot 15 and emitter slot 0
// set to 7) must all read -1 afterwards.
TEST(ActionRegistration, OneHundredThirtySixRowsWithTheNoEffectNamesFirst) {
  Function_Action::part_syst = 3;
  Function_Action::part_type[15] = Function_Action::part_emit[0] = 7;
  ActionFunctionTable table;
  // the_numb is the count of registered rows. ASSERT stops the test here because every loop below
  // indexes the_functions up to ACTION_FUNCTION_COUNT.
  ASSERT_EQ(the_numb, ACTION_FUNCTION_COUNT);
  EXPECT_EQ(Function_Action::part_syst, -1);
  for (int i = 0; i < Function_Action::kSlots; ++i) {
    EXPECT_EQ(Function_Action::part_type[i], -1);
    EXPECT_EQ(Function_Action::part_emit[i], -1);
  }
  // These eight rows come first, in this order, and all are routed to F_ActionUnknown, so calling
  // any of them does nothing.
  const char* noEffect[] = {"action_path_old",   "action_draw_font",  "action_draw_font_old",
                            "action_fill_color", "action_fill_colour", "action_line_color",
                            "action_line_colour", "action_highscore"};
  for (int i = 0; i < 8; ++i) {
    EXPECT_STREQ(the_functions[i].name, noEffect[i]);
    EXPECT_EQ(the_functions[i].routine, &F_ActionUnknown) << noEffect[i];
  }
  // Anchors of the order and the counts: each block's first and last rows.
  struct Row {
    int index;
    const char* name;
    int argc;
  };
  const Row rows[] = {{8, "action_set_sprite", 2},        {25, "action_bounce", 2},
                      {26, "action_path", 4},             {32, "action_kill_object", 0},
                      {35, "action_create_object_random", 6}, {41, "action_sprite_colour", 2},
                      {42, "action_sound", 2},            {51, "action_set_alarm", 2},
                      {63, "action_end_game", 0},         {67, "action_replace_sprite", 3},
                      {69, "action_replace_background", 2}, {70, "action_if_empty", 3},
                      {86, "action_highscore_show", 11},  {135, "action_effect", 6}};
  for (const Row& r : rows) {
    EXPECT_STREQ(the_functions[r.index].name, r.name);
    EXPECT_EQ(the_functions[r.index].argc, r.argc) << r.name;
  }
  // The two spellings of a colour share one routine; every other row after the first eight has a routine of
  // its own.
  const char* spellings[][2] = {{"action_sprite_color", "action_sprite_colour"},
                                {"action_parttype_color", "action_parttype_colour"},
                                {"action_color", "action_colour"}};
  for (const auto& pair : spellings) {
    // ASSERT_NE comes first so that two unregistered names cannot pass the equality below as
    // nullptr == nullptr.
    ASSERT_NE(RegisteredRoutine(pair[0]), nullptr) << pair[0];
    EXPECT_EQ(RegisteredRoutine(pair[0]), RegisteredRoutine(pair[1])) << pair[0];
  }
  EXPECT_EQ(the_functions[67].routine, &F_ActionReplaceSprite);
  EXPECT_EQ(the_functions[70].routine, &F_ActionIfEmpty);
  EXPECT_EQ(the_functions[135].routine, &F_ActionEffect);
  // From row 8 on, each routine must differ from every later row's routine unless the pair is a
  // colour spelling.
  for (int i = 8; i < ACTION_FUNCTION_COUNT; ++i) {
    EXPECT_NE(the_functions[i].routine, &F_ActionUnknown) << the_functions[i].name;
    EXPECT_EQ(std::strncmp(the_functions[i].name, "action_", 7), 0);
    for (int j = i + 1; j < ACTION_FUNCTION_COUNT; ++j) {
      // A pair counts as a spelling when the later name contains "colour" and starts with the
      // earlier name minus its last five characters. For example, "action_sprite_color" has 19
      // characters, and its first 14, "action_sprite_", begin "action_sprite_colour".
      const bool spelling = std::strstr(the_functions[j].name, "colour") != nullptr &&
                            std::strncmp(the_functions[i].name, the_functions[j].name,
                                         std::strlen(the_functions[i].name) - 5) == 0;
      if (!spelling) {
        EXPECT_NE(the_functions[i].routine, the_functions[j].routine) << the_functions[j].name;
      }
    }
  }
  // Every name appears once.
  for (int i = 0; i < ACTION_FUNCTION_COUNT; ++i)
    for (int j = i + 1; j < ACTION_FUNCTION_COUNT; ++j)
      EXPECT_STRNE(the_functions[i].name, the_functions[j].name);
}

// Hook 0 runs in self's Create event. On its first run it switches the relative flag on and moves
// by (10, 0), which from (100, 100) lands on (110, 100). The flag is put back to false once the
// event ends, so the second event starts with false as well.
TEST_F(ActionFunctions, TheRelativeFlagLastsOneEventAndShiftsPositions) {
  std::vector<bool> seen;
  CompiledEvents::Hooks()[0] = [&](CInstance* s, CInstance*) {
    seen.push_back(Argument_Relative);
    if (seen.size() == 1) {
      Act("action_set_relative", s, {1});
      Act("action_move_to", s, {10, 0});
    }
  };
  Perform_Event(self, self, EVENT_CREATE, 0);
  EXPECT_EQ(self->i_x, 110.0f);
  EXPECT_EQ(self->i_y, 100.0f);
  EXPECT_FALSE(Argument_Relative);  // restored after the event
  Perform_Event(self, self, EVENT_CREATE, 0);
  EXPECT_EQ(seen, (std::vector<bool>{false, false}));

  // Relative adds the current value of each field.
  Argument_Relative = true;
  self->SetHspeed(2.0f);
  // The 2 already in hspeed plus 3 gives 5.
  Act("action_set_hspeed", self, {3});
  EXPECT_FLOAT_EQ(self->i_hspeed, 5.0f);
  // The arguments are direction then strength. 10 is added to the starting direction 270, giving
  // 280, and 0.5 is added to a gravity of 0.
  Act("action_set_gravity", self, {10, 0.5});
  EXPECT_FLOAT_EQ(self->i_gravitydir, 280.0f);
  EXPECT_FLOAT_EQ(self->i_gravity, 0.5f);
  // Each relative call adds 0.25 to the friction, so two calls reach 0.5.
  Act("action_set_friction", self, {0.25});
  Act("action_set_friction", self, {0.25});
  EXPECT_FLOAT_EQ(self->i_friction, 0.5f);
  Act("action_move_point", self, {0, 10, 4});  // heads for (100, 110)
  // The target lies straight below, so the direction is 270. The speed argument 4 is not added to
  // the current speed even with the relative flag on; only the point is relative.
  EXPECT_FLOAT_EQ(self->i_direction, 270.0f);
  EXPECT_FLOAT_EQ(self->i_speed, 4.0f);
}

TEST_F(ActionFunctions, MoveReadsTheKeypadText) {
  // One key at a time: its direction, the speed set.
  const float direction[9] = {225, 270, 315, 180, 0, 0, 135, 90, 45};
  for (int key = 0; key < 9; ++key) {
    // Position 4 is the centre key, which stops instead of moving; it is checked on its own below.
    if (key == 4) continue;
    std::string keys(9, '0');
    keys[key] = '1';
    ActCells("action_move", self, {Text(keys.c_str()), MakeReal(4)});
    EXPECT_FLOAT_EQ(self->i_direction, direction[key]) << keys;
    EXPECT_FLOAT_EQ(self->i_speed, 4.0f) << keys;
  }
  // The middle key stops.
  ActCells("action_move", self, {Text("000010000"), MakeReal(4)});
  EXPECT_EQ(self->i_speed, 0.0f);
  EXPECT_EQ(self->i_direction, 0.0f);
  // No key: nothing, not even the speed; a text of another length: the error and nothing.
  self->SetDirection(90.0f);
  self->SetSpeed(2.0f);
  ActCells("action_move", self, {Text("000000000"), MakeReal(4)});
  EXPECT_FLOAT_EQ(self->i_speed, 2.0f);
  // A four-character text is rejected with the report and no change.
  const std::string out = CaptureErrorOutput([&] { ActCells("action_move", self, {Text("0101"), MakeReal(4)}); });
  EXPECT_TRUE(IsLoggedReport(out, "Wrong argument to action_move().")) << out;
  EXPECT_FLOAT_EQ(self->i_speed, 2.0f);
  // Relative adds the current speed; redraws continue until a "1" is hit.
  Argument_Relative = true;
  InitRandom(5);
  // Keys 0 and 8 are set, so the relative speed is the earlier 2 plus 1, giving 3. Seed 5 fixes
  // which of the two directions, 225 or 45, is drawn.
  ActCells("action_move", self, {Text("100000001"), MakeReal(1)});
  EXPECT_FLOAT_EQ(self->i_speed, 3.0f);
  EXPECT_TRUE(self->i_direction == 225.0f || self->i_direction == 45.0f) << self->i_direction;
}

TEST_F(ActionFunctions, WrapChoosesItsAxesByCode) {
  const struct {
    int code;
    bool h, v;
  } cases[] = {{0, true, false}, {1, false, true}, {2, true, true}, {3, false, false}};
  for (const auto& c : cases) {
    // The point (-100, -100) lies outside the 640 x 480 room on both axes and the speeds point
    // further out, so each axis that wraps must move.
    self->SetPosition(-100.0f, -100.0f);
    self->SetHspeed(-1.0f);
    self->SetVspeed(-1.0f);
    Act("action_wrap", self, {static_cast<double>(c.code)});
    EXPECT_EQ(self->i_x != -100.0f, c.h) << c.code;
    EXPECT_EQ(self->i_y != -100.0f, c.v) << c.code;
  }
}

TEST_F(ActionFunctions, AlarmsAndPathAndTimelineFieldsAddAsTheirVariablesRead) {
  Argument_Relative = true;
  Act("action_set_alarm", self, {30, 0});  // inactive (-1): not added
  EXPECT_EQ(self->GetTimer(0), 30);
  // The alarm is now active at 30, so the relative 5 is added, giving 35.
  Act("action_set_alarm", self, {5, 0});
  EXPECT_EQ(self->GetTimer(0), 35);
  Act("action_set_alarm", self, {5, 12});  // outside the alarms: ignored
  EXPECT_EQ(self->GetTimer(12), -1);

  // The block holding the path and timeline fields is absent until first needed. The timeline
  // speed action creates it, and its index fields start at -1.
  ASSERT_EQ(self->m_pPathAndTimeline, nullptr);
  Act("action_set_timeline_speed", self, {2});  // 2 added to -1
  ASSERT_NE(self->m_pPathAndTimeline, nullptr);
  EXPECT_FLOAT_EQ(self->m_pPathAndTimeline->i_timelinespeed, 1.0f);
  EXPECT_EQ(self->m_pPathAndTimeline->i_timelineindex, -1);
  EXPECT_EQ(self->m_pPathAndTimeline->i_pathindex, -1);

  // A new instance, so this call creates its block with the timeline position at -1.
  CInstance* fresh = world->Make(kMover, 0, 0);
  Act("action_set_timeline_position", fresh, {5});  // 5 added to -1
  EXPECT_FLOAT_EQ(fresh->m_pPathAndTimeline->i_timelineposition, 4.0f);
  CInstance* walker = world->Make(kMover, 0, 0);
  // The path speed starts at 0 instead, so two relative calls give 6.
  Act("action_path_speed", walker, {3});  // 3 added to 0
  Act("action_path_speed", walker, {3});
  EXPECT_FLOAT_EQ(walker->m_pPathAndTimeline->i_pathspeed, 6.0f);
  // 0.75 + 0.75 = 1.5, which the setter limits to 1.
  Act("action_path_position", walker, {0.75});
  Act("action_path_position", walker, {0.75});  // clamped by the setter
  EXPECT_FLOAT_EQ(walker->m_pPathAndTimeline->i_pathposition, 1.0f);
}

TEST_F(ActionFunctions, TimelineRunningAndLooping) {
  auto running = [&] { return (self->m_InstFlags & INSTANCE_FLAG_TIMELINE_RUNNING) != 0; };
  auto looping = [&] { return (self->m_InstFlags & INSTANCE_FLAG_TIMELINE_LOOP) != 0; };
  // The arguments are timeline, position, a start flag and a loop flag. A start flag of 1 leaves
  // the timeline stopped and 0 runs it; a loop flag of 1 loops and 2 does not.
  Act("action_timeline_set", self, {3, 0, 1, 1});
  EXPECT_EQ(self->m_pPathAndTimeline->i_timelineindex, 3);
  EXPECT_FALSE(running());
  EXPECT_TRUE(looping());
  Act("action_timeline_set", self, {3, 7, 0, 2});
  EXPECT_TRUE(running());
  EXPECT_FALSE(looping());
  EXPECT_FLOAT_EQ(self->m_pPathAndTimeline->i_timelineposition, 7.0f);
  Act("action_timeline_pause", self, {});
  EXPECT_FALSE(running());
  Act("action_timeline_start", self, {});
  EXPECT_TRUE(running());
  // Stop clears the running flag and also returns the position to 0.
  Act("action_timeline_stop", self, {});
  EXPECT_FALSE(running());
  EXPECT_EQ(self->m_pPathAndTimeline->i_timelineposition, 0.0f);
  // The flag is cleared by hand so that the two-argument action_set_timeline is seen to start the
  // timeline itself.
  self->m_InstFlags &= ~INSTANCE_FLAG_TIMELINE_RUNNING;
  Act("action_set_timeline", self, {4, 2});
  EXPECT_TRUE(running());
  EXPECT_EQ(self->m_pPathAndTimeline->i_timelineindex, 4);
}

TEST_F(ActionFunctions, SpriteTransformMirrorsAfterSettingAndColourKeepsThePlainFlag) {
  const struct {
    int mirror;
    float xs, ys;
  } cases[] = {{0, 2, 3}, {1, -2, 3}, {2, 2, -3}, {3, -2, -3}, {4, 2, 3}};
  for (const auto& c : cases) {
    // The arguments are x scale, y scale, angle and mirror. Mirror 1 negates x, 2 negates y, 3
    // negates both, and 0 and 4 negate neither.
    Act("action_sprite_transform", self, {2, 3, 0, static_cast<double>(c.mirror)});
    EXPECT_EQ(self->i_imagescalex, c.xs) << c.mirror;
    EXPECT_EQ(self->i_imagescaley, c.ys) << c.mirror;
  }
  // The scales are set first and the mirror is applied to the new values, so 1 and 1 with mirror 3
  // give -1 and -1 whatever the signs were before.
  Act("action_sprite_transform", self, {1, 1, 0, 3});
  EXPECT_EQ(self->i_imagescalex, -1.0f);
  EXPECT_EQ(self->i_imagescaley, -1.0f);

  // Plain scales and angle are restored so that only blend and alpha decide the flag below.
  Act("action_sprite_transform", self, {1, 1, 0, 0});
  auto plain = [&] { return (self->m_InstFlags & INSTANCE_FLAG_PLAIN_DRAW) != 0; };
  // The arguments are blend colour and alpha. A blend of 0x00FF00 at alpha 1 leaves the plain-draw
  // flag off, and so does 0xFFFFFF at alpha 0.5; only 0xFFFFFF at alpha 1 turns it on.
  Act("action_sprite_color", self, {0x00FF00, 1});
  EXPECT_EQ(self->i_imageblend, 0x00FF00u);
  EXPECT_FALSE(plain());
  Act("action_sprite_colour", self, {0xFFFFFF, 0.5});
  EXPECT_FLOAT_EQ(self->i_imagealpha, 0.5f);
  EXPECT_FALSE(plain());
  Act("action_sprite_color", self, {0xFFFFFF, 1});
  EXPECT_TRUE(plain());

  // The arguments are sprite, subimage and image speed.
  Act("action_sprite_set", self, {0, 3, 0.5});
  EXPECT_EQ(self->i_imageindex, 3.0f);
  EXPECT_EQ(self->i_imagespeed, 0.5f);
  Act("action_sprite_set", self, {0, -1, 2});  // a negative subimage keeps the index
  EXPECT_EQ(self->i_imageindex, 3.0f);
  // The second argument scales both axes at once.
  Act("action_set_sprite", self, {0, 2});
  EXPECT_EQ(self->i_imagescalex, 2.0f);
  EXPECT_EQ(self->i_imagescaley, 2.0f);
}

TEST_F(ActionFunctions, CreateObjectForms) {
  // kMissing names object 40, which does not exist. The report carries that index and nothing is
  // created.
  const std::string out = CaptureErrorOutput([&] { Act("action_create_object", self, {kMissing, 1, 2}); });
  EXPECT_TRUE(IsLoggedReport(out, "Creating instance for non-existing object: 40")) << out;
  EXPECT_TRUE(Created().empty());

  // Speed, then direction, are set before Pre-Create runs; relative shifts the point.
  float speedSeen = -1, directionSeen = -1;
  // Hook 15 runs in object 1's Pre-Create, so it sees speed and direction as they stand before
  // Create.
  CompiledEvents::Hooks()[15] = [&](CInstance* s, CInstance*) {
    speedSeen = s->i_speed;
    directionSeen = s->i_direction;
  };
  Argument_Relative = true;
  // The arguments are object, x, y, speed and direction. The relative flag shifts the point by
  // self's (100, 100), giving (105, 106).
  Act("action_create_object_motion", self, {kOther, 5, 6, 3, 90});
  std::vector<CInstance*> made = Created();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->i_x, 105.0f);
  EXPECT_EQ(made[0]->i_y, 106.0f);
  EXPECT_FLOAT_EQ(speedSeen, 3.0f);
  EXPECT_FLOAT_EQ(directionSeen, 90.0f);
  // Object 1's Pre-Create and then its Create each ran once for the new kOther instance.
  EXPECT_EQ(CompiledEvents::Codes(), (std::vector<int>{15, 1}));
  EXPECT_NE(made[0]->m_InstFlags & INSTANCE_FLAG_CREATED, 0u);

  // Random: only the third exists, so it is always the one; none existing is silent.
  Argument_Relative = false;
  // The arguments are four objects, then x and y. Only kOther exists, so each of the five seeds
  // creates one kOther. With the motion instance above, Created() then holds six.
  for (int seed = 0; seed < 5; ++seed) {
    InitRandom(seed);
    Act("action_create_object_random", self, {kMissing, kMissing + 1, kOther, kMissing + 2, 0, 0});
  }
  made = Created();
  ASSERT_EQ(made.size(), 6u);
  for (CInstance* inst : made) EXPECT_EQ(inst->i_objectindex, kOther);
  // With no candidate existing, nothing is reported and the count stays at six.
  const std::string silent = CaptureErrorOutput(
      [&] { Act("action_create_object_random", self, {kMissing, kMissing, kMissing, kMissing, 0, 0}); });
  EXPECT_EQ(silent, "");
  EXPECT_EQ(Created().size(), 6u);
}

TEST_F(ActionFunctions, KillObjectAndChangeObject) {
  Act("action_change_object", self, {kOther, 0});
  EXPECT_EQ(self->i_objectindex, kOther);
  // kill_object marks self, which IsMarked then reports.
  Act("action_kill_object", self, {});
  EXPECT_TRUE(self->IsMarked());
  CInstance* victim = world->Make(kMover, 300, 300);
  // The relative flag shifts the point by the caller's (290, 290), so (10, 10) becomes (300, 300),
  // where the victim stands.
  Argument_Relative = true;
  CInstance* caller = world->Make(kMover, 290, 290);
  Act("action_kill_position", caller, {10, 10});
  EXPECT_TRUE(victim->IsMarked());
}

TEST_F(ActionFunctions, MoveRandomMakesNinetyNineTriesOfTwoDraws) {
  // A 40 x 40 room filled by a solid: every place inside collides.
  world->room.m_width = world->room.m_height = 40;
  world->Make(kSolid, 20, 20);
  CInstance* mover = world->Make(kMover, 20, 20);
  InitRandom(777);
  // Every try lands inside the solid, so the mover stays at 20.
  Act("action_move_random", mover, {0, 0});
  EXPECT_EQ(mover->i_x, 20.0f);
  // The draw after the action must equal the 199th draw from seed 777. That shows the action used
  // exactly 198 draws: 99 tries of an x draw and a y draw.
  const unsigned next = QJRandom();
  InitRandom(777);
  for (int i = 0; i < 198; ++i) QJRandom();
  EXPECT_EQ(QJRandom(), next);

  // A room as wide as the box leaves a free range of 0: that axis keeps its offset, nothing divides by 0.
  world->room.m_width = world->room.m_height = 31;  // box x - 16 .. x + 15
  // At (16, 16) the instance already spans the whole room on both axes, so neither coordinate can
  // change.
  CInstance* fitted = world->Make(kMover, 16, 16, false);
  Act("action_move_random", fitted, {0, 0});
  EXPECT_EQ(fitted->i_x, 16.0f);
  EXPECT_EQ(fitted->i_y, 16.0f);
}

TEST_F(ActionFunctions, MoveContactTreatsANonPositiveMaximumAsAThousand) {
  world->Make(kSolid, 100, 300);  // box 84..115 x 284..315: contact from above at y = 268
  // The arguments are direction, maximum distance and a flag; 270 moves down. Self's box ends at y
  // + 15, so it touches the solid's top at 284 when y = 268. That is 168 down from 100, so a
  // maximum of 0 must allow more than that.
  Act("action_move_contact", self, {270, 0, 0});
  EXPECT_EQ(self->i_y, 268.0f);
  self->SetPosition(100, 100);
  // A maximum of 50 stops after 50 pixels without contact, at 150.
  Act("action_move_contact", self, {270, 50, 0});
  EXPECT_EQ(self->i_y, 150.0f);
}

TEST_F(ActionFunctions, RoomQuestionsAtTheEndsOfTheOrder) {
  ThreeRoomOrder rooms;  // rooms 2, 0, 1 in this order
  const struct {
    int room;
    double previous, next;
  } cases[] = {{2, 0, 1}, {0, 1, 1}, {1, 1, 0}};
  for (const auto& c : cases) {
    Current_Room = c.room;
    EXPECT_EQ(Act("action_if_previous_room", self, {}), c.previous) << c.room;
    EXPECT_EQ(Act("action_if_next_room", self, {}), c.next) << c.room;
  }
  Current_Room = -1;
}

TEST_F(ActionFunctions, PathsStartAndEndAndStepsHeadForThePoint) {
  // Path 0 runs from (0, 0) to (100, 0), with a point speed of 100 at both ends.
  auto* path = new CPath();  // path 0: open, straight, (0, 0) (100, 0)
  path->SetClosed(false);
  path->AddPoint(0, 0, 100);
  path->AddPoint(100, 0, 100);
  Path_Insert(0, path);
  // The arguments are path, speed, end action and absolute flag. Not being absolute, the path
  // starts from self's x of 100.
  Act("action_path", self, {0, 4, 2, 0});  // not absolute: relative to where self stands
  ASSERT_NE(self->m_pPathAndTimeline, nullptr);
  EXPECT_EQ(self->m_pPathAndTimeline->i_pathindex, 0);
  EXPECT_FLOAT_EQ(self->m_pPathAndTimeline->i_pathspeed, 4.0f);
  EXPECT_EQ(self->m_pPathAndTimeline->i_pathend, 2);
  EXPECT_FLOAT_EQ(self->m_pPathAndTimeline->i_pathscale, 1.0f);
  EXPECT_FLOAT_EQ(self->m_pPathAndTimeline->i_pathxstart, 100.0f);
  // Ending the path sets the index back to -1.
  Act("action_path_end", self, {});
  EXPECT_EQ(self->m_pPathAndTimeline->i_pathindex, -1);
  CInstance* twin = world->Make(kMover, 100, 100);
  // The direct entry with the absolute flag moves twin onto the path's first point, x = 0.
  QJZSL_action_path(twin, 0, 4, 2, true);  // absolute: the path's own place
  EXPECT_EQ(twin->m_pPathAndTimeline->i_pathindex, 0);
  EXPECT_EQ(twin->i_x, 0.0f);
  Path_FreeAll();

  // One step of 5 towards a point 10 to the right (relative); the potential step does the same in the open when already facing it.
  Argument_Relative = true;
  self->SetPosition(100, 100);
  // The arguments are x, y, step length and a flag. The relative target (110, 100) is 10 to the
  // right of (100, 100), so one step of 5 reaches 105.
  Act("action_linear_step", self, {10, 0, 5, 0});
  EXPECT_FLOAT_EQ(self->i_x, 105.0f);
  // The direct entry reads the relative flag too. The target becomes (115, 100), and one more step
  // of 5 gives 110.
  QJZSL_action_linear_step(self, 10, 0, 5, false);
  EXPECT_FLOAT_EQ(self->i_x, 110.0f);
  self->SetDirection(270.0f);  // already facing the point: no turn limits the step
  // The relative target is (110, 110), straight below self at (110, 100), so one step of 5 gives y
  // = 105.
  Act("action_potential_step", self, {0, 10, 5, 1});
  EXPECT_FLOAT_EQ(self->i_y, 105.0f);
}

TEST(ActionSleep, MillisecondsBecomeMicrosecondsWithoutOverflow) {
  const struct {
    double ms;
    long us;
  } cases[] = {{0, 0},
               {1.5, 1500},
               {0.0004, 0},
               {2999.9996, 3000000},
               {3000, 3000000},
               {5000, 3000000},
               {1e12, 3000000},  // x 1000 is beyond any 32-bit integer
               {std::numeric_limits<double>::infinity(), 3000000},
               {-5, 0},
               {-1e12, 0},
               {std::nan(""), 0}};
  // Each case maps milliseconds to expected microseconds. 1.5 ms gives 1500 and 0.0004 ms (0.4
  // microseconds) gives 0. Every value from 3000 ms up, infinity included, gives 3,000,000, and
  // negative values and NaN give 0.
  for (const auto& c : cases) EXPECT_EQ(Action_SleepMicroseconds(c.ms), c.us) << c.ms;
}

// The message window's call, recorded.
std::vector<std::string> g_shown;
// Stands in for the host's message panel. It records the text and the three button labels; its
// return value 2 is not checked here.
int RecordMessage(const char* text, const char* b1, const char* b2, const char* b3) {
  g_shown = {text, b1, b2, b3};
  return 2;
}

TEST_F(ActionFunctions, MessageShowsOneMiddleOkButtonThenClearsInput) {
  const DialogHostPanels saved = g_DialogHostPanels;
  // Only the message entry is replaced, and the saved panels are put back before the video checks.
  g_DialogHostPanels.messageShowMessage = RecordMessage;
  // Key 65, held before the call, must read 0 after it, because showing the message clears input.
  _IO_KeyDown[65] = 1;
  const double r = ActCells("action_message", self, {Text("Hi #there")});
  EXPECT_TRUE(std::isnan(r));  // the result is left alone
  // The "#" in the text becomes a newline, and only the middle of the three buttons gets a label.
  EXPECT_EQ(g_shown, (std::vector<std::string>{"Hi \nthere", "", "OK", ""}));
  EXPECT_EQ(_IO_KeyDown[65], 0);
  g_shown.clear();
  // A real argument is shown as its number text, "12".
  ActCells("action_message", self, {MakeReal(12)});
  EXPECT_EQ(g_shown[0], "12");
  g_shown.clear();
  _IO_KeyDown[65] = 1;
  // show_info never reaches the message panel but still clears input.
  Act("action_show_info", self, {});
  EXPECT_TRUE(g_shown.empty());
  EXPECT_EQ(_IO_KeyDown[65], 0);
  g_DialogHostPanels = saved;

  // The arguments are file, full-screen flag and loop flag. A flag of 1 plays full screen outside
  // the main window; 0 plays inside the main window.
  ActCells("action_show_video", self, {Text("intro.mp4"), MakeReal(1), MakeReal(0)});
  EXPECT_TRUE(splash_opt_fullscreen);
  EXPECT_FALSE(splash_opt_inmain);
  ActCells("action_show_video", self, {Text("intro.mp4"), MakeReal(0), MakeReal(0)});
  EXPECT_FALSE(splash_opt_fullscreen);
  EXPECT_TRUE(splash_opt_inmain);
  Splash_ResetSettings();
}

TEST_F(ActionFunctions, DirectEntriesMatchTheirRegisteredTwins) {
  // Each action runs once by name on a and once through its direct QJZSL entry on b. Both
  // instances start at (50, 60), so after every pair they must still agree field by field.
  CInstance* a = world->Make(kMover, 50, 60);
  CInstance* b = world->Make(kMover, 50, 60);
  auto same = [&](const char* what) {
    EXPECT_EQ(a->i_x, b->i_x) << what;
    EXPECT_EQ(a->i_y, b->i_y) << what;
    EXPECT_EQ(a->i_hspeed, b->i_hspeed) << what;
    EXPECT_EQ(a->i_vspeed, b->i_vspeed) << what;
    EXPECT_EQ(a->i_gravity, b->i_gravity) << what;
    EXPECT_EQ(a->i_gravitydir, b->i_gravitydir) << what;
    EXPECT_EQ(a->GetTimer(3), b->GetTimer(3)) << what;
    EXPECT_EQ(a->i_objectindex, b->i_objectindex) << what;
  };
  // Both ways of setting the relative flag write the same global.
  Act("action_set_relative", a, {1});
  EXPECT_TRUE(Argument_Relative);
  QJZSL_action_set_relative(false);
  EXPECT_FALSE(Argument_Relative);
  // The whole sequence runs first with the relative flag off and then with it on.
  for (bool relative : {false, true}) {
    Argument_Relative = relative;
    Act("action_set_gravity", a, {30, 2});
    QJZSL_action_set_gravity(b, 30, 2);
    same("set_gravity");
    Act("action_move_point", a, {10, 20, 3});
    QJZSL_action_move_point(b, 10, 20, 3);
    same("move_point");
    Act("action_reverse_xdir", a, {});
    QJZSL_action_reverse_xdir(b);
    Act("action_reverse_ydir", a, {});
    QJZSL_action_reverse_ydir(b);
    same("reverse");
    Act("action_set_alarm", a, {7, 3});
    QJZSL_action_set_alarm(b, 7, 3);
    same("set_alarm");
    // Reseeding with 9 before each move gives both instances the same draws, so they choose the
    // same direction.
    InitRandom(9);
    ActCells("action_move", a, {Text("110000000"), MakeReal(2)});
    InitRandom(9);
    QJZSL_action_move(b, "110000000", 2);
    same("move");
    EXPECT_EQ(a->i_direction, b->i_direction);
  }
  Argument_Relative = false;
  Act("action_change_object", a, {kOther, 0});
  QJZSL_action_change_object(b, kOther, false);
  same("change_object");
  Act("action_create_object", a, {kMover, 1, 2});
  QJZSL_action_create_object(b, kMover, 1, 2);
  Act("action_create_object_motion", a, {kMover, 1, 2, 3, 4});
  QJZSL_action_create_object_motion(b, kMover, 1, 2, 3, 4);
  // Created() holds a's and b's plain creates, then a's and b's motion creates, in that order.
  const std::vector<CInstance*> made = Created();
  ASSERT_EQ(made.size(), 4u);
  EXPECT_EQ(made[0]->i_x, made[1]->i_x);
  EXPECT_EQ(made[2]->i_speed, made[3]->i_speed);
  EXPECT_EQ(made[2]->i_direction, made[3]->i_direction);
  Act("action_kill_object", a, {});
  QJZSL_action_kill_object(b);
  EXPECT_TRUE(a->IsMarked() && b->IsMarked());
}

}  // namespace
