// The motion and placement built-ins, called by name on instances of a 640 x 480 room whose sprite is 32 x 32
// with its origin at the centre (box x - 16 .. x + 15).
#include "gameplay/motion_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "code/random.h"
#include "game_table.h"
#include "runner/object/object_type.h"
#include "support/query_world.h"

namespace {

enum { kMover = 0, kPlain = 1, kSolid = 2, kEmpty = 3 };

class MotionFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    world = std::make_unique<QueryWorld>(false);
    world->Object(kMover);
    world->Object(kPlain);
    world->Object(kSolid, OBJECT_FLAG_SOLID);
    world->Object(kEmpty);
  }
  void TearDown() override { world.reset(); }

  double Call(const char* name, CInstance* self, std::vector<double> args, CInstance* other = nullptr) {
    return CallGame(name, self, other, std::move(args));
  }

  GameFunctionTable table;
  std::unique_ptr<QueryWorld> world;
};

TEST_F(MotionFunctions, MoveWrapUsesTheMarginAloneWithStrictComparisons) {
  struct Case {
    bool hor, vert;
    float margin, x, y, wantX, wantY;
  };
  const Case cases[] = {
      {true, false, 0, 0, 10, 0, 10},          // on the left edge
      {true, false, 0, 640, 10, 640, 10},      // on the right edge
      {true, false, 0, 640.5f, 10, 0.5f, 10},  // just past it
      {true, false, 0, -0.5f, 10, 639.5f, 10},
      {true, false, 16, -16, 10, -16, 10},  // exactly at the margin
      {true, false, 16, -17, 10, 655, 10},  // -17 + 640 + 32
      {true, false, 16, 656.5f, 10, -15.5f, 10},
      {false, false, 0, 700, 500, 700, 500},  // neither axis asked
      {false, true, 0, 700, 480.5f, 700, 0.5f},
      {true, true, 8, -9, -9, 647, 487},
  };
  CInstance* inst = world->Make(kMover, 0, 0);
  inst->SetSpeed(5.0f);  // the speed plays no part
  for (const Case& c : cases) {
    inst->SetPosition(c.x, c.y);
    inst->Compute_BoundingBox(false);
    Call("move_wrap", inst, {c.hor ? 1.0 : 0.0, c.vert ? 1.0 : 0.0, c.margin});
    EXPECT_EQ(inst->i_x, c.wantX) << c.x << ", " << c.y << " margin " << c.margin;
    EXPECT_EQ(inst->i_y, c.wantY) << c.x << ", " << c.y << " margin " << c.margin;
    // A move went through SetPosition, which leaves the box to be recomputed.
    const bool moved = c.wantX != c.x || c.wantY != c.y;
    EXPECT_EQ((inst->m_InstFlags & INSTANCE_FLAG_BBOX_DIRTY) != 0, moved) << c.x << ", " << c.y;
  }
}

TEST_F(MotionFunctions, MoveRandomGivesUpAfterAHundredTriesOfTwoDraws) {
  // A 40 x 40 room filled by a solid: the mover's box must stay inside, and every place inside collides.
  world->room.m_width = world->room.m_height = 40;
  world->Make(kSolid, 20, 20);
  CInstance* mover = world->Make(kMover, 20, 20);
  InitRandom(777);
  Call("move_random", mover, {0, 0});
  EXPECT_EQ(mover->i_x, 20.0f);
  EXPECT_EQ(mover->i_y, 20.0f);
  const unsigned next = QJRandom();
  InitRandom(777);
  for (int i = 0; i < 200; ++i) QJRandom();
  EXPECT_EQ(next, QJRandom());
}

TEST_F(MotionFunctions, MoveRandomKeepsTheBoxInsideAndSnapsDown) {
  CInstance* mover = world->Make(kMover, 100, 100);
  InitRandom(5);
  for (int i = 0; i < 50; ++i) {
    Call("move_random", mover, {0, 0});
    EXPECT_GE(mover->i_x, 16.0f);   // box left at 0 or more
    EXPECT_LE(mover->i_x, 624.0f);  // box right below 640
    EXPECT_GE(mover->i_y, 16.0f);
    EXPECT_LE(mover->i_y, 464.0f);
    EXPECT_EQ(mover->i_x, std::floor(mover->i_x));
  }
  for (int i = 0; i < 50; ++i) {
    Call("move_random", mover, {32, 32});
    EXPECT_EQ(std::fmod(mover->i_x, 32.0f), 0.0f) << mover->i_x;
    EXPECT_EQ(std::fmod(mover->i_y, 32.0f), 0.0f) << mover->i_y;
  }
}

TEST_F(MotionFunctions, MoveRandomWithNoFreeRangeStaysAtTheOffset) {
  // A room 31 wide leaves the 32-pixel box no horizontal play: the x range is 0, which draws 0 and still
  // takes its step, so x stays at the offset and the first try uses exactly two draws.
  world->room.m_width = 31;
  CInstance* mover = world->Make(kMover, 3, 3);
  InitRandom(9);
  Call("move_random", mover, {0, 0});
  EXPECT_EQ(mover->i_x, 16.0f);
  InitRandom(9);
  QJRandom();
  const unsigned secondDraw = QJRandom();
  EXPECT_EQ(mover->i_y, static_cast<float>(16 + secondDraw % 449));  // 16 .. 464
  const unsigned next = QJRandom();
  InitRandom(9);
  Call("move_random", mover, {0, 0});
  EXPECT_EQ(QJRandom(), next);
}

