// The catalogue's registration: order (the ids), read-only marks, aliases, and the name file.
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/builtin_variables_fixture.h"
#include "support/temp_directory.h"

namespace {

using BuiltinVariableRegistration = BuiltinVariablesTest;

// The catalogue holds 210 entries in a fixed id order, and g_nStartGlobalVariables is 86, the
// index where the second group begins: "layer" at 85 ends the first group and "argument_relative"
// at 86 starts the second. Each case is checked in both directions, index to name and name back to
// index, so each listed id maps to exactly one name.
TEST_F(BuiltinVariableRegistration, OrderAndSplit) {
  EXPECT_EQ(builtin_numb, 210);
  EXPECT_EQ(g_nStartGlobalVariables, 86);
  struct Case {
    int index;
    char const* name;
  } const cases[] = {{0, "x"},          {13, "in_collision_tree"},   {52, "async_load"},
                     {82, "display_aa"}, {85, "layer"},               {86, "argument_relative"},
                     {88, "argument0"},  {104, "argument_count"},     {134, "background_colour"},
                     {203, "font_texture_page_size"}, {204, "os_type"}, {209, "browser_height"}};
  for (Case const& c : cases) {
    EXPECT_STREQ(Variable_BuiltIn_Find_Name(c.index), c.name) << c.index;
    EXPECT_EQ(Variable_BuiltIn_Find(c.name), c.index) << c.name;
  }
}

// CreateNameFile writes vnames.txt into the current directory, so the test moves into a temporary
// folder first. It expects one line per entry in id order, with a trailing '*' on read-only
// entries: 13, 86, 104, 204 and 209 are marked, while 0, 85 and 203 are not.
TEST_F(BuiltinVariableRegistration, NameFileListsEveryEntryWithReadOnlyMarks) {
  TempDirectory dir;
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  int32_t written = CreateNameFile();
  std::ifstream file("vnames.txt");
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  // The working directory is restored before the expectations below, so a failed check cannot
  // leave later tests running inside the temporary folder.
  ASSERT_EQ(chdir(previous), 0);

  // The return value is the number of lines written, and it must equal the 210 catalogue entries.
  EXPECT_EQ(written, 210);
  ASSERT_EQ(lines.size(), 210u);
  EXPECT_EQ(lines[0], "x");
  EXPECT_EQ(lines[13], "in_collision_tree*");
  EXPECT_EQ(lines[85], "layer");
  EXPECT_EQ(lines[86], "argument_relative*");
  EXPECT_EQ(lines[104], "argument_count*");
  EXPECT_EQ(lines[203], "font_texture_page_size");
  EXPECT_EQ(lines[204], "os_type*");
  EXPECT_EQ(lines[209], "browser_height*");
}

TEST_F(BuiltinVariableRegistration, NameFileThatCannotBeOpenedGivesZero) {
  TempDirectory dir;
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  // Opening a directory for writing fails, which drives CreateNameFile down its failure path.
  ASSERT_EQ(mkdir("vnames.txt", 0755), 0);  // a folder in the file's place
  EXPECT_EQ(CreateNameFile(), 0);
  ASSERT_EQ(chdir(previous), 0);
}

// Every name here must refuse a plain assignment with no array index: Variable_SetValue_Direct
// returns false even for an ordinary value such as 5.0.
TEST_F(BuiltinVariableRegistration, ReadOnlyVariablesRefuseAssignment) {
  for (char const* name : {"id", "bbox_left", "instance_count", "fps", "os_type", "argument_count"}) {
    RValue v = ::Real(5.0);
    EXPECT_FALSE(Variable_SetValue_Direct(inst, Id(name), ARRAY_INDEX_NO_INDEX, &v)) << name;
  }
}

// Both spellings of each name reach the same stored value, so a write through either spelling is
// read back through the other. Storing -1 reads back as 4294967295, which is 2^32 - 1, so the
// colour is kept as a 32-bit unsigned value.
TEST_F(BuiltinVariableRegistration, ColourAliasesAreOneVariable) {
  Set(inst, "background_colour", 0x123456);
  EXPECT_EQ(Real(inst, "background_color"), 0x123456);
  Set(inst, "background_color", -1);  // rounded, read back as unsigned
  EXPECT_EQ(Real(inst, "background_colour"), 4294967295.0);
  Set(inst, "background_showcolour", 0);
  EXPECT_EQ(Real(inst, "background_showcolor"), 0.0);
  Set(inst, "background_showcolor", 1);
  EXPECT_EQ(Real(inst, "background_showcolour"), 1.0);
}

// A second initialisation must rebuild the catalogue from scratch rather than append to it: the
// count stays 210 instead of growing to 420, and every id stays in its place.
TEST_F(BuiltinVariableRegistration, InitializeTwiceStartsOver) {
  INITIALIZE_Variable_BuiltIn();
  EXPECT_EQ(builtin_numb, 210);
  EXPECT_EQ(Variable_BuiltIn_Find("layer"), 85);
}

}  // namespace
