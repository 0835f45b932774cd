// The descriptor binding and the variable, function and script-list chunks.
#include "runner/load/code_binding.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "code/compiled_code.h"
#include "core/context_stack.h"
#include "code/error.h"
#include "code/function_table.h"
#include "code/math_epsilon.h"
#include "core/code_variable.h"
#include "core/console.h"
#include "core/rvalue.h"
#include "core/variable_builtin.h"
#include "core/variable_global.h"
#include "gameplay/game_functions.h"
#include "runner/load/game_data.h"
#include "runner/load/load_error.h"
#include "runner/load/reference_chain.h"
#include "runner/run/run_state.h"
#include "script/garbage_collector.h"
#include "script/gc_thread.h"
#include "script/object_base.h"

const uint8_t* g_pVariChunk = nullptr;
int32_t g_nVariWords = 0;
bool g_bVariablesStarted = false;
int32_t* g_pGameEndScripts = nullptr;
int32_t g_numGameEndScripts = 0;

namespace {

// A name that cannot be bound: the fatal report, then the process ends (launched from the player the game
// ends and the load fails).
bool Unresolved(const char* format, const char* name) {
  char text[1024];
  // Longer messages are cut to fit the 1024-byte buffer.
  snprintf(text, sizeof text, format, name);
  // Set before any branch, so the chunk walk stops however this returns. Since exit does not
  // return, every path that comes back yields false.
  g_bLoadFailed = true;
  if (g_fSuppressErrors) {
    Code_Error_Occured = true;
    return false;
  }
  Error_Show(text, true);
  if (g_bLaunchedFromPlayer) {
    QJZSL_game_end(0, nullptr);
    return false;
  }
  fflush(stdout);
  exit(1);
}

// Name offsets resolve against the whole file image (g_nWADSize), not the chunk body, because
// names lie outside it.
const char* NameAt(const uint8_t* image, uint32_t offset) { return ImageTextAt(image, g_nWADSize, offset); }

// Turns a body-relative offset into a file offset for error reports. For example, a body at image
// + 500 and offset 12 give 512.
int64_t At(const uint8_t* body, const uint8_t* image, int64_t offset) { return body - image + offset; }

}  // namespace

void Code_Bind_Descriptor_First() {
  SLLVMVars* vars = g_pLLVMVars;
  // Descriptor counts replace the current ones only while no global object exists yet, and only
  // when they are positive.
  if (vars != nullptr && g_pGlobal == nullptr) {
    if (vars->nGlobalVariables > 0) g_nGlobalVariables = vars->nGlobalVariables;
    if (vars->nInstanceVariables > 0) g_nInstanceVariables = vars->nInstanceVariables;
  }
  // The variable chunk already started the tables with the file's names; starting again would lose them.
  if (!g_bVariablesStarted) Code_Variable_Init(g_nGlobalVariables, g_nInstanceVariables, 0);
  // The descriptor's variable list ends at a null entry.
  if (vars != nullptr && vars->pVars != nullptr) {
    SVarRef** list = vars->pVars;
    int listed = 0;
    while (list[listed] != nullptr) ++listed;
    // The first entries name the instance slots and the global names, each capped by its count.
    // For example, 5 listed with 3 instance variables names slots 0 to 2 from list[0] to list[2].
    for (int i = 0; i < std::min(g_nInstanceVariables, listed); ++i) Code_Variable_Find_Set(list[i]->name, -1, i);
    for (int i = 0; i < std::min(g_nGlobalVariables, listed); ++i)
      g_VarNamesGlobal.AddPointer(QJStrDup(list[i]->name));
    // Entries still holding id -1 take their built-in variable id, looked up by name.
    for (int i = 0; i < listed; ++i)
      if (list[i]->id == -1) list[i]->id = Variable_BuiltIn_Find(list[i]->name);
  }

  for (int k = 0; k < GC_NUM_GENERATIONS; ++k) g_GCGens[k].m_generation = k;
  // A global object left by an earlier load is freed and replaced. The new one is sized for the
  // larger of the global and instance counts.
  if (g_pGlobal != nullptr) QJObjectBase::Free(g_pGlobal, false);
  g_pGlobal = QJObjectBase::Alloc(static_cast<unsigned>(std::max(g_nGlobalVariables, g_nInstanceVariables)),
                                  VALUE_UNSET, false);
  g_pGlobal->m_kind = OBJECT_KIND_SCRIPTREF;
  // The global object also heads the scope chain, with no prototype.
  g_pScopeHead = g_pGlobal;
  g_pGlobal->m_pPrototype = nullptr;
  // With JS garbage collection, the global object is rooted in generation 3 and the collector
  // thread starts.
  if (g_fJSGarbageCollection) {
    g_GCGens[3].AddRoot(g_pGlobal);
    StartGCThread();
  }
  // The descriptor's setter receives the new global object for slot 0.
  if (g_pSetLLVMVar != nullptr) g_pSetLLVMVar(0, g_pGlobal);
}

