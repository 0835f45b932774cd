// One mixing block: collect the audible sources, resample each into the scratch buffer, add it into the
// accumulation buffer with gliding gains, convert to the device format; then advance the positions.
#include "audio/mixer/mixer.h"

#include <algorithm>
#include <cstring>

#include "audio/mixer/al.h"
#include "audio/mixer/al_context_lock.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/timing.h"

// aluMixData stores this after each block, and StartFrame reads it to place sources that began
// playing since then.
std::atomic<int64_t> g_mixerTimestamp{0};

// The accumulation buffer holds outputChannels floats per frame and the scratch holds up to two
// floats per frame. Both sizes are in bytes and count what the allocation holds.
float* g_pMixingBuffer = nullptr;
size_t g_sizeMixingBuffer = 0;
float* g_pTempMixingBuffer = nullptr;
size_t g_sizeTempMixingBuffer = 0;

namespace {
constexpr int64_t kMicroseconds = 1000000;

// Grows a mixer buffer (free and reallocate) when a block needs more than it holds; never shrinks.
void EnsureBuffer(float** buffer, size_t* size, size_t bytes) {
  if (*size >= bytes) return;
  // Old contents are not kept, because the buffer is freed before the new one is allocated. If
  // allocation fails, the size drops to 0, so the next block tries again.
  MemoryManager::Free(*buffer);
  *buffer = static_cast<float*>(MemoryManager::Alloc(bytes, MX_TAG, false));
  *size = *buffer != nullptr ? bytes : 0;
}

// A source is mixed only if it is playing, has a buffer, and shares at least one listener bit with
// the device.
bool Audible(const ALsource* s, const ALCdevice_struct* device) {
  return s->state == AL_PLAYING && s->currentBuffer != nullptr && (s->listenerMask & device->listenerMask) != 0;
}

// The frame of the block at which a source whose play was requested during the last frame begins: the
// delay from the end of the previous block, counted at the buffer's rate. Sets the start-block count.
int StartFrame(ALsource* s, int frames) {
  int start = 0;
  const int64_t mixerTimestamp = g_mixerTimestamp.load();
  const int64_t frequency = s->currentBuffer->frequency;
  const int64_t delay = s->playTimestamp - mixerTimestamp;
  // Only a source still at sample 0, with a previous block time and a play request after it, is
  // delayed. The bound on delay keeps frequency * delay from overflowing.
  if (s->sampleOffset == 0 && mixerTimestamp > 0 && delay > 0 && frequency > 0 && delay <= INT64_MAX / frequency) {
    const int64_t d = frequency * delay;
    // For example, at 44100 Hz a delay of 10000 microseconds gives d = 441000000, so the source
    // starts at frame 441. With 1024 frames, startBlockFrames becomes 583.
    if (d >= kMicroseconds && d / kMicroseconds < frames) start = static_cast<int>(d / kMicroseconds);
  }
  s->startBlockFrames = start > 0 ? frames - start : 0;
  return start;
}

void MixSource(ALCcontext_struct* context, ALCdevice_struct* device, ALsource* s, int frames) {
  const int start = StartFrame(s, frames);
  const bool firstBlock = s->firstMix;
  // On the first block, params and target come from the same gain, and Mix gets a ramp length of
  // 0, so no glide happens.
  if (firstBlock) {
    s->lastGain = s->gain;
    s->calcSourceParams(context, device, s->gain, &s->params);
    s->firstMix = false;
  }
  SMixingParams target;
  s->calcSourceParams(context, device, s->gain, &target);

  const ALbuffer* buffer = s->currentBuffer;
  const int channels = channelsFromFormat(buffer->format);
  const int bytes = bytesFromFormat(buffer->format);
  // The range check keeps odd formats from indexing past the table. A null entry, such as 3 bytes
  // per sample, is reported and the source is skipped for this block.
  const ResampleFunction resample =
      channels >= 0 && channels <= 2 && bytes >= 0 && bytes <= 4 ? g_convertResampleFunct[channels][bytes] : nullptr;
  if (resample == nullptr) {
    dbg_csol->Output("no mixing function for %d source channels %d source bytes\n", channels, bytes);
    return;
  }
  // This is stored before resampling because SourceStep reads pitchFactor from the source.
  s->pitchFactor = target.pitchFactor;
  const int length = frames - start;
  const int produced = resample(g_pTempMixingBuffer, length, buffer, s, device);
  // Only the frames actually produced are mixed, so a source that runs out mid-block adds nothing
  // after that point. The ramp covers the frames from start to the end of the block.
  Mix(channels, g_pTempMixingBuffer, device->outputChannels, g_pMixingBuffer, s->params.gains, target.gains,
      firstBlock ? 0 : length, start, produced < length ? produced : length, device->speakerMap);
  // The target becomes the starting point of the next block's glide.
  s->params = target;
  s->lastGain = s->gain;
}

void Convert(const ALCdevice_struct* device, void* out, int frames) {
  const size_t samples = static_cast<size_t>(frames) * static_cast<size_t>(device->outputChannels);
  switch (bytesFromFormat(device->format)) {
    case 4:
      std::memcpy(out, g_pMixingBuffer, samples * sizeof(float));
      break;
    case 2: {
      auto* o = static_cast<int16_t*>(out);
      for (size_t i = 0; i < samples; ++i) {
        const float v = g_pMixingBuffer[i] * 32768.0f;
        // Scaling by 32768 then clamping maps 0.5 to 16384, 1.0 to 32767 and -1.0 to -32768. NaN
        // fails v == v and becomes 0.
        o[i] = v >= 32767.0f ? int16_t{32767} : v <= -32768.0f ? int16_t{-32768} : v == v ? static_cast<int16_t>(v) : 0;
      }
      break;
    }
    // Other device sample widths leave out untouched.
    default:
      break;
  }
}
}  // namespace

