/*
 * Holds the system's globals, the sound tables and the mixer source pool. Audio_GetSound maps one
 * id space onto the asset, buffer, queue and stream tables. Audio_Init builds the pool, and
 * Audio_SetNumChannels and Audio_Quit take things down in a fixed order. Voices are stopped first,
 * then recorders and the Ogg manager. After that, sources are deleted before voices are freed.
 */
#include "audio/audio_system.h"

#include <algorithm>

#include "audio/audio_emitter.h"
#include "audio/audio_group.h"
#include "audio/audio_recording.h"
#include "audio/audio_voice.h"
#include "audio/mixer/al.h"
#include "audio/mixer/audio_debug.h"
#include "audio/ogg_audio.h"
#include "core/console.h"
#include "core/memory_manager.h"

bool g_bAudioInterupt = false;
// Voice handles start just above the last id any sound table can produce.
int32_t g_NoiseHandleIndex = BASE_SOUND_INDEX + 1;
int32_t g_NumSources = 128;
int32_t g_MaxNumPlayingSounds = 127;
float g_Audio_Max_Distance = 100000.0f;
uint32_t g_GlobalListenerMask = 1;
int32_t g_falloffmodel = 0;
SoundHardware* g_pSoundHardware = nullptr;

std::vector<cAudio_Sound*> items;
std::vector<char*> names;
std::vector<cAudio_Sound*> mBufferSounds;
std::vector<cAudio_Sound*> mQueueSounds;
std::vector<cAudio_Sound*> mStreamSounds;
std::vector<CNoise*> playingsounds;
std::vector<ALuint> g_pAudioSources;

CAudioGroupMan g_AudioGroups;
COggAudio g_OggAudio;

// Records are allocated from the engine's memory manager under its tag.
void* cAudio_Sound::operator new(size_t size) { return MemoryManager::Alloc(size, MX_TAG, true); }
void cAudio_Sound::operator delete(void* p) { MemoryManager::Free(p); }

cAudio_Sound::~cAudio_Sound() {
  MemoryManager::Free(m_pFilename);
  MemoryManager::Free(m_pResolvedPath);
  // Only a positive name is deleted, since 0 and below mean no buffer.
  if (m_mixerBuffer > 0) {
    const ALuint buffer = static_cast<ALuint>(m_mixerBuffer);
    alDeleteBuffers(1, &buffer);
  }
}

void cAudio_Sound::FreeALBuffer() {
  if (m_mixerBuffer > 0) {
    const ALuint buffer = static_cast<ALuint>(m_mixerBuffer);
    alDeleteBuffers(1, &buffer);
  }
  m_mixerBuffer = -1;
}

namespace {

// The record at slot `id - base` of a table, or null.
cAudio_Sound* Slot(const std::vector<cAudio_Sound*>& table, int id, int base) {
  // The id is widened to 64 bits so the subtraction cannot overflow. An id below the base gives a
  // negative slot and null.
  const int64_t slot = static_cast<int64_t>(id) - base;
  return slot >= 0 && slot < static_cast<int64_t>(table.size()) ? table[static_cast<size_t>(slot)] : nullptr;
}

template <typename T>
void DeleteAll(std::vector<T*>& table) {
  for (T* record : table) delete record;
  table.clear();
}

void DeleteSources() {
  // Each source is detached from its buffer first, since OpenAL refuses to delete a buffer still
  // attached to a source.
  for (ALuint source : g_pAudioSources) alSourcei(source, AL_BUFFER, 0);
  if (!g_pAudioSources.empty()) alDeleteSources(static_cast<ALsizei>(g_pAudioSources.size()), g_pAudioSources.data());
  g_pAudioSources.clear();
}

void HardStopEveryVoice() {
  if (g_fNoAudio) return;
  for (CNoise* voice : playingsounds) Audio_StopSoundNoise(voice, true);
}

}  // namespace

