// Source parameters, states and buffer queues.
#include <cmath>
#include <vector>

#include "mixer_fixture.h"

using SourceTest = MixerContextTest;

TEST_F(SourceTest, NewSourceHasTheDefaults) {
  ALuint id = NewSource();
  // The first source made in a fresh context gets id 1.
  EXPECT_EQ(id, 1u);
  EXPECT_EQ(SourceInt(id, AL_SOURCE_STATE), AL_INITIAL);
  EXPECT_EQ(SourceFloat(id, AL_PITCH), 1.0f);
  EXPECT_EQ(SourceFloat(id, AL_GAIN), 1.0f);
  EXPECT_EQ(SourceFloat(id, AL_MAX_GAIN), 1.0f);
  EXPECT_EQ(SourceFloat(id, AL_CONE_OUTER_ANGLE), 360.0f);
  // The maximum distance defaults to the largest finite float.
  EXPECT_EQ(SourceFloat(id, AL_MAX_DISTANCE), 3.4028235e38f);
  EXPECT_EQ(SourceInt(id, AL_DISTANCE_MODEL), AL_INVERSE_DISTANCE_CLAMPED);
  EXPECT_EQ(SourceInt(id, AL_SOURCE_TYPE), AL_UNDETERMINED);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(SourceTest, FloatParametersCheckTheirRanges) {
  ALuint id = NewSource();
  alSourcef(id, AL_PITCH, 0.0f);
  // Pitch 0 is accepted but stored as 0.001. A negative pitch is refused in the table below.
  EXPECT_FLOAT_EQ(SourceFloat(id, AL_PITCH), 0.001f);

  struct Case {
    ALenum param;
    float bad;
  };
  // Each bad value must raise AL_INVALID_VALUE and leave all twelve snapshot fields unchanged.
  // That includes a NaN gain and a doppler factor just above 1.
  const Case refused[] = {{AL_MIN_GAIN, 1.5f},         {AL_MAX_GAIN, -0.1f},       {AL_CONE_INNER_ANGLE, 361.0f},
                          {AL_CONE_OUTER_GAIN, 2.0f},  {AL_GAIN, -1.0f},           {AL_PITCH, -0.5f},
                          {AL_REFERENCE_DISTANCE, -1}, {AL_DOPPLER_FACTOR, 1.01f}, {AL_SAMPLE_OFFSET, -1.0f},
                          {AL_GAIN, NAN}};
  auto snapshot = [](const ALsource* s) {
    return std::vector<float>{s->pitch,          s->gain,           s->coneOuterGain,     s->minGain,
                              s->maxGain,        s->coneInnerAngle, s->coneOuterAngle,    s->referenceDistance,
                              s->maxDistance,    s->rolloffFactor,  s->dopplerFactor,     float(s->sampleOffset)};
  };
  for (const Case& c : refused) {
    const std::vector<float> before = snapshot(Source(id));
    alSourcef(id, c.param, c.bad);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE) << std::hex << c.param;
    EXPECT_EQ(snapshot(Source(id)), before) << std::hex << c.param;
  }
  EXPECT_EQ(SourceFloat(id, AL_MIN_GAIN), 0.0f);

  alSourcef(id, AL_MIN_GAIN, 0.25f);
  alSourcef(id, AL_CONE_INNER_ANGLE, 90.0f);
  EXPECT_EQ(SourceFloat(id, AL_MIN_GAIN), 0.25f);
  EXPECT_EQ(SourceInt(id, AL_CONE_INNER_ANGLE), 90);
  alSourcef(id, AL_LOOPING, 1.0f);
  // AL_LOOPING is not a float parameter.
  EXPECT_EQ(alGetError(), AL_INVALID_ENUM);
  alSourcef(id, AL_BYTE_OFFSET, 100.0f);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  // A byte offset through the float setter reports no error and leaves the sample offset at 0.
  EXPECT_EQ(Source(id)->sampleOffset, 0);
}

TEST_F(SourceTest, GainReadsTheLastMixedGain) {
  ALuint id = NewSource();
  alSourcef(id, AL_GAIN, 0.5f);
  // Reading AL_GAIN returns lastGain, the gain the mixer last used, not the gain that was set.
  EXPECT_EQ(SourceFloat(id, AL_GAIN), 1.0f);
  Source(id)->lastGain = 0.5f;  // what the mixer records when it mixes a block
  EXPECT_EQ(SourceFloat(id, AL_GAIN), 0.5f);
}

