// The kind tests, conversions and array built-ins.
#include "code/type_functions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/error.h"
#include "code/math_epsilon.h"
#include "support/builtin_call.h"

namespace {

// The cell is zeroed so every payload field and pointer is null, and only the kind word is set.
// Kind(VALUE_ARRAY) therefore gives an array kind with a null array.
RValue Kind(uint32_t kind) {
  RValue v{};
  v.kind = kind;
  return v;
}

// A variable holding a one-row array of reals.
RValue Array(std::initializer_list<double> values) {
  // SET_RValue grows the undefined cell into an array, writing at column i of row 0.
  RValue a = MakeUndefined();
  int i = 0;
  for (double d : values) {
    RValue v = MakeReal(d);
    SET_RValue(&a, &v, i++);
  }
  // An empty list never calls SET_RValue, so the array is allocated here to still give an
  // array-kind cell with zero rows.
  if (i == 0) {
    a.kind = VALUE_ARRAY;
    a.pRefArray = ARRAY_RefAlloc(&a);
  }
  return a;
}

// Calls a routine on cells the test keeps (borrowed, as the compiled code passes them); the caller
// releases the result.
RValue Call(BuiltinRoutine routine, std::vector<RValue> cells) {
  RValue result = MakeUndefined();
  // The routine gets a pointer into the vector, or null when there are no cells. The vector is
  // destroyed without freeing the cells, so the test's own copies are the ones that get released.
  routine(result, nullptr, nullptr, static_cast<int>(cells.size()), cells.empty() ? nullptr : cells.data());
  return result;
}

double Number(RValue r) {
  double v = r.val;
  // A bool result also keeps its number in val, so both kinds are accepted here.
  EXPECT_TRUE(r.kind == VALUE_REAL || r.kind == VALUE_BOOL) << r.kind;
  FREE_RValue(&r);
  return v;
}

// The reals of every row as "a,b|c" text.
std::string Rows(const RValue& a) {
  std::string out;
  const RefDynamicArrayOfRValue* array = a.pRefArray;
  // Each cell in a row is separated by ',' and each row by '|'. A real is cut to an int, and any
  // other kind shows as 'k' plus its kind number, so a string cell (kind 1) prints "k1". A null
  // array gives "".
  for (int r = 0; array && r < array->length; ++r) {
    if (r) out += "|";
    for (int c = 0; c < array->m_Array[r].length; ++c) {
      const RValue& e = array->m_Array[r].arr[c];
      if (c) out += ",";
      std::string kind = "k";
      out += e.kind == VALUE_REAL ? std::to_string(static_cast<int>(e.val)) : kind += std::to_string(e.kind);
    }
  }
  return out;
}

class TypeFunctionsSuppressed : public ::testing::Test {
 protected:
  void SetUp() override {
    // With suppression on, a built-in's error sets Code_Error_Occured and the built-in returns
    // instead of ending the process, as the CarryOnAfterMessages test relies on.
    g_fSuppressErrors = true;
    Code_Error_Occured = false;
  }
  void TearDown() override {
    // Both globals are reset afterwards so later tests see fatal errors again.
    g_fSuppressErrors = false;
    Code_Error_Occured = false;
  }
};

}  // namespace

TEST(TypeFunctions, KindTestsCompareTheWholeKindWord) {
  struct {
    BuiltinRoutine routine;
    uint32_t kind;
  } family[] = {{F_IsReal, 0},  {F_IsString, 1},  {F_IsArray, 2},  {F_IsPtr, 3},   {F_IsVec3, 4}, {F_IsUndefined, 5},
                {F_IsInt32, 7}, {F_IsVec4, 8},    {F_IsMatrix, 9}, {F_IsInt64, 10}, {F_IsBool, 13}};
  for (const auto& f : family) {
    // The last kind sets a bit above the routine's own kind, for example 0x01000000 | 2. It must
    // still answer 0, which shows the whole word is compared with no masking.
    for (uint32_t kind : {0u, 1u, 3u, 4u, 5u, 7u, 8u, 9u, 10u, 13u, 0x01000000u | f.kind}) {
      RValue r = Call(f.routine, {Kind(kind)});
      // Even is_bool answers with a real 1 or 0, not a bool.
      EXPECT_EQ(r.kind, VALUE_REAL) << "results are reals";
      EXPECT_EQ(r.val, kind == f.kind ? 1.0 : 0.0) << f.kind << " of " << kind;
    }
  }
  EXPECT_EQ(Number(Call(F_IsUndefined, {})), 1.0) << "a missing argument is undefined";
}

