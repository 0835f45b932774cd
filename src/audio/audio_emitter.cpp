#include "audio/audio_emitter.h"

int CountAudioEmitters() { return 0; }
