// Play queues through the built-ins on the null output device, stepped by hand: buffers played one after
// another on the queue's one voice, event 74 for each finished buffer and for those left at the queue's end,
// starting and restarting, the queue voice's handle, refusals, and a queue that has no voice or lost it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "audio/audio_call.h"
#include "audio/audio_play_queue.h"
#include "code/error.h"
#include "data/buffer_table.h"
#include "runner/async_test_world.h"

namespace {
// SetUp finalises pending async requests so each test starts with no posted events. TearDown
// flushes again, ends sound and frees every buffer before the world itself tears down.
class PlayQueues : public AudioCallWorld {
 protected:
  void SetUp() override {
    AudioCallWorld::SetUp();
    FINALIZE_Async_Requests();
  }
  void TearDown() override {
    FINALIZE_Async_Requests();
    SND_End();
    FreeAllBuffers();
    AudioCallWorld::TearDown();
  }
  // A fixed buffer of `size` bytes of unsigned 8-bit silence, all of them used.
  static int Samples(int size) {
    const int b = CreateBuffer(size, eBuffer_Fixed, 1);
    // Setting the used size to the full size makes the whole buffer count as sound data; at 8 kHz,
    // 800 bytes is 0.1 s.
    GetIBuffer(b)->m_UsedSize = size;
    return b;
  }
  static ALCdevice_null* Device() {
    // Returns null when the current context's device is not the null device.
    return dynamic_cast<ALCdevice_null*>(alcGetContextsDevice(alcGetCurrentContext()));
  }
  // Mixes block by block until the voice's source has finished `count` buffers (or stopped).
  static void MixUntilProcessed(int voice, int count) {
    // The loop stops after 2000 blocks or once the source leaves AL_PLAYING, so a stalled or
    // drained source cannot hang the test.
    for (int blocks = 0; blocks < 2000 && SourceInt(voice, AL_BUFFERS_PROCESSED) < count &&
                         SourceInt(voice, AL_SOURCE_STATE) == AL_PLAYING;
         ++blocks)
      Device()->MixBlocks(1);
  }
  // Event 74's maps in posting order.
  static std::vector<std::map<std::string, std::string>> QueueEvents() {
    std::vector<std::map<std::string, std::string>> out;
    for (auto& [number, map] : PostedEvents())
      if (number == 74) out.push_back(map);
    return out;
  }
  static std::map<std::string, std::string> Event(int queue, int buffer, int shutdown) {
    // Values carry the "r:" prefix that real numbers get in posted event maps.
    return {{"queue_id", "r:" + std::to_string(queue)},
            {"buffer_id", "r:" + std::to_string(buffer)},
            {"queue_shutdown", "r:" + std::to_string(shutdown)}};
  }
};
}  // namespace

