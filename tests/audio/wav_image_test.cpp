// WAVE images in memory become buffers over their own data.
#include <algorithm>
#include <memory>

#include "audio/mixer/memory_stream.h"
#include "audio/mixer/wav_image.h"
#include "mixer_fixture.h"
#include "support/recording_console.h"
#include "wav_builder.h"

using WavImageTest = MixerContextTest;

namespace {
// One table row holds the image and the format, frame count and sample offset the loader should
// produce.
struct WavCase {
  const char* name;
  std::vector<uint8_t> image;
  ALenum format;    // AL_NONE: the loader returns 0
  ALsizei frames;
  size_t dataAt;    // offset of the samples in the image
};

std::vector<WavCase> Cases() {
  std::vector<WavCase> cases;
  // The header is 12 bytes (RIFF, size, WAVE) and the fmt chunk is 8 + 16, so the data body starts
  // at 44. 400 bytes of 4-byte stereo 16-bit frames make 100 frames.
  cases.push_back({"canonical 16-bit stereo", WavBuilder().Format(1, 2, 44100, 16).Data(400).bytes,
                   AL_FORMAT_STEREO16, 100, 44});
  // The three-byte LIST body gets one pad byte: 36 + 8 + 3 + 1 = 48, and the data header brings
  // the samples to 56. Mono 8-bit frames are one byte each, so 10 bytes are 10 frames.
  cases.push_back({"odd LIST chunk skipped with its pad",
                   WavBuilder().Format(1, 1, 22050, 8).Chunk("LIST", {1, 2, 3}).Data(10).bytes, AL_FORMAT_MONO8, 10,
                   56});
  // Two extra fmt bytes move the data to 38 + 8 = 46, and 8 bytes of 2-byte frames are 4 frames.
  cases.push_back({"18-byte fmt", WavBuilder().Format(1, 1, 8000, 16, 2).Data(8).bytes, AL_FORMAT_MONO16, 4, 46});
  cases.push_back({"8-bit stereo", WavBuilder().Format(1, 2, 8000, 8).Data(6).bytes, AL_FORMAT_STEREO8, 3, 44});
  cases.push_back({"float samples", WavBuilder().Format(3, 1, 44100, 32).Data(8).bytes, AL_NONE, 0, 0});
  cases.push_back({"24-bit", WavBuilder().Format(1, 1, 44100, 24).Data(6).bytes, AL_NONE, 0, 0});
  cases.push_back({"32-bit mono", WavBuilder().Format(1, 1, 44100, 32).Data(8).bytes, AL_NONE, 0, 0});
  cases.push_back({"three channels", WavBuilder().Format(1, 3, 44100, 16).Data(6).bytes, AL_NONE, 0, 0});
  cases.push_back({"fmt shorter than 16", WavBuilder().Chunk("fmt ", std::vector<uint8_t>(14)).Data(4).bytes,
                   AL_NONE, 0, 0});
  cases.push_back({"data before fmt", WavBuilder().Data(4).Format(1, 1, 8000, 16).bytes, AL_NONE, 0, 0});
  cases.push_back({"no data chunk", WavBuilder().Format(1, 1, 8000, 16).bytes, AL_NONE, 0, 0});
  cases.push_back({"ends inside a chunk header", WavBuilder().Format(1, 1, 8000, 16).Raw({'d', 'a', 't'}).bytes,
                   AL_NONE, 0, 0});
  cases.push_back({"skipped chunk runs past the end",
                   WavBuilder().Format(1, 1, 8000, 16).Chunk("junk", {1, 2}, 100).bytes, AL_NONE, 0, 0});
  cases.push_back({"not RIFF", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, AL_NONE, 0, 0});
  cases.push_back({"not WAVE", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, AL_NONE, 0, 0});
  cases.push_back({"three bytes", {'R', 'I', 'F'}, AL_NONE, 0, 0});
  // A "data" length past the image: only the whole frames present are used.
  cases.push_back({"data longer than the image", WavBuilder().Format(1, 2, 44100, 16).Data(10, 4000).bytes,
                   AL_FORMAT_STEREO16, 2, 44});
  // Three bytes are less than one 4-byte stereo 16-bit frame.
  cases.push_back({"data past the image with no whole frame", WavBuilder().Format(1, 2, 44100, 16).Data(3, 4000).bytes,
                   AL_NONE, 0, 0});
  return cases;
}
}  // namespace

