// Output layouts, the panning table and the speaker-arrangement parser.
#include <cmath>

#include "audio/mixer/alc_output.h"
#include "audio/mixer/device_sdl.h"
#include "audio/mixer/panning.h"
#include "mixing_fixture.h"
#include "support/recording_console.h"

namespace {
// Half of root two is the gain each side gets when a source sits midway between two speakers at
// constant power: 0.7071² + 0.7071² = 1.
constexpr float kHalfRoot2 = 0.70710677f;
}

// For each known format, initPanning must set the channel count and the slot order, and every
// sampled table row must have squared gains summing to 1 with nothing sent to LFE.
TEST(Panning, LayoutsSlotOrdersAndTable) {
  struct Case {
    ALenum format;
    int channels;
    std::vector<Channel> slots;
  };
  // The slot lists are the first `channels` entries of speakerMap in order; for example, 5.1 puts
  // LFE in slot 3 and its back pair after it.
  const Case cases[] = {
      {AL_FORMAT_MONO16, 1, {FRONT_CENTER}},
      {AL_FORMAT_STEREO_FLOAT32, 2, {FRONT_LEFT, FRONT_RIGHT}},
      {AL_FORMAT_QUAD16, 4, {FRONT_LEFT, FRONT_RIGHT, BACK_LEFT, BACK_RIGHT}},
      {AL_FORMAT_51CHN32, 6, {FRONT_LEFT, FRONT_RIGHT, FRONT_CENTER, LFE, BACK_LEFT, BACK_RIGHT}},
      {AL_FORMAT_61CHN8, 7, {FRONT_LEFT, FRONT_RIGHT, FRONT_CENTER, LFE, SIDE_LEFT, SIDE_RIGHT, BACK_CENTER}},
      {AL_FORMAT_71CHN16, 8,
       {FRONT_LEFT, FRONT_RIGHT, FRONT_CENTER, LFE, SIDE_LEFT, SIDE_RIGHT, BACK_LEFT, BACK_RIGHT}},
  };
  for (const Case& c : cases) {
    ALCdevice_struct device;
    device.format = c.format;
    device.initPanning();
    EXPECT_EQ(device.outputChannels, c.channels) << std::hex << c.format;
    EXPECT_EQ(std::vector<Channel>(device.speakerMap, device.speakerMap + c.channels), c.slots);
    // Stepping by 37 samples rows spread over the whole table without checking every position.
    for (int i = 0; i < PANNING_POSITIONS; i += 37) {
      float power = 0;
      for (float g : device.panningLUT[i]) power += g * g;
      EXPECT_NEAR(power, 1.0f, 1e-5f) << "position " << i;  // constant power all round
      EXPECT_EQ(device.panningLUT[i][LFE], 0.0f);
    }
  }
  // Stereo rows fix the table's orientation: row 0 (straight ahead) splits equally, row 128 is
  // fully right and row 384 fully left.
  ALCdevice_struct stereo;
  stereo.format = AL_FORMAT_STEREO16;
  stereo.initPanning();
  EXPECT_NEAR(stereo.panningLUT[0][FRONT_LEFT], kHalfRoot2, 1e-6f);
  EXPECT_NEAR(stereo.panningLUT[0][FRONT_RIGHT], kHalfRoot2, 1e-6f);
  EXPECT_NEAR(stereo.panningLUT[128][FRONT_RIGHT], 1.0f, 1e-6f);
  EXPECT_NEAR(stereo.panningLUT[384][FRONT_LEFT], 1.0f, 1e-6f);

  // A format with no layout leaves outputChannels as it was set (3 here) and leaves the rows zero.
  ALCdevice_struct other;  // a format without a layout keeps its map and clears the table
  other.format = AL_FORMAT_MONO_DOUBLE_EXT;
  other.outputChannels = 3;
  other.initPanning();
  EXPECT_EQ(other.outputChannels, 3);
  EXPECT_EQ(other.panningLUT[0][FRONT_LEFT], 0.0f);
}

