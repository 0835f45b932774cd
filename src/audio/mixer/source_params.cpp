// Per-block gains and pitch factor of a source: distance attenuation, cone, gain limits, doppler shift and
// panning through the device's table. Everything is single precision except the exponent model.
#include <algorithm>
#include <cmath>

#include "audio/mixer/mixer.h"

namespace {
struct Vec {
  float x, y, z;
};
Vec Load(const float* v) { return {v[0], v[1], v[2]}; }
Vec Sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Length(Vec v) { return std::sqrt(Dot(v, v)); }
// A zero vector stays zero.
Vec Normalise(Vec v) {
  const float length = Length(v);
  if (length == 0.0f) return v;
  return {v.x / length, v.y / length, v.z / length};
}

// The listener's frame: x right, y up, z backwards.
struct Basis {
  Vec right, up, at;
  // The third axis is the negated projection on `at`, so a unit `at` perpendicular to `up` maps to
  // (0, 0, -1).
  Vec Express(Vec v) const { return {Dot(v, right), Dot(v, up), -Dot(v, at)}; }
};

Basis ListenerBasis(const ALCcontext_struct* context) {
  Basis b;
  b.at = Normalise(Load(context->listenerAt));
  b.up = Normalise(Load(context->listenerUp));
  // When at and up are parallel the cross product is zero and stays zero after Normalise, so every
  // listener-frame x becomes 0.
  b.right = Normalise(Cross(b.at, b.up));
  return b;
}

// ref 1, rolloff 1 and d 4 give 1 / (1 + 3) = 0.25. A non-positive ref or denominator yields 1
// instead of a division.
float InverseGain(float ref, float rolloff, float d) {
  const float denominator = ref + rolloff * (d - ref);
  return ref > 0.0f && denominator > 0.0f ? ref / denominator : 1.0f;
}
// d is capped at max even in the unclamped model, and the result is not held in [0, 1]. ref 1, max
// 11, rolloff 1 and d 6 give 1 - 5/10 = 0.5, while d 0 gives 1.1.
float LinearGain(float ref, float max, float rolloff, float d) {
  return max != ref ? 1.0f - rolloff * (std::min(d, max) - ref) / (max - ref) : 1.0f;
}
// Computed in double as (d / ref)^-rolloff: ref 2, rolloff 1 and d 8 give 0.25.
float ExponentGain(float ref, float rolloff, float d) {
  return ref > 0.0f && d > 0.0f ? static_cast<float>(std::pow(static_cast<double>(d) / ref, -static_cast<double>(rolloff)))
                                : 1.0f;
}

// The clamped models bound d to [ref, max] and give 1 when max < ref. An unknown model gives 1.
float Attenuation(const ALsource& s, float d) {
  const float ref = s.referenceDistance;
  const float max = s.maxDistance;
  const float r = s.rolloffFactor;
  const bool clampable = max >= ref;
  const float clamped = std::max(ref, std::min(d, max));
  switch (s.distanceModel) {
    case AL_INVERSE_DISTANCE: return InverseGain(ref, r, d);
    case AL_INVERSE_DISTANCE_CLAMPED: return ref > 0.0f && clampable ? InverseGain(ref, r, clamped) : 1.0f;
    case AL_LINEAR_DISTANCE: return LinearGain(ref, max, r, d);
    case AL_LINEAR_DISTANCE_CLAMPED: return clampable ? LinearGain(ref, max, r, clamped) : 1.0f;
    case AL_EXPONENT_DISTANCE: return ExponentGain(ref, r, d);
    case AL_EXPONENT_DISTANCE_CLAMPED: return clampable ? ExponentGain(ref, r, clamped) : 1.0f;
    default: return 1.0f;
  }
}

// The gain is 1 up to the inner angle, coneOuterGain past the outer angle, and linear between
// them. Inner 30, outer 90, outer gain 0.4 and angle 60 give 1 - 0.6 * 30/60 = 0.7. A zero
// direction, or a source at the listener, reads as 90 degrees.
float ConeGain(const ALsource& s, Vec direction, Vec towardsListener) {
  // The cosine is held inside [-1, 1] so rounding cannot make the angle NaN.
  const float cosine = std::max(-1.0f, std::min(1.0f, Dot(direction, towardsListener)));
  const float angle = std::acos(cosine) * 57.295776f;
  const float inner = s.coneInnerAngle;
  const float outer = s.coneOuterAngle;
  if (angle >= inner && angle <= outer) {
    // Equal angles leave no edge to glide over: the edge itself is still inside the cone.
    if (outer == inner) return 1.0f;
    return 1.0f + (s.coneOuterGain - 1.0f) * (angle - inner) / (outer - inner);
  }
  return angle > outer ? s.coneOuterGain : 1.0f;
}

// Keeps v one unit inside ±vmax so the Doppler denominator stays positive. ss 343, df 1 and v 400
// give 342, which leaves ss - df * v = 1.
float ClampVelocity(float v, float vmax) {
  if (v >= vmax) return vmax - 1.0f;
  if (v <= -vmax) return 1.0f - vmax;
  return v;
}

// Fills the gains by output slot for a listener-frame position already scaled to unit range.
void Pan(const ALCdevice_struct* device, Vec scaled, float g, SMixingParams* out) {
  const float ax = std::fabs(scaled.x);
  const float az = std::fabs(scaled.z);
  // q maps |x| / (|x| + |z|) onto 0..128 with rounding, and the two flips below extend it round
  // the circle. Ahead (0, 0, -1) is 0, right is 128, behind is 256, and left is 512 - 128 = 384.
  const float q = ax + az > 0.0f ? 128.0f * ax / (ax + az) + 0.5f : 0.0f;
  int p = q >= 0.0f && q <= 129.0f ? static_cast<int>(q) : 0;  // positions of infinite size have no direction
  if (scaled.z > 0.0f) p = 256 - p;
  if (scaled.x < 0.0f) p = 512 - p;
  p %= PANNING_POSITIONS;
  // Only x and z give direction, so a source straight above is all ambient, spread by 1 /
  // sqrt(channels). The LFE slot takes g unpanned.
  const float directional = std::sqrt(scaled.x * scaled.x + scaled.z * scaled.z);
  const float ambient = (1.0f - directional) / std::sqrt(static_cast<float>(device->outputChannels));
  std::fill(std::begin(out->gains), std::end(out->gains), 0.0f);
  for (int i = 0; i < device->outputChannels && i < MAXCHANNELS; ++i) {
    const Channel ch = device->speakerMap[i];
    out->gains[i] = ch == LFE ? g : (device->panningLUT[p][ch] * directional + ambient) * g;
  }
}

// The result has unit length outside the reference distance and shrinks inside it. For example,
// ref 2 and (1, 0, 0) give (0.5, 0, 0), which blends panning toward ambient as the source nears.
Vec ScaleToReference(Vec p, float distance, float ref) {
  const float scale = std::max(distance, ref);
  if (scale > 0.0f) return {p.x / scale, p.y / scale, p.z / scale};
  return p;
}
}  // namespace

