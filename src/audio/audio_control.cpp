/*
 * Acts on sounds and their voices once they exist: pause and resume, state queries, gain with
 * timed fades, pitch, track positions, lengths and suspension. Ids at or above BASE_SOUND_INDEX
 * are voice handles, resolved by Audio_GetNoiseFromID to one voice in playingsounds. Smaller ids
 * name a sound record and act on the record's own setting and on the voices in playingsounds that
 * carry that sound id. Plain voices are driven directly through their mixer source, while Ogg
 * voices go through g_OggAudio, which owns their streaming channels. Many entry points return
 * early or give a neutral value when Audio_InUse is false.
 */
#include "audio/audio_control.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_emitter.h"
#include "audio/audio_voice.h"
#include "audio/mixer/al.h"
#include "audio/ogg_audio.h"
#include "audio/sound_hardware.h"
#include "core/console.h"
#include "core/timing.h"
#include "gfx/graphics_perf.h"

namespace {

// Bounds that Audio_SoundPitch clamps every pitch to before storing or writing it.
constexpr float kMinPitch = 0.0039f;
constexpr float kMaxPitch = 256.0f;
// Bytes of one Ogg stream buffer; its frames are this divided by 2 bytes x channels.
constexpr int kOggStreamBufferBytes = 16384;

// Ids split at BASE_SOUND_INDEX: at or above it they are voice handles, below it they are sound
// ids looked up through Audio_GetSound.
bool IsVoiceHandle(int id) { return id >= BASE_SOUND_INDEX; }

// The sound a voice plays, or null.
cAudio_Sound* SoundOf(const CNoise* voice) { return Audio_GetSound(voice->m_soundId); }

// Reads AL_SOURCE_STATE of the voice's mixer source; the pause, resume and query functions compare
// it with AL_PLAYING and AL_PAUSED.
ALint SourceState(const CNoise* voice) { return Audio_VoiceSourceInt(voice, AL_SOURCE_STATE); }

// A voice not attached to an emitter multiplies by 1, so the gain product is unchanged.
float EmitterGain(const CNoise* voice) { return voice->m_pEmitter != nullptr ? voice->m_pEmitter->m_gain : 1.0f; }

// Calls `act` for every voice carrying a sound id, or for the one voice a handle names.
template <typename Act>
void ForEachVoiceOf(int id, Act act) {
  // A handle reaches at most one voice, the first match Audio_GetNoiseFromID finds; an unknown
  // handle does nothing.
  if (IsVoiceHandle(id)) {
    if (CNoise* voice = Audio_GetNoiseFromID(id)) act(voice);
    return;
  }
  // Sound ids match voices whatever their active or stop-countdown state; the per-voice action
  // does its own filtering.
  for (CNoise* voice : playingsounds)
    if (voice->m_soundId == id) act(voice);
}

void ReportVoiceError(const char* format, const CNoise* voice) {
  // alGetError returns and clears the mixer's error flag, so only errors since the last read are
  // reported.
  const ALenum error = alGetError();
  if (error != AL_NO_ERROR) dbg_csol->Output(format, voice->m_soundId, error);
}

// The playing position of an Ogg voice, counted from the buffers its streaming channel has played.
float OggTrackPosition(const CNoise* voice, cAudio_Sound* sound) {
  // A voice already asked to stop reports 0 instead of reading its channel.
  if (voice->m_stopRequested) return 0.0f;
  // An unknown sample rate is filled in by CalcSoundInfo; if it stays at 0 or below, the check
  // after the channel lookup returns 0 before any division.
  if (sound->m_sampleRate <= 0) g_OggAudio.CalcSoundInfo(sound);
  const SOggChannel* channel = g_OggAudio.GetOggChannel(voice->m_sourceIndex, voice->m_syncGroup);
  if (channel == nullptr || sound->m_sampleRate <= 0) return 0.0f;
  // Frames are taken as 2 bytes per channel; a channel count of 0 or below is treated as mono.
  const int frameBytes = 2 * std::max(sound->m_channels, 1);
  // Buffers the channel has already recycled plus those the source has processed give the whole
  // buffers played so far.
  const int64_t buffers =
      static_cast<int64_t>(channel->buffersRecycled) + Audio_VoiceSourceInt(voice, AL_BUFFERS_PROCESSED);
  // Example: stereo gives 4-byte frames and 16384 / 4 = 4096 frames per buffer; 3 buffers plus a
  // sample offset of 100 make 12388 frames, about 0.281 s at 44100 Hz, before startPosition is
  // added.
  const int64_t frames = buffers * (kOggStreamBufferBytes / frameBytes) + Audio_VoiceSourceInt(voice, AL_SAMPLE_OFFSET);
  checkAL("Audio_GetTrackPos");
  float position = static_cast<float>(static_cast<double>(frames) / sound->m_sampleRate) + channel->startPosition;
  const float length = sound->m_lengthSeconds;
  // Past a known length, a looping voice wraps by fmod (12.5 s of a 5 s sound gives 2.5) and a
  // non-looping one stays at the length.
  if (length > 0.0f && position > length) position = voice->m_loop ? std::fmod(position, length) : length;
  return position;
}

float VoiceTrackPosition(const CNoise* voice) {
  cAudio_Sound* sound = SoundOf(voice);
  if (sound == nullptr) return 0.0f;
  // Ogg voices are counted from their streaming channel rather than from the source's second
  // offset.
  if (sound->IsOgg()) return OggTrackPosition(voice, sound);
  ALfloat seconds = 0.0f;
  // A plain voice reads its offset in seconds straight from its mixer source.
  alGetSourcef(Audio_VoiceSource(voice), AL_SEC_OFFSET, &seconds);
  return seconds;
}

}  // namespace

