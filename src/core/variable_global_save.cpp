// The globals block of a saved game.
#include "code/error.h"
#include "core/code_variable.h"
#include "core/rvalue_conversions.h"
#include "core/variable_access.h"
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

bool Variable_Global_DeSerialise(IBuffer* buffer) {
  int count = 0;
  if (!ReadInt32(buffer, &count)) return false;
  if (count != g_nGlobalVariables) {
    QJError("Save game format has changed");
    // With errors suppressed the values would be read misaligned: stop here.
    return false;
  }
  for (int slot = 0; slot < g_nGlobalVariables; ++slot) {
    RValue* cell = GlobalCell(slot);
    RValue scratch{};
    scratch.kind = VALUE_UNSET;
    RValue* target = cell != nullptr ? cell : &scratch;
    FREE_RValue(target);
    target->DeSerialise(buffer);
    FREE_RValue(&scratch);
  }
  int flags = 0;
  if (!ReadInt32(buffer, &flags)) return false;
  if (flags <= 0) {
    globdecl.setLength(0);
    return true;
  }
  // Each flag takes at least four bytes: a count beyond what is left is not believed.
  if (flags > BytesLeft(buffer) / 4) return false;
  globdecl.setLength(0);
  globdecl.setLength(flags);
  for (int i = 0; i < flags; ++i) {
    int flag = 0;
    ReadInt32(buffer, &flag);
    globdecl.items[i] = flag != 0;
  }
  return true;
}
