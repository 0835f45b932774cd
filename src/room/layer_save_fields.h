#pragma once
// Saved records whose writer and reader share one list of fields. A record lists its fields, in their saved
// order, once: a function template hands each field to a visitor, and the two visitors here write each
// field or read it back in its own type's form. Writing and reading then cannot disagree on the order.
#include <cstdint>

#include "data/buffer_values.h"

struct BufferFieldWriter {
  IBuffer* buffer;
  void operator()(bool value) const { BufferWriteBool(buffer, value); }
  void operator()(int32_t value) const { BufferWriteS32(buffer, value); }
  void operator()(uint32_t value) const { BufferWriteU32(buffer, value); }
  void operator()(float value) const { BufferWriteF32(buffer, value); }
};

struct BufferFieldReader {
  IBuffer* buffer;
  void operator()(bool& field) const { field = BufferReadBool(buffer); }
  void operator()(int32_t& field) const { field = BufferReadS32(buffer); }
  void operator()(uint32_t& field) const { field = BufferReadU32(buffer); }
  void operator()(float& field) const { field = BufferReadF32(buffer); }
};
