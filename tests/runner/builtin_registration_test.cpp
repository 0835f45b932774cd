// The drawing, resource and 3D families register exactly the rows of the checked-in list, for each data-file
// generation, in its order (a built-in's index is its registration position), with the shared handlers and
// the start values registration sets.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "code/function_table.h"
#include "draw/draw_lifecycle.h"
#include "draw/matrix_functions.h"
#include "gfx/gfx_lifecycle.h"
#include "resource/resource_functions.h"
#include "runner/load/game_flags.h"
#include "support/builtin_call.h"
#include "support/recording_console.h"
#include "support/shared_state.h"

namespace {

// A family's name picks its rows from the list file; `registration` adds its built-ins to the
// function table.
struct Family {
  const char* name;
  void (*registration)();
};
// Tests index this array: 0 is graphic, 1 is resource and 2 is 3d, as
// FamilyCountsFollowTheGeneration and SkeletonNamesReachTheirHandlers assume.
constexpr Family kFamilies[] = {
    {"graphic", InitGraphicFunctions}, {"resource", InitResourceFunctions}, {"3d", Init3DFunctions}};

// Reads registration_rows.txt from the fixtures directory, skips blank lines and lines starting
// with '#', and keeps whole lines whose first two fields are the family and the generation. A
// missing file gives an empty list, which the first test rejects.
std::vector<std::string> ExpectedRows(const std::string& family, const std::string& generation) {
  std::ifstream in(std::string(MX_FIXTURES_DIR) + "/registration_rows.txt");
  std::vector<std::string> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string fam, gen;
    fields >> fam >> gen;
    if (fam == family && gen == generation) rows.push_back(line);
  }
  return rows;
}

std::vector<std::string> RegisteredRows(const std::string& family, const std::string& generation) {
  std::vector<std::string> rows;
  // Builds rows in the list file's space-separated form, 'family generation index name argc flag',
  // so one string compare checks every field. The index is the position in the_functions, so an
  // inserted or dropped built-in changes every later row.
  for (int i = 0; i < the_numb; ++i) {
    const BuiltinFunctionEntry& e = the_functions[i];
    rows.push_back(family + " " + generation + " " + std::to_string(i) + " " + e.name + " " +
                   std::to_string(e.argc) + " " + std::to_string(e.flag));
  }
  return rows;
}

BuiltinRoutine RoutineOf(const char* name) {
  int index = -1;
  // Gives nullptr for a name that is not registered, which the presence checks rely on.
  if (!Code_Function_Find(name, &index)) return nullptr;
  return the_functions[index].routine;
}

class BuiltinRegistration : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    // g_isVorn and Draw_Color are saved because the tests set the generation and registration may
    // rewrite the draw colour; both are put back in TearDown.
    vorn_ = g_isVorn;
    colour_ = Draw_Color;
  }
  void TearDown() override {
    g_isVorn = vorn_;
    Draw_Color = colour_;
    ResetSharedState();
  }
  // Registers only `family` for the given generation.
  static void Register(const Family& family, bool vorn) {
    // Emptying the function table first makes the_numb and the indices count this family alone.
    FINALIZE_Code_Function();
    // The generation is set before registration, which picks its names by it.
    g_isVorn = vorn;
    family.registration();
  }

 private:
  bool vorn_ = false;
  uint32_t colour_ = 0;
};

TEST_F(BuiltinRegistration, EachFamilyRegistersTheListedRowsInOrderForBothGenerations) {
  for (const Family& family : kFamilies) {
    for (const bool vorn : {false, true}) {
      const std::string generation = vorn ? "new" : "old";
      SCOPED_TRACE(std::string(family.name) + " " + generation);
      Register(family, vorn);
      const std::vector<std::string> expected = ExpectedRows(family.name, generation);
      const std::vector<std::string> got = RegisteredRows(family.name, generation);
      ASSERT_FALSE(expected.empty());
      // Sizes are compared apart from the rows because the row loop stops at the shorter list.
      EXPECT_EQ(got.size(), expected.size());
      // The first difference names the row that moved every later index.
      for (size_t i = 0; i < expected.size() && i < got.size(); ++i) {
        if (got[i] != expected[i]) {
          ADD_FAILURE() << "first differing row: got \"" << got[i] << "\", listed \"" << expected[i] << "\"";
          break;
        }
      }
    }
  }
}