TEST_F(WavImageTest, ImagesTable) {
  for (const WavCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // An exactly sized copy, so AddressSanitizer sees any read past the image.
    std::unique_ptr<uint8_t[]> image(new uint8_t[c.image.size()]);
    std::copy(c.image.begin(), c.image.end(), image.get());
    ConsoleRecording consoles;
    // A new buffer should take the context's next id as it stood before the call.
    const ALsizei buffersBefore = static_cast<ALsizei>(context->nextBufferId);
    ALuint id = alutCreateBufferFromFileImage(image.get(), static_cast<ALsizei>(c.image.size()));
    // Every refused image gives id 0 and writes nothing to either console. alGetError clears any
    // pending error so the next row starts without one.
    if (c.format == AL_NONE) {
      EXPECT_EQ(id, 0u);
      EXPECT_TRUE(consoles.debug.messages.empty());
      EXPECT_TRUE(consoles.release.messages.empty());
      alGetError();
      continue;
    }
    ASSERT_NE(id, 0u);
    EXPECT_EQ(id, static_cast<ALuint>(buffersBefore));
    const ALbuffer* b = context->FindBuffer(id);
    EXPECT_EQ(b->format, c.format);
    EXPECT_EQ(b->frameCount, c.frames);
    // The buffer points into the exact-size copy at the data offset, so that copy must outlive the
    // buffer.
    EXPECT_EQ(b->data, image.get() + c.dataAt);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    alDeleteBuffers(1, &id);
  }
}

TEST_F(WavImageTest, UnsupportedLayoutLeavesNoBuffer) {
  const std::vector<uint8_t> image = WavBuilder().Format(1, 1, 44100, 24).Data(6).bytes;
  EXPECT_EQ(alutCreateBufferFromFileImage(image.data(), static_cast<ALsizei>(image.size())), 0u);
  // No buffer exists under id 1 afterward, so the refused image left nothing allocated.
  EXPECT_EQ(alIsBuffer(1), AL_FALSE);
}

TEST_F(WavImageTest, RawPcmBuffers) {
  // The second argument is a byte count: 8 bytes of 2-channel 16-bit audio are two whole frames,
  // while 6 bytes are not. Three channels and 24 bits are both refused.
  ALuint id = OpenALBufferData(samples, 8, 2, 16, 32000);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(context->FindBuffer(id)->format, AL_FORMAT_STEREO16);
  EXPECT_EQ(OpenALBufferData(samples, 8, 3, 16, 32000), 0u);
  EXPECT_EQ(OpenALBufferData(samples, 8, 1, 24, 32000), 0u);
  EXPECT_EQ(OpenALBufferData(samples, 6, 2, 16, 32000), 0u);  // not whole frames
}

// Reads are little-endian, so bytes 1, 2 give 0x0201. With 4 bytes left, a 5-byte skip or read
// fails without moving, so the U32 still reads bytes 3 to 6 as 0x06050403. At the end a U16 read
// fails but a zero-byte skip succeeds.
TEST(MemoryStream, ReadsAndSkipsThatOverrunMoveNothing) {
  const uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
  MemoryStream s;
  MemoryStreamInit(&s, sizeof bytes, bytes);
  uint16_t v16 = 0;
  uint32_t v32 = 0;
  ASSERT_TRUE(MemoryStreamReadU16(&s, &v16));
  EXPECT_EQ(v16, 0x0201);
  uint8_t five[5];
  EXPECT_FALSE(MemoryStreamSkip(&s, 5));
  EXPECT_FALSE(MemoryStreamRead(&s, five, 5));
  ASSERT_TRUE(MemoryStreamReadU32(&s, &v32));  // the failed calls moved nothing
  EXPECT_EQ(v32, 0x06050403u);
  EXPECT_TRUE(MemoryStreamAtEOF(&s));
  EXPECT_FALSE(MemoryStreamReadU16(&s, &v16));
  EXPECT_TRUE(MemoryStreamSkip(&s, 0));
}
