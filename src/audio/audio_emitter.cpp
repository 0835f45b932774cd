/*
 * Places sounds in 3D: an emitter holds a position, velocity, falloff, gain, pitch and listener
 * mask, and voices played on it or at a point have these written to their mixer source. Emitters
 * live in the growable table `emitters`, addressed by index; released records stay allocated and
 * Audio_CreateEmitter reuses them. A voice points to its emitter through m_pEmitter, and the
 * emitter lists its voices in m_noises slots, so linking and unlinking update both sides.
 * Audio_UpdateEmitters pushes each active emitter's position and velocity to its playing voices
 * and frees the slots of finished ones. A single listener, index 0, holds the listener transform
 * and the master gain.
 */
#include "audio/audio_emitter.h"

#include <algorithm>
#include <iterator>

#include "audio/audio_control.h"
#include "audio/audio_voice.h"
#include "audio/mixer/al.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "data/ds_native.h"

// Owns each CEmitter it points to; a null slot has not been filled yet, and an inactive record is
// free for reuse.
std::vector<CEmitter*> emitters;
// Null means no listener, and each entry point that goes through ListenerOf then does nothing or
// returns its neutral value.
CListener* g_pAudioListener = nullptr;
// Reported as the listener's name by Audio_GetListenerInfo.
const char* g_ListenerInfo = "default";

namespace {

// Emitter slots are added this many at a time.
constexpr size_t kEmitterGrowth = 8;

// The mixer distance model of each falloff model 0 .. 6.
constexpr ALenum kFalloffModels[] = {
    AL_NONE,
    AL_INVERSE_DISTANCE,
    AL_INVERSE_DISTANCE_CLAMPED,
    AL_LINEAR_DISTANCE,
    AL_LINEAR_DISTANCE_CLAMPED,
    AL_EXPONENT_DISTANCE,
    AL_EXPONENT_DISTANCE_CLAMPED,
};
// Falloff indices accepted by Audio_FalloffSet and Audio_GetFallOffModel run from 0 to this count
// minus one.
constexpr int kFalloffModelCount = static_cast<int>(std::size(kFalloffModels));

// The emitter of a valid handle (system in use, within the table, an active record in the slot), or null.
CEmitter* EmitterOf(int handle) {
  // Every emitter call through here fails while g_UseNewAudio is off.
  if (!g_UseNewAudio || handle < 0 || handle >= static_cast<int>(emitters.size())) return nullptr;
  CEmitter* e = emitters[static_cast<size_t>(handle)];
  return e != nullptr && e->m_active ? e : nullptr;
}

// A voice that is active, has no stop countdown and has a source.
bool IsLiveVoice(const CNoise* voice) {
  // Used where a source must already exist before it is written to or its voice is stopped.
  return voice != nullptr && voice->m_active && voice->m_stopCountdown == 0 && voice->m_sourceIndex >= 0;
}

void ReportError(const char* format) {
  const ALenum error = alGetError();
  if (error != AL_NO_ERROR) dbg_csol->Output(format, error);
}

void ReportErrorLine(const char* line) {
  // Prints only the fixed line, without the error code.
  if (alGetError() != AL_NO_ERROR) dbg_csol->Output("%s", line);
}

void SetSourceVector(ALuint source, ALenum param, const AudioVector& v) { alSource3f(source, param, v.x, v.y, v.z); }

// The falloff of a positional voice's source, its distance model copied from the falloff model chosen now.
void SetPositionalFalloff(ALuint source, float referenceDistance, float maxDistance, float factor) {
  // Audio_SetEmitterFalloff later rewrites only the three distances on playing voices, not the
  // distance model set here.
  alSourcef(source, AL_MAX_DISTANCE, maxDistance);
  alSourcei(source, AL_DISTANCE_MODEL, Audio_GetFallOffModel());
  alSourcef(source, AL_REFERENCE_DISTANCE, referenceDistance);
  alSourcef(source, AL_ROLLOFF_FACTOR, factor);
}

// The sound of a positional play and its voice, begun; null with the play's answer in *failed when the
// sound cannot play (0, reported) or no voice is free (-1).
CNoise* PickPositionalVoice(int soundId, int loop, double priority, cAudio_Sound** sound, int* failed) {
  bool groupNotLoaded = false;
  *sound = Audio_SoundToPlay(soundId, &groupNotLoaded);
  *failed = 0;
  if (*sound == nullptr) return nullptr;
  // Example: a sound that cannot play leaves *failed at 0; once a sound is found, *failed becomes
  // -1, which the caller returns when no voice is free.
  CNoise* voice = Audio_GetSoundSourceToPlay(soundId, priority);
  *failed = -1;
  // The voice is begun here; the caller then sets its source parameters and starts it with
  // Audio_StartSoundNoise.
  if (voice != nullptr) Audio_BeginNoise(voice, soundId, loop, priority);
  return voice;
}

}  // namespace

