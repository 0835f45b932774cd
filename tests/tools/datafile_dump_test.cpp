// datafile-dump on files made by the writer: the program as it is installed, its output and exit status.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "datafile/backgrounds.h"
#include "datafile/chunks.h"
#include "datafile/extensions.h"
#include "datafile/objects.h"
#include "datafile/options.h"
#include "datafile/paths.h"
#include "datafile/sounds.h"
#include "datafile/sprites.h"
#include "support/program_run.h"
#include "support/temp_directory.h"

// The load's registration of the built-ins starts the gamepad back end, which says so.
static const std::string kGamepadStart = "Attempting to set gamepadcount to 4\nGamepadInitM";

using namespace datafile;

namespace {

// Runs datafile-dump on the bytes (written to a temporary file of that name).
ProgramRun Dump(const std::vector<uint8_t>& bytes, const std::string& name = "game.ios") {
  // The directory and its file last only until Dump returns, so the program must have run by then.
  TempDirectory dir;
  // The name is used as given; the command quotes the path in single quotes so names with spaces
  // stay one argument.
  dir.WriteFile(name, std::string(bytes.begin(), bytes.end()));
  // A fatal load error leaves the process from inside the loader; leak reports would change its status.
  return RunProgram("ASAN_OPTIONS=detect_leaks=0 " + std::string(MX_DATAFILE_DUMP) + " '" + dir / name + "'");
}

// Writes a header with non-default fields and a few small chunks, then checks the header's lines
// exactly and the other chunks by their summary lines.
TEST(DataFileDump, PrintsTheFormThenEachChunkWithItsSummary) {
  Writer w;
  HeaderDesc h;
  h.gameId = 42;
  h.steamId = 7;
  h.port = 6502;
  h.flags = 0x600;
  // The expected mask line below shows this value with its upper 32 bits set; the test pins that
  // form.
  h.mask = 0x80000000ULL;
  h.roomOrder = {2, 0, 1};
  WriteHeader(w, h);
  WriteStrings(w, {"a", "b", "c"});
  // An empty chunk: its summary reads size 0 and is followed at once by TPAG's line, as checked
  // below.
  w.Chunk("DAFL");
  WriteTexturePages(w, {{0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 0}});
  WriteTextures(w, {{0, 0, {1}}}, true);
  WriteScriptList(w, "GMEN", {});
  const std::vector<uint8_t> file = w.Finish();
  const ProgramRun run = Dump(file);
  EXPECT_EQ(run.status, 0) << run.out;
  // The FORM size counts the file minus the 8 bytes of its own tag and size.
  const std::string expected = "FORM " + std::to_string(file.size() - 8) +
                               "\n" + kGamepadStart +
                               "Process Chunk: GEN8   196\n"  // 188 bytes of fields, "Default"
                               "  version: 15\n"
                               "  generation: 800\n"
                               "  width: 800\n"
                               "  height: 480\n"
                               "  flags: 0x00000600\n"
                               "  game id: 42\n"
                               "  steam id: 7\n"
                               "  port: 6502\n"
                               "  mask: 0xFFFFFFFF80000000\n"
                               "  room order: 2 0 1\n"
                               "  game speed: 60\n";
  // Only the output's start is compared exactly; the other chunks are matched by substring below.
  EXPECT_EQ(run.out.substr(0, expected.size()), expected);
  for (const char* line : {"Process Chunk: STRG   ", "Process Chunk: DAFL   0\nProcess Chunk: TPAG",
                           "Process Chunk: TXTR   ", "Process Chunk: GMEN   4\n  count: 0\n"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line;
  // Unlike the looser STRG check above, this pins the chunk's exact size and its count of three
  // strings.
  EXPECT_NE(run.out.find("Process Chunk: STRG   28\n  count: 3\n"), std::string::npos) << run.out;
}

// A GEN7 header of version 9: the dump must leave out the fields that only later versions hold.
TEST(DataFileDump, OlderHeaderPrintsOnlyTheFieldsItsVersionReads) {
  Writer w;
  HeaderDesc h;
  // Copying 5 bytes takes the tag's terminating NUL as well.
  memcpy(h.tag, "GEN7", 5);
  h.version = 9;
  WriteHeader(w, h);
  const ProgramRun run = Dump(w.Finish());
  EXPECT_EQ(run.status, 0);
  // The generation follows the tag, 700 for GEN7 as 800 for GEN8 in the first case.
  EXPECT_NE(run.out.find("  generation: 700\n"), std::string::npos);
  // Each absent field is searched for over the whole output, so no later chunk may print these
  // words either.
  for (const char* absent : {"steam id", "port", "mask", "game speed"})
    EXPECT_EQ(run.out.find(absent), std::string::npos) << absent;
}

// An unrecognised chunk tag stops the load with exit status 1 after the chunk's summary line.
TEST(DataFileDump, UnknownTagFailsTheLoad) {
  Writer w;
  WriteHeader(w, HeaderDesc{});
  // A body of four zero bytes, so the summary line reads size 4.
  WriteRaw(w, "ABCD", {0, 0, 0, 0});
  const ProgramRun run = Dump(w.Finish());
  EXPECT_EQ(run.status, 1);
  // 1145258561 is the tag bytes A, B, C, D read as a little-endian 32-bit number: 0x44434241.
  EXPECT_NE(run.out.find("Process Chunk: ABCD   4\nunknown Chunk ABCD:1145258561\nFailed to load the game\n"),
            std::string::npos)
      << run.out;
}

// A corrupted page offset must surface as a load error naming TPAG, and the failure line must
// follow it.
TEST(DataFileDump, DamageIsTheLoadErrorThenTheFailure) {
  Writer w;
  WriteHeader(w, HeaderDesc{});
  WriteTexturePages(w, {{0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 0}});
  std::vector<uint8_t> file = w.Finish();
  // TPAG is the last chunk, so its body is the file's last 30 bytes: a 4-byte count, one 4-byte
  // offset and a 22-byte entry; pageTable is where the count starts.
  const size_t pageTable = file.size() - 22 - 4 - 4;  // the TPAG body: count, one offset, one entry
  // The four bytes after the count are the only entry's offset; 0xEEEEEEEE cannot lie within this
  // small file.
  for (int i = 0; i < 4; ++i) file[pageTable + 4 + i] = 0xEE;
  const ProgramRun run = Dump(file);
  EXPECT_EQ(run.status, 1);
  // Where the error starts is kept so the failure line is searched for only after it.
  const size_t error = run.out.find("Error on load\nTPAG at offset");
  ASSERT_NE(error, std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Failed to load the game\n", error), std::string::npos) << run.out;
}

// Two objects around a null slot: each is listed with only its own handlers, and the empty slot
// gets no line though it is counted.
TEST(DataFileDump, ObjectsWithParentAndOwnEvents) {
  Writer w;
  WriteHeader(w, HeaderDesc{});
  ObjectDesc ship;
  ship.name = "objShip";
  // The step handler's code list is empty, yet it prints as =-1 below, just like the handlers
  // given -1.
  ship.events = {{{0, {-1}}}, {}, {}, {{0, {}}, {2, {-1}}}};  // create, step and end step
  ObjectDesc laser;
  laser.name = "objLaser";
  // The laser names object 0 as parent and has no handlers of its own, so its line ends right
  // after "events".
  laser.parent = 0;
  WriteObjects(w, {ship, std::nullopt, laser}, 15);
  const ProgramRun run = Dump(w.Finish());
  EXPECT_EQ(run.status, 0) << run.out;
  const size_t objects = run.out.find("Process Chunk: OBJT");
  ASSERT_NE(objects, std::string::npos) << run.out;
  const std::string lines = run.out.substr(run.out.find('\n', objects) + 1);
  // Each object with its own handlers only (in the event map's slot order).
  EXPECT_NE(lines.find("  count: 3\n  object 0: objShip parent -1 events"), std::string::npos) << lines;
  for (const char* event : {" 0:0=-1", " 3:0=-1", " 3:2=-1"})
    EXPECT_NE(lines.find(event), std::string::npos) << event << "\n" << lines;
  EXPECT_NE(lines.find("  object 2: objLaser parent 0 events\n"), std::string::npos) << lines;
}

// Sprites around a null slot: a plain one with two collision masks and an extended record of kind
// 2.
TEST(DataFileDump, Sprites) {
  Writer w;
  WriteHeader(w, HeaderDesc{});
  std::vector<Handle> entries;
  SpriteDesc ship{.name = "spr_ship", .width = 9, .height = 2, .frames = {0, 0}};
  ship.masks = {std::vector<uint8_t>(4, 1), std::vector<uint8_t>(4, 2)};
  SpriteDesc hero{.name = "spr_hero", .extended = true, .kind = 2, .body = {2, 0, 0, 0}};
  // The same entries vector goes to both writers, tying the sprites' frames to the page entry
  // written after them.
  WriteSprites(w, {ship, std::nullopt, hero}, true, &entries);
  WriteTexturePages(w, {{0, 0, 9, 2, 0, 0, 9, 2, 9, 2, 0}}, &entries);
  const ProgramRun run = Dump(w.Finish());
  EXPECT_EQ(run.status, 0) << run.out;
  // The extended sprite prints size 0x0, no masks and a frame count of 2147483647; the test pins
  // these values as they come out.
  EXPECT_NE(run.out.find("  count: 3\n  sprite 0: spr_ship 9x2 kind 0 frames 2 masks 2\n"
                         "  sprite 2: spr_hero 0x0 kind 2 frames 2147483647 masks 0\n"),
            std::string::npos)
      << run.out;
}

// Paths and time lines, each table with a null slot that is counted but gets no line.
TEST(DataFileDump, PathsAndTimeLines) {
  Writer w;
  WriteHeader(w, HeaderDesc{});
  // Path 0 is closed, so its length runs 30 across, 40 down and the 50 back to the start: 30 + 40
  // + 50 = 120.
  WritePaths(w, {PathDesc{"pth_loop", 0, 1, 4, {{0, 0, 100}, {30, 0, 100}, {30, 40, 100}}}, std::nullopt,
                 PathDesc{std::nullopt, 1, 0, 2, {}}});
  // A moment with an empty code list and a moment with none both print as -1.
  WriteTimeLines(w, {std::nullopt, TimeLineDesc{"tl_wave", {{0, std::vector<int32_t>{}}, {30, std::nullopt}}}});
  const ProgramRun run = Dump(w.Finish());
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("  count: 3\n  path 0: pth_loop kind 0 closed 1 precision 4 points 3 length 120\n"
                         "  path 2: (none) kind 1 closed 0 precision 2 points 0 length 0\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("  count: 2\n  timeline 1: tl_wave moments 0=-1 30=-1\n"), std::string::npos) << run.out;
}

// An extension package holding one file that has a named function and a null function slot.
TEST(DataFileDump, ExtensionPackagesWithTheirFilesAndFunctions) {
  Writer w;
  WriteHeader(w, HeaderDesc{});
  ExtensionFileDesc file{"exttest.dll", "", "ext_init", 0,
                         {ExtensionFunctionDesc{"ext_add", 4, 12, 2, "shape_111", {0, 0}}, std::nullopt}};
  // The null package slot is counted but not printed, so the only package line is package 1.
  WriteExtensions(w, {std::nullopt, ExtensionPackageDesc{"pack", "Pack", "", {file}}});
  const ProgramRun run = Dump(w.Finish());
  EXPECT_EQ(run.status, 0) << run.out;
  // The null function still prints a line, with index 0, no names and args -1.
  EXPECT_NE(run.out.find("  count: 2\n  package 1: Pack folder pack includes 1\n"
                         "    file exttest.dll init ext_init final (none)\n"
                         "      function 4: ext_add = shape_111 args 2 result 2\n"
                         "      function 0: (none) = (none) args -1 result 2\n"),
            std::string::npos)
      << run.out;
}

// A plain background and a tile set around a null slot, both on the same page entry.
TEST(DataFileDump, Backgrounds) {
  Writer w;
  WriteHeader(w, HeaderDesc{});  // the newer generation
  std::vector<Handle> entries;
  // Both backgrounds take their 8x6 size from page entry 0; only the tile set reports tiles and a
  // tile size.
  BackgroundDesc sky{.name = "bg_sky", .entry = 0};
  BackgroundDesc tiles{.name = "ts_ground", .entry = 0, .tilesetVersion = 2, .tileWidth = 4, .tileHeight = 2};
  tiles.framesPerTile = 1;
  tiles.tileCount = 3;
  tiles.tileIds = {0, 1, 2};
  WriteBackgrounds(w, {sky, std::nullopt, tiles}, true, &entries);
  WriteTexturePages(w, {{0, 0, 8, 6, 0, 0, 8, 6, 8, 6, 0}}, &entries);
  const ProgramRun run = Dump(w.Finish());
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("  count: 3\n  background 0: bg_sky 8x6 tiles 0 of 0x0\n"
                         "  background 2: ts_ground 8x6 tiles 3 of 4x2\n"),
            std::string::npos)
      << run.out;
}

// Sounds, their audio entries and the audio groups, each table with its null slot counted.
TEST(DataFileDump, SoundsTheirAudioEntriesAndAudioGroups) {
  Writer w;
  WriteHeader(w, HeaderDesc{});
  WriteOptions(w, OptionsDesc{});
  // Each sound's last field comes back as its audio number: 1 for shot and 0 for music.
  WriteSounds(w, {SoundDesc{"shot", 101, ".wav", "shot.wav", 0, 1.0f, 0.0f, 0, 1}, std::nullopt,
                  SoundDesc{"music", 100, ".ogg", "music.ogg", 0, 1.0f, 0.0f, 0, 0}});
  WriteAudioGroups(w, {"audiogroup_default", "music"});
  // The audio lines print each entry's byte count, 5 and 12, and skip the null slot.
  WriteAudio(w, {std::vector<uint8_t>(5, 1), std::nullopt, std::vector<uint8_t>(12, 2)});
  const ProgramRun run = Dump(w.Finish());
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("  count: 3\n  sound 0: shot kind 101 audio 1\n  sound 2: music kind 100 audio 0\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("  count: 3\n  audio 0: 5\n  audio 2: 12\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Process Chunk: AGRP   48\n  count: 2\n  group 0: audiogroup_default\n  group 1: music\n"),
            std::string::npos)
      << run.out;
}

// Capitals and spaces in the file name must reach the loader unchanged, and every run must start
// with the same FORM and header lines.
TEST(DataFileDump, OpensExactlyThePathItIsGiven) {
  Writer w;
  WriteHeader(w, HeaderDesc{});
  const std::vector<uint8_t> file = w.Finish();
  for (const char* name : {"Game.ios", "GAME.IOS", "My Game.ios"}) {
    const ProgramRun run = Dump(file, name);
    EXPECT_EQ(run.status, 0) << name << "\n" << run.out;
    const std::string start = "FORM " + std::to_string(file.size() - 8) + "\n" + kGamepadStart + "Process Chunk: GEN8";
    // rfind(start, 0) == 0 means the output begins with start.
    EXPECT_EQ(run.out.rfind(start, 0), 0u) << name << "\n" << run.out;
  }
}

// The program is run directly, with stderr merged into the captured output, on a path that does
// not exist.
TEST(DataFileDump, MissingFile) {
  const ProgramRun run = RunProgram(std::string(MX_DATAFILE_DUMP) + " /nonexistent/game.ios 2>&1");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("Unable to find game!!: "), std::string::npos) << run.out;
}

}  // namespace

namespace {

// The chunk's lines of the dump: everything after its "Process Chunk" line up to the next one.
std::string ChunkLines(const std::string& out, const std::string& tag) {
  // Passing the size with the tag, as in "OPTN   176\n", also checks the chunk's size; an absent
  // tag gives "".
  const size_t start = out.find("Process Chunk: " + tag);
  if (start == std::string::npos) return "";
  // The lines start after the Process Chunk line and run to the next chunk's line, or to the end
  // for the last chunk.
  const size_t from = out.find('\n', start) + 1;
  const size_t next = out.find("Process Chunk: ", from);
  return out.substr(from, next == std::string::npos ? std::string::npos : next - from);
}

// Options with a window colour, a scale, loading settings and four constants, plus two languages,
// compared line for line.
TEST(DataFileDump, OptionsAndLanguagesAsRead) {
  Writer w;
  WriteHeader(w, HeaderDesc{});
  OptionsDesc options;
  options.windowColour = 0x80102030;
  options.scale = 150;
  options.loadingImageOffset = 64;
  options.loadAlpha = 0;
  // VersionMajor and VersionMinor appear twice, joined as game version 2.7 and as constants, so
  // constants counts 3 of the 4 given.
  options.constants = {{"@@DrawColour", "0xFF00FF00"}, {"VersionMajor", "2"}, {"VersionMinor", "7"},
                       {"opt_mode", std::nullopt}};
  WriteOptions(w, options);
  // One string key and two languages; the empty region of en prints as ().
  WriteLanguages(w, {"hello"}, {{"en", "", {"Hello"}}, {"fr", "FR", {"Bonjour"}}});
  const ProgramRun run = Dump(w.Finish());
  EXPECT_EQ(run.status, 0) << run.out;
  // A newer-generation file: both fast-collision flags on; the window colour without its alpha byte; the
  // draw colour constant read and left out of the list.
  EXPECT_EQ(ChunkLines(run.out, "OPTN   176\n"),
            "  layout: newer 2\n"
            "  new audio: 0\n"
            "  window: full screen 0, interpolate 0, no border 0, show cursor 1, scale 150, sizeable 0, "
            "stay on top 0, colour 0x102030\n"
            "  display: change resolution 0, colour depth 0, resolution 0, frequency 0, vertex sync 0, priority 0\n"
            "  keys: no buttons 0, screen 1, help 1, quit 1, save 1, screenshot 1, close on escape 1, freeze 0\n"
            "  loading: show progress 1, image offset 64, transparent 0, alpha 0, scale progress 1\n"
            "  errors: write 0, abort 0, variable 0\n"
            "  collision: fast 1, compatibility 1, creation event order 0\n"
            "  touch: front 0, rear 0\n"
            "  sleep margin: 10\n"
            "  draw colour: 0xFF00FF00\n"
            "  game version: 2.7\n"
            "  constants: 3\n"
            "  constant 0: VersionMajor = 2\n"
            "  constant 1: VersionMinor = 7\n"
            "  constant 2: opt_mode = (none)\n");
  // The active language prints as 0, the first one written.
  EXPECT_EQ(ChunkLines(run.out, "LANG   80\n"),
            "  languages: 2\n"
            "  strings: 1\n"
            "  active: 0\n"
            "  language 0: en ()\n"
            "    hello = Hello\n"
            "  language 1: fr (FR)\n"
            "    hello = Bonjour\n");
}

// The layout line for both layouts: the older one is followed by a new-audio line, a newer one
// numbered 3 is marked "not read".
TEST(DataFileDump, TheOptionsLayoutLine) {
  const struct {
    bool newer;
    int32_t number;
    const char* lines;
  } cases[] = {
      {false, 2, "  layout: older\n  new audio: 1\n"},
      {true, 3, "  layout: newer 3, not read\n"},
  };
  for (const auto& c : cases) {
    Writer w;
    WriteHeader(w, HeaderDesc{});
    OptionsDesc options;
    options.newer = c.newer;
    options.layoutNumber = c.number;
    // newAudio is on in both cases, but only the older case checks a new-audio line, where it
    // reads 1.
    options.newAudio = true;
    WriteOptions(w, options);
    const ProgramRun run = Dump(w.Finish());
    EXPECT_EQ(run.status, 0) << run.out;
    // Only as much of the chunk's lines as the expected text holds is compared.
    EXPECT_EQ(ChunkLines(run.out, "OPTN").substr(0, std::strlen(c.lines)), c.lines) << run.out;
  }
}

}  // namespace
