#pragma once
// The body of a chunk of a written file, found by the runner's own chunk walk.
#include <cstdint>
#include <string>
#include <vector>

#include "runner/load/chunk_iterator.h"

// The body offset of the first chunk tagged `tag` (its size in `*size`), or -1 when there is none.
inline int64_t BodyOf(const std::vector<uint8_t>& file, const char* tag, int64_t* size) {
  ChunkIterator walk(file.data(), static_cast<int64_t>(file.size()));
  ChunkInfo c;
  while (walk.Next(&c)) {
    if (std::string(c.name) == tag) {
      *size = c.size;
      return c.body;
    }
  }
  return -1;
}
