#pragma once
// The sound systems' part of loading a game: the SOND and AUDO readers of the audio system, the checked
// reading of both chunks (also used by datafile-dump and the audio group files), preparing the sounds, and
// the legacy sound system's readers.
#include <cstdint>
#include <vector>

class IniFile;

// The audio system is in use (set by the options chunk): "SOND" and "AUDO" go to the audio readers.
extern bool g_UseNewAudio;

// One SOND entry as the file holds it (texts point into the image; null when the offset is 0).
struct SoundChunkEntry {
  bool present = false;  // false: the entry offset is 0 (no asset)
  const char* name = nullptr;
  int32_t kind = 0;
  const char* extension = nullptr;
  const char* fileName = nullptr;
  int32_t effects = 0;
  float volume = 1.0f;
  float pan = 0.0f;
  int32_t group = 0;  // the legacy reader takes this word as the preload flag
  int32_t audioIndex = 0;
};
// Reads every entry of a SOND body at image offset `body - image`, checking the count, each entry and each
// text it uses against the image of `imageSize` bytes. False with the image offset of the first bad word.
bool Audio_ReadSoundChunk(const uint8_t* body, int64_t size, const uint8_t* image, int64_t imageSize,
                          std::vector<SoundChunkEntry>* entries, int64_t* badOffset);
// Checks an AUDO body: its count, and each entry (offset 0, or a u32 length and that many bytes inside the
// image). False with the image offset of the first bad word.
bool Audio_CheckAudioChunk(const uint8_t* body, int64_t size, const uint8_t* image, int64_t imageSize,
                           int64_t* badOffset);

void Sound_Init();
bool Sound_Load(const uint8_t* body, int64_t size, const uint8_t* image);
// SOND of the audio system: the asset records and names (a damaged chunk is the data file's load error).
bool Audio_Load(const uint8_t* body, int64_t size, const uint8_t* image);
// AGRP: the audio groups and their names (a damaged chunk is the data file's load error).
bool AudioGroup_Load(const uint8_t* body, int64_t size, const uint8_t* image);
// Reads the names of an AGRP body at image offset `body - image`, checking the count, each entry and each
// name against the image of `imageSize` bytes. False with the image offset of the first bad word.
bool Audio_ReadGroupChunk(const uint8_t* body, int64_t size, const uint8_t* image, int64_t imageSize,
                          std::vector<const char*>* names, int64_t* badOffset);
bool Sound_WAVs(const uint8_t* body, int64_t size, const uint8_t* image);
// Binds the assets of `group` to the AUDO chunk's entries, in place (nothing is copied).
bool Audio_WAVs(const uint8_t* body, int64_t size, const uint8_t* image, int group);
// The binding alone, for a body the caller has checked with Audio_CheckAudioChunk against its own image.
void Audio_BindAudioChunk(const uint8_t* body, const uint8_t* image, int group);
// Sound options of the game's ini file: none are read.
void Sound_Setup(IniFile* ini);
void SND_Init();
bool Sound_Prepare();
// Builds the groups' sound lists and prepares every asset of group 0.
void Audio_Prepare();
