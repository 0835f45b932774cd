/*
 * Gives each test a fresh context built on a stack device record, made current in SetUp and
 * released then destroyed in TearDown. Helpers create sources and buffers in that context and read
 * source values back through the AL getters.
 */
#pragma once
// A mixer context on a plain device record, current for the duration of a test.
#include <gtest/gtest.h>

#include "audio/mixer/al.h"

class MixerContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context = alcCreateContext(&device);
    alcMakeContextCurrent(context);
    // Clears any pending error so a test's first alGetError sees only its own calls.
    alGetError();
  }
  void TearDown() override {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alGetError();
  }

  ALuint NewSource() {
    ALuint id = 0;
    alGenSources(1, &id);
    return id;
  }
  // A buffer over the caller's samples.
  ALuint NewBuffer(const void* data, ALsizei size, ALenum format = AL_FORMAT_MONO16, ALsizei frequency = 44100) {
    ALuint id = 0;
    alGenBuffers(1, &id);
    alBufferData(id, format, data, size, frequency);
    return id;
  }
  ALsource* Source(ALuint id) { return context->FindSource(id); }
  ALint SourceInt(ALuint id, ALenum param) {
    // The sentinel is returned unchanged if the query writes nothing.
    ALint v = -12345;
    alGetSourcei(id, param, &v);
    return v;
  }
  float SourceFloat(ALuint id, ALenum param) {
    float v = -12345.0f;
    alGetSourcef(id, param, &v);
    return v;
  }

  ALCdevice_struct device;
  ALCcontext* context = nullptr;
  // Sixty-four frames of silence for tests that need a buffer with data.
  int16_t samples[64] = {};
};