TEST_F(BuiltinRegistration, FamilyCountsFollowTheGeneration) {
  struct Case {
    int family;
    bool vorn;
    int count;
  };
  // Expected counts: graphic has 325 in both generations, resource has 197 old and 209 new, and 3d
  // has 103 old and 104 new.
  for (const Case& c : {Case{0, false, 325}, Case{0, true, 325}, Case{1, false, 197}, Case{1, true, 209},
                        Case{2, false, 103}, Case{2, true, 104}}) {
    Register(kFamilies[c.family], c.vorn);
    EXPECT_EQ(the_numb, c.count) << kFamilies[c.family].name << " vorn " << c.vorn;
  }
}

TEST_F(BuiltinRegistration, SpellingsAndAliasesShareOneHandler) {
  const std::vector<std::vector<const char*>> groups = {
      {"make_color", "make_colour", "make_color_rgb", "make_colour_rgb"},
      {"skeleton_animation_get", "skeleton_animation_get_ext"},
      {"sprite_name", "sprite_get_name"},
      {"background_name", "background_get_name"},
      {"sound_name", "sound_get_name"},
      {"font_name", "font_get_name"},
      {"path_name", "path_get_name"},
      {"timeline_name", "timeline_get_name"},
      {"object_name", "object_get_name"},
      {"room_name", "room_get_name"},
      {"sound_delete", "audio_delete"},
  };
  const std::vector<std::vector<const char*>> oldGroups = {
      {"Wexo_EnableAlphaBlend", "draw_enable_alphablend"},
  };
  const std::vector<std::vector<const char*>> newGroups = {
      {"gpu_set_texfilter", "gpu_set_tex_filter"}, {"gpu_set_texfilter_ext", "gpu_set_tex_filter_ext"},
      {"gpu_set_texrepeat", "gpu_set_tex_repeat"}, {"gpu_set_texrepeat_ext", "gpu_set_tex_repeat_ext"},
      {"gpu_get_texfilter", "gpu_get_tex_filter"}, {"gpu_get_texfilter_ext", "gpu_get_tex_filter_ext"},
      {"gpu_get_texrepeat", "gpu_get_tex_repeat"}, {"gpu_get_texrepeat_ext", "gpu_get_tex_repeat_ext"},
  };
  const std::vector<std::pair<const char*, const char*>> crossGeneration = {
      {"d3d_light_define_ambient", "draw_light_define_ambient"},
      {"d3d_light_define_direction", "draw_light_define_direction"},
      {"d3d_light_define_point", "draw_light_define_point"},
      {"d3d_light_enable", "draw_light_enable"},
      {"d3d_set_lighting", "draw_set_lighting"},
  };
  // Filled during the old-generation pass and read in the new one, so the loop must run false
  // before true.
  std::vector<BuiltinRoutine> oldRoutines;
  for (const bool vorn : {false, true}) {
    FINALIZE_Code_Function();
    g_isVorn = vorn;
    InitGraphicFunctions();
    InitResourceFunctions();
    Init3DFunctions();
    // Old-only and new-only alias groups are checked only under their own generation; `groups`
    // must hold in both.
    for (const auto& group : vorn ? newGroups : oldGroups) {
      for (const char* name : group) {
        EXPECT_NE(RoutineOf(name), nullptr) << name;
        EXPECT_EQ(RoutineOf(name), RoutineOf(group[0])) << name << " vs " << group[0];
      }
    }
    for (const auto& group : groups) {
      for (const char* name : group) {
        EXPECT_NE(RoutineOf(name), nullptr) << name;
        EXPECT_EQ(RoutineOf(name), RoutineOf(group[0])) << name << " vs " << group[0];
      }
    }
    // Every colour spelling shares the handler of its color twin, which it directly follows.
    int pairs = 0;
    for (int i = 0; i < the_numb; ++i) {
      std::string name = the_functions[i].name;
      const size_t at = name.find("colour");
      if (at == std::string::npos) continue;
      // The twin replaces the first 'colour' with 'color', skipping its six letters, so
      // draw_set_colour gives draw_set_color. Names whose twin is not registered are passed over.
      const std::string twin = name.substr(0, at) + "color" + name.substr(at + 6);
      int index = -1;
      if (!Code_Function_Find(twin.c_str(), &index)) continue;
      ++pairs;
      EXPECT_EQ(the_functions[index].routine, the_functions[i].routine) << name;
    }
    // Requiring more than 30 pairs keeps the scan from passing with almost nothing matched.
    EXPECT_GT(pairs, 30);
    for (size_t k = 0; k < crossGeneration.size(); ++k) {
      if (!vorn) {
        oldRoutines.push_back(RoutineOf(crossGeneration[k].first));
        EXPECT_NE(oldRoutines.back(), nullptr) << crossGeneration[k].first;
      } else {
        // The new-generation name must reach the very handler that the old-generation name had.
        EXPECT_EQ(RoutineOf(crossGeneration[k].second), oldRoutines[k]) << crossGeneration[k].second;
      }
    }
  }
  int color = -1, colour = -1;
  ASSERT_TRUE(Code_Function_Find("draw_set_color", &color));
  ASSERT_TRUE(Code_Function_Find("draw_set_colour", &colour));
  // The colour spelling is registered directly after its color twin, so its index is one greater.
  EXPECT_EQ(colour, color + 1);
}

