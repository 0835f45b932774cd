#pragma once
// The audio system's part of loading a game: its tables' resets, chunk readers and preparation. Least forms
// until the sound system exists: the readers accept their chunks and keep nothing.
#include <cstdint>

class IniFile;

// The new audio mode (set by the options chunk): "SOND" and "AUDO" go to the audio readers.
extern bool g_UseNewAudio;

void Sound_Init();
bool Sound_Load(const uint8_t* body, int64_t size, const uint8_t* image);
bool Audio_Load(const uint8_t* body, int64_t size, const uint8_t* image);
bool AudioGroup_Load(const uint8_t* body, int64_t size, const uint8_t* image);
bool Sound_WAVs(const uint8_t* body, int64_t size, const uint8_t* image);
bool Audio_WAVs(const uint8_t* body, int64_t size, const uint8_t* image, int group);
// Sound options of the game's ini file.
void Sound_Setup(IniFile* ini);
void SND_Init();
bool Sound_Prepare();
void Audio_Prepare();