void aluMixData(ALCdevice_struct* device, void* out, int frames) {
  CurrentContextLock lock;
  ALCcontext_struct* context = lock.context();
  // Nothing is mixed or written when there is no current context or the frame count is not
  // positive.
  if (context == nullptr || frames <= 0) return;
  int maxChannels = 1;
  for (const ALsource* s = context->sourceHead; s != nullptr; s = s->next)
    if (Audible(s, device)) maxChannels = std::max(maxChannels, channelsFromFormat(s->currentBuffer->format));
  maxChannels = std::min(maxChannels, 2);  // only mono and stereo sources are resampled
  const size_t accumulation = sizeof(float) * static_cast<size_t>(device->outputChannels) * static_cast<size_t>(frames);
  EnsureBuffer(&g_pMixingBuffer, &g_sizeMixingBuffer, accumulation);
  EnsureBuffer(&g_pTempMixingBuffer, &g_sizeTempMixingBuffer,
               sizeof(float) * static_cast<size_t>(maxChannels) * static_cast<size_t>(frames));
  if (g_pMixingBuffer == nullptr || g_pTempMixingBuffer == nullptr) return;
  // Each source adds into the buffer, so the buffer must start at zero.
  std::memset(g_pMixingBuffer, 0, accumulation);
  for (ALsource* s = context->sourceHead; s != nullptr; s = s->next)
    if (Audible(s, device)) MixSource(context, device, s, frames);
  Convert(device, out, frames);
  // The stamp is taken after conversion, so it marks the end of this block for the next
  // StartFrame.
  g_mixerTimestamp = Timing_Time();
}

void aluAdvanceSource(ALCdevice_struct* device, int frames) {
  CurrentContextLock lock;
  ALCcontext_struct* context = lock.context();
  if (context == nullptr) return;
  for (ALsource* s = context->sourceHead; s != nullptr; s = s->next) {
    if (s->state != AL_PLAYING || s->currentBuffer == nullptr) continue;
    // A source that started mid-block advances only by the frames it played.
    const int64_t n = s->startBlockFrames > 0 ? s->startBlockFrames : frames;
    // Positions use 14 fraction bits. Step 16384 (equal rates, pitch 1) times 1024 frames plus
    // fraction 0 gives acc 16777216, so the offset grows by 1024 and the fraction stays 0.
    const int64_t acc = n * SourceStep(s, s->currentBuffer, device) + s->fraction;
    int64_t offset = s->sampleOffset + (acc >> 14);
    s->fraction = static_cast<int32_t>(acc & 16383);
    while (s->currentBuffer != nullptr && offset >= s->currentBuffer->frameCount) {
      ALbuffer* b = s->currentBuffer;
      offset -= b->frameCount;
      if (s->looping && b->frameCount > b->loopStart) {
        // For example, frameCount 1000, loopStart 200 and offset 2100 leave 1100 after the
        // subtraction, and the result is 200 + 1100 % 800 = 500.
        offset = b->loopStart + offset % (b->frameCount - b->loopStart);
        break;
      }
      // A queued, non-looping source counts each finished buffer and moves on. A source with no
      // queue, or one on its last queued buffer, falls through to stop.
      if (!s->looping && s->queueHead != nullptr) {
        ++s->buffersProcessed;
        if (b->queueNext != nullptr) {
          s->currentBuffer = b->queueNext;
          continue;
        }
      }
      // The data ran out (or a looping buffer holds nothing to loop).
      s->state = AL_STOPPED;
      offset = 0;
      break;
    }
    // The offset is clamped to the int32 range of sampleOffset.
    s->sampleOffset = static_cast<int32_t>(std::min<int64_t>(offset, INT32_MAX));
  }
}
