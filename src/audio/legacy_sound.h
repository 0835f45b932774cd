#pragma once
// The legacy sound system's resources: CSound, one sound read from the data file's SOND and AUDO chunks or
// added from a file at run time, and the list of them by script id (module Sound_Main). A sound's sample in
// the sample table (audio/sound_samples.h) is made on restore; every use goes through GetSoundId, which
// restores a missing sample first. The list grows at the end and never shrinks; a deleted sound leaves a
// null entry.
#include <cstddef>
#include <cstdint>

class CStream;
struct SoundChunkEntry;

class CSound {
 public:
  CSound() = default;
  ~CSound() { Clear(); }
  CSound(const CSound&) = delete;
  CSound& operator=(const CSound&) = delete;
  static void* operator new(size_t size);
  static void operator delete(void* p);

  // Frees the texts and the data; kind -1, effects 0, volume 1, pan 0, preload true, no sample.
  void Clear();
  // Takes the SOND entry's kind, extension, file name, effects, volume, pan, preload flag and audio index.
  void LoadFromChunk(const SoundChunkEntry& entry);
  // Reads the whole file (save area, then bundle); false when there is none. Restores when preloading.
  bool LoadFromFile(const char* path, int kind, bool preload);
  // Restore when preloading.
  void Prepare();
  // Makes a new sample for the sound (wave data, else the file's data; music files get an empty sample).
  void Restore();
  // Forgets the sample (the table keeps its record).
  void Discard();
  // The sample id, restoring first when there is none.
  int GetSoundId();
  // The legacy stream form, versions 600 (zlib data) and 800; false for any other version or a cut stream.
  bool LoadFromStream(CStream* stream);

  int32_t m_kind = -1;
  char* m_pExtension = nullptr;
  char* m_pFileName = nullptr;
  CStream* m_pData = nullptr;
  bool m_preload = true;
  int32_t m_effects = 0;
  double m_volume = 1.0;
  double m_pan = 0.0;
  int32_t m_soundId = -1;
  const uint8_t* m_pWaveData = nullptr;  // the AUDO entry: a u32 length, then the image
  int32_t m_audioIndex = 0;
};

// Sound_Init, Sound_Load, Sound_WAVs and Sound_Prepare are declared with the loader (audio/audio_load.h).
int Sound_Number();
bool Sound_Exists(int index);
// The name of an existing sound, else "<undefined>".
const char* Sound_Name(int index);
CSound* Sound_Data(int index);
// Appends an entry named with the path as passed; the new index, or -1 when the file is not found (the
// entry stays, kind -1).
int Sound_Add(const char* path, int kind, bool preload);
bool Sound_Replace(int index, const char* path, int kind, bool preload);
bool Sound_Delete(int index);

// The bodies of sound_play and sound_stop for compiled scripts.
void QJZSL_sound_play(int index);
void QJZSL_sound_stop(int index);
