#pragma once
// Paths' and time lines' part of loading a game: table resets, the PATH and TMLN chunk readers, preparation
// and shutdown. Damaged chunks take the one load-error road ("PATH" or "TMLN" at the damaged field's offset).
#include <cstdint>

void Path_Init();
bool Path_Load(const uint8_t* body, int64_t size, const uint8_t* image);
void Path_Quit();
void TimeLine_Init();
bool TimeLine_Load(const uint8_t* body, int64_t size, const uint8_t* image);
// Prepares every time line's moments in slot order (Current_Object the slot); false at the first failure.
bool TimeLine_Prepare();
void TimeLine_Quit();
