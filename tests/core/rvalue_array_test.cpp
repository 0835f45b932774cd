/*
 * Tests the array side of RValue: which cell may write a shared array in place, how a flat index
 * splits into row and column, how bad indices are reported through the global out-of-range
 * variables, and how errors either end the process or only set a flag. A write through the array's
 * recorded owner changes it for every sharer, while a write through any other cell first gives
 * that cell its own copy. The fixture clears the error globals before each test and the
 * suppression flag after it, since several tests read or set them.
 */
#include <gtest/gtest.h>

#include "code/error.h"
#include "core/rvalue.h"
#include "support/value_cells.h"

namespace {

// a = [0.0] written through a, so a owns its array.
void MakeOwnedArray(RValue* a) {
  RValue zero = Real(0.0);
  SET_RValue(a, &zero, 0);
}

// Reads one element through GET_RValue into a Cell, and fails the test unless the read succeeds
// and yields a real.
double ReadReal(RValue* array, int index) {
  Cell out;
  EXPECT_TRUE(GET_RValue(&out.v, array, index));
  EXPECT_EQ(KindOf(&out.v), VALUE_REAL);
  return out.v.val;
}

class RValueArray : public testing::Test {
 protected:
  void SetUp() override {
    g_fIndexOutOfRange = false;
    g_fSuppressErrors = false;
    Code_Error_Occured = false;
  }
  void TearDown() override { g_fSuppressErrors = false; }
};

// Both cells share an array owned by a. Writing through b, which is not the owner, gives b a new
// array owned by b, and a keeps its old value with its count back at 1.
TEST_F(RValueArray, SharingCellThatIsNotOwnerCopiesOnWrite) {
  Cell a, b;
  MakeOwnedArray(&a.v);
  COPY_RValue(&b.v, &a.v);
  ASSERT_EQ(a.v.pRefArray, b.v.pRefArray);
  EXPECT_EQ(a.v.pRefArray->m_refCount, 2);
  EXPECT_EQ(a.v.pRefArray->m_Owner, &a.v);

  RValue one = Real(1.0);
  SET_RValue(&b.v, &one, 0);
  EXPECT_NE(a.v.pRefArray, b.v.pRefArray);
  EXPECT_EQ(ReadReal(&a.v, 0), 0.0);
  EXPECT_EQ(ReadReal(&b.v, 0), 1.0);
  EXPECT_EQ(a.v.pRefArray->m_refCount, 1);
  EXPECT_EQ(b.v.pRefArray->m_Owner, &b.v);
}

TEST_F(RValueArray, OwnerWritesInPlaceAndSharersSeeIt) {
  Cell a, b;
  MakeOwnedArray(&a.v);
  COPY_RValue(&b.v, &a.v);
  RValue one = Real(1.0);
  SET_RValue(&a.v, &one, 0);
  EXPECT_EQ(a.v.pRefArray, b.v.pRefArray);
  EXPECT_EQ(ReadReal(&b.v, 0), 1.0);

  // The element write access follows the same rule.
  ARRAY_LVAL_RValue(&a.v, 1)->val = 5.0;
  EXPECT_EQ(a.v.pRefArray, b.v.pRefArray);
  EXPECT_EQ(ReadReal(&b.v, 1), 5.0);
}

// Releasing the owning cell leaves the array with no owner, and a later read makes the reading
// cell the owner.
TEST_F(RValueArray, ReadOfOwnerlessArrayMakesReaderOwnerAndWriteMakesDestinationOwner) {
  Cell b, c;
  {
    Cell a;
    MakeOwnedArray(&a.v);
    COPY_RValue(&b.v, &a.v);
    COPY_RValue(&c.v, &a.v);
  }  // releasing the owner clears the owner
  ASSERT_EQ(b.v.pRefArray->m_Owner, nullptr);
  Cell out;
  EXPECT_TRUE(GET_RValue(&out.v, &b.v, 0));
  EXPECT_EQ(b.v.pRefArray->m_Owner, &b.v);

  // Ownerless with a single reference: the writing cell takes ownership and writes in place.
  FREE_RValue(&b.v);
  ASSERT_EQ(c.v.pRefArray->m_refCount, 1);
  ASSERT_EQ(c.v.pRefArray->m_Owner, nullptr);
  RefDynamicArrayOfRValue* before = c.v.pRefArray;
  RValue two = Real(2.0);
  SET_RValue(&c.v, &two, 0);
  EXPECT_EQ(c.v.pRefArray, before);
  EXPECT_EQ(c.v.pRefArray->m_Owner, &c.v);
}

// Index 5*32000+7 picks row 5, column 7. The row list grows to 6 with rows 0 to 4 left empty, and
// row 5 grows to 8 with columns 0 to 6 filled as real 0 with clear flags.
TEST_F(RValueArray, WriteFarIndexGrowsRowsAndColumns) {
  Cell a;
  RValue nine = Real(9.0);
  SET_RValue(&a.v, &nine, 5 * 32000 + 7);
  RefDynamicArrayOfRValue* arr = a.v.pRefArray;
  ASSERT_EQ(arr->length, 6);
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(arr->m_Array[r].length, 0);
    EXPECT_EQ(arr->m_Array[r].arr, nullptr);
  }
  ASSERT_EQ(arr->m_Array[5].length, 8);
  for (int c = 0; c < 7; ++c) {
    EXPECT_EQ(arr->m_Array[5].arr[c].kind, VALUE_REAL);
    EXPECT_EQ(arr->m_Array[5].arr[c].val, 0.0);
    EXPECT_EQ(arr->m_Array[5].arr[c].flags, 0u);
  }
  EXPECT_EQ(arr->m_Array[5].arr[7].val, 9.0);
}

