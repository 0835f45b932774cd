/*
 * Looks up an instruction operand's byte size from the low four bits of its type.
 */
#include "code/param_size.h"

int ParamSize(int type) {
  static constexpr int kSizes[7] = {8, 4, 4, 8, 4, 4, 4};
  const int t = type & 0xF;
  return t < 7 ? kSizes[t] : 0;
}
