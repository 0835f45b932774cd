// The soft vertical-blank counter: its thread counts while the main thread waits on the count, changes its
// rate and re-anchors it, without a data race.
#include <gtest/gtest.h>

#include "host/vertical_blank.h"
#include "runner/run/main_loop.h"

TEST(VBlankThreads, WaitsReadTheCountWhileTheThreadCountsIt) {
  g_LastVSync = g_CurrVSync.load();
  VBlank_Start(2000);
  for (int round = 0; round < 40; ++round) {
    WaitForVBlank(1 + round % 3);
    if (round % 10 == 5) VBlank_Reanchor();
    if (round == 20) VBlank_Start(1000);
  }
  EXPECT_GT(g_CurrVSync.load(), 0);
  EXPECT_LE(g_LastVSync, g_CurrVSync.load());
  VBlank_Stop();
  EXPECT_FALSE(VBlank_Running());
  g_DisplayRefresh = 60.0;
}
