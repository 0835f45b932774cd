// The globals block of a saved game.
#include "data/variable_global_save.h"

#include "code/variable_access.h"
#include "core/code_variable.h"
#include "core/error_report.h"
#include "core/memory_manager.h"
#include "core/rvalue_conversions.h"
#include "core/variable_global.h"
#include "data/buffer.h"
#include "script/object_base.h"

// Block layout: count (type 6), count values, flag count (type 6), flag count flags (type 6 each).
static_assert(eBuffer_S32 == 6);

namespace {

void WriteInt32(IBuffer* buffer, int n) {
  RValue v{};
  v.val = n;
  v.kind = VALUE_REAL;
  buffer->Write(eBuffer_S32, &v);
}

// False when the buffer has no element left.
bool ReadInt32(IBuffer* buffer, int* n) {
  RValue v{};
  int rc = buffer->Read(eBuffer_S32, &v);
  *n = INT32_RValue(&v);
  FREE_RValue(&v);
  return rc == 0;
}

int BytesLeft(IBuffer* buffer) {
  int end = buffer->m_UsedSize < buffer->m_Size ? buffer->m_UsedSize : buffer->m_Size;
  return end > buffer->m_Position ? end - buffer->m_Position : 0;
}

RValue* GlobalCell(int slot) {
  return g_pGlobal != nullptr && g_pGlobal->m_numSlots != 0 ? Variable_SlotCell(g_pGlobal, slot) : nullptr;
}

}  // namespace

void Variable_Global_Serialise(IBuffer* buffer) {
  WriteInt32(buffer, g_nGlobalVariables);
  for (int slot = 0; slot < g_nGlobalVariables; ++slot) {
    RValue* cell = GlobalCell(slot);
    RValue unset{};
    unset.kind = VALUE_UNSET;
    (cell != nullptr ? cell : &unset)->Serialise(buffer);
  }
  WriteInt32(buffer, globdecl.length);
  for (int i = 0; i < globdecl.length; ++i) WriteInt32(buffer, globdecl.items[i] ? 1 : 0);
}

GlobalsSaved::~GlobalsSaved() {
  for (int i = 0; values != nullptr && i < count; ++i) FREE_RValue(&values[i]);
  MemoryManager::Free(values);
  MemoryManager::Free(flags);
}

bool Variable_Global_Read(IBuffer* buffer, GlobalsSaved* out) {
  int count = 0;
  if (!ReadInt32(buffer, &count)) return false;
  if (count != g_nGlobalVariables) {
    QJError("Save game format has changed");
    // With errors suppressed the values would be read misaligned: stop here.
    return false;
  }
  // Every value takes at least its four-byte kind word.
  if (count < 0 || count > BytesLeft(buffer) / 4) return false;
  if (count > 0) {
    out->values = static_cast<RValue*>(MemoryManager::Alloc(sizeof(RValue) * static_cast<size_t>(count), MX_TAG, true));
    if (out->values == nullptr) return false;  // refused (reported)
    for (int slot = 0; slot < count; ++slot) out->values[slot].kind = VALUE_UNSET;
  }
  out->count = count;
  for (int slot = 0; slot < count; ++slot) {
    if (!out->values[slot].DeSerialise(buffer)) return false;
  }
  int flags = 0;
  if (!ReadInt32(buffer, &flags)) return false;
  // Each flag takes four bytes: a count beyond what is left is not believed.
  if (flags > BytesLeft(buffer) / 4) return false;
  out->flagCount = flags < 0 ? 0 : flags;
  if (out->flagCount > 0) {
    out->flags = static_cast<bool*>(MemoryManager::Alloc(static_cast<size_t>(flags), MX_TAG, true));
    if (out->flags == nullptr) {  // refused (reported)
      out->flagCount = 0;
      return false;
    }
  }
  for (int i = 0; i < out->flagCount; ++i) {
    int flag = 0;
    if (!ReadInt32(buffer, &flag)) return false;
    out->flags[i] = flag != 0;
  }
  return true;
}

void Variable_Global_Apply(GlobalsSaved* saved) {
  for (int slot = 0; slot < saved->count; ++slot) {
    RValue* cell = GlobalCell(slot);
    if (cell == nullptr) continue;
    // The value moves into the slot: the saved copy gives up what it held.
    FREE_RValue(cell);
    *cell = saved->values[slot];
    saved->values[slot].kind = VALUE_UNSET;
    saved->values[slot].v64 = 0;
  }
  globdecl.setLength(0);
  if (saved->flagCount > 0) {
    globdecl.setLength(saved->flagCount);
    for (int i = 0; i < saved->flagCount; ++i) globdecl.items[i] = saved->flags[i];
  }
}

bool Variable_Global_DeSerialise(IBuffer* buffer) {
  GlobalsSaved saved;
  if (!Variable_Global_Read(buffer, &saved)) return false;
  Variable_Global_Apply(&saved);
  return true;
}
