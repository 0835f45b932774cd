#pragma once
// Element conversions shared by the typed access, peek/poke and fill: a value to its little-endian bytes and
// bytes back to a value.
#include "data/buffer.h"

// The staging area of one element (the widest numeric type is 8 bytes).
constexpr int BUFFER_ELEMENT_STAGE = 8;

// Forms the bytes of `value` as element `type`: *bytes points at `stage` or, for string and text, at the
// value's own text (string: with its terminator). With `fillRules` bool, u16 and u32 come from the value as
// a 32-bit integer. Returns the byte count, or -1 for f16, an unknown type or a value without text.
int BufferElementBytes(eBuffer_Type type, RValue* value, unsigned char* stage, const unsigned char** bytes,
                       bool fillRules);

// Converts `SizeOf(type)` bytes of a numeric element into `result`: int32 for u8, s8, u16, s16, s32 and
// bool, int64 for u32 and u64, real for f32 and f64. False (result left alone) for any other type.
bool BufferElementValue(eBuffer_Type type, const unsigned char* bytes, RValue* result);

// Releases what `value` held and makes it the real `x`.
void BufferSetReal(RValue* value, double x);
