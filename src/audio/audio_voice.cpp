/*
 * Manages the pool of voices that play sounds, each bound to the mixer source with its own index,
 * and drives them once per frame. A play first picks a voice, reusing one that is free or
 * finished, growing the pool, or stealing a lower-priority one, then resets it and starts it on
 * the mixer or through the Ogg manager. Stops are hard, clearing the voice at once or through the
 * Ogg manager's later confirmation, or soft, muting now and finishing two ticks later. The tick
 * steps fades on sounds and voices, advances soft-stop countdowns and pushes the combined gain of
 * sound, voice and emitter to each source.
 */
#include "audio/audio_voice.h"

#include <string>

#include "audio/audio_emitter.h"
#include "audio/audio_group.h"
#include "audio/audio_play_queue.h"
#include "audio/audio_recording.h"
#include "audio/mixer/al.h"
#include "audio/mixer/mixer.h"
#include "audio/ogg_audio.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "core/timing.h"
#include "data/load_save.h"

void* CNoise::operator new(size_t size) { return MemoryManager::Alloc(size, MX_TAG, true); }
void CNoise::operator delete(void* p) { MemoryManager::Free(p); }

namespace {

// Leaves the voice stopped and free: no countdown, no pending stop, off its emitter, no buffer. A play-queue
// voice gives back what it has finished first, reported as a shutdown (only a queue's: the Ogg manager
// keeps its own buffers queued on its voices).
void ClearVoice(CNoise* voice) {
  voice->m_active = false;
  voice->m_stopCountdown = 0;
  voice->m_stopRequested = false;
  Audio_LeaveEmitter(voice);
  // Only queue ids unqueue here, and the call reports the finished buffers as a shutdown; the
  // source's buffer is then detached so a later plain play starts from an empty source.
  if (Audio_IsQueueId(voice->m_soundId)) Audio_Unqueue_Processed_Buffers(voice, voice->m_soundId, true);
  alSourcei(Audio_VoiceSource(voice), AL_BUFFER, 0);
}

// Advances a linear fade; the gain reaches the target once the end time has passed.
void StepFade(float& gain, float start, float target, int64_t startTime, int64_t& endTime, int64_t now) {
  // An end time of 0 or less means no fade is running, so the gain is left alone.
  if (endTime <= 0) return;
  // At exactly the end time t is 1 and the gain already equals the target, but the fade is only
  // marked done on the next call. Example: start 0, target 1, times 1000 to 2000, now 1500 gives
  // gain 0.5.
  if (now > endTime) {
    gain = target;
    endTime = 0;
    return;
  }
  const double span = static_cast<double>(endTime - startTime);
  // A zero or negative span jumps straight to the target instead of dividing by zero.
  const double t = span > 0 ? static_cast<double>(now - startTime) / span : 1.0;
  gain = static_cast<float>(start + (static_cast<double>(target) - start) * t);
}

void FadeSounds(std::vector<cAudio_Sound*>& table, int64_t now) {
  for (cAudio_Sound* s : table) {
    if (s != nullptr)
      StepFade(s->m_gain, s->m_fadeStartGain, s->m_fadeTargetGain, s->m_fadeStartTime, s->m_fadeEndTime, now);
  }
}

}  // namespace

void ResolveStreamPath(cAudio_Sound* sound) {
  // Runs at most until it succeeds: a resolved path or a missing file name ends it, while a file
  // not yet found leaves the path null and is tried again on the next play.
  if (sound->m_pResolvedPath != nullptr || sound->m_pFilename == nullptr) return;
  const std::string path = LoadSave::_GetBundleFileName(sound->m_pFilename);
  if (!path.empty() && LoadSave::_FileExists(path.c_str())) sound->m_pResolvedPath = QJStrDup(path.c_str());
}

ALint Audio_VoiceSourceInt(const CNoise* voice, ALenum param) {
  // Starts at 0 so a failing query, or one made without a current context, reads as 0, which
  // callers take as no buffers queued or an initial state.
  ALint value = 0;
  alGetSourcei(Audio_VoiceSource(voice), param, &value);
  return value;
}

