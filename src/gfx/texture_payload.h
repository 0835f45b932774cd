#pragma once
// Recognising the encoded image a texture page carries, reading only what its header promises and only
// within the bound the caller passes. A payload whose header promises more pixel data than it holds is an
// unknown payload.
//   PNG    first word 0x474E5089; size from the IHDR chunk.
//   "RAW " first word 0x20574152; width at 4, height at 8, pixel format at 12 (1: 16-bit 4-4-4-4, else
//          32-bit RGBA); rows from byte 16, top row first.
//   PVR v2 word at 44 "PVR!"; header size at 0 (the pixel data starts there), height at 4, width at 8,
//          bits per pixel at 24 (2, else 4). Sides must be powers of two.
#include <cstdint>

struct Texture;

enum class TexturePayloadKind { Unknown, Png, Raw, Pvr };

struct TexturePayload {
  TexturePayloadKind kind;
  uint32_t firstWord;   // 0 when there are not 4 bytes
  int32_t width, height;
  bool raw4444;         // "RAW " with pixel format 1
  uint32_t dataOffset;  // where the pixels start ("RAW ", PVR)
  int32_t pvrBitsPerPixel;
};

TexturePayload ReadTexturePayload(const unsigned char* data, uint32_t size);

// Reads the PNG header of a texture's payload into its width and height and makes its format 6. On failure
// prints "Not a PNG" (bad signature) and "getTextureInfo :: a PNG error occured" and leaves the record.
void getTextureInfo(Texture* texture);
// Re-reads size and format from the source header ("RAW " and PVR sizes, PNG IHDR).
void _SetTextureInfo(Texture* texture);
