// The sound built-ins as scripts reach them: the registration table, the audio-off rule, argument kinds,
// the deprecated music rows, the system queries and the compact-disc rows.
#include <gtest/gtest.h>

#include <string>

#include "audio/audio_call.h"
#include "audio/audio_functions.h"
#include "code/error.h"
#include "gameplay/gameplay_lifecycle.h"
#include "gfx/graphics_perf.h"

namespace {

// argc is the declared argument count; flag is compared as a bool because the registry hands back
// an int.
struct Row {
  const char* name;
  int argc;
  bool flag;
};

// Every sound built-in in registration order with its declared argument count and flag.
const Row kRows[] = {
    {"sound_play", 1, false}, {"sound_loop", 1, false}, {"sound_stop", 1, false}, {"sound_stop_all", 0, false},
    {"sound_isplaying", 1, false}, {"sound_volume", 2, false}, {"sound_fade", 3, false}, {"sound_pan", 2, false},
    {"sound_background_tempo", 1, false}, {"sound_global_volume", 1, false},
    {"sound_set_search_directory", 1, false}, {"sound_effect_set", 2, true}, {"sound_effect_chorus", 8, true},
    {"sound_effect_compressor", 7, true}, {"sound_effect_echo", 6, true}, {"sound_effect_flanger", 8, true},
    {"sound_effect_gargle", 3, true}, {"sound_effect_equalizer", 4, true}, {"sound_effect_reverb", 5, true},
    {"sound_3d_set_sound_position", 4, true}, {"sound_3d_set_sound_velocity", 4, true},
    {"sound_3d_set_sound_distance", 3, true}, {"sound_3d_set_sound_cone", 7, true}, {"cd_init", 0, true},
    {"cd_present", 0, true}, {"cd_number", 0, true}, {"cd_playing", 0, true}, {"cd_paused", 0, true},
    {"cd_track", 0, true}, {"cd_length", 0, true}, {"cd_track_length", 1, true}, {"cd_position", 0, true},
    {"cd_track_position", 0, true}, {"cd_play", 2, true}, {"cd_stop", 0, true}, {"cd_pause", 0, true},
    {"cd_resume", 0, true}, {"cd_set_position", 1, true}, {"cd_set_track_position", 1, true},
    {"cd_open_door", 0, true}, {"cd_close_door", 0, true}, {"MCI_command", 1, true},
    {"audio_listener_position", 3, true}, {"audio_listener_velocity", 3, true},
    {"audio_listener_orientation", 6, true}, {"audio_emitter_position", 4, true},
    {"audio_emitter_velocity", 4, true}, {"audio_system", 0, true}, {"audio_emitter_create", 0, true},
    {"audio_emitter_free", 1, true}, {"audio_play_sound", 3, true}, {"audio_play_sound_on", 4, true},
    {"audio_play_sound_at", 9, true}, {"audio_falloff_set_model", 1, true}, {"audio_stop_sound", 1, true},
    {"audio_pause_sound", 1, true}, {"audio_resume_sound", 1, true}, {"audio_pause_all", 0, true},
    {"audio_resume_all", 0, true}, {"audio_is_playing", 1, true}, {"audio_is_paused", 1, true},
    {"audio_exists", 1, true}, {"audio_system_is_available", 0, true}, {"audio_sound_is_playable", 1, true},
    {"audio_master_gain", 1, true}, {"audio_emitter_exists", 1, true}, {"audio_get_type", 1, true},
    {"audio_emitter_gain", 2, true}, {"audio_emitter_pitch", 2, true}, {"audio_emitter_falloff", 4, true},
    {"audio_channel_num", 1, true}, {"audio_play_music", 2, false}, {"audio_stop_music", 0, true},
    {"audio_pause_music", 0, true}, {"audio_resume_music", 0, true}, {"audio_music_is_playing", 0, true},
    {"audio_music_gain", 2, true}, {"audio_sound_gain", 3, true}, {"audio_sound_pitch", 2, true},
    {"audio_stop_all", 0, true}, {"audio_sound_length", 1, true}, {"audio_emitter_get_gain", 1, true},
    {"audio_emitter_get_pitch", 1, true}, {"audio_emitter_get_x", 1, true}, {"audio_emitter_get_y", 1, true},
    {"audio_emitter_get_z", 1, true}, {"audio_emitter_get_vx", 1, true}, {"audio_emitter_get_vy", 1, true},
    {"audio_emitter_get_vz", 1, true}, {"audio_listener_set_position", 4, true},
    {"audio_listener_set_velocity", 4, true}, {"audio_listener_set_orientation", 7, true},
    {"audio_listener_get_data", 1, true}, {"audio_set_master_gain", 2, true}, {"audio_get_master_gain", 1, true},
    {"audio_sound_get_gain", 1, true}, {"audio_sound_get_pitch", 1, true}, {"audio_get_name", 1, true},
    {"audio_sound_set_track_position", 2, true}, {"audio_sound_get_track_position", 1, true},
    {"audio_group_load", 1, false}, {"audio_group_unload", 1, false}, {"audio_group_is_loaded", 1, false},
    {"audio_group_load_progress", 1, false}, {"audio_group_name", 1, false}, {"audio_group_stop_all", 1, false},
    {"audio_group_set_gain", 3, false}, {"audio_create_buffer_sound", 6, false},
    {"audio_free_buffer_sound", 1, false}, {"audio_create_play_queue", 3, false},
    {"audio_free_play_queue", 0, false}, {"audio_queue_sound", 4, false}, {"audio_start_recording", 1, false},
    {"audio_stop_recording", 1, false}, {"audio_get_recorder_count", 0, false},
    {"audio_get_recorder_info", 1, false}, {"audio_sound_get_listener_mask", 1, true},
    {"audio_sound_set_listener_mask", 2, true}, {"audio_emitter_get_listener_mask", 1, true},
    {"audio_emitter_set_listener_mask", 2, true}, {"audio_get_listener_mask", 0, true},
    {"audio_set_listener_mask", 1, true}, {"audio_get_listener_info", 0, true},
    {"audio_get_listener_count", 0, true}, {"audio_create_sync_group", 1, false},
    {"audio_destroy_sync_group", 1, false}, {"audio_play_in_sync_group", 4, false},
    {"audio_start_sync_group", 1, false}, {"audio_pause_sync_group", 1, false},
    {"audio_resume_sync_group", 1, false}, {"audio_stop_sync_group", 1, false},
    {"audio_sync_group_get_track_pos", 1, false}, {"audio_sync_group_debug", 1, false},
    {"audio_sync_group_is_playing", 1, false}, {"audio_create_stream", 1, false},
    {"audio_destroy_stream", 1, false}, {"audio_debug", 1, false},
};
// Ties the table's length to the count checked in the registration test, so adding a built-in
// means updating both.
static_assert(std::size(kRows) == 137);

// SetUp clears the function table before registering the sound built-ins, so the_numb counts only
// them. Index i must therefore match kRows[i] in order, argument count and flag.
TEST_F(AudioCallWorld, TheRegistrationListsEverySoundBuiltInInOrder) {
  ASSERT_EQ(the_numb, 137);
  for (int i = 0; i < the_numb; ++i) {
    const char* name = nullptr;
    BuiltinRoutine routine = nullptr;
    int argc = 0, flag = 0;
    Code_Function_GET_the_function(i, &name, &routine, &argc, &flag);
    // Labels each failure with its table index.
    SCOPED_TRACE(i);
    EXPECT_STREQ(name, kRows[i].name);
    EXPECT_EQ(argc, kRows[i].argc);
    EXPECT_EQ(flag != 0, kRows[i].flag);
    EXPECT_NE(routine, nullptr);
  }
}

TEST_F(AudioCallWorld, WithAudioOffOnlyTheAvailabilityAndPlayableRowsAnswer) {
  // Set before Start, so the world starts with audio already off.
  g_fNoAudio = true;
  Start(ThreeWaves());
  // The overlay flag is set so the check below shows that no call changes it; the flag is cleared
  // at the end of the test.
  GraphicsPerf::ms_DisplayFlags = GraphicsPerf::DISPLAY_OVERLAY;
  // Cleared so the empty-console check below covers only these calls.
  consoles.debug.messages.clear();
  for (const Row& row : kRows) {
    const std::string name = row.name;
    // Stopping a recorder runs even with audio off (recording_test.cpp).
    if (name.rfind("audio_", 0) != 0 || name == "audio_system_is_available" || name == "audio_sound_is_playable" ||
        name == "audio_stop_recording")
      continue;
    SCOPED_TRACE(name);
    // The result stays as prepared and no argument is read (a string would be refused by every reader).
    std::vector<RValue> args;
    // Rows that take no arguments still get one string, so a read on any of them would be caught.
    for (int i = 0; i < std::max(row.argc, 1); ++i) args.push_back(MakeString("x"));
    RValue result = Call(row.name, args);
    EXPECT_EQ(KindOf(&result), static_cast<uint32_t>(VALUE_UNDEFINED));
    FREE_RValue(&result);
  }
  EXPECT_EQ(consoles.debug.All(), "");
  // No call started a voice.
  EXPECT_TRUE(playingsounds.empty());
  EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, GraphicsPerf::DISPLAY_OVERLAY);
  // These still answer reals with audio off; sound 2 is playable and sound 3 is not.
  EXPECT_EQ(CallReal("audio_system_is_available"), 1.0);
  EXPECT_EQ(CallReal("audio_sound_is_playable", {2}), 1.0);
  EXPECT_EQ(CallReal("audio_sound_is_playable", {3}), 0.0);
  GraphicsPerf::ms_DisplayFlags = 0;
}

