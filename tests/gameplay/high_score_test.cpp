// The high-score table: adds and their order, clears, the places outside the table, and hiscore.dat read and
// written in the save area (byte layout, guarded reading of damaged files, failed saves keeping the old file).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "gameplay/gameplay_lifecycle.h"
#include "gameplay/high_score.h"
#include "support/file_areas.h"

namespace {

// The four bytes of a 32-bit value as they sit in memory, in the machine's own byte order, which
// is how the file's length fields and scores are compared here.
std::string U32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

// A record as the file holds it.
std::string Record(const std::string& name, int32_t score) {
  // A record is a 4-byte name length, the name, padding with 0xF0 up to a multiple of four, then a
  // 4-byte score. For "abcde" the padding is (4 - 5 % 4) % 4 = 3 bytes; the outer % 4 gives a
  // four-letter name like "wxyz" no padding rather than four bytes.
  std::string r = U32(static_cast<uint32_t>(name.size())) + name;
  r.append((4 - name.size() % 4) % 4, '\xF0');
  return r + U32(static_cast<uint32_t>(score));
}

// A file of the given records (padded to ten with nameless ones), its length field `total` (-1: the size).
std::string File(std::vector<std::string> records, int64_t total = -1) {
  while (records.size() < 10) records.push_back(U32(0) + U32(0));
  // The length field counts the whole file: 8 header bytes (magic and length) plus every record.
  std::string body;
  for (const std::string& r : records) body += r;
  const auto size = static_cast<uint32_t>(8 + body.size());
  // A non-negative `total` is written in place of the true size, so cases can claim a length that
  // does not match the bytes.
  return "HISC" + U32(total < 0 ? size : static_cast<uint32_t>(total)) + body;
}

// Places run from 1 to 10. A null name becomes "(null)" so that a missing name shows up as a
// mismatch instead of building a std::string from a null pointer.
std::vector<std::pair<std::string, int>> Table() {
  std::vector<std::pair<std::string, int>> out;
  for (int place = 1; place <= 10; ++place) {
    const char* name = nullptr;
    HighScore_Name(&name, place);
    out.emplace_back(name != nullptr ? name : "(null)", HighScore_Value(place));
  }
  return out;
}

// Each test starts from a reset and initialised table and resets again afterwards, so no scores
// carry over between tests; `areas` supplies the save area that hiscore.dat is read from and
// written to.
class HighScores : public ::testing::Test {
 protected:
  void SetUp() override {
    HighScore_Reset();
    INITIALIZE_Score();
  }
  void TearDown() override { HighScore_Reset(); }
  FileAreas areas;
};

TEST_F(HighScores, AddsKeepTheTenHighestAndEqualScoresGoBelow) {
  // Scores 10 to 110 go in for p1 to p11, so p1 at 10 drops out, leaving p11 at the top and p2 at
  // place 10.
  for (int i = 1; i <= 11; ++i) HighScore_Add(("p" + std::to_string(i)).c_str(), i * 10);
  EXPECT_EQ(Table()[0], (std::pair<std::string, int>{"p11", 110}));
  EXPECT_EQ(Table()[9], (std::pair<std::string, int>{"p2", 20}));
  // The flag is cleared first, so the check below shows that a score of 5, under place 10's 20,
  // changes nothing.
  g_HighScore_Changed = false;
  HighScore_Add("low", 5);
  EXPECT_FALSE(g_HighScore_Changed);
  EXPECT_EQ(Table()[9].first, "p2");
  // 90 is at place 3; another 90 goes to place 4.
  HighScore_Add("again", 90);
  EXPECT_EQ(Table()[2], (std::pair<std::string, int>{"p9", 90}));
  EXPECT_EQ(Table()[3], (std::pair<std::string, int>{"again", 90}));
  // The new entry sits at Table()[3], that is place 4, and newind reports 3.
  EXPECT_EQ(newind, 3);
  EXPECT_TRUE(g_HighScore_Changed);
  // Outside the table: 0 and no name.
  for (int place : {0, 11, -1}) {
    // The name is preset to non-null so that the null read back proves the call wrote it.
    const char* name = "x";
    HighScore_Name(&name, place);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(HighScore_Value(place), 0);
  }
  HighScore_Clear();
  EXPECT_EQ(Table(), (std::vector<std::pair<std::string, int>>(10, {"<nobody>", 0})));
}

TEST_F(HighScores, TheFileHoldsPaddedNamesAndItsOwnLength) {
  HighScore_Add("abcde", 500);
  HighScore_Add("wxyz", 400);
  // Finalising writes the changed table to hiscore.dat and clears the changed flag.
  FINALIZE_Score();
  EXPECT_FALSE(g_HighScore_Changed);
  const std::string bytes = areas.ReadSave("hiscore.dat");
  // "abcde" (5 + 3 padding), "wxyz" (4), eight "<nobody>" (8 each).
  const size_t expected = 8 + 10 * 4 + 10 * 4 + 8 + 4 + 8 * 8;
  ASSERT_EQ(bytes.size(), expected);
  EXPECT_EQ(bytes.substr(0, 8), "HISC" + U32(static_cast<uint32_t>(expected)));
  // The first record is 4 + 8 + 4 = 16 bytes, so the second one starts at offset 24 and takes 4 +
  // 4 + 4 = 12.
  EXPECT_EQ(bytes.substr(8, 16), Record("abcde", 500));
  EXPECT_EQ(bytes.substr(8, 16), U32(5) + "abcde\xF0\xF0\xF0" + U32(500));
  EXPECT_EQ(bytes.substr(24, 12), U32(4) + "wxyz" + U32(400));
  // Read back into a fresh table.
  HighScore_Reset();
  INITIALIZE_Score();
  HighScore_InitLoad();
  EXPECT_EQ(Table()[0], (std::pair<std::string, int>{"abcde", 500}));
  EXPECT_EQ(Table()[1], (std::pair<std::string, int>{"wxyz", 400}));
  EXPECT_EQ(Table()[2].first, "<nobody>");
}

TEST_F(HighScores, ANamelessEntryIsWrittenAsLengthAndScoreZero) {
  // Although this entry was added with a score of 70, the record it is written as has a name
  // length of 0 and a score of 0.
  HighScore_Add(nullptr, 70);
  ASSERT_TRUE(HighScore_Write());
  EXPECT_EQ(areas.ReadSave("hiscore.dat").substr(8, 8), U32(0) + U32(0));
}

TEST_F(HighScores, DamagedFilesAreReadOnlyAsFarAsTheyHold) {
  const std::vector<std::pair<std::string, int>> defaults(10, {"<nobody>", 0});
  struct Case {
    const char* label;
    std::string file;
    int keptFromFile;  // places taken from the file; the rest keep the defaults
  };
  // Each of these records is 12 bytes: length, one letter plus three padding bytes, score.
  const std::vector<std::string> three = {Record("a", 3), Record("b", 2), Record("c", 1)};
  auto with = [&](const std::string& fourth) {
    std::vector<std::string> r = three;
    r.push_back(fourth);
    return r;
  };
  const std::string full = File(three);
  const std::vector<Case> cases = {
      {"length field past the end", File(three, static_cast<int64_t>(full.size()) + 1), 0},
      {"length field above 2^31", File(three, 0x80000010LL), 0},
      {"foreign magic", "HISX" + full.substr(4), 0},
      {"name length 300 at place 4", File(with(U32(300) + std::string(300, 'n') + U32(9))), 3},
      {"negative name length at place 4", File(with(U32(0xFFFFFFFFu) + U32(9))), 3},
      {"truncated record at place 4", full.substr(0, 8 + 3 * 12 + 6), 3},
      {"short file", "HIS", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    HighScore_Reset();
    INITIALIZE_Score();
    std::string file = c.file;
    // The truncated file stops 6 bytes into the fourth record (8 + 36 + 6 = 50 bytes). Its length
    // field is set to 50 so the file passes the length check and is rejected only by the cut
    // record.
    if (c.label == std::string("truncated record at place 4")) {
      const auto size = static_cast<uint32_t>(file.size());
      std::memcpy(&file[4], &size, 4);
    }
    areas.WriteSave("hiscore.dat", file);
    // The flag is set before loading so the check below shows that loading clears it, whether the
    // file is accepted or not.
    g_HighScore_Changed = true;
    HighScore_InitLoad();
    EXPECT_FALSE(g_HighScore_Changed);
    std::vector<std::pair<std::string, int>> expected = defaults;
    const char* names[] = {"a", "b", "c"};
    // The places kept from the file hold "a" 3, "b" 2 and "c" 1 in order.
    for (int i = 0; i < c.keptFromFile; ++i) expected[i] = {names[i], 3 - i};
    EXPECT_EQ(Table(), expected);
  }
}

TEST_F(HighScores, AClearAloneIsNeverWritten) {
  const std::string old = File({Record("kept", 7)});
  areas.WriteSave("hiscore.dat", old);
  HighScore_InitLoad();
  // With a clear but no add, finalising leaves the file's bytes as they were.
  HighScore_Clear();
  FINALIZE_Score();
  EXPECT_EQ(areas.ReadSave("hiscore.dat"), old);
}

TEST_F(HighScores, AFailedSaveLeavesTheOldFile) {
  const std::string old = File({Record("kept", 7)});
  areas.WriteSave("hiscore.dat", old);
  // The 200-character name keeps the new file well over the 64-byte limit the child sets.
  HighScore_Add(std::string(200, 'x').c_str(), 99);
  // Buffered stdio output is flushed before the fork so the child does not inherit a copy of it.
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // With SIGXFSZ ignored, a write past the size limit fails with an error instead of killing the
    // child, so HighScore_Write can report the failure.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64, 64};
    // Exit code 3 marks a failure to set the limit, which is neither the 0 the parent expects nor
    // the 1 for a successful write.
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
    _exit(HighScore_Write() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save should have failed";
  // The parent's check that the child's write failed is only half the test; the old file must also
  // be intact.
  EXPECT_EQ(areas.ReadSave("hiscore.dat"), old);
}

}  // namespace
