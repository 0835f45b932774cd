// Instances whose sprite is a skeleton sprite over the hero fixture: frame counts and the image index,
// copies and sprite changes, the skeleton's box in the collision preparation and the collision tree, and
// "other" events 58 and 59 run as object events, including a sprite change from inside event 58.
#include "skeleton/skeleton_instance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resource/game_options.h"
#include "runner/async_test_world.h"
#include "runner/collision/collision.h"
#include "runner/event/event_context.h"
#include "runner/event/event_state.h"
#include "runner/load/game_flags.h"
#include "runner/hooks/skeleton_instance_hooks.h"
#include "skeleton/atlas.h"
#include "skeleton/engine_hooks.h"
#include "skeleton/skeleton.h"
#include "skeleton/skeleton_bounds.h"
#include "skeleton/skeleton_json.h"
#include "support/ds_map_keys.h"
#include "support/sprite_table.h"
#include "support/temp_directory.h"
#include "support/shared_state.h"

namespace {

// Turns a test sprite into a skeleton sprite holding the hero fixture.
void MakeSkeletal(CSprite* sprite) {
  sprite->m_type = SPRITE_TYPE_SKELETON;
  sprite->m_numb = 1;
  auto* skeleton = new CSkeletonSprite();
  std::string atlas = ReadFileBytes(std::string(MX_FIXTURES_DIR) + "/skeleton/hero.atlas");
  skeleton->m_pAtlas = spAtlas_create(atlas.data(), static_cast<int>(atlas.size()), "", nullptr);
  skeleton->m_pSkeletonJson = spSkeletonJson_create(skeleton->m_pAtlas);
  const std::string json = ReadFileBytes(std::string(MX_FIXTURES_DIR) + "/skeleton/hero.json");
  skeleton->m_pSkeletonData = spSkeletonJson_readSkeletonData(skeleton->m_pSkeletonJson, json.c_str());
  ASSERT_NE(skeleton->m_pSkeletonData, nullptr);
  sprite->m_pSkeletonSprite = skeleton;
}

class SkeletonInstances : public ::testing::Test {
 protected:
  void SetUp() override {
    spRuntime_reset();
    INITIALIZE_Skeleton_Instances();
    g_isVorn = false;  // older data: the room speed (30) is the rate
    // Sprite 0: a bitmap sprite of 3 frames; sprites 1 and 2: skeleton sprites.
    AddTestSprite(32, 32, 16, 3);
    for (int i = 0; i < 2; ++i) MakeSkeletal(AddTestSprite(32, 32, 16, 3));
    object = async.Object(0, {kSkeletonEventAnimationUpdate, kSkeletonEventAnimationEvent}, 0);
    inst = async.world.Make(100001, object);
    AsyncWorld::BuildLists();
    CompiledEvents::Hooks()[0] = [](CInstance* self, CInstance* other) {
      EXPECT_EQ(self, other);
      if (Current_Event_Number == kSkeletonEventAnimationEvent) {
        eventData.push_back(g_Generic_EventData);
        names.push_back(MapValueText(g_Generic_EventData, "name"));
        if (onAnimationEvent) onAnimationEvent(self);
      }
      if (Current_Event_Number == kSkeletonEventAnimationUpdate && onUpdate) onUpdate(self);
    };
  }
  void TearDown() override {
    CSkeletonSprite::ms_drawInstance = nullptr;
    option_use_fast_collision = false;
    CleanCollisions();
    eventData.clear();
    names.clear();
    onUpdate = nullptr;
    onAnimationEvent = nullptr;
    async.world.Clear();
    Sprite_Init();
    ResetSharedState();
  }
  static int Count(int number) {
    int n = 0;
    for (const CompiledEvents::Call& c : CompiledEvents::Calls()) n += c.number == number ? 1 : 0;
    return n;
  }
  // The box the skeleton's bounds give at the instance's pose (each side + 0.5, truncated).
  static InstanceBBox BoundsBox(const CInstance* i) {
    const spSkeletonBounds* b = i->m_pSkeletonAnimation->m_pBounds;
    return {static_cast<int32_t>(b->minX + 0.5f), static_cast<int32_t>(b->minY + 0.5f),
            static_cast<int32_t>(b->maxX + 0.5f), static_cast<int32_t>(b->maxY + 0.5f)};
  }

