// The streaming threads: their channels, command posting and the pass that opens, seeks, refills and ends
// the streams of their voices.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "audio/audio_system.h"
#include "audio/audio_voice.h"
#include "audio/mixer/al.h"
#include "audio/ogg_audio.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/timing.h"

// When set, every streaming pass leaves the mixer alone. Each Pass reads it first and reports
// through m_suspended.
std::atomic<bool> g_bOggSuspendRequest{false};

namespace {

// Command bits of a channel. Play, loop, pause mark and seek combine, while stop is only ever
// posted alone and is tested by equality.
constexpr uint8_t kPlay = 1, kLoop = 2, kPauseMark = 4, kSeek = 16, kStop = 8;
// The length of one pass period; ThreadFunc sleeps whatever a pass leaves of it.
constexpr int kPassMilliseconds = 16;

}  // namespace

// The value stays 0 if the query writes nothing.
ALint ogg_source_int(ALuint source, ALenum param) {
  ALint value = 0;
  alGetSourcei(source, param, &value);
  return value;
}

// Unqueues every queued buffer, at most two per call because ids holds two: 3 queued is done as 2,
// then 1. The callers in this file stop the source first.
void ogg_unqueue_all(ALuint source) {
  ALint queued = ogg_source_int(source, AL_BUFFERS_QUEUED);
  ALuint ids[2];
  while (queued > 0) {
    const ALsizei n = queued > 2 ? 2 : queued;
    alSourceUnqueueBuffers(source, n, ids);
    queued -= n;
  }
}

// ---- channels ----

SOggChannel::~SOggChannel() {
  CloseDecoder();
  // Buffers are deleted only when Init made them.
  if (buffersMade) alDeleteBuffers(2, buffers);
  MemoryManager::Free(block);
}

bool SOggChannel::Init(ALuint sourceId) {
  source = sourceId;
  // Clears any pending AL error, so the check after alGenBuffers judges that call alone.
  checkAL("SOggChannel before alGenBuffers");
  alGenBuffers(2, buffers);
  buffersMade = checkAL("SOggChannel alGenBuffers") == AL_NO_ERROR;
  // One block holds both halves; halves[k] is the storage that buffers[k] is filled from.
  block = static_cast<uint8_t*>(MemoryManager::Alloc(2 * OGG_HALF_BYTES, MX_TAG, true));
  halves[0] = block;
  halves[1] = block + OGG_HALF_BYTES;
  return buffersMade && block != nullptr;
}

// fileOpen guards ov_clear, so a second call does nothing.
void SOggChannel::CloseDecoder() {
  if (!fileOpen) return;
  ov_clear(&file);
  fileOpen = false;
}

// ---- the shared worker ----

COggWorker::COggWorker() { m_thread.termMutex = &m_termMutex; }

// The message is cut to 255 characters and appended under the lock to m_errorText until that is
// full. ShowError prints the collected text on the main side.
void COggWorker::LogError(const char* format, ...) {
  char message[256];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(message, sizeof message, format, ap);
  va_end(ap);
  MutexLock lock(&m_mutex);
  const size_t used = std::strlen(m_errorText);
  std::snprintf(m_errorText + used, sizeof m_errorText - used, "%s", message);
  m_error = true;
}

// Prints and empties the collected text; each Tick calls it first.
void COggWorker::ShowError() {
  MutexLock lock(&m_mutex);
  if (!m_error) return;
  dbg_csol->Output("(%d): ", m_index);
  dbg_csol->Output("%s", m_errorText);
  m_errorText[0] = '\0';
  m_error = false;
}

// busy is kept when a newer play has already been posted, so ending the old stream does not
// release a channel the main side has just reused.
void COggWorker::ClearBusy(SOggChannel* channel) {
  MutexLock lock(&m_mutex);
  if ((channel->command & kPlay) == 0) channel->busy = 0;
}

// m_running is set first. With manual passes no thread is made, and Quit then calls Shutdown
// itself.
bool COggWorker::StartThread(const char* name, int priority) {
  m_running = true;
  if (COggAudio::ManualPasses()) return true;
  if (!m_thread.Start(ThreadFunc, this, name, priority)) {
    m_running = false;
    dbg_csol->Output("Error %d creating ogg thread\n", m_thread.error);
    return false;
  }
  m_threadStarted = true;
  return true;
}