// Skips inactive voices and those counting down to stop, so a handle whose voice is fading out
// already names nothing; the first match in playingsounds wins.
CNoise* Audio_GetNoiseFromID(int handle) {
  for (CNoise* voice : playingsounds)
    if (voice->m_active && voice->m_stopCountdown == 0 && voice->m_handle == handle) return voice;
  return nullptr;
}

// An Ogg voice pauses through the Ogg manager, keyed by source index. A plain voice pauses only
// while its source is playing, so a second pause or a stopped source makes no mixer call.
void Audio_PauseSoundNoise(CNoise* voice) {
  if (voice == nullptr || !voice->m_active || g_fNoAudio) return;
  const cAudio_Sound* sound = SoundOf(voice);
  if (sound == nullptr) return;
  if (sound->IsOgg()) {
    g_OggAudio.Pause_Sound(voice->m_sourceIndex);
    return;
  }
  if (SourceState(voice) != AL_PLAYING) return;
  alSourcePause(Audio_VoiceSource(voice));
  ReportVoiceError("Error pausing sound %d error code %d\n", voice);
}

// An Ogg voice resumes through the Ogg manager. A plain voice resumes only from AL_PAUSED, so a
// stopped or finished source is never restarted here.
void Audio_ResumeSoundNoise(CNoise* voice) {
  if (voice == nullptr || !voice->m_active || g_fNoAudio) return;
  const cAudio_Sound* sound = SoundOf(voice);
  if (sound == nullptr) return;
  if (sound->IsOgg()) {
    g_OggAudio.Resume_Sound(voice->m_sourceIndex);
    return;
  }
  if (SourceState(voice) != AL_PAUSED) return;
  // The voice's listener mask is set on the mixer right before its source plays again.
  alcSetListenerMask(voice->m_listenerMask);
  alSourcePlay(Audio_VoiceSource(voice));
  ReportVoiceError("Error resuming sound %d error code %d\n", voice);
}

void Audio_PauseSound(int id) {
  if (Audio_InUse()) ForEachVoiceOf(id, Audio_PauseSoundNoise);
}

void Audio_ResumeSound(int id) {
  if (Audio_InUse()) ForEachVoiceOf(id, Audio_ResumeSoundNoise);
}

void Audio_PauseAll() {
  if (!Audio_InUse()) return;
  for (CNoise* voice : playingsounds) Audio_PauseSoundNoise(voice);
}

void Audio_ResumeAll() {
  if (!Audio_InUse()) return;
  for (CNoise* voice : playingsounds) Audio_ResumeSoundNoise(voice);
}

bool Audio_NoiseIsPlaying(const CNoise* voice) {
  if (voice == nullptr || !voice->m_active) return false;
  const cAudio_Sound* sound = SoundOf(voice);
  if (sound == nullptr) return false;
  // The Ogg manager reports the end of an Ogg voice itself.
  if (sound->IsOgg()) return true;
  // Initial and stopped sources count as not playing.
  const ALint state = SourceState(voice);
  return state == AL_PLAYING || state == AL_PAUSED;
}

// Reads the source state without checking whether the voice plays an Ogg sound.
bool Audio_NoiseIsPaused(const CNoise* voice) {
  return voice != nullptr && voice->m_active && SourceState(voice) == AL_PAUSED;
}