void* CEmitter::operator new(size_t size) { return MemoryManager::Alloc(size, MX_TAG, true); }
void CEmitter::operator delete(void* p) { MemoryManager::Free(p); }

// Unlinks every listed voice that still points here before clearing the list, so no voice keeps a
// pointer to a reset emitter. The defaults are falloff reference 100, maximum 100000 and factor 1,
// gain and pitch 1, and the global listener mask at the time of reset; m_active is left false for
// the caller to set.
void CEmitter::Reset() {
  for (CNoise* noise : m_noises)
    if (noise != nullptr && noise->m_pEmitter == this) noise->m_pEmitter = nullptr;
  m_noises.clear();
  m_position = {0.0f, 0.0f, 0.0f};
  m_velocity = {0.0f, 0.0f, 0.0f};
  m_active = false;
  m_falloffRef = 100.0f;
  m_falloffMax = 100000.0f;
  m_falloffFactor = 1.0f;
  m_gain = 1.0f;
  m_pitch = 1.0f;
  m_listenerMask = g_GlobalListenerMask;
}

void CEmitter::AddNoiseToEmitter(CNoise* noise) {
  // A voice follows one emitter only.
  if (noise->m_pEmitter != nullptr && noise->m_pEmitter != this) Audio_LeaveEmitter(noise);
  // The voice takes the emitter's listener mask at the moment it is added.
  noise->m_pEmitter = this;
  noise->m_listenerMask = m_listenerMask;
  // Reuses the first slot that is empty, already holds this voice, or holds an inactive voice,
  // unlinking a displaced voice that still points here; the list grows only when no slot
  // qualifies.
  for (CNoise*& slot : m_noises) {
    if (slot == nullptr || slot == noise || !slot->m_active) {
      if (slot != nullptr && slot != noise && slot->m_pEmitter == this) slot->m_pEmitter = nullptr;
      slot = noise;
      return;
    }
  }
  m_noises.push_back(noise);
}

void CEmitter::RemoveNoiseFromEmitter(CNoise* noise) {
  // Every copy of the voice is nulled in place rather than erased; AddNoiseToEmitter fills the
  // empty slots later.
  std::replace(m_noises.begin(), m_noises.end(), noise, static_cast<CNoise*>(nullptr));
  if (noise->m_pEmitter == this) noise->m_pEmitter = nullptr;
}

int CountAudioEmitters() {
  // Counts allocated records, active or released.
  return static_cast<int>(std::count_if(emitters.begin(), emitters.end(), [](CEmitter* e) { return e != nullptr; }));
}

void Audio_LeaveEmitter(CNoise* noise) {
  if (noise->m_pEmitter != nullptr) noise->m_pEmitter->RemoveNoiseFromEmitter(noise);
  // The back pointer is cleared even when no emitter was set.
  noise->m_pEmitter = nullptr;
}

