#pragma once
// The base record of every mixer device: output format, the listener mask the device mixes, the speaker map
// and the panning table, with the playback and recording operations that the output and capture back ends
// override. The base operations do nothing and report success.
#include "audio/mixer/al_types.h"

// Output channels; every per-channel array of the mixer has these nine entries.
enum Channel : int32_t {
  FRONT_LEFT = 0,
  FRONT_RIGHT = 1,
  FRONT_CENTER = 2,
  LFE = 3,
  BACK_LEFT = 4,
  BACK_RIGHT = 5,
  BACK_CENTER = 6,
  SIDE_LEFT = 7,
  SIDE_RIGHT = 8,
};
constexpr int MAXCHANNELS = 9;
// Positions of the panning table: 0 ahead, 128 right, 256 behind, 384 left.
constexpr int PANNING_POSITIONS = 512;

struct ALCdevice_struct {
  ALCdevice_struct();
  virtual ~ALCdevice_struct() = default;

  virtual bool openPlayback(char* name);
  virtual void closePlayback();
  virtual bool resetPlayback();
  virtual bool startPlayback();
  virtual void stopPlayback();
  virtual void pausePlayback();
  virtual void resumePlayback();
  virtual bool openRecording(int frequency, int format);
  virtual void closeRecording();
  virtual void startRecording();
  virtual void stopRecording();
  virtual void getRecordingData(void* destination, int frames);
  virtual int getRecordingDataLen();

  // Derives the channel count, speaker map and panning table from the format.
  void initPanning();

  ALCenum error = ALC_NO_ERROR;
  ALenum format = AL_FORMAT_STEREO16;
  int32_t frequency = 48000;
  int32_t updateSize = 1600;
  uint32_t listenerMask = 1;
  int32_t outputChannels = 2;
  Channel speakerMap[MAXCHANNELS];
  float panningLUT[PANNING_POSITIONS][MAXCHANNELS];

 protected:
  // Called at the end of initPanning: a back end whose output orders its slots differently from the
  // mixer's layout table rewrites the speaker map here.
  virtual void applyOutputSlotOrder() {}
};
