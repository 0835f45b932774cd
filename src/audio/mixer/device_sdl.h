#pragma once
// The SDL audio output. The device opens SDL's audio subsystem itself (no window is needed) and asks for
// 48,000 Hz float stereo in 1,024-frame blocks, letting SDL change the rate and channel count; the mixer
// then runs at what SDL obtained. SDL's callback mixes each block and advances the sources.
#include <cstdint>

#include "audio/mixer/alc_device.h"

class ALCdevice_sdl : public ALCdevice_struct {
 public:
  ~ALCdevice_sdl() override;
  bool openPlayback(char* name) override;
  void closePlayback() override;
  bool resetPlayback() override;
  bool startPlayback() override;
  void stopPlayback() override;
  // The output is closed while paused and negotiated again on resume.
  void pausePlayback() override;
  void resumePlayback() override;

  // Takes an obtained rate and channel count: 1, 2, 4, 6, 7 and 8 channels give the float format of that
  // layout. Any other count writes the warning line, selects stereo float and returns false: the output
  // must then be reopened with two channels so that SDL converts.
  bool applyObtainedSpec(int obtainedFrequency, int obtainedChannels);

 protected:
  // SDL's 7- and 8-channel slot orders differ from the mixer's layout table.
  void applyOutputSlotOrder() override;

 private:
  bool open(int channels, bool allowChannelChange);
  static void Callback(void* userdata, uint8_t* stream, int length);

  uint32_t m_device = 0;
  bool m_subsystem = false;
  int m_obtainedFrequency = 0;
  int m_obtainedChannels = 0;
};
