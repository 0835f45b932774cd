// Output devices end to end: the null device's real-time blocks, the fall-back, the start-up helpers and
// the SDL output on its headless drivers.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "audio/mixer/al.h"
#include "audio/mixer/alc_output.h"
#include "audio/mixer/device_null.h"
#include "audio/mixer/device_sdl.h"
#include "support/recording_console.h"
#include "support/temp_directory.h"

namespace {
// A 16-bit mono tone at 44,100 Hz.
std::vector<int16_t> Tone(double seconds, double hertz) {
  std::vector<int16_t> samples(static_cast<size_t>(44100 * seconds));
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * hertz * static_cast<double>(i) / 44100));
  return samples;
}

// Plays the samples on a new source of the current context; the source. The buffer reads the samples where
// they are: they must outlive the play.
ALuint Play(const std::vector<int16_t>& samples) {
  ALuint buffer;
  ALuint source;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(samples.size() * 2), 44100);
  alGenSources(1, &source);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcePlay(source);
  return source;
}

ALint State(ALuint source) {
  ALint state = 0;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state;
}

// Plays the samples and waits until the output driver's own thread has played them to the end (polled; at
// most 20 s, after which the state is still AL_PLAYING).
ALint PlayUntilStopped(const std::vector<int16_t>& samples) {
  const ALuint source = Play(samples);
  ALint state = AL_PLAYING;
  for (int i = 0; i < 2000 && state == AL_PLAYING; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    alGetSourcei(source, AL_SOURCE_STATE, &state);
  }
  return state;
}

// Waits until the file has grown past `size` bytes (polled; at most 20 s): the output driver's thread wrote
// another buffer. False when it did not.
bool WaitForGrowth(const std::string& file, size_t size) {
  for (int i = 0; i < 2000; ++i) {
    if (ReadFileBytes(file).size() > size) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Selects an SDL audio driver for the scope.
class AudioDriver {
 public:
  explicit AudioDriver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }
  ~AudioDriver() { unsetenv("SDL_AUDIODRIVER"); }
};
}  // namespace

TEST(NullDevice, DueBlocksInWholeBlocks) {
  int64_t t0 = 1000;
  EXPECT_EQ(NullDeviceDueBlocks(1000 + 30000, &t0, 48000, 1600), 0);  // 1,440 frames: not a whole block
  EXPECT_EQ(t0, 1000);
  EXPECT_EQ(NullDeviceDueBlocks(1000 + 110000, &t0, 48000, 1600), 3);  // woke late: three back to back
  EXPECT_EQ(t0, 1000 + 3 * 33333);
  EXPECT_EQ(NullDeviceDueBlocks(1000 + 110000, &t0, 48000, 1600), 0);
}

TEST(NullDevice, FallBackWhenNoOutputOpensAndSoundsStillEnd) {
  AudioDriver driver("no-such-driver");
  ConsoleRecording consoles;
  ALCdevice_struct* device = alcOpenDevice(nullptr);
  EXPECT_EQ(consoles.release.All(), "Could not initialize audio output device.  Falling back to use dummy output.\n");
  auto* null = dynamic_cast<ALCdevice_null*>(device);
  ASSERT_NE(null, nullptr);
  EXPECT_EQ(device->format, AL_FORMAT_STEREO16);
  EXPECT_EQ(device->outputChannels, 2);
  ALCcontext* context = alcCreateContext(device);
  alcMakeContextCurrent(context);
  EXPECT_EQ(PlayUntilStopped(Tone(0.05, 440)), AL_STOPPED);  // the device's own thread mixes
  device->pausePlayback();  // does nothing: the null device keeps mixing

  // Stepped by hand, block by block: a half-second tone plays until the blocks mixed cover half a second of
  // output and stops within the block after.
  null->StopAndWait();
  ASSERT_GT(device->frequency, 0);
  ASSERT_GT(device->updateSize, 0);
  const std::vector<int16_t> tone = Tone(0.5, 440);
  const ALuint source = Play(tone);
  const int frames = device->frequency / 2;
  const int before = frames / device->updateSize - 1;  // whole blocks well inside the tone
  null->MixBlocks(before);
  EXPECT_EQ(State(source), AL_PLAYING) << before << " blocks of " << device->updateSize;
  int more = 0;
  while (State(source) == AL_PLAYING && more < 4) {
    null->MixBlocks(1);
    ++more;
  }
  EXPECT_EQ(State(source), AL_STOPPED);
  EXPECT_GE((before + more) * device->updateSize, frames);
  EXPECT_LE((before + more - 1) * device->updateSize, frames) << "stopped more than a block late";
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
  EXPECT_EQ(alcCloseDevice(device), ALC_TRUE);
}