TEST_F(BuiltinRegistration, GenerationDecidesWhichNamesExistAndTheStartValues) {
  const char* oldOnly[] = {"d3d_start",        "d3d_model_create", "draw_enable_alphablend",
                           "object_get_depth", "object_set_depth", "room_set_view"};
  const char* newOnly[] = {"gpu_set_blendmode", "matrix_stack_push", "draw_light_get",
                           "sprite_set_speed",  "texture_prefetch",  "texturegroup_get_fonts",
                           "room_set_viewport", "room_get_camera",   "room_set_camera"};
  const char* both[] = {"matrix_get", "frustum_build", "draw_flush", "draw_texture_flush", "asset_get_type"};
  for (const bool vorn : {false, true}) {
    SCOPED_TRACE(vorn ? "new" : "old");
    FINALIZE_Code_Function();
    g_isVorn = vorn;
    // These are planted values. New-generation registration resets Draw_Color to 0xFFFFFFFF and
    // old-generation registration leaves it alone, while the 5.0 in g_matstack[0].m[0] must be
    // overwritten in both.
    Draw_Color = 0x00123456;
    g_matstack[0].m[0] = 5.0f;
    InitGraphicFunctions();
    InitResourceFunctions();
    Init3DFunctions();
    int index = -1;
    for (const char* name : oldOnly) EXPECT_EQ(Code_Function_Find(name, &index), !vorn) << name;
    for (const char* name : newOnly) EXPECT_EQ(Code_Function_Find(name, &index), vorn) << name;
    for (const char* name : both) EXPECT_TRUE(Code_Function_Find(name, &index)) << name;
    EXPECT_EQ(Draw_Color, vorn ? 0xFFFFFFFFu : 0x00123456u);
    // k % 5 == 0 picks 0, 5, 10 and 15, the diagonal of a 4 x 4 matrix, so the first stacked
    // matrix must be the identity.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(g_matstack[0].m[k], (k % 5 == 0) ? 1.0f : 0.0f) << k;
  }
}

TEST_F(BuiltinRegistration, SkeletonNamesReachTheirHandlers) {
  // Only the graphic family is registered, in the new generation; each call below goes through it
  // by name.
  Register(kFamilies[0], true);
  ConsoleRecording console;
  // Without a calling instance there is no skeleton state: the getter gives a string without text.
  std::vector<RValue> args = RealCells({0});
  RValue name = CallByName("skeleton_animation_get_ext", args);
  EXPECT_EQ(KindOf(&name), static_cast<uint32_t>(VALUE_STRING));
  FREE_RValue(&name);
  EXPECT_EQ(CallNumByName("draw_skeleton", {}, 0), -1.0);
  EXPECT_EQ(CallNumByName("draw_get_enable_skeleton_blendmodes", {}, -1), 0.0);
  // None of the calls may print to the debug console.
  EXPECT_EQ(console.debug.All(), "");
}

}  // namespace
