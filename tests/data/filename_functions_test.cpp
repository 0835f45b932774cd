// File-name texts, launch parameters, environment, running programs and load_csv.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "code/error.h"
#include "data/buffer_test_support.h"
#include "data/builtin_results.h"
#include "data/ds_handles.h"
#include "data/file_system_functions.h"
#include "os/launch_arguments.h"
#include "support/file_areas.h"

namespace {

// TearDown clears the launch arguments and finalizes the data structures, so the ds_grid made by
// load_csv is not counted in another test.
class FileNames : public testing::Test {
 protected:
  void TearDown() override {
    SetLaunchArguments(0, nullptr);
    FINALIZE_DataStructures();
  }
  static RValue S(const char* text) { return MakeString(text); }
  FileAreas areas;
};

}  // namespace

TEST_F(FileNames, NameParts) {
  struct Case {
    BuiltinRoutine routine;
    const char* name;
    const char* expected;
  };
  // Both "/" and "\" separate folders. The extension starts at the last dot and includes it. For
  // "c:/x" the drive routine gives back the whole text. A bare name that is in neither area has an
  // empty path and dir.
  const Case cases[] = {
      {F_FilenameName, "x/y\\z", "z"},   {F_FilenameName, "plain", "plain"},
      {F_FilenameExt, "a.b.c", ".c"},    {F_FilenameExt, "noext", ""},
      {F_FilenameDrive, "c:/x", "c:/x"}, {F_FilenamePath, "x/y/z.txt", "x/y/"},
      {F_FilenameDir, "x/y/z.txt", "x/y"}, {F_FilenamePath, "unknown.txt", ""},
      {F_FilenameDir, "unknown.txt", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TextResult(c.routine, {S(c.name)}), c.expected) << c.name;
}

TEST_F(FileNames, ChangeExtension) {
  struct Case {
    const char* name;
    const char* ext;
    const char* expected;
  };
  // A dotted extension replaces the text from the last dot ("a.txt" + ".bak" gives "a.bak"). An
  // undotted one replaces it with no dot ("abak"), but on a name without a dot a dot is added
  // ("a.bak"). An empty extension just strips the last one ("a.b.c" gives "a.b").
  const Case cases[] = {{"a.txt", ".bak", "a.bak"}, {"a.txt", "bak", "abak"}, {"a", "bak", "a.bak"},
                        {"a", ".bak", "a.bak"},      {"a", "", "a"},          {"a.b.c", "", "a.b"}};
  for (const Case& c : cases)
    EXPECT_EQ(TextResult(F_FilenameChangeExt, {S(c.name), S(c.ext)}), c.expected) << c.name << " " << c.ext;
}

TEST_F(FileNames, PathOfABareNameComesFromTheAreaHoldingIt) {
  areas.WriteSave("s.txt", "x");
  areas.WriteBundle("b.txt", "x");
  const std::string save = areas.save();
  // For a bare name, the path is the folder of the area that holds the file, ending in its
  // separator.
  EXPECT_EQ(TextResult(F_FilenamePath, {S("s.txt")}), save);
  // The dir is the same text without the trailing separator character.
  EXPECT_EQ(TextResult(F_FilenameDir, {S("s.txt")}), save.substr(0, save.size() - 1));
  const std::string bundle = areas.bundle();
  EXPECT_EQ(TextResult(F_FilenamePath, {S("b.txt")}), bundle);
}

TEST_F(FileNames, MissingNameIsFatal) {
  // EXPECT_EXIT runs the block in a child process. With a null argument array, the routine must
  // exit with code 1 and print a message that names it.
  EXPECT_EXIT(
      {
        RValue result = MakeUndefined();
        F_FilenamePath(result, nullptr, nullptr, 0, nullptr);
      },
      testing::ExitedWithCode(1), "null string passed to filename_path");
  EXPECT_EXIT(
      {
        RValue result = MakeUndefined();
        F_FilenameDir(result, nullptr, nullptr, 0, nullptr);
      },
      testing::ExitedWithCode(1), "null string passed to filename_dir");
}

TEST_F(FileNames, LaunchParameters) {
  char program[] = "/bin/meteorax";
  char first[] = "-game";
  char* argv[] = {program, first, nullptr};
  // Index 0 is the program path, so a count of 2 covers the program and "-game".
  SetLaunchArguments(2, argv);
  EXPECT_EQ(RealResult(F_ParameterCount, {}), 2);
  EXPECT_EQ(TextResult(F_ParameterString, {MakeReal(0)}), "/bin/meteorax");
  EXPECT_EQ(TextResult(F_ParameterString, {MakeReal(1)}), "-game");
  // Indices below 0 or at or past the count give empty text.
  EXPECT_EQ(TextResult(F_ParameterString, {MakeReal(-1)}), "");
  EXPECT_EQ(TextResult(F_ParameterString, {MakeReal(2)}), "");
}

TEST_F(FileNames, EnvironmentVariables) {
  setenv("METEORAX_TEST_VARIABLE", "value", 1);
  EXPECT_EQ(TextResult(F_EnvironmentGetVariable, {S("METEORAX_TEST_VARIABLE")}), "value");
  unsetenv("METEORAX_TEST_VARIABLE");
  // Once the variable is unset, reading it gives empty text.
  EXPECT_EQ(TextResult(F_EnvironmentGetVariable, {S("METEORAX_TEST_VARIABLE")}), "");
}

TEST_F(FileNames, ProgramsCannotBeRun) {
  CapturingConsole console(&dbg_csol);
  // Both execute routines refuse with -1 and print "Cannot execute" followed by the program name.
  EXPECT_EQ(RealResult(F_ExecuteProgram, {S("prog"), S("-x"), MakeReal(1)}), -1);
  EXPECT_EQ(console.text, "Cannot execute prog\n");
  console.text.clear();
  EXPECT_EQ(RealResult(F_ExecuteShell, {S("sh"), S("")}), -1);
  EXPECT_EQ(console.text, "Cannot execute sh\n");
  console.text.clear();
  // When the program argument is a number, ExecuteShell gives 0 and prints nothing.
  EXPECT_EQ(RealResult(F_ExecuteShell, {MakeReal(3), S("")}), 0);
  EXPECT_EQ(console.text, "");
}

TEST_F(FileNames, LoadCsv) {
  areas.WriteSave("t.csv", "a,b\n1,2\n");
  // The result is a handle of 0 or more, and exactly one ds_grid now exists.
  EXPECT_GE(RealResult(F_LoadCSV, {S("t.csv")}), 0);
  EXPECT_EQ(CountDsGridEntries(), 1);
  CapturingConsole console(&rel_csol);
  // A number instead of a filename gives -1, and the Displayed form of the message appears on
  // rel_csol.
  EXPECT_EQ(RealResult(F_LoadCSV, {MakeReal(1)}), -1);
  EXPECT_EQ(console.text, Displayed("load_csv - parameter should be a filename"));
}
