// Arithmetic instructions: DoAdd, DoSub, DoMul, DoDiv, DoRem (a truncated quotient) and DoMod, in typed mode
// (declared operand types, effective pairs) and in script-object mode (whole values through the object
// model's conversions).
#include <cmath>
#include <type_traits>
#include <cstring>

#include "code/error.h"
#include "code/vm_exec.h"
#include "code/vm_format.h"
#include "code/vm_instructions.h"
#include "code/vm_operands.h"
#include "code/vm_stack.h"
#include "core/float_to_int.h"
#include "core/memory_manager.h"
#include "script/js_conversions.h"
#include "script/js_exception.h"
#include "script/js_value.h"

namespace {

// Indexes the rows of both kTexts and kScriptTexts, so the enumerators must stay in the same order
// as those tables.
enum Op { kAdd, kSub, kMul, kDiv, kRem, kMod };

constexpr VMOperatorTexts kTexts[] = {
    {"DoAdd", "DoAdd :: Execution Error", false, true, false},
    {"DoSub", "DoSub:: Execution Error", false, false, false},
    {"DoMul", "DoMul :: Execution Error", true, true, false},
    {"DoDiv", "DoDiv :: Execution Error", false, false, true},
    {"DoRem", "DoRem :: Execution Error", false, false, true},
    {"DoMod", "DoMod :: Execution Error", false, false, false},
};

// Two's-complement arithmetic at a width (signed overflow is undefined in C++).
int32_t Wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }
// Truncated quotient and remainder; the most negative value by -1 gives itself and 0 instead of trapping.
template <typename T>
T Quotient(T a, T b) {
  // For b == -1 the quotient is 0 - a in unsigned arithmetic, so the most negative value wraps
  // back to itself; 7 / -1 gives -7.
  return b == -1 ? static_cast<T>(static_cast<std::make_unsigned_t<T>>(0) - static_cast<std::make_unsigned_t<T>>(a))
                 : a / b;
}
template <typename T>
T Remainder(T a, T b) {
  // Any integer divided by -1 leaves no remainder, so 0 is returned without evaluating the
  // most-negative % -1 case.
  return b == -1 ? 0 : a % b;
}

// An integer operation at the width of T: add, subtract and multiply wrap; division and remainder report
// a zero divisor.
template <typename T>
T IntegerOp(Op op, T a, T b, VMExec* exec) {
  using U = std::make_unsigned_t<T>;
  // At this width kDiv and kRem both give the truncated quotient, and kMod the remainder with the
  // dividend's sign: -7 and 2 give -3 for both kDiv and kRem, and -1 for kMod.
  switch (op) {
    // The unsigned detour makes overflow wrap: INT32_MAX + 1 in int32_t gives INT32_MIN.
    case kAdd: return static_cast<T>(static_cast<U>(a) + static_cast<U>(b));
    case kSub: return static_cast<T>(static_cast<U>(a) - static_cast<U>(b));
    case kMul: return static_cast<T>(static_cast<U>(a) * static_cast<U>(b));
    case kDiv:
    case kRem:
      if (b != 0) return Quotient(a, b);
      // After reporting, the zero-divisor case still yields 0, so a result is placed on the stack.
      VMError(exec, op == kDiv ? "DoDiv :: Divide by zero" : "DoRem :: Divide by zero");
      return 0;
    case kMod:
      if (b != 0) return Remainder(a, b);
      VMError(exec, "DoMod :: Divide by zero");
      return 0;
  }
  return 0;
}

double AsDouble(VMOperand const& o) {
  // The effective type picks the field; an int64 beyond 2^53 loses low bits in the conversion.
  return o.eff == kEffD ? o.d : o.eff == kEffI ? static_cast<double>(o.i) : static_cast<double>(o.l);
}
int64_t AsInt64(VMOperand const& o) { return o.eff == kEffI ? static_cast<int64_t>(o.i) : o.l; }

// A new holder of the text repeated count times (empty for count <= 0 or no text); null after reporting a
// length the memory manager cannot hold in one block.
RefString* Repeat(VMExec* exec, RefString const* holder, int64_t count) {
  char const* text = holder != nullptr && holder->m_thing != nullptr ? holder->m_thing : "";
  size_t length = strlen(text);
  if (count <= 0 || length == 0) return RefString::Create("");
  // The product is checked in 64 bits before allocating: 1,000,000 copies of a 10-character text
  // ask for 10,000,000 bytes.
  if (static_cast<uint64_t>(count) * length >= static_cast<uint64_t>(kMemoryManagerLargestBlock)) {
    VMError(exec, "DoMul :: Execution Error");
    return nullptr;
  }
  size_t total = static_cast<size_t>(count) * length;
  // One extra byte holds the terminator; the buffer then passes to the holder made by
  // RefString::Assign.
  auto* buffer = static_cast<char*>(MemoryManager::Alloc(total + 1, MX_TAG, false));
  if (buffer == nullptr) {  // refused (reported); the operation still stops
    VMError(exec, "DoMul :: Execution Error");
    return nullptr;
  }
  for (int64_t i = 0; i < count; ++i) memcpy(buffer + static_cast<size_t>(i) * length, text, length);
  buffer[total] = '\0';
  return RefString::Assign(buffer);
}