TEST_F(PlayQueues, BuffersPlayInTurnAndEachFinishedOneIsReported) {
  Start(ThreeWaves());
  const int q = static_cast<int>(CallReal("audio_create_play_queue", {1, 8000, 0}));
  // The first play queue takes id 200000.
  ASSERT_EQ(q, 200000);
  const int b1 = Samples(800), b2 = Samples(800), b3 = Samples(80000);  // 0.1 s, 0.1 s, 10 s at 8 kHz
  const double handle = CallReal("audio_queue_sound", {double(q), double(b1), 0, 0});
  ASSERT_GT(handle, 400000.0);
  // Every buffer queued on the queue returns the same handle: that of the queue's one voice.
  EXPECT_EQ(CallReal("audio_queue_sound", {double(q), double(b2), 0, 0}), handle);
  EXPECT_EQ(CallReal("audio_queue_sound", {double(q), double(b3), 0, 0}), handle);
  const int voice = VoiceIndex(static_cast<int>(handle));
  ASSERT_GE(voice, 0);
  // Queueing reserves a voice and queues buffers on its source but neither activates the voice nor
  // starts the source.
  EXPECT_FALSE(playingsounds[static_cast<size_t>(voice)]->m_active);
  EXPECT_EQ(SourceInt(voice, AL_SOURCE_STATE), AL_INITIAL) << "queueing does not start the queue";
  EXPECT_EQ(SourceInt(voice, AL_BUFFERS_QUEUED), 3);
  EXPECT_EQ(GetIBuffer(b1)->m_InUseCount, 1);
  // The queue owns its buffer sounds: the game cannot free one under the mixer.
  EXPECT_EQ(CallReal("audio_free_buffer_sound", {100000}), 0.0);

  // Playing the queue id starts its voice under a new, larger handle on the same voice index; a
  // second play while it plays is refused with -1.
  const double playing = CallReal("audio_play_sound", {double(q), 1, 0});
  ASSERT_GT(playing, handle) << "playing gives the queue's voice a new handle";
  EXPECT_EQ(VoiceIndex(static_cast<int>(playing)), voice);
  EXPECT_EQ(CallReal("audio_play_sound", {double(q), 1, 0}), -1.0) << "the queue is playing";
  // Two 0.1 s buffers finish while the 10 s one keeps the source playing.
  MixUntilProcessed(voice, 2);
  ASSERT_EQ(SourceInt(voice, AL_BUFFERS_PROCESSED), 2);
  EXPECT_TRUE(QueueEvents().empty()) << "only the tick gives finished buffers back";
  // The tick posts one event per processed buffer in queue order, unqueues those buffers and drops
  // their use counts; the buffer still queued keeps its count of 1.
  Audio_Tick();
  EXPECT_EQ(QueueEvents(), (std::vector<std::map<std::string, std::string>>{Event(q, b1, 0), Event(q, b2, 0)}));
  EXPECT_EQ(GetIBuffer(b1)->m_InUseCount, 0);
  EXPECT_EQ(GetIBuffer(b2)->m_InUseCount, 0);
  EXPECT_EQ(GetIBuffer(b3)->m_InUseCount, 1);
  EXPECT_EQ(SourceInt(voice, AL_BUFFERS_QUEUED), 1);
  EXPECT_EQ(CallReal("audio_queue_sound", {double(q), double(b1), 0, 0}), playing) << "the new handle";

  FINALIZE_Async_Requests();
  // Freeing the queue reports every buffer still queued with queue_shutdown 1, in queue order (b3,
  // then the requeued b1), and leaves the source empty.
  EXPECT_EQ(CallReal("audio_free_play_queue", {double(q)}), 1.0);
  EXPECT_EQ(QueueEvents(), (std::vector<std::map<std::string, std::string>>{Event(q, b3, 1), Event(q, b1, 1)}));
  EXPECT_EQ(GetIBuffer(b3)->m_InUseCount, 0);
  EXPECT_EQ(GetIBuffer(b1)->m_InUseCount, 0);
  EXPECT_EQ(SourceInt(voice, AL_BUFFERS_QUEUED), 0);
  EXPECT_EQ(CallReal("audio_exists", {double(q)}), 0.0);
  EXPECT_EQ(CallReal("audio_free_play_queue", {double(q)}), 0.0);
  // The freed slot is reused even with a different format and channel setting.
  EXPECT_EQ(CallReal("audio_create_play_queue", {4, 8000, 1}), double(q)) << "the freed slot is taken again";
}

TEST_F(PlayQueues, AFinishedQueueStartsAgainWithWhatIsQueued) {
  Start(ThreeWaves());
  const int q = static_cast<int>(CallReal("audio_create_play_queue", {4, 8000, 0}));
  const int b = Samples(1600);
  const int voice = VoiceIndex(static_cast<int>(CallReal("audio_queue_sound", {double(q), double(b), 0, 0})));
  ASSERT_GE(voice, 0);
  ASSERT_GT(CallReal("audio_play_sound", {double(q), 1, 0}), 0.0);
  MixUntilProcessed(voice, 1);
  // Once its only buffer has played, the source stops; the tick then reports the buffer and
  // empties the queue.
  EXPECT_EQ(SourceInt(voice, AL_SOURCE_STATE), AL_STOPPED);
  Audio_Tick();
  EXPECT_EQ(QueueEvents().size(), 1u);
  EXPECT_EQ(SourceInt(voice, AL_BUFFERS_QUEUED), 0);

  const int again = Samples(1600);
  // A stopped, emptied queue keeps its voice, so queueing again lands on the same index and play
  // restarts it.
  EXPECT_EQ(VoiceIndex(static_cast<int>(CallReal("audio_queue_sound", {double(q), double(again), 0, 0}))), voice);
  EXPECT_GT(CallReal("audio_play_sound", {double(q), 1, 0}), 0.0);
  EXPECT_EQ(SourceInt(voice, AL_SOURCE_STATE), AL_PLAYING);
  MixUntilProcessed(voice, 1);
  Audio_Tick();
  const auto events = QueueEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1], Event(q, again, 0));
}

