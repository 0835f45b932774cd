#pragma once
// The built-in images compiled into the program: the particle shape textures, the debug-overlay font and
// the mouse cursor. The blob is drawn at build time by tools/romdisk.
//
// Blob layout (little-endian): int32 entry count, then per entry int32 byte size and int32 offset from the
// blob start. Each entry is a texture payload: "RAW " (the four letters, width, height, format word 0 for
// 8-bit RGBA, then width x height x 4 bytes) or a PNG file.
//   0       64 x 64 "RAW ", opaque white
//   1-14    64 x 64 "RAW ", white with the particle shapes in alpha, in shape order (pixel, disk, square,
//           line, star, circle, ring, sphere, flare, spark, explosion, cloud, smoke, snow)
//   15      256 x 128 "RAW ", the debug font (white glyphs in alpha; cells in GeneralFontTable)
//   16      64 x 64 RGBA PNG, the mouse cursor

// The blob and its length in bytes (generated).
extern const unsigned char g_RomDisk[];
extern const unsigned int g_RomDiskLength;

// The debug font's glyph cells for characters 32..136, four bytes each: x and y in the font sheet (entry
// 15), advance width and height. Generated with the sheet, so the two always agree.
constexpr int kGeneralFontFirst = 32;
constexpr int kGeneralFontLast = 136;
constexpr int kGeneralFontGlyphs = kGeneralFontLast - kGeneralFontFirst + 1;
extern const unsigned char GeneralFontTable[kGeneralFontGlyphs * 4];

// Entry numbers the renderer uses.
constexpr int kRomDiskFirstParticleShape = 1;
constexpr int kRomDiskDebugFont = 15;
constexpr int kRomDiskCursor = 16;

struct Texture;

class RomDisk {
 public:
  // Keeps the blob's address and totals its entry sizes; called once at start-up with g_RomDisk.
  static void Init(const unsigned char* blob);
  // The address of entry i, or null when i is not below the count (or before Init).
  static const unsigned char* Load(int i);
  // The byte size of entry i, or 0.
  static int Size(int i);
  // Whether the address lies in [blob, blob + total of the entry sizes).
  static bool MemoryInRomDisk(const void* address);
  // A texture borrowing entry i (not scaled by the global texture scale); an index past the count gives
  // a texture of an empty payload. No GL work until it is bound.
  static Texture* LoadTexture(int i);

  static const unsigned char* ms_pRomDiskBase;
  static int ms_nRomDiskSize;
};