TEST(Panning, SpeakerArrangementParser) {
  SpeakerArrangement s{2, {FRONT_LEFT, FRONT_RIGHT}, {-1.5707964f, 1.5707964f}};
  ConsoleRecording consoles;
  // Pairs are comma-separated name=angle in degrees, spaces trimmed, short or long names accepted,
  // and stored in radians. An unknown name (xx) or a speaker not in this arrangement (sl) is
  // reported and skipped. An out-of-range angle (fr=200) is reported and leaves fr at the 60° set
  // earlier in the same string.
  SetSpeakerArrangement("layout", " fl = -60, front-right=60,xx=3, sl=10, fr=200", &s);
  EXPECT_NEAR(s.angles[0], -60 * 3.1415927f / 180, 1e-6f);
  EXPECT_NEAR(s.angles[1], 60 * 3.1415927f / 180, 1e-6f);
  ASSERT_EQ(consoles.debug.messages.size(), 3u);
  EXPECT_EQ(consoles.debug.messages[0], "Unknown speaker for layout: \"xx=3\"\n");
  EXPECT_EQ(consoles.debug.messages[1], "Unknown speaker for layout: \"sl=10\"\n");
  EXPECT_EQ(consoles.debug.messages[2], "Invalid angle for speaker \"fr\": 200\n");

  // Moving fl to 100° puts it past fr's 60°, so sorting by angle swaps both the angles and their
  // channels.
  SetSpeakerArrangement("layout", "fl=100", &s);  // sorted by angle, the channel moving with it
  EXPECT_EQ(s.channels[0], FRONT_RIGHT);
  EXPECT_EQ(s.channels[1], FRONT_LEFT);
  // An empty string changes nothing and prints nothing, so the message count stays at 3.
  SetSpeakerArrangement("layout", "", &s);
  EXPECT_EQ(consoles.debug.messages.size(), 3u);
}

