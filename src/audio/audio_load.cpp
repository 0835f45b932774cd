#include "audio/audio_load.h"

bool g_UseNewAudio = false;

void Sound_Init() {}
bool Sound_Load(const uint8_t*, int64_t, const uint8_t*) { return true; }
bool Audio_Load(const uint8_t*, int64_t, const uint8_t*) { return true; }
bool AudioGroup_Load(const uint8_t*, int64_t, const uint8_t*) { return true; }
bool Sound_WAVs(const uint8_t*, int64_t, const uint8_t*) { return true; }
bool Audio_WAVs(const uint8_t*, int64_t, const uint8_t*, int) { return true; }
void Sound_Setup(IniFile*) {}
void SND_Init() {}
bool Sound_Prepare() { return true; }
void Audio_Prepare() {}