TEST_F(MotionFunctions, MoveSnapRoundsHalvesToEven) {
  CInstance* inst = world->Make(kMover, 48, 80);
  Call("move_snap", inst, {32, 32});
  EXPECT_EQ(inst->i_x, 64.0f);
  EXPECT_EQ(inst->i_y, 64.0f);
  inst->SetPosition(16, 80);
  QJZSL_move_snap(inst, 32, 0);
  EXPECT_EQ(inst->i_x, 0.0f);
  EXPECT_EQ(inst->i_y, 80.0f);  // a snap of 0 leaves the axis
}

TEST_F(MotionFunctions, PlaceSnappedComparesInDoubleWithATolerance) {
  CInstance* inst = world->Make(kMover, 37.3f, 5);
  EXPECT_EQ(Call("place_snapped", inst, {0, 0}), 1);
  EXPECT_EQ(Call("place_snapped", inst, {-4, 0}), 1);
  EXPECT_EQ(Call("place_snapped", inst, {0, 16}), 0);
  inst->SetPosition(32.0005f, 5);
  EXPECT_EQ(Call("place_snapped", inst, {16, 0}), 1);
  inst->SetPosition(32.002f, 5);
  EXPECT_EQ(Call("place_snapped", inst, {16, 0}), 0);
  inst->SetPosition(47.9995f, 64);
  EXPECT_EQ(Call("place_snapped", inst, {16, 32}), 1);
}

TEST_F(MotionFunctions, PlaceTestsAndTheirTargets) {
  CInstance* mover = world->Make(kMover, 100, 100);
  CInstance* plain = world->Make(kPlain, 120, 100);
  world->Make(kSolid, 100, 200);
  EXPECT_EQ(Call("place_free", mover, {100, 100}), 1);  // the plain one is not solid
  EXPECT_EQ(Call("place_free", mover, {100, 190}), 0);
  EXPECT_FALSE(QJZSL_place_free(mover, 100, 190));
  EXPECT_TRUE(QJZSL_place_free(mover, 300, 300));
  EXPECT_EQ(mover->i_y, 100.0f);  // the tests put the caller back

  EXPECT_EQ(Call("place_empty", mover, {100, 100}), 0);  // any instance
  EXPECT_EQ(Call("place_empty", mover, {100, 190}), 0);
  EXPECT_EQ(Call("place_empty", mover, {300, 300}), 1);
  EXPECT_EQ(Call("place_empty", mover, {100, 100, kEmpty}), 1);  // only that object
  EXPECT_EQ(Call("place_empty", mover, {100, 100, kSolid}), 1);
  EXPECT_EQ(Call("place_empty", mover, {100, 100, static_cast<double>(plain->i_id)}), 0);

  EXPECT_EQ(Call("place_meeting", mover, {100, 100, kPlain}), 1);
  EXPECT_EQ(Call("place_meeting", mover, {100, 100, -3}), 1);
  EXPECT_EQ(Call("place_meeting", mover, {300, 300, kPlain}), 0);
  EXPECT_EQ(Call("place_meeting", mover, {100, 100, -4}), 0);
  EXPECT_EQ(Call("place_meeting", mover, {100, 100, -2}, plain), 1);  // other: the plain instance's id
  EXPECT_EQ(Call("place_meeting", mover, {300, 300, -2}, plain), 0);
  EXPECT_EQ(Call("place_meeting", mover, {100, 100, -1}), 0);  // self: its own id, which it never meets
  EXPECT_EQ(Call("place_meeting", plain, {120, 100, -1}, mover), 0);
}

TEST_F(MotionFunctions, DistanceToPointUsesTheBox) {
  CInstance* inst = world->Make(kMover, 100, 100);  // box 84 .. 115
  EXPECT_EQ(Call("distance_to_point", inst, {100, 90}), 0);
  EXPECT_EQ(Call("distance_to_point", inst, {115, 84}), 0);
  EXPECT_EQ(Call("distance_to_point", inst, {200, 100}), 85);
  EXPECT_DOUBLE_EQ(Call("distance_to_point", inst, {80.5, 80}), std::sqrt(3.5 * 3.5 + 16.0));
  inst->SetPosition(0, 0);  // the box is recomputed first
  EXPECT_EQ(Call("distance_to_point", inst, {100, 0}), 85);
  CInstance bare(50, 50, 100900, kEmpty, false);  // no sprite: its box is used as it is
  bare.m_InstFlags &= ~INSTANCE_FLAG_BBOX_DIRTY;
  bare.i_bbox = {10, 10, 20, 20};
  EXPECT_EQ(Call("distance_to_point", &bare, {23, 24}), 5);
}

