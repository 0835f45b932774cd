// The audio group load thread prepares WAVE and decoded Ogg sounds while the main thread ticks, plays the
// default group's sounds and reads the progress; a later load is cut short by shutdown, which waits for it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdarg>
#include <mutex>
#include <string>
#include <thread>

#include "audio/audio_group.h"
#include "audio/ogg_world.h"
#include "support/file_areas.h"

namespace {

// A console both threads may write to (the decoder reports each stream it decodes).
class LockedConsole : public tagIConsole {
 public:
  bool Create(wchar_t const*, bool) override { return true; }
  void Output(char const* format, ...) override __attribute__((format(printf, 2, 3))) {
    char text[512];
    va_list ap;
    va_start(ap, format);
    vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    std::lock_guard<std::mutex> lock(mutex_);
    all_ += text;
  }
  std::string All() {
    std::lock_guard<std::mutex> lock(mutex_);
    return all_;
  }

 private:
  std::mutex mutex_;
  std::string all_;
};

class AudioGroupThreads : public OggWorld {
 protected:
  void SetUp() override {
    OggWorld::SetUp();
    dbg_csol = &console;
    realTimeOutput_ = true;
  }
  // Ticks, plays and reads the progress until the group is loaded; false after 20 s.
  bool TickUntilLoaded(int group) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int i = 0; !g_AudioGroups.IsGroupLoaded(group); ++i) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      const int progress = g_AudioGroups.GetLoadProgress(group);
      EXPECT_GE(progress, 0);
      EXPECT_LE(progress, 100);
      if (i % 8 == 0) Audio_PlaySound(0, 1, 0);
      Audio_Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  LockedConsole console;
  FileAreas areas;
};

TEST_F(AudioGroupThreads, LoadsWhileTheMainThreadPlaysAndShutdownJoinsARunningLoad) {
  datafile::Writer w;
  datafile::WriteHeader(w, Header());
  datafile::WriteOptions(w, datafile::OptionsDesc{.newAudio = true});
  datafile::WriteSounds(w, {Wave("snd_default", 0), InGroup(Wave("snd_a", 0), 1),
                            InGroup(OggSound("loop_short", 103, 1), 1), InGroup(Wave("snd_b", 2), 1),
                            InGroup(OggSound("sine_stereo", 103, 3), 1)});
  datafile::WriteAudioGroups(w, {"audiogroup_default", "level"});
  datafile::WriteAudio(w, {WaveImage(0.5)});
  Start(w.Finish());
  const std::vector<uint8_t> file =
      datafile::AudioGroupFile({WaveImage(0.5), OggFixture("loop_short"), WaveImage(0.5), OggFixture("sine_stereo")});
  areas.WriteBundle("audiogroup1.dat", std::string(file.begin(), file.end()));

  ASSERT_TRUE(g_AudioGroups.LoadGroup(1));
  ASSERT_TRUE(TickUntilLoaded(1));
  for (int asset = 1; asset <= 4; ++asset) EXPECT_GT(items[static_cast<size_t>(asset)]->m_mixerBuffer, 0) << asset;
  EXPECT_GE(Audio_PlaySound(2, 1, 0), 400001);

  // Unloaded, loaded again and shut down while that load runs.
  ASSERT_TRUE(g_AudioGroups.UnloadGroup(1));
  for (int i = 0; i < 3; ++i) Audio_Tick();
  ASSERT_EQ(g_AudioGroups.GetGroup(1)->LoadState(), CAudioGroup::eUnloaded);
  ASSERT_TRUE(g_AudioGroups.LoadGroup(1));
  SND_End();
  EXPECT_EQ(g_AudioGroups.Count(), 0);
  EXPECT_NE(console.All().find("Audio group 1 -> Loaded\n"), std::string::npos);
}

}  // namespace
