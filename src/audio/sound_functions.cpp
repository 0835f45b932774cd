// The legacy sound built-ins. The sound rows do nothing, leaving the result as the caller prepared it, without
// audio or when the game uses the audio system (the 3D velocity, distance and cone rows only without audio).
// A row that looks its sound up reports "Sound does not exist." (not fatal) for a missing one and stops; the
// further arguments are read only after a successful look-up, in order.
#include "audio/sound_functions.h"

#include "audio/audio_control.h"
#include "audio/audio_load.h"
#include "audio/legacy_sound.h"
#include "audio/sound_samples.h"
#include "code/builtin_args.h"
#include "code/builtin_result.h"
#include "code/error.h"
#include "core/rvalue.h"
#include "runner/run/startup_flags.h"

namespace {

// True only when audio is on and the audio system is off. Rows gated on it leave the result
// untouched when either flag says otherwise, and both flags are read afresh on each call.
bool LegacyOn() { return !g_fNoAudio && !g_UseNewAudio; }

// The sound of the first argument, or null after the report.
CSound* LookUp(int argc, RValue* args) {
  // Reads only argument 0. The caller reads any later arguments after a non-null return, so for a
  // missing sound nothing past the index is read.
  CSound* sound = Sound_Data(ArgInt32(argc, args, 0));
  if (sound == nullptr) Error_Show_Action("Sound does not exist.", false);
  return sound;
}

// Plays by the sound's file name and id, then applies the stored m_volume with a time of 1, the
// same third argument the fade row passes as its time.
void Play(int index, bool loop) {
  CSound* sound = Sound_Data(index);
  if (sound == nullptr) {
    Error_Show_Action("Sound does not exist.", false);
    return;
  }
  SND_Play(sound->m_pFileName, sound->GetSoundId(), loop);
  SND_Set_Volume(sound->GetSoundId(), sound->m_volume, 1);
}

// Reports a missing sound itself, as LookUp does, because it takes the index directly and also
// serves the plain-index entry below.
void Stop(int index) {
  CSound* sound = Sound_Data(index);
  if (sound == nullptr) {
    Error_Show_Action("Sound does not exist.", false);
    return;
  }
  SND_Stop(sound->m_pFileName, sound->GetSoundId());
}

}  // namespace

// Takes an index instead of script arguments, with the same gate as the sound_play and sound_stop
// rows.
void QJZSL_sound_play(int index) {
  if (LegacyOn()) Play(index, false);
}
void QJZSL_sound_stop(int index) {
  if (LegacyOn()) Stop(index);
}

