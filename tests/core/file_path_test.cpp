// Path texts and directory services.
#include "core/file_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "core/file_support.h"
#include "core/memory_manager.h"
#include "os/directories.h"
#include "support/file_areas.h"
#include "support/temp_directory.h"

namespace {

// Calls an extractor and returns its text, freeing the block.
std::string Take(char* text) {
  // A null result becomes "<null>", so it can never compare equal to an expected text, including
  // the empty one.
  std::string s = text != nullptr ? text : "<null>";
  if (text != nullptr) MemoryManager::Free(text);
  return s;
}

}  // namespace

// Both '/' and '\\' separate levels, and the folder part drops the last separator. The extension
// starts at the last dot of the name and includes it, so "c.tar.gz" gives ".gz". UTF-8 bytes pass
// through untouched because separators and dots are ASCII. ExtractFileDrive returns the whole path
// in every case.
TEST(FilePath, Extractors) {
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
    const char* ext;
  };
  const Case cases[] = {
      {"a/b/c.txt", "a/b", "c.txt", ".txt"},
      {"a\\b\\c.txt", "a\\b", "c.txt", ".txt"},
      {"a\\b/c", "a\\b", "c", ""},
      {"/c", "", "c", ""},
      {"c.tar.gz", "", "c.tar.gz", ".gz"},
      {"d\xC3\xA9j\xC3\xA0/\xE2\x82\xAC.txt", "d\xC3\xA9j\xC3\xA0", "\xE2\x82\xAC.txt", ".txt"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Take(ExtractFilePath(c.path)), c.dir) << c.path;
    EXPECT_EQ(Take(ExtractFileName(c.path)), c.name) << c.path;
    EXPECT_EQ(Take(ExtractFileExt(c.path)), c.ext) << c.path;
    EXPECT_EQ(Take(ExtractFileDrive(c.path)), c.path) << c.path;
  }
  // A null path gives null, not an empty block.
  EXPECT_EQ(ExtractFilePath(nullptr), nullptr);
  EXPECT_EQ(ExtractFileName(nullptr), nullptr);
}

// These cases show that index 0 gives false even when it holds '/'. So do an index at the
// terminator, a negative index and a null text.
TEST(FilePath, DelimiterTests) {
  EXPECT_FALSE(IsPathDelimiter("/ab", 0));
  EXPECT_TRUE(IsPathDelimiter("a/b", 1));
  EXPECT_TRUE(IsPathDelimiter("a\\b", 1));
  EXPECT_FALSE(IsPathDelimiter("ab/", 3));
  EXPECT_FALSE(IsPathDelimiter("ab", -1));
  EXPECT_FALSE(IsPathDelimiter(nullptr, 1));
  struct Case {
    const char* in;
    const char* out;
  };
  // The trailing separator is cut in place and the same buffer is returned. A lone "/" is kept
  // whole.
  for (Case c : {Case{"a/", "a"}, Case{"/", "/"}, Case{"ab\\", "ab"}, Case{"ab", "ab"}, Case{"", ""}}) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%s", c.in);
    EXPECT_EQ(ExcludeTrailingPathDelimiter(buffer), buffer);
    EXPECT_STREQ(buffer, c.out) << c.in;
  }
}

TEST(FilePath, ForceDirectoriesMakesEveryMissingLevel) {
  TempDirectory dir;
  const std::string deep = dir / "a/b/c";
  // With umask cleared, the mode seen afterwards is exactly what ForceDirectories asks for, 0775.
  mode_t old = umask(0);
  EXPECT_TRUE(ForceDirectories((deep + "/").c_str()));
  umask(old);
  struct stat st;
  ASSERT_EQ(stat(deep.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0775u);
  EXPECT_TRUE(ForceDirectories(deep.c_str()));  // already there
  EXPECT_FALSE(ForceDirectories(""));
  EXPECT_FALSE(ForceDirectories(nullptr));
  dir.WriteFile("file", "x");
  // The path cannot be created because "file" is a regular file, not a folder.
  EXPECT_FALSE(ForceDirectories((dir / "file/sub").c_str()));  // a file in the way
}

TEST(FilePath, DirectoriesExistAndAreDestroyed) {
  TempDirectory dir;
  const std::string sub = dir / "x";
  ASSERT_TRUE(ForceDirectories((sub + "/y").c_str()));
  dir.WriteFile("x/y/f", "data");
  EXPECT_TRUE(DirectoryExists(sub.c_str()));
  EXPECT_FALSE(DirectoryExists((dir / "x/y/f").c_str()));
  EXPECT_FALSE(DirectoryExists(nullptr));
  // DestroyDir removes x even though it holds the subfolder y, which in turn holds the file f.
  DestroyDir(sub.c_str());
  EXPECT_FALSE(DirectoryExists(sub.c_str()));
  // Null paths are accepted by both removal calls.
  DestroyDir(nullptr);
  iDeleteDirectory(nullptr);
}

TEST(FilePath, FileExistsLooksInTheSaveThenTheBundleArea) {
  FileAreas areas;
  areas.WriteSave("s", "1");
  areas.WriteBundle("b", "2");
  EXPECT_TRUE(FileExists("s"));
  EXPECT_TRUE(FileExists("b"));
  EXPECT_FALSE(FileExists("none"));
}

// File_TempDir gives null here. A temporary name is built as $TMPDIR, then '/', then a decimal
// number below 100000, then the suffix. For example, the number part is the text between the
// folder's '/' and the 4-character ".tmp".
TEST(FilePath, TemporaryNames) {
  EXPECT_EQ(File_TempDir(), nullptr);
  TempDirectory dir;
  const char* old = std::getenv("TMPDIR");
  std::string saved = old != nullptr ? old : "";
  setenv("TMPDIR", dir.path().c_str(), 1);
  char* name = File_TempFile(".tmp");
  ASSERT_NE(name, nullptr);
  std::string text = name;
  MemoryManager::Free(name);
  EXPECT_EQ(text.rfind(dir.path() + "/", 0), 0u) << text;
  EXPECT_EQ(text.substr(text.size() - 4), ".tmp");
  std::string number = text.substr(dir.path().size() + 1, text.size() - dir.path().size() - 5);
  ASSERT_FALSE(number.empty());
  EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << text;
  EXPECT_LT(std::stoi(number), 100000);
  // TMPDIR is restored, or removed again, so later tests see the original environment.
  if (old != nullptr) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  EXPECT_FALSE(File_Execute("ls", "", true));
  EXPECT_TRUE(CreateTempDir("x"));
}
