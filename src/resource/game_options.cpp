#include "resource/game_options.h"

bool option_variableerrors = false;