bool Audio_NoiseIsPlayingOgg(const CNoise* voice) {
  if (g_fNoAudio || voice == nullptr) return false;
  const cAudio_Sound* sound = SoundOf(voice);
  return sound != nullptr && sound->IsOgg();
}

bool Audio_SoundIsPlaying(int id) {
  if (!Audio_InUse()) return false;
  if (IsVoiceHandle(id)) return Audio_NoiseIsPlaying(Audio_GetNoiseFromID(id));
  // For a sound id, any active voice of that sound that is not counting down to stop and is
  // playing makes the answer true.
  return std::any_of(playingsounds.begin(), playingsounds.end(), [id](const CNoise* voice) {
    return voice->m_soundId == id && voice->m_stopCountdown == 0 && Audio_NoiseIsPlaying(voice);
  });
}

// Unlike the playing query, voices counting down to stop still count here.
bool Audio_SoundIsPaused(int id) {
  if (!Audio_InUse()) return false;
  if (IsVoiceHandle(id)) return Audio_NoiseIsPaused(Audio_GetNoiseFromID(id));
  return std::any_of(playingsounds.begin(), playingsounds.end(),
                     [id](const CNoise* voice) { return voice->m_soundId == id && Audio_NoiseIsPaused(voice); });
}

// No audio-state check is made here; Audio_Exists adds the g_fNoAudio test on top.
bool Audio_SoundIsPlayable(int id) {
  if (IsVoiceHandle(id)) return Audio_NoiseIsPlaying(Audio_GetNoiseFromID(id));
  return Audio_GetSound(id) != nullptr;
}

bool Audio_Exists(int id) { return !g_fNoAudio && Audio_SoundIsPlayable(id); }

int Audio_GetSoundType(int id) {
  if (g_fNoAudio) return -1;
  const cAudio_Sound* sound = Audio_GetSound(id);
  if (sound == nullptr) return -1;
  return sound->m_streamed ? 1 : 0;
}

const char* Audio_GetName(int id) {
  // Names are looked up only when g_UseNewAudio is set. A handle is first mapped to its voice's
  // sound id, and an unknown handle becomes -1, which fails the range check.
  if (g_UseNewAudio) {
    int asset = id;
    if (IsVoiceHandle(id)) {
      const CNoise* voice = Audio_GetNoiseFromID(id);
      asset = voice != nullptr ? voice->m_soundId : -1;
    }
    if (asset >= 0 && asset < Audio_Number() && names[static_cast<size_t>(asset)] != nullptr)
      return names[static_cast<size_t>(asset)];
  }
  return "<undefined>";
}

const char* Audio_Name(int index) { return names[static_cast<size_t>(index)]; }

int Audio_Number() { return static_cast<int>(names.size()); }

float Audio_GetGainFromSoundID(int id) {
  if (g_fNoAudio) return 1.0f;
  const cAudio_Sound* sound = Audio_GetSound(id);
  return sound != nullptr ? sound->m_gain : 1.0f;
}

// Skips voices without a source (index below 0) or counting down to stop. Example: voice gain 0.5,
// sound gain 0.8 and emitter gain 0.5 give a source gain of 0.2.
void setGainForNoiseImmediate(CNoise* voice) {
  if (voice == nullptr || !voice->m_active || voice->m_stopCountdown != 0 || voice->m_sourceIndex < 0) return;
  const float gain = voice->m_gain * Audio_GetGainFromSoundID(voice->m_soundId) * EmitterGain(voice);
  alSourcef(Audio_VoiceSource(voice), AL_GAIN, gain);
}

// Every voice of the sound is passed on; setGainForNoiseImmediate drops the ones without a live
// source.
void setGainForSoundImmediate(int id) {
  for (CNoise* voice : playingsounds)
    if (voice->m_soundId == id) setGainForNoiseImmediate(voice);
}

namespace {

// Starts a fade from the current gain, or sets the gain at once (ending any fade) when it changes or a fade
// runs; an equal gain without a fade changes nothing. Returns whether the gain was set at once.
bool SetGainOrFade(float& current, float& fadeStart, float& fadeTarget, int64_t& fadeStartTime, int64_t& fadeEndTime,
                   float gain, int milliseconds) {
  // A nonzero duration only records the fade's endpoints and leaves the caller nothing to write to
  // the mixer. Times count 1000 per millisecond, so 250 ms ends 250000 after now.
  if (milliseconds != 0) {
    const int64_t now = Timing_Time();
    fadeTarget = gain;
    fadeStart = current;
    fadeStartTime = now;
    fadeEndTime = now + static_cast<int64_t>(milliseconds) * 1000;
    return false;
  }
  // fadeEndTime 0 means no fade is running; a running fade is cancelled even when the gain is
  // equal, and the gain is then written at once.
  if (gain == current && fadeEndTime == 0) return false;
  current = gain;
  fadeEndTime = 0;
  return true;
}

}  // namespace

