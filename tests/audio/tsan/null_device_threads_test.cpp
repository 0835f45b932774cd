// The null device's thread mixes while the main thread plays, pauses, changes gains and queues and
// unqueues buffers; then the output is shut down while it runs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "audio/mixer/al.h"
#include "audio/mixer/alc_output.h"
#include "audio/mixer/device_null.h"
#include "audio/mixer/mixer.h"
#include "core/timing.h"

TEST(NullDeviceThreads, MainThreadChangesSourcesWhileTheDeviceMixes) {
  // An unknown SDL driver makes alutInit end up on the null device, which the check below
  // confirms. The variable is removed once init is done.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  ASSERT_EQ(alutInit(nullptr, nullptr), AL_TRUE);
  unsetenv("SDL_AUDIODRIVER");
  ASSERT_NE(dynamic_cast<ALCdevice_null*>(alcGetContextsDevice(alcGetCurrentContext())), nullptr);

  // Each buffer holds 4800 mono 16-bit samples, which is 9600 bytes or 0.1 s of sound at 48000 Hz.
  std::vector<int16_t> samples(4800, 1000);
  ALuint buffers[4];
  alGenBuffers(4, buffers);
  for (ALuint b : buffers) alBufferData(b, AL_FORMAT_MONO16, samples.data(), 4800 * 2, 48000);
  ALuint sources[3];
  alGenSources(3, sources);
  // Source 0 loops buffer 0, source 1 queues buffers 1 to 3 and source 2 has no buffer, so the
  // plays hit three different source states.
  alSourcei(sources[0], AL_BUFFER, static_cast<ALint>(buffers[0]));
  alSourcei(sources[0], AL_LOOPING, 1);
  alSourceQueueBuffers(sources[1], 3, &buffers[1]);

  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
  for (int i = 0; std::chrono::steady_clock::now() < end; ++i) {
    g_audioTimestamp = Timing_Time();
    alSourcePlay(sources[i % 3]);
    alSourcef(sources[0], AL_GAIN, static_cast<float>(i % 10) / 10.0f);
    alSource3f(sources[2], AL_POSITION, static_cast<float>(i % 7) - 3.0f, 0, -1);
    if (i % 5 == 0) alSourcePause(sources[0]);
    ALint processed = 0;
    alGetSourcei(sources[1], AL_BUFFERS_PROCESSED, &processed);
    // A processed buffer is unqueued and queued again at the tail, which keeps source 1 streaming
    // for the whole 400 ms.
    if (processed > 0) {
      ALuint done;
      alSourceUnqueueBuffers(sources[1], 1, &done);
      alSourceQueueBuffers(sources[1], 1, &done);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  EXPECT_EQ(alutExit(), AL_TRUE);
  // Both global timestamps go back to 0 after shutdown.
  g_audioTimestamp = 0;
  g_mixerTimestamp = 0;
}
