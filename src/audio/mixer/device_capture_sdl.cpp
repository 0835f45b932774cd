/*
 * Captures SDL's default input into a ring buffer on SDL's callback thread and resamples it when
 * asked. startRecording always closes and reopens. openRecording asks SDL for 16-bit mono, and
 * prepareBuffers sizes the staging buffer and ring from the obtained rate. The callback appends
 * bytes only while m_capturing is set, and getRecordingData pulls from the ring through the
 * staging buffer, folding each run of input samples into one output sample. m_capturing is atomic
 * because the callback thread reads it while the caller's thread sets it; the ring is written by
 * the callback and read by the caller.
 */
#include "audio/mixer/device_capture_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "core/console.h"

namespace {
constexpr int kWantedFrequency = 48000;
constexpr int kBlockFrames = 1024;
constexpr int kDeliveredRate = 16000;
constexpr int kDeliveredFrames = 32000;
constexpr int kRingSeconds = 32;
// Fraction bits of the fixed-point decimation step; a ratio of 3.0 gives a step of 49152.
constexpr int kFractionBits = 14;
}  // namespace

ALCdevice_capture_sdl* ALCdevice_capture_sdl::GetCaptureDevice() {
  // Lives until the process ends.
  static ALCdevice_capture_sdl* s_captureDevice = new ALCdevice_capture_sdl();
  return s_captureDevice;
}

void ALCdevice_capture_sdl::prepareBuffers(int hardwareRate, int rate) {
  freeBuffers();
  m_hardwareRate = hardwareRate;
  // Input samples per output sample: a 48,000 Hz hardware rate delivered at 16,000 Hz gives 3.0.
  m_ratio = static_cast<float>(hardwareRate) / static_cast<float>(rate);
  frequency = rate;
  format = AL_FORMAT_MONO16;
  m_stagingBytes = 2 * hardwareRate;  // one second of hardware-rate input
  // The staging buffer holds hardwareRate samples, which is m_stagingBytes bytes.
  m_staging = std::make_unique<int16_t[]>(static_cast<size_t>(hardwareRate));
  // The ring holds 32 seconds of hardware-rate input: 32 x 96,000 = 3,072,000 bytes at 48,000 Hz.
  m_ring = std::make_unique<QJRingBuffer>(static_cast<unsigned long>(kRingSeconds) * m_stagingBytes);
}

void ALCdevice_capture_sdl::freeBuffers() {
  m_ring.reset();
  m_staging.reset();
  m_stagingBytes = 0;
  m_hardwareRate = 0;
}

bool ALCdevice_capture_sdl::openRecording(int rate, int) {
  if (!m_subsystem) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      rel_csol->Output("Error : openRecording : SDL_InitSubSystem failed: %s\n", SDL_GetError());
      return false;
    }
    m_subsystem = true;
  }
  SDL_AudioSpec want{};
  SDL_AudioSpec have{};
  want.freq = kWantedFrequency;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kBlockFrames;
  want.callback = Callback;
  want.userdata = this;
  // 1 selects a capture device; only the rate may change, so the obtained format stays 16-bit
  // mono.
  m_device = SDL_OpenAudioDevice(nullptr, 1, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);  // opened paused
  // A non-positive rate would make the ratio zero or negative, so it is treated as a failure too.
  if (m_device == 0 || have.freq <= 0) {
    rel_csol->Output("Error : openRecording : SDL_OpenAudioDevice failed: %s\n", SDL_GetError());
    // This also quits the subsystem if it was started and frees any buffers.
    closeRecording();
    return false;
  }
  prepareBuffers(have.freq, rate);
  return true;
}

