// The options chunk read through the chunk walk from files made by the data-file writer: both layouts, the
// option constants with their special names, the flags the chunk sets only, and damaged chunks.
#include "resource/option_load.h"

#include <gtest/gtest.h>

#include <cstring>

#include "audio/audio_load.h"
#include "code/constant.h"
#include "core/error_report.h"
#include "core/timing.h"
#include "datafile/options.h"
#include "draw/draw_lifecycle.h"
#include "draw/window_settings.h"
#include "gfx/gfx_lifecycle.h"
#include "resource/game_options.h"
#include "resource/option_constants.h"
#include "runner/load/chunk_iterator.h"
#include "runner/load_fixture.h"
#include "runner/run/command_line.h"

using namespace datafile;

namespace {

// The globals the chunk sets but no load resets, put back to their start-up values.
void ResetChunkOnlyOptions() {
  // Each value here is the start-up value a later test compares against. For example,
  // g_SleepMargin 10 is what a skipped chunk must leave, and g_OutsideViewColour opaque black is
  // checked the same way. Clearing them before and after every test keeps a test from seeing flags
  // an earlier one loaded.
  option_use_front_touch = option_use_rear_touch = false;
  option_use_fast_collision = option_fast_collision_compatibility = false;
  option_CreationEventOrder = false;
  option_WADloadimage = nullptr;
  g_GameVersionMajor = g_GameVersionMinor = 0;
  g_UseNewAudio = false;
  g_SleepMargin = 10;
  Draw_Color = 0xFF000000;
  g_InitialDrawColor = 0xFFFFFFFF;
  g_OutsideViewColour = 0xFF000000;
}

class OptionLoad : public LoaderTest {
 protected:
  // The base world is set up first, so the chunk-only globals are cleared on top of whatever it
  // prepares.
  void SetUp() override {
    LoaderTest::SetUp();
    ResetChunkOnlyOptions();
  }
  void TearDown() override {
    // Option_Init puts back the options every load resets, then the chunk-only ones follow, and
    // the base teardown runs last, in reverse order of SetUp.
    Option_Init();
    ResetChunkOnlyOptions();
    LoaderTest::TearDown();
  }

  // A file of a header (of data-file `version` and `generation`) and the options chunk.
  static std::vector<uint8_t> File(const OptionsDesc& options, int version = 15, int generation = 1) {
    // The header is written before the options chunk, so the chunk walk meets the header first.
    // Setting generation after Header(version) overrides the header's own value; File(o, 15, 2)
    // gives a version 15, generation 2 file.
    Writer w;
    HeaderDesc h = Header(version);
    h.generation = generation;
    WriteHeader(w, h);
    WriteOptions(w, options);
    return w.Finish();
  }
  static std::vector<uint8_t> WithConstants(const std::vector<OptionConstantDesc>& constants) {
    // Every other option keeps its default, so only the constant list differs from a plain file;
    // the file is version 15, generation 1.
    OptionsDesc options;
    options.constants = constants;
    return File(options);
  }

  // The body range of the options chunk in `file`.
  static std::pair<int64_t, int64_t> OptionsBody(const std::vector<uint8_t>& file) {
    // Walks the chunks in file order and stops at the first one named "OPTN". The result is {0, 0}
    // if no such chunk exists; DamagedChunks uses the body start to find the fields it overwrites.
    ChunkIterator walk(file.data(), static_cast<int64_t>(file.size()));
    ChunkInfo c;
    while (walk.Next(&c))
      if (std::strcmp(c.name, "OPTN") == 0) return {c.body, c.body + c.size};
    return {0, 0};
  }

