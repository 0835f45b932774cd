#pragma once
// Code blocks: one piece of game code (an object event, a script, a room's or an instance's creation code)
// made for a code index. A compiled build calls the compiled function of the index; a bytecode build runs the
// bytecode of the data file's code record through the interpreter. Main thread only.
#include <cstdint>

#include "core/memory_manager.h"

class CInstance;
class QJObjectBase;
class VMBuffer;
struct RValue;
struct SZSLFunc;

class CCode {
 public:
  // flag selects the kind: 1 + flag.
  CCode(int index, bool flag);
  // Unlinks the block (unless unlisted) and destroys its buffers.
  virtual ~CCode();
  CCode(const CCode&) = delete;
  CCode& operator=(const CCode&) = delete;
  static void* operator new(size_t size) { return MemoryManager::Alloc(size, MX_TAG, true); }
  static void operator delete(void* p) { MemoryManager::Free(p); }

  // The source text for error messages; may be null or empty.
  const char* GetText() const { return m_pText; }

  CCode* m_pNext = nullptr;
  int32_t m_kind = 1;
  const char* m_pText = nullptr;
  VMBuffer* m_pVM = nullptr;
  VMBuffer* m_pVMDebugInfo = nullptr;
  const char* m_pSource = nullptr;  // the interpreter's copy of the source-text pointer
  const char* m_pName = nullptr;
  int32_t m_index = -1;
  SZSLFunc* m_pCompiledEntry = nullptr;
  bool m_unlisted = false;
  int32_t m_entryOffset = 0;
  int32_t m_localsCount = 0;
  int32_t m_argumentCount = 0;
  int32_t m_codeFlags = 0;  // 1: needs an arguments object, 2: locals outlive a call, 4: no locals
};

// Code runs with a self and an other that are instances or, for global and top-level code, the global object;
// both are script objects whose storage starts at the same address, so these reinterpret rather than convert.
inline QJObjectBase* AsObject(CInstance* instance) { return reinterpret_cast<QJObjectBase*>(instance); }
inline CInstance* AsInstance(QJObjectBase* object) { return reinterpret_cast<CInstance*>(object); }

// Every listed block, newest first, and their count.
extern CCode* g_pFirstCode;
extern int32_t g_TotalCodeBlocks;

// Code-entry table (room and instance creation code).
extern CCode** g_ppCodeEntries;
extern int32_t g_nCodeEntries;    // capacity
extern int32_t g_nCodeCurrEntry;  // count

// Appends a code block for `index` and returns its position; index -1, or a program with neither compiled
// code nor bytecode, stores a null entry. 0 and nothing stored when the table cannot grow.
int Code_CreateEntry(int index, bool flag);
// Entry n, or null outside 0 .. count - 1.
CCode* Code_GetEntry(int n);
// Destroys every entry and frees the table.
void Code_FreeEntries();

// Runs a code block (null runs nothing): clears Code_Error_Occured, then calls its compiled function with
// self and other, or runs its bytecode into `result`. Always true; the flag goes to the interpreter.
bool ExecuteIt(CInstance* self, CInstance* other, CCode* code, RValue* result, int flag);
bool Code_Execute(CInstance* self, CInstance* other, CCode* code, RValue* result, int flag);
bool Code_Execute_Special(CInstance* self, CInstance* other, CCode* code, RValue* result, int flag);

// The script-visible setting "arguments are relative".
extern bool Argument_Relative;
bool Code_Main_GET_Argument_Relative();
// Stores true exactly when value is 1.
void Code_Main_SET_Argument_Relative(int value);

void FINALIZE_Code_Main();
