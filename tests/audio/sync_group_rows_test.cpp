// The sync-group built-ins: the checks this layer makes before forwarding to the streaming manager, and the
// debug view's display flag.
#include <gtest/gtest.h>

#include "audio/audio_call.h"
#include "gfx/graphics_perf.h"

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
  EXPECT_EQ(CallReal("audio_sync_group_get_track_pos", {group + 7}), -1.0);
  EXPECT_EQ(CallReal("audio_destroy_sync_group", {group}), 0.0);
}

TEST_F(AudioCallWorld, SyncGroupDebugSetsTheOverlayFlagAndMinusOneClearsIt) {
  Start(ThreeWaves());
  EXPECT_EQ(CallReal("audio_sync_group_debug", {0}), 0.0);
  EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, 32);
  EXPECT_EQ(CallReal("audio_sync_group_debug", {-1}), 0.0);
  EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, 0);
}