int COggWorker::ThreadFunc(CThread* thread) {
  auto* worker = static_cast<COggWorker*>(thread->argument);
  // The quit request of the CThread also ends a suspended thread, whose passes do nothing else.
  while (!thread->quit) {
    const int64_t start = Timing_Time();
    bool sleep = true;
    // Pass returns false on quit, which ends the loop.
    if (!worker->Pass(&sleep)) break;
    if (!sleep) continue;
    // Sleeps the rest of the period: a pass measured at 5 sleeps 11. A pass longer than the period
    // starts the next one at once.
    const int elapsed = static_cast<int>(static_cast<double>(Timing_Time() - start) * 0.001);
    if (elapsed < kPassMilliseconds) CThread::Sleep(kPassMilliseconds - elapsed);
  }
  worker->Shutdown();
  worker->m_running = false;
  return 0;
}

void COggWorker::Quit() {
  // Returns at once when the worker never started.
  if (!m_running && !m_threadStarted) return;
  {
    MutexLock lock(&m_mutex);
    // m_quitRequest makes the next Pass return false. The thread's own quit flag is then set under
    // m_termMutex, and Quit waits for the thread to exit.
    m_quitRequest = true;
  }
  if (m_threadStarted) {
    {
      MutexLock lock(&m_termMutex);
      m_thread.quit = true;
    }
    m_thread.WaitForExit();
    m_threadStarted = false;
  } else if (m_running) {
    Shutdown();
    m_running = false;
  }
}

// ---- the streaming thread ----

COggThread::~COggThread() { CleanUp(); }

bool COggThread::Create(int index, int threads, int channels) {
  m_index = index;
  // Channels interleave voices over threads: thread index 1 of 3 with 4 channels takes voices 1,
  // 4, 7 and 10, and fails unless 10 < g_NumSources.
  if (index + threads * (channels - 1) >= g_NumSources ||
      g_pAudioSources.size() < static_cast<size_t>(g_NumSources))
    return false;
  m_channelCount = channels;
  m_channels = new SOggChannel*[static_cast<size_t>(channels)];
  for (int k = 0; k < channels; ++k) {
    m_channels[k] = new SOggChannel();
    const int voice = index + threads * k;
    m_channels[k]->Init(g_pAudioSources[static_cast<size_t>(voice)]);
    m_channels[k]->voice = voice;
  }
  m_snapshot = static_cast<uint8_t*>(MemoryManager::Alloc(16 * static_cast<size_t>(channels), MX_TAG, true));
  if (!StartThread("OggThread", 2)) {
    CleanUp();
    return false;
  }
  return true;
}

void COggThread::CleanUp() {
  for (int k = 0; k < m_channelCount; ++k) delete m_channels[k];
  delete[] m_channels;
  m_channels = nullptr;
  m_channelCount = 0;
  MemoryManager::Free(m_snapshot);
  m_snapshot = nullptr;
}

void COggThread::Play_Sound(int k, cAudio_Sound* sound, bool loop, float offset, uint32_t listenerMask) {
  SOggChannel* channel = Channel(k);
  if (channel == nullptr) return;
  MutexLock lock(&m_mutex);
  ogg_post_play(channel, sound, loop, offset, listenerMask);
}

// The caller holds the owning worker's mutex. The whole command is replaced, so a stop, seek or
// pause not yet taken by Pass is dropped. busy is set now, so Tick keeps the voice active until
// the thread opens the stream.
void ogg_post_play(SOggChannel* channel, cAudio_Sound* sound, bool loop, float offset,
                   uint32_t listenerMask) {
  channel->command = loop ? (kPlay | kLoop) : kPlay;
  channel->listenerMask = listenerMask;
  // Only a positive offset asks for a seek; otherwise any earlier requested time is cleared.
  if (offset > 0.0f) {
    channel->requestedSeconds = offset;
    channel->command |= kSeek;
  } else {
    channel->requestedSeconds = 0.0f;
  }
  channel->pendingSound = sound;
  channel->busy = 1;
  channel->buffersRecycled = 0;
}

void COggThread::Stop_Sound(int k) {
  SOggChannel* channel = Channel(k);
  if (channel == nullptr) return;
  MutexLock lock(&m_mutex);
  // Replaces the whole command, so a play that Pass has not taken yet is dropped as well.
  channel->command = kStop;
}

void COggThread::Seek_Sound(int k, float seconds) {
  SOggChannel* channel = Channel(k);
  if (channel == nullptr) return;
  MutexLock lock(&m_mutex);
  // A stop stays a stop; a pending play starts at the new position.
  if (channel->command == kStop) return;
  // With no play pending, only a running stream (state not 0) acts on this seek.
  channel->command |= kSeek;
  channel->requestedSeconds = seconds;
}

