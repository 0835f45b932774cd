#pragma once
// The script face of the audio system: the audio_* built-ins, the CD and MCI built-ins, and the registration
// of every sound built-in (InitSoundFunctions, audio/audio_lifecycle.h).
#include "code/function_table.h"
#include "core/rvalue.h"

// The first step of every audio_* built-in. With audio off ("-noaudio") it answers false and the handler
// returns at once: no argument is read and the result stays as the caller prepared it. Otherwise a row with
// a numeric result has its result set to real 0 before any argument is read.
bool AudioBuiltin_Begin(RValue& result, bool numericResult);

// The rows InitSoundFunctions registers, in order.
extern const BuiltinRegistration g_SoundFunctionRegistrations[];
extern const int g_SoundFunctionRegistrationCount;
