/*
 * Loads, prepares and runs the game's script table. Script_Load turns the chunk's record offsets
 * into CScript objects and appends the sub-functions after them. Script_Prepare then compiles each
 * script and runs the global init code. With JS garbage collection on, it also runs each script
 * whose code starts at offset 0. Script_Perform runs a script by index through bytecode or its
 * compiled entry. Script_Main_items and Script_Main_names have one slot per index and are released
 * together by Script_Free.
 */
#include "code/script.h"

#include <cstdio>
#include <cstring>

#include "code/code.h"
#include "code/compiled_code.h"
#include "code/error.h"
#include "code/function_table.h"
#include "code/qjrvalue.h"
#include "code/vm.h"
#include "code/vm_buffer.h"
#include "code/vm_depth.h"
#include "core/context_stack.h"
#include "core/stream.h"
#include "core/variable_global.h"
#include "net/debugger.h"
#include "runner/load/game_data.h"

SScriptItems Script_Main_items = {0, nullptr};
char** Script_Main_names = nullptr;
int32_t Script_Main_number = 0;

namespace {

// Releases argument cells a script call consumes.
void ReleaseArguments(RValue* cells, int count) {
  // Each cell is freed and then marked undefined, so it no longer claims the payload it held.
  for (int i = 0; i < count; ++i) {
    FREE_RValue(&cells[i]);
    cells[i].kind = VALUE_UNDEFINED;
  }
}

}  // namespace

CScript::~CScript() {
  // The script owns its stream, code and text; the name is not freed here, since it points into
  // the image or into the names array.
  if (m_pStream != nullptr) m_pStream->Free();
  delete m_pCode;
  MemoryManager::Free(m_pText);
}

bool CScript::LoadFromChunk(const uint8_t* image, int64_t imageSize, int64_t record) {
  // A record needs 8 bytes, a name offset then a second word; an offset of 0 or one past the image
  // is rejected.
  if (record <= 0 || record + 8 > imageSize) return false;
  m_pName = ImageTextAt(image, imageSize, ImageRead<uint32_t>(image, record));
  if (m_pName == nullptr) return false;
  const uint32_t second = ImageRead<uint32_t>(image, record + 4);
  // In compiled or compiled-to-VM games the second word is the code index; otherwise it is a text
  // offset, where 0 means empty text.
  if (g_fQJC || g_fCompiledToVM) {
    m_index = static_cast<int32_t>(second);
    return true;
  }
  const char* text = ImageTextAt(image, imageSize, second);
  // A non-zero offset that does not resolve fails the load.
  if (second != 0 && text == nullptr) return false;
  m_pText = QJStrDup(text != nullptr ? text : "");
  return true;
}

bool CScript::Compile() {
  // A compiled game needs an entry for the index. A bytecode game needs at least one code block
  // and gets a fresh CCode, replacing any earlier one.
  if (g_fQJC) {
    m_pCompiledEntry = Code_CompiledEntry(m_index);
    return m_pCompiledEntry != nullptr;
  }
  if (g_nQJCode <= 0) return false;
  delete m_pCode;
  m_pCode = new CCode(m_index, false);
  return true;
}

char* CScript::GetText() const {
  // Returns a copy the caller frees. The stream is read from its start into a separate copy that
  // is decrypted, and its position is restored so later readers of the stream see no change.
  if (m_pText != nullptr) return QJStrDup(m_pText);
  if (m_pStream != nullptr) {
    CStream copy;
    const long long position = m_pStream->GetPosition();
    m_pStream->SetPosition(0);
    copy.CopyFrom(m_pStream, m_pStream->GetSize());
    m_pStream->SetPosition(static_cast<int>(position));
    copy.Decrypt(SCRIPT_LEGACY_KEY, 0, copy.GetSize());
    copy.SetPosition(0);
    char* text = copy.ReadString();
    if (text != nullptr) return text;
  }
  // With no text and no stream, or an unreadable stream, the result is an empty copy.
  return QJStrDup("");
}

void Script_Free() {
  for (int i = 0; i < Script_Main_number; ++i) {
    delete Script_Main_items.items[i];
    MemoryManager::Free(Script_Main_names[i]);
  }
  // Scripts and names are freed per index first, then both arrays, and the globals reset so
  // Script_Number reports 0.
  MemoryManager::Free(Script_Main_items.items);
  MemoryManager::Free(Script_Main_names);
  Script_Main_items = {0, nullptr};
  Script_Main_names = nullptr;
  Script_Main_number = 0;
}

void Script_Init() { Script_Free(); }

void FINALIZE_Script_Main() { Script_Free(); }

