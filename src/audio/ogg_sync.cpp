// Synchronised stream groups: one thread decodes every track of a group at one shared position and sums
// them, each with its own gain, into one 16-bit stream on the group's own bypass source.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "audio/audio_system.h"
#include "audio/mixer/al.h"
#include "audio/ogg_audio.h"
#include "core/console.h"
#include "core/memory_manager.h"

namespace {

// Gain below which a track counts as silent. StartPlaying does not decode such a track, and
// UpdateStreams skips one that is below it both before and after the buffer, so a track held at
// 0.005 costs no decoding.
constexpr float kAudible = 0.01f;

}  // namespace

COggSyncThread::~COggSyncThread() { CleanUp(); }

// The second parameter is unused. Each track gets its own decode halves and buffers through
// Init(0), with no source of its own; voice -1 ties it to no voice. The group is heard only
// through m_source.
bool COggSyncThread::Create(int index, int, int capacity, bool ownSource) {
  m_index = index;
  m_capacity = capacity;
  m_tracks = new SOggChannel*[static_cast<size_t>(capacity)];
  for (int i = 0; i < capacity; ++i) {
    m_tracks[i] = new SOggChannel();
    m_tracks[i]->Init(0);
    m_tracks[i]->voice = -1;
  }
  // The 127 spare bytes let the start be rounded up to a 128-byte boundary; an address 16 past a
  // boundary moves up by 112. m_outBlock keeps the unrounded pointer for Free, and the two output
  // halves follow each other from the rounded start.
  m_outBlock = static_cast<uint8_t*>(MemoryManager::Alloc(2 * OGG_HALF_BYTES + 127, MX_TAG, true));
  auto* aligned =
      reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(m_outBlock) + 127) & ~uintptr_t{127});
  m_out[0] = reinterpret_cast<int16_t*>(aligned);
  m_out[1] = reinterpret_cast<int16_t*>(aligned + OGG_HALF_BYTES);
  // Without ownSource no source or buffers are made here, and m_source keeps whatever value it
  // already had.
  if (ownSource) {
    alGenSources(1, &m_source);
    // The source starts muted; StartPlaying raises its gain to 1 only after both buffers are
    // queued and play has begun.
    alSourcef(m_source, AL_GAIN, 0.0f);
    alSourcei(m_source, AL_DISTANCE_MODEL, AL_NONE);
    alSourcei(m_source, AL_SOURCE_SPATIALISATION_BYPASS, 1);
    alGenBuffers(2, m_buffers);
  }
  m_outHalf = 0;
  m_snapshot = static_cast<uint8_t*>(MemoryManager::Alloc(16 * static_cast<size_t>(capacity), MX_TAG, true));
  // If the thread does not start, CleanUp releases the tracks, source, buffers and blocks made
  // above before false is returned.
  if (!StartThread("Ogg Sync Thread", 0)) {
    CleanUp();
    return false;
  }
  return true;
}

void COggSyncThread::CleanUp() {
  for (int i = 0; i < m_capacity; ++i) delete m_tracks[i];
  delete[] m_tracks;
  m_tracks = nullptr;
  m_capacity = 0;
  if (m_source != 0) {
    alSourceStop(m_source);
    alSourcei(m_source, AL_BUFFER, 0);
    alDeleteSources(1, &m_source);
    m_source = 0;
  }
  if (m_buffers[0] != 0) {
    alDeleteBuffers(2, m_buffers);
    m_buffers[0] = m_buffers[1] = 0;
  }
  MemoryManager::Free(m_outBlock);
  m_outBlock = nullptr;
  MemoryManager::Free(m_snapshot);
  m_snapshot = nullptr;
}