TEST(TypeFunctions, TypeofAndConversions) {
  struct {
    RValue value;
    const char* name;
  } names[] = {{MakeReal(1), "number"}, {Int32(1), "int32"},         {MakeInt64(1), "int64"},
               {Kind(VALUE_UNSET), "unknown"}, {Kind(VALUE_BOOL), "bool"}, {MakeUndefined(), "undefined"},
               {Kind(VALUE_NULL), "null"}};
  for (auto& n : names) {
    RValue r = Call(F_Typeof, {n.value});
    ASSERT_EQ(r.kind, VALUE_STRING);
    EXPECT_STREQ(r.pRefString->m_thing, n.name);
    FREE_RValue(&r);
  }

  // bool turns any non-zero real into true and the text "false" into false. The string cell is
  // freed by the test, because Call only borrows it.
  RValue b = Call(F_Bool, {MakeReal(2)});
  EXPECT_EQ(b.kind, VALUE_BOOL);
  EXPECT_EQ(b.val, 1.0);
  RValue no = Str("false");
  b = Call(F_Bool, {no});
  EXPECT_EQ(b.kind, VALUE_BOOL);
  EXPECT_EQ(b.val, 0.0);
  FREE_RValue(&no);

  RValue real = MakeReal(0.1);
  EXPECT_EQ(Number(Call(F_Real, {real})), 0.1);
  EXPECT_EQ(Number(Call(F_Real, {Int32(-3)})), -3.0);
  RValue text = Str("2.5");
  EXPECT_EQ(Number(Call(F_Real, {text})), 2.5);
  FREE_RValue(&text);

  // int64 truncates toward zero, so -7.9 becomes -7.
  RValue i = Call(F_Int64, {MakeReal(-7.9)});
  EXPECT_EQ(i.kind, VALUE_INT64);
  EXPECT_EQ(i.v64, -7);
  RValue hex = Str("ff");
  // ptr reads the text as hexadecimal, so "ff" gives 255.
  RValue p = Call(F_Ptr, {hex});
  EXPECT_EQ(p.kind, VALUE_PTR);
  EXPECT_EQ(p.v64, 255);
  FREE_RValue(&hex);
}

TEST(TypeFunctions, Lengths) {
  RValue a = Array({1, 2, 3});
  RValue nine = MakeReal(9);
  // A combined index is row * 32000 + column, so 2 * 32000 + 4 is row 2, column 4. Row 2 grows to
  // length 5, and the untouched row 1 stays at 0.
  SET_RValue(&a, &nine, 2 * 32000 + 4);  // rows: 3, 0, 5
  EXPECT_EQ(Number(Call(F_ArrayLength1D, {a})), 3);
  EXPECT_EQ(Number(Call(F_ArrayLength1D, {MakeReal(1)})), 0);
  // The second argument picks a row. A row that was never written, a negative row or a row past
  // the last all answer 0.
  EXPECT_EQ(Number(Call(F_ArrayLength2D, {a, MakeReal(2)})), 5);
  EXPECT_EQ(Number(Call(F_ArrayLength2D, {a, MakeReal(1)})), 0);
  EXPECT_EQ(Number(Call(F_ArrayLength2D, {a, MakeReal(-1)})), 0);
  EXPECT_EQ(Number(Call(F_ArrayLength2D, {a, MakeReal(3)})), 0);
  EXPECT_EQ(Number(Call(F_ArrayHeight2D, {a})), 3);
  EXPECT_EQ(Number(Call(F_ArrayHeight2D, {a, MakeReal(1)})), 0);
  EXPECT_EQ(Number(Call(F_ArrayHeight2D, {MakeReal(1)})), 0);
  EXPECT_EQ(Number(Call(F_ArrayLength1D, {Kind(VALUE_ARRAY)})), 0) << "a null array";
  // This is a bit copy of a with a flag set in the kind word. It is never freed itself; a alone
  // owns the reference.
  RValue marked = a;
  marked.kind |= 0x01000000;
  EXPECT_EQ(Number(Call(F_ArrayLength1D, {marked})), 0) << "a marked kind word is not an array here";
  FREE_RValue(&a);
}

