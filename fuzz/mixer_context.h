#pragma once
// A current mixer context on a plain device record for the life of a fuzz input: no output device runs, and
// the context (with any buffer left in it) is destroyed at the end. The pending mixer error is cleared on
// both sides.
#include "audio/mixer/al.h"
#include "audio/mixer/al_objects.h"

class FuzzMixerContext {
 public:
  FuzzMixerContext() : context_(alcCreateContext(&device_)) {
    alcMakeContextCurrent(context_);
    alGetError();
  }
  ~FuzzMixerContext() {
    alGetError();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
  }
  FuzzMixerContext(const FuzzMixerContext&) = delete;
  FuzzMixerContext& operator=(const FuzzMixerContext&) = delete;

  ALCcontext* context() const { return context_; }

 private:
  ALCdevice_struct device_;
  ALCcontext* context_;
};