// Breaks every voice-emitter link in both directions without changing any voice's playing state.
void Audio_ForgetEmitterVoices() {
  for (CEmitter* e : emitters) {
    if (e == nullptr) continue;
    for (CNoise* noise : e->m_noises)
      if (noise != nullptr && noise->m_pEmitter == e) noise->m_pEmitter = nullptr;
    e->m_noises.clear();
  }
}

void Audio_FreeEmitters() {
  // Voices are unlinked first so none keeps a pointer into a deleted emitter.
  Audio_ForgetEmitterVoices();
  for (CEmitter* e : emitters) delete e;
  emitters.clear();
}

void Audio_UpdateEmitters() {
  for (CEmitter* e : emitters) {
    if (e == nullptr || !e->m_active) continue;
    // Slots are taken by reference so a finished voice's slot can be nulled in place.
    for (CNoise*& slot : e->m_noises) {
      CNoise* voice = slot;
      if (voice == nullptr) continue;
      // Voices still playing, paused ones included, get the emitter's current position and
      // velocity on each call.
      if (Audio_NoiseIsPlaying(voice)) {
        const ALuint source = Audio_VoiceSource(voice);
        SetSourceVector(source, AL_POSITION, e->m_position);
        SetSourceVector(source, AL_VELOCITY, e->m_velocity);
        ReportErrorLine("Error updating emitter\n");
        continue;
      }
      // A voice no longer playing is deactivated, its stop countdown and stop request are cleared,
      // and it is unlinked from this emitter.
      voice->m_active = false;
      voice->m_stopCountdown = 0;
      voice->m_stopRequested = false;
      voice->m_pEmitter = nullptr;
      slot = nullptr;
    }
  }
}

int Audio_CreateEmitter() {
  if (!g_UseNewAudio) return -1;
  // Takes the first inactive record, allocating one into a null slot on the way. Example: with 8
  // slots all active, the table grows to 16 and index 8 is returned, while slots 9 to 15 stay null
  // until reached.
  for (size_t i = 0; i < emitters.size(); ++i) {
    if (emitters[i] == nullptr) emitters[i] = new CEmitter();
    CEmitter* e = emitters[i];
    if (e->m_active) continue;
    e->Reset();
    e->m_active = true;
    return static_cast<int>(i);
  }
  const size_t index = emitters.size();
  emitters.resize(index + kEmitterGrowth, nullptr);
  CEmitter* e = new CEmitter();
  emitters[index] = e;
  e->Reset();
  e->m_active = true;
  return static_cast<int>(index);
}

void Audio_ReleaseEmitter(int handle) {
  CEmitter* e = EmitterOf(handle);
  if (e == nullptr) return;
  // The voices fade out through the soft stop; the list empties when the record is reused.
  for (CNoise* voice : e->m_noises)
    if (IsLiveVoice(voice)) Audio_StopSound(voice->m_handle);
  // Once inactive, the handle fails every later call that goes through EmitterOf.
  e->m_active = false;
}

bool Audio_EmitterExists(int handle) { return !g_fNoAudio && EmitterOf(handle) != nullptr; }

void Audio_SetEmitterPosition(int handle, float x, float y, float z) {
  if (CEmitter* e = EmitterOf(handle)) e->m_position = {x, y, z};
}

void Audio_SetEmitterVelocity(int handle, float x, float y, float z) {
  if (CEmitter* e = EmitterOf(handle)) e->m_velocity = {x, y, z};
}

AudioVector Audio_GetEmitterPosition(int handle) {
  const CEmitter* e = EmitterOf(handle);
  return e != nullptr ? e->m_position : AudioVector{0.0f, 0.0f, 0.0f};
}

AudioVector Audio_GetEmitterVelocity(int handle) {
  const CEmitter* e = EmitterOf(handle);
  return e != nullptr ? e->m_velocity : AudioVector{0.0f, 0.0f, 0.0f};
}