// The mixer is written only when SetGainOrFade reports that the gain was set at once.
void Audio_SetGainForNoise(CNoise* voice, float gain, int milliseconds) {
  if (SetGainOrFade(voice->m_gain, voice->m_fadeStartGain, voice->m_fadeTargetGain, voice->m_fadeStartTime,
                    voice->m_fadeEndTime, gain, milliseconds))
    setGainForNoiseImmediate(voice);
}

void Audio_SoundGain(int id, float gain, int milliseconds) {
  if (!Audio_InUse()) return;
  // Negative gains become 0; there is no upper clamp.
  gain = std::max(gain, 0.0f);
  if (IsVoiceHandle(id)) {
    if (CNoise* voice = Audio_GetNoiseFromID(id)) Audio_SetGainForNoise(voice, gain, milliseconds);
    return;
  }
  // For a sound id, the record's own gain changes or fades, and an immediate change is pushed to
  // every voice of that sound.
  cAudio_Sound* sound = Audio_GetSound(id);
  if (sound == nullptr) return;
  if (SetGainOrFade(sound->m_gain, sound->m_fadeStartGain, sound->m_fadeTargetGain, sound->m_fadeStartTime,
                    sound->m_fadeEndTime, gain, milliseconds))
    setGainForSoundImmediate(id);
}

namespace {

// A voice's own value for a handle, the sound's for a sound id, `none` when neither exists or the system is
// not in use.
template <float CNoise::*VoiceField, float cAudio_Sound::*SoundField>
float VoiceOrSoundValue(int id, float none) {
  // Returns the stored field, not a value read back from the mixer.
  if (!Audio_InUse()) return none;
  if (IsVoiceHandle(id)) {
    const CNoise* voice = Audio_GetNoiseFromID(id);
    return voice != nullptr ? voice->*VoiceField : none;
  }
  const cAudio_Sound* sound = Audio_GetSound(id);
  return sound != nullptr ? sound->*SoundField : none;
}

}  // namespace

float Audio_GetSoundGain(int id) { return VoiceOrSoundValue<&CNoise::m_gain, &cAudio_Sound::m_gain>(id, 0.0f); }

void Audio_SoundPitch(int id, float pitch) {
  if (!Audio_InUse()) return;
  // Example: 0 becomes 0.0039 and 1000 becomes 256.
  pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
  if (IsVoiceHandle(id)) {
    CNoise* voice = Audio_GetNoiseFromID(id);
    if (voice == nullptr) return;
    voice->m_pitch = pitch;
    // A handle's pitch is written to its source as it is, without an emitter's pitch factor.
    if (voice->m_sourceIndex >= 0) alSourcef(Audio_VoiceSource(voice), AL_PITCH, pitch);
    return;
  }
  // A sound id stores the pitch on the record and rewrites each active voice not counting down to
  // stop as sound pitch times emitter pitch, e.g. 2 x 0.5 = 1.
  if (cAudio_Sound* sound = Audio_GetSound(id)) sound->m_pitch = pitch;
  for (CNoise* voice : playingsounds) {
    if (voice->m_soundId != id || !voice->m_active || voice->m_stopCountdown != 0) continue;
    const float emitterPitch = voice->m_pEmitter != nullptr ? voice->m_pEmitter->m_pitch : 1.0f;
    alSourcef(Audio_VoiceSource(voice), AL_PITCH, pitch * emitterPitch);
  }
}

float Audio_GetSoundPitch(int id) { return VoiceOrSoundValue<&CNoise::m_pitch, &cAudio_Sound::m_pitch>(id, 1.0f); }