void Code_Bind_Descriptor_Second() { Code_Bind_LLVMVars(g_pLLVMVars); }

bool VARI_Load(const uint8_t* body, int64_t size, uint8_t* image) {
  // A body too short for the 12-byte head plus one 20-byte entry counts as success and leaves
  // every count unchanged.
  if (size < VARI_HEAD_SIZE + VARI_ENTRY_SIZE) return true;
  g_nGlobalVariables = g_nInstanceVariables = g_nLocalVariables = 0;
  g_nGlobalVariables = ImageRead<int32_t>(body, 0);
  g_nInstanceVariables = ImageRead<int32_t>(body, 4);
  if (g_nInstanceVariables == 0) g_nInstanceVariables = 2;
  g_nLocalVariables = ImageRead<int32_t>(body, 8);
  // Every variable slot is named by an entry or referred to by code inside the file, so a count beyond the
  // file's length cannot be real: refusing it keeps a damaged count from sizing tables of gigabytes.
  if (g_nGlobalVariables < 0 || g_nInstanceVariables < 0 || g_nLocalVariables < 0 ||
      g_nGlobalVariables > g_nWADSize || g_nInstanceVariables > g_nWADSize || g_nLocalVariables > g_nWADSize)
    return LoadError("VARI", At(body, image, 0));
  // Setting g_bVariablesStarted after this stops a later descriptor binding from starting the
  // tables again.
  Code_Variable_Init(g_nGlobalVariables, g_nInstanceVariables, g_nLocalVariables);
  g_bVariablesStarted = true;
  init_csol->Output("got %d global variables\n", g_nGlobalVariables);
  init_csol->Output("got %d instance variables\n", g_nInstanceVariables);
  init_csol->Output("got %d local variables\n", g_nLocalVariables);
  // With JS garbage collection, "arguments" is fixed to its slot before any entry is read.
  if (g_fJSGarbageCollection) Code_Variable_Find_Set("arguments", -1, VARIABLE_ARGUMENTS_SLOT);

  // Entries are read while a whole 20-byte entry remains. For example, a 75-byte body has entries
  // at 12, 32 and 52; at 72 only 3 bytes remain. A zero name offset ends the list early.
  for (int64_t e = VARI_HEAD_SIZE; e + VARI_ENTRY_SIZE <= size; e += VARI_ENTRY_SIZE) {
    const uint32_t nameOffset = ImageRead<uint32_t>(body, e);
    if (nameOffset == 0) break;
    const char* name = NameAt(image, nameOffset);
    if (name == nullptr) return LoadError("VARI", At(body, image, e));
    int type = ImageRead<int32_t>(body, e + 4);
    int id = ImageRead<int32_t>(body, e + 8);
    // Entries bound by name keep that marker as both type and id. The exception is "arguments"
    // under JS garbage collection, which takes its fixed slot with type -1.
    if (id == VARIABLE_TARGET_BY_NAME) {
      const bool arguments = g_fJSGarbageCollection && strcmp(name, "arguments") == 0;
      type = arguments ? -1 : VARIABLE_TARGET_BY_NAME;
      id = arguments ? VARIABLE_ARGUMENTS_SLOT : VARIABLE_TARGET_BY_NAME;
    }
    const int r = Code_Variable_Find_Set(name, type, id);
    if (r < 0 && !Unresolved("Error on load\nUnable to find variable %s\n", name)) return false;
    // Bytes 12 and 16 of the entry start the chain of code references, which are rewritten to the
    // resolved slot r.
    const ReferenceChain chain{ImageRead<int32_t>(body, e + 12), ImageRead<int32_t>(body, e + 16)};
    if (!PatchReferenceChain(image, g_nWADSize, chain, ChainKind::Variable, r))
      return LoadError("VARI", At(body, image, e));
  }
  return true;
}

bool OLD_VARI_Load(const uint8_t* body, int64_t size, uint8_t* image) {
  // Whole entries only: a body that is not a multiple of 12 bytes ends where the last whole entry ends.
  for (int64_t e = 0; e + VARI_OLD_ENTRY_SIZE <= size; e += VARI_OLD_ENTRY_SIZE) {
    const char* name = NameAt(image, ImageRead<uint32_t>(body, e));
    if (name == nullptr) return LoadError("VARI", At(body, image, e));
    const int r = Code_Variable_Find(name);
    if (r < 0 && !Unresolved("Error on load\nUnable to find variable %s\n", name)) return false;
    const ReferenceChain chain{ImageRead<int32_t>(body, e + 4), ImageRead<int32_t>(body, e + 8)};
    if (!PatchReferenceChain(image, g_nWADSize, chain, ChainKind::OldVariable, r))
      return LoadError("VARI", At(body, image, e));
  }
  return true;
}

