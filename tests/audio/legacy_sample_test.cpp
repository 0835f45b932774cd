// The legacy sample table, its voices (four sources in turn), the per-frame volume ramps and the music player.
#include <gtest/gtest.h>

#include <cmath>

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "audio/audio_control.h"
#include "audio/sound_hardware.h"
#include "audio/sound_samples.h"
#include "audio_world.h"
#include "core/timing.h"
#include "runner/load/game_flags.h"
#include "support/file_areas.h"
#include "support/recording_console.h"
#include "support/temp_directory.h"

namespace {

// An AUDO entry: the image's byte length, then the image.
std::vector<uint8_t> AudoEntry(const std::vector<uint8_t>& image) {
  std::vector<uint8_t> entry(4);
  const auto length = static_cast<uint32_t>(image.size());
  std::memcpy(entry.data(), &length, 4);
  entry.insert(entry.end(), image.begin(), image.end());
  return entry;
}

ALint State(ALuint source) {
  ALint state = 0;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state;
}

std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

class LegacySampleTest : public AudioWorld {
 protected:
  void SetUp() override {
    AudioWorld::SetUp();
    g_UseNewAudio = false;
    SND_Init();
    auto* device = dynamic_cast<ALCdevice_null*>(alcGetContextsDevice(alcGetCurrentContext()));
    ASSERT_NE(device, nullptr);
    device->StopAndWait();
    entry_ = AudoEntry(WaveImage(1.0));
  }
  void TearDown() override {
    g_isVorn = savedVorn_;
    g_GameTimer = CTimingSource();
    SND_Clear();
    AudioWorld::TearDown();
  }
  std::vector<uint8_t> entry_;
  bool savedVorn_ = g_isVorn;
};

TEST_F(LegacySampleTest, PlaysTakeTheFourSourcesInTurn) {
  const int id = SND_AddFromMemory(entry_.data(), 0);
  SoundVoice* voice = SND_Voice(id);
  ASSERT_NE(voice, nullptr);
  for (int play = 0; play < 5; ++play) {
    for (ALuint s : voice->sources) alSourceStop(s);
    SND_Play("a.wav", id, false);
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(State(voice->sources[k]) == AL_PLAYING, k == play % 4) << "play " << play << " source " << k;
  }
  EXPECT_TRUE(SND_IsPlaying("a.wav", id));
  SND_Stop("a.wav", id);
  EXPECT_FALSE(SND_IsPlaying("a.wav", id));
}

TEST_F(LegacySampleTest, KindsAndIdsOfRecords) {
  const int music = SND_AddFromMemory(entry_.data(), 1);
  const int multimedia = SND_AddFromMemory(entry_.data(), 3);
  const int threeD = SND_AddFromMemory(entry_.data(), 2);
  const int empty = SND_AddFromMemory(static_cast<const uint8_t*>(nullptr), 0);
  EXPECT_EQ(SND_Voice(music), nullptr);
  EXPECT_EQ(SND_Kind(multimedia), 1);
  EXPECT_EQ(SND_Voice(multimedia), nullptr);
  EXPECT_NE(SND_Voice(threeD), nullptr);
  EXPECT_EQ(SND_Voice(empty), nullptr);
  // A kind-1 sound that is not music by name plays nothing; ids are never reused.
  SND_Play("music.wav", music, false);
  EXPECT_FALSE(SND_IsPlaying("music.wav", music));
  SND_Delete(threeD);
  EXPECT_EQ(SND_AddEmpty(0), 4);
  EXPECT_EQ(SND_AddFromFile("a.wav", 0), -1);
}

TEST_F(LegacySampleTest, AnUnreadableImageGivesASampleWithoutAVoice) {
  ConsoleRecording console;
  const std::vector<uint8_t> bad = AudoEntry({'n', 'o', 't', ' ', 'w', 'a', 'v', 'e'});
  const int id = SND_AddFromMemory(bad.data(), 0);
  EXPECT_EQ(SND_Voice(id), nullptr);
  EXPECT_EQ(console.debug.All(), "error on loading sfx\n");
  SND_Play("bad.wav", id, false);
  EXPECT_FALSE(SND_IsPlaying("bad.wav", id));
}

TEST_F(LegacySampleTest, AVolumeRampStepsOncePerFrameAtTheGameRate) {
  g_isVorn = true;
  g_GameTimer.SetFrameRate(60.0);
  const int id = SND_AddFromMemory(entry_.data(), 0);
  SoundVoice* voice = SND_Voice(id);
  SND_Play("a.wav", id, true);
  SND_Set_Volume(id, 0.0, 1000);
  EXPECT_EQ(voice->stepsLeft, 62);  // frame time 16 ms
  ALCcontext* context = alcGetCurrentContext();
  for (int frame = 0; frame < 31; ++frame) Sound_Tick();
  EXPECT_NEAR(voice->volume, 0.5f, 1e-4);
  EXPECT_NEAR(context->FindSource(voice->sources[0])->gain, 0.5f, 1e-4);
  for (int frame = 0; frame < 40; ++frame) Sound_Tick();
  EXPECT_EQ(voice->stepsLeft, 0);
  EXPECT_NEAR(voice->volume, 0.0f, 1e-4);
  // A time of 0 reaches the target at the next tick; volumes stay within 0 and 1.
  SND_Set_Volume(id, 3.0, 0);
  Sound_Tick();
  EXPECT_FLOAT_EQ(voice->volume, 1.0f);
  // The master volume scales later plays.
  SND_Set_Global_Volume(0.25f);
  SND_Play("a.wav", id, false);
  EXPECT_FLOAT_EQ(context->FindSource(voice->sources[1])->gain, 0.25f);
}

TEST_F(LegacySampleTest, TheOlderGenerationRampsAtThirtyFramesWithoutARoom) {
  g_isVorn = false;
  const int id = SND_AddFromMemory(entry_.data(), 0);
  SND_Set_Volume(id, 0.5, 1000);
  EXPECT_EQ(SND_Voice(id)->stepsLeft, 30);  // 1000 / 33
}

class LegacyMusicTest : public LegacySampleTest {
 protected:
  FileAreas areas_;
};

TEST_F(LegacyMusicTest, MusicNamesPlayTheLowerCasedFileThroughThePlayer) {
  areas_.WriteBundle("theme.mp3", Bytes(WaveImage(1.0)));
  areas_.WriteBundle("other.mp3", Bytes(WaveImage(1.0)));
  const int id = SND_AddFromMemory(entry_.data(), 1);
  SND_Play("Theme.mid", id, false);
  EXPECT_STREQ(Music_CurrentName(), "Theme.mp3");
  const ALuint first = Music_Source();
  ASSERT_NE(first, 0u);
  EXPECT_EQ(State(first), AL_PLAYING);
  EXPECT_EQ(std::string(Music_LoadedPath()), areas_.bundle() + "theme.mp3");
  EXPECT_TRUE(SND_IsPlaying("Theme.mid", id));

  // The same file again reuses the player from time 0; another file replaces it.
  SND_Play("THEME.mp3", id, false);
  EXPECT_EQ(Music_Source(), first);
  SND_Play("other.mp3", id, false);
  EXPECT_EQ(std::string(Music_LoadedPath()), areas_.bundle() + "other.mp3");

  // A kind-1 record's volume is the music's; its ramp is not clamped.
  SND_Set_Volume(id, 2.0, 0);
  Sound_Tick();
  ALCcontext* context = alcGetCurrentContext();
  EXPECT_FLOAT_EQ(context->FindSource(Music_Source())->gain, 2.0f);

  Audio_PauseMusic();
  EXPECT_EQ(State(Music_Source()), AL_PAUSED);
  Audio_ResumeMusic();
  EXPECT_EQ(State(Music_Source()), AL_PLAYING);
  SND_StopAll();
  EXPECT_FALSE(SND_IsPlaying("other.mp3", id));
  EXPECT_STREQ(Music_CurrentName(), "");
}

// The 16-bit samples of a canonical PCM WAVE file (the data chunk after a 44-byte header).
std::vector<int16_t> WaveSamples(const std::string& file) {
  std::vector<int16_t> samples;
  if (file.size() < 44 || file.compare(36, 4, "data") != 0) return samples;
  samples.resize((file.size() - 44) / 2);
  std::memcpy(samples.data(), file.data() + 44, samples.size() * 2);
  return samples;
}

// The largest normalised correlation of b against a over shifts of b by -range..range samples, over a's
// first `window` samples.
double BestCorrelation(const std::vector<int16_t>& a, const int16_t* b, size_t bCount, int range, size_t window) {
  double best = 0.0;
  for (int shift = -range; shift <= range; ++shift) {
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (size_t i = 0; i < window && i < a.size(); ++i) {
      const long j = static_cast<long>(i) + shift;
      if (j < 0 || j >= static_cast<long>(bCount)) continue;
      ab += static_cast<double>(a[i]) * b[j];
      aa += static_cast<double>(a[i]) * a[i];
      bb += static_cast<double>(b[j]) * b[j];
    }
    if (aa > 0 && bb > 0) best = std::max(best, ab / std::sqrt(aa * bb));
  }
  return best;
}

// A short MP3 (the content synthesiser's music, encoded by lame at build time) is decoded into the mixer's
// buffer: the same rate and channel, about as many samples, the same sound, and the source plays through it.
// The music buffer is the player's own, wherever it lies among the context's buffers: other buffers made
// before it come first in the context.
TEST_F(LegacyMusicTest, AnMp3FilePlaysItsDecodedSamplesThroughTheMixer) {
#ifndef MX_MP3_FIXTURES_DIR
  GTEST_SKIP() << "no MP3 fixture: lame was not found at configure time (scripts/install-deps installs it)";
#else
  const std::string dir = MX_MP3_FIXTURES_DIR;
  const std::vector<int16_t> original = WaveSamples(ReadFileBytes(dir + "/music.wav"));
  ASSERT_GT(original.size(), 20000u);
  // Stereo samples at another rate: a buffer taken for the music's by mistake shows.
  const std::vector<int16_t> otherPcm(2 * 4410, 1000);
  struct {
    const char* file;
    int buffersBefore;
  } const rows[] = {{"music.mp3", 0}, {"again.mp3", 3}, {"music.mp3", 1}};
  ALCcontext* context = alcGetCurrentContext();
  const int id = SND_AddFromMemory(entry_.data(), 1);
  // One row's checks; a failed assertion ends only its row.
  const auto playsDecoded = [&](const char* file) {
    ConsoleRecording console;
    SND_Play(file, id, false);
    EXPECT_EQ(console.debug.All().find("MP3 error"), std::string::npos) << console.debug.All();
    const ALuint source = Music_Source();
    ASSERT_NE(source, 0u);
    EXPECT_EQ(State(source), AL_PLAYING);
    EXPECT_TRUE(SND_IsPlaying(file, id));

    const ALbuffer* buffer = context->FindBuffer(Music_Buffer());
    ASSERT_NE(buffer, nullptr);
    const ALsource* playing = context->FindSource(source);
    ASSERT_NE(playing, nullptr);
    EXPECT_EQ(playing->currentBuffer, buffer) << "the source plays the player's buffer";
    EXPECT_EQ(buffer->format, AL_FORMAT_MONO16);
    EXPECT_EQ(buffer->frequency, 22050);
    // The encoder pads to whole frames of 576 samples and may keep its start delay.
    EXPECT_GE(buffer->frameCount, static_cast<ALsizei>(original.size()));
    EXPECT_LE(buffer->frameCount, static_cast<ALsizei>(original.size() + 3 * 1152));
    const auto* decoded = static_cast<const int16_t*>(buffer->data);
    EXPECT_GT(BestCorrelation(original, decoded, static_cast<size_t>(buffer->frameCount), 1200, 8192), 0.9);

    // The mixer reads the decoded samples: the play position moves on.
    auto* device = dynamic_cast<ALCdevice_null*>(alcGetContextsDevice(context));
    ASSERT_NE(device, nullptr);
    device->MixBlocks(4);
    ALint offset = 0;
    alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
    EXPECT_GT(offset, 0);
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.file) + " after " + std::to_string(row.buffersBefore) + " other buffers");
    areas_.WriteBundle(row.file, ReadFileBytes(dir + "/music.mp3"));
    std::vector<ALuint> others(static_cast<size_t>(row.buffersBefore));
    if (!others.empty()) alGenBuffers(static_cast<ALsizei>(others.size()), others.data());
    for (ALuint other : others)
      alBufferData(other, AL_FORMAT_STEREO16, otherPcm.data(), static_cast<ALsizei>(otherPcm.size() * 2), 44100);
    playsDecoded(row.file);
    if (!others.empty()) alDeleteBuffers(static_cast<ALsizei>(others.size()), others.data());
  }
