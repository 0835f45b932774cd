#pragma once
// Mixer buffers over sample data in memory. Neither copies the samples: the data must outlive the buffer.
#include "audio/mixer/al_types.h"

// The id of a new buffer over the PCM data of a RIFF WAVE image (8 or 16 bits, mono or stereo), or 0
// (AL_NONE) when the image is not such a file. A "data" chunk that claims more bytes than the image holds
// is cut to the whole frames present. Nothing is written to any console.
ALuint alutCreateBufferFromFileImage(const ALvoid* data, ALsizei length);

// The id of a new buffer over raw PCM of 1 or 2 channels and 8 or 16 bits, or 0 when the layout is none
// of those or a mixer error is raised.
ALuint OpenALBufferData(const void* data, int length, int channels, int bits, int frequency);
