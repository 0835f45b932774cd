#pragma once
// Meteorax's sounds, synthesised: four music loops (every note released before the loop ends, so the last
// sample meets the first one) and three short effects, all 16-bit mono PCM at 22,050 Hz in RIFF WAVE files.
#include <cstdint>
#include <string>
#include <vector>

namespace meteorax {

constexpr int kSampleRate = 22050;

struct SoundArt {
  std::string name;
  bool music = false;
  std::vector<int16_t> samples;
};

// Every sound, in the index order of SoundIndex (content/game_description.h).
std::vector<SoundArt> SynthesiseSounds();

// The samples as a RIFF WAVE file (PCM, one channel, 16 bits, kSampleRate).
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples);

}  // namespace meteorax
