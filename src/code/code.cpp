#include "code/code.h"

#include <cstring>

#include "code/compiled_code.h"
#include "code/error.h"
#include "code/function_table.h"
#include "code/vm.h"
#include "code/vm_buffer.h"
#include "code/vm_depth.h"
#include "core/code_variable.h"
#include "core/console.h"
#include "net/profiler.h"
#include "runner/load/game_data.h"

CCode* g_pFirstCode = nullptr;
int32_t g_TotalCodeBlocks = 0;
CCode** g_ppCodeEntries = nullptr;
int32_t g_nCodeEntries = 0;
int32_t g_nCodeCurrEntry = 0;
bool Argument_Relative = false;

namespace {

// Layout of a code record (offsets inside the record).
constexpr int64_t RECORD_NAME = 0;
constexpr int64_t RECORD_LENGTH = 4;
constexpr int64_t RECORD_CODE = 8;
constexpr int64_t RECORD_LOCALS = 8;
constexpr int64_t RECORD_FLAGS = 10;
constexpr int64_t RECORD_BYTECODE_OFFSET = 12;
constexpr int64_t RECORD_ENTRY = 16;
constexpr int64_t RECORD_SUBFUNCTION_SIZE = 20;
static_assert(RECORD_NAME == 0 && RECORD_LENGTH == 4 && RECORD_CODE == 8 && RECORD_FLAGS == 10 &&
              RECORD_BYTECODE_OFFSET == 12 && RECORD_ENTRY == 16);

const char kEmptyText[] = "";

// Reads code record `index` into the block; false when the record does not fit the file image.
bool LoadRecord(CCode* code, int index) {
  const uint8_t* image = g_pWADBaseAddress;
  const int64_t size = g_nWADSize;
  if (image == nullptr || g_ppQJCode == nullptr) return false;
  // The table lies in the file image, where a chunk may start at any offset: read it bytewise.
  const int64_t record = ImageRead<uint32_t>(reinterpret_cast<const uint8_t*>(g_ppQJCode), 4 * int64_t{index});
  const int64_t header = g_subFunctionsOption ? RECORD_SUBFUNCTION_SIZE : RECORD_CODE;
  if (record <= 0 || record + header > size) return false;
  const uint32_t nameOffset = ImageRead<uint32_t>(image, record + RECORD_NAME);
  const char* name = ImageTextAt(image, size, nameOffset);
  if (nameOffset != 0 && name == nullptr) return false;
  const int64_t length = ImageRead<uint32_t>(image, record + RECORD_LENGTH);
  int64_t start = record + RECORD_CODE;
  uint32_t entry = 0;
  if (g_subFunctionsOption) {
    start = record + RECORD_BYTECODE_OFFSET + ImageRead<int32_t>(image, record + RECORD_BYTECODE_OFFSET);
    entry = ImageRead<uint32_t>(image, record + RECORD_ENTRY);
    if (entry > length) return false;
  }
  if (start < 0 || start > size || length > size - start) return false;

  code->m_pName = name;
  auto* buffer = new VMBuffer();
  buffer->start = const_cast<uint8_t*>(image + start);
  buffer->size = static_cast<int32_t>(length);
  const uint16_t locals =
      record + RECORD_FLAGS + 2 <= size ? ImageRead<uint16_t>(image, record + RECORD_LOCALS) : 0;
  const uint16_t flags =
      record + RECORD_FLAGS + 2 <= size ? ImageRead<uint16_t>(image, record + RECORD_FLAGS) : 0;
  buffer->localsCount = locals;
  buffer->argumentWord = flags;
  code->m_pVM = buffer;
  // Code of the sub-function layout is in its final numbering at load, so it is checked here; code of the
  // older layout is checked when it first runs (after its words are renumbered).
  if (g_subFunctionsOption &&
      !VM_ValidateCode(buffer->start, buffer->size, false, nullptr, static_cast<int32_t>(entry)))
    return false;
  if (g_subFunctionsOption) {
    code->m_localsCount = locals;
    code->m_entryOffset = static_cast<int32_t>(entry);
    code->m_argumentCount = flags & 0x1FFF;
    code->m_codeFlags = flags >> 13;
  }
  return true;
}

// Entry `index` of a debug table, read at any alignment; 0 (none) past the table's end.
uint32_t DebugEntry(const uint32_t* table, int32_t count, int index) {
  if (table == nullptr || index < 0 || index >= count) return 0;
  return ImageRead<uint32_t>(reinterpret_cast<const uint8_t*>(table), 4 * int64_t{index});
}

// Whether code `index` has its debug entries inside the debug file: each table long enough, the source text
// ending inside the file and the statement table fitting in it.
bool DebugEntriesFit(int index) {
  const uint8_t* debug = g_pDEBUGBaseAddress;
  const int64_t size = g_nDEBUGSize;
  if (g_ppDebugScript != nullptr) {
    if (index >= g_nDebugScript) return false;
    const int64_t at = DebugEntry(g_ppDebugScript, g_nDebugScript, index);
    if (at != 0 && (at + 4 > size || ImageTextAt(debug, size, ImageRead<uint32_t>(debug, at)) == nullptr))
      return false;
  }
  if (g_ppDebugInfo != nullptr) {
    if (index >= g_nDebugInfo) return false;
    const int64_t at = DebugEntry(g_ppDebugInfo, g_nDebugInfo, index);
    if (at == 0) return true;
    if (at + 4 > size) return false;
    const int64_t bytes = static_cast<int64_t>(ImageRead<uint32_t>(debug, at)) * 4;
    if (bytes > size - at - 4 || bytes > INT32_MAX) return false;
  }
  return true;
}

// Checks the debug tables against the game's code once per debug file. A file that does not fit is dropped
// whole with one console line, and the game runs without debug information.
void CheckDebugFile() {
  if (g_pDEBUGBaseAddress == nullptr || g_bDebugChecked) return;
  g_bDebugChecked = true;
  for (int i = 0; i < g_nQJCode; ++i) {
    if (DebugEntriesFit(i)) continue;
    rel_csol->Output("Debug information ignored: it does not fit code %d\n", i);
    g_pDEBUGBaseAddress = nullptr;
    g_nDEBUGSize = 0;
    g_ppDebugScript = g_ppDebugInfo = nullptr;
    g_nDebugScript = g_nDebugInfo = 0;
    return;
  }
}

// Takes the source text and the statement table from the debug chunks (checked by CheckDebugFile). A
// statement table at an offset its entries cannot be read at in place is copied.
void LoadDebug(CCode* code, int index) {
  CheckDebugFile();
  const uint8_t* debug = g_pDEBUGBaseAddress;
  const int64_t size = g_nDEBUGSize;
  if (debug == nullptr) return;
  if (const int64_t at = DebugEntry(g_ppDebugScript, g_nDebugScript, index); at != 0) {
    const char* text = ImageTextAt(debug, size, ImageRead<uint32_t>(debug, at));
    code->m_pText = text;
    code->m_pSource = text;
  }
  if (const int64_t at = DebugEntry(g_ppDebugInfo, g_nDebugInfo, index); at != 0) {
    const auto bytes = static_cast<int32_t>(ImageRead<uint32_t>(debug, at) * 4);
    const uint8_t* entries = debug + at + 4;
    if (reinterpret_cast<uintptr_t>(entries) % alignof(VMDebugInfo) == 0) {
      auto* table = new VMBuffer();
      table->start = const_cast<uint8_t*>(entries);
      table->size = bytes;
      code->m_pVMDebugInfo = table;
    } else {
      auto* table = new VMWriteBuffer(bytes);  // owns its copy
      memcpy(table->start, entries, static_cast<size_t>(bytes));
      table->size = bytes;
      code->m_pVMDebugInfo = table;
    }
  }
}

}  // namespace