void ALsource::calcSourceParams(const ALCcontext_struct* context, const ALCdevice_struct* device, float forGain,
                                SMixingParams* out) const {
  Vec p = Load(position);
  Vec d = Load(direction);
  Vec v = Load(velocity);
  Vec l{0, 0, 0};
  // A relative source is already in the listener frame, and the listener is taken as still.
  // Otherwise position, direction and both velocities are rotated into that frame.
  if (!relative) {
    const Basis basis = ListenerBasis(context);
    p = basis.Express(Sub(p, Load(context->listenerPosition)));
    d = basis.Express(d);
    v = basis.Express(v);
    l = basis.Express(Load(context->listenerVelocity));
  }
  const float distance = Length(p);
  const Vec towards = Normalise({-p.x, -p.y, -p.z});
  d = Normalise(d);

  const float a = Attenuation(*this, distance);
  const float c = ConeGain(*this, d, towards);
  // minGain is applied last, so it wins when it exceeds maxGain.
  const float g = std::max(std::min(a * forGain * c, maxGain), minGain) * context->listenerGain;

  if (bypassSpatialisation) {
    out->pitchFactor = 1.0f;
    std::fill(std::begin(out->gains), std::end(out->gains), 0.0f);
    for (int i = 0; i < device->outputChannels && i < MAXCHANNELS; ++i) out->gains[i] = g;
    return;
  }

  const float df = dopplerFactor * context->dopplerFactor;
  if (df == 0.0f) {
    out->pitchFactor = 1.0f;
  } else {
    const float ss = context->speedOfSound * context->dopplerVelocity;
    const float vmax = ss / df;
    const float vss = ClampVelocity(Dot(v, towards), vmax);
    const float vls = ClampVelocity(Dot(l, towards), vmax);
    // Both velocities are measured along source-to-listener, and an approaching source shrinks the
    // denominator. ss 343, df 1 and a source moving at 34.3 toward a still listener give 343 /
    // 308.7 ≈ 1.11.
    out->pitchFactor = (ss - df * vls) / (ss - df * vss);
  }
  Pan(device, ScaleToReference(p, distance, referenceDistance), g, out);
}

// No attenuation, cone or Doppler applies here. lastGain is clamped as in the full path and the
// pitch is the source's own. The normalised position pans fully directional, or all ambient at the
// listener itself.
void ALsource::calcNonAttnSourceParams(const ALCcontext_struct* context, const ALCdevice_struct* device,
                                       SMixingParams* out) const {
  Vec p = Load(position);
  if (!relative) p = ListenerBasis(context).Express(Sub(p, Load(context->listenerPosition)));
  const float g = std::max(std::min(lastGain, maxGain), minGain) * context->listenerGain;
  out->pitchFactor = pitch;
  Pan(device, Normalise(p), g, out);
}
