#include "resource/native_library.h"

#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "core/argument_getters.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/path_gate.h"
#include "core/rvalue.h"
#include "data/ds_functions.h"
#include "data/ds_native.h"
#include "data/load_save.h"
#include "os/executable.h"
#include "runner/async/async_request.h"
#include "runner/run/startup_flags.h"

DLL_RFunction* g_pDLLFunctions = nullptr;
int function_number = 0;

namespace {

int s_capacity = 0;

void* SystemOpen(const char* path) { return dlopen(path, RTLD_LAZY); }
void* SystemSymbol(void* handle, const char* name) { return dlsym(handle, name); }
int SystemClose(void* handle) { return dlclose(handle); }
const char* SystemError() { return dlerror(); }

}  // namespace

NativeLoader SystemNativeLoader() { return NativeLoader{SystemOpen, SystemSymbol, SystemClose, SystemError}; }
NativeLoader g_NativeLoader = SystemNativeLoader();

// ---- The call shapes

namespace {

// One call's argument slots: each argument both as a number and as a text; the defined kind picks one.
struct ArgumentSlots {
  double numbers[DLL_MAX_ARGS + 1];
  const char* texts[DLL_MAX_ARGS + 1];
};

template <bool Text>
struct Slot {
  using type = double;
  static double Get(const ArgumentSlots& s, size_t i) { return s.numbers[i]; }
};
template <>
struct Slot<true> {
  using type = const char*;
  static const char* Get(const ArgumentSlots& s, size_t i) { return s.texts[i]; }
};

// Calls the entry as R(A0, A1, ...) where argument i is a text when bit i of Mask is set, else a double.
template <typename R, unsigned Mask, size_t... I>
R CallAs(void* entry, const ArgumentSlots& s, std::index_sequence<I...>) {
  using Function = R (*)(typename Slot<((Mask >> I) & 1u) != 0>::type...);
  return reinterpret_cast<Function>(entry)(Slot<((Mask >> I) & 1u) != 0>::Get(s, I)...);
}

using ShapeCall = void (*)(void* entry, const ArgumentSlots& s, RValue* result);

template <size_t Count, unsigned Mask, bool TextResult>
void CallShape(void* entry, const ArgumentSlots& s, RValue* result) {
  if constexpr (TextResult) {
    const char* text = CallAs<const char*, Mask>(entry, s, std::make_index_sequence<Count>{});
    // The library keeps its buffer: the result holds a copy.
    QJCreateString(result, text != nullptr ? text : "");
  } else {
    result->val = CallAs<double, Mask>(entry, s, std::make_index_sequence<Count>{});
  }
}

template <size_t Count, bool TextResult, unsigned... Masks>
constexpr std::array<ShapeCall, sizeof...(Masks)> MixedShapes(std::integer_sequence<unsigned, Masks...>) {
  return {&CallShape<Count, Masks, TextResult>...};
}

template <size_t Count, bool TextResult>
ShapeCall Mixed(unsigned mask) {
  static constexpr auto kShapes =
      MixedShapes<Count, TextResult>(std::make_integer_sequence<unsigned, 1u << Count>{});
  return kShapes[mask];
}

template <bool TextResult, size_t... Extra>
ShapeCall NumbersOnly(int count, std::index_sequence<Extra...>) {
  static constexpr ShapeCall kShapes[] = {&CallShape<DLL_MAX_TEXT_ARGS_COUNT + 1 + Extra, 0u, TextResult>...};
  return kShapes[count - DLL_MAX_TEXT_ARGS_COUNT - 1];
}

// The shape of a record: its argument count, text arguments and result kind.
template <bool TextResult>
ShapeCall FindShape(int count, unsigned textMask) {
  switch (count) {
    case 0: return Mixed<0, TextResult>(textMask);
    case 1: return Mixed<1, TextResult>(textMask);
    case 2: return Mixed<2, TextResult>(textMask);
    case 3: return Mixed<3, TextResult>(textMask);
    case 4: return Mixed<4, TextResult>(textMask);
    default:
      return NumbersOnly<TextResult>(
          count, std::make_index_sequence<DLL_MAX_ARGS - DLL_MAX_TEXT_ARGS_COUNT>{});
  }
}

// ---- The table

DLL_RFunction* RecordAt(int index) {
  return index >= 0 && index < function_number ? &g_pDLLFunctions[index] : nullptr;
}

void FreeRecordTexts(DLL_RFunction* record) {
  MemoryManager::Free(record->m_pPath);
  MemoryManager::Free(record->m_pName);
  record->m_pPath = record->m_pName = nullptr;
}

char* CopyText(const char* text) {
  const size_t length = std::strlen(text);
  auto* copy = static_cast<char*>(MemoryManager::Alloc(length + 1, MX_TAG, false));
  std::memcpy(copy, text, length + 1);
  return copy;
}

// The folder of the running program with a final "/" (empty when it cannot be found).
std::string ExecutableFolder() {
  const std::string exe = GetExeName();
  const size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}

// The callback block handed to a "RegisterCallbacks" entry.
using RegisterCallbacksEntry = void (*)(void*, void*, void*, void*);

void HandCallbacks(void* entry) {
  void (*post)(int, int) = &CreateAsynEventWithDSMap;
  int (*makeMap)(int, ...) = &CreateDsMap;
  bool (*addNumber)(int, char*, double) = &F_DsMapAdd_Internal;
  bool (*addText)(int, char*, char*) = &F_DsMapAdd_Internal;
  reinterpret_cast<RegisterCallbacksEntry>(entry)(reinterpret_cast<void*>(post), reinterpret_cast<void*>(makeMap),
                                                  reinterpret_cast<void*>(addNumber),
                                                  reinterpret_cast<void*>(addText));
}

// A plain file name: no folder part, and not one of the folder names "." and "..".
bool IsPlainFileName(const char* name) {
  return name[0] != '\0' && std::strpbrk(name, "/\\") == nullptr && std::strcmp(name, ".") != 0 &&
         std::strcmp(name, "..") != 0;
}

// Where a library of that name may be loaded from: the bundle's file of the name, when it really lies in the
// bundle and the bundle is not inside the save area (a downloaded package), else the file of the name
// beside the program. Never the save area, whose files anyone may have put there; "" for a name that is not
// a plain file name or when the program's folder is unknown.
std::string LibraryPath(const char* name) {
  if (!IsPlainFileName(name)) return std::string();
  if (LoadSave::BundleFileExists(name)) {
    const std::string bundled = LoadSave::_GetBundleFileName(name);
    const std::string resolved = PathGate_Resolve(bundled);
    if (!resolved.empty() && PathGate_IsUnder(resolved, PathGate_Resolve(LoadSave::GetFilePrePend())) &&
        !PathGate_InsideSaveArea(resolved))
      return bundled;
  }
  const std::string folder = ExecutableFolder();
  if (folder.empty()) return std::string();
  const std::string beside = folder + name;
  return PathGate_InsideSaveArea(beside) ? std::string() : beside;
}

// Searches the library under `name`; on failure, when the name has a '.', under "%s.so" and then "lib%s.so"
// of the name cut at its last '.'.
void* FindLibrary(const char* name, char* path) {
  void* handle = TryLoadModule(name, path, DLL_PATH_SIZE);
  if (handle != nullptr) return handle;
  const char* dot = std::strrchr(name, '.');
  if (dot == nullptr) return nullptr;
  const std::string base(name, static_cast<size_t>(dot - name));
  for (const char* form : {"%s.so", "lib%s.so"}) {
    char alternative[DLL_PATH_SIZE];
    if (std::snprintf(alternative, sizeof alternative, form, base.c_str()) >= static_cast<int>(sizeof alternative))
      continue;
    handle = TryLoadModule(alternative, path, DLL_PATH_SIZE);
    if (handle != nullptr) return handle;
  }
  return nullptr;
}

}  // namespace

