// The mixing algorithm on a test device record: start delay, routing, end of data, loops, conversion,
// distance, resampling.
#include <cmath>
#include <memory>

#include "core/memory_manager.h"
#include "support/recording_console.h"
#include "mixing_fixture.h"

namespace {
// Returns frames times channels copies of value, one per interleaved slot.
std::vector<int16_t> Constant16(size_t frames, int16_t value, int channels = 1) {
  return std::vector<int16_t>(frames * static_cast<size_t>(channels), value);
}
}  // namespace

TEST_F(MixingTest, PlayRequestedDuringAFrameStartsInsideTheNextBlock) {
  std::vector<int16_t> data = Constant16(44100, 16384);  // 0.5
  ALuint buffer = NewBuffer(data.data(), 44100 * 2, AL_FORMAT_MONO16, 44100);
  g_mixerTimestamp = 1000000;
  g_audioTimestamp = 1010000;  // 10 ms after the previous block finished
  ALuint id = PlayUnpanned(buffer);
  std::vector<float> block = MixBlock(1024);
  EXPECT_EQ(At(block, 440, 0), 0.0f);
  // The play starts 441 frames into the block, 10 ms at 44100 a second, leaving 1024 - 441 = 583
  // frames to play.
  EXPECT_EQ(At(block, 441, 0), 0.5f);
  EXPECT_EQ(At(block, 1023, 1), 0.5f);
  EXPECT_EQ(Source(id)->startBlockFrames, 1024 - 441);
  Advance(1024);
  const int64_t step = SourceStep(Source(id), context->FindBuffer(buffer), &device);
  EXPECT_EQ(step, 15052);  // 44100 / 48000 x 16384, truncated
  // 583 frames times a step of 15052 is 8775316 in 14-bit fixed point: 8775316 >> 14 = 535 whole
  // samples and 8775316 & 16383 = 9876 as the fraction.
  EXPECT_EQ(Source(id)->sampleOffset, (583 * step) >> 14);
  EXPECT_EQ(Source(id)->fraction, (583 * step) & 16383);

  // A play requested long after the last block starts at the block's first frame.
  alSourceStop(id);
  g_mixerTimestamp = 1000000;
  // Two million timestamp units after the last block, far more than a block lasts.
  g_audioTimestamp = 3000000;
  alSourcePlay(id);
  block = MixBlock(1024);
  EXPECT_EQ(At(block, 0, 0), 0.5f);
  EXPECT_EQ(Source(id)->startBlockFrames, 0);
}

TEST_F(MixingTest, StereoSourcesFollowTheRoutingTable) {
  std::vector<int16_t> data(2 * 64);
  for (size_t i = 0; i < data.size(); i += 2) {
    data[i] = 16384;     // left 0.5
    data[i + 1] = 8192;  // right 0.25
  }
  ALuint buffer = NewBuffer(data.data(), static_cast<ALsizei>(data.size() * 2), AL_FORMAT_STEREO16, 48000);
  ALuint id = PlayUnpanned(buffer);

  UseFormat(AL_FORMAT_MONO_FLOAT32);  // half of each channel
  // Mono output averages the two channels: (0.5 + 0.25) / 2 = 0.375.
  EXPECT_FLOAT_EQ(At(MixBlock(16), 5, 0), 0.375f);

  UseFormat(AL_FORMAT_QUAD32);  // left into slots 0 and 2, right into 1 and 3
  alSourcePlay(id);
  std::vector<float> quad = MixBlock(16);
  EXPECT_FLOAT_EQ(At(quad, 5, 0), 0.5f);
  EXPECT_FLOAT_EQ(At(quad, 5, 2), 0.5f);
  EXPECT_FLOAT_EQ(At(quad, 5, 1), 0.25f);
  EXPECT_FLOAT_EQ(At(quad, 5, 3), 0.25f);
}

