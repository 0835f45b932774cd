// The audio system on the null output device: loading SOND and AUDO, preparing, playing, voice stealing,
// stops, the tick, the channel count, the status event and "-noaudio".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>
#include <string>

#include "audio/audio_emitter.h"
#include "audio/audio_world.h"
#include "audio/mixer/device_null.h"
#include "audio/mixer/mixer.h"
#include "runner/async_test_world.h"
#include "core/timing.h"
#include "runner/load/chunk_iterator.h"
#include "runner/load/game_data.h"

namespace {

using datafile::SoundDesc;

TEST_F(AudioWorld, LoadingBindsEveryAssetToItsDataInPlace) {
  SoundDesc streamed = Wave("streamed", 1);
  // Kind 100 marks a sound streamed and compressed, 102 compressed only and 103 decompressed on
  // load; none of these is prepared as a WAVE.
  streamed.kind = 100;
  SoundDesc compressed = Wave("compressed", 1);
  compressed.kind = 102;
  SoundDesc decoded = Wave("decoded", 1);
  decoded.kind = 103;
  SoundDesc grouped = Wave("grouped", 0);
  grouped.group = 3;  // no AGRP chunk: every sound is in group 0
  SoundDesc beyond = Wave("beyond", 7);  // past the AUDO entry count: no data
  SoundDesc older = Wave("older", 1);
  older.kind = 1;  // older files: a positive value sets streamed and compressed
  SoundDesc later = Wave("later", 0);
  later.kind = 104;  // above 103: uncompressed
  // Two AUDO images: index 0 serves a, grouped and later, and index 1 serves the kinds; beyond's
  // index 7 has no image, and slot 1 is empty.
  Start(SoundFile({Wave("a", 0), std::nullopt, streamed, compressed, decoded, grouped, beyond, older, later},
                  {WaveImage(0.1), WaveImage(0.1)}));

  ASSERT_EQ(items.size(), 9u);
  // The empty slot gives a null asset and a null name.
  EXPECT_EQ(items[1], nullptr);
  EXPECT_EQ(names[1], nullptr);
  EXPECT_STREQ(names[0], "a");
  EXPECT_STREQ(items[0]->m_pFilename, "a.wav");
  // Assets 0, 5 and 8 point into the loaded image itself, have a buffer and sit in group 0.
  for (int i : {0, 5, 8}) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(MemoryInWad(items[i]->m_pAudioData));
    EXPECT_GT(items[i]->m_mixerBuffer, 0);
    EXPECT_EQ(items[i]->m_group, 0);
  }
  struct Flags {
    int index;
    bool streamed, compressed, decompressOnLoad;
  };
  for (const Flags& f : {Flags{2, true, true, false}, Flags{3, false, true, false}, Flags{4, false, false, true},
                         Flags{7, true, true, false}}) {
    SCOPED_TRACE(f.index);
    const cAudio_Sound* s = items[static_cast<size_t>(f.index)];
    EXPECT_EQ(s->m_streamed, f.streamed);
    EXPECT_EQ(s->m_compressed, f.compressed);
    EXPECT_EQ(s->m_decompressOnLoad, f.decompressOnLoad);
    EXPECT_LE(s->m_mixerBuffer, 0);  // never through the WAVE road
  }
  EXPECT_EQ(items[6]->m_pAudioData, nullptr);
  EXPECT_LE(items[6]->m_mixerBuffer, 0);

  // An empty slot and the id equal to the asset count name no sound.
  for (int id : {1, 9}) {
    consoles.debug.messages.clear();
    // Both ids answer 0 rather than -1 and print the id.
    EXPECT_EQ(Audio_PlaySound(id, 1, 0), 0) << id;
    EXPECT_EQ(consoles.debug.All(), "Error: no sound exists for soundid " + std::to_string(id) + "\n");
  }
}

