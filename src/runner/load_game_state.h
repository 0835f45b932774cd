#pragma once
// Carrying out a queued load of a saved game at the start of a step.

// Loads the saved game queued for loading, if any; true when one was loaded. No saved game is ever queued
// until saved games are built.
bool Check_LoadGameState();
