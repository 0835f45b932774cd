#include "audio/sound_hardware.h"

#include <cstddef>

#include "audio/audio_lifecycle.h"
#include "audio/audio_load.h"
#include "audio/audio_system.h"
#include "audio/audio_voice.h"
#include "audio/mixer/al.h"
#include "audio/mixer/alc_output.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "net/profiler.h"

SoundHardware* g_pSoundHW = nullptr;

void* SoundHardware::operator new(size_t size) { return MemoryManager::Alloc(size, MX_TAG, true); }
void SoundHardware::operator delete(void* p) { MemoryManager::Free(p); }

void SoundHardware::Init() {
  if (g_fNoAudio) return;
  m_initialised = true;
  alutInit(nullptr, nullptr);
  const ALenum error = alGetError();
  if (error != AL_NO_ERROR) dbg_csol->Output("AL Error : %08x(%d)\n", error, error);
}

void SoundHardware::Quit() {
  if (g_fNoAudio || !m_initialised) return;
  Audio_Quit();
  alutExit();
  m_initialised = false;
}

void SoundHardware::Tick() {
  if (g_fNoAudio || g_bAudioInterupt) return;
  checkAL("SoundHardware::Tick");
}

void SND_Init() {
  if (g_pSoundHW == nullptr) g_pSoundHW = new SoundHardware();
  g_pSoundHW->Init();
  Audio_Init(g_pSoundHW);
}

void SND_End() {
  if (g_pSoundHW == nullptr) return;
  g_pSoundHW->Quit();
  delete g_pSoundHW;
  g_pSoundHW = nullptr;
}

void Sound_Tick() {
  if (g_fNoAudio) return;
  if (g_bProfile) g_Profiler.Push(6, 17);
  if (g_pSoundHW != nullptr) g_pSoundHW->Tick();
  Audio_Tick();
  if (g_bProfile) g_Profiler.Pop();
}
