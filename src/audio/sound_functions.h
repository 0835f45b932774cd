#pragma once
// The legacy sound built-ins: the 23 sound_* rows that InitSoundFunctions registers, and the 11 sound
// resource rows (sound_name to audio_delete) that the resource family registers before the script rows.
#include "code/function_table.h"

MX_BUILTIN(F_SoundPlay);
MX_BUILTIN(F_SoundLoop);
MX_BUILTIN(F_SoundStop);
MX_BUILTIN(F_SoundStopAll);
MX_BUILTIN(F_SoundIsPlaying);
MX_BUILTIN(F_SoundVolume);
MX_BUILTIN(F_SoundFade);
MX_BUILTIN(F_SoundPan);
MX_BUILTIN(F_SoundBackgroundTempo);
MX_BUILTIN(F_SoundGlobalVolume);
MX_BUILTIN(F_SoundSetSearchDirectory);
MX_BUILTIN(F_SoundEffectSet);
MX_BUILTIN(F_SoundEffectChorus);
MX_BUILTIN(F_SoundEffectCompressor);
MX_BUILTIN(F_SoundEffectEcho);
MX_BUILTIN(F_SoundEffectFlanger);
MX_BUILTIN(F_SoundEffectGargle);
MX_BUILTIN(F_SoundEffectEqualizer);
MX_BUILTIN(F_SoundEffectReverb);
MX_BUILTIN(F_Sound3DSetSoundPosition);
MX_BUILTIN(F_Sound3DSetSoundVelocity);
MX_BUILTIN(F_Sound3DSetSoundDistance);
MX_BUILTIN(F_Sound3DSetSoundCone);

constexpr int SOUND_RESOURCE_FUNCTION_COUNT = 11;
extern const ConditionalRegistration g_SoundResourceFunctionRows[SOUND_RESOURCE_FUNCTION_COUNT];
