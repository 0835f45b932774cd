// The chunk walk and the pre-scan over files made by the data-file writer.
#include <gtest/gtest.h>

#include "load_fixture.h"
#include "core/error_report.h"
#include "runner/event/event_context.h"
#include "runner/load/game_file.h"

using namespace datafile;

namespace {

// rfind at position 0 is a prefix test, so only the walk's 'Process Chunk: ' messages are kept, in
// print order.
std::vector<std::string> ProcessLines(const RecordingConsole& console) {
  std::vector<std::string> lines;
  for (const std::string& m : console.messages)
    if (m.rfind("Process Chunk: ", 0) == 0) lines.push_back(m);
  return lines;
}

class ChunkWalkTest : public LoaderTest {};

TEST_F(ChunkWalkTest, WalksInFileOrderAndPrintsEmptyChunksWithoutReadingThem) {
  Writer w;
  WriteHeader(w, Header());
  w.Chunk("STRG");  // size 0: the pre-scan must not see it
  WriteRaw(w, "DAFL", {1, 2, 3, 4});
  WriteStrings(w, {"a", "bc"});
  const std::vector<uint8_t> file = w.Finish();

  // The observer's callbacks capture nothing, so they record into this static list, which is
  // cleared first.
  static std::vector<std::pair<std::string, bool>> seen;
  seen.clear();
  static const ChunkWalkObserver observer{
      [](const ChunkInfo&) {},
      [](const ChunkInfo& c, const uint8_t*, bool dispatched) { seen.emplace_back(c.name, dispatched); }};
  // The observer is set only around this load and is cleared after it, so no other load reports
  // into `seen`.
  g_pChunkWalkObserver = &observer;
  ASSERT_TRUE(Load(file));
  g_pChunkWalkObserver = nullptr;

  const auto lines = ProcessLines(startup);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].rfind("Process Chunk: GEN8   ", 0), 0u);
  EXPECT_EQ(lines[1], "Process Chunk: STRG   0\n");
  EXPECT_EQ(lines[2], "Process Chunk: DAFL   4\n");
  // Four chunks give four lines, and the empty string table is printed with size 0.
  EXPECT_EQ(lines[3].rfind("Process Chunk: STRG   ", 0), 0u);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_TRUE(seen[0].second);   // the header reader ran
  EXPECT_FALSE(seen[1].second);  // size 0: not dispatched
  // The pre-scan read the second string table only.
  EXPECT_EQ(g_nQJString, 2);
  int stringTables = 0;
  // ID_STRG is counted across all startup messages; a count of one means only the non-empty table
  // was read.
  for (const std::string& m : startup.messages) stringTables += m == "ID_STRG\n";
  EXPECT_EQ(stringTables, 1);
}

TEST_F(ChunkWalkTest, HeaderTagsSetTheGeneration) {
  const struct {
    const char* tag;
    int generation;
  } cases[] = {{"GEN8", 800}, {"GEN7", 700}, {"GENL", 700}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    ResetLoaderWorld();
    HeaderDesc h = Header();
    // Copies the four tag letters and the terminating zero.
    memcpy(h.tag, c.tag, 5);
    ASSERT_TRUE(Load(HeaderOnly(h)));
    // GEN8 gives generation 800; GEN7 and GENL both give 700.
    EXPECT_EQ(g_fileVersion, c.generation);
  }
}

TEST_F(ChunkWalkTest, UnusedChunksPassSilently) {
  Writer w;
  WriteHeader(w, Header());
  const char tags[][5] = {"DAFL", "PSPS", "STAT", "RASP", "HELP"};
  for (const auto& tag : tags) WriteRaw(w, tag, {7, 0, 0, 0});
  EXPECT_TRUE(Load(w.Finish()));
  // Only the gamepad start text reaches the debug console, and nothing reaches the release one.
  EXPECT_EQ(consoles.debug.All(), kGamepadStartText);
  EXPECT_TRUE(consoles.release.messages.empty());
}

TEST_F(ChunkWalkTest, UnknownTagIsReportedAndTheWalkGoesOnButTheLoadFails) {
  Writer w;
  WriteHeader(w, Header());
  WriteRaw(w, "ABCD", {0, 0, 0, 0});
  WriteStrings(w, {"after"});
  EXPECT_FALSE(Load(w.Finish()));
  EXPECT_EQ(consoles.debug.All(), std::string(kGamepadStartText) + "unknown Chunk ABCD:1145258561\n");
  const auto lines = ProcessLines(startup);
  ASSERT_EQ(lines.size(), 3u);
  // The walk goes past the unknown chunk and still processes the string table after it.
  EXPECT_EQ(lines[2].rfind("Process Chunk: STRG", 0), 0u);
  EXPECT_FALSE(g_bLoadFailed);  // not damage: the tag is only unknown
}

TEST_F(ChunkWalkTest, UnknownTagOfSizeZeroIsOnlyPrinted) {
  Writer w;
  WriteHeader(w, Header());
  w.Chunk("ABCD");
  EXPECT_TRUE(Load(w.Finish()));
  EXPECT_EQ(consoles.debug.All(), kGamepadStartText);
  EXPECT_TRUE(Printed("Process Chunk: ABCD   0\n"));
}

