#pragma once
// The Ogg streaming manager: streamed and compressed sounds are decoded with Tremor and fed to the mixer.
//
// Four streaming threads ("OggThread", started on first use) each serve a fixed quarter of the voices:
// voice v is channel v / 4 of thread v % 4 and streams through the voice's own mixer source, refilling two
// 16 KB mixer buffers every 16 ms. Synchronised groups ("Ogg Sync Thread", one per group) decode up to 32
// tracks at one shared position and sum them into one 16-bit stream on a source of their own.
//
// Locking: each thread or group has its own "OggMutex" guarding the commands, pending sounds, busy flags,
// request flags and error text. A thread never calls the mixer while holding it, except during its final
// shutdown, where "OggMutex" is taken before the mixer's "ALC". Thread-side errors go into a 2,048-byte
// error text that only the main thread prints (at its tick).
//
// The main thread calls everything here. For tests, `COggAudio::SetManualPasses(true)` (before any thread
// starts) keeps the threads from being spawned: `RunPasses` then runs one pass of each started thread and
// group on the calling thread.
#include <tremor/ivorbisfile.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/mixer/al_types.h"
#include "core/mutex.h"
#include "core/thread.h"

class cAudio_Sound;
class CNoise;

// Bytes of one stream buffer (a half of a channel's block); a buffer holds this / (2 x channels) frames.
constexpr int OGG_HALF_BYTES = 16384;

// The process-wide suspend request: threads stop decoding and calling the mixer while it is set.
extern std::atomic<bool> g_bOggSuspendRequest;

// One streamed voice, or one track of a synchronised group.
struct SOggChannel {
  SOggChannel() = default;
  ~SOggChannel();
  SOggChannel(const SOggChannel&) = delete;
  SOggChannel& operator=(const SOggChannel&) = delete;

  // Generates the two mixer buffers and the 32 KB block; the channel streams through `source`.
  bool Init(ALuint source);
  // Clears the decoder when one is open.
  void CloseDecoder();

  OggVorbis_File file{};
  bool fileOpen = false;
  int channels = 1;
  int rate = 44100;
  uint8_t* block = nullptr;  // two halves of OGG_HALF_BYTES; half k is the storage of buffers[k]
  uint8_t* halves[2] = {nullptr, nullptr};
  int nextHalf = 0;
  ALuint buffers[2] = {0, 0};
  bool buffersMade = false;
  ALuint source = 0;
  int voice = -1;
  cAudio_Sound* sound = nullptr;         // the thread's copy, taken each pass under the mutex
  cAudio_Sound* pendingSound = nullptr;  // set by the main thread
  int64_t readPosition = 0;              // in the sound's in-memory data
  int state = 0;                         // 0 idle, 1 once, 2 looped, 3 data exhausted
  uint8_t busy = 0;                      // under the mutex
  uint8_t command = 0;                   // under the mutex: bit 0 play, 1 loop, 2 pause mark, 4 seek; 8 stop
  uint32_t listenerMask = 1;
  std::atomic<int> buffersRecycled{0};     // buffers refilled since the play
  float requestedSeconds = 0.0f;           // under the mutex
  int requestedMilliseconds = 0;           // the thread's copy
  std::atomic<float> startPosition{0.0f};  // seconds into the sound where the current decode started
  // Group tracks: the gain of the last mix, the track's total frames, and the sound's gain as the main
  // thread last published it (under the mutex) with the thread's copy.
  float lastGain = 1.0f;
  int64_t totalFrames = INT64_MAX;
  float publishedGain = 1.0f;
  float gain = 1.0f;
};

