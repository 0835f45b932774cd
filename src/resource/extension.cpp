/*
 * Loads the EXTN chunk into a table of extension packages, then binds their native functions into
 * two parallel id-indexed call tables. Extension_Load builds packages, include files and function
 * records from the image, range-checking every offset and text. Extension_Prepare drops packages
 * in EXTENSION_DROPPED_FOLDER, registers each include's constants, sizes callkind and calllist to
 * the largest bindable id, and defines each function through DLL_Define. Extension_Initialize and
 * Extension_Finalize then run each include's init or final function as a script or a native call,
 * and the lookup functions search the packages by name or id. The call tables are usable only
 * after Extension_Prepare has run.
 */
#include "resource/extension.h"

#include <cstdio>
#include <cstring>

#include "code/constant.h"
#include "code/error.h"
#include "code/script.h"
#include "code/vm_call.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "resource/resource_load.h"
#include "runner/instance/instance.h"
#include "runner/load/game_data.h"
#include "runner/load/load_error.h"

// An array of Extension_Main_number package pointers; a slot is null for a zero record or a
// dropped package.
CExtensionPackage** g_pExtensionPackages = nullptr;
int32_t Extension_Main_number = 0;
int32_t maxfunction = 0;
// Parallel to calllist and indexed by function id: EXTENSION_CALL_NATIVE where calllist holds a
// DLL_Define result, -1 elsewhere.
int32_t* callkind = nullptr;
int32_t* calllist = nullptr;
// The entry count of both call tables; it is 0 while no tables exist, which makes every id check
// fail.
int32_t g_ExtensionCallCount = 0;

namespace {

constexpr char kChunk[] = "EXTN";
// The largest id the call tables take: a larger one (or a negative one) has no table slot, so its function is
// not bound. Keeps a damaged id from asking for tables of gigabytes.
constexpr int32_t kMaxExtensionId = (1 << 20) - 1;

bool Bindable(const CExtensionFunction* f) { return f->GetId() >= 0 && f->GetId() <= kMaxExtensionId; }

// Deletes each package and then the array; the call tables are left untouched.
void FreePackages() {
  for (int32_t i = 0; i < Extension_Main_number; ++i) delete g_pExtensionPackages[i];
  MemoryManager::Free(g_pExtensionPackages);
  g_pExtensionPackages = nullptr;
  Extension_Main_number = 0;
}

void FreeTables() {
  MemoryManager::Free(callkind);
  MemoryManager::Free(calllist);
  callkind = calllist = nullptr;
  g_ExtensionCallCount = 0;
  maxfunction = 0;
}

// Calls `visit(package)` for every non-empty slot in order; stops when it returns false.
template <typename Visit>
bool EachPackage(Visit visit) {
  for (int32_t i = 0; i < Extension_Main_number; ++i)
    if (g_pExtensionPackages[i] != nullptr && !visit(g_pExtensionPackages[i])) return false;
  return true;
}

// The reading of the chunk: every record and text checked against the file image.
struct ExtnReader {
  const uint8_t* image;
  int64_t size;

  int32_t S32(int64_t at) const { return ImageRead<int32_t>(image, at); }
  uint32_t U32(int64_t at) const { return ImageRead<uint32_t>(image, at); }
  // The record offset at `at`: 0 (none), or a record of `fixed` bytes inside the image.
  bool Record(int64_t at, int64_t fixed, int64_t* record) const {
    *record = U32(at);
    // Only the record's end is checked against the image size; on failure LoadError reports the
    // slot offset and its result becomes the return value.
    return *record == 0 || *record + fixed <= size || LoadError(kChunk, at);
  }
  // A count at `at` of 4-byte entries that follow it inside the image (a negative count reads 0).
  bool Count(int64_t at, int32_t* count) const {
    *count = S32(at);
    // With at 100 in a 200-byte image there is room for (200 - 100 - 4) / 4 = 24 entries, so a
    // count of 25 fails.
    if (*count < 0) *count = 0;
    return *count <= (size - at - 4) / 4 || LoadError(kChunk, at);
  }
  // The text at the offset stored at `at` (null for 0).
  bool Text(int64_t at, const char** text) const {
    const uint32_t offset = U32(at);
    *text = ImageTextAt(image, size, offset);
    // Offset 0 is a valid null text; any other offset must yield a readable string.
    return offset == 0 || *text != nullptr || LoadError(kChunk, at);
  }

