/*
 * Wraps the buffer's typed Read and Write so each value, scalar or text, goes through an RValue,
 * and any non-zero status becomes a failure in a per-thread tally. Failed records the buffer
 * position taken before the attempt, but only for the first failure since the last reset, while
 * the counter keeps rising. BufferValueCheck copies the counter when it is made, and Ok compares
 * against that copy, so nested checks each see only their own span.
 */
#include "data/buffer_values.h"

#include "core/memory_manager.h"

namespace {

// Only ever increases; checks compare against copies of it, so no code here sets it back.
thread_local uint64_t t_failures = 0;
// -1 means no failure with a position since BufferValueFailure_Reset; BufferValueFail leaves this
// alone.
thread_local int64_t t_firstFailureOffset = -1;

// Counts a failed read or write at the buffer's position, remembering where the first one happened.
void Failed(int64_t at) {
  if (t_firstFailureOffset < 0) t_firstFailureOffset = at;
  ++t_failures;
}

void Put(IBuffer* buffer, eBuffer_Type type, RValue* value) {
  // Taken before Write because the write moves the position; the recorded offset is where the
  // value was meant to start.
  const int64_t at = buffer->m_Position;
  if (buffer->Write(type, value) != 0) Failed(at);
}

RValue Get(IBuffer* buffer, eBuffer_Type type) {
  RValue v{};
  // Preset to real so that a read which leaves the kind as it is still decodes through val.
  v.kind = VALUE_REAL;
  const int64_t at = buffer->m_Position;
  if (buffer->Read(type, &v) != 0) {
    Failed(at);
    // A failed read may have changed the kind or payload; forcing real 0 makes every reader below
    // return 0.
    v.kind = VALUE_REAL;
    v.val = 0.0;
  }
  return v;
}

RValue Real(double x) {
  RValue v{};
  v.kind = VALUE_REAL;
  v.val = x;
  return v;
}

RValue Int64(int64_t x) {
  RValue v{};
  v.kind = VALUE_INT64;
  v.v64 = x;
  return v;
}

}  // namespace

BufferValueCheck::BufferValueCheck() : start_(t_failures) {}

bool BufferValueCheck::Ok() const { return t_failures == start_; }

void BufferValueFail() { ++t_failures; }

void BufferValueFailure_Reset() { t_firstFailureOffset = -1; }

int64_t BufferValueFailure_FirstOffset() { return t_firstFailureOffset; }

void BufferWriteS16(IBuffer* buffer, int16_t value) {
  RValue v = Real(value);
  Put(buffer, eBuffer_S16, &v);
}

void BufferWriteS32(IBuffer* buffer, int32_t value) {
  RValue v = Real(value);
  Put(buffer, eBuffer_S32, &v);
}

void BufferWriteU32(IBuffer* buffer, uint32_t value) {
  // Sent as INT64 rather than real, matching BufferReadU32, which decodes the INT64 kind.
  RValue v = Int64(value);
  Put(buffer, eBuffer_U32, &v);
}

void BufferWriteF32(IBuffer* buffer, float value) {
  RValue v = Real(value);
  Put(buffer, eBuffer_F32, &v);
}

void BufferWriteF64(IBuffer* buffer, double value) {
  RValue v = Real(value);
  Put(buffer, eBuffer_F64, &v);
}

void BufferWriteBool(IBuffer* buffer, bool value) { BufferWriteS32(buffer, value ? 1 : 0); }

void BufferWriteText(IBuffer* buffer, const char* text) {
  const int64_t at = buffer->m_Position;
  if (buffer->Write(text != nullptr ? text : "") != 0) Failed(at);
}

int16_t BufferReadS16(IBuffer* buffer) {
  RValue v = Get(buffer, eBuffer_S16);
  // The value may come back as an int32 or a real; a real is truncated toward zero first, so -3.7
  // gives -3.
  return static_cast<int16_t>(v.kind == VALUE_INT32 ? v.v32 : static_cast<int32_t>(v.val));
}

int32_t BufferReadS32(IBuffer* buffer) {
  RValue v = Get(buffer, eBuffer_S32);
  return v.kind == VALUE_INT32 ? v.v32 : static_cast<int32_t>(v.val);
}

uint32_t BufferReadU32(IBuffer* buffer) {
  RValue v = Get(buffer, eBuffer_U32);
  return v.kind == VALUE_INT64 ? static_cast<uint32_t>(v.v64) : static_cast<uint32_t>(v.val);
}

float BufferReadF32(IBuffer* buffer) { return static_cast<float>(Get(buffer, eBuffer_F32).val); }

double BufferReadF64(IBuffer* buffer) { return Get(buffer, eBuffer_F64).val; }

bool BufferReadBool(IBuffer* buffer) { return BufferReadS32(buffer) != 0; }

char* BufferReadText(IBuffer* buffer) {
  // The reader stops at the end of the data without a terminator and steps past it: a position beyond the
  // data afterwards means the text was cut short.
  const int64_t end = buffer->m_UsedSize < buffer->m_Size ? buffer->m_UsedSize : buffer->m_Size;
  const int64_t at = buffer->m_Position;
  if (at >= end) {
    Failed(at);
    return nullptr;
  }
  char* text = buffer->ReadString();
  // A position past end means the terminator was missing; the copy is freed so the caller gets
  // only null.
  if (text == nullptr || buffer->m_Position > end) {
    MemoryManager::Free(text);
    Failed(at);
    return nullptr;
  }
  return text;
}

int64_t BufferBytesLeft(const IBuffer* buffer) {
  // Bounded by m_Size, not m_UsedSize, so the capacity beyond the used part counts as left.
  const int64_t left = static_cast<int64_t>(buffer->m_Size) - buffer->m_Position;
  return left < 0 ? 0 : left;
}

bool BufferCountFits(IBuffer* buffer, int32_t count, int minBytes) {
  // Compared by division so that no product of a count read from the buffer can overflow.
  if (count < 0 || (minBytes > 0 && count > BufferBytesLeft(buffer) / minBytes)) {
    Failed(buffer->m_Position);
    return false;
  }
  return true;
}
