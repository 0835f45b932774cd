// Routing of source channels to output slots and the gain-ramped accumulation of one source.
#include <cmath>

#include "audio/mixer/mixer.h"

namespace {
// Smallest ramp step worth gliding, and the gain below which a route adds nothing.
constexpr float kRampEpsilon = 1.1920929e-7f;
constexpr float kSilentGain = 0.001f;

// Stereo routing by output slot: [channels][left or right][slot].
float StereoBySlot(int channel, int outputChannels, int slot) {
  const bool left = channel == 0;
  switch (outputChannels) {
    case 1:
      return slot == 0 ? 0.5f : 0.0f;
    case 2:
      return slot == (left ? 0 : 1) ? 1.0f : 0.0f;
    case 4:
      return (slot % 2) == (left ? 0 : 1) ? 1.0f : 0.0f;
    case 6:
      if (slot == 2 || slot == 3) return 0.5f;
      return slot == (left ? 0 : 1) || slot == (left ? 4 : 5) ? 1.0f : 0.0f;
    case 8:
      if (slot == 2 || slot == 3) return 0.5f;
      return slot == (left ? 0 : 1) || slot == (left ? 4 : 5) || slot == (left ? 6 : 7) ? 1.0f : 0.0f;
    default:
      return 0.0f;
  }
}

// Seven-channel outputs order their slots differently per back end, so a stereo source is routed by the
// speaker each slot carries.
float StereoBySpeaker(int channel, Channel speaker) {
  const bool left = channel == 0;
  switch (speaker) {
    case FRONT_LEFT:
    case SIDE_LEFT:
      return left ? 1.0f : 0.0f;
    case FRONT_RIGHT:
    case SIDE_RIGHT:
      return left ? 0.0f : 1.0f;
    case FRONT_CENTER:
    case LFE:
      return 0.5f;
    default:
      return 0.0f;
  }
}
}  // namespace

float get_stereo_mix_gain(int channel, int outputChannels, int slot, const Channel* speakerMap) {
  if (channel < 0 || channel > 1 || slot < 0 || slot >= outputChannels) return 0.0f;
  if (outputChannels == 7) return StereoBySpeaker(channel, speakerMap[slot]);
  return StereoBySlot(channel, outputChannels, slot);
}

float get_mix_gain(int sourceChannels, int channel, int outputChannels, int slot, const Channel* speakerMap) {
  if (sourceChannels == 1) return 1.0f;
  if (sourceChannels == 2) return get_stereo_mix_gain(channel, outputChannels, slot, speakerMap);
  return 0.0f;
}

void Mix(int sourceChannels, const float* input, int outputChannels, float* output, float* current,
         const float* target, int rampFrames, int firstFrame, int frames, const Channel* speakerMap) {
  float* base = output + static_cast<ptrdiff_t>(firstFrame) * outputChannels;
  const int slots = outputChannels < MAXCHANNELS ? outputChannels : MAXCHANNELS;
  for (int i = 0; i < sourceChannels; ++i) {
    const float* in = input + i;
    // Per slot: the ramp (added here, slot by slot), then the constant gain from the ramp's end on.
    float gain[MAXCHANNELS];
    int from[MAXCHANNELS];
    bool sameStart = true;
    for (int j = 0; j < slots; ++j) {
      gain[j] = 0.0f;
      from[j] = 0;
      const float m = get_mix_gain(sourceChannels, i, outputChannels, j, speakerMap);
      if (m == 0.0f) continue;
      float* out = base + j;
      float e = current[j] * m;
      const float step = rampFrames > 0 ? (target[j] * m - e) / static_cast<float>(rampFrames) : 0.0f;
      if (std::fabs(step) > kRampEpsilon) {
        const int rampEnd = rampFrames < frames ? rampFrames : frames;
        for (int k = 0; k < rampEnd; ++k) {
          out[static_cast<ptrdiff_t>(k) * outputChannels] += in[static_cast<ptrdiff_t>(k) * sourceChannels] * e;
          e += step;
        }
        // The slot's running gain is updated in place: a second source channel feeding this slot starts
        // where this one left off.
        if (rampFrames <= frames) e = target[j];
        current[j] = e;
        from[j] = rampEnd;
      }
      if (std::fabs(e) > kSilentGain) gain[j] = e;  // gains of 0.001 or less add nothing
    }
    for (int j = 0; j < slots; ++j) sameStart = sameStart && from[j] == from[0] && gain[j] != 0.0f;
    if (sameStart) {
      // One pass over the frames for every slot (the usual case: every slot audible, no ramp anywhere).
      const int k0 = slots > 0 ? from[0] : frames;
      if (outputChannels == 2 && sourceChannels == 1) {
        const float g0 = gain[0];
        const float g1 = gain[1];
        for (int k = k0; k < frames; ++k) {
          const float v = input[k];
          base[2 * k] += v * g0;
          base[2 * k + 1] += v * g1;
        }
      } else if (outputChannels == 2) {
        const float g0 = gain[0];
        const float g1 = gain[1];
        for (int k = k0; k < frames; ++k) {
          const float v = in[static_cast<ptrdiff_t>(k) * sourceChannels];
          base[2 * k] += v * g0;
          base[2 * k + 1] += v * g1;
        }
      } else {
        for (int k = k0; k < frames; ++k) {
          const float v = in[static_cast<ptrdiff_t>(k) * sourceChannels];
          float* out = base + static_cast<ptrdiff_t>(k) * outputChannels;
          for (int j = 0; j < slots; ++j) out[j] += v * gain[j];
        }
      }
      continue;
    }
    for (int j = 0; j < slots; ++j) {
      if (gain[j] == 0.0f) continue;
      float* out = base + j;
      for (int k = from[j]; k < frames; ++k)
        out[static_cast<ptrdiff_t>(k) * outputChannels] += in[static_cast<ptrdiff_t>(k) * sourceChannels] * gain[j];
    }
  }
}
