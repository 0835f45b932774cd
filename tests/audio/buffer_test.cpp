// Buffers: generation, sample data checks, queries, owned data and the format helpers.
#include "audio/mixer/al_format.h"
#include "core/memory_manager.h"
#include "mixer_fixture.h"

using BufferTest = MixerContextTest;

// Buffer names count up from 1 and are never handed out again after deletion: once 2 is deleted,
// the next name is 4. Name 0 is never a buffer.
TEST_F(BufferTest, IdsCountFromOneAndDataIsNotCopied) {
  ALuint ids[3];
  alGenBuffers(3, ids);
  EXPECT_EQ(ids[0], 1u);
  EXPECT_EQ(ids[2], 3u);
  EXPECT_EQ(alIsBuffer(2), AL_TRUE);
  EXPECT_EQ(alIsBuffer(0), AL_FALSE);
  alDeleteBuffers(1, &ids[1]);
  EXPECT_EQ(alIsBuffer(2), AL_FALSE);
  ALuint next;
  alGenBuffers(1, &next);
  EXPECT_EQ(next, 4u);

  // 40 bytes of STEREO16 at 4 bytes a frame give 10 frames. The buffer keeps the caller's pointer,
  // so `samples` must outlive it.
  alBufferData(ids[0], AL_FORMAT_STEREO16, samples, 40, 22050);
  const ALbuffer* b = context->FindBuffer(ids[0]);
  EXPECT_EQ(b->data, samples);
  EXPECT_EQ(b->frameCount, 10);
  EXPECT_EQ(b->bytesPerFrame, 4);
  // The buffer answers "test" as its name before any alBufferDebugName call.
  EXPECT_STREQ(b->DebugName(), "test");
  ALint v = 0;
  alGetBufferi(ids[0], AL_BITS, &v);
  EXPECT_EQ(v, 16);
  alGetBufferi(ids[0], AL_CHANNELS, &v);
  EXPECT_EQ(v, 2);
  alGetBufferi(ids[0], AL_SIZE, &v);
  EXPECT_EQ(v, 40);
  alGetBufferi(ids[0], AL_FREQUENCY, &v);
  EXPECT_EQ(v, 22050);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  alBufferDebugName(ids[0], "shot");
  EXPECT_STREQ(b->DebugName(), "shot");
}

// Each refused fill sets the error and leaves the buffer without data.
TEST_F(BufferTest, BufferDataRefusesBadSizesAndFormats) {
  ALuint id;
  alGenBuffers(1, &id);
  struct Case {
    ALenum format;
    ALsizei size;
    ALenum error;
  };
  // STEREO16 needs multiples of 4 bytes, so 6 fails. STEREO_DOUBLE_EXT frames are 16 bytes, so 8
  // fails. QUAD16 is a known layout that buffer data still refuses.
  const Case cases[] = {
      {AL_FORMAT_STEREO16, 6, AL_INVALID_VALUE},       {AL_FORMAT_QUAD16, 8, AL_INVALID_ENUM},
      {AL_FORMAT_MONO16, 0, AL_INVALID_VALUE},         {AL_FORMAT_MONO16, -2, AL_INVALID_VALUE},
      {AL_FORMAT_STEREO_DOUBLE_EXT, 8, AL_INVALID_VALUE}, {0x1207, 8, AL_INVALID_ENUM},
  };
  for (const Case& c : cases) {
    alBufferData(id, c.format, samples, c.size, 44100);
    EXPECT_EQ(alGetError(), c.error) << std::hex << c.format << " " << c.size;
    EXPECT_EQ(context->FindBuffer(id)->data, nullptr);
  }
  // An unknown buffer name gives AL_INVALID_NAME for both filling and querying.
  alBufferData(77, AL_FORMAT_MONO16, samples, 2, 44100);
  EXPECT_EQ(alGetError(), AL_INVALID_NAME);
  ALint v = 5;
  alGetBufferi(77, AL_SIZE, &v);
  EXPECT_EQ(alGetError(), AL_INVALID_NAME);
  alGetBufferi(id, AL_SIZE, nullptr);
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
  // A parameter that buffers do not answer gives AL_INVALID_ENUM and leaves the output at its old
  // value of 5.
  alGetBufferi(id, AL_GAIN, &v);
  EXPECT_EQ(alGetError(), AL_INVALID_ENUM);
  EXPECT_EQ(v, 5);
}