// In the quad order FL, FR, BL, BR, a source at x = -1 lies between slots 0 and 2, so each gets
// 0.7071 and the right-hand slots 1 and 3 get silence.
TEST_F(MixingTest, HardLeftOnQuadSoundsInFrontAndBackLeft) {
  UseFormat(AL_FORMAT_QUAD32);
  EXPECT_EQ(device.frequency, 48000);
  const float data[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  ALuint buffer = NewBuffer(data, sizeof data, AL_FORMAT_MONO_FLOAT32, 48000);
  ALuint id = NewSource();
  alSource3f(id, AL_POSITION, -1, 0, 0);
  alSourcei(id, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcePlay(id);
  std::vector<float> block = MixBlock(4);
  EXPECT_NEAR(At(block, 2, 0), kHalfRoot2, 1e-6f);
  EXPECT_NEAR(At(block, 2, 2), kHalfRoot2, 1e-6f);
  EXPECT_EQ(At(block, 2, 1), 0.0f);
  EXPECT_EQ(At(block, 2, 3), 0.0f);
}

TEST_F(MixingTest, DistanceConeAndDoppler) {
  const float data[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  ALuint buffer = NewBuffer(data, sizeof data, AL_FORMAT_MONO_FLOAT32, 48000);
  ALuint id = NewSource();
  alSourcei(id, AL_BUFFER, static_cast<ALint>(buffer));
  ALsource* s = Source(id);
  SMixingParams p;
  struct Case {
    ALenum model;
    float distance;
    float gain;
  };
  const Case cases[] = {
      {AL_INVERSE_DISTANCE, 4, 0.25f},          {AL_INVERSE_DISTANCE_CLAMPED, 0.5f, 1.0f},
      {AL_LINEAR_DISTANCE, 5, 0.5f},            {AL_LINEAR_DISTANCE, 20, -1.0f},  // not limited
      {AL_LINEAR_DISTANCE_CLAMPED, 20, 0.0f},   {AL_EXPONENT_DISTANCE, 4, 0.25f},
      {AL_EXPONENT_DISTANCE_CLAMPED, 20, 1.0f / 9}, {AL_NONE, 4, 1.0f},
  };
  // Max distance 9 bounds the clamped models: exponent-clamped at 20 is computed as at 9, giving
  // 1/9. Min gain 0 lets a gain fall all the way to zero.
  alSourcef(id, AL_MAX_DISTANCE, 9);
  alSourcef(id, AL_MIN_GAIN, 0.0f);
  for (const Case& c : cases) {
    alSourcei(id, AL_DISTANCE_MODEL, c.model);
    alSource3f(id, AL_POSITION, 0, 0, -c.distance);  // straight ahead: the panned gain is cos 45° per side
    s->calcSourceParams(context, &device, 1.0f, &p);
    // calcSourceParams keeps the final gain within 0 to 1, so an unclamped result such as linear's
    // -1 at distance 20 is compared as 0.
    const float expected = std::max(std::min(c.gain, 1.0f), 0.0f);
    // Dividing by the straight-ahead pan gain leaves only the distance model's gain.
    EXPECT_NEAR(p.gains[0] / kHalfRoot2, expected, 1e-5f) << std::hex << c.model << " d=" << c.distance;
  }

  // Cone: facing away from the listener gives the outer gain.
  alSourcei(id, AL_DISTANCE_MODEL, AL_NONE);
  alSource3f(id, AL_POSITION, 0, 0, -2);
  // The listener is at the origin and the source at z = -2 points further along -z, directly away,
  // so it is outside the 90° cone.
  alSource3f(id, AL_DIRECTION, 0, 0, -1);
  alSourcef(id, AL_CONE_INNER_ANGLE, 90);
  alSourcef(id, AL_CONE_OUTER_ANGLE, 90);
  alSourcef(id, AL_CONE_OUTER_GAIN, 0.25f);
  s->calcSourceParams(context, &device, 1.0f, &p);
  EXPECT_NEAR(p.gains[0] / kHalfRoot2, 0.25f, 1e-6f);
  alSource3f(id, AL_DIRECTION, 1, 0, 0);  // at exactly the single cone angle: inside the cone
  s->calcSourceParams(context, &device, 1.0f, &p);
  EXPECT_NEAR(p.gains[0] / kHalfRoot2, 1.0f, 1e-6f);

  // Doppler: a source approaching at a tenth of the speed of sound sounds higher.
  alSource3f(id, AL_VELOCITY, 0, 0, 34.33f);
  // Moving at 34.33 along +z, the source approaches the listener at a tenth of 343.3, so the pitch
  // rises by 1 / (1 - 0.1) = 1/0.9.
  s->calcSourceParams(context, &device, 1.0f, &p);
  EXPECT_NEAR(p.pitchFactor, 1.0f / 0.9f, 1e-5f);
  // A doppler factor of 0 removes the shift whatever the velocity.
  alSourcef(id, AL_DOPPLER_FACTOR, 0.0f);
  s->calcSourceParams(context, &device, 1.0f, &p);
  EXPECT_EQ(p.pitchFactor, 1.0f);
  // With spatialisation bypassed, the doppler factor is ignored and both sides get the listener
  // gain, without distance or panning.
  alSourcei(id, AL_SOURCE_SPATIALISATION_BYPASS, 1);
  alSourcef(id, AL_DOPPLER_FACTOR, 1.0f);
  alListenerf(AL_GAIN, 0.5f);
  s->calcSourceParams(context, &device, 1.0f, &p);
  EXPECT_EQ(p.pitchFactor, 1.0f);
  EXPECT_EQ(p.gains[0], 0.5f);  // the listener gain, unpanned
  EXPECT_EQ(p.gains[1], 0.5f);
}

// applyObtainedSpec maps SDL's obtained channel count to a float32 format and returns true. Counts
// 3, 5 and 9 fall back to stereo float with a warning and return false, yet still take the
// obtained rate.
TEST(SdlOutput, ObtainedChannelCountsChooseTheFormat) {
  ALCdevice_sdl device;
  ConsoleRecording consoles;
  const struct {
    int channels;
    ALenum format;
  } handled[] = {{1, AL_FORMAT_MONO_FLOAT32}, {2, AL_FORMAT_STEREO_FLOAT32}, {4, AL_FORMAT_QUAD32},
                 {6, AL_FORMAT_51CHN32},      {7, AL_FORMAT_61CHN32},        {8, AL_FORMAT_71CHN32}};
  for (const auto& h : handled) {
    EXPECT_TRUE(device.applyObtainedSpec(44100, h.channels));
    EXPECT_EQ(device.format, h.format);
  }
  EXPECT_TRUE(consoles.debug.messages.empty());
  for (int channels : {3, 5, 9}) {
    EXPECT_FALSE(device.applyObtainedSpec(22050, channels));
    EXPECT_EQ(device.format, AL_FORMAT_STEREO_FLOAT32);
    EXPECT_EQ(device.frequency, 22050);
    EXPECT_EQ(consoles.debug.messages.back(),
              "Warning: unhandled channel count " + std::to_string(channels) + ", using Stereo\n");
  }
  // SDL orders 7 and 8 channels its own way.
  device.applyObtainedSpec(48000, 8);
  // initPanning after an SDL spec uses SDL's order: for 8 channels the back pair comes before the
  // side pair, unlike the AL 7.1 order in the layout test.
  device.initPanning();
  const Channel sdl8[] = {FRONT_LEFT, FRONT_RIGHT, FRONT_CENTER, LFE, BACK_LEFT, BACK_RIGHT, SIDE_LEFT, SIDE_RIGHT};
  EXPECT_TRUE(std::equal(sdl8, sdl8 + 8, device.speakerMap));
  device.applyObtainedSpec(48000, 7);
  device.initPanning();
  // For 7 channels SDL puts back centre at slot 4 and the side pair after it.
  EXPECT_EQ(device.speakerMap[4], BACK_CENTER);
  EXPECT_EQ(device.speakerMap[6], SIDE_RIGHT);
}

namespace {
// A back end whose reset reports a 5.1 output.
struct SixChannelDevice : ALCdevice_struct {
  // The reset sets only the format, so channels and map can only come from the open sequence
  // deriving them afterwards.
  bool resetPlayback() override {
    format = AL_FORMAT_51CHN32;
    return true;
  }
};
}  // namespace

TEST(OutputDevice, PanningFollowsTheFormatTheResetChose) {
  SixChannelDevice device;
  // OpenPlaybackSequence builds panning from the format the reset left, so 5.1 gives six channels
  // with LFE at slot 3.
  ASSERT_TRUE(OpenPlaybackSequence(&device));
  EXPECT_EQ(device.outputChannels, 6);
  EXPECT_EQ(device.speakerMap[3], LFE);

  ALCcontext* context = alcCreateContext(&device);
  alcMakeContextCurrent(context);
  const float data[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  ALuint buffer;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AL_FORMAT_MONO_FLOAT32, data, sizeof data, 48000);
  ALuint id;
  alGenSources(1, &id);
  alSourcei(id, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcePlay(id);
  // Filling with -1 makes any slot the mixer failed to write fail the check below.
  std::vector<float> out(6 * 4, -1.0f);
  aluMixData(&device, out.data(), 4);
  // Index 6 + slot is frame 1; a non-positive value there would mean the mixer used a different
  // frame width than six.
  for (int slot = 0; slot < 6; ++slot) EXPECT_GT(out[6 + slot], 0.0f) << slot;  // six channels per frame
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
}

TEST(OutputDevice, DeviceStrings) {
  ALCdevice_struct device;
  ConsoleRecording consoles;
  EXPECT_STREQ(alcGetString(&device, ALC_DEVICE_SPECIFIER), "QJOpenAL Device");
  EXPECT_EQ(alcGetString(nullptr, ALC_DEVICE_SPECIFIER), nullptr);
  const char* capture = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
  ASSERT_STREQ(capture, "default");
  // "default" takes indices 0 to 6 with its terminator at 7, so index 8 is the second null that
  // ends the device list.
  EXPECT_EQ(capture[8], '\0');
  EXPECT_EQ(alcGetString(&device, ALC_CAPTURE_DEVICE_SPECIFIER), nullptr);
  EXPECT_EQ(consoles.debug.messages.back(),
            "QJOpenAl alcGetString currently does not support getting the name of a device\n");
  // An unknown enum gets a null result and a debug message giving the value in decimal: 0x1234 is
  // 4660.
  EXPECT_EQ(alcGetString(&device, 0x1234), nullptr);
  EXPECT_NE(consoles.debug.messages.back().find("4660"), std::string::npos);
  EXPECT_EQ(alcGetError(&device), ALC_NO_ERROR);
}
