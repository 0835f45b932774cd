#include "content/sound_synth.h"

#include <algorithm>
#include <cmath>

#include "content/content_random.h"
#include "content/game_description.h"

namespace meteorax {
namespace {

enum class Wave { Sine, Triangle, Square };

double Oscillator(Wave wave, double phase) {  // phase in cycles
  const double t = 2.0 * M_PI * phase;
  switch (wave) {
    case Wave::Sine:
      return std::sin(t);
    case Wave::Triangle: {
      const double f = phase - std::floor(phase);
      return f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f;
    }
    case Wave::Square:  // the first three odd harmonics: square-like without the harshest aliasing
      return std::sin(t) + std::sin(3.0 * t) / 3.0 + std::sin(5.0 * t) / 5.0;
  }
  return 0.0;
}

double MidiFrequency(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A mix buffer of doubles.
struct Mix {
  explicit Mix(double seconds) : samples(static_cast<size_t>(std::lround(seconds * kSampleRate)), 0.0) {}
  std::vector<double> samples;

  // A note from `start` lasting `length` seconds, rising over `attack` and falling to zero over its last
  // `release` seconds, so it ends silent at its end.
  void Note(Wave wave, int midi, double start, double length, double volume, double attack, double release) {
    const double frequency = MidiFrequency(midi);
    const size_t first = static_cast<size_t>(std::lround(start * kSampleRate));
    const size_t count = static_cast<size_t>(std::lround(length * kSampleRate));
    for (size_t i = 0; i < count && first + i < samples.size(); ++i) {
      const double t = static_cast<double>(i) / kSampleRate;
      const double left = static_cast<double>(count - 1 - i) / kSampleRate;
      double envelope = std::min(1.0, t / attack) * std::min(1.0, left / release);
      envelope *= 1.0 - 0.35 * std::min(1.0, t / length);  // a gentle decay over the note
      samples[first + i] += volume * envelope * Oscillator(wave, frequency * t);
    }
  }
};

// Scales the mix so its loudest sample is `peak` of full scale and quantises it.
std::vector<int16_t> Quantise(const std::vector<double>& mix, double peak) {
  double loudest = 0.0;
  for (double s : mix) loudest = std::max(loudest, std::abs(s));
  const double scale = loudest > 0.0 ? peak * 32767.0 / loudest : 0.0;
  std::vector<int16_t> out;
  out.reserve(mix.size());
  for (double s : mix) out.push_back(static_cast<int16_t>(std::clamp<long>(std::lround(s * scale), -32767, 32767)));
  return out;
}

// A loop of bars at `bpm`: per bar a chord (root note and third: 3 minor, 4 major). A bass line, an
// arpeggio and a held chord, each voice written by the caller's pattern.
struct Chord {
  int root;
  int third;
};
struct Style {
  double bpm;
  Wave bass, lead, pad;
  double bassVolume, leadVolume, padVolume;
  int bassSteps;  // bass notes per bar
  int leadSteps;  // arpeggio notes per bar (0: none)
  bool leadDown;  // arpeggio falls instead of rising
};

std::vector<int16_t> Loop(const std::vector<Chord>& bars, const Style& style) {
  const double bar = 4.0 * 60.0 / style.bpm;
  Mix mix(bar * static_cast<double>(bars.size()));
  for (size_t b = 0; b < bars.size(); ++b) {
    const Chord& chord = bars[b];
    const double at = bar * static_cast<double>(b);
    const int tones[4] = {chord.root, chord.root + chord.third, chord.root + 7, chord.root + 12};
    const double bassStep = bar / style.bassSteps;
    for (int i = 0; i < style.bassSteps; ++i) {
      const int note = chord.root - 24 + ((i % 4 == 2) ? 12 : 0);
      mix.Note(style.bass, note, at + i * bassStep, bassStep * 0.9, style.bassVolume, 0.005, 0.03);
    }
    if (style.leadSteps > 0) {
      const double leadStep = bar / style.leadSteps;
      for (int i = 0; i < style.leadSteps; ++i) {
        const int k = style.leadDown ? 3 - i % 4 : i % 4;
        mix.Note(style.lead, tones[k] + 12, at + i * leadStep, leadStep * 0.8, style.leadVolume, 0.004, 0.04);
      }
    }
    for (int k = 0; k < 3; ++k) mix.Note(style.pad, tones[k], at, bar, style.padVolume, 0.08, 0.08);
  }
  return Quantise(mix.samples, 0.7);
}

// Effects: decaying noise and pitch sweeps, each ending in a short fade to silence.
std::vector<int16_t> Effect(double seconds, uint64_t seed, double noise, double cutoffStart, double cutoffEnd,
                            double toneStart, double toneEnd, Wave toneWave, double tone, double decay) {
  Mix mix(seconds);
  ContentRandom random(seed);
  double low = 0.0, phase = 0.0;
  const size_t n = mix.samples.size();
  for (size_t i = 0; i < n; ++i) {
    const double u = static_cast<double>(i) / static_cast<double>(n);
    const double t = static_cast<double>(i) / kSampleRate;
    // Noise through a one-pole low pass whose cutoff falls over the sound.
    const double cutoff = cutoffStart + (cutoffEnd - cutoffStart) * u;
    const double k = 1.0 - std::exp(-2.0 * M_PI * cutoff / kSampleRate);
    low += k * (random.Range(-1.0, 1.0) - low);
    phase += (toneStart + (toneEnd - toneStart) * u) / kSampleRate;
    const double fade = std::min(1.0, static_cast<double>(n - 1 - i) / (0.01 * kSampleRate));
    mix.samples[i] = std::exp(-decay * t) * fade * (noise * low + tone * Oscillator(toneWave, phase));
  }
  return Quantise(mix.samples, 0.8);
}

}  // namespace

std::vector<SoundArt> SynthesiseSounds() {
  const std::vector<Chord> play = {{57, 3}, {53, 4}, {48, 4}, {55, 4}, {57, 3}, {53, 4}, {55, 4}, {52, 3}};
  const std::vector<Chord> lose = {{50, 3}, {46, 4}, {43, 3}, {45, 4}};
  const std::vector<Chord> title = {{52, 3}, {48, 4}, {50, 4}, {47, 3}};
  const std::vector<Chord> win = {{60, 4}, {65, 4}, {67, 4}, {60, 4}};
  std::vector<SoundArt> sounds(kSoundCount);
  sounds[kSoundPlayMusic] = {"soundPlayMusic", true,
                             Loop(play, {132.0, Wave::Square, Wave::Triangle, Wave::Sine, 0.5, 0.3, 0.12, 8, 16, false})};
  sounds[kSoundShipExplodes] = {"soundShipExplosion", false,
                                 Effect(0.9, 0xB0057u, 1.0, 2400.0, 200.0, 70.0, 30.0, Wave::Sine, 0.8, 4.5)};
  sounds[kSoundLoseMusic] = {"soundLoseMusic", true,
                             Loop(lose, {60.0, Wave::Sine, Wave::Triangle, Wave::Triangle, 0.5, 0.25, 0.15, 2, 4, true})};
  sounds[kSoundTitleMusic] = {"soundTitleMusic", true,
                              Loop(title, {100.0, Wave::Triangle, Wave::Sine, Wave::Sine, 0.45, 0.3, 0.15, 4, 8, false})};
  sounds[kSoundWinMusic] = {"soundWinMusic", true,
                            Loop(win, {120.0, Wave::Triangle, Wave::Square, Wave::Sine, 0.45, 0.25, 0.15, 8, 16, false})};
  sounds[kSoundLaser] = {"soundLaser", false,
                         Effect(0.18, 0x1A5Eu, 0.08, 6000.0, 3000.0, 1800.0, 280.0, Wave::Square, 0.7, 9.0)};
  sounds[kSoundRockHit] = {"soundRockHit", false,
                           Effect(0.32, 0x50CCu, 1.0, 1500.0, 300.0, 130.0, 55.0, Wave::Sine, 0.6, 11.0)};
  return sounds;
}

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out;
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
  };
  auto u16 = [&](uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto u32 = [&](uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  tag("RIFF");
  u32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // one channel
  u32(kSampleRate);
  u32(kSampleRate * 2);
  u16(2);
  u16(16);
  tag("data");
  u32(dataBytes);
  for (int16_t s : samples) u16(static_cast<uint16_t>(s));
  return out;
}

}  // namespace meteorax
