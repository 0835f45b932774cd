#pragma once
// Loading a saved game: the load the frame loop asks for (-300) and the queued load carried out at the start
// of a step. Saved games are not built yet: nothing is ever loaded.

// Loads the saved game of that name; false when nothing was loaded.
bool Command_LoadGame(const char* name);
// Loads the saved game queued for loading, if any; true when one was loaded.
bool Check_LoadGameState();