  static std::vector<std::pair<std::string, std::string>> Constants() {
    std::vector<std::pair<std::string, std::string>> list;
    // Reads option_const_numb entries from the parallel name and value arrays. A null name or
    // value becomes "(none)" so pairs without text can be compared as strings.
    for (int i = 0; i < option_const_numb; ++i)
      list.emplace_back(option_const_name[i] != nullptr ? option_const_name[i] : "(none)",
                        option_const_val[i] != nullptr ? option_const_val[i] : "(none)");
    return list;
  }
};

// Every option differs from its default.
OptionsDesc Changed(bool newer) {
  // Flipping every field away from its default means ExpectOptions fails for any field the load
  // skips or reads from the wrong place.
  OptionsDesc o;
  o.newer = newer;
  o.fullScreen = o.interpolate = o.newAudio = o.noBorder = true;
  o.showCursor = false;
  o.sizeable = o.stayOnTop = o.changeResolution = o.noButtons = true;
  o.screenKey = o.helpKey = o.quitKey = o.saveKey = o.screenshotKey = o.closeEscape = false;
  o.freeze = true;
  o.showProgress = false;
  o.loadTransparent = true;
  o.scaleProgress = false;
  o.writeErrors = o.abortErrors = o.variableErrors = o.creationEventOrder = true;
  o.frontTouch = o.rearTouch = o.fastCollision = o.fastCollisionCompatibility = true;
  o.scale = 150;
  o.windowColour = 0x80123456;  // the alpha byte of the chunk is not kept
  o.colourDepth = 32;
  o.resolution = 4;
  o.frequency = 75;
  o.vertexSync = 2;
  o.priority = -1;
  // The offset is relative to the file buffer: 40 here becomes option_WADloadimage ==
  // g_pGameFileBuffer + 40.
  o.loadingImageOffset = 40;
  // Any non-zero load alpha reads back as 1, so 7 is checked as 1, not 7.
  o.loadAlpha = 7;
  return o;
}

// The options reset by every load hold what `o` describes.
void ExpectOptions(const OptionsDesc& o) {
  // Only the options that every load resets are compared here; the chunk-only flags are checked
  // one by one in the tests.
  EXPECT_EQ(option_fullscreen, o.fullScreen);
  EXPECT_EQ(option_interpolate, o.interpolate);
  EXPECT_EQ(option_noborder, o.noBorder);
  EXPECT_EQ(option_showcursor, o.showCursor);
  EXPECT_EQ(option_scale, o.scale);
  EXPECT_EQ(option_sizeable, o.sizeable);
  EXPECT_EQ(option_stayontop, o.stayOnTop);
  EXPECT_EQ(option_windowcolor, o.windowColour);
  EXPECT_EQ(option_changeresolution, o.changeResolution);
  EXPECT_EQ(option_colordepth, o.colourDepth);
  EXPECT_EQ(option_resolution, o.resolution);
  EXPECT_EQ(option_frequency, o.frequency);
  EXPECT_EQ(option_nobuttons, o.noButtons);
  EXPECT_EQ(option_freeze, o.freeze);
  EXPECT_EQ(option_sync_vertex, o.vertexSync);
  EXPECT_EQ(option_screenkey, o.screenKey);
  EXPECT_EQ(option_helpkey, o.helpKey);
  EXPECT_EQ(option_quitkey, o.quitKey);
  EXPECT_EQ(option_savekey, o.saveKey);
  EXPECT_EQ(option_screenshotkey, o.screenshotKey);
  EXPECT_EQ(option_closeesc, o.closeEscape);
  EXPECT_EQ(option_priority, o.priority);
  EXPECT_EQ(option_showprogress, o.showProgress);
  EXPECT_EQ(option_loadtransparent, o.loadTransparent);
  EXPECT_EQ(option_scaleprogress, o.scaleProgress);
  EXPECT_EQ(option_writeerrors, o.writeErrors);
  EXPECT_EQ(option_aborterrors, o.abortErrors);
  EXPECT_EQ(option_variableerrors, o.variableErrors);
}

TEST_F(OptionLoad, BothLayoutsGiveBackEveryField) {
  for (bool newer : {false, true}) {
    SCOPED_TRACE(newer ? "newer layout" : "older layout");
    // The chunk-only globals survive a load, so both resets are needed between the two layouts.
    ResetLoaderWorld();
    ResetChunkOnlyOptions();
    // Setting the touch flags beforehand makes the older layout's clearing visible: they must read
    // false after it and true after the newer layout.
    option_use_front_touch = option_use_rear_touch = true;
    const OptionsDesc o = Changed(newer);
    ASSERT_TRUE(Load(File(o)));
    ExpectOptions(o);
    EXPECT_EQ(option_loadalpha, 1);
    EXPECT_TRUE(g_UseNewAudio);
    EXPECT_TRUE(option_CreationEventOrder);
    EXPECT_EQ(option_WADloadimage, g_pGameFileBuffer + 40);
    // The window colour went to the window layer, opaque.
    EXPECT_EQ(GR_Window_Get_Color(), 0x123456u);
    // The chunk's alpha byte 0x80 is dropped and replaced: 0x80123456 becomes 0xFF123456 here and
    // 0x123456 in the window layer.
    EXPECT_EQ(g_OutsideViewColour, 0xFF123456u);
    // Touch flags come only with the newer layout; the older one clears them. The fast-collision flags
    // (false after the header of an older-generation file) come only with the newer layout too.
    EXPECT_EQ(option_use_front_touch, newer);
    EXPECT_EQ(option_use_rear_touch, newer);
    EXPECT_EQ(option_use_fast_collision, newer);
    EXPECT_EQ(option_fast_collision_compatibility, newer);
  }
  // Clear flags and zero values read back as such (load alpha 0, loading image at the image base).
  OptionsDesc cleared;
  cleared.showCursor = cleared.screenKey = cleared.helpKey = cleared.quitKey = false;
  cleared.saveKey = cleared.screenshotKey = cleared.closeEscape = false;
  cleared.showProgress = cleared.scaleProgress = false;
  cleared.scale = 0;
  cleared.windowColour = 0;
  cleared.loadAlpha = 0;
  // `cleared` keeps the other fields at their defaults, so this loop also checks defaults written
  // and read back in both layouts.
  for (bool newer : {false, true}) {
    SCOPED_TRACE(newer ? "newer layout, cleared" : "older layout, cleared");
    ResetLoaderWorld();
    cleared.newer = newer;
    ASSERT_TRUE(Load(File(cleared)));
    ExpectOptions(cleared);
    EXPECT_EQ(option_loadalpha, 0);
    EXPECT_FALSE(g_UseNewAudio);
    // A zero offset points at the buffer's first byte, not at null.
    EXPECT_EQ(option_WADloadimage, g_pGameFileBuffer);
  }
}

TEST_F(OptionLoad, TheOlderLayoutIsReadByIntPosition) {
  // 36 int32 values give a 144-byte chunk written raw, so each field's position is fixed by this
  // test, not by WriteOptions. DamagedChunks shows that 140 bytes is too short.
  std::vector<int32_t> ints(36, 0);
  ints[2] = 1;         // the audio system
  ints[5] = 120;       // scale
  ints[8] = 0x654321;  // window colour
  ints[26] = 12;       // loading image offset
  ints[28] = 5;        // load alpha, any non-zero value
  ints[34] = 1;        // creation event order
  std::vector<uint8_t> body(ints.size() * 4);
  std::memcpy(body.data(), ints.data(), body.size());
  Writer w;
  WriteHeader(w, Header());
  WriteRaw(w, "OPTN", body);
  ASSERT_TRUE(Load(w.Finish()));
  EXPECT_TRUE(g_UseNewAudio);
  EXPECT_EQ(option_scale, 120);
  EXPECT_EQ(GR_Window_Get_Color(), 0x654321u);
  EXPECT_EQ(option_WADloadimage, g_pGameFileBuffer + 12);
  // The 5 is stored as 1, as with any non-zero load alpha.
  EXPECT_EQ(option_loadalpha, 1);
  EXPECT_TRUE(option_CreationEventOrder);
  // Zero ints leave these flags off and no constant list is read.
  EXPECT_FALSE(option_fullscreen);
  EXPECT_FALSE(option_showcursor);
  EXPECT_EQ(option_const_numb, 0);
}

TEST_F(OptionLoad, ANewerChunkOfAnotherLayoutNumberLeavesTheDefaults) {
  OptionsDesc o = Changed(true);
  // Any layout number other than the one the loader accepts makes it skip the chunk's fields and
  // constants, yet the load still succeeds.
  o.layoutNumber = 3;
  o.constants = {{"opt", "1"}, {"@@SleepMargin", "25"}};
  ASSERT_TRUE(Load(File(o)));
  ExpectOptions(OptionsDesc{});
  // 255 is the load alpha default; the explicit 7 from Changed was not read.
  EXPECT_EQ(option_loadalpha, 255);
  EXPECT_FALSE(g_UseNewAudio);
  EXPECT_EQ(option_const_numb, 0);
  EXPECT_EQ(g_SleepMargin, 10);
  EXPECT_EQ(g_OutsideViewColour, 0xFF000000u);
}

TEST_F(OptionLoad, NoLoadResetsTheErrorDisplaySwitchOfTheCommandLine) {
  ProcessCommandLine("-noerrors");
  ASSERT_FALSE(option_displayerrors);
  ASSERT_TRUE(Load(File(Changed(true))));
  EXPECT_FALSE(option_displayerrors);
  Option_Init();
  EXPECT_FALSE(option_displayerrors);
  ProcessCommandLine("");
}

TEST_F(OptionLoad, InAWindowFullScreenStaysOff) {
  for (bool newer : {false, true}) {
    SCOPED_TRACE(newer);
    ResetLoaderWorld();
    g_fInAWindow = true;
    OptionsDesc o;
    o.newer = newer;
    o.fullScreen = true;
    ASSERT_TRUE(Load(File(o)));
    EXPECT_FALSE(option_fullscreen);
  }
}

TEST_F(OptionLoad, NewerGenerationFilesAlwaysUseFastCollisionWithTheNewerLayout) {
  const struct {
    bool newer;
    bool fast, compatibility;
  } cases[] = {
      // Bits 26 and 27 clear: the generation sets both.
      {true, true, true},
      // The older layout leaves them as the header set them (fast collision by the generation only).
      {false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.newer);
    ResetLoaderWorld();
    OptionsDesc o;
    o.newer = c.newer;
    // Generation 2 sets both fast-collision flags in the header; only the newer layout's chunk
    // then decides them.
    ASSERT_TRUE(Load(File(o, 15, 2)));
    EXPECT_EQ(option_use_fast_collision, c.fast);
    EXPECT_EQ(option_fast_collision_compatibility, c.compatibility);
  }
}

TEST_F(OptionLoad, TheCreationOrderFlagIsReadFromVersionFiveAndKeptAcrossLoads) {
  OptionsDesc on;
  on.creationEventOrder = true;
  // A version 4 file leaves the flag off even though the chunk carries it set.
  ASSERT_TRUE(Load(File(on, 4)));
  EXPECT_FALSE(option_CreationEventOrder);
  ResetLoaderWorld();
  ASSERT_TRUE(Load(File(on, 5)));
  EXPECT_TRUE(option_CreationEventOrder);
  // A version 4 file does not read it, and no load resets it.
  ResetLoaderWorld();
  // The flag stays on because neither ResetLoaderWorld nor a version 4 chunk touches it; only
  // ResetChunkOnlyOptions clears it.
  ASSERT_TRUE(Load(File(OptionsDesc{}, 4)));
  EXPECT_TRUE(option_CreationEventOrder);
}

TEST_F(OptionLoad, SpecialConstantsAreReadFirstAndLeftOutOfTheList) {
  // The command line sets the margin to 5 first, so the 25 below shows the chunk's value winning.
  ProcessCommandLine("-sleepmargin 5");
  ASSERT_EQ(g_SleepMargin, 5);
  // Both "@@" names are taken out while they are read. The remaining five pairs, including the
  // ones with a missing name or value, stay in the list in chunk order.
  ASSERT_TRUE(Load(WithConstants({{"speed", "2"},
                                  {"@@SleepMargin", "25"},
                                  {"VersionMajor", "3"},
                                  {"@@DrawColour", "0xFF00FF00"},
                                  {"VersionMinor", "12"},
                                  {"nothing", std::nullopt},
                                  {std::nullopt, "x"}})));
  ProcessCommandLine("");
  // The chunk is read after the command line.
  EXPECT_EQ(g_SleepMargin, 25);
  // The hexadecimal text sets both the current and the initial draw colour.
  EXPECT_EQ(Draw_Color, 0xFF00FF00u);
  EXPECT_EQ(g_InitialDrawColor, 0xFF00FF00u);
  EXPECT_EQ(g_GameVersionMajor, 3);
  EXPECT_EQ(g_GameVersionMinor, 12);
  // Seven pairs, five kept in chunk order; the version pairs stay constants.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"speed", "2"}, {"VersionMajor", "3"}, {"VersionMinor", "12"}, {"nothing", "(none)"}, {"(none)", "x"}};
  EXPECT_EQ(Constants(), expected);
}

TEST_F(OptionLoad, SpecialConstantValuesAreNumbersOfTheirOwnForms) {
  const struct {
    const char* name;
    const char* value;
    uint32_t expected;
  } cases[] = {
      {"@@DrawColour", "010", 8},    // a leading 0 is octal
      {"@@DrawColour", "0x10", 16},  // 0x is hexadecimal
      {"@@DrawColour", "4278190335", 0xFF0000FFu},
      {"@@DrawColour", "white", 0},
      {"@@SleepMargin", "abc", 0},   // no digits
      {"@@SleepMargin", "010", 10},  // always decimal
      {"@@SleepMargin", "7ms", 7},   // leading digits only
      {"@@SleepMargin", "0x10", 0},
      {"@@SleepMargin", nullptr, 0},  // no value text
      {"@@DrawColour", nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " = " + (c.value != nullptr ? c.value : "(none)"));
    ResetLoaderWorld();
    // The pair starts with no value, so the nullptr cases load a constant whose value text is
    // absent.
    OptionConstantDesc pair{c.name, std::nullopt};
    if (c.value != nullptr) pair.value = c.value;
    ASSERT_TRUE(Load(WithConstants({pair})));
    // The draw colour is read from g_InitialDrawColor; the margin is widened to compare in the
    // same type.
    const uint32_t read =
        std::strcmp(c.name, "@@DrawColour") == 0 ? g_InitialDrawColor : static_cast<uint32_t>(g_SleepMargin);
    EXPECT_EQ(read, c.expected);
    // Even one special constant leaves an empty list, since specials are never kept.
    EXPECT_EQ(option_const_numb, 0);
  }
}

TEST_F(OptionLoad, AnInvalidConstantNameStopsThePreparation) {
  // PrepareGame defines the loaded constants into this registry, so it must exist first; it is
  // finalized at the end.
  INITIALIZE_Code_Constant();
  ASSERT_TRUE(Load(WithConstants({{"good", "1"}, {"1abc", "2"}, {"later", "3"}})));
  ::testing::internal::CaptureStderr();
  // Preparation stops at the first invalid name: "good" was already defined and "later" never is.
  // The message is compared byte for byte, including the double space after the name.
  EXPECT_FALSE(PrepareGame());
  const std::string shown = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(shown, "Constant name 1abc  is not valid.\nFailed to define the constants.\n");
  RValue value;
  EXPECT_TRUE(Code_Constant_Find("good", &value));
  EXPECT_FALSE(Code_Constant_Find("later", &value));
  FINALIZE_Code_Constant();
}

TEST_F(OptionLoad, DamagedChunksAreLoadErrorsThatChangeNoOption) {
  OptionsDesc o = Changed(true);
  o.constants = {{"a", "1"}, {"b", "2"}};
  const std::vector<uint8_t> file = File(o);
  const auto [body, end] = OptionsBody(file);
  // In the newer layout built by Changed, the constant count sits 60 bytes into the body, with the
  // first name offset at +64 and the first value offset at +68.
  const int64_t count = body + 60;
  // The bytes are taken by value, so each case is a separate altered copy and `file` stays intact.
  auto put = [](std::vector<uint8_t> bytes, int64_t at, uint32_t v) {
    std::memcpy(&bytes[static_cast<size_t>(at)], &v, 4);
    return bytes;
  };
  // A name offset equal to the file size points just past the last byte.
  const uint32_t past = static_cast<uint32_t>(file.size());
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
      {"a constant count past the chunk", put(file, count, 1000)},
      {"a negative constant count", put(file, count, 0xFFFFFFFFu)},
      {"a name outside the file", put(file, body + 64, past)},
      {"a value outside the file", put(file, body + 68, 0xFFFFFFF0u)},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    ResetLoaderWorld();
    ResetChunkOnlyOptions();
    // A failed load must leave every option at its default and allocate no constant list, so
    // option_const_name stays null.
    EXPECT_FALSE(Load(bytes));
    EXPECT_TRUE(g_bLoadFailed);
    ExpectOptions(OptionsDesc{});
    EXPECT_FALSE(g_UseNewAudio);
    EXPECT_EQ(option_const_numb, 0);
    EXPECT_EQ(option_const_name, nullptr);
  }
  // Chunks too short for their layout.
  for (const std::vector<uint8_t>& body : {std::vector<uint8_t>{0, 0, 0}, std::vector<uint8_t>(140, 0),
                                           std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0}}) {
    SCOPED_TRACE(body.size());
    Writer w;
    WriteHeader(w, Header());
    WriteRaw(w, "OPTN", body);
    ResetLoaderWorld();
    EXPECT_FALSE(Load(w.Finish()));
    EXPECT_TRUE(g_bLoadFailed);
  }
  // The death test runs in a child process, so these world changes do not reach the parent. With
  // stderr reporting and false as Load's second argument, the count-past-chunk failure ends the
  // process with a message naming the chunk and the count field's offset.
  EXPECT_DEATH(
      {
        ReportToStderr();
        ResetLoaderWorld();
        Load(put(file, count, 1000), false);
      },
      "Error on load\nOPTN at offset " + std::to_string(count) + "\n");
}

}  // namespace
