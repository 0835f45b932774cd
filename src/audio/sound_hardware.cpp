/*
 * Keeps the one legacy hardware object and the runner-level calls that create, tick and release
 * it. SND_Init makes the object on first use, opens the output, calls SND_Clear and hands the
 * object to the audio system; SND_End closes and frees it. Each voice's Play takes its four
 * sources in turn. SetVolume only records a ramp, which Tick advances one step per frame, and
 * Sound_Tick runs that step before the audio system's tick.
 */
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
#include "audio/mixer/wav_image.h"
#include "audio/sound_samples.h"
#include "core/timing.h"
#include "net/profiler.h"
#include "room/room.h"
#include "runner/load/game_flags.h"

SoundHardware* g_pSoundHW = nullptr;
const char* g_pSoundLoadName = nullptr;

namespace {
// Prints a pending mixer error; the caller carries on all the same.
void ReportAL() {
  // alGetError also clears the pending error, so each error is printed once, against the mixer
  // call just before it.
  const ALenum error = alGetError();
  if (error != AL_NO_ERROR) dbg_csol->Output("AL Error : %08x(%d)\n", error, error);
}
}  // namespace

int Sound_FrameRate() {
  if (g_isVorn) return static_cast<int>(g_GameTimer.GetFPS());
  return Run_Room != nullptr ? Run_Room->m_speed : 30;
}

void* SoundHardware::operator new(size_t size) { return MemoryManager::Alloc(size, MX_TAG, true); }
void SoundHardware::operator delete(void* p) { MemoryManager::Free(p); }

void SoundHardware::Init() {
  if (g_fNoAudio) return;
  // The old music player is dropped before the output opens, and m_initialised is set ahead of
  // alutInit, so Quit runs even after a failed open.
  Mac_InitAudio();
  m_initialised = true;
  Music_ClearName();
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
  SND_ForEachVoice([this](SoundVoice* v) {
    // A ramp step changes the gain only of sources in the playing state; the others get the new
    // volume at their next Play, which reads voice->volume.
    if (v->stepsLeft <= 0) return;
    v->volume += v->step;
    if (v->volume < 0.0f) v->volume = 0.0f;
    if (v->volume > 1.0f) v->volume = 1.0f;
    --v->stepsLeft;
    for (ALuint source : v->sources) {
      ALint state = 0;
      alGetSourcei(source, AL_SOURCE_STATE, &state);
      ReportAL();
      if (state == AL_PLAYING) {
        alSourcef(source, AL_GAIN, m_masterVolume * v->volume);
        ReportAL();
      }
    }
  });
  if (m_musicStepsLeft > 0) {
    m_musicVolume += m_musicStep;  // the music ramp is not clamped
    --m_musicStepsLeft;
    // The music volume goes to the player without the master volume, unlike voice gains.
    Mac_MP3_SetVolume(m_musicVolume);
  }
}

SoundVoice* SoundHardware::Load(const void* data, int length, int) {
  if (g_fNoAudio) return nullptr;
  const ALuint buffer = alutCreateBufferFromFileImage(data, length);
  if (buffer == AL_NONE) {
    dbg_csol->Output("error on loading sfx\n");
    return nullptr;
  }
  const ALenum error = alGetError();
  if (error != AL_NO_ERROR) {
    dbg_csol->Output("AL error on load %08x(%d)\n", error, error);
    return nullptr;
  }
  auto* voice = new SoundVoice();
  voice->buffer = buffer;
  alGenSources(4, voice->sources);
  ReportAL();
  for (ALuint source : voice->sources) {
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    ReportAL();
    alBufferDebugName(buffer, g_pSoundLoadName);
    ReportAL();
  }
  return voice;
}

void SoundHardware::Play(SoundVoice* voice, bool loop) {
  if (g_fNoAudio || voice == nullptr) return;
  const ALuint source = voice->sources[voice->nextSource];
  // The index wraps after 3, so a fifth play in a row reuses source 0 and restarts it if it is
  // still playing.
  voice->nextSource = (voice->nextSource + 1) % 4;
  alSourcef(source, AL_GAIN, m_masterVolume * voice->volume);
  ReportAL();
  alSourcei(source, AL_LOOPING, loop ? 1 : 0);
  ReportAL();
  alSourcePlay(source);
  ReportAL();
}

void SoundHardware::Stop(SoundVoice* voice) {
  if (g_fNoAudio || voice == nullptr) return;
  for (ALuint source : voice->sources) {
    alSourceStop(source);
    ReportAL();
  }
}

bool SoundHardware::Playing(SoundVoice* voice) {
  if (g_fNoAudio || voice == nullptr) return false;
  bool playing = false;
  for (ALuint source : voice->sources) {
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    ReportAL();
    if (state == AL_PLAYING) playing = true;
  }
  return playing;
}

bool SoundHardware::Pause(SoundVoice* voice) {
  if (!Playing(voice)) return false;
  for (ALuint source : voice->sources) {
    alSourcePause(source);
    ReportAL();
  }
  return true;
}

void SoundHardware::Resume(SoundVoice* voice) {
  if (g_fNoAudio || voice == nullptr) return;
  for (ALuint source : voice->sources) {
    alSourcePlay(source);
    ReportAL();
  }
}

void SoundHardware::SetVolume(SoundVoice* voice, float volume, int milliseconds) {
  if (g_fNoAudio || voice == nullptr) return;
  // A rate below 1 counts as 1. At 30 frames a frame is 33 ms, so 500 ms gives 15 steps, and 10 ms
  // gives the minimum of one step.
  const int rate = Sound_FrameRate() < 1 ? 1 : Sound_FrameRate();
  int frame = 1000 / rate;
  if (frame < 1) frame = 1;
  int steps = milliseconds / frame;
  if (steps < 1) steps = 1;
  // kMusicVoice is compared before any field is touched, since it is not a real voice.
  if (voice == kMusicVoice) {
    m_musicStep = (volume - m_musicVolume) / static_cast<float>(steps);
    m_musicStepsLeft = steps;
    return;
  }
  // The step is taken from the current volume, e.g. 1.0 to 0 in 15 steps gives -1/15 per Tick. A
  // new call replaces any running ramp.
  voice->step = (volume - voice->volume) / static_cast<float>(steps);
  voice->stepsLeft = steps;
}

void SND_Init() {
  if (g_pSoundHW == nullptr) g_pSoundHW = new SoundHardware();
  g_pSoundHW->Init();
  SND_Clear();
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
  // The audio system ticks even when no hardware object exists.
  Audio_Tick();
  if (g_bProfile) g_Profiler.Pop();
}
