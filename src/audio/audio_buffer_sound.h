#pragma once
// Buffer sounds: sounds made at run time from raw samples in a script buffer. The mixer plays the script
// buffer's memory in place, so the buffer's in-use count stays raised until the sound is freed.

// A new buffer sound (id 100000 + slot) over `length` bytes from `offset` (0: the rest of the used data) of
// the buffer, in element type 1 (buffer_u8) or 4 (buffer_s16), mono (0, 2) or stereo (1); the rate is
// clamped to 1,000 to 48,000 Hz. -1 on any failure.
int Audio_CreateBufferSound(int buffer, int format, int rate, int offset, int length, int channels);
// Stops the sound's voices, lowers its buffer's in-use count and frees it: 1, or 0 when there is none.
int Audio_FreeBufferSound(int id);
