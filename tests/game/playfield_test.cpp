// The ship, rock, laser and debris scripts in a running game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "code/qjrvalue.h"
#include "code/random.h"
#include "code/random_functions.h"
#include "game_world.h"
#include "runner/instance/instance_commands.h"

namespace {

using namespace meteorax;

// Each test starts in the play room with its single ship in `ship`.
class Playfield : public GameWorld {
 protected:
  void SetUp() override {
    GameWorld::SetUp();
    StartPlaying();
    ship = Ship();
    ASSERT_NE(ship, nullptr);
  }
  static CInstance* Ship() {
    const std::vector<CInstance*> ships = Instances(kObjectShip);
    // Zero or several ships give null, which fails SetUp.
    return ships.size() == 1 ? ships[0] : nullptr;
  }
  // Creates the instance on the instances layer at (x, y).
  static CInstance* Make(int object, float x, float y) { return Command_Create_Layer(object, x, y, kInstancesLayer); }
  static std::set<CInstance*> Set(const std::vector<CInstance*>& v) { return {v.begin(), v.end()}; }
  // The instances of an object that are not in `before`.
  static std::vector<CInstance*> Added(int object, const std::set<CInstance*>& before) {
    std::vector<CInstance*> added;
    for (CInstance* i : Instances(object))
      if (before.count(i) == 0) added.push_back(i);
    return added;
  }
  // Holds the keys for one frame.
  static void Hold(std::initializer_list<int> keys) {
    // The press lands before the frame and the release after it, so the key is down for exactly
    // one step.
    for (int k : keys) IO_Feed_KeyPress(k);
    Frame();
    for (int k : keys) IO_Feed_KeyRelease(k, false);
  }

  CInstance* ship = nullptr;
};

TEST_F(Playfield, ArrowKeysTurnAndThrustTheShip) {
  struct Case {
    int key;
    double angle;      // image_angle after one step from 0
    double direction;  // direction of travel after one step from rest
    double speed;
  } const cases[] = {
      {37, 4, 0, 0}, {39, -4, 0, 0}, {38, 0, 0, 0.05}, {40, 0, 180, 0.05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Each case starts from angle 0 at rest so its step is measured alone.
    SetField(ship, "image_angle", 0);
    SetField(ship, "speed", 0);
    SetField(ship, "direction", 0);
    Hold({c.key});
    EXPECT_DOUBLE_EQ(Field(ship, "image_angle"), c.angle);
    EXPECT_NEAR(Field(ship, "speed"), c.speed, 1e-6);
    // At speed 0 the direction is not checked.
    if (c.speed > 0) {
      EXPECT_NEAR(Field(ship, "direction"), c.direction, 1e-4);
    }
  }
  // Neither the angle nor the speed is limited.
  SetField(ship, "image_angle", 358);
  Hold({37});
  // 358 + 4 gives 362, not 2.
  EXPECT_DOUBLE_EQ(Field(ship, "image_angle"), 362);
}

TEST_F(Playfield, SpaceFiresOneLaserFromTheShipAlongItsTurnedAngle) {
  SetField(ship, "image_angle", 0);
  const double x = Field(ship, "x"), y = Field(ship, "y");
  IO_Feed_KeyPress(37);
  // Left is held during the same step, so the laser leaves along the turned angle: 0 + 4 = 4.
  Hold({32});
  IO_Feed_KeyRelease(37, false);
  const std::vector<CInstance*> lasers = Instances(kObjectLaser);
  ASSERT_EQ(lasers.size(), 1u);
  // xstart and ystart equal the ship's position read before the step.
  EXPECT_EQ(Field(lasers[0], "xstart"), x);
  EXPECT_EQ(Field(lasers[0], "ystart"), y);
  EXPECT_EQ(Field(lasers[0], "speed"), 8);
  EXPECT_EQ(Field(lasers[0], "direction"), 4);
  const std::vector<CNoise*> shots = Voices(kSoundLaser);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0]->m_priority, 1.0f);
  EXPECT_FALSE(shots[0]->m_loop);
  // A new press fires again; holding space does not.
  IO_Feed_KeyPress(32);
  Frame();
  Frame();
  IO_Feed_KeyRelease(32, false);
  EXPECT_EQ(Instances(kObjectLaser).size(), 2u);
}

