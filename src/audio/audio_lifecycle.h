#pragma once
// The sound system's routines that start-up, the frame loop and shut-down call. The module hooks do nothing
// yet.

void INITIALIZE_Sound_DirectX();
void FINALIZE_Sound();
// Registers the 137 sound built-ins (legacy sound, CD, MCI and audio rows) in their fixed order
// (audio/audio_functions.cpp).
void InitSoundFunctions();
// SND_Init (audio/audio_load.h) makes the hardware object, opens the output and starts the audio system;
// SND_End quits both and releases the object.
void SND_End();
// Once per frame, also while the game is paused: the hardware tick, then the audio system's tick (inside
// profiler node (6, 17) while profiling). Nothing without audio.
void Sound_Tick();
// Posts asynchronous event 75 with {"event_type": "audio_system_status", "status": "available"}.
void Sound_ReportSystemStatus();
