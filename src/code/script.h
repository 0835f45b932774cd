#pragma once
// Scripts: named, callable game code, by number (the 100000 range of function indices). The table holds the
// data file's scripts, then the nested functions the loader declares. Main thread only.
#include <cstdint>

#include "core/memory_manager.h"
#include "core/rvalue.h"

class CCode;
class CInstance;
class CStream;
struct SZSLFunc;

// The fixed key of the legacy scrambled source text.
constexpr int SCRIPT_LEGACY_KEY = 86079;

class CScript {
 public:
  CScript() = default;
  // Destroys the legacy source stream, the code block and the own source-text copy.
  virtual ~CScript();
  CScript(const CScript&) = delete;
  CScript& operator=(const CScript&) = delete;
  static void* operator new(size_t size) { return MemoryManager::Alloc(size, MX_TAG, true); }
  static void operator delete(void* p) { MemoryManager::Free(p); }

  // Fills the script from its record in the file image; false when the record does not fit the image.
  bool LoadFromChunk(const uint8_t* image, int64_t imageSize, int64_t record);
  CCode* GetCode() const { return m_pCode; }
  // Compiled builds: attaches the compiled-function entry of the code index; bytecode builds: makes the code
  // block. False when that is impossible.
  bool Compile();
  // The source text as a new memory-manager block the caller frees: the legacy copy, the unscrambled legacy
  // stream, or an empty text.
  char* GetText() const;

  CStream* m_pStream = nullptr;  // legacy scrambled source, or null
  CCode* m_pCode = nullptr;
  SZSLFunc* m_pCompiledEntry = nullptr;
  int32_t m_index = -1;           // code index (compiled and bytecode builds)
  char* m_pText = nullptr;        // own source-text copy (legacy builds)
  const char* m_pName = nullptr;  // not owned
  int32_t m_second = 0;           // from the sub-function table
};

// The script table.
struct SScriptItems {
  int32_t count;
  CScript** items;
};
extern SScriptItems Script_Main_items;
extern char** Script_Main_names;  // owned copies, parallel to the items
extern int32_t Script_Main_number;

void Script_Init();
// Reads the script chunk (offsets count from the image's start); false (reported as "Error on load") when an
// offset or the slot count does not fit.
bool Script_Load(const uint8_t* body, int64_t size, const uint8_t* image);
bool Script_Prepare();
int Script_Number();
CScript* Script_Data(int n);
bool Script_Exists(int n);
const char* Script_Name(int n);
// The highest script number whose name equals `name` exactly, -1 when none.
int Script_Find(const char* name);
CScript* Script_Find_Parent(const char* name);
// A script's name (null for a null script).
const char* Script_GetName(CScript* script);
CScript* Script_FindCompileIndex(int codeIndex);
// Runs script n with argc argument cells (consumed: released and set undefined on every return). False when
// the script does not exist.
bool Script_Perform(int n, CInstance* self, CInstance* other, int argc, RValue* result,
                    DynamicArrayOfRValue* args);
// Runs a compiled script routine with argc borrowed argument cells: the argument registers (`Argument`,
// `g_ArgumentCount`) are set to them and left so. False when the entry has no routine.
bool Script_CallCompiled(SZSLFunc* entry, CInstance* self, CInstance* other, RValue* result, int argc,
                         RValue* cells);
void Script_Free();
void FINALIZE_Script_Main();
