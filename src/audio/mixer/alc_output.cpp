// Output device functions and the start-up helpers.
#include "audio/mixer/alc_output.h"

#include "audio/mixer/al.h"
#include "audio/mixer/device_null.h"
#include "audio/mixer/device_sdl.h"
#include "core/console.h"

namespace {
// 0 until alutInit succeeds, then 1 until alutExit completes; it stops a second alutInit, and an
// alutExit without an alutInit.
int s_initialisationState = 0;
// The context alutInit made current, kept so that alutExit can find its device and destroy it.
ALCcontext* alutContext = nullptr;
}  // namespace

bool OpenPlaybackSequence(ALCdevice_struct* device) {
  if (!device->openPlayback(nullptr)) return false;
  device->initPanning();
  if (!device->resetPlayback()) return false;
  device->initPanning();
  return device->startPlayback();
}

ALCdevice_struct* alcOpenDevice(const char*) {
  ALCdevice_struct* device = new ALCdevice_sdl();
  if (OpenPlaybackSequence(device)) return device;
  delete device;
  rel_csol->Output("Could not initialize audio output device.  Falling back to use dummy output.\n");
  device = new ALCdevice_null();
  // The result is not checked: the null device keeps the base's succeeding open and reset, and its
  // startPlayback always returns true.
  OpenPlaybackSequence(device);
  return device;
}

ALCboolean alcCloseDevice(ALCdevice_struct* device) {
  if (device == nullptr) return ALC_FALSE;
  device->stopPlayback();
  device->closePlayback();
  delete device;
  return ALC_TRUE;
}

// A null device gives no error instead of a failure.
ALCenum alcGetError(ALCdevice_struct* device) { return device != nullptr ? device->error : ALC_NO_ERROR; }

const ALCchar* alcGetString(ALCdevice_struct* device, ALCenum param) {
  switch (param) {
    case ALC_DEVICE_SPECIFIER:
      return device != nullptr ? "QJOpenAL Device" : nullptr;
    case ALC_CAPTURE_DEVICE_SPECIFIER:
      if (device == nullptr) return "default\0";  // a list of one name, ended by a second NUL
      dbg_csol->Output("QJOpenAl alcGetString currently does not support getting the name of a device\n");
      return nullptr;
    default:
      dbg_csol->Output("QJOpenAl alcGetString does not support parameter %d\n", param);
      return nullptr;
  }
}

void alcPauseCurrentDevice() {
  ALCcontext* context = alcGetCurrentContext();
  if (context != nullptr && context->device != nullptr) context->device->pausePlayback();
}

void alcResumeCurrentDevice() {
  ALCcontext* context = alcGetCurrentContext();
  if (context != nullptr && context->device != nullptr) context->device->resumePlayback();
}

void alc_init() {}
void alc_deinit() {}
void ALCInit() {}

ALboolean alutInit(int* argcp, char** argv) {
  // Both pointers null, or both set, is accepted; neither is read after this check.
  if (s_initialisationState != 0 || ((argcp == nullptr) != (argv == nullptr))) return AL_FALSE;
  ALCdevice_struct* device = alcOpenDevice(nullptr);
  ALCcontext* context = alcCreateContext(device);
  // On failure both are released, and alcDestroyContext is reached even when the context is null.
  if (context == nullptr || !alcMakeContextCurrent(context)) {
    alcDestroyContext(context);
    alcCloseDevice(device);
    return AL_FALSE;
  }
  alutContext = context;
  s_initialisationState = 1;
  return AL_TRUE;
}

ALboolean alutExit() {
  // The current context is cleared first, so the context is no longer current when it is
  // destroyed; if clearing fails, nothing is released and the state stays 1.
  if (s_initialisationState == 0 || !alcMakeContextCurrent(nullptr)) return AL_FALSE;
  // The device is read before the context is destroyed, because it is found through the context.
  ALCdevice_struct* device = alcGetContextsDevice(alutContext);
  alcDestroyContext(alutContext);
  alutContext = nullptr;
  // On an error the context is already gone, but the device stays open and the state stays 1.
  if (alcGetError(device) != ALC_NO_ERROR || !alcCloseDevice(device)) return AL_FALSE;
  s_initialisationState = 0;
  return AL_TRUE;
}
