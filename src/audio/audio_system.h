#pragma once
// The audio system: its switches, the sound records and the one id space through which everything playable
// is named, the mixer source pool, start-up and shutdown. Voices, playing and the tick are in
// audio/audio_voice.h; the SOND and AUDO readers in audio/audio_load.h. Main thread only.
//
// Sound ids: 0 .. asset count - 1 the assets (`items`), 100000 + i buffer sounds, 200000 + i play queues,
// 300000 + i streams, 400001 and up voice handles (never reused).
#include <cstdint>
#include <vector>

#include "audio/audio_load.h"  // g_UseNewAudio: the audio system (rather than the legacy functions) is in use
#include "audio/mixer/al_types.h"
#include "runner/run/startup_flags.h"  // g_fNoAudio: "-noaudio", every operation returns its neutral result

class SoundHardware;
class CNoise;

// The system is suspended: the tick does nothing.
extern bool g_bAudioInterupt;

constexpr int32_t BASE_SOUND_INDEX = 400000;
constexpr int32_t AUDIO_BUFFER_SOUND_BASE = 100000;
constexpr int32_t AUDIO_QUEUE_SOUND_BASE = 200000;
constexpr int32_t AUDIO_STREAM_SOUND_BASE = 300000;

extern int32_t g_NoiseHandleIndex;     // the next voice handle, from 400001
extern int32_t g_NumSources;           // mixer sources in the pool
extern int32_t g_MaxNumPlayingSounds;  // most voices: 127 before start-up, then the source count
extern float g_Audio_Max_Distance;     // the maximum distance of plain voices
extern uint32_t g_GlobalListenerMask;  // the listener mask of plain voices
extern int32_t g_falloffmodel;
extern SoundHardware* g_pSoundHardware;  // the legacy hardware object Audio_Init was given

// One playable sound.
class cAudio_Sound {
 public:
  cAudio_Sound() = default;
  ~cAudio_Sound();
  cAudio_Sound(const cAudio_Sound&) = delete;
  cAudio_Sound& operator=(const cAudio_Sound&) = delete;
  static void* operator new(size_t size);
  static void operator delete(void* p);

  // Makes the sound playable (see Audio_Prepare): nothing without audio or data, or for another group when
  // groups exist.
  void Prepare(int group);
  // Deletes the mixer buffer when there is one; the sound then has none (-1).
  void FreeALBuffer();
  bool IsOgg() const { return m_streamed || m_compressed; }

  char* m_pFilename = nullptr;  // owned
  float m_gain = 1.0f;
  float m_pitch = 1.0f;
  const uint8_t* m_pAudioData = nullptr;  // an AUDO entry in its file image: a u32 length, then the bytes
  int32_t m_sourceBuffer = -1;
  int32_t m_audioIndex = 0;
  int32_t m_mixerBuffer = 0;  // 0 or below: none
  float m_fadeStartGain = 0.0f;
  float m_fadeTargetGain = 0.0f;
  int64_t m_fadeStartTime = 0;
  int64_t m_fadeEndTime = 0;  // 0: no fade
  bool m_streamed = false;
  bool m_compressed = false;
  bool m_decompressOnLoad = false;
  bool m_destroyed = false;
  const uint8_t* m_pCompressedData = nullptr;
  int32_t m_compressedLength = 0;
  char* m_pResolvedPath = nullptr;  // owned
  float m_lengthSeconds = -1.0f;
  int32_t m_sampleRate = 0;
  int32_t m_channels = 1;
  int64_t m_totalFrames = 0;
  float m_startPosition = 0.0f;
  int32_t m_group = 0;
  int32_t m_queueFormat = 0;
  int32_t m_queueChannels = 0;
  CNoise* m_pQueueNoise = nullptr;
  bool m_isPlayQueue = false;
  bool m_inPlayQueue = false;  // a buffer sound queued on a play queue: the queue frees it once played
};

// The tables (null slots are empty). `names` runs beside `items`.
extern std::vector<cAudio_Sound*> items;
extern std::vector<char*> names;
extern std::vector<cAudio_Sound*> mBufferSounds;
extern std::vector<cAudio_Sound*> mQueueSounds;
extern std::vector<cAudio_Sound*> mStreamSounds;
extern std::vector<CNoise*> playingsounds;
extern std::vector<ALuint> g_pAudioSources;

// The record of a sound id: an asset (null for an empty slot; nothing for the id equal to the asset count),
// else a buffer sound, a play queue or a stream (a destroyed stream counts as absent). Null when none.
cAudio_Sound* Audio_GetSound(int soundId);

// Keeps the hardware object; without audio clears g_UseNewAudio; otherwise makes the sources, the distance
// model and the listener.
void Audio_Init(SoundHardware* hardware);
// n sources: g_NumSources = g_MaxNumPlayingSounds = n; the Ogg manager serves them.
void Audio_CreateSources(int count);
// Rebuilds the pool at max(count, 2) rounded up to a multiple of 4 (nothing when that is the current size).
void Audio_SetNumChannels(int count);
// Releases every record, text, voice, buffer and source.
void Audio_Quit();
// Frees every sound record and name (assets, buffer sounds, play queues, streams): shutdown and the
// loader's reset.
void Audio_FreeSounds();
// Audio is on and this system (not the legacy functions) serves the game.
inline bool Audio_InUse() { return !g_fNoAudio && g_UseNewAudio; }
// Whether the audio system is in use.
bool Audio_Model();
// The pending mixer error (written to the debug console with the label when non-zero), cleared.
ALenum checkAL(const char* label);
