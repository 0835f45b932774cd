// Audio groups: the AGRP chunk, group files in the bundle area, the load thread, the frame update with its
// event, unloading after the voices stopped, and the group built-ins, called by name on the null device.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <thread>

#include "audio/audio_call.h"
#include "audio/audio_group.h"
#include "datafile/sounds.h"
#include "runner/async_test_world.h"
#include "support/file_areas.h"

namespace {

// Asset indices of the game below.
constexpr int kDefault = 0;                        // group 0, in the data file
constexpr int kFirst = 1, kSecond = 2, kThird = 3;  // group 1, in audiogroup1.dat
// Group 2 is "voices"; no test writes audiogroup2.dat, so loading it fails with "Failed to load
// audiogroup2.dat".
constexpr int kOther = 4;                           // group 2, whose file is missing

// Fixture for the group tests: it builds games whose sounds sit in groups, writes group files into
// the bundle area of `areas`, calls the group built-ins by name and ticks the audio system until
// the end of a load thread is noticed.
class AudioGroups : public AudioCallWorld {
 protected:
  // Three groups: the default one, "music" with three sounds and "voices" with one.
  static std::vector<uint8_t> GroupGame(const std::vector<std::string>& groups = {"audiogroup_default", "music",
                                                                                   "voices"}) {
    datafile::Writer w;
    datafile::WriteHeader(w, Header());
    datafile::WriteOptions(w, datafile::OptionsDesc{.newAudio = true});
    // snd_a, snd_b and snd_c take audio indices 0, 1 and 2, which match the three images
    // GroupOneFile puts in audiogroup1.dat; snd_default uses this file's only AUDO image, and
    // snd_voice is the one sound of group 2.
    datafile::WriteSounds(w, {Wave("snd_default", 0), InGroup(Wave("snd_a", 0), 1), InGroup(Wave("snd_b", 1), 1),
                              InGroup(Wave("snd_c", 2), 1), InGroup(Wave("snd_voice", 0), 2)});
    // The AGRP chunk names the groups by position, so group 1 is "music"; an empty list writes a
    // chunk with no groups.
    datafile::WriteAudioGroups(w, groups);
    datafile::WriteAudio(w, {WaveImage(1.0)});
    return w.Finish();
  }
  static std::vector<uint8_t> GroupOneFile() {
    // Three one-second images, in the order of the audio indices 0 to 2 that group 1's sounds use.
    return datafile::AudioGroupFile({WaveImage(1.0), WaveImage(1.0), WaveImage(1.0)});
  }
  void WriteGroupFile(int group, const std::vector<uint8_t>& bytes) {
    // Group 1 becomes "audiogroup1.dat", the name that the load and format messages print.
    areas.WriteBundle("audiogroup" + std::to_string(group) + ".dat", std::string(bytes.begin(), bytes.end()));
  }

  // Ticks until the group reports loaded; false after 20 s.
  static bool TickUntilLoaded(int group) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The tick is what notices that the load thread has ended, so the loop ticks rather than only
    // waiting; the 1 ms sleep lets the thread run between checks.
    while (!g_AudioGroups.IsGroupLoaded(group)) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Audio_Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  void LoadGroupOne() {
    WriteGroupFile(1, GroupOneFile());
    // 1 means the load was started; a missing or damaged file answers 0 at once.
    ASSERT_EQ(CallReal("audio_group_load", {1}), 1.0);
    ASSERT_TRUE(TickUntilLoaded(1));
    // Finalizes the async requests, among them the audiogroup_load event that the completed load
    // posted.
    FINALIZE_Async_Requests();
  }
  // A substring search over everything printed, so messages around the text do not matter.
  bool DebugPrinted(const std::string& text) const { return consoles.debug.All().find(text) != std::string::npos; }