TEST_F(AudioWorld, DamagedSoundChunksAreLoadErrors) {
  datafile::Writer w;
  datafile::WriteHeader(w, Header());
  datafile::WriteOptions(w, datafile::OptionsDesc{.newAudio = true});
  datafile::WriteSounds(w, {Wave("a", 0)});
  datafile::WriteAudio(w, {WaveImage(0.01)});
  const std::vector<uint8_t> file = w.Finish();
  ASSERT_TRUE(Load(file));
  const auto sond = ChunkBody(file, "SOND");
  const auto audo = ChunkBody(file, "AUDO");
  auto reload = [&](const std::vector<uint8_t>& bytes) {
    ResetLoaderWorld();
    g_UseNewAudio = true;
    return Load(bytes);
  };
  // Every offset the two chunks hold, pushed past the image: a load error (the extension too, which the
  // legacy reader takes).
  for (uint32_t at : w.OffsetPositions()) {
    const bool inSounds = at >= sond.first && at < sond.second;
    if (!inSounds && !(at >= audo.first && at < audo.second)) continue;
    SCOPED_TRACE(at);
    std::vector<uint8_t> bad = file;
    const uint32_t past = static_cast<uint32_t>(file.size()) + 4;
    std::memcpy(&bad[at], &past, 4);
    EXPECT_FALSE(reload(bad));
  }
  // Counts no body holds, and an audio entry longer than the image.
  for (int64_t count : {sond.first, audo.first}) {
    std::vector<uint8_t> bad = file;
    bad[static_cast<size_t>(count) + 3] = 0x7F;
    EXPECT_FALSE(reload(bad)) << count;
  }
  std::vector<uint8_t> longer = file;
  // The first audio entry's offset is at body + 4; the entry's first word is its length, which
  // 0x7F in its fourth byte makes longer than the image.
  const uint32_t audioEntry = ImageRead<uint32_t>(file.data(), audo.first + 4);
  longer[audioEntry + 3] = 0x7F;
  EXPECT_FALSE(reload(longer));

  // Reported to stderr, the bad SOND count ends the process with a message naming SOND at its body
  // offset.
  EXPECT_DEATH(
      {
        ReportToStderr();
        std::vector<uint8_t> bad = file;
        bad[static_cast<size_t>(sond.first) + 3] = 0x7F;
        ResetLoaderWorld();
        g_UseNewAudio = true;
        Load(bad, false);
      },
      "Error on load\nSOND at offset " + std::to_string(sond.first));
}

TEST_F(AudioWorld, PlaysTakeVoicesInOrderAndHandlesNeverRepeat) {
  Start(ThreeWaves());
  // Handles count up from 400001, one per play.
  const int first = Audio_PlaySound(0, 1, 1);
  EXPECT_EQ(first, 400001);
  ASSERT_EQ(playingsounds.size(), 1u);
  EXPECT_TRUE(playingsounds[0]->m_active);
  EXPECT_EQ(playingsounds[0]->m_sourceIndex, 0);
  // The first voice drives source 0 with the sound's mixer buffer, playing at once.
  EXPECT_EQ(SourceInt(0, AL_SOURCE_STATE), AL_PLAYING);
  EXPECT_EQ(SourceInt(0, AL_BUFFER), items[0]->m_mixerBuffer);
  EXPECT_EQ(SourceInt(0, AL_SOURCE_RELATIVE), 1);
  EXPECT_EQ(Audio_PlaySound(1, 1, 1), 400002);
  EXPECT_EQ(playingsounds[1]->m_sourceIndex, 1);

  // A new pool: earlier handles name nothing and new ones keep counting.
  Audio_SetNumChannels(16);
  EXPECT_TRUE(playingsounds.empty());
  EXPECT_EQ(Audio_PlaySound(2, 1, 0), 400003);
  EXPECT_EQ(VoiceOf(first), nullptr);
}

TEST_F(AudioWorld, AFullPoolStealsOnlyStrictlyLowerPriorities) {
  Start(ThreeWaves());
  ASSERT_EQ(g_MaxNumPlayingSounds, 128);
  for (int i = 0; i < 128; ++i) ASSERT_GT(Audio_PlaySound(0, 1, 1), 0) << i;
  ASSERT_EQ(playingsounds.size(), 128u);
  EXPECT_EQ(Audio_PlaySound(1, 1, 1), -1);  // equal priorities never steal

  const int stealer = Audio_PlaySound(1, 5, 1);
  ASSERT_GT(stealer, 0);
  // Priority 5 takes playingsounds[0], the first of the 128 priority-1 voices, and the pool size
  // stays 128.
  EXPECT_EQ(VoiceOf(stealer), playingsounds[0]);  // the first priority-1 voice
  EXPECT_EQ(playingsounds.size(), 128u);

  // A soft-stopped voice is the first one stolen.
  Audio_StopSound(playingsounds[7]->m_handle);
  EXPECT_EQ(playingsounds[7]->m_priority, AUDIO_SOFT_STOP_PRIORITY);
  // Voices 1 to 6 still hold priority 1, yet the new play takes voice 7, the soft-stopped one.
  EXPECT_EQ(VoiceOf(Audio_PlaySound(2, 5, 1)), playingsounds[7]);

  // With every voice at 5, none is strictly lower, so the play is refused.
  for (CNoise* v : playingsounds) v->m_priority = 5;
  EXPECT_EQ(Audio_PlaySound(2, 5, 1), -1);
}

