#pragma once
// Options of the game read from the game data file.

// Reading a variable that was never set is an error (the game option for uninitialised variables).
extern bool option_variableerrors;
