/*
 * Checks QJRValue arithmetic, comparison, assignment and copying. Values are built with small
 * helpers, and each result is rendered through Show as kind plus payload, so one string comparison
 * checks both. The compound-operator table drives Apply over pairs of kinds, covering integer
 * wraparound, string repetition and string-to-number conversion. Refusals end the process with a
 * message unless g_fSuppressErrors is set, in which case Code_Error_Occured is raised and the
 * operand is kept. The tests that change that flag or g_ZSLMathEpsilon put them back before
 * returning.
 */
#include "code/qjrvalue.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "code/error.h"
#include "code/math_epsilon.h"
#include "core/memory_manager.h"
#include "core/qj_str_builder.h"

namespace {

QJRValue Real(double d) { return QJRValue::Real(d); }
// v64 is cleared before v32 is set, so every payload field starts from zero.
QJRValue Int32(int32_t i) {
  QJRValue v;
  v.kind = VALUE_INT32;
  v.v64 = 0;
  v.v32 = i;
  return v;
}
QJRValue Int64(int64_t i) {
  QJRValue v;
  v.kind = VALUE_INT64;
  v.v64 = i;
  return v;
}
// A boolean keeps its payload in the double field as 1.0 or 0.0. This is why arithmetic can leave
// results such as bool:2.000000.
QJRValue Bool(bool b) {
  QJRValue v;
  v.kind = VALUE_BOOL;
  v.val = b ? 1.0 : 0.0;
  return v;
}
QJRValue Str(const char* text) {
  QJRValue v;
  QJCreateString(&v, text);
  return v;
}
QJRValue Ptr(void* p) {
  QJRValue v;
  v.kind = VALUE_PTR;
  v.ptr = p;
  return v;
}

// The value as "kind:payload" text, so one expectation covers kind and payload.
std::string Show(const RValue& v) {
  // Reals and booleans print through std::to_string of a double, which gives six decimals: 3.5
  // becomes real:3.500000. A string with no holder or no text prints as "string:" with nothing
  // after it. Any other kind prints as "kind" followed by its number.
  switch (v.kind) {
    case VALUE_REAL:
      return "real:" + std::to_string(v.val);
    case VALUE_BOOL:
      return "bool:" + std::to_string(v.val);
    case VALUE_INT32:
      return "int32:" + std::to_string(v.v32);
    case VALUE_INT64:
      return "int64:" + std::to_string(v.v64);
    case VALUE_STRING:
      return std::string("string:") + (v.pRefString && v.pRefString->m_thing ? v.pRefString->m_thing : "");
    default:
      return "kind" + std::to_string(v.kind);
  }
}

enum Op { kAdd, kSub, kMul, kDiv };

void Apply(QJRValue& left, Op op, const QJRValue& right) {
  switch (op) {
    case kAdd: left += right; break;
    case kSub: left -= right; break;
    case kMul: left *= right; break;
    case kDiv: left /= right; break;
  }
}

}  // namespace

static_assert(sizeof(QJRValue) == 16);

