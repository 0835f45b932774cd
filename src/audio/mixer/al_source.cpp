// Sources of the current context: creation, deletion and parameter setters.
#include <cmath>

#include "audio/mixer/al.h"
#include "audio/mixer/al_context_lock.h"

namespace {
// Adds the source at the tail of the context's active list, so the list keeps the order in which
// sources were generated.
void Append(ALCcontext* context, ALsource* source) {
  source->next = nullptr;
  source->prev = context->sourceTail;
  if (context->sourceTail != nullptr)
    context->sourceTail->next = source;
  else
    context->sourceHead = source;
  context->sourceTail = source;
}

// Removes the source from the active list, moving head or tail when it was at an end, and clears
// its links so it can be pushed on the free list.
void Unlink(ALCcontext* context, ALsource* source) {
  if (source->prev != nullptr)
    source->prev->next = source->next;
  else
    context->sourceHead = source->next;
  if (source->next != nullptr)
    source->next->prev = source->prev;
  else
    context->sourceTail = source->prev;
  source->next = source->prev = nullptr;
}

// The accepted range of each float parameter of alSourcef and where it is stored.
struct FloatParam {
  ALenum param;
  float low;
  float high;
  // A member pointer into ALsource, so one table row both checks and stores its parameter.
  float ALsource::*field;
};

// With an infinite upper bound any non-negative value passes the range check, +INFINITY included,
// while NaN still fails.
constexpr float kNoLimit = INFINITY;
constexpr FloatParam kFloatParams[] = {
    {AL_CONE_INNER_ANGLE, 0.0f, 360.0f, &ALsource::coneInnerAngle},
    {AL_CONE_OUTER_ANGLE, 0.0f, 360.0f, &ALsource::coneOuterAngle},
    {AL_PITCH, 0.0f, kNoLimit, &ALsource::pitch},
    {AL_GAIN, 0.0f, kNoLimit, &ALsource::gain},
    {AL_MIN_GAIN, 0.0f, 1.0f, &ALsource::minGain},
    {AL_MAX_GAIN, 0.0f, 1.0f, &ALsource::maxGain},
    {AL_REFERENCE_DISTANCE, 0.0f, kNoLimit, &ALsource::referenceDistance},
    {AL_ROLLOFF_FACTOR, 0.0f, kNoLimit, &ALsource::rolloffFactor},
    {AL_MAX_DISTANCE, 0.0f, kNoLimit, &ALsource::maxDistance},
    {AL_CONE_OUTER_GAIN, 0.0f, 1.0f, &ALsource::coneOuterGain},
    {AL_DOPPLER_FACTOR, 0.0f, 1.0f, &ALsource::dopplerFactor},
};

// The lowest pitch a source plays at; smaller values are raised to it.
constexpr float kMinPitch = 0.001f;
}  // namespace

void alGenSources(ALsizei n, ALuint* ids) {
  CurrentContextLock lock;
  ALCcontext* context = lock.context();
  if (context == nullptr || ids == nullptr) return;
  for (ALsizei i = 0; i < n; ++i) {
    // A deleted source is reused first and keeps its old id and every field it had; only a new
    // source takes the next id. An n of zero or less creates nothing.
    ALsource* source = context->freeSources;
    if (source != nullptr) {
      context->freeSources = source->next;
    } else {
      source = new ALsource();
      source->id = context->nextSourceId++;
    }
    Append(context, source);
    ids[i] = source->id;
  }
}

void alDeleteSources(ALsizei n, const ALuint* ids) {
  CurrentContextLock lock;
  ALCcontext* context = lock.context();
  if (context == nullptr || ids == nullptr) return;
  for (ALsizei i = 0; i < n; ++i) {
    ALsource* source = context->FindSource(ids[i]);
    // Unknown ids are skipped without an error, and so is a repeated id, because its first copy
    // already unlinked the source.
    if (source == nullptr) continue;
    Unlink(context, source);
    source->next = context->freeSources;
    context->freeSources = source;
  }
}

void alSourcef(ALuint id, ALenum param, ALfloat value) {
  CurrentContextLock lock;
  ALCcontext* context = lock.context();
  if (context == nullptr) return;
  ALsource* source = context->FindSource(id);
  // Unlike the getters, the setters record no error for an unknown source id.
  if (source == nullptr) return;
  // Offsets go to SetOffset, which has its own checks; they are not in kFloatParams.
  if (param == AL_SEC_OFFSET || param == AL_SAMPLE_OFFSET || param == AL_BYTE_OFFSET) {
    ALenum error = source->SetOffset(param, value);
    if (error != AL_NO_ERROR) RecordError(context, error);
    return;
  }
  for (const FloatParam& row : kFloatParams) {
    if (row.param != param) continue;
    // The negated test also rejects NaN.
    if (!(value >= row.low && value <= row.high)) return RecordError(context, AL_INVALID_VALUE);
    // Pitches at or below kMinPitch are raised to it: 0 and 0.0005 both store 0.001.
    source->*row.field = (param == AL_PITCH && value <= kMinPitch) ? kMinPitch : value;
    return;
  }
  RecordError(context, AL_INVALID_ENUM);
}

void alSourcei(ALuint id, ALenum param, ALint value) {
  CurrentContextLock lock;
  ALCcontext* context = lock.context();
  if (context == nullptr) return;
  ALsource* source = context->FindSource(id);
  if (source == nullptr) return;
  switch (param) {
    case AL_SOURCE_RELATIVE:
    case AL_LOOPING:
      // Only 0 and 1 are accepted for these two flags.
      if (value != 0 && value != 1) return RecordError(context, AL_INVALID_VALUE);
      (param == AL_LOOPING ? source->looping : source->relative) = value != 0;
      break;
    case AL_BUFFER: {
      // The buffer can be changed only on a source that is initial or stopped.
      if (source->state != AL_INITIAL && source->state != AL_STOPPED) return RecordError(context, AL_INVALID_VALUE);
      ALbuffer* buffer = context->FindBuffer(static_cast<ALuint>(value));
      // Attaching a buffer starts the position at its loopStart; id 0 or an unknown id detaches
      // the buffer and resets the processed count and the position.
      if (buffer != nullptr) {
        source->currentBuffer = buffer;
        source->sampleOffset = buffer->loopStart;
      } else {
        source->currentBuffer = nullptr;
        source->buffersProcessed = 0;
        source->sampleOffset = 0;
      }
      break;
    }
    case AL_DISTANCE_MODEL:
      // The model is stored without the range check that alDistanceModel makes.
      source->distanceModel = value;
      break;
    case AL_SOURCE_SPATIALISATION_BYPASS:
      source->bypassSpatialisation = value != 0;
      break;
    default:
      RecordError(context, AL_INVALID_ENUM);
  }
}

void alSource3f(ALuint id, ALenum param, ALfloat x, ALfloat y, ALfloat z) {
  CurrentContextLock lock;
  ALCcontext* context = lock.context();
  if (context == nullptr) return;
  ALsource* source = context->FindSource(id);
  if (source == nullptr) return;
  // Picks the vector to overwrite; any other parameter leaves target null.
  float* target = param == AL_POSITION    ? source->position
                  : param == AL_DIRECTION ? source->direction
                  : param == AL_VELOCITY  ? source->velocity
                                          : nullptr;
  if (target == nullptr) return RecordError(context, AL_INVALID_ENUM);
  target[0] = x;
  target[1] = y;
  target[2] = z;
}
