/*
 * Gives code tests a fresh execution world and a way to build data-file images in memory.
 * ResetCodeWorld clears the error state, scripts, code entries and built-in table, and zeroes the
 * globals for event context, arguments, compiled code, data and debug images. CodeWorldTest runs
 * it both before and after every test, so globals a test sets do not reach the next one.
 * ImageBuilder appends pieces to a byte vector and returns each piece's offset. Install points the
 * data-file globals at that vector, so the builder must stay alive and must not grow while code
 * reads the installed image.
 */
#pragma once
// A clean code-execution world per test: error state as after start-up, no event context, no loaded data
// file, no scripts, code entries, built-ins or compiled-code descriptor.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "code/code.h"
#include "code/compiled_code.h"
#include "code/error.h"
#include "code/function_table.h"
#include "code/script.h"
#include "code/stack_trace.h"
#include "code/vm.h"
#include "code/vm_buffer.h"
#include "core/argument_getters.h"
#include "core/code_variable.h"
#include "core/context_stack.h"
#include "core/memory_manager.h"
#include "core/variable_global.h"
#include "resource/extension.h"
#include "runner/error/error_form.h"
#include "runner/event/event_context.h"
#include "runner/load/game_data.h"
#include "runner/run/run_state.h"

inline void ResetCodeWorld() {
  INITIALIZE_Code_Error();
  Script_Free();
  Code_FreeEntries();
  FINALIZE_Code_Function();
  New_Room = ROOM_CHANGE_NONE;
  g_bLaunchedFromPlayer = false;
  Current_Event_Type = Current_Event_Number = Current_Object = Current_Action_Index = 0;
  g_pCurrentExec = nullptr;
  Argument = nullptr;
  g_ArgumentCount = 0;
  g_ppQJStackTrace = nullptr;
  g_pLLVMVars = nullptr;
  g_fQJC = g_fCompiledToVM = g_subFunctionsOption = false;
  g_fJSGarbageCollection = false;
  g_pWADBaseAddress = nullptr;
  g_nWADSize = 0;
  g_ppQJCode = nullptr;
  g_nQJCode = 0;
  g_pSubFunctions = nullptr;
  g_numSubFunctions = 0;
  g_pGlobalScripts = nullptr;
  g_numGlobalScripts = 0;
  g_ppDebugScript = g_ppDebugInfo = nullptr;
  g_nDebugScript = g_nDebugInfo = 0;
  g_pDEBUGBaseAddress = nullptr;
  g_nDEBUGSize = 0;
  g_bDebugChecked = false;
  g_pGlobal = nullptr;
  g_pFunction = nullptr;
  callkind = calllist = nullptr;
  g_ExtensionCallCount = 0;
  // The error form's text is freed and then nulled, so a second reset does not free it again.
  MemoryManager::Free(ErrorForm.m_pText);
  ErrorForm.m_pText = nullptr;
}

class CodeWorldTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetCodeWorld(); }
  void TearDown() override { ResetCodeWorld(); }
};

// A little-endian file image built piece by piece; offset 0 holds a word so no piece starts at 0 ("none").
class ImageBuilder {
 public:
  ImageBuilder() { U32(0); }
  uint32_t Offset() const { return static_cast<uint32_t>(bytes_.size()); }
  uint32_t U32(uint32_t v) { return Put(&v, 4); }
  uint32_t U16(uint16_t v) { return Put(&v, 2); }
  // The terminating NUL is stored too, so "code_empty" takes 11 bytes.
  uint32_t Text(const char* text) { return Put(text, std::strlen(text) + 1); }
  // Overwrites four bytes at an earlier offset, such as a reference to a piece written later; at +
  // 4 must not pass the end.
  void Patch32(uint32_t at, uint32_t v) { std::memcpy(&bytes_[at], &v, 4); }
  // Makes this image the loaded data file.
  void Install() {
    g_pWADBaseAddress = bytes_.data();
    g_nWADSize = static_cast<int64_t>(bytes_.size());
  }
  uint8_t* Data() { return bytes_.data(); }
  int64_t Size() const { return static_cast<int64_t>(bytes_.size()); }

 private:
  // The returned offset is the vector's size before the append, where the piece begins.
  uint32_t Put(const void* p, size_t n) {
    const uint32_t at = Offset();
    const auto* b = static_cast<const uint8_t*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
    return at;
  }
  std::vector<uint8_t> bytes_;
};