void Audio_SetEmitterFalloff(int handle, float referenceDistance, float maxDistance, float factor) {
  CEmitter* e = EmitterOf(handle);
  if (e == nullptr) return;
  e->m_falloffRef = referenceDistance;
  e->m_falloffMax = maxDistance;
  e->m_falloffFactor = factor;
  // Only the three distances change on playing voices; the distance model set at play time stays.
  for (CNoise* voice : e->m_noises) {
    if (!Audio_NoiseIsPlaying(voice)) continue;
    const ALuint source = Audio_VoiceSource(voice);
    alSourcef(source, AL_MAX_DISTANCE, maxDistance);
    alSourcef(source, AL_REFERENCE_DISTANCE, referenceDistance);
    alSourcef(source, AL_ROLLOFF_FACTOR, factor);
    ReportErrorLine("Error updating emitter\n");
  }
}

void Audio_SetEmitterGain(int handle, float gain) {
  CEmitter* e = EmitterOf(handle);
  // Negative gains are ignored rather than clamped, and playing sources are not rewritten here.
  if (e == nullptr || g_fNoAudio || gain < 0.0f) return;
  // The tick applies sound x voice x emitter gain.
  e->m_gain = gain;
}

float Audio_GetEmitterGain(int handle) {
  const CEmitter* e = EmitterOf(handle);
  return e != nullptr ? e->m_gain : 0.0f;
}

void Audio_SetEmitterPitch(int handle, float pitch) {
  CEmitter* e = EmitterOf(handle);
  if (e == nullptr || g_fNoAudio || pitch < 0.0f) return;
  e->m_pitch = pitch;
  // Each live voice's source pitch becomes emitter pitch times sound pitch, e.g. 2 x 0.5 = 1;
  // voices whose sound record is gone are skipped.
  for (CNoise* voice : e->m_noises) {
    if (!IsLiveVoice(voice)) continue;
    if (const cAudio_Sound* sound = Audio_GetSound(voice->m_soundId))
      alSourcef(Audio_VoiceSource(voice), AL_PITCH, pitch * sound->m_pitch);
  }
}

float Audio_GetEmitterPitch(int handle) {
  const CEmitter* e = EmitterOf(handle);
  return e != nullptr ? e->m_pitch : 1.0f;
}

void Audio_EmitterSetListenerMask(int handle, uint32_t mask) {
  // Reaches voices started afterwards.
  if (CEmitter* e = EmitterOf(handle)) e->m_listenerMask = mask;
}

uint32_t Audio_EmitterGetListenerMask(int handle) {
  const CEmitter* e = EmitterOf(handle);
  // An invalid handle gives mask 1.
  return e != nullptr ? e->m_listenerMask : 1u;
}

int Audio_PlaySoundOn(int emitter, int soundId, int loop, double priority) {
  if (!Audio_InUse()) return -1;
  ReportError("Error prior to playing sample 2 %d\n");
  // An out-of-range index is rejected silently; an in-range index that EmitterOf refuses is
  // reported.
  if (emitter < 0 || emitter >= static_cast<int>(emitters.size())) return -1;
  CEmitter* e = EmitterOf(emitter);
  if (e == nullptr) {
    dbg_csol->Output("Audio_PlaySound Attempting to play sound on inactive emitter %d\n", emitter);
    return -1;
  }
  cAudio_Sound* sound = nullptr;
  int failed = 0;
  CNoise* voice = PickPositionalVoice(soundId, loop, priority, &sound, &failed);
  if (voice == nullptr) return failed;
  // The voice is linked before it starts, so it also takes the emitter's listener mask.
  e->AddNoiseToEmitter(voice);
  ReportError("Error prior to playing sample %d\n");

  const ALuint source = Audio_VoiceSource(voice);
  // A relative flag of 0 places the source in world coordinates rather than relative to the
  // listener.
  alSourcei(source, AL_SOURCE_RELATIVE, 0);
  // The starting gain is sound gain times emitter gain, e.g. 0.8 x 0.5 = 0.4.
  alSourcef(source, AL_GAIN, sound->m_gain * e->m_gain);
  alSourcef(source, AL_PITCH, e->m_pitch * sound->m_pitch);
  SetPositionalFalloff(source, e->m_falloffRef, e->m_falloffMax, e->m_falloffFactor);
  SetSourceVector(source, AL_POSITION, e->m_position);
  SetSourceVector(source, AL_VELOCITY, e->m_velocity);

  Audio_StartSoundNoise(sound, voice);
  ReportError("Error playing sample %d\n");
  return voice->m_handle;
}