  FileAreas areas;
};

TEST_F(AudioGroups, GroupZeroIsAlwaysLoadedAndOtherIndicesAreNot) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    std::string nameOfZero;
  };
  // One file with no AGRP chunk, one whose AGRP lists no groups and one that names two; group 0
  // takes a name only from the third.
  for (const Case& c : {Case{"no groups", ThreeWaves(), "<undefined>"},
                        Case{"an AGRP of no groups", GroupGame({}), "<undefined>"},
                        Case{"two groups", GroupGame({"audiogroup_default", "music"}), "audiogroup_default"}}) {
    SCOPED_TRACE(c.what);
    Start(c.file);
    // Group 0 has nothing to load or unload, so both calls answer 0, yet it reports loaded and 100
    // percent.
    EXPECT_EQ(CallReal("audio_group_load", {0}), 0.0);
    EXPECT_EQ(CallReal("audio_group_is_loaded", {0}), 1.0);
    EXPECT_EQ(CallReal("audio_group_load_progress", {0}), 100.0);
    EXPECT_EQ(CallReal("audio_group_unload", {0}), 0.0);
    // -1 is below every index and 9 is above the groups of every case, so each call answers 0.
    for (double outside : {-1.0, 9.0}) {
      EXPECT_EQ(CallReal("audio_group_is_loaded", {outside}), 0.0);
      EXPECT_EQ(CallReal("audio_group_load_progress", {outside}), 0.0);
      EXPECT_EQ(CallReal("audio_group_load", {outside}), 0.0);
    }
    EXPECT_EQ(CallText("audio_group_name", {0}), c.nameOfZero);
    EXPECT_EQ(CallText("audio_group_name", {9}), "<undefined>");
    // None of these calls started a load or an unload, so no "Audio group" line was printed.
    EXPECT_EQ(consoles.debug.All().find("Audio group"), std::string::npos);
    SND_End();
    // Each case ends the audio system and resets the loader, so the next Start begins from
    // nothing.
    ResetLoaderWorld();
  }
}

TEST_F(AudioGroups, AgrpNamesTheGroupsAndListsTheirSounds) {
  Start(GroupGame());
  ASSERT_EQ(g_AudioGroups.Count(), 3);
  EXPECT_EQ(CallText("audio_group_name", {1}), "music");
  EXPECT_EQ(CallText("audio_group_name", {2}), "voices");
  // Group 1 holds snd_a, snd_b and snd_c and group 2 holds snd_voice, as InGroup placed them.
  EXPECT_EQ(g_AudioGroups.GetGroup(1)->SoundCount(), 3);
  EXPECT_EQ(g_AudioGroups.GetGroup(2)->SoundCount(), 1);
  // Only group 0 is prepared at start; the others have no data until their file loads.
  EXPECT_GT(items[kDefault]->m_mixerBuffer, 0);
  // kOther is in group 2, which is not loaded here either.
  for (int asset : {kFirst, kSecond, kThird, kOther}) {
    EXPECT_EQ(items[static_cast<size_t>(asset)]->m_pAudioData, nullptr) << asset;
    EXPECT_LE(items[static_cast<size_t>(asset)]->m_mixerBuffer, 0) << asset;
  }
}

TEST_F(AudioGroups, ALoadedGroupPlaysAndItsLoadRaisesOneEvent) {
  Start(GroupGame());
  consoles.debug.messages.clear();
  // Playing a sound of an unloaded group answers -1 and prints the sound's name with its group.
  EXPECT_EQ(CallReal("audio_play_sound", {kFirst, 1, 0}), -1.0);
  EXPECT_EQ(consoles.debug.All(), "snd_a: Audio Group 1 is not loaded\n");

  WriteGroupFile(1, GroupOneFile());
  EXPECT_EQ(CallReal("audio_group_load", {1}), 1.0);
  EXPECT_TRUE(DebugPrinted("Audio group 1 -> Loading...\n"));
  // Loading until the next tick sees the thread ended: a second load is refused, and so are plays.
  EXPECT_EQ(CallReal("audio_group_load", {1}), 0.0);
  EXPECT_EQ(CallReal("audio_group_is_loaded", {1}), 0.0);
  EXPECT_EQ(CallReal("audio_play_sound", {kSecond, 1, 0}), -1.0);
  // Nothing is posted while the load runs; the event comes with the tick that sees the thread end.
  EXPECT_EQ(g_pHttpHead, nullptr);

  ASSERT_TRUE(TickUntilLoaded(1));
  EXPECT_TRUE(DebugPrinted("Audio group 1 -> Loaded\n"));
  EXPECT_EQ(CallReal("audio_group_load_progress", {1}), 100.0);
  EXPECT_EQ(CallReal("audio_group_load", {1}), 0.0);
  // Exactly one event, number 72, whose map stores the values with their prefixes, as
  // "s:audiogroup_load" and "r:1".
  EXPECT_EQ(PostedEvents(), (std::vector<std::pair<int, std::map<std::string, std::string>>>{
                                {72, {{"type", "s:audiogroup_load"}, {"group_id", "r:1"}}}}));
  Audio_Tick();
  EXPECT_EQ(PostedEvents().size(), 1u);  // once per completed load

  // The loaded group's three sounds now have mixer buffers, made from the images of
  // audiogroup1.dat.
  for (int asset : {kFirst, kSecond, kThird}) EXPECT_GT(items[static_cast<size_t>(asset)]->m_mixerBuffer, 0) << asset;
  const double handle = CallReal("audio_play_sound", {kFirst, 1, 0});
  EXPECT_GE(handle, 400001.0);
  EXPECT_EQ(CallReal("audio_is_playing", {handle}), 1.0);
  // The other group is untouched.
  EXPECT_EQ(CallReal("audio_group_is_loaded", {2}), 0.0);
  EXPECT_EQ(items[kOther]->m_pAudioData, nullptr);
}