TEST(StartUp, AlutInitChecksItsArgumentsAndState) {
  AudioDriver driver("dummy");
  int argc = 1;
  char name[] = "meteorax";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(alutInit(nullptr, argv), AL_FALSE);
  EXPECT_EQ(alutInit(&argc, nullptr), AL_FALSE);
  EXPECT_EQ(alutExit(), AL_FALSE);
  ASSERT_EQ(alutInit(nullptr, nullptr), AL_TRUE);
  EXPECT_NE(alcGetCurrentContext(), nullptr);
  EXPECT_EQ(alutInit(nullptr, nullptr), AL_FALSE);
  EXPECT_EQ(alutExit(), AL_TRUE);
  EXPECT_EQ(alcGetCurrentContext(), nullptr);
  ASSERT_EQ(alutInit(&argc, argv), AL_TRUE);
  EXPECT_EQ(alutExit(), AL_TRUE);
}

TEST(SdlOutput, DummyDriverRunsTheCallbackAndCloses) {
  AudioDriver driver("dummy");
  ASSERT_EQ(alutInit(nullptr, nullptr), AL_TRUE);
  ALCdevice_struct* device = alcGetContextsDevice(alcGetCurrentContext());
  EXPECT_NE(dynamic_cast<ALCdevice_sdl*>(device), nullptr);
  EXPECT_EQ(PlayUntilStopped(Tone(0.2, 440)), AL_STOPPED);  // only the callback's advance stops it
  alcPauseCurrentDevice();
  alcResumeCurrentDevice();
  EXPECT_EQ(PlayUntilStopped(Tone(0.1, 440)), AL_STOPPED);
  EXPECT_EQ(alutExit(), AL_TRUE);
}

TEST(SdlOutput, DiskDriverRecordsTheToneBetweenSilences) {
  TempDirectory dir;
  const std::string file = dir / "output.raw";
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  int channels = 0;
  {
    AudioDriver driver("disk");
    ASSERT_EQ(alutInit(nullptr, nullptr), AL_TRUE);
    ALCdevice_struct* device = alcGetContextsDevice(alcGetCurrentContext());
    ASSERT_NE(dynamic_cast<ALCdevice_sdl*>(device), nullptr);
    channels = device->outputChannels;
    ASSERT_TRUE(WaitForGrowth(file, 0)) << "no silence was written before the play";
    EXPECT_EQ(PlayUntilStopped(Tone(0.5, 1000)), AL_STOPPED);
    // Two more buffers: the one holding the tone's end may still be on its way to the file.
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(WaitForGrowth(file, ReadFileBytes(file).size())) << i;
    EXPECT_EQ(alutExit(), AL_TRUE);
  }
  unsetenv("SDL_DISKAUDIOFILE");

  const std::string bytes = ReadFileBytes(file);
  ASSERT_GT(channels, 0);
  const size_t frames = bytes.size() / (4 * static_cast<size_t>(channels));
  std::vector<float> left(frames);
  for (size_t i = 0; i < frames; ++i)
    std::memcpy(&left[i], bytes.data() + i * 4 * static_cast<size_t>(channels), 4);
  size_t first = frames;
  size_t last = 0;
  for (size_t i = 0; i < frames; ++i) {
    if (left[i] == 0.0f) continue;
    first = std::min(first, i);
    last = i;
  }
  ASSERT_LT(first, frames) << "no sound was written";
  EXPECT_GT(first, 0u);           // silence before the play
  EXPECT_LT(last + 1, frames);    // and after the end
  // The sound lasts about half a second at the obtained rate (48,000 Hz asked for).
  const double seconds = static_cast<double>(last - first + 1) / 48000.0;
  EXPECT_NEAR(seconds, 0.5, 0.05);
  // Its energy is at 1 kHz: correlation with 1 kHz far above that with 700 Hz.
  auto power = [&](double hertz) {
    double re = 0;
    double im = 0;
    for (size_t i = first; i <= last; ++i) {
      const double phase = 2 * M_PI * hertz * static_cast<double>(i - first) / 48000.0;
      re += left[i] * std::cos(phase);
      im += left[i] * std::sin(phase);
    }
    return re * re + im * im;
  };
  EXPECT_GT(power(1000), 100 * power(700));
}
