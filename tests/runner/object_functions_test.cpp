// The object_* functions called by name: getters with their missing-object values, parents and cycles,
// adding and deleting objects, the event functions, collisions off, and the legacy-only depth rows.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "code/function_table.h"
#include "resource/resource_functions.h"
#include "runner/load/game_flags.h"
#include "runner/object/object_functions.h"
#include "runner/object/object_lists.h"
#include "runner/object/object_load.h"
#include "support/query_world.h"
#include "support/builtin_call.h"
#include "support/compiled_events.h"
#include "support/error_capture.h"

namespace {

// The event type under which every handler in these tests is set and looked up.
constexpr int kStep = 3;

// Looks the routine up by its registered name and calls it with real arguments, returning the real
// result.
double Call(const char* name, std::initializer_list<double> args) { return CallReal(RegisteredRoutine(name), args); }

// Returns the text when the result's kind, masked to its low 24 bits, is a string, and an empty
// string otherwise. The result is freed after its text is copied.
std::string Name(int object) {
  ArgList args{MakeReal(object)};
  RValue result = CallBuiltin(RegisteredRoutine("object_get_name"), args);
  std::string text = (result.kind & 0xFFFFFF) == VALUE_STRING ? result.pRefString->get() : "";
  FREE_RValue(&result);
  return text;
}

class ObjectFunctions : public ::testing::Test {
 protected:
  // The function table is emptied before the resource functions register, with g_isVorn false, so
  // the legacy depth rows are present. Object 0 is the parent with depth 7, mask 3 and a step
  // handler. Object 1 is a solid child of 0. PatchParents must run before CopyParentEvents so the
  // child has its parent when it copies the inherited handler.
  void SetUp() override {
    MemoryManager::Init();
    FINALIZE_Code_Function();
    g_isVorn = false;
    InitResourceFunctions();
    world = std::make_unique<QueryWorld>(false);
    parent = world->Object(0);
    parent->m_depth = 7;
    parent->m_maskindex = 3;
    parent->SetEvent(kStep, 0, CompiledEvents::Event(0, 0));
    child = world->Object(1, OBJECT_FLAG_SOLID, 0);
    PatchParents();
    child->CopyParentEvents();
  }
  void TearDown() override {
    // The world's instances go before the object event lists are finalized.
    world.reset();
    FINALIZE_Object_Lists();
    FINALIZE_Code_Function();
    g_isVorn = false;
  }
  CompiledEvents compiled;
  std::unique_ptr<QueryWorld> world;
  CObjectTW* parent = nullptr;
  CObjectTW* child = nullptr;
};

TEST_F(ObjectFunctions, GettersAndTheirMissingObjectValues) {
  const struct {
    const char* name;
    int object;
    double expected;
  } cases[] = {
      {"object_exists", 0, 1},        {"object_exists", 9, 0},        {"object_get_sprite", 0, 0},
      {"object_get_sprite", 9, -1},   {"object_get_solid", 1, 1},     {"object_get_solid", 9, 0},
      {"object_get_visible", 0, 1},   {"object_get_depth", 0, 7},     {"object_get_depth", 9, -1},
      {"object_get_persistent", 0, 0}, {"object_get_mask", 0, 3},     {"object_get_mask", 9, -1},
      {"object_get_parent", 1, 0},    {"object_get_parent", 0, -1},   {"object_get_parent", 9, -1},
      {"object_get_physics", 0, 0},
  };
  // A missing object (9) gives 0 for exists and solid, and -1 for sprite, depth, mask and parent.
  for (const auto& c : cases) EXPECT_EQ(Call(c.name, {static_cast<double>(c.object)}), c.expected) << c.name << " " << c.object;
  EXPECT_EQ(Call("object_is_ancestor", {1, 0}), 1);
  // An object is not its own ancestor, and a parent is not its child's descendant.
  EXPECT_EQ(Call("object_is_ancestor", {0, 0}), 0);
  EXPECT_EQ(Call("object_is_ancestor", {0, 1}), 0);
  EXPECT_EQ(Name(0), "obj");
  // A missing object's name is "<undefined>".
  EXPECT_EQ(Name(9), "<undefined>");
  // object_name is registered as the same routine as object_get_name.
  EXPECT_EQ(RegisteredRoutine("object_name"), RegisteredRoutine("object_get_name"));
  Call("object_set_sprite", {0, 4});
  Call("object_set_solid", {0, 1});
  Call("object_set_depth", {0, -3});
  EXPECT_EQ(parent->m_spriteindex, 4);
  EXPECT_NE(parent->m_Flags & OBJECT_FLAG_SOLID, 0u);
  EXPECT_EQ(parent->m_depth, -3);
}

TEST_F(ObjectFunctions, ParentsCyclesAndMissingParents) {
  // Object 1 already has 0 as its parent, so making 1 the parent of 0 is refused with a report,
  // and 0 keeps no parent and its own handler.
  std::string out = CaptureErrorOutput([] { Call("object_set_parent", {0, 1}); });
  EXPECT_TRUE(IsLoggedReport(out, "Creating a cycle in the parent relation.")) << out;
  EXPECT_EQ(parent->m_parent, -1);
  EXPECT_NE(parent->GetEventDirect(kStep, 0), nullptr);
  // A parent that does not exist is refused, and the child keeps parent 0.
  out = CaptureErrorOutput([] { Call("object_set_parent", {1, 8}); });
  EXPECT_TRUE(IsLoggedReport(out, "Setting a non-existing parent.")) << out;
  EXPECT_EQ(child->m_parent, 0);
  EXPECT_NE(child->GetEventRecursive(kStep, 0), nullptr);  // inheritance restored
  // Setting the parent to -1 removes the parent and with it the inherited handler.
  Call("object_set_parent", {1, -1});
  EXPECT_EQ(child->m_parent, -1);
  EXPECT_EQ(child->GetEventRecursive(kStep, 0), nullptr);
  Call("object_set_parent", {1, 0});
  EXPECT_EQ(child->m_parent, 0);
  EXPECT_NE(child->GetEventRecursive(kStep, 0), nullptr);
  // Both the parent and the child are counted for the step handler.
  EXPECT_EQ(obj_numb_event[kStep][0], 2);  // the lists list the inherited handler at once
}

TEST_F(ObjectFunctions, AddAndDelete) {
  const double first = Call("object_add", {});
  const double second = Call("object_add", {});
  // Each added object takes the next index, and its name is "__newobject" followed by that index.
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(Name(static_cast<int>(second)), "__newobject" + std::to_string(static_cast<int>(second)));
  std::string out;
  double result = 1;
  // Deleting a missing object reports and returns 0.
  out = CaptureErrorOutput([&] { result = Call("object_delete", {77}); });
  EXPECT_TRUE(IsLoggedReport(out, "Trying to delete non-existing object.")) << out;
  EXPECT_EQ(result, 0);

  // Deleting the parent: its instance is left without object, the child stops inheriting, the lists follow.
  CInstance* orphan = world->Make(0, 0, 0);
  CInstance* kid = world->Make(1, 0, 0);
  // Builds the lists first, so the step list counts both objects before the deletion.
  Create_Object_Lists();
  ASSERT_EQ(obj_numb_event[kStep][0], 2);
  EXPECT_EQ(Call("object_delete", {0}), 1);
  EXPECT_EQ(orphan->m_pObject, nullptr);
  EXPECT_EQ(kid->m_pObject, child);
  EXPECT_EQ(child->GetEventRecursive(kStep, 0), nullptr);
  EXPECT_EQ(child->m_pParent, nullptr);
  EXPECT_EQ(obj_numb_event[kStep][0], 0);
  // The child's recursive instance list still holds its own instance.
  EXPECT_EQ(child->m_InstancesRecursive.m_Count, 1);
}

TEST_F(ObjectFunctions, EventFunctionsAndCollisionsOff) {
  testing::internal::CaptureStdout();
  Call("object_event_add", {0, 3, 0, 0});
  // object_event_add only prints this notice to standard output.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "object_event_add :: deprecated function\n");
  Call("object_event_clear", {0, kStep, 0});
  EXPECT_NE(parent->GetEventDirect(kStep, 0), nullptr);  // the handler stays and keeps running

  option_use_fast_collision = true;
  parent->m_Flags |= OBJECT_FLAG_COLLISION_EVENT;
  parent->m_maskindex = -1;  // the sprite is the collision shape
  Call("object_set_collisions", {0, 0});
  CInstance* outside = world->Make(0, 0, 0);
  EXPECT_EQ(outside->m_InstFlags & INSTANCE_FLAG_IN_COLLISION_TREE, 0u);
  Call("object_set_collisions", {0, 1});
  CInstance* inside = world->Make(0, 0, 0);
  EXPECT_NE(inside->m_InstFlags & INSTANCE_FLAG_IN_COLLISION_TREE, 0u);
}

TEST_F(ObjectFunctions, DepthRowsOnlyForTheLegacyRoomModel) {
  int index = -1;
  EXPECT_TRUE(Code_Function_Find("object_get_depth", &index));
  // Empties the table so the rows are added again under the non-legacy model, which leaves out the
  // depth getter and setter but keeps the others.
  FINALIZE_Code_Function();
  g_isVorn = true;
  Function_AddRows(g_ObjectFunctionRows, OBJECT_FUNCTION_COUNT);
  EXPECT_FALSE(Code_Function_Find("object_get_depth", &index));
  EXPECT_FALSE(Code_Function_Find("object_set_depth", &index));
  EXPECT_TRUE(Code_Function_Find("object_get_persistent", &index));
}

}  // namespace