TEST_F(AudioGroups, MissingAndDamagedGroupFilesAreRefused) {
  Start(GroupGame());
  consoles.debug.messages.clear();
  // With no audiogroup2.dat, the load is refused at once with 0 and the group stays unloaded.
  EXPECT_EQ(CallReal("audio_group_load", {2}), 0.0);
  EXPECT_TRUE(DebugPrinted("Failed to load audiogroup2.dat\n"));
  EXPECT_EQ(CallReal("audio_group_is_loaded", {2}), 0.0);

  const std::vector<uint8_t> good = GroupOneFile();
  // AUDO's body begins with its entry count; the first entry's offset follows at body + 4 and the
  // second's at body + 8.
  const auto audo = ChunkBody(good, "AUDO");
  const uint32_t firstEntry = ImageRead<uint32_t>(good.data(), audo.first + 4);
  // Copies the good file with one 4-byte value overwritten at `at`.
  auto with = [&](size_t at, uint32_t value) {
    std::vector<uint8_t> bad = good;
    std::memcpy(&bad[at], &value, 4);
    return bad;
  };
  // The tag "AUDI" as four bytes in file order, one letter off AUDO.
  uint32_t notAudo = 0;
  std::memcpy(&notAudo, "AUDI", 4);
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  };
  // Offset 8 holds the first chunk's tag and 12 its size, so 12 bytes end before the size; a size
  // equal to the whole file cannot fit after byte 16; the entry length is the first word at the
  // first entry's offset.
  const Case cases[] = {
      {"tag", with(8, notAudo)},
      {"size 0", with(12, 0)},
      {"size past the end", with(12, static_cast<uint32_t>(good.size()))},
      {"shorter than the chunk head", std::vector<uint8_t>(good.begin(), good.begin() + 12)},
      {"entry count", with(static_cast<size_t>(audo.first), 0x7FFFFFFF)},
      {"entry offset", with(static_cast<size_t>(audo.first) + 8, static_cast<uint32_t>(good.size()))},
      {"entry length", with(firstEntry, static_cast<uint32_t>(good.size()))},
      {"empty file", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case overwrites audiogroup1.dat, so every load reads the damaged copy.
    WriteGroupFile(1, c.file);
    consoles.debug.messages.clear();
    // Each damage is caught while the group is still eUnloaded, and no group-1 sound gets data.
    EXPECT_EQ(CallReal("audio_group_load", {1}), 0.0);
    EXPECT_TRUE(DebugPrinted("Format error loading audiogroup1.dat\n")) << consoles.debug.All();
    EXPECT_EQ(g_AudioGroups.GetGroup(1)->LoadState(), CAudioGroup::eUnloaded);
    for (int asset : {kFirst, kSecond, kThird}) EXPECT_EQ(items[static_cast<size_t>(asset)]->m_pAudioData, nullptr);
  }
  // A tick after the refusals posts no event, because no load completed.
  Audio_Tick();
  EXPECT_EQ(g_pHttpHead, nullptr);
  // The good file still loads afterwards.
  LoadGroupOne();
}

