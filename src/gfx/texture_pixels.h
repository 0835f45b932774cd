#pragma once
// CPU-side pixel utilities of textures.
#include <cstdint>

struct Texture;

// Nearest-neighbour resampling of 32-bit pixels with 16.16 fixed-point steps.
void ScaleTexture(int destWidth, int destHeight, uint32_t* dest, int srcWidth, int srcHeight, const uint32_t* src);
// RGBA pixels of a texture for reading back: the CPU block when there is no source, a decoded copy of a PNG
// payload (*mustFree set; free it with MemoryManager::Free), the pixels of a 32-bit "RAW " payload, and
// null for 16-bit "RAW " and PVR payloads and, after "FAILED\n", for an unknown one.
unsigned char* _GetCPUSideTextureData(Texture* texture, bool* mustFree);