  bool Function(int64_t at, CExtensionFunction* f) const {
    const char* name = nullptr;
    const char* external = nullptr;
    int32_t argc = 0;
    // The layout from at is: name offset, id, kind, return type, external name offset, argument
    // count, then one 4-byte type per argument.
    if (!Text(at, &name) || !Text(at + 16, &external) || !Count(at + 20, &argc)) return false;
    f->SetName(name);
    f->SetId(S32(at + 4));
    f->SetKind(S32(at + 8));
    f->SetReturnType(S32(at + 12));
    f->SetExternalName(external);
    // The raw stored count is kept even when it is negative, although the loop used 0; types
    // beyond EXTENSION_MAX_ARGS are not read.
    f->SetArgCount(S32(at + 20));
    for (int32_t i = 0; i < argc && i < EXTENSION_MAX_ARGS; ++i) f->SetArgType(i, S32(at + 24 + 4 * int64_t{i}));
    return true;
  }

  bool Include(int64_t at, CExtensionFile* file) const {
    const char* name = nullptr;
    const char* final = nullptr;
    const char* init = nullptr;
    int32_t functions = 0;
    // The layout is: name, final and init offsets, kind at 12, function count at 16, then function
    // record offsets from 20.
    if (!Text(at, &name) || !Text(at + 4, &final) || !Text(at + 8, &init) || !Count(at + 16, &functions))
      return false;
    file->SetFileName(name);
    file->SetFinal(final);
    file->SetInit(init);
    file->SetKind(S32(at + 12));
    file->SetFunctionsCount(functions);
    for (int32_t i = 0; i < functions; ++i) {
      int64_t record = 0;
      // Each function record needs 24 fixed bytes; a zero offset leaves that function entry as it
      // was.
      if (!Record(at + 20 + 4 * int64_t{i}, 24, &record)) return false;
      if (record != 0 && !Function(record, file->GetFunctions(i))) return false;
    }
    return true;
  }

  bool Package(int64_t at, CExtensionPackage* package) const {
    const char* folder = nullptr;
    const char* name = nullptr;
    const char* className = nullptr;
    int32_t includes = 0;
    // The layout is: folder, name and class name offsets, include count at 12, then include record
    // offsets from 16, each needing 20 bytes.
    if (!Text(at, &folder) || !Text(at + 4, &name) || !Text(at + 8, &className) || !Count(at + 12, &includes))
      return false;
    package->SetFolder(folder);
    package->SetName(name);
    package->SetClassName(className);
    package->SetIncludesCount(includes);
    for (int32_t i = 0; i < includes; ++i) {
      int64_t record = 0;
      if (!Record(at + 16 + 4 * int64_t{i}, 20, &record)) return false;
      if (record != 0 && !Include(record, package->GetIncludes(i))) return false;
    }
    return true;
  }
};

// Runs the init (or final) function of every include file that names one. `missing` is the fatal message
// format for a name that is neither a script nor a function of the package.
bool RunEach(const char* (CExtensionFile::*which)() const, const char* missing, bool resetResult) {
  // The first failure stops the whole run, so later includes and packages are not run.
  return EachPackage([&](CExtensionPackage* package) {
    for (int i = 0; i < package->GetIncludesCount(); ++i) {
      const char* name = (package->GetIncludes(i)->*which)();
      if (name == nullptr || name[0] == '\0') continue;
      // Each call gets its own instance at the origin, used as both self and other and deleted
      // afterwards.
      auto* instance = new CInstance(0.0f, 0.0f, 0, 0, false);
      RValue result{};
      result.kind = VALUE_UNDEFINED;
      bool ok = true;
      const int script = Script_Find(name);
      // Scripts are looked up first, so a script with the same name wins over the package's
      // function.
      if (script >= 0) {
        if (!Script_Perform(script, instance, instance, 0, &result, nullptr)) {
          Error_Show(Code_Error_String != nullptr && Code_Error_String->get() != nullptr ? Code_Error_String->get()
                                                                                         : "",
                     true);
          ok = false;
        }
      } else if (const CExtensionFunction* f = package->FunctionFindName(name)) {
        const int id = f->GetId();
        // A function id outside the tables or not bound as native is skipped and still counts as
        // success.
        if (id >= 0 && id < g_ExtensionCallCount && callkind[id] == EXTENSION_CALL_NATIVE) {
          // Only the finalization pass resets result before the native call.
          if (resetResult) {
            FREE_RValue(&result);
            result.kind = VALUE_UNDEFINED;
          }
          DLL_Call(calllist[id], 0, nullptr, &result);
        }
      } else {
        char text[1024];
        std::snprintf(text, sizeof text, missing, name);
        Error_Show(text, true);
        ok = false;
      }
      // The result is released after every attempt, whichever path was taken.
      FREE_RValue(&result);
      delete instance;
      if (!ok) return false;
    }
    return true;
  });
}

}  // namespace

