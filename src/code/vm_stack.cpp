#include "code/vm_stack.h"

uint8_t* VM_PushValueCopy(uint8_t* sp, RValue const* value) {
  RValue copy = g_undefined;
  COPY_RValue(&copy, value);  // references taken; an ownerless array becomes the source's
  copy.flags = value->flags;
  return VM_PushItem(sp, copy);
}