// What the streaming threads and the groups share: the error text, the mutex and the thread.
class COggWorker {
 public:
  COggWorker();
  virtual ~COggWorker() = default;
  void Lock() { m_mutex.Lock(); }
  void Unlock() { m_mutex.Unlock(); }
  // Appends a message (at most 255 characters) to the error text, truncated to fit, under the mutex.
  void LogError(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Main thread: prints the pending error text after "(%d): " with the index and clears it.
  void ShowError();
  // Asks the thread to quit and joins it (or, with manual passes, runs the shutdown on the caller).
  void Quit();
  bool Running() const { return m_running.load(); }
  bool Suspended() const { return m_suspended.load(); }
  int Index() const { return m_index; }
  // One pass of the thread's loop; false when the thread is to leave it. `sleep` is cleared when the next
  // pass follows at once.
  virtual bool Pass(bool* sleep) = 0;
  // The end of the thread's loop.
  virtual void Shutdown() = 0;
  // Starts the thread (or marks it running with manual passes): false, after "Error %d creating ogg
  // thread\n", when the platform refuses it.
  bool StartThread(const char* name, int priority);

 protected:
  static int ThreadFunc(CThread* thread);
  // Clears a channel's busy flag unless a new play was posted to it meanwhile.
  void ClearBusy(SOggChannel* channel);

  Mutex m_mutex{"OggMutex"};
  Mutex m_termMutex{"TermMutex"};
  CThread m_thread;
  char m_errorText[2048] = {};
  bool m_error = false;
  bool m_quitRequest = false;  // under the mutex
  std::atomic<bool> m_running{false};
  std::atomic<bool> m_suspended{false};
  int m_index = 0;
  bool m_threadStarted = false;
};

// Decoding one stream buffer into the channel's next half (16-bit little-endian interleaved). With
// looping the end joins the start with ov_raw_seek. The bytes decoded; the next-half index toggles.
int ogg_fill_half(SOggChannel* channel, COggWorker* worker, bool loop);
// ogg_fill_half, then the half is given to `buffer` (when anything was decoded).
int ogg_decode_buffer(SOggChannel* channel, COggWorker* worker, ALuint buffer, bool loop);
// Opens the channel's sound: a file-streamed one by its resolved path, an in-memory one through the memory
// callbacks. Errors go to the worker's text; false on failure.
bool ogg_open_channel(SOggChannel* channel, COggWorker* worker);
// Posts a play to a channel (the caller holds the owner's mutex): command play (+ loop, + seek when offset
// > 0), listener mask, requested seconds, pending sound, busy set, refill count 0.
void ogg_post_play(SOggChannel* channel, cAudio_Sound* sound, bool loop, float offset, uint32_t listenerMask);
// One integer property of a mixer source; unqueues every buffer queued on a source.
ALint ogg_source_int(ALuint source, ALenum param);
void ogg_unqueue_all(ALuint source);
// The memory callbacks over a channel's in-memory data.
extern const ov_callbacks Ogg_ov_callbacks;

// One of the four streaming threads.
class COggThread : public COggWorker {
 public:
  ~COggThread() override;
  // Thread t of `threads` serving `channels` voices (t, t + threads, ...): false when those voices exceed
  // the mixer sources or the thread cannot start.
  bool Create(int index, int threads, int channels);
  void Play_Sound(int channel, cAudio_Sound* sound, bool loop, float offset, uint32_t listenerMask);
  void Stop_Sound(int channel);
  void Seek_Sound(int channel, float seconds);
  // Sets or clears the pause mark of a pending play.
  void PauseResume_Sound(int channel, bool pause);
  // Main thread: prints errors and releases the voices whose streams ended.
  void Tick(std::vector<CNoise*>& voices);
  // Whether a busy channel currently plays this sound.
  bool UsesSound(const cAudio_Sound* sound);
  SOggChannel* Channel(int k) { return k >= 0 && k < m_channelCount ? m_channels[k] : nullptr; }
  int ChannelCount() const { return m_channelCount; }
  bool Pass(bool* sleep) override;
  void Shutdown() override;
  void CleanUp();

 private:
  void StopChannel(SOggChannel* channel);
  void EndStream(SOggChannel* channel);
  void StartStream(SOggChannel* channel, uint8_t command);
  void SeekStream(SOggChannel* channel);
  void Refill(SOggChannel* channel);
  bool FillAndQueue(SOggChannel* channel, bool loop);

  SOggChannel** m_channels = nullptr;
  int m_channelCount = 0;
  uint8_t* m_snapshot = nullptr;
};

// One synchronised group.
class COggSyncThread : public COggWorker {
 public:
  static constexpr int kCapacity = 32;
  ~COggSyncThread() override;
  bool Create(int index, int threads, int capacity, bool ownSource);
  // Adds the sound as the next track: its slot, or -1 when the group is full.
  int Play_Sound(int slot, cAudio_Sound* sound, bool loop, float offset, uint32_t listenerMask);
  void StartSyncGroup();
  void StopSyncGroup();
  void PauseSyncGroup();
  void ResumeSyncGroup();
  // Main thread: prints errors, publishes the tracks' sound gains; true when the thread asked to quit.
  bool Tick();
  bool Pass(bool* sleep) override;
  void Shutdown() override;
  void CleanUp();

  bool IsPlaying() const { return m_playing; }
  int TrackCount() const { return m_trackCount; }
  SOggChannel* Track(int slot) { return slot >= 0 && slot < m_capacity ? m_tracks[slot] : nullptr; }
  ALuint Source() const { return m_source; }
  // Output buffer k, whose storage is output half k.
  ALuint Buffer(int k) const { return m_buffers[k & 1]; }
  // The sync position at the last submission, read under the mutex.
  int64_t LastSubmission();
  int Underruns() const { return m_underruns.load(); }
  bool Looping() const { return m_loop; }
  void SetLooping(bool loop) { m_loop = loop; }
  // The mixing step: adds n samples of `in` into `out` with the gain gliding from e to d, clamped.
  static void MixData(int16_t* out, const int16_t* in, int n, float e, float d);

