// The capture device: the available-sample query, decimation from the hardware rate to 16,000 Hz, reads
// longer than the staging buffer and beyond the data, and reopening on a second start.
#include <cstdlib>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "audio/mixer/device_capture_sdl.h"
#include "support/recording_console.h"

namespace {
// The capture device with buffers for 48,000 Hz input and nothing captured yet.
ALCdevice_capture_sdl* FreshDevice(int hardwareRate = 48000) {
  auto* device = static_cast<ALCdevice_capture_sdl*>(alcCaptureOpenDevice(nullptr, 0, 0, 0));
  alcCaptureCloseDevice(device);
  device->prepareBuffers(hardwareRate, 16000);
  return device;
}

void Capture(ALCdevice_capture_sdl* device, const std::vector<int16_t>& input) {
  device->setCapturing(true);
  device->writeCaptured(input.data(), static_cast<int>(input.size() * 2));
  device->setCapturing(false);
}

ALCint Available(ALCdevice_struct* device) {
  ALCint n = -7;
  alcGetIntegerv(device, ALC_CAPTURE_SAMPLES, 1, &n);
  return n;
}

// A ramp that restarts every `period` samples (a multiple of three keeps each output's three inputs on one
// ramp): sample i is sign x 8 x (i mod period).
std::vector<int16_t> Ramp(size_t count, size_t period, int sign = 1) {
  std::vector<int16_t> samples(count);
  for (size_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(sign * 8 * static_cast<int>(i % period));
  return samples;
}

struct CaptureDeviceTest : ::testing::Test {
  ~CaptureDeviceTest() override { alcCaptureCloseDevice(alcCaptureOpenDevice(nullptr, 0, 0, 0)); }
};
}  // namespace

TEST_F(CaptureDeviceTest, OneDevicePerProcessAndTheQueryAnswersOnlyCaptureSamples) {
  ALCdevice_struct* device = FreshDevice();
  EXPECT_EQ(device, alcCaptureOpenDevice("other", 44100, AL_FORMAT_STEREO16, 5));
  EXPECT_EQ(Available(device), 0);
  Capture(FreshDevice(), std::vector<int16_t>(8192, 1));  // 16,384 bytes at 48,000 Hz
  EXPECT_EQ(Available(device), 2730);

  ALCint untouched = -7;
  alcGetIntegerv(device, ALC_CAPTURE_SAMPLES, 0, &untouched);
  EXPECT_EQ(untouched, -7);
  alcGetIntegerv(device, ALC_CAPTURE_SAMPLES, 1, nullptr);  // no crash

  ConsoleRecording consoles;
  alcGetIntegerv(device, 0x1000, 1, &untouched);
  EXPECT_EQ(untouched, -7);
  EXPECT_EQ(consoles.debug.All(), "QJOpenAl alcGetIntegerv currently does not support parameter 4096\n");

  // Without a ring buffer nothing is available.
  alcCaptureCloseDevice(device);
  EXPECT_EQ(Available(device), 0);
}

TEST_F(CaptureDeviceTest, EachOutputSampleAveragesThreeInputsStartingWithTheFirst) {
  for (int sign : {1, -1}) {
    SCOPED_TRACE(sign);
    ALCdevice_capture_sdl* device = FreshDevice();
    EXPECT_FLOAT_EQ(device->ratio(), 3.0f);
    Capture(device, Ramp(8192, 8192, sign));
    std::vector<int16_t> out(100);
    alcCaptureSamples(device, out.data(), 100);
    // Inputs a, a+8, a+16 (a = 24(k-1)) give ((a + a + 8) >> 1 + a + 16) >> 1 = a + 10; the arithmetic
    // shift rounds down, so the falling ramp gives a - 10.
    EXPECT_EQ(out[0], 0);
    for (int k = 1; k < 100; ++k) ASSERT_EQ(out[k], sign * 24 * (k - 1) + sign * 10) << k;
    // The read took int(2 x 100 x 3) bytes from the ring: 16,384 - 600 bytes remain.
    EXPECT_EQ(Available(device), (16384 - 600) / 6);
  }
}

TEST_F(CaptureDeviceTest, ReadsLongerThanTheStagingBufferContinueAcrossChunksAndEndInSilence) {
  ALCdevice_capture_sdl* device = FreshDevice();
  // 60,000 input samples: more than the one-second staging buffer of 48,000.
  Capture(device, Ramp(60000, 3000));
  ASSERT_EQ(Available(device), 20000);
  // Ask for 32,000 outputs: 96,000 inputs, of which the last 36,000 are not there.
  std::vector<int16_t> out(32000, 123);
  alcCaptureSamples(device, out.data(), 32000);
  for (int k = 1; k <= 20000; ++k) ASSERT_EQ(out[k], 24 * ((k - 1) % 1000) + 10) << k;
  for (int k = 20001; k < 32000; ++k) ASSERT_EQ(out[k], 0) << k;
  EXPECT_EQ(Available(device), 0);

  // Stale data from the staging buffer never comes back: a second read with the ring empty is silence.
  std::vector<int16_t> again(1000, 123);
  alcCaptureSamples(device, again.data(), 1000);
  for (int16_t s : again) ASSERT_EQ(s, 0);
}

TEST_F(CaptureDeviceTest, OtherHardwareRatesStepByTheirRatio) {
  ALCdevice_capture_sdl* device = FreshDevice(44100);
  EXPECT_FLOAT_EQ(device->ratio(), 44100.0f / 16000.0f);
  Capture(device, std::vector<int16_t>(44100, 400));
  EXPECT_EQ(Available(device), 16000);
  std::vector<int16_t> out(16000);
  alcCaptureSamples(device, out.data(), 16000);
  for (int16_t s : out) ASSERT_EQ(s, 400);
  EXPECT_EQ(Available(device), 0);
}

TEST_F(CaptureDeviceTest, BytesAreKeptOnlyWhileCapturing) {
  ALCdevice_capture_sdl* device = FreshDevice();
  std::vector<int16_t> block(600, 5);
  device->writeCaptured(block.data(), 1200);
  EXPECT_EQ(Available(device), 0);
  Capture(device, block);
  EXPECT_EQ(Available(device), 200);
}

TEST_F(CaptureDeviceTest, StartingOnTheHeadlessDriverOpensAndStartingAgainDiscardsTheRing) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ALCdevice_struct* base = alcCaptureOpenDevice(nullptr, 0, 0, 0);
  auto* device = static_cast<ALCdevice_capture_sdl*>(base);
  ConsoleRecording consoles;
  alcCaptureStart(base);
  alcCaptureStop(base);
  ASSERT_TRUE(device->isOpen()) << consoles.release.All();
  EXPECT_GT(device->hardwareRate(), 0);
  EXPECT_EQ(device->frequency, 16000);

  Capture(device, std::vector<int16_t>(48000, 9));
  const ALCint held = Available(base);
  EXPECT_GE(held, 16000);
  alcCaptureStop(base);  // stopping keeps what the ring holds
  EXPECT_EQ(Available(base), held);

  alcCaptureStart(base);
  alcCaptureStop(base);
  EXPECT_LT(Available(base), held);  // reopened: only what the driver delivered since, if anything
  EXPECT_EQ(alcCaptureCloseDevice(base), 1);
  EXPECT_FALSE(device->isOpen());
  EXPECT_EQ(Available(base), 0);
  unsetenv("SDL_AUDIODRIVER");
}
