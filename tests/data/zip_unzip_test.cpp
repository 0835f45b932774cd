// zip_unzip and the extraction behind it, on archives made with libzip.
#include "data/zip_unzip.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <string>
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
