#pragma once
// Output devices: opening with the fall-back to the null device, closing, queries, pause and resume, and
// the start-up helpers that open a device with a current context.
#include "audio/mixer/alc_device.h"

// Opens the SDL output (the name is ignored); when any step fails, writes the fall-back line to the
// release console and returns a running null device instead. Never null.
ALCdevice_struct* alcOpenDevice(const char* name);
// Runs the open sequence on a device: openPlayback, initPanning, resetPlayback, initPanning again (the reset
// may change the format), startPlayback. False when a step fails.
bool OpenPlaybackSequence(ALCdevice_struct* device);
// stopPlayback, closePlayback, destroys the device; 1 (0 for a null device).
ALCboolean alcCloseDevice(ALCdevice_struct* device);
ALCenum alcGetError(ALCdevice_struct* device);
const ALCchar* alcGetString(ALCdevice_struct* device, ALCenum param);
// Pause or resume the current context's device.
void alcPauseCurrentDevice();
void alcResumeCurrentDevice();
void alc_init();
void alc_deinit();
void ALCInit();

// Opens the output device with a context and makes it current; 0 when already initialised, when exactly
// one of the two pointers is null, or when the context cannot be made current.
ALboolean alutInit(int* argcp, char** argv);
// Clears the current context, destroys the context and closes its device; 0 when not initialised or when
// the device reports an error or fails to close.
ALboolean alutExit();
