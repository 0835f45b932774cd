#pragma once
// Voices: voice k of `playingsounds` always plays on mixer source k. Choosing a voice (reusing finished ones,
// stealing one of lower priority when the pool is full), starting it on the mixer or through the Ogg
// manager, hard and soft stops, and the once-per-frame audio tick. Main thread only.
#include <cstdint>

#include "audio/audio_system.h"

class CEmitter;

// A voice: one mixer source and what plays on it.
class CNoise {
 public:
  static void* operator new(size_t size);
  static void operator delete(void* p);

  bool m_loop = false;
  bool m_active = false;
  int32_t m_stopCountdown = 0;  // 0 none; else the soft stop in progress
  bool m_oggDriven = false;     // the Ogg manager feeds the source
  bool m_stopRequested = false;  // a hard stop was sent to the Ogg manager and not yet confirmed
  int32_t m_sourceIndex = -1;
  int32_t m_handle = 0;
  int32_t m_soundId = 0;
  float m_priority = 1.0f;
  float m_pitch = 1.0f;
  float m_gain = 1.0f;
  int32_t m_syncGroup = -1;
  uint32_t m_listenerMask = g_GlobalListenerMask;
  float m_fadeStartGain = 0.0f;
  float m_fadeTargetGain = 0.0f;
  int64_t m_fadeStartTime = 0;
  int64_t m_fadeEndTime = 0;  // 0: no fade
  CEmitter* m_pEmitter = nullptr;
};

// The mixer source of a voice, and one integer property of it.
inline ALuint Audio_VoiceSource(const CNoise* voice) {
  return g_pAudioSources[static_cast<size_t>(voice->m_sourceIndex)];
}
ALint Audio_VoiceSourceInt(const CNoise* voice, ALenum param);
// A play-queue id (200000 .. 299999).
inline bool Audio_IsQueueId(int id) { return id >= AUDIO_QUEUE_SOUND_BASE && id < AUDIO_STREAM_SOUND_BASE; }

// The priority a soft stop gives a voice, so that it is the first one stolen.
constexpr float AUDIO_SOFT_STOP_PRIORITY = -1000000000.0f;

// Plays a sound: the new voice handle; 0 when no sound has this id; -1 when audio is off, its group is not
// loaded or no voice is free (a voice whose start failed still gives its handle).
int Audio_PlaySound(int soundId, double priority, int loop);
// The sound a play names, or null after reporting that no sound has this id or that its group is not loaded
// (*groupNotLoaded tells which).
cAudio_Sound* Audio_SoundToPlay(int soundId, bool* groupNotLoaded);
// The stream's bundle file, found on its first play: kept as the resolved path when the file exists.
void ResolveStreamPath(cAudio_Sound* sound);
// A picked voice starts a new play: a new handle, the sound id, gain and pitch 1, no fade, the global
// listener mask, loop = loop > 0, the priority.
void Audio_BeginNoise(CNoise* voice, int soundId, int loop, double priority);
// The source of a voice that plays without position: the maximum distance, the sound's gain and pitch,
// relative to the listener at (0, 0, 0) without velocity.
void Audio_SetPlainSource(const CNoise* voice, const cAudio_Sound* sound);
// The voice to use for a new sound of this priority, or null (see the voice pick).
CNoise* Audio_GetSoundSourceToPlay(int soundId, double priority);
// Starts the voice on its source: whether it started.
bool Audio_StartSoundNoise(cAudio_Sound* sound, CNoise* voice);
// Hard stop (the source stops now) or soft stop (silent now, stopped hard on the second tick after).
void Audio_StopSoundNoise(CNoise* voice, bool hard);
// A hard stop without alSourceStop (the Ogg manager reports an Ogg voice finished).
void Audio_SetNoiseInactive(CNoise* voice);
// Soft-stops every voice of a sound id, or the voice of a voice handle.
void Audio_StopSound(int id);
// Hard-stops every voice playing the sound (used when a run-time sound goes away).
void Audio_HardStopVoicesOf(int soundId);
// Stops every voice, hard or soft.
void Audio_StopAll(bool hard);
// Once per frame: groups, listener, Ogg streams, fades, voice gains and stop countdowns, emitters,
// recorders, play queues.
void Audio_Tick();
// Discards every voice record (emitters forget them first).
void Audio_FreeVoices();
// The voice with this index in the pool exists and is active (the audio overlay's question).
bool Audio_VoicePresent(int voiceIndex);