// The rows pin the kind rules. The left kind is kept for int32 minus int64 (5 - 2 gives int32:3),
// but division or multiplication by an int64 gives int64. Integer overflow wraps, so INT32_MAX + 1
// gives INT32_MIN, and INT32_MIN / -1 stays INT32_MIN. A number times a string repeats the text
// that many times, and a count of zero or below gives an empty string.
TEST(QJRValue, CompoundAssignmentTable) {
  struct Case {
    QJRValue left;
    Op op;
    QJRValue right;
    std::string expected;
  } cases[] = {
      {Int32(7), kDiv, Int32(2), "int32:3"},
      {Int32(7), kDiv, Real(2), "real:3.500000"},
      {Int32(-7), kDiv, Int32(2), "int32:-3"},
      {Int32(7), kDiv, Int64(2), "int64:3"},
      {Int32(-2), kMul, Int64(3), "int64:-6"},
      {Int32(-2), kMul, Int32(3), "int32:-6"},
      {Int32(2), kMul, Real(1.5), "real:3.000000"},
      {Int32(2), kMul, Bool(true), "real:2.000000"},
      {Int32(5), kSub, Int64(2), "int32:3"},
      {Int32(5), kAdd, Real(0.5), "real:5.500000"},
      {Int32(5), kAdd, Str("12"), "int32:17"},
      {Int32(INT32_MAX), kAdd, Int32(1), "int32:" + std::to_string(INT32_MIN)},
      {Int32(INT32_MIN), kSub, Int32(1), "int32:" + std::to_string(INT32_MAX)},
      {Int32(0x10000), kMul, Int32(0x10000), "int32:0"},
      {Int32(INT32_MIN), kDiv, Int32(-1), "int32:" + std::to_string(INT32_MIN)},
      {Int64(INT64_MIN), kDiv, Int64(-1), "int64:" + std::to_string(INT64_MIN)},
      {Int64(INT64_MIN), kDiv, Int32(-1), "int64:" + std::to_string(INT64_MIN)},
      {Int64(INT64_MAX), kAdd, Int32(1), "int64:" + std::to_string(INT64_MIN)},
      {Int64(INT64_MAX), kMul, Int64(2), "int64:-2"},
      {Int64(10), kSub, Real(0.5), "real:9.500000"},
      {Int64(10), kMul, Int32(3), "int64:30"},
      {Int64(10), kMul, Real(0.5), "real:5.000000"},
      {Int64(7), kDiv, Int32(2), "int64:3"},
      {Int64(7), kDiv, Real(2), "real:3.500000"},
      {Bool(true), kAdd, Real(1), "bool:2.000000"},
      {Bool(true), kSub, Int32(3), "bool:-2.000000"},
      {Real(1.5), kAdd, Int64(2), "real:3.500000"},
      {Real(3), kDiv, Real(2), "real:1.500000"},
      {Real(3), kMul, Str("ab"), "string:ababab"},
      {Real(0), kMul, Str("ab"), "string:"},
      {Real(-2), kMul, Str("ab"), "string:"},
      {Int32(2), kMul, Str("x\xC3\xA9"), "string:x\xC3\xA9x\xC3\xA9"},
      {Int64(2), kMul, Str("ab"), "string:abab"},
      {Bool(true), kMul, Str("ab"), "string:ab"},
      {Str("ab"), kAdd, Str("cd"), "string:abcd"},
      {Str("1"), kSub, Real(1), "real:0.000000"},
      {Str("9"), kDiv, Int32(2), "real:4.500000"},
  };
  for (Case& c : cases) {
    // The operands are described before Apply because Apply overwrites left in place.
    std::string before = Show(c.left) + " op" + std::to_string(c.op) + " " + Show(c.right);
    Apply(c.left, c.op, c.right);
    EXPECT_EQ(Show(c.left), c.expected) << before;
  }
}

TEST(QJRValue, AddInteger) {
  struct Case {
    QJRValue left;
    int right;
    std::string expected;
  } cases[] = {
      {Real(1.5), 2, "real:3.500000"},
      {Bool(true), 1, "bool:2.000000"},
      {Int32(INT32_MAX), 1, "int32:" + std::to_string(INT32_MIN)},
      {Int64(5), -7, "int64:-2"},
  };
  for (Case& c : cases) {
    c.left += c.right;
    EXPECT_EQ(Show(c.left), c.expected);
  }
}

TEST(QJRValue, BinaryOperators) {
  QJRValue a = Int32(4);
  // Multiplying by an int converts the integer to a real (4 * 2 gives real:8), while adding one
  // keeps int32 (4 + 2 gives int32:6).
  EXPECT_EQ(Show(a * 2), "real:8.000000") << "the integer becomes a real first";
  EXPECT_EQ(Show(a + 2), "int32:6");
  EXPECT_EQ(Show(a * 0.5), "real:2.000000");
  EXPECT_EQ(Show(a / 8.0), "real:0.500000");
  EXPECT_EQ(Show(a + Int64(1)), "int32:5");
  EXPECT_EQ(Show(a), "int32:4") << "binary operators leave the operand";
  QJRValue s = Str("ab");
  QJRValue joined = s + Str("c");
  EXPECT_EQ(Show(joined), "string:abc");
  EXPECT_EQ(Show(s), "string:ab");
  // The concatenation built a new string, so the operand's holder still has a single reference.
  EXPECT_EQ(s.pRefString->m_refCount, 1);
}

