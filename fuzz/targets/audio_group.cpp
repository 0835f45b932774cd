// Audio group files: the input is a whole audiogroup<N>.dat image. It goes through the file check and the
// AUDO check, the group's sounds (one of each in-memory kind, and one whose audio index the file cannot
// hold) are bound to its entries and prepared on a plain device's context, and every byte a bound entry
// claims is read. The sounds, the groups and the context are released after each input.
#include "audio/audio_group.h"
#include "audio/audio_system.h"
#include "fuzz_target.h"
#include "runner/load/game_data.h"
#include "mixer_context.h"

// The decoder library keeps a few bytes of some streams it refuses to open, out of reach of its interface:
// that is its own leak, not this program's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisidec.so\n"; }

namespace {

constexpr int kGroup = 1;

void AddSound(int kind, int audioIndex) {
  auto* sound = new cAudio_Sound();
  sound->m_group = kGroup;
  sound->m_audioIndex = audioIndex;
  sound->m_compressed = kind == 102;
  sound->m_decompressOnLoad = kind == 103;
  items.push_back(sound);
  names.push_back(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzQuietConsoles();
  FuzzMixerContext mixer;
  g_fNoAudio = false;
  g_UseNewAudio = true;
  g_AudioGroups.CreateGroups(2);
  AddSound(101, 0);
  AddSound(102, 1);
  AddSound(103, 2);
  AddSound(101, 3);
  AddSound(101, 1000);

  ExactBytes image(data, size);
  if (AudioGroup_BindFile(image.data(), static_cast<int64_t>(size), kGroup)) {
    volatile uint8_t sum = 0;
    for (cAudio_Sound* sound : items) {
      if (sound->m_pAudioData == nullptr) continue;
      const uint32_t length = ImageRead<uint32_t>(sound->m_pAudioData, 0);
      for (uint32_t i = 0; i < length; ++i) sum = static_cast<uint8_t>(sum + sound->m_pAudioData[4 + i]);
      sound->Prepare(kGroup);
    }
  }

  Audio_FreeSounds();
  g_UseNewAudio = false;
  return 0;
}
