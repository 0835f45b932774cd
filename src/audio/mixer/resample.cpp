// The six resamplers: buffer samples to float at the device rate, with a 14-bit fixed-point position.
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "audio/mixer/mixer.h"

namespace {
constexpr int kFractionBits = 14;
constexpr int64_t kFractionMask = (1 << kFractionBits) - 1;
constexpr float kFractionScale = 1.0f / 16384.0f;

inline float ToFloat(uint8_t v) { return (static_cast<int>(v) - 128) * (1.0f / 128.0f); }
inline float ToFloat(int16_t v) { return v * (1.0f / 32768.0f); }
inline float ToFloat(float v) { return v; }

// Samples are read bytewise: a WAVE image may place its data at any alignment.
template <typename Sample>
inline float Load(const uint8_t* p) {
  Sample v;
  std::memcpy(&v, p, sizeof v);
  return ToFloat(v);
}

// Moves a position at or past the end of its buffer on: a looping source wraps inside its buffer, any
// other continues in the queue successor. A successor of another sample layout ends the data for this
// block (its own resampler takes over after the advance). False when the data has run out.
bool WrapPosition(const ALbuffer** buffer, int64_t* position, bool looping) {
  while (*position >= (*buffer)->frameCount) {
    const ALbuffer* b = *buffer;
    const int64_t overflow = *position - b->frameCount;
    if (looping) {
      const int64_t loopLength = b->frameCount - b->loopStart;
      if (loopLength <= 0) return false;
      *position = b->loopStart + overflow % loopLength;
      return true;
    }
    const ALbuffer* next = b->queueNext;
    if (next == nullptr || next->format != b->format) return false;
    *buffer = next;
    *position = next->loopStart + overflow;
  }
  return true;
}

// Four frames at a time of an interpolating 16-bit mono run (every frame's next sample inside the buffer).
// Each lane computes exactly what the one-frame loop computes. Returns the frames written; *acc advances.
int64_t RunMono16(float* out, int64_t run, const uint8_t* data, int64_t position, int64_t* acc, int64_t step) {
#if defined(__SSE2__)
  const __m128 sampleScale = _mm_set1_ps(1.0f / 32768.0f);
  const __m128 fractionScale = _mm_set1_ps(kFractionScale);
  const __m128 one = _mm_set1_ps(1.0f);
  int64_t a = *acc;
  int64_t k = 0;
  for (; k + 4 <= run; k += 4) {
    // The sample and the next one side by side in each lane (little-endian: the sample in the low half).
    auto pair = [&](int64_t at) {
      int32_t p;
      std::memcpy(&p, data + (position + (at >> kFractionBits)) * 2, 4);
      return p;
    };
    auto fraction = [](int64_t at) { return static_cast<int32_t>(at & kFractionMask); };
    const int64_t a1 = a + step;
    const int64_t a2 = a1 + step;
    const int64_t a3 = a2 + step;
    const __m128i v = _mm_set_epi32(pair(a3), pair(a2), pair(a1), pair(a));
    const __m128i fractions = _mm_set_epi32(fraction(a3), fraction(a2), fraction(a1), fraction(a));
    a = a3 + step;
    const __m128 s0 = _mm_mul_ps(_mm_cvtepi32_ps(_mm_srai_epi32(_mm_slli_epi32(v, 16), 16)), sampleScale);
    const __m128 s1 = _mm_mul_ps(_mm_cvtepi32_ps(_mm_srai_epi32(v, 16)), sampleScale);
    const __m128 f =
        _mm_mul_ps(_mm_cvtepi32_ps(fractions), fractionScale);
    _mm_storeu_ps(out + k, _mm_add_ps(_mm_mul_ps(s0, _mm_sub_ps(one, f)), _mm_mul_ps(s1, f)));
  }
  *acc = a;
  return k;
#else
  (void)out, (void)run, (void)data, (void)position, (void)acc, (void)step;
  return 0;
#endif
}

template <typename Sample, int Channels, bool Interpolate>
int Resample(float* out, int frames, const ALbuffer* buffer, const ALsource* source, const ALCdevice_struct* device) {
  const int64_t step = SourceStep(source, buffer, device);
  const bool looping = source->looping;
  int64_t position = source->sampleOffset;
  int64_t fraction = source->fraction;
  if (!WrapPosition(&buffer, &position, looping)) return 0;
  constexpr int64_t kFrameBytes = static_cast<int64_t>(sizeof(Sample)) * Channels;
  const uint8_t* data = static_cast<const uint8_t*>(buffer->data);
  int64_t frameCount = buffer->frameCount;
  bool first = true;
  int i = 0;
  while (i < frames) {
    if (position + 1 < frameCount) {
      // Inside the buffer the next sample is simply the following one. The run's length is known ahead, so
      // each frame's position derives from one running sum and the frames do not wait on each other.
      const int64_t room = (frameCount - 1 - position) * 16384 - fraction;  // > 0
      int64_t run = step > 0 ? (room + step - 1) / step : frames - i;
      if (run > frames - i) run = frames - i;
      int64_t acc = fraction;
      int64_t k = 0;
      if constexpr (std::is_same_v<Sample, int16_t> && Channels == 1) k = RunMono16(out, run, data, position, &acc, step);
      out += k;
      for (; k < run; ++k) {
        const uint8_t* s0 = data + (position + (acc >> kFractionBits)) * kFrameBytes;
        if constexpr (Interpolate) {
          const float f = static_cast<float>(acc & kFractionMask) * kFractionScale;
          for (int c = 0; c < Channels; ++c)
            out[c] = Load<Sample>(s0 + c * sizeof(Sample)) * (1.0f - f) +
                     Load<Sample>(s0 + kFrameBytes + c * sizeof(Sample)) * f;
        } else {
          for (int c = 0; c < Channels; ++c) out[c] = Load<Sample>(s0 + c * sizeof(Sample));
        }
        out += Channels;
        acc += step;
      }
      i += static_cast<int>(run);
      position += acc >> kFractionBits;
      fraction = acc & kFractionMask;
    } else {
      // The last frame of the buffer: the next sample is the loop start of a looping source (never the
      // next queued buffer), else the sample itself; before the first frame only a sample inside the buffer
      // counts.
      const uint8_t* s0 = data + position * kFrameBytes;
      const uint8_t* s1 = looping && !first ? data + buffer->loopStart * kFrameBytes : s0;
      const float f = static_cast<float>(fraction) * kFractionScale;
      for (int c = 0; c < Channels; ++c) {
        const float v0 = Load<Sample>(s0 + c * sizeof(Sample));
        out[c] = Interpolate ? v0 * (1.0f - f) + Load<Sample>(s1 + c * sizeof(Sample)) * f : v0;
      }
      out += Channels;
      ++i;
      fraction += step;
      position += fraction >> kFractionBits;
      fraction &= kFractionMask;
    }
    first = false;
    if (position >= frameCount) {
      // The frame during whose step the data ran out is written but not counted.
      if (!WrapPosition(&buffer, &position, looping)) return i - 1;
      data = static_cast<const uint8_t*>(buffer->data);
      frameCount = buffer->frameCount;
    }
  }
  return frames;
}
}  // namespace

