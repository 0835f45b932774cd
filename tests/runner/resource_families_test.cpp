// The resource object over the runner's families: each existing resource's name holds its index, empty slots
// name nothing, and a later family wins a shared name.
#include "runner/hooks/resource_families.h"

#include <gtest/gtest.h>

#include "audio/audio_system.h"
#include "code/js_startup.h"
#include "gameplay/path.h"
#include "gameplay/timeline.h"
#include "script/js_property.h"
#include "script/js_value.h"
#include "script/script_fixture.h"

namespace {

class ResourceFamiliesTest : public ScriptObjectsTest {
 protected:
  // Saves g_JSResourceFamilies into m_saved before INITIALIZE_ResourceFamilies resets it, so
  // TearDown can put back whatever the families held before this test.
  void SetUp() override {
    ScriptObjectsTest::SetUp();
    MakeGlobal();
    std::copy(std::begin(g_JSResourceFamilies), std::end(g_JSResourceFamilies), m_saved);
    INITIALIZE_ResourceFamilies();
  }
  void TearDown() override {
    // Restores the saved families first, then frees the paths, time lines and sounds this test
    // inserted.
    std::copy(std::begin(m_saved), std::end(m_saved), g_JSResourceFamilies);
    Path_FreeAll();
    TimeLine_FreeAll();
    Audio_FreeSounds();
    ScriptObjectsTest::TearDown();
  }
  // Heap-allocates a default T and gives it its own QJStrDup copy of name, ready for a family
  // insert.
  template <typename T>
  static T* Named(char const* name) {
    auto* resource = new T();
    resource->m_pName = QJStrDup(name);
    return resource;
  }
  JSResourceFamily m_saved[eJSRes_Count];
};

TEST_F(ResourceFamiliesTest, AudioAssetsPathsAndTimeLinesNameTheirIndices) {
  Path_Insert(0, Named<CPath>("shared"));
  Path_Insert(2, Named<CPath>("pth_loop"));  // slot 1 stays empty
  TimeLine_Insert(0, Named<CTimeLine>("tl_intro"));
  TimeLine_Insert(1, Named<CTimeLine>("shared"));
  // Entry 1 is null, an empty sound slot that must add no property.
  names = {QJStrDup("snd_shot"), nullptr, QJStrDup("snd_boom")};
  JS_ResourceSetup();
  RValue resource;
  JS_GetProperty(g_pGlobal, &resource, "resource");
  ASSERT_EQ(KindOf(&resource), VALUE_OBJECT);
  struct Case {
    char const* name;
    double index;
  } cases[] = {{"pth_loop", 2}, {"tl_intro", 0}, {"shared", 1},  // time lines come after paths
               {"snd_shot", 0}, {"snd_boom", 2}};
  // Each name must resolve to a real number equal to its slot index.
  for (Case const& c : cases) {
    RValue v;
    JS_GetOwnPropertyView(resource.pObj, &v, c.name);
    EXPECT_EQ(KindOf(&v), VALUE_REAL) << c.name;
    EXPECT_EQ(v.val, c.index) << c.name;
    EXPECT_EQ(v.flags, 1u) << c.name;
  }
  RValue empty;
  JS_GetOwnPropertyView(resource.pObj, &empty, "<undefined>");
  EXPECT_TRUE(JS_IsUnset(&empty)) << "an empty slot names nothing";
}

}  // namespace
