// The collision pass in pair-list and tree mode (events, solid rule, creation during the pass, deactivation,
// the test list), and the upkeep of the collision tree (re-insertion, mass removal, rebuild, pair array).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "core/memory_manager.h"
#include "resource/game_options.h"
#include "resource/sprite.h"
#include "room/room.h"
#include "runner/collision/collision.h"
#include "runner/collision/collision_pass.h"
#include "runner/instance/instance.h"
#include "runner/object/object_lists.h"
#include "runner/object/object_type.h"
#include "runner/run/run_state.h"
#include "runner/step/instance_change.h"
#include "support/compiled_events.h"
#include "support/sprite_table.h"

namespace {

class CollisionPassTest : public ::testing::Test {
 protected:
  enum { kSquare, kAnimatedPrecise };
  void TearDownWorld() {
    for (CInstance* inst : made) delete inst;
    made.clear();
    room.m_Active = CInstanceList();
    room.m_Deactive = CInstanceList();
    CleanCollisions();
    delete g_tree;
    g_tree = nullptr;
    FreeCollisionPairs();
    FINALIZE_Object_Lists();
    FINALIZE_Object_Main();
    InstanceQueues_Clear();
    Sprite_Init();
    CompiledEvents::Calls().clear();
    CompiledEvents::Hooks().fill(nullptr);
    option_use_fast_collision = false;
    g_fast_collision_add_all_objects = false;
    g_ActiveListDirty = g_DeactiveListDirty = false;
  }
  void SetUpWorld(bool treeMode) {
    MemoryManager::Init();
    option_use_fast_collision = treeMode;
    New_Room = ROOM_CHANGE_NONE;  // a pending room change would hold the events back
    Run_Room = &room;
    AddTestSprite(32, 32, 16, 1);        // kSquare
    AddTestSprite(32, 32, 16, 2, true);  // kAnimatedPrecise
  }
  void SetUp() override { SetUpWorld(false); }
  void TearDown() override {
    TearDownWorld();
    Run_Room = nullptr;
  }
  // Runs the body once in pair-list mode and once in tree mode, each in a fresh world.
  void BothModes(const std::function<void(bool)>& body) {
    for (bool tree : {false, true}) {
      SCOPED_TRACE(tree ? "tree mode" : "pair-list mode");
      TearDownWorld();
      SetUpWorld(tree);
      body(tree);
    }
  }

  // An object of the square sprite; `flags` beyond the fresh ones (solid, ...).
  static CObjectTW* Object(int index, uint32_t extraFlags = 0, int sprite = kSquare) {
    auto* o = new CObjectTW(index, "obj");
    o->m_Flags |= extraFlags;
    o->m_spriteindex = sprite;
    Object_Insert(o);
    return o;
  }
  // Object 0 colliding with itself (code 0), the pair list built, and two overlapping instances of it.
  std::pair<CInstance*, CInstance*> OverlappingSelfColliders() {
    OnCollision(Object(0), 0, 0);
    CreateColPairs();
    CInstance* a = Make(0, 100, 100);
    return {a, Make(0, 110, 100)};
  }
  // A Collision event of `owner` with `other` running code `code`.
  static void OnCollision(CObjectTW* owner, int other, int code) {
    owner->SetEvent(EVENT_COLLISION, other, CompiledEvents::Event(code, owner->m_ID));
  }
  // An instance entering the room (and, in tree mode, the collision structure).
  CInstance* Make(int object, float x, float y) {
    auto* inst = new CInstance(x, y, 100001 + static_cast<int>(made.size()), object, true);
    room.m_Active.Append(inst);
    CollisionInsert(inst);
    made.push_back(inst);
    return inst;
  }
  // How many Collision events ran with each instance as self in the last pass.
  static int EventsOf(CInstance* self) {
    return static_cast<int>(std::count_if(CompiledEvents::Calls().begin(), CompiledEvents::Calls().end(),
                                          [&](const CompiledEvents::Call& c) { return c.self == self; }));
  }
  static void Pass() {
    CompiledEvents::Calls().clear();
    HandleCollision();
  }
  static std::set<CInstance*> TreeContents() {
    std::set<CInstance*> found;
    if (g_tree == nullptr) return found;
    const int min[2] = {-100000, -100000}, max[2] = {100000, 100000};
    g_tree->Search(min, max, [](CInstance* i, void* u) { return static_cast<std::set<CInstance*>*>(u)->insert(i), true; },
                   &found);
    return found;
  }