TEST(QJRValue, ComparisonsWithIntegerUseTheEpsilon) {
  double saved = g_ZSLMathEpsilon;
  // With an epsilon of 1e-10, 3 + 1e-12 counts as equal to 3 and not greater. 3.001 is 0.001 away
  // and so differs, until the epsilon is raised to 1e-2. The global is restored because other
  // tests read it.
  g_ZSLMathEpsilon = 1e-10;
  QJRValue near = Real(3 + 1e-12);
  EXPECT_TRUE(near == 3);
  EXPECT_FALSE(near > 3);
  EXPECT_TRUE(near >= 3);
  EXPECT_TRUE(near <= 3);
  QJRValue more = Real(3.001);
  EXPECT_FALSE(more == 3);
  EXPECT_TRUE(more > 3);
  EXPECT_FALSE(more <= 3);
  EXPECT_TRUE(Int32(2) <= 3);
  EXPECT_FALSE(Int32(2) >= 3);
  g_ZSLMathEpsilon = 1e-2;
  EXPECT_TRUE(more == 3);
  g_ZSLMathEpsilon = saved;
}

TEST(QJRValue, AssignmentSharesAndReleases) {
  QJRValue s = Str("text");
  _RefThing<char const*>* holder = s.pRefString;
  {
    QJRValue t;
    t = s;
    EXPECT_EQ(t.pRefString, holder);
    // Assigning a string shares its holder, raising the count to 2. Assigning a number releases
    // that reference, and leaving the scope releases the second one.
    EXPECT_EQ(holder->m_refCount, 2);
    t = t;  // self-assignment changes nothing
    EXPECT_EQ(holder->m_refCount, 2);
    t = Int32(3);
    EXPECT_EQ(holder->m_refCount, 1);
    t = s;
  }
  EXPECT_EQ(holder->m_refCount, 1);

  // Arrays: a whole-value assignment shares (count + 1).
  QJRValue a;
  RValue one = Real(1);
  SET_RValue(&a, &one, 0);
  QJRValue b;
  b = a;
  EXPECT_EQ(b.pRefArray, a.pRefArray);
  EXPECT_EQ(a.pRefArray->m_refCount, 2);
  // Sharing the array does not change its owner: the holder still names a after b takes a
  // reference.
  EXPECT_EQ(a.pRefArray->m_Owner, &a);
}

TEST(QJRValue, AssignFromAnElementOfItself) {
  // a = a[0], where a[0] is the last reference to a string and to an array: the payload must outlive the
  // release of a's array.
  QJRValue a;
  QJRValue text = Str("inner");
  SET_RValue(&a, &text, 0);
  text = Real(0);
  RValue* element = ARRAY_RVAL_RValue(&a, 0);
  ASSERT_NE(element, nullptr);
  // element points into a's own array, which holds the last reference to the string. The
  // assignment must take the payload before a's array is released, so afterwards a holds the only
  // reference.
  a = *element;
  EXPECT_EQ(Show(a), "string:inner");
  EXPECT_EQ(a.pRefString->m_refCount, 1);

  QJRValue outer;
  QJRValue inner;
  QJRValue seven = Int32(7);
  SET_RValue(&inner, &seven, 0);
  SET_RValue(&outer, &inner, 0);
  inner = Real(0);
  outer = *ARRAY_RVAL_RValue(&outer, 0);
  ASSERT_EQ(KindOf(&outer), VALUE_ARRAY);
  EXPECT_EQ(outer.pRefArray->m_refCount, 1);
  EXPECT_EQ(Show(*ARRAY_RVAL_RValue(&outer, 0)), "int32:7");
}