MX_BUILTIN(F_SoundPlay) {
  if (LegacyOn()) Play(ArgInt32(argc, args, 0), false);
}
MX_BUILTIN(F_SoundLoop) {
  if (LegacyOn()) Play(ArgInt32(argc, args, 0), true);
}
MX_BUILTIN(F_SoundStop) {
  if (LegacyOn()) Stop(ArgInt32(argc, args, 0));
}
MX_BUILTIN(F_SoundStopAll) {
  if (LegacyOn()) SND_StopAll();
}
// Unlike the rows that use LookUp, a missing sound is not reported; the answer is simply 0.
MX_BUILTIN(F_SoundIsPlaying) {
  if (!LegacyOn()) return;
  CSound* sound = Sound_Data(ArgInt32(argc, args, 0));
  Result_SetReal(result, sound != nullptr && SND_IsPlaying(sound->m_pFileName, sound->GetSoundId()) ? 1.0 : 0.0);
}
// Stores the volume in the sound before applying it, so a later Play, which reapplies m_volume,
// keeps it.
MX_BUILTIN(F_SoundVolume) {
  if (!LegacyOn()) return;
  CSound* sound = LookUp(argc, args);
  if (sound == nullptr) return;
  sound->m_volume = ArgReal(argc, args, 1);
  SND_Set_Volume(sound->GetSoundId(), sound->m_volume, 1);
}
// The target is not stored in m_volume, so the next Play starts from the volume last set by
// sound_volume, not the faded one.
MX_BUILTIN(F_SoundFade) {
  if (!LegacyOn()) return;
  CSound* sound = LookUp(argc, args);
  if (sound == nullptr) return;
  const double volume = ArgReal(argc, args, 1);
  const int time = ArgInt32(argc, args, 2);
  SND_Set_Volume(sound->GetSoundId(), volume, time);
}
MX_BUILTIN(F_SoundPan) {
  if (!LegacyOn()) return;
  CSound* sound = LookUp(argc, args);
  if (sound == nullptr) return;
  SND_Set_Panning(sound->GetSoundId(), ArgReal(argc, args, 1));
}
MX_BUILTIN(F_SoundBackgroundTempo) {
  if (LegacyOn()) SND_Set_Global_Tempo(ArgReal(argc, args, 0));
}
MX_BUILTIN(F_SoundGlobalVolume) {
  // The global volume is read as a float, while the per-sound values are read as doubles.
  if (LegacyOn()) SND_Set_Global_Volume(ArgFloat(argc, args, 0));
}
MX_BUILTIN(F_SoundSetSearchDirectory) {
  if (LegacyOn()) SND_Set_Search_Directory(ArgString(argc, args, 0));
}
MX_BUILTIN(F_SoundEffectSet) {
  if (!LegacyOn()) return;
  CSound* sound = LookUp(argc, args);
  if (sound == nullptr) return;
  SND_Set_Effect(sound->GetSoundId(), ArgInt32(argc, args, 1));
}
// Chorus and flanger take the same arguments: real, real, real, real, int, real, int after the index.
template <typename Set>
void ModulationEffect(int argc, RValue* args, Set set) {
  // The setter is passed in, so chorus and flanger share the gate, the look-up and the reading
  // order of arguments 1 to 7.
  if (!LegacyOn()) return;
  CSound* sound = LookUp(argc, args);
  if (sound == nullptr) return;
  // Arguments are read into named locals because C++ leaves the evaluation order of call arguments
  // unspecified. Reading them all inline in the call could read them out of argument order.
  const double a = ArgReal(argc, args, 1), b = ArgReal(argc, args, 2), c = ArgReal(argc, args, 3),
               d = ArgReal(argc, args, 4);
  const int e = ArgInt32(argc, args, 5);
  const double f = ArgReal(argc, args, 6);
  const int g = ArgInt32(argc, args, 7);
  set(sound->GetSoundId(), a, b, c, d, e, f, g);
}
MX_BUILTIN(F_SoundEffectChorus) { ModulationEffect(argc, args, SND_Set_Effect_Chorus); }
MX_BUILTIN(F_SoundEffectCompressor) {
  if (!LegacyOn()) return;
  CSound* sound = LookUp(argc, args);
  if (sound == nullptr) return;
  double v[6];
  // The loop reads arguments 1 to 6 in order before the one call.
  for (int i = 0; i < 6; ++i) v[i] = ArgReal(argc, args, 1 + i);
  SND_Set_Effect_Compressor(sound->GetSoundId(), v[0], v[1], v[2], v[3], v[4], v[5]);
}
MX_BUILTIN(F_SoundEffectEcho) {
  if (!LegacyOn()) return;
  CSound* sound = LookUp(argc, args);
  if (sound == nullptr) return;
  const double a = ArgReal(argc, args, 1), b = ArgReal(argc, args, 2), c = ArgReal(argc, args, 3),
               d = ArgReal(argc, args, 4);
  // Only the last argument is read inside the call, so the reads still follow argument order; the
  // rows below keep the same pattern.
  SND_Set_Effect_Echo(sound->GetSoundId(), a, b, c, d, ArgInt32(argc, args, 5));
}
MX_BUILTIN(F_SoundEffectFlanger) { ModulationEffect(argc, args, SND_Set_Effect_Flanger); }
MX_BUILTIN(F_SoundEffectGargle) {
  if (!LegacyOn()) return;
  CSound* sound = LookUp(argc, args);
  if (sound == nullptr) return;
  const int rate = ArgInt32(argc, args, 1);
  SND_Set_Effect_Gargle(sound->GetSoundId(), rate, ArgInt32(argc, args, 2));
}
MX_BUILTIN(F_SoundEffectEqualizer) {
  if (!LegacyOn()) return;
  CSound* sound = LookUp(argc, args);
  if (sound == nullptr) return;
  const double a = ArgReal(argc, args, 1), b = ArgReal(argc, args, 2);
  SND_Set_Effect_Equalizer(sound->GetSoundId(), a, b, ArgReal(argc, args, 3));
}
MX_BUILTIN(F_SoundEffectReverb) {
  if (!LegacyOn()) return;
  CSound* sound = LookUp(argc, args);
  if (sound == nullptr) return;
  const double a = ArgReal(argc, args, 1), b = ArgReal(argc, args, 2), c = ArgReal(argc, args, 3);
  SND_Set_Effect_Reverb(sound->GetSoundId(), a, b, c, ArgReal(argc, args, 4));
}
MX_BUILTIN(F_Sound3DSetSoundPosition) {
  if (!LegacyOn()) return;
  CSound* sound = LookUp(argc, args);
  if (sound == nullptr) return;
  const double x = ArgReal(argc, args, 1), y = ArgReal(argc, args, 2);
  SND_3D_Set_Sound_Position(sound->GetSoundId(), x, y, ArgReal(argc, args, 3));
}
MX_BUILTIN(F_Sound3DSetSoundVelocity) {
  // Gated on the audio-off switch alone, so with the audio system in use a missing legacy sound
  // still gets the report here.
  if (g_fNoAudio) return;
  CSound* sound = LookUp(argc, args);
  if (sound == nullptr) return;
  const double x = ArgReal(argc, args, 1), y = ArgReal(argc, args, 2);
  SND_3D_Set_Sound_Velocity(sound->GetSoundId(), x, y, ArgReal(argc, args, 3));
}
MX_BUILTIN(F_Sound3DSetSoundDistance) {
  if (g_fNoAudio) return;
  CSound* sound = LookUp(argc, args);
  if (sound == nullptr) return;
  const double near = ArgReal(argc, args, 1);
  SND_3D_Set_Sound_Distance(sound->GetSoundId(), near, ArgReal(argc, args, 2));
}
MX_BUILTIN(F_Sound3DSetSoundCone) {
  if (g_fNoAudio) return;
  CSound* sound = LookUp(argc, args);
  if (sound == nullptr) return;
  const double x = ArgReal(argc, args, 1), y = ArgReal(argc, args, 2), z = ArgReal(argc, args, 3);
  const int in = ArgInt32(argc, args, 4), out = ArgInt32(argc, args, 5);
  SND_3D_Set_Sound_Cone(sound->GetSoundId(), x, y, z, in, out, ArgReal(argc, args, 6));
}

