#include "audio/audio_lifecycle.h"

void INITIALIZE_Sound_DirectX() {}
void FINALIZE_Sound() {}
void InitSoundFunctions() {}
void SND_End() {}
void Sound_Tick() {}
void Sound_ReportSystemStatus() {}
void Audio_StopAll(bool) {}
