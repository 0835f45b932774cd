/*
 * Implements the typed growable arrays declared in the header. The ArrayOps template works on any
 * struct with size, capacity and items fields. The SP_ARRAY_DEFINE macro wraps it in plain named
 * functions for each element type. Storage only grows: by the 1.75 rule when size outgrows
 * capacity, or to an exact capacity on request. Clearing, popping and removing only move size, and
 * dispose frees the items block but never what pointer elements point to.
 */
#include "skeleton/arrays.h"

#include <cassert>
#include <cstring>

#include "skeleton/extension.h"

namespace {

// The growth rule shared by setSize and add.
int GrownCapacity(int size) {
  // Computed in double so that a large size cannot overflow before the clamp, and the cast
  // truncates. Example: size 10 gives 17.5, so 17, and size 4 gives 7, which is raised to 8.
  double grown = static_cast<double>(size) * 1.75;
  if (grown > 2147483647.0) grown = 2147483647.0;
  return grown < 8 ? 8 : static_cast<int>(grown);
}

template <typename Array, typename Element>
struct ArrayOps {
  static Array* create(int initialCapacity) {
    Array* self = SP_NEW(Array);
    self->capacity = initialCapacity;
    self->items = SP_CALLOC(Element, initialCapacity);
    return self;
  }
  static void dispose(Array* self) {
    SP_FREE(self->items);
    SP_FREE(self);
  }
  static void reallocate(Array* self, int capacity) {
    self->items = SP_REALLOC(self->items, Element, capacity);
    self->capacity = capacity;
  }
  static Array* setSize(Array* self, int newSize) {
    // Size is set before any growth, and shrinking only lowers size, keeping capacity and items.
    // Growth uses the new size: newSize 20 over capacity 8 reallocates to 35.
    self->size = newSize;
    if (self->capacity < newSize) reallocate(self, GrownCapacity(newSize));
    return self;
  }
  static void ensureCapacity(Array* self, int newCapacity) {
    // Grows to exactly newCapacity, without the 1.75 rule; a smaller request does nothing.
    if (self->capacity < newCapacity) reallocate(self, newCapacity);
  }
  static void add(Array* self, Element value) {
    // Grows only when full, so an array of capacity 0 gets 8 slots on its first add.
    if (self->size == self->capacity) reallocate(self, GrownCapacity(self->size));
    self->items[self->size++] = value;
  }
  static void addAllValues(Array* self, const Element* values, int offset, int count) {
    // Each value goes through add, so a long run can grow the array more than once. A count of
    // zero or less adds nothing.
    for (int i = 0; i < count; ++i) add(self, values[offset + i]);
  }
  static void removeAt(Array* self, int index) {
    assert(index >= 0 && index < self->size);
    // Size drops first so that size - index counts the elements after the removed one. Example:
    // size 5 and index 1 move the 3 elements at 2 to 4 down one slot, keeping their order.
    --self->size;
    memmove(self->items + index, self->items + index + 1, sizeof(Element) * (self->size - index));
  }
  // Returns -1 on the first element equal under ==, and 0 otherwise; for floats a NaN never
  // matches.
  static int contains(Array* self, Element value) {
    for (int i = 0; i < self->size; ++i)
      if (self->items[i] == value) return -1;
    return 0;
  }
  static Element pop(Array* self) {
    assert(self->size > 0);
    // The popped element stays in storage; only size drops.
    return self->items[--self->size];
  }
  static Element peek(Array* self) {
    assert(self->size > 0);
    return self->items[self->size - 1];
  }
};

}  // namespace

// The generated clear only resets size, keeping capacity and items. addAll reads other's items
// from index 0 up to other's size.
#define SP_ARRAY_DEFINE(NAME, ELEMENT)                                                                     \
  NAME* NAME##_create(int initialCapacity) { return ArrayOps<NAME, ELEMENT>::create(initialCapacity); }     \
  void NAME##_dispose(NAME* self) { ArrayOps<NAME, ELEMENT>::dispose(self); }                              \
  void NAME##_clear(NAME* self) { self->size = 0; }                                                        \
  NAME* NAME##_setSize(NAME* self, int newSize) { return ArrayOps<NAME, ELEMENT>::setSize(self, newSize); } \
  void NAME##_ensureCapacity(NAME* self, int newCapacity) {                                                \
    ArrayOps<NAME, ELEMENT>::ensureCapacity(self, newCapacity);                                            \
  }                                                                                                        \
  void NAME##_add(NAME* self, ELEMENT value) { ArrayOps<NAME, ELEMENT>::add(self, value); }                \
  void NAME##_addAll(NAME* self, NAME* other) {                                                            \
    ArrayOps<NAME, ELEMENT>::addAllValues(self, other->items, 0, other->size);                             \
  }                                                                                                        \
  void NAME##_addAllValues(NAME* self, ELEMENT* values, int offset, int count) {                           \
    ArrayOps<NAME, ELEMENT>::addAllValues(self, values, offset, count);                                    \
  }                                                                                                        \
  void NAME##_removeAt(NAME* self, int index) { ArrayOps<NAME, ELEMENT>::removeAt(self, index); }          \
  int NAME##_contains(NAME* self, ELEMENT value) { return ArrayOps<NAME, ELEMENT>::contains(self, value); } \
  ELEMENT NAME##_pop(NAME* self) { return ArrayOps<NAME, ELEMENT>::pop(self); }                            \
  ELEMENT NAME##_peek(NAME* self) { return ArrayOps<NAME, ELEMENT>::peek(self); }

SP_ARRAY_DEFINE(spFloatArray, float)
SP_ARRAY_DEFINE(spIntArray, int32_t)
SP_ARRAY_DEFINE(spShortArray, int16_t)
SP_ARRAY_DEFINE(spUnsignedShortArray, uint16_t)
SP_ARRAY_DEFINE(spArrayFloatArray, spFloatArray*)
SP_ARRAY_DEFINE(spArrayShortArray, spShortArray*)
SP_ARRAY_DEFINE(spTrackEntryArray, spTrackEntry*)
