#include "resource/game_options.h"

bool option_variableerrors = false;
bool option_use_fast_collision = false;
bool option_fast_collision_compatibility = false;
