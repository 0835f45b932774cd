// The game step: its pass order and early stop, the deferred list changes, animation, movement and the
// window-resize event.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/timing.h"
#include "gameplay/path.h"
#include "physics/physics_world.h"
#include "runner/instance/instance_animate.h"
#include "runner/step/event_pass.h"
#include "runner/step/game_step.h"
#include "step_world.h"

namespace {

using GameStep = StepWorld;

// Object 0 with a handler for each event the step raises, code = position in this table.
constexpr struct {
  int type, number;
} kStepEvents[] = {
    {EVENT_STEP, STEP_BEGIN}, {EVENT_ALARM, 0}, {EVENT_STEP, STEP_NORMAL}, {EVENT_OTHER, OTHER_OUTSIDE_ROOM},
    {EVENT_STEP, STEP_END},   {EVENT_DRAW, DRAW_WINDOW_RESIZE},
};

TEST_F(GameStep, PassesRunInOrderAndARoomChangeEndsTheStep) {
  CObjectTW* o = Object(0);
  for (int i = 0; i < 6; ++i) On(o, kStepEvents[i].type, kStepEvents[i].number, i);
  Lists();
  CInstance* inst = Make(0, 50, 50);
  inst->SetTimer(0, 1);
  inst->SetHspeed(100);  // movement takes it outside before the outside pass
  DoAStep();
  EXPECT_EQ(Codes(), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(inst->i_xprevious, 50.0f);
  EXPECT_EQ(inst->i_x, 150.0f);
  EXPECT_EQ(Cursor_Subimage, 1);
  // The cursor frame wraps to 0 at the top of its range (a loaded or script-set value) instead of overflowing.
  Cursor_Subimage = INT32_MAX;
  DoAStep();
  EXPECT_EQ(Cursor_Subimage, 0);
  Cursor_Subimage = 1;

  // A room change requested by the step event: nothing after that pass's apply runs.
  Calls().clear();
  inst->SetPosition(50, 50);
  inst->m_InstFlags &= ~INSTANCE_FLAG_OUTSIDE;
  Hook(2) = [](CInstance* self, CInstance*) {
    self->i_depth = 7;
    g_InstanceChangeDepth.Add(self);
    New_Room = 3;
  };
  DoAStep();
  EXPECT_EQ(Codes(), (std::vector<int>{0, 2}));
  EXPECT_EQ(inst->i_x, 50.0f) << "no movement";
  EXPECT_EQ(inst->m_fSortedDepth, 7.0f) << "the step event's pass was applied";
  EXPECT_EQ(Cursor_Subimage, 1);
}

TEST_F(GameStep, AResizeRequestIsServedAtTheStartOfTheNextStep) {
  CObjectTW* o = Object(0);
  for (int i = 0; i < 6; ++i) On(o, kStepEvents[i].type, kStepEvents[i].number, i);
  Lists();
  Make(0, 50, 50);
  Hook(2) = [](CInstance*, CInstance*) { Run_ResizeEvent(640, 480); };
  DoAStep();
  EXPECT_EQ(Codes(), (std::vector<int>{0, 2, 4}));
  Calls().clear();
  Hook(2) = nullptr;
  DoAStep();
  EXPECT_EQ(Codes(), (std::vector<int>{5, 0, 2, 4}));
  EXPECT_EQ(Calls()[0].type, EVENT_DRAW);
  EXPECT_FALSE(g_DoResizeEvent);
}

TEST_F(GameStep, TheTimeLinePassRunsOnlyWhenAnInstanceRunsATimeLine) {
  Object(0);
  CInstance* inst = Make(0);
  // Every pass takes one value of the creation counter: the time-line pass adds one.
  int64_t before = CInstance::ms_CurrentCreateCounter;
  DoAStep();
  const int64_t without = CInstance::ms_CurrentCreateCounter - before;
  inst->m_InstFlags |= INSTANCE_FLAG_TIMELINE_RUNNING;
  before = CInstance::ms_CurrentCreateCounter;
  DoAStep();
  EXPECT_EQ(CInstance::ms_CurrentCreateCounter - before, without + 1);
}

TEST_F(GameStep, AnimationWrapsOnceAndRaisesAnimationEnd) {
  const int four = Sprite(4);
  CObjectTW* animated = Object(0);
  animated->m_spriteindex = four;
  On(animated, EVENT_OTHER, OTHER_ANIMATION_END, 0);
  On(Object(1), EVENT_OTHER, OTHER_ANIMATION_END, 0);  // no sprite: no images
  const struct {
    int object;
    bool layerModel;
    float playback;
    int playbackType;
    float index, speed, after;
    size_t events;
  } cases[] = {
      {0, false, 1, 1, 3.5f, 1, 0.5f, 1},
      {0, false, 1, 1, -0.5f, 0, 3.5f, 1},
      {0, false, 1, 1, 7.5f, 1, 4.5f, 1},  // once, not modulo
      {0, false, 1, 1, 1, 1, 2, 0},
      {1, false, 1, 1, 3.5f, 1, 4.5f, 0},  // no images: no wrap, no event
      {0, true, 2, 1, 0, 0.5f, 1, 0},      // per game frame: + 2 x 0.5
      {0, true, 30, 0, 0, 1, 0.5f, 0},     // per second at 60 frames per second
  };
  g_GameTimer.SetFrameRate(60);
  for (const auto& c : cases) {
    g_isVorn = c.layerModel;
    CSprite* sprite = Sprite_Data(four);
    sprite->m_playbackSpeed = c.playback;
    sprite->m_playbackSpeedType = c.playbackType;
    CInstance* inst = Make(c.object);
    inst->i_imageindex = c.index;
    inst->i_imagespeed = c.speed;
    Calls().clear();
    Instance_Animate(inst);
    EXPECT_EQ(inst->i_imageindex, c.after) << "index " << c.index << " object " << c.object;
    EXPECT_EQ(Calls().size(), c.events) << "index " << c.index << " object " << c.object;
  }
  g_GameTimer.SetFrameRate(0);
}

TEST_F(GameStep, LegacyDepthChangesLandAfterEqualDepths) {
  Object(0);
  std::vector<CInstance*> made;
  for (float depth : {0.0f, 10.0f, 10.0f, 20.0f}) {
    CInstance* inst = Make(0);
    inst->i_depth = inst->m_fSortedDepth = depth;
    made.push_back(inst);
  }
  CInstance* moved = made[0];
  moved->i_depth = 10;
  g_InstanceChangeDepth.Add(moved);
  UpdateActiveLists();
  EXPECT_EQ(ActiveIds(), (std::vector<int>{made[1]->i_id, made[2]->i_id, moved->i_id, made[3]->i_id}));
  EXPECT_EQ(moved->m_fSortedDepth, 10.0f);
  EXPECT_EQ(room.m_Active.m_Count, 4);
  EXPECT_EQ(g_InstanceChangeDepth.count, 0);
}

TEST_F(GameStep, DeferredListsHoldNoDuplicatesAndForgetDestroyedInstances) {
  Object(0);
  CInstance* a = Make(0);
  CInstance* b = Make(0);
  for (List<CInstance*>* list : {&g_InstanceActivateDeactive, &g_InstanceChangeDepth, &g_InstanceChangeArray}) {
    list->Add(a);
    list->Add(b);
    list->Add(a);
    EXPECT_EQ(list->count, 2);
  }
  RemoveFromActiveLists(a);
  for (List<CInstance*>* list : {&g_InstanceActivateDeactive, &g_InstanceChangeDepth, &g_InstanceChangeArray}) {
    ASSERT_EQ(list->count, 1);
    EXPECT_EQ(list->items[0], b);
  }
  delete a;  // the room let go of it with the activation change: it is the test's to delete
  // Deleting an instance takes it off every list.
  room.m_Active.Remove(b);
  delete b;
  for (List<CInstance*>* list : {&g_InstanceActivateDeactive, &g_InstanceChangeDepth, &g_InstanceChangeArray})
    EXPECT_EQ(list->count, 0);
  // Room for 32 at first, doubled when full.
  for (int id = 0; id < 33; ++id) g_ParticleDepthChange.Add(id);
  EXPECT_EQ(g_ParticleDepthChange.count, 33);
  EXPECT_EQ(g_ParticleDepthChange.capacity, 64);
  UpdateActiveLists();
  EXPECT_EQ(g_ParticleDepthChange.count, 0);
  g_ParticleDepthChange.Free();
}

TEST_F(GameStep, MovementRaisesEndOfPathOnlyForInstancesOlderThanThePass) {
  auto* path = new CPath();  // (0, 0) - (10, 0)
  path->SetClosed(false);
  path->AddPoint(0, 0, 100);
  path->AddPoint(10, 0, 100);
  Path_Insert(0, path);
  On(Object(0), EVENT_OTHER, OTHER_END_OF_PATH, 0);
  CInstance* old = Make(0);
  old->Assign_Path(0, 20, 1, 0, false, 0);  // reaches the end in one step
  Make(0);  // after it, so that the pass reaches an instance appended while it runs
  CInstance* made = nullptr;
  Hook(0) = [&](CInstance*, CInstance*) {
    made = Make(0);
    made->Assign_Path(0, 20, 1, 0, false, 0);
  };
  EXPECT_FALSE(HandleInstanceMovement(true));
  EXPECT_EQ(Selves(), (std::vector<int>{old->i_id}));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->i_x, 10.0f) << "it moved to the end of its path all the same";
}

}  // namespace

