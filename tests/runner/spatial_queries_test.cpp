// Spatial queries: the choice of scan or tree path, first hits and list forms in both modes, nearest and
// furthest, place_free/place_empty/place_meeting, instance_number, and the neutral results without a room.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>

#include "data/ds_list.h"
#include "runner/collision/spatial_queries.h"
#include "runner/object/object_load.h"
#include "support/query_world.h"

namespace {

std::set<CInstance*> Hits(const CDS_List& list) {
  std::set<CInstance*> hits;
  for (int i = 0; i < list.Size(); ++i) {
    EXPECT_EQ(list.GetValue(i)->kind & 0xFFFFFF, static_cast<uint32_t>(VALUE_PTR));
    hits.insert(static_cast<CInstance*>(list.GetValue(i)->ptr));
  }
  return hits;
}

class SpatialQueries : public ::testing::Test {
 protected:
  void SetUp() override { MemoryManager::Init(); }
};

TEST_F(SpatialQueries, PathChoice) {
  QueryWorld world(true);
  world.Object(0);                     // plain type: no collision event
  world.Object(1, 0, 0);               // child of 0
  world.Object(2);                     // no instances
  world.Object(3, OBJECT_FLAG_COLLISION_EVENT);
  PatchParents();
  CInstance* child = world.Make(1, 100, 100, false);
  CObjectTW* type = nullptr;
  EXPECT_EQ(ShouldUseFastCollision(child->i_id, &type), 2);
  EXPECT_EQ(ShouldUseFastCollision(7, &type), -1);
  EXPECT_EQ(type, nullptr);
  EXPECT_EQ(ShouldUseFastCollision(2, &type), -1);
  EXPECT_EQ(ShouldUseFastCollision(0, &type), 2);  // no tree yet
  EXPECT_NE(type, nullptr);

  // With a tree: the type and its descendants become tracked and their instances enter it, once.
  world.Make(3, 500, 500);
  ASSERT_NE(g_tree, nullptr);
  EXPECT_EQ(ShouldUseFastCollision(0, &type), 1);  // counted through the child's instance
  EXPECT_NE(g_ObjectHash.Find(0)->m_Flags & OBJECT_FLAG_COLLISION_TRACKED, 0u);
  EXPECT_NE(g_ObjectHash.Find(1)->m_Flags & OBJECT_FLAG_COLLISION_TRACKED, 0u);
  EXPECT_NE(child->m_InstFlags & INSTANCE_FLAG_IN_COLLISION_TREE, 0u);
  EXPECT_EQ(ShouldUseFastCollision(0, &type), 1);
  EXPECT_EQ(g_tree->m_root->m_count, 2);  // not inserted again

  // A type with fewer instances than the tree has levels is scanned.
  for (int i = 0; i < 60; ++i) world.Make(3, static_cast<float>(i * 40), 1000);
  ASSERT_GE(g_tree->m_root->m_level, 2);
  world.Object(4);
  world.Make(4, 0, 0, false);
  EXPECT_EQ(ShouldUseFastCollision(4, &type), 2);

  // Tree mode off: always the scan.
  option_use_fast_collision = false;
  EXPECT_EQ(ShouldUseFastCollision(0, &type), 2);
  EXPECT_EQ(ShouldUseFastCollision(-3, &type), 2);
}

TEST_F(SpatialQueries, AllInstancesSwitchInsertsOnce) {
  QueryWorld world(true);
  world.Object(0);
  CInstance* a = world.Make(0, 100, 100, false);
  EXPECT_EQ(ShouldUseFastCollision(-3, nullptr), 1);
  EXPECT_TRUE(g_fast_collision_add_all_objects);
  EXPECT_NE(a->m_InstFlags & INSTANCE_FLAG_IN_COLLISION_TREE, 0u);
  CInstance* later = world.Make(0, 200, 200, false);
  EXPECT_EQ(ShouldUseFastCollision(-3, nullptr), 1);
  EXPECT_EQ(later->m_InstFlags & INSTANCE_FLAG_IN_COLLISION_TREE, 0u);
  EXPECT_EQ(Command_CollisionRectangle(nullptr, 90, 90, 110, 110, -3, false, false, nullptr), a);
  EXPECT_TRUE(g_fast_collision_add_all_objects);  // stays on until the room is cleared
}

TEST_F(SpatialQueries, FirstHitsAndListsInBothModes) {
  for (bool tree : {false, true}) {
    SCOPED_TRACE(tree ? "tree" : "scan");
    QueryWorld world(tree);
    world.Object(0, OBJECT_FLAG_COLLISION_EVENT);
    world.Object(1, OBJECT_FLAG_COLLISION_EVENT);
    std::set<CInstance*> inRect;
    for (int i = 0; i < 20; ++i) {
      CInstance* inst = world.Make(i % 2, static_cast<float>(i * 20), 100);
      if (i % 2 == 0 && i * 20 - 16 <= 200 && i * 20 + 15 >= 50) inRect.insert(inst);
    }
    CInstance* me = world.made[4];
    // The first hit: list order on the scan, tree order on the tree path.
    CInstance* first = Command_CollisionRectangle(me, 50, 90, 200, 110, 0, false, false, nullptr);
    ASSERT_NE(first, nullptr);
    if (tree) {
      std::vector<CInstance*> order;
      const int min[2] = {50, 90}, max[2] = {200, 110};
      g_tree->Search(min, max, [](CInstance* i, void* u) { return static_cast<std::vector<CInstance*>*>(u)->push_back(i), true; }, &order);
      auto firstOfType = std::find_if(order.begin(), order.end(), [](CInstance* i) { return i->i_objectindex == 0; });
      EXPECT_EQ(first, *firstOfType);
    } else {
      EXPECT_EQ(first, world.made[2]);  // the first of type 0 in list order that reaches x 50
    }
    // The list form gives every hit, the same set in both modes; not-me leaves the caller out.
    CDS_List all, notMe;
    EXPECT_EQ(Command_CollisionRectangle(me, 50, 90, 200, 110, 0, false, false, &all), nullptr);
    EXPECT_EQ(Hits(all), inRect);
    Command_CollisionRectangle(me, 50, 90, 200, 110, 0, false, true, &notMe);
    std::set<CInstance*> others = inRect;
    others.erase(me);
    EXPECT_EQ(Hits(notMe), others);
    CDS_List onLine;
    Command_CollisionLine(nullptr, 50, 100, 200, 100, 0, false, false, &onLine);
    EXPECT_EQ(Hits(onLine), inRect);
    // An id naming the caller with not-me: nothing.
    EXPECT_EQ(Command_CollisionPoint(me, me->i_x, me->i_y, me->i_id, true, true, nullptr), nullptr);
    EXPECT_EQ(Command_CollisionPoint(me, me->i_x, me->i_y, me->i_id, true, false, nullptr), me);
    EXPECT_EQ(Command_CollisionEllipse(nullptr, 70, 90, 90, 110, 0, false, false, nullptr), me);
  }
}

TEST_F(SpatialQueries, NearestAndFurthestKeepTheEarlierOfEqualDistances) {
  QueryWorld world(false);
  world.Object(0);
  CInstance* left = world.Make(0, 90, 0);
  CInstance* right = world.Make(0, 110, 0);
  CInstance* far = world.Make(0, 300, 0);
  CInstance* farOther = world.Make(0, -100, 0);
  EXPECT_EQ(Command_InstanceNearest(100, 0, 0), left);
  EXPECT_EQ(Command_InstanceFurthest(100, 0, -3), far);  // 200 either way: the earlier
  (void)right, (void)farOther;
  EXPECT_EQ(Command_InstanceNearest(100, 0, left->i_id), nullptr);
  EXPECT_EQ(Command_InstanceFurthest(100, 0, 5), nullptr);
  far->m_InstFlags |= INSTANCE_FLAG_MARKED;
  EXPECT_EQ(Command_InstanceFurthest(100, 0, 0), farOther);
}

TEST_F(SpatialQueries, FreeEmptyAndMeeting) {
  for (bool tree : {false, true}) {
    SCOPED_TRACE(tree ? "tree" : "scan");
    QueryWorld world(tree);
    world.Object(0);
    world.Object(1, OBJECT_FLAG_SOLID);
    CInstance* me = world.Make(0, 0, 0);
    world.Make(0, 100, 0);  // not solid
    CInstance* wall = world.Make(1, 300, 0);
    EXPECT_TRUE(Command_IsFree(me, 100, 0));
    EXPECT_FALSE(Command_IsFree(me, 290, 0));
    EXPECT_FALSE(Command_IsEmpty(me, 100, 0, -3));
    EXPECT_TRUE(Command_IsEmpty(me, 5, 0, -3));  // only itself there
    EXPECT_TRUE(Command_IsEmpty(me, 100, 0, 1));
    EXPECT_TRUE(Command_IsEmpty(me, 100, 0, 9));  // no such type
    // place_meeting: found, and the caller is back where it was with its box.
    me->Compute_BoundingBox(true);
    const InstanceBBox box = me->i_bbox;
    EXPECT_TRUE(Command_IsMeeting(me, 1, 295, 0));
    EXPECT_EQ(Command_InstancePlace(me, 295, 0, 1, nullptr), wall);
    EXPECT_FALSE(Command_IsMeeting(me, 1, 100, 0));
    EXPECT_EQ(me->i_x, 0.0f);
    // The box as its readers see it (recomputed while marked out of date) is the one before.
    if ((me->m_InstFlags & INSTANCE_FLAG_BBOX_DIRTY) != 0) me->Compute_BoundingBox(true);
    EXPECT_EQ(me->i_bbox.left, box.left);
    EXPECT_EQ(me->i_bbox.right, box.right);
    if (tree) {
      EXPECT_EQ(me->m_collisionDirtyLink.m_pList, &CollisionDirtyList());
    }
    CDS_List near, atWall;
    EXPECT_EQ(Command_InstancePlace(me, 105, 0, -3, &near), nullptr);
    EXPECT_EQ(Hits(near), std::set<CInstance*>{world.made[1]});
    Command_InstancePlace(me, 320, 0, -3, &atWall);
    EXPECT_EQ(Hits(atWall), std::set<CInstance*>{wall});
  }
}

TEST_F(SpatialQueries, InstanceNumberCountsPendingChangesAndPositionIsPrecise) {
  QueryWorld world(false);
  world.Object(0);
  world.Object(1);
  world.Make(0, 0, 0);
  CInstance* changing = world.Make(1, 0, 0);
  CInstance* waking = world.Make(1, 0, 0);
  world.Make(0, 0, 0)->m_InstFlags |= INSTANCE_FLAG_MARKED;
  EXPECT_EQ(Command_InstanceNumber(0), 1);
  changing->ChangeObjectIndex(0);
  waking->i_objectindex = 0;  // as an instance being activated whose object is 0
  InstanceQueue_Add(g_InstanceActivateDeactive, waking);
  EXPECT_EQ(Command_InstanceNumber(0), 3);
  EXPECT_EQ(Command_InstanceNumber(-3), 3);
  EXPECT_EQ(Command_InstanceNumber(changing->i_id), 1);
  EXPECT_EQ(Command_InstanceNumber(8), 0);

  // instance_position is precise: a pixel outside a precise mask misses.
  CSprite* masked = AddTestSprite(32, 32, 16, 1, true);
  masked->m_masks.assign(1, std::vector<uint8_t>(32 * 32, 0));
  masked->m_masks[0][0] = 1;  // only the top-left pixel
  CInstance* dot = world.Make(0, 500, 500);
  dot->SetSpriteIndex(1);
  EXPECT_EQ(Command_InstancePosition(484, 484, -3, nullptr), dot);
  EXPECT_FALSE(Command_ObjectAt(500, 500, -3));
  EXPECT_EQ(Command_CollisionPoint(nullptr, 500, 500, -3, false, false, nullptr), dot);

  // A data-file sprite's packed masks (4 bytes a row) are unpacked by the first precise query.
  static uint8_t packed[32 * 4] = {};
  packed[31 * 4 + 3] = 0x01;  // only the bottom-right pixel
  CSprite* filed = AddTestSprite(32, 32, 16, 1, true);
  filed->m_pMaskBase = packed;
  filed->m_numDataMasks = 1;
  CInstance* corner = world.Make(0, 700, 700);
  corner->SetSpriteIndex(2);
  EXPECT_EQ(Command_InstancePosition(700, 700, -3, nullptr), nullptr);
  EXPECT_EQ(Command_InstancePosition(715, 715, -3, nullptr), corner);
  EXPECT_TRUE(filed->MasksPresent());
}

TEST_F(SpatialQueries, NoRoomGivesNeutralResults) {
  QueryWorld world(true);
  world.Object(0, OBJECT_FLAG_SOLID);
  CInstance* a = world.Make(0, 0, 0);
  world.Make(0, 0, 0);
  Run_Room = nullptr;
  CDS_List list;
  EXPECT_EQ(Command_CollisionRectangle(a, -50, -50, 50, 50, -3, false, false, &list), nullptr);
  EXPECT_EQ(list.Size(), 0);
  EXPECT_EQ(Command_CollisionPoint(a, 0, 0, -3, false, true, nullptr), nullptr);
  EXPECT_EQ(Command_InstancePlace(a, 0, 0, -3, nullptr), nullptr);
  EXPECT_TRUE(Command_IsFree(a, 0, 0));
  EXPECT_TRUE(Command_IsEmpty(a, 0, 0, -3));
  EXPECT_EQ(Command_InstanceNumber(-3), 0);
  EXPECT_EQ(Command_InstanceNearest(0, 0, -3), nullptr);
  Run_Room = &world.room;
}

}  // namespace

