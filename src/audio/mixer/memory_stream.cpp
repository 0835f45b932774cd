/*
 * Implements the MemoryStream cursor. Every read goes through MemoryStreamRead, so ReadU16 and
 * ReadU32 share its bounds check against remaining. Init only stores the count and the start
 * pointer, and the bytes are never copied or owned.
 */
#include "audio/mixer/memory_stream.h"

#include <cstring>

void MemoryStreamInit(MemoryStream* stream, uint32_t length, const void* data) {
  stream->remaining = length;
  stream->position = static_cast<const uint8_t*>(data);
}

bool MemoryStreamAtEOF(const MemoryStream* stream) { return stream->remaining == 0; }

bool MemoryStreamRead(MemoryStream* stream, void* destination, uint32_t count) {
  // Comparing count with remaining before any pointer arithmetic keeps position inside the block.
  // A zero count always succeeds, even at EOF.
  if (count > stream->remaining) return false;
  // Zero-length copies skip memcpy, so a null destination or position is never passed to it.
  if (count > 0) std::memcpy(destination, stream->position, count);
  stream->position += count;
  stream->remaining -= count;
  return true;
}

bool MemoryStreamSkip(MemoryStream* stream, uint32_t count) {
  if (count > stream->remaining) return false;
  stream->position += count;
  stream->remaining -= count;
  return true;
}

bool MemoryStreamReadU16(MemoryStream* stream, uint16_t* value) {
  uint8_t b[2];
  // The low byte comes first: bytes 0x34 then 0x12 give 0x1234.
  if (!MemoryStreamRead(stream, b, 2)) return false;
  *value = static_cast<uint16_t>(b[0] | (b[1] << 8));
  return true;
}

bool MemoryStreamReadU32(MemoryStream* stream, uint32_t* value) {
  uint8_t b[4];
  if (!MemoryStreamRead(stream, b, 4)) return false;
  *value = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
  return true;
}