CNoise* Audio_GetSoundSourceToPlay(int soundId, double priority) {
  if (g_fNoAudio) return nullptr;
  const cAudio_Sound* sound = Audio_GetSound(soundId);
  const bool ogg = sound != nullptr && sound->IsOgg();
  // A play queue keeps using the voice already playing it, unless that voice is in a soft stop.
  if (Audio_IsQueueId(soundId)) {
    for (CNoise* voice : playingsounds)
      if (voice->m_stopCountdown == 0 && voice->m_soundId == soundId) return voice;
  }
  const size_t count = playingsounds.size();
  for (size_t i = 0; i < count; ++i) {
    CNoise* voice = playingsounds[i];
    // A queue voice that still holds queued buffers is never reused, even when inactive.
    if (Audio_IsQueueId(voice->m_soundId) && Audio_VoiceSourceInt(voice, AL_BUFFERS_QUEUED) > 0) continue;
    if (!voice->m_active) return voice;
    if (!voice->m_oggDriven) {
      const ALint state = Audio_VoiceSourceInt(voice, AL_SOURCE_STATE);
      // A plain source that never started or has run out is cleared here before reuse, since
      // nothing else marks it inactive.
      if (state == AL_INITIAL || state == AL_STOPPED) {
        ClearVoice(voice);
        return voice;
      }
    } else if (ogg && voice->m_stopRequested && voice->m_stopCountdown == 0) {
      Audio_LeaveEmitter(voice);
      return voice;
    }
  }
  // The pool grows lazily, one voice per source; without sources (the system not started) nothing plays.
  if (static_cast<int>(count) < g_MaxNumPlayingSounds && count < g_pAudioSources.size()) {
    auto* voice = new CNoise();
    voice->m_sourceIndex = static_cast<int32_t>(count);
    playingsounds.push_back(voice);
    return voice;
  }
  // An empty pool that cannot grow means no sources exist, so there is nothing to steal.
  if (count == 0) return nullptr;
  // Steal the lowest priority strictly below the new one; the earliest wins a tie. A plain sound never takes
  // a voice the Ogg manager feeds.
  CNoise* victim = nullptr;
  for (CNoise* voice : playingsounds) {
    if (!ogg && voice->m_oggDriven) continue;
    // Soft-stopped voices carry AUDIO_SOFT_STOP_PRIORITY and so are picked before any playing
    // voice. Example: voices at 5, 2 and 2 with a new priority of 3 steal the first voice at 2; a
    // new priority of 2 steals nothing.
    if (voice->m_priority < static_cast<float>(priority) && (victim == nullptr || voice->m_priority < victim->m_priority))
      victim = voice;
  }
  // The victim is returned even when it is Ogg-driven and its stop has only been requested from
  // the Ogg manager.
  if (victim != nullptr) Audio_StopSoundNoise(victim, true);
  return victim;
}

bool Audio_StartSoundNoise(cAudio_Sound* sound, CNoise* voice) {
  if (g_fNoAudio) return false;
  const ALuint source = Audio_VoiceSource(voice);
  bool started = false;
  // A play queue's buffers are already queued on the source, so it only needs to be played.
  if (sound->m_isPlayQueue) {
    alSourcePlay(source);
    started = true;
  } else if (sound->IsOgg()) {
    if (sound->m_streamed) ResolveStreamPath(sound);
    // The Ogg manager reports a failed start with -1.
    started = g_OggAudio.Play_Sound(voice->m_sourceIndex, sound, voice->m_loop, sound->m_startPosition,
                                    voice->m_listenerMask, -1) != -1;
  } else if (sound->m_mixerBuffer > 0) {
    const ALuint buffer = static_cast<ALuint>(sound->m_mixerBuffer);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alBufferDebugName(buffer, sound->m_pFilename);
    if (alGetError() != AL_NO_ERROR) dbg_csol->Output("Error setting sample buffer\n");
    alSourcei(source, AL_LOOPING, voice->m_loop ? 1 : 0);
    // Play rewinds a source that was not paused, so the start position goes in after it, with the context
    // held so that no block is mixed from the beginning in between.
    ALCcontext* context = alcGetCurrentContext();
    alcSuspendContext(context);
    alcSetListenerMask(voice->m_listenerMask);
    alSourcePlay(source);
    if (sound->m_startPosition > 0.0f) {
      alSourcef(source, AL_SEC_OFFSET, sound->m_startPosition);
      checkAL("set track position offset failed");
    }
    alcProcessContext(context);
    started = true;
  }
  if (!started) {
    Audio_LeaveEmitter(voice);
    return false;
  }
  voice->m_stopRequested = false;
  // m_oggDriven decides later whether the voice pick can see the source finish by itself or must
  // wait for the Ogg manager.
  voice->m_oggDriven = sound->IsOgg();
  voice->m_active = true;
  return true;
}

