/*
 * Makes playable sounds from the bytes of a script buffer and keeps them in the slot table
 * mBufferSounds, with each sound's id being AUDIO_BUFFER_SOUND_BASE plus its slot. Creating a
 * sound checks the arguments, claims a slot, asks the mixer for a buffer over the chosen byte
 * range, and raises the source buffer's in-use count. Freeing a sound refuses while its buffer is
 * queued on a voice. Otherwise it stops that sound's voices, lowers the count and empties the
 * slot, which a later creation can reuse.
 */
#include "audio/audio_buffer_sound.h"

#include <algorithm>

#include "audio/audio_system.h"
#include "audio/audio_voice.h"
#include "audio/mixer/al.h"
#include "code/error.h"
#include "core/console.h"
#include "data/buffer_table.h"

namespace {
// These are the two sample formats accepted, plus the channel code that selects stereo. Any other
// channel count up to 2 is treated as mono.
constexpr int kFormatU8 = 1;
constexpr int kFormatS16 = 4;
constexpr int kStereo = 1;
constexpr size_t kTableGrowth = 16;

// The first empty slot of the buffer-sound table, growing it by 16 when none is empty.
size_t FreeSlot() {
  // Reusing freed slots keeps the ids small and the table from growing with every creation.
  const auto empty = std::find(mBufferSounds.begin(), mBufferSounds.end(), nullptr);
  if (empty != mBufferSounds.end()) return static_cast<size_t>(empty - mBufferSounds.begin());
  const size_t slot = mBufferSounds.size();
  // For example, a full 16-slot table grows to 32 slots and returns slot 16.
  mBufferSounds.resize(slot + kTableGrowth, nullptr);
  return slot;
}

void Discard(size_t slot) {
  delete mBufferSounds[slot];
  mBufferSounds[slot] = nullptr;
}
}  // namespace

int Audio_CreateBufferSound(int buffer, int format, int rate, int offset, int length, int channels) {
  if (format != kFormatU8 && format != kFormatS16) {
    Error_Show("audio_create_buffer_sound: unsupported format (use buffer_u8,buffer_s16)", false);
    return -1;
  }
  IBuffer* source = GetIBuffer(buffer);
  if (source == nullptr) {
    dbg_csol->Output("audio_create_buffer_sound: Invalid buffer id: %d\n", buffer);
    return -1;
  }
  if (source->m_UsedSize == 0) {
    dbg_csol->Output("audio_create_buffer_sound: not queueing data, buffer %d is empty\n", buffer);
    return -1;
  }
  if (channels > 2) {
    Error_Show("audio_create_buffer_sound: channels should be audio_mono, audio_stereo, or audio_3d", false);
    return -1;
  }
  // For example, a rate of 96000 becomes 48000 and a rate of 500 becomes 1000. A negative offset
  // is treated as 0.
  rate = std::clamp(rate, 1000, 48000);
  offset = std::max(offset, 0);
  // The sum is taken in 64 bits so that a large offset plus length cannot wrap around and pass the
  // check.
  if (static_cast<int64_t>(offset) + length > source->m_UsedSize) {
    dbg_csol->Output("audio_create_buffer_sound: not enough data in buffer to create sound with offset %d length %d",
                     offset, length);
    return -1;
  }
  // A length of 0 means the rest of the buffer. For example, 1000 used bytes at offset 200 give
  // 800 bytes.
  const int dataLength = length != 0 ? length : source->m_UsedSize - offset;

  const size_t slot = FreeSlot();
  auto* sound = new cAudio_Sound();
  sound->m_mixerBuffer = -1;
  // The sound goes into its slot before the mixer calls, so each failure path can free it through
  // Discard.
  mBufferSounds[slot] = sound;
  ALuint mixerBuffer = 0;
  alGenBuffers(1, &mixerBuffer);
  if (checkAL("Audio_CreateBufferSound(1)") != AL_NO_ERROR) {
    Discard(slot);
    return -1;
  }
  sound->m_mixerBuffer = static_cast<int32_t>(mixerBuffer);
  const bool stereo = channels == kStereo;
  const ALenum mixerFormat = stereo ? (format == kFormatU8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16)
                                    : (format == kFormatU8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16);
  // The samples are not copied: the mixer reads the script buffer's memory.
  alBufferData(mixerBuffer, mixerFormat, source->m_pData + offset, dataLength, rate);
  if (checkAL("Audio_CreateBufferSound(2)") != AL_NO_ERROR) {
    Discard(slot);
    dbg_csol->Output("audio_create_buffer_sound: can't create buffer from this data - please check the parameters");
    return -1;
  }
  sound->m_channels = stereo ? 2 : 1;
  const int bytesPerSample = format == kFormatU8 ? 1 : 2;
  sound->m_sampleRate = rate;
  // For example, 88200 bytes of 16-bit mono at 44100 Hz last 88200 / (44100 × 2 × 1) = 1.0
  // seconds.
  sound->m_lengthSeconds =
      static_cast<float>(static_cast<double>(dataLength) / (double{1} * rate * bytesPerSample * sound->m_channels));
  sound->m_sourceBuffer = buffer;
  // The source buffer's count goes up here and back down in Audio_FreeBufferSound.
  ++source->m_InUseCount;
  return AUDIO_BUFFER_SOUND_BASE + static_cast<int>(slot);
}

int Audio_FreeBufferSound(int id) {
  // Working in 64 bits lets any int id map to a slot without overflow. A negative result, a slot
  // out of range or an empty slot returns 0.
  const int64_t slot = static_cast<int64_t>(id) - AUDIO_BUFFER_SOUND_BASE;
  if (slot < 0 || slot >= static_cast<int64_t>(mBufferSounds.size()) || mBufferSounds[static_cast<size_t>(slot)] == nullptr)
    return 0;
  cAudio_Sound* sound = mBufferSounds[static_cast<size_t>(slot)];
  if (sound->m_inPlayQueue) {
    // Its mixer buffer is still in a voice's queue: deleting it would leave the mixer reading freed memory.
    dbg_csol->Output("audio_free_buffer_sound: sound %d is queued on a play queue\n", id);
    return 0;
  }
  // Voices playing this sound are stopped before it is deleted.
  Audio_HardStopVoicesOf(id);
  if (IBuffer* source = GetIBuffer(sound->m_sourceBuffer)) --source->m_InUseCount;
  Discard(static_cast<size_t>(slot));
  return 1;
}
