// The streaming threads and a group thread run for real while the main thread plays, seeks, pauses, stops,
// suspends and changes gains; then everything is joined.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "audio/audio_control.h"
#include "audio/ogg_world.h"

namespace {

class OggThreads : public OggWorld {
 protected:
  void SetUp() override {
    OggWorld::SetUp();
    COggAudio::SetManualPasses(false);
    realTimeOutput_ = true;
  }
  // Runs the main thread's side (ticks and `act`) until `done` holds; false after 20 s.
  template <typename Act, typename Done>
  static bool TickUntil(Act act, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int i = 0; !done(); ++i) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      act(i);
      Audio_Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    return true;
  }
};

TEST_F(OggThreads, StreamsAndAGroupRunAgainstMainThreadCommands) {
  Start(SoundFile({OggSound("sine_stereo", 102, 0), OggSound("loop_short", 102, 1)},
                  {OggFixture("sine_stereo"), OggFixture("loop_short")}));
  std::vector<int> handles;
  for (int i = 0; i < 8; ++i) handles.push_back(Audio_PlaySound(i % 2, 1, 1));
  const int group = g_OggAudio.Create_SyncThread(true);
  ASSERT_GE(group, 0);
  g_OggAudio.Play_Sound(-1, items[0], true, 0, 1, group);
  g_OggAudio.Play_Sound(-1, items[1], true, 0, 1, group);
  g_OggAudio.StartSyncGroup(group);

  // Every voice's stream and the group refill their buffers while commands arrive.
  auto refilled = [&] {
    for (int h : handles) {
      CNoise* voice = VoiceOf(h);
      const SOggChannel* channel = g_OggAudio.GetOggChannel(voice->m_sourceIndex, -1);
      if (voice->m_active && (channel == nullptr || channel->buffersRecycled.load() < 1)) return false;
    }
    return g_OggAudio.GetSyncGroupTrackPos(group) > 0.3;
  };
  ASSERT_TRUE(TickUntil(
      [&](int i) {
        if (i >= 48) return;  // then the streams settle and refill
        const int h = handles[static_cast<size_t>(i) % handles.size()];
        switch (i % 6) {
          case 0:
            Audio_SetTrackPos(h, 0.25f);
            break;
          case 1:
            Audio_PauseSound(h);
            break;
          case 2:
            Audio_ResumeSound(handles[static_cast<size_t>(i - 1) % handles.size()]);
            break;
          case 3:
            items[1]->m_gain = (i / 6) % 2 == 0 ? 0.0f : 1.0f;
            break;
          default:
            Audio_GetTrackPos(h);
            break;
        }
      },
      refilled));

  // Stops, new plays and a suspension.
  std::vector<CNoise*> stopped;
  for (size_t i = 0; i < 4; ++i) {
    stopped.push_back(VoiceOf(handles[i]));
    Audio_StopSoundNoise(stopped.back(), true);
  }
  handles.push_back(Audio_PlaySound(0, 2, 0));
  Audio_Suspend();
  Audio_Unsuspend();
  g_OggAudio.StopSyncGroup(group);
  ASSERT_TRUE(TickUntil([](int) {},
                        [&] {
                          for (size_t i = 0; i < 4; ++i)
                            if (stopped[i]->m_active && stopped[i]->m_handle == handles[i]) return false;
                          return true;
                        }));
  EXPECT_FALSE(g_OggAudio.IsSyncGroupPlaying(group));
  g_OggAudio.Delete_SyncThread(group);

  // Threads asked to quit while suspended still end and are joined.
  Audio_Suspend();
  g_OggAudio.Quit();
  Audio_Unsuspend();
  EXPECT_EQ(g_OggAudio.GetOggChannel(0, -1), nullptr);
}

}  // namespace
