/*
 * Validates and steps through container chunks. ContainerIsWhole checks the outer size field. Each
 * Next call bounds-checks one header and body, then advances past it; once broken_ is set, every
 * later call returns false.
 */
#include "runner/load/chunk_iterator.h"

#include <cstring>

#include "runner/load/game_data.h"

bool ContainerIsWhole(const uint8_t* image, int64_t length) {
  // For example, a 100-byte image must hold 92 in bytes 4-7.
  return image != nullptr && length >= 9 && ImageRead<uint32_t>(image, 4) == static_cast<uint64_t>(length - 8);
}

bool ChunkIterator::Next(ChunkInfo* chunk) {
  if (broken_ || image_ == nullptr || next_ >= length_) return false;
  if (next_ + 8 > length_) {
    broken_ = true;
    return false;
  }
  const uint32_t size = ImageRead<uint32_t>(image_, next_ + 4);
  // The check compares against the bytes left after the header rather than adding size to next_.
  if (static_cast<int64_t>(size) > length_ - next_ - 8) {
    broken_ = true;
    return false;
  }
  chunk->tag = ImageRead<uint32_t>(image_, next_);
  memcpy(chunk->name, image_ + next_, 4);
  chunk->name[4] = '\0';
  chunk->offset = next_;
  chunk->body = next_ + 8;
  chunk->size = size;
  next_ = chunk->body + size;
  return true;
}
