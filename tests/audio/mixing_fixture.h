#pragma once
// A context on a test device record driven block by block with aluMixData and aluAdvanceSource.
#include <vector>

#include "audio/mixer/mixer.h"
#include "mixer_fixture.h"

class MixingTest : public MixerContextTest {
 protected:
  void SetUp() override {
    MixerContextTest::SetUp();
    UseFormat(AL_FORMAT_STEREO_FLOAT32);
    g_mixerTimestamp = 0;
    g_audioTimestamp = 0;
  }
  void TearDown() override {
    g_mixerTimestamp = 0;
    g_audioTimestamp = 0;
    MixerContextTest::TearDown();
  }
  void UseFormat(ALenum format) {
    device.format = format;
    device.initPanning();
  }
  // One float block of the device's layout.
  std::vector<float> MixBlock(int frames) {
    std::vector<float> out(static_cast<size_t>(frames * device.outputChannels), -99.0f);
    aluMixData(&device, out.data(), frames);
    return out;
  }
  void Advance(int frames) { aluAdvanceSource(&device, frames); }
  // A playing source over this buffer whose gain reaches every output slot unpanned.
  ALuint PlayUnpanned(ALuint buffer) {
    ALuint id = NewSource();
    alSourcei(id, AL_SOURCE_SPATIALISATION_BYPASS, 1);
    alSourcei(id, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcePlay(id);
    return id;
  }
  float At(const std::vector<float>& block, int frame, int slot) const {
    return block[static_cast<size_t>(frame * device.outputChannels + slot)];
  }
};
