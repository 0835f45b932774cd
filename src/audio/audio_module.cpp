/*
 * Describes the sound module to the runner: its lifecycle hooks, the sound built-in family, the
 * readers for the SOND, AGRP and AUDO chunks, and the resource kinds for sounds, audio assets and
 * emitters. Each chunk reader uses g_UseNewAudio to pick between the audio system and the legacy
 * sound system.
 */
#include "audio/audio_module.h"

#include "audio/audio_control.h"
#include "audio/audio_emitter.h"
#include "audio/audio_lifecycle.h"
#include "audio/audio_load.h"
#include "audio/legacy_sound.h"
#include "audio/sound.h"
#include "code/js_startup.h"

namespace {

// The options chunk, read before the sound chunks, chose the audio system these chunks are read for.
bool ReadSounds(uint8_t* body, int64_t size, uint8_t* image) {
  return g_UseNewAudio ? Audio_Load(body, size, image) : Sound_Load(body, size, image);
}
bool ReadAudioGroups(uint8_t* body, int64_t size, uint8_t* image) {
  // The legacy system has no groups, so its AGRP chunk is accepted unread.
  return g_UseNewAudio ? AudioGroup_Load(body, size, image) : true;
}
bool ReadWaves(uint8_t* body, int64_t size, uint8_t* image) {
  // The data file's own AUDO chunk is bound as group 0; group files bind through
  // AudioGroup_BindFile instead.
  return g_UseNewAudio ? Audio_WAVs(body, size, image, 0) : Sound_WAVs(body, size, image);
}

constexpr BuiltinFamily kFamilies[] = {{"Sound..", InitSoundFunctions}};
constexpr ChunkReaderRow kReaders[] = {{"SOND", ReadSounds}, {"AGRP", ReadAudioGroups}, {"AUDO", ReadWaves}};
// Each row maps a resource kind to its lookup functions. The emitter row has only a label and a
// counter, with -1 in the last column.
constexpr ResourceKind kKinds[] = {
    {"sound", Sound_Number, Sound_Find, Sound_Name, Sound_Exists, nullptr, nullptr, eJSRes_Sound},
    // An empty slot's name is null.
    {"audio", Audio_Number, Audio_Find, Audio_Name, nullptr, nullptr, nullptr, eJSRes_Audio},
    {"audio emitter", nullptr, nullptr, nullptr, nullptr, "Audio Emitters", CountAudioEmitters, -1},
};

}  // namespace

ModuleRecord const g_AudioModule = {"audio", INITIALIZE_Sound_DirectX, nullptr, FINALIZE_Sound,
                                    kFamilies,   kReaders,               kKinds};