TEST_F(AudioCallWorld, ThePlayFunctionsAnswerTheVoiceHandleAsAReal) {
  Start(ThreeWaves());
  // 400001 is the first handle handed out in this world, and audio_is_playing accepts it at once.
  EXPECT_EQ(CallReal("audio_play_sound", {2, 10, 0}), 400001);
  EXPECT_EQ(CallReal("audio_is_playing", {400001}), 1.0);
  // The missing sound answers 0 without using up a handle, because the next successful play still
  // gets 400002.
  EXPECT_EQ(CallReal("audio_play_sound", {7, 10, 0}), 0.0);  // no such sound
  // A string priority that begins with a digit converts as a number.
  std::vector<RValue> args = {MakeReal(1), MakeString("5"), MakeReal(0)};
  RValue result = Call("audio_play_sound", args);
  EXPECT_EQ(KindOf(&result), static_cast<uint32_t>(VALUE_REAL));
  EXPECT_EQ(result.val, 400002);
  EXPECT_EQ(VoiceOf(400002)->m_priority, 5.0f);
  FREE_RValue(&result);
}

// ReportToStderr is called inside the death statement so that its effect holds in the process that
// dies. Arguments are numbered from 1, so the priority is argument 2.
TEST_F(AudioCallWorld, AStringPriorityIsAFatalArgumentError) {
  Start(ThreeWaves());
  EXPECT_DEATH(
      {
        ReportToStderr();
        Call("audio_play_sound", {MakeReal(0), MakeString("loud"), MakeReal(0)});
      },
      "audio_play_sound argument 2 incorrect type \\(string\\) expecting a Number \\(QJGR\\)");
}

