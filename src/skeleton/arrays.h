#pragma once
// Typed growable arrays of the runtime: size, capacity and an owned block of capacity elements. Growth is
// by 1.75 (at least to 8 elements); arrays never shrink. removeAt, pop and peek trust their caller (only
// the runtime calls them) and only assert in debug builds.
#include <cstdint>

struct spTrackEntry;

#define SP_ARRAY_DECLARE(NAME, ELEMENT)                                                    \
  struct NAME {                                                                            \
    int size;                                                                              \
    int capacity;                                                                          \
    ELEMENT* items;                                                                        \
  };                                                                                       \
  NAME* NAME##_create(int initialCapacity);                                                \
  void NAME##_dispose(NAME* self);                                                         \
  void NAME##_clear(NAME* self);                                                           \
  NAME* NAME##_setSize(NAME* self, int newSize);                                           \
  void NAME##_ensureCapacity(NAME* self, int newCapacity);                                 \
  void NAME##_add(NAME* self, ELEMENT value);                                              \
  void NAME##_addAll(NAME* self, NAME* other);                                             \
  void NAME##_addAllValues(NAME* self, ELEMENT* values, int offset, int count);            \
  void NAME##_removeAt(NAME* self, int index);                                             \
  int NAME##_contains(NAME* self, ELEMENT value);                                          \
  ELEMENT NAME##_pop(NAME* self);                                                          \
  ELEMENT NAME##_peek(NAME* self);

SP_ARRAY_DECLARE(spFloatArray, float)
SP_ARRAY_DECLARE(spIntArray, int32_t)
SP_ARRAY_DECLARE(spShortArray, int16_t)
SP_ARRAY_DECLARE(spUnsignedShortArray, uint16_t)
SP_ARRAY_DECLARE(spArrayFloatArray, spFloatArray*)
SP_ARRAY_DECLARE(spArrayShortArray, spShortArray*)
SP_ARRAY_DECLARE(spTrackEntryArray, spTrackEntry*)

#undef SP_ARRAY_DECLARE
