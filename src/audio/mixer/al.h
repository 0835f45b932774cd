#pragma once
// The mixer's AL-style functions on the current context. Every al* call takes the context mutex "ALC" for
// its whole run and finds sources and buffers by walking the context's lists. A failing call records
// AL_INVALID_NAME, AL_INVALID_ENUM or AL_INVALID_VALUE (in the context and in the process-wide error that
// alGetError returns and clears) and changes nothing else. Without a current context a call does nothing.
// The names keep C++ linkage on purpose.
#include <atomic>

#include "audio/mixer/al_objects.h"

// The audio timestamp (microseconds of Timing_Time) that alSourcePlay stamps on a source; the audio tick
// sets it once per frame.
extern std::atomic<int64_t> g_audioTimestamp;

// Contexts.
ALCcontext* alcCreateContext(ALCdevice* device);
// Frees the context with its mutex, sources (free list included) and buffers; the current context is
// cleared first when it is this one, after any mixing block in progress on it has finished.
void alcDestroyContext(ALCcontext* context);
ALCboolean alcMakeContextCurrent(ALCcontext* context);
ALCcontext* alcGetCurrentContext();
ALCdevice* alcGetContextsDevice(ALCcontext* context);
// Take and release the context mutex, grouping calls into one step of the mixer.
void alcSuspendContext(ALCcontext* context);
void alcProcessContext(ALCcontext* context);
// The listener mask that sources take when they start playing.
void alcSetListenerMask(uint32_t mask);

// Errors.
ALenum alGetError();
// Sets the context's and the process-wide error; returns the context's previous one.
ALenum alSetError(ALCcontext* context, ALenum error);

// Listener.
void alListenerf(ALenum param, ALfloat value);
void alListener3f(ALenum param, ALfloat x, ALfloat y, ALfloat z);
void alListenerfv(ALenum param, const ALfloat* values);
void alDistanceModel(ALenum model);

// Buffers.
void alGenBuffers(ALsizei n, ALuint* ids);
void alDeleteBuffers(ALsizei n, const ALuint* ids);
ALboolean alIsBuffer(ALuint id);
void alBufferData(ALuint id, ALenum format, const ALvoid* data, ALsizei size, ALsizei frequency);
void alGetBufferi(ALuint id, ALenum param, ALint* value);
void alBufferMarkNeedsFreed(ALuint id);
void alBufferDebugName(ALuint id, const char* name);

// Sources.
void alGenSources(ALsizei n, ALuint* ids);
void alDeleteSources(ALsizei n, const ALuint* ids);
void alSourcef(ALuint id, ALenum param, ALfloat value);
void alSourcei(ALuint id, ALenum param, ALint value);
void alSource3f(ALuint id, ALenum param, ALfloat x, ALfloat y, ALfloat z);
void alGetSourcef(ALuint id, ALenum param, ALfloat* value);
void alGetSourcei(ALuint id, ALenum param, ALint* value);
void alSourcePlay(ALuint id);
void alSourcePlayv(ALsizei n, const ALuint* ids);
void alSourcePause(ALuint id);
void alSourceStop(ALuint id);
void alSourceQueueBuffers(ALuint id, ALsizei n, const ALuint* ids);
void alSourceUnqueueBuffers(ALuint id, ALsizei n, ALuint* ids);
void alSourceSetListenerMask(ALuint id, uint32_t mask);

// Format helpers: channels of a format and bytes per sample of one channel (0 and 0 for unknown formats).
int channelsFromFormat(ALenum format);
int bytesFromFormat(ALenum format);