// With m_addInOrder the slot argument is ignored, and tracks take slots 0, 1, 2 and so on in call
// order until m_capacity is reached. The slot used is returned, or -1 when there is none.
int COggSyncThread::Play_Sound(int slot, cAudio_Sound* sound, bool loop, float offset,
                               uint32_t listenerMask) {
  if (m_addInOrder) {
    if (m_trackCount >= m_capacity) {
      dbg_csol->Output("Too many sounds added to sync group, not adding this one.\n");
      return -1;
    }
    slot = m_trackCount++;
  }
  SOggChannel* track = Track(slot);
  if (track == nullptr) return -1;
  // The play is posted under m_mutex because Pass copies pendingSound and publishedGain under the
  // same lock on the group thread.
  MutexLock lock(&m_mutex);
  ogg_post_play(track, sound, loop, offset, listenerMask);
  track->publishedGain = sound != nullptr ? sound->m_gain : 1.0f;
  return slot;
}

void COggSyncThread::StartSyncGroup() {
  if (m_trackCount == 0) return;
  // Running Tick before the request makes every track's publishedGain match its pending sound's
  // gain when the first pass mixes.
  Tick();  // the gains the first buffers are mixed with
  MutexLock lock(&m_mutex);
  // The request flags are read and cleared together by Pass. m_playing changes at once, without
  // waiting for the thread.
  m_startRequest = true;
  m_playing = true;
}

void COggSyncThread::StopSyncGroup() {
  MutexLock lock(&m_mutex);
  m_stopRequest = true;
  m_playing = false;
}

void COggSyncThread::PauseSyncGroup() {
  MutexLock lock(&m_mutex);
  m_pauseRequest = true;
}

void COggSyncThread::ResumeSyncGroup() {
  MutexLock lock(&m_mutex);
  m_resumeRequest = true;
}

// The group position, in frames, reached by the last queued buffer. It is read under the lock
// because the group thread writes it.
int64_t COggSyncThread::LastSubmission() {
  MutexLock lock(&m_mutex);
  return m_lastSubmission;
}

// Runs on the main side. It prints collected errors and refreshes each track's published gain from
// its pending sound, so a gain change reaches the mix on the next pass. It returns true once quit
// has been requested.
bool COggSyncThread::Tick() {
  ShowError();
  MutexLock lock(&m_mutex);
  for (int i = 0; i < m_trackCount; ++i) {
    SOggChannel* track = m_tracks[i];
    if (track->pendingSound != nullptr) track->publishedGain = track->pendingSound->m_gain;
  }
  return m_quitRequest;
}

// Adds in, scaled by a gain, onto out and saturates at ±32767. The gain glides linearly from e at
// the first sample toward d. With e 0, d 1 and n 4 the samples get 0, 0.25, 0.5 and 0.75, so a
// gain change never jumps inside a buffer.
void COggSyncThread::MixData(int16_t* out, const int16_t* in, int n, float e, float d) {
  if (n <= 0) return;
  if (d == e) {
    // A steady gain: the same arithmetic without the glide's division per sample.
    for (int i = 0; i < n; ++i) {
      const float sum = static_cast<float>(out[i]) + static_cast<float>(in[i]) * d;
      out[i] = static_cast<int16_t>(std::clamp(sum, -32767.0f, 32767.0f));
    }
    return;
  }
  for (int i = 0; i < n; ++i) {
    const float gain = e + (d - e) * static_cast<float>(i) / static_cast<float>(n);
    const float sum = static_cast<float>(out[i]) + static_cast<float>(in[i]) * gain;
    out[i] = static_cast<int16_t>(std::clamp(sum, -32767.0f, 32767.0f));
  }
}

// Decodes the track's next half into its own block and mixes it into the current output half.
// bytes / 2 is the count of 16-bit samples.
int COggSyncThread::DecodeTrack(SOggChannel* track) {
  const int half = track->nextHalf;
  const int bytes = ogg_fill_half(track, this, m_loop);
  if (bytes > 0)
    MixData(m_out[m_outHalf], reinterpret_cast<const int16_t*>(track->halves[half]), bytes / 2,
            track->lastGain, track->gain);
  // lastGain advances even when nothing was decoded, so the next glide starts from the gain this
  // buffer ended on.
  track->lastGain = track->gain;
  return bytes;
}

