/*
 * Both entry points are stubs that always report no saved game loaded.
 */
#include "runner/load_game_state.h"

bool Command_LoadGame(const char*) { return false; }
bool Check_LoadGameState() { return false; }
