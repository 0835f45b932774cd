/*
 * Tests the skeleton runtime's typed growable arrays and colour helpers. The arrays share one
 * growth rule: capacity becomes 1.75 times what is needed, but at least 8. The tests check when
 * that rule applies (adding, setSize, ensureCapacity), how search, removal and bulk adding behave,
 * and where colour channels are clamped to [0, 1].
 */
#include <gtest/gtest.h>

#include <cmath>

#include "skeleton/arrays.h"
#include "skeleton/color.h"
#include "skeleton_test_support.h"

using ArraysTest = SkeletonTest;

// Adding past a full array grows it: 4 × 1.75 = 7, raised to 8; 16 × 1.75 = 28; 0 gives 8.
// Existing items keep their places.
TEST_F(ArraysTest, AddGrowsByOneAndThreeQuartersAtLeastToEight) {
  struct Case {
    int capacity, expected;
  } cases[] = {{4, 8}, {16, 28}, {0, 8}};
  for (const Case& c : cases) {
    spFloatArray* array = spFloatArray_create(c.capacity);
    for (int i = 0; i < c.capacity; ++i) spFloatArray_add(array, static_cast<float>(i));
    EXPECT_EQ(array->capacity, c.capacity);
    spFloatArray_add(array, 99);
    EXPECT_EQ(array->capacity, c.expected) << c.capacity;
    EXPECT_EQ(array->size, c.capacity + 1);
    for (int i = 0; i < c.capacity; ++i) EXPECT_EQ(array->items[i], i);
    EXPECT_EQ(array->items[c.capacity], 99);
    spFloatArray_dispose(array);
  }
}

// setSize(3) needs more than 2, so the capacity becomes max(8, 3 × 1.75 = 5.25) = 8. setSize(20)
// gives 20 × 1.75 = 35, and shrinking the size keeps the capacity. ensureCapacity sets exactly the
// larger request and ignores a smaller one.
TEST_F(ArraysTest, SetSizeGrowsOnlyWhenTheCapacityIsBelowIt) {
  spIntArray* array = spIntArray_create(2);
  spIntArray_setSize(array, 2);
  EXPECT_EQ(array->capacity, 2);
  spIntArray_setSize(array, 3);
  EXPECT_EQ(array->capacity, 8);
  spIntArray_setSize(array, 20);
  EXPECT_EQ(array->capacity, 35);
  spIntArray_setSize(array, 1);
  EXPECT_EQ(array->capacity, 35);
  EXPECT_EQ(array->size, 1);
  spIntArray_ensureCapacity(array, 40);
  EXPECT_EQ(array->capacity, 40);
  spIntArray_ensureCapacity(array, 10);
  EXPECT_EQ(array->capacity, 40);
  spIntArray_dispose(array);
}

// addAllValues takes 3 values from index 1, so the array holds 6, 7 and 8. contains returns -1 for
// a present value and 0 for an absent one. removeAt shifts later items down, peek reads the last
// item and pop removes it.
TEST_F(ArraysTest, ContainsRemoveAtPopPeekAndAddAll) {
  spShortArray* array = spShortArray_create(1);
  int16_t values[] = {5, 6, 7, 8};
  spShortArray_addAllValues(array, values, 1, 3);
  ASSERT_EQ(array->size, 3);
  EXPECT_EQ(spShortArray_contains(array, 6), -1);
  EXPECT_EQ(spShortArray_contains(array, 5), 0);
  spShortArray_removeAt(array, 0);
  EXPECT_EQ(array->items[0], 7);
  EXPECT_EQ(spShortArray_peek(array), 8);
  EXPECT_EQ(spShortArray_pop(array), 8);
  EXPECT_EQ(array->size, 1);
  spShortArray* other = spShortArray_create(0);
  spShortArray_addAll(other, array);
  spShortArray_addAll(other, array);
  EXPECT_EQ(other->size, 2);
  EXPECT_EQ(other->items[1], 7);
  spShortArray_clear(other);
  EXPECT_EQ(other->size, 0);
  spShortArray_dispose(other);
  spShortArray_dispose(array);

  // Pointer arrays compare by identity.
  spFloatArray* a = spFloatArray_create(0);
  spFloatArray* b = spFloatArray_create(0);
  spArrayFloatArray* arrays = spArrayFloatArray_create(0);
  spArrayFloatArray_add(arrays, a);
  EXPECT_EQ(spArrayFloatArray_contains(arrays, a), -1);
  EXPECT_EQ(spArrayFloatArray_contains(arrays, b), 0);
  spArrayFloatArray_dispose(arrays);
  spFloatArray_dispose(a);
  spFloatArray_dispose(b);
}

// setFromFloats clamps each channel to [0, 1] and makes NaN 0. addFloats adds and then clamps: 1 -
// 0.25 = 0.75, 0 + 0.25, 0.5 + 0.75 = 1.25 becomes 1, and 0 + 2 becomes 1.
TEST_F(ArraysTest, ColoursClampEachChannelAndNaNBecomesZero) {
  spColor color;
  spColor_setFromFloats(&color, 1.5f, -0.2f, 0.5f, NAN);
  EXPECT_EQ(color.r, 1);
  EXPECT_EQ(color.g, 0);
  EXPECT_EQ(color.b, 0.5f);
  EXPECT_EQ(color.a, 0);
  spColor_addFloats(&color, -0.25f, 0.25f, 0.75f, 2);
  EXPECT_FLOAT_EQ(color.r, 0.75f);
  EXPECT_FLOAT_EQ(color.g, 0.25f);
  EXPECT_EQ(color.b, 1);
  EXPECT_EQ(color.a, 1);
  spColor other = {-1, 2, 0.25f, 0.5f};
  spColor_setFromColor(&color, &other);
  EXPECT_EQ(color.r, -1);  // a plain copy does not clamp
  spColor_clamp(&color);
  EXPECT_EQ(color.r, 0);
  EXPECT_EQ(color.g, 1);
}