TEST_F(PlayQueues, CreationClampsTheRateAndRefusesBadFormatsChannelsAndIds) {
  Start(ThreeWaves());
  // Rates below 1000 are raised to 1000 and rates above 48000 lowered to 48000. The mixer buffer
  // of the buffer sound made for the queue gets the same clamped rate.
  for (auto [rate, want] : {std::pair{500, 1000}, std::pair{96000, 48000}, std::pair{22050, 22050}}) {
    const int q = static_cast<int>(CallReal("audio_create_play_queue", {1, double(rate), 2}));
    ASSERT_GE(q, 200000);
    EXPECT_EQ(Audio_GetSound(q)->m_sampleRate, want);
    const int b = Samples(100);
    ASSERT_GT(CallReal("audio_queue_sound", {double(q), double(b), 0, 0}), 0.0);
    // Queue n and its first buffer sound share the same offset from 200000 and 100000.
    const cAudio_Sound* sound = Audio_GetSound(100000 + static_cast<int>(q - 200000));
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(alcGetCurrentContext()->FindBuffer(static_cast<ALuint>(sound->m_mixerBuffer))->frequency, want);
  }
  // With the error window off, errors go to the release console; the third value 3 and the first
  // value 2 are each refused with their own message.
  INITIALIZE_Code_Error();
  g_fNoErrorWindow = true;
  consoles.release.messages.clear();
  EXPECT_EQ(CallReal("audio_create_play_queue", {1, 8000, 3}), -1.0);
  EXPECT_EQ(CallReal("audio_create_play_queue", {2, 8000, 0}), -1.0);
  EXPECT_EQ(consoles.release.All(),
            "ERROR!!! :: audio_create_play_queue: channels should be audio_mono, audio_stereo, or audio_3d\n"
            "ERROR!!! :: audio_create_play_queue: unsupported format (use buffer_u8,buffer_s16)\n");
  INITIALIZE_Code_Error();

  consoles.debug.messages.clear();
  EXPECT_EQ(CallReal("audio_queue_sound", {200077, double(Samples(10)), 0, 0}), -1.0);
  EXPECT_EQ(consoles.debug.All(), "audio_queue_buffer_sound : Invalid queue id: 200077\n");
  consoles.debug.messages.clear();
  // A bad buffer fails first in buffer sound creation, and the queue then reports the -1 it got.
  EXPECT_EQ(CallReal("audio_queue_sound", {200000, 999, 0, 0}), -1.0);
  EXPECT_EQ(consoles.debug.All(),
            "audio_create_buffer_sound: Invalid buffer id: 999\naudio_queue_buffer_sound : Invalid buffer sound id: -1\n");
}

TEST_F(PlayQueues, WithoutAVoiceQueueingFailsAndGivesTheBufferBack) {
  Start(ThreeWaves());
  CallNoResult("audio_channel_num", {4});
  // Four sounds take all four channels, leaving no voice for the queue.
  for (int i = 0; i < 4; ++i) ASSERT_GT(CallReal("audio_play_sound", {double(i % 3), 50, 1}), 0.0);
  const int q = static_cast<int>(CallReal("audio_create_play_queue", {1, 8000, 0}));
  const int b = Samples(800);
  EXPECT_EQ(CallReal("audio_queue_sound", {double(q), double(b), 0, 0}), -1.0);
  // On failure the queue releases the buffer's use and removes the buffer sound it made for it.
  EXPECT_EQ(GetIBuffer(b)->m_InUseCount, 0);
  EXPECT_EQ(Audio_GetSound(100000), nullptr) << "the buffer sound made for it is gone";
}

TEST_F(PlayQueues, AQueueWhoseVoiceWentToAnotherSoundTakesAFreshOne) {
  Start(ThreeWaves());
  const int q = static_cast<int>(CallReal("audio_create_play_queue", {1, 8000, 0}));
  const int first = VoiceIndex(static_cast<int>(CallReal("audio_queue_sound", {double(q), double(Samples(800)), 0, 0})));
  ASSERT_EQ(first, 0);
  ASSERT_GT(CallReal("audio_play_sound", {double(q), 1, 0}), 0.0);
  MixUntilProcessed(first, 1);
  // Once the tick empties the queue, its voice becomes free for another sound.
  Audio_Tick();  // the queue runs dry: its voice may go to the next sound
  const double other = CallReal("audio_play_sound", {0, 1, 1});
  ASSERT_EQ(VoiceIndex(static_cast<int>(other)), first);

  const double handle = CallReal("audio_queue_sound", {double(q), double(Samples(800)), 0, 0});
  ASSERT_GT(handle, 0.0);
  // The queue does not take back its old voice from the other sound; it takes a fresh one, and
  // nothing is queued on the old source.
  EXPECT_NE(VoiceIndex(static_cast<int>(handle)), first);
  EXPECT_EQ(CallReal("audio_is_playing", {other}), 1.0) << "the other sound keeps its voice";
  EXPECT_EQ(SourceInt(first, AL_BUFFERS_QUEUED), 0);
}
