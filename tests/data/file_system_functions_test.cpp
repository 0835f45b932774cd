// Whole files, folders and the file search.
#include "data/file_system_functions.h"

#include <gtest/gtest.h>

#include <string>

#include "data/buffer_test_support.h"
#include "data/builtin_results.h"
#include "support/file_areas.h"

namespace {

// Fixture that gives each test its own bundle and save areas through FileAreas; the routines under
// test write, rename and delete only in the save area, while the bundle area is only read.
class FileSystem : public testing::Test {
 protected:
  // Closes any search a test left open, so a later test's FileFindNext cannot continue an old
  // listing.
  void TearDown() override { FINALIZE_FileFind(); }
  static RValue S(const char* text) { return MakeString(text); }
  // This overload lets std::string paths, such as those built from a TempDirectory with "/", be
  // passed straight to a routine.
  static RValue S(const std::string& text) { return MakeString(text.c_str()); }
  FileAreas areas;
};

}  // namespace

TEST_F(FileSystem, ExistsAndDeleteInBothAreas) {
  areas.WriteBundle("b.txt", "bundle");
  areas.WriteSave("s.txt", "save");
  // FileExists looks in both areas: a file in either gives 1, and a name found in neither gives 0.
  EXPECT_EQ(RealResult(F_FileExists, {S("b.txt")}), 1);
  EXPECT_EQ(RealResult(F_FileExists, {S("s.txt")}), 1);
  EXPECT_EQ(RealResult(F_FileExists, {S("none.txt")}), 0);
  // Bundle files are never deleted.
  EXPECT_EQ(RealResult(F_FileDelete, {S("b.txt")}), 0);
  EXPECT_EQ(RealResult(F_FileExists, {S("b.txt")}), 1);
  // A save-area file is deleted with result 1. Deleting the same name again finds nothing and
  // gives 0.
  EXPECT_EQ(RealResult(F_FileDelete, {S("s.txt")}), 1);
  EXPECT_FALSE(areas.SaveHas("s.txt"));
  EXPECT_EQ(RealResult(F_FileDelete, {S("s.txt")}), 0);
}

TEST_F(FileSystem, RenameOnlyInTheSaveArea) {
  areas.WriteSave("old.txt", "data");
  areas.WriteBundle("b.txt", "bundle");
  // Rename gives 1 and moves the content to the new name inside the save area.
  EXPECT_EQ(RealResult(F_FileRename, {S("old.txt"), S("new.txt")}), 1);
  EXPECT_EQ(areas.ReadSave("new.txt"), "data");
  EXPECT_FALSE(areas.SaveHas("old.txt"));
  // A name that is not in the save area sets no result.
  EXPECT_EQ(RealResult(F_FileRename, {S("b.txt"), S("c.txt")}), -999);
  // A destination outside the save area is refused with 0, and the source keeps its name.
  EXPECT_EQ(RealResult(F_FileRename, {S("new.txt"), S("/elsewhere/x.txt")}), 0);
  EXPECT_TRUE(areas.SaveHas("new.txt"));
}

TEST_F(FileSystem, CopyFromEitherAreaIntoTheSaveArea) {
  // The 10000-byte bundle file is copied under folders that do not exist yet; the read-back shows
  // they are created. Copy reports success with 0, not with the 1 that rename uses.
  areas.WriteBundle("b.txt", std::string(10000, 'b'));
  areas.WriteSave("s.txt", "save");
  EXPECT_EQ(RealResult(F_FileCopy, {S("b.txt"), S("sub/dir/copy.txt")}), 0);
  EXPECT_EQ(areas.ReadSave("sub/dir/copy.txt"), std::string(10000, 'b'));
  EXPECT_EQ(RealResult(F_FileCopy, {S("s.txt"), S("s2.txt")}), 0);
  EXPECT_EQ(areas.ReadSave("s2.txt"), "save");
  // Copying a file onto itself keeps its content.
  EXPECT_EQ(RealResult(F_FileCopy, {S("s.txt"), S("s.txt")}), 0);
  EXPECT_EQ(areas.ReadSave("s.txt"), "save");

  // While it lives, the capturing console collects everything printed to dbg_csol.
  CapturingConsole console(&dbg_csol);
  EXPECT_EQ(RealResult(F_FileCopy, {S("missing.txt"), S("x.txt")}), -1);
  // The layer's own report of the failed bundle read comes first.
  const std::string expected = "Unable to open source file missing.txt\n";
  // The ASSERT keeps substr from running on a shorter capture. Only the tail is compared because
  // other output can come before the routine's own message.
  ASSERT_GE(console.text.size(), expected.size());
  EXPECT_EQ(console.text.substr(console.text.size() - expected.size()), expected);
  console.text.clear();
  // The source opens, but the destination lies outside the save area, so -1 comes with the
  // destination message alone.
  EXPECT_EQ(RealResult(F_FileCopy, {S("s.txt"), S("/elsewhere/x.txt")}), -1);
  EXPECT_EQ(console.text, "Unable to open destination file /elsewhere/x.txt\n");
}

