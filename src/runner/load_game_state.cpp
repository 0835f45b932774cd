#include "runner/load_game_state.h"

bool Check_LoadGameState() { return false; }
