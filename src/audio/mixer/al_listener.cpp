// The listener of the current context and its distance model.
#include "audio/mixer/al.h"
#include "audio/mixer/al_context_lock.h"

namespace {
void Set3(float* target, float x, float y, float z) {
  target[0] = x;
  target[1] = y;
  target[2] = z;
}
}  // namespace

void alListenerf(ALenum param, ALfloat value) {
  CurrentContextLock lock;
  ALCcontext* context = lock.context();
  // Without a current context the call does nothing and records no error.
  if (context == nullptr) return;
  if (param != AL_GAIN) return RecordError(context, AL_INVALID_ENUM);
  // The negated comparison rejects NaN as well as negative gains.
  if (!(value >= 0.0f)) return RecordError(context, AL_INVALID_VALUE);
  context->listenerGain = value;
}

void alListener3f(ALenum param, ALfloat x, ALfloat y, ALfloat z) {
  CurrentContextLock lock;
  ALCcontext* context = lock.context();
  if (context == nullptr) return;
  // The components are stored without any check.
  if (param == AL_POSITION)
    Set3(context->listenerPosition, x, y, z);
  else if (param == AL_VELOCITY)
    Set3(context->listenerVelocity, x, y, z);
  else
    RecordError(context, AL_INVALID_ENUM);
}

void alListenerfv(ALenum param, const ALfloat* values) {
  CurrentContextLock lock;
  ALCcontext* context = lock.context();
  if (context == nullptr) return;
  // The parameter is checked before the pointer, so an unknown parameter with null values records
  // AL_INVALID_ENUM.
  switch (param) {
    case AL_POSITION:
    case AL_VELOCITY:
    case AL_GAIN:
    case AL_ORIENTATION:
      break;
    default:
      return RecordError(context, AL_INVALID_ENUM);
  }
  if (values == nullptr) return RecordError(context, AL_INVALID_VALUE);
  switch (param) {
    case AL_POSITION:
      // values must hold three floats for position and velocity, one for AL_GAIN and six for
      // AL_ORIENTATION.
      Set3(context->listenerPosition, values[0], values[1], values[2]);
      break;
    case AL_VELOCITY:
      Set3(context->listenerVelocity, values[0], values[1], values[2]);
      break;
    case AL_GAIN:
      if (!(values[0] >= 0.0f)) return RecordError(context, AL_INVALID_VALUE);
      context->listenerGain = values[0];
      break;
    default:  // AL_ORIENTATION: the at vector, then the up vector.
      Set3(context->listenerAt, values[0], values[1], values[2]);
      Set3(context->listenerUp, values[3], values[4], values[5]);
      break;
  }
}

void alDistanceModel(ALenum model) {
  CurrentContextLock lock;
  ALCcontext* context = lock.context();
  if (context == nullptr) return;
  // Accepts AL_NONE or the models from AL_INVERSE_DISTANCE (0xD001) to
  // AL_EXPONENT_DISTANCE_CLAMPED (0xD006); 0xD000 and 0xD007 fail.
  if (model != AL_NONE && (model < AL_INVERSE_DISTANCE || model > AL_EXPONENT_DISTANCE_CLAMPED))
    return RecordError(context, AL_INVALID_VALUE);
  // Sets the context's model only; each source keeps its own distanceModel, set through alSourcei.
  context->distanceModel = model;
}
