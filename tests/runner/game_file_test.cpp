// Finding and reading the game file, options.ini and the debug-information file in the file areas.
#include <gtest/gtest.h>

#include "data/ini_file.h"
#include "host/file_roots.h"
#include "load_fixture.h"
#include "support/file_areas.h"

using namespace datafile;

namespace {

std::string Bytes(const std::vector<uint8_t>& v) { return {v.begin(), v.end()}; }

class GameFileTest : public LoaderTest {
 protected:
  FileAreas areas;
};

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

TEST_F(GameFileTest, DamagedDebugFileIsALoadError) {
  std::vector<uint8_t> debug = WriteDebugFile({{1}, {2}, {"a"}});
  debug[8 + 8 + 8 + 4] = 0xFF;  // the instance-name count of the second chunk
  areas.WriteBundle("y.qjdebug", Bytes(debug));
  g_fSuppressErrors = true;
  Runner_ReadDebugFile(areas.bundle() + "y.ios");
  g_fSuppressErrors = false;
  EXPECT_TRUE(g_bLoadFailed);
  EXPECT_EQ(g_ppDebugInstNames, nullptr);
}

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
  EXPECT_EXIT(RunnerLoadGame(), ::testing::ExitedWithCode(1), "Unable to find game!!: /.*/absent.ios\n");
}

TEST(LocalRandom, MultiplyWithCarry) {
  uint32_t z = 1, w = 2;
  const uint32_t first = LocalRandom(&z, &w);
  EXPECT_EQ(z, 36969u);
  EXPECT_EQ(w, 36000u);
  EXPECT_EQ(first, (36969u << 16) | 36000u);
}

}  // namespace
