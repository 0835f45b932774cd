// The conversion instruction: typed conversions between the stack types, and the script-object ToBoolean and
// ToNumber modes.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "code/error.h"
#include "code/vm_exec.h"
#include "code/vm_format.h"
#include "code/vm_instructions.h"
#include "code/vm_operands.h"
#include "code/vm_stack.h"
#include "core/float_to_int.h"
#include "core/rvalue_conversions.h"
#include "script/js_conversions.h"
#include "script/js_exception.h"
#include "script/js_value.h"

namespace {

RefString* Formatted(char const* format, ...) __attribute__((format(printf, 1, 2)));
// Output longer than the 64-byte buffer is cut by vsnprintf before it is copied into a new
// RefString.
RefString* Formatted(char const* format, ...) {
  char buffer[64];
  va_list ap;
  va_start(ap, format);
  vsnprintf(buffer, sizeof buffer, format, ap);
  va_end(ap);
  return RefString::Create(buffer);
}

// Pops the operand. Bit 0 of mode selects ToBoolean, which writes a 4-byte 0/1; otherwise
// ToNumber's result is placed as a value. A missing variable or failed conversion leaves the
// operand popped and no result. Only code 1 raises the type error here.
uint8_t* Script(int mode, uint32_t word, uint8_t* sp) {
  RValue value;
  JS_SetUnset(&value);
  uint8_t* end = boxType(&value, VM_FirstType(word), sp);
  if (JS_IsUnset(&value)) {
    JSThrowReferenceError("could not find lhs variable on conv");
    return end;
  }
  if ((mode & 1) != 0) {
    bool truth = JS_ToBoolean(value);
    FREE_RValue(&value);
    VM_Write(end - 4, static_cast<int32_t>(truth ? 1 : 0));
    return end - 4;
  }
  RValue number = g_undefined;
  int code = F_JS_ToNumber(number, &value);
  FREE_RValue(&value);
  if (code != 0) {
    if (code == 1) JSThrowTypeError("DoConv - could not convert expr to a number");
    return end;
  }
  return VM_PlaceValue(end, number);
}

enum Source { kD, kF, kI, kL, kB, kS, kUndefined, kBad };

}  // namespace