void Extension_Init() { FreePackages(); }

bool Extension_Load(const uint8_t* body, int64_t size, const uint8_t* image) {
  // Old packages are freed first, so a load that fails leaves no packages.
  Extension_Init();
  const int64_t at = body - image;
  uint32_t count = 0;
  if (!ReadTableCount(kChunk, body, size, at, 4, &count)) return false;
  // Records are checked against the whole image size g_nWADSize rather than the chunk size, so
  // offsets may point anywhere in the image.
  const ExtnReader reader{image, g_nWADSize};
  g_pExtensionPackages = static_cast<CExtensionPackage**>(
      MemoryManager::Alloc(sizeof(CExtensionPackage*) * (count > 0 ? count : 1), MX_TAG, true));
  Extension_Main_number = static_cast<int32_t>(count);
  for (uint32_t i = 0; i < count; ++i) {
    int64_t record = 0;
    if (!reader.Record(at + 4 + 4 * int64_t{i}, 16, &record)) {
      // Any bad offset or package discards every package loaded so far.
      Extension_Init();
      return false;
    }
    if (record == 0) continue;
    g_pExtensionPackages[i] = new CExtensionPackage();
    if (!reader.Package(record, g_pExtensionPackages[i])) {
      Extension_Init();
      return false;
    }
  }
  return true;
}

bool Extension_Prepare() {
  for (int32_t i = 0; i < Extension_Main_number; ++i) {
    CExtensionPackage* package = g_pExtensionPackages[i];
    if (package == nullptr) continue;
    const char* folder = package->GetFolder();
    // Dropped packages are deleted and their slot nulled before any of their constants or
    // functions are registered.
    if (folder != nullptr && std::strcmp(folder, EXTENSION_DROPPED_FOLDER) == 0) {
      delete package;
      g_pExtensionPackages[i] = nullptr;
      continue;
    }
    for (int f = 0; f < package->GetIncludesCount(); ++f) {
      const CExtensionFile* file = package->GetIncludes(f);
      for (int c = 0; c < file->GetConstantsCount(); ++c) {
        const CExtensionConstant* constant = file->GetConstants(c);
        // A null name or value is registered as the empty string.
        Code_Constant_Add(constant->GetName() != nullptr ? constant->GetName() : "",
                          constant->GetValue() != nullptr ? constant->GetValue() : "");
      }
    }
  }

  // The tables are rebuilt from scratch each time Extension_Prepare runs.
  FreeTables();
  EachPackage([](CExtensionPackage* package) {
    for (int f = 0; f < package->GetIncludesCount(); ++f) {
      const CExtensionFile* file = package->GetIncludes(f);
      for (int n = 0; n < file->GetFunctionsCount(); ++n) {
        const CExtensionFunction* function = file->GetFunctions(n);
        // maxfunction starts at 0, so the tables have at least one entry even when no function is
        // bindable.
        if (Bindable(function) && function->GetId() > maxfunction) maxfunction = function->GetId();
      }
    }
    return true;
  });
  // Bindable ids 3 and 7 give maxfunction 7 and 8 entries; ids 0 to 2 and 4 to 6 stay -1.
  g_ExtensionCallCount = maxfunction + 1;
  const size_t bytes = sizeof(int32_t) * static_cast<size_t>(g_ExtensionCallCount);
  callkind = static_cast<int32_t*>(MemoryManager::Alloc(bytes, MX_TAG, false));
  calllist = static_cast<int32_t*>(MemoryManager::Alloc(bytes, MX_TAG, false));
  for (int32_t i = 0; i < g_ExtensionCallCount; ++i) callkind[i] = calllist[i] = -1;

  EachPackage([](CExtensionPackage* package) {
    for (int f = 0; f < package->GetIncludesCount(); ++f) {
      const CExtensionFile* file = package->GetIncludes(f);
      for (int n = 0; n < file->GetFunctionsCount(); ++n) {
        const CExtensionFunction* function = file->GetFunctions(n);
        // A function without a table slot is not bound and writes no entry.
        if (!Bindable(function)) continue;
        int argTypes[EXTENSION_MAX_ARGS];
        // An argument or return type of 1 maps to 1; any other value maps to 0.
        for (int a = 0; a < EXTENSION_MAX_ARGS; ++a) argTypes[a] = function->GetArgType(a) == 1 ? 1 : 0;
        const int resultType = function->GetReturnType() == 1 ? 1 : 0;
        // Kind 12 selects DLL_CDECL; every other kind selects DLL_STDCALL.
        const int convention = function->GetKind() == 12 ? DLL_CDECL : DLL_STDCALL;
        const int id = function->GetId();
        // When two functions share an id, the later one in package order overwrites the earlier
        // entry.
        calllist[id] = DLL_Define(file->GetFileName() != nullptr ? file->GetFileName() : "",
                                  function->GetExternalName() != nullptr ? function->GetExternalName() : "",
                                  convention, function->GetArgCount(), argTypes, resultType);
        callkind[id] = EXTENSION_CALL_NATIVE;
      }
    }
    return true;
  });
  return true;
}

