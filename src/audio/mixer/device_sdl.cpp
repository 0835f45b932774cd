/*
 * Plays mixer output through SDL's default playback device. openPlayback starts the audio
 * subsystem and opens the device paused with stereo float, letting SDL change the rate and channel
 * count. resetPlayback maps what SDL obtained to a mixer format, reopening with two fixed channels
 * when the count has no format. startPlayback unpauses, after which SDL's callback thread mixes
 * each block. Pausing closes both the device and the subsystem, and resuming repeats the open,
 * reset, panning and start steps.
 */
#include "audio/mixer/device_sdl.h"

#include <SDL.h>

#include <cstring>

#include "audio/mixer/mixer.h"
#include "core/console.h"

namespace {
constexpr int kWantedFrequency = 48000;
constexpr int kBlockFrames = 1024;

struct ChannelFormat {
  int channels;
  ALenum format;
};
constexpr ChannelFormat kFormats[] = {
    {1, AL_FORMAT_MONO_FLOAT32}, {2, AL_FORMAT_STEREO_FLOAT32}, {4, AL_FORMAT_QUAD32},
    {6, AL_FORMAT_51CHN32},      {7, AL_FORMAT_61CHN32},        {8, AL_FORMAT_71CHN32},
};
}  // namespace

ALCdevice_sdl::~ALCdevice_sdl() { closePlayback(); }

bool ALCdevice_sdl::open(int channels, bool allowChannelChange) {
  SDL_AudioSpec want{};
  SDL_AudioSpec have{};
  want.freq = kWantedFrequency;
  want.format = AUDIO_F32SYS;
  want.channels = static_cast<Uint8>(channels);
  want.samples = kBlockFrames;
  want.callback = Callback;
  want.userdata = this;
  int flags = SDL_AUDIO_ALLOW_FREQUENCY_CHANGE;
  if (allowChannelChange) flags |= SDL_AUDIO_ALLOW_CHANNELS_CHANGE;
  // The 0 selects a playback device.
  m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, flags);  // opened paused
  if (m_device == 0) {
    dbg_csol->Output("Error: SDL_OpenAudioDevice failed: %s\n", SDL_GetError());
    return false;
  }
  // The obtained values reach frequency and format only in resetPlayback, so until then the device
  // keeps its previous ones.
  m_obtainedFrequency = have.freq;
  m_obtainedChannels = have.channels;
  return true;
}

bool ALCdevice_sdl::openPlayback(char*) {
  if (!m_subsystem) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      dbg_csol->Output("Error: SDL_InitSubSystem(SDL_INIT_AUDIO) failed: %s\n", SDL_GetError());
      return false;
    }
    m_subsystem = true;
  }
  return open(2, true);
}

bool ALCdevice_sdl::applyObtainedSpec(int obtainedFrequency, int obtainedChannels) {
  frequency = obtainedFrequency;
  for (const ChannelFormat& f : kFormats) {
    if (f.channels != obtainedChannels) continue;
    format = f.format;
    return true;
  }
  dbg_csol->Output("Warning: unhandled channel count %d, using Stereo\n", obtainedChannels);
  format = AL_FORMAT_STEREO_FLOAT32;
  return false;
}

bool ALCdevice_sdl::resetPlayback() {
  if (m_device == 0) return false;
  if (applyObtainedSpec(m_obtainedFrequency, m_obtainedChannels)) return true;
  SDL_CloseAudioDevice(m_device);
  m_device = 0;
  // The second open forbids channel changes, so SDL keeps two channels and converts the stereo mix
  // to the hardware layout.
  if (!open(2, false)) return false;
  return applyObtainedSpec(m_obtainedFrequency, m_obtainedChannels);
}

bool ALCdevice_sdl::startPlayback() {
  if (m_device == 0) return false;
  SDL_PauseAudioDevice(m_device, 0);
  return true;
}

void ALCdevice_sdl::stopPlayback() {
  if (m_device != 0) SDL_PauseAudioDevice(m_device, 1);
}

void ALCdevice_sdl::closePlayback() {
  if (m_device != 0) SDL_CloseAudioDevice(m_device);
  m_device = 0;
  if (m_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  m_subsystem = false;
}

void ALCdevice_sdl::pausePlayback() { closePlayback(); }

void ALCdevice_sdl::resumePlayback() {
  // Panning is set once here, after the reset has chosen the format; if either step fails, the
  // device stays closed.
  if (openPlayback(nullptr) && resetPlayback()) {
    initPanning();
    startPlayback();
  }
}

void ALCdevice_sdl::applyOutputSlotOrder() {
  static constexpr Channel k7[] = {FRONT_LEFT, FRONT_RIGHT, FRONT_CENTER, LFE, BACK_CENTER, SIDE_LEFT, SIDE_RIGHT};
  static constexpr Channel k8[] = {FRONT_LEFT, FRONT_RIGHT, FRONT_CENTER, LFE,
                                   BACK_LEFT,  BACK_RIGHT,  SIDE_LEFT,    SIDE_RIGHT};
  // SDL's seven-channel order has no back pair: slot 4 carries BACK_CENTER, and slots 5 and 6 the
  // side pair. Slots past the copied entries keep their values.
  if (outputChannels == 7) std::memcpy(speakerMap, k7, sizeof k7);
  if (outputChannels == 8) std::memcpy(speakerMap, k8, sizeof k8);
}

void ALCdevice_sdl::Callback(void* userdata, uint8_t* stream, int length) {
  auto* device = static_cast<ALCdevice_sdl*>(userdata);
  // SDL needs defined data even when there is no current context to mix.
  std::memset(stream, 0, static_cast<size_t>(length));
  // Frames from bytes, with 4-byte float samples: 8,192 bytes of stereo give 1,024 frames.
  const int frames = length / (4 * device->outputChannels);
  // The mix runs on SDL's callback thread, and the sources then advance by the same frame count.
  aluMixData(device, stream, frames);
  aluAdvanceSource(device, frames);
}
