// The listener, the distance model and context lifetime.
#include <thread>

#include "audio/mixer/al_context_lock.h"
#include "mixer_fixture.h"
#include "support/lock_probe.h"

using ListenerTest = MixerContextTest;

TEST_F(ListenerTest, InitialOrientationAndChecks) {
  // A new context's listener faces -z with +y up, and its speed of sound is 343.3.
  EXPECT_EQ(context->listenerUp[1], 1.0f);
  EXPECT_EQ(context->listenerAt[2], -1.0f);
  EXPECT_EQ(context->speedOfSound, 343.3f);

  // A negative gain is refused with AL_INVALID_VALUE and the gain stays 1.0; AL_POSITION is not
  // accepted as a single float.
  alListenerf(AL_GAIN, -1.0f);
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
  EXPECT_EQ(context->listenerGain, 1.0f);
  alListenerf(AL_POSITION, 1.0f);
  EXPECT_EQ(alGetError(), AL_INVALID_ENUM);
  alListenerf(AL_GAIN, 0.5f);
  EXPECT_EQ(context->listenerGain, 0.5f);

  // The first three floats set the "at" vector and the last three the "up" vector.
  const float orientation[] = {1, 0, 0, 0, 0, 1};
  alListenerfv(AL_ORIENTATION, orientation);
  EXPECT_EQ(context->listenerAt[0], 1.0f);
  EXPECT_EQ(context->listenerUp[2], 1.0f);
  const float gain = -2.0f;
  alListenerfv(AL_GAIN, &gain);
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
  alListenerfv(AL_PITCH, orientation);
  EXPECT_EQ(alGetError(), AL_INVALID_ENUM);

  alListener3f(AL_POSITION, 1, 2, 3);
  EXPECT_EQ(context->listenerPosition[2], 3.0f);
  alListener3f(AL_DIRECTION, 1, 2, 3);
  EXPECT_EQ(alGetError(), AL_INVALID_ENUM);
}

TEST_F(ListenerTest, DistanceModelRange) {
  // An unknown model is refused with AL_INVALID_VALUE and the model stays at its initial AL_NONE.
  alDistanceModel(0xD007);
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
  EXPECT_EQ(context->distanceModel, AL_NONE);
  alDistanceModel(AL_LINEAR_DISTANCE);
  EXPECT_EQ(context->distanceModel, AL_LINEAR_DISTANCE);
  alDistanceModel(AL_NONE);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(ListenerTest, SuspendHoldsTheContextMutex) {
  // Suspending keeps the context mutex held, so the other thread's CurrentContextLock must block
  // until alcProcessContext releases it.
  alcSuspendContext(context);
  LockProbe probe;
  std::thread other([&] {
    probe.Arrive();
    CurrentContextLock lock;
    probe.Enter();
  });
  const LockProbe::Outcome outcome = probe.AwaitBlockedOrEntered();
  EXPECT_EQ(outcome, LockProbe::Outcome::Blocked);
  alcProcessContext(context);
  other.join();
  EXPECT_TRUE(probe.Entered());
  // Suspending and processing leave the context's device and the current context as they were.
  EXPECT_EQ(alcGetContextsDevice(context), &device);
  EXPECT_EQ(alcGetCurrentContext(), context);
}

TEST(ContextLifetime, DestroyingTheCurrentContextClearsIt) {
  ALCdevice_struct device;
  ALCcontext* context = alcCreateContext(&device);
  alcMakeContextCurrent(context);
  alcDestroyContext(context);
  // Destroying the current context also leaves no context current.
  EXPECT_EQ(alcGetCurrentContext(), nullptr);
  // Calls without a context do nothing.
  ALuint id = 0;
  alGenBuffers(1, &id);
  alSourcef(1, AL_GAIN, -1.0f);
  EXPECT_EQ(id, 0u);
  // With no context, alGenBuffers writes no id and no error is recorded.
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}