#endif
}

TEST_F(LegacyMusicTest, MusicIsReadOnlyFromTheAreas) {
  // A playable file outside the bundle and save areas, reached by dots, by a link planted in the save area
  // and by a link in the bundle; the bundle's own file still plays.
  const std::string outside = areas_.root() + "/outside/";
  FileAreas::Write(outside + "theme.mp3", Bytes(WaveImage(1.0)));
  areas_.WriteBundle("inside.mp3", Bytes(WaveImage(1.0)));
  ASSERT_EQ(symlink(outside.c_str(), (areas_.save() + "linked").c_str()), 0);
  ASSERT_EQ(symlink(outside.c_str(), (areas_.bundle() + "linked").c_str()), 0);
  struct Row {
    const char* name;
    bool plays;
  };
  const Row rows[] = {
      {"inside.mp3", true},
      {"../../../outside/theme.mp3", false},
      {"linked/theme.mp3", false},
      {"../../../save/linked/theme.mp3", false},
      {"./../../../outside/theme.mp3", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const int id = SND_AddEmpty(1);
    SND_Play(row.name, id, false);
    EXPECT_EQ(Music_Source() != 0u, row.plays);
    EXPECT_EQ(SND_IsPlaying(row.name, id), row.plays);
    SND_StopAll();
  }
}

TEST_F(LegacyMusicTest, MusicThatCannotBeDecodedPlaysNothing) {
  areas_.WriteBundle("theme.mp3", std::string("\xFF\xFB\x90\x00 frame data", 15));
  ConsoleRecording console;
  const int id = SND_AddEmpty(1);
  SND_Play("theme.mp3", id, false);
  EXPECT_NE(console.debug.All().find("MP3 error - (null)"), std::string::npos);
  EXPECT_FALSE(SND_IsPlaying("theme.mp3", id));
  EXPECT_EQ(Music_Source(), 0u);
  // Names shorter than the ending are not music.
  SND_Play("mp3", id, false);
  EXPECT_STREQ(Music_CurrentName(), "theme.mp3");
}

}  // namespace