TEST(TypeFunctions, GetReadsCombinedIndices) {
  RValue a = Array({1});
  RValue v = MakeReal(42);
  // 32001 is row 1, column 1.
  SET_RValue(&a, &v, 32001);
  EXPECT_EQ(Number(Call(F_ArrayGet, {a, MakeReal(32001)})), 42) << "row 1, column 1";
  EXPECT_EQ(Number(Call(F_ArrayGet2D, {a, MakeReal(1), MakeReal(1)})), 42);
  // With too few arguments, array_get_2d leaves the preset undefined result unchanged.
  RValue undefinedResult = Call(F_ArrayGet2D, {a, MakeReal(1)});
  EXPECT_EQ(undefinedResult.kind, VALUE_UNDEFINED) << "two arguments leave the result as preset";
  EXPECT_EQ(Call(F_ArrayGet, {MakeReal(3), MakeReal(0)}).kind, VALUE_UNDEFINED);
  // Reading through a borrowed cell never makes it the array's owner.
  RValue b = MakeUndefined();
  // b holds a counted reference to the array. It is then passed as a bit copy, the way compiled
  // code passes a cell.
  COPY_RValue(&b, &a);
  a.pRefArray->m_Owner = nullptr;
  RValue borrowed = b;
  EXPECT_EQ(Number(Call(F_ArrayGet, {borrowed, MakeReal(0)})), 1);
  EXPECT_EQ(a.pRefArray->m_Owner, nullptr);
  FREE_RValue(&b);
  FREE_RValue(&a);
}

TEST(TypeFunctions, SetWritesIntoTheCallersArray) {
  RValue var = Array({1, 2});
  RValue other = MakeUndefined();
  // COPY_RValue shares the array between the two cells, so writing into var must reach the same
  // array that other sees.
  COPY_RValue(&other, &var);  // shared, count 2: a copy-on-write would detach the argument
  RValue borrowed = var;      // the bit copy a compiled call passes
  RValue text = Str("t");
  RValue r = Call(F_ArraySet, {borrowed, MakeReal(3), text});
  EXPECT_EQ(r.kind, VALUE_UNDEFINED) << "array_set leaves the result";
  // Index 3 is past the end, so the row grows and index 2 is filled with 0. The string is stored
  // as a cell of kind 1.
  EXPECT_EQ(Rows(var), "1,2,0,k1");
  EXPECT_EQ(other.pRefArray, var.pRefArray);
  // The stored cell holds its own reference to the string holder, in addition to the test's.
  EXPECT_EQ(text.pRefString->m_refCount, 2);

  // The pre form answers with the new value 7. The post form below answers with the old value 7
  // while writing 8.
  RValue pre = Call(F_ArraySetPre, {var, MakeReal(0), MakeReal(7)});
  EXPECT_EQ(Number(pre), 7);
  RValue post = Call(F_ArraySetPost, {var, MakeReal(0), MakeReal(8)});
  EXPECT_EQ(Number(post), 7) << "the old value";
  // Writing row 1, column 1 creates row 1, and its column 0 is filled with 0.
  EXPECT_EQ(Call(F_ArraySet2D, {var, MakeReal(1), MakeReal(1), MakeReal(5)}).kind, VALUE_UNDEFINED);
  EXPECT_EQ(Rows(var), "8,2,0,k1|0,5");
  EXPECT_EQ(Number(Call(F_ArraySet2DPre, {var, MakeReal(1), MakeReal(0), MakeReal(4)})), 4);
  EXPECT_EQ(Number(Call(F_ArraySet2DPost, {var, MakeReal(1), MakeReal(0), MakeReal(3)})), 4);
  EXPECT_EQ(Rows(var), "8,2,0,k1|3,5");
  FREE_RValue(&other);
  FREE_RValue(&var);
  // Freeing the last holder of the array drops the string's extra reference, bringing the count
  // back to 1.
  EXPECT_EQ(text.pRefString->m_refCount, 1);
  FREE_RValue(&text);
}

TEST(TypeFunctions, EqualsWithinTheEpsilon) {
  // The sum 0.1 + 0.2 is not exactly 0.3, but the two arrays still compare equal, because reals
  // are compared within the epsilon.
  RValue a = Array({0.1 + 0.2, 1});
  RValue b = Array({0.3, 1});
  RValue c = Array({0.3});
  RValue e1 = Array({});
  RValue e2 = Array({});
  RValue r = Call(F_ArrayEquals, {a, b});
  EXPECT_EQ(r.kind, VALUE_BOOL);
  EXPECT_EQ(r.val, 1.0);
  // Arrays of different lengths are unequal, and two empty arrays are equal.
  EXPECT_EQ(Number(Call(F_ArrayEquals, {a, c})), 0.0);
  EXPECT_EQ(Number(Call(F_ArrayEquals, {e1, e2})), 1.0);
  RValue s1 = Str("x"), s2 = Str("x");
  RValue sa = MakeUndefined(), sb = MakeUndefined();
  SET_RValue(&sa, &s1, 0);
  SET_RValue(&sb, &s2, 0);
  // These are two separate string holders with the same text, and they compare equal by content.
  EXPECT_EQ(Number(Call(F_ArrayEquals, {sa, sb})), 1.0);
  for (RValue* v : {&a, &b, &c, &e1, &e2, &s1, &s2, &sa, &sb}) FREE_RValue(v);
}

