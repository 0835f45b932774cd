#include "resource/extension.h"

#include "code/script.h"
#include "code/vm_call.h"
#include "core/rvalue.h"

int32_t* callkind = nullptr;
int32_t* calllist = nullptr;
int32_t g_ExtensionCallCount = 0;

// No extension package is loaded: no function exists.
int Extension_Function_GetId(const char* /*name*/) { return -1; }

int Extension_Function_GetArguments(int /*id*/) { return -100; }

// No native library is loaded, so there is nothing to call: the result stays as it is.
void DLL_Call(int /*nativeId*/, int /*argc*/, RValue* /*args*/, RValue* /*result*/) {}

void Ext_Call(int id, int argc, RValue* args, RValue* result) {
  if (id < 0 || id >= g_ExtensionCallCount || calllist == nullptr) return;
  DynamicArrayOfRValue arguments{argc, args};
  Script_Perform(calllist[id], nullptr, nullptr, argc, result, &arguments);
}

bool Extension_Call_DLL_Function(int id, int argc, RValue* args, RValue* result) {
  if (id < 0 || id >= g_ExtensionCallCount || callkind == nullptr || calllist == nullptr ||
      callkind[id] != EXTENSION_CALL_NATIVE)
    return false;
  DLL_Call(calllist[id], argc, args, result);
  return true;
}

void INITIALIZE_Extension_Calls() { g_pVMExtensionCall = Extension_Call_DLL_Function; }

bool Extension_Initialize() { return true; }
bool Extension_Finalize() { return true; }