TEST_F(AudioWorld, SoftStopIsSilentAtOnceAndStopsOnTheSecondTick) {
  Start(ThreeWaves());
  const int handle = Audio_PlaySound(0, 1, 1);
  Audio_StopSound(handle);
  CNoise* voice = playingsounds[0];
  // The soft stop zeroes the source gain at once but leaves the voice active.
  EXPECT_EQ(SourceGain(0), 0.0f);
  EXPECT_TRUE(voice->m_active);
  Audio_Tick();
  // The first tick leaves the source playing; the second stops it and clears the voice.
  EXPECT_EQ(SourceInt(0, AL_SOURCE_STATE), AL_PLAYING);
  EXPECT_TRUE(voice->m_active);
  Audio_Tick();
  EXPECT_EQ(SourceInt(0, AL_SOURCE_STATE), AL_STOPPED);
  EXPECT_FALSE(voice->m_active);
  EXPECT_EQ(voice->m_stopCountdown, 0);

  // A hard stop clears active, leaves the emitter and detaches the buffer.
  CEmitter emitter;
  Audio_PlaySound(0, 1, 1);
  // Links the voice and a local emitter both ways by hand, so the hard stop's unlinking can be
  // seen.
  voice->m_pEmitter = &emitter;
  emitter.m_noises.push_back(voice);
  Audio_StopSoundNoise(voice, true);
  EXPECT_FALSE(voice->m_active);
  EXPECT_EQ(voice->m_pEmitter, nullptr);
  EXPECT_EQ(std::count(emitter.m_noises.begin(), emitter.m_noises.end(), voice), 0);
  EXPECT_EQ(SourceInt(0, AL_BUFFER), 0);
  EXPECT_EQ(SourceInt(0, AL_SOURCE_STATE), AL_STOPPED);
}

TEST_F(AudioWorld, TheTickSetsSoundTimesVoiceTimesEmitterGainAndRunsFades) {
  Start(SoundFile({Wave("half", 0, 0.5f)}, {WaveImage(1)}));
  // Zeroed so that the tick's new timestamp can be seen.
  g_mixerTimestamp = 0;
  Audio_PlaySound(0, 1, 1);
  CNoise* voice = playingsounds[0];
  CEmitter emitter;
  emitter.m_gain = 0.5f;
  voice->m_pEmitter = &emitter;
  emitter.m_noises.push_back(voice);
  voice->m_gain = 0.5f;
  Audio_Tick();
  // The sound's volume 0.5 times the voice's gain 0.5 times the emitter's 0.5 gives 0.125.
  EXPECT_FLOAT_EQ(SourceGain(0), 0.125f);
  EXPECT_GT(g_mixerTimestamp.load(), 0);
  EXPECT_EQ(g_audioTimestamp.load(), g_mixerTimestamp.load());

  // A finished fade on the sound and one halfway on the voice: both count.
  const int64_t now = Timing_Time();
  items[0]->m_fadeStartGain = 0.5f;
  items[0]->m_fadeTargetGain = 1.0f;
  items[0]->m_fadeStartTime = now - 2000000;
  items[0]->m_fadeEndTime = now - 1000000;
  voice->m_fadeStartGain = 0.0f;
  voice->m_fadeTargetGain = 1.0f;
  voice->m_fadeStartTime = now - 10000000;
  voice->m_fadeEndTime = now + 10000000;
  Audio_Tick();
  // The sound's fade ended before now, so its gain snaps to the target 1.0 and the fade is
  // cleared.
  EXPECT_EQ(items[0]->m_gain, 1.0f);
  EXPECT_EQ(items[0]->m_fadeEndTime, 0);
  // The voice's fade is halfway between its start and end, so 0 to 1 gives about 0.5; the source
  // gets the emitter's 0.5 times that times the sound's 1.0.
  EXPECT_NEAR(voice->m_gain, 0.5f, 0.01f);
  EXPECT_NEAR(SourceGain(0), 0.5f * voice->m_gain, 1e-6);
  // Unhooks the local emitter before it goes out of scope, because the voice lives on until
  // teardown.
  emitter.m_noises.clear();
  voice->m_pEmitter = nullptr;
}

