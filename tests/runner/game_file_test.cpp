// Finding and reading the game file, options.ini and the debug-information file in the file areas.
#include <gtest/gtest.h>

#include "data/ini_file.h"
#include "core/file_roots.h"
#include "load_fixture.h"
#include "support/file_areas.h"

using namespace datafile;

namespace {

// Copies the bytes into a string, the form the file areas write.
std::string Bytes(const std::vector<uint8_t>& v) { return {v.begin(), v.end()}; }

class GameFileTest : public LoaderTest {
 protected:
  FileAreas areas;
};

// options.ini is looked for beside the game, and the whole game file is kept in memory, with
// g_GameFileSize reporting 128 more than its length.
TEST_F(GameFileTest, ReadsTheGameFileAndItsOptions) {
  const std::vector<uint8_t> file = HeaderOnly(Header());
  areas.WriteBundle("game.ios", Bytes(file));
  areas.WriteBundle("options.ini", "[Mac]\nDebug=1\n");
  RunnerLoadGame();
  const std::string ini = areas.bundle() + "options.ini";
  EXPECT_TRUE(Printed("Checking if INIFile exists at " + ini + "\n"));
  EXPECT_TRUE(Printed("INIFile " + ini + " Exists, loading....\n"));
  EXPECT_TRUE(Printed("IFF wad found\n"));
  ASSERT_NE(g_pGameINI, nullptr);
  EXPECT_NE(g_pGameINI->GetKey("Mac", "Debug"), nullptr);
  ASSERT_EQ(g_GameFileLength, static_cast<int64_t>(file.size()));
  EXPECT_EQ(memcmp(g_pGameFileBuffer, file.data(), file.size()), 0);
  EXPECT_EQ(g_GameFileSize, g_GameFileLength + 128);
  EXPECT_STREQ(g_pGameFileName, (areas.bundle() + "game.ios").c_str());
  // And it loads.
  EXPECT_TRUE(GetResolution(g_pGameFileBuffer, g_GameFileLength));
  EXPECT_TRUE(RunnerLoadWad());
}

// The debug file is found by swapping the game's extension for .qjdebug; its tables are then read
// in place, and names are offsets from g_pDEBUGBaseAddress.
TEST_F(GameFileTest, DebugFileBesideTheGameIsWalked) {
  areas.WriteBundle("x.ios", Bytes(HeaderOnly(Header())));
  areas.WriteBundle("x.qjdebug", Bytes(WriteDebugFile({{1, 2}, {3}, {"first", "second", "third"}})));
  SetGameFileName((areas.bundle() + "x.ios").c_str());
  RunnerLoadGame();
  EXPECT_STREQ(g_pGameDBGName, (areas.bundle() + "x.qjdebug").c_str());
  ASSERT_NE(g_ppDebugInfo, nullptr);
  EXPECT_EQ(g_ppDebugInfo[0], 1u);
  ASSERT_NE(g_ppDebugScript, nullptr);
  EXPECT_EQ(g_ppDebugScript[0], 3u);
  EXPECT_EQ(g_nDebugInstNames, 3);
  EXPECT_STREQ(reinterpret_cast<const char*>(g_pDEBUGBaseAddress + g_ppDebugInstNames[2]), "third");
  EXPECT_TRUE(Printed("Process Chunk: INST   "));
}

// Each debug chunk body starts with a count word, so after the 8-byte FORM header the first chunk
// takes 8 + 8 bytes and the second starts at 24, with its size at 28.
TEST_F(GameFileTest, DamagedDebugFileIsIgnored) {
  std::vector<uint8_t> debug = WriteDebugFile({{1}, {2}, {"a"}});
  debug[8 + 8 + 8 + 4] = 0xFF;  // the size of the second chunk (at 24), now past the end
  areas.WriteBundle("y.qjdebug", Bytes(debug));
  Runner_ReadDebugFile(areas.bundle() + "y.ios");
  // A damaged debug file is not a load failure: every debug pointer stays null and the release
  // console prints one message naming the offset.
  EXPECT_FALSE(g_bLoadFailed);
  EXPECT_EQ(g_pDEBUGBaseAddress, nullptr);
  EXPECT_EQ(g_ppDebugInfo, nullptr);
  EXPECT_EQ(g_ppDebugInstNames, nullptr);
  EXPECT_EQ(consoles.release.All(), "Debug information ignored: damaged at offset 24\n");
}

// The tables are bounded by their chunks, which may start at any offset (a chunk of an odd size before them).
TEST_F(GameFileTest, DebugTablesAreBoundedByTheirChunksAtAnyOffset) {
  std::vector<uint8_t> file = {'F', 'O', 'R', 'M', 0, 0, 0, 0};
  // Appends a chunk: the tag, a little-endian size of four bytes per word plus extra, the words,
  // then extra zero bytes.
  auto words = [&](const char* tag, std::vector<uint32_t> body, size_t extra) {
    file.insert(file.end(), tag, tag + 4);
    const auto size = static_cast<uint32_t>(4 * body.size() + extra);
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(size >> (8 * i)));
    for (uint32_t word : body)
      for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(word >> (8 * i)));
    file.insert(file.end(), extra, 0);
  };
  // Three spare bytes make the next chunk start at 19, so the DBGI table lies at an offset that is
  // not a multiple of four.
  words("ODDS", {}, 3);
  words("DBGI", {3, 7, 8, 9}, 3);     // three entries and three spare bytes
  // SCPT claims 9 entries but holds only one after its count, so g_nDebugScript is 1.
  words("SCPT", {9, 5}, 0);           // the leading word does not bound the table
  // The FORM size covers everything after its own 8-byte header and is patched in once all chunks
  // are appended.
  const auto total = static_cast<uint32_t>(file.size() - 8);
  for (int i = 0; i < 4; ++i) file[4 + i] = static_cast<uint8_t>(total >> (8 * i));
  areas.WriteBundle("z.qjdebug", Bytes(file));
  Runner_ReadDebugFile(areas.bundle() + "z.ios");
  EXPECT_EQ(g_nDebugInfo, 3);
  EXPECT_EQ(g_nDebugScript, 1);
  ASSERT_NE(g_ppDebugInfo, nullptr);
  // The table is misaligned here, so its entries are read through ImageRead rather than by
  // indexing; offset 8 is the third entry, 9.
  EXPECT_NE(reinterpret_cast<uintptr_t>(g_ppDebugInfo) % 4, 0u);
  EXPECT_EQ(ImageRead<uint32_t>(reinterpret_cast<const uint8_t*>(g_ppDebugInfo), 8), 9u);
}

