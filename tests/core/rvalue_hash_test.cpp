/*
 * Tests HASH_RValue kind by kind: a string hashes to its CRC and a null holder to 0, while reals
 * truncate toward zero and int64 keeps its low 32 bits. Undefined hashes to 1, and two references
 * to one array hash alike. An unset value ends the process with exit code 1.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "code/error.h"
#include "core/crc.h"
#include "core/rvalue.h"
#include "support/value_cells.h"

namespace {

TEST(HashRValue, ByKind) {
  Cell s(Str("abc")), noText(Str(nullptr));
  RValue nullHolder = MakeValue(VALUE_STRING, 0);
  EXPECT_EQ(HASH_RValue(&s.v), CalcCRC_string("abc"));
  EXPECT_EQ(HASH_RValue(&nullHolder), 0u);
  RValue reals[] = {Real(7.9), Real(-2.5), Real(1e20), Real(NAN)};
  EXPECT_EQ(HASH_RValue(&reals[0]), 7u);
  EXPECT_EQ(HASH_RValue(&reals[1]), static_cast<uint32_t>(-2));
  EXPECT_EQ(HASH_RValue(&reals[2]), 0x80000000u);  // out of range: defined, not undefined behaviour
  EXPECT_EQ(HASH_RValue(&reals[3]), 0x80000000u);
  RValue u = Undefined(), i = Int64(0x1234567800000009LL), nullArray = MakeValue(VALUE_ARRAY, 0);
  EXPECT_EQ(HASH_RValue(&u), 1u);
  EXPECT_EQ(HASH_RValue(&i), 9u);
  EXPECT_EQ(HASH_RValue(&nullArray), 0u);
  // The copy shares the array, so both cells give the same hash.
  Cell a, b;
  RValue one = Real(1);
  SET_RValue(&a.v, &one, 0);
  COPY_RValue(&b.v, &a.v);
  EXPECT_EQ(HASH_RValue(&a.v), HASH_RValue(&b.v));
}

TEST(HashRValue, UnsetIsFatal) {
  EXPECT_EXIT(
      {
        RValue u = Unset();
        HASH_RValue(&u);
      },
      testing::ExitedWithCode(1), "HASH argument is unset");
}

}  // namespace
