#pragma once
// The table of the ten best scores with player names, read from "hiscore.dat" in the save area at start-up
// and written back (through the checked save writer) at shutdown when a score was added since the load, and
// the high-score display settings the built-ins store. Main thread only.
#include <cstdint>

#include "core/rvalue.h"

constexpr int HIGHSCORE_PLACES = 10;

struct HighScoreEntry {
  char* name = nullptr;  // owned memory-manager text, or null
  int32_t score = 0;
};

// Place 1 first.
extern HighScoreEntry g_hiScores[HIGHSCORE_PLACES];
extern bool g_HighScore_Changed;
// The place index (0 to 9) of the entry added last.
extern int32_t newind;
extern const char* g_pHiScoreFilename;

// The display settings: shared texts made while the program loads, and colours in 0xBBGGRR.
extern RefString* HighScore_Nobody;
extern RefString* HighScore_Caption;
extern RefString* HighScore_Fontname;
extern RefString* HighScore_Esc;
extern int32_t HighScore_Background;
extern bool HighScore_Border;
extern int32_t HighScore_Fontsize;
extern int32_t HighScore_BackColor;
extern int32_t HighScore_Color1;
extern int32_t HighScore_Color2;

// Inserts the score above the first place holding a lower one (an equal score goes below it); a score not
// above any place changes nothing. The name is copied (null stays null).
void HighScore_Add(const char* name, int32_t score);
// Every place gets a copy of the nobody text and score 0; the table is not marked changed.
void HighScore_Clear();
// The score at place 1 to 10; 0 outside.
int32_t HighScore_Value(int place);
// The name at place 1 to 10 (may be null); null outside.
void HighScore_Name(const char** out, int place);
// Shows nothing on this platform.
void HighScore_Show(int place);

// Reads a hiscore.dat image into the table (the rules of the start-up load; every read bounds-checked).
void HighScore_ReadImage(const uint8_t* data, int64_t size);
// Writes the table to the save area's hiscore.dat; false when it could not be saved (the old file stays).
bool HighScore_Write();

// Frees the names and puts the display settings back to their defaults (shutdown and tests).
void HighScore_Reset();