void Audio_SetTrackPos(int id, float seconds) {
  if (!Audio_InUse()) return;
  seconds = std::max(seconds, 0.0f);
  if (Audio_IsQueueId(id)) {
    dbg_csol->Output("Error: audio_sound_set_track_position not supported on sound queues.\n");
    return;
  }
  if (!IsVoiceHandle(id)) {
    // Seconds at or past the length are ignored; when the length cannot be measured it is -1, so
    // nothing is stored.
    cAudio_Sound* sound = Audio_GetSound(id);
    // Voices already playing stay where they are; later plays begin here.
    if (sound != nullptr && seconds < Audio_SoundLength(id)) sound->m_startPosition = seconds;
    return;
  }
  CNoise* voice = Audio_GetNoiseFromID(id);
  if (voice == nullptr) return;
  // Ogg voices seek through the Ogg manager; plain voices seek only while playing or paused,
  // otherwise the call does nothing.
  if (Audio_NoiseIsPlayingOgg(voice)) {
    g_OggAudio.Seek_Sound(voice->m_sourceIndex, seconds);
  } else if (Audio_NoiseIsPlaying(voice)) {
    alSourcef(Audio_VoiceSource(voice), AL_SEC_OFFSET, seconds);
    checkAL("Set track position failed");
  }
}

float Audio_GetTrackPos(int id) {
  if (!Audio_InUse()) return 0.0f;
  if (IsVoiceHandle(id)) {
    const CNoise* voice = Audio_GetNoiseFromID(id);
    return voice != nullptr ? VoiceTrackPosition(voice) : 0.0f;
  }
  // A queue id reports the position of the first of its voices that is not counting down to stop;
  // a plain sound id reports the start position stored for later plays.
  if (Audio_IsQueueId(id)) {
    for (const CNoise* voice : playingsounds)
      if (voice->m_soundId == id && voice->m_stopCountdown == 0) return VoiceTrackPosition(voice);
    return 0.0f;
  }
  const cAudio_Sound* sound = Audio_GetSound(id);
  return sound != nullptr ? sound->m_startPosition : 0.0f;
}

float Audio_SoundLength(int id) {
  if (!Audio_InUse()) return -1.0f;
  if (IsVoiceHandle(id)) {
    const CNoise* voice = Audio_GetNoiseFromID(id);
    if (voice == nullptr) return -1.0f;
    id = voice->m_soundId;
  }
  cAudio_Sound* sound = Audio_GetSound(id);
  if (sound == nullptr) return -1.0f;
  // A stored length of 0 or more is returned at once; a negative one means it has not been
  // measured yet.
  if (sound->m_lengthSeconds >= 0.0f) return sound->m_lengthSeconds;
  if (sound->IsOgg()) {
    g_OggAudio.CalcSoundInfo(sound);
    return sound->m_lengthSeconds;
  }
  // Without a mixer buffer there is nothing to measure, and the stored unmeasured value is
  // returned.
  if (sound->m_mixerBuffer <= 0) return sound->m_lengthSeconds;
  const ALuint buffer = static_cast<ALuint>(sound->m_mixerBuffer);
  ALint size = 0, bits = 0, channels = 0, frequency = 0;
  alGetBufferi(buffer, AL_SIZE, &size);
  alGetBufferi(buffer, AL_BITS, &bits);
  alGetBufferi(buffer, AL_CHANNELS, &channels);
  alGetBufferi(buffer, AL_FREQUENCY, &frequency);
  if (alGetError() != AL_NO_ERROR) return -1.0f;
  // A buffer without a whole sample format has no length to measure.
  if (channels <= 0 || bits < 8 || frequency <= 0) return -1.0f;
  // Example: 176400 bytes of 16-bit stereo give 176400 / 2 / 2 = 44100 frames, one second at 44100
  // Hz; integer division drops a trailing partial frame.
  const int frames = size / channels / (bits / 8);
  sound->m_lengthSeconds = static_cast<float>(frames) / static_cast<float>(frequency);
  return sound->m_lengthSeconds;
}

void Audio_Suspend() {
  dbg_csol->Output("Suspending Audio...\n");
  // The flag stays set until Audio_Unsuspend, which acts only while it is set, so repeated
  // unsuspends do nothing.
  g_bAudioInterupt = true;
  g_OggAudio.Suspend();
  dbg_csol->Output("Audio Suspended\n");
}

void Audio_Unsuspend() {
  if (!g_bAudioInterupt) return;
  g_bAudioInterupt = false;
  g_OggAudio.Unsuspend();
}

int Audio_Debug(bool on) {
  GraphicsPerf::ms_DisplayFlags = on ? GraphicsPerf::DISPLAY_AUDIO_DEBUG : 0;
  return GraphicsPerf::ms_DisplayFlags;
}

void Audio_PauseMusic() {
  if (!g_fNoAudio && !g_UseNewAudio && g_pSoundHW != nullptr) g_pSoundHW->PauseMusic();
}

void Audio_ResumeMusic() {
  if (!g_fNoAudio && !g_UseNewAudio && g_pSoundHW != nullptr) g_pSoundHW->ResumeMusic();
}
