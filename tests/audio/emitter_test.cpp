// Positional sound through the built-ins: the emitter table, plays on emitters and at points, emitters
// carrying their voices in the tick, the falloff model, the listener and listener masks.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "audio/audio_call.h"
#include "audio/audio_control.h"
#include "audio/audio_emitter.h"
#include "runner/async_test_world.h"

namespace {

using datafile::SoundDesc;

// The listener as the mixer holds it.
struct MixerListener {
  // One copy of the mixer's listener: position, velocity, the at and up vectors, and the master
  // gain.
  float position[3], velocity[3], at[3], up[3], gain;
};
MixerListener ReadMixerListener() {
  ALCcontext* context = alcGetCurrentContext();
  // Reads between suspend and process, so every field comes from the same mixer state.
  alcSuspendContext(context);
  MixerListener l{};
  std::copy(context->listenerPosition, context->listenerPosition + 3, l.position);
  std::copy(context->listenerVelocity, context->listenerVelocity + 3, l.velocity);
  std::copy(context->listenerAt, context->listenerAt + 3, l.at);
  std::copy(context->listenerUp, context->listenerUp + 3, l.up);
  l.gain = context->listenerGain;
  alcProcessContext(context);
  return l;
}

// Nine creates take slots 0..8. The table grows in steps of eight, so its size reaches 16 while
// the live count is 9.
TEST_F(AudioCallWorld, TheEmitterTableGrowsByEightAndReusesFreedSlots) {
  Start(ThreeWaves());
  for (int i = 0; i < 9; ++i) EXPECT_EQ(CallReal("audio_emitter_create"), i);
  EXPECT_EQ(emitters.size(), 16u);
  EXPECT_EQ(CountAudioEmitters(), 9);
  CallNoResult("audio_emitter_free", {3});
  EXPECT_EQ(CallReal("audio_emitter_exists", {3}), 0.0);
  EXPECT_EQ(CallReal("audio_emitter_exists", {4}), 1.0);
  EXPECT_EQ(CallReal("audio_emitter_exists", {12}), 0.0);  // a slot without a record
  EXPECT_EQ(CallReal("audio_emitter_exists", {-1}), 0.0);

  // A released emitter takes no settings and answers neutral values; reused, it starts from the defaults.
  CallNoResult("audio_emitter_position", {3, 10, 20, 30});
  // The released emitter took no position, so x is still 0.
  EXPECT_EQ(emitters[3]->m_position.x, 0.0f);
  // Writing the gain straight into the released record shows that the getter answers 0 for a
  // released slot, not the stored field.
  emitters[3]->m_gain = 0.25f;
  EXPECT_EQ(CallReal("audio_emitter_get_gain", {3}), 0.0);
  // Create takes the freed slot 3 and resets it, so the gain reads 1 again.
  EXPECT_EQ(CallReal("audio_emitter_create"), 3);
  EXPECT_EQ(CallReal("audio_emitter_get_gain", {3}), 1.0);
  // With no freed slot left, the next create takes 9, and the table size stays 16.
  EXPECT_EQ(CallReal("audio_emitter_create"), 9);
  EXPECT_EQ(emitters.size(), 16u);
}

TEST_F(AudioCallWorld, EmitterSettersAndGettersIgnoreBadHandlesAndNegativeValues) {
  Start(ThreeWaves());
  const double e = CallReal("audio_emitter_create");
  CallNoResult("audio_emitter_position", {e, 1, 2, 3});
  CallNoResult("audio_emitter_velocity", {e, 4, 5, 6});
  const char* getters[] = {"audio_emitter_get_x",  "audio_emitter_get_y",  "audio_emitter_get_z",
                           "audio_emitter_get_vx", "audio_emitter_get_vy", "audio_emitter_get_vz"};
  for (int i = 0; i < 6; ++i) {
    // The getters are listed in the order x, y, z, vx, vy, vz, matching the values 1..6 set above.
    // Handle e+1 was never created and answers 0.
    EXPECT_EQ(CallReal(getters[i], {e}), i + 1) << getters[i];
    EXPECT_EQ(CallReal(getters[i], {e + 1}), 0.0) << getters[i];
  }
  CallNoResult("audio_emitter_gain", {e, 0.5});
  // A negative gain is ignored, and a negative pitch below is ignored too, so 0.5 and 2 stay.
  CallNoResult("audio_emitter_gain", {e, -1});
  CallNoResult("audio_emitter_pitch", {e, 2});
  CallNoResult("audio_emitter_pitch", {e, -2});
  EXPECT_EQ(CallReal("audio_emitter_get_gain", {e}), 0.5);
  EXPECT_EQ(CallReal("audio_emitter_get_pitch", {e}), 2.0);
  // Neutral answers for a handle beyond the table.
  EXPECT_EQ(CallReal("audio_emitter_get_gain", {40}), 0.0);
  // A handle beyond the table answers neutral values: gain 0, pitch 1 and mask 1.
  EXPECT_EQ(CallReal("audio_emitter_get_pitch", {40}), 1.0);
  EXPECT_EQ(CallReal("audio_emitter_get_listener_mask", {40}), 1.0);
}

TEST_F(AudioCallWorld, APlayOnAnEmitterTakesItsPlaceFalloffGainAndPitch) {
  Start(SoundFile({Wave("hum", 0, 0.5f)}, {WaveImage(1)}));
  const double e = CallReal("audio_emitter_create");
  CallNoResult("audio_emitter_position", {e, 10, 20, 30});
  CallNoResult("audio_emitter_velocity", {e, 1, 2, 3});
  CallNoResult("audio_emitter_falloff", {e, 50, 500, 2});
  CallNoResult("audio_emitter_gain", {e, 0.5});
  CallNoResult("audio_emitter_set_listener_mask", {e, 6});
  items[0]->m_pitch = 1.5f;
  // Model index 3 maps to AL_LINEAR_DISTANCE, the value checked on the source below.
  CallNoResult("audio_falloff_set_model", {3});

  const double handle = CallReal("audio_play_sound_on", {e, 0, 1, 1});
  // 400001 is the handle of the first voice.
  EXPECT_EQ(handle, 400001);
  const ALsource s = SourceRecord(0);
  EXPECT_FALSE(s.relative);
  EXPECT_EQ(s.state, AL_PLAYING);
  EXPECT_EQ(s.position[0], 10.0f);
  EXPECT_EQ(s.velocity[2], 3.0f);
  EXPECT_EQ(s.referenceDistance, 50.0f);
  EXPECT_EQ(s.maxDistance, 500.0f);
  EXPECT_EQ(s.rolloffFactor, 2.0f);
  EXPECT_EQ(s.distanceModel, AL_LINEAR_DISTANCE);
  // 0.25 is the sound's 0.5 times the emitter's 0.5.
  EXPECT_EQ(s.gain, 0.25f);
  EXPECT_EQ(s.pitch, 1.5f);
  EXPECT_EQ(s.listenerMask, 6u);
  CNoise* voice = VoiceOf(static_cast<int>(handle));
  EXPECT_EQ(voice->m_pEmitter, emitters[0]);
  EXPECT_EQ(CallReal("audio_sound_get_listener_mask", {handle}), 6.0);

  // The emitter's pitch multiplies the sound's on every live voice.
  CallNoResult("audio_emitter_pitch", {e, 2});
  // The sound's pitch of 1.5 times the new emitter pitch of 2 gives 3.
  EXPECT_EQ(SourceRecord(0).pitch, 3.0f);
  // A new falloff reaches the playing voices.
  CallNoResult("audio_emitter_falloff", {e, 5, 60, 0.5});
  EXPECT_EQ(SourceRecord(0).referenceDistance, 5.0f);
  EXPECT_EQ(SourceRecord(0).maxDistance, 60.0f);
  EXPECT_EQ(SourceRecord(0).rolloffFactor, 0.5f);
  // The tick applies sound x voice x emitter gain.
  Audio_Tick();
  EXPECT_FLOAT_EQ(SourceGain(0), 0.25f);
}

TEST_F(AudioCallWorld, PlaysOnMissingEmittersFail) {
  Start(ThreeWaves());
  const double e = CallReal("audio_emitter_create");
  CallNoResult("audio_emitter_free", {e});
  struct Case {
    double emitter, sound, result;
    const char* printed;
  };
  // A freed emitter and a slot with no record both print. Handles beyond the eight-slot table, or
  // negative ones, fail silently.
  const Case cases[] = {
      {e, 0, -1, "Audio_PlaySound Attempting to play sound on inactive emitter 0\n"},
      {5, 0, -1, "Audio_PlaySound Attempting to play sound on inactive emitter 5\n"},  // a slot without a record
      {8, 0, -1, ""},  // beyond the table: silent
      {-1, 0, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.emitter);
    consoles.debug.messages.clear();
    EXPECT_EQ(CallReal("audio_play_sound_on", {c.emitter, c.sound, 0, 1}), c.result);
    EXPECT_EQ(consoles.debug.All(), c.printed);
  }
  const double live = CallReal("audio_emitter_create");
  consoles.debug.messages.clear();
  // A missing sound on a live emitter answers 0, not -1, and starts no voice.
  EXPECT_EQ(CallReal("audio_play_sound_on", {live, 9, 0, 1}), 0.0);
  EXPECT_EQ(consoles.debug.All(), "Error: no sound exists for soundid 9\n");
  EXPECT_TRUE(playingsounds.empty());

  // A sound whose group is not loaded: positional plays answer 0 where a plain play answers -1.
  items[1]->m_group = 4;
  consoles.debug.messages.clear();
  // Each of the three calls prints the not-loaded line once, which is why the expected text is the
  // same line three times.
  EXPECT_EQ(CallReal("audio_play_sound_on", {live, 1, 0, 1}), 0.0);
  EXPECT_EQ(CallReal("audio_play_sound_at", {1, 0, 0, 0, 1, 10, 1, 0, 1}), 0.0);
  EXPECT_EQ(CallReal("audio_play_sound", {1, 1, 0}), -1.0);
  const std::string notLoaded = "b: Audio Group 4 is not loaded\n";
  EXPECT_EQ(consoles.debug.All(), notLoaded + notLoaded + notLoaded);
  EXPECT_TRUE(playingsounds.empty());
}

TEST_F(AudioCallWorld, RebuildingThePoolEmptiesTheEmittersVoiceLists) {
  Start(ThreeWaves());
  const double e = CallReal("audio_emitter_create");
  CallReal("audio_play_sound_on", {e, 0, 1, 1});
  // Changing the channel count rebuilds the voice pool, and the emitter's voice list is emptied
  // with it.
  CallNoResult("audio_channel_num", {8});
  EXPECT_TRUE(emitters[0]->m_noises.empty());
  Audio_Tick();
  const double handle = CallReal("audio_play_sound_on", {e, 1, 1, 1});
  // After the rebuild, a new play on the emitter is attached to it again.
  EXPECT_EQ(VoiceOf(static_cast<int>(handle))->m_pEmitter, emitters[0]);
}

TEST_F(AudioCallWorld, EmittersCarryTheirVoicesOnTheNextTickAndDropFinishedOnes) {
  Start(ThreeWaves());
  const double e = CallReal("audio_emitter_create");
  const double a = CallReal("audio_play_sound_on", {e, 0, 1, 1});
  const double b = CallReal("audio_play_sound_on", {e, 1, 1, 1});
  CallNoResult("audio_emitter_position", {e, 7, 8, 9});
  CallNoResult("audio_emitter_velocity", {e, -1, -2, -3});
  // Setting the emitter does not move its voices at once; the tick below does.
  EXPECT_EQ(SourceRecord(0).position[0], 0.0f);
  alSourceStop(g_pAudioSources[1]);  // voice b ran out
  Audio_Tick();
  const ALsource moved = SourceRecord(0);
  // The tick copied the emitter's position and velocity onto its live voice.
  EXPECT_EQ(moved.position[0], 7.0f);
  EXPECT_EQ(moved.position[2], 9.0f);
  EXPECT_EQ(moved.velocity[1], -2.0f);
  // The stopped voice was not moved. The tick marks it inactive, clears its emitter and removes it
  // from the emitter's list.
  EXPECT_EQ(SourceRecord(1).position[0], 0.0f);
  CNoise* finished = VoiceOf(static_cast<int>(b));
  EXPECT_FALSE(finished->m_active);
  EXPECT_EQ(finished->m_pEmitter, nullptr);
  const std::vector<CNoise*>& list = emitters[0]->m_noises;
  EXPECT_EQ(std::count(list.begin(), list.end(), finished), 0);
  EXPECT_EQ(std::count(list.begin(), list.end(), VoiceOf(static_cast<int>(a))), 1);

  // The next voice on the emitter takes the emptied slot.
  CallReal("audio_play_sound_on", {e, 2, 1, 1});
  // Voice a and the new voice, placed in b's emptied slot, make two entries.
  EXPECT_EQ(list.size(), 2u);

  // Releasing the emitter stops its voices softly.
  CallNoResult("audio_emitter_free", {e});
  EXPECT_EQ(CallReal("audio_is_playing", {a}), 0.0);
  // A stop countdown of 1 is the soft stop: the voice is no longer reported as playing.
  EXPECT_EQ(VoiceOf(static_cast<int>(a))->m_stopCountdown, 1);
}

TEST_F(AudioCallWorld, TheFalloffModelReachesOnlyLaterPositionalPlays) {
  Start(ThreeWaves());
  // Model indices 0..6 map in this order to the AL enums, and each is applied to the context at
  // once.
  const ALenum models[] = {AL_NONE,
                           AL_INVERSE_DISTANCE,
                           AL_INVERSE_DISTANCE_CLAMPED,
                           AL_LINEAR_DISTANCE,
                           AL_LINEAR_DISTANCE_CLAMPED,
                           AL_EXPONENT_DISTANCE,
                           AL_EXPONENT_DISTANCE_CLAMPED};
  for (int m = 0; m < 7; ++m) {
    CallNoResult("audio_falloff_set_model", {static_cast<double>(m)});
    EXPECT_EQ(Audio_GetFallOffModel(), models[m]) << m;
    EXPECT_EQ(alcGetCurrentContext()->distanceModel, models[m]) << m;
  }
  const double e = CallReal("audio_emitter_create");
  const double before = CallReal("audio_play_sound_on", {e, 0, 1, 1});

  consoles.debug.messages.clear();
  // Index 9 is unknown. The call prints a warning, but g_falloffmodel still keeps 9.
  CallNoResult("audio_falloff_set_model", {9});
  EXPECT_EQ(consoles.debug.All(), "Attempting to set audio falloff to unknown model\n");
  EXPECT_EQ(g_falloffmodel, 9);
  consoles.debug.messages.clear();
  const double on = CallReal("audio_play_sound_on", {e, 1, 1, 1});
  const double at = CallReal("audio_play_sound_at", {2, 1, 2, 3, 10, 100, 1, 0, 1});
  // Each later positional play prints the warning once, and its source gets a distance model of
  // -1.
  EXPECT_EQ(consoles.debug.All(), "Audio falloff is an unknown model\nAudio falloff is an unknown model\n");
  // The voice started before the bad model keeps the last valid one, index 6.
  EXPECT_EQ(SourceRecord(VoiceIndex(static_cast<int>(before))).distanceModel, AL_EXPONENT_DISTANCE_CLAMPED);
  EXPECT_EQ(SourceRecord(VoiceIndex(static_cast<int>(on))).distanceModel, -1);
  EXPECT_EQ(SourceRecord(VoiceIndex(static_cast<int>(at))).distanceModel, -1);
}

TEST_F(AudioCallWorld, APlayAtAPointKeepsItsOwnPlaceAndFalloff) {
  Start(SoundFile({Wave("hit", 0, 0.5f)}, {WaveImage(1)}));
  CallNoResult("audio_falloff_set_model", {1});
  CallNoResult("audio_set_listener_mask", {3});
  // The source takes the point, falloff 20/200/3 and the global listener mask 3. It has zero
  // velocity and no emitter.
  const double handle = CallReal("audio_play_sound_at", {0, 4, 5, 6, 20, 200, 3, 1, 1});
  EXPECT_EQ(handle, 400001);
  const ALsource s = SourceRecord(0);
  EXPECT_FALSE(s.relative);
  EXPECT_EQ(s.position[1], 5.0f);
  EXPECT_EQ(s.velocity[0], 0.0f);
  EXPECT_EQ(s.referenceDistance, 20.0f);
  EXPECT_EQ(s.maxDistance, 200.0f);
  EXPECT_EQ(s.rolloffFactor, 3.0f);
  EXPECT_EQ(s.distanceModel, AL_INVERSE_DISTANCE);
  EXPECT_EQ(s.gain, 0.5f);
  EXPECT_EQ(s.listenerMask, 3u);
  EXPECT_EQ(VoiceOf(static_cast<int>(handle))->m_pEmitter, nullptr);
  consoles.debug.messages.clear();
  // A missing sound at a point answers 0, with the same message as a missing sound on an emitter.
  EXPECT_EQ(CallReal("audio_play_sound_at", {4, 0, 0, 0, 1, 1, 1, 0, 1}), 0.0);
  EXPECT_EQ(consoles.debug.All(), "Error: no sound exists for soundid 4\n");
}

TEST_F(AudioCallWorld, TheListenerIsHeldAndHandedToTheMixerEachTick) {
  Start(ThreeWaves());
  // Only listener 0 exists, so listener 1 answers -1.
  EXPECT_EQ(CallReal("audio_listener_get_data", {1}), -1.0);
  const double map = CallReal("audio_listener_get_data", {0});
  EXPECT_EQ(MapEntries(static_cast<int>(map)),
            (std::map<std::string, std::string>{{"x", "r:0"},
                                                {"y", "r:0"},
                                                {"z", "r:0"},
                                                {"vx", "r:0"},
                                                {"vy", "r:0"},
                                                {"vz", "r:0"},
                                                {"lookat_x", "r:0"},
                                                {"lookat_y", "r:0"},
                                                {"lookat_z", "r:1"},
                                                {"up_x", "r:0"},
                                                {"up_y", "r:1"},
                                                {"up_z", "r:0"}}));
  // The default look-at vector (0, 0, 1) is already in the mixer.
  EXPECT_EQ(ReadMixerListener().at[2], 1.0f);

  CallNoResult("audio_listener_position", {1, 2, 3});
  CallNoResult("audio_listener_set_velocity", {0, 4, 5, 6});
  CallNoResult("audio_listener_set_orientation", {0, 0, 1, 0, 0, 0, -1});
  // Settings for a missing listener are ignored.
  CallNoResult("audio_listener_set_position", {1, 100, 100, 100});  // no listener 1
  EXPECT_EQ(ReadMixerListener().position[0], 0.0f);  // applied by the tick
  Audio_Tick();
  const MixerListener l = ReadMixerListener();
  EXPECT_EQ(l.position[2], 3.0f);
  EXPECT_EQ(l.velocity[0], 4.0f);
  EXPECT_EQ(l.at[1], 1.0f);
  EXPECT_EQ(l.up[2], -1.0f);

  CallNoResult("audio_master_gain", {0.5});
  EXPECT_EQ(ReadMixerListener().gain, 0.5f);
  // A negative master gain is stored as 0, both in the getter and in the mixer. Listener 1 answers
  // gain 0.
  CallNoResult("audio_set_master_gain", {0, -3});
  EXPECT_EQ(CallReal("audio_get_master_gain", {0}), 0.0);
  EXPECT_EQ(ReadMixerListener().gain, 0.0f);
  EXPECT_EQ(CallReal("audio_get_master_gain", {1}), 0.0);

  EXPECT_EQ(CallReal("audio_get_listener_count"), 1.0);
  const double info = CallReal("audio_get_listener_info", {0});
  EXPECT_EQ(MapEntries(static_cast<int>(info)),
            (std::map<std::string, std::string>{{"name", "s:default"}, {"mask", "r:1"}, {"index", "r:0"}}));
  EXPECT_GE(CallReal("audio_get_listener_info"), 0.0);  // the index read although none is declared
  // Listener index 2 is out of range and answers -1.
  EXPECT_EQ(CallReal("audio_get_listener_info", {2}), -1.0);
}

TEST_F(AudioCallWorld, AVoiceKeepsTheMaskSetOnItUntilItStops) {
  Start(ThreeWaves());
  const double handle = CallReal("audio_play_sound", {0, 1, 1});
  EXPECT_EQ(CallReal("audio_sound_get_listener_mask", {handle}), 1.0);
  // The mask set on the voice reaches its source at once.
  CallNoResult("audio_sound_set_listener_mask", {handle, 6});
  EXPECT_EQ(SourceRecord(0).listenerMask, 6u);
  CallNoResult("audio_set_listener_mask", {2});
  EXPECT_EQ(CallReal("audio_get_listener_mask"), 2.0);
  CallNoResult("audio_pause_sound", {handle});
  CallNoResult("audio_resume_sound", {handle});
  Audio_Tick();
  // Pause, resume, a new global mask and a tick all leave the voice's own mask of 6.
  EXPECT_EQ(CallReal("audio_sound_get_listener_mask", {handle}), 6.0);
  EXPECT_EQ(SourceRecord(0).listenerMask, 6u);
  // Later plain voices take the global mask; sound ids have none of their own.
  const double later = CallReal("audio_play_sound", {1, 1, 1});
  EXPECT_EQ(CallReal("audio_sound_get_listener_mask", {later}), 2.0);
  // Setting a mask on a sound id changes nothing: the id still answers the neutral 1, and the
  // voice's source keeps 6.
  CallNoResult("audio_sound_set_listener_mask", {0, 9});
  EXPECT_EQ(CallReal("audio_sound_get_listener_mask", {0}), 1.0);
  EXPECT_EQ(SourceRecord(0).listenerMask, 6u);
  CallNoResult("audio_stop_sound", {handle});
  // Once stopped, the handle answers the neutral mask of 1.
  EXPECT_EQ(CallReal("audio_sound_get_listener_mask", {handle}), 1.0);
}

}  // namespace