namespace {

TEST_F(GameStep, CollisionsRunUnlessThePhysicsWorldMovedTheInstances) {
  const int sprite = Sprite(1);
  CObjectTW* o = Object(0);
  o->m_spriteindex = sprite;
  On(o, EVENT_COLLISION, 0, 0);
  On(o, EVENT_STEP, STEP_END, 1);
  Lists();
  Make(0, 50, 50);
  Make(0, 60, 50);
  DoAStep();
  // Collision events (how many per pair is the collision pass's business), then the end step.
  const std::vector<int> codes = Codes();
  ASSERT_GE(codes.size(), 4u);
  EXPECT_EQ(std::vector<int>(codes.end() - 2, codes.end()), (std::vector<int>{1, 1}));
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 0), static_cast<long>(codes.size() - 2));
  CPhysicsWorld world(0.1f, 60);
  room.m_pPhysicsWorld = &world;
  Calls().clear();
  DoAStep();
  EXPECT_EQ(Codes(), (std::vector<int>{1, 1})) << "no collision pass; the end step still runs";
  room.m_pPhysicsWorld = nullptr;
}

TEST_F(GameStep, TheStepDrawsTheRoomWhenDrawingIsAutomatic) {
  CObjectTW* o = Object(0);
  On(o, EVENT_DRAW, 0, 0);
  Lists();
  CInstance* inst = Make(0, 50, 50);
  inst->m_InstFlags |= INSTANCE_FLAG_VISIBLE;
  // A depth change asked for by the draw event lands before the step ends.
  Hook(0) = [](CInstance* self, CInstance*) {
    self->i_depth = 3;
    g_InstanceChangeDepth.Add(self);
  };
  DoAStep();
  EXPECT_EQ(Codes(), (std::vector<int>{0}));
  EXPECT_EQ(inst->m_fSortedDepth, 3.0f);
  Calls().clear();
  Draw_Automatic = false;
  DoAStep();
  Draw_Automatic = true;
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
