// Error objects: what the constructors make (called or constructed), Error.prototype.toString, the message
// of each argument kind, and errors raised by the object model itself.
#include "script/standard_objects_fixture.h"

namespace {

using ErrorObjectsTest = StandardObjectsTest;

std::string OwnText(QJObjectBase* obj, char const* name, uint32_t* flags = nullptr) {
  RValue own;
  JS_GetOwnPropertyView(obj, &own, name);
  if (flags != nullptr) *flags = own.flags;
  return KindOf(&own) == VALUE_STRING ? JS_TextOf(&own) : "<not an own string>";
}

// The shape every error object has, whoever made it.
void ExpectError(QJObjectBase* error, QJObjectBase* prototype, char const* name, char const* message) {
  ASSERT_NE(error, nullptr);
  EXPECT_STREQ(error->m_pClassName, "Error");
  EXPECT_EQ(error->m_pPrototype, prototype);
  EXPECT_TRUE(error->IsExtensible());
  uint32_t flags = 99;
  EXPECT_EQ(OwnText(error, "message", &flags), message);
  EXPECT_EQ(flags, 0u);
  EXPECT_EQ(OwnText(error, "name", &flags), name);
  EXPECT_EQ(flags, 0u);
  EXPECT_EQ(OwnText(error, "callstack", &flags), "");
  EXPECT_EQ(flags, 0u);
  // The first slot holds a plain object whose "constructor" is the error.
  RValue* first = JS_ExistingSlot(error, 0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(JS_ObjectOf(first), nullptr);
  RValue back;
  JS_GetOwnPropertyView(first->pObj, &back, "constructor");
  EXPECT_EQ(JS_ObjectOf(&back), error);
  EXPECT_EQ(back.flags, 6u);
}

TEST_F(ErrorObjectsTest, CalledAndConstructedErrorsAreAlike) {
  RValue made = New("TypeError", {Str("x")});
  ExpectError(JS_ObjectOf(&made), At("TypeError.prototype"), "TypeError", "x");
  EXPECT_EQ(StringOf(made), "TypeError: x");
  RValue called = Call("TypeError", {Str("x")});
  ExpectError(JS_ObjectOf(&called), At("TypeError.prototype"), "TypeError", "x");
  EXPECT_EQ(StringOf(called), "TypeError: x");

  // Raised by the object model: the same object, thrown.
  JSThrowRangeError("out of range");
  ExpectError(JS_ObjectOf(&g_exceptionVar), At("RangeError.prototype"), "RangeError", "out of range");
  JS_ClearException();

  RValue range = New("RangeError", {Str("r")});
  RValue isError = Undefined();
  RValue instanceArgs[2] = {Value("Error"), range};
  F_JSInstanceOf(isError, nullptr, nullptr, 2, instanceArgs);
  EXPECT_EQ(KindOf(&isError), VALUE_BOOL);
  EXPECT_EQ(isError.val, 1.0) << "new RangeError('r') instanceof Error";
  FREE_RValue(&range);
}

TEST_F(ErrorObjectsTest, MessageOfEachArgumentKind) {
  struct {
    std::vector<RValue> args;
    char const* message;
  } cases[] = {{{}, ""},
               {{Real(5)}, "5"},
               {{Bool(true)}, "1"},  // the argument getter's text of a bool
               {{Str("")}, ""},
               // undefined reads as no argument; null gives its ToString text rather than a fatal error
               {{Undefined()}, ""},
               {{MakeValue(VALUE_NULL, 0)}, "null"},
               {{Str("first"), Str("second")}, "first"}};
  for (auto& c : cases) {
    RValue error = New("Error", c.args);
    ExpectError(JS_ObjectOf(&error), At("Error.prototype"), "Error", c.message);
    FREE_RValue(&error);
  }
  EXPECT_FALSE(Code_Error_Occured) << "no argument kind ends the game";
  EXPECT_EQ(StringOf(New("Error")), "Error");
}

TEST_F(ErrorObjectsTest, ToStringJoinsNameAndMessage) {
  // Error objects' own name and message are read-only, so each case is an object of class "Error" whose
  // properties are given directly (unset: absent, read as undefined).
  struct {
    RValue name;
    RValue message;
    char const* text;
  } cases[] = {{Str("E"), Str("m"), "E: m"},
               {Str(""), Str("only the message"), "only the message"},
               {Str("E"), Str(""), "E"},
               {Str(""), Str(""), ""},
               {Real(1), Unset(), "1: undefined"}};
  for (auto& c : cases) {
    QJObjectBase* error = JS_NewOrdinaryObject(g_QJJSStandardBuiltInObjectPrototype, "Error");
    if (!JS_IsUnset(&c.name)) error->Add("name", c.name, 0);
    if (!JS_IsUnset(&c.message)) error->Add("message", c.message, 0);
    EXPECT_EQ(Text(Call(error, "Error.prototype.toString")), c.text);
    FREE_RValue(&c.name);
    FREE_RValue(&c.message);
  }
  // Inherited from the kind's prototype when the object has none of its own.
  QJObjectBase* bare = JS_NewOrdinaryObject(g_pURIErrorPrototype, "Error");
  EXPECT_EQ(Text(Call(bare, "Error.prototype.toString")), "URIError");
  // Only error objects: the prototypes (class "[[Error]]") and plain objects are refused.
  Call(At("Error.prototype"), "Error.prototype.toString");
  EXPECT_EQ(Thrown(), "TypeError: NoMessage");
  Call(Plain(g_QJJSStandardBuiltInObjectPrototype), "SyntaxError.prototype.toString");
  EXPECT_EQ(Thrown(), "TypeError: NoMessage");
}

}  // namespace
