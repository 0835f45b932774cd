// String objects and text methods: UTF-16 positions over UTF-8 texts, the writing of surrogates, the
// searches' start rules, trim's white-space set, fromCharCode and String called as a function.
#include <cmath>
#include <string>

#include "script/js_string.h"
#include "script/standard_objects_fixture.h"
#include "script/utf16_string.h"
#include "support/memory_refusal.h"

namespace {

class StringTest : public StandardObjectsTest {
 public:
  // text.method(args...) as a method call on the primitive text.
  static RValue On(char const* text, char const* method, std::vector<RValue> args = {}) {
    return Call(Wrap(Str(text)), (std::string("String.prototype.") + method).c_str(), std::move(args));
  }
  static double Number(RValue v) {
    EXPECT_EQ(KindOf(&v), VALUE_REAL);
    return v.val;
  }
};

constexpr char kEmoji[] = "\xF0\x9F\x98\x80";  // U+1F600, four bytes, two UTF-16 units

TEST_F(StringTest, UnitsOfACodePointAboveTheBasicPlane) {
  RValue s = New("String", {Str(kEmoji)});
  RValue length;
  F_JS_Object_Get(JS_ObjectOf(&s), &length, "length");
  EXPECT_EQ(JS_NumberOf(&length), 2);
  EXPECT_EQ(Number(On(kEmoji, "charCodeAt", {Real(0)})), 0xD83D);
  EXPECT_EQ(Number(On(kEmoji, "charCodeAt", {Real(1)})), 0xDE00);
  // A lone high surrogate is written in its own three-byte form.
  EXPECT_EQ(Text(On(kEmoji, "slice", {Real(0), Real(1)})), "\xED\xA0\xBD");
  EXPECT_EQ(Text(On(kEmoji, "charAt", {Real(1)})), "\xED\xB8\x80");
  EXPECT_EQ(Text(On(kEmoji, "slice", {Real(0), Real(2)})), kEmoji);
  EXPECT_EQ(UTF8_get_U16_at_pos(kEmoji, -1), 0);
  EXPECT_EQ(UTF8_get_U16_at_pos("ab", 2), 0);
}

TEST_F(StringTest, Methods) {
  struct {
    char const* text;
    char const* method;
    std::vector<RValue> args;
    char const* want;  // a text result, or null for a number result
    double number;
  } cases[] = {
      {"abc", "charAt", {Real(5)}, "", 0},
      {"abc", "charAt", {Real(-1)}, "", 0},
      {"abc", "charAt", {Str("1")}, "b", 0},
      {"abc", "charCodeAt", {Real(5)}, nullptr, 0},
      {"abc", "charCodeAt", {}, nullptr, 'a'},
      {"abc", "indexOf", {Str(""), Real(10)}, nullptr, 3},
      {"abcabc", "indexOf", {Str("c"), Real(3)}, nullptr, 5},
      {"abc", "indexOf", {Str("cd")}, nullptr, -1},
      {"abc", "indexOf", {Str("c"), Real(-INFINITY)}, nullptr, 2},
      {"x\xC3\xA9y", "indexOf", {Str("y")}, nullptr, 2},  // units, not bytes
      {"abcabc", "lastIndexOf", {Str("abc")}, nullptr, 3},
      {"abc", "lastIndexOf", {Str("a"), Real(-5)}, nullptr, -1},
      {"abc", "lastIndexOf", {Str("a"), Real(NAN)}, nullptr, 0},
      {"abc", "lastIndexOf", {Str("")}, nullptr, 3},
      {"ab", "lastIndexOf", {Str("abc")}, nullptr, -1},
      {"abc", "slice", {Real(-2)}, "bc", 0},
      {"abc", "slice", {Real(2), Real(1)}, "", 0},
      {"abc", "slice", {Real(0), Real(-1)}, "ab", 0},
      {"abc", "slice", {Real(1), Undefined()}, "bc", 0},
      {"abc", "substring", {Real(2), Real(0)}, "ab", 0},
      {"abc", "substring", {Real(-3), Real(INFINITY)}, "abc", 0},
      {"ab", "concat", {Real(1), Str("c"), Undefined()}, "ab1cundefined", 0},
      {"B", "localeCompare", {Str("A")}, nullptr, 1},
      {"A", "localeCompare", {Str("A")}, nullptr, 0},
      {" \t x \xC2\xA0", "trim", {}, "x", 0},
      {"\v x\xE2\x80\xA8\r\n", "trim", {}, "\v x", 0},  // vertical tab is not white space
      {"\xEF\xBB\xBFx", "trim", {}, "\xEF\xBB\xBFx", 0},  // nor U+FEFF
      {"\xC7\x85x", "toLowerCase", {}, "\xC7\x86x", 0},   // U+01C5 by its simple mapping
      {"\xC7\x85x", "toUpperCase", {}, "\xC7\x84X", 0},
      {kEmoji, "toLowerCase", {}, kEmoji, 0},
  };
  for (auto& c : cases) {
    std::string what = std::string("'") + c.text + "'." + c.method + " case " + std::to_string(&c - cases);
    RValue got = On(c.text, c.method, c.args);
    EXPECT_EQ(Thrown(), "") << what;
    if (c.want != nullptr) {
      EXPECT_EQ(Text(got), c.want) << what;
    } else if (std::string(c.method) == "localeCompare" && c.number > 0) {
      EXPECT_GT(Number(got), 0) << what;
    } else {
      EXPECT_EQ(Number(got), c.number) << what;
    }
  }
}

TEST_F(StringTest, FromCharCodeWritesUnitsAsUTF8) {
  EXPECT_EQ(Text(Call("String.fromCharCode", {Real(0xD83D), Real(0xDE00)})), kEmoji);
  EXPECT_EQ(Text(Call("String.fromCharCode", {Real(65), Real(0), Real(66)})), "A");
  EXPECT_EQ(Text(Call("String.fromCharCode", {Real(0xE000)})), "\xEE\x80\x80");
  EXPECT_EQ(Text(Call("String.fromCharCode", {Real(65), Real(NAN), Real(66)})), "A");
  EXPECT_EQ(Text(Call("String.fromCharCode", {Real(65 + 65536.7), Real(-65536 + 66)})), "AB");
  // A high surrogate before anything but a low surrogate is dropped; a lone low surrogate is kept.
  EXPECT_EQ(Text(Call("String.fromCharCode", {Real(0xD800), Real(67), Real(0xDC00)})), "C\xED\xB0\x80");
  EXPECT_EQ(Text(Call("String.fromCharCode")), "");
}

TEST_F(StringTest, StringObjectsAndTheirValues) {
  RValue s = New("String", {Str("abc")});
  QJObjectBase* obj = JS_ObjectOf(&s);
  ASSERT_NE(obj, nullptr);
  struct {
    char const* name;
    char const* want;  // null: undefined
  } const reads[] = {{"1", "b"}, {"01", nullptr}, {"3", nullptr}, {"-0", nullptr}};
  // Names that are not canonical indexes find nothing; an index past the end finds undefined.
  for (auto const& r : reads) {
    RValue v;
    F_JS_Object_Get(obj, &v, r.name);
    if (r.want == nullptr)
      EXPECT_TRUE(JS_IsAbsentOrUndefined(&v)) << r.name;
    else
      EXPECT_EQ(Text(v), r.want) << r.name;
  }
  EXPECT_EQ(Text(Call(obj, "String.prototype.toString")), "abc");
  EXPECT_EQ(Text(Call(obj, "String.prototype.valueOf")), "abc");
  Call(At("String.prototype"), "String.prototype.toString");
  EXPECT_EQ(Thrown(), "TypeError: NoMessage");
  Call(Plain(), "String.prototype.valueOf");
  EXPECT_EQ(Thrown(), "TypeError: NoMessage");
  Call(obj, "String.prototype.toLocaleUpperCase");
  EXPECT_EQ(Thrown(), "ReferenceError: unimplemented function");
  Call(obj, "String.prototype.toLocaleLowerCase");
  EXPECT_EQ(Thrown(), "ReferenceError: unimplemented function");

  // String called as a function gives string values, not objects.
  EXPECT_EQ(Text(Call("String")), "");
  EXPECT_EQ(Text(Call("String", {Real(5)})), "5");
  EXPECT_EQ(Text(Call("String", {Undefined()})), "undefined");
}

TEST_F(StringTest, ThisOrArgumentWithoutPrimitiveRaisesTypeError) {
  QJObjectBase* noPrimitive = JS_NewOrdinaryObject(nullptr, "Object");
  Call(noPrimitive, "String.prototype.trim");
  EXPECT_EQ(Thrown(), "TypeError: NoMessage");
  On("abc", "indexOf", {ObjectValue(noPrimitive)});
  EXPECT_EQ(Thrown(), "TypeError: NoMessage");
  Call("String", {ObjectValue(noPrimitive)});
  EXPECT_EQ(Thrown(), "TypeError: NoMessage");
  Call("String.fromCharCode", {ObjectValue(noPrimitive)});
  EXPECT_EQ(Thrown(), "TypeError: NoMessage");
}

}  // namespace

TEST_F(StringTest, AMethodWhoseUnitCopyIsRefusedThrowsRangeError) {
  // 3000 characters fit below the limit as UTF-8, not as UTF-16 units.
  const std::string text(3000, 'x');
  struct Row {
    const char* method;
    std::vector<RValue> args;
  } rows[] = {{"indexOf", {Str("y")}},
              {"lastIndexOf", {Str("y")}},
              {"slice", {Real(1), Real(2)}},
              {"substring", {Real(1), Real(2)}}};
  for (Row& r : rows) {
    SCOPED_TRACE(r.method);
    QJObjectBase* self = Wrap(Str(text.c_str()));  // made before the limit is set
    RValue result;
    {
      MemoryRefusal refusal(4096);
      result = Call(self, (std::string("String.prototype.") + r.method).c_str(), r.args);
      EXPECT_EQ(MemoryRefusal::Reports().size(), 1u);
    }
    EXPECT_EQ(Thrown(), "RangeError: Invalid string length");
    FREE_RValue(&result);
  }
  RValue made;
  {
    MemoryRefusal refusal(4096);
    made = New("String", {Str(text.c_str())});
  }
  EXPECT_EQ(Thrown(), "RangeError: Invalid string length");
  FREE_RValue(&made);
}
