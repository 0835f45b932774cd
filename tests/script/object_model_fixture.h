#pragma once
// The object-model world for a test: a clean object world, slot ids 0 and 1 taken by placeholder names (they
// are internal slots: a function's prototype, element storage), ordinary objects with slots, errors
// suppressed (a fatal error only records that it happened), no pending exception.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/error.h"
#include "core/code_variable.h"
#include "script/js_conversions.h"
#include "script/js_exception.h"
#include "script/js_property.h"
#include "script/js_standard_objects.h"
#include "script/js_value.h"
#include "script/script_fixture.h"
#include "support/pending_exception.h"
#include "support/value_cells.h"

class ObjectModelTest : public ScriptObjectsTest {
 public:
  void SetUp() override {
    ScriptObjectsTest::SetUp();
    INITIALIZE_Code_Error();
    g_fSuppressErrors = true;
    Code_Variable_FindAlloc_Slot_From_Name(nullptr, "[[internal slot 0]]");
    Code_Variable_FindAlloc_Slot_From_Name(nullptr, "[[internal slot 1]]");
    m_savedInstanceVariables = g_nInstanceVariables;
    g_nInstanceVariables = 4;
    JS_ClearException();
    s_calls = 0;
  }

  void TearDown() override {
    JS_ClearException();
    g_nInstanceVariables = m_savedInstanceVariables;
    INITIALIZE_Code_Error();
    ScriptObjectsTest::TearDown();
  }

  static QJObjectBase* Plain(QJObjectBase* prototype = nullptr) { return JS_NewOrdinaryObject(prototype, "Object"); }

  // A function object running a native routine.
  static QJObjectBase* Native(BuiltinRoutine routine) {
    RValue v;
    QJSetScriptRef(&v);
    static_cast<CScriptRef*>(v.pObj)->m_nativeFunction = routine;
    JS_SetDefaultHooks(v.pObj);
    return v.pObj;
  }

  static RValue ObjectValue(QJObjectBase* obj) {
    RValue v;
    JS_SetObject(&v, obj);
    return v;
  }

  // Defines name = value with the given flags through the default definition.
  static void Define(QJObjectBase* obj, char const* name, RValue value, uint32_t flags) {
    value.flags = flags;
    ASSERT_EQ(JS_DefineOwnProperty(obj, name, &value, false), 1) << name;
    FREE_RValue(&value);
  }

  // An accessor descriptor value with the given halves (null: given as undefined) and flags.
  static RValue Accessor(QJObjectBase* getter, QJObjectBase* setter, uint32_t flags, bool setGetter = true,
                         bool setSetter = true) {
    QJObjectBase* record = JS_NewAccessorRecord();
    if (setGetter) JS_SetAccessorHalf(record, 0, getter);
    if (setSetter) JS_SetAccessorHalf(record, 1, setter);
    RValue v = ObjectValue(record);
    v.flags = flags;
    return v;
  }

  // The own cell as the default lookup sees it (borrowed).
  static RValue Own(QJObjectBase* obj, char const* name) {
    RValue v;
    JS_GetOwnPropertyView(obj, &v, name);
    return v;
  }

  static inline int s_calls = 0;
  static inline QJObjectBase* s_self = nullptr;
  static inline RValue s_lastArg{};

 private:
  int m_savedInstanceVariables = 0;
};