TEST_F(Playfield, TheShipWrapsOnceHalfItsWidthIsPastAnEdge) {
  SetField(ship, "speed", 0);
  // 768 + 8 is half the 16-wide ship past the right edge, which is not yet past it.
  SetField(ship, "x", 768 + 8);  // exactly half its width out: stays
  Frame();
  EXPECT_EQ(Field(ship, "x"), 776);
  SetField(ship, "x", 768 + 9);
  Frame();
  // 777 moves by the room width plus the ship width: 777 - 768 - 16 = -7.
  EXPECT_EQ(Field(ship, "x"), 777 - 768 - 16);
}

TEST_F(Playfield, ARockHittingTheShipCostsAScoreAndALifeAndBurstsTheShip) {
  CInstance* controller = Controller();
  CInstance* rock = Instances(kObjectRock)[0];
  const double x = Field(ship, "x"), y = Field(ship, "y");
  // Runs the collision script directly, with the ship as self and the rock as other.
  RunCode(kCodeShipCollisionRock, ship, rock);
  // A fresh play room's score 0 minus 50 gives -50; lives drop from 3 to 2.
  EXPECT_EQ(Field(controller, "score"), -50);
  EXPECT_EQ(Field(controller, "lives"), 2);
  // Alarm 1 is the 60-step respawn the playback test waits out.
  EXPECT_EQ(Field(controller, "alarm", 1), 60);
  const std::vector<CNoise*> bangs = Voices(kSoundShipExplodes);
  ASSERT_EQ(bangs.size(), 1u);
  EXPECT_EQ(bangs[0]->m_priority, 1.0f);
  EXPECT_FALSE(bangs[0]->m_loop);
  EXPECT_TRUE(ship->IsMarked());
  EXPECT_FALSE(rock->IsMarked());
  const std::vector<CInstance*> debris = Instances(kObjectDebris);
  // Every piece of debris starts at the ship's position.
  ASSERT_EQ(debris.size(), 200u);
  for (CInstance* d : debris) ASSERT_TRUE(Field(d, "x") == x && Field(d, "y") == y);
}

TEST_F(Playfield, TheLastLifeSetsNoRespawnAndTheNextStepLoses) {
  CInstance* controller = Controller();
  SetField(controller, "lives", 1);
  RunCode(kCodeShipCollisionRock, ship, Instances(kObjectRock)[0]);
  EXPECT_EQ(Field(controller, "lives"), 0);
  // -1 leaves alarm 1 unset, so no ship returns after the last life.
  EXPECT_EQ(Field(controller, "alarm", 1), -1);
  EXPECT_EQ(Instances(kObjectDebris).size(), 200u);
  Frame();
  EXPECT_EQ(Current_Room, kRoomLose);
}

