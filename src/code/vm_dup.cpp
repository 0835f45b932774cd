// Duplicate, swap and discard instructions.
#include <cstring>

#include "code/error.h"
#include "code/vm.h"
#include "code/vm_format.h"
#include "code/vm_instructions.h"
#include "code/vm_stack.h"
#include "script/js_exception.h"
#include "script/js_value.h"

MX_VM_HANDLER(DoDup) {
  int type = VM_FirstType(word);
  // A zero high byte in the immediate means duplicate mode; otherwise this is swap mode, with the
  // item types in bits 16-23.
  if ((word & 0xFF00) == 0) {
    // The low byte counts the items less one: 0 copies the top item and 2 copies the top three,
    // placed as one block above the originals.
    int n = static_cast<int>(word & 0xFF) + 1;
    int size = ParamSizeOnStack(type);
    if (type > eVMT_String || size == 0) return sp;
    // Room is ensured first because the stack may move, so the source is taken from the top after
    // that call.
    sp = VM_EnsureStack(exec, sp, n * size);
    uint8_t* from = sp;
    sp -= n * size;
    if (type == eVMT_Variable) {
      for (int i = 0; i < n; ++i) {
        RValue item = VM_Read<RValue>(from + i * size);
        RValue copy = g_undefined;
        // Each copy is a counted copy of the value, and the original's flags are carried over onto
        // it.
        COPY_RValue(&copy, &item);
        copy.flags = item.flags;
        VM_Write(sp + i * size, copy);
      }
    } else if (type == eVMT_String) {
      for (int i = 0; i < n; ++i) {
        auto* holder = VM_Read<RefString*>(from + i * size);
        // Each string copy gets a holder from RefString::Create for the original's text, or for
        // null when the holder is null.
        VM_Write(sp + i * size, RefString::Create(holder != nullptr ? holder->m_thing : nullptr));
      }
    } else {
      memcpy(sp, from, static_cast<size_t>(n * size));
    }
    return sp;
  }
  int types = static_cast<int>((word >> 16) & 0xFF);
  if (types == eVMT_Variable) {
    // The top a values and the b values below them change places.
    int a = static_cast<int>((word >> 4) & 0xF);
    int b = static_cast<int>(word & 0xF);
    // For example, with a=1 and b=2 the top 16 bytes are saved, the 32 bytes below slide up to sp,
    // and the saved item goes beneath them.
    size_t top = static_cast<size_t>(a) * sizeof(RValue);
    size_t below = static_cast<size_t>(b) * sizeof(RValue);
    uint8_t saved[16 * 15];
    memcpy(saved, sp, top);
    memmove(sp, sp + top, below);
    memcpy(sp + below, saved, top);
    return sp;
  }
  // Typed items and strings are not swapped: an error is raised and the stack is left as it is,
  // while other types return silently.
  if (types < eVMT_Variable || types == eVMT_String)
    QJError("Argument type %d currently unhandled by DoDup swap mode", types);
  return sp;
}

MX_VM_HANDLER(DoPopNull) {
  // Words from VM_BREAK_WORD up are the break instruction, which shares this slot; rewind lets the
  // covered instruction run again.
  if (word >= VM_BREAK_WORD) return DoBreak(word, sp, operand, exec, true);
  // The item is dropped by its stack size; string holders give up a reference and values are
  // freed.
  switch (VM_FirstType(word)) {
    case eVMT_Double:
    case eVMT_Int64:
      return sp + 8;
    case eVMT_String: {
      auto* holder = VM_Read<RefString*>(sp);
      if (holder != nullptr) holder->dec();
      return sp + 8;
    }
    case eVMT_Float:
    case eVMT_Int32:
    case eVMT_Bool:
      return sp + 4;
    case eVMT_Variable: {
      RValue value = VM_Read<RValue>(sp);
      // An unset value here is a failed variable lookup, and it raises a reference error before
      // the free.
      if (JS_IsUnset(&value)) JSThrowReferenceError("DoPopNull : Could not find variable");
      FREE_RValue(&value);
      return sp + sizeof(RValue);
    }
    default:
      return sp;
  }
}