void* TryLoadModule(const char* name, char* path, int size) {
  if (path == nullptr || size <= 0) return nullptr;
  path[0] = '\0';
  if (name == nullptr) return nullptr;
  const std::string found = LibraryPath(name);
  if (found.empty()) {
    rel_csol->Output("error trying to load %s - %s\n", name,
                     "libraries load only by a plain file name, from the game's or the program's folder");
    return nullptr;
  }
  if (found.size() >= static_cast<size_t>(size)) return nullptr;
  std::memcpy(path, found.c_str(), found.size() + 1);
  for (int i = function_number - 1; i >= 0; --i) {
    const DLL_RFunction& record = g_pDLLFunctions[i];
    if (record.m_pPath == nullptr || std::strcmp(record.m_pPath, path) != 0) continue;
    if (record.m_handle != nullptr) return record.m_handle;
    break;
  }
  void* handle = g_NativeLoader.open(path);
  if (handle == nullptr) {
    const char* why = g_NativeLoader.error();
    rel_csol->Output("error trying to load %s - %s\n", path, why != nullptr ? why : "");
  }
  return handle;
}

int DLL_Define(const char* library, const char* symbol, int convention, int argc, const int* argTypes,
               int resultType) {
  if (library == nullptr || symbol == nullptr) return -1;
  if (argc < 0 || argc > DLL_MAX_ARGS) return -1;
  if (argc > DLL_MAX_TEXT_ARGS_COUNT)
    for (int i = 0; i < argc; ++i)
      if (argTypes != nullptr && argTypes[i] != 0) return -1;

  char path[DLL_PATH_SIZE];
  void* handle = FindLibrary(library, path);
  if (handle == nullptr) return -1;

  if (function_number == s_capacity) {
    s_capacity += 5;
    g_pDLLFunctions = static_cast<DLL_RFunction*>(MemoryManager::ReAlloc(
        g_pDLLFunctions, sizeof(DLL_RFunction) * static_cast<size_t>(s_capacity), MX_TAG, true));
  }
  DLL_RFunction* record = &g_pDLLFunctions[function_number];
  *record = DLL_RFunction{};
  record->m_pPath = CopyText(path);
  record->m_handle = handle;
  record->m_pName = CopyText(symbol);
  record->m_pEntry = g_NativeLoader.symbol(handle, symbol);
  if (record->m_pEntry == nullptr) {
    // Not counted: the next definition takes the slot.
    FreeRecordTexts(record);
    return -1;
  }
  const int index = function_number++;
  record->m_callConvention = convention;
  record->m_argCount = argc;
  for (int i = 0; i < argc; ++i) record->m_argTypes[i] = argTypes != nullptr ? argTypes[i] : 0;
  record->m_resultType = resultType;
  if (std::strstr(symbol, "RegisterCallbacks") != nullptr) HandCallbacks(record->m_pEntry);
  return index;
}