void ALCdevice_capture_sdl::closeRecording() {
  if (m_capturing.load()) stopRecording();
  // Closing waits for SDL's callback thread; the ring is freed only after that, and no lock of ours is held.
  if (m_device != 0) SDL_CloseAudioDevice(m_device);
  m_device = 0;
  if (m_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  m_subsystem = false;
  freeBuffers();
}

void ALCdevice_capture_sdl::startRecording() {
  closeRecording();
  // Delivery is fixed at 16,000 Hz, whatever was passed to alcCaptureOpenDevice.
  if (!openRecording(kDeliveredRate, kDeliveredFrames)) return;
  // The flag is set before unpausing, so data from the first callback is kept.
  m_capturing.store(true);
  SDL_PauseAudioDevice(m_device, 0);
}

void ALCdevice_capture_sdl::stopRecording() {
  m_capturing.store(false);
  if (m_device != 0) SDL_PauseAudioDevice(m_device, 1);
}

void ALCdevice_capture_sdl::writeCaptured(const void* bytes, int length) {
  // Data arriving after stopRecording clears the flag, but before SDL pauses, is dropped.
  if (!m_capturing.load() || !m_ring || length <= 0) return;
  m_ring->Write(bytes, static_cast<unsigned long>(length));
}

void ALCdevice_capture_sdl::Callback(void* userdata, uint8_t* stream, int length) {
  static_cast<ALCdevice_capture_sdl*>(userdata)->writeCaptured(stream, length);
}

int ALCdevice_capture_sdl::getRecordingDataLen() {
  if (!m_ring) return 0;
  // Ring bytes become output samples: 96,000 bytes at a ratio of 3.0 give 96,000 / 6 = 16,000
  // samples.
  return static_cast<int>(static_cast<double>(m_ring->LengthUsed()) / (2.0 * m_ratio));
}

void ALCdevice_capture_sdl::getRecordingData(void* destination, int samples) {
  auto* out = static_cast<int16_t*>(destination);
  if (out == nullptr || samples <= 0) return;
  if (!m_ring || !m_staging) {
    std::memset(out, 0, static_cast<size_t>(samples) * 2);
    return;
  }
  // Input samples needed: 2 x samples x ratio bytes, rounded down to even, then halved; 100
  // samples at 3.0 need 300 inputs.
  const int64_t inputCount = (static_cast<int64_t>(2.0 * samples * m_ratio) & ~int64_t{1}) / 2;
  const int64_t stagingSamples = m_stagingBytes / 2;
  // The input is pulled through the staging buffer a chunk at a time; indices only grow.
  int64_t chunkStart = 0;
  int64_t chunkLength = 0;
  // Returns input sample i, moving the staging buffer to the next chunk whenever i passes the
  // current one. Indices at or beyond inputCount give 0, and a short ring read leaves zeros in the
  // chunk's tail.
  auto sampleAt = [&](int64_t i) -> int32_t {
    if (i >= inputCount) return 0;
    while (i >= chunkStart + chunkLength) {
      chunkStart += chunkLength;
      // Each chunk is at most the staging size, so a large request takes several ring reads.
      chunkLength = std::min(inputCount - chunkStart, stagingSamples);
      const unsigned long read = m_ring->Read(m_staging.get(), static_cast<unsigned long>(chunkLength * 2)) / 2;
      std::fill(m_staging.get() + read, m_staging.get() + chunkLength, int16_t{0});
    }
    return m_staging[static_cast<size_t>(i - chunkStart)];
  };

  // The step is in 14-bit fixed point; output k ends at input (k x step) >> 14, which is 3k for a
  // ratio of 3.0.
  const int64_t step = static_cast<int64_t>(m_ratio * (1 << kFractionBits));
  int64_t current = 0;
  for (int64_t k = 0; k < samples; ++k) {
    // With a ratio of 3.0, output 0 is input 0 alone, and output 1 starts again from input 0 and
    // folds in inputs 1 and 2; after that, output k covers inputs 3(k-1) to 3k-1.
    const int64_t end = std::min((k * step) >> kFractionBits, inputCount);
    int32_t value = sampleAt(current);
    if (end > current) {
      // Each step halves the running value with the next input, so later inputs weigh more: inputs
      // 10, 20 and 30 give ((10+20)>>1 + 30)>>1 = 22.
      for (int64_t i = current + 1; i < end; ++i) value = (value + sampleAt(i)) >> 1;
      current = end;
    }
    out[k] = static_cast<int16_t>(value);
  }
  // The whole span asked for leaves the ring, as when it is read in one piece.
  if (inputCount > 0) sampleAt(inputCount - 1);
}

ALCdevice_struct* alcCaptureOpenDevice(const ALCchar*, uint32_t, ALCenum, int) {
  // Every call returns the same object, so separate opens share one device.
  return ALCdevice_capture_sdl::GetCaptureDevice();
}

void alcCaptureStart(ALCdevice_struct* device) {
  if (device != nullptr) device->startRecording();
}

void alcCaptureStop(ALCdevice_struct* device) {
  if (device != nullptr) device->stopRecording();
}

ALCboolean alcCaptureCloseDevice(ALCdevice_struct* device) {
  if (device != nullptr) {
    device->stopRecording();
    device->closeRecording();
  }
  return 1;
}

void alcCaptureSamples(ALCdevice_struct* device, void* buffer, int samples) {
  if (device != nullptr) device->getRecordingData(buffer, samples);
}

void alcGetIntegerv(ALCdevice_struct* device, ALCenum param, int size, ALCint* values) {
  if (param != ALC_CAPTURE_SAMPLES) {
    dbg_csol->Output("QJOpenAl alcGetIntegerv currently does not support parameter %d\n", param);
    return;
  }
  if (device != nullptr && size > 0 && values != nullptr) values[0] = device->getRecordingDataLen();
}
