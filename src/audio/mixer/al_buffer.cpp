// Buffers of the current context: records that point at their caller's sample data.
#include "audio/mixer/al.h"
#include "audio/mixer/al_context_lock.h"
#include "audio/mixer/al_format.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"

void alGenBuffers(ALsizei n, ALuint* ids) {
  CurrentContextLock lock;
  ALCcontext* context = lock.context();
  if (context == nullptr || ids == nullptr) return;
  for (ALsizei i = 0; i < n; ++i) {
    auto* buffer = new ALbuffer();
    // Ids come from a counter that only grows, so a deleted buffer's id is never handed out again
    // in this context.
    buffer->id = context->nextBufferId++;
    // New buffers go at the tail of the doubly linked list that FindBuffer walks; n of zero or
    // less makes none.
    buffer->prev = context->bufferTail;
    if (context->bufferTail != nullptr)
      context->bufferTail->next = buffer;
    else
      context->bufferHead = buffer;
    context->bufferTail = buffer;
    ids[i] = buffer->id;
  }
}

void alDeleteBuffers(ALsizei n, const ALuint* ids) {
  CurrentContextLock lock;
  ALCcontext* context = lock.context();
  if (context == nullptr || ids == nullptr) return;
  for (ALsizei i = 0; i < n; ++i) {
    ALbuffer* buffer = context->FindBuffer(ids[i]);
    // Unknown ids are skipped without an error.
    if (buffer == nullptr) continue;
    if (buffer->prev != nullptr)
      buffer->prev->next = buffer->next;
    else
      context->bufferHead = buffer->next;
    if (buffer->next != nullptr)
      buffer->next->prev = buffer->prev;
    else
      context->bufferTail = buffer->prev;
    FreeBufferRecord(buffer);
  }
}

ALboolean alIsBuffer(ALuint id) {
  CurrentContextLock lock;
  ALCcontext* context = lock.context();
  return context != nullptr && context->FindBuffer(id) != nullptr ? AL_TRUE : AL_FALSE;
}

void alBufferData(ALuint id, ALenum format, const ALvoid* data, ALsizei size, ALsizei frequency) {
  CurrentContextLock lock;
  ALCcontext* context = lock.context();
  if (context == nullptr) return;
  ALbuffer* buffer = context->FindBuffer(id);
  // Checks run in order name, size, format, then alignment; the first failure records its error
  // and leaves the buffer unchanged.
  if (buffer == nullptr) return RecordError(context, AL_INVALID_NAME);
  if (size <= 0) return RecordError(context, AL_INVALID_VALUE);
  const int frameSize = BufferFrameSize(format);
  if (frameSize == 0) return RecordError(context, AL_INVALID_ENUM);
  // The size must hold whole frames: with a 4-byte frame, 4410 bytes fails and 4408 gives 1102
  // frames.
  if (size % frameSize != 0) return RecordError(context, AL_INVALID_VALUE);
  buffer->data = data;
  buffer->format = format;
  buffer->size = size;
  buffer->frequency = frequency;
  buffer->bytesPerFrame = frameSize;
  buffer->frameCount = size / frameSize;
  buffer->loopStart = 0;
}

void alGetBufferi(ALuint id, ALenum param, ALint* value) {
  CurrentContextLock lock;
  ALCcontext* context = lock.context();
  if (context == nullptr) return;
  if (value == nullptr) return RecordError(context, AL_INVALID_VALUE);
  ALbuffer* buffer = context->FindBuffer(id);
  if (buffer == nullptr) return RecordError(context, AL_INVALID_NAME);
  switch (param) {
    case AL_FREQUENCY:
      *value = buffer->frequency;
      break;
    case AL_BITS:
      *value = 8 * bytesFromFormat(buffer->format);
      break;
    case AL_CHANNELS:
      *value = channelsFromFormat(buffer->format);
      break;
    case AL_SIZE:
      *value = buffer->size;
      break;
    default:
      RecordError(context, AL_INVALID_ENUM);
  }
}

void alBufferMarkNeedsFreed(ALuint id) {
  CurrentContextLock lock;
  ALCcontext* context = lock.context();
  if (context == nullptr) return;
  // The flag marks the buffer as owning its data; an unknown id is ignored without an error.
  if (ALbuffer* buffer = context->FindBuffer(id)) buffer->flags |= ALbuffer::FLAG_OWNS_DATA;
}

void alBufferDebugName(ALuint id, const char* name) {
  CurrentContextLock lock;
  ALCcontext* context = lock.context();
  if (context == nullptr) return;
  if (ALbuffer* buffer = context->FindBuffer(id)) {
    // Any earlier name is freed before the new copy replaces it.
    MemoryManager::Free(buffer->debugName);
    buffer->debugName = QJStrDup(name);
  }
}
