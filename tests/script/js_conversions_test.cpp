// Conversions and comparisons of the object model: ToNumber's grammar, ToString's number text, the integer
// conversions, equality, relational comparison, typeof, wrapper objects and the foreign-kind errors.
#include <bit>
#include <cmath>

#include "core/rvalue_conversions.h"
#include "script/object_text.h"
#include "script/utf16_string.h"
#include "support/recording_console.h"
#include "script/object_model_fixture.h"

namespace {

using ConversionTest = ObjectModelTest;

// Runs F_JS_ToNumber on the value held in a Cell and checks that it returns 0 and yields a real,
// so each case below only has to compare the number.
double ToNumber(RValue v) {
  Cell in(v);
  Cell out;
  EXPECT_EQ(F_JS_ToNumber(out.v, &in.v), 0);
  EXPECT_EQ(KindOf(&out.v), VALUE_REAL);
  return out.v.val;
}

// Runs F_JS_ToString the same way and hands back the result's text; success is again a return of
// 0.
std::string ToString(RValue v) {
  Cell in(v);
  Cell out;
  EXPECT_EQ(F_JS_ToString(out.v, &in.v), 0);
  return JS_TextOf(&out.v);
}

// The table fixes the grammar of string-to-number. Surrounding whitespace is dropped, and an empty
// or all-whitespace text is 0. Any other leftover character gives NaN. The words for infinity are
// matched by case, so "-inf" passes and "infinity" does not.
TEST_F(ConversionTest, ToNumberGrammar) {
  struct Case {
    char const* text;
    // NaN cases cannot use EXPECT_EQ, because NaN is unequal to itself.
    double want;  // NAN: expect NaN
  } cases[] = {{"", 0},
               {"   ", 0},
               {"  12 ", 12},
               {"12px", NAN},
               {"0x1F", 31},
               {"0X1f", 31},
               {"0x", NAN},
               {"0xFFFFFFFF", -1},
               {"0x100000001", 1},
               {"Infinity", INFINITY},
               {"-Infinity", -INFINITY},
               {"+Infinity", INFINITY},
               {"infinity", NAN},
               {"-inf", -INFINITY},
               {".5", 0.5},
               {"5.", 5},
               {"+", NAN},
               {".", NAN},
               {"1e3", 1000},
               {"-1.5e2", -150},
               {"1 2", NAN},
               {"12\xC2\xA0", 12},                      // U+00A0
               {"\xE3\x80\x80" "7\xE2\x80\xA8", 7},     // U+3000, U+2028
               {"\xE2\x80\x89" "3\xE2\x80\x8B", 3},     // U+2009 (Zs), U+200B (Cf)
               {"\x0B" "4", 4}};
  // Hex texts wrap to a signed 32-bit value, as the expectations show: "0xFFFFFFFF" gives -1, and
  // "0x100000001" (4294967297) keeps only its low 32 bits, which is 1.
  for (Case const& c : cases) {
    double got = ToNumber(Str(c.text));
    if (std::isnan(c.want))
      EXPECT_TRUE(std::isnan(got)) << '"' << c.text << "\" gave " << got;
    else
      EXPECT_EQ(got, c.want) << '"' << c.text << '"';
  }
  // Compares the exact bits of the NaN the conversion makes, so any other NaN bit pattern fails
  // this check even though it passes isnan.
  EXPECT_EQ(std::bit_cast<uint64_t>(ToNumber(Str("x"))), 0x7FFFFFFFFFFFFFFFull) << "the model's NaN";
  EXPECT_EQ(ToNumber(Bool(true)), 1.0);
  // null converts to 0 but undefined to NaN; the Int64 line checks that a 64-bit integer kind
  // converts by value.
  EXPECT_EQ(ToNumber(MakeValue(VALUE_NULL, 0)), 0.0);
  EXPECT_TRUE(std::isnan(ToNumber(Undefined())));
  EXPECT_EQ(ToNumber(Int64(-4)), -4.0);

  // A foreign kind leaves out unchanged.
  RValue vec = MakeValue(VALUE_VEC3, 0);
  // out starts at 42 so the test can see that a foreign kind leaves it untouched, while the call
  // still returns 0.
  RValue out = Real(42);
  EXPECT_EQ(F_JS_ToNumber(out, &vec), 0);
  EXPECT_EQ(out.val, 42.0);
}

// The two predicates differ: the number grammar's set is the wider one. It takes 0x0B, which is
// why the "\x0B" "4" case above parses as 4, while JS_isWhitespace rejects 0x0B.
TEST_F(ConversionTest, WhitespaceSets) {
  EXPECT_TRUE(JS_IsNumberWhitespace(0x0B));
  EXPECT_FALSE(JS_isWhitespace(0x0B));
  EXPECT_TRUE(JS_isWhitespace(0x2029));
  EXPECT_TRUE(JS_IsNumberWhitespace(0x0903)) << "Mc counts";
  EXPECT_FALSE(JS_IsNumberWhitespace(0x00E9));
}

// The expected texts fix where plain notation gives way to exponent form. 100000 stays plain and
// 1000000 becomes "1e+06", yet 1500000 stays plain. Fractions below one drop the leading zero
// (".5"), and exponents carry a sign and at least two digits ("1e-05").
TEST_F(ConversionTest, ToStringTexts) {
  struct Case {
    RValue value;
    char const* want;
  } cases[] = {{Real(-0.0), "0"},
               {Real(NAN), "NaN"},
               {Real(INFINITY), "Infinity"},
               {Real(-INFINITY), "-Infinity"},
               {Int32(7), "7"},
               {Bool(true), "true"},
               {Bool(false), "false"},
               {Undefined(), "undefined"},
               {MakeValue(VALUE_NULL, 0), "null"},
               {MakeValue(VALUE_ARRAY, 0), "[[unknown]]"},
               {Real(0.5), ".5"},
               {Real(-0.5), "-.5"},
               {Real(0.0001), ".0001"},
               {Real(0.00001), "1e-05"},
               {Real(1.5e-7), "1.5e-07"},
               {Real(100), "100"},
               {Real(100000), "100000"},
               {Real(1000000), "1e+06"},
               {Real(1500000), "1500000"},
               {Real(123.456), "123.456"},
               {Real(1e21), "1e+21"},
               {Real(1e100), "1e+100"},
               {Real(5e-324), "5e-324"},
               {Real(0.1 + 0.2), ".30000000000000004"},
               {Real(1.7976931348623157e308), "1.7976931348623157e+308"},
               {Real(-2.5e-10), "-2.5e-10"}};
  for (Case& c : cases) EXPECT_EQ(ToString(c.value), c.want) << c.want;
  // Gives the string a flags value so that the next checks can show ToString carries the flags
  // over to the result along with the shared string.
  Cell s(Str("abc"));
  s.v.flags = 5;
  Cell out;
  F_JS_ToString(out.v, &s.v);
  EXPECT_EQ(out.v.pRefString, s.v.pRefString) << "a string is a counted copy";
  EXPECT_EQ(out.v.flags, 5u);
}

// The rows show modular wrapping. 1e10 minus 2 × 4294967296 leaves 1410065408, which is below
// 2^31, so Int32 and Uint32 agree. 2147483648 becomes -2147483648 as Int32, and -1.5 truncates to
// -1, which is 4294967295 as Uint32. 1e20 gives 0 for both, as NaN and infinity do.
TEST_F(ConversionTest, IntegerConversions) {
  struct Case {
    double in;
    double int32;
    double uint32;
  } cases[] = {{2147483648.0, -2147483648.0, 2147483648.0},
               {4294967295.0, -1, 4294967295.0},
               {-1.5, -1, 4294967295.0},
               {1e10, 1410065408, 1410065408},
               {1e20, 0, 0},
               {-1, -1, 4294967295.0},
               {NAN, 0, 0},
               {INFINITY, 0, 0}};
  for (Case const& c : cases) {
    RValue in = Real(c.in), out = Undefined();
    EXPECT_EQ(F_JS_ToInt32(out, &in), 0);
    EXPECT_EQ(out.val, c.int32) << c.in;
    EXPECT_EQ(F_JS_ToUint32(out, &in), 0);
    EXPECT_EQ(out.val, c.uint32) << c.in;
  }
  // ToInteger truncates toward zero (-2.7 gives -2), turns NaN into 0 and keeps infinities.
  RValue v = Real(-2.7);
  EXPECT_EQ(F_JS_ToInteger(&v), -2.0);
  v = Real(NAN);
  EXPECT_EQ(F_JS_ToInteger(&v), 0.0);
  v = Real(-INFINITY);
  EXPECT_EQ(F_JS_ToInteger(&v), -INFINITY);
}

// Counts its calls in s_calls so AbstractEquality can check how often an object was converted. It
// frees result before writing 3.
void ValueOfThree(RValue& result, CInstance*, CInstance*, int, RValue*) {
  ++ObjectModelTest::s_calls;
  FREE_RValue(&result);
  result = Real(3);
}

// Returns the receiver itself, an object, so a conversion that tries this method gets no primitive
// from it.
void ReturnsObject(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  FREE_RValue(&result);
  result = ObjectModelTest::ObjectValue(reinterpret_cast<QJObjectBase*>(self));
}

// A toString answering "T", used for typeof and for the object-printing tests.
void ToStringT(RValue& result, CInstance*, CInstance*, int, RValue*) {
  FREE_RValue(&result);
  QJCreateString(&result, "T");
}

// Strict equality here compares numeric kinds by value: true equals 1, and Int32, Int64 and real 5
// are all equal. It still separates the number 1 from the string "1" and undefined from null.
TEST_F(ConversionTest, StrictEquality) {
  struct Case {
    RValue x, y;
    bool want;
  } cases[] = {{Bool(true), Real(1), true},       {Real(0.0), Real(-0.0), true}, {Int32(5), Real(5), true},
               {Int64(5), Int32(5), true},        {Real(NAN), Real(NAN), false}, {Real(1), Str("1"), false},
               {Str("a"), Str("a"), true},        {Undefined(), MakeValue(VALUE_NULL, 0), false},
               {Undefined(), Undefined(), true}};
  for (Case& c : cases) {
    EXPECT_EQ(JS_Global_abstractStrictEqualityComparison(&c.x, &c.y), c.want);
    FREE_RValue(&c.x);
    FREE_RValue(&c.y);
  }
  EXPECT_FALSE(IsNotCompatibleKind(VALUE_BOOL, VALUE_INT64));
  EXPECT_TRUE(IsNotCompatibleKind(VALUE_STRING, VALUE_REAL));
}

// The comparison writes 1 or 0 as a real into result and returns 0. It returns 1 only when a side
// could not be made primitive, leaving an exception pending.
TEST_F(ConversionTest, AbstractEquality) {
  QJObjectBase* withValueOf = Plain();
  Define(withValueOf, "valueOf", ObjectValue(Native(ValueOfThree)), JS_ATTR_ALL);
  struct Case {
    RValue x, y;
    bool want;
  } cases[] = {{MakeValue(VALUE_NULL, 0), Undefined(), true},
               {Str("1"), Real(1), true},
               {Real(2), Str(" 2 "), true},
               {Bool(true), Str("1"), true},
               {Str("0"), Bool(false), true},
               {Real(NAN), Real(NAN), false},
               {Str("a"), Str("b"), false},
               {ObjectValue(withValueOf), Real(3), true},
               {Real(3), ObjectValue(withValueOf), true},
               {MakeValue(VALUE_NULL, 0), Real(0), false}};
  for (Case& c : cases) {
    RValue result = Real(-1);
    EXPECT_EQ(JS_Global_abstractEqualityComparison(&result, &c.x, &c.y), 0);
    EXPECT_EQ(result.val, c.want ? 1.0 : 0.0);
    FREE_RValue(&c.x);
    FREE_RValue(&c.y);
  }
  // withValueOf appears in two rows, once on each side, so a count of 2 means each comparison
  // called valueOf exactly once.
  EXPECT_EQ(s_calls, 2) << "valueOf runs once per comparison";

  // Both valueOf and toString answer an object, so ToPrimitive has nothing to use. The message
  // then names which side of == failed.
  QJObjectBase* noPrimitive = Plain();
  Define(noPrimitive, "valueOf", ObjectValue(Native(ReturnsObject)), JS_ATTR_ALL);
  Define(noPrimitive, "toString", ObjectValue(Native(ReturnsObject)), JS_ATTR_ALL);
  RValue obj = ObjectValue(noPrimitive), one = Real(1), result = Real(0);
  EXPECT_EQ(JS_Global_abstractEqualityComparison(&result, &obj, &one), 1);
  EXPECT_EQ(TakePendingException(), "Failed to convert left-hand-side of == to a primitive.");
  EXPECT_EQ(JS_Global_abstractEqualityComparison(&result, &one, &obj), 1);
  EXPECT_EQ(TakePendingException(), "Failed to convert right-hand-side of == to a primitive.");
}

// want -1 means the result stays undefined, as when NaN takes part. With a number on one side, a
// string is compared numerically, so "10" < 9 is false. The first string row is compared by code
// point, as its comment says.
TEST_F(ConversionTest, RelationalComparison) {
  struct Case {
    RValue x, y;
    int want;  // 1 true, 0 false, -1 undefined
  } cases[] = {{Str("a"), Str("b"), 1},          {Str("a"), Str("ab"), 1},
               {Str("ab"), Str("a"), 0},         {Str("a"), Str("a"), 0},
               {Str("\xEF\xBD\xA1"), Str("\xF0\x9F\x98\x80"), 1},  // code point order, not UTF-16 order
               {Real(1), Real(NAN), -1},         {Real(-INFINITY), Real(-1e308), 1},
               {Real(0.0), Real(-0.0), 0},       {Str("10"), Real(9), 0},
               {Real(1), Real(INFINITY), 1}};
  for (Case& c : cases) {
    RValue result = Undefined();
    EXPECT_EQ(JS_Global_abstractRelationalComparison(&result, &c.x, &c.y, true), 0);
    if (c.want < 0)
      EXPECT_EQ(KindOf(&result), VALUE_UNDEFINED);
    else
      EXPECT_EQ(result.val, c.want) << JS_TextOf(&c.x);
    FREE_RValue(&c.x);
    FREE_RValue(&c.y);
  }
  QJObjectBase* noPrimitive = Plain();
  Define(noPrimitive, "valueOf", ObjectValue(Native(ReturnsObject)), JS_ATTR_ALL);
  Define(noPrimitive, "toString", ObjectValue(Native(ReturnsObject)), JS_ATTR_ALL);
  RValue obj = ObjectValue(noPrimitive), one = Real(1), result = Undefined();
  // With false as the last argument, the object passed second is reported as the left argument.
  EXPECT_EQ(JS_Global_abstractRelationalComparison(&result, &one, &obj, false), 1);
  EXPECT_EQ(TakePendingException(), "Comparison failed to convert left argument to primitive value.");
}

// A native-function object reads as "function", while null reads as "object". Both unset and
// undefined read as "undefined", and VALUE_ARRAY gives "[[unknown]]".
TEST_F(ConversionTest, Typeof) {
  struct Case {
    RValue v;
    char const* want;
  } cases[] = {{ObjectValue(Native(ToStringT)), "function"},
               {ObjectValue(Plain()), "object"},
               {MakeValue(VALUE_NULL, 0), "object"},
               {Unset(), "undefined"},
               {Undefined(), "undefined"},
               {Int32(1), "number"},
               {Bool(false), "boolean"},
               {MakeValue(VALUE_ARRAY, 0), "[[unknown]]"}};
  for (Case& c : cases) {
    Cell result;
    F_JSTypeof(result.v, nullptr, nullptr, 1, &c.v);
    EXPECT_STREQ(JS_TextOf(&result.v), c.want);
  }
}

// The wrapper stores its index properties as undefined cells with every attribute. Reading "0" and
// "1" through F_JS_Object_Get still yields the characters, so the text comes from the read path,
// not from the stored cell. "length" is stored with flags 0, and a non-canonical key such as "01"
// finds nothing at all.
TEST_F(ConversionTest, StringObjectIndexesAndLength) {
  Cell ab(Str("ab"));
  Cell obj;
  JS_String(obj.v, nullptr, nullptr, 1, &ab.v);
  ASSERT_EQ(KindOf(&obj.v), VALUE_OBJECT);
  QJObjectBase* s = obj.v.pObj;
  EXPECT_STREQ(s->m_pClassName, "String");
  for (char const* index : {"0", "1"}) {
    RValue* cell = s->FindValue(index);
    EXPECT_EQ(KindOf(cell), VALUE_UNDEFINED) << index;
    EXPECT_EQ(cell->flags, JS_ATTR_ALL) << index;
  }
  char const* chars[] = {"a", "b"};
  for (int i = 0; i < 2; ++i) {
    RValue got;
    F_JS_Object_Get(s, &got, i == 0 ? "0" : "1");
    EXPECT_STREQ(JS_TextOf(&got), chars[i]);
    FREE_RValue(&got);
  }
  RValue length = Own(s, "length");
  EXPECT_EQ(length.val, 2.0);
  EXPECT_EQ(length.flags, 0u);
  RValue beyond = Own(s, "2"), odd = Own(s, "01");
  EXPECT_EQ(KindOf(&beyond), VALUE_UNDEFINED);
  EXPECT_TRUE(JS_IsUnset(&odd)) << "not a canonical index";
  RValue primitive = Own(s, "[[PrimitiveValue]]");
  EXPECT_STREQ(JS_TextOf(&primitive), "ab");
}

// On success ToObject returns 0 and a wrapper of class "Number" or "Boolean" holding
// [[PrimitiveValue]]. undefined and null return 1. The pointer form used here passes an object's
// pointer straight through but returns 1 for the number 5. F_JSToObject, the builtin, wraps the
// number as the reference form does.
TEST_F(ConversionTest, ToObjectWrappers) {
  RValue five = Real(5);
  Cell out;
  ASSERT_EQ(F_JS_ToObject(out.v, &five), 0);
  EXPECT_STREQ(out.v.pObj->m_pClassName, "Number");
  EXPECT_EQ(Own(out.v.pObj, "[[PrimitiveValue]]").val, 5.0);
  RValue undefined = Undefined(), null = MakeValue(VALUE_NULL, 0), truth = Bool(true);
  EXPECT_EQ(F_JS_ToObject(out.v, &undefined), 1);
  EXPECT_EQ(F_JS_ToObject(out.v, &null), 1);
  ASSERT_EQ(F_JS_ToObject(out.v, &truth), 0);
  EXPECT_STREQ(out.v.pObj->m_pClassName, "Boolean");
  RValue obj = ObjectValue(Plain()), copy = Undefined();
  EXPECT_EQ(F_JS_ToObject(&copy, &obj), 0);
  EXPECT_EQ(copy.pObj, obj.pObj);
  EXPECT_EQ(F_JS_ToObject(&copy, &five), 1);
  Cell viaBuiltin;
  EXPECT_EQ(F_JSToObject(viaBuiltin.v, nullptr, nullptr, 1, &five), 0);
  EXPECT_STREQ(viaBuiltin.v.pObj->m_pClassName, "Number");
}

// The four-byte UTF-8 sequence becomes a surrogate pair, so "a" plus it counts three UTF-16 units.
// The code-point iterator returns 0 once the text is used up.
TEST_F(ConversionTest, Utf16Copy) {
  C_UTF16String s("a\xF0\x9F\x98\x80");
  ASSERT_EQ(s.m_count, 3);
  EXPECT_EQ(s.m_pBuffer[0], 'a');
  EXPECT_EQ(s.m_pBuffer[1], 0xD83D);
  EXPECT_EQ(s.m_pBuffer[2], 0xDE00);
  CCodepointIterator_UTF8 it("\xC3\xA9x");
  EXPECT_EQ(it.GetNext(), 0xE9u);
  EXPECT_EQ(it.GetNext(), static_cast<uint32_t>('x'));
  EXPECT_EQ(it.GetNext(), 0u);
}

// Starts from a 4-byte buffer. STRING_RValue writes at cursor and can grow the buffer and capacity
// through the pointers it is given, so the result is read from buffer.
TEST_F(ConversionTest, ObjectTextCallsToString) {
  QJObjectBase* o = Plain();
  Define(o, "toString", ObjectValue(Native(ToStringT)), JS_ATTR_ALL);
  RValue v = ObjectValue(o);
  int capacity = 4;
  char* buffer = static_cast<char*>(MemoryManager::Alloc(capacity, MX_TAG, true));
  char* cursor = buffer;
  STRING_RValue(&cursor, &buffer, &capacity, &v);
  EXPECT_STREQ(buffer, "T");
  MemoryManager::Free(buffer);
  EXPECT_EQ(ToString(ObjectValue(o)), "T");
}

TEST_F(ConversionTest, ForeignKindsAreFatal) {
  RValue array = MakeValue(VALUE_ARRAY, 0), ptr = MakeValue(VALUE_PTR, 0), vec = MakeValue(VALUE_VEC3, 0);
  // Turns error suppression off inside the death-test child, so each foreign kind ends the process
  // with code 1 and the quoted message.
  auto fatal = [](auto call) {
    g_fSuppressErrors = false;
    call();
  };
  EXPECT_EXIT(fatal([&] { JS_ToBoolean(array); }), testing::ExitedWithCode(1),
              "unhandled type \\(2\\) for JS_ToBoolean");
  EXPECT_EXIT(fatal([&] {
                RValue out = Undefined();
                F_JS_ToPrimitive(&out, &ptr, 0);
              }),
              testing::ExitedWithCode(1), "unhandled type for F_JS_ToPrimitive \\(3\\)");
  EXPECT_EXIT(fatal([&] {
                RValue out = Undefined();
                F_JSToObject(out, nullptr, nullptr, 1, &vec);
              }),
              testing::ExitedWithCode(1), "Calling ToObject on an unhandled type 4");
}

}  // namespace