// Index 2*32000 asks for row 2 when only rows 0 and 1 exist. The read fails, records row 2 and
// column 0 with a row limit of 2 and a column limit of -1, and replaces the destination string
// with real 0.
TEST_F(RValueArray, OutOfRangeReadReportsAndGivesRealZero) {
  Cell a, dest(Str("old"));
  RValue one = Real(1.0);
  SET_RValue(&a.v, &one, 0);
  SET_RValue(&a.v, &one, 32000);  // two rows
  EXPECT_FALSE(GET_RValue(&dest.v, &a.v, 2 * 32000));
  EXPECT_TRUE(g_fIndexOutOfRange);
  EXPECT_EQ(g_nIndexOutOfRange1, 2);
  EXPECT_EQ(g_nIndexOutOfRange2, 0);
  EXPECT_EQ(g_nMaxIndexRange1, 2);
  EXPECT_EQ(g_nMaxIndexRange2, -1);
  EXPECT_EQ(dest.v.kind, VALUE_REAL);
  EXPECT_EQ(dest.v.val, 0.0);

  // A column past the row's end reports that row's length.
  g_fIndexOutOfRange = false;
  // Row 1 holds only column 0, so column 3 reports a column limit of 1. The element accessor
  // returns null there but not for column 0.
  EXPECT_FALSE(GET_RValue(&dest.v, &a.v, 32000 + 3));
  EXPECT_EQ(g_nMaxIndexRange2, 1);
  EXPECT_EQ(ARRAY_RVAL_RValue(&a.v, 32000 + 3), nullptr);
  ASSERT_NE(ARRAY_RVAL_RValue(&a.v, 32000), nullptr);
}

// Index -32000 records row -1 and leaves the array unchanged, and the element accessor returns
// null for a negative index.
TEST_F(RValueArray, NegativeIndexWritesNothing) {
  Cell a;
  MakeOwnedArray(&a.v);
  RValue one = Real(1.0);
  SET_RValue(&a.v, &one, -32000);
  EXPECT_TRUE(g_fIndexOutOfRange);
  EXPECT_EQ(g_nIndexOutOfRange1, -1);
  EXPECT_EQ(g_nIndexOutOfRange2, 0);
  EXPECT_EQ(g_nMaxIndexRange2, -1);
  EXPECT_EQ(a.v.pRefArray->length, 1);
  EXPECT_EQ(a.v.pRefArray->m_Array[0].length, 1);
  EXPECT_EQ(ARRAY_LVAL_RValue(&a.v, -1), nullptr);
}