TEST(QJRValue, LocalCopyKeepsPayloadOfPayloadlessKinds) {
  QJRValue dest = Int64(0x1234);
  QJRValue undef;
  // Copying an undefined value changes only the kind and leaves v64 at 0x1234. Copying a string
  // adds a reference, so the count becomes 2.
  dest.__localCopy(undef);
  EXPECT_EQ(dest.kind, VALUE_UNDEFINED);
  EXPECT_EQ(dest.v64, 0x1234);
  QJRValue s = Str("x");
  QJRValue copy;
  copy.__localCopy(s);
  EXPECT_EQ(s.pRefString->m_refCount, 2);
}

TEST(QJRValue, DuplicateMultiplyOfNonString) {
  QJRValue n = Int32(3);
  // Duplicate-multiply on a value that is not a string leaves an empty string rather than
  // refusing.
  QJDuplicateMultiply(n, Real(5));
  EXPECT_EQ(Show(n), "string:");
}

using QJRValueDeathTest = ::testing::Test;

TEST(QJRValueDeathTest, RefusalsAreFatal) {
  struct Case {
    QJRValue left;
    Op op;
    QJRValue right;
    const char* message;
  } cases[] = {
      {QJRValue(), kAdd, Real(1), "unable to add undefined to a string"},
      {Str("a"), kAdd, Real(1), "unable to add a number to string"},
      {Ptr(reinterpret_cast<void*>(0x10)), kDiv, Real(1),
       "invalid type for /= lhs=0x10 \\(type=3\\), rhs=1 \\(type=0\\)"},
      {Str("a"), kMul, Real(2), "invalid type for \\*= lhs=a \\(type=1\\), rhs=2 \\(type=0\\)"},
      {Real(1), kDiv, Ptr(nullptr), "invalid type for /= lhs=1 \\(type=0\\)"},
      {Int32(1), kDiv, Int32(0), "DoDiv :: Divide by zero"},
      {Int64(1), kDiv, Int32(0), "DoDiv :: Divide by zero"},
      {Int32(1), kDiv, Int64(0), "DoDiv :: Divide by zero"},
      {Str("x"), kSub, Real(1), "unable to convert string"},
  };
  for (Case& c : cases) {
    // Each row runs in a child that must exit with code 1. Its output is matched as a regular
    // expression, hence the escaped parentheses and asterisk.
    EXPECT_EXIT(Apply(c.left, c.op, c.right), ::testing::ExitedWithCode(1), c.message) << c.message;
  }
  QJRValue s = Str("a");
  EXPECT_EXIT(s += 1, ::testing::ExitedWithCode(1), "unable to add a number to string");
  QJRValue u;
  EXPECT_EXIT(u += 1, ::testing::ExitedWithCode(1), "unable to add undefined to a string");
}

TEST(QJRValue, SuppressedRefusalsLeaveTheOperand) {
  g_fSuppressErrors = true;
  Code_Error_Occured = false;
  QJRValue n = Int32(5);
  // Both refusals, a zero divisor and a pointer operand, keep the value and kind they had.
  n /= Int32(0);
  EXPECT_TRUE(Code_Error_Occured);
  EXPECT_EQ(Show(n), "int32:5");
  Code_Error_Occured = false;
  QJRValue p = Ptr(nullptr);
  p -= Real(1);
  EXPECT_TRUE(Code_Error_Occured);
  EXPECT_EQ(p.kind, VALUE_PTR);
  g_fSuppressErrors = false;
  Code_Error_Occured = false;
}

TEST(QJStrBuilder, AppendsValues) {
  QJStrBuilder b;
  b << Real(2.5) << "," << Int32(-3) << "," << Str("s") << "," << Real(2);
  // A fractional real is written with two decimals and a whole real with none: 2.5 appends "2.50"
  // and 2 appends "2".
  EXPECT_STREQ(b.buffer, "2.50,-3,s,2");
  QJFree(b.buffer);
}