// alBufferMarkNeedsFreed hands the block to the buffer. ids[0] is released by the delete, and
// ids[1] by the context's teardown.
TEST_F(BufferTest, OwnedDataIsFreedWithTheBuffer) {
  // LeakSanitizer reports the blocks if deletion or context destruction does not free them.
  ALuint ids[2];
  alGenBuffers(2, ids);
  for (ALuint id : ids) {
    void* block = MemoryManager::Alloc(64, MX_TAG, true);
    alBufferData(id, AL_FORMAT_MONO8, block, 64, 8000);
    alBufferMarkNeedsFreed(id);
    alBufferDebugName(id, "owned");
  }
  alDeleteBuffers(1, &ids[0]);
  // A deleted source stays on the free list, so its release is left to context destruction.
  ALuint source = NewSource();
  alDeleteSources(1, &source);  // left on the free list for the context to free
}

TEST(FormatHelpers, ChannelsAndBytesPerSample) {
  struct Case {
    ALenum format;
    int channels;
    int bytes;
  };
  const Case cases[] = {{AL_FORMAT_MONO8, 1, 1},          {AL_FORMAT_STEREO16, 2, 2},
                        {AL_FORMAT_QUAD32, 4, 4},          {AL_FORMAT_51CHN8, 6, 1},
                        {AL_FORMAT_61CHN16, 7, 2},         {AL_FORMAT_71CHN32, 8, 4},
                        {AL_FORMAT_QUAD16_LOKI, 4, 2},     {AL_FORMAT_STEREO_FLOAT32, 2, 4},
                        {AL_FORMAT_MONO_DOUBLE_EXT, 1, 8}, {0x1207, 0, 0},
                        {0x1209, 0, 0},                    {0, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(channelsFromFormat(c.format), c.channels) << std::hex << c.format;
    EXPECT_EQ(bytesFromFormat(c.format), c.bytes) << std::hex << c.format;
  }
  // Fill sizes must be whole frames: 6 bytes is not a multiple of STEREO16's 4, while 16 bytes is
  // two 8-byte QUAD16 frames.
  EXPECT_EQ(CheckBufferFill(AL_FORMAT_STEREO16, 6), AL_INVALID_VALUE);
  EXPECT_EQ(CheckBufferFill(AL_FORMAT_QUAD16, 16), AL_NO_ERROR);
}

// Unsigned 8-bit input is centred on 128, so 0, 128 and 255 map to -1, 0 and 1. Signed 16-bit
// extremes map to ±1. Doubles are narrowed without clamping, so -2.0 stays -2.0.
TEST(FormatHelpers, SampleConversionToFloat) {
  const uint8_t u8[] = {0, 128, 255};
  const int16_t s16[] = {-32768, 0, 32767};
  const double f64[] = {0.25, -2.0};
  float out[3];
  ASSERT_TRUE(ConvertSamplesToFloat(out, u8, 3, 1));
  EXPECT_EQ(out[0], -1.0f);
  EXPECT_EQ(out[1], 0.0f);
  EXPECT_EQ(out[2], 1.0f);
  ASSERT_TRUE(ConvertSamplesToFloat(out, s16, 3, 2));
  EXPECT_EQ(out[0], -1.0f);
  EXPECT_EQ(out[2], 1.0f);
  ASSERT_TRUE(ConvertSamplesToFloat(out, f64, 2, 8));
  EXPECT_EQ(out[1], -2.0f);
  // A sample size of 3 bytes is not handled, and the call returns false.
  EXPECT_FALSE(ConvertSamplesToFloat(out, u8, 1, 3));
}
