// The file-access layer: mapping names into the save and bundle areas, whitelists, whole files.
#include "data/load_save.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "core/memory_manager.h"
#include "data/buffer_test_support.h"
#include "core/load_save_whitelist.h"
#include "core/file_roots.h"
#include "support/file_areas.h"

namespace {

std::string Save(const char* name) { return LoadSave::_GetSaveFileName(name); }
std::string Bundle(const char* name) { return LoadSave::_GetBundleFileName(name); }

// The whole file read by `read`, or "<null>".
template <typename Read>
std::string Whole(Read read, const char* name) {
  int length = -1;
  char* data = read(name, &length);
  if (data == nullptr) return "<null>";
  EXPECT_EQ(data[length], '\0');
  std::string text(data, static_cast<size_t>(length));
  MemoryManager::Free(data);
  return text;
}

}  // namespace

TEST(LoadSave, RelativeNamesMapIntoBothAreas) {
  FileAreas areas;
  EXPECT_EQ(Bundle("Data/My File.TXT"), areas.bundle() + "data/my_file.txt");
  EXPECT_EQ(Save("Data/My File.TXT"), areas.save() + "Data/My File.TXT");
  // Only A-Z change case: other bytes stay.
  EXPECT_EQ(Bundle("\xC3\x84pfel Z.PNG"), areas.bundle() + "\xC3\x84pfel_z.png");
  // Full paths already in an area stay there.
  EXPECT_EQ(Save((areas.save() + "Abs.txt").c_str()), areas.save() + "Abs.txt");
  EXPECT_EQ(Bundle((areas.bundle() + "In Bundle").c_str()), areas.bundle() + "in_bundle");
  EXPECT_EQ(Save(nullptr), "");
  EXPECT_EQ(Bundle(nullptr), "");
}

TEST(LoadSave, EscapingNamesAreRefusedUnlessWhitelisted) {
  FileAreas areas;
  // ".." is resolved before the area test; "\" becomes "/" only after it.
  EXPECT_EQ(Save("../x.txt"), "");
  EXPECT_EQ(Bundle("../x.txt"), "");
  EXPECT_EQ(Save("a/../../x.txt"), "");
  EXPECT_EQ(Save("sub\\File.txt"), areas.save() + "sub/File.txt");
  EXPECT_EQ(Bundle("Sub\\File.txt"), areas.bundle() + "sub/file.txt");
  // A ".." made by that turn would lead out of the area: refused.
  EXPECT_EQ(Save("..\\x.txt"), "");
  EXPECT_EQ(Bundle("a\\..\\..\\x.txt"), "");

  const std::string outside = areas.root() + "/Meteorax.app/Contents/x.txt";
  AddToWhiteList(&g_pLoadWhitelist, outside.c_str(), false);
  EXPECT_EQ(Bundle("../x.txt"), outside);  // not lowered
  EXPECT_EQ(Save("../x.txt"), "");         // the load list does not allow writing
}

TEST(LoadSave, AbsolutePathsOutsideTheAreasNeedTheSaveWhitelist) {
  FileAreas areas;
  const std::string file = areas.root() + "/Elsewhere/Notes.TXT";
  EXPECT_EQ(Save(file.c_str()), "");
  EXPECT_EQ(Bundle(file.c_str()), "");
  // Nor is a file at a literal path outside the areas read without one.
  FileAreas::Write(file, "notes");
  EXPECT_EQ(Whole(LoadSave::ReadBundleFile, file.c_str()), "<null>");
  AddToWhiteList(&g_pSaveWhitelist, (areas.root() + "/elsewhere/notes.txt").c_str(), false);
  // File entries hold their own bytes only: the file system tells case apart.
  EXPECT_EQ(Save(file.c_str()), "");
  EXPECT_EQ(Save((areas.root() + "/elsewhere/notes.txt").c_str()), areas.root() + "/elsewhere/notes.txt");
  EXPECT_EQ(Save((areas.root() + "/Elsewhere/other.txt").c_str()), "");

  AddToWhiteList(&g_pSaveWhitelist, (areas.root() + "/Elsewhere").c_str(), true);
  EXPECT_EQ(Save((areas.root() + "/Elsewhere/other.txt").c_str()), areas.root() + "/Elsewhere/other.txt");
  EXPECT_EQ(Save((areas.root() + "/elsewhere/other.txt").c_str()), "");  // folder entries: exact prefix
  EXPECT_TRUE(IsDirectoryInWhitelist(g_pSaveWhitelist, (areas.root() + "/Elsewhere/x").c_str()));
  // The file entry is no folder entry.
  EXPECT_FALSE(IsDirectoryInWhitelist(g_pSaveWhitelist, (areas.root() + "/elsewhere/notes.txt").c_str()));

  // Whitelisted, the file at the literal path reads.
  EXPECT_EQ(Whole(LoadSave::ReadBundleFile, file.c_str()), "notes");
  AddToWhiteList(&g_pSaveWhitelist, file.c_str(), false);
  EXPECT_TRUE(LoadSave::WriteFile(file.c_str(), "new", 3, nullptr));
  EXPECT_EQ(ReadFileBytes(file), "new");
}