namespace {

std::set<int> HitIds(const CDS_List& list) {
  std::set<int> ids;
  for (CInstance* inst : Hits(list)) ids.insert(inst->i_id);
  return ids;
}

// The tree is a broad phase only: for every query it must offer each instance the plain scan finds. Rounds
// of moved, scaled and turned instances (their boxes reach negative and fractional places) are queried both
// ways with fractional and negative edges.
TEST_F(SpatialQueries, TreeModeFindsWhatTheScanFinds) {
  QueryWorld world(true);
  world.Object(0, OBJECT_FLAG_COLLISION_EVENT);
  std::mt19937 rng(20261212);
  const auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  for (int i = 0; i < 60; ++i) world.Make(0, real(-300, 1100), real(-300, 1100));
  int mismatches = 0, queries = 0, hits = 0;
  for (int round = 0; round < 300; ++round) {
    option_use_fast_collision = true;  // the game moves its instances in tree mode
    for (CInstance* inst : world.made) {
      if (real(0, 1) < 0.3f) inst->SetPosition(real(-300, 1100), real(-300, 1100));
      if (real(0, 1) < 0.2f) inst->SetImageScaleX(real(-3, 3));
      if (real(0, 1) < 0.2f) inst->SetImageScaleY(real(0.2f, 3));
      if (real(0, 1) < 0.2f) inst->SetImageAngle(real(0, 360));
    }
    const float x1 = real(-400, 1200), y1 = real(-400, 1200);
    const float x2 = x1 + real(-300, 300), y2 = y1 + real(-300, 300);
    using Query = CInstance* (*)(CInstance*, float, float, float, float, int, bool, bool, CDS_List*);
    const std::pair<const char*, Query> shapes[] = {{"rectangle", Command_CollisionRectangle},
                                                    {"line", Command_CollisionLine},
                                                    {"ellipse", Command_CollisionEllipse}};
    for (const auto& [name, query] : shapes) {
      CDS_List tree, scan;
      option_use_fast_collision = true;
      query(nullptr, x1, y1, x2, y2, 0, true, false, &tree);
      option_use_fast_collision = false;
      query(nullptr, x1, y1, x2, y2, 0, true, false, &scan);
      ++queries;
      hits += scan.Size();
      if (HitIds(tree) != HitIds(scan)) {
        ++mismatches;
        ADD_FAILURE() << name << " tree " << tree.Size() << " scan " << scan.Size() << " (" << x1 << ", " << y1 << ") - (" << x2 << ", " << y2 << ") round " << round;
      }
    }
    CDS_List treePoint, scanPoint;
    option_use_fast_collision = true;
    Command_CollisionPoint(nullptr, x1, y1, 0, true, false, &treePoint);
    option_use_fast_collision = false;
    Command_CollisionPoint(nullptr, x1, y1, 0, true, false, &scanPoint);
    if (HitIds(treePoint) != HitIds(scanPoint)) ++mismatches;
  }
  option_use_fast_collision = true;
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(hits, queries / 2);  // the queries really meet instances
}

// Two cases that the broad phase once missed: a rectangle whose low edge is negative and fractional, and a
// line that crosses only a box's last column.
TEST_F(SpatialQueries, TreeModeKeepsFractionalEdgesAndLastColumns) {
  QueryWorld world(true);
  world.Object(0, OBJECT_FLAG_COLLISION_EVENT);
  CInstance* left = world.Make(0, -17, 5);  // box [-33, -11, -2, 20]
  CInstance* right = world.Make(0, 814, 279);  // box [798, 263, 829, 294]
  ASSERT_EQ(right->i_bbox.right, 829);
  EXPECT_EQ(Command_CollisionRectangle(nullptr, -1.5f, 0, 10, 10, 0, false, false, nullptr), left);
  EXPECT_EQ(Command_CollisionLine(nullptr, 797, 306, 860, 286, 0, false, false, nullptr), right);
}

}  // namespace
