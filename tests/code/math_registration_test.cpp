// InitMathFunctions: the 117 registrations, their order, argument counts and flags.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "code/function_table.h"
#include "code/math_functions.h"
#include "code/math_statistics.h"
#include "code/random_functions.h"
#include "code/math_vector.h"

namespace {

// The registration order, which fixes every built-in's index.
const char* const kOrder[] = {
    "is_bool", "is_real", "is_string", "is_array", "is_undefined", "is_int32", "is_int64", "is_ptr", "is_vec3",
    "is_vec4", "is_matrix", "typeof", "array_length_1d", "array_length_2d", "array_height_2d", "array_get",
    "array_set", "array_set_pre", "array_set_post", "array_get_2D", "array_set_2D", "array_set_2D_pre",
    "array_set_2D_post", "array_equals", "array_create", "array_copy", "random", "random_range", "irandom",
    "irandom_range", "random_use_old_version", "random_set_seed", "random_get_seed", "randomize", "randomise",
    "abs", "round", "floor", "ceil", "sign", "frac", "sqrt", "sqr", "exp", "ln", "log2", "log10", "sin", "cos",
    "tan", "arcsin", "arccos", "arctan", "arctan2", "dsin", "dcos", "dtan", "darcsin", "darccos", "darctan",
    "darctan2", "degtorad", "radtodeg", "power", "logn", "min", "max", "min3", "max3", "mean", "median",
    "choose", "clamp", "lerp", "real", "bool", "string", "int64", "ptr", "string_format", "chr", "ansi_char",
    "ord", "string_length", "string_pos", "string_copy", "string_char_at", "string_ord_at",
    "string_byte_length", "string_byte_at", "string_set_byte_at", "string_delete", "string_insert",
    "string_lower", "string_upper", "string_repeat", "string_letters", "string_digits", "string_lettersdigits",
    "string_replace", "string_replace_all", "string_count", "string_hash_to_newline", "point_distance",
    "point_direction", "lengthdir_x", "lengthdir_y", "point_distance_3d", "dot_product",
    "dot_product_normalised", "dot_product_normalized", "dot_product_3d", "dot_product_3d_normalised",
    "dot_product_3d_normalized", "math_set_epsilon", "math_get_epsilon", "angle_difference"};

// Argument counts that are not 1.
const std::map<std::string, int> kCountsOtherThanOne = {
    {"array_length_2d", 2}, {"array_get", 2}, {"array_set", 3}, {"array_set_pre", 3}, {"array_set_post", 3},
    {"array_get_2D", 2}, {"array_set_2D", 3}, {"array_set_2D_pre", 3}, {"array_set_2D_post", 3},
    {"array_equals", 2}, {"array_create", -1}, {"array_copy", 5}, {"random_range", 2}, {"irandom_range", 2},
    {"random_get_seed", 0}, {"randomize", 0}, {"randomise", 0}, {"arctan2", 2}, {"darctan2", 2},
    {"power", 2}, {"logn", 2}, {"min", -1}, {"max", -1}, {"min3", 3}, {"max3", 3}, {"mean", -1},
    {"median", -1}, {"choose", -1}, {"clamp", 3}, {"lerp", 3}, {"string_format", 3}, {"string_pos", 2},
    {"string_copy", 3}, {"string_char_at", 2}, {"string_ord_at", 2}, {"string_byte_at", 2},
    {"string_set_byte_at", 3}, {"string_delete", 3}, {"string_insert", 3}, {"string_repeat", 2},
    {"string_replace", 3}, {"string_replace_all", 3}, {"string_count", 2}, {"point_distance", 4},
    {"point_direction", 4}, {"lengthdir_x", 2}, {"lengthdir_y", 2}, {"point_distance_3d", 6},
    {"dot_product", 4}, {"dot_product_normalised", 4}, {"dot_product_normalized", 4}, {"dot_product_3d", 6},
    {"dot_product_3d_normalised", 6}, {"dot_product_3d_normalized", 6}, {"math_get_epsilon", 0}};

// The table is emptied around each test so that InitMathFunctions registers from index 0 and
// the_numb counts only its own rows.
class InitMathFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override { FINALIZE_Code_Function(); }
  void TearDown() override { FINALIZE_Code_Function(); }
};

// The 117 rows must match kOrder position by position. Each row needs a non-null routine and an
// argc of 1 unless the map lists another count. Only clamp and lerp carry flag 1, and every row
// has unused set to -1.
TEST_F(InitMathFunctionsTest, RegistersAllRowsInOrder) {
  InitMathFunctions();
  ASSERT_EQ(the_numb, 117);
  ASSERT_EQ(static_cast<int>(std::size(kOrder)), 117);
  for (int i = 0; i < 117; ++i) {
    const BuiltinFunctionEntry& e = the_functions[i];
    EXPECT_STREQ(e.name, kOrder[i]) << "index " << i;
    EXPECT_NE(e.routine, nullptr) << e.name;
    const auto it = kCountsOtherThanOne.find(e.name);
    EXPECT_EQ(e.argc, it == kCountsOtherThanOne.end() ? 1 : it->second) << e.name;
    const bool flagged = std::strcmp(e.name, "clamp") == 0 || std::strcmp(e.name, "lerp") == 0;
    EXPECT_EQ(e.flag, flagged ? 1 : 0) << e.name;
    EXPECT_EQ(e.unused, -1);
  }
}

// Both spellings of randomize and of the normalised dot products share a single routine, while
// min3 has its own. The lambda returns null on a miss, so a missing name fails the comparison
// instead of indexing the table with -1.
TEST_F(InitMathFunctionsTest, SharedHandlers) {
  InitMathFunctions();
  auto routine = [](const char* name) {
    int index = -1;
    EXPECT_TRUE(Code_Function_Find(name, &index)) << name;
    return index >= 0 ? the_functions[index].routine : nullptr;
  };
  EXPECT_EQ(routine("randomize"), F_Randomize);
  EXPECT_EQ(routine("randomise"), F_Randomize);
  EXPECT_EQ(routine("dot_product_normalised"), F_DotProduct_Normalised);
  EXPECT_EQ(routine("dot_product_normalized"), F_DotProduct_Normalised);
  EXPECT_EQ(routine("dot_product_3d_normalised"), F_DotProduct_3D_Normalised);
  EXPECT_EQ(routine("dot_product_3d_normalized"), F_DotProduct_3D_Normalised);
  EXPECT_EQ(routine("min3") != routine("min"), true);
  EXPECT_EQ(routine("choose"), F_Choose);
}

}  // namespace