// busy is cleared under the lock because Play_Sound and the main side read and set it there. A
// track left at state 0 is skipped by UpdateStreams.
void COggSyncThread::CloseTrack(SOggChannel* track) {
  track->CloseDecoder();
  track->state = 0;
  track->buffersRecycled = 0;
  MutexLock lock(&m_mutex);
  track->busy = 0;
}

// Always submits the full half. The output is zeroed before mixing, so a track that ends early
// leaves silence, and every buffer advances m_syncPosition by the same count of frames.
void COggSyncThread::Submit(int half, ALuint buffer) {
  alBufferData(buffer, m_format, m_out[half], OGG_HALF_BYTES, m_rate);
}

// *g becomes one past the highest slot holding a sound: sounds in slots 0 and 2 give 3, and slot 1
// is passed over. On an open failure *g is -1 and quit is requested.
void COggSyncThread::StartPlaying(int* g) {
  std::memset(m_out[0], 0, 2 * OGG_HALF_BYTES);
  m_syncPosition = 0;
  m_outHalf = 0;
  *g = 0;
  for (int i = 0; i < m_capacity; ++i)
    if (m_tracks[i]->sound != nullptr) *g = i + 1;
  for (int i = 0; i < *g; ++i) {
    SOggChannel* track = m_tracks[i];
    track->lastGain = track->gain;
    if (track->sound == nullptr) continue;
    if (!ogg_open_channel(track, this)) {
      LogError("failed to open stream file!");
      MutexLock lock(&m_mutex);
      m_quitRequest = true;
      *g = -1;
      return;
    }
    track->state = 2;
    track->buffersRecycled = 0;
    const int64_t total = ov_pcm_total(&track->file, -1);
    // A stream of unknown length gets INT64_MAX, so the modulo in UpdateStreams leaves its
    // position unchanged.
    track->totalFrames = total > 0 ? total : INT64_MAX;
    track->nextHalf = 0;
    // This first decode goes into out[0], at a steady gain since lastGain was just set to gain. A
    // track that yields nothing is closed at once.
    if (track->gain >= kAudible && DecodeTrack(track) == 0) CloseTrack(track);
  }
  // The format and rate of slot 0 are used for the whole group, and every track's samples are
  // mixed as if they shared them.
  const SOggChannel* first = m_tracks[0];
  const int channels = std::max(first->channels, 1);
  m_frameBytes = 2 * channels;
  m_format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
  m_rate = first->rate;
  // For stereo, m_frameBytes is 4, so each half holds OGG_HALF_BYTES / 4 frames.
  const int64_t frames = OGG_HALF_BYTES / m_frameBytes;
  Submit(0, m_buffers[0]);
  m_syncPosition += frames;
  m_outHalf = 1;
  // The position is now one half in, so UpdateStreams decodes the frames that follow into out[1].
  UpdateStreams(*g);
  Submit(1, m_buffers[1]);
  m_syncPosition += frames;
  alSourceQueueBuffers(m_source, 2, m_buffers);
  {
    MutexLock lock(&m_mutex);
    m_lastSubmission = m_syncPosition;
  }
  alSourcePlay(m_source);
  alSourcef(m_source, AL_GAIN, 1.0f);
  // Later refills pick their half from the id of the returned buffer, so this only resets the
  // index.
  m_outHalf = 0;
}

// Seeks each audible, open track to the shared position modulo its length, so each looping track
// wraps on its own: a 1000-frame track at group position 2500 plays from frame 500.
void COggSyncThread::UpdateStreams(int g) {
  for (int i = 0; i < g; ++i) {
    SOggChannel* track = m_tracks[i];
    // Silent tracks are not decoded; the seek below puts them back in step when they are heard again.
    if (track->lastGain < kAudible && track->gain < kAudible) continue;
    if (!track->fileOpen || track->state == 0) continue;
    const int64_t position = m_syncPosition % track->totalFrames;
    ++track->buffersRecycled;
    // The seek happens only when the decoder has drifted, as after a stretch of silence.
    if (ov_pcm_tell(&track->file) != position) ov_pcm_seek(&track->file, position);
    if (DecodeTrack(track) == 0) CloseTrack(track);
  }
}