TEST_F(AudioGroups, UnloadWaitsForTheGroupsVoicesToStop) {
  Start(GroupGame());
  LoadGroupOne();
  // Two voices of group 1 and one of group 0.
  const double a = CallReal("audio_play_sound", {kFirst, 1, 1});
  const double b = CallReal("audio_play_sound", {kSecond, 1, 1});
  const double other = CallReal("audio_play_sound", {kDefault, 1, 1});
  consoles.debug.messages.clear();

  // The unload answers 1 and soft-stops only group 1's voices, setting their countdown to 1, while
  // the group already reports unloaded and 0 percent.
  EXPECT_EQ(CallReal("audio_group_unload", {1}), 1.0);
  EXPECT_EQ(consoles.debug.All(), "Audio group 1 -> Unloading...\n");
  EXPECT_EQ(VoiceOf(static_cast<int>(a))->m_stopCountdown, 1);
  EXPECT_EQ(VoiceOf(static_cast<int>(b))->m_stopCountdown, 1);
  EXPECT_EQ(VoiceOf(static_cast<int>(other))->m_stopCountdown, 0);
  EXPECT_EQ(CallReal("audio_group_is_loaded", {1}), 0.0);
  EXPECT_EQ(CallReal("audio_group_load_progress", {1}), 0.0);

  // A soft stop ends the voice on the second tick; the third tick sees the group silent.
  for (int tick = 1; tick <= 2; ++tick) {
    Audio_Tick();
    EXPECT_EQ(g_AudioGroups.GetGroup(1)->LoadState(), CAudioGroup::eUnloading) << tick;
    // While the group is unloading, both a second unload and a new load are refused.
    EXPECT_EQ(CallReal("audio_group_unload", {1}), 0.0);
    EXPECT_EQ(CallReal("audio_group_load", {1}), 0.0);
  }
  // The group-0 voice still plays, so group 0 is not silent.
  EXPECT_FALSE(Audio_AllGroupSoundsStopped(0));
  Audio_Tick();
  // Only after group 1's voices have stopped is the group unloaded, with buffers set to -1 and the
  // data released.
  EXPECT_EQ(g_AudioGroups.GetGroup(1)->LoadState(), CAudioGroup::eUnloaded);
  EXPECT_TRUE(DebugPrinted("Audio group 1 -> Unloaded\n"));
  for (int asset : {kFirst, kSecond, kThird}) {
    EXPECT_EQ(items[static_cast<size_t>(asset)]->m_mixerBuffer, -1) << asset;
    EXPECT_EQ(items[static_cast<size_t>(asset)]->m_pAudioData, nullptr) << asset;
  }
  EXPECT_TRUE(VoiceOf(static_cast<int>(other))->m_active);
  EXPECT_EQ(CallReal("audio_play_sound", {kFirst, 1, 0}), -1.0);

  // Loaded again, the sounds are prepared again and play.
  LoadGroupOne();
  EXPECT_GT(items[kFirst]->m_mixerBuffer, 0);
  EXPECT_GE(CallReal("audio_play_sound", {kFirst, 1, 0}), 400001.0);
}

TEST_F(AudioGroups, ProgressCountsWholeSounds) {
  Start(GroupGame());
  CAudioGroup* group = g_AudioGroups.GetGroup(1);
  // The state is forced and the count is stepped by hand, one whole sound at a time.
  group->SetLoadState(CAudioGroup::eLoading);
  EXPECT_EQ(CallReal("audio_group_load_progress", {1}), 0.0);
  // The percent is whole: 1 of 3 sounds gives 33, and 2 gives 66 rather than 67, so the fraction
  // is cut, not rounded; 3 gives 100.
  for (double expected : {33.0, 66.0, 100.0}) {
    group->IncLoadCount();
    EXPECT_EQ(CallReal("audio_group_load_progress", {1}), expected);
  }
  // An unloading group reports 0, whatever its count.
  group->SetLoadState(CAudioGroup::eUnloading);
  EXPECT_EQ(CallReal("audio_group_load_progress", {1}), 0.0);
  group->SetLoadState(CAudioGroup::eUnloaded);
}

TEST_F(AudioGroups, StopAllAndGainReachOnlyTheGroup) {
  Start(GroupGame());
  LoadGroupOne();
  const double a = CallReal("audio_play_sound", {kFirst, 1, 1});
  const double other = CallReal("audio_play_sound", {kDefault, 1, 1});

  // Gain 0.5 with time 0 sets the gain of every group-1 sound at once and leaves groups 0 and 2 at
  // 1.
  CallNoResult("audio_group_set_gain", {1, 0.5, 0});
  for (int asset : {kFirst, kSecond, kThird}) EXPECT_FLOAT_EQ(items[static_cast<size_t>(asset)]->m_gain, 0.5f);
  EXPECT_FLOAT_EQ(items[kDefault]->m_gain, 1.0f);
  EXPECT_FLOAT_EQ(items[kOther]->m_gain, 1.0f);
  // A timed change fades each asset.
  CallNoResult("audio_group_set_gain", {1, 1.0, 1000});
  // The timed change gives group 1's sounds a fade end time, while group 0's stays 0.
  EXPECT_GT(items[kFirst]->m_fadeEndTime, 0);
  EXPECT_EQ(items[kDefault]->m_fadeEndTime, 0);

  // Stopping all is a soft stop of this group's voices only, and the group stays loaded.
  CallNoResult("audio_group_stop_all", {1});
  EXPECT_EQ(VoiceOf(static_cast<int>(a))->m_stopCountdown, 1);
  EXPECT_EQ(VoiceOf(static_cast<int>(other))->m_stopCountdown, 0);
  EXPECT_EQ(CallReal("audio_group_is_loaded", {1}), 1.0);
}