// Without suppression each of these errors ends the process with exit code 1 and prints the quoted
// message.
TEST_F(RValueArray, FatalErrorsEndTheProcess) {
  EXPECT_EXIT(
      {
        RValue r = Real(1.0);
        RValue out = Undefined();
        GET_RValue(&out, &r, 3);
      },
      testing::ExitedWithCode(1), "trying to index a variable which is not an array");
  EXPECT_EXIT(
      {
        RValue u = Unset();
        ARRAY_RVAL_RValue(&u, 0);
      },
      testing::ExitedWithCode(1), "ARRAY argument is unset");
}

// With suppression the same calls return and set Code_Error_Occured. Indexing a real yields the
// real itself and reports success, and the unset accessor gives null.
TEST_F(RValueArray, SuppressedErrorsReturnAndFlag) {
  g_fSuppressErrors = true;
  RValue r = Real(4.0);
  Cell out;
  EXPECT_TRUE(GET_RValue(&out.v, &r, 3));
  EXPECT_TRUE(Code_Error_Occured);
  EXPECT_EQ(out.v.val, 4.0);
  Code_Error_Occured = false;
  RValue u = Unset();
  EXPECT_EQ(ARRAY_RVAL_RValue(&u, 0), nullptr);
  EXPECT_TRUE(Code_Error_Occured);
}

TEST_F(RValueArray, ReleasingLastReferenceFreesNestedValues) {
  Cell held(Str("kept"));
  RefString* holder = held.v.pRefString;
  {
    Cell outer, inner;
    SET_RValue(&inner.v, &held.v, 0);
    RValue text = Str("nested text");
    SET_RValue(&inner.v, &text, 1);
    FREE_RValue(&text);
    SET_RValue(&outer.v, &inner.v, 3);
    SET_RValue(&outer.v, &held.v, 32000);
    // The count of 3 is held itself, element 0 of inner and element 32000 of outer. Storing inner
    // into outer adds no string reference.
    EXPECT_EQ(holder->m_refCount, 3);

    // A non-last reference leaves every element.
    Cell sharer;
    COPY_RValue(&sharer.v, &outer.v);
    FREE_RValue(&outer.v);
    EXPECT_EQ(holder->m_refCount, 3);
    RValue* e = ARRAY_RVAL_RValue(&sharer.v, 3);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(KindOf(e), VALUE_ARRAY);
  }  // last references go; LeakSanitizer checks the nested blocks
  // Freeing the last references to outer's and inner's arrays drops their element references,
  // leaving only held's.
  EXPECT_EQ(holder->m_refCount, 1);
}

// Index 500 lies in row 0, so this write grows the same row block that holds the source element.
// The string still arrives intact and its count rises to 2.
TEST_F(RValueArray, StoringAnElementOfTheSameArraySurvivesGrowth) {
  Cell a;
  RValue s = Str("first");
  SET_RValue(&a.v, &s, 0);
  FREE_RValue(&s);
  // The source cell lives in the row block that this write grows.
  SET_RValue(&a.v, ARRAY_RVAL_RValue(&a.v, 0), 500);
  RValue* e = ARRAY_RVAL_RValue(&a.v, 500);
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->pRefString->m_thing, "first");
  EXPECT_EQ(e->pRefString->m_refCount, 2);
}

// Deep copy gives c a new array owned by c, and the source count stays at 2 for a and b, so c
// holds no reference to the original.
TEST_F(RValueArray, DeepCopyKeepsTheSourcesReference) {
  Cell a, b, c;
  MakeOwnedArray(&a.v);
  COPY_RValue(&b.v, &a.v);
  c.v.flags = 7;
  DEEP_COPY_RValue(&c.v, &a.v);
  EXPECT_NE(c.v.pRefArray, a.v.pRefArray);
  EXPECT_EQ(c.v.pRefArray->m_Owner, &c.v);
  EXPECT_EQ(c.v.flags, 7u);  // the kind word is taken, not the flags
  EXPECT_EQ(a.v.pRefArray->m_refCount, 2);
  // Releasing both sharers frees the original exactly once (AddressSanitizer checks).
}

}  // namespace
