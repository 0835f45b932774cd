/*
 * Play queues feed raw sample buffers, one after another, through a single voice. Each queue
 * record lives in mQueueSounds. Each queued script buffer becomes a buffer sound whose mixer
 * buffer is queued on the voice's source. Buffers the source has finished are unqueued, their
 * buffer sounds are freed, and each one is reported through async event 74. Audio_QueueBufferSound
 * takes a voice when needed and keeps it in m_pQueueNoise, and OwnVoice checks that pointer before
 * each use. Audio_TickPlayQueues drains each live queue every tick, while Audio_FreePlayQueue
 * drains everything with the shutdown flag set before it deletes the record.
 */
#include "audio/audio_play_queue.h"

#include <algorithm>

#include "audio/audio_buffer_sound.h"
#include "audio/audio_system.h"
#include "audio/audio_voice.h"
#include "audio/mixer/al.h"
#include "code/error.h"
#include "core/console.h"
#include "data/ds_native.h"
#include "runner/async/async_request.h"

namespace {
// These are the element types accepted, the buffer_u8 and buffer_s16 values the header names.
constexpr int kFormatU8 = 1;
constexpr int kFormatS16 = 4;
// This is the async event type posted once for each finished buffer.
constexpr int kQueueEvent = 74;
// The same priority goes both to the voice pick and to the voice's start.
constexpr double kQueuePriority = 10.0;

cAudio_Sound* Queue(int id) {
  // The id is widened to 64 bits so the subtraction cannot overflow for ids far below the base.
  // For example, id 200003 gives slot 3, which resolves only when the table holds at least four
  // entries.
  const int64_t slot = static_cast<int64_t>(id) - AUDIO_QUEUE_SOUND_BASE;
  return slot >= 0 && slot < static_cast<int64_t>(mQueueSounds.size()) ? mQueueSounds[static_cast<size_t>(slot)]
                                                                       : nullptr;
}

// The queue's voice while it still plays the queue: a voice the pick handed to another sound after the
// queue ran dry, or one discarded with the pool, is no longer the queue's.
CNoise* OwnVoice(cAudio_Sound* queue, int id) {
  CNoise* voice = queue->m_pQueueNoise;
  if (voice == nullptr) return nullptr;
  // Both tests matter: the voice must still be in the playing list, and its sound id must still be
  // this queue's. On either failure the stale pointer is cleared, so the next queue call takes a
  // fresh voice.
  if (std::find(playingsounds.begin(), playingsounds.end(), voice) == playingsounds.end() || voice->m_soundId != id) {
    queue->m_pQueueNoise = nullptr;
    return nullptr;
  }
  return voice;
}

// The buffer sound whose mixer buffer this is, or -1.
int BufferSoundOf(ALuint mixerBuffer) {
  // This is a linear scan that maps a mixer buffer name back to its buffer sound id. For example,
  // a match in slot 2 gives 100002.
  for (size_t i = 0; i < mBufferSounds.size(); ++i)
    if (mBufferSounds[i] != nullptr && mBufferSounds[i]->m_mixerBuffer == static_cast<int32_t>(mixerBuffer))
      return AUDIO_BUFFER_SOUND_BASE + static_cast<int>(i);
  return -1;
}
}  // namespace

int Audio_CreatePlayQueue(int format, int rate, int channels) {
  // Only channel values above 2 are rejected here. Per the header, 0 and 2 mean mono and 1 means
  // stereo.
  if (channels > 2) {
    Error_Show("audio_create_play_queue: channels should be audio_mono, audio_stereo, or audio_3d", false);
    return -1;
  }
  if (format != kFormatU8 && format != kFormatS16) {
    Error_Show("audio_create_play_queue: unsupported format (use buffer_u8,buffer_s16)", false);
    return -1;
  }
  auto* queue = new cAudio_Sound();
  // For example, a rate of 96000 becomes 48000 and 500 becomes 1000.
  queue->m_sampleRate = std::clamp(rate, 1000, 48000);
  queue->m_queueFormat = format;
  queue->m_queueChannels = channels;
  queue->m_isPlayQueue = true;
  // The record itself is mono, with no length and no mixer buffer (-1). The real layout is kept in
  // m_queueFormat and m_queueChannels and is handed to each buffer sound made from it.
  queue->m_channels = 1;
  queue->m_lengthSeconds = 0.0f;
  queue->m_mixerBuffer = -1;
  // The first freed slot is reused before anything is appended, so a freed queue's id is handed
  // out again.
  auto empty = std::find(mQueueSounds.begin(), mQueueSounds.end(), nullptr);
  if (empty == mQueueSounds.end()) empty = mQueueSounds.insert(mQueueSounds.end(), nullptr);
  *empty = queue;
  const int id = AUDIO_QUEUE_SOUND_BASE + static_cast<int>(empty - mQueueSounds.begin());
  dbg_csol->Output("create queue %d\n", id);
  return id;
}

CNoise* Audio_GetNoiseFromQueuedSoundID(int id) {
  for (CNoise* voice : playingsounds)
    if (voice->m_stopCountdown == 0 && voice->m_soundId == id) return voice;
  return nullptr;
}

