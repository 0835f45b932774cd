// TBitmap: the bitmap object's block, size, format and row bytes, and the stream reader it installs.
#include "gfx/bitmap.h"

#include <cstring>

#include "core/memory_manager.h"
#include "core/stream.h"
#include "gfx/little_endian.h"

namespace {

// Returns a new TBitmap filled by LoadFromStream from the stream's position; the bitmap is
// returned whatever the load reports, and the caller owns it.
IBitmap* ReadStoredBitmap(CStream* image) {
  IBitmap* bitmap = IBitmap::Create();
  bitmap->LoadFromStream(image);
  return bitmap;
}

}  // namespace

// Every count not listed falls to format 7, so 32 gives 7, and so do 0 and 12.
TPixelFormat GetTPixelFormat(int bits) {
  switch (bits) {
    case 1:
      return 1;
    case 4:
      return 2;
    case 8:
      return 3;
    case 15:
      return 4;
    case 16:
      return 5;
    case 24:
      return 6;
    default:
      return 7;
  }
}

// Format 6 at width 10 gives 30 and format 2 at width 10 gives 5; any unknown format is treated as
// 32-bit.
int RowBytesFor(TPixelFormat format, int width) {
  switch (format) {
    case 1:
      return width / 8;
    case 2:
      return width / 2;
    case 3:
      return width;
    case 4:
    case 5:
      return 2 * width;
    case 6:
      return 3 * width;
    default:
      return 4 * width;
  }
}

// For a 2 x 3 image, bytes is 24 and *size becomes 52 + 24 = 76; the caller owns the returned
// block.
unsigned char* NewDIB32(const void* pixels, int width, int height, int* size) {
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  auto* block = static_cast<unsigned char*>(MemoryManager::Alloc(kDIBPixelOffset + bytes, MX_TAG, true));
  PutLE32(block + 8, kDIBPixelOffset);
  PutLE32(block + 12, 40);
  PutLE32(block + 16, static_cast<uint32_t>(width));
  PutLE32(block + 20, static_cast<uint32_t>(height));
  PutLE16(block + 24, 1);
  PutLE16(block + 26, 32);
  // With null pixels, or a zero-sized image, the pixel area stays as the allocation left it.
  if (pixels != nullptr && bytes > 0) std::memcpy(block + kDIBPixelOffset, pixels, bytes);
  *size = static_cast<int>(kDIBPixelOffset + bytes);
  return block;
}

// LockBits makes the block here, because a new bitmap has none; with height 0 the first row comes
// back null.
IBitmap* NewBitmapObject(TPixelFormat format, int width, int height, unsigned char** firstRow, int* stride) {
  IBitmap* bitmap = IBitmap::Create();
  bitmap->SetPixelFormat(format);
  bitmap->SetWidth(width);
  bitmap->SetHeight(height);
  void* row = nullptr;
  bitmap->LockBits(0, &row, stride);
  *firstRow = static_cast<unsigned char*>(row);
  return bitmap;
}

// CStream::ReadBitmap goes through ReadStoredBitmap only after this has run.
void INITIALIZE_Bitmap() { SetStreamBitmapReader(ReadStoredBitmap); }

IBitmap::~IBitmap() = default;

void* IBitmap::operator new(size_t size) { return MemoryManager::Alloc(size, MX_TAG, true); }
void IBitmap::operator delete(void* p) { MemoryManager::Free(p); }

IBitmap* IBitmap::Create() { return new TBitmap(); }

TBitmap::~TBitmap() {
  Clear();
  Changed();
}

// Only the shape changes: a block that already exists keeps its size, because LockBits allocates
// only while there is none. Set the format, width and height before the first LockBits.
void TBitmap::SetWidth(int width) {
  m_Width = width;
  m_RowBytes = RowBytesFor(m_PixelFormat, m_Width);
  Changed();
}

void TBitmap::SetHeight(int height) {
  m_Height = height;
  Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  m_PixelFormat = format;
  m_RowBytes = RowBytesFor(m_PixelFormat, m_Width);
  Changed();
}

