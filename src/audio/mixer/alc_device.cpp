/*
 * Gives every device an identity speaker map and a zeroed panning table until initPanning fills
 * them, and base playback and recording operations that do nothing, report success and report no
 * recorded data.
 */
#include "audio/mixer/alc_device.h"

#include <cstring>

ALCdevice_struct::ALCdevice_struct() {
  // Slot i carries channel i, so slot 2 is FRONT_CENTER, until a back end rewrites the map in
  // applyOutputSlotOrder.
  for (int i = 0; i < MAXCHANNELS; ++i) speakerMap[i] = static_cast<Channel>(i);
  std::memset(panningLUT, 0, sizeof(panningLUT));
}

bool ALCdevice_struct::openPlayback(char*) { return true; }
void ALCdevice_struct::closePlayback() {}
bool ALCdevice_struct::resetPlayback() { return true; }
bool ALCdevice_struct::startPlayback() { return true; }
void ALCdevice_struct::stopPlayback() {}
void ALCdevice_struct::pausePlayback() {}
void ALCdevice_struct::resumePlayback() {}
bool ALCdevice_struct::openRecording(int, int) { return true; }
void ALCdevice_struct::closeRecording() {}
void ALCdevice_struct::startRecording() {}
void ALCdevice_struct::stopRecording() {}
void ALCdevice_struct::getRecordingData(void*, int) {}
// A device without recording reports zero samples available.
int ALCdevice_struct::getRecordingDataLen() { return 0; }