cAudio_Sound* Audio_GetSound(int soundId) {
  const int assets = static_cast<int>(items.size());
  // For example, with 10 assets, id 9 is an asset, id 10 is null at once, and id 100003 is looked
  // up in the buffer table.
  if (soundId >= 0 && soundId < assets) return items[static_cast<size_t>(soundId)];
  if (soundId == assets) return nullptr;
  if (cAudio_Sound* s = Slot(mBufferSounds, soundId, AUDIO_BUFFER_SOUND_BASE)) return s;
  if (cAudio_Sound* s = Slot(mQueueSounds, soundId, AUDIO_QUEUE_SOUND_BASE)) return s;
  cAudio_Sound* stream = Slot(mStreamSounds, soundId, AUDIO_STREAM_SOUND_BASE);
  // A destroyed stream stays in its slot but resolves to null.
  return stream != nullptr && !stream->m_destroyed ? stream : nullptr;
}

ALenum checkAL(const char* label) {
  const ALenum error = alGetError();
  if (error == AL_NO_ERROR) return error;
  if (label != nullptr)
    dbg_csol->Output("OpenAL error: %d (%s)\n", error, label);
  else
    dbg_csol->Output("OpenAL error: %d\n", error);
  return error;
}

void Audio_CreateSources(int count) {
  g_NumSources = count;
  // The vector is sized first, then filled with source names by the mixer.
  g_pAudioSources.assign(static_cast<size_t>(count), 0);
  alGenSources(count, g_pAudioSources.data());
  const ALenum error = alGetError();
  if (error != AL_NO_ERROR) dbg_csol->Output("Error creating audio sources %d\n", error);
  // The Ogg manager is re-initialised for the new source count, and the voice cap follows it.
  g_OggAudio.Init(4, count);
  g_MaxNumPlayingSounds = count;
  checkAL("Audio_CreateSources");
}

void Audio_Init(SoundHardware* hardware) {
  g_pSoundHardware = hardware;
  if (g_fNoAudio) {
    g_UseNewAudio = false;
    return;
  }
  if (!g_UseNewAudio) return;
  if (g_pAudioListener == nullptr) g_pAudioListener = new CListener();
  g_AudioDebugVoicePresent = Audio_VoicePresent;
  // One more source than the voice cap, which is 128 with the defaults.
  Audio_CreateSources(g_MaxNumPlayingSounds + 1);
  alDistanceModel(AL_INVERSE_DISTANCE);
  Audio_SetListenerPosition(0, 0.0f, 0.0f, 0.0f);
  Audio_SetListenerOrientation(0, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
  g_pAudioListener->Update();
  checkAL("Audio_Init");
}

void Audio_SetNumChannels(int count) {
  if (!g_UseNewAudio) return;
  // For example, a count of 1 gives 4, 5 gives 8, and 8 stays 8.
  const int size = (std::max(count, 2) + 3) / 4 * 4;
  if (size == g_NumSources) return;
  dbg_csol->Output("Audio setting channel count to %d\n", size);
  // Voices are stopped before their sources go away, and recorders and the Ogg manager are shut
  // down before the pool is rebuilt.
  HardStopEveryVoice();
  Audio_StopAllRecorders();
  g_OggAudio.Quit();
  DeleteSources();
  Audio_FreeVoices();
  Audio_CreateSources(size);
}

void Audio_Quit() {
  if (!g_UseNewAudio) return;
  HardStopEveryVoice();
  Audio_StopAllRecorders();
  g_OggAudio.Quit();
  g_AudioGroups.Finalise();
  Audio_FreeEmitters();
  DeleteSources();
  Audio_FreeSounds();
  Audio_FreeVoices();
  delete g_pAudioListener;
  g_pAudioListener = nullptr;
  // The debug hook is cleared only if it still points at this system's function.
  if (g_AudioDebugVoicePresent == Audio_VoicePresent) g_AudioDebugVoicePresent = nullptr;
  // A new run of the engine starts from the initial pool and the first handle; nothing of this run is left
  // for an old handle to name.
  g_NoiseHandleIndex = BASE_SOUND_INDEX + 1;
  g_NumSources = 128;
  g_MaxNumPlayingSounds = 127;
  g_falloffmodel = 0;
  g_GlobalListenerMask = 1;
  g_pSoundHardware = nullptr;
}

void Audio_FreeSounds() {
  // The groups first: a running load thread prepares these records.
  g_AudioGroups.Finalise();
  DeleteAll(items);
  for (char* name : names) MemoryManager::Free(name);
  names.clear();
  DeleteAll(mBufferSounds);
  DeleteAll(mQueueSounds);
  DeleteAll(mStreamSounds);
}

bool Audio_Model() { return g_UseNewAudio; }
