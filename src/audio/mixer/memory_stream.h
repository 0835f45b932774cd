#pragma once
// A read cursor over a block of memory. A read or skip that asks for more than remains fails and moves
// nothing; otherwise it consumes what it reads or skips. Multi-byte values are little-endian.
#include <cstdint>

struct MemoryStream {
  uint32_t remaining;
  const uint8_t* position;
};

void MemoryStreamInit(MemoryStream* stream, uint32_t length, const void* data);
bool MemoryStreamAtEOF(const MemoryStream* stream);
bool MemoryStreamRead(MemoryStream* stream, void* destination, uint32_t count);
bool MemoryStreamSkip(MemoryStream* stream, uint32_t count);
bool MemoryStreamReadU16(MemoryStream* stream, uint16_t* value);
bool MemoryStreamReadU32(MemoryStream* stream, uint32_t* value);
