#pragma once
// Access to the current context from any thread. The lock pins the current context (so alcDestroyContext
// waits for it) and holds its mutex "ALC" for the scope; context() is null when there is none.
#include "audio/mixer/al_objects.h"

class CurrentContextLock {
 public:
  CurrentContextLock();
  ~CurrentContextLock();
  CurrentContextLock(const CurrentContextLock&) = delete;
  CurrentContextLock& operator=(const CurrentContextLock&) = delete;

  ALCcontext* context() const { return m_context; }

 private:
  ALCcontext* m_context;
};

// Records an error on the context and in the process-wide error.
void RecordError(ALCcontext* context, ALenum error);
