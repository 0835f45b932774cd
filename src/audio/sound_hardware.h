#pragma once
// The runner's doors into all audio: the legacy hardware object that opens and closes the mixer's output,
// and the per-frame tick that runs the audio system's tick. Both sound systems go through here.

#include <cstddef>

class SoundHardware {
 public:
  static void* operator new(size_t size);
  static void operator delete(void* p);

  // Opens the mixer's output device with a current context ("AL Error : %08x(%d)\n" on a pending error).
  // Nothing without audio.
  void Init();
  // Releases the audio system and closes the output (only after Init).
  void Quit();
  // Reports a pending mixer error (skipped while the audio system is suspended).
  void Tick();

  float m_masterVolume = 1.0f;
  bool m_initialised = false;
};

// The one hardware object, made by SND_Init and released by SND_End.
extern SoundHardware* g_pSoundHW;
