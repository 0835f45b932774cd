#pragma once
// Paths' and time lines' part of loading a game: table resets, chunk readers, preparation and shutdown.
// Least forms until paths and time lines are built: the readers accept their chunks and keep nothing.
#include <cstdint>

void Path_Init();
bool Path_Load(const uint8_t* body, int64_t size, const uint8_t* image);
void Path_Quit();
void TimeLine_Init();
bool TimeLine_Load(const uint8_t* body, int64_t size, const uint8_t* image);
bool TimeLine_Prepare();
void TimeLine_Quit();
