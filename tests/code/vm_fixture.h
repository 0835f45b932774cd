#pragma once
// The interpreter's world for a test: a clean code world and object world, named user variables, a self and
// an other object with slots, a global object, a string table, errors not suppressed. Programs are written
// with the bytecode assembler and run through VM::Exec.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "bytecode/assembler.h"
#include "code/code_fixture.h"
#include "code/variable_access.h"
#include "code/vm.h"
#include "code/vm_flags.h"
#include "code/vm_stack_pages.h"
#include "code/vm_strings.h"
#include "core/variable_builtin.h"
#include "core/variable_builtin_catalogue.h"
#include "core/variable_global.h"
#include "script/garbage_collector.h"
#include "script/gc_thread.h"
#include "script/js_call.h"
#include "script/js_exception.h"
#include "script/js_function.h"
#include "script/slot_table.h"
#include "support/pending_exception.h"
#include "support/value_cells.h"

using namespace mxbc;

class VMTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MemoryManager::Init();
    ResetCodeWorld();
    g_UseMultithreadedGC = g_TargetMultithreadedGC = false;
    INITIALIZE_GarbageCollector();
    INITIALIZE_SlotObjects();
    g_subFunctionsOption = true;
    Code_Variable_Init(0, 0, 0);
    // Slots 0 and 1 are internal slots of script objects (a function's prototype, element storage).
    Code_Variable_FindAlloc_Slot_From_Name(nullptr, "[[internal slot 0]]");
    Code_Variable_FindAlloc_Slot_From_Name(nullptr, "[[internal slot 1]]");
    Variable_Global_Init();
    INITIALIZE_Variable_BuiltIn();
    g_nLocalVariables = 8;
    g_nInstanceVariables = 8;
    m_self = QJObjectBase::Alloc(8, VALUE_UNSET, true);
    m_other = QJObjectBase::Alloc(8, VALUE_UNSET, true);
    g_pGlobal = QJObjectBase::Alloc(8, VALUE_UNSET, true);
    JS_ClearException();
    ResetInterpreterHooks();
    s_strings = {"hello", "", "world"};
    InstallStrings();
  }

  void TearDown() override {
    JS_ClearException();
    ResetInterpreterHooks();
    g_ppQJString = nullptr;
    g_nQJString = 0;
    g_pQJStringImage = nullptr;
    g_nQJStringImageSize = 0;
    g_pGlobal = nullptr;
    FINALIZE_GarbageCollector();
    FINALIZE_ScriptObjects();
    FINALIZE_Variable_Main();
    FINALIZE_Code_Variable();
    FINALIZE_ContextStack();
    g_nLocalVariables = g_nInstanceVariables = 0;
    g_fJSGarbageCollection = false;
    g_fJSIgnoreBadRefs = false;
    g_UseMultithreadedGC = g_TargetMultithreadedGC = true;
    ResetCodeWorld();
  }

  // Without the interpreter's hooks a raise only leaves the exception pending (VM::Init registers them).
  static void ResetInterpreterHooks() {
    g_pJSUnwindExceptionStack = nullptr;
    g_pJSExecCode = nullptr;
    g_pJSCodeFlags = nullptr;
    g_pJSRunCompiled = nullptr;
    g_pJSScriptName = nullptr;
    g_pBindScriptReference = nullptr;
    g_caughtExec = nullptr;
  }

  // The string table: entries of a 4-byte length and the text, in one image.
  void InstallStrings() {
    m_image.assign(4, 0);
    m_offsets.clear();
    for (std::string const& s : s_strings) {
      m_offsets.push_back(static_cast<uint32_t>(m_image.size()));
      uint32_t length = static_cast<uint32_t>(s.size());
      m_image.insert(m_image.end(), reinterpret_cast<uint8_t*>(&length), reinterpret_cast<uint8_t*>(&length) + 4);
      m_image.insert(m_image.end(), s.begin(), s.end());
      m_image.push_back(0);
    }
    g_ppQJString = m_offsets.data();
    g_nQJString = static_cast<int32_t>(m_offsets.size());
    g_pQJStringImage = m_image.data();
    g_nQJStringImageSize = static_cast<int64_t>(m_image.size());
  }

  // Runs the program; the value left on top (undefined when the stack ends empty).
  RValue Run(Assembler& a, int argc = 0, RValue* args = nullptr, QJObjectBase* locals = nullptr,
             QJObjectBase* argumentsObject = nullptr) {
    Program program(a);
    RValue result = Undefined();
    VM::Exec(program.code(), m_self, m_other, &result, locals, argc, args, 0, argumentsObject);
    return result;
  }

  // The same, errors suppressed: the result and whether an error was recorded.
  RValue RunSuppressed(Assembler& a, bool* failed) {
    g_fSuppressErrors = true;
    Code_Error_Occured = false;
    RValue result = Run(a);
    *failed = Code_Error_Occured;
    g_fSuppressErrors = false;
    return result;
  }

  // A user variable name's id (100000 + its slot), registered on first use.
  static int32_t Var(char const* name) {
    return UserId(Code_Variable_FindAlloc_Slot_From_Name(nullptr, name));
  }

  static RValue ObjectValue(QJObjectBase* obj) {
    RValue v = MakeValue(VALUE_OBJECT, 0);
    v.pObj = obj;
    return v;
  }

  static double Number(RValue const& v) {
    switch (KindOf(&v)) {
      case VALUE_INT32:
        return v.v32;
      case VALUE_INT64:
        return static_cast<double>(v.v64);
      default:
        return v.val;
    }
  }

  // An operand for an operator test: its stack type and how to push it.
  struct Item {
    int type;
    std::function<void(Assembler&)> push;
  };
  static Item D(double v) { return {eVMT_Double, [v](Assembler& a) { a.push_f64(v); }}; }
  static Item I(int32_t v) { return {eVMT_Int32, [v](Assembler& a) { a.push_i32(v); }}; }
  static Item L(int64_t v) { return {eVMT_Int64, [v](Assembler& a) { a.push_i64(v); }}; }
  static Item B(int32_t v) {
    return {eVMT_Bool, [v](Assembler& a) {
              a.raw(Assembler::Word(eVMO_Push, eVMT_Bool, 0, 0, true));
              a.raw(static_cast<uint32_t>(v));
            }};
  }
  static Item S(int index) { return {eVMT_String, [index](Assembler& a) { a.push_str(index); }}; }
  // A value item: the value is kept in a fresh self variable and pushed from there.
  Item V(RValue value) {
    int32_t id = Var(("operand" + std::to_string(m_operands++)).c_str());
    Variable_SetValue_Direct(m_self, id, ARRAY_INDEX_NO_INDEX, &value);
    FREE_RValue(&value);
    return {eVMT_Variable, [id](Assembler& a) { a.push_var(kSelf, Ref(id)); }};
  }
  int m_operands = 0;

  // Registers a built-in function; its index.
  static int Builtin(char const* name, BuiltinRoutine routine) {
    Function_Add(name, routine, -1, true);
    int index = -1;
    Code_Function_Find(name, &index);
    return index;
  }

  // A built-in variable "sink" whose setter records each value stored into it (undefined as -1); its id.
  static int32_t Sink() {
    s_sunk.clear();
    Variable_BuiltIn_Add("sink", [](CInstance*, int, RValue*) { return true; },
                         [](CInstance*, int, RValue* value) {
                           s_sunk.push_back(KindOf(value) == VALUE_UNDEFINED ? -1 : Number(*value));
                           return true;
                         },
                         false);
    return Variable_BuiltIn_Find("sink");
  }
  static inline std::vector<double> s_sunk;

  // Appends a script made from a program (null: a script without code) to the script table; its number.
  int AddScript(Assembler* a, int codeFlags = 0, int localsCount = 8, char const* name = "script") {
    int n = Script_Main_number;
    Script_Main_items.items = static_cast<CScript**>(
        MemoryManager::ReAlloc(Script_Main_items.items, sizeof(CScript*) * (n + 1), MX_TAG, true));
    Script_Main_names = static_cast<char**>(
        MemoryManager::ReAlloc(Script_Main_names, sizeof(char*) * (n + 1), MX_TAG, true));
    auto* script = new CScript();
    script->m_pName = name;
    if (a != nullptr) {
      m_scriptBytes.push_back(a->Bytes());
      auto* code = new CCode(-1, false);
      code->m_unlisted = true;
      code->m_pName = name;
      code->m_codeFlags = codeFlags;
      code->m_localsCount = localsCount;
      auto* buffer = new VMBuffer();
      buffer->start = m_scriptBytes.back().data();
      buffer->size = static_cast<int32_t>(m_scriptBytes.back().size());
      code->m_pVM = buffer;
      script->m_pCode = code;
    }
    Script_Main_items.items[n] = script;
    Script_Main_names[n] = QJStrDup(name);
    Script_Main_items.count = Script_Main_number = n + 1;
    return n;
  }
  std::deque<std::vector<uint8_t>> m_scriptBytes;

  QJObjectBase* m_self = nullptr;
  QJObjectBase* m_other = nullptr;
  std::vector<uint8_t> m_image;
  std::vector<uint32_t> m_offsets;
  static inline std::vector<std::string> s_strings;
};
