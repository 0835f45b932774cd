// Ogg streaming costs. Decoding a 10-second stereo 44,100 Hz stream the way a streaming channel does (16 KB
// halves through ogg_decode_buffer over the memory callbacks, each handed to a mixer buffer), against the
// decoder's bare ov_read loop into one block; and a group's mix of 8 tracks into one output half with gain
// glides, against a plain clamped sum of the same samples. Prints both ratios after the runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/audio_system.h"
#include "audio/mixer/al.h"
#include "audio/mixer/al_objects.h"
#include "audio/ogg_audio.h"
#include "bench_fixture.h"
#include "ratio_reporter.h"

namespace {

std::vector<uint8_t> TenSeconds() {
  const std::string bytes = ReadBenchFixture(std::string(MX_OGG_FIXTURES_DIR) + "/ten_seconds.ogg");
  return {bytes.begin(), bytes.end()};
}

// A worker that only collects errors: the decoding runs on the benchmark's thread.
class BenchWorker : public COggWorker {
 public:
  bool Pass(bool*) override { return false; }
  void Shutdown() override {}
};

struct Context {
  Context() {
    context = alcCreateContext(&device);
    alcMakeContextCurrent(context);
  }
  ~Context() {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
  }
  ALCdevice_struct device;
  ALCcontext* context;
};

struct Stream {
  Stream() : data(TenSeconds()) {
    sound.m_compressed = true;
    sound.m_pCompressedData = data.data();
    sound.m_compressedLength = static_cast<int32_t>(data.size());
  }
  ~Stream() { sound.m_pCompressedData = nullptr; }
  std::vector<uint8_t> data;
  cAudio_Sound sound;
};

void BM_StreamDecodeHalves(benchmark::State& state) {
  Context context;
  Stream stream;
  BenchWorker worker;
  SOggChannel channel;
  channel.Init(0);
  int64_t bytes = 0;
  for (auto _ : state) {
    channel.sound = &stream.sound;
    if (!ogg_open_channel(&channel, &worker)) {
      state.SkipWithError("the stream does not open");
      break;
    }
    channel.nextHalf = 0;
    int n;
    while ((n = ogg_decode_buffer(&channel, &worker, channel.buffers[channel.nextHalf], false)) > 0)
      bytes += n;
    channel.CloseDecoder();
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_StreamDecodeHalves)->Unit(benchmark::kMillisecond);

void BM_BareDecodeIntoOneBlock(benchmark::State& state) {
  Stream stream;
  SOggChannel channel;
  std::vector<char> block(441000 * 4 + 8192);
  int64_t bytes = 0;
  for (auto _ : state) {
    channel.sound = &stream.sound;
    channel.readPosition = 0;
    OggVorbis_File vf;
    if (ov_open_callbacks(&channel, &vf, nullptr, 0, Ogg_ov_callbacks) != 0) {
      state.SkipWithError("the stream does not open");
      break;
    }
    size_t filled = 0;
    int bitstream = 0;
    long got;
    while (filled < block.size() && (got = ov_read(&vf, block.data() + filled,
                                                   static_cast<int>(block.size() - filled), &bitstream)) > 0)
      filled += static_cast<size_t>(got);
    bytes += static_cast<int64_t>(filled);
    ov_clear(&vf);
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_BareDecodeIntoOneBlock)->Unit(benchmark::kMillisecond);

constexpr int kTracks = 8;
constexpr int kSamples = OGG_HALF_BYTES / 2;

std::vector<std::vector<int16_t>> Tracks() {
  std::vector<std::vector<int16_t>> tracks(kTracks, std::vector<int16_t>(kSamples));
  for (int t = 0; t < kTracks; ++t)
    for (int i = 0; i < kSamples; ++i)
      tracks[t][i] = static_cast<int16_t>((i * (t + 3) * 37) % 20000 - 10000);
  return tracks;
}

// Gains steady (every buffer but the one after a change) or gliding from 0.5 to 0.75.
void BM_SyncMixEightTracks(benchmark::State& state) {
  const auto tracks = Tracks();
  const float to = state.range(0) != 0 ? 0.75f : 0.5f;
  std::vector<int16_t> out(kSamples);
  for (auto _ : state) {
    std::fill(out.begin(), out.end(), 0);
    for (int t = 0; t < kTracks; ++t)
      COggSyncThread::MixData(out.data(), tracks[t].data(), kSamples, 0.5f, to);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_SyncMixEightTracks)->ArgName("glide")->Arg(0)->Arg(1);

void BM_PlainClampedSum(benchmark::State& state) {
  const auto tracks = Tracks();
  std::vector<int16_t> out(kSamples);
  for (auto _ : state) {
    std::fill(out.begin(), out.end(), 0);
    for (int t = 0; t < kTracks; ++t)
      for (int i = 0; i < kSamples; ++i)
        out[i] = static_cast<int16_t>(std::clamp(out[i] + tracks[t][i], -32767, 32767));
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PlainClampedSum);

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  std::printf("stream decode in 16 KB halves / bare ov_read into one block: %.2f\n",
              reporter.Ratio("BM_StreamDecodeHalves", "BM_BareDecodeIntoOneBlock"));
  std::printf("sync mix of 8 tracks, steady gains / plain clamped sum: %.2f\n",
              reporter.Ratio("BM_SyncMixEightTracks/glide:0", "BM_PlainClampedSum"));
  std::printf("sync mix of 8 tracks, gliding gains / plain clamped sum: %.2f\n",
              reporter.Ratio("BM_SyncMixEightTracks/glide:1", "BM_PlainClampedSum"));
  return 0;
}
