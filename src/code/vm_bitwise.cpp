// Bitwise, shift and unary instructions: DoAnd, DoOr, DoXor, DoShl, DoShr, DoNeg and DoNot, typed and in
// script-object mode, on the operator rules every operator shares.
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "code/error.h"
#include "code/vm_exec.h"
#include "code/vm_format.h"
#include "code/vm_instructions.h"
#include "code/vm_operands.h"
#include "code/vm_stack.h"
#include "core/float_to_int.h"
#include "script/js_conversions.h"
#include "script/js_exception.h"
#include "script/js_value.h"

namespace {

// The order matters: Typed tests op <= kXor to tell the bitwise operators from the shifts, and the
// value indexes kTexts and kScript, whose rows must stay in this order.
enum Op { kAnd, kOr, kXor, kShl, kShr };

// Per-operator texts for VM_ReadOperand, indexed by Op; the execution field is the message
// reported when an operand pair has no rule.
constexpr VMOperatorTexts kTexts[] = {
    {"DoAnd", "DoAnd :: Execution Error", false, false, false},
    {"DoOr", "DoOr :: Execution Error", false, false, false},
    {"DoXor", "DoXor :: Execution Error", false, false, false},
    {"DoShl", "DoShl :: Execution Error", false, false, false},
    {"DoShr", "DoShr :: Execution Error", false, false, false},
};

// The operator symbol and handler name that script-mode reference and type errors quote.
struct ScriptNames {
  char const* symbol;
  char const* name;
};
// Indexed by Op, so the row order must match the enum.
constexpr ScriptNames kScript[] = {{"&", "DoAnd"}, {"|", "DoOr"}, {"^", "DoXor"}, {"<<", "DoShl"}, {">>", "DoShr"}};

// Keeps the low 32 bits in two's complement: -1 gives 0xFFFFFFFF and 0x100000005 gives 5.
uint32_t U32(int64_t v) { return static_cast<uint32_t>(v); }

// Reads an operand, bool items included (they take part in the bitwise operators).
void Read(VMOperand* op, bool* isBool, int32_t* boolValue, uint8_t* at, int declared, int side, Op o, VMExec* exec) {
  *isBool = declared == eVMT_Bool;
  // Bool items skip VM_ReadOperand. They are 4 bytes, and their effective kind is kEffBad, so they
  // never count as numbers. The caller tells them apart only through *isBool.
  if (*isBool) {
    op->at = at;
    op->declared = declared;
    op->size = 4;
    op->eff = kEffBad;
    op->declaredValue = false;
    *boolValue = VM_Read<int32_t>(at);
    return;
  }
  // The texts are copied by value for the shared reader.
  VMOperatorTexts texts = kTexts[o];
  // Only the right operand of DoShl is checked here first, so its kind errors carry the "DoShl ::
  // " prefix. Every other pair goes straight to VM_ReadOperand.
  if (o == kShl && side == 1) {
    // DoShl writes "::" in place of ":1:" for its right operand.
    RValue v = declared == eVMT_Variable ? VM_Read<RValue>(at) : g_undefined;
    if (declared == eVMT_Variable) {
      char const* problem = nullptr;
      switch (KindOf(&v)) {
        case VALUE_ARRAY: problem = "illegal array use"; break;
        case VALUE_PTR: problem = "illegal pointer use"; break;
        case VALUE_UNDEFINED: problem = "undefined value"; break;
        // These kinds are left to VM_ReadOperand to convert.
        case VALUE_REAL: case VALUE_BOOL: case VALUE_INT32: case VALUE_INT64: case VALUE_STRING: break;
        default: problem = "Malformed variable"; break;
      }
      // On a kind error VM_ReadOperand is not called. The operand is marked as a 16-byte value
      // item with no usable number, so the caller still pops the right amount and takes the error
      // path with a value-sized result slot.
      if (problem != nullptr) {
        VMError(exec, "DoShl :: %s", problem);
        op->at = at, op->declared = declared, op->size = 16, op->eff = kEffBad, op->declaredValue = true;
        return;
      }
    }
  }
  // Reports its own errors for operands it cannot use, with this operator's texts.
  VM_ReadOperand(op, at, declared, side, texts, exec);
}

// Widens the effective number: a double goes through DoubleToInt64, an int32 is sign-extended, and
// an int64 passes as is. Callers use it only when the operand is numeric.
int64_t Int64Of(VMOperand const& o) {
  return o.eff == kEffD ? DoubleToInt64(o.d) : o.eff == kEffI ? static_cast<int64_t>(o.i) : o.l;
}

// The right operand sits at sp and the left one just above it. The result is written so that it
// ends where the two operands ended, and the returned pointer is the new stack top.
uint8_t* Typed(Op op, uint32_t word, uint8_t* sp, VMExec* exec) {
  int rightType = VM_FirstType(word), leftType = VM_SecondType(word);
  VMOperand right, left;
  bool rBool = false, lBool = false;
  int32_t rb = 0, lb = 0;
  // The right operand is read first because its size decides where the left operand starts.
  Read(&right, &rBool, &rb, sp, rightType, 1, op, exec);
  Read(&left, &lBool, &lb, sp + right.size, leftType, 2, op, exec);
  uint8_t* end = sp + right.size + left.size;
  // The raw operand bytes are saved before the result is written over them, because the release at
  // the end runs after the result is placed.
  uint8_t rightBytes[16] = {}, leftBytes[16] = {};
  memcpy(rightBytes, right.at, static_cast<size_t>(right.size));
  memcpy(leftBytes, left.at, static_cast<size_t>(left.size));
  // If either side was a whole value, the result is a 16-byte value whatever its natural size;
  // otherwise it is 4 or 8 bytes.
  bool value = right.declaredValue || left.declaredValue;
  auto sizeOf = [&](int natural) { return value ? 16 : natural; };
  VMEff l = left.eff, r = right.eff;
  bool lNum = l == kEffD || l == kEffI || l == kEffL, rNum = r == kEffD || r == kEffI || r == kEffL;
  uint8_t* result = nullptr;
  auto bitwise = [&](int64_t a, int64_t b) -> int64_t {
    switch (op) {
      case kAnd: return a & b;
      case kOr: return a | b;
      default: return a ^ b;
    }
  };
  if (op <= kXor) {
    // Two bools give a logical 0 or 1, with xor as inequality of truth. For example, lb 2 and rb 1
    // are both true, so xor gives 0.
    if (lBool && rBool) {
      bool a = lb != 0, b = rb != 0;
      int32_t x = op == kAnd ? (a && b) : op == kOr ? (a || b) : (a != b);
      // In value mode the bool result is boxed as a value; otherwise it is a 4-byte item in the
      // top 4 bytes of the popped region.
      if (value) result = VM_PlaceValue(end, [&] { RValue v; JS_SetBool(&v, x != 0); return v; }());
      else { VM_Write(end - 4, x); result = end - 4; }
    } else if ((lBool && r == kEffD) || (rBool && l == kEffD)) {
      if (op == kXor) {
        VMError(exec, "%s", kTexts[op].execution);
        result = end - sizeOf(8);
      } else {
        auto boolPart = [&](int32_t b) -> int64_t { return op == kAnd ? static_cast<int64_t>(b) : (b == 1 ? 1 : 0); };
        int64_t a = lBool ? boolPart(lb) : DoubleToInt64(left.d);
        int64_t b = rBool ? boolPart(rb) : DoubleToInt64(right.d);
        result = VM_PlaceReal(end, sizeOf(8), static_cast<double>(bitwise(a, b)));
      }
    } else if (lNum && rNum && (l == kEffD || r == kEffD)) {
      result = VM_PlaceReal(end, sizeOf(8), static_cast<double>(bitwise(Int64Of(left), Int64Of(right))));
    } else if (l == kEffI && r == kEffI) {
      result = VM_PlaceInt32(end, sizeOf(4), static_cast<int32_t>(bitwise(left.i, right.i)));
    } else if (lNum && rNum) {
      result = VM_PlaceInt64(end, sizeOf(8), bitwise(Int64Of(left), Int64Of(right)));
    } else {
      VMError(exec, "%s", kTexts[op].execution);
      result = end - sizeOf(8);
    }
  } else {
    // Bit 15 of the instruction word marks an unsigned right shift; DoShl ignores it.
    bool unsignedFlag = (word & 0x8000) != 0;
    // Both operands must be numeric, so a bool (kEffBad) on either side is an error here too.
    if (!(lNum && rNum)) {
      VMError(exec, "%s", kTexts[op].execution);
      result = end - sizeOf(8);
    } else {
      // For example, a count of 33 shifts by 1 in this 32-bit form.
      bool narrow = l == kEffI && r != kEffL;  // I, I and I, D shift in 32 bits
      int64_t count = Int64Of(right);
      if (narrow) {
        uint32_t n = U32(count) & 31;
        uint32_t a = static_cast<uint32_t>(left.i), x;
        if (op == kShl) {
          x = a << n;
        } else {
          // The shift is arithmetic on the signed int, and the unsigned flag then clears bit 31
          // only. So -8 >> 1 gives 0xFFFFFFFC, and unsigned it gives 0x7FFFFFFC.
          x = static_cast<uint32_t>(left.i >> n);
          if (unsignedFlag) x &= 0x7FFFFFFFu;
        }
        // A double count makes a real result. DoShl reads the 32 bits as signed, while DoShr reads
        // them as unsigned, so 0xFFFFFFFC becomes 4294967292.0.
        if (r == kEffD)
          result = VM_PlaceReal(end, sizeOf(8), op == kShl ? static_cast<double>(static_cast<int32_t>(x)) : static_cast<double>(x));
        else
          result = VM_PlaceInt32(end, sizeOf(4), static_cast<int32_t>(x));
      } else {
        // The 64-bit form masks the count to 6 bits, so 65 shifts by 1.
        uint32_t n = static_cast<uint32_t>(count) & 63;
        int64_t a = Int64Of(left);
        uint64_t x;
        if (op == kShl) {
          x = static_cast<uint64_t>(a) << n;
        } else {
          // As in the 32-bit form, the unsigned flag clears only the top bit (bit 63) after an
          // arithmetic shift.
          x = static_cast<uint64_t>(a >> n);
          if (unsignedFlag) x &= 0x7FFFFFFFFFFFFFFFull;
        }
        bool realResult = l == kEffD || r == kEffD;
        if (realResult)
          result = VM_PlaceReal(end, sizeOf(8), op == kShl ? static_cast<double>(static_cast<int64_t>(x)) : static_cast<double>(x));
        else
          result = VM_PlaceInt64(end, sizeOf(8), static_cast<int64_t>(x));
      }
    }
  }
  // References held by the popped operands are released through the saved copies, by each
  // operand's declared type.
  VM_ReleaseOperand(rightBytes, rightType);
  VM_ReleaseOperand(leftBytes, leftType);
  return result;
}

// Script-object mode boxes both operands as values and converts them to 32-bit integers the script
// way. The 32-bit result is pushed as a real value.
uint8_t* Script(Op op, uint32_t word, uint8_t* sp) {
  int rightType = VM_FirstType(word), leftType = VM_SecondType(word);
  RValue right, left;
  JS_SetUnset(&right);
  JS_SetUnset(&left);
  // The right operand is boxed from sp first, and the left one from just past it; end lies past
  // both.
  uint8_t* end = boxType(&left, leftType, boxType(&right, rightType, sp));
  char message[128];
  auto release = [&] {
    FREE_RValue(&left);
    FREE_RValue(&right);
  };
  // An unset side raises a reference error: "before" the symbol for the left side and "after" it
  // for the right side.
  if (JS_IsUnset(&left) || JS_IsUnset(&right)) {
    snprintf(message, sizeof message, "could not find variable %s '%s'", JS_IsUnset(&left) ? "before" : "after",
             kScript[op].symbol);
    JSThrowReferenceError(message);
    release();
    return end;
  }
  bool unsignedShift = op == kShr && (word & 0x8000) != 0;
  RValue a = g_undefined, b = g_undefined;
  // The left side converts to uint32 only for an unsigned right shift. The right side converts to
  // uint32 for every DoShr, so the count is never negative. The right side is not converted at all
  // once the left conversion has failed.
  int codeA = unsignedShift ? F_JS_ToUint32(a, &left) : F_JS_ToInt32(a, &left);
  int codeB = codeA != 0 ? 0 : (op == kShr ? F_JS_ToUint32(b, &right) : F_JS_ToInt32(b, &right));
  if (codeA != 0 || codeB != 0) {
    // Only conversion code 1 throws a TypeError here; any other non-zero code just releases the
    // operands and leaves the stack at end.
    if ((codeA | codeB) == 1) {
      snprintf(message, sizeof message, "%s - could not convert %s expr to a number", kScript[op].name,
               codeA != 0 ? "lhs" : "rhs");
      JSThrowTypeError(message);
    }
    release();
    return end;
  }
  // The converted numbers come back as reals in .val, so the int64 casts keep their integer value
  // before U32 takes the low bits.
  int64_t x = static_cast<int64_t>(a.val), y = static_cast<int64_t>(b.val);
  double z = 0;
  uint32_t n = U32(y) & 31;
  switch (op) {
    case kAnd: z = static_cast<int32_t>(U32(x) & U32(y)); break;
    case kOr: z = static_cast<int32_t>(U32(x) | U32(y)); break;
    case kXor: z = static_cast<int32_t>(U32(x) ^ U32(y)); break;
    // The bits are read back as signed, so 1 << 31 gives -2147483648.
    case kShl: z = static_cast<int32_t>(U32(x) << n); break;
    // An unsigned shift gives a non-negative result up to 4294967295; otherwise the shift is
    // arithmetic on the signed 32 bits.
    case kShr: z = unsignedShift ? static_cast<double>(U32(x) >> n) : static_cast<double>(static_cast<int32_t>(x) >> n); break;
  }
  release();
  RValue v;
  JS_SetReal(&v, z);
  return VM_PlaceValue(end, v);
}

// Bits 8-11 of the word pick the mode: any non-zero value selects script-object mode, and zero
// selects the typed path.
uint8_t* Binary(Op op, uint32_t word, uint8_t* sp, VMExec* exec) {
  return ((word >> 8) & 0xF) != 0 ? Script(op, word, sp) : Typed(op, word, sp, exec);
}

// The number a string (item or value) converts to for a unary operator; false after reporting.
bool TextNumber(RefString const* holder, char const* name, VMExec* exec, double* out) {
  char const* t = holder != nullptr && holder->m_thing != nullptr ? holder->m_thing : "";
  if (!VM_TextIsNumber(t)) {
    VMError(exec, "%s :: Execution Engine - Cannot operate on string type", name);
    return false;
  }
  *out = atof(t);
  return true;
}

// The bitwise not of the 64-bit conversion, returned as a double: 5.0 gives -6.0.
double NotOfDouble(double d) { return static_cast<double>(~DoubleToInt64(d)); }

// Modes 1 and 2 work on boxed values and push a new item. Any other mode rewrites the typed item
// at sp in place.
uint8_t* Unary(bool negate, uint32_t word, uint8_t* sp, VMExec* exec) {
  int mode = static_cast<int>((word >> 8) & 0xF);
  int type = VM_FirstType(word);
  char const* name = negate ? "DoNeg" : "DoNot";
  if (mode == 1 || mode == 2) {
    RValue v;
    JS_SetUnset(&v);
    uint8_t* end = boxType(&v, type, sp);
    if (JS_IsUnset(&v)) {
      // The four messages tell the mode apart: unary minus or its mode-2 form, and logical or
      // binary not.
      JSThrowReferenceError(negate ? (mode == 1 ? "could not find lhs variable in unary-"
                                                : "could not find lhs variable in unary - #2")
                                   : (mode == 1 ? "could not find lhs variable in logical not"
                                                : "could not find lhs variable in binary not"));
      return end;
    }
    // Logical not pushes a 4-byte 0 or 1, the reverse of the value's truth: a truthy value gives
    // 0.
    if (!negate && mode == 1) {
      bool truth = JS_ToBoolean(v);
      FREE_RValue(&v);
      VM_Write(end - 4, static_cast<int32_t>(truth ? 0 : 1));
      return end - 4;
    }
    RValue n = g_undefined;
    // Negation converts to a full number, while binary not converts to int32.
    int code = negate ? F_JS_ToNumber(n, &v) : F_JS_ToInt32(n, &v);
    FREE_RValue(&v);
    if (code != 0) {
      // Only code 1 throws here; any other failure returns with nothing pushed past end.
      if (code == 1) JSThrowTypeError(negate ? "Unary - could not convert expr to a number" : "Unary ~ could not convert expr to a number");
      return end;
    }
    double d = n.val;
    // In mode 1 the number is negated, and a NaN input yields JS_NaN() instead.
    if (negate && mode == 1) d = std::isnan(d) ? JS_NaN() : -d;
    // The bitwise not of the low 32 bits, read as signed: 5 gives -6.
    if (!negate) d = static_cast<int32_t>(~U32(static_cast<int64_t>(d)));
    RValue r;
    JS_SetReal(&r, d);
    return VM_PlaceValue(end, r);
  }
  // Typed mode rewrites the item at sp with one of the same width and leaves sp unchanged, except
  // for strings.
  switch (type) {
    case eVMT_Double: {
      double d = VM_Read<double>(sp);
      VM_Write(sp, negate ? -d : NotOfDouble(d));
      return sp;
    }
    case eVMT_Float: {
      float f = VM_Read<float>(sp);
      // Binary not goes through DoubleToInt32 and back to float.
      VM_Write(sp, negate ? -f : static_cast<float>(~DoubleToInt32(f)));
      return sp;
    }
    case eVMT_Int32: {
      uint32_t i = VM_Read<uint32_t>(sp);
      // The arithmetic is unsigned, so negating INT32_MIN wraps to itself (0u - 0x80000000 is
      // 0x80000000) without signed overflow.
      VM_Write(sp, static_cast<int32_t>(negate ? 0u - i : ~i));
      return sp;
    }
    case eVMT_Int64: {
      uint64_t l = VM_Read<uint64_t>(sp);
      VM_Write(sp, static_cast<int64_t>(negate ? 0ull - l : ~l));
      return sp;
    }
    case eVMT_Bool: {
      uint32_t b = VM_Read<uint32_t>(sp);
      // Negating a bool turns 1 into -1; not gives 1 for 0 and 0 for anything else.
      VM_Write(sp, static_cast<int32_t>(negate ? 0u - b : (b == 0 ? 1u : 0u)));
      return sp;
    }
    // The 8-byte string item is replaced by a real value ending where the item ended. On a
    // non-numeric string the error is reported and the item is left as it was.
    case eVMT_String: {
      auto* holder = VM_Read<RefString*>(sp);
      double d = 0;
      if (!TextNumber(holder, name, exec, &d)) return sp;
      // The string's reference is dropped only after the conversion succeeds.
      if (holder != nullptr) holder->dec();
      RValue r;
      JS_SetReal(&r, negate ? -d : NotOfDouble(d));
      return VM_PlaceValue(sp + 8, r);  // the value's payload lies below the string item's place
    }
    case eVMT_Variable: {
      RValue v = VM_Read<RValue>(sp);
      switch (KindOf(&v)) {
        case VALUE_REAL:
        // A bool kind is treated as a real, through .val.
        case VALUE_BOOL: v.val = negate ? -v.val : NotOfDouble(v.val); break;
        // As in the typed int cases, the arithmetic is unsigned so that INT_MIN wraps.
        case VALUE_INT32: v.v32 = static_cast<int32_t>(negate ? 0u - static_cast<uint32_t>(v.v32) : ~static_cast<uint32_t>(v.v32)); break;
        case VALUE_INT64: v.v64 = static_cast<int64_t>(negate ? 0ull - static_cast<uint64_t>(v.v64) : ~static_cast<uint64_t>(v.v64)); break;
        case VALUE_STRING: {
          double d = 0;
          if (!TextNumber(v.pRefString, name, exec, &d)) return sp;
          FREE_RValue(&v);
          JS_SetReal(&v, negate ? -d : NotOfDouble(d));
          break;
        }
        // DoNeg and DoNot word these errors differently. In every case the value is left on the
        // stack unchanged.
        case VALUE_ARRAY: VMError(exec, negate ? "DoNeg :1: illegal array use" : "DoNot :: illegal array use"); return sp;
        case VALUE_PTR: VMError(exec, negate ? "DoNeg :1: illegal pointer use" : "DoNot :: Malformed variable"); return sp;
        case VALUE_UNDEFINED: VMError(exec, negate ? "DoNeg :1: undefined value" : "DoNot :: Malformed variable"); return sp;
        default: VMError(exec, negate ? "DoNeg :1: Malformed variable" : "DoNot :: Malformed variable"); return sp;
      }
      // The changed value is written back over the same 16 bytes.
      VM_Write(sp, v);
      return sp;
    }
    // Any other declared type is left untouched.
    default:
      return sp;
  }
}

}  // namespace

// The five binary handlers differ only in their Op; each checks its mode bits through Binary.
MX_VM_HANDLER(DoAnd) { return Binary(kAnd, word, sp, exec); }
MX_VM_HANDLER(DoOr) { return Binary(kOr, word, sp, exec); }
MX_VM_HANDLER(DoXor) { return Binary(kXor, word, sp, exec); }
MX_VM_HANDLER(DoShl) { return Binary(kShl, word, sp, exec); }
MX_VM_HANDLER(DoShr) { return Binary(kShr, word, sp, exec); }
// The two unary handlers share Unary: true selects negation and false selects not.
MX_VM_HANDLER(DoNeg) { return Unary(true, word, sp, exec); }
MX_VM_HANDLER(DoNot) { return Unary(false, word, sp, exec); }
