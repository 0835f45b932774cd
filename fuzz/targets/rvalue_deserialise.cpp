// Values read back from a saved buffer (RValue::DeSerialise) and the globals block of a saved game, each read
// straight from the input bytes; what is read is printed and released.
#include "code/error.h"
#include "core/code_variable.h"
#include "core/memory_manager.h"
#include "core/rvalue_conversions.h"
#include "core/variable_global.h"
#include "data/buffer.h"
#include "data/variable_global_save.h"
#include "fuzz_target.h"
#include "script/object_base.h"

namespace {

// The game the globals block belongs to has this many globals.
constexpr int kGlobals = 3;

void ReadGlobalsBlock(IBuffer* buffer) {
  Code_Variable_Init(0, 0, 0);
  g_nGlobalVariables = kGlobals;
  g_pGlobal = new QJObjectBase(kGlobals, VALUE_UNSET);
  g_pScopeHead = g_pGlobal;
  Variable_Global_Init();
  Variable_Global_DeSerialise(buffer);
  delete g_pGlobal;
  g_pGlobal = nullptr;
  g_pScopeHead = nullptr;
  FINALIZE_Variable_Main();
  FINALIZE_Code_Variable();
  g_nGlobalVariables = 0;
}

// The text form walks whatever was read, nested arrays included.
void PrintValue(const RValue& value) {
  int capacity = 16;
  char* text = static_cast<char*>(MemoryManager::Alloc(capacity, MX_TAG, true));
  char* cursor = text;
  STRING_RValue(&cursor, &text, &capacity, &value);
  MemoryManager::Free(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = (MemoryManager::Init(), true);
  (void)started;
  FuzzQuietConsoles();
  g_fSuppressErrors = true;
  FuzzInput input(data, size);
  const bool globals = input.Byte() & 1;
  ExactBytes bytes(input.Rest());
  IBuffer buffer(bytes.data(), static_cast<int>(bytes.size()), eBuffer_Fixed, 1, false);
  if (globals) {
    ReadGlobalsBlock(&buffer);
  } else {
    while (buffer.m_Position < static_cast<int>(bytes.size())) {
      const int before = buffer.m_Position;
      RValue value{};
      value.kind = VALUE_UNDEFINED;
      value.DeSerialise(&buffer);
      PrintValue(value);
      FREE_RValue(&value);
      if (buffer.m_Position <= before) break;
    }
  }
  g_fSuppressErrors = false;
  Code_Error_Occured = false;
  return 0;
}