TEST_F(AudioWorld, ChannelCountRoundsUpToFourAndRebuildsThePool) {
  Start(ThreeWaves());
  struct Case {
    int asked, made;
    bool prints;
  };
  // 5 becomes 8 and 1 becomes 4; asking for 4 right after 1 leaves the count unchanged, so nothing
  // prints and the playing voice is kept, while any other change rebuilds the pool and empties it.
  for (const Case& c : {Case{5, 8, true}, Case{1, 4, true}, Case{4, 4, false}, Case{128, 128, true}}) {
    SCOPED_TRACE(c.asked);
    // A voice plays before each change, so an emptied pool shows that the pool was rebuilt.
    Audio_PlaySound(0, 1, 1);
    consoles.debug.messages.clear();
    Audio_SetNumChannels(c.asked);
    EXPECT_EQ(g_NumSources, c.made);
    EXPECT_EQ(g_MaxNumPlayingSounds, c.made);
    EXPECT_EQ(g_pAudioSources.size(), static_cast<size_t>(c.made));
    EXPECT_EQ(consoles.debug.All(),
              c.prints ? "Audio setting channel count to " + std::to_string(c.made) + "\n" : std::string());
    EXPECT_EQ(playingsounds.empty(), c.prints);
  }
}

TEST_F(AudioWorld, ASoundWhoseImageDoesNotDecodeTakesAVoiceButDoesNotStart) {
  Start(SoundFile({Wave("broken", 0)}, {std::vector<uint8_t>{'n', 'o', 't', ' ', 'w', 'a', 'v', 'e'}}));
  // An image that is not a WAVE leaves the sound without a buffer.
  EXPECT_LE(items[0]->m_mixerBuffer, 0);
  const int handle = Audio_PlaySound(0, 1, 0);
  EXPECT_EQ(handle, 400001);
  ASSERT_EQ(playingsounds.size(), 1u);
  // The play still takes a voice and a handle, but the voice never becomes active.
  EXPECT_FALSE(playingsounds[0]->m_active);
}

TEST_F(AudioWorld, AShortSoundEndsOnItsOwnAndItsVoiceIsReused) {
  Start(ThreeWaves(0.2));
  // The output is the null device, its thread stopped: stepped here block by block.
  auto* device = dynamic_cast<ALCdevice_null*>(alcGetContextsDevice(alcGetCurrentContext()));
  ASSERT_NE(device, nullptr);
  const int first = Audio_PlaySound(0, 1, 0);
  ASSERT_EQ(first, 400001);
  int blocks = 0;
  // Mixes one block at a time until the source stops, giving up after 1000 blocks.
  for (; SourceInt(0, AL_SOURCE_STATE) != AL_STOPPED && blocks < 1000; ++blocks) device->MixBlocks(1);
  ASSERT_EQ(SourceInt(0, AL_SOURCE_STATE), AL_STOPPED);
  // Blocks times frames per block must reach a fifth of the device frequency, the 0.2 s that the
  // sound lasts.
  EXPECT_GE(blocks * device->updateSize, device->frequency / 5) << "not before a fifth of a second was mixed";
  EXPECT_TRUE(playingsounds[0]->m_active);  // finished, not yet noticed
  // Once its source has stopped, the voice is reused by the next play, so the pool still holds one
  // voice and the new source plays.
  EXPECT_EQ(Audio_PlaySound(1, 1, 0), 400002);
  EXPECT_EQ(playingsounds.size(), 1u);
  EXPECT_EQ(VoiceOf(400002), playingsounds[0]);
  EXPECT_EQ(SourceInt(0, AL_SOURCE_STATE), AL_PLAYING);
}

TEST_F(AudioWorld, StatusEventAndNoAudio) {
  struct Case {
    bool noAudio;
  };
  for (const Case& c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.noAudio);
    // In the g_fNoAudio case, Start leaves g_UseNewAudio off and makes no context, plays answer -1
    // and no source is found.
    g_fNoAudio = c.noAudio;
    g_UseNewAudio = true;
    Start(ThreeWaves());
    EXPECT_EQ(g_UseNewAudio, !c.noAudio);
    EXPECT_EQ(alcGetCurrentContext() != nullptr, !c.noAudio);
    const int handle = Audio_PlaySound(0, 1, 0);
    EXPECT_EQ(handle, c.noAudio ? -1 : 400001);
    EXPECT_EQ(Audio_GetSoundSourceToPlay(0, 1) == nullptr, c.noAudio);
    Audio_Tick();

    // Either way one request is posted: event 75 with the status "available".
    Sound_ReportSystemStatus();
    ASSERT_NE(g_pHttpHead, nullptr);
    EXPECT_EQ(g_pHttpHead->m_pNext, nullptr);
    const auto* posted = static_cast<const SPostedEventData*>(g_pHttpHead->m_pUserData);
    EXPECT_EQ(posted->eventNumber, 75);
    EXPECT_EQ(MapEntries(posted->map),
              (std::map<std::string, std::string>{{"event_type", "s:audio_system_status"}, {"status", "s:available"}}));
    // Cleans up between the two cases so the second Start begins fresh.
    FINALIZE_Async_Requests();
    SND_End();
    ResetLoaderWorld();
  }
}

}  // namespace
