#pragma once
// The sound system: the routines start-up, the frame and shut-down call (set-up, registration, tear-down).
// Empty until the module is built, so the orders of start-up and shut-down are fixed now.

void INITIALIZE_Sound_DirectX();
void FINALIZE_Sound();
void InitSoundFunctions();
void SND_End();
void Sound_Tick();
// Stops every playing sound (at game end).
void Audio_StopAll(bool everything);
void Sound_ReportSystemStatus();
