// The legacy sound resources and built-ins, on a writer-made game file with the audio-system flag clear.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/legacy_sound.h"
#include "audio/sound.h"
#include "audio/sound_functions.h"
#include "audio/sound_hardware.h"
#include "audio/sound_samples.h"
#include "audio_call.h"
#include "core/stream.h"
#include "core/timing.h"
#include "gameplay/gameplay_lifecycle.h"
#include "runner/load/game_flags.h"
#include "code/error.h"
#include "sound_stream_writer.h"
#include "support/file_areas.h"
#include "support/recording_console.h"
#include "support/twin_deletion.h"

namespace {

// Builds one sound record for datafile::WriteSounds; audio is an index into the list later given
// to datafile::WriteAudio, so several sounds can share one image (every twin below uses entry 0)
// or point at an entry with no image (theme).
datafile::SoundDesc Legacy(const char* name, int kind, const char* ext, const char* file, int audio,
                           bool preload = true) {
  datafile::SoundDesc s;
  s.name = name;
  s.kind = kind;
  s.extension = ext;
  s.fileName = file;
  s.group = preload ? 1 : 0;  // the legacy preload word
  s.audioIndex = audio;
  return s;
}

// What a call reports through the non-fatal error display (the release console's text).
template <typename F>
std::string Reported(F&& call) {
  // The recording starts before the error state is reset so the whole report lands in it, and the
  // state is reset again after the call so one report cannot carry into the next; g_fNoErrorWindow
  // is set so the report comes out as console text.
  ConsoleRecording console;
  INITIALIZE_Code_Error();
  g_fNoErrorWindow = true;
  call();
  INITIALIZE_Code_Error();
  return console.release.All();
}
// rfind from position 0 is a prefix test, so this holds only when the text begins with the error
// prefix and also contains the message somewhere; an empty text never counts as a report.
bool Reports(const std::string& out, const std::string& message) {
  return out.rfind("ERROR!!! :: ", 0) == 0 && out.find(message) != std::string::npos;
}

// FileAreas::WriteBundle takes file contents as a string, so wave images are copied byte for byte
// into one.
std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

class LegacySoundTest : public AudioCallWorld {
 protected:
  void SetUp() override {
    AudioCallWorld::SetUp();
    // Registers the sound resource rows so CallReal, CallText and CallNoResult can find the
    // "sound_..." names.
    Function_AddRows(g_SoundResourceFunctionRows, SOUND_RESOURCE_FUNCTION_COUNT);
  }
  void TearDown() override {
    // savedVorn_ was captured when the fixture was built, so a test that sets g_isVorn leaves it
    // as it found it; the sound layers are reset before the base teardown so the next test starts
    // with no sounds.
    g_isVorn = savedVorn_;
    g_GameTimer = CTimingSource();
    Sound_Init();
    SND_Clear();
    AudioCallWorld::TearDown();
  }
  // A legacy game file: shot (normal), bg (background WAVE), theme (MIDI name), broken (unreadable image).
  static std::vector<uint8_t> LegacyFile() {
    datafile::Writer w;
    datafile::WriteHeader(w, Header());
    datafile::WriteOptions(w, datafile::OptionsDesc{.newAudio = false});
    datafile::WriteSounds(w, {Legacy("shot", 0, ".wav", "shot.wav", 0), Legacy("bg", 1, ".wav", "music.wav", 1),
                              Legacy("theme", 1, ".mid", "theme.mid", 2, false),
                              Legacy("broken", 0, ".wav", "broken.wav", 3)});
    // Entries follow the audioIndex values: 0 and 1 are one-second wave images, 2 has no image
    // because the MIDI-named sound plays a file found by its name, and 3 is four bytes that are
    // not a wave image.
    datafile::WriteAudio(w, {WaveImage(1.0), WaveImage(1.0), std::nullopt, std::vector<uint8_t>{1, 2, 3, 4}});
    return w.Finish();
  }
  void StartLegacy() {
    ASSERT_TRUE(Load(LegacyFile()));
    // Set after loading, so every sound row the tests call takes the legacy path.
    g_UseNewAudio = false;
    SND_Init();
    ASSERT_TRUE(Sound_Prepare());
    auto* device = dynamic_cast<ALCdevice_null*>(alcGetContextsDevice(alcGetCurrentContext()));
    ASSERT_NE(device, nullptr);
    // The null device is stopped and waited for before any call, so the tests read sound state
    // without the device mixing alongside them.
    device->StopAndWait();
  }
  bool savedVorn_ = g_isVorn;
};

TEST_F(LegacySoundTest, TheDataFileSoundsLoadAndPlay) {
  FileAreas areas;
  // Written before the game starts, since the MIDI sound "theme" is played from the .mp3 file of
  // its name in the bundle.
  areas.WriteBundle("theme.mp3", Bytes(WaveImage(1.0)));
  StartLegacy();
  ASSERT_EQ(Sound_Number(), 4);
  EXPECT_EQ(Sound_Find("theme"), 2);
  // Names are matched case-sensitively: "Theme" is not found.
  EXPECT_EQ(Sound_Find("Theme"), -1);
  EXPECT_EQ(CallText("sound_get_name", {1}), "bg");
  EXPECT_EQ(CallReal("sound_get_kind", {1}), 1.0);
  EXPECT_EQ(CallReal("sound_get_preload", {2}), 0.0);
  EXPECT_STREQ(Sound_Data(0)->m_pExtension, ".wav");

  CallNoResult("sound_play", {0});
  EXPECT_EQ(CallReal("sound_isplaying", {0}), 1.0);
  CallNoResult("sound_stop", {0});
  EXPECT_EQ(CallReal("sound_isplaying", {0}), 0.0);

  // A background WAVE sound has no voice; a MIDI name plays its .mp3 file through the music player.
  CallNoResult("sound_play", {1});
  EXPECT_EQ(CallReal("sound_isplaying", {1}), 0.0);
  CallNoResult("sound_loop", {2});
  EXPECT_EQ(std::string(Music_LoadedPath()), areas.bundle() + "theme.mp3");
  EXPECT_EQ(CallReal("sound_isplaying", {2}), 1.0);
  CallNoResult("sound_stop_all");
  EXPECT_EQ(CallReal("sound_isplaying", {2}), 0.0);
  // An index past the four loaded sounds answers "not playing".
  EXPECT_EQ(CallReal("sound_isplaying", {99}), 0.0);
}

TEST_F(LegacySoundTest, AnUnreadableImageIsReportedOnceAndPlaysNothing) {
  ConsoleRecording console;
  StartLegacy();
  EXPECT_NE(console.debug.All().find("error on loading sfx\n"), std::string::npos);
  // find equal to rfind means the load message appears exactly once.
  EXPECT_EQ(console.debug.All().find("error on loading sfx\n"), console.debug.All().rfind("error on loading sfx\n"));
  CallNoResult("sound_play", {3});
  EXPECT_EQ(CallReal("sound_isplaying", {3}), 0.0);
}

TEST_F(LegacySoundTest, DeletedAndMissingSounds) {
  StartLegacy();
  EXPECT_EQ(CallReal("sound_delete", {0}), 1.0);
  // A deleted slot keeps its index but reads as undefined: no name, no existence, kind -1.
  EXPECT_EQ(CallText("sound_get_name", {0}), "<undefined>");
  EXPECT_EQ(CallReal("sound_exists", {0}), 0.0);
  EXPECT_EQ(CallReal("sound_get_kind", {0}), -1.0);
  double answer = -1;
  const std::string out = Reported([&] { answer = CallReal("sound_delete", {0}); });
  EXPECT_TRUE(Reports(out, "Trying to delete non-existing sound.")) << out;
  EXPECT_EQ(answer, 0.0);
  // Rows that look their sound up report a missing one and stop.
  for (const char* row : {"sound_play", "sound_volume", "sound_effect_chorus", "sound_3d_set_sound_position",
                          "sound_3d_set_sound_velocity"}) {
    // Four arguments are passed so every row has enough; index 7 lies past the four loaded sounds.
    const std::string report = Reported([&] { CallNoResult(row, {7, 0, 0, 0}); });
    EXPECT_TRUE(Reports(report, "Sound does not exist.")) << row << ": " << report;
  }
  // A missing file: -1, with an entry left at the end.
  EXPECT_EQ(CallReal("sound_replace", {0, 0, 0, 0}), 0.0);
  RValue add = Call("sound_add", {MakeString("nowhere.wav"), MakeReal(0), MakeReal(1)});
  EXPECT_EQ(add.val, -1.0);
  // The failed add still grew the list from 4 to 5, and the new entry at index 4 has kind -1.
  EXPECT_EQ(Sound_Number(), 5);
  EXPECT_EQ(CallReal("sound_get_kind", {4}), -1.0);
}

TEST_F(LegacySoundTest, WithTheAudioSystemTheLegacyRowsStandAside) {
  StartLegacy();
  g_UseNewAudio = true;
  EXPECT_EQ(CallReal("sound_exists", {0}), 0.0);  // the audio system has no sounds
  EXPECT_EQ(CallReal("sound_get_kind", {0}), 0.0);  // the legacy sound's kind, whichever system
  CallNoResult("sound_play", {0});
  RValue add = Call("sound_add", {MakeString("x.wav"), MakeReal(0), MakeReal(1)});
  EXPECT_EQ(KindOf(&add), static_cast<uint32_t>(VALUE_UNDEFINED));
  // The position row stays silent under the audio system, while the velocity row still reports the
  // missing sound.
  EXPECT_EQ(Reported([&] { CallNoResult("sound_3d_set_sound_position", {7, 0, 0, 0}); }), "");
  EXPECT_TRUE(Reports(
      Reported([&] { CallNoResult("sound_3d_set_sound_velocity", {7, 0, 0, 0}); }),
      "Sound does not exist."));
}

TEST_F(LegacySoundTest, FadesRampTheSampleAndKeepTheStoredVolume) {
  StartLegacy();
  g_isVorn = true;
  // The fade is timed in frames: at 60 frames a second the 1000 ms fade gives the voice 62 steps,
  // and after 62 ticks its volume reaches 0.
  g_GameTimer.SetFrameRate(60.0);
  CallNoResult("sound_play", {0});
  Sound_Tick();
  CallNoResult("sound_fade", {0, 0, 1000});
  SoundVoice* voice = SND_Voice(Sound_Data(0)->GetSoundId());
  ASSERT_NE(voice, nullptr);
  EXPECT_EQ(voice->stepsLeft, 62);
  for (int frame = 0; frame < 62; ++frame) Sound_Tick();
  EXPECT_NEAR(voice->volume, 0.0f, 1e-4);
  // The fade moves only the voice's volume; the sound's stored volume stays 1.0 until sound_volume
  // changes both.
  EXPECT_EQ(Sound_Data(0)->m_volume, 1.0);
  CallNoResult("sound_volume", {0, 0.5});
  Sound_Tick();
  EXPECT_EQ(Sound_Data(0)->m_volume, 0.5);
  EXPECT_NEAR(voice->volume, 0.5f, 1e-4);
}

TEST_F(LegacySoundTest, ARestoreOfADiscardedSoundAddsANewSample) {
  StartLegacy();
  const int first = Sound_Data(0)->GetSoundId();
  CallNoResult("sound_discard", {0});
  // Discarding frees the sample and leaves the id at -1.
  EXPECT_EQ(Sound_Data(0)->m_soundId, -1);
  CallNoResult("sound_play", {0});  // restores on use
  // Each restore, whether implicit on play or explicit, allocates a new sample whose id is above
  // the previous one.
  EXPECT_GT(Sound_Data(0)->m_soundId, first);
  const int second = Sound_Data(0)->m_soundId;
  CallNoResult("sound_restore", {0});
  EXPECT_GT(Sound_Data(0)->m_soundId, second);
}

TEST_F(LegacySoundTest, AddedMusicIsNamedByItsPathAndPlaysTheLowerCasedFile) {
  FileAreas areas;
  areas.WriteBundle("music/theme.mp3", Bytes(WaveImage(1.0)));  // bundle names are lower case
  areas.WriteBundle("theme.mp3", Bytes(WaveImage(1.0)));
  StartLegacy();
  RValue add = Call("sound_add", {MakeString("music/Theme.mp3"), MakeReal(1), MakeReal(1)});
  // Index 4 follows the four sounds from the file.
  ASSERT_EQ(add.val, 4.0);
  EXPECT_EQ(CallText("sound_get_name", {4}), "music/Theme.mp3");
  // The name keeps the path and case as given, the file name keeps only the last part, and
  // playback looks for its lower-cased form at the bundle root, not under music/.
  EXPECT_STREQ(Sound_Data(4)->m_pFileName, "Theme.mp3");
  CallNoResult("sound_play", {4});
  EXPECT_EQ(std::string(Music_LoadedPath()), areas.bundle() + "theme.mp3");
  EXPECT_EQ(CallReal("sound_isplaying", {4}), 1.0);
  // A file of MP3 data cannot be decoded: nothing plays.
  areas.WriteBundle("other.mp3", std::string("\xFF\xFB\x90\x00 frame", 9));
  // other.wav exists too, yet after the replace nothing plays.
  areas.WriteBundle("other.wav", Bytes(WaveImage(1.0)));
  ASSERT_EQ(Call("sound_replace", {MakeReal(4), MakeString("other.mp3"), MakeReal(1), MakeReal(1)}).val, 1.0);
  CallNoResult("sound_play", {4});
  EXPECT_EQ(CallReal("sound_isplaying", {4}), 0.0);
}

std::vector<uint8_t> SoundStream(int version, bool data, int cut = 0) {
  const std::vector<uint8_t> wave = WaveImage(0.01);
  // With data false a null image is passed, so the stream carries no sample; cut is passed through
  // to SoundStreamBytes.
  return SoundStreamBytes(version, data ? &wave : nullptr, static_cast<size_t>(cut));
}

bool ReadSound(const std::vector<uint8_t>& bytes, CSound* sound) {
  CStream s(0);
  s.Write(bytes.data(), static_cast<int>(bytes.size()));
  // Writing leaves the position at the end, so the stream is rewound for LoadFromStream to read
  // from the first byte.
  s.SetPosition(0);
  return sound->LoadFromStream(&s);
}

TEST(LegacySoundStream, ReadsBothVersionsAndRefusesOthersAndCuts) {
  // Versions 600 and 800 must both give the same fields; 700 is refused, and so is every cut
  // stream.
  for (int version : {600, 800}) {
    CSound sound;
    ASSERT_TRUE(ReadSound(SoundStream(version, true), &sound)) << version;
    EXPECT_STREQ(sound.m_pFileName, "shot.wav");
    ASSERT_NE(sound.m_pData, nullptr);
    EXPECT_EQ(static_cast<size_t>(sound.m_pData->GetSize()), WaveImage(0.01).size());
    EXPECT_EQ(sound.m_effects, 3);
    EXPECT_EQ(sound.m_volume, 0.25);
    EXPECT_EQ(sound.m_pan, -0.5);
    EXPECT_FALSE(sound.m_preload);
  }
  CSound sound;
  // A stream without a sample still reads, leaving m_pData null.
  EXPECT_TRUE(ReadSound(SoundStream(800, false), &sound));
  EXPECT_EQ(sound.m_pData, nullptr);
  EXPECT_FALSE(ReadSound(SoundStream(700, true), &sound));
  const size_t whole = SoundStream(800, true).size();
  for (int cut : {1, 8, 30, static_cast<int>(whole) - 10})
    EXPECT_FALSE(ReadSound(SoundStream(800, true, cut), &sound)) << cut;
}

TEST_F(LegacySoundTest, ADamagedLegacySoundChunkIsALoadError) {
  const std::vector<uint8_t> file = LegacyFile();
  const auto sond = ChunkBody(file, "SOND");
  std::vector<uint8_t> bad = file;
  const uint32_t past = static_cast<uint32_t>(file.size()) + 4;
  // The second word of the SOND chunk body is overwritten with an offset four bytes past the end
  // of the file; loading must fail.
  std::memcpy(&bad[static_cast<size_t>(sond.first) + 4], &past, 4);
  EXPECT_FALSE(Load(bad));
  // Clears the loader between the two loads so the second starts fresh.
  ResetLoaderWorld();
  std::vector<uint8_t> badCount = file;
  // Byte 3 of the chunk's first word becomes 0x7F, which on a little-endian layout makes that word
  // enormous; loading must fail.
  badCount[static_cast<size_t>(sond.first) + 3] = 0x7F;
  EXPECT_FALSE(Load(badCount));
}

TEST_F(LegacySoundTest, SoundsOfOneNameAreDeletedInAnyOrder) {
  datafile::Writer w;
  datafile::WriteHeader(w, Header());
  datafile::WriteOptions(w, datafile::OptionsDesc{.newAudio = false});
  // Three sounds share the name snd_twin, at indices 0, 1 and 3, with snd_other at 2; WriteAudio
  // gets one image, which all four use.
  datafile::WriteSounds(
      w, {Legacy("snd_twin", 0, ".wav", "a.wav", 0), Legacy("snd_twin", 0, ".wav", "b.wav", 0),
          Legacy("snd_other", 0, ".wav", "c.wav", 0), Legacy("snd_twin", 0, ".wav", "d.wav", 0)});
  datafile::WriteAudio(w, {WaveImage(1.0)});
  const std::vector<uint8_t> file = w.Finish();
  ExpectTwinsDeletedInAnyOrder(
      {.load =
           [&] {
             ResetLoaderWorld();
             ASSERT_TRUE(Load(file));
             g_UseNewAudio = false;
             int index = -1;
             // The rows are registered only when sound_delete cannot be found, so they are never
             // added twice.
             if (!Code_Function_Find("sound_delete", &index))
               Function_AddRows(g_SoundResourceFunctionRows, SOUND_RESOURCE_FUNCTION_COUNT);
           },
       .remove = [](int i) { return CallReal("sound_delete", {static_cast<double>(i)}) == 1; },
       .find = Sound_Find},
      "snd_twin", {0, 1, 3}, "snd_other", 2);
}

}  // namespace

// The sound actions reach the system the game data file chose: here the legacy layer, by the sound's record.
TEST_F(LegacySoundTest, TheSoundActionsPlayThroughTheLegacyLayer) {
  StartLegacy();
  // Registers the action rows next to the sound rows the fixture added.
  InitActionFunctions();
  CallNoResult("action_sound", {0, 0});
  EXPECT_EQ(CallReal("action_if_sound", {0}), 1.0);
  // The legacy layer plays the sound by its file name and its current sample id.
  EXPECT_TRUE(SND_IsPlaying("shot.wav", Sound_Data(0)->GetSoundId()));
  CallNoResult("action_end_sound", {0});
  EXPECT_EQ(CallReal("action_if_sound", {0}), 0.0);
  EXPECT_TRUE(Reports(Reported([&] { CallNoResult("action_sound", {9, 1}); }), "Trying to play non-existing sound."));
  EXPECT_TRUE(Reports(Reported([&] { CallNoResult("action_end_sound", {9}); }), "Trying to stop non-existing sound."));
  // For a missing sound, action_if_sound only answers 0 and reports nothing, unlike the play and
  // stop actions.
  EXPECT_EQ(Reported([&] { EXPECT_EQ(CallReal("action_if_sound", {9}), 0.0); }), "");
}
