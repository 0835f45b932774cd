// Recording through the built-ins: the device list, recorder info, starting and stopping recorders and the
// tick's delivery of captured samples as event 73. The capture device's ring is filled by the test.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "audio/audio_call.h"
#include "audio/audio_recording.h"
#include "audio/mixer/device_capture_sdl.h"
#include "data/buffer_table.h"
#include "runner/async_test_world.h"

namespace {
class Recording : public AudioCallWorld {
 protected:
  // Recorders are stopped before the world tears down so that none outlives it.
  void TearDown() override {
    Audio_StopAllRecorders();
    AudioCallWorld::TearDown();
  }
  static ALCdevice_capture_sdl* CaptureDevice() { return ALCdevice_capture_sdl::GetCaptureDevice(); }
  // Puts `count` samples of 48,000 Hz input into the capture device's ring, as its callback would.
  static void Captured(const std::vector<int16_t>& input) {
    ALCdevice_capture_sdl* device = CaptureDevice();
    // A hardware rate of 0 means no capture driver opened; preparing buffers for 48,000 Hz input
    // and 16,000 Hz output lets the conversion run anyway.
    if (device->hardwareRate() == 0) device->prepareBuffers(48000, 16000);  // the driver could not open
    device->setCapturing(true);
    // writeCaptured counts bytes, two per 16-bit sample.
    device->writeCaptured(input.data(), static_cast<int>(input.size() * 2));
    device->setCapturing(false);
  }
  bool DebugPrinted(const std::string& text) const { return consoles.debug.All().find(text) != std::string::npos; }
};
}  // namespace

TEST_F(Recording, TheDeviceListExistsOnlyOnceCountedAndNamesOneDefaultDevice) {
  Start(ThreeWaves());
  // Before the device list has been counted, start and info both fail for device 0.
  EXPECT_EQ(CallReal("audio_start_recording", {0}), -1.0);
  EXPECT_TRUE(DebugPrinted("audio_start_recording: device 0 out of range\n"));
  EXPECT_EQ(CallReal("audio_get_recorder_info", {0}), -1.0);

  ASSERT_EQ(CallReal("audio_get_recorder_count"), 1.0);
  const int map = static_cast<int>(CallReal("audio_get_recorder_info", {0}));
  EXPECT_EQ(MapEntries(map), (std::map<std::string, std::string>{{"name", "s:default"},
                                                                   {"index", "r:0"},
                                                                   {"data_format", "r:4"},
                                                                   {"sample_rate", "r:16000"},
                                                                   {"channels", "r:0"}}));
  EXPECT_EQ(CallReal("audio_get_recorder_info", {1}), -1.0);
  // Index 1 and index 2 give different messages; both are refused.
  EXPECT_TRUE(DebugPrinted("audio_get_recorder_info: device 1 no longer attached\n"));
  EXPECT_EQ(CallReal("audio_get_recorder_info", {2}), -1.0);
  EXPECT_TRUE(DebugPrinted("audio_get_recorder_info: device 2 not available\n"));
  EXPECT_EQ(CallReal("audio_start_recording", {1}), -1.0);
  EXPECT_TRUE(DebugPrinted("audio_start_recording: device 1 not available\n"));
}

TEST_F(Recording, ADeviceRecordsOnceAndStoppingReleasesItsSlot) {
  Start(ThreeWaves());
  ASSERT_EQ(CallReal("audio_get_recorder_count"), 1.0);
  EXPECT_EQ(CallReal("audio_start_recording", {0}), 0.0);
  // A device can record only once; the first start returns recorder slot 0.
  EXPECT_EQ(CallReal("audio_start_recording", {0}), -1.0);
  EXPECT_TRUE(DebugPrinted("audio_start_recording: device 0 already recording\n"));
  EXPECT_EQ(CallReal("audio_stop_recording", {0}), 0.0);
  EXPECT_EQ(GetRecorder(0), nullptr);
  // After the stop, slot 0, an out-of-range slot and a negative one all get the same "not
  // currently recording" answer.
  for (double handle : {0.0, 3.0, -1.0}) {
    EXPECT_EQ(CallReal("audio_stop_recording", {handle}), -1.0);
    EXPECT_TRUE(DebugPrinted("audio_stop_recording : recorder " + std::to_string(static_cast<int>(handle)) +
                             " is not currently recording\n"));
  }
  // The freed slot is taken again.
  EXPECT_EQ(CallReal("audio_start_recording", {0}), 0.0);
}

TEST_F(Recording, StoppingAnswersEvenWithAudioOff) {
  Start(ThreeWaves());
  // The stop still answers -1 and prints its message when audio is off.
  g_fNoAudio = true;
  EXPECT_EQ(CallReal("audio_stop_recording", {0}), -1.0);
  EXPECT_TRUE(DebugPrinted("audio_stop_recording : recorder 0 is not currently recording\n"));
  g_fNoAudio = false;  // so the world's shutdown releases the output it opened
}

TEST_F(Recording, TheTickDeliversMoreThanATenthOfASecondAsEventSeventyThree) {
  Start(ThreeWaves());
  ASSERT_EQ(CallReal("audio_get_recorder_count"), 1.0);
  ASSERT_EQ(CallReal("audio_start_recording", {0}), 0.0);
  FINALIZE_Async_Requests();

  // 4,800 inputs are 1,600 samples at 16,000 Hz: exactly a tenth of a second, not yet delivered.
  std::vector<int16_t> input(4800);
  // The input pattern repeats every 3000 inputs, so every 1000 outputs at three inputs each.
  for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<int16_t>(8 * (i % 3000));
  Captured(input);
  Audio_Tick();
  EXPECT_TRUE(PostedEvents().empty());

  // Three more inputs make 1,601 samples, or 3,202 bytes: more than a tenth of a second, so the
  // tick delivers them.
  Captured(std::vector<int16_t>(3, 0));  // one more output sample
  Audio_Tick();
  const auto events = PostedEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, 73);
  EXPECT_EQ(events[0].second.at("channel_index"), "r:0");
  EXPECT_EQ(events[0].second.at("data_len"), "r:3202");
  const int buffer = std::stoi(events[0].second.at("buffer_id").substr(2));
  IBuffer* delivered = GetIBuffer(buffer);
  ASSERT_NE(delivered, nullptr);
  EXPECT_EQ(delivered->m_Type, eBuffer_Fast);
  EXPECT_EQ(delivered->m_UsedSize, 3202);
  std::vector<int16_t> samples(1601);
  std::memcpy(samples.data(), delivered->m_pData, 3202);
  // The first output sample is 0, and the samples after it follow the input ramp.
  EXPECT_EQ(samples[0], 0);
  for (int k = 1; k < 1600; ++k) ASSERT_EQ(samples[k], 24 * ((k - 1) % 1000) + 10) << k;
  // Delivery empties the device's recording data.
  EXPECT_EQ(CaptureDevice()->getRecordingDataLen(), 0);
}

TEST_F(Recording, ShutdownStopsEverySlot) {
  Start(ThreeWaves());
  ASSERT_EQ(CallReal("audio_get_recorder_count"), 1.0);
  ASSERT_EQ(CallReal("audio_start_recording", {0}), 0.0);
  Audio_StopAllRecorders();
  EXPECT_EQ(GetRecorder(0), nullptr);
  // Stopping all recorders also drops the device list, so starting fails until the recorders are
  // counted again.
  EXPECT_EQ(CallReal("audio_start_recording", {0}), -1.0);  // the list went with the recorders
}
