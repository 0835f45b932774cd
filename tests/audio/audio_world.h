#pragma once
// A game data file with sounds, loaded as the runner loads it, and the audio system started on the null
// output device (SDL is given a driver name that does not exist). Everything is released at the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "audio/audio_lifecycle.h"
#include "audio/audio_load.h"
#include "audio/audio_system.h"
#include "audio/audio_voice.h"
#include "audio/mixer/al.h"
#include "audio/mixer/device_null.h"
#include "audio/mixer/wav_image.h"
#include "datafile/options.h"
#include "datafile/sounds.h"
#include "runner/async/async_request.h"
#include "runner/load/chunk_iterator.h"
#include "runner/load_fixture.h"
#include "wav_builder.h"

// A mono 16-bit WAVE image of `seconds` at 8000 Hz.
inline std::vector<uint8_t> WaveImage(double seconds) {
  return WavBuilder().Format(1, 1, 8000, 16).Data(static_cast<size_t>(seconds * 8000) * 2).bytes;
}

// A sound entry of kind 101 named `name`, playing AUDO entry `audio`.
inline datafile::SoundDesc Wave(const char* name, int audio, float volume = 1.0f) {
  datafile::SoundDesc s;
  s.name = name;
  s.fileName = std::string(name) + ".wav";
  s.volume = volume;
  s.audioIndex = audio;
  return s;
}

// The sound entry moved into an audio group.
inline datafile::SoundDesc InGroup(datafile::SoundDesc s, int group) {
  s.group = group;
  return s;
}

// The body range of a chunk of the file.
inline std::pair<int64_t, int64_t> ChunkBody(const std::vector<uint8_t>& file, const char* tag) {
  ChunkIterator walk(file.data(), static_cast<int64_t>(file.size()));
  ChunkInfo c;
  while (walk.Next(&c))
    if (std::string(c.name) == tag) return {c.body, c.body + c.size};
  return {0, 0};
}

class AudioWorld : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    g_UseNewAudio = true;
    g_fNoAudio = false;
  }
  void TearDown() override {
    SND_End();
    FINALIZE_Async_Requests();
    g_UseNewAudio = false;
    g_fNoAudio = false;
    unsetenv("SDL_AUDIODRIVER");
    LoaderTest::TearDown();
  }

  // A file of the sound entries and audio entries.
  static std::vector<uint8_t> SoundFile(const std::vector<std::optional<datafile::SoundDesc>>& sounds,
                                        const std::vector<std::optional<std::vector<uint8_t>>>& audio) {
    datafile::Writer w;
    datafile::WriteHeader(w, Header());
    datafile::WriteOptions(w, datafile::OptionsDesc{.newAudio = true});
    datafile::WriteSounds(w, sounds);
    datafile::WriteAudio(w, audio);
    return w.Finish();
  }
  // Three WAVE sounds of `seconds` each.
  static std::vector<uint8_t> ThreeWaves(double seconds = 1.0) {
    return SoundFile({Wave("a", 0), Wave("b", 1), Wave("c", 2)},
                     {WaveImage(seconds), WaveImage(seconds), WaveImage(seconds)});
  }
  // Loads the file, starts the audio system and prepares the sounds, as start-up does.
  void Start(const std::vector<uint8_t>& file) {
    ASSERT_TRUE(Load(file));
    SND_Init();
    Audio_Prepare();
    // The output is the null device: its thread is stopped, so sources move only when a test mixes or
    // advances them, never with the clock (unless the test is about the threads).
    auto* device = dynamic_cast<ALCdevice_null*>(alcGetContextsDevice(alcGetCurrentContext()));
    if (device != nullptr && !realTimeOutput_) device->StopAndWait();
  }

  static ALint SourceInt(int voice, ALenum param) {
    ALint v = -1;
    alGetSourcei(g_pAudioSources[static_cast<size_t>(voice)], param, &v);
    return v;
  }
  // The gain last set on the voice's source (AL_GAIN queries answer the gain last mixed).
  static float SourceGain(int voice) {
    ALCcontext* context = alcGetCurrentContext();
    alcSuspendContext(context);
    const float gain = context->FindSource(g_pAudioSources[static_cast<size_t>(voice)])->gain;
    alcProcessContext(context);
    return gain;
  }
  // The voice carrying a handle, or null.
  static CNoise* VoiceOf(int handle) {
    for (CNoise* v : playingsounds)
      if (v->m_handle == handle) return v;
    return nullptr;
  }
  // The null device's thread keeps mixing in real time (the thread tests set it before Start).
  bool realTimeOutput_ = false;
};