cAudio_Sound* Audio_SoundToPlay(int soundId, bool* groupNotLoaded) {
  *groupNotLoaded = false;
  cAudio_Sound* sound = Audio_GetSound(soundId);
  if (sound == nullptr) {
    dbg_csol->Output("Error: no sound exists for soundid %d\n", soundId);
    return nullptr;
  }
  if (!g_AudioGroups.IsGroupLoaded(sound->m_group)) {
    // The name is looked up only when the id indexes an existing name, so ids outside the asset
    // table print "<undefined>".
    const bool asset = soundId >= 0 && soundId < static_cast<int>(names.size()) && names[soundId] != nullptr;
    dbg_csol->Output("%s: Audio Group %d is not loaded\n", asset ? names[soundId] : "<undefined>", sound->m_group);
    *groupNotLoaded = true;
    return nullptr;
  }
  return sound;
}

void Audio_SetPlainSource(const CNoise* voice, const cAudio_Sound* sound) {
  const ALuint source = Audio_VoiceSource(voice);
  alSourcef(source, AL_MAX_DISTANCE, g_Audio_Max_Distance);
  alSourcef(source, AL_GAIN, sound->m_gain);
  alSourcef(source, AL_PITCH, sound->m_pitch);
  alSourcei(source, AL_SOURCE_RELATIVE, 1);
  alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
}

void Audio_BeginNoise(CNoise* voice, int soundId, int loop, double priority) {
  // Every play takes a fresh handle, so a handle from an earlier play of the same voice no longer
  // matches it in Audio_StopSound.
  voice->m_handle = g_NoiseHandleIndex++;
  voice->m_soundId = soundId;
  voice->m_gain = 1.0f;
  voice->m_pitch = 1.0f;
  voice->m_fadeEndTime = 0;
  voice->m_listenerMask = g_GlobalListenerMask;
  voice->m_loop = loop > 0;
  voice->m_priority = static_cast<float>(priority);
}

int Audio_PlaySound(int soundId, double priority, int loop) {
  if (!Audio_InUse()) return -1;
  bool groupNotLoaded = false;
  cAudio_Sound* sound = Audio_SoundToPlay(soundId, &groupNotLoaded);
  // A missing sound returns 0 and an unloaded group -1, as the header documents.
  if (sound == nullptr) return groupNotLoaded ? -1 : 0;
  CNoise* voice = Audio_GetSoundSourceToPlay(soundId, priority);
  if (voice == nullptr) return -1;
  // A picked play-queue voice that is already playing keeps its state; the second play is refused.
  if (sound->m_isPlayQueue && Audio_VoiceSourceInt(voice, AL_SOURCE_STATE) == AL_PLAYING) return -1;
  // Reads and clears any error left by earlier calls so the check after starting reports only this
  // play.
  const ALenum pending = alGetError();
  if (pending != AL_NO_ERROR) dbg_csol->Output("Error before playing sample %d\n", pending);

  Audio_BeginNoise(voice, soundId, loop, priority);

  Audio_SetPlainSource(voice, sound);

  // The start result is not checked, so a failed start still returns the new handle.
  Audio_StartSoundNoise(sound, voice);
  const ALenum error = alGetError();
  if (error != AL_NO_ERROR) dbg_csol->Output("Error playing simple sound %d\n", error);
  return voice->m_handle;
}

void Audio_SetNoiseInactive(CNoise* voice) { ClearVoice(voice); }

void Audio_StopSoundNoise(CNoise* voice, bool hard) {
  if (voice == nullptr || g_fNoAudio) return;
  // Queue voices are stopped even when inactive, because their source can still hold queued
  // buffers.
  if (!voice->m_active && !Audio_IsQueueId(voice->m_soundId)) return;
  if (!hard) {
    // A second soft stop while one is counting does nothing, so the countdown is never restarted.
    if (voice->m_stopCountdown != 0) return;
    voice->m_stopCountdown = 1;
    voice->m_gain = 0.0f;
    // Silencing now and dropping the priority lets the sound fade out of the mix at once while the
    // voice stays reserved until the tick stops it hard.
    voice->m_priority = AUDIO_SOFT_STOP_PRIORITY;
    alSourcef(Audio_VoiceSource(voice), AL_GAIN, 0.0f);
    return;
  }
  voice->m_stopRequested = true;
  const cAudio_Sound* sound = Audio_GetSound(voice->m_soundId);
  if (sound != nullptr && sound->IsOgg()) {
    // The Ogg manager confirms the end later through Audio_SetNoiseInactive.
    g_OggAudio.Stop_Sound(voice->m_sourceIndex);
    return;
  }
  alSourceStop(Audio_VoiceSource(voice));
  const ALenum error = alGetError();
  if (error != AL_NO_ERROR) dbg_csol->Output("Error stopping sound %d error code %d\n", voice->m_soundId, error);
  ClearVoice(voice);
}