TEST_F(ChunkWalkTest, MissingImageFails) {
  // With no image buffer, the loader fails after printing its first two startup lines.
  g_pGameFileBuffer = nullptr;
  EXPECT_FALSE(RunnerLoadWad());
  EXPECT_TRUE(Printed("LoadGameData()\n"));
  EXPECT_TRUE(Printed("initialise everything!\n"));
}

TEST_F(ChunkWalkTest, ContainerSizeMismatchIsALoadError) {
  std::vector<uint8_t> file = HeaderOnly(Header());
  // Flipping the low bit of byte 4 changes the FORM container's stated size, the field the error
  // names as offset 4.
  file[4] ^= 1;
  EXPECT_FALSE(Load(file));
  EXPECT_TRUE(g_bLoadFailed);
  // A bare FORM whose stated size is 0 fails too.
  EXPECT_FALSE(Load(std::vector<uint8_t>{'F', 'O', 'R', 'M', 0, 0, 0, 0}));
}

TEST_F(ChunkWalkTest, ContainerSizeMismatchEndsTheProcessWithTheLoadError) {
  std::vector<uint8_t> file = HeaderOnly(Header());
  file[4] ^= 1;
  UseImage(file);
  // EXPECT_EXIT runs the block in a child process. ReportToStderr sends the report to stderr,
  // where the matcher reads it, and the load error ends the child with code 1.
  EXPECT_EXIT(
      {
        ReportToStderr();
        GetResolution(g_pGameFileBuffer, g_GameFileLength);
      },
      ::testing::ExitedWithCode(1), "Error on load\nFORM at offset 4");
}

// A load error names the chunk and the offset only: the report's rule is followed by the load's text, with no
// event or object (whatever ran last, object 0's step here, has no part in it).
TEST_F(ChunkWalkTest, ALoadErrorNamesNoEventOrObject) {
  // Object 0 and event type 3 are set so that the expected text shows both are left out of the
  // report.
  Current_Object = 0;
  Current_Event_Type = 3;
  EXPECT_EXIT(
      {
        ReportToStderr();
        LoadError("ROOM", 12);
      },
      ::testing::ExitedWithCode(1), "#\nError on load\nROOM at offset 12\n");
}

// A load error names the game file it was read from after its own text, which stays as it was; without a
// chosen file there is nothing to name.
TEST_F(ChunkWalkTest, ALoadErrorNamesTheGameFileAfterItsText) {
  const struct {
    const char* path;
    const char* message;
    const char* report;
  } cases[] = {
      {"/games/damaged/game.ios", "Error on load\nFORM at offset 4\n",
       "Error on load\nFORM at offset 4\nGame file: /games/damaged/game.ios\n"},
      {"/games/x.ios", "Error on load\nROOM at offset 12",
       "Error on load\nROOM at offset 12\nGame file: /games/x.ios\n"},
      {"", "Error on load\nFORM at offset 4\n", "Error on load\nFORM at offset 4\n"},
      {nullptr, "Error on load\nFORM at offset 4\n", "Error on load\nFORM at offset 4\n"},
  };
  // The context hook must already be installed; the globals it reads are saved here and restored
  // after the loop.
  ASSERT_NE(g_ErrorReportHooks.context, nullptr);
  char* const saved = g_pGameFileName;
  const int32_t type = Current_Event_Type;
  // The cases run as a load, with the current event type set to EVENT_TYPE_LOAD.
  Current_Event_Type = EVENT_TYPE_LOAD;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path != nullptr ? c.path : "(none)");
    std::string path = c.path != nullptr ? c.path : "";
    // g_pGameFileName is a non-const char pointer, so each path is copied into a string whose
    // buffer it points at for that case.
    g_pGameFileName = c.path != nullptr ? path.data() : nullptr;
    char out[512];
    // A message without a trailing newline gets one before 'Game file: ', as the second case
    // shows; an empty or null name leaves the message unchanged.
    g_ErrorReportHooks.context(out, sizeof out, "FATAL ", 1, c.message);
    EXPECT_STREQ(out, c.report);
  }
  g_pGameFileName = saved;
  Current_Event_Type = type;
}

TEST_F(ChunkWalkTest, ADamagedGameFileEndsTheProcessNamingTheFile) {
  std::vector<uint8_t> file = HeaderOnly(Header());
  file[4] ^= 1;
  UseImage(file);
  // The path is a static array, so g_pGameFileName points at writable storage that outlives the
  // block.
  EXPECT_EXIT(
      {
        ReportToStderr();
        static char path[] = "/games/damaged/game.ios";
        g_pGameFileName = path;
        GetResolution(g_pGameFileBuffer, g_GameFileLength);
      },
      ::testing::ExitedWithCode(1), "Error on load\nFORM at offset 4\nGame file: /games/damaged/game.ios\n");
}

}  // namespace