TEST(TypeFunctions, Create) {
  RValue three = Call(F_ArrayCreate, {MakeReal(3)});
  EXPECT_EQ(Rows(three), "0,0,0");
  FREE_RValue(&three);
  // A size of 0 still gives an array-kind cell, only with no rows.
  RValue empty = Call(F_ArrayCreate, {MakeReal(0), MakeReal(5)});
  EXPECT_EQ(empty.kind, VALUE_ARRAY);
  EXPECT_EQ(Rows(empty), "");
  FREE_RValue(&empty);
  RValue none = Call(F_ArrayCreate, {});
  EXPECT_EQ(none.kind, VALUE_ARRAY);
  EXPECT_EQ(Rows(none), "");
  FREE_RValue(&none);

  RValue s = Str("shared");
  RValue two = Call(F_ArrayCreate, {MakeReal(2), s});
  // Three references: the test's own, plus one for each of the two elements filled with the value.
  EXPECT_EQ(s.pRefString->m_refCount, 3);
  EXPECT_EQ(two.pRefArray->m_Array[0].arr[1].pRefString, s.pRefString);
  FREE_RValue(&two);
  EXPECT_EQ(s.pRefString->m_refCount, 1);
  FREE_RValue(&s);

  // Past 32000 the combined index spills into a second row: one argument fills only the last row.
  RValue big = Call(F_ArrayCreate, {MakeReal(32002)});
  // 32002 is row 1, column 2. With only a size, just the last element is written, so row 0 is
  // created empty and row 1 holds 2 cells.
  ASSERT_EQ(big.pRefArray->length, 2);
  EXPECT_EQ(big.pRefArray->m_Array[0].length, 0);
  EXPECT_EQ(big.pRefArray->m_Array[1].length, 2);
  FREE_RValue(&big);
  // With a fill value, every element up to the size is written, so row 0 fills all 32000 columns.
  RValue filled = Call(F_ArrayCreate, {MakeReal(32002), MakeReal(1)});
  EXPECT_EQ(filled.pRefArray->m_Array[0].length, 32000);
  EXPECT_EQ(filled.pRefArray->m_Array[1].length, 2);
  FREE_RValue(&filled);
}

TEST(TypeFunctions, CopyBlocks) {
  RValue a = Array({1, 2, 3});
  // The arguments are destination, destination index, source, source index and count. Copying
  // "1,2,3" onto itself from index 1 gives "1,1,2,3", as if from a snapshot, whereas an in-place
  // forward copy would repeat the 1.
  RValue r = Call(F_ArrayCopy, {a, MakeReal(1), a, MakeReal(0), MakeReal(3)});
  EXPECT_EQ(r.kind, VALUE_UNDEFINED);
  EXPECT_EQ(Rows(a), "1,1,2,3");
  RValue d = Array({9});
  // Only source indices 2 and 3 exist, so they land at destination indices 2 and 3. The gap at
  // index 1 is filled with 0.
  Call(F_ArrayCopy, {d, MakeReal(2), a, MakeReal(2), MakeReal(5)});
  EXPECT_EQ(Rows(d), "9,0,2,3") << "missing source elements are skipped";
  Call(F_ArrayCopy, {d, MakeReal(0), a, MakeReal(0), MakeReal(0)});
  EXPECT_EQ(Rows(d), "9,0,2,3");
  FREE_RValue(&a);
  FREE_RValue(&d);
}