RefString* Concatenate(RefString const* a, RefString const* b) {
  char const* left = a != nullptr && a->m_thing != nullptr ? a->m_thing : "";
  char const* right = b != nullptr && b->m_thing != nullptr ? b->m_thing : "";
  size_t la = strlen(left), lb = strlen(right);
  auto* buffer = static_cast<char*>(MemoryManager::Alloc(la + lb + 1, MX_TAG, false));
  // A sum longer than the memory manager's largest block is refused and reported; the operation then
  // gives the empty string, so that the stack stays whole.
  if (buffer == nullptr) return RefString::Create("");
  memcpy(buffer, left, la);
  // Copying lb + 1 bytes brings the right text's terminator along.
  memcpy(buffer + la, right, lb + 1);
  return RefString::Assign(buffer);
}

// The right operand is on top at sp, with the left below it. The result is placed so that it ends
// at end, over the bytes both operands used.
uint8_t* Typed(Op op, uint32_t word, uint8_t* sp, VMExec* exec) {
  VMOperatorTexts const& texts = kTexts[op];
  int rightType = VM_FirstType(word), leftType = VM_SecondType(word);
  VMOperand right, left;
  VM_ReadOperand(&right, sp, rightType, 1, texts, exec);
  VM_ReadOperand(&left, sp + right.size, leftType, 2, texts, exec);
  uint8_t* end = sp + right.size + left.size;
  // The operands' own bytes are kept aside: the result may be written over them before they are released.
  uint8_t rightBytes[16] = {}, leftBytes[16] = {};
  memcpy(rightBytes, right.at, static_cast<size_t>(right.size));
  memcpy(leftBytes, left.at, static_cast<size_t>(left.size));
  // If either operand was declared as a whole value, the result takes a 16-byte value slot;
  // otherwise it takes its natural size, 4 for int32 and 8 for a real, an int64 or a string
  // holder.
  bool value = right.declaredValue || left.declaredValue;
  auto sizeOf = [&](int natural) { return value ? 16 : natural; };
  uint8_t* result = nullptr;
  VMEff l = left.eff, r = right.eff;
  bool numeric = (l == kEffD || l == kEffI || l == kEffL) && (r == kEffD || r == kEffI || r == kEffL);
  // A double on either side makes the operation floating: int32 3 plus double 0.5 gives the real
  // 3.5.
  if (numeric && (l == kEffD || r == kEffD)) {
    double a = AsDouble(left), b = AsDouble(right), x = 0;
    switch (op) {
      case kAdd: x = a + b; break;
      case kSub: x = a - b; break;
      case kMul: x = a * b; break;
      case kDiv: x = a / b; break;
      case kRem: {
        bool narrow = l == kEffI && r == kEffD;  // I, D divides in 32 bits
        // A double divisor counts as zero when DoubleToInt32 of its magnitude gives 0. After the
        // error is reported, x stays 0 and a real 0 is still placed.
        bool zero = r == kEffD ? DoubleToInt32(std::fabs(b)) == 0 : AsInt64(right) == 0;
        if (zero) {
          VMError(exec, "DoRem :: Divide by zero");
          break;
        }
        // An int32 dividend with a double divisor divides in 32 bits; every other pairing converts
        // both sides to 64 bits first. For example, 7 rem 2.0 gives 3.
        if (narrow) {
          int32_t divisor = DoubleToInt32(b);
          x = divisor == 0 ? 0 : Quotient<int32_t>(left.i, divisor);
        } else {
          int64_t divisor = r == kEffD ? DoubleToInt64(b) : AsInt64(right);
          int64_t dividend = l == kEffD ? DoubleToInt64(a) : AsInt64(left);
          x = divisor == 0 ? 0 : static_cast<double>(Quotient<int64_t>(dividend, divisor));
        }
        break;
      }
      case kMod:
        // A double divisor below 1e-10 in magnitude counts as zero. Otherwise fmod keeps the
        // dividend's sign: -7.5 mod 2 gives -1.5.
        if (r == kEffD ? std::fabs(b) < 1e-10 : AsInt64(right) == 0) {
          VMError(exec, "DoMod :: Divide by zero");
          break;
        }
        x = std::fmod(a, b);
        break;
    }
    result = VM_PlaceReal(end, sizeOf(8), x);
  } else if (numeric && l == kEffI && r == kEffI) {
    result = VM_PlaceInt32(end, sizeOf(4), IntegerOp<int32_t>(op, left.i, right.i, exec));
  } else if (numeric) {
    result = VM_PlaceInt64(end, sizeOf(8), IntegerOp<int64_t>(op, AsInt64(left), AsInt64(right), exec));
  } else if (op == kAdd && l == kEffS && r == kEffS) {
    result = VM_PlaceString(end, sizeOf(8), Concatenate(left.s, right.s));
  } else if (op == kAdd && r == kEffS && l == kEffD) {
    double n = static_cast<double>(DoubleToInt32(VM_TextNumber(right.s)));
    result = VM_PlaceReal(end, sizeOf(8), left.d + n);
  } else if (op == kAdd && r == kEffS && l == kEffI) {
    // The text's integer is wrapped to 32 bits, then added with wrapping.
    result = VM_PlaceInt32(end, sizeOf(4), IntegerOp<int32_t>(kAdd, left.i, Wrap32(VM_TextInteger(right.s)), exec));
  } else if (op == kAdd && r == kEffS && l == kEffL) {
    result = VM_PlaceInt64(end, sizeOf(8), IntegerOp<int64_t>(kAdd, left.l, VM_TextInteger(right.s), exec));
  } else if (op == kMul && r == kEffS && (l == kEffD || l == kEffI)) {
    int64_t count = l == kEffD ? DoubleToInt32(left.d) : left.i;
    RefString* repeated = Repeat(exec, right.s, count);
    result = repeated != nullptr ? VM_PlaceString(end, sizeOf(8), repeated) : end - sizeOf(8);
  } else {
    // Any other pairing, such as string minus string, reports the operator's execution text.
    VMError(exec, "%s", texts.execution);
    result = end - sizeOf(8);
  }
  // The saved copies are released after placement, because the result may already cover the
  // operands' original bytes.
  VM_ReleaseOperand(rightBytes, rightType);
  VM_ReleaseOperand(leftBytes, leftType);
  return result;
}

