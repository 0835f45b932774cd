#pragma once
// The speaker arrangement behind the panning table.
#include "audio/mixer/alc_device.h"

// The panned speakers of a layout: their channels and angles in radians (negative is left).
struct SpeakerArrangement {
  int count;
  Channel channels[8];
  float angles[8];
};

// Applies a "layout" value ("fl=-30, front-right=30, ...", integer degrees from -180 to 180) to the panned
// speakers named in it, then sorts the speakers by angle. Unknown names and angles out of range are
// reported on the debug console (naming the key) and skipped.
void SetSpeakerArrangement(char const* key, char const* value, SpeakerArrangement* speakers);
