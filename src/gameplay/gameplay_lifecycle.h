#pragma once
// Motion, paths, time lines, high scores and the score form: the routines start-up, the frame and shut-down call (set-up, registration, tear-down).
// Empty until the module is built, so the orders of start-up and shut-down are fixed now.

void INITIALIZE_Path();
// The high-score table (high_score.cpp): every place a copy of the nobody text; at shutdown the file is
// written when a score was added since the load; HighScore_InitLoad reads the file at start-up.
void INITIALIZE_Score();
void FINALIZE_Score();
void FINALIZE_Motion_Grid();
void FINALIZE_Timeline_Main();
void HighScore_InitLoad();
// Registers the game family's built-ins (game_function_table.cpp).
void InitGameFunctions();
// Registers the action family (action_function_table.cpp).
void InitActionFunctions();
// Registers the interaction family (interaction_function_table.cpp).
void InitInteractionFunctions();

// The score form (legacy score, lives and health display).
struct Run_Score {
  static void Create();
};