int Audio_PlaySoundAt(int soundId, float x, float y, float z, float referenceDistance, float maxDistance,
                      float factor, int loop, double priority) {
  // Plays at a fixed point with zero velocity and no emitter link, so Audio_UpdateEmitters never
  // moves the voice.
  if (!Audio_InUse()) return -1;
  cAudio_Sound* sound = nullptr;
  int failed = 0;
  CNoise* voice = PickPositionalVoice(soundId, loop, priority, &sound, &failed);
  if (voice == nullptr) return failed;
  ReportErrorLine("Error prior to playing sample\n");

  const ALuint source = Audio_VoiceSource(voice);
  alSourcei(source, AL_SOURCE_RELATIVE, 0);
  // Only the sound's own gain and pitch are applied.
  alSourcef(source, AL_GAIN, sound->m_gain);
  alSourcef(source, AL_PITCH, sound->m_pitch);
  ReportErrorLine("Error setting sample buffer\n");
  alSourcef(source, AL_MAX_DISTANCE, maxDistance);
  alSourcei(source, AL_DISTANCE_MODEL, Audio_GetFallOffModel());
  ReportErrorLine("Error playing sample\n");
  alSourcef(source, AL_REFERENCE_DISTANCE, referenceDistance);
  alSourcef(source, AL_ROLLOFF_FACTOR, factor);
  alSource3f(source, AL_POSITION, x, y, z);
  alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
  ReportErrorLine("Error updating sample position\n");

  Audio_StartSoundNoise(sound, voice);
  return voice->m_handle;
}

// The index is stored even when unknown, so Audio_GetFallOffModel later reports it and returns -1.
void Audio_FalloffSet(int model) {
  if (g_fNoAudio) return;
  g_falloffmodel = model;
  if (model >= 0 && model < kFalloffModelCount)
    alDistanceModel(kFalloffModels[model]);
  else
    dbg_csol->Output("Attempting to set audio falloff to unknown model\n");
}

int Audio_GetFallOffModel() {
  // Returns the mixer's distance-model enum for the stored index, not the index itself.
  if (g_falloffmodel >= 0 && g_falloffmodel < kFalloffModelCount) return kFalloffModels[g_falloffmodel];
  dbg_csol->Output("Audio falloff is an unknown model\n");
  return -1;
}

void* CListener::operator new(size_t size) { return MemoryManager::Alloc(size, MX_TAG, true); }
void CListener::operator delete(void* p) { MemoryManager::Free(p); }

void CListener::Update() {
  // Without a current mixer context nothing is written, and the stored values wait for the next
  // call.
  if (alcGetCurrentContext() == nullptr) return;
  alListener3f(AL_POSITION, m_position.x, m_position.y, m_position.z);
  ReportError("Error setting listener position %d\n");
  alListener3f(AL_VELOCITY, m_velocity.x, m_velocity.y, m_velocity.z);
  ReportError("Error setting listener velocity %d\n");
  // Six floats, the look-at vector followed by the up vector, as the listener orientation takes
  // them.
  const ALfloat orientation[6] = {m_at.x, m_at.y, m_at.z, m_up.x, m_up.y, m_up.z};
  alListenerfv(AL_ORIENTATION, orientation);
  ReportError("Error setting listener orientation %d\n");
}