bool Script_Load(const uint8_t* body, int64_t size, const uint8_t* image) {
  Script_Init();
  const int64_t imageSize = g_nWADSize;
  // The chunk starts with a signed 32-bit count followed by that many 4-byte record offsets; a
  // missing or short body gives -1, which fails below. A count of 3 needs a size of at least 16.
  const int64_t count =
      body != nullptr && size >= 4 ? static_cast<int32_t>(ImageRead<uint32_t>(body, 0)) : -1;
  const int64_t subFunctions = g_pSubFunctions != nullptr && g_numSubFunctions > 0 ? g_numSubFunctions : 0;
  if (count < 0 || 4 + 4 * count > size) {
    QJError("Error on load\nInvalid script chunk\n");
    return false;
  }
  const int64_t total = count + subFunctions;
  Script_Main_items.items =
      static_cast<CScript**>(MemoryManager::Alloc(sizeof(CScript*) * (total + 1), MX_TAG, true));
  Script_Main_names = static_cast<char**>(MemoryManager::Alloc(sizeof(char*) * (total + 1), MX_TAG, true));
  Script_Main_number = static_cast<int32_t>(total);
  Script_Main_items.count = Script_Main_number;
  for (int i = 0; i < count; ++i) {
    const uint32_t record = ImageRead<uint32_t>(body, 4 + 4 * i);
    // A zero record creates no script for its index.
    if (record == 0) continue;
    auto* script = new CScript();
    Script_Main_items.items[i] = script;
    if (!script->LoadFromChunk(image, imageSize, record)) {
      // A bad record frees the whole table, including the scripts already made.
      Script_Free();
      QJError("Error on load\nInvalid script record %d\n", i);
      return false;
    }
    Script_Main_names[i] = QJStrDup(script->m_pName);
  }
  // Sub-function j takes index count + j; with 10 scripts the first sub-function is index 10. Its
  // name points at the names-array entry instead of a separate copy.
  for (int j = 0; j < subFunctions; ++j) {
    const SSubFunction& entry = g_pSubFunctions[j];
    const int64_t n = count + j;
    auto* script = new CScript();
    Script_Main_names[n] = QJStrDup(entry.name != nullptr ? entry.name : "");
    script->m_pName = Script_Main_names[n];
    script->m_index = entry.codeIndex;
    script->m_second = entry.second;
    Script_Main_items.items[n] = script;
  }
  return true;
}

bool Script_Prepare() {
  for (int i = 0; i < Script_Main_number; ++i) {
    CScript* script = Script_Main_items.items[i];
    // The first script that fails to compile shows its name with the compiler's detail text and
    // stops preparation.
    if (script == nullptr || script->Compile()) continue;
    const char* detail =
        Code_Error_String != nullptr && Code_Error_String->get() != nullptr ? Code_Error_String->get() : "";
    char text[ERROR_MESSAGE_SIZE * 2];
    snprintf(text, sizeof text, "COMPILATION ERROR in Script: %s\n%s",
             script->m_pName != nullptr ? script->m_pName : "", detail);
    Error_Show(text, true);
    return false;
  }

  CInstance* global = AsInstance(g_pGlobal);
  // Each global init block runs once with the global instance as self and other; its code object
  // and result are discarded afterwards.
  for (int i = 0; g_pGlobalScripts != nullptr && i < g_numGlobalScripts; ++i) {
    auto* code = new CCode(g_pGlobalScripts[i], false);
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    Code_Execute(global, global, code, &result, 0);
    FREE_RValue(&result);
    delete code;
  }

  // When waiting for a debugger is requested, the debugger is ticked until one is connected and
  // has sent its breakpoints.
  if (g_fJSGarbageCollection) {
    while (g_bWaitForDebuggerConnect && !(DebuggerIsConnected() && bDebug_GotBreakpoints)) TickDebugger();
    for (int i = 0; i < Script_Main_number; ++i) {
      CScript* script = Script_Main_items.items[i];
      // Only scripts whose code starts at entry offset 0 are run, with no arguments.
      if (script == nullptr || script->m_pCode == nullptr || script->m_pCode->m_entryOffset != 0) continue;
      RValue result{};
      result.kind = VALUE_UNSET;
      Script_Perform(i, global, global, 0, &result, nullptr);
      FREE_RValue(&result);
    }
  }
  return true;
}

int Script_Number() { return Script_Main_number; }

CScript* Script_Data(int n) {
  return n >= 0 && n < Script_Main_number ? Script_Main_items.items[n] : nullptr;
}

bool Script_Exists(int n) { return Script_Data(n) != nullptr; }

const char* Script_Name(int n) { return Script_Exists(n) ? Script_Main_names[n] : "<undefined>"; }