CCode::CCode(int index, bool flag) : m_kind(1 + (flag ? 1 : 0)), m_index(index) {
  if (g_fQJC) {
    m_pCompiledEntry = Code_CompiledEntry(index);
    if (m_pCompiledEntry != nullptr) m_pName = m_pCompiledEntry->name;
    m_pText = kEmptyText;
  } else if (index >= 0 && index < g_nQJCode) {
    if (LoadRecord(this, index)) {
      LoadDebug(this, index);
    } else {
      delete m_pVM;
      m_pVM = nullptr;
      m_pName = m_pText = m_pSource = nullptr;
      QJError("Error on load\nInvalid code record %d\n", index);
    }
  } else {
    m_pText = kEmptyText;
  }
  if (index >= 0) {
    m_pNext = g_pFirstCode;
    g_pFirstCode = this;
    ++g_TotalCodeBlocks;
  }
}

CCode::~CCode() {
  if (!m_unlisted) {
    for (CCode** link = &g_pFirstCode; *link != nullptr; link = &(*link)->m_pNext) {
      if (*link == this) {
        *link = m_pNext;
        --g_TotalCodeBlocks;
        break;
      }
    }
  }
  delete m_pVM;
  delete m_pVMDebugInfo;
}

int Code_CreateEntry(int index, bool flag) {
  if (g_nCodeCurrEntry >= g_nCodeEntries) {
    int32_t capacity = g_nCodeEntries == 0 ? g_nQJCode : (g_nCodeEntries * 3 + 1) / 2;
    if (capacity <= g_nCodeCurrEntry) capacity = g_nCodeCurrEntry + 1;
    auto* table = static_cast<CCode**>(
        MemoryManager::ReAlloc(g_ppCodeEntries, sizeof(CCode*) * capacity, MX_TAG, true));
    if (table == nullptr) return 0;
    g_ppCodeEntries = table;
    g_nCodeEntries = capacity;
  }
  CCode* code = (index == -1 || (!g_fQJC && !g_fCompiledToVM)) ? nullptr : new CCode(index, flag);
  g_ppCodeEntries[g_nCodeCurrEntry] = code;
  return g_nCodeCurrEntry++;
}