void Audio_HardStopVoicesOf(int soundId) {
  for (CNoise* voice : playingsounds)
    if (voice->m_soundId == soundId) Audio_StopSoundNoise(voice, true);
}

void Audio_StopSound(int id) {
  if (g_fNoAudio || !g_UseNewAudio) return;
  // Ids below BASE_SOUND_INDEX name sounds and stop every matching voice; larger ids are voice
  // handles and stop at most the first active match.
  if (id < BASE_SOUND_INDEX) {
    for (CNoise* voice : playingsounds) {
      if (voice->m_soundId == id && !voice->m_stopRequested && (voice->m_active || Audio_IsQueueId(id)) &&
          voice->m_stopCountdown == 0)
        Audio_StopSoundNoise(voice, false);
    }
    return;
  }
  for (CNoise* voice : playingsounds) {
    if (voice->m_active && voice->m_stopCountdown == 0 && voice->m_handle == id) {
      Audio_StopSoundNoise(voice, false);
      return;
    }
  }
}

void Audio_StopAll(bool hard) {
  if (g_fNoAudio || !g_UseNewAudio) return;
  for (CNoise* voice : playingsounds) Audio_StopSoundNoise(voice, hard);
}

void Audio_FreeVoices() {
  Audio_ForgetEmitterVoices();
  for (cAudio_Sound* queue : mQueueSounds)
    if (queue != nullptr) queue->m_pQueueNoise = nullptr;
  for (CNoise* voice : playingsounds) delete voice;
  playingsounds.clear();
}

bool Audio_VoicePresent(int voiceIndex) {
  return voiceIndex >= 0 && voiceIndex < static_cast<int>(playingsounds.size()) &&
         playingsounds[static_cast<size_t>(voiceIndex)]->m_active;
}

void Audio_Tick() {
  if (!g_UseNewAudio || g_bAudioInterupt) return;
  const int64_t now = Timing_Time();
  int64_t unset = 0;
  // Stamps the mixer's timestamp only while it is still 0, that is on the first tick after it was
  // reset; later ticks leave it.
  g_mixerTimestamp.compare_exchange_strong(unset, now);
  g_audioTimestamp = now;
  g_AudioGroups.Update();
  if (g_pAudioListener != nullptr) g_pAudioListener->Update();
  checkAL("Audio_Tick Start");
  g_OggAudio.Tick(playingsounds);
  FadeSounds(items, now);
  FadeSounds(mBufferSounds, now);
  FadeSounds(mQueueSounds, now);
  for (CNoise* voice : playingsounds) {
    if (!voice->m_active) continue;
    // Countdown 1 becomes 2; on the next tick 2 becomes 3 and the voice is stopped hard; a voice
    // still active at 3, such as an Ogg voice waiting for confirmation, goes back to 0 on the tick
    // after.
    if (voice->m_stopCountdown != 0) {
      const int count = voice->m_stopCountdown;
      voice->m_stopCountdown = count + 1;
      if (count >= 3) voice->m_stopCountdown = 0;
      if (count == 2) Audio_StopSoundNoise(voice, true);
      continue;
    }
    StepFade(voice->m_gain, voice->m_fadeStartGain, voice->m_fadeTargetGain, voice->m_fadeStartTime,
             voice->m_fadeEndTime, now);
    if (voice->m_sourceIndex < 0) continue;
    const cAudio_Sound* sound = Audio_GetSound(voice->m_soundId);
    // Example: a sound gain of 0.5, a voice gain of 0.8 and an emitter gain of 0.5 set the source
    // to 0.2.
    float gain = (sound != nullptr ? sound->m_gain : 1.0f) * voice->m_gain;
    if (voice->m_pEmitter != nullptr) gain *= voice->m_pEmitter->m_gain;
    alSourcef(Audio_VoiceSource(voice), AL_GAIN, gain);
  }
  Audio_UpdateEmitters();
  Audio_DeliverRecordings();
  Audio_TickPlayQueues();
  checkAL("Audio_Tick End");
}
