#pragma once
// The standard objects built as start-up builds them (Function, the global object, Object, then Array to
// JSON), with Math.random on the runtime's generator, and calls made the way the interpreter makes them: the
// function found by [[Get]] from the global object, run by Call_ScriptRef or constructed by @@new@@.
#include <cstring>
#include <string>
#include <vector>

#include "code/random.h"
#include "script/js_call.h"
#include "script/js_function.h"
#include "script/js_global.h"
#include "script/js_math.h"
#include "script/js_object_functions.h"
#include "script/object_model_fixture.h"

class StandardObjectsTest : public ObjectModelTest {
 public:
  void SetUp() override {
    ObjectModelTest::SetUp();
    MakeGlobal();
    JS_FunctionSetup();
    JS_GlobalObjectSetup();
    JS_ObjectSetup();
    g_pJSMathRandom = fQJRandom;
    JS_StandardObjectsSetup();
  }

  void TearDown() override {
    JS_ClearException();
    JS_ResetStandardObjects();
    g_pJSMathRandom = nullptr;
    ObjectModelTest::TearDown();
  }

  // The value at a dotted path from the global object ("Number.prototype.toString"), by [[Get]] at each
  // step; unset when a step finds nothing. "prototype" reads a function's first slot, which the game's
  // variable names make its `prototype` property (here slot 0 has a placeholder name).
  static RValue Value(char const* path) {
    RValue v = ObjectValue(g_pGlobal);
    std::string rest = path;
    while (!rest.empty()) {
      size_t dot = rest.find('.');
      std::string name = rest.substr(0, dot);
      rest = dot == std::string::npos ? "" : rest.substr(dot + 1);
      QJObjectBase* holder = JS_ObjectOf(&v);
      if (holder == nullptr) return Unset();
      RValue next;
      if (name == "prototype") {
        RValue* slot = JS_ExistingSlot(holder, 0);
        next = slot != nullptr ? *slot : Unset();
      } else {
        F_JS_Object_Get(holder, &next, name.c_str());
      }
      v = next;
    }
    return v;
  }
  static QJObjectBase* At(char const* path) {
    RValue v = Value(path);
    QJObjectBase* obj = JS_ObjectOf(&v);
    EXPECT_NE(obj, nullptr) << path;
    return obj;
  }

  // Calls the function at path with this (the global object when null); the arguments are released.
  static RValue Call(QJObjectBase* self, char const* path, std::vector<RValue> args = {}) {
    RValue result = Undefined();
    if (QJObjectBase* fn = At(path))
      Call_ScriptRef(self != nullptr ? self : g_pGlobal, &result, fn, static_cast<int>(args.size()), args.data());
    for (RValue& a : args) FREE_RValue(&a);
    return result;
  }
  static RValue Call(char const* path, std::vector<RValue> args = {}) { return Call(nullptr, path, std::move(args)); }

  // new (constructor at path)(args...).
  static RValue New(char const* path, std::vector<RValue> args = {}) {
    std::vector<RValue> all{Value(path)};
    all.insert(all.end(), args.begin(), args.end());
    RValue result = Undefined();
    F_JSNew(result, nullptr, nullptr, static_cast<int>(all.size()), all.data());
    for (RValue& a : args) FREE_RValue(&a);
    return result;
  }

  // The wrapper object of a primitive, as a method call on the primitive sees it.
  static QJObjectBase* Wrap(RValue primitive) {
    RValue obj = Undefined();
    EXPECT_EQ(F_JS_ToObject(obj, &primitive), 0);
    FREE_RValue(&primitive);
    return JS_ObjectOf(&obj);
  }

  // A string result's text (released), or a note of the kind it had.
  static std::string Text(RValue v) {
    std::string text = KindOf(&v) == VALUE_STRING ? JS_TextOf(&v) : "<kind " + std::to_string(KindOf(&v)) + ">";
    FREE_RValue(&v);
    return text;
  }
  // ToString of a value (released), as String(v) gives it.
  static std::string StringOf(RValue v) {
    RValue text = Undefined();
    F_JS_ToString(text, &v);
    FREE_RValue(&v);
    return Text(text);
  }

  // The pending exception as "Name: message" (cleared); empty when nothing is pending.
  static std::string Thrown() {
    if (!g_fDoExceptionUnwind && !g_fThrownExceptionUnwinding) return "";
    std::string name;
    if (QJObjectBase* e = JS_ObjectOf(&g_exceptionVar)) {
      RValue n;
      JS_GetProperty(e, &n, "name");
      if (KindOf(&n) == VALUE_STRING) name = JS_TextOf(&n);
    }
    std::string message = PendingExceptionMessage();
    JS_ClearException();
    return name + ": " + message;
  }
};