bool Extension_Initialize() {
  return RunEach(&CExtensionFile::GetInit, "Could not locate initialization function %s", false);
}

bool Extension_Finalize() {
  return RunEach(&CExtensionFile::GetFinal, "Could not locate finalization function %s", true);
}

// Rejects ids out of range, tables not yet built and ids not bound as native before calling.
bool Extension_Call_DLL_Function(int id, int argc, RValue* args, RValue* result) {
  if (id < 0 || id >= g_ExtensionCallCount || callkind == nullptr || calllist == nullptr ||
      callkind[id] != EXTENSION_CALL_NATIVE)
    return false;
  DLL_Call(calllist[id], argc, args, result);
  return true;
}

bool Ext_Call(int globalIndex, int argc, RValue* args, RValue* result) {
  // Global index 500003 becomes extension id 3; an index below 500000 gives a negative id and
  // returns false.
  return Extension_Call_DLL_Function(globalIndex - 500000, argc, args, result);
}

// Gives the id of the first package's function with that name and a non-negative id, or -1 when
// none has one.
int Extension_Function_GetId(const char* name) {
  int id = -1;
  EachPackage([&](CExtensionPackage* package) {
    const CExtensionFunction* f = package->FunctionFindName(name);
    if (f == nullptr || f->GetId() < 0) return true;
    id = f->GetId();
    return false;
  });
  return id;
}

int Extension_Function_GetArguments(int id) {
  // -100 means no package knows the id. A match with a negative argument count does not stop the
  // search, so a later package's count can replace it.
  int count = -100;
  EachPackage([&](CExtensionPackage* package) {
    const CExtensionFunction* f = package->FunctionFindId(id);
    if (f == nullptr) return true;
    count = f->GetArgCount();
    return count < 0;
  });
  return count;
}

const char* Extension_Function_GetName(int id) {
  const char* name = nullptr;
  EachPackage([&](CExtensionPackage* package) {
    const CExtensionFunction* f = package->FunctionFindId(id);
    // Functions with a null or empty name are passed over; the result is null when no match has a
    // name.
    if (f == nullptr || f->GetName() == nullptr || f->GetName()[0] == '\0') return true;
    name = f->GetName();
    return false;
  });
  return name;
}

int Extension_Function_GetKind(int id) {
  // Ids outside the tables give EXTENSION_CALL_NONE; an id inside them that was never bound gives
  // -1.
  if (id < 0 || id >= g_ExtensionCallCount || callkind == nullptr) return EXTENSION_CALL_NONE;
  return callkind[id];
}

// Routes the VM's extension calls to Extension_Call_DLL_Function.
void INITIALIZE_Extension_Calls() { g_pVMExtensionCall = Extension_Call_DLL_Function; }

// Frees both the packages and the call tables.
void FINALIZE_Extensions() {
  FreePackages();
  FreeTables();
}