int Audio_QueueBufferSound(int queueId, int buffer, int offset, int length) {
  if (!Audio_InUse()) return -1;
  cAudio_Sound* queue = Queue(queueId);
  if (queue == nullptr) {
    dbg_csol->Output("audio_queue_buffer_sound : Invalid queue id: %d\n", queueId);
    return -1;
  }
  // Each queued chunk gets its own buffer sound, built with the queue's format, rate and channel
  // layout. The offset and length pass through unchanged.
  const int sound =
      Audio_CreateBufferSound(buffer, queue->m_queueFormat, queue->m_sampleRate, offset, length, queue->m_queueChannels);
  cAudio_Sound* record = Audio_GetSound(sound);
  if (sound < 0 || record == nullptr) {
    dbg_csol->Output("audio_queue_buffer_sound : Invalid buffer sound id: %d\n", sound);
    return -1;
  }
  CNoise* voice = OwnVoice(queue, queueId);
  if (voice == nullptr) {
    voice = Audio_GetSoundSourceToPlay(queueId, kQueuePriority);
    if (voice == nullptr) {
      // Every voice is busy with a higher priority: the sound just made goes again, with its buffer's use.
      Audio_FreeBufferSound(sound);
      return -1;
    }
    // The voice starts with the queue id as its sound id, which is how OwnVoice and
    // Audio_GetNoiseFromQueuedSoundID later recognise it.
    Audio_BeginNoise(voice, queueId, 0, kQueuePriority);
    Audio_SetPlainSource(voice, queue);
    // Distance attenuation is turned off for this source, so queued samples play at their own
    // level wherever the listener is.
    alSourcei(Audio_VoiceSource(voice), AL_DISTANCE_MODEL, AL_NONE);
    queue->m_pQueueNoise = voice;
  }
  const ALuint source = Audio_VoiceSource(voice);
  // A queue that ran dry still holds what it finished until the tick gives it back: given back first, so
  // that a new start does not replay it.
  if (Audio_VoiceSourceInt(voice, AL_SOURCE_STATE) == AL_STOPPED) Audio_Unqueue_Processed_Buffers(voice, queueId, false);
  const ALuint mixerBuffer = static_cast<ALuint>(record->m_mixerBuffer);
  alSourceQueueBuffers(source, 1, &mixerBuffer);
  if (alGetError() != AL_NO_ERROR) dbg_csol->Output("audio_queue_buffer_sound : OpenAL Error queueing buffer\n");
  // This marks the buffer sound as held by the queue. Audio_Unqueue_Processed_Buffers clears the
  // mark before freeing it.
  record->m_inPlayQueue = true;
  // Looping is switched off on every call so that no queued buffer repeats.
  alSourcei(source, AL_LOOPING, 0);
  if (alGetError() != AL_NO_ERROR) dbg_csol->Output("audio_queue_buffer_sound : OpenAL Error playing queued sound\n");
  // The caller gets the voice handle, not the queue id.
  return voice->m_handle;
}

void Audio_Unqueue_Processed_Buffers(CNoise* voice, int queueId, bool shutdown) {
  // A voice without a mixer source (index below 0) has nothing to give back.
  if (voice == nullptr || voice->m_sourceIndex < 0) return;
  const ALuint source = Audio_VoiceSource(voice);
  // Only as many buffers as the source reports processed are taken. For example, with 5 queued and
  // 3 processed, the first 3 come back and 2 keep playing.
  const ALint processed = Audio_VoiceSourceInt(voice, AL_BUFFERS_PROCESSED);
  for (ALint i = 0; i < processed; ++i) {
    ALuint mixerBuffer = 0;
    alSourceUnqueueBuffers(source, 1, &mixerBuffer);
    // A zero name means the unqueue returned nothing, so the loop ends early.
    if (mixerBuffer == 0) break;
    const int sound = BufferSoundOf(mixerBuffer);
    int scriptBuffer = -1;
    // A buffer with no matching buffer sound is still reported, with buffer_id -1.
    if (sound >= 0) {
      cAudio_Sound* played = mBufferSounds[static_cast<size_t>(sound - AUDIO_BUFFER_SOUND_BASE)];
      scriptBuffer = played->m_sourceBuffer;
      played->m_inPlayQueue = false;
      Audio_FreeBufferSound(sound);
    }
    // No event is posted once the voice has moved on to a sound that is not a queue.
    if (!Audio_IsQueueId(voice->m_soundId)) continue;
    const int map = CreateDsMap(3, "queue_id", static_cast<double>(queueId), nullptr, "buffer_id",
                                static_cast<double>(scriptBuffer), nullptr, "queue_shutdown", shutdown ? 1.0 : 0.0,
                                nullptr);
    CreateAsynEventWithDSMap(map, kQueueEvent);
  }
}

int Audio_FreePlayQueue(int id) {
  cAudio_Sound* queue = Queue(id);
  // The result is 0 for an id that names no queue.
  if (queue == nullptr) return 0;
  if (CNoise* voice = OwnVoice(queue, id); voice != nullptr && !g_fNoAudio) {
    // Started and stopped at once, every buffer still queued counts as finished.
    const ALuint source = Audio_VoiceSource(voice);
    alSourcePlay(source);
    alSourceStop(source);
    Audio_Unqueue_Processed_Buffers(voice, id, true);
    // The voice is stopped only after its buffers are drained and reported.
    Audio_StopSoundNoise(voice, true);
  }
  // The record is deleted, then its slot is nulled, which frees the slot for the next create.
  delete queue;
  mQueueSounds[static_cast<size_t>(id - AUDIO_QUEUE_SOUND_BASE)] = nullptr;
  return 1;
}

void Audio_TickPlayQueues() {
  for (size_t i = 0; i < mQueueSounds.size(); ++i) {
    // Empty slots are skipped. A queue with no current voice passes null, which the unqueue
    // ignores.
    if (mQueueSounds[i] == nullptr) continue;
    const int id = AUDIO_QUEUE_SOUND_BASE + static_cast<int>(i);
    Audio_Unqueue_Processed_Buffers(Audio_GetNoiseFromQueuedSoundID(id), id, false);
  }
}