TEST_F(FileSystem, Folders) {
  // One call creates both nested levels and gives 1.
  EXPECT_EQ(RealResult(F_DirectoryCreate, {S("a/b")}), 1);
  EXPECT_EQ(RealResult(F_DirectoryExists, {S("a/b")}), 1);
  areas.WriteSave("a/b/f.txt", "x");
  // Deleting "a" also removes its subfolder and the file in it; the routine's result is not
  // checked.
  RealResult(F_DirectoryDelete, {S("a")});
  EXPECT_FALSE(areas.SaveHas("a"));
  EXPECT_EQ(RealResult(F_DirectoryExists, {S("a/b")}), 0);
  // Bundle folders exist too.
  areas.WriteBundle("levels/l1.txt", "1");
  EXPECT_EQ(RealResult(F_DirectoryExists, {S("levels")}), 1);
  // FileAttributes on a bundle file gives 0 here.
  EXPECT_EQ(RealResult(F_FileAttributes, {S("levels/l1.txt"), MakeReal(0)}), 0);
}

TEST_F(FileSystem, RefusedNamesTouchNothing) {
  // This directory lies outside both areas, so every absolute path into it must be refused.
  TempDirectory outside;
  outside.WriteFile("keep.txt", "k");
  EXPECT_EQ(RealResult(F_DirectoryCreate, {S(outside / "new")}), 0);
  RealResult(F_DirectoryDelete, {S(outside.path())});
  EXPECT_EQ(ReadFileBytes(outside / "keep.txt"), "k");
  // The folder exists, yet DirectoryExists gives 0 because its path is outside the areas.
  EXPECT_EQ(RealResult(F_DirectoryExists, {S(outside.path())}), 0);
  // Leading out of the areas with ".." is refused as well.
  RealResult(F_DirectoryDelete, {S("../../..")});
  // SaveHas("") checks that the save area's root is still there after the refused delete.
  EXPECT_TRUE(areas.SaveHas(""));
}

TEST_F(FileSystem, TheSaveAreaItselfIsNeverRemoved) {
  areas.WriteSave("keep.txt", "k");
  // Each of these spellings names the save area's root, and deleting it must leave the file inside
  // untouched.
  for (const char* name : {"", ".", "./", "./."}) {
    RealResult(F_DirectoryDelete, {S(name)});
    EXPECT_EQ(areas.ReadSave("keep.txt"), "k") << "name \"" << name << "\"";
  }
}

TEST_F(FileSystem, FindListsSaveThenBundleMatchesOnce) {
  areas.WriteSave("both.txt", "s");
  areas.WriteSave("s.txt", "s");
  areas.WriteSave("other.dat", "s");
  areas.WriteBundle("both.txt", "b");
  areas.WriteBundle("b.txt", "b");
  // Save-area matches come first, then bundle matches not already listed, so both.txt appears
  // once; other.dat does not match the pattern.
  EXPECT_EQ(TextResult(F_FileFindFirst, {S("*.txt"), MakeReal(0)}), "both.txt");
  EXPECT_EQ(TextResult(F_FileFindNext, {}), "s.txt");
  EXPECT_EQ(TextResult(F_FileFindNext, {}), "b.txt");
  // Once the matches are used up, FileFindNext keeps giving empty text, both before and after
  // FileFindClose.
  EXPECT_EQ(TextResult(F_FileFindNext, {}), "");
  EXPECT_EQ(TextResult(F_FileFindNext, {}), "");
  RealResult(F_FileFindClose, {});
  EXPECT_EQ(TextResult(F_FileFindNext, {}), "");
  // When a pattern matches nothing, FileFindFirst and the FileFindNext after it both give empty
  // text.
  EXPECT_EQ(TextResult(F_FileFindFirst, {S("*.none"), MakeReal(0)}), "");
  EXPECT_EQ(TextResult(F_FileFindNext, {}), "");
}

TEST_F(FileSystem, FoundNamesAreComposedUtf8) {
  // The name is stored in decomposed form, and the search must return it in composed form.
  areas.WriteSave("e\xCC\x81.txt", "decomposed e acute");
  EXPECT_EQ(TextResult(F_FileFindFirst, {S("*.txt"), MakeReal(0)}), "\xC3\xA9.txt");
}
