#pragma once
// The audio debug overlay: one row per mixer source that has played, with its buffers, gain, position and
// queue, drawn on the performance overlay.
#include <vector>

#include "audio/mixer/al_objects.h"

// Whether the sound system's voice with this index exists and is active; null counts every voice as
// present. The sound system installs it.
using AudioDebugVoicePresent = bool (*)(int voiceIndex);
extern AudioDebugVoicePresent g_AudioDebugVoicePresent;

struct AudioDebugQueueBox {
  ALuint bufferId;
  // The play-position marker's x within the 100-pixel box, or -1 when this is not the current buffer.
  int marker;
};

struct AudioDebugRow {
  uint32_t colour;
  ALuint sourceId;
  int bufferId;
  int processed;
  int queued;
  int gain;
  char const* bufferName;
  int32_t sampleOffset;
  std::vector<AudioDebugQueueBox> queue;
};

// The rows of the context's sources, in source-list order; the caller holds the context mutex while it
// uses them (the buffer names point into the buffers).
std::vector<AudioDebugRow> AudioDebugRows(const ALCcontext* context);
// Draws the titles and rows on the overlay.
void AudioDebugDraw(const std::vector<AudioDebugRow>& rows);
// Draws the source table of the current context; nothing without one.
void QJAudioDrawDebug();
