// InitMiscFunctions: the 100 registrations, their order, counts and flags, and the two conditional groups.
#include "runner/functions/misc_functions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/date_functions.h"
#include "runner/load/game_flags.h"

namespace {

// One row expected in the function table: the name, the argument count as registered (-1 in some
// rows) and the flag as a plain bool.
struct Expected {
  const char* name;
  int argc;
  bool flag;
};

// The rows before the dates, in order.
const Expected kLeading[] = {
    {"event_inherited", 0, false}, {"event_perform", 2, false}, {"event_user", 1, false},
    {"event_perform_object", 3, false}, {"external_define", -1, true}, {"external_call", -1, true},
    {"external_free", 1, true}, {"external_define0", 3, true}, {"external_call0", 1, true},
    {"external_define1", 4, true}, {"external_call1", 2, true}, {"external_define2", 5, true},
    {"external_call2", 3, true}, {"external_define3", 6, true}, {"external_call3", 4, true},
    {"external_define4", 7, true}, {"external_call4", 5, true}, {"external_define5", 3, true},
    {"external_call5", 6, true}, {"external_define6", 3, true}, {"external_call6", 7, true},
    {"external_define7", 3, true}, {"external_call7", 8, true}, {"external_define8", 3, true},
    {"external_call8", 9, true}, {"window_handle", 0, false}, {"window_device", 0, false},
    {"show_debug_message", 1, false}, {"show_debug_overlay", 1, false}, {"debug_event", 1, false},
    {"debug_get_callstack", 0, false}, {"set_program_priority", 1, false}, {"set_application_title", 1, false},
    {"gif_add_surface", 3, false}, {"gif_save", 2, false}, {"gif_save_buffer", 1, false}, {"gif_open", -1, false},
    {"alarm_set", 2, false}, {"alarm_get", 1, false}, {"variable_global_exists", 1, false},
    {"variable_global_get", 1, false}, {"variable_global_set", 2, false}, {"variable_instance_exists", 2, false},
    {"variable_instance_get", 2, false}, {"variable_instance_set", 3, false},
    {"variable_instance_get_names", 1, false}, {"clipboard_has_text", 0, false}, {"clipboard_set_text", 1, false},
    {"clipboard_get_text", 0, false}};

// The full expected list for a workshop setting and generation.
std::vector<Expected> ExpectedRows(bool workshop, bool newer) {
  // Builds the list in registration order: the leading rows after mode filtering, then every row
  // of g_DateFunctionRegistrations in that table's own order, then the two game speed rows. For
  // example, workshop with legacy gives 49 - 21 - 4 = 24 leading rows.
  std::vector<Expected> rows;
  for (const Expected& e : kLeading) {
    const std::string name = e.name;
    // rfind with position 0 is a starts-with test. In workshop mode all 21 external_ rows are
    // dropped: external_define, external_call, external_free, and external_define0..8 and
    // external_call0..8.
    if (workshop && name.rfind("external_", 0) == 0) continue;
    // Legacy generation drops the four gif_ rows.
    if (!newer && name.rfind("gif_", 0) == 0) continue;
    rows.push_back(e);
  }
  // The date rows come from the same table the code registers from, so this list follows that
  // table instead of restating it.
  for (const BuiltinRegistration& d : g_DateFunctionRegistrations) rows.push_back({d.name, d.argc, d.flag});
  rows.push_back({"game_set_speed", 2, true});
  rows.push_back({"game_get_speed", 2, true});
  return rows;
}

// Runs once for each (workshop, newer) pair. SetUp clears the function table so the count checked
// later covers only this run's registrations.
class InitMiscFunctionsTest : public ::testing::TestWithParam<std::tuple<bool, bool>> {
 protected:
  void SetUp() override { FINALIZE_Code_Function(); }
  // TearDown clears the table again and resets both mode globals, so later tests start from the
  // standard legacy mode.
  void TearDown() override {
    FINALIZE_Code_Function();
    g_SteamWorkshop = false;
    g_isVorn = false;
  }
};

}  // namespace

TEST_P(InitMiscFunctionsTest, RegistersTheRowsOfTheMode) {
  const auto [workshop, newer] = GetParam();
  g_SteamWorkshop = workshop;
  g_isVorn = newer;
  InitMiscFunctions();
  const std::vector<Expected> expected = ExpectedRows(workshop, newer);
  ASSERT_EQ(the_numb, static_cast<int>(expected.size()));
  // 75 rows are kept in every mode, which is 100 - 21 - 4. For example, standard with newer gives
  // 75 + 21 + 4 = 100, and workshop with legacy gives 75.
  ASSERT_EQ(the_numb, 75 + (workshop ? 0 : 21) + (newer ? 4 : 0));
  for (int i = 0; i < the_numb; ++i) {
    EXPECT_STREQ(the_functions[i].name, expected[i].name) << i;
    EXPECT_EQ(the_functions[i].argc, expected[i].argc) << expected[i].name;
    // The flag is compared through != 0, so any nonzero stored value counts as set.
    EXPECT_EQ(the_functions[i].flag != 0, expected[i].flag) << expected[i].name;
    EXPECT_NE(the_functions[i].routine, nullptr) << expected[i].name;
  }
}

// Creates four instances named from the two parameters, such as StandardLegacy or WorkshopNewer.
INSTANTIATE_TEST_SUITE_P(Modes, InitMiscFunctionsTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<bool, bool>>& info) {
                           return std::string(std::get<0>(info.param) ? "Workshop" : "Standard") +
                                  (std::get<1>(info.param) ? "Newer" : "Legacy");
                         });

TEST(MiscRegistrationTable, HoldsAllHundredRows) {
  static_assert(MISC_FUNCTION_COUNT == 100);
  int notWorkshop = 0, newer = 0;
  // Counts the conditional rows by their when tag. The two totals must match the external_ and
  // gif_ counts that the parametrised test filters out.
  for (const ConditionalRegistration& entry : g_MiscFunctionRegistrations) {
    notWorkshop += entry.when == kNoWorkshop;
    newer += entry.when == kNewGeneration;
  }
  EXPECT_EQ(notWorkshop, 21);
  EXPECT_EQ(newer, 4);
}
