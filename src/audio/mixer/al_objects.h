#pragma once
// The mixer's records: a context per device with its listener, sources and buffers. They are reached only
// through the al* and alc* functions (al.h) by 32-bit ids from 1, and read by the mixer under the context
// mutex "ALC".
#include <cfloat>

#include "audio/mixer/al_types.h"
#include "audio/mixer/alc_device.h"
#include "core/mutex.h"

// The gains of one mixing block by output slot, and the doppler pitch factor.
struct SMixingParams {
  float gains[MAXCHANNELS];
  float pitchFactor;
};

struct ALbuffer {
  // Links in the context's buffer list.
  ALbuffer* next = nullptr;
  ALbuffer* prev = nullptr;
  // Links in a source's queue (a buffer is in at most one queue).
  ALbuffer* queueNext = nullptr;
  ALbuffer* queuePrev = nullptr;
  // The caller's sample block: never copied, owned only after alBufferMarkNeedsFreed.
  const void* data = nullptr;
  ALsizei size = 0;
  ALenum format = AL_NONE;
  ALsizei frequency = 0;
  ALsizei bytesPerFrame = 0;
  ALsizei loopStart = 0;
  ALsizei frameCount = 0;
  uint8_t flags = 0;
  ALuint id = 0;
  // "test" until alBufferDebugName sets a copy of its own.
  char* debugName = nullptr;

  static constexpr uint8_t FLAG_OWNS_DATA = 0x01;
  // Set while the buffer is in a source's queue.
  static constexpr uint8_t FLAG_QUEUED = 0x02;
  char const* DebugName() const { return debugName != nullptr ? debugName : "test"; }
};

struct ALCcontext_struct;

struct ALsource {
  ALsource* next = nullptr;
  ALsource* prev = nullptr;
  ALbuffer* queueHead = nullptr;
  ALbuffer* queueTail = nullptr;
  ALint buffersQueued = 0;
  ALint buffersProcessed = 0;
  uint32_t listenerMask = 1;
  ALuint id = 0;
  ALenum state = AL_INITIAL;
  // Set by play: the mixer takes the new gains at once instead of gliding to them.
  bool firstMix = false;
  bool bypassSpatialisation = false;
  // The parameters used for the previous mixing block.
  SMixingParams params{};
  // The audio timestamp when play was last requested, and the frames mixed in the block it started in.
  int64_t playTimestamp = 0;
  int32_t startBlockFrames = 0;
  float pitch = 1.0f;
  float lastGain = 1.0f;
  float gain = 1.0f;
  float coneOuterGain = 0.0f;
  float minGain = 0.0f;
  float maxGain = 1.0f;
  float coneInnerAngle = 360.0f;
  float coneOuterAngle = 360.0f;
  float referenceDistance = 1.0f;
  float maxDistance = FLT_MAX;
  float rolloffFactor = 1.0f;
  float position[3] = {0, 0, 0};
  float velocity[3] = {0, 0, 0};
  float direction[3] = {0, 0, 0};
  bool relative = false;
  bool looping = false;
  ALenum distanceModel = AL_INVERSE_DISTANCE_CLAMPED;
  // Play position: frame index in the current buffer and a 14-bit fraction of a frame.
  int32_t sampleOffset = 0;
  int32_t fraction = 0;
  float dopplerFactor = 1.0f;
  ALbuffer* currentBuffer = nullptr;
  ALenum sourceType = AL_UNDETERMINED;
  // The doppler pitch factor of the last mixed block.
  float pitchFactor = 1.0f;

  // Seconds into the current buffer while playing or paused, else 0.
  float GetSecondsOffset() const;
  // Frames into the current buffer while playing or paused, else 0.
  int32_t GetSampleOffset() const;
  // Sets the position from AL_SEC_OFFSET, AL_SAMPLE_OFFSET or AL_BYTE_OFFSET (the last changes nothing);
  // the fraction is kept. Returns the error to record (AL_NO_ERROR when accepted).
  ALenum SetOffset(ALenum param, float value);

  // The gains by output slot and the doppler pitch factor of this source for one block at this gain
  // (distance model, cone, gain limits, bypass, doppler and panning).
  void calcSourceParams(const ALCcontext_struct* context, const ALCdevice_struct* device, float forGain,
                        SMixingParams* out) const;
  // The same without distance attenuation, cone and doppler: the clamped last mixed gain, panned by the
  // direction of the position alone. The mixer does not call it.
  void calcNonAttnSourceParams(const ALCcontext_struct* context, const ALCdevice_struct* device,
                               SMixingParams* out) const;
};

struct ALCcontext_struct {
  explicit ALCcontext_struct(ALCdevice_struct* owner);
  ~ALCcontext_struct();
  ALCcontext_struct(const ALCcontext_struct&) = delete;
  ALCcontext_struct& operator=(const ALCcontext_struct&) = delete;

  ALsource* FindSource(ALuint id) const;
  ALbuffer* FindBuffer(ALuint id) const;

  ALenum lastError = AL_NO_ERROR;
  ALenum distanceModel = AL_NONE;
  float listenerPosition[3] = {0, 0, 0};
  float listenerVelocity[3] = {0, 0, 0};
  float listenerUp[3] = {0, 1, 0};
  float listenerAt[3] = {0, 0, -1};
  float listenerGain = 1.0f;
  float dopplerFactor = 1.0f;
  float dopplerVelocity = 1.0f;
  float speedOfSound = 343.3f;
  uint32_t listenerMask = 1;
  Mutex mutex{"ALC"};
  ALsource* sourceHead = nullptr;
  ALsource* sourceTail = nullptr;
  ALuint nextSourceId = 1;
  // Deleted sources, linked through next; they come back from alGenSources unchanged.
  ALsource* freeSources = nullptr;
  ALbuffer* bufferHead = nullptr;
  ALbuffer* bufferTail = nullptr;
  ALuint nextBufferId = 1;
  ALCdevice_struct* device = nullptr;
};

using ALCcontext = ALCcontext_struct;
using ALCdevice = ALCdevice_struct;

// Frees a buffer record, and its data when the buffer owns it.
void FreeBufferRecord(ALbuffer* buffer);
