#pragma once
// Bitmap objects: device-independent bitmaps held as one memory block laid out like a BMP file without its
// two signature bytes. They are the exchange form between image sources (decoded files, screen and surface
// grabs, generated gradients) and the 32-bit bitmaps of gfx/bitmap32.h.
//
// Block layout (little-endian, offsets from the block start):
//   0 file size (not set for blocks made in memory)   4 reserved
//   8 pixel data offset (52: pixels at block + 52)     12 information header size (40; 0 in LockBits blocks)
//   16 width, 20 height, 24 planes (2 bytes), 26 bits per pixel (2 bytes): 0 in LockBits blocks
//   28 compression 0, 32..51 the rest of the information header
//   52.. rows from the top, each of row-bytes bytes, no padding
#include <cstddef>
#include <cstdint>

class CStream;
struct SDIB;  // a DIB block (the layout above), handled as bytes

// 1 = 1 bit per pixel, 2 = 4 bits, 3 = 8 bits, 4 = 15 bits, 5 = 16 bits, 6 = 24 bits, 7 = 32 bits.
using TPixelFormat = int;

// 1, 4, 8, 15, 16, 24 bits map to formats 1..6; any other count to 7.
TPixelFormat GetTPixelFormat(int bits);
// Bytes per row of the format and width: width / 8, width / 2, width, 2w, 2w, 3w, 4w (integer division).
int RowBytesFor(TPixelFormat format, int width);

// Offset of the first pixel row in blocks made in memory.
constexpr int kDIBPixelOffset = 52;

class IBitmap {
 public:
  virtual ~IBitmap();
  // Empties the bitmap, then reads a BMP file from the stream's position to its end: true when one was read.
  virtual bool LoadFromStream(CStream* stream) = 0;
  virtual void SetWidth(int width) = 0;
  virtual int GetWidth() = 0;
  virtual void SetHeight(int height) = 0;
  virtual int GetHeight() = 0;
  virtual void SetPixelFormat(TPixelFormat format) = 0;
  virtual TPixelFormat GetPixelFormat() = 0;
  // The pixel data (a zeroed block is made first when there is none); *pixels gets the start of the row
  // (null for a row outside the image) and *stride the row bytes.
  virtual void* LockBits(int row, void** pixels, int* stride) = 0;
  virtual void UnlockBits(void* pixels) = 0;
  // Becomes a copy of the other bitmap (its block, format and size).
  virtual void FromBitmap(IBitmap* other) = 0;
  // Frees the block; the size and format stay.
  virtual void Clear() = 0;
  // The platform image object: none on this platform.
  virtual void* GetNative() = 0;
  // Takes over a memory-manager block of `size` bytes holding a 32-bit DIB whose pixel data offset counts
  // from the block start; a block whose header does not fit its size is freed and the bitmap stays empty.
  virtual void SetDIB(SDIB* block, int size) = 0;

  // A new empty bitmap: 32-bit, 0 x 0, no block. Delete it when done.
  static IBitmap* Create();

  static void* operator new(size_t size);
  static void operator delete(void* p);

  unsigned char* m_pDIB = nullptr;     // the block, owned; null while empty
  void* m_pNative = nullptr;           // always null here
  unsigned char* m_pPixels = nullptr;  // first pixel row inside the block
  int m_BlockSize = 0;                 // bytes in the block
};

class TBitmap : public IBitmap {
 public:
  TBitmap() = default;
  ~TBitmap() override;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  bool LoadFromStream(CStream* stream) override;
  void SetWidth(int width) override;
  int GetWidth() override { return m_Width; }
  void SetHeight(int height) override;
  int GetHeight() override { return m_Height; }
  void SetPixelFormat(TPixelFormat format) override;
  TPixelFormat GetPixelFormat() override { return m_PixelFormat; }
  void* LockBits(int row, void** pixels, int* stride) override;
  void UnlockBits(void*) override {}
  void FromBitmap(IBitmap* other) override;
  void Clear() override;
  void* GetNative() override { return m_pNative; }
  void SetDIB(SDIB* block, int size) override;

  int GetRowBytes() const { return m_RowBytes; }
  int GetChangeCount() const { return m_ChangeCount; }

  // Takes over a block made by this module (pixel rows at block + kDIBPixelOffset) with the given shape.
  void Adopt(unsigned char* block, int size, TPixelFormat format, int width, int height);

 private:
  void Changed() { ++m_ChangeCount; }

  TPixelFormat m_PixelFormat = 7;
  int m_Width = 0;
  int m_Height = 0;
  int m_RowBytes = 0;
  int m_Reserved = -1;
  int m_ChangeCount = -1;
};

// A new block of kDIBPixelOffset + width x height x 4 bytes with a full 32-bit header (information header
// size 40, width, height, 1 plane, 32 bits, no compression) and the pixels copied in (rows from the top).
unsigned char* NewDIB32(const void* pixels, int width, int height, int* size);

// A new bitmap object of the format and size with its zeroed block made; *firstRow and *stride give its
// first row and row bytes.
IBitmap* NewBitmapObject(TPixelFormat format, int width, int height, unsigned char** firstRow, int* stride);

// Installs the bitmap reader of CStream::ReadBitmap (a TBitmap loaded from the stored BMP).
void INITIALIZE_Bitmap();
