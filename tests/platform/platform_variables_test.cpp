// The platform's read-only built-in variables.
#include "platform/platform_variables.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include "code/constant.h"
#include "code/variable_access.h"
#include "core/memory_manager.h"
#include "core/variable_builtin.h"
#include "core/variable_builtin_catalogue.h"
#include "core/variable_global.h"
#include "platform/window_size.h"
#include "support/value_cells.h"

namespace {

// The release string is packed as major << 24 | minor << 12 | patch: "10.14.6" gives 167772160 +
// 57344 + 6 = 167829510; a missing patch counts as 0, a patch of 4096 does not fit and adds
// nothing, and text without a leading number gives 0.
TEST(PlatformVariables, VersionPacking) {
  struct Case {
    char const* release;
    int32_t version;
  } const cases[] = {
      {"6.1.0-18-amd64", 100667392},         {"10.14.6", 167829510}, {"5.15", (5 << 24) | (15 << 12)},
      {"4.19.4096", (4 << 24) | (19 << 12)}, {"garbage", 0},         {"", 0},
  };
  for (auto const& c : cases) EXPECT_EQ(OSVersionFromRelease(c.release), c.version) << c.release;
  // A null release is accepted and gives 0, the same as an empty or unparsable one.
  EXPECT_EQ(OSVersionFromRelease(nullptr), 0);
}

// Each variable must be found, marked not settable, read as a real with the expected value, refuse
// assignment from both a null and the global instance, and still hold its value afterwards.
TEST(PlatformVariables, ReadOnlyValues) {
  MemoryManager::Init();
  INITIALIZE_Variable_BuiltIn();
  INITIALIZE_Code_Constant();
  RValue osLinux{};
  ASSERT_TRUE(Code_Constant_Find("os_linux", &osLinux));
  // The expected os_version is packed from this machine's own kernel release, so the test holds on
  // any Linux host.
  struct utsname system {};
  ASSERT_EQ(uname(&system), 0);
  struct Case {
    char const* name;
    double value;
  } const cases[] = {
      {"os_type", osLinux.val},
      {"os_device", -1},
      {"os_browser", -1},
      {"browser_width", static_cast<double>(GetBrowserWidthM())},
      {"browser_height", static_cast<double>(GetBrowserHeightM())},
      {"os_version", static_cast<double>(OSVersionFromRelease(system.release))},
  };
  for (auto const& c : cases) {
    int id = Variable_BuiltIn_Find(c.name);
    ASSERT_GE(id, 0) << c.name;
    EXPECT_FALSE(builtin_variables[id].f_canset) << c.name;
    RValue out{};
    ASSERT_TRUE(Variable_GetValue_Direct(nullptr, id, ARRAY_INDEX_NO_INDEX, &out));
    EXPECT_EQ(out.kind, VALUE_REAL) << c.name;
    EXPECT_EQ(out.val, c.value) << c.name;

    // Assignment is refused (false) and the value stays.
    RValue assigned = MakeReal(12345);
    EXPECT_FALSE(Variable_SetValue_Direct(nullptr, id, ARRAY_INDEX_NO_INDEX, &assigned)) << c.name;
    EXPECT_FALSE(Variable_SetValue_Direct(g_pGlobal, id, ARRAY_INDEX_NO_INDEX, &assigned)) << c.name;
    RValue after{};
    Variable_GetValue_Direct(nullptr, id, ARRAY_INDEX_NO_INDEX, &after);
    EXPECT_EQ(after.val, c.value) << c.name;
  }
  // cases[5] is os_version; a packed value above 0 shows the release string actually parsed
  // instead of falling back to 0.
  EXPECT_GT(cases[5].value, 0.0);  // the kernel release of this machine has a major version
  // Torn down in reverse of the set-up order: constants first, then the variables.
  FINALIZE_Code_Constant();
  FINALIZE_Variable_Main();
}

}  // namespace
