// The cost of one audio tick with 128 playing voices on the null output device: every voice and its sound
// fading, half of the voices on 16 emitters that move every frame, against the same tick with plain voices
// and no fades or emitters. Prints the ratio of the two.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "audio/audio_control.h"
#include "audio/audio_emitter.h"
#include "audio/audio_lifecycle.h"
#include "audio/audio_system.h"
#include "audio/audio_voice.h"
#include "audio/mixer/al.h"
#include "audio/sound_hardware.h"
#include "core/rvalue.h"
#include "core/timing.h"
#include "ratio_reporter.h"

namespace {

constexpr int kVoices = 128;
constexpr int kSounds = 4;
constexpr int kEmitters = 16;
// A fade long enough never to end during the run.
constexpr int kLongFadeMs = 1000000000;

// The audio system started on the null device with four looping one-second tones.
class AudioTickWorld {
 public:
  AudioTickWorld() {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Timing_Init();
    g_fNoAudio = false;
    g_UseNewAudio = true;
    SND_Init();
    tone_.resize(44100);
    for (size_t i = 0; i < tone_.size(); ++i)
      tone_[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440.0 * static_cast<double>(i) / 44100));
    for (int s = 0; s < kSounds; ++s) {
      auto* sound = new cAudio_Sound();
      ALuint buffer = 0;
      alGenBuffers(1, &buffer);
      alBufferData(buffer, AL_FORMAT_MONO16, tone_.data(), static_cast<ALsizei>(tone_.size() * 2), 44100);
      sound->m_mixerBuffer = static_cast<int32_t>(buffer);
      items.push_back(sound);
      names.push_back(QJStrDup("tone"));
    }
  }
  ~AudioTickWorld() {
    SND_End();
    unsetenv("SDL_AUDIODRIVER");
  }

  // 128 looping voices: with `busy`, each voice and sound fades and every second voice plays on an emitter.
  void Play(bool busy) {
    for (int s = 0; s < kSounds && busy; ++s) Audio_SoundGain(s, 0.0f, kLongFadeMs);
    for (int e = 0; e < kEmitters && busy; ++e) emitters_.push_back(Audio_CreateEmitter());
    for (int v = 0; v < kVoices; ++v) {
      const int sound = v % kSounds;
      const int handle = busy && v % 2 == 1
                             ? Audio_PlaySoundOn(emitters_[static_cast<size_t>(v / 2 % kEmitters)], sound, 1, 1)
                             : Audio_PlaySound(sound, 1, 1);
      if (busy) Audio_SoundGain(handle, 0.5f, kLongFadeMs);
    }
  }
  // Every emitter moves a little.
  void MoveEmitters(int frame) {
    for (int e : emitters_)
      Audio_SetEmitterPosition(e, static_cast<float>(frame % 100), static_cast<float>(e), 0.0f);
  }

 private:
  std::vector<int16_t> tone_;
  std::vector<int> emitters_;
};

void BM_TickFadingVoicesOnMovingEmitters(benchmark::State& state) {
  AudioTickWorld world;
  world.Play(true);
  int frame = 0;
  for (auto _ : state) {
    world.MoveEmitters(++frame);
    Audio_Tick();
  }
  state.counters["voices"] = static_cast<double>(playingsounds.size());
}
BENCHMARK(BM_TickFadingVoicesOnMovingEmitters)->Unit(benchmark::kMicrosecond);

void BM_TickPlainVoices(benchmark::State& state) {
  AudioTickWorld world;
  world.Play(false);
  for (auto _ : state) Audio_Tick();
  state.counters["voices"] = static_cast<double>(playingsounds.size());
}
BENCHMARK(BM_TickPlainVoices)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  std::printf("fading voices on moving emitters / plain voices: %.2f\n",
              reporter.Ratio("BM_TickFadingVoicesOnMovingEmitters", "BM_TickPlainVoices"));
  return 0;
}