TEST_F(MotionFunctions, DistanceToObjectIsTheSmallestBoxGap) {
  CInstance* self = world->Make(kMover, 100, 100);  // box 84 .. 115
  world->Make(kPlain, 200, 100);                    // 69 to the right
  world->Make(kPlain, 100, 300);                    // 169 below
  EXPECT_EQ(Call("distance_to_object", self, {kPlain}), 69);
  EXPECT_EQ(Call("distance_to_object", self, {-3}), 69);
  EXPECT_FLOAT_EQ(Call("distance_to_object", self, {kSolid}), 1000000);  // no instance
  EXPECT_EQ(Call("distance_to_object", self, {kMover}), 1000000);        // only the caller
  EXPECT_EQ(Call("distance_to_object", self, {-1}), 1000000);
  CInstance* diagonal = world->Make(kSolid, 200, 200);
  EXPECT_EQ(Call("distance_to_object", self, {kSolid}), static_cast<double>(std::sqrt(69.0f * 69.0f * 2.0f)));
  diagonal->m_InstFlags |= INSTANCE_FLAG_MARKED;  // destroyed ones are not targets
  EXPECT_EQ(Call("distance_to_object", self, {kSolid}), 1000000);
  EXPECT_EQ(Call("distance_to_object", self, {static_cast<double>(diagonal->i_id)}), 1000000);
  CInstance* touching = world->Make(kEmpty, 131, 100);  // box 115 .. 146: shares the column 115
  EXPECT_EQ(Call("distance_to_object", self, {kEmpty}), 0);
  EXPECT_EQ(Call("distance_to_object", self, {-2}, touching), 0);
}

TEST_F(MotionFunctions, MotionVectors) {
  CInstance* inst = world->Make(kMover, 0, 0);
  Call("motion_set", inst, {90, 4});
  EXPECT_EQ(inst->i_vspeed, -4.0f);
  EXPECT_EQ(inst->i_hspeed, 0.0f);
  Call("motion_add", inst, {0, 3});
  EXPECT_EQ(inst->i_hspeed, 3.0f);
  EXPECT_EQ(inst->i_speed, 5.0f);
  QJZSL_motion_set(inst, 180, 2);
  EXPECT_EQ(inst->i_hspeed, -2.0f);
  EXPECT_EQ(inst->i_direction, 180.0f);
  inst->SetPosition(10, 10);
  Call("move_towards_point", inst, {13, 14, 10});
  EXPECT_FLOAT_EQ(inst->i_hspeed, 6.0f);
  EXPECT_FLOAT_EQ(inst->i_vspeed, 8.0f);
}

TEST_F(MotionFunctions, MoveContactMovesOutOfASolidOrUpToOne) {
  world->Make(kSolid, 100, 100);  // box 84 .. 115
  CInstance* stuck = world->Make(kMover, 110, 100);
  Call("move_contact", stuck, {0});  // not free where it stands: it moves out to the right
  EXPECT_EQ(stuck->i_x, 132.0f);
  CInstance* away = world->Make(kMover, 200, 100);
  Call("move_contact", away, {180});  // free: it moves left until the next pixel would touch
  EXPECT_EQ(away->i_x, 132.0f);
  away->SetPosition(200, 100);
  Call("move_contact_solid", away, {180, 10});
  EXPECT_EQ(away->i_x, 190.0f);
  Call("move_contact_all", away, {180, -1});
  EXPECT_EQ(away->i_x, 164.0f);  // the other mover (box 116 .. 147) counts for "all"
}

TEST_F(MotionFunctions, OutsideAndBounceTellSolidFromAll) {
  world->Make(kPlain, 100, 100);  // box 84 .. 115, not solid
  CInstance* inst = world->Make(kMover, 110, 100);
  Call("move_outside_solid", inst, {0, -1});
  EXPECT_EQ(inst->i_x, 110.0f);  // nothing solid in the way
  Call("move_outside_all", inst, {0, 10});
  EXPECT_EQ(inst->i_x, 120.0f);  // at most 10 pixels
  Call("move_outside_all", inst, {0, -1});
  EXPECT_EQ(inst->i_x, 132.0f);

  inst->SetPosition(140, 100);
  inst->SetHspeed(-10);
  Call("move_bounce_solid", inst, {0});
  EXPECT_EQ(inst->i_hspeed, -10.0f);
  Call("move_bounce", inst, {0});
  EXPECT_EQ(inst->i_hspeed, -10.0f);
  Call("move_bounce_all", inst, {0});
  EXPECT_EQ(inst->i_hspeed, 10.0f);  // the plain instance is 10 pixels to the left
}

TEST_F(MotionFunctions, WithoutACallingInstanceNothingMoves) {
  EXPECT_EQ(Call("place_free", nullptr, {0, 0}), 0);
  EXPECT_EQ(Call("place_meeting", nullptr, {0, 0, -3}), 0);
  EXPECT_EQ(Call("distance_to_object", nullptr, {-3}), 1000000);
  EXPECT_TRUE(std::isnan(Call("move_random", nullptr, {0, 0})));  // no result
  EXPECT_TRUE(std::isnan(Call("move_wrap", nullptr, {1, 1, 0})));
}

}  // namespace
