// Source getters and the play-position helpers of ALsource.
#include <cstdint>

#include "audio/mixer/al.h"
#include "audio/mixer/al_context_lock.h"
#include "core/float_to_int.h"

namespace {
// Only a playing or paused source reports a position.
bool HasPosition(const ALsource& source) {
  return source.state == AL_PLAYING || source.state == AL_PAUSED;
}

// A frame index from a non-negative count; counts beyond the 32-bit range stop at its end.
int32_t FrameIndex(double frames) {
  // The negated test also sends NaN to INT32_MAX. 3e9 frames give INT32_MAX, and 1000.7 truncates
  // to 1000.
  if (!(frames < 2147483647.0)) return INT32_MAX;
  return static_cast<int32_t>(frames);
}

// The float form of a parameter readable by alGetSourcef; false when it is not one.
bool FloatValue(const ALsource& source, ALenum param, float* value) {
  switch (param) {
    case AL_CONE_INNER_ANGLE: *value = source.coneInnerAngle; return true;
    case AL_CONE_OUTER_ANGLE: *value = source.coneOuterAngle; return true;
    case AL_REFERENCE_DISTANCE: *value = source.referenceDistance; return true;
    case AL_ROLLOFF_FACTOR: *value = source.rolloffFactor; return true;
    case AL_MAX_DISTANCE: *value = source.maxDistance; return true;
    case AL_SEC_OFFSET: *value = source.GetSecondsOffset(); return true;
    case AL_SAMPLE_OFFSET: *value = static_cast<float>(source.GetSampleOffset()); return true;
    // A byte offset always reads 0, matching SetOffset, which accepts it and stores nothing.
    case AL_BYTE_OFFSET: *value = 0.0f; return true;
    case AL_DOPPLER_FACTOR: *value = source.dopplerFactor; return true;
    default: return false;
  }
}
// The source a getter reads: records AL_INVALID_VALUE for a null result and AL_INVALID_NAME for an
// unknown id, and gives null then (and without a context).
ALsource* QueriedSource(ALCcontext* context, ALuint id, const void* value) {
  // Without a context nothing is recorded. The output pointer is checked before the id, so a null
  // output with an unknown id records AL_INVALID_VALUE.
  if (context == nullptr) return nullptr;
  if (value == nullptr) {
    RecordError(context, AL_INVALID_VALUE);
    return nullptr;
  }
  ALsource* source = context->FindSource(id);
  if (source == nullptr) RecordError(context, AL_INVALID_NAME);
  return source;
}
}  // namespace

float ALsource::GetSecondsOffset() const {
  // A zero frequency gives 0 instead of dividing by zero; 22050 frames at 44100 Hz give 0.5 s.
  if (!HasPosition(*this) || currentBuffer == nullptr || currentBuffer->frequency == 0) return 0.0f;
  return static_cast<float>(sampleOffset) / static_cast<float>(currentBuffer->frequency);
}

int32_t ALsource::GetSampleOffset() const { return HasPosition(*this) ? sampleOffset : 0; }

ALenum ALsource::SetOffset(ALenum param, float value) {
  // The negated test rejects NaN as well as negative values before either parameter is handled.
  if (!(value >= 0.0f)) return AL_INVALID_VALUE;
  if (param == AL_SEC_OFFSET) {
    // Seconds need the current buffer's frequency; a sample offset does not.
    if (currentBuffer == nullptr) return AL_INVALID_VALUE;
    // The product is taken in float, then widened: 1.5 s at 44100 Hz gives frame 66150. The
    // position is written whatever the state, though the getters show it only while playing or
    // paused.
    sampleOffset = FrameIndex(static_cast<double>(static_cast<float>(currentBuffer->frequency) * value));
  } else if (param == AL_SAMPLE_OFFSET) {
    sampleOffset = FrameIndex(value);
  }
  return AL_NO_ERROR;
}

void alGetSourcef(ALuint id, ALenum param, ALfloat* value) {
  CurrentContextLock lock;
  ALCcontext* context = lock.context();
  ALsource* source = QueriedSource(context, id, value);
  if (source == nullptr) return;
  switch (param) {
    case AL_PITCH: *value = source->pitch; return;
    case AL_MIN_GAIN: *value = source->minGain; return;
    case AL_MAX_GAIN: *value = source->maxGain; return;
    case AL_CONE_OUTER_GAIN: *value = source->coneOuterGain; return;
    // AL_GAIN reports lastGain, not the gain field that alSourcef sets.
    case AL_GAIN: *value = source->lastGain; return;
    default:
      // Parameters shared with alGetSourcei come from FloatValue; anything else records
      // AL_INVALID_ENUM.
      if (!FloatValue(*source, param, value)) RecordError(context, AL_INVALID_ENUM);
  }
}

void alGetSourcei(ALuint id, ALenum param, ALint* value) {
  CurrentContextLock lock;
  ALCcontext* context = lock.context();
  ALsource* source = QueriedSource(context, id, value);
  if (source == nullptr) return;
  switch (param) {
    case AL_SOURCE_RELATIVE: *value = source->relative ? 1 : 0; return;
    case AL_LOOPING: *value = source->looping ? 1 : 0; return;
    case AL_SOURCE_STATE: *value = source->state; return;
    case AL_BUFFERS_QUEUED: *value = source->buffersQueued; return;
    case AL_BUFFERS_PROCESSED: *value = source->buffersProcessed; return;
    // AL_BUFFER reports only whether a buffer is current, as 1 or 0, not its id.
    case AL_BUFFER: *value = source->currentBuffer != nullptr ? 1 : 0; return;
    case AL_SAMPLE_OFFSET: *value = source->GetSampleOffset(); return;
    case AL_SOURCE_TYPE: *value = source->sourceType; return;
    case AL_DISTANCE_MODEL: *value = source->distanceModel; return;
    default: {
      float f;
      // Float-only parameters are read through FloatValue and converted by DoubleToInt32.
      if (!FloatValue(*source, param, &f)) return RecordError(context, AL_INVALID_ENUM);
      *value = DoubleToInt32(f);
    }
  }
}
