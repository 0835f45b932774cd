// The resamplers against a frame-by-frame reference of the resampling rules, over a table of formats,
// pitches, loops, queues and start positions.
#include <cstring>

#include "mixing_fixture.h"

namespace {
// SampleAt returns one channel of one interleaved frame as a float. 8-bit data is unsigned, with
// 128 as zero and a divisor of 128. 16-bit data is signed and divided by 32768. Any other width is
// read as a 4-byte float. Example: stereo 16-bit, frame 3, channel 1 starts at byte (3*2+1)*2 =
// 14.
float SampleAt(const ALbuffer* b, int64_t frame, int channel) {
  const int channels = channelsFromFormat(b->format);
  const int bytes = bytesFromFormat(b->format);
  const uint8_t* p = static_cast<const uint8_t*>(b->data) + (frame * channels + channel) * bytes;
  if (bytes == 1) return (static_cast<int>(*p) - 128) / 128.0f;
  if (bytes == 2) {
    int16_t v;
    // Copying through memcpy reads the value without needing the byte pointer to be aligned for
    // int16_t.
    std::memcpy(&v, p, 2);
    return v / 32768.0f;
  }
  float v;
  std::memcpy(&v, p, 4);
  return v;
}

// One frame at a time, exactly as the rules read.
int Reference(float* out, int frames, const ALbuffer* b, const ALsource* s, const ALCdevice_struct* device) {
  // The position is a whole frame plus a 14-bit fraction, where 16384 is one frame. Each output
  // frame mixes frames pos and pos+1 by frac/16384. Mono 8-bit takes s0 as it is.
  const int channels = channelsFromFormat(b->format);
  const bool interpolate = b->format != AL_FORMAT_MONO8;
  const int64_t step = SourceStep(s, b, device);
  int64_t pos = s->sampleOffset;
  int64_t frac = s->fraction;
  for (int i = 0; i < frames; ++i) {
    const float f = static_cast<float>(frac) / 16384.0f;
    for (int c = 0; c < channels; ++c) {
      const float s0 = SampleAt(b, pos, c);
      float s1 = s0;
      // At the last frame, a looping source reads the next sample from loopStart, but only after
      // the first output frame. Otherwise s1 stays s0 and the sample is held, and that includes a
      // queued next buffer.
      if (pos + 1 < b->frameCount)
        s1 = SampleAt(b, pos + 1, c);
      else if (s->looping && i > 0)
        s1 = SampleAt(b, b->loopStart, c);
      out[i * channels + c] = interpolate ? s0 * (1.0f - f) + s1 * f : s0;
    }
    // Example: frac 10000 plus step 20000 gives 30000, which moves pos on by 30000 >> 14 = 1 and
    // leaves frac = 30000 & 16383 = 13616.
    frac += step;
    pos += frac >> 14;
    frac &= 16383;
    // The frames stepped past the end are carried into loopStart, either of this buffer when
    // looping or of the next queued buffer.
    if (pos >= b->frameCount) {
      const int64_t overflow = pos - b->frameCount;
      if (s->looping) {
        pos = b->loopStart + overflow;
      } else if (b->queueNext != nullptr) {
        b = b->queueNext;
        pos = b->loopStart + overflow;
      } else {
        // Returns i, the count of frames finished before the one during which the data ran out.
        // Frame i itself has already been written.
        return i;
      }
    }
  }
  return frames;
}
}  // namespace

