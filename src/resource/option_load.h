#pragma once
// The game options chunk "OPTN": the option globals' defaults and their reader (resource/game_options.h).
//
// Two layouts. The older one (int 0 zero or more) is 36 little-endian ints, the constant count in int 35 and
// the constant pairs at byte 144. The newer one (int 0 negative) has the layout number in int 1 (only 2 is
// read; any other leaves the chunk unread), a 64-bit flag word in bytes 8-15, ints 4-15 and the constant
// pairs at byte 64. A constant pair is two u32 text offsets from the start of the file image (name, value; 0
// for none). Every field and pair lies inside the chunk and every text inside the image, or the chunk is the
// loader's error and no option changes.
#include <cstdint>

// Sets the options reset by every load to their defaults and forgets the option constants; called before the
// chunks are walked.
void Option_Init();
// The options chunk reader. Also sets the new audio mode (audio/audio_load.h), which chooses the readers of
// the sound chunks after it, hands the window colour to the window layer and reads the special constants
// "@@SleepMargin" (frame-wait margin) and "@@DrawColour" (the starting draw colour), which are not kept in
// the constant list; "VersionMajor" and "VersionMinor" set the game version and are kept.
bool Option_Load(const uint8_t* body, int64_t size, const uint8_t* image);
// Frees the option constants.
void Option_Quit();
