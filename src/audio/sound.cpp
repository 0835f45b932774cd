#include "audio/sound.h"

int Sound_Find(char const*) { return -1; }
int Audio_Find(char const*) { return -1; }
