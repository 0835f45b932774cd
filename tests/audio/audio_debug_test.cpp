// The rows of the audio debug overlay.
#include "audio/mixer/audio_debug.h"
#include "mixer_fixture.h"

using AudioDebugTest = MixerContextTest;

// Rows are expected only for sources that were played, in creation order: the paused one with its
// two queued buffers, then the stopped one, whose row shows no buffer.
TEST_F(AudioDebugTest, RowsShowStateBuffersGainAndQueue) {
  ALuint fresh = NewSource();
  ALuint paused = NewSource();
  ALuint stopped = NewSource();
  ALuint buffers[2] = {NewBuffer(samples, 40), NewBuffer(samples, 40)};  // 20 frames each
  alBufferDebugName(buffers[0], "laser");
  alSourceQueueBuffers(paused, 2, buffers);
  alSourcePlay(paused);
  alSourcePause(paused);
  // Writing the mixer's record directly sets the offset and gain that the row must report.
  Source(paused)->sampleOffset = 5;
  Source(paused)->lastGain = 0.50001f;
  alSourcePlay(stopped);
  alSourceStop(stopped);

  std::vector<AudioDebugRow> rows = AudioDebugRows(context);
  ASSERT_EQ(rows.size(), 2u);  // the fresh source has no row
  EXPECT_NE(rows[0].sourceId, fresh);
  const AudioDebugRow& p = rows[0];
  EXPECT_EQ(p.sourceId, paused);
  EXPECT_EQ(p.colour, 0xFF00FFFFu);
  EXPECT_EQ(p.bufferId, static_cast<int>(buffers[0]));
  EXPECT_STREQ(p.bufferName, "laser");
  EXPECT_EQ(p.queued, 2);
  EXPECT_EQ(p.gain, 32768);  // 0.50001 x 65536 truncated
  EXPECT_EQ(p.sampleOffset, 5);
  ASSERT_EQ(p.queue.size(), 2u);
  EXPECT_EQ(p.queue[0].bufferId, buffers[0]);
  EXPECT_EQ(p.queue[0].marker, 25);  // 5 of 20 frames
  EXPECT_EQ(p.queue[1].marker, -1);
  const AudioDebugRow& s = rows[1];
  // A stopped source reports no current buffer, the name "none" and an empty queue.
  EXPECT_EQ(s.colour, 0xFF0000FFu);
  EXPECT_EQ(s.bufferId, -1);
  EXPECT_STREQ(s.bufferName, "none");
  EXPECT_TRUE(s.queue.empty());
}

TEST_F(AudioDebugTest, MissingVoiceHidesTheBuffer) {
  ALuint a = NewSource();
  ALuint b = NewSource();
  ALuint buffer = NewBuffer(samples, 8);
  for (ALuint id : {a, b}) {
    alSourcei(id, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcePlay(id);
  }
  // The hook reports voice 0 as absent, so the first source's row hides its buffer while the
  // second row still names it.
  g_AudioDebugVoicePresent = [](int voice) { return voice != 0; };  // the voice of source 1 is inactive
  std::vector<AudioDebugRow> rows = AudioDebugRows(context);
  // The hook is cleared before any ASSERT runs, so a failed check cannot leave it set for later
  // tests.
  g_AudioDebugVoicePresent = nullptr;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].bufferId, -1);
  EXPECT_STREQ(rows[0].bufferName, "none");
  EXPECT_EQ(rows[1].bufferId, static_cast<int>(buffer));
  EXPECT_STREQ(rows[1].bufferName, "test");
  QJAudioDrawDebug();  // draws through the overlay helpers under the context mutex
}
