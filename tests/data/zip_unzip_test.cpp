// zip_unzip and the extraction behind it, on archives made with libzip.
#include "data/zip_unzip.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "data/buffer_test_support.h"
#include "data/builtin_results.h"
#include "data/load_save.h"
#include "support/file_areas.h"

namespace {

struct Entry {
  std::string name;
  std::string bytes;
  unsigned mode;  // Unix permission bits in the external attributes (0: none)
  bool folder;
};

void MakeArchive(const std::string& path, const std::vector<Entry>& entries) {
  int error = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(za, nullptr);
  for (const Entry& e : entries) {
    zip_int64_t index;
    if (e.folder) {
      index = zip_dir_add(za, e.name.c_str(), ZIP_FL_ENC_UTF_8);
    } else {
      zip_source_t* source = zip_source_buffer(za, e.bytes.data(), e.bytes.size(), 0);
      index = zip_file_add(za, e.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    }
    ASSERT_GE(index, 0) << e.name;
    const zip_uint32_t attributes = e.mode != 0 ? (0100000u | e.mode) << 16 : 0;
    zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, attributes);
  }
  ASSERT_EQ(zip_close(za), 0);
}

class ZipUnzip : public testing::Test {
 protected:
  double Unzip(const char* archive, const char* destination) {
    return RealResult(F_ZipUnzip, {MakeString(archive), MakeString(destination)});
  }
  FileAreas areas;
};

}  // namespace

