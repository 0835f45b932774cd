#pragma once
// Support layer of the skeletal-animation runtime: the replaceable allocation hooks every runtime structure
// is allocated through, the random hook, whole-file reading and a few small maths helpers.
#include <cstddef>

using spMallocFunc = void* (*)(size_t size);
using spReallocFunc = void* (*)(void* ptr, size_t size);
using spFreeFunc = void (*)(void* ptr);
using spDebugMallocFunc = void* (*)(size_t size, const char* file, int line);
using spRandomFunc = float (*)();

void _spSetMalloc(spMallocFunc malloc);
void _spSetRealloc(spReallocFunc realloc);
void _spSetFree(spFreeFunc free);
void _spSetDebugMalloc(spDebugMallocFunc malloc);
void _spSetRandom(spRandomFunc random);
// Restores the default hooks (system allocator, rand()-based random).
void _spResetHooks();

void* _spMalloc(size_t size, const char* file, int line);
void* _spCalloc(size_t num, size_t size, const char* file, int line);
void* _spRealloc(void* ptr, size_t size);
void _spFree(void* ptr);
float _spRandom();

// Reads a whole file in binary mode into a block allocated through the hooks; none when it does not open.
char* _spReadFile(const char* path, int* length);
// The file reader the runtime uses; the engine side defines it.
char* _spUtil_readFile(const char* path, int* length);

// Copies text into a fresh block allocated through the hooks (none stays none).
char* _spStrDup(const char* text);

float _spMath_random(float min, float max);
float _spMath_randomTriangular(float min, float max);
float _spMath_randomTriangularWith(float min, float max, float mode);
float _spMath_interpolate(float (*apply)(float a), float start, float end, float a);
float _spMath_pow2_apply(float a);
float _spMath_pow2out_apply(float a);

#define SP_MALLOC(TYPE, COUNT) (static_cast<TYPE*>(_spMalloc(sizeof(TYPE) * (COUNT), __FILE__, __LINE__)))
#define SP_CALLOC(TYPE, COUNT) (static_cast<TYPE*>(_spCalloc((COUNT), sizeof(TYPE), __FILE__, __LINE__)))
#define SP_NEW(TYPE) SP_CALLOC(TYPE, 1)
#define SP_REALLOC(PTR, TYPE, COUNT) (static_cast<TYPE*>(_spRealloc((PTR), sizeof(TYPE) * (COUNT))))
#define SP_FREE(PTR) _spFree((void*)(PTR))

// Single-precision angle factors and constants shared by the pose, constraints and timelines.
inline constexpr float SP_DEG_RAD = 0.017453292f;
inline constexpr float SP_RAD_DEG = 57.295776f;
inline constexpr float SP_PI = 3.1415927f;
inline constexpr float SP_PI2 = 6.2831855f;
