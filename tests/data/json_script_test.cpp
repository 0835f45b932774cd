// The script JSON object: JSON.parse into plain objects and Arrays with its two syntax errors, and
// JSON.stringify through the shared encoder, script objects included (enumerable names, cycles, depth).
#include <string>
#include <vector>

#include "data/json_script.h"
#include "script/js_array.h"
#include "script/standard_objects_fixture.h"
#include "support/memory_refusal.h"

namespace {

class ScriptJsonTest : public StandardObjectsTest {
 protected:
  void SetUp() override {
    InitScriptJSON();
    StandardObjectsTest::SetUp();
  }
  void TearDown() override {
    StandardObjectsTest::TearDown();
    // Clears both global JSON function pointers after the base teardown, so no later test finds
    // them left set from this one.
    g_pJSJSONParse = g_pJSJSONStringify = nullptr;
  }

  static RValue Parse(char const* text) { return Call(At("JSON"), "JSON.parse", {Str(text)}); }
  // Calls JSON.stringify with the arguments exactly as given, an empty list included, and converts
  // the script result to a std::string with Text.
  static std::string Stringify(std::vector<RValue> args) { return Text(Call(At("JSON"), "JSON.stringify", args)); }
};

TEST_F(ScriptJsonTest, ParseBuildsArraysAndPlainObjects) {
  RValue array = Parse("[1, 2, 3]");
  QJObjectBase* storage = JS_ArrayStorage(JS_ObjectOf(&array));
  ASSERT_NE(storage, nullptr);
  ASSERT_EQ(storage->m_numSlots, 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(KindOf(&storage->m_slots[i]), VALUE_REAL);
    EXPECT_EQ(storage->m_slots[i].val, i + 1.0);
    // Each array slot carries flags 6, the value the stringify test gives a non-enumerable member,
    // while parsed object members carry 7.
    EXPECT_EQ(storage->m_slots[i].flags, 6u);
  }

  // 9007199254740993 is 2^53 + 1, beyond the integers a double holds exactly, so only the kind of
  // d is checked, never its value.
  RValue object = Parse("{\"a\": true, \"b\": null, \"c\": [\"x\", {\"d\": 9007199254740993}], \"e\": \"y\"}");
  QJObjectBase* obj = JS_ObjectOf(&object);
  ASSERT_NE(obj, nullptr);
  // Parsed objects take the standard Object prototype, not a null one.
  EXPECT_EQ(obj->m_pPrototype, g_QJJSStandardBuiltInObjectPrototype);
  RValue a = Own(obj, "a"), b = Own(obj, "b");
  EXPECT_EQ(KindOf(&a), VALUE_REAL);
  // JSON true comes back as the real 1.0, not as a separate boolean kind.
  EXPECT_EQ(a.val, 1.0);
  EXPECT_EQ(a.flags, 7u);
  EXPECT_EQ(KindOf(&b), VALUE_UNDEFINED) << "null is an undefined member, not a missing one";
  RValue e = Own(obj, "e");
  EXPECT_EQ(std::string(JS_TextOf(&e)), "y");
  RValue c = Own(obj, "c");
  QJObjectBase* inner = JS_ArrayStorage(JS_ObjectOf(&c));
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(std::string(JS_TextOf(&inner->m_slots[0])), "x");
  RValue d = Own(JS_ObjectOf(&inner->m_slots[1]), "d");
  EXPECT_EQ(KindOf(&d), VALUE_REAL) << "64-bit integers become reals";
  EXPECT_EQ(Thrown(), "");
}

TEST_F(ScriptJsonTest, ParseErrors) {
  // Forty open brackets followed by forty closes make well-formed text, yet the case below expects
  // it to be refused like malformed input, so depth alone makes parsing fail here.
  std::string nested(40, '[');
  nested += std::string(40, ']');
  // The pos in each message is the zero-based index of the first non-blank byte after the value;
  // in "1 2" the 2 sits at index 2, and in "[1] x" the x sits at index 4.
  struct {
    std::string text;
    char const* error;
  } cases[] = {
      {"1 2", "SyntaxError: JSON.parse - unexpected non-whitespace character at pos 2 of input"},
      {"[1] x", "SyntaxError: JSON.parse - unexpected non-whitespace character at pos 4 of input"},
      {"{", "SyntaxError: JSON.parse - error parsing input data"},
      {"", "SyntaxError: JSON.parse - error parsing input data"},
      {"{\"a\": }", "SyntaxError: JSON.parse - error parsing input data"},
      {nested, "SyntaxError: JSON.parse - error parsing input data"},
      {"[1] \n", ""},
  };
  for (auto const& c : cases) {
    RValue result = Parse(c.text.c_str());
    EXPECT_EQ(Thrown(), c.error) << c.text;
    // Only failing cases check the result: a refused parse must give undefined rather than
    // whatever part was built before the error.
    if (*c.error != '\0') {
      EXPECT_EQ(KindOf(&result), VALUE_UNDEFINED) << "no partial result for " << c.text;
    }
  }
  // An argument ToString cannot convert (no toString or valueOf anywhere on its chain).
  Call(At("JSON"), "JSON.parse", {ObjectValue(Plain())});
  EXPECT_EQ(Thrown(), "TypeError: Could not convert JSON.parse argument to string before parsing");
}

// A text that is one scalar parses whatever blanks surround it, the value ending the text included; anything
// but blanks after the value is still refused.
TEST_F(ScriptJsonTest, ParseTakesALoneValueAtTheEndOfTheText) {
  // JSON true and false come back as reals 1 and 0, and null as undefined, so one real column and
  // one text column cover every expected value.
  struct {
    char const* text;
    uint32_t kind;
    double real;        // for VALUE_REAL
    char const* chars;  // for VALUE_STRING
  } const values[] = {
      {"5", VALUE_REAL, 5, nullptr},
      {"true", VALUE_REAL, 1, nullptr},
      {"false", VALUE_REAL, 0, nullptr},
      {"null", VALUE_UNDEFINED, 0, nullptr},
      {"-0.5", VALUE_REAL, -0.5, nullptr},
      {" 5", VALUE_REAL, 5, nullptr},
      {"5 ", VALUE_REAL, 5, nullptr},
      {"\t\r\n 12345678901 \n", VALUE_REAL, 12345678901, nullptr},
      {"1e3", VALUE_REAL, 1000, nullptr},
      {"  null", VALUE_UNDEFINED, 0, nullptr},
      {"\"s\"", VALUE_STRING, 0, "s"},
      {" \"\" ", VALUE_STRING, 0, ""},
  };
  for (auto const& c : values) {
    RValue result = Parse(c.text);
    EXPECT_EQ(Thrown(), "") << "'" << c.text << "'";
    EXPECT_EQ(KindOf(&result), c.kind) << "'" << c.text << "'";
    // The value is read only when both the expected and the actual kinds agree, so a wrong kind
    // fails once at the kind check instead of comparing an unrelated field.
    if (c.kind == VALUE_REAL && KindOf(&result) == VALUE_REAL) {
      EXPECT_EQ(result.val, c.real) << "'" << c.text << "'";
    }
    if (c.kind == VALUE_STRING && KindOf(&result) == VALUE_STRING) {
      EXPECT_STREQ(JS_TextOf(&result), c.chars) << "'" << c.text << "'";
    }
    // Each result is freed here because the string cases allocate text.
    FREE_RValue(&result);
  }

  // Positions count from zero over the whole text: in " 5 6" the leading blank puts the 6 at index
  // 3, and in "true false" the f sits at index 5.
  struct {
    char const* text;
    char const* error;
  } const refused[] = {
      {"5x", "SyntaxError: JSON.parse - unexpected non-whitespace character at pos 1 of input"},
      {"true false", "SyntaxError: JSON.parse - unexpected non-whitespace character at pos 5 of input"},
      {"null x", "SyntaxError: JSON.parse - unexpected non-whitespace character at pos 5 of input"},
      {" 5 6", "SyntaxError: JSON.parse - unexpected non-whitespace character at pos 3 of input"},
      {"tru", "SyntaxError: JSON.parse - error parsing input data"},
      {"-", "SyntaxError: JSON.parse - error parsing input data"},
      {" \n ", "SyntaxError: JSON.parse - error parsing input data"},
  };
  for (auto const& c : refused) {
    RValue result = Parse(c.text);
    EXPECT_EQ(Thrown(), c.error) << "'" << c.text << "'";
    EXPECT_EQ(KindOf(&result), VALUE_UNDEFINED) << "no partial result for '" << c.text << "'";
  }
}

// Reals print with six decimals, and only the enumerable members a and b appear: hidden (flags 6)
// and the bracketed internal name are both skipped.
TEST_F(ScriptJsonTest, StringifyPrintsTheFrozenForm) {
  QJObjectBase* ab = Plain(g_QJJSStandardBuiltInObjectPrototype);
  Define(ab, "a", Real(1), 7);
  Define(ab, "b", Str("x"), 7);
  Define(ab, "hidden", Real(2), 6);     // not enumerable
  Define(ab, "[[inner]]", Real(3), 7);  // internal
  RValue one = Real(1), two = Real(2), native = Undefined();
  // Writing two at index 1 and then one at index 0 makes native a two-slot array, which prints as
  // [ 1.000000, 2.000000 ].
  SET_RValue(&native, &two, 1);
  SET_RValue(&native, &one, 0);
  struct {
    std::vector<RValue> args;
    char const* want;
  } cases[] = {{{Real(1.5)}, "1.500000"},
               {{Str("a\"b")}, "\"a\\\"b\""},
               {{Undefined()}, "null"},
               {{}, "null"},
               {{ObjectValue(ab)}, "{ \"a\": 1.000000, \"b\": \"x\" }"},
               {{native}, "[ 1.000000, 2.000000 ]"}};
  for (auto& c : cases) EXPECT_EQ(Stringify(c.args), c.want);
}

// A parsed value prints back as the text it came from, when that text is in the printed form; other
// spellings print in that form.
TEST_F(ScriptJsonTest, ParsedValuesStringifyBackToTheirText) {
  // Texts already in the printer's spacing and six-decimal form must round-trip byte for byte;
  // other spellings such as 1e3 print as 1000.000000.
  struct {
    char const* text;
    char const* want;  // null: the text itself
  } const cases[] = {
      {"[ 1.000000, 2.000000 ]", nullptr},
      {"[1,2]", "[ 1.000000, 2.000000 ]"},
      {"[ ]", nullptr},
      {"{ }", nullptr},
      {"[ [ ], [ [ -0.250000 ] ], { } ]", nullptr},
      {"{ \"a\": [ 1.500000, { \"b\": \"x\" } ], \"c\": { \"d\": [ \"y\" ] } }", nullptr},
      {"[ \"q\\\"uote\", \"back\\\\slash\", \"line\\nfeed\\ttab\", \"sl\\/ash\", \"\\u0001\" ]", nullptr},
      {"[ null, 1e3, 12345678901 ]", "[ null, 1000.000000, 12345678901.000000 ]"},
      {"\"a\\\"b\"", nullptr},
      {"[ -7.125000, 0.000000, 1024.500000 ]", nullptr},
  };
  for (auto const& c : cases) {
    RValue parsed = Parse(c.text);
    ASSERT_EQ(Thrown(), "") << c.text;
    // An escaped slash in the input prints back escaped, because the printer writes "/" as "\/",
    // as the tree tests show.
    EXPECT_EQ(Stringify({parsed}), c.want != nullptr ? c.want : c.text);
  }
}

TEST_F(ScriptJsonTest, StringifyOfCyclesAndDeepChains) {
  // An object holding itself: the cycle becomes null and the encoder returns.
  QJObjectBase* self = Plain(g_QJJSStandardBuiltInObjectPrototype);
  Define(self, "n", Real(1), 7);
  Define(self, "self", ObjectValue(self), 7);
  // Only the repeated reference turns into null: n and the outer object still print.
  EXPECT_EQ(Stringify({ObjectValue(self)}), "{ \"n\": 1.000000, \"self\": null }");
  // Two objects holding each other.
  QJObjectBase* other = Plain(g_QJJSStandardBuiltInObjectPrototype);
  QJObjectBase* back = Plain(g_QJJSStandardBuiltInObjectPrototype);
  Define(other, "to", ObjectValue(back), 7);
  Define(back, "to", ObjectValue(other), 7);
  // The inner back object still prints, and only the link back to other, which is already being
  // printed, becomes null.
  EXPECT_EQ(Stringify({ObjectValue(other)}), "{ \"to\": { \"to\": null } }");

  // A chain deeper than the encoder's limit cannot be encoded: null, not a crash or a cut text.
  QJObjectBase* head = Plain(g_QJJSStandardBuiltInObjectPrototype);
  QJObjectBase* link = head;
  // 1100 nested links go past the encoder's depth limit, so the whole result is null rather than a
  // text cut off part way.
  for (int i = 0; i < 1100; ++i) {
    QJObjectBase* next = Plain(g_QJJSStandardBuiltInObjectPrototype);
    Define(link, "next", ObjectValue(next), 7);
    link = next;
  }
  EXPECT_EQ(Stringify({ObjectValue(head)}), "null");
}

}  // namespace

TEST_F(ScriptJsonTest, StringifyWithAPieceRefusedByTheMemoryManagerThrowsRangeError) {
  // Control characters print as six-byte escapes; after the refused one, the closing quote would still fit.
  for (int lead = 0; lead < 7; ++lead) {
    SCOPED_TRACE(lead);
    // 300 bytes of 0x01 need 300 × 6 = 1800 bytes of escapes plus the lead and two quotes, more
    // than the 1024 given to MemoryRefusal. Leads of 0 to 6 shift where the refused piece falls
    // among the escapes.
    RValue text = Str((std::string(static_cast<size_t>(lead), 'a') + std::string(300, '\x01')).c_str());
    RValue result;
    {
      // The refusal is scoped to the call alone, so the checks and FREE_RValue that follow run
      // with normal allocation.
      MemoryRefusal refusal(1024);
      result = Call(At("JSON"), "JSON.stringify", {text});
    }
    EXPECT_EQ(Thrown(), "RangeError: Invalid string length");
    FREE_RValue(&result);
  }
}
