// Extension records in the older stream form on hostile bytes: a control byte picks the record (0 an include
// file, 1 a function, 2 a constant), and the rest, in a block of exactly its size, is read by its
// LoadFromExeStream. What is read is then copied and searched.
#include <cstdlib>
#include <cstring>

#include "core/memory_manager.h"
#include "core/stream.h"
#include "fuzz_target.h"
#include "resource/extension_package.h"

namespace {

template <typename Record>
void ReadAndCopy(CStream* stream, Record* record) {
  record->LoadFromExeStream(stream);
  Record copy;
  copy.Assign(record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzQuietConsoles();
  MemoryManager::Init();
  FuzzInput input(data, size);
  const uint8_t kind = input.Byte() % 3;
  ExactBytes bytes(input.Rest());
  CStream stream(0);
  stream.LoadFromMemory(bytes.data(), static_cast<long long>(bytes.size()));
  stream.m_ReadOnly = true;
  if (kind == 0) {
    CExtensionFile file;
    ReadAndCopy(&stream, &file);
    for (int i = 0; i < file.GetFunctionsCount(); ++i) {
      const CExtensionFunction* f = file.GetFunctions(i);
      if (f == nullptr || file.FunctionFindId(f->GetId()) == nullptr) std::abort();
      if (f->GetReturnType() != 1 && f->GetReturnType() != 2) std::abort();
      (void)file.FunctionFindName(f->GetName());
    }
    for (int i = 0; i < file.GetConstantsCount(); ++i) (void)file.ConstantFindName(file.GetConstants(i)->GetName());
  } else if (kind == 1) {
    CExtensionFunction function;
    ReadAndCopy(&stream, &function);
    for (int i = -1; i <= EXTENSION_MAX_ARGS; ++i) (void)function.GetArgType(i);
  } else {
    CExtensionConstant constant;
    ReadAndCopy(&stream, &constant);
  }
  return 0;
}