TEST_F(Playfield, ALaserSplitsARockByItsSizeAndScoresIt) {
  struct Case {
    int sprite;
    double speed;
    int points;
    int pieces;
    int pieceSprite;
  } const cases[] = {{3, 1, 10, 2, 2}, {2, 2, 20, 2, 1}, {1, 3, 30, 0, 0}};
  CInstance* controller = Controller();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sprite);
    CInstance* rock = Make(kObjectRock, 100, 120);
    SetField(rock, "sprite_index", c.sprite);
    SetField(rock, "speed", c.speed);
    CInstance* laser = Make(kObjectLaser, 100, 120);
    const double score = Field(controller, "score");
    // Snapshots taken before the hit so Added finds only what it created.
    const std::set<CInstance*> rocks = Set(Instances(kObjectRock)), debris = Set(Instances(kObjectDebris));
    const size_t hits = Voices(kSoundRockHit).size();
    RunCode(kCodeLaserCollisionRock, laser, rock);
    EXPECT_TRUE(laser->IsMarked());
    EXPECT_TRUE(rock->IsMarked());
    EXPECT_EQ(Field(controller, "score"), score + c.points);
    const std::vector<CInstance*> pieces = Added(kObjectRock, rocks);
    ASSERT_EQ(pieces.size(), static_cast<size_t>(c.pieces));
    for (CInstance* p : pieces) {
      EXPECT_EQ(Field(p, "sprite_index"), c.pieceSprite);
      // Each piece moves one faster than its parent, for example speed 1 to 2 in the first case.
      EXPECT_EQ(Field(p, "speed"), c.speed + 1);
      EXPECT_EQ(Field(p, "x"), 100);
      EXPECT_EQ(Field(p, "y"), 120);
    }
    EXPECT_EQ(Added(kObjectDebris, debris).size(), 50u);
    EXPECT_EQ(Voices(kSoundRockHit).size(), hits + 1);

    // A second laser on the same rock in the same step finds it gone.
    CInstance* second = Make(kObjectLaser, 100, 120);
    const std::set<CInstance*> after = Set(Instances(kObjectDebris));
    RunCode(kCodeLaserCollisionRock, second, rock);
    EXPECT_EQ(Field(controller, "score"), score + c.points);
    EXPECT_TRUE(Added(kObjectDebris, after).empty());
    // Ends the step so the marked instances are gone before the next case creates its own.
    Frame();
  }
}

TEST_F(Playfield, ARockDrawsItsSizeDirectionAndAngleInThatOrder) {
  // Seeding twice with 0 makes the reference calls draw the same sequence the rock's creation
  // drew.
  InitRandom(0);
  CInstance* rock = Make(kObjectRock, 10, 10);
  InitRandom(0);
  QJRValue one = QJRValue::Real(1), two = QJRValue::Real(2), three = QJRValue::Real(3), chosen;
  QJRValue* choices[] = {&one, &two, &three};
  // The draws are repeated in order (size, then direction, then angle), since each draw advances
  // the generator.
  QJZSL_choose(chosen, 3, choices);
  const int direction = QJZSL_irandom_range(0, 359);
  const int angle = QJZSL_irandom_range(0, 359);
  EXPECT_EQ(Field(rock, "sprite_index"), REAL_RValue(&chosen));
  EXPECT_EQ(Field(rock, "direction"), direction);
  EXPECT_EQ(Field(rock, "image_angle"), angle);
  EXPECT_EQ(Field(rock, "speed"), 1);
}

TEST_F(Playfield, ALaserLeavingTheRoomIsDestroyed) {
  CInstance* inside = Make(kObjectLaser, 300, 300);
  // The laser at 766 moves right and leaves the room in this step; the one at 300 moves up and
  // stays.
  CInstance* leaving = Make(kObjectLaser, 766, 300);
  SetField(inside, "direction", 90);
  SetField(leaving, "direction", 0);
  Frame();
  const std::vector<CInstance*> lasers = Instances(kObjectLaser);
  EXPECT_EQ(lasers, std::vector<CInstance*>{inside});
}

TEST_F(Playfield, DebrisFadesAndDiesInItsHundredAndFirstStep) {
  CInstance* d = Make(kObjectDebris, 300, 100);
  EXPECT_EQ(Field(d, "image_alpha"), 1);
  EXPECT_EQ(Field(d, "speed"), 1);
  for (int step = 1; step <= 100; ++step) Frame();
  // After 100 steps the debris remains, faded to almost nothing but not zero.
  ASSERT_EQ(Instances(kObjectDebris), std::vector<CInstance*>{d});
  EXPECT_GT(Field(d, "image_alpha"), 0);
  EXPECT_LT(Field(d, "image_alpha"), 1e-5);
  Frame();
  // The 101st step removes it.
  EXPECT_TRUE(Instances(kObjectDebris).empty());
}

}  // namespace
