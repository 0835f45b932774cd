#pragma once
// The runner's doors into all audio: the legacy hardware object that opens and closes the mixer's output,
// its voices (one mixer buffer played through four sources in turn) with per-frame volume ramps, and the
// per-frame tick that runs the audio system's tick. Both sound systems go through here.

#include <cstddef>
#include <cstdint>

#include "audio/mixer/al_types.h"

// One legacy sample's sound: a buffer over the WAVE image and four sources attached to it, so up to four
// plays of the sound overlap.
struct SoundVoice {
  ALuint buffer = 0;
  ALuint sources[4] = {0, 0, 0, 0};
  int32_t nextSource = 0;
  float volume = 1.0f;  // kept within 0 and 1 by the ramp
  float step = 0.0f;
  int32_t stepsLeft = 0;
};

// The handle that stands for the music in SoundHardware::SetVolume.
inline SoundVoice* const kMusicVoice = reinterpret_cast<SoundVoice*>(1);

class SoundHardware {
 public:
  static void* operator new(size_t size);
  static void operator delete(void* p);

  // Opens the mixer's output device with a current context ("AL Error : %08x(%d)\n" on a pending error).
  // Nothing without audio.
  void Init();
  // Releases the audio system and closes the output (only after Init).
  void Quit();
  // Once per frame (skipped while the audio system is suspended): reports a pending mixer error, then steps
  // every running voice ramp and the music ramp.
  void Tick();

  // A new voice over the WAVE image of `length` bytes (not copied: it must outlive the voice), or null with
  // "error on loading sfx\n" when the image cannot be read. The buffer is named after g_pSoundLoadName.
  SoundVoice* Load(const void* data, int length, int id);
  // Plays the voice's next source (0, 1, 2, 3, then 0) at master volume × voice volume.
  void Play(SoundVoice* voice, bool loop);
  void Stop(SoundVoice* voice);
  // Any of the four sources is playing.
  bool Playing(SoundVoice* voice);
  // False when nothing plays; else pauses all four sources and answers true.
  bool Pause(SoundVoice* voice);
  void Resume(SoundVoice* voice);
  // Starts a ramp to `volume` over `milliseconds` of frames (at least one step); kMusicVoice ramps the music.
  void SetVolume(SoundVoice* voice, float volume, int milliseconds);
  void SetMasterVolume(float volume) { m_masterVolume = volume; }

  // Music: stops the current music, then plays the file named `name` (PlayMIDI plays the name with its last
  // three characters made "mp3") through the music player.
  void PlayMP3(const char* name, bool loop);
  void PlayMIDI(const char* name, bool loop);
  // Empties the current music name and stops the player.
  void StopMusic();
  void PauseMusic();
  void ResumeMusic();
  bool PlayingMP3();

  float m_masterVolume = 1.0f;
  bool m_initialised = false;
  // The music ramp: the current music volume, its step and the steps left.
  float m_musicVolume = 1.0f;
  float m_musicStep = 0.0f;
  int32_t m_musicStepsLeft = 0;
};

// The one hardware object, made by SND_Init and released by SND_End.
extern SoundHardware* g_pSoundHW;
// The file name of the sound being restored: voice buffers are named after it.
extern const char* g_pSoundLoadName;
// The frame rate the ramps count in: the game timer's whole frames per second in the newer generation,
// else the room's speed (30 without a room).
int Sound_FrameRate();
