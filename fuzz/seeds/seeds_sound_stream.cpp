// Seeds of the legacy sound stream target, from the tests' writer: both versions with data, one without,
// another version, and cut-short copies.
#include "audio/sound_stream_writer.h"
#include "audio/wav_builder.h"
#include "seeds.h"

void SoundStreamSeeds(SeedSink& out) {
  const std::vector<uint8_t> wave = WavBuilder().Format(1, 1, 8000, 16).Data(64).bytes;
  for (int version : {600, 800}) {
    out.Add(SoundStreamBytes(version, &wave));
    out.Add(SoundStreamBytes(version, nullptr));
    out.Add(SoundStreamBytes(version, &wave, 20));
  }
  out.Add(SoundStreamBytes(700, &wave));
}
