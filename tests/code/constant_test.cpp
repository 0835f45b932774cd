// The constants table: registration order and flag groups, lookups, outside constants.
#include "code/constant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <span>
#include <string>

#include "code/constant_builtin.h"
#include "core/memory_manager.h"
#include "resource/option_constants.h"
#include "resource/sprite.h"
#include "runner/hooks/resource_families.h"
#include "runner/load/game_flags.h"
#include "support/sprite_table.h"
#include "support/value_cells.h"

namespace {

// Each test starts from a freshly built table with both flags off. TearDown rebuilds the sprite
// table, so sprites a test named do not leak into the next test.
class Constants : public ::testing::Test {
 protected:
  void SetUp() override {
    g_isVorn = false;
    g_SteamWorkshop = false;
    INITIALIZE_Code_Constant();
    INITIALIZE_ResourceFamilies();  // the tables a constant can name
  }
  void TearDown() override {
    FINALIZE_Code_Constant();
    Sprite_Init();
    g_isVorn = false;
    g_SteamWorkshop = false;
  }
  // out starts as real 123. The assertion requires the lookup to leave a real there even on a
  // miss, and the tests below rely on a miss giving -1.
  static double Find(char const* name, bool* found = nullptr) {
    Cell out(Real(123.0));
    bool ok = Code_Constant_Find(name, &out.v);
    if (found != nullptr) *found = ok;
    EXPECT_EQ(KindOf(&out.v), VALUE_REAL);
    return out.v.val;
  }
  // Position in registration order, or -1; used to check ordering and absence.
  static int IndexOf(char const* name) {
    for (int i = 0; i < const_numb; ++i)
      if (std::strcmp(const_names[i], name) == 0) return i;
    return -1;
  }
};

// Adds a sprite slot with this name, as the sprite loader would.
void AddNamedSprite(char const* name) { AddTestSprite(1, 1, 0, 1, false, name); }

TEST_F(Constants, StartUpRegistersTheFlagFreeRowsInOrder) {
  // Pins the built-in table size, so the counts in the comment below stay in step with the table.
  static_assert(kBuiltinConstantCount == 513);
  // 478 built-in rows (35 new-generation rows skipped, os_psp and the dll_ rows registered), then the
  // platform's 88 (its os_psp registered, its 23 keyboard rows skipped).
  EXPECT_EQ(const_numb, 478 + 88);
  EXPECT_STREQ(const_names[0], "self");
  // Index 477 is the last built-in row kept and 478 the first platform row, which marks the
  // boundary between the two groups.
  EXPECT_STREQ(const_names[477], "buffer_surface_copy");
  EXPECT_STREQ(const_names[478], "os_unknown");
  EXPECT_STREQ(const_names[const_numb - 1], "ds_type_priority");
  EXPECT_LT(IndexOf("os_macosx"), IndexOf("os_psp"));
  EXPECT_LT(IndexOf("os_psp"), IndexOf("os_ios"));
  EXPECT_GE(IndexOf("dll_cdecl"), 0);
  EXPECT_GE(IndexOf("dll_stdcall"), 0);
  // Rows from the flagged groups are not registered while the flags are off. Lookup misses them
  // and reports not found.
  for (char const* absent : {"tf_linear", "mip_on", "ev_cleanup", "ev_gesture_tap", "ev_global_gesture_tap",
                             "bm_inv_dest_color"}) {
    bool found = true;
    EXPECT_EQ(Find(absent, &found), -1.0) << absent;
    EXPECT_FALSE(found) << absent;
  }
}

TEST_F(Constants, FlagGroupsFollowTheFlagsAtRegistration) {
  // The flags are read only while INITIALIZE runs. Turning both on means finalizing and rebuilding
  // the table.
  FINALIZE_Code_Constant();
  g_isVorn = true;
  g_SteamWorkshop = true;
  INITIALIZE_Code_Constant();
  // 513 built-in rows less os_psp and the two dll_ rows, which gives 510. Then the platform's 111
  // less its os_psp, which gives 110, for 620 in all.
  EXPECT_EQ(const_numb, (513 - 1 - 2) + (111 - 1));  // the built-in rows, then the platform's without os_psp
  EXPECT_EQ(Find("tf_linear"), 1.0);
  EXPECT_EQ(Find("ev_global_gesture_rotate_end"), 76.0);
  EXPECT_EQ(IndexOf("os_psp"), -1);
  EXPECT_EQ(IndexOf("dll_cdecl"), -1);
  // The header being read later does not move them.
  g_isVorn = false;
  EXPECT_EQ(Find("tf_linear"), 1.0);
}

TEST_F(Constants, ValuesUsedByValueElsewhere) {
  struct Case {
    char const* name;
    double value;
  } const cases[] = {
      {"c_red", 255},          {"c_orange", 4235519},        {"c_white", 16777215}, {"noone", -4},
      {"local", -7},           {"vk_enter", 13},             {"vk_f11", 128},       {"ev_other", 7},
      {"ev_no_more_lives", 6}, {"ev_no_more_health", 9},     {"ev_step_end", 2},    {"os_linux", 6},
      {"os_uwp", 18},          {"os_tvos", 20},              {"os_unknown", -1},    {"buffer_u64", 12},
      {"buffer_text", 13},     {"bm_inv_dest_colour", 10},   {"cr_size_all", -22},  {"gp_axisrv", 32788},
      {"audio_3d", 2},         {"phy_joint_motor_speed", 7}, {"timezone_utc", 1},   {"ev_system_event", 75},
  };
  for (Case const& c : cases) EXPECT_EQ(Find(c.name), c.value) << c.name;
  // pi is stored as M_PI rounded to float and widened, so it reads 3.1415927410125732 and not the
  // double value of pi.
  EXPECT_EQ(Find("pi"), 3.1415927410125732);
  EXPECT_EQ(Find("pi"), static_cast<double>(static_cast<float>(M_PI)));
  // The built-in table has no operating system 19 (the platform constants add os_amazon).
  for (BuiltinConstant const& row : std::span(g_BuiltinConstants, kBuiltinConstantCount)) {
    if (std::strncmp(row.name, "os_", 3) != 0) continue;
    EXPECT_NE(row.value, 19.0) << row.name;
  }
  EXPECT_EQ(Find("os_amazon"), 19.0);
}

// A sprite name is found ahead of a constant. The two sprites get indices 0 and 1, so c_red then
// yields 1. Exact lookup is case-sensitive, while Code_Constant_Find_IgnoreCase returns a pointer
// to the value, or nullptr on a miss.
TEST_F(Constants, ResourcesComeFirstAndCaseMatters) {
  EXPECT_EQ(Find("c_red"), 255.0);
  AddNamedSprite("other_sprite");
  AddNamedSprite("c_red");
  EXPECT_EQ(Find("c_red"), 1.0);
  bool found = true;
  EXPECT_EQ(Find("C_RED", &found), -1.0);
  EXPECT_FALSE(found);
  ASSERT_NE(Code_Constant_Find_IgnoreCase("VK_ENTER"), nullptr);
  EXPECT_EQ(Code_Constant_Find_IgnoreCase("VK_ENTER")->val, 13.0);
  EXPECT_EQ(Code_Constant_Find_IgnoreCase("no_such_key"), nullptr);
}

// Adding a name that is already present leaves the newer value as the one found, for exact and
// case-insensitive lookups alike. String constants come back as strings.
TEST_F(Constants, LatestRegistrationWins) {
  AddRealConstant("twice", 1.0);
  AddRealConstant("twice", 2.0);
  EXPECT_EQ(Find("twice"), 2.0);
  AddRealConstant("VK_ENTER", 99.0);
  EXPECT_EQ(Code_Constant_Find_IgnoreCase("vk_enter")->val, 99.0);
  AddStringConstant("greeting", "hello");
  Cell out;
  ASSERT_TRUE(Code_Constant_Find("greeting", &out.v));
  ASSERT_EQ(KindOf(&out.v), VALUE_STRING);
  EXPECT_STREQ(out.v.pRefString->get(), "hello");
}

// A valid name starts with a letter or underscore and goes on with letters, digits or underscores.
// Empty names, leading digits, other punctuation and non-ASCII letters are refused.
TEST_F(Constants, NameCheck) {
  for (char const* good : {"a", "_", "my_const2", "Z_9"}) EXPECT_TRUE(CheckConstName(good)) << good;
  for (char const* bad : {"", "2x", "a-b", "a b", "é"}) EXPECT_FALSE(CheckConstName(bad)) << bad;
}

TEST_F(Constants, OutsideConstants) {
  // The name is trimmed before it is stored, and the value text "42" becomes real 42.
  EXPECT_TRUE(Code_Constant_Add(" my_const ", "42"));
  EXPECT_STREQ(const_names[const_numb - 1], "my_const");
  EXPECT_EQ(Find("my_const"), 42.0);

  struct Case {
    char const* text;
    bool isReal;
    double real;
    char const* string;
  } const cases[] = {
      {" -2.5e1 ", true, -25.0, nullptr}, {"+3", true, 3.0, nullptr},  {".5", true, 0.5, nullptr},
      {"\"quoted\"", false, 0, "quoted"}, {"'q'", false, 0, "q"},       {"12abc", false, 0, "12abc"},
      {"", false, 0, ""},                 {"1e", false, 0, "1e"},       {"\"", false, 0, "\""},
  };
  // Text that parses fully as a number (signs, a leading dot and exponents allowed) becomes a
  // real. Matching single or double quotes at both ends are stripped. Anything else stays as the
  // raw string, so "12abc", "1e", "" and a lone quote are kept as written.
  for (Case const& c : cases) {
    ASSERT_TRUE(Code_Constant_Add("k", c.text)) << c.text;
    // Each add appends, so the newest value is in the last slot.
    RValue* v = &const_values[const_numb - 1];
    if (c.isReal) {
      ASSERT_EQ(KindOf(v), VALUE_REAL) << c.text;
      EXPECT_EQ(v->val, c.real) << c.text;
    } else {
      ASSERT_EQ(KindOf(v), VALUE_STRING) << c.text;
      EXPECT_STREQ(v->pRefString->get(), c.string) << c.text;
    }
  }
}

// The trimmed name is printed between "Constant name " and a double space. "   " trims to empty,
// like "". No row is added.
TEST_F(Constants, InvalidOutsideNamesAreShownAndRefused) {
  int before = const_numb;
  for (char const* bad : {"2x", "", "   "}) {
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Code_Constant_Add(bad, "1"));
    std::string shown = ::testing::internal::GetCapturedStderr();
    std::string trimmed = std::string(bad) == "2x" ? "2x" : "";
    EXPECT_EQ(shown, "Constant name " + trimmed + "  is not valid.\n");
  }
  EXPECT_EQ(const_numb, before);
}

