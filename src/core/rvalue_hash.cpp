// The hash of a value, used by variable lists.
#include "core/crc.h"
#include "core/error_report.h"
#include "core/float_to_int.h"
#include "core/rvalue.h"

uint32_t HASH_RValue(RValue const* value) {
  switch (KindOf(value)) {
    case VALUE_REAL:
      return static_cast<uint32_t>(DoubleToInt32(value->val));
    case VALUE_STRING:
      // A string hashes by the CRC of its text; a value with no string reference hashes as 0.
      return value->pRefString ? CalcCRC_string(value->pRefString->m_thing) : 0;
    case VALUE_ARRAY:
      // Identity: the row block's address.
      return value->pRefArray ? static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value->pRefArray->m_Array)) : 0;
    case VALUE_UNDEFINED:
      return 1;
    // An unset argument is reported, then still hashed as the default case is: by the low 32 bits
    // of the raw payload.
    case VALUE_UNSET:
      QJError("HASH argument is unset");
      return static_cast<uint32_t>(value->v64);
    default:
      return static_cast<uint32_t>(value->v64);
  }
}