CCode* Code_GetEntry(int n) { return n >= 0 && n < g_nCodeCurrEntry ? g_ppCodeEntries[n] : nullptr; }

void Code_FreeEntries() {
  for (int i = 0; i < g_nCodeCurrEntry; ++i) delete g_ppCodeEntries[i];
  MemoryManager::Free(g_ppCodeEntries);
  g_ppCodeEntries = nullptr;
  g_nCodeEntries = 0;
  g_nCodeCurrEntry = 0;
}

bool ExecuteIt(CInstance* self, CInstance* other, CCode* code, RValue* result, int flag) {
  Code_Error_Occured = false;
  if (code == nullptr) return true;
  if (code->m_pCompiledEntry != nullptr) {
    if (code->m_pCompiledEntry->function == nullptr) return true;
    VMCallScope call(g_pCurrentExec, code->m_pName != nullptr ? code->m_pName : code->m_pCompiledEntry->name);
    if (call.entered()) reinterpret_cast<ZSLEventFunction>(code->m_pCompiledEntry->function)(self, other);
  } else if (code->m_pVM != nullptr && code->m_pVM->size > 0) {
    if (g_bProfile) g_Profiler.Push(1, code->m_index);
    VM::Exec(code, AsObject(self), AsObject(other), result, nullptr, 0, nullptr, flag, nullptr);
    if (g_bProfile) g_Profiler.Pop();
  }
  return true;
}

bool Code_Execute(CInstance* self, CInstance* other, CCode* code, RValue* result, int flag) {
  return ExecuteIt(self, other, code, result, flag);
}

bool Code_Execute_Special(CInstance* self, CInstance* other, CCode* code, RValue* result, int flag) {
  return ExecuteIt(self, other, code, result, flag);
}

bool Code_Main_GET_Argument_Relative() { return Argument_Relative; }

void Code_Main_SET_Argument_Relative(int value) { Argument_Relative = value == 1; }

void FINALIZE_Code_Main() {}
