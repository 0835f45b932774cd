// Synchronised stream groups, driven pass by pass: adding tracks, the summed output with gains, glides and
// clamping, positions, refusals, failures and the debug view.
#include <algorithm>
#include <memory>

#include "core/rvalue.h"
#include "gfx/graphics_perf.h"
#include "ogg_world.h"

namespace {

// Fixture for synchronised groups built from in-memory sounds that the test owns, started over an
// empty sound file.
class OggSync : public OggWorld {
 protected:
  void SetUp() override {
    OggWorld::SetUp();
    Start(SoundFile({}, {}));
  }
  void TearDown() override {
    // The Ogg audio quits before `sounds_` is cleared, so no group is left holding a pointer to a
    // freed sound.
    g_OggAudio.Quit();
    sounds_.clear();
    OggWorld::TearDown();
  }
  // An in-memory Ogg sound of a fixture, owned by the test.
  cAudio_Sound* Sound(const std::string& name, float gain = 1.0f) {
    // Each byte vector sits behind its own `unique_ptr`, so the pointer taken below stays valid
    // when `data_` grows.
    data_.push_back(std::make_unique<std::vector<uint8_t>>(OggFixture(name)));
    auto sound = std::make_unique<cAudio_Sound>();
    sound->m_compressed = true;
    sound->m_pCompressedData = data_.back()->data();
    sound->m_compressedLength = static_cast<int32_t>(data_.back()->size());
    sound->m_gain = gain;
    // This name is what the debug view prints for the track.
    sound->m_pFilename = QJStrDup((name + ".ogg").c_str());
    sounds_.push_back(std::move(sound));
    return sounds_.back().get();
  }
  // Returns the track index in the group, or -1 when the group is full or does not exist.
  static int Add(int group, cAudio_Sound* sound) {
    return g_OggAudio.Play_Sound(-1, sound, true, 0, 1, group);
  }
  // Starts the group and lets one output buffer play, so the next pass refills buffer 0 with frames
  // [2F, 3F) of the group (F = 4096 for stereo).
  static void StartAndPlayOneBuffer(int group) {
    g_OggAudio.StartSyncGroup(group);
    Pass();
    ASSERT_EQ(SourceState(g_OggAudio.SyncGroup(group)->Source()), AL_PLAYING);
  }
  static std::vector<int16_t> Output(int group, int buffer) {
    return BufferPcm(g_OggAudio.SyncGroup(group)->Buffer(buffer));
  }
  // The clamp is symmetric at ±32767, so -32768 is never expected.
  static int16_t Clamp(float v) { return static_cast<int16_t>(std::clamp(v, -32767.0f, 32767.0f)); }

