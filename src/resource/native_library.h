#pragma once
// Calls into functions of native libraries. A definition names a library file, a symbol, a call convention,
// the argument count with the kind of each argument (number or text) and the kind of the result; the
// library is found and opened the first time a definition needs it and the symbol is resolved at once. A
// call converts the script values into doubles and text pointers and calls the entry through exactly the
// defined function type (the platform's one C calling convention, for both conventions): any mix of number
// and text arguments up to 4 arguments (62 shapes), numbers only from 5 to 16 arguments (24 shapes).
#include <cstdint>

struct RValue;

constexpr int DLL_CDECL = 0;    // dll_cdecl
constexpr int DLL_STDCALL = 1;  // dll_stdcall
constexpr int DLL_MAX_ARGS = 16;
// Arguments past the 4th must all be numbers.
constexpr int DLL_MAX_TEXT_ARGS_COUNT = 4;
// Bytes of the path buffer of TryLoadModule.
constexpr int DLL_PATH_SIZE = 1024;

// One defined native function.
struct DLL_RFunction {
  char* m_pPath;    // the path the library was opened under (not the name given to the definition)
  void* m_handle;   // null once the library has been freed
  char* m_pName;    // the symbol
  void* m_pEntry;   // its address
  int m_callConvention;
  int m_argCount;
  int m_argTypes[DLL_MAX_ARGS];  // 1 text, 0 number
  int m_resultType;              // 1 text, 0 number
};

// The native function table: `function_number` defined records, indexed by native function index; it grows
// by 5 slots and never shrinks (a freed library leaves its records with a null handle).
extern DLL_RFunction* g_pDLLFunctions;
extern int function_number;

// The platform's dynamic loader (dlopen with lazy binding, dlsym, dlclose, dlerror). Tests put wrappers here.
struct NativeLoader {
  void* (*open)(const char* path);
  void* (*symbol)(void* handle, const char* name);
  int (*close)(void* handle);
  const char* (*error)();
};
extern NativeLoader g_NativeLoader;
// The system loader's own entries.
NativeLoader SystemNativeLoader();

// The library search, by plain file name only: the bundle (when the file really lies there and the bundle
// is not inside the save area), then the executable's folder; never the save area, never a name with a
// folder part ("../x", "/usr/lib/x"), which is refused with the console line below. `path` (of `size`
// bytes) receives the path tried. The last record defined under that path lends its handle when it is
// live; otherwise the library is opened, and a failure prints "error trying to load %s - %s\n" on the
// release console and gives null.
void* TryLoadModule(const char* name, char* path, int size);

// Defines a native function: its index, or -1 (more than 16 arguments, or a negative count; a text argument
// with more than 4; the library not found under the name, "%s.so" or "lib%s.so" of the name cut at its last
// '.'; the symbol missing). A symbol whose name contains "RegisterCallbacks" is called at once with the
// callback block (CreateAsynEventWithDSMap, CreateDsMap and the number and text map adders).
int DLL_Define(const char* library, const char* symbol, int convention, int argc, const int* argTypes,
               int resultType);
// Calls a defined function with script values (borrowed). The result is always written: the number 0 when
// the index is outside the table, the argument count differs, the library was freed or calls are
// disabled ("-ext"); else the function's number, or a copy of its text ("" for a null text).
void DLL_Call(int index, int argc, RValue* args, RValue* result);
// Unloads the library opened under exactly this path: every live record of it gets a null handle.
void DLL_Free(const char* path);
// Unloads every library still loaded. The shutdown does not call it: libraries stay until the process ends.
void DLL_Free_All();
// Unloads everything and empties the table (tests and fuzz targets start from nothing).
void FINALIZE_DLL_Functions();