// The resource rows run whatever the audio-off switch says.
namespace {

// Serves both sound_name and sound_get_name. The index goes to the audio system's table or to the
// legacy one, chosen by g_UseNewAudio.
MX_BUILTIN(F_SoundGetName) {
  const int index = ArgInt32(argc, args, 0);
  QJCreateString(&result, g_UseNewAudio ? Audio_GetName(index) : Sound_Name(index));
}
MX_BUILTIN(F_SoundExists) {
  const int index = ArgInt32(argc, args, 0);
  Result_SetReal(result, (g_UseNewAudio ? Audio_Exists(index) : Sound_Exists(index)) ? 1.0 : 0.0);
}
// Reads the legacy table whichever system is in use; a missing sound answers -1 without a report.
MX_BUILTIN(F_SoundGetKind) {
  CSound* sound = Sound_Data(ArgInt32(argc, args, 0));
  Result_SetReal(result, sound != nullptr ? sound->m_kind : -1.0);
}
// A missing sound answers 0, the same as one without preload.
MX_BUILTIN(F_SoundGetPreload) {
  CSound* sound = Sound_Data(ArgInt32(argc, args, 0));
  Result_SetReal(result, sound != nullptr && sound->m_preload ? 1.0 : 0.0);
}
// A missing index does nothing and reports nothing. With the audio system in use, the result is
// left as the caller prepared it.
MX_BUILTIN(F_SoundDiscard) {
  if (g_UseNewAudio) return;
  if (CSound* sound = Sound_Data(ArgInt32(argc, args, 0))) sound->Discard();
}
MX_BUILTIN(F_SoundRestore) {
  if (g_UseNewAudio) return;
  if (CSound* sound = Sound_Data(ArgInt32(argc, args, 0))) sound->Restore();
}
// Arguments are read in order (path, kind, then the flag), and the result is whatever Sound_Add
// returns.
MX_BUILTIN(F_SoundAdd) {
  if (g_UseNewAudio) return;
  const char* path = ArgString(argc, args, 0);
  const int kind = ArgInt32(argc, args, 1);
  Result_SetReal(result, Sound_Add(path, kind, ArgBool(argc, args, 2)));
}
MX_BUILTIN(F_SoundReplace) {
  if (g_UseNewAudio) return;
  const int index = ArgInt32(argc, args, 0);
  // The index is checked before the path is read, so a missing sound answers 0 with only argument
  // 0 read.
  if (!Sound_Exists(index)) {
    Result_SetReal(result, 0.0);
    return;
  }
  const char* path = ArgString(argc, args, 1);
  const int kind = ArgInt32(argc, args, 2);
  Result_SetReal(result, Sound_Replace(index, path, kind, ArgBool(argc, args, 3)) ? 1.0 : 0.0);
}
// Serves sound_delete and audio_delete. A missing index answers 0 after a non-fatal report; an
// existing one is deleted and answers 1.
MX_BUILTIN(F_SoundDelete) {
  if (g_UseNewAudio) return;
  const int index = ArgInt32(argc, args, 0);
  if (Sound_Exists(index)) {
    Sound_Delete(index);
    Result_SetReal(result, 1.0);
    return;
  }
  Error_Show_Action("Trying to delete non-existing sound.", false);
  Result_SetReal(result, 0.0);
}

}  // namespace

// Each row's number equals the count of arguments its function reads, e.g. 4 for sound_replace
// (index, path, kind, flag). Names may share one function, as sound_name and sound_get_name do.
const ConditionalRegistration g_SoundResourceFunctionRows[SOUND_RESOURCE_FUNCTION_COUNT] = {
    {{"sound_name", F_SoundGetName, 1, false}, {}},
    {{"sound_exists", F_SoundExists, 1, false}, {}},
    {{"sound_get_name", F_SoundGetName, 1, false}, {}},
    {{"sound_get_kind", F_SoundGetKind, 1, false}, {}},
    {{"sound_get_preload", F_SoundGetPreload, 1, false}, {}},
    {{"sound_discard", F_SoundDiscard, 1, false}, {}},
    {{"sound_restore", F_SoundRestore, 1, false}, {}},
    {{"sound_add", F_SoundAdd, 3, true}, {}},
    {{"sound_replace", F_SoundReplace, 4, true}, {}},
    {{"sound_delete", F_SoundDelete, 1, true}, {}},
    {{"audio_delete", F_SoundDelete, 1, true}, {}},
};