// A name with no directory separator gets no options.ini lookup; a backslash counts as a separator
// and the printed path uses a forward slash, and a name with no dot gets no debug file name.
TEST_F(GameFileTest, NamesWithoutSeparatorOrDotHaveNoCompanions) {
  Runner_ReadOptionsFile("game.ios");
  EXPECT_FALSE(Printed("Checking if INIFile exists"));
  EXPECT_EQ(g_pGameINI, nullptr);
  Runner_ReadOptionsFile("folder\\game.ios");
  EXPECT_TRUE(Printed("Checking if INIFile exists at folder/options.ini\n"));
  Runner_ReadDebugFile("game");
  EXPECT_EQ(g_pGameDBGName, nullptr);
}

TEST_F(GameFileTest, MissingGameEndsTheProcess) {
  // The message names the path the game was looked for at (the save area for a name the bundle lacks).
  SetGameFileName((areas.bundle() + "absent.ios").c_str());
  // EXPECT_EXIT runs the load in a child process that must exit with code 1 and print a path
  // matching the pattern.
  EXPECT_EXIT(RunnerLoadGame(), ::testing::ExitedWithCode(1), "Unable to find game!!: /.*/absent.ios\n");
}

// With z = 1 and w = 2 one step gives z = 36969 * 1 + 0 and w = 18000 * 2 + 0 = 36000, and returns
// z in the high half and w in the low half.
TEST(LocalRandom, MultiplyWithCarry) {
  uint32_t z = 1, w = 2;
  const uint32_t first = LocalRandom(&z, &w);
  EXPECT_EQ(z, 36969u);
  EXPECT_EQ(w, 36000u);
  EXPECT_EQ(first, (36969u << 16) | 36000u);
}

}  // namespace