// The block is sized from the height and row bytes alone. Only the pixel data offset is written
// into the header. Example: format 6, 3 x 2, row bytes 9, gives 18 pixel bytes and a 70-byte
// block.
void* TBitmap::LockBits(int row, void** pixels, int* stride) {
  if (m_pDIB == nullptr) {
    // A height or row-byte count of 0 or less gives a header-only block.
    const size_t rows = m_Height > 0 && m_RowBytes > 0 ? static_cast<size_t>(m_Height) * m_RowBytes : 0;
    m_pDIB = static_cast<unsigned char*>(MemoryManager::Alloc(kDIBPixelOffset + rows, MX_TAG, true));
    m_BlockSize = static_cast<int>(kDIBPixelOffset + rows);
    PutLE32(m_pDIB + 8, kDIBPixelOffset);
    m_pPixels = m_pDIB + kDIBPixelOffset;
  }
  if (pixels != nullptr)
    *pixels = row >= 0 && row < m_Height ? m_pPixels + static_cast<size_t>(row) * m_RowBytes : nullptr;
  if (stride != nullptr) *stride = m_RowBytes;
  return m_pPixels;
}

void TBitmap::Clear() {
  MemoryManager::Free(m_pDIB);
  m_pDIB = nullptr;
  m_pPixels = nullptr;
  m_BlockSize = 0;
  Changed();
}

// Reads the other object's block fields directly. The pixel pointer keeps the same offset into the
// copied block that it had in the source.
void TBitmap::FromBitmap(IBitmap* other) {
  Clear();
  if (other == nullptr || other == this) return;
  m_Width = other->GetWidth();
  m_Height = other->GetHeight();
  m_PixelFormat = other->GetPixelFormat();
  m_RowBytes = RowBytesFor(m_PixelFormat, m_Width);
  // A source with no block leaves this bitmap with its shape but no block.
  if (other->m_pDIB != nullptr && other->m_BlockSize > 0) {
    m_pDIB = static_cast<unsigned char*>(MemoryManager::Alloc(other->m_BlockSize, MX_TAG, false));
    std::memcpy(m_pDIB, other->m_pDIB, static_cast<size_t>(other->m_BlockSize));
    m_BlockSize = other->m_BlockSize;
    m_pPixels = m_pDIB + (other->m_pPixels - other->m_pDIB);
  }
  Changed();
}

// The block is taken over in every case: kept when its header fits, freed otherwise. A size below
// 52 fails the test because the header fields are not read. Example: size 68, offset 52, width 2,
// height 2 needs 16 bytes, and 68 - 52 = 16, so it fits.
void TBitmap::SetDIB(SDIB* block, int size) {
  Clear();
  auto* bytes = reinterpret_cast<unsigned char*>(block);
  if (bytes == nullptr) return;
  const int32_t offset = size >= kDIBPixelOffset ? GetLE32Signed(bytes + 8) : -1;
  const int32_t width = size >= kDIBPixelOffset ? GetLE32Signed(bytes + 16) : -1;
  const int32_t height = size >= kDIBPixelOffset ? GetLE32Signed(bytes + 20) : -1;
  const bool fits = offset >= 0 && offset <= size && width >= 0 && height >= 0 &&
                    static_cast<int64_t>(width) * height * 4 <= size - offset;
  if (!fits) {
    MemoryManager::Free(bytes);
    return;
  }
  // Adopt puts the pixels at block + 52; the next line moves them to the offset stored in the
  // header.
  Adopt(bytes, size, 7, width, height);
  m_pPixels = bytes + offset;
}

// Clear frees any earlier block first. Nothing here checks size against the shape.
void TBitmap::Adopt(unsigned char* block, int size, TPixelFormat format, int width, int height) {
  Clear();
  m_pDIB = block;
  m_BlockSize = size;
  m_pPixels = block + kDIBPixelOffset;
  m_PixelFormat = format;
  m_Width = width;
  m_Height = height;
  m_RowBytes = RowBytesFor(format, width);
}