TEST_F(MixingTest, SevenChannelStereoRoutingFollowsTheSpeakers) {
  // The mixer's 6.1 slot order: FL FR FC LFE SL SR BC.
  UseFormat(AL_FORMAT_61CHN32);
  const float left[] = {1, 0, 0.5f, 0.5f, 1, 0, 0};
  const float right[] = {0, 1, 0.5f, 0.5f, 0, 1, 0};
  for (int slot = 0; slot < 7; ++slot) {
    EXPECT_EQ(get_stereo_mix_gain(0, 7, slot, device.speakerMap), left[slot]) << slot;
    EXPECT_EQ(get_stereo_mix_gain(1, 7, slot, device.speakerMap), right[slot]) << slot;
  }
  EXPECT_EQ(get_mix_gain(1, 0, 7, 6, device.speakerMap), 1.0f);
  EXPECT_EQ(get_mix_gain(4, 0, 7, 0, device.speakerMap), 0.0f);
}

// One hundred frames of data in a 256-frame block: the rest of the block stays silent and the
// advance stops the source and rewinds it to 0.
TEST_F(MixingTest, SourceEndingMidBlockLeavesTheRestSilentAndStops) {
  std::vector<int16_t> data = Constant16(100, 16384);
  ALuint buffer = NewBuffer(data.data(), 200, AL_FORMAT_MONO16, 48000);
  ALuint id = PlayUnpanned(buffer);
  std::vector<float> block = MixBlock(256);
  EXPECT_EQ(At(block, 98, 0), 0.5f);
  EXPECT_EQ(At(block, 99, 0), 0.0f);  // the frame during which the data ran out is not mixed
  EXPECT_EQ(At(block, 255, 1), 0.0f);
  Advance(256);
  EXPECT_EQ(Source(id)->state, AL_STOPPED);
  EXPECT_EQ(Source(id)->sampleOffset, 0);
}

TEST_F(MixingTest, QueueMovesOnAndCountsProcessedButALoopNeverDoes) {
  std::vector<int16_t> first = Constant16(100, 16384);
  std::vector<int16_t> second = Constant16(100, 8192);
  ALuint buffers[2] = {NewBuffer(first.data(), 200, AL_FORMAT_MONO16, 48000),
                       NewBuffer(second.data(), 200, AL_FORMAT_MONO16, 48000)};
  ALuint id = NewSource();
  alSourcei(id, AL_SOURCE_SPATIALISATION_BYPASS, 1);
  alSourceQueueBuffers(id, 2, buffers);
  alSourcePlay(id);
  std::vector<float> block = MixBlock(150);
  EXPECT_EQ(At(block, 99, 0), 0.5f);
  // Frame 100 is the first of the second queued buffer.
  EXPECT_EQ(At(block, 100, 0), 0.25f);
  Advance(150);
  EXPECT_EQ(Source(id)->currentBuffer->id, buffers[1]);
  EXPECT_EQ(SourceInt(id, AL_BUFFERS_PROCESSED), 1);
  // After 150 frames the source sits 150 - 100 = 50 frames into the second buffer, with the first
  // counted as processed.
  EXPECT_EQ(Source(id)->sampleOffset, 50);
  Advance(100);  // runs out of the last buffer
  EXPECT_EQ(SourceInt(id, AL_SOURCE_STATE), AL_STOPPED);
  EXPECT_EQ(SourceInt(id, AL_BUFFERS_PROCESSED), 2);

  alSourceStop(id);
  ALuint out[2];
  alSourceUnqueueBuffers(id, 2, out);
  alSourceQueueBuffers(id, 2, buffers);
  alSourcei(id, AL_LOOPING, 1);
  alSourcePlay(id);
  block = MixBlock(256);
  // A looping source stays on its first buffer, so frames 100 and 199 repeat 0.5 instead of
  // playing the second buffer's 0.25.
  for (int f : {0, 99, 100, 199, 255}) EXPECT_EQ(At(block, f, 0), 0.5f) << f;
  Advance(256);
  EXPECT_EQ(Source(id)->currentBuffer->id, buffers[0]);
  EXPECT_EQ(SourceInt(id, AL_BUFFERS_PROCESSED), 0);
  // 256 frames of looping over a 100-frame buffer end at 256 % 100 = 56, with nothing processed.
  EXPECT_EQ(Source(id)->sampleOffset, 56);
}

