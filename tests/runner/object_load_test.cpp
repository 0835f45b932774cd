// The objects chunk read from files made by the data-file writer: records by file version, absent indices,
// event blocks, damage, and the preparation and timing lines.
#include "runner/object/object_load.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>

#include "datafile/objects.h"
#include "load_fixture.h"
#include "physics/physics_world.h"
#include "room/room.h"
#include "runner/event/event.h"
#include "runner/instance/instance.h"
#include "runner/object/object_functions.h"
#include "runner/object/object_type.h"
#include "support/builtin_call.h"
#include "support/compiled_events.h"
#include "support/sprite_table.h"
#include "support/twin_deletion.h"

using namespace datafile;

namespace {

ObjectDesc Named(const std::string& name, int parent = -1) {
  ObjectDesc o;
  o.name = name;
  o.parent = parent;
  return o;
}

std::vector<uint8_t> FileWith(int version, const std::vector<std::optional<ObjectDesc>>& objects, int codeCount = 0) {
  Writer w;
  WriteHeader(w, Header(version));
  w.SetCodeCount(codeCount);
  WriteObjects(w, objects, version);
  return w.Finish();
}

class ObjectLoadTest : public LoaderTest {};

TEST_F(ObjectLoadTest, AbsentIndicesStillCount) {
  std::vector<std::optional<ObjectDesc>> objects = {Named("obj0"), Named("obj1"), std::nullopt, Named("obj3"),
                                                    Named("")};
  ASSERT_TRUE(Load(FileWith(15, objects)));
  EXPECT_EQ(g_ObjectNumber, 5);
  EXPECT_FALSE(Object_Exists(2));
  EXPECT_STREQ(Object_Name(2), "<undefined>");
  EXPECT_STREQ(Object_Name(3), "obj3");
  EXPECT_TRUE(Object_Exists(4));
  EXPECT_EQ(g_ObjectHash.Find(4)->m_pName, nullptr);  // an empty name leaves the name unset
  EXPECT_STREQ(Object_Name(4), "<undefined>");
  EXPECT_TRUE(consoles.release.All().find("Collision Event time(microsecs)=") != std::string::npos);
  EXPECT_TRUE(Object_Prepare());
  EXPECT_TRUE(Printed("Preparing 5 objects:\n"));
  // Objects made at run time follow the file's.
  EXPECT_EQ(Object_Add(), 5);
  EXPECT_STREQ(Object_Name(5), "__newobject5");
}

TEST_F(ObjectLoadTest, RecordFieldsAndPhysicsByVersion) {
  ObjectDesc o = Named("ship");
  o.sprite = 3;
  o.visible = 0;
  o.solid = 1;
  o.depth = -10;
  o.persistent = 1;
  o.mask = 4;
  o.physics = 1;
  o.density = 0.75f;
  o.friction = 0.9f;
  o.awake = 0;
  o.kinematic = 1;
  o.points = {{1, 2}, {3, 4}, {5, 6}};
  o.events = {{{0, {}}}};  // one create handler without actions

  struct Case {
    int version;
    bool physics;
    float friction;
    bool awake;
    bool kinematic;
  } const cases[] = {{5, false, 0.0f, false, false}, {7, true, 0.2f, true, false}, {9, true, 0.9f, false, true},
                     {15, true, 0.9f, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    ResetLoaderWorld();
    ASSERT_TRUE(Load(FileWith(c.version, {o})));
    CObjectTW* object = g_ObjectHash.Find(0);
    ASSERT_NE(object, nullptr);
    // Not visible; 0x40: its collision handlers were expanded by the load.
    EXPECT_EQ(object->m_Flags, OBJECT_FLAG_SOLID | OBJECT_FLAG_PERSISTENT | OBJECT_FLAG_COLLISIONS | OBJECT_FLAG_EXPANDED);
    EXPECT_EQ(object->m_spriteindex, 3);
    EXPECT_EQ(object->m_depth, -10);
    EXPECT_EQ(object->m_maskindex, 4);
    EXPECT_EQ(object->m_physicsObject, c.physics);
    EXPECT_EQ(object->m_physicsFriction, c.friction);
    EXPECT_EQ(object->m_physicsAwake, c.awake);
    EXPECT_EQ(object->m_physicsKinematic, c.kinematic);
    // The points and the event block are found where the version puts them.
    ASSERT_EQ(object->m_physicsShapePointCount, c.physics ? 3 : 0);
    if (c.physics) {
      EXPECT_EQ(object->m_physicsDensity, 0.75f);
      EXPECT_EQ(object->m_pPhysicsShapePoints[0], 1.0f);
      EXPECT_EQ(object->m_pPhysicsShapePoints[5], 6.0f);
    }
    EXPECT_NE(object->GetEventDirect(0, 0), nullptr);
    EXPECT_EQ(object->m_eventsMap.Count(), 1);
  }
}

TEST_F(ObjectLoadTest, EventsCarryTheirCodeAndALaterRecordReplaces) {
  CompiledEvents compiled;  // scripts compiled into the program: handlers get code blocks
  ObjectDesc o = Named("obj");
  o.events.resize(4);
  o.events[0] = {{0, {2, 7}}};                     // only the first action's code runs
  o.events[3] = {{0, {3}}, {2, {4}}, {0, {5}}};    // the second step 0 replaces the first
  o.events[2] = {{1, {}}};                         // an alarm with no actions has no code
  ASSERT_TRUE(Load(FileWith(15, {o}, CompiledEvents::kCount)));
  CObjectTW* object = g_ObjectHash.Find(0);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->m_eventsMap.Count(), 4);
  EXPECT_EQ(object->GetEventDirect(0, 0)->m_pCode->m_index, 2);
  EXPECT_EQ(object->GetEventDirect(3, 0)->m_pCode->m_index, 5);
  EXPECT_EQ(object->GetEventDirect(3, 2)->m_pCode->m_index, 4);
  EXPECT_EQ(object->GetEventDirect(2, 1)->m_pCode, nullptr);
  EXPECT_EQ(object->GetEventDirect(3, 0)->m_OwnerObjectID, 0);
  object->GetEventDirect(2, 1)->Execute(nullptr, nullptr);  // no code: nothing runs
  EXPECT_TRUE(CompiledEvents::Calls().empty());
}

TEST_F(ObjectLoadTest, SameObjectsInAnotherOrderInheritTheSame) {
  // parent <- child, loaded with the parent before and after the child.
  for (bool parentFirst : {true, false}) {
    SCOPED_TRACE(parentFirst);
    ResetLoaderWorld();
    const int parent = parentFirst ? 0 : 1;
    ObjectDesc p = Named("parent");
    p.events = {{{0, {}}}, {{0, {}}}};
    ObjectDesc c = Named("child", parent);
    c.events = {{}, {{0, {}}}};
    std::vector<std::optional<ObjectDesc>> objects = parentFirst ? std::vector<std::optional<ObjectDesc>>{p, c}
                                                                 : std::vector<std::optional<ObjectDesc>>{c, p};
    ASSERT_TRUE(Load(FileWith(15, objects)));
    CObjectTW* child = g_ObjectHash.Find(1 - parent);
    EXPECT_EQ(child->m_pParent, g_ObjectHash.Find(parent));
    EXPECT_EQ(child->GetEventRecursive(0, 0)->m_OwnerObjectID, parent);
    EXPECT_EQ(child->GetEventRecursive(1, 0)->m_OwnerObjectID, 1 - parent);
  }
}

// A file whose objects chunk has been damaged after writing: each case names the word changed and its value.
TEST_F(ObjectLoadTest, DamageIsALoadError) {
  CompiledEvents compiled;
  ObjectDesc o = Named("obj");
  o.points = {{1, 2}};
  o.events = {{{0, {1}}}};
  Writer w;
  WriteHeader(w, Header(15));
  w.SetCodeCount(CompiledEvents::kCount);
  WriteObjects(w, {o}, 15);
  const std::vector<uint8_t> clean = w.Finish();
  // Find the words through the loaded layout: the table, the record and its event block.
  auto u32 = [&](uint32_t at) {
    uint32_t v;
    memcpy(&v, clean.data() + at, 4);
    return v;
  };
  // The chunk body follows the header chunk: find "OBJT".
  uint32_t body = 0;
  for (uint32_t at = 8; at + 8 <= clean.size(); at += 8 + u32(at + 4))
    if (memcmp(clean.data() + at, "OBJT", 4) == 0) body = at + 8;
  ASSERT_NE(body, 0u);
  const uint32_t record = u32(body + 4);
  const uint32_t block = record + OBJT_RECORD_POINTS + 8;
  const uint32_t list = u32(block + 4);
  const uint32_t event = u32(list + 4);
  const uint32_t action = u32(event + 8);

  struct Case {
    const char* what;
    uint32_t at;
    uint32_t value;
  } const cases[] = {
      {"object count", body, 0x40000000},
      {"record offset", body + 4, static_cast<uint32_t>(clean.size())},
      {"name offset", record, static_cast<uint32_t>(clean.size()) + 10},
      {"point count", record + 64, 0x10000000},
      {"negative point count", record + 64, 0xFFFFFFFF},
      {"event type count", block, 0x20000000},
      {"event list offset", block + 4, 0xFFFFFFF0},
      {"event count", list, 0x20000000},
      {"event record offset", list + 4, 0},
      {"action count", event + 4, 0x20000000},
      {"action offset", event + 8, static_cast<uint32_t>(clean.size()) - 8},
      {"code index past the table", action + 32, CompiledEvents::kCount},
      {"code index below -1", action + 32, static_cast<uint32_t>(-2)},
      {"parent is itself", record + 24, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetLoaderWorld();
    compiled.Install();
    std::vector<uint8_t> bad = clean;
    memcpy(bad.data() + c.at, &c.value, 4);
    EXPECT_FALSE(Load(bad));
    EXPECT_TRUE(g_bLoadFailed);
  }
  ResetLoaderWorld();
  compiled.Install();
  EXPECT_TRUE(Load(clean));
}

TEST_F(ObjectLoadTest, ParentCycleIsALoadError) {
  // 0 -> 1 -> 2 -> 0, plus 3 -> 0 leading into the cycle.
  std::vector<std::optional<ObjectDesc>> objects = {Named("a", 1), Named("b", 2), Named("c", 0), Named("d", 0)};
  EXPECT_FALSE(Load(FileWith(15, objects)));
  ResetLoaderWorld();
  objects[2] = Named("c", -1);
  EXPECT_TRUE(Load(FileWith(15, objects)));
  EXPECT_TRUE(g_ObjectHash.Find(3)->IsDecendentOf(2));
}

// A physics object whose record holds a polygon of only two points loads, and its first instance in a room
// with a world ends the process with the binding's fatal error naming the object.
TEST_F(ObjectLoadTest, PolygonOfTwoPointsIsFatalWhenItsBodyIsMade) {
  ObjectDesc o = Named("obj_plank");
  o.sprite = 0;
  o.physics = 1;
  o.shape = 1;
  o.points = {{0, 0}, {20, 0}};
  ASSERT_TRUE(Load(FileWith(15, {o})));
  ASSERT_EQ(g_ObjectHash.Find(0)->m_physicsShapePointCount, 2);
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        ReportToStderr();
        AddTestSprite(32, 32, 16, 1);
        CRoom room;
        room.m_pPhysicsWorld = new CPhysicsWorld(0.1f, 60);
        Run_Room = &room;
        auto* inst = new CInstance(100, 100, 100001, 0, true);
        inst->CreatePhysicsBody(&room);
      },
      ::testing::ExitedWithCode(1), "Too few vertices in polygon shape fixture for obj_plank");
}

TEST_F(ObjectLoadTest, ObjectsOfOneNameAreDeletedInAnyOrder) {
  const std::vector<uint8_t> file =
      FileWith(15, {Named("obj_twin"), Named("obj_twin"), Named("obj_other"), Named("obj_twin")});
  ExpectTwinsDeletedInAnyOrder(
      BuiltinTwinTable(
          [&] {
            ResetLoaderWorld();
            ASSERT_TRUE(Load(file));
          },
          "object_delete", g_ObjectFunctionRows, OBJECT_FUNCTION_COUNT, Object_Find),
      "obj_twin", {0, 1, 3}, "obj_other", 2);
}

}  // namespace