void DLL_Call(int index, int argc, RValue* args, RValue* result) {
  FREE_RValue(result);
  result->kind = VALUE_REAL;
  result->val = 0.0;
  const DLL_RFunction* record = RecordAt(index);
  if (record == nullptr || argc != record->m_argCount || record->m_handle == nullptr) return;

  ArgumentSlots slots{};
  for (int i = 0; i < argc && i <= DLL_MAX_ARGS; ++i) {
    const RValue* value = &args[i];
    switch (KindOf(value)) {
      case VALUE_REAL:
      case VALUE_INT32:
      case VALUE_INT64:
      case VALUE_BOOL:
        slots.numbers[i] = QJGetReal(args, i);
        break;
      case VALUE_STRING:
        slots.texts[i] = value->pRefString != nullptr ? value->pRefString->get() : nullptr;
        break;
      case VALUE_PTR:
        slots.texts[i] = static_cast<const char*>(value->ptr);
        break;
      default:
        break;
    }
  }
  if (ExtDisabled) return;

  unsigned textMask = 0;
  for (int i = 0; i < argc; ++i)
    if (record->m_argTypes[i] != 0) textMask |= 1u << i;
  if (record->m_resultType == 1) {
    FindShape<true>(argc, textMask)(record->m_pEntry, slots, result);
  } else {
    FindShape<false>(argc, textMask)(record->m_pEntry, slots, result);
  }
}

void DLL_Free(const char* path) {
  if (path == nullptr) return;
  bool closed = false;
  for (int i = 0; i < function_number; ++i) {
    DLL_RFunction& record = g_pDLLFunctions[i];
    if (record.m_handle == nullptr || std::strcmp(record.m_pPath, path) != 0) continue;
    if (!closed) g_NativeLoader.close(record.m_handle);
    closed = true;
    record.m_handle = nullptr;
  }
}

void DLL_Free_All() {
  for (int i = 0; i < function_number; ++i) {
    if (g_pDLLFunctions[i].m_handle == nullptr) continue;
    const std::string path = g_pDLLFunctions[i].m_pPath;
    DLL_Free(path.c_str());
  }
}

void FINALIZE_DLL_Functions() {
  DLL_Free_All();
  for (int i = 0; i < function_number; ++i) FreeRecordTexts(&g_pDLLFunctions[i]);
  MemoryManager::Free(g_pDLLFunctions);
  g_pDLLFunctions = nullptr;
  function_number = 0;
  s_capacity = 0;
}