// Holds the error messages for one operator: an operand that reads as unset, and a failed
// conversion to a primitive or a number on each side.
struct ScriptTexts {
  char const* leftMissing;
  char const* rightMissing;
  char const* leftPrimitive;
  char const* rightPrimitive;
  char const* leftNumber;
  char const* rightNumber;
};

constexpr ScriptTexts kAddPrimitive = {"could not find variable before '+' operator",
                                       "could not find variable after '+' operator",
                                       "Could not convert left-hand-side of add operator to a primitive",
                                       "Could not convert right-hand-side of add operator to a primitive",
                                       "Could not convert left-hand-side of add operator to a number",
                                       "Could not convert right-hand-side of add operator to a number"};
// The primitive texts stay empty, because only mode-1 add converts to primitives, and it uses
// kAddPrimitive.
constexpr ScriptTexts kAddNumber = {"could not find variable before '+'", "could not find variable after '+'", "", "",
                                    "Could not convert left-hand-side of add operator to a number # 2",
                                    "Could not convert right-hand-side of add operator to a number # 2"};
// One row per Op, in enum order. The kRem row is empty because Binary never sends kRem to Script.
constexpr ScriptTexts kScriptTexts[] = {
    kAddNumber,
    {"could not find variable before '-'", "could not find variable after '-'", "", "",
     "Could not convert left-hand-side of subtraction operator to a number",
     "Could not convert right-hand-side of subtraction operator to a number"},
    {"could not find lhs variable on multiply", "could not find rhs variable on multiply", "", "",
     "Could not convert left-hand-side of '*' operator to a number",
     "Could not convert right-hand-side of '*' operator to a number"},
    {"could not find lhs variable on div", "could not find rhs variable on div", "", "",
     "Could not convert left-hand-side of '/' operator to a number",
     "Could not convert right-hand-side of '/' operator to a number"},
    {"", "", "", "", "", ""},
    {"could not find lhs variable on mod", "could not find rhs variable on mod", "", "",
     "Could not convert left-hand-side of '%' operator to a number",
     "Could not convert right-hand-side of '%' operator to a number"}};

// Converts with a code: 1 raises the TypeError, 2 propagates; false in both cases.
bool Converted(int code, char const* failure) {
  if (code == 1) JSThrowTypeError(failure);
  return code == 0;
}

