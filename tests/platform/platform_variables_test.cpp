// The platform's read-only built-in variables.
#include "platform/platform_variables.h"

#include <gtest/gtest.h>

#include "core/memory_manager.h"
#include "core/variable_access.h"
#include "core/variable_builtin.h"
#include "core/variable_builtin_catalogue.h"
#include "core/variable_global.h"

namespace {

TEST(PlatformVariables, VersionPacking) {
  struct Case {
    char const* release;
    int32_t version;
  } const cases[] = {
      {"6.1.0-18-amd64", (6 << 24) | (1 << 12)}, {"10.14.6", 167829510},     {"5.15", (5 << 24) | (15 << 12)},
      {"4.19.4096", (4 << 24) | (19 << 12)},      {"garbage", 0},             {"", 0},
  };
  for (auto const& c : cases) EXPECT_EQ(OSVersionFromRelease(c.release), c.version) << c.release;
  EXPECT_EQ(OSVersionFromRelease(nullptr), 0);
}

TEST(PlatformVariables, ReadOnlyValues) {
  MemoryManager::Init();
  INITIALIZE_Variable_BuiltIn();
  struct Case {
    char const* name;
    double value;
  } const cases[] = {{"os_type", 6}, {"os_device", -1}, {"os_browser", -1}, {"browser_width", 0}, {"browser_height", 0}};
  for (auto const& c : cases) {
    int id = Variable_BuiltIn_Find(c.name);
    ASSERT_GE(id, 0) << c.name;
    EXPECT_FALSE(builtin_variables[id].f_canset) << c.name;
    RValue out{};
    ASSERT_TRUE(Variable_GetValue_Direct(nullptr, id, ARRAY_INDEX_NO_INDEX, &out));
    EXPECT_EQ(out.val, c.value) << c.name;
  }
  RValue version{};
  Variable_GetValue_Direct(nullptr, Variable_BuiltIn_Find("os_version"), ARRAY_INDEX_NO_INDEX, &version);
  EXPECT_GT(version.val, 0.0);  // the kernel release of this machine
  FINALIZE_Variable_Main();
}

}  // namespace