namespace {

// A toString that prints "(", then the object in the own property "child" (as STRING_RValue does), then ")".
void PrintChild(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  // Each level prints the next object through STRING_RValue, which calls that object's toString
  // again. A chain therefore nests one call per object, and the last object, which has no child,
  // prints "()".
  RValue child;
  F_JS_Object_Get(reinterpret_cast<QJObjectBase*>(self), &child, "child");
  // STRING_RValue_Append grows this 16-byte buffer as needed. The buffer is freed only after
  // QJCreateString has made the result string from it.
  int capacity = 16;
  char* buffer = static_cast<char*>(MemoryManager::Alloc(capacity, MX_TAG, true));
  char* cursor = buffer;
  STRING_RValue_Append(&cursor, &buffer, &capacity, "(");
  if (KindOf(&child) == VALUE_OBJECT) STRING_RValue(&cursor, &buffer, &capacity, &child);
  STRING_RValue_Append(&cursor, &buffer, &capacity, ")");
  FREE_RValue(&child);
  QJCreateString(&result, buffer);
  MemoryManager::Free(buffer);
}

}  // namespace

// A chain no longer than kMaxObjectTextDepth prints in full; for example, length 3 gives "((()))".
// Longer chains print exactly kMaxObjectTextDepth levels and log one debug line. The 200000 row
// checks that a very deep chain stops at the same depth.
TEST_F(ConversionTest, ObjectsPrintingNestedObjectsStopAtTheDepthLimit) {
  // Chains of objects, each printing the next through its toString. Before, the prints nested on the machine
  // stack without a bound, and a long enough chain ended the process.
  const RValue print = ObjectValue(Native(PrintChild));
  struct Case {
    int length;
    int printed;  // objects whose text appears
    bool reported;
  } const cases[] = {{3, 3, false}, {kMaxObjectTextDepth, kMaxObjectTextDepth, false},
                     {kMaxObjectTextDepth + 1, kMaxObjectTextDepth, true}, {200000, kMaxObjectTextDepth, true}};
  for (const Case& c : cases) {
    std::vector<QJObjectBase*> chain;
    for (int i = 0; i < c.length; ++i) {
      chain.push_back(Plain());
      Define(chain.back(), "toString", print, JS_ATTR_ALL);
      // Links the previous object to the new one, so chain[0] starts the walk and only the last
      // object has no "child".
      if (i > 0) Define(chain[static_cast<size_t>(i) - 1], "child", ObjectValue(chain.back()), JS_ATTR_ALL);
    }
    // Captures debug-console output for this case alone, so each case checks its own report.
    ConsoleRecording console;
    RValue v = ObjectValue(chain[0]);
    int capacity = 16;
    char* buffer = static_cast<char*>(MemoryManager::Alloc(capacity, MX_TAG, true));
    char* cursor = buffer;
    STRING_RValue(&cursor, &buffer, &capacity, &v);
    EXPECT_EQ(std::string(buffer), std::string(static_cast<size_t>(c.printed), '(') +
                                       std::string(static_cast<size_t>(c.printed), ')'))
        << c.length;
    MemoryManager::Free(buffer);
    // Even for 200000 objects the console holds this one line only, so the limit is reported once
    // per print rather than once per level.
    EXPECT_EQ(console.debug.All(), c.reported ? "string: objects nested deeper than 1000 levels cannot be printed\n"
                                              : "")
        << c.length;
  }
}
