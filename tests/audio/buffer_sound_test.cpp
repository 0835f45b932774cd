// Buffer sounds through the built-ins: lengths by format and channels, offsets and lengths, rate clamping,
// the refusals, the in-use count of the script buffer and playing straight from its memory.
#include <gtest/gtest.h>

#include <string>

#include "audio/audio_call.h"
#include "data/buffer_table.h"
#include "code/error.h"

namespace {
// Each test makes its script buffers through this fixture, and TearDown frees them all before the
// base world tears down, so the next test starts with an empty buffer table.
class BufferSounds : public AudioCallWorld {
 protected:
  // A fixed buffer of `size` bytes, all of them used.
  static int FilledBuffer(int size) {
    // A fixed-size buffer starts with nothing marked used, and audio_create_buffer_sound refuses
    // an empty buffer (see the empty buffer further down), so the used size is set by hand.
    const int b = CreateBuffer(size, eBuffer_Fixed, 1);
    GetIBuffer(b)->m_UsedSize = size;
    return b;
  }
  // Looks up the sound's mixer buffer id in the current context, so tests can check the rate, size
  // and data pointer the mixer actually got.
  static const ALbuffer* MixerBuffer(int soundId) {
    return alcGetCurrentContext()->FindBuffer(static_cast<ALuint>(Audio_GetSound(soundId)->m_mixerBuffer));
  }
  void TearDown() override {
    FreeAllBuffers();
    AudioCallWorld::TearDown();
  }
};
}  // namespace

TEST_F(BufferSounds, LengthFollowsFormatChannelsAndRate) {
  Start(ThreeWaves());
  const int b = FilledBuffer(176400);
  struct Case {
    int format, channels, rate;
    double seconds;
  };
  // The expected lengths fit bytes / (clamped rate × bytes per frame): for 176,400 bytes, format 1
  // with channels 1 at 500 Hz is raised to 1,000 Hz with 2 bytes a frame, giving 88.2 s, and
  // 96,000 Hz is lowered to 48,000.
  for (const Case& c : {Case{4, 1, 44100, 1.0}, Case{1, 0, 44100, 4.0}, Case{4, 2, 44100, 2.0},
                        Case{1, 1, 500, 88.2}, Case{4, 0, 96000, 176400.0 / 96000}}) {
    SCOPED_TRACE(std::to_string(c.format) + " " + std::to_string(c.channels) + " " + std::to_string(c.rate));
    const double id = CallReal("audio_create_buffer_sound", {double(b), double(c.format), double(c.rate), 0, 0,
                                                             double(c.channels)});
    // Buffer sound ids start at 100,000, so anything below that is a failed create.
    ASSERT_GE(id, 100000.0);
    EXPECT_NEAR(CallReal("audio_sound_length", {id}), c.seconds, 1e-4);
    // The rate handed to the mixer is clamped into 1,000..48,000 Hz, whatever the script asked
    // for.
    EXPECT_EQ(MixerBuffer(static_cast<int>(id))->frequency, std::clamp(c.rate, 1000, 48000));
  }
  // Each of the five successful creates raises the in-use count, and none is freed inside the
  // loop.
  EXPECT_EQ(GetIBuffer(b)->m_InUseCount, 5);
}