  static std::vector<int> eventData;
  static std::vector<std::string> names;
  static std::function<void(CInstance*)> onUpdate;
  static std::function<void(CInstance*)> onAnimationEvent;
  AsyncWorld async;
  CObjectTW* object = nullptr;
  CInstance* inst = nullptr;
};
std::vector<int> SkeletonInstances::eventData;
std::vector<std::string> SkeletonInstances::names;
std::function<void(CInstance*)> SkeletonInstances::onUpdate;
std::function<void(CInstance*)> SkeletonInstances::onAnimationEvent;

bool SameBox(const InstanceBBox& a, const InstanceBBox& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(SkeletonInstances, ImageCountIndexCopyAndSpriteChange) {
  inst->SetSpriteIndex(1);
  ASSERT_NE(inst->m_pSkeletonAnimation, nullptr);
  EXPECT_EQ(inst->GetImageNumber(), 30.0f);  // walk: 1 second at room speed 30
  inst->i_imageindex = 4;
  inst->m_pSkeletonAnimation->m_lastFrame = 3;
  EXPECT_EQ(inst->GetImageIndex(), 4.0f);  // first sight of the count: nothing rescaled
  inst->m_pSkeletonAnimation->SelectAnimation("idle");
  inst->m_pSkeletonAnimation->m_lastFrame = 3;
  EXPECT_EQ(inst->GetImageIndex(), 8.0f);  // 30 -> 60 frames: index and last frame doubled once
  EXPECT_EQ(inst->m_pSkeletonAnimation->m_lastFrame, 6.0f);
  EXPECT_EQ(inst->GetImageIndex(), 8.0f);
  // Newer data: the sprite's playback speed unless it counts frames per game frame.
  g_isVorn = true;
  Sprite_Data(1)->m_playbackSpeed = 12.0f;
  EXPECT_EQ(inst->GetImageNumber(), 24.0f);
  g_isVorn = false;

  // With a skeleton state every SetPosition marks the box, even to the same place.
  inst->Compute_BoundingBox(false);
  inst->SetPosition(inst->i_x, inst->i_y);
  EXPECT_NE(inst->m_InstFlags & INSTANCE_FLAG_BBOX_DIRTY, 0u);

  // A copy gets its own state; the same sprite again keeps the state; another sprite drops it.
  CInstance copy(0, 0, 100002, -2, false);
  copy.Assign(inst, false);
  ASSERT_NE(copy.m_pSkeletonAnimation, nullptr);
  EXPECT_NE(copy.m_pSkeletonAnimation, inst->m_pSkeletonAnimation);
  EXPECT_STREQ(copy.m_pSkeletonAnimation->GetAnimation(0), "idle");
  CSkeletonInstance* state = inst->m_pSkeletonAnimation;
  inst->SetSpriteIndex(1);
  EXPECT_EQ(inst->m_pSkeletonAnimation, state);
  inst->SetSpriteIndex(0);
  EXPECT_EQ(inst->m_pSkeletonAnimation, nullptr);
  EXPECT_EQ(inst->GetImageNumber(), 3.0f);
  EXPECT_EQ(inst->i_imageindex, 0.0f);  // index 8 >= 3 frames
}

TEST_F(SkeletonInstances, TheSkeletonGivesTheCollisionBox) {
  inst->SetSpriteIndex(1);
  inst->SetPosition(200, 100);
  inst->Collision_Point(0, 0, false);  // the preparation poses the skeleton with the instance
  const InstanceBBox skeletal = BoundsBox(inst);
  EXPECT_TRUE(SameBox(inst->i_bbox, skeletal));
  EXPECT_LT(skeletal.left, 200);
  EXPECT_GT(skeletal.right, 200);
  EXPECT_NE(inst->m_InstFlags & INSTANCE_FLAG_PRECISE, 0u);
  EXPECT_EQ(inst->m_InstFlags & INSTANCE_FLAG_BBOX_DIRTY, 0u);
  EXPECT_GE(Count(kSkeletonEventAnimationUpdate), 1);
  EXPECT_EQ(CSkeletonSprite::ms_drawInstance, nullptr);  // restored

  // The collision tree takes the skeleton's box as well.
  option_use_fast_collision = true;
  inst->m_InstFlags |= INSTANCE_FLAG_SOLID;
  inst->SetPosition(300, 100);
  CollisionMarkDirty(inst);
  UpdateTree();
  EXPECT_TRUE(SameBox(inst->i_bbox, BoundsBox(inst)));
  EXPECT_GT(inst->i_bbox.left, 250);
  EXPECT_NE(inst->m_InstFlags & INSTANCE_FLAG_IN_COLLISION_TREE, 0u);

  // Without bounding boxes the sprite's box stays.
  inst->m_pSkeletonAnimation->SetAttachment("hitbox", nullptr, false);
  inst->m_InstFlags &= ~INSTANCE_FLAG_PRECISE;
  inst->SetPosition(100, 100);
  CollisionMarkDirty(inst);
  UpdateTree();
  EXPECT_TRUE(SameBox(inst->i_bbox, (InstanceBBox{84, 84, 115, 115})));
  EXPECT_EQ(inst->m_InstFlags & INSTANCE_FLAG_PRECISE, 0u);
}

TEST_F(SkeletonInstances, AnimationEventsRunWithTheirMap) {
  inst->SetSpriteIndex(1);
  CSkeletonInstance* s = inst->m_pSkeletonAnimation;
  CSkeletonSprite::ms_drawInstance = inst;
  s->SetAnimationTransform(1, 0, 0, 1, 1, 0, inst, nullptr);  // "step" at time 0
  CSkeletonSprite::ms_drawInstance = nullptr;
  ASSERT_EQ(names, std::vector<std::string>{"step"});
  EXPECT_GE(eventData[0], 0);
  EXPECT_EQ(g_Generic_EventData, -1);
  EXPECT_EQ(GetDsMap(eventData[0]), nullptr);  // destroyed after the event
  EXPECT_EQ(Count(kSkeletonEventAnimationUpdate), 1);
}

TEST_F(SkeletonInstances, SpriteChangeInsideEvent58LeavesThePoseSafe) {
  inst->SetSpriteIndex(1);
  CSkeletonInstance* old = inst->m_pSkeletonAnimation;
  onUpdate = [](CInstance* self) {
    if (self->i_spriteindex == 1) self->SetSpriteIndex(2);
  };
  CSkeletonSprite::ms_drawInstance = inst;
  old->SetAnimationTransform(5, 10, 10, 1, 1, 0, inst, nullptr);  // ASan reports any use of the freed state
  CSkeletonSprite::ms_drawInstance = nullptr;
  EXPECT_EQ(inst->i_spriteindex, 2);
  ASSERT_NE(inst->m_pSkeletonAnimation, nullptr);
  EXPECT_NE(inst->m_pSkeletonAnimation, old);
  // The same switch from an animation event (raised while the state applies its animation).
  onUpdate = nullptr;
  onAnimationEvent = [](CInstance* self) { self->SetSpriteIndex(self->i_spriteindex == 1 ? 2 : 1); };
  names.clear();
  CSkeletonInstance* drawn = inst->m_pSkeletonAnimation;
  const size_t updates = static_cast<size_t>(Count(kSkeletonEventAnimationUpdate));
  CSkeletonSprite::ms_drawInstance = inst;
  drawn->SetAnimationTransform(1, 10, 10, 1, 1, 0, inst, nullptr);  // "step" at time 0
  CSkeletonSprite::ms_drawInstance = nullptr;
  EXPECT_EQ(names.size(), 1u);
  EXPECT_EQ(inst->i_spriteindex, 1);
  EXPECT_EQ(static_cast<size_t>(Count(kSkeletonEventAnimationUpdate)),
            updates);  // no event 58 for a dropped state
  onAnimationEvent = nullptr;
  onUpdate = [](CInstance* self) {
    if (self->i_spriteindex == 1) self->SetSpriteIndex(2);
  };

  // The collision preparation survives the same switch.
  inst->SetSpriteIndex(1);
  inst->Collision_Point(0, 0, false);
  EXPECT_EQ(inst->i_spriteindex, 2);
}

}  // namespace
