// RegExp objects and the String pattern methods: construction and flag errors, exec's record and lastIndex,
// byte offsets, groups that took no part, execution errors on the debug console, and split, replace, search
// and match over text and pattern separators.
#include <string>
#include <vector>

#include "script/js_regexp.h"
#include "script/standard_objects_fixture.h"
#include "support/memory_refusal.h"
#include "support/recording_console.h"

namespace {

class RegExpTest : public StandardObjectsTest {
 public:
  // new RegExp(pattern[, flags]); null after a construction error (left pending).
  static QJObjectBase* Rx(char const* pattern, char const* flags = nullptr) {
    std::vector<RValue> args{Str(pattern)};
    if (flags != nullptr) args.push_back(Str(flags));
    RValue v = New("RegExp", args);
    return JS_ObjectOf(&v);
  }
  static RValue RxV(char const* pattern, char const* flags = nullptr) { return ObjectValue(Rx(pattern, flags)); }
  static RValue On(char const* text, char const* method, std::vector<RValue> args = {}) {
    return Call(Wrap(Str(text)), (std::string("String.prototype.") + method).c_str(), std::move(args));
  }
  static RValue Get(QJObjectBase* obj, char const* name) {
    RValue v;
    F_JS_Object_Get(obj, &v, name);
    return v;
  }
  static double Number(RValue v) { return JS_IsNumberKind(KindOf(&v)) ? JS_NumberOf(&v) : -12345; }
  // An array's elements as texts ('' for the empty text, "<undefined>" for undefined); "<null>" for null,
  // "<kind k>" for anything else.
  static std::string Items(RValue v) {
    if (KindOf(&v) == VALUE_NULL) return "<null>";
    QJObjectBase* array = JS_ObjectOf(&v);
    if (array == nullptr) return "<kind " + std::to_string(KindOf(&v)) + ">";
    int n = static_cast<int>(Number(Get(array, "length")));
    std::string all = "[";
    for (int i = 0; i < n; ++i) {
      RValue e = Get(array, std::to_string(i).c_str());
      std::string item = KindOf(&e) == VALUE_UNDEFINED ? "<undefined>" : Text(e);
      all += (i > 0 ? "|" : "") + (item.empty() ? "''" : item);
    }
    return all + "]";
  }
};

TEST_F(RegExpTest, ExecRecordsTheMatchAndAlwaysWritesLastIndex) {
  QJObjectBase* rx = Rx("a(b)?c");
  RValue r = Call(rx, "RegExp.prototype.exec", {Str("xac")});
  QJObjectBase* array = JS_ObjectOf(&r);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(Items(r), "[ac|<undefined>]");
  EXPECT_EQ(Number(Get(array, "index")), 1);
  EXPECT_EQ(Text(Get(array, "input")), "xac");
  EXPECT_EQ(Number(Get(rx, "lastIndex")), 3);  // although not global
  EXPECT_EQ(Items(Call(rx, "RegExp.prototype.exec", {Str("none")})), "<null>");
  EXPECT_EQ(Number(Get(rx, "lastIndex")), 0);

  // Index is a byte offset: é is two bytes.
  RValue bang = Call(Rx("!"), "RegExp.prototype.exec", {Str("\xC3\xA9!")});
  EXPECT_EQ(Number(Get(JS_ObjectOf(&bang), "index")), 2);

  // A group that took no part is empty when a later group took part.
  EXPECT_EQ(Items(Call(Rx("(x)?(b)"), "RegExp.prototype.exec", {Str("ab")})), "[b|''|b]");
  // Forty groups: the ones past the record are undefined, the match still counts.
  std::string forty;
  for (int i = 0; i < 40; ++i) forty += "(a)";
  RValue many = Call(Rx(forty.c_str()), "RegExp.prototype.exec", {Str(std::string(40, 'a').c_str())});
  std::string want = "[" + std::string(40, 'a');
  for (int i = 1; i <= 40; ++i) want += i < 33 ? "|a" : "|<undefined>";
  EXPECT_EQ(Items(many), want + "]");
  EXPECT_EQ(Thrown(), "");
}

TEST_F(RegExpTest, GlobalStartOutOfRange) {
  QJObjectBase* rx = Rx("a", "g");
  RValue far = Real(99);
  JS_Object_Put(rx, &far, "lastIndex", true);
  EXPECT_FALSE(JS_ToBoolean(Call(rx, "RegExp.prototype.test", {Str("aaa")})));
  EXPECT_EQ(Number(Get(rx, "lastIndex")), 99);  // test never writes it
  EXPECT_EQ(Items(Call(rx, "RegExp.prototype.exec", {Str("aaa")})), "<null>");
  EXPECT_EQ(Number(Get(rx, "lastIndex")), 0);
  // A global exec starts at lastIndex; test reads it the same way.
  RValue one = Real(1);
  JS_Object_Put(rx, &one, "lastIndex", true);
  RValue r = Call(rx, "RegExp.prototype.exec", {Str("aba")});
  EXPECT_EQ(Number(Get(JS_ObjectOf(&r), "index")), 2);
  // Values of other kinds in lastIndex go through ToInteger instead of ending the game.
  struct {
    RValue value;
    double index;
  } const stored[] = {{Undefined(), 0}, {Str("2"), 2}, {ObjectValue(Plain()), 0}};
  for (auto const& s : stored) {
    RValue v = s.value;
    JS_Object_Put(rx, &v, "lastIndex", true);
    RValue hit = Call(rx, "RegExp.prototype.exec", {Str("aaa")});
    ASSERT_NE(JS_ObjectOf(&hit), nullptr);
    EXPECT_EQ(Number(Get(JS_ObjectOf(&hit), "index")), s.index);
  }
  EXPECT_EQ(Thrown(), "");
}

TEST_F(RegExpTest, ConstructionAndToString) {
  struct {
    char const* pattern;
    char const* flags;
    char const* thrown;
  } const errors[] = {{"a", "gg", "SyntaxError: malformed flags in RegExp"},
                      {"a", "x", "SyntaxError: malformed flags in RegExp"},
                      {"a", "G", "SyntaxError: malformed flags in RegExp"}};
  for (auto const& e : errors) {
    EXPECT_EQ(Rx(e.pattern, e.flags), nullptr);
    EXPECT_EQ(Thrown(), e.thrown) << e.flags;
  }
  // A compile error is a SyntaxError with the library's message (not pinned here).
  EXPECT_EQ(Rx("("), nullptr);
  std::string thrown = Thrown();
  EXPECT_EQ(thrown.rfind("SyntaxError: ", 0), 0u) << thrown;
  EXPECT_GT(thrown.size(), std::string("SyntaxError: ").size());

  QJObjectBase* gi = Rx("ab", "ig");
  New("RegExp", {ObjectValue(gi), Str("i")});
  EXPECT_EQ(Thrown(), "TypeError: flags is not undefined at RegExp construction");
  RValue copy = New("RegExp", {ObjectValue(gi)});
  ASSERT_NE(JS_ObjectOf(&copy), nullptr);
  EXPECT_NE(JS_ObjectOf(&copy), gi);
  EXPECT_EQ(Text(Call(JS_ObjectOf(&copy), "RegExp.prototype.toString")), "/ab/gi");
  EXPECT_EQ(Text(Call(Rx("x", "mi"), "RegExp.prototype.toString")), "/x/im");
  // RegExp called as a function constructs too.
  RValue called = Call("RegExp", {Str("y"), Str("g")});
  ASSERT_NE(JS_ObjectOf(&called), nullptr);
  EXPECT_EQ(Text(Call(JS_ObjectOf(&called), "RegExp.prototype.toString")), "/y/g");

  RValue empty = New("RegExp");
  QJObjectBase* none = JS_ObjectOf(&empty);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(Text(Get(none, "source")), "");
  EXPECT_TRUE(JS_ToBoolean(Call(none, "RegExp.prototype.test", {Str("")})));
  EXPECT_EQ(Number(On("abc", "search", {ObjectValue(none)})), 0);
  // Case and line options.
  EXPECT_TRUE(JS_ToBoolean(Call(Rx("AB", "i"), "RegExp.prototype.test", {Str("xab")})));
  EXPECT_TRUE(JS_ToBoolean(Call(Rx("^b", "m"), "RegExp.prototype.test", {Str("a\nb")})));
  EXPECT_FALSE(JS_ToBoolean(Call(Rx("^b"), "RegExp.prototype.test", {Str("a\nb")})));

  Call(Plain(), "RegExp.prototype.exec", {Str("a")});
  EXPECT_EQ(Thrown(), "TypeError: NoMessage");
  Call(Plain(), "RegExp.prototype.toString");
  EXPECT_EQ(Thrown(), "TypeError: NoMessage");
  // The prototype has the class but no compiled pattern: an execution error, no crash.
  ConsoleRecording console;
  EXPECT_EQ(Items(Call(At("RegExp.prototype"), "RegExp.prototype.exec", {Str("a")})), "<null>");
  EXPECT_EQ(console.debug.All(), "PCRE_ERROR_NULL error\n");
}

TEST_F(RegExpTest, ExhaustedMatchLimitIsNoMatch) {
  ConsoleRecording console;
  std::string subject = std::string(30, 'a') + "!";
  QJObjectBase* rx = Rx("(a+)+$");
  EXPECT_EQ(Items(Call(rx, "RegExp.prototype.exec", {Str(subject.c_str())})), "<null>");
  EXPECT_EQ(console.debug.All(), "unkown error\n");
  console.debug.messages.clear();
  EXPECT_EQ(Number(On(subject.c_str(), "search", {ObjectValue(rx)})), -1);
  EXPECT_EQ(console.debug.All(), "unknown error\n");
  EXPECT_EQ(Thrown(), "");
}

TEST_F(RegExpTest, Split) {
  struct {
    char const* text;
    std::vector<RValue> args;
    char const* want;
  } cases[] = {
      {"a,b,,c", {Str(",")}, "[a|b|''|c]"},
      {"a,b", {Str(","), Real(1)}, "[a]"},
      {"abc", {Str("")}, "[a|b|c]"},
      {"", {Str("")}, "[]"},
      {"", {Str(",")}, "['']"},
      {"abc", {Undefined(), Real(0)}, "[abc]"},
      {"abc", {}, "[abc]"},
      {"abc", {Str("b"), Real(0)}, "[]"},
      {"a\xC3\xA9" "b", {Str("")}, "[a|\xC3\xA9|b]"},  // an empty separator keeps characters whole
      {"ab,", {Str(",")}, "[ab|'']"},
      {"a1b2c", {RxV("(\\d)")}, "[a|1|b|2|c]"},
      {"a1b2c", {RxV("(\\d)"), Real(2)}, "[a|1]"},
      {"", {RxV("x")}, "['']"},
      {"", {RxV("(?:)")}, "[]"},
      {"abc", {RxV("")}, "[a|b|c]"},
      {"a,b,", {RxV(",")}, "[a|b|'']"},
      {"ab", {RxV("(x)?(b)")}, "[a|''|b|'']"},  // a group that took no part below one that did
      {"ab", {RxV("(x)?b")}, "[a|'']"},         // groups past the last one set are not appended
  };
  for (auto& c : cases) {
    std::string what = std::string("'") + c.text + "'.split case " + std::to_string(&c - cases);
    EXPECT_EQ(Items(On(c.text, "split", c.args)), c.want) << what;
    EXPECT_EQ(Thrown(), "") << what;
  }
}

// A replacer that records its arguments and returns the match position.
std::vector<std::string> g_replacerArgs;
void ReturnPosition(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  g_replacerArgs.clear();
  for (int i = 0; i < argc; ++i) {
    RValue text = Undefined();
    F_JS_ToString(text, &args[i]);
    g_replacerArgs.push_back(JS_TextOf(&text));
    FREE_RValue(&text);
  }
  FREE_RValue(&result);
  result = argc > 1 ? args[argc - 2] : Undefined();
}
void ReturnUndefined(RValue& result, CInstance*, CInstance*, int, RValue*) {
  FREE_RValue(&result);
  result = Undefined();
}

TEST_F(RegExpTest, Replace) {
  struct {
    char const* text;
    std::vector<RValue> args;
    char const* want;
  } cases[] = {
      {"aaa", {Str("a"), Str("[$&]")}, "[a]aa"},
      {"abc", {Str("b"), Str("$`$'")}, "aacc"},
      {"abc", {Str("b"), Str("$$-$1-$")}, "a$-$1-$c"},
      {"abc", {Str("x"), Str("y")}, "abc"},
      {"xyz", {RxV("(y)"), Str("$1$1$0")}, "xyyyz"},
      {"xyz", {RxV("(y)"), Str("<$2|$&|$`|$'|$x|$$>")}, "x<|y|x|z|$x|$>z"},
      {"xyz", {RxV("(y)"), Str("$12")}, "xy2z"},  // fewer than ten entries: one digit
      {"abcdefghijk", {RxV("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)"), Str("$11-$10-$1")}, "k-j-a"},
      {"a-b-c", {RxV("-", "g"), Str("+")}, "a+b+c"},
      {"a-b-c", {RxV("-"), Str("+")}, "a+b-c"},
      {"ab", {RxV("", "g"), Str("-")}, "-a-b-"},
      {"abc", {RxV("b"), Real(7)}, "a7c"},
      {"abc", {RxV("b"), Undefined()}, "aundefinedc"},
  };
  for (auto& c : cases) {
    std::string what = std::string("'") + c.text + "'.replace case " + std::to_string(&c - cases);
    EXPECT_EQ(Text(On(c.text, "replace", c.args)), c.want) << what;
    EXPECT_EQ(Thrown(), "") << what;
  }
  // A global replace records at most 100 matches; the rest stay as they were.
  std::string many(150, 'a');
  std::string replaced = Text(On(many.c_str(), "replace", {ObjectValue(Rx("a", "g")), Str("b")}));
  EXPECT_EQ(replaced, std::string(100, 'b') + std::string(50, 'a'));

  // A replace leaves lastIndex where its last search left it: 0 after a global one, the match end otherwise.
  QJObjectBase* global = Rx("b", "g");
  QJObjectBase* once = Rx("b");
  EXPECT_EQ(Text(On("abcb", "replace", {ObjectValue(global), Str("x")})), "axcx");
  EXPECT_EQ(Number(Get(global, "lastIndex")), 0);
  EXPECT_EQ(Text(On("abcb", "replace", {ObjectValue(once), Str("x")})), "axcb");
  EXPECT_EQ(Number(Get(once, "lastIndex")), 2);
}

TEST_F(RegExpTest, ReplaceWithAFunction) {
  QJObjectBase* position = Native(ReturnPosition);
  EXPECT_EQ(Text(On("abc", "replace", {ObjectValue(Rx("b")), ObjectValue(position)})), "a1c");
  EXPECT_EQ(g_replacerArgs, (std::vector<std::string>{"b", "1", "abc"}));
  EXPECT_EQ(Text(On("xaby", "replace", {ObjectValue(Rx("(a)(z)?(b)")), ObjectValue(position)})), "x1y");
  EXPECT_EQ(g_replacerArgs, (std::vector<std::string>{"ab", "a", "", "b", "1", "xaby"}));
  EXPECT_EQ(Text(On("\xC3\xA9" "b", "replace", {Str("b"), ObjectValue(position)})), "\xC3\xA9" "2");
  EXPECT_EQ(g_replacerArgs, (std::vector<std::string>{"b", "2", "\xC3\xA9" "b"}));
  // A text search's replacer result goes through ToString; a pattern's goes through the string builder,
  // which refuses undefined.
  QJObjectBase* nothing = Native(ReturnUndefined);
  EXPECT_EQ(Text(On("abc", "replace", {Str("b"), ObjectValue(nothing)})), "aundefinedc");
  Code_Error_Occured = false;
  On("abc", "replace", {ObjectValue(Rx("b")), ObjectValue(nothing)});
  EXPECT_TRUE(Code_Error_Occured);
}

TEST_F(RegExpTest, ValuesOfForeignKindsAreTemplates) {
  RValue pointer = MakeValue(VALUE_PTR, 0);
  EXPECT_EQ(Text(On("abc", "replace", {ObjectValue(Rx("b")), pointer})), "a[[unknown]]c");
  RValue wide = MakeValue(VALUE_INT64, 0);
  wide.v64 = 42;
  EXPECT_EQ(Text(On("abc", "replace", {ObjectValue(Rx("b")), wide})), "a42c");
  On("abc", "replace", {ObjectValue(Rx("b")), ObjectValue(JS_NewOrdinaryObject(nullptr, "Object"))});
  EXPECT_EQ(Thrown(), "TypeError: NoMessage");
}

TEST_F(RegExpTest, SearchAndMatch) {
  EXPECT_EQ(Number(On("\xC3\xA9" "a", "search", {ObjectValue(Rx("a"))})), 2);
  EXPECT_EQ(Number(On("abc", "search", {Str("c")})), 2);  // a text becomes a pattern
  EXPECT_EQ(Number(On("abc", "search", {Str("x")})), -1);
  EXPECT_EQ(Number(On("undefined", "search", {})), 0);
  On("abc", "search", {Str("(")});
  EXPECT_EQ(Thrown().rfind("SyntaxError: ", 0), 0u);

  EXPECT_EQ(Items(On("aXbX", "match", {ObjectValue(Rx("X", "g"))})), "[X|X]");
  EXPECT_EQ(Items(On("ab", "match", {ObjectValue(Rx("x", "g"))})), "<null>");
  EXPECT_EQ(Items(On("ab", "match", {ObjectValue(Rx("(?:)", "g"))})), "[''|''|'']");
  EXPECT_EQ(Items(On("xac", "match", {Str("a(b)?c")})), "[ac|<undefined>]");
  On("abc", "match", {Str("(")});
  EXPECT_EQ(Thrown().rfind("SyntaxError: ", 0), 0u);
}

}  // namespace

TEST_F(RegExpTest, AReplaceWithAPieceRefusedByTheMemoryManagerThrowsRangeError) {
  // The replacement outgrows the limit while the text after it would still fit.
  const std::string replacement(4000, 'r');  // its own copy fits below the limit, the result does not
  struct Row {
    const char* name;
    bool pattern;
  } rows[] = {{"text search", false}, {"pattern", true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    QJObjectBase* self = Wrap(Str("abXcd"));
    std::vector<RValue> args{r.pattern ? RxV("X") : Str("X"), Str(replacement.c_str())};
    RValue result;
    {
      MemoryRefusal refusal(4096);
      result = Call(self, "String.prototype.replace", args);
    }
    EXPECT_EQ(Thrown(), "RangeError: Invalid string length");
    FREE_RValue(&result);
  }
}
