#pragma once
// Sample-format tables of the buffer layer.
#include "audio/mixer/al_types.h"

// The bytes per frame that alBufferData accepts for a format, or 0 when it refuses the format.
int BufferFrameSize(ALenum format);

// Converts count samples of 1 (unsigned 8-bit), 2 (signed 16-bit), 4 (float) or 8 (double) bytes each to
// float: 8-bit (v - 128) / 128 below 128 and / 127 from 128, 16-bit v / 32768 below zero and / 32767 from
// zero, floats copied, doubles narrowed. False for any other sample size.
bool ConvertSamplesToFloat(float* destination, const void* source, int count, int bytesPerSample);

// Checks a sample block's size against a format: AL_INVALID_VALUE when it is not a whole number of frames
// (or the format has no frame size), else AL_NO_ERROR.
ALenum CheckBufferFill(ALenum format, ALsizei size);
