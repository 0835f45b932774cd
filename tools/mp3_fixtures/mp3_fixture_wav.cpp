// Writes the first music loop of Meteorax's sound synthesiser, cut to its first 1.5 seconds, as a RIFF WAVE
// file (16-bit mono PCM). The build encodes it to MP3 for the music player's tests.
#include <cstdio>
#include <vector>

#include "content/sound_synth.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mp3_fixture_wav OUT.wav\n");
    return 2;
  }
  for (const meteorax::SoundArt& sound : meteorax::SynthesiseSounds()) {
    if (!sound.music) continue;
    std::vector<int16_t> samples = sound.samples;
    if (samples.size() > static_cast<size_t>(meteorax::kSampleRate * 3 / 2))
      samples.resize(static_cast<size_t>(meteorax::kSampleRate * 3 / 2));
    const std::vector<uint8_t> wav = meteorax::EncodeWav(samples);
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) return 1;
    const bool ok = std::fwrite(wav.data(), 1, wav.size(), out) == wav.size();
    return std::fclose(out) == 0 && ok ? 0 : 1;
  }
  std::fprintf(stderr, "mp3_fixture_wav: the synthesiser made no music\n");
  return 1;
}
