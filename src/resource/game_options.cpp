#include "resource/game_options.h"

bool option_variableerrors = false;
bool option_use_fast_collision = false;
bool option_fast_collision_compatibility = false;
bool option_showcursor = true;
bool g_InterpolatePixels = true;
