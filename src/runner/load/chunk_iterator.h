#pragma once
// The one walk over the chunks of a container (the game data file and its debug-information file): a
// 4-byte tag, a u32 body size, the body, and the next chunk right after it. Every chunk is checked to lie
// inside the image before it is handed out; the pre-scan, the chunk walk, the debug file and the dump all
// walk through it.
#include <cstdint>

// A tag as the four letters in file order read as a little-endian word ("GEN8" -> 'G' | 'E' << 8 ...).
constexpr uint32_t ChunkTag(const char (&name)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(name[0])) |
         static_cast<uint32_t>(static_cast<uint8_t>(name[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(name[2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(name[3])) << 24;
}

struct ChunkInfo {
  uint32_t tag = 0;
  char name[5] = {};     // the tag's four letters, NUL-terminated
  int64_t offset = 0;    // of the tag, from the image's start
  int64_t body = 0;      // of the body, from the image's start
  uint32_t size = 0;     // body size
};

// Whether an image is a whole container: at least 9 bytes and a size field (bytes 4-7) of length - 8.
bool ContainerIsWhole(const uint8_t* image, int64_t length);

class ChunkIterator {
 public:
  // Walks the chunks of [image, image + length) from byte 8.
  ChunkIterator(const uint8_t* image, int64_t length) : image_(image), length_(length) {}
  // The next chunk; false at the end of the image or at a chunk that does not fit in it (then Broken()).
  bool Next(ChunkInfo* chunk);
  // The last chunk did not fit: its header or body runs past the end. BrokenAt() is its offset.
  bool Broken() const { return broken_; }
  int64_t BrokenAt() const { return next_; }

 private:
  const uint8_t* image_;
  int64_t length_;
  int64_t next_ = 8;
  bool broken_ = false;
};
