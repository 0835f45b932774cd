// Playing, pausing and stopping sources, and their buffer queues.
#include "audio/mixer/al.h"
#include "audio/mixer/al_context_lock.h"

namespace {
void Play(ALCcontext* context, ALsource* source) {
  // Resuming from AL_PAUSED keeps the position; from any other state, playing included, the source
  // restarts at frame 0 with a zero fraction.
  const bool resume = source->state == AL_PAUSED;
  source->state = AL_PLAYING;
  // The context's listener mask is copied at play time, so alcSetListenerMask reaches a source
  // only on its next play.
  source->listenerMask = context->listenerMask;
  source->playTimestamp = g_audioTimestamp.load();
  source->firstMix = true;
  source->startBlockFrames = 0;
  if (!resume) {
    source->sampleOffset = 0;
    source->fraction = 0;
  }
}

// Runs fn on the source with this id under the context lock; unknown ids and no context do nothing.
template <typename Fn>
void WithSource(ALuint id, Fn fn) {
  CurrentContextLock lock;
  ALCcontext* context = lock.context();
  if (context == nullptr) return;
  if (ALsource* source = context->FindSource(id)) fn(context, source);
}
}  // namespace

void alSourcePlay(ALuint id) { WithSource(id, Play); }

void alSourcePlayv(ALsizei n, const ALuint* ids) {
  CurrentContextLock lock;
  ALCcontext* context = lock.context();
  if (context == nullptr || ids == nullptr) return;
  // All sources start under one lock, so the mixer, which reads under the same mutex, cannot run
  // between them.
  for (ALsizei i = 0; i < n; ++i)
    if (ALsource* source = context->FindSource(ids[i])) Play(context, source);
}

void alSourcePause(ALuint id) {
  WithSource(id, [](ALCcontext*, ALsource* source) { source->state = AL_PAUSED; });
}

void alSourceStop(ALuint id) {
  WithSource(id, [](ALCcontext*, ALsource* source) {
    source->state = AL_STOPPED;
    // Every queued buffer counts as processed, so alSourceUnqueueBuffers can then take the whole
    // queue.
    source->buffersProcessed = source->buffersQueued;
  });
}

void alSourceSetListenerMask(ALuint id, uint32_t mask) {
  WithSource(id, [mask](ALCcontext*, ALsource* source) { source->listenerMask = mask; });
}

void alSourceQueueBuffers(ALuint id, ALsizei n, const ALuint* ids) {
  // A null id list returns before the lock is taken, with no error.
  if (ids == nullptr) return;
  WithSource(id, [n, ids](ALCcontext* context, ALsource* source) {
    for (ALsizei i = 0; i < n; ++i) {
      // Id 0 and unknown ids are skipped without an error.
      ALbuffer* buffer = ids[i] != 0 ? context->FindBuffer(ids[i]) : nullptr;
      // A buffer already in a queue would link the queues into each other: it is skipped.
      if (buffer == nullptr || (buffer->flags & ALbuffer::FLAG_QUEUED) != 0) continue;
      buffer->flags |= ALbuffer::FLAG_QUEUED;
      buffer->queueNext = nullptr;
      buffer->queuePrev = source->queueTail;
      if (source->queueTail != nullptr)
        source->queueTail->queueNext = buffer;
      else
        source->queueHead = buffer;
      source->queueTail = buffer;
      ++source->buffersQueued;
    }
    // A source with no current buffer starts at the queue's head.
    if (source->currentBuffer == nullptr) source->currentBuffer = source->queueHead;
  });
}

void alSourceUnqueueBuffers(ALuint id, ALsizei n, ALuint* ids) {
  WithSource(id, [n, ids](ALCcontext* context, ALsource* source) {
    // n may not exceed the processed count; an n of zero or less removes nothing.
    if (source->buffersProcessed < n || ids == nullptr) return RecordError(context, AL_INVALID_VALUE);
    ALsizei removed = 0;
    for (ALsizei i = 0; i < n; ++i) {
      ALbuffer* buffer = source->queueHead;
      // When the queue runs out first, the remaining ids get 0 and are not counted. With 3
      // processed, two queued and n = 3, the ids are b1, b2, 0, processed drops to 1 and queued to
      // 0.
      if (buffer == nullptr) {
        ids[i] = 0;
        continue;
      }
      ++removed;
      source->queueHead = buffer->queueNext;
      if (source->queueHead != nullptr)
        source->queueHead->queuePrev = nullptr;
      else
        source->queueTail = nullptr;
      buffer->queueNext = buffer->queuePrev = nullptr;
      // Clearing the flag lets the buffer be queued again.
      buffer->flags &= static_cast<uint8_t>(~ALbuffer::FLAG_QUEUED);
      if (source->currentBuffer == buffer) source->currentBuffer = nullptr;
      ids[i] = buffer->id;
    }
    source->buffersQueued -= removed;
    source->buffersProcessed -= removed;
  });
}
