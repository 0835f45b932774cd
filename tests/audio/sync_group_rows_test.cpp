// The sync-group built-ins: the checks this layer makes before forwarding to the streaming manager, and the
// debug view's display flag.
#include <gtest/gtest.h>

#include "audio/audio_call.h"
#include "ogg_world.h"
#include "gfx/graphics_perf.h"

// Sound 0 of ThreeWaves is refused as uncompressed and id 99 as missing. Each refusal returns -1
// and prints one debug-console line, which is why the messages are cleared before each check.
TEST_F(AudioCallWorld, SyncGroupRowsRefuseWhatCannotStreamAndForwardTheRest) {
  Start(ThreeWaves());
  consoles.debug.messages.clear();
  const double group = CallReal("audio_create_sync_group", {1});
  ASSERT_GE(group, 0.0);
  EXPECT_EQ(CallReal("audio_play_in_sync_group", {group, 0}), -1.0);
  EXPECT_EQ(consoles.debug.All(), "Error: cannot play uncompressed sounds in a sync group\n");
  consoles.debug.messages.clear();
  EXPECT_EQ(CallReal("audio_play_in_sync_group", {group, 99}), -1.0);
  EXPECT_EQ(consoles.debug.All(), "Error: no sound exists for soundid 99\n");

  // A group without tracks does not start.
  EXPECT_EQ(CallReal("audio_start_sync_group", {group}), 0.0);
  EXPECT_EQ(CallReal("audio_sync_group_is_playing", {group}), 0.0);
  // group + 7 names no created group, so the track position comes back as -1.
  EXPECT_EQ(CallReal("audio_sync_group_get_track_pos", {group + 7}), -1.0);
  EXPECT_EQ(CallReal("audio_destroy_sync_group", {group}), 0.0);
}

TEST_F(AudioCallWorld, SyncGroupDebugSetsTheOverlayFlagAndMinusOneClearsIt) {
  Start(ThreeWaves());
  // Argument 0 sets the debug view's display flags to exactly 32, and -1 clears them back to 0.
  EXPECT_EQ(CallReal("audio_sync_group_debug", {0}), 0.0);
  EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, 32);
  EXPECT_EQ(CallReal("audio_sync_group_debug", {-1}), 0.0);
  EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, 0);
}

namespace {
// The Ogg world with the sound built-ins registered.
class SyncGroupRows : public OggWorld {
 protected:
  // The code-function table is finalized before the sound built-ins are registered, so CallByName
  // finds them in a fresh table.
  void SetUp() override {
    OggWorld::SetUp();
    FINALIZE_Code_Function();
    InitSoundFunctions();
  }
  // g_OggAudio is quit before the function table and string nursery are finalized, and the Ogg
  // world tears down last.
  void TearDown() override {
    g_OggAudio.Quit();
    FINALIZE_Code_Function();
    FINALIZE_StringNursery();
    OggWorld::TearDown();
  }
  // Wraps each double as a real RValue and calls the built-in by name. If the result is not a
  // real, the test fails with the built-in's name.
  static double CallReal(const char* name, std::initializer_list<double> values) {
    std::vector<RValue> args;
    for (double v : values) args.push_back(MakeReal(v));
    RValue result = CallByName(name, args);
    EXPECT_EQ(KindOf(&result), static_cast<uint32_t>(VALUE_REAL)) << name;
    return result.val;
  }
};
}  // namespace

TEST_F(SyncGroupRows, ACompressedSoundJoinsTheGroupAndTheGroupPlays) {
  Start(SoundFile({OggSound("sine_stereo", 102, 0)}, {OggFixture("sine_stereo")}));
  const double group = CallReal("audio_create_sync_group", {1});
  EXPECT_GE(CallReal("audio_play_in_sync_group", {group, 0}), 0.0);
  // A successful play returns a non-negative value and leaves exactly one track in the group.
  EXPECT_EQ(g_OggAudio.SyncGroup(static_cast<int>(group))->TrackCount(), 1);
  EXPECT_EQ(CallReal("audio_start_sync_group", {group}), 0.0);
  EXPECT_EQ(CallReal("audio_sync_group_is_playing", {group}), 1.0);
  EXPECT_EQ(CallReal("audio_stop_sync_group", {group}), 0.0);
  EXPECT_EQ(CallReal("audio_sync_group_is_playing", {group}), 0.0);
}
