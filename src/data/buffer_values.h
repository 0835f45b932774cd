#pragma once
// Single typed values of the saved-game blocks. Every write and read goes through the buffer's typed access,
// so the buffer's alignment applies before each value and bytes are little-endian. A write that does not fit,
// a read past the end, a text without its terminator and a count that the bytes left cannot hold each count
// as a failure in a per-thread tally: a whole block is written or read with plain calls and checked once,
// through a BufferValueCheck made before it.
#include <cstdint>

#include "data/buffer.h"

// Notes the failures from its construction on.
class BufferValueCheck {
 public:
  BufferValueCheck();
  // No failure since construction.
  bool Ok() const;

 private:
  uint64_t start_;
};

// Counts one failure (a reader that refuses a value it read).
void BufferValueFail();

// The buffer position of the first failed read or write since the last reset (-1 when none; a failure
// counted through BufferValueFail has no position), for reports that name where damage starts.
void BufferValueFailure_Reset();
int64_t BufferValueFailure_FirstOffset();

void BufferWriteS16(IBuffer* buffer, int16_t value);
void BufferWriteS32(IBuffer* buffer, int32_t value);
void BufferWriteU32(IBuffer* buffer, uint32_t value);
void BufferWriteF32(IBuffer* buffer, float value);
void BufferWriteF64(IBuffer* buffer, double value);
// 1 or 0 as s32.
void BufferWriteBool(IBuffer* buffer, bool value);
// A string element; a null text is written as the empty text.
void BufferWriteText(IBuffer* buffer, const char* text);

// A value read past the end reads as 0 (and counts as a failure).
int16_t BufferReadS16(IBuffer* buffer);
int32_t BufferReadS32(IBuffer* buffer);
uint32_t BufferReadU32(IBuffer* buffer);
float BufferReadF32(IBuffer* buffer);
double BufferReadF64(IBuffer* buffer);
// An s32 read as true when non-zero.
bool BufferReadBool(IBuffer* buffer);
// A new memory-manager copy of a string element (freed by the caller); null after a failure.
char* BufferReadText(IBuffer* buffer);

// The bytes from the position to the end of the buffer (0 when past it).
int64_t BufferBytesLeft(const IBuffer* buffer);
// True when `count` elements of at least `minBytes` bytes each can still be read; a negative count or one
// the bytes left cannot hold is a failure. Readers check every count before they allocate for it.
bool BufferCountFits(IBuffer* buffer, int32_t count, int minBytes);