TEST_F(SourceTest, ErrorsAreReportedOnceAndUnknownIdsOnlyWhereListed) {
  ALuint id = NewSource();
  alSourcei(id, AL_LOOPING, 2);
  // Looping takes only 0 or 1. alGetError returns the error and clears it, while the context's
  // lastError keeps it.
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  EXPECT_EQ(context->lastError, AL_INVALID_VALUE);

  ALint i = 7;
  float f = 7.0f;
  // Getters on an unknown id report AL_INVALID_NAME. A null output gives AL_INVALID_VALUE, and a
  // parameter of the wrong type gives AL_INVALID_ENUM. The outputs are never written, so i and f
  // stay 7.
  alGetSourcei(99, AL_LOOPING, &i);
  EXPECT_EQ(alGetError(), AL_INVALID_NAME);
  alGetSourcef(99, AL_GAIN, &f);
  EXPECT_EQ(alGetError(), AL_INVALID_NAME);
  alGetSourcei(id, AL_LOOPING, nullptr);
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
  alGetSourcei(id, AL_PITCH, &i);
  EXPECT_EQ(alGetError(), AL_INVALID_ENUM);
  alGetSourcef(id, AL_LOOPING, &f);
  EXPECT_EQ(alGetError(), AL_INVALID_ENUM);
  EXPECT_EQ(i, 7);
  EXPECT_EQ(f, 7.0f);

  // Setters and state changes on an unknown id do nothing and report nothing.
  alSourcef(99, AL_GAIN, 0.5f);
  alSourcei(99, AL_LOOPING, 1);
  alSourcePlay(99);
  alSourceStop(99);
  alSource3f(99, AL_POSITION, 1, 2, 3);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  EXPECT_EQ(SourceInt(id, AL_SOURCE_STATE), AL_INITIAL);

  // The context keeps its last error; alGetError clears only the process-wide one.
  EXPECT_EQ(alSetError(context, AL_INVALID_NAME), AL_INVALID_ENUM);
  EXPECT_EQ(alGetError(), AL_INVALID_NAME);
}

TEST_F(SourceTest, IntegerGetterTruncatesFloats) {
  ALuint id = NewSource();
  alSourcef(id, AL_REFERENCE_DISTANCE, 2.9f);
  alSourcef(id, AL_DOPPLER_FACTOR, 0.9f);
  // The integer getter truncates: 2.9 gives 2 and 0.9 gives 0.
  EXPECT_EQ(SourceInt(id, AL_REFERENCE_DISTANCE), 2);
  EXPECT_EQ(SourceInt(id, AL_DOPPLER_FACTOR), 0);
}

TEST_F(SourceTest, DeletedSourceComesBackWithItsIdAndProperties) {
  ALuint a = NewSource();
  ALuint b = NewSource();
  alSourcef(a, AL_PITCH, 2.0f);
  alSourcei(a, AL_LOOPING, 1);
  alDeleteSources(1, &a);
  // The deleted id is unknown to the getter, which reports AL_INVALID_NAME.
  EXPECT_EQ(SourceInt(a, AL_LOOPING), -12345);
  EXPECT_EQ(alGetError(), AL_INVALID_NAME);
  // The next new source reuses the deleted id and keeps pitch 2 and looping. After that, new ids
  // continue from b and the newest source sits at the tail of the list.
  ALuint again = NewSource();
  EXPECT_EQ(again, a);
  EXPECT_EQ(SourceFloat(again, AL_PITCH), 2.0f);
  EXPECT_EQ(SourceInt(again, AL_LOOPING), 1);
  EXPECT_EQ(NewSource(), b + 1);
  EXPECT_EQ(context->sourceTail->id, b + 1);

  alcMakeContextCurrent(nullptr);
  ALuint none = 77;
  // With no current context, alGenSources leaves the output untouched.
  alGenSources(1, &none);
  EXPECT_EQ(none, 77u);
  alcMakeContextCurrent(context);
}