 private:
  void StartPlaying(int* g);
  void UpdateStreams(int g);
  int DecodeTrack(SOggChannel* track);
  void CloseTrack(SOggChannel* track);
  void Submit(int half, ALuint buffer);

  SOggChannel** m_tracks = nullptr;
  int m_capacity = 0;
  int m_trackCount = 0;
  uint8_t* m_snapshot = nullptr;
  ALuint m_source = 0;
  ALuint m_buffers[2] = {0, 0};
  uint8_t* m_outBlock = nullptr;
  int16_t* m_out[2] = {nullptr, nullptr};
  int m_outHalf = 0;
  int64_t m_syncPosition = 0;
  int64_t m_lastSubmission = 0;  // under the mutex
  std::atomic<int> m_underruns{0};
  // Requests (under the mutex).
  bool m_stopRequest = false, m_startRequest = false, m_pauseRequest = false, m_resumeRequest = false;
  bool m_playing = false;  // main thread
  bool m_addInOrder = true;
  bool m_loop = false;
  int m_activeTracks = 0;  // g: the slots streamed since the last start
  int m_frameBytes = 4;    // 2 x channels of the first track
  ALenum m_format = 0;
  int m_rate = 44100;
};

// A drawing of the debug view: a text or a filled box.
struct OggSyncDebugItem {
  bool text;
  float x, y, width, height;
  uint32_t outline, colour;
  std::string content;
};

class COggAudio {
 public:
  ~COggAudio();
  // `threads` streaming threads serve `sources` mixer sources (sources - sources % threads channels in
  // all); no thread runs yet.
  void Init(int threads, int sources);
  // Starts an Ogg sound on a voice (group -1): the channel index, or -1. With a group index: adds the sound
  // to the group, its slot, or -1 for an unknown group or a full one.
  int Play_Sound(int voice, cAudio_Sound* sound, bool loop, float offset, uint32_t listenerMask, int group);
  void Stop_Sound(int voice);
  void Seek_Sound(int voice, float seconds);
  void Pause_Sound(int voice);
  void Resume_Sound(int voice);
  // Once per frame: errors, finished voices, streams marked for deletion, groups.
  void Tick(std::vector<CNoise*>& voices);
  void Suspend();
  void Unsuspend();
  // Joins every thread and frees every channel and group.
  void Quit();
  // The channel streaming a voice (group -1), or the group track whose voice index is `voice`; null when
  // none.
  SOggChannel* GetOggChannel(int voice, int group);
  // Resolves a file-streamed sound's bundle path, then GetStreamInfo.
  void CalcSoundInfo(cAudio_Sound* sound);
  // Stores the stream's length, rate, channels and total frames in the sound; a failed open changes
  // nothing.
  void GetStreamInfo(cAudio_Sound* sound);
  // Decodes a whole in-memory Ogg sound into a new mixer buffer (its block not yet owned by the buffer):
  // its id, or 0.
  int DecompressOgg(cAudio_Sound* sound);
  // The voice's thread (started if needed) and its channel index; null when the thread cannot start.
  COggThread* GetThreadForChannel(int voice, int* channel);

  int Create_SyncThread(bool loop);
  void Delete_SyncThread(int group);
  void StartSyncGroup(int group);
  void StopSyncGroup(int group);
  void PauseSyncGroup(int group);
  void ResumeSyncGroup(int group);
  bool IsSyncGroupPlaying(int group);
  double GetSyncGroupTrackPos(int group);
  COggSyncThread* SyncGroup(int group);
  void DebugSyncGroup(int group) { m_debugGroup = group; }
  // The debug view of the chosen group, as drawings; SyncDrawDebug hands them to the overlay.
  std::vector<OggSyncDebugItem> SyncDebugItems();
  void SyncDrawDebug();
  // A timing bar of the debug view (microseconds), kept for 2 s.
  void AddTimingEvent(uint32_t colour, int64_t start, int64_t end);

  int Threads() const { return m_threadCount; }
  int Sources() const { return m_channelTotal; }

  // Test drive: no OS threads; RunPasses runs one pass of each started thread and group.
  static void SetManualPasses(bool manual);
  static bool ManualPasses();
  void RunPasses();

 private:
  COggThread* ThreadFor(int voice);
  int SyncCount() const;

  int m_threadCount = 0;
  int m_channelTotal = 0;
  std::vector<COggThread*> m_threads;
  std::vector<COggSyncThread*> m_groups;
  int m_debugGroup = -1;
  struct TimingEvent {
    uint32_t colour;
    int64_t start, end;
  };
  std::vector<TimingEvent> m_timingEvents;
  Mutex m_timingMutex{"OggMutex"};
};

extern COggAudio g_OggAudio;

// The performance overlay's hook for the sync group debug view.
void OggAudioSyncDrawDebug();