  CompiledEvents compiled;
  CRoom room;
  std::vector<CInstance*> made;
};

TEST_F(CollisionPassTest, SameTypePairsTwiceInPairListModeOnceInTreeModeEveryStep) {
  BothModes([&](bool tree) {
    auto [a, b] = OverlappingSelfColliders();
    for (int step = 0; step < 3; ++step) {
      SCOPED_TRACE(step);
      Pass();
      EXPECT_EQ(EventsOf(a), tree ? 1 : 2);
      EXPECT_EQ(EventsOf(b), tree ? 1 : 2);
      if (tree) {
        EXPECT_EQ(s_collisions.used, 1);  // the pair is gathered once per pass
      }
    }
  });
}

TEST_F(CollisionPassTest, PairFoundFromOneSideOnlyOnceAndEventsBothWays) {
  option_use_fast_collision = true;
  CObjectTW* ship = Object(0);
  Object(1);
  OnCollision(ship, 1, 0);  // only the ship has the handler
  CreateColPairs();
  CInstance* s = Make(0, 100, 100);
  CInstance* r = Make(1, 110, 100);
  Pass();
  EXPECT_EQ(s_collisions.used, 1);  // both were testers; the second finds the first already stamped
  EXPECT_EQ(EventsOf(s), 1);
  EXPECT_EQ(EventsOf(r), 0);  // the rock's object has no handler: nothing runs
  EXPECT_EQ(g_collisions, 1);
}

TEST_F(CollisionPassTest, SolidPairsGoBackToTheirPreviousPositions) {
  BothModes([&](bool) {
    CObjectTW* wall = Object(0, OBJECT_FLAG_SOLID);
    CObjectTW* ball = Object(1);
    OnCollision(wall, 1, 0);
    OnCollision(ball, 0, 1);
    CreateColPairs();
    CInstance* w = Make(0, 100, 100);
    CInstance* b = Make(1, 110, 100);
    b->i_xprevious = 112;  // still overlapping where it came from
    b->PathAndTimeline()->i_pathposition = 0.5f;
    b->m_pPathAndTimeline->i_pathpositionprevious = 0.25f;
    w->i_xprevious = 98;
    Pass();
    EXPECT_EQ(EventsOf(w), 1);
    EXPECT_EQ(EventsOf(b), 1);
    EXPECT_EQ(b->i_x, 112.0f);
    EXPECT_EQ(w->i_x, 98.0f);
    EXPECT_EQ(b->m_pPathAndTimeline->i_pathposition, 0.25f);

    // With a speed that carries it clear in one step, the ball keeps the moved position.
    CInstance* w2 = Make(0, 400, 400);
    CInstance* b2 = Make(1, 410, 400);
    w2->i_xprevious = 400;
    b2->i_xprevious = 410;
    b2->SetHspeed(40);
    Pass();
    EXPECT_EQ(w2->i_x, 400.0f);
    EXPECT_EQ(b2->i_x, 450.0f);
  });
}

TEST_F(CollisionPassTest, InstanceCreatedDuringThePassWaitsForTheNext) {
  BothModes([&](bool) {
    CInstance* a = OverlappingSelfColliders().first;
    CInstance* spawned = nullptr;
    CompiledEvents::Hooks()[0] = [&](CInstance*, CInstance*) {
      if (spawned == nullptr) spawned = Make(0, 105, 100);
    };
    Pass();
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(EventsOf(spawned), 0);
    CompiledEvents::Hooks()[0] = nullptr;
    Pass();
    EXPECT_GT(EventsOf(spawned), 0);
    EXPECT_GT(EventsOf(a), 0);
  });
}

TEST_F(CollisionPassTest, DeactivatedInstanceNeverCollidesThoughItsEntryStays) {
  BothModes([&](bool tree) {
    auto [a, b] = OverlappingSelfColliders();
    Pass();  // settles the test list
    b->SetDeactivated(true);
    a->SetPosition(101, 100);
    Pass();
    EXPECT_EQ(EventsOf(a), 0);
    EXPECT_EQ(EventsOf(b), 0);
    if (tree) {
      EXPECT_NE(b->m_InstFlags & INSTANCE_FLAG_IN_COLLISION_TREE, 0u);
      EXPECT_EQ(TreeContents().count(b), 1u);
    }
  });
}

TEST_F(CollisionPassTest, ObjectWithCollisionsDisabledNeverEntersTheTree) {
  option_use_fast_collision = true;
  CObjectTW* ghost = Object(0);
  ghost->m_Flags &= ~OBJECT_FLAG_COLLISIONS;
  OnCollision(ghost, 0, 0);
  CreateColPairs();
  CInstance* a = Make(0, 100, 100);
  Make(0, 110, 100);
  Pass();
  EXPECT_EQ(a->m_InstFlags & INSTANCE_FLAG_IN_COLLISION_TREE, 0u);
  EXPECT_TRUE(TreeContents().empty());
  EXPECT_TRUE(CompiledEvents::Calls().empty());
}

TEST_F(CollisionPassTest, AnimatedPreciseShapeStaysOnTheTestList) {
  option_use_fast_collision = true;
  CObjectTW* flame = Object(0, 0, kAnimatedPrecise);
  CObjectTW* rock = Object(1);
  OnCollision(flame, 1, 0);
  OnCollision(rock, 0, 1);
  CreateColPairs();
  CInstance* f = Make(0, 100, 100);
  CInstance* r = Make(1, 300, 300);
  Pass();
  EXPECT_EQ(f->m_collisionTestLink.m_pList, &CollisionTestList());  // still, yet tested again
  EXPECT_EQ(r->m_collisionTestLink.m_pList, nullptr);
}

TEST_F(CollisionPassTest, TreeModeWhenTheSwitchIsOnEvenWithPhysicsAndAPairList) {
  option_use_fast_collision = true;
  CObjectTW* rock = Object(0);
  rock->m_physicsObject = true;
  OnCollision(rock, 0, 0);
  CreateColPairs();
  ASSERT_GT(obj_col_numb, 0);
  CInstance* a = Make(0, 100, 100);
  Make(0, 110, 100);
  Pass();
  EXPECT_EQ(EventsOf(a), 1);
}

TEST_F(CollisionPassTest, MovedBoxIsReinsertedOnceAndAnUnchangedOneIsNot) {
  option_use_fast_collision = true;
  CObjectTW* rock = Object(0);
  OnCollision(rock, 0, 0);
  CreateColPairs();
  CInstance* a = Make(0, 100, 100);
  CInstance* b = Make(0, 300, 100);
  CInstance* c = Make(0, 500, 100);
  UpdateTree();
  auto leafOrder = [] {
    std::vector<CInstance*> order;
    for (int i = 0; i < g_tree->m_root->m_count; ++i) order.push_back(g_tree->m_root->m_branch[i].m_data);
    return order;
  };
  ASSERT_EQ(leafOrder(), (std::vector<CInstance*>{a, b, c}));
  // Marked but not moved: the entry stays where it is.
  a->SetPosition(100, 100);
  CollisionMarkDirty(a);
  UpdateTree();
  EXPECT_EQ(leafOrder(), (std::vector<CInstance*>{a, b, c}));
  EXPECT_TRUE(CollisionDirtyList().Empty());
  // Moved: removed (the last entry fills its slot) and inserted once at the end.
  a->SetPosition(700, 100);
  UpdateTree();
  EXPECT_EQ(leafOrder(), (std::vector<CInstance*>{c, b, a}));
  EXPECT_EQ(TreeContents().size(), 3u);
}

TEST_F(CollisionPassTest, MassRemovalRebuildsTheTreeWithExactlyTheSurvivors) {
  for (int marked : {250, 251}) {
    SCOPED_TRACE(marked);
    TearDownWorld();
    SetUpWorld(true);
    CObjectTW* rock = Object(0);
    OnCollision(rock, 0, 0);
    CreateColPairs();
    for (int i = 0; i < marked + 5; ++i) Make(0, static_cast<float>(i * 40), 0);
    UpdateTree();
    std::vector<CInstance*> doomed(made.begin(), made.begin() + marked);
    std::set<CInstance*> survivors(made.begin() + marked, made.end());
    const bool dropped = CollisionDropTreeForMassRemoval(marked);
    EXPECT_EQ(dropped, marked > COLLISION_MASS_REMOVAL_THRESHOLD);
    EXPECT_EQ(g_tree == nullptr, dropped);
    for (CInstance* inst : doomed) {
      room.m_Active.Remove(inst);
      delete inst;
    }
    made.erase(made.begin(), made.begin() + marked);
    if (dropped) RebuildTree(false);
    EXPECT_EQ(TreeContents(), survivors);
  }
}

TEST_F(CollisionPassTest, RebuildTreeClearsTrackedFlagsOnlyWhenAsked) {
  option_use_fast_collision = true;
  CObjectTW* tracked = Object(0, OBJECT_FLAG_COLLISION_TRACKED);
  CInstance* a = Make(0, 100, 100);
  RebuildTree(false);
  EXPECT_NE(tracked->m_Flags & OBJECT_FLAG_COLLISION_TRACKED, 0u);
  EXPECT_EQ(TreeContents(), std::set<CInstance*>{a});
  RebuildTree(true);
  EXPECT_EQ(tracked->m_Flags & OBJECT_FLAG_COLLISION_TRACKED, 0u);
  // An untracked instance without collision events is no longer kept in the tree.
  EXPECT_TRUE(TreeContents().empty());
}

TEST_F(CollisionPassTest, PairArrayGrowsByDoubling) {
  FreeCollisionPairs();
  EXPECT_EQ(s_collisions.capacity, 0);
  std::vector<int> capacities;
  for (int i = 0; i < 65; ++i) {
    s_collisions.push_back({nullptr, nullptr});
    if (capacities.empty() || capacities.back() != s_collisions.capacity) capacities.push_back(s_collisions.capacity);
  }
  EXPECT_EQ(capacities, (std::vector<int>{64, 128}));
  EXPECT_EQ(s_collisions.used, 65);
}

}  // namespace