TEST(LoadSave, ProcessDirectoryAboveTheBundleKeepsTheRootsCase) {
  FileAreas areas;
  areas.WriteBundle("data/my_file.txt", "found");
  for (const std::string& dir : {areas.root(), areas.root() + "/Meteorax.app"}) {
    FileAreas::ChangeDirectory(dir);
    EXPECT_EQ(Bundle("Data/My File.TXT"), areas.bundle() + "data/my_file.txt") << dir;
    EXPECT_EQ(Whole(LoadSave::ReadBundleFile, "Data/My File.TXT"), "found") << dir;
    EXPECT_EQ(Save("Data/My File.TXT"), areas.save() + "Data/My File.TXT") << dir;
  }
  // Names under the process directory but outside the bundle are not the bundle's: refused.
  FileAreas::ChangeDirectory(areas.root());
  EXPECT_EQ(Bundle((areas.root() + "/Other Dir/F.TXT").c_str()), "");
  // The process directory inside the bundle: names still map below the root.
  FileAreas::ChangeDirectory(areas.bundle() + "data");
  EXPECT_EQ(Bundle("data/Other.TXT"), areas.bundle() + "data/other.txt");
}

TEST(LoadSave, LongNamesAreRefusedNotCut) {
  FileAreas areas;
  // The full path (working directory + name) may take MAX_FULL_PATH bytes.
  ASSERT_GT(areas.bundle().size(), areas.save().size());
  const std::string fits = std::string(MAX_FULL_PATH - areas.bundle().size(), 'n');
  const std::string tooLong = fits + "n";
  EXPECT_EQ(Save(fits.c_str()), areas.save() + fits);
  EXPECT_EQ(Save(tooLong.c_str()), "");
  EXPECT_EQ(Bundle(std::string(3000, 'b').c_str()), "");
  EXPECT_FALSE(LoadSave::WriteFile(std::string(3000, 'w').c_str(), "x", 1, nullptr));

  char out[64];
  EXPECT_TRUE(LoadSave::_GetSaveFileName(out, sizeof out, "a"));
  EXPECT_EQ(std::string(out), areas.save() + "a");
  std::string name(64, 'x');
  EXPECT_FALSE(LoadSave::_GetSaveFileName(out, sizeof out, name.c_str()));  // does not fit: refused
  EXPECT_STREQ(out, "");
}

TEST(LoadSave, WholeFilesReadAndWriteInTheirAreas) {
  FileAreas areas;
  SetSavePrePend((areas.root() + "/fresh/root").c_str());  // made by the first write
  EXPECT_TRUE(LoadSave::WriteFile("Deep/Folder/A File.bin", std::string("s\0v", 3).data(), 3, nullptr));
  EXPECT_EQ(ReadFileBytes(areas.root() + "/fresh/root/Deep/Folder/A File.bin"), std::string("s\0v", 3));
  EXPECT_EQ(Whole(LoadSave::ReadSaveFile, "Deep/Folder/A File.bin"), std::string("s\0v", 3));
  EXPECT_TRUE(LoadSave::SaveFileExists("Deep/Folder/A File.bin"));
  EXPECT_FALSE(LoadSave::SaveFileExists("Deep/Folder"));  // a folder is not a file
  EXPECT_EQ(LoadSave::_GetSize((areas.root() + "/fresh/root/Deep/Folder/A File.bin").c_str()), 3);
  EXPECT_EQ(LoadSave::_GetSize((areas.root() + "/fresh/root/none").c_str()), -1);

  areas.WriteBundle("level.txt", "");
  EXPECT_TRUE(LoadSave::BundleFileExists("Level.TXT"));
  EXPECT_FALSE(LoadSave::SaveFileExists("Level.TXT"));
  EXPECT_EQ(Whole(LoadSave::ReadBundleFile, "Level.TXT"), "");

  EXPECT_FALSE(LoadSave::RemoveSaveFile("Deep/Folder"));
  EXPECT_TRUE(LoadSave::RemoveSaveFile("Deep/Folder/A File.bin"));
  EXPECT_FALSE(LoadSave::SaveFileExists("Deep/Folder/A File.bin"));
  EXPECT_FALSE(LoadSave::RemoveSaveFile("../escape"));
  EXPECT_EQ(LoadSave::LoadData(nullptr), nullptr);
}

TEST(LoadSave, FailedReadsAndWritesAreReported) {
  FileAreas areas;
  CapturingConsole console(&dbg_csol);
  testing::internal::CaptureStderr();
  const std::string path = areas.save() + "missing.txt";
  EXPECT_EQ(Whole(LoadSave::_ReadFile, path.c_str()), "<null>");
  EXPECT_EQ(Whole(LoadSave::_ReadFile, areas.save().c_str()), "<null>");  // a folder
  EXPECT_FALSE(LoadSave::WriteFile("../refused.txt", "x", 1, nullptr));
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("_ReadFile : " + path + " : No such file or directory\n"), std::string::npos)
      << errors;
  EXPECT_NE(errors.find("_ReadFile : " + areas.save() + " : Is a directory\n"), std::string::npos) << errors;
  EXPECT_NE(errors.find("_WriteFile: "), std::string::npos) << errors;
  EXPECT_EQ(console.text, "filename is " + path + "\nfilename is " + areas.save() +
                              "\nUnable to save ../refused.txt: the name leads outside the save area\n");
}