// Code_Constant_Prepare adds the game's option constants in order and returns false at the first
// invalid name, so opt_c after 9bad is never added. With a count of 1, only opt_a is seen.
TEST_F(Constants, GameOptionConstantsStopAtTheFirstInvalidName) {
  char* names[] = {QJStrDup("opt_a"), QJStrDup("9bad"), QJStrDup("opt_c")};
  char* values[] = {QJStrDup("1"), QJStrDup("2"), QJStrDup("3")};
  option_const_name = names;
  option_const_val = values;
  option_const_numb = 1;
  EXPECT_TRUE(Code_Constant_Prepare());
  EXPECT_EQ(Find("opt_a"), 1.0);
  option_const_numb = 3;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(Code_Constant_Prepare());
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(IndexOf("opt_c"), -1);
  // The option globals are cleared before the strings are freed, so nothing later reads freed
  // names.
  option_const_numb = 0;
  option_const_name = nullptr;
  option_const_val = nullptr;
  for (char* p : names) QJStrFree(p);
  for (char* p : values) QJStrFree(p);
}

// After FINALIZE the count is 0 and both arrays are null, so even "self" misses.
TEST_F(Constants, FinalizeEmptiesTheTable) {
  AddStringConstant("s", "text");
  FINALIZE_Code_Constant();
  EXPECT_EQ(const_numb, 0);
  EXPECT_EQ(const_names, nullptr);
  EXPECT_EQ(const_values, nullptr);
  bool found = true;
  Find("self", &found);
  EXPECT_FALSE(found);
  // Rebuilt so that TearDown's FINALIZE runs on a built table, as it does in every other test.
  INITIALIZE_Code_Constant();
}

}  // namespace