bool COggSyncThread::Pass(bool* sleep) {
  // Cleared before the request is read (both sequentially consistent): Suspend either sees this pass
  // clear the flag and waits, or this pass sees the request and leaves the mixer alone.
  m_suspended = false;
  if (g_bOggSuspendRequest) {
    m_suspended = true;
    return true;
  }
  // The requests and per-track values are copied out under one lock, so a start and the plays
  // posted before it are seen together.
  bool stop, start, pause, resume;
  {
    MutexLock lock(&m_mutex);
    stop = m_stopRequest;
    start = m_startRequest;
    pause = m_pauseRequest;
    resume = m_resumeRequest;
    m_stopRequest = m_startRequest = m_pauseRequest = m_resumeRequest = false;
    for (int i = 0; i < m_capacity; ++i) {
      SOggChannel* track = m_tracks[i];
      m_snapshot[i] = track->command;
      track->command = 0;
      track->sound = track->pendingSound;
      track->gain = track->publishedGain;
      track->requestedMilliseconds = static_cast<int>(track->requestedSeconds * 1000.0f);
    }
    // Leaving here on quit ends ThreadFunc's loop, which then calls Shutdown.
    if (m_quitRequest) return false;
  }
  ALint state = ogg_source_int(m_source, AL_SOURCE_STATE);
  if (start) {
    if (state == AL_PLAYING) {
      // A second start while playing is dropped. Setting sleep to false makes ThreadFunc run the
      // next pass without waiting.
      LogError("OggSyncThread already playing, ignoring new play request\n");
      *sleep = false;
      return true;
    }
    StartPlaying(&m_activeTracks);
    // StartPlaying already requested quit, so the next pass ends the thread.
    if (m_activeTracks < 0) {
      m_activeTracks = 0;
      return true;
    }
  }
  if (stop) {
    alSourceStop(m_source);
    ogg_unqueue_all(m_source);
    m_activeTracks = 0;
  }
  if (start || stop) state = ogg_source_int(m_source, AL_SOURCE_STATE);
  // A stopped source with active tracks has run dry. Its processed buffers are refilled, and it is
  // restarted and counted in m_underruns.
  if (state == AL_PLAYING || (state == AL_STOPPED && m_activeTracks > 0)) {
    const int64_t frames = OGG_HALF_BYTES / m_frameBytes;
    ALint processed = ogg_source_int(m_source, AL_BUFFERS_PROCESSED);
    for (; processed > 0; --processed) {
      ALuint buffer = 0;
      alSourceUnqueueBuffers(m_source, 1, &buffer);
      // Output half k is buffer k's storage: it is rewritten only now that the mixer is done with it.
      m_outHalf = buffer == m_buffers[1] ? 1 : 0;
      std::memset(m_out[m_outHalf], 0, OGG_HALF_BYTES);
      UpdateStreams(m_activeTracks);
      Submit(m_outHalf, buffer);
      m_outHalf ^= 1;
      m_syncPosition += frames;
      {
        MutexLock lock(&m_mutex);
        m_lastSubmission = m_syncPosition;
      }
      alSourceQueueBuffers(m_source, 1, &buffer);
    }
    if (state == AL_STOPPED) {
      alSourcePlay(m_source);
      ++m_underruns;
    }
  }
  // Pause and resume are checked against the state after refilling and any restart.
  state = ogg_source_int(m_source, AL_SOURCE_STATE);
  if (pause && state == AL_PLAYING) alSourcePause(m_source);
  if (resume && state == AL_PAUSED) alSourcePlay(m_source);
  return true;
}

// Runs when the thread ends. It stops the source, closes every open decoder and clears busy on
// every track.
void COggSyncThread::Shutdown() {
  alSourceStop(m_source);
  ogg_unqueue_all(m_source);
  MutexLock lock(&m_mutex);
  for (int i = 0; i < m_capacity; ++i) {
    SOggChannel* track = m_tracks[i];
    if (track->state != 0 || track->fileOpen) {
      track->CloseDecoder();
      track->state = 0;
      track->buffersRecycled = 0;
    }
    track->busy = 0;
  }
}
