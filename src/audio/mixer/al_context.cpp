// Contexts, the current context and the process-wide error.
#include <sched.h>

#include "audio/mixer/al.h"
#include "audio/mixer/al_context_lock.h"
#include "core/memory_manager.h"

// Read by Play into each source's playTimestamp; nothing in this file writes it.
std::atomic<int64_t> g_audioTimestamp{0};

namespace {
// The current context and the number of threads that have pinned it. Both are read by the mixing thread,
// so they are atomics; the error stays a plain process-wide value in meaning.
std::atomic<ALCcontext*> g_currentContext{nullptr};
// Counts the live CurrentContextLock objects of every thread, whatever context each holds, so
// alcDestroyContext waits for all of them.
std::atomic<int> g_contextPins{0};
std::atomic<ALenum> g_alError{AL_NO_ERROR};
}  // namespace

CurrentContextLock::CurrentContextLock() {
  // The pin is taken before the context is loaded. alcDestroyContext clears the current context
  // and then waits for the count to reach zero, so a context seen here stays alive until the
  // destructor unpins it.
  g_contextPins.fetch_add(1);
  m_context = g_currentContext.load();
  if (m_context != nullptr) m_context->mutex.Lock();
}

CurrentContextLock::~CurrentContextLock() {
  if (m_context != nullptr) m_context->mutex.Unlock();
  g_contextPins.fetch_sub(1);
}

void RecordError(ALCcontext* context, ALenum error) { alSetError(context, error); }

ALCcontext_struct::ALCcontext_struct(ALCdevice_struct* owner) : device(owner) {}

// Each source sits on just one of the two lists, because alGenSources and alDeleteSources move it
// from one to the other, so every source is deleted once.
ALCcontext_struct::~ALCcontext_struct() {
  for (ALsource* s = sourceHead; s != nullptr;) {
    ALsource* next = s->next;
    delete s;
    s = next;
  }
  for (ALsource* s = freeSources; s != nullptr;) {
    ALsource* next = s->next;
    delete s;
    s = next;
  }
  for (ALbuffer* b = bufferHead; b != nullptr;) {
    ALbuffer* next = b->next;
    FreeBufferRecord(b);
    b = next;
  }
}

ALsource* ALCcontext_struct::FindSource(ALuint id) const {
  for (ALsource* s = sourceHead; s != nullptr; s = s->next)
    if (s->id == id) return s;
  return nullptr;
}

ALbuffer* ALCcontext_struct::FindBuffer(ALuint id) const {
  // Id 0 means no buffer to callers such as alSourcei(AL_BUFFER), so it never matches.
  if (id == 0) return nullptr;
  for (ALbuffer* b = bufferHead; b != nullptr; b = b->next)
    if (b->id == id) return b;
  return nullptr;
}

void FreeBufferRecord(ALbuffer* buffer) {
  if ((buffer->flags & ALbuffer::FLAG_OWNS_DATA) != 0) MemoryManager::Free(const_cast<void*>(buffer->data));
  MemoryManager::Free(buffer->debugName);
  delete buffer;
}

ALCcontext* alcCreateContext(ALCdevice* device) { return new ALCcontext_struct(device); }

void alcDestroyContext(ALCcontext* context) {
  if (context == nullptr) return;
  ALCcontext* expected = context;
  // Clears the current context only when it is this one; a different current context is left in
  // place.
  g_currentContext.compare_exchange_strong(expected, nullptr);
  // A thread that pinned the context before it stopped being current finishes its block first.
  while (g_contextPins.load() != 0) sched_yield();
  delete context;
}

ALCboolean alcMakeContextCurrent(ALCcontext* context) {
  g_currentContext.store(context);
  return ALC_TRUE;
}

ALCcontext* alcGetCurrentContext() { return g_currentContext.load(); }

ALCdevice* alcGetContextsDevice(ALCcontext* context) { return context != nullptr ? context->device : nullptr; }

void alcSuspendContext(ALCcontext* context) {
  if (context != nullptr) context->mutex.Lock();
}

void alcProcessContext(ALCcontext* context) {
  if (context != nullptr) context->mutex.Unlock();
}

void alcSetListenerMask(uint32_t mask) {
  CurrentContextLock lock;
  if (lock.context() != nullptr) lock.context()->listenerMask = mask;
}

// Reading and clearing in one exchange means each recorded error is reported once.
ALenum alGetError() { return g_alError.exchange(AL_NO_ERROR); }

// Overwrites the process-wide error and returns the context's previous error, or AL_NO_ERROR when
// there is no context.
ALenum alSetError(ALCcontext* context, ALenum error) {
  g_alError.store(error);
  if (context == nullptr) return AL_NO_ERROR;
  ALenum previous = context->lastError;
  context->lastError = error;
  return previous;
}