// Boxes the right operand from the top, then the left. If either reads as unset, a ReferenceError
// is thrown and both are popped without placing a result.
uint8_t* Script(Op op, int mode, uint32_t word, uint8_t* sp, VMExec*) {
  int rightType = VM_FirstType(word), leftType = VM_SecondType(word);
  RValue right, left;
  JS_SetUnset(&right);
  JS_SetUnset(&left);
  uint8_t* afterRight = boxType(&right, rightType, sp);
  uint8_t* end = boxType(&left, leftType, afterRight);
  ScriptTexts const& t = op == kAdd && mode == 1 ? kAddPrimitive : kScriptTexts[op];
  // Frees both boxed operands, then either leaves the stack at end or places the result value
  // there.
  auto finish = [&](RValue* result) {
    FREE_RValue(&left);
    FREE_RValue(&right);
    if (result == nullptr) return end;
    return VM_PlaceValue(end, *result);
  };
  if (JS_IsUnset(&left)) {
    JSThrowReferenceError(t.leftMissing);
    return finish(nullptr);
  }
  if (JS_IsUnset(&right)) {
    JSThrowReferenceError(t.rightMissing);
    return finish(nullptr);
  }
  RValue a = g_undefined, b = g_undefined, result = g_undefined;
  // Frees the converted operands; on failure it also frees any partial result, so nothing is
  // placed.
  auto done = [&](bool ok) {
    FREE_RValue(&a);
    FREE_RValue(&b);
    if (!ok) {
      FREE_RValue(&result);
      return finish(nullptr);
    }
    return finish(&result);
  };
  // Mode-1 add converts both sides to primitives with a real hint. If either primitive is a
  // string, both become strings and are joined, so 1 + "2" gives "12"; otherwise their numbers are
  // summed.
  if (op == kAdd && mode == 1) {
    if (!Converted(F_JS_ToPrimitive(&a, &left, VALUE_REAL), t.leftPrimitive) ||
        !Converted(F_JS_ToPrimitive(&b, &right, VALUE_REAL), t.rightPrimitive))
      return done(false);
    if (KindOf(&a) == VALUE_STRING || KindOf(&b) == VALUE_STRING) {
      RValue sa = g_undefined, sb = g_undefined;
      bool ok = F_JS_ToString(sa, &a) == 0 && F_JS_ToString(sb, &b) == 0;
      if (ok) QJCreateString(&result, Concatenate(sa.pRefString, sb.pRefString));
      if (ok) result.pRefString->dec();  // QJCreateString took its own reference
      FREE_RValue(&sa);
      FREE_RValue(&sb);
      return done(ok);
    }
    RValue na = g_undefined, nb = g_undefined;
    bool ok = Converted(F_JS_ToNumber(na, &a), t.leftNumber) && Converted(F_JS_ToNumber(nb, &b), t.rightNumber);
    if (ok) JS_SetReal(&result, na.val + nb.val);
    return done(ok);
  }
  // Every other script-mode operator, including mode-2 add, converts straight to numbers, so a
  // mode-2 add of "1" and 2 gives 3.
  if (!Converted(F_JS_ToNumber(a, &left), t.leftNumber) || !Converted(F_JS_ToNumber(b, &right), t.rightNumber))
    return done(false);
  double x = a.val, y = b.val, z = 0;
  switch (op) {
    case kAdd: z = x + y; break;
    case kSub: z = x - y; break;
    case kMul: z = x * y; break;
    case kDiv: z = x / y; break;
    case kMod:
      // This follows the script remainder rules: NaN for a NaN operand, a zero divisor or an
      // infinite dividend; the dividend itself for an infinite divisor or a zero dividend. For
      // example, 5.5 % 2 gives 1.5.
      if (std::isnan(y) || y == 0 || std::isnan(x) || std::isinf(x))
        z = JS_NaN();
      else if (std::isinf(y) || x == 0)
        z = x;
      else
        z = std::fmod(x, y);
      break;
    // This case is not reached, because Binary routes kRem to typed mode only.
    case kRem: break;
  }
  JS_SetReal(&result, z);
  return done(true);
}

uint8_t* Binary(Op op, uint32_t word, uint8_t* sp, VMExec* exec) {
  // The mode is taken from bits 8 to 11 of the word. Add goes to script mode for modes 1 and 2,
  // and every other operator except kRem for mode 1 only; so DoSub with mode 2 runs typed.
  int mode = static_cast<int>((word >> 8) & 0xF);
  bool script = (op == kAdd && (mode == 1 || mode == 2)) || (op != kAdd && op != kRem && mode == 1);
  return script ? Script(op, mode, word, sp, exec) : Typed(op, word, sp, exec);
}

}  // namespace

// Each handler only selects its Op; Binary chooses the mode from the word.
MX_VM_HANDLER(DoAdd) { return Binary(kAdd, word, sp, exec); }
MX_VM_HANDLER(DoSub) { return Binary(kSub, word, sp, exec); }
MX_VM_HANDLER(DoMul) { return Binary(kMul, word, sp, exec); }
MX_VM_HANDLER(DoDiv) { return Binary(kDiv, word, sp, exec); }
MX_VM_HANDLER(DoRem) { return Binary(kRem, word, sp, exec); }
MX_VM_HANDLER(DoMod) { return Binary(kMod, word, sp, exec); }