TEST_F(AudioGroups, WithAudioOffTheRowsLeaveTheResult) {
  // Set before Start, so the audio system starts with audio off.
  g_fNoAudio = true;
  Start(GroupGame());
  WriteGroupFile(1, GroupOneFile());
  // Each built-in runs with audio off; the test checks only that they run and that group 1 stays
  // unloaded, even with its file present.
  for (const char* row : {"audio_group_load", "audio_group_unload", "audio_group_is_loaded",
                          "audio_group_load_progress", "audio_group_name", "audio_group_stop_all"})
    CallNoResult(row, {1});
  CallNoResult("audio_group_set_gain", {1, 0.5, 0});
  EXPECT_EQ(g_AudioGroups.GetGroup(1)->LoadState(), CAudioGroup::eUnloaded);
}

TEST_F(AudioGroups, ShutdownWithALoadRunningWaitsForTheThread) {
  Start(GroupGame());
  WriteGroupFile(1, GroupOneFile());
  ASSERT_EQ(CallReal("audio_group_load", {1}), 1.0);
  // Ending the audio system while the load thread runs waits for the thread; afterwards no groups
  // remain.
  SND_End();
  EXPECT_EQ(g_AudioGroups.Count(), 0);
}

TEST_F(AudioGroups, DamagedAgrpChunksAreLoadErrors) {
  datafile::Writer w;
  datafile::WriteHeader(w, Header());
  datafile::WriteOptions(w, datafile::OptionsDesc{.newAudio = true});
  datafile::WriteAudioGroups(w, {"audiogroup_default", "music"});
  const std::vector<uint8_t> file = w.Finish();
  // The unchanged file loads, so each failure below comes from its one change.
  ASSERT_TRUE(Load(file));
  const auto agrp = ChunkBody(file, "AGRP");
  // Each reload starts from a reset world with g_UseNewAudio set, as the first load had it.
  auto reload = [&](const std::vector<uint8_t>& bytes) {
    ResetLoaderWorld();
    g_UseNewAudio = true;
    return Load(bytes);
  };
  // Every entry and name offset pushed past the image.
  int pushed = 0;
  // OffsetPositions gives the positions where the writer stored offsets; only those inside the
  // AGRP body are pushed.
  for (uint32_t at : w.OffsetPositions()) {
    if (at < agrp.first || at >= agrp.second) continue;
    SCOPED_TRACE(at);
    std::vector<uint8_t> bad = file;
    const uint32_t past = static_cast<uint32_t>(file.size());
    std::memcpy(&bad[at], &past, 4);
    EXPECT_FALSE(reload(bad));
    ++pushed;
  }
  // Two groups, each with an entry offset and a name offset, give 4.
  EXPECT_EQ(pushed, 4);
  // A count the body cannot hold, and a name that runs to the end of the image without its NUL.
  std::vector<uint8_t> count = file;
  // The fourth byte of the count at the body's start becomes 0x7F, which asks for far more entries
  // than the body holds.
  count[static_cast<size_t>(agrp.first) + 3] = 0x7F;
  EXPECT_FALSE(reload(count));
  std::vector<uint8_t> unended = file;
  const uint32_t entry = ImageRead<uint32_t>(file.data(), agrp.first + 4);
  const uint32_t last = static_cast<uint32_t>(file.size()) - 1;
  unended[last] = 'x';
  // The first word of the first entry now points at the last byte, which is set to 'x', so the
  // name runs off the end of the image.
  std::memcpy(&unended[entry], &last, 4);
  EXPECT_FALSE(reload(unended));

  // Reported to stderr and loaded with the second argument false, the same bad count ends the
  // process with a message naming AGRP at its body offset.
  EXPECT_DEATH(
      {
        ReportToStderr();
        ResetLoaderWorld();
        g_UseNewAudio = true;
        Load(count, false);
      },
      "Error on load\nAGRP at offset " + std::to_string(agrp.first));
}

}  // namespace
