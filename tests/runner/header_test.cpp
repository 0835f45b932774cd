// The header as the pre-scan and the chunk walk read it, by format version.
#include <gtest/gtest.h>

#include "core/timing.h"
#include "datafile/rooms.h"
#include "gfx/graphics_state.h"
#include "load_fixture.h"
#include "room/room_table.h"
#include "runner/load/header.h"
#include "script/slot_table.h"

using namespace datafile;

namespace {

// TearDown sets the frame rate back to zero because a header load writes the global game timer's
// frame rate from the game speed, and that value would otherwise carry into the next test.
class HeaderTest : public LoaderTest {
 protected:
  void TearDown() override {
    g_GameTimer.SetFrameRate(0);
    LoaderTest::TearDown();
  }
};

// Each row gives the format version and which optional fields that version is expected to carry:
// display name from 10, classification mask from 12, Steam id from 13, debugger port and game
// speed from 14. Fields a version lacks must keep their defaults: an all-ones mask, zero id, port
// and speed.
TEST_F(HeaderTest, FieldsFollowTheFormatVersion) {
  struct Case {
    int version;
    bool displayName, mask, steamId, port, speed;
  };
  const Case cases[] = {
      {0, false, false, false, false, false},  {7, false, false, false, false, false},
      {8, false, false, false, false, false},  {9, false, false, false, false, false},
      {10, true, false, false, false, false},  {11, true, false, false, false, false},
      {12, true, true, false, false, false},   {13, true, true, true, false, false},
      {14, true, true, true, true, true},      {15, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // The world and the timer are reset for every row, so values from a newer version's load
    // cannot satisfy the expectations of an older version that lacks the field.
    ResetLoaderWorld();
    g_GameTimer.SetFrameRate(0);
    HeaderDesc h = Header(c.version);
    h.displayName = "Shown";
    h.projectName = "Project";
    // Both 32-bit halves are non-zero, so a version that carries the mask must read the whole
    // 64-bit value for the expectation below to hold.
    h.mask = 0x0000000500000003ULL;
    h.steamId = 480;
    h.port = 6502;
    h.gameSpeed = 30.0f;
    h.gameId = 77;
    h.roomOrder = {2, 0, 1};
    ASSERT_TRUE(Load(HeaderOnly(h)));
    EXPECT_EQ(g_wadVersion, c.version);
    EXPECT_EQ(Game_Id, 77);
    EXPECT_STREQ(g_pGameProjectName, "Project");
    // The config name is expected to be "Default" for every version, though the description sets
    // no config name.
    EXPECT_STREQ(g_pGameConfigName, "Default");
    EXPECT_EQ(g_pGameDisplayName != nullptr, c.displayName);
    EXPECT_EQ(g_FunctionClassifications, c.mask ? 0x0000000500000003ULL : ~0ULL);
    EXPECT_EQ(g_SteamAppId, c.steamId ? 480 : 0);
    EXPECT_EQ(g_DebuggerPort, c.port ? 6502u : 0u);
    // The sub-functions option is the one field tied to a single version: it must be true only at
    // 15.
    EXPECT_EQ(g_subFunctionsOption, c.version == 15);
    EXPECT_EQ(g_WadGameSpeed, c.speed ? 30.0f : 0.0f);
    EXPECT_EQ(g_GameTimer.frameRate, c.speed ? 30.0 : 0.0);
    // Writing the order as {2, 0, 1} and checking the first and last entries shows that the
    // indices are kept as written and not sorted.
    ASSERT_EQ(g_RoomOrder.count, 3);
    EXPECT_EQ(g_RoomOrder.items[0], 2);
    EXPECT_EQ(g_RoomOrder.items[2], 1);
  }
}

// The game speed field is present at version 15, but generation 1 leaves g_isVorn false and the
// speed at 0. Generation 2 sets g_isVorn and yields 60, with no gameSpeed set in the description.
TEST_F(HeaderTest, GameSpeedNeedsTheLayerModel) {
  HeaderDesc h = Header(15);
  h.generation = 1;
  ASSERT_TRUE(Load(HeaderOnly(h)));
  EXPECT_FALSE(g_isVorn);
  EXPECT_EQ(g_WadGameSpeed, 0.0f);
  // The first load has already written the globals, so the second load needs a clean world.
  ResetLoaderWorld();
  h.generation = 2;
  ASSERT_TRUE(Load(HeaderOnly(h)));
  EXPECT_TRUE(g_isVorn);
  EXPECT_EQ(g_WadGameSpeed, 60.0f);
}

// Only bit 31 of the low word is set, yet the top 32 bits of the result are all ones. The low word
// is therefore read as a signed 32-bit value and widened.
TEST_F(HeaderTest, MaskLowWordIsSignExtended) {
  HeaderDesc h = Header(12);
  h.mask = 0x80000000ULL;
  ASSERT_TRUE(Load(HeaderOnly(h)));
  EXPECT_EQ(g_FunctionClassifications, 0xFFFFFFFF80000000ULL);
}

// The first four checks run before any load and fix the defaults: 800 x 480, flags 2 and editor
// kind 3. The version 7 load must leave them unchanged.
TEST_F(HeaderTest, DefaultsBeforeAFileAndWithoutAFlagsWord) {
  EXPECT_EQ(g_InitialWidth, 800);
  EXPECT_EQ(g_InitialHeight, 480);
  EXPECT_EQ(g_InitialFlags, 2u);
  EXPECT_EQ(g_IDE_Version, 3);
  // Version 7 has no flags word, and its room count (2 here) sits where later versions keep the generation.
  HeaderDesc h = Header(7);
  h.roomOrder = {0, 1};
  ASSERT_TRUE(Load(HeaderOnly(h)));
  EXPECT_EQ(g_InitialWidth, 800);
  EXPECT_EQ(g_InitialFlags, 2u);
  EXPECT_EQ(g_IDE_Version, 3);
  EXPECT_FALSE(g_SteamWorkshop);
  EXPECT_FALSE(g_isVorn);
  EXPECT_EQ(g_RoomOrder.count, 2);
}

// Each row pairs flag bits with the expected editor kind: 0x200 alone gives 1, 0x400 alone gives
// 2, both give 4, and 0x800 or neither gives 3. Bit 0x1000 sets workshop and 0x8000 sets the
// collector. Bit 0x1 is added to every row and must survive unchanged into g_InitialFlags.
TEST_F(HeaderTest, FlagsWord) {
  const struct {
    uint32_t flags;
    int editorKind;
    bool workshop, collector;
  } cases[] = {
      {0x600, 4, false, false}, {0x200, 1, false, false}, {0x400, 2, false, false},
      {0x800, 3, false, false}, {0x000, 3, false, false}, {0x1000, 3, true, false},
      {0x8000, 3, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    ResetLoaderWorld();
    HeaderDesc h = Header(14);
    h.flags = c.flags | 0x1;
    h.width = 1024;
    h.height = 768;
    ASSERT_TRUE(Load(HeaderOnly(h)));
    EXPECT_EQ(g_IDE_Version, c.editorKind);
    EXPECT_EQ(g_SteamWorkshop, c.workshop);
    EXPECT_EQ(g_fJSGarbageCollection, c.collector);
    EXPECT_EQ(g_InitialFlags, c.flags | 0x1);
    // The width is checked in g_InitialWidth, but the height is checked in g_ApplicationHeight.
    EXPECT_EQ(g_InitialWidth, 1024);
    EXPECT_EQ(g_ApplicationHeight, 768);
  }
}

TEST_F(HeaderTest, LaunchFromThePlayerMeansWorkshop) {
  // The launch flag is set before the pre-scan, and the header sets no workshop bit, so workshop
  // comes only from the flag.
  g_bLaunchedFromPlayer = true;
  ASSERT_TRUE(Prescan(HeaderOnly(Header(15))));
  EXPECT_TRUE(g_SteamWorkshop);
}

// Flags 0x3 in a window lose bit 0x1 and become 0x2. Restoring 0x3 before RunnerLoadWad shows that
// the full load clears the bit itself instead of keeping the pre-scan's result.
TEST_F(HeaderTest, InAWindowClearsFullScreenInBothReads) {
  HeaderDesc h = Header(15);
  h.flags = 0x3;
  g_fInAWindow = true;
  ASSERT_TRUE(Prescan(HeaderOnly(h)));
  EXPECT_EQ(g_InitialFlags, 0x2u);
  g_InitialFlags = 0x3;
  ASSERT_TRUE(RunnerLoadWad());
  EXPECT_EQ(g_InitialFlags, 0x2u);
}

// Version 10 is the first to carry a display name. The name is kept only when the flags give
// editor kind 2 (0x400) or 3 (none), and kinds 1 and 4 leave it null.
TEST_F(HeaderTest, DisplayNameOnlyForEditorKindsTwoAndThree) {
  const struct {
    uint32_t flags;
    bool named;
  } cases[] = {{0x200, false}, {0x400, true}, {0x000, true}, {0x600, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    ResetLoaderWorld();
    HeaderDesc h = Header(10);
    h.flags = c.flags;
    h.displayName = "Meteorax";
    ASSERT_TRUE(Prescan(HeaderOnly(h)));
    if (c.named) {
      EXPECT_STREQ(g_pGameDisplayName, "Meteorax");
    } else {
      EXPECT_EQ(g_pGameDisplayName, nullptr);
    }
  }
  ResetLoaderWorld();
  // With no display name set, the text offset is 0, and that must also give a null name.
  ASSERT_TRUE(Prescan(HeaderOnly(Header(10))));  // offset 0
  EXPECT_EQ(g_pGameDisplayName, nullptr);
}

// The pre-scan must set g_isVorn and register function families, making the_numb positive. The
// startup log must show "InitZSLFunctions" directly after "Get Header Information".
TEST_F(HeaderTest, PrescanRegistersTheFamiliesAfterTheLayerFlag) {
  ASSERT_TRUE(Prescan(HeaderOnly(Header(15))));
  EXPECT_TRUE(g_isVorn);
  EXPECT_GT(the_numb, 0);
  const std::string all = startup.All();
  EXPECT_NE(all.find("Get Header Information\nInitZSLFunctions\n"), std::string::npos);
}

TEST_F(HeaderTest, ShortOrDamagedHeadersAreLoadErrors) {
  // Each header version cut just before its room order's last index, or its game speed.
  for (int version : {0, 8, 10, 12, 13, 14, 15}) {
    // The cut is measured from the start of the header body. Below 14 it is the room order offset
    // + 11: the count at +0, indices at +4 and +8, so the second index loses its last byte. From
    // 14 on it skips the room order's 12 bytes and 40 more, then keeps 3 of the 4-byte speed.
    SCOPED_TRACE(version);
    HeaderDesc h = Header(version);
    h.roomOrder = {0, 1};
    std::vector<uint8_t> file = HeaderOnly(h);
    const int64_t rooms = HeaderRoomOrderOffset(version);
    const uint32_t cut = static_cast<uint32_t>(version >= 14 ? rooms + 12 + 40 + 3 : rooms + 11);
    // Bytes 12..15 hold the header chunk's little-endian size, and its body starts at 16. Trimming
    // rest removes everything past the cut.
    for (int i = 0; i < 4; ++i) file[12 + i] = static_cast<uint8_t>(cut >> (8 * i));  // the chunk's size
    const uint32_t rest = static_cast<uint32_t>(file.size()) - 16 - cut;
    file.resize(file.size() - rest);
    // The outer size at bytes 4..7 is rewritten as the file size minus 8, so the container stays
    // consistent and only the header body is short.
    for (int i = 0; i < 4; ++i) file[4 + i] = static_cast<uint8_t>((file.size() - 8) >> (8 * i));
    ResetLoaderWorld();
    EXPECT_FALSE(Load(file));
    EXPECT_TRUE(g_bLoadFailed);
  }
  // A text offset that leads past the end of the image.
  std::vector<uint8_t> file = HeaderOnly(Header(15));
  // Bytes 40..43 of the header body are set to all ones, which makes the text offset point far
  // past the end of the file.
  for (int i = 0; i < 4; ++i) file[16 + 40 + i] = 0xFF;
  ResetLoaderWorld();
  EXPECT_FALSE(Load(file));
}

// A second header (each would set the game and its script object model up again) is refused by the
// pre-scan before the walk reads any chunk.
TEST_F(HeaderTest, SecondHeaderIsALoadError) {
  // enforceOrder is turned off so the writer accepts the second GEN8 chunk.
  Writer w;
  HeaderDesc h = Header(15);
  h.flags = HEADER_FLAG_COLLECTOR;
  WriteHeader(w, h);
  WriteHeader(w, h);
  FinishOptions options;
  options.enforceOrder = false;
  const std::vector<uint8_t> file = w.Finish(options);
  uint32_t firstSize;
  memcpy(&firstSize, &file[12], 4);
  // The second body starts after the outer 8-byte header, the first chunk's 8-byte header and
  // body, and the second chunk's own 8-byte header. The tag therefore sits 8 bytes before it, and
  // the error reports the body's offset.
  const uint32_t secondBody = 8 + 8 + firstSize + 8;
  ASSERT_EQ(memcmp(&file[secondBody - 8], "GEN8", 4), 0);
  EXPECT_FALSE(Load(file));
  EXPECT_TRUE(g_bLoadFailed);
  // No "Process Chunk: GEN8" line shows that the walk never started.
  EXPECT_FALSE(Printed("Process Chunk: GEN8"));
  // EXPECT_EXIT runs GetResolution in a child process with reports sent to stderr, and the child
  // must exit with code 1 after printing the offset.
  EXPECT_EXIT(
      {
        ReportToStderr();
        GetResolution(g_pGameFileBuffer, g_GameFileLength);
      },
      ::testing::ExitedWithCode(1), "Error on load\nGEN8 at offset " + std::to_string(secondBody));
}

// The loader's reset, run around each input of the data-file fuzz target, frees what a load made: the script
// object model a header with the collector flag builds, the code entries, the gamepad mappings the
// registration loads.
TEST_F(HeaderTest, ResetFreesTheScriptObjectsCodeEntriesAndMappings) {
  HeaderDesc h = Header(15);
  h.flags = HEADER_FLAG_COLLECTOR;
  h.roomOrder = {0};
  Writer w;
  WriteHeader(w, h);
  w.SetCodeCount(1);
  WriteCode(w, {{"code0", {0x41020000, 0}}}, true);
  RoomDesc room;
  room.name = "room0";
  room.instances = {RoomInstanceDesc{.object = -1, .id = 100001, .code = 0}};
  WriteRooms(w, {room}, 15);
  const std::vector<uint8_t> file = w.Finish();
  // Two rounds show that a load after the reset rebuilds the same state, which the second reset
  // then frees again.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(Load(file));
    EXPECT_GT(g_slotObjects.m_count, 0);
    EXPECT_GT(g_nCodeCurrEntry, 0);
    EXPECT_NE(SGamepadMapping::s_pGPDatabaseEntries, nullptr);
    ResetLoaderWorld();
    EXPECT_EQ(g_slotObjects.m_count, 0);
    EXPECT_EQ(g_nCodeCurrEntry, 0);
    EXPECT_EQ(SGamepadMapping::s_pGPDatabaseEntries, nullptr);
  }
}

TEST(HeaderParse, RoomOrderPositionByVersion) {
  const std::pair<int, int64_t> cases[] = {{0, 44},  {7, 44},   {8, 100},  {9, 100},  {10, 104},
                                           {11, 112}, {12, 120}, {13, 124}, {14, 128}, {15, 128}};
  for (const auto& [version, offset] : cases) EXPECT_EQ(HeaderRoomOrderOffset(version), offset) << version;
}

}  // namespace
