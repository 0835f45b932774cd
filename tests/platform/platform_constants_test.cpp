// The platform constants: the generation-dependent rows and the values other parts rely on.
#include "platform/platform_constants.h"

#include <gtest/gtest.h>

#include "code/constant.h"
#include "core/memory_manager.h"
#include "runner/load/game_flags.h"

namespace {

class PlatformConstants : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { MemoryManager::Init(); }
  void TearDown() override {
    FINALIZE_Code_Constant();
    g_isVorn = false;
  }

  static bool Defined(char const* name, double* value = nullptr) {
    RValue out{};
    bool const found = Code_Constant_Find(name, &out);
    if (value != nullptr) *value = out.val;
    return found;
  }
};

// Registered the way start-up registers them, with the generation flag as the test sets it (start-up itself
// registers before the header is read, while the flag is still clear).
TEST_P(PlatformConstants, GenerationDecidesPspAndKeyboardConstants) {
  bool const newer = GetParam();
  g_isVorn = newer;
  INITIALIZE_Code_Constant();
  // os_psp also stands among the general constants for older files; neither table adds it for newer ones.
  EXPECT_EQ(Defined("os_psp"), !newer);
  for (char const* name : {"kbv_type_default", "kbv_type_phone_name", "kbv_returnkey_emergency",
                           "kbv_autocapitalize_characters"}) {
    EXPECT_EQ(Defined(name), newer) << name;
  }
  double value = 0;
  ASSERT_EQ(Defined("kbv_returnkey_emergency", &value), newer);
  if (newer) {
    EXPECT_EQ(value, 11);
  }
}

TEST_P(PlatformConstants, Values) {
  g_isVorn = GetParam();
  INITIALIZE_Code_Constant();
  struct Case {
    char const* name;
    double value;
  } const cases[] = {
      {"os_linux", 6},
      {"os_amazon", 19},
      {"os_tvos", 20},
      {"os_unknown", -1},
      {"os_llvm_linux", 65542},
      {"device_tablet", 2},
      {"device_ios_ipad", 2},
      {"device_emulator", 256},
      {"browser_not_a_browser", -1},
      {"browser_ie_mobile", 10},
      {"achievement_stat_event", 1015},
      {"asset_timeline", 8},
      {"ds_type_priority", 6},
  };
  for (auto const& c : cases) {
    double value = 0;
    ASSERT_TRUE(Defined(c.name, &value)) << c.name;
    EXPECT_EQ(value, c.value) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Generations, PlatformConstants, ::testing::Bool(),
                         [](auto const& info) { return info.param ? "Newer" : "Older"; });

}  // namespace
