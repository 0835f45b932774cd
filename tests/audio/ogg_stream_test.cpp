// Ogg sounds through the streaming threads, driven pass by pass: voice mapping, looping, seeking, pausing,
// suspension, stops, errors, whole-sound decoding and the Ogg answers of the sound queries.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/audio_control.h"
#include "data/load_save.h"
#include "ogg_world.h"
#include "support/file_areas.h"

namespace {

// Fixture for Ogg voices played through the streaming threads; `Pass` runs one step of the
// threads, and `Consume` moves the output device on, so each test controls exactly when buffers
// are filled and played.
class OggStream : public OggWorld {
 protected:
  // Asset 0: sine_stereo (kind 102), asset 1: loop_short (kind 102), asset 2: sine_stereo decoded at load
  // (kind 103), asset 3: a WAVE sound, asset 4: ramp_mono (22,050 Hz) decoded at load.
  void StartMemorySounds() {
    // The last argument of `OggSound` is the audio index, so entries 0 and 2 both decode data
    // image 0 (`sine_stereo`), entry 1 uses image 1, and `ramp_mono` uses image 3, the fourth
    // image in the list.
    Start(SoundFile(
        {OggSound("sine_stereo", 102, 0), OggSound("loop_short", 102, 1), OggSound("sine_stereo", 103, 0),
         Wave("plain", 2), OggSound("ramp_mono", 103, 3)},
        {OggFixture("sine_stereo"), OggFixture("loop_short"), WaveImage(0.5), OggFixture("ramp_mono")}));
  }
  // Finds the Ogg channel through the voice's source index, so it only works while
  // `VoiceOf(handle)` still finds the voice.
  static SOggChannel* ChannelOf(int handle) {
    return g_OggAudio.GetOggChannel(VoiceOf(handle)->m_sourceIndex, -1);
  }
};

// Six looping plays take sources 0 to 5, and the test checks that the last one is bound both ways:
// the thread channel names source 5, and the voice is marked as driven by Ogg.
TEST_F(OggStream, VoiceStreamsOnItsThreadChannelAndSource) {
  StartMemorySounds();
  int handles[6];
  // The second argument of `Audio_PlaySound` is the priority and the third the loop flag, as the
  // looping and priority tests below use them.
  for (int& h : handles) h = Audio_PlaySound(0, 1, 1);
  CNoise* voice = VoiceOf(handles[5]);
  ASSERT_NE(voice, nullptr);
  ASSERT_EQ(voice->m_sourceIndex, 5);
  EXPECT_TRUE(voice->m_oggDriven);
  int channel = -1;
  COggThread* thread = g_OggAudio.GetThreadForChannel(5, &channel);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(thread->Index(), 1);
  EXPECT_EQ(channel, 1);
  EXPECT_EQ(thread->Channel(1)->source, g_pAudioSources[5]);
  EXPECT_EQ(thread->Channel(1)->voice, 5);

  // One pass is enough for the thread to take up the play, queue two buffers and start the source.
  Pass();
  EXPECT_EQ(SourceInt(5, AL_SOURCE_STATE), AL_PLAYING);
  EXPECT_EQ(SourceInt(5, AL_BUFFERS_QUEUED), 2);
  // The first two buffers are the stream's first 16384 samples.
  const std::vector<int16_t> reference = OggReference("sine_stereo");
  const std::vector<int16_t> queued = QueuedPcm(g_pAudioSources[5]);
  // 16384 samples are two buffers of 8192 interleaved 16-bit samples, which is 4096 stereo frames
  // each.
  ASSERT_EQ(queued.size(), 16384u);
  EXPECT_TRUE(std::equal(queued.begin(), queued.end(), reference.begin()));
  // A kind 102 sound never gets a mixer buffer of its own.
  EXPECT_LE(items[0]->m_mixerBuffer, 0);
}

// `loop_short` is shorter than one buffer, so the loop has to be copied into a buffer several
// times.
TEST_F(OggStream, ShortLoopFillsEachBufferWithRepeatedCopies) {
  StartMemorySounds();
  const int handle = Audio_PlaySound(1, 1, 1);
  Pass();
  const ALuint source = Audio_VoiceSource(VoiceOf(handle));
  const std::vector<int16_t> reference = OggReference("loop_short");
  ASSERT_EQ(reference.size(), 3000u);
  // The first 16384 samples hold five whole copies of the 3000-sample loop (15000 samples) plus
  // the first 1384 samples of a sixth copy.
  EXPECT_EQ(QueuedPcm(source), Looped(reference, 0, 16384));
  // Refills carry on from where the loop stood.
  Consume(8192);
  Pass();
  EXPECT_GE(ChannelOf(handle)->buffersRecycled.load(), 1);
  const std::vector<int16_t> refilled = BufferPcm(ChannelOf(handle)->buffers[0]);
  // The refill continues at looped sample 16384, and 16384 % 3000 = 1384, so it begins 1384
  // samples into the loop.
  EXPECT_EQ(refilled, Looped(reference, 16384, 8192));
}

TEST_F(OggStream, SeekingAPausedStreamRefillsItAndKeepsItPaused) {
  StartMemorySounds();
  const int handle = Audio_PlaySound(0, 1, 0);
  Pass();
  const ALuint source = Audio_VoiceSource(VoiceOf(handle));
  Audio_PauseSound(handle);
  EXPECT_EQ(SourceState(source), AL_PAUSED);
  // Half a second of `sine_stereo` is 22050 frames, which is 44100 interleaved samples; that is
  // the offset the queued PCM is expected to start from.
  Audio_SetTrackPos(handle, 0.5f);
  Pass();
  EXPECT_EQ(SourceState(source), AL_PAUSED);
  const std::vector<int16_t> reference = OggReference("sine_stereo");
  EXPECT_EQ(QueuedPcm(source),
            std::vector<int16_t>(reference.begin() + 44100, reference.begin() + 44100 + 16384));
  EXPECT_NEAR(Audio_GetTrackPos(handle), 0.5f, 1e-4);
  Audio_ResumeSound(handle);
  EXPECT_EQ(SourceState(source), AL_PLAYING);
}

TEST_F(OggStream, PauseBeforeTheStreamBeganIsKept) {
  StartMemorySounds();
  const int handle = Audio_PlaySound(0, 1, 0);
  // Pausing before the first pass has to be remembered: the pass still queues its two buffers but
  // leaves the source paused.
  Audio_PauseSound(handle);  // the thread has not taken the play up yet
  Pass();
  const ALuint source = Audio_VoiceSource(VoiceOf(handle));
  EXPECT_EQ(SourceState(source), AL_PAUSED);
  EXPECT_EQ(SourceInt(VoiceOf(handle)->m_sourceIndex, AL_BUFFERS_QUEUED), 2);
  Audio_ResumeSound(handle);
  EXPECT_EQ(SourceState(source), AL_PLAYING);
}

// A stop issued before any pass: the pass clears the queue, but only the later `Tick` releases the
// voice.
TEST_F(OggStream, StopThatOvertakesItsPlayReleasesTheVoice) {
  StartMemorySounds();
  const int handle = Audio_PlaySound(0, 1, 1);
  CNoise* voice = VoiceOf(handle);
  Audio_StopSoundNoise(voice, true);
  Pass();
  EXPECT_EQ(SourceInt(voice->m_sourceIndex, AL_BUFFERS_QUEUED), 0);
  EXPECT_NE(SourceInt(voice->m_sourceIndex, AL_SOURCE_STATE), AL_PLAYING);
  EXPECT_TRUE(voice->m_active);
  // Voice release happens on the main tick, not on the streaming pass, so `m_active` only changes
  // here.
  g_OggAudio.Tick(playingsounds);
  EXPECT_FALSE(voice->m_active);
}

TEST_F(OggStream, NonLoopingStreamEndsAndReleasesItsVoice) {
  StartMemorySounds();
  // 3000 samples fill only part of the first buffer, so one buffer is queued and nothing is left
  // for a second.
  const int handle = Audio_PlaySound(1, 1, 0);  // 3000 frames: one partial buffer
  CNoise* voice = VoiceOf(handle);
  Pass();
  EXPECT_EQ(SourceInt(voice->m_sourceIndex, AL_BUFFERS_QUEUED), 1);
  // Each round plays 4096 frames and ticks until the voice is released; `PassUntil` gives up after
  // 10 seconds and then returns false.
  ASSERT_TRUE(PassUntil([&] {
    Consume(4096);
    g_OggAudio.Tick(playingsounds);
    return !voice->m_active;
  }));
  EXPECT_EQ(SourceInt(voice->m_sourceIndex, AL_BUFFERS_QUEUED), 0);
}

TEST_F(OggStream, SuspendedThreadsLeaveTheMixerAloneAndResumeWhereTheyWere) {
  StartMemorySounds();
  const int handle = Audio_PlaySound(0, 1, 1);
  const int index = VoiceOf(handle)->m_sourceIndex;
  Pass();
  Audio_Suspend();
  EXPECT_NE(consoles.debug.All().find("Ogg thread 0 suspended\n"), std::string::npos);
  // Two stereo buffers of 4096 frames each play out, so the source runs dry while its thread is
  // suspended.
  Consume(2 * 4096);  // both buffers play out
  // The passes run while suspended, so no buffer is recycled and the source stops with both
  // buffers processed.
  Pass(3);
  EXPECT_EQ(SourceInt(index, AL_BUFFERS_PROCESSED), 2);
  EXPECT_EQ(SourceInt(index, AL_SOURCE_STATE), AL_STOPPED);
  EXPECT_EQ(ChannelOf(handle)->buffersRecycled.load(), 0);

  Audio_Unsuspend();
  Pass();
  EXPECT_EQ(SourceInt(index, AL_SOURCE_STATE), AL_PLAYING);
  // One pass after unsuspending recycles both processed buffers and restarts the source.
  EXPECT_EQ(ChannelOf(handle)->buffersRecycled.load(), 2);
  const std::vector<int16_t> reference = OggReference("sine_stereo");
  // The refills carry on right after the first 16384 samples, so no audio is skipped or repeated
  // across the suspension.
  EXPECT_EQ(QueuedPcm(g_pAudioSources[static_cast<size_t>(index)]),
            std::vector<int16_t>(reference.begin() + 16384, reference.begin() + 2 * 16384));
}

TEST_F(OggStream, PauseAndResumeAnOggVoice) {
  StartMemorySounds();
  const int handle = Audio_PlaySound(0, 1, 1);
  Pass();
  const ALuint source = Audio_VoiceSource(VoiceOf(handle));
  Audio_PauseSound(handle);
  EXPECT_EQ(SourceState(source), AL_PAUSED);
  EXPECT_TRUE(Audio_SoundIsPaused(handle));
  Audio_ResumeSound(handle);
  EXPECT_EQ(SourceState(source), AL_PLAYING);
}

TEST_F(OggStream, TrackPositionWrapsWhenLoopingAndStopsAtTheLengthOtherwise) {
  StartMemorySounds();
  // The length in seconds of the 3000-frame `loop_short` at 44100 Hz, about 0.068 s.
  const float length = 3000.0f / 44100.0f;
  const int looping = Audio_PlaySound(1, 1, 1);
  const int once = Audio_PlaySound(1, 1, 0);
  Pass();
  // 8292 frames is far past both sounds' length, so the looping voice must report a wrapped
  // position and the one-shot voice its full length.
  Consume(8192 + 100);  // past the first buffer of each, far past the sound's length
  const float wrapped = Audio_GetTrackPos(looping);
  EXPECT_GE(wrapped, 0.0f);
  EXPECT_LT(wrapped, length);
  EXPECT_FLOAT_EQ(Audio_GetTrackPos(once), length);
}

TEST_F(OggStream, DecodedAtLoadHasABufferOfEveryFrame) {
  StartMemorySounds();
  struct Case {
    int asset;
    const char* fixture;
    int size, channels, frequency;
  };
  // 176400 bytes = 44100 frames × 2 channels × 2 bytes and 44100 bytes = 22050 frames × 1 × 2, so
  // each sound is one second long, matching the `Audio_SoundLength` check.
  for (const Case& c : {Case{2, "sine_stereo", 176400, 2, 44100}, Case{4, "ramp_mono", 44100, 1, 22050}}) {
    const cAudio_Sound* decoded = items[static_cast<size_t>(c.asset)];
    ASSERT_GT(decoded->m_mixerBuffer, 0) << c.fixture;
    const ALuint buffer = static_cast<ALuint>(decoded->m_mixerBuffer);
    ALint size = 0, channels = 0, bits = 0, frequency = 0;
    alGetBufferi(buffer, AL_SIZE, &size);
    alGetBufferi(buffer, AL_CHANNELS, &channels);
    alGetBufferi(buffer, AL_BITS, &bits);
    alGetBufferi(buffer, AL_FREQUENCY, &frequency);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(channels, c.channels);
    EXPECT_EQ(bits, 16);
    EXPECT_EQ(frequency, c.frequency);
    EXPECT_EQ(BufferPcm(buffer), OggReference(c.fixture));
    EXPECT_FLOAT_EQ(Audio_SoundLength(c.asset), 1.0f);
    EXPECT_NE(consoles.debug.All().find(std::string("Decoding ogg ") + c.fixture + ".ogg ...\n"),
              std::string::npos);
  }
}

TEST_F(OggStream, DecodingRefusesStreamsWithoutAUsableLength) {
  StartMemorySounds();
  const std::vector<uint8_t> whole = OggFixture("sine_stereo");
  // The headers alone (the first pages, up to the third page start) promise no frames; garbage is no
  // stream at all.
  size_t third = 0;
  // Starting at 1 skips the capture pattern of the first page at offset 0; the second match found
  // after it is where the third page begins.
  for (size_t i = 1, pages = 0; i + 4 < whole.size(); ++i)
    if (whole[i] == 'O' && whole[i + 1] == 'g' && whole[i + 2] == 'g' && whole[i + 3] == 'S' &&
        ++pages == 2) {
      third = i;
      break;
    }
  ASSERT_GT(third, 0u);
  const std::vector<uint8_t> headers(whole.begin(), whole.begin() + static_cast<long>(third));
  const std::vector<uint8_t> garbage(500, 0x5A);
  for (const std::vector<uint8_t>* bytes : {&headers, &garbage}) {
    cAudio_Sound sound;
    sound.m_compressed = true;
    sound.m_pCompressedData = bytes->data();
    sound.m_compressedLength = static_cast<int32_t>(bytes->size());
    consoles.debug.messages.clear();
    // `DecompressOgg` reports a refusal by returning 0; the debug log tells the two cases apart.
    EXPECT_EQ(g_OggAudio.DecompressOgg(&sound), 0);
    const std::string refusal = bytes == &headers ? "has an unusable length" : "opening ogg stream";
    EXPECT_NE(consoles.debug.All().find(refusal), std::string::npos) << consoles.debug.All();
  }
}

TEST_F(OggStream, MemoryCallbacksSeekFromEitherEnd) {
  const std::vector<uint8_t> data(100, 7);
  cAudio_Sound sound;
  sound.m_pCompressedData = data.data();
  sound.m_compressedLength = 100;
  SOggChannel channel;
  channel.sound = &sound;
  struct Case {
    int64_t start, offset;
    int whence;
    int result;
    int64_t position;
  };
  // A failed seek returns -1: past either end it leaves the position clamped to 0 or 100, and with
  // an unknown whence (7) it leaves the position where it was.
  const Case cases[] = {
      {0, 50, SEEK_SET, 0, 50},   {50, 10, SEEK_CUR, 0, 60},   {0, -10, SEEK_END, 0, 90},
      {0, 0, SEEK_END, 0, 100},   {0, 150, SEEK_SET, -1, 100}, {10, 5, 7, -1, 10},
      {10, -20, SEEK_CUR, -1, 0}, {0, 10, SEEK_END, -1, 100},
  };
  for (const Case& c : cases) {
    channel.readPosition = c.start;
    EXPECT_EQ(Ogg_ov_callbacks.seek_func(&channel, c.offset, c.whence), c.result)
        << c.offset << " " << c.whence;
    EXPECT_EQ(Ogg_ov_callbacks.tell_func(&channel), c.position) << c.offset << " " << c.whence;
  }
  channel.readPosition = 95;
  uint8_t out[20];
  // From position 95 of 100 bytes only 5 one-byte items are left; the second read, at the end,
  // returns 0.
  EXPECT_EQ(Ogg_ov_callbacks.read_func(out, 1, 20, &channel), 5u);
  EXPECT_EQ(Ogg_ov_callbacks.read_func(out, 1, 20, &channel), 0u);
}

TEST_F(OggStream, PlainSoundNeverStealsAnOggVoice) {
  Start(SoundFile({OggSound("sine_stereo", 102, 0), Wave("plain", 1)},
                  {OggFixture("sine_stereo"), WaveImage(0.5)}));
  // With four channels, the four Ogg plays below take every voice.
  Audio_SetNumChannels(4);
  for (int i = 0; i < 4; ++i) ASSERT_GT(Audio_PlaySound(0, 1, 1), 0);
  Pass();
  // Even at a higher priority (5), the WAVE sound gets no voice (-1), and every voice still plays
  // sound 0.
  EXPECT_EQ(Audio_PlaySound(1, 5, 0), -1);
  for (CNoise* voice : playingsounds) EXPECT_EQ(voice->m_soundId, 0);
  // An Ogg sound of higher priority may take one.
  EXPECT_GT(Audio_PlaySound(0, 5, 0), 0);
}

class OggBundleStream : public OggStream {
 protected:
  // Provides the bundle directory that the streamed sound is read from.
  FileAreas areas;
};

TEST_F(OggBundleStream, StreamedSoundPlaysFromItsBundleFileUntilTheFileGoes) {
  const std::vector<uint8_t> bytes = OggFixture("sine_stereo");
  areas.WriteBundle("sine_stereo.ogg", std::string(bytes.begin(), bytes.end()));
  // Kind 100 streams from the bundle file written just above, not from the sound file's data
  // image.
  Start(SoundFile({OggSound("sine_stereo", 100, 0)}, {std::vector<uint8_t>{0, 0, 0, 0}}));
  // The length comes from the stream once and is kept.
  EXPECT_FLOAT_EQ(Audio_SoundLength(0), 1.0f);
  const int first = Audio_PlaySound(0, 1, 0);
  Pass();
  const std::vector<int16_t> reference = OggReference("sine_stereo");
  const std::vector<int16_t> queued = QueuedPcm(Audio_VoiceSource(VoiceOf(first)));
  ASSERT_EQ(queued.size(), 16384u);
  EXPECT_TRUE(std::equal(queued.begin(), queued.end(), reference.begin()));

  std::remove((areas.bundle() + "sine_stereo.ogg").c_str());
  // The length is still reported after the file is gone, because it was read once and kept.
  EXPECT_FLOAT_EQ(Audio_SoundLength(0), 1.0f);
  const int second = Audio_PlaySound(0, 1, 0);
  CNoise* voice = VoiceOf(second);
  ASSERT_EQ(voice->m_sourceIndex, 1);
  Pass();
  consoles.debug.messages.clear();
  // The failed open is reported on the tick, prefixed with the voice's source index (1), and only
  // that voice is released.
  Audio_Tick();
  const std::string all = consoles.debug.All();
  EXPECT_NE(all.find("(1): Could not open Ogg file " + areas.bundle() + "sine_stereo.ogg\n"),
            std::string::npos)
      << all;
  EXPECT_FALSE(voice->m_active);
  EXPECT_TRUE(VoiceOf(first)->m_active);
}

}  // namespace

namespace {

TEST_F(OggStream, DestroyedStreamIsFreedOnceNoChannelPlaysIt) {
  StartMemorySounds();
  auto* stream = new cAudio_Sound();
  stream->m_compressed = true;
  stream->m_pCompressedData = items[0]->m_pCompressedData;
  stream->m_compressedLength = items[0]->m_compressedLength;
  // The test creates the stream itself and registers it, so the test can see when its slot is
  // cleared.
  mStreamSounds.push_back(stream);
  ASSERT_EQ(g_OggAudio.Play_Sound(0, stream, true, 0, 1, -1), 0);
  Pass();
  // Marking the sound destroyed while a channel still plays it must not free it; the tick below
  // keeps it registered.
  stream->m_destroyed = true;
  g_OggAudio.Tick(playingsounds);
  EXPECT_EQ(mStreamSounds.back(), stream);  // still streaming
  g_OggAudio.Stop_Sound(0);
  Pass();
  g_OggAudio.Tick(playingsounds);
  // Once the stop has passed through the thread, the next tick frees the stream and clears its
  // slot to null.
  EXPECT_EQ(mStreamSounds.back(), nullptr);
}

}  // namespace