void COggThread::PauseResume_Sound(int k, bool pause) {
  SOggChannel* channel = Channel(k);
  if (channel == nullptr) return;
  MutexLock lock(&m_mutex);
  // Only a pending play takes the pause mark, which StartStream applies. A stream that is already
  // running is not touched here.
  if ((channel->command & kPlay) == 0) return;
  if (pause)
    channel->command |= kPauseMark;
  else
    channel->command &= static_cast<uint8_t>(~kPauseMark);
}

// busy is left as it is; EndStream is the path that also clears it.
void COggThread::StopChannel(SOggChannel* channel) {
  alSourceStop(channel->source);
  ogg_unqueue_all(channel->source);
  channel->CloseDecoder();
  channel->state = 0;
  channel->buffersRecycled = 0;
}

void COggThread::EndStream(SOggChannel* channel) {
  StopChannel(channel);
  ClearBusy(channel);
}

// Decodes both buffers from the next half 0 and queues what was decoded: false (the stream ended) when the
// first yields nothing.
bool COggThread::FillAndQueue(SOggChannel* channel, bool loop) {
  // Both buffers are filled from the first half, whatever the earlier half index was.
  channel->nextHalf = 0;
  if (ogg_decode_buffer(channel, this, channel->buffers[0], loop) == 0) {
    EndStream(channel);
    return false;
  }
  const int second = ogg_decode_buffer(channel, this, channel->buffers[1], loop);
  // A stream that ends within the first buffer queues only buffers[0].
  alSourceQueueBuffers(channel->source, second > 0 ? 2 : 1, channel->buffers);
  return true;
}

void COggThread::StartStream(SOggChannel* channel, uint8_t command) {
  if (!ogg_open_channel(channel, this)) {
    channel->state = 0;
    ClearBusy(channel);
    return;
  }
  // State 1 plays once and 2 loops; Refill sets 3 when the decoder yields no more.
  channel->state = (command & kLoop) != 0 ? 2 : 1;
  channel->buffersRecycled = 0;
  // Clears any pending error, so each check below sees only its own call.
  alGetError();
  alSourcei(channel->source, AL_BUFFER, 0);
  if (const ALenum e = alGetError(); e != AL_NO_ERROR) LogError("AL Error %x detaching buffer", e);
  // AL looping stays off because looping is done in the decoder, by the raw seek in ogg_fill_half.
  alSourcei(channel->source, AL_LOOPING, 0);
  if (const ALenum e = alGetError(); e != AL_NO_ERROR) LogError("AL Error %x set looping to false", e);
  channel->startPosition = 0.0f;
  if ((command & kSeek) != 0 && channel->requestedMilliseconds > 0) {
    ov_time_seek(&channel->file, channel->requestedMilliseconds);
    // startPosition is in seconds: 2500 ms gives 2.5.
    channel->startPosition = static_cast<float>(channel->requestedMilliseconds) * 0.001f;
  }
  if (!FillAndQueue(channel, channel->state == 2)) return;
  // A pause asked for before the stream reached the mixer is kept: the source starts paused.
  ALCcontext* context = alcGetCurrentContext();
  // Suspending the context makes the listener mask, the play and any pause take effect together.
  alcSuspendContext(context);
  alcSetListenerMask(channel->listenerMask);
  alSourcePlay(channel->source);
  if ((command & kPauseMark) != 0) alSourcePause(channel->source);
  alcProcessContext(context);
}

void COggThread::SeekStream(SOggChannel* channel) {
  // The state from before the stop, so a paused source is paused again after the seek.
  const ALint was = ogg_source_int(channel->source, AL_SOURCE_STATE);
  alSourceStop(channel->source);
  ogg_unqueue_all(channel->source);
  channel->buffersRecycled = 0;
  ov_time_seek(&channel->file, channel->requestedMilliseconds);
  channel->startPosition = static_cast<float>(channel->requestedMilliseconds) * 0.001f;
  // Data is there again after the end of a stream that played out.
  if (channel->state == 3) channel->state = 1;
  if (!FillAndQueue(channel, channel->state == 2)) return;
  ALCcontext* context = alcGetCurrentContext();
  alcSuspendContext(context);
  alSourcePlay(channel->source);
  alSourcei(channel->source, AL_SAMPLE_OFFSET, 0);
  if (was == AL_PAUSED) alSourcePause(channel->source);
  alcProcessContext(context);
}