// The stored gain is what Audio_GetMasterGain reports.
void CListener::SetGain(float gain) {
  m_gain = gain;
  alListenerf(AL_GAIN, gain);
}

// Assigns a default-built listener over this one.
void CListener::Reset() { *this = CListener(); }

namespace {

// Listener 0 when it exists; every other index names nothing.
CListener* ListenerOf(int index) { return index == 0 ? g_pAudioListener : nullptr; }

}  // namespace

void Audio_SetListenerPosition(int index, float x, float y, float z) {
  if (CListener* l = ListenerOf(index)) l->m_position = {x, y, z};
}

void Audio_SetListenerVelocity(int index, float x, float y, float z) {
  if (CListener* l = ListenerOf(index)) l->m_velocity = {x, y, z};
}

void Audio_SetListenerOrientation(int index, float atX, float atY, float atZ, float upX, float upY, float upZ) {
  if (CListener* l = ListenerOf(index)) {
    l->m_at = {atX, atY, atZ};
    l->m_up = {upX, upY, upZ};
  }
}

int Audio_GetListenerData(int index) {
  const CListener* l = ListenerOf(index);
  if (l == nullptr) return -1;
  const AudioVector &p = l->m_position, &v = l->m_velocity, &at = l->m_at, &up = l->m_up;
  // A map of twelve numeric entries for position, velocity, look-at and up, each component widened
  // to double; returns what CreateDsMap gives.
  return CreateDsMap(12, "x", double{p.x}, nullptr, "y", double{p.y}, nullptr, "z", double{p.z}, nullptr, "vx",
                     double{v.x}, nullptr, "vy", double{v.y}, nullptr, "vz", double{v.z}, nullptr, "lookat_x",
                     double{at.x}, nullptr, "lookat_y", double{at.y}, nullptr, "lookat_z", double{at.z}, nullptr,
                     "up_x", double{up.x}, nullptr, "up_y", double{up.y}, nullptr, "up_z", double{up.z}, nullptr);
}

void Audio_SetMasterGain(int index, float gain) {
  CListener* l = ListenerOf(index);
  if (l == nullptr || !Audio_InUse()) return;
  // Negative gains are raised to 0.
  l->SetGain(std::max(gain, 0.0f));
}

float Audio_GetMasterGain(int index) {
  const CListener* l = ListenerOf(index);
  return l != nullptr ? l->GetGain() : 0.0f;
}

int Audio_GetListenerInfo(int index) {
  if (index != 0) return -1;
  // A fixed answer: the shared name, mask 1 and index 0.
  return CreateDsMap(3, "name", 0.0, g_ListenerInfo, "mask", 1.0, nullptr, "index", 0.0, nullptr);
}

// Only listener 0 exists.
int Audio_GetListenerCount() { return 1; }

uint32_t Audio_GetListenerMask() { return g_GlobalListenerMask; }

// Emitters take this mask when reset; voices and emitters that already hold a mask keep it.
void Audio_SetListenerMask(uint32_t mask) { g_GlobalListenerMask = mask; }

uint32_t Audio_SoundGetListenerMask(int id) {
  // Only voice handles carry masks; sound ids and unknown handles give 1.
  if (g_fNoAudio || id < BASE_SOUND_INDEX) return 1;
  const CNoise* voice = Audio_GetNoiseFromID(id);
  return voice != nullptr ? voice->m_listenerMask : 1u;
}

void Audio_SoundSetListenerMask(int id, uint32_t mask) {
  if (g_fNoAudio || id < BASE_SOUND_INDEX) return;
  CNoise* voice = Audio_GetNoiseFromID(id);
  if (voice == nullptr) return;
  voice->m_listenerMask = mask;
  // A voice without a source only stores the mask.
  if (voice->m_sourceIndex >= 0) alSourceSetListenerMask(Audio_VoiceSource(voice), mask);
}
