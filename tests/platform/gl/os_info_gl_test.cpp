// os_get_info with the headless OpenGL context current: the map carries the context's own strings.
#include <string>

#include "core/argument_getters.h"
#include "core/memory_manager.h"
#include "data/ds_map.h"
#include "data/ds_native.h"
#include "gfx/gl_info.h"
#include "platform/os_info.h"
#include "support/gl_fixture.h"
#include "support/value_cells.h"

namespace {

using OsInfoGL = GLTest;

// Looks the key up in the map and returns its string value, or "<absent>" when the key is missing
// or holds no string, so a missing key can be told apart from an empty text.
std::string MapText(int map, char const* key) {
  Cell k(Str(key));
  MapStore const* entry = GetDsMap(map)->Find(&k.v);
  return entry != nullptr && KindOf(&entry->m_value) == VALUE_STRING ? QJGetString(&entry->m_value, 0)
                                                                     : "<absent>";
}

// The memory manager is set up before the map is built. Each GL string must equal the string the
// context itself reports, the version must not be empty, and the renderer is expected to be the
// llvmpipe software renderer. The map is destroyed at the end.
TEST_F(OsInfoGL, MapHoldsTheCurrentContextsStrings) {
  MemoryManager::Init();
  ASSERT_TRUE(GL_HasCurrentContext());
  int const map = Os_Get_Info();
  ASSERT_NE(GetDsMap(map), nullptr);
  EXPECT_EQ(MapText(map, "gl_vendor_string"), GL_VendorString());
  EXPECT_EQ(MapText(map, "gl_renderer_string"), GL_RendererString());
  EXPECT_EQ(MapText(map, "gl_version_string"), GL_VersionString());
  EXPECT_NE(MapText(map, "gl_version_string"), "");
  EXPECT_NE(MapText(map, "gl_renderer_string").find("llvmpipe"), std::string::npos);
  DestroyDsMap(map);
}

}  // namespace