namespace {

// Binds each 12-byte entry in [first, end) of the body: a name offset, then the chain of call
// sites, which is patched with the function's index.
bool LoadFunctionEntries(const uint8_t* body, int64_t first, int64_t end, uint8_t* image) {
  for (int64_t e = first; e + FUNC_ENTRY_SIZE <= end; e += FUNC_ENTRY_SIZE) {
    const char* name = NameAt(image, ImageRead<uint32_t>(body, e));
    if (name == nullptr) return LoadError("FUNC", At(body, image, e));
    int index = -1;
    Code_Function_Find(name, &index);
    if (index < 0 && !Unresolved("Error on load\nUnable to find function %s\n", name)) return false;
    const ReferenceChain chain{ImageRead<int32_t>(body, e + 4), ImageRead<int32_t>(body, e + 8)};
    if (!PatchReferenceChain(image, g_nWADSize, chain, ChainKind::Function, index))
      return LoadError("FUNC", At(body, image, e));
  }
  return true;
}

}  // namespace

bool FUNC_Load(const uint8_t* body, int64_t size, uint8_t* image) {
  uint32_t count = 0;
  if (!ReadTableCount("FUNC", body, size, At(body, image, 0), FUNC_ENTRY_SIZE, &count)) return false;
  // A u32 count precedes the entries, and any bytes after the last entry hold local-variable
  // names. For example, a count of 3 puts the entries at 4 to 40, and the names start at body + 40
  // when the size exceeds 40.
  const int64_t end = 4 + FUNC_ENTRY_SIZE * static_cast<int64_t>(count);
  if (!LoadFunctionEntries(body, 4, end, image)) return false;
  if (end >= size) return true;
  return Code_Variable_Read_Local_Names(image, static_cast<size_t>(g_nWADSize), body + end);
}

bool OLD_FUNC_Load(const uint8_t* body, int64_t size, uint8_t* image) {
  // In the legacy form there is no count: entries fill the whole body, and a partial trailing
  // entry is ignored.
  return LoadFunctionEntries(body, 0, size, image);
}

// For example, with 10 code records, -1 and 0 to 9 pass, while 10 and -2 fail.
bool Code_IndexValid(int32_t index) { return index == -1 || (index >= 0 && index < g_nQJCode); }

namespace {

// GLOB and GMEN: a u32 count, then that many s32 code indices, each -1 or a code index of the file.
bool LoadScriptList(const char* tag, const uint8_t* body, int64_t size, const uint8_t* image, int32_t** list,
                    int32_t* count) {
  // The previous list is dropped first, so a reload or a failure leaves an empty list rather than
  // a stale one.
  MemoryManager::Free(*list);
  *list = nullptr;
  *count = 0;
  uint32_t n = 0;
  if (!ReadTableCount(tag, body, size, At(body, image, 0), 4, &n)) return false;
  // At least one slot is allocated, so a zero count still gives a non-null list.
  auto* items = static_cast<int32_t*>(MemoryManager::Alloc(sizeof(int32_t) * (n > 0 ? n : 1), MX_TAG, true));
  for (uint32_t i = 0; i < n; ++i) {
    items[i] = ImageRead<int32_t>(body, 4 + 4 * int64_t{i});
    // One bad index discards the whole list, and *list stays null.
    if (!Code_IndexValid(items[i])) {
      MemoryManager::Free(items);
      return LoadError(tag, At(body, image, 4 + 4 * int64_t{i}));
    }
  }
  *list = items;
  *count = static_cast<int32_t>(n);
  return true;
}

}  // namespace

bool GLOB_Load(const uint8_t* body, int64_t size, const uint8_t* image) {
  return LoadScriptList("GLOB", body, size, image, &g_pGlobalScripts, &g_numGlobalScripts);
}

bool GMEN_Load(const uint8_t* body, int64_t size, const uint8_t* image) {
  return LoadScriptList("GMEN", body, size, image, &g_pGameEndScripts, &g_numGameEndScripts);
}

uintptr_t QJPATCH(uintptr_t* slot, const uint8_t* base) {
  const uintptr_t old = *slot;
  // For example, base 0x1000 turns slot value 0x20 into 0x1020, and 0x20 is returned.
  if (old != 0) *slot = reinterpret_cast<uintptr_t>(base) + old;
  return old;
}

uintptr_t QJPATCH2(const uintptr_t* slot, const uint8_t* base) {
  return *slot != 0 ? reinterpret_cast<uintptr_t>(base) + *slot : 0;
}

void PatchArray(uintptr_t* table, const uint8_t* base) {
  // Slot 0 holds the count, so entries run from table[1] to table[count]. Patching a table twice
  // would add base twice.
  const uintptr_t count = table[0];
  for (uintptr_t i = 0; i < count; ++i) QJPATCH(&table[1 + i], base);
}