TEST_F(MixingTest, SixteenBitOutputClampsAndTruncates) {
  UseFormat(AL_FORMAT_STEREO16);
  const float data[] = {1.0f, -1.0f, 1.5f, 0.25f};
  ALuint buffer = NewBuffer(data, sizeof data, AL_FORMAT_MONO_FLOAT32, 48000);
  PlayUnpanned(buffer);
  int16_t out[6];
  aluMixData(&device, out, 3);
  // 1.0 becomes 32767 in both channels, -1.0 becomes -32768, and the out-of-range 1.5 clamps to
  // 32767.
  EXPECT_EQ(out[0], 32767);
  EXPECT_EQ(out[1], 32767);
  EXPECT_EQ(out[2], -32768);
  EXPECT_EQ(out[4], 32767);
}

TEST_F(MixingTest, SourceAtTheListenerIsAllAmbient) {
  UseFormat(AL_FORMAT_51CHN32);
  const float data[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  ALuint buffer = NewBuffer(data, sizeof data, AL_FORMAT_MONO_FLOAT32, 48000);
  ALuint id = NewSource();
  alSourcef(id, AL_GAIN, 0.8f);
  alSourcei(id, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcePlay(id);
  std::vector<float> block = MixBlock(4);
  for (int slot = 0; slot < 6; ++slot) {
    // A source at the listener is spread evenly: each of the six slots gets 0.8 / sqrt(6), except
    // slot 3, which gets the full 0.8.
    const float expected = slot == 3 ? 0.8f : 0.8f / std::sqrt(6.0f);  // slot 3 carries LFE
    EXPECT_NEAR(At(block, 1, slot), expected, 1e-6f) << slot;
  }
  // The spreading does not change the gain the source reports.
  EXPECT_EQ(SourceFloat(id, AL_GAIN), 0.8f);
}

TEST_F(MixingTest, EightBitMonoAtHalfPitchRepeatsEachSample) {
  // Unsigned 8-bit samples center on 128, so 144 is 16 / 128 = 0.125; at pitch 0.5 every sample
  // fills two output frames.
  const uint8_t data[] = {128, 144, 160, 176, 192, 208};
  ALuint buffer = NewBuffer(data, sizeof data, AL_FORMAT_MONO8, 48000);
  ALuint id = PlayUnpanned(buffer);
  alSourcef(id, AL_PITCH, 0.5f);
  std::vector<float> block = MixBlock(8);
  const float expected[] = {0, 0, 0.125f, 0.125f, 0.25f, 0.25f, 0.375f, 0.375f};
  for (int f = 0; f < 8; ++f) EXPECT_EQ(At(block, f, 0), expected[f]) << f;
}

TEST_F(MixingTest, GainGlidesFromThePreviousBlock) {
  const float data[64] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  ALuint buffer = NewBuffer(data, sizeof data, AL_FORMAT_MONO_FLOAT32, 48000);
  ALuint id = PlayUnpanned(buffer);
  alSourcei(id, AL_LOOPING, 1);
  MixBlock(8);
  alSourcef(id, AL_GAIN, 0.0f);
  std::vector<float> block = MixBlock(8);
  // The new gain is reached by a linear ramp across the block, 1 - frame / 8: 1.0 at frame 0, 0.5
  // at frame 4, 0.125 at frame 7.
  EXPECT_EQ(At(block, 0, 0), 1.0f);
  EXPECT_FLOAT_EQ(At(block, 4, 0), 0.5f);
  EXPECT_FLOAT_EQ(At(block, 7, 0), 0.125f);
  EXPECT_EQ(SourceFloat(id, AL_GAIN), 0.0f);
  EXPECT_EQ(At(MixBlock(8), 3, 0), 0.0f);  // gains of 0.001 or less add nothing
}

TEST_F(MixingTest, PositionsOutsideTheDataAreNeverRead) {
  // Exactly sized blocks, so AddressSanitizer reports any read beyond them.
  auto stereo = std::make_unique<int16_t[]>(8);
  auto mono = std::make_unique<int16_t[]>(4);
  ALuint buffers[2] = {NewBuffer(stereo.get(), 16, AL_FORMAT_STEREO16, 48000),
                       NewBuffer(mono.get(), 8, AL_FORMAT_MONO16, 48000)};
  ALuint queued = NewSource();
  alSourceQueueBuffers(queued, 2, buffers);  // a queue that changes layout
  alSourcePlay(queued);
  ALuint far = PlayUnpanned(buffers[1]);
  // An offset far past the four-frame buffer must stop the source at the advance.
  alSourcef(far, AL_SAMPLE_OFFSET, 1e6f);
  ALuint looping = PlayUnpanned(buffers[0]);
  alSourcei(looping, AL_LOOPING, 1);
  alSourcef(looping, AL_SAMPLE_OFFSET, 10.0f);
  std::vector<float> block = MixBlock(32);
  Advance(32);
  EXPECT_EQ(SourceInt(far, AL_SOURCE_STATE), AL_STOPPED);
  EXPECT_EQ(SourceInt(queued, AL_BUFFERS_PROCESSED), 2);
  // The looping source starts at frame 10 of a four-frame buffer and after 32 frames sits at (10 +
  // 32) % 4 = 2.
  EXPECT_EQ(Source(looping)->sampleOffset, (10 + 32) % 4);

  ALuint empty;
  alGenBuffers(1, &empty);  // no data: no resampler, and the advance stops the source
  ALuint id = PlayUnpanned(empty);
  ConsoleRecording consoles;
  MixBlock(8);
  // The mixer reports the missing resampler on the debug console.
  EXPECT_EQ(consoles.debug.All(), "no mixing function for 0 source channels 0 source bytes\n");
  Advance(8);
  EXPECT_EQ(SourceInt(id, AL_SOURCE_STATE), AL_STOPPED);
}

TEST_F(MixingTest, BlocksAllocateNothingOnceTheBuffersHaveGrown) {
  std::vector<int16_t> data = Constant16(4096, 1000, 2);
  ALuint buffer = NewBuffer(data.data(), 4096 * 4, AL_FORMAT_STEREO16, 44100);
  for (int i = 0; i < 4; ++i) {
    ALuint id = NewSource();
    alSource3f(id, AL_POSITION, static_cast<float>(i - 2), 0, -1);
    alSourcei(id, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(id, AL_LOOPING, 1);
    alSourcePlay(id);
  }
  std::vector<float> out(2048);
  // The first block and advance let the mixer's buffers grow; the counts are taken only after
  // that.
  aluMixData(&device, out.data(), 1024);
  aluAdvanceSource(&device, 1024);
  const int32_t count = MemoryManager::m_StandardCount;
  const int64_t total = MemoryManager::m_Total;
  for (int i = 0; i < 10; ++i) {
    aluMixData(&device, out.data(), 1024);
    aluAdvanceSource(&device, 1024);
  }
  // Ten more blocks must leave both the allocation count and the allocated total unchanged.
  EXPECT_EQ(MemoryManager::m_StandardCount, count);
  EXPECT_EQ(MemoryManager::m_Total, total);
}

TEST(MixingWithoutContext, LeavesTheOutputUnwritten) {
  ALCdevice_struct device;
  device.initPanning();
  int16_t out[4] = {7, 7, 7, 7};
  aluMixData(&device, out, 2);
  aluAdvanceSource(&device, 2);
  // Without a current context the mixer writes nothing, so the sentinel 7 stays.
  EXPECT_EQ(out[3], 7);
}
