// Acting on sounds and voices through the built-ins: gains and fades, pitch, pause and resume, the playing
// and existence queries, start and playing positions, length, names, suspending and the overlay switch.
#include <gtest/gtest.h>

#include <string>

#include "audio/audio_call.h"
#include "audio/audio_control.h"
#include "audio/audio_emitter.h"
#include "audio/sound.h"
#include "core/timing.h"
#include "gfx/graphics_perf.h"

namespace {

using datafile::SoundDesc;

// Moves a running fade so that `now` lies `elapsedShare` of the way through it (same duration).
template <typename Record>
void PlaceFade(Record* r, double elapsedShare) {
  // The span stays the same and only the start moves. Example: span 1,000,000 with share 0.5 gives
  // start = now − 500,000 and end = now + 500,000. A share of 2.0 ends the fade a whole span ago.
  const int64_t span = r->m_fadeEndTime - r->m_fadeStartTime;
  const int64_t now = Timing_Time();
  r->m_fadeStartTime = now - static_cast<int64_t>(static_cast<double>(span) * elapsedShare);
  r->m_fadeEndTime = r->m_fadeStartTime + span;
}

TEST_F(AudioCallWorld, ASoundFadeIsLinearAndLandsExactlyOnTheFirstTickAfterItsEnd) {
  Start(ThreeWaves());
  CallReal("audio_play_sound", {0, 1, 1});
  cAudio_Sound* sound = items[0];
  // The arguments are id, gain and milliseconds. 1000 ms is stored as a span of 1,000,000, so the
  // fade times are microseconds. The fade starts from the current gain, 1.
  CallNoResult("audio_sound_gain", {0, 0, 1000});
  EXPECT_EQ(sound->m_fadeStartGain, 1.0f);
  EXPECT_EQ(sound->m_fadeTargetGain, 0.0f);
  EXPECT_EQ(sound->m_fadeEndTime - sound->m_fadeStartTime, 1000000);
  EXPECT_EQ(sound->m_gain, 1.0f);  // the tick steps the fade

  PlaceFade(sound, 0.5);
  Audio_Tick();
  // Halfway through a linear fade from 1 to 0 is 0.5. The tolerance allows for time that passes
  // between PlaceFade and the tick.
  EXPECT_NEAR(sound->m_gain, 0.5f, 0.01f);
  EXPECT_NEAR(CallReal("audio_sound_get_gain", {0}), 0.5, 0.01);
  // The tick pushes the new gain to the voice's mixer source.
  EXPECT_NEAR(SourceGain(0), sound->m_gain, 1e-6);

  // With the end already passed, the next tick sets the target exactly and sets the end time to 0,
  // which marks that no fade is running.
  sound->m_fadeEndTime = Timing_Time() - 1;
  Audio_Tick();
  EXPECT_EQ(sound->m_gain, 0.0f);
  EXPECT_EQ(sound->m_fadeEndTime, 0);

  // Gain 1 at once during a fade ends the fade.
  CallNoResult("audio_sound_gain", {0, 0.25, 1000});
  // A time of zero sets the gain at once and clears the running fade, even though 0.25 was never
  // reached.
  CallNoResult("audio_sound_gain", {0, 1, 0});
  EXPECT_EQ(sound->m_gain, 1.0f);
  EXPECT_EQ(sound->m_fadeEndTime, 0);
  EXPECT_EQ(SourceGain(0), 1.0f);
}

TEST_F(AudioCallWorld, ImmediateGainsReachTheVoicesTheyName) {
  Start(ThreeWaves());
  const int first = static_cast<int>(CallReal("audio_play_sound", {0, 1, 1}));
  const int second = static_cast<int>(CallReal("audio_play_sound", {0, 1, 1}));
  CallReal("audio_play_sound", {1, 1, 1});

  // An equal gain without a fade makes no mixer call: a gain set behind its back stays.
  alSourcef(g_pAudioSources[0], AL_GAIN, 0.3f);
  // The sound's gain is already 1, so nothing reaches source 0 and the 0.3 set directly on it
  // remains.
  CallNoResult("audio_sound_gain", {0, 1, 0});
  EXPECT_FLOAT_EQ(SourceGain(0), 0.3f);

  // A voice handle changes only that voice. Sound 0's own gain stays 1, as the check two lines
  // down shows.
  CallNoResult("audio_sound_gain", {static_cast<double>(first), 0.5, 0});
  EXPECT_FLOAT_EQ(SourceGain(0), 0.5f);
  EXPECT_FLOAT_EQ(SourceGain(1), 1.0f);
  EXPECT_FLOAT_EQ(CallReal("audio_sound_get_gain", {static_cast<double>(first)}), 0.5);
  EXPECT_FLOAT_EQ(CallReal("audio_sound_get_gain", {0}), 1.0);

  // The sound's gain multiplies each voice's own.
  CallNoResult("audio_sound_gain", {0, 0.5, 0});
  EXPECT_FLOAT_EQ(SourceGain(0), 0.25f);
  EXPECT_FLOAT_EQ(SourceGain(1), 0.5f);
  EXPECT_FLOAT_EQ(SourceGain(2), 1.0f);

  // Never negative; no upper limit.
  CallNoResult("audio_sound_gain", {static_cast<double>(second), -2, 0});
  EXPECT_EQ(VoiceOf(second)->m_gain, 0.0f);
  // Sound 1's gain of 3 is kept unclamped and reaches its one voice's source.
  CallNoResult("audio_sound_gain", {1, 3, 0});
  EXPECT_FLOAT_EQ(SourceGain(2), 3.0f);
}

TEST_F(AudioCallWorld, SoundAndVoiceFadesRunTogetherAndMultiply) {
  Start(ThreeWaves());
  const int handle = static_cast<int>(CallReal("audio_play_sound", {0, 1, 1}));
  CNoise* voice = VoiceOf(handle);
  CallNoResult("audio_sound_gain", {0, 0, 1000});
  CallNoResult("audio_sound_gain", {static_cast<double>(handle), 0.5, 1000});
  PlaceFade(items[0], 0.5);
  PlaceFade(voice, 0.5);
  Audio_Tick();
  EXPECT_NEAR(items[0]->m_gain, 0.5f, 0.01f);
  // The voice fades from 1 to 0.5, so halfway it is 1 + (0.5 − 1) × 0.5 = 0.75. The source gets
  // 0.5 × 0.75 = 0.375.
  EXPECT_NEAR(voice->m_gain, 0.75f, 0.01f);
  EXPECT_NEAR(SourceGain(0), items[0]->m_gain * voice->m_gain, 1e-6);
}

TEST_F(AudioCallWorld, PitchIsClampedAndAVoiceHandleSetsOnlyItsSource) {
  Start(ThreeWaves());
  struct Case {
    double asked;
    float stored;
  };
  // A sound's pitch is kept between 0.0039 and 256, so 0 and −1 both become 0.0039.
  for (const Case& c : {Case{1000, 256.0f}, Case{0, 0.0039f}, Case{-1, 0.0039f}, Case{1.5, 1.5f}}) {
    CallNoResult("audio_sound_pitch", {0, c.asked});
    EXPECT_EQ(items[0]->m_pitch, c.stored) << c.asked;
  }
  // Voices started after the pitch was set to 1.5 take 1.5. Setting the first voice to 2 changes
  // only source 0.
  const int first = static_cast<int>(CallReal("audio_play_sound", {0, 1, 1}));
  CallReal("audio_play_sound", {0, 1, 1});
  CallNoResult("audio_sound_pitch", {static_cast<double>(first), 2});
  EXPECT_EQ(SourceRecord(0).pitch, 2.0f);
  EXPECT_EQ(SourceRecord(1).pitch, 1.5f);
  EXPECT_EQ(items[0]->m_pitch, 1.5f);
  EXPECT_EQ(CallReal("audio_sound_get_pitch", {static_cast<double>(first)}), 2.0);

  // A sound id sets every voice of the sound.
  CallNoResult("audio_sound_pitch", {0, 0.5});
  EXPECT_EQ(SourceRecord(0).pitch, 0.5f);
  EXPECT_EQ(SourceRecord(1).pitch, 0.5f);
  // An unknown id reads as pitch 1.
  EXPECT_EQ(CallReal("audio_sound_get_pitch", {7}), 1.0);  // no such sound
}

TEST_F(AudioCallWorld, APausedVoiceStillPlaysAndStopsActOnTheVoiceOrTheSound) {
  Start(ThreeWaves());
  const double a = CallReal("audio_play_sound", {0, 1, 1});
  const double b = CallReal("audio_play_sound", {0, 1, 1});
  const double other = CallReal("audio_play_sound", {1, 1, 1});

  // Pausing voice a pauses only its source. A paused voice still counts as playing. Sound 0 reads
  // as paused while one of its two voices is paused.
  CallNoResult("audio_pause_sound", {a});
  EXPECT_EQ(SourceInt(0, AL_SOURCE_STATE), AL_PAUSED);
  EXPECT_EQ(SourceInt(1, AL_SOURCE_STATE), AL_PLAYING);
  EXPECT_EQ(CallReal("audio_is_playing", {a}), 1.0);
  EXPECT_EQ(CallReal("audio_is_paused", {a}), 1.0);
  EXPECT_EQ(CallReal("audio_is_paused", {0}), 1.0);
  EXPECT_EQ(CallReal("audio_is_paused", {b}), 0.0);
  CallNoResult("audio_resume_sound", {a});
  EXPECT_EQ(SourceInt(0, AL_SOURCE_STATE), AL_PLAYING);
  EXPECT_EQ(CallReal("audio_is_paused", {a}), 0.0);

  // Pausing all and resuming all reach the voices of both sounds.
  CallNoResult("audio_pause_all");
  for (int k = 0; k < 3; ++k) EXPECT_EQ(SourceInt(k, AL_SOURCE_STATE), AL_PAUSED) << k;
  CallNoResult("audio_resume_all");
  for (int k = 0; k < 3; ++k) EXPECT_EQ(SourceInt(k, AL_SOURCE_STATE), AL_PLAYING) << k;

  // The playing query answers at once after a stop. The mixer sources only read AL_STOPPED after
  // the two ticks below. Stopping sound 0 leaves sound 1's voice playing.
  CallNoResult("audio_stop_sound", {a});
  EXPECT_EQ(CallReal("audio_is_playing", {a}), 0.0);
  EXPECT_EQ(CallReal("audio_is_playing", {b}), 1.0);
  EXPECT_EQ(CallReal("audio_is_playing", {0}), 1.0);
  CallNoResult("audio_stop_sound", {0});
  EXPECT_EQ(CallReal("audio_is_playing", {b}), 0.0);
  EXPECT_EQ(CallReal("audio_is_playing", {0}), 0.0);
  EXPECT_EQ(CallReal("audio_is_playing", {other}), 1.0);
  Audio_Tick();
  Audio_Tick();
  EXPECT_EQ(SourceInt(0, AL_SOURCE_STATE), AL_STOPPED);
  EXPECT_EQ(SourceInt(1, AL_SOURCE_STATE), AL_STOPPED);
  EXPECT_EQ(SourceInt(2, AL_SOURCE_STATE), AL_PLAYING);
}

TEST_F(AudioCallWorld, TheStartPositionIsKeptOnlyWithinTheSoundAndLaterPlaysBeginThere) {
  Start(SoundFile({Wave("short", 0), Wave("long", 1)}, {WaveImage(3), WaveImage(10)}));
  // 5 lies past the end of the short sound, so no start position is stored and it stays 0.
  CallNoResult("audio_sound_set_track_position", {0, 5});
  EXPECT_EQ(items[0]->m_startPosition, 0.0f);
  EXPECT_EQ(CallReal("audio_sound_get_track_position", {0}), 0.0);

  CallNoResult("audio_sound_set_track_position", {1, 5});
  EXPECT_EQ(CallReal("audio_sound_get_track_position", {1}), 5.0);
  const double handle = CallReal("audio_play_sound", {1, 1, 0});
  // The tolerance covers the playback between the start and the query.
  EXPECT_NEAR(CallReal("audio_sound_get_track_position", {handle}), 5.0, 0.5);

  // A playing voice moves; the sound's start position stays.
  CallNoResult("audio_sound_set_track_position", {handle, 8});
  EXPECT_NEAR(CallReal("audio_sound_get_track_position", {handle}), 8.0, 0.5);
  EXPECT_EQ(items[1]->m_startPosition, 5.0f);
  // A negative position is stored as 0.
  CallNoResult("audio_sound_set_track_position", {1, -2});
  EXPECT_EQ(items[1]->m_startPosition, 0.0f);

  consoles.debug.messages.clear();
  // Ids from 200000 are queue ids, which report the error and read back position 0.
  CallNoResult("audio_sound_set_track_position", {200000, 1});
  EXPECT_EQ(consoles.debug.All(), "Error: audio_sound_set_track_position not supported on sound queues.\n");
  EXPECT_EQ(CallReal("audio_sound_get_track_position", {200000}), 0.0);
}

TEST_F(AudioCallWorld, LengthIsMeasuredOnceFromTheBufferFormat) {
  // PCM, 2 channels, 44100 Hz, 16 bits, so 176400 bytes = 44100 × 2 × 2 is exactly one second.
  const std::vector<uint8_t> second = WavBuilder().Format(1, 2, 44100, 16).Data(176400).bytes;
  Start(SoundFile({Wave("stereo", 0)}, {second}));
  // −1 marks a length that has not been measured yet.
  EXPECT_EQ(items[0]->m_lengthSeconds, -1.0f);
  EXPECT_EQ(CallReal("audio_sound_length", {0}), 1.0);
  EXPECT_EQ(items[0]->m_lengthSeconds, 1.0f);
  items[0]->m_lengthSeconds = 7.0f;  // the stored value answers from now on
  EXPECT_EQ(CallReal("audio_sound_length", {0}), 7.0);
  const double handle = CallReal("audio_play_sound", {0, 1, 0});
  // A voice handle answers with its sound's length.
  EXPECT_EQ(CallReal("audio_sound_length", {handle}), 7.0);
  // Neither id names a sound here: the file holds one wave and no buffer sound exists.
  EXPECT_EQ(CallReal("audio_sound_length", {1}), -1.0);
  EXPECT_EQ(CallReal("audio_sound_length", {100000}), -1.0);
}

TEST_F(AudioCallWorld, ExistenceKindAndNameFollowTheSoundLookup) {
  SoundDesc streamed = Wave("music", 0);
  // Kind 100 makes the asset streamed, which audio_get_type reports as 1 against 0 for the others.
  streamed.kind = 100;
  Start(SoundFile({Wave("shot", 0), std::nullopt, streamed, Wave("shot", 1)}, {WaveImage(1), WaveImage(1)}));
  // A buffer sound is added, with id 100000.
  mBufferSounds.push_back(new cAudio_Sound());
  const double voice = CallReal("audio_play_sound", {3, 1, 1});
  struct Case {
    double id;
    double exists, type;
    const char* name;
  };
  // Each row is id, exists, type and name. A voice reports type −1 and its sound's name.
  const Case cases[] = {
      {0, 1, 0, "shot"},
      {1, 0, -1, "<undefined>"},  // an empty slot
      {2, 1, 1, "music"},
      {4, 0, -1, "<undefined>"},  // the asset count
      {100000, 1, 0, "<undefined>"},  // a buffer sound exists
      {100001, 0, -1, "<undefined>"},
      {250000, 0, -1, "<undefined>"},  // no play queue with this id
      {300000, 0, -1, "<undefined>"},
      {voice, 1, -1, "shot"},
      {voice + 1, 0, -1, "<undefined>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(CallReal("audio_exists", {c.id}), c.exists);
    EXPECT_EQ(CallReal("audio_sound_is_playable", {c.id}), c.exists);
    EXPECT_EQ(CallReal("audio_get_type", {c.id}), c.type);
    EXPECT_EQ(CallText("audio_get_name", {c.id}), c.name);
  }
  // A voice exists while it plays.
  CallNoResult("audio_stop_sound", {voice});
  // Once stopped, the voice no longer exists.
  EXPECT_EQ(CallReal("audio_exists", {voice}), 0.0);

  // Names: the highest index wins; the resource lookup sees them.
  EXPECT_EQ(Audio_Find("shot"), 3);
  EXPECT_EQ(Audio_Find("music"), 2);
  EXPECT_EQ(Audio_Find("missing"), -1);
  EXPECT_EQ(Audio_Number(), 4);
  // The empty slot has a null name.
  EXPECT_EQ(Audio_Name(1), nullptr);
}

TEST_F(AudioCallWorld, SuspendingStopsTheTickUntilUnsuspended) {
  Start(ThreeWaves());
  CallReal("audio_play_sound", {0, 1, 1});
  CallNoResult("audio_sound_gain", {0, 0, 1000});
  // A share of 2.0 puts the end a whole span in the past, so the next working tick finishes the
  // fade.
  PlaceFade(items[0], 2.0);  // already over
  consoles.debug.messages.clear();
  Audio_Suspend();
  EXPECT_EQ(consoles.debug.All(), "Suspending Audio...\nAudio Suspended\n");
  EXPECT_TRUE(g_bAudioInterupt);
  Audio_Tick();
  // The tick does nothing while suspended, and the gain stays 1.
  EXPECT_EQ(items[0]->m_gain, 1.0f);
  Audio_Unsuspend();
  EXPECT_FALSE(g_bAudioInterupt);
  Audio_Tick();
  // The first tick after unsuspending lands the finished fade on 0.
  EXPECT_EQ(items[0]->m_gain, 0.0f);
}

TEST_F(AudioCallWorld, TheDebugSwitchShowsTheAudioOverlayAlone) {
  Start(ThreeWaves());
  // audio_debug(1) replaces whatever flags were set with 16 alone, and audio_debug(0) sets the
  // flags to 0.
  GraphicsPerf::ms_DisplayFlags = GraphicsPerf::DISPLAY_OVERLAY;
  EXPECT_EQ(CallReal("audio_debug", {1}), 0.0);
  EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, 16);
  EXPECT_EQ(CallReal("audio_debug", {0}), 0.0);
  EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, 0);
}

}  // namespace
