#pragma once
// Object types' part of loading a game: the table reset, the "OBJT" reader and the preparation. Least forms
// until object types are read from the file: the reader accepts its chunk and keeps nothing.
#include <cstdint>

void Object_Init();
bool Object_Load(const uint8_t* body, int64_t size, const uint8_t* image);
bool Object_Prepare();