TEST_F(SourceTest, PlayPauseStopAndOffsets) {
  ALuint id = NewSource();
  ALuint buffer = NewBuffer(samples, sizeof samples);
  alSourcei(id, AL_BUFFER, static_cast<ALint>(buffer));
  EXPECT_EQ(SourceInt(id, AL_BUFFER), 1);

  alSourcef(id, AL_SAMPLE_OFFSET, 20.0f);
  // An offset set before playing is not applied, so the sample offset reads 0.
  EXPECT_EQ(SourceInt(id, AL_SAMPLE_OFFSET), 0);  // not playing
  EXPECT_EQ(SourceFloat(id, AL_SEC_OFFSET), 0.0f);

  g_audioTimestamp = 5000;
  alcSetListenerMask(6);
  // Play records the global timestamp, the listener mask, firstMix and an offset of 0.
  alSourcePlay(id);
  ALsource* s = Source(id);
  EXPECT_EQ(s->state, AL_PLAYING);
  EXPECT_EQ(s->playTimestamp, 5000);
  EXPECT_EQ(s->listenerMask, 6u);
  EXPECT_TRUE(s->firstMix);
  EXPECT_EQ(s->sampleOffset, 0);

  alSourcef(id, AL_SEC_OFFSET, 0.5f);  // 44100 Hz
  // 0.5 s × 44100 Hz = 22050 frames. The byte offset still reads 0.
  EXPECT_EQ(SourceInt(id, AL_SAMPLE_OFFSET), 22050);
  EXPECT_FLOAT_EQ(SourceFloat(id, AL_SEC_OFFSET), 0.5f);
  EXPECT_EQ(SourceInt(id, AL_BYTE_OFFSET), 0);
  s->fraction = 100;
  // Playing after a pause keeps the offset and fraction. Playing after a stop starts from 0 with
  // fraction 0.
  alSourcePause(id);
  EXPECT_EQ(SourceInt(id, AL_SAMPLE_OFFSET), 22050);
  alSourcePlay(id);
  EXPECT_EQ(s->sampleOffset, 22050);
  EXPECT_EQ(s->fraction, 100);
  alSourceStop(id);
  EXPECT_EQ(SourceInt(id, AL_SAMPLE_OFFSET), 0);
  alSourcePlay(id);
  EXPECT_EQ(s->sampleOffset, 0);
  EXPECT_EQ(s->fraction, 0);

  alSourcef(id, AL_SAMPLE_OFFSET, 1e30f);  // far past any buffer: kept inside the 32-bit range
  // 1e30 is clamped to INT32_MAX.
  EXPECT_EQ(s->sampleOffset, INT32_MAX);
  // The timestamp is a global, so it is set back to 0 here.
  g_audioTimestamp = 0;
}

TEST_F(SourceTest, BufferParameterOnlyWhileInitialOrStopped) {
  ALuint id = NewSource();
  ALuint buffer = NewBuffer(samples, sizeof samples);
  alSourcei(id, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcePlay(id);
  for (ALenum state : {AL_PLAYING, AL_PAUSED}) {
    Source(id)->state = state;
    alSourcei(id, AL_BUFFER, 0);
    // AL_BUFFER is refused while playing or paused, and the attached buffer stays.
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
    EXPECT_EQ(SourceInt(id, AL_BUFFER), 1);
  }
  alSourceStop(id);
  ALsource* s = Source(id);
  s->buffersProcessed = 2;
  s->sampleOffset = 9;
  // An unknown buffer id is accepted without error and clears the buffer, the processed count and
  // the offset.
  alSourcei(id, AL_BUFFER, 4242);  // unknown: clears the buffer, processed count and offset
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  EXPECT_EQ(s->currentBuffer, nullptr);
  EXPECT_EQ(s->buffersProcessed, 0);
  EXPECT_EQ(s->sampleOffset, 0);
}

TEST_F(SourceTest, QueueAndUnqueue) {
  ALuint id = NewSource();
  ALuint buffers[3];
  for (ALuint& b : buffers) b = NewBuffer(samples, sizeof samples);
  const ALuint withUnknown[] = {buffers[0], 0, 999, buffers[1], buffers[2]};
  // Ids 0 and 999 are skipped, so three buffers are queued and the first one is current.
  alSourceQueueBuffers(id, 5, withUnknown);
  EXPECT_EQ(SourceInt(id, AL_BUFFERS_QUEUED), 3);
  EXPECT_EQ(Source(id)->currentBuffer->id, buffers[0]);

  // A buffer already in a queue is not linked a second time.
  ALuint other = NewSource();
  // A buffer linked in one source's queue is refused by another source.
  alSourceQueueBuffers(other, 1, &buffers[1]);
  EXPECT_EQ(SourceInt(other, AL_BUFFERS_QUEUED), 0);

  Source(id)->buffersProcessed = 1;
  ALuint out[3] = {0, 0, 0};
  // Asking for 2 buffers with only 1 processed fails as a whole: nothing is removed and out stays
  // 0.
  alSourceUnqueueBuffers(id, 2, out);
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
  EXPECT_EQ(SourceInt(id, AL_BUFFERS_QUEUED), 3);
  EXPECT_EQ(out[0], 0u);

  alSourceStop(id);
  // Stopping marks all three queued buffers processed.
  EXPECT_EQ(SourceInt(id, AL_BUFFERS_PROCESSED), 3);
  alSourceUnqueueBuffers(id, 2, out);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  // Unqueued ids come back in queue order, from the front.
  EXPECT_EQ(out[0], buffers[0]);
  EXPECT_EQ(out[1], buffers[1]);
  EXPECT_EQ(SourceInt(id, AL_BUFFERS_QUEUED), 1);
  EXPECT_EQ(SourceInt(id, AL_BUFFERS_PROCESSED), 1);
  EXPECT_EQ(SourceInt(id, AL_BUFFER), 0);  // the current buffer was unqueued

  // Once unqueued, the buffer can join another source's queue.
  alSourceQueueBuffers(other, 1, &buffers[1]);  // free again
  EXPECT_EQ(SourceInt(other, AL_BUFFERS_QUEUED), 1);
}