// Each processed buffer is decoded again into its own half and requeued. An empty decode sets
// state 3 and leaves that buffer out, so the source drains what is left.
void COggThread::Refill(SOggChannel* channel) {
  ALint processed = ogg_source_int(channel->source, AL_BUFFERS_PROCESSED);
  for (; processed > 0; --processed) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(channel->source, 1, &buffer);
    ++channel->buffersRecycled;
    // A buffer's storage is its own half, rewritten only now that the mixer is done with it.
    channel->nextHalf = buffer == channel->buffers[1] ? 1 : 0;
    if (ogg_decode_buffer(channel, this, buffer, channel->state == 2) == 0)
      channel->state = 3;
    else
      alSourceQueueBuffers(channel->source, 1, &buffer);
  }
  if (ogg_source_int(channel->source, AL_SOURCE_STATE) != AL_STOPPED) return;
  // A source that stopped after the end of the data ends the stream and releases the channel.
  if (channel->state == 3)
    EndStream(channel);
  else
    alSourcePlay(channel->source);  // ran dry while data remains: a gap, not an error
}

bool COggThread::Pass(bool*) {
  // Cleared before the request is read (both sequentially consistent): Suspend either sees this pass
  // clear the flag and waits, or this pass sees the request and leaves the mixer alone.
  m_suspended = false;
  if (g_bOggSuspendRequest) {
    m_suspended = true;
    return true;
  }
  {
    // Commands are copied and cleared under the lock; the AL work below runs outside it.
    MutexLock lock(&m_mutex);
    if (m_quitRequest) return false;
    for (int k = 0; k < m_channelCount; ++k) {
      SOggChannel* channel = m_channels[k];
      m_snapshot[k] = channel->command;
      channel->command = 0;
      channel->sound = channel->pendingSound;
      channel->requestedMilliseconds = static_cast<int>(channel->requestedSeconds * 1000.0f);
    }
  }
  for (int k = 0; k < m_channelCount; ++k) {
    SOggChannel* channel = m_channels[k];
    const uint8_t command = m_snapshot[k];
    // An idle channel with no command is skipped.
    if (command == 0 && channel->state == 0) continue;
    // A play or a stop first ends any running stream.
    if (command == kStop || (command & kPlay) != 0) {
      if (channel->state != 0) StopChannel(channel);
      // A stop that overtook its play before the stream began releases the channel as well.
      if (command == kStop) ClearBusy(channel);
    }
    if ((command & kPlay) != 0) {
      StartStream(channel, command);
    } else if ((command & kSeek) != 0 && command != kStop && channel->state != 0) {
      SeekStream(channel);
    } else if (channel->state != 0) {
      Refill(channel);
    }
  }
  return true;
}

void COggThread::Shutdown() {
  // The one place a thread calls the mixer with its mutex held: "OggMutex" before "ALC".
  MutexLock lock(&m_mutex);
  for (int k = 0; k < m_channelCount; ++k) {
    SOggChannel* channel = m_channels[k];
    if (channel->state != 0) StopChannel(channel);
    channel->CloseDecoder();
    // busy is cleared on every channel, so the main side's Tick can deactivate the voices.
    channel->busy = 0;
  }
}

// Runs on the main side and deactivates a voice whose channel is no longer busy. Voice numbers
// rise with k, so the first one past the end of the vector ends the loop.
void COggThread::Tick(std::vector<CNoise*>& voices) {
  ShowError();
  for (int k = 0; k < m_channelCount; ++k) {
    SOggChannel* channel = m_channels[k];
    if (channel->voice >= static_cast<int>(voices.size())) break;
    CNoise* voice = voices[static_cast<size_t>(channel->voice)];
    if (!voice->m_active) continue;
    const cAudio_Sound* sound = Audio_GetSound(voice->m_soundId);
    // A voice playing a sound that is not Ogg is left alone; a voice whose sound is not found is
    // still checked.
    if (sound != nullptr && !sound->IsOgg()) continue;
    bool busy;
    {
      MutexLock lock(&m_mutex);
      busy = channel->busy != 0;
    }
    if (!busy) Audio_SetNoiseInactive(voice);
  }
}

bool COggThread::UsesSound(const cAudio_Sound* sound) {
  MutexLock lock(&m_mutex);
  for (int k = 0; k < m_channelCount; ++k) {
    const SOggChannel* channel = m_channels[k];
    // pendingSound is checked too, because a posted play may not yet have been copied into sound
    // by Pass.
    if (channel->busy != 0 && (channel->sound == sound || channel->pendingSound == sound)) return true;
  }
  return false;
}
