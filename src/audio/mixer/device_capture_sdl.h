#pragma once
// The capture device: one per process, created on the first alcCaptureOpenDevice and never destroyed. It
// records SDL's default input as 16-bit mono at the hardware rate into a ring buffer (written only by SDL's
// callback while capturing) and hands it out as 16-bit mono samples at 16,000 Hz, decimated from the
// hardware rate. The playback operations are the base's empty ones.
#include <atomic>
#include <cstdint>
#include <memory>

#include "audio/mixer/alc_device.h"
#include "core/ring_buffer.h"

class ALCdevice_capture_sdl : public ALCdevice_struct {
 public:
  // The process's capture device, made on the first call.
  static ALCdevice_capture_sdl* GetCaptureDevice();

  // Opens SDL's default capture device (48,000 Hz wanted, the obtained rate taken as the hardware rate) and
  // prepares the buffers for delivery at `rate`; `frames` is the wanted block size at that rate. An SDL
  // failure writes one release-console line with SDL's error text, closes and returns false.
  bool openRecording(int rate, int frames) override;
  // Stops if capturing, closes the SDL device, then frees the ring and staging buffers.
  void closeRecording() override;
  // Closes and reopens (what the ring held is discarded), then captures.
  void startRecording() override;
  // Stops capturing; the ring buffer and what it holds stay.
  void stopRecording() override;
  // Output samples available: ring bytes / (2 x ratio), truncated; 0 without a ring buffer.
  int getRecordingDataLen() override;
  // Writes `samples` 16-bit samples at the delivered rate. The input is read and decimated in chunks of at
  // most the staging size, so any count is served; samples beyond the data the ring held are 0.
  void getRecordingData(void* destination, int samples) override;

  // Sets up the ring and staging buffers and the ratio for a hardware rate; openRecording calls it with the
  // rate SDL obtained. Public so that the delivery side can be driven without an input device.
  void prepareBuffers(int hardwareRate, int rate);
  // The callback's work: while capturing and a ring buffer exists, writes the bytes into it (what does not
  // fit is dropped).
  void writeCaptured(const void* bytes, int length);
  void setCapturing(bool capturing) { m_capturing.store(capturing); }

  float ratio() const { return m_ratio; }
  // 0 while the device has no buffers.
  int hardwareRate() const { return m_hardwareRate; }
  bool isOpen() const { return m_device != 0; }

 private:
  ALCdevice_capture_sdl() = default;
  void freeBuffers();
  static void Callback(void* userdata, uint8_t* stream, int length);

  uint32_t m_device = 0;
  bool m_subsystem = false;
  std::atomic<bool> m_capturing{false};
  std::unique_ptr<QJRingBuffer> m_ring;
  std::unique_ptr<int16_t[]> m_staging;
  int m_stagingBytes = 0;
  float m_ratio = 1.0f;
  int m_hardwareRate = 0;
};

// The capture functions. All arguments of alcCaptureOpenDevice are ignored and nothing is opened yet.
ALCdevice_struct* alcCaptureOpenDevice(const ALCchar* name, uint32_t frequency, ALCenum format, int bufferSize);
void alcCaptureStart(ALCdevice_struct* device);
void alcCaptureStop(ALCdevice_struct* device);
// stopRecording and closeRecording; 1. The device object stays.
ALCboolean alcCaptureCloseDevice(ALCdevice_struct* device);
// Writes `samples` 16-bit samples at 16,000 Hz.
void alcCaptureSamples(ALCdevice_struct* device, void* buffer, int samples);
// Only ALC_CAPTURE_SAMPLES: values[0] = available samples when size > 0 and values is not null. Any other
// parameter writes a debug-console line and nothing else.
void alcGetIntegerv(ALCdevice_struct* device, ALCenum param, int size, ALCint* values);
