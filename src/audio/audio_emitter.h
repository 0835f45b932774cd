#pragma once
// Audio emitters (none exist until the sound system is built).

// The number of live audio emitters.
int CountAudioEmitters();