TEST_F(ZipUnzip, ExtractsFilesWithTheirModesAndSkipsEmptyEntries) {
  MakeArchive(areas.save() + "a.zip", {{"d/", "", 0, true},
                                       {"d/f.txt", "hello", 0640, false},
                                       {"e.txt", "", 0, false}});
  EXPECT_EQ(Unzip("a.zip", "out"), 3);
  EXPECT_EQ(areas.ReadSave("out/d/f.txt"), "hello");
  struct stat st;
  ASSERT_EQ(stat((areas.save() + "out/d/f.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_TRUE(areas.SaveHas("out/d"));
  EXPECT_FALSE(areas.SaveHas("out/e.txt"));
}

TEST_F(ZipUnzip, ArchiveFromTheBundleAndNoModeKeepsTheDefault) {
  MakeArchive(areas.bundle() + "b.zip", {{"g.txt", "x", 0, false}, {"empty/", "", 0, true}});
  EXPECT_EQ(Unzip("b.zip", "in"), 2);
  EXPECT_EQ(areas.ReadSave("in/g.txt"), "x");
  // Folders come only through the files inside them.
  EXPECT_FALSE(areas.SaveHas("in/empty"));
}

TEST_F(ZipUnzip, EntriesLeadingOutsideTheAreasAreNotWritten) {
  MakeArchive(areas.save() + "evil.zip", {{"../../../escape.txt", "bad", 0, false}, {"ok.txt", "good", 0, false}});
  CapturingConsole console(&dbg_csol);
  EXPECT_EQ(Unzip("evil.zip", "out"), 2);
  EXPECT_NE(console.text.find("UNZIP: Failed to write compressed file entry :o"), std::string::npos);
  struct stat st;
  EXPECT_NE(stat((areas.root() + "/escape.txt").c_str(), &st), 0);
  EXPECT_EQ(areas.ReadSave("out/ok.txt"), "good");
}

TEST_F(ZipUnzip, LinksInTheSaveAreaDoNotCarryEntriesOutOfIt) {
  // Someone who can put files in the save area plants a linked folder and a linked file pointing outside;
  // expanding an archive over them must write nothing there.
  const std::string outside = areas.root() + "/outside/";
  FileAreas::Write(outside + "victim.txt", "keep");
  ASSERT_EQ(mkdir((areas.save() + "out").c_str(), 0755), 0);
  ASSERT_EQ(symlink(outside.c_str(), (areas.save() + "out/linked").c_str()), 0);
  ASSERT_EQ(symlink((outside + "victim.txt").c_str(), (areas.save() + "out/victim.txt").c_str()), 0);
  ASSERT_EQ(symlink((outside + "new.txt").c_str(), (areas.save() + "out/dangling.txt").c_str()), 0);
  MakeArchive(areas.save() + "p.zip", {{"linked/a.txt", "bad", 0, false},
                                       {"linked/deep/b.txt", "bad", 0, false},
                                       {"victim.txt", "bad", 0, false},
                                       {"dangling.txt", "bad", 0, false},
                                       {"ok.txt", "good", 0, false}});
  EXPECT_EQ(Unzip("p.zip", "out"), 5);
  EXPECT_EQ(areas.ReadSave("out/ok.txt"), "good");
  DIR* dir = opendir(outside.c_str());
  ASSERT_NE(dir, nullptr);
  std::vector<std::string> names;
  while (dirent* e = readdir(dir))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
  closedir(dir);
  EXPECT_EQ(names, std::vector<std::string>{"victim.txt"});
  EXPECT_EQ(ReadFileBytes(outside + "victim.txt"), "keep");
}

TEST_F(ZipUnzip, AnArchiveDeclaringMoreThanTheLimitExpandsNothing) {
  MakeArchive(areas.save() + "big.zip", {{"a.txt", std::string(600, 'a'), 0, false},
                                         {"b.txt", std::string(500, 'b'), 0, false}});
  const std::string archive = areas.save() + "big.zip";
  const std::string destination = areas.save() + "x";
  CapturingConsole console(&dbg_csol);
  EXPECT_EQ(Command_UnzipWithin(archive.c_str(), destination.c_str(), 1099), 0);
  EXPECT_FALSE(areas.SaveHas("x/a.txt"));
  EXPECT_NE(console.text.find("it would take more than 1099 bytes"), std::string::npos) << console.text;
  EXPECT_EQ(Command_UnzipWithin(archive.c_str(), destination.c_str(), 1100), 2);
  EXPECT_EQ(areas.ReadSave("x/b.txt"), std::string(500, 'b'));
}

TEST_F(ZipUnzip, NamesThatLeaveTheFolderOrPassTheLengthLimitAreRefused) {
  // The destination's path (in the save area) with "/" and the name may take 1,023 bytes at most.
  const size_t room = 1023 - (areas.save() + "out/").size();
  // A name of `length` bytes in folders of 100 (one name in a path may take only 255).
  const auto name = [](size_t length) {
    std::string folders;
    while (length - folders.size() > 150) folders += std::string(99, 'd') + "/";
    return folders + std::string(length - folders.size() - 4, 'n') + ".txt";
  };
  const std::string longest = name(room);
  const std::string tooLong = name(room + 1);  // cut short, it named "...nnn.tx"
  MakeArchive(areas.save() + "names.zip", {{"sub/../../sibling.txt", "up", 0, false},
                                           {"..\\back.txt", "up", 0, false},
                                           {"d/..", "up", 0, false},
                                           {tooLong, "long", 0, false},
                                           {longest, "fits", 0, false},
                                           {"a..b/..c/d..", "dots", 0, false},
                                           {"/abs/y.txt", "root", 0, false},
                                           {"\\win.txt", "root", 0, false}});
  CapturingConsole console(&dbg_csol);
  EXPECT_EQ(Unzip("names.zip", "out"), 8);
  size_t failures = 0;
  for (size_t at = 0; (at = console.text.find("UNZIP: Failed to write compressed file entry :o", at)) !=
                      std::string::npos;
       ++at)
    ++failures;
  EXPECT_EQ(failures, 6u) << console.text;
  EXPECT_FALSE(areas.SaveHas("out/abs/y.txt"));  // an absolute name is refused, not moved inside
  EXPECT_FALSE(areas.SaveHas("out/win.txt"));
  EXPECT_FALSE(areas.SaveHas("sibling.txt"));
  EXPECT_FALSE(areas.SaveHas("out/sibling.txt"));
  EXPECT_FALSE(areas.SaveHas("back.txt"));
  EXPECT_FALSE(areas.SaveHas("out/d"));
  EXPECT_FALSE(areas.SaveHas("out/" + tooLong.substr(0, tooLong.size() - 1)));
  EXPECT_EQ(areas.ReadSave("out/" + longest), "fits");
  EXPECT_EQ(areas.ReadSave("out/a..b/..c/d.."), "dots");  // dots inside names are names
}

TEST_F(ZipUnzip, MissingOrDamagedArchiveGivesZero) {
  CapturingConsole console(&dbg_csol);
  EXPECT_EQ(Unzip("none.zip", "out"), 0);
  EXPECT_EQ(console.text, "Unable to open " + areas.save() + "none.zip for decompression\n");
  areas.WriteSave("junk.zip", "not an archive");
  EXPECT_EQ(Unzip("junk.zip", "out"), 0);
}

TEST_F(ZipUnzip, ExpansionRecordsTheEntryPaths) {
  MakeArchive(areas.save() + "p.zip", {{"one.txt", "1", 0, false}, {"a-long-name.txt", "2", 0, false}});
  const std::string destination = areas.save() + "pkg";
  char names[2 * 16] = {};
  EXPECT_EQ(LoadSave::_ExpandCompressedFile(destination.c_str(), (areas.save() + "p.zip").c_str(), names, 16, 1),
            2);
  // One name recorded, cut to 14 characters and a terminator; the second slot is untouched.
  EXPECT_EQ(std::string(names), (destination + "/one.txt").substr(0, 14));
  EXPECT_EQ(names[16], 0);
  EXPECT_EQ(areas.ReadSave("pkg/a-long-name.txt"), "2");
}

namespace {

// Rewrites a 32-bit field of the named entry in both its local header (at `localOffset`) and its central
// directory record (at `centralOffset`): hostile archives made from honest ones.
void PatchEntry(std::string& archive, const std::string& name, size_t localOffset, size_t centralOffset,
                uint32_t value) {
  const auto put = [&](size_t at) {
    for (int i = 0; i < 4; ++i) archive[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  int patched = 0;
  for (size_t at = 0; at + 46 <= archive.size(); ++at) {
    if (archive.compare(at, 4, "PK\x03\x04") == 0 && archive.compare(at + 30, name.size(), name) == 0) {
      put(at + localOffset);
      ++patched;
    } else if (archive.compare(at, 4, "PK\x01\x02") == 0 && archive.compare(at + 46, name.size(), name) == 0) {
      put(at + centralOffset);
      ++patched;
    }
  }
  ASSERT_EQ(patched, 2) << name;
}

// An archive with a good entry between two hostile ones: "big.bin" declares 2 GiB (less 1 KiB, so that it
// still passes any 32-bit size check) but its deflated data gives 1 KiB, and "crc.txt" holds data whose CRC
// does not match.
std::string HostileArchive(const std::string& folder) {
  const std::string path = folder + "hostile.zip";
  {
    int error = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    static const std::string kKilobyte(1024, 'k');
    static const std::string kText = "checked";
    static const std::string kGood = "good";
    const std::pair<const char*, const std::string*> entries[] = {
        {"big.bin", &kKilobyte}, {"ok.txt", &kGood}, {"crc.txt", &kText}};
    for (const auto& [name, bytes] : entries) {
      zip_source_t* source = zip_source_buffer(za, bytes->data(), bytes->size(), 0);
      const zip_int64_t index = zip_file_add(za, name, source, ZIP_FL_ENC_UTF_8);
      zip_set_file_compression(za, static_cast<zip_uint64_t>(index),
                               std::string(name) == "big.bin" ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    EXPECT_EQ(zip_close(za), 0);
  }
  std::string archive = ReadFileBytes(path);
  PatchEntry(archive, "big.bin", 22, 24, 0x7FFFFC00u);  // uncompressed size
  PatchEntry(archive, "crc.txt", 14, 16, 0x12345678u);  // CRC-32
  FileAreas::Write(path, archive);
  return path;
}

// An archive of stored and deflated entries, each declaring the uncompressed size given (patched into both
// of its headers, so an entry may declare far more than its data gives).
std::string DeclaringArchive(const std::string& path,
                             const std::vector<std::tuple<std::string, std::string, uint32_t>>& entries) {
  {
    int error = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(za, nullptr);
    for (const auto& [name, bytes, declared] : entries) {
      zip_source_t* source = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
      const zip_int64_t index = zip_file_add(za, name.c_str(), source, ZIP_FL_ENC_UTF_8);
      zip_set_file_compression(za, static_cast<zip_uint64_t>(index),
                               declared != bytes.size() ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    EXPECT_EQ(zip_close(za), 0);
  }
  std::string archive = ReadFileBytes(path);
  for (const auto& [name, bytes, declared] : entries)
    if (declared != bytes.size()) PatchEntry(archive, name, 22, 24, declared);  // uncompressed size
  FileAreas::Write(path, archive);
  return path;
}

// The largest single allocation seen while the AddressSanitizer hook is installed.
size_t g_largestRequest = 0;
void RecordRequest(const volatile void*, size_t size) {
  if (size > g_largestRequest) g_largestRequest = size;
}
void IgnoreFree(const volatile void*) {}

}  // namespace

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*)) __attribute__((weak));

TEST_F(ZipUnzip, EntriesThatLieAboutTheirDataLeaveNoFileAndMemoryStaysBounded) {
  HostileArchive(areas.save());
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Under AddressSanitizer an address-space limit cannot be set (its shadow memory is reserved up front),
    // so the allocations are watched instead.
    constexpr size_t kBound = 512u << 20;
    if (__sanitizer_install_malloc_and_free_hooks != nullptr) {
      __sanitizer_install_malloc_and_free_hooks(RecordRequest, IgnoreFree);
    } else {
      const rlimit limit{kBound, kBound};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
    }
    CapturingConsole console(&dbg_csol);
    EXPECT_EQ(Unzip("hostile.zip", "out"), 3);
    if (__sanitizer_install_malloc_and_free_hooks != nullptr) { EXPECT_GT(g_largestRequest, 0u); }  // hook works
    EXPECT_LT(g_largestRequest, kBound);
    EXPECT_EQ(areas.ReadSave("out/ok.txt"), "good");
    EXPECT_FALSE(areas.SaveHas("out/big.bin"));
    EXPECT_FALSE(areas.SaveHas("out/crc.txt"));
    size_t failures = 0;
    for (size_t at = 0; (at = console.text.find("UNZIP: Failed to write compressed file entry :o", at)) !=
                        std::string::npos;
         ++at)
      ++failures;
    EXPECT_EQ(failures, 2u) << console.text;
    _exit(testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the extracting child did not exit normally";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "see the child's output";
  // Only the good entry is left in the folder: no temporary files.
  DIR* dir = opendir((areas.save() + "out").c_str());
  ASSERT_NE(dir, nullptr);
  std::vector<std::string> names;
  while (dirent* e = readdir(dir))
    if (e->d_name[0] != '.' || (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0))
      names.push_back(e->d_name);
  closedir(dir);
  EXPECT_EQ(names, std::vector<std::string>{"ok.txt"});
}

TEST_F(ZipUnzip, AnArchiveDeclaringMoreThanAGamePackageMayHoldExpandsNothing) {
  // The limit of game packages (2 GiB) bounds zip_unzip too: a few kilobytes that declare more are refused
  // whole, before anything is written. An archive that declares exactly the limit is expanded (its lying
  // entries fail on their own).
  const std::string kilobyte(1024, 'k');
  constexpr uint32_t kTwoGiB = 0x80000000u;
  struct Row {
    const char* name;
    std::vector<std::tuple<std::string, std::string, uint32_t>> entries;
    bool refused;
  } rows[] = {
      {"two entries of 2 GiB",
       {{"a.bin", kilobyte, kTwoGiB}, {"ok.txt", "good", 4}, {"b.bin", kilobyte, kTwoGiB}},
       true},
      {"one byte past the limit",
       {{"a.bin", kilobyte, kTwoGiB - 1024}, {"ok.txt", "good", 4}, {"b.bin", kilobyte, 1021}},
       true},
      {"exactly the limit",
       {{"a.bin", kilobyte, kTwoGiB - 1024}, {"ok.txt", "good", 4}, {"b.bin", kilobyte, 1020}},
       false},
  };
  ASSERT_EQ(kMaxExpandedPackageBytes, uint64_t{kTwoGiB});
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    DeclaringArchive(areas.save() + "declares.zip", r.entries);
    std::filesystem::remove_all(areas.save() + "out");
    CapturingConsole console(&dbg_csol);
    EXPECT_EQ(Unzip("declares.zip", "out"), r.refused ? 0 : 3);
    EXPECT_EQ(areas.SaveHas("out/ok.txt"), !r.refused);
    EXPECT_FALSE(areas.SaveHas("out/a.bin"));
    EXPECT_FALSE(areas.SaveHas("out/b.bin"));
    EXPECT_EQ(console.text.find("it would take more than 2147483648 bytes") != std::string::npos, r.refused)
        << console.text;
  }
}