TEST_F(AudioCallWorld, TheMusicRowsOnlyReportThatTheyAreDeprecated) {
  Start(ThreeWaves());
  struct Case {
    const char* name;
    bool answersZero;
  };
  // Only audio_music_is_playing answers, with 0; the other five leave the result undefined, and
  // each one logs its own name followed by the deprecation text.
  for (const Case& c : {Case{"audio_play_music", false}, Case{"audio_stop_music", false},
                        Case{"audio_pause_music", false}, Case{"audio_resume_music", false},
                        Case{"audio_music_gain", false}, Case{"audio_music_is_playing", true}}) {
    SCOPED_TRACE(c.name);
    // Cleared per case so the log holds exactly one call's message.
    consoles.debug.messages.clear();
    if (c.answersZero)
      EXPECT_EQ(CallReal(c.name, {1, 1}), 0.0);
    else
      CallNoResult(c.name, {1, 1});
    EXPECT_EQ(consoles.debug.All(), std::string(c.name) + " :: deprecated function\n");
  }
  EXPECT_TRUE(playingsounds.empty());
}

TEST_F(AudioCallWorld, SystemQueriesAndTheCompactDiscRows) {
  Start(ThreeWaves());
  // audio_system follows g_UseNewAudio, which is restored to true before the rest of the test
  // runs.
  EXPECT_EQ(CallReal("audio_system"), 1.0);
  g_UseNewAudio = false;
  EXPECT_EQ(CallReal("audio_system"), 0.0);
  g_UseNewAudio = true;
  EXPECT_EQ(CallReal("audio_system_is_available"), 1.0);

  // The compact-disc rows run whatever the audio switches say.
  g_fNoAudio = true;
  struct Case {
    const char* name;
    double answer;
  };
  // cd_present alone answers 1; every query is given the same argument 3, whatever its declared
  // count.
  for (const Case& c : {Case{"cd_present", 1}, Case{"cd_playing", 0}, Case{"cd_paused", 0}, Case{"cd_number", 0},
                        Case{"cd_track", 0}, Case{"cd_length", 0}, Case{"cd_track_length", 0},
                        Case{"cd_position", 0}, Case{"cd_track_position", 0}})
    EXPECT_EQ(CallReal(c.name, {3}), c.answer) << c.name;
  // Each command is given two arguments, whatever its declared count, and must leave the result
  // undefined.
  for (const char* command : {"cd_init", "cd_play", "cd_stop", "cd_pause", "cd_resume", "cd_set_position",
                              "cd_set_track_position", "cd_open_door", "cd_close_door"})
    CallNoResult(command, {1, 2});
  // MCI_command answers an empty string instead of leaving the result undefined.
  RValue mci = Call("MCI_command", {MakeString("x")});
  ASSERT_EQ(KindOf(&mci), static_cast<uint32_t>(VALUE_STRING));
  EXPECT_STREQ(mci.pRefString->get(), "");
  FREE_RValue(&mci);
  // Restored so later tests start with audio on.
  g_fNoAudio = false;
}

}  // namespace