int32_t SourceStep(const ALsource* source, const ALbuffer* buffer, const ALCdevice_struct* device) {
  const float step = static_cast<float>(buffer->frequency) * (source->pitch * source->pitchFactor) /
                     static_cast<float>(device->frequency) * 16384.0f;
  if (!(step >= 0.0f)) return 0;
  if (!(step < 2147483520.0f)) return INT32_MAX;
  return static_cast<int32_t>(step);
}

int ResampleMono8BitToFloat(float* o, int n, const ALbuffer* b, const ALsource* s, const ALCdevice_struct* d) {
  return Resample<uint8_t, 1, false>(o, n, b, s, d);
}
int ResampleMono16BitToFloat(float* o, int n, const ALbuffer* b, const ALsource* s, const ALCdevice_struct* d) {
  return Resample<int16_t, 1, true>(o, n, b, s, d);
}
int ResampleMonoFloatToFloat(float* o, int n, const ALbuffer* b, const ALsource* s, const ALCdevice_struct* d) {
  return Resample<float, 1, true>(o, n, b, s, d);
}
int ResampleStereo8BitToFloat(float* o, int n, const ALbuffer* b, const ALsource* s, const ALCdevice_struct* d) {
  return Resample<uint8_t, 2, true>(o, n, b, s, d);
}
int ResampleStereo16BitToFloat(float* o, int n, const ALbuffer* b, const ALsource* s, const ALCdevice_struct* d) {
  return Resample<int16_t, 2, true>(o, n, b, s, d);
}
int ResampleStereoFloatToFloat(float* o, int n, const ALbuffer* b, const ALsource* s, const ALCdevice_struct* d) {
  return Resample<float, 2, true>(o, n, b, s, d);
}

const ResampleFunction g_convertResampleFunct[3][5] = {
    {nullptr, nullptr, nullptr, nullptr, nullptr},
    {nullptr, ResampleMono8BitToFloat, ResampleMono16BitToFloat, nullptr, ResampleMonoFloatToFloat},
    {nullptr, ResampleStereo8BitToFloat, ResampleStereo16BitToFloat, nullptr, ResampleStereoFloatToFloat},
};
