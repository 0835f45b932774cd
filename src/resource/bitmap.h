#pragma once
// Bitmaps. For now a bitmap only takes its data out of a stream; pixel storage and decoding come with the
// resource tables.
#include <cstddef>

class CStream;

class IBitmap {
 public:
  virtual ~IBitmap() = default;
  // Loads the bitmap from the stream's remaining bytes.
  virtual bool LoadFromStream(CStream* stream) = 0;

  // A new empty bitmap (delete it when done).
  static IBitmap* Create();

  static void* operator new(size_t size);
  static void operator delete(void* p);
};