TEST_F(MixingTest, ResamplersMatchTheFrameByFrameRules) {
  std::vector<uint8_t> bytes(4096);
  // The same pseudo-random bytes serve the 8-bit and 16-bit formats.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>((i * 37 + 11) ^ (i >> 3));
  std::vector<float> floats(512);
  // Values run from -1 to 1. For example, i = 1 gives (29 - 30) / 30.
  for (size_t i = 0; i < floats.size(); ++i) floats[i] = static_cast<float>(static_cast<int>(i * 29 % 61) - 30) / 30.0f;

  struct Format {
    ALenum format;
    const void* data;
  };
  const Format formats[] = {{AL_FORMAT_MONO8, bytes.data()},         {AL_FORMAT_MONO16, bytes.data()},
                            {AL_FORMAT_STEREO8, bytes.data()},       {AL_FORMAT_STEREO16, bytes.data()},
                            {AL_FORMAT_MONO_FLOAT32, floats.data()}, {AL_FORMAT_STEREO_FLOAT32, floats.data()}};
  const float pitches[] = {0.37f, 1.0f, 1.7f, 3.3f};
  const int frequencies[] = {22050, 44100, 48000};
  int cases = 0;
  for (const Format& fmt : formats) {
    const int frameSize = channelsFromFormat(fmt.format) * bytesFromFormat(fmt.format);
    for (int frequency : frequencies) {
      for (float pitch : pitches) {
        for (int mode = 0; mode < 3; ++mode) {  // 0 plain, 1 looping, 2 queue of two buffers
          // The buffers hold 61 and 37 frames, so start 60 lands on the first buffer's last frame.
          ALuint buffers[2] = {NewBuffer(fmt.data, 61 * frameSize, fmt.format, frequency),
                               NewBuffer(fmt.data, 37 * frameSize, fmt.format, frequency)};
          ALuint id = NewSource();
          if (mode == 2) {
            // Only mode 2 queues the second buffer. The other modes attach just the first, but
            // both buffers are still made and deleted.
            alSourceQueueBuffers(id, 2, buffers);
          } else {
            alSourcei(id, AL_BUFFER, static_cast<ALint>(buffers[0]));
          }
          alSourcei(id, AL_LOOPING, mode == 1 ? 1 : 0);
          alSourcef(id, AL_PITCH, pitch);
          ALsource* s = Source(id);
          for (int start : {0, 17, 60}) {
            s->sampleOffset = start;
            // The fractions come out as 0, 3587 and 12660, all below one frame (16384).
            s->fraction = start * 211 % 16384;
            // -7 lies outside the range of any sample or interpolation between samples, so a frame
            // written by only one side shows up as a mismatch.
            std::vector<float> expected(2 * 200, -7.0f);
            std::vector<float> actual(2 * 200, -7.0f);
            const int channels = channelsFromFormat(fmt.format);
            // The resamplers are indexed by channel count and bytes per sample.
            const ResampleFunction resample = g_convertResampleFunct[channels][bytesFromFormat(fmt.format)];
            // Reference takes the source as const and works on copies of its offset and fraction,
            // so the resampler starts from the same state.
            const int want = Reference(expected.data(), 200, s->currentBuffer, s, &device);
            const int got = resample(actual.data(), 200, s->currentBuffer, s, &device);
            ASSERT_EQ(got, want) << std::hex << fmt.format << std::dec << " " << frequency << " " << pitch << " mode "
                                 << mode << " start " << start;
            // Frames up to and including the one during which the data ran out are written.
            const size_t written = static_cast<size_t>(std::min(want + 1, 200) * channels);
            for (size_t k = 0; k < written; ++k)
              ASSERT_EQ(actual[k], expected[k]) << std::hex << fmt.format << std::dec << " pitch " << pitch << " mode "
                                                << mode << " start " << start << " sample " << k;
            ++cases;
          }
          alSourceStop(id);
          if (mode == 2) {
            ALuint out[2];
            alSourceUnqueueBuffers(id, 2, out);
          }
          // The buffer is detached from the source before both buffers are deleted.
          alSourcei(id, AL_BUFFER, 0);
          alDeleteSources(1, &id);
          alDeleteBuffers(2, buffers);
        }
      }
    }
  }
  // 6 formats × 3 frequencies × 4 pitches × 3 modes × 3 starts = 648 cases.
  EXPECT_EQ(cases, 6 * 3 * 4 * 3 * 3);
}