  std::vector<std::unique_ptr<std::vector<uint8_t>>> data_;
  std::vector<std::unique_ptr<cAudio_Sound>> sounds_;
};

TEST_F(OggSync, GroupHoldsThirtyTwoTracksAndUnknownGroupsTakeNone) {
  const int group = g_OggAudio.Create_SyncThread(true);
  ASSERT_EQ(group, 0);
  cAudio_Sound* sound = Sound("short_stereo");
  // Tracks are numbered in the order they are added, 0 to 31.
  for (int i = 0; i < 32; ++i) EXPECT_EQ(Add(group, sound), i);
  consoles.debug.messages.clear();
  EXPECT_EQ(Add(group, sound), -1);
  EXPECT_EQ(consoles.debug.All(), "Too many sounds added to sync group, not adding this one.\n");
  EXPECT_EQ(g_OggAudio.SyncGroup(group)->TrackCount(), 32);
  // Only group 0 exists, so groups 5 and 1 both refuse the track.
  EXPECT_EQ(Add(5, sound), -1);
  EXPECT_EQ(Add(1, sound), -1);
}

TEST_F(OggSync, TracksOfDifferentLengthsLoopAtTheirOwnLengthsInStep) {
  const int group = g_OggAudio.Create_SyncThread(true);
  Add(group, Sound("short_stereo"));  // 6000 frames
  Add(group, Sound("long_stereo"));   // 20000 frames
  StartAndPlayOneBuffer(group);
  const std::vector<int16_t> shortPcm = OggReference("short_stereo");
  const std::vector<int16_t> longPcm = OggReference("long_stereo");
  // The first two buffers: frames 0 .. 8191, the short track already joined its end to its start.
  std::vector<int16_t> first = Output(group, 0);
  for (int i = 0; i < 8192; ++i)
    ASSERT_EQ(first[i], Clamp(float(shortPcm[i % 12000]) + float(longPcm[i]))) << i;
  Consume(4096);
  Pass();
  const std::vector<int16_t> third = Output(group, 0);
  ASSERT_EQ(third.size(), 8192u);
  for (int i = 0; i < 8192; ++i)
    ASSERT_EQ(third[i], Clamp(float(shortPcm[(16384 + i) % 12000]) + float(longPcm[16384 + i]))) << i;
}

TEST_F(OggSync, RaisedTrackGlidesInOverOneBufferAtTheOthersPosition) {
  const int group = g_OggAudio.Create_SyncThread(true);
  Add(group, Sound("long_stereo"));
  cAudio_Sound* quiet = Sound("sine_stereo", 0.0f);
  Add(group, quiet);
  StartAndPlayOneBuffer(group);
  const std::vector<int16_t> a = OggReference("long_stereo");
  const std::vector<int16_t> b = OggReference("sine_stereo");
  EXPECT_EQ(Output(group, 1),
            std::vector<int16_t>(a.begin() + 8192, a.begin() + 16384));  // silent track absent
  quiet->m_gain = 1.0f;
  // The tick picks up the new gain; the next refill then glides up to it instead of jumping.
  g_OggAudio.Tick(playingsounds);
  Consume(4096);
  Pass();
  const std::vector<int16_t> out = Output(group, 0);
  ASSERT_EQ(out.size(), 8192u);
  for (int i = 0; i < 8192; ++i) {
    // The gain ramps linearly across the 8192 samples of the buffer, for example 0.5 at i = 4096,
    // and never quite reaches 1.
    const float gain = 0.0f + (1.0f - 0.0f) * static_cast<float>(i) / 8192.0f;
    ASSERT_EQ(out[i], Clamp(float(a[16384 + i]) + float(b[16384 + i]) * gain)) << i;
  }
}

TEST_F(OggSync, LoudTracksSumWithClamping) {
  const int group = g_OggAudio.Create_SyncThread(true);
  Add(group, Sound("loud_stereo"));
  Add(group, Sound("loud_stereo"));
  StartAndPlayOneBuffer(group);
  const std::vector<int16_t> loud = OggReference("loud_stereo");
  const std::vector<int16_t> out = Output(group, 0);
  int clamped = 0;
  for (int i = 0; i < 8192; ++i) {
    ASSERT_EQ(out[i], Clamp(2.0f * float(loud[i]))) << i;
    // At least one sample has to reach the clamp, or the test would not exercise clamping.
    if (out[i] == 32767 || out[i] == -32767) ++clamped;
  }
  EXPECT_GT(clamped, 0);
}

TEST_F(OggSync, TrackPositionAfterTheStartCountsBothSubmittedBuffers) {
  const int group = g_OggAudio.Create_SyncThread(true);
  // An unknown group reports -1.
  EXPECT_DOUBLE_EQ(g_OggAudio.GetSyncGroupTrackPos(7), -1.0);
  Add(group, Sound("sine_stereo"));
  g_OggAudio.StartSyncGroup(group);
  Pass();
  ALint before = 0, after = 0;
  const ALuint source = g_OggAudio.SyncGroup(group)->Source();
  alGetSourcei(source, AL_SAMPLE_OFFSET, &before);
  const double position = g_OggAudio.GetSyncGroupTrackPos(group);
  alGetSourcei(source, AL_SAMPLE_OFFSET, &after);
  // The expected position adds 8192 frames (two buffers of F = 4096) to the source offset and
  // divides by 44100; the offset is read before and after the call because the device keeps
  // playing.
  EXPECT_GE(position, (8192.0 + before) / 44100.0);
  EXPECT_LE(position, (8192.0 + after) / 44100.0);
}

TEST_F(OggSync, StartingNeedsTracksAndIsRefusedWhilePlaying) {
  const int group = g_OggAudio.Create_SyncThread(true);
  g_OggAudio.StartSyncGroup(group);
  Pass();
  EXPECT_FALSE(g_OggAudio.IsSyncGroupPlaying(group));
  // Starting a group with no tracks does nothing, so its source stays in its initial state.
  EXPECT_EQ(SourceState(g_OggAudio.SyncGroup(group)->Source()), AL_INITIAL);

  Add(group, Sound("sine_stereo"));
  g_OggAudio.StartSyncGroup(group);
  // The group counts as playing as soon as the start is requested, before any pass.
  EXPECT_TRUE(g_OggAudio.IsSyncGroupPlaying(group));
  Pass();
  g_OggAudio.StartSyncGroup(group);
  Pass();
  consoles.debug.messages.clear();
  g_OggAudio.Tick(playingsounds);
  // The second start is refused, and the refusal is only logged at the next tick.
  EXPECT_EQ(consoles.debug.All(), "(0): OggSyncThread already playing, ignoring new play request\n");

  g_OggAudio.PauseSyncGroup(group);
  Pass();
  EXPECT_EQ(SourceState(g_OggAudio.SyncGroup(group)->Source()), AL_PAUSED);
  g_OggAudio.ResumeSyncGroup(group);
  Pass();
  EXPECT_EQ(SourceState(g_OggAudio.SyncGroup(group)->Source()), AL_PLAYING);
  g_OggAudio.StopSyncGroup(group);
  EXPECT_FALSE(g_OggAudio.IsSyncGroupPlaying(group));
  Pass();
  EXPECT_EQ(SourceState(g_OggAudio.SyncGroup(group)->Source()), AL_STOPPED);
  ALint queued = -1;
  alGetSourcei(g_OggAudio.SyncGroup(group)->Source(), AL_BUFFERS_QUEUED, &queued);
  // Stopping unqueues every buffer from the group's source.
  EXPECT_EQ(queued, 0);
}

TEST_F(OggSync, TrackThatCannotOpenEndsTheGroupAtTheNextTick) {
  const int group = g_OggAudio.Create_SyncThread(true);
  cAudio_Sound* missing = Sound("sine_stereo");
  missing->m_streamed = true;
  // A streamed track with a path that cannot be opened makes the group fail.
  missing->m_pResolvedPath = QJStrDup("/nonexistent/track.ogg");
  Add(group, missing);
  g_OggAudio.StartSyncGroup(group);
  Pass();
  // After the pass the group still exists; the failure is only reported, and the group removed, on
  // the tick.
  ASSERT_NE(g_OggAudio.SyncGroup(group), nullptr);
  consoles.debug.messages.clear();
  g_OggAudio.Tick(playingsounds);
  EXPECT_NE(consoles.debug.All().find("failed to open stream file!"), std::string::npos);
  EXPECT_EQ(g_OggAudio.SyncGroup(group), nullptr);
  EXPECT_FALSE(g_OggAudio.IsSyncGroupPlaying(group));
  // The slot is free again.
  EXPECT_EQ(g_OggAudio.Create_SyncThread(false), group);
}

TEST_F(OggSync, DebugViewDescribesAPlayingTwoTrackGroup) {
  const int group = g_OggAudio.Create_SyncThread(true);
  Add(group, Sound("sine_stereo"));
  Add(group, Sound("long_stereo", 0.0f));
  g_OggAudio.StartSyncGroup(group);
  Pass();
  // No debug items are produced until a group has been chosen.
  EXPECT_TRUE(g_OggAudio.SyncDebugItems().empty());  // no group chosen
  g_OggAudio.DebugSyncGroup(group);
  const float h = GraphicsPerf::ms_heightFont;
  const std::vector<OggSyncDebugItem> items = g_OggAudio.SyncDebugItems();
  std::vector<std::string> texts;
  for (const OggSyncDebugItem& item : items)
    if (item.text) texts.push_back(item.content);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0], "Audio Sync Count 1 Debug 0, 2 channels, 0 fails");
  EXPECT_EQ(texts[1], "2 buffers queued");
  EXPECT_EQ(texts[2], "Channel 0 : sine_stereo.ogg : 44100 bytes 2 channels 44100 hz synclen 44100 (8192)");
  EXPECT_EQ(texts[3], "Channel 1 : long_stereo.ogg : 20000 bytes 2 channels 44100 hz synclen 20000 (8192)");
  // Boxes: one per queued buffer, 105 apart, and the play marker in the first.
  ASSERT_GE(items.size(), 7u);
  EXPECT_FALSE(items[1].text);
  EXPECT_FLOAT_EQ(items[1].x, 10);
  // Boxes are drawn below two text lines, starting at y = 100.
  EXPECT_FLOAT_EQ(items[1].y, 100 + 2 * h);
  EXPECT_FLOAT_EQ(items[1].width, 100);
  EXPECT_EQ(items[1].colour, 0xFFFFFFFFu);
  EXPECT_EQ(items[2].colour, 0xFF0000FFu);
  EXPECT_FLOAT_EQ(items[2].width, 1);
  // The next box starts at 115, which is 10 + 105.
  EXPECT_FLOAT_EQ(items[3].x, 115);
  for (const OggSyncDebugItem& item : items)
    if (item.text) { EXPECT_EQ(item.outline, 0xFF000000u); }
  // Colours by state: an audible track green, a silent one red.
  EXPECT_EQ(items[items.size() - 2].colour, 0xFF00FF00u);
  EXPECT_EQ(items[items.size() - 1].colour, 0xFF0000FFu);
  // The last two items are the per-track lines, at rows 4 and 5 below y = 100.
  EXPECT_FLOAT_EQ(items[items.size() - 2].y, 100 + 4 * h);
  EXPECT_FLOAT_EQ(items[items.size() - 1].y, 100 + 5 * h);
  g_OggAudio.SyncDrawDebug();

  g_OggAudio.DebugSyncGroup(3);
  const std::vector<OggSyncDebugItem> other = g_OggAudio.SyncDebugItems();
  // Choosing a group that does not exist leaves only the count line.
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(other[0].content, "Audio Sync Count 1");
}

}  // namespace
