/*
 * Sends each sound action to one of two places: the audio system when g_UseNewAudio is set, or the
 * legacy layer otherwise, which is addressed by the sound record's file name and sample id. Only
 * the legacy path looks up the record, so only that path can report a missing sound.
 */
#include "runner/functions/action_sound.h"

#include "audio/audio_control.h"
#include "audio/audio_load.h"
#include "audio/audio_voice.h"
#include "audio/legacy_sound.h"
#include "audio/sound_samples.h"
#include "code/error.h"

void Action_PlaySound(int sound, bool loop) {
  if (g_UseNewAudio) {
    Audio_PlaySound(sound, 1.0, loop ? 1 : 0);
    return;
  }
  CSound* record = Sound_Data(sound);
  if (record == nullptr) {
    Error_Show_Action("Trying to play non-existing sound.", false);
    return;
  }
  SND_Play(record->m_pFileName, record->GetSoundId(), loop);
}

void Action_StopSound(int sound) {
  if (g_UseNewAudio) {
    Audio_StopSound(sound);
    return;
  }
  CSound* record = Sound_Data(sound);
  if (record == nullptr) {
    Error_Show_Action("Trying to stop non-existing sound.", false);
    return;
  }
  SND_Stop(record->m_pFileName, record->GetSoundId());
}

bool Action_SoundIsPlaying(int sound) {
  if (g_UseNewAudio) return Audio_SoundIsPlaying(sound);
  CSound* record = Sound_Data(sound);
  return record != nullptr && SND_IsPlaying(record->m_pFileName, record->GetSoundId());
}

bool Action_LegacySoundExists(int sound) { return Sound_Exists(sound); }

bool Action_ReplaceLegacySound(int sound, const char* file) {
  const CSound* record = Sound_Data(sound);
  if (record == nullptr) return false;
  // Kind and preload are read from the current record and passed back in, so the reload keeps
  // them.
  const int kind = record->m_kind;
  const bool preload = record->m_preload;
  return Sound_Replace(sound, file, kind, preload);
}
