// The mixer's cost per 1,024-frame block of 48 kHz stereo float output with N looping voices of one 440 Hz
// mono 16-bit buffer at 44,100 Hz, spread over seven positions with slightly different pitches. After the
// runs it prints, per N, the share of one core the mixer needs to keep up with real time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ratio_reporter.h"

#include "audio/mixer/al.h"
#include "audio/mixer/mixer.h"

namespace {
constexpr int kBlockFrames = 1024;
constexpr double kBlockSeconds = kBlockFrames / 48000.0;

std::vector<int16_t> Tone() {
  std::vector<int16_t> samples(44100);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440.0 * static_cast<double>(i) / 44100));
  return samples;
}

void BM_MixBlock(benchmark::State& state) {
  const int voices = static_cast<int>(state.range(0));
  ALCdevice_struct device;
  device.format = AL_FORMAT_STEREO_FLOAT32;
  device.frequency = 48000;
  device.initPanning();
  ALCcontext* context = alcCreateContext(&device);
  alcMakeContextCurrent(context);
  const std::vector<int16_t> tone = Tone();
  ALuint buffer;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AL_FORMAT_MONO16, tone.data(), static_cast<ALsizei>(tone.size() * 2), 44100);
  std::vector<ALuint> sources(static_cast<size_t>(voices));
  alGenSources(voices, sources.data());
  for (int i = 0; i < voices; ++i) {
    const ALuint id = sources[static_cast<size_t>(i)];
    alSource3f(id, AL_POSITION, static_cast<float>(i % 7 - 3), 0, -1);
    alSourcef(id, AL_PITCH, 1.0f + static_cast<float>(i % 5) * 0.01f);
    alSourcei(id, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(id, AL_LOOPING, 1);
    alSourcePlay(id);
  }
  std::vector<float> out(2 * kBlockFrames);
  for (auto _ : state) {
    aluMixData(&device, out.data(), kBlockFrames);
    aluAdvanceSource(&device, kBlockFrames);
    benchmark::DoNotOptimize(out.data());
  }
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
}
BENCHMARK(BM_MixBlock)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

// Prints the usual table and keeps each run's time per block for the share of a core.
class CoreShareReporter : public CheckedReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) seconds_[run.benchmark_name()] = run.GetAdjustedRealTime() * 1e-6;
    CheckedReporter::ReportRuns(runs);
  }
  void PrintShares() const {
    for (const char* voices : {"64", "256", "1024"}) {
      auto it = seconds_.find(std::string("BM_MixBlock/") + voices);
      if (it == seconds_.end()) continue;
      std::printf("%s voices: %.2f %% of one core\n", voices, 100.0 * it->second / kBlockSeconds);
    }
  }

 private:
  std::map<std::string, double> seconds_;
};
}  // namespace

int main(int argc, char** argv) {
  CoreShareReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  reporter.PrintShares();
  return 0;
}
