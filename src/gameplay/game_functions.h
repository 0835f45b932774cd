#pragma once
// Game control entries of compiled scripts.
struct QJRValue;

// With arguments, the first (as an integer) becomes the process's return code; then, unless the game is
// already ending, the game ends (pending room change end of game).
void QJZSL_game_end(int argc, QJRValue** args);
