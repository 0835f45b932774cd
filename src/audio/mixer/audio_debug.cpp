/*
 * Builds a snapshot row for each mixer source that is playing, paused or stopped, and draws the
 * rows as a table on the performance overlay. AudioDebugRows walks the context's source list and
 * each source's buffer queue, reading the shared mixer state. QJAudioDrawDebug holds the
 * current-context lock across building and drawing, so the buffer names taken from the buffers
 * stay valid while they are printed. When g_AudioDebugVoicePresent is set, it hides the current
 * buffer of any source whose voice is absent.
 */
#include "audio/mixer/audio_debug.h"

#include "audio/mixer/al_context_lock.h"
#include "core/float_to_int.h"
#include "gfx/graphics_perf.h"

AudioDebugVoicePresent g_AudioDebugVoicePresent = nullptr;

namespace {
constexpr uint32_t kOutline = 0x0FF00000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kPausedColour = 0xFF00FFFF;
constexpr uint32_t kStoppedColour = 0xFF0000FF;
constexpr uint32_t kBoxTextColour = 0xFFFF0000;
constexpr float kLeft = 10.0f;
constexpr float kTop = 100.0f;
constexpr float kBoxWidth = 100.0f;
constexpr float kBoxPitch = 105.0f;

// Any other state, such as a source that has never played, gives 0, and AudioDebugRows skips such
// sources; none of the three colours may therefore be 0.
uint32_t RowColour(ALenum state) {
  switch (state) {
    case AL_PLAYING: return kWhite;
    case AL_PAUSED: return kPausedColour;
    case AL_STOPPED: return kStoppedColour;
    default: return 0;
  }
}

bool VoicePresent(ALuint sourceId) {
  // The voice index is the source id minus one, so source 5 asks about voice 4.
  return g_AudioDebugVoicePresent == nullptr || g_AudioDebugVoicePresent(static_cast<int>(sourceId) - 1);
}
}  // namespace

std::vector<AudioDebugRow> AudioDebugRows(const ALCcontext* context) {
  std::vector<AudioDebugRow> rows;
  for (const ALsource* source = context->sourceHead; source != nullptr; source = source->next) {
    const uint32_t colour = RowColour(source->state);
    if (colour == 0) continue;
    // Without a present voice, the row shows buffer id -1 and the name none, but the queue boxes
    // below still mark the current buffer, because they compare against source->currentBuffer.
    const ALbuffer* current = VoicePresent(source->id) ? source->currentBuffer : nullptr;
    // Gain is shown as 16.16 fixed point, so a gain of 0.5 shows as 32768.
    AudioDebugRow row{colour,
                      source->id,
                      current != nullptr ? static_cast<int>(current->id) : -1,
                      source->buffersProcessed,
                      source->buffersQueued,
                      DoubleToInt32(static_cast<double>(source->lastGain) * 65536.0),
                      current != nullptr ? current->DebugName() : "none",
                      source->sampleOffset,
                      {}};
    for (const ALbuffer* b = source->queueHead; b != nullptr; b = b->queueNext) {
      int marker = -1;
      // The marker is the percentage of the current buffer played, which is also its pixel x in
      // the 100-wide box: offset 2205 of 4410 frames gives 50. An empty buffer gives 0, and the
      // 64-bit product keeps offset x 100 from overflowing.
      if (b == source->currentBuffer)
        marker = b->frameCount > 0 ? static_cast<int>(static_cast<int64_t>(source->sampleOffset) * 100 / b->frameCount) : 0;
      row.queue.push_back({b->id, marker});
    }
    rows.push_back(row);
  }
  return rows;
}

void AudioDebugDraw(const std::vector<AudioDebugRow>& rows) {
  // Column widths come from the drawn width of 3, 5 and 8 M characters; each column's x is the sum
  // of the widths before it.
  const float w3 = static_cast<float>(GraphicsPerf::strwidth("MMM", 3));
  const float w5 = static_cast<float>(GraphicsPerf::strwidth("MMMMM", 5));
  const float w8 = static_cast<float>(GraphicsPerf::strwidth("MMMMMMMM", 8));
  const float h = GraphicsPerf::ms_heightFont;
  GraphicsPerf::oprintf(kLeft, kTop, kOutline, kWhite, "Audio Debug!");
  GraphicsPerf::oprintf(kLeft, kTop + h, kOutline, kWhite, "Active Sources");
  float y = kTop + 2 * h;
  for (const AudioDebugRow& row : rows) {
    GraphicsPerf::oprintf(kLeft, y, kOutline, row.colour, "%d", static_cast<int>(row.sourceId));
    GraphicsPerf::oprintf(kLeft + w3, y, kOutline, row.colour, "%d", row.bufferId);
    GraphicsPerf::oprintf(kLeft + 2 * w3, y, kOutline, row.colour, "%d", row.processed);
    GraphicsPerf::oprintf(kLeft + 3 * w3, y, kOutline, row.colour, "%d", row.queued);
    GraphicsPerf::oprintf(kLeft + 4 * w3, y, kOutline, row.colour, "%d", row.gain);
    // The name is padded to ten characters but is given two eight-M columns before the offset.
    GraphicsPerf::oprintf(kLeft + 4 * w3 + w5, y, kOutline, row.colour, "%-10s", row.bufferName);
    // The sample offset is printed as eight hex digits.
    GraphicsPerf::oprintf(kLeft + 4 * w3 + w5 + 2 * w8, y, kOutline, row.colour, "%08x",
                          static_cast<unsigned>(row.sampleOffset));
    // Queue boxes start after the offset column and step 105 pixels right, leaving a 5-pixel gap
    // between 100-pixel boxes.
    float x = kLeft + 4 * w3 + w5 + 3 * w8;
    for (const AudioDebugQueueBox& box : row.queue) {
      GraphicsPerf::RenderRectangle(x, y, kBoxWidth, h, row.colour);
      // The buffer id is printed 40 pixels into its box, with no outline colour.
      GraphicsPerf::oprintf(x + 40, y, 0, kBoxTextColour, "%d", static_cast<int>(box.bufferId));
      // A 1-pixel line marker pixels into the box shows the play position; boxes of buffers that
      // are not current have none.
      if (box.marker >= 0) GraphicsPerf::RenderRectangle(x + static_cast<float>(box.marker), y, 1, h, kBoxTextColour);
      x += kBoxPitch;
    }
    y += h;
  }
}

void QJAudioDrawDebug() {
  // The lock lasts until return, covering both building and drawing, since the rows point at
  // buffer names.
  CurrentContextLock lock;
  if (lock.context() == nullptr) return;
  AudioDebugDraw(AudioDebugRows(lock.context()));
}