TEST_F(BufferSounds, OffsetAndLengthSelectBytesPlayedInPlace) {
  Start(ThreeWaves());
  const int b = FilledBuffer(1000);
  // Offset 100 with length 0 takes the rest of the used bytes: 1,000 − 100 = 900.
  const double id = CallReal("audio_create_buffer_sound", {double(b), 1, 8000, 100, 0, 0});
  ASSERT_EQ(id, 100000.0);
  const ALbuffer* mixer = MixerBuffer(100000);
  EXPECT_EQ(mixer->size, 900);
  EXPECT_EQ(mixer->data, GetIBuffer(b)->m_pData + 100);  // not a copy

  consoles.debug.messages.clear();
  // Offset 900 plus length 200 needs 1,100 bytes, but only 1,000 are used, so the call fails with
  // -1.
  EXPECT_EQ(CallReal("audio_create_buffer_sound", {double(b), 1, 8000, 900, 200, 0}), -1.0);
  EXPECT_EQ(consoles.debug.All(),
            "audio_create_buffer_sound: not enough data in buffer to create sound with offset 900 length 200");
  consoles.debug.messages.clear();
  EXPECT_EQ(CallReal("audio_create_buffer_sound", {77, 1, 8000, 0, 0, 0}), -1.0);
  EXPECT_EQ(consoles.debug.All(), "audio_create_buffer_sound: Invalid buffer id: 77\n");
  consoles.debug.messages.clear();
  const int empty = CreateBuffer(16, eBuffer_Fixed, 1);
  GetIBuffer(empty)->m_UsedSize = 0;
  EXPECT_EQ(CallReal("audio_create_buffer_sound", {double(empty), 1, 8000, 0, 0, 0}), -1.0);
  EXPECT_EQ(consoles.debug.All(),
            "audio_create_buffer_sound: not queueing data, buffer " + std::to_string(empty) + " is empty\n");
}

// Format and channel errors go to the release console as shown errors, and the call still returns
// -1 instead of halting the game.
TEST_F(BufferSounds, FormatAndChannelErrorsAreShownAndTheGameGoesOn) {
  Start(ThreeWaves());
  const int b = FilledBuffer(100);
  // Resets the error state before the test; it is reset again at the end so later tests do not
  // inherit these errors.
  INITIALIZE_Code_Error();
  // Keeps the error from opening a window, so the text lands only in the release console.
  g_fNoErrorWindow = true;
  consoles.release.messages.clear();
  EXPECT_EQ(CallReal("audio_create_buffer_sound", {double(b), 2, 8000, 0, 0, 0}), -1.0);
  EXPECT_EQ(CallReal("audio_create_buffer_sound", {double(b), 1, 8000, 0, 0, 3}), -1.0);
  EXPECT_EQ(consoles.release.All(),
            "ERROR!!! :: audio_create_buffer_sound: unsupported format (use buffer_u8,buffer_s16)\n"
            "ERROR!!! :: audio_create_buffer_sound: channels should be audio_mono, audio_stereo, or audio_3d\n");
  // Refused creates never take a hold on the buffer.
  EXPECT_EQ(GetIBuffer(b)->m_InUseCount, 0);
  INITIALIZE_Code_Error();
}

TEST_F(BufferSounds, FreeingStopsItsVoicesAndReleasesTheBuffer) {
  Start(ThreeWaves());
  const int b = FilledBuffer(16000);
  const double id = CallReal("audio_create_buffer_sound", {double(b), 4, 8000, 0, 0, 0});
  ASSERT_EQ(id, 100000.0);
  EXPECT_EQ(CallReal("audio_exists", {id}), 1.0);
  EXPECT_EQ(GetIBuffer(b)->m_InUseCount, 1);
  const double voice = CallReal("audio_play_sound", {id, 1, 0});
  ASSERT_GT(voice, 0.0);
  EXPECT_EQ(CallReal("audio_is_playing", {voice}), 1.0);

  // Freeing returns 1, stops the sound's voices and drops the buffer's in-use count. A second free
  // of the same id returns 0.
  EXPECT_EQ(CallReal("audio_free_buffer_sound", {id}), 1.0);
  EXPECT_EQ(CallReal("audio_is_playing", {voice}), 0.0);
  EXPECT_EQ(CallReal("audio_exists", {id}), 0.0);
  EXPECT_EQ(GetIBuffer(b)->m_InUseCount, 0);
  EXPECT_EQ(CallReal("audio_free_buffer_sound", {id}), 0.0);
  // The freed slot is taken again.
  EXPECT_EQ(CallReal("audio_create_buffer_sound", {double(b), 4, 8000, 0, 0, 0}), 100000.0);
}