MX_VM_HANDLER(DoConv) {
  int mode = static_cast<int>((word >> 8) & 0xF);
  // Mode is bits 8-11; either of its low two bits selects the script-object path.
  if ((mode & 3) != 0) return Script(mode, word, sp);
  int from = VM_FirstType(word), to = VM_SecondType(word);
  // Type codes above eVMT_String are rejected before anything is read.
  if (from > eVMT_String || to > eVMT_String) {
    VMError(exec, "DoConv :: Execution Error");
    return sp;
  }
  int size = ParamSizeOnStack(from);
  // end is the address above the source, and each result is written to end minus its size. E.g. a
  // double into int32 writes at end-4, so the stack shrinks by 4.
  uint8_t* end = sp + size;
  double d = 0;
  int64_t l = 0;
  RefString* s = nullptr;
  Source source = kBad;
  switch (from) {
    case eVMT_Double: d = VM_Read<double>(sp), source = kD; break;
    case eVMT_Float: d = VM_Read<float>(sp), source = kF; break;
    case eVMT_Int32: l = VM_Read<int32_t>(sp), source = kI; break;
    case eVMT_Int64: l = VM_Read<int64_t>(sp), source = kL; break;
    case eVMT_Bool: l = VM_Read<int32_t>(sp), source = kB; break;
    case eVMT_String: s = VM_Read<RefString*>(sp), source = kS; break;
    default: {
      RValue v = VM_Read<RValue>(sp);
      switch (KindOf(&v)) {
        case VALUE_REAL:
        // A boxed bool is read as a double, like a real.
        case VALUE_BOOL: d = v.val, source = kD; break;
        case VALUE_INT32: l = v.v32, source = kI; break;
        case VALUE_INT64: l = v.v64, source = kL; break;
        case VALUE_STRING: s = v.pRefString, source = kS; break;
        case VALUE_UNDEFINED:
        case VALUE_NULL:
          // Into bool, kUndefined matches none of the bool branches, so x stays 0 and the result
          // is false.
          source = kUndefined;
          if (to != eVMT_Bool) VMError(exec, "DoConv :1: illegal undefined/null use");
          break;
        case VALUE_ARRAY: VMError(exec, "DoConv :1: illegal array use"); break;
        case VALUE_PTR: VMError(exec, "DoConv :1: illegal pointer use"); break;
        // Returns with the operand still on the stack.
        case VALUE_UNSET: VMError(exec, "DoConv :1: Could not find variable"); return sp;
        default: VMError(exec, "DoConv :1: Malformed variable"); break;
      }
      break;
    }
  }
  // A bool item into bool is still normalised: a stored value other than 0 or 1 becomes 1.
  if (from == to && from != eVMT_Variable && from != eVMT_Bool) return sp;
  // The source's references: a string read as a number or bool is released; moved into a value it stays.
  bool keepString = to == eVMT_Variable || to == eVMT_String;
  auto text = [&] { return s != nullptr && s->m_thing != nullptr ? s->m_thing : ""; };
  uint8_t* result = end;
  switch (to) {
    case eVMT_Double:
    case eVMT_Float: {
      double x = source == kS ? VM_TextNumber(s) : (source == kD || source == kF) ? d : static_cast<double>(l);
      // Bools become exactly 1.0 or 0.0, whatever was stored.
      if (source == kB) x = l != 0 ? 1.0 : 0.0;
      if (to == eVMT_Double) {
        VM_Write(end - 8, x);
        result = end - 8;
      } else {
        VM_Write(end - 4, static_cast<float>(x));
        result = end - 4;
      }
      break;
    }
    case eVMT_Int32:
    case eVMT_Int64: {
      int64_t x = 0;
      if (source == kD || source == kF) x = to == eVMT_Int32 ? DoubleToInt32(d) : DoubleToInt64(d);
      else if (source == kS) x = VM_TextInteger(s);
      else if (source == kB) x = l != 0 ? 1 : 0;
      else x = l;
      if (to == eVMT_Int32) {
        // Into int32 the 64-bit value wraps through uint32: 4294967297 becomes 1.
        VM_Write(end - 4, static_cast<int32_t>(static_cast<uint32_t>(x)));
        result = end - 4;
      } else {
        VM_Write(end - 8, x);
        result = end - 8;
      }
      break;
    }
    case eVMT_Bool: {
      int32_t x = 0;
      // Above 0.5 is true: 0.5 gives 0, 0.6 gives 1. Integers are true only when positive, so -1
      // gives 0.
      if (source == kD || source == kF) x = !(d <= 0.5) ? 1 : 0;  // NaN gives 1
      else if (source == kI || source == kL) x = l > 0 ? 1 : 0;
      else if (source == kB) x = l != 0 ? 1 : 0;
      else if (source == kS) {
        bool failed = false;
        x = ConvertStringToBool(text(), true, &failed) ? 1 : 0;
      }
      VM_Write(end - 4, x);
      result = end - 4;
      break;
    }
    case eVMT_Variable: {
      // int32 and doubles become reals, int64 stays int64, and the string's reference moves into
      // the value. kUndefined and kBad re-read the boxed value unchanged.
      RValue v{};
      switch (source) {
        case kD:
        case kF: JS_SetReal(&v, d); break;
        case kI: JS_SetReal(&v, static_cast<double>(l)); break;
        case kL: v.v64 = l, v.kind = VALUE_INT64; break;
        case kB: JS_SetBool(&v, l != 0); break;
        case kS: v.pRefString = s, v.kind = VALUE_STRING; break;
        default: v = VM_Read<RValue>(sp); break;
      }
      result = VM_PlaceValue(end, v);
      break;
    }
    case eVMT_String: {
      RefString* out = nullptr;
      switch (source) {
        case kD:
        // %g keeps six significant digits: 3.14159265 becomes "3.14159".
        case kF: out = Formatted("%g", d); break;
        case kI: out = Formatted("%d", static_cast<int32_t>(l)); break;
        case kL: out = Formatted("%lld", static_cast<long long>(l)); break;
        case kB: out = RefString::Create(l != 0 ? "true" : "false"); break;
        // The string passes its existing reference through; no new string is made.
        case kS: out = s; break;
        default: break;
      }
      // A string result occupies an 8-byte slot.
      VM_Write(end - 8, out);
      result = end - 8;
      break;
    }
    default:
      break;
  }
  if (source == kS && !keepString && s != nullptr) s->dec();
  return result;
}

// Boxes the int32 on top of the stack as a real, placing the value at the address above the 4-byte
// operand so it replaces it.
MX_VM_HANDLER(DoConvIntToVariable) {
  int32_t i = VM_Read<int32_t>(sp);
  RValue v{};
  JS_SetReal(&v, i);
  return VM_PlaceValue(sp + 4, v);
}