int Script_Find(const char* name) {
  if (name == nullptr) return -1;
  // Searches from the highest index down, so a later script or sub-function of the same name wins.
  for (int i = Script_Main_number - 1; i >= 0; --i) {
    CScript* script = Script_Main_items.items[i];
    if (script != nullptr && script->m_pName != nullptr && strcmp(script->m_pName, name) == 0) return i;
  }
  return -1;
}

CScript* Script_Find_Parent(const char* name) {
  // The parent is the last script whose code starts at offset 0 in the same bytecode buffer as the
  // named one; a script at offset 0 is its own parent.
  CScript* child = Script_Data(Script_Find(name));
  if (child == nullptr || child->m_pCode == nullptr || child->m_pCode->m_pVM == nullptr) return nullptr;
  const uint8_t* start = child->m_pCode->m_pVM->start;
  for (int i = Script_Main_number - 1; i >= 0; --i) {
    CScript* script = Script_Main_items.items[i];
    if (script == nullptr || script->m_pCode == nullptr || script->m_pCode->m_pVM == nullptr) continue;
    if (script->m_pCode->m_entryOffset == 0 && script->m_pCode->m_pVM->start == start) return script;
  }
  return nullptr;
}

const char* Script_GetName(CScript* script) { return script != nullptr ? script->m_pName : nullptr; }

CScript* Script_FindCompileIndex(int codeIndex) {
  for (int i = 0; i < Script_Main_number; ++i) {
    // Only scripts with a code block match; compiled-only scripts are found by
    // ScriptOfCompileIndex's fallback.
    CScript* script = Script_Main_items.items[i];
    if (script != nullptr && script->m_pCode != nullptr && script->m_pCode->m_index == codeIndex)
      return script;
  }
  return nullptr;
}

bool Script_CallCompiled(SZSLFunc* entry, CInstance* self, CInstance* other, RValue* result, int argc,
                         RValue* cells) {
  if (entry == nullptr || entry->function == nullptr) return false;
  VMCallScope call(g_pCurrentExec, entry->name);
  // When the call scope is not entered, the call returns true without running anything.
  if (!call.entered()) return true;
  if (cells == nullptr || argc < 0) argc = 0;
  // The argument globals are set for the callee but not restored here; Script_Perform saves and
  // restores them around the call.
  Argument = cells;
  g_ArgumentCount = argc;
  // The compiled routine takes an array of cell pointers; one slot is allocated even when argc is
  // 0.
  auto** pointers =
      static_cast<QJRValue**>(MemoryManager::Alloc(sizeof(QJRValue*) * (argc > 0 ? argc : 1), MX_TAG, true));
  for (int i = 0; i < argc; ++i) pointers[i] = static_cast<QJRValue*>(&cells[i]);
  reinterpret_cast<ZSLScriptFunction>(entry->function)(self, other, *static_cast<QJRValue*>(result), argc,
                                                       pointers);
  MemoryManager::Free(pointers);
  return true;
}

bool Script_Perform(int n, CInstance* self, CInstance* other, int argc, RValue* result,
                    DynamicArrayOfRValue* args) {
  RValue* cells = args != nullptr ? args->arr : nullptr;
  // argc becomes 0 without cells and is clamped to the array length, so argc 5 with 3 cells runs
  // with 3.
  if (cells == nullptr || argc < 0) argc = 0;
  if (args != nullptr && argc > args->length) argc = args->length;
  CScript* script = Script_Data(n);
  // An unknown index still consumes the arguments before returning false.
  if (script == nullptr) {
    ReleaseArguments(cells, argc);
    return false;
  }
  RValue* savedArgument = Argument;
  const int savedCount = g_ArgumentCount;
  RValue localResult{};
  localResult.kind = VALUE_UNDEFINED;
  // A null result is redirected to a local cell that is freed after the call.
  if (result == nullptr) result = &localResult;
  CCode* code = script->m_pCode;
  if (code != nullptr) {
    // Bytecode runs only for a non-empty block with no compiled entry; otherwise nothing runs, yet
    // true is still returned.
    if (code->m_pCompiledEntry == nullptr && code->m_pVM != nullptr && code->m_pVM->size > 0) {
      Argument = cells;
      g_ArgumentCount = argc;
      Code_Execute_Special(self, other, code, result, 0);
    }
  } else {
    // A script without a code block uses its compiled entry; a missing entry runs nothing.
    Script_CallCompiled(script->m_pCompiledEntry, self, other, result, argc, cells);
  }
  // Arguments are consumed on every path here, and the argument globals are restored so the caller
  // sees its own values again.
  ReleaseArguments(cells, argc);
  FREE_RValue(&localResult);
  Argument = savedArgument;
  g_ArgumentCount = savedCount;
  return true;
}
