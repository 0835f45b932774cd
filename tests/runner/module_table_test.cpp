// The module table: a record registered from outside the fixed folders takes part in everything the table
// drives. A new resource kind is one record row: constants find its names, the resource count dump counts
// it, the object model's resource object names its indices, the chunk walk finds its reader, and the shared
// reset reaches it.
#include "runner/module_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "code/constant.h"
#include "code/js_startup.h"
#include "code/resource_counts.h"
#include "runner/hooks/resource_families.h"
#include "runner/load/chunk_iterator.h"
#include "script/js_property.h"
#include "script/js_value.h"
#include "script/script_fixture.h"
#include "support/recording_console.h"

namespace {

// The fake kind's table: slot 1 is empty.
char const* const kGizmos[] = {"gizmo_zero", nullptr, "gizmo_two"};
std::vector<std::string> s_calls;

int GizmoNumber() { return 3; }
bool GizmoExists(int index) { return index >= 0 && index < 3 && kGizmos[index] != nullptr; }
char const* GizmoName(int index) { return GizmoExists(index) ? kGizmos[index] : nullptr; }
int GizmoFind(char const* name) {
  for (int i = 0; i < 3; ++i)
    if (kGizmos[i] != nullptr && std::strcmp(kGizmos[i], name) == 0) return i;
  return -1;
}
int GizmoLive() { return 2; }
bool ReadGizmos(uint8_t*, int64_t size, uint8_t*) {
  s_calls.push_back("read " + std::to_string(size));
  return true;
}

constexpr ResourceKind kGizmoKinds[] = {
    {"gizmo", GizmoNumber, GizmoFind, GizmoName, GizmoExists, "Gizmos", GizmoLive, kAppendedFamily},
};
constexpr ChunkReaderRow kGizmoReaders[] = {{"GZMO", ReadGizmos}};
ModuleRecord const kGizmoModule = {
    "gizmo", nullptr, [] { s_calls.push_back("reset"); }, nullptr, {}, kGizmoReaders, kGizmoKinds,
};

class ModuleTableTest : public ScriptObjectsTest {
 protected:
  void SetUp() override {
    ScriptObjectsTest::SetUp();
    s_calls.clear();
    std::copy(std::begin(g_JSResourceFamilies), std::end(g_JSResourceFamilies), m_saved);
    RegisterModule(&kGizmoModule);
    INITIALIZE_ResourceFamilies();
  }
  void TearDown() override {
    UnregisterModule(&kGizmoModule);
    INITIALIZE_ResourceFamilies();
    std::copy(std::begin(m_saved), std::end(m_saved), g_JSResourceFamilies);
    ScriptObjectsTest::TearDown();
  }
  JSResourceFamily m_saved[eJSRes_Count];
};

TEST_F(ModuleTableTest, ARegisteredKindIsFoundByConstantsCountsAndTheResourceObject) {
  RValue value;
  EXPECT_TRUE(Code_Constant_Find("gizmo_two", &value));
  EXPECT_EQ(value.val, 2.0);
  EXPECT_FALSE(Code_Constant_Find("gizmo_one", &value));

  ConsoleRecording consoles;
  DumpResourceCounts();
  ASSERT_FALSE(consoles.debug.messages.empty());
  EXPECT_EQ(consoles.debug.messages.back(), "Gizmos: 2\n") << "a new kind's line comes after today's";
  EXPECT_EQ(consoles.debug.messages.size(), 21u);

  MakeGlobal();
  JS_ResourceSetup();
  RValue resource;
  JS_GetProperty(g_pGlobal, &resource, "resource");
  ASSERT_EQ(KindOf(&resource), VALUE_OBJECT);
  RValue v;
  JS_GetOwnPropertyView(resource.pObj, &v, "gizmo_zero");
  EXPECT_EQ(KindOf(&v), VALUE_REAL);
  EXPECT_EQ(v.val, 0.0);
  JS_GetOwnPropertyView(resource.pObj, &v, "gizmo_two");
  EXPECT_EQ(v.val, 2.0);
}

TEST_F(ModuleTableTest, AnUnregisteredKindIsGoneFromEveryList) {
  UnregisterModule(&kGizmoModule);
  INITIALIZE_ResourceFamilies();
  RValue value;
  EXPECT_FALSE(Code_Constant_Find("gizmo_two", &value));
  ConsoleRecording consoles;
  DumpResourceCounts();
  EXPECT_EQ(consoles.debug.messages.size(), 20u);
  EXPECT_EQ(FindChunkReader(ChunkTag("GZMO")), nullptr);
}

TEST_F(ModuleTableTest, TheTableReachesTheRecordsReaderAndReset) {
  ChunkReaderRow const* row = FindChunkReader(ChunkTag("GZMO"));
  ASSERT_NE(row, nullptr);
  uint8_t body[3] = {};
  EXPECT_TRUE(row->read(body, 3, body));
  ASSERT_NE(FindChunkReader(ChunkTag("SPRT")), nullptr) << "the folders' own readers are still found";

  // The registered record is the last row, registered once however often it is registered.
  RegisterModule(&kGizmoModule);
  ASSERT_EQ(ModuleTable().back(), &kGizmoModule);
  EXPECT_EQ(std::count(ModuleTable().begin(), ModuleTable().end(), &kGizmoModule), 1);

  // The tests' shared reset reaches it through the table.
  ResetAll();
  EXPECT_EQ(s_calls, (std::vector<std::string>{"read 3", "reset"}));
}

}  // namespace
