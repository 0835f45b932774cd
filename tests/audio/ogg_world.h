#pragma once
// The audio world with Ogg sounds: the build-time Ogg fixtures, a reference decode of them, the streaming
// threads driven pass by pass from the test (no OS threads), and helpers that read what the streams queued.
#include <tremor/ivorbisfile.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "audio/mixer/mixer.h"
#include "audio/ogg_audio.h"
#include "audio_world.h"

inline std::string OggFixturePath(const std::string& name) {
  return std::string(MX_OGG_FIXTURES_DIR) + "/" + name + ".ogg";
}

inline std::vector<uint8_t> OggFixture(const std::string& name) {
  std::ifstream in(OggFixturePath(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The whole fixture decoded with Tremor directly: interleaved 16-bit samples.
inline std::vector<int16_t> OggReference(const std::string& name) {
  std::vector<int16_t> pcm;
  FILE* f = std::fopen(OggFixturePath(name).c_str(), "rb");
  if (f == nullptr) return pcm;
  OggVorbis_File vf;
  if (ov_open(f, &vf, nullptr, 0) != 0) {
    std::fclose(f);
    return pcm;
  }
  char chunk[4096];
  int bitstream = 0;
  long got;
  while ((got = ov_read(&vf, chunk, sizeof chunk, &bitstream)) > 0) {
    const auto* s = reinterpret_cast<const int16_t*>(chunk);
    pcm.insert(pcm.end(), s, s + got / 2);
  }
  ov_clear(&vf);
  return pcm;
}

// A sound entry of an Ogg kind (100 streamed from the bundle, 102 compressed in memory, 103 decoded at
// load) whose file is <name>.ogg.
inline datafile::SoundDesc OggSound(const std::string& name, int kind, int audio) {
  datafile::SoundDesc s;
  s.name = name;
  s.kind = kind;
  s.extension = ".ogg";
  s.fileName = name + ".ogg";
  s.audioIndex = audio;
  return s;
}

class OggWorld : public AudioWorld {
 protected:
  void SetUp() override {
    AudioWorld::SetUp();
    COggAudio::SetManualPasses(true);
  }
  void TearDown() override {
    AudioWorld::TearDown();
    COggAudio::SetManualPasses(false);
  }

  static void Pass(int n = 1) {
    for (int i = 0; i < n; ++i) g_OggAudio.RunPasses();
  }
  // Moves every playing source on by at least `frames` frames of a stream at `rate`, as the output device
  // would (it counts its own frames, at its own rate).
  static void Consume(int frames, int rate = 44100) {
    ALCdevice_struct* device = alcGetContextsDevice(alcGetCurrentContext());
    const int64_t deviceFrames = (int64_t{frames} * device->frequency + rate - 1) / rate + 1;
    aluAdvanceSource(device, static_cast<int>(deviceFrames));
  }
  // Passes until the condition holds (the output device plays in real time); false after 10 s.
  template <typename Condition>
  static bool PassUntil(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Pass();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  // The samples of the buffers queued on a source, in queue order.
  static std::vector<int16_t> QueuedPcm(ALuint sourceId) {
    std::vector<int16_t> pcm;
    ALCcontext* context = alcGetCurrentContext();
    alcSuspendContext(context);
    const ALsource* source = context->FindSource(sourceId);
    for (const ALbuffer* b = source != nullptr ? source->queueHead : nullptr; b != nullptr;
         b = b->queueNext) {
      const auto* s = static_cast<const int16_t*>(b->data);
      pcm.insert(pcm.end(), s, s + b->size / 2);
    }
    alcProcessContext(context);
    return pcm;
  }
  // The samples of one buffer.
  static std::vector<int16_t> BufferPcm(ALuint id) {
    ALCcontext* context = alcGetCurrentContext();
    alcSuspendContext(context);
    const ALbuffer* b = context->FindBuffer(id);
    std::vector<int16_t> pcm;
    if (b != nullptr && b->data != nullptr) {
      const auto* s = static_cast<const int16_t*>(b->data);
      pcm.assign(s, s + b->size / 2);
    }
    alcProcessContext(context);
    return pcm;
  }
  static ALint SourceState(ALuint source) {
    ALint v = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &v);
    return v;
  }
  // `count` samples of `pcm` from `start` on, repeating it as a loop does.
  static std::vector<int16_t> Looped(const std::vector<int16_t>& pcm, size_t start, size_t count) {
    std::vector<int16_t> out(count);
    for (size_t i = 0; i < count; ++i) out[i] = pcm[(start + i) % pcm.size()];
    return out;
  }
};