// With the audio system chosen the sound actions play voices at priority 1; a missing sound is the audio
// system's own quiet failure, not the legacy layer's message.
TEST_F(AudioCallWorld, TheSoundActionsPlayThroughTheAudioSystem) {
  Start(ThreeWaves());
  // Registers the action built-ins on top of the sound ones that SetUp registered.
  InitActionFunctions();
  // Sound 2 with the second argument 1, which the checks below show as looping on.
  CallNoResult("action_sound", {2, 1});
  CNoise* voice = VoiceOf(400001);
  ASSERT_NE(voice, nullptr);
  EXPECT_EQ(voice->m_soundId, 2);
  EXPECT_TRUE(voice->m_loop);
  EXPECT_EQ(voice->m_priority, 1.0f);
  EXPECT_EQ(CallReal("action_if_sound", {2}), 1.0);
  CallNoResult("action_end_sound", {2});
  EXPECT_EQ(CallReal("action_if_sound", {2}), 0.0);
  // Resets the error state; with the error window off and the release console cleared, the check
  // below sees any message the missing sound 7 would produce.
  INITIALIZE_Code_Error();
  g_fNoErrorWindow = true;
  consoles.release.messages.clear();
  CallNoResult("action_sound", {7, 0});
  CallNoResult("action_end_sound", {7});
  EXPECT_EQ(consoles.release.All(), "");
  // Resets the error state again so this test leaves none behind.
  INITIALIZE_Code_Error();
}