TEST(TypeFunctionsDeathTest, MessagesAreFatal) {
  RValue a = Array({1, 2});
  RValue n = MakeReal(1);
  struct {
    BuiltinRoutine routine;
    std::vector<RValue> args;
    const char* message;
  } cases[] = {
      {F_ArraySet, {n, n, n}, "array_set :: argument 0 is not an array"},
      {F_ArraySet, {a, n}, "array_set :: takes 3 arguments"},
      {F_ArraySet, {}, "array_set :: argument 0 is not an array"},
      {F_ArraySetPre, {a, n}, "array_set :: takes 3 arguments"},
      {F_ArraySet, {a, MakeReal(-1), n}, "array_set :: variable Index \\[0,-1\\] out of range \\[1,2\\]"},
      {F_ArraySetPre, {a, MakeReal(-32000), n}, "array_set_pre :: variable Index \\[-1,0\\] out of range \\[1,-1\\]"},
      {F_ArrayGet, {a, MakeReal(5)}, "array_get :: Index \\[0,5\\] out of range \\[1,2\\]"},
      {F_ArrayGet, {a, MakeReal(64000)}, "array_get :: Index \\[2,0\\] out of range \\[1,-1\\]"},
      {F_ArraySetPost, {a, MakeReal(2), n}, "array_set_post :: variable Index \\[0,2\\] out of range \\[1,2\\]"},
      {F_ArraySetPost, {n, n, n}, "trying to index a variable which is not an array"},
      {F_ArrayGet2D, {a, n, n}, "array_get_2d :: variable Index \\[1,1\\] out of range \\[1,-1\\]"},
      {F_ArraySet2D, {n, n, n, n}, "array_set_2d :: argument 0 is not an array"},
      {F_ArraySet2D, {a, n, n}, "array_set_2d :: takes 4 arguments"},
      {F_ArraySet2DPost, {a, n, n, n}, "array_set_2d_post :: variable Index \\[1,1\\] out of range \\[1,-1\\]"},
      {F_ArrayEquals, {a}, "array_equals :: takes 2 arguments"},
      {F_ArrayEquals, {a, n}, "array_equals :: argument 1 is not an array"},
      {F_ArrayEquals, {n, a}, "array_equals :: argument 0 is not an array"},
      {F_ArrayCopy, {a, n, a, n}, "array_copy :: takes 5 arguments"},
      {F_ArrayCopy, {a, n, n, n, n}, "array_copy :: argument 2 is not an array"},
      {F_ArrayCopy, {n, n, a, n, n}, "array_copy :: argument 0 is not an array"},
  };
  // Each message is a regular expression matched in a child process that must exit with code 1.
  // Index messages give [row,column] with truncating division, so -1 is [0,-1], -32000 is [-1,0]
  // and 64000 is [2,0]. A missing row shows the range [1,-1].
  for (auto& c : cases) {
    EXPECT_EXIT(Call(c.routine, c.args), ::testing::ExitedWithCode(1), c.message) << c.message;
  }
  // EXPECT_EXIT runs each call in a child, so the parent still owns a and frees it once here.
  FREE_RValue(&a);
}

TEST_F(TypeFunctionsSuppressed, CarryOnAfterMessages) {
  RValue a = Array({1, 2});
  RValue v = MakeReal(7);
  // An argument error ends the built-in.
  RValue r = Call(F_ArraySetPre, {a, MakeReal(0)});
  EXPECT_TRUE(Code_Error_Occured);
  EXPECT_EQ(r.kind, VALUE_UNDEFINED);
  EXPECT_EQ(Rows(a), "1,2");
  // Out of range: the pre form still returns v.
  Code_Error_Occured = false;
  EXPECT_EQ(Number(Call(F_ArraySetPre, {a, MakeReal(-1), v})), 7);
  EXPECT_TRUE(Code_Error_Occured);
  // The post forms still write (past the end: growing).
  Code_Error_Occured = false;
  // Nothing was stored at index 3, so the old value comes back as 0. The write still grows the row
  // to "1,2,0,7".
  EXPECT_EQ(Number(Call(F_ArraySetPost, {a, MakeReal(3), v})), 0);
  EXPECT_TRUE(Code_Error_Occured);
  EXPECT_EQ(Rows(a), "1,2,0,7");
  Code_Error_Occured = false;
  // The post form writes even after the error, creating row 1 with 7 in column 0.
  Call(F_ArraySet2DPost, {a, MakeReal(1), MakeReal(0), v});
  EXPECT_TRUE(Code_Error_Occured);
  EXPECT_EQ(Rows(a), "1,2,0,7|7");
  // array_equals gives false for non-arrays; array_get a real 0 out of range.
  RValue eq = Call(F_ArrayEquals, {a, v});
  EXPECT_EQ(eq.kind, VALUE_BOOL);
  EXPECT_EQ(eq.val, 0.0);
  // Under suppression an out-of-range read answers a real 0 instead of stopping.
  RValue got = Call(F_ArrayGet, {a, MakeReal(99)});
  EXPECT_EQ(got.kind, VALUE_REAL);
  EXPECT_EQ(got.val, 0.0);
  // A non-array through the post form: nothing is written anywhere.
  Code_Error_Occured = false;
  // The post form answers with v itself here.
  RValue post = Call(F_ArraySetPost, {v, MakeReal(0), v});
  EXPECT_TRUE(Code_Error_Occured);
  EXPECT_EQ(Number(post), 7);
  FREE_RValue(&a);
}
